// The combo box's edit, simple and owner-draw styles, its notifications and its messages.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/StdCtrls.h"
#include "tests/support/UiTestSupport.h"

namespace {

using uitest::TUiTest;

// The tests drive this combo box with a script of key and mouse steps, then compare the text left
// in Events by its handlers. Codes stays empty unless a test calls RecordCommands.
class ComboStylesTest : public TUiTest {
 public:
  ComboStylesTest() {
    Application->CreateForm(Form);
    Form->SetBounds(100, 100, 400, 300);
    Combo = new TComboBox(Form);
    Combo->SetBounds(10, 10, 150, 23);
    Combo->SetParent(Form);
    // The tests count on these positions, which are not alphabetical: Битола is 0, Берово 1, Велес
    // 2, Охрид 3, Скопје 4. Велес is the only item starting with "В", so one typed letter is
    // enough to complete it.
    for (const char16_t* city : {u"Битола", u"Берово", u"Велес", u"Охрид", u"Скопје", u"Струга"})
      Combo->Items()->Add(city);
    // The note holds ItemIndex as it is when the event runs, so an expected "change 4" also proves
    // that the index is set before OnChange is called.
    Combo->OnChange = [this](TObject*) { Note("change " + std::to_string(Combo->ItemIndex())); };
    Combo->OnSelect = [this](TObject*) { Note("select"); };
    Combo->OnDropDown = [this](TObject*) { Note("drop"); };
    Combo->OnCloseUp = [this](TObject*) { Note("close"); };
    Form->Show();
  }
  ~ComboStylesTest() override {
    // The recording handler must not outlive the fixture it writes to.
    TForm* form = Form;
    // The replacement captures a copy of the form's pointer, not this, so it stays valid once the
    // fixture is gone.
    Form->SetWindowProc([form](TMessage& m) { form->WndProc(m); });
  }
  // Records the combo box's notifications as the parent receives them, by their codes.
  void RecordCommands() {
    // Each message still goes on to the form's own WndProc, so the combo box's events fire as
    // usual while being recorded. LParam holds the sender's window handle, which keeps other
    // controls' notifications out.
    Form->SetWindowProc([this](TMessage& m) {
      if (m.Msg == WM_COMMAND && m.LParam == reinterpret_cast<LPARAM>(Combo->Handle()))
        Codes.push_back(m.WParamHi());
      Form->WndProc(m);
    });
  }
  // Uses the drop list unchecked, so call it inside a script step that runs after the list has
  // dropped, not while the steps are being queued.
  TPoint AtListItem(int index) {
    TCustomListBox* list = Combo->DropList();
    return list->ClientToScreen(CenterOf(list->ItemRect(index)));
  }
  void Focus() {
    Script().Then([&] { Combo->SetFocus(); });
    RunScript();
  }
  TForm* Form = nullptr;
  TComboBox* Combo = nullptr;
  std::vector<WORD> Codes;
};

TEST_F(ComboStylesTest, TypedTextIsCompletedFromTheItemsAndTheRestStaysSelected) {
  ASSERT_EQ(Combo->Style(), csDropDown);
  Focus();
  ASSERT_TRUE(Combo->HasFocus());
  Script().Then([&] { Type(u"ве"); });
  RunScript();
  EXPECT_EQ(Combo->Text(), u"Велес");
  EXPECT_EQ(Combo->SelStart(), 2);
  // Two typed letters plus three completed ones make the five of Велес. The text takes the item's
  // capital although "ве" was typed in lower case.
  EXPECT_EQ(Combo->SelLength(), 3);
  EXPECT_EQ(Combo->ItemIndex(), 2);
  // One event comes per letter: "в" already completes to item 2, and "е" types over the selected
  // rest and completes to it again. Typing gives no "select".
  EXPECT_EQ(Events, (std::vector<std::string>{"change 2", "change 2"}));

  // The next letter types over the completion; no item starts so, so nothing is added.
  Events.clear();
  // The selected "лес" is replaced, which leaves "Ве" and the new letter.
  Script().Then([&] { Type(u"х"); });
  RunScript();
  EXPECT_EQ(Combo->Text(), u"Вех");
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(Events, (std::vector<std::string>{"change -1"}));

  // Deleting never completes, or the user could not delete the completion.
  Script().Then([&] {
    // The text goes from "Вех" to "Ве" to "В". Both remainders begin Велес, so completing after a
    // deletion would bring the whole word back.
    Key(VK_BACK);
    Key(VK_BACK);
  });
  RunScript();
  EXPECT_EQ(Combo->Text(), u"В");

  // Typing in the middle of the text is the user's own.
  Script().Then([&] {
    Key(VK_HOME);
    Type(u"С");
  });
  RunScript();
  EXPECT_EQ(Combo->Text(), u"СВ");

  // Without AutoComplete the typed text stays as typed.
  Combo->SetAutoComplete(false);
  Combo->SetText(String());
  // "ох" begins Охрид, so completion would show here as a longer text and index 3.
  Script().Then([&] { Type(u"ох"); });
  RunScript();
  EXPECT_EQ(Combo->Text(), u"ох");
  EXPECT_EQ(Combo->ItemIndex(), -1);
}

TEST_F(ComboStylesTest, AnEditableComboBoxChoosesByArrowsAndFromTheDroppedList) {
  RecordCommands();
  Focus();
  // Nothing is chosen at first, so the first Down takes item 0 and the second item 1, Берово,
  // whose six letters are then selected.
  Script().Then([&] {
    Key(VK_DOWN);
    Key(VK_DOWN);
  });
  RunScript();
  EXPECT_EQ(Combo->Text(), u"Берово");
  EXPECT_EQ(Combo->SelLength(), 6);  // the chosen text is selected, to type over
  // Five pixels inside the right edge is on the drop-down button, not in the edit.
  Script().Then([&] { ClickAt(Combo->ClientToScreen({Combo->Width() - 5, 10})); });
  Script().Then([&] {
    ASSERT_TRUE(Combo->DroppedDown());
    EXPECT_TRUE(Combo->EditControl()->Focused());  // the focus stays in the edit
    ClickAt(AtListItem(4));
  });
  RunScript();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->Text(), u"Скопје");
  EXPECT_EQ(Combo->ItemIndex(), 4);
  // Each choice gives "change" and then "select", both from a single CBN_SELCHANGE, so these eight
  // events match the five codes below. The list closes after the choice has been reported.
  EXPECT_EQ(Events, (std::vector<std::string>{"change 0", "select", "change 1", "select", "drop",
                                              "change 4", "select", "close"}));
  // Each event came back from the parent as a notification.
  EXPECT_EQ(Codes, (std::vector<WORD>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_DROPDOWN, CBN_SELCHANGE,
                                      CBN_CLOSEUP}));
  Codes.clear();
  Script().Then([&] { Type(u"о"); });
  RunScript();
  // Typing is reported as an edit change alone, with no CBN_SELCHANGE.
  EXPECT_EQ(Codes, (std::vector<WORD>{CBN_EDITCHANGE}));
}

