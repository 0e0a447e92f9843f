// TAdvDBLookupComboBox: the attached label, placed by the rule every captioned control shares.
#include "controls/edit/AdvDBLookupComboBox.h"
#include "controls/common/LabelPlacement.h"
#include "platform/gdi/Gdi.h"

using namespace AdvDBLookupComboBox;

// Draws the combo's attached label and keeps it placed beside the control. NeedLabel creates the
// label on first use, and the setters for caption, width and enabled state end in
// PositionLookupLabel, which hands the combo's settings to the label, measures it and moves it.
// While no label exists that method returns at once, so a setting is merely stored. The ellipsis
// mode chosen there decides whether Paint draws the text itself or leaves it to TLabel.
void TLabelEx::SetEllipsType(TEllipsType value) {
  FEllipsType = value;
  Invalidate();
}

void TLabelEx::Paint() {
  if (FEllipsType == TEllipsType::etNone) {
    TLabel::Paint();
    return;
  }
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  if (!Transparent()) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
  }
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetStyle(bsClear);
  uint32_t flags = WordWrap() ? DT_WORDBREAK : DT_SINGLELINE;
  flags |= Alignment() == taRightJustify ? DT_RIGHT : Alignment() == taCenter ? DT_CENTER : DT_LEFT;
  flags |= FEllipsType == TEllipsType::etEndEllips ? DT_END_ELLIPSIS : DT_PATH_ELLIPSIS;
  if (!ShowAccelChar()) flags |= DT_NOPREFIX;
  const String caption = Caption();
  // Disabled text looks engraved: a highlight copy goes one pixel right and down, then the
  // shadow-coloured text is drawn over it.
  if (!Enabled()) {
    TRect shadow = r;
    OffsetRect(shadow, 1, 1);
    canvas->Font()->SetColor(clBtnHighlight);
    DrawText(canvas->Handle(), caption, shadow, flags);
    canvas->Font()->SetColor(clBtnShadow);
  }
  DrawText(canvas->Handle(), caption, r, flags);
}

TLabelEx* TAdvDBLookupComboBox::NeedLabel() {
  if (!FLabel) {
    FLabel = new TLabelEx(this);
    FLabel->FreeNotification(this);
    FLabel->SetFocusControl(this);
    if (Parent()) FLabel->SetParent(Parent());
  }
  return FLabel;
}

String TAdvDBLookupComboBox::LabelCaption() const { return FLabel ? FLabel->Caption() : String(); }

void TAdvDBLookupComboBox::SetLabelCaption(const String& value) {
  NeedLabel()->SetCaption(value);
  PositionLookupLabel();
}

void TAdvDBLookupComboBox::LabelAlwaysEnabledChanged() {
  // PositionLookupLabel leaves the enabled state alone while the flag is on, so it has to be set
  // here.
  if (FLabel) FLabel->SetEnabled(FLabelAlwaysEnabled || Enabled());
  PositionLookupLabel();
}

void TAdvDBLookupComboBox::SetLabelWidth(int value) {
  FLabelWidth = value;
  PositionLookupLabel();
}

void TAdvDBLookupComboBox::PositionLookupLabel() {
  if (!FLabel) return;
  FLabel->SetTransparent(FLabelTransparent);
  // Font and width mode are set before the measuring below, because LabelOrigin works from the
  // label's resulting size.
  FLabel->Font()->Assign(FLabelFont.get());
  // Width 0 lets the caption set the size; a width of 80 fixes it at 80 and cuts a longer caption
  // with an ellipsis.
  if (FLabelWidth == 0) {
    FLabel->SetAutoSize(true);
    FLabel->SetEllipsType(TEllipsType::etNone);
  } else {
    FLabel->SetAutoSize(false);
    FLabel->SetWidth(FLabelWidth);
    FLabel->SetEllipsType(TEllipsType::etEndEllips);
  }
  // The thirteen places are those of the enhanced edit, in the same order.
  const auto position = static_cast<AdvEdit::TLabelPosition>(static_cast<int>(FLabelPosition));
  const TPoint at =
      AdvEdit::LabelOrigin(position, BoundsRect(), {FLabel->Width(), FLabel->Height()},
                           AdvEdit::CaptionWidth(FLabel->Font(), FLabel->Caption()), FLabelMargin);
  FLabel->SetBounds(at.X, at.Y, FLabel->Width(), FLabel->Height());
  if (!FLabelField.empty() && (!ListActive() || EditBuffer().empty())) FLabel->SetCaption(String());
  FLabel->SetVisible(Visible());
  if (!FLabelAlwaysEnabled) FLabel->SetEnabled(Enabled());
}
