// Whatever a record carries beside its texts sits on that record, found by its text, after every
// operation that puts rows in, takes them out, hides, shows or reorders them; and the operations
// that cut records (a lowered count, a grouping taken away) leave nothing of them behind.
#include <functional>
#include <string>
#include <vector>

#include "controls/grid/core/CellGraphic.h"
#include "controls/grid/core/FloatingFooter.h"
#include "platform/ui/StdCtrls.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

using Step = std::function<void(GridInputCase&)>;

// The display row showing the record named by its column 1 text; -1 when it is not shown.
int ShownAt(GridInputCase& t, const char16_t* name) {
  for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
    if (t.Grid->GetGridCell(1, r) == name) return r;
  return -1;
}

std::string NameOf(GridInputCase& t, int displ) {
  const String text = t.Grid->GetGridCell(1, displ);
  return text.empty() ? std::string("new") : UTF8Encode(text);
}

// One kind of state a record carries: how a test gives it to the record shown at a display row,
// and whether the record shown at a display row has it.
struct TRecordStateKind {
  const char* name;
  std::function<void(GridInputCase&, int)> give;
  std::function<bool(GridInputCase&, int)> has;
};

const std::vector<TRecordStateKind>& StateKinds() {
  static const std::vector<TRecordStateKind> kinds = {
      {"persistent row flag",
       [](GridInputCase& t, int r) {
         t.Grid->MouseActions()->SetDisjunctRowSelect(true);
         t.Grid->MouseActions()->SetRowSelectPersistent(true);
         t.Grid->SetRowSelect(t.Grid->RealRowIndex(r), true);
       },
       [](GridInputCase& t, int r) { return t.Grid->GetRowSelect(t.Grid->RealRowIndex(r)); }},
      {"modified mark",
       [](GridInputCase& t, int r) {
         t.Grid->ShowModified()->SetEnabled(true);
         t.Grid->SetRowModified(r, true);
       },
       [](GridInputCase& t, int r) { return t.Grid->GetRowModified(r); }},
      {"disabled mark", [](GridInputCase& t, int r) { t.Grid->SetRowEnabled(r, false); },
       [](GridInputCase& t, int r) { return !t.Grid->GetRowEnabled(r); }},
      {"disjunct cell", [](GridInputCase& t, int r) { t.Grid->SetCellSelect(2, r, true); },
       [](GridInputCase& t, int r) { return t.Grid->GetCellSelect(2, r); }},
      {"cell control",
       [](GridInputCase& t, int r) {
         auto* box = new TCheckBox(t.Grid);
         box->SetParent(t.Grid);
         t.Grid->CellControls()->AddControl(1, t.Grid->RealRowIndex(r), box);
         t.Grid->UpdateCellControls(false);
       },
       [](GridInputCase& t, int r) {
         for (int i = 0; i < t.Grid->CellControls()->Count(); ++i)
           if (t.Grid->CellControls()->GetItem(i)->Y == t.Grid->RealRowIndex(r)) return true;
         return false;
       }},
  };
  return kinds;
}

