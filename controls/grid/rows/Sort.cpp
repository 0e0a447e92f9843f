// Sorting: the scrollable rows ordered by one column (ties falling through to the columns to its
// right) or by the sort index list, and the undo that restores the order before the first sort.
// Each row's keys are read once per sort and column, a stable sort orders the rows' places (a
// radix sort where a column's keys are numbers or text ranks, with no comparison call a pair),
// and the rows then move once, with everything that belongs to them. No row is added meanwhile,
// so RowCount never changes during a sort, and an error leaves the grid as it was.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"
#include "controls/grid/rows/SortKeys.h"
#include "controls/grid/core/UpdateScope.h"
#include "platform/rtl/ExitGuard.h"

namespace {

// A column's keys for the rows of one sort, read on first need; compact when the column allows,
// the full keys then dropped.
struct TKeyedColumn {
  TKeyedColumn(TZozIvozedOrer* grid, int ACol, int firstRow, int count)
      : Column(grid, ACol) {
    Keys.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) Keys.push_back(Column.MakeKey(firstRow + i));
    Compact = Column.MakeCompact(Keys, CompactKeys);
    if (Compact) std::vector<AdvGridSort::TSortKey>().swap(Keys);
  }
  int Compare(int i, int j, TSortDirection direction) const {
    if (Compact) return Column.CompareCompact(CompactKeys, static_cast<size_t>(i), static_cast<size_t>(j), direction);
    return Column.Compare(Keys[static_cast<size_t>(i)], Keys[static_cast<size_t>(j)], direction);
  }
  AdvGridSort::TSortColumn Column;
  std::vector<AdvGridSort::TSortKey> Keys;
  AdvGridSort::TCompactKeys CompactKeys;
  bool Compact = false;
};

class TSortKeys {
 public:
  TSortKeys(TZozIvozedOrer* grid, int firstRow, int count)
      : FGrid(grid), FFirst(firstRow), FCount(count) {}
  // Rows first + i and first + j on a column, in ascending sense.
  int Compare(int ACol, int i, int j, TSortDirection direction) {
    TKeyedColumn* column = Of(ACol);
    return column ? column->Compare(i, j, direction) : 0;
  }
  // Null for an ignored column, which compares equal.
  TKeyedColumn* Of(int ACol) {
    if (ACol >= static_cast<int>(FColumns.size())) {
      FColumns.resize(static_cast<size_t>(ACol) + 1);
      FKnown.resize(static_cast<size_t>(ACol) + 1, 0);
    }
    auto& slot = FColumns[static_cast<size_t>(ACol)];
    if (!FKnown[static_cast<size_t>(ACol)]) {
      FKnown[static_cast<size_t>(ACol)] = 1;
      if (!FGrid->IsIgnoredColumn(ACol)) slot = std::make_unique<TKeyedColumn>(FGrid, ACol, FFirst, FCount);
    }
    return slot.get();
  }

 private:
  TZozIvozedOrer* FGrid;
  int FFirst;
  int FCount;
  // By column: a comparison finds its keys without a search.
  std::vector<std::unique_ptr<TKeyedColumn>> FColumns;
  std::vector<uint8_t> FKnown;
};

// Set while QUnSort, which moves hidden records too, places the cell controls itself once.
thread_local bool gControlsPlacedByCaller = false;
// Set while QUnSort keeps the row flags in place itself.
thread_local bool gFlagsHeld = false;

// Holds the update bracket for a scope and, when the sort ends normally, puts the scroll position
// back; the scroll tells the program's handlers, so a sort that raised leaves the view as it is.
class TSortScope : private TExitGuard {
 public:
  explicit TSortScope(TZozIvozedOrer* grid) : FGrid(grid), FTop(grid->TopRow()), FUpdate(grid) {}
  ~TSortScope() noexcept(false) {
    if (!Unwinding() && FGrid->Navigation()->KeepScrollOnSort()) FGrid->SetTopRow(FTop);
  }
  TSortScope(const TSortScope&) = delete;
  TSortScope& operator=(const TSortScope&) = delete;

 private:
  TZozIvozedOrer* FGrid;
  int FTop;
  TGridUpdateScope FUpdate;  // closed after the scroll, also when a scroll handler raises
};

int SortSign(TSortDirection direction) {
  return direction == TSortDirection::sdAscending ? 1 : -1;
}

