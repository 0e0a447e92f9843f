// Grouping: the layout of headers, items and summaries under the grouping settings, the round
// trip back to the ungrouped grid, sub-grouping, and a raising handler in the middle of it.
#include <functional>

#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace {

using advgridtest::TAdvGridTest;

class AdvGridGroupTest : public TAdvGridTest {
 public:
  // One fixed row; column 1 numbers the rows, column 2 holds the values, column 3 a label.
  void Values(const std::vector<String>& values) {
    Grid->SetColCount(4);
    Grid->SetRowCount(static_cast<int>(values.size()) + 1);
    Grid->SetGridCell(2, 0, u"Key");
    for (size_t i = 0; i < values.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      Grid->SetGridCell(1, r, IntToStr(r));
      Grid->SetGridCell(2, r, values[i]);
      Grid->SetGridCell(3, r, u"x" + IntToStr(r));
    }
  }
  // Each row from FixedRows as "H:<column 1>" for a header, "S" for a summary and the text of
  // column 1 for an item.
  std::vector<String> Layout() {
    std::vector<String> rows;
    for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r) {
      if (Grid->IsNode(r))
        rows.push_back(u"H:" + Grid->GetGridCell(1, r));
      else if (Grid->IsSummaryRow(r))
        rows.push_back(u"S");
      else
        rows.push_back(Grid->GetGridCell(1, r));
    }
    return rows;
  }
};

