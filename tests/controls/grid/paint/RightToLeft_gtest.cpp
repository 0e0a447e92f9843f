// The string grid read from the right on a real X server: plain and markup cells starting at
// their right sides, a rotated header with its sort arrow at its left side, and node boxes in
// the fixed column, saved as a screenshot.
#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Forms.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

class GridRightToLeftGui : public TX11GuiTest {};

TEST_F(GridRightToLeftGui, CellsHeadersAndNodesReadFromTheRight) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Членови");
  form->SetBounds(20, 20, 560, 300);
  auto* grid = new TZozIvozedOrer(form);
  grid->SetParent(form);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(8, 8, 540, 280);
  grid->Font()->SetName(u"DejaVu Sans");
  grid->Font()->SetSize(9);
  grid->FixedFont()->SetName(u"DejaVu Sans");
  grid->FixedFont()->SetSize(9);
  grid->SetBiDiMode(bdRightToLeft);
  grid->SetColCount(4);
  grid->SetRowCount(7);
  grid->SetColWidths(0, 60);
  grid->SetColWidths(1, 200);
  grid->SetColWidths(2, 110);
  grid->SetColWidths(3, 150);
  grid->SetRowHeights(0, 64);
  grid->SetGridCell(1, 0, u"Член");
  grid->SetGridCell(2, 0, u"Година");
  grid->SetGridCell(3, 0, u"<b>Град</b>");
  TCellGraphic* turned = grid->CreateCellGraphic(2, 0);
  turned->CellType = TCellType::ctRotated;
  turned->CellAngle = 90;
  grid->SortSettings()->SetShow(true);
  grid->SortSettings()->SetRow(0);
  grid->SortSettings()->SetColumn(2);
  const char16_t* names[] = {u"Ана", u"Борис", u"Весна", u"Горан", u"Дарко", u"Елена"};
  for (int r = 1; r < 7; ++r) {
    grid->SetGridCell(1, r, names[r - 1]);
    grid->SetGridCell(2, r, IntToStr(2000 + r));
  }
  grid->SetGridCell(1, 2, u"<b>Жирен</b> и <font color=\"clRed\">црвен</font>");
  grid->SetGridCell(1, 3, u"<a href=\"members\">врска</a> до списокот");
  grid->SetGridCell(3, 2, u"<i>Скопје</i>");
  grid->SetGridCell(3, 3, u"Битола");
  grid->SetGridCell(3, 4, u"<b>Охрид</b>, град на езерото со долго име");
  grid->AddNode(2, 3);
  form->Show();
  Window window = XWindowOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  PumpBriefly();
  cairo_surface_t* shot = Screenshot(Test, window, ScreenshotPath("string-grid-right-to-left.png"));
  ASSERT_NE(shot, nullptr);
  // The markup cells' text stands in their right halves.
  for (const TPoint cell : {TPoint{1, 2}, TPoint{1, 3}, TPoint{3, 2}}) {
    TRect r = grid->CellRect(cell.X, cell.Y);
    OffsetRect(r, 8, 8);
    const int middle = (r.Left + r.Right) / 2;
    EXPECT_GT(DarkPixels(shot, TRect{middle, r.Top, r.Right, r.Bottom}), 20) << cell.X << "," << cell.Y;
    EXPECT_EQ(DarkPixels(shot, TRect{r.Left, r.Top, middle - 20, r.Bottom}), 0) << cell.X << "," << cell.Y;
  }
  cairo_surface_destroy(shot);
}

}  // namespace
