#include "platform/win/PointerDrag.h"

#include "platform/win/WinApi.h"

void RunPointerDrag(const std::shared_ptr<TWindow>& window, const std::function<void(TPoint)>& follow,
                    const std::function<void()>& cancel) {
  const HWND handle = window->Handle;
  SendMessage(handle, WM_ENTERSIZEMOVE, 0, 0);
  SetCapture(handle);
  bool quit = false;
  WPARAM quitCode = 0;
  while (!window->Destroyed && GetCapture() == handle) {
    MSG msg;
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      quit = true;
      quitCode = msg.wParam;
      break;
    }
    if (msg.hwnd == handle && msg.message == WM_MOUSEMOVE) {
      follow(msg.pt);
    } else if (msg.hwnd == handle && msg.message == WM_LBUTTONUP) {
      follow(msg.pt);
      ReleaseCapture();
    } else if (cancel && msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      cancel();
      ReleaseCapture();
    } else {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  if (GetCapture() == handle) ReleaseCapture();
  if (!window->Destroyed) SendMessage(handle, WM_EXITSIZEMOVE, 0, 0);
  // The loop took the quit request off the queue; the caller's loop must still see it.
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
}
