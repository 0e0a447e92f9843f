// Tab with AdvanceAutoEdit opens the editor of the cell it reaches, as a click there would: the
// program's mouse handlers hear nothing of that click, and a check box is not toggled by it.
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace {

using namespace advgridinput;

class GridTabOpens : public GridInput {};

TEST_F(GridTabOpens, TheReachedCellOpensAsAClickWould) {
  struct TCase {
    const char* Name;
    bool Editing;      // goEditing
    bool AutoEdit;     // Navigation.AdvanceAutoEdit
    bool CheckTarget;  // the cell reached holds a check box
    bool Opens;
  };
  const TCase cases[] = {
      {"editing grid: the next cell's editor opens", true, true, false, true},
      {"AdvanceAutoEdit off: no editor", true, false, false, false},
      {"no goEditing: a click opens nothing either", false, true, false, false},
      {"a check box cell is not clicked", true, true, true, false},
  };
  int mouseEvents = 0;
  Grid->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++mouseEvents; };
  Grid->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++mouseEvents; };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (Grid->EditorMode()) Grid->HideInplaceEdit();
    TGridOptions options = Grid->Options() + TGridOptions{goTabs};
    if (c.Editing) {
      options << goEditing;
    } else {
      options >> goEditing;
    }
    Grid->SetOptions(options);
    Grid->Navigation()->SetAdvanceAutoEdit(c.AutoEdit);
    if (c.CheckTarget) Grid->AddCheckBox(3, 4, false, false);
    Grid->FocusCell(2, 4);
    mouseEvents = 0;
    Press(VK_TAB);
    EXPECT_EQ(Grid->Col(), 3);
    EXPECT_EQ(Grid->Row(), 4);
    EXPECT_EQ(Grid->EditorMode(), c.Opens);
    EXPECT_EQ(mouseEvents, 0) << "the program's mouse handlers hear no simulated click";
    if (c.Opens) {
      ASSERT_NE(Grid->InplaceEditor(), nullptr);
      EXPECT_TRUE(Grid->InplaceEditor()->Visible());
      EXPECT_EQ(Grid->InplaceEditor()->Text(), u"c3r4");
    }
    if (c.CheckTarget) {
      bool state = true;
      ASSERT_TRUE(Grid->GetCheckBoxState(3, 4, state));
      EXPECT_FALSE(state) << "the box keeps its state";
    }
  }
  // The handlers are the program's again after the advance.
  Grid->Navigation()->SetAdvanceAutoEdit(true);
  EXPECT_TRUE(Grid->OnMouseDown);
  EXPECT_TRUE(Grid->OnMouseUp);
}

}  // namespace
