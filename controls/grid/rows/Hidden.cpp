// Hidden rows and columns. A hidden column keeps its cells where they are and leaves only the
// display map (its width is kept aside); a hidden row leaves the grid as a TGridItem that takes
// the row's cells vector, height, modified mark and row index entry with it. Every record keeps
// its real row index, so a set of records, whatever hid them, goes back in one pass.
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"

// --- Columns --------------------------------------------------------------------------------------

void TZozIvozedOrer::HideColumns(int fromCol, int toCol) {
  TGridCheckScope check(this, "HideColumns");
  EndEditBeforeRearranging();
  bool changed = false;
  for (int i = std::max(fromCol, 0); i <= toCol && i < kMappedColumns; ++i) {
    // The last shown column is never hidden.
    if (!FColVisible[i] || i >= AllColCount() || ColCount() < 2) continue;
    const int d = GetDisplCol(i);
    FColSavedWidth[i] = static_cast<int16_t>(ColWidths(d));
    for (int k = d; k + 1 < ColCount(); ++k) SetColWidths(k, ColWidths(k + 1));
    FColVisible[i] = 0;
    ++FHiddenColCount;
    if (Col() == ColCount() - 1 && Col() > FixedCols()) SetCol(Col() - 1);
    SetColCount(ColCount() - 1);
    changed = true;
  }
  if (!changed) return;
  Invalidate();
  // The columns right of it moved: their cells' controls go with them, in or out of view.
  if (HasCellControls()) UpdateCellControls(false);
}

void TZozIvozedOrer::UnHideColumns(int fromCol, int toCol) {
  TGridCheckScope check(this, "UnHideColumns");
  EndEditBeforeRearranging();
  bool changed = false;
  for (int i = std::max(fromCol, 0); i <= toCol && i < kMappedColumns; ++i) {
    if (FColVisible[i]) continue;
    FColVisible[i] = 1;
    --FHiddenColCount;
    SetColCount(ColCount() + 1);
    const int d = GetDisplCol(i);
    for (int k = ColCount() - 1; k > d; --k) SetColWidths(k, ColWidths(k - 1));
    // The width it had when hidden, 0 included: a column hidden while closed comes back closed.
    SetColWidths(d, FColSavedWidth[i]);
    changed = true;
  }
  if (!changed) return;
  Invalidate();
  // The columns right of it moved: their cells' controls go with them, in or out of view.
  if (HasCellControls()) UpdateCellControls(false);
}

void TZozIvozedOrer::UnHideColumnsAll() { UnHideColumns(0, AllColCount()); }

// --- Rows: the moves ------------------------------------------------------------------------------

bool TZozIvozedOrer::IsHiddenRow(int realRow) const { return FHiddenRows.Find(realRow) != nullptr; }

// --- Rows: ranges -----------------------------------------------------------------------------------

void TZozIvozedOrer::HideRows(int fromRow, int toRow) {
  TGridCheckScope check(this, "HideRows");
  fromRow = std::max(fromRow, 0);
  toRow = std::min(toRow, AllRowCount() - 1);
  std::vector<TDisplRow> rows;
  for (TRealRow r(fromRow); r <= TRealRow(toRow); r = r + 1)
    if (!FHiddenRows.Find(r.Index)) rows.push_back(DisplOf(r));
  FRecords.Hide(std::move(rows), THiddenOrigin::hoRange, 0);
}

void TZozIvozedOrer::UnHideRows(int fromRow, int toRow) {
  TGridCheckScope check(this, "UnHideRows");
  if (!FHiddenRows.Find(fromRow)) return;
  FRecords.ShowIf(
      [=](const TGridItem& item) { return item.Idx() >= fromRow && item.Idx() <= toRow; });
}

void TZozIvozedOrer::UnHideRowsAll() {
  TGridCheckScope check(this, "UnHideRowsAll");
  FRecords.ShowIf([](const TGridItem&) { return true; });
  FHideLevels.clear();
}

bool TZozIvozedOrer::FindHiddenRow(int realRow, AdvUtil::TIntList*& list) const {
  if (!list) {
    list = new AdvUtil::TIntList(0, 0);
    for (int i = 0; i < FHiddenRows.Count(); ++i) list->Add(FHiddenRows.Items(i)->Idx());
  }
  // The list is built in rising order.
  int low = 0, high = list->Count();
  while (low < high) {
    const int mid = (low + high) / 2;
    if (list->Items(mid) < realRow)
      low = mid + 1;
    else
      high = mid;
  }
  return low < list->Count() && list->Items(low) == realRow;
}

// --- Rows: levels -----------------------------------------------------------------------------------

int TZozIvozedOrer::PushHideLevel(THiddenOrigin origin, bool narrowing) {
  FHideLevels.push_back({FNextHideLevel, origin, narrowing});
  return FNextHideLevel++;
}

