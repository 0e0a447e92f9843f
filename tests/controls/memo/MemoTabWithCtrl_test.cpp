// Tab with Ctrl held. Over a selection of several lines it indents or unindents as without Ctrl;
// anywhere else it leaves text and caret alone: Ctrl+Tab is no tab for the text (it may mean the
// next page to a form), so neither spaces nor a caret step may come of it.
#include <string>
#include <vector>

#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

class MemoTabWithCtrl : public TMemoViewTest {
 public:
  MemoTabWithCtrl() {
    Memo->SetReadOnly(false);
    FocusMemo();
  }
  void Press(uint16_t key, bool shift) {
    InjectKey(VK_CONTROL, true);
    if (shift) InjectKey(VK_SHIFT, true);
    InjectKey(key, true);
    InjectKey(key, false);
    if (shift) InjectKey(VK_SHIFT, false);
    InjectKey(VK_CONTROL, false);
    Application->ProcessMessages();
  }
};

TEST_F(MemoTabWithCtrl, ChangesNothingButASelectionOfSeveralLines) {
  struct Case {
    const char* Name;
    bool Shift;
    TMemoPos Anchor, Caret;
    const char* Expected;
    TMemoPos ExpectedCaret;
  };
  const Case cases[] = {
      {"Ctrl+Tab at a caret", false, {6, 0}, {6, 0}, "      name\r\n  city", {6, 0}},
      {"Ctrl+Shift+Tab at a caret", true, {6, 0}, {6, 0}, "      name\r\n  city", {6, 0}},
      {"Ctrl+Tab over part of one line", false, {6, 0}, {8, 0}, "      name\r\n  city", {8, 0}},
      // As without Ctrl: the lines move, the caret at a line's start stays there.
      {"Ctrl+Tab over two lines", false, {0, 0}, {2, 1}, "          name\r\n      city", {6, 1}},
      {"Ctrl+Shift+Tab over two lines", true, {0, 0}, {2, 1}, "  name\r\ncity", {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText("      name\r\n  city");
    TCaretState state;
    state.Caret = state.SelEnd = c.Caret;
    state.SelStart = c.Anchor;
    Memo->ApplyCaretState(state);
    Press(VK_TAB, c.Shift);
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), c.Expected);
    EXPECT_EQ(Memo->CaretState().Caret, c.ExpectedCaret);
  }
}

}  // namespace
