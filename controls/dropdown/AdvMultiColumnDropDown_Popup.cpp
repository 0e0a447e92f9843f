// TAdvMultiColumnDropDown: the popup's grid, filled before every opening, sized in whole rows and
// spread over the popup's width; choosing a row, and the navigation keys of the edit.
#include <cmath>

#include "controls/dropdown/AdvMultiColumnDropDown.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace AdvMultiColumnDropDown {

// --- Making and placing the grid ------------------------------------------------------------------

void TAdvMultiColumnDropDown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  TDropDownForm* form = DropDownForm();
  if (!form || !FColumns) return;
  // The grid is made once and reused, with this control as its owner. Later calls only renew the
  // settings below.
  if (!FGrid) {
    FGrid = new TAdvColGrid(this);
    FGrid->SetParent(form);
    SetFocusTarget(FGrid);
  }
  FGrid->SetDropDown(this);
  FGrid->SetBounds(0, 0, FGrid->Width(), 180);
  FGrid->SetColor(DropDownColor());
  FGrid->SetDoubleBuffered(true);
}

void TAdvMultiColumnDropDown::PlaceDropDownControl() {
  // Names the grid as the popup's control before the inherited method does the placing.
  if (FGrid) SetDropDownControl(FGrid);
  TAdvCustomDropDown::PlaceDropDownControl();
}

// --- Filling and sizing ---------------------------------------------------------------------------

void TAdvMultiColumnDropDown::BeforeDropDown() {
  TAdvCustomDropDown::BeforeDropDown();
  if (DropDownForm()) DropDownForm()->DeactivateCancels = false;
  if (!FGrid) return;
  // Stays true until the end of ShowDropDown. Loading and positioning move the grid's row, and
  // without this flag GridSelectCell would take each move as a choice and overwrite the selected
  // item.
  FFilling = true;
  FGrid->LoadFromDropDown(this);
  TGridOptions options = FGrid->Options();
  options << goThumbTracking;
  FGrid->SetOptions(options);
  FGrid->SetColor(DropDownColor());
  FGrid->OnSelectCell = [this](TObject*, int col, int row, bool& canSelect) {
    GridSelectCell(col, row, canSelect);
  };
  FGrid->OnSelect = [this](TObject*) { GridSelect(); };
  // Item 4 is in row 5. With no item selected the index is -1, which gives the header row 0, so
  // row 1 is used. An empty list has no row 1, and the row is left alone.
  int row = FItemIndex + 1;
  if (row < FGrid->FixedRows()) row = 1;
  if (row < FGrid->RowCount()) FGrid->SetRow(row);
  // The item to return to when the popup is cancelled.
  FDropDownIndex = FItemIndex;
}

void TAdvMultiColumnDropDown::SizeDropDown() {
  TAdvCustomDropDown::SizeDropDown();
  TDropDownForm* form = DropDownForm();
  if (!DropDownAutoWidth || !form || !FGrid) return;
  // While aligned to the client area the grid takes its width from the form. It is released so
  // that its columns decide the width, the form is fitted around it with a border on each side,
  // and then it is aligned again.
  FGrid->SetAlign(alNone);
  FGrid->SetWidth(FGrid->GetTotalWidth());
  form->SetWidth(FGrid->Width() + 2 * DropDownBorderWidth);
  FGrid->SetAlign(alClient);
}

void TAdvMultiColumnDropDown::AdjustDropDownSize(int& height) {
  // With a 25-pixel header, 22-pixel rows and no popup header or footer, fixed is 27; a height of
  // 200 leaves 173, which is 7 whole rows, so the result is 181. A height of 20 gives no rows and
  // returns 27. The row height must never be 0, as it is the divisor.
  int fixed = HeaderHeight + 2;
  if (DropDownHeader()->Visible()) fixed += DropDownHeader()->Height;
  if (DropDownFooter()->Visible()) fixed += DropDownFooter()->Height;
  // Whole item rows only; the division truncates toward zero.
  height = fixed + FDropDownRowHeight * ((height - fixed) / FDropDownRowHeight);
}

