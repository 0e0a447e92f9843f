// Merged ranges with hidden columns on a real X server, read from either side: a list of
// members whose merged "Уплата" range has its first column hidden still shows the range whole,
// its colour and its text, saved as a screenshot.
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Forms.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

class MergedHiddenGui : public TX11GuiTest {};

TEST_F(MergedHiddenGui, ARangeWithItsFirstColumnHiddenIsPaintedWhole) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Членови");
  form->SetBounds(40, 40, 560, 300);
  form->SetColor(clWhite);
  TZozIvozedOrer* grids[2] = {};
  for (int side = 0; side < 2; ++side) {
    auto* grid = new TZozIvozedOrer(form);
    grid->SetParent(form);
    grid->SetScrollBars(ssNone);
    grid->SetBounds(10, 10 + side * 135, 530, 125);
    grid->Font()->SetName(u"DejaVu Sans");
    grid->Font()->SetSize(9);
    grid->FixedFont()->SetName(u"DejaVu Sans");
    grid->SetColor(clWhite);
    if (side == 1) grid->SetBiDiMode(bdRightToLeft);
    grid->SetColCount(7);
    grid->SetRowCount(5);
    for (int c = 0; c < 7; ++c) grid->SetColWidths(c, 72);
    const char16_t* names[] = {u"Ана", u"Марко", u"Елена", u"Горан"};
    for (int r = 1; r < 5; ++r) {
      grid->SetGridCell(0, r, IntToStr(r));
      grid->SetGridCell(1, r, names[r - 1]);
      for (int c = 2; c < 7; ++c) grid->SetGridCell(c, r, IntToStr(r * 100 + c));
    }
    // Columns 2..5 of rows 2..3 as one range, yellow, its first column hidden.
    grid->MergeCells(2, 2, 4, 2);
    grid->SetGridCell(2, 2, u"Уплата");
    for (int c = 2; c <= 5; ++c)
      for (int r = 2; r <= 3; ++r) grid->SetCellBrushColor(c, r, clYellow);
    grid->HideColumn(2);
    grids[side] = grid;
  }
  form->Show();
  Window window = XWindowOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  PumpBriefly();
  cairo_surface_t* shot = Screenshot(Test, window, ScreenshotPath("string-grid-merged-hidden.png"),
                                     Rect(0, 0, form->ClientWidth(), form->ClientHeight()));
  ASSERT_NE(shot, nullptr);
  for (TZozIvozedOrer* grid : grids) {
    SCOPED_TRACE(grid->BiDiMode() == bdRightToLeft ? "right to left" : "left to right");
    const TPoint origin = form->ScreenToClient(grid->ClientToScreen({0, 0}));
    // The range covers display columns 2..4 (real 3..5) of rows 2..3.
    const TRect a = grid->CellRect(2, 2), b = grid->CellRect(4, 3);
    TRect range = Rect(std::min(a.Left, b.Left), a.Top, std::max(a.Right, b.Right), b.Bottom);
    OffsetRect(range, origin.X, origin.Y);
    for (int d = 2; d <= 4; ++d) {
      const TRect cell = grid->CellRect(d, 3);
      EXPECT_EQ(PixelAt(shot, origin.X + cell.Left + 4, origin.Y + cell.Top + 4), Rgb(clYellow))
          << "column " << d;
    }
    EXPECT_GT(DarkPixels(shot, range), 20) << "the range's text";
    const TRect beside = grid->CellRect(5, 2);
    EXPECT_EQ(PixelAt(shot, origin.X + beside.Left + 4, origin.Y + beside.Top + 4), Rgb(clWhite));
  }
  cairo_surface_destroy(shot);
}

}  // namespace
