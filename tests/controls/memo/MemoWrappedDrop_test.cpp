// Moving the selection by dragging it to an earlier place of a wrapped paragraph puts it where
// it was dropped, even when taking it away re-wraps the row it is dropped on; a drop past a
// line's end lies before, inside or after the selection as its cell does.
#include <gtest/gtest.h>

#include "tests/controls/memo/MemoTestSupport.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

class MemoWrappedDrop : public memoview::TMemoViewTest {};

TEST_F(MemoWrappedDrop, AMoveToAnEarlierPlaceLandsWhereItWasDropped) {
  Memo->SetRightMargin(10);
  Memo->SetWordWrap(wwRightMargin);
  Show();
  memo_test::TCheckingView checker(*Memo->Document());
  Memo->Lines()->SetTextFromString(u"аааа бб ЖЗИ вввв");
  ASSERT_EQ(Memo->Lines()->Strings(0), u"аааа бб ");
  // " ЖЗИ " selected; taking it away makes "ббвввв" one word that no longer fits the first row.
  Memo->SetSelection(Memo->OffsetToPos(7), Memo->OffsetToPos(12));
  ASSERT_EQ(Memo->SelText(), u" ЖЗИ ");
  ASSERT_TRUE(Memo->DropSelectionAt(6, 0, false));  // between the two б
  EXPECT_EQ(Memo->Lines()->Text(), u"аааа б ЖЗИ бвввв");
  EXPECT_EQ(Memo->SelText(), u" ЖЗИ ");
}

// The empty columns past a line's end belong to the selection only when it holds that line's
// end: a move dropped there changes nothing; past the end of the line just above the selection
// or of its own last line, the text moves there, the blanks up to the cell in front of it.
TEST_F(MemoWrappedDrop, AMovePastALinesEndLandsOnTheSelectionOnlyWhereItHoldsTheLinesEnd) {
  struct Case {
    const char* name;
    TMemoPos from, to, drop;
    const char16_t* text;
  } cases[] = {
      {"past the end of the line above", {0, 1}, {0, 2}, {4, 0}, u"ab  cd\r\n\r\nef"},
      {"past the end of a line it holds", {1, 0}, {1, 1}, {5, 0}, u"ab\r\ncd\r\nef"},
      {"past the end of its last line", {0, 1}, {2, 1}, {4, 1}, u"ab\r\n  cd\r\nef"},
  };
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Memo->Lines()->SetTextFromString(u"ab\r\ncd\r\nef");
    Memo->SetSelection(c.from, c.to);
    Memo->DropSelectionAt(c.drop.X, c.drop.Y, false);
    EXPECT_EQ(Memo->Lines()->Text(), c.text);
  }
}

}  // namespace
