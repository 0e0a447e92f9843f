// The lookup combo over in-memory persons and payments: the filter condition, the rows it keeps,
// the text it shows for a key, choosing by keyboard and mouse (a duplicate name never swaps the
// key), Esc giving the edited record up, and the drop-down's size, sorting and button.
#include "controls/edit/AdvDBLookupComboBox.h"

#include <algorithm>
#include <chrono>

#include "platform/db/Fields.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "platform/win/WinApi.h"
#include "tests/controls/edit/LookupTestSupport.h"

namespace {

using namespace lookup_test;
using namespace AdvDBLookupComboBox;

// --- The filter ----------------------------------------------------------------------------------

struct TFilterCase {
  const char* Name;
  const char16_t* Condition;
  const char16_t* Text;
  bool Expected;
};

TEST(LookupFilter, MatchesTheTableOfConditions) {
  TFormatSettings settings = FormatSettings();
  settings.DateSeparator = u'/';
  settings.ShortDateFormat = u"dd/mm/yyyy";
  settings.DecimalSeparator = u'.';
  const TFilterCase cases[] = {
      {"prefix, any case", u"a*", u"Ana", true},
      {"prefix misses", u"a*", u"Bob", false},
      {"quoted text with a blank", u"\"Ana P*\"", u"ana petrova", true},
      {"between, exclusive", u">10 & <20", u"15", true},
      {"between, lower bound excluded", u">10 & <20", u"10", false},
      {"between, upper bound excluded", u">10 & <20", u"20", false},
      {">= acts as >", u">=10", u"10", false},
      {">= above", u">=10", u"11", true},
      {"numbers compare as numbers", u">9", u"10", true},
      {"negation of a prefix", u"!Б*", u"Ана", true},
      {"negation rejects the prefix", u"!Б*", u"бојан", false},
      {"Cyrillic ignores case", u"марко*", u"МАРКО Илиевски", true},
      {"or of two prefixes", u"А* | М*", u"Марко", true},
      {"semicolon is or", u"А*;М*", u"Бојан", false},
      {"dates in the locale's order", u">01/02/2024", u"15/02/2024", true},
      {"31/02 is no date: compared as text", u">31/02/2024", u"01/03/2024", false},
      {"a lone operator", u">", u"x", true},
      {"a lone operator on empty text", u">", u"", false},
      {"operator runs", u"&&", u"x", false},
      {"operator runs match empty text", u"&&", u"", true},
      {"a lone quote", u"\"", u"", true},
      {"a lone quote on text", u"\"", u"x", false},
      {"empty condition", u"", u"", true},
      {"question mark is one character", u"M?RKO", u"marko", true},
  };
  for (const TFilterCase& c : cases)
    EXPECT_EQ(MatchLookupFilter(c.Condition, c.Text, settings), c.Expected) << c.Name;
}

TEST(LookupFilter, ManyStarsEndQuickly) {
  // A pattern that makes a backtracking matcher take exponential time.
  const String pattern = u"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b";
  const String text(4000, u'a');
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(MatchLookupFilter(pattern, text, FormatSettings()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// --- Rows and text -------------------------------------------------------------------------------

class LookupCombo : public TLookupTest {};

TEST_F(LookupCombo, KeepsOneRowPerRecordAndShowsTheTextOfTheKey) {
  MakeCombo();
  ASSERT_EQ(Combo->RowCount(), 4);
  EXPECT_EQ(Combo->Row(3).KeyText, u"12");
  EXPECT_EQ(Combo->Row(3).Strings[0], u"Бојан \"Бојче\" Ристов");
  EXPECT_EQ(Combo->Row(2).Strings[1], u"Охрид");
  EXPECT_EQ(Combo->Row(2).RecordIndex, 2);
  EXPECT_TRUE(Combo->Button()->Enabled());
  // Payment 1 names person 3, the second of two people with one name.
  EXPECT_EQ(Combo->Text(), u"Марко Илиевски");
  EXPECT_EQ(Combo->ItemIndex(), 2);
  // A key no person has, and no key: nothing shown, no row current.
  Payments.Next();
  EXPECT_EQ(Combo->Text(), u"");
  EXPECT_EQ(Combo->ItemIndex(), -1);
  Payments.Next();
  EXPECT_EQ(Combo->Text(), u"");
  // A column beyond the last is not taken.
  Payments.First();
  Combo->SetLookupColumn(2);
  EXPECT_EQ(Combo->LookupColumn(), 0);
  Combo->SetLookupColumn(1);
  EXPECT_EQ(Combo->Text(), u"Охрид");
}

TEST_F(LookupCombo, AFilterKeepsTheMatchingRecordsAndTheirOrdinals) {
  MakeCombo();
  Combo->SetFilterField(u"full_name");
  EXPECT_EQ(Combo->RowCount(), 4) << "no value, no filter";
  Combo->SetFilterValue(u"м*");
  ASSERT_EQ(Combo->RowCount(), 2);
  EXPECT_EQ(Combo->Row(0).RecordIndex, 1);
  EXPECT_EQ(Combo->Row(1).RecordIndex, 2);
  // The text comes from the rows by key: person 3 passes, so it shows.
  EXPECT_EQ(Combo->Text(), u"Марко Илиевски");
  Combo->SetFilterValue(u"!м*");
  EXPECT_EQ(Combo->RowCount(), 2);
  EXPECT_EQ(Combo->Text(), u"") << "person 3 is filtered out";
}

TEST_F(LookupCombo, TheLabelFieldNamesTheKeysRecordWithTheFilterOnOrOff) {
  MakeCombo();
  Combo->SetLabelCaption(u"Адреса");
  Combo->SetLabelField(u"address");
  TLabelEx* label = Combo->AttachedLabel();
  ASSERT_NE(label, nullptr);
  // Payment 1 names person 3, the second Марко: his town, not the first one's.
  EXPECT_EQ(label->Caption(), u"Охрид");
  Persons.Last();
  Combo->SetFilterField(u"full_name");
  Combo->SetFilterValue(u"м*");
  EXPECT_EQ(label->Caption(), u"Охрид") << "person 3 passes the filter";
  EXPECT_EQ(Persons.FieldByName(u"id")->AsInteger(), 12) << "the list stays where it was";
  Combo->SetFilterValue(u"!м*");
  EXPECT_EQ(label->Caption(), u"") << "person 3 is filtered out, as the text is";
  Combo->SetFilterValue(u"!б*");
  EXPECT_EQ(label->Caption(), u"Охрид");
  // The next payments name a key no person has, and none.
  Payments.Next();
  EXPECT_EQ(label->Caption(), u"");
  Payments.Next();
  EXPECT_EQ(label->Caption(), u"");
  Payments.First();
  EXPECT_EQ(label->Caption(), u"Охрид");
}

// The persons listed with 12 before 1, and a calculated column of name and town.
class LookupComboCalculated : public TLookupTest {
 public:
  LookupComboCalculated() {
    Persons.Close();
    std::vector<std::vector<Variant>> rows = PersonRows();
    std::rotate(rows.begin(), rows.begin() + 3, rows.end());
    UseStore(Persons,
             {{u"id", dtInteger}, {u"full_name", dtWideString, 60}, {u"address", dtWideString, 60}},
             rows);
    auto add = [&](TField* field, const char16_t* name, TFieldKind kind) {
      field->SetFieldName(name);
      field->SetFieldKind(kind);
      if (kind == fkCalculated) field->SetSize(130);
      field->SetDataSet(&Persons);
      return field;
    };
    add(new TIntegerField(&Persons), u"id", fkData);
    TField* name = add(new TWideStringField(&Persons), u"full_name", fkData);
    name->SetSize(60);
    TField* town = add(new TWideStringField(&Persons), u"address", fkData);
    town->SetSize(60);
    TField* caption = add(new TWideStringField(&Persons), u"caption", fkCalculated);
    Persons.OnCalcFields = [=](TDataSet*) {
      caption->SetAsString(name->AsString() + u", " + town->AsString());
    };
    Persons.Open();
  }
  // The combo showing the calculated column.
  void MakeCaptionCombo() {
    MakeCombo(false);
    Combo->Columns()->Items(0)->SetListField(u"caption");
    Combo->SetListSource(&PersonSource);
    Combo->SetDataSource(&PaymentSource);
    Combo->SetDataField(u"client_id");
  }
  void SetClient(int32_t id) {
    Payments.Edit();
    Payments.FieldByName(u"client_id")->SetAsInteger(id);
    Payments.Post();
  }
};

TEST_F(LookupComboCalculated, ACalculatedColumnIsReadAtTheRecordOfTheExactKey) {
  MakeCaptionCombo();
  EXPECT_EQ(Combo->Text(), u"Марко Илиевски, Охрид");
  SetClient(1);
  EXPECT_EQ(Combo->Text(), u"Ана Петрова, Скопје") << "1 must not find 12, listed first";
  SetClient(12);
  EXPECT_EQ(Combo->Text(), u"Бојан \"Бојче\" Ристов, Струга");
  // Without person 1 the key 1 names nobody; a partial key would have found 12.
  Persons.Locate(u"id", Variant(int32_t{1}), TLocateOptions{});
  Persons.Delete();
  SetClient(1);
  EXPECT_EQ(Combo->Text(), u"");
}

// A bevel round the combo narrows its client area: the button moves in with it, keeps clear of
// the edit's own frame, and still opens the list.
TEST_F(LookupCombo, ABevelKeepsTheButtonInsideTheEditsFrame) {
  MakeCombo();
  Focus(Combo);
  const TRect plain = Combo->Button()->BoundsRect();
  Combo->SetBevelKind(bkTile);  // 2 pixels a side
  EXPECT_EQ(Combo->Button()->BoundsRect(),
            Rect(plain.Left - 4, plain.Top, plain.Right - 4, plain.Bottom - 4));
  Script().Then([this] { Click(Combo->Button()); });
  RunScript();
  EXPECT_TRUE(Combo->DroppedDown());
}

TEST_F(LookupCombo, CircularBindingIsRefusedWithItsOwnSpelling) {
  MakeCombo(false);
  Combo->SetDataSource(&PaymentSource);
  EXPECT_EQ(memds_test::MessageOf([&] { Combo->SetListSource(&PaymentSource); }),
            u"Circular referance: dsPayments");
  EXPECT_EQ(Combo->ListSource(), nullptr);
  Combo->SetDataSource(nullptr);
  Combo->SetListSource(&PersonSource);
  EXPECT_EQ(memds_test::MessageOf([&] { Combo->SetDataSource(&PersonSource); }),
            u"Circular Referance: dsPersons");
  EXPECT_EQ(Combo->DataSource(), nullptr);
}

TEST_F(LookupCombo, PostingToTheListReloadsTheRows) {
  MakeCombo();
  Persons.Append();
  Persons.FieldByName(u"id")->SetAsInteger(20);
  Persons.FieldByName(u"full_name")->SetAsString(u"Нова Особа");
  Persons.Post();
  ASSERT_EQ(Combo->RowCount(), 5);
  EXPECT_EQ(Combo->Row(4).Strings[0], u"Нова Особа");
}

// Each link answers for its own dataset: a combo bound only to a list (a choice not stored in any
// record) has its button enabled once its list opens.
TEST_F(LookupCombo, AComboBoundOnlyToAListOpensItsButtonWithTheList) {
  MakeCombo(false);
  Combo->SetListSource(&PersonSource);
  Persons.Close();
  EXPECT_FALSE(Combo->Button()->Enabled()) << "no rows, no drop-down";
  Persons.Open();
  ASSERT_EQ(Combo->RowCount(), 4);
  EXPECT_TRUE(Combo->Button()->Enabled());
}

// --- Choosing ------------------------------------------------------------------------------------

TEST_F(LookupCombo, TheSecondOfTwoEqualNamesKeepsItsKeyThroughDropDownAndEnter) {
  MakeCombo();
  Focus(Combo);
  PressKey(VK_DOWN);
  ASSERT_TRUE(Combo->DroppedDown());
  // The grid highlights the field's own row, not the first row with that text.
  EXPECT_EQ(Combo->DropGrid()->Row(), 3);
  PressKey(VK_RETURN);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(ClientId(), u"3");
  EXPECT_EQ(Payments.State(), dsBrowse) << "choosing the row the field names writes nothing";
  EXPECT_EQ(Combo->Text(), u"Марко Илиевски");
  EXPECT_EQ(Combo->ItemIndex(), 2);
}

TEST_F(LookupCombo, DownAndEnterOnANewRowWriteTheFirstKey) {
  MakeCombo();
  Payments.Append();
  Payments.FieldByName(u"note")->SetAsString(u"нова");
  EXPECT_EQ(Combo->Text(), u"");
  EXPECT_EQ(Combo->ItemIndex(), -1);
  Focus(Combo);
  PressKey(VK_DOWN);
  ASSERT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(Combo->DropGrid()->Row(), 1) << "with no row current the first is highlighted";
  EXPECT_EQ(Combo->Text(), u"") << "highlighting chooses nothing";
  PressKey(VK_RETURN);
  EXPECT_EQ(ClientId(), u"1");
  EXPECT_EQ(Combo->Text(), u"Ана Петрова");
  EXPECT_EQ(Payments.State(), dsInsert);
  EXPECT_EQ(Payments.FieldByName(u"note")->AsString(), u"нова");
}

TEST_F(LookupCombo, OpeningAndClickingElsewhereOnANewRowChoosesNobody) {
  MakeCombo();
  auto* other = new uitest::TTestEdit(Form);
  other->SetParent(Form);
  other->SetBounds(360, 20, 120, 24);  // beside the drop-down, not under it
  Combo->DropWidth = 250;
  Payments.Append();
  Focus(Combo);
  PressKey(VK_DOWN);
  ASSERT_TRUE(Combo->DroppedDown());
  Script().Then([other] { Click(other); });
  RunScript();
  EXPECT_FALSE(Combo->DroppedDown()) << "another window took the activation";
  EXPECT_EQ(ClientId(), u"NULL");
  EXPECT_EQ(Combo->Text(), u"");
}

TEST_F(LookupCombo, ArrowsThenEnterChooseAnotherRow) {
  MakeCombo();
  Focus(Combo);
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  EXPECT_EQ(Combo->DropGrid()->Row(), 4);
  EXPECT_EQ(Combo->Text(), u"Бојан \"Бојче\" Ристов") << "the text follows the highlight";
  PressKey(VK_RETURN);
  EXPECT_EQ(ClientId(), u"12");
  EXPECT_EQ(Payments.State(), dsEdit);
}

TEST_F(LookupCombo, AFailedKeyWriteShowsAWarningWithYesAndTheRecordKeepsItsKey) {
  MakeCombo();
  Payments.FieldByName(u"client_id")->OnValidate = [](TField*) {
    throw Exception(u"Лицето не може да се избере");
  };
  Focus(Combo);
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  ASSERT_EQ(Combo->Text(), u"Бојан \"Бојче\" Ристов");
  size_t buttons = 0;
  bool yes = false;
  // Enter, then, inside the box's loop, a look at the box and its answer.
  Script().Then([] { Key(VK_RETURN); });
  Script().Then([&] {
    auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveCustomForm());
    ASSERT_NE(box, nullptr) << "no message box is active";
    buttons = box->Buttons().size();
    yes = box->ButtonFor(mrYes) != nullptr;
  });
  AnswerDialog(mrYes);
  RunScript();
  ASSERT_EQ(Dialogs.size(), 1u);
  EXPECT_EQ(Dialogs[0].Type, mtWarning);
  EXPECT_EQ(Dialogs[0].Message, u"Лицето не може да се избере");
  EXPECT_EQ(buttons, 1u);
  EXPECT_TRUE(yes);
  EXPECT_EQ(ClientId(), u"3");
  EXPECT_EQ(Combo->Text(), u"Марко Илиевски") << "the text goes back to the field's key";
  EXPECT_EQ(Combo->ItemIndex(), 2);
}

// Esc with the list closed gives the edited record up: the record goes back to what is stored and
// the combo shows the stored person. Esc in the open list only closes the list: a person closing
// a list they opened keeps the record, new or stored, with everything typed into it.
TEST_F(LookupCombo, EscWithTheListClosedGivesUpTheEditedRecord) {
  MakeCombo();
  Focus(Combo);
  // A choice through the combo: person 3 -> 12.
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  ASSERT_FALSE(Combo->DroppedDown());
  ASSERT_EQ(ClientId(), u"12");
  ASSERT_EQ(Payments.State(), dsEdit);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Payments.State(), dsBrowse);
  EXPECT_EQ(ClientId(), u"3");
  EXPECT_EQ(Combo->Text(), u"Марко Илиевски");
  EXPECT_EQ(Combo->ItemIndex(), 2);
  EXPECT_EQ(memds_test::ColumnTexts(Payments, u"client_id"),
            (std::vector<String>{u"3", u"99", u""}))
      << "the stored rows";
  // A new record is dropped.
  Payments.Append();
  Payments.FieldByName(u"note")->SetAsString(u"започната");
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  ASSERT_EQ(ClientId(), u"1");
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Payments.State(), dsBrowse);
  EXPECT_EQ(Payments.RecordCount(), 3);
}

TEST_F(LookupCombo, EscInTheOpenListClosesItAndKeepsTheEdit) {
  MakeCombo();
  Focus(Combo);
  // A change elsewhere in the record, then the list opened and moved in.
  Payments.Edit();
  Payments.FieldByName(u"note")->SetAsString(u"изменета");
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  ASSERT_TRUE(Combo->DroppedDown());
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Payments.State(), dsEdit);
  EXPECT_EQ(Payments.FieldByName(u"note")->AsString(), u"изменета");
  EXPECT_EQ(ClientId(), u"3");
  EXPECT_EQ(Combo->Text(), u"Марко Илиевски");
  // A person typed into the open list is written at once; Esc puts the record's own back.
  PressKey(VK_DOWN);
  ASSERT_TRUE(Combo->DroppedDown());
  TypeKeys(u"б");
  ASSERT_EQ(ClientId(), u"12");
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Payments.State(), dsEdit);
  EXPECT_EQ(ClientId(), u"3");
  EXPECT_EQ(Combo->Text(), u"Марко Илиевски");
  EXPECT_EQ(Payments.FieldByName(u"note")->AsString(), u"изменета");
  // The record is stored with the change and its own person.
  Payments.Post();
  EXPECT_EQ(memds_test::ColumnTexts(Payments, u"note"),
            (std::vector<String>{u"изменета", u"без лице", u"празно"}))
      << "the stored rows";
  EXPECT_EQ(memds_test::ColumnTexts(Payments, u"client_id"),
            (std::vector<String>{u"3", u"99", u""}));
}

