// The base grid's cell access against the plain string grid's, on 100,000 cells (100 columns by
// 1,000 rows) in one run: reading and writing every cell's text with no properties, with
// properties on every cell, and with 10 % of the cells in merged ranges, and reading every
// cell's properties. The peer is Cells/SetCells of the same grid; the sides alternate over rounds
// and the figures are medians (BASEGRID_BENCH_ROUNDS). The goal: a plain grid's writes within
// 1.3x of the peer, its reads within 1.2x.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "controls/grid/base/BaseGrid.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"

namespace {

constexpr int kCols = 100;
constexpr int kRows = 1000;

enum TLayout { lyPlain, lyAllProperties, lyTenPercentMerged };

struct TBenchGrid {
  explicit TBenchGrid(TLayout layout) {
    Application->CreateForm(Form);
    Form->SetBounds(0, 0, 820, 640);
    Grid = new TBaseGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 800, 600);
    Grid->SetColCount(kCols);
    Grid->SetRowCount(kRows);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c)
        Grid->SetGridCell(c, r, UTF8ToString("Членарина " + std::to_string(r * kCols + c)));
    if (layout == lyAllProperties)
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) Grid->GetCellProperties(c, r);
    if (layout == lyTenPercentMerged)
      // One 2 x 1 range in every tenth pair of cells of a row: 10 % of the cells merged.
      for (int r = 0; r < kRows; ++r)
        for (int c = 1; c + 1 < kCols; c += 20) Grid->MergeCells(c, r, 2, 1);
    Form->Show();
  }
  THeadlessUiSession Session;
  TForm* Form = nullptr;
  TBaseGrid* Grid = nullptr;
};

// Passes over all cells a side makes in one round: tens of milliseconds, well above the clock's
// grain and the scheduler's slices.
constexpr int kPassesPerRound = 10;

struct TPairLine {
  std::string Name;
  bench::TAlternated Times;
};

std::vector<TPairLine>& Lines() {
  static std::vector<TPairLine> lines;
  return lines;
}

// BASEGRID_BENCH_ROUNDS sets the rounds of each pair (9 by default).
int Rounds() { return bench::RoundsFrom("BASEGRID_BENCH_ROUNDS", 9); }

void Report(benchmark::State& state, const std::string& name, const bench::TAlternated& t) {
  state.SetIterationTime(t.OwnWall);
  state.counters["own_cpu_ms"] = t.OwnCpu * 1e3;
  state.counters["peer_cpu_ms"] = t.PeerCpu * 1e3;
  state.counters["cpu_ratio"] = t.CpuRatio;
  state.counters["wall_ratio"] = t.WallRatio;
  state.counters["load"] = t.LoadAfter;
  Lines().push_back({name, t});
}

const char* LayoutName(int64_t layout) {
  static const char* const names[] = {"plain", "all properties", "10 % merged"};
  return names[layout];
}

// GetCellText against Cells, every cell of the grid, the sides alternating over the rounds.
void BM_Read(benchmark::State& state) {
  TBenchGrid bench(static_cast<TLayout>(state.range(0)));
  TBaseGrid* grid = bench.Grid;
  size_t total = 0;
  auto own = [&] {
    for (int pass = 0; pass < kPassesPerRound; ++pass)
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) total += grid->GetCellText(c, r).size();
  };
  auto peer = [&] {
    for (int pass = 0; pass < kPassesPerRound; ++pass)
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) total += grid->Cells(c, r).size();
  };
  for (auto _ : state)
    Report(state, std::string("read ") + LayoutName(state.range(0)),
           bench::Alternate(Rounds(), own, peer));
  benchmark::DoNotOptimize(total);
}

// SetCellText against SetCells; each pass writes one of two texts, so every write changes the cell.
void BM_Write(benchmark::State& state) {
  TBenchGrid bench(static_cast<TLayout>(state.range(0)));
  TBaseGrid* grid = bench.Grid;
  const std::vector<String> texts = {u"Донација 1", u"Трошок 22"};
  int turn = 0;
  auto own = [&] {
    for (int pass = 0; pass < kPassesPerRound; ++pass) {
      const String& text = texts[static_cast<size_t>(turn++ & 1)];
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) grid->SetCellText(c, r, text);
    }
  };
  auto peer = [&] {
    for (int pass = 0; pass < kPassesPerRound; ++pass) {
      const String& text = texts[static_cast<size_t>(turn++ & 1)];
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) grid->SetCells(c, r, text);
    }
  };
  for (auto _ : state)
    Report(state, std::string("write ") + LayoutName(state.range(0)),
           bench::Alternate(Rounds(), own, peer));
}

void BM_GetCellProperties(benchmark::State& state) {
  TBenchGrid bench(lyAllProperties);
  TBaseGrid* grid = bench.Grid;
  intptr_t total = 0;
  for (auto _ : state)
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) total += grid->GetCellProperties(c, r)->CellSpanX();
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations() * kCols * kRows);
}

#define LAYOUTS ArgName("layout")->Arg(lyPlain)->Arg(lyAllProperties)->Arg(lyTenPercentMerged)
BENCHMARK(BM_Read)->LAYOUTS->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Write)->LAYOUTS->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_GetCellProperties)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("medians of %d alternating rounds of %d passes over %d cells; own is the base grid, "
              "the peer Cells/SetCells\n",
              Rounds(), kPassesPerRound, kCols * kRows);
  for (const TPairLine& line : Lines()) {
    const bench::TAlternated& t = line.Times;
    std::printf("%-26s own %7.2f ms cpu  peer %7.2f ms cpu  cpu own/peer %.2f  wall own/peer %.2f"
                "  load %.1f-%.1f\n",
                line.Name.c_str(), t.OwnCpu * 1e3 / kPassesPerRound,
                t.PeerCpu * 1e3 / kPassesPerRound, t.CpuRatio, t.WallRatio, t.LoadBefore,
                t.LoadAfter);
  }
  return 0;
}
