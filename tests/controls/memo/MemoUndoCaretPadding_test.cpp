// A click past a line's end places the caret in virtual space: no blank goes in, nothing is
// recorded. Undo and redo after such a click give back exactly the text as it stood.
#include <gtest/gtest.h>

#include <string>

#include "controls/memo/AdvMemoSource.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/memo/MemoTestSupport.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

class MemoUndoCaretPadding : public memoview::TMemoViewTest {
 public:
  void Press(uint16_t key, bool ctrl = false) {
    if (ctrl) InjectKey(VK_CONTROL, true);
    InjectKey(key, true);
    InjectKey(key, false);
    if (ctrl) InjectKey(VK_CONTROL, false);
    Application->ProcessMessages();
  }
  void ClickCell(int column, int row) {
    TRect r = Memo->CellRect(column, row);
    ClickAt(Memo->ClientToScreen({r.Left + 1, r.Top + 3}));
    Application->ProcessMessages();
  }
};

// A click or a caret move past a line's end with nothing typed is no step: nothing to undo, no
// notice of the undo list, the menu's Undo stays off and the source is not modified. The next
// edit takes the blanks along, and its Undo gives the text back as loaded.
TEST_F(MemoUndoCaretPadding, AClickPastTheEndAloneIsNothingToUndo) {
  TAdvMemoSource source(Form);
  Memo->SetMemoSource(&source);
  Show();
  for (const bool byClick : {true, false}) {
    SCOPED_TRACE(byClick ? "a click" : "the caret set");
    SetText("alpha\r\nbeta");
    int notices = 0;
    Memo->OnUndoChange = [&](TObject*, bool, bool) { ++notices; };
    if (byClick) {
      Memo->SetFocus();
      ClickCell(9, 1);
    } else {
      Memo->GotoLineCol(9, 1);
    }
    ASSERT_EQ(Memo->CurX(), 9);
    EXPECT_FALSE(Memo->CanUndo());
    EXPECT_FALSE(Memo->HasUndo());
    EXPECT_FALSE(source.Modified());
    EXPECT_EQ(notices, 0) << "OnUndoChange";
    Memo->Undo();
    EXPECT_EQ(Memo->CurX(), 9) << "an Undo with nothing to undo leaves the caret";
    Memo->GotoLineCol(1, 0);
    EXPECT_FALSE(Memo->CanUndo()) << "leaving the line";
    EXPECT_EQ(notices, 0) << "OnUndoChange";
    // Text put in in virtual space takes the blanks up to it along.
    Memo->GotoLineCol(7, 1);
    Memo->InsertText(u"!");
    EXPECT_TRUE(Memo->CanUndo());
    EXPECT_TRUE(source.Modified());
    EXPECT_GT(notices, 0);
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "alpha\r\nbeta   !");
    Memo->Undo();
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "alpha\r\nbeta");
    Memo->OnUndoChange = nullptr;
  }
  Memo->SetMemoSource(nullptr);
}

TEST_F(MemoUndoCaretPadding, UndoAndRedoAfterAClickPastTheEndGiveBackTheTextAsEdited) {
  const String original = u"Начало текста\r\nвторая строка";
  struct TCase {
    const char* Name;
    TMemoPos Caret;   // where Enter is pressed
    TMemoPos Click;   // a cell on the line Enter left empty, past its end
    String Entered;   // the text after Enter
  } cases[] = {
      {"a line break before the text", {0, 0}, {13, 0}, u"\r\nНачало текста\r\nвторая строка"},
      {"a line break inside the text", {6, 0}, {9, 0}, u"Начало\r\nтекста\r\nвторая строка"},
      {"a line break on the last line", {0, 1}, {5, 1}, u"Начало текста\r\n\r\nвторая строка"},
  };
  Show();
  Memo->SetFocus();
  Application->ProcessMessages();
  memo_test::TCheckingView checker(*Memo->Document());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->Lines()->SetTextFromString(original);
    Memo->Document()->UndoList().Clear();
    Memo->GotoLineCol(c.Caret.X, c.Caret.Y);
    Press(VK_RETURN);
    ASSERT_EQ(Memo->Lines()->Text(), c.Entered);
    ClickCell(c.Click.X, c.Click.Y);
    ASSERT_EQ(Memo->CurX(), c.Click.X) << "the caret stands where the click was";
    Press('Z', true);
    EXPECT_EQ(Memo->Lines()->Text(), original);
    Press('Y', true);
    EXPECT_EQ(Memo->Document()->Text(), c.Entered);
    EXPECT_EQ(Memo->CaretState().Caret, (TMemoPos{0, c.Caret.Y + 1})) << "the redo's caret: where Enter left it";
  }
}

