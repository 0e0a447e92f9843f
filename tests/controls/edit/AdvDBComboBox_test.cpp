// The flat combo box and the data-aware combo box with stored values over a scripted dataset.
#include "controls/edit/AdvDBComboBox.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/controls/edit/AdvEditTestSupport.h"
#include "tests/controls/edit/StatusComboSupport.h"
#include "tests/support/ScriptedDataSet.h"

namespace {

using namespace advedit_test;
using TData = TScriptedDataSet;

// Renders each item as "text=stored value", so one comparison checks order, texts and pairing
// together. An item without a value of its own comes out with its text on both sides, as in
// "Close=Close".
std::vector<std::string> StoredOfEvery(TAdvDBComboBoxStrings* items) {
  std::vector<std::string> out;
  for (int i = 0; i < items->Count(); ++i)
    out.push_back(UTF8Encode(items->Strings(i)) + "=" + UTF8Encode(items->StoredOfItem(i)));
  return out;
}

// Every case starts from Active=1 and Not Active=2 and makes one kind of change. A stored value
// that stayed at its old position while the item moved would show up as a wrong pair.
TEST(AdvDBComboBoxStrings, StoredValuesFollowTheirItems) {
  struct TCase {
    const char* Name;
    std::function<void(TAdvDBComboBoxStrings&)> Change;
    std::vector<std::string> Expected;
  } cases[] = {
      {"Add", [](TAdvDBComboBoxStrings& s) { s.Add(u"Close"); },
       {"Active=1", "Not Active=2", "Close=Close"}},
      {"InsertAtZero", [](TAdvDBComboBoxStrings& s) { s.Insert(0, u"Close"); },
       {"Close=Close", "Active=1", "Not Active=2"}},
      {"DeleteZero", [](TAdvDBComboBoxStrings& s) { s.Delete(0); }, {"Not Active=2"}},
      {"Sorted",
       [](TAdvDBComboBoxStrings& s) {
         // "Zeta" goes in at the front with the value 9, and sorting then moves it behind "Not
         // Active". The 9 has to travel with it, and 1 and 2 have to move up with their items.
         s.Insert(0, u"Zeta");
         s.SetStored(0, u"9");
         s.SetSorted(true);
       },
       {"Active=1", "Not Active=2", "Zeta=9"}},
      {"Exchange", [](TAdvDBComboBoxStrings& s) { s.Exchange(0, 1); },
       {"Not Active=2", "Active=1"}},
      {"Move", [](TAdvDBComboBoxStrings& s) { s.Move(1, 0); }, {"Not Active=2", "Active=1"}},
      {"Assign",
       [](TAdvDBComboBoxStrings& s) {
         // The source list is gone when the lambda returns, before the result is read, so the
         // items and their values must have been copied by then.
         TAdvDBComboBoxStrings other;
         other.Add(u"Да");
         other.Add(u"Не");
         other.AddStored(u"Y");
         other.AddStored(u"N");
         s.Assign(&other);
       },
       {"Да=Y", "Не=N"}},
      {"AssignPlainStrings",
       [](TAdvDBComboBoxStrings& s) {
         // A plain string list brings no stored values, so the old ones must go as well. If the 1
         // of "Active" were left behind, the result would be "x=1".
         TStringList plain;
         plain.Add(u"x");
         s.Assign(&plain);
       },
       {"x=x"}},
      {"ValuesGivenBeforeTheirItems",
       [](TAdvDBComboBoxStrings& s) {
         // Clearing must empty the stored values too. Otherwise "a" and "b" would be appended
         // after 1 and 2, and "A" would read back as 1. The values added here wait by position
         // until the items arrive.
         s.Clear();
         s.AddStored(u"a");
         s.AddStored(u"b");
         s.Add(u"A");
         s.Add(u"B");
       },
       {"A=a", "B=b"}},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAdvDBComboBoxStrings items;
    items.Add(u"Active");
    items.Add(u"Not Active");
    items.AddStored(u"1");
    items.AddStored(u"2");
    c.Change(items);
    EXPECT_EQ(StoredOfEvery(&items), c.Expected);
  }
  TAdvDBComboBoxStrings items;
  items.Add(u"Active");
  items.AddStored(u"1");
  items.Add(u"Closed");
  EXPECT_EQ(items.IndexOfStored(u"1"), 0);
  // The search ignores case, since "CLOSED" finds "Closed", and it falls back to the item's text
  // where no value was given.
  EXPECT_EQ(items.IndexOfStored(u"CLOSED"), 1) << "an item without its own value stores its text";
  EXPECT_EQ(items.IndexOfStored(u"9"), -1);
}

// Fixture with two records and a combo on ACTIVE whose items are Active=1, Not Active=2 and
// Close=3. The first record holds 2 and so shows "Not Active"; the second holds 9, which no item
// stores. STATUS holds plain texts for a combo without stored values.
class DBComboTest : public TAdvEditTest {
 public:
  DBComboTest() {
    Data.AddRow({TData::Cell(int32_t{2}), TData::WideText(u"Active")});
    Data.AddRow({TData::Cell(int32_t{9}), TData::WideText(u"Closed")});
    Source.SetDataSet(&Data);
    Data.Open();
    // The combo is made once the dataset is open and on its first record, so the tests can expect
    // "Not Active" from the start.
    Combo = MakeStatusCombo(Form, &Source);
  }
  TData Data{nullptr, {{u"ACTIVE", ftInteger}, {u"STATUS", ftWideString, 20}}};
  TDataSource Source{nullptr};
  TAdvDBComboBox* Combo = nullptr;
};

// Follows one value both ways. The field's 2 selects item 1, Up moves to item 0 and puts the
// dataset into edit, and the post writes that item's 1 rather than its text.
TEST_F(DBComboTest, TheFieldsStoredValueShowsItsItemAndAChoiceWritesItsValue) {
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Combo->GetComboText(), u"Not Active");
  // The link comes back as the message's integer result, hence the cast to a pointer before
  // comparing.
  EXPECT_EQ(reinterpret_cast<TFieldDataLink*>(Combo->Perform(CM_GETDATALINK)), Combo->DataLink());
  Focus(Combo);
  PressKey(VK_UP);
  EXPECT_EQ(Combo->GetComboText(), u"Active");
  EXPECT_EQ(Data.State(), dsEdit);
  Data.Post();
  EXPECT_EQ(Data.FieldByName(u"ACTIVE")->AsString(), u"1");
  // A value no item stores selects nothing.
  Data.Next();
  // The second record holds 9. The combo shows nothing rather than keeping the last item, which
  // would pass for this record's value.
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(Combo->GetComboText(), u"");
  // Escape after a change shows the field's value again.
  Data.First();
  // The first record holds 1 since the post above, so Down leads from "Active" to "Not Active" and
  // Escape has to lead back to "Active".
  PressKey(VK_DOWN);
  EXPECT_EQ(Combo->GetComboText(), u"Not Active");
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Combo->GetComboText(), u"Active");
  Data.Cancel();
  Data.Close();
  // A closed dataset has no value to show, so the selection is cleared as it is for an unknown
  // value.
  EXPECT_EQ(Combo->ItemIndex(), -1);
}

