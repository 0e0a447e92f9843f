// Boxes that a timer raises in the middle of a mouse drag, on a real X server: a header of the
// string grid being moved and a selection of text being dragged to another edit. The box ends the
// drag whether the person lets go over the box and clicks its button, or holds the button through
// the box, answers it with Enter and lets go over the target only then: nothing moves or lands,
// nothing holds the pointer, and every window of the program is enabled again.
#include <functional>
#include <string>
#include <vector>

#include "controls/edit/AdvEdDD.h"
#include "controls/edit/AdvEdit.h"
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/input/DragWindows.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

// How the person meets the box in the middle of the drag.
enum class TAnswer { LetGoAndClick, HoldAndPressEnter };

class ModalBoxGui : public TX11GuiTest {
 public:
  TForm* MakeForm() {
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption(u"Членови");
    form->SetBounds(40, 40, 520, 320);
    return form;
  }
  void Show(TForm* form) {
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  }
  void MoveTo(TPoint root) {
    FakeMotion(Test, root.X, root.Y);
    Sync(Test);
    PumpBriefly();
  }
  void Button(bool down) {
    FakeButton(Test, 1, down);
    Sync(Test);
  }

  // Raises a box from a timer while the drag goes on (`start`, run once the timer is set, may
  // begin it); from inside the box the person looks (`look`), answers as `answer` says and,
  // still holding the button, lets go at `letGo` once the box is gone.
  void BoxDuringTheDrag(TForm* form, TAnswer answer, TPoint letGo, std::function<void()> start,
                        std::function<void()> look) {
    Events.clear();
    auto* inside = new TTimer(form);
    inside->SetEnabled(false);
    inside->SetInterval(150);
    inside->SetOnTimer([=, this](TObject*) {
      inside->SetEnabled(false);
      auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveCustomForm());
      if (!box) return ADD_FAILURE() << "no box is active";
      look();
      if (answer == TAnswer::LetGoAndClick) {
        Button(false);
        TMessageButton* ok = box->ButtonFor(mrOk);
        ClickAt(RootPointOf(box, ok, {ok->Width() / 2, ok->Height() / 2}));
      } else {
        PressKeySym(XK_Return);
      }
    });
    auto* keepAlive = new TTimer(form);
    keepAlive->SetInterval(300);
    keepAlive->SetOnTimer([=, this](TObject*) {
      keepAlive->SetEnabled(false);
      HeldAtBox = GetCapture();
      Events.push_back("box");
      inside->SetEnabled(true);
      MessageDlg(u"Врската со базата е прекината.", mtError, {mbOK});
      Events.push_back("answered");
    });
    start();
    ASSERT_TRUE(PumpUntil([&] { return !Events.empty() && Events.back() == "answered"; }));
    EXPECT_EQ(Events, (std::vector<std::string>{"box", "answered"}));
    if (answer == TAnswer::HoldAndPressEnter) {
      // The hand goes on to the target and lets go there.
      MoveTo({letGo.X - 3, letGo.Y});
      MoveTo(letGo);
      Button(false);
    }
    PumpBriefly();
    delete inside;
    delete keepAlive;
  }

  // Every window of the program is enabled again, nothing holds the pointer, no box is left.
  void ExpectAllGivenBack() {
    EnumWindows([&](HWND window) {
      EXPECT_FALSE(IsWindowVisible(window) && !IsWindowEnabled(window)) << "a window stayed disabled";
      return true;
    });
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Application->ModalLevel(), 0);
  }

  std::vector<std::string> Events;
  // The window that held the pointer as the box came: the drag's.
  HWND HeldAtBox = nullptr;
};

const char* Name(TAnswer answer) {
  return answer == TAnswer::LetGoAndClick ? "let go over the box, its button clicked"
                                          : "held through the box, answered by Enter";
}

