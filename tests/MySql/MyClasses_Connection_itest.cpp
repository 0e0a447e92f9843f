// The MySQL connection through the call table and the own protocol engine, against the private
// server: rows of a SELECT, the server's errors as EMyError (a killed session, a duplicate key),
// the application's settings with Macedonian text, CheckAlive, and the literal writer end to end
// on both backslash modes.
#include <mysql.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Common/CLRClasses.h"
#include "MySql/MyClasses.h"
#include "MySql/MySqlApiDirect.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"
#include "tests/support/TestDb.h"

namespace {

using Row = std::vector<std::optional<std::string>>;

// Every property is set before Connect: the charset and the compression take effect while the
// session is being opened, so setting them later would leave this session opened without them.
void OpenWithApplicationSettings(TMySQLConnection& conn, bool compress = false) {
  ApplyProviderSettings(conn);
  conn.SetProp(pcCharset, u"utf8");
  conn.SetProp(pcCompress, compress);
  conn.Connect(u"");
}

// A statement's rows through the connection's call table, each column as bytes or NULL.
std::vector<Row> SessionRows(TMySQLConnection& conn, const std::string& sql) {
  TMySQLAPI* api = conn.API();
  // Data pointer and length go together, so the end of the statement does not depend on a
  // terminator.
  conn.CheckResultFalse(api->mysql_real_query(conn.Handle(), sql.data(),
                                              static_cast<uint32_t>(sql.size())),
                        nullptr);
  std::vector<Row> rows;
  // The result is read row by row from the server, not stored first, so the session can take no
  // other statement until the rows are read to the end and the result is freed.
  PMYSQL_RES result = api->mysql_use_result(conn.Handle());
  // A null result has two meanings: the statement returns no columns, or it failed. The error
  // number tells them apart, and only the first case goes on to return the empty list.
  if (!result) {
    conn.CheckErrno(nullptr);
    return rows;
  }
  int columns = api->mysql_num_fields(result);
  // FetchRow gives null both at the end of the rows and on an error in the middle of them, which
  // is why the error number is read after the loop.
  while (PMYSQL_ROW row = api->FetchRow(result)) {
    Row values;
    for (int i = 0; i < columns; ++i) {
      // NULL is tested before the text is read, so that it stays apart from the empty string: NULL
      // becomes nullopt, '' becomes an optional holding "".
      if (api->FieldIsNull(row, i)) {
        values.push_back(std::nullopt);
        continue;
      }
      AnsiString s;
      api->GetFieldString(row, i, s);
      values.emplace_back(s);
    }
    rows.push_back(std::move(values));
  }
  // The order matters: the error number is taken while the result is still open, the result is
  // then freed, and only after that may RaiseError leave the function. Raising first would skip
  // the release.
  int error = api->mysql_errno(conn.Handle());
  api->mysql_free_result(result);
  if (error) conn.RaiseError(nullptr);
  return rows;
}

// Takes the first column of the first row. The row count is checked with EXPECT, which does not
// stop the function, so the return itself must cope with an empty list; no row and a NULL both
// come back as "<null>".
std::string SessionValue(TMySQLConnection& conn, const std::string& sql) {
  auto rows = SessionRows(conn, sql);
  EXPECT_EQ(rows.size(), 1u) << sql;
  return rows.empty() || !rows[0][0] ? std::string("<null>") : *rows[0][0];
}

// The literal depends on the state of the session at this moment (charset, server version,
// backslash mode), so it must be built after Connect and after any change of mode, and used on the
// same connection.
std::string Literal(TMySQLConnection& conn, TDataTypeCode type, const Variant& value) {
  AnsiStringBuilder sb(16);
  MySQLValueToSQL(sb, type, value, UTF8Encode(conn.Charset()), conn.ServerMajor(),
                  conn.BackslashEscapes(), false, conn.UseUnicode(), false);
  return sb.ToString();
}

TEST(MySQLConnectionServer, SelectThroughTheOwnBackEndReturnsTheServersRows) {
  TMySQLConnection conn;
  OpenWithApplicationSettings(conn);
  // Without this check the test could pass on another back end, and the comparison with the
  // reference client further down would prove nothing about the own engine.
  EXPECT_EQ(conn.API(), &MySQLAPIDirect());
  // The values cover a NULL beside an empty string, two-byte letters, and a text of 300 bytes. In
  // the MySQL protocol a length above 250 no longer fits its one-byte form: 300 is 0x012C and
  // travels as FC 2C 01.
  auto rows = SessionRows(conn,
                   "SELECT 1 AS n, 'abc' AS t, NULL AS z UNION ALL "
                   "SELECT 2, 'Скопје', '' UNION ALL SELECT 3, REPEAT('x', 300), 'end'");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (Row{"1", "abc", std::nullopt}));
  EXPECT_EQ(rows[1], (Row{"2", "Скопје", ""}));
  EXPECT_EQ(rows[2], (Row{"3", std::string(300, 'x'), "end"}));

