// Server-side prepared statements against the private server: every column type read through the
// prepared record set equals what the text path reads from the same rows; parameters of every type
// arrive exactly as given; one statement runs a thousand times; a prepared record set is reopened
// on its fetch connection; a command is prepared again after its connection came back.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Common/MemData_Blob.h"
#include "MySql/MyClasses.h"
#include "MySql/MyClasses_Error.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/support/TestDb.h"

namespace {

// A connection on the own engine, or with direct off on the client library.
std::unique_ptr<TMySQLConnection> OpenForPrepared(bool useUnicode = true, bool direct = true) {
  const testdb::Settings& db = testdb::Get();
  auto conn = std::make_unique<TMySQLConnection>();
  conn->SetServer(UTF8ToString(db.host));
  conn->SetProp(pcPort, static_cast<int32_t>(db.port));
  conn->SetUsername(UTF8ToString(db.user));
  conn->SetPassword(UTF8ToString(db.password));
  conn->SetProp(pcDatabase, UTF8ToString(db.database));
  conn->SetProp(pcUseUnicode, useUnicode);
  conn->SetProp(pcDirect, direct);
  conn->Connect(u"");
  conn->ExecSQL(u"SET NAMES utf8mb4");
  // An empty mode lets the server accept zero dates and turn impossible ones such as 2000-02-30
  // into zero dates with a warning. Under a strict mode the inserts of the tests below would fail.
  conn->ExecSQL(u"SET SESSION sql_mode = ''");
  return conn;
}

// The TIMESTAMP columns are declared NULL on purpose: rows 2, 3 and 5 store NULL there, and a
// server may otherwise put the current time in its place.
const char16_t* const kCreatePreparedTypes =
    u"CREATE TABLE pr_types (id INT NOT NULL PRIMARY KEY, ti TINYINT, tb TINYINT(1), "
    u"tu TINYINT UNSIGNED, si SMALLINT, su SMALLINT UNSIGNED, mi MEDIUMINT, mu MEDIUMINT UNSIGNED, "
    u"i INT, iu INT UNSIGNED, bi BIGINT, bu BIGINT UNSIGNED, dec1 DECIMAL(10,2), "
    u"dec65 DECIMAL(65,30), fl FLOAT, db DOUBLE, b1 BIT(1), b8 BIT(8), b64 BIT(64), d DATE, "
    u"dt DATETIME, dt6 DATETIME(6), ts TIMESTAMP NULL, ts3 TIMESTAMP(3) NULL, tm TIME, y YEAR, "
    u"c CHAR(10), vc VARCHAR(50), bin BINARY(4), vb VARBINARY(8), tt TINYTEXT, tx TEXT, "
    u"mt MEDIUMTEXT, bl BLOB, lb LONGBLOB, en ENUM('a','б'), st SET('x','з')) CHARSET utf8mb4";

// Row 1 has ordinary and long values, row 2 the limits, zero dates and empty texts, row 3 NULL
// everywhere but the id, row 4 zeros and blanks, row 5 tiny numbers and impossible dates. The
// value -9007199254740993 is one past what a double holds exactly, so a detour through a double
// would show. The long text takes 140000 bytes, more than two length bytes can count.
const char16_t* const kPreparedTypesRows[] = {
    u"(1, 5, 1, 200, -300, 60000, -8000000, 16000000, -2000000000, 4000000000, "
    u"-9007199254740993, 18000000000000000000, 12345678.91, "
    u"12345678901234567890123456789012345.123456789012345678901234567891, 1.5, "
    u"3.14159265358979, b'1', b'00000101', b'1000000000000000000000000000000000000000000000000000000000000001', "
    u"'2024-02-29', '2007-01-02 03:04:05', '1950-06-15 23:59:58.123456', '2038-01-19 03:14:07', "
    u"'2001-09-09 01:46:40.5', '100:00:00', 2024, 'Жук', "
    u"CONCAT('Марија ', X'F09F9880', ' Петрова'), x'00FF10AB', x'000102', 'кратко', 'долг текст', "
    u"REPEAT('ш', 70000), x'DEADBEEF00', REPEAT(x'00FF01', 34134), 'б', 'x,з')",
    u"(2, -128, -1, 255, -32768, 65535, -8388608, 16777215, -2147483648, 4294967295, "
    u"-9223372036854775808, 18446744073709551615, -99999999.99, "
    u"-99999999999999999999999999999999999.999999999999999999999999999999, -3.40282e38, "
    u"-1.7976931348623157e308, b'0', b'11111111', "
    u"b'1111111111111111111111111111111111111111111111111111111111111111', '0000-00-00', "
    u"'0000-00-00 00:00:00', '9999-12-31 23:59:59.999999', '1970-01-01 00:00:01', NULL, "
    u"'-838:59:59', 1901, '', '', x'00000000', x'', '', '', '', x'', x'', 'a', '')",
    u"(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    u"NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    u"NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
    u"(4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, b'0', b'0', b'0', '1000-01-01', "
    u"'1899-12-30 00:00:00', '1899-12-29 12:00:00', '2000-01-01 00:00:00', "
    u"'2000-01-01 00:00:00', '00:00:00', 0, 'a  ', ' b ', x'41', x'7F', ' ', ' ', 'x', x'00', "
    u"x'00', 'б', 'x,з')",
    u"(5, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.01, 0.000000000000000000000000000001, 1e-10, "
    u"2.2250738585072014e-308, b'1', b'10000000', b'1', '2000-02-30', '2024-13-01 00:00:00', "
    u"'0000-01-01 10:00:00', NULL, NULL, '-00:00:01', 1999, 'ђ''\\\\', "
    u"CONCAT(REPEAT(X'F09F8E81', 40), ' mixed Ёё'), x'FF', x'FFFF', 'т', 'т', 'т', x'FF', x'FF', "
    u"'a', 'x')",
};

// Parameters: UseUnicode, NullForZeroDate, the own engine (or the client library).
class PreparedTypes : public ::testing::TestWithParam<std::tuple<bool, bool, bool>> {
 protected:
  // Runs once for the whole suite, not once for each parameter set. The tests just read the table,
  // so they can share it.
  static void SetUpTestSuite() {
    auto conn = OpenForPrepared();
    conn->ExecSQL(u"DROP TABLE IF EXISTS pr_types");
    conn->ExecSQL(kCreatePreparedTypes);
    for (const char16_t* row : kPreparedTypesRows)
      conn->ExecSQL(String(u"INSERT INTO pr_types VALUES ") + row);
  }
  static void TearDownTestSuite() { OpenForPrepared()->ExecSQL(u"DROP TABLE IF EXISTS pr_types"); }

