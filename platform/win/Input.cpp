// The input queue: injecting input, the keyboard and pointer state, and turning input into
// messages for the window it reaches.
#include "platform/win/Input.h"

#include <cstdlib>

#include "platform/rtl/Exceptions.h"
#include "platform/win/Keyboard.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowSystem.h"

namespace {

// The virtual key under which a button is kept in the key-state tables; it also serves as the Key
// of a button event.
uint16_t ButtonKey(TMouseButtonId button) {
  switch (button) {
    case TMouseButtonId::Right: return VK_RBUTTON;
    case TMouseButtonId::Middle: return VK_MBUTTON;
    default: return VK_LBUTTON;
  }
}

// Sets a key down or up in a key state, keeping the generic and the left/right keys together.
void SetKeyDown(uint8_t state[256], uint16_t key, bool down) {
  // Bit 0x80 means down and bit 0x01 is the toggle. From 0x00 a press gives 0x81, a repeated press
  // leaves 0x81, the release gives 0x01 and the next press 0x80.
  auto set = [&](uint16_t k) {
    if (down) {
      if (!(state[k] & 0x80)) state[k] ^= 0x01;  // the toggle flips on each press
      state[k] |= 0x80;
    } else {
      state[k] &= static_cast<uint8_t>(~0x80);
    }
  };
  // The generic key is down while either side is: with both Shift keys held, releasing the left
  // one leaves VK_SHIFT down. Its own toggle bit is kept as it was.
  auto generic = [&](uint16_t g, uint16_t left, uint16_t right) {
    bool any = (state[left] & 0x80) || (state[right] & 0x80);
    state[g] = static_cast<uint8_t>((state[g] & 0x01) | (any ? 0x80 : 0));
  };
  switch (key) {
    // A generic code counts as the left key, so that the side keys remain the source from which
    // the generic state is worked out.
    case VK_SHIFT: set(VK_LSHIFT); generic(VK_SHIFT, VK_LSHIFT, VK_RSHIFT); return;
    case VK_CONTROL: set(VK_LCONTROL); generic(VK_CONTROL, VK_LCONTROL, VK_RCONTROL); return;
    case VK_MENU: set(VK_LMENU); generic(VK_MENU, VK_LMENU, VK_RMENU); return;
    case VK_LSHIFT: case VK_RSHIFT: set(key); generic(VK_SHIFT, VK_LSHIFT, VK_RSHIFT); return;
    case VK_LCONTROL: case VK_RCONTROL:
      set(key); generic(VK_CONTROL, VK_LCONTROL, VK_RCONTROL); return;
    case VK_LMENU: case VK_RMENU: set(key); generic(VK_MENU, VK_LMENU, VK_RMENU); return;
    default: set(key); return;
  }
}

bool IsDown(const uint8_t state[256], uint16_t key) { return (state[key] & 0x80) != 0; }

// Callers pass KeyState, so the MK_* flags match the input retrieved so far and not the keys
// injected since.
WPARAM MouseKeys(const uint8_t state[256]) {
  WPARAM keys = 0;
  if (IsDown(state, VK_LBUTTON)) keys |= MK_LBUTTON;
  if (IsDown(state, VK_RBUTTON)) keys |= MK_RBUTTON;
  if (IsDown(state, VK_MBUTTON)) keys |= MK_MBUTTON;
  if (IsDown(state, VK_SHIFT)) keys |= MK_SHIFT;
  if (IsDown(state, VK_CONTROL)) keys |= MK_CONTROL;
  return keys;
}

// Relies on the down, up and double-click messages of a button being consecutive, and on the
// non-client ones having the same order. WM_RBUTTONUP, 0x205, becomes 0x205 - 0x201 + 0xA1 = 0xA5,
// WM_NCRBUTTONUP.
UINT ButtonMessage(uint16_t button, bool down, bool doubleClick, bool client) {
  UINT base = button == VK_RBUTTON ? WM_RBUTTONDOWN : button == VK_MBUTTON ? WM_MBUTTONDOWN
                                                                           : WM_LBUTTONDOWN;
  UINT message = down ? (doubleClick ? base + 2 : base) : base + 1;
  return client ? message : message - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
}

// The window under a screen point after hit testing, and its hit code.
HWND HitTest(TPoint screen, LRESULT& hit) {
  // A window that answers HTTRANSPARENT passes the point on to its parent, up to but not including
  // the desktop. The question is a sent message, so window code runs here even when the caller
  // only peeks.
  HWND target = WindowFromPoint(screen);
  while (target) {
    hit = SendMessage(target, WM_NCHITTEST, 0, PointToLParam(screen));
    if (hit != HTTRANSPARENT) return target;
    target = GetAncestor(target, GA_PARENT);
    if (target == GetDesktopWindow()) return nullptr;
  }
  return nullptr;
}

// The window itself counts as well as its ancestors.
bool AncestorDisabled(TWindow* window) {
  for (; window && !window->IsDesktop(); window = window->Parent)
    if (window->Style & WS_DISABLED) return true;
  return false;
}

// Without a focused window keys go to the active one, and KeyMessage then makes them system keys.
HWND KeyTarget() {
  TWindowSystem& system = WindowSystem();
  return system.Focus ? system.Focus : system.Active;
}

// Builds the message a key event makes. Side effects only when removing.
bool KeyMessage(const TInputEvent& event, MSG& msg, bool remove) {
  TWindowSystem& system = WindowSystem();
  HWND target = KeyTarget();
  if (!target) return false;
  // Read before SetKeyDown changes the table; afterwards every press would look like a repeat.
  bool wasDown = IsDown(system.KeyState, event.Key);
  if (remove) {
    SetKeyDown(system.KeyState, event.Key, event.Down);
    // The key message has no room for the typed character, so it is kept by key in KeyTypes until
    // the key goes up.
    system.KeyTypes[event.Key] = event.Down ? event.Char : u'\0';
  }
  const uint8_t* state = system.KeyState;
  // A peek leaves KeyState untouched, so this event is not yet in it; the asynchronous table,
  // updated at injection, stands in for it.
  bool alt = remove ? IsDown(state, VK_MENU) : IsDown(system.AsyncKeyState, VK_MENU);
  bool ctrl = remove ? IsDown(state, VK_CONTROL) : IsDown(system.AsyncKeyState, VK_CONTROL);
  // Alt with Ctrl also held does not make a system key, as that pair is how AltGr types
  // characters. The Alt keys themselves and F10 do in every case.
  bool system_ = event.Key == VK_MENU || event.Key == VK_LMENU || event.Key == VK_RMENU ||
                 event.Key == VK_F10 || (alt && !ctrl) || !system.Focus;
  TKeyCode code = ScanCodeOf(event.Key);
  // The low word is a repeat count of 1 and the scan code starts at bit 16: scan code 0x1E gives
  // 0x001E0001 before the flag bits are added.
  LPARAM data = 1 | (static_cast<LPARAM>(code.Scan) << 16);
  if (code.Extended) data |= KF_EXTENDED_BIT;
  if (alt && !ctrl) data |= KF_ALTDOWN_BIT;
  // This bit tells that the key was down before the message, which holds for a release as well as
  // for a repeated press.
  if (!event.Down || wasDown) data |= KF_REPEAT_BIT;
  if (!event.Down) data |= KF_UP_BIT;
  msg.hwnd = target;
  msg.message = event.Down ? (system_ ? WM_SYSKEYDOWN : WM_KEYDOWN)
                           : (system_ ? WM_SYSKEYUP : WM_KEYUP);
  msg.wParam = event.Key;
  msg.lParam = data;
  return true;
}

// Builds the message a pointer event makes; false when the event reaches no window or is eaten.
bool MouseMessage(const TInputEvent& event, MSG& msg, bool remove) {
  TWindowSystem& system = WindowSystem();
  bool down = event.Kind == TInputEvent::MouseButton && event.Down;
  // Done before a target is sought, so the button state stays right even when the event reaches no
  // window or is eaten below.
  if (remove && event.Kind == TInputEvent::MouseButton)
    SetKeyDown(system.KeyState, event.Key, event.Down);
  // A window with the capture gets the event without hit testing, wherever the pointer is, and as
  // a client message.
  HWND target = system.Capture;
  LRESULT hit = HTCLIENT;
  if (!target) target = HitTest(event.Pos, hit);
  if (!target) {
    // The pointer is over none of our windows: the tracked window is told once, and clearing
    // MouseTracked keeps the next move from telling it again.
    if (remove && system.MouseTracked) {
      PostMessage(system.MouseTracked, WM_MOUSELEAVE, 0, 0);
      system.MouseTracked = nullptr;
    }
    return false;
  }
  // The messages sent below run window code that may destroy the target. Holding the object keeps
  // it readable, so that Destroyed can be checked after those calls.
  std::shared_ptr<TWindow> window = system.Hold(target);
  if (!window) return false;
  UINT message = event.Kind == TInputEvent::MouseMove ? (hit == HTCLIENT ? WM_MOUSEMOVE
                                                                         : WM_NCMOUSEMOVE)
                                                      : ButtonMessage(event.Key, event.Down,
                                                                      false, hit == HTCLIENT);
  // From here on messages are sent and state changes, which must happen once per event; a peek
  // goes straight to filling in the message.
  if (remove) {
    if (system.MouseTracked && system.MouseTracked != target) {
      PostMessage(system.MouseTracked, WM_MOUSELEAVE, 0, 0);
      system.MouseTracked = nullptr;
    }
    system.LastMouseWindow = target;
    // Input for a disabled window, such as one behind a modal form, is eaten. The window still
    // gets WM_SETCURSOR, with HTERROR as the hit code, and a press beeps.
    if (!system.Capture && AncestorDisabled(window.get())) {
      SendMessage(target, WM_SETCURSOR, ToWParam(target), MAKELPARAM(static_cast<uint32_t>(HTERROR),
                                                                     message));
      if (down) MessageBeep(0);
      return false;
    }
    if (down && !system.Capture) {
      TWindow* top = TopLevelOf(window.get());
      // Only a press in a top-level window that is not yet active asks for activation. The answer
      // decides two things separately: whether the window is activated, and whether the press is
      // then eaten.
      if (top->Handle != system.Active) {
        LRESULT answer = SendMessage(target, WM_MOUSEACTIVATE, ToWParam(top->Handle),
                                     MAKELPARAM(static_cast<uint32_t>(hit), message));
        if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT)
          ActivateByClick(top->Handle);
        if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return false;
        if (window->Destroyed) return false;
      }
    }
    // While a window has the capture the cursor is left to it.
    if (!system.Capture)
      SendMessage(target, WM_SETCURSOR, ToWParam(target),
                  MAKELPARAM(static_cast<uint32_t>(hit), message));
    if (window->Destroyed) return false;
    if (down && hit == HTCLIENT) {
      int dx = std::abs(event.Pos.X - system.LastClickPos.X);
      int dy = std::abs(event.Pos.Y - system.LastClickPos.Y);
      // A second press counts when the class asks for double clicks and it matches the last press
      // in window and button, soon and near enough. With a limit of 500 ms, presses at 1000 and
      // 1400 pair up; with a width metric of 4 they may lie 2 pixels apart. A LastClickTime of 0
      // means that no press is waiting for its pair.
      bool doubleClick = (window->Class->Style & CS_DBLCLKS) && system.LastClickWindow == target &&
                         system.LastClickMessage == message && system.LastClickTime != 0 &&
                         event.Time - system.LastClickTime <= system.BackEnd().DoubleClickTime() &&
                         dx <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                         dy <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
      if (doubleClick) {
        message = ButtonMessage(event.Key, true, true, true);
        // Uses up the pair, so a third quick press starts a new single click rather than a second
        // double click.
        system.LastClickTime = 0;
      } else {
        system.LastClickWindow = target;
        system.LastClickMessage = message;
        system.LastClickTime = event.Time;
        system.LastClickPos = event.Pos;
      }
    }
  }
  msg.hwnd = target;
  msg.message = message;
  // Client messages carry the held keys and client coordinates; non-client ones carry the hit code
  // and screen coordinates.
  if (hit == HTCLIENT) {
    TPoint client = event.Pos;
    ScreenToClient(target, &client);
    // On removal KeyState already includes this event, so a left press carries MK_LBUTTON and its
    // release does not.
    msg.wParam = MouseKeys(system.KeyState);
    msg.lParam = PointToLParam(client);
  } else {
    msg.wParam = static_cast<WPARAM>(hit);
    msg.lParam = PointToLParam(event.Pos);
  }
  return true;
}