TEST_F(ComboStylesTest, TheSimpleStyleShowsItsListUnderTheEdit) {
  Combo->SetStyle(csSimple);
  // The height covers the edit and the list together, as this style has its list inside the
  // control's own bounds.
  Combo->SetBounds(10, 10, 150, 120);
  Focus();
  TCustomListBox* list = Combo->DropList();
  ASSERT_NE(list, nullptr);
  // The list is there without being dropped, so DroppedDown stays false and the events below hold
  // no "drop" or "close".
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_GE(list->Top(), Combo->EditControl()->Top() + Combo->EditControl()->Height());
  Script().Then([&] { ClickAt(list->ClientToScreen(CenterOf(list->ItemRect(3)))); });
  Script().Then([&] { Key(VK_DOWN); });
  Script().Then([&] { Key(VK_F4); });  // nothing to drop
  RunScript();
  EXPECT_EQ(Combo->Text(), u"Скопје");
  EXPECT_EQ(list->ItemIndex(), 4);
  EXPECT_TRUE(Combo->EditControl()->Focused());
  EXPECT_EQ(Events, (std::vector<std::string>{"change 3", "select", "change 4", "select"}));
}

TEST_F(ComboStylesTest, OwnerDrawnItemsArePaintedByTheHandlerWithTheirRectsAndStates) {
  struct TDrawn {
    TWinControl* Control;
    int Index;
    TRect Rect;
    TOwnerDrawState State;
  };
  std::vector<TDrawn> drawn;
  Combo->SetStyle(csOwnerDrawFixed);
  Combo->SetItemHeight(18);
  Combo->OnDrawItem = [&](TWinControl* control, int index, TRect rect, TOwnerDrawState state) {
    drawn.push_back({control, index, rect, state});
    // The handler draws on the combo box's canvas, wherever the item is.
    static_cast<TComboBox*>(control)->Canvas()->FillRect(rect);
  };
  Combo->SetItemIndex(2);
  Focus();
  Script().Then([&] { Combo->Repaint(); });
  RunScript();
  ASSERT_FALSE(drawn.empty());
  // Earlier paints may have come before the focus did, so only the last recorded call is checked.
  EXPECT_EQ(drawn.back().Control, Combo);
  EXPECT_EQ(drawn.back().Index, 2);
  EXPECT_TRUE(drawn.back().State.Contains(odComboBoxEdit));
  EXPECT_TRUE(drawn.back().State.Contains(odFocused));
  EXPECT_TRUE(drawn.back().Rect.Right <= Combo->Width() - 17);  // left of the button

  drawn.clear();
  Script().Then([&] {
    // Down moves the choice from item 2 to item 3, the one expected to be selected below.
    Key(VK_F4);
    Key(VK_DOWN);
  });
  Script().Then([&] { Combo->DropList()->Repaint(); });
  RunScript();
  TCustomListBox* list = Combo->DropList();
  ASSERT_NE(list, nullptr);
  int listItems = 0;
  // Every call since the clear is checked, not just those of the last repaint. The list's items
  // come with rects in the list's coordinates, although the control passed is the combo box.
  for (const TDrawn& d : drawn) {
    EXPECT_EQ(d.Control, Combo);
    if (d.State.Contains(odComboBoxEdit)) continue;  // the box, repainted as it dropped
    ++listItems;
    EXPECT_EQ(d.Rect, list->ItemRect(d.Index)) << d.Index;
    EXPECT_EQ(d.Rect.Height(), 18);
    EXPECT_EQ(d.State.Contains(odSelected), d.Index == 3) << d.Index;
  }
  // An item may be painted more than once, so six is a lower bound.
  EXPECT_GE(listItems, 6);
}

