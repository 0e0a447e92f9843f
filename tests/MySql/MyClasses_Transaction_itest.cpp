// The MySQL transaction against the private server: each isolation level as the session sees it,
// commit and rollback of a written row, savepoints, a second session waiting on a locked row, and
// the errors raised before anything is sent.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <chrono>

#include "MySql/MyClasses.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

std::unique_ptr<TMySQLConnection> OpenForTransaction() {
  return ConnectProvider();
}

// The first column of the first row, or nullopt when there is no row or it is NULL.
std::optional<std::string> TransactionValue(TMySQLConnection& conn, const std::string& sql) {
  // The statement goes through the client API directly instead of a query component, so the tests
  // read the server's own answer on the same session that the transaction uses.
  TMySQLAPI* api = conn.API();
  conn.CheckResultFalse(
      api->mysql_real_query(conn.Handle(), sql.data(), static_cast<uint32_t>(sql.size())),
      nullptr);
  PMYSQL_RES result = api->mysql_use_result(conn.Handle());
  if (!result) return std::nullopt;
  std::optional<std::string> value;
  // The result is unbuffered, so every row has to be read before the session accepts another
  // command. The loop therefore runs on to the end even when the value is already found.
  while (PMYSQL_ROW row = api->FetchRow(result)) {
    if (!value && !api->FieldIsNull(row, 0)) {
      AnsiString s;
      api->GetFieldString(row, 0, s);
      value = s;
    }
  }
  api->mysql_free_result(result);
  return value;
}

class MySQLTransaction : public ::testing::Test {
 protected:
  // A table left behind by an interrupted run would make the CREATE fail, hence the drop before
  // it. The engine is named because rollback, savepoints and row locks all need InnoDB.
  void SetUp() override {
    conn = OpenForTransaction();
    conn->ExecSQL(u"DROP TABLE IF EXISTS tx_rows");
    conn->ExecSQL(u"CREATE TABLE tx_rows (id INT PRIMARY KEY, name VARCHAR(20)) ENGINE=InnoDB");
    tx.AttachConnection(conn.get());
  }
  void TearDown() override {
    // A test that stops early can leave its transaction open. DROP TABLE commits implicitly in
    // MySQL, so the rollback has to come first for the object and the session to end the
    // transaction together.
    if (tx.GetActive()) tx.Rollback();
    conn->ExecSQL(u"DROP TABLE IF EXISTS tx_rows");
  }
  // The "?" stands in for a missing value, so a count that could not be read matches no expected
  // number.
  std::string Count() { return TransactionValue(*conn, "SELECT COUNT(*) FROM tx_rows").value_or("?"); }

  // Declared before tx on purpose: members are destroyed in reverse order, so the transaction goes
  // while the connection it was given by raw pointer still exists.
  std::unique_ptr<TMySQLConnection> conn;
  TMySQLTransaction tx;
};

TEST_F(MySQLTransaction, TheConnectionHandsOutTheMySQLTransaction) {
  // GetTransactionClass returns something callable, and the second pair of parentheses makes the
  // object. The cast then checks its dynamic type behind the base pointer.
  std::unique_ptr<TLxTransaction> made = conn->GetTransactionClass()();
  EXPECT_NE(dynamic_cast<TMySQLTransaction*>(made.get()), nullptr);
}