// Enter splitting the line inside a click's blanks takes the padding over: undoing the split
// takes the blanks back with it.
TEST_F(MemoUndoCaretPadding, EnterInsideALinePaddedByAClickKeepsTheBlanksOutOfTheUndo) {
  Show();
  Memo->SetFocus();
  Application->ProcessMessages();
  memo_test::TCheckingView checker(*Memo->Document());
  Memo->Lines()->SetTextFromString(u"тавНачало");
  Memo->GotoLineCol(3, 0);
  Press(VK_RETURN);
  ClickCell(8, 0);
  ClickCell(2, 0);
  Press(VK_RETURN);
  ASSERT_EQ(Memo->Lines()->Strings(1), u"в");
  Press('Z', true);
  Press('Z', true);
  EXPECT_EQ(Memo->Lines()->Text(), u"тавНачало");
}

// A character typed after the blanks takes the padding over; undoing it takes the blanks back.
TEST_F(MemoUndoCaretPadding, UndoingWhatWasTypedAfterThePaddingMakesItPaddingAgain) {
  Show();
  Memo->SetFocus();
  Application->ProcessMessages();
  memo_test::TCheckingView checker(*Memo->Document());
  Memo->Lines()->SetTextFromString(u"Начало\r\nвторая");
  Memo->GotoLineCol(0, 0);
  Press(VK_RETURN);
  ClickCell(10, 0);
  InjectChar(u'н');
  Application->ProcessMessages();
  ASSERT_EQ(Memo->Lines()->Strings(0), u"          н");
  Press('Z', true);
  Press('Z', true);
  EXPECT_EQ(Memo->Lines()->Text(), u"Начало\r\nвторая");
}

// A padding follows its line when a line break goes in above it: undoing everything leaves no
// blanks behind.
TEST_F(MemoUndoCaretPadding, APaddingMovesWithItsLineWhenABreakGoesInAboveIt) {
  Show();
  Memo->SetFocus();
  Application->ProcessMessages();
  memo_test::TCheckingView checker(*Memo->Document());
  Memo->Lines()->SetTextFromString(u"a\r\nb");
  ClickCell(5, 1);
  ASSERT_EQ(Memo->Lines()->Text(), u"a\r\nb");
  Press(VK_HOME);
  Clipboard()->SetAsText(u"z\r\n");
  Press('V', true);
  ASSERT_EQ(Memo->Lines()->Text(), u"a\r\nz\r\nb");
  Press(VK_UP);
  ClickCell(4, 1);
  ASSERT_EQ(Memo->CurX(), 4);
  Press('Z', true);
  EXPECT_EQ(Memo->Lines()->Text(), u"a\r\nb");
  EXPECT_EQ(Memo->Document()->Text(), u"a\r\nb");
}

// A click past a line's end, then one at its end and Delete: the line break goes, and the redo
// takes the line break again.
TEST_F(MemoUndoCaretPadding, RedoOfADeleteInsideThePaddingTakesTheBlankNotTheLineBreak) {
  Show();
  Memo->SetFocus();
  Application->ProcessMessages();
  memo_test::TCheckingView checker(*Memo->Document());
  Memo->Lines()->SetTextFromString(u"abcde\r\nfg");
  ClickCell(6, 0);
  ClickCell(5, 0);
  ASSERT_EQ(Memo->CurX(), 5);
  Press(VK_DELETE);
  ASSERT_EQ(Memo->Lines()->Text(), u"abcdefg") << "the line break at the line's end";
  Press('Z', true);
  EXPECT_EQ(Memo->Document()->Text(), u"abcde\r\nfg");
  Press('Y', true);
  EXPECT_EQ(Memo->Document()->Text(), u"abcdefg");
  EXPECT_EQ(Memo->Lines()->Count(), 1);
}


