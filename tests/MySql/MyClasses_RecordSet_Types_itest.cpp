// Every column type of the server opened through the MySQL record set and compared, column by
// column and row by row, with what the reference client (MariaDB Connector/C) reads from the same
// rows: the descriptors against its column records, the values against its texts converted
// independently here. Runs with UseUnicode on and off and NullForZeroDate on and off.
#include <mysql.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MySql/MyClasses.h"
#include "MySql/MyClasses_RecordSetConvert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/AllTypesTable.h"
#include "tests/MySql/MyTestConnection.h"
#include "tests/support/TestDb.h"

namespace {

// Data types this schema maps to, by column, with and without UseUnicode.
struct ExpectedType {
  const char* column;
  // Type expected with UseUnicode off. It differs from the other one only for character columns;
  // numbers, dates and binary columns are the same in both modes.
  TDataTypeCode ansi;
  TDataTypeCode unicode;
};
// Entries are matched to the table's columns by position, so a column added to the table needs its
// entry at the same place here. Unsigned columns take a type wide enough for their range: TINYINT
// UNSIGNED goes to dtWord, while MEDIUMINT UNSIGNED, at most 16777215, still fits dtInteger.
const ExpectedType kTypes[] = {
    {"id", dtInteger, dtInteger},     {"ti", dtInt8, dtInt8},
    {"tb", dtBoolean, dtBoolean},     {"tu", dtWord, dtWord},
    {"tbu", dtBoolean, dtBoolean},    {"si", dtSmallint, dtSmallint},
    {"su", dtWord, dtWord},           {"mi", dtInteger, dtInteger},
    {"mu", dtInteger, dtInteger},     {"i", dtInteger, dtInteger},
    {"iu", dtUInt32, dtUInt32},       {"bi", dtLargeint, dtLargeint},
    {"bu", dtLargeint, dtLargeint},   {"dec1", dtFloat, dtFloat},
    {"fl", dtFloat, dtFloat},         {"db", dtFloat, dtFloat},
    {"b1", dtLargeint, dtLargeint},   {"b8", dtLargeint, dtLargeint},
    {"b64", dtLargeint, dtLargeint},  {"d", dtDate, dtDate},
    {"dt", dtDateTime, dtDateTime},   {"dt6", dtDateTime, dtDateTime},
    {"ts", dtDateTime, dtDateTime},   {"ts3", dtDateTime, dtDateTime},
    {"tm", dtTime, dtTime},           {"y", dtWord, dtWord},
    {"c", dtString, dtWideString},    {"vc", dtString, dtWideString},
    {"bin", dtBytes, dtBytes},        {"vb", dtVarBytes, dtVarBytes},
    {"tt", dtMemo, dtWideMemo},       {"tx", dtMemo, dtWideMemo},
    {"mt", dtMemo, dtWideMemo},       {"bl", dtBlob, dtBlob},
    {"lb", dtBlob, dtBlob},           {"en", dtString, dtWideString},
    {"st", dtString, dtWideString},
};

// The names are copied into strings because the pointers inside MYSQL_FIELD refer to memory of the
// result, which OracleRead frees before it returns. After that only the numeric members of field
// may be used.
struct OracleColumn {
  MYSQL_FIELD field;
  std::string name, orgName, orgTable;
};
struct OracleResult {
  std::vector<OracleColumn> columns;
  // An empty optional is SQL NULL, which keeps it apart from an empty string.
  std::vector<std::vector<std::optional<std::string>>> rows;
};

// Returns null after recording the failure, so callers must test the result; on success the caller
// closes the handle.
MYSQL* OracleConnect() {
  const testdb::Settings& db = testdb::Get();
  MYSQL* mysql = mysql_init(nullptr);
  // Takes effect during the connect, so it must be set first. The expected lengths and character
  // set number 45 further down depend on this choice.
  mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  if (!mysql_real_connect(mysql, db.host.c_str(), db.user.c_str(), db.password.c_str(),
                          db.database.c_str(), db.port, nullptr, 0)) {
    // The message belongs to the handle and has to be read before the handle is closed.
    ADD_FAILURE() << mysql_error(mysql);
    mysql_close(mysql);
    return nullptr;
  }
  return mysql;
}

// A failure ends only this helper; the calling function goes on to its next statement.
void OracleExec(MYSQL* mysql, const std::string& sql) {
  ASSERT_EQ(mysql_query(mysql, sql.c_str()), 0) << mysql_error(mysql) << " in " << sql;
}

OracleResult OracleRead(MYSQL* mysql, const std::string& sql) {
  OracleResult out;
  EXPECT_EQ(mysql_query(mysql, sql.c_str()), 0) << mysql_error(mysql);
  // Buffers the whole result in the client, so the rows no longer depend on the connection once
  // this returns.
  MYSQL_RES* res = mysql_store_result(mysql);
  // Null means an error or a statement without a result set. The caller then gets no rows and
  // stops at its row count check.
  if (!res) return out;
  const unsigned n = mysql_num_fields(res);
  MYSQL_FIELD* fields = mysql_fetch_fields(res);
  for (unsigned i = 0; i < n; ++i)
    out.columns.push_back({fields[i], fields[i].name, fields[i].org_name, fields[i].org_table});
  while (MYSQL_ROW row = mysql_fetch_row(res)) {
    // The lengths belong to the row just fetched and must be asked for again on each pass. They
    // are needed because binary values may contain zero bytes, where a plain C string would end.
    unsigned long* lengths = mysql_fetch_lengths(res);
    std::vector<std::optional<std::string>> values;
    for (unsigned i = 0; i < n; ++i) {
      if (row[i] == nullptr)
        values.emplace_back(std::nullopt);
      else
        values.emplace_back(std::string(row[i], lengths[i]));
    }
    out.rows.push_back(std::move(values));
  }
  mysql_free_result(res);
  return out;
}

// BIT columns arrive as raw bytes with the most significant first, not as digits: the bytes 01 00
// give 1 * 256 + 0 = 256.
uint64_t BigEndian(const std::string& bytes) {
  uint64_t v = 0;
  for (unsigned char c : bytes) v = (v << 8) | c;
  return v;
}

TBytes TypeBytes(const std::string& s) { return TBytes(s.begin(), s.end()); }

// The date-time value of the client's text, or nothing for a zero or impossible date.
std::optional<double> DateTimeOf(unsigned type, const std::string& text) {
  if (type == MYSQL_TYPE_TIME) {
    // The sign is taken off before parsing and applied to the whole result. For -12:30:00,
    // applying it to the hours alone would give -0.5 + 0.0208 instead of -0.5208. Hours may exceed
    // 23, in which case the value passes one day.
    const bool negative = !text.empty() && text[0] == '-';
    unsigned h = 0, m = 0, s = 0;
    std::sscanf(text.c_str() + (negative ? 1 : 0), "%u:%u:%u", &h, &m, &s);
    const double v = h / 24.0 + (m * 60.0 + s) / 86400.0;
    return negative ? -v : v;
  }
  unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // Kept as text because leading zeros count: .05 means 50000 microseconds, which padding on the
  // right to six digits gives, while reading it as a number would yield 5.
  char fraction[8] = {0};
  // A plain DATE stops after three numbers and leaves the time at zero, so three is the least that
  // counts as a date.
  const int got = std::sscanf(text.c_str(), "%u-%u-%u %u:%u:%u.%6[0-9]", &y, &mo, &d, &h, &mi, &s,
                              fraction);
  TDateTime date = 0;
  // A zero date still parses as three numbers; it is TryEncodeDate that turns it away.
  if (got < 3 || !TryEncodeDate(static_cast<uint16_t>(y), static_cast<uint16_t>(mo),
                                static_cast<uint16_t>(d), date))
    return std::nullopt;
  // Microseconds where the number of days can hold them (below 2^16 days), milliseconds beyond.
  const unsigned micros = static_cast<unsigned>(std::atoi((std::string(fraction) + "000000").substr(0, 6).c_str()));
  // Beyond that bound the last three digits are dropped: 123456 becomes 123000.
  const unsigned kept = std::fabs(date) < 65536.0 ? micros : micros - micros % 1000;
  const double time = (h * 3600.0 + mi * 60.0 + s) / 86400.0 + kept / 86400000000.0;
  // For days before day zero the fraction still counts forward within the day but carries the sign
  // of the number: 06:00 on day -1 is -1.25, not -0.75.
  return date < 0 ? date - time : date + time;
}

struct Settings {
  bool useUnicode;
  bool nullForZeroDate;
};

// The table is created once for the suite and shared by all parameter runs, which only read it. It
// is an ordinary table because the reference client and the tested connection are separate
// sessions, and a temporary table would be visible in just one of them.
class RecordSetTypes : public ::testing::TestWithParam<Settings> {
 protected:
  static void SetUpTestSuite() {
    MYSQL* mysql = OracleConnect();
    ASSERT_NE(mysql, nullptr);
    // Set before the rows go in, as a strict session could refuse the zero dates among them.
    OracleExec(mysql, "SET SESSION sql_mode = ''");
    // Removes a table left behind by a run that did not reach its teardown.
    OracleExec(mysql, "DROP TABLE IF EXISTS rs_all_types");
    OracleExec(mysql, kCreate);
    // One statement per entry, so a refused row is reported with its own text, and the number of
    // rows must equal the size of kRows.
    for (const char* row : kRows) OracleExec(mysql, std::string("INSERT INTO rs_all_types VALUES ") + row);
    mysql_close(mysql);
  }
  static void TearDownTestSuite() {
    if (MYSQL* mysql = OracleConnect()) {
      // The outcome is ignored on purpose of cleanup: a drop that fails does not fail the suite,
      // and the next setup drops the table again.
      mysql_query(mysql, "DROP TABLE IF EXISTS rs_all_types");
      mysql_close(mysql);
    }
  }
};

TEST_P(RecordSetTypes, EveryColumnOfEveryRowAsTheReferenceClientReadsIt) {
  const Settings run = GetParam();
  const std::string sql = "SELECT * FROM rs_all_types ORDER BY id";

  MYSQL* mysql = OracleConnect();
  ASSERT_NE(mysql, nullptr);
  // The reference rows are read completely before the tested connection opens, so the two clients
  // never have results open at the same time.
  const OracleResult oracle = OracleRead(mysql, sql);
  mysql_close(mysql);
  // Fatal, because an empty or partial reference result would leave the row loop with little or
  // nothing to compare.
  ASSERT_EQ(oracle.rows.size(), std::size(kRows));

  TMySQLConnection conn;
  ApplyProviderSettings(conn, run.useUnicode);
  conn.Connect(u"");
  conn.ExecSQL(u"SET NAMES utf8mb4");
  TMySQLRecordset rs;
  rs.SetConnection(&conn);
  rs.SetProp(pcFetchAll, true);
  // With this option off, BINARY and VARBINARY map to dtBytes and dtVarBytes as kTypes expects,
  // and can be compared byte for byte.
  rs.SetProp(pcBinaryAsString, false);
  rs.SetProp(pcNullForZeroDate, run.nullForZeroDate);
  rs.SetSQL(UTF8ToString(sql));
  rs.Open();

  // ---- descriptors ----
  ASSERT_EQ(static_cast<size_t>(rs.FieldCount()), oracle.columns.size());
  // Guards the loop below, which uses one index for kTypes, the reference columns and the fields.
  ASSERT_EQ(std::size(kTypes), oracle.columns.size());
  for (size_t i = 0; i < oracle.columns.size(); ++i) {
    const OracleColumn& col = oracle.columns[i];
    auto* field = static_cast<TMySQLFieldDesc*>(rs.Fields()[static_cast<int>(i)]);
    SCOPED_TRACE(col.name);
    // Confirms that kTypes is in the order of the columns; without this a shifted entry would show
    // up only as a puzzling type mismatch.
    EXPECT_EQ(col.name, kTypes[i].column);
    EXPECT_EQ(UTF8Encode(field->Name()), col.name);
    EXPECT_EQ(UTF8Encode(field->SourceName()), col.orgName);
    EXPECT_EQ(field->MySQLType(), static_cast<uint32_t>(col.field.type));
    EXPECT_EQ(field->DataType(), run.useUnicode ? kTypes[i].unicode : kTypes[i].ansi);
    EXPECT_EQ(field->IsUnsigned(), (col.field.flags & UNSIGNED_FLAG) != 0);
    EXPECT_EQ(field->IsPrimaryKey(), (col.field.flags & PRI_KEY_FLAG) != 0);
    EXPECT_EQ(field->IsBinary(), (col.field.flags & BINARY_FLAG) != 0);
    // NOT NULL alone does not make a field required: the server fills auto-increment and TIMESTAMP
    // columns itself when they are left out.
    EXPECT_EQ(field->Required(), (col.field.flags & NOT_NULL_FLAG) != 0 &&
                                     (col.field.flags & AUTO_INCREMENT_FLAG) == 0 &&
                                     col.field.type != MYSQL_TYPE_TIMESTAMP);
    // Fatal, since the next line reads through the pointer.
    ASSERT_NE(field->TableInfo(), nullptr);
    EXPECT_EQ(UTF8Encode(field->TableInfo()->TableName()), col.orgTable);
    const TDataTypeCode dt = field->DataType();
    // Character columns count UTF-16 units with Unicode (one for every two bytes of utf8mb4),
    // bytes without.
    const bool counted = dt == dtWideString || dt == dtString || dt == dtBytes || dt == dtVarBytes;
    if (counted) {
      // The division below is right only for character set 45, four bytes per character, while 63
      // is binary and is not divided. Another set would need another divisor, so the test stops
      // here.
      ASSERT_TRUE(col.field.charsetnr == 63 || col.field.charsetnr == 45) << col.field.charsetnr;
      // A column of 20 utf8mb4 characters is reported as 80 bytes and must have length 40 with
      // Unicode, room for 20 surrogate pairs; without Unicode it stays 80.
      const unsigned long expected =
          run.useUnicode && col.field.charsetnr != 63 ? col.field.length / 2 : col.field.length;
      EXPECT_EQ(field->Length(), expected);
    }
    if (dt == dtFloat) {
      EXPECT_EQ(field->Scale(), col.field.decimals);
    }
  }

  // ---- values ----
  uint8_t* buf = rs.AllocRecBuf();
  // Puts the position before the first record, so the first GetNextRecord in the loop gives row 1.
  rs.SetToBegin();
  for (size_t r = 0; r < oracle.rows.size(); ++r) {
    // One buffer serves all rows, so the values of a row must be compared before the next call
    // overwrites them.
    rs.GetNextRecord(buf);
    ASSERT_FALSE(rs.GetEOF());
    for (size_t i = 0; i < oracle.columns.size(); ++i) {
      const OracleColumn& col = oracle.columns[i];
      // Fields() is indexed from 0, but the calls that read values take field numbers from 1.
      const int fieldNo = static_cast<int>(i + 1);
      TFieldDesc* field = rs.Fields()[static_cast<int>(i)];
      SCOPED_TRACE("row " + std::to_string(r + 1) + ", column " + col.name);
      const std::optional<std::string>& value = oracle.rows[r][i];
      if (!value) {
        EXPECT_TRUE(rs.GetNull(fieldNo, buf));
        continue;
      }
      const TDataTypeCode dt = field->DataType();
      if (dt == dtDate || dt == dtTime || dt == dtDateTime) {
        const std::optional<double> expected = DateTimeOf(col.field.type, *value);
        // The text is present but is no valid date, so the result depends on the option: NULL, or
        // the fixed value MyZeroDateValue.
        if (!expected) {
          if (run.nullForZeroDate) {
            EXPECT_TRUE(rs.GetNull(fieldNo, buf));
          } else {
            ASSERT_FALSE(rs.GetNull(fieldNo, buf));
            EXPECT_EQ(rs.GetFieldAsVariant(fieldNo, buf).AsDateTime(), MyZeroDateValue);
          }
          continue;
        }
        ASSERT_FALSE(rs.GetNull(fieldNo, buf)) << *value;
        // A tolerance is needed because the two sides add up the fraction of the day by different
        // sums; 1e-9 days is about 86 microseconds.
        EXPECT_NEAR(rs.GetFieldAsVariant(fieldNo, buf).AsDateTime(), *expected, 1e-9) << *value;
        continue;
      }
      if (dt == dtBlob) {
        EXPECT_EQ(rs.GetBlob(fieldNo, buf)->GetAsBytes(), TypeBytes(*value));
        continue;
      }
      // Only the single-byte mode yields dtMemo, whose bytes must equal the client's UTF-8 text
      // unchanged. The Unicode counterpart, dtWideMemo, is compared in the switch after decoding.
      if (dt == dtMemo) {
        EXPECT_EQ(rs.GetBlob(fieldNo, buf)->GetAsAnsiString(), *value);
        continue;
      }
      ASSERT_FALSE(rs.GetNull(fieldNo, buf)) << *value;
      const Variant v = rs.GetFieldAsVariant(fieldNo, buf);
      // BIT shares its data type with ordinary integers but its text is raw bytes, so the column
      // type has to be asked as well.
      const bool bit = col.field.type == MYSQL_TYPE_BIT;
      switch (dt) {
        case dtInt8:
        case dtSmallint:
        case dtInteger:
        case dtLargeint:
          // BIGINT UNSIGNED is also stored as a signed 64-bit number, so 18446744073709551615
          // comes back as -1; the cast to unsigned restores it for the comparison.
          if (bit)
            EXPECT_EQ(static_cast<uint64_t>(v.AsInt64()), BigEndian(*value));
          else if (col.field.flags & UNSIGNED_FLAG)
            EXPECT_EQ(static_cast<uint64_t>(v.AsInt64()), std::strtoull(value->c_str(), nullptr, 10));
          else
            EXPECT_EQ(v.AsInt64(), std::strtoll(value->c_str(), nullptr, 10));
          break;
        case dtWord:
        case dtUInt32:
          EXPECT_EQ(v.AsUInt64(), std::strtoull(value->c_str(), nullptr, 10));
          break;
        case dtBoolean:
          // Any nonzero number counts as true, not just 1, since TINYINT(1) holds the full range
          // of a TINYINT.
          EXPECT_EQ(v.AsBoolean(), std::strtoll(value->c_str(), nullptr, 10) != 0);
          break;
        case dtFloat:
          // Compared without tolerance: both sides convert the same decimal text and must arrive
          // at the same double.
          EXPECT_EQ(v.AsDouble(), std::strtod(value->c_str(), nullptr)) << *value;
          break;
        case dtString:
        case dtExtString:
          EXPECT_EQ(v.AsAnsiString(), *value);
          break;
        case dtWideString:
        case dtExtWideString:
        case dtWideMemo:
          EXPECT_EQ(v.AsString(), UTF8ToString(*value));
          break;
        case dtBytes:
        case dtVarBytes:
        case dtExtVarBytes:
          EXPECT_EQ(v.AsBytes(), TypeBytes(*value));
          break;
        default:
          // A data type without a comparison fails here, so a new mapping cannot go by unchecked.
          ADD_FAILURE() << "no comparison for data type " << dt;
      }
    }
  }
  // One read past the last reference row must report the end; otherwise the record set holds more
  // rows than the client saw.
  rs.GetNextRecord(buf);
  EXPECT_TRUE(rs.GetEOF());
  rs.FreeRecBuf(buf);
}

// All four combinations of the two switches.
INSTANTIATE_TEST_SUITE_P(Settings, RecordSetTypes,
                         ::testing::Values(Settings{true, true}, Settings{true, false}, Settings{false, true},
                                           Settings{false, false}),
                         [](const ::testing::TestParamInfo<Settings>& info) {
                           // Test names must be unique and may hold only letters, digits and
                           // underscores, hence names joined like UnicodeZeroDateNull.
                           return std::string(info.param.useUnicode ? "Unicode" : "Ansi") +
                                  (info.param.nullForZeroDate ? "ZeroDateNull" : "ZeroDateKept");
                         });

// The mapping switches that the table above runs with their defaults.
TEST(RecordSetTypeOptions, TinyIntOneAndBitFollowEnableBooleanAndOptimizedBigInt) {
  TMySQLConnection conn;
  ApplyProviderSettings(conn, false);
  // This switch is set on the connection, before it connects, whereas EnableBoolean below is set
  // on the record set.
  conn.SetProp(pcOptimizedBigInt, true);
  conn.Connect(u"");
  TMySQLRecordset rs;
  rs.SetConnection(&conn);
  rs.SetProp(pcFetchAll, true);
  rs.SetProp(pcEnableBoolean, false);
  // A temporary table is enough here because the same connection creates and reads it.
  conn.ExecSQL(u"CREATE TEMPORARY TABLE flags (tb TINYINT(1), tbu TINYINT(1) UNSIGNED, "
               u"b8 BIT(8), b64 BIT(64), big11 BIGINT(11), big20 BIGINT(20))");
  // The value 200 does not fit a signed 8-bit integer, which is why the unsigned TINYINT needs
  // dtWord. In the 64-digit literal the eighth digit from the left is set, which is bit 56.
  conn.ExecSQL(u"INSERT INTO flags VALUES (-1, 200, b'00000101', "
               u"b'0000000100000000000000000000000000000000000000000000000000000000', 7, 8)");
  rs.SetSQL(u"SELECT * FROM flags");
  rs.Open();
  EXPECT_EQ(rs.Fields()[0]->DataType(), dtInt8);
  EXPECT_EQ(rs.Fields()[1]->DataType(), dtWord);
  EXPECT_EQ(rs.Fields()[2]->DataType(), dtInteger);   // BIT(8) is narrow enough for 32 bits
  EXPECT_EQ(rs.Fields()[3]->DataType(), dtLargeint);  // BIT(64) is not
  // The display width decides for BIGINT: 11 is narrowed to 32 bits, 20 is not.
  EXPECT_EQ(rs.Fields()[4]->DataType(), dtInteger);
  EXPECT_EQ(rs.Fields()[5]->DataType(), dtLargeint);
  uint8_t* buf = rs.AllocRecBuf();
  rs.SetToBegin();
  rs.GetNextRecord(buf);
  EXPECT_EQ(rs.GetFieldAsVariant(1, buf).AsInteger(), -1);
  EXPECT_EQ(rs.GetFieldAsVariant(2, buf).AsInteger(), 200);
  EXPECT_EQ(rs.GetFieldAsVariant(3, buf).AsInteger(), 5);
  // A value this large would be lost if BIT(64) were narrowed to 32 bits like BIT(8).
  EXPECT_EQ(rs.GetFieldAsVariant(4, buf).AsInt64(), int64_t{1} << 56);
  rs.FreeRecBuf(buf);
}

}  // namespace
