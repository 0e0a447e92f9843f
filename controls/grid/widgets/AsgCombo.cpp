// TAsgCustomCombo: properties, painting, focus and mouse, and the attached label.
#include "controls/grid/widgets/AsgCombo.h"

#include "controls/common/AsgCtl3D.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/win/PlatformInfo.h"

using namespace AsgCombo;

namespace {

// Themed drawing came with version 6 of the common controls, so with an older major version the
// button falls back to DrawFrameControl.
constexpr bool kThemed = PlatformInfo::ComCtlMajorVersion > 5;
// A triangle pointing down: its base runs from x = 4 to 10 at y = 7 and its tip is at (7, 10).
constexpr TPoint kArrow[3] = {{4, 7}, {10, 7}, {7, 10}};

}  // namespace

TAsgCustomCombo::TAsgCustomCombo(TComponent* owner) : TFlatComboBase(owner, clNone) {
  // A combo made at run time has no form to load its colour from: its colour now is the one
  // leaving the focus returns to.
  FNormalColor = Color();
}

// --- Properties ----------------------------------------------------------------------------------

void TAsgCustomCombo::SetColor(TColor value) {
  if (ComponentState().Contains(csLoading)) FLoadedColor = value;
  // Only a colour set without the focus becomes the normal one. The focus code calls
  // TControl::SetColor directly, so the focus colour never overwrites the colour DoExit puts back.
  if (!FHasFocus) FNormalColor = value;
  TControl::SetColor(value);
}

void TAsgCustomCombo::SetFlat(bool value) {
  if (FFlat == value) return;
  FFlat = value;
  SetCtl3D(!value);
  // Going flat can take over the parent's brush colour; in the other cases the colour remembered
  // from loading returns. SetColor also makes the result the normal colour when the combo has no
  // focus.
  if (FFlatParentColor && FFlat && Parent())
    SetColor(Parent()->Brush()->Color());
  else
    SetColor(FLoadedColor);
  Invalidate();
}

void TAsgCustomCombo::SetBorderColor(TColor value) {
  FBorderColor = value;
  if (HandleAllocated()) Invalidate();
}

void TAsgCustomCombo::SetCtl3D(bool value) { AsgCtl3D::Change(this, FCtl3D, value); }

void TAsgCustomCombo::SetEnabled(bool value) {
  // Read before the inherited call changes it: an unchanged state, like loading or designing,
  // leaves the label as it is.
  const bool old = Enabled();
  TCustomComboBox::SetEnabled(value);
  const TComponentState state = ComponentState();
  if (state.Contains(csLoading) || state.Contains(csDesigning) || old == value || !FLabel) return;
  if (!FLabelAlwaysEnabled) FLabel->SetEnabled(value);
  PlaceLabel();
}

void TAsgCustomCombo::Loaded() {
  TCustomComboBox::Loaded();
  if (FDropWidth > 0) SetDroppedWidth(FDropWidth);
  // Gives EnabledChanged a colour to restore even if the combo is enabled before that method has
  // ever saved one.
  FOldColor = FLoadedColor;
  if (!FFlatParentColor || FFlat) SetColor(FLoadedColor);
  if (FLabel && !FLabelAlwaysEnabled) FLabel->SetEnabled(Enabled());
  if (FLabel && ParentFont()) FLabel->Font()->Assign(Font());
  PlaceLabel();
  // Taken last, when the steps above have settled the colour, so that leaving the focus returns to
  // the colour actually shown.
  FNormalColor = Color();
}

// --- Painting ------------------------------------------------------------------------------------

bool TAsgCustomCombo::PaintsItself() {
  // This test comes first: where IsVista holds, a combo without a button colour is left to the
  // inherited painting even if it is flat or has a border colour.
  if (IsVista && ButtonColor == clNone) return false;
  return FFlat || ButtonColor != clNone || FBorderColor != clNone ||
         (FocusBorderColor != clNone && FHasFocus) ||
         (!Enabled() && Themed() && !FDisabledBorder);
}

bool TAsgCustomCombo::Active() {
  if (ComponentState().Contains(csDesigning)) return Enabled();
  // Screen may be null. The focus may also sit in the combo's inner edit control rather than in
  // the combo, and both count as active.
  TWinControl* active = Screen ? Screen->ActiveControl() : nullptr;
  return FMouseInControl || (active && (active == this || active == EditControl()));
}

void TAsgCustomCombo::Paint() {
  if (!PaintsItself()) {
    TCustomComboBox::Paint();
    return;
  }
  TCanvas* canvas = Canvas();
  HDC dc = canvas->Handle();
  // PaintButton cuts the button out of the clip region so that the inherited painting cannot cover
  // it. The state saved here must be restored before DrawBorders, or the frame would be clipped
  // there too.
  const int saved = SaveDC(dc);
  // The own button and frames are drawn for the left-to-right layout only; a right-to-left combo
  // keeps the platform's button and border.
  const bool leftToRight = BiDiMode() == bdLeftToRight;
  if (Style() != csSimple) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ClientRect());
    if (leftToRight) PaintButton(canvas);
  }
  TCustomComboBox::Paint();
  RestoreDC(dc, saved);
  if (leftToRight) DrawBorders(canvas);
}

