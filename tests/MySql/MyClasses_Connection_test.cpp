/*
 * Checks how TMySQLConnection drives its call table, without any server. A scripted table stands
 * in for the client library: it logs the calls that matter as lines of text and answers from
 * fields that a test fills in beforehand. A test sets properties, calls Connect or ExecSQL, then
 * compares the log, the connection's state or the exception raised. Since the log keeps the order,
 * it also fixes sequences, such as the charset option before the connect and the close after a
 * failure. The script must be ready before the call that uses it.
 */
#include "MySql/MyClasses_Connection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Common/LxAccess_Transaction.h"
#include "MySql/MySqlApiClient.h"
#include "MySql/MySqlApiDirect.h"
#include "MySql/MySqlApiEmbedded.h"
#include "MySql/MyClasses_Error.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// A call table that plays a server: it records every call as a line of text and answers from
// the test's script.
class TScriptedAPI : public TMySQLAPI {
 public:
  // Only calls that act on the session leave a line. Plain reads, such as the error number, the
  // field count or fetching a row, leave none, so tests may compare the whole list exactly.
  std::vector<std::string> Calls;
  // Copied into the table by Initialize, so a test has to set it before Connect.
  uint8_t StructVer = 0;
  std::string ServerVersion = "10.11.6-MariaDB";
  // The text of the single column that any scripted SELECT returns, whatever the statement asks
  // for.
  std::string SqlMode = "STRICT_TRANS_TABLES";
  // The key is the whole statement, compared exactly. An entry is not used up: the statement fails
  // each time until the entry is removed.
  std::map<std::string, std::pair<int, std::string>> FailingQueries;  // statement -> error
  // The number 0 lets the connect succeed.
  std::pair<int, std::string> ConnectError{0, ""};
  // Taken from the front, one per ping; once the queue is empty, pings succeed.
  std::deque<int> PingAnswers;
  int64_t InsertId = 0;

