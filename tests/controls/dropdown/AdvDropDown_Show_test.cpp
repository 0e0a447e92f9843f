// Opening and closing the popup: the veto, the guard against reopening, the cancelled close,
// the keys typed in the edit or forwarded from the popup, the wheel, and the activation rules.
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;

class DropDownShow : public TDropDownTest {};

TEST_F(DropDownShow, AVetoedOpeningShowsNothingAndFiresNoDropUp) {
  Log(DropDown);
  Accept = false;
  Focus(DropDown);
  DropDown->OpenDropDown();
  EXPECT_FALSE(DropDown->DroppedDown());
  EXPECT_FALSE(DropDown->DropDownForm()->Visible());
  DropDown->CloseDropDown(true);
  EXPECT_EQ(Events, (std::vector<std::string>{"before", "dropdown"}));
}

TEST_F(DropDownShow, TheArrowDoesNotReopenWithin250MillisecondsOfLosingTheActivation) {
  Log(DropDown);
  Focus(DropDown);
  DropDown->OpenDropDown();
  ASSERT_TRUE(DropDown->DroppedDown());
  // The click that takes the activation away closes the popup...
  Other->SetFocus();
  EXPECT_FALSE(DropDown->DroppedDown());
  // ...and, arriving on the arrow at once, does not open it again.
  Script().Then([this] { Click(DropDown->DropDownButton()); });
  RunScript();
  EXPECT_FALSE(DropDown->DroppedDown());
  Script().AdvanceBy(300);
  Script().Then([this] { Click(DropDown->DropDownButton()); });
  RunScript();
  EXPECT_TRUE(DropDown->DroppedDown());
  EXPECT_EQ(Events, (std::vector<std::string>{"before", "dropdown", "dropup(1)", "before",
                                              "dropdown"}));
}

TEST_F(DropDownShow, ACancelledCloseGivesBackTheLastSetTextNotWhatWasTypedSince) {
  DropDown->SetText(u"стар");
  Focus(DropDown);
  TypeKeys(u"нов");
  ASSERT_EQ(DropDown->Text(), u"нов");
  DropDown->OpenDropDown();
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(DropDown->DroppedDown());
  EXPECT_EQ(DropDown->Text(), u"стар");
}

// The popup's window class asks the platform for a drop shadow while DropDownShadow is on: the
// screen shows a darker strip along the popup's right and bottom edges over the white form, and
// with the setting off the form as it is.
TEST_F(DropDownShow, DropDownShadowDarkensTheFormBesideThePopup) {
  Form->SetColor(clWhite);
  Focus(DropDown);
  for (bool shadow : {true, false}) {
    SCOPED_TRACE(shadow ? "DropDownShadow on" : "DropDownShadow off");
    DropDown->DropDownShadow = shadow;
    DropDown->OpenDropDown();
    ASSERT_TRUE(DropDown->DroppedDown());
    const TRect r = PopupRect();
    const TPoint right{r.Right + 1, (r.Top + r.Bottom) / 2};
    const TPoint below{(r.Left + r.Right) / 2, r.Bottom + 1};
    const uint32_t shownRight = Script().ScreenPixel(right);
    const uint32_t shownBelow = Script().ScreenPixel(below);
    DropDown->CloseDropDown(true);
    Form->Update();
    ASSERT_EQ(Script().ScreenPixel(right), 0xFFFFFFu) << "the form beneath";
    ASSERT_EQ(Script().ScreenPixel(below), 0xFFFFFFu) << "the form beneath";
    for (uint32_t shown : {shownRight, shownBelow}) {
      if (shadow) {
        EXPECT_LT(shown & 0xFF, 0xFFu) << std::hex << shown;
        EXPECT_EQ(shown >> 16 & 0xFF, shown & 0xFF) << "grey over white";
      } else {
        EXPECT_EQ(shown, 0xFFFFFFu);
      }
    }
  }
}

struct TKeyCase {
  const char* Name;
  uint16_t Modifier;  // 0: none
  uint16_t Key;
  bool OpenFirst;     // the popup is open and its list has the focus
  bool OpenAfter;
  const char* Event;  // the last event, or "" for none
};

