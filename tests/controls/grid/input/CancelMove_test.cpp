// A window that takes the mouse during a header move (a modal form shown from OnColumnMoving or
// OnRowMoving) cancels the move: the floating header, the arrows and the drag cursor go, the
// drag end is told once, and the release that follows moves nothing.
#include "controls/grid/input/DragWindows.h"
#include "controls/grid/widgets/Controls.h"
#include "platform/ui/Screen.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"
#include "tests/controls/grid/dropdown/GridDropDownTestSupport.h"

namespace advgridinput {
namespace {

TEST(GridCancelMove, AModalFormShownWhileMovingEndsTheMove) {
  for (const bool columns : {true, false}) {
    SCOPED_TRACE(columns ? "column" : "row");
    GridInputCase t;
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{columns ? goColMoving : goRowMoving});
    // The floating header, not the picture of the cells, goes with the pointer.
    t.Grid->DragDropSettings()->SetShowCells(false);
    TForm* dialog = nullptr;
    Application->CreateForm(dialog);
    dialog->SetBounds(300, 300, 160, 100);
    int modals = 0, begins = 0, ends = 0;
    const auto showModal = [&] {
      if (modals++ > 0) return;
      t.Script().Then([&] { dialog->SetModalResult(mrOk); });
      dialog->ShowModal();
    };
    t.Grid->OnColumnMoving = [&](TObject*, int, bool&) { showModal(); };
    t.Grid->OnRowMoving = [&](TObject*, int, bool&) { showModal(); };
    t.Grid->OnDragBeginNotify = [&](TObject*) { ++begins; };
    t.Grid->OnDragEndNotify = [&](TObject*) { ++ends; };
    const std::vector<String> before = t.Column(2);
    const String header = t.Grid->GetGridCell(2, 0);
    bool buttonAfterModal = true;
    TCursor cursorAfterModal = crDrag;
    const TPoint from = columns ? t.CellPoint(2, 0) : t.CellPoint(0, 2);
    const TPoint to = columns ? t.CellPoint(4, 0) : t.CellPoint(0, 5);
    t.DragCells(from, to, [&] {
      buttonAfterModal = IsWindowVisible(t.Grid->HeaderDragButton()->Handle());
      cursorAfterModal = Screen->Cursor();
    });
    EXPECT_EQ(modals, 1);
    EXPECT_FALSE(buttonAfterModal) << "the floating header went with the modal form";
    EXPECT_EQ(cursorAfterModal, crDefault);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(t.Grid->GridState(), gsNormal);
    EXPECT_EQ(t.Column(2), before) << "nothing moved";
    EXPECT_EQ(t.Grid->GetGridCell(2, 0), header);
    EXPECT_EQ(t.Grid->GetGridCell(2, 2), u"c2r2");
    for (int i = 0; i < 4; ++i) {
      TArrowWindow* arrow = t.Grid->ArrowWindow(i);
      ASSERT_NE(arrow, nullptr);
      EXPECT_FALSE(arrow->HandleAllocated() && IsWindowVisible(arrow->Handle())) << "arrow " << i;
    }
    // The next move by hand works as ever.
    t.DragCells(from, to);
    EXPECT_NE(t.Grid->GetGridCell(2, 2), u"c2r2");
    EXPECT_EQ(ends, 2);
  }
}

// In a drop-down's list, a move cancelled by a dialog the program shows ends the drag for the
// popup too: the block that kept the popup open through the drag is lifted at once.
class GridDropDownCancelMove : public griddropdowntest::TGridDropDownTest {};

TEST_F(GridDropDownCancelMove, AModalFormShownWhileMovingLiftsThePopupsBlock) {
  SetItems({u"Гордана", u"Ана", u"Драгана"});
  Open();
  Grid()->SetOptions(Grid()->Options() + TGridOptions{goColMoving});
  Grid()->DragDropSettings()->SetShowCells(false);
  RunScript();
  TForm* dialog = nullptr;
  Application->CreateForm(dialog);
  dialog->SetBounds(300, 300, 160, 100);
  int modals = 0;
  bool blockedDuring = false;
  DropDown->OnGridColumnMoving = [&](TObject*, int, bool&) {
    if (modals++ > 0) return;
    blockedDuring = DropDown->DropDownForm()->ActivationBlocked;
    Script().Then([&] { dialog->SetModalResult(mrOk); });
    dialog->ShowModal();
  };
  const auto headerPoint = [&](int col) {
    const TRect r = Grid()->CellRect(col, 0);
    return Grid()->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  const TPoint from = headerPoint(0), to = headerPoint(1);
  InjectMouseMove(from);
  InjectMouseButton(TMouseButtonId::Left, true, from);
  RunScript();
  for (int step = 1; step <= 4; ++step) {
    InjectMouseMove({from.X + (to.X - from.X) * step / 4, from.Y});
    RunScript();
  }
  EXPECT_EQ(modals, 1);
  EXPECT_TRUE(blockedDuring) << "the drag kept the popup open while the dialog showed";
  EXPECT_FALSE(DropDown->DropDownForm()->ActivationBlocked) << "the cancelled drag lifted the block";
  InjectMouseButton(TMouseButtonId::Left, false, to);
  RunScript();
  EXPECT_EQ(Grid()->Cells(0, 0), u"Name") << "the cancelled move moved nothing";
  EXPECT_FALSE(DropDown->DropDownForm()->ActivationBlocked);
}

}  // namespace
}  // namespace advgridinput
