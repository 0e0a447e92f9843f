// Keys that bring the focused row down to the bottom of a grid with a footer strip: the row comes
// up whole above the strip, and the grid scrolls no further than that, so no room for a whole row
// is left between the row and the strip. Rows are drawn DefaultRowHeight apart, their grid line
// inside them; the grid's height leaves less room below the last whole row than a row has lines
// above it, so counting a line per row on top of the height would scroll a row too far.
#include <string>
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

constexpr int kRowCount = 40;

struct TFooterStripCase {
  const char* name;
  TFooterStyle style;
  int lastFocusable;  // the fixed-last-row footer shows the grid's last row, which is not focused
};

struct TBottomKeyCase {
  const char* name;
  // Puts the focus where the key starts from, on a grid scrolled to its top.
  int startRow;
  uint16_t key;
  std::vector<uint16_t> mods;
  int presses;  // the key pressed this often (to the end when more than the rows)
};

TEST(GridRowAboveFooter, KeysBringTheRowUpWholeAndNoFurther) {
  const TFooterStripCase strips[] = {
      {"fixed last row", TFooterStyle::fsFixedLastRow, kRowCount - 2},
      {"column preview", TFooterStyle::fsColumnPreview, kRowCount - 1},
      {"custom preview", TFooterStyle::fsCustomPreview, kRowCount - 1},
      {"custom paint", TFooterStyle::fsCustomPaint, kRowCount - 1},
  };
  const TBottomKeyCase keys[] = {
      {"Down past the bottom", 1, VK_DOWN, {}, 14},
      {"Down onto the last row", 1, VK_DOWN, {}, kRowCount},
      {"Ctrl+End", 3, VK_END, {VK_CONTROL}, 1},
      {"Page Down to the end", 1, VK_NEXT, {}, 6},
  };
  for (const TFooterStripCase& s : strips) {
    for (const TBottomKeyCase& k : keys) {
      SCOPED_TRACE(std::string(s.name) + ", " + k.name);
      GridInputCase t;
      t.Grid->SetBounds(10, 10, 500, 292);
      t.Grid->SetRowCount(kRowCount);
      t.Fill();
      t.Grid->FloatingFooter()->SetFooterStyle(s.style);
      t.Grid->FloatingFooter()->SetVisible(true);
      t.RunScript();
      t.Grid->SetTopRow(1);
      t.Grid->FocusCell(2, k.startRow);
      for (int i = 0; i < k.presses; ++i) t.Press(k.key, k.mods);

      const int row = t.Grid->Row();
      if (k.presses >= kRowCount || k.key != VK_DOWN) {
        EXPECT_EQ(row, s.lastFocusable);
      }
      const TRect focused = t.Grid->CellRect(2, row);
      const int stripTop = t.Grid->FooterPanel()->Top();
      const int rowHeight = t.Grid->DefaultRowHeight();
      ASSERT_GT(focused.Bottom, focused.Top) << "row " << row << " is out of view, top row "
                                             << t.Grid->TopRow();
      // The strip's top two pixels may cover the row's bottom line.
      EXPECT_LE(focused.Bottom, stripTop + 2)
          << "row " << row << " reaches under the strip, top row " << t.Grid->TopRow();
      EXPECT_LT(stripTop - focused.Bottom, rowHeight)
          << "a whole row's room is left under row " << row << " (its bottom at "
          << focused.Bottom << ", the strip at " << stripTop << "): top row " << t.Grid->TopRow()
          << " is one too far";
    }
  }
}

}  // namespace
}  // namespace advgridinput
