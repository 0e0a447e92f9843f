// Controls shown in cells stay with their row while it is hidden: hidden with it, and shown
// again when it comes back, whatever hid it.
#include "controls/grid/base/Lists.h"
#include "platform/ui/StdCtrls.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class THiddenControlsTest : public TAdvGridTest {
 public:
  // A check box in column 1 of rows 2, 3 and 4; the one of row 4 hidden by the application.
  THiddenControlsTest() {
    Fill(3, 7);
    for (int r = 2; r <= 4; ++r) {
      auto* box = new TCheckBox(Form);
      box->SetParent(Grid);
      box->SetVisible(r != 4);
      Grid->CellControls()->AddControl(1, r, box);
      Boxes.push_back(box);
    }
  }
  std::vector<bool> Visible() {
    std::vector<bool> out;
    for (TCheckBox* box : Boxes) out.push_back(box->Visible());
    return out;
  }
  std::vector<TCheckBox*> Boxes;
};

using Flags = std::vector<bool>;

TEST_F(THiddenControlsTest, AControlLeavesAndComesBackWithItsRow) {
  Grid->HideRows(3, 4);
  EXPECT_EQ(Visible(), (Flags{true, false, false}));
  Grid->UnHideRows(3, 4);
  EXPECT_EQ(Visible(), (Flags{true, true, false})) << "the one hidden before stays hidden";
  Check();
  // A filter level and its removal do the same.
  Grid->Filter()->FindColumnFilter(1)->SetCondition(u"!1:2");
  Grid->SetFilterActive(true);
  EXPECT_EQ(Visible(), (Flags{false, true, false}));
  Grid->RemoveLastFilter();
  EXPECT_EQ(Visible(), (Flags{true, true, false}));
  // Rows inserted above while it is hidden: the control follows its row's new place.
  Grid->HideRows(2, 2);
  Grid->InsertRows(1, 2, true);
  Grid->UnHideRowsAll();
  EXPECT_EQ(Visible(), (Flags{true, true, false}));
  EXPECT_EQ(Grid->CellControls()->GetItem(0)->Y, 4);
  // The hidden row came back among its own neighbours, below the inserted rows.
  EXPECT_EQ(Grid->GetGridCell(0, 4), Text(0, 2));
  EXPECT_EQ(Grid->GetGridCell(0, 5), Text(0, 3));
  Check();
}

}  // namespace
}  // namespace advgridtest
