// Rows and columns of the string grid: the count accessors with their side effects, the current
// cell, the display-to-real maps of columns and rows, the save ranges, the cells area and the
// column order.
#include <algorithm>
#include <vector>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"
#include "controls/grid/editing/AdvInplaceEdit.h"

// --- Counts ---------------------------------------------------------------------------------------

void TZozIvozedOrer::SetRowCount(int value) {
  TGridCheckScope check(this, "SetRowCount");
  const int old = RowCount();
  const bool footerMoves = LastRowIsFooter();
  if (FSelectionParked && FFixedRowAlways && RowCount() == FixedRows()) FSelectionParked = false;
  // The rows a lower count gives up take their cell properties with them (the class library keeps
  // one row); the footer row is kept, it moves to the new end.
  const int kept = std::max(value, 1);
  if (kept < old) {
    const int footerRow = footerMoves ? 1 : 0;
    DropNodesFrom(kept - footerRow);
    DropShownRowControls(kept - footerRow, old - kept);
    FreeCellProperties({0, kept - footerRow, AllColCount() - 1, old - 1 - footerRow});
    FRecords.Truncate(TDisplRow(kept - footerRow), TDisplRow(old - footerRow));
  }
  FRecords.SetCount(value);
  // Fixed rows that had to be given up come back once the rows allow them.
  if (FFixedRowAlways && FUserFixedRows < RowCount() && TBaseGrid::FixedRows() != FUserFixedRows)
    TBaseGrid::SetFixedRows(FUserFixedRows);
  FMaxRowCount = std::max(FMaxRowCount, value);
  RepaintFloatingFooter();
  UpdateProportionalScroll();
  UpdateScrollBarVisibility(false);
  if (FScrollType != TScrollType::ssNormal) UpdateFlatScrollBars();
  if (footerMoves && RowCount() != old) MoveFooterRow(old, RowCount());
  // Nor do their texts stay behind in the store: a count raised again brings empty rows.
  if (RowCount() < old) FRecords.EraseStored(TDisplRow(RowCount()), old - RowCount());
  // The cut hidden records took their merged ranges with them, uncounted, and a range reaching
  // below the new end is torn: both leave the merge count by a recount.
  if (kept < old) SplitTornRanges();
}

// The footer row stays the last row: its cells move to the new last row.
void TZozIvozedOrer::MoveFooterRow(int oldCount, int newCount) {
  if (oldCount < 1 || newCount < 1) return;
  const int from = oldCount - 1, to = newCount - 1;
  for (int c = 0; c < AllColCount(); ++c) {
    SetGridCell(c, to, GetGridCell(c, from));
    SetGridObject(c, to, GetGridObject(c, from));
  }
  // The footer's marks move with it: the first cut record's leave, and a new row where the footer
  // stood has none.
  FRecords.MoveMarks(TDisplRow(from), TDisplRow(to));
  if (from < newCount) {
    const bool reset = FClearResetMode;
    FClearResetMode = true;
    ClearRect(0, from, AllColCount() - 1, from);
    FClearResetMode = reset;
  } else {
    // The old footer row lies past the new count: only the moved references are dropped.
    for (int c = 0; c < AllColCount(); ++c) {
      SetGridObject(c, from, nullptr);
      SetGridCell(c, from, String());
    }
  }
  UpdateFooter(-1);
}

void TZozIvozedOrer::SetColCount(int value) {
  TGridCheckScope check(this, "SetColCount");
  // The columns a lower count gives up take their cells with them, in shown and hidden rows
  // alike: a count raised again brings empty columns, as a raised row count brings empty rows.
  const int oldAll = AllColCount();
  const int newAll = std::max(value, 1) + (oldAll - ColCount());
  if (newAll < oldAll) {
    // An open edit ends in its own cell while that cell is still there.
    FRecords.EndEdit();
    DropColumnControls(newAll);
    FreeCellProperties({newAll, 0, oldAll - 1, RowCount() - 1});
  }
  TBaseGrid::SetColCount(value);
  if (AllColCount() < oldAll) {
    FRecords.CutCells(static_cast<size_t>(AllColCount()));
    // A disjunct cell of a cut column goes with it, as its text does. A column hidden or shown
    // also passes here, changing the shown count only: it cuts nothing, and its cells stay listed.
    const int cols = AllColCount();
    ForEachRecordMarks([cols](int, TRowMarks& marks) {
      if (TRecordExtras* extras = recordextras::Find(marks)) {
        std::erase_if(extras->DisjunctCols, [cols](int c) { return c >= cols; });
        recordextras::DropIfEmpty(marks);
      }
    });
  }
  // Hidden rows keep a cell for every column: the columns a count adds or drops at the end are
  // theirs too (a paste that widens the grid while rows are hidden). Hiding and showing a column
  // change the hidden count first, so the number of all columns is right here and they change
  // nothing.
  const int all = AllColCount();
  int fewest = all, most = all;
  for (int k = 0; k < FHiddenRows.Count(); ++k) {
    const int kept = static_cast<int>(FHiddenRows.Items(k)->Cells().size());
    fewest = std::min(fewest, kept);
    most = std::max(most, kept);
  }
  if (fewest < all) HiddenRowsColumnsInserted(all, 0);
  if (most > all) HiddenRowsColumnsRemoved(all, most - all, all);
  // A range reaching into the columns cut is split, its cells left keeping their texts.
  if (AllColCount() < oldAll) SplitTornRanges();
  if (FFixedColAlways && FUserFixedCols < ColCount() && TBaseGrid::FixedCols() != FUserFixedCols)
    TBaseGrid::SetFixedCols(FUserFixedCols);
  FMaxColCount = std::max(FMaxColCount, value);
  // A horizontal bar that came or went changes what an integral height allows.
  RepaintFloatingFooter();
  SetBounds(Left(), Top(), Width(), Height());
  UpdateProportionalScroll();
  UpdateScrollBarVisibility(false);
}

