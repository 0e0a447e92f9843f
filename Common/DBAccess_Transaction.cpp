// The transaction component: connections, the provider transaction, explicit
// and implicit starts and ends, savepoints, and failover.
#include "Common/DBAccess_Transaction.h"

#include <algorithm>

#include "Common/DBAccess.h"
#include "Common/DBAccess_SQL.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"

namespace {
constexpr char16_t STransactionInactive[] = u"Can't perform operation on inactive transaction";
constexpr char16_t SActiveTransaction[] = u"Can't perform operation on active transaction";
constexpr char16_t SConnectionNotActive[] =
    u"One of the connections in the transaction is not active";
constexpr char16_t SMultipleTransactions[] =
    u"Multiple transactions are not supported by the database";

// The component's own refusals reach the monitor, as the server's errors do through the
// connection.
[[noreturn]] void FailTransaction(const TDATransaction& transaction, const char16_t* message) {
  Exception e(message);
  if (transaction.MonitorClass().HasMonitor()) transaction.MonitorClass().ErrorHook(e);
  throw e;
}
}  // namespace

// Starts with no connections and no provider transaction. CheckITransaction creates or adopts one
// when the transaction is first prepared.
TDATransaction::TDATransaction(TComponent* owner) : TComponent(owner) {}

TDATransaction::~TDATransaction() {
  // Marks the component as destroying before the close, because CloseTransaction reads
  // csDestroying to let a lost connection pass quietly. The provider transaction goes last, since
  // ClearRefs still detaches connections from it.
  Destroying();
  try {
    CloseTransaction(true);
  } catch (const std::exception&) {
    // Forced: nothing may keep the component from going.
  }
  ClearRefs();
  FreeITransaction();
}

TCustomDAConnection* TDATransaction::GetConnection(int index) const {
  if (index < 0 || index >= ConnectionsCount())
    throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return FConnections[static_cast<size_t>(index)];
}

void TDATransaction::CheckActive() {
  if (!GetActive()) FailTransaction(*this, STransactionInactive);
}

void TDATransaction::CheckInactive() {
  if (GetActive()) FailTransaction(*this, SActiveTransaction);
}

// Asks the provider transaction itself, so with none it answers false. EndTransaction relies on
// this after a failure to learn whether the transaction is really over.
bool TDATransaction::GetInTransaction() {
  return FITransaction && FITransaction->GetInTransaction();
}

// The default connection wins even when it is not first in the list; without one the first listed
// connection serves, and an empty list gives null.
TCustomDAConnection* TDATransaction::EffectiveConnection() {
  if (FDefaultConnection) return FDefaultConnection;
  return FConnections.empty() ? nullptr : FConnections.front();
}

// The level is stored only after the provider took it, so a refusal leaves the old value. The
// stored value also serves a provider transaction created later, to which SetITransaction applies
// it.
void TDATransaction::SetIsolationLevel(uint8_t value) {
  CheckInactive();
  if (FITransaction) FITransaction->SetProp(pcIsolationLevel, static_cast<int32_t>(value));
  FIsolationLevel = value;
}

void TDATransaction::SetReadOnly(bool value) {
  CheckInactive();
  if (FITransaction) FITransaction->SetProp(pcTransactionReadOnly, value);
  FReadOnly = value;
}

// --- the provider transaction
// -------------------------------------------------------------

TLxTransactionKind TDATransaction::GetITransactionClass() {
  // A derived component has to override this to name its provider's transaction class;
  // CreateITransaction and CheckITransaction both depend on the answer.
  AssertErrorHandler(u"Must be overrided", __FILE__, __LINE__);
}

// Replaces the provider transaction and gives the new one the settings kept here, so an isolation
// level or read-only flag set before it existed still takes effect. Passing null only clears the
// pointer.
void TDATransaction::SetITransaction(TLxTransaction* transaction) {
  if (FITransaction && FITransaction != transaction) FreeITransaction();
  FITransaction = transaction;
  if (!FITransaction) return;
  FITransaction->SetProp(pcIsolationLevel, static_cast<int32_t>(FIsolationLevel));
  FITransaction->SetProp(pcTransactionReadOnly, FReadOnly);
  FITransaction->SetOwnerComponent(this);
}

