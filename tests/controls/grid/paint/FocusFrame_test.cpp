// The focus frame: a translucent ring, 4 pixels outside the edited cell on each side, that lets the
// cell show through, follows the form when it moves and goes when the editor closes.
#include "controls/grid/widgets/NoActiveForm.h"
#include "controls/grid/widgets/Controls.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Drives the focus ring by opening and closing the in-place editor, then reads the ring's window
// back through GetWindowRect, its extended style and the pixels it shows. The fixture turns on
// editing and the focus helper and focuses cell (2, 3) but leaves the editor closed, so a test can
// still change settings before ShowInplaceEdit. CellOnScreen works the cell's place out anew at
// every call, which keeps comparisons valid after the form has moved. The last test uses the plain
// grid fixture and checks how a TNoActiveForm answers activation messages and a click.
class FocusFrameTest : public TAdvGridTest {
 public:
  FocusFrameTest() {
    Fill(5, 8);
    Grid->SetColWidths(2, 100);
    Grid->SetRowHeights(3, 20);
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->FocusHelper()->SetEnabled(true);
    Grid->SetFocus();
    Grid->FocusCell(2, 3);
  }
  HWND Frame() { return Grid->FocusFrameWindow()->Handle(); }
  TRect FrameRect() {
    TRect r;
    GetWindowRect(Frame(), &r);
    return r;
  }
  TRect CellOnScreen() {
    // CellRect is in the grid's client coordinates and GetWindowRect gives screen ones, so the
    // corner is converted and the cell's size added to it.
    TRect cell = Grid->CellRect(2, 3);
    TPoint topLeft = Grid->ClientToScreen(cell.TopLeft());
    return Rect(topLeft.X, topLeft.Y, topLeft.X + cell.Width(), topLeft.Y + cell.Height());
  }
};

TEST_F(FocusFrameTest, TheRingSurroundsTheEditedCellAndTheCellShowsThrough) {
  Grid->ShowInplaceEdit();
  ASSERT_TRUE(Grid->EditorMode());
  ASSERT_TRUE(Grid->FocusHelperShown());
  EXPECT_TRUE(IsWindowVisible(Frame()));
  const TRect cell = CellOnScreen();
  ASSERT_EQ(cell.Width(), 100);
  ASSERT_EQ(cell.Height(), 20);
  const TRect frame = FrameRect();
  EXPECT_EQ(frame.Left, cell.Left - 4);
  EXPECT_EQ(frame.Top, cell.Top - 4);
  // 4 pixels on the left and 5 past the cell's exclusive right edge give 4 + 100 + 5 = 109; the
  // height is 4 + 20 + 5 = 29.
  EXPECT_EQ(frame.Width(), 109);
  EXPECT_EQ(frame.Height(), 29);
  EXPECT_NE(GetActiveWindow(), Frame()) << "the frame never takes the activation";
  EXPECT_TRUE(GetWindowLongPtr(Frame(), GWL_EXSTYLE) & WS_EX_LAYERED);

  // The ring is translucent glow; the cell's own area is cut out of the window.
  const uint32_t ring = Script().ShownPixel(Frame(), 54, 3);
  // The top byte is alpha, then red, green and blue. Row 3 is the last ring row above the cell,
  // which starts at row 4 of the window.
  const uint32_t alpha = ring >> 24;
  EXPECT_GT(alpha, 0u) << std::hex << ring;
  EXPECT_LT(alpha, 255u) << std::hex << ring;
  EXPECT_GT(ring & 0xFF, (ring >> 16) & 0xFF) << std::hex << ring << ": blue above red";
  // (54, 14) is the middle of the 109 by 29 window, well within the cut-out.
  EXPECT_EQ(Script().ShownPixel(Frame(), 54, 14) >> 24, 0u) << "inside the cell";
}

TEST_F(FocusFrameTest, TheRingFollowsTheFormAndGoesWithTheEditor) {
  Grid->ShowInplaceEdit();
  ASSERT_TRUE(Grid->FocusHelperShown());
  const TRect before = FrameRect();
  Form->SetBounds(Form->Left() + 35, Form->Top() + 20, Form->Width(), Form->Height());
  const TRect after = FrameRect();
  EXPECT_EQ(after.Left, before.Left + 35);
  EXPECT_EQ(after.Top, before.Top + 20);
  EXPECT_EQ(after.Left, CellOnScreen().Left - 4);
  EXPECT_EQ(after.Width(), 109);

  // Closing the editor takes the ring away; later moves leave the hidden window alone.
  Grid->HideInplaceEdit();
  EXPECT_FALSE(Grid->FocusHelperShown());
  EXPECT_FALSE(IsWindowVisible(Frame()));
  const TRect hidden = FrameRect();
  Form->SetBounds(Form->Left() - 50, Form->Top(), Form->Width(), Form->Height());
  EXPECT_EQ(FrameRect().Left, hidden.Left);
}

TEST_F(FocusFrameTest, WithoutTheHelperNoRingShows) {
  Grid->FocusHelper()->SetEnabled(false);
  Grid->ShowInplaceEdit();
  ASSERT_TRUE(Grid->EditorMode());
  EXPECT_FALSE(Grid->FocusHelperShown());
  EXPECT_FALSE(IsWindowVisible(Frame()));
}

TEST_F(TAdvGridTest, AFormThatNeverActivatesLeavesTheFocusWhereItIs) {
  Grid->SetFocus();
  auto* floating = new TNoActiveForm(Form);
  floating->SetBounds(100, 100, 80, 40);
  floating->Show();
  HWND window = floating->Handle();
  const LONG_PTR style = GetWindowLongPtr(window, GWL_STYLE);
  EXPECT_EQ(style & (WS_POPUP | WS_DISABLED | WS_BORDER), WS_POPUP | WS_DISABLED | WS_BORDER);
  EXPECT_EQ(floating->Perform(WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
  EXPECT_EQ(floating->Perform(WM_ACTIVATE, WA_ACTIVE, 0), 1);
  // The click is queued here and carried out by RunScript, so the focus checks have to come after
  // that call.
  Script().Then([&] { ClickAt(CenterOf(floating)); });
  RunScript();
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
  EXPECT_TRUE(Grid->Focused());
  delete floating;
}

}  // namespace
}  // namespace advgridtest