TEST_F(AdvGridGroupTest, LayoutUnderTheGroupingSettings) {
  struct TCase {
    const char* Name;
    bool Summary, MergeHeader, ExpandOne;
    std::vector<String> Layout;
    std::vector<int> Headers;
  };
  const std::vector<TCase> cases = {
      {"plain", false, false, false,
       {u"H:A", u"1", u"2", u"H:B", u"3", u"4", u"H:C", u"5", u"6"}, {1, 4, 7}},
      {"summary", true, false, false,
       {u"H:A", u"1", u"2", u"S", u"H:B", u"3", u"4", u"S", u"H:C", u"5", u"6", u"S"}, {1, 5, 9}},
      {"merged headers", false, true, false,
       {u"H:A", u"1", u"2", u"H:B", u"3", u"4", u"H:C", u"5", u"6"}, {1, 4, 7}},
      {"expand one", true, false, true,
       {u"H:A", u"1", u"2", u"S", u"H:B", u"S", u"H:C", u"S"}, {1, 5, 7}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->UnGroup();
    Grid->CellNode()->SetExpandOne(c.ExpandOne);
    Grid->Grouping()->SetSummary(c.Summary);
    Grid->Grouping()->SetMergeHeader(c.MergeHeader);
    Grid->Grouping()->SetHeaderColor(clYellow);
    Grid->Grouping()->SetSummaryColor(clAqua);
    Values({u"B", u"A", u"C", u"B", u"A", u"C"});
    // The numbers follow the values' sorted, stable order.
    for (int r = 1; r <= 6; ++r) Grid->SetGridCell(1, r, u"");
    Grid->SetGridCell(1, 2, u"1");
    Grid->SetGridCell(1, 5, u"2");
    Grid->SetGridCell(1, 1, u"3");
    Grid->SetGridCell(1, 4, u"4");
    Grid->SetGridCell(1, 3, u"5");
    Grid->SetGridCell(1, 6, u"6");
    Grid->Group(2);
    Check();
    EXPECT_EQ(Grid->GroupColumn(), 2);
    EXPECT_EQ(Grid->ColCount(), 3);
    EXPECT_EQ(Layout(), c.Layout);
    for (int h : c.Headers) {
      EXPECT_TRUE(Grid->IsNode(h)) << h;
      if (c.MergeHeader) {
        EXPECT_TRUE(Grid->IsMergedCell(1, h)) << h;
        EXPECT_EQ(Grid->GetCellBrushColor(1, h), clYellow);
      } else {
        EXPECT_EQ(Grid->GetCellBrushColor(2, h), clYellow);
      }
    }
    if (!c.ExpandOne) {
      for (int h : c.Headers) EXPECT_EQ(Grid->GetNodeSpan(h), 3) << h;
    } else {
      EXPECT_FALSE(Grid->GetNodeState(1));
      EXPECT_TRUE(Grid->GetNodeState(5));
      EXPECT_TRUE(Grid->GetNodeState(7));
    }
  }
}

TEST_F(AdvGridGroupTest, SummaryRowsStayWhenAGroupIsContracted) {
  Grid->Grouping()->SetSummary(true);
  Values({u"A", u"A", u"B", u"B", u"C", u"C"});
  Grid->Group(2);
  Grid->ContractNode(Grid->RealRowIndex(5));
  Check();
  EXPECT_EQ(Layout(), (std::vector<String>{u"H:A", u"1", u"2", u"S", u"H:B", u"S", u"H:C", u"5",
                                           u"6", u"S"}));
  EXPECT_TRUE(Grid->IsSummaryRow(6));
}

TEST_F(AdvGridGroupTest, GroupingByColumnOneMovesTheValueIntoColumnOne) {
  Values({u"b", u"a", u"b"});
  Grid->Group(1);
  Check();
  // Column 1 (the numbers) is gone; headers show the numbers as their value, items the values.
  EXPECT_EQ(Grid->GetGridCell(1, 1), u"1");
  EXPECT_TRUE(Grid->IsNode(1));
  EXPECT_EQ(Grid->GetGridCell(1, 2), u"b");
  EXPECT_EQ(Grid->GetGridCell(1, 3), u"2");
  EXPECT_EQ(Grid->GetGridCell(1, 4), u"a");
}

TEST_F(AdvGridGroupTest, UnGroupGivesBackTextsInStableOrderWithWidthHeaderAndFooter) {
  Values({u"k", u"", u"m", u"k", u"", u"k"});
  Grid->SetFixedFooters(1);
  Grid->SetRowCount(Grid->RowCount() + 1);
  Grid->SetGridCell(2, Grid->RowCount() - 1, u"Total");
  Grid->SetColWidths(2, 77);
  Grid->Grouping()->SetSummary(true);
  Grid->Grouping()->SetMergeSummary(true);
  Grid->Group(2);
  Check();
  // An empty text is a group of its own.
  EXPECT_EQ(Grid->GetGridCell(1, 1), u"");
  EXPECT_TRUE(Grid->IsNode(1));
  Grid->UnGroup();
  Check();
  EXPECT_EQ(Grid->GroupColumn(), -1);
  EXPECT_EQ(Grid->NodeRowCount(), 0);
  EXPECT_EQ(Grid->ColCount(), 4);
  EXPECT_EQ(Grid->ColWidths(2), 77);
  EXPECT_EQ(Grid->GetGridCell(2, 0), u"Key");
  EXPECT_EQ(Grid->GetGridCell(2, Grid->RowCount() - 1), u"Total");
  ASSERT_EQ(Grid->RowCount(), 8);
  // Sorted on the value, ties in their first order: 2, 5 (empty), 1, 4, 6 (k), 3 (m).
  const char16_t* numbers[] = {u"2", u"5", u"1", u"4", u"6", u"3"};
  const char16_t* values[] = {u"", u"", u"k", u"k", u"k", u"m"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Grid->GetGridCell(1, i + 1), numbers[i]) << i;
    EXPECT_EQ(Grid->GetGridCell(2, i + 1), values[i]) << i;
    EXPECT_EQ(Grid->GetGridCell(3, i + 1), String(u"x") + numbers[i]) << i;
  }
  for (int r = 0; r < Grid->RowCount(); ++r) EXPECT_FALSE(Grid->IsMergedCell(1, r)) << r;
}

TEST_F(AdvGridGroupTest, NothingToGroup) {
  // Only a fixed row and a fixed footer: no rows to group.
  Values({u"a"});
  Grid->SetFixedFooters(1);
  Grid->Group(2);
  Check();
  EXPECT_EQ(Grid->GroupColumn(), -1);
  EXPECT_EQ(Grid->NodeRowCount(), 0);
  EXPECT_EQ(Grid->ColCount(), 4);
  // A fixed column is never grouped.
  Grid->SetFixedFooters(0);
  Values({u"a", u"b"});
  Grid->Group(0);
  EXPECT_EQ(Grid->GroupColumn(), -1);
  EXPECT_EQ(Grid->ColCount(), 4);
  // Nor the node column without fixed columns: the group headers' nodes live in column 0, which
  // grouping by it would take away, and the grouping could never be undone.
  Grid->SetFixedCols(0);
  Grid->Group(0);
  Check();
  EXPECT_EQ(Grid->GroupColumn(), -1);
  EXPECT_EQ(Grid->NodeRowCount(), 0);
  EXPECT_EQ(Grid->ColCount(), 4);
  Grid->SetFixedCols(1);
  // Sub-grouping a grid that is not grouped does nothing.
  Grid->SubGroup(2);
  EXPECT_EQ(Grid->NodeRowCount(), 0);
  EXPECT_EQ(Grid->RowCount(), 3);
}

