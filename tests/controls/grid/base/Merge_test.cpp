// Merged cells under the merge checker, and the keys that walk over them.
#include "tests/controls/grid/base/BaseGridTestSupport.h"

#include <array>

#include "platform/win/VirtualKeys.h"

using namespace basegridtest;

namespace {

// The arguments are column, row, width and height in cells, while the stored spans are one less.
// On the base cell the span is how far the range reaches, here 2,1 for 3 by 2 cells. On a covered
// cell it is the distance back to the base: corner 3,2 minus 2,1 gives 1,1.
TEST_F(TBaseGridTest, MergeAndSplitARange) {
  Grid->MergeCells(1, 1, 3, 2);
  CheckMerges(Grid);
  TCellProperties* base = Grid->GetCellProperties(1, 1);
  EXPECT_TRUE(base->IsBaseCell());
  EXPECT_EQ(base->CellSpanX(), 2);
  EXPECT_EQ(base->CellSpanY(), 1);
  TCellProperties* corner = Grid->GetCellProperties(3, 2);
  EXPECT_FALSE(corner->IsBaseCell());
  EXPECT_EQ(corner->CellSpanX(), 2);
  EXPECT_EQ(corner->CellSpanY(), 1);
  EXPECT_EQ(Grid->BaseCell(3, 2), (TPoint{1, 1}));
  int merged = 0, covered = 0;
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) {
      merged += Grid->IsMergedCell(c, r);
      covered += Grid->IsCoveredCell(c, r);
      EXPECT_TRUE(Grid->IsColMerged(c, r));
      EXPECT_TRUE(Grid->IsRowMerged(c, r));
    }
  // All six cells count as merged but only five as covered, since the base cell is not covered by
  // itself.
  EXPECT_EQ(merged, 6);
  EXPECT_EQ(covered, 5);
  EXPECT_FALSE(Grid->IsMergedCell(4, 1));
  // GetCellSpan answers with the span of the base cell. The cell's own stored distance would be
  // 1,1.
  EXPECT_EQ(Grid->GetCellSpan(2, 2), (TPoint{2, 1}));
  EXPECT_EQ(Grid->MergeCount(), 1);

  // Splitting works from any cell of the range, here a covered one. The properties objects stay,
  // and each cell becomes its own base again with spans of -1.
  Grid->SplitCells(2, 2);
  CheckMerges(Grid);
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) {
      TCellProperties* p = Grid->GetCellProperties(c, r);
      EXPECT_TRUE(p->IsBaseCell());
      EXPECT_EQ(p->CellSpanX(), -1);
      EXPECT_EQ(p->CellSpanY(), -1);
    }
  EXPECT_EQ(Grid->MergeCount(), 0);
  Grid->SplitCells(2, 2);
  Grid->SplitCells(6, 6);
  EXPECT_EQ(Grid->MergeCount(), 0) << "splitting an unmerged cell changes nothing";
  EXPECT_FALSE(Grid->HasCellProperties(6, 6));
}

