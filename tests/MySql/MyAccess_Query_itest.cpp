// The MySQL query and table components against the private server, with the application's own
// statements: the login query, a joined list ordered by date, a lookup, fetching all rows, in
// blocks and in disconnected mode, refresh on a timer of the virtual clock, a data link bound
// through the data source, and an open replayed after the session was killed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Common/Win32Timer.h"
#include "MySql/MyAccess.h"
#include "MySql/MyClasses.h"
#include "platform/db/DataLink.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/WinApi.h"
#include "tests/MySql/MyTestConnection.h"
#include "tests/support/HeadlessWindows.h"
#include "tests/support/TestDb.h"

namespace {

// The application's tables live in a database of their own, so that other tests may use the
// same names.
constexpr char16_t AppDatabase[] = u"dataset_app";

// The common settings go first, so that the database named here replaces the one they give.
void ApplySettings(TMyConnection& conn, const String& database) {
  ApplyTestSettings(conn);
  conn.SetDatabase(database);
}

// Runs a statement straight on the session object, past the component's own ExecSQL. The
// connection is opened first because this route does not do it by itself.
void Exec(TMyConnection& conn, const String& sql) {
  conn.SetConnected(true);
  conn.MySQLConnection()->ExecSQL(sql);
}

// The database is built once for the suite and each test gets a connection of its own. Session
// state such as options, variables and temporary tables ends with the test, but ordinary tables
// stay: tests that add some create them if missing and empty them first, and the rows made here
// must keep their number and values.
class QueryServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TMyConnection admin(nullptr);
    // The first connect goes to the general test database, since dataset_app may not exist yet.
    // The USE below then moves this one session over.
    ApplySettings(admin, UTF8ToString(testdb::Get().database));
    Exec(admin, u"DROP DATABASE IF EXISTS dataset_app");
    Exec(admin, u"CREATE DATABASE dataset_app CHARACTER SET utf8mb4");
    Exec(admin, u"USE dataset_app");
    Exec(admin,
         u"CREATE TABLE users (id INT PRIMARY KEY AUTO_INCREMENT, username VARCHAR(50), "
         u"password VARCHAR(50), name VARCHAR(100), surname VARCHAR(100))");
    // The keys come out as 1 admin, 2 marko and 3 elena. The doubled quote makes marko's password
    // x'y, which the parameter and macro tests look for.
    Exec(admin,
         u"INSERT INTO users (username, password, name, surname) VALUES "
         u"('admin', 'тајна', 'Ана', 'Петровска'), ('marko', 'x''y', 'Марко', 'Илиевски'), "
         u"('elena', 'pass', 'Елена', 'Стојанова')");
    Exec(admin, u"CREATE TABLE clients (id INT PRIMARY KEY, full_name VARCHAR(201))");
    Exec(admin, u"INSERT INTO clients VALUES (1, 'Донатор Прв'), (2, 'Second Donor')");
    Exec(admin,
         u"CREATE TABLE payment (id INT PRIMARY KEY AUTO_INCREMENT, client_id INT, type INT, "
         u"payment_date DATETIME, amount DOUBLE)");
    // The dates do not follow the keys, so a list sorted by date cannot be mistaken for one in
    // insertion order. Type 1 has the amounts 100, 250.5 and 12, and type 2 only 70.
    Exec(admin,
         u"INSERT INTO payment (client_id, type, payment_date, amount) VALUES "
         u"(1, 1, '2024-01-05 10:00:00', 100), (2, 1, '2024-03-01 09:30:00', 250.5), "
         u"(1, 2, '2024-02-01 00:00:00', 70), (2, 1, '2023-12-24 18:00:00', 12)");
    Exec(admin, u"CREATE TABLE numbers (id INT PRIMARY KEY)");
    std::u16string values;
    // Builds one statement of the form (1),(2),...,(100), with a comma before each group but the
    // first, instead of a hundred inserts.
    for (int i = 1; i <= 100; ++i)
      values += (i > 1 ? u"," : u"") + std::u16string(u"(") + UTF8ToString(std::to_string(i)) +
                u")";
    Exec(admin, u"INSERT INTO numbers VALUES " + values);
  }

  // Only settings are given here. The session is made when a test first needs it, so tests may
  // still change options that matter at connecting.
  void SetUp() override { ApplySettings(Conn, AppDatabase); }

  TMyConnection Conn{nullptr};
};

TEST_F(QueryServer, ANewQueryHasTheDefaultsFormsRelyOnAndRefusesToOpenWithoutSQL) {
  TMyQuery query(nullptr);
  EXPECT_TRUE(query.FetchAll());
  EXPECT_EQ(query.FetchRows(), 25);
  TMyDataSetOptions* options = query.Options();
  EXPECT_EQ(options->AutoRefreshInterval(), 60);
  EXPECT_TRUE(options->NullForZeroDate());
  EXPECT_TRUE(options->EnableBoolean());
  EXPECT_TRUE(options->BinaryAsString());
  EXPECT_TRUE(options->CreateConnection());
  EXPECT_TRUE(options->LongStrings());
  EXPECT_TRUE(options->FieldsOrigin());
  EXPECT_FALSE(options->AutoRefresh());
  // The timer does not exist until automatic refresh is switched on.
  EXPECT_EQ(query.AutoRefreshTimer(), nullptr);

  query.SetName(u"Events");
  query.SetConnection(&Conn);
  try {
    query.Open();
    ADD_FAILURE() << "a query without SQL opened";
  } catch (const EDatabaseError& e) {
    // The component's name stands before the message, which is why the query was named above.
    EXPECT_EQ(e.Message(), u"Events: No SQL statement provided");
  }
  EXPECT_FALSE(query.Active());
  // ConnectCount is the number of requests that hold the connection; a refused open must not leave
  // one behind.
  EXPECT_EQ(Conn.ConnectCount(), 0);
}

