// A drag of the class library resting in a margin of the grid scrolls it: one row after the
// initial delay, then one every repeat delay, until the drag leaves, drops or is cancelled.
#include "platform/ui/StdCtrls.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class GridDragScroll : public TAdvGridTest {
 public:
  GridDragScroll() {
    Fill(20, 100);
    Grid->SetDefaultRowHeight(14);
    Grid->SetDefaultColWidth(60);
    Source = new TLabel(Form);
    Source->SetParent(Form);
    Source->SetAutoSize(false);
    Source->SetBounds(520, 20, 80, 20);
    Source->SetCaption(u"Ред");
    Source->DragMode = dmAutomatic;
    Grid->DragScrollOptions()->SetActive(true);
    Grid->SetTopRow(50);
    RunScript();
  }
  // Presses on the label and moves to a point of the grid, where the pointer rests.
  void DragTo(TPoint client) {
    const TPoint from = CenterOf(Source);
    const TPoint to = Grid->ClientToScreen(client);
    Script().Then([from, to] {
      InjectMouseMove(from);
      InjectMouseButton(TMouseButtonId::Left, true, from);
      InjectMouseMove({from.X - 20, from.Y});
      InjectMouseMove(to);
    });
    RunScript();
  }
  void MoveTo(TPoint client) {
    const TPoint to = Grid->ClientToScreen(client);
    Script().Then([to] { InjectMouseMove(to); });
    RunScript();
  }
  void Tick(int ms) {
    Script().AdvanceBy(ms);
    RunScript();
  }
  TLabel* Source = nullptr;
};

TEST_F(GridDragScroll, RestingInTheTopMarginScrollsUpUntilTheDragEnds) {
  DragTo({200, 20});
  ASSERT_TRUE(Source->Dragging());
  EXPECT_TRUE(Grid->DragScrollTimerActive());
  Tick(999);
  EXPECT_EQ(Grid->TopRow(), 50);
  Tick(1);
  EXPECT_EQ(Grid->TopRow(), 49);
  Tick(250);
  EXPECT_EQ(Grid->TopRow(), 48);
  // A move inside the margin starts the first delay over.
  MoveTo({210, 20});
  Tick(250);
  EXPECT_EQ(Grid->TopRow(), 48);
  Tick(750);
  EXPECT_EQ(Grid->TopRow(), 47);
  // The middle of the grid stops it.
  MoveTo({200, 150});
  EXPECT_FALSE(Grid->DragScrollTimerActive());
  Tick(2000);
  EXPECT_EQ(Grid->TopRow(), 47);
  // Back in the bottom margin, then Escape: the drag leaves the grid and the scrolling ends.
  MoveTo({200, Grid->Height() - 10});
  EXPECT_TRUE(Grid->DragScrollTimerActive());
  Script().Then([] { Key(VK_ESCAPE); });
  RunScript();
  EXPECT_FALSE(Source->Dragging());
  EXPECT_FALSE(Grid->DragScrollTimerActive());
  Tick(2000);
  EXPECT_EQ(Grid->TopRow(), 47);
  Check();
}

TEST_F(GridDragScroll, OnDragScrollMayRefuseAndTheDropEndsTheScrolling) {
  bool allow = false;
  int asked = 0;
  Grid->OnDragScroll = [&](TObject*, int, int, TDragScrollDirection&, bool& canScroll) {
    ++asked;
    canScroll = allow;
  };
  bool dropped = false;
  Grid->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; };
  Grid->OnDragDrop = [&](TObject*, TObject* source, int, int) { dropped = source == Source; };
  DragTo({200, 20});
  Tick(1000);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Grid->TopRow(), 50);
  allow = true;
  Tick(250);
  EXPECT_EQ(Grid->TopRow(), 49);
  const TPoint at = Grid->ClientToScreen({200, 20});
  Script().Then([at] { InjectMouseButton(TMouseButtonId::Left, false, at); });
  RunScript();
  EXPECT_TRUE(dropped);
  EXPECT_FALSE(Grid->DragScrollTimerActive());
  Tick(1000);
  EXPECT_EQ(Grid->TopRow(), 49);
  Grid->OnDragScroll = nullptr;
  Check();
}

TEST_F(GridDragScroll, ADirectionTheApplicationTurnsHoldsUntilThePointerMovesAgain) {
  int asked = 0;
  Grid->OnDragScroll = [&](TObject*, int, int, TDragScrollDirection& direction, bool&) {
    // Only the first step is turned from up to down.
    if (++asked == 1) {
      direction >> dsdUp;
      direction << dsdDown;
    }
  };
  DragTo({200, 20});
  Tick(1000);
  EXPECT_EQ(Grid->TopRow(), 51);
  Tick(250);
  EXPECT_EQ(Grid->TopRow(), 52) << "the turned direction holds while the pointer rests";
  Tick(250);
  EXPECT_EQ(Grid->TopRow(), 53);
  // A move inside the margin reads the direction from the pointer again.
  MoveTo({210, 20});
  Tick(1000);
  EXPECT_EQ(Grid->TopRow(), 52);
  EXPECT_EQ(asked, 4);
  Script().Then([] { Key(VK_ESCAPE); });
  RunScript();
  EXPECT_FALSE(Grid->DragScrollTimerActive());
  Grid->OnDragScroll = nullptr;
  Check();
}

}  // namespace
}  // namespace advgridtest