const TKeyCase kKeys[] = {
    {"F4Opens", 0, VK_F4, false, true, "dropdown"},
    {"AltDownOpens", VK_MENU, VK_DOWN, false, true, "dropdown"},
    {"AltUpOpens", VK_MENU, VK_UP, false, true, "dropdown"},
    {"EnterOnAClosedEditOpensNothing", 0, VK_RETURN, false, false, ""},
    {"F4InThePopupCloses", 0, VK_F4, true, false, "dropup(0)"},
    {"EnterInThePopupAccepts", 0, VK_RETURN, true, false, "dropup(0)"},
    {"EscInThePopupCancels", 0, VK_ESCAPE, true, false, "dropup(1)"},
    {"AltUpInThePopupCloses", VK_MENU, VK_UP, true, false, "dropup(0)"},
};

class DropDownKeys : public TDropDownTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(DropDownKeys, OpenAndCloseTheWayTheEditDecides) {
  const TKeyCase& c = GetParam();
  Focus(DropDown);
  if (c.OpenFirst) {
    DropDown->OpenDropDown();
    ASSERT_TRUE(DropDown->List->Focused()) << "the keys come from the popup's list";
  }
  Log(DropDown);
  if (c.Modifier)
    PressWith(c.Modifier, c.Key);
  else
    PressKey(c.Key);
  EXPECT_EQ(DropDown->DroppedDown(), c.OpenAfter);
  EXPECT_EQ(DropDown->DropDownForm()->Visible(), c.OpenAfter);
  EXPECT_EQ(Events.empty() ? std::string() : Events.back(), c.Event);
  if (!c.OpenAfter && c.OpenFirst) {
    EXPECT_TRUE(DropDown->Focused()) << "the edit has the focus back";
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, DropDownKeys, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DropDownShow, TheWheelOverTheEditStepsTheItems) {
  Focus(DropDown);
  const TPoint at = CenterOf(DropDown);
  Script().Then([at] {
    InjectMouseMove(at);
    InjectMouseWheel(-WHEEL_DELTA, at);
    InjectMouseWheel(-WHEEL_DELTA, at);
    InjectMouseWheel(WHEEL_DELTA, at);
  });
  RunScript();
  EXPECT_EQ(DropDown->NextCount, 2);
  EXPECT_EQ(DropDown->PreviousCount, 1);
}

TEST_F(DropDownShow, AReadOnlyOrDisabledDropDownNeverOpens) {
  Focus(DropDown);
  DropDown->SetReadOnly(true);
  DropDown->OpenDropDown();
  PressKey(VK_F4);
  Script().Then([this] { Click(DropDown->DropDownButton()); });
  RunScript();
  EXPECT_FALSE(DropDown->DroppedDown());
  DropDown->SetReadOnly(false);
  DropDown->SetEnabled(false);
  DropDown->OpenDropDown();
  EXPECT_FALSE(DropDown->DroppedDown());
}

TEST_F(DropDownShow, WithoutTheEditorAClickAnywhereOpensAndCharactersAreIgnored) {
  DropDown->SetEditorEnabled(false);
  DropDown->SetText(u"вредност");
  Focus(DropDown);
  TypeKeys(u"x");
  EXPECT_EQ(DropDown->Text(), u"вредност");
  Script().Then([this] { ClickAt(DropDown->ClientToScreen({20, 10})); });
  RunScript();
  EXPECT_TRUE(DropDown->DroppedDown());
}

// --- Activation ----------------------------------------------------------------------------------

// A dialog whose owner window is given: a window the popup opens is owned by the popup.
class TOwnedDialog : public TForm {
 public:
  TOwnedDialog(TComponent* owner, HWND ownerWindow) : TForm(owner), FOwnerWindow(ownerWindow) {
    SetBorderStyle(bsDialog);
    SetBounds(600, 100, 200, 120);
  }

 protected:
  void CreateParams(TCreateParams& params) override {
    TForm::CreateParams(params);
    params.WndParent = FOwnerWindow;
  }

