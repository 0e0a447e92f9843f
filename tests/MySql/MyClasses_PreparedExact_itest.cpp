// Fixed-width values of binary rows (integers of every width and sign, floats, dates, date-times,
// times, years) land in the record store as exactly the values the server holds: each column type
// is read through a prepared record set, on the own engine and on the client library, and every
// value is compared with the number or date it was inserted as, not with another read path.
// NULLs between values show that a NULL row leaves no value and a value row no NULL flag behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MySql/MyClasses.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

enum class TExactKind { Int, Float, Moment };

// One inserted value and what it must read back as; a NULL has no expectation.
struct TExactValue {
  const char* Literal;
  bool IsNull;
  int64_t Int;
  double Real;  // a float, or a date-time as days since 1899-12-30
};

TExactValue ExactInt(const char* literal, int64_t value) { return {literal, false, value, 0}; }
TExactValue ExactReal(const char* literal, double value) { return {literal, false, 0, value}; }
TExactValue ExactNull() { return {"NULL", true, 0, 0}; }

struct TExactColumn {
  const char* SqlType;
  TExactKind Kind;
  std::vector<TExactValue> Values;
};

TDateTime At(uint16_t y, uint16_t m, uint16_t d, uint16_t h = 0, uint16_t n = 0, uint16_t s = 0,
             uint16_t ms = 0) {
  return EncodeDate(y, m, d) + EncodeTime(h, n, s, ms);
}

// A TIME over a day: whole days plus the time of day, negative as a whole.
TDateTime Span(bool negative, uint16_t hours, uint16_t n, uint16_t s) {
  const TDateTime t = hours / 24 + EncodeTime(static_cast<uint16_t>(hours % 24), n, s, 0);
  return negative ? -t : t;
}

const std::vector<TExactColumn>& ExactColumns() {
  static const std::vector<TExactColumn> columns = {
      {"TINYINT", TExactKind::Int,
       {ExactInt("-128", -128), ExactInt("127", 127), ExactNull(), ExactInt("-1", -1),
        ExactInt("0", 0)}},
      {"TINYINT UNSIGNED", TExactKind::Int,
       {ExactInt("255", 255), ExactInt("0", 0), ExactNull(), ExactInt("128", 128)}},
      {"SMALLINT", TExactKind::Int,
       {ExactInt("-32768", -32768), ExactInt("32767", 32767), ExactNull(), ExactInt("-2", -2)}},
      {"SMALLINT UNSIGNED", TExactKind::Int,
       {ExactInt("65535", 65535), ExactNull(), ExactInt("32768", 32768)}},
      {"MEDIUMINT", TExactKind::Int,
       {ExactInt("-8388608", -8388608), ExactInt("8388607", 8388607), ExactNull(),
        ExactInt("-3", -3)}},
      {"MEDIUMINT UNSIGNED", TExactKind::Int,
       {ExactInt("16777215", 16777215), ExactNull(), ExactInt("8388608", 8388608)}},
      {"INT", TExactKind::Int,
       {ExactInt("-2147483648", INT32_MIN), ExactInt("2147483647", INT32_MAX), ExactNull(),
        ExactInt("-4", -4)}},
      {"INT UNSIGNED", TExactKind::Int,
       {ExactInt("4294967295", 4294967295LL), ExactNull(), ExactInt("2147483648", 2147483648LL)}},
      {"BIGINT", TExactKind::Int,
       {ExactInt("-9223372036854775808", INT64_MIN), ExactInt("9223372036854775807", INT64_MAX),
        ExactNull(), ExactInt("-5", -5), ExactInt("-4294967296", -4294967296LL)}},
      {"YEAR", TExactKind::Int,
       {ExactInt("1901", 1901), ExactInt("2155", 2155), ExactNull(), ExactInt("2024", 2024)}},
      // A FLOAT comes as the single the server keeps: the nearest float to the literal.
      {"FLOAT", TExactKind::Float,
       {ExactReal("-1.5", -1.5), ExactReal("3.40282e38", static_cast<float>(3.40282e38)),
        ExactNull(), ExactReal("0.1", static_cast<float>(0.1)), ExactReal("-16777216", -16777216)}},
      {"DOUBLE", TExactKind::Float,
       {ExactReal("-1.7976931348623157e308", -1.7976931348623157e308),
        ExactReal("2.2250738585072014e-308", 2.2250738585072014e-308), ExactNull(),
        ExactReal("0.1", 0.1), ExactReal("-0.0", 0.0), ExactReal("123456789.125", 123456789.125)}},
      {"DATE", TExactKind::Moment,
       {ExactReal("'1000-01-01'", At(1000, 1, 1)), ExactReal("'9999-12-31'", At(9999, 12, 31)),
        ExactNull(), ExactReal("'2024-02-29'", At(2024, 2, 29)),
        ExactReal("'1899-12-30'", At(1899, 12, 30))}},
      {"DATETIME", TExactKind::Moment,
       {ExactReal("'1900-01-01 00:00:00'", At(1900, 1, 1)),
        ExactReal("'9999-12-31 23:59:59'", At(9999, 12, 31, 23, 59, 59)), ExactNull(),
        ExactReal("'2024-02-29 12:34:56'", At(2024, 2, 29, 12, 34, 56))}},
      {"DATETIME(3)", TExactKind::Moment,
       {ExactReal("'2024-02-29 12:34:56.789'", At(2024, 2, 29, 12, 34, 56, 789)), ExactNull(),
        ExactReal("'2000-01-01 00:00:00.001'", At(2000, 1, 1, 0, 0, 0, 1))}},
      {"TIME", TExactKind::Moment,
       {ExactReal("'-838:59:59'", Span(true, 838, 59, 59)),
        ExactReal("'838:59:59'", Span(false, 838, 59, 59)), ExactNull(),
        ExactReal("'-00:00:01'", Span(true, 0, 0, 1)), ExactReal("'13:14:15'", Span(false, 13, 14, 15)),
        ExactReal("'00:00:00'", 0)}},
  };
  return columns;
}