  void Initialize() override {
    FClientStructVer = StructVer;
    FClientVer = mysql_get_client_info();
    Calls.push_back("Initialize");
  }
  // The handle is just the address of a member, enough for a connection that passes it back
  // without looking inside. Each call gives the same address, so a reconnect cannot be recognised
  // by its handle; count the "init" lines instead.
  PMYSQL_CON mysql_init(PMYSQL_CON) override {
    Calls.push_back("init");
    return &FSession;
  }
  int mysql_options(PMYSQL_CON, uint8_t option, const void* arg) override {
    // The width of the argument depends on the option: the protocol is passed as one byte, the
    // others as an int. Reading an int from the byte would take in whatever lies beside it. A null
    // argument is logged as "-".
    std::string value = arg ? std::to_string(option == MYOPT_PROTOCOL
                                                 ? *static_cast<const uint8_t*>(arg)
                                                 : *static_cast<const int*>(arg))
                            : "-";
    Calls.push_back("options " + std::to_string(option) + " " + value);
    return 0;
  }
  int mysql_options_str(PMYSQL_CON, uint8_t option, const char* arg) override {
    Calls.push_back("options_str " + std::to_string(option) + " " + arg);
    return 0;
  }
  // Only capath may be null and is logged as "nil"; the other strings are appended directly and
  // must be given.
  int mysql_ssl_set(PMYSQL_CON, const char* key, const char* cert, const char* ca,
                    const char* capath, const char* cipher) override {
    Calls.push_back(std::string("ssl ") + key + "|" + cert + "|" + ca + "|" +
                    (capath ? capath : "nil") + "|" + cipher);
    return 0;
  }
  PMYSQL_CON mysql_real_connect(PMYSQL_CON con, const char* host, const char* user,
                                const char* passwd, const char* db, int port, const char* socket,
                                uint32_t flags) override {
    Calls.push_back(std::string("connect ") + host + " " + user + " " + passwd + " " + db + " " +
                    std::to_string(port) + " " + (socket ? socket : "nil") + " " +
                    std::to_string(flags));
    // Called on success too, with 0 and an empty text, so that an older error does not linger.
    SetError(ConnectError.first, ConnectError.second);
    return ConnectError.first ? nullptr : con;
  }
  void mysql_close(PMYSQL_CON) override { Calls.push_back("close"); }
  AnsiString mysql_get_server_info(PMYSQL_CON) override { return ServerVersion; }
  int mysql_errno(PMYSQL_CON) override { return FErrno; }
  AnsiString mysql_error(PMYSQL_CON) override { return FError; }
  int64_t mysql_insert_id(PMYSQL_CON) override { return InsertId; }
  int mysql_select_db(PMYSQL_CON, const char* db) override {
    Calls.push_back(std::string("select_db ") + db);
    return 0;
  }
  int mysql_ping(PMYSQL_CON) override {
    Calls.push_back("ping");
    int answer = PingAnswers.empty() ? 0 : PingAnswers.front();
    if (!PingAnswers.empty()) PingAnswers.pop_front();
    SetError(answer, answer ? "Lost connection to MySQL server during query" : "");
    return answer;
  }
  // An exact match in FailingQueries comes first and leaves the column and row counts alone.
  // Otherwise a statement that begins with "SELECT" in capitals gets one column and one row, and
  // any other gets no result set.
  int mysql_real_query(PMYSQL_CON, const char* query, uint32_t length) override {
    std::string sql(query, length);
    Calls.push_back("query " + sql);
    auto failure = FailingQueries.find(sql);
    if (failure != FailingQueries.end()) {
      SetError(failure->second.first, failure->second.second);
      return failure->second.first;
    }
    SetError(0, "");
    FFieldCount = sql.rfind("SELECT", 0) == 0 ? 1 : 0;
    FRowsLeft = FFieldCount;
    return 0;
  }
  int mysql_field_count(PMYSQL_CON) override { return FFieldCount; }
  int mysql_num_fields(PMYSQL_RES) override { return FFieldCount; }
  // Null for a statement without columns, as the real function gives; the error number is then 0.
  PMYSQL_RES mysql_use_result(PMYSQL_CON) override { return FFieldCount ? &FResult : nullptr; }
  PMYSQL_ROW mysql_fetch_row(PMYSQL_RES) override {
    if (FRowsLeft == 0) return nullptr;
    --FRowsLeft;
    return &FRow;
  }
  bool FieldIsNull(PMYSQL_ROW, int) override { return false; }
  void GetFieldString(PMYSQL_ROW, int, AnsiString& value) override { value = SqlMode; }
  void mysql_free_result(PMYSQL_RES) override {
    Calls.push_back("free_result");
    // A freed result is gone: asking for it again gives null until the next SELECT.
    FFieldCount = 0;
  }
  bool mysql_more_results(PMYSQL_CON) override { return false; }
  AnsiString mysql_get_client_info() override { return "7.0.0 Direct"; }

  // The statements sent, in order.
  std::vector<std::string> Queries() const {
    std::vector<std::string> q;
    // The prefix "query " is six characters long, so substr(6) leaves the bare statement.
    for (const auto& c : Calls)
      if (c.rfind("query ", 0) == 0) q.push_back(c.substr(6));
    return q;
  }
  // Compares the whole line, unlike IndexOf, which is content with its beginning.
  bool Called(const std::string& call) const {
    for (const auto& c : Calls)
      if (c == call) return true;
    return false;
  }
  // Gives the first match, or Calls.size() when there is none; a caller that indexes Calls with
  // the answer must be sure the line exists.
  size_t IndexOf(const std::string& prefix) const {
    for (size_t i = 0; i < Calls.size(); ++i)
      if (Calls[i].rfind(prefix, 0) == 0) return i;
    return Calls.size();
  }

 private:
  void SetError(int number, const std::string& text) {
    FErrno = number;
    FError = text;
  }
  // These hold no data; only their addresses are used, as the handles of the session, the result
  // and the row.
  int FSession = 0, FResult = 0, FRow = 0;
  int FErrno = 0;
  std::string FError;
  int FFieldCount = 0;
  int FRowsLeft = 0;
};

