// The grid drop-down's completion switch: what turns it back on after Backspace turned it off.
#include "tests/controls/grid/dropdown/GridDropDownTestSupport.h"

namespace {

using namespace griddropdowntest;

class GridDropDownSwitch : public TGridDropDownTest {
 public:
  GridDropDownSwitch() {
    SetItems({u"Ана", u"бојана", u"Гордана"});
    // The completion alone, without the incremental lookup.
    DropDown->LookupMethod = TLookupMethod::lmNone;
    Focus();
    Press(VK_BACK, u'\b');  // switches the completion off
  }
};

// Enter switches the completion on before it takes the named item, so the change it runs is a
// completing one: the value counts as modified.
TEST_F(GridDropDownSwitch, EnterSwitchesTheCompletionBackOn) {
  DropDown->SetText(u"ГОРДАНА");
  ASSERT_FALSE(DropDown->GetModifiedFlag());
  Press(VK_RETURN, u'\r');
  EXPECT_EQ(DropDown->Text(), u"Гордана");
  EXPECT_EQ(DropDown->ItemIndex(), 2);
  EXPECT_TRUE(DropDown->LookupActive());
  EXPECT_TRUE(DropDown->GetModifiedFlag());
}

// A character that comes without its key (a letter of a second keyboard layout) completes at
// once: there is no key release to wait for.
TEST_F(GridDropDownSwitch, ACharacterWithoutItsKeyCompletesAtOnce) {
  DropDown->SetText(u"");
  SendMessage(DropDown->Handle(), WM_CHAR, u'Б', 0);
  EXPECT_TRUE(DropDown->LookupActive());
  EXPECT_EQ(DropDown->Text(), u"бојана");
  EXPECT_EQ(Selected(), u"ојана");
  EXPECT_EQ(DropDown->ItemIndex(), 1);
}

}  // namespace
