// Disjunct selection of the string grid: the row flags with their events and errors, the list
// of selected rows, columns and cells.
#include <set>
#include <utility>

#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class TSelectionTest : public TAdvGridTest {
 public:
  TSelectionTest() {
    Fill(5, 12);
    Grid->MouseActions()->SetDisjunctRowSelect(true);
    Grid->OnRowDisjunctSelect = [this](TObject*, int ARow, bool state, bool& allow) {
      Log.push_back("select " + std::to_string(ARow) + (state ? " on" : " off"));
      allow = !Veto;
    };
    Grid->OnRowDisjunctSelected = [this](TObject*, int ARow) {
      Log.push_back("selected " + std::to_string(ARow));
    };
  }
  std::vector<std::string> Log;
  bool Veto = false;
};

TEST_F(TSelectionTest, ReadingARowOutsideRaisesWithItsNumber) {
  try {
    Grid->GetRowSelect(-1);
    ADD_FAILURE() << "no error";
  } catch (const EAdvGridError& e) {
    EXPECT_EQ(e.Message(), u"Invalid row -1 accessed");
  }
  try {
    Grid->GetRowSelect(12);
    ADD_FAILURE() << "no error";
  } catch (const EAdvGridError& e) {
    EXPECT_EQ(e.Message(), u"Invalid row 12 accessed");
  }
  try {
    Grid->SetRowSelect(-1, true);
    ADD_FAILURE() << "no error";
  } catch (const EAdvGridError& e) {
    EXPECT_EQ(e.Message(), u"Invalid row accessed");
  }
  Grid->MouseActions()->SetRowSelectPersistent(true);
  EXPECT_FALSE(Grid->GetRowSelect(-1));
  Check();
}

TEST_F(TSelectionTest, RowsPastTheStoredFlagsAlwaysCountAsAChange) {
  Grid->SetRowSelect(8, false);
  EXPECT_EQ(Log, (std::vector<std::string>{"select 8 off", "selected 8"}));
  Log.clear();
  Grid->SetRowSelect(9, true);
  EXPECT_EQ(Log, (std::vector<std::string>{"select 9 on", "selected 9"}));
  Log.clear();
  Grid->SetRowSelect(9, true);
  EXPECT_TRUE(Log.empty()) << "no change, no event";
  Check();
}

TEST_F(TSelectionTest, AVetoKeepsFlagAndListAndSilencesTheSelectedEvent) {
  Grid->SetRowSelect(4, true);
  Veto = true;
  Log.clear();
  Grid->SetRowSelect(4, false);
  EXPECT_EQ(Log, (std::vector<std::string>{"select 4 off"}));
  EXPECT_TRUE(Grid->GetRowSelect(4));
  EXPECT_EQ(Grid->SelectedRows(), (std::vector<int>{4}));
  Check();
}

TEST_F(TSelectionTest, SelectedRowsKeepTheirOrder) {
  for (int r : {5, 2, 7}) Grid->SetRowSelect(r, true);
  EXPECT_EQ(Grid->SelectedRows(), (std::vector<int>{5, 2, 7}));
  Grid->SetRowSelect(2, false);
  EXPECT_EQ(Grid->SelectedRows(), (std::vector<int>{5, 7}));
  Grid->SetRowSelect(0, true);
  EXPECT_EQ(Grid->SelectedRows(), (std::vector<int>{5, 7})) << "a fixed row is never listed";
  EXPECT_EQ(Grid->GetRowSelectCount(), 3);
  Check();
  Grid->ClearRowSelect();
  EXPECT_TRUE(Grid->SelectedRows().empty());
  EXPECT_EQ(Grid->GetRowSelectCount(), 0);
  Check();
}

TEST_F(TSelectionTest, RectangleMarksRowsOnlyAboveTheFooters) {
  Grid->SetFixedFooters(3);
  Grid->SetSelection({1, 6, 2, 11});
  Grid->SelectToRowSelect(true);
  for (int r = 1; r < 12; ++r) EXPECT_EQ(Grid->GetRowSelect(r), r >= 6 && r <= 8) << "row " << r;
  Check();
}

TEST_F(TAdvGridTest, ColumnFlagsAndTheirError) {
  Fill(5, 5);
  Grid->SetColSelect(3, true);
  EXPECT_TRUE(Grid->GetColSelect(3));
  EXPECT_FALSE(Grid->GetColSelect(4));
  try {
    Grid->GetColSelect(5);
    ADD_FAILURE() << "no error";
  } catch (const EAdvGridError& e) {
    EXPECT_EQ(e.Message(), u"Invalid column accessed");
  }
  Grid->MouseActions()->SetDisjunctColSelect(true);
  EXPECT_TRUE(Grid->IsSelected(3, 2));
  EXPECT_FALSE(Grid->IsSelected(3, 0)) << "a fixed cell is never selected";
}

// Cells are keyed by their whole row: row 70000 is not row 70000 - 65536.
TEST_F(TAdvGridTest, DisjunctCellsBeyondSixteenBitRows) {
  Grid->SetColCount(3);
  Grid->SetRowCount(70001);
  Grid->MouseActions()->SetDisjunctCellSelect(true);
  Grid->SetCellSelect(1, 70000, true);
  EXPECT_TRUE(Grid->IsSelected(1, 70000));
  EXPECT_FALSE(Grid->IsSelected(1, 70000 - 65536));
  Grid->SetCellSelect(0, 3, true);
  EXPECT_FALSE(Grid->IsSelected(0, 3)) << "a fixed cell is never selected";
}

