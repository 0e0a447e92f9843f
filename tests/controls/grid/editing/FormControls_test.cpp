// The controls the string grid opens over CONTROL tags in cells and over header cells: the
// markup operations they write through, the clicks and keys that open them, what they write
// back, and the header editors with their validation and the filter row.
#include <gtest/gtest.h>

#include "controls/grid/editing/FormControls.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

using advgridinput::GridInput;
using advgridinput::GridInputCase;

namespace {

// --- The markup operations -----------------------------------------------------------------------

struct TWriteBackCase {
  const char* Name;
  String Text;
  String Id;
  String Value;
  String Before, After;  // the text on either side of the tag, which must not change
};

// Before and After are cut off by length, so what is left between them has to be exactly the
// rewritten tag. A value that leaked out of its tag would show up as a changed neighbour or as a
// second '<'.
TEST(AdvGridFormControlsMarkup, AValueWrittenIntoItsTagReadsBackEqualAndNothingElseMoves) {
  // This tag follows one with the id "a", so a write to "b" has to pass over a first control and
  // leave it as it was.
  const String tag2 = u"<CONTROL TYPE=\"EDIT\" ID=\"b\" VALUE=\"x\" WIDTH=\"60\">";
  const TWriteBackCase cases[] = {
      {"plain", u"<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"old\" WIDTH=\"80\">", u"a", u"new", u"",
       u""},
      {"Cyrillic with quote, less-than and ampersand",
       u"Име: <CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"\" WIDTH=\"80\"> крај", u"a",
       u"Марија \"Мара\" <Н> & сие", u"Име: ", u" крај"},
      {"greater-than and entities typed literally",
       u"<B>x</B><CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"1\" WIDTH=\"80\">", u"a",
       u"a>b &amp; &lt;", u"<B>x</B>", u""},
      {"second of two controls", u"<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"1\" WIDTH=\"60\"> и " + tag2,
       u"b", u"ђурђевак", u"<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"1\" WIDTH=\"60\"> и ", u""},
      {"empty value", u"<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"full\" WIDTH=\"80\">", u"a", u"",
       u"", u""},
      {"mask keeps its PROP and MAXLEN",
       u"<CONTROL TYPE=\"MASK\" ID=\"a\" VALUE=\"\" WIDTH=\"80\" PROP=\"99-99\" MAXLEN=\"5\">", u"a",
       u"12-34", u"", u""},
  };
  for (const TWriteBackCase& c : cases) {
    SCOPED_TRACE(c.Name);
    String text = c.Text;
    // Parsing starts where Before ends, which for the case of two controls is the second tag. The
    // result holds the attributes that the write must preserve.
    const THtmlControlTag before = ParseControlTag(c.Text.substr(c.Before.size()));
    ASSERT_TRUE(SetHtmlControlValue(text, c.Id, c.Value));
    // The subtractions below are unsigned and would wrap on a text shorter than its two neighbours
    // together.
    ASSERT_GE(text.size(), c.Before.size() + c.After.size());
    EXPECT_EQ(text.substr(0, c.Before.size()), c.Before);
    EXPECT_EQ(text.substr(text.size() - c.After.size()), c.After);
    // For the Cyrillic case this drops five characters at the front, "Име: ", and five at the
    // back, " крај".
    const String tag = text.substr(c.Before.size(), text.size() - c.Before.size() - c.After.size());
    const THtmlControlTag after = ParseControlTag(tag);
    EXPECT_EQ(after.Value, c.Value);
    EXPECT_EQ(after.Id, c.Id);
    EXPECT_EQ(after.Type, c.Id == u"b" ? String(u"EDIT") : before.Type);
    EXPECT_EQ(after.Prop, before.Prop);
    EXPECT_EQ(after.MaxLen, before.MaxLen);
    // The search starts at 1 to pass the tag's own '<'. The Cyrillic value contains "<Н>", so it
    // must not be stored with a raw '<'.
    EXPECT_EQ(tag.find(u'<', 1), String::npos) << "one tag, closed once";
    EXPECT_EQ(tag.back(), u'>');
  }
}

// A failed lookup returns false and leaves the string as it was, so a caller can tell it from a
// write by the result alone.
TEST(AdvGridFormControlsMarkup, AnUnknownIdChangesNothing) {
  const String original = u"a <CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"1\" WIDTH=\"80\"> b";
  String text = original;
  EXPECT_FALSE(SetHtmlControlValue(text, u"z", u"2"));
  EXPECT_EQ(text, original);
}

TEST(AdvGridFormControlsMarkup, TheNextEditableControlSkipsButtonsChecksAndRadios) {
  const String text =
      u"<CONTROL TYPE=\"BUTTON\" ID=\"b1\" VALUE=\"OK\" WIDTH=\"40\">"
      u"<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"\" WIDTH=\"40\">"
      u"<CONTROL TYPE=\"CHECK\" ID=\"c1\" VALUE=\"TRUE\" WIDTH=\"20\">"
      u"<CONTROL TYPE=\"RADIO\" ID=\"r1\" VALUE=\"FALSE\" WIDTH=\"20\">"
      u"<CONTROL TYPE=\"COMBO\" ID=\"k1\" VALUE=\"\" WIDTH=\"60\">";
  // Each pair is the id to start after and the id expected next. An empty id starts at the front;
  // "c1" passes over the radio to "k1". Both the last control and an unknown id give an empty
  // string, so an unknown id does not fall back to the first control.
  const std::pair<String, String> steps[] = {
      {u"", u"e1"}, {u"b1", u"e1"}, {u"e1", u"k1"}, {u"c1", u"k1"}, {u"k1", u""}, {u"zz", u""}};
  for (const auto& [from, next] : steps) EXPECT_EQ(NextHtmlControl(text, from), next) << UTF8Encode(from);
}

// --- The form controls in a grid ----------------------------------------------------------------

// A grid whose cell (2, 3) holds form controls, editable, with its events logged.
class FormControls : public GridInputCase {
 public:
  // The wide column and tall row make room for several controls side by side. The focus is put on
  // (2, 3) here because the tests that press F2 without a click depend on it.
  FormControls() {
    Grid->SetColWidths(2, 220);
    Grid->SetRowHeights(3, 40);
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->FocusCell(2, 3);
    RunScript();
    // The event passes the row before the column, while the log line puts the column first. The
    // value is also kept in Done, so a test can count the write-backs without reading the log.
    Grid->OnControlEditDone = [this](TObject*, int ARow, int ACol, const String& id,
                                     const String& type, const String& value) {
      Note("done " + std::to_string(ACol) + "," + std::to_string(ARow) + " " + Utf8(id) + " " +
           Utf8(type) + " " + Utf8(value));
      Done.push_back(value);
    };
    // For a check or radio the value arrives after the toggle: a click on a check holding FALSE
    // logs TRUE.
    Grid->OnControlClick = [this](TObject*, int, int, const String& id, const String& type,
                                  const String& value) {
      Note("click " + Utf8(id) + " " + Utf8(type) + " " + Utf8(value));
    };
  }
  static std::string Utf8(const String& s) { return UTF8Encode(s); }
  void SetCell(const String& text) { Grid->SetGridCell(2, 3, text); }
  String Cell() { return Grid->GetGridCell(2, 3); }
  // Walks the tags in order, cutting each at the next '>', and returns the value of the first with
  // this id. That cut relies on values being stored without a raw '>'. A missing id marks the test
  // as failed but lets it go on with an empty string.
  String ValueOf(const String& id) {
    const String text = Cell();
    size_t at = 0;
    while ((at = text.find(u"<CONTROL", at)) != String::npos) {
      const size_t end = text.find(u'>', at);
      const THtmlControlTag tag = ParseControlTag(text.substr(at, end + 1 - at));
      if (tag.Id == id) return tag.Value;
      at = end;
    }
    ADD_FAILURE() << "no control " << Utf8(id);
    return String();
  }
  // A point on the k-th control of the cell when the cell starts with controls of the widths.
  TPoint OnControl(int leftOfIt) {
    const TRect r = Grid->CellRect(2, 3);
    // The argument is the sum of the widths before the wanted control. After three controls of
    // width 20, OnControl(60) points at 68 past the text inset, 8 pixels into a fourth control
    // that starts at 60.
    return {r.Left + Grid->CellTextInset.X + leftOfIt + 8, r.Top + Grid->CellTextInset.Y + 8};
  }
  void Click(TPoint p) {
    ClickAt(p);
    advgridtest::CheckGridInvariants(Grid);
  }
  // The whole string is injected before the one RunScript, and no target is named: the test has to
  // have the right control focused beforehand.
  void TypeText(const String& text) {
    for (char16_t ch : text) InjectChar(ch);
    RunScript();
    advgridtest::CheckGridInvariants(Grid);
  }
  // One entry for each OnControlEditDone, in order; its size shows whether a value was written
  // once or twice.
  std::vector<String> Done;
};

TEST_F(FormControls, ACyrillicValueTypedIntoTheEditReturnsIntactIntoItsTagOnEnter) {
  SetCell(u"<CONTROL TYPE=\"EDIT\" ID=\"name\" VALUE=\"стара\" WIDTH=\"120\"> име");
  Click(OnControl(0));
  TControlEdit* edit = Grid->ControlEdit();
  ASSERT_TRUE(edit->Visible());
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->Text(), u"стара");
  EXPECT_TRUE(Grid->FormControlEditing());
  // Selecting everything makes the typed text replace "стара". The new value carries quotes, angle
  // brackets and an ampersand, the characters that could break the markup it is stored in.
  edit->SelectAll();
  TypeText(u"Љубица \"Бу\" <ја> & ти");
  Press(VK_RETURN);
  EXPECT_FALSE(edit->Visible());
  EXPECT_FALSE(Grid->FormControlEditing());
  EXPECT_TRUE(Grid->Focused());
  EXPECT_EQ(ValueOf(u"name"), u"Љубица \"Бу\" <ја> & ти");
  // The four characters are the space and the word after the tag, which the write must leave
  // alone.
  EXPECT_EQ(Cell().substr(Cell().size() - 4), u" име");
  ASSERT_EQ(Done.size(), 1u) << Log();
  EXPECT_EQ(Done[0], u"Љубица \"Бу\" <ја> & ти");
  // Leaving the focus afterwards writes nothing again.
  Other->SetFocus();
  RunScript();
  EXPECT_EQ(Done.size(), 1u);
}

