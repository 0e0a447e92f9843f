// Pointer tracking: the pointer zones of the headers (row, column and select-all), the header
// drag selection a header press started, and the moving of columns and rows with a floating
// header and drop arrows. OnColumnMoving and OnRowMoving may refuse a drop place: the no-drop
// cursor shows and the release moves nothing.
#include <algorithm>

#include "controls/grid/AdvGrid.h"
#include "controls/grid/AdvGridDragWindows.h"
#include "controls/grid/GridControls.h"
#include "platform/ui/Screen.h"
#include "platform/win/WinApi.h"

namespace {

void ShowTopMost(TWinControl* control, TPoint at, int width, int height) {
  control->SetBounds(at.X, at.Y, width, height);
  SetWindowPos(control->Handle(), HWND_TOPMOST, at.X, at.Y, width, height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void HidePopup(TWinControl* control) {
  if (control && control->HandleAllocated()) ShowWindow(control->Handle(), SW_HIDE);
}

}  // namespace

void TZozIvozedOrer::MouseMove(TShiftState shift, int x, int y) {
  int ACol = -1, ARow = -1;
  MouseToCell(x, y, ACol, ARow);
  // The scroll-bar cells' bar follows the pointer from cell to cell.
  if (!FButtonHeld) PlaceCellScrollBar(ACol, ARow);
  if (FButtonHeld && FMouseActions->RangeSelectAndEdit() && Options().Contains(goEditing) &&
      !EditorMode())
    SetEditingOption(false);

  // Header drag selection, from the header a press selected.
  if (FButtonHeld && FHeaderSelectAnchor >= 0 && ACol >= 0 && ARow >= 0) {
    if (PointerZone() == 2 && FMouseActions->RowSelect() && ARow <= RowCount() - FFixedFooters) {
      const int to = std::min(std::max(FixedRows(), ARow), RowCount() - 1);
      SetSelection({FixedCols(), std::min(FHeaderSelectAnchor, to), ColCount() - 1,
                    std::max(FHeaderSelectAnchor, to)});
    } else if (PointerZone() == 1 && FMouseActions->ColSelect()) {
      const int to = std::min(std::max(FixedCols(), ACol), ColCount() - 1);
      SetSelection({std::min(FHeaderSelectAnchor, to), FixedRows(),
                    std::max(FHeaderSelectAnchor, to), RowCount() - 1});
    }
  }

  // The application may refuse a column or row move as it starts: the grid goes back to normal.
  if ((GridState() == gsColMoving || GridState() == gsRowMoving) && !FMoveStartAsked &&
      !IsDesigningGrid()) {
    FMoveStartAsked = true;
    bool allow = true;
    if (GridState() == gsColMoving && OnColumnMove) OnColumnMove(this, FPressCell.X, allow);
    if (GridState() == gsRowMoving && OnRowMove) OnRowMove(this, FPressCell.Y, allow);
    if (!allow) CancelGridState();
  }
  const TGridState state = GridState();
  const bool moving = state == gsColMoving || state == gsRowMoving;
  if (moving && FButtonHeld && EnhRowColMove() && RowCount() > 1 && !IsDesigningGrid() &&
      (x != FPressPoint.X || y != FPressPoint.Y))
    ShowMoveFeedback(ACol, ARow, x, y);

  if (!FButtonHeld) {
    int zone = 0;
    const bool sizing = IsSizingPosition(x, y);
    if (ACol >= 0 && ARow >= 0) {
      if (ARow < FixedRows() && ACol < FixedCols() && FMouseActions->AllSelect())
        zone = 3;
      else if (ARow < FixedRows() && ACol >= FixedCols() && FMouseActions->ColSelect() && !sizing)
        zone = 1;
      else if (ACol < FixedCols() && ARow >= FixedRows() && ARow <= RowCount() - 1 &&
               FMouseActions->RowSelect() && !sizing)
        zone = 2;
    }
    SetPointerZone(zone);
  }
  TBaseGrid::MouseMove(shift, x, y);
}

void TZozIvozedOrer::ShowMoveFeedback(int ACol, int ARow, int X, int Y) {
  const bool columns = GridState() == gsColMoving;
  const int source = columns ? FPressCell.X : FPressCell.Y;
  if (source < 0) return;
  if (!FMoveShown) DoDragBegin();
  FMoveShown = true;
  THeaderDragButton* button = HeaderDragButton();
  const TPoint grab{FPressPoint.X - CellRect(FPressCell.X, FPressCell.Y).Left,
                    FPressPoint.Y - CellRect(FPressCell.X, FPressCell.Y).Top};
  const TPoint at = ClientToScreen({X - grab.X, Y - grab.Y});
  if (columns) {
    button->SetCaption(GetGridCell(GetRealCol(source), 0));
    ShowTopMost(button, at, ColWidths(source), RowHeights(0));
  } else {
    button->SetCaption(GetGridCell(GetRealCol(0), source));
    ShowTopMost(button, at, ColWidths(0), RowHeights(source));
  }
  button->Invalidate();
  bool allow = true;
  if (columns) {
    const int target = std::max(ACol, FixedCols());
    if (target < ColCount() && target - LeftCol() < VisibleColCount()) {
      const TRect cell = CellRect(target, 0);
      const int left = (target < source ? cell.Left : cell.Right) - 5;
      const TPoint below = ClientToScreen({left, cell.Bottom});
      const TPoint above = ClientToScreen({left, cell.Top - 8});
      if (TArrowWindow* up = ArrowWindow(0)) ShowTopMost(up, below, 10, 9);
      if (TArrowWindow* down = ArrowWindow(1)) ShowTopMost(down, above, 10, 9);
    }
    if (OnColumnMoving) OnColumnMoving(this, ACol, allow);
  } else {
    const int target = std::max(ARow, FixedRows());
    if (target < RowCount() && target - TopRow() < VisibleRowCount()) {
      const TRect cell = CellRect(0, target);
      const int top = target < source ? cell.Top - 5 : cell.Bottom - 5;
      if (TArrowWindow* right = ArrowWindow(2)) ShowTopMost(right, ClientToScreen({cell.Left - 10, top}), 9, 10);
      if (TArrowWindow* left = ArrowWindow(3)) ShowTopMost(left, ClientToScreen({cell.Right, top}), 9, 10);
    }
    if (OnRowMoving) OnRowMoving(this, ARow, allow);
  }
  FMoveRefused = !allow;
  if (Screen) Screen->SetCursor(allow ? crDrag : crNoDrop);
}

void TZozIvozedOrer::EndMoveFeedback() {
  if (!FMoveShown) return;
  FMoveShown = false;
  HidePopup(FHeaderDragButton);
  for (TArrowWindow* arrow : FArrows) HidePopup(arrow);
  DoDragEnd();
  if (Screen) Screen->SetCursor(crDefault);
}

// A block of rows moves as one: the rows go one at a time with their cells, so that cell objects
// move with their rows rather than being freed and copied back.
void TZozIvozedOrer::MoveRows(int fromIndex, int toIndex, int count) {
  if (fromIndex == toIndex || count <= 0) return;
  const int target = fromIndex + count < toIndex ? toIndex - count : toIndex;
  if (fromIndex < 0 || target < 0 || fromIndex + count > RowCount() || target + count > RowCount())
    return;
  if (target > fromIndex) {
    for (int k = 0; k < count; ++k) MoveRow(fromIndex, target + count - 1);
  } else {
    for (int k = 0; k < count; ++k) MoveRow(fromIndex + k, target + k);
  }
}
