// The string grid's records and the state each of them keeps. A record is one row of data,
// shown or hidden; its real row is its place among all records, its display row (shown records
// only) its place on screen. The hidden-row list answers which record a display row shows and
// where a record is shown (RealOfDispl, DisplOfReal). A record's row flag, modified and disabled
// marks are in its row's storage and go with it by themselves; what it still owns beside its cells
// (the control in one of its cells, its disjunct cells, the texts a grouping took from it) is kept
// by real row, and every operation that puts records in, takes them out or reorders them says so
// with one TRecordMove, through which that state follows its records.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/rtl/Types.h"

// Where the records of one operation went, old real row to new.
class TRecordMove {
 public:
  // One new record before each listed old real row (rising; repeated for several; AllRowCount
  // for records appended).
  static TRecordMove Inserted(std::vector<int> before) {
    TRecordMove move(TKind::kInsert);
    move.FRows = std::move(before);
    return move;
  }
  static TRecordMove InsertedAt(int realAt, int count) {
    return Inserted(std::vector<int>(static_cast<size_t>(std::max(count, 0)), realAt));
  }
  // The listed old real rows went (rising, each once).
  static TRecordMove Removed(std::vector<int> reals) {
    TRecordMove move(TKind::kRemove);
    move.FRows = std::move(reals);
    return move;
  }
  // Records changed places among themselves: pairs of old and new real rows; a record not
  // listed stays where it was.
  static TRecordMove Permuted(std::vector<std::pair<int, int>> oldToNew) {
    TRecordMove move(TKind::kPermute);
    std::sort(oldToNew.begin(), oldToNew.end());
    move.FPairs = std::move(oldToNew);
    return move;
  }
  // Records changed places within real rows first .. first + newReal.size() - 1: the record of
  // real row first + i goes to newReal[i]; every other record stays. A reorder walks its rows
  // once to build this, and each record then finds its new row by index, not by a search.
  static TRecordMove Reordered(int first, std::vector<int> newReal) {
    TRecordMove move(TKind::kReorder);
    move.FFirst = first;
    move.FRows = std::move(newReal);
    return move;
  }
  bool Empty() const { return FRows.empty() && FPairs.empty(); }
  // The record's new real row; -1 when it went.
  int NewReal(int oldReal) const {
    switch (FKind) {
      case TKind::kInsert:
        return oldReal + static_cast<int>(std::upper_bound(FRows.begin(), FRows.end(), oldReal) -
                                          FRows.begin());
      case TKind::kRemove: {
        auto at = std::lower_bound(FRows.begin(), FRows.end(), oldReal);
        if (at != FRows.end() && *at == oldReal) return -1;
        return oldReal - static_cast<int>(at - FRows.begin());
      }
      case TKind::kPermute: {
        auto at = std::lower_bound(FPairs.begin(), FPairs.end(), std::make_pair(oldReal, -1));
        return at != FPairs.end() && at->first == oldReal ? at->second : oldReal;
      }
      case TKind::kReorder: {
        const int at = oldReal - FFirst;
        return at >= 0 && at < static_cast<int>(FRows.size()) ? FRows[static_cast<size_t>(at)] : oldReal;
      }
    }
    return oldReal;
  }

 private:
  enum class TKind { kInsert, kRemove, kPermute, kReorder };
  explicit TRecordMove(TKind kind) : FKind(kind) {}
  TKind FKind;
  int FFirst = 0;  // kReorder: the real row of FRows[0]
  std::vector<int> FRows;
  std::vector<std::pair<int, int>> FPairs;
};

// A text a grouping took from a record: the record's real row, the grouping it belongs to (the
// outer grouping or a sub-grouping's real column) and the text, given back when that grouping goes.
struct TRecordText {
  int Real;
  int Grouping;
  String Text;
};