TEST_F(FormControls, LosingTheFocusWritesTheValueBackOnce) {
  SetCell(u"<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"1\" WIDTH=\"120\">");
  Click(OnControl(0));
  ASSERT_TRUE(Grid->ControlEdit()->Visible());
  // End puts the caret after the "1", so typing "23" gives "123".
  Press(VK_END);
  TypeText(u"23");
  Other->SetFocus();
  RunScript();
  advgridtest::CheckGridInvariants(Grid);
  EXPECT_FALSE(Grid->ControlEdit()->Visible());
  EXPECT_EQ(ValueOf(u"a"), u"123");
  EXPECT_EQ(Done, std::vector<String>{u"123"});
}

struct TEditKindCase {
  const char* Name;
  String Tag;
  // Zero means the text is shown as typed.
  char16_t PasswordChar;
  String Mask;
  // Zero is expected where the tag has no MAXLEN.
  int MaxLength;
};

TEST(AdvGridFormControlsKinds, EachEditKindOpensWithItsPasswordMaskAndLimit) {
  // The order matters. The mask case follows the password and fails if the star or the limit of 8
  // stays behind; the last case follows a mask and fails if that mask is not cleared when PROP is
  // absent.
  const TEditKindCase cases[] = {
      {"edit", u"<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"v\" WIDTH=\"120\">", 0, u"", 0},
      {"password", u"<CONTROL TYPE=\"PASSWORD\" ID=\"a\" VALUE=\"v\" WIDTH=\"120\" MAXLEN=\"8\">",
       u'*', u"", 8},
      {"mask", u"<CONTROL TYPE=\"MASK\" ID=\"a\" VALUE=\"\" WIDTH=\"120\" PROP=\"000;1;_\">", 0,
       u"000;1;_", 0},
      {"mask without PROP", u"<CONTROL TYPE=\"MASK\" ID=\"a\" VALUE=\"\" WIDTH=\"120\">", 0, u"", 0},
  };
  // The same grid for every kind: a kind must undo what the one before set.
  FormControls t;
  for (const TEditKindCase& c : cases) {
    SCOPED_TRACE(c.Name);
    t.SetCell(c.Tag);
    t.Click(t.OnControl(0));
    TControlEdit* edit = t.Grid->ControlEdit();
    ASSERT_TRUE(edit->Visible());
    EXPECT_EQ(edit->PasswordChar(), c.PasswordChar);
    EXPECT_EQ(edit->EditMask(), c.Mask);
    EXPECT_EQ(edit->MaxLength(), c.MaxLength);
    EXPECT_EQ(edit->BorderStyle(), bsNone);
    const TRect cell = t.Grid->CellRect(2, 3);
    EXPECT_GT(edit->Left(), cell.Left);
    EXPECT_LE(edit->Left() + edit->Width(), cell.Right);
    // The edit is 4 pixels narrower than the WIDTH of its tag, so 120 gives 116.
    EXPECT_EQ(edit->Width(), 120 - 4);
    EXPECT_EQ(edit->Height(), 14);
    // Enter closes the edit so that the next kind starts from a closed one. The untouched empty
    // masks are accepted here, unlike the half-filled one in
    // AMaskControlWritesItsValueAndAnIncompleteOneStaysOpen.
    t.Press(VK_RETURN);
    EXPECT_FALSE(edit->Visible());
  }
}

