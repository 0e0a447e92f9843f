// What a person types to find or narrow rows: the search footer's buttons after the text has been
// marked in the grid, and narrowing by a typed text that is then shortened.
#include "controls/grid/AdvGrid.h"
#include "controls/grid/AdvGridFilterLists.h"
#include "platform/rtl/NumberText.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/AdvGridTestSupport.h"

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

}  // namespace
