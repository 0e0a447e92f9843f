// The records' moves in the grid's storage and the hidden records beside it (core/Records.h).
#include "controls/grid/core/Records.h"

#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/base/FlagGuard.h"

namespace {

// The number of entries of a rising list that are at most the value.
int CountAtMost(const std::vector<int>& rising, int value) {
  return static_cast<int>(std::upper_bound(rising.begin(), rising.end(), value) - rising.begin());
}

std::vector<int> RowNumbers(const std::vector<TDisplRow>& rows) {
  std::vector<int> numbers;
  numbers.reserve(rows.size());
  for (TDisplRow row : rows) numbers.push_back(row.Index);
  return numbers;
}

}  // namespace

std::vector<TDisplRow> AsDisplRows(const std::vector<int>& rows) {
  std::vector<TDisplRow> displ;
  displ.reserve(rows.size());
  for (int row : rows) displ.emplace_back(row);
  return displ;
}

void TGridRecords::EndEdit() {
  if (!FGrid.IsDataEditing()) FGrid.EndEditBeforeRearranging();
}

// --- Marks ------------------------------------------------------------------------------------------

TGridRecords::TRowMarks* TGridRecords::FindMarks(TDisplRow row) const {
  return FGrid.FindRowMarks(row.Index);
}

TGridRecords::TRowMarks& TGridRecords::MarksAt(TDisplRow row) { return FGrid.RowMarksAt(row.Index); }

TGridRecords::TRowMarks* TGridRecords::FindRecordMarks(TRealRow row) const {
  if (row.Index < 0) return nullptr;
  if (TGridItem* item = FHidden.Find(row.Index)) return &item->Cells().Marks;
  return FindMarks(DisplOf(row));
}

TGridRecords::TRowMarks& TGridRecords::RecordMarksAt(TRealRow row) {
  if (TGridItem* item = FHidden.Find(row.Index)) return item->Cells().Marks;
  return MarksAt(DisplOf(row));
}

void TGridRecords::ForEachShownMarks(
    const std::function<void(TDisplRow row, TRowMarks& marks)>& visit) const {
  const int stored = FGrid.StoredRowCount();
  for (int d = 0; d < stored; ++d) visit(TDisplRow(d), *FGrid.FindRowMarks(d));
}

void TGridRecords::ForEachRecordMarks(
    const std::function<void(TRealRow row, TRowMarks& marks)>& visit) const {
  // Shown and hidden records merged by real row in one walk.
  const int stored = FGrid.StoredRowCount();
  const int hidden = FHidden.Count();
  int k = 0;
  for (int d = 0; d < stored; ++d) {
    for (; k < hidden && FHidden.Items(k)->Idx() <= d + k; ++k)
      visit(TRealRow(FHidden.Items(k)->Idx()), FHidden.Items(k)->Cells().Marks);
    visit(TRealRow(d + k), *FGrid.FindRowMarks(d));
  }
  for (; k < hidden; ++k) visit(TRealRow(FHidden.Items(k)->Idx()), FHidden.Items(k)->Cells().Marks);
}

void TGridRecords::MoveMarks(TDisplRow from, TDisplRow to) {
  if (from == to) return;
  MarksAt(std::max(from, to));  // stored first: the references below then stay valid
  TRowMarks& moving = MarksAt(from);
  MarksAt(to) = std::move(moving);
  moving = {};
}

void TGridRecords::SwapMarks(TDisplRow a, TDisplRow b) {
  if (a == b) return;
  MarksAt(std::max(a, b));  // stored first: the references below then stay valid
  std::swap(MarksAt(a), MarksAt(b));
}

// --- Cells ------------------------------------------------------------------------------------------

TGridRecords::TRowCells TGridRecords::TakeCells(TDisplRow row) { return FGrid.TakeRowCells(row.Index); }

void TGridRecords::PutCells(TDisplRow row, TRowCells&& cells) {
  FGrid.PutRowCells(row.Index, std::move(cells));
}

