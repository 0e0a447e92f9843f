// The glow button under scripted input: Down and groups, Space and the dialog keys, drop-down
// menus from the mouse and the keyboard, the split halves, the repeat click, the fade on the
// virtual clock with its blended colours, the modal result and Assign.
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/controls/graphics/GlowButtonTestSupport.h"

namespace {

using namespace glowtest;

class GlowInput : public TGlowButtonTest {
 public:
  GlowInput() {
    Menu = new TPopupMenu(Form);
    auto* item = new TMenuItem(Menu);
    item->SetCaption(u"Ставка");
    Menu->Items()->Add(item);
    Menu->OnPopup = [this](TObject*) { Note("menu"); };
  }
  static void Press(TPoint at) {
    InjectMouseMove(at);
    InjectMouseButton(TMouseButtonId::Left, true, at);
  }
  static void Release(TPoint at) {
    InjectMouseMove(at);
    InjectMouseButton(TMouseButtonId::Left, false, at);
  }
  // A script step that closes the menu showing, noting it.
  void CloseMenuStep() {
    Script().Then([this] {
      EXPECT_TRUE(Menu->IsShowing());
      Menu->CloseMenu();
    });
  }
  TPopupMenu* Menu = nullptr;
};

TEST_F(GlowInput, DownBelongsToGroupsAndAGroupKeepsOneButtonDown) {
  TAdvGlowButton* push = Add(u"a", Bounds(10, 10, 80, 30));
  push->SetDown(true);
  EXPECT_FALSE(push->Down()) << "a push button without a group";

  TAdvGlowButton* first = Add(u"b", Bounds(10, 50, 80, 30), "first");
  TAdvGlowButton* second = Add(u"c", Bounds(100, 50, 80, 30), "second");
  TAdvGlowButton* other = new TAdvGlowButton(Form);
  other->SetParent(Form);
  for (TAdvGlowButton* b : {first, second}) b->SetGroupIndex(1);
  other->SetGroupIndex(2);
  Show();
  first->SetDown(true);
  other->SetDown(true);
  EXPECT_EQ(first->ButtonState(), 4);
  first->SetDown(false);
  EXPECT_TRUE(first->Down()) << "only another button of the group releases it";

  Script().Then([&] { Click(second); });
  RunScript();
  EXPECT_TRUE(second->Down());
  EXPECT_FALSE(first->Down());
  EXPECT_TRUE(other->Down()) << "another group";
  EXPECT_EQ(Events, (std::vector<std::string>{"second"}));

  // Pressed and released outside, a grouped button keeps Down as it was and shows checked.
  for (TAdvGlowButton* b : {first, second}) {
    bool before = b->Down();
    Script().Then([&] { Press(CenterOf(b)); });
    Script().Then([&] { Release(At(Form, 400, 280)); });
    RunScript();
    EXPECT_EQ(b->Down(), before);
    EXPECT_EQ(b->ButtonState(), before ? 4 : 0);
  }
  // With AllowAllUp the down button rises by program.
  second->SetAllowAllUp(true);
  second->SetDown(false);
  EXPECT_FALSE(second->Down());
}

TEST_F(GlowInput, SpaceShowsThePressOnKeyDownClicksOnThePressAndRisesOnKeyUp) {
  TAdvGlowButton* b = Add(u"a", Bounds(10, 10, 80, 30), "click");
  b->SetTabStop(true);
  Show();
  b->SetFocus();
  Script().Then([&] { InjectKey(VK_SPACE, true); });
  Script().Then([&] {
    EXPECT_EQ(b->ButtonState(), 2);
    EXPECT_EQ(Events, (std::vector<std::string>{"click"}));
    InjectKey(VK_SPACE, false);
  });
  RunScript();
  EXPECT_EQ(b->ButtonState(), 0);
  EXPECT_EQ(Events.size(), 1u);

  // A grouped button goes down with Space, releases the group's other one and, once the key is
  // up, shows checked rather than keeping the pressed look; Space again lets it up.
  TAdvGlowButton* other = Add(u"b", Bounds(100, 10, 80, 30));
  for (TAdvGlowButton* g : {b, other}) g->SetGroupIndex(1);
  other->SetDown(true);
  Script().Then([&] { Key(VK_SPACE); });
  RunScript();
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(other->Down());
  EXPECT_EQ(b->ButtonState(), 4);
  Script().Then([&] { Key(VK_SPACE); });
  RunScript();
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(b->ButtonState(), 0);
}

TEST_F(GlowInput, EnterAndEscapeAsDialogKeys) {
  struct Case {
    const char* Name;
    bool FocusButton;  // else the edit has the focus
    uint16_t Key;
    uint16_t Modifier;
    std::vector<std::string> Clicks;
  } cases[] = {
      {"enter: the default button", false, VK_RETURN, 0, {"default"}},
      {"enter: the focused glow button", true, VK_RETURN, 0, {"focused"}},
      {"escape: the cancel button", false, VK_ESCAPE, 0, {"cancel"}},
      {"escape with the focus on a button", true, VK_ESCAPE, 0, {"cancel"}},
      {"shift blocks", false, VK_RETURN, VK_SHIFT, {}},
      {"ctrl blocks", false, VK_ESCAPE, VK_CONTROL, {}},
      {"alt blocks", false, VK_RETURN, VK_MENU, {}},
  };
  TAdvGlowButton* def = Add(u"Потврди", Bounds(10, 10, 80, 30), "default");
  def->SetDefault(true);
  TAdvGlowButton* cancel = Add(u"Откажи", Bounds(100, 10, 80, 30), "cancel");
  cancel->SetCancel(true);
  TAdvGlowButton* focused = Add(u"Друго", Bounds(190, 10, 80, 30), "focused");
  focused->SetTabStop(true);
  auto* edit = new uitest::TTestEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(10, 60, 120, 21);
  Show();
  for (const Case& c : cases) {
    Events.clear();
    if (c.FocusButton)
      focused->SetFocus();
    else
      edit->SetFocus();
    Script().Then([&] {
      if (c.Modifier) InjectKey(c.Modifier, true);
      Key(c.Key);
      if (c.Modifier) InjectKey(c.Modifier, false);
    });
    RunScript();
    EXPECT_EQ(Events, c.Clicks) << c.Name;
  }
}

TEST_F(GlowInput, AltWithTheAcceleratorAndF4OpenTheDropDownMenu) {
  TAdvGlowButton* b = Add(u"&Open", Bounds(10, 10, 100, 30), "click");
  b->SetTabStop(true);
  b->SetDropDownMenu(Menu);
  Show();
  b->SetFocus();
  Script().Then([&] {
    InjectKey(VK_MENU, true);
    Key('O');
    InjectKey(VK_MENU, false);
  });
  CloseMenuStep();
  Script().Then([&] { Key(VK_F4); });
  CloseMenuStep();
  RunScript();
  EXPECT_EQ(Events, (std::vector<std::string>{"menu", "menu"}));
  EXPECT_EQ(Menu->PopupComponent(), b);
  // Without a menu the accelerator clicks.
  b->SetDropDownMenu(nullptr);
  Events.clear();
  Script().Then([&] {
    InjectKey(VK_MENU, true);
    Key('O');
    InjectKey(VK_MENU, false);
  });
  RunScript();
  EXPECT_EQ(Events, (std::vector<std::string>{"click"}));
}

TEST_F(GlowInput, ASplitDropDownOpensItsMenuInTheStripAndClicksElsewhere) {
  TAdvGlowButton* b = Add(u"Мени", Bounds(10, 10, 100, 30), "click");
  b->SetDropDownButton(true);
  b->SetDropDownMenu(Menu);
  b->OnDropDown = [this](TObject*) { Note("drop"); };
  Show();
  struct Case {
    int X;
    std::vector<std::string> Events;
  } cases[] = {
      {87, {"drop", "menu"}},  // right of Width - 14
      {86, {"click"}},
      {50, {"click"}},
  };
  for (const Case& c : cases) {
    Events.clear();
    bool menu = c.Events.size() == 2;
    Script().Then([&] { Press(At(b, c.X, 15)); });
    if (menu) {
      // The release goes to the menu, which holds the pointer.
      Script().Then([&] { Release(At(b, c.X, 15)); });
      CloseMenuStep();
    } else {
      Script().Then([&] { Release(At(b, c.X, 15)); });
    }
    RunScript();
    EXPECT_EQ(Events, c.Events) << c.X;
    EXPECT_FALSE(b->MenuShowing());
  }
  // The strip lights from 12 pixels off the edge: the main part is painted darker then.
  Solid(b->Appearance(), clWhite, clAqua, clAqua, clAqua, clAqua);
  Script().Then([&] { InjectMouseMove(At(b, 87, 15)); });
  RunScript();
  EXPECT_EQ(Painted(b, 40, 4), Rgb(clAqua)) << "over the main part";
  Script().Then([&] { InjectMouseMove(At(b, 88, 15)); });
  RunScript();
  EXPECT_EQ(Painted(b, 40, 4), Rgb(DarkerColor(clAqua, -10))) << "over the strip";
}

// Each half of a split button takes its own look: the half under the cursor the hot colours, the
// other the same darkened by 10 %; below the button the strip is the whole lower edge.
TEST_F(GlowInput, TheSplitHalvesTakeTheHotOrTheDarkenedColours) {
  TAdvGlowButton* right = Add(u"Мени", Bounds(10, 10, 100, 30));
  TAdvGlowButton* below = Add(u"Мени", Bounds(150, 10, 100, 40));
  below->SetDropDownPosition(dpBottom);
  for (TAdvGlowButton* b : {right, below}) {
    b->SetDropDownButton(true);
    b->SetDropDownMenu(Menu);
    Solid(b->Appearance(), clWhite, clAqua, clAqua, clAqua, clAqua);
  }
  Show();
  const COLORREF hot = Rgb(clAqua), darker = Rgb(DarkerColor(clAqua, -10));
  struct Case {
    const char* Name;
    TAdvGlowButton* Button;
    TPoint Cursor;
    TPoint MainUpper, MainLower, StripUpper, StripLower;
    COLORREF Main, Strip;
  } cases[] = {
      {"right, over the main part", right, {40, 15}, {40, 4}, {40, 25}, {94, 4}, {94, 25}, hot, darker},
      {"right, over the strip", right, {95, 15}, {40, 4}, {40, 25}, {94, 4}, {94, 25}, darker, hot},
      {"below, over the main part", below, {30, 10}, {30, 4}, {30, 22}, {10, 33}, {90, 37}, hot, darker},
      {"below, over the strip", below, {30, 35}, {30, 4}, {30, 22}, {10, 33}, {90, 37}, darker, hot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Script().Then([&] { InjectMouseMove(At(c.Button, c.Cursor.X, c.Cursor.Y)); });
    Script().AdvanceBy(200);  // past the fade
    RunScript();
    ASSERT_FALSE(c.Button->Fading());
    EXPECT_EQ(Painted(c.Button, c.MainUpper.X, c.MainUpper.Y), c.Main);
    EXPECT_EQ(Painted(c.Button, c.MainLower.X, c.MainLower.Y), c.Main);
    EXPECT_EQ(Painted(c.Button, c.StripUpper.X, c.StripUpper.Y), c.Strip);
    EXPECT_EQ(Painted(c.Button, c.StripLower.X, c.StripLower.Y), c.Strip);
  }
}

TEST_F(GlowInput, WithoutSplitAnUngroupedPushButtonOpensItsMenuFromAnywhereAndDoesNotClick) {
  TAdvGlowButton* b = Add(u"Мени", Bounds(10, 10, 100, 30), "click");
  b->SetDropDownButton(true);
  b->SetDropDownSplit(false);
  b->SetDropDownMenu(Menu);
  Show();
  Script().Then([&] { Press(At(b, 20, 15)); });
  Script().Then([&] { Release(At(b, 20, 15)); });
  CloseMenuStep();
  RunScript();
  EXPECT_EQ(Events, (std::vector<std::string>{"menu"}));
  // In a group it is a button again.
  b->SetGroupIndex(1);
  Events.clear();
  Script().Then([&] { Click(b); });
  RunScript();
  EXPECT_EQ(Events, (std::vector<std::string>{"click"}));
}

// During a hover fade every frame blends the hot colours into the normal ones by the fade's
// percentage: white to blue at 40 % and 80 % of the way.
TEST_F(GlowInput, AFadingButtonPaintsTheBlendOfItsTwoLooks) {
  TAdvGlowButton* b = Add(u"", Bounds(10, 10, 80, 30));
  b->SetShowCaption(false);
  Solid(b->Appearance(), clWhite, clBlue, clBlue, clBlue, clBlue);
  Show();
  RunScript();
  Script().Then([&] { InjectMouseMove(CenterOf(b)); });
  Script().AdvanceBy(40);
  RunScript();
  ASSERT_EQ(b->HotFade(), 40);
  EXPECT_EQ(Painted(b, 40, 4), RGB(153, 153, 255));
  EXPECT_EQ(Painted(b, 40, 25), RGB(153, 153, 255)) << "the lower half too";
  Script().AdvanceBy(40);
  RunScript();
  ASSERT_EQ(b->HotFade(), 80);
  EXPECT_EQ(Painted(b, 40, 4), RGB(51, 51, 255));
  Script().AdvanceBy(40);
  RunScript();
  ASSERT_FALSE(b->Fading());
  EXPECT_EQ(Painted(b, 40, 4), RGB(0, 0, 255)) << "the hot look once the fade ends";
  // Leaving fades back: 20 % of the hot look is left after four of the five steps.
  Script().Then([&] { InjectMouseMove(At(Form, 400, 280)); });
  Script().AdvanceBy(80);
  RunScript();
  ASSERT_EQ(b->HotFade(), 20);
  EXPECT_EQ(Painted(b, 40, 4), RGB(204, 204, 255));
}

// A click hands the button's modal result to the form it sits on (through a panel too), and so
// ends a modal form; Space does the same from the keyboard.
TEST_F(GlowInput, AClickGivesTheFormTheButtonsModalResult) {
  auto* panel = new TPanel(Form);
  panel->SetBounds(10, 60, 200, 100);
  panel->SetParent(Form);
  auto* ok = new TAdvGlowButton(Form);
  ok->SetBounds(10, 10, 80, 30);
  ok->SetCaption(u"Во ред");
  ok->SetModalResult(mrOk);
  ok->SetParent(panel);
  TAdvGlowButton* plain = Add(u"Ништо", Bounds(10, 10, 80, 30), "plain");

  Script().Then([&] { Click(plain); });
  Script().Then([&] {
    EXPECT_EQ(Form->ModalResult(), mrNone) << "a button without one leaves the form open";
    Click(ok);
  });
  EXPECT_EQ(Form->ShowModal(), mrOk);
  EXPECT_EQ(Events, (std::vector<std::string>{"plain"}));

  ok->SetModalResult(mrCancel);
  Script().Then([&] {
    ok->SetFocus();
    Key(VK_SPACE);
  });
  EXPECT_EQ(Form->ShowModal(), mrCancel);
}

// A dialog ended through its cancel button and shown again looks as it did the first time:
// only the control with the focus looks focused, and no button keeps the press, the hover or the
// focus frame of the way the first showing ended.
TEST_F(GlowInput, ADialogShownAgainAfterACancelKeepsNoPressHoverOrFocusFrame) {
  auto* edit = new TEdit(Form);
  edit->SetBounds(10, 10, 150, 24);
  edit->SetParent(Form);
  TAdvGlowButton* ok = Add(u"Во ред", Bounds(10, 60, 90, 32));
  ok->SetTabStop(true);
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  TAdvGlowButton* cancel = Add(u"Откажи", Bounds(120, 60, 90, 32));
  cancel->SetTabStop(true);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  const TRect whole = Rect(0, 0, 90, 32);
  const TPoint away = At(Form, 400, 280);
  // The look of both buttons with the focus in the edit and the pointer elsewhere.
  auto restLook = [&] {
    InjectMouseMove(away);
    edit->SetFocus();
  };
  auto capture = [&](std::vector<COLORREF>& okLook, std::vector<COLORREF>& cancelLook) {
    ok->Repaint();
    cancel->Repaint();
    okLook = Pixels(ok, whole);
    cancelLook = Pixels(cancel, whole);
  };

  struct TWay {
    const char* name;
    std::function<void()> start;   // inside the first showing
    std::function<void()> finish;  // after it closed (what the user lets go of)
  };
  const std::vector<TWay> ways = {
      {"a click on the cancel button", [&] { Click(cancel); }, [] {}},
      {"Space on the focused cancel button",
       [&] {
         cancel->SetFocus();
         InjectKey(VK_SPACE, true);
       },
       [] { InjectKey(VK_SPACE, false); }},
      {"Escape in the edit", [&] { Key(VK_ESCAPE); }, [] {}},
      {"Escape with the focus on the other button",
       [&] {
         ok->SetFocus();
         Key(VK_ESCAPE);
       },
       [] {}},
      {"Escape while the other button is held",
       [&] {
         Press(CenterOf(ok));
         Key(VK_ESCAPE);
       },
       [&] { Release(CenterOf(ok)); }},
      {"the press taken away by a cancelled mode",
       [&] {
         Press(CenterOf(cancel));
         Script().Then([&] {
           EXPECT_TRUE(cancel->Pressed());
           SendMessage(cancel->Handle(), WM_CANCELMODE, 0, 0);
           Form->SetModalResult(mrCancel);
         });
       },
       [&] { Release(CenterOf(cancel)); }},
      {"the capture lost to another window",
       [&] {
         Press(CenterOf(ok));
         Script().Then([&] {
           EXPECT_TRUE(ok->Pressed());
           ReleaseCapture();
           Form->SetModalResult(mrCancel);
         });
       },
       [&] { Release(CenterOf(ok)); }},
  };
  // Buttons without a tab stop are not left by the focus, which would end their press anyway.
  for (bool tabStop : {true, false}) {
    ok->SetTabStop(tabStop);
    cancel->SetTabStop(tabStop);
    for (const TWay& way : ways) {
      SCOPED_TRACE(way.name);
      SCOPED_TRACE(tabStop ? "with tab stops" : "without tab stops");
      std::vector<COLORREF> okBefore, cancelBefore, okAfter, cancelAfter;
      Script().Then(restLook);
      Script().AdvanceBy(300);
      Script().Then([&] { capture(okBefore, cancelBefore); });
      Script().Then(way.start);
      EXPECT_EQ(Form->ShowModal(), mrCancel);
      Script().Then(way.finish);
      RunScript();

      // Shown again, the form gives the focus back where it was: a button without the focus looks
      // as the first time; once the focus is in the edit again, both do.
      std::vector<COLORREF> okBack, cancelBack;
      bool okFocused = false, cancelFocused = false;
      Script().Then([&] { InjectMouseMove(away); });
      Script().AdvanceBy(300);
      Script().Then([&] {
        okFocused = ok->Focused();
        cancelFocused = cancel->Focused();
        capture(okBack, cancelBack);
      });
      Script().Then(restLook);
      Script().AdvanceBy(300);
      Script().Then([&] {
        capture(okAfter, cancelAfter);
        Form->SetModalResult(mrOk);
      });
      EXPECT_EQ(Form->ShowModal(), mrOk);
      EXPECT_EQ(okBack == okBefore, !okFocused) << "the other button framed when focused only";
      EXPECT_EQ(cancelBack == cancelBefore, !cancelFocused)
          << "the cancel button framed when focused only";
      EXPECT_TRUE(okAfter == okBefore) << "the other button looks as the first time";
      EXPECT_TRUE(cancelAfter == cancelBefore) << "the cancel button looks as the first time";
      EXPECT_EQ(cancel->ButtonState(), 0);
      EXPECT_FALSE(cancel->Pressed());
      EXPECT_FALSE(ok->Pressed());
    }
  }
}

// Assign copies the button's own settings from another glow button, but not its look, its
// place in a group or its drop-down; any other source is ignored.
TEST_F(GlowInput, AssignCopiesTheButtonsSettingsButNotItsLookOrGroup) {
  TAdvGlowButton* source = Add(u"Извор", Bounds(10, 10, 80, 30));
  source->SetModalResult(mrYes);
  source->SetRounded(false);
  source->SetSpacing(9);
  source->SetTransparent(true);
  source->SetTabStop(false);
  source->Notes()->Add(u"белешка");
  source->Appearance()->SetColor(clRed);
  source->SetStyle(bsCheck);
  source->SetGroupIndex(3);
  source->SetDropDownButton(true);
  source->Constraints()->SetMinWidth(70);
  source->DragMode = dmAutomatic;
  source->DragKind = dkDock;
  TAdvGlowButton* target = Add(u"Цел", Bounds(100, 10, 80, 30));
  const TColor targetColor = target->Appearance()->Color();

  target->Assign(source);
  EXPECT_EQ(target->Caption(), u"Извор");
  EXPECT_EQ(target->ModalResult(), mrYes);
  EXPECT_FALSE(target->Rounded());
  EXPECT_EQ(target->Spacing(), 9);
  EXPECT_TRUE(target->Transparent());
  EXPECT_FALSE(target->TabStop());
  EXPECT_EQ(target->Constraints()->MinWidth(), 70);
  EXPECT_EQ(target->DragMode, dmAutomatic);
  EXPECT_EQ(target->DragKind, dkDock);
  EXPECT_EQ(target->Notes()->Text(), source->Notes()->Text());
  EXPECT_EQ(target->Appearance()->Color(), targetColor) << "the look stays";
  EXPECT_EQ(target->Style(), bsButton);
  EXPECT_EQ(target->GroupIndex(), 0);
  EXPECT_FALSE(target->DropDownButton());

  TStringList other;
  target->Assign(&other);
  EXPECT_EQ(target->Caption(), u"Извор") << "another kind of source changes nothing";
}

TEST_F(GlowInput, RepeatClicksFrom400MsEvery100WhileHeldOverTheButton) {
  TAdvGlowButton* b = Add(u"+", Bounds(10, 10, 80, 30), "click");
  b->SetRepeatClick(true);
  Show();
  Script().Then([&] { Press(CenterOf(b)); });
  Script().AdvanceBy(399);
  Script().Then([&] { EXPECT_TRUE(Events.empty()); });
  Script().AdvanceBy(1);
  Script().Then([&] { EXPECT_EQ(Events.size(), 1u) << "at 400"; });
  Script().AdvanceBy(200);
  Script().Then([&] {
    EXPECT_EQ(Events.size(), 3u) << "at 500 and 600";
    InjectMouseMove(At(Form, 400, 280));
  });
  Script().AdvanceBy(300);
  Script().Then([&] {
    EXPECT_EQ(Events.size(), 3u) << "not while the pointer is off the button";
    InjectMouseMove(CenterOf(b));
  });
  Script().AdvanceBy(100);
  Script().Then([&] {
    EXPECT_EQ(Events.size(), 4u) << "back over it";
    Release(CenterOf(b));
  });
  Script().AdvanceBy(500);
  RunScript();
  EXPECT_EQ(Events.size(), 5u) << "one click on the release, then no more";

  // A click that fails stops the repeat.
  int clicks = 0;
  std::vector<String> errors;
  Application->OnException = [&](TObject*, const Exception& e) { errors.push_back(e.Message()); };
  b->OnClick = [&](TObject*) {
    ++clicks;
    throw Exception(u"неуспех");
  };
  Script().Then([&] { Press(CenterOf(b)); });
  Script().AdvanceBy(1000);
  Script().Then([&] { Release(At(Form, 400, 280)); });
  RunScript();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(errors, std::vector<String>{u"неуспех"});
}

TEST_F(GlowInput, AHoverFadesInFiveRepaintsAndColourTonesStopEveryFade) {
  TAdvGlowButton* b = Add(u"a", Bounds(10, 10, 80, 30));
  int paints = 0;
  b->OnDrawButton = [&](TObject*, TCanvas*, TGlowButtonState, TRect) { ++paints; };
  Show();
  RunScript();
  Script().Then([&] { InjectMouseMove(CenterOf(b)); });
  RunScript();
  ASSERT_TRUE(b->Fading());
  for (int tick = 1; tick <= 6; ++tick) {
    int before = paints;
    Script().AdvanceBy(20);
    RunScript();
    if (tick <= 5) {
      EXPECT_EQ(paints, before + 1) << tick;
      EXPECT_EQ(b->HotFade(), 20 * tick);
      EXPECT_TRUE(b->Fading());
    } else {
      EXPECT_EQ(paints, before) << "the sixth tick ends the fade";
      EXPECT_EQ(b->HotFade(), 100);
      EXPECT_FALSE(b->Fading());
    }
  }
  Script().Then([&] { InjectMouseMove(At(Form, 400, 280)); });
  Script().AdvanceBy(200);
  RunScript();
  EXPECT_FALSE(b->Fading());
  EXPECT_EQ(b->HotFade(), 0);

  // Colour tones on one button: no glow button fades any more, one made later neither.
  TColorTones tones{};
  tones.Normal = {clWhite, clGray, clBlack};
  tones.Hot = {clYellow, clGray, clBlack};
  tones.Down = {clOlive, clGray, clBlack};
  tones.Disabled = {clSilver, clGray, clGray};
  Add(u"b", Bounds(100, 10, 80, 30))->SetColorTones(tones);
  TAdvGlowButton* later = Add(u"c", Bounds(200, 10, 80, 30));
  int laterPaints = 0;
  later->OnDrawButton = [&](TObject*, TCanvas*, TGlowButtonState, TRect) { ++laterPaints; };
  RunScript();
  for (TAdvGlowButton* button : {b, later}) {
    int before = button == b ? paints : laterPaints;
    Script().Then([&] { InjectMouseMove(CenterOf(button)); });
    Script().AdvanceBy(200);
    RunScript();
    EXPECT_TRUE(button->Hot());
    EXPECT_FALSE(button->Fading());
    EXPECT_EQ((button == b ? paints : laterPaints) - before, 1);
  }
}

}  // namespace
