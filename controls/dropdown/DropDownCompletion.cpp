#include "controls/dropdown/DropDownCompletion.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/StrUtils.h"

namespace AdvDropDown {

namespace {

// The most of an entry a completion appends.
constexpr size_t kCompletionTail = 255;

bool IsLead(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsTrail(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

int Length(const String& s) { return static_cast<int>(s.size()); }

bool StartsWith(const String& prefix, const String& entry, bool caseSensitive) {
  if (!caseSensitive) return AnsiStartsText(prefix, entry);
  const size_t n = prefix.size();
  if (n > entry.size() || entry.compare(0, n, prefix) != 0) return false;
  return n == 0 || n == entry.size() || !IsLead(entry[n - 1]) || !IsTrail(entry[n]);
}

// The last whole character of a text (a pair counts as one).
String LastCharacter(const String& s) {
  if (s.size() >= 2 && IsTrail(s.back()) && IsLead(s[s.size() - 2])) return s.substr(s.size() - 2);
  return s.empty() ? String() : s.substr(s.size() - 1);
}

}  // namespace

int SnapCaret(const String& text, int caret) {
  caret = std::clamp(caret, 0, Length(text));
  if (caret > 0 && caret < Length(text) && IsTrail(text[static_cast<size_t>(caret)]) &&
      IsLead(text[static_cast<size_t>(caret - 1)]))
    --caret;
  return caret;
}

TCompletion CompleteText(const String& text, int caret, const std::vector<String>& entries) {
  TCompletion result;
  const int at = SnapCaret(text, caret);
  const String typed = text.substr(0, static_cast<size_t>(at));
  if (!typed.empty()) {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (!AnsiStartsText(typed, entries[i])) continue;
      String tail = entries[i].substr(typed.size(), kCompletionTail);
      // The cut must not leave the first half of a pair at the end.
      if (!tail.empty() && IsLead(tail.back()) && typed.size() + tail.size() < entries[i].size())
        tail.pop_back();
      result.Rewrite = true;
      result.Index = static_cast<int>(i);
      result.Matched = at;
      result.Edit.Text = typed + tail;
      result.Edit.Anchor = Length(result.Edit.Text);
      result.Edit.Caret = at;
      return result;
    }
  }
  if (typed.empty()) return result;
  result.Rewrite = true;
  result.Matched = at;
  result.Edit.Text = typed;
  result.Edit.Anchor = result.Edit.Caret = at;
  return result;
}

int IndexOfEntry(const String& text, const std::vector<String>& entries, bool caseSensitive) {
  const String key = caseSensitive ? text : AnsiUpperCaseUnits(text);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].size() != text.size()) continue;
    if ((caseSensitive ? entries[i] : AnsiUpperCaseUnits(entries[i])) == key)
      return static_cast<int>(i);
  }
  return -1;
}

int FindPrefix(const String& prefix, const std::vector<String>& entries, bool caseSensitive) {
  if (prefix.empty()) return -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (StartsWith(prefix, entries[i], caseSensitive)) return static_cast<int>(i);
  }
  return -1;
}

TTypeAhead TypeAheadKey(String& buffer, const TEditState& edit, char16_t key,
                        const std::vector<String>& entries, bool caseSensitive) {
  TTypeAhead result;
  if (key == u'\b') {
    if (edit.SelLength() == 0) {
      result.Edit.Text = buffer.substr(0, buffer.size() - LastCharacter(buffer).size());
    } else {
      const int from = SnapCaret(edit.Text, edit.SelStart());
      const int to = std::max(from, SnapCaret(edit.Text, edit.SelStart() + edit.SelLength()));
      result.Edit.Text = edit.Text;
      result.Edit.Text.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    }
    result.Edit.Anchor = result.Edit.Caret = Length(result.Edit.Text);
    result.Rewrite = true;
    buffer.clear();
    return result;
  }
  if (key != u'\t') buffer += key;
  // The first half of a pair is no character yet: the second completes it.
  if (IsLead(key)) return result;
  auto show = [&](int index, int selectFrom) {
    result.Index = index;
    result.Rewrite = true;
    result.Edit.Text = entries[static_cast<size_t>(index)];
    result.Edit.Anchor = selectFrom;
    result.Edit.Caret = Length(result.Edit.Text);
  };
  // A buffer longer than an entry is no prefix of it: the look-up ends at the length check, so
  // a long run of keys that matches nothing costs no more per key than a short one.
  int found = FindPrefix(buffer, entries, caseSensitive);
  if (found >= 0) {
    show(found, Length(buffer));
    return result;
  }
  String alone = LastCharacter(buffer);
  found = key == u'\t' ? -1 : FindPrefix(alone, entries, caseSensitive);
  if (found >= 0) {
    show(found, Length(entries[static_cast<size_t>(found)]));
    buffer = std::move(alone);
    return result;
  }
  buffer.clear();
  return result;
}

bool AppendTypeAhead(String& buffer, char16_t key) {
  if (key < u' ' || key == 0x7F) return false;
  buffer += AnsiUpperCaseUnits(String(1, key));
  return true;
}

}  // namespace AdvDropDown
