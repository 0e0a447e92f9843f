// The Delete and Insert keys in a grid whose shown rows are not its real rows (a contracted node,
// a hidden row): the focused record goes, and a new row goes in beside the focused record, inside
// the node block that record belongs to.
#include <functional>
#include <string>
#include <vector>

#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

using Setup = std::function<void(GridInput&)>;

// Column 2 of every real row, hidden ones included, once every row is shown again.
std::string AllRecords(GridInput& t) {
  t.Grid->ExpandAll();
  t.Grid->UnHideRowsAll();
  std::string out;
  for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r) {
    const String text = t.Grid->GetGridCell(2, r);
    out += (text.empty() ? std::string("new") : UTF8Encode(text)) + " ";
  }
  return out;
}

struct TRowKeyCase {
  const char* name;
  Setup setup;
  int focus;  // the display row focused before the key
  uint16_t key;
  TInsertPosition position;
  int reportedRow;       // the real row OnCanDeleteRow / OnAutoInsertRow names
  const char* records;  // column 2 of every real row afterwards
  int secondNodeSpan;   // the span of the node at real row 4 afterwards; -1: no such node
};

// A node over real rows 1-3, contracted: display row 2 is real row 4.
void ContractedNode(GridInput& t) {
  t.Grid->AddNode(1, 3);
  t.Grid->ContractNode(1);
}
// Real row 2 hidden: display row 3 is real row 4.
void HiddenRow(GridInput& t) { t.Grid->HideRows(2, 2); }
// The node over real rows 1-3 contracted, and an open node over real rows 4-6 after it: display
// row 3 is real row 5, a child of the second node.
void TwoNodes(GridInput& t) {
  ContractedNode(t);
  t.Grid->AddNode(4, 3);
}

TEST(GridRowKeysOverHiddenRows, DeleteAndInsertActOnTheFocusedRecord) {
  const auto before = TInsertPosition::pInsertBefore;
  const auto after = TInsertPosition::pInsertAfter;
  const std::vector<TRowKeyCase> cases = {
      {"Delete under a contracted node", ContractedNode, 2, VK_DELETE, before, 4,
       "c2r1 c2r2 c2r3 c2r5 c2r6 c2r7 c2r8 c2r9 c2r10 c2r11 ", -1},
      {"Delete beside a hidden row", HiddenRow, 3, VK_DELETE, before, 4,
       "c2r1 c2r2 c2r3 c2r5 c2r6 c2r7 c2r8 c2r9 c2r10 c2r11 ", -1},
      {"Delete a child of the node after a contracted one", TwoNodes, 3, VK_DELETE, before, 5,
       "c2r1 c2r2 c2r3 c2r4 c2r6 c2r7 c2r8 c2r9 c2r10 c2r11 ", 2},
      {"Insert before, beside a hidden row", HiddenRow, 3, VK_INSERT, before, 4,
       "c2r1 c2r2 c2r3 new c2r4 c2r5 c2r6 c2r7 c2r8 c2r9 c2r10 c2r11 ", -1},
      {"Insert after, beside a hidden row", HiddenRow, 3, VK_INSERT, after, 5,
       "c2r1 c2r2 c2r3 c2r4 new c2r5 c2r6 c2r7 c2r8 c2r9 c2r10 c2r11 ", -1},
      {"Insert before a child of the node after a contracted one", TwoNodes, 3, VK_INSERT, before, 5,
       "c2r1 c2r2 c2r3 c2r4 new c2r5 c2r6 c2r7 c2r8 c2r9 c2r10 c2r11 ", 4},
  };
  for (const TRowKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->Navigation()->SetAllowDeleteRow(true);
    t.Grid->Navigation()->SetAllowInsertRow(true);
    t.Grid->Navigation()->SetInsertPosition(c.position);
    int reported = -1;
    t.Grid->OnCanDeleteRow = [&](TObject*, int ARow, bool&) { reported = ARow; };
    t.Grid->OnAutoInsertRow = [&](TObject*, int ARow) { reported = ARow; };
    c.setup(t);
    t.Grid->FocusCell(2, c.focus);
    t.Press(c.key);
    EXPECT_EQ(reported, c.reportedRow);
    // A row put in or taken out inside a node changes that node's span, not its neighbour's.
    if (c.secondNodeSpan >= 0) {
      EXPECT_EQ(t.Grid->GetNodeSpan(t.Grid->DisplRowIndex(4)), c.secondNodeSpan);
      EXPECT_EQ(t.Grid->GetNodeSpan(1), 3);
    }
    EXPECT_EQ(AllRecords(t), c.records);
  }
}

}  // namespace
}  // namespace advgridinput

