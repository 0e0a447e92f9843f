// The data-aware edit and combo box over a MySQL query on the test server, connected as the
// program connects (Unicode on): what they show of a users row, what a post writes, and how a
// value the column refuses is reported.
#include "controls/edit/AdvDBComboBox.h"
#include "controls/edit/DBAdvEd.h"
#include "tests/MySql/MyTestConnection.h"
#include "tests/controls/edit/AdvEditTestSupport.h"

namespace {

using namespace advedit_test;

// Runs the controls against a real users row through two sessions. The constructor inserts the row
// through the second session, opens the query on it and binds an edit and a combo; the destructor
// deletes it again. Tests act on the controls, post through the query, and read the result back
// through the second session, so a check sees what reached the server and not what the dataset
// holds in memory. Tests that need other columns make their own table, query and source, and
// remove their row at the end.
class DBControlsServer : public TAdvEditTest {
 public:
  DBControlsServer() {
    ApplyTestSettings(Conn);
    Conn.SetConnected(true);
    Other.Exec(u"INSERT INTO users (name, active, user_type) VALUES ('Ана', 2, 1)");
    // LAST_INSERT_ID is kept per connection, so it has to be asked of the session that did the
    // insert.
    Id = Other.One(u"SELECT LAST_INSERT_ID()");
    Query.SetConnection(&Conn);
    Query.SetSQLText(u"SELECT id, name, active, user_type FROM users WHERE id = " + Id);
    Source.SetDataSet(&Query);
    Query.Open();
    Name = new TDBAdvEdit(Form);
    Name->SetBounds(160, 20, 200, 24);
    Name->SetParent(Form);
    Name->SetDataSource(&Source);
    Name->SetDataField(u"name");
    Active = Combo(u"active", {u"Active", u"Not Active", u"Close"}, Bounds(160, 60, 200, 24));
    Form->Show();
  }
  // The row is deleted through the second session, which is still alive here because members are
  // destroyed only after this body.
  ~DBControlsServer() override {
    Query.Close();
    Other.Exec(u"DELETE FROM users WHERE id = " + Id);
  }
  // Each caption is paired with its position counted from 1 as the stored value, so a field
  // holding 2 shows the second caption. The items are in place before the field is bound.
  TAdvDBComboBox* Combo(const String& field, std::vector<String> items, TRect bounds) {
    auto* combo = new TAdvDBComboBox(Form);
    combo->SetBoundsRect(bounds);
    combo->SetParent(Form);
    combo->SetStyle(csDropDownList);
    for (size_t i = 0; i < items.size(); ++i) {
      combo->Items()->Add(items[i]);
      combo->ComboItems()->AddStored(IntToStr(static_cast<int64_t>(i + 1)));
    }
    combo->SetDataSource(&Source);
    combo->SetDataField(field);
    return combo;
  }
  // Joins the columns into one string for a single comparison, as in "2|Ана". CONCAT_WS skips NULL
  // arguments, so a NULL column disappears together with its separator.
  String Row(const String& columns) {
    return Other.One(u"SELECT CONCAT_WS('|', " + columns + u") FROM users WHERE id = " + Id);
  }

  // Members are destroyed in reverse order, so the source goes before the query and the query
  // before its connection.
  TMyConnection Conn{nullptr};
  TOtherSession Other;
  String Id;
  TMyQuery Query{nullptr};
  TDataSource Source{nullptr};
  TDBAdvEdit* Name = nullptr;
  TAdvDBComboBox* Active = nullptr;
};

TEST_F(DBControlsServer, TheRowShowsAndAChoiceAndTypingArePosted) {
  EXPECT_EQ(Active->GetComboText(), u"Not Active");
  EXPECT_EQ(Name->Text(), u"Ана");
  // The field's size, in UTF-16 units: a utf8mb4 VARCHAR(100) is sized for 100 characters of
  // two units each.
  EXPECT_EQ(Name->MaxLength(), Query.FieldByName(u"name")->Size());
  EXPECT_GE(Name->MaxLength(), 100);
  Focus(Active);
  // One step up from the second item chooses the first, which stores 1.
  PressKey(VK_UP);
  EXPECT_EQ(Query.State(), dsEdit);
  Focus(Name);
  PressKey(VK_END);
  TypeKeys(u" Петровска");
  // The edit still has the focus, so the typed text must reach the record through the post itself
  // and not through leaving the edit.
  Query.Post();
  EXPECT_EQ(Row(u"active, name"), u"1|Ана Петровска");
}

TEST_F(DBControlsServer, EscapeBringsTheFieldBackAndAPostChangesNothing) {
  Focus(Name);
  PressKey(VK_END);
  TypeKeys(u"ххх");
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Name->Text(), u"Ана");
  // The test does not depend on whether Escape leaves the query in edit state; either way the row
  // must be unchanged.
  if (Query.State() == dsEdit) Query.Post();
  EXPECT_EQ(Row(u"active, name"), u"2|Ана");
}

