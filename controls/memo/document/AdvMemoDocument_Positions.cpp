// Position arithmetic: offsets (a hard break counts 2, a soft break 0), paragraph positions, the
// selected text, caret placement with virtual space, caret steps and word lookups.
#include <algorithm>

#include "controls/memo/document/AdvMemoDocument.h"
#include "platform/rtl/UnicodeText.h"

namespace {
}  // namespace

// -- offsets

void TMemoDocument::InvalidateOffsetsFrom(int line) const {
  FOffsetsValid = std::min(FOffsetsValid, std::max(line, 0));
}

// Extends the known starts one line at a time, each from the one before it. For "abc" wrapped onto
// "de", followed by a new paragraph, the starts are 0, 3 (a continuation adds no break) and 7 (3 +
// 2 + 2).
void TMemoDocument::EnsureOffsets(int line) const {
  if (FLineStarts.size() != static_cast<size_t>(Count())) {
    FLineStarts.resize(static_cast<size_t>(Count()));
    // After the line count has changed, the valid count must not reach past the resized array, or
    // the loop would build on entries that do not exist.
    FOffsetsValid = std::min(FOffsetsValid, Count());
  }
  // In an empty document this makes line -1, so the loop does not run.
  line = std::min(line, Count() - 1);
  while (FOffsetsValid <= line) {
    int i = FOffsetsValid;
    FLineStarts[static_cast<size_t>(i)] =
        i == 0 ? 0
               : FLineStarts[static_cast<size_t>(i - 1)] + LineLength(i - 1) +
                     (IsContinuation(i) ? 0 : 2);
    ++FOffsetsValid;
  }
}

int TMemoDocument::LineStartOffset(int y) const {
  if (Count() == 0 || y <= 0) return 0;
  // A line past the end maps to the end of the text, which lets callers use Count() as an
  // exclusive bound.
  if (y >= Count()) return TextLength();
  EnsureOffsets(y);
  return FLineStarts[static_cast<size_t>(y)];
}

int TMemoDocument::TextLength() const { return Count() == 0 ? 0 : FTextLength; }

int TMemoDocument::LineOfOffset(int offset) const {
  if (Count() == 0) return 0;
  // Brings the array to the current line count and makes at least one start known, because the
  // loop below reads entry FOffsetsValid - 1.
  EnsureOffsets(0);
  // The line found last, or the one after it, answers without a search when its known start
  // and the next line's bound the offset.
  for (int y = FLastOffsetLine; y <= FLastOffsetLine + 1; ++y)
    if (y >= 0 && y + 1 < FOffsetsValid && FLineStarts[static_cast<size_t>(y)] <= offset &&
        offset < FLineStarts[static_cast<size_t>(y + 1)])
      return FLastOffsetLine = y;
  // Extend the known starts until one lies past the offset (or every line is known).
  while (FOffsetsValid < Count() && FLineStarts[static_cast<size_t>(FOffsetsValid - 1)] <= offset)
    EnsureOffsets(FOffsetsValid);
  auto begin = FLineStarts.begin();
  // The search stops at the known prefix; entries behind it may be stale and out of order.
  auto it = std::upper_bound(begin, begin + FOffsetsValid, offset);
  return FLastOffsetLine = std::max(0, static_cast<int>(it - begin) - 1);
}

// The column is clamped to the line, so a caret in virtual space gets the offset of the line's
// end.
int TMemoDocument::PosToOffset(int x, int y) const {
  if (Count() == 0 || y < 0) return 0;
  if (y >= Count()) return TextLength();
  return LineStartOffset(y) + std::clamp(x, 0, LineLength(y));
}

TMemoPos TMemoDocument::OffsetToPos(int offset) const {
  if (offset < 0 || Count() == 0 || offset > TextLength()) return {0, 0};
  int y = LineOfOffset(offset);
  // An offset inside a hard break is pulled back to the line's end: with a line of length 2
  // starting at 3, offset 6 gives column 2 rather than 3.
  return {std::min(offset - LineStartOffset(y), LineLength(y)), y};
}

