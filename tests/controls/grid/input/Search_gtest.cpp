// Grouping and the search footer on a real X server: a grid grouped by town with summary rows,
// one group contracted and the footer's text highlighted; and the red edit of a search that
// found nothing. Both saved as screenshots.
#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Forms.h"
#include "platform/win/Input.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

const char16_t* const kSearchNames[] = {u"Иванова", u"Петров",   u"Сидоренко", u"Кузнецова", u"Орлов",
                                  u"Соколова", u"Лебедев", u"Новикова",  u"Петрова",   u"Смирнов"};
const char16_t* const kSearchCities[] = {u"Москва", u"Казань", u"Томск",  u"Казань", u"Москва",
                                   u"Томск",  u"Москва", u"Казань", u"Томск",  u"Москва"};
const int kSearchAmounts[] = {250, 1200, 75, 480, 990, 310, 60, 1500, 820, 140};

TZozIvozedOrer* MakeSearchMembers(TForm* form) {
  auto* grid = new TZozIvozedOrer(form);
  grid->SetParent(form);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(6, 6, 520, 420);
  grid->Font()->SetName(u"DejaVu Sans");
  grid->Font()->SetSize(9);
  grid->FixedFont()->SetName(u"DejaVu Sans");
  grid->FixedFont()->SetSize(9);
  grid->SearchFooter()->Font()->SetName(u"DejaVu Sans");
  grid->SearchFooter()->Font()->SetSize(8);
  grid->SetColCount(4);
  grid->SetRowCount(11);
  const char16_t* headers[] = {u"", u"Фамилия", u"Город", u"Взнос"};
  for (int c = 0; c < 4; ++c) grid->SetGridCell(c, 0, headers[c]);
  for (int r = 1; r < 11; ++r) {
    grid->SetGridCell(1, r, kSearchNames[r - 1]);
    grid->SetGridCell(2, r, kSearchCities[r - 1]);
    grid->SetGridCell(3, r, IntToStr(kSearchAmounts[r - 1]));
  }
  grid->SetColWidths(0, 40);
  grid->SetColWidths(1, 180);
  grid->SetColWidths(2, 120);
  grid->SetColWidths(3, 120);
  return grid;
}

class GridSearchGui : public TX11GuiTest {};

TEST_F(GridSearchGui, GroupedByTownWithTheFooterHighlighting) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Группы и поиск");
  form->SetBounds(8, 8, 540, 480);
  form->SetColor(clWhite);
  TZozIvozedOrer* grid = MakeSearchMembers(form);
  grid->Grouping()->SetSummary(true);
  grid->Grouping()->SetHeaderColor(static_cast<TColor>(0xF0E0D0));
  grid->Grouping()->SetHeaderTextColor(static_cast<TColor>(0x603010));
  grid->Grouping()->SetSummaryColor(static_cast<TColor>(0xE8F4E8));
  grid->Grouping()->SetShowGroupCount(true);
  grid->Group(2);
  // The summary rows carry each group's total.
  for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
    if (!grid->IsSummaryRow(r)) continue;
    int header = r - 1;
    while (header > 0 && !grid->IsNode(header)) --header;
    grid->SetGridCell(1, r, u"Итого");
    grid->SetGridCell(2, r, IntToStr(static_cast<int>(grid->ColumnSum(2, header + 1, r - 1))));
  }
  // Томск's group contracted.
  for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
    if (grid->IsNode(r) && grid->GetGridCell(1, r) == u"Томск") grid->ContractNode(grid->RealRowIndex(r));
  grid->SearchFooter()->SetVisible(true);
  form->Show();
  Window window = XWindowOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  TSearchPanel* panel = grid->SearchPanel();
  panel->HighlightButton()->SetEnabled(true);
  panel->HighlightButton()->SetDown(true);
  panel->Edit()->SetFocus();
  PumpBriefly();
  for (char16_t ch : String(u"ова")) InjectChar(ch);
  PumpBriefly();
  // The marks repaint the grid's cells; let every repaint land before the picture.
  PumpBriefly();
  int marked = 0;
  for (int r = 0; r < grid->RowCount(); ++r)
    marked += grid->GetGridCell(1, r).find(u"<hi>") != String::npos;
  // Иванова, Кузнецова and Новикова; Соколова and Петрова are in Томск's contracted group.
  EXPECT_EQ(marked, 3);
  cairo_surface_t* shot =
      Screenshot(Test, window, ScreenshotPath("grid-grouped-find.png"), form->ClientRect());
  ASSERT_NE(shot, nullptr);
  // The footer is painted along the grid's bottom, with ink in its edit.
  const TRect edit{grid->Left() + panel->Left() + panel->Edit()->Left() + 2,
                   grid->Top() + panel->Top() + panel->Edit()->Top() + 2,
                   grid->Left() + panel->Left() + panel->Edit()->Left() + 60,
                   grid->Top() + panel->Top() + panel->Edit()->Top() + panel->Edit()->Height() - 2};
  EXPECT_GT(DarkPixels(shot, edit), 10);
  cairo_surface_destroy(shot);
}

TEST_F(GridSearchGui, AMissTurnsTheEditRed) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Поиск без находки");
  form->SetBounds(8, 8, 540, 480);
  form->SetColor(clWhite);
  TZozIvozedOrer* grid = MakeSearchMembers(form);
  grid->SearchFooter()->SetVisible(true);
  form->Show();
  Window window = XWindowOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  TSearchPanel* panel = grid->SearchPanel();
  panel->Edit()->SetFocus();
  PumpBriefly();
  for (char16_t ch : String(u"Яблоко")) InjectChar(ch);
  PumpBriefly();
  ASSERT_EQ(panel->Edit()->Color(), static_cast<TColor>(0x0000FF));
  cairo_surface_t* shot =
      Screenshot(Test, window, ScreenshotPath("grid-search-miss.png"), form->ClientRect());
  ASSERT_NE(shot, nullptr);
  // Red fills the edit between its text and its right edge.
  const int x = grid->Left() + panel->Left() + panel->Edit()->Left() + panel->Edit()->Width() - 8;
  const int y = grid->Top() + panel->Top() + panel->Edit()->Top() + panel->Edit()->Height() / 2;
  const uint32_t pixel = PixelAt(shot, x, y);
  EXPECT_GT((pixel >> 16) & 0xFF, 0xC0u);
  EXPECT_LT((pixel >> 8) & 0xFF, 0x40u);
  cairo_surface_destroy(shot);
}

}  // namespace
