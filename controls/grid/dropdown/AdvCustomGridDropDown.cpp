// TCustomAdvGridDropDown: its columns and items, construction and settings, ItemIndex and the
// mapping between items and grid rows.
#include "controls/grid/dropdown/AdvCustomGridDropDown.h"

namespace AdvCustomGridDropDown {

// --- Construction --------------------------------------------------------------------------------

TCustomAdvGridDropDown::TCustomAdvGridDropDown(TComponent* owner)
    : TCompletingDropDown(owner),
      FColumns(std::make_unique<TDropDownColumns>(this)),
      FHeaderFont(std::make_unique<TFont>()),
      FBands(std::make_unique<TBands>()),
      FNavigation(std::make_unique<TNavigation>()),
      FMouseActions(std::make_unique<TMouseActions>()),
      FSearchFooter(std::make_unique<TSearchFooter>(this, true)) {
  // Called from a constructor, this runs the version of this class even if a derived class
  // overrides it.
  CreateItems();
  FNavigation->SetHomeEndKey(THomeEndAction::heFirstLastRow);
  // The base applied its styles before this class existed: its own overrides run now, and the
  // values of a new drop-down are set after them, as a form would find them.
  SetSelectionStyle(1);
  SetComponentStyle(4);
  HeaderColor = clWhite;
  HeaderColorTo = static_cast<TColor>(0x808080);
  SelectionTextColor = clBlack;
  if (!IsDesigning()) CreateDropDownForm();
  SetDropDownColor(clWhite);
  SetDropDownHeight(200);
  SetAutoSelect(true);
  SetSelectionStyle(1);
}

// Releases the items before the columns while the rest of the object is still whole. Left to the
// compiler, members would go in reverse order of declaration, columns first.
TCustomAdvGridDropDown::~TCustomAdvGridDropDown() {
  Destroying();
  FItems.reset();
  FColumns.reset();
}

// Does nothing when the items exist, so a repeated call keeps the list and pointers to it.
void TCustomAdvGridDropDown::CreateItems() {
  if (!FItems) FItems = std::make_unique<TDropDownItems>(this);
}

void TCustomAdvGridDropDown::SetStyle(TDropDownStyle value) {
  FStyle = value;
  SetEditorEnabled(value == TDropDownStyle::dsDropDown);
}

void TCustomAdvGridDropDown::SetDropDownRowHeight(int value) {
  if (value >= 1) FDropDownRowHeight = value;
}

void TCustomAdvGridDropDown::SetGridImages(TCustomImageList* value) {
  // The old list is unregistered before the new one is registered; setting the same list again
  // therefore leaves it registered, and Notification can still clear the pointer.
  if (FGridImages) FGridImages->RemoveFreeNotification(this);
  FGridImages = value;
  if (value) value->FreeNotification(this);
  if (FGrid) FGrid->SetGridImages(value);
}

void TCustomAdvGridDropDown::Notification(TComponent* component, TOperation operation) {
  TAdvCustomDropDown::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FGrid) FGrid = nullptr;
  if (component == FGridImages) {
    // Both pointers to the list must go, since the grid holds its own.
    FGridImages = nullptr;
    if (FGrid) FGrid->SetGridImages(nullptr);
  }
}

void TCustomAdvGridDropDown::Loaded() {
  TAdvCustomDropDown::Loaded();
  // Waits until the form's properties are read, because the items and LookupColumn are final only
  // then.
  BuildLookupList();
  if (FGrid) FGrid->FillFromItems();
}

// --- Items, rows and ItemIndex -------------------------------------------------------------------

String TCustomAdvGridDropDown::ItemLookupText(int item) const {
  return FItems->Items(item)->TextOf(LookupColumn);
}

// Stores the chosen entry and writes its lookup text into the edit. An index past the end is
// ignored, while a negative one clears both choice and text.
void TCustomAdvGridDropDown::SetItemIndex(int value) {
  String text;
  if (UseItems) {
    if (value >= FItems->Count()) return;
    FItemIndex = value;
    if (value >= 0 && LookupColumn >= 0) text = ItemLookupText(value);
  } else if (!FGrid) {
    // Without a grid there is no text to fetch, so the index is kept and the edit is left alone.
    FItemIndex = value;
    return;
  } else {
    if (value == FItemIndex || value >= FGrid->RowCount()) return;
    FItemIndex = value;
    // The row below the header: the entry counts from the first non-fixed row.
    if (value >= 0 && LookupColumn >= 0 && value + FGrid->FixedRows() < FGrid->RowCount())
      text = FGrid->Cells(LookupColumn, value + FGrid->FixedRows());
  }
  WriteOwnText(text);
}

int TCustomAdvGridDropDown::GetItemCount() const {
  if (UseItems) return FItems->Count();
  // With 5 rows and 1 fixed the count is 4; the floor of 0 covers a grid with fewer rows than
  // fixed ones.
  return FGrid ? std::max(0, FGrid->RowCount() - FGrid->FixedRows()) : 0;
}

int TCustomAdvGridDropDown::ItemIndexOfRow(int row) {
  if (!FGrid || row < 0 || row >= FGrid->RowCount()) return row;
  // Sorting moves the cell object along with its row: if item 4 now stands in row 1, row 1 still
  // gives 4. The header row holds -1 once FillFromItems has run.
  return FGrid->GetCellObject(0, row);
}

int TCustomAdvGridDropDown::RowOfItemIndex(int index) {
  if (!FGrid || index < 0) return FItemIndex;
  // Searches row by row because after sorting an item's row can no longer be computed from its
  // index.
  for (int row = FGrid->FixedRows(); row < FGrid->RowCount(); ++row)
    if (FGrid->GetCellObject(0, row) == index) return row;
  return FItemIndex;
}

void TCustomAdvGridDropDown::BuildLookupList() {
  if (LookupColumn < 0 || FItems->Count() == 0) return;
  FLookupList.clear();
  FLookupList.reserve(static_cast<size_t>(FItems->Count()));
  // Keeps item order, so a position in this list is also the item index.
  for (int i = 0; i < FItems->Count(); ++i) FLookupList.push_back(ItemLookupText(i));
}

}  // namespace AdvCustomGridDropDown
