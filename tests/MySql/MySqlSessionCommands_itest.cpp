// Commands and replies against the private MariaDB server: what OK packets report, multi-statement
// and multi-result replies, commands while rows are unread, and LOAD DATA LOCAL uploads.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Common/LxAccess_Command.h"
#include "MySql/MySqlErrors.h"
#include "MySql/MySqlSession_Handshake.h"
#include "MySql/MySqlStmt.h"
#include "platform/rtl/Streams.h"
#include "tests/MySql/SessionQueries.h"

namespace {

using namespace sessiontest;
using mysqlhandshake::kServerMoreResultsExists;
using mysqlhandshake::kServerStatusInTrans;

// Sends statements through a session and checks the state that each reply leaves behind: counts,
// ids, status flags and whether rows are pending. Query reads the first reply but leaves its rows,
// which must be read or flushed before the next command. While the more-results flag is set,
// ReadResult steps to the next reply. The SessionBothWays tests run once over a plain and once
// over a compressed connection.
constexpr uint32_t kClientFoundRows = 0x2;

// --- OK packets ----------------------------------------------------------------------------------

TEST(SessionCommands, OkPacketsReportRowsIdsStatusWarningsAndInfo) {
  auto s = Open();
  // A temporary table belongs to this session alone and goes away with it.
  s->Query("CREATE TEMPORARY TABLE ok_items (id INT AUTO_INCREMENT PRIMARY KEY, v INT)");
  EXPECT_EQ(s->FieldCount(), 0);

  s->Query("INSERT INTO ok_items (v) VALUES (10), (20), (30)");
  EXPECT_EQ(s->AffectedRows(), 3);
  EXPECT_EQ(s->InsertId(), 1u) << "the first id of a multi-row insert";
  EXPECT_EQ(s->Info(), "Records: 3  Duplicates: 0  Warnings: 0");
  s->Query("INSERT INTO ok_items (v) VALUES (40)");
  // Follows the three ids that the previous insert used up. A single-row insert also sends no
  // message, so Info must be emptied rather than keep the old text.
  EXPECT_EQ(s->InsertId(), 4u);
  EXPECT_EQ(s->Info(), "");

  // Without FOUND_ROWS a row set to the value it has is not affected.
  s->Query("UPDATE ok_items SET v = 10 WHERE id <= 2");
  EXPECT_EQ(s->AffectedRows(), 1);
  EXPECT_EQ(s->Info(), "Rows matched: 2  Changed: 1  Warnings: 0");

  s->Query("BEGIN");
  EXPECT_TRUE(s->ServerStatus() & kServerStatusInTrans);
  s->Query("DELETE FROM ok_items WHERE id = 4");
  EXPECT_EQ(s->AffectedRows(), 1);
  EXPECT_TRUE(s->ServerStatus() & kServerStatusInTrans);
  s->Query("COMMIT");
  EXPECT_FALSE(s->ServerStatus() & kServerStatusInTrans);

  // IF EXISTS turns the missing table into a note, which counts as a warning. The DO that follows
  // must bring the count back to 0.
  s->Query("DROP TABLE IF EXISTS no_such_table_here");
  EXPECT_EQ(s->WarningCount(), 1u);
  s->Query("DO 1");
  EXPECT_EQ(s->WarningCount(), 0u);
}

TEST(SessionCommands, WithFoundRowsMatchedRowsCount) {
  // The flag is part of the login, so it has to be given when the session is opened.
  auto s = Open(kClientFoundRows);
  s->Query("CREATE TEMPORARY TABLE found (id INT, v INT)");
  s->Query("INSERT INTO found VALUES (1, 10), (2, 20)");
  // Row 1 already holds 10, so two rows match but only one changes.
  s->Query("UPDATE found SET v = 10");
  EXPECT_EQ(s->AffectedRows(), 2) << "rows matched, not rows changed";
}

TEST(SessionCommands, SelectDbAndPing) {
  auto s = Open();
  s->SelectDb("mysql");
  EXPECT_EQ(s->Database(), "mysql");
  EXPECT_EQ(One(*s, "SELECT DATABASE()"), "mysql");
  s->Ping();
  EXPECT_EQ(One(*s, "SELECT 1"), "1");
  s->Close();
  // A second Close has to be accepted without an error.
  s->Close();
  EXPECT_TRUE(s->Closed());
}

// --- several results -----------------------------------------------------------------------------

TEST(SessionCommands, AMultiStatementQueryGivesItsResultsInTurn) {
  auto s = Open();
  s->Query("CREATE TEMPORARY TABLE multi (v INT)");
  // RunQuery reads just the first of the three results; the others wait on the connection.
  Result first = RunQuery(*s, "SELECT 1 AS a; SELECT 'x' AS b, 'y' AS c; INSERT INTO multi VALUES (1), (2)");
  ASSERT_EQ(first.rows.size(), 1u);
  EXPECT_EQ(first.columns[0].Name, "a");
  // Checked before ReadResult, which needs a further reply to read.
  ASSERT_TRUE(s->ServerStatus() & kServerMoreResultsExists);

  s->ReadResult();
  Result second = ReadRows(*s);
  ASSERT_EQ(second.columns.size(), 2u);
  EXPECT_EQ(second.rows[0][1].value_or(""), "y");
  ASSERT_TRUE(s->ServerStatus() & kServerMoreResultsExists);

  // The INSERT answers with an OK packet, so there are no columns and the more-results flag is
  // finally clear.
  s->ReadResult();
  EXPECT_EQ(s->FieldCount(), 0);
  EXPECT_EQ(s->AffectedRows(), 2);
  EXPECT_FALSE(s->ServerStatus() & kServerMoreResultsExists);
  EXPECT_EQ(One(*s, "SELECT COUNT(*) FROM multi"), "2");
}

TEST(SessionCommands, AnErrorEndsAMultiStatementQuery) {
  auto s = Open();
  // The first statement succeeds, so nothing is raised yet. The failure of the second comes out
  // when its reply is read.
  RunQuery(*s, "SELECT 1; SELECT * FROM no_such_table_here; SELECT 3");
  ASSERT_TRUE(s->ServerStatus() & kServerMoreResultsExists);
  try {
    s->ReadResult();
    FAIL() << "no error";
  } catch (const EMySqlException& e) {
    EXPECT_EQ(e.ErrorCode(), 1146);
  }
  // The error closes the sequence, so a new command works without a flush.
  EXPECT_EQ(One(*s, "SELECT 4"), "4") << "the third statement never ran";
}

TEST(SessionCommands, AProcedureGivesSeveralResultsAndAnOk) {
  auto s = Open();
  // Unlike a temporary table, a procedure outlives its session, so one left by an interrupted run
  // is removed first.
  s->Query("DROP PROCEDURE IF EXISTS session_two_results");
  s->Query("CREATE PROCEDURE session_two_results() BEGIN SELECT 1 AS a; SELECT 2 AS b, 3 AS c; END");
  Result a = RunQuery(*s, "CALL session_two_results()");
  EXPECT_EQ(a.rows[0][0].value_or(""), "1");
  ASSERT_TRUE(s->ServerStatus() & kServerMoreResultsExists);
  s->ReadResult();
  Result b = ReadRows(*s);
  EXPECT_EQ(b.rows[0][1].value_or(""), "3");
  // Still set after the last SELECT, because the CALL sends a reply of its own at the end.
  ASSERT_TRUE(s->ServerStatus() & kServerMoreResultsExists);
  s->ReadResult();  // the CALL's own status
  EXPECT_EQ(s->FieldCount(), 0);
  EXPECT_FALSE(s->ServerStatus() & kServerMoreResultsExists);
  s->Query("DROP PROCEDURE session_two_results");
}

// The parameter says whether the connection is compressed.
class SessionBothWays : public ::testing::TestWithParam<bool> {
 protected:
  std::unique_ptr<TMySqlSession> Session() {
    return Open(GetParam() ? mysqlhandshake::kClientCompress : 0);
  }
};

TEST_P(SessionBothWays, ACommandWhileRowsAreUnreadIsOutOfSync) {
  auto s = Session();
  // Rows of 20 MB in all, one of them over 16 MB: discarding them never holds a row whole.
  s->Query("SELECT REPEAT('x', 17000000) UNION ALL SELECT REPEAT('y', 3000000); SELECT 'next'");
  // Query returns once the columns are known and leaves the rows unread.
  EXPECT_EQ(s->ResultState(), TMySqlSession::ResultPending);
  try {
    // Refused without disturbing the pending result: the flush and the reads below still find the
    // replies in order.
    s->Query("SELECT 2");
    FAIL() << "no error";
  } catch (const EMySqlException& e) {
    EXPECT_EQ(e.ErrorCode(), 2014);
    EXPECT_EQ(e.Message(), u"Commands out of sync;  You can't run this command now");
  }
  // Discards the rows of the current result only; the second statement's result stays to be read.
  s->FlushResult();
  EXPECT_EQ(s->ResultState(), TMySqlSession::ResultIdle);
  ASSERT_TRUE(s->ServerStatus() & kServerMoreResultsExists) << "kept from the discarded EOF";
  s->ReadResult();
  EXPECT_EQ(ReadRows(*s).rows[0][0].value_or(""), "next");
  EXPECT_EQ(One(*s, "SELECT 2"), "2");
}

// The server's packet limit is asked for the first large execute on a session; the statement's
// unread rows of its earlier execute are given up first, or the question itself is out of sync.
TEST(SessionCommands, ALargeExecuteWhileTheStatementsRowsAreUnreadGoesThrough) {
  auto s = Open();
  TMySqlStmt stmt(s.get());
  // seq_1_to_500 is a virtual table of MariaDB's Sequence engine, giving 500 rows without any
  // setup.
  const std::string sql = "SELECT seq, CHAR_LENGTH(?) FROM seq_1_to_500";
  stmt.Prepare(reinterpret_cast<const uint8_t*>(sql.data()), static_cast<int32_t>(sql.size()));
  TParamDescs params;
  TParamDesc* p = params.Add(std::make_unique<TParamDesc>());
  p->SetDataType(dtString);
  // Ten characters keep the first execute small, so the packet limit is not asked for yet.
  p->SetValue(Variant(AnsiString(10, 'x')));
  stmt.Execute(params, true);
  // Without unread rows at this point the second execute would prove nothing.
  ASSERT_TRUE(stmt.RowsPending());
  // This value makes the second execute the large one.
  p->SetValue(Variant(AnsiString(3000, 'y')));
  try {
    stmt.Execute(params, true);
  } catch (const EMySqlException& e) {
    FAIL() << "error " << e.ErrorCode();
  }
  EXPECT_TRUE(stmt.RowsPending());
  // The rows of the second execute are unread too, and must be given up before the session takes
  // another query.
  stmt.FreeResult();
  EXPECT_EQ(One(*s, "SELECT 2"), "2");
}

// --- LOAD DATA LOCAL -----------------------------------------------------------------------------

// Lines of 20 bytes: an 8-digit number, a comma, ten letters and a line feed.
std::string Lines(size_t count) {
  std::string out;
  out.reserve(count * 20);
  char line[64];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(line, sizeof line, "%08zu,%c%c%c%c%c%c%c%c%c%c\n", i, 'a' + int(i % 26),
                  'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'a' + int(i / 26 % 26));
    out += line;
  }
  return out;
}

// Writes the file when constructed and removes it when destroyed. The path depends only on the
// process and the test name, so two objects in one test share a file and must not be alive
// together; the callers use separate blocks for this.
struct LoadFile {
  std::string path = Path();
  static std::string Path() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Names of parameterized tests contain a slash, which would be read as a directory.
    for (char& c : name)
      if (c == '/') c = '_';
    // The process id keeps test runs of other checkouts on this machine off the same file.
    return ::testing::TempDir() + "session_load_" + std::to_string(getpid()) + "_" + name +
           ".txt";
  }
  explicit LoadFile(const std::string& content) {
    // The stream is a temporary and closes at the end of the statement, so the content is on disk
    // before an upload starts. Binary mode keeps the line feeds as they are.
    std::ofstream(path, std::ios::binary) << content;
  }
  ~LoadFile() { std::remove(path.c_str()); }
};

