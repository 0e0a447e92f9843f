// A record's own state beside its cells (its persistent row flag, the control in one of its
// cells, the key grouping took from it, its node) through the selection, row and column
// operations, hiding, nodes and grouping, each checked against the record, not its position.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/StdCtrls.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

using Step = std::function<void(GridInputCase&)>;

// The text of column 1 of the record at a real row; "new" for a row put in empty.
std::string Name(GridInputCase& t, int real) {
  const String text = t.Grid->GetAllCellText(1, real);
  return text.empty() ? std::string("new") : UTF8Encode(text);
}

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
// and the control with it; a column taken out or cut off under it takes it off the screen and the
// list.
TEST(GridRecordParts, ACellControlFollowsItsCellWhenColumnsMove) {
  const std::vector<std::tuple<const char*, Step, int>> cases = {
      {"ColCount lowered under it", [](GridInputCase& t) { t.Grid->SetColCount(3); }, -1},
      {"ColCount lowered right of it", [](GridInputCase& t) { t.Grid->SetColCount(5); }, 3},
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

// --- Grouping keeps each record's key -----------------------------------------------------------

// Keys A A B B in column 2 of records 1-4; column 1 names each record.
void FourRecords(GridInputCase& t) {
  t.Grid->SetRowCount(5);
  const char16_t* keys[] = {u"A", u"A", u"B", u"B"};
  for (int r = 1; r <= 4; ++r) t.Grid->SetGridCell(2, r, keys[r - 1]);
}

// Column 1 and column 2 of every record with the grouping gone and every row shown.
std::string Records(GridInputCase& t) {
  t.Grid->UnGroup();
  t.Grid->ExpandAll();
  t.Grid->UnHideRowsAll();
  std::string out;
  for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
    out += Name(t, r) + "=" + UTF8Encode(t.Grid->GetGridCell(2, r)) + " ";
  return out;
}

// The Insert key set to insert after the focused row: on a group's last item the next row is the
// next group's header, and the new record goes in after the focused one, in its group; the
// header keeps its label, so every record keeps its key.
TEST(GridRecordParts, InsertAfterTheLastItemOfAGroupKeepsTheNextHeader) {
  GridInputCase t;
  t.Grid->Navigation()->SetAllowInsertRow(true);
  t.Grid->Navigation()->SetInsertPosition(TInsertPosition::pInsertAfter);
  FourRecords(t);
  t.Grid->Group(2);
  // Header A 1, items 2-3, header B 4, items 5-6.
  t.Grid->FocusCell(1, 3);
  t.Press(VK_INSERT);
  advgridtest::CheckGridInvariants(t.Grid);
  EXPECT_EQ(UTF8Encode(t.Grid->GetGridCell(1, 5)), "B") << "the next header lost its label";
  EXPECT_EQ(Records(t), "c1r1=A c1r2=A new=A c1r3=B c1r4=B ");
}

}  // namespace
}  // namespace advgridinput
