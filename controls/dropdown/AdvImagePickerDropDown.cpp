// TAdvImagePickerDropDown: its image items, the chosen item and the image the edit shows, the
// popup's item selector, choosing, keys, the wheel and the type-ahead over the captions.
#include "controls/dropdown/AdvImagePickerDropDown.h"

#include <algorithm>

#include "controls/dropdown/ItemAppearanceStyle.h"
#include "controls/dropdown/PickerPopupSize.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace AdvImagePickerDropDown {

// --- Items ---------------------------------------------------------------------------------------

void TImageItem::Assign(TPersistent* source) {
  // A source of another class goes to the base Assign. The fields shared by picker items are
  // copied by AssignPickerItem, so only Hint is added here.
  auto* other = dynamic_cast<TImageItem*>(source);
  if (!other) return TCollectionItem::Assign(source);
  AssignPickerItem(*other);
  Hint = other->Hint;
}

// --- The drop-down -------------------------------------------------------------------------------

TAdvImagePickerDropDown::TAdvImagePickerDropDown(TComponent* owner)
    : TAdvCustomDropDown(owner),
      FItems(std::make_unique<TImageItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>(nullptr)) {
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  SetCursor(crArrow);
  // The base made its popup before this class existed; the selector comes with it.
  if (!IsDesigning()) CreateDropDownForm();
}

// The items are freed while the rest of the control still exists. From then on FItems is null,
// which SetItemIndex and CreateDropDownForm check for.
TAdvImagePickerDropDown::~TAdvImagePickerDropDown() {
  Destroying();
  FItems.reset();
}

void TAdvImagePickerDropDown::Notification(TComponent* component, TOperation operation) {
  TAdvCustomDropDown::Notification(component, operation);
  // The selector can be freed by someone else. Clearing the pointer keeps the null checks in the
  // other methods valid and lets CreateDropDownForm make a new one.
  if (operation == opRemove && component == FSelector) FSelector = nullptr;
}

void TAdvImagePickerDropDown::SetItemIndex(int value) {
  // Setting the current index again fires no events. The index is stored before the events, so
  // their handlers already read the new one.
  if (!FItems || value == FItemIndex || value >= FItems->Count()) return;
  FItemIndex = value;
  Invalidate();
  if (OnChange) OnChange(this);
  if (OnSelect) OnSelect(this);
}

void TAdvImagePickerDropDown::AddImagesFromList() {
  TCustomImageList* images = Images();
  if (!images) return;
  // Items are appended to those already there, so a second call adds the images again.
  for (int i = 0; i < images->Count(); ++i) FItems->Add()->SetImageIndex(i);
}

int TAdvImagePickerDropDown::GetSelectedImageIndex() const {
  // The upper bound is checked too, since items may have been removed after the index was set.
  if (FItemIndex < 0 || FItemIndex >= FItems->Count()) return -1;
  return FItems->Items(FItemIndex)->ImageIndex();
}

void TAdvImagePickerDropDown::SelectImageIndex(int imageIndex) {
  for (int i = 0; i < FItems->Count(); ++i) {
    if (FItems->Items(i)->ImageIndex() == imageIndex) return SetItemIndex(i);
  }
  // No match clears the selection, which fires the events if an item was selected before.
  SetItemIndex(-1);
}

// --- The popup -----------------------------------------------------------------------------------

void TAdvImagePickerDropDown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  TDropDownForm* form = DropDownForm();
  if (!form || !FItems) return;
  // A repeated call reuses the existing selector and only refreshes its colour and layout.
  if (!FSelector) FSelector = AdvDropDown::NewPickerSelector(this, form);
  FSelector->SetColor(DropDownColor());
  FSelector->UpdateLayout();
  SetDropDownControl(FSelector);
}

// Loads the items, settings and current index into the selector. It runs before each opening, and
// also from the key handlers when the selector's item count differs from FItems.
void TAdvImagePickerDropDown::SetupSelector() {
  if (!FSelector) return;
  AdvDropDown::LoadPickerSelector(
      FSelector, {Columns, Images(), Layout, DropDownColor(), FItemAppearance.get()},
      FItems.get(), FItemIndex,
      [this](int index, TSelectorItem* item) { item->Hint = FItems->Items(index)->Hint; });
  FSelector->OnItemSelect = [this](TObject*) {
    SetItemIndex(FSelector->ItemIndex());
    // A choice made with the mouse closes the popup. One made inside KeyboardStep leaves it open,
    // so the user can go on moving.
    if (!FKeyboard) HideDropDown(false);
  };
  FSelector->SetShowHint(ShowHint());
}