void TDATransaction::FreeITransaction() {
  // A shared transaction belongs to the provider connection, so only the pointer to it is dropped;
  // otherwise the owned object is destroyed with it.
  if (!FShared) FOwnedITransaction.reset();
  FITransaction = nullptr;
}

void TDATransaction::CreateITransaction() {
  std::unique_ptr<TLxTransaction> transaction = GetITransactionClass().Create();
  TLxTransaction* raw = transaction.get();
  // Ownership is taken after this call: SetITransaction may free the previous transaction by
  // resetting FOwnedITransaction, which would destroy the new one if it were already stored there.
  SetITransaction(raw);
  FOwnedITransaction = std::move(transaction);
}

// A shared component follows its connection's provider connection, whose
// internal transaction is of the provider's class by construction; it only has
// to be the current one.
void TDATransaction::CheckITransaction() {
  if (FShared) {
    RTL_ASSERT(FDefaultConnection && FDefaultConnection->IConnection(),
               u"No provider connection to share the transaction of");
    TLxTransaction* internal = FDefaultConnection->IConnection()->GetInternalTransaction();
    // After a reconnect the connection may hold another internal transaction; adopting it here
    // also applies the isolation level and read-only setting to it.
    if (FITransaction != internal) SetITransaction(internal);
    return;
  }
  // An open provider transaction is never replaced: its work would be lost.
  if (FITransaction && (FITransaction->GetActive() || GetITransactionClass().Is(FITransaction)))
    return;
  // Reached with no provider transaction, or with an inactive one of another class than the
  // component now asks for.
  FreeITransaction();
  CreateITransaction();
}

// --- connections
// --------------------------------------------------------------------------

int TDATransaction::AddConnectionInternal(TCustomDAConnection* connection) {
  // The set of connections may not change under an open transaction, so it is ended first by the
  // default close action. Without force a failed end throws, and the list stays as it was.
  if (GetActive()) CloseTransaction(false);
  auto it = std::find(FConnections.begin(), FConnections.end(), connection);
  if (it != FConnections.end()) return static_cast<int>(it - FConnections.begin());
  FConnections.push_back(connection);
  return ConnectionsCount() - 1;
}

void TDATransaction::RemoveConnectionInternal(TCustomDAConnection* connection) {
  auto it = std::find(FConnections.begin(), FConnections.end(), connection);
  if (it == FConnections.end()) return;
  // Closing runs the OnCommit or OnRollback handler, which may touch the list, so the iterator
  // found above is not reused and the connection is searched for again at the erase.
  if (GetActive()) CloseTransaction(false);
  if (connection == FDefaultConnection) {
    RemoveFreeNotification(connection);
    FDefaultConnection = nullptr;
  }
  FConnections.erase(std::find(FConnections.begin(), FConnections.end(), connection));
  // Only an owned provider transaction is detached here; a shared one belongs to the connection's
  // own provider connection.
  if (!FShared && FITransaction && connection->IConnection())
    FITransaction->DetachConnection(connection->IConnection());
}

// Links both sides: the list here and the connection's list of transactions. DoRemoveConnection
// undoes both in the same order.
void TDATransaction::DoAddConnection(TCustomDAConnection* connection) {
  AddConnectionInternal(connection);
  connection->AddTransaction(this);
}

void TDATransaction::DoRemoveConnection(TCustomDAConnection* connection) {
  RemoveConnectionInternal(connection);
  connection->RemoveTransaction(this);
}

void TDATransaction::SetDefaultConnection(TCustomDAConnection* connection) {
  if (connection == FDefaultConnection) return;
  if (TCustomDAConnection* old = FDefaultConnection) {
    RemoveFreeNotification(old);
    // Cleared before the removal, so that RemoveConnectionInternal no longer sees the old
    // connection as the default and does not drop its free notification a second time.
    FDefaultConnection = nullptr;
    DoRemoveConnection(old);
  }
  if (connection) {
    DoAddConnection(connection);
    FreeNotification(connection);
  }
  // Assigned only once the connection is linked: if adding it throws, the component is left
  // without a default connection instead of with one that is not listed.
  FDefaultConnection = connection;
}

