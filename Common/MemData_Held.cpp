// Cached updates, part three: the applied changes a server transaction still holds. An apply
// marks a change applied as soon as its statement ran, but the server keeps it only once the
// transaction it ran in commits. Until that end is known the store remembers the change here;
// whoever ends the transaction tells the store how it ended, and this is the one place that
// turns the changes of a transaction that did not commit back into pending ones.
#include <algorithm>
#include <utility>

#include "Common/MemData.h"

TMemData::THeldChange* TMemData::FindHeld(TRecordItem* item) {
  for (THeldChange& held : FHeld)
    if (held.Item == item) return &held;
  return nullptr;
}

bool TMemData::IsHeldAsApplied(TRecordItem* item) {
  if (FHeld.empty() || item->UpdateResult != urApplied) return false;
  const THeldChange* held = FindHeld(item);
  return held != nullptr && !held->Reworked;
}

void TMemData::HoldApplied(TRecordItem* item) {
  if (!FHoldApplied || FindHeld(item)) return;  // applied again in the same transaction: the first entry stands
  THeldChange held;
  held.Item = item;
  FHeld.push_back(held);
}

void TMemData::FreeHeldCopy(THeldChange& held) {
  if (!held.Before) return;
  FreeComplexFields(held.Before->Data(), true);
  FBlockManager.FreeItem(held.Before);
  held.Before = nullptr;
}

void TMemData::DropHeld(TRecordItem* item) {
  for (auto it = FHeld.begin(); it != FHeld.end(); ++it) {
    if (it->Item != item) continue;
    FreeHeldCopy(*it);
    FHeld.erase(it);
    return;
  }
}

void TMemData::ForgetHeldChanges() {
  for (THeldChange& held : FHeld) FreeHeldCopy(held);
  FHeld.clear();
}

void TMemData::HeldChangesCommitted() { ForgetHeldChanges(); }

void TMemData::HeldChangesUndone() {
  if (FHeld.empty()) return;
  // Taken out first: returning a change may free its record, which drops its entry.
  std::vector<THeldChange> held = std::move(FHeld);
  FHeld.clear();
  bool reordered = false;
  for (THeldChange& change : held) {
    reordered = reordered || change.Reworked;
    ReturnHeld(change);
    FreeHeldCopy(change);
  }
  if (reordered) {
    FRecordNoCache.clear();
    ReorderItems(nullptr, 2);
  }
}

void TMemData::ReturnHeld(THeldChange& held) {
  TRecordItem* item = held.Item;
  const bool cached = HasCacheItem(item);
  if (!held.Reworked) {
    // Still the change the apply sent: it waits to be sent again. One reverted since is gone
    // from the server and from the store alike.
    if (cached && item->UpdateResult == urApplied) item->UpdateResult = urNone;
    return;
  }
  // The record was changed again on top of the applied change, which the server no longer
  // holds: the change to send is now the whole one, from the values before the apply.
  if (held.AppliedAs == isAppended) {
    if (item->Status == isDeleted) {
      // Inserted and deleted again, and neither on the server: nothing is left to do.
      if (cached) RemoveCacheItem(item);
      ReleaseRecord(item);
      DeleteItem(item);
      return;
    }
    FreeRollback(item);
    item->Status = isAppended;
  } else if (item->Status == isDeleted) {
    // The delete sends the row as it is stored; the record keeps those values for a revert.
    FreeRollback(item);
    FBlockManager.SetRollback(item, std::exchange(held.Before, nullptr));
    RestoreRollback(item);
  } else {
    FreeRollback(item);
    FBlockManager.SetRollback(item, std::exchange(held.Before, nullptr));
    item->Status = isUpdated;
  }
  if (!cached) AddCacheItem(item);
  item->UpdateResult = urNone;
  item->FilterResult = frUnknown;
}