int TZozIvozedOrer::FixedRows() const {
  const int n = TBaseGrid::FixedRows();
  return n == 0 && FFixedRowAlways ? 1 : n;
}

void TZozIvozedOrer::SetFixedRows(int value) {
  if (value >= RowCount() && FFixedRowAlways)
    TBaseGrid::SetFixedRows(RowCount() - 1);
  else
    TBaseGrid::SetFixedRows(value);
  if (!IsLoadingGrid()) FUserFixedRows = value;
}

int TZozIvozedOrer::FixedCols() const {
  const int n = TBaseGrid::FixedCols();
  return n == 0 && FFixedColAlways ? 1 : n;
}

void TZozIvozedOrer::SetFixedCols(int value) {
  if (value >= ColCount() && FFixedColAlways)
    TBaseGrid::SetFixedCols(ColCount() - 1);
  else
    TBaseGrid::SetFixedCols(value);
  if (!IsLoadingGrid()) FUserFixedCols = value;
}

void TZozIvozedOrer::SetFixedColWidth(int value) {
  if (IsLoadingGrid() || value == DefaultColWidth()) return;
  for (int c = 0; c < TBaseGrid::FixedCols(); ++c) SetColWidths(c, value);
}

void TZozIvozedOrer::SetFixedRowHeight(int value) {
  FFixedRowHeight = value;
  if (IsLoadingGrid()) return;
  if (value == DefaultRowHeight()) {
    // Setting the default again drops every row's own height.
    SetDefaultRowHeight(value);
    return;
  }
  for (int r = 0; r < TBaseGrid::FixedRows(); ++r) SetRowHeights(r, value);
}

void TZozIvozedOrer::SetDefaultRowHeight(int value) {
  TBaseGrid::SetDefaultRowHeight(value);
  if (IsDesigningGrid()) FFixedRowHeight = value;
  if (FFloatingFooter) FFloatingFooter->SetHeight(value);
}

void TZozIvozedOrer::SetFixedFooters(int value) {
  FFixedFooters = value;
  Invalidate();
}

void TZozIvozedOrer::SetFixedRightCols(int value) {
  FFixedRightCols = value;
  Invalidate();
}

void TZozIvozedOrer::SetDefaultAlignment(TAlignment value) {
  if (value == FDefaultAlignment) return;
  FDefaultAlignment = value;
  Invalidate();
}

void TZozIvozedOrer::SetWordWrap(bool value) {
  TBaseGrid::SetWordWrap(value);
  // An open editor wraps (or stops wrapping) at once.
  if (auto* editor = dynamic_cast<TAdvInplaceEdit*>(InplaceEditor())) editor->SetWordWrapping(value);
  if (FUpdateCount == 0) Invalidate();
}

// --- Current cell ---------------------------------------------------------------------------------

void TZozIvozedOrer::SetCol(int value) {
  TBaseGrid::SetCol(value);
  FollowCurrentCellInSyncGrid(true);
}

void TZozIvozedOrer::SetRow(int value) {
  if (Col() < 0 || Col() >= ColCount()) MoveToCell(FixedCols(), value);
  TBaseGrid::SetRow(value);
  if (Row() != FLastReportedRow && OnRowUpdate) {
    OnRowUpdate(this, FLastReportedRow, Row());
    FLastReportedRow = Row();
  }
  if (FMouseActions->DisjunctRowSelect() && !FFocusMoveFlagsNoRow) SelectToRowSelect(false);
  FollowCurrentCellInSyncGrid(false);
  // The last row is brought up from under the search panel.
  if (value == RowCount() - 1 && FSearchFooter && FSearchFooter->Visible()) PositionSearchFooter();
}