TEST_F(QueryServer, LoginQueryFindsTheUserByTwoWideStringParameters) {
  TMyQuery login(nullptr);
  login.SetConnection(&Conn);
  login.SetSQLText(u"select * from users where username = :p_username and password = :p_password");
  ASSERT_EQ(login.Params()->Count(), 2);
  login.ParamByName(u"p_username")->SetDataType(ftWideString);
  login.ParamByName(u"p_password")->SetDataType(ftWideString);

  struct Case {
    const char16_t* username;
    const char16_t* password;
    int found;
  };
  // The password with a quote must be found and the text with OR must find nobody: both travel as
  // values, so their quotes cannot end the string in the statement.
  for (const Case& c : {Case{u"admin", u"тајна", 1}, Case{u"admin", u"wrong", 0},
                        Case{u"marko", u"x'y", 1}, Case{u"' or '1'='1", u"' or '1'='1", 0}}) {
    // The dataset is closed before its parameters change, so that Open runs the statement again
    // with the new values. In the first round there is nothing to close.
    login.Close();
    login.ParamByName(u"p_username")->SetAsWideString(c.username);
    login.ParamByName(u"p_password")->SetAsWideString(c.password);
    login.Open();
    EXPECT_EQ(login.RecordCount(), c.found) << UTF8Encode(c.username);
  }
  // The last case found no row, so the admin is looked up again before the fields are read.
  login.Close();
  login.ParamByName(u"p_username")->SetAsWideString(u"admin");
  login.ParamByName(u"p_password")->SetAsWideString(u"тајна");
  login.Open();
  EXPECT_EQ(login.FieldByName(u"name")->AsString(), u"Ана");
  EXPECT_EQ(login.FieldByName(u"surname")->AsString(), u"Петровска");
}

TEST_F(QueryServer, JoinedListComesOrderedByDateDescending) {
  TMyQuery payments(nullptr);
  payments.SetConnection(&Conn);
  payments.SetSQLText(
      u"select p.*, c.full_name from payment p,clients c where p.client_id = c.id and p.type = 1 "
      u"order by payment_date desc");
  payments.Open();
  std::vector<std::u16string> names;
  std::vector<double> amounts;
  for (payments.First(); !payments.Eof(); payments.Next()) {
    names.push_back(payments.FieldByName(u"full_name")->AsString());
    amounts.push_back(payments.FieldByName(u"amount")->AsFloat());
  }
  // Of the type 1 payments, March 2024 comes first with 250.5, then January with 100 and December
  // 2023 with 12. The 70 of February is type 2 and stays out.
  EXPECT_EQ(amounts, (std::vector<double>{250.5, 100, 12}));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Second Donor", u"Донатор Прв", u"Second Donor"}));
}

TEST_F(QueryServer, LookupQueryWithAnIntegerParameter) {
  TMyQuery check(nullptr);
  check.SetConnection(&Conn);
  check.SetSQLText(u"select id from users where username = :p_username and id <> :p_id");
  check.ParamByName(u"p_username")->SetDataType(ftString);
  check.ParamByName(u"p_id")->SetDataType(ftInteger);
  // No user has key 0, so the second condition excludes nobody and elena is found.
  check.ParamByName(u"p_id")->SetAsInteger(0);
  check.ParamByName(u"p_username")->SetAsString(u"elena");
  check.Open();
  EXPECT_EQ(check.RecordCount(), 1);
  const int elena = check.FieldByName(u"id")->AsInteger();
  check.Close();
  check.ParamByName(u"p_id")->SetAsInteger(elena);  // the user's own record does not count
  check.Open();
  EXPECT_TRUE(check.IsEmpty());
}

TEST_F(QueryServer, FetchAllInBlocksAndOnDemand) {
  TMyQuery numbers(nullptr);
  numbers.SetConnection(&Conn);
  numbers.SetSQLText(u"select id from numbers order by id");
  numbers.Open();
  EXPECT_EQ(numbers.RecordCount(), 100);
  EXPECT_TRUE(numbers.Fetched());
  EXPECT_EQ(Conn.ConnectCount(), 0) << "an implicit connect only";
  numbers.Close();

  numbers.SetFetchAll(false);
  numbers.SetFetchRows(10);
  numbers.Open();
  // Without fetching all, RecordCount is the number of rows read so far, not the number the
  // statement has.
  EXPECT_EQ(numbers.RecordCount(), 10);
  EXPECT_FALSE(numbers.Fetched());
  // From record 1 a move by 14 ends on 15, beyond the 10 rows read, so further rows must be
  // fetched on the way.
  numbers.MoveBy(14);
  EXPECT_EQ(numbers.FieldByName(u"id")->AsInteger(), 15);
  // Switched on while the dataset is open, this reads the remaining rows at once and keeps the
  // current record, still 15 below.
  numbers.SetFetchAll(true);
  EXPECT_EQ(numbers.RecordCount(), 100);
  EXPECT_EQ(numbers.FieldByName(u"id")->AsInteger(), 15);
  numbers.Close();
  // Closing gives back what the implicit connect took, also after a fetch in blocks.
  EXPECT_EQ(Conn.ConnectCount(), 0);
}

