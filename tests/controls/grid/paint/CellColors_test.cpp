// Cell and row colours kept in the cells' properties, and the zoom steps.
#include <vector>

#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

using GridCellColors = TAdvGridTest;

TEST_F(GridCellColors, QueriesCreateNoPropertiesAndSettersDo) {
  Fill(4, 5);
  EXPECT_EQ(Grid->GetCellBrushColor(2, 2), clNone);
  EXPECT_FALSE(Grid->IsCellReadOnly(2, 2));
  EXPECT_EQ(Grid->GetCellControl(2, 2), nullptr);
  EXPECT_FALSE(Grid->HasCellProperties(2, 2));
  Grid->SetCellFontColor(2, 2, clRed);
  ASSERT_TRUE(Grid->HasCellProperties(2, 2));
  EXPECT_EQ(Grid->GetCellProperties(2, 2)->FontColor(), clRed);
  Grid->SetCellBrushColor(2, 2, clYellow);
  Grid->SetCellColorTo(2, 2, clLime);
  Grid->SetCellAlignment(2, 2, taRightJustify);
  EXPECT_EQ(Grid->GetCellBrushColor(2, 2), clYellow);
  EXPECT_EQ(Grid->GetCellProperties(2, 2)->BrushColorTo(), clLime);
  EXPECT_EQ(Grid->GetCellProperties(2, 2)->Alignment(), taRightJustify);
  Check();
}

// Row 2 holds a check box in column 1, a read-only cell in column 2 and plain cells.
TEST_F(GridCellColors, ClearingRowColoursKeepsWhatTheCellsHold) {
  Fill(4, 5);
  auto prepare = [&] {
    Grid->AddCheckBox(1, 2, true, false);
    Grid->GetCellProperties(2, 2)->SetReadOnly(true);
    Grid->SetRowColor(2, clAqua);
    Grid->SetRowColorTo(2, clBlue);
    Grid->SetRowFontColor(2, clMaroon);
  };
  prepare();
  for (int c = 1; c < 4; ++c) {
    EXPECT_EQ(Grid->GetCellBrushColor(c, 2), clAqua) << c;
    EXPECT_EQ(Grid->GetCellProperties(c, 2)->BrushColorTo(), clBlue) << c;
    EXPECT_EQ(Grid->GetCellProperties(c, 2)->FontColor(), clMaroon) << c;
  }
  EXPECT_FALSE(Grid->HasCellProperties(0, 2)) << "the fixed column is left alone";
  // Column 3 loses its brush colour: clearing the font colour reaches it only; the cells
  // coloured on their own keep the font colour chosen for their brush.
  Grid->SetCellBrushColor(3, 2, clNone);
  Grid->SetRowColorTo(2, clNone);
  Grid->SetRowFontColor(2, clNone);
  for (int c = 1; c < 4; ++c) {
    ASSERT_TRUE(Grid->HasCellProperties(c, 2)) << c;
    EXPECT_EQ(Grid->GetCellProperties(c, 2)->BrushColorTo(), clNone) << c;
    EXPECT_EQ(Grid->GetCellProperties(c, 2)->FontColor(), c == 3 ? clNone : clMaroon) << c;
    EXPECT_EQ(Grid->GetCellBrushColor(c, 2), c == 3 ? clNone : clAqua) << c;
  }
  EXPECT_TRUE(Grid->HasCheckBox(1, 2));
  EXPECT_TRUE(Grid->IsCellReadOnly(2, 2));
  Check();
  // Clearing the colour itself keeps the check box and the read-only flag too.
  Grid->SetRowColor(2, clNone);
  EXPECT_TRUE(Grid->HasCheckBox(1, 2));
  EXPECT_TRUE(Grid->IsCellReadOnly(2, 2));
  for (int c = 1; c < 4; ++c) EXPECT_EQ(Grid->GetCellBrushColor(c, 2), clNone) << c;
  Check();
}

// A merged range across the row stays one cell when the row's colour is cleared; only a cell
// with an empty content placeholder gives its properties up.
TEST_F(GridCellColors, ClearingRowColourKeepsMergedRanges) {
  Fill(5, 5);
  Grid->MergeCells(1, 2, 2, 2);
  Grid->CreateCellGraphic(3, 2);
  Grid->SetRowColor(2, clAqua);
  Grid->SetRowColor(2, clNone);
  EXPECT_TRUE(Grid->IsMergedCell(2, 3));
  EXPECT_EQ(Grid->BaseCell(2, 2), (TPoint{1, 2}));
  EXPECT_EQ(Grid->GetCellText(2, 3), Grid->GetGridCell(1, 2)) << "the covered cell shows the base cell";
  EXPECT_FALSE(Grid->HasCellProperties(3, 2)) << "the placeholder's properties are freed";
  EXPECT_EQ(Grid->GetCellBrushColor(1, 2), clNone);
  Check();
}

TEST_F(GridCellColors, ZoomStepsStopAtTen) {
  Fill(3, 4);
  Grid->SetColWidths(1, 3);
  const int width2 = Grid->ColWidths(2), height1 = Grid->RowHeights(1);
  for (int i = 0; i < 11; ++i) Grid->Zoom(1);
  EXPECT_EQ(Grid->ZoomStep(), 10);
  EXPECT_EQ(Grid->ColWidths(2), width2 + 10) << "the eleventh step does nothing";
  EXPECT_EQ(Grid->RowHeights(1), height1 + 10);
  EXPECT_EQ(Grid->ColWidths(1), 13);
  Grid->Zoom(-10);
  Grid->Zoom(-5);
  EXPECT_EQ(Grid->ZoomStep(), -5);
  EXPECT_EQ(Grid->ColWidths(1), 3) << "a width that would not stay positive is kept";
  EXPECT_EQ(Grid->ColWidths(2), width2 - 5);
  EXPECT_FALSE(Grid->Zooming());
}

}  // namespace
}  // namespace advgridtest