void TZozIvozedOrer::SetTopRow(int value) {
  if (value < FixedRows() || value > RowCount() - 1) return;
  TBaseGrid::SetTopRow(value);
}

void TZozIvozedOrer::MoveToCell(int ACol, int ARow) { MoveColRow(ACol, ARow, true, true); }

// --- Column map -----------------------------------------------------------------------------------

int TZozIvozedOrer::GetDisplCol(int realCol) const {
  if (FHiddenColCount == 0 || realCol <= 0) return realCol;
  // Past the map every hidden column lies before it.
  if (realCol >= kMappedColumns) return realCol - FHiddenColCount;
  int hidden = 0;
  for (int c = 0; c < realCol; ++c) hidden += FColVisible[c] == 0;
  return realCol - hidden;
}

int TZozIvozedOrer::GetRealCol(int displCol) const {
  if (FHiddenColCount == 0 || displCol < 0) return displCol;
  // The map shows at most kMappedColumns columns, so such a display column lies past it.
  if (displCol >= kMappedColumns) return displCol + FHiddenColCount;
  int visible = 0;
  for (int c = 0; c < kMappedColumns; ++c) {
    if (!FColVisible[c]) continue;
    if (visible == displCol) return c;
    ++visible;
  }
  // Past the visible columns of the map: every hidden column lies before it.
  return displCol + FHiddenColCount;
}

void TZozIvozedOrer::SetColVisibleFlag(int realCol, bool visible) {
  if (realCol < 0 || realCol >= kMappedColumns) return;
  const uint8_t flag = visible ? 1 : 0;
  if (FColVisible[realCol] == flag) return;
  FColVisible[realCol] = flag;
  FHiddenColCount += visible ? -1 : 1;
}

bool TZozIvozedOrer::GetColVisibleFlag(int realCol) const {
  if (realCol < 0 || realCol >= kColumnFlags) return true;
  return FColVisible[realCol] != 0;
}

bool TZozIvozedOrer::IsHiddenColumn(int realCol) const {
  return realCol >= 0 && realCol < kMappedColumns && FColVisible[realCol] == 0;
}

int TZozIvozedOrer::GetAllColWidths(int realCol) {
  if (IsHiddenColumn(realCol)) return FColSavedWidth[realCol];
  return ColWidths(GetDisplCol(realCol));
}

void TZozIvozedOrer::SetAllColWidths(int realCol, int width) {
  if (realCol >= 0 && realCol < kColumnFlags) FColSavedWidth[realCol] = static_cast<int16_t>(width);
  if (!IsHiddenColumn(realCol)) SetColWidths(GetDisplCol(realCol), width);
}

bool TZozIvozedOrer::IsIgnoredColumn(int ACol) const { return FIgnoredColumns->HasValue(ACol); }

// --- Save ranges ----------------------------------------------------------------------------------

int TZozIvozedOrer::GetSaveStartCol() const {
  return IncludeFixedCells || IncludeFixedCols ? 0 : FixedCols();
}

int TZozIvozedOrer::GetSaveEndCol() const {
  return IncludeFixedCells || IncludeFixedCols ? ColCount() - 1
                                                      : ColCount() - FFixedRightCols - 1;
}

int TZozIvozedOrer::GetSaveStartRow() const {
  return IncludeFixedCells || IncludeFixedRows ? 0 : FixedRows();
}

int TZozIvozedOrer::GetSaveEndRow() const {
  return IncludeFixedCells || IncludeFixedRows ? RowCount() - 1
                                                      : RowCount() - FFixedFooters - 1;
}

TRect TZozIvozedOrer::GetCellsArea() {
  // In display columns: a hidden column's text is not shown, so it widens nothing.
  TRect area{ColCount(), RowCount(), -1, -1};
  std::vector<int> realCols(static_cast<size_t>(ColCount()));
  for (int c = 0; c < ColCount(); ++c) realCols[static_cast<size_t>(c)] = GetRealCol(c);
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < ColCount(); ++c) {
      const TCell* cell = FindCell(realCols[static_cast<size_t>(c)], r);
      if (!cell || cell->Text.empty()) continue;
      area.Left = std::min(area.Left, c);
      area.Top = std::min(area.Top, r);
      area.Right = std::max(area.Right, c);
      area.Bottom = std::max(area.Bottom, r);
    }
  if (area.Right < 0) return TRect{0, 0, 0, 0};
  return area;
}

void TZozIvozedOrer::InitColumnOrder() {
  FColumnOrder->Clear();
  for (int c = 0; c < ColCount(); ++c) FColumnOrder->Add(c);
}