// The star changes only what is displayed; the tag receives the typed letters themselves.
TEST_F(FormControls, APasswordShowsStarsAndWritesThePlainValue) {
  SetCell(u"<CONTROL TYPE=\"PASSWORD\" ID=\"p\" VALUE=\"\" WIDTH=\"120\">");
  Click(OnControl(0));
  TypeText(u"тајна");
  EXPECT_EQ(Grid->ControlEdit()->PasswordChar(), u'*');
  Press(VK_RETURN);
  EXPECT_EQ(ValueOf(u"p"), u"тајна");
}

TEST_F(FormControls, AMaskControlWritesItsValueAndAnIncompleteOneStaysOpen) {
  SetCell(u"<CONTROL TYPE=\"MASK\" ID=\"m\" VALUE=\"\" WIDTH=\"120\" PROP=\"00-00;1;_\">");
  Click(OnControl(0));
  TControlEdit* edit = Grid->ControlEdit();
  ASSERT_TRUE(edit->Visible());
  Press(VK_HOME);
  // Two digits fill only the first half of "00-00", which leaves a value the mask refuses.
  TypeText(u"12");
  // Enter, Tab and the focus leaving all refuse the incomplete value with the edit's error.
  AnswerDialog(mrOk);
  Press(VK_RETURN);
  AnswerDialog(mrOk);
  Press(VK_TAB);
  AnswerDialog(mrOk);
  Other->SetFocus();
  RunScript();
  // One dialog for each refusal: a count above three would mean that one attempt validated twice.
  EXPECT_EQ(Dialogs.size(), 3u);
  EXPECT_TRUE(edit->Visible());
  EXPECT_TRUE(Grid->FormControlEditing());
  EXPECT_EQ(ValueOf(u"m"), u"");
  EXPECT_TRUE(Done.empty());
  edit->SetFocus();
  RunScript();
  // Position 3 is just past the hyphen in "12-", so "34" completes the value to "12-34".
  edit->SetSelStart(3);
  TypeText(u"34");
  Press(VK_RETURN);
  EXPECT_FALSE(edit->Visible());
  EXPECT_EQ(ValueOf(u"m"), u"12-34") << Log();
  EXPECT_EQ(Done, std::vector<String>{u"12-34"});
}

