// Pooled connections of the MySQL connection component against the private server: sessions
// shared in turn, pools per key, the slot limit, validation of killed sessions, lifetimes,
// unreachable servers, and the manager's end while components still hold sessions.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "MySql/MyAccess.h"
#include "MySql/MyClasses.h"
#include "MySql/MyConnectionPool.h"
#include "platform/rtl/TickCount.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

// The first column of the first row of a statement, read through the component's session.
String Scalar(TMyConnection& conn, const String& sql) {
  TMyQuery query(nullptr);
  query.SetConnection(&conn);
  query.SetSQLText(sql);
  query.Open();
  // The column is looked up by name, so every statement passed in must alias its result as v. The
  // text is taken before Close ends the result.
  String value = query.FieldByName(u"v")->AsString();
  query.Close();
  return value;
}

// The server numbers its sessions, so equal ids mean that the same session was reused and
// different ids that another one was opened.
String PooledSessionId(TMyConnection& conn) { return Scalar(conn, u"SELECT CONNECTION_ID() AS v"); }

// Each test starts with no manager, the pool's waits short and validation left to the test.
class PoolServer : public ::testing::Test {
 protected:
  // Waiting for a slot is cut to 300, against 30000 otherwise, so a full pool fails quickly. The
  // validation period of 3600000 keeps the background pass from running during a test. Members are
  // initialised before this body, so the values are in place before any manager exists.
  PoolServer() : FWaits(300, 3600000) { TMyConnectionPoolManager::FreeManager(); }
  // The body runs before FWaits is destroyed, so the manager is gone by the time the timings
  // change back.
  ~PoolServer() override { TMyConnectionPoolManager::FreeManager(); }

  static void Pooled(TMyConnection& conn, int maxPoolSize = 100) {
    ApplyTestSettings(conn);
    conn.PoolingOptions()->MaxPoolSize = maxPoolSize;
    conn.SetPooling(true);
  }
  // Meant for tests whose components all share one key: it expects exactly one pool. The cast is
  // unchecked and relies on the manager holding local pools.
  static TLxLocalConnectionPool* OnlyPool() {
    TMyConnectionPoolManager* manager = TMyConnectionPoolManager::Manager();
    EXPECT_NE(manager, nullptr);
    EXPECT_EQ(manager->PoolCount(), 1);
    return static_cast<TLxLocalConnectionPool*>(manager->Pool(0));
  }

  // The timings are process-wide, so the destructor puts both back to 30000 however the test ends,
  // and later tests do not inherit the short wait.
  struct Waits {
    Waits(uint32_t slot, uint32_t period) {
      LxPoolTimings().SlotWait = slot;
      LxPoolTimings().ValidationPeriod = period;
    }
    ~Waits() {
      LxPoolTimings().SlotWait = 30000;
      LxPoolTimings().ValidationPeriod = 30000;
    }
  } FWaits;
};

TEST_F(PoolServer, ComponentsWithTheSameSettingsShareOneSessionInTurn) {
  TMyConnection first(nullptr), second(nullptr);
  Pooled(first);
  Pooled(second);
  first.SetConnected(true);
  const String id = PooledSessionId(first);
  first.SetConnected(false);
  second.SetConnected(true);
  EXPECT_EQ(PooledSessionId(second), id);

  // The second component now holds the only session, so reopening the first has to create another.
  // The count of 2 covers sessions in use, since neither is idle here.
  first.SetConnected(true);
  EXPECT_NE(PooledSessionId(first), id) << "a session in use was handed out again";
  EXPECT_EQ(OnlyPool()->GetConnectionCount(), 2);
}

