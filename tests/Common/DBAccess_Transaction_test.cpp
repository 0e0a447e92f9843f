// The transaction component over a provider transaction that only records what
// it is told: the connection's own transaction, implicit uses, auto-commit,
// connect requests in disconnected mode, one transaction per connection,
// closing on destruction, and failover.
#include "Common/DBAccess_Transaction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/DBAccess.h"
#include "tests/Common/FakeProviderConnection.h"

namespace {

// Raised by the fake's Rollback when RollbackLost is set. Overriding IsConnectionLost to return
// true marks it as a lost session, which is what lets a forced close swallow it in the destruction
// test.
class ELostTransactionError : public EDAError {
 public:
  ELostTransactionError() : EDAError(2013, u"Lost connection to MySQL server during query") {}
  bool IsConnectionLost() const override { return true; }
};

// What the fake provider transactions did, and how the next calls fail.
struct TLog {
  // Holds successful calls in order. A call that throws leaves no entry, because each fake method
  // logs after its checks.
  std::vector<std::string> Calls;
  bool CanRestore = false;
  // Counts down by one per failed begin, so with 1 the first attempt throws and a second one
  // succeeds.
  int FailBegins = 0;  // how many begins raise FailWith first
  TConnLostCause FailCause = clTransStart;
  bool RollbackLost = false;
};

// Keeps the real active/inactive rules through CheckActive and CheckInactive, so a wrong call
// order in the component surfaces as an exception rather than as a wrong log entry.
class TFakeLxTransaction : public TLxTransaction {
 public:
  // The log may be null until SetLog attaches one, so each use of FLog below tests it first.
  // Without a log nothing is recorded and no failure is injected.
  explicit TFakeLxTransaction(TLog* log = nullptr) : FLog(log) {}
  void SetLog(TLog* log) { FLog = log; }
  void BeginTransaction() override {
    CheckInactive();
    // The counter drops before the throw, so a retry sees the lower value. FActive is untouched
    // and nothing is logged, which leaves the transaction startable again.
    if (FLog && FLog->FailBegins > 0) {
      --FLog->FailBegins;
      throw EFailOver(FLog->FailCause);
    }
    Note("begin");
    FActive = true;
  }
  void Commit() override {
    CheckActive();
    Note("commit");
    FActive = false;
  }
  void Rollback() override {
    CheckActive();
    // Thrown before FActive is cleared, so the transaction still counts as active after the
    // failure and a second close has something to act on.
    if (FLog && FLog->RollbackLost) throw ELostTransactionError();
    Note("rollback");
    FActive = false;
  }
  void CommitRetaining() override {
    CheckActive();
    // FActive stays true here and in RollbackRetaining, since a retaining call ends the work but
    // not the transaction.
    Note("commit retaining");
  }
  void RollbackRetaining() override {
    CheckActive();
    Note("rollback retaining");
  }
  void Savepoint(const String& name) override { Named("savepoint ", name); }
  void ReleaseSavepoint(const String& name) override { Named("release ", name); }
  void RollbackToSavepoint(const String& name) override { Named("rollback to ", name); }
  bool CanRestoreAfterFailover() const override { return FLog && FLog->CanRestore; }

 private:
  void Note(const std::string& call) {
    if (FLog) FLog->Calls.push_back(call);
  }
  // Logs the call with the savepoint's name appended, such as "savepoint a". Each UTF-16 unit is
  // narrowed to one char, so names in these tests should stay ASCII.
  void Named(const std::string& call, const String& name) {
    CheckActive();
    Note(call + std::string(name.begin(), name.end()));
  }
  // Not owned. The log has to outlive the transaction, because destroying an active component
  // still writes a rollback; the tests therefore declare their logs first.
  TLog* FLog;
};

using TTxFakeConnection = TFakeProviderConnection<TFakeLxTransaction>;

class TTxTestConnection : public TCustomDAConnection {
 public:
  explicit TTxTestConnection(TLog* log) : TCustomDAConnection(nullptr), FLog(log) {}
  bool ProviderAutoCommit() { return IConnection()->AutoCommit(); }

 protected:
  // The provider's internal transaction reports to the connection's log.
  void CreateIConnection() override {
    // The log is attached before the hand-over, because the local pointer is empty after the move.
    // The downcast relies on TTxFakeConnection being built over TFakeLxTransaction.
    auto connection = std::make_unique<TTxFakeConnection>();
    static_cast<TFakeLxTransaction*>(connection->GetInternalTransaction())->SetLog(FLog);
    SetIConnection(std::move(connection));
  }