void TAsgCustomCombo::PaintButton(TCanvas* canvas) {
  const int width = ClientWidth(), height = ClientHeight();
  TRect r{0, 0, Width(), Height()};
  // With a client width of 100 and a button width of 17 the left edge is 85, then 86 after the
  // deflation; the right edge comes from the full Width, not the client width.
  r.Left = width - FButtonWidth + 2;
  InflateRect(r, -1, -1);
  const bool mouseDown = MouseButtonDown();
  bool painted = false;
  if (ButtonColor != clNone) {
    TButtonColors colors{ButtonColor,    ButtonColorHot,      ButtonColorDown,
                         ButtonTextColor, ButtonTextColorDown, ButtonBorderColor};
    PaintColoredButton(canvas, {r.Left - 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, colors,
                       FButtonHot, mouseDown, kArrow);
    painted = true;
  } else if (kThemed && HandleAllocated()) {
    painted = PaintThemedDropButton(Handle(), canvas->Handle(), r, Enabled(), mouseDown,
                                    DroppedDown(), FButtonHot);
  }
  // Reached when there is no button colour and the themed drawing was not available or reported
  // that it drew nothing.
  if (!painted) {
    TRect button{r.Left - 4, r.Top + 1, r.Right, r.Bottom - 1};
    DrawFrameControl(canvas->Handle(), button, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | (Enabled() ? DFCS_FLAT : DFCS_INACTIVE));
  }
  // Keeps the inherited painting off the button just drawn: with a client width of 100 and a
  // button width of 17, x from 79 up to 102 is excluded.
  ExcludeClipRect(canvas->Handle(), width - FButtonWidth - 4, 0, width + 2, height);
}

void TAsgCustomCombo::DrawBorders(TCanvas* canvas) {
  if (Enabled() && !FFlat && FBorderColor == clNone && FocusBorderColor == clNone) return;
  if (IsVista && FBorderColor == clNone) return;
  const bool designing = ComponentState().Contains(csDesigning);
  TBorderLook look;
  look.Enabled = Enabled();
  // Without themes the disabled border counts as switched on, whatever FDisabledBorder says.
  look.DisabledBorder = FDisabledBorder || !Themed();
  look.Focused = FHasFocus;
  // The focus border is never shown in the designer, where Active answers just whether the combo
  // is enabled.
  look.FocusBorderShows = !designing && FocusBorder && Active();
  look.BorderColor = FBorderColor;
  look.FocusBorderColor = FocusBorderColor;
  look.ParentColor = Parent() ? Parent()->Brush()->Color() : clBtnFace;
  look.Color = Color();
  look.ButtonWidth = FButtonWidth;
  HDC dc = canvas->Handle();
  const int saved = SaveDC(dc);
  TRect inner = DrawControlBorder(canvas, {0, 0, Width(), Height()}, look);
  if (FFlat && FFlatLineColor != clNone) {
    canvas->Pen()->SetColor(FFlatLineColor);
    canvas->MoveTo(inner.Left - 2, Height() - 1);
    // The line runs along the bottom row and stops before the button, whose width is taken off the
    // right end.
    canvas->LineTo(inner.Right - FButtonWidth - 1, Height() - 1);
  }
  if (Style() != csSimple && !(IsWinXP && Themed()))
    DrawButtonBorder(canvas, ClientWidth(), ClientHeight(), FButtonWidth, Active(), 0, 0);
  RestoreDC(dc, saved);
}

// --- Focus, mouse, enabling and the list ---------------------------------------------------------

void TAsgCustomCombo::InvalidateButton() {
  if (!HandleAllocated()) return;
  TRect r = ClientRect();
  r.Left = r.Right - FButtonWidth;
  // Only the button's strip is repainted, and without erasing the background, which limits flicker
  // when the list opens or closes.
  InvalidateRect(Handle(), &r, false);
}

void TAsgCustomCombo::DropDown() {
  TCustomComboBox::DropDown();
  InvalidateButton();
}

void TAsgCustomCombo::CloseUp() {
  TCustomComboBox::CloseUp();
  // The list had the mouse while it was open: the hover follows where the mouse is now.
  TPoint cursor;
  GetCursorPos(&cursor);
  TPoint p = ScreenToClient(cursor);
  FMouseInControl = PtInRect(ClientRect(), p);
  // Both bounds are exclusive: with a width of 100 and a button width of 17, x from 84 to 99 is
  // over the button. MouseMove uses the same range.
  FButtonHot = Width() - FButtonWidth < p.X && p.X < Width() && FMouseInControl;
  InvalidateButton();
  // Raised last, so a handler finds the hover flags already up to date.
  if (OnDropUp) OnDropUp(this);
}

void TAsgCustomCombo::DoEnter() {
  if (!ComponentState().Contains(csDesigning)) {
    FHasFocus = true;
    if (FocusColor != clNone) TControl::SetColor(FocusColor);
    if (FocusLabel) SetLabelBold(true);
    Invalidate();
  }
  TCustomComboBox::DoEnter();
}

void TAsgCustomCombo::DoExit() {
  TCustomComboBox::DoExit();
  if (ComponentState().Contains(csDesigning)) return;
  FHasFocus = false;
  // Skipped when no focus colour is set, since DoEnter then changed nothing, and when no normal
  // colour is known.
  if (FocusColor != clNone && FNormalColor != clNone) TControl::SetColor(FNormalColor);
  SetLabelBold(false);
  Invalidate();
}

void TAsgCustomCombo::WMSetFocus(TMessage& message) {
  // The window can regain the keyboard focus without DoEnter, for instance on return from another
  // application, so the focus colour and the bold label are applied here as well.
  TFlatComboBase::Dispatch(message);
  if (FocusBorderColor != clNone) Invalidate();
  if (FocusColor != clNone) TControl::SetColor(FocusColor);
  if (FocusLabel) SetLabelBold(true);
}

void TAsgCustomCombo::MouseMove(TShiftState shift, int x, int y) {
  TCustomComboBox::MouseMove(shift, x, y);
  const bool over = Width() - FButtonWidth < x && x < Width();
  // Repaints only when the mouse crosses the button's edge, not on each move.
  if (over != FButtonHot) {
    FButtonHot = over;
    Invalidate();
  }
}

void TAsgCustomCombo::EnabledChanged() {
  // Only a flat combo swaps colours with its enabled state, and not while loading, when Loaded
  // still has to settle the colour.
  if (!FFlat || ComponentState().Contains(csLoading)) return;
  if (Enabled()) {
    SetParentColor(FOldParentColor);
    TControl::SetColor(FOldColor);
  } else {
    // A disabled flat combo shows its parent's colour.
    FOldParentColor = ParentColor();
    // Both values must be saved before SetParentColor, which replaces the combo's own colour with
    // the parent's.
    FOldColor = Color();
    SetParentColor(true);
  }
}

void TAsgCustomCombo::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_SETFOCUS: WMSetFocus(message); return;
    case CM_ENABLEDCHANGED:
      EnabledChanged();
      TFlatComboBase::Dispatch(message);
      Invalidate();
      return;
    case CM_MOUSEENTER:
      TFlatComboBase::Dispatch(message);
      // CloseUp may already have set the flag while the list closed under the mouse; entering
      // again then neither moves the focus nor repaints.
      if (FMouseInControl || !Enabled()) return;
      FMouseInControl = true;
      FocusOnMouseEnter();
      Invalidate();
      return;
    case CM_MOUSELEAVE:
      TFlatComboBase::Dispatch(message);
      if (FMouseInControl && Enabled()) FMouseInControl = false;
      FButtonHot = false;
      Invalidate();
      return;
    case CM_PARENTFONTCHANGED:
      TFlatComboBase::Dispatch(message);
      // The label follows the combo's font only while that comes from the parent; otherwise
      // PlaceLabel gives it FLabelFont.
      if (FLabel && ParentFont()) {
        FLabel->Font()->Assign(Font());
        PlaceLabel();
      }
      return;
    default: TFlatComboBase::Dispatch(message); return;
  }
}

