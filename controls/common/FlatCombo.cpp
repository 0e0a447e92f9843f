/*
 * Keeps a flat combo box's look settings and ties a separate caption label to it. The label is a
 * sibling on the same parent, so changes of the combo's parent and visibility are passed on to it
 * by hand. Changed label settings arrive at LabelChanged, which the descendant implements and from
 * which it can call PositionLabel. The label pointer may be null at any time, as Notification
 * clears it when the label is removed.
 */
#include "controls/common/FlatCombo.h"

#include "controls/common/LabelPlacement.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Forms.h"

TFlatComboBase::TFlatComboBase(TComponent* owner, TColor flatLineColor)
    : TCustomComboBox(owner), FFlatLineColor(flatLineColor) {
  Init();
}

TFlatComboBase::TFlatComboBase(TComponent* owner, std::unique_ptr<TListControlStrings> items,
                               TColor flatLineColor)
    : TCustomComboBox(owner, std::move(items)), FFlatLineColor(flatLineColor) {
  Init();
}

// Stores the callback without calling it: LabelChanged is pure virtual and must not run before the
// descendant is constructed.
void TFlatComboBase::Init() {
  FButtonWidth = GetSystemMetrics(SM_CXVSCROLL) + 2;
  FLabelFont->OnChange = [this](TObject*) { LabelChanged(); };
}

TFlatComboBase::~TFlatComboBase() {
  if (FLabel) {
    FLabel->SetFocusControl(nullptr);
    delete FLabel;
    FLabel = nullptr;
  }
}

void TFlatComboBase::Notification(TComponent* component, TOperation operation) {
  TCustomComboBox::Notification(component, operation);
  if (operation == opRemove && component == FLabel) FLabel = nullptr;
}

void TFlatComboBase::Dispatch(TMessage& message) {
  TCustomComboBox::Dispatch(message);
  // Comes after the base class has handled the message, so the label copies the combo's state from
  // then.
  if (message.Msg == CM_VISIBLECHANGED && FLabel) FLabel->SetVisible(Visible());
}

// --- Properties ----------------------------------------------------------------------------------

void TFlatComboBase::SetButtonWidth(int value) {
  if (value < 14 || value > 32) return;
  FButtonWidth = value;
  Invalidate();
}

void TFlatComboBase::SetEtched(bool value) {
  if (FEtched == value) return;
  FEtched = value;
  Invalidate();
}

void TFlatComboBase::SetDisabledBorder(bool value) {
  FDisabledBorder = value;
  Invalidate();
}

void TFlatComboBase::SetFlatLineColor(TColor value) {
  FFlatLineColor = value;
  Invalidate();
}

void TFlatComboBase::SetFlatParentColor(bool value) {
  FFlatParentColor = value;
  Invalidate();
}

void TFlatComboBase::SetDropWidth(int value) {
  FDropWidth = value;
  // Zero or less is stored, but the list keeps the width it had.
  if (value > 0) SetDroppedWidth(value);
}

void TFlatComboBase::FocusOnMouseEnter() {
  if (!AutoFocus || ComponentState().Contains(csDesigning) || !CanFocus()) return;
  TCustomForm* form = GetParentForm(this);
  if (!form || form->Active()) SetFocus();
}

// --- The label -----------------------------------------------------------------------------------

void TFlatComboBase::SetParent(TWinControl* value) {
  TCustomComboBox::SetParent(value);
  if (!FLabel) return;
  FLabel->SetParent(value);
  // Without a parent there is nothing to place the label against, so this waits for the next one.
  if (value) LabelChanged();
}

String TFlatComboBase::LabelCaption() const { return FLabel ? FLabel->Caption() : String(); }

// Uses FLabel without a test, so the caller has to make sure that the label exists.
void TFlatComboBase::PositionLabel() {
  // The combo's positions are the first thirteen of the enhanced edit's, in the same order.
  auto position = static_cast<AdvEdit::TLabelPosition>(static_cast<int>(FLabelPosition));
  TPoint at = AdvEdit::LabelOrigin(position, BoundsRect(), {FLabel->Width(), FLabel->Height()},
                                   AdvEdit::CaptionWidth(FLabel->Font(), FLabel->Caption()),
                                   FLabelMargin);
  FLabel->SetBounds(at.X, at.Y, FLabel->Width(), FLabel->Height());
  FLabel->SetVisible(Visible());
}

