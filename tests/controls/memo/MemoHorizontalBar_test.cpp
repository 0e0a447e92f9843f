// The memo's horizontal scroll bar against its view: a line longer than the memo shows (no word
// wrap), in a memo of the program's note's size. The thumb stands where the view's first column
// is, follows every way the view scrolls, and a click in the trough pages.
#include <algorithm>

#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

class MemoHorizontalBar : public TMemoViewTest {
 public:
  MemoHorizontalBar() {
    // The donation form's note's size.
    Memo->SetBoundsRect({20, 152, 500, 312});
    Memo->SetReadOnly(false);
    Show();
    SetText("Donation for the winter clothes drive, paid in cash at the office by the "
            "treasurer of the neighbourhood association, receipt number seventeen.\r\n"
            "Second line of the note.");
    Application->ProcessMessages();
  }
  TScrollBar* Bar() const { return Memo->HScrollBar(); }
  // The thumb's left edge, in the bar's client pixels.
  int ThumbLeft() const { return Bar()->ThumbRect().Left; }
  // A click at a point along the bar (client pixels), as a person clicks.
  void ClickBar(int x) {
    const TPoint at = Bar()->ClientToScreen({x, Bar()->Height() / 2});
    Script().Then([at] { ClickAt(at); });
    RunScript();
  }
  void ExpectThumbAtTheView(const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(Bar()->Position(), Memo->LeftCol()) << "the thumb stands at the view's column";
  }
};

// Scrolling by the bar itself: its arrows and its trough move the view, and the thumb with it.
TEST_F(MemoHorizontalBar, TheArrowsAndTheTroughScrollTheViewAndTheThumbWithIt) {
  ASSERT_TRUE(Bar()->Visible()) << "the memo is narrower than its line";
  const int cols = Memo->VisibleCols();
  ASSERT_LT(cols, 58);
  const int arrow = Bar()->Height();
  ASSERT_EQ(Memo->LeftCol(), 0);
  ExpectThumbAtTheView("opened");
  EXPECT_EQ(ThumbLeft(), std::min(arrow, Bar()->Width() / 2)) << "the view starts at column 0";

  // Two clicks on the right arrow: two columns right, the thumb with them.
  const int opened = ThumbLeft();
  ClickBar(Bar()->Width() - 3);
  ClickBar(Bar()->Width() - 3);
  EXPECT_EQ(Memo->LeftCol(), 2);
  ExpectThumbAtTheView("two columns right");
  EXPECT_GT(ThumbLeft(), opened);

  // The trough left of the thumb pages back to the first column.
  ClickBar((arrow + ThumbLeft()) / 2);
  EXPECT_EQ(Memo->LeftCol(), 0) << "a page left of two columns is the first column";
  ExpectThumbAtTheView("paged left");
  EXPECT_EQ(ThumbLeft(), opened);

  // The trough right of the thumb pages to the last column the bar reaches.
  ClickBar(Bar()->Width() - arrow - 2);
  EXPECT_GT(Memo->LeftCol(), 0);
  ExpectThumbAtTheView("paged right");
  EXPECT_GT(ThumbLeft(), opened);
}

TEST_F(MemoHorizontalBar, TheThumbFollowsTheViewWhenTheCaretOrCodeScrollsIt) {
  ASSERT_TRUE(Bar()->Visible());
  FocusMemo();
  PressKey(VK_END);
  EXPECT_GT(Memo->LeftCol(), 0) << "the caret at the line's end scrolls the view";
  ExpectThumbAtTheView("caret at the end");
  PressKey(VK_HOME);
  EXPECT_EQ(Memo->LeftCol(), 0);
  ExpectThumbAtTheView("caret at the start");
  Memo->ScrollBy(sbHorizontal, 3);
  EXPECT_EQ(Memo->LeftCol(), 3);
  ExpectThumbAtTheView("scrolled by the program");
}

}  // namespace
