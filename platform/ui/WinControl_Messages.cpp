// TWinControl's window procedure: routing the pointer to graphic children, the message handlers,
// and painting (the window, its graphic children, double buffering).
#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"

namespace {

// Wheel messages are numbered within the mouse range but carry screen coordinates, while WndProc
// hit-tests client coordinates. They are therefore left out and stay with the window itself.
bool IsPointerMessage(UINT message) {
  return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL &&
         message != WM_MOUSEHWHEEL;
}

}  // namespace

// Filters messages ahead of the base class. A redundant erase and a key that cancels a drag are
// answered with 1, a pointer message goes to the graphic child it concerns, and what remains goes
// on to TControl::WndProc.
void TWinControl::WndProc(TMessage& message) {
  // Double buffered, a control is erased in its bitmap (the bitmap's context in both
  // parameters); the erase BeginPaint asks for on the window itself would be painted over at
  // once. It is answered here for every control, also for one that erases in its own handler
  // (a transparent control painting its parent's face), so that none paints that face twice.
  if (message.Msg == WM_ERASEBKGND && FDoubleBuffered &&
      message.WParam != static_cast<WPARAM>(message.LParam)) {
    message.Result = 1;
    return;
  }
  if (CancelDragByKey(message.Msg, message.WParam)) {
    message.Result = 1;
    return;
  }
  if (IsPointerMessage(message.Msg) && FHandle) {
    // A graphic child under the pointer (or holding the capture) takes the message.
    TControl* target = nullptr;
    // With the capture here the pointer may lie outside the child that is being dragged or
    // pressed, so the recorded capture control is used instead of a hit test. When that control is
    // this one, or a child of another parent, target stays null and the window handles the message
    // itself.
    if (GetCapture() == FHandle) {
      TControl* capture = GetCaptureControl();
      if (capture && capture->Parent() == this) target = capture;
    } else {
      target = ControlAtPos(message.Pos(), false);
    }
    if (target) {
      // A graphic child has no window of its own, so the point is shifted into its coordinates: a
      // pointer at (50, 30) over a child at Left 40, Top 20 arrives as (10, 10).
      TPoint p{message.XPos() - target->Left(), message.YPos() - target->Top()};
      message.Result = target->Perform(message.Msg, message.WParam, PointToLParam(p));
      // The child's handler may have destroyed the window, hence the second test of FHandle. An
      // unanswered message gets the default handling with the parent's own coordinates, which is
      // how a right button release over a graphic child still becomes WM_CONTEXTMENU.
      if (message.Result == 0 && FHandle)
        message.Result = DefWindowProc(FHandle, message.Msg, message.WParam, message.LParam);
      return;
    }
  }
  TControl::WndProc(message);
}

void TWinControl::BiDiModeChanged() { NotifyControls(CM_PARENTBIDIMODECHANGED); }

// A case that returns here bypasses TControl::Dispatch, so a handler that wants the default
// behaviour has to call DefaultHandler itself, as WMKey and WMSize do.
void TWinControl::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_PAINT: WMPaint(message); return;
    case WM_ERASEBKGND: WMEraseBkgnd(message); return;
    case WM_SETFOCUS: WMSetFocus(message); return;
    case WM_KILLFOCUS: WMKillFocus(message); return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR: WMKey(message); return;
    case WM_SIZE: WMSize(message); return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(message); return;
    case WM_NCDESTROY: WMNCDestroy(message); return;
    case WM_SETCURSOR: WMSetCursor(message); return;
    case WM_NCCALCSIZE: WMNCCalcSize(message); return;
    case WM_NCPAINT: WMNCPaint(message); return;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR: WMCommandOrNotify(message); return;
    case WM_CONTEXTMENU: {
      if (message.Result != 0) return;
      TPoint pos = message.Pos();
      // The position (-1, -1) marks a menu asked for by keyboard. There is no place to hit-test
      // then, so this control answers and no child is looked up.
      if (!(pos.X == -1 && pos.Y == -1)) {
        if (TControl* child = ControlAtPos(ScreenToClient(pos), false)) {
          // The child receives the screen position unchanged in LParam. This control gets its turn
          // only if the child leaves the result at 0.
          message.Result = child->Perform(WM_CONTEXTMENU, 0, message.LParam);
          if (message.Result != 0) return;
        }
      }
      TControl::Dispatch(message);
      return;
    }
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: CNKeyDown(message); return;
    case CN_CHAR:
    case CN_SYSCHAR: CNChar(message); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(message); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(message); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(message); return;
    case CM_COLORCHANGED: CMColorChanged(message); return;
    case CM_FONTCHANGED: CMFontChanged(message); return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR: CMDialogKeyOrChar(message); return;
    // The loop runs over a copy of FControls because a child's handler may add or remove controls.
    // ContainsControl passes over one that was taken out meanwhile.
    case CM_FOCUSCHANGED:
      // Every control hears which one took the focus (default buttons follow it).
      for (TControl* child : std::vector<TControl*>(FControls))
        if (ContainsControl(child)) child->Perform(message.Msg, message.WParam, message.LParam);
      return;
    case CM_ENTER: DoEnter(); return;
    case CM_EXIT: DoExit(); return;
    case CM_SHOWHINTCHANGED: NotifyControls(CM_PARENTSHOWHINTCHANGED); return;
    case CM_RECREATEWND: {
      // The focus is lost with the old window, so it has to be noted before DestroyHandle. The
      // handle is tested afterwards because UpdateControlState need not leave the control with a
      // window.
      bool wasFocused = Focused();
      DestroyHandle();
      UpdateControlState();
      if (wasFocused && FHandle) ::SetFocus(FHandle);
      return;
    }
    default: TControl::Dispatch(message);
  }
}

