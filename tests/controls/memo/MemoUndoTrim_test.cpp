// Undo and redo around the blanks a memo drops from a line end, on a memo set up as the edit
// forms set their description memo (word wrap at the right margin, 58): leaving a line, saving to
// a file, and the undo-change event that tells a form what Undo and Redo can do.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/controls/memo/MemoViewTestSupport.h"
#include "tests/support/TempPath.h"

namespace {

class MemoUndoTrim : public memoview::TMemoViewTest {
 public:
  MemoUndoTrim() {
    Memo->SetWordWrap(wwRightMargin);
    Memo->SetRightMargin(58);
    Memo->SetShowRightMargin(true);
    Memo->ClipboardFormats = TMemoClipboardFormats{cfText};
    Memo->AutoCorrect()->Active = true;
    FocusMemo();
  }
  void Press(uint16_t key, bool ctrl = false) { PressKey(key, ctrl); }
  void Chars(const std::string& text) { TypeText(text); }
  // The text as a data-aware memo stores it: blanks that only stand where the caret was placed
  // past a line's end, with nothing typed after them, are not part of it.
  std::string Text() const { return UTF8Encode(Memo->Document()->Text()); }
};

struct TTrimCase {
  const char* Name;
  int Margin;
  const char* Typed;       // at the end of the first line
  const char* AfterMove;   // the text once Down has left the line
};

TEST_F(MemoUndoTrim, UndoAfterLeavingALineTakesBackTheTypingAndRedoPutsItBackOnce) {
  const TTrimCase cases[] = {
      {"edit form margin", 58, "Hello world ", "firstHello world\r\nsecond"},
      {"narrow margin", 10, "Hello world again ", "firstHello world again\r\nsecond"},
      {"blanks only", 58, "   ", "first\r\nsecond"},
  };
  for (const TTrimCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->SetRightMargin(c.Margin);
    SetText("first\r\nsecond");
    Memo->GotoLineCol(5, 0);
    Chars(c.Typed);
    Press(VK_DOWN);
    ASSERT_EQ(Text(), c.AfterMove);
    Press('Z', true);
    EXPECT_EQ(Text(), "first\r\nsecond");
    EXPECT_FALSE(Memo->CanUndo());
    Press('Y', true);
    EXPECT_EQ(Text(), c.AfterMove);
    Press('Z', true);
    EXPECT_EQ(Text(), "first\r\nsecond");
  }
}

// Leaving a line after an Undo trims the blank the Undo left at its end; what can be redone stays
// redoable, and undoing further gives the blank back with the step before.
TEST_F(MemoUndoTrim, LeavingALineAfterAnUndoKeepsTheRedo) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint16_t, bool>> keys;  // after the Undo and the Down
    const char* text;
    bool canRedo;
  } cases[] = {
      {"Redo", {{'Y', true}}, "foo bar qux\r\nsecond", false},
      {"Redo after going back up", {{VK_UP, false}, {'Y', true}}, "foo bar qux\r\nsecond", false},
      {"Undo", {{'Z', true}}, "foo bar baz\r\nsecond", true},
      {"Undo, then Redo twice", {{'Z', true}, {'Y', true}, {'Y', true}}, "foo bar qux\r\nsecond", false},
      {"Redo, then Undo twice", {{'Y', true}, {'Z', true}, {'Z', true}}, "foo bar baz\r\nsecond", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetText("\r\nsecond");
    Memo->GotoLineCol(0, 0);
    Chars("foo bar baz");
    for (int i = 0; i < 3; ++i) Press(VK_BACK);
    Chars("qux");
    Press('Z', true);
    ASSERT_EQ(Text(), "foo bar \r\nsecond");
    Press(VK_DOWN);
    ASSERT_EQ(Text(), "foo bar\r\nsecond");
    ASSERT_TRUE(Memo->CanRedo());
    for (auto [key, ctrl] : c.keys) Press(key, ctrl);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Memo->CanRedo(), c.canRedo);
    while (Memo->CanUndo()) Press('Z', true);
    EXPECT_EQ(Text(), "\r\nsecond") << "undoing everything";
  }
}

