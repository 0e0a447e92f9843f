// A click the program refuses leaves the grid as it was: the row half showing above a footer strip
// is not brought up whole before the refusal is heard, so the focus never ends out of view.
#include <functional>
#include <string>

#include "controls/grid/core/FloatingFooter.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

struct TRefusal {
  const char* Name;
  std::function<void(TZozIvozedOrer*, int)> Install;  // refuses the given row
};

TEST(GridRefusedClick, ARefusedClickUnderTheStripLeavesTheView) {
  const TRefusal refusals[] = {
      {"OnSelectCell",
       [](TZozIvozedOrer* grid, int refused) {
         grid->OnSelectCell = [refused](TObject*, int, int row, bool& can) {
           if (row == refused) can = false;
         };
       }},
      {"OnCellChanging",
       [](TZozIvozedOrer* grid, int refused) {
         grid->OnCellChanging = [refused](TObject*, int, int, int row, int, bool& allow) {
           if (row == refused) allow = false;
         };
       }},
      {"a disabled row the keys skip",
       [](TZozIvozedOrer* grid, int refused) {
         grid->DisabledRowsSkip = true;
         grid->Navigation()->SetSkipDisabledRows(true);
         grid->SetRowEnabled(refused, false);
       }},
  };
  for (const TFooterStyle style : {TFooterStyle::fsColumnPreview, TFooterStyle::fsCustomPaint}) {
    for (const TRefusal& refusal : refusals) {
      SCOPED_TRACE(std::string(refusal.Name) + (style == TFooterStyle::fsCustomPaint ? ", custom paint" : ""));
      GridInputCase t;
      t.Grid->SetRowCount(40);
      t.Fill();
      t.Grid->FloatingFooter()->SetFooterStyle(style);
      t.Grid->FloatingFooter()->SetVisible(true);
      t.RunScript();
      // A height at which the strip covers the lower part of a row.
      int half = -1;
      for (int height = 300; height < 330 && half < 0; ++height) {
        t.Grid->SetBounds(10, 10, 500, height);
        t.RunScript();
        const int stripTop = t.Grid->FooterPanel()->Top();
        for (int r = t.Grid->TopRow(); r < t.Grid->RowCount(); ++r) {
          const TRect cell = t.Grid->CellRect(2, r);
          if (cell.Top + 4 < stripTop && cell.Bottom > stripTop + 4) half = r;
          if (cell.Bottom >= stripTop) break;
        }
      }
      ASSERT_GT(half, 1) << "no row shows only its upper part above the strip";
      t.Grid->FocusCell(2, 1);
      refusal.Install(t.Grid, half);
      const int top = t.Grid->TopRow();
      const TRect cell = t.Grid->CellRect(2, half);
      t.ClickAt({(cell.Left + cell.Right) / 2, cell.Top + 2});
      EXPECT_EQ(t.Grid->Row(), 1) << "the refused row took the focus";
      EXPECT_EQ(t.Grid->TopRow(), top) << "the view moved for a refused click";
      const TRect focused = t.Grid->CellRect(2, t.Grid->Row());
      EXPECT_GT(focused.Bottom, focused.Top) << "the focus is out of view";
    }
  }
}

}  // namespace
}  // namespace advgridinput
