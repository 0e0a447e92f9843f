// Times and date-times read from the server and posted back: a row is found by the values it was
// read with, and a value nobody changed reaches the server as it came, through text rows and
// binary rows alike. A TIME may be negative and longer than a day, which the time field (a time
// of day) cannot show; a column may hold milliseconds, and a typed value may have them.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "MySql/MyAccess.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

// Each value is its own row, told apart by its name.
const char* const kTimes[] = {"-12:30:00", "-00:00:01", "838:59:59", "-838:59:59", "25:00:00",
                              "12:00:00"};

// Parameters: rows read by a prepared statement; a key with every column written (else no key,
// each row found by all its values).
class MyTimeValues : public ::testing::TestWithParam<std::tuple<bool, bool>> {
 protected:
  void SetUp() override {
    keyed = std::get<1>(GetParam());
    check.Exec(u"DROP TABLE IF EXISTS tv_times");
    check.Exec(keyed ? u"CREATE TABLE tv_times (n VARCHAR(20) PRIMARY KEY, t TIME)"
                     : u"CREATE TABLE tv_times (n VARCHAR(20), t TIME)");
    for (const char* time : kTimes)
      check.Exec(UTF8ToString(std::string("INSERT INTO tv_times VALUES ('") + time + "', '" +
                              time + "')"));
    ApplyTestSettings(conn);
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT n, t FROM tv_times");
    query.Options()->UpdateAllFields = keyed;
    if (std::get<0>(GetParam())) query.Prepare();
    query.Open();
  }
  void TearDown() override {
    query.Close();
    check.Exec(u"DROP TABLE IF EXISTS tv_times");
  }

  // Posts a change of the row's other column; the error text when the post fails.
  std::string RenameRow(const std::string& name) {
    if (!query.Locate(u"n", Variant(UTF8ToString(name)), {})) return "row not read";
    try {
      query.Edit();
      query.FieldByName(u"n")->SetAsString(UTF8ToString("~" + name));
      query.Post();
    } catch (const Exception& e) {
      query.Cancel();
      return UTF8Encode(e.Message());
    }
    return "";
  }
  std::string ServerTime(const std::string& name) {
    return UTF8Encode(check.One(UTF8ToString("SELECT CAST(t AS CHAR) FROM tv_times WHERE n = '" +
                                             name + "'")));
  }

  TOtherSession check;
  TMyConnection conn{nullptr};
  TInspectedQuery query{nullptr};
  bool keyed = false;
};

TEST_P(MyTimeValues, AnotherColumnPostedLeavesTheTimeAsItWas) {
  for (const char* time : kTimes) {
    SCOPED_TRACE(time);
    EXPECT_EQ(RenameRow(time), "");
    EXPECT_EQ(ServerTime(std::string("~") + time), time);
  }
}

INSTANTIATE_TEST_SUITE_P(TextAndBinaryRows, MyTimeValues,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

// Columns with and without milliseconds, in a table without a key. Parameter: rows read by a
// prepared statement.
class MyTimeFractions : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    check.Exec(u"DROP TABLE IF EXISTS tv_fractions");
    check.Exec(u"CREATE TABLE tv_fractions (n VARCHAR(20), t3 TIME(3), d3 DATETIME(3), t0 TIME, "
               u"d0 DATETIME)");
    check.Exec(u"INSERT INTO tv_fractions VALUES ('read', '-10:00:00.123', "
               u"'2024-01-02 03:04:05.120', '10:00:00', '2024-01-02 03:04:05')");
    ApplyTestSettings(conn);
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT * FROM tv_fractions");
    if (GetParam()) query.Prepare();
    query.Open();
  }
  void TearDown() override {
    query.Close();
    check.Exec(u"DROP TABLE IF EXISTS tv_fractions");
  }

  // Renames the current row and posts; the error text when the post fails.
  std::string Rename(const char* name) {
    try {
      query.Edit();
      query.FieldByName(u"n")->SetAsString(UTF8ToString(name));
      query.Post();
    } catch (const Exception& e) {
      query.Cancel();
      return UTF8Encode(e.Message());
    }
    return "";
  }
  std::string Server(const char* column, const char* name) {
    return UTF8Encode(check.One(UTF8ToString(std::string("SELECT CAST(") + column +
                                             " AS CHAR) FROM tv_fractions WHERE n = '" + name +
                                             "'")));
  }

  TOtherSession check;
  TMyConnection conn{nullptr};
  TInspectedQuery query{nullptr};
};

TEST_P(MyTimeFractions, ARowReadWithMillisecondsIsFoundAndKeepsThem) {
  EXPECT_EQ(Rename("renamed"), "");
  EXPECT_EQ(Server("t3", "renamed"), "-10:00:00.123");
  EXPECT_EQ(Server("d3", "renamed"), "2024-01-02 03:04:05.120");
}

TEST_P(MyTimeFractions, TypedMillisecondsAreWrittenAndTheRowIsFoundAgain) {
  const TDateTime day = EncodeDate(2025, 6, 7);
  query.Append();
  query.FieldByName(u"n")->SetAsString(u"typed");
  query.FieldByName(u"t3")->SetAsDateTime(EncodeTime(10, 0, 0, 250));
  query.FieldByName(u"d3")->SetAsDateTime(day + EncodeTime(3, 4, 5, 678));
  // Columns without fractions keep whole seconds of a value typed with milliseconds.
  query.FieldByName(u"t0")->SetAsDateTime(EncodeTime(10, 0, 0, 400));
  query.FieldByName(u"d0")->SetAsDateTime(day + EncodeTime(3, 4, 5, 300));
  query.Post();
  EXPECT_EQ(Server("t3", "typed"), "10:00:00.250");
  EXPECT_EQ(Server("d3", "typed"), "2025-06-07 03:04:05.678");
  EXPECT_EQ(Server("t0", "typed"), "10:00:00");
  EXPECT_EQ(Server("d0", "typed"), "2025-06-07 03:04:05");

  // The record still holds the typed milliseconds; the row is found by what the columns keep.
  EXPECT_EQ(Rename("again"), "");
  EXPECT_EQ(Server("t3", "again"), "10:00:00.250");
}