TEST_F(QueryServer, DisconnectedModeClosesTheSessionAfterTheLastRowAndKeepsTheRows) {
  Conn.Options()->SetDisconnectedMode(true);
  int connects = 0;
  int disconnects = 0;
  Conn.AfterConnect = [&](TObject*) { ++connects; };
  Conn.AfterDisconnect = [&](TObject*) { ++disconnects; };
  TMyQuery numbers(nullptr);
  numbers.SetConnection(&Conn);
  numbers.SetSQLText(u"select id from numbers order by id");
  numbers.SetFetchAll(false);
  // A hundred rows in blocks of 30 need four reads, so the session has to live past Open and may
  // end only when the last block is in.
  numbers.SetFetchRows(30);
  numbers.Open();
  EXPECT_TRUE(Conn.Connected()) << "rows are still to come";
  numbers.Last();
  EXPECT_FALSE(Conn.Connected());
  EXPECT_EQ(numbers.RecordCount(), 100);
  // The rows are kept in memory: going back to the first needs no session, and the connect count
  // below stays at 1.
  numbers.First();
  EXPECT_EQ(numbers.FieldByName(u"id")->AsInteger(), 1);
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(disconnects, 1);

  TMyQuery touch(nullptr);
  touch.SetConnection(&Conn);
  // Sets a key to itself, so the shared rows stay as the other tests expect them.
  touch.SetSQLText(u"update numbers set id = id where id = 1");
  touch.Execute();
  EXPECT_FALSE(Conn.Connected()) << "a statement gives its request back at once";
  EXPECT_EQ(connects, 2);
}

TEST_F(QueryServer, DisconnectedModeKeepsTheSessionWhileATransactionIsOpen) {
  // InnoDB is named because the test depends on a rollback, which a table without transactions
  // would ignore.
  Conn.ExecSQL(u"create table if not exists ledger (n int) engine=InnoDB");
  Conn.ExecSQL(u"delete from ledger");
  // The table was prepared in the ordinary mode, where the session outlives its statement. It is
  // closed here so that the disconnected mode starts without one.
  Conn.SetConnected(false);
  Conn.Options()->SetDisconnectedMode(true);
  Conn.SetIsolationLevel(ilSerializable);
  Conn.StartTransaction();
  EXPECT_TRUE(Conn.InTransaction());
  TMyQuery insert(nullptr);
  insert.SetConnection(&Conn);
  insert.SetSQLText(u"insert into ledger values (:n)");
  insert.ParamByName(u"n")->SetAsInteger(5);
  insert.Execute();
  TMyQuery sum(nullptr);
  sum.SetConnection(&Conn);
  sum.SetSQLText(u"select count(*) as c from ledger");
  // This query runs in the transaction's own session, so it sees the row that is not committed
  // yet.
  sum.Open();
  EXPECT_EQ(sum.FieldByName(u"c")->AsInteger(), 1);
  EXPECT_TRUE(Conn.Connected()) << "the open transaction keeps its session";
  Conn.Rollback();
  EXPECT_FALSE(Conn.InTransaction());
  EXPECT_FALSE(Conn.Connected()) << "the last request went with the transaction";
  sum.Close();
  // The rollback ended the session, so this open makes a new one, reads the count there and lets
  // it go once the single row has arrived.
  sum.Open();
  EXPECT_EQ(sum.FieldByName(u"c")->AsInteger(), 0) << "the insert was rolled back";
  EXPECT_FALSE(Conn.Connected());
  EXPECT_THROW(Conn.Commit(), EDatabaseError) << "nothing to commit";
}

// A posted row takes the key the server gave it, as the session that ran the INSERT told it, also
// where that session ends with the statement.
TEST_F(QueryServer, AppendedRowsTakeTheirServerKeysFromTheSessionThatRanTheInsert) {
  Conn.ExecSQL(u"create table if not exists keyed (id int primary key auto_increment, n int)");
  for (bool disconnected : {false, true}) {
    SCOPED_TRACE(disconnected ? "disconnected mode" : "connected");
    Conn.ExecSQL(u"delete from keyed");
    // Deleting rows leaves the counter where it was, so it is set for each round. The check below
    // asks for at least 40 and not exactly 40, because only the distance between the two keys
    // matters.
    Conn.ExecSQL(u"alter table keyed auto_increment = 40");
    if (disconnected) {
      // The session of the first round is closed before the mode changes. From then on each INSERT
      // may lose its session as it ends, and the key must have been taken before that.
      Conn.SetConnected(false);
      Conn.Options()->SetDisconnectedMode(true);
    }
    TMyQuery rows(nullptr);
    rows.SetConnection(&Conn);
    rows.SetSQLText(u"select id, n from keyed");
    rows.Open();
    int keys[2] = {};
    for (int& key : keys) {
      rows.Append();
      rows.FieldByName(u"n")->SetAsInteger(7);
      rows.Post();
      // The key is read right after Post with no refresh between, so it must already stand in the
      // record.
      key = rows.FieldByName(u"id")->AsInteger();
    }
    EXPECT_GE(keys[0], 40);
    EXPECT_EQ(keys[1], keys[0] + 1) << "each row its own key, not the one before";
    TMyQuery check(nullptr);
    check.SetConnection(&Conn);
    check.SetSQLText(u"select count(*) as c from keyed where id in (:a, :b) and n = 7");
    check.ParamByName(u"a")->SetAsInteger(keys[0]);
    check.ParamByName(u"b")->SetAsInteger(keys[1]);
    check.Open();
    EXPECT_EQ(check.FieldByName(u"c")->AsInteger(), 2) << "the keys are the server's";
  }
}

