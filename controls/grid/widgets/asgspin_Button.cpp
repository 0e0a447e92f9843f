// TAsgSpinButton and its halves: layout, focus, auto-repeat and painting.
#include <algorithm>

#include "controls/graphics/AdvXPVS.h"
#include "controls/grid/widgets/asgspin.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/VirtualKeys.h"

using namespace asgspin;

namespace {

// Milliseconds. A half held for one second gets ticks at 400, 500 and so on up to 1000, so seven
// repeats.
constexpr uint32_t kFirstRepeat = 400;
constexpr uint32_t kNextRepeat = 100;

// The arrow of a coloured half, relative to the half's top-left corner.
std::vector<TPoint> ArrowPoints(TAdvTimerSpeedButton::TArrow arrow, TPoint origin) {
  // Indexed by the TArrow value, so the rows must stay in the order of that enum. The offsets are
  // fixed pixels and do not scale with the size of the half.
  static const TPoint kPoints[4][3] = {
      {{5, 5}, {3, 7}, {5, 9}},  // left
      {{3, 5}, {5, 7}, {3, 9}},  // right
      {{4, 4}, {8, 4}, {6, 2}},  // up
      {{4, 2}, {8, 2}, {6, 4}},  // down
  };
  std::vector<TPoint> points;
  for (const TPoint& p : kPoints[arrow]) points.push_back({origin.X + p.X, origin.Y + p.Y});
  return points;
}

}  // namespace

// --- A half --------------------------------------------------------------------------------------

TAdvTimerSpeedButton::TAdvTimerSpeedButton(TAsgSpinButton* pair, TArrow arrow)
    : TEditButtonFace(pair), FPair(pair), FArrow(arrow) {}

void TAdvTimerSpeedButton::SetArrow(TArrow value) {
  FArrow = value;
  Invalidate();
}

void TAdvTimerSpeedButton::SetFocusShown(bool value) {
  if (FFocusShown == value) return;
  FFocusShown = value;
  Invalidate();
}

void TAdvTimerSpeedButton::InvalidateParentWindow() {
  if (Parent() && Parent()->HandleAllocated()) InvalidateRect(Parent()->Handle(), nullptr, true);
}

// Arms the auto-repeat after the base class has handled the press. The timer is created once and
// reused. TimerExpired leaves it at the short interval, so each press stops it and restores the
// long first delay before starting it again.
void TAdvTimerSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TSpeedButton::MouseDown(button, shift, x, y);
  if (button == mbLeft && Enabled() && FRepeat) {
    if (!FTimer) FTimer = std::make_unique<TTimer>(nullptr);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(kFirstRepeat);
    FTimer->SetOnTimer([this](TObject* sender) { TimerExpired(sender); });
    FTimer->SetEnabled(true);
  }
  InvalidateParentWindow();
}

void TAdvTimerSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TSpeedButton::MouseUp(button, shift, x, y);
  if (FTimer) FTimer->SetEnabled(false);
  InvalidateParentWindow();
}

// A tick clicks only while the half is drawn down and holds the mouse capture. Otherwise the timer
// keeps running without clicking, so repeating resumes if the half goes down again before MouseUp
// stops it.
void TAdvTimerSpeedButton::TimerExpired(TObject*) {
  FTimer->SetInterval(kNextRepeat);
  if (State() != bsDown || !MouseCapture()) return;
  try {
    Click();
  } catch (...) {
    // A handler that throws would otherwise be called again on the next tick, so repeating ends
    // before the exception goes on.
    FTimer->SetEnabled(false);
    throw;
  }
}

