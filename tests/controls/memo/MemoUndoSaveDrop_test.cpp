// Undo where saving, dropping and clicking meet: the blanks a click past a line's end put there
// are never a step of their own, whatever a save trims first; a drop of the memo's own selection
// is one step of its own, apart from what an OnChange handler does after it; and an Undo leaves
// the caret where the undone edit was made.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "controls/memo/AdvMemoSource.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/memo/MemoDragSupport.h"
#include "tests/support/TempPath.h"

namespace {

using namespace memoview;

class MemoUndoSaveDrop : public TMemoDragTest {
 public:
  MemoUndoSaveDrop() { FocusMemo(); }
  void ClickCell(int column, int row) {
    TRect r = Memo->CellRect(column, row);
    ClickAt(Memo->ClientToScreen({r.Left + 1, r.Top + 3}));
    Application->ProcessMessages();
  }
  std::string Save() {
    const std::string path = testsupport::TempPath("memo-undo-save-drop.txt");
    Memo->Lines()->SaveToFile(S(path));
    std::remove(path.c_str());
    return Text();
  }
};

// Clicks past the ends of lines, then a save: with nothing typed there is nothing to undo, no notice, and the source is not modified, in
// whichever order the clicks came. A blank typed at a line's end is text: its trim goes with the
// typing, and one Undo gives back the text as loaded.
TEST_F(MemoUndoSaveDrop, ASaveAfterClicksPastLineEndsLeavesNoStepOfBlanks) {
  struct TClick {
    int Column, Row;
  };
  struct TCase {
    const char* Name;
    std::vector<TClick> Clicks;
    const char* Typed;  // typed after the first click
    bool Undoable;      // after the save
  } cases[] = {
      {"the lower line first", {{9, 1}, {8, 0}}, "", false},
      {"the upper line first", {{8, 0}, {9, 1}}, "", false},
      {"three lines, the middle, the last, the first", {{7, 1}, {12, 2}, {6, 0}}, "", false},
      {"twice on one line, then above it", {{6, 2}, {9, 2}, {5, 1}}, "", false},
      {"a blank typed below, then a click above", {{3, 1}, {7, 0}}, " ", true},
  };
  TAdvMemoSource source(Form);
  Memo->SetMemoSource(&source);
  Memo->SetFocus();
  Application->ProcessMessages();
  const std::string original = "abc\r\ndef\r\nghi";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText(original);
    ClickCell(c.Clicks[0].Column, c.Clicks[0].Row);
    TypeText(c.Typed);
    for (size_t i = 1; i < c.Clicks.size(); ++i) ClickCell(c.Clicks[i].Column, c.Clicks[i].Row);
    EXPECT_EQ(Text(), *c.Typed ? "abc\r\ndef \r\nghi" : original) << "the clicks put no blank in";
    const bool typed = *c.Typed != 0;
    int notices = 0;
    Memo->OnUndoChange = [&](TObject*, bool, bool) { ++notices; };
    EXPECT_EQ(Save(), original);
    EXPECT_EQ(Memo->CanUndo(), c.Undoable);
    EXPECT_EQ(Memo->HasUndo(), c.Undoable);
    EXPECT_EQ(source.Modified(), typed);
    if (!typed) {
      EXPECT_EQ(notices, 0) << "OnUndoChange";
    }
    Memo->OnUndoChange = nullptr;
    Memo->Undo();
    EXPECT_EQ(Text(), original) << "an Undo puts no blanks back";
    EXPECT_FALSE(Memo->CanUndo());
  }
  Memo->SetMemoSource(nullptr);
}

// A trim when the caret leaves a line (a program switched trimming on after a click elsewhere)
// goes with the step before it: a click's blanks left on another line never become a step, and
// one Undo gives back the text from before the typing.
TEST_F(MemoUndoSaveDrop, ATrimWhenLeavingALineMakesNoStepOfAClicksBlanks) {
  SetText("abc\r\ndef\r\nghi");
  ClickCell(3, 1);
  TypeText(" ");
  ClickCell(7, 0);
  ClickCell(2, 2);
  ASSERT_EQ(Text(), "abc\r\ndef \r\nghi");
  Memo->TrimTrailingSpaces = true;
  ClickCell(2, 1);
  ClickCell(0, 2);
  ASSERT_EQ(Text(), "abc\r\ndef\r\nghi") << "leaving the line trimmed it";
  Memo->Undo();
  EXPECT_EQ(Text(), "abc\r\ndef\r\nghi") << "one Undo";
  EXPECT_FALSE(Memo->CanUndo());
  Memo->TrimTrailingSpaces = false;
}

