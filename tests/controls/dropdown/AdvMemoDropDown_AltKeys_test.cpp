// Alt+Up and Alt+Down in the open memo popup close it once, keeping the lines typed into it.
#include <algorithm>

#include "controls/dropdown/AdvMemoDropDown.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;

class MemoPopupAltKeys : public TDropDownTest {
 public:
  MemoPopupAltKeys() {
    Memo = new TAdvMemoDropDown(Form);
    Memo->SetParent(Form);
    Memo->SetBounds(40, 80, 200, 21);
    Log(Memo);
    TStringList list;
    list.Add(u"Алфа");
    Memo->SetMemoText(&list);
  }
  TAdvMemoDropDown* Memo;
};

TEST_F(MemoPopupAltKeys, CloseThePopupOnceAcceptingTheTypedLines) {
  struct TRound {
    uint16_t Arrow;
    const char16_t* Typed;
  };
  // The second round goes on with the memo the first one left, so its lines are Алфа and Бета
  // before Гама is typed. That is why the count is read anew in each round.
  for (const TRound& round : {TRound{VK_DOWN, u"Бета"}, TRound{VK_UP, u"Гама"}}) {
    SCOPED_TRACE(round.Arrow == VK_DOWN ? "Alt+Down" : "Alt+Up");
    Focus(Memo);
    Memo->OpenDropDown();
    ASSERT_TRUE(Memo->Memo()->Focused());
    Events.clear();
    const int before = Memo->MemoText()->Count();
    // Ctrl+End and Enter open a new line at the end of the text. Without them the typed word would
    // go in at the caret and could change Алфа, which is checked below.
    PressWith(VK_CONTROL, VK_END);
    PressKey(VK_RETURN);
    TypeKeys(round.Typed);
    PressWith(VK_MENU, round.Arrow);
    EXPECT_FALSE(Memo->DroppedDown()) << "the key does not open the popup again";
    // Comparing the whole list also catches a second closing or an opening that followed the
    // first.
    EXPECT_EQ(Events, (std::vector<std::string>{"dropup(0)"}));
    ASSERT_GT(Memo->MemoText()->Count(), before);
    EXPECT_EQ(Memo->MemoText()->Strings(Memo->MemoText()->Count() - 1), round.Typed);
    EXPECT_EQ(Memo->MemoText()->Strings(0), u"Алфа");
  }
}

}  // namespace