int TMemoDocument::ParagraphStartLine(int y) const {
  // The inner max keeps the upper bound at 0 when there are no lines, since std::clamp needs low
  // <= high.
  y = std::clamp(y, 0, std::max(Count() - 1, 0));
  while (y > 0 && IsContinuation(y)) --y;
  return y;
}

int TMemoDocument::ParagraphEndLine(int y) const {
  y = std::clamp(y, 0, std::max(Count() - 1, 0));
  while (y + 1 < Count() && IsContinuation(y + 1)) ++y;
  return y;
}

TTextPos TMemoDocument::ToTextPos(TMemoPos pos) const {
  if (Count() == 0) return {std::max(pos.X, 0), 0};
  int y = std::clamp(pos.Y, 0, Count() - 1);
  // Continuation lines at or above y do not start paragraphs.
  const void* const* items = FWrappedLines.List();
  // FWrappedLines holds continuation line indexes in ascending order, stored in the pointer slots
  // themselves. Both this search and the one in ToDisplayPos depend on that order.
  int before = static_cast<int>(std::upper_bound(items, items + FWrappedLines.Count(), y,
                                                 [](int value, const void* item) {
                                                   return value < static_cast<int>(reinterpret_cast<intptr_t>(item));
                                                 }) - items);
  int first = ParagraphStartLine(y);
  // A soft break adds nothing to the offsets, so the difference between the two starts is exactly
  // the text in the earlier pieces.
  return {LineStartOffset(y) - LineStartOffset(first) + std::max(pos.X, 0), y - before};
}

TMemoPos TMemoDocument::ToDisplayPos(TTextPos pos) const {
  if (Count() == 0) return {0, 0};
  int paragraph = std::max(pos.Y, 0);
  // Paragraph p starts at line p + k, k being the continuations before it: those whose
  // paragraph (index - rank - 1) lies before p.
  int lo = 0, hi = FWrappedLines.Count();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (FWrappedLines.Get(mid) - mid <= paragraph) lo = mid + 1; else hi = mid;
  }
  int y = paragraph + lo;
  int x = std::max(pos.X, 0);
  if (y >= Count()) return {LineLength(Count() - 1), Count() - 1};
  // A column equal to a piece's length moves on to column 0 of the next piece. The last piece
  // takes whatever remains, even past its end, so a virtual column comes back unchanged.
  while (y + 1 < Count() && IsContinuation(y + 1) && x >= LineLength(y)) {
    x -= LineLength(y);
    ++y;
  }
  return {x, y};
}

String TMemoDocument::TextBetween(int fromOffset, int toOffset) const {
  String out;
  AppendTextBetween(out, fromOffset, toOffset);
  return out;
}

void TMemoDocument::AppendTextBetween(String& out, int fromOffset, int toOffset) const {
  int total = TextLength();
  fromOffset = std::clamp(fromOffset, 0, total);
  // The lower bound is the clamped start, so a reversed range becomes empty instead of giving a
  // negative length.
  toOffset = std::clamp(toOffset, fromOffset, total);
  if (fromOffset == toOffset) return;
  int y = LineOfOffset(fromOffset);
  int pos = fromOffset;
  while (pos < toOffset && y < Count()) {
    int start = LineStartOffset(y);
    int end = start + LineLength(y);
    if (pos < end) {
      int stop = std::min(toOffset, end);
      out += LineView(y).substr(static_cast<size_t>(pos - start), static_cast<size_t>(stop - pos));
      pos = stop;
    }
    if (pos >= toOffset || y + 1 >= Count()) break;
    if (!IsContinuation(y + 1)) {
      // The range may end between CR and LF: with the line's end at 5 and toOffset 6, just the CR
      // is appended.
      int breakEnd = std::min(toOffset, end + 2);
      out += std::u16string_view(u"\r\n").substr(0, static_cast<size_t>(breakEnd - std::max(pos, end)));
    }
    ++y;
    pos = LineStartOffset(y);
  }
}