TEST_F(LookupCombo, EscInTheOpenListKeepsANewRecordAndTakesNothing) {
  MakeCombo();
  Payments.Append();
  Payments.FieldByName(u"note")->SetAsString(u"започната");
  Focus(Combo);
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Payments.State(), dsInsert);
  EXPECT_EQ(ClientId(), u"NULL");
  EXPECT_EQ(Combo->Text(), u"");
  EXPECT_EQ(Payments.FieldByName(u"note")->AsString(), u"започната");
}

TEST_F(LookupCombo, EscGoesToTheFormAsADialogKey) {
  MakeCombo();
  auto* cancel = new TButton(Form);
  cancel->SetParent(Form);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  Focus(Combo);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Form->ModalResult(), mrCancel);
  EXPECT_EQ(Payments.State(), dsBrowse);
}

TEST_F(LookupCombo, TypingSearchesTheRowsAndWritesTheHit) {
  MakeCombo();
  Combo->SetEditorEnabled(true);
  std::vector<String> hits;
  Combo->OnLookupSuccess = [&](TObject*, const String& value, const String& result) {
    hits.push_back(value + u"=" + result);
  };
  Payments.Append();
  Focus(Combo);
  TypeKeys(u"б");
  EXPECT_EQ(ClientId(), u"12");
  EXPECT_EQ(Combo->Text(), u"Бојан \"Бојче\" Ристов");
  EXPECT_EQ(Combo->SelStart(), 1);
  EXPECT_EQ(Combo->SelLength(), static_cast<int>(Combo->Text().size()) - 1);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], u"Б=БОЈАН \"БОЈЧЕ\" РИСТОВ");
  // Backspace takes back the typed character with the completed rest; a duplicate name found by
  // typing is the first person of that name.
  TypeKeys(u"о\b");
  EXPECT_EQ(Combo->Text(), u"Б");
  EXPECT_EQ(Combo->SearchText(), u"Б");
  EXPECT_EQ(Combo->SelStart(), 1);
  TypeKeys(u"\bм");
  EXPECT_EQ(ClientId(), u"2");
}

