// Moving the selection by dragging it to an earlier place of a wrapped paragraph puts it where
// it was dropped, even when taking it away re-wraps the row it is dropped on.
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

}  // namespace