TEST_F(QueryServer, ExecuteOpensASelectAndTheRowsOfAProcedureThatReturnsSome) {
  TMyQuery query(nullptr);
  query.SetConnection(&Conn);
  query.SetSQLText(u"select id from numbers where id <= 3");
  query.Execute();
  EXPECT_TRUE(query.Active());
  EXPECT_EQ(query.RecordCount(), 3);

  Conn.ExecSQL(u"drop procedure if exists three_rows");
  // The procedure counts its calls in a session variable, which shows whether Execute ran it a
  // second time to get the rows. The variable is set to 0 beforehand because NULL + 1 stays NULL.
  Conn.ExecSQL(
      u"create procedure three_rows() begin set @three_rows_calls = @three_rows_calls + 1; "
      u"select id from numbers where id <= 3; end");
  Conn.ExecSQL(u"set @three_rows_calls = 0");
  query.Close();
  query.SetSQLText(u"call three_rows()");
  query.Execute();  // a statement that names no rows but returns some
  ASSERT_TRUE(query.Active());
  EXPECT_EQ(query.RecordCount(), 3);
  EXPECT_EQ(query.FieldByName(u"id")->AsInteger(), 1);
  query.Close();
  TMyQuery next(nullptr);
  next.SetConnection(&Conn);
  next.SetSQLText(u"select count(*) as c from numbers");
  next.Open();
  // After its rows a CALL sends one more result with the final status. Until that is read, the
  // session refuses another statement, so this query would fail.
  EXPECT_EQ(next.FieldByName(u"c")->AsInteger(), 100) << "the session took the next statement";
  next.Close();
  next.SetSQLText(u"select @three_rows_calls as c");
  next.Open();
  EXPECT_EQ(next.FieldByName(u"c")->AsInteger(), 1) << "the procedure ran once";
  EXPECT_EQ(Conn.ConnectCount(), 0);
}

// The data link sees what the platform's data source passes on, in its order.
class TQueryRecordingLink : public TDataLink {
 public:
  std::vector<std::string> Log;

 protected:
  // The same call reports opening and closing, so the word is chosen by the state at that moment.
  void ActiveChanged() override { Log.push_back(Active() ? "active" : "inactive"); }
  void DataSetChanged() override { Log.push_back("changed"); }
  void DataSetScrolled(int distance) override {
    Log.push_back("scrolled " + std::to_string(distance));
  }
};

TEST_F(QueryServer, ADataLinkBoundThroughTheDataSourceSeesOpenScrollRefreshAndClose) {
  TMyQuery users(nullptr);
  users.SetConnection(&Conn);
  users.SetSQLText(u"select * from users order by id,name,surname");
  TMyDataSource source(nullptr);
  source.SetDataSet(&users);
  TQueryRecordingLink link;
  // The link is attached while the dataset is closed, so that it hears the opening too.
  link.SetDataSource(&source);
  users.Open();
  users.Next();
  users.Refresh();
  EXPECT_EQ(users.FieldByName(u"username")->AsString(), u"marko") << "refresh kept the record";
  users.Close();
  // Open accounts for the entries before the scroll, Next for the scroll by one, Refresh for the
  // change after it and Close for the last entry.
  EXPECT_EQ(link.Log, (std::vector<std::string>{"active", "changed", "scrolled 1", "changed",
                                                "inactive"}));
}

TEST_F(QueryServer, AnOpenInterruptedByAKilledSessionIsReplayedOnANewOne) {
  // Without this option a lost session is not replaced, and the handler below would have nothing
  // to report.
  Conn.Options()->SetLocalFailover(true);
  std::vector<TConnLostCause> causes;
  // The handler notes the cause and leaves the retry mode alone, so what follows is the default
  // for an open: it is replayed.
  Conn.OnConnectionLost = [&](TObject*, TComponent*, TConnLostCause cause, TRetryMode&) {
    causes.push_back(cause);
  };
  TMyQuery id(nullptr);
  id.SetConnection(&Conn);
  id.SetSQLText(u"select connection_id() as cid");
  id.Open();
  const String before = id.FieldByName(u"cid")->AsString();
  id.Close();
  Conn.SetConnected(true);  // the session stays between statements
  {
    // The kill comes from another connection, which is gone before the open below. Conn learns of
    // its loss only when it next uses the session.
    TMyConnection killer(nullptr);
    ApplySettings(killer, AppDatabase);
    Exec(killer, u"KILL CONNECTION " + before);
  }
  TMyQuery payments(nullptr);
  payments.SetConnection(&Conn);
  payments.SetSQLText(u"select * from payment order by id");
  payments.Open();
  EXPECT_EQ(payments.RecordCount(), 4);
  EXPECT_EQ(causes, std::vector<TConnLostCause>{clOpen});
  id.Open();
  // Another connection id shows that the rows came over a new session and not over one that
  // survived.
  EXPECT_NE(id.FieldByName(u"cid")->AsString(), before);
}