TEST_F(PoolServer, NoThreadRunsUntilAComponentPools) {
  TMyConnection plain(nullptr);
  ApplyTestSettings(plain);
  plain.SetConnected(true);
  PooledSessionId(plain);
  plain.SetConnected(false);
  // Manager() only reports and does not create, so null proves that an ordinary connect and
  // disconnect left the pooling machinery untouched.
  EXPECT_EQ(TMyConnectionPoolManager::Manager(), nullptr);

  TMyConnection pooled(nullptr);
  Pooled(pooled);
  pooled.SetConnected(true);
  ASSERT_NE(TMyConnectionPoolManager::Manager(), nullptr);
  EXPECT_TRUE(TMyConnectionPoolManager::Manager()->HasValidateThread());
}

TEST_F(PoolServer, AnotherDatabaseOrUserGetsAPoolAndASessionOfItsOwn) {
  // Account changes go through a session outside the pools, so they affect neither the pool count
  // nor the ids compared below.
  TOtherSession admin;
  admin.Exec(u"DROP USER IF EXISTS 'pool_clerk'@'127.0.0.1', 'pool_clerk'@'localhost'");
  // The server may see a local client under either host name, and MySQL treats each user and host
  // pair as its own account, so both are created and dropped.
  for (const char16_t* host : {u"127.0.0.1", u"localhost"}) {
    admin.Exec(String(u"CREATE USER 'pool_clerk'@'") + host + u"' IDENTIFIED BY 'clerk'");
    admin.Exec(String(u"GRANT SELECT ON *.* TO 'pool_clerk'@'") + host + u"'");
  }
  TMyConnection base(nullptr), otherDb(nullptr), otherUser(nullptr);
  Pooled(base);
  Pooled(otherDb);
  Pooled(otherUser);
  otherDb.SetDatabase(u"information_schema");
  otherUser.SetUsername(u"pool_clerk");
  otherUser.SetPassword(u"clerk");

  base.SetConnected(true);
  const String id = PooledSessionId(base);
  // The base session is given back first, so an idle one is on offer. If the key ignored the
  // database or the user, one of the next two opens would receive it and the ids would match.
  base.SetConnected(false);
  otherDb.SetConnected(true);
  otherUser.SetConnected(true);
  EXPECT_NE(PooledSessionId(otherDb), id);
  EXPECT_NE(PooledSessionId(otherUser), id);
  EXPECT_EQ(Scalar(otherDb, u"SELECT DATABASE() AS v"), u"information_schema");
  EXPECT_EQ(Scalar(otherUser, u"SELECT SUBSTRING_INDEX(USER(), '@', 1) AS v"), u"pool_clerk");
  // One pool each for the base settings, the other database and the other user.
  EXPECT_EQ(TMyConnectionPoolManager::Manager()->PoolCount(), 3);
  otherUser.SetConnected(false);
  admin.Exec(u"DROP USER 'pool_clerk'@'127.0.0.1', 'pool_clerk'@'localhost'");
}

// A session the last user moved to another database comes back to the pool's own.
TEST_F(PoolServer, ASessionSwitchedToAnotherDatabaseIsSwitchedBackForTheNextUser) {
  TMyConnection first(nullptr), second(nullptr);
  Pooled(first);
  Pooled(second);
  first.SetConnected(true);
  const String id = PooledSessionId(first);
  // Set while connected, this moves the live session at once, as the next query confirms.
  first.SetDatabase(u"information_schema");
  EXPECT_EQ(Scalar(first, u"SELECT DATABASE() AS v"), u"information_schema");
  first.SetConnected(false);

  second.SetConnected(true);
  // The same id shows that the session was switched back, not replaced by a fresh one that would
  // start in the right database anyway.
  EXPECT_EQ(PooledSessionId(second), id);
  EXPECT_EQ(Scalar(second, u"SELECT DATABASE() AS v"), UTF8ToString(testdb::Get().database));
}