 private:
  TLog* FLog;
};

// A transaction component with its own provider transaction of the fake class.
class TTestTransaction : public TDATransaction {
 public:
  explicit TTestTransaction(TLog* log) : TDATransaction(nullptr), FLog(log) {}

 protected:
  // Names the provider class for the component, which is what makes the downcast in
  // SetITransaction valid.
  TLxTransactionKind GetITransactionClass() override {
    return TLxTransactionKind::Of<TFakeLxTransaction>();
  }
  // Attaches the log each time a provider transaction is set, so a replacement reports to the same
  // place. The argument can be null, hence the test.
  void SetITransaction(TLxTransaction* transaction) override {
    TDATransaction::SetITransaction(transaction);
    if (transaction) static_cast<TFakeLxTransaction*>(transaction)->SetLog(FLog);
  }

 private:
  TLog* FLog;
};

TEST(DATransaction, TheConnectionsOwnOperationsGoThroughItsInternalTransaction) {
  TLog log;
  TTxTestConnection conn(&log);
  TDATransaction* own = conn.InternalTransaction();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->DefaultConnection(), &conn);
  EXPECT_TRUE(own->Shared());
  EXPECT_EQ(conn.TransactionCount(), 1);
  EXPECT_EQ(conn.EffectiveTransaction(), own);
  // Refused with no transaction open, and the expected list below shows that it never reached the
  // provider.
  EXPECT_THROW(conn.Commit(), EDatabaseError) << "nothing to commit";

  // Turned off first so that the check after Rollback can tell restoring the connection's own
  // setting from simply switching auto-commit on. The second round, with the setting on, covers
  // the other value.
  conn.SetAutoCommit(false);
  conn.StartTransaction();  // connects implicitly
  EXPECT_TRUE(conn.Connected());
  EXPECT_EQ(own->ITransaction(), conn.IConnection()->GetInternalTransaction());
  EXPECT_TRUE(own->GetActive());
  EXPECT_TRUE(conn.InTransaction());
  EXPECT_TRUE(own->ExplicitlyStarted());
  EXPECT_FALSE(conn.ProviderAutoCommit());
  EXPECT_THROW(conn.StartTransaction(), Exception) << "already active";

  conn.Savepoint(u"a");
  conn.RollbackToSavepoint(u"a");
  conn.ReleaseSavepoint(u"a");
  conn.CommitRetaining();
  EXPECT_TRUE(conn.InTransaction()) << "a retaining commit keeps the transaction open";
  conn.RollbackRetaining();
  conn.Rollback();
  EXPECT_FALSE(conn.InTransaction());
  EXPECT_FALSE(conn.ProviderAutoCommit()) << "the connection's own setting comes back";
  conn.SetAutoCommit(true);
  conn.StartTransaction();
  conn.Commit();
  EXPECT_TRUE(conn.ProviderAutoCommit());
  // Neither the refused commit nor the refused second start appears, so the list also proves that
  // both stopped before the provider did anything.
  const std::vector<std::string> expected = {"begin",
                                             "savepoint a",
                                             "rollback to a",
                                             "release a",
                                             "commit retaining",
                                             "rollback retaining",
                                             "rollback",
                                             "begin",
                                             "commit"};
  EXPECT_EQ(log.Calls, expected);
  EXPECT_THROW(conn.Savepoint(u"b"), Exception) << "no savepoint outside a transaction";
}

TEST(DATransaction, ADefaultTransactionTakesOverTheConnectionsOperations) {
  // Two logs show which transaction did the work: the component's must hold the begin and commit,
  // the internal one's must stay empty.
  TLog internalLog, log;
  TTxTestConnection conn(&internalLog);
  conn.SetConnected(true);
  auto tr = std::make_unique<TTestTransaction>(&log);
  tr->SetDefaultConnection(&conn);
  EXPECT_EQ(conn.TransactionCount(), 2);
  conn.SetDefaultTransaction(tr.get());
  EXPECT_EQ(conn.EffectiveTransaction(), tr.get());
  conn.StartTransaction();
  EXPECT_TRUE(tr->GetActive());
  EXPECT_FALSE(conn.InternalTransaction()->GetActive());
  conn.Commit();
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"begin", "commit"}));
  EXPECT_TRUE(internalLog.Calls.empty());
  // Going away, the transaction leaves the connection's list and its default.
  tr.reset();
  EXPECT_EQ(conn.DefaultTransaction(), nullptr);
  EXPECT_EQ(conn.TransactionCount(), 1);
  conn.SetDefaultTransaction(conn.InternalTransaction());
  EXPECT_EQ(conn.DefaultTransaction(), nullptr) << "the internal one counts as none";
}