// Text pasted right after a click's blanks makes them text, and a blank ending what was pasted is
// text too: a later click past the end must not change that, and undoing and redoing everything
// must give the same text back.
TEST_F(MemoUndoCaretPadding, ABlankEndingTextPastedAfterThePaddingStaysText) {
  Show();
  Memo->SetFocus();
  Application->ProcessMessages();
  memo_test::TCheckingView checker(*Memo->Document());
  Memo->Lines()->SetTextFromString(u"аx");
  ClickCell(4, 0);
  ASSERT_EQ(Memo->CurX(), 4);
  Clipboard()->SetAsText(u"жx ");
  Press('V', true);
  const String pasted = u"аx  жx ";
  ASSERT_EQ(Memo->Document()->Text(), pasted);
  ClickCell(10, 0);
  EXPECT_EQ(Memo->Document()->Text(), pasted) << "a click only pads";
  while (Memo->CanUndo()) Press('Z', true);
  EXPECT_EQ(Memo->Document()->Text(), u"аx");
  while (Memo->CanRedo()) Press('Y', true);
  EXPECT_EQ(Memo->Document()->Text(), pasted);
}

// A line clicked past its end, joined onto the line above (Delete at that line's end, Backspace
// at the clicked line's start): the join takes no blank along, the undo leaves the blanks of the
// line below as its text, and the redo joins again and leaves the line below alone.
TEST_F(MemoUndoCaretPadding, JoiningAPaddedLineOntoTheLineAboveLeavesTheLineBelowAlone) {
  Show();
  Memo->SetFocus();
  Application->ProcessMessages();
  memo_test::TCheckingView checker(*Memo->Document());
  const String original = u"Начало\r\n\r\n  ";
  struct TCase {
    const char* Name;
    TMemoPos Caret;
    uint16_t Key;
  } cases[] = {{"Delete at the end of the line above", {6, 0}, VK_DELETE},
               {"Backspace at the padded line's start", {0, 1}, VK_BACK}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->Lines()->SetTextFromString(original);
    Memo->Document()->UndoList().Clear();
    ClickCell(4, 1);
    ASSERT_EQ(Memo->Lines()->Strings(1), u"");
    Memo->GotoLineCol(c.Caret.X, c.Caret.Y);
    Press(c.Key);
    ASSERT_EQ(Memo->Lines()->Text(), u"Начало\r\n  ");
    Press('Z', true);
    EXPECT_EQ(Memo->Lines()->Strings(2), u"  ") << "the blanks of the line below are its text";
    EXPECT_EQ(Memo->Document()->Text(), original);
    Press('Y', true);
    EXPECT_EQ(Memo->Document()->Text(), u"Начало\r\n  ") << "the redo";
    EXPECT_EQ(Memo->Lines()->Text(), u"Начало\r\n  ");
  }
}

// A line of blanks joined onto a line clicked past its end (Delete in its virtual space, Backspace
// at the blank line's start): its blanks are text, and undoing the join gives them back to their
// line.
TEST_F(MemoUndoCaretPadding, BlanksJoinedOntoAPaddingStayTextThroughTheUndo) {
  Show();
  Memo->SetFocus();
  Application->ProcessMessages();
  memo_test::TCheckingView checker(*Memo->Document());
  const String original = u"Начало\r\n\r\n  \r\nконец";
  struct TCase {
    const char* Name;
    TMemoPos Caret;
    uint16_t Key;
  } cases[] = {{"Delete at the padded line's end", {4, 1}, VK_DELETE},
               {"Backspace at the blank line's start", {0, 2}, VK_BACK}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->Lines()->SetTextFromString(original);
    Memo->Document()->UndoList().Clear();
    ClickCell(4, 1);
    ASSERT_EQ(Memo->Lines()->Strings(1), u"");
    Memo->GotoLineCol(c.Caret.X, c.Caret.Y);
    Press(c.Key);
    ASSERT_EQ(Memo->Lines()->Text(), u"Начало\r\n  \r\nконец");
    Press('Z', true);
    EXPECT_EQ(Memo->Lines()->Strings(2), u"  ") << "the joined line's blanks";
    EXPECT_EQ(Memo->Document()->Text(), original);
  }
}

