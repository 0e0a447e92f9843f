// The own-protocol back end against the fake server: what older servers send and what the client
// writes for commands of its own.
#include "MySql/MySqlApiDirect.h"

#include <gtest/gtest.h>

#include "MySql/MySqlSession.h"
#include "tests/support/FakePackets.h"

namespace {

using fake::B;
using fake::Bytes;
using fake::Cat;

Bytes LenStr(const Bytes& s) { return Cat({fake::LengthCoded(s.size()), s}); }
Bytes LenStr(const std::string& s) { return LenStr(B(s)); }

Bytes Column41(const std::string& name, uint8_t type, uint32_t length) {
  // The fixed part opens with its own size, 0x0C for 12 bytes: character set (2), length (4), type
  // (1), flags (2), decimals (1) and filler (2). The length goes low byte first, so 20 becomes 14
  // 00 00 00 in hex.
  Bytes fixed{0x0C, 33, 0};
  for (int i = 0; i < 4; ++i) fixed.push_back(static_cast<uint8_t>(length >> (8 * i)));
  fixed.insert(fixed.end(), {type, 0, 0, 0, 0, 0});
  return Cat({LenStr("def"), LenStr("assoc"), LenStr("t"), LenStr("t"), LenStr(name),
              LenStr(name), fixed});
}

// A column definition of a server before 4.1 (without LONG_FLAG: one flags byte).
Bytes Column40(const std::string& name, uint8_t type, uint32_t length) {
  // The old format has three bytes for the length, so bits above 24 are dropped. It also carries
  // one name per column and no separate original name, so the client must report the same text for
  // both.
  Bytes len{static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length >> 16)};
  return Cat({LenStr("t"), LenStr(name), LenStr(len), LenStr(Bytes{type}), LenStr(Bytes{0, 0})});
}

// Marker 0xFE, two bytes of warnings, then the status 2, autocommit, low byte first.
Bytes Eof() { return {0xFE, 0, 0, 2, 0}; }

// Without the 4.1 protocol capability and the second scramble part, the client has to fall back on
// the older login and column format.
fake::GreetingOptions Server40() {
  fake::GreetingOptions v40;
  v40.Version = "4.0.27";
  v40.Form = fake::GreetingOptions::Shape::NoSecondScramble;
  v40.Capabilities = fake::kLongPassword | fake::kConnectWithDb | fake::kTransactions;
  return v40;
}

// Login, then one query answered by a VARCHAR column of reported length 20 and one row "ab".
fake::Script OneColumnQuery(const fake::GreetingOptions& greeting, Bytes column, Bytes loginOk) {
  // Packet numbers restart with each command: the login exchange uses 0 to 2, the query is 0 again
  // and its reply runs from 1, the column count, to 5, the end of the rows. A wrong number would
  // put the client out of step.
  return {fake::SendPacket(0, fake::Greeting(greeting)),
          fake::ReadPacket(),
          fake::SendPacket(2, std::move(loginOk)),
          fake::ReadPacket(),
          fake::SendPacket(1, {0x01}),
          fake::SendPacket(2, std::move(column)),
          fake::SendPacket(3, Eof()),
          fake::SendPacket(4, LenStr("ab")),
          fake::SendPacket(5, Eof()),
          fake::ReadUntilClose()};
}

struct DirectTest : ::testing::Test {
  // One table serves all the tests; what belongs to a test is the handle from mysql_init, which
  // Open hands over for the caller to close.
  TMySQLAPIDirect& api = MySQLAPIDirect();

