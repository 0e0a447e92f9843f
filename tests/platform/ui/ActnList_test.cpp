/*
 * Checks how actions drive the menu items, buttons and shortcuts linked to them. Properties set on
 * an action flow out to its clients, and a click or key press flows back to the action, whose
 * handler records a word through Note. Simulated input is queued with Script().Then and carried
 * out by RunScript, so Events is checked only after RunScript returns. The queued steps capture
 * locals by reference, which must therefore live until that call ends.
 */
#include <gtest/gtest.h>

#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/UiTestSupport.h"

namespace {

using uitest::TUiTest;

class ActionsTest : public TUiTest {
 public:
  ActionsTest() {
    // Form is null until this call sets it, and the components below take it as their owner, so it
    // has to come first.
    Application->CreateForm(Form);
    Form->SetBounds(100, 100, 400, 300);
    List = new TActionList(Form);
    Save = new TAction(Form);
    Save->SetActionList(List);
    Save->SetCaption(u"Зачувај");
    Save->SetHint(u"Зачувај го записот");
    Save->SetShortCut(ShortCut('S', TShiftState{ssCtrl}));
    Save->OnExecute = [this](TObject* sender) {
      // The sender is the action itself, even when a menu item or a button set it off.
      EXPECT_EQ(sender, Save);
      Note("save");
    };
    Esc = new TAction(Form);
    Esc->SetActionList(List);
    Esc->SetCaption(u"Esc");
    Esc->SetShortCut(VK_ESCAPE);
    Esc->OnExecute = [this](TObject*) { Note("esc"); };
    Edit = new TEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(10, 10, 200, 24);
    // The item starts without an action; the tests that need a link make it themselves.
    Menu = new TPopupMenu(Form);
    Item = new TMenuItem(Form);
    Menu->Items()->Add(Item);
    Form->Show();
  }
  // Some tests free Save, Esc or Item. Free does not reset these pointers, so they must not be
  // used afterwards.
  TForm* Form = nullptr;
  TActionList* List = nullptr;
  TAction* Save = nullptr;
  TAction* Esc = nullptr;
  TEdit* Edit = nullptr;
  TPopupMenu* Menu = nullptr;
  TMenuItem* Item = nullptr;
};

TEST_F(ActionsTest, ChangesAndUpdatesReachLinkedItemsAndAClickRunsTheAction) {
  Item->SetAction(Save);
  EXPECT_EQ(Item->Caption(), u"Зачувај");
  EXPECT_EQ(Item->Hint(), u"Зачувај го записот");
  EXPECT_EQ(Item->ShortCut(), ShortCut('S', TShiftState{ssCtrl}));
  // These changes come after the link was made, so they show that it stays live and is not a
  // one-time copy.
  Save->SetChecked(true);
  Save->SetImageIndex(3);
  EXPECT_TRUE(Item->Checked());
  EXPECT_EQ(Item->ImageIndex(), 3);
  // The action decides its state when the menu opens; the item shows it before it is drawn.
  bool allowed = false;
  // Captures allowed by reference, so each opening of the menu sees its value at that moment.
  Save->OnUpdate = [&](TObject*) { Save->SetEnabled(allowed); };
  Script().Then([&] { Menu->Popup(150, 150); });
  Script().Then([&] {
    EXPECT_FALSE(Item->Enabled());
    ClickAt(CenterOf(Menu->ItemScreenRect(Item)));  // disabled: nothing runs
  });
  Script().Then([&] {
    Menu->CloseMenu();
    // Has to be set before Popup, because the action is updated as the menu opens.
    allowed = true;
    Menu->Popup(150, 150);
  });
  Script().Then([&] {
    EXPECT_TRUE(Item->Enabled());
    ClickAt(CenterOf(Menu->ItemScreenRect(Item)));
  });
  RunScript();
  // A single entry proves that the first click, on the disabled item, ran nothing.
  EXPECT_EQ(Events, (std::vector<std::string>{"save"}));
  EXPECT_EQ(Save->ActionComponent(), nullptr);  // only set while it runs
}

TEST_F(ActionsTest, ShortCutsRunEnabledActionsOfTheFormsLists) {
  Script().Then([&] {
    // Puts the focus in an edit that has no action, so the keys reach the actions as shortcuts and
    // not through a linked control.
    Click(Edit);
    Key(VK_ESCAPE);
    InjectKey(VK_CONTROL, true);
    Key('S');
    // Control is released before the step ends; left down, it would alter the Escape key of later
    // steps.
    InjectKey(VK_CONTROL, false);
  });
  Script().Then([&] {
    Save->SetEnabled(false);
    InjectKey(VK_CONTROL, true);
    Key('S');
    InjectKey(VK_CONTROL, false);
    // Suspending the list silences Escape although Esc itself is still enabled. Together with the
    // disabled Save, this step adds nothing to Events.
    List->SetState(asSuspended);
    Key(VK_ESCAPE);
  });
  RunScript();
  EXPECT_EQ(Events, (std::vector<std::string>{"esc", "save"}));
  // The list's OnExecute may take an action over.
  List->SetState(asNormal);
  List->OnExecute = [&](TBasicAction* action, bool& handled) {
    Note("list");
    // Marking Esc as handled keeps its own handler from running, so the last entry is "list" and
    // not "esc".
    handled = action == Esc;
  };
  Esc->Execute();
  EXPECT_EQ(Events.back(), "list");
}

TEST_F(ActionsTest, ControlsFollowTheirActionAndLinksSurviveEitherSideGoing) {
  auto* button = new TButton(Form);
  button->SetParent(Form);
  button->SetBounds(10, 50, 100, 25);
  button->SetAction(Save);
  EXPECT_EQ(button->Caption(), u"Зачувај");
  EXPECT_EQ(button->Hint(), u"Зачувај го записот");
  Save->SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
  Save->SetEnabled(true);
  Save->SetCaption(u"Сними");
  EXPECT_EQ(button->Caption(), u"Сними");
  Script().Then([&] { Click(button); });
  RunScript();
  EXPECT_EQ(Events, (std::vector<std::string>{"save"}));

  // AutoCheck toggles; checking one action of a group unchecks the others.
  Save->SetAutoCheck(true);
  Save->SetGroupIndex(1);
  Esc->SetGroupIndex(1);
  // Save starts unchecked, so one run toggles it to checked. Checking Esc, which shares group 1,
  // then clears it again.
  Save->Execute();
  EXPECT_TRUE(Save->Checked());
  Esc->SetChecked(true);
  EXPECT_FALSE(Save->Checked());

  // An item that goes leaves the action; an action that goes leaves its clients working.
  Item->SetAction(Save);
  Item->Free();
  // Would reach for the freed item if the action still kept it as a client.
  Save->SetCaption(u"пак");
  auto* other = new TMenuItem(Form);
  other->SetAction(Esc);
  Esc->Free();
  EXPECT_EQ(other->Action(), nullptr);
  other->SetCaption(u"сам");
  other->Click();
  Save->Free();
  EXPECT_EQ(button->Action(), nullptr);
  button->Click();  // nothing to run, nothing breaks
  // Both actions have been freed by now, and a freed action also leaves its list.
  EXPECT_EQ(List->ActionCount(), 0);
}

// A control's help topic follows its action's while context, keyword and type are all the
// action's; a topic of the control's own stays.
TEST_F(ActionsTest, HelpFollowsTheActionUntilTheControlHasItsOwn) {
  Save->SetHelpContext(10);
  Save->SetHelpKeyword(u"members");
  auto* linked = new TButton(Form);
  linked->SetParent(Form);
  linked->SetAction(Save);
  auto* own = new TButton(Form);
  own->SetParent(Form);
  own->SetAction(Save);
  EXPECT_EQ(linked->HelpContext, 10) << "taken when linked";
  EXPECT_EQ(linked->HelpKeyword, u"members");
  // Setting the context alone cuts the link for all three help properties. The later changes to
  // 20, "teams" and htKeyword reach only the other button, while this one keeps "members" and
  // htContext.
  own->HelpContext = 99;
  Save->SetHelpContext(20);
  Save->SetHelpKeyword(u"teams");
  Save->SetHelpType(htKeyword);
  EXPECT_EQ(linked->HelpContext, 20);
  EXPECT_EQ(linked->HelpKeyword, u"teams");
  EXPECT_EQ(linked->HelpType, htKeyword);
  EXPECT_EQ(own->HelpContext, 99) << "its own topic unlinks the help";
  EXPECT_EQ(own->HelpKeyword, u"members");
  EXPECT_EQ(own->HelpType, htContext);
}

}  // namespace
