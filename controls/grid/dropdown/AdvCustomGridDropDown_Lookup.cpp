// TCustomAdvGridDropDown: what typing does. Each character looks the typed text up (a jump to the
// first entry that starts with it, or the rows narrowed to those that contain it), the edit's
// change completes from the lookup list, the key release applies the completion in the item's
// own case, and Enter, Escape and Backspace have their own rules. Case is ignored by Unicode case
// mapping unless CaseSensitive, so Cyrillic entries match in either case.
#include "controls/dropdown/DropDownCompletion.h"
#include "controls/grid/dropdown/AdvCustomGridDropDown.h"
#include "platform/rtl/StrUtils.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace AdvCustomGridDropDown {

namespace {

bool StartsWith(const String& prefix, const String& text, bool caseSensitive) {
  if (caseSensitive) return text.compare(0, prefix.size(), prefix) == 0 && text.size() >= prefix.size();
  return AnsiStartsText(prefix, text);
}

}  // namespace

bool TCustomAdvGridDropDown::FindLookupMatch(const String& text, int& position,
                                             String& matched) {
  position = -1;
  matched.clear();
  if (text.empty()) return false;
  if (UseItems) {
    for (int i = 0; i < FItems->Count(); ++i) {
      const String candidate = ItemLookupText(i);
      if (!StartsWith(text, candidate, CaseSensitive)) continue;
      position = i;
      matched = candidate;
      return true;
    }
    return false;
  }
  if (!FGrid || LookupColumn < 0) return false;
  for (int row = FGrid->FixedRows(); row < FGrid->RowCount(); ++row) {
    const String candidate = FGrid->Cells(LookupColumn, row);
    if (!StartsWith(text, candidate, CaseSensitive)) continue;
    position = row;
    matched = candidate;
    return true;
  }
  return false;
}

// A match's position becomes ItemIndex and the current row: an item index and its row with
// UseItems, a grid row and its entry without. The grid row is returned.
int TCustomAdvGridDropDown::LookupStep(const String& text) {
  int position = -1;
  String matched;
  if (!FindLookupMatch(text, position, matched)) return -1;
  int row = position;
  if (UseItems) {
    FItemIndex = position;
    row = FGrid ? RowOfItemIndex(position) : position + 1;
  } else {
    FItemIndex = position - (FGrid ? FGrid->FixedRows() : 1);
  }
  FCurrentRow = row;
  const int typed = static_cast<int>(text.size());
  if (FStyle == TDropDownStyle::dsDropDown)
    ApplyEdit(matched, static_cast<int>(matched.size()),
              std::min(typed, static_cast<int>(matched.size())));
  else
    ApplyEdit(matched, 0, 0);
  return row;
}

void TCustomAdvGridDropDown::DeleteSelectionBackspace() {
  // The selection the edit's own Backspace left standing goes, and the caret stays where it was.
  const String text = Text();
  const int start = SelStart();
  const int length = SelLength();
  const String rest = text.substr(0, static_cast<size_t>(start)) +
                      text.substr(static_cast<size_t>(start + length));
  ApplyEdit(rest, start, start);
}