// A second combo, linked to STATUS and given no stored values. The field's text is matched against
// the item texts, and Down followed by a post writes "Closed" itself.
TEST_F(DBComboTest, ItemsWithoutStoredValuesWriteTheirOwnText) {
  auto* status = new TAdvDBComboBox(Form);
  status->SetParent(Form);
  status->SetStyle(csDropDownList);
  status->Items()->Add(u"Active");
  status->Items()->Add(u"Closed");
  status->SetDataSource(&Source);
  status->SetDataField(u"STATUS");
  EXPECT_EQ(status->GetComboText(), u"Active");
  Focus(status);
  PressKey(VK_DOWN);
  Data.Post();
  EXPECT_EQ(Data.FieldByName(u"STATUS")->AsString(), u"Closed");
}

// The browse state matters as much as the text: Up and then Down would end on "Not Active" even if
// both were taken, but the first would have begun an edit. The letter would pick "Close" by its
// first character.
TEST_F(DBComboTest, AReadOnlyLinkIgnoresKeyChoices) {
  Combo->SetReadOnly(true);
  Focus(Combo);
  PressKey(VK_UP);
  PressKey(VK_DOWN);
  TypeKeys(u"C");
  EXPECT_EQ(Combo->GetComboText(), u"Not Active");
  EXPECT_EQ(Data.State(), dsBrowse);
}

