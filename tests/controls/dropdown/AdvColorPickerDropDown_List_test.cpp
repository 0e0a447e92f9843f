// The colour picker's list style: the named colours in the item selector, the popup's size,
// keys with the popup open and closed, Esc, the wheel's hot item and Enter, and the timed
// type-ahead over the names (Cyrillic typed as characters).
#include "controls/dropdown/AdvColorPickerDropDown.h"

#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace AdvColorPickerDropDown;

// Fixture for the list style with the default colours already added. The locale settings are in
// place before the picker is created, and Selects counts OnSelect so that tests can check how
// often a choice is reported.
class ColorListTest : public dropdowntest::TDropDownTest {
 public:
  ColorListTest() {
    FormatSettings() = MacedonianSettings();
    Picker = new TAdvColorPickerDropDown(Form);
    Picker->SetParent(Form);
    Picker->SetBounds(40, 80, 200, 22);
    Picker->AddDefaultColors();
    Picker->OnSelect = [this](TObject*) { ++Selects; };
  }
  void Open() {
    Focus(Picker);
    Picker->OpenDropDown();
    ASSERT_TRUE(Picker->DroppedDown());
  }
  // Sends the key straight to the picker and returns once it is handled. No WM_CHAR follows, so
  // these keys do not feed the type-ahead.
  void Press(WORD key) {
    SendMessage(Picker->Handle(), WM_KEYDOWN, key, 0);
    SendMessage(Picker->Handle(), WM_KEYUP, key, 0);
  }
  // A character alone, as X11 may hand a Cyrillic letter over.
  void Char(char16_t ch) { SendMessage(Picker->Handle(), WM_CHAR, ch, 0); }
  // Advances the script's clock instead of sleeping, which keeps the type-ahead's time limit
  // exact.
  void Wait(uint64_t milliseconds) {
    Script().AdvanceBy(milliseconds);
    RunScript();
  }
  TAdvCustomItemSelector* List() { return Picker->ListSelector(); }

  TAdvColorPickerDropDown* Picker = nullptr;
  int Selects = 0;
};

TEST_F(ColorListTest, TheListIsTheDefaultStyleAndShowsTheColours) {
  EXPECT_EQ(Picker->ColorSelectionStyle(), TColorSelectionStyle::csList);
  ASSERT_NE(List(), nullptr) << "the list's selector comes with the popup";
  Picker->SetItemIndex(2);
  // Setting the index has itself fired OnSelect, so the count starts again before the opening is
  // examined.
  Selects = 0;
  Open();
  EXPECT_EQ(Picker->DropDownControl(), List());
  EXPECT_TRUE(List()->Visible());
  EXPECT_EQ(List()->SelectorType(), AdvDropDown::TSelectorType::stColor);
  ASSERT_EQ(List()->Items()->Count(), 16);
  EXPECT_EQ(List()->Items()->Items(15)->Caption(), u"White");
  EXPECT_EQ(List()->Items()->Items(15)->Color(), clWhite);
  EXPECT_EQ(List()->ItemIndex(), 2);
  EXPECT_EQ(Selects, 0) << "opening selects nothing anew";
  // 200 high as set at creation; the panel's width plus the scroll bar the 16 rows need.
  ASSERT_TRUE(List()->VertScrollBar()->IsScrollBarVisible());
  const TRect popup = Picker->DropDownForm()->BoundsRect();
  EXPECT_EQ(popup.Height(), 200);
  EXPECT_EQ(popup.Width(), List()->GetPanelSize().cx + GetSystemMetrics(SM_CXVSCROLL) +
                               2 * Picker->DropDownBorderWidth);
  EXPECT_FALSE(List()->HorzScrollBar()->IsScrollBarVisible());
}

// The list's selector is hidden while the cube is shown, not emptied: it returns with its 16 items
// and is again the popup's control.
TEST_F(ColorListTest, AStyleChangeBackToTheListShowsTheSelectorAgain) {
  Picker->SetColorSelectionStyle(TColorSelectionStyle::csColorCube);
  Open();
  EXPECT_FALSE(List()->Visible());
  Picker->CloseDropDown(true);
  Picker->SetColorSelectionStyle(TColorSelectionStyle::csList);
  EXPECT_TRUE(List()->Visible());
  EXPECT_FALSE(Picker->CubePanel()->Visible());
  EXPECT_EQ(List()->Items()->Count(), 16);
  Open();
  EXPECT_EQ(Picker->DropDownControl(), List());
}

TEST_F(ColorListTest, KeysWithThePopupOpenMoveWithoutClosing) {
  Open();
  Press(VK_DOWN);
  EXPECT_EQ(Picker->ItemIndex(), 0) << "from nothing to the first";
  Press(VK_DOWN);
  Press(VK_RIGHT);
  EXPECT_EQ(Picker->ItemIndex(), 2);
  EXPECT_EQ(Picker->SelectedColor(), clGreen);
  Press(VK_UP);
  EXPECT_EQ(Picker->ItemIndex(), 1);
  Press(VK_END);
  EXPECT_EQ(Picker->ItemIndex(), 15);
  Press(VK_DOWN);
  EXPECT_EQ(Picker->ItemIndex(), 15) << "nothing past the last";
  Press(VK_HOME);
  EXPECT_EQ(Picker->ItemIndex(), 0);
  const int page = List()->ItemsPerPage();
  // A page of zero items would make the Page Down check below pass without any movement.
  ASSERT_GT(page, 0);
  Press(VK_NEXT);
  EXPECT_EQ(Picker->ItemIndex(), page);
  EXPECT_TRUE(Picker->DroppedDown());
  // Down, Down, Right, Up, End, Home and Page Down each moved the selection, which makes seven.
  // The Down at the last item changed nothing and is not reported.
  EXPECT_EQ(Selects, 7);
  Press(VK_PRIOR);
  EXPECT_EQ(Picker->ItemIndex(), 0);
  // Esc gives back the item of the opening (none).
  Press(VK_ESCAPE);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_EQ(Picker->ItemIndex(), -1);
}

