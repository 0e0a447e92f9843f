// The memo as a view: caret and selection, scrolling and keeping the caret in view, the text
// area and scroll bars, block keyword matching, and two memos showing one document.
#include <algorithm>

#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

class MemoView : public TMemoViewTest {};

TEST_F(MemoView, CellMetricsComeFromTheFont) {
  Show();
  EXPECT_GT(Memo->CharWidth(), 4);
  EXPECT_GT(Memo->LineHeight(), Memo->CharWidth());
  TRect area = Memo->TextArea();
  EXPECT_EQ(area.Left, 45 + 2 + 2 - 1) << "gutter 45, strip 2, bsSingle without Ctl3D";
  EXPECT_EQ(Memo->VisibleRows(), (area.Bottom - area.Top) / Memo->LineHeight());
  PaintLog();
  EXPECT_FALSE(Log.Calls().empty());
}

}  // namespace
