// The record-number index: the item of each visible record by its number, kept compact so that a
// jump to a record costs one load from a small table rather than a cache miss on a pointer array
// as long as the list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/MemData_Storage.h"

// Records are taken in groups of 64. A group whose items lie one after another in memory at the
// item stride (as the items of one block do, in list order) is kept as the address of its first
// item. A group of two such runs (one that spans the end of a block and the start of the next, or
// one whose run lost an item to a delete or a filter) keeps both runs in a small side table of
// three words a group, so that a jump into it costs a load from a table that stays cached rather
// than a miss on 64 pointers. Any other group (an item inserted out of place, a sorted order)
// keeps its item pointers in a side list. The entry's two low bits tell the three apart: items
// are pointer-aligned, so an address has them clear.
class TRecNoIndex {
 public:
  static constexpr unsigned GroupShift = 6;
  static constexpr size_t GroupSize = size_t{1} << GroupShift;

  // Starts a new index of items itemStride bytes apart (the memory of an earlier one is kept).
  void Start(size_t itemStride) {
    clear();
    FStride = itemStride;
  }
  // Adds the item of the next record number.
  void Add(TRecordItem* item) {
    FPending[FPendingCount++] = item;
    if (FPendingCount == GroupSize) FlushGroup();
  }
  // Takes in the last, partial group.
  void Finish() {
    if (FPendingCount > 0) FlushGroup();
  }

  void clear() {
    FGroups.clear();
    FTwoRuns.clear();
    FSide.clear();
    FCount = 0;
    FPendingCount = 0;
  }
  bool empty() const { return FCount == 0; }
  size_t size() const { return FCount; }
  // How many groups are not kept as a single run (two runs or a side list): a list of large
  // blocks keeps few.
  size_t SideGroupCount() const { return TwoRunGroupCount() + ListedGroupCount(); }
  size_t TwoRunGroupCount() const { return FTwoRuns.size(); }
  size_t ListedGroupCount() const { return (FSide.size() + GroupSize - 1) / GroupSize; }

  // The item at a zero-based index below size().
  TRecordItem* operator[](size_t index) const {
    const uintptr_t entry = FGroups[index >> GroupShift];
    const size_t slot = index & (GroupSize - 1);
    if ((entry & TagMask) == 0) [[likely]]
      return reinterpret_cast<TRecordItem*>(entry + slot * FStride);
    return ItemOfSideGroup(entry, slot);
  }

 private:
  static constexpr unsigned TagBits = 2;
  static constexpr uintptr_t TagMask = (uintptr_t{1} << TagBits) - 1;
  static constexpr uintptr_t ListTag = 1;
  static constexpr uintptr_t TwoRunsTag = 2;
  static_assert(alignof(TRecordItem) > TagMask, "item addresses must leave the tag bits clear");

  // A group of two runs: slots below Split from First on, the others from SecondBase on, the
  // address the second run's first item would have at slot 0 (wrapping, as unsigned sums do).
  struct TTwoRuns {
    uintptr_t First;
    uintptr_t SecondBase;
    size_t Split;
  };

  TRecordItem* ItemOfSideGroup(uintptr_t entry, size_t slot) const {
    if ((entry & TagMask) == ListTag) return FSide[(entry >> TagBits) + slot];
    const TTwoRuns& runs = FTwoRuns[entry >> TagBits];
    const uintptr_t base = slot < runs.Split ? runs.First : runs.SecondBase;
    return reinterpret_cast<TRecordItem*>(base + slot * FStride);
  }

  // The number of pending items from `from` on that lie at the stride from the one at `from`.
  size_t RunLength(size_t from) const {
    const auto first = reinterpret_cast<uintptr_t>(FPending[from]);
    size_t n = 1;
    while (from + n < FPendingCount &&
           reinterpret_cast<uintptr_t>(FPending[from + n]) == first + n * FStride)
      ++n;
    return n;
  }

  void FlushGroup() {
    const auto first = reinterpret_cast<uintptr_t>(FPending[0]);
    const size_t split = RunLength(0);
    if (split == FPendingCount) {
      FGroups.push_back(first);
    } else if (split + RunLength(split) == FPendingCount) {
      FGroups.push_back(static_cast<uintptr_t>(FTwoRuns.size()) << TagBits | TwoRunsTag);
      const auto second = reinterpret_cast<uintptr_t>(FPending[split]);
      FTwoRuns.push_back(TTwoRuns{first, second - split * FStride, split});
    } else {
      FGroups.push_back(static_cast<uintptr_t>(FSide.size()) << TagBits | ListTag);
      FSide.insert(FSide.end(), FPending.begin(), FPending.begin() + FPendingCount);
    }
    FCount += FPendingCount;
    FPendingCount = 0;
  }

  std::vector<uintptr_t> FGroups;
  std::vector<TTwoRuns> FTwoRuns;
  std::vector<TRecordItem*> FSide;
  size_t FStride = 0;
  size_t FCount = 0;
  std::array<TRecordItem*, GroupSize> FPending{};
  size_t FPendingCount = 0;
};
