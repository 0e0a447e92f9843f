// Selecting with the mouse in a drop-down's edit and typing over it: a sweep right after the
// focus selected the whole value, and a double-click on the prefix or the suffix.
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;

class DropDownMouseSelection : public TDropDownTest {
 public:
  // The form is shown before anything is measured, as the mouse points are worked out from the
  // control's place on the screen.
  DropDownMouseSelection() { Form->Show(); }
  // The index counts in the window text, prefix included. The 2 pixels move the point from the
  // character's left edge into it.
  TPoint AtChar(int index) {
    return DropDown->ClientToScreen(
        {DropDown->PosFromChar(index).X + 2, DropDown->Height() / 2});
  }
  String Window() { return DropDown->Prefix() + DropDown->Text() + DropDown->Suffix(); }
};

TEST_F(DropDownMouseSelection, ASweepAfterTheFocusSelectedAllSelectsTheSweptPart) {
  DropDown->SetText(u"Иван Петров");
  Focus(DropDown);
  DropDown->SelectAll();
  const TPoint from = AtChar(5);
  // Character 5 is the П and 10 the last в. The extra 8 pixels carry the release past the middle
  // of that в, so that it is selected too.
  const TPoint to = {AtChar(10).X + 8, from.Y};
  Script().Then([from] {
    InjectMouseMove(from);
    InjectMouseButton(TMouseButtonId::Left, true, from);
  });
  Script().Then([from, to] { InjectMouseMove({(from.X + to.X) / 2, from.Y}); });
  Script().Then([to] {
    InjectMouseMove(to);
    InjectMouseButton(TMouseButtonId::Left, false, to);
  });
  RunScript();
  EXPECT_EQ(DropDown->SelText(), u"Петров");
  TypeKeys(u"Сидоров");
  EXPECT_EQ(DropDown->Text(), u"Иван Сидоров");
}

// In "$ 12 kg" index 0 is the $ and 5 the k. On the prefix the 7 replaces the 12. On the suffix
// the caret ends up behind the 12, which gives 127.
TEST_F(DropDownMouseSelection, TypingAfterADoubleClickOnTheFrameChangesOnlyTheValue) {
  struct TCase {
    const char* Name;
    int At;  // in "$ 12 kg"
    const char16_t* Value;
  } cases[] = {
      {"OnThePrefixTheValueIsTypedOver", 0, u"7"},
      {"OnTheSuffixTheCaretStopsAtTheValue", 5, u"127"},
  };
  DropDown->SetPrefix(u"$ ");
  DropDown->SetSuffix(u" kg");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DropDown->SetText(u"12");
    Focus(DropDown);
    const TPoint at = AtChar(c.At);
    Script().Then([at] {
      ClickAt(at);
      ClickAt(at);
    });
    RunScript();
    TypeKeys(u"7");
    EXPECT_EQ(DropDown->Text(), c.Value);
    EXPECT_EQ(Window(), String(u"$ ") + c.Value + u" kg") << "the frame stays whole";
    // The focus leaves, so the next case enters the drop-down anew.
    Other->SetFocus();
  }
}

}  // namespace
