// What the grid does as the pointer and the keys go on: disjunct cells listed by clicks, drags and
// keys, the editor opened again on the cell an arrow reached, the cell hint and balloon following
// the pointer from cell to cell, a base-grid row move refused onto the footer's row, the click the
// grid makes itself unheard by the program, and the columns kept during a drag.
#include <set>
#include <utility>

#include "controls/grid/input/DragWindows.h"
#include "controls/grid/paint/HintWindow.h"
#include "controls/grid/widgets/NoActiveForm.h"
#include "platform/ui/Application.h"
#include "platform/ui/ToolTips.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

using TCells = std::set<std::pair<int, int>>;

class GridFollow : public GridInput {
 public:
  TCells Listed() {
    TCells out;
    for (int c = 0; c < Grid->ColCount(); ++c)
      for (int r = 0; r < Grid->RowCount(); ++r)
        if (Grid->GetCellSelect(c, r)) out.insert({c, r});
    return out;
  }
  void Rest(int ms) {
    Script().AdvanceBy(ms);
    RunScript();
  }
};

// Plain clicks start the list over, Ctrl clicks add to it or take out, a drag lists its range.
TEST_F(GridFollow, ClicksAndDragsListDisjunctCells) {
  Grid->MouseActions()->SetDisjunctCellSelect(true);
  ClickCell(2, 2);
  EXPECT_EQ(Listed(), (TCells{{2, 2}}));
  ClickCell(3, 4, {VK_CONTROL});
  EXPECT_EQ(Listed(), (TCells{{2, 2}, {3, 4}}));
  ClickCell(2, 2, {VK_CONTROL});
  EXPECT_EQ(Listed(), (TCells{{3, 4}}));
  ClickCell(4, 5);
  EXPECT_EQ(Listed(), (TCells{{4, 5}}));
  EXPECT_TRUE(Grid->IsSelected(4, 5));
  EXPECT_FALSE(Grid->IsSelected(3, 4));
  DragCells(CellPoint(1, 1), CellPoint(2, 3));
  EXPECT_EQ(Listed(), (TCells{{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}}));
  // A click on a header empties the list.
  ClickCell(3, 0);
  EXPECT_EQ(Listed(), TCells{});
}

// A drag over shown columns lists the cells it covers, not the hidden column between them: that
// one comes back unlisted.
TEST_F(GridFollow, ADragListsTheShownColumnsOnly) {
  Grid->MouseActions()->SetDisjunctCellSelect(true);
  Grid->HideColumn(2);
  DragCells(CellPoint(1, 1), CellPoint(2, 2));
  EXPECT_EQ(Listed(), (TCells{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
  Grid->UnHideColumn(2);
  advgridtest::CheckGridInvariants(Grid);
  EXPECT_EQ(Listed(), (TCells{{1, 1}, {3, 1}, {1, 2}, {3, 2}}));
}

// Shift and the arrows list the range reached but the focused cell; Space lists the focused
// cell alone, Ctrl+Space adds it or takes it out.
TEST_F(GridFollow, KeysListDisjunctCells) {
  Grid->MouseActions()->SetDisjunctCellSelect(true);
  ClickCell(1, 1);
  Press(VK_RIGHT, {VK_SHIFT});
  Press(VK_DOWN, {VK_SHIFT});
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_EQ(Grid->Row(), 2);
  EXPECT_EQ(Listed(), (TCells{{1, 1}, {2, 1}, {1, 2}}));
  Press(VK_RIGHT);
  Press(VK_SPACE);
  EXPECT_EQ(Listed(), (TCells{{3, 2}}));
  Press(VK_DOWN);
  Press(VK_SPACE, {VK_CONTROL});
  EXPECT_EQ(Listed(), (TCells{{3, 2}, {3, 3}}));
  Press(VK_SPACE, {VK_CONTROL});
  EXPECT_EQ(Listed(), (TCells{{3, 2}}));
}

// With AlwaysEdit the editor is open wherever the keys take the focus: after a move from the
// grid, and after a move the editor handed back.
TEST_F(GridFollow, AlwaysEditOpensTheEditorOnTheCellAnArrowReached) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->Navigation()->SetAlwaysEdit(true);
  Grid->FocusCell(2, 2);
  Press(VK_DOWN);
  EXPECT_EQ(Grid->Row(), 3);
  ASSERT_TRUE(Grid->EditorMode());
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  EXPECT_TRUE(Grid->InplaceEditor()->Visible());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"c2r3");
  Press(VK_DOWN);
  EXPECT_EQ(Grid->Row(), 4);
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_TRUE(Grid->InplaceEditor()->Visible());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"c2r4");
}