void TGridRecords::CutCells(size_t columns) {
  for (int r = 0; r < FGrid.RowCount(); ++r) {
    TRowCells cells = FGrid.TakeRowCells(r);
    if (cells.size() > columns) cells.resize(columns);
    FGrid.PutRowCells(r, std::move(cells));
  }
}

void TGridRecords::EraseStored(TDisplRow from, int count) { FGrid.EraseStoredRows(from.Index, count); }

// --- Inserting and removing -------------------------------------------------------------------------

void TGridRecords::Insert(const std::vector<TDisplRow>& targets) {
  if (targets.empty()) return;
  EndEdit();
  if (FHidden.Count() > 0) {
    // The real row each new row goes in before: hidden rows at or below it move down by one
    // for each.
    std::vector<int> before;
    before.reserve(targets.size());
    for (size_t k = 0; k < targets.size(); ++k) {
      const int displ = targets[k].Index - static_cast<int>(k);
      before.push_back(displ < FGrid.RowCount() ? RealOf(TDisplRow(displ)).Index : FGrid.AllRowCount());
    }
    FHidden.Renumber([&before](const TGridItem& item) {
      return item.Idx() + CountAtMost(before, item.Idx());
    });
  }
  // A new row has no origin: the next sort numbers the rows afresh.
  DropOrigins();
  FGrid.InsertRowsAt(RowNumbers(targets));
}

void TGridRecords::Remove(const std::vector<TDisplRow>& rows) {
  if (rows.empty()) return;
  EndEdit();
  for (TDisplRow r : rows) {
    FGrid.DropShownRowControls(r.Index, 1);
    FGrid.FreeCellProperties({0, r.Index, FGrid.AllColCount() - 1, r.Index});
  }
  if (FHidden.Count() > 0) {
    std::vector<int> reals;
    reals.reserve(rows.size());
    for (TDisplRow r : rows) reals.push_back(RealOf(r).Index);
    FHidden.Renumber([&reals](const TGridItem& item) {
      return item.Idx() - CountAtMost(reals, item.Idx());
    });
  }
  DropOrigins();
  FGrid.RemoveRowsAt(RowNumbers(rows));
}

void TGridRecords::OpenRoom(TRealRow at, int count) {
  EndEdit();
  if (FHidden.Count() > 0 && at.Index < FGrid.AllRowCount()) {
    FHidden.Renumber([at, count](const TGridItem& item) {
      return item.Idx() >= at.Index ? item.Idx() + count : item.Idx();
    });
  }
}

void TGridRecords::PlaceNewRows(TDisplRow at, TDisplRow firstNew, int count) {
  for (int r = firstNew.Index; r < firstNew.Index + count; ++r)
    if (FGrid.FindRowMarks(r)) FGrid.RowMarksAt(r) = TRowMarks{};
  // Rotate the new rows into place in one pass: heights and cells of the rows below move with
  // them, each row once (a drop of many lines inserts them all at once).
  if (firstNew > at) {
    std::vector<int> order;
    order.reserve(static_cast<size_t>(firstNew.Index + count - at.Index));
    for (int i = 0; i < count; ++i) order.push_back(firstNew.Index - at.Index + i);
    for (int i = 0; i < firstNew.Index - at.Index; ++i) order.push_back(i);
    FGrid.PermuteRows(at.Index, order);
  }
}

void TGridRecords::RemoveShown(TDisplRow at, int count, bool hiddenCloseUp) {
  if (hiddenCloseUp) ShownRemoved(at, count);
  // The class library's row moves of a deletion are no user's moves.
  TFlagGuard going(FGrid.FRowsGoing, true);
  for (int i = 0; i < count; ++i) FGrid.TBaseGrid::DeleteRow(at.Index);
}

void TGridRecords::EraseShown(TDisplRow at, int count) {
  if (count <= 0) return;
  const int rows = FGrid.RowCount();
  if (at.Index == 0 && count >= rows) {
    // The class library keeps one row: it stays, emptied.
    EraseStored(at, count);
    FGrid.TBaseGrid::SetRowCount(rows - count);
    return;
  }
  std::vector<int> going;
  going.reserve(static_cast<size_t>(count));
  for (int r = at.Index; r < at.Index + count; ++r) going.push_back(r);
  FGrid.RemoveRowsAt(going);
}

