// Typing and inserting under word wrap show the lines from their start again: a column the view
// kept from before wrap was switched on would hide the beginning of every wrapped row. A right
// margin wider than the view leaves rows wider than it, and there the caret keeps its column.
#include <string>

#include "platform/rtl/Exceptions.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

class MemoWrapScrollBack : public TMemoViewTest {
 public:
  MemoWrapScrollBack() {
    Memo->SetReadOnly(false);
    FocusMemo();
    // One long line of the member's note: wider than the view unwrapped.
    std::string note;
    for (int i = 0; i < 12; ++i) note += "paid in cash ";
    SetText(note + "\r\nsecond line");
    Application->ProcessMessages();
  }
  // The caret at the end of the long line, unwrapped: the view scrolls right to show it.
  void ScrollRightToTheLineEnd() {
    Memo->GotoLineCol(Memo->Lines()->Strings(0).size(), 0);
    Application->ProcessMessages();
  }
  bool CaretInView() const {
    return Memo->CurX() >= Memo->LeftCol() && Memo->CurX() < Memo->LeftCol() + Memo->VisibleCols();
  }
};

TEST_F(MemoWrapScrollBack, ATypedCharacterBringsTheViewBackWhenTheWrappedRowsFitIt) {
  struct Case {
    const char* Name;
    TWordWrapStyle Wrap;
    int MarginPastTheView;  // the right margin, in columns from the view's last one
    bool BackToColumnZero;
  };
  const Case cases[] = {
      {"wrapped at the view's width", wwClientWidth, 0, true},
      {"wrapped at a margin inside the view", wwRightMargin, -10, true},
      {"wrapped at a margin past the view", wwRightMargin, 20, false},
      {"not wrapped", wwNone, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->SetWordWrap(wwNone);
    Memo->SetLeftCol(0);
    ScrollRightToTheLineEnd();
    const int cols = Memo->VisibleCols();
    ASSERT_GT(cols, 20);
    ASSERT_GT(Memo->LeftCol(), 0) << "the unwrapped line's end is right of the view";
    Memo->SetRightMargin(cols + c.MarginPastTheView);
    Memo->SetWordWrap(c.Wrap);
    // The caret goes to the start of a row, with the column the view had before.
    Memo->GotoLineCol(3, 0);
    Memo->SetLeftCol(2);
    Application->ProcessMessages();
    ASSERT_EQ(Memo->LeftCol(), 2);
    ASSERT_TRUE(CaretInView());

    const int row = Memo->CurY();
    InjectChar(u'x');
    Application->ProcessMessages();
    EXPECT_EQ(Memo->CurY(), row);
    EXPECT_EQ(Memo->CurX(), 4) << "the character went in at the caret";
    if (c.BackToColumnZero) {
      EXPECT_EQ(Memo->LeftCol(), 0);
    } else {
      EXPECT_EQ(Memo->LeftCol(), 2) << "the view keeps its column";
    }
    EXPECT_TRUE(CaretInView());
  }
}

// The view scrolled right to the end of the unwrapped line; wrap is switched on with the caret
// there. The next characters typed show the rows from column 0 again.
TEST_F(MemoWrapScrollBack, TypingAfterWrapIsSwitchedOnDropsTheColumnTheUnwrappedLineNeeded) {
  ScrollRightToTheLineEnd();
  ASSERT_GT(Memo->LeftCol(), 0);
  Memo->SetWordWrap(wwClientWidth);
  Application->ProcessMessages();
  ASSERT_GT(Memo->Lines()->Count(), 3) << "the long line wraps into rows";
  TypeText("abc");
  EXPECT_EQ(Memo->LeftCol(), 0);
  EXPECT_TRUE(CaretInView());
}

// Tab puts blanks in as typing does, and so brings the view back under word wrap, with smart
// tabs too (no line above gives them a column: the blanks of a plain Tab go in). Shift+Tab only
// moves the caret, and the view keeps its column.
TEST_F(MemoWrapScrollBack, TabBringsTheViewBackAsATypedCharacterDoes) {
  struct Case {
    const char* Name;
    bool SmartTabs;
    bool Shift;
    int CaretX;
    int LeftCol;
  };
  const Case cases[] = {
      {"Tab", false, false, 12, 0},
      {"Tab with smart tabs", true, false, 12, 0},
      {"Shift+Tab", false, true, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->SmartTabs = c.SmartTabs;
    Memo->SetWordWrap(wwClientWidth);
    Memo->GotoLineCol(8, 0);
    Memo->SetLeftCol(2);
    Application->ProcessMessages();
    ASSERT_EQ(Memo->LeftCol(), 2);
    const std::string before = UTF8Encode(Memo->Lines()->Text());
    if (c.Shift) InjectKey(VK_SHIFT, true);
    PressKey(VK_TAB);
    if (c.Shift) InjectKey(VK_SHIFT, false);
    Application->ProcessMessages();
    EXPECT_EQ(Memo->CurX(), c.CaretX);
    EXPECT_EQ(Memo->LeftCol(), c.LeftCol);
    EXPECT_TRUE(CaretInView());
    if (c.Shift) {
      EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), before) << "the text is unchanged";
    } else {
      Memo->Undo();
      EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), before) << "undone";
    }
  }
}

// Text a program inserts into one line, and the completion's entry, go in as typing does.
// A program's OnChange that raises: the Tab is done whole before it is told, as typing is.
TEST_F(MemoWrapScrollBack, ATabWhoseChangeHandlerRaisesStillBringsTheViewBack) {
  Memo->SetWordWrap(wwClientWidth);
  Memo->GotoLineCol(8, 0);
  Memo->SetLeftCol(2);
  Application->ProcessMessages();
  ASSERT_EQ(Memo->LeftCol(), 2);
  Application->OnException = [](TObject*, const Exception&) {};
  Memo->OnChange = [](TObject*) { throw Exception(u"The member list is locked"); };
  PressKey(VK_TAB);
  Application->OnException = nullptr;
  Memo->OnChange = nullptr;
  EXPECT_EQ(Memo->CurX(), 12);
  EXPECT_EQ(Memo->LeftCol(), 0);
}

TEST_F(MemoWrapScrollBack, InsertedTextWithoutALineBreakShowsTheRowsFromTheirStart) {
  Memo->SetWordWrap(wwClientWidth);
  Memo->GotoLineCol(3, 0);
  Memo->SetLeftCol(2);
  ASSERT_EQ(Memo->LeftCol(), 2);
  Memo->InsertText(u"cash ");
  EXPECT_EQ(Memo->LeftCol(), 0);
  EXPECT_EQ(Memo->CurX(), 8);

  // A line break in the text only scrolls the caret into view.
  Memo->SetLeftCol(2);
  Memo->InsertText(u"\r\nab");
  EXPECT_EQ(Memo->CurX(), 2);
  EXPECT_EQ(Memo->LeftCol(), 2) << "the caret is in view at column 2";
}

}  // namespace
