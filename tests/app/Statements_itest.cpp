// Every statement of the program's forms against the program's own schema, read from the forms
// themselves (so a form whose SQL drifts from the schema fails here): the login and the
// keep-alive, the list, lookup and check queries, the member search, and what the updater writes
// for each table the forms change; the persistent fields the donation, cost and stock lists
// declare are the ones expected and bind to the columns; fixed-width texts come back trimmed, an
// empty stock reads 0, and Cyrillic, quotes and backslashes survive the trip.
#include <gtest/gtest.h>

#include <functional>

#include <typeinfo>

#include "platform/db/Fields.h"
#include "platform/db/FieldsBinary.h"
#include "platform/db/FieldsDateTime.h"
#include "platform/db/FieldsNumeric.h"
#include "platform/db/FieldsText.h"
#include "platform/rtl/DateTime.h"
#include "app/MembersForm.h"
#include "tests/app/AppTestSupport.h"

namespace {

using apptest::TAppTest;

// Rows the list statements find: persons, a donation each way, a cost, an article with its
// movements, and an event, a news item, a task and a team with a member each.
const char16_t* const Seed[] = {
    u"INSERT INTO clients (id, full_name, address) VALUES (1, 'Фондација Прва', 'Скопје'), "
    u"(2, 'Second Ltd', 'Bitola')",
    u"INSERT INTO payment (client_id, payment_date, amount, added_by, type) VALUES "
    u"(1, '2024-01-05 10:00:00', 100, 1, 1), (2, '2024-03-01 09:30:00', 250.5, 1, 1), "
    u"(1, '2024-02-01 00:00:00', 70, 1, 2)",
    u"INSERT INTO cost (client_id, invoice_no, invoice_date, amount, added_by) VALUES "
    u"(2, 'Ф-17/24', '2024-04-02 00:00:00', 1234.5, 1)",
    u"INSERT INTO article (id, title, code, quantity, status) VALUES "
    u"(1, 'Ќебиња', 'KEB', 10, 'Active'), (2, 'Нов артикал', 'NEW', NULL, 'Closed')",
    u"INSERT INTO article_in_out (article_id, quantity, price, added_by, added_on, type) VALUES "
    u"(1, 12, 3.5, 1, '2024-05-01 08:00:00', 'IN'), (1, -2, 3.5, 2, '2024-05-02 08:00:00', 'OUT')",
    u"INSERT INTO event (title, status, event_date, created_by) VALUES "
    u"('Собир', 'Active', '2024-06-01 18:00:00', 1)",
    u"INSERT INTO news (title, status, created_by) VALUES ('Вест', 'Active', 2)",
    u"INSERT INTO task (id, title, status, created_by, created_on) VALUES "
    u"(1, 'Задача', 'Active', 1, '2024-01-01 00:00:00')",
    u"INSERT INTO team (id, title, status, created_by) VALUES (1, 'Тим', 'Active', 1)",
    u"INSERT INTO task_member (task_id, user_id) VALUES (1, 2)",
    u"INSERT INTO team_member (team_id, user_id) VALUES (1, 1)",
};

// GoogleTest builds a new fixture object for each test, so the constructor writes the seed rows
// before each body runs. The expected strings in the tests are worked out from those rows and from
// the users that TAppTest brings, so a change in Seed has to be carried through to the counts, ids
// and orders expected below.
class Statements : public TAppTest {
 protected:
  Statements() {
    // The array order matters to the meaning of the rows: clients come before the payments and
    // costs that name them, and task 1 and team 1 before their member rows.
    for (const char16_t* sql : Seed) Db.Exec(sql);
  }

