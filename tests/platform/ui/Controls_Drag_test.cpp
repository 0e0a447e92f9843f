// The class library's drag and drop, driven with the pointer: a label dragged onto a panel, a
// target that refuses, Escape, the automatic drag after its threshold, and the resize veto.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/UiTestSupport.h"

namespace {

// The form holds a label to drag, a panel that accepts just that label and a panel that refuses
// whatever comes. Their handlers turn drag events into text in Events, and the tests compare both
// the texts and their order, so an extra note in a handler breaks several tests at once.
class DragTest : public uitest::TUiTest {
 public:
  DragTest() {
    Application->CreateForm(Form);
    Form->SetBounds(100, 100, 420, 260);
    Label = new TLabel(Form);
    Label->SetParent(Form);
    // Keeps the label at 80 by 20 whatever its caption measures; the width check in the resize
    // test relies on that.
    Label->SetAutoSize(false);
    Label->SetBounds(20, 20, 80, 20);
    Label->SetCaption(u"Члан");
    Taker = MakePanel(150, 20);
    Refuser = MakePanel(150, 140);
    Label->OnStartDrag = [this](TObject*, TDragObject*&) { Note("start"); };
    Label->OnEndDrag = [this](TObject*, TObject* target, int x, int y) {
      Note("end " + Name(target) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    // Only entering and leaving are noted, so moves within the panel add no entries, but the
    // answer in accept is given for each state.
    Taker->OnDragOver = [this](TObject*, TObject* source, int, int, TDragState state, bool& accept) {
      if (state == dsDragEnter) Note(std::string("enter taker") + (source == Label ? " from label" : ""));
      if (state == dsDragLeave) Note("leave taker");
      accept = source == Label;
    };
    Taker->OnDragDrop = [this](TObject*, TObject* source, int x, int y) {
      Note("drop " + Name(source) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    Refuser->OnDragOver = [this](TObject*, TObject*, int, int, TDragState state, bool& accept) {
      if (state == dsDragEnter) Note("enter refuser");
      if (state == dsDragLeave) Note("leave refuser");
      accept = false;
    };
    Refuser->OnDragDrop = [this](TObject*, TObject*, int, int) { Note("drop on refuser"); };
    Form->Show();
  }
  // With these sizes the taker covers 20 to 120 down the form and the refuser 140 to 240, so a
  // point belongs to one of them at most.
  TPanel* MakePanel(int left, int top) {
    auto* panel = new TPanel(Form);
    panel->SetParent(Form);
    panel->SetBounds(left, top, 200, 100);
    return panel;
  }
  // Null is an expected argument here: a drag that ends without a drop reports no target.
  std::string Name(TObject* object) {
    if (!object) return "none";
    if (object == Label) return "label";
    if (object == Taker) return "taker";
    if (object == Refuser) return "refuser";
    return "?";
  }
  TPoint ScreenAt(TControl* control, int x, int y) { return control->ClientToScreen({x, y}); }
  // Presses the left button on the label, then moves to each point in turn.
  void PressAndMove(std::vector<TPoint> points) {
    TPoint from = CenterOf(Label);
    Script().Then([from, points] {
      InjectMouseMove(from);
      InjectMouseButton(TMouseButtonId::Left, true, from);
      for (TPoint p : points) InjectMouseMove(p);
    });
    // The button is still down on return, so a test can look at the drag half way. It must call
    // Release afterwards to finish the press.
    RunScript();
  }
  void Release(TPoint at) {
    Script().Then([at] { InjectMouseButton(TMouseButtonId::Left, false, at); });
    RunScript();
  }
  HCURSOR CursorFor(TCursor cursor) { return Screen->Cursors(cursor); }

  TForm* Form = nullptr;
  TLabel* Label = nullptr;
  TPanel* Taker = nullptr;
  TPanel* Refuser = nullptr;
};

// The order is part of the check: the panel is left before it gets the drop, and the source hears
// of the end last. The coordinates are the panel's own, so the release at 30,40 is reported as
// such.
TEST_F(DragTest, ALabelDraggedOntoAPanelThatTakesItDropsThere) {
  Label->DragMode = dmAutomatic;
  const TPoint onTaker = ScreenAt(Taker, 30, 40);
  // Both points lie in the taker, yet one "enter taker" is expected: the second move is within the
  // same target.
  PressAndMove({ScreenAt(Taker, 10, 10), onTaker});
  EXPECT_TRUE(Label->Dragging());
  EXPECT_EQ(GetCursor(), CursorFor(crDrag)) << "the cursor says the panel takes it";
  Release(onTaker);
  EXPECT_FALSE(Label->Dragging());
  EXPECT_EQ(Events, (std::vector<std::string>{"start", "enter taker from label", "leave taker",
                                              "drop label 30,40", "end taker 30,40"}));
  EXPECT_EQ(GetCapture(), nullptr) << "the drag gives the pointer back";
}

TEST_F(DragTest, ARefusingPanelShowsTheNoDropCursorAndGetsNoDrop) {
  Label->DragMode = dmAutomatic;
  // A cursor other than crDrag shows that the label's own setting is used over a target that
  // accepts.
  Label->DragCursor = crHandPoint;
  const TPoint onRefuser = ScreenAt(Refuser, 50, 50);
  PressAndMove({ScreenAt(Taker, 20, 20)});
  EXPECT_EQ(GetCursor(), CursorFor(crHandPoint)) << "the source's DragCursor where taken";
  Script().Then([onRefuser] { InjectMouseMove(onRefuser); });
  RunScript();
  EXPECT_EQ(GetCursor(), CursorFor(crNoDrop));
  Release(onRefuser);
  EXPECT_FALSE(Label->Dragging());
  // A refused release reports no target and 0,0, not the point where the button came up.
  EXPECT_EQ(Events.back(), "end none 0,0");
  EXPECT_EQ(std::count(Events.begin(), Events.end(), "drop on refuser"), 0);
  // Each panel is left once: the taker when the pointer moves on, the refuser when the drag ends
  // over it.
  EXPECT_EQ(std::count(Events.begin(), Events.end(), "leave taker"), 1);
  EXPECT_EQ(std::count(Events.begin(), Events.end(), "leave refuser"), 1);
}

TEST_F(DragTest, EscapeCancelsTheDragOverATakingPanel) {
  Label->DragMode = dmAutomatic;
  const TPoint onTaker = ScreenAt(Taker, 30, 40);
  PressAndMove({onTaker});
  ASSERT_TRUE(Label->Dragging());
  Script().Then([] { Key(VK_ESCAPE); });
  RunScript();
  EXPECT_FALSE(Label->Dragging());
  EXPECT_EQ(Events, (std::vector<std::string>{"start", "enter taker from label", "leave taker",
                                              "end none 0,0"}));
  // Escape ended the drag while the button was still down, so this release arrives with nothing to
  // drop.
  Release(onTaker);
  EXPECT_EQ(Events.size(), 4u) << "the release afterwards drops nothing";
}

TEST_F(DragTest, TheAutomaticDragAsksNoTargetBeforeTheThreshold) {
  Label->DragMode = dmAutomatic;
  int clicks = 0;
  Label->OnClick = [&](TObject*) { ++clicks; };
  const TPoint from = CenterOf(Label);
  // Four pixels: under the threshold of five. The label is its own target here and refuses.
  PressAndMove({{from.X + 4, from.Y + 4}});
  // Dragging is already true and "start" noted at the press; what waits for the threshold is the
  // asking of targets.
  EXPECT_TRUE(Label->Dragging()) << "waiting for the threshold";
  EXPECT_EQ(Events, (std::vector<std::string>{"start"}));
  Release({from.X + 4, from.Y + 4});
  EXPECT_FALSE(Label->Dragging());
  EXPECT_EQ(Events, (std::vector<std::string>{"start", "end none 0,0"}));
  EXPECT_EQ(clicks, 0) << "an automatic drag takes the press";

  // A manual control does not drag by itself: the press is an ordinary click.
  Events.clear();
  // The mode is switched back so that the BeginDrag call further down is the sole cause of the
  // last drag.
  Label->DragMode = dmManual;
  PressAndMove({ScreenAt(Taker, 30, 40)});
  EXPECT_FALSE(Label->Dragging());
  Release(ScreenAt(Taker, 30, 40));
  EXPECT_TRUE(Events.empty());

  // Started by the program from OnMouseDown, with a threshold of its own.
  Label->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
    // False holds the drag back until the pointer has gone 20 pixels, in place of the usual five.
    Label->BeginDrag(false, 20);
  };
  // 15 pixels is past the usual threshold but short of 20, so no target is asked yet.
  PressAndMove({{from.X + 15, from.Y}});
  EXPECT_EQ(Events, (std::vector<std::string>{"start"}));
  Script().Then([this] { InjectMouseMove(ScreenAt(Taker, 30, 40)); });
  RunScript();
  Release(ScreenAt(Taker, 30, 40));
  EXPECT_EQ(Events.back(), "end taker 30,40");
}

TEST_F(DragTest, OnCanResizeMayChangeOrRefuseANewSize) {
  // The handler gets the proposed size by reference: it may alter width and height, or clear
  // resize to keep the old size.
  Taker->OnCanResize = [](TObject*, int& width, int& height, bool& resize) {
    if (width > 300) resize = false;
    height = std::min(height, 150);
  };
  // A width of 250 passes the 300 limit, and the height of 400 is cut to 150.
  Taker->SetBounds(150, 20, 250, 400);
  EXPECT_EQ(Taker->Width(), 250);
  EXPECT_EQ(Taker->Height(), 150);
  // 320 is over 300, so the whole change is refused and the width stays 250, not 300.
  Taker->SetWidth(320);
  EXPECT_EQ(Taker->Width(), 250) << "refused";
  Taker->SetLeft(160);
  EXPECT_EQ(Taker->Left(), 160) << "a move alone is not asked about";
  Label->OnCanResize = [](TObject*, int&, int&, bool& resize) { resize = false; };
  Label->SetWidth(10);
  EXPECT_EQ(Label->Width(), 80);
}

}  // namespace
