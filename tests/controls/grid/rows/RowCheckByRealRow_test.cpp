// A row check box set by real row: its state is its row's selection flag, which persistent flags
// keep by real row, so a hidden row's box is set as well as a shown one's; without persistent
// flags a hidden row holds no flag and the setting answers that it set nothing.
#include <set>

#include "controls/grid/core/CellGraphic.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

TEST_F(TAdvGridTest, ARowCheckBoxIsSetByItsRealRowAlsoWhileHidden) {
  struct TCase {
    const char* Name;
    bool Hotmail, Persistent;
    int Set;  // real row
    bool Answer;
    std::set<int> Flagged;  // real rows, every row shown again
  } cases[] = {
      {"the shared box of a hidden row", true, true, 2, true, {2}},
      {"a box of its own in a hidden row", false, true, 2, true, {2}},
      {"a shown row below the hidden one", true, true, 4, true, {4}},
      {"a hidden row without persistent flags", true, false, 2, false, {}},
      {"a shown row without persistent flags", true, false, 4, true, {4}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Fill(3, 6);
    Grid->MouseActions()->SetDisjunctRowSelect(true);
    Grid->MouseActions()->SetRowSelectPersistent(c.Persistent);
    Grid->MouseActions()->SetHotmailRowSelect(c.Hotmail);
    if (!c.Hotmail)
      for (int r = 1; r < 6; ++r) Grid->CreateCellGraphic(0, r)->CellType = TCellType::ctRowCheckBox;
    Grid->HideRows(2, 2);
    EXPECT_EQ(Grid->SetRealRowCheckState(0, c.Set, true), c.Answer);
    uint8_t state = 9;
    if (c.Answer) {
      EXPECT_TRUE(Grid->GetRealRowCheckState(0, c.Set, state));
      EXPECT_EQ(state, 1);
    }
    Grid->UnHideRowsAll();
    Check();
    std::set<int> flagged;
    for (int r = 1; r < 6; ++r)
      if (Grid->GetRowSelect(r)) flagged.insert(r);
    EXPECT_EQ(flagged, c.Flagged);
    Grid->ClearRowSelect();
    Grid->MouseActions()->SetHotmailRowSelect(false);
    // A row check box belongs to whoever supplied it: the grid lets go of it, the test frees it.
    for (int r = 1; r < 6; ++r) {
      TCellGraphic* own = c.Hotmail ? nullptr : Grid->GetCellGraphic(0, r);
      Grid->RemoveCellGraphic(0, r);
      delete own;
    }
  }
}

}  // namespace
}  // namespace advgridtest
