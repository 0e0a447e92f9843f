// The string grid and the pointer at the edges: a press on the partly shown last row or column
// (scrolled into view and started as a range selection unless the mouse settings hold that back),
// and the pointer coming in over the grid, which takes the focus with AutoFocus.
#include <string>

#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

// Thirty rows of 28 pixels in a 300 pixel high grid: the eleventh row in view shows in part.
class GridEdgePress : public GridInput {
 public:
  GridEdgePress() {
    Grid->SetOptions(Grid->Options() + TGridOptions{goRangeSelect});
    Grid->SetRowCount(30);
    Grid->SetDefaultRowHeight(28);
    Fill();
    Grid->FocusCell(1, 1);
    RunScript();
  }
  // The row that shows in part below the whole ones.
  int PartialRow() {
    const int row = Grid->TopRow() + Grid->VisibleRowCount();
    const TRect r = Grid->CellRect(1, row);
    EXPECT_LT(r.Top, Grid->ClientHeight());
    EXPECT_GT(Grid->RowHeights(row), Grid->ClientHeight() - r.Top) << "row " << row << " shows whole";
    return row;
  }
};

struct TEdgeCase {
  const char* Name;
  bool NoAutoRangeScroll;
  bool NoScrollOnPartialRow;
  bool Scrolls;    // the pressed row comes into view
  bool Selecting;  // the press started a range that the pointer drags on
};

TEST_F(GridEdgePress, APressOnThePartlyShownRowFollowsTheMouseSettings) {
  const TEdgeCase cases[] = {
      {"default", false, false, true, true},
      {"no auto range scroll", true, false, true, false},
      {"no scroll on partial row", false, true, false, false},
      {"both", true, true, false, false},
  };
  for (const TEdgeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetTopRow(Grid->FixedRows());
    Grid->FocusCell(1, 1);
    RunScript();
    Grid->MouseActions()->SetNoAutoRangeScroll(c.NoAutoRangeScroll);
    Grid->MouseActions()->SetNoScrollOnPartialRow(c.NoScrollOnPartialRow);
    const int top = Grid->TopRow();
    const int partial = PartialRow();
    Events.clear();
    // A few pixels into the part that shows.
    const TPoint at = CellPoint(2, partial, -1, 3);
    MoveTo(at);
    ButtonAt(at, true);
    EXPECT_EQ(Grid->Row(), partial);
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_NE(Log().find("ClickCell 2," + std::to_string(partial)), std::string::npos) << Log();
    if (c.Scrolls) {
      EXPECT_GT(Grid->TopRow(), top);
      EXPECT_LE(Grid->CellRect(2, partial).Bottom, Grid->ClientHeight());
    } else {
      EXPECT_EQ(Grid->TopRow(), top);
    }
    EXPECT_EQ(Grid->GridState() == gsSelecting, c.Selecting);
    // Dragging up two rows with the button held: only a running range takes them in.
    const TPoint up = CellPoint(2, partial - 2);
    MoveTo(up);
    ButtonAt(up, false);
    Script().AdvanceBy(1000);
    RunScript();
    const TGridRect sel = Grid->Selection();
    EXPECT_EQ(sel.Bottom - sel.Top, c.Selecting ? 2 : 0) << sel.Top << ".." << sel.Bottom;
    EXPECT_EQ(Grid->GridState(), gsNormal);
  }
}

// The last column that shows in part, and the first one shown while scrolled sideways, are edges
// too: the range stays with the pressed cell under NoAutoRangeScroll.
TEST_F(GridEdgePress, NoAutoRangeScrollHoldsTheRangeAtTheColumnEdges) {
  Grid->SetDefaultColWidth(110);
  Grid->SetColCount(10);
  Fill();
  RunScript();
  for (bool noAuto : {false, true}) {
    SCOPED_TRACE(noAuto ? "no auto range scroll" : "default");
    Grid->MouseActions()->SetNoAutoRangeScroll(noAuto);
    Grid->SetLeftCol(Grid->FixedCols());
    Grid->FocusCell(1, 1);
    RunScript();
    const int lastCol = Grid->LeftCol() + Grid->VisibleColCount();
    const TRect r = Grid->CellRect(lastCol, 2);
    ASSERT_LT(r.Left, Grid->ClientWidth());
    ASSERT_GT(Grid->ColWidths(lastCol), Grid->ClientWidth() - r.Left);
    ButtonAt({r.Left + 3, (r.Top + r.Bottom) / 2}, true);
    EXPECT_EQ(Grid->Col(), lastCol);
    EXPECT_EQ(Grid->GridState() == gsSelecting, !noAuto);
    ButtonAt({r.Left + 3, (r.Top + r.Bottom) / 2}, false);
    Script().AdvanceBy(1000);
    RunScript();

    // Scrolled sideways, the first column in view.
    Grid->SetLeftCol(Grid->FixedCols() + 2);
    RunScript();
    ButtonAt(CellPoint(Grid->LeftCol(), 3), true);
    EXPECT_EQ(Grid->Col(), Grid->LeftCol());
    EXPECT_EQ(Grid->GridState() == gsSelecting, !noAuto);
    ButtonAt(CellPoint(Grid->LeftCol(), 3), false);
    // A cell inside the view is no edge: the range starts whatever the setting.
    ButtonAt(CellPoint(Grid->LeftCol() + 1, 3), true);
    EXPECT_EQ(Grid->GridState(), gsSelecting);
    ButtonAt(CellPoint(Grid->LeftCol() + 1, 3), false);
    Script().AdvanceBy(1000);
    RunScript();
  }
}

// The pointer coming in from the form over the grid.
TEST_F(GridInput, AutoFocusTakesTheFocusWhenThePointerComesIn) {
  for (bool autoFocus : {false, true}) {
    SCOPED_TRACE(autoFocus ? "AutoFocus" : "default");
    Grid->MouseActions()->SetAutoFocus(autoFocus);
    Other->SetFocus();
    InjectMouseMove(Form->ClientToScreen({560, 200}));
    RunScript();
    ASSERT_TRUE(Other->Focused());
    MoveTo(CellPoint(2, 3));
    EXPECT_EQ(Grid->Focused(), autoFocus);
    EXPECT_EQ(Other->Focused(), !autoFocus);
    // Moving on inside the grid is no new entry: the focus given away stays away.
    Other->SetFocus();
    MoveTo(CellPoint(3, 5));
    EXPECT_TRUE(Other->Focused());
  }
}

}  // namespace
}  // namespace advgridinput
