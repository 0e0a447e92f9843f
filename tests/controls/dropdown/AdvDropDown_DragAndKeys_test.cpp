// What a drop-down control takes from the class library as any control does: a person dragging it
// onto a panel that takes it (its drag events), OnCanResize asked before a new size; and the
// calculator's keypad, which repaints when a key is added or taken out.
#include <algorithm>
#include <string>

#include "controls/dropdown/AdvCalculatorDropdown.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/win/WinApi.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;

// Exercises what the drop-down control and the keypad panel inherit from the class library,
// through real input or direct calls on a shared form. The drag test feeds pointer input through
// the script and reads back the handlers' notes in Events. The resize test calls the size setters
// and reads the width left afterwards, and the keypad test asks the window system for its pending
// paint area.
class DropDownControl : public TDropDownTest {};

TEST_F(DropDownControl, ADropDownIsDraggedOntoAPanelThatTakesIt) {
  auto* taker = new TPanel(Form);
  taker->SetParent(Form);
  taker->SetBounds(280, 40, 180, 120);
  DropDown->DragMode = dmAutomatic;
  DropDown->OnStartDrag = [this](TObject*, TDragObject*&) { Note("start"); };
  DropDown->OnEndDrag = [this, taker](TObject*, TObject* target, int x, int y) {
    Note(std::string("end ") + (target == taker ? "taker " : "none ") + std::to_string(x) + "," +
         std::to_string(y));
  };
  taker->OnDragOver = [this](TObject*, TObject* source, int, int, TDragState state, bool& accept) {
    if (state == dsDragEnter) Note("enter");
    accept = source == DropDown;
  };
  taker->OnDragDrop = [this](TObject*, TObject* source, int x, int y) {
    Note(std::string("drop ") + (source == DropDown ? "dropdown " : "? ") + std::to_string(x) + "," +
         std::to_string(y));
  };
  Form->Show();
  // The press is at (20,10) in the control. The first move, 30 pixels across, makes the pointer
  // travel far enough to count as a drag and not a click.
  const TPoint from = DropDown->ClientToScreen({20, 10});
  const TPoint on = taker->ClientToScreen({30, 40});
  Script().Then([from, on] {
    InjectMouseMove(from);
    InjectMouseButton(TMouseButtonId::Left, true, from);
    InjectMouseMove({from.X + 30, from.Y});
    InjectMouseMove(on);
  });
  Script().Then([on] { InjectMouseButton(TMouseButtonId::Left, false, on); });
  RunScript();
  ASSERT_FALSE(Events.empty());
  EXPECT_EQ(Events.front(), "start");
  EXPECT_NE(std::find(Events.begin(), Events.end(), "enter"), Events.end());
  // The release is at the panel's client point (30,40), so both the drop and the end of the drag
  // report positions relative to the target.
  EXPECT_NE(std::find(Events.begin(), Events.end(), "drop dropdown 30,40"), Events.end());
  EXPECT_EQ(Events.back(), "end taker 30,40");
  EXPECT_FALSE(DropDown->DroppedDown()) << "a drag opens no popup";
}

TEST_F(DropDownControl, OnCanResizeMayChangeOrRefuseANewSize) {
  // For 400 the handler clears resize, so the old 250 stays; for 60 it raises the width to 120.
  DropDown->OnCanResize = [](TObject*, int& width, int&, bool& resize) {
    if (width > 300) resize = false;
    width = std::max(width, 120);
  };
  DropDown->SetBounds(40, 40, 250, 21);
  EXPECT_EQ(DropDown->Width(), 250);
  DropDown->SetBounds(40, 40, 400, 21);
  EXPECT_EQ(DropDown->Width(), 250) << "refused";
  DropDown->SetWidth(60);
  EXPECT_EQ(DropDown->Width(), 120) << "changed by the handler";
}

TEST_F(DropDownControl, TheKeypadRepaintsWhenAKeyIsAddedOrTakenOut) {
  auto* panel = new TCustomButtonPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(250, 20, 230, 150);
  panel->InitButtons();
  Form->Show();
  auto pending = [panel] {
    TRect r;
    return GetUpdateRect(panel->Handle(), &r, false) && !IsRectEmpty(r);
  };
  // Painting first empties the update region; otherwise an earlier invalidation would make the
  // later check pass by itself.
  panel->Update();
  ASSERT_FALSE(pending());
  TButtonItem* key = panel->ButtonItems()->Add();
  key->Caption = u"%";
  EXPECT_TRUE(pending()) << "added";
  panel->Update();
  delete key;
  EXPECT_TRUE(pending()) << "taken out";
}

}  // namespace