// With the automatic drop-down, the list opens as the combo is entered and again on every letter
// and digit key, 0 too; a Ctrl key leaves it closed.
TEST_F(LookupCombo, TheAutomaticListOpensOnEveryLetterAndDigitKey) {
  MakeCombo();
  Combo->DropDownType = TDropDownType::ddAuto;
  Payments.Append();
  Focus(Combo);
  EXPECT_TRUE(Combo->DroppedDown()) << "entering opens it";
  for (uint16_t key : {uint16_t('0'), uint16_t('5'), uint16_t('K')}) {
    PressKey(VK_ESCAPE);
    ASSERT_FALSE(Combo->DroppedDown());
    PressKey(key);
    EXPECT_TRUE(Combo->DroppedDown()) << "key " << char(key);
  }
  PressKey(VK_ESCAPE);
  PressCtrl('K');
  EXPECT_FALSE(Combo->DroppedDown()) << "Ctrl+K";
}

TEST_F(LookupCombo, RequiredTypingRefusesACharacterThatLeadsNowhere) {
  MakeCombo();
  Combo->SetEditorEnabled(true);
  Combo->LookupMethod = TLookupMethod::lmRequired;
  String refused;
  Combo->OnLookupError = [&](TObject*, const String& value) { refused = value; };
  Focus(Combo);
  TypeKeys(u"ж");
  EXPECT_EQ(refused, u"Ж");
  EXPECT_EQ(Combo->Text(), u"Марко Илиевски");
  EXPECT_EQ(Combo->SearchText(), u"");
  EXPECT_EQ(ClientId(), u"3");
  // A refused key leaves the search as it was, whether the selection or the typed text gave it.
  TypeKeys(u"б");
  ASSERT_EQ(ClientId(), u"12");
  TypeKeys(u"ж");
  EXPECT_EQ(refused, u"БЖ");
  EXPECT_EQ(Combo->SearchText(), u"Б");
  PressKey(VK_DELETE);  // the completed rest goes, the typed "Б" stays
  ASSERT_EQ(Combo->SelLength(), 0);
  ASSERT_EQ(Combo->SearchText(), u"Б");
  TypeKeys(u"жж");
  EXPECT_EQ(refused, u"БЖ");
  EXPECT_EQ(Combo->SearchText(), u"Б");
  EXPECT_EQ(Combo->Text(), u"Б");
}

