// Time values keep their microseconds wherever they become a parameter: written into the
// statement as a literal or sent to a prepared statement, a date-time or a time with six fraction
// digits finds the row that holds it, and a value read from such a column finds its row again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MySql/MyAccess.h"
#include "MySql/MyClasses_TimeMicros.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

class MicrosParams : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TOtherSession admin;
    admin.Exec(u"DROP TABLE IF EXISTS mp_times");
    admin.Exec(u"CREATE TABLE mp_times (id INT PRIMARY KEY, d DATETIME(6), t TIME(6))");
    admin.Exec(
        u"INSERT INTO mp_times VALUES (1, '2024-05-06 07:08:09.654321', '01:02:03.654321'), "
        u"(2, '2024-05-06 07:08:09.654000', '01:02:03.654000'), "
        u"(3, '1890-01-02 03:04:05.000007', '00:00:00.000001')");
  }

  void SetUp() override {
    ApplyTestSettings(conn);
    conn.SetConnected(true);
  }

  // The ids the query finds with the parameter set by `set`, as "1,2" (empty for none).
  String Find(const char16_t* column, bool prepared, const std::function<void(TDAParam&)>& set) {
    TMyQuery query(nullptr);
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT id FROM mp_times WHERE " + String(column) + u" = :v ORDER BY id");
    set(*query.ParamByName(u"v"));
    if (prepared) query.Prepare();
    query.Open();
    String ids;
    for (; !query.Eof(); query.Next())
      ids += (ids.empty() ? u"" : u",") + query.Fields()->Fields(0)->AsString();
    return ids;
  }

  TMyConnection conn{nullptr};
};

TDateTime MicrosAt(TDateTime date, uint32_t h, uint32_t n, uint32_t s, uint32_t micros) {
  TDateTime value = 0;
  EXPECT_TRUE(TryJoinDateTimeMicros(date, h, n, s, micros, value));
  return value;
}

TDateTime TimeOf(uint32_t h, uint32_t n, uint32_t s, uint32_t micros) {
  TDateTime value = 0;
  EXPECT_TRUE(TryEncodeTimeMicros(h, n, s, micros, value));
  return value;
}

TEST_F(MicrosParams, ADateTimeOrTimeParameterKeepsItsMicroseconds) {
  struct TCase {
    const char* Name;
    const char16_t* Column;
    std::function<void(TDAParam&)> Set;
    const char16_t* Ids;
  } cases[] = {
      {"DateTimeMicros", u"d",
       [](TDAParam& p) { p.SetAsDateTime(MicrosAt(EncodeDate(2024, 5, 6), 7, 8, 9, 654321)); }, u"1"},
      {"DateTimeMillis", u"d",
       [](TDAParam& p) { p.SetAsDateTime(MicrosAt(EncodeDate(2024, 5, 6), 7, 8, 9, 654000)); }, u"2"},
      {"DateTimeBeforeDayZero", u"d",
       [](TDAParam& p) { p.SetAsDateTime(MicrosAt(EncodeDate(1890, 1, 2), 3, 4, 5, 7)); }, u"3"},
      {"TimeMicros", u"t", [](TDAParam& p) { p.SetAsTime(TimeOf(1, 2, 3, 654321)); }, u"1"},
      {"TimeOneMicro", u"t", [](TDAParam& p) { p.SetAsTime(TimeOf(0, 0, 0, 1)); }, u"3"},
  };
  for (const TCase& c : cases) {
    for (bool prepared : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (prepared ? " prepared" : " as text"));
      EXPECT_EQ(UTF8Encode(Find(c.Column, prepared, c.Set)), UTF8Encode(c.Ids));
    }
  }
}

// A value the record store read with microseconds goes back with them.
TEST_F(MicrosParams, AValueReadWithMicrosecondsFindsItsRowAgain) {
  TMySQLRecordset rs;
  rs.SetConnection(conn.MySQLConnection());
  rs.SetProp(pcFetchAll, true);
  rs.SetSQL(u"SELECT id, d, t FROM mp_times ORDER BY id");
  rs.Open();
  uint8_t* buf = rs.AllocRecBuf();
  rs.SetToBegin();
  int rows = 0;
  for (rs.GetNextRecord(buf); !rs.GetEOF(); rs.GetNextRecord(buf)) {
    ++rows;
    const String id = rs.GetFieldAsVariant(1, buf).AsString();
    const TDateTime d = rs.GetFieldAsVariant(2, buf).AsDateTime();
    const TDateTime t = rs.GetFieldAsVariant(3, buf).AsDateTime();
    for (bool prepared : {false, true}) {
      SCOPED_TRACE(UTF8Encode(id) + (prepared ? " prepared" : " as text"));
      EXPECT_EQ(UTF8Encode(Find(u"d", prepared, [&](TDAParam& p) { p.SetAsDateTime(d); })),
                UTF8Encode(id));
      EXPECT_EQ(UTF8Encode(Find(u"t", prepared, [&](TDAParam& p) { p.SetAsTime(t); })),
                UTF8Encode(id));
    }
  }
  rs.FreeRecBuf(buf);
  EXPECT_EQ(rows, 3);
}

}  // namespace
