// A click past a line's end puts the caret in virtual space: the text holds no blank nobody typed.
// Each case clicks and types as a person does and compares the whole text with the text the
// person typed; every click is checked to change nothing, and Undo walks back to the start.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/memo/AdvMemoSource.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

// Corrects "teh" as a program's checker does: the line set through the memo, the old text
// recorded.
class TTehChecker : public TAdvMemoChecker {
 public:
  using TAdvMemoChecker::TAdvMemoChecker;
  static String Fixed(const String& text) {
    String out = text;
    for (size_t at; (at = out.find(u"teh")) != String::npos;) out.replace(at, 3, u"the");
    return out;
  }
  void CorrectLine(int line) override {
    const String before = Memo()->Lines()->Strings(line);
    if (Fixed(before) == before) return;
    Memo()->Lines()->SetStrings(line, Fixed(before));
    AddCorrection(line, before);
  }
  void CorrectWord(int, int, String& word) override { word = Fixed(word); }
};

class MemoVirtualSpace : public TMemoViewTest {
 public:
  MemoVirtualSpace() { FocusMemo(); }
  std::string Text() const { return UTF8Encode(Memo->Lines()->Text()); }
  // A click changes no text and makes nothing to undo.
  void ClickCell(int column, int row) {
    const std::string before = Text();
    const bool couldUndo = Memo->CanUndo();
    TRect r = Memo->CellRect(column, row);
    ClickAt(Memo->ClientToScreen({r.Left + 1, r.Top + 3}));
    Application->ProcessMessages();
    EXPECT_EQ(Memo->CaretState().Caret, (TMemoPos{column, row})) << "the caret stands where the click was";
    EXPECT_EQ(Text(), before) << "a click at (" << column << "," << row << ") changed the text";
    EXPECT_EQ(Memo->CanUndo(), couldUndo) << "a click made a step to undo";
  }
  void Keys(uint16_t key, int times) {
    for (int i = 0; i < times; ++i) PressKey(key);
  }
};

