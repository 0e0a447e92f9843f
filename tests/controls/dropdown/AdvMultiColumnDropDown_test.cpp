/*
 * Drives a multi-column drop-down through real window messages and checks its text, selection,
 * item index and popup grid. The fixture fills one control with three two-column items, and its
 * helpers send keys either to the edit or to the popup's grid, so a test can follow a key from the
 * message to the resulting index. Typed letters complete from a list that is built by
 * RefreshLookup, so items must be added before that call to be found. The grid numbers its rows
 * one higher than the items, which is why expected rows and indexes differ by one.
 */
#include "controls/dropdown/AdvMultiColumnDropDown.h"

#include "platform/win/VirtualKeys.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace AdvMultiColumnDropDown;

// A multi-column drop-down on the test form with a name and a town column.
class MultiColumnTest : public dropdowntest::TDropDownTest {
 public:
  // The order counts: columns first, then items, and RefreshLookup last so that completion knows
  // the three names. The items share prefixes on purpose: "ан" fits items 0 and 1, while "анд" and
  // "анг" each fit one.
  MultiColumnTest() {
    Multi = new TAdvMultiColumnDropDown(Form);
    Multi->SetParent(Form);
    Multi->SetBounds(40, 80, 200, 21);
    for (const char16_t* header : {u"Име", u"Град"}) Multi->Columns()->Add()->Header = header;
    AddItem({u"Андреа", u"Скопје"});
    AddItem({u"Ангел", u"Битола"});
    AddItem({u"Бојан", u"Охрид"});
    Multi->RefreshLookup();
  }
  // Takes one string per column; a shorter list is allowed, as some tests give a name alone. It
  // does not refresh the lookup, so a test that wants to type a new item's name must call
  // RefreshLookup itself.
  void AddItem(std::initializer_list<const char16_t*> texts, int image = -1) {
    TDropDownItem* item = Multi->Items()->Add();
    item->ImageIndex = image;
    for (const char16_t* text : texts) item->Text()->Add(text);
  }
  // A key as the edit gets it from the keyboard: key down, its character, key up.
  void Press(WORD key, char16_t ch = 0) {
    // SendMessage returns after the message is handled, so the caller can check the control
    // straight after Press. The character goes between key down and key up because the release
    // still changes the text. Keys such as VK_DOWN pass no character and skip WM_CHAR.
    HWND edit = Multi->Handle();
    SendMessage(edit, WM_KEYDOWN, key, 0);
    if (ch) SendMessage(edit, WM_CHAR, ch, 0);
    SendMessage(edit, WM_KEYUP, key, 0);
  }
  // Letters arrive under a letter key; on X11 a Cyrillic letter's key is the Latin one in its place.
  void TypeText(const String& text) {
    for (char16_t ch : text) Press('A', ch);
  }
  // After a completion this is the tail that the control has added behind the typed letters.
  String Selected() { return Multi->Text().substr(Multi->SelStart(), Multi->SelLength()); }
  void Open() {
    Focus(Multi);
    Multi->OpenDropDown();
    // A failing ASSERT leaves just this helper; the calling test carries on with its next line.
    ASSERT_TRUE(Multi->DroppedDown());
  }
  // Goes to the grid's own window and not through the edit, so the popup has to be open, normally
  // by Open().
  void GridKey(WORD key) {
    SendMessage(Multi->Grid()->Handle(), WM_KEYDOWN, key, 0);
    SendMessage(Multi->Grid()->Handle(), WM_KEYUP, key, 0);
  }
  void GridChar(char16_t ch) { SendMessage(Multi->Grid()->Handle(), WM_CHAR, ch, 0); }

  TAdvMultiColumnDropDown* Multi = nullptr;
};