// The hint and the balloon of one cell go when the pointer reaches another; that cell's own
// shows after the pause.
TEST_F(GridFollow, TheCellHintAndBalloonFollowThePointer) {
  Grid->SetCells(1, 2, u"<b>Ана</b>");
  Grid->SetCells(3, 5, u"<b>Петар</b>");
  Grid->SetShowHint(true);
  Grid->SetHint(u"Листа");
  Grid->SetHintShowCells(true);
  Grid->SetHTMLHint(true);
  MoveTo(CellPoint(1, 2));
  Rest(Application->HintPause + 10);
  auto* window = dynamic_cast<THTMLHintWindow*>(Application->HintWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Caption(), u"<b>Ана</b>");
  MoveTo(CellPoint(3, 5, 10, 5));
  MoveTo(CellPoint(3, 5));
  Rest(Application->HintPause + 10);
  window = dynamic_cast<THTMLHintWindow*>(Application->HintWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Active());
  EXPECT_EQ(window->Caption(), u"<b>Петар</b>");
  Application->CancelHint();

  Grid->SetShowHint(false);
  Grid->Balloon()->SetInitialDelay(200);
  Grid->Balloon()->SetEnable(true);
  MoveTo(CellPoint(1, 2));
  Rest(250);
  const TToolTipView* view = ToolTipView(Grid->TooltipWindow());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Shown);
  EXPECT_EQ(view->Text, u"Ана");
  MoveTo(CellPoint(3, 5, 10, 5));
  MoveTo(CellPoint(3, 5));
  Rest(1000);
  view = ToolTipView(Grid->TooltipWindow());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->Shown);
  EXPECT_EQ(view->Text, u"Петар");
}

// Without the floating header the base grid moves the row itself: onto the row a fixed-last-row
// footer stands for it moves nothing; elsewhere the row moves.
TEST_F(GridFollow, ABaseGridRowMoveOntoTheFootersRowIsRefused) {
  Grid->SetRowCount(8);
  Fill();
  Grid->SetOptions(Grid->Options() + TGridOptions{goRowMoving});
  Grid->SetEnhRowColMove(false);
  Grid->FloatingFooter()->SetFooterStyle(TFooterStyle::fsFixedLastRow);
  Grid->FloatingFooter()->SetVisible(true);
  RunScript();
  const std::vector<String> before = Column(1);
  DragCells(CellPoint(0, 2), CellPoint(0, 7));
  EXPECT_EQ(Column(1), before);
  EXPECT_EQ(Grid->GridState(), gsNormal);
  DragCells(CellPoint(0, 2), CellPoint(0, 5));
  EXPECT_EQ(Grid->GetGridCell(1, 5), u"c1r2");
  EXPECT_EQ(Grid->GetGridCell(1, 7), u"c1r7");
}

// Ctrl+A focuses the range's corner with a click the grid makes itself: the program's mouse
// handlers hear nothing of it.
TEST_F(GridFollow, TheGridsOwnClickIsNotHeardAsAMousePress) {
  Grid->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { Note("MouseDown"); };
  Grid->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { Note("MouseUp"); };
  Press('A', {VK_CONTROL});
  EXPECT_EQ(Grid->Selection(), (TGridRect{1, 1, kCols - 1, kRows - 1}));
  EXPECT_EQ(Log().find("Mouse"), std::string::npos) << Log();
  // A real click is heard.
  ClickCell(2, 2);
  EXPECT_NE(Log().find("MouseDown"), std::string::npos) << Log();
}

// KeepHorizScroll: a drag that selects past the right edge leaves the columns where the press
// found them.
TEST_F(GridFollow, KeepHorizScrollHoldsTheColumnsDuringADrag) {
  Grid->SetColCount(14);
  Fill();
  Grid->Navigation()->SetKeepHorizScroll(true);
  const int left = Grid->LeftCol();
  const int lastShown = Grid->LeftCol() + Grid->VisibleColCount() - 1;
  DragCells(CellPoint(2, 2), {Grid->ClientWidth() - 2, CellPoint(2, 4).Y});
  EXPECT_EQ(Grid->LeftCol(), left);
  EXPECT_GE(Grid->Selection().Right, lastShown);
}

