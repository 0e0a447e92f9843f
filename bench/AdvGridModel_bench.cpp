// The string grid's model on 100,000 rows by 10 columns against two peers in one run: a plain
// vector of rows of strings, and (where Qt 5 is installed) a QStandardItemModel seen through a
// QSortFilterProxyModel in a QTableView. The work:
//   Fill        writing every cell's text;
//   Maps        mapping every display row and column to its real one, with 3 hidden columns and
//               1 % hidden rows (set in the column flags and the hidden-row store);
//   Remove      10,000 single-row removals near the top;
//   AutoSize    fitting the heights of 1,000 rows to their text.
// Each peer does the same work in its own terms; compare the times of the same work.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/AdvGridModel_qt.h"
#include "bench/ShuffledMain.h"
#include "controls/grid/core/AdvGrid.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiConst.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"

namespace {

constexpr int kCols = 10;
constexpr int kRows = 100000;
constexpr int kRemovals = 10000;
constexpr int kAutoSizeRows = 1000;

String CellText(int c, int r) { return UTF8ToString("Донација " + std::to_string(r * kCols + c)); }

// The canvas is the control's own; the benchmark measures with it as the grid does.
class TBenchAdvGrid : public TZozIvozedOrer {
 public:
  using TZozIvozedOrer::TZozIvozedOrer;
  using TCustomControl::Canvas;
};

struct TBenchGrid {
  explicit TBenchGrid(int rows) {
    Application->CreateForm(Form);
    Form->SetBounds(0, 0, 820, 640);
    Grid = new TBenchAdvGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 800, 600);
    Grid->SetColCount(kCols);
    Grid->SetRowCount(rows);
    Form->Show();
  }
  void Fill() {
    for (int r = 0; r < Grid->RowCount(); ++r)
      for (int c = 0; c < kCols; ++c) Grid->SetGridCell(c, r, CellText(c, r));
  }
  THeadlessUiSession Session;
  TForm* Form = nullptr;
  TBenchAdvGrid* Grid = nullptr;
};

using TRows = std::vector<std::vector<String>>;

TRows MakeRows(int rows) {
  TRows data(static_cast<size_t>(rows), std::vector<String>(kCols));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kCols; ++c) data[static_cast<size_t>(r)][static_cast<size_t>(c)] = CellText(c, r);
  return data;
}

// --- Fill ------------------------------------------------------------------------------------------

void BM_Fill_Grid(benchmark::State& state) {
  for (auto _ : state) {
    TBenchGrid bench(kRows);
    bench.Fill();
  }
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

void BM_Fill_Vector(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(MakeRows(kRows));
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

// --- Maps ------------------------------------------------------------------------------------------

void BM_Maps_Grid(benchmark::State& state) {
  TBenchGrid bench(kRows);
  TZozIvozedOrer* grid = bench.Grid;
  // Real columns 2, 5 and 7 hidden: flags cleared, the store's column count three less.
  for (int c : {2, 5, 7}) grid->SetColVisibleFlag(c, false);
  grid->SetColCount(kCols - 3);
  // Every hundredth real row hidden.
  for (int r = 50; r < kRows; r += 100) grid->HideRows(r, r);
  int64_t sum = 0;
  for (auto _ : state) {
    for (int r = 0; r < grid->RowCount(); ++r) sum += grid->RealRowIndex(r);
    for (int c = 0; c < grid->ColCount(); ++c) sum += grid->GetRealCol(c);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * grid->RowCount());
}

void BM_Maps_Vector(benchmark::State& state) {
  // The peer keeps a full index vector of the visible rows and columns.
  std::vector<int> rows, cols;
  for (int r = 0; r < kRows; ++r)
    if (r < 50 || (r - 50) % 100 != 0) rows.push_back(r);
  for (int c = 0; c < kCols; ++c)
    if (c != 2 && c != 5 && c != 7) cols.push_back(c);
  int64_t sum = 0;
  for (auto _ : state) {
    for (size_t r = 0; r < rows.size(); ++r) sum += rows[r];
    for (size_t c = 0; c < cols.size(); ++c) sum += cols[c];
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows.size()));
}

// --- Remove ----------------------------------------------------------------------------------------

void BM_Remove_Grid(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TBenchGrid bench(kRows);
    bench.Fill();
    state.ResumeTiming();
    for (int i = 0; i < kRemovals; ++i) bench.Grid->RemoveRows(1 + (i % 100), 1);
  }
  state.SetItemsProcessed(state.iterations() * kRemovals);
}