TEST_F(LookupCombo, WithTheEditorDisabledTypingChangesNothing) {
  MakeCombo();
  Focus(Combo);
  TypeKeys(u"ана");
  EXPECT_EQ(Combo->Text(), u"Марко Илиевски");
  EXPECT_EQ(ClientId(), u"3");
  EXPECT_EQ(Payments.State(), dsBrowse);
}

TEST_F(LookupCombo, AClickOnARowChoosesItAndAClickOnTheButtonWhileOpenOnlyCloses) {
  MakeCombo();
  Form->Show();
  Script().Then([this] { Click(Combo->Button()); });
  RunScript();
  ASSERT_TRUE(Combo->DroppedDown());
  TInplaceStringGrid* grid = Combo->DropGrid();
  const TRect cell = grid->CellRect(0, 1);
  Script().Then([grid, cell] { ClickAt(grid->ClientToScreen({cell.Left + 5, cell.Top + 5})); });
  RunScript();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(ClientId(), u"1");
  // Open, then the button again: it closes and stays closed.
  Script().Then([this] { Click(Combo->Button()); });
  RunScript();
  ASSERT_TRUE(Combo->DroppedDown());
  Script().Then([this] { Click(Combo->Button()); });
  RunScript();
  EXPECT_FALSE(Combo->DroppedDown());
}

// The record refuses to be edited, so a row clicked in the list is not taken: once closed, the
// combo stands on the record's row again, not on the row clicked, and opened again the list
// highlights the record's row.
TEST_F(LookupCombo, ARowClickedThatTheRecordRefusesLeavesTheListOnTheRecordsRow) {
  MakeCombo();
  Payments.BeforeEdit = [](TDataSet*) { throw Exception(u"Уплатата е заклучена"); };
  Form->Show();
  ASSERT_EQ(Combo->ItemIndex(), 2);
  Script().Then([this] { Click(Combo->Button()); });
  RunScript();
  ASSERT_TRUE(Combo->DroppedDown());
  TInplaceStringGrid* grid = Combo->DropGrid();
  const TRect cell = grid->CellRect(0, 1);
  Script().Then([grid, cell] { ClickAt(grid->ClientToScreen({cell.Left + 5, cell.Top + 5})); });
  AnswerDialog(mrYes);
  RunScript();
  ASSERT_EQ(Dialogs.size(), 1u) << "the refusal is told";
  EXPECT_FALSE(Combo->DroppedDown());
  ASSERT_EQ(Payments.State(), dsBrowse);
  EXPECT_EQ(ClientId(), u"3");
  EXPECT_EQ(Combo->Text(), u"Марко Илиевски");
  EXPECT_EQ(Combo->ItemIndex(), 2) << "the row the record names, not the one clicked";

  Script().Then([this] { Click(Combo->Button()); });
  RunScript();
  ASSERT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(Combo->DropGrid()->Row(), 3) << "the record's row, under the title row";
  Script().Then([this] { Click(Combo->Button()); });
  RunScript();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(ClientId(), u"3");
}

// A click on a data row takes that row, also when it is the row the list opened on: on a new
// record the first row is highlighted without being chosen, and the click moves no selection.
struct TRowClickCase {
  const char* Name;
  bool NewRecord;
  int GridRow;  // the row clicked, under the title row
  const char16_t* Key;
  const char16_t* Text;
};

class LookupRowClick : public TLookupTest, public ::testing::WithParamInterface<TRowClickCase> {};

TEST_P(LookupRowClick, AClickOnADataRowChoosesIt) {
  const TRowClickCase& c = GetParam();
  MakeCombo();
  if (c.NewRecord) Payments.Append();
  Form->Show();
  Script().Then([this] { Click(Combo->Button()); });
  RunScript();
  ASSERT_TRUE(Combo->DroppedDown());
  TInplaceStringGrid* grid = Combo->DropGrid();
  const int highlighted = grid->Row();
  const TRect cell = grid->CellRect(0, c.GridRow);
  Script().Then([grid, cell] { ClickAt(grid->ClientToScreen({cell.Left + 5, cell.Top + 5})); });
  RunScript();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(ClientId(), c.Key) << "the list opened on grid row " << highlighted;
  EXPECT_EQ(Combo->Text(), c.Text);
  EXPECT_EQ(Payments.State(), c.NewRecord ? dsInsert : dsBrowse);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LookupRowClick,
    ::testing::Values(
        TRowClickCase{"HighlightedFirstRowOfANewRecord", true, 1, u"1", u"Ана Петрова"},
        TRowClickCase{"LastRowOfANewRecord", true, 4, u"12", u"Бојан \"Бојче\" Ристов"},
        TRowClickCase{"TheRowTheFieldNames", false, 3, u"3", u"Марко Илиевски"}),
    [](const ::testing::TestParamInfo<TRowClickCase>& info) { return std::string(info.param.Name); });