// With remove false this only tells what the event would become; with remove true it also applies
// the event's effects on key state, activation, cursor and click tracking. False means that there
// is no message to deliver.
bool EventMessage(const TInputEvent& event, MSG& msg, bool remove) {
  TWindowSystem& system = WindowSystem();
  msg = MSG{};
  msg.time = static_cast<DWORD>(event.Time);
  msg.pt = event.Pos;
  switch (event.Kind) {
    case TInputEvent::KeyEvent: return KeyMessage(event, msg, remove);
    case TInputEvent::CharEvent:
      msg.hwnd = KeyTarget();
      msg.message = WM_CHAR;
      msg.wParam = event.Char;
      msg.lParam = 1;
      return msg.hwnd != nullptr;
    case TInputEvent::Wheel:
      // The wheel goes where keys go, not to the window under the pointer, and its position stays
      // in screen coordinates.
      msg.hwnd = KeyTarget();
      msg.message = WM_MOUSEWHEEL;
      // The low word holds the keys and the high word the signed delta: -120 is stored as 0xFF88.
      msg.wParam = MAKEWPARAM(static_cast<uint32_t>(MouseKeys(system.KeyState)),
                              static_cast<uint16_t>(static_cast<int16_t>(event.WheelDelta)));
      msg.lParam = PointToLParam(event.Pos);
      return msg.hwnd != nullptr;
    default: return MouseMessage(event, msg, remove);
  }
}

