// The sizing rules of a popup list of columns, shared by the multi-column drop-down's grid, the
// grid drop-down's and the lookup combo's: a column as wide as its widest cell, a row with
// wrapping columns as high as its tallest cell, and the list as wide as its columns (with a
// scroll bar when rows are hidden); and how a column's alignment reaches its cells' text.
#pragma once

#include <cstdint>
#include <functional>

#include "controls/dropdown/AdvMultiColumnDropDown.h"

namespace AdvMultiColumnDropDown {

// What a cell shows, as sizing sees it: its text and whether an image stands before it.
struct TSizingCell {
  String Text;
  bool Image = false;
};
using TSizingCellOf = std::function<TSizingCell(int col, int row)>;

// The lowest height of a row whose columns wrap.
constexpr int kWrappedRowMinimum = 24;

// The width the widest of rows first..last - 1 needs in a column: the image's width + 4 when it
// shows one, plus the text's one-line width + 6 (in the column's font); 0 when all are empty.
int ColumnContentWidth(TCanvas* canvas, TDropDownColumn* column, int col, int first, int last,
                       const TSizingCellOf& cellOf, TCustomImageList* images);

// The height a row needs, at least kWrappedRowMinimum: for each wrapping column the image's
// height + 6, or the text wrapped to textWidth(column) + 6 when that is taller.
int WrappedRowHeight(TCanvas* canvas, TDropDownColumns* columns, int row,
                     const TSizingCellOf& cellOf, TCustomImageList* images,
                     const std::function<int(TDropDownColumn*)>& textWidth);

bool AnyWrappedColumn(TDropDownColumns* columns);

// All column widths, with a vertical scroll bar when not all rows show. The lists have no border
// of their own: their frame is the popup's.
int ListWidth(TCustomGrid* grid);
// Its two parts: the sum of the column widths (without the grid's lines), and a vertical scroll
// bar's width when not all rows show (0 when they do).
int ColumnsWidth(TCustomGrid* grid);
int HiddenRowsBarWidth(TCustomGrid* grid);

// The DrawText flag of a column's horizontal alignment.
uint32_t AlignmentDrawFlag(TAlignment alignment);

}  // namespace AdvMultiColumnDropDown
