// Rows moved as a whole by the program, the mouse or the class library: one record, or a block of
// them, put at another display row; the records keep their place among the hidden ones (core's
// records move them), and a synchronised grid repeats the move.
#include <utility>

#include "controls/grid/base/FlagGuard.h"
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"

// However a row move comes (this grid's MoveRow, the class library's own, its drag or its row
// deletion), an open edit ends in its own record before the rows change places.
void TZozIvozedOrer::RowMoveStarting() { FRecords.EndEdit(); }

void TZozIvozedOrer::RowMoved(int fromIndex, int toIndex) {
  TGridCheckScope check(this, "RowMoved");
  TBaseGrid::RowMoved(fromIndex, toIndex);
  FMovedDuringRelease = true;
  // Every row move comes here: this grid's MoveRow, the base grid's drag and a program's call
  // of the class library's MoveRow, which ends in this grid's.
  if (!FRowsGoing) FollowRowMove(fromIndex, toIndex);
}

// The class library's public move, overridden: however it is called, the record moves through
// the records, which keep the hidden ones in their places.
void TZozIvozedOrer::MoveRow(int fromIndex, int toIndex) {
  // The floating footer's row stays the last one.
  if (ToFooterRow(toIndex, 1)) return;
  FRecords.Move(TDisplRow(fromIndex), TDisplRow(toIndex));
}

// The footer row of a fixed-last-row footer takes no moved row.
bool TZozIvozedOrer::ToFooterRow(int target, int count) const {
  return LastRowIsFooter() && target + count - 1 >= RowCount() - 1;
}

// What a user's row move carries besides the row (its marks and the controls in its cells went
// with its storage): the controls placed again, and the same move in a synchronised grid.
void TZozIvozedOrer::FollowRowMove(int fromIndex, int toIndex) {
  SplitTornRanges();
  UpdateCellControls(false);
  RepeatMoveInSyncGrid(false, fromIndex, toIndex);
}

// A block of rows moves as one: the rows go one at a time with their cells, so that cell objects
// move with their rows rather than being freed and copied back. The program and a synchronised
// grid hear of one move, the block's; a block the footer row refuses does not move and is told
// to nobody.
void TZozIvozedOrer::MoveRows(int fromIndex, int toIndex, int count) {
  TGridCheckScope check(this, "MoveRows");
  if (fromIndex == toIndex || count <= 0) return;
  const int target = fromIndex + count < toIndex ? toIndex - count : toIndex;
  if (fromIndex < 0 || target < 0 || fromIndex + count > RowCount() || target + count > RowCount())
    return;
  if (ToFooterRow(target, count)) return;
  // The synchronised grid repeats the block's move, not each row's: while the rows go one by one
  // it counts as reached by this change.
  auto* other = dynamic_cast<TZozIvozedOrer*>(FSyncGrid->Grid());
  const bool repeat = FSyncGrid->MoveRow() && other && other != this && !other->FSynchronising;
  {
    bool unmarked = false;
    TFlagGuard quiet(other ? other->FSynchronising : unmarked);
    // Nor are the single rows' moves told.
    TMovedEvent told = std::exchange(OnRowMoved, nullptr);
    struct TGiveBack {
      TMovedEvent& Event;
      TMovedEvent& Held;
      ~TGiveBack() { Event = std::move(Held); }
    } giveBack{OnRowMoved, told};
    if (target > fromIndex) {
      for (int k = 0; k < count; ++k) MoveRow(fromIndex, target + count - 1);
    } else {
      for (int k = 0; k < count; ++k) MoveRow(fromIndex + k, target + k);
    }
  }
  if (OnRowMoved) OnRowMoved(this, fromIndex, toIndex);
  if (!repeat) return;
  TFlagGuard here(FSynchronising), there(other->FSynchronising);
  other->MoveRows(fromIndex, toIndex, count);
}
