// Hidden rows and columns: columns leave the display map and keep their cells and widths; rows
// leave the grid as records with their real index, cells, objects and height, hidden as ranges
// or as levels, and come back in place.
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class TAdvGridHiddenTest : public TAdvGridTest {
 public:
  std::vector<int> Widths() {
    std::vector<int> out;
    for (int d = 0; d < Grid->ColCount(); ++d) out.push_back(Grid->ColWidths(d));
    return out;
  }
  std::vector<String> Column(int realCol) {
    std::vector<String> out;
    for (int r = 0; r < Grid->RowCount(); ++r) out.push_back(Grid->GetGridCell(realCol, r));
    return out;
  }
  std::vector<int> HiddenIdx() {
    std::vector<int> out;
    for (int k = 0; k < Grid->HiddenRows().Count(); ++k)
      out.push_back(Grid->HiddenRows().Items(k)->Idx());
    return out;
  }
  void HideList(std::initializer_list<int> rows) {
    AdvUtil::TIntList list(0, 0);
    for (int r : rows) list.Add(r);
    Grid->HideRowList(&list);
  }
};

TEST_F(TAdvGridHiddenTest, HidingColumnsMovesOnlyDisplayWidthsAndShowingRestoresThem) {
  Fill(6, 4);
  for (int c = 0; c < 6; ++c) Grid->SetColWidths(c, 30 + 5 * c);
  Grid->HideColumn(2);
  Check();
  EXPECT_EQ(Grid->ColCount(), 5);
  EXPECT_EQ(Grid->AllColCount(), 6);
  EXPECT_EQ(Widths(), (std::vector<int>{30, 35, 45, 50, 55}));
  EXPECT_EQ(Grid->GetRealCol(2), 3);
  EXPECT_EQ(Grid->GetAllColWidths(2), 40) << "kept while hidden";
  for (int c = 0; c < 6; ++c) EXPECT_EQ(Column(c)[1], Text(c, 1)) << "cells stay at column " << c;
  Grid->HideColumns(2, 4);  // 2 is hidden already: 3 and 4 follow
  Check();
  EXPECT_EQ(Widths(), (std::vector<int>{30, 35, 55}));
  Grid->UnHideColumn(3);
  Check();
  EXPECT_EQ(Widths(), (std::vector<int>{30, 35, 45, 55}));
  Grid->UnHideColumnsAll();
  Check();
  EXPECT_EQ(Widths(), (std::vector<int>{30, 35, 40, 45, 50, 55}));
  for (int c = 0; c < 6; ++c) EXPECT_EQ(Column(c)[3], Text(c, 3));
}

// A hidden column comes back as wide as it was, a closed one closed, and the width it keeps
// goes with it when columns are put in or taken out before it.
TEST_F(TAdvGridHiddenTest, AShownColumnGetsTheWidthItWasHiddenWith) {
  Fill(6, 4);
  for (int c = 0; c < 6; ++c) Grid->SetColWidths(c, 30 + 5 * c);
  Grid->SetColWidths(2, 0);
  Grid->HideColumn(2);
  Grid->UnHideColumn(2);
  Check();
  EXPECT_EQ(Widths(), (std::vector<int>{30, 35, 0, 45, 50, 55})) << "closed when hidden";

  Grid->HideColumn(4);
  Grid->InsertCols(1, 2);  // the hidden column is now real column 6
  Check();
  ASSERT_TRUE(Grid->IsHiddenColumn(6));
  EXPECT_EQ(Grid->GetAllColWidths(6), 50);
  Grid->UnHideColumn(6);
  Check();
  EXPECT_EQ(Grid->ColWidths(Grid->GetDisplCol(6)), 50) << "after columns put in before it";
  EXPECT_EQ(Column(6)[1], Text(4, 1));

  Grid->HideColumn(6);
  Grid->RemoveCols(1, 2);  // back to real column 4
  Check();
  ASSERT_TRUE(Grid->IsHiddenColumn(4));
  Grid->UnHideColumn(4);
  Check();
  EXPECT_EQ(Widths(), (std::vector<int>{30, 35, 0, 45, 50, 55})) << "after columns taken out";
}

