// The string grid's data operations on 100,000 rows of ids, Cyrillic names and amounts, against
// the floor of the same work done directly:
//   SortNumber  the amounts column, ascending (the grid detects the numbers);
//   SortText    the names column, ascending (equal names ordered by the columns to their right,
//               as the grid's Full setting does; NoTies without that);
//   Filter      the names by "*ск*", applied and removed;
//   Group       100,000 rows grouped by a column of 1,000 values (sorting included), against
//               sorting that column alone on the same grid.
// The floor sorts row indexes with std::stable_sort over the column's strings or over values
// parsed once, and filters with a loop of the grid's own matcher, its condition read once; it
// moves no rows. The Qt 5 peer is a QSortFilterProxyModel over a QStandardItemModel (amounts held
// as doubles, the wildcard as a QRegularExpression set on the proxy taken off its source), built
// where Qt 5 is installed; its sort breaks no ties. The sides alternate (shuffled repetitions); compare the medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/AdvGridDataOps_qt.h"
#include "bench/ShuffledMain.h"
#include "controls/grid/core/AdvGrid.h"
#include "controls/common/AdvUtil.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"

namespace {

constexpr int kRows = 100000;
constexpr int kIdCol = 1, kNameCol = 2, kAmountCol = 3;
const char16_t* const kFilter = u"*ск*";

struct TData {
  std::vector<String> Ids, Names, Amounts;
};

const TData& Data() {
  static const TData data = [] {
    const char16_t* first[] = {u"Ана", u"Борис", u"Весна", u"Горан", u"Дарко", u"Елена",
                               u"Живко", u"Зоран", u"Ивана", u"Јован", u"Катерина", u"Љупчо"};
    const char16_t* last[] = {u"Петровски", u"Николовска", u"Стојанов", u"Трајковска",
                              u"Илиев", u"Костова", u"Симоновски", u"Атанасова", u"Ристов"};
    std::mt19937 random(42);
    TData d;
    for (int r = 0; r < kRows; ++r) {
      d.Ids.push_back(IntToStr(100000 + static_cast<int>(random() % 900000)));
      d.Names.push_back(String(first[random() % 12]) + u" " + last[random() % 9]);
      const int cents = static_cast<int>(random() % 10000000);
      d.Amounts.push_back(IntToStr(cents / 100) + u"." + IntToStr(10 + cents % 90));
    }
    return d;
  }();
  return data;
}

struct TBenchGrid {
  TBenchGrid() {
    Application->CreateForm(Form);
    Form->SetBounds(0, 0, 820, 640);
    Grid = new TZozIvozedOrer(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 800, 600);
    Grid->SetColCount(4);
    Grid->SetRowCount(kRows + 1);
    const TData& d = Data();
    for (int r = 0; r < kRows; ++r) {
      Grid->SetGridCell(0, r + 1, IntToStr(r + 1));
      Grid->SetGridCell(kIdCol, r + 1, d.Ids[static_cast<size_t>(r)]);
      Grid->SetGridCell(kNameCol, r + 1, d.Names[static_cast<size_t>(r)]);
      Grid->SetGridCell(kAmountCol, r + 1, d.Amounts[static_cast<size_t>(r)]);
    }
    Form->Show();
  }
  THeadlessUiSession Session;
  TForm* Form = nullptr;
  TZozIvozedOrer* Grid = nullptr;
};

TBenchGrid& Bench() {
  static TBenchGrid bench;
  return bench;
}

// --- Sorting ----------------------------------------------------------------------------------------

double Amount(TZozIvozedOrer* grid, int row) {
  double value = 0;
  TryStrToFloat(grid->GetGridCell(kAmountCol, row), value, TFormatSettings::Invariant());
  return value;
}

// Whether the rows stand in the order the sort promises: by the column, equal names by amount
// when ties are broken.
bool InOrder(TZozIvozedOrer* grid, int column, bool full) {
  for (int r = 2; r <= kRows; ++r) {
    if (column == kAmountCol) {
      if (Amount(grid, r - 1) > Amount(grid, r)) return false;
      continue;
    }
    const String above = grid->GetGridCell(column, r - 1), below = grid->GetGridCell(column, r);
    if (above > below) return false;
    if (full && above == below && Amount(grid, r - 1) > Amount(grid, r)) return false;
  }
  return true;
}

void SortGrid(benchmark::State& state, int column, bool full = true) {
  TZozIvozedOrer* grid = Bench().Grid;
  grid->SortSettings()->SetColumn(column);
  grid->SortSettings()->SetFull(full);
  bool checked = false;
  for (auto _ : state) {
    grid->QSort();
    state.PauseTiming();
    if (!checked && !InOrder(grid, column, full)) state.SkipWithError("rows out of order");
    checked = true;
    grid->QUnSort();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SortNumber_Grid(benchmark::State& state) { SortGrid(state, kAmountCol); }
void BM_SortText_Grid(benchmark::State& state) { SortGrid(state, kNameCol); }
// Without Full: equal names are not ordered further by the columns to the right, as the floor.
void BM_SortTextNoTies_Grid(benchmark::State& state) { SortGrid(state, kNameCol, false); }

void BM_SortNumber_Floor(benchmark::State& state) {
  const TData& d = Data();
  for (auto _ : state) {
    std::vector<double> values(d.Amounts.size());
    for (size_t i = 0; i < values.size(); ++i) {
      double v = 0;
      TryStrToFloat(d.Amounts[i], v, TFormatSettings::Invariant());
      values[i] = v;
    }
    std::vector<int> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&values](int a, int b) { return values[static_cast<size_t>(a)] < values[static_cast<size_t>(b)]; });
    benchmark::DoNotOptimize(order.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SortText_Floor(benchmark::State& state) {
  const TData& d = Data();
  for (auto _ : state) {
    std::vector<int> order(d.Names.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&d](int a, int b) {
      return d.Names[static_cast<size_t>(a)] < d.Names[static_cast<size_t>(b)];
    });
    benchmark::DoNotOptimize(order.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// --- Filtering --------------------------------------------------------------------------------------

void BM_Filter_Grid(benchmark::State& state) {
  TZozIvozedOrer* grid = Bench().Grid;
  grid->Filter()->Clear();
  TFilterData* condition = grid->Filter()->Add();
  condition->SetColumn(kNameCol);
  condition->SetCondition(kFilter);
  for (auto _ : state) {
    grid->SetFilterActive(true);
    grid->SetFilterActive(false);
  }
  grid->SetFilterActive(true);
  state.counters["shown"] = grid->RowCount() - 1;
  grid->SetFilterActive(false);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Filter_Floor(benchmark::State& state) {
  const TData& d = Data();
  int shown = 0;
  for (auto _ : state) {
    std::vector<int> failing;
    const AdvUtil::TFilterMatcher matcher(kFilter, true);
    for (size_t i = 0; i < d.Names.size(); ++i)
      if (!matcher.Matches(d.Names[i])) failing.push_back(static_cast<int>(i));
    shown = kRows - static_cast<int>(failing.size());
    benchmark::DoNotOptimize(failing.data());
  }
  state.counters["shown"] = shown;
  state.SetItemsProcessed(state.iterations() * kRows);
}

// --- Grouping ---------------------------------------------------------------------------------------

// Its own grid: grouping removes the column and restructures the rows. Between repetitions the
// cells are written back in their first order, untimed, so every run groups unsorted rows.
struct TGroupBenchGrid {
  TGroupBenchGrid() {
    Application->CreateForm(Form);
    Form->SetBounds(0, 0, 820, 640);
    Grid = new TZozIvozedOrer(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 800, 600);
    Grid->SetColCount(3);
    Grid->SetRowCount(kRows + 1);
    Fill();
    Form->Show();
  }
  // 1,000 group values, from the ids.
  void Fill() {
    const TData& d = Data();
    for (int r = 0; r < kRows; ++r) {
      const int key = StrToInt(d.Ids[static_cast<size_t>(r)]) % 1000;
      Grid->SetGridCell(1, r + 1, u"G" + IntToStr(key));
      Grid->SetGridCell(2, r + 1, d.Names[static_cast<size_t>(r)]);
    }
  }
  TForm* Form = nullptr;
  TZozIvozedOrer* Grid = nullptr;
};

TGroupBenchGrid& GroupBench() {
  Bench();  // the session the grid lives in
  static TGroupBenchGrid bench;
  return bench;
}

void BM_Group_Grid(benchmark::State& state) {
  TZozIvozedOrer* grid = GroupBench().Grid;
  for (auto _ : state) {
    grid->Group(1);
    state.PauseTiming();
    state.counters["groups"] = grid->NodeRowCount();
    if (grid->RowCount() != kRows + 1 + grid->NodeRowCount()) state.SkipWithError("rows lost");
    grid->UnGroup();
    GroupBench().Fill();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The sort that grouping starts with, alone.
void BM_GroupSortAlone_Grid(benchmark::State& state) {
  TZozIvozedOrer* grid = GroupBench().Grid;
  for (auto _ : state) {
    grid->SortSettings()->SetColumn(1);
    grid->QSort();
    state.PauseTiming();
    GroupBench().Fill();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// --- Qt 5 ------------------------------------------------------------------------------------------

bool PrepareQt(benchmark::State& state) {
  if (!advgriddataqt::Available()) {
    state.SkipWithError(advgriddataqt::kUnavailable);
    return false;
  }
  static const bool prepared = [] {
    const TData& d = Data();
    advgriddataqt::Prepare(d.Ids, d.Names, d.Amounts);
    return true;
  }();
  return prepared;
}

void SortQt(benchmark::State& state, int column) {
  if (!PrepareQt(state)) return;
  for (auto _ : state) {
    advgriddataqt::Sort(column);
    state.PauseTiming();
    advgriddataqt::UnSort();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SortNumber_Qt(benchmark::State& state) { SortQt(state, kAmountCol); }
void BM_SortText_Qt(benchmark::State& state) { SortQt(state, kNameCol); }

void BM_Filter_Qt(benchmark::State& state) {
  if (!PrepareQt(state)) return;
  int shown = 0;
  for (auto _ : state) shown = advgriddataqt::FilterAndClear(kFilter, kNameCol);
  state.counters["shown"] = shown;
  state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(BM_SortNumber_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNumber_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortText_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTextNoTies_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortText_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Group_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupSortAlone_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNumber_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortText_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter_Qt)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::RunShuffled(argc, argv); }
