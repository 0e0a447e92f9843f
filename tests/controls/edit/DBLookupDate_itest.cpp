// The lookup combo and the data-aware date picker over MySQL queries on the test server,
// connected as the program connects: Cyrillic names with quotes, a choice stored, a key no person
// has, a NULL date that stays NULL, a moved date that keeps its time, and Esc.
#include "controls/edit/AdvDBLookupComboBox.h"
#include "controls/edit/DBAdvDateTimePicker.h"
#include "tests/MySql/MyTestConnection.h"
#include "tests/controls/edit/AdvEditTestSupport.h"

namespace {

using namespace advedit_test;

// Tables of their own with the program's columns: the data-access tests, which run beside
// these, empty the program's tables.
class DBLookupDateServer : public TAdvEditTest {
 public:
  // Rows go in before the queries open, because the ids MySQL hands out become part of each
  // query's text. Two sessions are at work: Conn carries the datasets under test, Other runs the
  // setup, the checks and the cleanup.
  DBLookupDateServer() {
    FormatSettings().ShortDateFormat = u"dd.mm.yyyy";
    FormatSettings().DateSeparator = u'.';
    ApplyTestSettings(Conn);
    Conn.SetConnected(true);
    // In MySQL, LIKE copies columns and indexes but no foreign keys, so a payment may name a
    // client that has no row. IF NOT EXISTS lets a table left by an earlier run serve again.
    Other.Exec(u"CREATE TABLE IF NOT EXISTS lookup_clients LIKE clients");
    Other.Exec(u"CREATE TABLE IF NOT EXISTS lookup_payments LIKE payment");
    Other.Exec(u"CREATE TABLE IF NOT EXISTS lookup_users LIKE users");
    // The doubled apostrophe is SQL's escape for one, so the stored name reads Ана О'Нил
    // "Доброта".
    Ana = Insert(
        u"INSERT INTO lookup_clients (full_name, address) "
        u"VALUES ('Ана О''Нил \"Доброта\"', 'Велес')");
    Bojan = Insert(
        u"INSERT INTO lookup_clients (full_name, address) "
        u"VALUES ('Бојан \"Бојче\" Дарителов', 'Струга')");
    Paid = Insert(u"INSERT INTO lookup_payments (client_id, payment_date, amount, type) VALUES (" +
                  Ana + u", '2024-03-05 10:00:00', 12.5, 1)");
    Orphan = Insert(
        u"INSERT INTO lookup_payments (client_id, payment_date, amount, type) VALUES (99, NULL, 1, "
        u"1)");
    Member = Insert(u"INSERT INTO lookup_users (name, date_of_birth) VALUES ('Марија', NULL)");

    Persons.SetConnection(&Conn);
    // The id filter keeps RowCount at 2 whatever else the table holds, and the order puts Ana
    // above Bojan, which the arrow-key test relies on.
    Persons.SetSQLText(u"SELECT id, full_name, address FROM lookup_clients WHERE id IN (" + Ana +
                       u", " + Bojan + u") ORDER BY id");
    PersonSource.SetDataSet(&Persons);
    Persons.Open();
    Payments.SetConnection(&Conn);
    // Ordered by id, the paid row comes first, so it is current after Open and Last() lands on the
    // orphan.
    Payments.SetSQLText(
        u"SELECT id, client_id, payment_date, amount FROM lookup_payments "
        u"WHERE id IN (" +
        Paid + u", " + Orphan + u") ORDER BY id");
    PaymentSource.SetDataSet(&Payments);
    Payments.Open();
    Form->Show();
  }
  // Deletes by id, only what this fixture inserted, so rows of other runs in the shared tables
  // stay.
  ~DBLookupDateServer() override {
    Payments.Close();
    Persons.Close();
    Other.Exec(u"DELETE FROM lookup_payments WHERE id IN (" + Paid + u", " + Orphan + u")");
    Other.Exec(u"DELETE FROM lookup_clients WHERE id IN (" + Ana + u", " + Bojan + u")");
    Other.Exec(u"DELETE FROM lookup_users WHERE id = " + Member);
  }
  // LAST_INSERT_ID() is kept per connection, so both statements must go through Other; inserts
  // made meanwhile by other sessions do not change the answer. The id stays text, ready to be
  // joined into SQL.
  String Insert(const String& sql) {
    Other.Exec(sql);
    return Other.One(u"SELECT LAST_INSERT_ID()");
  }
  TAdvDBLookupComboBox* MakeCombo() {
    auto* combo = new TAdvDBLookupComboBox(Form);
    combo->SetParent(Form);
    combo->SetBounds(40, 40, 300, 24);
    TDBColumnItem* name = combo->Columns()->Add();
    name->SetListField(u"full_name");
    name->SetTitle(u"Назив");
    TDBColumnItem* address = combo->Columns()->Add();
    address->SetListField(u"address");
    address->SetTitle(u"Адреса");
    combo->SetKeyField(u"id");
    combo->SetEditorEnabled(false);
    combo->SetListSource(&PersonSource);
    combo->SetDataSource(&PaymentSource);
    combo->SetDataField(u"client_id");
    return combo;
  }
  // The picker belongs to Form, so a test that passes a source of its own must delete the picker
  // before that source goes.
  ZAraDEZiraVeraZozodi* MakePicker(TDataSource* source, const String& field) {
    auto* picker = new ZAraDEZiraVeraZozodi(Form);
    picker->SetParent(Form);
    picker->SetBounds(40, 100, 200, 24);
    picker->SetKind(TAdvDateTimeKind::dkDate);
    picker->SetDataSource(source);
    picker->SetDataField(field);
    return picker;
  }
  // Reads through the other session, so a change still waiting in a dataset's edit buffer is not
  // mistaken for a stored one.
  String Stored(const String& sql) { return Other.One(sql); }
  // The paid row's date as the server holds it, whatever the test's locale.
  String PaidDate() {
    return Other.One(
        u"SELECT DATE_FORMAT(payment_date, '%Y-%m-%d %H:%i:%s') FROM lookup_payments "
        u"WHERE id = " +
        Paid);
  }

