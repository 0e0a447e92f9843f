// Navigation of the in-memory record list: both ends, next and prior, record numbers and
// bookmarks.
#include <cstdlib>
#include <cstring>

#include "Common/MemData.h"
#include "platform/rtl/Exceptions.h"

// Moves a cursor through the linked list of records, skipping items that are hidden by the filter
// or by their update status. The cursor is FCurrentItem together with FBof and FEof: at either end
// the item is null and the flag tells which end, and in an empty list both flags are set. Stepping
// follows the links, while a jump by number uses the record-number index or walks from the nearest
// known record. Bookmarks go straight to their item while it is still live and fall back on the
// record number otherwise.
void TMemData::SetToBegin() {
  FCurrentItem = nullptr;
  FBof = true;
  FEof = FFirstItem == nullptr;
}

void TMemData::SetToEnd() {
  FCurrentItem = nullptr;
  FEof = true;
  FBof = FFirstItem == nullptr;
}

TRecordItem* TMemData::NextVisible(TRecordItem* item) {
  while (item && IsItemHidden(item)) item = item->Next;
  // The item passed in is itself a candidate, so callers that want to move on pass its neighbour.
  return item;
}

TRecordItem* TMemData::PriorVisible(TRecordItem* item) {
  while (item && IsItemHidden(item)) item = item->Prev;
  return item;
}

void TMemData::GetNextRecord(uint8_t* recBuf) {
  if (GetEOF()) return;
  TRecordItem* item;
  if (GetBOF()) {
    FBof = false;
    item = FFirstItem;
  } else {
    item = FCurrentItem ? FCurrentItem->Next : FFirstItem;
  }
  item = NextVisible(item);
  FCurrentItem = item;
  if (!item) {
    // The current item is now null, and FEof makes GetPriorRecord start again from the last item.
    FEof = true;
    return;
  }
  // A null buffer moves the cursor without reading the record.
  if (recBuf) FBlockManager.GetRecord(item, recBuf);
}

void TMemData::GetPriorRecord(uint8_t* recBuf) {
  if (GetBOF()) return;
  TRecordItem* item;
  if (GetEOF()) {
    FEof = false;
    item = FLastItem;
  } else {
    item = FCurrentItem ? FCurrentItem->Prev : FLastItem;
  }
  item = PriorVisible(item);
  FCurrentItem = item;
  if (!item) {
    FBof = true;
    return;
  }
  if (recBuf) FBlockManager.GetRecord(item, recBuf);
}

void TMemData::ReadNextHeldRecords(uint8_t* const* recBufs, TRecordItem** items, int count,
                                   int& read) {
  // Continues from a current record and fills the buffers from index read up to count; with no
  // current record nothing is read.
  TRecordItem* item = FCurrentItem;
  if (!item) return;
  TDeferredValues* deferred = FBlockManager.DeferredValues();
  const size_t size = static_cast<size_t>(FBlockManager.RecordSize());
  int done = read;
  try {
    while (done < count) {
      item = NextVisible(item->Next);  // a filter may raise
      // Running out of records leaves FEof alone and the cursor on the last record read.
      if (!item) break;
      FCurrentItem = item;
      // As TBlockManager::GetRecord reads a record out.
      if (deferred) deferred->MakeDeferredValues(item->Data());
      memdata::CopyRecordBytes(recBufs[done], item->Data(), size);
      items[done] = item;
      ++done;
    }
  } catch (...) {
    // The records already copied still count: with read at 0, a filter that raises while the third
    // is sought leaves read at 2.
    read = done;
    throw;
  }
  read = done;
}

// Out of line, so that the in-line GetRecord saves no registers for its calls.
[[gnu::noinline]] void TMemData::GetRecordInGeneral(uint8_t* recBuf) {
  if (GetEOF() || GetBOF() || !FCurrentItem) return;
  if (IsItemHidden(FCurrentItem)) {
    // This moves the cursor to the next visible record. If there is none, FEof is set and the
    // buffer is not written.
    GetNextRecord(recBuf);
    return;
  }
  FBlockManager.GetRecord(FCurrentItem, recBuf);
}

