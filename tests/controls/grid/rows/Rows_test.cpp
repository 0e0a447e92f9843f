// Rows and columns of the string grid: the count accessors, the column and row maps with hidden
// columns and rows, the save ranges and the cells area.
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Moves between two column numberings: the real one, where cells keep their texts, and the display
// one, which skips hidden columns. Before any column is hidden the two agree.
TEST_F(TAdvGridTest, ColumnMapWithAndWithoutHiddenColumns) {
  Fill(10, 5);
  Check();
  EXPECT_EQ(Grid->GetRealCol(7), 7);
  EXPECT_EQ(Grid->GetDisplCol(7), 7);
  HideColumn(Grid, 2);
  Check();
  struct Case {
    const char* name;
    int displ, real;
  };
  // With real column 2 hidden, each display column from 2 on stands for the real column one
  // higher: 2 gives 3, 8 gives 9. Every pair is checked both ways.
  for (const Case& c : {Case{"before the hidden column", 1, 1}, Case{"at it", 2, 3},
                        Case{"after it", 6, 7}, Case{"last visible", 8, 9}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Grid->GetRealCol(c.displ), c.real);
    EXPECT_EQ(Grid->GetDisplCol(c.real), c.displ);
  }
  // Real columns 2 and 3 both map to display 2, so going to display and back returns the same
  // column only for visible ones.
  EXPECT_EQ(Grid->GetDisplCol(2), 2) << "a hidden column maps to the next visible one's place";
  EXPECT_EQ(Grid->GetRealCol(9), 10) << "past the visible columns: plus the hidden count";
  EXPECT_EQ(Grid->GetRealCol(600), 601) << "past the map too";
  EXPECT_EQ(Grid->GetDisplCol(600), 599);
  EXPECT_EQ(Grid->AllColCount(), 10);
  EXPECT_EQ(Grid->ColCount(), 9);
  // Cells stay at their real columns.
  EXPECT_EQ(Grid->GetGridCell(2, 1), Text(2, 1));
  EXPECT_EQ(Grid->GetGridCell(9, 1), Text(9, 1));
}

TEST_F(TAdvGridTest, RowMapWithHiddenRows) {
  Fill(3, 10);
  HideRow(Grid, 3);
  Check();
  // HideRow takes a display row. Real row 3 is already gone, so display 3 is real 4 and display 4
  // is real 5.
  HideRow(Grid, 4);  // real row 5
  Check();
  // The visible real rows are now 0, 1, 2, 4, 6 and up, so display 3 is real 4 and display 4 is
  // real 6.
  EXPECT_EQ(Grid->RealRowIndex(3), 4);
  EXPECT_EQ(Grid->RealRowIndex(4), 6);
  EXPECT_EQ(Grid->DisplRowIndex(6), 4);
  EXPECT_TRUE(Grid->IsHiddenRow(5));
  EXPECT_EQ(Grid->AllRowCount(), 10);
  EXPECT_EQ(Grid->GetAllCellText(1, 5), Text(1, 5));
  EXPECT_EQ(Grid->GetAllCellText(1, 6), Text(1, 6));
  // Looked up by real row: 3 is hidden and has stored items, 4 is still visible and has none.
  ASSERT_NE(Grid->GetHiddenRowItems(3), nullptr);
  EXPECT_EQ(Grid->GetHiddenRowItems(4), nullptr);
}

TEST_F(TAdvGridTest, FixedRowAlwaysKeepsOneFixedRowAndGivesItBack) {
  Grid->SetFixedRowAlways(true);
  Grid->SetRowCount(1);
  // One fixed row out of one row leaves no normal row, which is refused without the switch.
  Grid->SetFixedRows(1);
  EXPECT_EQ(Grid->FixedRows(), 1) << "the class library holds 0, which reads as 1";
  Grid->SetRowCount(5);
  // The cast reads the count the base class holds, which must be back at 1 now that there is room
  // for it.
  EXPECT_EQ(static_cast<TCustomGrid*>(Grid)->FixedRows(), 1);
  Check();
}

TEST_F(TAdvGridTest, FixedCountAtRowCountRaisesWithoutTheAlwaysSwitch) {
  Grid->SetRowCount(3);
  EXPECT_THROW(Grid->SetFixedRows(3), EInvalidGridOperation);
  EXPECT_THROW(Grid->SetFixedRows(-1), EInvalidGridOperation);
}

TEST_F(TAdvGridTest, FixedRowHeightAtTheDefaultDropsOwnHeights) {
  Grid->SetRowHeights(3, 40);
  // Setting the default height also resets row 3, which is not a fixed row; another height, as
  // below, goes to row 0.
  Grid->SetFixedRowHeight(Grid->DefaultRowHeight());
  EXPECT_EQ(Grid->RowHeights(3), Grid->DefaultRowHeight());
  Grid->SetFixedRowHeight(30);
  EXPECT_EQ(Grid->RowHeights(0), 30);
  Grid->SetColWidths(0, 80);
  Grid->SetFixedColWidth(Grid->DefaultColWidth());
  EXPECT_EQ(Grid->ColWidths(0), 80) << "the default width leaves the fixed column alone";
}