  // The two sets differ in nothing but the Prepare call, so a difference in what they read comes
  // from the protocol. Fetching everything at opening makes RecordCount final at once and leaves
  // the connection free for the second set.
  std::unique_ptr<TMySQLRecordset> OpenSet(TMySQLConnection& conn, bool prepared) {
    auto rs = std::make_unique<TMySQLRecordset>();
    rs->SetConnection(&conn);
    rs->SetProp(pcFetchAll, true);
    rs->SetProp(pcBinaryAsString, false);
    rs->SetProp(pcNullForZeroDate, std::get<1>(GetParam()));
    rs->SetSQL(u"SELECT * FROM pr_types ORDER BY id");
    // Must come before Open, which otherwise runs the statement as text.
    if (prepared) rs->Prepare();
    rs->Open();
    return rs;
  }
};

// Both paths, field by field: the same NULLs and the same values.
TEST_P(PreparedTypes, EveryColumnReadsAsTheTextPathReadsIt) {
  auto conn = OpenForPrepared(std::get<0>(GetParam()), std::get<2>(GetParam()));
  auto text = OpenSet(*conn, false);
  auto binary = OpenSet(*conn, true);
  // Without this check a set that fell back to the text path would be compared with another of its
  // kind, and the test would pass without testing anything.
  ASSERT_TRUE(binary->MyCommand()->GetPrepared());
  // Stops the test here on a mismatch, because the loops below index both sets with the text set's
  // field count.
  ASSERT_EQ(binary->FieldCount(), text->FieldCount());
  for (int i = 0; i < text->FieldCount(); ++i) {
    SCOPED_TRACE(UTF8Encode(text->Fields()[i]->Name()));
    // The value comparison further down picks its branch from the text set's type alone, so the
    // types have to agree first.
    EXPECT_EQ(binary->Fields()[i]->DataType(), text->Fields()[i]->DataType());
    EXPECT_EQ(binary->Fields()[i]->Size(), text->Fields()[i]->Size());
  }
  ASSERT_EQ(binary->RecordCount(), static_cast<int>(std::size(kPreparedTypesRows)));
  uint8_t* a = text->AllocRecBuf();
  uint8_t* b = binary->AllocRecBuf();
  text->SetToBegin();
  binary->SetToBegin();
  // ORDER BY id gives both sets the same row order, so stepping them together keeps the same row
  // in a and b.
  for (size_t r = 0; r < std::size(kPreparedTypesRows); ++r) {
    text->GetNextRecord(a);
    binary->GetNextRecord(b);
    for (int i = 0; i < text->FieldCount(); ++i) {
      auto* field = static_cast<TMySQLFieldDesc*>(text->Fields()[i]);
      // Fields() counts from 0, while the record methods take field numbers from 1.
      const int no = i + 1;
      SCOPED_TRACE("row " + std::to_string(r + 1) + ", column " + UTF8Encode(field->Name()));
      // An ASSERT, since the code below reads the value from both records once the text side is
      // not NULL.
      ASSERT_EQ(binary->GetNull(no, b), text->GetNull(no, a));
      if (text->GetNull(no, a)) continue;
      const TDataTypeCode dt = field->DataType();
      if (dt == dtBlob || dt == dtMemo || dt == dtWideMemo) {
        // Blobs are compared as bytes, which also covers zero bytes and contents that are not
        // text.
        EXPECT_EQ(binary->GetBlob(no, b)->GetAsBytes(), text->GetBlob(no, a)->GetAsBytes());
        continue;
      }
      const Variant x = text->GetFieldAsVariant(no, a);
      const Variant y = binary->GetFieldAsVariant(no, b);
      // The bound is relative to the value: 1.5 may differ by 0.0000015, while 0 must match
      // exactly.
      if (dt == dtFloat && field->MySQLType() == 4) {
        // FLOAT comes as the server's six-digit text in one path and as the single itself in
        // the other.
        EXPECT_NEAR(y.AsDouble(), x.AsDouble(), std::fabs(x.AsDouble()) * 1e-6);
      } else if (dt == dtFloat) {
        // The server prints a DOUBLE with enough digits to give back the same number, so here
        // equality can be asked for.
        EXPECT_EQ(y.AsDouble(), x.AsDouble());
      } else if (dt == dtDate || dt == dtTime || dt == dtDateTime) {
        // Moments are counted in days, so 1e-9 is about 86 microseconds. Fractions finer than that
        // are not told apart here.
        EXPECT_NEAR(y.AsDateTime(), x.AsDateTime(), 1e-9);
      } else if (dt == dtBytes || dt == dtVarBytes || dt == dtExtVarBytes) {
        EXPECT_EQ(y.AsBytes(), x.AsBytes());
      } else if (dt == dtLargeint || dt == dtUInt32 || dt == dtInteger) {
        EXPECT_EQ(y.AsInt64(), x.AsInt64());
      } else {
        // Whatever is left is compared as text, so no digit of a long value is lost to a number
        // type.
        EXPECT_EQ(y.AsString(), x.AsString());
      }
    }
  }
  text->FreeRecBuf(a);
  binary->FreeRecBuf(b);
}

// Five of the eight combinations: three on the own engine and two on the client library.
INSTANTIATE_TEST_SUITE_P(Settings, PreparedTypes,
                         ::testing::Values(std::tuple{true, true, true},
                                           std::tuple{true, false, true},
                                           std::tuple{false, true, true},
                                           std::tuple{true, true, false},
                                           std::tuple{false, false, false}),
                         [](const auto& info) {
                           // The names must differ and hold just letters, digits and underscores.
                           // The own engine adds no suffix, so the last set is
                           // AnsiZeroDateKeptClientLibrary and the first UnicodeZeroDateNull. The
                           // std::string is needed because two plain literals chosen at run time
                           // cannot be joined with a plus.
                           return std::string(std::get<0>(info.param) ? "Unicode" : "Ansi") +
                                  (std::get<1>(info.param) ? "ZeroDateNull" : "ZeroDateKept") +
                                  (std::get<2>(info.param) ? "" : "ClientLibrary");
                         });

// ---- parameters ----

// The first column of the first row as the server prints it, through the text path.
std::optional<std::string> PreparedValue(TMySQLConnection& conn, const std::string& sql) {
  // Goes through the low-level calls and not a record set, so that values written by a prepared
  // statement are checked by a separate reading path.
  TMySQLAPI* api = conn.API();
  conn.CheckResultFalse(
      api->mysql_real_query(conn.Handle(), sql.data(), static_cast<uint32_t>(sql.size())),
      nullptr);
  // This call does not buffer the rows: they stay on the connection until they are fetched.
  PMYSQL_RES result = api->mysql_use_result(conn.Handle());
  // The empty result stands for three cases: no result set, no rows, and a NULL in the first row.
  // A caller that needs to tell them apart must check the row count separately.
  if (!result) return std::nullopt;
  std::optional<std::string> value;
  bool first = true;
  // The loop goes on after the first row although just that one is kept. Rows left unread would
  // put the next command on this connection out of step.
  while (PMYSQL_ROW row = api->FetchRow(result)) {
    if (first && !api->FieldIsNull(row, 0)) {
      // By its length: a value may hold zero bytes.
      TLenArr lengths;
      api->FetchLengths(result, lengths);
      const auto* bytes = static_cast<const char*>(api->GetFieldPtr(result, row, 0));
      value = std::string(bytes, lengths[0]);
    }
    first = false;
  }
  api->mysql_free_result(result);
  return value;
}

// On the own engine, or (false) on the client library.
class PreparedCommand : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    conn = OpenForPrepared(true, GetParam());
    cmd.SetConnection(conn.get());
  }
  // Declared before the command, so it is destroyed after it; the command still has its connection
  // while it is being torn down.
  std::unique_ptr<TMySQLConnection> conn;
  TMySQLCommand cmd;
};

