// Grid faults the random walk found (seed in each test's comment), each shown on the smallest
// grid that has it.
#include <string>

#include "controls/grid/core/FilterTypes.h"
#include "controls/grid/core/FloatingFooter.h"
#include "controls/grid/core/SortTypes.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

// Column 1 / column 2 / column 3 of every record, every row shown, the grouping gone.
std::string RecordsAfterUnGroup(GridInputCase& t) {
  t.Grid->UnGroup();
  t.Grid->UnHideRowsAll();
  std::string out;
  for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r) {
    const String name = t.Grid->GetGridCell(1, r);
    out += (name.empty() ? std::string("new") : UTF8Encode(name)) + "=" + UTF8Encode(t.Grid->GetGridCell(2, r)) +
           "/" + UTF8Encode(t.Grid->GetGridCell(3, r)) + " ";
  }
  return out;
}

// Two-grid walk seed 693. A record put in by the Insert key under a sub-header takes the group's
// key and the sub-header's label when the grouping goes; with that sub-header hidden it got
// neither (both came back empty): the sub-ungroup walks shown rows only, so the hidden
// sub-header stays a node into the ungroup, which then takes its empty cell for the group's key.
TEST(GridWalkFindings, ARecordPutInUnderAHiddenSubHeaderTakesItsKeyAndLabel) {
  GridInputCase t;
  t.Grid->Navigation()->SetAllowInsertRow(true);
  // Records c1r1..c1r4: keys A A B B in column 2, one sub-group "x" in column 3.
  t.Grid->SetRowCount(5);
  const char16_t* keys[] = {u"A", u"A", u"B", u"B"};
  for (int r = 1; r <= 4; ++r) {
    t.Grid->SetGridCell(2, r, keys[r - 1]);
    t.Grid->SetGridCell(3, r, u"x");
  }
  t.Grid->Group(2);
  // Column 3 stands at display column 2 once the key column is out.
  t.Grid->SubGroup(2);
  // Rows: A 1, sub x 2, c1r1 3, c1r2 4, B 5, sub x 6, c1r3 7, c1r4 8.
  ASSERT_EQ(UTF8Encode(t.Grid->GetGridCell(1, 7)), "c1r3");
  t.Grid->FocusCell(1, 7);
  t.Press(VK_INSERT);
  ASSERT_TRUE(t.Grid->GetGridCell(1, 7).empty());
  const int subHeader = t.Grid->RealRowIndex(6);
  ASSERT_TRUE(t.Grid->IsNode(6));
  t.Grid->HideRows(subHeader, subHeader);
  advgridtest::CheckGridInvariants(t.Grid);
  EXPECT_EQ(RecordsAfterUnGroup(t), "c1r1=A/x c1r2=A/x new=B/x c1r3=B/x c1r4=B/x ");
  advgridtest::CheckGridInvariants(t.Grid);
}

// One-grid walk seed 113 (and 311). Row 0's check box under HotmailRowSelect is checked when
// every shown record is flagged; with the floating footer on the last row it stayed grey, the
// footer's row counted as a record never flagged. A footer row's own flag does not count either,
// whether the floating footer shows the row or the row is a fixed footer.
TEST(GridWalkFindings, RowZerosCheckBoxLeavesTheFooterRowOut) {
  for (const bool floating : {true, false}) {
    for (const bool persistent : {true, false}) {
      SCOPED_TRACE(std::string(floating ? "floating footer" : "fixed footer") +
                   (persistent ? ", persistent flags" : ", flags by display row"));
      GridInputCase t;
      t.Grid->SetRowCount(4);
      t.Grid->MouseActions()->SetDisjunctRowSelect(true);
      t.Grid->MouseActions()->SetRowSelectPersistent(persistent);
      if (floating) {
        t.Grid->FloatingFooter()->SetFooterStyle(TFooterStyle::fsFixedLastRow);
        t.Grid->FloatingFooter()->SetVisible(true);
      } else {
        t.Grid->SetFixedFooters(1);
      }
      t.Grid->MouseActions()->SetHotmailRowSelect(true);
      const auto box = [&t]() {
        const TCellGraphic* g = t.Grid->GetCellGraphic(0, 0);
        return !g ? std::string("none") : g->CellBoolean ? "checked" : g->CellAngle ? "grey" : "empty";
      };
      // Only the footer's row flagged: no record is.
      t.Grid->SetRowSelect(3, true);
      EXPECT_EQ(box(), "empty");
      t.Grid->SetRowSelect(1, true);
      EXPECT_EQ(box(), "grey");
      t.Grid->SetRowSelect(2, true);
      EXPECT_EQ(box(), "checked");
      t.Grid->SetRowSelect(3, false);
      EXPECT_EQ(box(), "checked");
      advgridtest::CheckGridInvariants(t.Grid);
    }
  }
}