// A program setting a line a click padded to the text shown there changes nothing a user sees:
// the click's blanks go, as when the caret leaves the line, and nothing is recorded, so the next
// Undo takes back the step before. A set that changes the text is a step, its Undo giving the
// line back without the blanks.
TEST_F(MemoUndoCaretPadding, AProgramSettingAPaddedLineToItsShownTextIsNoStep) {
  FocusMemo();
  memo_test::TCheckingView checker(*Memo->Document());
  struct TCase {
    const char* Name;
    const char* Text;  // loaded, then "!" typed at the end of line 1
    int Click;         // a column past line 0's end
    int Margin;        // 0: no word wrap
    const char* Set;   // line 0 set to this
    bool Step;         // whether the set is an undo step
  } cases[] = {
      {"the line's own text", "ab\r\ncd", 4, 0, "ab", false},
      {"text ending in a blank of its own", "ab \r\ncd", 5, 0, "ab ", false},
      {"an empty line", "\r\ncd", 3, 0, "", false},
      {"the blanks on a row of their own", "ab\r\ncd", 6, 3, "ab", false},
      {"other text", "ab\r\ncd", 4, 0, "xy", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->SetWordWrap(wwNone);
    Memo->Lines()->SetTextFromString(S(c.Text));
    Memo->Document()->UndoList().Clear();
    const std::string loaded = UTF8Encode(Memo->Lines()->Text());
    Memo->GotoLineCol(2, 1);
    Memo->InsertText(u"!");
    const std::string typed = UTF8Encode(Memo->Lines()->Text());
    if (c.Margin) {
      Memo->SetRightMargin(c.Margin);
      Memo->SetWordWrap(wwRightMargin);
    }
    ClickCell(c.Click, 0);
    int notices = 0;
    Memo->OnUndoChange = [&](TObject*, bool, bool) { ++notices; };
    Memo->Lines()->SetStrings(0, S(c.Set));
    Memo->OnUndoChange = nullptr;
    Memo->SetWordWrap(wwNone);
    const std::string set = UTF8Encode(Memo->Lines()->Text());
    if (!c.Step) {
      EXPECT_EQ(set, typed) << "the click's blanks gone";
      EXPECT_EQ(notices, 0) << "OnUndoChange";
    }
    Memo->Undo();
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), c.Step ? typed : loaded);
    Memo->Redo();
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), c.Step ? set : typed);
  }
}

// Keys that take the caret to another line's start or end go there without passing the column
// they left: no line is padded on the way (AutoExpand on).
TEST_F(MemoUndoCaretPadding, KeysToAnotherLinesStartOrEndPadNoLine) {
  FocusMemo();
  struct TCase {
    const char* Name;
    const char* Text;
    TMemoPos Click;
    uint16_t Key;
    bool Ctrl;
    TMemoPos Caret;
  } cases[] = {
      {"Right at a line's end", "abcdef\r\nx", {6, 0}, VK_RIGHT, false, {0, 1}},
      {"Ctrl+Right at a line's end", "abcdef\r\nx", {6, 0}, VK_RIGHT, true, {0, 1}},
      {"Ctrl+End", "abcdef\r\nx", {4, 0}, VK_END, true, {1, 1}},
      {"Ctrl+Home", "ab\r\nxyzxyz", {5, 1}, VK_HOME, true, {0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Memo->AutoExpand);
    Memo->Lines()->SetTextFromString(S(c.Text));
    ClickCell(c.Click.X, c.Click.Y);
    ASSERT_EQ(Memo->CurX(), c.Click.X);
    Press(c.Key, c.Ctrl);
    EXPECT_EQ(Memo->CurX(), c.Caret.X);
    EXPECT_EQ(Memo->CurY(), c.Caret.Y);
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), c.Text) << "no blank";
    EXPECT_FALSE(Memo->CanUndo());
  }
}

}  // namespace