// Every kind of state given to record c1r5 stays on c1r5, and on no other record, through each
// operation that moves rows around it or moves the record itself.
TEST(GridRecordFollows, EveryKindOfStateStaysOnItsRecord) {
  struct TOperation {
    const char* name;
    Step before;  // before the state is given
    Step action;
  };
  const std::vector<TOperation> operations = {
      {"a row put in above", nullptr, [](GridInputCase& t) { t.Grid->InsertRows(2, 1, true); }},
      {"a row above removed", nullptr, [](GridInputCase& t) { t.Grid->RemoveRows(2, 1); }},
      {"a row above hidden", nullptr, [](GridInputCase& t) { t.Grid->HideRows(2, 2); }},
      {"a hidden row above shown again", [](GridInputCase& t) { t.Grid->HideRows(2, 2); },
       [](GridInputCase& t) { t.Grid->UnHideRowsAll(); }},
      {"the record hidden and shown again", nullptr,
       [](GridInputCase& t) {
         t.Grid->HideRows(5, 5);
         t.Grid->UnHideRowsAll();
       }},
      {"sorted descending, rows moving on sort", nullptr,
       [](GridInputCase& t) {
         t.Grid->Navigation()->SetMoveRowOnSort(true);
         t.Grid->SortSettings()->SetColumn(1);
         t.Grid->SortSettings()->SetDirection(TSortDirection::sdDescending);
         t.Grid->QSort();
       }},
      {"the record moved down", nullptr,
       [](GridInputCase& t) { t.Grid->MoveRow(ShownAt(t, u"c1r5"), 9); }},
      {"a row above moved below it", nullptr, [](GridInputCase& t) { t.Grid->MoveRow(2, 8); }},
  };
  for (const TRecordStateKind& kind : StateKinds()) {
    for (const TOperation& op : operations) {
      SCOPED_TRACE(std::string(kind.name) + ", " + op.name);
      GridInputCase t;
      if (op.before) op.before(t);
      kind.give(t, ShownAt(t, u"c1r5"));
      op.action(t);
      advgridtest::CheckGridInvariants(t.Grid);
      std::string holders;
      for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
        if (kind.has(t, r)) holders += NameOf(t, r) + " ";
      EXPECT_EQ(holders, "c1r5 ");
    }
  }
}

// A sort that does not move the selection leaves the disjunct cells where they stood, while
// the records move under them; an unsort putting a hidden record back does the same.
TEST(GridRecordFollows, ASortKeepingTheSelectionKeepsDisjunctCellsInPlace) {
  GridInputCase t;
  t.Grid->Navigation()->SetMoveRowOnSort(false);
  t.Grid->SetCellSelect(2, 3, true);
  t.Grid->SetCellSelect(3, 7, true);
  t.Grid->HideRows(7, 7);
  const auto listed = [&t] {
    std::string cells;
    for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
      for (int c = 0; c < t.Grid->ColCount(); ++c)
        if (t.Grid->GetCellSelect(c, r)) cells += std::to_string(c) + "," + std::to_string(r) + " ";
    return cells;
  };
  t.Grid->SortSettings()->SetColumn(1);
  t.Grid->SortSettings()->SetDirection(TSortDirection::sdDescending);
  t.Grid->QSort();
  advgridtest::CheckGridInvariants(t.Grid);
  ASSERT_NE(NameOf(t, 3), "c1r3");
  EXPECT_EQ(listed(), "2,3 ");
  t.Grid->QUnSort();
  advgridtest::CheckGridInvariants(t.Grid);
  t.Grid->UnHideRowsAll();
  EXPECT_EQ(NameOf(t, 7), "c1r7");
  EXPECT_EQ(listed(), "2,3 3,7 ");
}

// A mark on a record that goes goes with it: nothing is left at its old place or marks the next
// row that comes there.
TEST(GridRecordFollows, AMarkOnARemovedLastRowLeavesWithIt) {
  for (const TRecordStateKind& kind : StateKinds()) {
    SCOPED_TRACE(kind.name);
    GridInputCase t;
    const int last = t.Grid->RowCount() - 1;
    kind.give(t, last);
    t.Grid->RemoveRows(last, 1);
    advgridtest::CheckGridInvariants(t.Grid);
    t.Grid->SetRowCount(t.Grid->RowCount() + 1);
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_FALSE(kind.has(t, last)) << "the new row took the removed record's state";
  }
}

