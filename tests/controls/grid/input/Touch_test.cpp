// Touch scrolling through injected presses, moves and releases on the virtual clock (a tap, a
// slow drag and a quick drag with its flick), and the hover tracking of the hovered row and the
// hot fixed cell: which cells a move repaints, and what leaving the grid forgets.
#include <set>
#include <utility>

#include "platform/gdi/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/HeadlessBackEnd.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class TouchGrid : public GridInput {
 public:
  static constexpr int kManyRows = 60;
  TouchGrid() {
    Grid->SetRowCount(kManyRows);
    Fill();
    Grid->MouseActions()->SetTouchScroll(true);
    Grid->FocusCell(1, 1);
    RunScript();
  }
  int RowHeight() const { return Grid->DefaultRowHeight(); }
};

struct TouchCase {
  const char* name;
  int startTop;    // TopRow before the press
  int rowsDragged;  // pointer moved up by this many row heights (negative: down)
  int holdMs;      // time between the press and the release
  int topAfterDrag;
  int topAfterRelease;  // once the timers have run out
};

// A quick drag flicks ten rows further the way the rows moved; a slow one (more than 499 ms) or
// one that ends where it began does not. The flick stops at the ends of the rows.
TEST(AdvGridTouch, DragsTapsAndFlicks) {
  const TouchCase cases[] = {
      {"quick drag up flicks on", 1, 3, 100, 4, 14},
      {"quick drag down flicks back", 30, -3, 100, 27, 17},
      {"slow drag only drags", 1, 3, 600, 4, 4},
      {"half a row moves nothing", 5, 0, 100, 5, 5},
      {"flick stops at the top", 4, -2, 50, 2, 1},
  };
  for (const TouchCase& c : cases) {
    SCOPED_TRACE(c.name);
    struct Case : TouchGrid {
      void TestBody() override {}
    } t;
    t.Grid->SetTopRow(c.startTop);
    t.RunScript();
    ASSERT_EQ(t.Grid->TopRow(), c.startTop);
    const int h = t.RowHeight();
    const TPoint from = t.CellPoint(3, c.startTop + 6);
    // "Half a row" moves the pointer less than a row height.
    const int dy = c.rowsDragged != 0 ? c.rowsDragged * h : h / 2;
    const TPoint to{from.X, from.Y - dy};
    t.MoveTo(from);
    t.ButtonAt(from, true);
    EXPECT_TRUE(t.Grid->TouchScrollActive());
    for (int step = 1; step <= 4; ++step) {
      t.MoveTo({from.X, from.Y - dy * step / 4});
      advgridtest::CheckGridInvariants(t.Grid);
    }
    EXPECT_EQ(t.Grid->TopRow(), c.topAfterDrag);
    t.Script().AdvanceBy(static_cast<uint64_t>(c.holdMs));
    t.RunScript();
    t.ButtonAt(to, false);
    EXPECT_FALSE(t.Grid->TouchScrollActive());
    t.Script().AdvanceBy(1000);
    t.RunScript();
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_EQ(t.Grid->TopRow(), c.topAfterRelease);
    // Dragging is not selecting: the focus stays where it was unless the rows did not move.
    if (c.topAfterDrag != c.startTop) {
      EXPECT_EQ(t.Grid->Col(), 1);
      EXPECT_EQ(t.Grid->Row(), 1);
    }
  }
}

// The flick runs as ten steps on the 10 ms timer, not at once.
TEST_F(TouchGrid, TheFlickStepsOnTheClock) {
  const TPoint from = CellPoint(3, 8);
  MoveTo(from);
  ButtonAt(from, true);
  MoveTo({from.X, from.Y - 2 * RowHeight()});
  ButtonAt({from.X, from.Y - 2 * RowHeight()}, false);
  EXPECT_EQ(Grid->TopRow(), 3);
  Script().AdvanceBy(35);
  RunScript();
  EXPECT_GT(Grid->TopRow(), 3);
  EXPECT_LT(Grid->TopRow(), 13);
  Script().AdvanceBy(200);
  RunScript();
  EXPECT_EQ(Grid->TopRow(), 13);
  advgridtest::CheckGridInvariants(Grid);
}

// A press and release on the spot focuses a normal cell (a tap), even after a long hold; a tap on
// a fixed cell focuses nothing. A press on the focused cell is an ordinary press: the base grid
// selects, and range selection by dragging still works.
TEST_F(TouchGrid, TapsFocusAndTheFocusedCellPressesAsUsual) {
  ClickCell(4, 6);
  EXPECT_EQ(Grid->Col(), 4);
  EXPECT_EQ(Grid->Row(), 6);
  EXPECT_EQ(Log().find("ClickCell"), std::string::npos) << "no press zone runs: " << Log();

  const TPoint cell = CellPoint(2, 3);
  MoveTo(cell);
  ButtonAt(cell, true);
  Script().AdvanceBy(800);
  RunScript();
  ButtonAt(cell, false);
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_EQ(Grid->Row(), 3);

  ClickCell(0, 5);
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_EQ(Grid->Row(), 3);
  EXPECT_EQ(Grid->TopRow(), 1);

  // On the focused cell the press is the base grid's: dragging selects instead of scrolling.
  Grid->SetOptions(Grid->Options() + TGridOptions{goRangeSelect});
  DragCells(CellPoint(2, 3), CellPoint(3, 5));
  EXPECT_EQ(Grid->TopRow(), 1);
  EXPECT_EQ(Grid->Selection(), (TGridRect{2, 3, 3, 5}));
}

