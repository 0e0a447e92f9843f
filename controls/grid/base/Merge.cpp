// Merged cells: a rectangle of cells shown as one. Every cell of the range has properties; the
// top-left base cell holds the spans (columns and rows minus 1), every covered cell its distance
// to the base cell.
#include <algorithm>

#include "controls/grid/base/BaseGrid.h"

// A covered cell finds its base by subtracting its stored distance: cell (5, 7) holding 2 and 1
// belongs to base (3, 6). Base cells and unmerged cells, whose spans are -1, give their own
// position. The props must not be null.
TPoint TBaseGrid::BasePoint(const TCellProperties* props, int ACol, int ARow) {
  if (!props->IsBaseCell() && props->CellSpanX() != -1 && props->CellSpanY() != -1)
    return {ACol - props->CellSpanX(), ARow - props->CellSpanY()};
  return {ACol, ARow};
}

TPoint TBaseGrid::BaseCell(int ACol, int ARow) {
  TCellProperties* props = PeekProperties(ACol, ARow);
  return props ? BasePoint(props, ACol, ARow) : TPoint{ACol, ARow};
}

bool TBaseGrid::FindBaseCell(int ACol, int ARow, int& baseCol, int& baseRow) {
  TPoint base = BaseCell(ACol, ARow);
  baseCol = base.X;
  baseRow = base.Y;
  return base.X == ACol && base.Y == ARow;
}

// An unmerged cell counts as its own base, with or without properties, so this alone does not tell
// that a range starts here.
bool TBaseGrid::IsBaseCell(int ACol, int ARow) {
  TCellProperties* props = PeekProperties(ACol, ARow);
  return !props || props->IsBaseCell();
}

// One positive span is enough: a covered cell straight below its base holds 0 and a positive row
// distance.
bool TBaseGrid::IsMergedCell(int ACol, int ARow) {
  TCellProperties* props = PeekProperties(ACol, ARow);
  return props && (props->CellSpanX() > 0 || props->CellSpanY() > 0);
}

bool TBaseGrid::IsCoveredCell(int ACol, int ARow) {
  return IsMergedCell(ACol, ARow) && !IsBaseCell(ACol, ARow);
}

// Any cell of a range gives the base's spans, so a range three columns wide gives X = 2 from each
// of its cells. An unmerged cell gives 0 and 0, not the stored -1.
TPoint TBaseGrid::GetCellSpan(int ACol, int ARow) {
  TCellProperties* props = PeekProperties(ACol, ARow);
  if (!props || props->CellSpanX() == -1 || props->CellSpanY() == -1) return {0, 0};
  TPoint base = BasePoint(props, ACol, ARow);
  TCellProperties* baseProps = PeekProperties(base.X, base.Y);
  if (!baseProps) return {0, 0};
  return {baseProps->CellSpanX(), baseProps->CellSpanY()};
}

bool TBaseGrid::IsColMerged(int ACol, int ARow) {
  return PeekProperties(ACol, ARow) && GetCellSpan(ACol, ARow).X > 0;
}

bool TBaseGrid::IsRowMerged(int ACol, int ARow) {
  return PeekProperties(ACol, ARow) && GetCellSpan(ACol, ARow).Y > 0;
}

// Columns where either row lies in no vertical merge are passed over. The others must all agree on
// the base row, and at least one must exist, so a single column with two different ranges makes
// the answer false.
bool TBaseGrid::RowsInSameMerge(int row1, int row2) {
  bool found = false;
  for (int col = 0; col < ColCount(); ++col) {
    if (GetCellSpan(col, row1).Y <= 0 || GetCellSpan(col, row2).Y <= 0) continue;
    if (BaseCell(col, row1).Y != BaseCell(col, row2).Y) return false;
    found = true;
  }
  return found;
}

