// TScrollBar: a position moved by arrows, the track, the thumb, keys and scroll requests.
#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/RtlMath.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win/ScrollBarLook.h"
#include "platform/win/VirtualKeys.h"

namespace {

// The control's range and position as a window bar holds them: laid out and drawn by the same
// rules, a scroll-bar control looks and answers the mouse as every window's own bar does.
TScrollBarParts PartsOf(TScrollBar& bar, const TRect& area) {
  // Worked out anew from the current properties on each call, so painting, hit testing and
  // dragging agree without any layout that would have to be kept up to date.
  return ScrollBarControlParts(area, bar.Min(), bar.Max(), bar.PageSize(), bar.Position(),
                               bar.Enabled(), bar.Kind() == sbVertical);
}

int Length(const TRect& r, bool vertical) { return vertical ? r.Height() : r.Width(); }

}  // namespace

TScrollBar::TScrollBar(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle(ControlStyle() << csCaptureMouse >> csClickEvents >> csDoubleClicks);
  SetTabStop(true);
  SetBounds(Left(), Top(), 121, GetSystemMetrics(SM_CYHSCROLL));
  SetParentColor(false);
  SetColor(clScrollBar);
}

void TScrollBar::SetKind(TScrollBarKind value) {
  // Not just a shortcut: setting the same kind again would swap width and height once more.
  if (value == FKind) return;
  FKind = value;
  // The bar turns over: its length and thickness trade places.
  SetBounds(Left(), Top(), Height(), Width());
}

int TScrollBar::LastPosition() const {
  // The last position still shows a full page: a range of 0 to 100 with a page of 10 ends at 91,
  // which covers 91 to 100. Without a page size it is FMax itself.
  return FPageSize > 0 ? std::max(FMin, FMax - FPageSize + 1) : FMax;
}

void TScrollBar::SetParams(int position, int min, int max) {
  // Raised before any field is touched, so a bad range leaves the bar as it was.
  if (max < min) throw EInvalidOperation(u"Scroll bar property out of range");
  FMin = min;
  FMax = max;
  FPageSize = std::min(FPageSize, max - min + 1);
  // Must come after the range and the page size are stored, because LastPosition reads them.
  position = std::clamp(position, FMin, LastPosition());
  bool changed = position != FPosition;
  FPosition = position;
  Invalidate();
  // Comes last, so a handler sees the bar in its final state, and only if the position really
  // moved.
  if (changed) Change();
}

void TScrollBar::SetPageSize(int value) {
  FPageSize = std::clamp(value, 0, FMax - FMin + 1);
  // A larger page lowers the last position, so the position is clamped again. In a range of 0 to
  // 100, position 95 becomes 91 when the page grows from 0 to 10, and OnChange reports it.
  SetParams(FPosition, FMin, FMax);
}

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode scrollCode, int& scrollPos) {
  if (OnScroll) OnScroll(this, scrollCode, scrollPos);
}

void TScrollBar::DoScroll(TScrollCode code) {
  int target = FPosition;
  switch (code) {
    case scLineUp: target -= FSmallChange; break;
    case scLineDown: target += FSmallChange; break;
    case scPageUp: target -= FLargeChange; break;
    case scPageDown: target += FLargeChange; break;
    case scTop: target = FMin; break;
    case scBottom: target = LastPosition(); break;
    case scPosition:
    // FTrackPosition has to be set before either of these codes is passed in, as MouseMove,
    // MouseUp and Dispatch do.
    case scTrack: target = FTrackPosition; break;
    case scEndScroll: break;
  }
  target = std::clamp(target, FMin, LastPosition());
  // The handler is asked before the bar moves: Position() still gives the old value, while
  // `target` is passed by reference and may be changed to steer or hold back the move.
  Scroll(code, target);
  SetPosition(target);
}

// --- Geometry ------------------------------------------------------------------------------------

TRect TScrollBar::ArrowRect(bool first) {
  TScrollBarParts parts = PartsOf(*this, ClientRect());
  return first ? parts.First : parts.Last;
}

int TScrollBar::TrackPixels() { return Length(PartsOf(*this, ClientRect()).Track, FKind == sbVertical); }

int TScrollBar::ThumbPixels() { return Length(PartsOf(*this, ClientRect()).Thumb, FKind == sbVertical); }

