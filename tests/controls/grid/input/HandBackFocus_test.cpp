// An editor handing a key back to the grid gives the grid the focus as part of the edit: the grid
// is not entered again (no OnEnter, no fresh edit origin), and the key moves on from the cell.
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

TEST(GridHandBackFocus, AKeyHandedBackDoesNotEnterTheGridAgain) {
  GridInputCase t;
  t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
  t.Grid->OnGetEditorType = [](TObject*, int, int, TEditorType& editor) {
    editor = TEditorType::edEditBtn;
  };
  int entered = 0;
  t.Grid->OnEnter = [&entered](TObject*) { ++entered; };
  t.Grid->FocusCell(2, 4);
  t.Press(VK_F2);
  ASSERT_TRUE(t.Grid->EditState().EditActive());
  ASSERT_FALSE(t.Grid->Focused()) << "the editor holds the focus";
  t.TypeText(u"xy");
  t.Press(VK_DOWN);
  EXPECT_TRUE(t.Grid->Focused());
  EXPECT_EQ(t.Grid->Row(), 5);
  EXPECT_EQ(entered, 0) << "the hand-back entered the grid";
  t.Grid->OnEnter = nullptr;
  t.Grid->OnGetEditorType = nullptr;
}

}  // namespace
}  // namespace advgridinput
