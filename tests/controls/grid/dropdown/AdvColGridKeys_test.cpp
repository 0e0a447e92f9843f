// Enter in the grid drop-down's list: it chooses the highlighted row; a list that cannot be edited
// closes on the choice, an editable one stays open on it, and neither moves to another row.
#include <vector>

#include "tests/controls/grid/dropdown/GridDropDownTestSupport.h"

namespace {

using namespace griddropdowntest;

class AdvColGridKeys : public TGridDropDownTest {};

TEST_F(AdvColGridKeys, EnterChoosesTheRowAndOnlyAListThatCannotBeEditedCloses) {
  struct TCase {
    const char* Name;
    bool Editable;
  } cases[] = {
      {"a list that cannot be edited", false},
      {"an editable list", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetItems({u"Ана", u"бојана", u"Гордана", u"Драгана"});
    DropDown->GridEditable = c.Editable;
    std::vector<int> chosen;
    DropDown->OnSelect = [&](TObject*) { chosen.push_back(DropDown->ItemIndex()); };
    DropDown->SetItemIndex(0);
    Open();
    GridKey(VK_DOWN);
    ASSERT_EQ(Grid()->Row(), 2);
    GridKey(VK_RETURN);
    EXPECT_EQ(DropDown->DroppedDown(), c.Editable);
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_EQ(DropDown->ItemIndex(), 1);
    EXPECT_EQ(DropDown->Text(), u"бојана");
    if (c.Editable) {
      EXPECT_EQ(Grid()->Row(), 2) << "Enter chooses; it moves nowhere";
      EXPECT_FALSE(Grid()->EditorMode());
      DropDown->CloseDropDown(false);
    }
    DropDown->OnSelect = nullptr;
  }
}

}  // namespace