  PMYSQL_CON Open(const fake::FakeServer& server) {
    PMYSQL_CON con = api.mysql_init(nullptr);
    int timeout = 5;
    api.mysql_options(con, MYOPT_CONNECT_TIMEOUT, &timeout);
    EXPECT_EQ(api.mysql_real_connect(con, "127.0.0.1", "tester", "pw", "assoc", server.Port(),
                                     nullptr, MYCLIENT_FOUND_ROWS),
              con)
        << api.mysql_error(con);
    return con;
  }
  uint32_t VarcharLength(const fake::FakeServer& server, bool utf8) {
    PMYSQL_CON con = Open(server);
    const std::string sql = "SELECT name FROM t";
    EXPECT_EQ(api.mysql_real_query(con, sql.data(), static_cast<uint32_t>(sql.size())), 0)
        << api.mysql_error(con);
    // mysql_use_result leaves the rows on the wire, so the fetches must run to the null that marks
    // the end before the session is idle again.
    PMYSQL_RES result = api.mysql_use_result(con);
    EXPECT_NE(result, nullptr);
    TMYSQL_FIELD field;
    api.GetFieldInfo(result, 0, field, utf8);
    EXPECT_EQ(field.Name, "name");
    EXPECT_EQ(field.OrgName, "name");
    EXPECT_EQ(field.Type, 253u);

    PMYSQL_ROW row = api.mysql_fetch_row(result);
    AnsiString value;
    if (row) api.GetFieldString(row, 0, value);
    EXPECT_EQ(value, "ab");
    EXPECT_EQ(api.mysql_fetch_row(result), nullptr);
    // Null alone could also mean a failure; error 0 makes it the end of the rows.
    EXPECT_EQ(api.mysql_errno(con), 0);
    EXPECT_EQ(static_cast<TMySqlSession*>(con)->ResultState(), TMySqlSession::ResultIdle);
    api.mysql_free_result(result);
    api.mysql_close(con);
    return field.Length;
  }
};

// The pre-4.1 server reports 20, and in UTF-8 mode room for three bytes a character makes it 60.
// Without that mode, or from a 4.1 server, the 20 stays as sent.
TEST_F(DirectTest, TextLengthsOfPre41ServersAreTripledInUtf8Mode) {
  {
    // The login OK here is the old short form: marker, affected rows, insert id and a two-byte
    // status, without a warning count.
    fake::FakeServer server(OneColumnQuery(Server40(), Column40("name", 253, 20), {0, 0, 0, 2, 0}));
    EXPECT_EQ(VarcharLength(server, true), 60u);
  }
  {
    fake::FakeServer server(OneColumnQuery(Server40(), Column40("name", 253, 20), {0, 0, 0, 2, 0}));
    EXPECT_EQ(VarcharLength(server, false), 20u);
  }
  {
    fake::FakeServer server(OneColumnQuery({}, Column41("name", 253, 20), fake::OkPayload()));
    EXPECT_EQ(VarcharLength(server, true), 20u);
  }
}

TEST_F(DirectTest, KillPingAndCloseOnTheWire) {
  fake::FakeServer server({fake::SendPacket(0, fake::Greeting()), fake::ReadPacket(),
                           fake::SendPacket(2, fake::OkPayload()), fake::ReadPacket(),
                           fake::SendPacket(1, fake::OkPayload()), fake::ReadPacket(),
                           fake::SendPacket(1, fake::ErrPayload(1094, "HY000",
                                                                "Unknown thread id: 258")),
                           fake::ReadPacket(), fake::SendPacket(1, fake::OkPayload()),
                           fake::ReadPacket(), fake::ReadUntilClose()});
  PMYSQL_CON con = Open(server);
  EXPECT_EQ(api.mysql_ping(con), 0);
  EXPECT_EQ(api.mysql_kill(con, 0x01020304), 1094);
  // The engine's text of a server error: a line break, the SQL state, the server's message.
  EXPECT_EQ(api.mysql_error(con), "\r\n#HY000Unknown thread id: 258");
  EXPECT_EQ(api.mysql_ping(con), 0) << "an error slot is cleared by the next call";
  api.mysql_close(con);
  // The packets are read after the server has finished, so the quit is among them: login, ping,
  // kill, ping and quit make five.
  server.Wait();
  auto packets = server.Packets();
  ASSERT_EQ(packets.size(), 5u);
  EXPECT_EQ(packets[1].Payload, Bytes{14});
  // Command 12 is the kill, with the thread id low byte first: 0x01020304 goes out as 04 03 02 01.
  EXPECT_EQ(packets[2].Payload, (Bytes{12, 0x04, 0x03, 0x02, 0x01}));
  EXPECT_EQ(packets[3].Payload, Bytes{14});
  EXPECT_EQ(packets[4].Payload, Bytes{1}) << "quit";
}