void TZozIvozedOrer::HideRowList(AdvUtil::TIntList* rows) {
  std::vector<int> list;
  if (rows)
    for (int i = 0; i < rows->Count(); ++i)
      if (rows->Items(i) >= 0 && rows->Items(i) < RowCount()) list.push_back(rows->Items(i));
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  FRecords.Hide(AsDisplRows(list), THiddenOrigin::hoFilter,
                PushHideLevel(THiddenOrigin::hoFilter, false));
}

void TZozIvozedOrer::UndoHideLevel(size_t position) {
  if (position >= FHideLevels.size()) return;
  const int level = FHideLevels[position].Id;
  FHideLevels.erase(FHideLevels.begin() + static_cast<std::ptrdiff_t>(position));
  FRecords.ShowIf([level](const TGridItem& item) {
    return item.Origin() != THiddenOrigin::hoRange && item.Level() == level;
  });
}

void TZozIvozedOrer::UnHideLastLevel() {
  TGridCheckScope check(this, "UnHideLastLevel");
  if (FHideLevels.empty()) return;
  if (Row() >= RowCount()) FocusCell(FixedCols(), FixedRows());
  UndoHideLevel(FHideLevels.size() - 1);
}

// The position of the newest filter level in the stack; -1 when there is none.
int TZozIvozedOrer::TopFilterLevel() const {
  for (size_t i = FHideLevels.size(); i-- > 0;)
    if (FHideLevels[i].Origin == THiddenOrigin::hoFilter) return static_cast<int>(i);
  return -1;
}

// --- Columns inserted and removed under hidden rows -------------------------------------------------

void TZozIvozedOrer::HiddenRowsColumnsInserted(int ACol, int ACount) {
  for (int k = 0; k < FHiddenRows.Count(); ++k) {
    TStringGrid::TRowCells& cells = FHiddenRows.Items(k)->Cells();
    const size_t at = std::min(cells.size(), static_cast<size_t>(ACol));
    cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(at), static_cast<size_t>(ACount),
                 TStringGrid::TRowCells::value_type{});
    cells.resize(std::max(cells.size(), static_cast<size_t>(AllColCount())));
  }
}

void TZozIvozedOrer::HiddenRowsColumnsRemoved(int ACol, int ACount, int newAllCols) {
  for (int k = 0; k < FHiddenRows.Count(); ++k) {
    TGridItem* item = FHiddenRows.Items(k);
    TStringGrid::TRowCells& cells = item->Cells();
    const size_t from = std::min(cells.size(), static_cast<size_t>(ACol));
    const size_t to = std::min(cells.size(), static_cast<size_t>(ACol + ACount));
    item->FreeCellObjects(from, to);
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(from),
                cells.begin() + static_cast<std::ptrdiff_t>(to));
    item->FreeCellObjects(static_cast<size_t>(newAllCols), cells.size());
    cells.resize(static_cast<size_t>(newAllCols));
  }
}

// --- Cell controls of hidden rows ---------------------------------------------------------------------

void TZozIvozedOrer::HideRowControls(const TGridItems& items) {
  if (!HasCellControls()) return;
  for (const auto& item : items) {
    if ((item->Cells().Marks.Bits & kRecordHoldsControl) == 0) continue;
    for (auto& cell : item->Cells()) {
      auto* props = dynamic_cast<TCellProperties*>(cell.Object);
      TControl* control = props ? props->Control() : nullptr;
      if (!control || !control->Visible()) continue;
      control->SetVisible(false);
      FControlsHiddenWithRows.push_back(control);
    }
  }
}

void TZozIvozedOrer::ShowRowControls(const std::vector<int>& displRows) {
  if (FControlsHiddenWithRows.empty()) return;
  for (int row : displRows) {
    const TRowMarks* marks = FRecords.FindMarks(TDisplRow(row));
    if (!marks || (marks->Bits & kRecordHoldsControl) == 0) continue;
    for (int c = 0; c < AllColCount(); ++c) {
      TCellProperties* props = GetGridObject(c, row);
      TControl* control = props ? props->Control() : nullptr;
      auto listed = std::find(FControlsHiddenWithRows.begin(), FControlsHiddenWithRows.end(), control);
      if (!control || listed == FControlsHiddenWithRows.end()) continue;
      control->SetVisible(true);
      // Its row may have come back out of view: the next placing looks at it.
      FControlsShown.insert(control);
      FControlsHiddenWithRows.erase(listed);
    }
  }
  // Controls no longer in a cell are forgotten: the list does not own them.
  std::vector<TControl*> held;
  ForEachCellControl([&held](int, int, int, TCellProperties& props) { held.push_back(props.Control()); });
  std::erase_if(FControlsHiddenWithRows, [&held](TControl* control) {
    return std::find(held.begin(), held.end(), control) == held.end();
  });
}

