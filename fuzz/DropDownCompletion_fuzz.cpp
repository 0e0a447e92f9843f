// Random UTF-16 (lone surrogates, "ß", combining marks and pairs among them) typed into the list
// drop-downs' completion and type-ahead rules. Every text and selection handed back must stay
// inside its text, never split a surrogate pair the text holds, and agree with the entry it
// names; the popup's buffer, which keeps what it learnt of the entries from key to key, must
// answer as one that learns it afresh; an exception, a crash or a broken answer is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "controls/dropdown/DropDownCompletion.h"

namespace {

using namespace AdvDropDown;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool Splits(const String& text, int at) {
  return at > 0 && at < static_cast<int>(text.size()) && text[static_cast<size_t>(at)] >= 0xDC00 &&
         text[static_cast<size_t>(at)] <= 0xDFFF && text[static_cast<size_t>(at - 1)] >= 0xD800 &&
         text[static_cast<size_t>(at - 1)] <= 0xDBFF;
}

void CheckEdit(const String& text, int anchor, int caret) {
  const int length = static_cast<int>(text.size());
  Check(anchor >= 0 && anchor <= length && caret >= 0 && caret <= length);
  Check(!Splits(text, anchor) && !Splits(text, caret));
}

void CheckEdit(const TEditState& edit) { CheckEdit(edit.Text, edit.Anchor, edit.Caret); }

// Inputs up to the fuzzing length also type their keys into a buffer that forgets what it
// learnt before every key, and compare each answer with it. Longer inputs (the timing runs) skip
// it, as it costs each key the whole buffer again.
constexpr size_t kCompareUpTo = 4096;

// The units the input picks from: a byte chooses one of these or, past them, a unit of its own.
const char16_t kUnits[] = {u'a', u'A', u'b', u'ß', u'S', u'\x0301', u'ж', u'Ж', u'ц', u'Ц',
                           0xD83D, 0xDE00, 0xDC00, 0xD800, u'\b', u'\t', u'\r', u' ', u'İ', u'ı'};

char16_t Unit(uint8_t b) {
  constexpr size_t n = sizeof(kUnits) / sizeof(kUnits[0]);
  return b < n ? kUnits[b] : static_cast<char16_t>(0x20 + b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Layout: flags, caret, then units; a 0xFF byte ends a string. The first string is the text,
  // the next ones the entries, and the last one the keys typed into the popup.
  if (size < 2) return 0;
  const bool caseSensitive = data[0] & 1;
  const int caret = static_cast<int>(data[1]) - 8;
  std::vector<String> strings(1);
  for (size_t i = 2; i < size; ++i) {
    if (data[i] == 0xFF) {
      if (strings.size() < 12) strings.emplace_back();
      continue;
    }
    strings.back() += Unit(data[i]);
  }
  const String text = strings.front();
  const String keys = strings.size() > 1 ? strings.back() : String();
  const std::vector<String> entries(strings.begin() + 1, strings.end());

  const TCompletion completion = CompleteText(text, caret, entries);
  if (completion.Rewrite) {
    CheckEdit(completion.Edit);
    Check(completion.Matched >= 0 && completion.Matched <= static_cast<int>(text.size()));
    Check(completion.Edit.Text.compare(0, static_cast<size_t>(completion.Matched), text, 0,
                                       static_cast<size_t>(completion.Matched)) == 0);
    if (completion.Index >= 0) {
      const String& entry = entries.at(static_cast<size_t>(completion.Index));
      Check(completion.Edit.Caret == completion.Matched);
      Check(entry.compare(completion.Matched,
                          completion.Edit.Text.size() - static_cast<size_t>(completion.Matched),
                          completion.Edit.Text, static_cast<size_t>(completion.Matched)) == 0);
    }
  } else {
    Check(completion.Index == -1);
  }
  const int exact = IndexOfEntry(text, entries, caseSensitive);
  Check(exact >= -1 && exact < static_cast<int>(entries.size()));
  if (exact >= 0 && caseSensitive) Check(entries[static_cast<size_t>(exact)] == text);

  // The edit shows either an entry (by its index, not copied) or a text of its own.
  int shown = -1;
  String own = text;
  int anchor = SnapCaret(text, caret), moving = SnapCaret(text, static_cast<int>(size) % 7);
  const bool compare = size <= kCompareUpTo;
  TTypeAheadBuffer buffer, fresh;
  String timed;
  for (char16_t key : keys) {
    const String& showing = shown >= 0 ? entries[static_cast<size_t>(shown)] : own;
    TTypeAhead expected;
    if (compare) {
      fresh.Forget();
      expected = TypeAheadKey(fresh, {showing, anchor, moving}, key, entries, caseSensitive);
    }
    TTypeAhead step = TypeAheadKey(buffer, {showing, anchor, moving}, key, entries, caseSensitive);
    Check(step.Index >= -1 && step.Index < static_cast<int>(entries.size()));
    if (step.Index >= 0) {
      const size_t entryLength = entries[static_cast<size_t>(step.Index)].size();
      Check(step.Rewrite && !buffer.Text().empty());
      Check(step.Edit.Caret == static_cast<int>(entryLength));
      Check(step.Edit.Anchor == static_cast<int>(buffer.Text().size()) ||
            step.Edit.Anchor == static_cast<int>(entryLength));
    }
    if (compare) {
      Check(step.Index == expected.Index && step.Rewrite == expected.Rewrite);
      Check(step.Edit.Anchor == expected.Edit.Anchor && step.Edit.Caret == expected.Edit.Caret);
      Check(step.Text(entries) == expected.Text(entries) && buffer.Text() == fresh.Text());
      // The buffer that selected the rest of an entry is a prefix of it by the plain rule.
      if (step.Index >= 0 && step.Edit.Anchor == static_cast<int>(buffer.Text().size()))
        Check(FindPrefix(buffer.Text(), entries, caseSensitive) == step.Index);
    }
    if (step.Rewrite) {
      CheckEdit(step.Text(entries), step.Edit.Anchor, step.Edit.Caret);
      shown = step.Index;
      if (shown < 0) own = std::move(step.Edit.Text);
      anchor = step.Edit.Anchor;
      moving = step.Edit.Caret;
    }
    // The timed pickers' buffer over the same keys, as if typed within its interval.
    const size_t before = timed.size();
    const bool added = AppendTypeAhead(timed, key);
    Check(timed.size() == before + (added ? 1 : 0));
  }
  return 0;
}