TEST_F(TAdvGridHiddenTest, RequestsThatDoNotApplyChangeNothing) {
  Fill(3, 3);
  Grid->SetFixedCols(0);
  Grid->HideColumns(0, 2);
  Check();
  EXPECT_EQ(Grid->ColCount(), 1) << "the last shown column is never hidden";
  EXPECT_FALSE(Grid->IsHiddenColumn(2));
  Grid->UnHideColumn(2);  // shown already
  EXPECT_EQ(Grid->AllColCount(), 3);
  Grid->UnHideColumnsAll();
  Check();
  // Hiding the focused last column moves the focus one column left.
  Fill(5, 4);
  Grid->FocusCell(4, 2);
  Grid->HideColumn(4);
  Check();
  EXPECT_EQ(Grid->Col(), 3);
  // A wide grid: column 600 lies outside the map.
  Grid->SetColCount(700);
  Grid->HideColumn(1);
  Check();
  EXPECT_FALSE(Grid->IsHiddenColumn(600));
  // Outside the map the two hidden columns still lie before it.
  EXPECT_EQ(Grid->GetDisplCol(600), 598);
  EXPECT_EQ(Grid->GetRealCol(600), 602);
  // Rows: a range already hidden, and showing a range whose first row is shown.
  Fill(3, 8);
  Grid->HideRows(3, 4);
  Grid->HideRows(3, 4);
  Grid->UnHideRows(2, 6);
  Check();
  EXPECT_EQ(HiddenIdx(), (std::vector<int>{3, 4}));
}

