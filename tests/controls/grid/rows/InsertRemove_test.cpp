// Inserting, removing, clearing and exchanging rows and columns of the string grid, each step
// checked against the model's invariants; ASan reports any cell object left behind.
#include "platform/ui/ExtCtrls.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

TEST_F(TAdvGridTest, RemovingRowsLowersTheHiddenRowsAfterThem) {
  Fill(4, 12);
  HideRow(Grid, 8);  // real 8
  HideRow(Grid, 9);  // real 10
  Check();
  Grid->RemoveRowsFast(2, 2);
  Check();
  EXPECT_EQ(Grid->HiddenRows().Items(0)->Idx(), 6);
  EXPECT_EQ(Grid->HiddenRows().Items(1)->Idx(), 8);
  EXPECT_EQ(Grid->GetGridCell(1, 2), Text(1, 4));
  Grid->RemoveRows(1, 1);
  Check();
  EXPECT_EQ(Grid->HiddenRows().Items(0)->Idx(), 5);
  EXPECT_EQ(Grid->GetAllCellText(1, 5), Text(1, 8));
}

// A hidden row between two removed rows moves up by the removed row before it only.
TEST_F(TAdvGridTest, HiddenRowInsideARemovedRunStaysBetweenItsNeighbours) {
  Fill(3, 10);
  HideRow(Grid, 4);  // real 4; display 4 is now real 5
  Grid->RemoveRowsFast(3, 2);  // real rows 3 and 5
  Check();
  EXPECT_EQ(Grid->HiddenRows().Items(0)->Idx(), 3);
  EXPECT_EQ(Grid->GetAllCellText(1, 3), Text(1, 4));
  EXPECT_EQ(Grid->GetAllCellText(1, 4), Text(1, 6));
}

TEST_F(TAdvGridTest, RemovingRowsFreesTheirGraphicsAndKeepsFooterRows) {
  Fill(4, 10);
  Grid->SetFixedFooters(1);
  Grid->CreateCellGraphic(1, 3)->CellType = TCellType::ctCheckBox;
  Grid->CreateCellGraphic(2, 4)->CellType = TCellType::ctCheckBox;
  Grid->RemoveRows(3, 1);
  Check();
  Grid->RemoveRowsFast(3, 1);
  Check();
  EXPECT_EQ(Grid->RowCount(), 8);
  EXPECT_EQ(Grid->FixedFooters(), 1);
  EXPECT_EQ(Grid->GetGridCell(1, 7), Text(1, 9)) << "the footer row moved up with the others";
  EXPECT_EQ(Grid->GetCellType(1, 3), TCellType::ctEmpty);
}

TEST_F(TAdvGridTest, DeletingTheOnlyNormalRowEmptiesIt) {
  Fill(3, 2);
  int deleted = -1;
  Grid->OnAutoDeleteRow = [&deleted](TObject*, int ARow) { deleted = ARow; };
  Grid->DeleteRowAt(1);
  EXPECT_EQ(Grid->RowCount(), 2);
  EXPECT_EQ(Grid->GetGridCell(1, 1), u"");
  EXPECT_EQ(deleted, 1);
  Check();
  Grid->SetFixedRowAlways(true);
  Grid->DeleteRowAt(1);
  EXPECT_EQ(Grid->RowCount(), 1);
  Check();
}

TEST_F(TAdvGridTest, InsertingBeforeTheFloatingFooterKeepsItLast) {
  Fill(3, 5);
  Grid->FloatingFooter()->SetVisible(true);
  Grid->AppendEmptyRow();
  Check();
  EXPECT_EQ(Grid->RowCount(), 6);
  EXPECT_EQ(Grid->GetGridCell(1, 5), Text(1, 4)) << "the footer row stays last";
  EXPECT_EQ(Grid->GetGridCell(1, 4), u"");
  EXPECT_EQ(Grid->GetGridCell(1, 3), Text(1, 3));
}

TEST_F(TAdvGridTest, InsertingRowsShiftsCellsHeightsAndFlags) {
  Fill(4, 8);
  Grid->SetRowHeights(5, 40);
  Grid->MouseActions()->SetDisjunctRowSelect(true);
  Grid->SetRowSelect(6, true);
  Grid->ShowModified()->SetEnabled(true);
  Grid->SetRowModified(5, true);
  Grid->CellsChanged.clear();
  Grid->InsertRows(3, 2, true);
  Check();
  EXPECT_EQ(Grid->RowCount(), 10);
  EXPECT_EQ(Grid->GetGridCell(1, 3), u"");
  EXPECT_EQ(Grid->GetGridCell(1, 7), Text(1, 5));
  EXPECT_EQ(Grid->RowHeights(7), 40);
  EXPECT_EQ(Grid->RowHeights(3), Grid->DefaultRowHeight());
  EXPECT_TRUE(Grid->GetRowSelect(8));
  EXPECT_FALSE(Grid->GetRowSelect(6));
  EXPECT_EQ(Grid->SelectedRows(), (std::vector<int>{8}));
  EXPECT_TRUE(Grid->GetRowModified(7));
  ASSERT_EQ(Grid->CellsChanged.size(), 1u);
  EXPECT_EQ(Grid->CellsChanged[0], (TRect{0, 3, 3, 5}));
  Grid->RemoveRows(2, 3);
  Check();
  EXPECT_EQ(Grid->SelectedRows(), (std::vector<int>{5}));
  EXPECT_EQ(Grid->GetGridCell(1, 4), Text(1, 5));
}