TEST_F(QueryServer, FilterSQLReopensWithTheConditionAndAFailingOneIsTakenBack) {
  TMyQuery payments(nullptr);
  payments.SetConnection(&Conn);
  payments.SetSQLText(u"select * from payment /* all types */ order by id");
  payments.Open();
  ASSERT_EQ(payments.RecordCount(), 4);
  payments.SetFilterSQL(u"  type = 2  ");
  // The spaces around the condition are trimmed when it is stored.
  EXPECT_EQ(payments.FilterSQL(), u"type = 2");
  EXPECT_TRUE(payments.Active());
  EXPECT_EQ(payments.RecordCount(), 1);
  const String final = payments.FinalSQL();
  EXPECT_NE(final.find(u"/* all types */"), String::npos) << "the comment stays";
  // The condition goes before the ORDER BY. Were it missing, find would give npos, the largest
  // value, and the comparison would fail as well.
  EXPECT_LT(final.find(u"WHERE type = 2"), final.find(u"order by id"));

  // The filter is tried at once because the dataset is open. When the server refuses it, the
  // property goes back to the last condition that worked, and the Open below uses that one.
  EXPECT_THROW(payments.SetFilterSQL(u"no_such_column = 1"), EMyError);
  EXPECT_EQ(payments.FilterSQL(), u"type = 2");
  payments.Open();
  EXPECT_EQ(payments.RecordCount(), 1);
  payments.SetFilterSQL(u"");
  EXPECT_EQ(payments.RecordCount(), 4);
  // A condition with a parameter of its own, kept across further changes of the filter.
  payments.Close();
  // The dataset is closed for this change: an open one would run the new condition at once, before
  // p_client has a value.
  payments.SetFilterSQL(u"client_id = :p_client");
  ASSERT_NE(payments.FindParam(u"p_client"), nullptr);
  payments.ParamByName(u"p_client")->SetAsInteger(2);
  payments.Open();
  EXPECT_EQ(payments.RecordCount(), 2);
  // This change is made while open and reopens at once, so the parameter must carry its 2 over to
  // the new text. Both payments of client 2 are of type 1, so the count stays the same.
  payments.SetFilterSQL(u"client_id = :p_client and type = 1");
  EXPECT_EQ(payments.RecordCount(), 2);
  EXPECT_EQ(payments.ParamByName(u"p_client")->AsInteger(), 2);
  EXPECT_EQ(Conn.ConnectCount(), 0);
}

TEST_F(QueryServer, AddWhereKeepsTheTextBeforeItsFirstChange) {
  TMyQuery users(nullptr);
  users.SetConnection(&Conn);
  const String original = u"select * from users order by id";
  users.SetSQLText(original);
  users.AddWhere(u"id > 1");
  // The conditions add up: key 1 and elena are excluded, which leaves marko. The base stays the
  // text before the first AddWhere, not the one before the last.
  users.AddWhere(u"username <> 'elena'");
  EXPECT_EQ(users.BaseSQL(), original + u"\n");
  users.Open();
  EXPECT_EQ(users.RecordCount(), 1);
  EXPECT_EQ(users.FieldByName(u"username")->AsString(), u"marko");
  users.SetSQLText(u"select * from users");  // a change from outside forgets the base
  EXPECT_EQ(users.BaseSQL(), u"select * from users\n");
}

TEST_F(QueryServer, MacrosAreExpandedWithValuesThatHoldQuotes) {
  TMyQuery users(nullptr);
  users.SetConnection(&Conn);
  users.SetSQLText(u"select username from users &cond order by &order");
  ASSERT_EQ(users.Macros()->Count(), 2);
  // A macro's value is put into the text as it stands, so a quote inside a string must be doubled
  // here, unlike in a parameter. The condition matches marko by password and admin by name.
  users.MacroByName(u"cond")->SetValue(u"where password = 'x''y' or name = 'Ана'");
  users.MacroByName(u"order")->SetValue(u"username desc");
  users.Open();
  std::vector<std::u16string> names;
  for (users.First(); !users.Eof(); users.Next())
    names.push_back(users.FieldByName(u"username")->AsString());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"marko", u"admin"}));
  // A new value for a macro the text uses rebuilds the open statement.
  users.MacroByName(u"cond")->SetValue(u"where username = :p_username");
  // The change closes the dataset and does not reopen it, which leaves room to fill the parameter
  // that the new condition brings.
  EXPECT_FALSE(users.Active());
  ASSERT_NE(users.FindParam(u"p_username"), nullptr) << "parameters follow the expanded text";
  users.ParamByName(u"p_username")->SetAsString(u"elena");
  users.Open();
  EXPECT_EQ(users.RecordCount(), 1);
}