// What a user changed in the session with its own statements does not reach the next user of
// the pooled session: neither the database a USE chose nor the time zone.
TEST_F(PoolServer, ASessionsOwnUseAndTimeZoneAreResetForTheNextUser) {
  const String database = UTF8ToString(testdb::Get().database);
  // Yields 1 while the session still has the server's global time zone and 0 once it has been
  // changed.
  const String zoneCheck = u"SELECT @@session.time_zone = @@global.time_zone AS v";
  struct Case {
    const char* name;
    const char16_t* statements[2];
  };
  // Unused slots are null and skipped by the loop. The last case changes both settings, so
  // resetting only one of them is caught.
  const Case cases[] = {
      {"a USE", {u"USE information_schema", nullptr}},
      {"a time zone", {u"SET time_zone = '+05:00'", nullptr}},
      {"both", {u"SET time_zone = '-03:00'", u"USE information_schema"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without pools, so no session from the case before can be handed out.
    TMyConnectionPoolManager::FreeManager();
    TMyConnection first(nullptr), second(nullptr);
    Pooled(first);
    Pooled(second);
    first.SetConnected(true);
    const String id = PooledSessionId(first);
    for (const char16_t* statement : c.statements)
      if (statement != nullptr) first.ExecSQL(statement);
    // Guards the test itself: if the statements had changed nothing, the checks on the second
    // component would pass without any reset taking place.
    ASSERT_TRUE(Scalar(first, u"SELECT DATABASE() AS v") != database ||
                Scalar(first, zoneCheck) == u"0")
        << "the statements changed the session";
    first.SetConnected(false);

    second.SetConnected(true);
    ASSERT_EQ(PooledSessionId(second), id);
    EXPECT_EQ(Scalar(second, u"SELECT DATABASE() AS v"), database);
    EXPECT_EQ(Scalar(second, zoneCheck), u"1");
  }
}

TEST_F(PoolServer, AThirdOpenOfAPoolOfTwoWaitsAndFailsOrGetsTheSessionGivenBack) {
  TMyConnection a(nullptr), b(nullptr), c(nullptr);
  Pooled(a, 2);
  Pooled(b, 2);
  Pooled(c, 2);
  a.SetConnected(true);
  b.SetConnected(true);
  // Both slots are held and nobody gives one back, so this open waits out the short slot wait and
  // then throws.
  try {
    c.SetConnected(true);
    FAIL() << "a third session was opened";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Maximum connections reached in pool");
  }
  EXPECT_FALSE(c.Connected());

  LxPoolTimings().SlotWait = 60000;  // only the return can end this wait
  // Read before the thread starts, because a gives its session up right after.
  const String idOfA = PooledSessionId(a);
  std::thread opener([&] { c.SetConnected(true); });
  // Either order of the two threads is fine: the opener is already waiting or finds the session
  // idle. Since b keeps its own, the only session c can get is the one from a.
  a.SetConnected(false);
  // The opener thread uses c until it ends, so c may be looked at only after the join.
  opener.join();
  EXPECT_TRUE(c.Connected());
  EXPECT_EQ(PooledSessionId(c), idOfA);
}

TEST_F(PoolServer, AKilledIdleSessionIsFoundByValidationAndReplaced) {
  TMyConnection conn(nullptr);
  Pooled(conn);
  conn.SetConnected(true);
  const String id = PooledSessionId(conn);
  conn.SetConnected(false);
  // The kill comes from outside, so the pool still holds the session as idle and learns of its end
  // only by testing it.
  TOtherSession().Exec(u"KILL CONNECTION " + id);

  TMyConnectionPoolManager* manager = TMyConnectionPoolManager::Manager();
  manager->ValidatePools(nullptr);  // used since the last pass: kept without asking the server
  manager->ValidatePools(nullptr);  // idle for a pass: tested, found dead
  // The pool itself goes once its last session is dropped, so the manager reports no pools at all.
  // The next connect then has to build a new one.
  EXPECT_EQ(manager->PoolCount(), 0) << "the dead session stayed pooled";

  conn.SetConnected(true);
  const String replacement = PooledSessionId(conn);
  EXPECT_NE(replacement, id);
}

TEST_F(PoolServer, ASessionPastItsLifetimeIsClosedWhenGivenBack) {
  TMyConnection conn(nullptr);
  Pooled(conn);
  conn.PoolingOptions()->ConnectionLifetime = 50;
  conn.SetConnected(true);
  const String id = PooledSessionId(conn);
  // Sleeping 100 takes the session past its lifetime of 50 while it is still in use. It keeps
  // working until it is given back, and is then closed instead of pooled.
  Sleep(100);
  conn.SetConnected(false);
  EXPECT_EQ(OnlyPool()->GetConnectionCount(), 0);
  conn.SetConnected(true);
  EXPECT_NE(PooledSessionId(conn), id);
}

TEST_F(PoolServer, AnUnreachableServerLeavesNothingPooledAndDoesNotUseUpThePool) {
  TMyConnection conn(nullptr);
  // A pool of one makes a leaked slot visible: if the first failure kept it, the second attempt
  // would end with the pool's maximum message instead of 2003, the client's error for a server it
  // cannot reach.
  Pooled(conn, 1);
  conn.SetPort(1);  // nothing listens there
  for (int attempt = 0; attempt < 3; ++attempt) {
    try {
      conn.SetConnected(true);
      FAIL() << "connected to a closed port";
    } catch (const EDAError& e) {
      EXPECT_EQ(e.ErrorCode(), 2003) << "attempt " << attempt << ": " << e.what();
    }
  }
  EXPECT_EQ(OnlyPool()->GetConnectionCount(), 0);

  conn.SetPort(static_cast<int>(testdb::Get().port));
  conn.SetConnected(true);
  // The port is part of the pool's key, so the corrected port gets a second pool while the empty
  // one for port 1 remains.
  EXPECT_EQ(TMyConnectionPoolManager::Manager()->PoolCount(), 2);
}

TEST_F(PoolServer, ARecordSetsOwnFetchSessionComesFromThePoolAndGoesBack) {
  TMyConnection conn(nullptr);
  Pooled(conn);
  conn.SetConnected(true);
  TMyQuery query(nullptr);
  query.SetConnection(&conn);
  // Without fetching all rows up front, the record set reads through a session of its own, since
  // an unfinished result would block the component's session for other statements.
  query.SetFetchAll(false);
  query.SetSQLText(u"SELECT CONNECTION_ID() AS v UNION ALL SELECT 0");
  query.Open();
  const String fetchId = query.FieldByName(u"v")->AsString();
  query.Close();
  EXPECT_NE(fetchId, PooledSessionId(conn));
  conn.SetConnected(false);
  // PooledCount is read after both were given back: the component's own session and the one used
  // for fetching.
  EXPECT_EQ(OnlyPool()->PooledCount(), 2);
}

// The program's end frees the manager whichever components are still open: pooled sessions
// close at once, a session in use when its component lets it go.
TEST_F(PoolServer, SessionsInUseCloseCleanlyAfterTheManagerIsGone) {
  // Held by pointer so that the component can be destroyed in mid-test, before the server's
  // process list is read.
  auto conn = std::make_unique<TMyConnection>(nullptr);
  Pooled(*conn);
  conn->SetConnected(true);
  const String id = PooledSessionId(*conn);
  TMyConnectionPoolManager::FreeManager();
  // Freeing the manager must not pull the session away from its user: the same id still answers.
  EXPECT_EQ(PooledSessionId(*conn), id);
  conn.reset();

  TOtherSession watcher;
  String open = u"1";
  // The server takes a moment to drop a closed session from its process list, so the check repeats
  // up to 5000 times with a pause of 1 between tries and stops as soon as the count is 0.
  for (int i = 0; i < 5000 && open != u"0"; ++i) {
    open = watcher.One(u"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + id);
    if (open != u"0") Sleep(1);
  }
  EXPECT_EQ(open, u"0") << "the session was left open on the server";
}

}  // namespace