// Clamps the columns to the line, then widens them so that neither edge cuts a surrogate pair.
// With a pair at columns 1 and 2, the range 2 to 3 becomes 1 to 3, so the result can be wider than
// what was asked for.
std::pair<int, int> TMemoDocument::BlockColumnsOnLine(const String& line, int left, int right) {
  const int length = static_cast<int>(line.size());
  left = std::clamp(left, 0, length);
  right = std::clamp(right, left, length);
  if (left > 0 && left < length && IsLowSurrogate(line[static_cast<size_t>(left)])) --left;
  if (right > 0 && right < length && IsLowSurrogate(line[static_cast<size_t>(right)])) ++right;
  return {left, right};
}

String TMemoDocument::SelText(const TCaretState& state, TSelectionMode mode) const {
  if (mode == smBlock) {
    const TBlockRect& r = state.BlockRect;
    String out;
    if (r.Empty()) return out;
    const size_t width = static_cast<size_t>(r.Right - r.Left);
    for (int y = r.Top; y <= r.Bottom; ++y) {
      String piece;
      if (y >= 0 && y < Count()) {
        String line = Line(y);
        if (r.Left < static_cast<int>(line.size())) {
          auto [left, right] = BlockColumnsOnLine(line, r.Left, r.Right);
          piece = line.substr(static_cast<size_t>(left), static_cast<size_t>(right - left));
        }
      }
      // Short rows, and rows outside the document, are filled with blanks to keep the block
      // rectangular. Columns 4 to 8 of "abcdef" give "ef" and two blanks.
      if (piece.size() < width) piece.append(width - piece.size(), u' ');
      out += piece + u"\r\n";
    }
    return out;
  }
  // The selection may have been made backwards, so its ends are put in order before they become
  // offsets.
  TMemoPos a = std::min(state.SelStart, state.SelEnd);
  TMemoPos b = std::max(state.SelStart, state.SelEnd);
  return TextBetween(PosToOffset(a.X, a.Y), PosToOffset(b.X, b.Y));
}

int TMemoDocument::SelStart(const TCaretState& state) const {
  TMemoPos a = state.HasSelection() ? std::min(state.SelStart, state.SelEnd) : state.SelStart;
  return PosToOffset(a.X, a.Y);
}

int TMemoDocument::SelLength(const TCaretState& state, TSelectionMode mode) const {
  // Counts the text that SelText builds, so in block mode the padding and the CR LF after each row
  // are included.
  return static_cast<int>(SelText(state, mode).size());
}

TCaretState TMemoDocument::SetSelStart(const TCaretState& state, int offset) const {
  int length = SelLength(state, smText);
  TCaretState out = state;
  out.SelStart = OffsetToPos(offset);
  out.SelEnd = OffsetToPos(offset + length);
  return out;
}

TCaretState TMemoDocument::SetSelLength(const TCaretState& state, int length) const {
  TCaretState out = state;
  // SelStart gives the earlier end, so a selection made backwards runs forwards from here on.
  int start = SelStart(state);
  out.SelStart = OffsetToPos(start);
  out.SelEnd = OffsetToPos(start + length);
  return out;
}

// -- caret placement

TCaretState TMemoDocument::CaretToTrimmedLineEnd(const TEditContext& ctx) {
  TOperation op(*this, true);
  TCaretState state = ctx.State;
  if (Count() == 0) return state;
  const int y = std::clamp(state.Caret.Y, 0, Count() - 1);
  // The end of a piece with a continuation is inside the paragraph, so its blanks are not trailing
  // ones and stay.
  if (y + 1 < Count() && IsContinuation(y + 1)) {
    state.Caret = {LineLength(y), y};
  } else {
    // With word wrap the blanks may fill more than the last piece: the caret goes to the end of
    // the paragraph as it stands after the trim.
    const int paragraph = ToTextPos({0, y}).Y;
    if (CanEdit() && !ctx.ReadOnly) TrimLineEnd(y);
    // The trim may have changed how many lines the paragraph takes, so its last line is looked up
    // again from the paragraph number, not from y.
    const int last = ParagraphEndLine(ToDisplayPos({0, paragraph}).Y);
    state.Caret = {LineLength(last), last};
  }
  state.SelStart = state.SelEnd = state.Caret;
  return state;
}