TEST_F(ComboStylesTest, VariableItemsAreMeasuredAndHitByTheirOwnHeights) {
  Combo->SetStyle(csOwnerDrawVariable);
  // Every item gets a different height, 14, 18, 22 and so on up to 34, so a list using one height
  // for all would fail the checks.
  Combo->OnMeasureItem = [](TWinControl*, int index, int& height) { height = 14 + index * 4; };
  Combo->OnDrawItem = [](TWinControl*, int, TRect, TOwnerDrawState) {};
  Focus();
  Script().Then([&] { Key(VK_F4); });
  RunScript();
  TCustomListBox* list = Combo->DropList();
  ASSERT_NE(list, nullptr);
  int top = list->ItemRect(0).Top;
  // Each item must start where the one before it ends, with no gap or overlap.
  for (int i = 0; i < 6; ++i) {
    TRect r = list->ItemRect(i);
    EXPECT_EQ(r.Top, top) << i;
    EXPECT_EQ(r.Height(), 14 + i * 4) << i;
    top = r.Bottom;
  }
  // Six items of 14..34 pixels: the list is as tall as they are, with its frame.
  EXPECT_EQ(list->ClientHeight(), 14 + 18 + 22 + 26 + 30 + 34 + 4);
  // Item 4 spans 80 to 110 pixels below the top of item 0, so this point lies at 108. Counted in
  // rows of 14 it would fall on item 7.
  TPoint nearBottomOfFour = list->ClientToScreen({20, list->ItemRect(4).Bottom - 2});
  EXPECT_EQ(list->ItemAtPos(list->ScreenToClient(nearBottomOfFour), true), 4);
  Script().Then([&] { ClickAt(nearBottomOfFour); });
  RunScript();
  EXPECT_EQ(Combo->ItemIndex(), 4);
}

