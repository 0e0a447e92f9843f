// Rows a program inserts or removes leave the focus and the selection's anchor each on the
// display row and column it had, whichever way the selection was stretched and whether the focus
// sits in a fixed column over whole rows.
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class GridRowsKeepTheFocus : public GridInput {
 public:
  // Rows 3..8 selected upwards from row 8: the focus on row 3, the anchor on row 8.
  void SelectUpwardsFromRow8(int col) {
    Grid->FocusCell(col, 8);
    for (int i = 0; i < 5; ++i) Press(VK_UP, {VK_SHIFT});
    ASSERT_EQ(Grid->Row(), 3);
    ASSERT_EQ(Grid->GetSelection().Bottom, 8);
  }
  // The anchor is where the selection starts from: one more Shift+Down leaves it on its row.
  void ExpectAnchorOnRow(int row, const char* step) {
    const int focusRow = Grid->Row();
    Press(VK_DOWN, {VK_SHIFT});
    const TGridRect sel = Grid->GetSelection();
    EXPECT_EQ(focusRow < row ? sel.Bottom : sel.Top, row) << step;
    Press(VK_UP, {VK_SHIFT});
  }
};

TEST_F(GridRowsKeepTheFocus, InsertAndRemoveRowsLeaveTheFocusAndTheAnchorWhereTheyWere) {
  Grid->SetFixedRightCols(1);
  for (const bool rowSelect : {false, true}) {
    SCOPED_TRACE(rowSelect ? "whole rows" : "cells");
    Grid->SetRowCount(kRows);
    Fill();
    TGridOptions options = Grid->Options();
    if (rowSelect)
      options << goRowSelect;
    else
      options >> goRowSelect;
    Grid->SetOptions(options);
    RunScript();
    constexpr int kCol = 2;
    SelectUpwardsFromRow8(kCol);

    // Below the selection and above it: the focus and the anchor keep their display rows.
    for (const int at : {10, 1}) {
      SCOPED_TRACE("InsertRows at " + std::to_string(at));
      Grid->InsertRows(at, 1, true);
      EXPECT_EQ(Grid->Row(), 3);
      EXPECT_EQ(Grid->Col(), kCol);
      ExpectAnchorOnRow(8, "anchor after InsertRows");
    }

    // The focused row removed: the focus stays on its row, now the next record's.
    Grid->FocusCell(kCol, 5);
    Grid->RemoveRows(5, 1);
    EXPECT_EQ(Grid->Row(), 5) << "after RemoveRows of the focused row";
    EXPECT_EQ(Grid->Col(), kCol) << "after RemoveRows of the focused row";

    // Over whole rows the focus may sit in the fixed right column, and stays there.
    if (rowSelect) {
      const int fixedRight = Grid->ColCount() - 1;
      Grid->FocusCell(fixedRight, 4);
      ASSERT_EQ(Grid->Col(), fixedRight);
      Grid->RemoveRows(4, 1);
      EXPECT_EQ(Grid->Row(), 4) << "after RemoveRows, the focus in the fixed right column";
      EXPECT_EQ(Grid->Col(), fixedRight) << "after RemoveRows, the focus in the fixed right column";
      Grid->InsertRows(2, 1, true);
      EXPECT_EQ(Grid->Row(), 4) << "after InsertRows, the focus in the fixed right column";
      EXPECT_EQ(Grid->Col(), fixedRight) << "after InsertRows, the focus in the fixed right column";
    }
  }
}

}  // namespace
}  // namespace advgridinput