  // The same statement through the reference client gives the same rows.
  const testdb::Settings& db = testdb::Get();
  MYSQL* peer = mysql_init(nullptr);
  ASSERT_NE(mysql_real_connect(peer, db.host.c_str(), db.user.c_str(), db.password.c_str(),
                               db.database.c_str(), db.port, nullptr, 0),
            nullptr);
  // The name is Cyrillic and is compared byte for byte, so the reference session must use the same
  // encoding as the tested one before the query is sent.
  mysql_set_character_set(peer, "utf8mb4");
  const char* sql = "SELECT id, name FROM (SELECT 7 AS id, 'Битола' AS name) AS t";
  ASSERT_EQ(mysql_query(peer, sql), 0);
  MYSQL_RES* res = mysql_store_result(peer);
  MYSQL_ROW prow = mysql_fetch_row(res);
  // The row's pointers belong to res, so the comparison has to come before mysql_free_result.
  EXPECT_EQ(SessionRows(conn, sql), (std::vector<Row>{{prow[0], prow[1]}}));
  mysql_free_result(res);
  mysql_close(peer);
}

// Walks one session through the table's functions in a fixed order; each step relies on the state
// left by the one before, from a statement without rows to a result that is half read, finished
// and freed.
TEST(MySQLConnectionServer, CallTableEdgesOfTheOwnBackEnd) {
  TMySQLConnection conn;
  OpenWithApplicationSettings(conn);
  TMySQLAPI* api = conn.API();
  PMYSQL_CON con = conn.Handle();
  conn.ExecSQL(u"CREATE TEMPORARY TABLE edges (id INT PRIMARY KEY, name VARCHAR(20))");

  // The table is still empty, so the UPDATE succeeds without touching a row. Zero columns, a null
  // result and error number 0 together mean "no result set", the case SessionRows must not take
  // for a failure.
  std::string update = "UPDATE edges SET name = 'x' WHERE id = 1";
  EXPECT_EQ(api->mysql_real_query(con, update.data(), static_cast<uint32_t>(update.size())), 0);
  EXPECT_EQ(api->mysql_field_count(con), 0);
  EXPECT_EQ(api->mysql_use_result(con), nullptr);
  EXPECT_EQ(api->mysql_errno(con), 0);

  std::string insert = "INSERT INTO edges VALUES (1, 'a'), (2, 'b')";
  EXPECT_EQ(api->mysql_real_query(con, insert.data(), static_cast<uint32_t>(insert.size())), 0);
  EXPECT_EQ(api->mysql_affected_rows(con), 2);

  std::string select = "SELECT id, name FROM edges ORDER BY id";
  EXPECT_EQ(api->mysql_real_query(con, select.data(), static_cast<uint32_t>(select.size())), 0);
  EXPECT_EQ(api->mysql_field_count(con), 2);
  PMYSQL_RES result = api->mysql_use_result(con);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(api->mysql_use_result(con), nullptr);  // the rows are claimed already
  EXPECT_EQ(api->mysql_errno(con), 0);

  TMYSQL_FIELD field;
  api->GetFieldInfo(result, 1, field, true);
  EXPECT_EQ(field.Name, "name");
  EXPECT_EQ(field.Table, "edges");
  EXPECT_EQ(field.Type, 253u);
  EXPECT_EQ(field.Length, 80u);  // 20 characters of four bytes, as the server reports them

  // Another result may not start while rows are unread.
  EXPECT_EQ(api->mysql_next_result(con), 2014);
  EXPECT_EQ(api->mysql_error(con),
            "Commands out of sync;  You can't run this command now\r\nmysql.status = 2");

  ASSERT_NE(api->FetchRow(result), nullptr);
  PMYSQL_ROW row = api->FetchRow(result);
  ASSERT_NE(row, nullptr);
  TLenArr lengths;
  // The lengths are those of the row fetched last, here "2" and "b", one byte each.
  api->FetchLengths(result, lengths);
  EXPECT_EQ(lengths, (TLenArr{1, 1}));
  // The buffer is filled with '?' so that a missing terminator would show. Asked for one byte, the
  // copy writes two, 'b' and the zero, so a caller's buffer needs one byte more than the length it
  // passes.
  char text[4] = {'?', '?', '?', '?'};
  api->CopyFieldTerminated(row, 1, text, 1);
  EXPECT_EQ(std::string(text, 2), std::string("b\0", 2));
  EXPECT_EQ(api->FetchRow(result), nullptr);
  EXPECT_EQ(api->mysql_errno(con), 0);
  // Fetching again past the end must give null once more instead of waiting for data that the
  // server will not send.
  EXPECT_EQ(api->FetchRow(result), nullptr);
  api->mysql_free_result(result);
  // With the rows read and the result freed, the call that answered 2014 before now answers -1,
  // meaning that no further result follows.
  EXPECT_EQ(api->mysql_next_result(con), -1);
  EXPECT_EQ(SessionValue(conn, "SELECT COUNT(*) FROM edges"), "2");  // the session is in step
}

