// The MySQL command against the private server: parameter values of every mapped type written as
// literals and read back, stored procedures with IN, OUT and INOUT parameters and two result sets,
// a stored function, a hostile routine name, the error of a failing later statement, and a
// running statement broken from a second thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "MySql/MyClasses.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

using Row = std::vector<std::optional<std::string>>;

std::unique_ptr<TMySQLConnection> OpenForCommand() {
  return ConnectProvider();
}

// Reads and frees a result handle, each column as text or NULL.
std::vector<Row> ReadAll(TMySQLConnection& conn, PMYSQL_RES result) {
  TMySQLAPI* api = conn.API();
  std::vector<Row> rows;
  int columns = api->mysql_num_fields(result);
  // Results opened with mysql_use_result arrive unbuffered, so each row must be fetched before the
  // connection accepts another statement. The loop therefore runs to the end even when a caller
  // wants only the first row.
  while (PMYSQL_ROW row = api->FetchRow(result)) {
    Row values;
    for (int i = 0; i < columns; ++i) {
      // NULL becomes an empty optional, which keeps it apart from a column holding an empty
      // string.
      if (api->FieldIsNull(row, i)) {
        values.emplace_back(std::nullopt);
        continue;
      }
      AnsiString s;
      api->GetFieldString(row, i, s);
      values.emplace_back(s);
    }
    rows.push_back(std::move(values));
  }
  api->mysql_free_result(result);
  return rows;
}

// Gives the first column of the first row as text. An empty optional can mean a statement without
// a result set, a result without rows, or a NULL value. The tests also run it after a command to
// show that the connection was left ready for another statement.
std::optional<std::string> CommandValue(TMySQLConnection& conn, const std::string& sql) {
  TMySQLAPI* api = conn.API();
  conn.CheckResultFalse(
      api->mysql_real_query(conn.Handle(), sql.data(), static_cast<uint32_t>(sql.size())),
      nullptr);
  PMYSQL_RES result = api->mysql_use_result(conn.Handle());
  if (!result) return std::nullopt;
  auto rows = ReadAll(conn, result);
  return rows.empty() ? std::nullopt : rows[0][0];
}

// Gives each test a connection of its own and a command bound to it. Tests that ask for a result
// set call Pending, which checks the cursor state and drains the rows.
class MySQLCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    conn = OpenForCommand();
    conn->ExecSQL(u"SET SESSION sql_mode = ''");  // zero dates are written as they are
    cmd.SetConnection(conn.get());
  }
  // The rows of the result the command kept for its reader.
  std::vector<Row> Pending() {
    EXPECT_EQ(cmd.GetCursorState(), csExecuted);
    // TakeResult hands the handle over, and ReadAll frees it. The state has to be put back to
    // csInactive here, because Execute refuses to run while it is csExecuted.
    PMYSQL_RES result = cmd.TakeResult();
    cmd.SetCursorState(csInactive);
    if (!result) return {};
    return ReadAll(*conn, result);
  }

  // Declared before the command so that it is destroyed after it: the command is given only a raw
  // pointer to this connection.
  std::unique_ptr<TMySQLConnection> conn;
  TMySQLCommand cmd;
};