// The program's key-press handler sees Escape before the combo shows the field's value again.
TEST_F(DBComboTest, TheProgramsKeyPressHandlerSeesEscape) {
  // Down produces no character, so Escape is the one key expected here although two are pressed.
  std::u16string pressed;
  Combo->OnKeyPress = [&](TObject*, char16_t& key) { pressed.push_back(key); };
  Focus(Combo);
  PressKey(VK_DOWN);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(pressed, u"\x1b");
  EXPECT_EQ(Combo->GetComboText(), u"Not Active");
}

// The simple style's list stands under the edit all the time: a click on one of its items edits
// the record and stores the item's value; on a read-only record the click is not taken at all.
TEST_F(DBComboTest, AClickOnTheSimpleStylesListNeedsAnEditableRecord) {
  // In the simple style the control's height covers both the edit and the list under it, so it has
  // to be tall enough for the list to show its items.
  Combo->SetStyle(csSimple);
  Combo->SetHeight(120);
  Form->Show();
  // The list is found as the child that is not the edit part.
  TControl* list = nullptr;
  for (int i = 0; i < Combo->ControlCount(); ++i)
    if (Combo->Controls(i) != Combo->EditControl()) list = Combo->Controls(i);
  ASSERT_NE(list, nullptr);
  const int itemHeight = static_cast<int>(Combo->Perform(CB_GETITEMHEIGHT, 0, 0));
  auto clickItem = [&](int index) {
    // Aims at the middle of the item's row: with rows 16 high, item 2 is clicked at 40. This
    // counts from the top of the list, so the list must not be scrolled.
    const TPoint at = list->ClientToScreen({10, itemHeight * index + itemHeight / 2});
    // The point is captured by value because the click is played later, by RunScript.
    Script().Then([at] { ClickAt(at); });
    RunScript();
  };
  // Read-only: a click on "Close" changes nothing and does not even take the focus.
  Combo->SetReadOnly(true);
  // The focus is put elsewhere first, so that the combo could have it afterwards only through the
  // click.
  Focus(Edit);
  clickItem(2);
  EXPECT_EQ(Combo->GetComboText(), u"Not Active");
  EXPECT_FALSE(Combo->HasFocus()) << "the press reached the list";
  EXPECT_EQ(Data.State(), dsBrowse);
  // Editable: a click on "Active" edits the record and stores the item's value.
  Combo->SetReadOnly(false);
  clickItem(0);
  EXPECT_EQ(Combo->GetComboText(), u"Active");
  EXPECT_TRUE(Combo->HasFocus());
  EXPECT_EQ(Data.State(), dsEdit);
  Data.Post();
  EXPECT_EQ(Data.FieldByName(u"ACTIVE")->AsString(), u"1");
}

TEST_F(DBComboTest, DroppingTheListEditsAndClosingItUnchosenShowsTheFieldAgain) {
  Form->Show();
  Focus(Combo);
  Combo->SetDroppedDown(true);
  EXPECT_EQ(Data.State(), dsEdit);
  // Takes back the edit that dropping the list began, while the list stays open. The field still
  // holds 2, so moving to item 2 below is a mere change of position that closing has to undo.
  Data.Cancel();
  EXPECT_EQ(Data.State(), dsBrowse);
  Combo->SetItemIndex(2);  // moved while the list showed, never chosen
  int dropUps = 0;
  Combo->OnDropUp = [&](TObject*) { ++dropUps; };
  Combo->SetDroppedDown(false);
  EXPECT_EQ(Combo->GetComboText(), u"Not Active");
  // The drop-up handler runs once for the closing even though nothing was chosen.
  EXPECT_EQ(dropUps, 1);
}