TEST_F(QueryServer, ATableBuildsItsSelectFromNameOrderLimitAndOffset) {
  TMyTable table(nullptr);
  table.SetConnection(&Conn);
  try {
    table.Open();
    ADD_FAILURE() << "opened without a table name";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"TableName must be defined");
  }
  table.SetTableName(u"`payment`");
  EXPECT_EQ(table.TableName(), u"payment");
  table.SetOrderFields(u"amount desc");
  table.SetLimit(2);
  table.SetOffset(1);
  table.Open();
  // MySQL writes the offset before the count: LIMIT 1, 2 skips one row and takes two. Of 250.5,
  // 100, 70 and 12 that gives 100 and 70.
  EXPECT_EQ(table.SQL()->Text(), u"SELECT * FROM payment ORDER BY amount desc LIMIT 1, 2\n");
  std::vector<double> amounts;
  for (table.First(); !table.Eof(); table.Next())
    amounts.push_back(table.FieldByName(u"amount")->AsFloat());
  EXPECT_EQ(amounts, (std::vector<double>{100, 70}));
  table.SetLimit(2);  // the same value still closes the table and drops its statement
  EXPECT_FALSE(table.Active());
  EXPECT_EQ(table.SQL()->Count(), 0);
}

TEST_F(QueryServer, ExecSQLRunsDirectlyOrWithParameters) {
  // A temporary table lives only as long as its session, so every statement below also depends on
  // Conn keeping the same one between calls.
  Conn.ExecSQL(u"create temporary table notes (id int, txt varchar(50))");
  // The values fill the parameters in the order they appear in the text.
  Conn.ExecSQL(u"insert into notes values (:id, :txt)", {1, String(u"Охрид")});
  Conn.ExecSQL(u"insert into notes values (:id, :txt)", {2});  // a missing value is NULL
  TMyQuery notes(nullptr);
  notes.SetConnection(&Conn);
  notes.SetSQLText(u"select id, txt from notes order by id");
  notes.Open();
  ASSERT_EQ(notes.RecordCount(), 2);
  EXPECT_EQ(notes.FieldByName(u"txt")->AsString(), u"Охрид");
  notes.Next();
  EXPECT_TRUE(notes.FieldByName(u"txt")->IsNull());
  // An error from the server about a statement is not a lost connection: it is raised, and the
  // session with its temporary table goes on.
  EXPECT_THROW(Conn.ExecSQL(u"insert into no_such_table values (1)"), EMyError);
  EXPECT_TRUE(Conn.Connected());
  EXPECT_EQ(Conn.ConnectCount(), 0) << "every call gave its request back, also the failing one";
}

TEST_F(QueryServer, AStatementOnAKilledSessionIsRunAgainWhenTheRetryModeAllowsIt) {
  Conn.Options()->SetLocalFailover(true);
  Conn.SetConnected(true);
  std::vector<TConnLostCause> causes;
  Conn.OnConnectionLost = [&](TObject*, TComponent*, TConnLostCause cause, TRetryMode& mode) {
    causes.push_back(cause);
    EXPECT_EQ(mode, rmRaise) << "a statement is not run again unless the program says so";
    // The mode is passed by reference, and the value left in it decides: this one connects again
    // and runs the statement once more.
    mode = rmReconnectExecute;
  };
  Conn.ExecSQL(u"create table if not exists counters (n int)");
  Conn.ExecSQL(u"delete from counters");
  TMyQuery id(nullptr);
  id.SetConnection(&Conn);
  id.SetSQLText(u"select connection_id() as cid");
  id.Open();
  const String before = id.FieldByName(u"cid")->AsString();
  id.Close();
  {
    TMyConnection killer(nullptr);
    ApplySettings(killer, AppDatabase);
    Exec(killer, u"KILL CONNECTION " + before);
  }
  TMyQuery insert(nullptr);
  insert.SetConnection(&Conn);
  insert.SetSQLText(u"insert into counters values (1)");
  insert.Execute();
  // The cause is clExecute, where an interrupted open gives clOpen. A single entry means that the
  // second run met no further loss.
  EXPECT_EQ(causes, std::vector<TConnLostCause>{clExecute});
  EXPECT_EQ(insert.RowsAffected(), 1);
  id.Open();
  EXPECT_NE(id.FieldByName(u"cid")->AsString(), before);
  TMyQuery count(nullptr);
  count.SetConnection(&Conn);
  count.SetSQLText(u"select count(*) as c from counters");
  count.Open();
  EXPECT_EQ(count.FieldByName(u"c")->AsInteger(), 1) << "run once on the new session";
}

TEST_F(QueryServer, AStatementOnAKilledSessionRaisesByDefaultAndTheNextOneConnectsAgain) {
  Conn.Options()->SetLocalFailover(true);
  Conn.SetConnected(true);
  std::vector<int> errors;
  // With no handler for the lost connection the mode stays at its default, so the failure must
  // come here once and also be raised to the caller.
  Conn.OnError = [&](TObject*, EDAError& e, bool&) { errors.push_back(e.ErrorCode()); };
  TMyQuery id(nullptr);
  id.SetConnection(&Conn);
  id.SetSQLText(u"select connection_id() as cid");
  id.Open();
  const String before = id.FieldByName(u"cid")->AsString();
  id.Close();
  {
    TMyConnection killer(nullptr);
    ApplySettings(killer, AppDatabase);
    Exec(killer, u"KILL CONNECTION " + before);
  }
  TMyQuery touch(nullptr);
  touch.SetConnection(&Conn);
  // No row has key 0, so the statement can run again without changing the table the other tests
  // count.
  touch.SetSQLText(u"delete from numbers where id = 0");
  EXPECT_THROW(touch.Execute(), EMyError);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(Conn.ConnectCount(), 0);
  touch.Execute();  // an implicit connect makes a new session
  EXPECT_EQ(touch.RowsAffected(), 0);
  id.Open();
  EXPECT_NE(id.FieldByName(u"cid")->AsString(), before);
}

