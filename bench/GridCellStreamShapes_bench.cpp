// The string grid's cell stream, saved, loaded and decoded for streams of about 64 KB, 256 KB and
// 1 MB in four shapes: one long cell, one column of short cells, one row of short cells (up to the
// 65,536 columns the stream can index) and an empty square (cells with no text). The stream is
// input from other programs, so each step must grow with the stream's length alone: the time per
// KB printed for each shape should stay flat from one size to the next. Each figure is this
// thread's CPU time, the best of three runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/exchange/CellStreamCodec.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"

namespace {

enum TShape { LongCell, OneColumn, OneRow, EmptySquare };
const char* const kShapeNames[] = {"one long cell", "one column", "one row", "empty square"};

TForm* Form() {
  static TForm* form = [] {
    TForm* f = nullptr;
    Application->CreateForm(f);
    f->SetBounds(0, 0, 820, 640);
    f->Show();
    return f;
  }();
  return form;
}

// One grid on a shown form of the window session main runs, as a program's grid would be: it
// lays out and scrolls as its sizes change.
struct TShapeGrid {
  TShapeGrid() {
    Grid->SetParent(Form());
    Grid->SetBounds(0, 0, 800, 600);
  }
  TZozIvozedOrer* Grid = new TZozIvozedOrer(Form());
  ~TShapeGrid() { delete Grid; }
  TShapeGrid(const TShapeGrid&) = delete;
  TShapeGrid& operator=(const TShapeGrid&) = delete;
};

// Cells of the shape, n of them (for the long cell, n characters). The sizes are not the
// defaults, so a grid taking the stream sets every one.
void Fill(TZozIvozedOrer* grid, TShape shape, int n) {
  grid->SetDefaultColWidth(50);
  grid->SetDefaultRowHeight(20);
  switch (shape) {
    case LongCell:
      grid->SetColCount(1);
      grid->SetRowCount(1);
      grid->SetCells(0, 0, String(static_cast<size_t>(n), u'x'));
      break;
    case OneColumn:
      grid->SetColCount(1);
      grid->SetRowCount(n);
      for (int r = 0; r < n; ++r) grid->SetCells(0, r, u"c" + IntToStr(r));
      break;
    case OneRow:
      grid->SetColCount(n);
      grid->SetRowCount(1);
      for (int c = 0; c < n; ++c) grid->SetCells(c, 0, u"c" + IntToStr(c));
      break;
    case EmptySquare: {
      const int side = std::max(1, static_cast<int>(std::lround(std::sqrt(n))));
      grid->SetColCount(side);
      grid->SetRowCount(side);
      break;
    }
  }
}

TBytes Save(TZozIvozedOrer* grid) {
  TBytesStream stream;
  grid->SaveCellsToStream(&stream, 0, 0, grid->ColCount() - 1, grid->RowCount() - 1);
  return stream.Bytes();
}

// The count of cells (or characters) whose stream comes nearest to the target length, found by
// scaling a small sample.
int CountFor(TShape shape, size_t target) {
  int n = 1024;
  for (int step = 0; step < 3; ++step) {
    TShapeGrid s;
    Fill(s.Grid, shape, n);
    const double perUnit = static_cast<double>(Save(s.Grid).size()) / n;
    n = static_cast<int>(static_cast<double>(target) / perUnit);
  }
  return n;
}

template <class TWork>
double BestOfThree(TWork work) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    const double start = bench::ThreadCpuSeconds();
    work();
    best = std::min(best, bench::ThreadCpuSeconds() - start);
  }
  return best;
}

// Range 0: the shape; range 1: the target length in KB.
void BM_CellStreamShape(benchmark::State& state) {
  const auto shape = static_cast<TShape>(state.range(0));
  const size_t target = static_cast<size_t>(state.range(1)) * 1024;
  // The row takes 64 columns a KB, so that 1 MB reaches the widest block the stream can index.
  const int n = shape == OneRow ? static_cast<int>(state.range(1)) * 64 : CountFor(shape, target);
  TShapeGrid source;
  Fill(source.Grid, shape, n);
  const TBytes bytes = Save(source.Grid);
  double save = 0, load = 0, decode = 0;
  for (auto _ : state) {
    save = BestOfThree([&] { benchmark::DoNotOptimize(Save(source.Grid).size()); });
    load = BestOfThree([&] {
      TShapeGrid target;
      TBytesStream stream(bytes);
      target.Grid->LoadCellsFromStream(&stream, 0, 0);
      if (target.Grid->ColCount() != source.Grid->ColCount() ||
          target.Grid->RowCount() != source.Grid->RowCount())
        state.SkipWithError("the loaded grid has another size");
    });
    decode = BestOfThree(
        [&] { benchmark::DoNotOptimize(GridCellStream::DecodeBlock(bytes.data(), bytes.size()).Cells.size()); });
    state.SetIterationTime(save + load + decode);
  }
  const double kb = static_cast<double>(bytes.size()) / 1024;
  state.counters["bytes"] = static_cast<double>(bytes.size());
  std::printf("%s, %d, %.0f KB: save / load / decode %.1f / %.1f / %.1f ms CPU (%.3f / %.3f / %.3f ms a KB)\n",
              kShapeNames[shape], n, kb, save * 1e3, load * 1e3, decode * 1e3, save * 1e3 / kb,
              load * 1e3 / kb, decode * 1e3 / kb);
}

}  // namespace

BENCHMARK(BM_CellStreamShape)
    ->ArgsProduct({{LongCell, OneColumn, OneRow, EmptySquare}, {64, 256, 1024}})
    ->ArgNames({"shape", "KB"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  THeadlessUiSession session;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