void TGridRecords::SetCount(int rows) { FGrid.TBaseGrid::SetRowCount(rows); }

void TGridRecords::ShownRemoved(TDisplRow at, int count) {
  if (FHidden.Count() > 0) FHidden.RowsRemoved(at.Index, count);
}

void TGridRecords::Truncate(TDisplRow from, TDisplRow end) {
  if (from >= end) return;
  const int cutReal = RealOf(from).Index;
  const int endReal = end.Index < FGrid.RowCount() ? RealOf(end).Index : FGrid.AllRowCount();
  if (cutReal >= endReal) return;
  EndEdit();
  // The cut records' controls go with them, shown or hidden.
  FGrid.DropShownRowControls(from.Index, end.Index - from.Index);
  if (FHidden.Count() > 0) {
    // Freed here: a cut hidden record is no record any more.
    TGridItems cut = FHidden.ExtractIf([&](const TGridItem& item) {
      return item.Idx() >= cutReal && item.Idx() < endReal;
    });
    for (auto& item : cut) FGrid.DropHiddenRecordControls(*item);
    FHidden.Renumber([&](const TGridItem& item) {
      return item.Idx() >= endReal ? item.Idx() - (endReal - cutReal) : item.Idx();
    });
  }
}

// --- Reordering -------------------------------------------------------------------------------------

void TGridRecords::Reorder(TDisplRow first, const std::vector<int>& order) {
  EndEdit();
  FGrid.PermuteRows(first.Index, order);
}

void TGridRecords::Move(TDisplRow from, TDisplRow to) {
  EndEdit();
  const bool inside = std::min(from, to).Index >= 0 && std::max(from, to).Index < FGrid.RowCount();
  if (FHidden.Count() > 0 && from != to && inside) {
    // The record goes as if taken out and put in again: moving down, it lands after the hidden
    // records that follow the row it moves below (a contracted node keeps its children); moving
    // up, before the row it moves above. The hidden records it passes close up behind it.
    const int moving = RealOf(from).Index;
    if (from < to) {
      const int next = to.Index + 1 < FGrid.RowCount() ? RealOf(TDisplRow(to.Index + 1)).Index
                                                       : FGrid.AllRowCount();
      FHidden.Renumber([moving, next](const TGridItem& item) {
        return item.Idx() > moving && item.Idx() < next ? item.Idx() - 1 : item.Idx();
      });
    } else {
      const int target = RealOf(to).Index;
      FHidden.Renumber([moving, target](const TGridItem& item) {
        return item.Idx() >= target && item.Idx() < moving ? item.Idx() + 1 : item.Idx();
      });
    }
  }
  FGrid.TBaseGrid::MoveRow(from.Index, to.Index);
}

void TGridRecords::RenumberHidden(const std::function<int(const TGridItem&)>& newIdx) {
  FHidden.Renumber(newIdx);
}

// --- Hiding and showing -----------------------------------------------------------------------------

