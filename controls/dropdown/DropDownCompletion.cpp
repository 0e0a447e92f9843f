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

int Length(std::u16string_view s) { return static_cast<int>(s.size()); }

// Whether a prefix of length n would end between the two halves of a pair in the entry.
bool EndsInsidePair(std::u16string_view entry, size_t n) {
  return n > 0 && n < entry.size() && IsLead(entry[n - 1]) && IsTrail(entry[n]);
}

// One unit of the buffer against one of an entry, case ignored as AnsiStartsText ignores it.
bool SameUnit(char16_t typed, char16_t entry, bool caseSensitive) {
  if (typed == entry) return true;
  if (caseSensitive) return false;
  return AnsiUpperCaseUnits(String(1, typed)) == AnsiUpperCaseUnits(String(1, entry));
}

int Snap(std::u16string_view text, int caret) {
  caret = std::clamp(caret, 0, Length(text));
  if (caret > 0 && caret < Length(text) && IsTrail(text[static_cast<size_t>(caret)]) &&
      IsLead(text[static_cast<size_t>(caret - 1)]))
    --caret;
  return caret;
}

constexpr size_t kGone = static_cast<size_t>(-1);

bool StartsWith(const String& prefix, const String& entry, bool caseSensitive) {
  if (!caseSensitive) return AnsiStartsText(prefix, entry);
  const size_t n = prefix.size();
  if (n > entry.size() || entry.compare(0, n, prefix) != 0) return false;
  return !EndsInsidePair(entry, n);
}

// The last whole character of a text (a pair counts as one).
String LastCharacter(std::u16string_view s) {
  if (s.size() >= 2 && IsTrail(s.back()) && IsLead(s[s.size() - 2]))
    return String(s.substr(s.size() - 2));
  return String(s.empty() ? s : s.substr(s.size() - 1));
}

}  // namespace

int SnapCaret(const String& text, int caret) { return Snap(text, caret); }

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

void TTypeAheadBuffer::Clear() { Restart(String()); }

void TTypeAheadBuffer::Forget() {
  FAgreed.clear();
  FFirstLive = 0;
}

void TTypeAheadBuffer::Restart(String text) {
  FText = std::move(text);
  Forget();
}

int TTypeAheadBuffer::Find(const std::vector<String>& entries, bool caseSensitive) {
  if (FText.empty()) return -1;
  if (FAgreed.size() != entries.size() || FCaseSensitive != caseSensitive) {
    FAgreed.assign(entries.size(), 0);
    FFirstLive = 0;
    FCaseSensitive = caseSensitive;
  }
  // Each entry resumes where its agreement stopped: the buffer only grew since, by appending.
  for (size_t i = FFirstLive; i < entries.size(); ++i) {
    size_t& agreed = FAgreed[i];
    if (agreed != kGone) {
      const String& entry = entries[i];
      const size_t reach = std::min(FText.size(), entry.size());
      const size_t from = agreed;
      while (agreed < reach && SameUnit(FText[agreed], entry[agreed], caseSensitive)) ++agreed;
      FCompared += agreed - from + (agreed < reach ? 1 : 0);
      if (agreed < FText.size()) agreed = kGone;
      // A buffer that ends inside a pair of the entry may yet take it with the second half.
      else if (!EndsInsidePair(entry, agreed)) return static_cast<int>(i);
    }
    if (agreed == kGone && i == FFirstLive) ++FFirstLive;
  }
  return -1;
}

TTypeAhead TypeAheadKey(TTypeAheadBuffer& buffer, const TEditView& edit, char16_t key,
                        const std::vector<String>& entries, bool caseSensitive) {
  TTypeAhead result;
  if (key == u'\b') {
    const std::u16string_view typed = buffer.Text();
    if (edit.Anchor == edit.Caret) {
      result.Edit.Text = typed.substr(0, typed.size() - LastCharacter(typed).size());
    } else {
      const int from = Snap(edit.Text, std::min(edit.Anchor, edit.Caret));
      const int to = std::max(from, Snap(edit.Text, std::max(edit.Anchor, edit.Caret)));
      // Only what stays is copied: a small selection in a long text costs the text, a long
      // selection (the completed rest of an entry) costs only the part before it.
      result.Edit.Text = edit.Text.substr(0, static_cast<size_t>(from));
      result.Edit.Text += edit.Text.substr(static_cast<size_t>(to));
    }
    result.Edit.Anchor = result.Edit.Caret = Length(result.Edit.Text);
    result.Rewrite = true;
    buffer.Clear();
    return result;
  }
  if (key != u'\t') buffer.Append(key);
  // The first half of a pair is no character yet: the second completes it.
  if (IsLead(key)) return result;
  auto show = [&](int index, int selectFrom) {
    result.Index = index;
    result.Rewrite = true;
    result.Edit.Anchor = selectFrom;
    result.Edit.Caret = Length(entries[static_cast<size_t>(index)]);
  };
  int found = buffer.Find(entries, caseSensitive);
  if (found >= 0) {
    show(found, Length(buffer.Text()));
    return result;
  }
  if (key != u'\t') {
    buffer.Restart(LastCharacter(buffer.Text()));
    found = buffer.Find(entries, caseSensitive);
  }
  if (found >= 0) {
    show(found, Length(entries[static_cast<size_t>(found)]));
    return result;
  }
  buffer.Clear();
  return result;
}

bool AppendTypeAhead(String& buffer, char16_t key) {
  if (key < u' ' || key == 0x7F) return false;
  buffer += AnsiUpperCaseUnits(String(1, key));
  return true;
}

}  // namespace AdvDropDown