TEST_F(MultiColumnTest, CreationAndRefusedValues) {
  EXPECT_EQ(Multi->DropDownRowHeight(), 22);
  EXPECT_EQ(Multi->DropDownHeight(), 200);
  EXPECT_EQ(Multi->LineColor, clSilver);
  EXPECT_EQ(Multi->FixedLineColor, clBlack);
  EXPECT_TRUE(Multi->AutoSelect());
  EXPECT_EQ(Multi->SelectionColorStyle(), 1);
  // A row height below 1 would divide the popup height by nothing: it is refused.
  Multi->SetDropDownRowHeight(0);
  Multi->SetDropDownRowHeight(-3);
  EXPECT_EQ(Multi->DropDownRowHeight(), 22);

  // The fixture's three items have indexes 0 to 2, so 1 is valid and the 3 below is the first
  // index past the end.
  Multi->SetItemIndex(1);
  EXPECT_EQ(Multi->Text(), u"Ангел");
  Multi->SetItemIndex(3);  // past the end: ignored
  EXPECT_EQ(Multi->ItemIndex(), 1);
  Multi->SetItemIndex(-7);  // every negative value is no item
  EXPECT_EQ(Multi->ItemIndex(), -1);
  EXPECT_EQ(Multi->Text(), u"");

  Multi->Items()->Items(2)->Text()->Clear();  // an item without strings reads as empty
  Multi->SetItemIndex(2);
  EXPECT_EQ(Multi->Text(), u"");
  // With no lookup column the item can still be chosen, but it has no text to show.
  Multi->LookupColumn = -1;
  Multi->SetItemIndex(0);
  EXPECT_EQ(Multi->Text(), u"");
  Multi->LookupColumn = 1;
  // The index is 0 already; setting it again after the column change must still leave the town in
  // the text.
  Multi->SetItemIndex(0);
  EXPECT_EQ(Multi->Text(), u"Скопје");
  // The search runs in the lookup column, now the towns, and respects case, so the lower-case form
  // gives -1.
  EXPECT_EQ(Multi->IndexOfText(u"Битола"), 1);
  EXPECT_EQ(Multi->IndexOfText(u"битола"), -1);
  // Finds item 2 because its strings were cleared above and it therefore reads as empty.
  EXPECT_EQ(Multi->IndexOfText(u""), 2);
}

TEST_F(MultiColumnTest, TypingCompletesFromTheLookupColumn) {
  Focus(Multi);
  // "а" and "ан" still fit both Андреа and Ангел; the third letter leaves only item 1. The caret
  // stays at 3, behind the typed part, with "ел" selected.
  TypeText(u"анг");
  // The typed letters keep their case while typing; the key release takes the item's case.
  EXPECT_EQ(Multi->Text(), u"Ангел");
  EXPECT_EQ(Selected(), u"ел");
  EXPECT_EQ(Multi->CaretPos(), 3);
  EXPECT_EQ(Multi->ItemIndex(), 1);

  // A letter that continues no entry keeps the text up to the caret.
  TypeText(u"х");
  EXPECT_EQ(Multi->Text(), u"Ангх");
  EXPECT_EQ(Multi->SelLength(), 0);
}

TEST_F(MultiColumnTest, CharactersWithoutTheirKeysCompleteToo) {
  // On X11 a letter of a second layout arrives as its character alone.
  Focus(Multi);
  TypeText(u"анд");
  // Backspace turns the lookup off, so that the bare characters below have to turn it on again by
  // themselves.
  Press(VK_BACK, u'\b');
  EXPECT_FALSE(Multi->LookupActive());
  Multi->SetText(String());
  // No key down or key up is sent, yet the text must still end up in the item's case.
  for (char16_t ch : String(u"анг")) SendMessage(Multi->Handle(), WM_CHAR, ch, 0);
  EXPECT_TRUE(Multi->LookupActive());
  EXPECT_EQ(Multi->Text(), u"Ангел");
  EXPECT_EQ(Selected(), u"ел");
  EXPECT_EQ(Multi->ItemIndex(), 1);
}

TEST_F(MultiColumnTest, EnterTakesAnyCaseAndEscClearsAnUnknownText) {
  Focus(Multi);
  Multi->SetText(u"ангел");
  Multi->SelectAll();
  // Enter matches without regard to case: "ангел" finds item 1 and the text is rewritten as the
  // item spells it.
  Press(VK_RETURN, u'\r');
  EXPECT_EQ(Multi->ItemIndex(), 1);
  EXPECT_EQ(Multi->Text(), u"Ангел");

  Multi->SetText(u"Зоран");
  Press(VK_ESCAPE, u'\x1B');
  EXPECT_EQ(Multi->ItemIndex(), -1);
  EXPECT_EQ(Multi->Text(), u"");
}

