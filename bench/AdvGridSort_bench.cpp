// Click sorting of 10,000 rows by 5 columns, against two peers in one run. One iteration is the
// header's three-click cycle: ascending, descending, then the unsorted order back.
//   Grid        the string grid, each click a press and a release on the header cell sent as
//               messages (the grid's own press, release and sort);
//   StableSort  the floor: std::stable_sort of row indexes by the column's text (ordinal), the
//               permutation applied to a std::vector<std::vector<String>>, and the original
//               order restored from the kept indexes;
//   Qt          (where Qt 5 is installed) a QTableView with sorting on over a
//               QSortFilterProxyModel: sortByColumn both ways, then the source order.
// Compare the medians of the same work: Grid / StableSort is the grid's cost over the floor,
// Grid / Qt its standing against the toolkit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "bench/AdvGridSort_qt.h"
#include "bench/ShuffledMain.h"
#include "controls/grid/AdvGrid.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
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
  TBenchGrid() {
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
    Form->Show();
    const TRect header = Grid->CellRect(kSortCol, 0);
    Header = PointToLParam({(header.Left + header.Right) / 2, (header.Top + header.Bottom) / 2});
  }
  void Click() {
    Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, Header);
    Grid->Perform(WM_LBUTTONUP, 0, Header);
  }
  THeadlessUiSession Session;
  TForm* Form = nullptr;
  TZozIvozedOrer* Grid = nullptr;
  LPARAM Header = 0;
};

void BM_ClickSort_Grid(benchmark::State& state) {
  TBenchGrid bench;
  const String first = bench.Grid->GetGridCell(kSortCol, 1);
  // The clicks sort: one cycle, checked, before the timed ones.
  bench.Click();
  bool ascending = bench.Grid->SortSettings()->Column() == kSortCol;
  for (int r = 2; ascending && r <= kRows; ++r)
    ascending = bench.Grid->GetGridCell(kSortCol, r - 1) <= bench.Grid->GetGridCell(kSortCol, r);
  bench.Click();
  bench.Click();
  if (!ascending) state.SkipWithError("the first click did not sort the column");
  for (auto _ : state) {
    bench.Click();
    bench.Click();
    bench.Click();
  }
  // The cycle ends where it began: unsorted, no sort column.
  if (bench.Grid->GetGridCell(kSortCol, 1) != first || bench.Grid->SortSettings()->Column() != -1)
    state.SkipWithError("the third click did not restore the unsorted order");
  state.SetItemsProcessed(state.iterations() * 3 * kRows);
}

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
BENCHMARK(BM_ClickSort_StableSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickSort_Qt)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunShuffled(argc, argv); }
