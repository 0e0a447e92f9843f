// Persistent row flags are kept by record (real row). With a row hidden above,
// each action that flags or reads a row by where it is shown must reach the
// record shown there: a find that jumps, the editor's row move, the header's
// and a row's check box, and the row boxes as they are read.
#include <functional>
#include <set>

#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class ShownRowFlags : public GridInput {
public:
  // Real data rows whose flag is set (the header's flag is its own box's
  // state).
  std::set<int> Flagged() const {
    std::set<int> rows;
    for (int r = Grid->FixedRows(); r < Grid->RowSelectFlagCount(); ++r)
      if (Grid->RowSelectFlag(r))
        rows.insert(r);
    return rows;
  }
};

TEST_F(ShownRowFlags, ActionsOnAShownRowFlagItsRecord) {
  using TFind = TZozIvozedOrer::TFindOption;
  // Real row 2 is hidden: shown row 2 holds real row 3.
  std::set<int> allShown;
  for (int r = 1; r < kRows; ++r)
    if (r != 2)
      allShown.insert(r);
  struct TCase {
    const char *Name;
    bool RowBoxes;
    std::function<void(ShownRowFlags &)> Act;
    std::set<int> Expected;
  } cases[] = {
      {"a find that jumps to its match",
       false,
       [](ShownRowFlags &t) {
         t.Grid->FindCell({-1, -1}, u"c2r3",
                          TZozIvozedOrer::TFindParams{TFind::fnAutoGoto});
       },
       {3}},
      {"the editor's Down key",
       false,
       [](ShownRowFlags &t) {
         t.Grid->FocusCell(2, 1);
         t.Press(VK_F2);
         ASSERT_TRUE(t.Grid->EditorMode());
         t.Press(VK_DOWN);
         EXPECT_EQ(t.Grid->Row(), 2);
       },
       {3}},
      {"the header's check box", true,
       [](ShownRowFlags &t) { t.ClickCell(0, 0); }, allShown},
      {"a row's check box",
       true,
       [](ShownRowFlags &t) { t.ClickCell(0, 2); },
       {3}},
      {"a record flagged by the program",
       true,
       [](ShownRowFlags &t) { t.Grid->SetRowSelect(3, true); },
       {3}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Grid->MouseActions()->SetDisjunctRowSelect(true);
    Grid->MouseActions()->SetRowSelectPersistent(true);
    Grid->MouseActions()->SetHotmailRowSelect(c.RowBoxes);
    Grid->MouseActions()->SetCheckAllCheck(c.RowBoxes);
    Grid->HideRows(2, 2);
    ASSERT_EQ(Grid->RealRowIndex(2), 3);
    c.Act(*this);
    advgridtest::CheckGridInvariants(Grid);
    EXPECT_EQ(Flagged(), c.Expected);
    // The row boxes read the record shown in their row.
    if (c.RowBoxes)
      for (int r = 1; r < Grid->RowCount(); ++r) {
        const bool want = c.Expected.count(Grid->RealRowIndex(r)) > 0;
        bool state = !want;
        EXPECT_TRUE(Grid->GetCheckBoxState(0, r, state));
        EXPECT_EQ(state, want) << "shown row " << r;
        EXPECT_EQ(Grid->GetCellGraphic(0, r)->CellBoolean, want)
            << "drawn box of shown row " << r;
      }
    Grid->HideInplaceEdit();
    Grid->UnHideRowsAll();
    Grid->ClearRowSelect();
    Grid->MouseActions()->SetHotmailRowSelect(false);
    Grid->MouseActions()->SetCheckAllCheck(false);
  }
}

} // namespace
} // namespace advgridinput
