// Where one undo step of typing ends, as a person presses the keys: a key pressed away from where
// the typing before it ended starts a step of its own, even where its blanks go in at the line's
// end; a key that leaves the text as it was (a Tab whose blanks are there already, a Delete of a
// click's blank) is no step at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win/VirtualKeys.h"
#include "tests/controls/memo/MemoTestSupport.h"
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
  std::string Shown() const { return UTF8Encode(Memo->Document()->Text()); }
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
      {"a smart Tab over the blanks it would put in, after a click past them", "ab c\r\n   ", true, false,
       {6, 1}, 6, VK_TAB, 3, "ab c\r\n   x"},
      // Four columns on from Home is the line's end: the caret goes there, no blank goes in.
      {"a Tab in overwrite mode that reaches the line's end", "abcd", false, true, {0, 0}, 0, VK_TAB, 4, "abcdx"},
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

// Keys that take or move only blanks clicks put past a line's end change nothing a person sees:
// no undo step, no notice, and the text as shown stays. (Trimming is off: the blanks stay when
// the caret leaves their line.)
TEST_F(MemoTypingSteps, KeysOverAClicksBlanksAloneAreNoStep) {
  struct TCase {
    const char* Name;
    const char* Text;
    std::vector<TMemoPos> Clicks;  // the first past a line's end
    bool SelectToHome;             // Shift+Home before the key
    bool SmartTabs;
    uint16_t Key;
    bool Ctrl;
    int Caret;  // the caret's column after the key
  } cases[] = {
      {"a Backspace inside them", "ab\r\nc", {{5, 0}, {4, 0}}, false, false, VK_BACK, false, 3},
      {"a Delete of a selection of them", "", {{5, 0}, {3, 0}}, true, false, VK_DELETE, false, 0},
      // Two clicks, the second further right: the blanks of both go.
      {"a Delete of a selection over the blanks of two clicks", "", {{2, 0}, {5, 0}, {4, 0}}, true, false,
       VK_DELETE, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText(c.Text);
    Memo->SmartTabs = c.SmartTabs;
    for (const TMemoPos& at : c.Clicks) ClickCell(at.X, at.Y);
    ASSERT_EQ(Shown(), c.Text);
    ASSERT_FALSE(Memo->CanUndo());
    if (c.SelectToHome) {
      InjectKey(VK_SHIFT, true);
      PressKey(VK_HOME);
      InjectKey(VK_SHIFT, false);
      ASSERT_TRUE(Memo->HasSelection());
    }
    int notices = 0;
    Memo->OnUndoChange = [&](TObject*, bool, bool) { ++notices; };
    PressKey(c.Key, c.Ctrl);
    Memo->OnUndoChange = nullptr;
    EXPECT_EQ(Shown(), c.Text);
    EXPECT_EQ(Memo->CurX(), c.Caret);
    EXPECT_FALSE(Memo->CanUndo()) << "nothing a person sees changed";
    EXPECT_EQ(notices, 0) << "OnUndoChange";
  }
}

// A block whose pieces hold only clicks' blanks, deleted: nothing a person sees goes, no step.
TEST_F(MemoTypingSteps, ABlockOverClicksBlanksAloneDeletedIsNoStep) {
  struct TCase {
    const char* Name;
    std::vector<TMemoPos> Clicks;  // past lines' ends, then where the block starts
  } cases[] = {
      {"blanks on one line of the block", {{5, 1}, {2, 0}}},
      {"blanks on both lines of the block", {{5, 0}, {6, 1}, {2, 0}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText("xж\r\nаа");
    Memo->SetSelectionMode(smText);
    for (const TMemoPos& at : c.Clicks) ClickCell(at.X, at.Y);
    ASSERT_EQ(Shown(), "xж\r\nаа");
    Memo->SetSelectionMode(smBlock);
    InjectKey(VK_SHIFT, true);
    PressKey(VK_DOWN);
    PressKey(VK_RIGHT);
    PressKey(VK_RIGHT);
    InjectKey(VK_SHIFT, false);
    ASSERT_EQ(Memo->BlockRect().Left, 2);
    ASSERT_EQ(Memo->BlockRect().Right, 4);
    ASSERT_EQ(Memo->BlockRect().Bottom, 1);
    int notices = 0;
    Memo->OnUndoChange = [&](TObject*, bool, bool) { ++notices; };
    PressKey(VK_DELETE);
    Memo->OnUndoChange = nullptr;
    EXPECT_EQ(Shown(), "xж\r\nаа");
    EXPECT_FALSE(Memo->CanUndo()) << "nothing a person sees changed";
    EXPECT_EQ(notices, 0) << "OnUndoChange";
  }
}

// The same under word wrap: a caret placed past a wrapped paragraph's end makes no row of blanks,
// and a block over the empty columns past its rows' ends deletes nothing, no step.
TEST(MemoBlockSteps, ABlockOverVirtualSpaceOnAWrappedParagraphsRowsIsNoStep) {
  TMemoDocument doc;
  doc.Lines()->SetTextFromString(u"ab \r\nc");
  doc.SetWordWrap(wwRightMargin, 4);
  TEditContext ctx = memo_test::At(0, 0);
  ctx.State = doc.PlaceCaret(ctx, 7, 0);
  EXPECT_EQ(ctx.State.Caret, (TMemoPos{7, 0}));
  ASSERT_EQ(doc.Count(), 2) << "rows \"ab \" and \"c\": the caret's columns are no text";
  ASSERT_FALSE(doc.UndoList().CanUndo());
  ctx.SelectionMode = smBlock;
  ctx.State.BlockRect = {3, 0, 6, 1};
  ctx.State = doc.DeleteSelection(ctx);
  EXPECT_EQ(UTF8Encode(doc.Text()), "ab \r\nc");
  EXPECT_FALSE(doc.UndoList().CanUndo()) << "nothing changed";
}

// Typing, a click past a line's end (trimming off, so its blanks stay), the caret clicked back to
// exactly where the typing ended, one more key: the key goes on with the typing, as it does
// when the caret comes back without a click's blanks in between. The blanks were never text:
// one Undo takes back the typing and them; a Redo puts the typing back with the caret where it
// ended.
TEST_F(MemoTypingSteps, AClicksBlanksBetweenKeepNoStepApartFromTheTypingItGoesOnWith) {
  struct TCase {
    const char* Name;
    TMemoPos Padded;  // the click past a line's end
    uint16_t Key;     // Tab or Enter, or 0 for a "y" typed
    const char* After;
    TMemoPos Caret;   // where the typing ends
  } cases[] = {
      {"blanks on another line", {6, 0}, 0, "ab\r\ncdxy\r\nef", {4, 1}},
      {"blanks right of the caret on its own line", {7, 1}, 0, "ab\r\ncdxy\r\nef", {4, 1}},
      {"a Tab after blanks on another line", {6, 0}, VK_TAB, "ab\r\ncdx    \r\nef", {7, 1}},
      {"Enter after blanks on a line below", {4, 2}, VK_RETURN, "ab\r\ncdx\r\n\r\nef", {0, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText("ab\r\ncd\r\nef");
    ASSERT_FALSE(Memo->TrimTrailingSpaces);
    ClickCell(2, 1);
    TypeText("x");
    ClickCell(c.Padded.X, c.Padded.Y);
    ASSERT_EQ(Memo->CurX(), c.Padded.X);
    ClickCell(3, 1);
    ASSERT_EQ(Memo->CurX(), 3) << "back where the typing ended";
    ASSERT_EQ(Shown(), "ab\r\ncdx\r\nef");
    if (c.Key)
      PressKey(c.Key);
    else
      TypeText("y");
    EXPECT_EQ(Shown(), c.After);
    EXPECT_EQ(Undone(), "ab\r\ncd\r\nef") << "one Undo takes back the typing with the key";
    EXPECT_FALSE(Memo->CanUndo());
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "ab\r\ncd\r\nef") << "no blank of the click is left";
    PressKey('Y', true);
    EXPECT_EQ(Shown(), c.After);
    EXPECT_EQ(Memo->CurX(), c.Caret.X);
    EXPECT_EQ(Memo->CurY(), c.Caret.Y);
  }
}


// The same with keys that delete: Backspaces, Ctrl+Backspace or Deletes, a click past a line's
// end, the caret clicked back to where they ended, one more such key. It goes on with them, and
// the click's blanks stay no text: one Undo gives back all that was deleted and no blank.
TEST_F(MemoTypingSteps, AClicksBlanksBetweenKeepNoStepApartFromTheDeletesItGoesOnWith) {
  struct TCase {
    const char* Name;
    const char* Text;
    TMemoPos Start;   // where the first key is pressed
    TMemoPos Padded;  // the click past a line's end
    uint16_t Key;
    bool Ctrl;        // the second key with Ctrl
    const char* After;
    TMemoPos Caret;   // where the keys end
  } cases[] = {
      {"Backspaces, blanks on a line below", "abc\r\nd", {3, 0}, {3, 1}, VK_BACK, false, "a\r\nd", {1, 0}},
      {"Backspaces, blanks right of the caret", "abc\r\nd", {3, 0}, {5, 0}, VK_BACK, false, "a\r\nd", {1, 0}},
      {"Ctrl+Backspace after a Backspace", "ab cd\r\ne", {5, 0}, {3, 1}, VK_BACK, true, "ab \r\ne", {3, 0}},
      {"Deletes, blanks on a line below", "abc\r\nd", {0, 0}, {3, 1}, VK_DELETE, false, "c\r\nd", {0, 0}},
      {"Deletes joining the padded line", "ab\r\nd", {1, 0}, {3, 1}, VK_DELETE, false, "ad", {1, 0}},
      {"Backspaces joining the padded line", "ab\r\ncd", {1, 1}, {4, 1}, VK_BACK, false, "abd", {2, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText(c.Text);
    ClickCell(c.Start.X, c.Start.Y);
    PressKey(c.Key);
    const TMemoPos ended{Memo->CurX(), Memo->CurY()};
    ClickCell(c.Padded.X, c.Padded.Y);
    ASSERT_EQ(Memo->CurX(), c.Padded.X);
    ClickCell(ended.X, ended.Y);
    ASSERT_EQ(Memo->CurX(), ended.X) << "back where the keys ended";
    PressKey(c.Key, c.Ctrl);
    EXPECT_EQ(Shown(), c.After);
    EXPECT_EQ(Undone(), c.Text) << "one Undo takes back both keys";
    EXPECT_FALSE(Memo->CanUndo());
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), c.Text) << "no blank of the click is left";
    PressKey('Y', true);
    EXPECT_EQ(Shown(), c.After);
    EXPECT_EQ(Memo->CurX(), c.Caret.X);
    EXPECT_EQ(Memo->CurY(), c.Caret.Y);
  }
}


// Deletes, then the caret put past the line's end with no blank padding it (where a block delete
// over nothing leaves it), then Delete: with AutoExpand that is a key pressed away from where the
// deletes ended, a step of its own; without, the caret stands at the line's end, where they
// ended, and the key goes on with them.
TEST(MemoDeleteSteps, ADeletePastTheLinesEndGoesOnWithTheDeletesOnlyWithoutAutoExpand) {
  for (const bool autoExpand : {true, false}) {
    SCOPED_TRACE(autoExpand ? "AutoExpand" : "no AutoExpand");
    TMemoDocument doc;
    doc.Lines()->SetTextFromString(u"x\r\n ж ");
    TEditContext ctx = memo_test::At(0, 0);
    ctx.AutoExpand = autoExpand;
    ctx.State = doc.DeleteChar(ctx);
    ctx.State.Caret = {3, 0};
    ctx.State.Collapse();
    ctx.State = doc.DeleteChar(ctx);
    ASSERT_EQ(doc.Text(), u" ж ");
    ctx.State = doc.Undo(ctx);
    EXPECT_EQ(UTF8Encode(doc.Text()), autoExpand ? "\r\n ж " : "x\r\n ж ");
    EXPECT_EQ(doc.UndoList().CanUndo(), autoExpand);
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

namespace {

using namespace memoview;

class MemoCorrectionAfterClicks : public TMemoViewTest {
 public:
  MemoCorrectionAfterClicks() {
    FocusMemo();
    Memo->AutoCorrect()->OldValue()->Add(u"x");
    Memo->AutoCorrect()->NewValue()->Add(u"ж\U0001F600");
  }
  std::string Shown() const { return UTF8Encode(Memo->Document()->Text()); }
};

// A click past the end of another line, then a key that ends a word the memo corrects: the click
// put no blank in, so that neither the key nor the correction takes one along; undoing the key
// leaves the corrected word, on a short undo list too (where the correction's step is dropped).
TEST_F(MemoCorrectionAfterClicks, AClicksBlanksElsewhereGoWithTheKeyNotTheCorrection) {
  struct TCase {
    const char* Name;
    uint16_t Key;  // Enter, or 0 for a space
    int Limit;
    const char* After;  // the text after the key: the click put no blank in
  } cases[] = {
      {"a space", 0, 100, "ab\r\nж😀 "},
      {"Enter", VK_RETURN, 100, "ab\r\nж😀\r\n"},
      {"a space on a list of one step", 0, 1, "ab\r\nж😀 "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->SetUndoLimit(c.Limit);
    SetText("ab\r\nx");
    for (const TMemoPos at : {TMemoPos{6, 0}, TMemoPos{1, 1}}) {
      TRect r = Memo->CellRect(at.X, at.Y);
      ClickAt(Memo->ClientToScreen({r.Left + 1, r.Top + 3}));
      Application->ProcessMessages();
    }
    ASSERT_EQ(Memo->CurX(), 1);
    ASSERT_EQ(Shown(), "ab\r\nx");
    if (c.Key)
      PressKey(c.Key);
    else
      TypeText(" ");
    EXPECT_EQ(Shown(), c.After);
    PressKey('Z', true);
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "ab\r\nж😀") << "the key undone: the corrected word, no blank";
    PressKey('Y', true);
    EXPECT_EQ(Shown(), c.After);
    PressKey('Z', true);
    if (c.Limit > 1) {
      PressKey('Z', true);
      EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "ab\r\nx");
    }
    EXPECT_FALSE(Memo->CanUndo()) << "a list of one step holds the key's alone";
  }
}

}  // namespace
