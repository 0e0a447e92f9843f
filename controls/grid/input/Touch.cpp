// Touch scrolling and the pointer's hover effects. With MouseActions.TouchScroll a press on any
// cell but the focused one takes hold of the rows: dragging moves TopRow by whole default row
// heights, a quick drag ends in a flick of ten more rows, and a press released without moving the
// rows is a tap that focuses the cell. The hovered row (HoverRow) and the hot fixed cell
// (HoverFixedCells) follow the pointer and repaint only the cells whose look changed.
#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/TickCount.h"

namespace {

// A press held longer than this is a slow drag: its release neither taps nor flicks.
constexpr uint32_t kFlickPressLimit = 499;
constexpr int kFlickSteps = 10;

}  // namespace

bool TZozIvozedOrer::PressTouchScroll(int ACol, int ARow, int X, int Y) {
  if (!FMouseActions->TouchScroll()) return false;
  if (ACol < 0 || ARow < 0 || (ACol == Col() && ARow == Row())) return false;
  FTouch.Active = true;
  FTouch.PressTick = GetTickCount();
  FTouch.PressPoint = {X, Y};
  FTouch.PressTopRow = TopRow();
  // The press is the rows', not a cell's: a release after it must not take it for a header
  // click of an earlier press.
  FPressCell = {-1, -1};
  SetMouseCapture(true);
  return true;
}

void TZozIvozedOrer::TrackTouchScroll(int Y) {
  if (!FTouch.Active || DefaultRowHeight() <= 0) return;
  // Whole rows only; the grid keeps TopRow inside its range.
  SetTopRow((FTouch.PressPoint.Y - Y) / DefaultRowHeight() + FTouch.PressTopRow);
}

void TZozIvozedOrer::ReleaseTouchScroll(int X, int Y) {
  if (!FTouch.Active) return;
  FTouch.Active = false;
  // A finger moving down brings earlier rows into view; the flick keeps that way.
  const int direction = Y > FTouch.PressPoint.Y ? -1 : 1;
  const bool moved = TopRow() != FTouch.PressTopRow;
  const bool slow = GetTickCount() - FTouch.PressTick > kFlickPressLimit;
  if (!moved) {
    int ACol = -1, ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    // Only a normal cell can take the focus.
    if (ACol >= FixedCols() && ARow >= FixedRows() && ACol < ColCount() && ARow < RowCount()) {
      SetRow(ARow);
      SetCol(ACol);
    }
  } else if (!slow) {
    StartStepScroll(direction, kFlickSteps);
  }
  FTouch.PressPoint = {-1, -1};
  SetMouseCapture(false);
  if (CanFocus()) SetFocus();
}

void TZozIvozedOrer::RepaintIfFixed(TPoint cell) {
  if (cell.X < 0 || cell.Y < 0 || cell.X >= ColCount() || cell.Y >= RowCount()) return;
  if (cell.X < FixedCols() || cell.Y < FixedRows()) RepaintVisibleCell(cell.X, cell.Y);
}

void TZozIvozedOrer::TrackHover(int ACol, int ARow) {
  if (IsDesigningGrid()) return;
  if (HoverRow() && ACol >= 0 && ARow >= 0 && ARow != HoverRowIndex()) {
    const int old = HoverRowIndex();
    SetHoverRowIndex(ARow);
    if (old >= 0 && old < RowCount()) RepaintRow(old);
    RepaintRow(ARow);
  }
  // While a header's drop-down menu shows, its header stays the hot one.
  if (HoverFixedCells() != THoverFixedCells::hfNone && !FFixedDropDownOpen) {
    const TPoint now{ACol, ARow};
    if (HoverFixedCell.X != now.X || HoverFixedCell.Y != now.Y) {
      const TPoint old = HoverFixedCell;
      HoverFixedCell = now;
      RepaintIfFixed(old);
      RepaintIfFixed(now);
    }
  }
}

void TZozIvozedOrer::LeaveHover() {
  TrackHoveredControl(-1, -1, 0, 0);
  TrackHoveredAnchor(-1, -1, -1);
  if (HoverFixedCells() != THoverFixedCells::hfNone && !FFixedDropDownOpen) {
    const TPoint old = HoverFixedCell;
    HoverFixedCell = {-1, -1};
    RepaintIfFixed(old);
  }
  if (HoverRow() && HoverRowIndex() >= 0) {
    const int old = HoverRowIndex();
    SetHoverRowIndex(-1);
    if (old < RowCount()) RepaintRow(old);
  }
}
