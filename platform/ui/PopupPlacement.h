// Where a popup list opens beside the control that drops it: one rule for every drop-down, so
// that none of them runs off the screen. Screen coordinates throughout.
#pragma once

#include <climits>
#include <optional>

#include "platform/win/WinApi.h"

namespace PopupPlacement {

enum class TPopupSide {
  Auto,   // below when it fits, else above when it fits, else the side with more room
  Below,  // below whatever the room: the caller asked for that side
  Above,  // above whatever the room
};

struct TPopupRequest {
  TRect Control;    // the control the popup belongs to
  TSize Size;       // the size the popup asks for
  TRect WorkArea;   // of the monitor nearest the control
  TPopupSide Side = TPopupSide::Auto;
  bool AboveFirst = false;  // Auto tries above before below
  // A popup whose content scrolls may be cut to the room it has, never below this height; 0
  // leaves it whole.
  int MinHeight = 0;
  // Rows of the control's bottom edge the popup covers when it opens below (a frame shared with
  // the control).
  int OverlapBelow = 0;
  // Where the popup's right edge goes when it would cross the work area's right edge: this x
  // when it lies inside the work area, else the work area's right edge.
  std::optional<int> RightAlign;
};

struct TPopupPlace {
  TRect Bounds;
  bool Above = false;
  // The height the popup's side has inside the work area (Auto); unlimited for a side asked for.
  int Room = INT_MAX;
};

// The popup's rectangle. With Auto it opens where it fits whole, or on the side with more room,
// cut to that room when MinHeight allows; it stays inside the work area and leaves the control
// uncovered unless not even MinHeight fits on either side. Every side keeps it inside the work
// area horizontally: a popup wider than the work area is made as wide as it.
TPopupPlace PlacePopup(const TPopupRequest& request);

// The same popup after its height changed (a list rounded to whole rows): it keeps its side of
// the control, and its left edge and width.
TRect KeepSide(const TPopupRequest& request, const TPopupPlace& place, int height);

// The work area of the monitor nearest the point.
TRect WorkAreaNear(TPoint point);

}  // namespace PopupPlacement
