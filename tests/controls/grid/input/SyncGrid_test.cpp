// Two grids kept in step with each other (each names the other as its SyncGrid): scrolling one by
// the keys scrolls the other, a column or row dragged by hand in one moves in the
// other too, the current cell moved in one moves in the other, and nothing comes back to the grid
// that started it.
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class SyncedGrids : public GridInput {
 public:
  SyncedGrids() {
    Grid->SetRowCount(60);
    Grid->SetColCount(20);
    Fill();
    Second = new advgridtest::TTestAdvGrid(Form);
    Second->SetParent(Form);
    Second->SetScrollBars(ssNone);
    Second->SetBounds(10, 360, 500, 60);
    Second->SetColCount(20);
    Second->SetRowCount(60);
    for (int c = 0; c < 20; ++c)
      for (int r = 0; r < 60; ++r) Second->SetGridCell(c, r, u"o" + IntToStr(c) + u"r" + IntToStr(r));
    RunScript();
    for (auto* g : {static_cast<TZozIvozedOrer*>(Grid), static_cast<TZozIvozedOrer*>(Second)}) {
      TSyncGrid* sync = g->SyncGrid();
      sync->SetScrollVertical(true);
      sync->SetScrollHorizontal(true);
      sync->SetMoveColumn(true);
      sync->SetMoveRow(true);
      g->SetOptions(g->Options() + TGridOptions{goColMoving, goRowMoving});
    }
    Grid->SyncGrid()->SetGrid(Second);
    Second->SyncGrid()->SetGrid(Grid);
    Grid->OnColumnMoved = [this](TObject*, int from, int to) { Note("A col " + Pair(from, to)); };
    Second->OnColumnMoved = [this](TObject*, int from, int to) { Note("B col " + Pair(from, to)); };
    Grid->OnRowMoved = [this](TObject*, int from, int to) { Note("A row " + Pair(from, to)); };
    Second->OnRowMoved = [this](TObject*, int from, int to) { Note("B row " + Pair(from, to)); };
  }
  // The move events of both grids, in their order.
  std::string Moves() const {
    std::string all;
    for (const std::string& e : Events)
      if (e.rfind("A ", 0) == 0 || e.rfind("B ", 0) == 0) all += e + "; ";
    return all;
  }
  static std::string Pair(int a, int b) { return std::to_string(a) + ">" + std::to_string(b); }
  advgridtest::TTestAdvGrid* Second = nullptr;
};

TEST_F(SyncedGrids, ScrollingOneScrollsTheOther) {
  Grid->FocusCell(2, 1);
  Press(VK_NEXT);
  Press(VK_NEXT);
  ASSERT_GT(Grid->TopRow(), 1) << "the keys scrolled down";
  EXPECT_EQ(Second->TopRow(), Grid->TopRow());
  Grid->FocusCell(1, Grid->TopRow());
  for (int i = 0; i < 12 && Grid->LeftCol() == 1; ++i) Press(VK_RIGHT);
  ASSERT_GT(Grid->LeftCol(), 1) << "the keys scrolled";
  EXPECT_EQ(Second->LeftCol(), Grid->LeftCol());
  // The other way round: the second grid leads.
  Second->SetTopRow(20);
  EXPECT_EQ(Grid->TopRow(), 20);
}

TEST_F(SyncedGrids, AMoveByHandIsRepeatedOnce) {
  DragCells(CellPoint(2, 0), CellPoint(4, 0));
  EXPECT_EQ(Grid->GetGridCell(4, 1), u"c2r1");
  EXPECT_EQ(Second->GetGridCell(4, 1), u"o2r1");
  EXPECT_EQ(Second->GetGridCell(2, 1), u"o3r1");
  EXPECT_EQ(Moves(), "A col 2>4; B col 2>4; ");
  Events.clear();
  DragCells(CellPoint(0, 5), CellPoint(0, 2));
  EXPECT_EQ(Grid->GetGridCell(1, 2), u"c1r5");
  EXPECT_EQ(Second->GetGridCell(1, 2), u"o1r5");
  EXPECT_EQ(Moves(), "A row 5>2; B row 5>2; ");
}