// A new merge first dissolves each older range it touches, even one it covers only in part, as a
// covered cell can point at one base only. That also explains the last case: a merge of 1 by 1 at
// 2,2 splits the older range and makes none, which leaves 0.
TEST_F(TBaseGridTest, MergingOverRangesSplitsThemFirst) {
  struct Case {
    const char* Name;
    std::vector<std::array<int, 4>> Merges;
    int Ranges;
  } cases[] = {
      {"overlapping corner", {{1, 1, 2, 2}, {2, 2, 2, 2}}, 1},
      {"inside an older range", {{1, 1, 4, 4}, {2, 2, 1, 2}}, 1},
      {"covering two ranges", {{1, 1, 2, 1}, {4, 1, 2, 1}, {1, 1, 5, 3}}, 1},
      {"beside each other", {{1, 1, 2, 2}, {3, 1, 2, 2}}, 2},
      {"a single cell merges nothing", {{1, 1, 2, 2}, {2, 2, 1, 1}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh grid for each case keeps the counts apart.
    delete Grid;
    Grid = new TTestBaseGrid(Form);
    Grid->SetParent(Form);
    // The new grid needs the fixture's 8 by 12 size again, since the merges reach column 5 and row
    // 4.
    Grid->SetColCount(8);
    Grid->SetRowCount(12);
    for (const auto& m : c.Merges) {
      Grid->MergeCells(m[0], m[1], m[2], m[3]);
      CheckMerges(Grid);
    }
    EXPECT_EQ(Grid->MergeCount(), c.Ranges);
  }
}

// The limit of 12 lets the display hook run for each row. The range covers columns 2..3 and rows
// 3..5; reads and writes through CellText on one of its covered cells are redirected to 2,3, while
// GridCell reaches the addressed cell itself.
TEST_F(TBaseGridTest, TextOfARangeLivesInItsBaseCell) {
  Grid->SetDisplayRowLimit(12);
  std::vector<std::pair<int, int>> asked;
  Grid->OnGetDisplText = [&](TObject*, int c, int r, String&) { asked.push_back({c, r}); };
  Grid->MergeCells(2, 3, 2, 3);
  EXPECT_EQ(Grid->GetCellText(3, 5), Text(2, 3));
  EXPECT_EQ(asked.back(), std::make_pair(2, 3)) << "the hooks get the base cell";
  Grid->SetCellText(3, 4, u"Скопје");
  EXPECT_EQ(Grid->GetGridCell(2, 3), u"Скопје");
  EXPECT_EQ(Grid->GetGridCell(3, 4), Text(3, 4)) << "the covered cell's own text stays";
  EXPECT_EQ(Grid->GetCellText(2, 5), u"Скопје");
  EXPECT_TRUE(Grid->RowsInSameMerge(3, 5));
  EXPECT_FALSE(Grid->RowsInSameMerge(3, 6));
  EXPECT_FALSE(Grid->RowsInSameMerge(7, 8));
}

// Columns are 50 wide and rows 20 high, so columns 1..2 and rows 1..3 span 50..150 and 20..80.
// After scrolling to 2,2 the first scrolled column stands at 50, right after the fixed one, which
// puts column 1 at 0 and row 1 at 0.
TEST_F(TBaseGridTest, MergedRectanglesInClientCoordinates) {
  Grid->MergeCells(1, 1, 2, 3);
  EXPECT_EQ(Grid->GetMergedCellRect(2, 2), Rect(50, 20, 150, 80));
  EXPECT_EQ(Grid->GetMergedCellSize(2, 3), (TPoint{100, 60}));
  EXPECT_EQ(Grid->GetMergedCellRect(5, 5), Rect(250, 100, 300, 120));
  Grid->SetLeftCol(2);
  Grid->SetTopRow(2);
  // The base column scrolled under the fixed one: the rectangle starts left of the fixed edge.
  EXPECT_EQ(Grid->GetMergedCellRect(2, 2), Rect(0, 0, 100, 60));
  EXPECT_EQ(Grid->GetAbsCellRect(0, 5), Rect(0, 80, 50, 100)) << "fixed columns do not scroll";
  // A zero-width column at the edge of a range still shows a pixel.
  Grid->SetLeftCol(1);
  Grid->SetTopRow(1);
  Grid->SetColWidths(4, 0);
  Grid->MergeCells(4, 6, 2, 1);
  EXPECT_EQ(Grid->GetMergedCellRect(4, 6), Rect(200, 120, 250, 140));
  // With both columns at zero width the range would collapse to the line x = 200. It is widened by
  // one pixel on each side to 199..201. One column with a width is enough to avoid this, as the
  // check before shows.
  Grid->SetColWidths(5, 0);
  EXPECT_EQ(Grid->GetMergedCellRect(4, 6), Rect(199, 120, 201, 140));
}

// A step out of the range starts from its far edge: right goes from column 2 to 5 and down from
// row 2 to 4. A step onto it ends in the base cell, even if that changes the other coordinate, as
// from 3,4 up to 2,2.
TEST_F(TBaseGridTest, ArrowsLeaveARangeInTheirDirection) {
  Grid->MergeCells(2, 2, 3, 2);  // columns 2..4, rows 2..3
  struct Case {
    const char* Name;
    TGridCoord From;
    WORD Key;
    TGridCoord To;
  } cases[] = {
      {"right from the base", {2, 2}, VK_RIGHT, {5, 2}},
      {"down from the base", {2, 2}, VK_DOWN, {2, 4}},
      {"left from the base", {2, 2}, VK_LEFT, {1, 2}},
      {"up from the base", {2, 2}, VK_UP, {2, 1}},
      {"right onto the range", {1, 3}, VK_RIGHT, {2, 2}},
      {"up onto the range", {3, 4}, VK_UP, {2, 2}},
  };
  for (const Case& c : cases) {
    Grid->SetCol(c.From.X);
    Grid->SetRow(c.From.Y);
    Press(c.Key);
    EXPECT_EQ((TGridCoord{Grid->Col(), Grid->Row()}), c.To) << c.Name;
    CheckMerges(Grid);
  }
}

// Column 0 and row 0 are fixed, so the base cell 0,0 cannot become the current cell, and 1,1 takes
// its place. Going right still leaves behind the last column of the range, from 1 to 3.
TEST_F(TBaseGridTest, ARangeReachingIntoTheFixedCellsIsEnteredAtItsFirstScrollableCell) {
  Grid->MergeCells(0, 0, 3, 3);
  Grid->SetCol(2);
  Grid->SetRow(2);
  Press(VK_LEFT);
  EXPECT_EQ((TGridCoord{Grid->Col(), Grid->Row()}), (TGridCoord{1, 1}));
  Press(VK_UP);
  EXPECT_EQ((TGridCoord{Grid->Col(), Grid->Row()}), (TGridCoord{1, 1}));
  Press(VK_RIGHT);
  EXPECT_EQ((TGridCoord{Grid->Col(), Grid->Row()}), (TGridCoord{3, 1}));
  Press(VK_LEFT);
  EXPECT_EQ((TGridCoord{Grid->Col(), Grid->Row()}), (TGridCoord{1, 1}));
}

// With the last of 12 rows hidden as the footer, 10 is the last row a page down may reach. Three
// presses are enough to get there from each start, including row 10 itself, and the row is checked
// after every press.
TEST_F(TBaseGridTest, PageDownNeverLandsOnTheHiddenFooter) {
  Grid->SetHideLastRow(true);
  for (int from : {3, 6, 9, 10}) {
    Grid->SetTopRow(1);
    Grid->SetRow(from);
    for (int presses = 0; presses < 3; ++presses) {
      Press(VK_NEXT);
      EXPECT_LT(Grid->Row(), Grid->RowCount() - 1) << "from " << from;
    }
    EXPECT_EQ(Grid->Row(), Grid->RowCount() - 2) << "from " << from;
  }
  // A range on the last page: the step ends in its base cell.
  Grid->MergeCells(1, 8, 2, 3);
  CheckMerges(Grid);
  Grid->SetTopRow(1);
  Grid->SetCol(2);
  Grid->SetRow(5);
  Press(VK_NEXT);
  Press(VK_NEXT);
  EXPECT_EQ((TGridCoord{Grid->Col(), Grid->Row()}), (TGridCoord{1, 8}));
  // Down starts from the end of the range, not from its base: rows 8 to 10 are merged, so the next
  // row is 11.
  Press(VK_DOWN);
  EXPECT_EQ((TGridCoord{Grid->Col(), Grid->Row()}), (TGridCoord{1, 11}));
  Grid->SetHideLastRow(false);
  // On an unmerged cell MoveToBaseCell has nothing to do. From 2,9, inside the range, it moves to
  // 1,8.
  Grid->SetRow(2);
  Grid->MoveToBaseCell();
  Grid->SetCol(2);
  Grid->SetRow(9);
  Grid->MoveToBaseCell();
  EXPECT_EQ((TGridCoord{Grid->Col(), Grid->Row()}), (TGridCoord{1, 8}));
}

}  // namespace
