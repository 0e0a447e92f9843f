// TCustomAdvGridDropDown: the popup's grid made, prepared before every opening, sized in whole
// rows and spread over the popup's width; choosing a row, closing with or without the choice,
// keeping the chosen item across a header-click sort, and moving the selection from the edit.
#include <cmath>

#include "controls/grid/dropdown/AdvCustomGridDropDown.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace AdvCustomGridDropDown {

namespace {

bool IsNavigationKey(WORD key) {
  return key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_UP ||
         key == VK_DOWN;
}

}  // namespace

// --- Making and placing the grid ------------------------------------------------------------------

void TCustomAdvGridDropDown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  TDropDownForm* form = DropDownForm();
  if (!form || !FColumns) return;
  if (!FGrid) {
    FGrid = new TAdvColGrid(this);
    FGrid->SetParent(form);
    FGrid->SetDropDown(this);
    SetFocusTarget(FGrid);
  }
  FGrid->SetBounds(0, 0, FGrid->Width(), 180);
  FGrid->SetColor(DropDownColor());
  FGrid->SetDoubleBuffered(true);
  FGrid->Navigation()->SetHomeEndKey(THomeEndAction::heFirstLastRow);
}

void TCustomAdvGridDropDown::PlaceDropDownControl() {
  if (FGrid) SetDropDownControl(FGrid);
  TAdvCustomDropDown::PlaceDropDownControl();
}

// --- Before the popup opens -----------------------------------------------------------------------

void TCustomAdvGridDropDown::BeforeDropDown() {
  if (DropDownForm()) DropDownForm()->DeactivateCancels = false;
  if (!FGrid) return TAdvCustomDropDown::BeforeDropDown();
  // A choice counts only when made in this opening.
  FGrid->SetUserSelected(false);
  FGrid->SyncWithDropDown(this);
  FGrid->SetColor(DropDownColor());
  TSortSettings* sort = FGrid->SortSettings();
  sort->SetShow(Sorting != TGridSorting::gsNone);
  sort->SetIndexShow(Sorting == TGridSorting::gsMultiColumn);
  FBalloonReset = true;
  RouteGridEvents();
  FGrid->SearchFooter()->Assign(FSearchFooter.get());
  FGrid->MouseActions()->Assign(FMouseActions.get());
  FGrid->Navigation()->Assign(FNavigation.get());
  FGrid->Bands()->Assign(FBands.get());
  TGridOptions options = FGrid->Options();
  options << goThumbTracking;
  if (RowSelect) options << goRowSelect;
  else options >> goRowSelect;
  if (GridEditable) options << goEditing;
  else options >> goEditing;
  FGrid->SetOptions(options);
  FGrid->SetGridImages(FGridImages);
  FGrid->SetComponentStyle(GetComponentStyle());
  if (UseItems) {
    TAdvCustomDropDown::BeforeDropDown();
    FGrid->SetRowCount(FItems->Count() + 1);
    FGrid->SetFixedRows(1);
    FGrid->FillFromItems();
    const int row = RowOfItemIndex(FItemIndex);
    if (row >= FGrid->FixedRows() && row < FGrid->RowCount()) FGrid->SetRow(row);
  } else {
    int position = -1;
    String matched;
    if (FindLookupMatch(Text(), position, matched)) FGrid->SetRow(position);
    else if (FGrid->RowCount() > FGrid->FixedRows()) FGrid->SetRow(FGrid->FixedRows());
  }
  if (sort->Column() >= 0 && sort->Show() && FGrid->RowCount() > FGrid->FixedRows() + 1) {
    FGrid->QSort();
    // The sort moved the rows under the selection: the item's row is current again.
    const int row = UseItems ? RowOfItemIndex(FItemIndex) : -1;
    if (row >= FGrid->FixedRows() && row < FGrid->RowCount()) FGrid->SetRow(row);
  }
  FSavedItemIndex = FItemIndex;
  if (!UseItems) TAdvCustomDropDown::BeforeDropDown();
}

// --- Sizing ---------------------------------------------------------------------------------------

void TCustomAdvGridDropDown::AdjustDropDownSize(int& height) {
  int bars = 0;
  if (DropDownHeader()->Visible()) bars += DropDownHeader()->Height;
  if (DropDownFooter()->Visible()) bars += DropDownFooter()->Height;
  // Whole list rows only; the division truncates toward zero.
  const int rows = (height - bars - HeaderHeight - 2) / FDropDownRowHeight;
  height = bars + HeaderHeight + FDropDownRowHeight * rows + 6;
}