TEST_P(PreparedCommand, ParameterValuesOfEveryTypeArriveExactly) {
  struct Case {
    const char* column;
    TDataTypeCode type;
    Variant value;
    std::optional<std::string> expected;
  };
  // Zero bytes, quotes, a backslash and bytes that are not UTF-8. Pasted into a statement they
  // would need escaping; as a parameter they have to arrive untouched.
  TBytes bytes = {0, 1, '\'', '\\', '"', 0xFF, 0x1A, '\n'};
  static const char kHostile[] = "it's \\ \"quoted\"\0 \xD0\x96\xD1\x83\xD0\xBA \xF0\x9F\x98\x80";
  // The length is given because the text contains a zero byte, at which a construction from the
  // pointer alone would stop. The 1 taken off is the terminating zero.
  const std::string hostile(kHostile, sizeof kHostile - 1);
  // The expected texts are what the server prints. A raw Currency counts ten-thousandths, so
  // 123456789 is 12345.6789. A TIME is a number of days: 100.0 / 24 plus one second gives
  // 100:00:01, and -(12.5 / 24) gives -12:30:00.
  const std::vector<Case> cases = {
      {"TINYINT", dtInt8, Variant(int32_t{-128}), "-128"},
      {"TINYINT(1)", dtBoolean, Variant(true), "1"},
      {"SMALLINT", dtSmallint, Variant(int16_t(-32768)), "-32768"},
      {"SMALLINT UNSIGNED", dtWord, Variant(int32_t{65535}), "65535"},
      {"INT", dtInteger, Variant(int32_t(INT32_MIN)), "-2147483648"},
      {"INT UNSIGNED", dtUInt32, Variant(uint32_t{4294967295u}), "4294967295"},
      {"BIGINT", dtLargeint, Variant(int64_t(INT64_MIN)), "-9223372036854775808"},
      {"DOUBLE", dtFloat, Variant(0.1), "0.1"},
      {"DOUBLE", dtFloat, Variant(-1.5e300), "-1.5e300"},
      {"DECIMAL(19,4)", dtCurrency, Variant(Currency::FromRaw(-9223372036854775807LL)),
       "-922337203685477.5807"},
      {"DECIMAL(19,4)", dtBCD, Variant(Currency::FromRaw(123456789)), "12345.6789"},
      {"DATE", dtDate, Variant::FromDate(EncodeDate(1850, 3, 1)), "1850-03-01"},
      {"DATETIME(3)", dtDateTime,
       Variant::FromDate(EncodeDate(2008, 3, 1) + EncodeTime(12, 30, 45, 250)),
       "2008-03-01 12:30:45.250"},
      {"DATETIME", dtDateTime, Variant::FromDate(MyZeroDate), "0000-00-00 00:00:00"},
      {"TIME", dtTime, Variant::FromDate(100.0 / 24 + EncodeTime(0, 0, 1, 0)), "100:00:01"},
      {"TIME", dtTime, Variant::FromDate(-(12.5 / 24)), "-12:30:00"},
      {"VARCHAR(60)", dtWideString, Variant(UTF8ToString(hostile)), hostile},
      {"TEXT", dtMemo, Variant(AnsiString(hostile)), hostile},
      {"VARBINARY(10)", dtVarBytes, Variant(bytes), std::string("\0\1'\\\"\xFF\x1A\n", 8)},
      {"INT", dtInteger, Variant::Null(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.expected.value_or("NULL"));
    conn->ExecSQL(u"DROP TABLE IF EXISTS pr_values");
    // A new table for each case, with the column type under test. It is declared nullable for the
    // last case, which stores a NULL.
    conn->ExecSQL(u"CREATE TABLE pr_values (v " + UTF8ToString(c.column) +
                  u" NULL) CHARACTER SET utf8mb4");
    cmd.SetSQL(u"INSERT INTO pr_values (v) VALUES (:v)");
    ASSERT_EQ(cmd.GetParamCount(), 1);
    cmd.GetParam(0)->SetDataType(c.type);
    cmd.GetParam(0)->SetValue(c.value);
    cmd.Prepare();
    // Guards the meaning of the test: run unprepared, the values would not travel as binary
    // parameters.
    ASSERT_TRUE(cmd.GetPrepared());
    cmd.Execute();
    // Exactly one row was stored, so an empty answer from PreparedValue below can be read as NULL
    // and not as a missing row.
    EXPECT_EQ(cmd.RowsAffected(), 1);
    // An INSERT returns no rows, so no cursor may be left open behind it.
    EXPECT_EQ(cmd.GetCursorState(), csInactive);
    // Gives the statement back before the next round drops its table and sets the SQL again.
    cmd.Unprepare();
    EXPECT_EQ(PreparedValue(*conn, "SELECT v FROM pr_values"), c.expected);
  }
  conn->ExecSQL(u"DROP TABLE pr_values");
}

TEST_P(PreparedCommand, OneStatementRunsAThousandTimesWithChangingValuesAndTypes) {
  conn->ExecSQL(u"DROP TABLE IF EXISTS pr_many");
  conn->ExecSQL(u"CREATE TABLE pr_many (n BIGINT, s VARCHAR(40)) CHARACTER SET utf8mb4");
  cmd.SetSQL(u"INSERT INTO pr_many VALUES (:n, :s)");
  // The one Prepare of this test; the loop changes parameter types and values without preparing
  // again.
  cmd.Prepare();
  // Needs 64 bits: 334 of the rows add more than five thousand million each.
  int64_t sum = 0;
  for (int i = 0; i < 1000; ++i) {
    // The number changes its type now and then, and the text becomes NULL: the server must be
    // told the new types, never decode a value with the old ones.
    TParamDesc* n = cmd.GetParam(0);
    TParamDesc* s = cmd.GetParam(1);
    if (i % 3 == 0) {
      n->SetDataType(dtLargeint);
      // Too large for 32 bits, so a server still decoding by the 4-byte type of another round
      // would store a different number.
      n->SetValue(Variant(int64_t{5000000000} + i));
      sum += 5000000000LL + i;
    } else if (i % 3 == 1) {
      n->SetDataType(dtInteger);
      // With i = 1 this stores -1, with i = 4 it stores -4. The sign has to survive the change
      // from the 8-byte type.
      n->SetValue(Variant(int32_t{-i}));
      sum -= i;
    } else {
      n->SetDataType(dtString);
      // Sent as text, for example "2", and turned into a number by the server because the column
      // is BIGINT.
      n->SetValue(Variant(AnsiString(std::to_string(i))));
      sum += i;
    }
    s->SetDataType(dtWideString);
    // True for 0, 7 and so on up to 994, which makes the 143 NULL texts counted below.
    if (i % 7 == 0)
      s->SetValue(Variant::Null());
    else
      s->SetValue(Variant(String(u"ред ") + UTF8ToString(std::to_string(i))));
    cmd.Execute();
    // Stops at the first failing round and names it, so that a thousand failures are not reported.
    ASSERT_EQ(cmd.RowsAffected(), 1) << i;
  }
  EXPECT_EQ(PreparedValue(*conn, "SELECT COUNT(*) FROM pr_many"), "1000");
  // The sum is worked out along with the inserts, so one wrongly decoded number is enough to miss
  // it.
  EXPECT_EQ(PreparedValue(*conn, "SELECT SUM(n) FROM pr_many"), std::to_string(sum));
  EXPECT_EQ(PreparedValue(*conn, "SELECT COUNT(*) FROM pr_many WHERE s IS NULL"), "143");
  // 998 leaves 2 when divided by 3, so it was sent as text, and 4 when divided by 7, so its text
  // is not NULL. The other two branches store numbers above 5000000000 or below 0, so just one row
  // matches.
  EXPECT_EQ(PreparedValue(*conn, "SELECT s FROM pr_many WHERE n = 998"), "ред 998");
  conn->ExecSQL(u"DROP TABLE pr_many");
}

TEST_P(PreparedCommand, IsPreparedAgainAfterItsConnectionCameBack) {
  conn->ExecSQL(u"DROP TABLE IF EXISTS pr_again");
  conn->ExecSQL(u"CREATE TABLE pr_again (n INT)");
  cmd.SetSQL(u"INSERT INTO pr_again VALUES (:n)");
  cmd.GetParam(0)->SetDataType(dtInteger);
  cmd.GetParam(0)->SetValue(Variant(int32_t{1}));
  cmd.Prepare();
  cmd.Execute();
  // The server drops a session's prepared statements when the session ends. The command is left
  // holding one that no longer exists, even though the connection is open again below.
  conn->Disconnect();
  conn->Connect(u"");
  // The statement went with the old session: running it fails as a lost connection does,
  // without touching what is gone.
  try {
    cmd.Execute();
    ADD_FAILURE() << "the statement of the closed session ran";
  } catch (const EMyError& e) {
    EXPECT_EQ(e.ErrorCode(), 2013);
  }
  // Lets go of the old statement first; the Prepare after it then makes a new one on the new
  // session.
  cmd.Unprepare();
  cmd.Prepare();
  cmd.GetParam(0)->SetValue(Variant(int32_t{2}));
  cmd.Execute();
  EXPECT_EQ(cmd.RowsAffected(), 1);
  // The result 1,2 shows two things: the new statement ran with its new value, and the failed run
  // stored nothing. Had it stored its row, the answer would be 1,1,2.
  EXPECT_EQ(PreparedValue(*conn, "SELECT GROUP_CONCAT(n ORDER BY n) FROM pr_again"), "1,2");
  conn->ExecSQL(u"DROP TABLE pr_again");
}

// A prepared record set read on demand keeps its fetch connection, and with it its statement,
// between openings; its rows come block by block.
// A value that cannot be read stops the fetch part-way; the statement's remaining rows are then
// read off through the library's binds, which must still point at live memory (the sanitizer
// sees a write into a freed buffer otherwise).
TEST_P(PreparedCommand, AMalformedValueMidFetchKeepsTheRowsBeforeItAndTheSessionUsable) {
  conn->ExecSQL(u"DROP TABLE IF EXISTS pr_latin");
  conn->ExecSQL(u"CREATE TABLE pr_latin (id INT, t VARCHAR(10)) CHARSET latin1");
  // The column is latin1, so the é of row 3 is stored as the single byte E9. At the end of a text
  // that byte is an unfinished UTF-8 sequence, which makes the row unreadable once conversion is
  // off.
  conn->ExecSQL(
      u"INSERT INTO pr_latin VALUES (1, 'a'), (2, 'b'), (3, 'caf\u00e9'), (4, 'dddd'), (5, 'e')");
  // Without conversion of results the latin1 byte arrives as it is stored: no UTF-8.
  conn->ExecSQL(u"SET character_set_results = NULL");
  TMySQLRecordset rs;
  rs.SetConnection(conn.get());
  rs.SetProp(pcFetchAll, false);
  // Keeps the fetch on the connection whose character set was changed above. On a connection of
  // its own the set would not see that session setting.
  rs.SetProp(pcCreateConnection, false);
  // Blocks of two put rows 1 and 2 in the first block and the unreadable row 3 in the second.
  // Opening therefore succeeds and the error comes in FetchAll.
  rs.SetProp(pcFetchRows, 2);
  rs.SetSQL(u"SELECT id, t FROM pr_latin ORDER BY id");
  rs.Prepare();
  ASSERT_TRUE(rs.MyCommand()->GetPrepared());
  rs.Open();
  EXPECT_THROW(rs.FetchAll(), Exception);
  std::vector<int> ids;
  uint8_t* buf = rs.AllocRecBuf();
  rs.SetToBegin();
  // Reads to the end of what the set holds. Rows 4 and 5 are readable in themselves but come after
  // the failure, so they are not expected either.
  for (rs.GetNextRecord(buf); !rs.GetEOF(); rs.GetNextRecord(buf))
    ids.push_back(rs.GetFieldAsVariant(1, buf).AsInteger());
  rs.FreeRecBuf(buf);
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));
  rs.Close();
  rs.UnPrepare();
  // Also the first statement on this connection after the failure: it would fail if rows of the
  // prepared statement were still waiting to be read. It turns the conversion of results on again
  // for what follows.
  conn->ExecSQL(u"SET NAMES utf8mb4");
  EXPECT_EQ(PreparedValue(*conn, "SELECT COUNT(*) FROM pr_latin"), "5");
  conn->ExecSQL(u"DROP TABLE pr_latin");
}