TEST_F(ComboStylesTest, TheComboMessagesWorkOnTheItemsAndTheEdit) {
  auto send = [&](UINT msg, WPARAM w, const char16_t* text) {
    return Combo->Perform(msg, w, reinterpret_cast<LPARAM>(text));
  };
  EXPECT_EQ(send(CB_ADDSTRING, 0, u"Куманово"), 6);
  EXPECT_EQ(send(CB_INSERTSTRING, 1, u"Гевгелија"), 1);
  // An index past the end is refused and adds nothing, as the count of 8 confirms: six cities and
  // two additions.
  EXPECT_EQ(send(CB_INSERTSTRING, 99, u"x"), CB_ERR);
  EXPECT_EQ(Combo->Perform(CB_GETCOUNT), 8);
  // The exact search ignores case; a prefix is not a match.
  EXPECT_EQ(send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), u"ВЕЛЕС"), 3);
  EXPECT_EQ(send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), u"Вел"), CB_ERR);
  EXPECT_EQ(send(CB_FINDSTRING, static_cast<WPARAM>(-1), u"вел"), 3);
  // Гевгелија has nine letters. The length leaves out the closing null, so the buffer needs ten
  // places.
  EXPECT_EQ(Combo->Perform(CB_GETLBTEXTLEN, 1), 9);
  char16_t buffer[10] = {};
  EXPECT_EQ(Combo->Perform(CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 9);
  EXPECT_EQ(String(buffer), u"Гевгелија");
  // With eight items the last index is 7, so 8 is the first invalid one.
  EXPECT_EQ(Combo->Perform(CB_GETLBTEXTLEN, 8), CB_ERR);
  EXPECT_EQ(Combo->Perform(CB_GETLBTEXT, 8, reinterpret_cast<LPARAM>(buffer)), CB_ERR);

  EXPECT_EQ(Combo->Perform(CB_SETCURSEL, 3), 3);
  EXPECT_EQ(Combo->Text(), u"Велес");
  // The low word is the start and the high word the end, which is not included: 1 to 3 of Велес is
  // "ел". An end of 0xFFFF reaches to the end of the text.
  Combo->Perform(CB_SETEDITSEL, 0, MAKELPARAM(1, 3));
  EXPECT_EQ(Combo->SelText(), u"ел");
  Combo->Perform(CB_SETEDITSEL, 0, MAKELPARAM(2, 0xFFFF));
  EXPECT_EQ(Combo->SelText(), u"лес");

  // The selection field's height sets the box's; an item's height the list's.
  Combo->Perform(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 20);
  EXPECT_EQ(Combo->Height(), 26);
  Combo->Perform(CB_SETITEMHEIGHT, 0, 19);
  EXPECT_EQ(Combo->ItemHeight(), 19);
  EXPECT_EQ(Combo->Perform(CB_SETDROPPEDWIDTH, 260), 260);
  // The width and item height were set while the list was closed, and must show once it drops.
  Combo->SetDroppedDown(true);
  ASSERT_NE(Combo->DropList(), nullptr);
  EXPECT_EQ(Combo->DropList()->Width(), 260);
  EXPECT_EQ(Combo->DropList()->ItemHeight(), 19);
  Combo->SetDroppedDown(false);

  // An item's data is its object; emptying the list by message clears the text too.
  TObject marker;
  // Deleting item 0 moves the marked item from 2 to 1, and its object must move with it. The
  // marker is a local variable, and the reset below leaves no item pointing to it.
  Combo->Items()->SetObjects(2, &marker);
  Combo->Items()->Delete(0);
  EXPECT_EQ(Combo->Perform(CB_GETITEMDATA, 1), reinterpret_cast<LRESULT>(&marker));
  Combo->Perform(CB_SETITEMDATA, 0, reinterpret_cast<LPARAM>(&marker));
  EXPECT_EQ(Combo->Items()->Objects(0), &marker);
  EXPECT_EQ(Combo->Perform(CB_RESETCONTENT), CB_OKAY);
  EXPECT_EQ(Combo->Items()->Count(), 0);
  EXPECT_EQ(Combo->Text(), u"");
  EXPECT_EQ(Combo->ItemIndex(), -1);
}

