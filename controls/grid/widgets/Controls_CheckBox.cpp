// The search panel's check box, and the popups of the grid: the arrow windows and the focus glow.
#include <algorithm>

#include "controls/grid/widgets/Controls.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/TextCompare.h"
#include "platform/ui/ParentBackground.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowStyles.h"

// --- TAdvCheckBox --------------------------------------------------------------------------------

TAdvCheckBox::TAdvCheckBox(TComponent* owner) : TCustomControl(owner), FIsWinXP(OsIsXPOrLater()) {
  TControlStyle style = ControlStyle();
  // ToggleAndClick calls Click itself. With csClickEvents left in, the base class would raise a
  // second click for the same mouse press.
  style.Exclude(csClickEvents);
  SetControlStyle(style);
  SetBounds(Left(), Top(), 98, 20);
  SetTabStop(true);
  SetCaption(ClassName());
}

TAdvCheckBox::~TAdvCheckBox() = default;

void TAdvCheckBox::SetAlignment(TLeftRight value) {
  FAlignment = value;
  Invalidate();
}

void TAdvCheckBox::SetButtonVertAlign(TTextLayout value) {
  FButtonVertAlign = value;
  Invalidate();
}

void TAdvCheckBox::SetEllipsis(bool value) {
  FEllipsis = value;
  Invalidate();
}

void TAdvCheckBox::SetTransparent(bool value) {
  FTransparent = value;
  Invalidate();
}

// Does not call Click, so a state set from code raises no click event. Before the window exists
// the value is just kept for the first Paint.
void TAdvCheckBox::SetState(TCheckBoxState value) {
  if (FState == value) return;
  FState = value;
  if (!HandleAllocated()) return;
  // Only the strip of the box changes.
  TRect strip = ClientRect();
  if (FAlignment == taRightJustify)
    strip.Left = strip.Right - 20;
  else
    strip.Right = strip.Left + 20;
  ::InvalidateRect(Handle(), &strip, true);
}

// Places the 13 by 13 box on the side FAlignment names. At the default height of 20, tlCenter
// gives 20 / 2 - 6 = 4, tlTop also gives 4, and the remaining layout gives 20 - 17 = 3.
TRect TAdvCheckBox::BoxRect() {
  TRect client = ClientRect();
  int x = FAlignment == taRightJustify ? client.Width() - 13 : 0;
  int y = FButtonVertAlign == tlTop      ? 4
          : FButtonVertAlign == tlCenter ? client.Height() / 2 - 6
                                         : client.Bottom - 17;
  return Rect(x, y, x + 13, y + 13);
}

void TAdvCheckBox::Paint() {
  TCanvas* canvas = Canvas();
  TRect client = ClientRect();
  if (FTransparent) {
    PaintParentBackground(this, canvas->Handle());
  } else {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(client);
  }
  TRect box = BoxRect();
  uint32_t state = DFCS_BUTTONCHECK;
  if (FState == cbChecked) state |= DFCS_CHECKED;
  if (FState == cbGrayed || !Enabled()) state |= DFCS_INACTIVE;
  if (FDown) state |= DFCS_PUSHED;
  DrawFrameControl(canvas->Handle(), box, DFC_BUTTON, state);

  TRect text = client;
  if (FAlignment == taRightJustify)
    text.Right -= 9;
  else
    text.Left += 9;
  text.Top += 4;
  text.Left += 6;
  canvas->Font()->Assign(Font());
  // A clear brush keeps the text from filling its background, which would cover the parent's
  // picture when FTransparent is set.
  canvas->Brush()->SetStyle(bsClear);
  TTextFormat format{tfLeft, tfSingleLine};
  if (FEllipsis) format.Include(tfEndEllipsis);
  String caption = Caption();
  if (!Enabled()) {
    // Disabled text is drawn twice, white one pixel down and right and then gray on top, for an
    // engraved look.
    TRect light = text;
    OffsetRect(light, 1, 1);
    canvas->Font()->SetColor(clWhite);
    canvas->TextRect(light, caption, format);
    canvas->Font()->SetColor(0x00808080);
  }
  canvas->TextRect(text, caption, format);
  if (FFocused) {
    // With tfCalcRect, TextRect draws nothing and fits measure to the caption, so the focus frame
    // hugs the words. The limit at text.Right holds it in when the caption is too long.
    TRect measure = text;
    TTextFormat calc = format;
    calc.Include(tfCalcRect);
    canvas->TextRect(measure, caption, calc);
    measure.Left -= 2;
    measure.Right = std::min(measure.Right + 1, text.Right);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->DrawFocusRect(measure);
  }
  canvas->Brush()->SetStyle(bsSolid);
}

void TAdvCheckBox::Toggle() {
  if (FReadOnly) return;
  SetState(FState == cbChecked ? cbUnchecked : cbChecked);
}

// Toggles first so that a click handler reads the new state. Click runs even when FReadOnly kept
// the state as it was.
void TAdvCheckBox::ToggleAndClick() {
  Toggle();
  Click();
}

