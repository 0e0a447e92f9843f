// Controls shown in cells stay over their cells on screen when rows are inserted, removed or
// hidden above them and when the grid changes size; a control the program hid stays hidden.
#include <vector>

#include "controls/grid/base/Lists.h"
#include "platform/ui/StdCtrls.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class CellControlsPlace : public TAdvGridTest {
 public:
  // A check box in column 1 of rows 3 and 6, and one the program keeps hidden in row 8.
  CellControlsPlace() {
    Fill(3, 12);
    Grid->SetDefaultRowHeight(20);
    for (int r : {3, 6, 8}) {
      auto* box = new TCheckBox(Form);
      box->SetParent(Grid);
      box->SetVisible(r != 8);
      Grid->CellControls()->AddControl(1, r, box);
      Boxes.push_back(box);
    }
    Grid->UpdateCellControls(false);
    RunScript();
  }
  // Whether the control stands over the display cell, on the screen.
  ::testing::AssertionResult Over(TControl* control, int col, int row) {
    const TRect cell = Grid->CellRect(col, row);
    const TPoint at = Grid->ClientToScreen({control->Left(), control->Top()});
    const TPoint want = Grid->ClientToScreen({cell.Left - 1, cell.Top - 1});
    if (control->Visible() && at == want && control->Width() == cell.Width() + 1 &&
        control->Height() == cell.Height() + 1)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << (control->Visible() ? "" : "hidden, ") << "at (" << at.X << "," << at.Y << ") size "
           << control->Width() << "x" << control->Height() << ", cell " << col << "," << row
           << " at (" << want.X << "," << want.Y << ") size " << cell.Width() + 1 << "x"
           << cell.Height() + 1;
  }
  std::vector<TCheckBox*> Boxes;
};

TEST_F(CellControlsPlace, ControlsFollowRowsInsertedRemovedAndHiddenAbove) {
  ASSERT_TRUE(Over(Boxes[0], 1, 3));
  ASSERT_TRUE(Over(Boxes[1], 1, 6));
  Grid->InsertRows(2, 2, true);
  RunScript();
  EXPECT_TRUE(Over(Boxes[0], 1, 5));
  EXPECT_TRUE(Over(Boxes[1], 1, 8));
  EXPECT_EQ(Grid->GetGridCell(0, 5), Text(0, 3)) << "the control's row moved down by two";
  EXPECT_FALSE(Boxes[2]->Visible()) << "a control the program hid stays hidden";
  Grid->RemoveRows(1, 3);
  RunScript();
  EXPECT_TRUE(Over(Boxes[0], 1, 2));
  EXPECT_TRUE(Over(Boxes[1], 1, 5));
  HideRow(Grid, 3);
  RunScript();
  EXPECT_TRUE(Over(Boxes[0], 1, 2));
  EXPECT_TRUE(Over(Boxes[1], 1, 4)) << "row 5 shows at row 4 with row 3 hidden";
  Grid->UnHideRowsAll();
  RunScript();
  EXPECT_TRUE(Over(Boxes[1], 1, 5));
  EXPECT_FALSE(Boxes[2]->Visible());
  Check();
}

TEST_F(CellControlsPlace, ControlsLeaveAndComeBackWithTheGridsSize) {
  // Rows 0..5 in view (the last in part): row 6's control has no place and goes, row 3's stays.
  Grid->SetBounds(10, 10, 500, 120);
  RunScript();
  EXPECT_TRUE(Boxes[0]->Visible());
  EXPECT_TRUE(Over(Boxes[0], 1, 3));
  EXPECT_FALSE(Boxes[1]->Visible());
  Grid->SetBounds(10, 10, 500, 300);
  RunScript();
  EXPECT_TRUE(Boxes[1]->Visible());
  EXPECT_TRUE(Over(Boxes[1], 1, 6));
  EXPECT_FALSE(Boxes[2]->Visible()) << "a control the program hid stays hidden";
  Check();
}

// A column or row that grows or shrinks carries the controls right of it or below it, and the
// control in the sized cell takes the cell's new size.
TEST_F(CellControlsPlace, ControlsFollowColumnWidthsAndRowHeights) {
  struct TCase {
    const char* Name;
    bool Column;
    int Index;
    int Size;
  };
  const TCase cases[] = {
      {"the fixed column left of the controls widens", true, 0, 90},
      {"the controls' own column narrows", true, 1, 40},
      {"a row above both controls grows", false, 2, 35},
      {"the first control's row shrinks", false, 3, 12},
      {"a row between the controls grows", false, 4, 28},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Column)
      Grid->SetColWidths(c.Index, c.Size);
    else
      Grid->SetRowHeights(c.Index, c.Size);
    RunScript();
    EXPECT_TRUE(Over(Boxes[0], 1, 3));
    EXPECT_TRUE(Over(Boxes[1], 1, 6));
    EXPECT_FALSE(Boxes[2]->Visible()) << "a control the program hid stays hidden";
  }
  Check();
}

}  // namespace
}  // namespace advgridtest
