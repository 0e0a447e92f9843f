// What a person types to find or narrow rows: the search footer's buttons after the text has been
// marked in the grid, narrowing by a typed text that is then shortened, and texts holding the
// filter language's own signs typed for narrowing or picked in the filter drop-down.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/rows/FilterLists.h"
#include "platform/rtl/NumberText.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace {

using advgridtest::TAdvGridTest;

class AdvGridTypedSearchTest : public TAdvGridTest {
 public:
  AdvGridTypedSearchTest() {
    Grid->SetColCount(3);
    Grid->SetRowCount(6);
    const char16_t* texts[] = {u"", u"Ромашка & Ко", u"Тюльпан", u"Ландыш & Ко", u"Ёлка < 1"};
    for (int r = 1; r < 5; ++r) {
      Grid->SetGridCell(0, r, IntToStr(r));
      Grid->SetGridCell(1, r, texts[r]);
      Grid->SetGridCell(2, r, u"-");
    }
    Grid->SetGridCell(1, 5, u"ёлка < 1");
    Grid->SetGridCell(0, 5, u"5");
  }
  TSearchPanel* ShowPanel() {
    Grid->SearchFooter()->SetVisible(true);
    return Grid->SearchPanel();
  }
  void TypeInEdit(TSearchPanel* panel, const String& text) {
    panel->Edit()->SetFocus();
    Application->ProcessMessages();
    Type(text);
    Application->ProcessMessages();
  }
  void ClickOn(TControl* control) {
    Application->ProcessMessages();
    Click(control);
    Application->ProcessMessages();
  }
  // The ids (column 0) of the shown rows below the header.
  std::vector<String> Shown() {
    std::vector<String> out;
    for (int r = 1; r < Grid->RowCount(); ++r) out.push_back(Grid->GetGridCell(0, r));
    return out;
  }
};

using Ids = std::vector<String>;

// Marking escapes the cells it marks ("&" becomes "&amp;", "<" "&lt;"): the buttons must still
// find the text the person sees, in either case, forwards and backwards.
TEST_F(AdvGridTypedSearchTest, ButtonsFindMarkedTextWithEscapedCharacters) {
  struct TCase {
    const char* Name;
    const char16_t* Typed;
    TPoint First, Second;
  } cases[] = {{"an ampersand, lower case typed", u"& ко", {1, 1}, {1, 3}},
               {"a less-than sign, the other case typed", u"ЁЛКА <", {1, 4}, {1, 5}}};
  TSearchPanel* panel = ShowPanel();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    panel->Edit()->SetText(String());
    Application->ProcessMessages();
    TypeInEdit(panel, c.Typed);
    ASSERT_EQ(Grid->LastFoundCell(), c.First);
    if (!panel->HighlightButton()->Down()) ClickOn(panel->HighlightButton());
    ASSERT_TRUE(panel->HighlightButton()->Down());
    ASSERT_NE(Grid->GetGridCell(c.Second.X, c.Second.Y).find(u"<hi>"), String::npos);
    ClickOn(panel->ForwardButton());
    EXPECT_EQ(Grid->LastFoundCell(), c.Second);
    EXPECT_EQ(Grid->Row(), c.Second.Y);
    ClickOn(panel->BackwardButton());
    EXPECT_EQ(Grid->LastFoundCell(), c.First);
    EXPECT_EQ(Grid->Row(), c.First.Y);
  }
  ClickOn(panel->HighlightButton());
  EXPECT_EQ(Grid->GetGridCell(1, 1), u"Ромашка & Ко");
  EXPECT_EQ(Grid->GetGridCell(1, 4), u"Ёлка < 1");
}

// Every stored cell by real column, hidden columns too.
std::vector<std::vector<String>> StoredCells(TZozIvozedOrer* grid) {
  std::vector<std::vector<String>> all;
  for (int r = 0; r < grid->RowCount(); ++r) {
    std::vector<String> row;
    for (int c = 0; c < grid->AllColCount(); ++c) row.push_back(grid->GetGridCell(c, r));
    all.push_back(row);
  }
  return all;
}

// Marking marks what the person sees, the display text of a cell with a display hook; taking the
// marks out again, by the next typed letter or the button, gives back the stored text byte for
// byte, not the display text.
TEST_F(AdvGridTypedSearchTest, MarksTakenOutLeaveTheStoredTextOfCellsWithADisplayHook) {
  Grid->OnGetDisplText = [](TObject*, int ACol, int, String& value) {
    if (ACol == 1) value = u"[" + value + u"]";
  };
  const auto before = StoredCells(Grid);
  TSearchPanel* panel = ShowPanel();
  TypeInEdit(panel, u"&");
  ClickOn(panel->HighlightButton());
  ASSERT_TRUE(panel->HighlightButton()->Down());
  ASSERT_NE(Grid->GetGridCell(1, 1).find(u"<hi>"), String::npos) << "marked";
  TypeInEdit(panel, u" к");
  ASSERT_NE(Grid->GetGridCell(1, 3).find(u"<hi>"), String::npos) << "marked again";
  ClickOn(panel->HighlightButton());
  ASSERT_FALSE(panel->HighlightButton()->Down());
  EXPECT_EQ(StoredCells(Grid), before);
  Grid->OnGetDisplText = nullptr;
}