// Chooses one of three looks: flat colours when the pair has a ButtonColor, else the system theme,
// else the classic drawing. The focus rectangle comes last so that the face does not cover it.
void TAdvTimerSpeedButton::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  const bool pressed = State() == bsDown;
  if (FPair->ButtonColor != clNone) {
    TColor fill = pressed ? FPair->ButtonColorDown : Hot() ? FPair->ButtonColorHot
                                                           : FPair->ButtonColor;
    // A pressed or hot colour left at clNone falls back to the normal colour.
    if (fill == clNone) fill = FPair->ButtonColor;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(fill);
    canvas->Pen()->SetColor(fill);
    canvas->Rectangle(r);
    canvas->Brush()->SetColor(clBlack);
    canvas->Pen()->SetColor(clBlack);
    canvas->Polygon(ArrowPoints(FArrow, r.TopLeft()));
  } else {
    bool themed = false;
    const AdvXPVS::TThemeBinder& theme = AdvXPVS::ThemeBinder();
    if (IsWinXP() && FPair->HandleAllocated()) {
      if (HTHEME handle = theme.OpenThemeData(FPair->Handle(), u"spin")) {
        // Part numbers of the Windows "spin" theme class: 1 and 2 are the vertical up and down, 3
        // and 4 the horizontal up and down. The right arrow is therefore 3 and the left 4.
        int part = FArrow == taUp ? 1 : FArrow == taDown ? 2 : FArrow == taRight ? 3 : 4;
        int state = pressed ? 3 : Hot() ? 2 : 1;
        themed = theme.DrawThemeBackground(handle, canvas->Handle(), part, state, &r, nullptr) >= 0;
        theme.CloseThemeData(handle);
      }
    }
    // Also reached when the theme could not be opened or its drawing failed.
    if (!themed) {
      if (Horizontal()) {
        uint32_t state = FArrow == taLeft ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
        if (pressed) state |= DFCS_PUSHED;
        if (Flat()) state |= DFCS_FLAT;
        DrawFrameControl(canvas->Handle(), r, DFC_SCROLL, state);
      } else {
        TSpeedButton::Paint();
      }
    }
  }
  if (FFocusShown) {
    TRect focus = ClientRect();
    InflateRect(focus, -2, -2);
    canvas->DrawFocusRect(focus);
  }
}

// --- The pair ------------------------------------------------------------------------------------

TAsgSpinButton::TAsgSpinButton(TComponent* owner) : TEditButtonWindow(owner) {
  auto make = [this](TAdvTimerSpeedButton::TArrow arrow) {
    auto* half = new TAdvTimerSpeedButton(this, arrow);
    half->SetParent(this);
    half->OnClick = [this](TObject* sender) { HalfClicked(sender); };
    half->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x,
                               int y) { HalfPressed(sender, button, shift, x, y); };
    return half;
  };
  FUpButton = make(TAdvTimerSpeedButton::taUp);
  FDownButton = make(TAdvTimerSpeedButton::taDown);
  // Both halves must exist by now, since SetGlyph works on them directly. Setting FFocusedButton
  // here keeps it non-null for the key and focus handlers, which use it unchecked.
  SetUpGlyph(nullptr);
  SetDownGlyph(nullptr);
  FFocusedButton = FUpButton;
  SetBounds(0, 0, 15, 25);
}

void TAsgSpinButton::SetGlyph(TAdvTimerSpeedButton* button, TBitmap* value,
                              const char16_t* resource) {
  if (value) {
    button->SetGlyph(value);
    return;
  }
  TBitmap arrow;
  arrow.LoadFromResourceName(HInstance, resource);
  button->SetGlyph(&arrow);
  // The default arrow is a single image, so a count left from an earlier glyph is reset. A
  // caller's own bitmap keeps the current count.
  button->SetNumGlyphs(1);
}

void TAsgSpinButton::SetUpGlyph(TBitmap* value) { SetGlyph(FUpButton, value, u"AsgSpinUp"); }

void TAsgSpinButton::SetDownGlyph(TBitmap* value) {
  SetGlyph(FDownButton, value, u"AsgSpinDown");
}

void TAsgSpinButton::SetDirection(TSpinDirection value) {
  if (FDirection == value) return;
  // Stored before the width changes because AdjustSize picks the layout from it. The halves keep
  // their roles: the up half just shows a right arrow when horizontal.
  FDirection = value;
  bool vertical = value == spVertical;
  FUpButton->SetArrow(vertical ? TAdvTimerSpeedButton::taUp : TAdvTimerSpeedButton::taRight);
  FDownButton->SetArrow(vertical ? TAdvTimerSpeedButton::taDown : TAdvTimerSpeedButton::taLeft);
  SetWidth(vertical ? 15 : 20);
  if (HandleAllocated()) RecreateWnd();
}

