// The header's filter drop-down: a column's distinct values, a choice or ticks made its
// condition through the list the glyph opens, and the filter edit row's type menu.
#include <functional>
#include <string>

#include "controls/grid/rows/FilterLists.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

using Texts = std::vector<String>;

// The fixture fills one header row and six data rows, and the tests read results as the ids in
// column 0. An id stays with its row when a filter hides others, while display row numbers shift.
class TFilterDropDownTest : public TAdvGridTest {
 public:
  // One header row; column 1 names, column 2 towns (one with a blank), column 3 a check box.
  TFilterDropDownTest() {
    const char16_t* names[] = {u"Ана", u"Борис", u"Весна", u"Горан", u"Дарко", u"Елена"};
    const char16_t* towns[] = {u"Скопје", u"Битола", u"Скопје", u"Охрид", u"Нов Дојран",
                               u"Битола"};
    // Two towns occur twice and one has a blank, so six rows give four distinct values: Скопје in
    // rows 1 and 3, Битола in 2 and 6, Охрид in 4, Нов Дојран in 5.
    Grid->SetColCount(4);
    Grid->SetRowCount(7);
    Grid->SetFilterDropDownAuto(true);
    for (int r = 1; r <= 6; ++r) {
      Grid->SetGridCell(0, r, IntToStr(r));
      Grid->SetGridCell(1, r, names[r - 1]);
      Grid->SetGridCell(2, r, towns[r - 1]);
      // Even rows are ticked, so a filter on the checked state leaves 2, 4 and 6.
      Grid->AddCheckBox(3, r, r % 2 == 0, true);
    }
    Application->ProcessMessages();
  }
  // Reads what the grid collected last, so GetColumnFilter has to run first. An entry is a plain
  // value or name=condition.
  Texts Values() {
    Texts out;
    for (int i = 0; i < Grid->FilterValues()->Count(); ++i)
      out.push_back(Grid->FilterValues()->Strings(i));
    return out;
  }
  Texts ListItems(TCustomListBox* list) {
    Texts out;
    for (int i = 0; i < list->Count(); ++i) out.push_back(list->Items()->Strings(i));
    return out;
  }
  // The ids (column 0) of the shown rows.
  Texts Shown() {
    Texts out;
    // RowCount shrinks as the filter hides rows, so this walks the shown rows alone. It starts
    // after a single header row.
    for (int r = 1; r < Grid->RowCount(); ++r) out.push_back(Grid->GetGridCell(0, r));
    return out;
  }
  // Opens the column's list and chooses an entry by Enter, as a user does.
  void Choose(int ACol, const String& name) {
    // A failed ASSERT leaves this helper but not the calling test, which goes on with the failure
    // recorded.
    ASSERT_TRUE(Grid->ShowFilterDropDown(ACol));
    Application->ProcessMessages();
    TDropList* list = Grid->FilterDropList();
    // The list holds names without their =condition part, so a value with a blank is looked up
    // unquoted.
    const int index = list->Items()->IndexOf(name);
    ASSERT_GE(index, 0) << name.size();
    // Enter accepts the highlighted entry, so the index is set before the key is sent.
    list->SetItemIndex(index);
    Key(VK_RETURN);
    Application->ProcessMessages();
    Check();
  }
  // Clicks the check box of an item of the open check list.
  void Tick(const String& name) {
    // The list must already be open, and it stays open afterwards. The click toggles, so a second
    // Tick of the same name takes the mark away.
    TDropCheckList* list = Grid->FilterCheckList();
    const int index = list->Items()->IndexOf(name);
    ASSERT_GE(index, 0);
    const TRect box = list->CheckRect(index);
    // CheckRect is in the list's client coordinates, while ClickAt takes a screen point.
    ClickAt(list->ClientToScreen(CenterOf(box)));
    Application->ProcessMessages();
    Check();
  }
};

