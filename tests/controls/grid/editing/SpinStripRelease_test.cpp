// A press on the always-visible spin buttons asks the spin editor opened by that click to step
// once. The request ends with the release: a spin edit opened later from the keyboard shows the
// cell's value unstepped.
#include "controls/grid/editing/Editors.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

std::string U8(const String& s) { return UTF8Encode(s); }

class SpinStripRelease : public GridInput {
 public:
  SpinStripRelease() {
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->ControlLook()->SetSpinButtonsAlwaysVisible(true);
    Grid->OnHasSpinEdit = [](TObject*, int ACol, int, bool& has) { has = ACol == 3; };
    Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& type) {
      if (ACol == 3) type = TEditorType::edSpinEdit;
    };
    for (int r = 1; r < kRows; ++r) Grid->SetGridCell(3, r, u"5");
  }
};

TEST_F(SpinStripRelease, KeyOpenedSpinDoesNotStepAfterAStripClick) {
  struct Case {
    const char* what;
    int dy;  // from the cell's top
  };
  const TRect r = Grid->CellRect(3, 4);
  for (const Case& c : {Case{"upper half", 3}, Case{"lower half", r.Height() - 3}}) {
    SCOPED_TRACE(c.what);
    ClickAt({r.Right - 4, r.Top + c.dy});
    ASSERT_EQ(Grid->Row(), 4);
    Press(VK_ESCAPE);
    Press(VK_DOWN);
    Press(VK_DOWN);
    ASSERT_EQ(Grid->Col(), 3);
    ASSERT_EQ(Grid->Row(), 6);
    Press(VK_F2);
    TGridSpin* spin = Grid->GetSpinEditor();
    ASSERT_TRUE(spin->Visible());
    EXPECT_EQ(U8(spin->Text()), "5");
    Press(VK_ESCAPE);
    EXPECT_EQ(U8(Grid->GetGridCell(3, 6)), "5");
  }
}

// The click's own editor still steps: a click on the strip of the focused cell opens the spin
// one step on.
TEST_F(SpinStripRelease, StripClickOnTheFocusedCellOpensTheSpinStepped) {
  ClickCell(3, 4);
  const TRect r = Grid->CellRect(3, 4);
  ClickAt({r.Right - 4, r.Top + 3});
  TGridSpin* spin = Grid->GetSpinEditor();
  ASSERT_TRUE(spin->Visible());
  EXPECT_EQ(U8(spin->Text()), "6");
}

}  // namespace
}  // namespace advgridinput