// --- The label -----------------------------------------------------------------------------------

void TAsgCustomCombo::SetBounds(int left, int top, int width, int height) {
  TCustomComboBox::SetBounds(left, top, width, height);
  // While the combo is being destroyed its label may already be gone, so it is not touched.
  if (!ComponentState().Contains(csDestroying)) PlaceLabel();
}

void TAsgCustomCombo::SetLabelCaption(const String& value) {
  // The label is made with the first caption; later calls only change its text. The combo owns it,
  // yet it sits on the combo's parent, since it is drawn beside the combo.
  if (!FLabel) {
    FLabel = new TLabel(this);
    FLabel->FreeNotification(this);
    FLabel->SetParent(Parent());
    FLabel->SetFocusControl(this);
    FLabel->Font()->Assign(FLabelFont.get());
    FLabel->SetParentFont(ParentFont());
  }
  FLabel->SetCaption(value);
  PlaceLabel();
}

void TAsgCustomCombo::SetLabelBold(bool bold) {
  if (!FLabel) return;
  // The style set is read, changed and written back, so italic or underline set on the label
  // survives the switch.
  TFontStyles style = FLabel->Font()->Style();
  if (bold)
    style << fsBold;
  else
    style >> fsBold;
  FLabel->Font()->SetStyle(style);
}

void TAsgCustomCombo::PlaceLabel() {
  // Without a parent there is nothing to place the label on, so callers may call this at any time.
  if (!FLabel || !FLabel->Parent()) return;
  FLabel->SetTransparent(FLabelTransparent);
  if (!ParentFont()) FLabel->Font()->Assign(FLabelFont.get());
  // Comes last because the label's size, and so its place, depends on the font assigned above.
  PositionLabel();
}
