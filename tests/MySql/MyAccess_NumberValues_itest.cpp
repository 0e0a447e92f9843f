// Numbers posted through the query component and its generated statements, against the private
// server: a value set on a field reaches its column whole, and a row of a table without a key,
// found by all its values, is found again whatever FLOAT, DOUBLE or DECIMAL values it holds.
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

// A table without a key: an edit finds its row by every value the row was read with. The values
// here are the ones the server gave, none of them set by the user.
TEST_F(MyNumberValues, ARowWithoutAKeyIsFoundByItsNumbers) {
  check.Exec(
      u"CREATE TABLE num_values (name VARCHAR(20), fl FLOAT, fd FLOAT(7,2), db DOUBLE, "
      u"dc DECIMAL(20,6))");
  const char16_t* const rows[] = {
      u"1.1, 2.5, 1, 1",             // a FLOAT a double cannot hold
      u"-3.14159, 1.1, 1, 1",        // six digits, and two decimals
      u"1, 1, 1e0/3, 1",             // a DOUBLE of sixteen digits
      u"1, 1, 0.1e0 + 0.2e0, 1",     // and of seventeen
      u"1, 1, 1, 1234567890.123456",  // a DECIMAL of sixteen digits
      u"1e-10, 1, -2.2250738585072014e-308, 0.000001",
  };
  for (const char16_t* values : rows) {
    SCOPED_TRACE(UTF8Encode(String(values)));
    check.Exec(u"DELETE FROM num_values");
    check.Exec(String(u"INSERT INTO num_values VALUES ('before', ") + values + u")");
    query.Close();
    query.SetSQLText(u"SELECT * FROM num_values");
    query.Open();
    query.Edit();
    query.FieldByName(u"name")->SetAsString(u"after");
    EXPECT_NO_THROW(query.Post());
    EXPECT_EQ(check.One(u"SELECT name FROM num_values"), u"after");
    query.Cancel();
  }

  // A FLOAT typed with more digits than the column keeps: the next edit, before any re-read,
  // finds the row by the value typed.
  query.Edit();
  query.FieldByName(u"fl")->SetAsFloat(3.1415926);
  query.Post();
  query.Edit();
  query.FieldByName(u"name")->SetAsString(u"again");
  EXPECT_NO_THROW(query.Post());
  EXPECT_EQ(check.One(u"SELECT name FROM num_values"), u"again");
}

// Two rows alike in a table without a key: an edit or a delete of one record touches one row.
TEST_F(MyNumberValues, OneOfTwoRowsAlikeIsChangedAlone) {
  check.Exec(u"CREATE TABLE num_values (name VARCHAR(20), amount DECIMAL(10,2))");
  check.Exec(u"INSERT INTO num_values VALUES ('same', 1.5), ('same', 1.5)");
  query.SetSQLText(u"SELECT * FROM num_values");
  query.Open();
  query.Edit();
  query.FieldByName(u"amount")->SetAsFloat(2.25);
  EXPECT_NO_THROW(query.Post());
  EXPECT_EQ(check.One(u"SELECT GROUP_CONCAT(amount ORDER BY amount) FROM num_values"),
            u"1.50,2.25");
  query.Last();
  EXPECT_NO_THROW(query.Delete());
  EXPECT_EQ(check.One(u"SELECT COUNT(*) FROM num_values"), u"1");
  EXPECT_EQ(query.RecordCount(), 1);
}

}  // namespace
