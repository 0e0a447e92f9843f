// A connection reads every reply of the server to its end, and no further: a result that fails
// in the middle of a batch or a procedure's results ends the whole reply at once, and a prepared
// procedure call leaves no packet of its reply on the wire. After each, the same connection runs
// the next statement, and another session sees exactly the rows that statement stored.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "MySql/MyAccess.h"
#include "MySql/MyClasses_Error.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

// Ends a session from another one when the steps under it outlast the limit, so that a read
// waiting for a reply the server will never send fails the test instead of hanging the run.
class TKillAfter {
 public:
  TKillAfter(const String& threadId, std::chrono::seconds limit)
      : FWatch([this, threadId, limit] {
          std::unique_lock<std::mutex> lock(FMutex);
          if (FCondition.wait_for(lock, limit, [this] { return FDone; })) return;
          FFired = true;
          lock.unlock();
          TOtherSession killer;
          killer.Exec(u"KILL " + threadId);
        }) {}
  ~TKillAfter() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FDone = true;
    }
    FCondition.notify_all();
    FWatch.join();
  }
  bool Fired() {
    std::lock_guard<std::mutex> lock(FMutex);
    return FFired;
  }

 private:
  std::mutex FMutex;
  std::condition_variable FCondition;
  bool FDone = false;
  bool FFired = false;
  std::thread FWatch;
};

constexpr std::chrono::seconds kReplyLimit{20};

class ReplyEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TOtherSession admin;
    admin.Exec(u"DROP TABLE IF EXISTS re_rows");
    admin.Exec(u"DROP TABLE IF EXISTS re_dup");
    admin.Exec(u"CREATE TABLE re_rows (id INT PRIMARY KEY)");
    admin.Exec(u"INSERT INTO re_rows VALUES (1), (2), (3), (4)");
    // Row 3 finds two partners: its subquery fails (1242) after rows 1 and 2 went out.
    admin.Exec(u"CREATE TABLE re_dup (k INT, v INT)");
    admin.Exec(u"INSERT INTO re_dup VALUES (1, 10), (2, 20), (3, 30), (3, 31), (4, 40)");
    admin.Exec(u"DROP PROCEDURE IF EXISTS re_fails_first");
    admin.Exec(
        u"CREATE PROCEDURE re_fails_first() BEGIN "
        u"SELECT id, (SELECT v FROM re_dup WHERE k = id) AS v FROM re_rows ORDER BY id; "
        u"SELECT 2 AS second; END");
    admin.Exec(u"DROP PROCEDURE IF EXISTS re_rows_proc");
    admin.Exec(u"CREATE PROCEDURE re_rows_proc() BEGIN SELECT id FROM re_rows ORDER BY id; END");
    admin.Exec(u"DROP PROCEDURE IF EXISTS re_two_results");
    admin.Exec(
        u"CREATE PROCEDURE re_two_results() BEGIN SELECT id FROM re_rows ORDER BY id; "
        u"SELECT 'two' AS second; END");
  }

  void SetUp() override {
    check.Exec(u"DROP TABLE IF EXISTS re_log");
    check.Exec(u"CREATE TABLE re_log (n INT)");
    ApplyTestSettings(conn);
    conn.SetConnected(true);
    threadId = One(u"SELECT CONNECTION_ID()");
  }
  void TearDown() override { check.Exec(u"DROP TABLE IF EXISTS re_log"); }

  // The first column of the first row, read on the connection under test.
  String One(const String& sql) {
    TMyQuery query(nullptr);
    query.SetConnection(&conn);
    query.SetSQLText(sql);
    query.Open();
    return query.Fields()->Fields(0)->AsString();
  }

  // The connection takes the next statement at once, on the same session, and the row it
  // stores is there once for another session.
  void ExpectTheNextStatementStoresOnce(int n) {
    const String value = IntToStr(n);
    EXPECT_NO_THROW(conn.ExecSQL(u"INSERT INTO re_log VALUES (" + value + u")"));
    EXPECT_EQ(check.One(u"SELECT COUNT(*) FROM re_log WHERE n = " + value), u"1");
    EXPECT_EQ(One(u"SELECT CONNECTION_ID()"), threadId) << "the same session: no reconnect";
  }

  TOtherSession check;
  TMyConnection conn{nullptr};
  String threadId;
};

struct TFailingCase {
  const char* Name;
  std::function<void(TMyConnection& conn)> Run;
};