TEST_F(QueryServer, SettingsReachTheRecordSetWhenItIsMadeAndWhileItExists) {
  TMyQuery numbers(nullptr);
  numbers.SetConnection(&Conn);
  numbers.SetSQLText(u"select id from numbers");
  // Before the record set exists.
  numbers.SetFetchAll(false);
  numbers.SetFetchRows(7);
  numbers.SetCommandTimeout(9);
  numbers.Options()->SetNullForZeroDate(false);
  numbers.Options()->SetFieldsAsString(true);
  numbers.Options()->SetLongStrings(false);
  numbers.Options()->SetQuoteNames(true);
  numbers.Open();
  // The settings given before Open were held by the dataset's side. Here they are read from the
  // record set itself, to see that they were handed on when it was made.
  auto* rs = dynamic_cast<TMySQLRecordset*>(numbers.IRecordSet());
  ASSERT_NE(rs, nullptr);
  EXPECT_FALSE(rs->FetchAllFlag());
  EXPECT_EQ(rs->FetchRows(), 7);
  EXPECT_EQ(rs->MyCommand()->CommandTimeout(), 9);
  EXPECT_FALSE(rs->NullForZeroDate());
  EXPECT_TRUE(rs->FieldsAsString());
  EXPECT_FALSE(rs->LongStrings());
  EXPECT_TRUE(rs->MyCommand()->QuoteNames());
  // Only the first block of 7 has been read, so the fetch settings had their effect as well.
  EXPECT_EQ(numbers.RecordCount(), 7);
  // While it exists: a closed dataset passes each change at once; an open one refuses those
  // that change the record layout.
  EXPECT_THROW(numbers.Options()->SetEnableBoolean(false), EDatabaseError);
  // The refused change must not have reached the record set halfway.
  EXPECT_TRUE(rs->EnableBoolean());
  // Closing keeps the record set, so the pointer taken above still serves for the checks below.
  numbers.Close();
  numbers.Options()->SetEnableBoolean(false);
  numbers.Options()->SetNullForZeroDate(true);
  numbers.SetCommandTimeout(3);
  EXPECT_FALSE(rs->EnableBoolean());
  EXPECT_TRUE(rs->NullForZeroDate());
  EXPECT_EQ(rs->MyCommand()->CommandTimeout(), 3);
}