TEST_F(MemoVirtualSpace, ClicksPastLinesEndsNeverBecomeText) {
  struct TCase {
    const char* Name;
    const char* Start;
    std::function<void(MemoVirtualSpace&)> Steps;
    const char* Typed;  // the text once the steps are done
    int Checker = 0;    // a checker's mode (3 corrects as a word is ended)
    bool AutoCorrect = false;
  } cases[] = {
      {"Backspace at a line's start joins the line above without the click's blanks", "ab\r\ncd",
       [](MemoVirtualSpace& t) {
         t.ClickCell(5, 0);
         t.ClickCell(0, 1);
         t.PressKey(VK_BACK);
       },
       "abcd"},
      {"a character typed left of where another line was clicked", "Прв ред\r\nвтор ред",
       [](MemoVirtualSpace& t) {
         t.TypeText("Н");
         t.ClickCell(12, 1);
         t.ClickCell(1, 0);
         t.TypeText("x");
       },
       "НxПрв ред\r\nвтор ред"},
      {"a character typed away from where the typing ended, another line clicked", "Прв ред\r\nвтор ред",
       [](MemoVirtualSpace& t) {
         t.TypeText("Н");
         t.ClickCell(12, 1);
         t.ClickCell(2, 0);
         t.TypeText("x");
       },
       "НПxрв ред\r\nвтор ред"},
      {"a character typed in front of the click's place", "ab",
       [](MemoVirtualSpace& t) {
         t.ClickCell(6, 0);
         t.Keys(VK_LEFT, 4);
         t.TypeText("c");
       },
       "abc"},
      {"a character typed in virtual space puts the blanks in front of it", "ab",
       [](MemoVirtualSpace& t) {
         t.ClickCell(6, 0);
         t.Keys(VK_LEFT, 2);
         t.TypeText("c");
       },
       "ab  c"},
      {"Enter in virtual space", "ab\r\ncd",
       [](MemoVirtualSpace& t) {
         t.ClickCell(6, 0);
         t.PressKey(VK_RETURN);
       },
       "ab\r\n\r\ncd"},
      {"Delete in virtual space joins the next line", "ab\r\ncd",
       [](MemoVirtualSpace& t) {
         t.ClickCell(6, 0);
         t.PressKey(VK_DELETE);
       },
       "abcd"},
      {"the checker's correction in front of the click's place", "teh",
       [](MemoVirtualSpace& t) {
         t.ClickCell(6, 0);
         t.Keys(VK_LEFT, 3);
         t.TypeText(" ");
       },
       "the ", 3},
      {"AutoCorrect in front of the click's place", "teh",
       [](MemoVirtualSpace& t) {
         t.ClickCell(6, 0);
         t.Keys(VK_LEFT, 3);
         t.TypeText(" ");
       },
       "the ", 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTehChecker* checker = nullptr;
    if (c.Checker) {
      checker = new TTehChecker(Form);
      checker->CheckMode = c.Checker;
      Memo->SetMemoChecker(checker);
    }
    Memo->AutoCorrect()->OldValue()->Clear();
    Memo->AutoCorrect()->NewValue()->Clear();
    if (c.AutoCorrect) {
      Memo->AutoCorrect()->OldValue()->Add(u"teh");
      Memo->AutoCorrect()->NewValue()->Add(u"the");
    }
    SetText(c.Start);
    Memo->GotoLineCol(0, 0);
    c.Steps(*this);
    EXPECT_EQ(Text(), c.Typed);
    for (int i = 0; i < 20 && Memo->CanUndo(); ++i) Memo->Undo();
    EXPECT_EQ(Text(), c.Start) << "Undo walks back to the text as it was";
    if (checker) {
      Memo->SetMemoChecker(nullptr);
      delete checker;
    }
  }
}

// Undo of an edit made in virtual space puts the caret back where the key was pressed: typing
// takes its blanks with it, a Delete (which joins the next line at the end, without blanks)
// gives the line break back; Redo puts the edit back with the caret where it ended.
TEST_F(MemoVirtualSpace, UndoOfAnEditInVirtualSpacePutsTheCaretBackWhereTheKeyWasPressed) {
  struct TCase {
    const char* Name;
    std::function<void()> Edit;
    const char* After;
    TMemoPos RedoCaret;
  };
  const TCase cases[] = {
      {"typing", [&] { TypeText("xy"); }, "ab   xy\r\ncd", {7, 0}},
      {"Delete", [&] { PressKey(VK_DELETE); }, "abcd", {2, 0}},
      {"Deletes", [&] { Keys(VK_DELETE, 2); }, "abd", {2, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText("ab\r\ncd");
    ClickCell(5, 0);
    c.Edit();
    ASSERT_EQ(Text(), c.After);
    Memo->Undo();
    EXPECT_EQ(Text(), "ab\r\ncd");
    EXPECT_EQ(Memo->CaretState().Caret, (TMemoPos{5, 0}));
    EXPECT_FALSE(Memo->CanUndo());
    Memo->Redo();
    EXPECT_EQ(Text(), c.After);
    EXPECT_EQ(Memo->CaretState().Caret, c.RedoCaret);
  }
}

// Every path that puts text in at the caret takes the same rule: in virtual space (AutoExpand,
// a paragraph's last row) the blanks up to the caret go in with the text, anywhere else past the
// line's end the text goes in at the end. Each case leaves the caret where the rule is tested.
TEST_F(MemoVirtualSpace, EveryInsertPathPutsItsTextWhereTheCaretStands) {
  struct TCase {
    const char* Name;
    bool AutoExpand;
    std::function<void(MemoVirtualSpace&)> Steps;
    const char* After;
  } cases[] = {
      {"typing over a selection from virtual space onto the next line keeps the blanks", true,
       [](MemoVirtualSpace& t) {
         t.ClickCell(5, 0);
         InjectKey(VK_SHIFT, true);
         TRect r = t.Memo->CellRect(1, 1);
         ClickAt(t.Memo->ClientToScreen({r.Left + 1, r.Top + 3}));
         InjectKey(VK_SHIFT, false);
         Application->ProcessMessages();
         t.TypeText("X");
       },
       "ab   Xd"},
      {"a paste over such a selection keeps them too", true,
       [](MemoVirtualSpace& t) {
         t.Memo->SetSelection({5, 0}, {1, 1});
         Clipboard()->SetAsText(u"X");
         t.Memo->PasteFromClipboard();
       },
       "ab   Xd"},
      {"a wider memo leaves the caret in virtual space", true,
       [](MemoVirtualSpace& t) {
         t.ClickCell(5, 0);
         t.Memo->SetBounds(t.Memo->Left(), t.Memo->Top(), t.Memo->Width() + 40, t.Memo->Height());
         t.TypeText("X");
       },
       "ab   X\r\ncd"},
      {"the gutter hidden leaves the caret in virtual space", true,
       [](MemoVirtualSpace& t) {
         t.ClickCell(5, 0);
         t.Memo->Gutter()->SetVisible(false);
         t.TypeText("X");
       },
       "ab   X\r\ncd"},
      {"without AutoExpand a paste after the program shortened the line goes at its end", false,
       [](MemoVirtualSpace& t) {
         t.Memo->Lines()->SetStrings(0, u"abcdef");
         t.Memo->GotoLineCol(6, 0);
         t.Memo->Lines()->SetStrings(0, u"ab");
         Clipboard()->SetAsText(u"X");
         t.Memo->PasteFromClipboard();
       },
       "abX\r\ncd"},
      {"without AutoExpand a key after the program shortened the line goes at its end", false,
       [](MemoVirtualSpace& t) {
         t.Memo->Lines()->SetStrings(0, u"abcdef");
         t.Memo->GotoLineCol(6, 0);
         t.Memo->Lines()->SetStrings(0, u"ab");
         t.TypeText("X");
       },
       "abX\r\ncd"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->AutoExpand = c.AutoExpand;
    SetText("ab\r\ncd");
    Memo->GotoLineCol(0, 0);
    c.Steps(*this);
    EXPECT_EQ(Text(), c.After);
    for (int i = 0; i < 20 && Memo->CanUndo(); ++i) Memo->Undo();
    EXPECT_EQ(Text(), "ab\r\ncd") << "Undo walks back to the text as it was";
  }
  Memo->AutoExpand = true;
}

}  // namespace