// A lowered count takes the cut records with all they carry: a count raised again brings empty
// records, and a hidden record past the cut does not come back.
TEST(GridRecordFollows, ALoweredRowCountTakesTheCutRecordsState) {
  for (const TRecordStateKind& kind : StateKinds()) {
    SCOPED_TRACE(kind.name);
    GridInputCase t;
    kind.give(t, 8);
    t.Grid->SetRowCount(5);
    advgridtest::CheckGridInvariants(t.Grid);
    t.Grid->SetRowCount(12);
    advgridtest::CheckGridInvariants(t.Grid);
    std::string holders;
    for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
      if (kind.has(t, r)) holders += NameOf(t, r) + " ";
    EXPECT_EQ(holders, "");
  }
  {
    SCOPED_TRACE("a hidden record past the cut");
    GridInputCase t;
    t.Grid->HideRows(8, 8);
    t.Grid->SetRowCount(5);
    t.Grid->UnHideRowsAll();
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_EQ(t.Grid->RowCount(), 5);
    EXPECT_EQ(t.Grid->AllRowCount(), 5);
  }
  {
    SCOPED_TRACE("columns cut, then a row hidden");
    GridInputCase t;
    t.Grid->SetColCount(4);
    t.Grid->HideRows(3, 3);
    advgridtest::CheckGridInvariants(t.Grid);
    t.Grid->SetColCount(6);
    t.Grid->UnHideRowsAll();
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_EQ(t.Grid->GetGridCell(4, 3), u"");
    EXPECT_EQ(t.Grid->GetGridCell(5, 3), u"");
    EXPECT_EQ(t.Grid->GetGridCell(3, 3), u"c3r3");
  }
  {
    SCOPED_TRACE("a disjunct cell in a column cut");
    GridInputCase t;
    t.Grid->SetCellSelect(4, 3, true);
    t.Grid->SetCellSelect(2, 3, true);
    t.Grid->SetCellSelect(4, 5, true);
    t.Grid->HideRows(5, 5);
    t.Grid->SetColCount(4);
    advgridtest::CheckGridInvariants(t.Grid);
    t.Grid->SetColCount(6);
    t.Grid->UnHideRowsAll();
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_FALSE(t.Grid->GetCellSelect(4, 3)) << "a column added took the cut column's mark";
    EXPECT_FALSE(t.Grid->GetCellSelect(4, 5)) << "a hidden record kept the cut column's mark";
    EXPECT_TRUE(t.Grid->GetCellSelect(2, 3));
  }
}

// A fixed footer row stays the last row when the count is lowered: it takes the place of the first
// cut record, and that record's state leaves with it as every cut record's does, neither kept by
// the footer row nor shown on the empty row a count raised again brings there.
TEST(GridRecordFollows, ALoweredRowCountUnderAFooterRowTakesTheCutRecordsState) {
  for (const TRecordStateKind& kind : StateKinds()) {
    SCOPED_TRACE(kind.name);
    GridInputCase t;
    t.Grid->FloatingFooter()->SetFooterStyle(TFooterStyle::fsFixedLastRow);
    t.Grid->FloatingFooter()->SetVisible(true);
    kind.give(t, 5);
    t.Grid->SetRowCount(6);
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_FALSE(kind.has(t, 5)) << "the footer row took the cut record's state";
    t.Grid->SetRowCount(12);
    advgridtest::CheckGridInvariants(t.Grid);
    std::string holders;
    for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
      if (kind.has(t, r)) holders += NameOf(t, r) + " ";
    EXPECT_EQ(holders, "");
  }
}

