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

// A cell's row is its record's real row: a range is given as its columns and the real rows of
// the rows it spans (rising), which need not follow one another when rows are hidden.

// Lists every cell of the range that is not listed yet, except the one given.
inline void ListRange(TCellList& cells, int left, int right, const std::vector<int>& rows,
                      int exceptCol, int exceptRow) {
  const std::set<std::pair<int, int>> listed(cells.begin(), cells.end());
  for (int r : rows)
    for (int c = left; c <= right; ++c)
      if ((c != exceptCol || r != exceptRow) && listed.count({c, r}) == 0) cells.emplace_back(c, r);
}

// Takes every cell of the range out of the list.
inline void UnlistRange(TCellList& cells, int left, int right, const std::vector<int>& rows) {
  cells.erase(std::remove_if(cells.begin(), cells.end(),
                             [&](const std::pair<int, int>& cell) {
                               return cell.first >= left && cell.first <= right &&
                                      std::binary_search(rows.begin(), rows.end(), cell.second);
                             }),
              cells.end());
}

}  // namespace gridcells