// A length marker 255 where the reply's layout fixes a number or a row value is a corrupt packet:
// every slot reports it as 2027 on the handle instead of letting the reader's error escape.
TEST_F(DirectTest, CorruptLengthsInRepliesAndRowsAreMalformedPacketsOnTheHandle) {
  struct Case {
    const char* name;
    std::vector<fake::Step> reply;
    // A bad reply header fails in mysql_real_query itself; a bad row value is noticed when the row
    // is fetched, after the query has succeeded.
    bool failsAtFetch;
  };
  // Besides the marker 255, two cases cut a length short: 0xFE announces eight bytes and two
  // follow, 0xFC announces two and one follows. In the second case the valid fields, affected rows
  // 1, insert id 0, status 2 and no warnings, lead up to the bad message length.
  const Case cases[] = {
      {"OK reply with an invalid affected-row count", {fake::SendPacket(1, {0x00, 0xFF, 0x00})},
       false},
      {"OK reply with an invalid message length",
       {fake::SendPacket(1, {0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0xFF})}, false},
      {"result header with a cut-off 8-byte count", {fake::SendPacket(1, {0xFE, 0x01, 0x02})},
       false},
      {"row value with an invalid length",
       {fake::SendPacket(1, {0x01}), fake::SendPacket(2, Column41("name", 253, 20)),
        fake::SendPacket(3, Eof()), fake::SendPacket(4, {0xFC, 0x05}), fake::SendPacket(5, Eof())},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::Script script = {fake::SendPacket(0, fake::Greeting()), fake::ReadPacket(),
                           fake::SendPacket(2, fake::OkPayload()), fake::ReadPacket()};
    script.insert(script.end(), c.reply.begin(), c.reply.end());
    script.push_back(fake::ReadUntilClose());
    fake::FakeServer server(script);
    PMYSQL_CON con = Open(server);
    const std::string sql = "SELECT name FROM t";
    const int answer = api.mysql_real_query(con, sql.data(), static_cast<uint32_t>(sql.size()));
    if (c.failsAtFetch) {
      ASSERT_EQ(answer, 0) << api.mysql_error(con);
      PMYSQL_RES result = api.mysql_use_result(con);
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(api.mysql_fetch_row(result), nullptr);
      api.mysql_free_result(result);
    } else {
      EXPECT_EQ(answer, 2027);
    }
    EXPECT_EQ(api.mysql_errno(con), 2027);
    EXPECT_EQ(api.mysql_error(con), "Malformed packet");
    api.mysql_close(con);
  }
}

TEST_F(DirectTest, WhatTheOwnEngineDoesNotOffer) {
  EXPECT_EQ(api.mysql_get_client_info(), "7.0.0 Direct");
  EXPECT_THROW(api.mysql_fetch_field_direct(nullptr, 0), EAssertionFailed);
  EXPECT_THROW(api.mysql_fetch_lengths(nullptr), EAssertionFailed);
  EXPECT_THROW(api.mysql_server_end(), EAssertionFailed);
  EXPECT_THROW(api.mysql_errno(nullptr), EAssertionFailed);
  PMYSQL_CON con = api.mysql_init(nullptr);
  // The handle is valid here, so the refusal comes from the slot itself and not from a null
  // argument.
  EXPECT_THROW(api.mysql_character_set_name(con), Exception);
  EXPECT_THROW(api.mysql_stmt_execute(nullptr), Exception);  // "Abstract Error"
  api.mysql_close(con);  // never connected: nothing to tell a server
}

}  // namespace