// Answers the free notification asked for in SetDefaultConnection, so the pointer does not outlive
// a destroyed default connection.
void TDATransaction::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FDefaultConnection) FDefaultConnection = nullptr;
}

// Takes this component out of the datasets and commands of its connections before it goes. A
// dataset may name it both as its transaction and as its update transaction, so the two are
// checked separately.
void TDATransaction::ClearRefs() {
  for (TCustomDAConnection* connection : FConnections) {
    for (int i = 0; i < connection->ClientCount(); ++i) {
      TObject* client = connection->Clients(i);
      if (auto* dataSet = dynamic_cast<TCustomDADataSet*>(client)) {
        if (dataSet->Transaction() == this) dataSet->SetTransaction(nullptr);
        if (dataSet->UpdateTransaction() == this) dataSet->SetUpdateTransaction(nullptr);
      } else if (auto* command = dynamic_cast<TCustomDASQL*>(client)) {
        if (command->Transaction() == this) command->SetTransaction(nullptr);
      }
    }
  }
  while (!FConnections.empty()) DoRemoveConnection(FConnections.back());
}

// Tells the datasets that work in this transaction, for reading or for updates, that it is ending.
// Called before the provider's commit or rollback, while the transaction still exists; connections
// that support multiple transactions are passed over.
void TDATransaction::NotifyTransactionEnd() {
  for (TCustomDAConnection* connection : FConnections) {
    if (connection->IsMultipleTransactionsSupported()) continue;
    for (int i = 0; i < connection->ClientCount(); ++i) {
      auto* dataSet = dynamic_cast<TCustomDADataSet*>(connection->Clients(i));
      if (!dataSet) continue;
      if (dataSet->EffectiveTransaction() == this ||
          dataSet->EffectiveUpdateTransaction() == this)
        dataSet->TransactionEnded(this);
    }
  }
}

// Reports the outcome to datasets whose updates run in this transaction. Unlike
// NotifyTransactionEnd it comes after the provider's answer, and it covers every connection,
// whether or not it supports multiple transactions.
void TDATransaction::NotifyHeldChangesEnded(bool committed) {
  for (TCustomDAConnection* connection : FConnections)
    for (int i = 0; i < connection->ClientCount(); ++i) {
      auto* dataSet = dynamic_cast<TCustomDADataSet*>(connection->Clients(i));
      if (dataSet && dataSet->EffectiveUpdateTransaction() == this)
        dataSet->HeldChangesEnded(committed);
    }
}

// --- preparing and unpreparing the connections
// --------------------------------------------

// Every start takes a connect request on each connection, connecting the ones
// that are not (in disconnected mode that is the point of the request;
// otherwise it is what starting a transaction on the connection component has
// always done), and the end gives it back. So the requests balance whichever
// mode a connection is in.
void TDATransaction::PrepareTransaction(bool savepointMode) {
  // A savepoint needs a session that is already there, so this mode takes no connect request and
  // refuses if any connection is closed.
  if (savepointMode) {
    for (TCustomDAConnection* connection : FConnections)
      if (!connection->Connected()) FailTransaction(*this, SConnectionNotActive);
  } else {
    for (size_t i = 0; i < FConnections.size(); ++i) {
      try {
        FConnections[i]->TakeConnectRequest();
        if (!FConnections[i]->Connected()) FailTransaction(*this, SConnectionNotActive);
      } catch (...) {
        // The connections up to and including the failing one give their request back, so a start
        // that fails at the third of four drops three requests and leaves the fourth untouched.
        for (size_t j = 0; j <= i; ++j) FConnections[j]->DropConnectRequest();
        throw;
      }
    }
  }
  CheckITransaction();
  // Ends up true only with at least one connection and all of them in disconnected mode: one
  // ordinary connection among several makes it false, and AutoRelease then leaves the transaction
  // open.
  FDisconnectedModeTransaction = !FConnections.empty();
  for (TCustomDAConnection* connection : FConnections) {
    FITransaction->AttachConnection(connection->IConnection());
    FDisconnectedModeTransaction =
        FDisconnectedModeTransaction && connection->Options()->DisconnectedMode();
  }
  // Records that connect requests are held. Savepoint mode took none, so the flag stays false and
  // UnprepareTransaction gives nothing back.
  FPrepared = !savepointMode;
}