void TGridRecords::Hide(std::vector<TDisplRow> rows, THiddenOrigin origin, int level) {
  if (rows.empty()) return;
  // Hiding and showing end a data-bound grid's edit too: no rows of its own move there.
  FGrid.EndEditBeforeRearranging();
  TZozIvozedOrer& g = FGrid;
  // The class library keeps one row at least: the last one stays.
  if (rows.size() >= static_cast<size_t>(g.RowCount()))
    rows.resize(static_cast<size_t>(g.RowCount()) - 1, TDisplRow(0));
  if (rows.empty()) return;
  // A range the hiding would part is split while its rows are still together.
  g.SplitRangesTornByHiding(rows);
  // The hidden records take their origin entries along; the shown ones keep theirs.
  FOriginRows = OriginsKept() ? g.RowCount() - static_cast<int>(rows.size()) : 0;
  // A flag kept by display row goes when its row is hidden; a persistent one stays on its record.
  const bool dropFlags = !g.FMouseActions->RowSelectPersistent();
  TGridItems items;
  items.reserve(rows.size());
  for (TDisplRow row : rows) {
    TGridItemPtr item = FHidden.MakeItem(RealOf(row).Index, g.RowHeights(row.Index));
    item->SetLevel(level);
    item->SetOrigin(origin);
    item->Cells() = g.TakeRowCells(row.Index);
    // One cell a real column, as the record's list is read: what the store holds past the
    // columns (a removed column's leftovers, a group's label written where the grouping left no
    // column) is no cell of the record and goes.
    auto& cells = item->Cells();
    item->FreeCellObjects(static_cast<size_t>(g.AllColCount()), cells.size());
    cells.resize(static_cast<size_t>(g.AllColCount()));
    if (dropFlags) cells.Marks.Bits &= ~TZozIvozedOrer::kRecordFlagged;
    items.push_back(std::move(item));
  }
  const std::vector<int> numbers = RowNumbers(rows);
  g.RemoveRowsAt(numbers);
  g.HideRowControls(items);
  FHidden.Merge(std::move(items));
  // The controls of the rows below move up with their cells on screen.
  if (g.HasCellControls()) g.UpdateCellControls(false);
}

// Puts records (rising real order, already out of the list) back at their real places.
void TGridRecords::Show(TGridItems items) {
  if (items.empty()) return;
  FGrid.EndEditBeforeRearranging();
  TZozIvozedOrer& g = FGrid;
  // One pass over the records (each in its own heap item, so each read is a cache miss): its
  // display place, its height, whether it has an origin entry, and its cells handed over.
  // A record's display place counts the records that stay hidden before it.
  const bool keepFlags = g.FMouseActions->RowSelectPersistent();
  std::vector<int> targets(items.size()), heights(items.size());
  std::vector<TRowCells> cells(items.size());
  bool withOrigin = OriginsKept();
  int staying = 0;
  for (size_t k = 0; k < items.size(); ++k) {
    TGridItem& item = *items[k];
    while (staying < FHidden.Count() && FHidden.Items(staying)->Idx() < item.Idx()) ++staying;
    targets[k] = std::min(item.Idx() - staying, g.RowCount() + static_cast<int>(k));
    // Rows inserted or removed since the hiding may leave places that no longer rise: the
    // records then follow one another.
    if (k > 0) targets[k] = std::max(targets[k], targets[k - 1] + 1);
    heights[k] = item.Height();
    cells[k].swap(item.Cells());
    withOrigin &= cells[k].Marks.Origin >= 0;
    // Without persistent flags a record comes back unflagged, whatever mode it was hidden in.
    if (!keepFlags) cells[k].Marks.Bits &= ~TZozIvozedOrer::kRecordFlagged;
  }
  // The entries still tell an order when every record coming back has one of the same numbering.
  FOriginRows = withOrigin ? g.RowCount() + static_cast<int>(items.size()) : 0;
  // The rows go in with their cells in one pass; the grid is repainted as a whole after it.
  g.InsertRowsAt(targets, std::move(cells));
  for (size_t k = 0; k < items.size(); ++k) g.SetRowHeights(targets[k], heights[k]);
  g.ShowRowControls(targets);
  g.ExpandNodesShowingChildren();
  if (g.HasCellControls()) g.UpdateCellControls(false);
}

// --- Origins ----------------------------------------------------------------------------------------

bool TGridRecords::OriginsKept() const { return FOriginRows == FGrid.RowCount(); }

void TGridRecords::NumberOrigins() {
  const int count = FGrid.RowCount();
  for (int d = 0; d < count; ++d) MarksAt(TDisplRow(d)).Origin = d;
  // Entries hidden records took along belong to the old numbering.
  for (int k = 0; k < FHidden.Count(); ++k) FHidden.Items(k)->Cells().Marks.Origin = -1;
  FOriginRows = count;
}

void TGridRecords::RowCountChanged(int oldRowCount) {
  if (FGrid.RowCount() != oldRowCount && !OriginsKept()) DropOrigins();
}

int TGridRecords::OriginOf(TDisplRow row) const {
  const TRowMarks* marks = FindMarks(row);
  return marks ? marks->Origin : -1;
}