// Empty when the bar has nothing to scroll or is too short to show a thumb.
TRect TScrollBar::ThumbRect() { return PartsOf(*this, ClientRect()).Thumb; }

// --- Input ---------------------------------------------------------------------------------------

void TScrollBar::KeyDown(WORD& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  switch (key) {
    // All four arrows work whichever way the bar lies.
    case VK_LEFT:
    case VK_UP: DoScroll(scLineUp); break;
    case VK_RIGHT:
    case VK_DOWN: DoScroll(scLineDown); break;
    case VK_PRIOR: DoScroll(scPageUp); break;
    case VK_NEXT: DoScroll(scPageDown); break;
    case VK_HOME: DoScroll(scTop); break;
    case VK_END: DoScroll(scBottom); break;
    default: return;
  }
  key = 0;
}

void TScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  if (TabStop() && CanFocus() && !Focused()) SetFocus();
  TScrollBarParts parts = PartsOf(*this, ClientRect());
  switch (ScrollBarPartAt(parts, {x, y}, FKind == sbVertical)) {
    case SB_LINEUP: DoScroll(scLineUp); break;
    case SB_LINEDOWN: DoScroll(scLineDown); break;
    case SB_PAGEUP: DoScroll(scPageUp); break;
    case SB_PAGEDOWN: DoScroll(scPageDown); break;
    case SB_THUMBTRACK:
      FDragging = true;
      // Remembers where in the thumb it was grabbed, so that it does not jump to the mouse: a
      // thumb starting at 40 and pressed at 46 gives 6.
      FDragOffset = Along(x, y) - Along(parts.Thumb.Left, parts.Thumb.Top);
      Invalidate();
      break;
    default: break;
  }
}

void TScrollBar::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (!FDragging) return;
  TScrollBarParts parts = PartsOf(*this, ClientRect());
  const bool vertical = FKind == sbVertical;
  int start = vertical ? parts.Track.Top : parts.Track.Left;
  int free = Length(parts.Track, vertical) - Length(parts.Thumb, vertical);
  int span = LastPosition() - FMin;
  // `offset` is the thumb's distance from the start of the track. With the track from 16, a thumb
  // of 20 in a track of 100 and FDragOffset = 6, the mouse at 42 gives 42 - 6 - 16 = 20 of the 80
  // free pixels.
  int offset = std::clamp(Along(x, y) - FDragOffset - start, 0, std::max(free, 0));
  // Scales pixels to positions: 20 of 80 pixels over a span of 100 from 0 gives 25. A thumb with
  // no room to move stays at FMin.
  FTrackPosition = FMin + (free > 0 ? MulDiv(span, offset, free) : 0);
  DoScroll(scTrack);
}

void TScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button != mbLeft) return;
  if (FDragging) {
    FDragging = false;
    // Reports the position the bar really has, which an OnScroll handler may have changed during
    // the drag, and not the last place of the mouse.
    FTrackPosition = FPosition;
    DoScroll(scPosition);
    Invalidate();
  }
  // Sent for each release of the left button, so arrow and track presses are closed off as well as
  // drags.
  DoScroll(scEndScroll);
}

void TScrollBar::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE: message.Result = DLGC_WANTARROWS; return;
    case WM_HSCROLL:
    case WM_VSCROLL:
    case CN_HSCROLL:
    case CN_VSCROLL: {
      // A request handed on by a parent: the same as the user's.
      int code = message.WParamLo();
      // The position comes in the upper 16 bits and is read as signed, so that a range below zero
      // works: 0xFFFB is -5.
      if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK)
        FTrackPosition = static_cast<int16_t>(message.WParamHi());
      // The cast needs TScrollCode to number its values exactly as the SB_ requests do. Codes
      // outside that range are dropped, yet the message still counts as answered.
      if (code >= SB_LINEUP && code <= SB_ENDSCROLL) DoScroll(static_cast<TScrollCode>(code));
      message.Result = 0;
      return;
    }
    default: break;
  }
  TCustomControl::Dispatch(message);
}

void TScrollBar::Paint() {
  TCanvas* canvas = Canvas();
  TRect client = ClientRect();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(client);
  // The thumb is drawn as pressed only during a drag; -1 stands for no pressed part.
  DrawScrollBar(canvas->Handle(), PartsOf(*this, client), FKind == sbVertical, Enabled(),
                FDragging ? SB_THUMBTRACK : -1);
}
