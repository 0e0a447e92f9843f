// The window tree: showing, moving, sizing and stacking windows, parents and owners, and the
// coordinate mappings between windows and the screen.
#include <algorithm>

#include "platform/win/WinApi.h"
#include "platform/win/WindowSystem.h"

namespace {

// The first position in a top-level list below the topmost windows.
size_t FirstNonTopmost(const std::vector<TWindow*>& list) {
  // Relies on the topmost windows forming one run at the front of the list: it counts that run and
  // stops at the first window without the flag. With two topmost windows followed by three others
  // it answers 2; with nothing but topmost windows it answers the list's size, which is still a
  // valid insert position.
  size_t i = 0;
  while (i < list.size() && (list[i]->ExStyle & WS_EX_TOPMOST)) ++i;
  return i;
}

// Gathers the windows owned by this one, directly or through another owned window. They are looked
// for among the owner's siblings, and an owned window is listed before the windows it owns in
// turn, an order RaiseTopLevel depends on. The duplicate test also ends the recursion if owners
// form a ring.
void CollectOwned(TWindow* owner, std::vector<TWindow*>& out) {
  for (TWindow* top : owner->Parent->Children)
    if (top->Owner == owner && std::find(out.begin(), out.end(), top) == out.end()) {
      out.push_back(top);
      CollectOwned(top, out);
    }
}

// Moves a window within its siblings; answers whether its place changed.
bool Reorder(TWindow* window, HWND insertAfter) {
  // The window is taken out first and every position is worked out in the list without it. Moving
  // A behind B in A, B, C leaves B, C, gives index 1 and makes B, A, C; A went from 0 to 1, so the
  // answer is true.
  auto& siblings = window->Parent->Children;
  auto oldIt = std::find(siblings.begin(), siblings.end(), window);
  size_t oldIndex = static_cast<size_t>(oldIt - siblings.begin());
  // The window must be in its parent's list at this point, because erasing the end iterator is
  // undefined.
  siblings.erase(oldIt);
  bool topLevel = window->IsTopLevel();
  size_t index = 0;
  if (insertAfter == HWND_TOPMOST) {
    if (topLevel) window->ExStyle |= WS_EX_TOPMOST;
  } else if (insertAfter == HWND_NOTOPMOST) {
    window->ExStyle &= ~WS_EX_TOPMOST;
    index = FirstNonTopmost(siblings);
  } else if (insertAfter == HWND_BOTTOM) {
    window->ExStyle &= ~WS_EX_TOPMOST;
    index = siblings.size();
  } else if (insertAfter == HWND_TOP) {
    // HWND_TOP means the top of the window's own band: a child or a topmost window goes to the
    // very front, an ordinary top-level window just below the topmost ones.
    index = topLevel && !(window->ExStyle & WS_EX_TOPMOST) ? FirstNonTopmost(siblings) : 0;
  } else {
    auto after = std::find_if(siblings.begin(), siblings.end(),
                              [&](TWindow* w) { return w->Handle == insertAfter; });
    // A handle that is not among the siblings puts the window in front.
    index = after == siblings.end() ? 0 : static_cast<size_t>(after - siblings.begin()) + 1;
  }
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), window);
  // Raising also brings the owned windows along above their owner. HWND_BOTTOM is left out because
  // the raise would lift the window off the bottom again.
  if (topLevel && insertAfter != HWND_BOTTOM) RaiseTopLevel(window);
  // The raise may have moved the window after the insert, so its final place is looked up instead
  // of trusting index.
  auto newIt = std::find(siblings.begin(), siblings.end(), window);
  return static_cast<size_t>(newIt - siblings.begin()) != oldIndex;
}

// Finds the deepest window under a screen point by going down one level per call. A point on the
// frame, outside the client area, belongs to the parent itself, since children live in the client
// area.
TWindow* ChildAt(TWindow* parent, TPoint screen) {
  if (!PtInRect(ScreenClientOf(parent), screen)) return parent;
  for (TWindow* child : parent->Children) {
    // Children are tried front to back, so where two overlap the upper one takes the point.
    // HoldsPoint has the last word on whether the window covers it.
    if (!(child->Style & WS_VISIBLE) || !child->HoldsPoint(ScreenRectOf(child), screen)) continue;
    // A disabled child ends the search at its parent; siblings lying below that child are not
    // tried.
    if (child->Style & WS_DISABLED) return parent;
    return ChildAt(child, screen);
  }
  return parent;
}