TEST_F(FormControls, TabGoesFromTheFirstEditToTheSecondAndFromTheLastBackToTheGrid) {
  SetCell(
      u"<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"1\" WIDTH=\"80\">"
      u"<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"OK\" WIDTH=\"40\">"
      u"<CONTROL TYPE=\"EDIT\" ID=\"c\" VALUE=\"2\" WIDTH=\"80\">");
  Click(OnControl(0));
  TControlEdit* edit = Grid->ControlEdit();
  ASSERT_TRUE(edit->Visible());
  Press(VK_END);
  TypeText(u"х");
  // Tab stores the value of the edit it leaves before the same edit object is opened again over
  // the next control.
  Press(VK_TAB);
  EXPECT_EQ(ValueOf(u"a"), u"1х");
  ASSERT_TRUE(edit->Visible()) << Log();
  EXPECT_EQ(edit->Text(), u"2") << "the button is skipped";
  EXPECT_TRUE(edit->Focused());
  // The controls before "c" take 80 + 40 = 120 pixels, so a left edge more than 100 into the cell
  // tells the second position from the first.
  EXPECT_GT(edit->Left(), Grid->CellRect(2, 3).Left + 100);
  Press(VK_END);
  TypeText(u"ш");
  Press(VK_TAB);
  EXPECT_EQ(ValueOf(u"c"), u"2ш");
  EXPECT_FALSE(edit->Visible());
  EXPECT_TRUE(Grid->Focused());
  // Leaving the last control returns the focus to the grid but does not move the current cell.
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_EQ(Grid->Row(), 3);
  EXPECT_EQ(Done, (std::vector<String>{u"1х", u"2ш"}));
}

TEST_F(FormControls, TabWithAutomaticAdvanceMovesToTheNextCell) {
  // With automatic advance on, Tab leaves the cell at once: it moves from column 2 to 3 and never
  // opens the second edit "c".
  Grid->Navigation()->SetAdvanceAuto(true);
  SetCell(
      u"<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"1\" WIDTH=\"80\">"
      u"<CONTROL TYPE=\"EDIT\" ID=\"c\" VALUE=\"2\" WIDTH=\"80\">");
  Click(OnControl(0));
  ASSERT_TRUE(Grid->ControlEdit()->Visible());
  Press(VK_TAB);
  EXPECT_FALSE(Grid->ControlEdit()->Visible());
  EXPECT_EQ(Grid->Col(), 3) << Log();
  EXPECT_EQ(Grid->Row(), 3);
  // The value of "a" is reported although nothing was typed, while "c" reports nothing because it
  // was not opened.
  EXPECT_EQ(Done.size(), 1u);
}

TEST_F(FormControls, AComboIsFilledByTheEventAndItsChoiceWrittenBack) {
  SetCell(u"<CONTROL TYPE=\"COMBO\" ID=\"city\" VALUE=\"Ниш\" WIDTH=\"150\"> град");
  // -2 is neither an index nor the -1 of an empty choice, so it would survive only if the select
  // event never fired.
  int selected = -2;
  String selectedText;
  // The handler first checks the defaults it is given, an editable combo with 8 rows, and then
  // lowers the row count to 5. The combo must take over the changed value.
  Grid->OnControlComboList = [](TObject*, int ARow, int ACol, const String& id, const String& type,
                                const String& value, TStrings* values, bool& edit, int& dropCount) {
    EXPECT_EQ(ARow, 3);
    EXPECT_EQ(ACol, 2);
    EXPECT_EQ(id, u"city");
    EXPECT_EQ(type, u"COMBO");
    EXPECT_EQ(value, u"Ниш");
    EXPECT_TRUE(edit);
    EXPECT_EQ(dropCount, 8);
    values->Add(u"Београд");
    values->Add(u"Ниш");
    values->Add(u"Нови Сад");
    dropCount = 5;
  };
  Grid->OnControlComboSelect = [&](TObject*, int, int, int index, const String& id,
                                   const String& value) {
    EXPECT_EQ(id, u"city");
    selected = index;
    selectedText = value;
  };
  Click(OnControl(0));
  TControlCombo* combo = Grid->ControlCombo();
  ASSERT_TRUE(combo->Visible());
  EXPECT_EQ(combo->Style(), csDropDown);
  // The cell's value "Ниш" is the second item added, so it is preselected at index 1 and one press
  // of Down reaches "Нови Сад" at 2.
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Text(), u"Ниш");
  EXPECT_EQ(combo->DropDownCount(), 5);
  EXPECT_TRUE(combo->DroppedDown());
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_EQ(selected, 2) << Log();
  EXPECT_EQ(selectedText, u"Нови Сад");
  if (combo->Visible()) Press(VK_RETURN);  // the first Enter may only close the list
  EXPECT_FALSE(combo->Visible());
  EXPECT_EQ(ValueOf(u"city"), u"Нови Сад");
  EXPECT_EQ(Cell().substr(Cell().size() - 5), u" град");
  EXPECT_EQ(Done, std::vector<String>{u"Нови Сад"});
}

