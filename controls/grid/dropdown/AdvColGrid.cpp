// TAdvColGrid: the grid drop-down's popup grid. It copies its drop-down's columns, looks and
// options each time the popup opens, fills itself from the items, sizes columns and wrapped rows
// to their content, and reports a chosen row (Enter, or a left click on a row that is not a
// check box cell). The wheel only scrolls: it never counts as a choice.
#include "controls/grid/dropdown/AdvCustomGridDropDown.h"

#include "controls/dropdown/DropDownColumnSizing.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace AdvCustomGridDropDown {

using AdvMultiColumnDropDown::AnyWrappedColumn;
using AdvMultiColumnDropDown::ColumnContentWidth;
using AdvMultiColumnDropDown::ListWidth;
using AdvMultiColumnDropDown::WrappedRowHeight;

TAdvColGrid::TAdvColGrid(TComponent* owner)
    : TZozIvozedOrer(owner),
      FColumns(std::make_unique<TDropDownColumns>(this)),
      FHeaderFont(std::make_unique<TFont>()) {
  SetFixedRowAlways(true);
  SetFixedRows(1);
  SetFixedCols(0);
  TGridOptions options = Options();
  options >> goRangeSelect;
  options << goHorzLine << goRowSelect;
  SetOptions(options);
  // The popup draws the only border: a frame here would narrow the cells under the last column.
  ParentCtl3D = false;
  SetCtl3D(false);
  SetBorderStyle(bsNone);
  FMouseDownRow = Row();
}

TAdvColGrid::~TAdvColGrid() = default;

TDropDownForm* TAdvColGrid::PopupForm() const { return dynamic_cast<TDropDownForm*>(Parent()); }

void TAdvColGrid::SetColGridLineWidth(int value) {
  FColGridLineWidth = value;
  TBaseGrid::SetGridLineWidth(0);
  Invalidate();
}

void TAdvColGrid::SetImages(TCustomImageList* value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (value) value->FreeNotification(this);
}

void TAdvColGrid::Notification(TComponent* component, TOperation operation) {
  TZozIvozedOrer::Notification(component, operation);
  if (operation != opRemove || ComponentState().Contains(csDestroying)) return;
  if (component == FImages) FImages = nullptr;
  if (component == FDropDown) FDropDown = nullptr;
}

// --- Input ---------------------------------------------------------------------------------------

void TAdvColGrid::DoSelect() {
  if (OnSelect) OnSelect(this);
}

void TAdvColGrid::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      message.Result = DLGC_WANTARROWS | DLGC_WANTTAB;
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      const WORD key = static_cast<WORD>(message.WParam);
      // Tab is left to nobody: it neither moves the cell nor leaves the popup.
      if (key == VK_TAB) return;
      FUserSelected = true;
      if ((key == VK_UP || key == VK_DOWN) && KeyIsDown(VK_MENU)) {
        // The edit opens and closes its popup.
        if (FDropDown) SendMessage(FDropDown->Handle(), WM_KEYDOWN, key, 0);
        return;
      }
      if (key == VK_RETURN) {
        // The string grid's own handling of the message sees Enter (it reports it and moves
        // nowhere in a list that cannot be edited); the key handling below chooses the row. Where
        // the string grid keeps Enter from the key handling, the row is chosen all the same.
        FEnterChose = false;
        TZozIvozedOrer::WndProc(message);
        if (!FEnterChose) DoSelect();
        FEnterChose = false;
        return;
      }
      break;
    }
    case WM_MOUSEWHEEL: {
      // Scrolling with the wheel never counts as a choice.
      FWheel = true;
      TZozIvozedOrer::WndProc(message);
      FWheel = false;
      FUserSelected = false;
      return;
    }
    case WM_CHAR:
      if (message.WParam == VK_RETURN) {
        message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TZozIvozedOrer::WndProc(message);
}

// Enter chooses the row and nothing else: the string grid gets no key for it, so an editable
// list neither opens an editor nor moves on, and the popup stays open on the choice.
void TAdvColGrid::KeyDown(WORD& key, TShiftState shift) {
  if (key != VK_RETURN) {
    TZozIvozedOrer::KeyDown(key, shift);
    return;
  }
  WORD none = 0;
  TZozIvozedOrer::KeyDown(none, shift);
  FEnterChose = true;
  DoSelect();
}

// Enter typed into the focused cell's editor reaches the grid as a character: the string grid
// ends the edit and keeps the typed text, then the row is chosen as Enter on the list chooses it.
void TAdvColGrid::KeyPress(char16_t& key) {
  const bool endsEdit = key == u'\r' && EditorMode();
  TZozIvozedOrer::KeyPress(key);
  if (!endsEdit) return;
  FUserSelected = true;
  DoSelect();
}

bool TAdvColGrid::TypesIntoCell(char16_t key) {
  if (EditorMode()) return true;
  if (key < u' ' || !Options().Contains(goEditing) || Options().Contains(goRowSelect)) return false;
  return Row() >= FixedRows() && IsCellEditable(Col(), Row());
}

void TAdvColGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  FUserSelected = true;
  FMouseDownRow = Row();
  TZozIvozedOrer::MouseDown(button, shift, x, y);
}

void TAdvColGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TZozIvozedOrer::MouseUp(button, shift, x, y);
  if (button != mbLeft) return;
  const TGridCoord cell = MouseCoord(x, y);
  if (cell.X >= 0 && HasCheckBox(GetRealCol(cell.X), cell.Y)) return;
  if (cell.Y >= FixedRows() && cell.Y < RowCount()) DoSelect();
}

