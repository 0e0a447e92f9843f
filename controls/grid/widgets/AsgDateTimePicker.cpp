// TAsgDateTimePicker: the flat border, the border rules and the tones button.
#include "controls/grid/widgets/AsgDateTimePicker.h"

#include "controls/graphics/AdvXPVS.h"
#include "controls/grid/widgets/AsgCombo.h"
#include "controls/common/AsgCtl3D.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Screen.h"
#include "platform/win/PlatformInfo.h"

using namespace AsgCombo;

namespace {

// A compile-time constant: with common controls version 5 or lower, PickerThemeActive is false
// without asking the theme binder.
constexpr bool kPickerThemed = PlatformInfo::ComCtlMajorVersion > 5;
constexpr TColor kThemedFrame = 0xB99D7F;
// A triangle pointing down: its flat top runs from x 5 to 11 at y 7 and its tip is at (8, 10).
constexpr TPoint kPickerArrow[3] = {{5, 7}, {11, 7}, {8, 10}};

bool PickerThemeActive() { return kPickerThemed && AdvXPVS::ThemeBinder().IsThemeActive(); }

}  // namespace

TAsgDateTimePicker::TAsgDateTimePicker(TComponent* owner) : TDateTimePicker(owner) {
  ButtonWidth = GetSystemMetrics(SM_CXVSCROLL) + 2;
  // True from version 5.1 upwards: 5.0 fails both tests, 5.1 passes the second, 6.0 the first.
  IsWinXP = PlatformInfo::WindowsMajorVersion > 5 ||
            (PlatformInfo::WindowsMajorVersion == 5 && PlatformInfo::WindowsMinorVersion >= 1);
  SetDoubleBuffered(true);
  SetBorderStyle(1);
  FBorderStyle = 0;
}

void TAsgDateTimePicker::SetBorderStyle(uint8_t value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  Invalidate();
}

void TAsgDateTimePicker::SetBorderColor(TColor value) {
  if (FBorderColor == value) return;
  FBorderColor = value;
  Invalidate();
}

void TAsgDateTimePicker::SetTonesStyle(bool value) {
  if (FTones == value) return;
  FTones = value;
  Invalidate();
}

void TAsgDateTimePicker::SetCtl3D(bool value) { AsgCtl3D::Change(this, FCtl3D, value); }

// A yes or no, not a number: tones mode is on and the control is not in the designer, where the
// platform's button stays.
bool TAsgDateTimePicker::TonesCount() const {
  return FTones && !ComponentState().Contains(csDesigning);
}

// Decides whether the focus border and the button edge show as active. In the designer there is no
// live mouse or focus state to go by, so an enabled picker counts as active.
bool TAsgDateTimePicker::Active() {
  if (ComponentState().Contains(csDesigning)) return Enabled();
  return FMouseInControl || (Screen && Screen->ActiveControl() == this);
}

// --- Painting ------------------------------------------------------------------------------------

TRect TAsgDateTimePicker::ErasedButtonRect() {
  const int right = ClientRect().Right;
  if (PickerThemeActive()) return {right - ButtonWidth - 15, 1, right, Height()};
  // The platform's button reaches to its 2-pixel edge, so that much is cleared.
  return {right - ButtonWidth - 2, 2, right - 2, Height() - 2};
}

// The platform paints first and everything here goes over its picture. The flat border depends
// only on FCtl3D and the border colour; the button and the frames also need Vista or later, with
// either FCtl3D off or tones mode on.
void TAsgDateTimePicker::Paint() {
  TDateTimePicker::Paint();
  TCanvas* canvas = Canvas();
  DrawFlatBorder(canvas);
  if (!((!FCtl3D || TonesCount()) && PlatformInfo::IsVistaOrLater)) return;
  HDC dc = canvas->Handle();
  // The button keeps itself out of later drawing of the text part only; the frames go over all.
  const int saved = SaveDC(dc);
  // A picker of kind dtkTime gets no tones button, but DrawBorders still runs for it.
  if (TonesCount() && Kind() != dtkTime) PaintTonesButton(canvas);
  RestoreDC(dc, saved);
  const int framing = SaveDC(dc);
  DrawBorders(canvas);
  RestoreDC(dc, framing);
}

// Clears the platform's button, then paints one of three: the coloured button when ButtonColor is
// set, else the themed one, else the classic scroll-box button if the theme painted nothing.
void TAsgDateTimePicker::PaintTonesButton(TCanvas* canvas) {
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ErasedButtonRect());
  const int width = ClientWidth(), height = ClientHeight();
  // With both widths 200 and a ButtonWidth of 19, the button spans x 183 to 200, and 184 to 199
  // once shrunk by a pixel.
  TRect r{width - ButtonWidth + 2, 0, Width(), Height()};
  InflateRect(r, -1, -1);
  const bool mouseDown = MouseButtonDown();
  bool painted = false;
  if (ButtonColor != clNone) {
    TButtonColors colors{ButtonColor,    ButtonColorHot,      ButtonColorDown,
                         ButtonTextColor, ButtonTextColorDown, ButtonBorderColor};
    PaintColoredButton(canvas, {r.Left + 2, r.Top, r.Right, r.Bottom}, colors, FButtonHot,
                       mouseDown, kPickerArrow);
    painted = true;
  } else if (kPickerThemed && HandleAllocated()) {
    painted = PaintThemedDropButton(Handle(), canvas->Handle(), r, Enabled(), mouseDown,
                                    DroppedDown(), FButtonHot);
  }
  if (!painted)
    DrawFrameControl(canvas->Handle(), r, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | (Enabled() ? DFCS_FLAT : DFCS_INACTIVE));
  // Changes the clip region of the caller's canvas, so Paint must wrap this call in SaveDC and
  // RestoreDC, or the frames would be cut off around the button.
  ExcludeClipRect(canvas->Handle(), width - ButtonWidth - 4, 0, width + 2, height);
}