// The list reloaded while it is open (a person deleted elsewhere, another filter): the grid shows
// the rows as they are now, the field's person stays highlighted, and the row a person clicks is
// the person written.
struct TReloadWhileOpenCase {
  const char* Name;
  void (*Reload)(TLookupTest& test);
};

class LookupReloadWhileOpen : public TLookupTest,
                              public ::testing::WithParamInterface<TReloadWhileOpenCase> {};

TEST_P(LookupReloadWhileOpen, TheClickedRowIsThePersonWritten) {
  MakeCombo();
  Form->Show();
  Script().Then([this] { Click(Combo->Button()); });
  RunScript();
  ASSERT_TRUE(Combo->DroppedDown());
  GetParam().Reload(*this);
  ASSERT_EQ(Combo->RowCount(), 2);
  ASSERT_TRUE(Combo->DroppedDown());
  TInplaceStringGrid* grid = Combo->DropGrid();
  EXPECT_EQ(grid->RowCount(), 3) << "the title and the two persons left";
  EXPECT_EQ(grid->Cells(1, grid->Row()), u"Охрид") << "the field's person stays highlighted";
  int bitola = -1;
  for (int r = 1; r < grid->RowCount(); ++r)
    if (grid->Cells(1, r) == u"Битола") bitola = r;
  ASSERT_GE(bitola, 1);
  const TRect cell = grid->CellRect(0, bitola);
  Script().Then([grid, cell] { ClickAt(grid->ClientToScreen({cell.Left + 5, cell.Top + 5})); });
  RunScript();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(ClientId(), u"2");
  EXPECT_EQ(Combo->Text(), u"Марко Илиевски");
}

INSTANTIATE_TEST_SUITE_P(
    Reloads, LookupReloadWhileOpen,
    ::testing::Values(
        TReloadWhileOpenCase{"TwoPersonsDeleted",
                             [](TLookupTest& t) {
                               for (int32_t id : {1, 12}) {
                                 ASSERT_TRUE(t.Persons.Locate(u"id", Variant(id), TLocateOptions{}));
                                 t.Persons.Delete();
                               }
                             }},
        TReloadWhileOpenCase{"FilteredToTwoTowns",
                             [](TLookupTest& t) {
                               t.Combo->SetFilterField(u"address");
                               t.Combo->SetFilterValue(u"Б*|О*");
                             }}),
    [](const ::testing::TestParamInfo<TReloadWhileOpenCase>& info) {
      return std::string(info.param.Name);
    });

// The list source emptied while it is open: the list closes and the record keeps its key.
TEST_F(LookupCombo, AListEmptiedWhileOpenClosesAndKeepsTheKey) {
  MakeCombo();
  Focus(Combo);
  PressKey(VK_DOWN);
  ASSERT_TRUE(Combo->DroppedDown());
  Combo->SetFilterField(u"address");
  Combo->SetFilterValue(u"Ж*");
  EXPECT_FALSE(Combo->DroppedDown());
  PressKey(VK_RETURN);
  EXPECT_EQ(ClientId(), u"3");
  EXPECT_EQ(Payments.State(), dsBrowse);
}

// Typing into the open list with the editor off: the grid has the focus and searches the rows;
// each hit is highlighted and written at once, a miss keeps the last hit, Backspace takes back a
// character, and Enter closes on the hit.
TEST_F(LookupCombo, TypingIntoTheOpenListFindsAndWritesTheFirstMatchingRow) {
  MakeCombo();
  std::vector<String> hits, misses;
  Combo->OnLookupSuccess = [&](TObject*, const String& value, const String& result) {
    hits.push_back(value + u"=" + result);
  };
  Combo->OnLookupError = [&](TObject*, const String& value) { misses.push_back(value); };
  Payments.Append();
  Focus(Combo);
  PressKey(VK_DOWN);
  ASSERT_TRUE(Combo->DroppedDown());
  ASSERT_TRUE(Combo->DropGrid()->Focused()) << "the typed keys go to the grid";
  ASSERT_EQ(Combo->DropGrid()->Row(), 1);

  TypeKeys(u"бо");
  EXPECT_TRUE(Combo->DroppedDown()) << "a hit keeps the list open";
  EXPECT_EQ(Combo->DropGrid()->Row(), 4) << "the hit is highlighted";
  EXPECT_EQ(ClientId(), u"12");
  EXPECT_EQ(Combo->SearchText(), u"БО");
  EXPECT_EQ(hits, (std::vector<String>{u"Б=БОЈАН \"БОЈЧЕ\" РИСТОВ", u"БО=БОЈАН \"БОЈЧЕ\" РИСТОВ"}));

  // A character that leads nowhere: reported, the last hit stays.
  TypeKeys(u"ж");
  EXPECT_EQ(misses, (std::vector<String>{u"БОЖ"}));
  EXPECT_EQ(Combo->DropGrid()->Row(), 4);
  EXPECT_EQ(ClientId(), u"12");

  // Backspace back to nothing, then another name: of two equal names the first is found.
  TypeKeys(u"\b\b\bмар");
  EXPECT_EQ(Combo->SearchText(), u"МАР");
  EXPECT_EQ(Combo->DropGrid()->Row(), 2);
  EXPECT_EQ(ClientId(), u"2");
  EXPECT_EQ(Combo->Text(), u"Марко Илиевски");

  PressKey(VK_RETURN);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(ClientId(), u"2");
  EXPECT_EQ(Payments.State(), dsInsert);
}

// Fast lookup in the open list: a character that leads nowhere starts the search again from
// itself, on the last row that begins with it, or empties the search when none does; Enter then
// takes the row the search stands on.
TEST_F(LookupCombo, FastTypingInTheOpenListStartsAgainFromTheCharacterThatMissed) {
  MakeCombo();
  Combo->LookupMethod = TLookupMethod::lmFast;
  std::vector<String> misses;
  Combo->OnLookupError = [&](TObject*, const String& value) { misses.push_back(value); };
  Payments.Append();
  Focus(Combo);
  PressKey(VK_DOWN);
  ASSERT_TRUE(Combo->DropGrid() && Combo->DropGrid()->Focused());

  TypeKeys(u"б");
  ASSERT_EQ(ClientId(), u"12");
  TypeKeys(u"а");
  EXPECT_EQ(misses, (std::vector<String>{u"БА"}));
  EXPECT_EQ(Combo->SearchText(), u"А");
  EXPECT_EQ(Combo->ItemIndex(), 0) << "the last row beginning with the missed character";
  TypeKeys(u"ш");
  EXPECT_EQ(misses, (std::vector<String>{u"БА", u"АШ"}));
  EXPECT_EQ(Combo->SearchText(), u"") << "no row begins with it";
  EXPECT_EQ(Combo->ItemIndex(), 0);

  PressKey(VK_RETURN);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(ClientId(), u"1");
}