// A touch press on a header cell must not be taken for a header click by the release.
TEST_F(TouchGrid, ATapOnTheHeaderDoesNotSort) {
  Grid->SortSettings()->SetShow(true);
  Grid->SetGridCell(2, 1, u"zz");
  ClickCell(2, 0);
  EXPECT_EQ(Grid->SortSettings()->Column(), -1);
  EXPECT_EQ(Grid->GetGridCell(2, 1), u"zz");
}

// --- Hover ---------------------------------------------------------------------------------------

// What a pointer move leaves to repaint is read in the grid's OnMouseMove, which runs after the
// hover tracking and before the paint that the move's message loop would do.
class HoverGrid : public RepaintGrid {
 public:
  HoverGrid() { Grid->OnMouseMove = [this](TObject*, TShiftState, int, int) { Snapshot(); }; }
  // The pointer leaves the grid: read at once, before anything paints.
  void Leave() {
    Grid->Perform(CM_MOUSELEAVE);
    Snapshot();
  }
};

// Moving to another row repaints the row left and the row entered, and nothing else; moving
// along a row repaints nothing. Leaving the grid forgets the row and repaints it.
TEST_F(HoverGrid, TheHoveredRowRepaintsOnlyTheRowsThatChange) {
  Grid->SetHoverRow(true);
  MoveTo(CellPoint(2, 3));
  EXPECT_EQ(Grid->HoverRowIndex(), 3);
  Painted();
  MoveTo(CellPoint(4, 3));
  EXPECT_FALSE(AnyDirty());
  MoveTo(CellPoint(2, 6));
  EXPECT_EQ(Grid->HoverRowIndex(), 6);
  EXPECT_TRUE(Dirty(5, 3));
  EXPECT_TRUE(Dirty(0, 6));
  EXPECT_FALSE(Dirty(2, 4));
  EXPECT_FALSE(Dirty(2, 5));
  Painted();
  Leave();
  EXPECT_EQ(Grid->HoverRowIndex(), -1);
  EXPECT_TRUE(Dirty(3, 6));
  EXPECT_FALSE(Dirty(3, 3));
  advgridtest::CheckGridInvariants(Grid);
}

// A row the grid no longer has is not repainted, and the new row still is.
TEST_F(HoverGrid, ARemovedHoveredRowIsNotRepainted) {
  Grid->SetHoverRow(true);
  MoveTo(CellPoint(2, 10));
  Grid->SetRowCount(8);
  Painted();
  MoveTo(CellPoint(2, 4));
  EXPECT_EQ(Grid->HoverRowIndex(), 4);
  EXPECT_TRUE(Dirty(2, 4));
  advgridtest::CheckGridInvariants(Grid);
}

// Without HoverRow nothing follows the pointer and nothing repaints.
TEST_F(HoverGrid, OffByDefault) {
  Painted();
  MoveTo(CellPoint(2, 3));
  MoveTo(CellPoint(2, 6));
  EXPECT_EQ(Grid->HoverRowIndex(), -1);
  EXPECT_FALSE(AnyDirty());
  EXPECT_EQ(Grid->HoverFixedCell, (TPoint{-1, -1}));
}

// The hot fixed cell follows the pointer; only fixed cells are repainted for it. Leaving the
// grid forgets and repaints it.
TEST_F(HoverGrid, TheHotFixedCellFollowsThePointer) {
  Grid->SetHoverFixedCells(THoverFixedCells::hfAll);
  MoveTo(CellPoint(2, 0));
  EXPECT_EQ(Grid->HoverFixedCell, (TPoint{2, 0}));
  Painted();
  MoveTo(CellPoint(0, 4));
  EXPECT_EQ(Grid->HoverFixedCell, (TPoint{0, 4}));
  EXPECT_TRUE(Dirty(2, 0));
  EXPECT_TRUE(Dirty(0, 4));
  Painted();
  MoveTo(CellPoint(3, 4));
  EXPECT_TRUE(Dirty(0, 4));
  EXPECT_FALSE(Dirty(3, 4)) << "a normal cell has no hot look";
  Painted();
  MoveTo(CellPoint(1, 0));
  Leave();
  EXPECT_EQ(Grid->HoverFixedCell, (TPoint{-1, -1}));
  EXPECT_TRUE(Dirty(1, 0));
  advgridtest::CheckGridInvariants(Grid);
}

}  // namespace
}  // namespace advgridinput