// Traces the use count. Two AutoStart calls give 2 but a single begin. The first AutoCommit
// becomes a retaining commit, AutoRelease brings the count to 1, and the next AutoCommit is the
// last use, so it really commits and leaves 0.
TEST(DATransaction, ImplicitUsesAreCountedAndTheLastOneCommits) {
  TLog internalLog, log;
  TTxTestConnection conn(&internalLog);
  conn.SetConnected(true);
  TTestTransaction tr(&log);
  tr.SetDefaultConnection(&conn);

  tr.AutoStart();
  EXPECT_TRUE(tr.GetActive());
  EXPECT_FALSE(tr.ExplicitlyStarted());
  EXPECT_FALSE(conn.ProviderAutoCommit());
  tr.AutoStart();  // a nested operation joins
  EXPECT_EQ(tr.UseCount(), 2);
  tr.AutoCommit(true);  // not the last use: the work is committed, the transaction stays
  EXPECT_TRUE(tr.GetActive());
  tr.AutoRelease();
  EXPECT_EQ(tr.UseCount(), 1);
  tr.AutoCommit(true);
  EXPECT_FALSE(tr.GetActive());
  EXPECT_EQ(tr.UseCount(), 0);
  EXPECT_TRUE(conn.ProviderAutoCommit());
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"begin", "commit retaining", "commit"}));

  // A failed use commits nothing and stays pending.
  tr.AutoStart();
  // Passing false reports that the operation failed. The transaction stays open with one pending
  // use until an explicit Rollback clears it.
  tr.AutoCommit(false);
  EXPECT_TRUE(tr.GetActive());
  EXPECT_EQ(tr.PendingCount(), 1);
  tr.AutoRelease();
  EXPECT_TRUE(tr.GetActive()) << "outside disconnected mode the last release keeps it";
  tr.Rollback();
  EXPECT_EQ(tr.PendingCount(), 0);
}

TEST(DATransaction, DisconnectedModeConnectsForTheTransactionAndClosesAfterIt) {
  TLog internalLog, log;
  TTxTestConnection conn(&internalLog);
  // The connection is never opened by hand here, so each connect and close seen below comes from
  // the transaction's own request.
  conn.Options()->SetDisconnectedMode(true);
  TTestTransaction tr(&log);
  tr.SetDefaultConnection(&conn);

  tr.AutoStart();
  EXPECT_TRUE(conn.Connected());
  tr.AutoCommit(true);
  EXPECT_FALSE(tr.GetActive());
  EXPECT_FALSE(conn.Connected()) << "the last request went with the transaction";

  // A failed use in disconnected mode: the release drops the use count without
  // closing.
  tr.AutoStart();
  tr.AutoCommit(false);
  tr.AutoRelease();
  EXPECT_EQ(tr.UseCount(), 0);
  EXPECT_TRUE(tr.GetActive());
  EXPECT_TRUE(conn.Connected());
  tr.Rollback();
  EXPECT_FALSE(conn.Connected());
  EXPECT_EQ(conn.ConnectCount(), 0);

  // A begin that fails gives the request back.
  log.FailBegins = 1;
  // The cause must not be clTransStart, because a begin failing with that cause is retried and
  // would succeed on the second attempt.
  log.FailCause = clOpen;
  EXPECT_THROW(tr.StartTransaction(), EFailOver);
  EXPECT_FALSE(conn.Connected());
  EXPECT_EQ(conn.ConnectCount(), 0);
}

TEST(DATransaction, ASecondTransactionOnTheConnectionIsRefused) {
  TLog internalLog, log;
  TTxTestConnection conn(&internalLog);
  conn.SetConnected(true);
  TTestTransaction tr(&log);
  tr.SetDefaultConnection(&conn);
  conn.StartTransaction();
  // A try block instead of EXPECT_THROW, because the message is checked too.
  try {
    tr.StartTransaction();
    FAIL() << "a second transaction started";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Multiple transactions are not supported by the database");
  }
  EXPECT_FALSE(tr.GetActive());
  EXPECT_TRUE(conn.ProviderAutoCommit() == false) << "the running one keeps auto-commit off";
  // Ends the connection's own transaction first; until then tr cannot start on this connection.
  conn.Rollback();
  tr.SetIsolationLevel(3);
  tr.StartTransaction();
  EXPECT_EQ(tr.ITransaction()->IsolationLevel(), 3) << "the provider gets the level";
  EXPECT_THROW(tr.SetIsolationLevel(2), Exception) << "not while active";
  EXPECT_EQ(tr.ITransaction()->IsolationLevel(), 3);
  tr.Commit();
}