TEST(MySQLConnectionServer, ErrorsCarryTheServersNumberAndText) {
  TMySQLConnection conn;
  OpenWithApplicationSettings(conn);
  conn.ExecSQL(u"CREATE TEMPORARY TABLE members (id INT PRIMARY KEY, name VARCHAR(40))");
  conn.ExecSQL(u"INSERT INTO members VALUES (1, 'Ана')");
  try {
    // The key 1 is already taken, so the server refuses the row. The session itself is unharmed,
    // which is why the error must count as a duplicate key and not as a lost connection.
    conn.ExecSQL(u"INSERT INTO members VALUES (1, 'Марко')");
    FAIL();
  } catch (const EMyError& e) {
    EXPECT_EQ(e.ErrorCode(), 1062);
    EXPECT_TRUE(e.IsDuplicateKey());
    EXPECT_FALSE(e.IsConnectionLost());
    // The engine's form of a server error: a line break, the SQL state, the server's text.
    EXPECT_EQ(e.Message(), u"\r\n#23000Duplicate entry '1' for key 'PRIMARY'");
  }
  try {
    conn.ExecSQL(u"SELECT *\nFROM members\nWHERE id = = 1");
    FAIL();
  } catch (const EMyError& e) {
    EXPECT_EQ(e.ErrorCode(), 1064);
    EXPECT_EQ(e.LineNumber(), 3);
  }
  EXPECT_EQ(SessionValue(conn, "SELECT name FROM members"), "Ана");  // still usable
}

TEST(MySQLConnectionServer, AKilledSessionIsALostConnectionAndCheckAliveSeesIt) {
  // The KILL comes from a second session, so that the victim learns of its end only when it next
  // uses its own connection.
  TMySQLConnection victim, killer;
  OpenWithApplicationSettings(victim);
  OpenWithApplicationSettings(killer);
  EXPECT_TRUE(victim.CheckAlive());
  std::string id = SessionValue(victim, "SELECT CONNECTION_ID()");
  killer.ExecSQL(u"KILL CONNECTION " + UTF8ToString(id));
  try {
    victim.ExecSQL(u"SELECT 1");
    FAIL();
  } catch (const EMyError& e) {
    // The test asks for the kind of error and not for one number; the number is printed only if
    // the check fails.
    EXPECT_TRUE(e.IsConnectionLost()) << e.ErrorCode() << " " << e.what();
  }
  EXPECT_FALSE(victim.CheckAlive());
  EXPECT_FALSE(victim.IsValid());
  // The dead session is closed before a new one is opened. The properties set earlier stay in the
  // object, so Connect needs no settings again.
  victim.Disconnect();
  victim.Connect(u"");  // a new session after the lost one
  EXPECT_TRUE(victim.CheckAlive());
}

TEST(MySQLConnectionServer, MacedonianTextWithTheApplicationSettings) {
  TMySQLConnection conn;
  OpenWithApplicationSettings(conn);
  EXPECT_TRUE(conn.UseUnicode());
  // The charset asked for was "utf8", but with Unicode on the connection chooses utf8mb4 where the
  // server knows it.
  EXPECT_EQ(SessionValue(conn, "SELECT @@character_set_client"), "utf8mb4");
  conn.ExecSQL(u"CREATE TEMPORARY TABLE donors (id INT PRIMARY KEY, "
               u"name VARCHAR(100) CHARACTER SET utf8mb4)");
  const String names[] = {u"Ѓорѓи Ќосевски", u"Љубица Њаговска", u"Џемаил Ѕвездановски",
                          u"Здружение „Македонско срце“"};
  for (int i = 0; i < 4; ++i)
    conn.ExecSQL(u"INSERT INTO donors VALUES (" + IntToStr(i) + u", " +
                 UTF8ToString(Literal(conn, dtWideString, Variant(names[i]))) + u")");
  auto rows = SessionRows(conn, "SELECT name, CHAR_LENGTH(name) FROM donors ORDER BY id");
  ASSERT_EQ(rows.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(UTF8ToString(*rows[i][0]), names[i]);
    // size() counts UTF-16 units, which equals the server's character count only because no name
    // holds a surrogate pair. The first name has 14 characters but takes 27 bytes: 13 letters of
    // two bytes and a space.
    EXPECT_EQ(*rows[i][1], std::to_string(names[i].size()));  // characters, not bytes
  }
  EXPECT_EQ(SessionValue(conn, "SELECT COUNT(*) FROM donors WHERE name LIKE 'Ѓ%'"), "1");
}

