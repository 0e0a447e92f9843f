// Fitting columns and rows to their content: the text of a cell measured in the canvas with the
// cell's font, its special content measured through CalcCellSize and GetCellSize, and the
// paddings and limits that painting shares.
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/common/AdvUtil.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiConst.h"

// --- Paddings and limits ---------------------------------------------------------------------------

int TZozIvozedOrer::GetHorzTextPadding() const {
  // The inset counts on both sides of the text unless CellTextInsetTopLeftOnly leaves it to the
  // left alone: an inset of 3 gives 6 or 3.
  return CellTextInsetTopLeftOnly ? CellTextInset.X : 2 * CellTextInset.X;
}

int TZozIvozedOrer::GetVertTextPadding() const {
  return CellTextInsetTopLeftOnly ? CellTextInset.Y : 2 * CellTextInset.Y;
}

int TZozIvozedOrer::LimitWidth(int width) const {
  return AdvUtil::LimitValue(width, AutoSizeMinWidth, AutoSizeMaxWidth);
}

int TZozIvozedOrer::LimitHeight(int height) const {
  return AdvUtil::LimitValue(height, AutoSizeMinHeight, AutoSizeMaxHeight);
}

// --- Measuring -------------------------------------------------------------------------------------

// The cell's font in the canvas: the fixed font or the grid's, as the colour hook leaves it, with
// the zoom step added.
void TZozIvozedOrer::PrepareCellFont(int ACol, int ARow) {
  TFont* font = Canvas()->Font();
  // Assign starts every cell from a fresh base font. Without it the hook's changes and the zoom
  // step would pile up from one cell to the next.
  font->Assign(IsFixed(ACol, ARow) ? FFixedFont.get() : Font());
  DoGetCellColor(GetRealCol(ACol), ARow, TGridDrawState(), nullptr, font);
  // Added after the hook, so a size the hook sets is zoomed as well.
  if (FZoomStep != 0) font->SetSize(font->Size() + FZoomStep);
}

bool TZozIvozedOrer::IsSortIndicatorRow(int ACol, int ARow) {
  int row = ARow;
  if (IsMergedCell(ACol, ARow)) {
    // A merged cell is tested by its base row plus its vertical span instead of ARow: with base
    // row 0 and a span Y of 1, the sort row has to be 1, whichever row of the merge was asked
    // about.
    const TPoint base = BaseCell(ACol, ARow);
    row = base.Y + GetCellSpan(base.X, base.Y).Y;
  }
  // At least two rows must lie below the fixed ones: with one fixed row, three rows in all pass
  // and two do not.
  return row == FSortSettings->Row() && FSortSettings->Show() && FixedRows() + 1 < RowCount();
}

// --- Columns ---------------------------------------------------------------------------------------

void TZozIvozedOrer::AutoSizeCol(int ACol, bool growOnly) {
  // ACol is a display column: the font and the column width go by it, while text, graphics and
  // filters are looked up by the real column.
  const int real = GetRealCol(ACol);
  int first = 0, last = RowCount() - 1;
  switch (FColumnSize->Rows()) {
    case TAutoSizeRows::arAll:
      break;
    case TAutoSizeRows::arNormal:
      first = FixedRows();
      last = RowCount() - FFixedFooters - 1;
      break;
    case TAutoSizeRows::arFixed:
      last = FixedRows() - 1;
      break;
  }
  // If the chosen range has no rows, or merged cells fill it, this stays 0 and the column is sized
  // from the paddings and grid lines alone.
  int widest = 0;
  for (int r = first; r <= last; ++r) {
    // A cell merged across columns shares its width with its neighbours, so it must not widen this
    // column by itself.
    if (IsColMerged(real, r)) continue;
    PrepareCellFont(ACol, r);
    int width = GetCellSize(real, r).X + GetCellTextExtent(real, r, false).cx;
    if (FControlLook->DropDownAlwaysVisible() && HasComboBox(ACol, r)) width += 16;
    if (FilterDropDownAuto() && r == FilterDropDownRow() && GetColumnFilter(real, nullptr))
      width += 12;
    if (IsSortIndicatorRow(ACol, r) && ACol == FSortSettings->Column()) width += 10;
    // A full-width graphic replaces the width gathered so far, text and glyph allowances included.
    // What the total below adds is taken off first: size 50, line width 1 and inset 2 give 44
    // here, and 44 + 2 + 2 + 2 is 50 again when the inset counts on the left only.
    if (TCellGraphic* graphic = GetCellGraphic(real, r);
        graphic && graphic->CellHAlign == TCellHAlign::haFull)
      width = GetCellSize(real, r).X - 2 * GridLineWidth() - CellTextInset.X - 2;
    widest = std::max(widest, width);
  }
  int needed = GetHorzTextPadding() + widest + 2 * GridLineWidth() + 2;
  if (growOnly && ColWidths(ACol) >= needed) return;
  // Receives the width before the limits are applied, and is not reached when growOnly keeps the
  // present width.
  UpdateAutoColSize(ACol, needed);
  SetColWidths(ACol, LimitWidth(needed));
}

