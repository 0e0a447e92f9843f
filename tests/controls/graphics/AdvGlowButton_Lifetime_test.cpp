// A glow button whose drop-down menu shows while something frees the button's form, or only the
// menu: the button waits for its menu in a message loop, and must neither read nor repaint a
// button that is gone once that loop ends.
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "tests/controls/graphics/GlowButtonTestSupport.h"

namespace {

using namespace glowtest;

class GlowLifetime : public TGlowButtonTest {
 public:
  GlowLifetime() {
    Menu = new TPopupMenu(Form);
    Item = new TMenuItem(Menu);
    Item->SetCaption(u"Затвори");
    Menu->Items()->Add(Item);
    Button = Add(u"Мени", Bounds(10, 10, 100, 30), "click");
    Button->SetDropDownButton(true);
    Button->SetDropDownMenu(Menu);
    Show();
  }
  // A press and release on the button's drop-down strip, as a person opens the menu.
  void OpenMenuStep() {
    TPoint strip = At(Button, 95, 15);
    Script().Then([strip] {
      InjectMouseMove(strip);
      InjectMouseButton(TMouseButtonId::Left, true, strip);
    });
    Script().Then([strip] {
      InjectMouseMove(strip);
      InjectMouseButton(TMouseButtonId::Left, false, strip);
    });
    Script().Then([this] { ASSERT_TRUE(Menu->IsShowing()); });
  }
  // A timer on the form that fires once while the menu shows, as an idle close would.
  void FireWhileShowing(std::function<void()> action) {
    auto* timer = new TTimer(Form);
    timer->SetInterval(50);
    timer->SetOnTimer([timer, action](TObject*) {
      timer->SetEnabled(false);
      action();
    });
    Script().AdvanceBy(100);
  }
  void FreeForm() {
    delete Form;
    Form = nullptr;
    Menu = nullptr;
    Item = nullptr;
    Button = nullptr;
  }

  TPopupMenu* Menu = nullptr;
  TMenuItem* Item = nullptr;
  TAdvGlowButton* Button = nullptr;
};

TEST_F(GlowLifetime, AMenuItemThatFreesTheFormLeavesNoButtonBehind) {
  Item->OnClick = [this](TObject*) {
    Note("item");
    FreeForm();
  };
  OpenMenuStep();
  Script().Then([this] { ClickAt(CenterOf(Menu->ItemScreenRect(Item))); });
  RunScript();
  EXPECT_EQ(Events, (std::vector<std::string>{"item"}));
  EXPECT_EQ(Form, nullptr);
}

TEST_F(GlowLifetime, FreeingTheFormWhileTheMenuShowsEndsTheWait) {
  OpenMenuStep();
  FireWhileShowing([this] {
    Note("freed");
    FreeForm();
  });
  RunScript();
  EXPECT_EQ(Events, (std::vector<std::string>{"freed"}));
  EXPECT_EQ(Form, nullptr);
}

TEST_F(GlowLifetime, FreeingOnlyTheMenuLeavesTheButtonUsable) {
  OpenMenuStep();
  FireWhileShowing([this] {
    delete Menu;
    Menu = nullptr;
  });
  RunScript();
  EXPECT_EQ(Button->DropDownMenu(), nullptr);
  EXPECT_FALSE(Button->MenuShowing());
  // Its main part still clicks.
  Events.clear();
  Script().Then([this] { ClickAt(At(Button, 40, 15)); });
  RunScript();
  EXPECT_EQ(Events, (std::vector<std::string>{"click"}));
}

// An OnDropDown handler that frees its own button, however the drop-down was asked for: nothing
// of the button is read once the handler returns (the sanitizer build sees any read).
TEST_F(GlowLifetime, AnOnDropDownHandlerThatFreesItsButton) {
  struct Case {
    const char* Name;
    bool WithMenu;
    std::function<void()> Open;
  };
  auto pressStrip = [this] {
    TPoint strip = At(Button, 95, 15);
    InjectMouseMove(strip);
    InjectMouseButton(TMouseButtonId::Left, true, strip);
    InjectMouseButton(TMouseButtonId::Left, false, strip);
  };
  const Case cases[] = {
      {"a press on the strip, with a menu", true, pressStrip},
      {"a press on the strip, no menu", false, pressStrip},
      {"F4", true, [] { Key(VK_F4); }},
      {"Alt with the accelerator", true,
       [] {
         InjectKey(VK_MENU, true);
         Key('M');
         InjectKey(VK_MENU, false);
       }},
      {"Enter on the default button", true, [] { Key(VK_RETURN); }},
  };
  for (const Case& c : cases) {
    Button = Add(u"&Menu", Bounds(10, 50, 100, 30), "click");
    Button->SetDropDownButton(true);
    Button->SetDropDownSplit(c.Name[0] != 'E');
    Button->SetDefault(true);
    Button->SetTabStop(true);
    Button->SetDropDownMenu(c.WithMenu ? Menu : nullptr);
    Button->SetFocus();
    Events.clear();
    Button->OnDropDown = [this](TObject* sender) {
      Note("dropdown");
      Button = nullptr;
      delete sender;  // last: this handler is the button's and goes with it
    };
    Script().Then(c.Open);
    RunScript();
    EXPECT_EQ(Events, (std::vector<std::string>{"dropdown"})) << c.Name;
    EXPECT_EQ(Button, nullptr) << c.Name;
    EXPECT_FALSE(Menu->IsShowing()) << c.Name;
  }
}

}  // namespace