TEST_F(FormControls, AListComboKeepsAValueOutsideItsItemsWhenNothingIsChosen) {
  SetCell(u"<CONTROL TYPE=\"COMBO\" ID=\"k\" VALUE=\"Охрид\" WIDTH=\"150\">");
  Grid->OnControlComboList = [](TObject*, int, int, const String&, const String&, const String&,
                                TStrings* values, bool& edit, int&) {
    values->Add(u"Скопје");
    values->Add(u"Битола");
    // Clearing this flag turns the combo into a pure list, where text outside the items cannot be
    // entered.
    edit = false;
  };
  Click(OnControl(0));
  TControlCombo* combo = Grid->ControlCombo();
  ASSERT_TRUE(combo->Visible());
  EXPECT_EQ(combo->Style(), csDropDownList);
  // "Охрид" is not among the items, so nothing is selected.
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Items()->Count(), 2);
  // The list style cannot show a text outside its items: leaving it unchosen is no choice.
  Other->SetFocus();
  RunScript();
  EXPECT_FALSE(combo->Visible());
  EXPECT_EQ(ValueOf(u"k"), u"Охрид");
  // The event still fires when nothing was chosen, and it carries the old value rather than an
  // empty one.
  EXPECT_EQ(Done, std::vector<String>{u"Охрид"});
  Click(OnControl(0));
  ASSERT_TRUE(combo->Visible());
  EXPECT_EQ(combo->Items()->Count(), 2) << "the items of the earlier opening are gone";
}

TEST_F(FormControls, TabInAnEditableComboOpensTheNextControlOfTheCell) {
  SetCell(
      u"<CONTROL TYPE=\"COMBO\" ID=\"k\" VALUE=\"\" WIDTH=\"100\">"
      u"<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"е\" WIDTH=\"80\">");
  Grid->OnControlComboList = [](TObject*, int, int, const String&, const String&, const String&,
                                TStrings* values, bool&, int&) { values->Add(u"један"); };
  Click(OnControl(0));
  ASSERT_TRUE(Grid->ControlCombo()->Visible());
  // The list is closed first so that the typed letters and Tab go to the edit part. "два" is not
  // an item, which shows that an editable combo stores free text.
  Grid->ControlCombo()->SetDroppedDown(false);
  TypeText(u"два");
  Press(VK_TAB);
  EXPECT_FALSE(Grid->ControlCombo()->Visible());
  EXPECT_EQ(ValueOf(u"k"), u"два");
  EXPECT_TRUE(Grid->ControlEdit()->Visible()) << Log();
  EXPECT_TRUE(Grid->ControlEdit()->Focused());
  // Tab must stay within the cell and not move on to the form's other control.
  EXPECT_FALSE(Other->Focused());
}

TEST_F(FormControls, ChecksAndRadiosAreToggledInTheTextAndOpenNoControl) {
  SetCell(
      u"<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"FALSE\" WIDTH=\"20\">"
      u"<CONTROL TYPE=\"RADIO\" ID=\"r1\" VALUE=\"TRUE\" WIDTH=\"20\">"
      u"<CONTROL TYPE=\"RADIO\" ID=\"r2\" VALUE=\"FALSE\" WIDTH=\"20\">"
      u"<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Да\" WIDTH=\"40\">");
  Click(OnControl(0));
  EXPECT_EQ(ValueOf(u"c"), u"TRUE");
  Click(OnControl(0));
  EXPECT_EQ(ValueOf(u"c"), u"FALSE");
  // The check and the first radio take 20 pixels each, so 40 is the start of "r2". Choosing it
  // also clears "r1" in the same text.
  Click(OnControl(40));
  EXPECT_EQ(ValueOf(u"r1"), u"FALSE");
  EXPECT_EQ(ValueOf(u"r2"), u"TRUE");
  Click(OnControl(60));
  EXPECT_FALSE(Grid->ControlEdit()->Visible());
  EXPECT_FALSE(Grid->ControlCombo()->Visible());
  // A press on a control ends there: no cell click, no anchor.
  EXPECT_EQ(Log(), "click c CHECK TRUE; click c CHECK FALSE; click r2 RADIO TRUE; click b BUTTON Да; ");
}

struct TRefusedCase {
  const char* Name;
  bool Editing;
  bool ReadOnly;
  bool Veto;
};

// Each case puts up one barrier and leaves the others open, so a failure points to the check that
// was missed.
TEST(AdvGridFormControlsRefused, ACellThatMayNotBeEditedOpensNoControlAndKeepsItsText) {
  const TRefusedCase cases[] = {
      {"editing off", false, false, false},
      {"read-only cell", true, true, false},
      {"OnCanEditCell says no", true, false, true},
  };
  for (const TRefusedCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh grid for each case keeps the read-only flag and the event handler of one case out of
    // the next.
    FormControls t;
    const String text = u"<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"FALSE\" WIDTH=\"20\">"
                        u"<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"\" WIDTH=\"80\">";
    t.SetCell(text);
    if (!c.Editing) t.Grid->SetOptions(t.Grid->Options() >> goEditing);
    if (c.ReadOnly) t.Grid->GetCellProperties(2, 3)->SetReadOnly(true);
    if (c.Veto) t.Grid->OnCanEditCell = [](TObject*, int, int, bool& can) { can = false; };
    t.Click(t.OnControl(0));
    // The check takes the first 20 pixels, so 30 falls on the edit. Together the two clicks try a
    // toggle in the text and the opening of an editor.
    t.Click(t.OnControl(30));
    // Comparing the whole text also catches a check that was toggled without an event.
    EXPECT_EQ(t.Cell(), text);
    EXPECT_FALSE(t.Grid->ControlEdit()->Visible());
    EXPECT_EQ(t.Log().find("click"), std::string::npos) << t.Log();
  }
}

struct TKeyCase {
  const char* Name;
  uint16_t Key;
  bool KeyPreview;
  bool Opens;
};