TEST_F(MySQLCommand, ParameterValuesComeBackEqual) {
  struct Case {
    const char* column;
    TDataTypeCode type;
    Variant value;
    std::optional<std::string> expected;  // as the server prints it
  };
  // A zero byte, both quotes and a backslash would end or alter a carelessly written literal, and
  // 0xFF is not valid UTF-8.
  TBytes bytes = {0, 1, '\'', '\\', '"', 0xFF};
  // Currency is built from its raw count of ten-thousandths, so 123456789 stands for 12345.6789.
  std::vector<Case> cases = {
      {"INT", dtInteger, Variant(int32_t(INT32_MIN)), "-2147483648"},
      {"INT", dtInteger, Variant(int32_t(INT32_MAX)), "2147483647"},
      {"BIGINT", dtLargeint, Variant(int64_t(INT64_MIN)), "-9223372036854775808"},
      {"BIGINT", dtLargeint, Variant(int64_t(INT64_MAX)), "9223372036854775807"},
      {"SMALLINT", dtSmallint, Variant(int16_t(-32768)), "-32768"},
      {"DOUBLE", dtFloat, Variant(0.1), "0.1"},
      {"DOUBLE", dtFloat, Variant(-1.5e300), "-1.5e300"},
      {"DECIMAL(19,4)", dtCurrency, Variant(Currency::FromRaw(-9223372036854775807LL)),
       "-922337203685477.5807"},
      {"DECIMAL(19,4)", dtCurrency, Variant(Currency::FromRaw(123456789)), "12345.6789"},
      {"DATE", dtDate, Variant::FromDate(EncodeDate(1850, 3, 1)), "1850-03-01"},
      // Before day zero the time of day counts away from zero, as the date does.
      {"DATETIME", dtDateTime,
       Variant::FromDate(EncodeDate(1601, 12, 31) - EncodeTime(23, 59, 58, 0)),
       "1601-12-31 23:59:58"},
      {"DATETIME", dtDateTime, Variant::FromDate(MyZeroDate), "0000-00-00 00:00:00"},
      {"TIME", dtTime, Variant::FromDate(EncodeTime(13, 5, 7, 0)), "13:05:07"},
      {"VARCHAR(40)", dtWideString, Variant(String(u"Здраво, свету! Ђ'\\")),
       "Здраво, свету! Ђ'\\"},
      {"TEXT", dtWideMemo, Variant(String(u"Шѓ\n\"х\"")), "Шѓ\n\"х\""},
      {"VARBINARY(10)", dtVarBytes, Variant(bytes), std::string("\0\1'\\\"\xFF", 6)},
      {"INT", dtInteger, Variant::Null(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.expected.value_or("NULL"));
    conn->ExecSQL(u"DROP TABLE IF EXISTS cmd_values");
    // The column type changes from case to case, so the table is built anew each time. The column
    // is declared NULL so that the null parameter is accepted.
    conn->ExecSQL(u"CREATE TABLE cmd_values (v " + UTF8ToString(c.column) +
                  u" NULL) CHARACTER SET utf8mb4");
    cmd.SetSQL(u"INSERT INTO cmd_values (v) VALUES (:v)");
    ASSERT_EQ(cmd.GetParamCount(), 1);
    cmd.GetParam(0)->SetDataType(c.type);
    cmd.GetParam(0)->SetValue(c.value);
    cmd.Execute();
    EXPECT_EQ(cmd.RowsAffected(), 1);
    EXPECT_EQ(cmd.GetCursorState(), csInactive);
    // For the null case an empty table would also give an empty optional. The check above that one
    // row was inserted rules that out.
    EXPECT_EQ(CommandValue(*conn, "SELECT v FROM cmd_values"), c.expected);
  }
  conn->ExecSQL(u"DROP TABLE cmd_values");
}

// What the dataset reads after each statement, without a Variant, must be what the properties
// say: rows touched (none for a statement with rows), the new id, and the running flag while the
// statement runs.
TEST_F(MySQLCommand, TypedReadsAnswerAsTheProperties) {
  conn->ExecSQL(u"DROP TABLE IF EXISTS cmd_typed");
  conn->ExecSQL(u"CREATE TABLE cmd_typed (id INT AUTO_INCREMENT PRIMARY KEY, v INT)");
  // Compares the typed reads with the properties for the last statement. The -99 start values
  // expose a read that reports success without storing anything. RowsAffected gives -1 where there
  // is no count, and both other reads must show that as 0.
  auto check = [&](const char* what) {
    int32_t rows = -99;
    Variant property;
    ASSERT_TRUE(cmd.ReadRowsAffected(rows)) << what;
    ASSERT_TRUE(cmd.GetProp(pcRowsAffected, property)) << what;
    EXPECT_EQ(rows, property.AsInteger()) << what;
    EXPECT_EQ(rows, cmd.RowsAffected() == -1 ? 0 : cmd.RowsAffected()) << what;
    int64_t id = -99;
    ASSERT_TRUE(conn->ReadLastInsertId(id)) << what;
    ASSERT_TRUE(conn->GetProp(pcLastInsertId, property)) << what;
    EXPECT_EQ(id, property.AsInt64()) << what;
  };
  std::vector<std::pair<bool, bool>> whileRunning;  // typed and property reads of the flag
  // Called from inside Execute, so both reads should find the running flag set. The local starts
  // as false, so a read that stores nothing fails the later check.
  cmd.SetOnExecute([&](const String&) {
    bool running = false;
    Variant property;
    cmd.ReadExecuting(running);
    cmd.GetProp(pcExecuting, property);
    whileRunning.emplace_back(running, property.AsBoolean());
  });
  // The counts depend on the order. The inserts store 1 to 4, the first update turns them into 2
  // to 5, and the delete then removes 4 and 5, which makes two rows.
  const struct {
    const char16_t* sql;
    int32_t rows;
  } statements[] = {
      {u"INSERT INTO cmd_typed (v) VALUES (1)", 1},
      {u"INSERT INTO cmd_typed (v) VALUES (2), (3), (4)", 3},
      {u"UPDATE cmd_typed SET v = v + 1", 4},
      {u"UPDATE cmd_typed SET v = v WHERE id < 0", 0},
      {u"SELECT v FROM cmd_typed", 0},
      {u"DELETE FROM cmd_typed WHERE v > 3", 2},
  };
  int64_t last = 0;
  for (const auto& s : statements) {
    const std::string what = UTF8Encode(s.sql);
    cmd.SetSQL(s.sql);
    cmd.Execute();
    check(what.c_str());
    int32_t rows = -99;
    cmd.ReadRowsAffected(rows);
    EXPECT_EQ(rows, s.rows) << what;
    bool running = true;
    ASSERT_TRUE(cmd.ReadExecuting(running));
    EXPECT_FALSE(running) << what;
    int64_t id = 0;
    // Read before the SELECT LAST_INSERT_ID() below, which is itself a statement on the same
    // connection.
    conn->ReadLastInsertId(id);
    if (what.rfind("INSERT", 0) == 0) {
      // The first id of the statement's rows, as the server keeps it.
      EXPECT_EQ(std::to_string(id), CommandValue(*conn, "SELECT LAST_INSERT_ID()").value_or("")) << what;
      EXPECT_GT(id, last) << what;
      last = id;
    } else {
      // Statements that insert nothing report 0, although the server's LAST_INSERT_ID() keeps its
      // earlier value for the session.
      EXPECT_EQ(id, 0) << what;
    }
  }
  ASSERT_EQ(whileRunning.size(), std::size(statements));
  for (const auto& [typed, property] : whileRunning) {
    EXPECT_TRUE(typed);
    EXPECT_EQ(typed, property);
  }
  conn->ExecSQL(u"DROP TABLE cmd_typed");
  // The typed reads and the properties must go on agreeing once the connection is closed.
  conn->Disconnect();
  check("after the disconnect");
}

TEST_F(MySQLCommand, ResultIsKeptForItsReaderOnlyWhenAskedFor) {
  std::vector<String> sent;
  // Collects the text passed to the handler on each run; the final comparison shows that the
  // parameter is already written in as a literal there.
  cmd.SetOnExecute([&](const String& text) { sent.push_back(text); });
  cmd.SetSQL(u"SELECT :a AS a, '?' AS b");
  cmd.GetParam(0)->SetDataType(dtWideString);
  cmd.GetParam(0)->SetValue(Variant(String(u"Љ")));
  cmd.Execute();  // the rows are read and dropped
  EXPECT_EQ(cmd.GetCursorState(), csInactive);
  cmd.SetRequestResultSet(true);
  cmd.Execute();
  EXPECT_EQ(Pending(), (std::vector<Row>{{"Љ", "?"}}));
  EXPECT_EQ(sent, (std::vector<String>{u"SELECT 'Љ' AS a, '?' AS b", u"SELECT 'Љ' AS a, '?' AS b"}));
  // The connection is ready for the next statement.
  EXPECT_EQ(CommandValue(*conn, "SELECT 7"), "7");
}

TEST_F(MySQLCommand, ExecuteWhileTheResultIsPendingIsRefused) {
  cmd.SetRequestResultSet(true);
  cmd.SetSQL(u"SELECT 1 UNION SELECT 2");
  cmd.Execute();
  EXPECT_EQ(cmd.GetCursorState(), csExecuted);
  // The refusal must leave the pending result untouched, which reading both rows afterwards
  // confirms.
  EXPECT_THROW(cmd.Execute(), Exception);
  ASSERT_NE(cmd.ResultHandle(), nullptr);
  EXPECT_EQ(Pending(), (std::vector<Row>{{"1"}, {"2"}}));
  cmd.Execute();  // after the reader is done it runs again
  // Gives up the result without reading its rows. The SELECT 8 below would fail if any of them
  // were still waiting on the connection.
  cmd.ReleaseResult();
  EXPECT_EQ(cmd.GetCursorState(), csInactive);
  EXPECT_EQ(CommandValue(*conn, "SELECT 8"), "8");
}

TEST_F(MySQLCommand, ASecondStatementThatFailsReportsItsError) {
  conn->ExecSQL(u"DROP TABLE IF EXISTS cmd_multi");
  conn->ExecSQL(u"CREATE TABLE cmd_multi (id INT)");
  std::vector<bool> outcomes;
  cmd.SetAfterExecute([&](bool succeeded) { outcomes.push_back(succeeded); });
  cmd.SetSQL(u"INSERT INTO cmd_multi VALUES (1), (2)");
  cmd.Execute();
  Variant rows;
  cmd.GetProp(pcRowsAffected, rows);
  EXPECT_EQ(rows.AsInteger(), 2);
  // The server answers each statement of the text separately, and the first answer is a success.
  // The error becomes visible only when Execute goes on to the second answer.
  cmd.SetSQL(u"INSERT INTO cmd_multi VALUES (1); INSERT INTO cmd_no_such_table VALUES (1)");
  try {
    cmd.Execute();
    ADD_FAILURE() << "the failing statement passed";
  } catch (const EMyError& e) {
    // 1146 is the server's error for a table that does not exist.
    EXPECT_EQ(e.ErrorCode(), 1146);
    EXPECT_NE(e.Message().find(u"cmd_no_such_table"), String::npos);
  }
  EXPECT_EQ(cmd.GetCursorState(), csInactive);
  // One entry per Execute, not per statement: the text whose second half fails counts as a single
  // failure.
  EXPECT_EQ(outcomes, (std::vector<bool>{true, false}));
  // Two rows come from the first Execute and one from the first half of the failing text, whose
  // insert is not undone by the later error.
  EXPECT_EQ(CommandValue(*conn, "SELECT COUNT(*) FROM cmd_multi"), "3");
  conn->ExecSQL(u"DROP TABLE cmd_multi");
}

// Adds two procedures and a function on the server to the command fixture. They are dropped before
// being created as well as after the test, so that leftovers of an interrupted run do not get in
// the way.
class MySQLRoutine : public MySQLCommand {
 protected:
  void SetUp() override {
    // Must come first, since it opens the connection that the statements below use.
    MySQLCommand::SetUp();
    conn->ExecSQL(u"DROP PROCEDURE IF EXISTS cmd_io");
    conn->ExecSQL(
        u"CREATE PROCEDURE cmd_io(IN a INT, INOUT b BIGINT, OUT c VARCHAR(20), "
        u"OUT d DECIMAL(10,2)) BEGIN SET b = b + a; SET c = CONCAT('Ж', a); SET d = a / 4; END");
    conn->ExecSQL(u"DROP PROCEDURE IF EXISTS cmd_two");
    conn->ExecSQL(u"CREATE PROCEDURE cmd_two() BEGIN SELECT 1 AS x; SELECT 'two' AS y; END");
    conn->ExecSQL(u"DROP FUNCTION IF EXISTS cmd_inc");
    conn->ExecSQL(u"CREATE FUNCTION cmd_inc(x INT) RETURNS INT DETERMINISTIC RETURN x + 1");
  }
  void TearDown() override {
    conn->ExecSQL(u"DROP PROCEDURE IF EXISTS cmd_io");
    conn->ExecSQL(u"DROP PROCEDURE IF EXISTS cmd_two");
    conn->ExecSQL(u"DROP FUNCTION IF EXISTS cmd_inc");
  }
};

TEST_F(MySQLRoutine, InOutAndInOutParametersGoInAndComeBack) {
  cmd.SetProp(pcStoredProc, true);
  String user = cmd.CreateProcCall(u"cmd_io", true);
  // An INOUT or OUT argument has to be a variable, so b is first stored in @b, and the closing
  // SELECT reads the variables back. The casts give the values their declared types again.
  EXPECT_EQ(user,
            u"SET @b = :b; CALL `cmd_io`(:a, @b, @c, @d); SELECT CAST(@b AS SIGNED) AS '@b', "
            u"@c AS '@c', CAST(@d AS DECIMAL(10,2)) AS '@d'");
  // The first marker belongs to b and the second to a, which differs from the order of the
  // parameters. The command has to map markers to parameters when it fills in the values.
  EXPECT_EQ(cmd.TextToSend(),
            u"SET @b = ?; CALL `cmd_io`(?, @b, @c, @d); SELECT CAST(@b AS SIGNED) AS '@b', "
            u"@c AS '@c', CAST(@d AS DECIMAL(10,2)) AS '@d'");
  ASSERT_EQ(cmd.GetParamCount(), 4);
  EXPECT_EQ(cmd.GetParam(0)->GetDataType(), dtInteger);
  EXPECT_EQ(cmd.GetParam(1)->GetDataType(), dtLargeint);
  EXPECT_EQ(cmd.GetParam(2)->GetDataType(), dtWideString);  // the connection uses unicode
  EXPECT_EQ(cmd.GetParam(2)->GetSize(), 20);
  // Parameter type 2 is OUT; 1 is IN, 3 is INOUT and 4 is a function's return value.
  EXPECT_EQ(cmd.GetParam(3)->GetParamType(), 2);
  cmd.GetParam(0)->SetValue(Variant(int32_t(5)));
  cmd.GetParam(1)->SetValue(Variant(int64_t(10)));
  cmd.SetRequestResultSet(true);
  cmd.Execute();
  // SET and CALL return no rows here, so the result kept is that of the closing SELECT: 10 + 5 =
  // 15, 'Ж' joined with 5, and 5 / 4 = 1.25.
  EXPECT_EQ(Pending(), (std::vector<Row>{{"15", "Ж5", "1.25"}}));
  EXPECT_EQ(CommandValue(*conn, "SELECT 9"), "9");
}

TEST_F(MySQLRoutine, AStoredFunctionIsCalledBySelect) {
  String user = cmd.CreateProcCall(u"cmd_inc", true);
  EXPECT_EQ(user, u"SELECT `cmd_inc`(:x)");
  // The return value takes index 0, so the function's only argument is at index 1. The single
  // marker must take that argument and skip the return value.
  ASSERT_EQ(cmd.GetParamCount(), 2);
  EXPECT_EQ(cmd.GetParam(0)->GetParamType(), 4);
  cmd.GetParam(1)->SetValue(Variant(int32_t(41)));
  cmd.SetRequestResultSet(true);
  cmd.Execute();
  EXPECT_EQ(Pending(), (std::vector<Row>{{"42"}}));
}

TEST_F(MySQLRoutine, TwoResultSetsAreReadInTurn) {
  cmd.CreateProcCall(u"cmd_two", true);
  EXPECT_EQ(cmd.GetParamCount(), 0);
  cmd.Execute();  // without a reader both results are dropped
  EXPECT_EQ(CommandValue(*conn, "SELECT 3"), "3");

  cmd.SetRequestResultSet(true);
  cmd.Execute();
  // Only the first result set is handed over; the reader has to step to the others through the
  // API.
  EXPECT_EQ(Pending(), (std::vector<Row>{{"1"}}));
  TMySQLAPI* api = conn->API();
  ASSERT_EQ(api->mysql_next_result(conn->Handle()), 0);
  PMYSQL_RES second = api->mysql_use_result(conn->Handle());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ReadAll(*conn, second), (std::vector<Row>{{"two"}}));
  // A CALL ends with a status answer that has no rows, for which mysql_use_result gives null. It
  // still has to be stepped past, or the server connection would not take the next statement. The
  // loop stops on any nonzero code, whether the end or an error.
  while (api->mysql_next_result(conn->Handle()) == 0) {
    if (PMYSQL_RES r = api->mysql_use_result(conn->Handle())) api->mysql_free_result(r);
  }
  EXPECT_EQ(CommandValue(*conn, "SELECT 4"), "4");
}