class MySQLConnectionTest : public ::testing::Test {
 protected:
  MySQLConnectionTest() { conn.SetAPI(&api); }
  // The options the records program sets.
  void ApplicationSettings() {
    conn.SetUsername(u"clerk");
    conn.SetPassword(u"тајна");
    conn.SetServer(u"db.local");
    conn.SetProp(pcDatabase, u"assoc");
    conn.SetProp(pcPort, int32_t(3307));
    conn.SetProp(pcUseUnicode, true);
    conn.SetProp(pcCharset, u"utf8");
    conn.SetProp(pcCompress, true);
  }
  // Declared before conn, so it is destroyed after it and the table is still there while the
  // connection is being torn down. Keep this order; the tests that build their own pair follow it
  // too.
  TScriptedAPI api;
  TMySQLConnection conn;
};

TEST_F(MySQLConnectionTest, ConnectsWithTheApplicationSettings) {
  ApplicationSettings();
  conn.Connect(u"");
  EXPECT_TRUE(conn.GetConnected());
  // The whole sequence is fixed: two options before the connect, two after it, then SET NAMES. The
  // password goes out in UTF-8. The flags add up to 65570: 0x2, 0x10000 for several statements at
  // once and 0x20 for compression. The library is told "utf8", while the session itself is
  // switched to utf8mb4.
  const std::vector<std::string> expected = {
      "Initialize",
      "init",
      "options 0 15",
      "options_str 7 utf8",
      "connect db.local clerk " + UTF8Encode(u"тајна") + " assoc 3307 nil " +
          std::to_string(0x2 | 0x10000 | 0x20),
      "options 11 15",
      "options 12 15",
      "query SET NAMES utf8mb4",
  };
  EXPECT_EQ(api.Calls, expected);
  // The short version stops at the dash: "10.11.6-MariaDB" gives "10.11.6".
  EXPECT_EQ(conn.GetServerVersion(), u"10.11.6");
  EXPECT_EQ(conn.GetServerVersionFull(), u"10.11.6-MariaDB");
  EXPECT_TRUE(conn.BackslashEscapes());
  EXPECT_TRUE(conn.IsValid());
  conn.Disconnect();
  EXPECT_EQ(api.Calls.back(), "close");
  EXPECT_FALSE(conn.GetConnected());
  EXPECT_EQ(conn.Handle(), nullptr);
}

TEST_F(MySQLConnectionTest, CharsetNamesAndServerGenerations) {
  // A row gives the settings and the server, then what must follow: whether the library is told
  // utf8, which statements are sent, and whether Unicode is still on. The pair 5.5.2 and 5.5.3
  // marks the step from utf8 to utf8mb4. Servers at 4.0 or 3.23 get no SET NAMES, and Unicode is
  // switched off again on the 4.0 one.
  struct {
    const char* name;
    const char* serverVersion;
    bool useUnicode;
    const char16_t* charset;
    bool toldUtf8;
    std::vector<std::string> queries;
    bool unicodeAfter;
  } cases[] = {
      {"UTF8 without unicode", "10.11.6-MariaDB", false, u"UTF8", true, {"SET NAMES UTF8"}, false},
      {"cp1251", "10.11.6-MariaDB", false, u"cp1251", false, {"SET NAMES cp1251"}, false},
      {"nothing set", "10.11.6-MariaDB", false, u"", false, {}, false},
      {"unicode on a 5.5.2 server", "5.5.2", true, u"", true, {"SET NAMES utf8"}, true},
      {"unicode on a 5.5.3 server", "5.5.3-log", true, u"", true, {"SET NAMES utf8mb4"}, true},
      {"unicode on a 4.0 server", "4.0.27", true, u"", true, {}, false},
      {"charset on a 3.23 server", "3.23.58", false, u"latin1", false, {}, false},
  };
  for (const auto& c : cases) {
    TScriptedAPI table;
    table.ServerVersion = c.serverVersion;
    TMySQLConnection connection;
    connection.SetAPI(&table);
    connection.SetProp(pcUseUnicode, c.useUnicode);
    connection.SetProp(pcCharset, String(c.charset));
    connection.Connect(u"");
    EXPECT_EQ(table.Called("options_str 7 utf8"), c.toldUtf8) << c.name;
    EXPECT_EQ(table.Queries(), c.queries) << c.name;
    EXPECT_EQ(connection.UseUnicode(), c.unicodeAfter) << c.name;
  }
}