TEST_F(MultiColumnTest, BackspaceAndDeleteSwitchTheLookupOffUntilTheNextKey) {
  Focus(Multi);
  TypeText(u"анд");
  EXPECT_EQ(Multi->Text(), u"Андреа");
  Press(VK_BACK, u'\b');  // removes the completed tail only
  EXPECT_EQ(Multi->Text(), u"Анд");
  EXPECT_FALSE(Multi->LookupActive());
  // "Ан" would fit Андреа again, so the bare text shows that the lookup really is off.
  Press(VK_BACK, u'\b');
  EXPECT_EQ(Multi->Text(), u"Ан") << "no completion while the lookup is off";
  // A letter turns the lookup on before it is matched, so "Анг" completes at once.
  TypeText(u"г");
  EXPECT_TRUE(Multi->LookupActive());
  EXPECT_EQ(Multi->Text(), u"Ангел");
  Press(VK_DELETE);
  EXPECT_FALSE(Multi->LookupActive());
}

TEST_F(MultiColumnTest, CompletionUsesTheListOfTheLastRefresh) {
  Focus(Multi);
  AddItem({u"Зоран", u"Штип"});
  TypeText(u"з");
  EXPECT_EQ(Multi->Text(), u"з") << "the new item is not looked up before RefreshLookup";
  // Emptied so that the same letter is typed from the start again, this time against the refreshed
  // list.
  Multi->SetText(String());
  Multi->RefreshLookup();
  TypeText(u"з");
  EXPECT_EQ(Multi->Text(), u"Зоран");
  EXPECT_EQ(Multi->ItemIndex(), 3);
}

TEST_F(MultiColumnTest, NavigationKeysAndWheelInTheEdit) {
  Focus(Multi);
  // Makes 23 items, so the last index is 22.
  for (int i = 0; i < 20; ++i) AddItem({u"x"});
  Press(VK_DOWN);
  EXPECT_EQ(Multi->ItemIndex(), 0);
  // A page is 10 items: 0, 10, 20, and then 22, since the step stops at the last item instead of
  // passing it. Page Up from there gives 22 - 10 = 12.
  Press(VK_NEXT);
  EXPECT_EQ(Multi->ItemIndex(), 10);
  Press(VK_NEXT);
  EXPECT_EQ(Multi->ItemIndex(), 20);
  Press(VK_NEXT);
  EXPECT_EQ(Multi->ItemIndex(), 22);
  Press(VK_DOWN);
  EXPECT_EQ(Multi->ItemIndex(), 22);
  Press(VK_PRIOR);
  EXPECT_EQ(Multi->ItemIndex(), 12);
  Multi->SelectPreviousItem();
  EXPECT_EQ(Multi->ItemIndex(), 11);
  Press(VK_HOME);
  EXPECT_EQ(Multi->ItemIndex(), 11) << "Home is the edit's while it can be typed in";
  // Without typing there is no caret to move, so Home and End now choose the first and last item.
  Multi->SetEditorEnabled(false);
  Press(VK_HOME);
  EXPECT_EQ(Multi->ItemIndex(), 0);
  Press(VK_UP);
  EXPECT_EQ(Multi->ItemIndex(), 0);
  Press(VK_END);
  EXPECT_EQ(Multi->ItemIndex(), 22);
}

TEST_F(MultiColumnTest, PopupHeightIsWholeRows) {
  Multi->DropDownHeader()->SetVisible(false);
  Multi->DropDownFooter()->SetVisible(false);
  int height = 200;
  Multi->AdjustDropDownSize(height);
  // 200 - 2 - 25 leaves 173 pixels, which hold 7 rows of 22; the other 19 pixels are cut off and
  // 181 remain.
  EXPECT_EQ(height, 2 + 25 + 22 * 7);
  Multi->DropDownHeader()->SetVisible(true);
  // The call writes its result back into height, so the wish of 200 has to be set again. The
  // header takes 22 pixels, 151 are left, and 6 rows fit.
  height = 200;
  Multi->AdjustDropDownSize(height);
  EXPECT_EQ(height, 2 + 25 + 22 + 22 * 6);
}