// One-grid walk seed 3 (MoveRows 23). A row move by the program, the string grid's MoveRows or
// the base grid's MoveRow, with a cell editor open: the edit is to end before the rows move, its
// text in the record it was typed into. The editor stays open over the row's place, so the text
// goes to whichever record the move put there.
TEST(GridWalkFindings, ARowMoveEndsAnOpenEditInItsRecord) {
  for (const bool viaBase : {false, true}) {
    SCOPED_TRACE(viaBase ? "the base grid's MoveRow" : "MoveRows");
    GridInputCase t;
    t.Grid->SetOptions(t.Grid->Options() << goEditing);
    t.Grid->FocusCell(2, 1);
    t.Grid->ShowInplaceEdit();
    ASSERT_TRUE(t.Grid->EditorMode());
    t.Grid->InplaceEditor()->SetText(u"typed");
    // Record c1r1 goes below c1r2 and c1r3.
    if (viaBase)
      static_cast<TStringGrid*>(t.Grid)->MoveRow(1, 3);
    else
      t.Grid->MoveRows(1, 4, 1);
    EXPECT_FALSE(t.Grid->EditorMode()) << "the move left the editor open";
    t.Grid->HideInplaceEdit();
    ASSERT_EQ(UTF8Encode(t.Grid->GetGridCell(1, 3)), "c1r1");
    EXPECT_EQ(UTF8Encode(t.Grid->GetGridCell(2, 3)), "typed");
    EXPECT_EQ(UTF8Encode(t.Grid->GetGridCell(2, 1)), "c2r2");
    advgridtest::CheckGridInvariants(t.Grid);
  }
}

// One-grid walk seed 32 (19: "node level"). With rows flagged a cut cleared the flagged rows
// whole; over a node row that took the node's mark away without the grid's count of nodes
// knowing, and over a row inside a node's block its level, and the grid's checker failed. The
// flagged rows lose their texts; the nodes stay as they were. Clearing the selected cells
// clears the flagged rows the same way.
TEST(GridWalkFindings, ACutOverAFlaggedNodeRowKeepsTheNodesInStep) {
  const struct {
    const char* Name;
    void (*Clear)(TZozIvozedOrer*);
  } clears[] = {
      {"a cut", [](TZozIvozedOrer* g) { g->CutToClipboard(); }},
      {"the selected cells cleared", [](TZozIvozedOrer* g) { g->ClearSelectedCells(); }},
  };
  for (const auto& clear : clears) {
    for (const int flagged : {2, 3}) {
      SCOPED_TRACE(std::string(clear.Name) + (flagged == 2 ? ", the node row flagged" : ", a row of its block flagged"));
      GridInputCase t;
      t.Grid->AddNode(2, 2);
      t.Grid->MouseActions()->SetDisjunctRowSelect(true);
      t.Grid->MouseActions()->SetRowSelectPersistent(true);
      t.Grid->Navigation()->SetAllowClipboardAlways(true);
      t.Grid->SetRowSelect(flagged, true);
      t.Grid->SetSelection(TGridRect{3, 5, 3, 5});
      clear.Clear(t.Grid);
      advgridtest::CheckGridInvariants(t.Grid);
      for (int c = 1; c < t.Grid->ColCount(); ++c) EXPECT_TRUE(t.Grid->GetGridCell(c, flagged).empty()) << c;
      EXPECT_EQ(UTF8Encode(t.Grid->GetGridCell(1, 5)), "c1r5");
      EXPECT_TRUE(t.Grid->IsNode(2));
      EXPECT_EQ(t.Grid->NodeRowCount(), 1);
      EXPECT_EQ(t.Grid->GetNodeSpan(2), 2);
      EXPECT_EQ(t.Grid->GetParentNodeRow(3), 2);
    }
  }
}

