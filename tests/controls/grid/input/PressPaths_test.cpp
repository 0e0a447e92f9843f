// Press paths by hand: a click on an open group's header selects the group with AutoSelectGroup,
// RangeSelectAndEdit edits the focused cell on a press and a cell on a double click, a Shift press
// selects a range instead, and a row's box in column 0 with HotmailRowSelect picks the row.
#include <vector>

#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

void DoubleClickAt(GridInput& t, TPoint at) {
  t.MoveTo(at);
  t.ButtonAt(at, true);
  t.ButtonAt(at, false);
  t.ButtonAt(at, true);
  t.ButtonAt(at, false);
  t.Script().AdvanceBy(1000);
  t.RunScript();
}

// A double click on a cell's button belongs to the button: the cell reports none. One past the
// last column counts as one on the last column's header cell.
TEST(GridPressPaths, DoubleClicksOnAButtonAndPastTheLastColumn) {
  GridInputCase t;
  TCellGraphic* button = t.Grid->CreateCellGraphic(3, 4);
  button->CellType = TCellType::ctButton;
  button->CellHAlign = TCellHAlign::haFull;
  button->CellVAlign = TCellVAlign::vaFull;
  std::vector<TPoint> cells;
  int plain = 0;
  t.Grid->OnDblClickCell = [&](TObject*, int ARow, int ACol) { cells.push_back({ACol, ARow}); };
  t.Grid->OnDblClick = [&](TObject*) { ++plain; };
  DoubleClickAt(t, t.CellPoint(3, 4));
  EXPECT_TRUE(cells.empty()) << "the button's double click is not the cell's";
  EXPECT_EQ(plain, 0);
  DoubleClickAt(t, t.CellPoint(2, 4));
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0], (TPoint{2, 4}));
  const TRect last = t.Grid->CellRect(GridInput::kCols - 1, 4);
  DoubleClickAt(t, {last.Right + 20, last.Top + 5});
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[1], (TPoint{GridInput::kCols - 1, 0}));
}

TEST(GridPressPaths, AClickOnAnOpenGroupHeaderSelectsTheGroup) {
  GridInputCase t;
  t.Grid->SetColCount(4);
  t.Grid->SetRowCount(7);
  const char16_t* keys[] = {u"B", u"A", u"B", u"A", u"C", u"C"};
  for (int r = 1; r <= 6; ++r) t.Grid->SetGridCell(2, r, keys[r - 1]);
  t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goRangeSelect});
  t.Grid->Grouping()->SetAutoSelectGroup(true);
  t.Grid->Group(2);
  ASSERT_TRUE(t.Grid->IsNode(4));
  const int span = t.Grid->GetNodeSpan(4);
  ASSERT_GT(span, 1);
  t.ClickCell(1, 4);
  EXPECT_EQ(t.Grid->Selection().Top, 4);
  EXPECT_EQ(t.Grid->Selection().Bottom, 4 + span - 1);
  // Off, a click selects the header's cell only.
  t.Grid->Grouping()->SetAutoSelectGroup(false);
  t.ClickCell(1, 1);
  EXPECT_EQ(t.Grid->Selection().Top, 1);
  EXPECT_EQ(t.Grid->Selection().Bottom, 1);
}

TEST(GridPressPaths, RangeSelectAndEditEditsByPressAndDoubleClick) {
  GridInputCase t;
  t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goRangeSelect});
  t.Grid->MouseActions()->SetRangeSelectAndEdit(true);
  ASSERT_FALSE(t.Grid->Options().Contains(goEditing));
  // A double click on another cell edits it.
  DoubleClickAt(t, t.CellPoint(3, 4));
  EXPECT_EQ(t.Grid->Col(), 3);
  EXPECT_EQ(t.Grid->Row(), 4);
  EXPECT_TRUE(t.Grid->Options().Contains(goEditing));
  EXPECT_TRUE(t.Grid->EditorMode());
  // A Shift press elsewhere selects the range and ends the editing option.
  t.ClickCell(5, 6, {VK_SHIFT});
  EXPECT_FALSE(t.Grid->Options().Contains(goEditing));
  EXPECT_EQ(t.Grid->Selection(), (TGridRect{3, 4, 5, 6}));
  // A press on the focused cell edits it again.
  t.ClickCell(2, 2);
  t.ClickCell(2, 2);
  EXPECT_TRUE(t.Grid->Options().Contains(goEditing));
  EXPECT_TRUE(t.Grid->EditorMode());
  EXPECT_EQ(t.Grid->Col(), 2);
}

TEST(GridPressPaths, ARowBoxInColumnZeroPicksTheRow) {
  GridInputCase t;
  t.Grid->MouseActions()->SetDisjunctRowSelect(true);
  t.Grid->MouseActions()->SetHotmailRowSelect(true);
  for (int r = 1; r < GridInput::kRows; ++r) t.Grid->AddCheckBox(0, r, false, false);
  t.Grid->FocusCell(2, 3);
  t.ClickCell(0, 3);
  EXPECT_TRUE(t.Grid->GetRowSelect(3));
  EXPECT_EQ(t.Grid->Selection(), (TGridRect{t.Grid->FixedCols(), 3, t.Grid->ColCount() - 1, 3}));
  EXPECT_FALSE(t.Grid->SelectionHidden());
  // Unpicked again: the focused row is no longer selected, so no selection shows.
  t.ClickCell(0, 3);
  EXPECT_FALSE(t.Grid->GetRowSelect(3));
  EXPECT_TRUE(t.Grid->SelectionHidden());
}

}  // namespace
}  // namespace advgridinput