void TBaseGrid::MoveToBaseCell() {
  // Merge data is kept by real column while Col() is a display column, hence the conversion here
  // and the one back below.
  int real = RealColIndex(Col());
  TCellProperties* props = PeekProperties(real, Row());
  if (!props) return;
  TPoint base = BasePoint(props, real, Row());
  // A range reaching into the fixed cells is entered at its first scrollable cell.
  base.Y = std::max(base.Y, FixedRows());
  int col = std::max(DisplColIndex(base.X), FixedCols());
  if (col != Col()) SetCol(col);
  if (base.Y != Row()) SetRow(base.Y);
}

// Takes the display column of the first real column after the range and steps back one. With
// nothing hidden, base 2 and span 2 give 5 - 1 = 4; with column 3 hidden they give 3. The max
// keeps the result from falling left of the base's display column when the whole range is hidden.
int TBaseGrid::LastShownColOfRange(int baseCol, int spanX) {
  return std::max(DisplColIndex(baseCol), DisplColIndex(baseCol + spanX + 1) - 1);
}

void TBaseGrid::RepaintRange(int left, int top, int right, int bottom) {
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) RepaintCell(DisplColIndex(col), row);
}

// Takes the spans by value because the loop wipes the base cell that holds them. Repainting comes
// after the wipe, so that each cell is invalidated by its own rectangle. Call it once per range,
// as it lowers FMergeCount by one.
void TBaseGrid::SplitRange(int baseCol, int baseRow, int spanX, int spanY) {
  for (int row = baseRow; row <= baseRow + spanY; ++row)
    for (int col = baseCol; col <= baseCol + spanX; ++col)
      if (TCellProperties* props = PeekProperties(col, row)) {
        props->SetIsBaseCell(true);
        props->SetCellSpanX(-1);
        props->SetCellSpanY(-1);
      }
  RepaintRange(baseCol, baseRow, baseCol + spanX, baseRow + spanY);
  --FMergeCount;
}

// For a range 3 to 5 and a column moved from 1, the range first closes up to 2 to 4. Target 3 then
// falls inside and tears it, while 2 lands just before it and 5 just after. Moving a column of the
// range itself counts as tearing, even to a place within it.
bool TBaseGrid::ColumnMoveTearsRange(int first, int last, int from, int to) {
  if (from == to) return false;
  if (from >= first && from <= last) return true;
  // The columns after `from` close up before it goes in at `to`.
  if (from < first) --first, --last;
  return to > first && to <= last;
}

// The test works on positions before the move, so this must run while the columns still stand in
// their old order.
void TBaseGrid::SplitRangesTornByColumnMove(int from, int to) {
  if (FMergeCount <= 0 || from == to) return;
  const int cols = GetAllColCount(), rows = RowCount();
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      TCellProperties* props = PeekProperties(col, row);
      if (props && props->IsBaseCell() && props->CellSpanX() > 0 && props->CellSpanY() >= 0 &&
          row + props->CellSpanY() < rows && ColumnMoveTearsRange(col, col + props->CellSpanX(), from, to))
        SplitRange(col, row, props->CellSpanX(), props->CellSpanY());
    }
}