// Resolves a requested place into a caret, trimming the line being left on the way. A negative x
// asks for the end of the line above. Just the caret is set; the selection ends in the returned
// state are those of ctx.
TCaretState TMemoDocument::PlaceCaret(const TEditContext& ctx, int x, int y) {
  TOperation op(*this, true);
  TCaretState state = ctx.State;
  // The clamp below needs at least one line to have a valid range.
  if (Count() == 0) ReplaceText(0, 0, u"");
  y = std::clamp(y, 0, Count() - 1);
  int oldY = state.Caret.Y;
  // Leaving a line drops its trailing spaces (not in front of its continuation). A replay places
  // its caret without trimming: the records expect the text as they left it.
  if (y != oldY && oldY >= 0 && oldY < Count() && (ctx.TrimTrailingSpaces || WrapActive()) &&
      !FUndo->IsPerforming && !(oldY + 1 < Count() && IsContinuation(oldY + 1))) {
    // A column past the end of a piece that a continuation follows stays at the piece's end,
    // as it does below: the place must not run on into the next piece's text.
    int column = std::max(x, 0);
    const bool pieceEnd = y + 1 < Count() && IsContinuation(y + 1) && column >= LineLength(y);
    if (pieceEnd) column = LineLength(y);
    // The target is taken as a paragraph position before the trim, because trimming can wrap the
    // text again and shift the display lines below.
    TTextPos target = ToTextPos({column, y});
    if (TrimLineEnd(oldY)) {
      TMemoPos moved = ToDisplayPos(target);
      // The end of a piece is also the start of the next: the caret stays on the piece clicked.
      if (pieceEnd && moved.X == 0 && moved.Y > 0 && IsContinuation(moved.Y))
        moved = {LineLength(moved.Y - 1), moved.Y - 1};
      y = moved.Y;
      // A negative x is kept as it is, since the step to the line above is still to be made
      // further down.
      if (x >= 0) x = moved.X;
    }
  }
  if (x < 0) {
    if (y == 0) {
      x = 0;
    } else {
      --y;
      x = LineLength(y);
    }
  }
  // Past the end of a paragraph's last piece, with AutoExpand, the caret stands in virtual space:
  // the column is kept and the line holds no blank there until something is typed at it.
  const int length = LineLength(y);
  const bool lastPiece = !(y + 1 < Count() && IsContinuation(y + 1));
  // With a line of length 5 and x at 9, the caret stays at 9 on a last piece with AutoExpand and
  // goes to 5 otherwise.
  if (x > length && !(ctx.AutoExpand && lastPiece)) x = length;
  state.Caret = {x, y};
  return state;
}

TMemoPos TMemoDocument::StepLeft(TMemoPos pos) const {
  if (Count() == 0) return {0, 0};
  if (pos.X <= 0) {
    if (pos.Y <= 0) return {0, 0};
    return {LineLength(pos.Y - 1), pos.Y - 1};
  }
  int x = pos.X - 1;
  // Both checks are needed before the text is read: x - 1 must exist, and in virtual space there
  // is no character at x.
  if (x > 0 && x < LineLength(pos.Y)) {
    String line = Line(pos.Y);
    if (IsLowSurrogate(line[static_cast<size_t>(x)]) && IsHighSurrogate(line[static_cast<size_t>(x - 1)])) --x;
  }
  return {x, pos.Y};
}

TMemoPos TMemoDocument::CharStart(TMemoPos pos) const {
  if (pos.Y < 0 || pos.Y >= Count() || pos.X <= 0 || pos.X >= LineLength(pos.Y)) return pos;
  const String line = Line(pos.Y);
  if (IsLowSurrogate(line[static_cast<size_t>(pos.X)]) && IsHighSurrogate(line[static_cast<size_t>(pos.X - 1)])) --pos.X;
  return pos;
}