TEST(AdvGridFormControlsKeys, F2OnACellWithControlsFocusesItsFirstEditableOne) {
  // Without editing, Enter on a cell the grid may not edit never reaches the cell's controls.
  const TKeyCase cases[] = {
      {"F2", VK_F2, false, true},
      {"F2, the form previews keys", VK_F2, true, true},
      {"Enter", VK_RETURN, false, false},
  };
  for (const TKeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FormControls t;
    // Editing is off in every case. A click on a control is refused in that state, as
    // ACellThatMayNotBeEditedOpensNoControlAndKeepsItsText shows, but F2 still opens the edit.
    t.Grid->SetOptions(t.Grid->Options() >> goEditing);
    // With key preview the form sees the key before the grid does, and F2 has to work all the
    // same.
    t.Form->SetKeyPreview(c.KeyPreview);
    const String text =
        u"<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"FALSE\" WIDTH=\"20\">"
        u"<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"прво\" WIDTH=\"80\">";
    t.SetCell(text);
    t.Press(c.Key);
    TControlEdit* edit = t.Grid->ControlEdit();
    ASSERT_EQ(edit->Visible(), c.Opens) << t.Log();
    if (!c.Opens) {
      EXPECT_TRUE(t.Grid->Focused());
      EXPECT_EQ(t.Cell(), text);
      continue;
    }
    // The check comes first in the text but is passed over; F2 goes to the first control that
    // takes typed input.
    EXPECT_EQ(edit->Text(), u"прво");
    EXPECT_EQ(t.Grid->FormControlCell(), (TPoint{2, 3}));
    t.Press(VK_END);
    t.TypeText(u"!");
    t.Press(VK_RETURN);
    EXPECT_EQ(t.ValueOf(u"e"), u"прво!");
  }
}

// The text of a cell with a check box is drawn past the box; the control's edit opens over the
// control where it is drawn, so a box before it moves the edit right by the box's size.
TEST(AdvGridFormControlsKeys, AControlAfterACheckBoxOpensPastTheBox) {
  int lefts[2] = {0, 0};
  int box = 0;
  // Two separate grids give the left edge without the box at index 0 and with it at index 1; only
  // the box differs between them.
  for (const bool withBox : {false, true}) {
    SCOPED_TRACE(withBox ? "with a check box" : "without");
    FormControls t;
    t.Grid->SetOptions(t.Grid->Options() >> goEditing);
    t.SetCell(u"<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"прво\" WIDTH=\"80\">");
    if (withBox) t.Grid->AddCheckBox(2, 3, false, false);
    // The size is read from the grid's look, so the test holds for whatever size that look gives.
    box = t.Grid->ControlLook()->CheckSize();
    t.Press(VK_F2);
    TControlEdit* edit = t.Grid->ControlEdit();
    ASSERT_TRUE(edit->Visible()) << t.Log();
    lefts[withBox ? 1 : 0] = edit->Left();
    t.Press(VK_ESCAPE);
  }
  // With a size of zero the comparison below would pass even if the box did not move the edit.
  EXPECT_GT(box, 0);
  EXPECT_EQ(lefts[1] - lefts[0], box);
}

// A column hidden to the left leaves fewer shown columns than real ones: a control in a real
// column past the shown count still writes its value into its own cell.
TEST(AdvGridFormControlsHidden, AValueInAColumnPastTheShownCountIsStored) {
  {
    SCOPED_TRACE("a cell's form control");
    FormControls t;
    t.Grid->SetOptions(t.Grid->Options() >> goEditing);
    t.Grid->SetGridCell(5, 3, u"<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"1\" WIDTH=\"50\"> ст");
    t.Grid->HideColumn(1);
    // Cell texts are read and written by real column, while the focus takes the shown one. After
    // column 1 is hidden the two differ, so column 5 has to be converted here but not in the
    // GetGridCell call below.
    t.Grid->FocusCell(t.Grid->GetDisplCol(5), 3);
    t.RunScript();
    t.Press(VK_F2);
    ASSERT_TRUE(t.Grid->ControlEdit()->Visible()) << t.Log();
    t.Press(VK_END);
    t.TypeText(u"ж");
    t.Press(VK_RETURN);
    // ValueOf reads only cell (2, 3), so the attribute is looked for directly in the text of this
    // one.
    EXPECT_NE(t.Grid->GetGridCell(5, 3).find(u"VALUE=\"1ж\""), String::npos)
        << UTF8Encode(t.Grid->GetGridCell(5, 3));
    EXPECT_EQ(t.Done, (std::vector<String>{u"1ж"}));
  }
  {
    SCOPED_TRACE("a header cell's edit");
    GridInputCase t;
    t.Grid->MouseActions()->SetFixedRowsEdit(TGridFixedCellEdit::fceLeftClick);
    t.Grid->SetGridCell(5, 0, u"Старо");
    t.Grid->HideColumn(1);
    // The click also needs the shown column, whereas the stored text is checked under the real
    // column 5.
    t.ClickCell(t.Grid->GetDisplCol(5), 0);
    TGridTransEdit* edit = t.Grid->TransEdit();
    ASSERT_TRUE(edit->Visible());
    edit->SelectAll();
    for (char16_t ch : String(u"Ново")) InjectChar(ch);
    t.RunScript();
    t.Press(VK_RETURN);
    EXPECT_FALSE(edit->Visible());
    EXPECT_EQ(t.Grid->GetGridCell(5, 0), u"Ново");
  }
}