void BM_Remove_Vector(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TRows data = MakeRows(kRows);
    state.ResumeTiming();
    for (int i = 0; i < kRemovals; ++i) data.erase(data.begin() + 1 + (i % 100));
    benchmark::DoNotOptimize(data);
  }
  state.SetItemsProcessed(state.iterations() * kRemovals);
}

// --- AutoSize --------------------------------------------------------------------------------------

void BM_AutoSizeRows_Grid(benchmark::State& state) {
  TBenchGrid bench(kAutoSizeRows);
  bench.Fill();
  for (auto _ : state) bench.Grid->AutoSizeRows(false, 0);
  state.SetItemsProcessed(state.iterations() * kAutoSizeRows);
}

// The peer measures the same texts with the same canvas and keeps the tallest per row.
void BM_AutoSizeRows_Vector(benchmark::State& state) {
  TBenchGrid bench(1);
  TRows data = MakeRows(kAutoSizeRows);
  std::vector<int> heights(static_cast<size_t>(kAutoSizeRows));
  TCanvas* canvas = bench.Grid->Canvas();
  canvas->Font()->Assign(bench.Grid->Font());
  for (auto _ : state)
    for (size_t r = 0; r < data.size(); ++r) {
      int tallest = 0;
      for (const String& text : data[r]) {
        TRect rect{0, 0, 60, 20};
        DrawText(canvas->Handle(), text, rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        tallest = std::max(tallest, rect.Bottom - rect.Top);
      }
      heights[r] = tallest + 6;
    }
  benchmark::DoNotOptimize(heights);
  state.SetItemsProcessed(state.iterations() * kAutoSizeRows);
}

// --- Qt 5 ------------------------------------------------------------------------------------------

void BM_Fill_Qt(benchmark::State& state) {
  if (!advgridqt::Available()) {
    state.SkipWithError(advgridqt::kUnavailable);
    return;
  }
  for (auto _ : state) advgridqt::Fill(kRows, kCols);
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

void BM_Maps_Qt(benchmark::State& state) {
  if (!advgridqt::Available()) {
    state.SkipWithError(advgridqt::kUnavailable);
    return;
  }
  advgridqt::PrepareMaps(kRows, kCols);
  int64_t sum = 0;
  for (auto _ : state) sum += advgridqt::MapAll();
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kRows * 99 / 100);
}

void BM_Remove_Qt(benchmark::State& state) {
  if (!advgridqt::Available()) {
    state.SkipWithError(advgridqt::kUnavailable);
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    advgridqt::PrepareRemove(kRows, kCols);
    state.ResumeTiming();
    advgridqt::RemoveRows(kRemovals);
  }
  state.SetItemsProcessed(state.iterations() * kRemovals);
}

void BM_AutoSizeRows_Qt(benchmark::State& state) {
  if (!advgridqt::Available()) {
    state.SkipWithError(advgridqt::kUnavailable);
    return;
  }
  advgridqt::PrepareAutoSize(kAutoSizeRows, kCols);
  for (auto _ : state) advgridqt::ResizeRowsToContents();
  state.SetItemsProcessed(state.iterations() * kAutoSizeRows);
}

}  // namespace

BENCHMARK(BM_Fill_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Maps_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Maps_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Maps_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remove_Grid)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Remove_Vector)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Remove_Qt)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AutoSizeRows_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoSizeRows_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoSizeRows_Qt)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::RunShuffled(argc, argv); }
