// TMemDataSet: cached updates. The store keeps the changes on its records; the dataset switches
// the mode and lends the store two buffers while it applies or commits them, in which the fields
// (and the updater) read the new and the old values of each record.
#include "Common/MemDS.h"

#include "Common/LxAccess_Connection.h"

namespace {

constexpr char16_t SNotCachedUpdate[] = u"Not in cached update mode";
constexpr char16_t SPendingBeforeReread[] =
    u"Cached changes are not applied: apply or cancel them before the records are read again";
constexpr char16_t SUpdateFailed[] = u"Update failed";
constexpr char16_t SHeldBeforeReread[] =
    u"Applied changes wait for their transaction to end: commit or roll it back before the "
    u"records are read again";

// The store's kinds to apply: 1 modified, 2 inserted, 4 deleted.
uint8_t StoreKinds(TUpdateRecordTypes kinds) {
  uint8_t bits = 0;
  if (kinds.Contains(usModified)) bits |= 1;
  if (kinds.Contains(usInserted)) bits |= 2;
  if (kinds.Contains(usDeleted)) bits |= 4;
  return bits;
}

}  // namespace

void TMemDataSet::SetCachedUpdates(bool value) {
  if (value == FCachedUpdates) return;
  CheckInactive();
  FCachedUpdates = value;
  if (FData) FData->SetCachedUpdates(value);
}

void TMemDataSet::CheckCachedUpdates() {
  if (!FCachedUpdates) DatabaseError(SNotCachedUpdate, this);
}

void TMemDataSet::CheckNothingPendingForReread() {
  // Reading the records again would throw the cached changes away without a word: they are
  // applied or cancelled first.
  if (FCachedUpdates && Active() && UpdatesPending()) DatabaseError(SPendingBeforeReread, this);
  // Read again, the records would take the rows as the open transaction shows them, and could
  // not be given back their changes if it does not commit.
  if (FCachedUpdates && Active() && HasHeldChanges()) DatabaseError(SHeldBeforeReread, this);
}

TUpdateStatus TMemDataSet::UpdateStatus() {
  if (!FCachedUpdates || IsEmpty()) return usUnmodified;
  TRecordBuffer buffer = State() == dsCalcFields ? CalcBuffer() : ActiveBuffer();
  return static_cast<TUpdateStatus>(RecInfoUpdateStatus(buffer));
}

template <class Call>
void TMemDataSet::WithCacheBuffers(Call call) {
  FNewCacheRecBuf = AllocRecordBuffer();
  FOldCacheRecBuf = AllocRecordBuffer();
  FInCacheProcessing = true;
  auto finish = [this] {
    FInCacheProcessing = false;
    FData->SetCacheBuffers(nullptr, nullptr);
    if (std::exchange(FHeldUndoneLater, false) && FMemData) FMemData->HeldChangesUndone();
    FreeRecordBuffer(FNewCacheRecBuf);
    FreeRecordBuffer(FOldCacheRecBuf);
  };
  try {
    FData->SetCacheBuffers(FNewCacheRecBuf, FOldCacheRecBuf);
    call();
  } catch (...) {
    finish();
    Resync(TResyncMode());
    throw;
  }
  finish();
  Resync(TResyncMode());
}

void TMemDataSet::ApplyUpdates() { ApplyUpdatesKinds({usModified, usInserted, usDeleted}); }

void TMemDataSet::ApplyUpdatesKinds(TUpdateRecordTypes kinds) {
  CheckActive();
  FreeRefBuffers();
  if (State() != dsBrowse) Post();
  CheckCachedUpdates();
  UpdateCursorPos();
  // Only an apply whose changes run in a server transaction has them held until it ends.
  struct THolding {
    TMemData* Data;
    ~THolding() {
      if (Data) Data->SetHoldApplied(false);
    }
  } holding{FMemData};
  if (FMemData) FMemData->SetHoldApplied(AppliesInTransaction());
  WithCacheBuffers([this, kinds] { FData->ApplyUpdates(StoreKinds(kinds)); });
}

void TMemDataSet::CommitUpdates() {
  CheckActive();
  CheckCachedUpdates();
  FreeRefBuffers();
  UpdateCursorPos();
  WithCacheBuffers([this] { FData->CommitUpdates(); });
  if (!UpdatesPending()) CachedChangesSettled();
}

void TMemDataSet::CancelUpdates() {
  CheckActive();
  if (State() != dsBrowse) Cancel();
  CheckCachedUpdates();
  FreeRefBuffers();
  UpdateCursorPos();
  FData->CancelUpdates();
  FCommitInDoubt = false;
  Resync(TResyncMode());
  CachedChangesSettled();
}

void TMemDataSet::RevertRecord() {
  CheckActive();
  FreeRefComplexFields(ActiveBuffer());
  if (State() == dsEdit || State() == dsInsert || State() == dsSetKey) Cancel();
  CheckCachedUpdates();
  UpdateCursorPos();
  FData->RevertRecord();
  // The last change in doubt reverted: nothing is left to settle.
  if (!UpdatesPending()) FCommitInDoubt = false;
  Resync(TResyncMode());
  if (!UpdatesPending()) CachedChangesSettled();
}

