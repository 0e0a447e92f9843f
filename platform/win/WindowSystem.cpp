/*
 * Keeps the one running window session and the table that turns handles into window objects. A
 * TWindowSession builds the TWindowSystem and publishes it through a global pointer, which
 * WindowSystem() hands to the rest of the layer, so a session must exist before any call that
 * needs it. Windows enter the table with NewWindow and leave it with Forget; the table shares
 * ownership with whoever holds them, while the links between windows are plain pointers. The
 * helpers at the end climb those parent links for positions and visibility, and DeliverMessage
 * passes a message to spies, move observers and the window procedure in turn.
 */
#include "platform/win/WindowSystem.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LoopTimers.h"
#include "platform/win/DragDrop.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowSession.h"
#include "platform/win/WindowPosObserver.h"

namespace {

// Does not own the system; the session's FSystem does. It is set only once the system is fully
// built and cleared before the system is destroyed.
TWindowSystem* GCurrent = nullptr;

LRESULT DesktopProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

HINSTANCE const HInstance = reinterpret_cast<HINSTANCE>(0x400000);

// Runs before GCurrent is set, so nothing in here may call WindowSystem(). The desktop takes the
// first handle and keeps a null Parent, which is exactly what IsDesktop tests.
TWindowSystem::TWindowSystem(std::unique_ptr<TBackEnd> backEnd) : FBackEnd(std::move(backEnd)) {
  // Must come first, as the desktop's rectangle and the pointer's start, (960, 540), are taken
  // from this monitor. The work area ends 40 pixels above the bottom edge.
  Monitors.push_back({{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true});
  FDesktop = std::make_shared<TWindow>();
  FDesktop->Handle = reinterpret_cast<HWND>(FNextHandle++);
  auto desktopClass = std::make_shared<TWindowClass>();
  desktopClass->Name = u"#32769";
  desktopClass->Proc = DesktopProc;
  FDesktop->Class = desktopClass;
  FDesktop->Proc = DesktopProc;
  FDesktop->Style = 0x10000000u | 0x80000000u;  // WS_VISIBLE | WS_POPUP
  FDesktop->Rect = Monitors[0].Bounds;
  FDesktop->Client = {0, 0, FDesktop->Rect.Width(), FDesktop->Rect.Height()};
  FWindows[reinterpret_cast<uintptr_t>(FDesktop->Handle)] = FDesktop;
  CursorPos = {Monitors[0].Bounds.Width() / 2, Monitors[0].Bounds.Height() / 2};
}

TWindowSystem::~TWindowSystem() {
  // Gives back the reference each registration holds. GCurrent is null by now, so code run by a
  // Release finds no session.
  for (auto& [window, target] : DropTargets) target->Release();
  DropTargets.clear();
  for (auto& [window, target] : FileDropTargets) target->Release();
  FileDropTargets.clear();
  // Windows left at the end of a session are dropped without messages: the objects behind their
  // window procedures may be gone already.
  for (auto& [handle, window] : FWindows) {
    // Somebody may still hold a window after the session, so its plain pointers to other windows
    // are cut before those go. The native windows go here too, while the back end still exists.
    window->Children.clear();
    window->Parent = nullptr;
    window->Owner = nullptr;
    window->Native.reset();
  }
}

// The pointer is good only while the window stays in the table. Use Hold around anything that
// sends messages, as a handler may destroy the window.
TWindow* TWindowSystem::Find(HWND handle) const {
  auto it = FWindows.find(reinterpret_cast<uintptr_t>(handle));
  return it == FWindows.end() ? nullptr : it->second.get();
}

std::shared_ptr<TWindow> TWindowSystem::Hold(HWND handle) const {
  auto it = FWindows.find(reinterpret_cast<uintptr_t>(handle));
  return it == FWindows.end() ? nullptr : it->second;
}

// The counter only goes up, so a handle is not given out twice in a session. Until the caller sets
// Parent, the new window answers true to IsDesktop.
std::shared_ptr<TWindow> TWindowSystem::NewWindow() {
  auto window = std::make_shared<TWindow>();
  window->Handle = reinterpret_cast<HWND>(FNextHandle++);
  FWindows[reinterpret_cast<uintptr_t>(window->Handle)] = window;
  return window;
}

void TWindowSystem::Forget(TWindow* window) {
  if (window->Parent) {
    auto& siblings = window->Parent->Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    window->Parent = nullptr;
  }
  // Tells those who still hold the object, such as the mouse drag loops, to leave the window
  // alone.
  window->Destroyed = true;
  window->Native.reset();
  // Must stay last: when nobody else holds the window, this frees it.
  FWindows.erase(reinterpret_cast<uintptr_t>(window->Handle));
}

TWindowSystem& WindowSystem() {
  if (!GCurrent) throw EInvalidOperation(u"No window session is running");
  return *GCurrent;
}

bool HasWindowSystem() { return GCurrent != nullptr; }

bool WindowSessionRunning() { return GCurrent != nullptr; }

TWindowSession::TWindowSession(std::unique_ptr<TBackEnd> backEnd) {
  // Checked before anything is changed, so the running session is left as it was when this raises.
  if (GCurrent) throw EInvalidOperation(u"A window session is running already");
  FSystem = std::make_unique<TWindowSystem>(std::move(backEnd));
  GCurrent = FSystem.get();
  SetLoopTimerService(&WindowLoopTimers());
}

TWindowSession::~TWindowSession() {
  // The reverse of the start: the timer service goes first, as its timers live in the session,
  // then the global pointer, then the system itself.
  SetLoopTimerService(nullptr);
  GCurrent = nullptr;
  FSystem.reset();
}

TBackEnd& TWindowSession::BackEnd() { return FSystem->BackEnd(); }

// --- Shared helpers ---------------------------------------------------------------------------

TWindow* TopLevelOf(TWindow* window) {
  while (window && window->Parent && !window->Parent->IsDesktop()) window = window->Parent;
  // Null gives null, and the desktop gives itself.
  return window;
}

// Works upwards together with ScreenClientOf. A child at (10, 20) in a top-level window at (100,
// 50) whose client area starts at (8, 30) lies at (118, 100) on the screen.
TRect ScreenRectOf(TWindow* window) {
  TRect r = window->Rect;
  if (window->Parent && !window->Parent->IsDesktop()) {
    TRect parentClient = ScreenClientOf(window->Parent);
    OffsetRect(r, parentClient.Left, parentClient.Top);
  }
  return r;
}

TRect ScreenClientOf(TWindow* window) {
  TRect outer = ScreenRectOf(window);
  TRect client = window->Client;
  OffsetRect(client, outer.Left, outer.Top);
  return client;
}

bool IsShowing(TWindow* window) {
  for (; window && !window->IsDesktop(); window = window->Parent)
    if (!(window->Style & WS_VISIBLE)) return false;
  // The climb stops at the desktop, whose own style is not looked at; only a null argument ends up
  // false here.
  return window != nullptr;
}

bool CanPaint(TWindow* window) {
  for (; window && !window->IsDesktop(); window = window->Parent)
    if (!(window->Style & WS_VISIBLE) || !window->Redraw) return false;
  return window != nullptr;
}

LRESULT DeliverMessage(TWindow* window, UINT message, WPARAM wParam, LPARAM lParam) {
  TWindowSystem& system = WindowSystem();
  // Handle and procedure are read before anyone is called, as a spy or an observer may destroy the
  // window or replace its procedure; the window object is not touched after this.
  HWND handle = window->Handle;
  WNDPROC proc = window->Proc;
  for (size_t i = 0; i < system.Spies.size(); ++i) system.Spies[i](handle, message, wParam, lParam);
  if (message == WM_WINDOWPOSCHANGED && lParam)
    NotifyWindowPosObservers(handle, *reinterpret_cast<const WINDOWPOS*>(lParam));
  // A window without a procedure answers 0, though spies and observers have already heard the
  // message.
  if (!proc) return 0;
  return proc(handle, message, wParam, lParam);
}

void AddMessageSpy(TMessageSpy spy) { WindowSystem().Spies.push_back(std::move(spy)); }

void ClearMessageSpies() { WindowSystem().Spies.clear(); }

int BeepCount() { return WindowSystem().Beeps; }