// Tab in the open list moves on like Tab in the combo: the focus leaves the combo and the list
// closes with the row the arrows highlighted, as any close from outside does.
TEST_F(LookupCombo, TabInTheOpenListClosesItAndMovesOn) {
  MakeCombo();
  Focus(Combo);
  PressKey(VK_DOWN);
  ASSERT_TRUE(Combo->DropGrid() && Combo->DropGrid()->Focused());
  PressKey(VK_DOWN);
  ASSERT_EQ(Combo->DropGrid()->Row(), 4);
  PressKey(VK_TAB);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_FALSE(Combo->Focused());
  EXPECT_NE(Form->ActiveControl(), Combo);
  EXPECT_EQ(ClientId(), u"12");
  EXPECT_EQ(Combo->Text(), u"Бојан \"Бојче\" Ристов");
}

// A key typed into the open list is written at once; Esc then closes it taking nothing, so the
// record gets back the key it had when the list opened: a person's, one no row has, or none.
struct TEscAfterTypingCase {
  const char* Name;
  int PaymentId;  // 0: a new record
  const char16_t* Key;
  const char16_t* Text;
};

class LookupEscAfterTyping : public TLookupTest,
                             public ::testing::WithParamInterface<TEscAfterTypingCase> {};

TEST_P(LookupEscAfterTyping, TheKeyTheListOpenedWithStays) {
  const TEscAfterTypingCase& c = GetParam();
  MakeCombo();
  if (c.PaymentId == 0) {
    Payments.Append();
    Payments.FieldByName(u"note")->SetAsString(u"започната");
  } else {
    ASSERT_TRUE(Payments.Locate(u"id", Variant(int32_t{c.PaymentId}), TLocateOptions{}));
  }
  Focus(Combo);
  PressKey(VK_DOWN);
  ASSERT_TRUE(Combo->DroppedDown());
  TypeKeys(u"бо");
  ASSERT_EQ(ClientId(), u"12");
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(ClientId(), c.Key);
  EXPECT_EQ(Combo->Text(), c.Text);
  if (c.PaymentId == 0) {
    EXPECT_EQ(Payments.State(), dsInsert);
    EXPECT_EQ(Payments.FieldByName(u"note")->AsString(), u"започната");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LookupEscAfterTyping,
    ::testing::Values(TEscAfterTypingCase{"APersonsKey", 1, u"3", u"Марко Илиевски"},
                      TEscAfterTypingCase{"AKeyNoRowHas", 2, u"99", u""},
                      TEscAfterTypingCase{"NoKeyOnANewRecord", 0, u"NULL", u""}),
    [](const ::testing::TestParamInfo<TEscAfterTypingCase>& info) {
      return std::string(info.param.Name);
    });

// --- The drop-down -------------------------------------------------------------------------------

TEST_F(LookupCombo, TheDropDownTakesItsWidthFromTheColumnsOrStretchesOne) {
  MakeCombo();
  Form->Show();
  Combo->DropWidth = 0;
  Combo->DropSizeable = false;
  Combo->ShowLookupDropDown(false);
  ASSERT_TRUE(Combo->DroppedDown());
  // Two 200-pixel columns, their lines and the frame; all rows fit.
  EXPECT_EQ(Combo->DropForm()->Width(), 200 + 200 + 2 + 4);
  Combo->CloseLookupDropDown();
  Application->ProcessMessages();
  Combo->DropWidth = 500;
  Combo->DropSizeable = true;
  Combo->ShowLookupDropDown(false);
  TInplaceStringGrid* grid = Combo->DropGrid();
  EXPECT_EQ(grid->ColWidths(0), 200);
  EXPECT_EQ(grid->ColWidths(1), grid->ClientWidth() - 200 - 2) << "column 1 fills the width";
  // The form remembers a new size; the column never narrows below its own width.
  Combo->DropForm()->SetBounds(Combo->DropForm()->Left(), Combo->DropForm()->Top(), 300, 150);
  EXPECT_EQ(Combo->DropWidth, 300);
  EXPECT_EQ(Combo->DropHeight, 150);
  EXPECT_EQ(grid->ColWidths(1), 200);
  Combo->CloseLookupDropDown();
  Application->ProcessMessages();
  // Too low for its rows: the width takes the scroll bar in too, and the sizing frame.
  Combo->DropWidth = 0;
  Combo->DropHeight = 60;
  Combo->ShowLookupDropDown(false);
  ASSERT_TRUE(Combo->DroppedDown());
  ASSERT_LT(Combo->DropGrid()->VisibleRowCount() + 1, Combo->DropGrid()->RowCount());
  EXPECT_EQ(Combo->DropForm()->Width(), 200 + 200 + 2 + 4 + GetSystemMetrics(SM_CXVSCROLL) + 8);
}

// A column added after the rows were loaded has no text in them until they load again: the
// drop-down shows it empty, and sorting by it or searching in it reads it as empty.
TEST_F(LookupCombo, AColumnAddedAfterTheRowsLoadedShowsEmpty) {
  MakeCombo();
  std::vector<String> misses;
  Combo->OnLookupError = [&](TObject*, const String& value) { misses.push_back(value); };
  Form->Show();
  TDBColumnItem* added = Combo->Columns()->Add();
  added->SetListField(u"id");
  added->AutoSize = true;
  Combo->DropSorted = true;
  Combo->SetSortColumn(added->Name());
  Combo->SetLookupColumn(2);
  EXPECT_EQ(Combo->Text(), u"3") << "the shown text is read from the list record itself";
  Focus(Combo);
  PressKey(VK_DOWN);
  ASSERT_TRUE(Combo->DroppedDown());
  TInplaceStringGrid* grid = Combo->DropGrid();
  ASSERT_EQ(grid->ColCount(), 3);
  for (int r = 1; r < grid->RowCount(); ++r) EXPECT_EQ(grid->Cells(2, r), u"") << "row " << r;
  EXPECT_EQ(grid->Cells(0, 1), u"Ана Петрова") << "equal empty texts keep their order";
  EXPECT_EQ(grid->ColWidths(2), 4) << "an auto-sized column of empty texts";
  TypeKeys(u"1");
  EXPECT_EQ(misses, (std::vector<String>{u"1"}));
  EXPECT_EQ(ClientId(), u"3");
}

TEST_F(LookupCombo, TheDropDownOpensUpwardsNearTheBottomOfTheScreen) {
  MakeCombo();
  Form->Show();
  Combo->ShowLookupDropDown(false);
  const TPoint origin = Combo->ClientOrigin();
  EXPECT_EQ(Combo->DropForm()->Top(), origin.Y + Combo->Height());
  Combo->CloseLookupDropDown();
  Application->ProcessMessages();
  Form->SetBounds(100, Screen->Height() - 120, 600, 110);
  Combo->ShowLookupDropDown(false);
  const TPoint low = Combo->ClientOrigin();
  // Above the combo, and never past the work area's bottom when the combo itself reaches below
  // it (over a task bar).
  const int bottom = std::min(low.Y, Screen->WorkAreaRect().Bottom);
  EXPECT_EQ(Combo->DropForm()->Top(), bottom - Combo->DropHeight);
  EXPECT_EQ(Combo->DropForm()->Height(), Combo->DropHeight);
}

// The edit forms' pickers drop 500 pixels: in the middle of the screen neither side holds that,
// and the list is cut to the larger side instead of running past the screen's edge. The setting
// itself stays, so the next drop lower down opens whole above.
TEST_F(LookupCombo, AListTallerThanEitherSideIsCutToTheScreen) {
  MakeCombo();
  const TRect work = Screen->WorkAreaRect();
  const int tall = work.Height() - 100;
  Combo->DropHeight = tall;
  Form->SetBounds(100, work.Top + work.Height() / 2 - 150, 600, 110);
  Form->Show();
  Combo->ShowLookupDropDown(false);
  ASSERT_TRUE(Combo->DroppedDown());
  const TPoint origin = Combo->ClientOrigin();
  const TRect drop = Combo->DropForm()->BoundsRect();
  const int below = work.Bottom - (origin.Y + Combo->Height());
  ASSERT_LT(below, tall);
  ASSERT_LT(origin.Y - work.Top, below) << "the room below is the larger";
  EXPECT_EQ(drop.Top, origin.Y + Combo->Height()) << "below";
  EXPECT_EQ(drop.Bottom, work.Bottom) << "cut at the bottom edge";
  EXPECT_EQ(Combo->DropHeight, tall);
  Combo->CloseLookupDropDown();
  Application->ProcessMessages();

  Form->SetBounds(100, work.Bottom - 160, 600, 110);
  Combo->ShowLookupDropDown(false);
  ASSERT_TRUE(Combo->DroppedDown());
  const TPoint low = Combo->ClientOrigin();
  EXPECT_EQ(Combo->DropForm()->Top(), low.Y - tall) << "whole, above";
  EXPECT_EQ(Combo->DropForm()->Height(), tall);
}

TEST_F(LookupCombo, ATitleClickSortsAndTwiceTurnsTheOrderRoundKeepingTheCurrentRecord) {
  MakeCombo();
  Combo->DropSorted = true;
  Form->Show();
  Combo->ShowLookupDropDown(true);
  TInplaceStringGrid* grid = Combo->DropGrid();
  auto clickTitle = [&](int col) {
    const TRect cell = grid->CellRect(col, 0);
    Script().Then([grid, cell] { ClickAt(grid->ClientToScreen({cell.Left + 5, cell.Top + 5})); });
    RunScript();
  };
  auto names = [&] {
    String all;
    for (int r = 1; r < grid->RowCount(); ++r) all += grid->Cells(1, r) + u";";
    return all;
  };
  clickTitle(1);
  EXPECT_EQ(names(), u"Битола;Охрид;Скопје;Струга;");
  EXPECT_EQ(Combo->SortColumn(), u"Column1");
  EXPECT_EQ(Combo->Text(), u"Марко Илиевски");
  EXPECT_EQ(Combo->Row(Combo->ItemIndex()).KeyText, u"3");
  clickTitle(1);
  EXPECT_EQ(names(), u"Струга;Скопје;Охрид;Битола;");
  EXPECT_EQ(Combo->Row(Combo->ItemIndex()).KeyText, u"3");
  EXPECT_EQ(grid->Row(), Combo->ItemIndex() + 1);
  EXPECT_TRUE(Combo->DroppedDown());
  PressKey(VK_RETURN);
  EXPECT_EQ(ClientId(), u"3") << "sorting changes no choice";
}

// The program refuses a row through OnGridSelectCell: the click on it neither chooses it nor
// closes the list, and the record keeps its person; once allowed, the next click takes the row.
TEST_F(LookupCombo, ARefusedGridSelectionKeepsTheRecordsRowAndTheListOpen) {
  MakeCombo();
  bool refuse = true;
  std::vector<String> asked;
  Combo->OnGridSelectCell = [&](TObject*, int, int, const String& value, bool& canSelect) {
    asked.push_back(value);
    if (refuse) canSelect = false;
  };
  Form->Show();
  Script().Then([this] { Click(Combo->Button()); });
  RunScript();
  ASSERT_TRUE(Combo->DroppedDown());
  TInplaceStringGrid* grid = Combo->DropGrid();
  auto clickRow = [&](int row) {
    const TRect cell = grid->CellRect(0, row);
    Script().Then([grid, cell] { ClickAt(grid->ClientToScreen({cell.Left + 5, cell.Top + 5})); });
    RunScript();
  };
  clickRow(1);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), u"Ана Петрова");
  EXPECT_TRUE(Combo->DroppedDown()) << "a refused row does not close the list";
  EXPECT_EQ(Combo->ItemIndex(), 2);
  EXPECT_EQ(ClientId(), u"3");
  EXPECT_EQ(Combo->Text(), u"Марко Илиевски");

  refuse = false;
  clickRow(1);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(ClientId(), u"1");
  EXPECT_EQ(Combo->Text(), u"Ана Петрова");
}

