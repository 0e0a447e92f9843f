// What typing does in the list drop-downs, as functions of the text, the caret and the entries:
// completion in the edit, the Enter lookup and the popup's type-ahead. No window is involved, so
// the detail, multi-column and picker drop-downs share one rule and tables test it.
//
// Case is ignored by the simple upper-case mapping of each UTF-16 unit (AnsiStartsText), which
// keeps lengths: a matched length in the typed text is the same length in the entry. A position
// these functions hand back never falls between the two halves of a surrogate pair.
#pragma once

#include <string_view>
#include <utility>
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

// An edit's text where it lies, with its selection: what Backspace in the popup reads. A view,
// so a key copies no text.
struct TEditView {
  std::u16string_view Text;
  int Anchor = 0;
  int Caret = 0;
};

// One character typed while the multi-column popup has the focus.
struct TTypeAhead {
  bool Rewrite = false;  // the edit takes Text(entries) with the selection of Edit
  int Index = -1;        // the entry found, -1 when none
  // The edit afterwards. With an entry found only its selection is set: the text is the entry,
  // handed over by Text() rather than copied on every key.
  TEditState Edit;
  const String& Text(const std::vector<String>& entries) const {
    return Index >= 0 ? entries[static_cast<size_t>(Index)] : Edit.Text;
  }
};

// The multi-column popup's type-ahead buffer, with what the keys typed into it so far learnt of
// the entries: how many leading units of each entry agree with the buffer, and which entries can
// take it no more. A key that lengthens the buffer then compares the one unit it adds, so a run
// of keys costs its length however long the buffer and the entries grow. What was learnt holds
// for the entries (and the case rule) it was learnt on: a caller whose entries may have changed
// since the last key calls Forget first.
class TTypeAheadBuffer {
 public:
  TTypeAheadBuffer() = default;
  explicit TTypeAheadBuffer(String text) : FText(std::move(text)) {}

  const String& Text() const { return FText; }
  void Clear();
  void Forget();
  // The first entry the buffer is a prefix of, as FindPrefix answers it; -1 when none.
  int Find(const std::vector<String>& entries, bool caseSensitive);
  // The units compared with entries since the buffer was made: the work its keys cost.
  size_t UnitsCompared() const { return FCompared; }

 private:
  friend TTypeAhead TypeAheadKey(TTypeAheadBuffer&, const TEditView&, char16_t,
                                 const std::vector<String>&, bool);
  void Append(char16_t key) { FText += key; }
  void Restart(String text);

  String FText;
  // Per entry: how many leading units agree with the buffer, or kGone once one differs or the
  // entry is too short, which no longer buffer can mend.
  std::vector<size_t> FAgreed;
  size_t FFirstLive = 0;  // the entries before it are all gone
  bool FCaseSensitive = false;
  size_t FCompared = 0;
};

// Backspace shortens the buffer (or removes the selected text of edit, which only Backspace
// reads) and finds nothing; Tab keeps the buffer, any other character is appended. The buffer is
// looked up as a prefix: found, the text becomes the entry with the rest after the buffer
// selected; else the character alone is looked up and, found, becomes the buffer with the
// entry's text and no selection. Whatever finds nothing empties the buffer, except the first half
// of a pair, which waits for its second.
TTypeAhead TypeAheadKey(TTypeAheadBuffer& buffer, const TEditView& edit, char16_t key,
                        const std::vector<String>& entries, bool caseSensitive);

// The timed pickers' type-ahead: the typed character, upper-cased, is appended to the buffer in
// place. Control characters add nothing and give false.
bool AppendTypeAhead(String& buffer, char16_t key);

}  // namespace AdvDropDown
