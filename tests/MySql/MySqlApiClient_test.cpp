// The client-library call table's records against the installed library's own header: the
// table builds the library's bind and time records itself, so their layout must be the
// library's to the byte.
#include <mysql.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>

#include "MySql/MyClasses_Connection.h"
#include "MySql/MySqlApiClient.h"
#include "MySql/MyClasses_Error.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/support/FakePackets.h"

namespace {

TEST(ClientLibraryRecords, TheBindAndTimeRecordsAreTheLibrarys) {
  EXPECT_EQ(sizeof(TMYSQL_LIBBIND), sizeof(MYSQL_BIND));
  EXPECT_EQ(offsetof(TMYSQL_LIBBIND, length), offsetof(MYSQL_BIND, length));
  EXPECT_EQ(offsetof(TMYSQL_LIBBIND, is_null), offsetof(MYSQL_BIND, is_null));
  EXPECT_EQ(offsetof(TMYSQL_LIBBIND, buffer), offsetof(MYSQL_BIND, buffer));
  EXPECT_EQ(offsetof(TMYSQL_LIBBIND, error), offsetof(MYSQL_BIND, error));
  EXPECT_EQ(offsetof(TMYSQL_LIBBIND, buffer_length), offsetof(MYSQL_BIND, buffer_length));
  EXPECT_EQ(offsetof(TMYSQL_LIBBIND, offset), offsetof(MYSQL_BIND, offset));
  EXPECT_EQ(offsetof(TMYSQL_LIBBIND, length_value), offsetof(MYSQL_BIND, length_value));
  EXPECT_EQ(offsetof(TMYSQL_LIBBIND, buffer_type), offsetof(MYSQL_BIND, buffer_type));
  EXPECT_EQ(offsetof(TMYSQL_LIBBIND, is_unsigned), offsetof(MYSQL_BIND, is_unsigned));
  EXPECT_EQ(offsetof(TMYSQL_LIBBIND, is_null_value), offsetof(MYSQL_BIND, is_null_value));

  EXPECT_EQ(sizeof(TMYSQL_LIBTIME), sizeof(MYSQL_TIME));
  EXPECT_EQ(offsetof(TMYSQL_LIBTIME, second), offsetof(MYSQL_TIME, second));
  EXPECT_EQ(offsetof(TMYSQL_LIBTIME, second_part), offsetof(MYSQL_TIME, second_part));
  EXPECT_EQ(offsetof(TMYSQL_LIBTIME, neg), offsetof(MYSQL_TIME, neg));
  EXPECT_EQ(offsetof(TMYSQL_LIBTIME, time_type), offsetof(MYSQL_TIME, time_type));
}

// The field structure the table reads through its layout of the 4.1 clients.
TEST(ClientLibraryRecords, TheFieldLayoutIsTheLibrarys) {
  const TMySqlFieldLayout layout = MySqlFieldLayout(4, sizeof(void*), sizeof(unsigned long));
  EXPECT_EQ(layout.Name, static_cast<int>(offsetof(MYSQL_FIELD, name)));
  EXPECT_EQ(layout.OrgName, static_cast<int>(offsetof(MYSQL_FIELD, org_name)));
  EXPECT_EQ(layout.Table, static_cast<int>(offsetof(MYSQL_FIELD, table)));
  EXPECT_EQ(layout.OrgTable, static_cast<int>(offsetof(MYSQL_FIELD, org_table)));
  EXPECT_EQ(layout.Length, static_cast<int>(offsetof(MYSQL_FIELD, length)));
  EXPECT_EQ(layout.LengthWidth, static_cast<int>(sizeof(MYSQL_FIELD::length)));
  EXPECT_EQ(layout.Flags, static_cast<int>(offsetof(MYSQL_FIELD, flags)));
  EXPECT_EQ(layout.Decimals, static_cast<int>(offsetof(MYSQL_FIELD, decimals)));
  EXPECT_EQ(layout.CharsetNr, static_cast<int>(offsetof(MYSQL_FIELD, charsetnr)));
  EXPECT_EQ(layout.Type, static_cast<int>(offsetof(MYSQL_FIELD, type)));
}

// A server that trickles its greeting answers every single wait of the library in time; the
// connect time-out must still end the connect before the greeting is whole, so no login is ever
// sent. A connect that ignored it would read the greeting to its end and log in.
TEST(ClientLibraryConnect, TheTimeOutBoundsAConnectToATricklingServer) {
  using namespace std::chrono_literals;
  const fake::Bytes greeting = fake::Packet(0, fake::Greeting());
  fake::FakeServer trickling({fake::Custom("trickle the greeting",
                                           [&greeting](fake::Connection& c) {
                                             for (size_t at = 0; at < greeting.size(); at += 8) {
                                               const size_t end = std::min(greeting.size(), at + 8);
                                               if (!c.Send(fake::Bytes(greeting.begin() + static_cast<ptrdiff_t>(at),
                                                                       greeting.begin() + static_cast<ptrdiff_t>(end))))
                                                 return false;
                                               c.Sleep(400ms);
                                             }
                                             return true;
                                           }),
                              fake::ReadPacket(), fake::SendPacket(2, fake::OkPayload())});
  TMySQLConnection conn;
  conn.SetProp(pcDirect, false);
  conn.SetServer(u"127.0.0.1");
  conn.SetProp(pcPort, static_cast<int32_t>(trickling.Port()));
  conn.SetUsername(u"tester");
  conn.SetPassword(u"t3st-Pa55");
  conn.SetProp(pcConnectionTimeout, int32_t{2});
  try {
    conn.Connect(u"");
    ADD_FAILURE() << "the connect outlived its time-out";
  } catch (const EMyError& e) {
    EXPECT_EQ(e.ErrorCode(), 2013) << UTF8Encode(e.Message());
  }
  trickling.Stop();
  trickling.Wait();
  EXPECT_TRUE(trickling.Packets().empty()) << "a login was sent after the time-out";
}

}  // namespace