// The path goes into the statement without escaping, so it must not contain quotes or backslashes.
std::string LoadSql(const std::string& path) {
  return "LOAD DATA LOCAL INFILE '" + path +
         "' INTO TABLE loaded FIELDS TERMINATED BY ',' LINES TERMINATED BY '\\n'";
}

// The first two members come from the reply to LOAD DATA, the strings from a SELECT over the
// loaded rows.
struct Loaded {
  int64_t affected;
  std::string info;
  std::string count, sum, letters;
};

Loaded Load(TMySqlSession& s, const std::string& path) {
  // Creating only if needed and then emptying lets one session load several files in turn.
  s.Query("CREATE TEMPORARY TABLE IF NOT EXISTS loaded (n INT, s CHAR(10))");
  s.Query("TRUNCATE TABLE loaded");
  s.Query(LoadSql(path));
  // Has to be taken before the SELECT below, whose reply replaces these values.
  Loaded out{s.AffectedRows(), s.Info(), "", "", ""};
  // SUM over no rows is NULL, and COALESCE turns it into 0 for the empty file. ASCII(s) looks at
  // the first letter of each line only.
  Result r = RunQuery(s, "SELECT COUNT(*), COALESCE(SUM(n), 0), COALESCE(SUM(ASCII(s)), 0) FROM loaded");
  out.count = r.rows[0][0].value_or("");
  out.sum = r.rows[0][1].value_or("");
  out.letters = r.rows[0][2].value_or("");
  return out;
}

