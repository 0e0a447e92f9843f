// The sort keys of the string grid: what a sort reads of each row's cell once (its text, number
// class, date and time patterns, check box), what it computes only when a comparison needs it
// (value, upper-cased and plain texts, dates), and the comparison of two keys under the column's
// sort style, which decides each pair's style from the two keys as a cell comparison does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "controls/grid/core/Data.h"
#include "controls/grid/base/Types.h"

class TZozIvozedOrer;

namespace AdvGridSort {

struct TSortKey {
  int Row = 0;
  // The text the key was read from: where the grid keeps it, or held by the key.
  std::u16string_view Text() const { return FTextHeld ? std::u16string_view(FHeld) : FView; }
  // The same text as a string, for the readers that take one; a text read in place is copied
  // on first use only.
  const String& TextString() const {
    if (!FTextHeld) FHeld = String(FView), FTextHeld = true;
    return FHeld;
  }
  // A cell's text read in place: it must stay unchanged while the key lives.
  void ViewText(std::u16string_view text) { FView = text, FTextHeld = false; }
  void HoldText(String text) { FHeld = std::move(text), FTextHeld = true; }
  int NumberClass = 2;
  // The first text of a pair looks like a date (time): separator at place 2 or 3 between digits.
  bool DatePattern = false;
  bool TimePattern = false;
  bool HasDateSep = false;
  bool HasTimeSep = false;
  bool IsCheck = false;
  uint8_t CheckState = 0;
  // Computed on first use: bit per derived value.
  mutable uint16_t Have = 0;
  mutable double Number = 0;
  mutable double Date = 0;
  mutable int ImageKey = -1;
  // Derived texts, made only for the styles that compare them; most keys never need one, and a
  // key stays small, so a sort of many rows touches little memory.
  struct TDerived {
    String NumberText;
    String Upper;
    String Plain;
  };
  mutable std::unique_ptr<TDerived> Derived;
  TDerived& Texts() const {
    if (!Derived) Derived = std::make_unique<TDerived>();
    return *Derived;
  }

 private:
  std::u16string_view FView;
  mutable String FHeld;
  mutable bool FTextHeld = true;
};

// A column's keys as one number a row, for a column whose every pair compares by one style that
// orders all its texts alike (ordinal or upper-cased text, numbers): a text's rank among the
// column's distinct texts, or the number itself. A comparison then reads two numbers, not two
// large keys, and equal texts are never compared again.
struct TCompactKeys {
  std::vector<double> Value;
  // Whether the text the comparison looks at is empty; kept only when blanks are placed apart.
  std::vector<uint8_t> Blank;
};

// One column of one sort (or one cell comparison): its style, prefix and suffix as the format
// hook gave them, and the rules the grid's sort settings set.
class TSortColumn {
 public:
  // Asks the format hook once.
  TSortColumn(TZozIvozedOrer* grid, int ACol);
  int Column() const { return FCol; }
  TSortKey MakeKey(int ARow) const;
  // -1, 0 or 1 in ascending sense; blanks placed for the direction when the settings say so.
  int Compare(const TSortKey& a, const TSortKey& b, TSortDirection direction) const;
  // The same order as Compare gives for these keys, as compact keys; false when the column's
  // pairs do not all compare by one such style (mixed or custom columns), out then unchanged.
  bool MakeCompact(const std::vector<TSortKey>& keys, TCompactKeys& out) const;
  int CompareCompact(const TCompactKeys& keys, size_t i, size_t j, TSortDirection direction) const {
    const double a = keys.Value[i], b = keys.Value[j];
    int result = a < b ? -1 : (a > b ? 1 : 0);
    if (!keys.Blank.empty() && keys.Blank[i] != keys.Blank[j]) result = BlankOrder(keys.Blank[i] != 0, direction);
    return result;
  }

 private:
  TSortStyle ResolveStyle(const TSortKey& a, const TSortKey& b) const;
  // The style every pair of these keys resolves to, when it is one that compact keys keep.
  bool UniformStyle(const std::vector<TSortKey>& keys, TSortStyle& style) const;
  // Where a blank goes against a non-blank, whichever the direction (the sort flips a
  // descending result): -1 before, 1 after.
  int BlankOrder(bool firstIsBlank, TSortDirection direction) const {
    int result = firstIsBlank ? -1 : 1;
    if (FBlankPos == TSortBlankPosition::blLast) result = -result;
    if (direction == TSortDirection::sdDescending) result = -result;
    return result;
  }
  std::u16string_view NumberText(const TSortKey& key, bool financial) const;
  double Number(const TSortKey& key, bool financial) const;
  const String& Upper(const TSortKey& key) const;
  const String& Plain(const TSortKey& key) const;
  double DateValue(const TSortKey& key, TSortStyle style) const;
  int ImageKey(const TSortKey& key) const;

  TZozIvozedOrer* FGrid;
  int FCol;
  TSortStyle FStyle;
  String FPrefix;
  String FSuffix;
  bool FIgnoreCase;
  bool FVirtual;
  // Whether keys read their cells' texts in place: nothing the sort calls may write a cell.
  bool FInPlace;
  bool FIgnoreBlanks;
  TSortBlankPosition FBlankPos;
};

// Stable merge sort of the positions 0 .. count - 1 by a comparison answering < 0, 0 or > 0.
// Its loops are bounded by the ranges, so a comparison that contradicts itself (mixed columns,
// an application's handler) gives some order, never a fault.
std::vector<int> StableOrder(int count, const std::function<int(int, int)>& compare);

}  // namespace AdvGridSort