TEST(MySQLConnectionServer, CompressedSessionWithTheApplicationSettings) {
  TMySQLConnection conn;
  OpenWithApplicationSettings(conn, true);
  auto status = SessionRows(conn, "SHOW SESSION STATUS LIKE 'Compression'");
  ASSERT_EQ(status.size(), 1u);
  // SHOW STATUS returns name and value, so the answer is in the second column. It is the server's
  // own view of the session, not the property read back.
  EXPECT_EQ(*status[0][1], "ON");
  // The text takes 6032 bytes in UTF-8, 32 for the opening words and 6000 for the repeated letter,
  // and crosses the compressed session twice: in the statement and in the row.
  const String text = u"Прилепска Ѕвезда " + String(3000, u'ж');
  auto rows = SessionRows(conn, "SELECT " + Literal(conn, dtWideString, Variant(text)));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(UTF8ToString(*rows[0][0]), text);
}

// The parameter is true for a session in which a backslash is an ordinary character, false for one
// in which it escapes.
class LiteralsThroughTheEngine : public ::testing::TestWithParam<bool> {};

TEST_P(LiteralsThroughTheEngine, HostileValuesComeBack) {
  const bool noBackslashEscapes = GetParam();
  TMySQLConnection conn;
  OpenWithApplicationSettings(conn);
  conn.ExecSQL(noBackslashEscapes ? u"SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'"
                                  : u"SET SESSION sql_mode = ''");
  // The mode was changed by a plain statement, which the connection does not interpret. Without
  // this re-read the writer would go on escaping with backslashes, and under NO_BACKSLASH_ESCAPES
  // a quote written as \' would end the literal early.
  conn.SetProp(pcCheckBackslashes, true);  // reads the session's mode
  EXPECT_EQ(conn.BackslashEscapes(), !noBackslashEscapes);
  conn.ExecSQL(u"CREATE TEMPORARY TABLE lit (id INT PRIMARY KEY, "
               u"txt TEXT CHARACTER SET utf8mb4, bin VARBINARY(100), tail VARCHAR(10))");
  // Each value breaks a writer that handles only part of the problem: a final backslash would
  // swallow the closing quote, and a backslash before a quote goes wrong if only one of the two is
  // escaped. The value with a zero byte needs its explicit length of 4, or it would be cut to "a".
  const std::vector<std::string> values = {
      "'", "\\", "\\'", "''", "x' OR '1'='1", "x\\', 'y') -- ", std::string("a\0'b", 4),
      "%_ \\% \\_", "Охрид ѓ ќ", "4-byte 😀 𝄞", "\r\n\x1a\"`", "end \\"};
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string& v = values[i];
    // The same bytes are written twice, as text and as binary. The constant last column shows that
    // both literals ended where they should.
    conn.ExecSQL(u"INSERT INTO lit VALUES (" + IntToStr(int(i)) + u", " +
                 UTF8ToString(Literal(conn, dtWideMemo, Variant(UTF8ToString(v)))) + u", " +
                 UTF8ToString(Literal(conn, dtVarBytes, Variant(TBytes(v.begin(), v.end())))) +
                 u", 'tail')");
  }
  auto rows = SessionRows(conn, "SELECT txt, bin, tail FROM lit ORDER BY id");
  ASSERT_EQ(rows.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(*rows[i][0], values[i]) << i;
    EXPECT_EQ(*rows[i][1], values[i]) << i;
    EXPECT_EQ(*rows[i][2], "tail") << i;
  }
}

INSTANTIATE_TEST_SUITE_P(BackslashModes, LiteralsThroughTheEngine, ::testing::Values(false, true),
                         [](const auto& info) {
                           return info.param ? "NoBackslashEscapes" : "BackslashEscapes";
                         });

}  // namespace
