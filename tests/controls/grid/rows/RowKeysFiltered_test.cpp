// The Delete key under a filter: it takes the filter off around the removal and puts it back, and
// the nodes it leaves open or closed are those the removal leaves so without a filter.
#include <string>

#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

// An open-ended node at real row 1, contracted over the rows below it; two rows added at the end
// afterwards come in shown, inside its block. Column 3 holds "x" on the node and the new rows and
// "y" elsewhere, for a filter to keep those three.
void ContractedOpenEndedNodeWithRowsAddedBelow(GridInput& t) {
  for (int r = 1; r < t.Grid->RowCount(); ++r) t.Grid->SetGridCell(3, r, r == 1 ? u"x" : u"y");
  t.Grid->AddNode(1, 0);
  t.Grid->ContractNode(1);
  t.Grid->SetRowCount(t.Grid->RowCount() + 2);
  for (int r = t.Grid->RowCount() - 2; r < t.Grid->RowCount(); ++r) {
    t.Grid->SetGridCell(1, r, u"added" + IntToStr(r));
    t.Grid->SetGridCell(3, r, u"x");
  }
}

void FilterOnColumn3(GridInput& t) {
  TFilterData* condition = t.Grid->Filter()->Add();
  condition->SetColumn(3);
  condition->SetData(TFilterCells::fcNormal);
  condition->SetMethod(TFilterMethod::fmLiteral);
  condition->SetCondition(u"x");
  t.Grid->SetFilterActive(true);
}

// Taking a row out of a contracted node's block opens the node; under a filter the key closed it
// again once the filter was back, because the filter hides the node's first child.
TEST(GridRowKeysFiltered, TheDeleteKeyOpensTheNodeHoldingTheRowAsWithoutAFilter) {
  for (const bool filtered : {false, true}) {
    SCOPED_TRACE(filtered ? "filtered" : "not filtered");
    GridInputCase t;
    ContractedOpenEndedNodeWithRowsAddedBelow(t);
    if (filtered) FilterOnColumn3(t);
    ASSERT_TRUE(t.Grid->GetNodeState(1));
    const int last = t.Grid->RowCount() - 1;
    ASSERT_EQ(last, 3) << "shown: the header, the node and the two rows added";
    t.Grid->Navigation()->SetAllowDeleteRow(true);
    t.Grid->FocusCell(1, last);
    t.Press(VK_DELETE);
    EXPECT_EQ(t.Grid->AllRowCount(), GridInput::kRows + 1) << "one row taken";
    EXPECT_FALSE(t.Grid->GetNodeState(1)) << "the node holding the removed row is closed";
    EXPECT_FALSE(t.Grid->IsHiddenRow(GridInput::kRows)) << "the record left in the block is hidden";
    advgridtest::CheckGridInvariants(t.Grid);
  }
}

}  // namespace
}  // namespace advgridinput