// Does the visible part of ShowWindow and answers whether the window was visible before the call,
// not whether the call succeeded.
bool ShowOrHide(HWND handle, bool show, bool activate) {
  TWindowSystem& system = WindowSystem();
  TWindow* window = system.Find(handle);
  bool wasVisible = (window->Style & WS_VISIBLE) != 0;
  if (show == wasVisible) {
    // Nothing is to be shown here, so no WM_SHOWWINDOW goes out; a visible top-level window may
    // still have to become the active one.
    if (show && activate && window->IsTopLevel()) SetActiveWindow(handle);
    return wasVisible;
  }
  SendMessage(handle, WM_SHOWWINDOW, show ? 1 : 0, 0);
  // The handler of WM_SHOWWINDOW may destroy the window, so the raw pointer is not touched again
  // until the handle has been found once more.
  if (!system.Find(handle)) return wasVisible;
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
  // Without activation the stacking order stays as it is too. HWND_TOP below therefore takes
  // effect just for a top-level window that is shown and activated.
  if (!show || !activate || !window->IsTopLevel()) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
  SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, flags);
  return wasVisible;
}

void SetPlacementState(TWindow* window, DWORD state) {
  bool wasNormal = !(window->Style & (WS_MINIMIZE | WS_MAXIMIZE));
  // The rectangle is saved only on leaving the normal state. A window maximized from 500 by 400
  // and then minimized keeps 500 by 400 as its NormalRect, not the maximized size.
  if (wasNormal) window->NormalRect = window->Rect;
  window->Style = (window->Style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | state;
}

}  // namespace

// Puts the window at the front of its band and its owned windows above it. Walking the collected
// list backwards, each insert lands directly in front of the window: if W owns P and P owns Q, the
// list is P, Q and the result is Q, P, W, so Q also lies above its own owner.
void RaiseTopLevel(TWindow* window) {
  auto& tops = window->Parent->Children;
  std::vector<TWindow*> owned;
  CollectOwned(window, owned);
  tops.erase(std::remove(tops.begin(), tops.end(), window), tops.end());
  size_t index = (window->ExStyle & WS_EX_TOPMOST) ? 0 : FirstNonTopmost(tops);
  tops.insert(tops.begin() + static_cast<std::ptrdiff_t>(index), window);
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    TWindow* o = *it;
    tops.erase(std::remove(tops.begin(), tops.end(), o), tops.end());
    // Looked up afresh for each owned window, because the erase and insert on the vector
    // invalidate earlier iterators.
    auto at = std::find(tops.begin(), tops.end(), window);
    // A topmost owned window stays in the topmost band.
    if (o->ExStyle & WS_EX_TOPMOST) at = tops.begin();
    tops.insert(at, o);
  }
}

// Lets the window procedure decide the client area. The first rectangle goes in as the window's
// rectangle in parent coordinates and comes back as the client rectangle. A window at 100,50 whose
// handler answers 104,80 to 496,346 gets a Client of 4,30 to 396,296, relative to its own corner.
void RecalcClient(TWindow* window) {
  NCCALCSIZE_PARAMS params;
  params.rgrc[0] = window->Rect;
  params.rgrc[1] = window->Rect;
  params.rgrc[2] = window->Client;
  OffsetRect(params.rgrc[2], window->Rect.Left, window->Rect.Top);
  SendMessage(window->Handle, WM_NCCALCSIZE, 1, ToLParam(&params));
  // The flag is read after the message, so the caller must hold a reference that keeps the object
  // alive through it.
  if (window->Destroyed) return;
  TRect client = params.rgrc[0];
  OffsetRect(client, -window->Rect.Left, -window->Rect.Top);
  // Left and top are limited first, as they are the lower limits for right and bottom. An odd
  // answer from the handler thus gives an empty client area at worst, not one of negative size or
  // one reaching outside the window.
  client.Left = std::clamp(client.Left, 0, window->Width());
  client.Top = std::clamp(client.Top, 0, window->Height());
  client.Right = std::clamp(client.Right, client.Left, window->Width());
  client.Bottom = std::clamp(client.Bottom, client.Top, window->Height());
  window->Client = client;
}

