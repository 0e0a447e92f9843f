// TScrollingWinControl and its scroll bars: content larger than the client area scrolls, the
// children moving by the scrolled distance.
#include <algorithm>

#include "platform/ui/Forms.h"

namespace {

// Sets a scrolling control's bar for a client area `page` pixels long; the window then shows the
// bar when the range exceeds the page and hides it otherwise.
void SetScrollBarPage(TScrollingWinControl* control, TControlScrollBar* bar, int page) {
  // Without a window there is nothing to set yet; CreateWnd repeats the update once there is one.
  if (!control->HandleAllocated()) return;
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  info.nMin = 0;
  // Positions run from 0 to Range - 1 inclusive. With Range 500 and a page of 200, nMax is 499 and
  // the system's last thumb position is 499 - 200 + 1 = 300, the same limit SetPosition clamps to.
  info.nMax = bar->Visible() && bar->Range() > 0 ? bar->Range() - 1 : 0;
  // A bar with Visible off gets the range 0..0 and a page of at least 1, so the page covers the
  // range and the system hides the bar even when the client area is 0 pixels long.
  info.nPage = static_cast<UINT>(std::max(page, 0) + (bar->Visible() ? 0 : 1));
  info.nPos = bar->Position();
  SetScrollInfo(control->Handle(), bar->Kind() == sbHorizontal ? SB_HORZ : SB_VERT, &info, true);
}

// Content exactly as long as the room needs no bar.
bool ScrollBarExceeds(TControlScrollBar* bar, int room) {
  return bar->Visible() && bar->Range() > room;
}

// The client area as it would be with neither bar showing.
TSize RoomWithoutBars(TWinControl* control) {
  const TRect client = control->ClientRect();
  const auto style = static_cast<DWORD>(GetWindowLongPtr(control->Handle(), GWL_STYLE));
  // The style bits tell which bars show now, and the thickness of each is added back: a client 183
  // wide beside a 17 pixel vertical bar gives 200.
  return {client.Width() + (style & WS_VSCROLL ? GetSystemMetrics(SM_CXVSCROLL) : 0),
          client.Height() + (style & WS_HSCROLL ? GetSystemMetrics(SM_CYHSCROLL) : 0)};
}

}  // namespace

// --- TControlScrollBar --------------------------------------------------------------------------

TControlScrollBar::TControlScrollBar(TScrollingWinControl* control, TScrollBarKind kind)
    : FControl(control), FKind(kind) {}

int TControlScrollBar::ClientSize() {
  TRect client = FControl->ClientRect();
  return FKind == sbHorizontal ? client.Width() : client.Height();
}

bool TControlScrollBar::IsScrollBarVisible() {
  return FControl->HandleAllocated() && FVisible && FRange > ClientSize();
}

void TControlScrollBar::SetRange(int value) {
  value = std::max(value, 0);
  if (FRange == value) return;
  FRange = value;
  FControl->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  FControl->UpdateScrollBars();
}

void TControlScrollBar::SetPosition(int value) {
  // The inner max keeps the upper bound from falling below 0 when the content is shorter than the
  // client area, as std::clamp requires ordered bounds.
  value = std::clamp(value, 0, std::max(0, FRange - ClientSize()));
  if (value == FPosition) return;
  // Children move against the scroll: going from 40 to 100 gives -60, which shifts them left or
  // up.
  int delta = FPosition - value;
  FPosition = value;
  if (FKind == sbHorizontal)
    FControl->ScrollBy(delta, 0);
  else
    FControl->ScrollBy(0, delta);
  Update();
}

void TControlScrollBar::Update() { SetScrollBarPage(FControl, this, ClientSize()); }

void TControlScrollBar::ScrollMessage(TMessage& message) {
  int page = ClientSize();
  int pos = FPosition;
  switch (LOWORD(message.WParam)) {
    case SB_LINEUP: pos -= FIncrement; break;
    case SB_LINEDOWN: pos += FIncrement; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
      // With FTracking off the content stays put during the drag and moves only on
      // SB_THUMBPOSITION.
      if (!FTracking) return;
      [[fallthrough]];
    case SB_THUMBPOSITION: {
      SCROLLINFO info;
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(FControl->Handle(), FKind == sbHorizontal ? SB_HORZ : SB_VERT, &info);
      // The message carries just 16 bits of the position, so the 32-bit track position is
      // preferred; a 0 there falls back to the message's word.
      pos = info.nTrackPos ? info.nTrackPos : HIWORD(message.WParam);
      break;
    }
    case SB_TOP: pos = 0; break;
    // One page too far on purpose: SetPosition clamps it to the last valid position.
    case SB_BOTTOM: pos = FRange; break;
    default: return;
  }
  SetPosition(pos);
}

// --- TScrollingWinControl -----------------------------------------------------------------------

TScrollingWinControl::TScrollingWinControl(TComponent* owner) : TWinControl(owner) {
  FHorzScrollBar = std::make_unique<TControlScrollBar>(this, sbHorizontal);
  FVertScrollBar = std::make_unique<TControlScrollBar>(this, sbVertical);
}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::SetAutoScroll(bool value) {
  if (FAutoScroll == value) return;
  FAutoScroll = value;
  if (value) {
    CalcAutoRange();
  } else {
    // The ranges are written directly, not through SetRange, so that the bars are updated once,
    // below, after both have changed.
    FHorzScrollBar->FRange = 0;
    FVertScrollBar->FRange = 0;
  }
  UpdateScrollBars();
}

