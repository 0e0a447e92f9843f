// TAdvEdit: the attached caption label, placed beside the edit and following it.
#include "controls/edit/AdvEdit.h"

using namespace AdvEdit;

// Creates the caption label when a caption is first set, then keeps it beside the edit. Caption
// and font changes run through UpdateLabel, which sets transparency and font and ends in
// PlaceLabel, where position and visibility are taken from the edit.
String TAdvEdit::LabelCaption() const { return FLabel ? FLabel->Caption() : String(); }

void TAdvEdit::SetLabelCaption(const String& value) {
  if (!FLabel) {
    FLabel = new TEditLabel(this);
    FLabel->FreeNotification(this);
    FLabel->SetParentFont(ParentFont());
    FLabel->Font()->Assign(FLabelFont.get());
    FLabel->SetFocusControl(this);
    FLabel->OnClick = [this](TObject*) {
      if (OnLabelClick) OnLabelClick(this);
    };
    FLabel->OnDblClick = [this](TObject*) {
      if (OnLabelDblClick) OnLabelDblClick(this);
    };
    // While the edit has no parent, UpdateLabel below returns early and leaves the label unplaced.
    FLabel->SetParent(Parent());
  }
  FLabel->SetCaption(value);
  UpdateLabel();
}

void TAdvEdit::UpdateLabel() {
  if (!FLabel || !FLabel->Parent()) return;
  FLabel->SetTransparent(FLabelTransparent);
  // With ShowError on, the label keeps its own font, so the error font colour put on the edit does
  // not reach it.
  FLabel->Font()->Assign(FFontFollows && !ShowError ? Font() : FLabelFont.get());
  PlaceLabel();
}

void TAdvEdit::PlaceLabel() {
  if (!FLabel) return;
  TPoint at = LabelOrigin(FLabelPosition, BoundsRect(), {FLabel->Width(), FLabel->Height()},
                          CaptionWidth(FLabel->Font(), FLabel->Caption()), FLabelMargin);
  FLabel->SetBounds(at.X, at.Y, FLabel->Width(), FLabel->Height());
  FLabel->SetVisible(Visible());
}

void TAdvEdit::LabelAlwaysEnabledChanged() {
  if (!FLabel) return;
  if (FLabelAlwaysEnabled) FLabel->SetEnabled(true);
  FLabel->SetAlwaysEnable(FLabelAlwaysEnabled);
  FLabel->Invalidate();
}

void TAdvEdit::LabelFontChanged(TObject*) {
  UpdateLabel();
  if (ComponentState().Contains(csDesigning) && !IsLoading()) SetParentFont(false);
}