TEST_P(SessionBothWays, LoadDataLocalUploadsFilesOfEverySize) {
  auto s = Session();
  {
    LoadFile empty("");
    Loaded l = Load(*s, empty.path);
    EXPECT_EQ(l.affected, 0);
    EXPECT_EQ(l.count, "0");
  }
  {
    LoadFile small(Lines(1000));  // 20,000 bytes
    Loaded l = Load(*s, small.path);
    EXPECT_EQ(l.affected, 1000);
    EXPECT_EQ(l.info, "Records: 1000  Deleted: 0  Skipped: 0  Warnings: 0");
    // The numbers run from 0 to 999, which sums to 499500.
    EXPECT_EQ(l.sum, std::to_string(999 * 1000 / 2));
  }
  {
    // 1048576 lines of 20 bytes are 20971520 bytes, more than one protocol packet can carry, so
    // the upload has to be split.
    const size_t n = 1048576;  // 20 MB
    std::string content = Lines(n);
    ASSERT_EQ(content.size(), 20u << 20);
    uint64_t letters = 0;
    // Repeats the first-letter rule of Lines, giving the sum that ASCII(s) must reach on the
    // server.
    for (size_t i = 0; i < n; ++i) letters += 'a' + i % 26;
    LoadFile big(content);
    Loaded l = Load(*s, big.path);
    EXPECT_EQ(l.affected, static_cast<int64_t>(n));
    EXPECT_EQ(l.count, std::to_string(n));
    EXPECT_EQ(l.sum, std::to_string(uint64_t(n) * (n - 1) / 2));
    EXPECT_EQ(l.letters, std::to_string(letters));
  }
}

