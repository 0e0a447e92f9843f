// The popup's header and footer: button layout and heights, button clicks and modal results,
// the size grip, rebuilding on a visibility change, and a drag that resizes the popup.
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;

class DropDownBars : public TDropDownTest {
 public:
  DropDownBars() {
    DropDown->OnDropDownHeaderButtonClick = [this](TObject* sender, int index) {
      Note(std::string(sender == DropDown ? "" : "?") + "header " + std::to_string(index));
    };
    DropDown->OnDropDownFooterButtonClick = [this](TObject* sender, int index) {
      Note(std::string(sender == DropDown ? "" : "?") + "footer " + std::to_string(index));
    };
    Log(DropDown);
  }
  THeaderButton* AddHeaderButton(const String& caption) {
    THeaderButton* b = DropDown->DropDownHeader()->Buttons()->Add();
    b->SetCaption(caption);
    return b;
  }
  TFooterButton* AddFooterButton(const String& caption, TModalResult result) {
    auto* b = static_cast<TFooterButton*>(DropDown->DropDownFooter()->Buttons()->Add());
    b->SetCaption(caption);
    b->ModalResult = result;
    return b;
  }
  void Open() {
    Focus(DropDown);
    DropDown->OpenDropDown();
    Events.clear();
  }
  TAdvHeader* Header() { return DropDown->DropDownForm()->HeaderBar(); }
  TAdvFooter* Footer() { return DropDown->DropDownForm()->FooterBar(); }
};

TEST_F(DropDownBars, RightAlignedButtonsStartAtTheRightAndTouch) {
  for (const char16_t* caption : {u"Прво", u"Второ", u"Трето"}) AddHeaderButton(caption);
  Open();
  const TDbgList& buttons = Header()->ButtonList();
  ASSERT_EQ(buttons.Count(), 3);
  EXPECT_EQ(buttons.Items(0)->Left() + buttons.Items(0)->Width(), Header()->Width() - 2);
  EXPECT_EQ(buttons.Items(1)->Left() + buttons.Items(1)->Width(), buttons.Items(0)->Left());
  EXPECT_EQ(buttons.Items(2)->Left() + buttons.Items(2)->Width(), buttons.Items(1)->Left());
  EXPECT_THROW(buttons.Items(3), Exception);
}

TEST_F(DropDownBars, ATallButtonIsCutToTheBarsButtonArea) {
  AddHeaderButton(u"В")->Height = 40;
  DropDown->DropDownFooter()->Buttons()->Add()->Height = 40;
  Open();
  EXPECT_EQ(Header()->ButtonList().Items(0)->Height(), 22 - 2 - 3);
  EXPECT_EQ(Footer()->ButtonList().Items(0)->Height(), 22 - 2 - 2);
}

TEST_F(DropDownBars, ButtonClicksReportTheirIndexAndFooterResultsClose) {
  AddHeaderButton(u"Х0");
  AddHeaderButton(u"Х1");
  AddFooterButton(u"Во ред", mrOk);
  AddFooterButton(u"Откажи", mrCancel);
  AddFooterButton(u"Пак", mrRetry);
  Open();
  Script().Then([this] { Click(Header()->ButtonList().Items(1)); });
  RunScript();
  EXPECT_TRUE(DropDown->DroppedDown()) << "a header button never closes the popup";
  TAdvButton* retry = Footer()->ButtonList().Items(2);
  Script().Then([this, retry] { Click(retry); });
  RunScript();
  EXPECT_TRUE(DropDown->DroppedDown()) << "retry closes nothing";
  Script().Then([this] { Click(Footer()->ButtonList().Items(1)); });
  RunScript();
  EXPECT_FALSE(DropDown->DroppedDown());
  EXPECT_EQ(Events, (std::vector<std::string>{"header 1", "footer 2", "dropup(1)", "footer 1"}));

  Open();
  Script().Then([this] { Click(Footer()->ButtonList().Items(0)); });
  RunScript();
  EXPECT_EQ(Events, (std::vector<std::string>{"dropup(0)", "footer 0"}))
      << "the popup closes first, then the click is reported";
}