// The combo box has a window of its own around its edit, but Tab must stop only once, in the edit,
// in both directions.
TEST_F(ComboStylesTest, TabAndShiftTabPassThroughAnEditableComboBoxAsOneStop) {
  auto* before = new uitest::TTestEdit(Form);
  before->SetParent(Form);
  before->SetTabOrder(0);
  auto* after = new uitest::TTestEdit(Form);
  after->SetTop(100);
  after->SetParent(Form);
  TWinControl* edit = Combo->EditControl();
  std::vector<TWinControl*> focused;
  Script().Then([&] { before->SetFocus(); });
  for (bool back : {false, false, true, true}) {
    // The loop variable is captured by value because the step runs in RunScript, after the loop
    // has ended. The focus is read in a step of its own, once the key has been handled.
    Script().Then([&, back] { Key(VK_TAB, back); });
    Script().Then([&] { focused.push_back(Screen->ActiveControl()); });
  }
  RunScript();
  EXPECT_EQ(focused, (std::vector<TWinControl*>{edit, after, edit, before}));
}

// A combo box that asks for Tab (as a grid's cell editor does) gets it in its key handling from
// its edit; the focus stays.
class TTabWantingCombo : public TComboBox {
 public:
  using TComboBox::TComboBox;
  std::vector<WORD> KeysSeen;
  void Dispatch(TMessage& message) override {
    if (message.Msg == CM_WANTSPECIALKEY && message.WParam == VK_TAB) {
      // A nonzero result claims the key for the control, so Tab is not used to move the focus.
      // Other keys get the base class's answer.
      message.Result = 1;
      return;
    }
    TComboBox::Dispatch(message);
  }

 protected:
  void KeyDown(WORD& key, TShiftState shift) override {
    // The key is recorded before it is set to 0, which marks it as handled; the other way round,
    // the list would show 0 for Tab.
    KeysSeen.push_back(key);
    if (key == VK_TAB) key = 0;
    TComboBox::KeyDown(key, shift);
  }
};

TEST_F(ComboStylesTest, AComboBoxThatAsksForTabGetsItFromItsEdit) {
  auto* wanting = new TTabWantingCombo(Form);
  wanting->SetBounds(10, 60, 150, 23);
  wanting->SetParent(Form);
  // Gives Tab somewhere to go, so the focus staying in the edit means something.
  auto* after = new uitest::TTestEdit(Form);
  after->SetTop(100);
  after->SetParent(Form);
  std::vector<TWinControl*> focused;
  Script().Then([&] { wanting->SetFocus(); });
  Script().Then([&] { Key(VK_TAB); });
  Script().Then([&] { focused.push_back(Screen->ActiveControl()); });
  RunScript();
  EXPECT_EQ(focused, (std::vector<TWinControl*>{wanting->EditControl()}));
  // Exactly one Tab must arrive: the edit passes it on, and it is neither lost nor delivered
  // twice.
  EXPECT_EQ(std::count(wanting->KeysSeen.begin(), wanting->KeysSeen.end(), VK_TAB), 1);
}

}  // namespace
