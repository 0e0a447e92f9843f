// The data-aware edit over a scripted dataset: what it shows of the field, how typing puts the
// dataset into edit state, and what it writes back.
#include <vector>

#include "controls/edit/DBAdvEd.h"
#include "platform/ui/ControlChars.h"
#include "tests/controls/edit/AdvEditTestSupport.h"
#include "tests/support/ScriptedDataSet.h"

namespace {

using namespace advedit_test;
using TData = TScriptedDataSet;

class DBEditTest : public TAdvEditTest {
 public:
  DBEditTest() {
    Data.AddRow({TData::WideText(u"Ана"), TData::Cell(int32_t{2}), TData::Cell(12.5)});
    Data.AddRow({TData::WideText(u"Марко"), TData::Null(), TData::Null()});
    Source.SetDataSet(&Data);
    Data.Open();
  }
  TDBAdvEdit* Bind(const String& field, TAdvEditType type = TAdvEditType::etString) {
    auto* edit = new TDBAdvEdit(Form);
    edit->SetBounds(160, 160, 200, 24);
    edit->SetParent(Form);
    edit->SetEditType(type);
    edit->SetDataSource(&Source);
    edit->SetDataField(field);
    return edit;
  }
  String Stored(const String& field) { return Data.FieldByName(field)->AsString(); }