// Rows that a lower count gives up are gone: raising the count again brings empty rows, not the
// texts and cell properties the dropped rows held, whether or not the floating footer's row moved
// along, hidden columns included.
TEST_F(TAdvGridTest, RowsALowerCountDropsComeBackEmpty) {
  for (const bool footer : {false, true}) {
    SCOPED_TRACE(footer ? "floating footer shown" : "no footer");
    // Both passes share one grid, so the footer is switched off before the refill and the hidden
    // column is shown again at the end.
    Grid->FloatingFooter()->SetVisible(false);
    Fill(4, 8);
    Grid->AddCheckBox(2, 3, true, false);
    Grid->AddCheckBox(2, 5, true, false);
    // This box sits in the column hidden next, so the drop has to clear properties there too.
    Grid->AddCheckBox(3, 6, true, false);
    HideColumn(Grid, 3);
    Grid->FloatingFooter()->SetVisible(footer);
    Grid->SetRowCount(3);
    Check();
    Grid->SetRowCount(8);
    Check();
    // With the footer, row 2 held the footer row while the count was low.
    const int firstEmpty = footer ? 2 : 3, lastEmpty = footer ? 6 : 7;
    for (int r = firstEmpty; r <= lastEmpty; ++r)
      for (int c = 0; c < Grid->AllColCount(); ++c) {
        EXPECT_EQ(Grid->GetGridCell(c, r), u"") << c << "," << r;
        EXPECT_FALSE(Grid->HasCellProperties(c, r)) << c << "," << r;
      }
    if (footer) {
      EXPECT_EQ(Grid->GetGridCell(1, 7), Text(1, 7)) << "the footer row stays last";
    }
    EXPECT_EQ(Grid->GetGridCell(1, 1), Text(1, 1)) << "the rows kept keep their texts";
    Grid->UnHideColumnsAll();
  }
}

TEST_F(TAdvGridTest, SaveRanges) {
  Fill(10, 12);
  Grid->SetFixedCols(2);
  Grid->SetFixedRightCols(1);
  Grid->SetFixedFooters(2);
  Grid->IncludeFixedCells = false;
  EXPECT_EQ(Grid->GetSaveStartCol(), 2);
  // Ten columns end at 9; one fixed on the right makes the last saved one 8, and 2 to 8 are seven
  // columns.
  EXPECT_EQ(Grid->GetSaveEndCol(), 8);
  EXPECT_EQ(Grid->GetSaveColCount(), 7);
  EXPECT_EQ(Grid->GetSaveStartRow(), 1);
  // Twelve rows end at 11, less two footers gives 9.
  EXPECT_EQ(Grid->GetSaveEndRow(), 9);
  Grid->IncludeFixedRows = true;
  EXPECT_EQ(Grid->GetSaveRowCount(), 12);
  Grid->IncludeFixedCells = true;
  EXPECT_EQ(Grid->GetSaveColCount(), 10);
}

TEST_F(TAdvGridTest, CellsAreaIsTheSmallestRectangleWithText) {
  EXPECT_EQ(Grid->GetCellsArea(), (TRect{0, 0, 0, 0}));
  Grid->SetGridCell(3, 4, u"x");
  // The bounds are inclusive: a single cell has equal left and right, top and bottom.
  EXPECT_EQ(Grid->GetCellsArea(), (TRect{3, 4, 3, 4}));
  Grid->SetGridCell(1, 6, u"y");
  EXPECT_EQ(Grid->GetCellsArea(), (TRect{1, 4, 3, 6}));
  // In display columns: column 3 shows at 2 with column 2 hidden, and the hidden column's own
  // text widens nothing.
  Grid->SetGridCell(2, 5, u"скриено");
  HideColumn(Grid, 2);
  // The right edge drops from 3 to 2 because column 3 now shows at 2; the rows still span 4 to 6.
  EXPECT_EQ(Grid->GetCellsArea(), (TRect{1, 4, 2, 6}));
  Check();
}

TEST_F(TAdvGridTest, RowUpdateReportsTheLastReportedRow) {
  Fill(4, 8);
  std::vector<std::pair<int, int>> reports;
  Grid->OnRowUpdate = [&reports](TObject*, int oldRow, int newRow) {
    reports.emplace_back(oldRow, newRow);
  };
  Grid->SetRow(3);
  Grid->SetRow(5);
  ASSERT_EQ(reports.size(), 2u);
  // No row was reported before, so the old row is -1 rather than the row that was current.
  EXPECT_EQ(reports[0], (std::pair{-1, 3}));
  EXPECT_EQ(reports[1], (std::pair{3, 5}));
  Grid->SetTopRow(0);
  EXPECT_GE(Grid->TopRow(), Grid->FixedRows()) << "a fixed row cannot be the top row";
}

TEST_F(TAdvGridTest, ColumnSizeAssignLeavesStretchAll) {
  TColumnSize source(nullptr), target(nullptr);
  source.SetStretchAll(true);
  source.SetStretchColumn(3);
  source.SetKey(u"k");
  target.Assign(&source);
  // The source has it set, so false here shows that Assign skipped it while copying the stretch
  // column and the key.
  EXPECT_FALSE(target.StretchAll());
  EXPECT_EQ(target.StretchColumn(), 3);
  EXPECT_EQ(target.Key(), u"k");
}

}  // namespace
}  // namespace advgridtest