TEST_F(TFilterDropDownTest, TheValueListHoldsAColumnsDistinctValues) {
  struct Case {
    const char* name;
    std::function<void(TFilterDropDownTest&)> setup;
    int column;
    Texts expected;
  };
  // The cases share one grid: each setup changes only what its case needs, and the end of the loop
  // undoes it before the next one.
  const Case cases[] = {
      {"sorted, without duplicates, a blank value filtering on itself quoted, (All) first",
       [](TFilterDropDownTest&) {}, 2,
       {u"(All)", u"Битола", u"Нов Дојран=\"Нов Дојран\"", u"Охрид", u"Скопје"}},
      {"the check list has no (All)",
       [](TFilterDropDownTest& t) { t.Grid->SetFilterDropDownCheck(true); }, 2,
       {u"Битола", u"Нов Дојран=\"Нов Дојран\"", u"Охрид", u"Скопје"}},
      {"a check box column offers its two texts in place of Y and N", [](TFilterDropDownTest&) {},
       3, {u"(All)", u"Checked", u"Unchecked"}},
      {"a fixed column has none", [](TFilterDropDownTest&) {}, 0, {}},
      {"fdAll gives fixed columns values too",
       [](TFilterDropDownTest& t) {
         // Column 0 is fixed and gives nothing under fdNormal, as the case before shows. Its ids
         // are all different, so each of the six comes back.
         t.Grid->SetFilterDropDownColumns(TFilterDropDownColumns::fdAll);
         t.Grid->SetFilterDropDownClear(u"");
       },
       0, {u"1", u"2", u"3", u"4", u"5", u"6"}},
      {"without auto filling only the application's entries",
       [](TFilterDropDownTest& t) {
         t.Grid->SetFilterDropDownAuto(false);
         // The part before the equals sign is the name shown, the part after it the condition.
         t.Grid->OnGetColumnFilter = [](TObject*, int column, TStrings* filter) {
           filter->Add(u"Колона " + IntToStr(column) + u"=А*");
         };
       },
       1, {u"Колона 1=А*"}},
      {"values filtered away stay while the column has its own condition",
       [](TFilterDropDownTest& t) {
         // This leaves rows 1 and 3 shown, yet all four towns are offered, so the user can move
         // from one choice straight to another.
         t.Grid->Filter()->FindColumnFilter(2)->SetCondition(u"Скопје");
         t.Grid->SetFilterActive(true);
       },
       2, {u"(All)", u"Битола", u"Нов Дојран=\"Нов Дојран\"", u"Охрид", u"Скопје"}},
      {"values another column filtered away are not offered",
       [](TFilterDropDownTest& t) {
         // Only Борис in row 2 matches, so his town is the single value left to offer beside
         // (All).
         t.Grid->Filter()->FindColumnFilter(1)->SetCondition(u"Б*");
         t.Grid->SetFilterActive(true);
       },
       2, {u"(All)", u"Битола"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup(*this);
    // The painting's quick question agrees with the list.
    EXPECT_EQ(Grid->GetColumnFilter(c.column, nullptr), !c.expected.empty());
    TStringList entries;
    EXPECT_EQ(Grid->GetColumnFilter(c.column, &entries), !c.expected.empty());
    // The grid's own values are compared entry by entry, the caller's list by its count alone.
    EXPECT_EQ(Values(), c.expected);
    EXPECT_EQ(entries.Count(), static_cast<int>(c.expected.size()));
    Check();
    // Back to the fixture's settings.
    Grid->SetFilterActive(false);
    Grid->Filter()->Clear();
    Grid->SetFilterDropDownAuto(true);
    Grid->SetFilterDropDownCheck(false);
    Grid->SetFilterDropDownColumns(TFilterDropDownColumns::fdNormal);
    Grid->SetFilterDropDownClear(u"(All)");
    // A handler left in place would add its entries to the lists of later cases.
    Grid->OnGetColumnFilter = nullptr;
    // A row still hidden here would change the values the next case collects, so the whole test
    // stops.
    ASSERT_EQ(Shown().size(), 6u);
  }
}

TEST_F(TFilterDropDownTest, AChoiceBecomesTheColumnsConditionAndAllRemovesOnlyIt) {
  int done = 0;
  Grid->OnFilterDone = [&](TObject*) { ++done; };
  Choose(2, u"Битола");
  // Conditions of different columns must all hold: Битола gives rows 2 and 6, and Елена below
  // narrows them to 6.
  EXPECT_EQ(Shown(), (Texts{u"2", u"6"}));
  EXPECT_TRUE(Grid->FilterActive());
  EXPECT_EQ(Grid->FilterDropDownCol(), -1);
  EXPECT_FALSE(Grid->FilterDropList()->Visible());
  // The list shows names and (All) first.
  EXPECT_EQ(ListItems(Grid->FilterDropList()).front(), u"(All)");
  Choose(1, u"Елена");
  EXPECT_EQ(Shown(), (Texts{u"6"}));
  Choose(2, u"(All)");
  EXPECT_FALSE(Grid->Filter()->HasColumnFilter(2));
  EXPECT_TRUE(Grid->Filter()->HasColumnFilter(1));
  // Dropping the town condition brings no row back, because the name condition still admits row 6
  // alone.
  EXPECT_EQ(Shown(), (Texts{u"6"}));
  EXPECT_EQ(done, 3);
  // A blank value is chosen by its name and matched quoted.
  Choose(1, u"(All)");
  Choose(2, u"Нов Дојран");
  EXPECT_EQ(Grid->Filter()->FindColumnFilter(2)->Condition(), u"\"Нов Дојран\"");
  EXPECT_EQ(Shown(), (Texts{u"5"}));
}

TEST_F(TFilterDropDownTest, ChoicesInACheckBoxColumnAndWithoutMultiColumnConditions) {
  Choose(3, u"Checked");
  // The list shows the text Checked, but the condition is stored as the cell's own value.
  EXPECT_EQ(Grid->Filter()->FindColumnFilter(3)->Condition(), u"Y");
  EXPECT_EQ(Shown(), (Texts{u"2", u"4", u"6"}));
  Grid->SetFilterDropDownMultiCol(false);
  // Row 3 is unticked and so hidden by the condition on column 3. Finding Весна in the list and
  // showing her row both need that condition set aside, and the count of one confirms that it was
  // replaced.
  Choose(1, u"Весна");
  EXPECT_EQ(Grid->Filter()->Count(), 1);
  EXPECT_EQ(Shown(), (Texts{u"3"}));
}

TEST_F(TFilterDropDownTest, TheApplicationMayRewriteAChoiceOrRefuseTheList) {
  // The condition is passed by reference and what the handler leaves there is applied: Скопје
  // becomes Ск*, which matches rows 1 and 3.
  Grid->OnFilterSelect = [](TObject*, int, int, const String& name, String& condition) {
    condition = name.substr(0, 2) + u"*";
  };
  Choose(2, u"Скопје");
  EXPECT_EQ(Shown(), (Texts{u"1", u"3"}));
  int closed = 0;
  Grid->OnFilterShow = [](TObject*, int, bool& allow) { allow = false; };
  // Counting starts before the refused opening, so the single close expected at the end covers
  // that refusal, the out-of-range choice and Escape together.
  Grid->OnFilterClose = [&](TObject*, int) { ++closed; };
  EXPECT_FALSE(Grid->ShowFilterDropDown(1));
  EXPECT_EQ(Grid->FilterDropDownCol(), -1);
  EXPECT_FALSE(Grid->FilterDropList()->Visible());
  // A choice with no open column or out of range changes nothing.
  Grid->DoFilterSelect(nullptr, 1);
  Grid->OnFilterShow = nullptr;
  ASSERT_TRUE(Grid->ShowFilterDropDown(1));
  // The bad index still ends the drop-down, so the list has to be opened again for the Escape
  // check.
  Grid->DoFilterSelect(nullptr, 99);
  EXPECT_EQ(Grid->FilterDropDownCol(), -1);
  EXPECT_EQ(Shown(), (Texts{u"1", u"3"}));
  // Escape closes without choosing.
  ASSERT_TRUE(Grid->ShowFilterDropDown(1));
  Application->ProcessMessages();
  Key(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(Grid->FilterDropList()->Visible());
  EXPECT_EQ(Shown(), (Texts{u"1", u"3"}));
  Check();
}

// A click anywhere outside an open list closes it, as a popup closes, with OnFilterClose: on a
// cell of the grid, and on another control of the form, which the grid never hears of (a tick
// inside the check list keeps it open: see the ticks below).
TEST_F(TFilterDropDownTest, AClickOutsideTheListClosesIt) {
  auto* other = new TPanel(Form);
  other->SetParent(Form);
  other->SetBounds(530, 20, 60, 40);
  Application->ProcessMessages();
  int closed = 0;
  std::vector<int> columns;
  Grid->OnFilterClose = [&](TObject*, int ACol) {
    ++closed;
    columns.push_back(ACol);
  };
  struct Place {
    const char* Name;
    // A function, not a stored point, so that the place is worked out when the click is due, with
    // the list already open.
    std::function<TPoint()> At;
  } places[] = {
      {"a cell of the grid", [this] { return Grid->ClientToScreen(CenterOf(Grid->CellRect(0, 6))); }},
      {"another control of the form", [other] { return CenterOf(other); }},
  };
  for (const Place& place : places) {
    for (const bool check : {false, true}) {
      SCOPED_TRACE(std::string(place.Name) + (check ? ", check list" : ", value list"));
      // The setting decides which of two separate list controls opens, so it comes before
      // ShowFilterDropDown.
      Grid->SetFilterDropDownCheck(check);
      closed = 0;
      columns.clear();
      ASSERT_TRUE(Grid->ShowFilterDropDown(2));
      Application->ProcessMessages();
      TCustomListBox* list = check ? static_cast<TCustomListBox*>(Grid->FilterCheckList())
                                   : static_cast<TCustomListBox*>(Grid->FilterDropList());
      ASSERT_TRUE(list->Visible());
      const TPoint outside = place.At();
      // The list's bounds are relative to the grid, so the screen point is converted first. A
      // point inside the list would make the click prove nothing about closing.
      ASSERT_FALSE(PtInRect(list->BoundsRect(), Grid->ScreenToClient(outside)));
      ClickAt(outside);
      Application->ProcessMessages();
      EXPECT_FALSE(list->Visible());
      EXPECT_EQ(closed, 1);
      // The event still names the column, although FilterDropDownCol is back at -1 afterwards.
      EXPECT_EQ(columns, std::vector<int>{2});
      EXPECT_EQ(Grid->FilterDropDownCol(), -1);
      Check();
    }
  }
  // The handler refers to locals of this test, while the grid belongs to the fixture and outlives
  // them.
  Grid->OnFilterClose = nullptr;
}

TEST_F(TFilterDropDownTest, TicksJoinTheirValuesAndTickingEveryValueDropsTheCondition) {
  Grid->SetFilterDropDownCheck(true);
  // This hides row 1 only. Скопје is still offered because row 3 has it too.
  Grid->Filter()->FindColumnFilter(1)->SetCondition(u"!Ана");
  Grid->SetFilterActive(true);
  ASSERT_TRUE(Grid->ShowFilterDropDown(2));
  Application->ProcessMessages();
  TDropCheckList* list = Grid->FilterCheckList();
  EXPECT_EQ(ListItems(list), (Texts{u"Битола", u"Нов Дојран", u"Охрид", u"Скопје"}));
  Tick(u"Охрид");
  Tick(u"Нов Дојран");
  // The values follow the list's order, not the order of the ticks: Охрид was ticked first but
  // stands second. Item 1 is column 2's condition because column 1's was made earlier.
  EXPECT_EQ(Grid->Filter()->Items(1)->Condition(), u"\"Нов Дојран\"|Охрид");
  EXPECT_EQ(Grid->Filter()->Items(1)->Operation(), TFilterOperation::foAND);
  EXPECT_EQ(Shown(), (Texts{u"4", u"5"}));
  EXPECT_TRUE(list->Visible());
  Tick(u"Битола");
  Tick(u"Скопје");
  // Every value ticked: the column has no condition; the name filter still holds.
  EXPECT_FALSE(Grid->Filter()->HasColumnFilter(2));
  EXPECT_TRUE(Grid->FilterActive());
  EXPECT_EQ(Shown(), (Texts{u"2", u"3", u"4", u"5", u"6"}));
  // Reopened, the ticks come from the column's condition.
  Tick(u"Битола");
  Grid->CloseFilterDropDown();
  ASSERT_TRUE(Grid->ShowFilterDropDown(2));
  EXPECT_TRUE(list->Checked(list->Items()->IndexOf(u"Нов Дојран")));
  EXPECT_FALSE(list->Checked(list->Items()->IndexOf(u"Битола")));
}

TEST_F(TFilterDropDownTest, TheListIsPlacedUnderTheGlyphAndKeptInsideTheGrid) {
  for (int c = 0; c < 4; ++c) Grid->SetColWidths(c, 100);
  const TRect cell = Grid->CellRect(1, 0);
  ASSERT_TRUE(Grid->ShowFilterDropDown(1));
  // The list starts 16 pixels left of the cell's right edge and 16 below its top, 150 by 150 in
  // size: with a right edge at 200 it spans 184 to 334.
  EXPECT_EQ(Grid->FilterDropList()->BoundsRect(),
            (TRect{cell.Right - 16, cell.Top + 16, cell.Right - 16 + 150, cell.Top + 16 + 150}));
  // The last column's list would reach past the grid's right edge.
  ASSERT_TRUE(Grid->ShowFilterDropDown(3));
  // The list is moved left until its right edge meets the client edge, and keeps its full width.
  EXPECT_EQ(Grid->FilterDropList()->Left(), Grid->ClientWidth() - 150);
  Grid->FilterDropDown()->SetColumnWidth(true);
  // In column width mode the list lines up with the column's left edge and takes its width in
  // place of the 150 pixels.
  ASSERT_TRUE(Grid->ShowFilterDropDown(2));
  const TRect column = Grid->CellRect(2, 0);
  EXPECT_EQ(Grid->FilterDropList()->Left(), column.Left);
  EXPECT_EQ(Grid->FilterDropList()->Width(), column.Width());
}

TEST(TFilterConditionTest, ATextAndAFilterTypeMakeTheCondition) {
  struct Case {
    TFilterType type;
    const char16_t* text;
    const char16_t* expected;
  };
  // Quotes go around the text and inside the stars, so the stars keep working as wildcards; the
  // negation mark comes before everything.
  const Case cases[] = {
      {TFilterType::ftStartsWith, u"Ск", u"Ск*"},
      {TFilterType::ftEndsWith, u"ола", u"*ола"},
      {TFilterType::ftContains, u"ск", u"*ск*"},
      {TFilterType::ftNotContains, u"ск", u"!*ск*"},
      {TFilterType::ftEqual, u"Охрид", u"Охрид"},
      {TFilterType::ftNotEqual, u"Охрид", u"!Охрид"},
      {TFilterType::ftContains, u"Нов Дојран", u"*\"Нов Дојран\"*"},
      {TFilterType::ftClear, u"x", u"before"},
      {TFilterType::ftNone, u"x", u"before"},
  };
  for (const Case& c : cases) {
    TFilterData condition;
    // A known starting condition shows that ftClear and ftNone leave it untouched instead of
    // emptying it.
    condition.SetCondition(u"before");
    condition.SetFilterType(c.type);
    BuildFilterCondition(&condition, c.text);
    EXPECT_EQ(condition.Condition(), c.expected) << static_cast<int>(c.type);
  }
}

TEST_F(TFilterDropDownTest, TheTypeMenuAppliesTheChosenTypeToTheColumn) {
  Grid->SetFixedRows(2);
  // Row 1 becomes the filter edit row, so its former data cell in column 2 is overwritten below
  // with the text to filter on.
  Grid->SetRowCount(8);
  Grid->FilterEdit()->SetEnabled(true);
  Grid->FilterEdit()->SetRow(1);
  Grid->FilterEdit()->TypeNames()->SetStrings(2, u"Содржи");
  Grid->SetGridCell(2, 1, u"ол");
  Application->ProcessMessages();
  Grid->ShowFilterTypeMenu(2);
  Application->ProcessMessages();
  TPopupMenu* menu = Grid->FilterTypeMenu();
  ASSERT_TRUE(menu->IsShowing());
  EXPECT_EQ(menu->Items()->Count(), 7);
  // Type names, menu items and images share one index, so entry 2 carries the caption set above
  // and image 2.
  TMenuItem* contains = menu->Items()->Items(2);
  EXPECT_EQ(contains->Caption(), u"Содржи");
  EXPECT_EQ(contains->ImageIndex(), 2);
  EXPECT_EQ(Grid->FilterImages()->Count(), 7);
  ClickAt(CenterOf(menu->ItemScreenRect(contains)));
  Application->ProcessMessages();
  TFilterData* condition = Grid->Filter()->FindColumnFilter(2);
  EXPECT_EQ(condition->FilterType(), TFilterType::ftContains);
  // The menu gives only the type; the text comes from the edit row's cell, so ол with "contains"
  // becomes *ол*.
  EXPECT_EQ(condition->Condition(), u"*ол*");
  EXPECT_TRUE(Grid->FilterActive());
  EXPECT_EQ(Grid->FilterTypeOfColumn(2), 2);
  Check();
}

}  // namespace
}  // namespace advgridtest
