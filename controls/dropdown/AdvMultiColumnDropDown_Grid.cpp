// TAdvColGrid: the multi-column drop-down's popup list. It loads its columns, row count and looks
// from the drop-down, draws every cell from the drop-down's items, and reports the chosen row.
#include <algorithm>

#include "controls/dropdown/AdvMultiColumnDropDown.h"
#include "controls/dropdown/DropDownColumnSizing.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace AdvMultiColumnDropDown {

// Keeps its own copy of the drop-down's columns and looks, refreshed by LoadFromDropDown, while
// texts and image indexes are read from the drop-down's items whenever a cell is measured or
// drawn. Row 0 is the header, so item i is in row i + 1 throughout. Loading measures columns and
// wrapped rows only once the grid sits in a TDropDownForm, whose canvas it uses. Keys and mouse
// presses set FConfirmSelection and the wheel clears it; the drop-down reads that flag, and FWheel
// during a wheel step, to decide whether a row change counts as a choice.
TAdvColGrid::TAdvColGrid(TComponent* owner)
    : TStringGrid(owner),
      FColumns(std::make_unique<TDropDownColumns>(this)),
      FHeaderFont(std::make_unique<TFont>()) {
  SetFixedRows(1);
  SetFixedCols(0);
  TGridOptions options = Options();
  options << goHorzLine << goRowSelect;
  options >> goRangeSelect >> goDrawFocusSelected;
  SetOptions(options);
  // DrawCell paints background, selection and text itself, so the grid must not paint its own
  // underneath.
  SetDefaultDrawing(false);
  // Qualified because this class's SetGridLineWidth hides the inherited one and would also store
  // the value in FGridLineWidth.
  TCustomGrid::SetGridLineWidth(0);
}

TAdvColGrid::~TAdvColGrid() = default;

void TAdvColGrid::SetImages(TCustomImageList* value) {
  // Removing comes before registering, so assigning the same list again leaves it registered. The
  // list is not owned here; Notification clears the pointer when the list is destroyed.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (value) value->FreeNotification(this);
}

void TAdvColGrid::SetGridLineWidth(int value) {
  // Only this field takes the value. The inherited width stays 0, so a new value needs the
  // explicit Invalidate to show.
  FGridLineWidth = value;
  TCustomGrid::SetGridLineWidth(0);
  Invalidate();
}

void TAdvColGrid::Notification(TComponent* component, TOperation operation) {
  TStringGrid::Notification(component, operation);
  if (operation == opRemove && component == FImages &&
      !ComponentState().Contains(csDestroying))
    FImages = nullptr;
}

// --- Loading -------------------------------------------------------------------------------------

void TAdvColGrid::LoadFromDropDown(TAdvMultiColumnDropDown* dropDown) {
  if (!dropDown) return;
  FDropDown = dropDown;
  const int items = dropDown->Items()->Count();
  // A copy: AutoSizeColumn writes its measured widths here, and the drop-down's own columns keep
  // theirs.
  FColumns->Assign(dropDown->Columns());
  SetColCount(FColumns->Count());
  // One row more than the items, for the header: 3 items give 4 rows. Without items only the
  // header row is left and the block below is skipped, as a fixed row needs another row under it.
  SetRowCount(items + 1);
  if (RowCount() > 1) {
    SetFixedRows(1);
    // Moving the row can raise OnSelectCell, which is still connected from the previous opening;
    // FFilling in the drop-down keeps this from changing its item.
    SetRow(1);
    SetRowCount(items + 1);
  }
  for (int col = 0; col < FColumns->Count(); ++col) SetColWidths(col, FColumns->Items(col)->Width);
  LineColor = dropDown->LineColor;
  FixedLineColor = dropDown->FixedLineColor;
  HeaderColor = dropDown->HeaderColor;
  HeaderColorTo = dropDown->HeaderColorTo;
  HeaderHeight = dropDown->HeaderHeight;
  FHeaderFont->Assign(dropDown->HeaderFont());
  SetImages(dropDown->Images());
  SetDefaultRowHeight(dropDown->DropDownRowHeight());
  // Must follow the default height, which resets every row, including the header and rows that
  // were made taller for wrapped text at the last opening.
  SetRowHeights(0, HeaderHeight);
  TGridOptions options = Options();
  if (dropDown->ColumnSizing) options << goColSizing;
  else options >> goColSizing;
  SetOptions(options);
  // AutoSizeColumn and SizeWrappedRows cast the parent to TDropDownForm without a check, so this
  // test has to come before them.
  if (!dynamic_cast<TDropDownForm*>(Parent())) return;
  for (int col = 0; col < FColumns->Count(); ++col) {
    if (FColumns->Items(col)->AutoSize) AutoSizeColumn(col);
  }
  // After the automatic widths: the wrapped height depends on the column's Width, which
  // AutoSizeColumn has just replaced.
  if (AnyWrappedColumn(FColumns.get())) SizeWrappedRows();
}