namespace advgridinput {
namespace {

// A record no row shows (here a node row a filter would hide) is no place to insert beside or a
// row to remove: the calls leave the grid as it is.
TEST(GridRowKeysOverHiddenRows, AHiddenRecordIsNeitherAPlaceNorARowToRemove) {
  for (const bool insert : {true, false}) {
    SCOPED_TRACE(insert ? "InsertRowAt" : "DeleteRowAt");
    GridInputCase t;
    t.Grid->AddNode(4, 4);
    t.Grid->HideRows(4, 4);
    const int rows = t.Grid->AllRowCount();
    if (insert)
      t.Grid->InsertRowAt(4);
    else
      t.Grid->DeleteRowAt(4);
    EXPECT_EQ(t.Grid->AllRowCount(), rows);
    EXPECT_EQ(AllRecords(t),
              "c2r1 c2r2 c2r3 c2r4 c2r5 c2r6 c2r7 c2r8 c2r9 c2r10 c2r11 ");
    EXPECT_EQ(t.Grid->GetNodeSpan(4), 4);
  }
}

// At a node row the new row becomes its first child, right below it, also where a row a filter
// hides follows the node row: the hidden row stays after the new one, outside the node's block.
TEST(GridRowKeysOverHiddenRows, ANodesFirstChildGoesInBeforeAHiddenRowBelowIt) {
  GridInputCase t;
  t.Grid->AddNode(3, 1);
  t.Grid->HideRows(4, 4);
  t.Grid->InsertRowAt(3);
  EXPECT_EQ(t.Grid->GetNodeSpan(t.Grid->DisplRowIndex(3)), 2);
  EXPECT_TRUE(t.Grid->IsHiddenRow(5)) << "the hidden row moved down past the new one";
  // The node row's texts went into its new first child.
  EXPECT_EQ(AllRecords(t), "c2r1 c2r2 new c2r3 c2r4 c2r5 c2r6 c2r7 c2r8 c2r9 c2r10 c2r11 ");
}

}  // namespace
}  // namespace advgridinput