void TAdvMultiColumnDropDown::ShowDropDown() {
  TAdvCustomDropDown::ShowDropDown();
  if (FGrid && DroppedDown()) {
    // Needs the popup's width, so it runs once the popup is open.
    SizeColumnsToDropDown();
    if (FGrid->RowCount() > 1) {
      const int row = FItemIndex < 0 ? 1 : FItemIndex + 1;
      if (row < FGrid->RowCount()) FGrid->SetRow(row);
      // A row scrolled out of view gives an empty rectangle at 0, 0, while a visible item row lies
      // below the header. For row 12 with 7 rows visible the top row becomes 6, and the list shows
      // 6 to 12; the maximum keeps the top row below the header.
      const TRect cell = FGrid->CellRect(FGrid->FixedCols(), FGrid->Row());
      // The selected row shows as the last visible one.
      if (cell.Left <= 0 && cell.Top <= 0)
        FGrid->SetTopRow(std::max(FGrid->FixedRows(),
                                  FGrid->Row() - FGrid->VisibleRowCount() + 1));
    }
  }
  // Outside the test above, so filling also ends when the popup did not open; otherwise later row
  // changes would be ignored.
  FFilling = false;
}

void TAdvMultiColumnDropDown::DropDownSizing(TObject* sender) {
  TAdvCustomDropDown::DropDownSizing(sender);
  SizeColumnsToDropDown();
}

// Scales the columns in proportion to fill the popup's width. It starts from the drop-down's
// stored widths each time, not from the grid's current ones, so rounding does not build up while
// the user drags the popup's size.
void TAdvMultiColumnDropDown::SizeColumnsToDropDown() {
  if (!ColumnSizeWithDropDown || !FGrid || !DropDownForm()) return;
  // A vertical bar only when the rows do not all show: the platform's grid keeps a bar it is
  // given even when there is nothing to scroll, and it would cover the last column.
  // Counted without a horizontal bar, which the grid does not keep.
  FGrid->SetScrollBars(ssNone);
  // The header is taken off because only item rows scroll.
  const bool scrolls = FGrid->VisibleRowCount() < FGrid->RowCount() - FGrid->FixedRows();
  if (scrolls) FGrid->SetScrollBars(ssVertical);
  if (FColumns->Count() == 0) return;
  // Starting at 1 avoids a division by zero when all widths are 0, and keeps the sum slightly
  // under the space: two columns of 80 in 200 pixels become 99 each.
  int total = 1;
  for (int i = 0; i < FColumns->Count(); ++i) total += FColumns->Items(i)->Width;
  int available = DropDownForm()->Width();
  if (scrolls) available -= GetSystemMetrics(SM_CXVSCROLL);
  const double ratio = static_cast<double>(available) / total;
  double carry = 0;
  for (int col = 0; col < FGrid->ColCount() && col < FColumns->Count(); ++col) {
    const double exact = ratio * FColumns->Items(col)->Width;
    // Halves to even, as the toolchain rounds.
    const int width = static_cast<int>(std::nearbyint(exact));
    // Collects what rounding cut off and gives a pixel back once more than one has gathered: three
    // columns of exactly 100.4 become 100, 100 and 101.
    carry += exact - width;
    if (carry > 1.0) {
      FGrid->SetColWidths(col, width + 1);
      carry -= 1.0;
    } else {
      FGrid->SetColWidths(col, width);
    }
  }
}

// --- Choosing in the popup ------------------------------------------------------------------------

void TAdvMultiColumnDropDown::GridSelectCell(int, int row, bool&) {
  // Key and mouse moves update the edit at once while the popup stays open. Moves by the wheel or
  // during filling are not choices.
  if (!FGrid || FGrid->WheelScrolling() || FFilling) return;
  SetItemIndex(row - 1);
}

void TAdvMultiColumnDropDown::GridSelect() {
  if (!FGrid || !FGrid->ConfirmSelection()) return;
  SetItemIndex(FGrid->Row() - 1);
  HideDropDown(false);
  // Fired last, so the handler finds the item set and the popup already told to close.
  if (OnSelect) OnSelect(this);
}

void TAdvMultiColumnDropDown::GridKeyDown(WORD& key) {
  // Enter closes and keeps the choice; Esc closes as cancelled, which brings back the item from
  // before the opening.
  if (key == VK_RETURN) HideDropDown(false);
  else if (key == VK_ESCAPE) HideDropDown(true);
}