TEST_F(TAdvGridTest, RemovalMovesCellControlsBelowTheRun) {
  Fill(3, 8);
  auto* control = new TPanel(Form);
  Grid->CellControls()->AddControl(1, 6, control);
  Grid->RemoveRows(2, 2);
  EXPECT_EQ(Grid->CellControls()->GetItem(0)->Y, 4);
  Grid->RemoveRowsFast(1, 1);
  EXPECT_EQ(Grid->CellControls()->GetItem(0)->Y, 3);
  Grid->InsertRows(1, 1, true);
  EXPECT_EQ(Grid->CellControls()->GetItem(0)->Y, 4);
  Grid->RemoveRows(4, 1);
  EXPECT_EQ(Grid->CellControls()->Count(), 0) << "a control in a removed row goes";
  Check();
}

// The removal that keeps hidden rows asks the focused cell before anything moves: a refusal (a
// handler that throws) leaves every row and every cell control where it was.
TEST_F(TAdvGridTest, ARefusedRemovalKeepingHiddenRowsLeavesRowsAndControls) {
  Fill(3, 8);
  auto* control = new TPanel(Form);
  Grid->CellControls()->AddControl(1, 6, control);
  Grid->SetRow(5);
  Grid->OnSelectCell = [](TObject*, int, int, bool&) { throw Exception(u"refused"); };
  EXPECT_THROW(Grid->RemoveRowsKeepHidden(2, 2), Exception);
  Grid->OnSelectCell = nullptr;
  EXPECT_EQ(Grid->RowCount(), 8);
  EXPECT_EQ(Grid->GetGridCell(1, 2), Text(1, 2));
  EXPECT_EQ(Grid->CellControls()->GetItem(0)->Y, 6) << "the control stays with its row";
  Check();
  Grid->RemoveRowsKeepHidden(2, 2);
  EXPECT_EQ(Grid->CellControls()->GetItem(0)->Y, 4) << "let through, it moves up with its row";
  EXPECT_EQ(Grid->GetGridCell(1, 4), Text(1, 6));
  Check();
}

// Scrolled to the end with the focus on the last row, a removal that moves the focus to the new
// last row leaves the view ending there: no empty band below it and no row cut off.
TEST_F(TAdvGridTest, ARemovalAtTheEndKeepsTheViewFilledToTheLastRow) {
  const struct {
    const char* Name;
    void (TZozIvozedOrer::*Remove)(int, int);
  } removals[] = {{"RemoveRows", &TZozIvozedOrer::RemoveRows},
                  {"RemoveRowsKeepHidden", &TZozIvozedOrer::RemoveRowsKeepHidden}};
  for (const auto& removal : removals) {
    SCOPED_TRACE(removal.Name);
    Fill(4, 40);
    Grid->SetRow(39);
    const int visible = Grid->VisibleRowCount();
    ASSERT_EQ(Grid->TopRow(), 40 - visible);
    (Grid->*removal.Remove)(30, 3);
    EXPECT_EQ(Grid->RowCount(), 37);
    EXPECT_EQ(Grid->TopRow(), 37 - visible);
    EXPECT_LE(Grid->CellRect(1, 36).Bottom, Grid->ClientHeight()) << "the last row shows whole";
    Check();
  }
}

TEST_F(TAdvGridTest, ColumnsInsertedAndRemovedAroundAHiddenColumn) {
  Fill(6, 4);
  HideColumn(Grid, 4);
  Check();
  Grid->InsertCols(1, 1);
  Check();
  EXPECT_TRUE(Grid->IsHiddenColumn(5)) << "the hidden flag moved right";
  EXPECT_EQ(Grid->GetGridCell(1, 2), u"");
  EXPECT_EQ(Grid->GetGridCell(2, 2), Text(1, 2));
  EXPECT_EQ(Grid->AllColCount(), 7);
  Grid->RemoveCols(1, 1);
  Check();
  EXPECT_TRUE(Grid->IsHiddenColumn(4));
  EXPECT_EQ(Grid->GetGridCell(1, 2), Text(1, 2));
  Grid->UnHideColumnsAll();
  Check();
  for (int c = 0; c < 6; ++c) EXPECT_EQ(Grid->GetGridCell(c, 3), Text(c, 3)) << c;
}