namespace advgridinput {
namespace {

struct TNodeSpan {
  int real, span;
};

struct THiddenNodeRowCase {
  const char* name;
  Setup setup;
  bool insert;  // InsertRowAt, else DeleteRowAt
  int realRow;
  const char* records;           // column 2 of every real row afterwards
  std::vector<TNodeSpan> spans;  // by real row, every row shown again
};

// A node over real rows 2-4 whose node row alone is hidden: its children 3 and 4 are shown.
void HiddenNodeRow(GridInput& t) {
  t.Grid->AddNode(2, 3);
  t.Grid->HideRows(2, 2);
}
// A node over real rows 1-5 holding one over 2-4, the inner node row hidden.
void HiddenInnerNodeRow(GridInput& t) {
  t.Grid->AddNode(1, 5);
  t.Grid->AddNode(2, 3);
  t.Grid->HideRows(2, 2);
}
// The node over real rows 2-4 with its node row hidden and real row 6, outside it, hidden too.
void HiddenNodeRowAndARowBelow(GridInput& t) {
  HiddenNodeRow(t);
  t.Grid->HideRows(6, 6);
}

// A node row hidden on its own still heads its shown children: a row inserted or removed among
// them grows or shrinks its block (and every block holding it), and the rows below stay outside.
TEST(GridRowKeysOverHiddenRows, ANodeRowHiddenOnItsOwnKeepsItsBlockWhole) {
  const std::vector<THiddenNodeRowCase> cases = {
      {"Delete a child", HiddenNodeRow, false, 3,
       "c2r1 c2r2 c2r4 c2r5 c2r6 c2r7 c2r8 c2r9 c2r10 c2r11 ", {{2, 2}}},
      {"Delete the last child", HiddenNodeRow, false, 4,
       "c2r1 c2r2 c2r3 c2r5 c2r6 c2r7 c2r8 c2r9 c2r10 c2r11 ", {{2, 2}}},
      {"Insert at a child", HiddenNodeRow, true, 3,
       "c2r1 c2r2 new c2r3 c2r4 c2r5 c2r6 c2r7 c2r8 c2r9 c2r10 c2r11 ", {{2, 4}}},
      {"Insert at the row after the block", HiddenNodeRow, true, 5,
       "c2r1 c2r2 c2r3 c2r4 new c2r5 c2r6 c2r7 c2r8 c2r9 c2r10 c2r11 ", {{2, 3}}},
      {"Delete a child, a row below hidden too", HiddenNodeRowAndARowBelow, false, 4,
       "c2r1 c2r2 c2r3 c2r5 c2r6 c2r7 c2r8 c2r9 c2r10 c2r11 ", {{2, 2}}},
      {"Insert at a child, a row below hidden too", HiddenNodeRowAndARowBelow, true, 4,
       "c2r1 c2r2 c2r3 new c2r4 c2r5 c2r6 c2r7 c2r8 c2r9 c2r10 c2r11 ", {{2, 4}}},
      {"Delete a child of a hidden inner node", HiddenInnerNodeRow, false, 3,
       "c2r1 c2r2 c2r4 c2r5 c2r6 c2r7 c2r8 c2r9 c2r10 c2r11 ", {{1, 4}, {2, 2}}},
      {"Insert at a child of a hidden inner node", HiddenInnerNodeRow, true, 4,
       "c2r1 c2r2 c2r3 new c2r4 c2r5 c2r6 c2r7 c2r8 c2r9 c2r10 c2r11 ", {{1, 6}, {2, 4}}},
  };
  for (const THiddenNodeRowCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    c.setup(t);
    if (c.insert)
      t.Grid->InsertRowAt(c.realRow);
    else
      t.Grid->DeleteRowAt(c.realRow);
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_EQ(AllRecords(t), c.records);
    for (const TNodeSpan& node : c.spans)
      EXPECT_EQ(t.Grid->GetNodeSpan(node.real), node.span) << "the node at real row " << node.real;
    advgridtest::CheckGridInvariants(t.Grid);
  }
}

// A filter hiding two children of a node (real rows 3 and 4 of the node over 2-4): a program's
// insert or delete at a filtered-out record is refused, as at any record no row shows, and the
// call says so; at a shown record of the same node the call goes through and says that too.
TEST(GridRowKeysOverHiddenRows, ACallAtAFilteredOutRecordIsRefusedAndSaysSo) {
  GridInputCase t;
  t.Grid->AddNode(2, 3);
  for (const auto& [column, text] : {std::pair{2, u"!c2r3"}, std::pair{1, u"!c1r4"}}) {
    TFilterData* condition = t.Grid->Filter()->Add();
    condition->SetColumn(column);
    condition->SetCondition(text);
  }
  t.Grid->SetFilterActive(true);
  ASSERT_TRUE(t.Grid->IsHiddenRow(3));
  ASSERT_TRUE(t.Grid->IsHiddenRow(4));
  const int rows = t.Grid->AllRowCount();
  EXPECT_FALSE(t.Grid->InsertRowAt(3)) << "an insert at a filtered-out record is refused";
  EXPECT_FALSE(t.Grid->DeleteRowAt(4)) << "a delete of a filtered-out record is refused";
  EXPECT_EQ(t.Grid->AllRowCount(), rows);
  EXPECT_EQ(t.Grid->GetNodeSpan(2), 3);
  // At the shown node row the new row is its first child, before the filtered-out ones.
  EXPECT_TRUE(t.Grid->InsertRowAt(2));
  EXPECT_EQ(t.Grid->AllRowCount(), rows + 1);
  EXPECT_EQ(t.Grid->GetNodeSpan(2), 4);
  advgridtest::CheckGridInvariants(t.Grid);
  t.Grid->SetFilterActive(false);
  EXPECT_EQ(AllRecords(t), "c2r1 new c2r2 c2r3 c2r4 c2r5 c2r6 c2r7 c2r8 c2r9 c2r10 c2r11 ");
}

}  // namespace
}  // namespace advgridinput
