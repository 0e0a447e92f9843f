// Columns read into string fields (FieldsAsString) by a prepared statement against the private
// server: every value of every column type reads as the text the unprepared statement reads from
// the same rows, on the own engine and on the client library; numbers, dates, times and their
// decimals and ZEROFILL padding included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "MySql/MyClasses.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/AllTypesTable.h"
#include "tests/MySql/MyTestConnection.h"
#include "tests/support/TestDb.h"

namespace {

// The values whose text the server writes by rules of its own: floats on both sides of the
// switch to exponents, fixed decimals, ZEROFILL widths, fractions of seconds.
const char* const kCreateExtra =
    "CREATE TABLE fas_extra (id INT NOT NULL PRIMARY KEY, d DOUBLE, f FLOAT, d3 DOUBLE(10,3), "
    "f2 FLOAT(7,2), fz FLOAT ZEROFILL, dz DOUBLE(8,2) ZEROFILL, iz INT(6) ZEROFILL, "
    "mz MEDIUMINT UNSIGNED ZEROFILL, y YEAR, dt3 DATETIME(3), t2 TIME(2), t6 TIME(6), da DATE)";

const char* const kExtraRows[] = {
    "(1, 1e15, 1e15, 1.5, 1.5, 1.5, 3.14159, 42, 7, 2024, '2024-01-02 03:04:05.678', "
    "'-838:59:59.5', '12:00:00.000001', '2024-02-29')",
    "(2, 1e14, 1.5e14, -12.3456, -3.145, 0, 0, 0, 0, 0, '0000-00-00 00:00:00', '00:00:00', "
    "'-00:00:01', '0000-00-00')",
    "(3, 1e-15, 1e-15, 0, 0, 12345.6789, 1, 1, 1, 1901, '1000-01-01 00:00:00.001', "
    "'12:00:00.01', '838:59:59', '9999-12-31')",
    "(4, 1e-16, 1e-16, 1e6, 99999.99, 16777217, 99999.99, 999999, 16777215, 2155, "
    "'9999-12-31 23:59:59.999', '-00:00:00.5', '00:00:00', '1000-01-01')",
    "(5, 0.30000000000000004, 3.14159265, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL, NULL)",
    "(6, -1.7976931348623157e308, -3.4e38, 1e9, 0.005, 999999.5, 0.005, 1, 1, 1999, "
    "'2038-01-19 03:14:07', '-01:02:03.04', '-10:00:00.123456', '2000-02-29')",
    "(7, 1.2345678901234568e16, 123456789, 0.0005, 0.015, 1e-10, 0.015, 2, 2, 2000, "
    "'1899-12-30 00:00:00', '100:00:00', '-838:59:59', '1970-01-01')",
};

bool IsStringType(TDataTypeCode dt) {
  return dt == dtString || dt == dtExtString || dt == dtWideString || dt == dtExtWideString;
}

std::unique_ptr<TMySQLConnection> OpenForFields(bool useUnicode, bool direct) {
  auto conn = std::make_unique<TMySQLConnection>();
  ApplyProviderSettings(*conn, useUnicode);
  conn->SetProp(pcDirect, direct);
  conn->Connect(u"");
  conn->ExecSQL(u"SET NAMES utf8mb4");
  conn->ExecSQL(u"SET SESSION sql_mode = ''");
  return conn;
}

// Parameters: UseUnicode, the own engine (else the client library).
class PreparedFieldsAsString : public ::testing::TestWithParam<std::tuple<bool, bool>> {
 protected:
  static void SetUpTestSuite() {
    auto conn = OpenForFields(true, true);
    conn->ExecSQL(u"DROP TABLE IF EXISTS rs_all_types");
    conn->ExecSQL(u"DROP TABLE IF EXISTS fas_extra");
    conn->ExecSQL(UTF8ToString(kCreate));
    for (const char* row : kRows)
      conn->ExecSQL(u"INSERT INTO rs_all_types VALUES " + UTF8ToString(row));
    conn->ExecSQL(UTF8ToString(kCreateExtra));
    for (const char* row : kExtraRows)
      conn->ExecSQL(u"INSERT INTO fas_extra VALUES " + UTF8ToString(row));
  }
  static void TearDownTestSuite() {
    auto conn = OpenForFields(true, true);
    conn->ExecSQL(u"DROP TABLE IF EXISTS rs_all_types");
    conn->ExecSQL(u"DROP TABLE IF EXISTS fas_extra");
  }

  static std::unique_ptr<TMySQLRecordset> OpenAsStrings(TMySQLConnection& conn,
                                                        const String& sql, bool prepared) {
    auto rs = std::make_unique<TMySQLRecordset>();
    rs->SetConnection(&conn);
    rs->SetProp(pcFetchAll, true);
    rs->SetProp(pcFieldsAsString, true);
    rs->SetSQL(sql);
    if (prepared) rs->Prepare();
    rs->Open();
    return rs;
  }