TEST_F(AdvGridGroupTest, GroupingAgainUngroupsFirst) {
  Values({u"a", u"b", u"a"});
  Grid->Group(2);
  Grid->Group(1);
  Check();
  EXPECT_EQ(Grid->GroupColumn(), 1);
  EXPECT_EQ(Grid->NodeRowCount(), 3);  // the numbers are three groups
  Grid->UnGroup();
  Check();
  EXPECT_EQ(Grid->RowCount(), 4);
  EXPECT_EQ(Grid->ColCount(), 4);
  for (int r = 1; r < 4; ++r) {
    EXPECT_EQ(Grid->GetGridCell(3, r), u"x" + Grid->GetGridCell(1, r)) << r;
    EXPECT_EQ(Grid->GetGridCell(2, r), Grid->GetGridCell(1, r) == u"2" ? u"b" : u"a") << r;
  }
}

// With a hidden column to its left, the grouped column is a display column: the rows are sorted
// on that column's own values, so each value makes one group, and that column goes, while the
// hidden column keeps its cells.
TEST_F(AdvGridGroupTest, GroupingBesideAHiddenColumnSortsOnAndRemovesTheGroupedColumn) {
  Values({u"B", u"A", u"B", u"A"});
  // Column 1 numbers the rows 1..4: sorting on it would keep B, A, B, A.
  Grid->HideColumn(1);
  Check();
  ASSERT_EQ(Grid->GetRealCol(1), 2);
  Grid->Group(1);
  Check();
  std::vector<int> headers;
  for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r)
    if (Grid->IsNode(r)) headers.push_back(r);
  EXPECT_EQ(headers, (std::vector<int>{1, 4})) << "one header for A, one for B";
  EXPECT_EQ(Grid->RowCount(), 7);
  // The items under A are rows 2 and 4, those under B rows 1 and 3 (the hidden numbers).
  EXPECT_EQ(Grid->GetGridCell(1, 2) + Grid->GetGridCell(1, 3), u"24");
  EXPECT_EQ(Grid->GetGridCell(1, 5) + Grid->GetGridCell(1, 6), u"13");
}

TEST_F(AdvGridGroupTest, SubGroupSplitsEachGroupAndSubUnGroupJoinsThemAgain) {
  Values({u"A", u"A", u"A", u"B"});
  Grid->SetGridCell(3, 1, u"p");
  Grid->SetGridCell(3, 2, u"q");
  Grid->SetGridCell(3, 3, u"q");
  Grid->SetGridCell(3, 4, u"p");
  Grid->SetColCount(5);
  Grid->Group(2);
  // Columns now: 0, 1 numbers, 2 labels, 3 empty.
  Grid->SubGroup(2);
  Check();
  EXPECT_EQ(Layout(), (std::vector<String>{u"H:A", u"H:", u"1", u"H:", u"2", u"3", u"H:B", u"H:",
                                           u"4"}));
  EXPECT_EQ(Grid->GetNodeLevel(2), 2);
  EXPECT_EQ(Grid->GetNodeSpan(1), 6);
  EXPECT_EQ(Grid->GetNodeSpan(4), 3);
  Grid->SubUnGroup(2);
  Check();
  EXPECT_EQ(Layout(), (std::vector<String>{u"H:A", u"1", u"2", u"3", u"H:B", u"4"}));
  EXPECT_EQ(Grid->GetGridCell(2, 2), u"p");
  EXPECT_EQ(Grid->GetGridCell(2, 3), u"q");
  EXPECT_EQ(Grid->GetGridCell(2, 4), u"q");
  EXPECT_EQ(Grid->GetNodeSpan(1), 4);
}