TMemoPos TMemoDocument::PlaceInText(TMemoPos pos) const {
  if (Count() == 0) return pos;
  pos.Y = std::clamp(pos.Y, 0, Count() - 1);
  // Past a piece that is continued there is no virtual space, as the text runs on in the next
  // line. On a last piece the column is kept, and CharStart leaves such a column alone.
  if (pos.Y + 1 < Count() && IsContinuation(pos.Y + 1)) pos.X = std::min(pos.X, LineLength(pos.Y));
  return CharStart(pos);
}

// Tells how many blanks must go in before text typed in virtual space lands at its column: a line
// of length 5 and a place at column 9 give 4.
int TMemoDocument::BlanksToInsertAt(const TEditContext& ctx, TMemoPos place) const {
  if (Count() == 0 || !ctx.AutoExpand) return 0;
  const int y = std::clamp(place.Y, 0, Count() - 1);
  const bool lastRow = !(y + 1 < Count() && IsContinuation(y + 1));
  return lastRow ? std::max(place.X - LineLength(y), 0) : 0;
}

TCaretState TMemoDocument::CaretInText(TCaretState state) const {
  if (Count() == 0) return state;
  // Read before the caret moves. Without a selection both ends must follow the caret; with one
  // they stay where they were.
  const bool collapsed = !state.HasSelection();
  state.Caret = PlaceInText(state.Caret);
  if (collapsed) state.SelStart = state.SelEnd = state.Caret;
  return state;
}

TMemoPos TMemoDocument::StepRight(TMemoPos pos) const {
  if (Count() == 0) return {0, 0};
  int length = LineLength(pos.Y);
  if (pos.X >= length) {
    if (pos.Y + 1 < Count()) return {0, pos.Y + 1};
    return pos;
  }
  int x = pos.X + 1;
  if (x < length) {
    String line = Line(pos.Y);
    // Skips the second half of a pair, so one step passes the whole character.
    if (IsLowSurrogate(line[static_cast<size_t>(x)]) && IsHighSurrogate(line[static_cast<size_t>(x - 1)])) ++x;
  }
  return {x, pos.Y};
}

// -- words

bool TMemoDocument::IsWordDelimiter(char16_t ch) const {
  // The blank counts as a delimiter even when FWordDelimiters does not contain it.
  return ch == u' ' || FWordDelimiters.find(ch) != String::npos;
}

bool TMemoDocument::IsDelimiter(char16_t ch) {
  return ch == u' ' || ch == u'"' || ch == u'\'' || ch == u',' || ch == u';';
}

bool TMemoDocument::IsWordBreak(char16_t ch) {
  return String(u" \"'(),.:;=[]").find(ch) != String::npos;
}

TMemoPos TMemoDocument::WordLeft(TMemoPos pos) const {
  if (Count() == 0) return {0, 0};
  pos.Y = std::clamp(pos.Y, 0, Count() - 1);
  // Stepping first guarantees progress from a word's start, and from column 0 it moves to the line
  // above. The line is therefore read after this step.
  pos = StepLeft(pos);
  String line = Line(pos.Y);
  // Reads x - 1, so x must be above 0; the loop condition checks that first. In "foo bar" the scan
  // from column 7 stops at 4, where a blank stands before the b.
  auto atWordStart = [&](int x) {
    return x < static_cast<int>(line.size()) && IsWordDelimiter(line[static_cast<size_t>(x - 1)]) &&
           line[static_cast<size_t>(x)] != u' ';
  };
  while (pos.X > 0 && pos.X <= static_cast<int>(line.size()) && !atWordStart(pos.X)) pos = StepLeft(pos);
  return pos;
}

