// Cursors and the caret.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/ProgramResources.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowSystem.h"

namespace {

// The system cursors are constant objects, the same in every session.
const TCursorObject SystemCursors[] = {
    {IDC_ARROW, u"arrow"},       {IDC_IBEAM, u"ibeam"},       {IDC_WAIT, u"wait"},
    {IDC_CROSS, u"cross"},       {IDC_UPARROW, u"uparrow"},   {IDC_SIZENWSE, u"sizenwse"},
    {IDC_SIZENESW, u"sizenesw"}, {IDC_SIZEWE, u"sizewe"},     {IDC_SIZENS, u"sizens"},
    {IDC_SIZEALL, u"sizeall"},   {IDC_NO, u"no"},             {IDC_HAND, u"hand"},
    {IDC_APPSTARTING, u"appstarting"}, {IDC_HELP, u"help"},
};

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, int id) {
  // System cursors are looked up first, whatever the instance, so a resource with the same number
  // as one of them is not reached.
  for (const TCursorObject& cursor : SystemCursors)
    if (cursor.Id == id) return const_cast<TCursorObject*>(&cursor);
  if (!instance) return nullptr;
  // A resource cursor is made once a session and keeps its number, so it can be told apart.
  auto& cursors = WindowSystem().NamedCursors;
  for (auto& cursor : cursors)
    if (cursor->Id == id) return cursor.get();
  TCursorImage image;
  // The image is read only to learn whether the resource exists. The cursor object keeps just the
  // number and a name, "resource 5" for number 5.
  if (!FindResourceCursor(id, image)) return nullptr;
  std::string number = std::to_string(id);
  cursors.push_back(std::make_unique<TCursorObject>(
      TCursorObject{id, u"resource " + String(number.begin(), number.end())}));
  return cursors.back().get();
}

HCURSOR CreateNamedCursor(const String& name) {
  auto& cursors = WindowSystem().NamedCursors;
  for (auto& cursor : cursors)
    if (cursor->Name == name) return cursor.get();
  // Cursors made by name carry the number 0, so CursorId cannot tell them apart; CursorName can.
  // Each is allocated separately, so handles already given out stay valid when the list grows.
  cursors.push_back(std::make_unique<TCursorObject>(TCursorObject{0, name}));
  return cursors.back().get();
}

int CursorId(HCURSOR cursor) { return cursor ? cursor->Id : 0; }

String CursorName(HCURSOR cursor) { return cursor ? cursor->Name : String(); }

HCURSOR SetCursor(HCURSOR cursor) {
  TWindowSystem& system = WindowSystem();
  HCURSOR previous = system.Cursor;
  // The back end hears only of real changes, so setting the same cursor on every mouse move costs
  // nothing there.
  if (cursor != previous) {
    system.Cursor = cursor;
    system.BackEnd().SetCursorShape(cursor);
  }
  return previous;
}

HCURSOR GetCursor() { return WindowSystem().Cursor; }

// --- The caret ---------------------------------------------------------------------------------

namespace {

void TellCaretChanged() { WindowSystem().BackEnd().CaretChanged(); }

// Every change starts the blink over with the caret on, so typing and moving never show a gap.
void RestartBlink() {
  TWindowSystem& system = WindowSystem();
  system.Caret.BlinkStart = system.Now();
}

// Whether the caret is shown and its owner lives: the blink runs.
bool CaretRuns(TWindowSystem& system) {
  const TSystemCaretState& caret = system.Caret;
  // HideLevel counts hides, and only 0 means shown. The owner is looked up as well because its
  // handle may outlast the window.
  return caret.Owner && caret.HideLevel == 0 && system.Find(caret.Owner);
}

// The whole blink half-periods since the last restart; 0 while the clock has not passed it.
uint64_t BlinkHalves(TWindowSystem& system) {
  const TSystemCaretState& caret = system.Caret;
  const uint64_t now = system.Now();
  // The comparison guards the unsigned subtraction, which would wrap around if the clock were
  // behind BlinkStart. With a blink time of 500, 1200 ms after a restart give 2 halves.
  return now > caret.BlinkStart ? (now - caret.BlinkStart) / caret.BlinkTime : 0;
}

}  // namespace

bool IsCaretVisibleNow() {
  TWindowSystem& system = WindowSystem();
  if (!CaretRuns(system)) return false;
  // The caret is on during even halves, starting with half 0 right after a restart. A caret with
  // INFINITE_BLINK is on without any counting.
  return system.Caret.BlinkTime == INFINITE_BLINK || BlinkHalves(system) % 2 == 0;
}

uint64_t NextCaretBlink() {
  TWindowSystem& system = WindowSystem();
  const TSystemCaretState& caret = system.Caret;
  if (!CaretRuns(system) || caret.BlinkTime == INFINITE_BLINK) return UINT64_MAX;
  // The end of the current half: started at 1000 with a blink time of 500, at 2200 two halves have
  // passed, and the next change is due at 1000 + 3 * 500 = 2500.
  return caret.BlinkStart + (BlinkHalves(system) + 1) * caret.BlinkTime;
}

