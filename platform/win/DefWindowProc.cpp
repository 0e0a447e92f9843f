// The default handling of window messages.
#include <algorithm>

#include "platform/win/NonClient.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowSystem.h"

namespace {

bool IsChildWindow(TWindow* window) {
  // The child style alone is not enough. A window directly on the desktop counts as top-level, so
  // messages passed from parent to parent stop there.
  return window->IsChild() && window->Parent && !window->Parent->IsDesktop();
}

// A class brush may be a system colour index plus one, as the system allows.
HBRUSH ResolveBrush(HBRUSH brush) {
  auto value = reinterpret_cast<uintptr_t>(brush);
  // A value of 16, for example, stands for colour index 15. Real brush handles lie far above 31,
  // and a null brush stays null.
  if (value > 0 && value <= 31) return GetSysColorBrush(static_cast<int>(value) - 1);
  return brush;
}

void SetText(TWindow* window, const char16_t* text) {
  window->Text = text ? String(text) : String();
  if (window->Native) window->Native->SetTitle(window->Text);
  // WS_CAPTION consists of two bits, one of them WS_BORDER, so the whole mask is compared;
  // otherwise a window with just a border would redraw its frame too.
  if ((window->Style & WS_CAPTION) == WS_CAPTION)
    RedrawWindow(window->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
}

LRESULT CopyText(TWindow* window, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<char16_t*>(buffer);
  if (!out || size == 0) return 0;
  // The size includes the terminator: with room for 4, "Hello" is copied as "Hel" and 3 is
  // returned.
  size_t count = std::min<size_t>(window->Text.size(), size - 1);
  std::copy_n(window->Text.data(), count, out);
  out[count] = u'\0';
  return static_cast<LRESULT>(count);
}

LRESULT SetCursorFor(TWindow* window, WPARAM wParam, LPARAM lParam) {
  // The parent is asked before the window sets anything, and its own default handling asks its
  // parent in turn, so the outermost window has the first say. The parameters stay unchanged, so
  // each of them can see which window the pointer is over.
  if (IsChildWindow(window) &&
      SendMessage(window->Parent->Handle, WM_SETCURSOR, wParam, lParam))
    return 1;
  auto hit = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
  int id = IDC_ARROW;
  switch (hit) {
    case HTCLIENT:
      if (window->Class->Cursor) {
        SetCursor(window->Class->Cursor);
        return 1;
      }
      // Without a class cursor the current shape stays, and 0 tells the sender that nobody has set
      // one.
      return 0;
    case HTLEFT:
    case HTRIGHT: id = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: id = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
    case HTGROWBOX: id = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: id = IDC_SIZENESW; break;
    default: break;
  }
  SetCursor(LoadCursor(nullptr, id));
  return 1;
}

void UpdateUiState(TWindow* window, UINT action, LRESULT flags) {
  if (action == UIS_SET)
    window->UiState |= flags;
  else if (action == UIS_CLEAR)
    window->UiState &= ~flags;
  else if (action == UIS_INITIALIZE)
    window->UiState = 0;
  // The whole subtree is changed directly, without a message to each window.
  for (TWindow* child : window->Children) UpdateUiState(child, action, flags);
}

LRESULT WindowPosChanged(TWindow* window, const WINDOWPOS* pos) {
  if (!pos) return 0;
  HWND handle = window->Handle;
  // WM_MOVE tells where the client area starts, not the frame. The casts keep the low 16 bits, so
  // a coordinate of -5 travels as 0xFFFB.
  if (!(pos->flags & SWP_NOMOVE))
    SendMessage(handle, WM_MOVE, 0,
                MAKELPARAM(static_cast<uint16_t>(window->Rect.Left + window->Client.Left),
                           static_cast<uint16_t>(window->Rect.Top + window->Client.Top)));
  // WM_SIZE tells of the client area: a window resized tells it when the client follows, and a
  // frame change (a scroll bar that comes or goes) tells it too when the client area took it.
  const bool clientSized = !(pos->flags & SWP_NOSIZE) || !(pos->flags & SWP_NOCLIENTSIZE);
  // A frame change made while the window handles the notice of an earlier one (its bars
  // answering its new size) is told a few levels deep, not without end: the outer notices then
  // read the client area as it ends.
  const bool frameOnly = (pos->flags & SWP_NOSIZE) != 0;
  // The WM_MOVE handler above may already have destroyed the window. Nested notices are cut off
  // from the third level on, but only for frame changes; a real resize is told at any depth.
  if (clientSized && !window->Destroyed && !(frameOnly && window->FrameSizeNoticeDepth >= 2)) {
    // A window with both styles counts as minimized, since that is how it shows at the moment.
    WPARAM kind = (window->Style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                  : (window->Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                  : SIZE_RESTORED;
    ++window->FrameSizeNoticeDepth;
    SendMessage(handle, WM_SIZE, kind,
                MAKELPARAM(window->Client.Width(), window->Client.Height()));
    // The handler may have destroyed the window: it is looked up again.
    if (TWindow* still = WindowSystem().Find(handle)) --still->FrameSizeNoticeDepth;
  }
  return 0;
}

LRESULT CtlColor(UINT message, WPARAM wParam) {
  auto dc = reinterpret_cast<HDC>(wParam);
  // Edit fields and list boxes take the window colours and scroll bars their own background; the
  // rest look like a button face. The returned brush matches the background colour set for text,
  // so text and fill blend.
  bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  int background = message == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR
                   : field                         ? COLOR_WINDOW
                                                   : COLOR_BTNFACE;
  if (dc) {
    SetTextColor(dc, GetSysColor(field ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(background));
  }
  return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

}  // namespace

LRESULT DefWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  TWindowSystem& system = WindowSystem();
  // The shared pointer keeps the window object alive until this function returns, even if a
  // handler reached through SendMessage destroys the window.
  std::shared_ptr<TWindow> held = system.Hold(handle);
  TWindow* window = held.get();
  if (!window) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (create) window->Text = create->lpszName;
      return 1;
    }
    case WM_NCCALCSIZE: {
      auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
      if (!params) return 0;
      // The first rectangle comes in as the whole window and goes out as its client area. The
      // layout is worked out from the size alone, with its origin at 0, so it is moved to the
      // window's place afterwards.
      TRect& r = params->rgrc[0];
      TNonClientLayout layout =
          NonClientLayout(window->Style, window->ExStyle, r.Width(), r.Height());
      OffsetRect(layout.Client, r.Left, r.Top);
      r = layout.Client;
      return 0;
    }
    case WM_NCHITTEST: return NonClientHitTest(window, LParamToPoint(lParam));
    case WM_NCPAINT: PaintNonClient(handle); return 0;
    case WM_NCACTIVATE:
      window->NcActive = wParam != 0;
      RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
      return 1;
    case WM_ACTIVATE:
      // The high word is nonzero for a minimized window, which gets no focus although it is
      // activated.
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) SetFocus(handle);
      return 0;
    case WM_MOUSEACTIVATE:
      if (IsChildWindow(window)) {
        LRESULT answer = SendMessage(window->Parent->Handle, WM_MOUSEACTIVATE, wParam, lParam);
        if (answer) return answer;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR: return SetCursorFor(window, wParam, lParam);
    case WM_ERASEBKGND: {
      HBRUSH brush = ResolveBrush(window->Class->Background);
      auto dc = reinterpret_cast<HDC>(wParam);
      // A result of 0 tells the sender that the background has not been erased.
      if (!brush || !dc) return 0;
      FillRect(dc, {0, 0, window->Client.Width(), window->Client.Height()}, brush);
      return 1;
    }
    case WM_PAINT: {
      if (wParam) return 0;  // painting on a given context: nothing to validate
      PAINTSTRUCT paint;
      // The empty pair marks the window as painted. Without it the area would stay invalid and
      // WM_PAINT would come again and again.
      BeginPaint(handle, &paint);
      EndPaint(handle, &paint);
      return 0;
    }
    case WM_CLOSE: DestroyWindow(handle); return 0;
    case WM_SYSCOMMAND:
      // The system uses the low four bits for itself, so they are masked off: 0xF063 is still
      // SC_CLOSE, 0xF060.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(handle, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(handle, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(handle, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(handle, SW_RESTORE); break;
        default: break;
      }
      return 0;
    case WM_NCLBUTTONDOWN:
      if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL)) {
        TrackScrollBar(handle, wParam == static_cast<WPARAM>(HTVSCROLL) ? SB_VERT : SB_HORZ,
                       LParamToPoint(lParam));
        return 0;
      }
      // Only a child window is moved from here; a press on the caption of a top-level window goes
      // on to PressedHit below.
      if (wParam == static_cast<WPARAM>(HTCAPTION) && IsChildWindow(window)) {
        TrackChildMove(handle, LParamToPoint(lParam));
        return 0;
      }
      // The hit codes for the four edges and four corners are consecutive numbers, so one range
      // test covers them.
      if (wParam >= static_cast<WPARAM>(HTLEFT) && wParam <= static_cast<WPARAM>(HTBOTTOMRIGHT)) {
        TrackWindowSize(handle, static_cast<LRESULT>(wParam), LParamToPoint(lParam));
        return 0;
      }
      // Remembers where the button went down. WM_NCLBUTTONUP closes the window only if both press
      // and release were on the close button, so sliding off it before letting go cancels.
      window->PressedHit = static_cast<LRESULT>(wParam);
      if (wParam == static_cast<WPARAM>(HTCLOSE))
        RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
      return 0;
    case WM_NCLBUTTONUP: {
      bool closeClicked = window->PressedHit == HTCLOSE && wParam == static_cast<WPARAM>(HTCLOSE);
      window->PressedHit = HTNOWHERE;
      if (closeClicked) SendMessage(handle, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    }
    case WM_LBUTTONUP: window->PressedHit = HTNOWHERE; return 0;
    case WM_RBUTTONUP: {
      TPoint screen = LParamToPoint(lParam);
      // The button release carries client coordinates, but WM_CONTEXTMENU is sent with screen
      // ones.
      ClientToScreen(handle, &screen);
      SendMessage(handle, WM_CONTEXTMENU, ToWParam(handle), PointToLParam(screen));
      return 0;
    }
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the top-level window even when the key arrives at a child that has the
      // focus.
      if (wParam == VK_F4 && (lParam & KF_ALTDOWN_BIT))
        SendMessage(TopLevelOf(window)->Handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_GETTEXT: return CopyText(window, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(window->Text.size());
    case WM_SETTEXT: SetText(window, reinterpret_cast<const char16_t*>(lParam)); return 1;
    case WM_WINDOWPOSCHANGED:
      return WindowPosChanged(window, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // An unhandled message climbs from parent to parent until one handles it or the top-level
      // window is reached. Its position is in screen coordinates and needs no conversion on the
      // way.
      if (IsChildWindow(window))
        return SendMessage(window->Parent->Handle, message, wParam, lParam);
      return 0;
    case WM_QUERYUISTATE: return window->UiState;
    case WM_CHANGEUISTATE:
      // A change request from any window is applied from the top-level window down, whereas
      // WM_UPDATEUISTATE reaches only the window itself and those below it.
      UpdateUiState(TopLevelOf(window), LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_UPDATEUISTATE: UpdateUiState(window, LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_CANCELMODE:
      // The capture is given up only if this window holds it, so cancelling one window does not
      // disturb a drag in another.
      if (system.Capture == handle) ReleaseCapture();
      return 0;
    case WM_SETREDRAW: window->Redraw = wParam != 0; return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return CtlColor(message, wParam);
    default: return 0;
  }
}
