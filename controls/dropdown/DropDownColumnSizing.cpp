// The sizing rules of a popup list of columns (see the header).
#include "controls/dropdown/DropDownColumnSizing.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinApi.h"

namespace AdvMultiColumnDropDown {

// An empty range gives 0. The canvas is left with the column's font selected.
int ColumnContentWidth(TCanvas* canvas, TDropDownColumn* column, int col, int first, int last,
                       const TSizingCellOf& cellOf, TCustomImageList* images) {
  canvas->Font()->Assign(column->Font());
  int widest = 0;
  for (int row = first; row < last; ++row) {
    const TSizingCell cell = cellOf(col, row);
    // Image and text stand side by side, so their widths add up: a 16 wide image and a 40 wide
    // text need 20 + 46 = 66.
    int need = cell.Image && images ? images->Width() + 4 : 0;
    if (!cell.Text.empty()) {
      // DT_CALCRECT draws nothing and sets the box to the text's size, so for a single line the
      // 1000 is no limit.
      TRect box{0, 0, 1000, 500};
      DrawText(canvas->Handle(), cell.Text, box, DT_CALCRECT | DT_SINGLELINE);
      need += box.Width() + 6;
    }
    widest = std::max(widest, need);
  }
  return widest;
}

// Heights are compared, not added: a 16 high image and a 30 high text need max(22, 36) = 36.
int WrappedRowHeight(TCanvas* canvas, TDropDownColumns* columns, int row,
                     const TSizingCellOf& cellOf, TCustomImageList* images,
                     const std::function<int(TDropDownColumn*)>& textWidth) {
  int height = kWrappedRowMinimum;
  for (int col = 0; col < columns->Count(); ++col) {
    TDropDownColumn* column = columns->Items(col);
    if (!column->Wordwrap) continue;
    const TSizingCell cell = cellOf(col, row);
    int need = cell.Image && images ? images->Height() + 6 : 0;
    if (!cell.Text.empty()) {
      canvas->Font()->Assign(column->Font());
      // The width is what the text wraps to; the measuring replaces the height of 500.
      TRect box{0, 0, textWidth(column), 500};
      DrawText(canvas->Handle(), cell.Text, box, DT_CALCRECT | DT_WORDBREAK);
      need = std::max(need, box.Height() + 6);
    }
    height = std::max(height, need);
  }
  return height;
}

bool AnyWrappedColumn(TDropDownColumns* columns) {
  for (int col = 0; col < columns->Count(); ++col)
    if (columns->Items(col)->Wordwrap) return true;
  return false;
}

int ListWidth(TCustomGrid* grid) { return ColumnsWidth(grid) + HiddenRowsBarWidth(grid); }

int ColumnsWidth(TCustomGrid* grid) {
  int width = 0;
  for (int col = 0; col < grid->ColCount(); ++col) width += grid->ColWidths(col);
  return width;
}

int HiddenRowsBarWidth(TCustomGrid* grid) {
  // VisibleRowCount leaves out the fixed rows, so they are added: with 10 rows, 1 fixed and 7
  // visible, 8 differs from 10 and the bar counts.
  const bool allShow = grid->VisibleRowCount() + grid->FixedRows() == grid->RowCount();
  return allShow ? 0 : GetSystemMetrics(SM_CXVSCROLL);
}

uint32_t AlignmentDrawFlag(TAlignment alignment) {
  switch (alignment) {
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    default: return DT_LEFT;
  }
}

}  // namespace AdvMultiColumnDropDown