// Without a window the message ends in the base class. With one, the result is the answer of
// FDefWndProc, or of DefWindowProc when none is set.
void TWinControl::DefaultHandler(TMessage& message) {
  if (!FHandle) {
    TControl::DefaultHandler(message);
    return;
  }
  message.Result = CallWindowProc(FDefWndProc ? FDefWndProc : DefWindowProc, FHandle, message.Msg,
                                  message.WParam, message.LParam);
}

// --- Handlers -----------------------------------------------------------------------------------

void TWinControl::WMKey(TMessage& message) {
  // Each of the three calls answers true when the key has been used up. Only a key left over
  // reaches the default procedure, so an event that swallows a key also keeps it from the native
  // control.
  switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!DoKeyDown(message)) DefaultHandler(message);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (!DoKeyUp(message)) DefaultHandler(message);
      return;
    default:
      if (!DoKeyPress(message)) DefaultHandler(message);
      return;
  }
}

void TWinControl::WMSize(TMessage& message) {
  // UpdateBounds comes first so that the layout works from the size the window now has, and Resize
  // comes last so that it finds the children already placed. While csLoading is set, Resize is
  // held back but the children are still realigned.
  UpdateBounds();
  DefaultHandler(message);
  Realign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

void TWinControl::WMWindowPosChanged(TMessage& message) {
  UpdateBounds();
  // DefWindowProc sends WM_MOVE and WM_SIZE from inside this message. Without this call a plain
  // window would never get to WMSize, and its children would not be realigned.
  DefaultHandler(message);
}

void TWinControl::WMNCDestroy(TMessage& message) {
  DefaultHandler(message);
  // The handle is cleared only after the default handling, because DefaultHandler needs it to
  // reach the window's procedure.
  FHandle = nullptr;
  FShowing = false;
}

void TWinControl::WMSetCursor(TMessage& message) {
  auto cursorWindow = reinterpret_cast<HWND>(message.WParam);
  auto hit = static_cast<int16_t>(message.LParamLo());
  // DefWindowProc asks a parent first about a pointer over its child window, and WParam then names
  // the child. The comparison keeps the parent from forcing its own cursor on it.
  if (cursorWindow == FHandle && hit == HTCLIENT && Screen) {
    // The screen-wide cursor wins over all others. If it is crDefault, the graphic child under the
    // pointer chooses, then this control, and if they too say crDefault the default procedure
    // decides.
    TCursor cursor = Screen->Cursor();
    if (cursor == crDefault) {
      TPoint p;
      GetCursorPos(&p);
      if (TControl* control = ControlAtPos(ScreenToClient(p), false)) cursor = control->Cursor();
      if (cursor == crDefault) cursor = Cursor();
    }
    if (cursor != crDefault) {
      ::SetCursor(Screen->Cursors(cursor));
      message.Result = 1;
      return;
    }
  }
  DefaultHandler(message);
}

// Sends a child window's notification back to the control that caused it, so that a control can
// handle its own events. The sender is named in the NMHDR for WM_NOTIFY and in LParam for the
// other messages.
void TWinControl::WMCommandOrNotify(TMessage& message) {
  HWND from = nullptr;
  if (message.Msg == WM_NOTIFY) {
    auto* header = reinterpret_cast<const NMHDR*>(message.LParam);
    if (header) from = header->hwndFrom;
  } else {
    // This is null for a menu command or the window's own scroll bars. No child is looked up then,
    // and the message gets the default handling.
    from = reinterpret_cast<HWND>(message.LParam);
  }
  TWinControl* child = from ? FindControl(from) : nullptr;
  if (child && child != this) {
    // The offset CN_BASE keeps the returned message apart from the same message arriving from the
    // child's own children. The child's result goes back to the system, for example the brush that
    // answers a WM_CTLCOLOR message.
    message.Result = child->Perform(CN_BASE + message.Msg, message.WParam, message.LParam);
    return;
  }
  DefaultHandler(message);
}

void TWinControl::CMShowingChanged(TMessage&) {
  // Brings the window in line with FShowing. The zero position and size are ignored because of
  // SWP_NOMOVE and SWP_NOSIZE, and showing it this way does not activate it.
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                   (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage&) {
  // The form lets go of the control before UpdateControlState acts on the change, so the focus is
  // not left on a window that is being hidden.
  if (!Visible() && Parent())
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, false);
  UpdateControlState();
}

void TWinControl::CMEnabledChanged(TMessage&) {
  if (!Enabled() && Parent())
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, false);
  if (FHandle) EnableWindow(FHandle, Enabled());
  Invalidate();
}