// The range 0 to 0 means no filter; otherwise both ends are included.
bool MessageInRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

void Inject(TInputEvent event) {
  TWindowSystem& system = WindowSystem();
  // The time is taken at injection, so double clicks are measured between the inputs themselves,
  // however late the loop retrieves them.
  event.Time = system.Now();
  system.Input.push_back(event);
}

// A key going down or up; a key going down may carry the character it types.
void InjectKeyEvent(uint16_t virtualKey, bool down, char16_t ch) {
  // The key-state tables have one byte per virtual key; a character is injected with InjectChar.
  if (virtualKey > 0xFF)
    throw EInvalidOperation(u"A virtual-key code lies between 0 and 255; inject characters with "
                            u"InjectChar");
  TWindowSystem& system = WindowSystem();
  // The asynchronous table changes now, while KeyState follows only when the message is removed
  // from the queue. That gap is the difference between GetAsyncKeyState and GetKeyState.
  SetKeyDown(system.AsyncKeyState, virtualKey, down);
  TInputEvent event;
  event.Kind = TInputEvent::KeyEvent;
  event.Key = virtualKey;
  event.Down = down;
  event.Char = ch;
  event.Pos = system.CursorPos;
  Inject(event);
}

}  // namespace

void InjectKey(uint16_t virtualKey, bool down) { InjectKeyEvent(virtualKey, down, 0); }

