// Cell selection in page mode: a change of row moves the dataset by the rows between, and the
// grid then follows the dataset. Leaving a new record posts it when it was filled in and drops it
// when not; at the end of the records Enter or Tab with advance-insert appends one.
#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/db/DB.h"

using DBAdvGrid::TDataSetType;
using DBAdvGrid::TEditPostMode;

bool TDBAdvGrid::SelectCell(int ACol, int ARow) {
  TDataSet* dataSet = DataSet();
  const bool active = dataSet && dataSet->Active();
  const bool cellMode = EditPostMode == TEditPostMode::epCell;
  const bool sequenced = FDataSetType == TDataSetType::dtSequenced;
  const bool changes = ARow != Row() || ACol != Col();
  // Row by row, the edited value goes into its field before the cell changes.
  if (!cellMode && FPageMode && changes && active) {
    TFlagGuard writing(FWritingPendingText);
    FDataLink->UpdateRecord();
  }
  if (FFlags.InSelectCell) return true;

  const bool cellChange = cellMode && changes;
  const bool inserting = active && dataSet->State() == dsInsert;
  if (inserting && cellChange && !FFlags.SettingAppendRow && FFlags.NewRecord.ByNavigation() &&
      sequenced && !FFlags.Edit.RecordModified() && FPendingEditText.empty())
    ++ARow;

  FFlags.RowChangeAllowed = true;
  const int oldRow = Row();
  bool result = TZozIvozedOrer::SelectCell(ACol, ARow);
  if (!cellMode && FPageMode && changes) FPendingEditText = GetCellDisplayText(ACol, ARow);

  if (FPageMode && inserting && cellChange && !FFlags.SettingAppendRow &&
      dataSet->State() == dsInsert) {
    if (FFlags.Edit.RecordModified()) {
      dataSet->Post();
      FFlags.NewRecord.Forget();
    } else if (!FFlags.NewRecord.InRow()) {
      const bool byArrow = FFlags.NewRecord.ByNavigation() && Navigation()->AppendOnArrowDown() &&
                           sequenced;
      dataSet->Cancel();
      FFlags.NewRecord.Forget();
      // The dropped record's row went with it: a cell there is no longer one to move to.
      if (byArrow || ARow >= RowCount()) result = false;
    }
  }

  // A refused selection leaves the dataset where it is: the rows would part from the records.
  if (!result || !FPageMode || !FFlags.RowChangeAllowed || FFlags.SyncingRow ||
      !(sequenced || !FFlags.WalkingRows))
    return result;
  FFlags.NewRecord.CellSelected();
  if (!active || ARow == oldRow) return result;

  TFlagGuard selecting(FFlags.InSelectCell), navigating(FFlags.Navigating);
  const int distance = ARow - oldRow;
  int moved = 0;
  if (FFlags.PendingAppend && distance == -1 && !dataSet->Modified() && sequenced) {
    dataSet->MoveBy(0);  // the unchanged appended record is dropped
  } else if (!FFlags.SuppressMove) {
    const int before = FDataLink->ActiveRecord();
    moved = dataSet->MoveBy(distance);
    if (FFlags.Edit.EditBegun() && moved > 0 && FDataLink->ActiveRecord() == before &&
        before != FDataLink->BufferCount() - 1) {
      moved += dataSet->MoveBy(distance);
      if (FFlags.HasZeroWidthColumn && FFlags.Edit.EditSkipDone()) Invalidate();
    }
  }
  if (FInWheel && moved != 0) FWheelMoved = true;

  const bool advance = Navigation()->AdvanceOnEnter() || Options().Contains(goTabs);
  if (distance == 1 && moved == 0 && advance && Navigation()->AdvanceInsert() &&
      dataSet->State() == dsBrowse) {
    {
      TFlagGuard inserting(FFlags.GridInserting);
      dataSet->Append();
    }
    FFlags.NewRecord.AppendedOnAdvance(Navigation()->AdvanceOnEnter(),
                                       Options().Contains(goTabs) && Col() != FixedCols());
  }

  if (sequenced && !cellMode && Row() != oldRow && Row() != ARow &&
      dataSet->State() != dsInsert)
    return false;
  return result;
}

// The string grid's check before a cell changes (OnRowChanging among it): a refused row change
// leaves the dataset where it is, and a new record that is still empty keeps the last row to
// itself.
void TDBAdvGrid::DoCellChanging(int oldRow, int oldCol, int newRow, int newCol, bool& allow) {
  TZozIvozedOrer::DoCellChanging(oldRow, oldCol, newRow, newCol, allow);
  if (oldRow == newRow) return;
  FFlags.RowChangeAllowed = allow;
  if (!allow) return;
  TDataSet* dataSet = DataSet();
  if (!FPageMode || !dataSet || !dataSet->Active()) return;
  if (dataSet->State() == dsInsert && !dataSet->Modified() && newRow >= RowCount() - 1 &&
      !FFlags.RepositioningAppend && !FFlags.SyncingRow)
    allow = false;
}