void TZozIvozedOrer::AutoSizeColPadded(int ACol, int padding) {
  AutoSizeCol(ACol, AutoSizeWidenOnly);
  // The padding goes on top of a width already limited, so the limits are applied a second time.
  if (padding != 0) SetColWidths(ACol, LimitWidth(ColWidths(ACol) + padding));
}

void TZozIvozedOrer::AutoSizeColumns(bool includeFixed, int padding) {
  const int first = includeFixed ? 0 : FixedCols();
  // Without the fixed columns, those fixed at the right are left out as well as those at the left.
  const int last = includeFixed ? ColCount() - 1 : ColCount() - FFixedRightCols - 1;
  for (int c = first; c <= last; ++c) AutoSizeColPadded(c, padding);
}

// --- Rows ------------------------------------------------------------------------------------------

void TZozIvozedOrer::AutoSizeRow(int ARow, int padding) {
  // Taken before any height changes, because the test at the end compares it with the rows that
  // still fit afterwards.
  const bool allRowsShown = VisibleRowCount() + FixedRows() >= RowCount();
  int tallest = 0;
  for (int c = 0; c < ColCount(); ++c) {
    const int real = GetRealCol(c);
    if (IsIgnoredColumn(real)) continue;
    if (IsRowMerged(real, ARow) && !IsCoveredCell(real, ARow)) continue;
    PrepareCellFont(c, ARow);
    // Measured as drawn: the text wraps where the paint wraps it, by the paint's own rule.
    const int kind = AdvUtil::DetectTextFormat(GetCellText(real, ARow), EnableHTML());
    const bool wrap = TextDrawnWrapped(kind, CellLookWordWrap(real, ARow));
    int text = GetCellTextExtent(real, ARow, wrap).cy;
    int graphicHeight = CalcCellSize(real, ARow, padding).Y;
    const TCellType type = GetCellType(real, ARow);
    if (TCellGraphic* graphic = GetCellGraphic(real, ARow)) {
      // A graphic that fills the cell's height takes its size from the row, so it adds nothing
      // beside text and asks for the default height when there is none.
      if (graphic->CellVAlign == TCellVAlign::vaFull)
        graphicHeight = text > 0 ? 0 : DefaultRowHeight();
      if ((type == TCellType::ctDataCheckBox || type == TCellType::ctVirtCheckBox) &&
          graphicHeight > 0)
        text = 0;
    }
    int height = text + graphicHeight;
    if (IsCoveredCell(real, ARow)) height = 0;
    // Check boxes and radio buttons count as one default row height, whatever was measured above.
    if (type == TCellType::ctCheckBox || type == TCellType::ctDataCheckBox ||
        type == TCellType::ctVirtCheckBox || type == TCellType::ctRadioButton)
      height = DefaultRowHeight();
    tallest = std::max(tallest, height);
  }
  int needed = GetVertTextPadding() + tallest + 2 * GridLineWidth();
  // Makes up for the inset missing at the bottom: text 16, inset 2 and line width 1 need 4 + 16 +
  // 2 = 22 with both insets, and 2 + 16 + 2 + 2 = 22 with the top one only.
  if (CellTextInsetTopLeftOnly) needed += 2;
  // AutoSizeWidenOnly holds for heights too: when set, the row is never lowered here.
  if (!(AutoSizeWidenOnly && RowHeights(ARow) >= needed)) SetRowHeights(ARow, LimitHeight(needed));
  if (padding != 0) SetRowHeights(ARow, LimitHeight(RowHeights(ARow) + padding));
  // A row grown while typing that pushes rows out of view brings the scroll bar, which narrows
  // the cells: the editor is shown again over its cell and the typing goes on at the end.
  if (allRowsShown && EditorMode() && FSizeWhileTyping->Height() &&
      VisibleRowCount() + FixedRows() < RowCount()) {
    ShowEditor();
    if (TInplaceEdit* edit = InplaceEditor(); edit && edit->Visible())
      edit->SetSelStart(static_cast<int>(edit->Text().size()));
  }
}

