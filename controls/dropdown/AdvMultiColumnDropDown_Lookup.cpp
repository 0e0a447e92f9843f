// TAdvMultiColumnDropDown: completion from the lookup column while typing in the edit, Enter and
// Esc against the lookup list, and the type-ahead of the popup.
#include "controls/dropdown/AdvMultiColumnDropDown.h"
#include "controls/dropdown/DropDownCompletion.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace AdvMultiColumnDropDown {

// Enter takes the item of the text in any letter case, and writes it as the item has it.
void TAdvMultiColumnDropDown::TakeTypedItem(WORD& key) {
  const int index = AdvDropDown::IndexOfEntry(Text(), FLookupList, false);
  if (index >= 0) {
    WriteOwnText(FLookupList[static_cast<size_t>(index)]);
    FItemIndex = index;
    Change();
  }
  if (LookupReturnIsTab) {
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    key = 0;
  }
}

// A text no item has clears the selection and the text.
void TAdvMultiColumnDropDown::FollowRestoredText() {
  SetItemIndex(AdvDropDown::IndexOfEntry(Text(), FLookupList, false));
}

void TAdvMultiColumnDropDown::KeyPress(char16_t& key) {
  if (key == u'\r' && LookupReturnIsTab) {
    key = 0;
    return;
  }
  TAdvCustomDropDown::KeyPress(key);
}

// Enter that stands for Tab leaves the key up to the Tab.
void TAdvMultiColumnDropDown::KeyUp(WORD& key, TShiftState shift) {
  if (key == VK_RETURN && LookupReturnIsTab) {
    FKeyDown = false;
    return ApplyPendingCompletion();
  }
  TCompletingDropDown::KeyUp(key, shift);
}

// --- Type-ahead in the popup ----------------------------------------------------------------------

void TAdvMultiColumnDropDown::ControlKeyPress(TObject*, char16_t& key) {
  if ((key == u'\r' || key == u'\x1B') && !(KeyIsDown(VK_MENU))) {
    FTypeAhead.Clear();
    return;
  }
  // Only Backspace reads the edit: other keys do not copy its text.
  const String text = key == u'\b' ? Text() : String();
  AdvDropDown::TEditView edit{text};
  if (key == u'\b') {
    edit.Anchor = SelStart();
    edit.Caret = SelStart() + SelLength();
  }
  // The texts are read from the items afresh, which may have changed since the last key.
  const std::vector<String> texts = ItemTexts();
  FTypeAhead.Forget();
  const AdvDropDown::TTypeAhead step =
      AdvDropDown::TypeAheadKey(FTypeAhead, edit, key, texts, CaseSensitive);
  if (step.Index >= 0) FItemIndex = step.Index;
  if (step.Index >= 0 && FGrid && FGrid->FixedRows() + step.Index < FGrid->RowCount()) {
    const int row = FGrid->FixedRows() + step.Index;
    if (FGrid->VisibleRowCount() + FGrid->TopRow() < row || row < FGrid->TopRow())
      FGrid->SetTopRow(row);
    FGrid->SetRow(row);
    FGrid->SetCol(0);
  }
  // After the row: its change writes the item's text, the selection comes on top.
  if (step.Rewrite) ApplyEdit(step.Text(texts), step.Edit.Anchor, step.Edit.Caret);
}

}  // namespace AdvMultiColumnDropDown