// Expects an item row, from 1 to the item count, and FDropDown set: row 1 reads item 0. An image
// counts only in an image column and only when the item has an index of 0 or more.
TSizingCell TAdvColGrid::SizingCell(int col, int row) {
  TDropDownItem* item = FDropDown->Items()->Items(row - 1);
  const bool image = FColumns->Items(col)->ColumnType == TColumnType::ctImage && item->ImageIndex >= 0;
  return {item->TextOf(col), image};
}

void TAdvColGrid::AutoSizeColumn(int col) {
  TCanvas* canvas = static_cast<TDropDownForm*>(Parent())->Canvas();
  const int width =
      ColumnContentWidth(canvas, FColumns->Items(col), col, 1, FDropDown->Items()->Count() + 1,
                         [this](int c, int r) { return SizingCell(c, r); }, FImages);
  // Both places are needed: SizeWrappedRows reads the column's Width, and DrawCell reads the
  // grid's ColWidths.
  FColumns->Items(col)->Width = width;
  SetColWidths(col, width);
}

void TAdvColGrid::SizeWrappedRows() {
  TCanvas* canvas = static_cast<TDropDownForm*>(Parent())->Canvas();
  // Measured in the width the text is drawn in (inside the lines, after its margin), so that
  // the last wrapped line is not cut off.
  auto textWidth = [this](TDropDownColumn* column) {
    // Mirrors DrawCell, which insets the cell by the line width on each side and starts the text 2
    // pixels in: a width of 80 with 1-pixel lines leaves 76. Change the two together. The minimum
    // of 1 covers columns narrower than their margins.
    return std::max(1, column->Width - 2 - 2 * FGridLineWidth);
  };
  for (int row = 1; row <= FDropDown->Items()->Count() && row < RowCount(); ++row) {
    SetRowHeights(row, WrappedRowHeight(canvas, FColumns.get(), row,
                                        [this](int c, int r) { return SizingCell(c, r); },
                                        FImages, textWidth));
  }
}

int TAdvColGrid::GetTotalWidth() { return ListWidth(this); }

// --- Drawing -------------------------------------------------------------------------------------

