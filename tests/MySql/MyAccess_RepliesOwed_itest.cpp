// A failure that starts on the client's side leaves nothing of a batch's reply on the wire: a
// local file that cannot be read, a row that cannot be converted, a batch closed after its first
// result and a command time-out in a batch's rows. After each, the next statement is answered in
// turn and a statement the server ran is there once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Common/LxVio.h"
#include "Common/LxVioTcp.h"
#include "MySql/MyAccess.h"
#include "MySql/MyClasses_Error.h"
#include "MySql/MySqlApiDirect.h"
#include "MySql/MySqlErrors.h"
#include "MySql/MySqlSession.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"
#include "tests/support/TestDb.h"

namespace {

class RepliesOwed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TOtherSession admin;
    admin.Exec(u"DROP TABLE IF EXISTS ro_rows");
    admin.Exec(u"CREATE TABLE ro_rows (id INT PRIMARY KEY)");
    admin.Exec(u"INSERT INTO ro_rows VALUES (1), (2), (3), (4)");
  }

  void SetUp() override {
    check.Exec(u"DROP TABLE IF EXISTS ro_log");
    check.Exec(u"CREATE TABLE ro_log (n INT)");
    ApplyTestSettings(conn);
    conn.SetConnected(true);
  }
  void TearDown() override { check.Exec(u"DROP TABLE IF EXISTS ro_log"); }

  String Count(int n) {
    return check.One(u"SELECT COUNT(*) FROM ro_log WHERE n = " + IntToStr(n));
  }

  // The connection takes the next statement at once, and the row it stores is there once.
  void ExpectTheNextStatementStoresOnce(int n) {
    EXPECT_NO_THROW(conn.ExecSQL(u"INSERT INTO ro_log VALUES (" + IntToStr(n) + u")"));
    EXPECT_EQ(Count(n), u"1");
    TMyQuery query(nullptr);
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT COUNT(*) FROM ro_rows");
    EXPECT_NO_THROW(query.Open());
    if (query.Active()) {
      EXPECT_EQ(query.Fields()->Fields(0)->AsInteger(), 4);
    }
  }

  TOtherSession check;
  TMyConnection conn{nullptr};
};

std::string MissingFile() {
  const std::string path = ::testing::TempDir() + "replies_owed_missing_" +
                           std::to_string(getpid()) + ".txt";
  std::remove(path.c_str());
  return path;
}

// The file error reaches the caller; the statement after the upload in the same batch was run
// by the server and its reply is read off, so the connection goes on in step.
TEST_F(RepliesOwed, AMissingLocalFileInABatchLeavesNoReplyBehind) {
  const String load = u"LOAD DATA LOCAL INFILE '" + UTF8ToString(MissingFile()) +
                      u"' INTO TABLE ro_log; INSERT INTO ro_log VALUES (5)";
  struct TCase {
    const char* Name;
    std::function<void(TMyConnection&, const String&)> Run;
  } cases[] = {
      {"Connection", [](TMyConnection& c, const String& sql) { c.ExecSQL(sql); }},
      {"Query",
       [](TMyConnection& c, const String& sql) {
         TMyQuery query(nullptr);
         query.SetConnection(&c);
         query.SetSQLText(sql);
         query.Execute();
       }},
  };
  int n = 10;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    check.Exec(u"DELETE FROM ro_log");
    bool failed = false;
    try {
      c.Run(conn, load);
    } catch (const Exception& e) {
      failed = true;
      EXPECT_NE(e.Message().find(u"Cannot open file"), String::npos) << UTF8Encode(e.Message());
    }
    EXPECT_TRUE(failed) << "the file error is reported";
    EXPECT_EQ(Count(5), u"1") << "the batch's further statement ran once";
    ExpectTheNextStatementStoresOnce(++n);
  }
}

// A row the client cannot convert (invalid text for the result's character set) ends the
// fetch; the batch's further results are read off, not left for the next statement.
TEST_F(RepliesOwed, ARowThatFailsToConvertInABatchLeavesNoReplyBehind) {
  // Raw bytes, so that the text arrives as the column holds it: not valid UTF-8.
  conn.ExecSQL(u"SET character_set_results = NULL");
  const String batch =
      u"SELECT CAST(X'C3C3' AS CHAR CHARACTER SET latin1) AS t; INSERT INTO ro_log VALUES (7); "
      u"SELECT 3";
  int n = 20;
  for (bool fetchAll : {true, false}) {
    SCOPED_TRACE(fetchAll ? "FetchAll" : "RowByRow");
    check.Exec(u"DELETE FROM ro_log");
    bool failed = false;
    {
      TMyQuery query(nullptr);
      query.SetConnection(&conn);
      query.SetSQLText(batch);
      query.SetFetchAll(fetchAll);
      query.Options()->SetCreateConnection(false);
      try {
        query.Open();
        for (; !query.Eof(); query.Next()) (void)query.Fields()->Fields(0)->AsString();
      } catch (const Exception&) {
        failed = true;
      }
      EXPECT_TRUE(failed) << "the conversion fails";
      EXPECT_EQ(Count(7), u"1") << "the batch's further statement ran once";
      ExpectTheNextStatementStoresOnce(++n);
    }
    ExpectTheNextStatementStoresOnce(++n);
  }
}