TEST_F(MySQLConnectionTest, ACharsetThatIsNoNameIsRefused) {
  // The charset becomes part of the SET NAMES statement, so it must look like a plain name. It is
  // refused before any statement is sent, and the handle already opened is closed.
  conn.SetProp(pcCharset, u"utf8; DROP TABLE members");
  EXPECT_THROW(conn.Connect(u""), EDatabaseError);
  EXPECT_TRUE(api.Queries().empty());
  EXPECT_FALSE(conn.GetConnected());
  EXPECT_EQ(api.Calls.back(), "close");
}

TEST_F(MySQLConnectionTest, BackslashModeFollowsTheSessionSqlMode) {
  conn.SetProp(pcCheckBackslashes, true);
  // The mode is one entry of a comma-separated list, here in lower case, so it has to be found at
  // any place and in any case.
  api.SqlMode = "STRICT_TRANS_TABLES,no_backslash_escapes";
  conn.Connect(u"");
  EXPECT_EQ(api.Queries(), std::vector<std::string>{"SELECT @@session.sql_mode"});
  // The SELECT's result must be released, or the session could not take the next statement.
  EXPECT_TRUE(api.Called("free_result"));
  EXPECT_FALSE(conn.BackslashEscapes());

  api.SqlMode = "ANSI_QUOTES";
  // Switching the check off returns to the default, backslashes escape, without asking the server.
  // That is why only two queries are counted at the end: one from Connect and one from switching
  // the check on again.
  conn.SetProp(pcCheckBackslashes, false);
  EXPECT_TRUE(conn.BackslashEscapes());
  conn.SetProp(pcCheckBackslashes, true);  // re-read on the open session
  EXPECT_TRUE(conn.BackslashEscapes());
  EXPECT_EQ(api.Queries().size(), 2u);
}

TEST_F(MySQLConnectionTest, SettingTheDatabaseOnAnOpenConnection) {
  conn.SetProp(pcDatabase, u"first");
  conn.Connect(u"");
  // The same name again must cost no call to the server; only a different one leads to select_db
  // on the open session.
  conn.SetProp(pcDatabase, u"first");
  EXPECT_FALSE(api.Called("select_db first"));
  conn.SetProp(pcDatabase, u"друга");
  EXPECT_TRUE(api.Called("select_db " + UTF8Encode(u"друга")));
  Variant v;
  conn.GetProp(pcDatabase, v);
  EXPECT_EQ(v.AsString(), u"друга");
}

TEST_F(MySQLConnectionTest, CheckAliveSendsTwoPings) {
  EXPECT_FALSE(conn.CheckAlive());  // no session
  EXPECT_FALSE(conn.IsValid());
  conn.Connect(u"");
  EXPECT_TRUE(conn.CheckAlive());
  EXPECT_EQ(std::count(api.Calls.begin(), api.Calls.end(), "ping"), 2);
  // In the second case the first ping succeeds and the second reports the loss, so a check that
  // stopped after one ping would wrongly call the session alive.
  for (std::deque<int> answers : {std::deque<int>{2013}, std::deque<int>{0, 2006}}) {
    api.PingAnswers = answers;
    EXPECT_FALSE(conn.CheckAlive());
    EXPECT_FALSE(conn.IsValid());
  }
}

