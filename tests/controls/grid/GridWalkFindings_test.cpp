// Grid faults the random walk found (seed in each test's comment), each shown on the smallest
// grid that has it. They fail while the fault is there, so they run only with
// GRID_WALK_KNOWN_FAULTS set; the walk reaches each only with its own variable (GridWalkRun.h).
#include <cstdlib>
#include <string>

#include "tests/controls/grid/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

bool KnownFaultsWanted() { return std::getenv("GRID_WALK_KNOWN_FAULTS") != nullptr; }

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

}  // namespace
}  // namespace advgridinput
