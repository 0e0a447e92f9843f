#include "platform/win/ScrollBarLook.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/SysColors.h"
#include "platform/win/WindowSystem.h"

TScrollBarParts ScrollBarControlParts(const TRect& area, int min, int max, int page, int pos,
                                      bool enabled, bool vertical) {
  TScrollBarState state;
  state.Min = min;
  state.Max = max;
  state.Page = static_cast<UINT>(std::max(page, 0));
  state.Pos = state.TrackPos = pos;
  state.Enabled = enabled;
  return ScrollBarParts(area, state, vertical, pos);
}

void DrawScrollBar(HDC dc, const TScrollBarParts& parts, bool vertical, bool enabled, int pressed) {
  UINT disabled = enabled ? 0 : DFCS_INACTIVE;
  FillRect(dc, parts.Track, GetSysColorBrush(COLOR_SCROLLBAR));
  if (!IsRectEmpty(parts.Thumb) && (pressed == SB_PAGEUP || pressed == SB_PAGEDOWN)) {
    // The pressed side of the track, between its arrow and the thumb, shows dark.
    TRect side = parts.Track;
    if (pressed == SB_PAGEUP)
      (vertical ? side.Bottom : side.Right) = vertical ? parts.Thumb.Top : parts.Thumb.Left;
    else
      (vertical ? side.Top : side.Left) = vertical ? parts.Thumb.Bottom : parts.Thumb.Right;
    FillRect(dc, side, GetSysColorBrush(COLOR_BTNSHADOW));
  }
  UINT firstPushed = pressed == SB_LINEUP ? DFCS_PUSHED : 0;
  UINT lastPushed = pressed == SB_LINEDOWN ? DFCS_PUSHED : 0;
  TRect first = parts.First, last = parts.Last;
  DrawFrameControl(dc, first, DFC_SCROLL,
                   (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | disabled | firstPushed);
  DrawFrameControl(dc, last, DFC_SCROLL,
                   (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | disabled | lastPushed);
  if (!enabled || IsRectEmpty(parts.Thumb)) return;
  TRect thumb = parts.Thumb;
  DrawEdge(dc, thumb, pressed == SB_THUMBTRACK ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
}