void TScrollingWinControl::CreateWnd() {
  TWinControl::CreateWnd();
  // Ranges set before the window existed had no effect on it, since UpdateScrollBars returns early
  // without a handle.
  UpdateScrollBars();
}

void TScrollingWinControl::AlignControls(TControl* control, TRect& rect) {
  TWinControl::AlignControls(control, rect);
  // The range is taken after the inherited alignment, from the bounds it has given the children.
  if (FAutoScroll) CalcAutoRange();
  UpdateScrollBars();
}

void TScrollingWinControl::CalcAutoRange() {
  int right = 0, bottom = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Aligned children take their size from the client area, so counting them would let the room
    // determine the range.
    if (!c->Visible() || c->Align() != alNone) continue;
    // Left is where the scroll has moved the child to, so the position is added back: a child 80
    // wide placed at 150 and scrolled by 40 has Left 110, and 110 + 80 + 40 gives 230 at whatever
    // position.
    right = std::max(right, c->Left() + c->Width() + FHorzScrollBar->FPosition);
    bottom = std::max(bottom, c->Top() + c->Height() + FVertScrollBar->FPosition);
  }
  FHorzScrollBar->FRange = right;
  FVertScrollBar->FRange = bottom;
}

void TScrollingWinControl::UpdateScrollBars() {
  // Showing or hiding a bar resizes the client area, which can lead back here through
  // AlignControls; the flag stops that recursion.
  if (FUpdatingScrollBars || !HandleAllocated()) return;
  FUpdatingScrollBars = true;
  try {
    // Decided from the room the bars would leave, not the present client area: there each bar
    // that shows narrows what the other measures, and two bars would keep each other on.
    const TSize room = RoomWithoutBars(this);
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    TControlScrollBar* horz = FHorzScrollBar.get();
    TControlScrollBar* vert = FVertScrollBar.get();
    // With a room of 200 by 200, 17 pixel bars and content 190 wide and 300 high, only the
    // vertical bar is needed at first; it leaves 183, less than 190, so the horizontal one
    // follows.
    bool horizontal = ScrollBarExceeds(horz, room.cx);
    bool vertical = ScrollBarExceeds(vert, room.cy);
    // One bar may narrow the room enough to call for the other.
    if (vertical && !horizontal) horizontal = ScrollBarExceeds(horz, room.cx - barWidth);
    if (horizontal && !vertical) vertical = ScrollBarExceeds(vert, room.cy - barHeight);
    // Each page is the client length left once both bars are decided, so neither call depends on
    // the other having taken effect.
    SetScrollBarPage(this, horz, room.cx - (vertical ? barWidth : 0));
    SetScrollBarPage(this, vert, room.cy - (horizontal ? barHeight : 0));
  } catch (...) {
    // Left set, the flag would block every later update.
    FUpdatingScrollBars = false;
    throw;
  }
  FUpdatingScrollBars = false;
}

void TScrollingWinControl::ScrollBy(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  bool windowShows = HandleAllocated() && IsWindowVisible(Handle());
  // With null rectangles ScrollWindow moves the child windows along with the pixels, so the loop
  // below must not move them a second time.
  if (windowShows) ScrollWindow(Handle(), dx, dy, nullptr, nullptr);
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    auto* windowed = dynamic_cast<TWinControl*>(c);
    if (!windowed || !windowed->HandleAllocated()) {
      // A child without a window of its own is just a pair of coordinates here, shifted whether or
      // not the parent shows.
      c->FLeft += dx;
      c->FTop += dy;
    } else if (!windowShows) {
      SetWindowPos(windowed->Handle(), nullptr, c->Left() + dx, c->Top() + dy, c->Width(),
                   c->Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  Invalidate();
}

void TScrollingWinControl::ScrollInView(TControl* control) {
  if (!control || !ContainsControl(control) || control == this) return;
  // Going through screen coordinates also places a control nested several parents deep.
  TPoint origin = control->ClientToScreen({0, 0});
  TPoint inHere = ScreenToClient(origin);
  TRect client = ClientRect();
  // In a client 200 wide, a control at 180 and 50 wide overshoots by 30 and scrolls by 30. One at
  // 20 and 300 wide overshoots by 120 but scrolls only 20, so its left edge stays in view; the
  // vertical case works alike.
  TRect r = Bounds(inHere.X, inHere.Y, control->Width(), control->Height());
  if (r.Left < 0)
    FHorzScrollBar->SetPosition(FHorzScrollBar->Position() + r.Left);
  else if (r.Right > client.Right)
    FHorzScrollBar->SetPosition(FHorzScrollBar->Position() + std::min(r.Right - client.Right, r.Left));
  if (r.Top < 0)
    FVertScrollBar->SetPosition(FVertScrollBar->Position() + r.Top);
  else if (r.Bottom > client.Bottom)
    FVertScrollBar->SetPosition(FVertScrollBar->Position() + std::min(r.Bottom - client.Bottom, r.Top));
}

void TScrollingWinControl::AutoScrollInView(TControl* control) {
  if (FAutoScroll && control && !ComponentState().Contains(csLoading)) ScrollInView(control);
}

void TScrollingWinControl::Dispatch(TMessage& message) {
  // A zero LParam means the window's own bar; a scroll bar control passes its handle there, and
  // its message goes on to the inherited Dispatch.
  if ((message.Msg == WM_HSCROLL || message.Msg == WM_VSCROLL) && message.LParam == 0) {
    (message.Msg == WM_HSCROLL ? FHorzScrollBar : FVertScrollBar)->ScrollMessage(message);
    return;
  }
  TWinControl::Dispatch(message);
}