void TAsgSpinButton::SetIsWinXP(bool value) {
  FIsWinXP = value;
  FUpButton->SetIsWinXP(value);
  FDownButton->SetIsWinXP(value);
}

// Lays out the halves and raises a too small width in the caller's variable; the height is never
// changed. Does nothing until both halves exist and loading is over. A vertical pair of 15 by 25
// gives the up half rows 0 to 11 and the down half a top of 11 and a height of 14, ending at 25.
void TAsgSpinButton::AdjustSize(int& width, int& height) {
  if (!FUpButton || !FDownButton || ComponentState().Contains(csLoading)) return;
  if (FDirection == spVertical) {
    width = std::max(width, 15);
    int upHeight = height / 2;
    FUpButton->SetBounds(0, 0, width, upHeight);
    // The halves overlap by one pixel.
    FDownButton->SetBounds(0, upHeight - 1, width, height - upHeight + 1);
  } else {
    width = std::max(width, 20);
    FDownButton->SetBounds(0, 0, width / 2, height);
    FUpButton->SetBounds(width / 2 + 1, 0, width / 2, height);
  }
}

// The adjustment comes first so that the window receives the raised width: a vertical pair asked
// for 10 becomes 15 wide.
void TAsgSpinButton::SetBounds(int left, int top, int width, int height) {
  AdjustSize(width, height);
  TWinControl::SetBounds(left, top, width, height);
}

// Makes up for the layout AdjustSize skipped during loading, so the inherited call, which ends the
// loading state, must come first.
void TAsgSpinButton::Loaded() {
  TWinControl::Loaded();
  int width = Width(), height = Height();
  AdjustSize(width, height);
  if (width != Width() || height != Height()) TWinControl::SetBounds(Left(), Top(), width, height);
}

void TAsgSpinButton::HalfClicked(TObject* sender) {
  if (sender == FUpButton) {
    if (OnUpClick) OnUpClick(this);
  } else if (OnDownClick) {
    OnDownClick(this);
  }
}

// Moves the focus mark to another half, but only if the pair can take the focus by tab. The
// rectangle shows at once only when the pair is focused; otherwise WM_SETFOCUS shows it later.
void TAsgSpinButton::SetFocusBtn(TAdvTimerSpeedButton* button) {
  if (!TabStop() || !CanFocus() || button == FFocusedButton) return;
  FFocusedButton->SetFocusShown(false);
  FFocusedButton = button;
  if (Focused()) {
    FFocusedButton->SetFocusShown(true);
    Invalidate();
  }
}

void TAsgSpinButton::HalfPressed(TObject* sender, TMouseButton button, TShiftState, int, int) {
  if (button != mbLeft) return;
  // Chosen before the focus moves, so that WM_SETFOCUS marks the pressed half and not the previous
  // one.
  SetFocusBtn(static_cast<TAdvTimerSpeedButton*>(sender));
  FocusAfterPress();
}

void TAsgSpinButton::KeyDown(WORD& key, TShiftState shift) {
  switch (key) {
    case VK_SPACE: FFocusedButton->Click(); break;
    case VK_UP:
      SetFocusBtn(FUpButton);
      FUpButton->Click();
      break;
    case VK_DOWN:
      SetFocusBtn(FDownButton);
      FDownButton->Click();
      break;
    default: break;
  }
  TWinControl::KeyDown(key, shift);
}

void TAsgSpinButton::Dispatch(TMessage& message) {
  switch (message.Msg) {
    // Without this answer a dialog would use the arrow keys to move between controls and KeyDown
    // would not see them.
    case WM_GETDLGCODE: message.Result = DLGC_WANTARROWS; return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TWinControl::Dispatch(message);
      FFocusedButton->SetFocusShown(message.Msg == WM_SETFOCUS);
      return;
    case WM_SIZE: {
      TWinControl::Dispatch(message);
      // AdjustSize may raise the width, but only in these copies: the halves are placed again
      // without resizing the window from inside its own size message.
      int width = Width(), height = Height();
      AdjustSize(width, height);
      return;
    }
    default: TWinControl::Dispatch(message); return;
  }
}
