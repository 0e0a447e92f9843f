// What the grid keeps of a record by its row, the height fitted to it and its disjunct flag,
// follows the record when the dataset reads its records again (a refresh, another user's records,
// a delete): the rows are moved by their records' keys to where the records now stand, and a
// record the grid had not shown before gets the default height and no flag. The keys of the rows
// are read once rows and records agree and a row keeps something of its record, and again after
// every change that moves rows; a grid whose rows keep nothing reads none.
#include <algorithm>
#include <cstring>
#include <exception>
#include <numeric>
#include <utility>
#include <vector>

#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/db/DB.h"
#include "platform/db/Fields.h"

using DBAdvGrid::TDataSetType;

namespace {

constexpr uint64_t kRecordKeyStart = 1469598103934665603ull, kRecordKeyPrime = 1099511628211ull;

void MixIntoKey(uint64_t& hash, const void* data, size_t count) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < count; ++i) {
    hash ^= bytes[i];
    hash *= kRecordKeyPrime;
  }
}

}  // namespace

bool TDBAdvGrid::FollowsRowStates() {
  return FPageMode && FDataSetType == TDataSetType::dtSequenced && DataSetActive() &&
         HandleAllocated();
}

bool TDBAdvGrid::RowsHoldRecordState() {
  if (!FRowStatesSeen) return false;
  const int end = RowCount() - (HasFooterRow() ? 1 : 0), height = DefaultRowHeight();
  for (int r = FixedRows(); r < end; ++r)
    if (RowHeights(r) != height || RowSelectFlag(r)) return true;
  FRowStatesSeen = false;
  return false;
}

void TDBAdvGrid::ReadKeyFields() {
  FKeyFieldsRead = true;
  FKeyFields.clear();
  TDataSet* dataSet = DataSet();
  const String names = dataSet->PSGetKeyFields();
  size_t start = 0;
  while (start < names.size()) {
    size_t end = names.find(u';', start);
    if (end == String::npos) end = names.size();
    TField* field = dataSet->FindField(names.substr(start, end - start));
    if (!field) {
      // A key the dataset cannot name: the records are told apart by their bookmarks.
      FKeyFields.clear();
      return;
    }
    FKeyFields.push_back(field);
    start = end + 1;
  }
}

uint64_t TDBAdvGrid::CurrentRecordKey() {
  if (!FKeyFieldsRead) ReadKeyFields();
  uint64_t hash = kRecordKeyStart;
  if (FKeyFields.empty()) {
    const TBookmark bookmark = DataSet()->GetBookmark();
    MixIntoKey(hash, bookmark.data(), bookmark.size());
    return hash;
  }
  uint8_t data[256];
  for (TField* field : FKeyFields) {
    const size_t size = static_cast<size_t>(std::max(field->DataSize(), 0));
    if (size > 0 && size <= sizeof data) {
      std::memset(data, 0, size);
      const uint8_t present = field->GetData(data) ? 1 : 0;
      MixIntoKey(hash, &present, 1);
      if (present) MixIntoKey(hash, data, size);
    } else {
      const String text = field->AsString();
      MixIntoKey(hash, text.data(), text.size() * sizeof(char16_t));
    }
  }
  return hash;
}

std::vector<uint64_t> TDBAdvGrid::ReadRecordKeys() {
  std::vector<uint64_t> keys;
  TDataSet* dataSet = DataSet();
  if (dataSet->Bof() && dataSet->Eof()) return keys;
  TRecordWalk walk(this, FixedRows());
  dataSet->First();
  while (!dataSet->Eof()) {
    keys.push_back(CurrentRecordKey());
    dataSet->Next();
  }
  return keys;
}

void TDBAdvGrid::CaptureRowKeys() {
  // The walk's end tells the links of the dataset's moves: what follows them reads no keys.
  TFlagGuard reading(FFollowingRecords);
  std::vector<uint64_t> keys = ReadRecordKeys();
  const int rows = RowCount() - FixedRows() - (HasFooterRow() ? 1 : 0);
  FRowKeysValid = static_cast<int>(keys.size()) == rows;
  FRowKeys = std::move(keys);
}

