// Where one undo step of typing ends, as a person presses the keys: a key pressed away from where
// the typing before it ended starts a step of its own, even where its blanks go in at the line's
// end; a key that leaves the text as it was (a Tab whose blanks are there already, a Delete of a
// click's blank) is no step at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/win/VirtualKeys.h"
#include "tests/controls/memo/MemoViewTestSupport.h"
#include "tests/support/TempPath.h"

namespace {

using namespace memoview;

class MemoTypingSteps : public TMemoViewTest {
 public:
  MemoTypingSteps() { FocusMemo(); }
  void ClickCell(int column, int row) {
    TRect r = Memo->CellRect(column, row);
    ClickAt(Memo->ClientToScreen({r.Left + 1, r.Top + 3}));
    Application->ProcessMessages();
  }
  // What a person sees: the blanks a click put past a line's end are no text.
  std::string Shown() const { return UTF8Encode(Memo->Document()->TextWithoutCaretPadding()); }
  // The program's save, which trims every line's end.
  void Save() {
    const std::string path = testsupport::TempPath("memo-typing-steps.txt");
    Memo->Lines()->SaveToFile(S(path));
    std::remove(path.c_str());
  }
  // Undoes one step and returns the text it leaves.
  std::string Undone() {
    PressKey('Z', true);
    return Shown();
  }
};

// The keys typed first, then the caret moved away from where they ended, then one more key:
// each Undo takes back one step, the last key's first.
TEST_F(MemoTypingSteps, AKeyPressedAwayFromWhereTheTypingEndedIsAStepOfItsOwn) {
  struct TCase {
    const char* Name;
    const char* Text;  // loaded first
    bool SmartTabs;
    bool Overwrite;    // Insert pressed after the first typing; then "c" typed at the line's end, and Home
    bool ClickAndSave; // a click past the line's end, then a save taking its blanks out again
    uint16_t Key;      // Tab, or 0 for an "x" typed
    const char* After; // the text after the key
  } cases[] = {
      // In overwrite mode a Tab puts its blanks at the line's end, not at the caret.
      {"a Tab in overwrite mode after Home", "", false, true, false, VK_TAB, "abc "},
      {"a character typed past the line's end", "", false, false, true, 0, "ab    x"},
      {"a smart Tab past the line's end", "wxyz   t\r\n", true, false, true, VK_TAB, "wxyz   t\r\nab     "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText(c.Text);
    Memo->SmartTabs = c.SmartTabs;
    Memo->GotoLineCol(0, std::max(Memo->Lines()->Count() - 1, 0));
    TypeText("ab");
    const std::string typed = Shown();
    if (c.Overwrite) {
      PressKey(VK_INSERT);
      ASSERT_TRUE(Memo->OverwriteMode());
      TypeText("c");
      PressKey(VK_HOME);
    }
    const std::string beforeKey = Shown();
    if (c.ClickAndSave) {
      ClickCell(6, Memo->CurY());
      ASSERT_EQ(Memo->CurX(), 6);
      Save();
      ASSERT_EQ(Shown(), typed) << "the save takes the click's blanks out";
      ASSERT_EQ(Memo->CurX(), 6);
    }
    if (c.Key)
      PressKey(c.Key);
    else
      TypeText("x");
    ASSERT_EQ(Shown(), c.After);
    EXPECT_EQ(Undone(), beforeKey) << "the first Undo takes back only the last key";
    if (c.Overwrite) {
      EXPECT_EQ(Undone(), "ab") << "the characters typed in overwrite mode";
      Undone();  // the switch to overwrite mode
    }
    EXPECT_EQ(Undone(), c.Text) << "then the typing before it";
    EXPECT_FALSE(Memo->CanUndo());
    if (Memo->OverwriteMode()) PressKey(VK_INSERT);
  }
}

// A key that leaves the text as it was moves the caret only: nothing to undo, no notice of the
// undo list. What is typed next then goes in as one step with nothing before it.
TEST_F(MemoTypingSteps, AKeyThatLeavesTheTextAsItWasIsNoStep) {
  struct TCase {
    const char* Name;
    const char* Text;
    bool SmartTabs;
    bool Overwrite;
    TMemoPos Click;   // past the line's end when a click's blanks are wanted
    int Lefts;        // Left presses after the click
    uint16_t Key;
    int Caret;        // the caret's column after the key
    const char* Typed;  // the text once "x" is typed there
  } cases[] = {
      // The line above aligns the caret to column 3, where the blanks end already.
      {"a smart Tab over the blanks it would put in", "ab c\r\n   ", true, false, {0, 1}, 0, VK_TAB, 3,
       "ab c\r\n   x"},
      // Four columns on from Home is the line's end: the caret goes there, no blank goes in.
      {"a Tab in overwrite mode that reaches the line's end", "abcd", false, true, {0, 0}, 0, VK_TAB, 4, "abcdx"},
      {"a Delete of a click's blank", "ab\r\ncd", false, false, {4, 0}, 1, VK_DELETE, 3, "ab x\r\ncd"},
      {"a Delete of the blank a click put on an empty line", "ab\r\n", false, false, {1, 1}, 1, VK_DELETE, 0,
       "ab\r\nx"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText(c.Text);
    Memo->SmartTabs = c.SmartTabs;
    ClickCell(c.Click.X, c.Click.Y);
    for (int i = 0; i < c.Lefts; ++i) PressKey(VK_LEFT);
    if (c.Overwrite) PressKey(VK_INSERT);
    int notices = 0;
    Memo->OnUndoChange = [&](TObject*, bool, bool) { ++notices; };
    PressKey(c.Key);
    Memo->OnUndoChange = nullptr;
    EXPECT_EQ(Shown(), c.Text);
    EXPECT_EQ(Memo->CurX(), c.Caret);
    EXPECT_EQ(Memo->CurY(), c.Click.Y);
    EXPECT_FALSE(Memo->CanUndo()) << "nothing changed: nothing to take back";
    EXPECT_FALSE(Memo->HasUndo());
    EXPECT_EQ(notices, 0) << "OnUndoChange";
    TypeText("x");
    EXPECT_EQ(Shown(), c.Typed);
    EXPECT_EQ(Undone(), c.Text) << "one Undo takes the typing back";
    EXPECT_FALSE(Memo->CanUndo());
    if (Memo->OverwriteMode()) PressKey(VK_INSERT);
  }
}

}  // namespace

namespace {

using namespace memoview;

class MemoCorrectedWordCaret : public TMemoViewTest {
 public:
  MemoCorrectedWordCaret() {
    FocusMemo();
    Memo->AutoCorrect()->OldValue()->Add(u"x");
    Memo->AutoCorrect()->NewValue()->Add(u"ж\U0001F600");
  }
};

// The word a key ends is corrected where the caret stands at its start, inside it or after it:
// the key goes in where the person pressed it in relation to the word, never inside the
// replacement.
TEST_F(MemoCorrectedWordCaret, TheKeyGoesInBeforeOrAfterTheCorrectedWordAsPressed) {
  struct TCase {
    const char* Name;
    const char* Text;
    int Caret;      // the column on line 0
    uint16_t Key;   // Enter, or 0 for a space
    const char* After;
    int X, Y;       // the caret afterwards
  } cases[] = {
      {"Enter at the word's start", "x\r\nab", 0, VK_RETURN, "\r\nж😀\r\nab", 0, 1},
      {"Enter after the word", "x\r\nab", 1, VK_RETURN, "ж😀\r\n\r\nab", 0, 1},
      {"a space after the word, in front of more text", "x ab", 1, 0, "ж😀  ab", 4, 0},
      {"a space at the word's start", "ab x", 3, 0, "ab  ж😀", 4, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText(c.Text);
    Memo->GotoLineCol(c.Caret, 0);
    if (c.Key)
      PressKey(c.Key);
    else
      TypeText(" ");
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), c.After);
    EXPECT_EQ(Memo->CurX(), c.X);
    EXPECT_EQ(Memo->CurY(), c.Y);
  }
}

// Under word wrap the word a key ends may stand on a paragraph's later row, which the correction
// can take away: the key still goes in after the corrected word, in either typing mode, not on
// whatever row takes the old row's place.
TEST_F(MemoCorrectedWordCaret, TheKeyFollowsTheCorrectedWordOnAWrappedLine) {
  Memo->AutoCorrect()->OldValue()->Add(u"ж");
  Memo->AutoCorrect()->NewValue()->Add(u"");
  Memo->SetRightMargin(2);
  Memo->SetWordWrap(wwRightMargin);
  for (const bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "overwrite" : "insert");
    SetText("жаж\r\nab");
    ASSERT_EQ(Memo->Lines()->Count(), 3) << "rows \"жа\", \"ж\" and \"ab\"";
    Memo->GotoLineCol(1, 1);
    if (overwrite) PressKey(VK_INSERT);
    TypeText(" ");
    EXPECT_EQ(UTF8Encode(Memo->Document()->Text()), "жа \r\nab");
    if (Memo->OverwriteMode()) PressKey(VK_INSERT);
  }
}

// A click past the line's end, then the caret back in front of the word: the click's blanks are
// no text, and the correction of the word must not make them text. Undoing the key and the
// correction gives back the lines as loaded.
TEST_F(MemoCorrectedWordCaret, ACorrectionLeavesAClicksBlanksBehindTheCaretOutOfTheText) {
  SetText("x\r\nab");
  TRect r = Memo->CellRect(3, 0);
  ClickAt(Memo->ClientToScreen({r.Left + 1, r.Top + 3}));
  Application->ProcessMessages();
  ASSERT_EQ(Memo->CurX(), 3);
  PressKey(VK_HOME, true);
  PressKey(VK_RETURN);
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "\r\nж😀\r\nab");
  PressKey('Z', true);
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "ж😀\r\nab") << "the line break and nothing else";
  PressKey('Z', true);
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "x\r\nab");
  EXPECT_FALSE(Memo->CanUndo());
}

}  // namespace
