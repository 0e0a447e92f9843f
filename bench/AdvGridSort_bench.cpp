// Click sorting of 10,000 rows by 5 columns, against two peers in one run. One iteration is the
// header's three-click cycle: ascending, descending, then the unsorted order back.
//   Grid        the string grid, each click a press and a release on the header cell sent as
//               messages (the grid's own press, release and sort);
//   StableSort  the floor: std::stable_sort of row indexes by the column's text (ordinal), the
//               permutation applied to a std::vector<std::vector<String>>, and the original
//               order restored from the kept indexes;
//   GridRecords the same grid whose records carry state of their own, which a sort moves with
//               each record: persistent row flags on a tenth of the records (moved with their rows),
//               a check box over a cell of eight records, and 100 records hidden;
//   Qt          (where Qt 5 is installed) a QTableView with sorting on over a
//               QSortFilterProxyModel: sortByColumn both ways, then the source order.
// Compare the medians of the same work: Grid / StableSort is the grid's cost over the floor,
// Grid / Qt its standing against the toolkit, GridRecords / Grid what the records' state costs.
// The grid cases count the allocations of one cycle (allocs_per_row, per sorted row): the state
// moves with its records in a few lists, not an allocation per record, so GridRecords should
// stay at Grid's figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "bench/AdvGridSort_qt.h"
#include "bench/AllocationCount.h"
#include "bench/ShuffledMain.h"
#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/UiSession.h"
#include "platform/win/Messages.h"

namespace {

constexpr int kCols = 5;
constexpr int kRows = 10000;
constexpr int kSortCol = 2;

// Texts in a shuffled order: the number runs through every value once.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t(static_cast<size_t>(kRows * kCols));
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c)
        t[static_cast<size_t>(r * kCols + c)] =
            "Донација " + std::to_string((static_cast<long long>(r) * 7919 + c * 104729) % kRows);
    return t;
  }();
  return texts;
}
const char* Text(int c, int r) { return Texts()[static_cast<size_t>(r * kCols + c)].c_str(); }

struct TBenchGrid {
  explicit TBenchGrid(bool withRecordState = false) {
    Application->CreateForm(Form);
    Form->SetBounds(0, 0, 820, 640);
    Grid = new TZozIvozedOrer(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 800, 600);
    Grid->SetColCount(kCols);
    Grid->SetRowCount(kRows + 1);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) Grid->SetGridCell(c, r + 1, UTF8ToString(Text(c, r)));
    Grid->SortSettings()->SetShow(true);
    Grid->SortSettings()->SetUndoSort(true);
    if (withRecordState) KeepRecordState();
    Form->Show();
    const TRect header = Grid->CellRect(kSortCol, 0);
    Header = PointToLParam({(header.Left + header.Right) / 2, (header.Top + header.Bottom) / 2});
  }
  ~TBenchGrid() {
    // The controls go before the grid, which lists them without owning them.
    Grid->CellControls()->Clear();
  }
  // Persistent flags on every tenth record, moved with their rows on a sort; check boxes over a
  // cell of eight records; ten runs of ten hidden records.
  void KeepRecordState() {
    Grid->MouseActions()->SetDisjunctRowSelect(true);
    Grid->MouseActions()->SetRowSelectPersistent(true);
    Grid->Navigation()->SetMoveRowOnSort(true);
    for (int r = 1; r <= kRows; r += 10) Grid->SetRowSelect(r, true);
    // A header click in this mode adds the focused row, display row 1, to the flags: the records
    // shown there in each order (the first record, the least and the greatest key) are flagged
    // from the start, so the clicks leave the set of flags as it is.
    Grid->SetRowSelect(1, true);
    int least = 1, greatest = 1;
    for (int r = 2; r <= kRows; ++r) {
      if (Grid->GetGridCell(kSortCol, r) < Grid->GetGridCell(kSortCol, least)) least = r;
      if (Grid->GetGridCell(kSortCol, r) > Grid->GetGridCell(kSortCol, greatest)) greatest = r;
    }
    Grid->SetRowSelect(least, true);
    Grid->SetRowSelect(greatest, true);
    for (int i = 0; i < 8; ++i) {
      auto* box = new TCheckBox(Form);
      box->SetParent(Grid);
      const int row = 1 + i * (kRows / 8);
      Grid->CellControls()->AddControl(kCols - 1, row, box);
      Boxes.push_back({box, Grid->GetGridCell(kSortCol, row)});
    }
    for (int r = kRows - 100; r > 0; r -= kRows / 10) Grid->HideRows(r, r + 9);
    Grid->UpdateCellControls(false);
    FlaggedKeys = FlaggedSortKeys();
  }
  // The sort keys of the flagged records shown, in display order (flags are kept by record).
  std::vector<String> FlaggedSortKeys() const {
    std::vector<String> keys;
    for (int r = 1; r < Grid->RowCount(); ++r)
      if (Grid->GetRowSelect(Grid->RealRowIndex(r))) keys.push_back(Grid->GetGridCell(kSortCol, r));
    return keys;
  }
  // Whether each check box is listed in the row of its own record and shown over its cell.
  bool BoxesWithTheirRecords() const {
    for (const auto& [box, key] : Boxes) {
      int listedRow = -1;
      for (int i = 0; i < Grid->CellControls()->Count(); ++i)
        if (Grid->CellControls()->GetItem(i)->Control == box) listedRow = Grid->CellControls()->GetItem(i)->Y;
      if (listedRow < 0) return false;
      const int shown = Grid->DisplRowIndex(listedRow);
      if (Grid->GetGridCell(kSortCol, shown) != key) return false;
      // Out of view the box is hidden; in view it stands over its cell.
      const TRect cell = Grid->CellRect(kCols - 1, shown);
      const bool inView = cell.Bottom > cell.Top;
      if (box->Visible() != inView || (inView && box->Top() != cell.Top - 1)) return false;
    }
    return true;
  }
  void Click() {
    Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, Header);
    Grid->Perform(WM_LBUTTONUP, 0, Header);
  }
  THeadlessUiSession Session;
  TForm* Form = nullptr;
  TZozIvozedOrer* Grid = nullptr;
  LPARAM Header = 0;
  std::vector<std::pair<TCheckBox*, String>> Boxes;  // each box with its record's sort key
  std::vector<String> FlaggedKeys;                   // the flagged records' keys, unsorted
};

