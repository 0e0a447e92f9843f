// The tooltip window: its tools, delays and notifications, and its painting.
#include "platform/ui/ToolTips.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace {

// Window timers repeat until killed, so Show kills the first of these on entry and Hide kills the
// second, which makes each act once per wait.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
const char16_t* const kStateProp = u"ToolTipState";
const char16_t* const kOldProcProp = u"ToolTipOldProc";
const char16_t* const kOwnerProp = u"ToolTipWindow";

// One registered tool. Window and Id together are its identity, and ToolIndex looks at nothing
// else. With TTF_IDISHWND the Id is itself a window handle: that window is the tool's area, while
// notifications still go to Window.
struct TTool {
  UINT Flags = 0;
  HWND Window = nullptr;
  UINT_PTR Id = 0;
  TRect Rect;
  bool Callback = false;
  String Text;
  LPARAM Param = 0;
};

// Everything one tooltip window knows. It is allocated in WM_NCCREATE, hangs on the window as a
// property and is deleted in WM_NCDESTROY.
struct TToolTipState {
  HWND Window = nullptr;
  std::vector<TTool> Tools;
  TToolTipView View;
  bool Active = true;
  int Initial = 500;
  int Reshow = 100;
  int AutoPop = 5000;
  // An index into Tools, or -1 for none. RemoveTool has to adjust it whenever the list shrinks.
  // Tracking sets it too, without the pointer.
  int Current = -1;       // the tool the pointer is over
  // Set by Hide and cleared when the pointer leaves the tool window; while it is set, Relay waits
  // for Reshow instead of Initial.
  bool RecentlyShown = false;
  TPoint LastPos{-1, -1};
  HFONT Font = nullptr;
  HFONT TitleFont = nullptr;
  // A tracked tool shows where TTM_TRACKPOSITION put it, not at the pointer.
  bool Tracking = false;
  TPoint TrackPos;
};

// Gives null for a window without the property, which callers use to tell that there is no state
// to work on.
TToolTipState* StateOf(HWND window) { return static_cast<TToolTipState*>(GetProp(window, kStateProp)); }

LRESULT ToolSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The area of a tool in its window's client coordinates.
TRect ToolArea(const TTool& tool) {
  if (tool.Flags & TTF_IDISHWND) {
    TRect r;
    GetClientRect(reinterpret_cast<HWND>(tool.Id), &r);
    return r;
  }
  return tool.Rect;
}

HWND ToolWindow(const TTool& tool) {
  return (tool.Flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.Id) : tool.Window;
}

// Puts ToolSubclassProc in front of the window's own procedure, which is kept in a property. The
// property also marks the window as done: a second pass would store ToolSubclassProc as its own
// predecessor and the forwarding call would never end. So a window has one owning tooltip, the
// first to subclass it.
void Subclass(HWND toolTip, HWND window) {
  if (!IsWindow(window) || GetProp(window, kOldProcProp)) return;
  SetProp(window, kOldProcProp, reinterpret_cast<void*>(GetWindowLongPtr(window, GWLP_WNDPROC)));
  SetProp(window, kOwnerProp, toolTip);
  SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ToolSubclassProc));
}

void Unsubclass(HWND window) {
  if (!IsWindow(window)) return;
  void* old = GetProp(window, kOldProcProp);
  if (!old) return;
  // The old procedure goes back only if ours is still the current one; otherwise a later subclass
  // would be cut out of the chain.
  if (GetWindowLongPtr(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&ToolSubclassProc))
    SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  RemoveProp(window, kOldProcProp);
  RemoveProp(window, kOwnerProp);
}

// Sends WM_NOTIFY to the tool's Window and returns once it is handled. Pass info when the answer
// matters, as Show does for TTN_GETDISPINFO; with null a local structure carries the header and
// the answer is dropped.
void Notify(TToolTipState* state, const TTool& tool, UINT code, NMTTDISPINFO* info) {
  NMTTDISPINFO local;
  NMTTDISPINFO* data = info ? info : &local;
  data->hdr.hwndFrom = state->Window;
  data->hdr.idFrom = tool.Id;
  data->hdr.code = code;
  data->lParam = tool.Param;
  SendMessage(tool.Window, WM_NOTIFY, tool.Id, reinterpret_cast<LPARAM>(data));
}