  // The text of a form's query, for the messages of a failing case.
  static std::string SqlOf(TCustomDADataSet* query) {
    return UTF8Encode(query->SQL()->Text());
  }
  // A form's query opened afresh.
  static void Reopen(TMyQuery* query) {
    // Closing first makes Open run the statement again with the parameters it has now, where an
    // already open set would keep its old rows.
    query->Close();
    query->Open();
  }
  // The values of one column over the rows, joined by "|".
  static String Column(TDataSet& data, const String& field) {
    // The bar is added only once something has been collected, so a leading empty value leaves no
    // trace, and no rows at all gives the empty string. Cases that expect an empty id rely on
    // this: a found row would show its number.
    String out;
    // The walk starts from the first row wherever the cursor stood and leaves the set at its end,
    // so a caller that needs a current row has to position it again.
    for (data.First(); !data.Eof(); data.Next())
      out += (out.empty() ? u"" : u"|") + data.FieldByName(field)->AsString();
    return out;
  }
};

// One query object serves all the cases, and the row count is the verdict: 1 lets the pair in, 0
// turns it away. The user name matches in either case ("Admin" finds admin), while the password
// must match letter for letter.
TEST_F(Statements, TheLoginFindsTheUserByNameInAnyCaseAndByThePasswordAsIs) {
  TMyQuery* login = frmMain->Login;
  struct Case {
    const char16_t* UserName;
    const char16_t* Password;
    int Rows;
  };
  // A password may end in a blank; it is compared with its blanks, too.
  Db.Exec(u"UPDATE users SET password = 'redoven ' WHERE id = 2");
  // The quote with dashes and the trailing backslash in the user name would change the statement
  // if they were pasted into its text; as parameter values they are only names nobody has, so no
  // row comes back. The blank is tried both ways: an extra one after the first password fails, and
  // so does leaving out the one stored for bojan.
  for (const Case& c : {Case{u"admin", u"Тајна-1", 1}, Case{u"Admin", u"Тајна-1", 1},
                        Case{u"admin", u"тајна-1", 0}, Case{u"admin'--", u"x", 0},
                        Case{u"admin\\", u"Тајна-1", 0}, Case{u"admin", u"Тајна-1 ", 0},
                        Case{u"bojan", u"redoven ", 1}, Case{u"bojan", u"redoven", 0}}) {
    // The query is still open from the previous case, so it is closed before it takes new
    // parameters; Open then runs it with both values replaced.
    login->Close();
    login->ParamByName(u"p_username")->SetAsString(c.UserName);
    login->ParamByName(u"p_password")->SetAsString(c.Password);
    login->Open();
    EXPECT_EQ(login->RecordCount(), c.Rows)
        << UTF8Encode(String(u"[") + c.UserName + u"|" + c.Password + u"]");
  }
  TMyQuery* ping = frmMain->Ping;
  ping->Open();
  EXPECT_EQ(ping->FieldByName(u"surname")->AsString(), u"Админовска");
}

// Each expected string fixes the rows and their order at once, so a lost row, an extra one or a
// changed sort fails the same comparison.
TEST_F(Statements, TheListAndLookupQueriesReturnTheirRowsInTheirOrder) {
  struct Case {
    std::function<TMyQuery*()> Query;
    const char16_t* Field;
    const char16_t* Values;
  };
  // The full_name of an event or news item comes from the user in created_by: event 1 gives Ана,
  // news 2 gives Бојан. The client list keeps the seeded order, while the three lookups put the
  // Latin name before the Cyrillic one. Of the three payments, the two of type 1 show in
  // frmPayment, March before January ("250.5|100"), and the one of type 2 shows in frmPaymentOUT
  // alone.
  const Case cases[] = {
      {[] { return frmEvents->Events; }, u"full_name", u"Ана Админовска"},
      {[] { return frmNews->News; }, u"full_name", u"Бојан Редовски"},
      {[] { return frmTasks->Tasks; }, u"title", u"Задача"},
      {[] { return frmTeams->Teams; }, u"title", u"Тим"},
      {[] { return frmUsers->Users; }, u"username", u"admin|bojan|vera|goce|darko"},
      {[] { return frmClients->Clients; }, u"full_name", u"Фондација Прва|Second Ltd"},
      {[] { return frmPayment->Users; }, u"full_name", u"Second Ltd|Фондација Прва"},
      {[] { return frmPaymentOUT->Users; }, u"full_name", u"Second Ltd|Фондација Прва"},
      {[] { return frmCosts->Users; }, u"full_name", u"Second Ltd|Фондација Прва"},
      {[] { return frmPayment->Payments; }, u"amount", u"250.5|100"},
      {[] { return frmPaymentOUT->Payments; }, u"full_name", u"Фондација Прва"},
      {[] { return frmCosts->Costs; }, u"invoice_no", u"Ф-17/24"},
      {[] { return frmArticles->Articles; }, u"code", u"KEB|NEW"},
  };
  for (const Case& c : cases) {
    TMyQuery* query = c.Query();
    Reopen(query);
    EXPECT_EQ(Column(*query, c.Field), String(c.Values)) << SqlOf(query);
  }
}

TEST_F(Statements, TheParameterisedQueriesFindTheirRows) {
  struct Case {
    std::function<TMyQuery*()> Query;
    // Pairs of parameter name and value; a statement with two integer parameters, such as a
    // duplicate check, lists both.
    std::vector<std::pair<const char16_t*, int>> IntParams;
    const char16_t* TextParam;  // p_username, when the statement has it
    const char16_t* Field;
    const char16_t* Values;
  };
  // CheckUsername leaves out the row whose id is p_id, so a user can keep his own name: ADMIN
  // asked for user 2 finds user 1, but admin asked for user 1 finds nothing. CheckDuplicate finds
  // user 2 in task 1, where Seed put him, and not in team 1, which holds only user 1. Stock
  // movements come latest first, so the OUT of 2 May precedes the IN of 1 May.
  const Case cases[] = {
      {[] { return frmArticles->ArticlesInOut; }, {{u"p_article_id", 1}}, nullptr, u"type",
       u"OUT|IN"},
      {[] { return frmPreviewArticleInOut->ArticlesInOut; }, {{u"p_article_id", 1}}, nullptr,
       u"full_name", u"Бојан Редовски|Ана Админовска"},
      {[] { return frmModifyOwnData->Users; }, {{u"p_id", 3}}, nullptr, u"name", u"Вера"},
      {[] { return frmUsers->CheckUsername; }, {{u"p_id", 2}}, u"ADMIN", u"id", u"1"},
      {[] { return frmUsers->CheckUsername; }, {{u"p_id", 1}}, u"admin", u"id", u""},
      {[] { return frmTaskMembers->CheckDuplicate; }, {{u"p_task_id", 1}, {u"p_user_id", 2}},
       nullptr, u"id", u"1"},
      {[] { return frmTeamMembers->CheckDuplicate; }, {{u"p_team_id", 1}, {u"p_user_id", 2}},
       nullptr, u"id", u""},
      {[] { return frmTaskMembers->TaskMembers; }, {{u"p_task_id", 1}}, nullptr, u"username",
       u"bojan"},
      {[] { return frmTeamMembers->TeamMembers; }, {{u"p_team_id", 1}}, nullptr, u"username",
       u"admin"},
  };
  for (const Case& c : cases) {
    TMyQuery* query = c.Query();
    query->Close();
    for (const auto& [name, value] : c.IntParams) query->ParamByName(name)->SetAsInteger(value);
    // Only the cases that name a text set this parameter; for the others a null pointer skips it,
    // as their statements are not expected to have one.
    if (c.TextParam) query->ParamByName(u"p_username")->SetAsString(c.TextParam);
    query->Open();
    EXPECT_EQ(Column(*query, c.Field), String(c.Values)) << SqlOf(query);
  }
}

TEST_F(Statements, TheMemberSearchFiltersTheUsersTableByNameSurnameOrUserName) {
  // The two forms are of different classes, and a braced list needs one element type, so both are
  // cast to the base class that holds the Users table.
  for (TMembersForm* form : {static_cast<TMembersForm*>(frmTaskMembers),
                             static_cast<TMembersForm*>(frmTeamMembers)}) {
    TMyTable& users = *form->Users;
    users.Open();
    // The users list returns five names, yet this table opens on two: its own condition already
    // leaves out the others, and the searches below narrow what remains.
    EXPECT_EQ(Column(users, u"username"), u"admin|bojan");
    // The search text travels as the parameter of the member forms' condition.
    SearchMembers(&users, u"РЕДОВ");
    // The capitals match the surname Редовски, so the search ignores case; "adm" below finds the
    // user name, and an empty text brings both rows back.
    EXPECT_EQ(Column(users, u"username"), u"bojan");
    SearchMembers(&users, u"adm");
    EXPECT_EQ(Column(users, u"username"), u"admin");
    SearchMembers(&users, u"");
    EXPECT_EQ(Column(users, u"username"), u"admin|bojan");
    users.Close();
  }
}

// What the forms write: a row appended through the form's list query and posted, then changed,
// then (for the tables whose rows the program removes) deleted.
struct WriteCase {
  std::function<TMyQuery*()> Query;  // the form's query, its parameters set
  const char16_t* Table;
  // Runs between Append and Post, so it must set what the table requires and whatever the form's
  // query needs to list the row again after Refresh.
  std::function<void(TDataSet&)> Fill;
  // Read back through Db after each write, and also the column that the change step overwrites.
  const char16_t* CheckColumn;
  const char16_t* Inserted;
  const char16_t* Changed;  // nullptr: the program never changes these rows
  bool Deletes;
};

// The tables name these columns differently (created_by and created_on, or added_by and added_on),
// so the caller passes the names. A date-time is a day number plus a fraction of a day, which is
// why date and time are added: 12:30 is 12.5 / 24, about 0.52.
void Stamp(TDataSet& data, const char16_t* who, const char16_t* when) {
  data.FieldByName(who)->SetAsInteger(1);
  data.FieldByName(when)->SetAsDateTime(EncodeDate(2024, 9, 1) + EncodeTime(12, 30, 0, 0));
}

// A form's query with one integer parameter set.
TMyQuery* WithParam(TMyQuery* query, const char16_t* name, int value) {
  // This only sets the value; the caller still has to open the query. Returning the query lets a
  // case's lambda stay a single expression.
  query->ParamByName(name)->SetAsInteger(value);
  return query;
}

// Each case goes through one cycle on the form's own query: append, fill, post, change if the
// program changes such rows, delete if it removes them, then refresh. After each write the row is
// read back through Db with its own statement, so the check does not depend on what the dataset
// holds in memory.
TEST_F(Statements, TheUpdaterInsertsChangesAndDeletesThroughEachFormsQuery) {
  // In the C++ literal the doubled backslash is one character. A quote and a backslash both have a
  // meaning inside a MySQL text literal, so a value written without escaping would break the
  // statement or come back altered.
  const String odd = u"Име со ' и \\ во него";
  const WriteCase cases[] = {
      {[] { return frmUsers->Users; }, u"users",
       [&](TDataSet& d) {
         d.FieldByName(u"name")->SetAsString(odd);
         d.FieldByName(u"surname")->SetAsString(u"Нов");
         d.FieldByName(u"username")->SetAsString(u"nov");
         d.FieldByName(u"password")->SetAsString(u"x'\\y");
         d.FieldByName(u"user_type")->SetAsInteger(2);
         Stamp(d, u"created_by", u"created_on");
       },
       u"name", u"Име со ' и \\ во него", u"Изменето", false},
      {[] { return frmClients->Clients; }, u"clients",
       [&](TDataSet& d) {
         d.FieldByName(u"full_name")->SetAsString(odd);
         d.FieldByName(u"user_type")->SetAsInteger(2);
         Stamp(d, u"created_by", u"created_on");
       },
       u"full_name", u"Име со ' и \\ во него", u"Изменето", false},
      {[] { return frmEvents->Events; }, u"event",
       [&](TDataSet& d) {
         d.FieldByName(u"title")->SetAsString(odd);
         d.FieldByName(u"description")->SetAsString(u"Ред 1\r\nРед 2");
         d.FieldByName(u"event_date")->SetAsDateTime(EncodeDate(2024, 10, 1));
         Stamp(d, u"created_by", u"created_on");
       },
       u"title", u"Име со ' и \\ во него", u"Изменето", false},
      {[] { return frmNews->News; }, u"news",
       [&](TDataSet& d) {
         d.FieldByName(u"title")->SetAsString(odd);
         Stamp(d, u"created_by", u"created_on");
       },
       u"title", u"Име со ' и \\ во него", u"Изменето", false},
      {[] { return frmTasks->Tasks; }, u"task",
       [&](TDataSet& d) {
         d.FieldByName(u"title")->SetAsString(odd);
         Stamp(d, u"created_by", u"created_on");
       },
       u"title", u"Име со ' и \\ во него", u"Изменето", false},
      {[] { return frmTeams->Teams; }, u"team",
       [&](TDataSet& d) {
         d.FieldByName(u"title")->SetAsString(odd);
         Stamp(d, u"created_by", u"created_on");
       },
       u"title", u"Име со ' и \\ во него", u"Изменето", false},
      {[] { return WithParam(frmTaskMembers->TaskMembers, u"p_task_id", 1); }, u"task_member",
       [](TDataSet& d) {
         // The row must carry the task the query was opened for, or Refresh would not count it.
         // User 3 is used because Seed already puts user 2 in this task.
         d.FieldByName(u"task_id")->SetAsInteger(1);
         d.FieldByName(u"user_id")->SetAsInteger(3);
       },
       u"user_id", u"3", nullptr, true},
      {[] { return WithParam(frmTeamMembers->TeamMembers, u"p_team_id", 1); }, u"team_member",
       [](TDataSet& d) {
         d.FieldByName(u"team_id")->SetAsInteger(1);
         d.FieldByName(u"user_id")->SetAsInteger(3);
       },
       u"user_id", u"3", nullptr, true},
      {[] { return frmArticles->Articles; }, u"article",
       [&](TDataSet& d) {
         d.FieldByName(u"title")->SetAsString(odd);
         d.FieldByName(u"status")->SetAsString(u"Active");
         Stamp(d, u"added_by", u"added_on");
       },
       u"title", u"Име со ' и \\ во него", u"Изменето", false},
      {[] { return WithParam(frmArticles->ArticlesInOut, u"p_article_id", 1); },
       u"article_in_out",
       [](TDataSet& d) {
         d.FieldByName(u"article_id")->SetAsInteger(1);
         d.FieldByName(u"quantity")->SetAsFloat(2.5);
         d.FieldByName(u"note")->SetAsString(u"Белешка со ' и \\");
         d.FieldByName(u"type")->SetAsString(u"IN");
         Stamp(d, u"added_by", u"added_on");
       },
       u"note", u"Белешка со ' и \\", nullptr, true},
      {[] { return frmPayment->Payments; }, u"payment",
       [](TDataSet& d) {
         d.FieldByName(u"client_id")->SetAsInteger(2);
         d.FieldByName(u"amount")->SetAsFloat(1500.25);
         d.FieldByName(u"note")->SetAsString(u"Донација ' \\");
         // This list shows only payments of type 1, so another type would be stored but missing
         // from the count after Refresh.
         d.FieldByName(u"type")->SetAsInteger(1);
         d.FieldByName(u"payment_date")->SetAsDateTime(EncodeDate(2024, 9, 1));
         Stamp(d, u"added_by", u"added_on");
       },
       u"note", u"Донација ' \\", u"Изменето", false},
      {[] { return frmCosts->Costs; }, u"cost",
       [](TDataSet& d) {
         d.FieldByName(u"client_id")->SetAsInteger(1);
         d.FieldByName(u"invoice_no")->SetAsString(u"Ф-1'\\");
         d.FieldByName(u"amount")->SetAsFloat(99.5);
         Stamp(d, u"added_by", u"added_on");
       },
       u"invoice_no", u"Ф-1'\\", u"Ф-2", false},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Table));
    TMyQuery* query = c.Query();
    Reopen(query);
    // The count before the append is the base for the last check: a list of 2 must end at 3 when
    // the row stays, and at 2 again when it is deleted.
    const int before = query->RecordCount();
    query->Append();
    c.Fill(*query);
    query->Post();
    const String id = query->FieldByName(u"id")->AsString();
    // The id is never filled in by the case, so it has to reach the current record from the server
    // during Post. The check is an ASSERT because every statement below looks the row up by this
    // id.
    ASSERT_NE(id, u"0");
    const String where = String(u" FROM ") + c.Table + u" WHERE id = " + id;
    EXPECT_EQ(Db.One(String(u"SELECT ") + c.CheckColumn + where), String(c.Inserted));
    if (c.Changed) {
      // The cursor is still on the row just posted, so Edit, and Delete further down, act on it
      // without a search.
      query->Edit();
      query->FieldByName(c.CheckColumn)->SetAsString(c.Changed);
      query->Post();
      EXPECT_EQ(Db.One(String(u"SELECT ") + c.CheckColumn + where), String(c.Changed));
    }
    if (c.Deletes) {
      query->Delete();
      EXPECT_EQ(Db.One(u"SELECT COUNT(*)" + where), u"0");
    }
    // Refresh reads the rows from the server again, so the count shows that the form's own
    // statement finds the new row, not merely that the dataset kept it in memory.
    query->Refresh();
    EXPECT_EQ(query->RecordCount(), before + (c.Deletes ? 0 : 1));
    query->Close();
  }
  // The seeded users keep their rows: only the new one was written.
  EXPECT_EQ(Db.One(u"SELECT COUNT(*) FROM users"), u"6");
}