// The outline takes the parent's colour for style 0, so it blends into the background; other
// styles, or a picker with no parent, take the themed frame colour or FBorderColor.
void TAsgDateTimePicker::DrawFlatBorder(TCanvas* canvas) {
  if (FCtl3D || FBorderColor == clNone) return;
  const TColor parent = Parent() ? Parent()->Brush()->Color() : clNone;
  TColor pen =
      FBorderStyle == 0 && Parent() ? parent : kPickerThemed ? kThemedFrame : FBorderColor;
  const int w = Width(), h = Height();
  canvas->Pen()->SetColor(pen);
  // GDI leaves out a line's last pixel. Starting one row below the control makes this line cover
  // the bottom left corner, which the closing line stops short of.
  canvas->MoveTo(0, h);
  canvas->LineTo(0, 0);
  canvas->LineTo(w - 1, 0);
  canvas->LineTo(w - 1, h - 1);
  canvas->LineTo(0, h - 1);
  if (FBorderStyle <= 1 && Parent()) {
    // The inner line hides the platform's inner edge.
    canvas->Pen()->SetColor(parent);
    canvas->MoveTo(1, h - 2);
    canvas->LineTo(1, 1);
    canvas->LineTo(w - 1, 1);
  }
}

void TAsgDateTimePicker::DrawBorders(TCanvas* canvas) {
  if (!TonesCount()) return;
  // An enabled picker with neither colour set gets no frame and no button edge. A disabled one
  // goes on, so that DisabledBorder can take effect.
  if (Enabled() && FBorderColor == clNone && FocusBorderColor == clNone) return;
  TBorderLook look;
  look.Enabled = Enabled();
  look.DisabledBorder = DisabledBorder;
  // Focused follows DoEnter and DoExit alone, while Active() is also true when the mouse is merely
  // over the picker.
  look.Focused = FHasFocus;
  look.FocusBorderShows = FocusBorder && Active();
  look.BorderColor = FBorderColor;
  look.FocusBorderColor = FocusBorderColor;
  look.ParentColor = Parent() ? Parent()->Brush()->Color() : clBtnFace;
  look.Color = Color();
  look.ButtonWidth = ButtonWidth;
  DrawControlBorder(canvas, {0, 0, Width(), Height()}, look);
  // The raised edge belongs to the classic look, so it is left out when the XP look and an active
  // theme come together.
  if (!IsWinXP || !PickerThemeActive())
    DrawButtonBorder(canvas, ClientWidth(), ClientHeight(), ButtonWidth, Active(), EDGE_RAISED,
                     DroppedDown() ? BF_FLAT : 0);
}

// --- Focus and mouse -----------------------------------------------------------------------------

void TAsgDateTimePicker::DoEnter() {
  if (!ComponentState().Contains(csDesigning)) {
    // Set before the base call, so a repaint during it already shows the focus; DoExit clears it
    // after its base call.
    FHasFocus = true;
    Invalidate();
  }
  TDateTimePicker::DoEnter();
}

void TAsgDateTimePicker::DoExit() {
  TDateTimePicker::DoExit();
  if (ComponentState().Contains(csDesigning)) return;
  FHasFocus = false;
  Invalidate();
}

void TAsgDateTimePicker::MouseMove(TShiftState shift, int x, int y) {
  TDateTimePicker::MouseMove(shift, x, y);
  // Only x counts: with a width of 200 and a ButtonWidth of 19, x from 182 to 199 is over the
  // button. The repaint comes only when this changes, not on each move.
  const bool over = Width() - ButtonWidth < x && x < Width();
  if (over != FButtonHot) {
    FButtonHot = over;
    Invalidate();
  }
}

void TAsgDateTimePicker::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TDateTimePicker::Dispatch(message);
      if (ComponentState().Contains(csDesigning)) return;
      if (Enabled()) FMouseInControl = message.Msg == CM_MOUSEENTER;
      // MouseMove cannot clear this when the pointer leaves the picker straight from the button.
      if (message.Msg == CM_MOUSELEAVE) FButtonHot = false;
      Invalidate();
      return;
    case CM_CTL3DCHANGED:
      TDateTimePicker::Dispatch(message);
      Invalidate();
      return;
    default: TDateTimePicker::Dispatch(message); return;
  }
}
