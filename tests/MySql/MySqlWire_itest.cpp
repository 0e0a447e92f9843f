// The packet layer and the login against the private MariaDB server: every password kind, compression,
// and packets at and past the 16 MB boundary in both directions.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MySql/MySqlErrors.h"
#include "MySql/MySqlSession.h"
#include "MySql/MySqlSession_Handshake.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/SessionQueries.h"
#include "tests/support/TestDb.h"

namespace {

using Row = std::vector<std::optional<std::string>>;
// The largest payload of one packet, 16777215 bytes, because the header holds the length in three
// bytes. A payload of exactly this size must be followed by another packet, empty if nothing is
// left.
constexpr int32_t kMax = 0xFFFFFF;

// Sends a query and reads its text result with nothing but the packet layer: OK packets give no
// rows; a result set gives its rows, each column as text or NULL.
std::vector<Row> Query(TMySqlSession& session, const std::string& sql) {
  TMySqlNet& net = session.Net();
  net.NewCommand();
  net.WriteByte(3);  // a query
  // WriteLarge is used because the tests pass queries longer than one packet.
  net.WriteLarge(reinterpret_cast<const uint8_t*>(sql.data()), 0, static_cast<int32_t>(sql.size()));
  net.Send();
  net.Receive();
  // An OK packet begins with 0, while a result set begins with its column count, which is at least
  // 1. Error packets are not looked for here: Receive raises them as EMySqlException.
  if (net.Buffer()[0] == 0) return {};
  int64_t columns = net.ReadLengthCoded();
  for (int64_t i = 0; i < columns; ++i) net.Receive();
  net.Receive();  // the end of the column list
  std::vector<Row> rows;
  for (;;) {
    net.Receive();
    // 0xFE can also begin a row, as the prefix of an 8-byte length. Such a row takes at least 9
    // bytes, so a shorter packet is the end marker.
    if (net.Buffer()[0] == 0xFE && net.Length() < 9) break;
    Row row;
    for (int64_t i = 0; i < columns; ++i) {
      int64_t n = net.ReadLengthCoded();
      // A negative length stands for NULL, and no bytes follow it in the row.
      if (n < 0) {
        row.push_back(std::nullopt);
        continue;
      }
      TBytes value(static_cast<size_t>(n));
      EXPECT_EQ(net.ReadBytes(value, 0, static_cast<int32_t>(n)), n);
      row.emplace_back(std::string(value.begin(), value.end()));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Gives the first column of the single row expected. NULL and a missing row both come back as an
// empty string, though a row count other than 1 is also recorded as a failure.
std::string WireValue(TMySqlSession& session, const std::string& sql) {
  auto rows = Query(session, sql);
  EXPECT_EQ(rows.size(), 1u) << sql;
  return rows.empty() || !rows[0][0] ? std::string() : *rows[0][0];
}

using sessiontest::Letters;

struct WireTest : ::testing::Test {
  const testdb::Settings& db = testdb::Get();

  std::unique_ptr<TMySqlSession> Open(const std::string& user, const std::string& password,
                                      uint32_t flags = 0) {
    auto session = std::make_unique<TMySqlSession>();
    session->SetConnectTimeout(30);
    session->Connect(db.host, user, password, db.database, static_cast<int32_t>(db.port), "", flags);
    return session;
  }
  std::unique_ptr<TMySqlSession> OpenTester(uint32_t flags = 0) {
    return Open(db.user, db.password, flags);
  }
};

TEST_F(WireTest, NativePasswordLogin) {
  auto s = OpenTester();
  EXPECT_EQ(s->ServerVersion().rfind("10.11.", 0), 0u) << s->ServerVersion();
  EXPECT_TRUE(s->SpeaksProtocol41());
  EXPECT_NE(s->ThreadId(), 0u);
  EXPECT_EQ(WireValue(*s, "SELECT CURRENT_USER()"), db.user + "@" + db.host);
  EXPECT_EQ(WireValue(*s, "SELECT DATABASE()"), db.database);
  EXPECT_EQ(WireValue(*s, "SELECT CONNECTION_ID()"), std::to_string(s->ThreadId()));
}

TEST_F(WireTest, WrongPasswordIsError1045WithStateAndText) {
  try {
    Open(db.user, "not-the-password");
    FAIL() << "no error";
  } catch (const EMySqlException& e) {
    EXPECT_EQ(e.ErrorCode(), 1045);
    // The text keeps the SQL state in front of the server's message: a line break, the # mark,
    // then the five characters 28000.
    EXPECT_EQ(e.Message(), String(u"\r\n#28000Access denied for user '") + S(db.user) + u"'@'" +
                               S(db.host) + u"' (using password: YES)");
  }
}

TEST_F(WireTest, EmptyPasswordLogin) {
  auto admin = OpenTester();
  Query(*admin, "DROP USER IF EXISTS 'wire_empty'@'" + db.host + "'");
  // Without a USING part the account has no password, so the login below must send an empty one.
  Query(*admin, "CREATE USER 'wire_empty'@'" + db.host + "' IDENTIFIED VIA mysql_native_password");
  Query(*admin, "GRANT SELECT ON " + db.database + ".* TO 'wire_empty'@'" + db.host + "'");
  auto s = Open("wire_empty", "");
  EXPECT_EQ(WireValue(*s, "SELECT CURRENT_USER()"), "wire_empty@" + db.host);
  Query(*admin, "DROP USER 'wire_empty'@'" + db.host + "'");
}

TEST_F(WireTest, OldPasswordLoginWhenTheServerAllowsIt) {
  // A 4.1 server asks for the pre-4.1 scramble (a lone 0xFE) when the user has an old-style
  // password and secure_auth is off.
  auto admin = OpenTester();
  std::string user = "'wire_old'@'" + db.host + "'";
  // This setting is global to the server and not to this session, so it is put back to 1 at the
  // end of the test.
  Query(*admin, "SET GLOBAL secure_auth = 0");
  Query(*admin, "DROP USER IF EXISTS " + user);
  Query(*admin, "CREATE USER " + user + " IDENTIFIED VIA mysql_old_password USING '" +
                    WireValue(*admin, "SELECT OLD_PASSWORD('old pass')") + "'");
  Query(*admin, "GRANT SELECT ON " + db.database + ".* TO " + user);
  std::string current;
  // Exceptions are noted but not passed on, so that the user is dropped and secure_auth restored
  // after a failed login too. The name is compared only after that clean-up.
  try {
    auto s = Open("wire_old", "old pass");
    current = WireValue(*s, "SELECT CURRENT_USER()");
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  Query(*admin, "DROP USER " + user);
  Query(*admin, "SET GLOBAL secure_auth = 1");
  EXPECT_EQ(current, "wire_old@" + db.host);
}

TEST_F(WireTest, CompressionIsOnWhenAsked) {
  auto s = OpenTester(mysqlhandshake::kClientCompress);
  EXPECT_TRUE(s->Net().Compress());
  auto rows = Query(*s, "SHOW SESSION STATUS LIKE 'Compression'");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1].value_or(""), "ON");
  std::string abs;
  for (int i = 0; i < 1000; ++i) abs += "ab";
  EXPECT_EQ(WireValue(*s, "SELECT REPEAT('ab', 1000)"), abs);

  auto plain = OpenTester();
  // Without the flag both ends must report compression off, which shows that the flag turned it on
  // above.
  EXPECT_FALSE(plain->Net().Compress());
  EXPECT_EQ(Query(*plain, "SHOW SESSION STATUS LIKE 'Compression'")[0][1].value_or(""), "OFF");
}

// Runs each of its tests twice, plain and compressed. Compression wraps the same packets in a
// layer of its own, so the splitting and joining of large ones has to hold in both modes.
class WireBothWays : public WireTest, public ::testing::WithParamInterface<bool> {
 protected:
  std::unique_ptr<TMySqlSession> Session() {
    return OpenTester(GetParam() ? mysqlhandshake::kClientCompress : 0);
  }
};

TEST_P(WireBothWays, A17MegabyteValueGoesThereAndBack) {
  auto s = Session();
  // With the command byte, "SELECT '" and the closing quote the query is 17825802 bytes: one full
  // packet of 16777215 and a second of 1048587.
  const std::string value = Letters(17u << 20);
  std::string echoed = WireValue(*s, "SELECT '" + value + "'");
  EXPECT_EQ(echoed.size(), value.size());
  EXPECT_TRUE(echoed == value);
  EXPECT_EQ(WireValue(*s, "SELECT 1"), "1") << "the session is in step after the large packets";
}

TEST_P(WireBothWays, AQueryOfExactly16MBSplitsIntoAFullAndAnEmptyPacket) {
  auto s = Session();
  const std::string head = "SELECT LENGTH('", tail = "')";
  // The command byte and the text fill exactly one packet.
  const size_t n = kMax - 1 - head.size() - tail.size();
  std::string sql = head + Letters(n) + tail;
  ASSERT_EQ(sql.size() + 1, size_t(kMax));
  // An answer proves that the empty second packet was sent: after a full one the server keeps
  // waiting for the rest of the command.
  EXPECT_EQ(WireValue(*s, sql), std::to_string(n));
}

TEST_P(WireBothWays, ARowOfExactly16MBIsJoinedFromAFullAndAnEmptyPacket) {
  auto s = Session();
  // A value of 16777211 bytes takes a 4-byte length prefix: the row is exactly 16777215 bytes.
  const size_t n = kMax - 4;
  // n is 16777211 and n / 3 is 5592403, so this value has 16777209 bytes and its row stays two
  // bytes short of a full packet. The 'ab' added next fills it exactly.
  std::string value = WireValue(*s, "SELECT REPEAT('xyz', " + std::to_string(n / 3) + ")");
  ASSERT_EQ(value.size(), n / 3 * 3);
  std::string full = WireValue(*s, "SELECT CONCAT(REPEAT('xyz', " + std::to_string(n / 3) + "), 'ab')");
  ASSERT_EQ(full.size(), n);
  EXPECT_EQ(full.substr(n - 5), "xyzab");
  // If the empty packet after the full row had not been consumed, this query would read it as part
  // of its own reply.
  EXPECT_EQ(WireValue(*s, "SELECT 2"), "2");
}

// A long result cut short from another session: the rows read so far and the error that ended
// them (0 when the result ran to its end).
struct CutResult {
  int64_t rows = 0;
  int32_t error = 0;
};

CutResult ReadUntilCut(TMySqlSession& s, TMySqlSession& killer, const std::string& kill) {
  // The id is asked for first, because the session can send no other command while the rows of the
  // long query are still arriving.
  const std::string id = WireValue(s, "SELECT CONNECTION_ID()");
  TMySqlNet& net = s.Net();
  const std::string sql = "SELECT seq, REPEAT('r', 200) FROM seq_1_to_100000000";
  net.NewCommand();
  net.WriteByte(3);
  net.WriteBytes(reinterpret_cast<const uint8_t*>(sql.data()), 0, static_cast<int32_t>(sql.size()));
  net.Send();
  net.Receive();
  const int64_t columns = net.ReadLengthCoded();
  // The loop runs to columns inclusive: with two columns it takes three packets, two definitions
  // and the end marker.
  for (int64_t i = 0; i <= columns; ++i) net.Receive();  // the columns and the end of their list
  CutResult cut;
  try {
    for (;;) {
      net.Receive();
      if (net.Buffer()[0] == 0xFE && net.Length() < 9) break;
      // The count passes 1000 once, so the kill is sent once, through the other session. Rows
      // already on their way are still read and counted, so the total can end up above 1000.
      if (++cut.rows == 1000) Query(killer, kill + " " + id);
    }
  } catch (const EMySqlException& e) {
    cut.error = e.ErrorCode();
  }
  return cut;
}

TEST_P(WireBothWays, AKilledQueryEndsItsRowsWithTheServersErrorAndTheSessionGoesOn) {
  auto s = Session();
  auto killer = OpenTester();
  CutResult cut = ReadUntilCut(*s, *killer, "KILL QUERY");
  // 1317 is the server's own error for an interrupted query. It arrives as a packet in place of
  // the next row, so the connection stays usable.
  EXPECT_EQ(cut.error, 1317) << "after " << cut.rows << " rows";
  EXPECT_GE(cut.rows, 1000);
  EXPECT_LT(cut.rows, 100000000);
  EXPECT_EQ(WireValue(*s, "SELECT 3"), "3") << "the stream is in step after the error";
}

TEST_P(WireBothWays, AKilledConnectionWhileRowsArriveIsALostConnection) {
  auto s = Session();
  auto killer = OpenTester();
  CutResult cut = ReadUntilCut(*s, *killer, "KILL CONNECTION");
  // Here the connection itself ends, so the number is the client's and the session is not used
  // again.
  EXPECT_EQ(cut.error, CR_LOST_CONNECTION) << "after " << cut.rows << " rows";
  EXPECT_LT(cut.rows, 100000000);
}

// The generator turns the parameter into the end of the test name, so a failure shows which mode
// it belongs to.
INSTANTIATE_TEST_SUITE_P(Compression, WireBothWays, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Compressed" : "Plain"; });

}  // namespace
