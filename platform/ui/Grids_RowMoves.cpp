// Rows moved as a whole: a permutation of rows, and rows taken out or put in at many places at
// once. Each moves every row's cells (one vector a row) and height once and rebuilds the height
// tree once, so sorting or filtering a large grid costs one pass, not a pass per row.
#include <algorithm>

#include "platform/ui/Grids.h"

namespace {

[[noreturn]] void RangeError() { throw EInvalidGridOperation(u"Grid index out of range"); }

void CheckPermutation(const std::vector<int>& order) {
  std::vector<bool> seen(order.size(), false);
  for (int v : order) {
    if (v < 0 || static_cast<size_t>(v) >= order.size() || seen[static_cast<size_t>(v)])
      RangeError();
    seen[static_cast<size_t>(v)] = true;
  }
}

// Rising, distinct and below limit.
void CheckRising(const std::vector<int>& indexes, int limit) {
  for (size_t i = 0; i < indexes.size(); ++i)
    if (indexes[i] < 0 || indexes[i] >= limit || (i > 0 && indexes[i] <= indexes[i - 1]))
      RangeError();
}

// Applies a permutation to a range of a vector with one move per element.
template <class T>
void PermuteRange(std::vector<T>& items, size_t first, const std::vector<int>& order) {
  std::vector<T> moved;
  moved.reserve(order.size());
  for (int from : order) moved.push_back(std::move(items[first + static_cast<size_t>(from)]));
  std::move(moved.begin(), moved.end(), items.begin() + static_cast<std::ptrdiff_t>(first));
}

// Keeps the elements not listed, in order. Without a branch on the listed places: a filter's rows
// pass and fail at random, and a mispredicted branch a row would cost more than the swap. A listed
// element is swapped along to the end, where the resize drops it.
template <class T>
void EraseIndexes(std::vector<T>& items, const std::vector<int>& indexes) {
  using std::swap;
  size_t write = 0, next = 0;
  const size_t listedCount = indexes.size();
  for (size_t read = 0; read < items.size(); ++read) {
    const size_t at = next < listedCount ? static_cast<size_t>(indexes[next]) : items.size();
    const bool listed = at == read;
    swap(items[write], items[read]);
    next += listed;
    write += !listed;
  }
  items.resize(write);
}

// Grows by the listed count; the k-th listed place takes fillAt(k), the rest keep their order.
// From the end, so each element moves once.
template <class T, class Fill>
void InsertAtIndexes(std::vector<T>& items, const std::vector<int>& indexes, Fill fillAt) {
  const size_t oldSize = items.size();
  items.resize(oldSize + indexes.size());
  size_t read = oldSize;
  size_t next = indexes.size();
  // Once every listed place is filled, the rest stands where it was.
  for (size_t write = items.size(); next > 0 && write-- > 0;) {
    if (static_cast<size_t>(indexes[next - 1]) == write) {
      --next;
      items[write] = fillAt(next);
    } else {
      // The place written is empty (grown, or swapped empty a step before): a swap moves the
      // element without a temporary.
      using std::swap;
      swap(items[write], items[--read]);
    }
  }
}

}  // namespace

// --- TGridAxis ------------------------------------------------------------------------------------

void TGridAxis::Permute(int first, const std::vector<int>& order) {
  if (first < 0 || first + static_cast<long long>(order.size()) > FCount) RangeError();
  CheckPermutation(order);
  if (FSizes.empty() || order.empty()) return;
  PermuteRange(FSizes, static_cast<size_t>(first), order);
  Rebuild();
}

void TGridAxis::RemoveIndexes(const std::vector<int>& indexes) {
  CheckRising(indexes, FCount);
  if (indexes.empty()) return;
  FCount -= static_cast<int>(indexes.size());
  if (FSizes.empty()) return;
  EraseIndexes(FSizes, indexes);
  Rebuild();
}

void TGridAxis::InsertIndexes(const std::vector<int>& indexes) {
  CheckRising(indexes, FCount + static_cast<int>(indexes.size()));
  if (indexes.empty()) return;
  FCount += static_cast<int>(indexes.size());
  if (FSizes.empty()) return;
  InsertAtIndexes(FSizes, indexes, [this](size_t) { return FDefaultSize; });
  Rebuild();
}

// --- TCustomGrid ----------------------------------------------------------------------------------

void TCustomGrid::PermuteRowAxis(int first, const std::vector<int>& order) {
  HideEdit();
  FRows.Permute(first, order);
  GeometryChanged();
}

void TCustomGrid::RemoveRowAxis(const std::vector<int>& rows) {
  if (rows.empty()) return;
  // A grid keeps one row at least, as the count setter does.
  if (rows.size() >= static_cast<size_t>(RowCount())) RangeError();
  HideEdit();
  const int old = RowCount();
  FRows.RemoveIndexes(rows);
  if (RowCount() <= FFixedRows) FFixedRows = RowCount() - 1;
  SizeCountsChanged(ColCount(), old);
}

void TCustomGrid::InsertRowAxis(const std::vector<int>& rows) {
  if (rows.empty()) return;
  HideEdit();
  const int old = RowCount();
  FRows.InsertIndexes(rows);
  SizeCountsChanged(ColCount(), old);
}

// --- TStringGrid ----------------------------------------------------------------------------------

TStringGrid::TRowCells TStringGrid::TakeRowCells(int row) {
  if (row < 0) RangeError();
  if (static_cast<size_t>(row) >= FData.size()) return {};
  return std::move(FData[static_cast<size_t>(row)]);
}

void TStringGrid::PutRowCells(int row, TRowCells&& cells) {
  if (row < 0) RangeError();
  if (static_cast<size_t>(row) >= FData.size()) {
    if (cells.empty() && cells.Marks.Empty()) return;
    FData.resize(static_cast<size_t>(row) + 1);
  }
  FData[static_cast<size_t>(row)] = std::move(cells);
  if (row < RowCount()) InvalidateRow(row);
}

void TStringGrid::PermuteRows(int first, const std::vector<int>& order) {
  PermuteRowAxis(first, order);  // checks the range and the permutation
  if (order.empty()) return;
  const size_t end = static_cast<size_t>(first) + order.size();
  if (FData.size() < end) FData.resize(end);
  PermuteRange(FData, static_cast<size_t>(first), order);
  Invalidate();
}

void TStringGrid::RemoveRowsAt(const std::vector<int>& rows) {
  if (rows.empty()) return;
  CheckRising(rows, RowCount());
  // Refused before the storage is touched: the axis keeps one row at least.
  if (rows.size() >= static_cast<size_t>(RowCount())) RangeError();
  // Stored rows past the count close up with the others, as EraseStoredRows does.
  EraseIndexes(FData, rows);
  RemoveRowAxis(rows);
  Invalidate();
}

void TStringGrid::InsertRowsAt(const std::vector<int>& rows) {
  InsertRowsAt(rows, std::vector<TRowCells>(rows.size()));
}

void TStringGrid::InsertRowsAt(const std::vector<int>& rows, std::vector<TRowCells>&& cells) {
  if (rows.empty()) return;
  if (cells.size() != rows.size()) RangeError();
  const int old = RowCount();
  CheckRising(rows, old + static_cast<int>(rows.size()));
  if (FData.size() < static_cast<size_t>(old)) FData.resize(static_cast<size_t>(old));
  // Stored rows past the old count move down with the rest: nothing of them is dropped.
  // Moved straight into place: no temporary row built and destroyed per row.
  InsertAtIndexes(FData, rows, [&cells](size_t k) -> TRowCells&& { return std::move(cells[k]); });
  InsertRowAxis(rows);
  Invalidate();
}