// The session is killed while the query's statement runs on the server: the open is run again
// on a new session and the rows arrive whole. The statement sleeps as long as the pauses table
// says, which the killer sets to nothing first, so that only the interrupted run waits.
TEST_F(QueryServer, ASessionKilledWhileTheQueryOpensIsReplaced) {
  Conn.ExecSQL(u"create table if not exists pauses (p int)");
  Conn.ExecSQL(u"delete from pauses");
  Conn.ExecSQL(u"insert into pauses values (20)");
  Conn.Options()->SetLocalFailover(true);
  std::vector<TConnLostCause> causes;
  Conn.OnConnectionLost = [&](TObject*, TComponent*, TConnLostCause cause, TRetryMode&) {
    causes.push_back(cause);
  };
  TMyQuery id(nullptr);
  id.SetConnection(&Conn);
  id.SetSQLText(u"select connection_id() as cid");
  id.Open();
  const String session = id.FieldByName(u"cid")->AsString();
  id.Close();
  // Open blocks this thread until the rows come, so the kill needs a thread and a connection of
  // its own. The session id is captured by copy.
  std::thread killer([session] {
    TMyConnection watcher(nullptr);
    ApplySettings(watcher, AppDatabase);
    TMyQuery running(nullptr);
    running.SetConnection(&watcher);
    // The process list shows the text each session is running. The watcher's own text holds the
    // same words, so the condition on the id is what keeps it from finding itself.
    running.SetSQLText(u"select count(*) as n from information_schema.processlist where id = " +
                       session + u" and info like '%sleep((select p%'");
    // Polls up to 500 times with 10 ms between, about five seconds of waiting, which is well
    // within the 20 seconds the first row sleeps.
    for (int i = 0; i < 500; ++i) {
      running.Open();
      const bool found = running.FieldByName(u"n")->AsInteger() > 0;
      running.Close();
      if (found) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The pause is cleared before the kill because the replay may start as soon as the session
    // dies. In the other order it could still read 20 and sleep that long for each row.
    Exec(watcher, u"update pauses set p = 0");
    Exec(watcher, u"KILL CONNECTION " + session);
  });
  TMyQuery slow(nullptr);
  slow.SetConnection(&Conn);
  // The sleep is in the condition and returns 0 when it ends undisturbed, so every row passes.
  // With the pause at 0 the replay gives all 100 without waiting.
  slow.SetSQLText(u"select id from numbers where sleep((select p from pauses)) = 0 order by id");
  try {
    slow.Open();
  } catch (...) {
    // The thread is joined before the error goes on, since destroying a std::thread that is still
    // joinable ends the whole program.
    killer.join();
    throw;
  }
  killer.join();
  EXPECT_EQ(causes, std::vector<TConnLostCause>{clOpen});
  EXPECT_EQ(slow.RecordCount(), 100);
  slow.Last();
  EXPECT_EQ(slow.FieldByName(u"id")->AsInteger(), 100);
  id.Open();
  EXPECT_NE(id.FieldByName(u"cid")->AsString(), session);
}

// Adds a headless window session, whose virtual clock drives the refresh timer, to the same
// database setup. The setup runs again for this suite, so it starts from a freshly built database.
class AutoRefreshServer : public QueryServer {
 protected:
  THeadlessBackEnd& Script() { return Session.Script(); }
  // Lets the virtual clock run and handles the timer messages it causes.
  void Wait(uint64_t milliseconds) {
    // Advancing the clock only makes timers due. Their messages are handled in the second call,
    // without which no refresh would happen.
    Script().AdvanceBy(milliseconds);
    Session.RunScript();
  }

  THeadlessWindows Session;
};

TEST_F(AutoRefreshServer, RefreshesEverySixtySecondsWhileBrowsing) {
  TMyQuery users(nullptr);
  users.SetConnection(&Conn);
  users.SetSQLText(u"select * from users order by id,name,surname");
  users.Options()->SetAutoRefresh(true);
  ASSERT_NE(users.AutoRefreshTimer(), nullptr);
  // The option counts seconds and the timer milliseconds: 60 becomes 60000.
  EXPECT_EQ(users.AutoRefreshTimer()->Interval(), 60000u);
  users.Open();
  int refreshes = 0;
  users.AfterRefresh = [&](TDataSet*) { ++refreshes; };
  // 59 seconds and then one more show that the tick comes at the full minute and not before.
  Wait(59000);
  EXPECT_EQ(refreshes, 0);
  Wait(1000);
  EXPECT_EQ(refreshes, 1);

  users.Edit();  // a tick during an edit leaves the record alone
  Wait(60000);
  EXPECT_EQ(refreshes, 1);
  users.Cancel();
  // The tick that fell within the edit is not made up for at Cancel. The next one comes a whole
  // interval later and brings the count to 2.
  Wait(60000);
  EXPECT_EQ(refreshes, 2);
}

// A refresh that fails is reported once and not tried again on the same session, where it would
// fail the same way; the dataset opened again refreshes again, so that it never stops following
// the database for good. (A new session of the connection resumes it too: the program's test of
// a killed session covers that.)
TEST_F(AutoRefreshServer, ARefreshThatFailsIsReportedOnceAndGoesOnOnceOpenedAgain) {
  // The table is dropped and made again from another session, so the dataset's connection notices
  // nothing until its refresh runs.
  TMyConnection admin(nullptr);
  ApplySettings(admin, AppDatabase);
  // Created without a check for an older one: the suite's setup has just rebuilt the database.
  Exec(admin, u"CREATE TABLE doomed (id INT)");
  TMyQuery doomed(nullptr);
  doomed.SetConnection(&Conn);
  doomed.SetSQLText(u"select * from doomed");
  doomed.Options()->SetAutoRefresh(true);
  doomed.Open();
  // A reference, so the later checks see messages added after this point.
  const std::vector<String>& reported = Session.Reported;
  Exec(admin, u"DROP TABLE doomed");
  Wait(60000);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find(u"doomed"), String::npos);
  // Two more intervals pass, in which a refresh that kept trying would have added two messages.
  Wait(120000);
  EXPECT_EQ(reported.size(), 1u) << "no further attempts on the same session";
  EXPECT_TRUE(doomed.Options()->AutoRefresh());

  Exec(admin, u"CREATE TABLE doomed (id INT)");
  doomed.Close();
  doomed.Open();
  // The row is added after the dataset was opened on an empty table, so the one record counted
  // below can only come from a refresh.
  Exec(admin, u"INSERT INTO doomed VALUES (1)");
  Wait(60000);
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_EQ(doomed.RecordCount(), 1);
}

// The connection's DefaultSortType is how a text column sorts by IndexFieldNames: binary puts
// every capital before every small letter, and a search on that order still finds its value.
TEST(MyQuerySortType, TheConnectionsDefaultSortTypeOrdersTextColumns) {
  TMyConnection conn(nullptr);
  ApplyTestSettings(conn);
  conn.ExecSQL(u"CREATE TEMPORARY TABLE sort_names (id INT PRIMARY KEY, name VARCHAR(10))");
  conn.ExecSQL(u"INSERT INTO sort_names VALUES (1, 'b'), (2, 'A'), (3, 'c'), (4, 'B')");
  for (TSortType type : {stCaseSensitive, stBinary}) {
    // The sort type is set on the connection before the query is made and opened, so the query
    // takes it from there.
    conn.Options()->SetDefaultSortType(type);
    TMyQuery query(nullptr);
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT id, name FROM sort_names");
    query.SetIndexFieldNames(u"name");
    query.Open();
    String text;
    for (query.First(); !query.Eof(); query.Next()) text += query.FieldByName(u"name")->AsString();
    if (type == stBinary)
      EXPECT_EQ(text, u"ABbc");
    else
      EXPECT_EQ(text, u"AbBc");
    // No locate options are given, so b and B are different values and each search must stop on
    // its own row. A search that assumed another order than the sort used could miss one of them.
    for (const char16_t* name : {u"A", u"b", u"B", u"c"}) {
      EXPECT_TRUE(query.Locate(u"name", Variant(String(name)), TLocateOptions())) << type;
      EXPECT_EQ(query.FieldByName(u"name")->AsString(), name);
    }
  }
}

}  // namespace