// The common path for moving, sizing, stacking, showing and hiding. The handlers it calls may
// destroy the window, so it holds a shared reference and checks Destroyed after the messages
// before going on.
bool SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  TWindowSystem& system = WindowSystem();
  std::shared_ptr<TWindow> window = system.Hold(handle);
  if (!window || window->IsDesktop()) return false;
  // Showing a visible window or hiding a hidden one is no change, so the flag is dropped and does
  // not count as one further down.
  if (window->Style & WS_VISIBLE)
    flags &= ~SWP_SHOWWINDOW;
  else
    flags &= ~SWP_HIDEWINDOW;

  WINDOWPOS pos{handle, insertAfter, x, y, width, height, flags};
  // With SWP_NOMOVE or SWP_NOSIZE the caller's numbers are meaningless; the current ones take
  // their place so that the WM_WINDOWPOSCHANGING handler sees real values.
  if (flags & SWP_NOMOVE) pos.x = window->Rect.Left, pos.y = window->Rect.Top;
  if (flags & SWP_NOSIZE) pos.cx = window->Width(), pos.cy = window->Height();
  if (!(flags & SWP_NOSENDCHANGING)) {
    // The handler may alter pos, for instance to limit the size. From here on the position, size,
    // order and flags come from pos, not from the parameters.
    SendMessage(handle, WM_WINDOWPOSCHANGING, 0, ToLParam(&pos));
    if (window->Destroyed) return false;
  }
  // SWP_NOCLIENTSIZE is a result worked out below for WM_WINDOWPOSCHANGED, so a value passed in
  // does not count.
  flags = pos.flags & ~SWP_NOCLIENTSIZE;
  TRect oldRect = window->Rect;
  const TRect oldClient = window->Client;
  TRect newRect = Bounds(pos.x, pos.y, std::max(pos.cx, 0), std::max(pos.cy, 0));
  // The rectangles decide what changed, not the request: asking for the place the window already
  // has adds SWP_NOMOVE, and the later message reports no move.
  bool moved = newRect.TopLeft() != oldRect.TopLeft();
  bool sized = newRect.Width() != oldRect.Width() || newRect.Height() != oldRect.Height();
  if (!moved) flags |= SWP_NOMOVE;
  if (!sized) flags |= SWP_NOSIZE;
  window->Rect = newRect;
  bool reordered = !(flags & SWP_NOZORDER) && Reorder(window.get(), pos.hwndInsertAfter);
  bool frameChanged = (flags & SWP_FRAMECHANGED) != 0;
  // The client area must be measured after Rect is stored, because RecalcClient starts from it,
  // and before the size comparison below.
  if (sized || frameChanged) RecalcClient(window.get());
  if (window->Destroyed) return false;
  // A scroll bar shown or hidden, an edge put on or taken off: the frame alone changed, yet the
  // client area is another size, and the window lays itself out again as after a resize.
  const bool clientSized = window->Client.Width() != oldClient.Width() ||
                           window->Client.Height() != oldClient.Height();
  if (!clientSized) flags |= SWP_NOCLIENTSIZE;
  bool show = (flags & SWP_SHOWWINDOW) != 0;
  bool hide = (flags & SWP_HIDEWINDOW) != 0;
  if (show) window->Style |= WS_VISIBLE;
  if (hide) window->Style &= ~WS_VISIBLE;

  if (window->Native) {
    if (moved || sized) window->Native->SetBounds(newRect);
    if (show || hide) window->Native->SetVisible(show);
  }
  if (!(flags & SWP_NOREDRAW)) {
    // A child is drawn on its parent, so when it goes, moves or shrinks the parent must repaint
    // the old rectangle. A top-level window that merely moves needs no repaint.
    bool childLike = !window->IsTopLevel();
    if (hide) {
      if (childLike) InvalidateInParent(window.get(), oldRect);
    } else if (IsShowing(window.get()) &&
               (show || sized || frameChanged || (childLike && (moved || reordered)))) {
      if (childLike && (moved || sized)) InvalidateInParent(window.get(), oldRect);
      InvalidateWhole(window.get());
    }
  }
  if (show && window->IsTopLevel() && !(flags & SWP_NOACTIVATE)) {
    SetActiveWindow(handle);
    // Activation sends messages, which may end the window.
    if (window->Destroyed) return false;
  } else if (!show && !hide && window->IsTopLevel() && !(flags & SWP_NOACTIVATE) &&
             IsShowing(window.get())) {
    SetActiveWindow(handle);
    if (window->Destroyed) return false;
  }
  // WM_WINDOWPOSCHANGED goes out only when something really changed, and carries the final
  // rectangle and the corrected flags.
  if (moved || sized || show || hide || reordered || frameChanged) {
    pos.x = newRect.Left;
    pos.y = newRect.Top;
    pos.cx = newRect.Width();
    pos.cy = newRect.Height();
    pos.flags = flags;
    SendMessage(handle, WM_WINDOWPOSCHANGED, 0, ToLParam(&pos));
    // The change has been carried out by now, so the answer is true even though the window is
    // gone; the earlier exits answer false.
    if (window->Destroyed) return true;
  }
  if (hide) ReleaseWindowState(window.get(), false);
  return true;
}