int TCustomAdvGridDropDown::ProcessLookupKey(char16_t ch) {
  if (LookupMethod == TLookupMethod::lmNone) return -1;
  if (ch == u'\b') {
    if (SelLength() == 0) {
      if (!FLookupBuffer.empty()) FLookupBuffer.pop_back();
      const int end = static_cast<int>(FLookupBuffer.size());
      ApplyEdit(FLookupBuffer, end, end);
    } else {
      DeleteSelectionBackspace();
    }
    return -1;
  }
  if (ch != u'\t') FLookupBuffer += ch;
  const String typed = Trim(FLookupBuffer);

  if (LookupMethod == TLookupMethod::lmNarrowDown) {
    if (!FGrid) return -1;
    if (typed.empty()) {
      FGrid->RemoveAllFilters();
    } else {
      FGrid->SetFixedRowAlways(true);
      FGrid->NarrowFilter(typed, LookupColumn);
      if (FStyle == TDropDownStyle::dsDropDown && FGrid->RowCount() > FGrid->FixedRows() &&
          LookupColumn >= 0) {
        const String first = FGrid->Cells(LookupColumn, FGrid->FixedRows());
        const int from = std::min(static_cast<int>(typed.size()), static_cast<int>(first.size()));
        ApplyEdit(first, static_cast<int>(first.size()), from);
      }
    }
    return FGrid->FixedRows();
  }

  const int row = LookupStep(typed);
  if (row >= 0 || FStyle == TDropDownStyle::dsDropDown) return row;
  // A list that cannot be typed into starts its search again from the last character.
  const int again = LookupStep(String(1, ch));
  if (again >= 0) FLookupBuffer = String(1, ch);
  else FLookupBuffer.clear();
  return again;
}

// --- The edit's keys ------------------------------------------------------------------------------

// Every character the edit took is looked up; a character of text opens the list when asked.
void TCustomAdvGridDropDown::CharTyped(char16_t ch) {
  // Enter, Escape and the other control characters are no text to look up.
  if (ch >= u' ' || ch == u'\b' || ch == u'\t') ProcessLookupKey(ch);
  if (AutoShowDropDown && ch >= u' ' && !DroppedDown()) OpenDropDown();
}

std::optional<AdvDropDown::TCompletion> TCustomAdvGridDropDown::CompleteTyped(const String& text,
                                                                              int caret) const {
  if (FLookupList.empty()) return std::nullopt;
  return AdvDropDown::CompleteText(text, caret, FLookupList);
}

bool TCustomAdvGridDropDown::LookupApplies() const {
  return LookupColumn >= 0 && FItems->Count() > 0;
}

void TCustomAdvGridDropDown::TakeTypedItem(WORD&) {
  FLookup = true;
  const int index = AdvDropDown::IndexOfEntry(Text(), FLookupList, false);
  if (index < 0) return;
  WriteOwnText(FLookupList[static_cast<size_t>(index)]);
  FItemIndex = index;
  Change();
}

void TCustomAdvGridDropDown::FollowRestoredText() {
  FItemIndex = AdvDropDown::IndexOfEntry(Text(), FLookupList, false);
}

void TCustomAdvGridDropDown::KeyDown(WORD& key, TShiftState shift) {
  if (FGrid && FGrid->EditorMode() && key == VK_RETURN && !shift.Contains(ssShift)) {
    // Enter in a cell of an editable list ends that cell's edit and takes its row.
    FKeyDown = true;
    FGrid->HideInplaceEdit();
    WriteOwnText(LookupColumn >= 0 ? FGrid->Cells(LookupColumn, FGrid->Row()) : String());
    FItemIndex = FGrid->Row() - FGrid->FixedRows();
    key = 0;
    return;
  }
  if (LookupApplies() && (key == VK_ESCAPE || (key >= VK_PRIOR && key <= VK_DOWN)))
    FLookupBuffer.clear();
  TCompletingDropDown::KeyDown(key, shift);
}

void TCustomAdvGridDropDown::KeyUp(WORD& key, TShiftState shift) {
  if (FGrid && FGrid->EditorMode() && key == VK_RETURN && !shift.Contains(ssShift)) {
    if (FGrid->Col() == LookupColumn) CloseDropDown(false);
    else FGrid->HideInplaceEdit();
  }
  TCompletingDropDown::KeyUp(key, shift);
}

void TCustomAdvGridDropDown::DoEnter() {
  TAdvCustomDropDown::DoEnter();
  if (LookupMethod == TLookupMethod::lmNarrowDown && FGrid && !FGrid->FilterActive())
    FGrid->RemoveAllFilters();
  FLookupBuffer.clear();
}

}  // namespace AdvCustomGridDropDown