// Both grids follow each other's current row and column as well.
class SelectionSyncedGrids : public SyncedGrids {
 public:
  SelectionSyncedGrids() {
    for (auto* g : {static_cast<TZozIvozedOrer*>(Grid), static_cast<TZozIvozedOrer*>(Second)}) {
      g->SyncGrid()->SetSelectionRow(true);
      g->SyncGrid()->SetSelectionColumn(true);
    }
  }
  void ClickSecond(int ACol, int ARow) {
    const TRect r = Second->CellRect(ACol, ARow);
    ASSERT_FALSE(IsRectEmpty(r)) << "the cell is in view";
    const TPoint at = Second->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    InjectMouseMove(at);
    InjectMouseButton(TMouseButtonId::Left, true, at);
    InjectMouseButton(TMouseButtonId::Left, false, at);
    RunScript();
    Script().AdvanceBy(1000);
    RunScript();
  }
  // Both grids on the one cell.
  void ExpectBothAt(int ACol, int ARow) {
    EXPECT_EQ(Grid->Col(), ACol);
    EXPECT_EQ(Grid->Row(), ARow);
    EXPECT_EQ(Second->Col(), ACol);
    EXPECT_EQ(Second->Row(), ARow);
  }
};

// The keys that set the row or the column through the grid's own setters (End, Ctrl+Home) as
// well as the base grid's arrows, and a click in the other grid: each move ends with both grids
// on the same cell.
TEST_F(SelectionSyncedGrids, KeysAndClicksInEitherGridMoveBothToTheSameCell) {
  ASSERT_TRUE(Grid->Focused());
  for (int i = 0; i < 3; ++i) Press(VK_DOWN);
  Press(VK_RIGHT);
  ExpectBothAt(2, 4);
  Press(VK_END);
  ExpectBothAt(19, 4);
  Press(VK_HOME, {VK_CONTROL});
  ExpectBothAt(1, 1);

  ClickSecond(3, 2);
  ASSERT_TRUE(Second->Focused());
  ExpectBothAt(3, 2);
  Press(VK_END);
  ExpectBothAt(19, 2);
  Press(VK_DOWN);
  ExpectBothAt(19, 3);
  Press(VK_HOME, {VK_CONTROL});
  ExpectBothAt(1, 1);
}

// A click low in the taller grid makes the shorter one scroll to the row: that scroll is not
// passed back, or the release would land on whichever cell the pointer then lies over.
TEST_F(SelectionSyncedGrids, AClickLowInTheTallerGridFocusesTheClickedCell) {
  Grid->SetTopRow(10);
  ASSERT_EQ(Second->TopRow(), 10);
  const int row = Grid->TopRow() + Grid->VisibleRowCount() - 1;
  ClickCell(2, row);
  ExpectBothAt(2, row);
  EXPECT_EQ(Grid->TopRow(), 10);
}

// A block of rows moved with Ctrl and the arrows is one move: each grid tells it once, the
// second grid's block goes where the first's went.
TEST_F(SyncedGrids, ABlockOfRowsMovesOnceInBoth) {
  Grid->Navigation()->SetCursorMoveRows(true);
  Grid->SetOptions(Grid->Options() + TGridOptions{goRangeSelect});
  Grid->FocusCell(2, 3);
  Grid->SetSelection({1, 3, 5, 5});
  Events.clear();
  Press(VK_DOWN, {VK_CONTROL});
  EXPECT_EQ(Moves(), "A row 3>4; B row 3>4; ");
  for (int r = 3; r <= 6; ++r) {
    const String was = IntToStr(r == 3 ? 6 : r - 1);
    EXPECT_EQ(Grid->GetGridCell(1, r), u"c1r" + was) << r;
    EXPECT_EQ(Second->GetGridCell(1, r), u"o1r" + was) << r;
  }
  Events.clear();
  Grid->MoveRows(10, 20, 3);
  EXPECT_EQ(Moves(), "A row 10>20; B row 10>20; ");
  EXPECT_EQ(Second->GetGridCell(1, 17), u"o1r10");
  EXPECT_EQ(Second->GetGridCell(1, 19), u"o1r12");
  advgridtest::CheckGridInvariants(Second);
}