// What the open list paints: the title as a gradient from FixedColor, the selected row in the
// selection colour, the row under the mouse in the hover colour and a row the program colours
// through OnDrawProp in its colour. Samples at the right end of the address cells, past the text.
TEST_F(LookupCombo, TheListPaintsTitleGradientSelectionHoverAndTheProgramsColour) {
  MakeCombo();
  Combo->SelectionColor = clFuchsia;
  Combo->HoverColor = clLime;
  TDBColumnItem* address = Combo->Columns()->Items(1);
  address->FixedColor = clRed;
  address->FixedColorTo = clBlue;
  Combo->OnDrawProp = [](TObject*, int row, int, TField* field, const String&, TFont*,
                         TColor& color) {
    if (row == 4 && field && field->FieldName() == u"address") color = clYellow;
  };
  Form->Show();
  Combo->ShowLookupDropDown(true);
  ASSERT_TRUE(Combo->DroppedDown());
  TInplaceStringGrid* grid = Combo->DropGrid();
  ASSERT_EQ(grid->Row(), 3) << "the record's person, under the title row";
  auto pixel = [&](int row, int dy) {
    grid->Repaint();
    const TRect cell = grid->CellRect(1, row);
    HDC dc = GetDC(grid->Handle());
    COLORREF c = GetPixel(dc, cell.Right - 3, dy >= 0 ? cell.Top + dy : cell.Bottom + dy);
    ReleaseDC(grid->Handle(), dc);
    return c;
  };
  EXPECT_EQ(pixel(0, 0), RGB(255, 0, 0)) << "the gradient starts at FixedColor";
  const COLORREF low = pixel(0, -1);
  EXPECT_LT(GetRValue(low), 200) << "and runs towards FixedColorTo";
  EXPECT_GT(GetBValue(low), 100);
  EXPECT_EQ(pixel(3, 2), RGB(255, 0, 255)) << "the selected row";
  EXPECT_EQ(pixel(4, 2), RGB(255, 255, 0)) << "the program's colour";
  EXPECT_EQ(pixel(2, 2), RGB(255, 255, 255)) << "an ordinary row";

  const TRect hovered = grid->CellRect(1, 2);
  Script().Then([grid, hovered] {
    InjectMouseMove(grid->ClientToScreen({hovered.Left + 20, hovered.Top + 5}));
  });
  RunScript();
  EXPECT_EQ(Combo->HoverRow(), 2);
  EXPECT_EQ(pixel(2, 2), RGB(0, 255, 0)) << "the row under the mouse";
}