void TZozIvozedOrer::AutoSizeRows(bool includeFixed, int padding) {
  if (RowCount() == 0) return;
  const int first = includeFixed ? 0 : FixedRows();
  DoRowAccess(0, first);
  {
    BeginUpdate();
    try {
      for (int r = first; r < RowCount(); ++r) {
        DoRowAccess(5, r);
        // A row the paint wraps (markup, a cell's own word wrap) is measured as it is drawn.
        if (WordWrap() || RowDrawnWrapped(r)) {
          // Passes 0 and adds the padding afterwards, so CalcCellSize measures the content without
          // it.
          AutoSizeRow(r, 0);
          if (padding != 0) SetRowHeights(r, LimitHeight(RowHeights(r) + padding));
        } else {
          SetRowLines(r, GetRowMaxLines(r), padding);
        }
      }
    } catch (...) {
      // EndUpdate has to match BeginUpdate on the failing path too, or the update count would stay
      // raised.
      EndUpdate();
      throw;
    }
    EndUpdate();
  }
  UpdateScrollBarVisibility(true);
  DoRowAccess(2, -1);
}

void TZozIvozedOrer::SetRowLines(int ARow, int lines, int padding) {
  // The font of the first column that is not fixed stands for the whole row; larger fonts in other
  // cells are not considered.
  PrepareCellFont(FixedCols(), ARow);
  TRect r{0, 0, 4096, 20};
  // DT_CALCRECT only measures; the two letters cover both the part above and the part below the
  // baseline.
  DrawText(Canvas()->Handle(), String(u"gh"), r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  const int lineHeight = r.Bottom - r.Top;
  // The inset is added after the limit: a line height of 13, two lines, no padding and an inset of
  // 2 give 30, then 32 if the limits leave 30 alone.
  SetRowHeights(ARow, LimitHeight(padding + (lineHeight + 2) * lines) + CellTextInset.Y);
}

// Applies the same wrap test as AutoSizeRow, so the two must change together; the first wrapped
// cell settles it.
bool TZozIvozedOrer::RowDrawnWrapped(int ARow) {
  for (int c = 0; c < ColCount(); ++c) {
    const int real = GetRealCol(c);
    const int kind = AdvUtil::DetectTextFormat(GetCellText(real, ARow), EnableHTML());
    if (TextDrawnWrapped(kind, CellLookWordWrap(real, ARow))) return true;
  }
  return false;
}

// Counts the display columns 0 .. ColCount - 1, hidden ones not among them.
int TZozIvozedOrer::GetRowMaxLines(int ARow) {
  if (!Multilinecells || ColCount() == 0) return 1;
  int lines = 1;
  for (int c = 0; c < ColCount(); ++c)
    lines = std::max(lines, AdvUtil::CountLines(GetCellText(GetRealCol(c), ARow), true));
  return lines;
}

// --- Every cell ------------------------------------------------------------------------------------

void TZozIvozedOrer::AutoSizeCells(bool includeFixed, int extraWidth, int extraHeight) {
  BeginUpdate();
  try {
    const int firstCol = includeFixed ? 0 : FixedCols();
    const int firstRow = includeFixed ? 0 : FixedRows();
    for (int c = firstCol; c < ColCount(); ++c) {
      const int real = GetRealCol(c);
      // Starting from 0 lets a column shrink: one 120 wide whose cells need 40, 70 and 55 is set
      // to 40, then 70, and the third changes nothing. With AutoSizeWidenOnly it starts at 120 and
      // stays there.
      int width = AutoSizeWidenOnly ? ColWidths(c) : 0;
      for (int r = firstRow; r < RowCount(); ++r) {
        PrepareCellFont(c, r);
        const TSize text = GetCellTextExtent(real, r, false);
        const TPoint graphic = GetCellSize(real, r);
        const int needW = text.cx + graphic.X + extraWidth + CellTextInset.X;
        const int needH = text.cy + graphic.Y + extraHeight + CellTextInset.Y;
        if (!IsColMerged(real, r) && needW > width) {
          const int limited = LimitWidth(needW);
          if (limited > width || !AutoSizeWidenOnly) {
            SetColWidths(c, limited);
            width = std::max(width, limited);
          }
        }
        // Rows only grow here, in either mode. The comparison uses the current height, so the
        // tallest need over all columns wins.
        if (!IsRowMerged(real, r) && RowHeights(r) < needH) {
          const int limited = LimitHeight(needH);
          if (limited > RowHeights(r)) SetRowHeights(r, limited);
        }
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TZozIvozedOrer::SetIntegralHeight(bool value) {
  FIntegralHeight = value;
  // The bounds passed are the present ones; the call runs even if the value did not change.
  SetBounds(Left(), Top(), Width(), Height());
}
