// The blanks a click past a line's end puts there, which the person never typed: Backspace steps
// back over them as over empty columns, and nothing becomes a step to undo until a character the
// person sees goes; clicks further along a line go back whole with what is typed after them.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/VirtualKeys.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

class MemoPaddingBackspace : public TMemoViewTest {
 public:
  MemoPaddingBackspace() { FocusMemo(); }
  void ClickCell(int column, int row) {
    TRect r = Memo->CellRect(column, row);
    ClickAt(Memo->ClientToScreen({r.Left + 1, r.Top + 3}));
    Application->ProcessMessages();
  }
  std::string Shown() const { return UTF8Encode(Memo->Document()->Text()); }
};

TEST_F(MemoPaddingBackspace, BackspaceOverAClicksBlanksOnlyMovesTheCaret) {
  struct TCase {
    const char* Name;
    const char* Text;
    bool SmartTabs;
    int Column, Row;  // the click, past the line's end
    int Backspaces;
    int Caret;        // the caret's column afterwards
  } cases[] = {
      {"one blank of two", "xа", false, 4, 0, 1, 3},
      {"all of them", "xа", false, 4, 0, 2, 2},
      {"on a line with blanks of its own", "ab \r\ncd", false, 5, 0, 2, 3},
      {"on an empty line with smart tabs", "    ab\r\n", true, 6, 1, 1, 5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText(c.Text);
    Memo->SmartTabs = c.SmartTabs;
    ClickCell(c.Column, c.Row);
    ASSERT_EQ(Memo->CaretState().Caret.X, c.Column);
    int undoChanges = 0;
    Memo->OnUndoChange = [&](TObject*, bool, bool) { ++undoChanges; };
    for (int i = 0; i < c.Backspaces; ++i) PressKey(VK_BACK);
    Memo->OnUndoChange = nullptr;
    EXPECT_EQ(Shown(), c.Text);
    EXPECT_EQ(Memo->CaretState().Caret.X, c.Caret);
    EXPECT_EQ(Memo->CaretState().Caret.Y, c.Row);
    EXPECT_FALSE(Memo->CanUndo()) << "no text went: nothing to take back";
    EXPECT_FALSE(Memo->HasUndo());
    EXPECT_EQ(undoChanges, 0);
    // What is typed then goes at the caret, after the blanks left.
    TypeText("y");
    std::string expected = c.Text;
    const size_t lineStart = c.Row == 0 ? 0 : expected.find("\r\n") + 2;
    size_t lineEnd = expected.find("\r\n", lineStart);
    if (lineEnd == std::string::npos) lineEnd = expected.size();
    const int length = static_cast<int>(S(expected.substr(lineStart, lineEnd - lineStart)).size());
    expected.insert(lineEnd, std::string(static_cast<size_t>(c.Caret - length), ' ') + "y");
    EXPECT_EQ(Shown(), expected);
    Memo->Undo();
    EXPECT_EQ(Shown(), c.Text) << "one Undo takes the character and the blanks before it";
    EXPECT_FALSE(Memo->CanUndo());
  }
}

TEST_F(MemoPaddingBackspace, CtrlBackspaceOverAClicksBlanksOnlyMovesTheCaret) {
  SetText("ab\r\n");
  ClickCell(3, 1);
  PressKey(VK_BACK, true);
  EXPECT_EQ(Shown(), "ab\r\n");
  EXPECT_EQ(Memo->CaretState().Caret.X, 2);
  EXPECT_FALSE(Memo->CanUndo());
}

TEST_F(MemoPaddingBackspace, DeletingASelectionOfAClicksBlanksOnlyMovesTheCaret) {
  // The selection's end stands on the click's place, its start inside the blanks or at the
  // line's end: Delete takes them away and records nothing.
  for (int start : {2, 3}) {
    SCOPED_TRACE(start);
    SetText("ab\r\ncd");
    ClickCell(5, 0);
    Memo->SetSelection({start, 0}, {5, 0});
    PressKey(VK_DELETE);
    EXPECT_EQ(Shown(), "ab\r\ncd");
    EXPECT_EQ(Memo->CaretState().Caret.X, start);
    EXPECT_FALSE(Memo->CanUndo());
  }
}

TEST_F(MemoPaddingBackspace, BackspacePastTheBlanksTakesTheTextsOwnBlankAsAStep) {
  // "ab " has a blank of its own: a click two columns past its end pads it, and the third
  // Backspace takes the line's own blank, which an Undo gives back.
  SetText("ab \r\ncd");
  ClickCell(5, 0);
  for (int i = 0; i < 3; ++i) PressKey(VK_BACK);
  EXPECT_EQ(Shown(), "ab\r\ncd");
  EXPECT_TRUE(Memo->CanUndo());
  Memo->Undo();
  EXPECT_EQ(Shown(), "ab \r\ncd");
  EXPECT_FALSE(Memo->CanUndo());
}

TEST_F(MemoPaddingBackspace, ClicksFurtherAlongALineAreTakenBackWholeByTheUndoOfWhatIsTypedThere) {
  // "b" typed at the end of "a", then each click lands further past the line's end and "y" is
  // typed there: one Undo gives back "ab" with no blank of the clicks left as text, also on a
  // list of one step, which has dropped the typing of "b".
  for (int limit : {100, 1}) {
    for (int second : {3, 5}) {
      SCOPED_TRACE("limit " + std::to_string(limit) + ", second click at " + std::to_string(second));
      Memo->SetUndoLimit(limit);
      SetText("a");
      Memo->GotoLineCol(1, 0);
      TypeText("b");
      ClickCell(3, 0);
      ClickCell(second + 1, 0);
      TypeText("y");
      const std::string typed = "ab" + std::string(static_cast<size_t>(second - 1), ' ') + "y";
      ASSERT_EQ(Shown(), typed);
      Memo->Undo();
      EXPECT_EQ(Shown(), "ab");
      Memo->Redo();
      EXPECT_EQ(Shown(), typed);
    }
  }
}

}  // namespace