TEST_F(TAdvGridTest, ClearingFreesObjectsUnlessToldToKeepThem) {
  Fill(4, 5);
  Grid->CreateCellGraphic(1, 1)->CellType = TCellType::ctCheckBox;
  Grid->CreateCellGraphic(2, 2)->CellType = TCellType::ctCheckBox;
  Grid->ClearKeepsCellObjects = true;
  Grid->ClearRect(1, 1, 1, 1);
  EXPECT_EQ(Grid->GetCellType(1, 1), TCellType::ctCheckBox);
  EXPECT_EQ(Grid->GetGridCell(1, 1), u"");
  Grid->ClearKeepsCellObjects = false;
  Grid->ClearRect(1, 1, 1, 1);
  EXPECT_EQ(Grid->GetCellType(1, 1), TCellType::ctEmpty);
  EXPECT_TRUE(Grid->CellPropsCreated()) << "a part of the grid keeps the flag";
  Check();
  Grid->ClearRect(0, 0, Grid->AllColCount() - 1, Grid->RowCount() - 1);
  EXPECT_FALSE(Grid->CellPropsCreated());
  EXPECT_EQ(Grid->GetCellsArea(), (TRect{0, 0, 0, 0}));
  Check();
}

TEST_F(TAdvGridTest, ClearAllForgetsWhatWasTypedForTheIncrementalSearch) {
  Fill(4, 6);
  Grid->SetLookupText(u"Пет");
  Grid->ClearAll();
  EXPECT_EQ(Grid->LookupText(), u"");
  EXPECT_EQ(Grid->GetCellsArea(), (TRect{0, 0, 0, 0}));
  Check();
}

TEST_F(TAdvGridTest, ExchangingRows) {
  Fill(4, 6);
  Grid->SetRowHeights(2, 30);
  Grid->SortSettings()->SetSingleColumn(true);
  Grid->SortSettings()->SetColumn(2);
  Grid->ExchangeRows(2, 4);
  EXPECT_EQ(Grid->GetGridCell(2, 2), Text(2, 4));
  EXPECT_EQ(Grid->GetGridCell(1, 2), Text(1, 2)) << "other columns stay";
  EXPECT_EQ(Grid->RowHeights(2), 30) << "heights stay";
  Check();
  Grid->SortSettings()->SetSingleColumn(false);
  Grid->MouseActions()->SetDisjunctRowSelect(true);
  Grid->Navigation()->SetMoveRowOnSort(true);
  Grid->SetRowSelect(2, true);
  Grid->ExchangeRows(2, 4);
  EXPECT_EQ(Grid->GetGridCell(1, 2), Text(1, 4));
  EXPECT_EQ(Grid->RowHeights(4), 30);
  EXPECT_TRUE(Grid->GetRowSelect(4));
  EXPECT_FALSE(Grid->GetRowSelect(2));
  Check();
}

TEST_F(TAdvGridTest, UnhidingAllRowsPutsThemBackInPlace) {
  Fill(3, 8);
  Grid->CreateCellGraphic(1, 5)->CellType = TCellType::ctCheckBox;
  HideRow(Grid, 2);
  HideRow(Grid, 4);  // real 5, with its graphic
  Check();
  Grid->UnHideRowsAll();
  Check();
  EXPECT_EQ(Grid->RowCount(), 8);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(Grid->GetGridCell(1, r), Text(1, r)) << r;
  EXPECT_EQ(Grid->GetCellType(1, 5), TCellType::ctCheckBox);
}

// A grid destroyed with hidden rows and columns holding graphics frees them all (ASan).
TEST_F(TAdvGridTest, DestroyingAGridWithHiddenContentLeavesNothing) {
  auto* grid = new TTestAdvGrid(Form);
  grid->SetParent(Form);
  grid->SetColCount(5);
  grid->SetRowCount(6);
  grid->CreateCellGraphic(2, 3)->CellType = TCellType::ctCheckBox;
  grid->CreateCellGraphic(3, 1)->CellType = TCellType::ctCheckBox;
  HideRow(grid, 3);
  HideColumn(grid, 3);
  CheckGridInvariants(grid);
  delete grid;
}

}  // namespace
}  // namespace advgridtest

namespace advgridtest {
namespace {

// A selection hidden for a moment shows again once rows go in, wherever they go: the rows
// inserted are new content, and the focused cell must be seen among them.
TEST_F(TAdvGridTest, InsertingRowsShowsAHiddenSelectionAgain) {
  for (int at : {2, 5, 9}) {
    SCOPED_TRACE(at);
    Fill(4, 10);
    Grid->FocusCell(2, 5);
    Grid->HideSelection();
    ASSERT_TRUE(Grid->SelectionHidden());
    Grid->InsertRows(at, 1, true);
    Check();
    EXPECT_FALSE(Grid->SelectionHidden());
    EXPECT_TRUE(Grid->IsSelected(Grid->Col(), Grid->Row()));
    EXPECT_EQ(Grid->Selection(), (TGridRect{2, 5, 2, 5}));
  }
  // Hidden, then moved away from: the insert keeps the cell moved to, not the one hidden.
  Grid->HideSelection();
  Grid->FocusCell(1, 7);
  Grid->InsertRows(2, 1, true);
  Check();
  EXPECT_EQ(Grid->Selection(), (TGridRect{1, 7, 1, 7}));
}

}  // namespace
}  // namespace advgridtest
