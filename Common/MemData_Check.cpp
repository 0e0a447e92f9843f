/*
 * Walks a record store's lists, item blocks and field values and describes the first disagreement
 * found. CheckRecordStore runs three passes that share one TItemsSeen. The record-list pass fills
 * it with every item something holds, the block pass compares that set with the markers and counts
 * in the blocks, and the value pass reads the records of the items in it. A later pass relies on
 * what an earlier one has established, so the first fault ends the check.
 */
#include "Common/MemData_Check.h"

#include <cstring>
#include <unordered_set>
#include <vector>

#include "Common/MemData.h"
#include "Common/MemData_BlobCarve.h"

namespace {

// The record list and the items that hang off it, collected while it is checked.
struct TItemsSeen {
  // A subset of InUse, kept apart because a rollback copy or a held change's earlier copy must not
  // be on the list itself.
  std::unordered_set<const TRecordItem*> InList;
  std::unordered_set<const TRecordItem*> InUse;  // the list, cached updates, rollback copies
};

// Fills seen in stages: list items, cached updates, rollback copies, then copies held by
// transactions. The set is complete only when the returned text is empty, and CheckBlocks needs it
// complete for its totals.
std::string CheckRecordList(TMemData& store, size_t mostItems, TItemsSeen& seen) {
  TBlockManager& blocks = store.BlockManager();
  const TRecordItem* prev = nullptr;
  bool allKnown = true;
  int32_t visible = 0;
  size_t walked = 0;
  for (TRecordItem* item = store.FirstItem(); item; item = item->Next) {
    // Ends the walk when the links never reach null. With 10 items in the blocks mostItems is 11,
    // so the twelfth step is reported.
    if (++walked > mostItems) return std::string("record list: runs in a circle");
    if (item->Prev != prev)
      return std::string("record list: an item's Prev is not the item before");
    if (item->Marker != ItemMarkerUsed) return std::string("record list: an item is not in use");
    if (!blocks.IsLiveBlock(item->Block))
      return std::string("record list: an item of no live block");
    seen.InList.insert(item);
    seen.InUse.insert(item);
    // An item whose filter answer is not known yet leaves the numbers after it unknown too.
    if (item->FilterResult == frUnknown) allKnown = false;
    // Counting stops at the first unknown answer: for visible, unknown, visible, only the first
    // item's number is compared. Hidden items are still checked after that point.
    if (item->FilterResult == frVisible && allKnown) {
      ++visible;
      // Numbers start at 1 and include the store's offset: with an offset of 2, the third visible
      // item must have Order 1.
      if (item->Order + store.RecNoOffset() != visible)
        return std::string("record list: record number " +
                           std::to_string(item->Order + store.RecNoOffset()) +
                           " at visible place " + std::to_string(visible));
    } else if (item->FilterResult == frHidden && item->Order != 0) {
      return std::string("record list: a hidden item has a record number");
    }
    prev = item;
  }
  // For an empty list prev is still null, so LastItem must be null as well.
  if (store.LastItem() != prev)
    return std::string("record list: the last item is not the list's end");
  // After an unknown answer the count has stopped short, so it can't be compared with the record
  // count.
  if (allKnown && visible != store.RecordCount())
    return std::string("record list: " + std::to_string(visible) + " visible items, record count " +
                       std::to_string(store.RecordCount()));
  if (store.CurrentItem() && !seen.InList.count(store.CurrentItem()))
    return std::string("record list: the current item is not on the list");
  // An item may be both on the record list and in the cached updates; the set takes it once, which
  // keeps its size comparable with the used items in the blocks.
  for (TRecordItem* item : store.CacheItems()) {
    if (item->Marker != ItemMarkerUsed) return std::string("cached updates: an item is not in use");
    seen.InUse.insert(item);
  }
  // Rollback copies hang off the items of the list and of cached updates through the block
  // manager's table: every entry must belong to such an item.
  for (const auto& entry : blocks.Rollbacks())
    if (!seen.InUse.count(entry.first))
      return std::string("rollback copy: of an item that nothing holds");
  // The owners are copied out first because the loop inserts into InUse, which may rehash the set
  // and invalidate its iterators. It also keeps the copies from being visited as owners.
  std::vector<const TRecordItem*> owners(seen.InUse.begin(), seen.InUse.end());
  for (const TRecordItem* owner : owners) {
    const TRecordItem* rollback = blocks.RollbackOf(owner);
    if (!rollback) continue;
    if (rollback->Marker != ItemMarkerUsed) return std::string("rollback copy: not in use");
    if (!blocks.IsLiveBlock(rollback->Block)) return std::string("rollback copy: of no live block");
    if (seen.InList.count(rollback)) return std::string("rollback copy: on the record list");
    // The insert fails when the copy is already known, either as another owner's copy or as a
    // cached update.
    if (!seen.InUse.insert(rollback).second) return std::string("rollback copy: held twice");
  }
  // A change a transaction holds belongs to a record of the list; one not changed again since
  // waits in the cached-update list as applied. The copy from before it is the ledger's own.
  std::string fault;
  // The callback can't end the visit, so the first fault is kept and later calls return at once. A
  // copy from before the change is inserted into InUse as the last part of its test; without that,
  // CheckBlocks would find it in use with no holder.
  store.VisitHeldChanges([&](TRecordItem* item, TRecordItem* before, bool reworked) {
    if (!fault.empty()) return;
    if (!seen.InList.count(item)) {
      fault = "held change: of an item not on the record list";
    } else if (!reworked && (!store.HasCacheItem(item) || item->UpdateResult != urApplied)) {
      fault = "held change: an applied change not waiting as applied";
    } else if (before && (before->Marker != ItemMarkerUsed || seen.InList.count(before) ||
                          !seen.InUse.insert(before).second)) {
      fault = "held change: its copy is not an item of its own";
    }
  });
  return fault;
}

// Compares the blocks with the holders in both directions, then the free list with the blocks.
// itemsInBlocks returns the total capacity, which also bounds the free-list walk.
std::string CheckBlocks(TMemData& store, const TItemsSeen& seen, size_t& itemsInBlocks) {
  TBlockManager& blocks = store.BlockManager();
  size_t used = 0, free = 0, walked = 0;
  const TItemBlock* prev = nullptr;
  itemsInBlocks = 0;
  for (TItemBlock* block = blocks.FirstBlock(); block; block = block->Next) {
    // A fixed bound of 67,108,864 blocks, so that a damaged chain still ends.
    if (++walked > (size_t{1} << 26)) return std::string("item blocks: run in a circle");
    if (block->Prev != prev)
      return std::string("item blocks: a block's Prev is not the block before");
    if (!blocks.IsLiveBlock(block)) return std::string("item blocks: a listed block is not live");
    if (block->UsedItems > block->ItemCount) return std::string("item blocks: more used than held");
    int inUse = 0;
    for (int i = 0; i < block->ItemCount; ++i) {
      const TRecordItem* item = blocks.BlockItem(block, i);
      if (item->Block != block) return std::string("item blocks: an item names another block");
      if (item->Marker == ItemMarkerUsed) {
        ++inUse;
        if (!seen.InUse.count(item))
          return std::string("item blocks: an item in use that nothing holds");
      } else if (item->Marker != ItemMarkerFree) {
        return std::string("item blocks: an item marked neither used nor free");
      }
    }
    // The block's own counter must match its markers: UsedItems of 3 with two items marked used is
    // a fault.
    if (inUse != block->UsedItems)
      return std::string("item blocks: a block counts " + std::to_string(block->UsedItems) +
                         " used items and holds " + std::to_string(inUse));
    used += static_cast<size_t>(inUse);
    // Markers that are neither used nor free have returned above, so the remainder is exactly the
    // number of free items.
    free += static_cast<size_t>(block->ItemCount - inUse);
    itemsInBlocks += block->ItemCount;
    prev = block;
  }
  // The loop has shown that each used item has a holder; equal totals show the reverse. If five
  // items are held but only four were found in use, one held item lies in no listed block.
  if (used != seen.InUse.size())
    return std::string("item blocks: " + std::to_string(used) + " items in use, " +
                       std::to_string(seen.InUse.size()) + " held");
  // Free items are chained through the same Next and Prev that link records on the record list.
  size_t onFreeList = 0;
  const TRecordItem* before = nullptr;
  for (const TRecordItem* item = blocks.FirstFreeItem(); item; item = item->Next) {
    if (++onFreeList > itemsInBlocks) return std::string("free items: the list runs in a circle");
    if (item->Prev != before)
      return std::string("free items: an item's Prev is not the item before");
    if (item->Marker != ItemMarkerFree)
      return std::string("free items: an item in use on the list");
    if (!blocks.IsLiveBlock(item->Block))
      return std::string("free items: an item of no live block");
    before = item;
  }
  // Catches a free item that is missing from the list, which the walk alone can't notice.
  if (onFreeList != free)
    return std::string("free items: " + std::to_string(onFreeList) + " on the list, " +
                       std::to_string(free) + " free in the blocks");
  return {};
}

bool IsBlobCode(TDataTypeCode code) {
  return code == dtBlob || code == dtMemo || code == dtWideMemo;
}

// Checks the live bits of a carved blob first, then the chain of pieces. StoreIfMade is used
// throughout, so a blob without a store is not given one by being checked.
std::string CheckBlob(const TBlob* blob) {
  if (blob->IsCarved()) {
    const uint8_t* carve = TBlobCarve::OfBlob(blob);
    // The cast only satisfies PieceOf's parameter; nothing is written through the pointer. The
    // flags read from this piece tell which parts of the carve are live.
    const TBlobPiece* first = TBlobCarve::PieceOf(const_cast<uint8_t*>(carve), true);
    const uint8_t live = first->CarveFlags() & TBlobCarve::LiveMask;
    if ((live & TBlobCarve::BlobPart) == 0) return std::string("carve: a live blob counted dead");
    // A store belongs to the carve only when it lies at the carve's start. One at another address
    // doesn't need the DataPart bit.
    if (reinterpret_cast<const uint8_t*>(blob->StoreIfMade()) == carve &&
        (live & TBlobCarve::DataPart) == 0)
      return std::string("carve: a live store counted dead");
  }
  const TLxBlobData* store = blob->StoreIfMade();
  if (!store) return {};
  const TBlobPiece* prev = nullptr;
  size_t walked = 0;
  for (const TBlobPiece* piece = store->FirstPiece(); piece; piece = piece->Next) {
    // Bounded at 16,777,216 pieces.
    if (++walked > (size_t{1} << 24)) return std::string("blob pieces: the chain runs in a circle");
    if (piece->Prev != prev)
      return std::string("blob pieces: a piece's Prev is not the piece before");
    if (piece->Owner != store) return std::string("blob pieces: a piece names another store");
    if (piece->UsedBytes > piece->Capacity) return std::string("blob pieces: more used than held");
    if (piece->Carved() && piece == store->FirstPiece() &&
        (piece->CarveFlags() & TBlobCarve::PiecePart) == 0)
      return std::string("carve: a live piece counted dead");
    prev = piece;
  }
  return {};
}

// Needs a current layout, since values are found through field offsets and the reference list.
std::string CheckValues(TMemData& store, const TItemsSeen& seen) {
  const TFieldDescs& fields = store.Fields();
  if (store.LaidOutFieldCount() == fields.Count()) {
    // Built in ascending field order because the vectors are compared element by element. An
    // integer, a blob and a dtExtString field, none of them sub-fields or calculated, give 1, 2.
    std::vector<uint16_t> expected;
    for (int i = 0; i < fields.Count(); ++i)
      if (TData::HoldsReference(fields[i])) expected.push_back(static_cast<uint16_t>(i));
    if (expected != store.ReferenceFields())
      return std::string("reference list: not the fields that hold values by reference");
  } else {
    return {};  // no layout to read the records by
  }
  // InUse also covers cached updates and the copies, so their values are checked like those of
  // listed records.
  for (const TRecordItem* item : seen.InUse) {
    const uint8_t* record = const_cast<TRecordItem*>(item)->Data();
    for (const uint16_t index : store.ReferenceFields()) {
      TFieldDesc* field = fields[index];
      void* value;
      // Copied bytewise, so the slot needs no pointer alignment within the record.
      std::memcpy(&value, record + field->Offset(), sizeof value);
      // Null is a valid state: an empty heap value, or a blob that is made late.
      if (!value) continue;
      const TDataTypeCode code = field->DataType();
      // A value with one holder has the word RefFree + 1, so anything at or below RefFree has been
      // given back.
      if (IsHeapCode(code) && TStringHeap::BufRefWord(value) <= TStringHeap::RefFree)
        return std::string("values: field " + std::to_string(index + 1) +
                           " holds a freed heap value");
      if (IsBlobCode(code)) {
        std::string fault = CheckBlob(static_cast<const TBlob*>(value));
        if (!fault.empty()) return "field " + std::to_string(index + 1) + ": " + fault;
      }
    }
  }
  return store.StringHeap().CheckFreeLists();
}

}  // namespace

std::string CheckRecordStore(TMemData& store) {
  // No list can hold more items than the blocks hold; the blocks are counted first for the
  // bound, then checked against what the list holds.
  size_t mostItems = 1;
  // Three blocks of 100 items give a bound of 301. The ceiling of 2^40 ends the count when blocks
  // that hold items form a circle; naming that fault is left to CheckBlocks.
  for (TItemBlock* block = store.BlockManager().FirstBlock();
       block && mostItems < (size_t{1} << 40); block = block->Next)
    mostItems += block->ItemCount;
  TItemsSeen seen;
  std::string fault = CheckRecordList(store, mostItems, seen);
  if (fault.empty()) {
    size_t itemsInBlocks = 0;
    fault = CheckBlocks(store, seen, itemsInBlocks);
  }
  if (fault.empty()) fault = CheckValues(store, seen);
  return fault;
}