// Stable merge sort of a range of positions by a three-way comparison, inlined. Its loops are
// bounded by the range, so a comparison that contradicts itself (a mixed column, an
// application's handler) gives some order, never a fault.
template <class Compare>
void MergeSortPositions(int* first, int* last, std::vector<int>& buffer, Compare compare) {
  const size_t n = static_cast<size_t>(last - first);
  buffer.resize(n);
  int* from = first;
  int* to = buffer.data();
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n);
      const size_t hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, out = lo;
      while (i < mid && j < hi) to[out++] = compare(from[i], from[j]) > 0 ? from[j++] : from[i++];
      while (i < mid) to[out++] = from[i++];
      while (j < hi) to[out++] = from[j++];
    }
    std::swap(from, to);
  }
  if (from != first) std::copy(from, from + n, first);
}

// The whole-grid sort by one column, ties going to the columns to its right when the settings
// say so. A column whose keys are compact (one number a row) orders its rows by a plain sort of
// (place of blanks, number) pairs, and only the runs of equal keys go on to the next column; any
// other column compares its rows, and the columns after it, pair by pair.
class TColumnSort {
 public:
  TColumnSort(TSortKeys& keys, TSortDirection direction, bool full, int lastColumn,
              TSortBlankPosition blankPos)
      : FKeys(keys), FDirection(direction), FSign(SortSign(direction)), FFull(full),
        FLastColumn(lastColumn), FBlanksLast(blankPos == TSortBlankPosition::blLast) {}

  // Orders order[from, to), whose positions stand in their first relative order, by the
  // columns from ACol on.
  void Run(std::vector<int>& order, size_t from, size_t to, int ACol) {
    for (int c = ACol; to - from >= 2; ++c) {
      TKeyedColumn* column = FKeys.Of(c);
      if (!column) {
        // An ignored column finds every pair equal.
        if (!FFull || c >= FLastColumn) return;
        continue;
      }
      if (!column->Compact) {
        MergeSortPositions(order.data() + from, order.data() + to, FBuffer,
                           [this, c](int i, int j) { return CompareFrom(c, i, j); });
        return;
      }
      SortCompact(*column, order, from, to);
      if (!FFull || c >= FLastColumn) return;
      // Each run of equal keys goes on to the next column, in the order it stands in now. This
      // column's keys are set aside: the runs reuse the scratch space.
      std::vector<TRanked> ranked;
      ranked.swap(FRanked);
      for (size_t a = from; a < to;) {
        size_t b = a + 1;
        while (b < to && ranked[b - from].Group == ranked[a - from].Group &&
               ranked[b - from].Key == ranked[a - from].Key)
          ++b;
        if (b - a >= 2) Run(order, a, b, c + 1);
        a = b;
      }
      if (FRanked.capacity() < ranked.capacity()) FRanked.swap(ranked);
      return;
    }
  }