// A column hidden while its cells are marked has its marks taken out with the others.
TEST_F(AdvGridTypedSearchTest, MarksInAColumnHiddenMeanwhileAreTakenOutToo) {
  const auto before = StoredCells(Grid);
  TSearchPanel* panel = ShowPanel();
  TypeInEdit(panel, u"ка");
  ClickOn(panel->HighlightButton());
  ASSERT_NE(Grid->GetGridCell(1, 1).find(u"<hi>"), String::npos) << "marked";
  Grid->HideColumn(1);
  ClickOn(panel->HighlightButton());
  EXPECT_EQ(StoredCells(Grid), before);
  Grid->UnHideColumn(1);
  EXPECT_EQ(StoredCells(Grid), before);
}

// A text given whole (pasted) is one level; erasing its last character must narrow by the
// shorter text, not bring back every row.
TEST_F(AdvGridTypedSearchTest, ErasingFromAPastedNarrowingTextKeepsTheRowsNarrowed) {
  Grid->NarrowFilter(u"ка &", 1);
  EXPECT_EQ(Shown(), (Ids{u"1"}));
  Grid->NarrowFilter(u"ка ", 1);
  EXPECT_EQ(Shown(), (Ids{u"1", u"4", u"5"}));
  Grid->NarrowFilter(u"ка", 1);
  EXPECT_EQ(Shown(), (Ids{u"1", u"4", u"5"}));
  Grid->NarrowFilter(u"к", 1);
  EXPECT_EQ(Shown(), (Ids{u"1", u"3", u"4", u"5"}));
  Grid->NarrowFilter(u"", 1);
  EXPECT_EQ(Shown(), (Ids{u"1", u"2", u"3", u"4", u"5"}));
  advgridtest::CheckGridInvariants(Grid);
}

// Texts a person types or picks that the filter language would read as its own signs: a double
// quote, and, or, negation, a comparison, a parenthesis. Each must find the rows holding it.
class AdvGridLiteralFilterTest : public AdvGridTypedSearchTest {
 public:
  AdvGridLiteralFilterTest() {
    const char16_t* texts[] = {u"ООО \"Ромашка\"", u"Сад&огород", u"Ура!", u"<5 кг", u"(опт)"};
    for (int r = 1; r <= 5; ++r) Grid->SetGridCell(1, r, texts[r - 1]);
    Grid->SetFilterDropDownAuto(true);
  }
};

TEST_F(AdvGridLiteralFilterTest, NarrowingOrTheFilterEditByATypedSignFindsTheRowsHoldingIt) {
  struct TCase {
    const char16_t* Typed;
    Ids Rows;
  } cases[] = {{u"\"Р", {u"1"}}, {u"&", {u"2"}},  {u"!", {u"3"}},
               {u"<5", {u"4"}},  {u"(", {u"5"}},  {u"а\"", {u"1"}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(::UTF8Encode(c.Typed));
    Grid->NarrowFilter(c.Typed, 1);
    EXPECT_EQ(Shown(), c.Rows) << "narrowing";
    Grid->NarrowFilter(u"", 1);
    Grid->Filter()->Clear();
    Grid->SetGridCell(1, 0, c.Typed);
    Grid->FilterEditApply(1, TFilterType::ftContains);
    EXPECT_EQ(Shown(), c.Rows) << "the filter edit";
    Grid->SetFilterActive(false);
    Grid->Filter()->Clear();
  }
  advgridtest::CheckGridInvariants(Grid);
}

TEST_F(AdvGridLiteralFilterTest, ChoosingAValueInTheDropDownShowsItsRow) {
  for (int r = 1; r <= 5; ++r) {
    const String value = Grid->GetGridCell(1, r);
    SCOPED_TRACE(::UTF8Encode(value));
    ASSERT_TRUE(Grid->ShowFilterDropDown(1));
    Application->ProcessMessages();
    TDropList* list = Grid->FilterDropList();
    const int index = list->Items()->IndexOf(value);
    ASSERT_GE(index, 0);
    list->SetItemIndex(index);
    Key(VK_RETURN);
    Application->ProcessMessages();
    EXPECT_EQ(Shown(), (Ids{IntToStr(r)}));
    Grid->SetFilterActive(false);
    Grid->Filter()->Clear();
  }
  advgridtest::CheckGridInvariants(Grid);
}

}  // namespace