 private:
  HWND FOwnerWindow;
};

class DropDownActivation : public TDropDownTest {};

TEST_F(DropDownActivation, AWindowThePopupOwnsKeepsItOpen) {
  Focus(DropDown);
  DropDown->OpenDropDown();
  auto* dialog = TCustomForm::Create<TOwnedDialog>(Form, DropDown->DropDownForm()->Handle());
  dialog->Show();
  ASSERT_TRUE(dialog->Active());
  EXPECT_TRUE(DropDown->DroppedDown());
}

TEST_F(DropDownActivation, AnotherFormClosesItCancelledOrNotAsTheFormSays) {
  for (bool cancels : {true, false}) {
    SCOPED_TRACE(cancels ? "DeactivateCancels" : "keeps the value");
    Events.clear();
    Log(DropDown);
    DropDown->SetText(u"пред");
    Focus(DropDown);
    DropDown->OpenDropDown();
    DropDown->DropDownForm()->DeactivateCancels = cancels;
    auto* other = TCustomForm::Create<TForm>(Form);
    other->SetBounds(600, 100, 200, 120);
    other->Show();
    EXPECT_FALSE(DropDown->DroppedDown());
    EXPECT_EQ(Events.back(), cancels ? "dropup(1)" : "dropup(0)");
    delete other;
  }
}

TEST_F(DropDownActivation, WhileActivationIsBlockedLosingItKeepsThePopupOpen) {
  Focus(DropDown);
  DropDown->OpenDropDown();
  DropDown->DropDownForm()->ActivationBlocked = true;
  auto* other = TCustomForm::Create<TForm>(Form);
  other->SetBounds(600, 100, 200, 120);
  other->Show();
  EXPECT_TRUE(DropDown->DroppedDown());
  EXPECT_TRUE(DropDown->DropDownForm()->Visible());
}

TEST_F(DropDownActivation, TheFormHoldingTheEditKeepsItsActiveCaption) {
  Focus(DropDown);
  std::vector<WPARAM> toForm;
  const HWND form = Form->Handle();
  AddMessageSpy([&](HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (window == form && message == WM_NCACTIVATE) toForm.push_back(wParam);
  });
  DropDown->OpenDropDown();
  ClearMessageSpies();
  ASSERT_FALSE(toForm.empty());
  EXPECT_EQ(toForm.back(), 1u) << "the last word the form heard is: stay active";
}

// Another form taking over from the open popup is the active one alone: the form holding the
// edit neither takes the activation back nor keeps the active caption the popup lent it.
TEST_F(DropDownActivation, AnotherFormTakingOverLeavesTheEditsFormInactive) {
  Focus(DropDown);
  std::vector<WPARAM> toForm;
  const HWND form = Form->Handle();
  DropDown->OpenDropDown();
  AddMessageSpy([&](HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (window == form && message == WM_NCACTIVATE) toForm.push_back(wParam);
  });
  auto* other = TCustomForm::Create<TForm>(Form);
  other->SetBounds(600, 100, 200, 120);
  other->Show();
  ClearMessageSpies();
  EXPECT_FALSE(DropDown->DroppedDown());
  EXPECT_EQ(GetActiveWindow(), other->Handle());
  EXPECT_TRUE(other->Active());
  EXPECT_FALSE(Form->Active());
  ASSERT_FALSE(toForm.empty());
  EXPECT_EQ(toForm.back(), 0u) << "the last word the form heard is: inactive";
}

// The popup's owner window is the drop-down's form: moved to another form, the popup is made
// again over the new one and still opens and closes there.
TEST_F(DropDownActivation, APopupFollowsItsDropDownToAnotherForm) {
  Focus(DropDown);
  DropDown->OpenDropDown();
  DropDown->CloseDropDown(false);
  ASSERT_EQ(GetParent(DropDown->DropDownForm()->Handle()), Form->Handle());
  TForm* second = nullptr;
  Application->CreateForm(second);
  second->SetBounds(300, 300, 400, 200);
  second->Show();
  DropDown->SetParent(second);
  EXPECT_EQ(GetParent(DropDown->DropDownForm()->Handle()), second->Handle());
  Focus(DropDown);
  DropDown->OpenDropDown();
  EXPECT_TRUE(DropDown->DroppedDown());
  EXPECT_EQ(GetParent(DropDown->DropDownForm()->Handle()), second->Handle());
  DropDown->CloseDropDown(false);
  EXPECT_FALSE(DropDown->DroppedDown());
}

}  // namespace