void TWinControl::CMColorChanged(TMessage&) {
  // The brush has to follow before anything is repainted, because WMEraseBkgnd fills with FBrush
  // and not with Color().
  FBrush->SetColor(Color());
  NotifyControls(CM_PARENTCOLORCHANGED);
  Invalidate();
}

void TWinControl::CMFontChanged(TMessage&) {
  // The 0 in LParam asks the native control not to redraw at once; the Invalidate below takes care
  // of that.
  if (FHandle) Perform(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  NotifyControls(CM_PARENTFONTCHANGED);
  Invalidate();
}

void TWinControl::CMDialogKeyOrChar(TMessage& message) { Broadcast(message); }

// --- Painting -----------------------------------------------------------------------------------

void TWinControl::Invalidate() {
  // An opaque control covers its whole area when it paints, so erasing first would only make it
  // flicker.
  if (FHandle) InvalidateRect(FHandle, nullptr, !ControlStyle().Contains(csOpaque));
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  // Invalidate only marks the area; Update then has it painted at once instead of when the message
  // loop gets to it.
  Invalidate();
  Update();
}

void TWinControl::WMPaint(TMessage& message) {
  // A double-buffered paint comes through here twice. The first call has no context and prepares
  // the bitmap below; it then calls WMPaint again with the bitmap's context in WParam, and that
  // call takes this direct branch.
  if (!FDoubleBuffered || message.WParam) {
    // A plain native control is painted by its default procedure. PaintHandler is needed once the
    // control draws itself or has children, since graphic children have no window to paint them.
    bool paintsItself = ControlState().Contains(csCustomPaint) || !FControls.empty();
    if (paintsItself)
      PaintHandler(message);
    else
      DefaultHandler(message);
    return;
  }
  // Double buffered: everything is painted into a bitmap first and copied in one block.
  TRect client = ClientRect();
  // The bitmap is matched to a screen context because a new memory context holds a monochrome
  // bitmap, and one made to match it would have no colours.
  HDC screen = GetDC(nullptr);
  // An empty client area still gets a real bitmap: 0 by 20 becomes 1 by 20, of which BitBlt later
  // copies nothing.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, std::max(client.Right, 1),
                                          std::max(client.Bottom, 1));
  ReleaseDC(nullptr, screen);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, bitmap);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(FHandle, &paint);
  try {
    // The same context in both parameters marks this erase as meant for the bitmap. With anything
    // else in LParam, WndProc would answer it without painting and the bitmap would keep undefined
    // content.
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), reinterpret_cast<LPARAM>(memory));
    message.WParam = reinterpret_cast<WPARAM>(memory);
    WMPaint(message);
    message.WParam = 0;
    BitBlt(dc, 0, 0, client.Right, client.Bottom, memory, 0, 0, SRCCOPY);
  } catch (...) {
    // BeginPaint must be matched even when a paint handler throws. The old bitmap is selected back
    // first because a bitmap still selected into a context cannot be deleted.
    EndPaint(FHandle, &paint);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    throw;
  }
  EndPaint(FHandle, &paint);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

