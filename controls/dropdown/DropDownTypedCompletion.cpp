/*
 * Completes typed text in two steps. A change of the text while the lookup is on asks the derived
 * control for a completion, writes it into the edit and notes the entry as pending. The key's
 * release, or the end of a character that came without a key, then makes that entry the item
 * through SetItemIndex. KeyDown decides beforehand whether the coming change may complete at all,
 * and FWriting marks the control's own writes so that they start no further completion.
 */
#include "controls/dropdown/DropDownTypedCompletion.h"

#include "platform/win/VirtualKeys.h"

namespace AdvDropDown {

void TCompletingDropDown::ApplyEdit(const String& text, int anchor, int caret) {
  // The former value is put back rather than false, so a write nested in another leaves the outer
  // one marked.
  const bool writing = FWriting;
  FWriting = true;
  SetEditorText(text);
  SetSel(anchor, caret);
  FWriting = writing;
}

void TCompletingDropDown::WriteOwnText(const String& text) {
  const bool writing = FWriting;
  FWriting = true;
  SetText(text);
  FWriting = writing;
}

void TCompletingDropDown::Change() {
  if (FWriting) return TAdvCustomDropDown::Change();
  FPending = false;
  TAdvCustomDropDown::Change();
  if (IsDesigning() || !FLookup) return;
  const String text = Text();
  SetModifiedFlag(!text.empty());
  const std::optional<TCompletion> typed = CompleteTyped(text, CaretPos());
  if (!typed) return;
  const TCompletion& completion = *typed;
  if (completion.Index >= 0) {
    FItemIndex = completion.Index;
    FPending = true;
    FPendingIndex = completion.Index;
    FPendingLength = completion.Matched;
  }
  if (completion.Rewrite)
    ApplyEdit(completion.Edit.Text, completion.Edit.Anchor, completion.Edit.Caret);
}

void TCompletingDropDown::ApplyPendingCompletion() {
  if (!FPending) return;
  const int length = FPendingLength;
  FPending = false;
  SetItemIndex(FPendingIndex);
  // The anchor goes to the end and the caret to the typed length: "Berlin" with 2 units typed
  // gives SetSel(6, 2), so "rlin" is selected and the next character replaces it.
  SetSel(static_cast<int>(Text().size()), length);
}

void TCompletingDropDown::KeyDown(WORD& key, TShiftState shift) {
  FKeyDown = true;
  if (!LookupApplies()) return TAdvCustomDropDown::KeyDown(key, shift);
  // With the lookup left on, the change that a deletion brings would put the removed rest straight
  // back.
  if (key == VK_BACK || key == VK_ESCAPE || key == VK_DELETE) {
    FLookup = false;
  } else if (key == VK_RETURN) {
    TakeTypedItem(key);
  } else {
    FLookup = true;
  }
  // The key is passed on by reference and may be altered on the way, so the test for Esc below
  // needs this copy.
  const WORD pressed = key;
  TAdvCustomDropDown::KeyDown(key, shift);
  if (pressed == VK_ESCAPE) FollowRestoredText();
}

void TCompletingDropDown::KeyUp(WORD& key, TShiftState shift) {
  FKeyDown = false;
  TAdvCustomDropDown::KeyUp(key, shift);
  ApplyPendingCompletion();
}

void TCompletingDropDown::WMChar(TMessage& message) {
  const char16_t ch = static_cast<char16_t>(message.CharCode());
  const bool keyless = !FKeyDown && ch >= u' ' && ch != 0x7F;
  if (keyless && LookupApplies()) FLookup = true;
  TAdvCustomDropDown::WMChar(message);
  CharTyped(ch);
  if (keyless) ApplyPendingCompletion();
}

}  // namespace AdvDropDown
