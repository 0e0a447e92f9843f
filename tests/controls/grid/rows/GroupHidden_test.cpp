// Grouping while columns are hidden or shown: grouping keeps real columns, so every stored text
// comes back in its own real column when the grouping is taken away, whatever was hidden or shown
// between (the grouped key, the labels' column, the others).
#include <functional>
#include <string>

#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/NumberText.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace {

using advgridtest::TAdvGridTest;

class AdvGridGroupHiddenTest : public TAdvGridTest {
 public:
  // One fixed row; five columns "c:r", the keys in column 2 already in order (A A B B C), so the
  // grouping's sort leaves the rows where they are.
  void Rows() {
    Fill(5, 6);
    const char16_t* keys[] = {u"A", u"A", u"B", u"B", u"C"};
    for (int r = 1; r <= 5; ++r) Grid->SetGridCell(2, r, keys[r - 1]);
  }
  // Every stored text, real column by real column, hidden columns included.
  std::vector<std::vector<String>> Stored() {
    std::vector<std::vector<String>> all;
    for (int c = 0; c < Grid->AllColCount(); ++c) {
      std::vector<String> column;
      for (int r = 0; r < Grid->RowCount(); ++r) column.push_back(Grid->GetGridCell(c, r));
      all.push_back(column);
    }
    return all;
  }
};

struct TGroupHiddenCase {
  const char* name;
  std::function<void(TZozIvozedOrer*)> before;   // before grouping
  std::function<void(TZozIvozedOrer*)> between;  // while grouped
};

TEST_F(AdvGridGroupHiddenTest, EveryStoredTextComesBackInItsRealColumn) {
  auto hide = [](int real) { return [real](TZozIvozedOrer* g) { g->HideColumn(real); }; };
  const std::vector<TGroupHiddenCase> cases = {
      {"the labels' column hidden while grouped", nullptr, hide(1)},
      {"the labels' column hidden, then sub-grouped",
       nullptr,
       [](TZozIvozedOrer* g) {
         g->HideColumn(1);
         g->SubGroup(2);
       }},
      {"sub-grouped, then the labels' column hidden",
       nullptr,
       [](TZozIvozedOrer* g) {
         g->SubGroup(2);
         g->HideColumn(1);
       }},
      {"a column after the grouped one hidden while grouped", nullptr, hide(3)},
      {"a column hidden before, shown while grouped", hide(3),
       [](TZozIvozedOrer* g) { g->UnHideColumnsAll(); }},
      {"the column left of the key hidden before, shown while grouped", hide(1),
       [](TZozIvozedOrer* g) { g->UnHideColumnsAll(); }},
      {"hidden and shown again while grouped",
       nullptr,
       [](TZozIvozedOrer* g) {
         g->HideColumn(1);
         g->HideColumn(3);
         g->UnHideColumn(1);
       }},
  };
  for (const TGroupHiddenCase& c : cases) {
    SCOPED_TRACE(c.name);
    Grid->UnGroup();
    Grid->UnHideColumnsAll();
    Rows();
    const auto stored = Stored();
    if (c.before) c.before(Grid);
    // The key column is real column 2, shown where it is with nothing hidden before it.
    Grid->Group(Grid->GetDisplCol(2));
    Check();
    c.between(Grid);
    Check();
    Grid->UnGroup();
    Check();
    Grid->UnHideColumnsAll();
    EXPECT_EQ(Grid->RowCount(), 6);
    EXPECT_EQ(Stored(), stored);
  }
}

// Grouping by column 1 puts the labels in the next column; hiding that column while grouped
// leaves the keys in column 1 and the labels' column as they were.
TEST_F(AdvGridGroupHiddenTest, GroupedByColumnOneWithTheLabelsColumnHidden) {
  Rows();
  for (int r = 1; r <= 5; ++r) Grid->SetGridCell(1, r, Grid->GetGridCell(2, r));
  for (int r = 1; r <= 5; ++r) Grid->SetGridCell(2, r, Text(2, r));
  const auto stored = Stored();
  Grid->Group(1);
  Grid->HideColumn(1);  // the labels stand in this real column while column 1 is out
  Grid->UnGroup();
  Check();
  Grid->UnHideColumnsAll();
  EXPECT_EQ(Stored(), stored);
}