  // Members are destroyed in reverse order: the sources go first, then the queries, and the
  // connection they use after them.
  TMyConnection Conn{nullptr};
  TOtherSession Other;
  String Ana, Bojan, Paid, Orphan, Member;
  TMyQuery Persons{nullptr};
  TMyQuery Payments{nullptr};
  TDataSource PersonSource{nullptr};
  TDataSource PaymentSource{nullptr};
};

TEST_F(DBLookupDateServer, CyrillicNamesWithQuotesShowAndANewChoiceIsStored) {
  TAdvDBLookupComboBox* combo = MakeCombo();
  ASSERT_EQ(combo->RowCount(), 2);
  EXPECT_EQ(combo->Text(), u"Ана О'Нил \"Доброта\"");
  Focus(combo);
  // The first Down only opens the list; the second moves from Ana's row to Bojan's, and Return
  // takes it.
  PressKey(VK_DOWN);
  ASSERT_TRUE(combo->DroppedDown());
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  EXPECT_EQ(combo->Text(), u"Бојан \"Бојче\" Дарителов");
  Payments.Post();
  EXPECT_EQ(Stored(u"SELECT client_id FROM lookup_payments WHERE id = " + Paid), Bojan);
}

TEST_F(DBLookupDateServer, AKeyNoPersonHasShowsNothingAndRaisesNothing) {
  TAdvDBLookupComboBox* combo = MakeCombo();
  // Moves to the orphan payment, whose client_id is 99.
  Payments.Last();
  EXPECT_EQ(combo->Text(), u"");
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_TRUE(Dialogs.empty());
  // Back on the paid row the name must return, so the blank belonged to that record and did not
  // stick to the combo.
  Payments.First();
  EXPECT_EQ(combo->Text(), u"Ана О'Нил \"Доброта\"");
}

TEST_F(DBLookupDateServer, ANullDateOfBirthShowsNothingAndStaysNullThroughAPost) {
  TMyQuery members{nullptr};
  members.SetConnection(&Conn);
  members.SetSQLText(u"SELECT id, name, date_of_birth FROM lookup_users WHERE id = " + Member);
  TDataSource source{nullptr};
  source.SetDataSet(&members);
  members.Open();
  ZAraDEZiraVeraZozodi* picker = MakePicker(&source, u"date_of_birth");
  EXPECT_TRUE(picker->Empty());
  EXPECT_EQ(picker->Text(), u"");
  // Only the name is edited while the picker is bound to the same record, so a date written by the
  // picker on Edit or Post would show up in the stored row.
  members.Edit();
  members.FieldByName(u"name")->SetAsString(u"Марија Петреска");
  EXPECT_EQ(picker->Text(), u"");
  members.Post();
  // CONCAT_WS skips NULL arguments, so without IFNULL a NULL date would just vanish from the
  // result instead of being visible as text.
  EXPECT_EQ(Stored(u"SELECT CONCAT_WS('|', name, IFNULL(date_of_birth, 'NULL')) FROM lookup_users "
                   u"WHERE id = " +
                   Member),
            u"Марија Петреска|NULL");
  // Form owns the picker, but source and members are locals, so it has to go while both still
  // exist.
  delete picker;
  members.Close();
}

TEST_F(DBLookupDateServer, APaymentDateMovedToAnotherDayKeepsItsTime) {
  ZAraDEZiraVeraZozodi* picker = MakePicker(&PaymentSource, u"payment_date");
  EXPECT_EQ(picker->Text(), u"05.03.2024");
  Focus(picker);
  // Each Up adds one day, 05 to 06 to 07, and the stored 10:00:00 must survive although the picker
  // shows only the date.
  PressKey(VK_UP);
  PressKey(VK_UP);
  EXPECT_EQ(picker->Text(), u"07.03.2024");
  Payments.Post();
  EXPECT_EQ(PaidDate(), u"2024-03-07 10:00:00");
}

TEST_F(DBLookupDateServer, EscRestoresTheField) {
  ZAraDEZiraVeraZozodi* picker = MakePicker(&PaymentSource, u"payment_date");
  Focus(picker);
  PressKey(VK_UP);
  EXPECT_EQ(picker->Text(), u"06.03.2024");
  PressKey(VK_ESCAPE);
  EXPECT_EQ(picker->Text(), u"05.03.2024");
  // The test accepts either state after Esc. If the dataset is still editing, posting sends
  // whatever the field holds to the server, so a date that was restored only on screen would be
  // caught below.
  if (Payments.State() == dsEdit) Payments.Post();
  EXPECT_EQ(PaidDate(), u"2024-03-05 10:00:00");
}

}  // namespace
