// A record's own state beside its cells (its persistent row flag, the control in one of its
// cells, the key grouping took from it, its node) through the selection, row and column
// operations, hiding, nodes and grouping, each checked against the record, not its position.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/StdCtrls.h"
#include "tests/controls/grid/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

using Step = std::function<void(GridInputCase&)>;

// --- Persistent flags repaint the row their record is shown in --------------------------------

class FlagRepaint : public RepaintGrid {
  void TestBody() override {}
};

// With rows hidden, a persistent flag's index is a real row: the row to repaint is where its
// record is shown, not the display row of the same number.
TEST(GridRecordParts, APersistentFlagRepaintsTheRowItsRecordIsShownIn) {
  const std::vector<std::pair<const char*, std::function<void(FlagRepaint&)>>> cases = {
      {"SetRowSelect", [](FlagRepaint& t) { t.Grid->SetRowSelect(5, true); }},
      {"ClearRowSelect",
       [](FlagRepaint& t) {
         t.Grid->SetRowSelect(5, true);
         t.Painted();
         t.Grid->ClearRowSelect();
       }},
  };
  for (const auto& [name, step] : cases) {
    SCOPED_TRACE(name);
    FlagRepaint t;
    t.Grid->MouseActions()->SetDisjunctRowSelect(true);
    t.Grid->MouseActions()->SetRowSelectPersistent(true);
    t.Grid->HideRows(2, 2);
    t.Painted();
    step(t);
    t.Snapshot();
    // Record 5 stands in display row 4 with row 2 hidden.
    EXPECT_TRUE(t.Dirty(2, 4)) << "the flagged record's row is not repainted";
  }
}

// --- Cell controls follow their cells when columns go in or out --------------------------------

// A control sits in a cell of a record: a column put in or taken out to its left moves the cell,
// and the control with it; a column taken out under it takes it off the screen and the list.
TEST(GridRecordParts, ACellControlFollowsItsCellWhenColumnsMove) {
  const std::vector<std::tuple<const char*, Step, int>> cases = {
      {"RemoveCols left of it", [](GridInputCase& t) { t.Grid->RemoveCols(1, 1); }, 2},
      {"InsertCols left of it", [](GridInputCase& t) { t.Grid->InsertCols(1, 1); }, 4},
      {"Group by a column left of it", [](GridInputCase& t) { t.Grid->Group(2); }, 2},
      {"Group, UnGroup",
       [](GridInputCase& t) {
         t.Grid->Group(2);
         t.Grid->UnGroup();
       },
       3},
      {"RemoveCols under it", [](GridInputCase& t) { t.Grid->RemoveCols(2, 2); }, -1},
  };
  for (const auto& [name, step, col] : cases) {
    SCOPED_TRACE(name);
    GridInputCase t;
    auto* box = new TCheckBox(t.Grid);
    box->SetParent(t.Grid);
    t.Grid->CellControls()->AddControl(3, 4, box);
    t.Grid->UpdateCellControls(false);
    const String text = t.Grid->GetGridCell(3, 4);
    step(t);
    advgridtest::CheckGridInvariants(t.Grid);
    if (col < 0) {
      EXPECT_EQ(t.Grid->CellControls()->Count(), 0);
      EXPECT_FALSE(box->Visible()) << "the removed cell's control stays on screen";
      continue;
    }
    ASSERT_EQ(t.Grid->CellControls()->Count(), 1);
    const AdvUtil::TControlItem* item = t.Grid->CellControls()->GetItem(0);
    EXPECT_EQ(t.Grid->GetAllCellText(item->X, item->Y), text);
    EXPECT_EQ(item->X, col);
    const TRect cell = t.Grid->CellRect(t.Grid->GetDisplCol(col), t.Grid->DisplRowIndex(item->Y));
    EXPECT_EQ(box->Left(), cell.Left - 1) << "the control is not over its cell";
  }
}

}  // namespace
}  // namespace advgridinput
