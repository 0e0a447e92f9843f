// Steps along one kind of row. A display row and a real row each move by a count of rows of its
// own kind, and two rows of one kind are a count apart; a display row never meets a real row in
// a sum or a comparison, so the two cannot be mixed by accident in the grid's row arithmetic.
#pragma once

#include <functional>
#include <type_traits>

#include "controls/grid/core/Records.h"

constexpr TDisplRow operator+(TDisplRow row, int count) { return TDisplRow(row.Index + count); }
constexpr TDisplRow operator-(TDisplRow row, int count) { return TDisplRow(row.Index - count); }
constexpr int operator-(TDisplRow a, TDisplRow b) { return a.Index - b.Index; }

constexpr TRealRow operator+(TRealRow row, int count) { return TRealRow(row.Index + count); }
constexpr TRealRow operator-(TRealRow row, int count) { return TRealRow(row.Index - count); }
constexpr int operator-(TRealRow a, TRealRow b) { return a.Index - b.Index; }

static_assert(!std::is_invocable_v<std::plus<>, TDisplRow, TRealRow> &&
                  !std::is_invocable_v<std::less<>, TDisplRow, TRealRow> &&
                  !std::is_invocable_v<std::minus<>, TRealRow, TDisplRow>,
              "a display row and a real row are never added, subtracted or compared");