  TData Data{nullptr, {{u"NAME", ftWideString, 50}, {u"ACTIVE", ftInteger}, {u"AMOUNT", ftFloat}}};
  TDataSource Source{nullptr};
};

TEST_F(DBEditTest, ShowsTheFieldAndTakesItsSizeAndAlignment) {
  TDBAdvEdit* name = Bind(u"NAME");
  EXPECT_EQ(name->Text(), u"Ана");
  // The limit counts characters as the column does; MaxLength leaves two units for each.
  EXPECT_EQ(name->CharLimit, 50);
  EXPECT_EQ(name->MaxLength(), 100);
  EXPECT_FALSE(name->Modified());
  TDBAdvEdit* active = Bind(u"ACTIVE", TAdvEditType::etNumeric);
  EXPECT_EQ(active->Text(), u"2");
  EXPECT_EQ(active->EditAlign(), AdvEdit::TEditAlign::eaRight) << "a number field is right-aligned";
  EXPECT_EQ(reinterpret_cast<TFieldDataLink*>(active->Perform(CM_GETDATALINK)), active->DataLink());
  Data.Next();
  EXPECT_EQ(name->Text(), u"Марко");
  EXPECT_EQ(active->Text(), u"0") << "an empty number field shows 0";
  Data.Close();
  EXPECT_EQ(name->Text(), u"");
  EXPECT_EQ(active->Text(), u"0");
}

TEST_F(DBEditTest, TypingEditsTheRecordAndPostingWritesTheField) {
  TDBAdvEdit* name = Bind(u"NAME");
  Focus(name);
  EXPECT_EQ(Data.State(), dsBrowse);
  PressKey(VK_END);
  TypeKeys(u" Петрова");
  EXPECT_EQ(Data.State(), dsEdit);
  EXPECT_EQ(name->Text(), u"Ана Петрова");
  Data.Post();
  EXPECT_EQ(Stored(u"NAME"), u"Ана Петрова");
  // Escape after typing shows the field again, all selected; posting keeps the old value.
  TypeKeys(u"x");
  PressKey(VK_ESCAPE);
  EXPECT_EQ(name->Text(), u"Ана Петрова");
  EXPECT_EQ(name->SelText(), u"Ана Петрова");
  Data.Post();
  EXPECT_EQ(Stored(u"NAME"), u"Ана Петрова");
}

TEST_F(DBEditTest, AReadOnlyLinkRefusesKeysWithABeep) {
  TDBAdvEdit* name = Bind(u"NAME");
  name->SetReadOnly(true);
  Focus(name);
  int beeps = Script().Beeps();
  PressKey(VK_END);
  TypeKeys(u"xy");
  PressKey(VK_BACK);
  PressKey(VK_HOME);
  PressKey(VK_DELETE);
  EXPECT_EQ(name->Text(), u"Ана");
  EXPECT_EQ(Data.State(), dsBrowse);
  EXPECT_EQ(Script().Beeps(), beeps + 2) << "a beep for each printable character";
  // A numeric field refuses letters before anything else happens.
  TDBAdvEdit* active = Bind(u"ACTIVE", TAdvEditType::etString);
  Focus(active);
  TypeKeys(u"aЖ");
  EXPECT_EQ(Data.State(), dsBrowse);
  EXPECT_EQ(active->Text(), u"2");
  // A comma passes the character message (it may be a decimal separator) but a whole-number
  // field refuses it at the key press, with a beep, so "2,5" never reaches the post.
  PressKey(VK_END);
  beeps = Script().Beeps();
  TypeKeys(u",");
  EXPECT_EQ(active->Text(), u"2");
  EXPECT_EQ(Script().Beeps(), beeps + 1);
}

// The program's key handlers see each key before the edit acts on it, Escape and keys the
// edit then refuses included.
TEST_F(DBEditTest, TheProgramsKeyHandlersSeeEveryKeyFirst) {
  TDBAdvEdit* name = Bind(u"NAME");
  std::u16string seen;
  name->OnKeyPress = [&](TObject*, char16_t& key) { seen.push_back(key); };
  Focus(name);
  PressKey(VK_END);
  TypeKeys(u"x");
  PressKey(VK_ESCAPE);
  EXPECT_EQ(seen, u"x\x1b") << "the handler sees Escape too";
  EXPECT_EQ(name->Text(), u"Ана");
  Data.Cancel();
  // On a read-only link Ctrl+C still reaches the handler.
  name->SetReadOnly(true);
  seen.clear();
  name->SelectAll();
  Clipboard()->SetAsText(u"");
  PressCtrl(u'C');
  EXPECT_EQ(seen, std::u16string(1, kCtrlC));
  EXPECT_EQ(Clipboard()->AsText(), u"Ана") << "a read-only value can be copied";

  // Delete on a read-only link goes down as 0 to the key-down handler and changes nothing.
  std::vector<WORD> down;
  name->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { down.push_back(key); };
  PressKey(VK_DELETE);
  EXPECT_EQ(down, std::vector<WORD>{0});
  EXPECT_EQ(name->Text(), u"Ана");
  EXPECT_EQ(Data.State(), dsBrowse);
}

TEST_F(DBEditTest, ANumericEditOnAFloatFieldKeepsItsDecimals) {
  for (const TLocale& locale : {kDotDecimal, kCommaDecimal}) {
    SCOPED_TRACE(locale.Name);
    UseLocale(locale);
    Data.First();
    TDBAdvEdit* amount = Bind(u"AMOUNT", TAdvEditType::etNumeric);
    TDBAdvEdit* name = Bind(u"NAME");
    EXPECT_EQ(amount->Text(), InLocale(u"12.5", locale));
    // Posting another column leaves the amount as it was.
    Focus(name);
    TypeKeys(u"Б");
    Data.Post();
    EXPECT_DOUBLE_EQ(Data.FieldByName(u"AMOUNT")->AsFloat(), 12.5);
    // Typed cents reach the field.
    Focus(amount);
    amount->SelectValue();
    TypeKeys(InLocale(u"7.25", locale));
    EXPECT_EQ(amount->Text(), InLocale(u"7.25", locale));
    Data.Post();
    EXPECT_DOUBLE_EQ(Data.FieldByName(u"AMOUNT")->AsFloat(), 7.25);
    Data.Edit();
    Data.FieldByName(u"AMOUNT")->SetAsFloat(12.5);
    Data.Post();
    delete amount;
    delete name;
  }
}

// A number edit that may stay empty stores what it shows: a value deleted leaves the field
// without one, not 0; an edit that may not stay empty still stores 0.
TEST_F(DBEditTest, ANumberDeletedFromAnEditThatMayStayEmptyLeavesTheFieldEmpty) {
  struct TCase {
    const char* Field;
    TAdvEditType Type;
    bool AllowEmpty;
    const char16_t* Stored;
  } cases[] = {
      {"AMOUNT", TAdvEditType::etNumeric, true, u""},  {"AMOUNT", TAdvEditType::etFloat, true, u""},
      {"ACTIVE", TAdvEditType::etNumeric, true, u""},  {"AMOUNT", TAdvEditType::etNumeric, false, u"0"},
      {"ACTIVE", TAdvEditType::etNumeric, false, u"0"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + (c.AllowEmpty ? " may stay empty" : " may not"));
    Data.First();
    TDBAdvEdit* edit = Bind(String(c.Field, c.Field + std::char_traits<char>::length(c.Field)), c.Type);
    edit->SetAllowNumericNullValue(c.AllowEmpty);
    TDBAdvEdit* name = Bind(u"NAME");
    Focus(edit);
    edit->SelectAll();
    PressKey(VK_DELETE);
    Focus(name);
    EXPECT_EQ(Data.State(), dsEdit);
    Data.Post();
    const String field(c.Field, c.Field + std::char_traits<char>::length(c.Field));
    EXPECT_EQ(Data.FieldByName(field)->IsNull(), c.AllowEmpty);
    EXPECT_EQ(Stored(field), String(c.Stored));
    Data.Edit();
    Data.FieldByName(u"ACTIVE")->SetAsInteger(2);
    Data.FieldByName(u"AMOUNT")->SetAsFloat(12.5);
    Data.Post();
    delete edit;
    delete name;
  }
}

// What a number edit shows of a stored value: an edit that may stay empty shows a field without
// a value empty, as the list shows it, for every number type; one that may not shows 0. A
// decimal value shows its decimals even where the edit's precision is 0, so that typing into
// it cannot store a rounded value.
TEST_F(DBEditTest, ANumberEditShowsWhatIsStored) {
  struct TCase {
    const char* Field;
    TAdvEditType Type;
    bool AllowEmpty;
    const char16_t* First;   // the record holding 2 and 12.5
    const char16_t* Second;  // the record holding no values
  } cases[] = {
      {"ACTIVE", TAdvEditType::etNumeric, true, u"2", u""},
      {"ACTIVE", TAdvEditType::etNumeric, false, u"2", u"0"},
      {"AMOUNT", TAdvEditType::etNumeric, true, u"12.5", u""},
      {"AMOUNT", TAdvEditType::etFloat, true, u"12.5", u""},
      {"AMOUNT", TAdvEditType::etFloat, false, u"12.5", u"0"},
      {"AMOUNT", TAdvEditType::etMoney, true, u"12.5", u""},
      {"AMOUNT", TAdvEditType::etMoney, false, u"12.5", u"0"},
      {"ACTIVE", TAdvEditType::etMoney, true, u"2", u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + " type " + std::to_string(static_cast<int>(c.Type)) +
                 (c.AllowEmpty ? " may stay empty" : " may not"));
    Data.First();
    auto* edit = new TDBAdvEdit(Form);
    edit->SetParent(Form);
    edit->SetEditType(c.Type);
    edit->SetAllowNumericNullValue(c.AllowEmpty);
    edit->SetDataSource(&Source);
    edit->SetDataField(String(c.Field, c.Field + std::char_traits<char>::length(c.Field)));
    EXPECT_EQ(UTF8Encode(edit->Text()), UTF8Encode(c.First));
    Data.Next();
    EXPECT_EQ(UTF8Encode(edit->Text()), UTF8Encode(c.Second));
    EXPECT_FALSE(edit->Modified());
    Data.First();
    EXPECT_EQ(UTF8Encode(edit->Text()), UTF8Encode(c.First));
    delete edit;
  }
}

// A currency edit over a decimal amount: the cents are kept when another digit is typed, and the
// amount can be emptied with select-all and Delete where the edit may stay empty.
TEST_F(DBEditTest, ACurrencyEditKeepsTheStoredCentsAndCanBeEmptied) {
  TDBAdvEdit* amount = Bind(u"AMOUNT", TAdvEditType::etMoney);
  amount->SetAllowNumericNullValue(true);
  TDBAdvEdit* name = Bind(u"NAME");
  EXPECT_EQ(amount->Text(), u"12.5");
  Focus(amount);
  Select(amount, 0, 0);
  TypeKeys(u"1");
  EXPECT_EQ(amount->Text(), u"112.5");
  Focus(name);
  Data.Post();
  EXPECT_DOUBLE_EQ(Data.FieldByName(u"AMOUNT")->AsFloat(), 112.5);
  Focus(amount);
  amount->SelectAll();
  PressKey(VK_DELETE);
  EXPECT_EQ(amount->Text(), u"");
  Focus(name);
  EXPECT_EQ(amount->Text(), u"");
  Data.Post();
  EXPECT_TRUE(Data.FieldByName(u"AMOUNT")->IsNull());
  EXPECT_EQ(amount->Text(), u"");
}

// A character limit counts characters as a text column does: typing and pasting stop at it, a
// character outside the basic plane counts once, and a selection typed over makes room.
TEST_F(DBEditTest, TheCharacterLimitStopsTypingAndPastingAtTheColumnsLength) {
  TDBAdvEdit* name = Bind(u"NAME");
  name->CharLimit = 5;
  Focus(name);
  name->SelectAll();
  TypeKeys(u"абвгдђ");
  EXPECT_EQ(name->Text(), u"абвгд") << "the sixth letter is not taken";
  name->SelectAll();
  TypeKeys(u"😀😀😀😀😀😀");
  EXPECT_EQ(name->Text(), u"😀😀😀😀😀") << "five characters, ten units";
  Select(name, 0, 2);
  TypeKeys(u"ab");
  EXPECT_EQ(name->Text(), u"a😀😀😀😀") << "a selection typed over makes room for one";
  name->SelectAll();
  Paste(name, u"123456");
  EXPECT_EQ(name->Text(), u"a😀😀😀😀") << "a paste past the limit is refused";
  Paste(name, u"12345");
  EXPECT_EQ(name->Text(), u"12345");
  Data.Post();
  EXPECT_EQ(Stored(u"NAME"), u"12345");
}

TEST_F(DBEditTest, ClearOnInsertEmptiesANewRecordAndStillWritesWhatIsTyped) {
  TDBAdvEdit* name = Bind(u"NAME");
  TDBAdvEdit* active = Bind(u"ACTIVE", TAdvEditType::etNumeric);
  name->ClearOnInsert = true;
  active->ClearOnInsert = true;
  Data.Append();
  EXPECT_EQ(name->Text(), u"");
  EXPECT_EQ(active->Text(), u"0");
  Focus(name);
  TypeKeys(u"Нов");
  Focus(active);
  active->SelectValue();
  TypeKeys(u"3");
  Data.Post();
  EXPECT_EQ(Stored(u"NAME"), u"Нов");
  EXPECT_EQ(Stored(u"ACTIVE"), u"3");
}

// A key typed into an empty list starts the new record itself: what the program then writes into
// the field shows, where the edit once showed its cleared "0" over the field's value.
TEST_F(DBEditTest, ClearOnInsertShowsWhatTheProgramWritesIntoARecordAKeyStarted) {
  TData empty{nullptr, {{u"NAME", ftWideString, 50}, {u"ACTIVE", ftInteger}, {u"AMOUNT", ftFloat}}};
  Source.SetDataSet(&empty);
  empty.Open();
  TDBAdvEdit* active = Bind(u"ACTIVE", TAdvEditType::etNumeric);
  active->ClearOnInsert = true;
  Focus(active);
  TypeKeys(u"5");
  ASSERT_EQ(empty.State(), dsInsert);
  empty.FieldByName(u"ACTIVE")->SetAsInteger(7);
  EXPECT_EQ(active->Text(), u"7");
  Source.SetDataSet(&Data);
}

// A number the edit may leave empty is shown empty on a new record, as the NULL it stores when
// nothing is typed.
TEST_F(DBEditTest, ClearOnInsertShowsAnEmptyNumberWhereTheEditAllowsNoValue) {
  TDBAdvEdit* amount = Bind(u"AMOUNT", TAdvEditType::etFloat);
  amount->SetAllowNumericNullValue(true);
  amount->ClearOnInsert = true;
  Data.Append();
  EXPECT_EQ(amount->Text(), u"");
  Data.Post();
  EXPECT_TRUE(Data.FieldByName(u"AMOUNT")->IsNull());
}

TEST_F(DBEditTest, AValueTheFieldRefusesKeepsTheFocusAndShowsTheError) {
  TDBAdvEdit* active = Bind(u"ACTIVE", TAdvEditType::etString);
  Form->Show();
  Focus(active);
  Clipboard()->SetAsText(u"abc");
  active->SelectValue();
  active->PasteFromClipboard();
  EXPECT_EQ(active->Text(), u"abc");
  Script().Then([] { Key(VK_TAB); });
  AnswerDialog(mrOk);
  RunScript();
  ASSERT_EQ(Dialogs.size(), 1u);
  EXPECT_NE(UTF8Encode(Dialogs[0].Message).find("abc"), std::string::npos)
      << UTF8Encode(Dialogs[0].Message);
  EXPECT_TRUE(active->Focused());
  Data.Cancel();
  EXPECT_EQ(Stored(u"ACTIVE"), u"2");
}

// The data-aware edit asks the validity check when it is left too, before its value goes to the
// field; the check does not keep the value from the field.
TEST_F(DBEditTest, LeavingAsksTheValidityCheckBeforeTheFieldTakesTheValue) {
  TDBAdvEdit* name = Bind(u"NAME");
  std::vector<std::string> seen;
  name->OnValueValidate = [&](TObject*, String value, bool& valid) {
    seen.push_back(UTF8Encode(value) + (Data.FieldByName(u"NAME")->AsString() == value ? " stored" : " not stored"));
    valid = false;
  };
  name->SetTabOrder(0);
  Other->SetTabOrder(1);
  Focus(name);
  PressKey(VK_END);
  TypeKeys(u"x");
  seen.clear();
  PressKey(VK_TAB);
  EXPECT_EQ(seen, std::vector<std::string>{"Анаx not stored"});
  EXPECT_TRUE(Other->Focused());
  EXPECT_EQ(Stored(u"NAME"), u"Анаx");
}

}  // namespace