TEST_F(MultiColumnTest, ColumnsAreSpreadOverThePopupWidth) {
  Multi->Columns()->Clear();
  for (int i = 0; i < 3; ++i) Multi->Columns()->Add()->Width = 80;
  Multi->DropDownAutoWidth = false;
  // One pixel more than 3 * 80, at which the columns keep their widths exactly.
  Multi->SetDropDownWidth(241);
  Open();
  EXPECT_EQ(Multi->DropDownForm()->Width(), 241);
  EXPECT_EQ(Multi->Grid()->ScrollBars(), ssNone) << "every row shows: no bar";
  for (int col = 0; col < 3; ++col) EXPECT_EQ(Multi->Grid()->ColWidths(col), 80);
  EXPECT_EQ(Multi->Columns()->Items(0)->Width, 80);

  // Four columns of 60 in 150 pixels: 37.34 each, and the third carries a pixel.
  Multi->Columns()->Add()->Width = 80;
  for (int i = 0; i < 4; ++i) Multi->Columns()->Items(i)->Width = 60;
  Multi->CloseDropDown(true);
  Multi->SetDropDownWidth(150);
  Open();
  std::vector<int> widths;
  for (int col = 0; col < 4; ++col) widths.push_back(Multi->Grid()->ColWidths(col));
  // Running sums of 37.34 are 37.34, 74.68, 112.02 and 149.36; cut to whole pixels their steps are
  // 37, 37, 38 and 37.
  EXPECT_EQ(widths, (std::vector<int>{37, 37, 38, 37}));
  EXPECT_EQ(Multi->Columns()->Items(0)->Width, 60) << "design widths stay";
}

TEST_F(MultiColumnTest, AutoWidthFitsThePopupToTheColumns) {
  Multi->Columns()->Items(0)->Width = 100;
  Multi->Columns()->Items(1)->Width = 70;
  Multi->ColumnSizeWithDropDown = false;
  Open();
  EXPECT_EQ(Multi->Grid()->GetTotalWidth(), 170);
  // The columns need 100 + 70 pixels and the popup adds its border on both sides.
  EXPECT_EQ(Multi->DropDownForm()->Width(), 170 + 2 * Multi->DropDownBorderWidth);
}

TEST_F(MultiColumnTest, ChoosingInThePopup) {
  Multi->SetItemIndex(0);
  int selects = 0;
  Multi->OnSelect = [&](TObject*) { ++selects; };
  Open();
  EXPECT_EQ(Multi->Grid()->Row(), 1);
  GridKey(VK_DOWN);
  EXPECT_EQ(Multi->Grid()->Row(), 2);
  EXPECT_EQ(Multi->ItemIndex(), 1) << "the edit follows the highlighted row";
  EXPECT_EQ(Multi->Text(), u"Ангел");
  EXPECT_TRUE(Multi->DroppedDown());
  // A cancelled close gives the index of the opening back.
  Multi->CloseDropDown(true);
  EXPECT_EQ(Multi->ItemIndex(), 0);
  EXPECT_EQ(Multi->Text(), u"Андреа");
  EXPECT_EQ(selects, 0);

  // The cancelled close went back to item 0, so two steps down reach item 2. Only the Enter counts
  // as a selection; the steps before it leave the counter alone.
  Open();
  GridKey(VK_DOWN);
  GridKey(VK_DOWN);
  GridKey(VK_RETURN);
  EXPECT_FALSE(Multi->DroppedDown());
  EXPECT_EQ(Multi->ItemIndex(), 2);
  EXPECT_EQ(selects, 1);
}

TEST_F(MultiColumnTest, WheelMovesTheRowButNotTheIndex) {
  Multi->SetItemIndex(0);
  Open();
  TAdvColGrid* grid = Multi->Grid();
  // WM_MOUSEWHEEL carries screen coordinates, unlike most mouse messages, so the point inside the
  // grid is converted first.
  const TPoint at = grid->ClientToScreen({10, 40});
  SendMessage(grid->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
              MAKELPARAM(at.X, at.Y));
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_FALSE(grid->ConfirmSelection());
  EXPECT_EQ(Multi->ItemIndex(), 0);
  // Closed without cancelling, so an index taken from the highlighted row would show here as 1.
  Multi->CloseDropDown(false);
  EXPECT_EQ(Multi->ItemIndex(), 0) << "a wheel step is no choice";
}