// A disjunct cell stays on its column while others are hidden and shown: the cells listed in a
// hidden column come back listed with it, and no shown cell takes a hidden one's mark.
TEST_F(TAdvGridTest, DisjunctCellsStayOnTheirColumnsThroughHiding) {
  Fill(6, 8);
  Grid->MouseActions()->SetDisjunctCellSelect(true);
  using TCells = std::set<std::pair<int, int>>;
  auto listed = [this] {
    TCells out;
    for (int c = 0; c < Grid->ColCount(); ++c)
      for (int r = 0; r < Grid->RowCount(); ++r)
        if (Grid->GetCellSelect(c, r)) out.insert({c, r});
    return out;
  };
  Grid->SetCellSelect(1, 2, true);
  Grid->SetCellSelect(2, 4, true);
  Grid->SetCellSelect(3, 2, true);
  Grid->SetCellSelect(5, 3, true);
  Grid->HideColumn(2);
  Check();
  // Columns 3 and 5 are shown at 2 and 4 now.
  EXPECT_EQ(listed(), (TCells{{1, 2}, {2, 2}, {4, 3}}));
  Grid->SetCellSelect(4, 3, false);
  Grid->SetCellSelect(3, 5, true);
  Grid->UnHideColumn(2);
  Check();
  EXPECT_EQ(listed(), (TCells{{1, 2}, {2, 4}, {3, 2}, {4, 5}}));
  // A cut takes the listed cells of its columns, the hidden column's staying.
  Grid->HideColumn(1);
  Grid->SetColCount(3);
  Check();
  Grid->UnHideColumn(1);
  Grid->SetColCount(6);
  Check();
  EXPECT_EQ(listed(), (TCells{{1, 2}, {2, 4}, {3, 2}}));
}

// A moved column takes its listed cells along, those it passes shifting with their columns, a
// hidden column's included.
TEST_F(TAdvGridTest, DisjunctCellsFollowAMovedColumn) {
  Fill(6, 8);
  Grid->MouseActions()->SetDisjunctCellSelect(true);
  Grid->SetCellSelect(2, 3, true);
  Grid->SetCellSelect(4, 3, true);
  Grid->SetCellSelect(3, 5, true);
  Grid->SetCellSelect(1, 6, true);
  Grid->HideColumn(3);
  // Real column 2 goes to where real column 4 (shown at 3) is, past the hidden one.
  Grid->MoveColumn(2, 3);
  Check();
  EXPECT_EQ(Grid->GetGridCell(4, 3), u"2:3");
  Grid->UnHideColumnsAll();
  std::set<std::pair<int, int>> listed;
  for (int c = 0; c < Grid->ColCount(); ++c)
    for (int r = 0; r < Grid->RowCount(); ++r)
      if (Grid->GetCellSelect(c, r)) listed.insert({c, r});
  EXPECT_EQ(listed, (std::set<std::pair<int, int>>{{1, 6}, {2, 5}, {3, 3}, {4, 3}}));
}

// Columns put in or taken out move the listed cells to their right along with their texts, and a
// removed column takes its own listed cells away; a grouping does both with its column.
TEST_F(TAdvGridTest, DisjunctCellsFollowColumnsInsertedAndRemoved) {
  const auto listed = [this] {
    std::set<std::pair<int, int>> cells;
    for (int c = 0; c < Grid->ColCount(); ++c)
      for (int r = 0; r < Grid->RowCount(); ++r)
        if (Grid->GetCellSelect(c, r)) cells.insert({c, r});
    return cells;
  };
  Fill(6, 8);
  Grid->MouseActions()->SetDisjunctCellSelect(true);
  Grid->SetCellSelect(1, 2, true);
  Grid->SetCellSelect(3, 4, true);
  Grid->SetCellSelect(5, 6, true);
  Grid->InsertCols(2, 2);
  Check();
  EXPECT_EQ(Grid->GetGridCell(5, 4), u"3:4");
  EXPECT_EQ(listed(), (std::set<std::pair<int, int>>{{1, 2}, {5, 4}, {7, 6}}));
  Grid->RemoveCols(5, 1);
  Check();
  EXPECT_EQ(listed(), (std::set<std::pair<int, int>>{{1, 2}, {6, 6}}));
  Grid->RemoveCols(2, 2);
  Check();
  EXPECT_EQ(listed(), (std::set<std::pair<int, int>>{{1, 2}, {4, 6}}));

  // Grouping reorders the rows and takes column 2 out: the listed cells are known by their texts.
  Grid->Group(2);
  Check();
  std::set<String> texts;
  for (const auto& [c, r] : listed()) texts.insert(Grid->GetGridCell(c, r));
  EXPECT_EQ(texts, (std::set<String>{u"1:2", u"5:6"}));
  Grid->UnGroup();
  Check();
  EXPECT_EQ(listed(), (std::set<std::pair<int, int>>{{1, 2}, {4, 6}}));
}

}  // namespace
}  // namespace advgridtest