TEST_F(TAdvGridHiddenTest, AHiddenRangeKeepsItsCellsObjectsAndHeightAndComesBackUnmarked) {
  Fill(4, 12);
  Grid->ShowModified()->SetEnabled(true);
  Grid->HideColumn(2);
  Grid->CreateCellGraphic(2, 6)->CellType = TCellType::ctCheckBox;  // in the hidden column
  Grid->GetCellProperties(1, 6)->SetBrushColor(clRed);
  Grid->SetRowHeights(6, 40);
  Grid->HideRows(5, 7);
  Check();
  EXPECT_EQ(HiddenIdx(), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(Grid->RowCount(), 9);
  EXPECT_EQ(Grid->RealRowIndex(5), 8);
  EXPECT_EQ(Grid->DisplRowIndex(8), 5);
  EXPECT_EQ(Grid->GetAllCellText(2, 6), Text(2, 6)) << "hidden column's cell of a hidden row";
  EXPECT_EQ(Grid->GetGridCell(1, 5), Text(1, 8));
  Grid->UnHideRows(5, 7);
  Check();
  EXPECT_EQ(Grid->RowCount(), 12);
  for (int r = 0; r < 12; ++r) EXPECT_EQ(Grid->GetGridCell(3, r), Text(3, r)) << r;
  EXPECT_EQ(Grid->GetCellType(2, 6), TCellType::ctCheckBox);
  ASSERT_NE(Grid->GetGridObject(1, 6), nullptr);
  EXPECT_EQ(Grid->GetGridObject(1, 6)->BrushColor(), clRed);
  EXPECT_EQ(Grid->RowHeights(6), 40);
  for (int r = 0; r < 12; ++r) EXPECT_FALSE(Grid->GetRowModified(r)) << r;
}

TEST_F(TAdvGridHiddenTest, LevelsAreUndoneNewestFirstAndLeaveRangesHidden) {
  Fill(3, 12);
  Grid->HideRows(2, 2);
  HideList({3, 5});  // display 3 and 5: real 4 and 6
  Check();
  EXPECT_EQ(HiddenIdx(), (std::vector<int>{2, 4, 6}));
  HideList({1, 9, 1, 40});  // repeats and rows past the end are ignored
  Check();
  EXPECT_EQ(HiddenIdx(), (std::vector<int>{1, 2, 4, 6}));
  EXPECT_EQ(Grid->HideLevel(), 2);
  Grid->UnHideLastLevel();
  Check();
  EXPECT_EQ(HiddenIdx(), (std::vector<int>{2, 4, 6}));
  Grid->UnHideLastLevel();
  Check();
  EXPECT_EQ(HiddenIdx(), (std::vector<int>{2})) << "the only level undone: the range stays";
  EXPECT_EQ(Grid->HideLevel(), 0);
  Grid->UnHideRowsAll();
  Check();
  for (int r = 0; r < 12; ++r) EXPECT_EQ(Grid->GetGridCell(1, r), Text(1, r)) << r;
}

TEST_F(TAdvGridHiddenTest, UndoingALevelLeavesTheFooterRowLast) {
  Fill(3, 10);
  Grid->FloatingFooter()->SetVisible(true);
  Grid->SetFixedFooters(1);
  Grid->SetGridCell(1, 9, u"sum");
  HideList({2, 4, 5});
  Check();
  EXPECT_EQ(Grid->GetGridCell(1, Grid->RowCount() - 1), u"sum");
  Grid->UnHideLastLevel();
  Check();
  EXPECT_EQ(Grid->RowCount(), 10);
  EXPECT_EQ(Grid->GetGridCell(1, 9), u"sum");
  for (int r = 0; r < 9; ++r) EXPECT_EQ(Grid->GetGridCell(1, r), Text(1, r)) << r;
}

// The class library keeps one row at least: hiding every row leaves the last one shown.
TEST_F(TAdvGridHiddenTest, HidingEveryRowLeavesTheLastOne) {
  Fill(2, 4);
  Grid->SetFixedRows(0);
  Grid->HideRows(0, 3);
  Check();
  EXPECT_EQ(Grid->RowCount(), 1);
  EXPECT_EQ(HiddenIdx(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Grid->GetGridCell(1, 0), Text(1, 3));
  Grid->UnHideRowsAll();
  Check();
  for (int r = 0; r < 4; ++r) EXPECT_EQ(Grid->GetGridCell(1, r), Text(1, r)) << r;
}

// Callers hold a record's address (Find, Items, its strings view) while other rows are hidden
// and shown in their hundreds: records are made, freed and their places taken again around it.
TEST_F(TAdvGridHiddenTest, AHeldRecordStaysValidWhileManyOthersAreHiddenAndShown) {
  constexpr int kRows = 1400;
  Fill(3, kRows);
  Grid->HideRows(5, 5);
  TGridItem* held = Grid->HiddenRows().Find(5);
  ASSERT_NE(held, nullptr);
  TStrings* view = held->Items();
  auto expectHeld = [&](const char* step) {
    EXPECT_EQ(Grid->HiddenRows().Find(5), held) << step;
    EXPECT_EQ(held->Idx(), 5) << step;
    ASSERT_EQ(view->Count(), 3) << step;
    EXPECT_EQ(view->Strings(1), Text(1, 5)) << step;
  };
  // Every other shown row as one level: more records than one block of storage holds.
  AdvUtil::TIntList odd(0, 0);
  for (int r = 1; r < Grid->RowCount(); r += 2) odd.Add(r);
  Grid->HideRowList(&odd);
  Check();
  expectHeld("after a large level");
  Grid->UnHideLastLevel();
  Check();
  expectHeld("after the level was undone");
  // The freed places are taken by a range; the held record and the new ones keep their cells.
  Grid->HideRows(100, 1300);
  Check();
  expectHeld("after a large range");
  ASSERT_NE(Grid->HiddenRows().Find(700), nullptr);
  EXPECT_EQ(Grid->HiddenRows().Find(700)->Cells()[2].Text, Text(2, 700));
  Grid->UnHideRowsAll();
  Check();
  ASSERT_EQ(Grid->RowCount(), kRows);
  for (int r = 0; r < kRows; ++r) ASSERT_EQ(Grid->GetGridCell(2, r), Text(2, r)) << r;
}

// A record made on its own (as a caller may add one) and the list's own records live side by
// side; each is freed the way it was made (the sanitizer build checks the freeing).
TEST(TGridItemListTest, RecordsMadeAloneAndByTheListAreFreedEachTheirWay) {
  TGridItemList list;
  list.Add(std::make_unique<TGridItem>(4, 20));
  list.Add(list.MakeItem(2, 21));
  list.Merge([&] {
    TGridItems more;
    more.push_back(list.MakeItem(7, 22));
    more.push_back(list.MakeItem(9, 23));
    return more;
  }());
  std::vector<int> order;
  for (int k = 0; k < list.Count(); ++k) order.push_back(list.Items(k)->Idx());
  EXPECT_EQ(order, (std::vector<int>{2, 4, 7, 9}));
  TGridItems picked = list.ExtractIf([](const TGridItem& item) { return item.Idx() < 8; });
  ASSERT_EQ(picked.size(), 3u);
  EXPECT_EQ(picked[1]->Height(), 20);
  EXPECT_EQ(list.Count(), 1);
  picked.clear();
  list.Add(std::make_unique<TGridItem>(1, 24));
  TGridItem* reused = list.Add(list.MakeItem(3, 25));
  EXPECT_EQ(list.Find(3), reused);
  EXPECT_THROW(list.Merge([&] {
    TGridItems again;
    again.push_back(list.MakeItem(3, 26));
    return again;
  }()),
               EListError);
  EXPECT_EQ(list.Find(3)->Height(), 25) << "a refused merge takes nothing";
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(TAdvGridHiddenTest, FindHiddenRowBuildsTheCallersListOnce) {
  Fill(2, 10);
  Grid->HideRows(3, 4);
  Grid->HideRows(8, 8);
  AdvUtil::TIntList* list = nullptr;
  EXPECT_TRUE(Grid->FindHiddenRow(4, list));
  ASSERT_NE(list, nullptr);
  AdvUtil::TIntList* built = list;
  EXPECT_FALSE(Grid->FindHiddenRow(5, list));
  EXPECT_TRUE(Grid->FindHiddenRow(8, list));
  EXPECT_EQ(list, built);
  EXPECT_EQ(list->Count(), 3);
  delete list;
}

}  // namespace
}  // namespace advgridtest
