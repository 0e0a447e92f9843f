/*
 * Paints the frames and drop-down buttons of flat combo boxes from states and colours the caller
 * passes in, keeping none of its own. PaintThemedDropButton reports whether it painted, so that
 * the caller can fall back on another look. The two border functions also prepare what follows:
 * DrawControlBorder returns the rectangle left inside the frame, and DrawButtonBorder leaves the
 * button's area clipped out of the canvas.
 */
#include "controls/common/FlatComboPaint.h"

#include <vector>

#include "controls/graphics/AdvXPVS.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/PlatformInfo.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace FlatCombo {

namespace {

// The frame of a disabled control without its own disabled border: red 7F, green 9D, blue B9.
constexpr TColor kDisabledFrame = 0xB99D7F;

void Frame(TCanvas* canvas, const TRect& r, TColor color) {
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FrameRect(r);
}

}  // namespace

bool MouseButtonDown() {
  // A negative result has the top bit set, which means that the button is down at this moment.
  return GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0;
}

bool Themed() {
  return PlatformInfo::ComCtlMajorVersion > 5 && AdvXPVS::ThemeBinder().IsThemeActive();
}

bool PaintThemedDropButton(HWND window, HDC dc, const TRect& r, bool enabled, bool mouseDown,
                           bool dropped, bool hot) {
  const AdvXPVS::TThemeBinder& theme = AdvXPVS::ThemeBinder();
  if (!theme.IsThemeActive()) return false;
  HTHEME handle = theme.OpenThemeData(window, u"combobox");
  if (!handle) return false;
  // Value 3 needs both the mouse button down and the list dropped, and 2 needs neither; with just
  // one of them the button gets 1.
  const int state = !enabled                       ? 4
                    : mouseDown && dropped         ? 3
                    : !mouseDown && hot && !dropped ? 2
                                                    : 1;
  // The result is kept so that the theme handle is closed whether or not the drawing succeeded.
  const bool painted = theme.DrawThemeBackground(handle, dc, 1, state, &r, nullptr) >= 0;
  theme.CloseThemeData(handle);
  return painted;
}

// Later choices override earlier ones, and clNone leaves the earlier one in place: a pressed
// button without a Down colour keeps its Hot one, or failing that Normal.
TColor ButtonFill(const TButtonColors& colors, bool overButton, bool mouseDown) {
  TColor fill = colors.Normal;
  if (overButton && colors.Hot != clNone) fill = colors.Hot;
  if (overButton && mouseDown && colors.Down != clNone) fill = colors.Down;
  return fill;
}

void PaintColoredButton(TCanvas* canvas, const TRect& r, const TButtonColors& colors,
                        bool overButton, bool mouseDown, const TPoint (&arrow)[3]) {
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(ButtonFill(colors, overButton, mouseDown));
  canvas->FillRect(r);
  canvas->Pen()->SetColor(colors.Border);
  canvas->MoveTo(r.Left, r.Top);
  canvas->LineTo(r.Left, r.Bottom);
  TColor ink = mouseDown && colors.TextDown != clNone ? colors.TextDown : colors.Text;
  if (ink == clNone) ink = clBlack;
  canvas->Brush()->SetColor(ink);
  canvas->Pen()->SetColor(ink);
  std::vector<TPoint> points;
  // The arrow's points are relative to the button's top left corner.
  for (const TPoint& p : arrow) points.push_back({r.Left + p.X, r.Top + p.Y});
  canvas->Polygon(points);
}

// The first case that fits wins. A border colour gives way to the focus frame while the control
// has the focus. With a focus colour set but neither focus nor border colour, nothing is drawn and
// r comes back unchanged.
TRect DrawControlBorder(TCanvas* canvas, TRect r, const TBorderLook& look) {
  const bool focusFrame = look.Focused && look.FocusBorderColor != clNone;
  if (!look.Enabled && PlatformInfo::ComCtlMajorVersion > 5 && !look.DisabledBorder) {
    Frame(canvas, r, kDisabledFrame);
    return r;
  }
  if (look.BorderColor != clNone && !focusFrame) {
    Frame(canvas, r, look.BorderColor);
    return r;
  }
  if (look.FocusBorderColor != clNone) {
    if (look.Focused) Frame(canvas, r, look.FocusBorderColor);
    return r;
  }
  const TColor outer = look.FocusBorderShows ? clBtnFace : look.ParentColor;
  if (look.FocusBorderShows) {
    // BF_ADJUST shrinks r by the edge just drawn, so the next frame lies inside it. Both branches
    // take two pixels off each side: 100 by 20 comes back as 96 by 16.
    DrawEdge(canvas->Handle(), r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    Frame(canvas, r, outer);
    InflateRect(r, -1, -1);
    Frame(canvas, r, look.Color);
  } else {
    Frame(canvas, r, outer);
    InflateRect(r, -1, -1);
    // Keeps the two inner frames clear of the button at the right; the width is added back before
    // r is returned.
    r.Right -= look.ButtonWidth;
    Frame(canvas, r, outer);
    InflateRect(r, -1, -1);
    Frame(canvas, r, look.Color);
    r.Right += look.ButtonWidth;
  }
  return r;
}

void DrawButtonBorder(TCanvas* canvas, int clientWidth, int clientHeight, int buttonWidth,
                      bool active, uint32_t activeEdge, uint32_t activeFlags) {
  HDC dc = canvas->Handle();
  // Cuts out the button's middle so that just a ring is painted. For a client area of 100 by 20
  // and a button width of 18, the hole runs from 86 to 96 across and the outer rectangle from 82
  // to 98.
  ExcludeClipRect(dc, clientWidth - buttonWidth + 4, 4, clientWidth - 4, clientHeight - 4);
  TRect r{clientWidth - buttonWidth - 2, 0, clientWidth, clientHeight};
  InflateRect(r, -2, -2);
  if (active) {
    if (activeEdge) DrawEdge(dc, r, activeEdge, BF_RECT | activeFlags);
  } else {
    r.Top += 1;
    r.Bottom -= 1;
    r.Right -= 1;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(r);
  }
  // The clipping stays on the device context after the return, so later painting there leaves the
  // button alone until the caller resets it.
  ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
}

}  // namespace FlatCombo