// The seeded admin and the new ADMIN differ only in case, and the server still refuses the second.
// The refusal surfaces as EMyError from Post.
TEST_F(Statements, AUniqueIndexRefusesASecondUserOfTheSameNameInAnyCase) {
  TMyQuery* users = frmUsers->Users;
  users->Open();
  users->Append();
  users->FieldByName(u"username")->SetAsString(u"ADMIN");
  EXPECT_THROW(users->Post(), EMyError);
  // A failed Post leaves the row in insert state, which is what lets a form stay open for a
  // correction; Cancel then drops the row so that the dataset is not left half way through an
  // insert.
  EXPECT_EQ(users->State(), dsInsert);
  users->Cancel();
}

// The persistent fields a list is expected to declare, in order.
struct FieldDecl {
  enum Kind { Largeint, Integer, Smallint, Float, WideString, Memo, DateTime } Type;
  const char16_t* Name;
  // Looked at for wide strings only, where 0 means that the size is not compared.
  int Size = 0;
  // Compared for each wide string, so leaving it false demands a field of variable width.
  bool FixedChar = false;
};

// What is wrong with the field against its expected declaration; empty when nothing is.
std::string Mismatch(TField* field, const FieldDecl& expected) {
  // Returns the first difference found, in the order presence, name, class, then the details of
  // that class. The text is compared with an empty string by the caller, so a failure prints the
  // reason by itself.
  const std::string name = UTF8Encode(expected.Name);
  if (field == nullptr) return name + " is not declared";
  if (field->FieldName() != expected.Name)
    return name + " is declared as " + UTF8Encode(field->FieldName());
  // typeid compares the exact class, so a field of a derived class counts as a mismatch too. The
  // null test has to come first, since typeid of a dereferenced null pointer throws.
  const std::type_info& type = typeid(*field);
  switch (expected.Type) {
    case FieldDecl::Largeint:
      return type == typeid(TLargeintField) ? "" : name + " is not a large integer field";
    case FieldDecl::Integer:
      return type == typeid(TIntegerField) ? "" : name + " is not an integer field";
    case FieldDecl::Smallint:
      return type == typeid(TSmallintField) ? "" : name + " is not a small integer field";
    case FieldDecl::Float:
      if (type != typeid(TFloatField)) return name + " is not a float field";
      // The cast relies on the class test just above it; the same order holds for the wide string
      // and memo cases.
      return static_cast<TFloatField*>(field)->DisplayFormat() == u"###,###,##0.00"
                 ? ""
                 : name + " does not show thousands and two decimals";
    case FieldDecl::WideString: {
      if (type != typeid(TWideStringField)) return name + " is not a wide string field";
      auto* text = static_cast<TWideStringField*>(field);
      if (expected.Size && text->Size() != expected.Size) return name + " has another size";
      return text->FixedChar() == expected.FixedChar ? "" : name + " has another fixed width";
    }
    case FieldDecl::Memo:
      return type == typeid(TMemoField) && static_cast<TMemoField*>(field)->BlobType() == ftMemo
                 ? ""
                 : name + " is not a memo field";
    case FieldDecl::DateTime:
      return type == typeid(TDateTimeField) ? "" : name + " is not a date-time field";
  }
  return name + " has an unknown kind";
}