INSTANTIATE_TEST_SUITE_P(TextAndBinaryRows, MyTimeFractions, ::testing::Bool());

// Columns with microseconds: a row is found by every fraction digit its columns keep, and a
// value nobody changed goes back with all of them, whether the post names every column or only
// the changed one. Parameters: rows read by a prepared statement; a key (rows found by the key
// and the TIMESTAMP's row version) or none (rows found by all their values).
class MyTimeMicroseconds : public ::testing::TestWithParam<std::tuple<bool, bool>> {
 protected:
  void SetUp() override {
    keyed = std::get<1>(GetParam());
    check.Exec(u"DROP TABLE IF EXISTS tv_micro");
    check.Exec(String(u"CREATE TABLE tv_micro (") + (keyed ? u"id INT PRIMARY KEY, " : u"") +
               u"n VARCHAR(20), t6 TIME(6), d6 DATETIME(6), d4 DATETIME(4), "
               u"ts6 TIMESTAMP(6) NULL DEFAULT NULL)");
    check.Exec(String(u"INSERT INTO tv_micro VALUES (") + (keyed ? u"1, " : u"") +
               u"'read', '-10:00:00.123456', '2024-01-02 03:04:05.654321', "
               u"'2024-01-02 03:04:05.1234', '2026-01-02 03:04:05.000001')");
    ApplyTestSettings(conn);
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT * FROM tv_micro");
    query.Options()->SetCheckRowVersion(keyed);
    if (std::get<0>(GetParam())) query.Prepare();
    query.Open();
  }
  void TearDown() override {
    query.Close();
    check.Exec(u"DROP TABLE IF EXISTS tv_micro");
  }

  std::string Rename(const char* name, bool allFields) {
    query.Options()->UpdateAllFields = allFields;
    try {
      query.Edit();
      query.FieldByName(u"n")->SetAsString(UTF8ToString(name));
      query.Post();
    } catch (const Exception& e) {
      query.Cancel();
      return UTF8Encode(e.Message());
    }
    return "";
  }
  std::string Server(const char* column, const char* name) {
    return UTF8Encode(check.One(UTF8ToString(std::string("SELECT CAST(") + column +
                                             " AS CHAR) FROM tv_micro WHERE n = '" + name +
                                             "'")));
  }

  TOtherSession check;
  TMyConnection conn{nullptr};
  TInspectedQuery query{nullptr};
  bool keyed = false;
};

TEST_P(MyTimeMicroseconds, ARowReadWithMicrosecondsIsFoundAndKeepsThem) {
  for (bool allFields : {false, true}) {
    const char* name = allFields ? "all" : "changed";
    SCOPED_TRACE(name);
    ASSERT_EQ(Rename(name, allFields), "");
    EXPECT_EQ(Server("t6", name), "-10:00:00.123456");
    EXPECT_EQ(Server("d6", name), "2024-01-02 03:04:05.654321");
    EXPECT_EQ(Server("d4", name), "2024-01-02 03:04:05.1234");
    EXPECT_EQ(Server("ts6", name), "2026-01-02 03:04:05.000001");
  }
}

INSTANTIATE_TEST_SUITE_P(TextAndBinaryRows, MyTimeMicroseconds,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

// The zero date reads as NULL; a row without a key that holds it, or a true NULL, is found.
TEST(MyZeroDates, RowsWithZeroDatesOrNullsAreFoundWithoutAKey) {
  TOtherSession check;
  check.Exec(u"SET SESSION sql_mode = ''");
  check.Exec(u"DROP TABLE IF EXISTS tv_zero_dates");
  check.Exec(u"CREATE TABLE tv_zero_dates (n VARCHAR(20), d DATE NULL, dt DATETIME NULL)");
  check.Exec(u"INSERT INTO tv_zero_dates VALUES ('zero', '0000-00-00', '0000-00-00 00:00:00'), "
             u"('null', NULL, NULL)");
  for (bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "binary rows" : "text rows");
    TMyConnection conn{nullptr};
    ApplyTestSettings(conn);
    TInspectedQuery query{nullptr};
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT * FROM tv_zero_dates ORDER BY n DESC");
    if (prepared) query.Prepare();
    query.Open();
    for (; !query.Eof(); query.Next()) {
      const String name = query.FieldByName(u"n")->AsString();
      ASSERT_TRUE(query.FieldByName(u"dt")->IsNull());
      query.Edit();
      query.FieldByName(u"n")->SetAsString(name + u"+");
      EXPECT_NO_THROW(query.Post()) << UTF8Encode(name);
      if (query.State() != dsBrowse) query.Cancel();
    }
  }
  EXPECT_EQ(check.One(u"SELECT CONCAT(n, ' ', CAST(d AS CHAR), ' ', CAST(dt AS CHAR)) FROM "
                      u"tv_zero_dates WHERE d = 0"),
            u"zero++ 0000-00-00 0000-00-00 00:00:00");
  EXPECT_EQ(check.One(u"SELECT n FROM tv_zero_dates WHERE d IS NULL AND dt IS NULL"), u"null++");
  check.Exec(u"DROP TABLE IF EXISTS tv_zero_dates");
}

}  // namespace
