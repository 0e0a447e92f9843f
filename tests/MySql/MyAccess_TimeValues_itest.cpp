// Times read from the server and posted back: a row is found by the values it was read with, and
// a value nobody changed reaches the server as it came, through text rows and binary rows alike.
// A TIME may be negative and longer than a day, which the time field (a time of day) cannot show.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "MySql/MyAccess.h"
#include "platform/db/Fields.h"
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

}  // namespace
