// Scrolling a text shorter than the view has nothing to scroll: the caret goes to the start,
// and goes there as every caret move does, so the caret shown, the status and the next key all
// agree on where it is.
#include <functional>

#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

class MemoShortTextScroll : public TMemoViewTest {};

TEST_F(MemoShortTextScroll, ScrollingAShortTextMovesTheShownCaretToTheStartToo) {
  struct TCase {
    const char* name;
    std::function<void(TMemoViewTest&, TAdvMemo*)> scroll;
  };
  const TCase cases[] = {
      {"Ctrl+Down", [](TMemoViewTest& t, TAdvMemo*) { t.PressKey(VK_DOWN, true); }},
      {"SetTopLine", [](TMemoViewTest&, TAdvMemo* memo) { memo->SetTopLine(2); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetText("abc\r\ndef\r\nghi");
    FocusMemo();
    Memo->GotoLineCol(2, 2);
    int statusChanges = 0;
    Memo->OnStatusChange = [&](TObject*) { ++statusChanges; };
    c.scroll(*this, Memo);
    Memo->OnStatusChange = nullptr;
    EXPECT_EQ(Memo->CurX(), 0);
    EXPECT_EQ(Memo->CurY(), 0);
    EXPECT_GT(statusChanges, 0) << "the status hears of the move";
    TPoint at;
    ASSERT_TRUE(GetCaretPos(&at));
    EXPECT_EQ(at.X, Memo->CellRect(0, 0).Left) << "the caret is shown where it is";
    EXPECT_EQ(at.Y, Memo->CellRect(0, 0).Top + 1);
    TypeText("x");
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "xabc\r\ndef\r\nghi");
    Memo->Undo();
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "abc\r\ndef\r\nghi");
  }
}

}  // namespace