// Ends a visible tip and is harmless on a hidden one. Current must still name the tool that was
// shown, because TTN_POP goes to it; callers therefore hide first and change Current afterwards.
void Hide(TToolTipState* state) {
  KillTimer(state->Window, kPopTimer);
  if (!state->View.Shown) return;
  state->View.Shown = false;
  ShowWindow(state->Window, SW_HIDE);
  state->RecentlyShown = true;
  if (state->Current >= 0 && state->Current < static_cast<int>(state->Tools.size()))
    Notify(state, state->Tools[static_cast<size_t>(state->Current)], TTN_POP, nullptr);
}

// Works out the window size with the same fonts, gaps and margins PaintTip uses, so the two must
// change together. For a text of 100 by 13 and a title of 60 by 13 with an icon, the width is
// max(100, 60 + 20) + 12 = 112 and the height 13 + 13 + 4 + 8 = 38.
TSize MeasureTip(TToolTipState* state) {
  HDC dc = CreateImageDC(1, 1);
  // Without a positive maximum the limit is so wide that in practice just the line breaks in the
  // text split it. The title is not wrapped and can make the tip wider than the maximum.
  int maxWidth = state->View.MaxWidth > 0 ? state->View.MaxWidth : 10000;
  TRect text{0, 0, maxWidth, 0};
  SelectObject(dc, state->Font);
  DrawText(dc, state->View.Text, text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  int width = text.Width(), height = text.Height();
  if (!state->View.Title.empty()) {
    TSize title;
    SelectObject(dc, state->TitleFont);
    GetTextExtentPoint32(dc, state->View.Title, &title);
    width = std::max(width, title.cx + (state->View.Icon != TTI_NONE ? 20 : 0));
    height += title.cy + 4;
  }
  DeleteDC(dc);
  return {width + 12, height + 8};
}

// Shows the tip for Current, or refreshes it when already visible. It is reached from the show
// timer, from tracking and from TTM_UPDATE, and ends by restarting the auto-pop wait.
void Show(TToolTipState* state) {
  KillTimer(state->Window, kShowTimer);
  if (state->Current < 0 || !state->Active) return;
  TTool& tool = state->Tools[static_cast<size_t>(state->Current)];
  String text = tool.Text;
  if (tool.Callback) {
    NMTTDISPINFO info;
    Notify(state, tool, TTN_GETDISPINFO, &info);
    // The handler may set the pointer or fill the buffer. The buffer starts zeroed, so a handler
    // that does neither yields an empty text and no tip.
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK)
      text = info.lpszText;
    else
      text = info.szText;
  }
  // Nothing to show is no tip (a tool without text stays silent).
  if (text.empty()) return;
  state->View.Text = text;
  TSize size = MeasureTip(state);
  TPoint cursor;
  GetCursorPos(&cursor);
  // The 20 taken off here cancels the 20 added below, so a tracked tip has its top edge exactly at
  // TrackPos: Y 200 becomes 180 and then 200 again.
  if (state->Tracking) cursor = {state->TrackPos.X, state->TrackPos.Y - 20};
  int x = cursor.X, y = cursor.Y + 20;
  MONITORINFO monitor;
  if (GetMonitorInfo(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor)) {
    // Keeps the tip inside the work area sideways: with a right edge of 1920 and a width of 200, X
    // 1850 becomes 1720. The inner max covers a tip wider than the monitor, since clamp needs its
    // lower bound not to exceed the upper one.
    x = std::clamp(x, monitor.rcWork.Left, std::max(monitor.rcWork.Left, monitor.rcWork.Right - static_cast<int>(size.cx)));
    // A tip that would cross the bottom goes above the pointer. With the bottom at 1080, the
    // pointer at 1050 and a height of 22, 1070 + 22 is too low, so the top becomes 1050 - 4 - 22 =
    // 1024.
    if (y + size.cy > monitor.rcWork.Bottom) y = cursor.Y - 4 - size.cy;
  }
  SetWindowText(state->Window, text);
  SetWindowPos(state->Window, HWND_TOPMOST, x, y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(state->Window, nullptr, true);
  state->View.Shown = true;
  Notify(state, tool, TTN_SHOW, nullptr);
  if (state->AutoPop > 0) SetTimer(state->Window, kPopTimer, static_cast<UINT>(state->AutoPop), nullptr);
}

// A mouse message of a tool window: start, restart or end the wait for the tip.
void Relay(TToolTipState* state, const MSG& msg) {
  if (msg.message != WM_MOUSEMOVE && msg.message != WM_MOUSELEAVE && msg.message != WM_LBUTTONDOWN &&
      msg.message != WM_RBUTTONDOWN && msg.message != WM_MOUSEWHEEL)
    return;
  if (msg.message != WM_MOUSEMOVE) {
    // A press or the pointer leaving ends the tip at once.
    Hide(state);
    KillTimer(state->Window, kShowTimer);
    // Forgetting the tool makes the next move over it count as entering it, which starts a new
    // wait.
    state->Current = -1;
    if (msg.message == WM_MOUSELEAVE) state->RecentlyShown = false;
    return;
  }
  // The position is in client coordinates of msg.hwnd, as is ToolArea, so they compare directly.
  // Where areas overlap, the tool added first wins.
  TPoint pos{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  int found = -1;
  for (size_t i = 0; i < state->Tools.size(); ++i)
    if (ToolWindow(state->Tools[i]) == msg.hwnd && PtInRect(ToolArea(state->Tools[i]), pos)) {
      found = static_cast<int>(i);
      break;
    }
  if (found != state->Current) {
    Hide(state);
    KillTimer(state->Window, kShowTimer);
    state->Current = found;
  } else if (state->View.Shown || pos == state->LastPos) {
    return;  // the tip stays where it is while the pointer moves within its tool
  }
  // Reaching this point means a new tool or real movement with no tip visible. SetTimer with the
  // same id replaces the running timer, so each movement starts the delay again and the tip waits
  // for rest.
  state->LastPos = pos;
  if (found < 0 || !state->Active) return;
  int delay = state->RecentlyShown ? state->Reshow : state->Initial;
  SetTimer(state->Window, kShowTimer, static_cast<UINT>(std::max(delay, 1)), nullptr);
}

void PaintTip(HWND window, TToolTipState* state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  TRect client;
  GetClientRect(window, &client);
  HBRUSH back = CreateSolidBrush(state->View.BkColor);
  HPEN frame = CreatePen(PS_SOLID, 1, state->View.TextColor);
  HGDIOBJ oldBrush = SelectObject(dc, back);
  HGDIOBJ oldPen = SelectObject(dc, frame);
  if (state->View.Balloon)
    RoundRect(dc, client.Left, client.Top, client.Right, client.Bottom, 10, 10);
  else
    Rectangle(dc, client.Left, client.Top, client.Right, client.Bottom);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, state->View.TextColor);
  TRect text = client;
  // These margins, 6 at each side and 4 above and below, are the 12 and 8 that MeasureTip adds.
  InflateRect(text, -6, -4);
  if (!state->View.Title.empty()) {
    SelectObject(dc, state->TitleFont);
    TRect title = text;
    if (state->View.Icon != TTI_NONE) {
      // The icon: a small mark in the colour of its kind.
      static const COLORREF kIconColors[] = {0, RGB(0, 90, 200), RGB(230, 170, 0), RGB(200, 0, 0)};
      HBRUSH icon = CreateSolidBrush(kIconColors[std::clamp(state->View.Icon, 0, 3)]);
      TRect mark{title.Left, title.Top + 1, title.Left + 14, title.Top + 15};
      FillRect(dc, mark, icon);
      DeleteObject(icon);
      title.Left += 20;
    }
    int height = DrawText(dc, state->View.Title, title, DT_SINGLELINE | DT_NOPREFIX);
    // The text starts below the title with the gap of 4 that MeasureTip counted.
    text.Top += height + 4;
  }
  SelectObject(dc, state->Font);
  DrawText(dc, state->View.Text, text, DT_WORDBREAK | DT_NOPREFIX);
  // A GDI object must not be deleted while it is selected, so the old brush and pen go back before
  // the deletes.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(back);
  DeleteObject(frame);
  EndPaint(window, &paint);
}

int ToolIndex(TToolTipState* state, const TOOLINFO* info) {
  if (!info) return -1;
  for (size_t i = 0; i < state->Tools.size(); ++i)
    if (state->Tools[i].Window == info->hwnd && state->Tools[i].Id == info->uId) return static_cast<int>(i);
  return -1;
}

// Takes a tool out while keeping Current right: with Current at 3, removing tool 1 makes it 2. If
// the current tool itself goes, it is hidden before the erase so that TTN_POP can still name it. A
// negative index, ToolIndex's "not found", does nothing.
void RemoveTool(TToolTipState* state, int index) {
  if (index < 0) return;
  if (index == state->Current) {
    Hide(state);
    KillTimer(state->Window, kShowTimer);
    state->Current = -1;
  } else if (index < state->Current) {
    --state->Current;
  }
  HWND window = ToolWindow(state->Tools[static_cast<size_t>(index)]);
  state->Tools.erase(state->Tools.begin() + index);
  // Several rectangle tools can share one window, so the subclass stays until the last tool that
  // asked for it is gone.
  bool stillUsed = std::any_of(state->Tools.begin(), state->Tools.end(),
                               [&](const TTool& t) { return ToolWindow(t) == window && (t.Flags & TTF_SUBCLASS); });
  if (!stillUsed) Unsubclass(window);
}

// The first switch handles creation and destruction, where the state comes and goes; the second
// needs the state. Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find none and get
// the default handling.
LRESULT ToolTipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TToolTipState* state = StateOf(window);
  switch (message) {
    case WM_NCCREATE: {
      state = new TToolTipState;
      state->Window = window;
      auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
      state->View.Balloon = create && (create->style & TTS_BALLOON);
      // A tip is always a popup without a caption, whatever styles its maker gave.
      SetWindowLongPtr(window, GWL_STYLE,
                       (GetWindowLongPtr(window, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_CAPTION | WS_CHILD)) |
                           static_cast<LONG_PTR>(WS_POPUP));
      state->View.BkColor = GetSysColor(COLOR_INFOBK);
      state->View.TextColor = GetSysColor(COLOR_INFOTEXT);
      state->Font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
      state->TitleFont = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
      SetProp(window, kStateProp, state);
      return DefWindowProc(window, message, wParam, lParam);
    }
    case WM_NCDESTROY: {
      if (state) {
        // Tool windows can outlive the tip, so they get their own procedures back. Tools sharing a
        // window are no problem, as Unsubclass does nothing the second time.
        for (const TTool& tool : state->Tools)
          if (tool.Flags & TTF_SUBCLASS) Unsubclass(ToolWindow(tool));
        DeleteObject(state->Font);
        DeleteObject(state->TitleFont);
        RemoveProp(window, kStateProp);
        delete state;
      }
      return DefWindowProc(window, message, wParam, lParam);
    }
    default: break;
  }
  if (!state) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: PaintTip(window, state); return 0;
    // A click on the tip must not take the activation from the window the user is working in.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_TIMER:
      if (wParam == kShowTimer) Show(state);
      if (wParam == kPopTimer) Hide(state);
      return 0;
    case TTM_ADDTOOL: {
      auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
      if (!info || ToolIndex(state, info) >= 0) return 0;
      TTool tool;
      tool.Flags = info->uFlags;
      tool.Window = info->hwnd;
      tool.Id = info->uId;
      tool.Rect = info->rect;
      tool.Param = info->lParam;
      // The callback value is a marker, not an address, so it is compared before the pointer is
      // read as text.
      tool.Callback = info->lpszText == LPSTR_TEXTCALLBACK;
      if (info->lpszText && !tool.Callback) tool.Text = info->lpszText;
      if ((tool.Flags & TTF_IDISHWND) && !IsWindow(reinterpret_cast<HWND>(tool.Id))) return 0;
      state->Tools.push_back(tool);
      if (tool.Flags & TTF_SUBCLASS) Subclass(window, ToolWindow(tool));
      return 1;
    }
    case TTM_DELTOOL: RemoveTool(state, ToolIndex(state, reinterpret_cast<const TOOLINFO*>(lParam))); return 0;
    case TTM_NEWTOOLRECT: {
      auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
      int index = ToolIndex(state, info);
      if (index >= 0) state->Tools[static_cast<size_t>(index)].Rect = info->rect;
      return 0;
    }
    // Stores the new text without touching a visible tip; it appears with the next Show, for
    // example through TTM_UPDATE.
    case TTM_UPDATETIPTEXT: {
      auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
      int index = ToolIndex(state, info);
      if (index < 0) return 0;
      TTool& tool = state->Tools[static_cast<size_t>(index)];
      tool.Callback = info->lpszText == LPSTR_TEXTCALLBACK;
      tool.Text = info->lpszText && !tool.Callback ? String(info->lpszText) : String();
      return 0;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(state->Tools.size());
    case TTM_SETTITLE: {
      auto* title = reinterpret_cast<const char16_t*>(lParam);
      state->View.Title = title ? String(title) : String();
      state->View.Icon = wParam <= 3 ? static_cast<int>(wParam) : TTI_NONE;
      return 1;
    }
    case TTM_SETDELAYTIME: {
      // The low word is read as signed, so -1 arrives as negative and selects the default for that
      // delay.
      int value = LoSmallInt(static_cast<uintptr_t>(lParam));
      switch (wParam) {
        case TTDT_INITIAL: state->Initial = value < 0 ? 500 : value; break;
        case TTDT_RESHOW: state->Reshow = value < 0 ? 100 : value; break;
        case TTDT_AUTOPOP: state->AutoPop = value < 0 ? 5000 : value; break;
        default:
          // Automatic: the others follow the initial delay.
          state->Initial = value < 0 ? 500 : value;
          // The ratios match the defaults: 500 gives 100 and 5000. An initial delay of 200 gives
          // 40 and 2000.
          state->Reshow = state->Initial / 5;
          state->AutoPop = state->Initial * 10;
          break;
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      return wParam == TTDT_RESHOW ? state->Reshow : wParam == TTDT_AUTOPOP ? state->AutoPop : state->Initial;
    case TTM_SETMAXTIPWIDTH: {
      int old = state->View.MaxWidth;
      state->View.MaxWidth = static_cast<int>(lParam);
      return old;
    }
    case TTM_GETMAXTIPWIDTH: return state->View.MaxWidth;
    case TTM_SETTIPBKCOLOR: state->View.BkColor = static_cast<COLORREF>(wParam); return 0;
    case TTM_SETTIPTEXTCOLOR: state->View.TextColor = static_cast<COLORREF>(wParam); return 0;
    case TTM_ACTIVATE:
      state->Active = wParam != 0;
      if (!state->Active) {
        Hide(state);
        KillTimer(window, kShowTimer);
      }
      return 0;
    // Shows a tool at once, without the initial delay, at the position last given by
    // TTM_TRACKPOSITION. Tools without TTF_TRACK are refused. Switching off does not read lParam,
    // so it may be 0.
    case TTM_TRACKACTIVATE: {
      if (!wParam) {
        Hide(state);
        state->Tracking = false;
        return 0;
      }
      const int index = ToolIndex(state, reinterpret_cast<const TOOLINFO*>(lParam));
      if (index < 0 || !(state->Tools[static_cast<size_t>(index)].Flags & TTF_TRACK)) return 0;
      state->Current = index;
      state->Tracking = true;
      Show(state);
      return 0;
    }
    case TTM_TRACKPOSITION:
      // Both halves are signed 16-bit values, which keeps negative screen coordinates intact on
      // monitors left of or above the primary one.
      state->TrackPos = {LoSmallInt(static_cast<uintptr_t>(lParam)),
                         HiSmallInt(static_cast<uintptr_t>(lParam))};
      if (state->Tracking && state->View.Shown) Show(state);
      return 0;
    case TTM_POP:
      Hide(state);
      KillTimer(window, kShowTimer);
      return 0;
    case TTM_UPDATE:
      if (state->View.Shown) Show(state);
      return 0;
    case TTM_RELAYEVENT:
      if (auto* msg = reinterpret_cast<const MSG*>(lParam)) Relay(state, *msg);
      return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

// Runs in front of a tool window's own procedure: it reports mouse messages to the tooltip and
// cleans up when the window is destroyed, then passes the message on in either case.
LRESULT ToolSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Read before anything else, because RemoveTool can unsubclass the window and drop both
  // properties while this call still needs the old procedure.
  auto old = reinterpret_cast<WNDPROC>(GetProp(window, kOldProcProp));
  auto toolTip = static_cast<HWND>(GetProp(window, kOwnerProp));
  if (toolTip && IsWindow(toolTip)) {
    if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE) {
      MSG msg;
      msg.hwnd = window;
      msg.message = message;
      msg.wParam = wParam;
      msg.lParam = lParam;
      // SendMessage returns after Relay is done, so the MSG can live on the stack.
      SendMessage(toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
      if (message == WM_MOUSEMOVE) {
        // Told when the pointer leaves, so the tip goes with it.
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = window;
        TrackMouseEvent(&track);
      }
    } else if (message == WM_NCDESTROY) {
      // The tool window goes first: its tools go with it.
      if (TToolTipState* state = StateOf(toolTip))
        for (int i = static_cast<int>(state->Tools.size()) - 1; i >= 0; --i)
          if (ToolWindow(state->Tools[static_cast<size_t>(i)]) == window ||
              state->Tools[static_cast<size_t>(i)].Window == window)
            RemoveTool(state, i);
      RemoveProp(window, kOldProcProp);
      RemoveProp(window, kOwnerProp);
      SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    }
  }
  return old ? CallWindowProc(old, window, message, wParam, lParam) : DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

// Registers the tooltip class once; later calls find it and return true. A null init is accepted,
// but a structure of the wrong size is refused.
bool InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (init && init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return false;
  WNDCLASS existing;
  if (GetClassInfo(HInstance, TOOLTIPS_CLASS, &existing)) return true;
  WNDCLASS windowClass;
  windowClass.style = CS_SAVEBITS;
  windowClass.lpfnWndProc = ToolTipProc;
  windowClass.hInstance = HInstance;
  windowClass.lpszClassName = TOOLTIPS_CLASS;
  return RegisterClass(windowClass) != 0;
}

void InitCommonControls() {
  INITCOMMONCONTROLSEX init;
  init.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&init);
}

// The result points into the live state: it follows later changes and is valid only until the
// tooltip window is destroyed.
const TToolTipView* ToolTipView(HWND toolTip) {
  TToolTipState* state = IsWindow(toolTip) ? StateOf(toolTip) : nullptr;
  return state ? &state->View : nullptr;
}

// Returns the tip handle the caller has to keep for the next call: a new one if the given tip was
// null or gone, or null if creation failed. If the edit is gone, the tip comes back unchanged.
HWND ShowEditBalloonTip(HWND edit, HWND tip, const String& title, const String& text, int icon) {
  if (!IsWindow(edit)) return tip;
  if (!tip || !IsWindow(tip)) {
    InitCommonControls();
    tip = CreateWindowEx(0, TOOLTIPS_CLASS, String(), TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON,
                         0, 0, 0, 0, edit, nullptr, HInstance, nullptr);
    if (!tip) return nullptr;
    TOOLINFO info;
    info.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    info.hwnd = edit;
    info.uId = 1;
    std::u16string empty;
    info.lpszText = empty.data();
    SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info));
  }
  // Window and id are enough to find the tool added above, so the flags stay unset here.
  TOOLINFO info;
  info.hwnd = edit;
  info.uId = 1;
  // A balloon with a title and no text still shows: the text is at least a blank.
  String body = text.empty() ? String(u" ") : text;
  info.lpszText = body.data();
  SendMessage(tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
  SendMessage(tip, TTM_SETTITLE, static_cast<WPARAM>(icon), reinterpret_cast<LPARAM>(title.c_str()));
  TRect client;
  GetClientRect(edit, &client);
  TPoint anchor{client.Left + 8, client.Bottom};
  ClientToScreen(edit, &anchor);
  // Text, title and position go in before the activation, because that message measures, places
  // and shows the tip immediately.
  SendMessage(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(anchor.X, anchor.Y));
  SendMessage(tip, TTM_TRACKACTIVATE, 1, reinterpret_cast<LPARAM>(&info));
  return tip;
}

void HideEditBalloonTip(HWND tip) {
  if (tip && IsWindow(tip)) SendMessage(tip, TTM_TRACKACTIVATE, 0, 0);
}
