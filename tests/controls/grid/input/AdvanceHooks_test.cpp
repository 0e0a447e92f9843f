// The string grid's advance as a grid built on it sees it: Tab past the last cell goes back
// through the first-row hook, Tab into another row passes cell selection when the grid asks to
// move row and column one after the other, the Enter advance marks the moves it reported itself,
// and switching editing off through its hook.
#include <string>
#include <vector>

#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridadvance {
namespace {

using advgridtest::CheckGridInvariants;
using advgridtest::TTestAdvGrid;

std::string CellName(int c, int r) { return std::to_string(c) + "," + std::to_string(r); }

// A grid that notes which cells cell selection was asked for and each trip to the first row.
class THookGrid : public TTestAdvGrid {
 public:
  explicit THookGrid(TComponent* owner) : TTestAdvGrid(owner) {}
  bool SelectCell(int ACol, int ARow) override {
    Selected.push_back(CellName(ACol, ARow));
    return TTestAdvGrid::SelectCell(ACol, ARow);
  }
  void GotoFirstRow() override {
    ++FirstRowTrips;
    TTestAdvGrid::GotoFirstRow();
  }
  std::vector<std::string> Selected;
  int FirstRowTrips = 0;
};

class AdvanceHooks : public uitest::TUiTest {
 public:
  static constexpr int kCols = 5, kRows = 8;

  AdvanceHooks() {
    Application->CreateForm(Form);
    Form->SetBounds(40, 40, 620, 420);
    Grid = new THookGrid(Form);
    Grid->SetParent(Form);
    Grid->SetScrollBars(ssNone);
    Grid->SetBounds(10, 10, 500, 300);
    Grid->SetColCount(kCols);
    Grid->SetRowCount(kRows);
    Grid->SetOptions(Grid->Options() + TGridOptions{goTabs});
    Grid->Navigation()->SetAdvanceAutoEdit(false);
    Form->Show();
    RunScript();
    Grid->SetFocus();
    RunScript();
  }
  void Press(uint16_t key, bool shift = false) {
    Key(key, shift);
    RunScript();
    CheckGridInvariants(Grid);
  }
  void StartAt(int c, int r) {
    Grid->FocusCell(c, r);
    RunScript();
    Grid->Selected.clear();
    Grid->FirstRowTrips = 0;
  }

  TForm* Form = nullptr;
  THookGrid* Grid = nullptr;
};

TEST_F(AdvanceHooks, TabGoesBackToTheFirstRowThroughItsHookOnlyPastTheLastCell) {
  struct TCase {
    const char* name;
    TPoint start;
    bool back;
    bool rowThenColumn;
    TPoint reached;
    int trips;
    std::vector<std::string> selected;  // the cells cell selection was asked for
    bool down = false;                  // Tab walks down the columns
  };
  const int last = kRows - 1;
  const TCase cases[] = {
      {"past the last cell", {4, last}, false, false, {1, 1}, 1, {"4,1", "1,1"}},
      {"past the last cell, row then column", {4, last}, false, true, {1, 1}, 1, {"4,1", "1,1"}},
      {"a row's last column into the next row", {4, 3}, false, false, {1, 4}, 0, {}},
      {"the same, row then column: column, then row", {4, 3}, false, true, {1, 4}, 0,
       {"1,3", "1,4"}},
      {"Shift+Tab before the first cell", {1, 1}, true, false, {4, last}, 0, {}},
      {"within a row", {2, 3}, false, false, {3, 3}, 0, {"3,3"}},
      {"down a column from its last row", {2, last}, false, false, {3, 1}, 1, {"2,1", "3,1"},
       true},
      {"down a column", {2, 3}, false, false, {2, 4}, 0, {}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Grid->AdvanceRowThenColumn = c.rowThenColumn;
    Grid->Navigation()->SetTabAdvanceDirection(c.down ? TAdvanceDirection::adTopBottom
                                                      : TAdvanceDirection::adLeftRight);
    StartAt(c.start.X, c.start.Y);
    Press(VK_TAB, c.back);
    EXPECT_EQ(Grid->Col(), c.reached.X);
    EXPECT_EQ(Grid->Row(), c.reached.Y);
    EXPECT_EQ(Grid->FirstRowTrips, c.trips);
    EXPECT_EQ(Grid->Selected, c.selected);
  }
}

TEST_F(AdvanceHooks, TheEnterAdvanceMarksTheMoveItReportedItself) {
  std::vector<std::string> trace;
  auto mark = [this] { return Grid->AdvancingCell() ? " advancing" : ""; };
  Grid->OnRowChanging = [&](TObject*, int from, int to, bool&) {
    trace.push_back("Row " + std::to_string(from) + ">" + std::to_string(to) + mark());
  };
  Grid->OnColChanging = [&](TObject*, int from, int to, bool&) {
    trace.push_back("Col " + std::to_string(from) + ">" + std::to_string(to) + mark());
  };
  Grid->OnCellChanging = [&](TObject*, int oldRow, int oldCol, int newRow, int newCol, bool&) {
    trace.push_back("Cell " + CellName(oldCol, oldRow) + ">" + CellName(newCol, newRow) + mark());
  };
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->Navigation()->SetAdvanceOnEnter(true);
  StartAt(4, 2);
  Press(VK_F2);
  ASSERT_TRUE(Grid->EditorMode());
  Press(VK_RETURN);
  EXPECT_EQ(Grid->Col(), 1);
  EXPECT_EQ(Grid->Row(), 3);
  // The advance asks for the cell itself, then moves with the mark set: the row and column
  // are asked as for any move, the cell not again.
  EXPECT_EQ(trace, (std::vector<std::string>{"Cell 4,2>1,3", "Row 2>3 advancing",
                                              "Col 4>1 advancing"}));
  EXPECT_FALSE(Grid->AdvancingCell()) << "the mark ends with the advance";
  // A move by key is no advance.
  trace.clear();
  Press(VK_DOWN);
  EXPECT_EQ(trace, (std::vector<std::string>{"Row 3>4", "Cell 1,3>1,4"}));
}

TEST_F(AdvanceHooks, DisableEditingSwitchesEditingOffAndLeavesTheOtherOptions) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing, goRangeSelect});
  StartAt(2, 2);
  Grid->DisableEditing();
  EXPECT_FALSE(Grid->Options().Contains(goEditing));
  EXPECT_TRUE(Grid->Options().Contains(goTabs));
  EXPECT_TRUE(Grid->Options().Contains(goRangeSelect));
  Press(VK_F2);
  EXPECT_FALSE(Grid->EditorMode()) << "no editor opens once editing is off";
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Press(VK_F2);
  EXPECT_TRUE(Grid->EditorMode()) << "switched on again, the grid edits";
}

}  // namespace
}  // namespace advgridadvance