void TCustomAdvGridDropDown::SizeDropDown() {
  TAdvCustomDropDown::SizeDropDown();
  TDropDownForm* form = DropDownForm();
  if (!DropDownAutoWidth || !form || !FGrid) return;
  FGrid->SetAlign(alNone);
  FGrid->SetWidth(FGrid->GetNeededWidth());
  form->SetWidth(FGrid->Width() + 2 * DropDownBorderWidth);
  FGrid->SetAlign(alClient);
}

void TCustomAdvGridDropDown::SizeColumnsToWidth() {
  if (!ColumnSizeWithDropDown || !FGrid || !DropDownForm() || FColumns->Count() == 0) return;
  // The grid's copy of the columns: it holds the widths auto-sizing measured.
  TDropDownColumns* columns = FGrid->Columns();
  // Never a horizontal bar; a vertical one only when rows are hidden: the string grid keeps a
  // bar it is given even with nothing to scroll, and it would cover the last column.
  FGrid->SetScrollBars(ssNone);
  const bool scrolls = !FGrid->AllRowsVisible();
  if (scrolls) FGrid->SetScrollBars(ssVertical);
  int total = 1;
  for (int i = 0; i < columns->Count(); ++i) total += columns->Items(i)->Width;
  int available = DropDownForm()->Width();
  if (scrolls) available -= GetSystemMetrics(SM_CXVSCROLL);
  const double ratio = static_cast<double>(available) / total;
  double carry = 0;
  for (int col = 0; col < FGrid->ColCount() && col < columns->Count(); ++col) {
    const double exact = ratio * columns->Items(col)->Width;
    // Halves to even, as the toolchain rounds.
    int width = static_cast<int>(std::nearbyint(exact));
    carry += exact - width;
    if (carry > 1.0) {
      carry -= 1.0;
      ++width;
    }
    FGrid->SetColWidths(col, width);
  }
}

void TCustomAdvGridDropDown::DropDownSizing(TObject* sender) {
  TAdvCustomDropDown::DropDownSizing(sender);
  SizeColumnsToWidth();
}

void TCustomAdvGridDropDown::ShowDropDown() {
  TAdvCustomDropDown::ShowDropDown();
  if (!FGrid) return;
  if (!UseItems)
    while (FColumns->Count() < FGrid->ColCount()) FColumns->Add();
  if (DroppedDown()) SizeColumnsToWidth();
  if (!FGrid->AllRowsVisible()) {
    const int row = FGrid->Row();
    const int visible = FGrid->VisibleRowCount();
    if (row >= FGrid->TopRow() + visible || row < FGrid->TopRow()) FGrid->SetTopRow(row);
    if (FGrid->SearchFooter()->Visible() && row >= FGrid->TopRow() + visible - 2 &&
        row < FGrid->TopRow() + visible)
      FGrid->SetTopRow(std::min(FGrid->TopRow() + 2, FGrid->RowCount() - 1));
  }
  FCurrentRow = std::max(FCurrentRow, FGrid->FixedRows());
  FGrid->SetTabStop(true);
  if (DroppedDown() && FGrid->CanFocus()) FGrid->SetFocus();
}

// --- A drag inside the list ------------------------------------------------------------------------

// The windows a drag shows (the dragged header, the arrows, the cells' picture) must not count as
// leaving the popup: it stays open from the drag's start until its end.
void TCustomAdvGridDropDown::GridDragBegin() {
  if (TDropDownForm* form = DropDownForm()) form->ActivationBlocked = true;
}

void TCustomAdvGridDropDown::GridDragEnd() {
  if (TDropDownForm* form = DropDownForm()) form->ActivationBlocked = false;
}

// --- Choosing and closing -------------------------------------------------------------------------

