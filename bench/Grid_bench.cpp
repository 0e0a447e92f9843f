// Painting a string grid of 1,000,000 rows: one full paint of the client area with the grid
// scrolled to its first row and to row 999,000, with every row of the default height (offsets
// computed) and with row heights set one by one (offsets from prefix sums), with and without cell
// texts. The paint touches only the rows that show, so both positions should cost the same: the
// two positions alternate over rounds (GRID_BENCH_ROUNDS) and the medians are printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/UiSession.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kCols = 8;

class TBenchGrid : public TStringGrid {
 public:
  explicit TBenchGrid(TComponent* owner) : TStringGrid(owner) {}
  void PaintOnce() { Paint(); }
  int CellCount = 0;
  int Texts = 0;
 protected:
  void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override {
    ++CellCount;
    if (!this->Cells(col, row).empty()) ++Texts;
    TStringGrid::DrawCell(col, row, rect, state);
  }
};

// Texts of the same length at both positions, so that only the grid's own work can differ.
void FillRows(TStringGrid* grid, int from, int count) {
  for (int row = from; row < from + count && row < kRows; ++row) {
    std::string number = std::to_string(row);
    number.insert(0, 7 - number.size(), '0');
    for (int col = 0; col < kCols; ++col)
      grid->SetCells(col, row, UTF8ToString("Членарина " + number + "/" + std::to_string(col)));
  }
}

// Paints a side makes in one round.
constexpr int kPaintsPerRound = 20;

struct TPairLine {
  std::string Name;
  bench::TAlternated Times;
  double Cells = 0;
};

std::vector<TPairLine>& Lines() {
  static std::vector<TPairLine> lines;
  return lines;
}

// GRID_BENCH_ROUNDS sets the rounds of each pair (9 by default).
int Rounds() { return bench::RoundsFrom("GRID_BENCH_ROUNDS", 9); }

// The grid at row 999,000 (own) against the same grid at its first row (peer), the two
// alternating over the rounds so that load on the machine hits both positions alike. Each side
// scrolls there first (the current cell, with its highlight and focus rectangle, shows at both),
// then paints; the one scroll is shared by its paints.
void BM_PaintMillionRowGrid(benchmark::State& state) {
  const bool mixedHeights = state.range(0) != 0;
  const bool withText = state.range(1) != 0;
  THeadlessUiSession session;
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, 820, 640);
  auto* grid = new TBenchGrid(form);
  grid->SetParent(form);
  grid->SetBounds(0, 0, 800, 600);
  grid->SetColCount(kCols);
  grid->SetRowCount(kRows);
  grid->SetDefaultColWidth(95);
  grid->SetDefaultRowHeight(20);
  if (mixedHeights)
    for (int row = 1; row < kRows; row += 97) grid->SetRowHeights(row, 26);
  if (withText) {
    FillRows(grid, 0, 40);
    FillRows(grid, 999000, 40);
  }
  form->Show();
  bool scrolled = true;
  auto paintsAt = [&](int top) {
    return [&, top] {
      grid->SetRow(top);
      grid->SetTopRow(top);
      scrolled = scrolled && grid->TopRow() == top;
      for (int i = 0; i < kPaintsPerRound; ++i) grid->PaintOnce();
    };
  };
  for (auto _ : state) {
    const bench::TAlternated t = bench::Alternate(Rounds(), paintsAt(999000), paintsAt(1));
    state.SetIterationTime(t.OwnWall / kPaintsPerRound);
    state.counters["far_cpu_us"] = t.OwnCpu * 1e6 / kPaintsPerRound;
    state.counters["near_cpu_us"] = t.PeerCpu * 1e6 / kPaintsPerRound;
    state.counters["cpu_ratio"] = t.CpuRatio;
    state.counters["load"] = t.LoadAfter;
    const double paintsMade = 2.0 * Rounds() * kPaintsPerRound;
    Lines().push_back({std::string(mixedHeights ? "mixed heights" : "default heights") +
                           (withText ? ", text" : ", no text"),
                       t, grid->CellCount / paintsMade});
  }
  if (!scrolled) state.SkipWithError("the grid did not scroll to the row");
}

BENCHMARK(BM_PaintMillionRowGrid)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"mixed", "text"})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("medians of %d alternating rounds of %d paints; far is the grid at row 999,000, "
              "near at row 1\n",
              Rounds(), kPaintsPerRound);
  for (const TPairLine& line : Lines()) {
    const bench::TAlternated& t = line.Times;
    std::printf("%-24s far %8.1f us cpu  near %8.1f us cpu  cpu far/near %.2f  wall far/near %.2f"
                "  %.0f cells a paint  load %.1f-%.1f\n",
                line.Name.c_str(), t.OwnCpu * 1e6 / kPaintsPerRound,
                t.PeerCpu * 1e6 / kPaintsPerRound, t.CpuRatio, t.WallRatio, line.Cells,
                t.LoadBefore, t.LoadAfter);
  }
  return 0;
}
