// Equal-cell merging on a real X server: a list of members by region and city, the region column
// merged freely and the city column merged inside each region, saved as a screenshot.
#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Forms.h"
#include "tests/controls/grid/support/AdvGridSelfCheck.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

class GridEqualMergeGui : public TX11GuiTest {};

// Dark pixels along the line between a row and the next, inside a column.
int LineInk(cairo_surface_t* shot, TZozIvozedOrer* grid, int ACol, int ARow) {
  const TRect r = grid->CellRect(ACol, ARow);
  const TRect g = grid->BoundsRect();
  return DarkPixels(shot, {g.Left + r.Left + 3, g.Top + r.Bottom - 1, g.Left + r.Right - 3,
                           g.Top + r.Bottom + 2});
}

TEST_F(GridEqualMergeGui, RegionsAndCitiesShowAsMergedCells) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Члены по регионам");
  form->SetBounds(8, 8, 420, 300);
  form->SetColor(clWhite);
  auto* grid = new TZozIvozedOrer(form);
  grid->SetParent(form);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(6, 6, 404, 260);
  grid->Font()->SetName(u"DejaVu Sans");
  grid->Font()->SetSize(9);
  grid->FixedFont()->SetName(u"DejaVu Sans");
  grid->FixedFont()->SetSize(9);
  grid->SetGridLineColor(clBlack);
  grid->SetColCount(4);
  grid->SetRowCount(10);
  grid->SetDefaultRowHeight(24);
  grid->SetColWidths(0, 24);
  grid->SetColWidths(1, 110);
  grid->SetColWidths(2, 110);
  grid->SetColWidths(3, 150);
  const char16_t* headers[] = {u"№", u"Регион", u"Город", u"Фамилия"};
  const char16_t* regions[] = {u"Север", u"Север", u"Север", u"Юг", u"Юг", u"Юг", u"Юг", u"Запад", u"Запад"};
  const char16_t* cities[] = {u"Мурманск", u"Мурманск", u"Архангельск", u"Сочи", u"Сочи", u"Сочи",
                              u"Краснодар", u"Калининград", u"Калининград"};
  const char16_t* names[] = {u"Иванова", u"Петров", u"Сидоренко", u"Кузнецова", u"Орлов",
                             u"Белова", u"Зайцев", u"Морозова", u"Волков"};
  for (int c = 0; c < 4; ++c) grid->SetGridCell(c, 0, headers[c]);
  for (int r = 1; r < 10; ++r) {
    grid->SetGridCell(0, r, IntToStr(r));
    grid->SetGridCell(1, r, regions[r - 1]);
    grid->SetGridCell(2, r, cities[r - 1]);
    grid->SetGridCell(3, r, names[r - 1]);
  }
  grid->EqualCellMergeColumns()->Add(1);
  grid->EqualCellMergeColumns()->Add(2);
  // The focus stands away from the merged cells, whose ink is counted below.
  grid->FocusCell(3, 9);
  form->Show();
  Window window = XWindowOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  PumpBriefly();
  cairo_surface_t* shot = Screenshot(Test, window, ScreenshotPath("string-grid-merged.png"));
  ASSERT_NE(shot, nullptr);
  // The names column is not merged: a line under every row.
  for (int r = 1; r < 9; ++r) EXPECT_GT(LineInk(shot, grid, 3, r), 60) << "names, row " << r;
  // "Север" covers rows 1 to 3 and "Юг" rows 4 to 7: no line inside them, one between them.
  EXPECT_EQ(LineInk(shot, grid, 1, 1), 0);
  EXPECT_EQ(LineInk(shot, grid, 1, 2), 0);
  EXPECT_GT(LineInk(shot, grid, 1, 3), 60) << "between Север and Юг";
  EXPECT_EQ(LineInk(shot, grid, 1, 5), 0);
  // Cities: "Мурманск" over rows 1 and 2, then "Архангельск" alone.
  EXPECT_EQ(LineInk(shot, grid, 2, 1), 0);
  EXPECT_GT(LineInk(shot, grid, 2, 2), 60);
  // Each merged cell shows its text once: the region's ink stays in one row of the three.
  const TRect g = grid->BoundsRect();
  int rowsWithInk = 0;
  for (int r = 1; r <= 3; ++r) {
    const TRect cell = grid->CellRect(1, r);
    rowsWithInk += DarkPixels(shot, {g.Left + cell.Left + 2, g.Top + cell.Top + 2,
                                     g.Left + cell.Right - 2, g.Top + cell.Bottom - 2}) > 20;
  }
  EXPECT_EQ(rowsWithInk, 1);
  cairo_surface_destroy(shot);
}

}  // namespace