 private:
  struct TRanked {
    uint64_t Key;  // the number in the sort's sense, ascending
    int Position;
    uint32_t Group;  // 0 blanks placed first, 1 the others, 2 blanks placed last
  };
  // Pair by pair, from column ACol on, as the sort's direction orders them.
  int CompareFrom(int ACol, int i, int j) {
    for (int c = ACol;; ++c) {
      const int result = FKeys.Compare(c, i, j, FDirection);
      if (result != 0 || !FFull || c >= FLastColumn) return result * FSign;
    }
  }
  // Blanks, when placed apart, go first or last whichever the direction; the numbers follow
  // the direction. Equal keys keep their order. A radix sort on the numbers' bits, in the
  // sort's sense: no comparison a pair, and a byte that all keys share costs one count.
  void SortCompact(const TKeyedColumn& column, std::vector<int>& order, size_t from, size_t to) {
    const AdvGridSort::TCompactKeys& keys = column.CompactKeys;
    const size_t n = to - from;
    FRanked.resize(n);
    FSpare.resize(n);
    bool grouped = false;
    for (size_t k = 0; k < n; ++k) {
      const auto p = static_cast<size_t>(order[from + k]);
      const uint32_t group = keys.Blank.empty() || !keys.Blank[p] ? 1 : (FBlanksLast ? 2 : 0);
      grouped |= group != 1;
      FRanked[k] = {OrderedBits(FSign * keys.Value[p]), order[from + k], group};
    }
    std::array<std::array<uint32_t, 256>, 8> counts{};
    for (const TRanked& r : FRanked)
      for (size_t b = 0; b < 8; ++b) ++counts[b][(r.Key >> (8 * b)) & 0xFF];
    for (size_t b = 0; b < 8; ++b) {
      if (counts[b][(FRanked[0].Key >> (8 * b)) & 0xFF] == n) continue;
      Scatter(counts[b], [b](const TRanked& r) { return (r.Key >> (8 * b)) & 0xFF; });
    }
    if (grouped) {
      std::array<uint32_t, 256> byGroup{};
      for (const TRanked& r : FRanked) ++byGroup[r.Group];
      Scatter(byGroup, [](const TRanked& r) { return static_cast<uint64_t>(r.Group); });
    }
    for (size_t k = 0; k < n; ++k) order[from + k] = FRanked[k].Position;
  }
  // The bits of a number as an unsigned integer of the same order; both zeros alike.
  static uint64_t OrderedBits(double value) {
    if (value == 0) value = 0;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits >> 63) ? ~bits : bits | (uint64_t{1} << 63);
  }
  // One stable pass of the radix sort by a digit, from FRanked through FSpare and back.
  template <class Digit>
  void Scatter(const std::array<uint32_t, 256>& count, Digit digit) {
    std::array<uint32_t, 256> at;
    uint32_t sum = 0;
    for (size_t d = 0; d < 256; ++d) at[d] = sum, sum += count[d];
    for (const TRanked& r : FRanked) FSpare[at[digit(r)]++] = r;
    FRanked.swap(FSpare);
  }

  TSortKeys& FKeys;
  TSortDirection FDirection;
  int FSign;
  bool FFull;
  int FLastColumn;
  bool FBlanksLast;
  std::vector<TRanked> FRanked;
  std::vector<TRanked> FSpare;
  std::vector<int> FBuffer;
};

}  // namespace

// --- Comparisons ----------------------------------------------------------------------------------

int TZozIvozedOrer::CompareCells(int ACol, int ARow1, int ARow2, TSortDirection direction) {
  const AdvGridSort::TSortColumn column(this, ACol);
  return column.Compare(column.MakeKey(ARow1), column.MakeKey(ARow2), direction);
}

int TZozIvozedOrer::CompareRows(int ACol, int ARow1, int ARow2) {
  const TSortDirection direction = FSortSettings->Direction();
  for (int c = ACol;; ++c) {
    const int result = IsIgnoredColumn(c) ? 0 : CompareCells(c, ARow1, ARow2, direction);
    if (result != 0 || !FSortSettings->Full() || c > AllColCount() - 2) return result;
  }
}

int TZozIvozedOrer::CompareRowsIndexed(int position, int ARow1, int ARow2) {
  for (int k = position; k < FSortIndexList->Count(); ++k) {
    const int ACol = FSortIndexList->GetSortColumn(k);
    const bool ascending = FSortIndexList->IsAscending(k);
    int result = IsIgnoredColumn(ACol)
                     ? 0
                     : CompareCells(ACol, ARow1, ARow2,
                                    ascending ? TSortDirection::sdAscending
                                              : TSortDirection::sdDescending);
    if (result == 0 && FSortSettings->Full() && k + 1 < FSortIndexList->Count()) continue;
    return ascending ? result : -result;
  }
  return 0;
}

// --- The row order --------------------------------------------------------------------------------

void TZozIvozedOrer::InitRowIndexList() { FRecords.NumberOrigins(); }

// Hiding and showing carry the entries along with their records; rows put in or taken out any
// other way (the count set, InsertRows, RemoveRows, a paste growing the grid) leave entries that
// belong to other rows (core/Records.h).
void TZozIvozedOrer::DropRowIndexListOnRowCountChange(int oldRowCount) {
  FRecords.RowCountChanged(oldRowCount);
}

const AdvUtil::TSortIndexList* TZozIvozedOrer::RowIndexList() const {
  FRowIndexView->Clear();
  if (FRecords.OriginsKept())
    for (int d = 0; d < RowCount(); ++d) FRowIndexView->Add(FRecords.OriginOf(TDisplRow(d)));
  return FRowIndexView.get();
}

