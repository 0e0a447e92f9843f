// An editable grid drop-down list, one cell being edited: the characters typed are the cell's (the
// list does not look them up and move), and Enter keeps the typed text, ends the edit and reports
// the row as chosen once; the list stays open on it.
#include <vector>

#include "tests/controls/grid/dropdown/GridDropDownTestSupport.h"

namespace {

using namespace griddropdowntest;

class AdvColGridEditedCell : public TGridDropDownTest {
 public:
  // A key as the list gets it: to the cell's editor while one is open, else to the grid.
  void ListKey(WORD key, char16_t ch = 0) {
    TInplaceEdit* editor = Grid()->InplaceEditor();
    HWND target = editor && editor->Visible() ? editor->Handle() : Grid()->Handle();
    SendMessage(target, WM_KEYDOWN, key, 0);
    if (ch) SendMessage(target, WM_CHAR, ch, 0);
    SendMessage(target, WM_KEYUP, key, 0);
  }
};

TEST_F(AdvColGridEditedCell, TypedTextStaysAndEnterChoosesTheRowOnce) {
  struct TCase {
    const char* Name;
    int Col;
    bool F2;  // the edit is opened with F2; else the first typed character opens it
  } cases[] = {
      {"the lookup column, opened with F2", 0, true},
      {"another column, opened with F2", 1, true},
      {"the lookup column, opened by typing", 0, false},
      {"another column, opened by typing", 1, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetItems({u"Ана", u"бојана", u"Гордана", u"Драгана"});
    DropDown->GridEditable = true;
    DropDown->RowSelect = false;
    std::vector<int> chosen;
    DropDown->OnSelect = [&](TObject*) { chosen.push_back(DropDown->ItemIndex()); };
    DropDown->SetItemIndex(0);
    Open();
    Grid()->SetCol(c.Col);
    ListKey(VK_DOWN);
    ASSERT_EQ(Grid()->Row(), 2);
    if (c.F2) {
      ListKey(VK_F2);
      ASSERT_TRUE(Grid()->EditorMode());
    }
    // "Го" starts "Гордана", two rows down: typed into a cell it is the cell's text, no lookup.
    ListKey('G', u'Г');
    ListKey('O', u'о');
    EXPECT_EQ(Grid()->Row(), 2) << "typing into a cell moves nowhere";
    ASSERT_TRUE(Grid()->EditorMode());
    EXPECT_EQ(Grid()->InplaceEditor()->Text(), u"Го");
    ListKey(VK_RETURN, u'\r');
    EXPECT_FALSE(Grid()->EditorMode()) << "Enter ends the edit";
    EXPECT_EQ(Grid()->Cells(c.Col, 2), u"Го") << "the typed text is kept";
    EXPECT_EQ(Grid()->Row(), 2);
    EXPECT_EQ(chosen, std::vector<int>{1}) << "the row is chosen, once";
    EXPECT_EQ(DropDown->ItemIndex(), 1);
    EXPECT_TRUE(DropDown->DroppedDown()) << "an editable list stays open";
    if (DropDown->DroppedDown()) DropDown->CloseDropDown(false);
    DropDown->OnSelect = nullptr;
  }
}

}  // namespace