void TCustomAdvGridDropDown::GridSelectCell(int col, int row) {
  // The wheel only scrolls: the row it passes over is no choice and the edit stays as it was.
  if (!FGrid || FGrid->WheelScrolling()) return;
  if (col == 0 && FGrid->IsNode(row)) {
    // A click on a node's expand cell opens or closes the node; it chooses nothing.
    FNodeClick = true;
    return;
  }
  FCurrentRow = row;
  if (UseItems) {
    SetItemIndex(ItemIndexOfRow(row));
  } else {
    WriteOwnText(LookupColumn >= 0 ? FGrid->Cells(LookupColumn, row) : String());
    SetItemIndex(row - FGrid->FixedRows());
  }
}

void TCustomAdvGridDropDown::GridRowChosen() {
  if (!FGrid) return;
  if (FNodeClick) {
    FNodeClick = false;
    return;
  }
  if (FGrid->UserSelected())
    SetItemIndex(UseItems ? ItemIndexOfRow(FGrid->Row()) : FGrid->Row() - FGrid->FixedRows());
  if (!GridEditable) HideDropDown(false);
  if (OnSelect) OnSelect(this);
}

void TCustomAdvGridDropDown::GridListKey(WORD key) {
  if (key == VK_RETURN) HideDropDown(false);
  else if (key == VK_ESCAPE) HideDropDown(true);
}

void TCustomAdvGridDropDown::HideDropDown(bool cancelled) {
  TDropDownForm* form = DropDownForm();
  if (form && form->Visible() && FGrid) {
    if (cancelled) {
      SetItemIndex(FSavedItemIndex);
    } else if (FGrid->UserSelected()) {
      SetItemIndex(UseItems ? ItemIndexOfRow(FCurrentRow) : FCurrentRow - FGrid->FixedRows());
    }
    FSavedItemIndex = FItemIndex;
    FGrid->SetUserSelected(false);
  }
  // The text the base puts back on a cancel is the program's, not typing to complete.
  const bool writing = FWriting;
  FWriting = true;
  TAdvCustomDropDown::HideDropDown(cancelled);
  FWriting = writing;
}

// The item chosen before a header click is chosen again after the rows moved. A list without
// items has no item index in its rows: its chosen row is followed through the row origins the
// sort permutes (before a first sort they are the rows themselves).
void TCustomAdvGridDropDown::GridCanSort(int, bool&) {
  FSortItemIndex = FItemIndex;
  FSortOrigin = -1;
  if (!FGrid || UseItems || FItemIndex < 0) return;
  const int row = FItemIndex + FGrid->FixedRows();
  const AdvUtil::TSortIndexList* origins = FGrid->RowIndexList();
  FSortOrigin = origins->Count() == FGrid->RowCount() ? origins->Items(row) : row;
}

void TCustomAdvGridDropDown::GridClickSort(int) {
  if (!FGrid) return;
  if (!UseItems) {
    const AdvUtil::TSortIndexList* origins = FGrid->RowIndexList();
    if (FSortOrigin < 0 || origins->Count() != FGrid->RowCount()) return;
    for (int row = FGrid->FixedRows(); row < FGrid->RowCount(); ++row) {
      if (origins->Items(row) != FSortOrigin) continue;
      // The row moves and the entry with it: the edit keeps the same text.
      FGrid->SetRow(row);
      FCurrentRow = row;
      FItemIndex = row - FGrid->FixedRows();
      return;
    }
    return;
  }
  const int row = RowOfItemIndex(FSortItemIndex);
  if (FSortItemIndex >= 0 && row >= FGrid->FixedRows() && row < FGrid->RowCount()) {
    FGrid->SetRow(row);
    FCurrentRow = row;
  }
}

// --- Moving the selection without the popup -------------------------------------------------------

void TCustomAdvGridDropDown::SelectEntry(int entry) {
  SetItemIndex(entry);
  if (!FGrid) return;
  const int row = UseItems ? RowOfItemIndex(entry) : entry + FGrid->FixedRows();
  if (row >= FGrid->FixedRows() && row < FGrid->RowCount()) FGrid->SetRow(row);
  FCurrentRow = FGrid->Row();
}

void TCustomAdvGridDropDown::SelectFirst() {
  if (GetItemCount() > 0) SelectEntry(0);
}

void TCustomAdvGridDropDown::SelectLast() {
  if (GetItemCount() > 0) SelectEntry(GetItemCount() - 1);
}

void TCustomAdvGridDropDown::SelectNext() {
  const int count = GetItemCount();
  if (count == 0) return;
  if (FItemIndex < 0) SelectEntry(0);
  else if (FItemIndex < count - 1) SelectEntry(FItemIndex + 1);
}