void OpenQuery(TMyConnection& conn, const String& sql, bool prepared, bool fetchAll) {
  TMyQuery query(nullptr);
  query.SetConnection(&conn);
  query.SetSQLText(sql);
  query.SetFetchAll(fetchAll);
  // Rows fetched on demand come on this connection, not a second one the guard would not end.
  query.Options()->SetCreateConnection(false);
  if (prepared) query.Prepare();
  query.Open();
  for (; !query.Eof(); query.Next()) {
  }
}

const char16_t kBatch[] =
    u"SELECT id, (SELECT v FROM re_dup WHERE k = id) AS v FROM re_rows ORDER BY id; SELECT 2";

const TFailingCase kFailingCases[] = {
    {"BatchOpened", [](TMyConnection& c) { OpenQuery(c, kBatch, false, true); }},
    {"BatchOpenedRowByRow", [](TMyConnection& c) { OpenQuery(c, kBatch, false, false); }},
    {"CallOpened", [](TMyConnection& c) { OpenQuery(c, u"CALL re_fails_first()", false, true); }},
    {"CallOpenedPrepared",
     [](TMyConnection& c) { OpenQuery(c, u"CALL re_fails_first()", true, true); }},
    {"BatchRunByTheConnection", [](TMyConnection& c) { c.MySQLConnection()->ExecSQL(kBatch); }},
    {"CallRunByTheConnection",
     [](TMyConnection& c) { c.MySQLConnection()->ExecSQL(u"CALL re_fails_first()"); }},
    {"CallRunByTheComponent", [](TMyConnection& c) { c.ExecSQL(u"CALL re_fails_first()"); }},
};

class ReplyEndFailing : public ReplyEnd, public ::testing::WithParamInterface<TFailingCase> {};

// The server's error reaches the caller at once, and nothing of the failed reply is left to read.
TEST_P(ReplyEndFailing, AResultFailingBeforeTheLastEndsTheReply) {
  int32_t error = 0;
  {
    TKillAfter guard(threadId, kReplyLimit);
    try {
      GetParam().Run(conn);
    } catch (const EDAError& e) {
      error = e.ErrorCode();
    }
    ASSERT_FALSE(guard.Fired()) << "the connection waited for a reply that never came";
  }
  EXPECT_EQ(error, 1242) << "the server's error, not a lost connection";
  ExpectTheNextStatementStoresOnce(1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplyEndFailing, ::testing::ValuesIn(kFailingCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A prepared procedure call that returns rows: the call's own closing status is read, so the
// statements after it are answered in turn, and a statement the server ran is never reported
// as failed (a retry would store it twice).
TEST_F(ReplyEnd, APreparedCallThatReturnsRowsLeavesNothingOnTheWire) {
  struct TCallCase {
    const char* Name;
    const char16_t* Sql;
    bool FetchAll;
  } cases[] = {
      {"OneResult", u"CALL re_rows_proc()", true},
      {"OneResultRowByRow", u"CALL re_rows_proc()", false},
      {"TwoResults", u"CALL re_two_results()", true},
  };
  int n = 0;
  for (const TCallCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKillAfter guard(threadId, kReplyLimit);
    {
      TMyQuery query(nullptr);
      query.SetConnection(&conn);
      query.SetSQLText(c.Sql);
      query.SetFetchAll(c.FetchAll);
      query.Options()->SetCreateConnection(false);
      query.Prepare();
      query.Open();
      EXPECT_EQ(query.Fields()->Fields(0)->AsInteger(), 1);
      int rows = 0;
      for (; !query.Eof(); query.Next()) ++rows;
      EXPECT_EQ(rows, 4);
      // Opened again, the prepared call answers as the first time.
      query.Close();
      query.Open();
      EXPECT_EQ(query.RecordCount(), 4);
    }
    ExpectTheNextStatementStoresOnce(++n);
    ASSERT_FALSE(guard.Fired());
  }

  // A prepared command that runs the call, its rows unread.
  TKillAfter guard(threadId, kReplyLimit);
  TMyCommand command(nullptr);
  command.SetConnection(&conn);
  command.SetSQLText(u"CALL re_two_results()");
  command.Prepare();
  command.Execute();
  command.Execute();
  ExpectTheNextStatementStoresOnce(++n);
  ASSERT_FALSE(guard.Fired());
}

}  // namespace