// FMouseDown remembers that the press began here, while FDown is the pressed look and follows the
// pointer. The capture keeps MouseMove and MouseUp coming when the pointer leaves the control.
void TAdvCheckBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled()) return;
  FMouseDown = true;
  if (CanFocus()) SetFocus();
  SetMouseCapture(true);
  FDown = true;
  Invalidate();
}

void TAdvCheckBox::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (!FMouseDown) return;
  bool inside = PtInRect(ClientRect(), TPoint{x, y});
  if (inside != FDown) {
    FDown = inside;
    Invalidate();
  }
}

void TAdvCheckBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button != mbLeft) return;
  // The toggle needs a press that began here, the focus, and a release inside. Dragging off before
  // letting go cancels it.
  bool began = FMouseDown;
  FMouseDown = false;
  SetMouseCapture(false);
  FDown = false;
  Invalidate();
  if (began && FFocused && PtInRect(ClientRect(), TPoint{x, y})) ToggleAndClick();
}

void TAdvCheckBox::KeyDown(WORD& key, TShiftState shift) {
  // Space shows the box pressed; the toggle waits for KeyUp, so the auto-repeat of a held key does
  // not flip the state repeatedly.
  if (key == VK_SPACE) {
    FDown = true;
    Invalidate();
  } else if (key == VK_RETURN && FReturnIsTab) {
    key = VK_TAB;
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  TCustomControl::KeyDown(key, shift);
}

void TAdvCheckBox::KeyUp(WORD& key, TShiftState shift) {
  if (key == VK_SPACE && FDown) {
    FDown = false;
    ToggleAndClick();
  }
  TCustomControl::KeyUp(key, shift);
}

void TAdvCheckBox::DoEnter() {
  FFocused = true;
  Invalidate();
  TCustomControl::DoEnter();
}

void TAdvCheckBox::DoExit() {
  FFocused = false;
  Invalidate();
  TCustomControl::DoExit();
}

void TAdvCheckBox::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_DIALOGCHAR:
      // Result 1 reports the accelerator as used. A disabled box leaves the character to the base
      // class.
      if (IsAccel(static_cast<char16_t>(message.WParam), Caption()) && Enabled()) {
        if (TabStop() && CanFocus()) SetFocus();
        ToggleAndClick();
        message.Result = 1;
        return;
      }
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      FHot = message.Msg == CM_MOUSEENTER;
      if (HandleAllocated()) {
        TRect corner = Rect(0, 0, 16, 16);
        ::InvalidateRect(Handle(), &corner, true);
      }
      break;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
      Invalidate();
      break;
    case WM_ERASEBKGND:
      // Paint covers the whole client area with the parent's background, so erasing first would
      // only add flicker. Result 1 reports the erase as done.
      if (FTransparent) {
        message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TCustomControl::Dispatch(message);
}

// --- Arrow and focus windows ---------------------------------------------------------------------

std::vector<TPoint> TArrowWindow::ArrowPoints(int direction) {
  // With y growing downward, the tip shows the direction: 0 is up with (5, 0), 1 is down with (5,
  // 8), 2 is right with (8, 5), and 3 is left with (0, 5).
  switch (direction) {
    case 0: return {{5, 0}, {10, 5}, {7, 5}, {7, 9}, {3, 9}, {3, 5}, {0, 5}};
    case 1: return {{3, 0}, {7, 0}, {7, 4}, {9, 4}, {5, 8}, {1, 4}, {3, 4}};
    case 2: return {{0, 3}, {0, 7}, {4, 7}, {4, 10}, {8, 5}, {4, 0}, {4, 3}};
    default: return {{0, 5}, {4, 10}, {4, 7}, {8, 7}, {8, 3}, {4, 3}, {4, 0}};
  }
}

TArrowWindow::TArrowWindow(TComponent* owner, int direction)
    : TPanel(owner), FDirection(std::clamp(direction, 0, 3)) {
  SetColor(clLime);
  SetParentColor(false);
  SetBevelOuter(bvNone);
  SetVisible(false);
  SetBounds(0, 0, 11, 11);
}

void TArrowWindow::CreateParams(TCreateParams& params) {
  TPanel::CreateParams(params);
  // Assigned, not added: without the child style the window can float outside its parent's client
  // area.
  params.Style = WS_POPUP;
  // A tool window: no frame from the window manager, no place on the task bar.
  params.ExStyle |= WS_EX_TOOLWINDOW;
}

void TArrowWindow::CreateWnd() {
  TPanel::CreateWnd();
  // The region belongs to the window handle, so it is set again each time the handle is created.
  // After SetWindowRgn the system owns it, which is why it is not deleted here.
  std::vector<TPoint> points = ArrowPoints(FDirection);
  HRGN region = CreatePolygonRgn(points.data(), static_cast<int>(points.size()), WINDING);
  SetWindowRgn(Handle(), region, true);
}

void TArrowWindow::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

TGridFocusWindow::TGridFocusWindow(TComponent* owner) : TCustomControl(owner) {
  SetColor(clRed);
  SetParentColor(false);
  SetBounds(0, 0, 0, 0);
}

void TGridFocusWindow::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // A disabled popup takes no mouse or keyboard input, so the glow cannot draw clicks or the focus
  // to itself.
  params.Style = WS_POPUP | WS_DISABLED;
  params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
}
