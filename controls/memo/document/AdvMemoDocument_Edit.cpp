// The text-changing operations. Each works on offsets through ReplaceText, so that the soft
// breaks of word wrap need no case of their own, records what it changed in paragraph positions,
// and returns the caret and selection it leaves.
#include <algorithm>
#include <initializer_list>
#include <type_traits>

#include "controls/memo/document/AdvMemoDocument.h"
#include "platform/rtl/UnicodeText.h"

namespace {


// The length of the character that ends at (before) column x, and that starts at x.
int UnitsBefore(std::u16string_view s, int x) {
  if (x <= 0) return 0;
  if (x >= 2 && IsLowSurrogate(s[static_cast<size_t>(x - 1)]) && IsHighSurrogate(s[static_cast<size_t>(x - 2)]))
    return 2;
  return 1;
}

int UnitsAt(std::u16string_view s, int x) {
  if (x >= static_cast<int>(s.size())) return 0;
  if (x + 1 < static_cast<int>(s.size()) && IsHighSurrogate(s[static_cast<size_t>(x)]) &&
      IsLowSurrogate(s[static_cast<size_t>(x + 1)]))
    return 2;
  return 1;
}

}  // namespace

String TMemoDocument::NormaliseInserted(const String& text, int tabSize) const {
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t ch = text[i];
    if (ch == u'\r' || ch == u'\n') {
      out += u"\r\n";
      if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (ch == u'\t') {
      out.append(static_cast<size_t>(tabSize > 0 ? tabSize : 4), u' ');
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

int TMemoDocument::ReplaceText(int fromOffset, int toOffset, const String& text, bool stickAfter) {
  TTextEdit edit{fromOffset, toOffset, text};
  ReplaceRanges({&edit, 1}, stickAfter);
  return std::clamp(fromOffset, 0, TextLength()) + static_cast<int>(text.size());
}

void TMemoDocument::ReplaceRanges(std::span<TTextEdit> edits, bool stickAfter) {
  TOperation op(*this, true);  // the public operation around it says what kind of change it is
  if (Count() == 0) {
    FLines->RawInsert(0, u"", nullptr);
    InvalidateOffsetsFrom(0);
    NoteChange(0, 0, 1);
  }
  if (edits.empty()) return;
  int total = TextLength();
  // An offset between the CR and the LF of a break (a replay finding the text changed) moves
  // out of it: a start to the line's end, an end past the break.
  auto snap = [&](int offset, bool forward) {
    offset = std::clamp(offset, 0, total);
    int y = LineOfOffset(offset);
    int end = LineStartOffset(y) + LineLength(y);
    return offset > end ? (forward ? std::min(end + 2, total) : end) : offset;
  };
  for (TTextEdit& e : edits) {
    e.From = snap(e.From, false);
    e.To = std::max(snap(e.To, true), e.From);
  }
  int first = ParagraphStartLine(LineOfOffset(edits.front().From));
  int last = ParagraphEndLine(LineOfOffset(edits.back().To));
  int regionStart = LineStartOffset(first);
  int regionEnd = LineStartOffset(last) + LineLength(last);
  TEditBuffers& buffers = FEditBuffers;
  String& region = buffers.Region;
  region.clear();
  AppendTextBetween(region, regionStart, regionEnd);
  String& updated = buffers.Updated;
  updated.clear();
  int at = 0;
  for (const TTextEdit& e : edits) {
    int from = std::max(e.From - regionStart, at);
    updated.append(region, static_cast<size_t>(at), static_cast<size_t>(from - at));
    updated += e.Text;
    at = std::max(e.To - regionStart, from);
  }
  updated.append(region, static_cast<size_t>(at), String::npos);

  // Where each old line's first character went: shifted by the edits before it; a line whose
  // first character was deleted goes to where the deletion was.
  std::vector<int>& starts = buffers.Starts;
  std::vector<bool>& lost = buffers.Lost;
  std::vector<bool>& removed = buffers.Removed;  // the whole line went, with a line break next to it
  starts.clear();
  lost.clear();
  removed.clear();
  size_t next = 0;
  int shift = 0;
  for (int y = first; y <= last; ++y) {
    int s = LineStartOffset(y) - regionStart;
    while (next < edits.size()) {
      const TTextEdit& e = edits[next];
      int from = e.From - regionStart, to = e.To - regionStart;
      bool before = from == to ? (stickAfter ? to <= s : to < s) : to <= s;
      if (!before) break;
      shift += static_cast<int>(e.Text.size()) - (to - from);
      ++next;
    }
    bool gone = false, whole = false;
    int mapped = s + shift;
    if (next < edits.size()) {
      const TTextEdit& e = edits[next];
      int from = e.From - regionStart, to = e.To - regionStart;
      if (from < to && from <= s && s < to) {
        gone = true;
        mapped = from + shift;
      }
      int end = s + LineLength(y);
      bool breakAfter = y + 1 < Count() && !IsContinuation(y + 1);
      bool breakBefore = y > 0 && !IsContinuation(y);
      whole = from < to && from <= s && end <= to &&
              ((breakAfter && end + 2 <= to) || (breakBefore && from <= s - 2));
    }
    starts.push_back(mapped);
    lost.push_back(gone);
    removed.push_back(whole);
  }
  // The paragraphs go into the strings kept from the last edit, so that their room is reused.
  std::vector<String>& paragraphs = buffers.Paragraphs;
  size_t count = 0;
  auto put = [&](size_t from, size_t length) {
    if (count == paragraphs.size()) paragraphs.emplace_back();
    paragraphs[count++].assign(updated, from, length);
  };
  size_t start = 0;
  for (;;) {
    size_t brk = updated.find(u"\r\n", start);
    if (brk == String::npos) {
      put(start, String::npos);
      break;
    }
    put(start, brk - start);
    start = brk + 2;
  }
  paragraphs.resize(count);
  ReplaceParagraphs(first, last, paragraphs, starts, lost, removed);
}

void TMemoDocument::TEditBuffers::ReleaseLarge() {
  constexpr size_t kKeptCharacters = 4096, kKeptLines = 64;
  auto release = [](auto& buffer, size_t kept) {
    if (buffer.capacity() > kept) std::remove_reference_t<decltype(buffer)>().swap(buffer);
  };
  release(Region, kKeptCharacters);
  release(Updated, kKeptCharacters);
  for (std::vector<String>* strings : {&Paragraphs, &Pieces}) {
    release(*strings, kKeptLines);
    for (String& text : *strings) release(text, kKeptCharacters);
  }
  release(Starts, kKeptLines);
  release(Lost, kKeptLines);
  release(Removed, kKeptLines);
  release(PieceStarts, kKeptLines);
  release(Continuation, kKeptLines);
  release(FromSurvivor, kKeptLines);
  release(Props, kKeptLines);
}

void TMemoDocument::Record(TUndo* record) {
  record->Memo = this;
  FUndo->Add(record);
}

TCaretState TMemoDocument::CaretAtOffset(TCaretState state, int offset) const {
  state.Caret = OffsetToPos(offset);
  state.Collapse();
  return state;
}

// -- typing

TCaretState TMemoDocument::InsertChar(const TEditContext& ctx, const String& typed) {
  // A line break typed is a new line; nothing else may bring a break or a TAB into a line.
  if (typed == u"\r" || typed == u"\n" || typed == u"\r\n") return NewLine(ctx);
  String ch;
  for (char16_t c : typed) {
    if (c == u'\t' && typed.size() > 1)
      ch.append(static_cast<size_t>(std::max(ctx.TabSize, 1)), u' ');
    else if (c != u'\r' && c != u'\n')
      ch.push_back(c);
  }
  TOperation op(*this);
  TCaretState state = CaretInText(ctx.State);
  if (Count() == 0) ReplaceText(0, 0, u"");
  state.Caret.Y = std::clamp(state.Caret.Y, 0, Count() - 1);
  int x = std::max(state.Caret.X, 0), y = state.Caret.Y;
  int length = LineLength(y);
  // Past the line's end the text stands where the caret is only in virtual space.
  x = std::min(x, length) + BlanksToInsertAt(ctx, {x, y});
  TTextPos before = ToTextPos({x, y});
  String text;
  int at = std::min(x, length);
  if (ch == u"\t") {
    if (state.OverwriteMode) {
      if (x + ctx.TabSize <= length) {
        // The columns are code units: a tab stop inside a surrogate pair moves past the pair.
        int to = x + ctx.TabSize;
        std::u16string_view line = LineView(y);
        if (to > 0 && to < length && IsLowSurrogate(line[static_cast<size_t>(to)]) &&
            IsHighSurrogate(line[static_cast<size_t>(to - 1)]))
          ++to;
        state.Caret.X = to;
        state.Collapse();
        return state;
      }
      text.assign(static_cast<size_t>(ctx.TabSize + x - length), u' ');
      at = length;
    } else {
      text.assign(static_cast<size_t>(std::max(x - length, 0) + ctx.TabSize), u' ');
    }
  } else {
    if (ch.empty()) return state;
    if (state.OverwriteMode && x < length) {
      // Typing over a character keeps the old one in the record.
      std::u16string_view line = LineView(y);
      int n = UnitsAt(line, x);
      auto* record = new TOverwriteCharUndo;
      record->UndoText = line.substr(static_cast<size_t>(x), static_cast<size_t>(n));
      record->SetBefore(before);
      record->SetAfter(before);
      int offset = LineStartOffset(y) + x;
      int end = ReplaceText(offset, offset + n, ch);
      Record(record);
      return CaretAtOffset(state, end);
    }
    text.assign(static_cast<size_t>(std::max(x - length, 0)), u' ');
    text += ch;
  }
  if (text.empty()) return state;
  // A key typed in virtual space puts the blanks up to the caret in with its text, one edit:
  // the record starts at the line's end, where they go in, so that a redo does not pad the line
  // twice, and an Undo puts the caret back where it was typed.
  before = ToTextPos({at, y});
  int end = ReplaceText(LineStartOffset(y) + at, LineStartOffset(y) + at, text);
  state = CaretAtOffset(state, end);
  auto* record = new TInsertCharUndo;
  record->StartsStep = x != at;
  record->BeforeVirtual = std::max(x - at, 0);
  record->UndoText = text;
  record->SetBefore(before);
  record->SetAfter(ToTextPos(state.Caret));
  Record(record);
  return state;
}

TCaretState TMemoDocument::DeleteChar(const TEditContext& ctx, int x, int y) {
  TOperation op(*this);
  TCaretState state = ctx.State;
  if (!CanEdit() || Count() == 0) return state;
  state.Caret.Y = std::clamp(state.Caret.Y, 0, Count() - 1);
  String line = Line(state.Caret.Y);
  int length = static_cast<int>(line.size());
  // A caret past the line's end deletes at the end: the line break goes from where it stands,
  // and the record keeps that place, so that its undo puts the break back there and nowhere in
  // the joined text.
  const bool pastEnd = state.Caret.X > length;
  state.Caret.X = std::clamp(state.Caret.X, 0, length);
  TMemoPos caret = state.Caret;
  bool isBackspace = x >= 0;
  TTextPos before = isBackspace ? ToTextPos({x, y}) : ToTextPos(caret);
  int lineStart = LineStartOffset(caret.Y);
  String removed;
  int offset = lineStart + caret.X;
  if (caret.X < length) {
    int n = UnitsAt(line, caret.X);
    removed = line.substr(static_cast<size_t>(caret.X), static_cast<size_t>(n));
    ReplaceText(offset, offset + n, u"");
  } else if (caret.Y + 1 < Count()) {
    if (IsContinuation(caret.Y + 1)) {
      String next = Line(caret.Y + 1);
      int n = UnitsAt(next, 0);
      removed = next.substr(0, static_cast<size_t>(n));
      ReplaceText(offset, offset + n, u"");
    } else {
      removed = u"\r";
      ReplaceText(offset, offset + 2, u"");
    }
  } else {
    state = ctx.State;  // nothing to delete: the caret stays where it was
    state.Caret.Y = caret.Y;
    state.Collapse();
    return state;
  }
  state.Caret = OffsetToPos(offset);
  state.Collapse();
  auto* record = new TDeleteCharUndo;
  record->IsBackspace = isBackspace;
  record->StartsStep = !isBackspace && pastEnd && ctx.AutoExpand;
  if (!isBackspace && pastEnd) record->PressedPast = ctx.State.Caret.X - length;
  record->UndoText = removed;
  record->SetBefore(before);
  record->SetAfter(ToTextPos(state.Caret));
  Record(record);
  return state;
}

int TMemoDocument::SmartUnindentTarget(const TEditContext& ctx) const {
  int x = ctx.State.Caret.X, y = ctx.State.Caret.Y;
  if (y == 0) return x - 1;
  int first = y;
  for (int above = y - 1; above >= 0; --above) {
    // A line is read together with the pieces of its paragraph before it; lengths come from the
    // offsets, and only the columns left of the caret are read.
    if (above < first) first = ParagraphStartLine(above);
    int start = LineStartOffset(first);
    int length = LineStartOffset(above) + LineLength(above) - start;
    if (length <= x - 1) continue;
    String text = TextBetween(start, start + std::min(length, std::max(x - 1, 0)));
    int c = std::min(x - 2, static_cast<int>(text.size()) - 1);
    while (c >= 0 && text[static_cast<size_t>(c)] == u' ') --c;
    if (c < 0) continue;
    while (c > 0 && text[static_cast<size_t>(c - 1)] != u' ') --c;
    return c;
  }
  return x - 1;
}

TCaretState TMemoDocument::Backspace(const TEditContext& ctx) {
  TOperation op(*this);
  TCaretState state = CaretInText(ctx.State);
  if (!CanEdit() || Count() == 0) return state;
  state.Caret.Y = std::clamp(state.Caret.Y, 0, Count() - 1);
  int x = state.Caret.X, y = state.Caret.Y;
  // Read in place: every use of the line comes before the text changes.
  std::u16string_view line = LineView(y);
  int length = static_cast<int>(line.size());
  if (x > length) {
    // In virtual space the caret only steps left.
    state.Caret.X = x - 1;
    state.Collapse();
    return state;
  }
  TTextPos before = ToTextPos(state.Caret);
  if (ctx.SmartTabs && length > 0 && x > 0 &&
      std::all_of(line.begin(), line.begin() + x, [](char16_t c) { return c == u' '; })) {
    // The target is looked for from where the caret stands in the text (a caret asked for past
    // a wrapped piece's end stands at that end), and lies left of it.
    TEditContext here = ctx;
    here.State = state;
    int target = std::clamp(SmartUnindentTarget(here), 0, x - 1);
    int lineStart = LineStartOffset(y);
    String removed(line.substr(static_cast<size_t>(target), static_cast<size_t>(x - target)));
    ReplaceText(lineStart + target, lineStart + x, u"");
    state = CaretAtOffset(state, lineStart + target);
    auto* record = new TDeleteBufUndo;
    record->UndoText = removed;
    record->SetBefore(before);
    TTextPos start = ToTextPos(state.Caret);
    record->SetAfter(start);
    record->SelStartX = start.X;
    record->SelStartY = start.Y;
    record->SelEndX = before.X;
    record->SelEndY = before.Y;
    Record(record);
    return state;
  }
  int offset = LineStartOffset(y) + x;
  int n;
  String removed;
  if (x > 0) {
    n = UnitsBefore(line, x);
    removed = line.substr(static_cast<size_t>(x - n), static_cast<size_t>(n));
  } else if (y == 0) {
    state.Collapse();
    return state;
  } else if (IsContinuation(y)) {
    std::u16string_view previous = LineView(y - 1);
    n = UnitsBefore(previous, static_cast<int>(previous.size()));
    removed = previous.substr(previous.size() - static_cast<size_t>(n));
  } else {
    n = 2;
    removed = u"\r";
  }
  ReplaceText(offset - n, offset, u"");
  state = CaretAtOffset(state, offset - n);
  auto* record = new TDeleteCharUndo;
  record->IsBackspace = true;
  record->UndoText = removed;
  record->SetBefore(before);
  record->SetAfter(ToTextPos(state.Caret));
  Record(record);
  return state;
}

TCaretState TMemoDocument::DeleteWordLeft(const TEditContext& ctx) {
  TOperation op(*this);
  if (!CanEdit() || Count() == 0) return ctx.State;
  TEditContext step = ctx;
  step.SmartTabs = false;
  step.State.Caret.Y = std::clamp(step.State.Caret.Y, 0, Count() - 1);
  TMemoPos caret = step.State.Caret;
  // At a paragraph's start (joining lines) or in virtual space it is one Backspace.
  TTextPos start = ToTextPos(caret);
  if (start.X == 0 || caret.X > LineLength(caret.Y)) return Backspace(step);
  // Otherwise the characters back to the one after a space go in one deletion, recorded as the
  // merged Backspaces would be.
  int end = PosToOffset(caret.X, caret.Y);
  int paragraphStart = end - start.X;
  String before = TextBetween(paragraphStart, end);
  int k = start.X - UnitsBefore(before, start.X);
  while (k > 0 && before[static_cast<size_t>(k - 1)] != u' ') k -= UnitsBefore(before, k);
  ReplaceText(paragraphStart + k, end, u"");
  TCaretState state = CaretAtOffset(step.State, paragraphStart + k);
  auto* record = new TDeleteCharUndo;
  record->IsBackspace = true;
  record->UndoText = before.substr(static_cast<size_t>(k));
  record->SetBefore(start);
  record->SetAfter(ToTextPos(state.Caret));
  Record(record);
  return state;
}

String TMemoDocument::AutoIndentText(const TEditContext& ctx) const {
  if (!ctx.AutoIndent || Count() == 0) return u"";
  String line = Line(std::clamp(ctx.State.Caret.Y, 0, Count() - 1));
  if (line.empty()) return u"";
  size_t n = 0;
  while (n + 1 < line.size() && line[n] == u' ') ++n;
  if (n == line.size() - 1 && line.back() == u' ' && static_cast<int>(line.size()) - 1 < ctx.State.Caret.X) ++n;
  return String(n, u' ');
}

// Removes the caret line's trailing spaces and control characters right of fromColumn (not in
// front of its continuation), recording them so that undo gives them back.
String TMemoDocument::RemoveTrailingRecorded(int line, int fromColumn, TTextPos caret) {
  if (line + 1 < Count() && IsContinuation(line + 1)) return u"";
  String text = Line(line);
  int keep = static_cast<int>(text.size());
  while (keep > fromColumn && text[static_cast<size_t>(keep - 1)] <= u' ') --keep;
  if (keep >= static_cast<int>(text.size())) return u"";
  int start = LineStartOffset(line);
  const int recordedEnd = static_cast<int>(text.size());
  String removed = text.substr(static_cast<size_t>(keep), static_cast<size_t>(recordedEnd - keep));
  auto* record = new TDeleteBufUndo;
  record->UndoText = removed;
  TTextPos from = ToTextPos({keep, line});
  TTextPos to = ToTextPos({recordedEnd, line});
  record->SetAfter(from);
  record->SelStartX = from.X;
  record->SelStartY = from.Y;
  record->SelEndX = to.X;
  record->SelEndY = to.Y;
  record->SetBefore(caret);
  ReplaceText(start + keep, start + recordedEnd, u"");
  Record(record);
  return removed;
}

bool TMemoDocument::TrimLineEnd(int line) {
  const int paragraph = ToTextPos({0, ParagraphStartLine(line)}).Y;
  // The whole paragraph is read: with word wrap its blanks may fill more than its last piece.
  const auto [start, end] = ParagraphSpan(paragraph);
  String text = TextBetween(start, end);
  const int size = static_cast<int>(text.size());
  int keep = size;
  while (keep > 0 && text[static_cast<size_t>(keep - 1)] <= u' ') --keep;
  if (keep == size) return false;
  TOperation op(*this);
  auto* record = new TTrimUndo;
  record->UndoText = text.substr(static_cast<size_t>(keep));
  record->SetBefore({keep, paragraph});
  record->SetAfter({keep, paragraph});
  record->SelStartX = keep;
  record->SelEndX = size;
  record->SelStartY = record->SelEndY = paragraph;
  record->Linked = true;
  ReplaceText(start + keep, end, u"");
  Record(record);
  return true;
}

void TMemoDocument::TrimAllLineEnds() {
  TOperation op(*this);
  for (int y = Count() - 1; y >= 0; --y) {
    y = ParagraphEndLine(y);
    TrimLineEnd(y);
    y = ParagraphStartLine(std::min(y, Count() - 1));
  }
}

TCaretState TMemoDocument::NewLine(const TEditContext& ctx) {
  TOperation op(*this);
  TCaretState state = CaretInText(ctx.State);
  if (!CanEdit()) return state;
  if (Count() == 0) ReplaceText(0, 0, u"");
  state.Caret.Y = std::clamp(state.Caret.Y, 0, Count() - 1);
  int y = state.Caret.Y;
  int x = std::min(std::max(state.Caret.X, 0), LineLength(y));
  TTextPos before = ToTextPos(state.Caret);
  String indent = AutoIndentText(ctx);
  bool replay = FUndo->IsPerforming;
  int caretOffset = LineStartOffset(y) + x;
  bool linked = false;
  if (!replay) {
    // The rest of the line loses its trailing blanks and, with auto indent, its leading spaces.
    // The blanks removed lie right of the caret, so its offset stays good.
    int recorded = RemoveTrailingRecorded(y, x, before).empty() ? 0 : 1;
    if (ctx.AutoIndent) {
      int n = 0;
      while (caretOffset + n < TextLength() && TextBetween(caretOffset + n, caretOffset + n + 1) == u" ") ++n;
      if (n > 0) {
        auto* record = new TDeleteBufUndo;
        record->UndoText.assign(static_cast<size_t>(n), u' ');
        TTextPos from = ToTextPos(OffsetToPos(caretOffset));
        record->SetAfter(from);
        record->SelStartX = from.X;
        record->SelStartY = from.Y;
        record->SelEndX = from.X + n;
        record->SelEndY = from.Y;
        record->Linked = recorded > 0;
        record->SetBefore(before);
        ReplaceText(caretOffset, caretOffset + n, u"");
        Record(record);
        ++recorded;
      }
    }
    // The trimming records go with the line break: one undo step gives everything back.
    linked = recorded > 0;
  }
  // A line starting at the caret goes down with its text (its marks, markers and bookmarks too);
  // the line above keeps what is left of the caret.
  int end = ReplaceText(caretOffset, caretOffset, u"\r\n" + indent, true);
  state = CaretAtOffset(state, end);
  TUndo* record = ctx.UndoLineByLine ? new TNewLineUndo : new TInsertCharUndo;
  record->UndoText = u"\r" + indent;
  record->SetBefore(before);
  record->SetAfter(ToTextPos(state.Caret));
  record->Linked = linked;
  Record(record);
  return state;
}

String TMemoDocument::SmartTabText(const TEditContext& ctx) const {
  int x = ctx.State.Caret.X, y = std::clamp(ctx.State.Caret.Y, 0, std::max(Count() - 1, 0));
  int first = y;
  for (int above = y - 1; above >= 0; --above) {
    if (above < first) first = ParagraphStartLine(above);
    int start = LineStartOffset(first);
    int end = LineStartOffset(above) + LineLength(above);
    if (end - start + 2 < x + 1) continue;  // the text with its line break is too short
    String text = TextBetween(start + x, end) + u"\r\n";
    size_t i = 0;
    while (i < text.size() && text[i] != u' ' && text[i] != u'\t' && text[i] != u'\r' && text[i] != u'\n') ++i;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    return String(i, u' ');
  }
  return u"";
}

TCaretState TMemoDocument::TabKey(const TEditContext& ctx, bool shift, bool ctrl) {
  TOperation op(*this);
  TCaretState state = CaretInText(ctx.State);
  if (!CanEdit()) return state;
  if (ctx.SmartTabs && Count() > 0) {
    state.Caret.Y = std::clamp(state.Caret.Y, 0, Count() - 1);
    String t = SmartTabText(ctx);
    if (t.empty()) return InsertChar(ctx, u"\t");
    int y = state.Caret.Y, x = std::max(state.Caret.X, 0);
    int length = LineLength(y);
    x = std::min(x, length) + BlanksToInsertAt(ctx, {x, y});
    TTextPos before = ToTextPos({std::min(x, length), y});  // where the text (with the blanks up to a caret in virtual space) goes in
    int at = LineStartOffset(y) + std::min(x, length);
    // Blanks ending the line right of the caret that are just what the Tab puts in: the caret
    // only moves over them, and the text as it was is no step to undo.
    const bool lastRow = !(y + 1 < Count() && IsContinuation(y + 1));
    const std::u16string_view rest = x <= length ? LineView(y).substr(static_cast<size_t>(x)) : std::u16string_view();
    if (lastRow && x <= length && rest == std::u16string_view(t)) {
      state = CaretAtOffset(state, at + static_cast<int>(t.size()));
      state.Collapse();
      return state;
    }
    bool linked = !RemoveTrailingRecorded(y, x, before).empty();
    String text(static_cast<size_t>(std::max(x - length, 0)), u' ');
    text += t;
    int end = ReplaceText(at, at, text);
    state = CaretAtOffset(state, end);
    auto* record = new TInsertCharUndo;
    record->StartsStep = x > length;
    record->BeforeVirtual = std::max(x - length, 0);
    record->UndoText = text;
    record->SetBefore(before);
    record->SetAfter(ToTextPos(state.Caret));
    record->Linked = linked;
    Record(record);
    return state;
  }
  if (ctrl) return state;
  if (shift) {
    state.Caret.X = std::max(state.Caret.X - ctx.TabSize, 0);
    return state;
  }
  return InsertChar(ctx, u"\t");
}

// -- lines

TCaretState TMemoDocument::IndentLines(const TEditContext& ctx, int from, int to, bool record, int count) {
  TOperation op(*this);
  if (Count() == 0) return ctx.State;
  if (from > to) std::swap(from, to);
  from = std::clamp(from, 0, Count() - 1);
  to = std::clamp(to, 0, Count() - 1);
  // With word wrap a paragraph is indented at its start, never inside.
  int pFrom = ToTextPos({0, from}).Y;
  int pTo = ToTextPos({0, to}).Y;
  TTextPos caret = ToTextPos(ctx.State.Caret);
  std::vector<int> removed = IndentParagraphs(pFrom, pTo, count, nullptr);
  if (record) {
    auto* undo = new TIndentUndo;
    undo->FromLine = pFrom;
    undo->ToLine = pTo;
    undo->Indent = count;
    undo->Removed = removed;
    Record(undo);
  }
  // A caret inside its paragraph's text moves with the text, so that it never lands inside a
  // character; one at the line's start stays there, keeping whole lines selected.
  if (caret.Y >= pFrom && caret.Y <= pTo && caret.X > 0) {
    size_t index = static_cast<size_t>(caret.Y - pFrom);
    int shift = count > 0 ? count : -(index < removed.size() ? removed[index] : 0);
    caret.X = std::max(caret.X + shift, 0);
  }
  TCaretState state = ctx.State;
  state.Caret = ToDisplayPos(caret);
  return state;
}

std::vector<int> TMemoDocument::IndentParagraphs(int from, int to, int count,
                                                 const std::vector<int>* give) {
  // One replacement for the whole range: a hundred thousand lines cost one layout, not one each.
  std::vector<int> removed;
  std::vector<TTextEdit> edits;
  int line = ToDisplayPos({0, from}).Y;
  for (int p = from; p <= to && line < Count(); ++p) {
    int offset = LineStartOffset(line);
    // The record's per-paragraph list may be shorter than the range when the paragraphs
    // changed since (ClearAll, an edit the record did not see): those paragraphs get nothing.
    size_t index = static_cast<size_t>(p - from);
    int add = give ? (index < give->size() ? (*give)[index] : 0) : std::max(count, 0);
    if (give || count > 0) {
      if (add > 0) edits.push_back({offset, offset, String(static_cast<size_t>(add), u' ')});
      removed.push_back(0);
    } else {
      // Read across soft breaks: with a narrow wrap the leading spaces may fill several pieces.
      String head = TextBetween(offset, offset - count);
      int n = 0;
      while (n < -count && n < static_cast<int>(head.size()) && head[static_cast<size_t>(n)] == u' ') ++n;
      if (n > 0) edits.push_back({offset, offset + n, u""});
      removed.push_back(n);
    }
    line = ParagraphEndLine(line) + 1;
  }
  ReplaceRanges(edits, false);
  return removed;
}

TCaretState TMemoDocument::DeleteLine(const TEditContext& ctx) {
  TOperation op(*this);
  TCaretState state = ctx.State;
  if (!CanEdit() || Count() == 0) return state;
  int y = std::clamp(state.Caret.Y, 0, Count() - 1);
  if (TLineProp* prop = FLines->GetLineProp(y)) prop->ClearErrors();
  String text = Line(y);
  int start = LineStartOffset(y);
  int end = start + static_cast<int>(text.size());
  bool piece = IsContinuation(y) || (y + 1 < Count() && IsContinuation(y + 1));
  auto* record = new TDeleteLineUndo;
  record->UndoText = text;
  if (Count() == 1 || piece) {
    record->From = ToTextPos({0, y});
  } else if (y == Count() - 1) {
    record->From = ToTextPos({LineLength(y - 1), y - 1});
    record->BreakBefore = true;
    start -= 2;
  } else {
    record->From = ToTextPos({0, y});
    record->WholeLine = true;
    end += 2;
  }
  TTextPos before = ToTextPos({0, y});
  bool onlyLine = Count() == 1;
  ReplaceText(start, end, u"");
  // The only line keeps its place but not its marks.
  if (onlyLine) NoteChange(0, 1, 1, {-1});
  if (record->BreakBefore)
    state.Caret = {0, std::max(y - 1, 0)};
  else
    state.Caret = ToDisplayPos(record->From);
  state.Caret.X = 0;
  state.Caret.Y = std::clamp(state.Caret.Y, 0, Count() - 1);
  state.Collapse();
  record->SetBefore(before);
  record->SetAfter(ToTextPos(state.Caret));
  Record(record);
  return state;
}

// -- selections and inserted text

TCaretState TMemoDocument::DeleteSelection(const TEditContext& ctx, bool* deleted) {
  TOperation op(*this);
  if (deleted) *deleted = false;
  TCaretState state = ctx.State;
  if (!CanEdit() || ctx.ReadOnly) return state;
  if (ctx.SelectionMode == smBlock) return DeleteSelectionBlock(ctx, deleted);
  if (!state.HasSelection()) return state;
  TMemoPos a = std::min(state.SelStart, state.SelEnd);
  TMemoPos b = std::max(state.SelStart, state.SelEnd);
  if (a.Y < 0 || b.Y >= Count()) {
    state.SelStart = state.SelEnd = {0, 0};
    return state;
  }
  int from = PosToOffset(a.X, a.Y), to = PosToOffset(b.X, b.Y);
  // A caret past its line's end is kept as the line's end, a place in the text.
  TMemoPos caret = state.Caret;
  caret.Y = std::clamp(caret.Y, 0, Count() - 1);
  caret.X = std::clamp(caret.X, 0, LineLength(caret.Y));
  TTextPos before = ToTextPos(caret);
  TTextPos selFrom = ToTextPos(OffsetToPos(from));
  TTextPos selTo = ToTextPos(OffsetToPos(to));
  if (from == to) {
    // Only empty columns past the line's end: the caret goes to the selection's start, still in
    // virtual space.
    state.Caret = PlaceInText(a);
    state.Collapse();
    return state;
  }
  String removed = TextBetween(from, to);
  ReplaceText(from, to, u"");
  state = CaretAtOffset(state, from);
  if (TLineProp* prop = FLines->GetLineProp(state.Caret.Y)) prop->ClearErrors();
  auto* record = new TDeleteBufUndo;
  record->UndoText = removed;
  record->SetBefore(before);
  record->SetAfter(selFrom);
  record->SelStartX = selFrom.X;
  record->SelStartY = selFrom.Y;
  record->SelEndX = selTo.X;
  record->SelEndY = selTo.Y;
  Record(record);
  if (deleted) *deleted = true;
  return state;
}

TCaretState TMemoDocument::DeleteSelectionBlock(const TEditContext& ctx, bool* deleted) {
  TCaretState state = ctx.State;
  TBlockRect r = state.BlockRect;
  if (r.Empty() || Count() == 0) return state;
  auto* record = new TBlockUndo;
  std::vector<std::pair<int, int>> ranges;
  for (int y = std::max(r.Top, 0); y <= std::min(r.Bottom, Count() - 1); ++y) {
    int length = LineLength(y);
    if (r.Left >= length) continue;
    String line = Line(y);
    // Never leave half a surrogate pair behind.
    auto [left, right] = BlockColumnsOnLine(line, r.Left, r.Right);
    int start = LineStartOffset(y);
    ranges.emplace_back(start + left, start + right);
    record->Pieces.push_back({ToTextPos({left, y}), line.substr(static_cast<size_t>(left), static_cast<size_t>(right - left))});
  }
  // (A left edge between the halves of a pair leaves the caret in front of the pair; one past a
  // wrapped piece's end, at the piece's end.)
  TTextPos caret = ToTextPos(PlaceInText({r.Left, r.Top}));
  record->SetBefore(ToTextPos(state.Caret));
  record->SetAfter(caret);
  std::vector<TTextEdit> edits;
  for (const auto& range : ranges) edits.push_back({range.first, range.second, u""});
  ReplaceRanges(edits, false);
  state.Caret = ToDisplayPos(caret);
  state.Collapse();
  if (TLineProp* prop = FLines->GetLineProp(state.Caret.Y)) prop->ClearErrors();
  if (record->Pieces.empty()) {
    record->Free();
    return state;
  }
  Record(record);
  if (deleted) *deleted = true;
  return state;
}

TCaretState TMemoDocument::InsertText(const TEditContext& ctx, const String& text) {
  TOperation op(*this);
  TEditContext work = ctx;
  bool deleted = false;
  if (ctx.SelectionMode == smBlock) {
    // A block pasted over a selected block takes its place.
    if (!ctx.State.BlockRect.Empty()) work.State = DeleteSelectionBlock(ctx, &deleted);
    return InsertBlock(work, text, deleted);
  }
  // Text put in over a selection stands where the selection began, in virtual space too: the
  // blanks up to there are found before the selection goes.
  const bool replacing = ctx.State.HasSelection();
  const int owed = replacing ? BlanksToInsertAt(ctx, std::min(ctx.State.SelStart, ctx.State.SelEnd)) : 0;
  if (replacing) work.State = DeleteSelection(ctx, &deleted);
  TCaretState state = CaretInText(work.State);
  if (Count() == 0) ReplaceText(0, 0, u"");
  state.Caret.Y = std::clamp(state.Caret.Y, 0, Count() - 1);
  String normalised = NormaliseInserted(text, ctx.TabSize);
  if (normalised.empty()) {
    state.Collapse();
    return state;
  }
  int x = std::max(state.Caret.X, 0), y = state.Caret.Y;
  int length = LineLength(y);
  // As with typing, the blanks up to a caret in virtual space go in with the pasted text, so
  // that its undo takes them away again and puts the caret back there.
  const int blanks = replacing ? owed : BlanksToInsertAt(ctx, {x, y});
  x = std::min(x, length);
  TTextPos before = ToTextPos({x, y});
  String padded = String(static_cast<size_t>(blanks), u' ') + normalised;
  int at = LineStartOffset(y) + x;
  // Text with a line break put in front of a line moves that line's text down, and its marks go
  // with it.
  int end = ReplaceText(at, at, padded, padded.find(u"\r\n") != String::npos);
  state = CaretAtOffset(state, end);
  auto* record = new TPasteUndo;
  record->UndoText = padded;
  record->BeforeVirtual = blanks;
  record->SetBefore(before);
  record->SetAfter(ToTextPos(state.Caret));
  record->Linked = deleted;
  Record(record);
  return state;
}

TCaretState TMemoDocument::InsertBlock(const TEditContext& ctx, const String& text, bool linked) {
  TCaretState state = ctx.State;
  String normalised = NormaliseInserted(text, ctx.TabSize);
  if (Count() == 0) ReplaceText(0, 0, u"");
  int x = std::max(state.Caret.X, 0);
  int y = std::clamp(state.Caret.Y, 0, Count() - 1);
  TTextPos caret = ToTextPos(PlaceInText({x, y}));
  // Every piece's place is found on the rows as they stand before the first goes in: under word
  // wrap a piece re-wraps its paragraph, and the rows below it then show other text. A column
  // between the halves of a pair takes the piece in front of the pair; one past the end of a
  // wrapped piece that the paragraph goes on from, at that piece's end.
  struct TPlace {
    TTextPos At;
    String Text;  // the piece with the blanks that take it to its column
    int Blanks;
  };
  std::vector<TPlace> onRows;
  std::vector<String> added;  // pieces past the last line: each adds a line
  size_t start = 0;
  for (int line = y;; ++line) {
    size_t brk = normalised.find(u"\r\n", start);
    if (brk == String::npos) break;
    String piece = normalised.substr(start, brk - start);
    start = brk + 2;
    if (line >= Count()) {
      added.push_back(u"\r\n" + String(static_cast<size_t>(x), u' ') + piece);
      continue;
    }
    const int length = LineLength(line);
    const int place = PlaceInText({x, line}).X;
    const int blanks = std::max(place - length, 0);
    onRows.push_back({ToTextPos({std::min(place, length), line}), String(static_cast<size_t>(blanks), u' ') + piece,
                      blanks});
  }
  auto* record = new TBlockUndo;
  record->IsInsert = true;
  record->SetBefore(caret);
  record->SetAfter(caret);
  for (const String& line : added) {
    int end = TextLength();
    record->Pieces.push_back({ToTextPos({LineLength(Count() - 1), Count() - 1}), line});
    ReplaceText(end, end, line);
  }
  // From the last place back, so that no piece moves a place not yet used; the undo takes them
  // out in the other order, each from where it went in.
  int caretOffset = -1;
  for (auto it = onRows.rbegin(); it != onRows.rend(); ++it) {
    const TMemoPos pos = ToDisplayPos(it->At);
    const int at = PosToOffset(pos.X, pos.Y);
    record->Pieces.push_back({it->At, it->Text});
    ReplaceText(at, at, it->Text);
    caretOffset = at;
  }
  // The caret ends where the first piece's text begins, after its blanks.
  if (caretOffset >= 0) caretOffset += onRows.front().Blanks;
  state.Caret = caretOffset < 0 ? ToDisplayPos(caret) : OffsetToPos(caretOffset);
  state.Collapse();
  record->SetAfter(ToTextPos(state.Caret));
  record->Linked = linked;
  if (record->Pieces.empty())
    record->Free();
  else
    Record(record);
  return state;
}

TCaretState TMemoDocument::InsertTextAt(const TEditContext& ctx, const String& text, int x, int y) {
  TOperation op(*this);
  if (Count() == 0) ReplaceText(0, 0, u"");
  TEditContext work = ctx;
  work.SelectionMode = smText;
  // The place the program names is where the text stands, past the line's end too.
  work.AutoExpand = true;
  work.State.Caret = {x, y};
  work.State.Collapse();
  return InsertText(work, text);
}

TCaretState TMemoDocument::ToggleOverwrite(const TEditContext& ctx) {
  // Only after some edit: the toggle alone gives nothing to undo.
  if (FUndo->Count() > 0) {
    auto* record = new TInsertOverwriteUndo;
    record->WasOverwrite = ctx.State.OverwriteMode;
    Record(record);
  }
  TCaretState state = ctx.State;
  state.OverwriteMode = !state.OverwriteMode;
  return state;
}

TCaretState TMemoDocument::CorrectLine(const TEditContext& ctx, int line, const String& text) {
  TOperation op(*this);
  if (line < 0 || line >= Count()) return ctx.State;
  TTextPos caret = ToTextPos(ctx.State.Caret);
  auto* record = new TCorrectUndo;
  String normalised = NormaliseInserted(text, ctx.TabSize);
  record->UndoText = Line(line);
  record->SetAfter(ToTextPos({0, line}));
  record->SetBefore({-1, -1});
  int start = LineStartOffset(line);
  ReplaceText(start, start + LineLength(line), normalised);
  record->Other = normalised;
  Record(record);
  TCaretState state = ctx.State;
  state.Caret = ToDisplayPos(caret);
  return state;
}

void TMemoDocument::RecordCorrection(int line, const String& before) {
  const String removed = NormaliseInserted(before, FTabSize);
  auto* record = new TCorrectUndo;
  record->SetBefore({-1, -1});
  // A checker sets the line through the store, which recorded it just now: the correction takes
  // that record's place (its place in the paragraph, its texts and its link), so that it is one
  // undo step. (Under word wrap the row may have been laid out again since and hold other text,
  // or be gone.)
  if (FUndo->Pos == 0 && FUndo->Count() > 0 && FUndo->Items(0) == FLinesRecord) {
    auto* set = dynamic_cast<TLinesUndo*>(FUndo->Items(0));
    if (set && set->UndoText == removed) {
      record->Linked = set->Linked;
      record->UndoText = set->UndoText;
      record->Other = set->Other;
      record->SetAfter(set->Before());
      set->Free();
      FUndo->Delete(0);
      FLinesRecord = nullptr;
      Record(record);
      return;
    }
  }
  if (line < 0 || line >= Count()) {
    record->Free();
    return;
  }
  record->UndoText = removed;
  record->Other = Line(line);
  record->SetAfter(ToTextPos({0, line}));
  Record(record);
}

void TMemoDocument::RecordLinesChange(int offset, const String& removed, const String& inserted, int bracket) {
  // (The lines of an empty text cleared change no text but leave no line: Undo gives it back.)
  if (removed == inserted && Count() > 0) return;
  auto* record = new TLinesUndo;
  record->UndoText = removed;
  record->Other = inserted;
  const TTextPos at = ToTextPos(OffsetToPos(offset));
  record->SetBefore(at);
  record->SetAfter(at);
  record->Linked = bracket != 0 && bracket == FLinesRecordBracket && FUndo->Pos == 0 && FUndo->Count() > 0 &&
                   FUndo->Items(0) == FLinesRecord && dynamic_cast<TLinesUndo*>(FUndo->Items(0));
  const bool kept = !FUndo->IsPerforming;
  Record(record);
  FLinesRecord = kept ? record : nullptr;
  FLinesRecordBracket = bracket;
}

TCaretState TMemoDocument::ClearAll(const TEditContext& ctx) {
  TOperation op(*this);
  FLines->Clear();
  TCaretState state = ctx.State;
  state.Caret = {0, 0};
  state.Collapse();
  return state;
}
