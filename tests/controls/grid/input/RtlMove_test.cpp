// Moving a column by its header in both reading directions: the drop arrows stand at the edge
// of the target where the column will land, the view scrolls the way the pointer leaves the
// cells, and the drop puts the column in the target's place.
#include "controls/grid/input/DragWindows.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

bool Shown(TWinControl* w) { return w && w->HandleAllocated() && IsWindowVisible(w->Handle()); }

class GridColumnMoveCase : public GridInput {
 public:
  explicit GridColumnMoveCase(bool rtl) : Rtl(rtl) {
    Grid->SetColCount(20);
    Grid->SetRowCount(40);
    Fill();
    if (rtl) Grid->SetBiDiMode(bdRightToLeft);
    Grid->SetOptions(Grid->Options() + TGridOptions{goColMoving});
    Grid->DragDropSettings()->SetShowCells(false);
    Grid->OnClickCell = nullptr;
    Grid->OnColumnMoving = [this](TObject*, int ACol, bool&) { LastMoving = ACol; };
    RunScript();
  }
  void TestBody() override {}
  // Takes a header and moves the pointer over another one, in steps, the button held.
  void TakeTo(int from, int over) {
    const TPoint a = CellPoint(from, 0), b = CellPoint(over, 0);
    MoveTo(a);
    ButtonAt(a, true);
    for (int step = 1; step <= 4; ++step) MoveTo({a.X + (b.X - a.X) * step / 4, a.Y});
  }
  int ArrowLeft() { return Grid->ScreenToClient({Grid->ArrowWindow(0)->Left(), 0}).X; }
  // A point past the grid's far side in reading order, and one over the fixed column.
  TPoint PastFarSide() { return {Rtl ? -20 : Grid->Width() + 20, CellPoint(2, 0).Y}; }
  TPoint OverFixedColumn() { return {Rtl ? Grid->ClientWidth() - 6 : 5, CellPoint(2, 0).Y}; }
  const bool Rtl;
  int LastMoving = -1;
};

// The arrows point at where the column lands: before the target (its near edge in reading
// order) when it comes from further on, after it (its far edge) when it comes from before.
TEST(GridColumnMoveTable, TheArrowsStandAtTheEdgeWhereTheColumnLands) {
  struct Case {
    const char* what;
    bool rtl;
    int from, over;
    bool rightEdge;  // the arrows at the target's physical right edge, else its left
    const char16_t* landed;  // what the target's place holds after the drop
  };
  const std::vector<Case> cases = {
      {"left to right, onwards", false, 2, 4, true, u"c2r1"},
      {"left to right, backwards", false, 5, 3, false, u"c5r1"},
      {"right to left, onwards", true, 2, 4, false, u"c2r1"},
      {"right to left, backwards", true, 5, 3, true, u"c5r1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridColumnMoveCase t(c.rtl);
    t.TakeTo(c.from, c.over);
    ASSERT_TRUE(Shown(t.Grid->ArrowWindow(0)));
    ASSERT_TRUE(Shown(t.Grid->ArrowWindow(1)));
    const TRect target = t.Grid->CellRect(c.over, 0);
    EXPECT_EQ(t.ArrowLeft(), (c.rightEdge ? target.Right : target.Left) - 5);
    EXPECT_EQ(t.Grid->ArrowWindow(1)->Left(), t.Grid->ArrowWindow(0)->Left());
    EXPECT_EQ(t.LastMoving, c.over);
    t.ButtonAt(t.CellPoint(c.over, 0), false);
    EXPECT_FALSE(Shown(t.Grid->ArrowWindow(0)));
    EXPECT_EQ(t.Grid->GetGridCell(c.over, 1), c.landed);
  }
}

// Past the far side of the cells the columns scroll on, one a move; over the fixed column they
// scroll back. Read from the right, the far side is the left one and the fixed column the
// rightmost.
TEST(GridColumnMoveTable, TheViewScrollsTheWayThePointerLeaves) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    GridColumnMoveCase t(rtl);
    ASSERT_LT(t.Grid->VisibleColCount(), t.Grid->ColCount() - 1);
    t.TakeTo(2, 3);
    ASSERT_EQ(t.Grid->LeftCol(), 1);
    const TPoint past = t.PastFarSide();
    t.MoveTo(past);
    EXPECT_EQ(t.Grid->LeftCol(), 2);
    t.MoveTo({past.X + (rtl ? -1 : 1), past.Y});
    EXPECT_EQ(t.Grid->LeftCol(), 3);
    const TPoint fixed = t.OverFixedColumn();
    t.MoveTo(fixed);
    EXPECT_EQ(t.Grid->LeftCol(), 2);
    t.MoveTo({fixed.X + (rtl ? 1 : -1), fixed.Y});
    EXPECT_EQ(t.Grid->LeftCol(), 1);
    t.ButtonAt(fixed, false);
  }
}

}  // namespace
}  // namespace advgridinput