// Taking a sub-grouping away gives the grouping its own column back: ungrouping then restores
// the grouped column with its values, not a second copy of the sub-grouped one.
TEST_F(AdvGridGroupTest, UngroupAfterASubGroupTakenAwayRestoresTheGroupedColumn) {
  Values({u"A", u"A", u"B", u"B"});
  Grid->SetColCount(5);
  for (int r = 1; r <= 4; ++r) Grid->SetGridCell(3, r, r % 2 ? u"p" : u"q");
  Grid->SetGridCell(2, 0, u"letter");
  std::vector<String> before;
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r <= 4; ++r) before.push_back(Grid->GetGridCell(c, r));
  Grid->Group(2);
  Grid->SubGroup(2);
  Grid->SubUnGroup(2);
  Grid->UnGroup();
  Check();
  ASSERT_EQ(Grid->ColCount(), 5);
  ASSERT_EQ(Grid->RowCount(), 5);
  std::vector<String> after;
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r <= 4; ++r) after.push_back(Grid->GetGridCell(c, r));
  EXPECT_EQ(after, before);
}

// The runs are the label column's display texts: "q1" and "q2" both show as "q", so they form
// one sub-group whose sub-header shows "q", while "p" stays on its own.
TEST_F(AdvGridGroupTest, SubGroupSplitsByTheDisplayText) {
  Values({u"A", u"A", u"A"});
  Grid->SetGridCell(3, 1, u"p");
  Grid->SetGridCell(3, 2, u"q1");
  Grid->SetGridCell(3, 3, u"q2");
  Grid->SetColCount(5);
  Grid->Group(2);
  // Columns now: 0, 1 numbers, 2 labels, 3 empty. The labels show without their digits.
  Grid->OnGetDisplText = [](TObject*, int ACol, int, String& value) {
    if (ACol == 2 && value.size() == 2 && value[0] == u'q') value = u"q";
  };
  Grid->SubGroup(2);
  Check();
  EXPECT_EQ(Layout(), (std::vector<String>{u"H:A", u"H:", u"1", u"H:", u"2", u"3"}));
  EXPECT_EQ(Grid->GetGridCell(3, 2), u"p");
  EXPECT_EQ(Grid->GetGridCell(3, 4), u"q");
  EXPECT_EQ(Grid->GetNodeSpan(4), 3);
}

// With Summary on, the sub-grouping closes the last group with a summary row when the grouping
// left none; a grouping that made its summary rows gets no second one.
TEST_F(AdvGridGroupTest, SubGroupClosesTheLastGroupWithASummaryRow) {
  for (bool summaryAtGrouping : {false, true}) {
    SCOPED_TRACE(summaryAtGrouping ? "grouped with summaries" : "grouped without summaries");
    Grid->UnGroup();
    Grid->Grouping()->SetSummary(summaryAtGrouping);
    Grid->Grouping()->SetSummaryColor(clAqua);
    Values({u"A", u"A", u"B"});
    Grid->SetGridCell(3, 1, u"p");
    Grid->SetGridCell(3, 2, u"q");
    Grid->SetGridCell(3, 3, u"p");
    Grid->SetColCount(5);
    Grid->Group(2);
    Grid->Grouping()->SetSummary(true);
    Grid->SubGroup(2);
    Check();
    const std::vector<String> withSummaries{u"H:A", u"H:", u"1", u"H:", u"2", u"S",
                                            u"H:B", u"H:", u"3", u"S"};
    const std::vector<String> withOne{u"H:A", u"H:", u"1", u"H:", u"2",
                                      u"H:B", u"H:", u"3", u"S"};
    EXPECT_EQ(Layout(), summaryAtGrouping ? withSummaries : withOne);
    const int last = Grid->RowCount() - 1;
    EXPECT_EQ(Grid->GetCellBrushColor(1, last), clAqua) << "the summary row's colours";
  }
}

// Every stored cell by real column and row, hidden columns too.
std::vector<std::vector<String>> StoredColumns(TZozIvozedOrer* grid) {
  std::vector<std::vector<String>> all;
  for (int c = 0; c < grid->AllColCount(); ++c) {
    std::vector<String> column;
    for (int r = 0; r < grid->RowCount(); ++r) column.push_back(grid->GetGridCell(c, r));
    all.push_back(column);
  }
  return all;
}