// Out of line, so that the in-line indexed jump saves no registers for it.
[[gnu::noinline]] void TMemData::SetRecNoUnindexed(int32_t recNo) {
  if (!FFirstItem || recNo < 1) return;
  if (FRecordNoCache.empty()) {
    // Walk from the nearest of the first record, the last visible one and the current one.
    TRecordItem* start = FFirstItem;
    // Walking from the first item costs about recNo steps, which is the figure the other starting
    // points have to beat.
    int64_t distance = recNo;
    bool forward = true;
    auto consider = [&](TRecordItem* item) {
      // Hidden items carry no record number, so no distance can be taken from them.
      if (!item || IsItemHidden(item)) return;
      const int64_t d = std::llabs(static_cast<int64_t>(RecNoOf(item)) - recNo);
      if (d < distance) {
        distance = d;
        start = item;
        forward = RecNoOf(item) <= recNo;
      }
    };
    consider(PriorVisible(FLastItem));
    consider(FCurrentItem ? FCurrentItem : FFirstItem);
    // A long jump builds the record-number index instead: it costs one pass over the list and
    // makes every later jump direct until the list changes.
    if (distance > 64 && distance * 4 >= FRecordCount && recNo <= FRecordCount) {
      // With 1000 records and the cursor on 1, a jump to 500 is 499 away, and 499 * 4 = 1996
      // reaches 1000, so the index is built. A jump to 900 is 100 from the last record, and 400
      // falls short, so it walks.
      BuildRecordNoCache();
    } else {
      TRecordItem* item = start;
      while (item) {
        if (!IsItemHidden(item)) {
          const int32_t n = RecNoOf(item);
          if (n == recNo) {
            FCurrentItem = item;
            FBof = FEof = false;
            return;
          }
          // Numbers rise along the list, so once the walk has passed recNo the record is not
          // there, and the cursor stays put.
          if (forward ? n > recNo : n < recNo) return;
        }
        if (forward) {
          // At the end of the list Fetch may add further records; the one in TMemData returns
          // false, which ends the walk.
          if (!item->Next && !Fetch(false)) return;
          item = item->Next;
        } else {
          item = item->Prev;
        }
      }
      return;
    }
  }
  if (static_cast<size_t>(recNo) <= FRecordNoCache.size()) {
    FCurrentItem = FRecordNoCache[static_cast<size_t>(recNo) - 1];
    FBof = FEof = false;
  }
}

bool TMemData::ItemIsLive(const TRecBookmark* bookmark) const {
  // The generation is compared first, because InitData frees the blocks and takes a new
  // generation: an older bookmark's block and item pointers must not be used.
  return bookmark->Generation == FStoreGeneration &&
         FBlockManager.IsLiveItem(bookmark->Block, bookmark->Item, bookmark->Stamp);
}

void TMemData::SetToBookmark(TRecBookmark* bookmark) {
  if (ItemIsLive(bookmark)) {
    // The item is preferred to the number, which inserts and deletes before it may have shifted.
    FCurrentItem = bookmark->Item;
    FBof = FEof = false;
    return;
  }
  TData::SetToBookmark(bookmark);
}

bool TMemData::BookmarkValid(TRecBookmark* bookmark) {
  if (!bookmark) return false;
  const bool live = ItemIsLive(bookmark);
  bool valid = bookmark->RecNo != -1 && bookmark->RecNo <= FRecordCount;
  // After deletes the stored number may exceed the count though the item lives on, so the item's
  // present number decides.
  if (!valid && live) valid = bookmark->Item->Order <= FRecordCount;
  // A hidden item has Order 0, which would pass the test above, so under a filter its visibility
  // is checked as well.
  if (valid && live && HasFilter()) valid = !IsItemHidden(bookmark->Item);
  return valid;
}

int TMemData::CompareBookmarks(TRecBookmark* bookmark1, TRecBookmark* bookmark2) {
  if (bookmark1 && bookmark2 && ItemIsLive(bookmark1) && ItemIsLive(bookmark2)) {
    if (bookmark1->Item == bookmark2->Item) return 0;
    return bookmark1->Item->Order < bookmark2->Item->Order ? -1 : 1;
  }
  // If either item is gone, both bookmarks are compared by their stored record numbers.
  return TData::CompareBookmarks(bookmark1, bookmark2);
}