INSTANTIATE_TEST_SUITE_P(BackEnds, PreparedCommand, ::testing::Values(true, false),
                         [](const auto& info) {
                           return std::string(info.param ? "OwnEngine" : "ClientLibrary");
                         });

// Runs one record set three times with Close in between, changing just the parameter value.
TEST(PreparedRecordSet, ReopensWithNewParameterValuesOnItsFetchConnection) {
  auto conn = OpenForPrepared();
  conn->ExecSQL(u"DROP TABLE IF EXISTS pr_open");
  conn->ExecSQL(u"CREATE TABLE pr_open (n INT, s VARCHAR(10)) CHARACTER SET utf8mb4");
  // The table seq_1_to_60 is a virtual one from the server's sequence engine, so the test needs a
  // server that has it. It yields the numbers 1 to 60.
  conn->ExecSQL(u"INSERT INTO pr_open SELECT seq, CONCAT('р', seq) FROM seq_1_to_60");
  TMySQLRecordset rs;
  rs.SetConnection(conn.get());
  // Rows are read on demand, which leaves the statement busy between blocks and is the reason for
  // a separate fetch connection.
  rs.SetProp(pcFetchAll, false);
  rs.SetSQL(u"SELECT n, s FROM pr_open WHERE n > :low ORDER BY n");
  rs.MyCommand()->GetParam(0)->SetDataType(dtInteger);
  // Sixty rows, then ten, then sixty again: going down and back up would show rows or a parameter
  // value left over from the opening before.
  for (int low : {0, 50, 0}) {
    rs.MyCommand()->GetParam(0)->SetValue(Variant(int32_t{low}));
    // Prepares just when there is no statement, so a set that is still prepared after Close runs
    // the one it has with the new value.
    if (!rs.Prepared()) rs.Prepare();
    rs.Open();
    rs.FetchAll();
    // With low = 50 the rows 51 to 60 remain, which is 10, and the first of them is low + 1 = 51.
    EXPECT_EQ(rs.RecordCount(), 60 - low);
    uint8_t* buf = rs.AllocRecBuf();
    rs.SetToBegin();
    rs.GetNextRecord(buf);
    EXPECT_EQ(rs.GetFieldAsVariant(1, buf).AsInteger(), low + 1);
    EXPECT_EQ(rs.GetFieldAsVariant(2, buf).AsString(), u"р" + IntToStr(low + 1));
    rs.FreeRecBuf(buf);
    // The main connection stays free while the statement's rows are on the other one.
    EXPECT_EQ(PreparedValue(*conn, "SELECT 7"), "7");
    rs.Close();
  }
  // Close leaves the statement to be used again, so it has to be given up explicitly before the
  // table goes.
  rs.UnPrepare();
  conn->ExecSQL(u"DROP TABLE pr_open");
}

}  // namespace