TEST_F(MySQLTransaction, EachIsolationLevelReachesTheServer) {
  // Pairs the number given to the property with the name the server reports. The numbers do not
  // follow strictness: 0 is READ COMMITTED and 1 the weaker READ UNCOMMITTED.
  struct Case {
    uint8_t level;
    const char* name;
  } cases[] = {{0, "READ COMMITTED"},
               {1, "READ UNCOMMITTED"},
               {2, "REPEATABLE READ"},
               {3, "SERIALIZABLE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tx.SetProp(pcIsolationLevel, static_cast<int32_t>(c.level));
    tx.BeginTransaction();
    EXPECT_TRUE(tx.GetActive());
    // Writing a row makes the transaction show in the server's table of open transactions. The
    // server serves that table from a cache that it renews only when it was last read more than
    // 0.1 s ago, hence the pause.
    conn->ExecSQL(u"INSERT INTO tx_rows VALUES (1, 'a')");
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    // The filter on CONNECTION_ID() keeps transactions of other sessions out of the answer.
    EXPECT_EQ(TransactionValue(*conn,
                  "SELECT trx_isolation_level FROM information_schema.INNODB_TRX "
                  "WHERE trx_mysql_thread_id = CONNECTION_ID()"),
              std::optional<std::string>(c.name));
    // Undoing the insert frees id 1 for the next pass, which would otherwise hit a duplicate key.
    // It also leaves the count at 0 after all four levels.
    tx.Rollback();
    EXPECT_FALSE(tx.GetActive());
  }
  EXPECT_EQ(Count(), "0");
}

TEST_F(MySQLTransaction, CommitKeepsAndRollbackDropsTheRow) {
  tx.BeginTransaction();
  conn->ExecSQL(u"INSERT INTO tx_rows VALUES (1, 'kept')");
  tx.Commit();
  tx.BeginTransaction();
  conn->ExecSQL(u"INSERT INTO tx_rows VALUES (2, 'dropped')");
  // Read inside the open transaction, which sees its own pending row: one committed plus one
  // pending gives 2, and 1 remains after the rollback.
  EXPECT_EQ(Count(), "2");
  tx.Rollback();
  EXPECT_EQ(Count(), "1");
  EXPECT_EQ(TransactionValue(*conn, "SELECT name FROM tx_rows WHERE id = 1"), "kept");
}

TEST_F(MySQLTransaction, SavepointsUndoOnlyWhatFollows) {
  tx.BeginTransaction();
  conn->ExecSQL(u"INSERT INTO tx_rows VALUES (1, 'before')");
  tx.Savepoint(u"sp1");
  conn->ExecSQL(u"INSERT INTO tx_rows VALUES (2, 'after')");
  tx.RollbackToSavepoint(u"sp1");
  // Row 1 was written before sp1 and row 2 after it, so returning to sp1 leaves a count of 1 with
  // the transaction still open.
  EXPECT_EQ(Count(), "1");
  tx.Savepoint(u"sp2");
  tx.ReleaseSavepoint(u"sp2");
  // A released savepoint is gone: the server says so.
  EXPECT_THROW(tx.RollbackToSavepoint(u"sp2"), EMyError);
  // The server's refusal costs only that statement. The transaction stays active, and the commit
  // below still keeps row 1.
  EXPECT_TRUE(tx.GetActive());
  tx.Commit();
  EXPECT_EQ(Count(), "1");
}

TEST_F(MySQLTransaction, ASecondSessionWaitsOnTheLockedRowAndGivesUp) {
  // Written before BeginTransaction, so the row is already committed and visible to the second
  // session when the update locks it.
  conn->ExecSQL(u"INSERT INTO tx_rows VALUES (1, 'locked')");
  tx.BeginTransaction();
  conn->ExecSQL(u"UPDATE tx_rows SET name = 'mine' WHERE id = 1");
  auto other = OpenForTransaction();
  // Shortens the server's lock wait, 50 seconds by default. Both sessions run on this one thread,
  // so the lock cannot be released during the wait and only the timeout ends it.
  other->ExecSQL(u"SET SESSION innodb_lock_wait_timeout = 2");
  try {
    other->ExecSQL(u"UPDATE tx_rows SET name = 'theirs' WHERE id = 1");
    ADD_FAILURE() << "the locked row was written";
  } catch (const EMyError& e) {
    EXPECT_EQ(e.ErrorCode(), 1205);  // lock wait timeout exceeded
  }
  tx.Commit();
  EXPECT_EQ(TransactionValue(*other, "SELECT name FROM tx_rows WHERE id = 1"), "mine");
}

TEST_F(MySQLTransaction, MisuseFailsBeforeAnythingIsSent) {
  EXPECT_THROW(tx.Savepoint(u"x"), Exception);  // inactive
  try {
    tx.Commit();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Can't perform operation on inactive transaction");
  }
  // The same object is taken through the checks in turn: read-only first, then an empty connection
  // list, then a connection that is not open. Each obstacle is removed or replaced to reach the
  // next message.
  TMySQLTransaction empty;
  empty.SetProp(pcTransactionReadOnly, true);
  try {
    empty.BeginTransaction();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Readonly transactions are not supported by the database");
  }
  empty.SetProp(pcTransactionReadOnly, false);
  try {
    empty.BeginTransaction();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"There are no connections in the transaction");
  }
  TMySQLConnection closed;
  empty.AttachConnection(&closed);
  try {
    empty.BeginTransaction();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"One of the connections in the transaction is not active");
  }
  // The levels in use run from 0 to 3. With 9 the start has to throw and leave the transaction
  // inactive, although its connection is open.
  tx.SetProp(pcIsolationLevel, 9);
  EXPECT_THROW(tx.BeginTransaction(), Exception);
  EXPECT_FALSE(tx.GetActive());
}

TEST_F(MySQLTransaction, AnAttachedTransactionLeavesTheEndToItsOwner) {
  tx.BeginTransaction();
  conn->ExecSQL(u"INSERT INTO tx_rows VALUES (1, 'a')");
  TMySQLTransaction follower;
  follower.AttachConnection(conn.get());
  follower.AttachTo(&tx);
  follower.Commit();  // sends nothing
  EXPECT_FALSE(follower.GetActive());
  // Had the follower's Commit reached the server, the row would survive this rollback and the
  // count would be 1.
  tx.Rollback();
  EXPECT_EQ(Count(), "0");
}

}  // namespace
