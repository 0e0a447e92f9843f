// One rule for every key and click: a focus that would end on a covered cell of a merged range
// goes to the range's base cell (its first shown column when the base column is hidden).
#include <functional>
#include <string>
#include <vector>

#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

struct TCoveredCase {
  const char* Name;
  std::function<void(GridInputCase&)> Setup;  // the range, the settings, the start cell
  std::function<void(GridInputCase&)> Act;
  TPoint Focus;  // where the focus ends
};

TEST(GridCoveredCellFocus, TheFocusEndsOnTheRangesBase) {
  const TCoveredCase cases[] = {
      {"Delete row key: the next record's row holds a range",
       [](GridInputCase& t) {
         t.Grid->Navigation()->SetAllowDeleteRow(true);
         t.Grid->MergeCells(1, 5, 2, 1);
         t.Grid->FocusCell(2, 4);
       },
       [](GridInputCase& t) { t.Press(VK_DELETE); }, {1, 4}},
      {"Shift+End over rows: a range on the last two rows",
       [](GridInputCase& t) {
         t.Grid->Navigation()->SetHomeEndKey(THomeEndAction::heFirstLastRow);
         t.Grid->MergeCells(4, 10, 2, 2);
         t.Grid->FocusCell(2, 3);
       },
       [](GridInputCase& t) { t.Press(VK_END, {VK_SHIFT}); }, {4, 10}},
      {"a click on a covered cell, the base column hidden",
       [](GridInputCase& t) {
         t.Grid->MergeCells(2, 4, 3, 2);
         t.Grid->HideColumn(2);
         t.Grid->FocusCell(1, 8);
       },
       // Display columns 2 and 3 show real columns 3 and 4 of the range.
       [](GridInputCase& t) { t.ClickCell(3, 5); }, {2, 4}},
      {"a click on a covered cell",
       [](GridInputCase& t) {
         t.Grid->MergeCells(2, 4, 3, 2);
         t.Grid->FocusCell(1, 8);
       },
       [](GridInputCase& t) { t.ClickCell(4, 5); }, {2, 4}},
      {"a click on a covered cell, the base column scrolled out of view",
       [](GridInputCase& t) {
         t.Grid->SetColCount(14);
         t.Grid->MergeCells(2, 4, 4, 1);
         t.Grid->FocusCell(8, 8);
         t.Grid->SetLeftCol(4);
       },
       [](GridInputCase& t) { t.ClickCell(5, 4); }, {2, 4}},
      {"a click on a covered cell, the program hearing the press",
       [](GridInputCase& t) {
         t.Grid->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) {};
         t.Grid->MergeCells(2, 4, 3, 2);
         t.Grid->FocusCell(1, 8);
       },
       [](GridInputCase& t) { t.ClickCell(4, 5); }, {2, 4}},
      {"Shift+End over rows beside a range on the last two rows",
       [](GridInputCase& t) {
         t.Grid->Navigation()->SetHomeEndKey(THomeEndAction::heFirstLastRow);
         t.Grid->MergeCells(2, 10, 2, 2);
         t.Grid->FocusCell(3, 1);
       },
       [](GridInputCase& t) { t.Press(VK_END, {VK_SHIFT}); }, {5, 11}},
  };
  for (const TCoveredCase& c : cases) {
    SCOPED_TRACE(c.Name);
    GridInputCase t;
    c.Setup(t);
    c.Act(t);
    EXPECT_EQ(t.Grid->Col(), c.Focus.X);
    EXPECT_EQ(t.Grid->Row(), c.Focus.Y);
  }
}

}  // namespace
}  // namespace advgridinput