TEST(DATransaction, DestroyingAnActiveTransactionRollsBackAndToleratesALostConnection) {
  TLog internalLog, log;
  TTxTestConnection conn(&internalLog);
  conn.SetConnected(true);
  {
    TTestTransaction tr(&log);
    tr.SetDefaultConnection(&conn);
    tr.StartTransaction();
  }
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"begin", "rollback"}));
  // The one left is the connection's internal transaction, so the destroyed component has removed
  // itself.
  EXPECT_EQ(conn.TransactionCount(), 1);
  EXPECT_TRUE(conn.ProviderAutoCommit());

  log.Calls.clear();
  log.RollbackLost = true;
  {
    TTestTransaction tr(&log);
    tr.SetDefaultConnection(&conn);
    tr.StartTransaction();
    // The failed rollback leaves the transaction active, so the forced call that follows still has
    // one to close. That call hits the same error, swallows it and ends inactive.
    EXPECT_THROW(tr.CloseTransaction(false), ELostTransactionError) << "without force the error goes on";
    EXPECT_NO_THROW(tr.CloseTransaction(true));
    EXPECT_FALSE(tr.GetActive());
  }
  EXPECT_EQ(conn.TransactionCount(), 1);
}

TEST(DATransaction, FailoverKeepsTheUsesOfARestorableTransaction) {
  struct Case {
    const char* name;
    bool canRestore;
    // Uses kept across the loss: the explicit start and the AutoStart make 2 when the provider can
    // restore, and 0 when it cannot.
    int savedUses;
    bool activeAfter;
  };
  const Case cases[] = {{"restorable", true, 2, true}, {"not restorable", false, 0, false}};
  for (const Case& tc : cases) {
    TLog internalLog, log;
    log.CanRestore = tc.canRestore;
    TTxTestConnection conn(&internalLog);
    conn.SetConnected(true);
    TTestTransaction tr(&log);
    tr.SetDefaultConnection(&conn);
    tr.StartTransaction();
    tr.AutoStart();
    EXPECT_EQ(conn.IsFailOverAllowed(), tc.canRestore) << tc.name;

    // The loss is played in two steps. The reset deactivates the transaction, saves its uses and
    // puts auto-commit back; RestoreAfterReconnect then starts it again with those uses, or leaves
    // it inactive if none were kept.
    conn.ResetOnFatalError();  // the session is lost
    EXPECT_FALSE(tr.GetActive()) << tc.name;
    EXPECT_EQ(tr.SavedUseCount(), tc.savedUses) << tc.name;
    EXPECT_TRUE(conn.ProviderAutoCommit()) << tc.name;
    conn.RestoreAfterReconnect();
    EXPECT_EQ(tr.GetActive(), tc.activeAfter) << tc.name;
    EXPECT_EQ(tr.UseCount(), tc.savedUses) << tc.name;
    EXPECT_EQ(conn.ProviderAutoCommit(), !tc.activeAfter) << tc.name;
    // Guarded because the transaction that was not restored is inactive, and a commit without an
    // active one throws.
    if (tr.GetActive()) tr.Commit();
  }
}

TEST(DATransaction, ABeginCutByALostConnectionIsRetriedOnlyForItsOwnCause) {
  struct Case {
    const char* name;
    TConnLostCause cause;
    bool started;
  };
  const Case cases[] = {{"start replayed", clTransStart, true},
                        {"another cause propagates", clOpen, false}};
  for (const Case& tc : cases) {
    TLog internalLog, log;
    TTxTestConnection conn(&internalLog);
    conn.SetConnected(true);
    TTestTransaction tr(&log);
    tr.SetDefaultConnection(&conn);
    // A single failure is enough: the replayed begin finds the counter at 0 and goes through,
    // while the other cause reaches the caller on the first attempt.
    log.FailBegins = 1;
    log.FailCause = tc.cause;
    if (tc.started) {
      EXPECT_NO_THROW(tr.StartTransaction()) << tc.name;
    } else {
      EXPECT_THROW(tr.StartTransaction(), EFailOver) << tc.name;
    }
    EXPECT_EQ(tr.GetActive(), tc.started) << tc.name;
    EXPECT_EQ(conn.ProviderAutoCommit(), !tc.started) << tc.name;
    // SetConnected holds one request and a running transaction adds its own, giving 2. A failed
    // start hands its request back, leaving 1, and the commit below returns the started case to 1
    // as well.
    EXPECT_EQ(conn.ConnectCount(), tc.started ? 2 : 1) << tc.name;
    if (tc.started) tr.Commit();
    EXPECT_EQ(conn.ConnectCount(), 1) << tc.name;
  }
}

}  // namespace
