// The grid kept in step with this one (SyncGrid): it repeats this grid's column and row moves and
// follows its scrolling and its current cell. Grids may stand in a chain (A names B, B names C),
// and each passes the change on, so that the whole chain follows. The synchronising flag marks
// every grid a change has reached, the one it started in too, until the change is done; a change
// is never sent to a marked grid. So grids that name each other, or a ring of them, take each
// change once and the passing ends.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/base/FlagGuard.h"

void TZozIvozedOrer::RepeatMoveInSyncGrid(bool columns, int fromIndex, int toIndex) {
  if (columns ? !FSyncGrid->MoveColumn() : !FSyncGrid->MoveRow()) return;
  auto* other = dynamic_cast<TZozIvozedOrer*>(FSyncGrid->Grid());
  if (!other || other == this || other->FSynchronising) return;
  const int count = columns ? other->ColCount() : other->RowCount();
  if (fromIndex < 0 || toIndex < 0 || fromIndex >= count || toIndex >= count) return;
  TFlagGuard here(FSynchronising), there(other->FSynchronising);
  if (columns)
    other->MoveColumn(fromIndex, toIndex);
  else
    other->MoveRow(fromIndex, toIndex);
}

void TZozIvozedOrer::FollowScrollInSyncGrid() {
  TStringGrid* other = FSyncGrid->Grid();
  if (!other || other == this) return;
  auto* ours = dynamic_cast<TZozIvozedOrer*>(other);
  if (ours && ours->FSynchronising) return;
  // Another kind of grid takes the change and passes nothing on: it has no mark.
  bool unmarked = false;
  TFlagGuard here(FSynchronising), there(ours ? ours->FSynchronising : unmarked);
  if (FSyncGrid->ScrollVertical() && TopRow() >= other->FixedRows() && TopRow() < other->RowCount() &&
      other->TopRow() != TopRow())
    other->SetTopRow(TopRow());
  if (FSyncGrid->ScrollHorizontal() && LeftCol() >= other->FixedCols() &&
      LeftCol() < other->ColCount() && other->LeftCol() != LeftCol())
    other->SetLeftCol(LeftCol());
}

void TZozIvozedOrer::FollowCurrentCellInSyncGrid(bool column) {
  if (column ? !FSyncGrid->SelectionColumn() : !FSyncGrid->SelectionRow()) return;
  TStringGrid* other = FSyncGrid->Grid();
  if (!other || other == this) return;
  auto* ours = dynamic_cast<TZozIvozedOrer*>(other);
  if (ours && ours->FSynchronising) return;
  bool unmarked = false;
  TFlagGuard here(FSynchronising), there(ours ? ours->FSynchronising : unmarked);
  // Our grid through its own setters, so that it passes the change on.
  if (ours && column)
    ours->SetCol(Col());
  else if (ours)
    ours->SetRow(Row());
  else if (column)
    other->SetCol(Col());
  else
    other->SetRow(Row());
}