void TBaseGrid::SplitTornRanges() {
  if (FMergeCount <= 0) return;
  const int cols = GetAllColCount(), rows = RowCount();
  const auto unmerge = [](TCellProperties* props) {
    props->SetIsBaseCell(true);
    props->SetCellSpanX(-1);
    props->SetCellSpanY(-1);
  };
  // Both distances must match exactly; a cell that belongs to another base, or was moved here from
  // elsewhere in the range, does not count.
  const auto coveredBy = [&](int col, int row, int baseCol, int baseRow) {
    TCellProperties* props = PeekProperties(col, row);
    return props && !props->IsBaseCell() && props->CellSpanX() == col - baseCol &&
           props->CellSpanY() == row - baseRow;
  };
  // A base whose cells went elsewhere lets go of those still in place; a covered cell whose base
  // is gone is on its own. Either can leave the other of its kind torn: until nothing changes.
  bool changed = true;
  // The loop ends because each further pass needs at least one cell unmerged in the pass before,
  // and no cell is ever merged here.
  while (changed) {
    changed = false;
    for (int row = 0; row < rows; ++row)
      for (int col = 0; col < cols; ++col) {
        TCellProperties* props = PeekProperties(col, row);
        if (!props || props->CellSpanX() < 0 || props->CellSpanY() < 0) continue;
        if (props->IsBaseCell()) {
          const int right = col + props->CellSpanX(), bottom = row + props->CellSpanY();
          // A range that now reaches past the last column or row is torn without looking at its
          // cells.
          bool whole = right < cols && bottom < rows;
          for (int r = row; whole && r <= bottom; ++r)
            for (int c = col; whole && c <= right; ++c)
              whole = (c == col && r == row) || coveredBy(c, r, col, row);
          if (whole) continue;
          // The bounds are cut to the grid, and only cells pointing at this base are released, so
          // cells of other ranges in the same area keep their spans.
          for (int r = row; r <= std::min(bottom, rows - 1); ++r)
            for (int c = col; c <= std::min(right, cols - 1); ++c)
              if (coveredBy(c, r, col, row)) unmerge(PeekProperties(c, r));
          unmerge(props);
          changed = true;
        } else {
          const int baseCol = col - props->CellSpanX(), baseRow = row - props->CellSpanY();
          TCellProperties* base = baseCol >= 0 && baseRow >= 0 ? PeekProperties(baseCol, baseRow) : nullptr;
          // The base must still reach this cell: one holding distances 2 and 1 needs a base with
          // spans of at least 2 and 1.
          if (base && base->IsBaseCell() && base->CellSpanX() >= props->CellSpanX() &&
              base->CellSpanY() >= props->CellSpanY())
            continue;
          unmerge(props);
          changed = true;
        }
      }
  }
  int count = SplitTornRangesOutsideShownRows();
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col)
      if (TCellProperties* props = PeekProperties(col, row))
        count += props->IsBaseCell() && (props->CellSpanX() > 0 || props->CellSpanY() > 0);
  // The count is built anew instead of lowered per split, since a base may have vanished together
  // with its cells and left nothing to subtract for.
  FMergeCount = count;
}

// Columns are real ones. Merging 2 columns by 3 rows at (4, 1) gives the base spans 1 and 2, and
// the far corner (5, 3) distances 1 and 2. The bounds are checked before any existing range is
// split.
void TBaseGrid::MergeCells(int ACol, int ARow, int numCols, int numRows) {
  int right = ACol + numCols - 1, bottom = ARow + numRows - 1;
  CheckInGrid(ACol, ARow, right, bottom);
  // A range the new one overlaps is split whole first, so no cell ends in two ranges.
  for (int row = ARow; row <= bottom; ++row)
    for (int col = ACol; col <= right; ++col)
      if (IsMergedCell(col, row)) SplitCells(col, row);
  // A single cell is no range: the call then only splits what covered it, and FMergeCount must not
  // grow.
  if (numCols == 1 && numRows == 1) return;
  ++FMergeCount;
  for (int row = ARow; row <= bottom; ++row)
    for (int col = ACol; col <= right; ++col) {
      TCellProperties* props = GetCellProperties(col, row);
      bool base = col == ACol && row == ARow;
      props->SetIsBaseCell(base);
      props->SetCellSpanX(base ? numCols - 1 : col - ACol);
      props->SetCellSpanY(base ? numRows - 1 : row - ARow);
    }
  RepaintRange(ACol, ARow, right, bottom);
}

void TBaseGrid::SplitCells(int ACol, int ARow) {
  CheckInGrid(ACol, ARow, ACol, ARow);
  if (!IsMergedCell(ACol, ARow)) return;
  // Any cell of the range will do as the argument; base and span are both read before SplitRange
  // resets the properties they come from.
  TPoint base = BaseCell(ACol, ARow);
  TPoint span = GetCellSpan(ACol, ARow);
  SplitRange(base.X, base.Y, span.X, span.Y);
}