TEST_F(DropDownBars, EnterOnAFocusedFooterButtonClosesWithoutReportingAClick) {
  AddFooterButton(u"Во ред", mrOk);
  Open();
  TAdvButton* ok = Footer()->ButtonList().Items(0);
  SendMessage(ok->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(DropDown->DroppedDown());
  EXPECT_EQ(Events, (std::vector<std::string>{"dropup(0)"}));
}

TEST_F(DropDownBars, WithoutSizingTheFooterHasNoGripAndKeepsTwoPixelsRight) {
  DropDown->DropDownSizeable = false;
  Open();
  ASSERT_NE(Footer(), nullptr);
  EXPECT_FALSE(Footer()->GripActive());
  EXPECT_EQ(Footer()->ButtonArea().Right, Footer()->ClientWidth() - 2);
  const TRect before = PopupRect();
  const TPoint corner = Footer()->ClientToScreen({Footer()->Width() - 3, Footer()->Height() - 3});
  Script().Then([corner] {
    InjectMouseMove(corner);
    InjectMouseButton(TMouseButtonId::Left, true, corner);
    InjectMouseMove({corner.X + 40, corner.Y + 30});
    InjectMouseButton(TMouseButtonId::Left, false, {corner.X + 40, corner.Y + 30});
  });
  RunScript();
  EXPECT_EQ(PopupRect(), before) << "a press in the corner does nothing";
}

TEST_F(DropDownBars, AGripDragResizesThePopupReachesSizingAndIsKeptForTheNextOpening) {
  Open();
  ASSERT_TRUE(Footer()->GripActive());
  EXPECT_EQ(Footer()->ButtonArea().Right, Footer()->ClientWidth() - 14);
  const TRect before = PopupRect();
  const TPoint grip = Footer()->ClientToScreen({Footer()->Width() - 4, Footer()->Height() - 4});
  const TPoint to{grip.X + 60, grip.Y + 40};
  Script().Then([grip, to] {
    InjectMouseMove(grip);
    InjectMouseButton(TMouseButtonId::Left, true, grip);
    InjectMouseMove({grip.X + 30, grip.Y + 20});
    InjectMouseMove(to);
    InjectMouseButton(TMouseButtonId::Left, false, to);
  });
  RunScript();
  EXPECT_EQ(PopupRect().Width(), before.Width() + 60);
  EXPECT_EQ(PopupRect().Height(), before.Height() + 40);
  EXPECT_GE(DropDown->SizingCount, 2) << "every step of the drag reaches the drop-down";
  DropDown->CloseDropDown(false);
  DropDown->OpenDropDown();
  EXPECT_EQ(PopupRect().Width(), before.Width() + 60);
  EXPECT_EQ(PopupRect().Height(), before.Height() + 40);
}

TEST_F(DropDownBars, TheSizingLoopHoldsThePopupsMinimumSize) {
  Open();
  const TPoint grip = Footer()->ClientToScreen({Footer()->Width() - 4, Footer()->Height() - 4});
  const TPoint to{grip.X - 500, grip.Y - 500};
  Script().Then([grip, to] {
    InjectMouseMove(grip);
    InjectMouseButton(TMouseButtonId::Left, true, grip);
    InjectMouseMove(to);
    InjectMouseButton(TMouseButtonId::Left, false, to);
  });
  RunScript();
  EXPECT_EQ(PopupRect().Width(), 80);
  EXPECT_EQ(PopupRect().Height(), 50);
}

TEST_F(DropDownBars, ColoursWaitForTheNextOpeningButVisibilityRebuildsAtOnce) {
  Open();
  ASSERT_NE(Header(), nullptr);
  DropDown->DropDownHeader()->Color = clRed;
  EXPECT_NE(Header()->Appearance()->Color, clRed);
  DropDown->DropDownHeader()->SetVisible(false);
  EXPECT_FALSE(Header()->Visible());
  EXPECT_EQ(Header()->Appearance()->Color, clRed) << "the rebuild took the new colour too";
  DropDown->DropDownHeader()->SetVisible(true);
  EXPECT_TRUE(Header()->Visible());
}

TEST_F(DropDownBars, AppearancesCopyOnlyTheirOwnKind) {
  DropDown->DropDownHeader()->Caption = u"Наслов";
  TFooterAppearance footer(nullptr);
  footer.Assign(DropDown->DropDownHeader());
  EXPECT_TRUE(footer.Caption.empty()) << "a header's settings are ignored by a footer";
  THeaderAppearance header(nullptr);
  header.Assign(DropDown->DropDownHeader());
  EXPECT_EQ(header.Caption, u"Наслов");
  TAdvButtonAppearance look;
  EXPECT_THROW(look.Assign(&header), EConvertError);
}

}  // namespace
