// Numbers posted through the query component and its generated statements, against the private
// server: a value set on a field reaches its column whole.
#include <gtest/gtest.h>

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

class MyNumberValues : public ::testing::Test {
 protected:
  void SetUp() override {
    check.Exec(u"DROP TABLE IF EXISTS num_values");
    ApplyTestSettings(conn);
    query.SetConnection(&conn);
  }
  void TearDown() override {
    query.Close();
    check.Exec(u"DROP TABLE IF EXISTS num_values");
  }

  TOtherSession check;
  TMyConnection conn{nullptr};
  TInspectedQuery query{nullptr};
};

// Doubles that need sixteen or seventeen digits to be told from their neighbours: the column
// must hold the very double that was set, and a DECIMAL every digit it was given.
TEST_F(MyNumberValues, ASetDoubleReachesItsColumnWithEveryDigit) {
  check.Exec(
      u"CREATE TABLE num_values (id INT PRIMARY KEY, db DOUBLE, dc DECIMAL(20,6), "
      u"dn DECIMAL(18,16))");
  check.Exec(u"INSERT INTO num_values VALUES (1, 0, 0, 0)");
  query.SetSQLText(u"SELECT * FROM num_values");
  query.Open();
  struct Case {
    const char16_t* field;
    double value;
    const char16_t* serverSays;  // SQL that is 1 when the column holds the value
  };
  const Case cases[] = {
      {u"db", 0.1 + 0.2, u"SELECT db = 0.30000000000000004 FROM num_values"},
      {u"db", 1.0 / 3.0, u"SELECT db = 1e0/3 FROM num_values"},
      {u"db", -1.2345678901234567e+300, u"SELECT db = -1.2345678901234567e+300 FROM num_values"},
      {u"dc", 1234567890.123456, u"SELECT dc = 1234567890.123456 FROM num_values"},
      {u"dn", 0.1234567890123456, u"SELECT dn = 0.1234567890123456 FROM num_values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(UTF8Encode(String(c.serverSays)));
    query.Edit();
    query.FieldByName(c.field)->SetAsFloat(c.value);
    query.Post();
    EXPECT_EQ(check.One(c.serverSays), u"1");
  }
}

}  // namespace
