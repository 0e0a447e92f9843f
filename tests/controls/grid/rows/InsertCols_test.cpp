// Inserting and removing columns while columns and rows are hidden: hidden rows' records take
// part as the grid's own rows do, and the display and real column maps agree on every column,
// beyond the end of the visibility map too.
#include "platform/rtl/NumberText.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

using Texts = std::vector<String>;

// The texts of a real row, shown or hidden, over all columns.
Texts RowTexts(TZozIvozedOrer* grid, int realRow) {
  Texts out;
  for (int c = 0; c < grid->AllColCount(); ++c) out.push_back(grid->GetAllCellText(c, realRow));
  return out;
}

TEST_F(TAdvGridTest, ColumnsInsertedAndRemovedReachTheHiddenRows) {
  Fill(4, 6);
  Grid->GetCellProperties(2, 3)->SetBrushColor(clRed);
  HideRow(Grid, 3);
  HideColumn(Grid, 1);
  Check();
  Grid->InsertCols(2, 2);
  Check();
  EXPECT_EQ(RowTexts(Grid, 3), (Texts{Text(0, 3), Text(1, 3), u"", u"", Text(2, 3), Text(3, 3)}));
  EXPECT_EQ(RowTexts(Grid, 2), (Texts{Text(0, 2), Text(1, 2), u"", u"", Text(2, 2), Text(3, 2)}));
  EXPECT_TRUE(Grid->IsHiddenColumn(1));
  Grid->RemoveCols(0, 3);
  Check();
  EXPECT_EQ(RowTexts(Grid, 3), (Texts{u"", Text(2, 3), Text(3, 3)}));
  Grid->UnHideRowsAll();
  Check();
  // The cell's properties travelled with its text.
  EXPECT_EQ(Grid->GetGridCell(1, 3), Text(2, 3));
  ASSERT_NE(Grid->GetGridObject(1, 3), nullptr);
  EXPECT_EQ(Grid->GetGridObject(1, 3)->BrushColor(), clRed);
}

TEST_F(TAdvGridTest, TheColumnMapsAgreePastTheEndOfTheMap) {
  Fill(600, 3);
  HideColumn(Grid, 5);
  HideColumn(Grid, 509);
  Check();
  EXPECT_EQ(Grid->GetRealCol(550), 552);
  EXPECT_EQ(Grid->GetDisplCol(552), 550);
  EXPECT_EQ(Grid->GetGridCell(Grid->GetRealCol(550), 1), Text(552, 1));
  // Pushed past the map, a hidden column cannot stay hidden: it shows again, with its cells.
  Grid->InsertCols(0, 4);
  Check();
  EXPECT_EQ(Grid->GetHiddenColCount(), 1);
  EXPECT_EQ(Grid->AllColCount(), 604);
  EXPECT_EQ(Grid->GetGridCell(513, 1), Text(509, 1));
  EXPECT_FALSE(Grid->IsHiddenColumn(513));
  Grid->RemoveCols(0, 4);
  Check();
  EXPECT_EQ(Grid->AllColCount(), 600);
  EXPECT_TRUE(Grid->IsHiddenColumn(5));
}

}  // namespace
}  // namespace advgridtest