// Escape in the open list only closes it: the choice made before the list was opened stays and
// is stored, whatever was hovered meanwhile. With the list closed, Escape still shows the field.
TEST_F(DBComboTest, EscapeInTheOpenListKeepsTheChoiceMadeBeforeItOpened) {
  // For each style the record starts at 2. Down chooses "Close" with the list shut, F4 opens it,
  // two Ups move the highlight to "Active", and Escape closes it. The post must then write 3, the
  // value of "Close", not the 1 of the highlighted item.
  for (TComboBoxStyle style : {csDropDownList, csDropDown}) {
    SCOPED_TRACE(style == csDropDown ? "drop-down" : "drop-down list");
    Combo->SetStyle(style);
    Data.First();
    Form->Show();
    Focus(Combo);
    PressKey(VK_DOWN);
    EXPECT_EQ(Combo->GetComboText(), u"Close") << "the choice, with the list closed";
    PressKey(VK_F4);
    ASSERT_TRUE(Combo->DroppedDown());
    PressKey(VK_UP);
    PressKey(VK_UP);
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Combo->GetComboText(), u"Close");
    EXPECT_EQ(Data.State(), dsEdit);
    Data.Post();
    EXPECT_EQ(Data.FieldByName(u"ACTIVE")->AsString(), u"3");
    // The list closed: Escape after a change shows the field's value again.
    PressKey(VK_UP);
    EXPECT_EQ(Combo->GetComboText(), u"Not Active");
    PressKey(VK_ESCAPE);
    EXPECT_EQ(Combo->GetComboText(), u"Close");
    // Drops the edit that Up began and writes 2 back, so that the next style starts from "Not
    // Active" too.
    Data.Cancel();
    Data.Edit();
    Data.FieldByName(u"ACTIVE")->SetAsInteger(2);
    Data.Post();
  }
}

// With images shown, an item's text serves as the number of its image: "0" names the one image in
// the list, while the second text is no number and must draw without raising an error.
TEST_F(DBComboTest, ImageItemsNeedAnOwnerDrawnStyleAndATextThatIsNoNumberDrawsNoImage) {
  TCustomImageList images(nullptr);
  images.SetSize(16, 16);
  TBitmap bitmap;
  bitmap.SetSize(16, 16);
  images.Add(&bitmap, nullptr);
  Combo->Items()->Clear();
  Combo->Items()->Add(u"0");
  Combo->Items()->Add(u"не е број");
  Combo->SetImages(&images);
  Combo->SetShowImages(true);
  // Turning images on changes the style by itself. From then on a plain style is refused with an
  // exception until images are turned off again.
  EXPECT_EQ(Combo->Style(), csOwnerDrawFixed);
  try {
    Combo->SetStyle(csDropDownList);
    ADD_FAILURE() << "a plain style was taken";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              u"Style must be csOwnerDrawFixed or csOwnerDrawVariable when ShowImages = True");
  }
  Form->Show();
  Focus(Combo);
  Combo->SetDroppedDown(true);
  ASSERT_NE(Combo->DropList(), nullptr);
  // Repaint draws the items at once, inside the check, instead of leaving it to a later paint
  // message whose exception would be missed here.
  EXPECT_NO_THROW(Combo->DropList()->Repaint());
  Combo->SetDroppedDown(false);
  Combo->SetShowImages(false);
  // Turning images off leaves the owner-drawn style for csDropDown.
  EXPECT_EQ(Combo->Style(), csDropDown);
}

// --- The flat combo box --------------------------------------------------------------------------

TEST_F(DBComboTest, ButtonWidthFlatColoursAndTheSystemButton) {
  // Not every width is taken as given: 40 is not, 20 is.
  Combo->SetButtonWidth(40);
  EXPECT_NE(Combo->ButtonWidth(), 40);
  Combo->SetButtonWidth(20);
  EXPECT_EQ(Combo->ButtonWidth(), 20);

  // The panel has a colour of its own so that the source of a flat combo's colour can be told: it
  // takes its parent's, and keeps it through being disabled and enabled.
  auto* panel = new TPanel(Form);
  panel->SetBounds(0, 0, 400, 100);
  panel->SetColor(clMoneyGreen);
  panel->SetParent(Form);
  Combo->SetParent(panel);
  Combo->SetFlat(true);
  EXPECT_EQ(Combo->Color(), clMoneyGreen);
  Combo->SetEnabled(false);
  EXPECT_EQ(Combo->Color(), clMoneyGreen);
  Combo->SetEnabled(true);
  EXPECT_EQ(Combo->Color(), clMoneyGreen);

  // What is painted: the system's combo button, flat while enabled and inactive while disabled.
  auto buttonStates = [&] {
    // Painting goes to a recording device context, so the test reads the flags handed to
    // DrawFrameControl instead of judging pixels. The first recorded call is the one checked,
    // hence the tests for an empty list before front().
    TDrawingLog log;
    HDC dc = CreateRecordingDC(Combo->Width(), Combo->Height(), &log);
    Combo->PaintTo(dc, 0, 0);
    DeleteDC(dc);
    std::vector<uint32_t> states;
    for (const TDrawingCall& call : log.Named("DrawFrameControl")) states.push_back(call.Flags);
    return states;
  };
  std::vector<uint32_t> enabled = buttonStates();
  ASSERT_FALSE(enabled.empty());
  EXPECT_TRUE(enabled.front() & DFCS_FLAT);
  EXPECT_FALSE(enabled.front() & DFCS_INACTIVE);
  Combo->SetEnabled(false);
  std::vector<uint32_t> disabled = buttonStates();
  ASSERT_FALSE(disabled.empty());
  EXPECT_TRUE(disabled.front() & DFCS_INACTIVE);
}

