// A merged cell of the floating footer, with hidden columns before it: the strip measures the
// merge by display column, so the cells after it start where the merge ends.
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/rtl/NumberText.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Left to right and right to left: in the mirrored strip the cells after the merge are mirrored
// once, like the grid's own cells.
TEST_F(TAdvGridTest, AMergedFooterCellEndsWhereItsColumnsEnd) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    Grid->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    Grid->SetColCount(8);
    Grid->SetRowCount(6);
    Grid->SetFixedCols(1);
    for (int c = 0; c < 8; ++c) Grid->SetColWidths(c, 40 + 5 * c);
    Grid->FloatingFooter()->SetVisible(true);
    const int footer = Grid->RowCount() - 1;
    for (int c = 0; c < 8; ++c) Grid->SetGridCell(c, footer, u"Вкупно" + IntToStr(c));
    // Columns 4 and 5 merged; 1 and 2 hidden, so they show as display columns 2 and 3.
    Grid->MergeCells(4, footer, 2, 1);
    Grid->HideColumns(1, 2);
    ASSERT_EQ(Grid->GetDisplCol(6), 4);
    ASSERT_EQ(Grid->UseRightToLeftAlignment(), rtl);

    TDrawingLog log;
    TFooterPanel* strip = Grid->FooterPanel();
    SetWindowPaintLog(strip->Handle(), &log);
    strip->Invalidate();
    strip->Update();
    SetWindowPaintLog(strip->Handle(), nullptr);
    // Where each shown column starts on the strip, and ends; mirrored about the strip's width.
    std::vector<int> lefts{0};
    for (int d = 0; d < Grid->ColCount(); ++d) lefts.push_back(lefts.back() + Grid->ColWidths(d));
    const int w = strip->ClientWidth();
    const int from = rtl ? w - lefts[5] : lefts[4], to = rtl ? w - lefts[4] : lefts[5];
    bool found = false;
    for (const TDrawingCall& call : log.Calls()) {
      if (call.Text != u"Вкупно6") continue;
      found = true;
      EXPECT_GE(call.Args[0], from) << log.Dump();
      EXPECT_LT(call.Args[0], to) << log.Dump();
    }
    EXPECT_TRUE(found) << log.Dump();
    Grid->UnHideColumnsAll();
    Grid->SplitCells(4, footer);
    Grid->FloatingFooter()->SetVisible(false);
  }
}

}  // namespace
}  // namespace advgridtest
