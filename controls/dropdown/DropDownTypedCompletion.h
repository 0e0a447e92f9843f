// A drop-down whose edit completes what is typed from its items' texts: the lookup switch the
// keys turn on and off, the completion each change of the text brings, and the completed item
// taken when the key comes up. The detail, multi-column and grid drop-downs differ only in where
// the texts come from, how Enter and Esc find an item, what an edit without items does, and what
// else a typed character does (the grid drop-down's incremental lookup).
#pragma once

#include <optional>

#include "controls/dropdown/AdvDropDown.h"
#include "controls/dropdown/DropDownCompletion.h"

namespace AdvDropDown {

class TCompletingDropDown : public TAdvCustomDropDown {
 public:
  using TAdvCustomDropDown::TAdvCustomDropDown;

  int ItemIndex() const { return FItemIndex; }
  virtual void SetItemIndex(int value) = 0;
  bool LookupActive() const { return FLookup; }

 protected:
  // The completion of text at the caret from the items' texts (one per item, in item order), or
  // nothing when the edit is left alone as it is. Each control hands its own list to CompleteText,
  // so a keystroke copies no list.
  virtual std::optional<TCompletion> CompleteTyped(const String& text, int caret) const = 0;
  // Whether typing looks items up at all.
  virtual bool LookupApplies() const = 0;
  // Enter with the lookup applying: the item the text names, if any, takes over.
  virtual void TakeTypedItem(WORD& key) = 0;
  // Esc has run (and may have restored the text): the item index follows the text.
  virtual void FollowRestoredText() = 0;
  // A character has been through the edit's typing (WM_CHAR); a completion that comes without a
  // key release is applied after this.
  virtual void CharTyped(char16_t) {}

  void Change() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  // A character that comes without its key (as a letter of a second layout may on X11)
  // completes as a typed key does: it switches the lookup on and takes the completion at once.
  void WMChar(TMessage& message) override;

  // Writes text and selection as the control's own: no completion follows.
  void ApplyEdit(const String& text, int anchor, int caret);
  void WriteOwnText(const String& text);
  // The item of a completion takes over the text, with the completed part selected.
  void ApplyPendingCompletion();

  int FItemIndex = -1;
  bool FLookup = true;
  // Set while the control writes the text itself: the lookup leaves such a change alone.
  bool FWriting = false;
  // Between a key's down and up.
  bool FKeyDown = false;

 private:
  bool FPending = false;
  int FPendingIndex = -1;
  int FPendingLength = 0;
};

}  // namespace AdvDropDown