// A batch opened row by row on the main session and closed after its first result gives the
// session back: the statements after it do not wait for the dataset to be freed.
TEST_F(RepliesOwed, ABatchClosedAfterItsFirstResultGivesTheSessionBack) {
  TMyQuery query(nullptr);
  query.SetConnection(&conn);
  query.SetSQLText(u"SELECT id FROM ro_rows ORDER BY id; INSERT INTO ro_log VALUES (8); SELECT 2");
  query.SetFetchAll(false);
  query.Options()->SetCreateConnection(false);
  for (bool readAll : {false, true}) {
    SCOPED_TRACE(readAll ? "RowsRead" : "RowsUnread");
    check.Exec(u"DELETE FROM ro_log");
    query.Open();
    EXPECT_EQ(query.Fields()->Fields(0)->AsInteger(), 1);
    if (readAll)
      for (; !query.Eof(); query.Next()) {
      }
    query.Close();
    EXPECT_EQ(Count(8), u"1") << "the batch's further statement ran once";
    ExpectTheNextStatementStoresOnce(readAll ? 31 : 30);
  }
  // Moving on to the next result (past the statement without rows) still works.
  query.Open();
  ASSERT_TRUE(query.OpenNext());
  EXPECT_EQ(query.Fields()->Fields(0)->AsInteger(), 2);
  EXPECT_FALSE(query.OpenNext());
  query.Close();
  ExpectTheNextStatementStoresOnce(32);
}

// --- a command time-out inside a batch's rows -----------------------------------------------------

// Carries the session over TCP and counts the reads tried after one came back short: a stream
// cut mid-reply is never read again.
class TCutCountingHandler : public TLxIOHandler {
 public:
  using TLxIOHandler::TLxIOHandler;
  bool Failed = false;
  int ReadsAfterFailure = 0;

  TLxConnectionHandle Connect(const AnsiString& host, int32_t port, const AnsiString&,
                              const AnsiString&, const AnsiString&) override {
    FVio = std::make_unique<TLxVioTcp>(host, port);
    FVio->Connect();
    return reinterpret_cast<TLxConnectionHandle>(FVio.get());
  }
  void Disconnect(TLxConnectionHandle) override { FVio.reset(); }
  int32_t Read(TLxConnectionHandle, uint8_t* buffer, int32_t offset, int32_t count) override {
    if (Failed) ++ReadsAfterFailure;
    const int32_t n = FVio->ReadChunk(buffer, offset, count);
    if (n <= 0) Failed = true;
    return n;
  }
  int32_t Write(TLxConnectionHandle, const uint8_t* buffer, int32_t offset,
                int32_t count) override {
    return FVio->Write(buffer, offset, count);
  }
  bool WaitForData(TLxConnectionHandle, int32_t seconds) override {
    return FVio->WaitForData(seconds);
  }
  int32_t GetTimeout(TLxConnectionHandle) override { return FVio->GetTimeout(); }
  void SetTimeout(TLxConnectionHandle, int32_t seconds) override { FVio->SetTimeout(seconds); }

 private:
  std::unique_ptr<TLxVioTcp> FVio;
};

// The time-out reaches the caller from the one read that waited: the result is freed and the
// batch given up without a further wait, and the session says at once that it is lost.
TEST(RepliesOwedTimeOut, ACommandTimeOutInABatchsRowsMarksTheSessionDeadAtOnce) {
  const testdb::Settings& db = testdb::Get();
  TCutCountingHandler handler(nullptr);
  TMySQLAPIDirect& api = MySQLAPIDirect();
  api.Initialize();
  PMYSQL_CON con = api.mysql_init(nullptr);
  TMySqlSession* session = SessionOfHandle(con);
  session->SetIOHandler(&handler);
  session->SetConnectTimeout(30);
  ASSERT_NE(api.mysql_real_connect(con, db.host.c_str(), db.user.c_str(), db.password.c_str(),
                                   db.database.c_str(), static_cast<int>(db.port), nullptr,
                                   MYCLIENT_MULTI_STATEMENTS),
            nullptr);
  session->SetCommandTimeout(1);
  // The second result's first two rows fill the server's buffer, so they and the result's header
  // go out at once; its third row waits past the time-out.
  const std::string batch =
      "SELECT 1; SELECT n, IF(n = 3, SLEEP(3), REPEAT('x', 20000)) AS v FROM "
      "(SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3) AS t; SELECT 4";
  ASSERT_EQ(api.mysql_real_query(con, batch.data(), static_cast<uint32_t>(batch.size())), 0);
  PMYSQL_RES first = api.mysql_use_result(con);
  ASSERT_NE(first, nullptr);
  while (api.mysql_fetch_row(first) != nullptr) {
  }
  api.mysql_free_result(first);
  ASSERT_EQ(api.mysql_next_result(con), 0);
  PMYSQL_RES slow = api.mysql_use_result(con);
  ASSERT_NE(slow, nullptr);
  int rows = 0;
  while (api.mysql_fetch_row(slow) != nullptr) ++rows;
  EXPECT_GE(rows, 1) << "the time-out came in the rows";
  EXPECT_EQ(api.mysql_errno(con), CR_LOST_CONNECTION);
  api.mysql_free_result(slow);
  // Whatever else the batch announced is not waited for.
  EXPECT_FALSE(api.mysql_more_results(con));
  EXPECT_LT(api.mysql_next_result(con), 0);
  EXPECT_TRUE(handler.Failed) << "the time-out passed";
  EXPECT_EQ(handler.ReadsAfterFailure, 0) << "a stream cut mid-reply was read again";
  const std::string after = "SELECT 2";
  EXPECT_EQ(api.mysql_real_query(con, after.data(), static_cast<uint32_t>(after.size())),
            CR_LOST_CONNECTION)
      << "the next statement is refused at once, not sent into a cut stream";
  EXPECT_EQ(handler.ReadsAfterFailure, 0);
  api.mysql_close(con);
}

}  // namespace
