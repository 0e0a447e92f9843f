// Controls placed in cells when rows are removed: a removed row's control is hidden and leaves the
// list, the controls below move up with their rows, whichever removal takes the rows out.
#include <functional>
#include <string>

#include "controls/grid/base/Lists.h"
#include "platform/ui/StdCtrls.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class TRemoveRowsControlsTest : public TAdvGridTest {
 public:
  // A check box in column 1 of real rows 2, 3 and 4.
  void Boxes() {
    Fill(3, 8);
    for (int r = 2; r <= 4; ++r) {
      auto* box = new TCheckBox(Grid);  // gone after the grid, which reads its list to the end
      box->SetParent(Grid);
      Grid->CellControls()->AddControl(1, r, box);
      Box.push_back(box);
    }
    Grid->UpdateCellControls(false);
  }
  // Each listed control's real row, in list order.
  std::vector<int> ListedRows() {
    std::vector<int> rows;
    for (int i = 0; i < Grid->CellControls()->Count(); ++i)
      rows.push_back(Grid->CellControls()->GetItem(i)->Y);
    return rows;
  }
  std::vector<TCheckBox*> Box;
};

struct TRemoveCase {
  const char* name;
  bool hideRowOne;  // real row 1 hidden first: display row 2 is then real row 3
  std::function<void(TZozIvozedOrer*, int)> remove;
};

TEST_F(TRemoveRowsControlsTest, ARemovedRowsControlGoesWhicheverRemovalTakesTheRow) {
  const std::vector<TRemoveCase> cases = {
      {"RemoveRows", false, [](TZozIvozedOrer* g, int r) { g->RemoveRows(r, 1); }},
      {"RemoveRowsKeepHidden", false, [](TZozIvozedOrer* g, int r) { g->RemoveRowsKeepHidden(r, 1); }},
      {"RemoveRows below a hidden row", true, [](TZozIvozedOrer* g, int r) { g->RemoveRows(r, 1); }},
      {"RemoveRowsKeepHidden below a hidden row", true,
       [](TZozIvozedOrer* g, int r) { g->RemoveRowsKeepHidden(r, 1); }},
  };
  for (const TRemoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Box.clear();
    Grid->UnHideRowsAll();
    Grid->CellControls()->Clear();
    Boxes();
    if (c.hideRowOne) Grid->HideRows(1, 1);
    // Real row 3, the middle box's row.
    c.remove(Grid, Grid->DisplRowIndex(3));
    Check();
    EXPECT_FALSE(Box[1]->Visible()) << "the removed row's control stays on screen";
    EXPECT_EQ(ListedRows(), (std::vector<int>{2, 3})) << "listed controls";
    EXPECT_TRUE(Box[2]->Visible());
    // The lower box stands on its row's new place, with nothing over it.
    const TRect cell = Grid->CellRect(1, Grid->DisplRowIndex(3));
    EXPECT_EQ(Box[2]->Top(), cell.Top - 1);
    EXPECT_EQ(Grid->GetGridCell(1, Grid->DisplRowIndex(3)), Text(1, 4));
  }
}

}  // namespace
}  // namespace advgridtest
