// The overridable steps through which the memo fires its events.
#include "controls/memo/AdvMemo.h"

// Gives each memo event one method that calls its handler with the memo as sender, or does nothing
// when no handler is assigned, so callers need no test of their own.
void TAdvCustomMemo::DoSelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

void TAdvCustomMemo::DoStatusChange() {
  if (OnStatusChange) OnStatusChange(this);
}

void TAdvCustomMemo::DoGutterClick(int line) {
  if (OnGutterClick) OnGutterClick(this, line);
}

void TAdvCustomMemo::DoGetCompletionList(const String& token, TStringList* list) {
  if (OnGetAutoCompletionList) OnGetAutoCompletionList(this, token, list);
}

// With no handler the reference argument index keeps the value it came in with, so the caller must
// set a default first.
void TAdvCustomMemo::DoGetCompletionListIndex(const String& token, TStringList* list, int& index) {
  if (OnGetAutoCompletionListIndex) OnGetAutoCompletionListIndex(this, token, list, index);
}

// Without a handler, hint and handled come back unchanged, so both need a starting value.
void TAdvCustomMemo::DoGetParameterHint(const String& token, String& hint, bool& handled) {
  if (OnGetParameterHint) OnGetParameterHint(this, token, hint, handled);
}

// The caller has to insert entry as it stands after the call.
void TAdvCustomMemo::DoInsertCompletionEntry(String& entry) {
  if (OnInsertAutoCompletionEntry) OnInsertAutoCompletionEntry(this, entry);
}

void TAdvCustomMemo::DoOleTextDragged(const String& text, bool copy) {
  if (OnOleTextDragged) OnOleTextDragged(this, text, copy);
}

void TAdvCustomMemo::DoCustomizeContextMenu(int x, int y, TPopupMenu* menu) {
  if (OnCustomizeContextMenu) OnCustomizeContextMenu(this, x, y, menu);
}

void TAdvCustomMemo::DoCustomContextMenuClick(TMenuItem* item) {
  if (OnCustomContextMenuClick) OnCustomContextMenuClick(this, item);
}