TEST_F(MySQLConnectionTest, TransportsAndTheirOptions) {
  // What follows the comma in the server name matters only to shared memory, where it becomes the
  // base name; TCP drops it. An empty server name turns into "localhost".
  struct {
    const char* name;
    TMyProtocol protocol;
    const char16_t* server;
    std::vector<std::string> options;
    std::string host;
  } cases[] = {
      {"shared memory with a base name", mpMemory, u"box,MYSQL2",
       {"options 9 4", "options_str 10 MYSQL2"}, "box"},
      {"TCP ignores the part after the comma", mpTCP, u"box,MYSQL2", {"options 9 1"}, "box"},
      {"socket", mpSocket, u"", {"options 9 2"}, "localhost"},
      {"pipe", mpPipe, u"", {"options 9 3"}, "localhost"},
  };
  for (const auto& c : cases) {
    TScriptedAPI table;
    TMySQLConnection connection;
    connection.SetAPI(&table);
    connection.SetServer(c.server);
    connection.SetProp(pcProtocol, int32_t(c.protocol));
    connection.Connect(u"");
    std::vector<std::string> options;
    for (const auto& call : table.Calls)
      if (call.rfind("options 9", 0) == 0 || call.rfind("options_str 10", 0) == 0)
        options.push_back(call);
    EXPECT_EQ(options, c.options) << c.name;
    // The host starts after "connect ", eight characters in. The space behind it is compared as
    // well, so "box" would not match a host left as "box,MYSQL2".
    EXPECT_EQ(table.Calls[table.IndexOf("connect")].substr(8, c.host.size() + 1), c.host + " ")
        << c.name;
  }

  TScriptedAPI old;
  old.StructVer = 2;  // a 4.0 client: only the pipe has an option
  TMySQLConnection pipe;
  pipe.SetAPI(&old);
  pipe.SetProp(pcProtocol, int32_t(mpPipe));
  pipe.Connect(u"");
  EXPECT_TRUE(old.Called("options 2 -"));
  // The flags are the last word of the logged line, so the text from the last space on is
  // compared.
  EXPECT_EQ(old.Calls[old.IndexOf("connect")].substr(old.Calls[old.IndexOf("connect")].rfind(' ')),
            " " + std::to_string(0x2));  // no multi-statements before 4.1
}

TEST_F(MySQLConnectionTest, TlsFilesGoWithForwardSlashes) {
  conn.SetProp(pcProtocol, int32_t(mpSSL));
  conn.SetProp(pcSSLKey, u"C:\\certs\\client-key.pem");
  conn.SetProp(pcSSLCert, u"certs\\client.pem");
  conn.SetProp(pcSSLCACert, u"/etc/ca.pem");
  conn.SetProp(pcSSLCipherList, u"AES256-SHA");
  conn.Connect(u"");
  // No directory of certificates was set, so that argument is null, logged as "nil".
  EXPECT_TRUE(api.Called("ssl C:/certs/client-key.pem|certs/client.pem|/etc/ca.pem|nil|AES256-SHA"));
  EXPECT_EQ(conn.SSLKey(), u"C:/certs/client-key.pem");
}

TEST_F(MySQLConnectionTest, WrongProtocols) {
  // SetProp accepts both values; it is Connect that refuses them, after the handle was made, so
  // the last call has to be the close.
  for (int protocol : {int(mpHttp), 7}) {
    TScriptedAPI table;
    TMySQLConnection connection;
    connection.SetAPI(&table);
    connection.SetProp(pcProtocol, int32_t(protocol));
    try {
      connection.Connect(u"");
      // ADD_FAILURE does not leave the function as FAIL would, so the other protocol is still
      // tried.
      ADD_FAILURE() << protocol;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), u"Wrong protocol");
    }
    EXPECT_FALSE(connection.GetConnected());
    EXPECT_EQ(table.Calls.back(), "close");
  }
}

TEST_F(MySQLConnectionTest, AFailedConnectRaisesTheServersErrorAndReleasesTheHandle) {
  api.ConnectError = {1045, "Access denied for user 'clerk'@'localhost' (using password: YES)"};
  // The pointer refers to no real component. It serves only to be compared with the one the
  // exception carries and must not be used as an object.
  TComponent* owner = reinterpret_cast<TComponent*>(&api);
  conn.SetOwnerComponent(owner);
  try {
    conn.Connect(u"");
    FAIL();
  } catch (const EMyError& e) {
    EXPECT_EQ(e.ErrorCode(), 1045);
    EXPECT_EQ(e.Message(), u"Access denied for user 'clerk'@'localhost' (using password: YES)");
    EXPECT_EQ(e.Component(), owner);
  }
  EXPECT_FALSE(conn.GetConnected());
  EXPECT_EQ(conn.Handle(), nullptr);
  EXPECT_EQ(api.Calls.back(), "close");
}