TEST_F(MultiColumnTest, AltDownInTheGridClosesThePopup) {
  Open();
  Script().Then([&] {
    // Alt goes down before the Down key and up after it, so the grid sees Down with Alt held.
    // GridKey sends a single key and cannot express this.
    InjectKey(VK_MENU, true);
    Key(VK_DOWN);
    InjectKey(VK_MENU, false);
  });
  RunScript();
  EXPECT_FALSE(Multi->DroppedDown());
}

TEST_F(MultiColumnTest, PopupTypeAheadJumpsToTheItem) {
  // The new items get indexes 3 and 4 and differ only from their third letter on: "ц" and "цр"
  // stay on item 3, and "црн" moves to item 4.
  AddItem({u"Црвена"});
  AddItem({u"Црна"});
  Open();
  GridChar(u'ц');
  EXPECT_EQ(Multi->ItemIndex(), 3);
  EXPECT_EQ(Multi->Grid()->Row(), 4);
  GridChar(u'р');
  GridChar(u'н');
  EXPECT_EQ(Multi->ItemIndex(), 4);
  EXPECT_EQ(Multi->Text(), u"Црна");
  EXPECT_EQ(Selected(), u"а");
  EXPECT_EQ(Multi->Grid()->Row(), 5);
  GridChar(u'\x1B');  // Esc empties the buffer; the next letter starts again
  GridChar(u'б');
  EXPECT_EQ(Multi->ItemIndex(), 2);
  // The buffer still holds the lower-case "б" that was matched without regard to case. With "о"
  // added it no longer matches, and the index stays where it was.
  Multi->CaseSensitive = true;
  GridChar(u'о');
  EXPECT_EQ(Multi->ItemIndex(), 2) << "бо is no prefix of Бојан case-sensitively";
}

TEST_F(MultiColumnTest, StylesSetTheGridLooks) {
  Multi->SetComponentStyle(0);
  // TColor keeps blue in the high byte: 0xD68759 is red 0x59, green 0x87 and blue 0xD6.
  EXPECT_EQ(Multi->HeaderColor, static_cast<TColor>(0xD68759));
  EXPECT_EQ(Multi->HeaderFont()->Color(), clWhite);
  EXPECT_EQ(Multi->LineColor, static_cast<TColor>(0x962D00));
  EXPECT_EQ(Multi->FixedLineColor, static_cast<TColor>(0x962D00));
  Multi->SetComponentStyle(6);
  EXPECT_EQ(Multi->SelectionColorStyle(), 0);
  EXPECT_EQ(Multi->LineColor, static_cast<TColor>(0xC0C0C0));
  // Black again, so the line colour of the style before is not carried over.
  EXPECT_EQ(Multi->FixedLineColor, clBlack);
  EXPECT_EQ(Multi->SelectionColor(), clHighlight);
  EXPECT_EQ(Multi->SelectionTextColor, clHighlightText);
  Multi->SetComponentStyle(13);
  EXPECT_EQ(Multi->HeaderColorTo, clNone);
  EXPECT_EQ(Multi->SelectionColorTo(), static_cast<TColor>(0x6CD0FF));
  // The selection style changes the grid lines as well as the selection.
  Multi->SetSelectionStyle(2);
  EXPECT_EQ(Multi->LineColor, static_cast<TColor>(0xECECF0));
}

TEST_F(MultiColumnTest, AssignCopiesTheListAndItsLooks) {
  TAdvMultiColumnDropDown copy(Form);
  Multi->SetItemIndex(2);
  Multi->HeaderHeight = 30;
  // Differs from the default of 22, so the 18 checked in the copy can only have come through
  // Assign.
  Multi->SetDropDownRowHeight(18);
  copy.Assign(Multi);
  EXPECT_EQ(copy.Items()->Count(), 3);
  EXPECT_EQ(copy.Items()->Items(1)->TextOf(1), u"Битола");
  EXPECT_EQ(copy.Columns()->Items(1)->Header, u"Град");
  EXPECT_EQ(copy.ItemIndex(), 2);
  EXPECT_EQ(copy.Text(), u"") << "the index is stored without writing the text";
  EXPECT_EQ(copy.HeaderHeight, 30);
  EXPECT_EQ(copy.DropDownRowHeight(), 18);
}

}  // namespace
