// Ending an edit by the keys a person presses: Tab in a validating grid ends it through the grid
// rather than moving the focus on to the next control of the form.
#include "controls/grid/editing/AdvInplaceEdit.h"
#include "platform/ui/StdCtrls.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class GridEditEndKeys : public GridInput {
 public:
  GridEditEndKeys() { Grid->SetOptions(Grid->Options() + TGridOptions{goEditing}); }
  ~GridEditEndKeys() override { Grid->OnCellValidate = nullptr; }
};

TEST_F(GridEditEndKeys, TabInAValidatingGridEndsTheEditThroughTheGrid) {
  ASSERT_FALSE(Grid->Options().Contains(goTabs));
  bool accept = false;
  int asked = 0;
  bool movedOnBeforeAsked = false;
  Grid->OnCellValidate = [&](TObject*, int, int, String&, bool& valid) {
    ++asked;
    movedOnBeforeAsked = movedOnBeforeAsked || Other->Focused();
    valid = accept;
  };
  Grid->FocusCell(2, 3);
  Press(VK_F2);
  Press(VK_END);
  TypeText(u"x");
  ASSERT_TRUE(Grid->EditorMode());
  Press(VK_TAB);
  // Refused: the editor keeps the focus with the value the validation left; the form did not
  // move on.
  EXPECT_GE(asked, 1);
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_TRUE(Grid->InplaceEditor()->Focused());
  EXPECT_FALSE(Other->Focused());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"c2r3");
  EXPECT_EQ(Grid->GetGridCell(2, 3), u"c2r3");
  // Accepted: the value is stored and the edit is over.
  accept = true;
  Press(VK_END);
  TypeText(u"y");
  Press(VK_TAB);
  EXPECT_EQ(Grid->GetGridCell(2, 3), u"c2r3y");
  EXPECT_FALSE(Grid->InplaceEditor()->Focused());
  // The grid took the Tab and checked the value first; only then did the Tab move the focus on
  // to the form's next control.
  EXPECT_FALSE(movedOnBeforeAsked);
  EXPECT_TRUE(Other->Focused());
  EXPECT_FALSE(Grid->Focused());
}

}  // namespace
}  // namespace advgridinput

namespace advgridinput {
namespace {

class GridEditEndKeys2 : public GridInput {
 public:
  GridEditEndKeys2() { Grid->SetOptions(Grid->Options() + TGridOptions{goEditing}); }
  ~GridEditEndKeys2() override { Grid->OnGetEditMask = nullptr; }
};

// With Enter making new lines, Ctrl+Enter ends the edit.
TEST_F(GridEditEndKeys2, CtrlEnterEndsAnEditWhoseEnterMakesNewLines) {
  Grid->Navigation()->SetLineFeedOnEnter(true);
  Grid->Navigation()->SetAllowCtrlEnter(true);
  Grid->Multilinecells = true;
  Grid->FocusCell(2, 3);
  Press(VK_F2);
  Press(VK_END);
  Press(VK_RETURN);
  TypeText(u"x");
  ASSERT_TRUE(Grid->EditorMode());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"c2r3\r\nx");
  Press(VK_RETURN, {VK_CONTROL});
  EXPECT_FALSE(Grid->InplaceEditor()->Visible());
  EXPECT_EQ(Grid->GetGridCell(2, 3), u"c2r3\r\nx");
}

// The editor's text inset; the grid's WordWrap reaches an open editor at once: its window wraps
// without scrolling sideways.
TEST_F(GridEditEndKeys2, TheTextInsetAndWordWrapReachTheOpenEditor) {
  Grid->SetWordWrap(false);
  Grid->FocusCell(2, 3);
  Press(VK_F2);
  auto* editor = dynamic_cast<TAdvInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  ASSERT_FALSE(editor->WordWrapping());
  // The text sits inset as the painted cell's text does.
  TRect text;
  editor->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
  EXPECT_EQ(text, (TRect{3, 3, editor->Width() - 2, editor->Height()}));
  Grid->SetWordWrap(true);
  EXPECT_TRUE(editor->WordWrapping());
  EXPECT_EQ(GetWindowLongPtr(editor->Handle(), GWL_STYLE) & ES_AUTOHSCROLL, 0);
  Grid->SetWordWrap(false);
  EXPECT_FALSE(editor->WordWrapping());
  EXPECT_NE(GetWindowLongPtr(editor->Handle(), GWL_STYLE) & ES_AUTOHSCROLL, 0);
}

// A masked cell filled to its end moves on by itself with AdvanceAuto.
TEST_F(GridEditEndKeys2, AFilledMaskAdvancesWithAdvanceAuto) {
  Grid->OnGetEditMask = [](TObject*, int, int, String& mask) { mask = u"000;1;_"; };
  Grid->Navigation()->SetAdvanceAuto(true);
  Grid->Navigation()->SetAdvanceAutoEdit(false);
  Grid->SetGridCell(2, 3, u"");
  Grid->FocusCell(2, 3);
  Press(VK_F2);
  Press(VK_HOME);
  TypeText(u"12");
  EXPECT_EQ(Grid->Col(), 2) << "not yet full";
  TypeText(u"3");
  EXPECT_EQ(Grid->GetGridCell(2, 3), u"123");
  EXPECT_EQ(Grid->Col(), 3);
}

}  // namespace
}  // namespace advgridinput