TEST_F(MySQLConnectionTest, ErrorsPassThroughTheFailoverLogic) {
  conn.Connect(u"");
  // The entry stays in place for the whole test, so each of the three runs below fails in the same
  // way and only the callback differs.
  api.FailingQueries["SET NAMES koi8r"] = {2013, "Lost connection to MySQL server during query"};

  // The callback takes the error over: the caller sees only the silent abort.
  std::vector<int> seen;
  conn.SetOnError([&](Exception& e, bool& fail, bool&, bool&, int, TConnLostCause&) {
    seen.push_back(dynamic_cast<EMyError&>(e).ErrorCode());
    // Clearing fail says the callback has dealt with the error, and EAbort replaces the original
    // exception.
    fail = false;
  });
  EXPECT_THROW(conn.ExecSQL(u"SET NAMES koi8r"), EAbort);
  EXPECT_EQ(seen, std::vector<int>{2013});

  // Reconnect and run again: EFailOver after a new session.
  conn.SetOnError([](Exception&, bool& fail, bool& reconnect, bool& reexecute, int,
                     TConnLostCause& cause) {
    fail = true;
    reconnect = true;
    reexecute = true;
    cause = clExecute;
  });
  // Marks the end of the log so far, so that only the calls of this run are looked at.
  size_t before = api.Calls.size();
  try {
    conn.ExecSQL(u"SET NAMES koi8r");
    FAIL();
  } catch (const EFailOver& e) {
    EXPECT_EQ(e.ConnLostCause(), clExecute);
  }
  std::vector<std::string> after(api.Calls.begin() + static_cast<long>(before), api.Calls.end());
  ASSERT_GE(after.size(), 5u);
  // The old session must be closed before the table is initialised for the new one. ExecSQL still
  // ends in an exception, EFailOver, which carries the cause chosen by the callback.
  EXPECT_EQ(after[2], "query SET NAMES koi8r");
  EXPECT_EQ(after[3], "close");
  EXPECT_EQ(after[4], "Initialize");
  EXPECT_TRUE(conn.GetConnected());

  // No callback: the error itself.
  conn.SetOnError(nullptr);
  try {
    conn.ExecSQL(u"SET NAMES koi8r");
    FAIL();
  } catch (const EMyError& e) {
    EXPECT_TRUE(e.IsConnectionLost());
  }
}

TEST_F(MySQLConnectionTest, AFetchConnectionAsksOnceAndNeverReconnects) {
  conn.Connect(u"");
  conn.SetFetchConnection(true);
  api.FailingQueries["DO 1"] = {2006, "MySQL server has gone away"};
  std::vector<int> retries;
  conn.SetOnError([&](Exception&, bool& fail, bool& reconnect, bool& reexecute, int retry,
                      TConnLostCause&) {
    retries.push_back(retry);
    fail = true;
    reconnect = true;
    reexecute = true;
  });
  EXPECT_THROW(conn.ExecSQL(u"DO 1"), EMyError);
  // The callback asks for a reconnect, as in the failover test, but a fetch connection ignores it:
  // one question with retry 0, the plain error to the caller, and still a single "init" in the
  // log.
  EXPECT_EQ(retries, std::vector<int>{0});
  EXPECT_EQ(std::count(api.Calls.begin(), api.Calls.end(), "init"), 1);
}

TEST_F(MySQLConnectionTest, AttachToSharesTheSessionWithoutOwningIt) {
  ApplicationSettings();
  conn.Connect(u"");
  // A local object, so it is gone before the fixture's connection, which owns the shared handle.
  TMySQLConnection second;
  second.AttachTo(&conn);
  EXPECT_TRUE(second.GetConnected());
  EXPECT_EQ(second.Handle(), conn.Handle());
  EXPECT_FALSE(second.NativeConnection());
  EXPECT_EQ(second.API(), &api);
  EXPECT_EQ(second.Database(), u"assoc");
  EXPECT_EQ(second.Port(), 3307);
  EXPECT_TRUE(second.UseUnicode());
  second.Disconnect();
  EXPECT_NE(api.Calls.back(), "close");  // the session is the first connection's
  // Attaching a connection to itself must simply leave it without a session.
  second.AttachTo(&second);
  EXPECT_FALSE(second.GetConnected());
}

