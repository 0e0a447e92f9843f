// Presses that the grid's own zones decide before the base grid: the hot header drawn pressed at
// the press and raised at the release, column 0 of a grouped grid, a grid kept down to its header
// row and a press on a covered cell of a merged range.
#include <string>
#include <vector>

#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

COLORREF PixelOf(TWinControl* control, TPoint at) {
  HDC dc = GetDC(control->Handle());
  const COLORREF pixel = GetPixel(dc, at.X, at.Y);
  ReleaseDC(control->Handle(), dc);
  return pixel;
}

// The pressed gradient shows as soon as the button goes down on the hot header cell, and the hot
// one as soon as it comes up: each repaints the cell itself. The second of two header rows is
// the hot-capable one, where the release's own repaint of the sort row does not reach.
TEST(GridPressZones, TheHotHeaderShowsItsPressedLookAtThePressAndTheRelease) {
  GridInputCase t;
  t.Grid->SetFixedRows(2);
  t.Grid->SetLook(TGridLook::glXP);
  t.Grid->SetHoverFixedCells(THoverFixedCells::hfFixedRows);
  TControlLook* look = t.Grid->ControlLook();
  look->SetFixedGradientHoverFrom(clYellow);
  look->SetFixedGradientHoverTo(clYellow);
  look->SetFixedGradientDownFrom(clRed);
  look->SetFixedGradientDownTo(clRed);
  t.RunScript();
  const TRect cell = t.Grid->CellRect(3, 1);
  const TPoint at{cell.Left + 10, (cell.Top + cell.Bottom) / 2};
  const TPoint sample{cell.Right - 6, (cell.Top + cell.Bottom) / 2};
  t.MoveTo(at);
  ASSERT_EQ(PixelOf(t.Grid, sample), ColorToRGB(clYellow)) << "the header under the pointer is hot";
  t.ButtonAt(at, true);
  EXPECT_EQ(PixelOf(t.Grid, sample), ColorToRGB(clRed)) << "pressed";
  t.ButtonAt(at, false);
  EXPECT_EQ(PixelOf(t.Grid, sample), ColorToRGB(clYellow)) << "released";
}

// Column 0 of a grouped grid holds the groups' glyphs: a press there is reported and nothing
// else, so a drag from it moves no row and the focus stays where it was.
TEST(GridPressZones, APressInColumnZeroOfAGroupedGridIsOnlyReported) {
  GridInputCase t;
  t.Grid->SetColCount(4);
  t.Grid->SetRowCount(9);
  const char16_t* keys[] = {u"A", u"A", u"A", u"B", u"B", u"B", u"C", u"C"};
  for (int r = 1; r <= 8; ++r) {
    t.Grid->SetGridCell(2, r, keys[r - 1]);
    t.Grid->SetGridCell(3, r, u"v" + IntToStr(r));
  }
  t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goRowMoving});
  t.Grid->Group(2);
  ASSERT_EQ(t.Grid->FixedCols(), 1);
  ASSERT_TRUE(t.Grid->IsNode(1));
  ASSERT_FALSE(t.Grid->IsNode(3));
  t.Grid->FocusCell(2, 6);
  std::vector<std::string> downs;
  t.Grid->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState shift, int X, int Y) {
    downs.push_back(std::to_string(static_cast<int>(button)) + ShiftText(shift) + " " +
                    std::to_string(X) + "," + std::to_string(Y));
  };
  const std::vector<String> before = t.Column(2);
  const TPoint from = t.CellPoint(0, 3);
  t.DragCells(from, t.CellPoint(0, 7));
  EXPECT_EQ(t.Column(2), before) << "no row moved";
  EXPECT_EQ(t.Grid->Row(), 6);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0], std::to_string(static_cast<int>(mbLeft)) + "[] " + std::to_string(from.X) +
                          "," + std::to_string(from.Y));
  EXPECT_NE(t.Log().find("ClickCell 0,3;"), std::string::npos) << t.Log();
}

// A grid kept down to its header row: the press on that row is the base grid's alone, so it
// reports no cell click.
TEST(GridPressZones, APressOnTheOnlyHeaderRowIsTheBaseGridsAlone) {
  GridInputCase t;
  t.Grid->SetFixedRowAlways(true);
  t.Grid->SetRowCount(1);
  ASSERT_EQ(t.Grid->FixedRows(), 1);
  t.Events.clear();
  t.ClickCell(3, 0);
  EXPECT_EQ(t.Log().find("ClickCell"), std::string::npos) << t.Log();
  // The base grid takes the one row as the place of the focus.
  EXPECT_EQ(t.Grid->Selection(), (TGridRect{3, 0, 3, 0}));
}

// A merged range answers for all of its cells: a press on a covered cell is a press on the base
// cell, and a second press on the focused range opens its editor wherever in the range it lands.
TEST(GridPressZones, APressOnACoveredCellIsAPressOnTheMergedRange) {
  GridInputCase t;
  t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
  t.Grid->MergeCells(2, 3, 3, 1);
  t.Events.clear();
  t.ClickCell(4, 3);
  EXPECT_NE(t.Log().find("ClickCell 2,3;"), std::string::npos) << t.Log();
  EXPECT_EQ(t.Log().find("ClickCell 4,3;"), std::string::npos) << t.Log();
  EXPECT_EQ(t.Grid->Col(), 2);
  EXPECT_EQ(t.Grid->Row(), 3);
  EXPECT_FALSE(t.Grid->EditorMode());
  t.ClickCell(4, 3);
  EXPECT_TRUE(t.Grid->EditorMode()) << "the second press edits the range";
  EXPECT_EQ(t.Grid->Col(), 2);
}

}  // namespace
}  // namespace advgridinput
