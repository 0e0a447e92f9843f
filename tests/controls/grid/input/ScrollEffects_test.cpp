// What a scroll of the rows does besides moving them: an open editor other than the plain one
// (a combo, say) is taken down, since it would stay where its cell was; the plain editor
// scrolls with its cell.
#include "controls/grid/editing/Editors.h"
#include "platform/win/Messages.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

void ScrollOneRowDown(GridInput& t) {
  t.Grid->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
  t.RunScript();
  advgridtest::CheckGridInvariants(t.Grid);
}

TEST(GridScrollEffects, AnEditorOtherThanThePlainOneIsTakenDown) {
  struct Case {
    const char* name;
    TEditorType type;
    bool staysOpen;
  };
  const Case cases[] = {{"combo list", TEditorType::edComboList, false},
                        {"plain edit", TEditorType::edNormal, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->SetRowCount(40);
    t.Fill();
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
    const TEditorType type = c.type;
    t.Grid->OnGetEditorType = [type](TObject*, int, int, TEditorType& editor) { editor = type; };
    t.Grid->FocusCell(2, 4);
    t.Press(VK_F2);
    ASSERT_TRUE(t.Grid->EditState().EditActive());
    if (c.type == TEditorType::edComboList) {
      ASSERT_TRUE(t.Grid->GridCombo()->Visible());
    }
    ScrollOneRowDown(t);
    ASSERT_EQ(t.Grid->TopRow(), 2) << "the rows scrolled";
    EXPECT_EQ(t.Grid->EditState().EditActive(), c.staysOpen);
    if (c.type == TEditorType::edComboList) {
      EXPECT_FALSE(t.Grid->GridCombo()->Visible());
    }
    if (c.staysOpen) {
      EXPECT_TRUE(t.Grid->EditorMode());
    }
    t.Grid->OnGetEditorType = nullptr;
  }
}

}  // namespace
}  // namespace advgridinput