TEST_F(MySQLConnectionTest, NumberedProperties) {
  // Too large for 32 bits (their unsigned limit is 4294967295), so a value cut short on the way
  // would be noticed.
  api.InsertId = 12345678901;
  Variant v;
  EXPECT_TRUE(conn.GetProp(pcLastInsertId, v));
  // The table would already answer 12345678901, so the 0 shows that it is not asked without a
  // session.
  EXPECT_EQ(v.AsInt64(), 0);  // no session yet
  conn.Connect(u"");
  EXPECT_TRUE(conn.GetProp(pcLastInsertId, v));
  EXPECT_EQ(v.AsInt64(), 12345678901);
  conn.SetProp(pcConnectionTimeout, int32_t(30));
  conn.SetProp(pcOptimizedBigInt, true);
  conn.SetProp(pcNullForDayZero, true);
  EXPECT_TRUE(conn.GetProp(pcConnectionTimeout, v));
  EXPECT_EQ(v.AsInteger(), 30);
  EXPECT_TRUE(conn.OptimizedBigInt());
  EXPECT_TRUE(conn.NullForDayZero());
  EXPECT_TRUE(conn.GetProp(pcUsername, v));  // the neutral codes still answer
  // A code that no property has raises an error and is not silently ignored.
  EXPECT_THROW(conn.SetProp(9999, true), EAssertionFailed);
  EXPECT_EQ(conn.GetClientVersion(), u"7.0.0 Direct");
}

TEST_F(MySQLConnectionTest, DefaultsAndBackEndChoice) {
  // No table is set here, so the connection has to choose its own back end from its properties.
  TMySQLConnection fresh;
  EXPECT_EQ(fresh.ConnectionTimeout(), 15);
  EXPECT_TRUE(fresh.Direct());
  EXPECT_FALSE(fresh.CheckBackslashes());
  EXPECT_TRUE(fresh.BackslashEscapes());
  EXPECT_EQ(fresh.Protocol(), mpDefault);
  EXPECT_NE(fresh.API(), nullptr);
  EXPECT_EQ(fresh.GetClientVersion(), u"7.0.0 Direct");
  fresh.SetProp(pcDirect, false);
  EXPECT_EQ(fresh.API(), &MySQLAPIClient());
  fresh.SetProp(pcDirect, true);
  EXPECT_EQ(fresh.API(), &MySQLAPIDirect());
  fresh.SetProp(pcEmbedded, true);  // the embedded server wins over the own engine
  EXPECT_EQ(fresh.API(), &MySQLAPIEmbedded());
  // While embedded is on, changes to pcDirect have no visible effect but are remembered: when
  // embedded goes off, the back end is the client library because direct was cleared in the
  // meantime.
  fresh.SetProp(pcDirect, false);
  EXPECT_EQ(fresh.API(), &MySQLAPIEmbedded());
  fresh.SetProp(pcEmbedded, false);
  EXPECT_EQ(fresh.API(), &MySQLAPIClient());
  fresh.SetProp(pcDirect, true);
  EXPECT_EQ(fresh.API(), &MySQLAPIDirect());
  EXPECT_EQ(fresh.GetSQLInfo()->LeftQuote(), u'`');
}

TEST_F(MySQLConnectionTest, EmbeddedServerParameterLines) {
  // The blanks around the whole text are trimmed, and "\data\db" is read back as "data/db", while
  // "/opt/mysql" keeps its leading slash.
  conn.SetEmbParams(u"  --datadir=\\data\\db\n--basedir=/opt/mysql\n--tmpdir=\n--skip-grant  ");
  TStringList* lines = conn.EmbParams();
  ASSERT_EQ(lines->Count(), 4);
  EXPECT_EQ(lines->Values(u"--datadir"), u"data/db");
  EXPECT_EQ(lines->Values(u"--basedir"), u"/opt/mysql");
  // An empty setting is kept as a line. It is read by position, because Values gives an empty text
  // for a missing name as well.
  EXPECT_EQ(lines->Strings(2), u"--tmpdir=");
  EXPECT_EQ(lines->Strings(3), u"--skip-grant");
}

}  // namespace
