// A character outside the basic plane is two UTF-16 units; whatever way the person moves the
// caret or the end of a selection (arrow keys, a click, a drag), it never stops between them, so
// that typing, Delete and a cut never leave half a character behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/Clipbrd.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

const String kPair = u"\U0001F600";

bool HasBrokenPair(const String& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return true;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

class MemoSurrogateCaret : public memoview::TMemoViewTest {
 public:
  void Press(uint16_t key, bool shift = false) {
    if (shift) InjectKey(VK_SHIFT, true);
    InjectKey(key, true);
    InjectKey(key, false);
    if (shift) InjectKey(VK_SHIFT, false);
    Application->ProcessMessages();
  }
  TPoint At(int column, int row) const {
    TRect r = Memo->CellRect(column, row);
    return Memo->ClientToScreen({r.Left + 1, r.Top + 3});
  }
};

struct TPairCase {
  const char* Name;
  TMemoPos Start;
  std::function<void(MemoSurrogateCaret&)> Steps;
  TMemoPos Caret;    // where the caret stands after the steps
  String Selected;   // the selection the steps leave
};

// Line 0: а, the pair in columns 1 and 2, б; line 1: four letters.
TEST_F(MemoSurrogateCaret, TheCaretAndTheSelectionEndNeverStopInsideAPair) {
  const TPairCase cases[] = {
      {"left from after the pair", {3, 0}, [](MemoSurrogateCaret& t) { t.Press(VK_LEFT); }, {1, 0}, u""},
      {"right from before the pair", {1, 0}, [](MemoSurrogateCaret& t) { t.Press(VK_RIGHT); }, {3, 0}, u""},
      {"shift+left over the pair", {3, 0}, [](MemoSurrogateCaret& t) { t.Press(VK_LEFT, true); }, {1, 0}, kPair},
      {"shift+right over the pair", {1, 0}, [](MemoSurrogateCaret& t) { t.Press(VK_RIGHT, true); }, {3, 0}, kPair},
      {"up onto the pair's column", {2, 1}, [](MemoSurrogateCaret& t) { t.Press(VK_UP); }, {1, 0}, u""},
      {"a click between the halves", {0, 1},
       [](MemoSurrogateCaret& t) {
         uitest::TUiTest::ClickAt(t.At(2, 0));
         Application->ProcessMessages();
       },
       {1, 0}, u""},
      {"a drag that ends between the halves", {0, 1},
       [](MemoSurrogateCaret& t) {
         InjectMouseMove(t.At(4, 0));
         InjectMouseButton(TMouseButtonId::Left, true, t.At(4, 0));
         InjectMouseMove(t.At(3, 0));
         InjectMouseMove(t.At(2, 0));
         InjectMouseButton(TMouseButtonId::Left, false, t.At(2, 0));
         Application->ProcessMessages();
       },
       {1, 0}, kPair + u"б"},
  };
  Show();
  Memo->SetFocus();
  Application->ProcessMessages();
  for (const TPairCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->Lines()->SetTextFromString(u"а" + kPair + u"б\r\nwxyz");
    Memo->Document()->UndoList().Clear();
    TCaretState state;
    state.Caret = state.SelStart = state.SelEnd = c.Start;
    Memo->ApplyCaretState(state);
    c.Steps(*this);
    EXPECT_EQ(Memo->CaretState().Caret, c.Caret);
    EXPECT_EQ(Memo->SelText(), c.Selected);
    // What a person does next at that caret keeps every character whole.
    Press(VK_DELETE);
    InjectChar(u'ж');
    Application->ProcessMessages();
    EXPECT_FALSE(HasBrokenPair(Memo->Lines()->Text()));
  }
  // A cut of a selection made with the keys carries the whole character.
  Memo->Lines()->SetTextFromString(u"а" + kPair + u"б");
  TCaretState state;
  state.Caret = state.SelStart = state.SelEnd = {3, 0};
  Memo->ApplyCaretState(state);
  Press(VK_LEFT, true);
  Memo->CutToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), kPair);
  EXPECT_EQ(Memo->Lines()->Text(), u"аб");
}

}  // namespace