TEST_F(FormControls, ACellWithOnlyButtonsGivesTheFocusBackToTheGrid) {
  SetCell(u"<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"OK\" WIDTH=\"40\">");
  // The focus is moved away first; otherwise the grid would hold it already and the check below
  // would prove nothing.
  Other->SetFocus();
  RunScript();
  // The empty id asks for the first editable control. A button does not count as one, so the grid
  // takes the focus itself.
  Grid->FocusCellControl(2, 3, u"");
  RunScript();
  EXPECT_TRUE(Grid->Focused());
  EXPECT_FALSE(Grid->ControlEdit()->Visible());
  EXPECT_FALSE(Grid->FormControlEditing());
}

// --- The header cell editors ---------------------------------------------------------------------

class FixedEditors : public GridInputCase {
 public:
  FixedEditors() {
    Grid->MouseActions()->SetFixedRowsEdit(TGridFixedCellEdit::fceLeftClick);
    Grid->SetGridCell(2, 0, u"Презиме");
    Grid->OnEditingDone = [this](TObject*) { Note("editing done"); };
    // This event passes the column before the row, unlike OnControlEditDone. The fixed
    // expectations tie the fixture to header cell (2, 0): a test that edits another cell through
    // it would fail here.
    Grid->OnEditChange = [this](TObject*, int ACol, int ARow, const String& value) {
      Changes.push_back(value);
      EXPECT_EQ(ACol, 2);
      EXPECT_EQ(ARow, 0);
    };
  }
  void TypeText(const String& text) {
    for (char16_t ch : text) InjectChar(ch);
    RunScript();
    advgridtest::CheckGridInvariants(Grid);
  }
  // Receives the text after each change, so the last entry is the text as it stood when typing
  // ended.
  std::vector<String> Changes;
};

TEST_F(FixedEditors, AHeaderCellIsEditedInPlaceAndStoredOnEnter) {
  ClickCell(2, 0);
  TGridTransEdit* edit = Grid->TransEdit();
  ASSERT_TRUE(edit->Visible());
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->Text(), u"Презиме");
  EXPECT_EQ(edit->Col(), 2);
  EXPECT_EQ(edit->Row(), 0);
  EXPECT_FALSE(edit->FilterEditMode);
  const TRect cell = Grid->CellRect(2, 0);
  // The edit sits 1 pixel in from the left and 3 down from the top of the cell; in filter mode it
  // starts further right.
  EXPECT_EQ(edit->Left(), cell.Left + 1);
  EXPECT_EQ(edit->Top(), cell.Top + 3);
  EXPECT_EQ(edit->Color(), Grid->FixedColor());
  edit->SelectAll();
  TypeText(u"Име");
  Press(VK_RETURN);
  EXPECT_FALSE(edit->Visible());
  EXPECT_EQ(Grid->GetGridCell(2, 0), u"Име");
  EXPECT_EQ(Changes.back(), u"Име");
  EXPECT_NE(Log().find("editing done"), std::string::npos);
  EXPECT_TRUE(Grid->Focused());
}

TEST_F(FixedEditors, ARefusedValueKeepsTheEditOpenOnItsCellUntilItIsMended) {
  // An empty value is refused, and an accepted one gets a "!" added. The mark shows that what is
  // stored is the value as the handler left it, not the raw text of the edit.
  Grid->OnCellValidate = [this](TObject*, int ACol, int ARow, String& value, bool& valid) {
    Note("validate " + std::to_string(ACol) + "," + std::to_string(ARow));
    if (value.empty()) valid = false;
    if (valid) value = value + u"!";
  };
  // Starting in column 4 makes the later check for column 2 meaningful, since the refusal has to
  // move the grid there.
  Grid->FocusCell(4, 6);
  ClickCell(2, 0);
  TGridTransEdit* edit = Grid->TransEdit();
  ASSERT_TRUE(edit->Visible());
  edit->SelectAll();
  // Deleting the selected text leaves an empty value, the one that the handler refuses on Enter.
  Press(VK_DELETE);
  Press(VK_RETURN);
  EXPECT_TRUE(edit->Visible());
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(Grid->Col(), 2) << "the grid's cell moves to the refused one's column";
  EXPECT_EQ(Grid->GetGridCell(2, 0), u"Презиме");
  // Another header cell does not open while this one is refused.
  ClickCell(3, 0);
  EXPECT_TRUE(edit->Visible());
  EXPECT_EQ(edit->Col(), 2);
  // Nor does the focus leaving for another control take a refused value.
  Other->SetFocus();
  RunScript();
  advgridtest::CheckGridInvariants(Grid);
  EXPECT_TRUE(edit->Visible());
  EXPECT_EQ(Grid->GetGridCell(2, 0), u"Презиме");
  edit->SetFocus();
  RunScript();
  // The edit is still empty from the refused attempt, so the typed text is the whole value and
  // comes out as "Нано!".
  TypeText(u"Нано");
  Press(VK_RETURN);
  EXPECT_FALSE(edit->Visible());
  EXPECT_EQ(Grid->GetGridCell(2, 0), u"Нано!") << "the corrected value is stored";
}

