// Undo after an Undo, through the keys as the message loop sends them: an edit made after an
// Undo is a step of its own, never part of the step left below the undone one. And the lines of
// a paste or a block indent are marked as changed before the program's OnChange hears of the
// edit, so a handler that raises leaves them marked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

class MemoUndoAfterUndo : public TMemoViewTest {
 public:
  MemoUndoAfterUndo() {
    Memo->SetReadOnly(false);
    FocusMemo();
  }
  std::string Text() const {
    std::string text = UTF8Encode(Memo->Lines()->Text());
    if (text.ends_with("\r\n")) text.resize(text.size() - 2);
    return text;
  }
  void Press(uint16_t key, bool shift = false, bool alt = false) {
    if (alt) InjectKey(VK_MENU, true);
    if (shift) InjectKey(VK_SHIFT, true);
    InjectKey(key, true);
    InjectKey(key, false);
    if (shift) InjectKey(VK_SHIFT, false);
    if (alt) InjectKey(VK_MENU, false);
    Application->ProcessMessages();
  }
  void UndoByKey() { Press(VK_BACK, false, true); }
  void ClickCell(int column, int row) {
    Script().AdvanceBy(2000);  // no double click with a press before
    TRect r = Memo->CellRect(column, row);
    ClickAt(Memo->ClientToScreen({r.Left + 1, r.Top + 3}));
    Application->ProcessMessages();
  }
};

// After an Undo, the next edit starts a step of its own, even where it goes on from the caret of
// the step below: one Undo takes back that edit alone, the next the step below it.
TEST_F(MemoUndoAfterUndo, AnEditAfterAnUndoIsAStepOfItsOwn) {
  struct TCase {
    const char* Name;
    const char* Undone;     // made after the blank and taken back by Alt+Backspace
    uint16_t Key;           // then pressed at the blank's end
    const char* Edited;     // the text after that key
  } cases[] = {
      {"an indent undone, then Tab", "indent", VK_TAB, "ab     \r\ncd"},
      {"typing elsewhere undone, then a character", "typing", 0, "ab z\r\ncd"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText("ab\r\ncd");
    Memo->Document()->UndoList().Clear();
    Memo->GotoLineCol(2, 0);
    TypeText(" ");
    ASSERT_EQ(Text(), "ab \r\ncd");
    if (std::string(c.Undone) == "indent") {
      Press(VK_HOME);
      Press(VK_DOWN, true);
      Press(VK_END, true);
      Press(VK_TAB);
      ASSERT_EQ(Text(), "    ab \r\n    cd") << "the two lines indented as a block";
    } else {
      Memo->GotoLineCol(2, 1);
      TypeText("q");
      ASSERT_EQ(Text(), "ab \r\ncdq");
    }
    UndoByKey();
    ASSERT_EQ(Text(), "ab \r\ncd") << "the second step undone";
    Memo->GotoLineCol(3, 0);
    if (c.Key)
      Press(c.Key);
    else
      TypeText("z");
    ASSERT_EQ(Text(), c.Edited);
    UndoByKey();
    EXPECT_EQ(Text(), "ab \r\ncd") << "one Undo takes back the edit after the Undo alone";
    UndoByKey();
    EXPECT_EQ(Text(), "ab\r\ncd") << "the next the blank";
    EXPECT_FALSE(Memo->CanUndo());
  }
}

// The lines of a paste (Ctrl+V) and of a block indent (Tab over lines) are marked as changed as
// part of the edit: an OnChange handler finds them marked, and when it raises they stay marked.
TEST_F(MemoUndoAfterUndo, EditedLinesAreMarkedBeforeOnChange) {
  struct TCase {
    const char* Name;
    bool Paste;  // else Tab over the selection of lines 1..3
    bool Raises;
    const char* Text;
  } cases[] = {
      {"Ctrl+V, OnChange raises", true, true, "alpha\r\nbeP\r\nQ\r\nRta\r\ngamma\r\ndelta"},
      {"Ctrl+V, OnChange returns", true, false, "alpha\r\nbeP\r\nQ\r\nRta\r\ngamma\r\ndelta"},
      {"Tab over lines, OnChange raises", false, true, "alpha\r\n    beta\r\n    gamma\r\n    delta"},
      {"Tab over lines, OnChange returns", false, false, "alpha\r\n    beta\r\n    gamma\r\n    delta"},
  };
  std::vector<std::string> shown;
  Application->OnException = [&](TObject*, const Exception& e) { shown.push_back(UTF8Encode(e.Message())); };
  auto marks = [this] {
    std::vector<bool> out;
    for (int y = 0; y <= 4; ++y) {
      const TLineProp* line = Memo->Lines()->GetLineProp(y);
      out.push_back(line && line->ModifiedState == 1);
    }
    return out;
  };
  const std::vector<bool> edited = {false, true, true, true, false};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText(c.Paste ? "alpha\r\nbeta\r\ngamma\r\ndelta" : "alpha\r\nbeta\r\ngamma\r\ndelta\r\nend");
    Press(VK_DOWN);
    if (c.Paste) {
      Press(VK_RIGHT);
      Press(VK_RIGHT);
    } else {
      Press(VK_DOWN, true);
      Press(VK_DOWN, true);
      Press(VK_END, true);
    }
    Clipboard()->SetAsText(u"P\r\nQ\r\nR");
    std::vector<bool> inHandler;
    Memo->OnChange = [&](TObject*) {
      inHandler = marks();
      if (c.Raises) throw Exception(u"The member list is locked");
    };
    shown.clear();
    if (c.Paste) {
      InjectKey(VK_CONTROL, true);
      InjectKey('V', true);
      InjectKey('V', false);
      InjectKey(VK_CONTROL, false);
      Application->ProcessMessages();
    } else {
      Press(VK_TAB);
    }
    Memo->OnChange = nullptr;
    std::string text = c.Text;
    if (!c.Paste) text += "\r\nend";
    ASSERT_EQ(Text(), text);
    EXPECT_EQ(shown, c.Raises ? std::vector<std::string>{"The member list is locked"} : std::vector<std::string>{});
    EXPECT_EQ(inHandler, edited) << "the marks when OnChange heard of the edit";
    EXPECT_EQ(marks(), edited) << "the marks after it";
  }
  Application->OnException = nullptr;
}

}  // namespace