// Answers the visible part of the caret in the coordinates of its top-level window, the ones its
// surface uses. It is false during the off half of a blink, so a caller can draw whatever it gets.
bool ShownCaretRect(HWND& top, TRect& rect) {
  TWindowSystem& system = WindowSystem();
  const TSystemCaretState& caret = system.Caret;
  if (!IsCaretVisibleNow() || caret.Width <= 0 || caret.Height <= 0) return false;
  TWindow* owner = system.Find(caret.Owner);
  if (!owner || !IsShowing(owner)) return false;
  TWindow* topWindow = TopLevelOf(owner);
  if (!topWindow) return false;
  TRect client = ScreenClientOf(owner);
  TRect origin = ScreenRectOf(topWindow);
  // Turns screen coordinates into window ones. With the window at (100, 100) and the client area
  // at (104, 130), the client starts at (4, 30), and a caret at (10, 5) shows at (14, 35).
  OffsetRect(client, -origin.Left, -origin.Top);
  TRect shown = Bounds(client.Left + caret.Pos.X, client.Top + caret.Pos.Y, caret.Width, caret.Height);
  // A caret scrolled partly out of the client area is cut at its edge; one wholly outside is not
  // shown.
  if (!IntersectRect(rect, shown, client)) return false;
  top = topWindow->Handle;
  return true;
}

bool CreateCaret(HWND window, HBITMAP, int width, int height) {
  TWindowSystem& system = WindowSystem();
  if (!system.Find(window)) return false;
  // The blink time is the system's setting, not the caret's.
  const UINT blink = system.Caret.BlinkTime;
  // There is one caret for the whole system, so a new one replaces that of any other window and
  // starts from the default position and hide level.
  system.Caret = TSystemCaretState{};
  system.Caret.BlinkTime = blink;
  system.Caret.Owner = window;
  // A width or height of zero or less stands for the thickness of a window border.
  system.Caret.Width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  system.Caret.Height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  RestartBlink();
  TellCaretChanged();
  return true;
}

bool DestroyCaret() {
  TWindowSystem& system = WindowSystem();
  if (!system.Caret.Owner) return false;
  // The blink time is the system's setting, not the caret's.
  const UINT blink = system.Caret.BlinkTime;
  system.Caret = TSystemCaretState{};
  system.Caret.BlinkTime = blink;
  TellCaretChanged();
  return true;
}

bool ShowCaret(HWND window) {
  TSystemCaretState& caret = WindowSystem().Caret;
  // A null window means whichever window owns the caret. An already visible caret is refused,
  // which keeps HideLevel from going below 0.
  if (!caret.Owner || (window && window != caret.Owner) || caret.HideLevel == 0) return false;
  --caret.HideLevel;
  // Hides add up: after two calls of HideCaret, the first ShowCaret only lowers the level to 1 and
  // the second brings the caret back.
  if (caret.HideLevel == 0) {
    RestartBlink();
    TellCaretChanged();
  }
  return true;
}

bool HideCaret(HWND window) {
  TSystemCaretState& caret = WindowSystem().Caret;
  if (!caret.Owner || (window && window != caret.Owner)) return false;
  RestartBlink();
  // Only the step from 0 to 1 changes what is seen, so deeper hides are not passed on.
  if (++caret.HideLevel == 1) TellCaretChanged();
  return true;
}

bool SetCaretPos(int x, int y) {
  TSystemCaretState& caret = WindowSystem().Caret;
  if (!caret.Owner) return false;
  // Even a call that leaves it in place brings a blinked-off caret back.
  RestartBlink();
  caret.Pos = {x, y};
  // A hidden caret keeps its new position for later, but the back end has nothing to redraw yet.
  if (caret.HideLevel == 0) TellCaretChanged();
  return true;
}

bool GetCaretPos(TPoint* point) {
  if (!point) return false;
  *point = WindowSystem().Caret.Pos;
  return true;
}

bool IsCaretShowing() {
  const TSystemCaretState& caret = WindowSystem().Caret;
  return caret.Owner && caret.HideLevel == 0;
}

TSize GetCaretSize() {
  const TSystemCaretState& caret = WindowSystem().Caret;
  return {caret.Width, caret.Height};
}

HWND GetCaretOwner() { return WindowSystem().Caret.Owner; }

UINT GetCaretBlinkTime() { return WindowSystem().Caret.BlinkTime; }

bool SetCaretBlinkTime(UINT milliseconds) {
  // BlinkHalves divides by this value, so zero must never be stored.
  if (milliseconds == 0) return false;
  WindowSystem().Caret.BlinkTime = milliseconds;
  RestartBlink();
  if (IsCaretShowing()) TellCaretChanged();
  return true;
}

void DestroyCaretOf(HWND window) {
  // The caret goes only with the window that owns it; another window's caret stays.
  if (WindowSystem().Caret.Owner == window) DestroyCaret();
}
