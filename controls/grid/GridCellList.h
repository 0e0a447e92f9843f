// The disjunct cell list kept by the string grid: (column, row) pairs in the order they were
// listed. Whole ranges join and leave it in one pass, so that a range over a long grid costs what
// its cells cost, not their square.
#pragma once

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "platform/ui/Grids.h"

namespace gridcells {

using TCellList = std::vector<std::pair<int, int>>;

// Lists every cell of the range that is not listed yet, except the one given.
inline void ListRange(TCellList& cells, const TGridRect& range, int exceptCol, int exceptRow) {
  const std::set<std::pair<int, int>> listed(cells.begin(), cells.end());
  for (int r = range.Top; r <= range.Bottom; ++r)
    for (int c = range.Left; c <= range.Right; ++c)
      if ((c != exceptCol || r != exceptRow) && listed.count({c, r}) == 0) cells.emplace_back(c, r);
}

// Takes every cell of the range out of the list.
inline void UnlistRange(TCellList& cells, const TGridRect& range) {
  cells.erase(std::remove_if(cells.begin(), cells.end(),
                             [&](const std::pair<int, int>& cell) {
                               return cell.first >= range.Left && cell.first <= range.Right &&
                                      cell.second >= range.Top && cell.second <= range.Bottom;
                             }),
              cells.end());
}

}  // namespace gridcells