void TAdvColGrid::DrawCell(int col, int row, const TRect& cellRect, TGridDrawState state) {
  TCanvas* canvas = Canvas();
  if (FDropDown && FDropDown->OnDropDownDrawItem) {
    // The handler takes over the whole cell, header cells and lines included; nothing below runs.
    FDropDown->OnDropDownDrawItem(FDropDown, col, row, canvas, cellRect);
    return;
  }
  // The cell's place in its row, for the selection's rounded ends.
  const bool first = col == FixedCols(), lastCol = col == ColCount() - 1;
  // 0 is a sole column, 1 the first, 2 the last and 3 one in between, so three columns give 1, 3,
  // 2.
  const int place = first && lastCol ? 0 : first ? 1 : lastCol ? 2 : 3;
  TRect r = Bounds(cellRect.Left, cellRect.Top, ColWidths(col), RowHeights(row));

  String text = row >= 0 ? Cells(col, row) : String();
  int imageIndex = -1;
  TColor background = Color();
  TAlignment alignment = taLeftJustify;
  bool wrap = false, ellipsis = false;
  TDropDownItems* items = FDropDown ? FDropDown->Items() : nullptr;
  const bool hasColumn = col < FColumns->Count() && col >= FixedCols();
  if (hasColumn) {
    TDropDownColumn* column = FColumns->Items(col);
    background = column->Color;
    alignment = column->Alignment;
    wrap = column->Wordwrap;
    ellipsis = column->Ellipsis;
    canvas->Font()->Assign(column->Font());
    if (items && row > 0 && row - 1 < items->Count()) {
      TDropDownItem* item = items->Items(row - 1);
      if (column->ColumnType == TColumnType::ctImage) imageIndex = item->ImageIndex;
      // An item with fewer strings than there are columns leaves the grid's own cell text in
      // place.
      if (col < item->Text()->Count()) text = item->Text()->Strings(col);
    }
  } else {
    canvas->Font()->Assign(FHeaderFont.get());
  }
  if (FDropDown && FDropDown->OnDropDownGetItemText)
    FDropDown->OnDropDownGetItemText(FDropDown, col, row, text);

  const bool header = state.Contains(gdFixed);
  canvas->Brush()->SetStyle(bsSolid);
  if (header) {
    // Set after the text event, so a header cell shows its column's Header whatever the handler
    // returned.
    text = col < FColumns->Count() ? FColumns->Items(col)->Header : String();
    imageIndex = -1;
    // A gradient needs both colours. With only HeaderColorTo at clNone the header is filled flat
    // with HeaderColor; with HeaderColor at clNone nothing is filled.
    if (HeaderColor == clNone || HeaderColorTo == clNone) {
      if (HeaderColor != clNone) {
        canvas->Brush()->SetColor(HeaderColor);
        canvas->FillRect(r);
      }
    } else if (FDropDown) {
      FDropDown->DrawGradientBackground(canvas, HeaderColor,
                                        AdvDropDown::TGradientDirection::gdVertical, r, 80,
                                        HeaderColorTo);
    } else {
      AdvDropDown::DrawGradient(canvas, HeaderColor, HeaderColorTo, false, r, 80);
    }
  } else if (state.Contains(gdSelected)) {
    if (FDropDown) {
      FDropDown->DrawSelectionBackground(canvas, r, place, background);
    } else {
      canvas->Brush()->SetColor(clActiveCaption);
      canvas->FillRect(r);
    }
  } else {
    canvas->Brush()->SetColor(background);
    // Rectangle outlines with the pen, so the pen takes the background colour to leave no visible
    // border.
    canvas->Pen()->SetColor(background);
    canvas->Pen()->SetWidth(1);
    canvas->Rectangle(r);
  }
  // Drawn over the background and before r is inset, because the lines lie on the cell's outer
  // edge.
  DrawCellLines(canvas, r, header);

  InflateRect(r, -FGridLineWidth, -FGridLineWidth);
  TCustomImageList* images = FDropDown ? FDropDown->Images() : nullptr;
  if (images && imageIndex >= 0) {
    // Centres the image: in a 20-pixel space a 16-pixel image starts 2 pixels down. One taller
    // than the space starts at the top instead of above it.
    const int spare = r.Height() - images->Height();
    images->Draw(canvas, r.Left + 2, spare <= 0 ? r.Top : r.Top + spare / 2, imageIndex, true);
    r.Left += images->Width() + 4;
  } else {
    r.Left += 2;
  }
  if (text.empty()) return;
  canvas->Brush()->SetStyle(bsClear);
  // The column's font was assigned above for header cells too, so the header font has to replace
  // it here.
  if (header) canvas->Font()->Assign(FHeaderFont.get());
  else if (state.Contains(gdSelected) && FDropDown)
    canvas->Font()->SetColor(FDropDown->SelectionTextColor);
  uint32_t flags = DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS | AlignmentDrawFlag(alignment);
  // DT_VCENTER works only on single-line text, so wrapped text starts at the top of the cell.
  flags |= wrap ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE;
  if (ellipsis) flags |= DT_END_ELLIPSIS;
  DrawText(canvas->Handle(), text, r, flags);
}