TEST_F(DBControlsServer, AClosedQueryEmptiesTheControls) {
  auto* numeric = new TDBAdvEdit(Form);
  numeric->SetParent(Form);
  numeric->SetEditType(TAdvEditType::etNumeric);
  numeric->SetDataSource(&Source);
  numeric->SetDataField(u"user_type");
  EXPECT_EQ(numeric->Text(), u"1");
  Query.Close();
  EXPECT_EQ(Name->Text(), u"");
  EXPECT_EQ(Active->GetComboText(), u"");
  EXPECT_EQ(numeric->Text(), u"0");
}

TEST_F(DBControlsServer, AValueNoItemStoresSelectsNothingAndADisabledComboStillShows) {
  TAdvDBComboBox* type = Combo(u"user_type",
                               {u"Регуларен корисник", u"Администратор", u"Гостин"},
                               Bounds(160, 100, 200, 24));
  type->SetEnabled(false);
  EXPECT_EQ(type->GetComboText(), u"Регуларен корисник");
  // The items store 1 to 3, so 9 matches none of them. The change is made by the other session,
  // and the query has to be refreshed to see it.
  Other.Exec(u"UPDATE users SET active = 9 WHERE id = " + Id);
  Query.Refresh();
  EXPECT_EQ(Active->ItemIndex(), -1);
}

TEST_F(DBControlsServer, AnAmountKeepsItsCentsThroughANumericEdit) {
  // A table of its own with payment's columns: the data-access tests, which run beside these,
  // empty the payment table itself.
  Other.Exec(u"CREATE TABLE IF NOT EXISTS edit_amounts LIKE payment");
  for (const TLocale& locale : {kDotDecimal, kCommaDecimal}) {
    SCOPED_TRACE(locale.Name);
    UseLocale(locale);
    Other.Exec(u"INSERT INTO edit_amounts (client_id, amount, type) VALUES (1, 12.5, 1)");
    String payment = Other.One(u"SELECT LAST_INSERT_ID()");
    TMyQuery query{nullptr};
    query.SetConnection(&Conn);
    query.SetSQLText(u"SELECT id, amount, type FROM edit_amounts WHERE id = " + payment);
    TDataSource source{nullptr};
    source.SetDataSet(&query);
    query.Open();
    auto* amount = new TDBAdvEdit(Form);
    amount->SetParent(Form);
    amount->SetEditType(TAdvEditType::etNumeric);
    amount->SetDataSource(&source);
    amount->SetDataField(u"amount");
    auto* type = new TDBAdvEdit(Form);
    type->SetParent(Form);
    type->SetEditType(TAdvEditType::etNumeric);
    type->SetDataSource(&source);
    type->SetDataField(u"type");
    EXPECT_EQ(amount->Text(), InLocale(u"12.5", locale));
    Focus(type);
    type->SelectValue();
    TypeKeys(u"2");
    // Leaves the type edit and puts the focus on the amount without typing there. The post must
    // then write the new type and leave 12.5 alone, even where the edit shows it with a comma.
    Focus(amount);
    query.Post();
    // The server turns the amount into text, so the expected value has a dot under both locales.
    EXPECT_EQ(Other.One(u"SELECT CONCAT(amount, '|', type) FROM edit_amounts WHERE id = " +
                        payment),
              u"12.5|2");
    amount->SelectValue();
    TypeKeys(InLocale(u"7.25", locale));
    query.Post();
    EXPECT_EQ(Other.One(u"SELECT CONCAT(amount, '') FROM edit_amounts WHERE id = " + payment),
              u"7.25");
    // The form owns these edits and would keep them past this turn of the loop, while the source
    // and query they are bound to are locals that end with it.
    delete amount;
    delete type;
    query.Close();
    Other.Exec(u"DELETE FROM edit_amounts WHERE id = " + payment);
  }
}