// The declarations are checked while the query has not yet been opened by this test, so the fields
// seen are those the form declares, not ones made from a result. Opening then has to bind them to
// the columns without an exception.
TEST_F(Statements, ThePersistentFieldsOfTheDonationCostAndStockListsBindWithoutMismatch) {
  using F = FieldDecl;
  const std::vector<FieldDecl> payment{
      {F::Largeint, u"id"},       {F::Integer, u"client_id"}, {F::DateTime, u"payment_date"},
      {F::Float, u"amount"},      {F::Integer, u"added_by"},  {F::Memo, u"note"},
      {F::WideString, u"full_name", 201}, {F::DateTime, u"added_on"}, {F::Smallint, u"type"}};
  struct Case {
    std::function<TMyQuery*()> Query;
    std::vector<FieldDecl> Fields;
  };
  // The widths of the fixed fields fit their longest seeded values: 6 for the status ("Active",
  // "Closed") and 3 for the movement type ("OUT"). Order counts, as the fields are compared by
  // position.
  const Case cases[] = {
      {[] { return frmPayment->Payments; }, payment},
      {[] { return frmPaymentOUT->Payments; }, payment},
      {[] { return frmCosts->Costs; },
       {{F::Largeint, u"id"}, {F::Integer, u"client_id"}, {F::WideString, u"invoice_no", 25},
        {F::DateTime, u"invoice_date"}, {F::Float, u"amount"}, {F::Integer, u"added_by"},
        {F::DateTime, u"added_on"}, {F::Memo, u"note"}, {F::WideString, u"full_name", 201}}},
      {[] { return frmArticles->Articles; },
       {{F::Largeint, u"id"}, {F::WideString, u"title", 255}, {F::Memo, u"description"},
        {F::WideString, u"code", 20}, {F::Float, u"quantity"}, {F::Integer, u"added_by"},
        {F::DateTime, u"added_on"}, {F::WideString, u"status", 6, true}}},
      {[] { return WithParam(frmPreviewArticleInOut->ArticlesInOut, u"p_article_id", 1); },
       {{F::Largeint, u"id"}, {F::Largeint, u"article_id"}, {F::Float, u"quantity"},
        {F::Float, u"price"}, {F::Integer, u"added_by"}, {F::DateTime, u"added_on"},
        {F::Memo, u"note"}, {F::WideString, u"type", 3, true},
        {F::WideString, u"full_name", 201}}},
  };
  for (const Case& c : cases) {
    TMyQuery* query = c.Query();
    SCOPED_TRACE(SqlOf(query));
    // The loop below indexes the query's fields by the expected list, so a different count stops
    // the test here before an index can run past the end.
    ASSERT_EQ(query->Fields()->Count(), static_cast<int>(c.Fields.size()));
    for (size_t i = 0; i < c.Fields.size(); ++i)
      EXPECT_EQ(Mismatch(query->Fields()->Fields(static_cast<int>(i)), c.Fields[i]), "");
    EXPECT_NO_THROW(Reopen(query));
    // Seed gives each of these lists at least one row, so the fields have been bound to real data
    // and not just to an empty result.
    EXPECT_GT(query->RecordCount(), 0);
    query->Close();
  }
}

TEST_F(Statements, FixedWidthTextsComeBackTrimmedAndAnEmptyStockReadsZero) {
  TMyQuery* articles = frmArticles->Articles;
  articles->Open();
  // The checks that follow read the current row, so the test stops if the article is not found.
  // Its quantity was seeded as NULL: IsNull still tells this apart from a stored zero, although
  // AsFloat reads 0 for both.
  ASSERT_TRUE(articles->Locate(u"code", u"NEW", {}));
  EXPECT_TRUE(articles->FieldByName(u"quantity")->IsNull());
  EXPECT_EQ(articles->FieldByName(u"quantity")->AsFloat(), 0.0);
  EXPECT_EQ(articles->FieldByName(u"status")->AsString(), u"Closed");
  TMyQuery* movements = WithParam(frmArticles->ArticlesInOut, u"p_article_id", 1);
  movements->Open();
  EXPECT_EQ(Column(*movements, u"type"), u"OUT|IN");  // "OUT" fills CHAR(3); "IN" is trimmed
}

}  // namespace