TEST_F(FixedEditors, AGridFreedWithItsEditorsOpenStoresNothing) {
  Grid->SetGridCell(2, 3, u"<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"1\" WIDTH=\"80\">");
  bool fired = false;
  Grid->OnControlEditDone = [&fired](TObject*, int, int, const String&, const String&,
                                     const String&) { fired = true; };
  Grid->OnCellValidate = [&fired](TObject*, int, int, String&, bool&) { fired = true; };
  ClickCell(2, 0);
  ASSERT_TRUE(Grid->TransEdit()->Visible());
  // The header edit is hidden so that the form control can be opened, and shown again afterwards.
  // That leaves both editors visible at the moment the grid is deleted.
  Grid->TransEdit()->Hide();
  Grid->SetFocus();
  // This fixture does not turn cell editing on by itself.
  Grid->SetOptions(Grid->Options() << goEditing);
  Grid->FocusCellControl(2, 3, u"");
  RunScript();
  ASSERT_TRUE(Grid->ControlEdit()->Visible());
  Grid->TransEdit()->Show();
  // Opening and hiding the editors may already have fired a handler; only what happens from the
  // deletion on counts.
  fired = false;
  delete Grid;
  Grid = nullptr;
  // Work still queued when the grid was deleted gets its chance to run before the flag is read.
  RunScript();
  EXPECT_FALSE(fired);
}

TEST_F(FixedEditors, TheComboKindsOpenWithTheItemsAndReportTheChoice) {
  Grid->MouseActions()->SetFixedRowsEditor(TGridFixedCellEditor::fceComboList);
  Grid->MouseActions()->FixedComboValues()->Add(u"Име");
  Grid->MouseActions()->FixedComboValues()->Add(u"Презиме");
  Grid->MouseActions()->FixedComboValues()->Add(u"Место");
  std::vector<std::pair<int, String>> choices;
  Grid->OnComboChange = [&choices](TObject*, int, int, int index, const String& text) {
    choices.push_back({index, text});
  };
  ClickCell(2, 0);
  TGridTransCombo* combo = Grid->TransCombo();
  ASSERT_TRUE(combo->Visible());
  EXPECT_FALSE(Grid->TransEdit()->Visible());
  EXPECT_EQ(combo->Style(), csDropDownList);
  // The header text "Презиме" is the second item, so the list opens on index 1 and Down moves to
  // "Место" at 2.
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Col(), 2);
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_TRUE(combo->Visible()) << "Enter does not end the combo";
  ASSERT_FALSE(choices.empty());
  EXPECT_EQ(choices.back(), (std::pair<int, String>{2, u"Место"}));
  // Unlike the header edit, which closes on Enter, the combo stores its text and closes when the
  // focus leaves it.
  Other->SetFocus();
  RunScript();
  advgridtest::CheckGridInvariants(Grid);
  EXPECT_FALSE(combo->Visible());
  EXPECT_EQ(Grid->GetGridCell(2, 0), u"Место");
  // Opening and closing the combo must leave the configured list of values as it was.
  EXPECT_EQ(Grid->MouseActions()->FixedComboValues()->Count(), 3);
}

TEST_F(FixedEditors, TheFilterRowsEditAppliesItsTextAsTheColumnsFilter) {
  // The filter row is the header row itself here, so one cell serves both as header and as filter
  // field.
  Grid->FilterEdit()->SetRow(0);
  Grid->FilterEdit()->SetColor(static_cast<TColor>(0xE0FFFF));
  // The header text is emptied so that the edit opens blank and the typed text is the whole
  // filter.
  Grid->SetGridCell(2, 0, String());
  Grid->SetGridCell(2, 4, u"Јована");
  Grid->SetGridCell(2, 7, u"Јована");
  std::vector<String> updates;
  Grid->OnFilterEditUpdate = [&updates](TObject*, int ACol, const String& text, TFilterType) {
    EXPECT_EQ(ACol, 2);
    updates.push_back(text);
  };
  Grid->ShowFixedCellEditor(2, 0, true);
  RunScript();
  TGridTransEdit* edit = Grid->TransEdit();
  ASSERT_TRUE(edit->Visible());
  EXPECT_TRUE(edit->FilterEditMode);
  // An ordinary header edit starts 1 pixel into the cell; the filter edit starts 19 further, at
  // 20.
  EXPECT_EQ(edit->Left(), Grid->CellRect(2, 0).Left + 1 + 19);
  EXPECT_EQ(edit->Color(), static_cast<TColor>(0xE0FFFF));
  // The filter is shorter than the cell texts: "Јован" has to match both rows holding "Јована".
  TypeText(u"Јован");
  Press(VK_RETURN);
  EXPECT_FALSE(edit->Visible());
  EXPECT_EQ(updates, std::vector<String>{u"Јован"});
  EXPECT_TRUE(Grid->FilterActive());
  EXPECT_EQ(Grid->RowCount(), 3) << "the header and the two matching rows";
  // The matching row 4 moves up to row 1, directly below the header, because the rows between are
  // filtered out.
  EXPECT_EQ(Grid->GetGridCell(2, 1), u"Јована");
}

TEST_F(FixedEditors, TheFilterModeOpensAnEditWhateverTheHeaderEditorKind) {
  // The header is set to a combo kind to show that the filter flag in the call below outranks it.
  Grid->MouseActions()->SetFixedRowsEditor(TGridFixedCellEditor::fceComboEdit);
  Grid->FilterEdit()->SetRow(0);
  Grid->ShowFixedCellEditor(2, 0, true);
  RunScript();
  EXPECT_TRUE(Grid->TransEdit()->Visible());
  EXPECT_FALSE(Grid->TransCombo()->Visible());
}

}  // namespace