TEST_F(MemoUndoTrim, BlanksThatOnlyPlacedTheCaretGoWithoutAnUndoStep) {
  SetText("abc\r\ndef");
  Memo->GotoLineCol(10, 0);
  EXPECT_EQ(Memo->CurX(), 10);
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(0)), "abc") << "the caret stands in virtual space";
  Press(VK_DOWN);
  EXPECT_EQ(Memo->CaretState().Caret, (TMemoPos{10, 1})) << "Down keeps the column";
  EXPECT_EQ(Text(), "abc\r\ndef");
  EXPECT_EQ(Memo->Document()->UndoList().Count(), 0);
  // A blank typed at the line's end is text: its trim is undone with the typing; the caret
  // placed in virtual space after it is no step of its own.
  Memo->GotoLineCol(3, 0);
  Chars(" ");
  Memo->GotoLineCol(8, 0);
  Press(VK_DOWN);
  EXPECT_EQ(Text(), "abc\r\ndef");
  Press('Z', true);
  EXPECT_EQ(Text(), "abc\r\ndef");
  EXPECT_FALSE(Memo->CanUndo());
  Press('Y', true);
  EXPECT_EQ(Text(), "abc\r\ndef");
}

TEST_F(MemoUndoTrim, SavingTrimsAsAnUndoableStep) {
  SetText("first\r\nsecond");
  Memo->GotoLineCol(5, 0);
  Chars("Hello world ");
  std::string path = testsupport::TempPath("memo-undo-trim.txt");
  Memo->Lines()->SaveToFile(S(path));
  std::stringstream saved;
  saved << std::ifstream(path, std::ios::binary).rdbuf();
  std::remove(path.c_str());
  EXPECT_EQ(saved.str().substr(0, 24), "firstHello world\r\nsecond");
  EXPECT_EQ(Text(), "firstHello world\r\nsecond");
  Press('Z', true);
  EXPECT_EQ(Text(), "first\r\nsecond");
  Press('Y', true);
  EXPECT_EQ(Text(), "firstHello world\r\nsecond");
}

// A blank typed in virtual space puts the blanks up to it in with it; a save trims them all. Its
// undo gives back the text from before the typed blank (the Backspace only stepped back in
// virtual space, no step: the line's own three blanks), and its redo drops them all again.
TEST_F(MemoUndoTrim, RedoOfASaveAfterBlanksTypedIntoAPaddingGivesTheTrimmedText) {
  SetText("жx ж   \r\nвторая");
  Memo->GotoLineCol(11, 0);
  ASSERT_EQ(UTF8Encode(Memo->Lines()->Strings(0)), "жx ж   ") << "the caret stands in virtual space";
  Press(VK_BACK);
  Press('Z', true);
  Press('Y', true);
  Chars(" ");
  std::string path = testsupport::TempPath("memo-undo-trim-padded.txt");
  Memo->Lines()->SaveToFile(S(path));
  std::remove(path.c_str());
  ASSERT_EQ(UTF8Encode(Memo->Lines()->Text()), "жx ж\r\nвторая");
  Press('Z', true);
  EXPECT_EQ(Text(), "жx ж   \r\nвторая");
  Press('Y', true);
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "жx ж\r\nвторая");
  EXPECT_EQ(Text(), "жx ж\r\nвторая");
}

TEST_F(MemoUndoTrim, UndoChangeTellsWhatUndoAndRedoCanDo) {
  std::vector<std::pair<bool, bool>> seen;
  Memo->OnUndoChange = [&](TObject* sender, bool canUndo, bool canRedo) {
    EXPECT_EQ(sender, Memo);
    seen.emplace_back(canUndo, canRedo);
  };
  SetText("first");
  seen.clear();
  Memo->GotoLineCol(5, 0);
  Chars("x");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), std::make_pair(true, false));
  Press('Z', true);
  EXPECT_EQ(seen.back(), std::make_pair(false, true));
  Press('Y', true);
  EXPECT_EQ(seen.back(), std::make_pair(true, false));
  Memo->ResetEditState();
  EXPECT_EQ(seen.back(), std::make_pair(false, false));
}

}  // namespace
