// A descendant of the memo hooks its events through the overridable steps they fire through:
// reached by a person's clicks and keys, and able to take an event's place.
#include <string>
#include <vector>

#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

// Writes down each hook that is reached. The selection, status and menu hooks pass on to the base,
// which fires the event; the gutter and custom item hooks do not, and so replace it.
class THookedMemo : public TAdvMemo {
 public:
  explicit THookedMemo(TComponent* owner) : TAdvMemo(owner) {}
  std::vector<std::string> Calls;

 protected:
  void DoSelectionChange() override {
    Calls.push_back("selection");
    TAdvMemo::DoSelectionChange();
  }
  void DoStatusChange() override {
    Calls.push_back("status");
    TAdvMemo::DoStatusChange();
  }
  // Takes the event's place: OnGutterClick does not fire.
  void DoGutterClick(int line) override { Calls.push_back("gutter " + std::to_string(line)); }
  void DoCustomizeContextMenu(int x, int y, TPopupMenu* menu) override {
    Calls.push_back("menu " + std::to_string(x) + "," + std::to_string(y));
    // The menu owns the item. Its tag is how the test recognises it and how the click hook reports
    // it.
    auto* item = new TMenuItem(menu);
    item->SetCaption(u"Свое");
    item->SetTag(42);
    menu->Items()->Add(item);
    TAdvMemo::DoCustomizeContextMenu(x, y, menu);
  }
  void DoCustomContextMenuClick(TMenuItem* item) override {
    Calls.push_back("custom " + std::to_string(item->Tag()));
  }
};

// Puts the hooked memo on the fixture's form in place of the fixture's own, which is hidden. It is
// focused only once the form is shown, so that injected keys reach it.
class MemoEventHooks : public TMemoViewTest {
 public:
  MemoEventHooks() {
    Hooked = new THookedMemo(Form);
    Hooked->SetParent(Form);
    Hooked->SetBoundsRect(Bounds(10, 10, 400, 300));
    Memo->SetVisible(false);
    Hooked->Lines()->SetTextFromString(u"first\r\nsecond\r\nthird");
    Show();
    Hooked->SetFocus();
    Application->ProcessMessages();
  }
  // Looks for an exact entry anywhere in the list; how often and in what order hooks ran is not
  // checked.
  bool Called(const std::string& name) const {
    for (const std::string& call : Hooked->Calls)
      if (call == name) return true;
    return false;
  }
  THookedMemo* Hooked = nullptr;
};

TEST_F(MemoEventHooks, ClicksAndKeysReachTheHooksWhichMayReplaceTheEvent) {
  int gutterEvents = 0, selectionEvents = 0, statusEvents = 0;
  Hooked->OnGutterClick = [&](TObject*, int) { ++gutterEvents; };
  Hooked->OnSelectionChange = [&](TObject*) { ++selectionEvents; };
  Hooked->OnStatusChange = [&](TObject*) { ++statusEvents; };
  // Only the height of row 1 is used; the horizontal position is the middle of the gutter.
  const TPoint row1 = CellCentre(0, 1, Hooked);
  ClickAt(Hooked->ClientToScreen({Hooked->Gutter()->GutterWidth() / 2, row1.Y}));
  Application->ProcessMessages();
  EXPECT_TRUE(Called("gutter 1"));
  EXPECT_EQ(gutterEvents, 0) << "the override took the event's place";

  // Emptied so that hooks reached by the click cannot pass for those of the key.
  Hooked->Calls.clear();
  // Shift is held down around the arrow key, so the caret's move also extends a selection and both
  // hooks have cause to run.
  InjectKey(VK_SHIFT, true);
  PressKey(VK_RIGHT);
  InjectKey(VK_SHIFT, false);
  Application->ProcessMessages();
  EXPECT_TRUE(Called("selection"));
  EXPECT_TRUE(Called("status"));
  EXPECT_GT(selectionEvents, 0) << "the base step still fires the event";
  EXPECT_GT(statusEvents, 0);

  Hooked->Calls.clear();
  // The message carries screen coordinates, while the hook gets the cell: one pixel inside cell
  // 2,1 must arrive as column 2, row 1.
  const TPoint inText = Hooked->ClientToScreen(Hooked->CellRect(2, 1).TopLeft());
  Hooked->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(inText.X + 1, inText.Y + 1));
  EXPECT_TRUE(Called("menu 2,1"));
  TPopupMenu* menu = Hooked->BuiltInMenu();
  ASSERT_NE(menu, nullptr);
  // The hook added its item at the end of the menu, so it is the last one; the tag is checked
  // before it is clicked.
  TMenuItem* custom = menu->Items()->Items(menu->Items()->Count() - 1);
  ASSERT_EQ(custom->Tag(), 42);
  custom->Click();
  EXPECT_TRUE(Called("custom 42"));
  menu->CloseMenu();
}

}  // namespace
