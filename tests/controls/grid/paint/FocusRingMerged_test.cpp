// The focus ring round a merged cell: it surrounds the whole merged range, whichever editor the
// cell opens, also after the form moves.
#include "controls/grid/widgets/Controls.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Merges a 2 by 2 block, opens different editors on it and compares the ring's window with the
// block's screen rectangle, before and after the form moves. OnGetEditorType hands out whatever
// the Editor field holds when the grid asks, so a test picks the editor by setting the field
// before ShowInplaceEdit.
class FocusRingMergedTest : public TAdvGridTest {
 public:
  FocusRingMergedTest() {
    Fill(6, 8);
    Grid->SetColWidths(2, 100);
    Grid->SetColWidths(3, 50);
    Grid->SetRowHeights(3, 20);
    Grid->SetRowHeights(4, 25);
    Grid->MergeCells(2, 3, 2, 2);
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->FocusHelper()->SetEnabled(true);
    Grid->OnGetEditorType = [this](TObject*, int, int, TEditorType& type) { type = Editor; };
    Grid->SetFocus();
  }
  // The handler captures this and reads Editor, which is destroyed before the base fixture's part,
  // so it is taken off while both still exist.
  ~FocusRingMergedTest() override { Grid->OnGetEditorType = nullptr; }
  TRect FrameRect() {
    TRect r;
    GetWindowRect(Grid->FocusFrameWindow()->Handle(), &r);
    return r;
  }
  // The merged range on the screen: from the base cell's corner over both columns and rows.
  TRect MergedOnScreen() {
    const TRect base = Grid->CellRect(2, 3);
    const TPoint topLeft = Grid->ClientToScreen(base.TopLeft());
    // Columns 2 and 3 are 100 + 50 = 150 wide and rows 3 and 4 are 20 + 25 = 45 high, so the ring
    // must measure 159 by 54.
    return Rect(topLeft.X, topLeft.Y, topLeft.X + 150, topLeft.Y + 45);
  }
  void ExpectRingRoundTheMergedCell(const char* when) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(Grid->FocusHelperShown());
    const TRect merged = MergedOnScreen(), frame = FrameRect();
    EXPECT_EQ(frame.Left, merged.Left - 4);
    EXPECT_EQ(frame.Top, merged.Top - 4);
    EXPECT_EQ(frame.Width(), merged.Width() + 9);
    EXPECT_EQ(frame.Height(), merged.Height() + 9);
  }

  TEditorType Editor = TEditorType::edNormal;
};

TEST_F(FocusRingMergedTest, TheRingSurroundsTheWholeMergedCell) {
  struct TCase {
    const char* Name;
    TEditorType Editor;
    TPoint Focus;
  } cases[] = {
      {"the default editor on the base cell", TEditorType::edNormal, {2, 3}},
      {"the default editor from a covered cell", TEditorType::edNormal, {3, 4}},
      {"a spin editor", TEditorType::edSpinEdit, {2, 3}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Editor = c.Editor;
    Grid->FocusCell(c.Focus.X, c.Focus.Y);
    Grid->ShowInplaceEdit();
    ExpectRingRoundTheMergedCell("shown");
    Form->SetBounds(Form->Left() + 30, Form->Top() + 10, Form->Width(), Form->Height());
    ExpectRingRoundTheMergedCell("after the form moved");
    // The editor and the ring go and the focus leaves the merge, so the next case cannot pass on a
    // ring left over from this one.
    Grid->HideInplaceEdit();
    Grid->HideFocusHelper();
    Grid->FocusCell(1, 1);
  }
}

}  // namespace
}  // namespace advgridtest