void RunClickSort(benchmark::State& state, bool withRecordState) {
  TBenchGrid bench(withRecordState);
  const String first = bench.Grid->GetGridCell(kSortCol, 1);
  // The clicks sort: one cycle, checked, before the timed ones.
  bench.Click();
  bool ascending = bench.Grid->SortSettings()->Column() == kSortCol;
  for (int r = 2; ascending && r < bench.Grid->RowCount(); ++r)
    ascending = bench.Grid->GetGridCell(kSortCol, r - 1) <= bench.Grid->GetGridCell(kSortCol, r);
  bool stateFollows = true;
  if (withRecordState) {
    // Sorted, the flagged records' keys come in sorted order, and each box is over its record.
    std::vector<String> expected = bench.FlaggedKeys;
    std::sort(expected.begin(), expected.end());
    stateFollows = bench.FlaggedSortKeys() == expected && bench.BoxesWithTheirRecords();
  }
  bench.Click();
  bench.Click();
  // A second cycle, with nothing else in it, counts what the clicks allocate.
  const long allocationsBefore = AllocationCount();
  bench.Click();
  bench.Click();
  bench.Click();
  const long allocations = AllocationCount() - allocationsBefore;
  if (!ascending) state.SkipWithError("the first click did not sort the column");
  if (!stateFollows) state.SkipWithError("a record's flag or control did not follow it");
  for (auto _ : state) {
    bench.Click();
    bench.Click();
    bench.Click();
  }
  // The cycle ends where it began: unsorted, no sort column, each record's state with it.
  if (bench.Grid->GetGridCell(kSortCol, 1) != first || bench.Grid->SortSettings()->Column() != -1)
    state.SkipWithError("the third click did not restore the unsorted order");
  if (withRecordState && (bench.FlaggedSortKeys() != bench.FlaggedKeys || !bench.BoxesWithTheirRecords()))
    state.SkipWithError("after the cycle a record's flag or control is not with it");
  state.SetItemsProcessed(state.iterations() * 3 * kRows);
  state.counters["allocs_per_cycle"] = static_cast<double>(allocations);
  state.counters["allocs_per_row"] = static_cast<double>(allocations) / kRows;
}

void BM_ClickSort_Grid(benchmark::State& state) { RunClickSort(state, false); }
void BM_ClickSort_GridRecords(benchmark::State& state) { RunClickSort(state, true); }

using TRows = std::vector<std::vector<String>>;

void Apply(TRows& rows, std::vector<int>& origin, const std::vector<size_t>& order) {
  TRows sorted;
  sorted.reserve(rows.size());
  std::vector<int> moved(origin.size());
  for (size_t i = 0; i < order.size(); ++i) {
    sorted.push_back(std::move(rows[order[i]]));
    moved[i] = origin[order[i]];
  }
  rows.swap(sorted);
  origin.swap(moved);
}

void BM_ClickSort_StableSort(benchmark::State& state) {
  TRows rows(static_cast<size_t>(kRows), std::vector<String>(kCols));
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) rows[static_cast<size_t>(r)][static_cast<size_t>(c)] = UTF8ToString(Text(c, r));
  std::vector<int> origin(static_cast<size_t>(kRows));
  std::iota(origin.begin(), origin.end(), 0);
  std::vector<size_t> order(static_cast<size_t>(kRows));
  const String first = rows[0][kSortCol];
  for (auto _ : state) {
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return rows[a][kSortCol] < rows[b][kSortCol]; });
    Apply(rows, origin, order);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return rows[b][kSortCol] < rows[a][kSortCol]; });
    Apply(rows, origin, order);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return origin[a] < origin[b]; });
    Apply(rows, origin, order);
  }
  if (rows[0][kSortCol] != first) state.SkipWithError("the unsorted order was not restored");
  state.SetItemsProcessed(state.iterations() * 3 * kRows);
}

void BM_ClickSort_Qt(benchmark::State& state) {
  if (!advgridsortqt::Available()) {
    state.SkipWithError(advgridsortqt::kUnavailable);
    return;
  }
  advgridsortqt::Prepare(kRows, kCols, Text);
  const std::string first = advgridsortqt::FirstShown(kSortCol);
  for (auto _ : state) advgridsortqt::ThreeClicks(kSortCol);
  if (first != advgridsortqt::FirstShown(kSortCol)) state.SkipWithError("the source order was not restored");
  state.SetItemsProcessed(state.iterations() * 3 * kRows);
}

BENCHMARK(BM_ClickSort_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickSort_GridRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickSort_StableSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickSort_Qt)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunShuffled(argc, argv); }
