// Reading a grid's stored column state: the widths ("Col<i>") and the column order ("Pos<i>") that
// an INI file or the registry holds, checked before anything of the grid changes.
#pragma once

#include <optional>
#include <vector>

#include "platform/rtl/Types.h"

class TCustomIniFile;

struct TColumnState {
  // One entry per shown column: the stored width, or none to keep the current one.
  std::vector<std::optional<int>> Widths;
  // The stored order (the column at each position), or empty to keep the current order.
  std::vector<int> Order;
};

// Widths are decimal integers 0..32767. The order is used only when Pos0..Pos<allColCount-1> are
// decimal integers that form a permutation of 0..allColCount-1 and no Pos<allColCount> follows
// (a store written by a grid with more columns). Store errors pass on.
TColumnState ParseColumnState(TCustomIniFile* store, const String& section, int colCount,
                              int allColCount);

// The entries <prefix>0..<prefix><count-1> when all are decimal integers forming a permutation of
// 0..count-1; empty otherwise (also for count 0). Store errors pass on.
std::vector<int> ParseColumnOrder(TCustomIniFile* store, const String& section,
                                  const String& prefix, int count);
