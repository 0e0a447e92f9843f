// The Delete and Insert keys in a grid whose shown rows are not its real rows (a contracted node,
// a hidden row): the focused record goes, and a new row goes in beside the focused record, inside
// the node block that record belongs to.
#include <functional>
#include <string>

#include "tests/controls/grid/AdvGridInputTestSupport.h"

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