// A cell button is drawn disabled where its cell may not be edited, and then does nothing;
// NoDisabledButtonLook draws and clicks it always.
TEST(GridButtonRelease, ADisabledButtonDoesNotClick) {
  struct TCase {
    const char* Name;
    bool ReadOnly;
    bool NoDisabledLook;
    bool Clicks;
  };
  const TCase cases[] = {
      {"editable", false, false, true},
      {"read-only", true, false, false},
      {"read-only, never drawn disabled", true, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    GridInputCase t;
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
    TCellGraphic* g = t.Grid->CreateCellGraphic(3, 4);
    g->CellType = TCellType::ctButton;
    g->CellHAlign = TCellHAlign::haFull;
    g->CellVAlign = TCellVAlign::vaFull;
    t.Grid->OnCanEditCell = [&c](TObject*, int ARow, int ACol, bool& canEdit) {
      if (ACol == 3 && ARow == 4 && c.ReadOnly) canEdit = false;
    };
    t.Grid->ControlLook()->SetNoDisabledButtonLook(c.NoDisabledLook);
    t.Grid->OnButtonClick = [&t](TObject*, int ACol, int ARow) {
      t.Note("ButtonClick " + std::to_string(ACol) + "," + std::to_string(ARow));
    };
    t.ClickCell(3, 4);
    EXPECT_EQ(t.Log().find("ButtonClick 3,4") != std::string::npos, c.Clicks) << t.Log();
    EXPECT_FALSE(g->CellBoolean) << "the button is drawn up again";
  }
}

// With ShowCells a column or row being moved goes with the pointer as a picture of its cells, not
// as the floating header; the picture goes with the move.
TEST(GridMoveImage, ShowCellsMovesAPictureOfTheCells) {
  for (bool columns : {true, false}) {
    SCOPED_TRACE(columns ? "a column" : "a row");
    GridInputCase t;
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{columns ? goColMoving : goRowMoving});
    t.Grid->DragDropSettings()->SetShowCells(true);
    bool pictureShown = false, buttonShown = true;
    t.DragCells(columns ? t.CellPoint(2, 0) : t.CellPoint(0, 2),
                columns ? t.CellPoint(4, 0) : t.CellPoint(0, 4), [&] {
                  TNoActiveForm* form = t.Grid->DragImageForm();
                  pictureShown = form && form->HandleAllocated() && IsWindowVisible(form->Handle());
                  THeaderDragButton* button = t.Grid->HeaderDragButton();
                  buttonShown = button->HandleAllocated() && IsWindowVisible(button->Handle());
                });
    EXPECT_TRUE(pictureShown);
    EXPECT_FALSE(buttonShown);
    EXPECT_EQ(t.Grid->DragImageForm(), nullptr);
    EXPECT_EQ(columns ? t.Grid->GetGridCell(4, 1) : t.Grid->GetGridCell(1, 4),
              columns ? u"c2r1" : u"c1r2");
  }
}

// Row header selection: a drag held over the header row scrolls back and selects the rows it
// brings in; the row a fixed-last-row footer stands for is no header to select.
TEST_F(GridFollow, RowHeaderSelectionScrollsOnAndLeavesTheFootersRow) {
  Grid->SetRowCount(40);
  Fill();
  Grid->MouseActions()->SetRowSelect(true);
  Grid->SetTopRow(10);
  RunScript();
  const TPoint from = CellPoint(0, 12);
  MoveTo(from);
  ButtonAt(from, true);
  const TPoint header{from.X, Grid->RowHeights(0) / 2};
  for (int i = 0; i < 4; ++i) MoveTo({header.X, header.Y + (i % 2)});
  ButtonAt(header, false);
  EXPECT_LT(Grid->TopRow(), 10);
  EXPECT_EQ(Grid->Selection().Bottom, 12);
  EXPECT_LT(Grid->Selection().Top, 10);

  Grid->SetRowCount(8);
  Fill();
  Grid->FloatingFooter()->SetFooterStyle(TFooterStyle::fsFixedLastRow);
  Grid->FloatingFooter()->SetVisible(true);
  RunScript();
  ClickCell(0, 2);
  EXPECT_EQ(Grid->Selection(), (TGridRect{1, 2, kCols - 1, 2}));
  ClickCell(0, 7);
  EXPECT_NE(Grid->Selection(), (TGridRect{1, 7, kCols - 1, 7}));
}

// The wheel's own step moves the focus, then the class library's wheel handling moves it once
// more: a grid following the focused row follows both.
TEST_F(GridFollow, AWheelTurnMovesTheFollowingGridsRowAsFarAsThisOne) {
  Grid->SetRowCount(40);
  Fill();
  auto* second = new advgridtest::TTestAdvGrid(Form);
  second->SetParent(Form);
  second->SetBounds(10, 360, 300, 60);
  second->SetRowCount(40);
  Grid->SyncGrid()->SetSelectionRow(true);
  Grid->SyncGrid()->SetGrid(second);
  RunScript();
  Grid->FocusCell(2, 1);
  InjectMouseWheel(-WHEEL_DELTA, Grid->ClientToScreen(CellPoint(2, 3)));
  RunScript();
  ASSERT_GT(Grid->Row(), 4) << "the grid's step and the class library's";
  EXPECT_EQ(second->Row(), Grid->Row());
}

}  // namespace
}  // namespace advgridinput
