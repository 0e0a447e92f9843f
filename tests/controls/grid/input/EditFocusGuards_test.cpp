// The focus moves an edit makes itself are not the person's. An editor that hands a key back is
// taken down (its control disabled and hidden, so the focus leaves it for the form) and the grid
// takes the focus again: the grid is neither left nor entered for that. A person who leaves the
// grid during an edit, by Tab or with the mouse, is still heard once.
#include <string>

#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

struct TGuardedFocusCounts {
  int Entered = 0;
  int Exited = 0;
};

// An edit of cell (2,4) with the given editor, "7" typed into it, the grid's entries and exits
// counted from then on.
void OpenEditorAndType(GridInputCase& t, TEditorType type, TGuardedFocusCounts& counts) {
  t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
  t.Grid->OnGetEditorType = [type](TObject*, int, int, TEditorType& editor) { editor = type; };
  t.Grid->OnEnter = [&counts](TObject*) { ++counts.Entered; };
  t.Grid->OnExit = [&counts](TObject*) { ++counts.Exited; };
  t.Grid->FocusCell(2, 4);
  t.Press(VK_F2);
  ASSERT_TRUE(t.Grid->EditState().EditActive());
  ASSERT_FALSE(t.Grid->Focused()) << "the editor holds the focus";
  t.TypeText(u"7");
}

void ForgetGuardedFocusHandlers(GridInputCase& t) {
  t.Grid->OnEnter = nullptr;
  t.Grid->OnExit = nullptr;
  t.Grid->OnGetEditorType = nullptr;
}

constexpr TEditorType kGuardedEditors[] = {TEditorType::edEditBtn, TEditorType::edComboEdit,
                                           TEditorType::edSpinEdit};

TEST(GridEditFocusGuards, AKeyHandedBackNeitherLeavesNorEntersTheGrid) {
  struct TKeyCase {
    uint16_t Key;
    int RowAfter;
  };
  for (TEditorType type : kGuardedEditors) {
    for (const TKeyCase& c : {TKeyCase{VK_DOWN, 5}, TKeyCase{VK_RETURN, 4}}) {
      SCOPED_TRACE("editor " + std::to_string(static_cast<int>(type)) + ", key " + std::to_string(c.Key));
      GridInputCase t;
      TGuardedFocusCounts counts;
      OpenEditorAndType(t, type, counts);
      t.Press(c.Key);
      EXPECT_TRUE(t.Grid->Focused());
      EXPECT_FALSE(t.Grid->EditState().EditActive());
      EXPECT_EQ(t.Grid->Cells(2, 4), u"7");
      EXPECT_EQ(t.Grid->Row(), c.RowAfter);
      EXPECT_EQ(counts.Exited, 0) << "the take-down left the grid";
      EXPECT_EQ(counts.Entered, 0) << "the hand-back entered the grid again";
      ForgetGuardedFocusHandlers(t);
    }
  }
}

// The guards hold only while the edit moves the focus itself: leaving by Tab (the grid takes no
// Tab here) or by a click on another control is the grid's exit, heard once.
TEST(GridEditFocusGuards, APersonLeavingDuringAnEditLeavesTheGridOnce) {
  for (TEditorType type : kGuardedEditors) {
    for (bool byClick : {false, true}) {
      SCOPED_TRACE("editor " + std::to_string(static_cast<int>(type)) + (byClick ? ", click" : ", Tab"));
      GridInputCase t;
      TGuardedFocusCounts counts;
      OpenEditorAndType(t, type, counts);
      if (byClick) {
        uitest::TUiTest::Click(t.Other);
        t.RunScript();
      } else {
        t.Press(VK_TAB);
      }
      EXPECT_TRUE(t.Other->Focused());
      EXPECT_FALSE(t.Grid->EditState().EditActive());
      EXPECT_EQ(t.Grid->Cells(2, 4), u"7");
      EXPECT_EQ(counts.Exited, 1);
      EXPECT_EQ(counts.Entered, 0);
      ForgetGuardedFocusHandlers(t);
    }
  }
}

}  // namespace
}  // namespace advgridinput