TMemoPos TMemoDocument::WordRight(TMemoPos pos) const {
  if (Count() == 0) return {0, 0};
  pos.Y = std::clamp(pos.Y, 0, Count() - 1);
  String line = Line(pos.Y);
  int trimmed = static_cast<int>(line.size());
  while (trimmed > 0 && line[static_cast<size_t>(trimmed - 1)] == u' ') --trimmed;
  auto atWordStart = [&](int x) {
    return x > 0 && x < static_cast<int>(line.size()) &&
           IsWordDelimiter(line[static_cast<size_t>(x - 1)]) && line[static_cast<size_t>(x)] != u' ';
  };
  int x = pos.X + 1;
  // Starting inside a pair would split the character, so its second half is skipped.
  if (x < trimmed && IsLowSurrogate(line[static_cast<size_t>(x)])) ++x;
  while (x < trimmed && !atWordStart(x)) ++x;
  // With no further word before the trailing blanks, the next line's start is the target: in "foo
  // bar  " column 4 finds nothing up to 7 and moves down.
  if (x >= trimmed && !atWordStart(x) && pos.Y + 1 < Count()) return {0, pos.Y + 1};
  // On the last line the caret stops behind the last word, but the max keeps one already standing
  // in the trailing blanks from jumping back.
  return {std::min(x, std::max(trimmed, pos.X)), pos.Y};
}

namespace {
// Grows left and right from x until a delimiter or the line's edge. The left scan looks at x - 1,
// so a caret just behind a word still finds it: in "foo, bar" column 3 gives "foo", while column
// 4, between the comma and the blank, gives an empty result.
template <class Delim>
TWordAt WordAround(const String& line, int x, Delim isDelimiter) {
  int length = static_cast<int>(line.size());
  x = std::clamp(x, 0, length);
  int start = x, end = x;
  while (start > 0 && !isDelimiter(line[static_cast<size_t>(start - 1)])) --start;
  while (end < length && !isDelimiter(line[static_cast<size_t>(end)])) ++end;
  if (end <= start) return {};
  return {line.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)), start};
}
}  // namespace

TWordAt TMemoDocument::WordAtPos(int x, int y) const {
  if (y < 0 || y >= Count()) return {};
  // Both the fixed delimiters and the configured ones end a word here; WordAtPosHint uses the
  // fixed set of IsWordBreak instead.
  return WordAround(Line(y), x, [this](char16_t ch) { return IsDelimiter(ch) || IsWordDelimiter(ch); });
}

TWordAt TMemoDocument::WordAtPosHint(int x, int y) const {
  if (y < 0 || y >= Count()) return {};
  return WordAround(Line(y), x, IsWordBreak);
}

TWordAt TMemoDocument::WordAtCaret(TMemoPos caret) const {
  if (Count() == 0) return {};
  return WordAtPos(caret.X, std::min(caret.Y, Count() - 1));
}

TWordAt TMemoDocument::CompletionTokenAtCaret(TMemoPos caret) const {
  if (Count() == 0) return {};
  // Dots do not end the token, so a qualified name stays whole: in "call(obj.na" with the caret at
  // 11 the token is "obj.na", starting at 5.
  return WordAround(Line(std::clamp(caret.Y, 0, Count() - 1)), caret.X, [](char16_t ch) {
    return ch == u' ' || ch == u'"' || ch == u'\'' || ch == u'(' || ch == u')';
  });
}

TWordAt TMemoDocument::WordBeforeCaret(TMemoPos caret) const {
  if (Count() == 0) return {};
  String line = Line(std::clamp(caret.Y, 0, Count() - 1));
  int x = std::clamp(caret.X, 0, static_cast<int>(line.size()));
  int start = x;
  while (start > 0 && !IsWordBreak(line[static_cast<size_t>(start - 1)])) --start;
  // Text right of the caret is left out. As a dot is a break here, "call(obj.na" gives "na"
  // starting at 9. Directly behind a break the word is empty but its start is still the caret's
  // column.
  return {line.substr(static_cast<size_t>(start), static_cast<size_t>(x - start)), start};
}

// -- paragraphs

std::pair<int, int> TMemoDocument::ParagraphSpan(int paragraph) const {
  const int first = ToDisplayPos({0, paragraph}).Y;
  const int last = ParagraphEndLine(first);
  // The end excludes the paragraph's hard break. A paragraph of "abc" wrapped onto "de" at the top
  // of the text gives 0 and 5, while the next one starts at 7.
  return {LineStartOffset(first), LineStartOffset(last) + LineLength(last)};
}

