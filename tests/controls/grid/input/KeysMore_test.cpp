// Keys on grouped rows (Left and Right on a group's header row, merged from its first data column,
// contract and expand the group) and the disjunct column selection kept by the moving keys.
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

TEST(GridGroupKeys, LeftAndRightOnAMergedGroupHeader) {
  GridInputCase t;
  t.Grid->SetRowCount(7);
  const char16_t* keys[] = {u"B", u"A", u"B", u"A", u"C", u"C"};
  for (int r = 1; r <= 6; ++r) t.Grid->SetGridCell(2, r, keys[r - 1]);
  t.Grid->Grouping()->SetMergeHeader(true);
  t.Grid->Group(2);
  ASSERT_TRUE(t.Grid->IsNode(1));
  ASSERT_TRUE(t.Grid->IsMergedCell(1, 1));
  const int rows = t.Grid->RowCount();
  t.Grid->FocusCell(1, 1);
  t.Press(VK_LEFT);
  EXPECT_TRUE(t.Grid->GetNodeState(1)) << "contracted";
  EXPECT_EQ(t.Grid->RowCount(), rows - 2);
  t.Press(VK_RIGHT);
  EXPECT_FALSE(t.Grid->GetNodeState(1)) << "expanded";
  EXPECT_EQ(t.Grid->RowCount(), rows);
  // On an item row the keys only move.
  t.Grid->FocusCell(1, 2);
  t.Press(VK_LEFT);
  EXPECT_EQ(t.Grid->RowCount(), rows);
}

TEST(GridDisjunctColumnKeys, MovingKeysKeepTheColumnSelection) {
  GridInputCase t;
  t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goRangeSelect});
  t.Grid->MouseActions()->SetDisjunctColSelect(true);
  t.Grid->FocusCell(2, 3);
  t.Press(VK_RIGHT, {VK_CONTROL});
  EXPECT_TRUE(t.Grid->GetColSelect(t.Grid->Col())) << "Ctrl flags the column reached";
  t.Press(VK_RIGHT, {VK_SHIFT});
  const TGridRect sel = t.Grid->Selection();
  for (int c = t.Grid->FixedCols(); c < t.Grid->ColCount(); ++c)
    EXPECT_EQ(t.Grid->GetColSelect(c), c >= sel.Left && c <= sel.Right) << "Shift: the selection's columns, " << c;
  t.Press(VK_DOWN);
  for (int c = 0; c < t.Grid->ColCount(); ++c) EXPECT_FALSE(t.Grid->GetColSelect(c)) << "a plain move clears, " << c;
}

}  // namespace
}  // namespace advgridinput