void InjectKeyTyping(uint16_t virtualKey, char16_t ch) { InjectKeyEvent(virtualKey, true, ch); }

// Types a character without any key: neither key-state table changes, and the message is a ready
// WM_CHAR.
void InjectChar(char16_t ch) {
  TInputEvent event;
  event.Kind = TInputEvent::CharEvent;
  event.Char = ch;
  event.Pos = WindowSystem().CursorPos;
  Inject(event);
}

void InjectMouseMove(TPoint screen) {
  // The cursor position changes at once, ahead of the queued event, which keeps its own copy of
  // the point.
  WindowSystem().CursorPos = screen;
  TInputEvent event;
  event.Kind = TInputEvent::MouseMove;
  event.Pos = screen;
  Inject(event);
}

void InjectMouseButton(TMouseButtonId button, bool down, TPoint screen) {
  TWindowSystem& system = WindowSystem();
  system.CursorPos = screen;
  SetKeyDown(system.AsyncKeyState, ButtonKey(button), down);
  TInputEvent event;
  event.Kind = TInputEvent::MouseButton;
  event.Key = ButtonKey(button);
  event.Down = down;
  event.Pos = screen;
  Inject(event);
}

void InjectMouseWheel(int delta, TPoint screen) {
  WindowSystem().CursorPos = screen;
  TInputEvent event;
  event.Kind = TInputEvent::Wheel;
  event.WheelDelta = delta;
  event.Pos = screen;
  Inject(event);
}

