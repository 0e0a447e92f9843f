// The header's filter aids on a real X server: a sorted list with its value list open, the check
// list with its ticks, and the filter edit row with its type menu, saved as a screenshot.
#include <memory>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/rows/FilterLists.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

const char16_t* const kFilterHeaders[] = {u"№", u"Фамилия", u"Город", u"Взнос"};
const char16_t* const kFilterNames[] = {u"Иванова", u"Петров",  u"Сидоренко", u"Кузнецова",
                                  u"Орлов",   u"Соколова", u"Лебедев",  u"Новикова"};
const char16_t* const kFilterCities[] = {u"Москва", u"Казань",      u"Томск", u"Казань",
                                   u"Сочи",   u"Нижний Новгород", u"Москва", u"Пермь"};
const int kFilterAmounts[] = {250, 1200, 75, 480, 990, 310, 60, 1500};

TZozIvozedOrer* MakeMembers(TForm* form, int x, int y, int w, int h) {
  auto* grid = new TZozIvozedOrer(form);
  grid->SetParent(form);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(x, y, w, h);
  grid->Font()->SetName(u"DejaVu Sans");
  grid->Font()->SetSize(9);
  grid->FixedFont()->SetName(u"DejaVu Sans");
  grid->FixedFont()->SetSize(9);
  grid->FilterDropDown()->Font()->SetName(u"DejaVu Sans");
  grid->FilterDropDown()->Font()->SetSize(9);
  grid->SetColCount(4);
  grid->SetRowCount(9);
  for (int c = 0; c < 4; ++c) grid->SetGridCell(c, 0, kFilterHeaders[c]);
  for (int r = 1; r < 9; ++r) {
    grid->SetGridCell(0, r, IntToStr(r));
    grid->SetGridCell(1, r, kFilterNames[r - 1]);
    grid->SetGridCell(2, r, kFilterCities[r - 1]);
    grid->SetGridCell(3, r, IntToStr(kFilterAmounts[r - 1]));
  }
  grid->SetColWidths(0, 28);
  grid->SetColWidths(1, 110);
  grid->SetColWidths(2, 130);
  grid->SetColWidths(3, 90);
  grid->SetFilterDropDownAuto(true);
  return grid;
}

class GridFilterGui : public TX11GuiTest {};

TEST_F(GridFilterGui, TheValueListsAndTheTypeMenuOpen) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Отбор по столбцам");
  form->SetBounds(8, 8, 784, 584);
  form->SetColor(clWhite);
  // Sorted by the amount, with the single-choice list of towns open.
  TZozIvozedOrer* sorted = MakeMembers(form, 6, 6, 380, 250);
  sorted->SortSettings()->SetShow(true);
  sorted->SortSettings()->SetColumn(3);
  sorted->QSort();
  // The check list, ticked from the column's condition.
  TZozIvozedOrer* checked = MakeMembers(form, 396, 6, 380, 250);
  checked->SetFilterDropDownCheck(true);
  checked->Filter()->FindColumnFilter(2)->SetCondition(u"Казань|Москва|\"Нижний Новгород\"");
  checked->SetFilterActive(true);
  // The filter edit row under the header, its type menu open on the names.
  TZozIvozedOrer* edited = MakeMembers(form, 6, 300, 380, 250);
  edited->InsertRows(1, 1, true);
  edited->SetFixedRows(2);
  edited->FilterEdit()->SetEnabled(true);
  edited->FilterEdit()->SetRow(1);
  edited->FilterEdit()->SetColor(static_cast<TColor>(0xF0FFFF));
  edited->SetGridCell(1, 1, u"ова");
  edited->FilterEditApply(1, TFilterType::ftEndsWith);
  for (TFilterType t : {TFilterType::ftStartsWith, TFilterType::ftNotEqual}) {
    TFilterData* condition = edited->Filter()->Add();
    condition->SetColumn(t == TFilterType::ftStartsWith ? 2 : 3);
    condition->SetFilterType(t);
    condition->SetEnabled(false);
  }
  form->Show();
  Window window = XWindowOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  ASSERT_TRUE(sorted->ShowFilterDropDown(2));
  ASSERT_TRUE(checked->ShowFilterDropDown(2));
  edited->ShowFilterTypeMenu(1);
  PumpBriefly();
  ASSERT_TRUE(edited->FilterTypeMenu()->IsShowing());

  // The menu is a window of its own over the form: the shot is of the screen there.
  const TPoint origin = RootPointOf(form, form, {0, 0});
  cairo_surface_t* shot =
      Screenshot(Test, RootWindowOf(Test), ScreenshotPath("grid-filter.png"),
                 TRect{origin.X, origin.Y, origin.X + form->ClientWidth(),
                       origin.Y + form->ClientHeight()});
  ASSERT_NE(shot, nullptr);
  // The lists show their values (ink inside them), the check list its ticks.
  TDropList* list = sorted->FilterDropList();
  const TRect listRect{sorted->Left() + list->Left() + 4, sorted->Top() + list->Top() + 2,
                       sorted->Left() + list->Left() + list->Width() - 4,
                       sorted->Top() + list->Top() + 60};
  EXPECT_EQ(list->Items()->Strings(0), u"(All)");
  EXPECT_GT(DarkPixels(shot, listRect), 40);
  TDropCheckList* checks = checked->FilterCheckList();
  int ticks = 0;
  for (int i = 0; i < checks->Count(); ++i) ticks += checks->Checked(i);
  EXPECT_EQ(ticks, 3);
  const TRect box = checks->CheckRect(0);
  EXPECT_GT(DarkPixels(shot, {checked->Left() + checks->Left() + box.Left,
                              checked->Top() + checks->Top() + box.Top,
                              checked->Left() + checks->Left() + box.Right,
                              checked->Top() + checks->Top() + box.Bottom}),
            3);
  // The menu's captions are the filter type names, over the form's lower right.
  TMenuItem* first = edited->FilterTypeMenu()->Items()->Items(0);
  EXPECT_EQ(first->Caption(), u"Starts with");
  const TRect item = edited->FilterTypeMenu()->ItemScreenRect(first);
  const TPoint at = form->ScreenToClient({item.Left, item.Top});
  EXPECT_GT(DarkPixels(shot, {at.X + 20, at.Y, at.X + item.Width(), at.Y + item.Height()}), 10);
  cairo_surface_destroy(shot);
  edited->FilterTypeMenu()->CloseMenu();
}

}  // namespace
