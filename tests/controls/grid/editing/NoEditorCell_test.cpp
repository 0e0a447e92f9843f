// A cell whose editor type is none opens no editor, and an attempt to edit it leaves the grid
// naming no editor: the type of the edit before is not reported as the active one.
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class NoEditorCell : public GridInput {
 public:
  NoEditorCell() {
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->OnGetEditorType = [this](TObject*, int ACol, int, TEditorType& type) {
      if (ACol == 3) type = Before;
      if (ACol == 4) type = TEditorType::edNone;
    };
  }
  TEditorType Before = TEditorType::edSpinEdit;
};

TEST_F(NoEditorCell, AnAttemptToEditItForgetsTheEditorBefore) {
  for (TEditorType before :
       {TEditorType::edSpinEdit, TEditorType::edFloatSpinEdit, TEditorType::edEditBtn}) {
    SCOPED_TRACE(static_cast<int>(before));
    Before = before;
    ClickCell(3, 5);
    Press(VK_F2);
    ASSERT_TRUE(Grid->EditState().EditActive());
    ASSERT_EQ(Grid->EditState().ActiveEditorType, before);
    Press(VK_RETURN);
    Press(VK_RIGHT);
    ASSERT_EQ(Grid->Col(), 4);
    Press(VK_F2);
    EXPECT_FALSE(Grid->EditState().EditActive());
    EXPECT_EQ(Grid->EditState().ActiveEditorType, TEditorType::edNone);
  }
}

}  // namespace
}  // namespace advgridinput