void TDATransaction::UnprepareTransaction() {
  if (!FPrepared) return;
  // Cleared before anything else, so a nested call made while the connections are being released
  // returns at once and no request is dropped twice.
  FPrepared = false;
  FUseCount = 0;
  FPendingCount = 0;
  FExplicitlyStarted = false;
  for (TCustomDAConnection* connection : FConnections)
    if (!connection->IsMultipleTransactionsSupported()) connection->RestoreProviderAutoCommit();
  // A copy: a disconnect in disconnected mode may not change the list, but stay
  // safe.
  const std::vector<TCustomDAConnection*> connections = FConnections;
  for (TCustomDAConnection* connection : connections) connection->DropConnectRequest();
}

// --- explicit operations
// ------------------------------------------------------------------

void TDATransaction::DoStartTransaction() {
  CheckInactive();
  FCommitLost = false;
  // A connection limited to one transaction may already be in one started elsewhere. This is
  // checked before PrepareTransaction, so the refusal has no connect requests to undo.
  for (TCustomDAConnection* connection : FConnections)
    if (!connection->IsMultipleTransactionsSupported() && connection->InTransaction())
      FailTransaction(*this, SMultipleTransactions);
  PrepareTransaction(false);
  const TDASQLMonitorClass& monitor = MonitorClass();
  const bool monitored = monitor.HasMonitor();
  int32_t eventId = 0;
  if (monitored) monitor.StartHook(this, true, eventId);
  // Failover during the start is handled only for a transaction on one connection; with several,
  // the error goes on to the caller.
  TCustomDAConnection* single = FConnections.size() == 1 ? FConnections.front() : nullptr;
  if (single) single->EnterOperation(clTransStart, single->IsFailOverAllowed());
  try {
    // Repeats the begin after each successful reconnect. For example, a first BeginTransaction
    // that raises EFailOver for clTransStart restores the connection, prepares again and goes
    // round; any other error leaves through the outer handler.
    for (;;) {
      try {
        FITransaction->BeginTransaction();
        break;
      } catch (const EFailOver& e) {
        if (e.ConnLostCause() != clTransStart || !single) throw;
        // The lost session took the requests and the attachment with it (the
        // connection closed its transactions before reconnecting): prepare the
        // new one again.
        single->RestoreAfterReconnect();
        if (!FPrepared) {
          PrepareTransaction(false);
        } else {
          CheckITransaction();
          FITransaction->AttachConnection(single->IConnection());
        }
      }
    }
  } catch (...) {
    if (single) single->LeaveOperation();
    // Requests are given back only if nothing was started; an active transaction still needs its
    // connections.
    if (!GetActive()) UnprepareTransaction();
    throw;
  }
  if (single) single->LeaveOperation();
  // Switched off only after the begin succeeded; UnprepareTransaction restores it for the same
  // connections.
  for (TCustomDAConnection* connection : FConnections)
    if (!connection->IsMultipleTransactionsSupported()) connection->DisableProviderAutoCommit();
  // An explicit start counts as one use, so implicit uses inside it run from 2 upwards and
  // AutoRelease returns to 1 without closing it. AutoStart clears the explicit flag afterwards for
  // its own starts.
  FUseCount = 1;
  FExplicitlyStarted = true;
  if (monitored) monitor.StartHook(this, false, eventId);
  if (OnStart) OnStart(this);
}