TEST_F(MySQLRoutine, AHostileRoutineNameCannotChangeTheStatement) {
  conn->ExecSQL(u"DROP TABLE IF EXISTS cmd_victim");
  conn->ExecSQL(u"CREATE TABLE cmd_victim (id INT)");
  // The names try to close the backtick quoting of the call, to close a string literal, and to use
  // a backslash to escape the quoting.
  for (const char16_t* name : {u"x`(); DROP TABLE cmd_victim; -- ",
                               u"x') OR ('1' = '1", u"x\\'; DROP TABLE cmd_victim; #"}) {
    SCOPED_TRACE(UTF8Encode(name));
    cmd.CreateProcCall(name, true);  // the metadata queries find nothing
    EXPECT_EQ(cmd.GetParamCount(), 0);
    try {
      cmd.Execute();
      ADD_FAILURE() << "a routine of that name ran";
    } catch (const EMyError& e) {
      // No such procedure, or a name MySQL does not take (trailing blank): either way the text
      // stayed one call of one routine.
      EXPECT_TRUE(e.ErrorCode() == 1305 || e.ErrorCode() == 1458) << e.ErrorCode();
    }
  }
  // A count of "0" proves that the table still exists, because the query would fail on a dropped
  // one.
  EXPECT_EQ(CommandValue(*conn, "SELECT COUNT(*) FROM cmd_victim"), "0");
  conn->ExecSQL(u"DROP TABLE cmd_victim");
}