// One permutation moves the rows and what belongs to them: cells with their objects and marks
// (the origin entries among them), heights, the disjunct selection (when it follows the rows) and the
// tracked focused row.
void TZozIvozedOrer::ApplyRowOrder(int first, const std::vector<int>& order, bool movesSelection) {
  const int n = static_cast<int>(order.size());
  if (n == 0) return;
  EndEditBeforeRearranging();
  std::vector<int> inverse(order.size());
  for (int i = 0; i < n; ++i) inverse[static_cast<size_t>(order[static_cast<size_t>(i)])] = i;
  if (FSortSettings->SingleColumn() && FSortSettings->Column() >= 0) {
    // Only the sort column's cells change places.
    const int c = FSortSettings->Column();
    std::vector<String> texts(order.size());
    std::vector<TCellProperties*> objects(order.size());
    for (int i = 0; i < n; ++i) {
      texts[static_cast<size_t>(i)] = GetGridCell(c, first + order[static_cast<size_t>(i)]);
      objects[static_cast<size_t>(i)] = GetGridObject(c, first + order[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < n; ++i) {
      SetGridCell(c, first + i, texts[static_cast<size_t>(i)]);
      SetGridObject(c, first + i, objects[static_cast<size_t>(i)]);
    }
    // The origin entries go with the sort column's cells, so that an unsort puts them back.
    if (FRecords.OriginsKept()) {
      std::vector<int> entries(order.size());
      for (int i = 0; i < n; ++i)
        entries[static_cast<size_t>(i)] = FRecords.OriginOf(TDisplRow(first + order[static_cast<size_t>(i)]));
      for (int i = 0; i < n; ++i) FRecords.MarksAt(TDisplRow(first + i)).Origin = entries[static_cast<size_t>(i)];
    }
    Invalidate();
  } else {
    const bool keepsSelection = !movesSelection && !gFlagsHeld;
    const std::vector<std::pair<int, uint32_t>> keptFlags =
        keepsSelection ? TakeRowFlags() : std::vector<std::pair<int, uint32_t>>();
    TDisjunctCellsByRecord keptCells =
        keepsSelection ? TakeDisjunctCells() : TDisjunctCellsByRecord();
    FRecords.Reorder(TDisplRow(first), order);
    // The rows' marks (flags and disjunct cells included) went with their storage; a sort that
    // keeps the selection in place puts them back where they stood.
    if (!keptFlags.empty()) PutRowFlags(keptFlags);
    if (!keptCells.empty()) PutDisjunctCells(std::move(keptCells));
    // The controls went with their cells: they are placed over them again.
    if (HasCellControls() && !gControlsPlacedByCaller) UpdateCellControls(false);
  }
  if (FTrackedRow >= first && FTrackedRow < first + n)
    FTrackedRow = first + inverse[static_cast<size_t>(FTrackedRow - first)];
  // Only the sort column's cells changed places: its controls went with them, the records stay.
  if (FSortSettings->SingleColumn() && FSortSettings->Column() >= 0 && HasCellControls()) {
    CellsLeftTheirRecords();
    UpdateCellControls(false);
  }
  SplitTornRanges();
}

// Two rows change places with all that belongs to them, as a sort moves rows: the range between
// them is one permutation that leaves every other row where it is.
void TZozIvozedOrer::ExchangeRows(int ARow1, int ARow2) {
  TGridCheckScope check(this, "ExchangeRows");
  if (ARow1 < 0 || ARow2 < 0 || ARow1 >= RowCount() || ARow2 >= RowCount())
    throw EInvalidGridOperation(u"Grid index out of range");
  if (ARow1 == ARow2) return;
  const int first = std::min(ARow1, ARow2);
  std::vector<int> order(static_cast<size_t>(std::abs(ARow1 - ARow2) + 1));
  std::iota(order.begin(), order.end(), 0);
  std::swap(order.front(), order.back());
  // Fixed rows are never selected: a selection mark moves only between scrollable rows.
  const bool scrollable = first >= FixedRows() && std::max(ARow1, ARow2) < RowCount() - FFixedFooters;
  ApplyRowOrder(first, order,
                scrollable && FMouseActions->DisjunctRowSelect() && FNavigation->MoveRowOnSort());
}

// The new order of rows first .. first + count - 1 by the sort column (ties falling through to
// the columns to its right with Full) or by the sort index list. Every key is read and every
// comparison made before anything moves.
std::vector<int> TZozIvozedOrer::RowSortOrder(int first, int count, bool indexed) {
  TSortKeys keys(this, first, count);
  std::vector<int> order;
  if (indexed) {
    std::vector<std::pair<int, bool>> entries;
    for (int k = 0; k < FSortIndexList->Count(); ++k)
      entries.push_back({FSortIndexList->GetSortColumn(k), FSortIndexList->IsAscending(k)});
    const bool full = FSortSettings->Full();
    order = AdvGridSort::StableOrder(count, [&](int i, int j) {
      for (size_t k = 0; k < entries.size(); ++k) {
        const auto [ACol, ascending] = entries[k];
        const int result = keys.Compare(ACol, i, j,
                                        ascending ? TSortDirection::sdAscending
                                                  : TSortDirection::sdDescending);
        if (result == 0 && full && k + 1 < entries.size()) continue;
        return ascending ? result : -result;
      }
      return 0;
    });
  } else {
    order.resize(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    TColumnSort(keys, FSortSettings->Direction(), FSortSettings->Full(), AllColCount() - 1,
                FSortSettings->BlankPos())
        .Run(order, 0, order.size(), FSortSettings->Column());
  }
  return order;
}

// Moves each block of rows to its new order under one update bracket: column 0 stays with
// NormalCellsOnly, the focus follows its row with MoveRowOnSort or keeps its place, and the
// scroll position is kept with KeepScrollOnSort.
void TZozIvozedOrer::ApplySortBlocks(const std::vector<TSortBlock>& blocks, bool indexed, bool inNodes) {
  const bool keepColumn0 = FSortSettings->NormalCellsOnly() && FixedCols() > 0;
  const bool moveRowOnSort = FNavigation->MoveRowOnSort();
  const bool disjunct = FMouseActions->DisjunctRowSelect();
  const int focused = Row();
  TSortScope scope(this);
  FTrackedRow = focused;
  for (const TSortBlock& block : blocks) {
    const int count = static_cast<int>(block.Order.size());
    std::vector<std::pair<String, TCellProperties*>> column0;
    if (keepColumn0)
      for (int r = block.First; r < block.First + count; ++r)
        column0.push_back({GetGridCell(0, r), GetGridObject(0, r)});
    ApplyRowOrder(block.First, block.Order, disjunct && moveRowOnSort);
    if (keepColumn0)
      for (int r = block.First; r < block.First + count; ++r) {
        SetGridCell(0, r, column0[static_cast<size_t>(r - block.First)].first);
        SetGridObject(0, r, column0[static_cast<size_t>(r - block.First)].second);
      }
  }
  // Column 0's cells went back to their rows, controls included, apart from their records.
  if (keepColumn0 && HasCellControls()) {
    CellsLeftTheirRecords();
    UpdateCellControls(false);
  }
  const int tracked = FTrackedRow;
  FTrackedRow = -1;
  if (inNodes || !(disjunct && !indexed)) {
    const int target = moveRowOnSort ? tracked : focused;
    if (target != Row() && target >= FixedRows() && target < RowCount()) FocusCell(Col(), target);
  }
  if (!inNodes && !indexed && OnRowUpdate && !moveRowOnSort) OnRowUpdate(this, focused, Row());
}

void TZozIvozedOrer::SortRange(bool indexed) {
  // The rows are ordered by what the edit ends with.
  EndEditBeforeRearranging();
  if (!FRecords.OriginsKept()) InitRowIndexList();
  const int first = FixedRows();
  const int count = RowCount() - FFixedFooters - first;
  if (count < 2) return;
  ApplySortBlocks({{first, RowSortOrder(first, count, indexed)}}, indexed, false);
}

// --- Whole-grid sorts -------------------------------------------------------------------------------

void TZozIvozedOrer::QSort() {
  TGridCheckScope check(this, "QSort");
  if (FSortSettings->Column() < 0) return;
  FSortIndexList->Clear();
  SortRange(false);
}

void TZozIvozedOrer::QSortIndexed() {
  TGridCheckScope check(this, "QSortIndexed");
  if (FSortIndexList->Count() == 0) throw EAdvGridError(u"No indexes specified for indexed sort");
  SortRange(true);
}

void TZozIvozedOrer::QUnSort() {
  TGridCheckScope check(this, "QUnSort");
  // Each row's entry tells where it stood before the first sort; without a full list there is
  // no such order to go back to.
  if (!FRecords.OriginsKept() || RowCount() < 2) return;
  // Hidden rows that took their entries along go back to their places too: every real row is
  // ordered, the shown ones by display row, the hidden ones by a new real index.
  bool hiddenEntries = true;
  for (int k = 0; k < FHiddenRows.Count(); ++k) hiddenEntries &= FHiddenRows.Items(k)->Cells().Marks.Origin >= 0;
  struct TRecordEntry {
    int Entry;
    int DisplRow;  // -1 for a hidden row
    TGridItem* Item;
  };
  std::vector<TRecordEntry> rows;
  rows.reserve(static_cast<size_t>(AllRowCount()));
  int hidden = 0;
  for (int d = 0; d < RowCount(); ++d) {
    while (hiddenEntries && hidden < FHiddenRows.Count() &&
           FHiddenRows.Items(hidden)->Idx() <= static_cast<int>(rows.size())) {
      TGridItem* item = FHiddenRows.Items(hidden++);
      rows.push_back({item->Cells().Marks.Origin, -1, item});
    }
    rows.push_back({FRecords.OriginOf(TDisplRow(d)), d, nullptr});
  }
  for (; hiddenEntries && hidden < FHiddenRows.Count(); ++hidden) {
    TGridItem* item = FHiddenRows.Items(hidden);
    rows.push_back({item->Cells().Marks.Origin, -1, item});
  }
  const std::vector<int> sorted =
      AdvGridSort::StableOrder(static_cast<int>(rows.size()), [&rows](int i, int j) {
        const int a = rows[static_cast<size_t>(i)].Entry, b = rows[static_cast<size_t>(j)].Entry;
        return a < b ? -1 : (a > b ? 1 : 0);
      });
  std::vector<int> order;
  order.reserve(static_cast<size_t>(RowCount()));
  std::unordered_map<const TGridItem*, int> newIdx;
  for (size_t p = 0; p < sorted.size(); ++p) {
    const TRecordEntry& row = rows[static_cast<size_t>(sorted[p])];
    if (row.Item)
      newIdx[row.Item] = static_cast<int>(p);
    else
      order.push_back(row.DisplRow);
  }
  const bool keepColumn0 = FSortSettings->NormalCellsOnly() && FixedCols() > 0;
  TSortScope scope(this);
  std::vector<std::pair<String, TCellProperties*>> column0;
  if (keepColumn0)
    for (int r = 0; r < RowCount(); ++r) column0.push_back({GetGridCell(0, r), GetGridObject(0, r)});
  const bool movesSelection = FMouseActions->DisjunctRowSelect() && FNavigation->MoveRowOnSort();
  // Hidden records going back to their places move too: their controls are placed once they
  // have their new real rows.
  const bool placesControls = !newIdx.empty() && HasCellControls();
  // The flags stay where they stood when the selection does not follow the rows, hidden records
  // going back to their places included.
  const std::vector<std::pair<int, uint32_t>> keptFlags =
      movesSelection ? std::vector<std::pair<int, uint32_t>>() : TakeRowFlags();
  TDisjunctCellsByRecord keptCells =
      movesSelection ? TDisjunctCellsByRecord() : TakeDisjunctCells();
  gControlsPlacedByCaller = placesControls;
  gFlagsHeld = true;
  ApplyRowOrder(0, order, movesSelection);
  gControlsPlacedByCaller = gFlagsHeld = false;
  if (!newIdx.empty())
    FRecords.RenumberHidden([&newIdx](const TGridItem& item) { return newIdx.at(&item); });
  PutRowFlags(keptFlags);
  PutDisjunctCells(std::move(keptCells));
  if (placesControls) UpdateCellControls(false);
  if (keepColumn0)
    for (int r = 0; r < RowCount(); ++r) {
      SetGridCell(0, r, column0[static_cast<size_t>(r)].first);
      SetGridObject(0, r, column0[static_cast<size_t>(r)].second);
    }
  // Column 0's cells went back to their rows, controls included, apart from their records.
  if (keepColumn0 && HasCellControls()) {
    CellsLeftTheirRecords();
    UpdateCellControls(false);
  }
}