void TWinControl::PaintHandler(TMessage& message) {
  auto dc = reinterpret_cast<HDC>(message.WParam);
  PAINTSTRUCT paint;
  // A context passed in WParam belongs to the caller, who also begins and ends the painting. Only
  // a context obtained here is released here, on the normal path and on an exception.
  bool own = dc == nullptr;
  if (own) dc = BeginPaint(FHandle, &paint);
  try {
    bool anyGraphic = std::any_of(FControls.begin(), FControls.end(), [](TControl* c) {
      return !dynamic_cast<TWinControl*>(c);
    });
    if (!anyGraphic) {
      PaintWindow(dc);
    } else {
      // Opaque graphic children are cut out of the clip area so that the window does not paint
      // under them and cause flicker. The saved state brings these areas back before
      // PaintControls, which has to draw there.
      int saved = SaveDC(dc);
      // Starts as a non-empty region so that the window is still painted when no child is opaque.
      int clip = SIMPLEREGION;
      for (TControl* control : FControls) {
        if (dynamic_cast<TWinControl*>(control) || !control->Visible() ||
            !control->ControlStyle().Contains(csOpaque))
          continue;
        clip = ExcludeClipRect(dc, control->Left(), control->Top(), control->Left() + control->Width(),
                               control->Top() + control->Height());
        if (clip == NULLREGION) break;
      }
      // A transparent graphic control paints over whatever lies under it. An update may have
      // asked for no erase, so each paint of the window puts its background under every such
      // control first: the control's soft edges never land on its own last paint.
      if (own && clip != NULLREGION) {
        // This is needed only for a context obtained here: WMPaint and PaintTo erase the
        // background before they pass one in.
        TRect clipBox;
        GetClipBox(dc, &clipBox);
        for (TControl* control : FControls) {
          TRect bounds = control->BoundsRect(), overlap;
          if (dynamic_cast<TWinControl*>(control) || !control->Visible() ||
              control->ControlStyle().Contains(csOpaque) || !IntersectRect(overlap, bounds, clipBox))
            continue;
          const int under = SaveDC(dc);
          // The erase fills the whole client area, so the clip is narrowed to the one control to
          // leave the rest of the window alone.
          IntersectClipRect(dc, bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
          Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
          RestoreDC(dc, under);
        }
      }
      if (clip != NULLREGION) PaintWindow(dc);
      RestoreDC(dc, saved);
    }
    PaintControls(dc, nullptr);
  } catch (...) {
    if (own) EndPaint(FHandle, &paint);
    throw;
  }
  if (own) EndPaint(FHandle, &paint);
}

void TWinControl::PaintWindow(HDC dc) {
  TMessage message{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
  // With a context in WParam, a native control draws itself there. DefWindowProc does nothing in
  // that case, so a plain window shows just its erased background.
  DefaultHandler(message);
}

void TWinControl::PaintControls(HDC dc, TControl* first) {
  // With first given, only that child and those after it in FControls are painted; if it is not in
  // the list, none are.
  auto it = first ? std::find(FControls.begin(), FControls.end(), first) : FControls.begin();
  std::vector<TControl*> controls(it, FControls.end());
  TRect clipBox;
  GetClipBox(dc, &clipBox);
  for (TControl* control : controls) {
    if (dynamic_cast<TWinControl*>(control) || !control->Visible() || !ContainsControl(control))
      continue;
    TRect bounds = control->BoundsRect();
    TRect overlap;
    if (!IntersectRect(overlap, bounds, clipBox)) continue;
    int saved = SaveDC(dc);
    // Moves the origin so that the child draws from its own (0, 0): with Left 40, its x of 5 lands
    // on the parent's 45. The clip rectangle is set after this and is therefore in the child's
    // coordinates.
    OffsetWindowOrgEx(dc, -control->Left(), -control->Top(), nullptr);
    IntersectClipRect(dc, 0, 0, control->Width(), control->Height());
    control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    RestoreDC(dc, saved);
  }
}

void TWinControl::PaintTo(HDC dc, int x, int y) {
  int saved = SaveDC(dc);
  OffsetWindowOrgEx(dc, -x, -y, nullptr);
  TMessage erase{WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc), 0};
  // A window procedure set on the instance sees the erase too. Equal contexts in both parameters
  // get it past the double-buffering test in WndProc.
  WindowProc() ? WindowProc()(erase) : WndProc(erase);
  TMessage paint{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
  PaintHandler(paint);
  // Child windows come last because they lie above the graphic children. The origin is still
  // shifted, so offsets add up: a child at 10 in a control drawn at 100 lands at 110.
  for (TControl* control : FControls)
    if (auto* windowed = dynamic_cast<TWinControl*>(control); windowed && windowed->Visible())
      windowed->PaintTo(dc, windowed->Left(), windowed->Top());
  RestoreDC(dc, saved);
}

void TWinControl::WMEraseBkgnd(TMessage& message) {
  auto dc = reinterpret_cast<HDC>(message.WParam);
  // A double-buffered control's erase of the window itself never reaches here (WndProc).
  if (dc) FillRect(dc, ClientRect(), FBrush->Handle());
  // Answered as done even without a context, so the class brush is not used on top.
  message.Result = 1;
}