// A person who hovers a row with the mouse and then types into the open list works with the keys
// from then on: only the typed hit is painted as chosen, not also the row still under the mouse,
// in the default colours (the hover colour is the selection's) as in colours of one's own.
TEST_F(LookupCombo, TypingInTheOpenListEndsTheHoverMark) {
  for (bool ownColours : {false, true}) {
    SCOPED_TRACE(ownColours ? "own colours" : "default colours");
    MakeCombo();
    if (ownColours) {
      Combo->SelectionColor = clFuchsia;
      Combo->HoverColor = clLime;
    }
    Form->Show();
    Focus(Combo);
    PressKey(VK_DOWN);
    ASSERT_TRUE(Combo->DroppedDown());
    TInplaceStringGrid* grid = Combo->DropGrid();
    auto pixel = [&](int row) {
      grid->Repaint();
      const TRect cell = grid->CellRect(1, row);
      HDC dc = GetDC(grid->Handle());
      COLORREF c = GetPixel(dc, cell.Right - 3, cell.Top + 2);
      ReleaseDC(grid->Handle(), dc);
      return c;
    };
    const COLORREF plain = pixel(4);
    const TRect hovered = grid->CellRect(1, 2);
    Script().Then([grid, hovered] {
      InjectMouseMove(grid->ClientToScreen({hovered.Left + 20, hovered.Top + 5}));
    });
    RunScript();
    ASSERT_EQ(Combo->HoverRow(), 2);
    ASSERT_NE(pixel(2), plain) << "the row under the mouse is marked";
    TypeKeys(u"бо");
    ASSERT_EQ(grid->Row(), 4) << "the typed hit";
    const COLORREF chosen = pixel(4);
    EXPECT_NE(chosen, plain);
    EXPECT_EQ(pixel(2), plain) << "the row under the mouse is no longer marked";
    EXPECT_EQ(Combo->HoverRow(), -1);
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(Combo->DroppedDown());
    Payments.Cancel();
    delete Combo;
    Combo = nullptr;
  }
}

TEST_F(LookupCombo, TheLabelStandsAboveTheCombo) {
  MakeCombo();
  Combo->SetLabelCaption(u"Донатор");
  Combo->SetLabelPosition(TLabelPosition::lpTopCenter);
  TLabelEx* label = Combo->AttachedLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Top(), Combo->Top() - label->Height() - Combo->LabelMargin());
  EXPECT_EQ(label->Left(), Combo->Left() + (Combo->Width() - label->Width()) / 2);
  Combo->SetEnabled(false);
  EXPECT_FALSE(label->Enabled());
  EXPECT_EQ(Combo->Color(), Combo->DisabledColor());
}

// Each label setting reaches the label at once: the margin moves it, transparency and the label
// font are the label's, and LabelAlwaysEnabled keeps it enabled beside a disabled combo.
TEST_F(LookupCombo, EveryLabelSettingReachesTheLabel) {
  MakeCombo();
  Combo->SetLabelCaption(u"Донатор");
  Combo->SetLabelPosition(TLabelPosition::lpTopLeft);
  TLabelEx* label = Combo->AttachedLabel();
  ASSERT_NE(label, nullptr);
  Combo->SetLabelMargin(10);
  EXPECT_EQ(label->Top(), Combo->Top() - label->Height() - 10);
  Combo->SetLabelTransparent(true);
  EXPECT_TRUE(label->Transparent());
  TFont font;
  font.SetName(u"DejaVu Serif");
  font.SetSize(16);
  Combo->SetLabelFont(&font);
  EXPECT_EQ(label->Font()->Name(), u"DejaVu Serif");
  EXPECT_EQ(label->Font()->Size(), 16);
  EXPECT_EQ(label->Top(), Combo->Top() - label->Height() - 10) << "placed again at its new height";
  Combo->SetEnabled(false);
  EXPECT_FALSE(label->Enabled());
  Combo->SetLabelAlwaysEnabled(true);
  EXPECT_TRUE(label->Enabled());
  Combo->SetLabelAlwaysEnabled(false);
  EXPECT_FALSE(label->Enabled());
}

// The keep-alive box comes from a timer while a person's list is open: the list closes under
// the box without a choice, the box is the form's, it is answered and returns, and the form
// and the combo are usable again; the record keeps its key.
TEST_F(LookupCombo, ABoxFromATimerWhileTheListIsOpenReturnsAndTheListCloses) {
  MakeCombo();
  auto* timer = new TTimer(Form);
  timer->SetInterval(90000);
  HWND boxOwner = nullptr;
  timer->SetOnTimer([&](TObject*) {
    timer->SetEnabled(false);
    Note("box");
    MessageDlg(u"Врската со базата е прекината.", mtError, {mbOK});
    Note("answered");
  });
  Focus(Combo);
  Script().Then([this] { Click(Combo->Button()); });
  Script().Then([this] { ASSERT_TRUE(Combo->DroppedDown()); });
  Script().AdvanceBy(90000);
  Script().Then([&] {
    EXPECT_FALSE(Combo->DroppedDown()) << "under the box";
    ASSERT_NE(Screen->ActiveCustomForm(), nullptr);
    boxOwner = GetWindow(Screen->ActiveCustomForm()->Handle(), GW_OWNER);
  });
  AnswerDialog(mrOk);
  RunScript();
  EXPECT_EQ(Events, (std::vector<std::string>{"box", "answered"}));
  EXPECT_EQ(boxOwner, Form->Handle());
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
  EXPECT_EQ(Application->ModalLevel(), 0);
  EXPECT_EQ(ClientId(), u"3");
  // The combo opens again.
  Script().Then([this] { Click(Combo->Button()); });
  RunScript();
  EXPECT_TRUE(Combo->DroppedDown());
}

}  // namespace