std::unique_ptr<TMySQLConnection> OpenExactConnection(bool direct) {
  auto conn = std::make_unique<TMySQLConnection>();
  ApplyProviderSettings(*conn);
  conn->SetProp(pcDirect, direct);
  conn->Connect(u"");
  conn->ExecSQL(u"SET SESSION sql_mode = ''");
  return conn;
}

// Parameter: the own engine (true) or the client library.
class PreparedExactValues : public ::testing::TestWithParam<bool> {};

TEST_P(PreparedExactValues, EveryFixedWidthValueReadsBackAsInserted) {
  auto conn = OpenExactConnection(GetParam());
  for (const TExactColumn& column : ExactColumns()) {
    SCOPED_TRACE(column.SqlType);
    conn->ExecSQL(u"DROP TABLE IF EXISTS pr_exact");
    conn->ExecSQL(u"CREATE TABLE pr_exact (id INT NOT NULL PRIMARY KEY, v " +
                  UTF8ToString(column.SqlType) + u")");
    std::string insert = "INSERT INTO pr_exact VALUES ";
    for (size_t r = 0; r < column.Values.size(); ++r)
      insert += (r ? ", (" : "(") + std::to_string(r + 1) + ", " + column.Values[r].Literal + ")";
    conn->ExecSQL(UTF8ToString(insert));

    TMySQLRecordset rs;
    rs.SetConnection(conn.get());
    rs.SetProp(pcFetchAll, true);
    rs.SetSQL(u"SELECT v FROM pr_exact ORDER BY id");
    rs.Prepare();
    rs.Open();
    ASSERT_TRUE(rs.MyCommand()->GetPrepared());
    ASSERT_EQ(rs.RecordCount(), static_cast<int>(column.Values.size()));
    uint8_t* record = rs.AllocRecBuf();
    rs.SetToBegin();
    for (const TExactValue& expected : column.Values) {
      SCOPED_TRACE(expected.Literal);
      rs.GetNextRecord(record);
      ASSERT_EQ(rs.GetNull(1, record), expected.IsNull);
      if (expected.IsNull) continue;
      const Variant value = rs.GetFieldAsVariant(1, record);
      switch (column.Kind) {
        case TExactKind::Int: EXPECT_EQ(value.AsInt64(), expected.Int); break;
        case TExactKind::Float: EXPECT_EQ(value.AsDouble(), expected.Real); break;
        // A millisecond is about 1.2e-8 of a day: the bound tells every millisecond apart.
        case TExactKind::Moment: EXPECT_NEAR(value.AsDateTime(), expected.Real, 1e-9); break;
      }
    }
    rs.FreeRecBuf(record);
    rs.Close();
  }
  conn->ExecSQL(u"DROP TABLE IF EXISTS pr_exact");
}

INSTANTIATE_TEST_SUITE_P(BackEnds, PreparedExactValues, ::testing::Values(true, false),
                         [](const auto& info) {
                           return std::string(info.param ? "OwnEngine" : "ClientLibrary");
                         });

}  // namespace
