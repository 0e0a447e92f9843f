// What typing does in the list drop-downs, as functions of the text, the caret and the entries:
// completion in the edit, the Enter lookup and the popup's type-ahead. No window is involved, so
// the detail, multi-column and picker drop-downs share one rule and tables test it.
//
// Case is ignored by the simple upper-case mapping of each UTF-16 unit (AnsiStartsText), which
// keeps lengths: a matched length in the typed text is the same length in the entry. A position
// these functions hand back never falls between the two halves of a surrogate pair.
#pragma once

#include <vector>

#include "platform/rtl/Types.h"

namespace AdvDropDown {

// An edit's text and selection: the fixed end and the caret (the moving end), in UTF-16 units.
struct TEditState {
  String Text;
  int Anchor = 0;
  int Caret = 0;
  int SelStart() const { return Anchor < Caret ? Anchor : Caret; }
  int SelLength() const { return Anchor < Caret ? Caret - Anchor : Anchor - Caret; }
};

// The caret kept inside the text and moved before a pair it would split.
int SnapCaret(const String& text, int caret);

// Completion while typing in the edit.
struct TCompletion {
  bool Rewrite = false;  // the edit takes Edit; otherwise it stays as it is
  TEditState Edit;
  int Index = -1;        // the completing entry, -1 when none matched
  int Matched = 0;       // how much of the text was typed (the pending completion's length)
};
// The text up to the caret is looked up, case ignored, as a prefix of the entries; an empty
// prefix matches nothing. The first entry that starts with it gives the text: the typed part as
// typed, then the entry's rest (at most 255 units), selected from the end back to the typed
// part with the caret there. Without a match the text is cut at the caret, caret at its end.
TCompletion CompleteText(const String& text, int caret, const std::vector<String>& entries);

// The first entry equal to the text (case ignored unless caseSensitive); -1 when none.
int IndexOfEntry(const String& text, const std::vector<String>& entries, bool caseSensitive);
// The first entry that starts with the prefix; -1 when none, and for an empty prefix.
int FindPrefix(const String& prefix, const std::vector<String>& entries, bool caseSensitive);

// One character typed while the multi-column popup has the focus. The buffer is the caller's and
// changes in place, so a key costs the same however many keys came before it.
struct TTypeAhead {
  TEditState Edit;
  bool Rewrite = false;  // the edit takes Edit
  int Index = -1;        // the entry found, -1 when none
};
// Backspace shortens the buffer (or removes the selected text of edit, which only Backspace
// reads) and finds nothing; Tab keeps the buffer, any other character is appended. The buffer is
// looked up as a prefix: found, the text becomes the entry with the rest after the buffer
// selected; else the character alone is looked up and, found, becomes the buffer with the
// entry's text and no selection. Whatever finds nothing empties the buffer, except the first half
// of a pair, which waits for its second.
TTypeAhead TypeAheadKey(String& buffer, const TEditState& edit, char16_t key,
                        const std::vector<String>& entries, bool caseSensitive);

// The timed pickers' type-ahead: the typed character, upper-cased, is appended to the buffer in
// place. Control characters add nothing and give false.
bool AppendTypeAhead(String& buffer, char16_t key);

}  // namespace AdvDropDown
