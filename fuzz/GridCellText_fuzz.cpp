// Any cell text measured and painted by the string grid: plain, multi-line, markup, rich text,
// the wide "|\" coding, control characters and long texts, in one cell of a grid on a recording
// canvas, with the settings that change how text is laid out switched by the first byte.
//
// Input: one byte of switches (bit 0 multi-line cells, 1 word wrap, 2 links shown, 3 markup on,
// 4 a rotated cell, 5 a password cell, 6 a sorted header row, 7 a check box beside the text),
// then the text as UTF-16 units (little-endian pairs).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "controls/grid/core/AdvGrid.h"
#include "controls/common/AdvUtil.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"
#include "platform/win/WinApi.h"

namespace {

struct TCellRig {
  THeadlessUiSession Session;
  TForm* Form = nullptr;
  TZozIvozedOrer* Grid = nullptr;
  TDrawingLog Log;
  TCellRig() {
    Application->CreateForm(Form);
    Form->SetBounds(0, 0, 400, 200);
    Grid = new TZozIvozedOrer(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 380, 180);
    Grid->SetColCount(3);
    Grid->SetRowCount(3);
    Grid->SetColWidths(1, 200);
    Grid->SetRowHeights(1, 60);
    Grid->OnIsPasswordCell = [this](TObject*, int, int, bool& password) { password = Password; };
    Form->Show();
  }
  bool Password = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static TCellRig* rig = new TCellRig;
  TZozIvozedOrer* grid = rig->Grid;
  const uint8_t flags = data[0];
  String text;
  for (size_t i = 1; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  grid->Multilinecells = (flags & 1) != 0;
  grid->SetWordWrap((flags & 2) != 0);
  grid->SetURLShow((flags & 4) != 0);
  grid->SetEnableHTML((flags & 8) != 0);
  grid->RemoveCellGraphic(1, 1);
  if (flags & 16) {
    TCellGraphic* rotated = grid->CreateCellGraphic(1, 1);
    rotated->CellType = TCellType::ctRotated;
    rotated->CellAngle = static_cast<int>(size % 360);
  } else if (flags & 128) {
    grid->AddCheckBox(1, 1, true, false);
  }
  rig->Password = (flags & 32) != 0;
  grid->SortSettings()->SetShow((flags & 64) != 0);
  grid->SortSettings()->SetColumn(1);
  grid->SetGridCell(1, 1, text);
  grid->SetGridCell(1, 0, text);

  // With GRID_CELL_TEXT_LOG set, the sizes and the drawing calls are printed, so that two builds
  // can be compared over a corpus.
  static const bool print = std::getenv("GRID_CELL_TEXT_LOG") != nullptr;
  // Measured both ways: a size is never negative.
  for (bool wrap : {false, true}) {
    const TSize extent = grid->GetCellTextExtent(1, 1, wrap);
    if (extent.cx < 0 || extent.cy < 0) std::abort();
    if (print) std::printf("extent wrap=%d %d x %d\n", wrap, extent.cx, extent.cy);
  }
  rig->Log.Clear();
  SetWindowPaintLog(grid->Handle(), &rig->Log);
  grid->Invalidate();
  grid->Update();
  SetWindowPaintLog(grid->Handle(), nullptr);
  if (print) std::printf("%s\n", rig->Log.Dump().c_str());
  // Single-line text is drawn cut to what fits a cell's line.
  const bool plain = AdvUtil::DetectTextFormat(text, grid->EnableHTML()) == AdvUtil::tfPlain;
  if (plain && !grid->Multilinecells && !(flags & 2) && !rig->Password)
    for (const TDrawingCall& call : rig->Log.Named("DrawText"))
      if (call.Text.size() > 4096) std::abort();
  return 0;
}
