// TAdvColorPickerDropDown, list style: the named colours in the item selector, choosing one,
// its keys and wheel steps, and the type-ahead over the colour names.
#include <algorithm>

#include "controls/dropdown/AdvColorPickerDropDown.h"
#include "controls/dropdown/PickerItem.h"
#include "controls/dropdown/ItemAppearanceStyle.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace AdvColorPickerDropDown {

// Fills the list from FColors by index, so a position in FList is the same position in FColors.
// The other methods rely on this when they pass an index from one to the other.
void TAdvColorPickerDropDown::SetupListSelector() {
  if (!FList) return;
  // The colour boxes' size comes before the layout the loading ends with.
  FList->SetColorBoxHeight(ColorBoxHeight);
  FList->SetColorBoxWidth(ColorBoxWidth);
  const AdvDropDown::TPickerSelectorLook look{Columns, Images(), Layout, DropDownColor(),
                                              FItemAppearance.get()};
  AdvDropDown::LoadSelector(FList, look, FColors->Count(), FItemIndex,
                            [this](int i, TSelectorItem* item) {
                              const TColorItem* source = FColors->Items(i);
                              item->SetCaption(source->Caption());
                              item->SetColor(source->Color());
                              item->Hint = source->Hint;
                            });
  // Selection by key or wheel raises this event as well as a click. FKeyboard tells them apart:
  // while it is set, the popup stays open.
  FList->OnItemSelect = [this](TObject*) {
    SetItemIndex(FList->ItemIndex());
    if (!FKeyboard) HideDropDown(false);
  };
  FList->SetShowHint(ShowHint());
}

void TAdvColorPickerDropDown::BindDrawColor() {
  if (!FList) return;
  if (OnDrawColor) {
    FList->OnDrawItem = [this](TObject*, TCanvas* canvas, TRect rect, int index) {
      // Tested again at draw time, because OnDrawColor may have been cleared since the handler was
      // bound.
      if (OnDrawColor) OnDrawColor(this, canvas, rect, index);
    };
  } else {
    FList->OnDrawItem = nullptr;
  }
}

// A DropDownWidth or DropDownHeight below 1 means "fit the contents", so that side takes the
// panel's own size. The alignment goes first, since an aligned control has its bounds set by its
// parent.
void TAdvColorPickerDropDown::SizeListSelector() {
  if (!FList) return;
  FList->SetAlign(alNone);
  const TSize panel = FList->GetPanelSize();
  if (DropDownWidth() < 1) FList->SetWidth(panel.cx);
  if (DropDownHeight() < 1) FList->SetHeight(panel.cy);
}

// Compares the counts only. A change that keeps the number of colours needs a direct call of
// SetupListSelector to reach the list.
void TAdvColorPickerDropDown::SyncListSelector() {
  if (FList && FList->Items()->Count() != FColors->Count()) SetupListSelector();
}

void TAdvColorPickerDropDown::MoveListSelection(int target) {
  // Callers pass raw sums and count on this test: a target outside the colours leaves the
  // selection where it was.
  if (target < 0 || target >= FColors->Count()) return;
  FKeyboard = true;
  FList->SetItemIndex(target);
  FKeyboard = false;
  FList->ScrollInView(target);
}

void TAdvColorPickerDropDown::ListKeyDown(WORD key, bool enterHandled) {
  const bool open = DroppedDown();
  // FList is used without a test here, so the caller must make sure that it exists.
  const int current = FList->ItemIndex();
  auto keyboard = [this](auto step) {
    FKeyboard = true;
    step();
    FKeyboard = false;
  };
  switch (key) {
    case VK_RETURN:
      if (!enterHandled && OnSelect) OnSelect(this);
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      SyncListSelector();
      const int page = FList->ItemsPerPage();
      if (page <= 0) break;
      const int index = FList->ItemIndex();
      // With 40 colours, a page of 8 and item 3 selected, Page Up gives max(-5, 0) = 0 and Page
      // Down gives min(11, 39) = 11. With no colours, MoveListSelection refuses the result.
      MoveListSelection(key == VK_PRIOR ? std::max(index - page, 0)
                                        : std::min(index + page, FColors->Count() - 1));
      break;
    }
    case VK_END:
    case VK_HOME:
      if (open) {
        keyboard([&] { key == VK_END ? FList->SelectLast() : FList->SelectFirst(); });
      } else if (FColors->Count() > 0) {
        // With the popup closed the picker's own index is set directly, without going through the
        // list's event.
        SetItemIndex(key == VK_END ? FColors->Count() - 1 : 0);
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (!EditorEnabled() && open)
        keyboard([&] { key == VK_LEFT ? FList->SelectPrevious() : FList->SelectNext(); });
      break;
    case VK_UP:
    case VK_DOWN:
      if (open) {
        // The open list is a grid, so a step is one row. With Columns 4 and item 5 current, Down
        // gives 9 and Up gives 1; from item 2, Up gives -2 and nothing moves. The closed picker
        // steps by one colour instead.
        const int step = key == VK_UP ? -Columns : Columns;
        MoveListSelection(current < 0 ? 0 : current + step);
      } else if (FItemIndex < 0) {
        if (FColors->Count() > 0) SetItemIndex(0);
      } else if (key == VK_UP ? FItemIndex > 0 : FItemIndex + 1 < FColors->Count()) {
        SetItemIndex(FItemIndex + (key == VK_UP ? -1 : 1));
      }
      break;
    default: break;
  }
}

// In the open popup the wheel moves only the hot item; closed, it changes the selection itself.
void TAdvColorPickerDropDown::ListWheel(bool next) {
  if (DroppedDown()) {
    next ? FList->HotNext() : FList->HotPrevious();
    return;
  }
  SyncListSelector();
  FKeyboard = true;
  next ? FList->SelectNext() : FList->SelectPrevious();
  FKeyboard = false;
}

// The type-ahead takes the character the key types: on X11 a Cyrillic letter's key code is the
// Latin letter in its place, and such a letter may come as a character with no key at all.
void TAdvColorPickerDropDown::WMChar(TMessage& message) {
  const char16_t typed = static_cast<char16_t>(message.CharCode());
  // FTypeAhead.Add stands last, so a character typed with Alt or Ctrl, or in another style, never
  // enters the buffer.
  if (FStyle == TColorSelectionStyle::csList && FList && Enabled() &&
      !KeyIsDown(VK_MENU) && !KeyIsDown(VK_CONTROL) && FTypeAhead.Add(typed)) {
    SyncListSelector();
    FKeyboard = true;
    FList->SelectByText(FTypeAhead.Buffer());
    FKeyboard = false;
  }
  TAdvCustomDropDown::WMChar(message);
}

void TAdvColorPickerDropDown::SetSelectionStyle(int style) {
  TAdvCustomDropDown::SetSelectionStyle(style);
  if (FList) FList->ItemAppearance()->SetSelectionStyle(style);
}

void TAdvColorPickerDropDown::SetComponentStyle(TStylePreset preset) {
  TAdvCustomDropDown::SetComponentStyle(preset);
  AdvDropDown::SetItemAppearanceStyle(FItemAppearance.get(), preset);
}

}  // namespace AdvColorPickerDropDown
