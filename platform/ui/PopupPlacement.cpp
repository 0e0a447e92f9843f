/*
 * Works out the screen rectangle of a drop-down from plain numbers. PlacePopup first settles the
 * side, height and top, then fits the width and left edge to the work area. Its result is passed
 * to KeepSide when the height changes afterwards, and WorkAreaNear can supply the work area the
 * request needs.
 */
#include "platform/ui/PopupPlacement.h"

#include <algorithm>

namespace PopupPlacement {

namespace {

int BelowTop(const TPopupRequest& request) {
  return request.Control.Bottom - request.OverlapBelow;
}

// Inside the work area vertically; a popup taller than the room keeps its top edge on screen.
int KeepInsideVertically(int top, int height, const TRect& area) {
  return std::max(std::min(top, area.Bottom - height), area.Top);
}

}  // namespace

TPopupPlace PlacePopup(const TPopupRequest& request) {
  const TRect& area = request.WorkArea;
  const TRect& control = request.Control;
  TPopupPlace place;
  int height = request.Size.cy;
  int top = 0;
  switch (request.Side) {
    case TPopupSide::Below:
      top = BelowTop(request);
      break;
    case TPopupSide::Above:
      place.Above = true;
      top = control.Top - height;
      break;
    case TPopupSide::Auto: {
      const int roomBelow = area.Bottom - BelowTop(request);
      const int roomAbove = control.Top - area.Top;
      const bool fitsBelow = height <= roomBelow;
      const bool fitsAbove = height <= roomAbove;
      const bool first = request.AboveFirst;
      if (first ? fitsAbove : fitsBelow) {
        place.Above = first;
      } else if (first ? fitsBelow : fitsAbove) {
        place.Above = !first;
      } else {
        // Whole on neither side: the larger room, and a list that scrolls is cut to it.
        place.Above = roomAbove > roomBelow;
        // With 200 above, 380 below, a height of 500 and MinHeight 100, the popup opens below at
        // 380.
        if (request.MinHeight > 0)
          height = std::max(place.Above ? roomAbove : roomBelow, request.MinHeight);
      }
      place.Room = place.Above ? roomAbove : roomBelow;
      top = place.Above ? control.Top - height : BelowTop(request);
      top = KeepInsideVertically(top, height, area);
      break;
    }
  }

  const int width = std::min(request.Size.cx, std::max(area.Width(), 0));
  int left = control.Left;
  if (left + width > area.Right) {
    // With the area ending at 1000, a control at 900 and a width of 200, RightAlign 980 gives left
    // 780; without it, left is 800.
    const bool alignInside = request.RightAlign && *request.RightAlign <= area.Right;
    left = (alignInside ? *request.RightAlign : area.Right) - width;
  }
  left = std::max(left, area.Left);
  place.Bounds = Bounds(left, top, width, height);
  return place;
}

TRect KeepSide(const TPopupRequest& request, const TPopupPlace& place, int height) {
  // Above the control the top is worked out afresh so the bottom edge stays put: with the control
  // at 300, shrinking from 200 to 180 moves the top from 100 to 120.
  int top = place.Above ? request.Control.Top - height : place.Bounds.Top;
  if (request.Side == TPopupSide::Auto) top = KeepInsideVertically(top, height, request.WorkArea);
  return Bounds(place.Bounds.Left, top, place.Bounds.Width(), height);
}

TRect WorkAreaNear(TPoint point) {
  MONITORINFO info;
  if (GetMonitorInfo(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
  TRect area;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

}  // namespace PopupPlacement
