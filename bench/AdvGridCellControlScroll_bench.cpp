// Scrolling a string grid of 100,000 rows that holds cell controls: the top row is moved a page
// at a time from the first row to the last and back, and each move places the controls again.
// Two grids: one check box in row 10, and one check box in each of 50 rows from row 1 (all in
// view at the start, all out of view after the first page). Only the rows in view and the
// controls placed before should be visited, so the cost of a page should not grow with the rows.
// Every row holds a text. The time is that of the whole sweep; compare the medians of CPU time.
#include <benchmark/benchmark.h>

#include "bench/ShuffledMain.h"
#include "controls/grid/core/AdvGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/UiSession.h"

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 6;
constexpr int kWidth = 800, kHeight = 600;

void RunScroll(benchmark::State& state) {
  const int controls = static_cast<int>(state.range(0));
  THeadlessUiSession session;
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, kWidth + 20, kHeight + 20);
  auto* grid = new TZozIvozedOrer(form);
  grid->SetParent(form);
  grid->SetBounds(0, 0, kWidth, kHeight);
  grid->SetColCount(kCols);
  grid->SetRowCount(kRows);
  // Every row holds a text, as a filled grid does: every row is stored.
  for (int row = 0; row < kRows; ++row) grid->SetGridCell(1, row, u"Член");
  form->Show();
  const int firstRow = controls == 1 ? 10 : 1;
  for (int i = 0; i < controls; ++i) {
    auto* box = new TCheckBox(grid);
    box->SetParent(grid);
    grid->CellControls()->AddControl(2, firstRow + i, box);
  }
  grid->UpdateCellControls(false);
  const int page = grid->VisibleRowCount();
  if (page < 10) state.SkipWithError("the grid shows too few rows");
  int pages = 0;
  for (auto _ : state) {
    for (int top = grid->FixedRows(); top < kRows - page; top += page, ++pages) grid->SetTopRow(top);
    grid->SetTopRow(grid->FixedRows());
  }
  state.counters["pages_per_sweep"] = static_cast<double>(pages) / static_cast<double>(state.iterations());
}

BENCHMARK(RunScroll)->Name("BM_ScrollWithCellControls")->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunShuffled(argc, argv); }
