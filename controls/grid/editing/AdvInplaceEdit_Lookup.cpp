// The default cell editor after each key: the grid's lookup list completes what was typed, and
// with SizeWhileTyping the column and the wrapped row grow with the text.
#include <unicode/utf16.h>

#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/AdvInplaceEdit.h"
#include "platform/rtl/StrUtils.h"
#include "platform/win/VirtualKeys.h"

namespace {

// Longest rest of an item that a completion appends.
constexpr size_t kMaxCompletedRest = 255;

bool StartsWithExactly(const String& prefix, const String& item) {
  if (item.size() < prefix.size() || item.compare(0, prefix.size(), prefix) != 0) return false;
  // A prefix ending on the lead half of a pair is no prefix of the character.
  return prefix.size() == item.size() || !U16_IS_TRAIL(item[prefix.size()]);
}

}  // namespace

TLookupCompletion CompleteFromLookup(const String& text, int caret, const TStrings& items,
                                     bool caseSensitive) {
  TLookupCompletion result;
  const size_t typed = static_cast<size_t>(std::clamp(caret, 0, static_cast<int>(text.size())));
  if (typed == 0) return result;
  const String prefix = text.substr(0, typed);
  for (int i = 0; i < items.Count(); ++i) {
    const String& item = items.Strings(i);
    const bool match =
        caseSensitive ? StartsWithExactly(prefix, item) : AnsiStartsText(prefix, item);
    if (!match) continue;
    String rest = item.substr(typed, kMaxCompletedRest);
    // Cut to the limit, the rest must not end on half a pair.
    if (!rest.empty() && rest.size() == kMaxCompletedRest && U16_IS_LEAD(rest.back()))
      rest.pop_back();
    result.Completed = true;
    result.Text = prefix + rest;
    result.Sel = {static_cast<int>(typed), static_cast<int>(rest.size())};
    return result;
  }
  return result;
}

void TAdvInplaceEdit::CompleteTypedText() {
  TZozIvozedOrer* grid = AdvGrid();
  if (!FLookupComplete || SelLength() != 0 || !grid->Lookup() ||
      grid->LookupItems()->Count() == 0)
    return;
  const TLookupCompletion completion =
      CompleteFromLookup(Text(), SelStart(), *grid->LookupItems(), grid->LookupCaseSensitive());
  if (!completion.Completed) return;
  if (completion.Text != Text()) {
    ChangeByUser(completion.Text, completion.Sel.Start,
                 completion.Sel.Start + completion.Sel.Length, false);
    SetModified(true);
  }
  SetSel(completion.Sel.Start, completion.Sel.Start + completion.Sel.Length);
}

void TAdvInplaceEdit::SizeToText() {
  TZozIvozedOrer* grid = AdvGrid();
  const bool width = grid->SizeWhileTyping()->Width();
  const bool height = grid->SizeWhileTyping()->Height() && grid->WordWrap();
  if (!width && !height) return;
  // The cell is measured: it takes the typed text first, quietly, as each change would put it
  // there (the edit reports its text once, when it ends).
  if (Text() != grid->GetEditorCellText()) {
    TEditorFillingHeld filling(grid->EditState());
    grid->SetEditorCellText(Text());
  }
  // A column never narrows while the user types.
  if (width) grid->AutoSizeCol(grid->Col(), true);
  if (height) {
    const int row = grid->Row();
    // Column synchronisation would follow the row's size change: it waits.
    const bool synch = grid->ColumnSize()->SynchWithGrid();
    grid->ColumnSize()->SetSynchWithGrid(false);
    const int before = grid->RowHeights(row);
    grid->AutoSizeRow(row, 0);
    // After a line break the caret stands on an empty last line, which measuring the cell's
    // text leaves out: the row keeps the room the line break gave it.
    const String& text = Text();
    if (!text.empty() && (text.back() == u'\n' || text.back() == u'\r') &&
        grid->RowHeights(row) < before)
      grid->SetRowHeights(row, before);
    grid->ColumnSize()->SetSynchWithGrid(synch);
    if (grid->OnEndRowSize) grid->OnEndRowSize(grid, row);
  }
}

void TAdvInplaceEdit::KeyUp(WORD& key, TShiftState shift) {
  TZozIvozedOrer* grid = AdvGrid();
  if (!grid) {
    TInplaceEdit::KeyUp(key, shift);
    return;
  }
  // A walk into the next cell leaves the text there alone: nothing completes or grows.
  if (WalkOutOfCell(key, shift)) return;
  // Left and Right only move the caret: nothing completes or grows after them.
  if (key == VK_LEFT || key == VK_RIGHT) return;
  TInplaceEdit::KeyUp(key, shift);
  CompleteTypedText();
  SizeToText();
}