// A row's height or flag changed (`flag`: a flag, which is worth the keys even where it was
// taken off); a height that leaves every row at the default keeps nothing of a record.
void TDBAdvGrid::RowStateChanged(bool flag) {
  FRowStatesSeen = true;
  if (FRowKeysValid || FFollowingRecords || !FollowsRowStates()) return;
  if (FFlags.WalkingRows) {
    FCaptureAfterWalk = true;
    return;
  }
  TDataSet* dataSet = DataSet();
  if (FFlags.AnyTransientSet() || dataSet->State() != dsBrowse || dataSet->ControlsDisabled())
    return;
  if (flag || RowsHoldRecordState()) CaptureRowKeys();
}

void TDBAdvGrid::CaptureAfterWalk() {
  if (FWalk.Nesting > 0 || std::uncaught_exceptions() > 0) return;
  if (std::exchange(FCaptureAfterWalk, false)) RowStateChanged(false);
}

void TDBAdvGrid::RowHeightsChanged() {
  TZozIvozedOrer::RowHeightsChanged();
  RowStateChanged(false);
}

void TDBAdvGrid::SetRowSelect(int ARow, bool value) {
  TZozIvozedOrer::SetRowSelect(ARow, value);
  RowStateChanged(true);
}

void TDBAdvGrid::ForgetRowKeys() {
  FRowKeysValid = false;
  FRowKeys.clear();
  FKeyFieldsRead = false;
  FKeyFields.clear();
  FCaptureAfterWalk = false;
}

void TDBAdvGrid::FollowRowsToRecords() {
  TFlagGuard following(FFollowingRecords);
  std::vector<uint64_t> keys = ReadRecordKeys();
  const int first = FixedRows();
  const int oldRows = FRowKeysValid ? static_cast<int>(FRowKeys.size()) : -1;
  const int newRows = static_cast<int>(keys.size());
  if (oldRows != RowCount() - first - (HasFooterRow() ? 1 : 0)) {
    // The rows were not known by record: they stay by number, and are known from here on.
    Recount();
    FRowKeysValid = newRows == RowCount() - first - (HasFooterRow() ? 1 : 0);
    FRowKeys = std::move(keys);
    return;
  }
  // The rows for records that came first, then the rows are moved, then the rows of records that
  // went are cut: no row that keeps a record's state is cut before it moved.
  if (newRows > oldRows) Recount();
  const int span = std::max(oldRows, newRows);
  std::vector<int> byKey(static_cast<size_t>(oldRows));
  std::iota(byKey.begin(), byKey.end(), 0);
  std::stable_sort(byKey.begin(), byKey.end(),
                   [this](int a, int b) { return FRowKeys[a] < FRowKeys[b]; });
  std::vector<char> taken(static_cast<size_t>(span), 0);
  std::vector<int> order(static_cast<size_t>(span), -1);
  for (int i = 0; i < newRows; ++i) {
    auto at = std::lower_bound(byKey.begin(), byKey.end(), keys[i],
                               [this](int row, uint64_t key) { return FRowKeys[row] < key; });
    for (; at != byKey.end() && FRowKeys[*at] == keys[i]; ++at) {
      if (taken[*at]) continue;
      order[i] = *at;
      taken[*at] = 1;
      break;
    }
  }
  // The rows of records gone, and new rows, take the places of records not shown before.
  std::vector<int> unseen;
  bool moved = false;
  for (int i = 0, next = 0; i < span; ++i) {
    if (order[i] < 0) {
      while (taken[next]) ++next;
      order[i] = next;
      taken[next] = 1;
      if (i < newRows) unseen.push_back(first + i);
    }
    moved = moved || order[i] != i;
  }
  if (moved) FRecords.Reorder(TDisplRow(first), order);
  for (const int row : unseen) {
    if (RowHeights(row) != DefaultRowHeight()) SetRowHeights(row, DefaultRowHeight());
    if (RowSelectFlag(row)) SetRowSelect(row, false);
  }
  if (newRows <= oldRows) Recount();
  FRowKeysValid = newRows == RowCount() - first - (HasFooterRow() ? 1 : 0);
  FRowKeys = std::move(keys);
}
