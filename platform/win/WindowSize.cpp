// Resizing a window with the mouse from a border or corner: a press there runs a loop of its own
// until the button is released. The dragged edges follow the pointer; the window's limits
// (WM_GETMINMAXINFO) hold them, and the window sees every new rectangle in WM_SIZING first.
#include <algorithm>

#include "platform/win/NonClient.h"
#include "platform/win/PointerDrag.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowSystem.h"

namespace {

class TSizeTracking {
 public:
  TSizeTracking(std::shared_ptr<TWindow> window, LRESULT hit, TPoint grab)
      : FWindow(std::move(window)), FHandle(FWindow->Handle), FGrab(grab) {
    GetWindowRect(FHandle, &FStart);
    // The edge a hit code drags: hits 10 .. 17 are left, right, top, top-left, top-right,
    // bottom, bottom-left, bottom-right.
    FEdge = static_cast<WPARAM>(hit - 9);
    FLeft = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
    FRight = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
    FTop = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
    FBottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
    MINMAXINFO info{};
    info.ptMinTrackSize = {1, 1};
    info.ptMaxTrackSize = {32767, 32767};
    SendMessage(FHandle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    FMin = info.ptMinTrackSize;
    FMax = info.ptMaxTrackSize;
  }

  void Run() {
    // Esc gives the window back its size from before the drag.
    RunPointerDrag(FWindow, [this](TPoint screen) { Follow(screen); }, [this] { Apply(FStart); });
  }

 private:
  void Follow(TPoint screen) {
    if (FWindow->Destroyed) return;
    const int dx = screen.X - FGrab.X;
    const int dy = screen.Y - FGrab.Y;
    TRect r = FStart;
    auto width = [&](int w) { return std::clamp(w, FMin.X, std::max(FMin.X, FMax.X)); };
    auto height = [&](int h) { return std::clamp(h, FMin.Y, std::max(FMin.Y, FMax.Y)); };
    if (FRight) r.Right = r.Left + width(FStart.Width() + dx);
    if (FLeft) r.Left = r.Right - width(FStart.Width() - dx);
    if (FBottom) r.Bottom = r.Top + height(FStart.Height() + dy);
    if (FTop) r.Top = r.Bottom - height(FStart.Height() - dy);
    SendMessage(FHandle, WM_SIZING, FEdge, reinterpret_cast<LPARAM>(&r));
    Apply(r);
  }

  void Apply(const TRect& screenRect) {
    if (FWindow->Destroyed) return;
    TPoint topLeft = screenRect.TopLeft();
    HWND parent = GetParent(FHandle);
    if (parent && FWindow->IsChild()) ScreenToClient(parent, &topLeft);
    SetWindowPos(FHandle, nullptr, topLeft.X, topLeft.Y, screenRect.Width(), screenRect.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }

  std::shared_ptr<TWindow> FWindow;
  HWND FHandle;
  TPoint FGrab;
  TRect FStart;
  WPARAM FEdge = 0;
  bool FLeft = false, FRight = false, FTop = false, FBottom = false;
  TPoint FMin;
  TPoint FMax;
};

}  // namespace

void TrackWindowSize(HWND handle, LRESULT hit, TPoint screen) {
  if (hit < HTLEFT || hit > HTBOTTOMRIGHT) return;
  std::shared_ptr<TWindow> window = WindowSystem().Hold(handle);
  if (!window || window->Destroyed) return;
  TSizeTracking tracking(std::move(window), hit, screen);
  tracking.Run();
}