// Editing and sorting while grouped with a column hidden: what was written is kept in the real
// column it was written to.
TEST_F(AdvGridGroupHiddenTest, AnEditWhileGroupedAndHiddenStaysInItsColumn) {
  Rows();
  Grid->Group(2);
  Grid->HideColumn(1);
  // Display column 1 is now real column 2 (the old column 3); row 2 is the first item of A.
  ASSERT_FALSE(Grid->IsNode(2));
  Grid->SetGridCell(Grid->GetRealCol(1), 2, u"edited");
  Grid->UnGroup();
  Check();
  Grid->UnHideColumnsAll();
  EXPECT_EQ(Grid->GetGridCell(3, 1), u"edited");
  EXPECT_EQ(Grid->GetGridCell(2, 1), u"A");
  EXPECT_EQ(Grid->GetGridCell(1, 1), Text(1, 1));
}

// Sorting the groups' items while grouped with a column hidden moves whole rows: after the
// ungroup every row still holds its own texts in every real column, its key included.
TEST_F(AdvGridGroupHiddenTest, SortingWhileGroupedAndHiddenKeepsEachRowWhole) {
  Rows();
  std::vector<String> keyOf(6);
  for (int r = 1; r <= 5; ++r) keyOf[static_cast<size_t>(r)] = Grid->GetGridCell(2, r);
  Grid->Group(2);
  Grid->HideColumn(1);
  // Real column 2 is the old column 3 once the key column is out.
  Grid->SortSettings()->SetColumn(2);
  Grid->SortSettings()->SetDirection(TSortDirection::sdDescending);
  Grid->QSortGroup();
  Check();
  Grid->UnGroup();
  Check();
  Grid->UnHideColumnsAll();
  ASSERT_EQ(Grid->RowCount(), 6);
  // The items of A and of B came out in reverse order: the sort did move rows.
  EXPECT_EQ(Grid->GetGridCell(3, 1), Text(3, 2));
  for (int r = 1; r <= 5; ++r) {
    const String own = Grid->GetGridCell(1, r);  // "1:<the row it came from>"
    const int from = std::stoi(UTF8Encode(own.substr(2)));
    EXPECT_EQ(Grid->GetGridCell(3, r), Text(3, from)) << "row " << r;
    EXPECT_EQ(Grid->GetGridCell(4, r), Text(4, from)) << "row " << r;
    EXPECT_EQ(Grid->GetGridCell(2, r), keyOf[static_cast<size_t>(from)]) << "row " << r;
  }
}

}  // namespace

// Two columns grouped by the second: one column stays, and the labels have no column of their
// own. A row hidden then must keep a cell for the one column only, header rows and items alike;
// the grouping taken away brings the key column back with every record's own key.
TEST_F(AdvGridGroupHiddenTest, RowsHiddenWhenGroupedDownToOneColumnKeepOneCellEach) {
  Fill(2, 5);
  const char16_t* keys[] = {u"A", u"A", u"B", u"B"};
  for (int r = 1; r <= 4; ++r) Grid->SetGridCell(1, r, keys[r - 1]);
  Grid->Group(1);
  ASSERT_EQ(Grid->AllColCount(), 1);
  Grid->HideRows(1, Grid->RowCount() - 1);
  for (int k = 0; k < Grid->HiddenRows().Count(); ++k)
    EXPECT_EQ(Grid->HiddenRows().Items(k)->Items()->Count(), 1)
        << "real row " << Grid->HiddenRows().Items(k)->Idx();
  Check();
  Grid->UnHideRowsAll();
  Grid->UnGroup();
  Check();
  ASSERT_EQ(Grid->RowCount(), 5);
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(Grid->GetGridCell(0, r), Text(0, r)) << r;
    EXPECT_EQ(Grid->GetGridCell(1, r), keys[r - 1]) << r;
  }
}