// With the popup closed each key chooses at once and the popup stays shut. Both ends stop the
// movement; it does not wrap round.
TEST_F(ColorListTest, KeysWithThePopupClosedStepThroughTheColours) {
  Focus(Picker);
  Press(VK_DOWN);
  EXPECT_EQ(Picker->ItemIndex(), 0);
  Press(VK_UP);
  EXPECT_EQ(Picker->ItemIndex(), 0) << "nothing before the first";
  Press(VK_END);
  EXPECT_EQ(Picker->ItemIndex(), 15);
  EXPECT_EQ(Picker->GetColorValueText(), u"White");
  Press(VK_HOME);
  EXPECT_EQ(Picker->SelectedColor(), clBlack);
  Picker->SelectNextItem();  // the wheel
  EXPECT_EQ(Picker->ItemIndex(), 1);
  EXPECT_FALSE(Picker->DroppedDown());
}

// Three steps from no hot item lead to 0, 1 and 2. While the popup is open they leave the chosen
// index at -1, and Enter turns the hot item into the choice.
TEST_F(ColorListTest, TheWheelMovesTheHotItemAndEnterTakesIt) {
  Open();
  Picker->SelectNextItem();
  Picker->SelectNextItem();
  Picker->SelectNextItem();
  EXPECT_EQ(List()->HotIndex(), 2);
  EXPECT_EQ(Picker->ItemIndex(), -1) << "the hot item is not chosen yet";
  Press(VK_RETURN);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_EQ(Picker->ItemIndex(), 2);
  EXPECT_EQ(Picker->SelectedColor(), clGreen);
  EXPECT_EQ(Selects, 1) << "the hot item's Enter fires OnSelect once";
}

TEST_F(ColorListTest, AClickOnAnItemChoosesAndCloses) {
  Open();
  TCustomItemSelector* panel = List()->ItemPanel();
  const TRect r = panel->ItemRect(4);
  // Item rectangles are relative to the panel, so the point five pixels inside item 4 is converted
  // to the screen before the click.
  Script().Then([&] { ClickAt(panel->ClientToScreen({r.Left + 5, r.Top + 5})); });
  RunScript();
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_EQ(Picker->ItemIndex(), 4);
  EXPECT_EQ(Picker->SelectedColor(), clNavy);
}

TEST_F(ColorListTest, TypeAheadFindsCyrillicNamesWithin500ms) {
  // The new names follow the 16 default ones and get the indices 16 to 18. The first two share
  // their first letter, so the second letter has to decide between them, and the third starts with
  // that very letter.
  for (const char16_t* name : {u"Цијан", u"Црвена", u"Розова"}) Picker->Colors()->Add()->SetCaption(name);
  // Default item 9 is red as well, so the index 17 expected below cannot come from looking the
  // colour up.
  Picker->Colors()->Items(17)->SetColor(clRed);
  Focus(Picker);
  // Closed, before any opening: the letters find the names all the same.
  Char(u'ц');
  EXPECT_EQ(Picker->ItemIndex(), 16);
  Wait(300);
  Char(u'р');
  EXPECT_EQ(Picker->ItemIndex(), 17) << "ЦР within 500 ms";
  EXPECT_EQ(Picker->SelectedColor(), clRed);
  Wait(500);
  EXPECT_EQ(Picker->TypeAheadBuffer(), u"");
  Char(u'р');
  EXPECT_EQ(Picker->ItemIndex(), 18) << "after 500 ms the buffer starts again: Р";
  // With the popup open the letters move the selection and leave it open.
  Wait(500);
  Open();
  Char(u'b');
  Char(u'l');
  // Both Black and Blue match "BL", and the earlier item wins. The third letter rules Black out
  // and moves the selection to 12.
  EXPECT_EQ(Picker->ItemIndex(), 0) << "BL: Black";
  Char(u'u');
  EXPECT_EQ(Picker->ItemIndex(), 12) << "BLU: Blue";
  EXPECT_TRUE(Picker->DroppedDown());
  Char(u'\r');
  EXPECT_EQ(Picker->TypeAheadBuffer(), u"BLU") << "a control character adds nothing";
}

// The event's sender is the picker, although the painting happens in the list's item panel inside
// the popup.
TEST_F(ColorListTest, DrawColorIsHandedTheItemsAndSelectionStyleReachesTheSelector) {
  std::vector<int> drawn;
  Picker->OnDrawColor = [&](TObject* sender, TCanvas*, TRect, int index) {
    EXPECT_EQ(sender, Picker);
    drawn.push_back(index);
  };
  Open();
  List()->ItemPanel()->Repaint();
  EXPECT_FALSE(drawn.empty());
  Picker->SetSelectionStyle(2);
  EXPECT_EQ(List()->ItemAppearance()->SelectionStyle(), 2);
}

}  // namespace