// A text field's display width is its column's declared length, whatever its size in UTF-16
// units: an edit bound to it lets in that many characters, and bound to another field takes
// that one's.
TEST_F(DBControlsServer, AnEditStopsAtItsColumnsLengthInCharacters) {
  Other.Exec(u"CREATE TABLE IF NOT EXISTS edit_codes (id INT AUTO_INCREMENT PRIMARY KEY, "
             u"code VARCHAR(20), title VARCHAR(7), note TEXT) CHARACTER SET utf8mb4");
  Other.Exec(u"INSERT INTO edit_codes (code) VALUES ('')");
  const String row = Other.One(u"SELECT LAST_INSERT_ID()");
  TMyQuery query{nullptr};
  query.SetConnection(&Conn);
  query.SetSQLText(u"SELECT id, code, title, note FROM edit_codes WHERE id = " + row);
  TDataSource source{nullptr};
  source.SetDataSet(&query);
  query.Open();
  // Twenty characters of two UTF-16 units each make a size of 40, while the display width stays at
  // the declared 20.
  EXPECT_EQ(query.FieldByName(u"code")->Size(), 40);
  EXPECT_EQ(query.FieldByName(u"code")->DisplayWidth(), 20);
  EXPECT_EQ(query.FieldByName(u"title")->DisplayWidth(), 7);
  EXPECT_EQ(query.FieldByName(u"note")->DisplayWidth(), 65535) << "a TEXT column counts bytes";

  auto* code = new TDBAdvEdit(Form);
  code->SetBounds(160, 180, 200, 24);
  code->SetParent(Form);
  code->SetDataSource(&source);
  code->SetDataField(u"code");
  Focus(code);
  String typed;
  // Each of these characters takes two UTF-16 units, so a limit of 20 counted in units would
  // already stop at the tenth.
  for (int i = 0; i < 21; ++i) typed += u"😀";
  TypeKeys(typed);
  String twenty;
  for (int i = 0; i < 20; ++i) twenty += u"😀";
  EXPECT_EQ(UTF8Encode(code->Text()), UTF8Encode(twenty)) << "the 21st character is refused";
  query.Post();
  EXPECT_EQ(UTF8Encode(Other.One(u"SELECT code FROM edit_codes WHERE id = " + row)),
            UTF8Encode(twenty));

  // The same edit is bound again, so its limit has to drop from 20 to 7.
  code->SetDataField(u"title");
  Focus(code);
  code->SelectAll();
  // These letters take one unit each, so all ten would fit a size of two units per character (14);
  // stopping at seven shows that characters are counted.
  TypeKeys(u"жжжжжжжжжж");
  EXPECT_EQ(code->Text(), u"жжжжжжж");
  // Drops the typed title, so no edit is pending when the query closes.
  query.Cancel();
  delete code;
  query.Close();
  Other.Exec(u"DELETE FROM edit_codes WHERE id = " + row);
}

TEST_F(DBControlsServer, TextTheColumnRefusesIsReportedAndTheFocusStays) {
  auto* active = new TDBAdvEdit(Form);
  active->SetBounds(160, 140, 200, 24);
  active->SetParent(Form);
  active->SetDataSource(&Source);
  active->SetDataField(u"active");
  Focus(active);
  active->SelectValue();
  // The text is pasted because an edit on a whole-number field refuses letters at the key press;
  // this way "abc" gets as far as the field.
  Clipboard()->SetAsText(u"abc");
  active->PasteFromClipboard();
  // The Tab and the answer to the error box are queued first and played by RunScript, since the
  // box waits for its answer while the Tab is still being handled.
  Script().Then([] { Key(VK_TAB); });
  AnswerDialog(mrOk);
  RunScript();
  ASSERT_EQ(Dialogs.size(), 1u);
  EXPECT_NE(UTF8Encode(Dialogs[0].Message).find("abc"), std::string::npos);
  EXPECT_TRUE(active->Focused());
  Query.Cancel();
  EXPECT_EQ(Row(u"active, name"), u"2|Ана");
}

}  // namespace
