// Equal-cell merging: the columns listed in EqualCellMergeColumns show each run of equal adjacent
// cells as one merged cell. The first listed column merges wherever its texts repeat; each later
// column only inside the runs the columns before it already merged, so a second column groups
// within the first. Fixed and footer rows never merge. Columns are real columns.
#include <algorithm>
#include <vector>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowStyles.h"

void TZozIvozedOrer::MergeCells(int ACol, int ARow, int numCols, int numRows) {
  TGridCheckScope check(this, "MergeCells");
  TBaseGrid::MergeCells(ACol, ARow, numCols, numRows);
}

void TZozIvozedOrer::SplitCells(int ACol, int ARow) {
  TGridCheckScope check(this, "SplitCells");
  TBaseGrid::SplitCells(ACol, ARow);
}

void TZozIvozedOrer::MergedColumnsChanged() {
  TGridCheckScope check(this, "MergedColumnsChanged");
  UnmergeMergedColumns();
  MergeMergedColumns();
}

void TZozIvozedOrer::UnmergeMergedColumns() {
  TGridCheckScope check(this, "UnmergeMergedColumns");
  for (int c = 0; c < AllColCount(); ++c) SplitColumnCells(c);
}

void TZozIvozedOrer::SplitColumnCells(int ACol) {
  TGridCheckScope check(this, "SplitColumnCells");
  if (ACol < 0 || ACol >= AllColCount()) return;
  const int end = RowCount() - FFixedFooters - 1;
  int r = 0;
  while (r < end) {
    const TPoint base = BaseCell(ACol, r);
    TCellProperties* props = GetGridObject(base.X, base.Y);
    if (props && props->CellSpanY() > 0) {
      // The walk goes on below the range it split.
      const int below = base.Y + props->CellSpanY() + 1;
      SplitCells(base.X, base.Y);
      r = std::max(r + 1, below);
    } else {
      ++r;
    }
  }
}

void TZozIvozedOrer::MergeMergedColumns() {
  TGridCheckScope check(this, "MergeMergedColumns");
  for (int i = 0; i < FMergedColumns->Count(); ++i)
    MergeColumnCells(FMergedColumns->Items(i), i == 0);
}

void TZozIvozedOrer::MergeColumnCells(int ACol, bool first) {
  TGridCheckScope check(this, "MergeColumnCells");
  if (ACol < 0 || ACol >= AllColCount()) return;
  // The columns merged before this one, which bound its runs unless it is the first.
  std::vector<int> before;
  if (!first)
    for (int i = 0; i < FMergedColumns->Count() && FMergedColumns->Items(i) != ACol; ++i)
      before.push_back(FMergedColumns->Items(i));
  const auto sameRanges = [&](int upper, int lower) {
    for (int c : before) {
      if (c < 0 || c >= AllColCount()) continue;
      if (BaseCell(c, upper) != BaseCell(c, lower)) return false;
    }
    return true;
  };
  const int last = RowCount() - FFixedFooters - 1;
  int runStart = FixedRows();
  const auto closeRun = [&](int runEnd) {
    if (runEnd > runStart) MergeCells(ACol, runStart, 1, runEnd - runStart + 1);
  };
  for (int r = FixedRows() + 1; r <= last; ++r) {
    const bool continues =
        GetCellDisplayText(ACol, r) == GetCellDisplayText(ACol, r - 1) && sameRanges(r - 1, r);
    if (continues) continue;
    closeRun(r - 1);
    runStart = r;
  }
  if (runStart >= FixedRows() && runStart <= last) closeRun(last);
}

void TZozIvozedOrer::SetWindowTransparent(HWND handle) {
  SetWindowLongPtr(handle, GWL_EXSTYLE, GetWindowLongPtr(handle, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
}
