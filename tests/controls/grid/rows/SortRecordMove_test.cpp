// A sort reorders the shown records only; a record's persistent flag and the control in its cell
// go with it to its new real row, past the hidden records between, which keep theirs. The unsort
// puts the hidden records back in their places too, with their flags.
#include <functional>
#include <set>
#include <string>

#include "platform/ui/StdCtrls.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

constexpr int kKeyCol = 2;
constexpr int kSortBoxCol = 4;
// Record r's sort key: a sort moves nearly every record, no two keys equal.
const char16_t* const kKeys[] = {u"", u"k", u"d", u"j", u"a", u"h", u"c", u"i", u"b", u"g", u"e", u"f"};

struct TSortMoveCase {
  const char* name;
  std::function<void(GridInputCase&)> steps;
};

// Column 1 of every flagged record and of the record whose cell holds the box, read with every
// row shown again (display rows are then real rows).
std::string FlagsAndBox(GridInputCase& t, TCheckBox* box) {
  t.Grid->UnGroup();
  t.Grid->ExpandAll();
  t.Grid->UnHideRowsAll();
  std::set<std::string> flagged;
  for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
    if (t.Grid->RowSelectFlag(r)) flagged.insert(UTF8Encode(t.Grid->GetGridCell(1, r)));
  std::string out;
  for (const std::string& name : flagged) out += name + " ";
  for (int i = 0; i < t.Grid->CellControls()->Count(); ++i)
    if (t.Grid->CellControls()->GetItem(i)->Control == box)
      out += "box " + UTF8Encode(t.Grid->GetGridCell(1, t.Grid->CellControls()->GetItem(i)->Y));
  return out;
}

TEST(GridSortRecordMove, FlagsAndControlsFollowTheirRecordsPastHiddenOnes) {
  const std::vector<TSortMoveCase> cases = {
      // Hidden records 3 and 7 keep their real rows while the shown ones change places around them.
      {"QSort with hidden records",
       [](GridInputCase& t) {
         t.Grid->HideRows(3, 3);
         t.Grid->HideRows(6, 6);  // record 7
         t.Grid->QSort();
       }},
      {"QSort then QUnSort with hidden records",
       [](GridInputCase& t) {
         t.Grid->HideRows(3, 3);
         t.Grid->HideRows(6, 6);
         t.Grid->QSort();
         t.Grid->QUnSort();
       }},
      // Hidden after the first sort, the records take their places in the unsorted order along:
      // the unsort moves every record, hidden or shown.
      {"records hidden between QSort and QUnSort",
       [](GridInputCase& t) {
         t.Grid->QSort();
         t.Grid->HideRows(2, 3);
         t.Grid->QUnSort();
       }},
      // Each group sorts on its own, with a hidden record inside the first group.
      {"QSortGroup with a hidden record",
       [](GridInputCase& t) {
         t.Grid->Group(3);
         t.Grid->HideRows(3, 3);
         t.Grid->QSortGroup();
       }},
  };
  for (const TSortMoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    for (int r = 1; r < t.Grid->RowCount(); ++r) {
      t.Grid->SetGridCell(kKeyCol, r, kKeys[r]);
      t.Grid->SetGridCell(3, r, r <= 6 ? u"A" : u"B");  // the grouping's key
    }
    t.Grid->MouseActions()->SetDisjunctRowSelect(true);
    t.Grid->MouseActions()->SetRowSelectPersistent(true);
    t.Grid->Navigation()->SetMoveRowOnSort(true);
    t.Grid->SortSettings()->SetColumn(kKeyCol);
    for (int r : {2, 3, 5, 9}) t.Grid->SetRowSelect(r, true);
    auto* box = new TCheckBox(t.Form);
    box->SetParent(t.Grid);
    t.Grid->CellControls()->AddControl(kSortBoxCol, 8, box);
    c.steps(t);
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_EQ(FlagsAndBox(t, box), "c1r2 c1r3 c1r5 c1r9 box c1r8");
    t.Grid->CellControls()->Clear();
  }
}

}  // namespace
}  // namespace advgridinput