TEST_P(SessionBothWays, AMissingFileIsAFileErrorAndTheSessionGoesOn) {
  auto s = Session();
  // Created here because this test sends the statement itself instead of going through Load.
  s->Query("CREATE TEMPORARY TABLE loaded (n INT, s CHAR(10))");
  const std::string path = ::testing::TempDir() + "session_no_such_file.txt";
  std::remove(path.c_str());
  try {
    s->Query(LoadSql(path));
    // Reached only if no exception came. The expected type is the file error, not the
    // EMySqlException of a server error.
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    // Only the start of the message is compared, since the path follows it; rfind with position 0
    // matches nowhere else.
    EXPECT_EQ(e.Message().rfind(u"Cannot open file \"", 0), 0u);
  }
  EXPECT_EQ(s->AffectedRows(), 0);
  // The exchange with the server must be finished despite the exception, or the SELECT below would
  // be out of sync.
  EXPECT_EQ(s->ResultState(), TMySqlSession::ResultIdle);
  EXPECT_EQ(One(*s, "SELECT COUNT(*) FROM loaded"), "0");
}

// Gives the two runs readable names in the test output instead of index numbers.
INSTANTIATE_TEST_SUITE_P(Compression, SessionBothWays, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Compressed" : "Plain"; });

}  // namespace