// However the grouping is taken away, straight by UnGroup or level by level, every stored text
// comes back in its own column: the grouped key, the sub-grouped labels byte for byte (also where
// a display hook shows "q1" and "q2" alike as "q", one sub-group), and merged headers leave
// nothing merged.
TEST_F(AdvGridGroupTest, UnGroupAfterASubGroupGivesEveryTextBackInItsColumn) {
  struct TCase {
    const char* Name;
    bool SubUnGroupFirst, DisplayHook, MergeHeader;
  } cases[] = {
      {"ungrouped straight", false, false, false},
      {"ungrouped straight, display hook", false, true, false},
      {"ungrouped straight, merged headers", false, false, true},
      {"sub-ungrouped first, display hook", true, true, false},
      {"sub-ungrouped first, merged headers", true, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->UnGroup();
    Grid->OnGetDisplText = nullptr;
    Grid->Grouping()->SetMergeHeader(c.MergeHeader);
    // Already in key order, so the grouping's sort moves no row.
    Values({u"A", u"A", u"A", u"B"});
    Grid->SetColCount(5);
    const char16_t* labels[] = {u"p", u"q1", u"q2", u"p"};
    for (int r = 1; r <= 4; ++r) {
      Grid->SetGridCell(3, r, labels[r - 1]);
      Grid->SetGridCell(4, r, u"z" + IntToStr(r));
    }
    Grid->SetGridCell(3, 0, u"Label");
    const auto before = StoredColumns(Grid);
    if (c.DisplayHook)
      Grid->OnGetDisplText = [](TObject*, int ACol, int, String& value) {
        // The labels' column once the key column is gone.
        if (ACol == 2 && value.size() == 2 && value[0] == u'q') value = u"q";
      };
    Grid->Group(2);
    Grid->SubGroup(2);
    Check();
    if (c.SubUnGroupFirst) {
      Grid->SubUnGroup(2);
      Check();
    }
    Grid->UnGroup();
    Check();
    Grid->OnGetDisplText = nullptr;
    EXPECT_EQ(Grid->GroupColumn(), -1);
    EXPECT_EQ(Grid->NodeRowCount(), 0);
    EXPECT_EQ(StoredColumns(Grid), before);
    for (int col = 0; col < Grid->ColCount(); ++col)
      for (int r = 0; r < Grid->RowCount(); ++r)
        EXPECT_FALSE(Grid->IsMergedCell(col, r)) << col << ", " << r;
  }
}

// Ungrouping puts the grouped column back at its real place: with a hidden column to its left,
// the display index it was grouped by is another real column.
TEST_F(AdvGridGroupTest, UnGroupBesideAHiddenColumnPutsTheColumnBackInItsRealPlace) {
  // In key order for the shown column 1 (real 2), so the rows keep their places.
  Values({u"A", u"A", u"B", u"B"});
  Grid->SetColWidths(2, 77);
  Grid->HideColumn(1);
  const auto before = StoredColumns(Grid);
  Grid->Group(1);
  Check();
  Grid->UnGroup();
  Check();
  EXPECT_EQ(StoredColumns(Grid), before);
  EXPECT_EQ(Grid->ColWidths(1), 77) << "the grouped column, shown first, has its width back";
  Grid->UnHideColumnsAll();
  EXPECT_EQ(Grid->GetGridCell(1, 3), u"3") << "the hidden numbers stay in real column 1";
  EXPECT_EQ(Grid->GetGridCell(2, 3), u"B");
}

// With merged headers a sub-header is merged from the column after the sub-grouped one, where
// its value stands, so the value shows; the group header stays merged from column 1.
TEST_F(AdvGridGroupTest, MergedSubHeadersShowTheirValue) {
  Grid->Grouping()->SetMergeHeader(true);
  Values({u"A", u"A", u"B"});
  Grid->SetColCount(6);
  Grid->SetGridCell(3, 1, u"p");
  Grid->SetGridCell(3, 2, u"q");
  Grid->SetGridCell(3, 3, u"p");
  Grid->Group(2);
  // Columns now: 0, 1 numbers, 2 labels, 3 and 4 empty.
  Grid->SubGroup(2);
  Check();
  ASSERT_EQ(Layout(), (std::vector<String>{u"H:A", u"H:", u"1", u"H:", u"2", u"H:B", u"H:", u"3"}));
  EXPECT_EQ(Grid->BaseCell(1, 1), (TPoint{1, 1})) << "the group header";
  for (int row : {2, 4, 7}) {
    EXPECT_EQ(Grid->BaseCell(4, row), (TPoint{3, row})) << row;
    EXPECT_EQ(Grid->GetCellText(3, row), row == 4 ? u"q" : u"p") << row;
    EXPECT_FALSE(Grid->IsMergedCell(1, row)) << row;
  }
}

TEST_F(AdvGridGroupTest, RaisingHandlerLeavesUpdateAndProgressFlagsBalanced) {
  Values({u"a", u"b", u"a"});
  const int before = Grid->UpdateCount();
  Grid->OnCellsChanged = [](TObject*, const TRect&) { throw Exception(u"handler failed"); };
  EXPECT_ANY_THROW(Grid->Group(2));
  Grid->OnCellsChanged = nullptr;
  EXPECT_EQ(Grid->UpdateCount(), before);
  EXPECT_FALSE(Grid->GroupingBusy());
}

}  // namespace

