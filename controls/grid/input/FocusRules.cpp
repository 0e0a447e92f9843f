// The band of cells the focus may take, and the nearest row in a direction (see the header).
#include "controls/grid/input/FocusRules.h"

#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/FloatingFooter.h"

TGridFocusRules::TGridFocusRules(TZozIvozedOrer& grid) : FGrid(grid) {
  // The fixed-last-row footer shows the grid's last row and stands aside while a record is
  // edited; it counts among the fixed footers while it is shown.
  const bool footerShowsLastRow = grid.LastRowIsFooter() && !grid.IsDataEditing();
  const int footerRows = std::max(grid.FixedFooters(), footerShowsLastRow ? 1 : 0);
  FFirstRow = grid.FixedRows();
  FLastRow = grid.RowCount() - footerRows - 1;
  FFirstCol = grid.GetFirstNormalCol();
  FLastCol = grid.ColCount() - grid.GetShownFixedRightCols() - 1;
  FSkipDisabled = grid.DisabledRowsSkip && grid.Navigation()->SkipDisabledRows();
}

bool TGridFocusRules::RowMayHoldFocus(int row) const {
  if (row < FFirstRow || row > FLastRow) return false;
  return !FSkipDisabled || FGrid.GetRowEnabled(row);
}

int TGridFocusRules::RowFrom(int from, int dir) const {
  int start = from;
  if (start < FFirstRow) {
    if (dir < 0) return -1;
    start = FFirstRow;
  }
  if (start > FLastRow) {
    if (dir > 0) return -1;
    start = FLastRow;
  }
  for (int r = start; r >= FFirstRow && r <= FLastRow; r += dir)
    if (RowMayHoldFocus(r)) return r;
  return -1;
}

int TGridFocusRules::RowToward(int target, int dir) const {
  const int clamped = std::clamp(target, FFirstRow, std::max(FLastRow, FFirstRow));
  const int ahead = RowFrom(clamped, dir);
  if (ahead >= 0) return ahead;
  return RowFrom(clamped, -dir);
}

int TGridFocusRules::ColInBand(int col) const {
  return std::clamp(col, FFirstCol, std::max(FLastCol, FFirstCol));
}