void TAdvImagePickerDropDown::BeforeDropDown() {
  TAdvCustomDropDown::BeforeDropDown();
  SetupSelector();
  if (FSelector) {
    if (OnDrawItem) {
      FSelector->OnDrawItem = [this](TObject*, TCanvas* canvas, TRect rect, int index) {
        // The event is tested again at each call because it may be cleared while the popup is
        // open.
        if (OnDrawItem) OnDrawItem(this, canvas, rect, index);
      };
    } else {
      FSelector->OnDrawItem = nullptr;
    }
  }
  // Kept so that a cancelled close can go back to it.
  FDropDownIndex = FItemIndex;
}

void TAdvImagePickerDropDown::SizeDropDown() {
  if (!FSelector) return TAdvCustomDropDown::SizeDropDown();
  // Alignment is switched off first so that the selector can take its own size. The panel size is
  // used only for a dimension that DropDownWidth or DropDownHeight leaves below 1.
  FSelector->SetAlign(alNone);
  const TSize panel = FSelector->GetPanelSize();
  if (DropDownWidth() < 1) FSelector->SetWidth(panel.cx);
  if (DropDownHeight() < 1) FSelector->SetHeight(panel.cy);
  TAdvCustomDropDown::SizeDropDown();
  AdvDropDown::WidenForSelector(this, FSelector);
}

void TAdvImagePickerDropDown::HideDropDown(bool cancelled) {
  TAdvCustomDropDown::HideDropDown(cancelled);
  // Keyboard moves change FItemIndex at once, so cancelling has to undo them. Opened at item 2 and
  // moved to 4, the control returns to 2 and fires OnChange and OnSelect again.
  if (cancelled && FSelector) SetItemIndex(FDropDownIndex);
}

// --- Keys, the wheel and type-ahead --------------------------------------------------------------

void TAdvImagePickerDropDown::KeyboardStep(const std::function<void()>& step) {
  // The flag is read by the selector's OnItemSelect handler, so it must be set before the step and
  // cleared only when the step has finished.
  FKeyboard = true;
  step();
  FKeyboard = false;
}

void TAdvImagePickerDropDown::MoveSelection(int target) {
  // A target outside the items is ignored, not clamped: with 7 items in 3 columns, Down from item
  // 5 asks for 8 and the selection stays.
  if (!FSelector || target < 0 || target >= FItems->Count()) return;
  KeyboardStep([&] { FSelector->SetItemIndex(target); });
  FSelector->ScrollInView(target);
}

void TAdvImagePickerDropDown::SelectNextItem() {
  TAdvCustomDropDown::SelectNextItem();
  if (!Enabled() || ReadOnly() || !FSelector) return;
  // In the open popup only the hot item moves, and Enter chooses it later. With the popup closed
  // the next item is selected at once.
  if (DroppedDown()) FSelector->HotNext();
  else KeyboardStep([this] { FSelector->SelectNext(); });
}

void TAdvImagePickerDropDown::SelectPreviousItem() {
  TAdvCustomDropDown::SelectPreviousItem();
  if (!Enabled() || ReadOnly() || !FSelector) return;
  if (DroppedDown()) FSelector->HotPrevious();
  else KeyboardStep([this] { FSelector->SelectPrevious(); });
}