// One-grid walk seed 5: a range left merged over columns 1..3 of a
// record, then columns moved by the program. A move that takes the range's columns apart
// leaves its cells pointing at a base that no longer spans them (the grid's checker: "does not
// point back to its base", "lies outside its base's range"); a sort that separates a range's
// rows splits it, each cell keeping its text. The same for a lowered column count that cuts
// some of its columns and a grouping by one of them.
TEST(GridWalkFindings, ColumnChangesThatTakeAMergedRangeApartSplitIt) {
  const struct {
    const char* Name;
    void (*Change)(TZozIvozedOrer*);
  } changes[] = {
      {"a column of the range moved out of it", [](TZozIvozedOrer* g) { static_cast<TStringGrid*>(g)->MoveColumn(2, 5); }},
      {"the range's last column cut by the column count", [](TZozIvozedOrer* g) { g->SetColCount(3); }},
      {"grouped by the range's middle column", [](TZozIvozedOrer* g) { g->Group(2); }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.Name);
    GridInputCase t;
    t.Grid->MergeCells(1, 2, 3, 1);
    change.Change(t.Grid);
    advgridtest::CheckGridInvariants(t.Grid);
  }
}

// Two-grid walk seed 11502: two ranges on one record, columns 2..4 and 8..10, and column 2 moved
// to 8. The moved base kept its span and took the second range's covered cells, whose offsets
// from their base read the same from the new one: a range over columns 2, 9 and 10 was left
// merged where both ranges were taken apart.
TEST(GridWalkFindings, AColumnMovedIntoAnotherMergedRangeSplitsBoth) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "on a hidden record" : "on a shown record");
    GridInputCase t;
    t.Grid->SetColCount(11);
    t.Grid->MergeCells(2, 2, 3, 1);
    t.Grid->MergeCells(8, 2, 3, 1);
    if (hidden) t.Grid->HideRows(2, 2);
    static_cast<TStringGrid*>(t.Grid)->MoveColumn(2, 8);
    if (hidden) t.Grid->UnHideRowsAll();
    for (int c = 0; c < t.Grid->ColCount(); ++c) EXPECT_FALSE(t.Grid->IsMergedCell(c, 2)) << "column " << c;
    EXPECT_EQ(t.Grid->MergeCount(), 0);
    advgridtest::CheckGridInvariants(t.Grid);
  }
}

// One-grid walk seed 12: a sort or an unsort with a range merged on a
// hidden record. The sort splits the ranges it takes apart and counts the rest again, but
// counts the shown rows only, so the hidden record's range is lost from the count ("merge
// count: 0 counted, 1 found").
TEST(GridWalkFindings, ASortCountsTheMergedRangesOfHiddenRecords) {
  GridInputCase t;
  t.Grid->MergeCells(1, 3, 2, 1);
  t.Grid->HideRows(3, 3);
  t.Grid->SortSettings()->SetColumn(2);
  t.Grid->SortSettings()->SetDirection(TSortDirection::sdDescending);
  t.Grid->QSort();
  advgridtest::CheckGridInvariants(t.Grid);
  t.Grid->UnHideRowsAll();
  bool found = false;
  for (int r = 1; r < t.Grid->RowCount(); ++r)
    if (t.Grid->GetGridCell(1, r) == u"c1r3") found = t.Grid->IsMergedCell(1, r) && t.Grid->GetCellSpan(1, r).X == 1;
  EXPECT_TRUE(found) << "the hidden record's range is not back with it";
  advgridtest::CheckGridInvariants(t.Grid);
}

