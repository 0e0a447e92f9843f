// The string grid's exchange: a CSV import of 100,000 lines (8 fields, quoted Cyrillic with doubled
// quotes) against std::getline with a split of each line into strings, the floor any reader of
// those lines pays; and the cell stream written and read for 10,000 cells. The two CSV sides
// alternate over rounds, each timed in this thread's CPU time, and the ratio printed is the median
// of the rounds'. Then one wide line of 5,000 to 200,000 fields, imported as CSV and pasted as
// tab-separated text: the time per field must stay flat as the line widens.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Forms.h"
#include "platform/win/HeadlessBackEnd.h"

namespace {

constexpr int Lines = 100'000;
constexpr int Rounds = 5;

std::string CsvText() {
  std::string text;
  text.reserve(static_cast<size_t>(Lines) * 120);
  for (int i = 0; i < Lines; ++i) {
    text += "\"Петар \"\"Пера\"\" Петровић\",Скопје,";
    text += std::to_string(i);
    text += ",\"ул. Маршал Тито, бр. 5\",1000,";
    text += std::to_string(i * 7 % 1000);
    text += ".50,\"член\",\"да\"\r\n";
  }
  return text;
}

// This thread's processor time since start: a shared machine's load stretches the wall clock.
double Seconds(double start) { return bench::ThreadCpuSeconds() - start; }

// The floor: each line read with std::getline and cut into its fields at the commas.
size_t GetlineSplit(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> fields;
  size_t total = 0;
  while (std::getline(in, line)) {
    fields.clear();
    size_t start = 0;
    for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
      fields.emplace_back(line, start, comma - start);
    fields.emplace_back(line, start);
    total += fields.size();
  }
  return total;
}

struct TGridSession {
  THeadlessSession Session;
  TZozIvozedOrer* Grid = new TZozIvozedOrer(nullptr);
  ~TGridSession() { delete Grid; }
};

void BM_ImportCsvAgainstGetline(benchmark::State& state) {
  TGridSession s;
  const std::string text = CsvText();
  std::vector<double> ours, floor, ratio;
  auto runOurs = [&] {
    s.Grid->ClearAll();
    s.Grid->SetRowCount(2);
    TStringStream stream{AnsiString(text)};
    const double start = bench::ThreadCpuSeconds();
    s.Grid->ImportCSVStream(&stream, false);
    return Seconds(start);
  };
  auto runFloor = [&] {
    const double start = bench::ThreadCpuSeconds();
    benchmark::DoNotOptimize(GetlineSplit(text));
    return Seconds(start);
  };
  for (auto _ : state) {
    for (int round = 0; round < Rounds; ++round) {
      double o, f;
      if (round % 2 == 0) {
        o = runOurs();
        f = runFloor();
      } else {
        f = runFloor();
        o = runOurs();
      }
      ours.push_back(o);
      floor.push_back(f);
      ratio.push_back(o / f);
    }
    state.SetIterationTime(bench::Median(ours));
  }
  if (s.Grid->RowCount() != Lines || s.Grid->ColCount() != 8) state.SkipWithError("wrong import");
  state.counters["ours_ms"] = bench::Median(ours) * 1e3;
  state.counters["getline_ms"] = bench::Median(floor) * 1e3;
  state.counters["ratio"] = bench::Median(ratio);
  std::printf("CSV import / getline and split: %.2f (median of %d alternating rounds)\n", bench::Median(ratio),
              Rounds);
  // The first round fills fresh memory; the later ones reuse what the previous import freed.
  std::printf("rounds, ms of CPU (import / floor):");
  for (size_t i = 0; i < ours.size(); ++i) std::printf(" %.1f/%.1f", ours[i] * 1e3, floor[i] * 1e3);
  std::printf("; load average %.1f\n", bench::LoadAverage());
}

// 100 x 100 cells with texts and a colour on every tenth, written to a stream and read back at
// another cell.
void BM_CellStream(benchmark::State& state) {
  TGridSession s;
  s.Grid->SetColCount(101);
  s.Grid->SetRowCount(101);
  for (int r = 1; r <= 100; ++r)
    for (int c = 1; c <= 100; ++c) {
      s.Grid->SetGridCell(c, r, UTF8ToString("Ќелија ") + IntToStr(r * 100 + c));
      if ((r + c) % 10 == 0) s.Grid->GetCellProperties(c, r)->SetBrushColor(clSkyBlue);
    }
  const bool write = state.range(0) == 0;
  TBytesStream saved;
  s.Grid->SaveCellsToStream(&saved, 1, 1, 100, 100);
  for (auto _ : state) {
    if (write) {
      TBytesStream stream;
      s.Grid->SaveCellsToStream(&stream, 1, 1, 100, 100);
      benchmark::DoNotOptimize(stream.Size());
    } else {
      saved.SetPosition(0);
      s.Grid->LoadCellsFromStream(&saved, 0, 0);
    }
  }
  state.counters["bytes"] = static_cast<double>(saved.Size());
  state.SetItemsProcessed(state.iterations() * 10'000);
}

// One line of n short fields joined by sep.
std::string WideLine(int n, char sep) {
  std::string text;
  text.reserve(static_cast<size_t>(n) * 7);
  for (int i = 0; i < n; ++i) {
    if (i) text += sep;
    text += "f" + std::to_string(i);
  }
  return text;
}

// A wide line into a fresh grid: CSV import (range 1 = 0) or text paste (1), range 0 fields.
void BM_WideLine(benchmark::State& state) {
  const int fields = static_cast<int>(state.range(0));
  const bool paste = state.range(1) == 1;
  const std::string text = WideLine(fields, paste ? '\t' : ',');
  const String pasted = paste ? UTF8ToString(text) : String();
  double seconds = 0;
  for (auto _ : state) {
    TGridSession s;
    s.Grid->SetColCount(2);
    s.Grid->SetRowCount(2);
    s.Grid->Navigation()->SetAllowClipboardAlways(true);
    TStringStream stream{AnsiString(text)};
    int rows = 0, last = 0;
    const double start = bench::ThreadCpuSeconds();
    if (paste)
      s.Grid->PasteTextAt(0, 0, pasted, rows, last);
    else
      s.Grid->ImportCSVStream(&stream, false);
    seconds = Seconds(start);
    state.SetIterationTime(seconds);
    if (s.Grid->ColCount() != fields || s.Grid->Cells(fields - 1, 0) != u"f" + IntToStr(fields - 1))
      state.SkipWithError("wrong import");
  }
  state.counters["fields"] = fields;
  state.counters["us_per_field"] = seconds * 1e6 / fields;
  std::printf("%s, %d fields: %.1f ms CPU, %.3f us a field\n", paste ? "text paste" : "CSV import", fields,
              seconds * 1e3, seconds * 1e6 / fields);
}

}  // namespace

BENCHMARK(BM_WideLine)
    ->ArgsProduct({{5'000, 20'000, 40'000, 200'000}, {0, 1}})
    ->ArgNames({"fields", "paste"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsvAgainstGetline)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellStream)->Arg(0)->Arg(1)->ArgName("read")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
