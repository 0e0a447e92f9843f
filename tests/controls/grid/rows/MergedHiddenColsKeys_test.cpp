// The arrows on a merged range with hidden columns, read from either side and with the cursor
// loop on or off: each arrow leaves the range for the shown cell next to it, and the arrow
// towards the range enters it at its first shown column.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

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

namespace advgridinput {
namespace {

// Up and Down over disabled rows (skipped) into or out of a merged range, and Down appending
// from a range that reaches the last row: the step starts at the range's top or bottom row and
// a move into a range lands on its base cell.
TEST(MergedRangeKeys, UpAndDownPastDisabledRowsAndTheAppendStartAtTheRangesEdges) {
  struct Case {
    const char* name;
    int top, height;  // the range over real columns 2..4
    int disabled;     // a disabled row the keys skip, or -1
    bool append;
    int fromCol, fromRow;
    uint16_t key;
    int toRow;  // the focus's row after the key, on the range's first shown column when in it
    int rows;   // the grid's row count after the key
  };
  const int rows = GridInput::kRows;
  const Case cases[] = {
      {"up over a disabled row into the range", 5, 1, 6, false, 4, 7, VK_UP, 5, rows},
      {"down over a disabled row into the range", 5, 2, 4, false, 4, 3, VK_DOWN, 5, rows},
      {"down out of the range over a disabled row", 5, 2, 7, false, 2, 5, VK_DOWN, 8, rows},
      {"up out of the range over a disabled row", 5, 2, 4, false, 2, 5, VK_UP, 3, rows},
      {"down appends from a range reaching the last row", rows - 2, 2, -1, true, 2, rows - 2, VK_DOWN, rows,
       rows + 1},
  };
  for (const Case& c : cases)
    for (const bool hideMiddle : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (hideMiddle ? ", middle column hidden" : ""));
      GridInputCase t;
      TZozIvozedOrer* grid = t.Grid;
      grid->MergeCells(2, c.top, 3, c.height);
      if (hideMiddle) grid->HideColumn(3);
      if (c.disabled >= 0) {
        grid->DisabledRowsSkip = true;
        grid->SetRowEnabled(c.disabled, false);
      }
      grid->Navigation()->SetAppendOnArrowDown(c.append);
      t.RunScript();
      // The real column under the start: the range's last one, or one of its columns.
      grid->FocusCell(grid->GetDisplCol(c.fromCol), c.fromRow);
      t.Press(c.key);
      EXPECT_EQ(grid->RowCount(), c.rows);
      EXPECT_EQ(grid->Row(), c.toRow);
      const bool inRange = c.toRow >= c.top && c.toRow < c.top + c.height;
      EXPECT_EQ(grid->GetRealCol(grid->Col()), inRange ? 2 : c.fromCol) << "the focus's real column";
    }
}

}  // namespace
}  // namespace advgridinput

namespace advgridinput {
namespace {

// Shift+Home and Shift+End stretch the selection to a corner in the last column, where the focus
// goes; a corner on a covered cell of a merged range (real columns 3..5, the grid's last ones)
// hands the focus to the range's base cell, its first shown column and top row, and the
// selection still starts where it did.
TEST(MergedRangeKeys, ShiftHomeAndShiftEndEndOnTheBaseCellOfARangeAtTheirCorner) {
  struct Case {
    const char* name;
    THomeEndAction action;
    int top;  // the range's top row; it spans two rows
    int fromCol, fromRow;
    uint16_t key;
    int anchorRow;  // the selection's other row
  };
  const int rows = GridInput::kRows;
  const Case cases[] = {
      {"Shift+End along the range's top row", THomeEndAction::heFirstLastColumn, 3, 1, 3, VK_END, 3},
      {"Shift+End along the range's lower row", THomeEndAction::heFirstLastColumn, 3, 1, 4, VK_END, 4},
      {"Shift+Home up to the first row", THomeEndAction::heFirstLastRow, 1, 1, 6, VK_HOME, 6},
      {"Shift+End down to the last row", THomeEndAction::heFirstLastRow, rows - 2, 1, 4, VK_END, 4},
  };
  const std::vector<std::vector<int>> hiddenSets = {{}, {3}, {4}, {5}};
  for (const Case& c : cases)
    for (const std::vector<int>& hidden : hiddenSets) {
      SCOPED_TRACE(std::string(c.name) + ", " + HiddenText(hidden));
      GridInputCase t;
      TZozIvozedOrer* grid = t.Grid;
      grid->MergeCells(3, c.top, 3, 2);
      for (int real : hidden) grid->HideColumn(real);
      grid->Navigation()->SetHomeEndKey(c.action);
      t.RunScript();
      grid->FocusCell(c.fromCol, c.fromRow);
      t.Press(c.key, {VK_SHIFT});
      const int base = hidden == std::vector<int>{3} ? 4 : 3;
      EXPECT_EQ(grid->GetRealCol(grid->Col()), base) << "the focus's real column";
      EXPECT_EQ(grid->Row(), c.top) << "the focus's row";
      const TGridRect sel = grid->Selection();
      EXPECT_EQ(sel.Left, 1);
      EXPECT_EQ(sel.Top, std::min(c.anchorRow, c.top));
      EXPECT_EQ(sel.Bottom, std::max(c.anchorRow, c.top));
    }
}

}  // namespace
}  // namespace advgridinput
