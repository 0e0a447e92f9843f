// The dataset component's cached updates: the changes kept in the record store go to the server
// through the updater inside the connection's transaction, and whether the dataset takes edits
// at all.
#include <exception>

#include "Common/DBAccess.h"
#include "Common/DBAccess_HotCast.h"
#include "Common/DBAccess_Transaction.h"
#include "Common/DBAccess_Service.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Leaves the connection's failover operation when the scope ends.
struct TApplyOperation {
  TCustomDAConnection* Connection;
  ~TApplyOperation() { Connection->LeaveOperation(); }
};

// Puts the dataset's AutoCommit back when the scope ends.
struct TAutoCommitRestore {
  TCustomDADataSet* DataSet;
  bool Saved;
  ~TAutoCommitRestore() { DataSet->SetAutoCommit(Saved); }
};

// Sets a flag for the scope and puts it back after.
struct TApplyCommitsScope {
  bool& Flag;
  bool Saved;
  TApplyCommitsScope(bool& flag, bool value) : Flag(flag), Saved(flag) { flag = value; }
  ~TApplyCommitsScope() { Flag = Saved; }
};

// Whether the error the apply raised ended the server's transaction.
bool ErrorEndsTransaction(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const EDAError& e) {
    return e.EndsTransaction();
  } catch (...) {
  }
  return false;
}

}  // namespace

bool TCustomDADataSet::GetCanModify() {
  if (!Active()) return false;
  auto* service = HotCast<TDADataSetService>(DataSetService());
  return service != nullptr && service->CanModify();
}

void TCustomDADataSet::RestoreUpdates() {
  CheckActive();
  CheckCachedUpdates();
  Data()->RestoreUpdates();
  Resync(TResyncMode());
}

void TCustomDADataSet::RestoreUpdatesExcept(const std::vector<const void*>& applied) {
  Data()->RestoreUpdatesExcept(applied);
  Resync(TResyncMode());
}

void TCustomDADataSet::SettleLostCommit() {
  if (!Active() || !CachedUpdates()) return;
  TCustomDAConnection* connection = EffectiveConnection();
  bool readable = connection != nullptr;
  try {
    // A connected session lost is taken up again to read the rows; one in disconnected mode
    // connects for the statements, as always.
    if (readable && !connection->Connected() && !connection->Options()->DisconnectedMode())
      connection->SetConnected(true);
  } catch (...) {
    readable = false;
  }
  // With no server to ask, the lost transaction's changes (pending again since it ended) stay in
  // doubt; a change still applied went to the server in an earlier, committed transaction and
  // is left alone, or a cancel would take it back and a later read-back would find a mixture.
  if (!readable)
    SetCommitInDoubt(true);
  else
    ReadBackUpdates();
  if (CommitInDoubt()) RaiseCommitInDoubt();
}

void TCustomDADataSet::ApplyUpdatesKinds(TUpdateRecordTypes kinds) {
  CheckActive();
  // Checked before a transaction starts: outside cached updates the apply would post an open
  // edit straight to the server, and a rollback would then undo a change the store kept.
  CheckCachedUpdates();
  TCustomDAConnection* connection = EffectiveConnection();
  if (!connection) DatabaseError(SConnectionNotDefined, this);
  TDATransaction* transaction = EffectiveUpdateTransaction();
  if (!transaction) DatabaseError(STransactionNotAssigned, this);
  // Changes a lost commit left in doubt are read back first; still in doubt, nothing is sent.
  if (CommitInDoubt()) SettleLostCommit();
  // With AutoCommit on, a lost session may already have committed part of the changes: a
  // replay is only safe when the caller ends the transaction.
  connection->EnterOperation(clApply, connection->IsFailOverAllowed() && !FAutoCommit);
  TApplyOperation operation{connection};
  for (;;) {
    const bool savedAutoCommit = FAutoCommit;
    // A pass that fails half way must leave nothing behind on the server: the changes run in
    // one transaction, the caller's when one is open.
    const bool started = !transaction->GetActive();
    // Changes an earlier apply sent and its transaction kept stay applied when this one fails.
    const std::vector<const void*> appliedBefore = Data()->AppliedUpdates();
    try {
      if (started) transaction->StartTransaction();
      {
        TAutoCommitRestore restore{this, savedAutoCommit};
        TApplyCommitsScope commits(FApplyCommits, savedAutoCommit);
        SetAutoCommit(false);
        TMemDataSet::ApplyUpdatesKinds(kinds);
      }
      if (started && savedAutoCommit) transaction->Commit();
      return;
    } catch (const EFailOver& e) {
      // The transaction went with the session: what the store marked applied was undone, also
      // in a transaction a record lock or the caller started.
      RestoreUpdatesExcept(appliedBefore);
      if (e.ConnLostCause() == clApply && ReplayAfterFailOver()) continue;
      throw;
    } catch (...) {
      const bool commitLost = transaction->CommitLost();
      // The server ended the transaction itself (a deadlock): the client ends it too, whoever
      // started it, and what it held is pending again.
      if (ErrorEndsTransaction(std::current_exception()) && transaction->GetActive()) {
        try {
          transaction->Rollback();
        } catch (...) {
        }
      }
      // A transaction that ended with the error (a lost session) took back what ran in it,
      // whoever started it.
      if (!started && !transaction->GetActive()) RestoreUpdatesExcept(appliedBefore);
      if (started) {
        if (transaction->GetActive()) {
          try {
            transaction->Rollback();
          } catch (...) {
            // The apply's error is the one to report; a failed rollback ends the transaction
            // on the server all the same.
          }
        }
        RestoreUpdatesExcept(appliedBefore);
      }
      // The server may have kept the whole transaction: sending it again could store it twice,
      // forgetting it could lose it. The rows tell, or the error says they cannot.
      if (commitLost) SettleLostCommit();
      throw;
    }
  }
}