// A failed end still ends the transaction when the provider says it is over:
// the requests and the auto-commit setting are given back before the error goes
// on.
void TDATransaction::EndTransaction(bool commit) {
  // Ending can be asked for when no requests are held; taking them now ensures that there is a
  // provider transaction attached to the connections.
  if (!FPrepared) PrepareTransaction(false);
  const TDASQLMonitorClass& monitor = MonitorClass();
  const bool monitored = monitor.HasMonitor();
  int32_t eventId = 0;
  if (monitored) (commit ? monitor.CommitHook(this, true, eventId)
                         : monitor.RollbackHook(this, true, eventId));
  NotifyTransactionEnd();
  FCommitLost = false;
  try {
    if (commit)
      FITransaction->Commit();
    else
      FITransaction->Rollback();
  } catch (const EDAError& e) {
    // Set only for a commit that failed because the connection was lost, when the caller cannot
    // tell from the error whether the server carried it out. The next start or end clears it.
    FCommitLost = commit && e.IsConnectionLost();
    // If the provider still reports a transaction, requests and counters are kept, so the caller
    // can try to end it again. Otherwise the held changes are reported as not committed, even for
    // a failed commit.
    if (!GetInTransaction()) {
      UnprepareTransaction();
      NotifyHeldChangesEnded(false);
    }
    throw;
  } catch (...) {
    if (!GetInTransaction()) {
      UnprepareTransaction();
      NotifyHeldChangesEnded(false);
    }
    throw;
  }
  if (monitored) (commit ? monitor.CommitHook(this, false, eventId)
                         : monitor.RollbackHook(this, false, eventId));
  if (!GetInTransaction()) UnprepareTransaction();
  NotifyHeldChangesEnded(commit);
  if (commit && OnCommit) OnCommit(this);
  if (!commit && OnRollback) OnRollback(this);
}

void TDATransaction::DoCommit() { EndTransaction(true); }
void TDATransaction::DoRollback() { EndTransaction(false); }

// Commits the work but keeps the transaction open, so the use count and connect requests stay;
// only the pending count is cleared, as nothing is uncommitted any more.
void TDATransaction::DoCommitRetaining() {
  CheckActive();
  const TDASQLMonitorClass& monitor = MonitorClass();
  const bool monitored = monitor.HasMonitor();
  int32_t eventId = 0;
  if (monitored) monitor.CommitRetainingHook(this, true, eventId);
  FITransaction->CommitRetaining();
  FPendingCount = 0;
  NotifyHeldChangesEnded(true);
  if (monitored) monitor.CommitRetainingHook(this, false, eventId);
}

void TDATransaction::DoRollbackRetaining() {
  CheckActive();
  const TDASQLMonitorClass& monitor = MonitorClass();
  const bool monitored = monitor.HasMonitor();
  int32_t eventId = 0;
  if (monitored) monitor.RollbackRetainingHook(this, true, eventId);
  FITransaction->RollbackRetaining();
  FPendingCount = 0;
  NotifyHeldChangesEnded(false);
  if (monitored) monitor.RollbackRetainingHook(this, false, eventId);
}

// Shared body of the three savepoint operations, which differ only in the monitor hook and the
// provider method passed in. If the provider step throws, the closing hook is not called.
void TDATransaction::RunSavepointStep(const String& name, TSavepointHook hook,
                                      void (TLxTransaction::*step)(const String&)) {
  if (!FPrepared) PrepareTransaction(true);
  const TDASQLMonitorClass& monitor = MonitorClass();
  const bool monitored = monitor.HasMonitor();
  int32_t eventId = 0;
  if (monitored) (monitor.*hook)(this, name, true, eventId);
  (FITransaction->*step)(name);
  if (monitored) (monitor.*hook)(this, name, false, eventId);
}

void TDATransaction::DoSavepoint(const String& name) {
  RunSavepointStep(name, &TDASQLMonitorClass::SavepointHook, &TLxTransaction::Savepoint);
}

void TDATransaction::DoReleaseSavepoint(const String& name) {
  RunSavepointStep(name, &TDASQLMonitorClass::ReleaseSavepointHook,
                   &TLxTransaction::ReleaseSavepoint);
}

void TDATransaction::DoRollbackToSavepoint(const String& name) {
  RunSavepointStep(name, &TDASQLMonitorClass::RollbackToSavepointHook,
                   &TLxTransaction::RollbackToSavepoint);
}

