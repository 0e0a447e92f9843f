// Which cell a display cell stands for (see the header).
#include "controls/grid/paint/MergedCell.h"

#include "controls/grid/core/AdvGrid.h"

TPoint MergedDisplCell(TZozIvozedOrer& grid, int displCol, int row) {
  const TPoint base = grid.BaseCell(grid.GetRealCol(displCol), row);
  return {grid.GetDisplCol(base.X), base.Y};
}

int MergedContentCol(TZozIvozedOrer& grid, int displCol, int row) {
  const int real = grid.GetRealCol(displCol);
  const TPoint base = grid.BaseCell(real, row);
  // Only the range's own place shows the base: its first shown column on the base row.
  return base.Y == row && base.X != real && grid.IsHiddenColumn(base.X) && grid.GetDisplCol(base.X) == displCol
             ? base.X
             : real;
}
