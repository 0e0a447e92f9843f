// TAdvDetailDropDown: the keys and the wheel with the popup open and closed, completion from the
// captions while typing in the edit, and the popup's type-ahead.
#include <algorithm>

#include "controls/dropdown/AdvDetailDropDown.h"
#include "controls/dropdown/DropDownCompletion.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace AdvDetailDropDown {

// --- The drop-down's own steps -------------------------------------------------------------------

void TAdvDetailDropDown::FirstItem() {
  if (FItems->Count() > 0) SetItemIndex(0);
}

void TAdvDetailDropDown::LastItem() {
  if (FItems->Count() > 0) SetItemIndex(FItems->Count() - 1);
}

void TAdvDetailDropDown::NextItem() {
  if (FItemIndex < 0) FirstItem();
  else if (FItemIndex + 1 < FItems->Count()) SetItemIndex(FItemIndex + 1);
}

void TAdvDetailDropDown::PreviousItem() {
  if (FItemIndex < 0) FirstItem();
  else if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
}

void TAdvDetailDropDown::MoveSelection(int target) {
  if (!FSelector || target < 0 || target >= FSelector->Items()->Count()) return;
  FKeyboard = true;
  FSelector->SetItemIndex(target);
  FKeyboard = false;
  FSelector->ScrollInView(target);
  Invalidate();
}

// --- The wheel -----------------------------------------------------------------------------------

void TAdvDetailDropDown::SelectNextItem() {
  TAdvCustomDropDown::SelectNextItem();
  if (!DroppedDown() || !FSelector) return NextItem();
  const int index = FSelector->ItemIndex();
  MoveSelection(index < 0 ? 0 : index + 1);
}

void TAdvDetailDropDown::SelectPreviousItem() {
  TAdvCustomDropDown::SelectPreviousItem();
  if (!DroppedDown() || !FSelector) return PreviousItem();
  const int index = FSelector->ItemIndex();
  MoveSelection(index < 0 ? 0 : index - 1);
}

// --- Keys ----------------------------------------------------------------------------------------

void TAdvDetailDropDown::WMKeyDown(TMessage& message) {
  const WORD key = message.CharCode();
  const bool open = DroppedDown();
  if (Enabled() && !KeyIsDown(VK_MENU) && FSelector) {
    const int current = FSelector->ItemIndex();
    switch (key) {
      case VK_PRIOR:
      case VK_NEXT: {
        if (FSelector->Items()->Count() != FItems->Count()) SetupSelector();
        const int page = FSelector->ItemsPerPage();
        if (page <= 0) break;
        const int index = FSelector->ItemIndex();
        MoveSelection(key == VK_PRIOR ? std::max(index - page, 0)
                                      : std::min(index + page, FItems->Count() - 1));
        break;
      }
      case VK_END:
      case VK_HOME:
        if (open) {
          FKeyboard = true;
          key == VK_END ? FSelector->SelectLast() : FSelector->SelectFirst();
          FKeyboard = false;
        } else if (!EditorEnabled()) {
          key == VK_END ? LastItem() : FirstItem();
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
        if (!EditorEnabled() && open) {
          FKeyboard = true;
          key == VK_LEFT ? FSelector->SelectPrevious() : FSelector->SelectNext();
          FKeyboard = false;
        }
        break;
      case VK_UP:
      case VK_DOWN:
        if (open) MoveSelection(current < 0 ? 0 : current + (key == VK_UP ? -1 : 1));
        else key == VK_UP ? PreviousItem() : NextItem();
        break;
      default: break;
    }
  }
  // With the popup open the moving keys are the list's alone.
  if (open && (key == VK_PRIOR || key == VK_NEXT || key == VK_LEFT || key == VK_UP ||
               key == VK_RIGHT || key == VK_DOWN))
    return;
  TAdvCustomDropDown::WMKeyDown(message);
}

// The popup's type-ahead takes the character the key types: on X11 a Cyrillic letter's key code
// is the Latin letter in its place. The character is the list's: it does not reach the edit,
// where it would replace the item's caption.
void TAdvDetailDropDown::ControlKeyPress(TObject* sender, char16_t& key) {
  if (!FSelector || !Enabled() || KeyIsDown(VK_MENU) || KeyIsDown(VK_CONTROL))
    return TAdvCustomDropDown::ControlKeyPress(sender, key);
  if (!FTypeAhead.Add(key)) return TAdvCustomDropDown::ControlKeyPress(sender, key);
  FKeyboard = true;
  FSelector->SelectByText(FTypeAhead.Buffer());
  FKeyboard = false;
  key = 0;
}

// --- Completion in the edit ----------------------------------------------------------------------

bool TAdvDetailDropDown::LookupApplies() const { return FItems->Count() > 0; }

// Enter takes only the caption exactly as the item has it.
void TAdvDetailDropDown::TakeTypedItem(WORD&) {
  const int index = FItems->IndexOfCaption(Text());
  if (index < 0) return;
  WriteOwnText(FItems->Items(index)->Caption());
  SetItemIndex(index);
  Change();
}

void TAdvDetailDropDown::FollowRestoredText() {
  const int index = FItems->IndexOfCaption(Text());
  if (index >= 0) SetItemIndex(index);
}

}  // namespace AdvDetailDropDown
