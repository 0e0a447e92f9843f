// Painting the string grid: 100,000 rows of 10 columns with Cyrillic texts of equal length, one
// full client area (about 1000 x 700) painted on the raster surface with the grid scrolled to its
// first row and to row 99,000, plain and with a tiled background and HotmailRowSelect. Peers in the same run: the platform's plain string grid painting
// the same cells (the floor: text only, no looks), and Qt 5's QTableView over a
// QStandardItemModel rendering its visible cells into a QImage (where Qt 5 is installed). Only
// the rows that show are touched, so both positions should cost the same. The sides alternate
// (shuffled repetitions); compare the medians of CPU time.
#include <benchmark/benchmark.h>

#include <string>
#include <type_traits>

#include "bench/AdvGridPaint_qt.h"
#include "bench/ShuffledMain.h"
#include "controls/grid/core/AdvGrid.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/UiSession.h"

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 10;
constexpr int kWidth = 1000, kHeight = 700;

String CellText(int row, int col) {
  std::string number = std::to_string(row);
  number.insert(0, 7 - number.size(), '0');
  return UTF8ToString("Членарина " + number + "/" + std::to_string(col));
}

template <class Grid>
void FillAll(Grid* grid) {
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kCols; ++col) {
      if constexpr (std::is_base_of_v<TZozIvozedOrer, Grid>)
        grid->SetGridCell(col, row, CellText(row, col));
      else
        grid->SetCells(col, row, CellText(row, col));
    }
}

class TPaintedGrid : public TZozIvozedOrer {
 public:
  explicit TPaintedGrid(TComponent* owner) : TZozIvozedOrer(owner) {}
  void PaintOnce() { Paint(); }
};

class TPlainGrid : public TStringGrid {
 public:
  explicit TPlainGrid(TComponent* owner) : TStringGrid(owner) {}
  void PaintOnce() { Paint(); }
};

template <class Grid>
void RunPaint(benchmark::State& state, void (*dress)(Grid*) = nullptr) {
  const int top = static_cast<int>(state.range(0));
  THeadlessUiSession session;
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, kWidth + 20, kHeight + 20);
  auto* grid = new Grid(form);
  grid->SetParent(form);
  grid->SetBounds(0, 0, kWidth, kHeight);
  grid->SetColCount(kCols);
  grid->SetRowCount(kRows);
  grid->SetDefaultColWidth(95);
  FillAll(grid);
  if (dress) dress(grid);
  form->Show();
  grid->SetRow(top + 1);
  grid->SetTopRow(top + 1);
  if (grid->TopRow() != top + 1) state.SkipWithError("the grid did not scroll to the row");
  for (auto _ : state) grid->PaintOnce();
  state.counters["top_row"] = top;
}

void BM_StringGridPaint(benchmark::State& state) { RunPaint<TPaintedGrid>(state); }
void BM_PlainGridPaint(benchmark::State& state) { RunPaint<TPlainGrid>(state); }

// A tiled picture behind the cells (its phase follows every row above the painted one) and the
// row check boxes of HotmailRowSelect (its header box counts the selected rows), a few selected.
void DressTiledHotmail(TPaintedGrid* grid) {
  TBitmap tile(24, 24);
  tile.Canvas()->Brush()->SetColor(static_cast<TColor>(0xE8F0F8));
  tile.Canvas()->FillRect(TRect{0, 0, 24, 24});
  tile.Canvas()->Brush()->SetColor(static_cast<TColor>(0xD0E0F0));
  tile.Canvas()->FillRect(TRect{0, 0, 12, 12});
  grid->BackGround()->SetBitmap(&tile);
  grid->BackGround()->SetDisplay(TBackGroundDisplay::bdTile);
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->MouseActions()->SetHotmailRowSelect(true);
  for (int row = 5; row < kRows; row += 10000) grid->SetRowSelect(row, true);
}

void BM_StringGridPaintTiledHotmail(benchmark::State& state) {
  RunPaint<TPaintedGrid>(state, DressTiledHotmail);
}

void BM_QtTableViewPaint(benchmark::State& state) {
  if (!advgridpaintqt::Available()) {
    state.SkipWithError(advgridpaintqt::kUnavailable);
    return;
  }
  const int top = static_cast<int>(state.range(0));
  advgridpaintqt::Prepare(kRows, kCols, kWidth, kHeight);
  advgridpaintqt::ScrollTo(top);
  for (auto _ : state) advgridpaintqt::RenderOnce();
  state.counters["top_row"] = top;
}

BENCHMARK(BM_StringGridPaint)->Arg(0)->Arg(99000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StringGridPaintTiledHotmail)->Arg(0)->Arg(99000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainGridPaint)->Arg(0)->Arg(99000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtTableViewPaint)->Arg(0)->Arg(99000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunShuffled(argc, argv); }