// The edge of a flat combo's button area: raised while the mouse is over the combo or it is the
// active control, etched with Etched, flat while the list is open, and the plain button face
// otherwise. Samples on the edge's left and right columns.
TEST_F(DBComboTest, TheButtonEdgeIsRaisedOrEtchedWhileHotOrActive) {
  // The focus is moved away first, since being the active control alone would raise the edge.
  Combo->SetFlat(true);
  Focus(Other);
  // Repaints before sampling, so the pixel shows the state just set and not the one painted before
  // it.
  auto pixel = [&](int x, int y) {
    Combo->Repaint();
    HDC dc = GetDC(Combo->Handle());
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(Combo->Handle(), dc);
    return c;
  };
  // The button area's first column and a column near its right end. With a client width of 200 and
  // a button of 20 these are 180 and 197.
  const int left = Combo->ClientWidth() - Combo->ButtonWidth();
  const int right = Combo->ClientWidth() - 3, middle = Combo->ClientHeight() / 2;
  // The colours tell the edges apart. Raised is light on the left and dark on the right; etched is
  // a groove, shadow with highlight beside it; flat is a single shadow line with the button face
  // beside it.
  const COLORREF face = RGB(240, 240, 240), light = RGB(227, 227, 227), dark = RGB(105, 105, 105);
  const COLORREF shadow = RGB(160, 160, 160), highlight = RGB(255, 255, 255);

  EXPECT_EQ(pixel(left, middle), face) << "neither hot nor active";
  // The mouse messages are sent straight to the combo, so the result does not depend on where the
  // real pointer is.
  Combo->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(pixel(left, middle), light) << "hot: raised";
  EXPECT_EQ(pixel(right, middle), dark);
  Combo->SetEtched(true);
  EXPECT_EQ(pixel(left, middle), shadow) << "hot and etched";
  EXPECT_EQ(pixel(left + 1, middle), highlight);
  EXPECT_EQ(pixel(right, middle), highlight);
  Combo->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(pixel(left, middle), face) << "the mouse gone";

  Combo->SetEtched(false);
  Focus(Combo);
  EXPECT_EQ(pixel(left, middle), light) << "the active control: raised";
  Combo->SetDroppedDown(true);
  ASSERT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(pixel(left, middle), shadow) << "open list: flat";
  // The shadow column alone would also fit an etched edge, which has highlight in the next column.
  // The face colour there proves the edge flat.
  EXPECT_EQ(pixel(left + 1, middle), face);
  Combo->SetDroppedDown(false);
}