void TAdvImagePickerDropDown::WMKeyDown(TMessage& message) {
  const WORD key = message.CharCode();
  bool handled = false;
  // The hot item is chosen before the base handler sees Enter, while the popup is still open. The
  // handled flag then prevents a second OnSelect below.
  if (Enabled() && DroppedDown() && key == VK_RETURN && FSelector && FSelector->HotIndex() >= 0) {
    FSelector->SetItemIndex(FSelector->HotIndex());
    handled = true;
  }
  TAdvCustomDropDown::WMKeyDown(message);
  if (!Enabled() || KeyIsDown(VK_MENU) || !FSelector) return;
  // Read after the base handler, which may have opened or closed the popup with this same key.
  const bool open = DroppedDown();
  const int count = FItems->Count();
  const int current = FSelector->ItemIndex();
  switch (key) {
    case VK_RETURN:
      if (!handled && OnSelect) OnSelect(this);
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      // Before the first opening the selector is empty, so it is filled here to make paging work
      // while closed.
      if (FSelector->Items()->Count() != count) SetupSelector();
      const int page = FSelector->ItemsPerPage();
      if (page <= 0) break;
      // The index is read again because SetupSelector may just have reloaded the selector.
      const int index = FSelector->ItemIndex();
      // Paging stops at the ends: from item 5 of 10 with a page of 8, Page Up goes to 0 and Page
      // Down to 9.
      MoveSelection(key == VK_PRIOR ? std::max(index - page, 0) : std::min(index + page, count - 1));
      break;
    }
    case VK_END:
    case VK_HOME:
      if (open) KeyboardStep([&] { key == VK_END ? FSelector->SelectLast() : FSelector->SelectFirst(); });
      else if (count > 0) SetItemIndex(key == VK_END ? count - 1 : 0);
      break;
    case VK_LEFT:
    case VK_RIGHT:
      // With an enabled editor these keys are left to the edit's caret.
      if (!EditorEnabled() && open)
        KeyboardStep([&] { key == VK_LEFT ? FSelector->SelectPrevious() : FSelector->SelectNext(); });
      break;
    case VK_UP:
    case VK_DOWN:
      if (open) {
        // One row up or down is Columns items: from item 4 in 3 columns, Up goes to 1 and Down to
        // 7.
        MoveSelection(current < 0 ? 0 : current + (key == VK_UP ? -Columns : Columns));
      } else if (FItemIndex < 0) {
        if (count > 0) SetItemIndex(0);
      } else if (key == VK_UP ? FItemIndex > 0 : FItemIndex + 1 < count) {
        // Closed, the arrows move by a single item whatever Columns is, and stop at both ends
        // without wrapping.
        SetItemIndex(FItemIndex + (key == VK_UP ? -1 : 1));
      }
      break;
    default: break;
  }
}

// The type-ahead takes the character the key types: on X11 a Cyrillic letter's key code is the
// Latin letter in its place, and such a letter may come as a character with no key at all.
void TAdvImagePickerDropDown::WMChar(TMessage& message) {
  const char16_t typed = static_cast<char16_t>(message.CharCode());
  // Add comes last in the condition, so characters typed with Alt or Ctrl held never enter the
  // type-ahead buffer.
  if (FSelector && Enabled() && !KeyIsDown(VK_MENU) && !KeyIsDown(VK_CONTROL) &&
      FTypeAhead.Add(typed)) {
    // Before the first opening the selector has no items to look in.
    if (FSelector->Items()->Count() != FItems->Count()) SetupSelector();
    KeyboardStep([this] { FSelector->SelectByText(FTypeAhead.Buffer()); });
  }
  TAdvCustomDropDown::WMChar(message);
}

// --- The edit's image ----------------------------------------------------------------------------

void TAdvImagePickerDropDown::DrawFocusedValue() {
  TAdvCustomDropDown::DrawFocusedValue();
  if (HandleAllocated()) DrawSelectedImage(Canvas());
}

// The handler replaces all drawing here and is called even when no item is selected. Otherwise the
// item's own picture comes before its image in the list.
void TAdvImagePickerDropDown::DrawSelectedImage(TCanvas* canvas) {
  if (!canvas) return;
  const TRect r = EditRect();
  if (OnDrawSelectedImage) {
    OnDrawSelectedImage(this, canvas, r);
    return;
  }
  if (FItemIndex < 0 || FItemIndex >= FItems->Count()) return;
  TImageItem* item = FItems->Items(FItemIndex);
  TGraphic* picture = item->Image()->Graphic();
  if (picture && !picture->Empty()) {
    // Half of the spare space goes on each side: a 16 pixel picture in a 100 pixel area starts at
    // 42. A picture larger than the area gets a negative offset and extends equally past both
    // sides.
    canvas->Draw(r.Left + (r.Width() - picture->Width()) / 2,
                 r.Top + (r.Height() - picture->Height()) / 2, picture);
    return;
  }
  TCustomImageList* images = Images();
  if (images && item->ImageIndex() >= 0)
    images->Draw(canvas, r.Left + (r.Width() - images->Width()) / 2,
                 r.Top + (r.Height() - images->Height()) / 2, item->ImageIndex(), true);
}

// --- Styles --------------------------------------------------------------------------------------

void TAdvImagePickerDropDown::SetSelectionStyle(int style) {
  TAdvCustomDropDown::SetSelectionStyle(style);
  if (FSelector) FSelector->ItemAppearance()->SetSelectionStyle(style);
}

void TAdvImagePickerDropDown::SetComponentStyle(TStylePreset preset) {
  TAdvCustomDropDown::SetComponentStyle(preset);
  // The preset changes FItemAppearance, which SetupSelector passes to the selector the next time
  // it runs.
  AdvDropDown::SetItemAppearanceStyle(FItemAppearance.get(), preset);
}

}  // namespace AdvImagePickerDropDown