void TCustomAdvGridDropDown::SelectPrevious() {
  if (GetItemCount() == 0) return;
  if (FItemIndex < 0) SelectEntry(0);
  else if (FItemIndex > 0) SelectEntry(FItemIndex - 1);
}

void TCustomAdvGridDropDown::SelectPageDown() {
  const int count = GetItemCount();
  if (count == 0) return;
  SelectEntry(FItemIndex < 0 ? 0 : std::min(FItemIndex + 10, count - 1));
}

void TCustomAdvGridDropDown::SelectPageUp() {
  if (GetItemCount() == 0) return;
  SelectEntry(FItemIndex < 10 ? 0 : FItemIndex - 10);
}

void TCustomAdvGridDropDown::NavigateKey(WORD key, TShiftState shift) {
  if (IsNavigationKey(key)) FLookupBuffer.clear();
  const bool list = FStyle == TDropDownStyle::dsDropDownList && !shift.Contains(ssShift);
  switch (key) {
    case VK_PRIOR: SelectPageUp(); break;
    case VK_NEXT: SelectPageDown(); break;
    case VK_END:
      if (list) SelectLast();
      break;
    case VK_HOME:
      if (list) SelectFirst();
      break;
    case VK_UP: SelectPrevious(); break;
    case VK_DOWN: SelectNext(); break;
    default: break;
  }
}

void TCustomAdvGridDropDown::WMKeyDown(TMessage& message) {
  const WORD key = static_cast<WORD>(message.CharCode());
  if (key == VK_RETURN && FGrid) FGrid->SetUserSelected(true);
  TAdvCustomDropDown::WMKeyDown(message);
  if (!Enabled() || KeyIsDown(VK_MENU)) return;
  TShiftState shift;
  if (KeyIsDown(VK_SHIFT)) shift << ssShift;
  NavigateKey(key, shift);
}

// The wheel over the closed edit steps through the entries; over the open list it only scrolls
// the grid, so that closing the list afterwards keeps the choice it had.
void TCustomAdvGridDropDown::SelectNextItem() {
  TAdvCustomDropDown::SelectNextItem();
  if (!DroppedDown()) SelectNext();
}

void TCustomAdvGridDropDown::SelectPreviousItem() {
  TAdvCustomDropDown::SelectPreviousItem();
  if (!DroppedDown()) SelectPrevious();
}

// --- Keys typed in the list -----------------------------------------------------------------------

void TCustomAdvGridDropDown::ControlKeyDown(TObject* sender, WORD& key, TShiftState shift) {
  if (sender == FGrid) GridListKey(key);
  if (!(IsNavigationKey(key) && !shift.Contains(ssAlt)))
    TAdvCustomDropDown::ControlKeyDown(sender, key, shift);
  DoGridKeyDown(this, key, shift);
}

void TCustomAdvGridDropDown::ControlKeyUp(TObject* sender, WORD& key, TShiftState shift) {
  if (IsNavigationKey(key) && !shift.Contains(ssAlt)) FLookupBuffer.clear();
  else TAdvCustomDropDown::ControlKeyUp(sender, key, shift);
  DoGridKeyUp(this, key, shift);
}

void TCustomAdvGridDropDown::ControlKeyPress(TObject*, char16_t& key) {
  // A character typed into an editable cell is the cell's: the list does not look it up.
  const bool editing = FGrid && FGrid->TypesIntoCell(key);
  if (((key == u'\r' || key == u'\x1B') && !KeyIsDown(VK_MENU)) || editing) {
    FLookupBuffer.clear();
  } else if (FGrid) {
    const int row = ProcessLookupKey(key);
    if (row >= FGrid->FixedRows() && row < FGrid->RowCount()) {
      // Moving the row writes its item's text; the lookup's selection is put back over it.
      const int anchor = SelStart() + SelLength();
      const int caret = SelStart();
      if (!FGrid->AllRowsVisible()) FGrid->SetTopRow(row);
      FGrid->SetRow(row);
      FGrid->SetCol(0);
      FGrid->RepaintRow(row);
      SetSel(anchor, caret);
    } else {
      FLookupBuffer.clear();
    }
  }
  DoGridKeyPress(this, key);
}

}  // namespace AdvCustomGridDropDown