namespace {

// Controls placed in cells stay with their rows when grouping puts header and summary rows in
// and ungrouping takes them out; a control in a header row goes with it.
TEST_F(AdvGridGroupTest, CellControlsFollowTheirRowsThroughGroupAndUnGroup) {
  struct TCase {
    const char* Name;
    bool Summary;
    int GroupedRow;  // where the control of the first "b" row stands when grouped
    int BHeader;
  } cases[] = {{"headers only", false, 5, 4}, {"with summaries", true, 6, 5}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Values({u"a", u"a", u"b", u"b"});
    Grid->Grouping()->SetSummary(c.Summary);
    auto* itemControl = new TPanel(Form);
    auto* headerControl = new TPanel(Form);
    itemControl->SetParent(Grid);
    headerControl->SetParent(Grid);
    Grid->CellControls()->AddControl(3, 3, itemControl);
    Grid->Group(2);
    Check();
    ASSERT_EQ(Grid->CellControls()->Count(), 1);
    EXPECT_EQ(Grid->CellControls()->GetItem(0)->Y, c.GroupedRow);
    EXPECT_EQ(Grid->GetGridCell(1, c.GroupedRow), u"3");
    ASSERT_TRUE(Grid->IsNode(c.BHeader));
    headerControl->SetVisible(true);
    Grid->CellControls()->AddControl(2, c.BHeader, headerControl);
    Grid->UnGroup();
    Check();
    ASSERT_EQ(Grid->CellControls()->Count(), 1) << "the header row's control goes with the row";
    EXPECT_EQ(Grid->CellControls()->GetItem(0)->Control, itemControl);
    EXPECT_EQ(Grid->CellControls()->GetItem(0)->Y, 3);
    EXPECT_FALSE(headerControl->Visible());
    Grid->CellControls()->Clear();
  }
}

// Grouping lays the shown search footer out again for the client area it leaves: a grid that
// was resized meanwhile gets a panel as wide as itself, mirrored right to left.
TEST_F(AdvGridGroupTest, GroupingLaysTheSearchFooterOutAgain) {
  Values({u"a", u"b", u"a"});
  Grid->SetBiDiMode(bdRightToLeft);
  Grid->SearchFooter()->SetVisible(true);
  TSearchPanel* panel = Grid->SearchPanel();
  Grid->SetBounds(10, 10, 400, 260);
  Grid->Group(2);
  EXPECT_EQ(panel->Width(), Grid->ClientWidth());
  EXPECT_EQ(panel->Top(), Grid->ClientHeight() - 32);
  EXPECT_EQ(panel->CloseButton()->Left(), panel->Width() - 14 - 5);
  // A grouping that fails lays it out as well.
  Grid->UnGroup();
  Grid->SetBounds(10, 10, 450, 280);
  Grid->OnCellsChanged = [](TObject*, const TRect&) { throw Exception(u"handler failed"); };
  EXPECT_ANY_THROW(Grid->Group(2));
  Grid->OnCellsChanged = nullptr;
  EXPECT_EQ(panel->Width(), Grid->ClientWidth());
  EXPECT_EQ(panel->Top(), Grid->ClientHeight() - 32);
}

}  // namespace