// One-grid walk seed 2685: the Delete key under a filter
// takes the filter off and puts it back around the removal, the Insert key around its insert. A
// node left contracted whose block the filter hides came back expanded: the rows the filter
// shows in between open it, though the key touched a record outside it and the filter hides the
// block again.
TEST(GridWalkFindings, TheRowKeysUnderAFilterLeaveAnotherNodeContracted) {
  struct Case {
    const char* Name;
    WORD Key;
    const char* FirstShown;
  };
  const Case cases[] = {
      {"Delete", VK_DELETE, "c1r3"},
      {"Insert", VK_INSERT, "c1r3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GridInputCase t;
    for (int r = 1; r < t.Grid->RowCount(); ++r) t.Grid->SetGridCell(2, r, r == 3 || r == 8 ? u"x" : u"y");
    t.Grid->AddNode(3, 2);
    t.Grid->Filter()->Clear();
    TFilterData* filter = t.Grid->Filter()->Add();
    filter->SetColumn(2);
    filter->SetData(TFilterCells::fcNormal);
    filter->SetMethod(TFilterMethod::fmLiteral);
    filter->SetCondition(u"x");
    t.Grid->SetFilterActive(true);
    // Shown: the node c1r3 and c1r8; the node's block (c1r4) is hidden by the filter.
    ASSERT_EQ(UTF8Encode(t.Grid->GetGridCell(1, 1)), "c1r3");
    ASSERT_EQ(UTF8Encode(t.Grid->GetGridCell(1, 2)), "c1r8");
    t.Grid->ContractNode(3);
    ASSERT_TRUE(t.Grid->GetNodeState(1));
    t.Grid->Navigation()->SetAllowDeleteRow(true);
    t.Grid->Navigation()->SetAllowInsertRow(true);
    t.Grid->FocusCell(1, 2);
    t.Press(c.Key);
    ASSERT_EQ(UTF8Encode(t.Grid->GetGridCell(1, 1)), c.FirstShown);
    EXPECT_TRUE(t.Grid->GetNodeState(1)) << "the node the key did not touch came back expanded";
    EXPECT_TRUE(t.Grid->IsHiddenRow(4)) << "the node's block is shown";
    advgridtest::CheckGridInvariants(t.Grid);
  }
}

// One-grid walk seed 877: the shown records' sub-keys are read as they show (through the display
// hook, as the sub-header's label shows), a hidden record has no display row to show at; read
// stored, its sub-key under a hook that changes the text was taken for one no shown record has.
TEST(GridWalkFindings, AHiddenRecordsSubKeyIsReadAsItShows) {
  GridInputCase t;
  // Records c1r1..c1r3, one key and one sub-key.
  t.Grid->SetRowCount(4);
  for (int r = 1; r <= 3; ++r) {
    t.Grid->SetGridCell(2, r, u"A");
    t.Grid->SetGridCell(3, r, u"x");
  }
  t.Grid->OnGetDisplText = [](TObject*, int, int, String& value) { value = u"[" + value + u"]"; };
  t.Grid->HideRows(2, 2);
  t.Grid->Group(2);
  t.Grid->SubGroup(2);  // the sub-keys' column, shown where the keys were
  ASSERT_TRUE(t.Grid->IsNode(1));
  ASSERT_TRUE(t.Grid->IsNode(2));
  EXPECT_EQ(t.Grid->GetNodeSpan(2), 4) << "the sub-header: itself and three records";
  t.Grid->UnHideRowsAll();
  EXPECT_EQ(UTF8Encode(t.Grid->GetGridCell(1, 4)), "c1r2") << "the hidden record back in its place";
  advgridtest::CheckGridInvariants(t.Grid);
}

}  // namespace
}  // namespace advgridinput