// The focus colours: the background while focused, and the frame colour that shows only while
// focused; a colour the program writes meanwhile is the one the combo returns to. A disabled
// combo without its own disabled border gets the pale blue frame.
TEST_F(DBComboTest, FocusColourAndFramesFollowTheFocus) {
  // Reads the combo's top left pixel, which belongs to its frame, after a fresh repaint.
  auto corner = [&] {
    Combo->Repaint();
    HDC dc = GetDC(Combo->Handle());
    COLORREF c = GetPixel(dc, 0, 0);
    ReleaseDC(Combo->Handle(), dc);
    return c;
  };
  Combo->FocusColor = clYellow;
  Combo->FocusBorderColor = clRed;
  Focus(Other);
  EXPECT_EQ(Combo->Color(), clWindow);
  EXPECT_NE(corner(), RGB(255, 0, 0)) << "the focus frame waits for the focus";

  Focus(Combo);
  EXPECT_EQ(Combo->Color(), clYellow);
  EXPECT_EQ(corner(), RGB(255, 0, 0));
  // A colour written while focused is kept for later and not shown: the combo stays yellow here
  // and turns aqua once the focus leaves.
  Combo->SetColor(clAqua);
  EXPECT_EQ(Combo->Color(), clYellow) << "the focus colour shows while focused";
  Focus(Other);
  EXPECT_EQ(Combo->Color(), clAqua) << "leaving returns to the colour the program wrote";
  EXPECT_NE(corner(), RGB(255, 0, 0));

  // The focus frame is turned off first, so the frame seen below belongs to the disabled state
  // alone.
  Combo->FocusBorderColor = clNone;
  Combo->SetDisabledBorder(false);
  Combo->SetEnabled(false);
  EXPECT_EQ(corner(), RGB(0x7F, 0x9D, 0xB9));
  Combo->SetDisabledBorder(true);
  EXPECT_NE(corner(), RGB(0x7F, 0x9D, 0xB9));
}

// The combo covers 162 to 362 across and 100 to 124 down, and the label keeps a gap of 4. So a
// label on the right starts at 366, one below at 128, and one above ends at 96.
TEST_F(DBComboTest, TheLabelTakesEachOfItsThirteenPlaces) {
  Combo->SetBounds(162, 100, 200, 24);
  Combo->SetLabelCaption(u"Статус");
  TLabel* label = Combo->ComboLabel();
  ASSERT_NE(label, nullptr);
  // The text is measured in the label's own font on a memory device context, to get a width that
  // does not come from the label itself.
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, label->Font()->Handle());
  TSize text{};
  GetTextExtentPoint32(dc, u"Статус", &text);
  DeleteDC(dc);
  // Two widths are needed: places left of the combo are reckoned from the measured text, the
  // centred ones from the label's own width.
  const int w = text.cx, lw = label->Width(), lh = label->Height();
  // Centring uses whole-number division: a label 13 high beside the combo's 24 gets (24 - 13) / 2
  // = 5 and stands at 105. The places at 158 take off just the gap and no label width.
  struct TCase {
    AdvCombo::TLabelPosition Position;
    int Left, Top;
  } cases[] = {
      {AdvCombo::TLabelPosition::lpLeftTop, 162 - w - 4, 100},
      {AdvCombo::TLabelPosition::lpLeftCenter, 162 - w - 4, 100 + (24 - lh) / 2},
      {AdvCombo::TLabelPosition::lpLeftBottom, 162 - w - 4, 124 - lh},
      {AdvCombo::TLabelPosition::lpTopLeft, 162, 100 - lh - 4},
      {AdvCombo::TLabelPosition::lpBottomLeft, 162, 128},
      {AdvCombo::TLabelPosition::lpLeftTopLeft, 158, 100},
      {AdvCombo::TLabelPosition::lpLeftCenterLeft, 158, 100 + (24 - lh) / 2},
      {AdvCombo::TLabelPosition::lpLeftBottomLeft, 158, 124 - lh},
      {AdvCombo::TLabelPosition::lpTopCenter, 162 + (200 - lw) / 2, 100 - lh - 4},
      {AdvCombo::TLabelPosition::lpBottomCenter, 162 + (200 - lw) / 2, 128},
      {AdvCombo::TLabelPosition::lpRightTop, 366, 100},
      {AdvCombo::TLabelPosition::lpRightCenter, 366, 100 + (24 - lh) / 2},
      {AdvCombo::TLabelPosition::lpRighBottom, 366, 124 - lh},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Position));
    // The label moves as soon as the position is set, and it stays the same object, so the pointer
    // taken before the loop serves for every case.
    Combo->SetLabelPosition(c.Position);
    EXPECT_EQ(label->Left(), c.Left);
    EXPECT_EQ(label->Top(), c.Top);
  }
  // The label is a control of its own and has to be hidden along with the combo, or it would be
  // left standing alone on the form.
  Combo->Hide();
  EXPECT_FALSE(label->Visible());
}

}  // namespace