bool InputPending() { return !WindowSystem().Input.empty(); }

// Looks at the queue strictly from the front, so input is never delivered out of order: a front
// event that the filter refuses stays there and ends the search, even if a later one would match.
bool TakeInputMessage(MSG& msg, HWND filter, UINT first, UINT last, bool remove) {
  TWindowSystem& system = WindowSystem();
  while (!system.Input.empty()) {
    TInputEvent event = system.Input.front();
    if (!remove) {
      // A look without taking: say what the next event would be, without its side effects.
      MSG peek;
      if (!EventMessage(event, peek, false)) return false;
      if ((filter && peek.hwnd != filter && !IsChild(filter, peek.hwnd)) ||
          !MessageInRange(peek.message, first, last))
        return false;
      msg = peek;
      return true;
    }
    if (!filter && first == 0 && last == 0) {
      // Removed before its message is built, because that sends messages, and a handler running
      // its own loop would otherwise take the same event again.
      system.Input.pop_front();
      if (EventMessage(event, msg, true)) return true;
      continue;
    }
    // A trial build without side effects, as an event that the filter refuses must stay in the
    // queue with nothing changed.
    MSG candidate;
    if (!EventMessage(event, candidate, false)) {
      system.Input.pop_front();
      continue;
    }
    if ((filter && candidate.hwnd != filter && !IsChild(filter, candidate.hwnd)) ||
        !MessageInRange(candidate.message, first, last))
      return false;
    system.Input.pop_front();
    // The real build can still eat the event, for example over a disabled window; the loop then
    // goes on with the next one.
    if (EventMessage(event, msg, true)) return true;
  }
  return false;
}

// --- Keyboard and pointer state ---------------------------------------------------------------

int16_t GetKeyState(int virtualKey) {
  // A key that is down gives a negative result, and the lowest bit is the toggle: down with the
  // toggle on gives -128 | 1 = -127.
  uint8_t s = WindowSystem().KeyState[virtualKey & 0xFF];
  return static_cast<int16_t>((s & 0x80 ? -128 : 0) | (s & 0x01));
}

int16_t GetAsyncKeyState(int virtualKey) {
  // Reports only whether the key is down; the toggle bit is left out.
  uint8_t s = WindowSystem().AsyncKeyState[virtualKey & 0xFF];
  return static_cast<int16_t>(s & 0x80 ? INT16_MIN : 0);
}

bool GetKeyboardState(uint8_t state[256]) {
  const uint8_t* source = WindowSystem().KeyState;
  for (int i = 0; i < 256; ++i) state[i] = source[i];
  return true;
}

bool GetCursorPos(TPoint* point) {
  if (!point) return false;
  *point = WindowSystem().CursorPos;
  return true;
}

bool SetCursorPos(int x, int y) {
  // Goes through the input queue, so windows see the jump as an ordinary mouse move.
  InjectMouseMove({x, y});
  return true;
}

UINT GetDoubleClickTime() {
  // Callable before a window system exists; the answer is then 500 ms.
  return HasWindowSystem() ? WindowSystem().BackEnd().DoubleClickTime() : 500;
}

bool MessageBeep(UINT) {
  TWindowSystem& system = WindowSystem();
  ++system.Beeps;
  system.BackEnd().Beep();
  return true;
}