TMemDataSet::TCommitOutcome TMemDataSet::ReadBackUpdates() {
  CheckActive();
  CheckCachedUpdates();
  FreeRefBuffers();
  UpdateCursorPos();
  // The changes of the lost transaction are pending again (its end gave back what it held); one
  // still applied went to the server by an earlier transaction that committed, and stays so.
  const std::vector<const void*> appliedBefore = FData->AppliedUpdates();
  TReadBackCounts counts;
  FReadBack = &counts;
  try {
    WithCacheBuffers([this] { FData->ApplyUpdates(7); });
  } catch (...) {
    ++counts.Unknown;
  }
  FReadBack = nullptr;
  // One transaction: the server kept all of it or none; a mixture means another hand.
  if (counts.Unknown == 0 && counts.NotHeld == 0) {
    FData->CommitAppliedUpdates();
    FCommitInDoubt = false;
    Resync(TResyncMode());
    return TCommitOutcome::Held;
  }
  FData->RestoreUpdatesExcept(appliedBefore);
  Resync(TResyncMode());
  FCommitInDoubt = counts.Unknown > 0 || counts.Held > 0;
  return FCommitInDoubt ? TCommitOutcome::Unknown : TCommitOutcome::NotHeld;
}

void TMemDataSet::RaiseCommitInDoubt() {
  ECommitInDoubt error(Name().empty() ? String(SCommitInDoubt) : Name() + u": " + SCommitInDoubt);
  error.SetComponent(this);
  throw error;
}

void TMemDataSet::HeldChangesEnded(bool committed) {
  if (!Active() || !FMemData || !FMemData->HasHeldChanges()) return;
  if (committed) {
    FMemData->HeldChangesCommitted();
    return;
  }
  // While the store walks its changes (a line lost in the middle of an apply) they are given
  // back once the walk is over.
  if (FInCacheProcessing) {
    FHeldUndoneLater = true;
    return;
  }
  FMemData->HeldChangesUndone();
  if (State() == dsBrowse) Resync(TResyncMode());
}

bool TMemDataSet::UpdatesPending() { return FData && FData->GetUpdatesPending(); }

bool TMemDataSet::RowChangesPending() { return FData && FData->GetRowChangesPending(); }

uint8_t TMemDataSet::GetUpdateResult() {
  // A closed dataset has no current record.
  if (!Active() || !FData) return urNone;
  UpdateCursorPos();
  return FData->GetUpdateResult();
}

// ---- Hooks of the store while it applies and reverts.

void TMemDataSet::DoApplyRecord(uint8_t kind, uint8_t& action, bool lastItem) {
  if (FReadBack) {
    ReadBackRecord(kind, action);
    return;
  }
  // The server may hold these changes already: sent again they could be stored twice.
  if (FCommitInDoubt) RaiseCommitInDoubt();
  const bool modified = Modified();
  const auto updateKind = static_cast<TUpdateKind>(kind);
  action = uaFail;
  try {
    try {
      if (OnUpdateRecord) {
        TUpdateAction handled = uaFail;
        OnUpdateRecord(this, updateKind, handled);
        if (handled == uaAbort) Abort();
        if (handled == uaFail) throw EDatabaseError(SUpdateFailed);
        action = static_cast<uint8_t>(handled);
      } else {
        // The action stays fail until the statement ran: a refused change must not be
        // recorded as applied, since the caller's transaction may keep what went before it.
        bool deferred = false;
        if (TDataSetUpdater* updater = Updater()) {
          switch (updateKind) {
            case ukModify: updater->PerformUpdate(); break;
            case ukInsert: updater->PerformAppend(); break;
            case ukDelete: updater->PerformDelete(); break;
          }
          if (updater->BatchAllowed()) {
            // The change waits in the batch until the last record or a full batch sends it; a
            // refused batch applied none of its changes, this one's included.
            deferred = !lastItem && !updater->BatchFull();
            if (!deferred) updater->FlushBatch();
          }
        }
        action = deferred ? urDeferred : static_cast<uint8_t>(uaApplied);
      }
    } catch (EDatabaseError& e) {
      if (!OnUpdateError) throw;
      // Retried or skipped, the apply would go on outside the transaction the server ended, and
      // the later changes would be kept one by one while the earlier ones are gone.
      if (auto* engine = dynamic_cast<EDAError*>(&e); engine && engine->EndsTransaction()) throw;
      TUpdateAction handled = uaFail;
      OnUpdateError(this, e, updateKind, handled);
      if (handled == uaFail) throw;
      if (handled == uaAbort) Abort();
      action = static_cast<uint8_t>(handled);
    }
  } catch (...) {
    SetModified(modified);
    throw;
  }
  SetModified(modified);
}

void TMemDataSet::DoRevertRecord() {
  if (TDataSetUpdater* updater = Updater()) updater->RecordReverted();
}

void TMemDataSet::ReadBackRecord(uint8_t kind, uint8_t& action) {
  TDataSetUpdater::TReadBack told = TDataSetUpdater::rbUnknown;
  TDataSetUpdater* updater = Updater();
  // A handler that applies the changes itself sent what only it knows.
  if (updater && !OnUpdateRecord) {
    try {
      told = updater->ReadBackRecord(kind);
    } catch (...) {
      told = TDataSetUpdater::rbUnknown;
    }
  }
  switch (told) {
    case TDataSetUpdater::rbHeld: ++FReadBack->Held; break;
    case TDataSetUpdater::rbNotHeld: ++FReadBack->NotHeld; break;
    case TDataSetUpdater::rbEither: break;
    default: ++FReadBack->Unknown; break;
  }
  const bool held = told == TDataSetUpdater::rbHeld || told == TDataSetUpdater::rbEither;
  action = static_cast<uint8_t>(held ? uaApplied : uaSkip);
}

void TMemDataSet::DoAfterApplyUpdates() {
  // Reading back ends no lock and commits nothing.
  if (FReadBack) return;
  if (TDataSetUpdater* updater = Updater()) updater->UpdatesApplied();
}

void TMemDataSet::DoCancelUpdates() {
  if (TDataSetUpdater* updater = Updater()) updater->UpdatesCanceled();
}
