// What a person sees and gets while moving a column or row by its header: the floating header's
// size, the drop arrows that stay at the target while the pointer is off the cells and hide
// while the target is scrolled out of view, and a control in a moved row's cell going with it.
#include "controls/grid/input/DragWindows.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

bool WindowShown(TWinControl* w) { return w && w->HandleAllocated() && IsWindowVisible(w->Handle()); }

// The floating header is as long as the moved header and as wide across as the line under the
// pointer: a column's header takes the height of the row the pointer is over, a row's header
// the width of the column.
TEST(GridMoveFeedback, TheFloatingHeaderTakesTheSizeOfTheLineUnderThePointer) {
  for (const bool columns : {true, false}) {
    SCOPED_TRACE(columns ? "column" : "row");
    GridInputCase t;
    TZozIvozedOrer* g = t.Grid;
    g->SetOptions(g->Options() + TGridOptions{columns ? goColMoving : goRowMoving});
    g->DragDropSettings()->SetShowCells(false);
    g->SetColWidths(2, 90);
    g->SetColWidths(4, 110);
    g->SetRowHeights(3, 34);
    g->SetRowHeights(5, 40);
    const TPoint from = columns ? t.CellPoint(2, 0) : t.CellPoint(0, 3);
    // Over a normal cell, so that the line across is not the header's own.
    const TPoint to = t.CellPoint(4, 5);
    int width = 0, height = 0;
    bool shown = false;
    t.DragCells(from, to, [&] {
      THeaderDragButton* button = g->HeaderDragButton();
      shown = WindowShown(button);
      width = button->Width();
      height = button->Height();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(width, columns ? 90 : 110);
    EXPECT_EQ(height, columns ? 40 : 34);
  }
}

class GridMoveArrowsScrolled : public GridInput {
 public:
  GridMoveArrowsScrolled() {
    Grid->SetColCount(20);
    Grid->SetRowCount(40);
    Fill();
    Grid->SetOptions(Grid->Options() + TGridOptions{goColMoving, goRowMoving});
    Grid->DragDropSettings()->SetShowCells(false);
    RunScript();
  }
};

// Past the grid's right edge the columns scroll under a held header: the arrows stay at the
// column they pointed at, following it as it scrolls, and hide once it is out of view.
TEST_F(GridMoveArrowsScrolled, ArrowsStayAtTheTargetAndHideWhenItScrollsAway) {
  ASSERT_LT(Grid->VisibleColCount(), Grid->ColCount() - 1);
  const TPoint from = CellPoint(2, 0);
  MoveTo(from);
  ButtonAt(from, true);
  for (int step = 1; step <= 4; ++step) {
    const TPoint at = CellPoint(4, 0);
    MoveTo({from.X + (at.X - from.X) * step / 4, from.Y});
  }
  TArrowWindow* up = Grid->ArrowWindow(0);
  ASSERT_TRUE(WindowShown(up));
  const auto arrowLeftAt = [&](int col) { return Grid->ClientToScreen({Grid->CellRect(col, 0).Right - 5, 0}).X; };
  EXPECT_EQ(up->Left(), arrowLeftAt(4));
  // Off the grid to the right: each move scrolls one column on.
  const TPoint outside{Grid->Width() + 20, from.Y};
  MoveTo(outside);
  ASSERT_EQ(Grid->LeftCol(), 2);
  EXPECT_TRUE(WindowShown(up));
  EXPECT_EQ(up->Left(), arrowLeftAt(4)) << "the arrows went with the column";
  EXPECT_TRUE(WindowShown(Grid->ArrowWindow(1)));
  for (int i = 0; i < 3; ++i) MoveTo({outside.X + 1 + i, outside.Y});
  ASSERT_GT(Grid->LeftCol(), 4);
  EXPECT_FALSE(WindowShown(up)) << "column 4 is out of view";
  EXPECT_FALSE(WindowShown(Grid->ArrowWindow(1)));
  // Back over the cells the arrows follow the pointer again.
  const int back = Grid->LeftCol() + 1;
  const TPoint over = CellPoint(back, 0, 10);
  MoveTo(over);
  EXPECT_TRUE(WindowShown(up));
  EXPECT_EQ(up->Left(), arrowLeftAt(back));
  ButtonAt(over, false);
  EXPECT_FALSE(WindowShown(up));
  EXPECT_EQ(Grid->GetGridCell(back, 1), u"c2r1");
}

// A control standing in a cell goes with its row when the row is moved by hand, with the
// floating header and by the base grid's own move.
TEST(GridMoveCellControls, AControlGoesWithTheRowMovedByHand) {
  for (const bool floating : {true, false}) {
    SCOPED_TRACE(floating ? "with the floating header" : "the base grid's move");
    GridInputCase t;
    TZozIvozedOrer* g = t.Grid;
    g->SetOptions(g->Options() + TGridOptions{goRowMoving});
    g->SetEnhRowColMove(floating);
    auto* panel = new TPanel(t.Form);
    panel->SetParent(g);
    g->CellControls()->AddControl(3, 4, panel);
    g->UpdateCellControls(false);
    t.RunScript();
    t.DragCells(t.CellPoint(0, 4), t.CellPoint(0, 7));
    ASSERT_EQ(g->GetGridCell(1, 7), u"c1r4") << "the row moved";
    EXPECT_EQ(g->CellControls()->GetItem(0)->Y, 7);
    EXPECT_EQ(panel->Top(), g->CellRect(3, 7).Top - 1) << "the control stands in row 7";
  }
}

}  // namespace
}  // namespace advgridinput