// Runs a ten-second sleep on this thread while a second thread waits for it to show up on the
// server and then breaks it. Execute must end with EAbort and leave the command idle.
TEST(MySQLCommandBreak, ASleepIsBrokenFromAnotherThread) {
  auto conn = OpenForCommand();
  TMySQLCommand cmd;
  cmd.SetConnection(conn.get());
  cmd.SetSQL(u"SELECT SLEEP(10)");
  std::atomic<bool> done{false};
  // The first connection is busy with the sleep, so the process list has to be read over another
  // one.
  auto watcher = OpenForCommand();
  std::thread breaker([&] {
    // Waits until the server runs the statement, then breaks it.
    while (!done) {
      // INFO is compared with the whole statement text, so the watching query, which merely
      // contains that text, does not count itself.
      if (CommandValue(*watcher,
              "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO = 'SELECT SLEEP(10)'") ==
          "1") {
        cmd.BreakExec();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  auto start = std::chrono::steady_clock::now();
  bool aborted = false;
  try {
    cmd.Execute();
  } catch (const EAbort&) {
    aborted = true;
  } catch (...) {
    // The thread must be stopped and joined before the exception leaves, since destroying a
    // joinable std::thread terminates the program.
    done = true;
    breaker.join();
    throw;
  }
  // Ends the polling loop if the sleep finished without ever being seen. After a successful break
  // the thread has already returned and the flag changes nothing.
  done = true;
  breaker.join();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start)
                .count();
  // The time is only recorded and printed. The verdict rests on the abort, so a slow server does
  // not fail the test.
  RecordProperty("broken_after_ms", std::to_string(ms));
  std::printf("SELECT SLEEP(10) broken after %lld ms\n", static_cast<long long>(ms));
  EXPECT_TRUE(aborted) << "the statement was not broken";
  EXPECT_FALSE(cmd.Executing());
  EXPECT_EQ(cmd.GetCursorState(), csInactive);
}

}  // namespace