void TAdvColGrid::DrawCellLines(TCanvas* canvas, const TRect& r, bool header) {
  int c;
  bool bottom, right;
  if (header) {
    canvas->Pen()->SetColor(FixedLineColor);
    canvas->Pen()->SetWidth(1);
    c = 1;
    bottom = Options().Contains(goFixedHorzLine);
    right = Options().Contains(goFixedVertLine);
  } else {
    if (FGridLineWidth > 0) canvas->Pen()->SetColor(LineColor);
    canvas->Pen()->SetWidth(FGridLineWidth);
    // Distance from the cell's edge to the middle of the line, which keeps the whole line inside
    // the cell: width 1 gives 1, the last pixel row; width 3 gives 2, covering the last three.
    c = (FGridLineWidth + 1) / 2;
    bottom = Options().Contains(goHorzLine);
    right = Options().Contains(goVertLine);
  }
  if (bottom) {
    canvas->MoveTo(r.Left - c + 1, r.Bottom - c);
    // LineTo leaves out its end point: with c at 1 the line runs from Left to Right - 1, the full
    // width of the cell.
    canvas->LineTo(r.Right - c + 1, r.Bottom - c);
  }
  if (right) {
    const int x = UseRightToLeftAlignment() ? r.Right - c + 1 : r.Right - c;
    canvas->MoveTo(x, r.Bottom - c);
    canvas->LineTo(x, r.Top - c);
  }
}

// --- Input ---------------------------------------------------------------------------------------

void TAdvColGrid::DoSelect() {
  if (OnSelect) OnSelect(this);
}

void TAdvColGrid::KeyDown(WORD& key, TShiftState shift) {
  FConfirmSelection = true;
  // Returns before the inherited handler, so the row does not move on these keys.
  if ((key == VK_UP || key == VK_DOWN) && shift.Contains(ssAlt)) {
    // The edit opens and closes its popup.
    if (FDropDown) SendMessage(FDropDown->Handle(), WM_KEYDOWN, key, 0);
    return;
  }
  // The inherited handler receives key by reference and may change it, so Enter is recognised from
  // this copy.
  const WORD pressed = key;
  TStringGrid::KeyDown(key, shift);
  if (pressed == VK_RETURN) DoSelect();
}

void TAdvColGrid::Dispatch(TMessage& message) {
  // Tab does nothing in the list. Together with the WM_GETDLGCODE answer below, which claims Tab
  // and the arrows, it does not move the focus out of the popup.
  if (message.Msg == WM_KEYDOWN && message.WParam == VK_TAB) return;
  if (message.Msg == WM_GETDLGCODE) {
    message.Result = DLGC_WANTARROWS | DLGC_WANTTAB;
    return;
  }
  TStringGrid::Dispatch(message);
}

void TAdvColGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Set before the inherited handler, which moves the row, and still set when MouseUp reports the
  // choice.
  FConfirmSelection = true;
  TStringGrid::MouseDown(button, shift, x, y);
}

void TAdvColGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TStringGrid::MouseUp(button, shift, x, y);
  const TGridCoord cell = MouseCoord(x, y);
  // The cell under the mouse is only a test: header cells and points outside the rows choose
  // nothing, while the row taken is the grid's current one.
  if (cell.Y >= FixedRows() && cell.Y < RowCount()) DoSelect();
}

bool TAdvColGrid::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  // Set only during the inherited call: GridSelectCell ignores row changes made meanwhile, so
  // wheel scrolling leaves the edit's item alone.
  FWheel = true;
  // Stays false until the next key or mouse press, so closing the popup after a wheel step does
  // not take the row the wheel reached.
  FConfirmSelection = false;
  const bool handled = TStringGrid::DoMouseWheelDown(shift, mousePos);
  FWheel = false;
  return handled;
}

bool TAdvColGrid::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  FWheel = true;
  FConfirmSelection = false;
  const bool handled = TStringGrid::DoMouseWheelUp(shift, mousePos);
  FWheel = false;
  return handled;
}

}  // namespace AdvMultiColumnDropDown
