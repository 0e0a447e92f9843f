// TAdvMultiColumnDropDown: completion from the lookup column while typing in the edit, Enter and
// Esc against the lookup list, and the type-ahead of the popup.
#include "controls/dropdown/AdvMultiColumnDropDown.h"
#include "controls/dropdown/DropDownCompletion.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace AdvMultiColumnDropDown {

void TAdvMultiColumnDropDown::ApplyEdit(const String& text, int anchor, int caret) {
  const bool writing = FWriting;
  FWriting = true;
  SetEditorText(text);
  SetSel(anchor, caret);
  FWriting = writing;
}

void TAdvMultiColumnDropDown::Change() {
  if (FWriting) return TAdvCustomDropDown::Change();
  FPending = false;
  TAdvCustomDropDown::Change();
  if (IsDesigning() || !FLookup) return;
  const String text = Text();
  SetModifiedFlag(!text.empty());
  const AdvDropDown::TCompletion completion =
      AdvDropDown::CompleteText(text, CaretPos(), FLookupList);
  if (completion.Index >= 0) {
    FItemIndex = completion.Index;
    FPending = true;
    FPendingIndex = completion.Index;
    FPendingLength = completion.Matched;
  }
  if (completion.Rewrite)
    ApplyEdit(completion.Edit.Text, completion.Edit.Anchor, completion.Edit.Caret);
}

void TAdvMultiColumnDropDown::WMChar(TMessage& message) {
  const char16_t ch = static_cast<char16_t>(message.CharCode());
  const bool keyless = !FKeyDown && ch >= u' ' && ch != 0x7F;
  if (keyless && LookupColumn >= 0 && FItems->Count() > 0) FLookup = true;
  TAdvCustomDropDown::WMChar(message);
  if (keyless) ApplyPendingCompletion();
}

void TAdvMultiColumnDropDown::ApplyPendingCompletion() {
  if (!FPending) return;
  const int length = FPendingLength;
  FPending = false;
  SetItemIndex(FPendingIndex);
  SetSel(static_cast<int>(Text().size()), length);
}

void TAdvMultiColumnDropDown::KeyDown(WORD& key, TShiftState shift) {
  FKeyDown = true;
  if (LookupColumn < 0 || FItems->Count() == 0) return TAdvCustomDropDown::KeyDown(key, shift);
  if (key == VK_BACK || key == VK_ESCAPE || key == VK_DELETE) {
    FLookup = false;
  } else if (key == VK_RETURN) {
    // Enter takes the item of the text in any letter case, and writes it as the item has it.
    const int index = AdvDropDown::IndexOfEntry(Text(), FLookupList, false);
    if (index >= 0) {
      const bool writing = FWriting;
      FWriting = true;
      SetText(FLookupList[static_cast<size_t>(index)]);
      FWriting = writing;
      FItemIndex = index;
      Change();
    }
    if (LookupReturnIsTab) {
      PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
      key = 0;
    }
  } else {
    FLookup = true;
  }
  const WORD pressed = key;
  TAdvCustomDropDown::KeyDown(key, shift);
  if (pressed == VK_ESCAPE) {
    // A text no item has clears the selection and the text.
    SetItemIndex(AdvDropDown::IndexOfEntry(Text(), FLookupList, false));
  }
}

void TAdvMultiColumnDropDown::KeyPress(char16_t& key) {
  if (key == u'\r' && LookupReturnIsTab) {
    key = 0;
    return;
  }
  TAdvCustomDropDown::KeyPress(key);
}

void TAdvMultiColumnDropDown::KeyUp(WORD& key, TShiftState shift) {
  FKeyDown = false;
  if (!(key == VK_RETURN && LookupReturnIsTab)) TAdvCustomDropDown::KeyUp(key, shift);
  ApplyPendingCompletion();
}

// --- Type-ahead in the popup ----------------------------------------------------------------------

void TAdvMultiColumnDropDown::ControlKeyPress(TObject*, char16_t& key) {
  if ((key == u'\r' || key == u'\x1B') && !(KeyIsDown(VK_MENU))) {
    FTypeAhead.clear();
    return;
  }
  AdvDropDown::TEditState edit;
  edit.Text = Text();
  edit.Anchor = SelStart();
  edit.Caret = SelStart() + SelLength();
  const AdvDropDown::TTypeAhead step =
      AdvDropDown::TypeAheadKey(FTypeAhead, edit, key, ItemTexts(), CaseSensitive);
  FTypeAhead = step.Buffer;
  if (step.Index >= 0) FItemIndex = step.Index;
  if (step.Index >= 0 && FGrid && FGrid->FixedRows() + step.Index < FGrid->RowCount()) {
    const int row = FGrid->FixedRows() + step.Index;
    if (FGrid->VisibleRowCount() + FGrid->TopRow() < row || row < FGrid->TopRow())
      FGrid->SetTopRow(row);
    FGrid->SetRow(row);
    FGrid->SetCol(0);
  }
  // After the row: its change writes the item's text, the selection comes on top.
  if (step.Rewrite) ApplyEdit(step.Edit.Text, step.Edit.Anchor, step.Edit.Caret);
}

}  // namespace AdvMultiColumnDropDown
