// Rich-text cells as the user meets them outside painting: a balloon over one shows the cell's
// words, not its RTF source, and a row auto-sized to one is tall enough for its wrapped lines.
#include "controls/common/AdvUtil.h"
#include "platform/ui/ToolTips.h"
#include "platform/win/Input.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

const char16_t* const kRich = u"{\\rtf1\\ansi Членарина {\\b платена} во март\\par}";

TEST_F(TAdvGridTest, ABalloonOverARichTextCellShowsItsWords) {
  Fill(4, 10);
  Grid->SetDefaultColWidth(120);
  Grid->SetCells(2, 3, kRich);
  Grid->Balloon()->SetInitialDelay(100);
  Grid->Balloon()->SetEnable(true);
  RunScript();
  const TRect cell = Grid->CellRect(2, 3);
  InjectMouseMove(Grid->ClientToScreen({cell.Left + 5, cell.Top + 5}));
  RunScript();
  Script().AdvanceBy(150);
  RunScript();
  const TToolTipView* view = ToolTipView(Grid->TooltipWindow());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Shown);
  EXPECT_EQ(view->Text.find(u"rtf"), String::npos) << ::testing::PrintToString(view->Text);
  EXPECT_EQ(view->Text.rfind(u"Членарина платена во март", 0), 0u) << ::testing::PrintToString(view->Text);
}

TEST_F(TAdvGridTest, ARichTextCellIsMeasuredWrappedAtItsWidth) {
  Fill(4, 6);
  Grid->SetWordWrap(false);
  Grid->SetColWidths(2, 60);
  Grid->SetCells(2, 2, u"{\\rtf1\\ansi Членарина}");
  Grid->SetCells(2, 3, u"{\\rtf1\\ansi Членарина платена во март од сите членови}");
  const TSize one = Grid->GetCellTextExtent(2, 2, false);
  const TSize many = Grid->GetCellTextExtent(2, 3, false);
  EXPECT_GT(many.cy, 2 * (one.cy - 4)) << "the long text takes several lines at 60 pixels";
  // A row auto-sized to it leaves room for every line.
  Grid->AutoSizeRow(3, 0);
  EXPECT_GE(Grid->RowHeights(3), many.cy);
}

}  // namespace
}  // namespace advgridtest