  // Both protocols over the statement, field by field; returns the text of the fields of the
  // row with the given id, read through the prepared statement, for spot checks.
  std::vector<String> Compare(const String& sql, int rows, int spotRow) {
    auto conn = OpenForFields(std::get<0>(GetParam()), std::get<1>(GetParam()));
    auto text = OpenAsStrings(*conn, sql, false);
    auto binary = OpenAsStrings(*conn, sql, true);
    EXPECT_TRUE(binary->MyCommand()->GetPrepared());
    EXPECT_EQ(binary->FieldCount(), text->FieldCount());
    if (binary->FieldCount() != text->FieldCount()) return {};
    EXPECT_EQ(binary->RecordCount(), rows);
    EXPECT_EQ(text->RecordCount(), rows);
    std::vector<String> spot;
    uint8_t* a = text->AllocRecBuf();
    uint8_t* b = binary->AllocRecBuf();
    text->SetToBegin();
    binary->SetToBegin();
    for (int r = 1; r <= rows; ++r) {
      text->GetNextRecord(a);
      binary->GetNextRecord(b);
      for (int i = 0; i < text->FieldCount(); ++i) {
        auto* field = static_cast<TMySQLFieldDesc*>(binary->Fields()[i]);
        const int no = i + 1;
        SCOPED_TRACE("row " + std::to_string(r) + ", column " + UTF8Encode(field->Name()));
        const TDataTypeCode dt = field->DataType();
        EXPECT_EQ(dt, text->Fields()[i]->DataType());
        const bool blob = dt == dtBlob || dt == dtMemo || dt == dtWideMemo;
        if (!blob) {
          EXPECT_TRUE(IsStringType(dt)) << "data type " << dt;
        }
        EXPECT_EQ(binary->GetNull(no, b), text->GetNull(no, a));
        String value;
        if (!binary->GetNull(no, b) && !text->GetNull(no, a)) {
          if (blob) {
            EXPECT_EQ(binary->GetBlob(no, b)->GetAsBytes(), text->GetBlob(no, a)->GetAsBytes());
          } else {
            value = binary->GetFieldAsVariant(no, b).AsString();
            EXPECT_EQ(UTF8Encode(value), UTF8Encode(text->GetFieldAsVariant(no, a).AsString()));
          }
        }
        if (r == spotRow) spot.push_back(value);
      }
    }
    text->FreeRecBuf(a);
    binary->FreeRecBuf(b);
    return spot;
  }
};

TEST_P(PreparedFieldsAsString, EveryColumnTypeReadsAsTheTextProtocolShowsIt) {
  const std::vector<String> row2 =
      Compare(u"SELECT * FROM rs_all_types ORDER BY id", static_cast<int>(std::size(kRows)), 2);
  // A few of the texts themselves, so that a shared fault of both paths shows too.
  ASSERT_GE(row2.size(), 26u);
  EXPECT_EQ(row2[1], u"-128");
  EXPECT_EQ(row2[2], u"-1") << "a TINYINT(1) of width 1 reads whole";
  EXPECT_EQ(row2[12], u"18446744073709551615");
  EXPECT_EQ(row2[15], u"-1.7976931348623157e308");
  EXPECT_EQ(row2[19], u"0000-00-00");
  EXPECT_EQ(row2[21], u"9999-12-31 23:59:59.999999");
  EXPECT_EQ(row2[24], u"-838:59:59");
  EXPECT_EQ(row2[25], u"1901");
}

TEST_P(PreparedFieldsAsString, FloatsDecimalsAndZeroFillReadAsTheTextProtocolShowsThem) {
  const std::vector<String> row1 =
      Compare(u"SELECT * FROM fas_extra ORDER BY id", static_cast<int>(std::size(kExtraRows)), 1);
  ASSERT_EQ(row1.size(), 14u);
  EXPECT_EQ(row1[1], u"1e15");
  EXPECT_EQ(row1[3], u"1.500");
  EXPECT_EQ(row1[5], u"0000000001.5");
  EXPECT_EQ(row1[7], u"000042");
  EXPECT_EQ(row1[10], u"2024-01-02 03:04:05.678");
  EXPECT_EQ(row1[11], u"-838:59:59.50");
  // Texts longer than the column's display width read whole.
  const std::vector<String> row3 =
      Compare(u"SELECT f, d3 FROM fas_extra WHERE id IN (3, 6) ORDER BY id", 2, 1);
  ASSERT_EQ(row3.size(), 2u);
  EXPECT_EQ(row3[0], u"0.000000000000001");
  const std::vector<String> row6 =
      Compare(u"SELECT f, d3 FROM fas_extra WHERE id IN (3, 6) ORDER BY id", 2, 2);
  ASSERT_EQ(row6.size(), 2u);
  EXPECT_EQ(row6[1], u"9999999.999");
}

INSTANTIATE_TEST_SUITE_P(Settings, PreparedFieldsAsString,
                         ::testing::Values(std::tuple{true, true}, std::tuple{false, true},
                                           std::tuple{true, false}),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "Unicode" : "Ansi") +
                                  (std::get<1>(info.param) ? "OwnEngine" : "ClientLibrary");
                         });

}  // namespace