void TAdvMultiColumnDropDown::ControlKeyDown(TObject* sender, WORD& key, TShiftState shift) {
  if (sender == FGrid) GridKeyDown(key);
  // Without Alt these keys only move the row in the list and are kept from the inherited handler;
  // with Alt they are passed on. ControlKeyUp uses the same rule, so a key's press and release are
  // treated alike.
  const bool stays = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN;
  if (stays && !shift.Contains(ssAlt)) return;
  TAdvCustomDropDown::ControlKeyDown(sender, key, shift);
}

void TAdvMultiColumnDropDown::ControlKeyUp(TObject* sender, WORD& key, TShiftState shift) {
  const bool stays = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN;
  if (stays && !shift.Contains(ssAlt)) return;
  TAdvCustomDropDown::ControlKeyUp(sender, key, shift);
}

void TAdvMultiColumnDropDown::HideDropDown(bool cancelled) {
  // When the popup is not showing, the item must stay as it is: a cancelled call would otherwise
  // write back the index remembered from an earlier opening.
  if (!DropDownForm() || !DropDownForm()->Visible()) return TAdvCustomDropDown::HideDropDown(cancelled);
  TAdvCustomDropDown::HideDropDown(cancelled);
  // Cancelling restores the item of the opening, even if moving through the list has changed it
  // since. Otherwise the current row is taken only when a key or mouse press came after the last
  // wheel step.
  if (cancelled)
    SetItemIndex(FDropDownIndex);
  else if (FGrid && FGrid->ConfirmSelection())
    SetItemIndex(FGrid->Row() - 1);
  FDropDownIndex = FItemIndex;
}

// --- Keys and the wheel in the edit ---------------------------------------------------------------

void TAdvMultiColumnDropDown::NavigateKey(WORD key) {
  const int count = FItems->Count();
  if (count == 0) return;
  const int last = count - 1;
  switch (key) {
    case VK_PRIOR:
      // Moves 10 items and stops at the first: item 25 goes to 15, item 4 to 0. With nothing
      // selected it goes to the first item, as the other movement keys do.
      SetItemIndex(FItemIndex < 0 || FItemIndex - 10 < 0 ? 0 : FItemIndex - 10);
      break;
    case VK_NEXT:
      // Stops at the last item: with 20 items, 15 goes to 19.
      SetItemIndex(FItemIndex < 0 ? 0 : std::min(FItemIndex + 10, last));
      break;
    case VK_UP:
      // On the first item nothing is called, so the index is not set again; VK_DOWN does the same
      // on the last.
      if (FItemIndex < 0) SetItemIndex(0);
      else if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
      break;
    case VK_DOWN:
      if (FItemIndex < 0) SetItemIndex(0);
      else if (FItemIndex < last) SetItemIndex(FItemIndex + 1);
      break;
    case VK_HOME:
      // In an editable edit, Home and End belong to the caret, so they change the item only when
      // typing is off.
      if (!EditorEnabled()) SetItemIndex(0);
      break;
    case VK_END:
      if (!EditorEnabled()) SetItemIndex(last);
      break;
    default: break;
  }
}

void TAdvMultiColumnDropDown::WMKeyDown(TMessage& message) {
  // Read before the inherited handler, which gets the message by reference and could change it.
  const WORD key = message.CharCode();
  TAdvCustomDropDown::WMKeyDown(message);
  // Alt with an arrow opens or closes the popup, including when the grid sends it here, and must
  // not also move the item.
  if (Enabled() && !KeyIsDown(VK_MENU)) NavigateKey(key);
}

void TAdvMultiColumnDropDown::SelectNextItem() {
  TAdvCustomDropDown::SelectNextItem();
  // Shares the limits of the Down key: it stops at the last item, and starts at the first when
  // none is selected.
  NavigateKey(VK_DOWN);
}

void TAdvMultiColumnDropDown::SelectPreviousItem() {
  TAdvCustomDropDown::SelectPreviousItem();
  NavigateKey(VK_UP);
}

}  // namespace AdvMultiColumnDropDown
