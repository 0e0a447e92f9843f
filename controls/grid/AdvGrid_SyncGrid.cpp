// The grid kept in step with this one (SyncGrid): it repeats this grid's column and row moves and
// follows its scrolling and its current cell. The grid repeating a move, a scroll or the current
// cell is marked as synchronising, so that a pair of grids naming each other does not send the
// change back.
#include "controls/grid/AdvGrid.h"

namespace {

// Marks a grid as synchronising for a scope; the mark goes also when an exception passes. A grid
// that is not one of ours has no mark.
class TSyncingMark {
 public:
  explicit TSyncingMark(bool* flag) : FFlag(flag) {
    if (FFlag) *FFlag = true;
  }
  ~TSyncingMark() {
    if (FFlag) *FFlag = false;
  }
  TSyncingMark(const TSyncingMark&) = delete;
  TSyncingMark& operator=(const TSyncingMark&) = delete;

 private:
  bool* FFlag;
};

}  // namespace

void TZozIvozedOrer::RepeatMoveInSyncGrid(bool columns, int fromIndex, int toIndex) {
  if (FSynchronising) return;
  if (columns ? !FSyncGrid->MoveColumn() : !FSyncGrid->MoveRow()) return;
  auto* other = dynamic_cast<TZozIvozedOrer*>(FSyncGrid->Grid());
  if (!other || other->FSynchronising) return;
  const int count = columns ? other->ColCount() : other->RowCount();
  if (fromIndex < 0 || toIndex < 0 || fromIndex >= count || toIndex >= count) return;
  TSyncingMark repeating(&other->FSynchronising);
  if (columns)
    other->MoveColumn(fromIndex, toIndex);
  else
    other->MoveRow(fromIndex, toIndex);
}

void TZozIvozedOrer::FollowScrollInSyncGrid() {
  if (FSynchronising) return;
  TStringGrid* other = FSyncGrid->Grid();
  if (!other) return;
  auto* ours = dynamic_cast<TZozIvozedOrer*>(other);
  if (ours && ours->FSynchronising) return;
  TSyncingMark repeating(ours ? &ours->FSynchronising : nullptr);
  if (FSyncGrid->ScrollVertical() && TopRow() >= other->FixedRows() && TopRow() < other->RowCount() &&
      other->TopRow() != TopRow())
    other->SetTopRow(TopRow());
  if (FSyncGrid->ScrollHorizontal() && LeftCol() >= other->FixedCols() &&
      LeftCol() < other->ColCount() && other->LeftCol() != LeftCol())
    other->SetLeftCol(LeftCol());
}

void TZozIvozedOrer::FollowCurrentCellInSyncGrid(bool column) {
  if (FSynchronising) return;
  if (column ? !FSyncGrid->SelectionColumn() : !FSyncGrid->SelectionRow()) return;
  TStringGrid* other = FSyncGrid->Grid();
  if (!other) return;
  auto* ours = dynamic_cast<TZozIvozedOrer*>(other);
  if (!ours) {
    if (column)
      other->SetCol(Col());
    else
      other->SetRow(Row());
    return;
  }
  if (ours->FSynchronising) return;
  TSyncingMark following(&ours->FSynchronising);
  if (column)
    ours->SetCol(Col());
  else
    ours->SetRow(Row());
}
