// TAdvCustomDropDown: the frame, the highlighted value of a drop-down that cannot be typed in, the
// attached label and the item-selection looks.
#include "controls/dropdown/AdvDropDown.h"
#include "controls/common/LabelPlacement.h"
#include "controls/common/AdvUtil.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"

using namespace AdvDropDown;

namespace {

}  // namespace

// --- The frame -----------------------------------------------------------------------------------

bool TAdvCustomDropDown::IsHot() {
  // Hot means the mouse is over the control or it is the screen's active control. Screen is tested
  // first because it may be null, and at design time the answer is false whatever the mouse does.
  return !IsDesigning() && (FMouseInControl || (Screen && Screen->ActiveControl() == this));
}

// The cases run in order of priority, and the first that applies ends the method: disabled border,
// border colour, focus border colour, then a plain two-line frame. FrameRect paints with the
// brush, not the pen, so each colour goes to the brush.
void TAdvCustomDropDown::DrawBorder(TCanvas* canvas) {
  if (IsDesigning()) return;
  TRect r{0, 0, Width(), Height()};
  canvas->Brush()->SetStyle(bsSolid);
  if (!Enabled() && FDisabledBorder) {
    canvas->Brush()->SetColor(clSilver);
    canvas->FrameRect(r);
    return;
  }
  const bool focused = Focused();
  // The focus colour wins only while focused. With both colours set, an unfocused control is
  // framed in FBorderColor here, and a focused one falls through to the next case.
  if (FBorderColor != clNone && !(focused && FFocusBorderColor != clNone)) {
    canvas->Brush()->SetColor(FBorderColor);
    canvas->FrameRect(r);
    return;
  }
  // With only the focus colour set, an unfocused control gets no frame at all.
  if (FFocusBorderColor != clNone) {
    if (focused) {
      canvas->Brush()->SetColor(FFocusBorderColor);
      canvas->FrameRect(r);
    }
    return;
  }
  const bool hot = IsHot();
  const TColor color = hot ? clBtnFace : Parent() ? Parent()->Brush()->Color() : clBtnFace;
  canvas->Brush()->SetColor(color);
  if (hot) {
    // BF_ADJUST shrinks r by the edge just drawn, as InflateRect does in the other branch, so the
    // last FrameRect lands one pixel further in instead of over the outer line.
    DrawEdge(canvas->Handle(), r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  } else {
    canvas->FrameRect(r);
    InflateRect(r, -1, -1);
  }
  canvas->FrameRect(r);
}

// Keep this in step with the coloured cases of DrawBorder: Paint draws a frame only when this is
// true.
bool TAdvCustomDropDown::OwnFrame() const {
  return FBorderColor != clNone || FFocusBorderColor != clNone || (!Enabled() && FDisabledBorder);
}

// The hot state or the focus changed: the arrow follows at once, the frame with the next paint.
void TAdvCustomDropDown::RepaintBorder() {
  // An enabled control with neither colour stops here, before the button is touched; a disabled
  // one goes on.
  if (Enabled() && FBorderColor == clNone && FFocusBorderColor == clNone) return;
  if (FDropDownButton)
    FDropDownButton->InnerButton()->SetFocused(IsDesigning() ? Enabled() : IsHot());
  Invalidate();
}

void TAdvCustomDropDown::SetBorderColor(TColor value) {
  if (value == FBorderColor) return;
  FBorderColor = value;
  Invalidate();
  if (FDropDownButton) FDropDownButton->InnerButton()->Invalidate();
}

void TAdvCustomDropDown::SetDisabledBorder(bool value) {
  if (value == FDisabledBorder) return;
  FDisabledBorder = value;
  Invalidate();
}

// The frame comes last so that neither the inherited painting nor the highlighted value can cover
// it.
void TAdvCustomDropDown::Paint() {
  TCustomMaskEdit::Paint();
  DrawFocusedValue();
  if (OwnFrame()) DrawBorder(Canvas());
}

void TAdvCustomDropDown::DrawFocusedValue() {
  if (FEditorEnabled || !HandleAllocated() || !Focused() || IsDesigning() || !ShowFocusedValue)
    return;
  TCanvas* canvas = Canvas();
  // The box stops short of the button: at width 120, height 22 and button width 17 it is (2, 2,
  // 102, 20), and the text then runs from 4 to 99.
  TRect r{2, 2, Width() - FDropDownButtonWidth - 1, Height() - 2};
  canvas->Pen()->SetColor(clBlack);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clHighlight);
  canvas->Rectangle(r);
  r.Left += 2;
  r.Right -= 3;
  // The canvas gets a copy of the font, so the highlight colour set next leaves the control's own
  // font alone.
  canvas->Font()->Assign(Font());
  canvas->Font()->SetColor(clHighlightText);
  canvas->Brush()->SetStyle(bsClear);
  DrawText(canvas->Handle(), Text(), r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

// --- The attached label --------------------------------------------------------------------------

void TAdvCustomDropDown::CreateLabel() {
  // The control owns the label but shares its parent with it, because the label sits beside the
  // control and would be clipped inside it.
  FLabel = new TLabel(this);
  FLabel->SetParent(Parent());
  FLabel->SetFocusControl(this);
  FLabel->Font()->Assign(FLabelFont.get());
  FLabel->OnClick = [this](TObject*) { LabelClick(); };
  FLabel->OnDblClick = [this](TObject*) { LabelDblClick(); };
  FLabel->SetParentFont(ParentFont());
}

void TAdvCustomDropDown::LabelClick() {
  if (OnLabelClick) OnLabelClick(this);
}

void TAdvCustomDropDown::LabelDblClick() {
  if (OnLabelDblClick) OnLabelDblClick(this);
}

String TAdvCustomDropDown::LabelCaption() const { return FLabel ? FLabel->Caption() : String(); }

// The label is made on the first call, even for an empty caption; until then LabelCaption returns
// an empty string and UpdateLabel does nothing.
void TAdvCustomDropDown::SetLabelCaption(const String& value) {
  if (!FLabel) CreateLabel();
  FLabel->SetCaption(value);
  UpdateLabel();
}

void TAdvCustomDropDown::LabelFontChanged(TObject*) {
  if (FLabel) UpdateLabel();
  // A font change while the form loads is not an edit by the designer, so it leaves ParentFont as
  // it was.
  if (IsDesigning() && !IsLoading()) SetParentFont(false);
}

void TAdvCustomDropDown::UpdateLabel() {
  if (!FLabel) return;
  FLabel->SetTransparent(FLabelTransparent);
  // The font must be set before the caption is measured, since the width depends on it.
  FLabel->Font()->Assign(FLabelUsesEditFont ? Font() : FLabelFont.get());
  // Without a parent window the text is not measured and LabelOrigin gets a width of 0.
  const bool measurable = FLabel->Parent() && FLabel->Parent()->HandleAllocated();
  const int textWidth = measurable ? AdvEdit::CaptionWidth(FLabel->Font(), FLabel->Caption()) : 0;
  // The label positions of every control unit share their order, and so the one rule.
  TPoint origin = AdvEdit::LabelOrigin(static_cast<AdvEdit::TLabelPosition>(FLabelPosition),
                                       BoundsRect(), {FLabel->Width(), FLabel->Height()},
                                       textWidth, FLabelMargin);
  FLabel->SetBounds(origin.X, origin.Y, FLabel->Width(), FLabel->Height());
  FLabel->SetVisible(Visible());
}

// --- Item selection ------------------------------------------------------------------------------

void TAdvCustomDropDown::SetSelectionStyle(int style) {
  FSelectionColorStyle = static_cast<uint8_t>(style);
  switch (style) {
    case 1:
      FSelectionColor = static_cast<TColor>(0xD7FFFD);
      FSelectionColorTo = static_cast<TColor>(0x58D4FC);
      break;
    case 2:
      FSelectionColor = static_cast<TColor>(0xFDF8F1);
      FSelectionColorTo = static_cast<TColor>(0xFCEFD5);
      break;
    case 3:
      FSelectionColor = static_cast<TColor>(0xFCEBDC);
      FSelectionColorTo = static_cast<TColor>(0xFCDBC1);
      break;
    // Other styles, 0 included, keep the two gradient colours already set; only the stored style
    // number changes.
    default: break;
  }
}

void TAdvCustomDropDown::DrawSelectionBackground(TCanvas* canvas, const TRect& rect, int sideMode,
                                                 TColor cornerColor) {
  if (!canvas) return;
  // Style 0 is a flat fill with FSelectionColor; the second colour, sideMode and cornerColor play
  // no part.
  if (FSelectionColorStyle == 0) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(FSelectionColor);
    canvas->Pen()->SetColor(FSelectionColor);
    canvas->FillRect(rect);
    return;
  }
  struct TStyleColors {
    uint32_t Corner, Edge, LowerInner, UpperInner;
    TColor LowerHalfStart, LowerHalfEnd;
  };
  // Rows stand for styles 1 to 3 in order, so style 3 reads kStyles[2]. Only style 1 has
  // lower-half colours of its own; the others pass clNone.
  static const TStyleColors kStyles[3] = {
      {0xC3D9DF, 0x8DD7D3, 0xCAF8FF, 0xF4FEFF, static_cast<TColor>(0xB3F1FC),
       static_cast<TColor>(0x58D4FC)},
      {0xFCEDCB, 0xFDDE99, 0xFDF5E7, 0xFDFBF6, clNone, clNone},
      {0xE0C5AE, 0xCEA27D, 0xFDEADB, 0xFDF4EB, clNone, clNone},
  };
  // Nothing is drawn for a style above 3, which would index past the table.
  if (FSelectionColorStyle > 3) return;
  const TStyleColors& s = kStyles[FSelectionColorStyle - 1];
  AdvUtil::TRoundedSelectionColors colors;
  // The main gradient comes from the fields, not the table, so it follows their current values
  // while the edges stay tied to the style.
  colors.GradientFrom = FSelectionColor;
  colors.GradientTo = FSelectionColorTo;
  colors.MirrorFrom = s.LowerHalfStart;
  colors.MirrorTo = s.LowerHalfEnd;
  colors.InnerTop = static_cast<TColor>(s.UpperInner);
  colors.InnerBottom = static_cast<TColor>(s.LowerInner);
  colors.Border = static_cast<TColor>(s.Edge);
  colors.Corner = static_cast<TColor>(s.Corner);
  colors.OuterCorner = cornerColor;
  AdvUtil::DrawRoundedSelection(canvas, colors, rect, sideMode);
}

void TAdvCustomDropDown::DrawGradientBackground(TCanvas* canvas, TColor color,
                                                TGradientDirection direction, const TRect& rect,
                                                int steps, TColor colorTo) {
  // DrawGradient takes both colours first and a flag for the direction: anything but gdHorizontal
  // counts as not horizontal.
  DrawGradient(canvas, color, colorTo, direction == TGradientDirection::gdHorizontal, rect, steps);
}