void TAdvColGrid::GetEditorProp(int ACol, int ARow, TEditLink* link) {
  TZozIvozedOrer::GetEditorProp(ACol, ARow, link);
  if (FDropDown) FDropDown->DoGridGetEditorProp(this, ACol, ARow, link);
}

// --- Taking the drop-down's settings ---------------------------------------------------------------

void TAdvColGrid::SyncWithDropDown(TCustomAdvGridDropDown* dropDown) {
  if (!dropDown) return;
  FDropDown = dropDown;
  FColumns->Assign(dropDown->Columns());
  if (ColCount() < FColumns->Count()) SetColCount(FColumns->Count());
  if (dropDown->UseItems) SetRowCount(dropDown->Items()->Count() + 1);
  for (int col = 0; col < FColumns->Count() && col < ColCount(); ++col)
    SetColWidths(col, FColumns->Items(col)->Width);
  LineColor = dropDown->LineColor;
  FixedLineColor = dropDown->FixedLineColor;
  HeaderColor = dropDown->HeaderColor;
  HeaderColorTo = dropDown->HeaderColorTo;
  HeaderHeight = dropDown->HeaderHeight;
  FHeaderFont->Assign(dropDown->HeaderFont());
  SetHoverRow(dropDown->HoverRow);
  SetHoverRowColor(dropDown->HoverRowColor);
  SetHoverRowColorTo(dropDown->HoverRowColorTo);
  SetImages(dropDown->Images());
  SetDefaultRowHeight(dropDown->DropDownRowHeight());
  if (RowCount() > 0) SetRowHeights(0, dropDown->HeaderHeight);
  TGridOptions options = Options();
  auto put = [&options](TGridOption option, bool on) {
    if (on) options << option;
    else options >> option;
  };
  put(goColSizing, dropDown->ColumnSizing);
  put(goColMoving, dropDown->ColumnMoving);
  put(goRowSizing, dropDown->RowSizing);
  put(goRowMoving, dropDown->RowMoving);
  SetOptions(options);
  if (dropDown->AutoSizeColumns) {
    if (dropDown->UseItems) AutoSizeItemColumns();
    else TZozIvozedOrer::AutoSizeColumns(true, 4);
  }
  AutoSizeRows();
}

void TAdvColGrid::FillFromItems() {
  if (!FDropDown) return;
  if (ColCount() != FColumns->Count() && FColumns->Count() > 0) SetColCount(FColumns->Count());
  for (int col = 0; col < FColumns->Count() && col < ColCount(); ++col) {
    SetCells(col, 0, FColumns->Items(col)->Header);
  }
  SetCellObject(0, 0, -1);
  TDropDownItems* items = FDropDown->Items();
  if (items->Count() == 0) return;
  SetRowCount(items->Count() + FixedRows());
  for (int k = 0; k < items->Count(); ++k) {
    TDropDownItem* item = items->Items(k);
    const int row = k + FixedRows();
    for (int col = 0; col < ColCount(); ++col) SetCells(col, row, item->TextOf(col));
    SetCellObject(0, row, k);
  }
}

bool TAdvColGrid::AllRowsVisible() {
  return VisibleRowCount() + FixedRows() >= RowCount();
}

// A frame set on the grid after all takes its width on both sides: a sunken edge of two pixels
// with the 3D look, a plain line without it.
int TAdvColGrid::GetNeededWidth() {
  const int frame = BorderStyle() == bsSingle ? (Ctl3D() ? 2 : 1) : 0;
  return 2 * frame + ListWidth(this);
}

// --- Sizing to the content ------------------------------------------------------------------------

TSizingCell TAdvColGrid::SizingCell(int col, int row) {
  if (!FDropDown) return {GetCellText(col, row), false};
  TDropDownItems* items = FDropDown->Items();
  const int item = row - 1;
  if (item < 0 || item >= items->Count()) return {};
  const bool image = col < FColumns->Count() &&
                     FColumns->Items(col)->ColumnType == TColumnType::ctImage &&
                     items->Items(item)->ImageIndex >= 0;
  return {items->Items(item)->TextOf(col), image};
}

void TAdvColGrid::AutoSizeColumn(int index) {
  TDropDownForm* form = PopupForm();
  if (!form || index < 0 || index >= FColumns->Count() || !FColumns->Items(index)->AutoSize)
    return;
  const int width =
      ColumnContentWidth(form->Canvas(), FColumns->Items(index), index, 1, RowCount(),
                         [this](int c, int r) { return SizingCell(c, r); }, FImages);
  FColumns->Items(index)->Width = width;
  if (index < ColCount()) SetColWidths(index, width);
}

void TAdvColGrid::AutoSizeItemColumns() {
  for (int col = 0; col < FColumns->Count(); ++col)
    if (FColumns->Items(col)->AutoSize) AutoSizeColumn(col);
}

void TAdvColGrid::AutoSizeRows() {
  TDropDownForm* form = PopupForm();
  if (!form || !AnyWrappedColumn(FColumns.get())) return;
  auto textWidth = [](TDropDownColumn* column) { return column->Width; };
  for (int row = FixedRows(); row < RowCount(); ++row) {
    SetRowHeights(row, WrappedRowHeight(form->Canvas(), FColumns.get(), row,
                                        [this](int c, int r) { return SizingCell(c, r); },
                                        FImages, textWidth));
  }
}

}  // namespace AdvCustomGridDropDown
