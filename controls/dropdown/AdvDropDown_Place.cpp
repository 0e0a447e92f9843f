// Where a popup opens: a pure rule over the edit's rectangle, the popup's size and the work
// area of the monitor nearest the edit.
#include <algorithm>

#include "controls/dropdown/AdvDropDown.h"

namespace AdvDropDown {

namespace {

constexpr int kMinWidth = 80;
constexpr int kMinHeight = 50;

// Right edge first, then left: a popup wider than the work area starts at its left edge.
int KeepInsideHorizontally(int left, int width, const TRect& area) {
  if (left + width > area.Right) left = area.Right - width;
  if (left < area.Left) left = area.Left;
  return left;
}

}  // namespace

TSize ShownPopupSize(TSize computed, int rememberedWidth, int rememberedHeight) {
  TSize size = computed;
  if (rememberedWidth != -1) size.cx = rememberedWidth;
  if (rememberedHeight != -1) size.cy = rememberedHeight;
  return {std::max(size.cx, kMinWidth), std::max(size.cy, kMinHeight)};
}

TPoint PlaceDropDown(const TDropPlacement& placement) {
  const TRect& edit = placement.Edit;
  const TRect& area = placement.WorkArea;
  const int height = placement.Popup.cy;
  // The popup overlaps the edit's bottom pixel row when it opens downwards.
  const int below = edit.Bottom - 1;
  const int above = edit.Top - height;
  int top;
  switch (placement.Position) {
    case 1: top = below; break;
    case 2: top = above; break;
    default:
      if (below + height <= area.Bottom)
        top = below;
      else if (above >= area.Top)
        top = above;
      else
        top = area.Bottom - below >= edit.Top - area.Top ? below : above;
      // Neither side holds it: it stays inside the work area, over the edit if it must.
      top = std::max(std::min(top, area.Bottom - height), area.Top);
      break;
  }
  return {KeepInsideHorizontally(edit.Left, placement.Popup.cx, area), top};
}

TDropSpan FitListDropDown(const TRect& edit, int height, const TRect& workArea, bool preferUp,
                          int minHeight) {
  const int roomBelow = workArea.Bottom - edit.Bottom;
  const int roomAbove = edit.Top - workArea.Top;
  const bool fitsBelow = height <= roomBelow;
  const bool fitsAbove = height <= roomAbove;
  bool up;
  if (preferUp ? fitsAbove : fitsBelow)
    up = preferUp;
  else if (preferUp ? fitsBelow : fitsAbove)
    up = !preferUp;
  else
    up = roomAbove > roomBelow;
  if (!fitsBelow && !fitsAbove) height = std::max(up ? roomAbove : roomBelow, minHeight);
  int top = up ? edit.Top - height : edit.Bottom;
  // Only a popup cut to its least height can still cross an edge of a very low work area.
  top = std::max(std::min(top, workArea.Bottom - height), workArea.Top);
  return {top, height};
}

}  // namespace AdvDropDown