// Keys A A B B in column 2 of four records, grouped by it: header A (real 1), items, header B.
// A header or summary row hidden when the grouping goes leaves with the grouping: every record
// comes back with its key and nothing else comes back.
TEST(GridRecordFollows, UnGroupTakesHiddenHeadersAndSummariesAway) {
  struct TCase {
    const char* name;
    bool summary;
    Step hide;  // after Group(2)
  };
  const std::vector<TCase> cases = {
      {"the B header hidden by HideRows", false,
       [](GridInputCase& t) { t.Grid->HideRows(4, 4); }},
      {"the B header hidden by a filter over header rows", false,
       [](GridInputCase& t) {
         t.Grid->SetFilterNormalCellsOnly(false);
         TFilterData* condition = t.Grid->Filter()->Add();
         condition->SetColumn(1);
         condition->SetCondition(u"!B");
         t.Grid->SetFilterActive(true);
         ASSERT_TRUE(t.Grid->IsHiddenRow(4)) << "the filter left the header shown";
       }},
      {"the A summary hidden by HideRows", true,
       [](GridInputCase& t) {
         const int summary = ShownAt(t, u"c1r2") + 1;
         ASSERT_TRUE(t.Grid->IsSummaryRow(summary));
         const int real = t.Grid->RealRowIndex(summary);
         t.Grid->HideRows(real, real);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->SetRowCount(5);
    const char16_t* keys[] = {u"A", u"A", u"B", u"B"};
    for (int r = 1; r <= 4; ++r) t.Grid->SetGridCell(2, r, keys[r - 1]);
    t.Grid->Grouping()->SetSummary(c.summary);
    t.Grid->Group(2);
    c.hide(t);
    advgridtest::CheckGridInvariants(t.Grid);
    t.Grid->UnGroup();
    advgridtest::CheckGridInvariants(t.Grid);
    t.Grid->SetFilterActive(false);
    t.Grid->UnHideRowsAll();
    advgridtest::CheckGridInvariants(t.Grid);
    std::string records;
    for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
      records += NameOf(t, r) + "=" + UTF8Encode(t.Grid->GetGridCell(2, r)) + " ";
    EXPECT_EQ(records, "c1r1=A c1r2=A c1r3=B c1r4=B ");
    EXPECT_EQ(t.Grid->NodeRowCount(), 0);
  }
}

// Persistent flags with row 2 hidden: what the keys, the mouse and the header's box do with a
// flag goes to the record the row shows.
TEST(GridRecordFollows, FlagsOfShownRowsGoToTheRecordsTheyShow) {
  {
    SCOPED_TRACE("the Enter advance flags the record it reached");
    GridInputCase t;
    t.Grid->MouseActions()->SetDisjunctRowSelect(true);
    t.Grid->MouseActions()->SetRowSelectPersistent(true);
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
    t.Grid->Navigation()->SetAdvanceOnEnter(true);
    t.Grid->Navigation()->SetAdvanceDirection(TAdvanceDirection::adTopBottom);
    t.Grid->HideRows(2, 2);
    t.ClickCell(1, ShownAt(t, u"c1r4"));
    t.Press(VK_F2);
    t.Press(VK_RETURN);
    ASSERT_EQ(NameOf(t, t.Grid->Row()), "c1r5");
    std::string flagged;
    for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
      if (t.Grid->GetRowSelect(t.Grid->RealRowIndex(r))) flagged += NameOf(t, r) + " ";
    EXPECT_EQ(flagged, "c1r5 ");
  }
  {
    // A A A B B grouped, two A records hidden: a click on the A header flags the A record shown.
    SCOPED_TRACE("a click on a group header flags its own shown records");
    GridInputCase t;
    t.Grid->MouseActions()->SetDisjunctRowSelect(true);
    t.Grid->MouseActions()->SetRowSelectPersistent(true);
    t.Grid->Grouping()->SetAutoSelectGroup(true);
    t.Grid->SetRowCount(6);
    const char16_t* keys[] = {u"A", u"A", u"A", u"B", u"B"};
    for (int r = 1; r <= 5; ++r) t.Grid->SetGridCell(2, r, keys[r - 1]);
    t.Grid->Group(2);
    for (const char16_t* name : {u"c1r1", u"c1r2"}) {
      const int real = t.Grid->RealRowIndex(ShownAt(t, name));
      t.Grid->HideRows(real, real);
    }
    t.ClickCell(2, 1);
    std::string flagged;
    for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
      if (!t.Grid->IsNode(r) && t.Grid->GetRowSelect(t.Grid->RealRowIndex(r)))
        flagged += NameOf(t, r) + " ";
    EXPECT_EQ(flagged, "c1r3 ") << "records of the group after it flagged";
  }
  for (const bool all : {true, false}) {
    SCOPED_TRACE(all ? "row 0's box checked with every shown record flagged"
                     : "row 0's box grey with some shown records flagged");
    GridInputCase t;
    t.Grid->MouseActions()->SetDisjunctRowSelect(true);
    t.Grid->MouseActions()->SetRowSelectPersistent(true);
    t.Grid->MouseActions()->SetHotmailRowSelect(true);
    t.Grid->HideRows(2, 2);
    for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
      if (all || r % 2 == 0) t.Grid->SetRowSelect(t.Grid->RealRowIndex(r), true);
    TCellGraphic* box = t.Grid->GetCellGraphic(0, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->CellBoolean, all);
    EXPECT_EQ(box->CellAngle, all ? 0 : 1) << "grey";
  }
}

// The Insert key puts a record in and flags none; Home and End with whole rows clear the flags as
// the other moving keys do.
TEST(GridRecordFollows, KeysThatFlagNoRow) {
  for (const bool rowSelect : {false, true}) {
    SCOPED_TRACE(rowSelect ? "goRowSelect" : "cell focus");
    GridInputCase t;
    t.Grid->MouseActions()->SetDisjunctRowSelect(true);
    t.Grid->Navigation()->SetAllowInsertRow(true);
    if (rowSelect) t.Grid->SetOptions(t.Grid->Options() << goRowSelect);
    t.ClickCell(1, 3);
    t.Grid->ClearRowSelect();
    t.Press(VK_INSERT);
    std::string flagged;
    for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
      if (t.Grid->GetRowSelect(r)) flagged += NameOf(t, r) + " ";
    EXPECT_EQ(flagged, "") << "the Insert key";
  }
  for (const uint16_t key : {VK_HOME, VK_END}) {
    SCOPED_TRACE(key == VK_HOME ? "Home" : "End");
    GridInputCase t;
    t.Grid->MouseActions()->SetDisjunctRowSelect(true);
    t.Grid->SetOptions(t.Grid->Options() << goRowSelect);
    t.ClickCell(1, 5);
    t.Grid->SetRowSelect(3, true);
    t.Grid->SetRowSelect(7, true);
    t.Press(key);
    std::string flagged;
    for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
      if (t.Grid->GetRowSelect(r) && r != t.Grid->Row()) flagged += NameOf(t, r) + " ";
    EXPECT_EQ(flagged, "") << "the flags of rows the focus left stay";
  }
}

// Ctrl with Home or End is a move key like Ctrl with Down: the flags stay and the row the focus
// reaches is flagged too. Ctrl+Home over columns is the first-row key of its own: it keeps the
// flags and adds none.
TEST(GridRecordFollows, CtrlHomeAndEndFlagTheRowReached) {
  const struct {
    const char* name;
    uint16_t key;
    THomeEndAction action;
    bool rowSelect;
    bool flagsReached;
  } cases[] = {
      {"Ctrl+End over columns", VK_END, THomeEndAction::heFirstLastColumn, false, true},
      {"Ctrl+End over rows", VK_END, THomeEndAction::heFirstLastRow, false, true},
      {"Ctrl+Home over cells", VK_HOME, THomeEndAction::heFirstLastCell, false, true},
      {"Ctrl+End over whole rows", VK_END, THomeEndAction::heFirstLastColumn, true, true},
      {"Ctrl+Home over columns", VK_HOME, THomeEndAction::heFirstLastColumn, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->MouseActions()->SetDisjunctRowSelect(true);
    t.Grid->Navigation()->SetHomeEndKey(c.action);
    if (c.rowSelect) t.Grid->SetOptions(t.Grid->Options() << goRowSelect);
    t.ClickCell(1, 5);
    t.Grid->ClearRowSelect();
    t.Grid->SetRowSelect(5, true);
    t.Press(c.key, {VK_CONTROL});
    const int reached = t.Grid->Row();
    ASSERT_NE(reached, 5) << "the key moved the focus";
    std::string flagged;
    for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
      if (t.Grid->GetRowSelect(r)) flagged += NameOf(t, r) + " ";
    const std::string wanted =
        !c.flagsReached ? NameOf(t, 5) + " "
        : reached < 5   ? NameOf(t, reached) + " " + NameOf(t, 5) + " "
                        : NameOf(t, 5) + " " + NameOf(t, reached) + " ";
    EXPECT_EQ(flagged, wanted);
  }
}

// The focus put off the row a fixed-last-row footer takes is the grid's own correction, not a
// move of the person's: the records flagged stay as they were and the row it lands on gains no
// flag.
TEST(GridRecordFollows, TheFocusPutOffTheFooterRowFlagsNoRow) {
  GridInputCase t;
  t.Grid->MouseActions()->SetDisjunctRowSelect(true);
  t.Grid->FloatingFooter()->SetFooterStyle(TFooterStyle::fsColumnPreview);
  t.Grid->FloatingFooter()->SetVisible(true);
  const int last = t.Grid->RowCount() - 1;
  t.ClickCell(1, last);
  t.Grid->ClearRowSelect();
  t.Grid->SetRowSelect(2, true);
  t.Grid->FloatingFooter()->SetFooterStyle(TFooterStyle::fsFixedLastRow);
  ASSERT_EQ(t.Grid->Row(), last - 1) << "the focus left the footer's row";
  std::string flagged;
  for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
    if (t.Grid->GetRowSelect(r)) flagged += NameOf(t, r) + " ";
  EXPECT_EQ(flagged, NameOf(t, 2) + " ");
}

// A merged range whose rows a reorder takes apart is split, each cell keeping its text; a range
// whose rows stay together stays merged.
TEST(GridRecordFollows, ARangeWhoseRowsAReorderSeparatesIsSplit) {
  struct TCase {
    const char* name;
    Step reorder;
    bool kept;
  };
  const std::vector<TCase> cases = {
      {"a row of the range moved away", [](GridInputCase& t) { t.Grid->MoveRow(4, 7); }, false},
      {"the rows sorted apart",
       [](GridInputCase& t) {
         t.Grid->SetGridCell(3, 4, u"b");
         t.Grid->SetGridCell(3, 5, u"z");
         for (int r = 1; r < t.Grid->RowCount(); ++r)
           if (r != 4 && r != 5) t.Grid->SetGridCell(3, r, u"m");
         t.Grid->SortSettings()->SetColumn(3);
         t.Grid->QSort();
       },
       false},
      {"a row above moved below the range", [](GridInputCase& t) { t.Grid->MoveRow(2, 8); },
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->SetGridCell(1, 5, u"under");
    t.Grid->MergeCells(1, 4, 1, 2);
    c.reorder(t);
    advgridtest::CheckGridInvariants(t.Grid);
    const int first = ShownAt(t, u"c1r4");
    ASSERT_GE(first, 0);
    EXPECT_EQ(t.Grid->IsMergedCell(1, first), c.kept);
    if (!c.kept) {
      const int second = ShownAt(t, u"under");
      ASSERT_GE(second, 0) << "the covered cell's text went";
      EXPECT_FALSE(t.Grid->IsMergedCell(1, second));
    }
  }
}

// A row put in at a node row takes the node's contents into the new child: the node row's modified
// mark and flag go with them.
TEST(GridRecordFollows, AnInsertAtANodeRowTakesItsMarksAlong) {
  for (const bool persistent : {false, true}) {
    SCOPED_TRACE(persistent ? "persistent flags" : "flags by shown row");
    GridInputCase t;
    t.Grid->MouseActions()->SetDisjunctRowSelect(true);
    t.Grid->MouseActions()->SetRowSelectPersistent(persistent);
    t.Grid->ShowModified()->SetEnabled(true);
    t.Grid->AddNode(2, 3);
    t.Grid->SetRowModified(2, true);
    t.Grid->SetRowSelect(2, true);
    t.Grid->SetRowEnabled(2, false);
    t.Grid->InsertNodeChildRow(2, 0);
    advgridtest::CheckGridInvariants(t.Grid);
    const int moved = ShownAt(t, u"c1r2");
    ASSERT_GE(moved, 0);
    for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r) {
      SCOPED_TRACE(NameOf(t, r));
      EXPECT_EQ(t.Grid->GetRowModified(r), r == moved);
      EXPECT_EQ(t.Grid->GetRowSelect(persistent ? t.Grid->RealRowIndex(r) : r), r == moved);
      EXPECT_EQ(t.Grid->GetRowEnabled(r), r != moved);
    }
  }
}

// A merged range that columns changing places or coming and going take apart is split too.
TEST(GridRecordFollows, ColumnChangesSplitTheRangesTheyTakeApart) {
  struct TCase {
    const char* name;
    std::function<void(GridInputCase&)> change;
    bool kept;
  };
  const TCase cases[] = {
      {"a covered column moved out",
       [](GridInputCase& t) { static_cast<TStringGrid*>(t.Grid)->MoveColumn(2, 5); }, false},
      {"the base column moved out",
       [](GridInputCase& t) { static_cast<TStringGrid*>(t.Grid)->MoveColumn(1, 4); }, false},
      {"an outside column moved in",
       [](GridInputCase& t) { static_cast<TStringGrid*>(t.Grid)->MoveColumn(5, 2); }, false},
      {"the count lowered through the range", [](GridInputCase& t) { t.Grid->SetColCount(3); },
       false},
      {"grouped by a covered column", [](GridInputCase& t) { t.Grid->Group(2); }, false},
      {"a column moved past the range",
       [](GridInputCase& t) { static_cast<TStringGrid*>(t.Grid)->MoveColumn(4, 5); }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->MergeCells(1, 2, 3, 1);
    c.change(t);
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_EQ(t.Grid->MergeCount(), c.kept ? 1 : 0);
    if (c.kept) continue;
    // Every cell of the record is on its own and shows its own text again.
    for (int r = 0; r < t.Grid->RowCount(); ++r)
      for (int col = 0; col < t.Grid->ColCount(); ++col) {
        EXPECT_FALSE(t.Grid->IsMergedCell(col, r)) << col << "," << r;
        EXPECT_EQ(t.Grid->GetCellText(col, r), t.Grid->GetGridCell(col, r)) << col << "," << r;
      }
  }
}

// A range on a hidden record is not torn by a sort of the shown rows: it stays counted and is
// whole again when its record shows.
TEST(GridRecordFollows, ASortCountsTheRangesOfHiddenRecords) {
  GridInputCase t;
  t.Grid->MergeCells(1, 3, 2, 1);
  t.Grid->HideRows(3, 3);
  t.Grid->SortSettings()->SetColumn(2);
  t.Grid->SortSettings()->SetDirection(TSortDirection::sdDescending);
  t.Grid->QSort();
  advgridtest::CheckGridInvariants(t.Grid);
  EXPECT_EQ(t.Grid->MergeCount(), 1);
  t.Grid->UnHideRowsAll();
  advgridtest::CheckGridInvariants(t.Grid);
  const int row = ShownAt(t, u"c1r3");
  ASSERT_GE(row, 0);
  EXPECT_EQ(t.Grid->GetCellSpan(2, row), (TPoint{1, 0}));
}

// A column move while a record is hidden tears its range as it would a shown one's: the range is
// split, and the record shows whole cells again when it comes back.
TEST(GridRecordFollows, AColumnMoveSplitsTheRangeOfAHiddenRecord) {
  GridInputCase t;
  t.Grid->MergeCells(1, 3, 3, 1);
  t.Grid->HideRows(3, 3);
  static_cast<TStringGrid*>(t.Grid)->MoveColumn(2, 5);
  advgridtest::CheckGridInvariants(t.Grid);
  EXPECT_EQ(t.Grid->MergeCount(), 0);
  t.Grid->UnHideRowsAll();
  advgridtest::CheckGridInvariants(t.Grid);
  const int row = ShownAt(t, u"c1r3");
  ASSERT_GE(row, 0);
  for (int col = 0; col < t.Grid->ColCount(); ++col)
    EXPECT_FALSE(t.Grid->IsMergedCell(col, row)) << col;
}

}  // namespace
}  // namespace advgridinput