// Ends an active transaction by the default close action and does nothing otherwise. With force,
// errors are swallowed, and after a database error the provider's active state is reset so the
// transaction no longer counts as open. Without force they go on, except a lost connection during
// destruction.
void TDATransaction::CloseTransaction(bool force) {
  if (!GetActive()) return;
  try {
    if (FDefaultCloseAction == taCommit)
      DoCommit();
    else
      DoRollback();
  } catch (const EDAError& e) {
    if (ComponentState().Contains(csDestroying) && e.IsConnectionLost()) return;
    if (!force) throw;
    if (FITransaction) FITransaction->ResetActive();
  } catch (const std::exception&) {
    if (!force) throw;
  }
}

// --- implicit uses
// ------------------------------------------------------------------------

void TDATransaction::AutoStart() {
  const int old = FUseCount;
  ++FUseCount;
  if (old == 0 && !GetActive()) {
    try {
      DoStartTransaction();
    } catch (...) {
      FUseCount = old;
      throw;
    }
    FExplicitlyStarted = false;
  }
  // Set again from the old value, because the start changes the count itself and may also have
  // passed through a failover that cleared it.
  FUseCount = old + 1;
}

// Called after an operation inside a use. A failed one, or one in an explicit transaction that may
// not auto-commit, is only counted as pending. A sole use commits fully, which resets the count to
// 0; with a count of 2 or more the commit retains the transaction for the other users.
void TDATransaction::AutoCommit(bool succeeded) {
  if (!succeeded || (FExplicitlyStarted && !CanAutoCommit())) {
    ++FPendingCount;
    return;
  }
  if (FUseCount == 1)
    DoCommit();
  else
    DoCommitRetaining();
}

// Gives back one use. A count of 2 drops to 1. At 1 in disconnected mode, a transaction with
// nothing pending is closed, which releases the connections; with pending work it stays open at
// count 0, and the next AutoStart joins it. After a full AutoCommit the count is already 0 and
// nothing happens.
void TDATransaction::AutoRelease() {
  if (FUseCount > 1) {
    --FUseCount;
    return;
  }
  if (FUseCount == 1 && FDisconnectedModeTransaction) {
    if (FPendingCount > 0)
      FUseCount = 0;
    else
      CloseTransaction(false);
  }
}

// --- failover
// -----------------------------------------------------------------------------

void TDATransaction::CloseOnConnectionLost() {
  if (GetActive()) {
    // A record lock held in this transaction went with the session: its dataset must neither
    // end nor commit it later, but work in a transaction of its own.
    NotifyTransactionEnd();
    // Saved before the counters are cleared below. Zero tells RestoreAfterFailover that there is
    // nothing to restart.
    FSavedUseCount = FITransaction->CanRestoreAfterFailover() ? FUseCount : 0;
    FSavedExplicitlyStarted = FExplicitlyStarted;
    try {
      if (FDefaultCloseAction == taCommit)
        FITransaction->Commit();
      else
        FITransaction->Rollback();
    } catch (const std::exception&) {
      // The lost session may refuse the end as well; the active state is then cleared by hand, or
      // the component would go on reporting an open transaction.
      FITransaction->ResetActive();
    }
    // Whatever the close action, the lost session kept nothing of what was not committed.
    NotifyHeldChangesEnded(false);
  } else {
    FSavedUseCount = 0;
  }
  // Cleared here too because UnprepareTransaction returns early, leaving the counters alone, when
  // no connect requests are held.
  FUseCount = 0;
  FPendingCount = 0;
  FExplicitlyStarted = false;
  UnprepareTransaction();
}

// Closing the lost transaction gave back its connect requests and auto-commit
// setting; the restarted one takes them again.
void TDATransaction::RestoreAfterFailover() {
  if (FSavedUseCount <= 0) return;
  if (!FPrepared) PrepareTransaction(false);
  if (!GetActive()) FITransaction->BeginTransaction();
  for (TCustomDAConnection* connection : FConnections)
    if (!connection->IsMultipleTransactionsSupported()) connection->DisableProviderAutoCommit();
  // Written last, since preparing and beginning do not restore the counters. With a saved count of
  // 2, the two users from before the loss can still release their uses normally.
  FUseCount = FSavedUseCount;
  FExplicitlyStarted = FSavedExplicitlyStarted;
}
