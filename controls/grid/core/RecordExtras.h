// What a record of the string grid keeps beside its cells and marks only now and then: its
// disjunct cells and the texts groupings took from it. It lives in its row's storage behind one
// pointer (TStringGrid::TRowMarks::Extra), so it goes wherever the row goes, shown or hidden,
// and is freed when the record is cut.
#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/Types.h"
#include "platform/ui/Grids.h"

struct TRecordExtras : TStringGrid::TRowExtra {
  // The columns of its disjunct cells, in the order they were listed.
  std::vector<int> DisjunctCols;
  // The texts groupings took from it: the grouping (kOuterGrouping or a sub-grouping's real
  // column) and the text, given back when that grouping goes.
  std::vector<std::pair<int, String>> GroupTexts;
  // The key undo steps name it by (TZozIvozedOrer::UndoRecordKey); -1 for none.
  int UndoKey = -1;
  bool Empty() const { return DisjunctCols.empty() && GroupTexts.empty() && UndoKey < 0; }
};

// The outer grouping's key in TRecordExtras::GroupTexts; sub-groupings use their real column.
constexpr int kOuterGrouping = -1;

namespace recordextras {

// The record's extras; null when it has none.
inline TRecordExtras* Find(const TStringGrid::TRowMarks& marks) {
  return static_cast<TRecordExtras*>(marks.Extra.get());
}

// The record's extras, made when it has none.
inline TRecordExtras& At(TStringGrid::TRowMarks& marks) {
  if (!marks.Extra) marks.Extra = std::make_unique<TRecordExtras>();
  return *static_cast<TRecordExtras*>(marks.Extra.get());
}

// Frees the extras once nothing is left in them: a record without them costs one null pointer.
inline void DropIfEmpty(TStringGrid::TRowMarks& marks) {
  if (TRecordExtras* extras = Find(marks); extras && extras->Empty()) marks.Extra.reset();
}

inline bool HasDisjunctCol(const TStringGrid::TRowMarks* marks, int col) {
  const TRecordExtras* extras = marks ? Find(*marks) : nullptr;
  return extras && std::find(extras->DisjunctCols.begin(), extras->DisjunctCols.end(), col) !=
                       extras->DisjunctCols.end();
}

}  // namespace recordextras

namespace recordextras {

// Lists every column of `wanted` (ascending) not listed yet, except `except` (-1 for none), in one
// pass over them and the list: a range over a long grid costs what its cells cost. `seen` is
// scratch space the caller keeps from row to row.
inline void ListCols(std::vector<int>& cols, const std::vector<int>& wanted, int except,
                     std::vector<char>& seen) {
  if (wanted.empty()) return;
  const int left = wanted.front(), right = wanted.back();
  seen.assign(static_cast<size_t>(right - left + 1), 0);
  for (int c : cols)
    if (c >= left && c <= right) seen[static_cast<size_t>(c - left)] = 1;
  for (int c : wanted)
    if (c != except && !seen[static_cast<size_t>(c - left)]) cols.push_back(c);
}

// Takes the columns of `wanted` (ascending) out of the list.
inline void UnlistCols(std::vector<int>& cols, const std::vector<int>& wanted) {
  std::erase_if(cols, [&wanted](int c) { return std::binary_search(wanted.begin(), wanted.end(), c); });
}

}  // namespace recordextras