bool MoveWindow(HWND handle, int x, int y, int width, int height, bool repaint) {
  return SetWindowPos(handle, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// SWP_NOACTIVATE is absent on purpose of the flags: a visible top-level window raised this way
// also becomes the active one.
bool BringWindowToTop(HWND handle) {
  return SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

bool ShowWindow(HWND handle, int command) {
  TWindowSystem& system = WindowSystem();
  std::shared_ptr<TWindow> window = system.Hold(handle);
  if (!window || window->IsDesktop()) return false;
  bool wasVisible = (window->Style & WS_VISIBLE) != 0;
  switch (command) {
    case SW_HIDE: return ShowOrHide(handle, false, false);
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: return ShowOrHide(handle, true, false);
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
      if (!(window->Style & WS_MINIMIZE)) {
        // Minimizing changes the style bits but leaves Rect alone, which is why restoring from
        // this state needs no move.
        SetPlacementState(window.get(), WS_MINIMIZE);
        SendMessage(handle, WM_SIZE, SIZE_MINIMIZED, 0);
        if (system.Active == handle) ActivateOtherWindow(window.get());
      }
      ShowOrHide(handle, true, false);
      return wasVisible;
    }
    case SW_MAXIMIZE: {
      if (!(window->Style & WS_MAXIMIZE)) {
        // This must come before SetWindowPos, which overwrites the Rect that is saved here as
        // NormalRect.
        SetPlacementState(window.get(), WS_MAXIMIZE);
        MONITORINFO info;
        GetMonitorInfo(MonitorFromWindow(handle, MONITOR_DEFAULTTOPRIMARY), &info);
        SetWindowPos(handle, nullptr, info.rcWork.Left, info.rcWork.Top, info.rcWork.Width(),
                     info.rcWork.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      }
      ShowOrHide(handle, true, true);
      return wasVisible;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      if (window->Style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        bool wasMaximized = (window->Style & WS_MAXIMIZE) != 0;
        window->Style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        const TRect& r = window->NormalRect;
        // A maximized window has to go back to its saved rectangle. A minimized one still has its
        // Rect, so it is just told its client size again.
        if (wasMaximized)
          SetWindowPos(handle, nullptr, r.Left, r.Top, r.Width(), r.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        else
          SendMessage(handle, WM_SIZE, SIZE_RESTORED,
                      MAKELPARAM(window->Client.Width(), window->Client.Height()));
      }
      return ShowOrHide(handle, true, true);
    // Other commands, SW_SHOW among them, show the window and activate it if it is top-level.
    default: return ShowOrHide(handle, true, true);
  }
}

bool IsIconic(HWND handle) {
  TWindow* window = WindowSystem().Find(handle);
  return window && (window->Style & WS_MINIMIZE);
}

bool IsZoomed(HWND handle) {
  TWindow* window = WindowSystem().Find(handle);
  return window && (window->Style & WS_MAXIMIZE);
}

// --- Coordinates -------------------------------------------------------------------------------

bool GetWindowRect(HWND handle, TRect* rect) {
  TWindow* window = WindowSystem().Find(handle);
  if (!window || !rect) return false;
  *rect = window->IsDesktop() ? window->Rect : ScreenRectOf(window);
  return true;
}

bool GetClientRect(HWND handle, TRect* rect) {
  TWindow* window = WindowSystem().Find(handle);
  // The stored Client is an offset within the window, but callers get it from 0,0: a Client of
  // 4,30 to 396,296 is answered as 0,0 to 392,266.
  if (!window || !rect) return false;
  *rect = {0, 0, window->Client.Width(), window->Client.Height()};
  return true;
}

bool ClientToScreen(HWND handle, TPoint* point) {
  TWindow* window = WindowSystem().Find(handle);
  if (!window || !point) return false;
  if (window->IsDesktop()) return true;
  TRect client = ScreenClientOf(window);
  point->X += client.Left;
  point->Y += client.Top;
  return true;
}

bool ScreenToClient(HWND handle, TPoint* point) {
  TWindow* window = WindowSystem().Find(handle);
  if (!window || !point) return false;
  if (window->IsDesktop()) return true;
  TRect client = ScreenClientOf(window);
  point->X -= client.Left;
  point->Y -= client.Top;
  return true;
}

int MapWindowPoints(HWND from, HWND to, TPoint* points, int count) {
  // Both client origins are taken to the screen and their difference is added to the points. From
  // an origin of 100,50 to one of 30,20 the shift is 70,30, so 5,5 becomes 75,35. A window that is
  // not found leaves its origin untouched.
  TPoint origin;
  ClientToScreen(from, &origin);
  TPoint target;
  ClientToScreen(to, &target);
  int dx = origin.X - target.X;
  int dy = origin.Y - target.Y;
  for (int i = 0; i < count; ++i) points[i].X += dx, points[i].Y += dy;
  // The shift is returned with dx in the low word and dy in the high word, 16 bits each.
  return MAKELONG(static_cast<uint32_t>(dx), static_cast<uint32_t>(dy));
}

HWND WindowFromPoint(TPoint point) {
  TWindowSystem& system = WindowSystem();
  for (TWindow* top : system.Desktop()->Children) {
    if (!(top->Style & WS_VISIBLE) || !top->HoldsPoint(top->Rect, point)) continue;
    // A disabled top-level window is still what lies under the point (the input that reaches
    // it is refused later); a disabled child hands the point to its parent.
    return ChildAt(top, point)->Handle;
  }
  return nullptr;
}

HWND ChildWindowFromPoint(HWND parentHandle, TPoint point) {
  // Looks at direct children only, with the point in the parent's client coordinates. Hidden and
  // disabled children are passed over, so a sibling below them can be found, unlike in ChildAt.
  // Outside the client area the answer is null; inside it, with no child hit, it is the parent.
  TWindow* parent = WindowSystem().Find(parentHandle);
  if (!parent) return nullptr;
  if (!PtInRect(TRect{0, 0, parent->Client.Width(), parent->Client.Height()}, point))
    return nullptr;
  for (TWindow* child : parent->Children)
    if ((child->Style & WS_VISIBLE) && !(child->Style & WS_DISABLED) &&
        child->HoldsPoint(child->Rect, point))
      return child->Handle;
  return parentHandle;
}

// --- Parents, owners and relations -------------------------------------------------------------

HWND GetParent(HWND handle) {
  TWindow* window = WindowSystem().Find(handle);
  if (!window || window->IsDesktop()) return nullptr;
  // A child answers its parent, but the desktop is reported as none. For other windows only a
  // popup reports its owner; an owned window without WS_POPUP answers null.
  if (window->IsChild()) return window->Parent->IsDesktop() ? nullptr : window->Parent->Handle;
  if ((window->Style & WS_POPUP) && window->Owner) return window->Owner->Handle;
  return nullptr;
}

HWND SetParent(HWND handle, HWND newParentHandle) {
  TWindowSystem& system = WindowSystem();
  std::shared_ptr<TWindow> window = system.Hold(handle);
  if (!window || window->IsDesktop()) return nullptr;
  TWindow* newParent = newParentHandle ? system.Find(newParentHandle) : system.Desktop();
  if (!newParent) return nullptr;
  // Walking up from the new parent refuses the window itself and its own descendants, which would
  // turn the tree into a loop.
  for (TWindow* p = newParent; p; p = p->Parent)
    if (p == window.get()) return nullptr;
  TWindow* oldParent = window->Parent;
  HWND oldHandle = oldParent->Handle;
  if (oldParent == newParent) return oldHandle;
  bool showing = IsShowing(window.get());
  // The old place is invalidated while Parent still points to the old parent.
  if (showing && !window->IsTopLevel()) InvalidateInParent(window.get(), window->Rect);
  auto& oldSiblings = oldParent->Children;
  oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), window.get()),
                    oldSiblings.end());
  window->Parent = newParent;
  if (newParent->IsDesktop()) {
    newParent->Children.insert(newParent->Children.begin() +
                                   static_cast<std::ptrdiff_t>(FirstNonTopmost(newParent->Children)),
                               window.get());
    // Top-level windows have a native window and children do not, so one is made on moving to the
    // desktop and dropped on moving under another window.
    if (!window->Native) {
      window->Native = system.BackEnd().CreateNativeWindow(handle, window->Rect);
      window->Native->SetTitle(window->Text);
      window->Native->SetVisible((window->Style & WS_VISIBLE) != 0);
      ApplyLayeredStyle(window.get());
    }
  } else {
    // The moved window goes on top of its new siblings, whereas CreateWindowEx adds a new child at
    // the bottom.
    newParent->Children.insert(newParent->Children.begin(), window.get());
    window->Native.reset();
    if (system.Active == handle) system.Active = nullptr;
  }
  if (IsShowing(window.get())) InvalidateWhole(window.get());
  if (!IsShowing(window.get())) ReleaseWindowState(window.get(), false);
  return oldHandle;
}

HWND GetAncestor(HWND handle, UINT kind) {
  TWindow* window = WindowSystem().Find(handle);
  if (!window || window->IsDesktop()) return nullptr;
  switch (kind) {
    // For a top-level window this is the desktop's handle, where GetParent answers null.
    case GA_PARENT: return window->Parent->Handle;
    case GA_ROOT: return TopLevelOf(window)->Handle;
    case GA_ROOTOWNER: {
      TWindow* root = TopLevelOf(window);
      while (root->Owner) root = root->Owner;
      return root->Handle;
    }
    default: return nullptr;
  }
}

HWND GetWindow(HWND handle, UINT relation) {
  TWindow* window = WindowSystem().Find(handle);
  if (!window) return nullptr;
  // These relations need no sibling list and so also work for the desktop, which is turned away
  // before Parent is used.
  if (relation == GW_CHILD) return window->Children.empty() ? nullptr : window->Children[0]->Handle;
  if (relation == GW_OWNER) return window->Owner ? window->Owner->Handle : nullptr;
  if (relation == GW_ENABLEDPOPUP) return nullptr;
  if (window->IsDesktop()) return nullptr;
  const auto& siblings = window->Parent->Children;
  auto it = std::find(siblings.begin(), siblings.end(), window);
  switch (relation) {
    case GW_HWNDFIRST: return siblings.front()->Handle;
    case GW_HWNDLAST: return siblings.back()->Handle;
    // The list runs from top to bottom, so next means the window below and previous the one above.
    case GW_HWNDNEXT: return it + 1 == siblings.end() ? nullptr : (*(it + 1))->Handle;
    case GW_HWNDPREV: return it == siblings.begin() ? nullptr : (*(it - 1))->Handle;
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND handle) {
  TWindow* window = handle ? WindowSystem().Find(handle) : WindowSystem().Desktop();
  if (!window || window->Children.empty()) return nullptr;
  return window->Children[0]->Handle;
}

bool IsChild(HWND parentHandle, HWND handle) {
  TWindowSystem& system = WindowSystem();
  TWindow* parent = system.Find(parentHandle);
  TWindow* window = system.Find(handle);
  if (!parent || !window) return false;
  // Counts descendants at any depth but not the window itself. The walk stops at the desktop, so
  // the desktop is not reported as a parent.
  for (TWindow* p = window->Parent; p && !p->IsDesktop(); p = p->Parent)
    if (p == parent) return true;
  return false;
}

HWND GetDesktopWindow() { return WindowSystem().Desktop()->Handle; }

bool EnumWindows(const std::function<bool(HWND window)>& callback) {
  // The handles are copied first because the callback may create, destroy or restack windows. One
  // destroyed meanwhile is skipped, one created meanwhile is not visited.
  std::vector<HWND> tops;
  for (TWindow* top : WindowSystem().Desktop()->Children) tops.push_back(top->Handle);
  for (HWND top : tops)
    if (IsWindow(top) && !callback(top)) return false;
  return true;
}
