// The arrows on a merged range with hidden columns, read from either side and with the cursor
// loop on or off: each arrow leaves the range for the shown cell next to it, and the arrow
// towards the range enters it at its first shown column.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/controls/grid/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

std::string HiddenText(const std::vector<int>& hidden) {
  std::string s = "hidden {";
  for (int c : hidden) s += std::to_string(c) + " ";
  return s + "}";
}

// Real columns 2..5 merged over rows 3..4; one or two shown columns after the range, so that the
// range's real end is or is not the grid's last column.
TEST(MergedRangeKeys, EachArrowLeavesAndEntersTheRangeAtItsShownEdges) {
  const std::vector<std::vector<int>> hiddenSets = {{}, {2}, {3}, {5}, {4, 5}, {2, 3}};
  for (const int after : {1, 2})
    for (const std::vector<int>& hidden : hiddenSets)
      for (const bool rightToLeft : {false, true})
        for (const bool loop : {false, true}) {
          SCOPED_TRACE(std::to_string(after) + " column(s) after the range, " + HiddenText(hidden) +
                       (rightToLeft ? ", right to left" : ", left to right") +
                       (loop ? ", loop" : ", no loop"));
          GridInputCase t;
          TZozIvozedOrer* grid = t.Grid;
          grid->SetColCount(6 + after);
          t.Fill();
          grid->MergeCells(2, 3, 4, 2);
          for (int real : hidden) grid->HideColumn(real);
          if (rightToLeft) grid->SetBiDiMode(bdRightToLeft);
          if (loop) grid->Navigation()->SetCursorAdvance(TCursorAdvance::caLoop);
          // The physical keys towards the higher and the lower columns.
          const uint16_t onward = rightToLeft ? VK_LEFT : VK_RIGHT;
          const uint16_t back = rightToLeft ? VK_RIGHT : VK_LEFT;
          int firstShown = 2;
          while (std::find(hidden.begin(), hidden.end(), firstShown) != hidden.end()) ++firstShown;
          const int rangeCol = grid->GetDisplCol(firstShown);
          auto at = [&](int real, int row) {
            grid->FocusCell(grid->GetDisplCol(real), row);
            EXPECT_EQ(grid->GetRealCol(grid->Col()), real) << "the start";
          };
          auto expectAt = [&](const char* step, int real, int row) {
            EXPECT_EQ(grid->GetRealCol(grid->Col()), real) << step;
            EXPECT_EQ(grid->Row(), row) << step;
          };
          at(firstShown, 3);
          t.Press(onward);
          expectAt("onward out of the range", 6, 3);
          at(firstShown, 3);
          t.Press(back);
          expectAt("back out of the range", 1, 3);
          at(firstShown, 3);
          t.Press(VK_DOWN);
          expectAt("down out of the range", firstShown, 5);
          at(firstShown, 3);
          t.Press(VK_UP);
          expectAt("up out of the range", firstShown, 2);
          at(6, 3);
          t.Press(back);
          expectAt("back onto the range", firstShown, 3);
          EXPECT_EQ(grid->Col(), rangeCol);
          at(1, 4);
          t.Press(onward);
          expectAt("onward onto the range", firstShown, 3);
        }
}

}  // namespace
}  // namespace advgridinput
