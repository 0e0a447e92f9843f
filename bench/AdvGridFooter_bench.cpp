// The floating footer's totals: UpdateFooter(-1) over 100,000 rows with a sum, average, count,
// minimum, maximum, distinct and deviation column, with no hidden rows and with 1% hidden, against
// a plain loop over a std::vector<std::vector<String>> that reads the same numbers the same way
// (the floor); and 1,000 row removals in one update bracket with the footer shown. The two sides
// alternate over rounds and the ratio printed is the median of the rounds'.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

#include "bench/BenchSupport.h"
#include "controls/grid/core/AdvGrid.h"
#include "controls/common/AdvUtil.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"
#include "platform/win/HeadlessBackEnd.h"

namespace {

constexpr int Rows = 100'000;
constexpr int Rounds = 5;
// Columns 1-7 take the kinds in this order; column 0 is the fixed column.
constexpr uint8_t Kinds[] = {1, 2, 3, 4, 5, 8, 9};
constexpr int Cols = 8;

String Amount(int r, int c) { return IntToStr((r * 37 + c * 11) % 5000) + u".50"; }

// The number reader the grid uses for a cell's text.
double ReadNumber(const String& text) {
  const String n = AdvUtil::NormalizeNumericText(text);
  if (n.empty() || n == u"-") return 0;
  double v = 0;
  TryStrToFloat(n, v, TFormatSettings::Invariant());
  return v;
}

// The floor: the seven calculations over the rows of a plain table.
double PlainFooter(const std::vector<std::vector<String>>& rows) {
  double check = 0;
  const size_t n = rows.size();
  for (int k = 0; k < 7; ++k) {
    const size_t col = static_cast<size_t>(k + 1);
    double sum = 0, lo = 0, hi = 0;
    std::set<String> distinct;
    for (size_t r = 0; r < n; ++r) {
      const double v = ReadNumber(rows[r][col]);
      sum += v;
      if (r == 0 || v < lo) lo = v;
      if (r == 0 || v > hi) hi = v;
      if (Kinds[k] == 8) distinct.insert(AnsiUpperCase(rows[r][col]));
    }
    double result = 0;
    switch (Kinds[k]) {
      case 1: result = sum; break;
      case 2: result = sum / static_cast<double>(n); break;
      case 3: result = static_cast<double>(n); break;
      case 4: result = lo; break;
      case 5: result = hi; break;
      case 8: result = static_cast<double>(distinct.size()); break;
      case 9: {
        const double avg = sum / static_cast<double>(n);
        double squares = 0;
        for (size_t r = 0; r < n; ++r) {
          const double d = ReadNumber(rows[r][col]) - avg;
          squares += d * d;
        }
        result = std::sqrt(squares / static_cast<double>(n));
        break;
      }
      default: break;
    }
    check += result;
  }
  return check;
}

struct TFooterSession {
  THeadlessSession Session;
  TZozIvozedOrer* Grid = new TZozIvozedOrer(nullptr);
  std::vector<std::vector<String>> Plain;
  explicit TFooterSession(bool hideOnePercent) {
    Grid->SetColCount(Cols);
    Grid->SetRowCount(Rows + 2);
    Grid->SetFixedRows(1);
    Plain.resize(Rows, std::vector<String>(Cols));
    for (int r = 1; r <= Rows; ++r)
      for (int c = 1; c < Cols; ++c) {
        Grid->SetGridCell(c, r, Amount(r, c));
        Plain[static_cast<size_t>(r - 1)][static_cast<size_t>(c)] = Amount(r, c);
      }
    Grid->FloatingFooter()->SetVisible(true);
    Grid->FloatingFooter()->SetEnableCalculation(false);
    for (int k = 0; k < 7; ++k) Grid->FloatingFooter()->SetColumnCalc(k + 1, Kinds[k]);
    Grid->FloatingFooter()->SetEnableCalculation(true);
    // Every hundredth row hidden; hidden rows still count in the totals.
    if (hideOnePercent)
      for (int r = Rows - 100; r >= 1; r -= 100) Grid->HideRows(r, r);
  }
  ~TFooterSession() { delete Grid; }
};

void BM_UpdateFooterAgainstPlainLoop(benchmark::State& state) {
  TFooterSession s(state.range(0) != 0);
  bench::TAlternated result;
  for (auto _ : state) {
    result = bench::Alternate(
        Rounds, [&] { s.Grid->UpdateFooter(-1); },
        [&] { benchmark::DoNotOptimize(PlainFooter(s.Plain)); });
    state.SetIterationTime(result.OwnWall);
  }
  const int footerRow = s.Grid->RowCount() - 1;
  if (s.Grid->GetGridCell(3, footerRow) != IntToStr(Rows)) state.SkipWithError("wrong count");
  state.counters["ours_ms"] = result.OwnCpu * 1e3;
  state.counters["plain_ms"] = result.PeerCpu * 1e3;
  state.counters["ratio"] = result.CpuRatio;
  std::printf("UpdateFooter(-1) / plain loop (%s hidden): CPU %.2f, wall %.2f (medians of %d "
              "alternating rounds, load %.1f-%.1f)\n",
              state.range(0) ? "1%" : "none", result.CpuRatio, result.WallRatio, Rounds,
              result.LoadBefore, result.LoadAfter);
}

// 1,000 single-row removals inside one update bracket: the footer is recalculated once at the end.
void BM_RemovalsInOneBracket(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<TFooterSession>(false);
    state.ResumeTiming();
    s->Grid->BeginUpdate();
    for (int i = 0; i < 1000; ++i) s->Grid->RemoveRows(1 + i * 50, 1);
    s->Grid->EndUpdate();
    state.PauseTiming();
    if (s->Grid->GetGridCell(3, s->Grid->RowCount() - 1) != IntToStr(Rows - 1000))
      state.SkipWithError("wrong count after removals");
    s.reset();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_UpdateFooterAgainstPlainLoop)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("hidden1pct")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemovalsInOneBracket)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