// Three grids in a chain, A naming B and B naming C, or in a ring where C names A as well: a
// change made in A passes on through B to C, and each grid takes it once.
class ChainedGrids : public GridInput {
 public:
  explicit ChainedGrids(bool ring) {
    Grids = {Grid, MakeGrid(360), MakeGrid(440)};
    const char* names[] = {"A", "B", "C"};
    for (size_t i = 0; i < Grids.size(); ++i) {
      TZozIvozedOrer* g = Grids[i];
      g->SetColCount(20);
      g->SetRowCount(60);
      for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 60; ++r) g->SetGridCell(c, r, IntToStr(c) + u"r" + IntToStr(r));
      TSyncGrid* sync = g->SyncGrid();
      sync->SetScrollVertical(true);
      sync->SetScrollHorizontal(true);
      sync->SetMoveColumn(true);
      sync->SetMoveRow(true);
      sync->SetSelectionRow(true);
      sync->SetSelectionColumn(true);
      const std::string name = names[i];
      g->OnColumnMoved = [this, name](TObject*, int from, int to) {
        Note(name + " col " + std::to_string(from) + ">" + std::to_string(to));
      };
      g->OnRowMoved = [this, name](TObject*, int from, int to) {
        Note(name + " row " + std::to_string(from) + ">" + std::to_string(to));
      };
    }
    RunScript();
    Grids[0]->SyncGrid()->SetGrid(Grids[1]);
    Grids[1]->SyncGrid()->SetGrid(Grids[2]);
    if (ring) Grids[2]->SyncGrid()->SetGrid(Grids[0]);
  }
  advgridtest::TTestAdvGrid* MakeGrid(int top) {
    auto* g = new advgridtest::TTestAdvGrid(Form);
    g->SetParent(Form);
    g->SetScrollBars(ssNone);
    g->SetBounds(140, top, 300, 60);
    return g;
  }
  // What every grid shows, one "col,row=text" per grid.
  std::string Everywhere(const std::function<std::string(TZozIvozedOrer*)>& what) {
    std::string all;
    for (TZozIvozedOrer* g : Grids) all += what(g) + "; ";
    return all;
  }
  void TestBody() override {}
  std::vector<TZozIvozedOrer*> Grids;
};

TEST(ChainedGridsTest, AChangeInTheFirstGridReachesTheLastOnce) {
  for (const bool ring : {false, true}) {
    SCOPED_TRACE(ring ? "a ring" : "a chain");
    ChainedGrids t(ring);
    TZozIvozedOrer* a = t.Grids[0];
    const auto cell = [](int c, int r) {
      return [c, r](TZozIvozedOrer* g) { return UTF8Encode(g->GetGridCell(c, r)); };
    };
    a->MoveColumn(2, 4);
    EXPECT_EQ(t.Log(), "A col 2>4; B col 2>4; C col 2>4; ");
    EXPECT_EQ(t.Everywhere(cell(4, 1)), "2r1; 2r1; 2r1; ");
    t.Events.clear();
    a->MoveRow(5, 2);
    EXPECT_EQ(t.Log(), "A row 5>2; B row 5>2; C row 5>2; ");
    EXPECT_EQ(t.Everywhere(cell(1, 2)), "1r5; 1r5; 1r5; ");
    t.Events.clear();
    a->MoveRows(10, 20, 3);
    EXPECT_EQ(t.Log(), "A row 10>20; B row 10>20; C row 10>20; ");
    EXPECT_EQ(t.Everywhere(cell(1, 17)), "1r10; 1r10; 1r10; ");
    a->SetRow(7);
    a->SetCol(3);
    EXPECT_EQ(t.Everywhere([](TZozIvozedOrer* g) {
                return std::to_string(g->Col()) + "," + std::to_string(g->Row());
              }),
              "3,7; 3,7; 3,7; ");
    a->SetTopRow(20);
    a->SetLeftCol(5);
    EXPECT_EQ(t.Everywhere([](TZozIvozedOrer* g) {
                return std::to_string(g->LeftCol()) + "," + std::to_string(g->TopRow());
              }),
              "5,20; 5,20; 5,20; ");
    for (TZozIvozedOrer* g : t.Grids) advgridtest::CheckGridInvariants(g);
  }
}

}  // namespace
}  // namespace advgridinput