// A drop of the memo's own selection, by an OLE drag or the memo's own drag, moved or copied,
// with an OnChange handler that adds a line: the drop and the handler's line are two steps. One
// Undo takes back the handler's line, the next the drop. OnChange fires once for the drop, also
// when OnOleDropText changed the text dropped.
TEST_F(MemoUndoSaveDrop, AnOnChangeEditAfterADropOfTheOwnSelectionIsAStepOfItsOwn) {
  struct TCase {
    const char* Name;
    bool Ole;
    bool Ctrl;
    bool Change;  // OnOleDropText changes the text
    const char* Dropped;
  } cases[] = {
      {"OLE, moved", true, false, false, "beta\r\ngammaalpha "},
      {"OLE, copied", true, true, false, "alpha beta\r\ngammaalpha "},
      {"OLE, moved, the text changed", true, false, true, "beta\r\ngamma<alpha >"},
      {"OLE, copied, the text changed", true, true, true, "alpha beta\r\ngamma<alpha >"},
      {"the memo's own drag, moved", false, false, false, "beta\r\ngammaalpha "},
      {"the memo's own drag, copied", false, true, false, "alpha beta\r\ngammaalpha "},
  };
  Show();
  Memo->SetOleDropTarget({odtText});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->OleDropSource = c.Ole;
    Memo->OnOleDropText = [&](TObject*, int, int, String& text, bool& allow) {
      if (c.Change) text = u"<" + text + u">";
      allow = true;
    };
    SetText("alpha beta\r\ngamma");
    Memo->Document()->UndoList().Clear();
    Memo->SetFocus();
    Memo->SetSelection({0, 0}, {6, 0});  // "alpha "
    int changes = 0;
    bool adding = false;
    Memo->OnChange = [&](TObject*) {
      ++changes;
      if (adding) return;
      adding = true;
      Memo->Lines()->Add(u"added");
      adding = false;
    };
    DragSelection(ScreenCell(2, 0), {ScreenCell(5, 1), ScreenCell(5, 1)}, c.Ctrl);
    Memo->OnChange = nullptr;
    const std::string dropped = c.Dropped;
    EXPECT_EQ(Text(), dropped + "\r\nadded");
    EXPECT_EQ(changes, 2) << "OnChange: the drop's, then the added line's";
    Memo->Undo();
    EXPECT_EQ(Text(), dropped) << "the first Undo takes back the handler's line alone";
    Memo->Undo();
    EXPECT_EQ(Text(), "alpha beta\r\ngamma") << "the second the drop";
    EXPECT_FALSE(Memo->CanUndo());
    Memo->Redo();
    EXPECT_EQ(Text(), dropped);
  }
}

// An Undo leaves the caret where the undone edit was made: a click elsewhere does not draw the
// caret there; an edit made in virtual space puts the caret back in it.
TEST_F(MemoUndoSaveDrop, UndoLeavesTheCaretWhereTheUndoneEditWasMade) {
  struct TCase {
    const char* Name;
    TMemoPos Padded;  // a click past a line's end
    TMemoPos Typed;   // then a click where "y" is typed
    TMemoPos Caret;   // after the Undo
  } cases[] = {
      {"the padding below", {9, 1}, {1, 0}, {1, 0}},
      {"the padding above", {7, 0}, {2, 1}, {2, 1}},
      {"typed in virtual space, left of the first click", {8, 0}, {6, 0}, {6, 0}},
      {"typed at the first click", {8, 1}, {8, 1}, {8, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText("abc\r\ndef");
    Memo->Document()->UndoList().Clear();
    ClickCell(c.Padded.X, c.Padded.Y);
    ClickCell(c.Typed.X, c.Typed.Y);
    TypeText("y");
    PressKey('Z', true);
    EXPECT_EQ(Text(), "abc\r\ndef");
    EXPECT_EQ(Memo->CurX(), c.Caret.X);
    EXPECT_EQ(Memo->CurY(), c.Caret.Y);
    PressKey('Y', true);
    EXPECT_EQ(Memo->CurX(), c.Typed.X + 1) << "the Redo's caret: after the y";
    EXPECT_EQ(Memo->CurY(), c.Typed.Y);
  }
}

}  // namespace