// --- Merged ranges on hidden records --------------------------------------------------------------

// A range over several records that hiding would part is split first, as a sort or a move that
// parts its rows splits it: the rows left shown read and enter their own cells, and the hidden
// record keeps no cell pointing at a base it left. A range whose records all go stays whole and
// comes back with them.
void TZozIvozedOrer::SplitRangesTornByHiding(const std::vector<TDisplRow>& rows) {
  if (MergeCount() <= 0 || rows.empty()) return;
  const auto going = [&rows](int row) {
    return std::binary_search(rows.begin(), rows.end(), TDisplRow(row));
  };
  for (TDisplRow row : rows)
    for (int c = 0; c < AllColCount(); ++c) {
      const TPoint span = GetCellSpan(c, row.Index);
      if (span.Y <= 0) continue;
      const TPoint base = BaseCell(c, row.Index);
      bool all = true;
      for (int r = base.Y; all && r <= base.Y + span.Y; ++r) all = going(r);
      if (!all) SplitRange(base.X, base.Y, span.X, span.Y);
    }
}

// A record keeps its ranges while hidden and shows them again with its row, so a column change
// must not leave them torn, and they stay counted.
void TZozIvozedOrer::SplitHiddenRangesTornByColumnMove(int from, int to) {
  for (int i = 0; i < FHiddenRows.Count(); ++i) {
    TStrings* cells = FHiddenRows.Items(i)->Items();
    const auto at = [&](int col) { return dynamic_cast<TCellProperties*>(cells->Objects(col)); };
    for (int col = 0; col < cells->Count(); ++col) {
      TCellProperties* base = at(col);
      if (!base || !base->IsBaseCell() || base->CellSpanX() <= 0 || base->CellSpanY() < 0) continue;
      const int right = col + base->CellSpanX();
      if (!ColumnMoveTearsRange(col, right, from, to)) continue;
      // A hidden record holds its own row of the range only: the rows below it are split by
      // theirs (a range two records high is split when one of them is hidden).
      for (int c = col; c <= std::min(right, cells->Count() - 1); ++c)
        if (TCellProperties* props = at(c); props && (c == col || (!props->IsBaseCell() && props->CellSpanX() == c - col))) {
          props->SetIsBaseCell(true);
          props->SetCellSpanX(-1);
          props->SetCellSpanY(-1);
        }
    }
  }
}

int TZozIvozedOrer::SplitTornRangesOutsideShownRows() {
  int ranges = 0;
  for (int i = 0; i < FHiddenRows.Count(); ++i) {
    TStrings* cells = FHiddenRows.Items(i)->Items();
    const int cols = cells->Count();
    const auto at = [&](int col) { return dynamic_cast<TCellProperties*>(cells->Objects(col)); };
    const auto unmerge = [](TCellProperties* props) {
      props->SetIsBaseCell(true);
      props->SetCellSpanX(-1);
      props->SetCellSpanY(-1);
    };
    // Only the record's own row is known here (the rows a range reaches below it belong to
    // other records, shown or hidden), so each range is checked along its row: a base keeps its
    // columns, a covered cell in the base's row its base.
    for (int col = 0; col < cols; ++col) {
      TCellProperties* props = at(col);
      if (!props || props->CellSpanX() < 0 || props->CellSpanY() < 0) continue;
      if (props->IsBaseCell()) {
        const int right = col + props->CellSpanX();
        bool whole = right < cols;
        for (int c = col + 1; whole && c <= right; ++c) {
          TCellProperties* covered = at(c);
          whole = covered && !covered->IsBaseCell() && covered->CellSpanX() == c - col &&
                  covered->CellSpanY() == 0;
        }
        if (!whole) {
          for (int c = col + 1; c <= std::min(right, cols - 1); ++c)
            if (TCellProperties* covered = at(c);
                covered && !covered->IsBaseCell() && covered->CellSpanX() == c - col &&
                covered->CellSpanY() == 0)
              unmerge(covered);
          unmerge(props);
        }
      } else if (props->CellSpanY() == 0) {
        TCellProperties* base = col >= props->CellSpanX() ? at(col - props->CellSpanX()) : nullptr;
        if (!base || !base->IsBaseCell() || base->CellSpanX() < props->CellSpanX())
          unmerge(props);
      }
    }
    for (int col = 0; col < cols; ++col)
      if (TCellProperties* props = at(col))
        ranges += props->IsBaseCell() && props->CellSpanX() >= 0 && props->CellSpanY() >= 0 &&
                  (props->CellSpanX() > 0 || props->CellSpanY() > 0);
  }
  return ranges;
}