TEST_F(ModalBoxGui, ABoxFromATimerEndsAGridHeaderMoveAndNothingMoves) {
  for (const bool columns : {true, false}) {
    for (const TAnswer answer : {TAnswer::LetGoAndClick, TAnswer::HoldAndPressEnter}) {
      SCOPED_TRACE(std::string(columns ? "column, " : "row, ") + Name(answer));
      TForm* form = MakeForm();
      auto* grid = new TZozIvozedOrer(form);
      grid->SetParent(form);
      grid->SetBounds(8, 8, 480, 280);
      grid->SetColCount(5);
      grid->SetRowCount(8);
      for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 8; ++r) grid->SetGridCell(c, r, u"c" + IntToStr(c) + u"r" + IntToStr(r));
      grid->SetOptions(grid->Options() << (columns ? goColMoving : goRowMoving));
      grid->DragDropSettings()->SetShowCells(false);
      int ends = 0;
      grid->OnDragEndNotify = [&](TObject*) { ++ends; };
      Show(form);
      auto at = [&](int c, int r) {
        const TRect cell = grid->CellRect(c, r);
        return RootPointOf(form, grid, {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
      };
      const TPoint from = columns ? at(1, 0) : at(0, 1);
      const TPoint to = columns ? at(3, 0) : at(0, 4);
      MoveTo(from);
      Button(true);
      for (int step = 1; step <= 4; ++step)
        MoveTo({from.X + (to.X - from.X) * step / 4, from.Y + (to.Y - from.Y) * step / 4});
      ASSERT_TRUE(IsWindowVisible(grid->HeaderDragButton()->Handle())) << "the move is under way";

      bool headerUnderBox = true;
      BoxDuringTheDrag(form, answer, to, [] {}, [&] {
        headerUnderBox = IsWindowVisible(grid->HeaderDragButton()->Handle());
      });
      EXPECT_EQ(HeldAtBox, grid->Handle()) << "the header was being moved as the box came";
      EXPECT_FALSE(headerUnderBox) << "the floating header stayed under the box";
      EXPECT_FALSE(IsWindowVisible(grid->HeaderDragButton()->Handle()));
      for (int i = 0; i < 4; ++i) {
        TArrowWindow* arrow = grid->ArrowWindow(i);
        EXPECT_FALSE(arrow && arrow->HandleAllocated() && IsWindowVisible(arrow->Handle())) << "arrow " << i;
      }
      EXPECT_EQ(grid->GridState(), gsNormal);
      EXPECT_EQ(ends, 1);
      for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 8; ++r)
          EXPECT_EQ(grid->GetGridCell(c, r), u"c" + IntToStr(c) + u"r" + IntToStr(r)) << "nothing moved";
      ExpectAllGivenBack();
      delete form;
    }
  }
}

TEST_F(ModalBoxGui, ABoxFromATimerEndsATextDragAndNothingIsDropped) {
  for (const TAnswer answer : {TAnswer::HoldAndPressEnter, TAnswer::LetGoAndClick}) {
    SCOPED_TRACE(Name(answer));
    TForm* form = MakeForm();
    auto add = [&](TRect bounds, const String& text) {
      auto* edit = new TAdvEdit(form);
      edit->SetParent(form);
      edit->SetBoundsRect(bounds);
      edit->SetText(text);
      return edit;
    };
    TAdvEdit* dragged = add(Bounds(20, 40, 220, 24), u"abcdef");
    TAdvEdit* target = add(Bounds(20, 160, 220, 24), u"xyz");
    dragged->SetOleDropSource(true);
    target->SetOleDropTarget(true);
    Show(form);
    ClickAt(RootPointOf(form, dragged, {4, 12}));
    ASSERT_TRUE(PumpUntil([&] { return dragged->Focused(); }));
    PumpBriefly();  // the click's release too
    dragged->SetSelStart(1);
    dragged->SetSelLength(3);
    const TPoint from = RootPointOf(form, dragged, {dragged->PosFromChar(2).X + 1, 12});
    const TPoint over = RootPointOf(form, target, {target->Width() / 2, 12});
    // The drag runs a loop of its own from the first move on: the hand's moves are queued on
    // the server before the program reads them.
    MoveTo(from);
    Button(true);
    PumpBriefly();
    BoxDuringTheDrag(form, answer, over, [&] {
      FakeMotion(Test, from.X + 8, from.Y);
      FakeMotion(Test, over.X, over.Y);
      Sync(Test);
    }, [] {});
    EXPECT_NE(HeldAtBox, nullptr) << "the text was being dragged as the box came";
    EXPECT_EQ(dragged->Text(), u"abcdef");
    EXPECT_EQ(target->Text(), u"xyz") << "the dragged text was dropped";
    ExpectAllGivenBack();
    delete form;
  }
}

}  // namespace
