#include "controls/memo/AdvMemoLexer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/rtl/TextCompare.h"

namespace AdvMemo {

namespace {

bool IsPieceDelimiter(char16_t c) { return c == u' ' || c == u'"' || c == u'\'' || c == u','; }
bool IsWordStop(char16_t c) { return c == u' ' || c == u';' || c == u':'; }
bool Contains(const String& s, char16_t c) { return s.find(c) != String::npos; }

// A search of the working text of a scan from its start, answered without building that text.
// The working text is the characters kept so far (those emitted one at a time, which stay in it)
// followed by the rest of the piece from the scan position q on; every recognised token leaves
// the piece by moving q past it. A mark's first occurrence in the working text is at the scan
// position only when it is neither wholly inside the kept characters nor straddling their end.
class TMarkScan {
 public:
  TMarkScan(const String& text, const String& kept, String mark, int64_t& read)
      : FText(text), FKept(kept), FMark(std::move(mark)), FRead(read) {}

  // After each character kept: does the mark now lie wholly inside the kept characters?
  void NoteKept() {
    if (!FInKept && !FMark.empty() && FKept.size() >= FMark.size() &&
        FKept.compare(FKept.size() - FMark.size(), FMark.size(), FMark) == 0)
      FInKept = true;
  }
  void NoteKeptCleared() { FInKept = false; }

  bool Anywhere(size_t q) { return !FMark.empty() && (FInKept || Straddles(q) || NextInRest(q) != String::npos); }
  bool FirstAt(size_t q) { return !FMark.empty() && !FInKept && !Straddles(q) && NextInRest(q) == q; }
  // The first occurrence at or after q (the rest alone, nothing kept).
  size_t NextInRest(size_t q) {
    // No occurrence lies between the last search's start and its answer.
    if (FSearched && q >= FSearchedFrom && (FNext == String::npos || FNext >= q)) return FNext;
    FNext = FText.find(FMark, q);
    FRead += static_cast<int64_t>((FNext == String::npos ? FText.size() : FNext + FMark.size()) - q);
    FSearched = true;
    FSearchedFrom = q;
    return FNext;
  }
  size_t Length() const { return FMark.size(); }

 private:
  bool Straddles(size_t q) const {
    const size_t n = FMark.size();
    for (size_t s = 1; s < n && s <= FKept.size(); ++s)
      if (FKept.compare(FKept.size() - s, s, FMark, 0, s) == 0 && FText.compare(q, n - s, FMark, s, n - s) == 0)
        return true;
    return false;
  }

  const String& FText;
  const String& FKept;
  String FMark;
  int64_t& FRead;
  bool FInKept = false;
  bool FSearched = false;
  size_t FSearchedFrom = 0;
  size_t FNext = String::npos;
};

// The block comment marks in the order the styler's search tries them: its own, then each comment
// style's. The styler answers with the first of them found anywhere, not the leftmost.
std::vector<String> BlockCommentMarks(TAdvCustomMemoStyler& styler, bool left) {
  std::vector<String> marks;
  const String& own = left ? styler.BlockCommentStart : styler.BlockCommentEnd;
  if (!own.empty()) marks.push_back(own);
  TElementStyles* styles = styler.ElementStyles();
  for (int i = 0; i < styles->Count(); ++i) {
    TElementStyle* s = styles->Items(i);
    if (s->StyleType() != stComment) continue;
    const String& mark = left ? s->CommentLeft : s->CommentRight;
    if (!mark.empty()) marks.push_back(mark);
  }
  return marks;
}

// The styler's answer for the working text: the length of the first mark found anywhere when it
// begins at the scan position, 0 otherwise.
size_t MarkAt(std::vector<TMarkScan>& marks, size_t q) {
  for (TMarkScan& m : marks)
    if (m.Anywhere(q)) return m.FirstAt(q) ? m.Length() : 0;
  return 0;
}


}  // namespace

::TLexState PackLexState(const TLexState& s) {
  ::TLexState out;
  out.Bytes[0] = static_cast<uint8_t>(s.InComment | s.InString << 1 | s.IsNumber << 2 | s.IsKeyword << 3 |
                                      s.IsSymbol << 4 | s.InURL << 5 | s.IsHighlight << 6);
  std::memcpy(out.Bytes + 2, &s.CloseChar, 2);
  std::memcpy(out.Bytes + 4, &s.OpenChar, 2);
  std::memcpy(out.Bytes + 8, &s.StyleIndex, 4);
  return out;
}

TLexState UnpackLexState(const ::TLexState& b) {
  TLexState s;
  s.InComment = b.Bytes[0] & 1;
  s.InString = b.Bytes[0] & 2;
  s.IsNumber = b.Bytes[0] & 4;
  s.IsKeyword = b.Bytes[0] & 8;
  s.IsSymbol = b.Bytes[0] & 16;
  s.InURL = b.Bytes[0] & 32;
  s.IsHighlight = b.Bytes[0] & 64;
  std::memcpy(&s.CloseChar, b.Bytes + 2, 2);
  std::memcpy(&s.OpenChar, b.Bytes + 4, 2);
  std::memcpy(&s.StyleIndex, b.Bytes + 8, 4);
  return s;
}

namespace {

// Where the piece starting at start ends: at the first character on the other side of the
// delimiter test than the piece's first one; an escape character takes the next one along.
size_t PieceEnd(const String& line, size_t start, char16_t escapeChar) {
  const bool delimiters = IsPieceDelimiter(line[start]);
  size_t i = start;
  while (i < line.size() && (i == start || IsPieceDelimiter(line[i]) == delimiters)) {
    const char16_t c = line[i++];
    if (escapeChar && c == escapeChar && i < line.size()) ++i;
  }
  return i;
}

}  // namespace

std::vector<String> SplitTokens(const String& line, char16_t escapeChar) {
  std::vector<String> out;
  for (size_t start = 0; start < line.size();) {
    const size_t end = PieceEnd(line, start, escapeChar);
    out.push_back(line.substr(start, end - start));
    start = end;
  }
  return out;
}

TPieceSpan PieceAt(const String& line, int column, char16_t escapeChar) {
  if (column < 0 || column >= static_cast<int>(line.size())) return {column, column};
  for (size_t start = 0;;) {
    const size_t end = PieceEnd(line, start, escapeChar);
    if (static_cast<int>(end) > column) return {static_cast<int>(start), static_cast<int>(end)};
    start = end;
  }
}

char16_t StylerEscapeChar(const TAdvCustomMemoStyler* styler) {
  return styler && !styler->EscapeChar.empty() ? styler->EscapeChar[0] : 0;
}

bool IsURL(const String& text) {
  String lower = LowerCase(text);
  for (const char16_t* prefix : {u"http://", u"mailto:", u"www.", u"https://", u"ftp://", u"nntp://", u"file://"})
    if (lower.rfind(prefix, 0) == 0) return true;
  return false;
}

// Gathers tokens into runs: a token of the pending run's state joins it.
class TMemoLexer::TRunBuilder {
 public:
  explicit TRunBuilder(std::vector<TRun>& out) : FOut(out) {}
  void Emit(const String& text, const TLexState& state) {
    if (text.empty()) return;
    if (FHas && state == FPending.State && !FPending.CustomDraw) {
      FPending.Text += text;
      return;
    }
    Flush();
    FPending = {text, state, false};
    FHas = true;
  }
  void EmitCustom(const String& text, const TLexState& state) {
    Flush();
    FOut.push_back({text, state, true});
  }
  void Flush() {
    if (FHas && !FPending.Text.empty()) FOut.push_back(FPending);
    FHas = false;
  }

 private:
  std::vector<TRun>& FOut;
  TRun FPending;
  bool FHas = false;
};

TMemoLexer::TMemoLexer(TAdvCustomMemoStyler* styler, bool caseSensitive, bool urlAware)
    : FStyler(styler), FCaseSensitive(caseSensitive), FUrlAware(urlAware) {
  IsDelimiter = [this](char16_t c) { return DefaultIsDelimiter(c); };
  RebuildSymbolChars();
  PrepareNumbers();
}

bool TMemoLexer::DefaultIsDelimiter(char16_t c) const {
  if (c == u' ' || c == u'"' || c == u'\'' || c == u',' || c == u';') return true;
  return FStyler && FStyler->ElementStyles()->IsSymbolChar(c);
}

char16_t TMemoLexer::EscapeChar() const { return StylerEscapeChar(FStyler); }

void TMemoLexer::RebuildSymbolChars() {
  FSymbolChars.clear();
  if (!FStyler) return;
  TElementStyles* styles = FStyler->ElementStyles();
  for (int i = 0; i < styles->Count(); ++i)
    if (styles->Items(i)->StyleType() == stSymbol) FSymbolChars += styles->Items(i)->Symbols();
}

void TMemoLexer::PrepareNumbers() {
  FNumberStart.clear();
  FNumberChars.clear();
  FHexPrefix.clear();
  if (!FStyler) return;
  FNumberStart = UpperCase(FStyler->NumberChars + FStyler->HexPrefix);
  FNumberChars = UpperCase(FStyler->NumberChars) + u"E";
  FHexPrefix = UpperCase(FStyler->HexPrefix);
}

// --- the state at the start of a line

void TMemoLexer::ScanLine(const String& line, TLexState& state) const {
  const char16_t escape = EscapeChar();
  std::vector<String> pieces = FUrlAware ? SplitTokens(line, escape) : std::vector<String>{line};
  String prev;  // the previous character as a one-character string
  const String none;  // this scan keeps nothing: the working text is the rest of the piece
  for (const String& piece : pieces) {
    if (FUrlAware && IsURL(piece)) continue;
    if (!FStyler->HasBlockComment()) continue;
    std::vector<TMarkScan> openers, closers;
    for (String& m : BlockCommentMarks(*FStyler, true)) openers.emplace_back(piece, none, std::move(m), FReadChars);
    for (String& m : BlockCommentMarks(*FStyler, false)) closers.emplace_back(piece, none, std::move(m), FReadChars);
    const size_t n = piece.size();
    size_t q = 0;  // the rest of the piece, from q on, is what is left to scan
    while (q < n) {
      ++FReadChars;
      if (!state.InComment && !state.InString) {
        if (size_t len = MarkAt(openers, q)) {
          state.InComment = true;
          q += len;
        }
      }
      if (q < n && state.InComment && !state.InString) {
        if (size_t len = MarkAt(closers, q)) {
          state.InComment = false;
          q += len;
          // An opener right after the closer opens again, as the paint reads it: the next step
          // looks at it before anything is passed over.
          continue;
        }
      }
      if (q < n && !state.InComment && !state.InString && !FStyler->LineComment.empty() &&
          piece.compare(q, FStyler->LineComment.size(), FStyler->LineComment) == 0)
        return;  // the rest of the line is a comment
      if (q < n && !state.InComment) {
        TElementStyles* styles = FStyler->ElementStyles();
        for (int i = 0; i < styles->Count() && q < n; ++i) {
          TElementStyle* s = styles->Items(i);
          if (s->StyleType() != stBracket || s->BracketStart() == 0) continue;
          if (!state.InString) {
            state.OpenChar = s->BracketStart();
            state.CloseChar = s->BracketEnd();
            state.StyleIndex = i;
          } else if (escape && piece[q] == escape) {
            q = std::min(q + 2, n);
            if (q >= n) break;
          }
          if (prev == FStyler->QuoteGuard) continue;
          if (state.CloseChar != 0) {
            if (piece[q] == state.OpenChar || piece[q] == state.CloseChar) {
              state.InString = !state.InString;
              break;
            }
          } else {
            if (state.InString && IsDelimiter(piece[q])) state.InString = false;
            if (piece[q] == state.OpenChar) state.InString = true;
          }
        }
      }
      if (q >= n) break;
      prev = String(1, piece[q]);
      ++q;
    }
  }
}

TLexState TMemoLexer::ComputeLexState(TMemoDocument& doc, int n) {
  TLexState state;
  RebuildSymbolChars();
  if (!FStyler || doc.Count() == 0) return state;
  n = std::min(n, doc.Count());
  int b = 0;
  for (int i = n - 1; i >= 0; --i) {
    if (doc.LexStateValid(i)) {
      b = i;
      state = UnpackLexState(doc.LexState(i));
      break;
    }
  }
  for (int line = b; line < n && line < doc.Count(); ++line) {
    TLexState start = state;
    ScanLine(doc.Line(line), state);
    ++FScanned;
    if (line % 20 == 0 && !doc.LexStateValid(line)) {
      TLexState keep;
      keep.InComment = start.InComment;
      keep.InString = start.InString;
      keep.CloseChar = start.CloseChar;
      keep.OpenChar = start.OpenChar;
      keep.StyleIndex = state.StyleIndex;
      doc.SetLexState(line, PackLexState(keep));
    }
  }
  TLexState result;
  result.InComment = state.InComment;
  result.InString = state.InString;
  result.CloseChar = state.CloseChar;
  result.OpenChar = state.OpenChar;
  result.StyleIndex = state.StyleIndex;
  if (n < doc.Count()) doc.SetLexState(n, PackLexState(result));
  return result;
}

// --- tokenizing

// upper: the piece upper-cased; p: the scan position in it; hexAtP: the hexadecimal prefix's
// first occurrence in the working text is at p.
bool TMemoLexer::ScanNumber(const String& upper, size_t p, bool hexAtP, size_t& end) const {
  String allowed = FNumberChars;
  size_t i = p;
  if (hexAtP) {
    allowed += u"ABCDEF";
    i = p + FHexPrefix.size();
  }
  const size_t scanStart = i;
  size_t firstDot = String::npos;
  while (i < upper.size() && Contains(allowed, upper[i])) {
    if (upper[i] == u'.') {
      if (firstDot != String::npos) {  // a second point: the number ends before the first
        end = firstDot;
        return end > scanStart;
      }
      firstDot = i;
    }
    ++i;
    if (!FHexPrefix.empty() && upper.compare(p, i - p, FHexPrefix) == 0 && !Contains(allowed, u'A'))
      allowed += u"ABCDEF";
  }
  end = i;
  return i > scanStart;
}

bool TMemoLexer::IsKeyword(const String& word, int& styleIndex) const {
  String lookup = FCaseSensitive ? word : AnsiLowerCase(word);
  TElementStyles* styles = FStyler->ElementStyles();
  for (int i = 0; i < styles->Count(); ++i) {
    TElementStyle* s = styles->Items(i);
    if (s->StyleType() != stKeyword) continue;
    s->KeyWords()->SetCaseSensitive(FCaseSensitive);
    if (s->KeyWords()->IndexOf(lookup) >= 0) {
      styleIndex = i;
      return true;
    }
  }
  return false;
}

// The scan works on the piece by position: q is where the rest begins, and the characters emitted
// one at a time (default characters, those inside a string literal) are kept in front of it, as
// the working text holds them. Searches that look at the whole working text (block comment
// openers, the line comment, the hexadecimal prefix) are answered by TMarkScan, so no step costs
// more than a few characters.
void TMemoLexer::Tokenize(const String& piece, TLexState& state, TRunBuilder& out, bool& lineComment) const {
  auto emit = [&](const String& text) {
    out.Emit(text, state);
    state.IsNumber = state.IsKeyword = state.IsSymbol = state.InURL = state.IsHighlight = false;
  };
  if (!FStyler || state.InURL || state.IsHighlight) {
    emit(piece);
    return;
  }
  const char16_t escape = EscapeChar();
  const bool blockComments = FStyler->HasBlockComment();
  TElementStyles* styles = FStyler->ElementStyles();
  const size_t n = piece.size();
  const String upper = UpperCase(piece);
  String kept, keptUpper;  // the characters kept in front of the scan position p = kept.size()
  size_t q = 0;
  std::vector<TMarkScan> openers, closers;
  if (blockComments) {
    for (String& m : BlockCommentMarks(*FStyler, true)) openers.emplace_back(piece, kept, std::move(m), FReadChars);
    for (String& m : BlockCommentMarks(*FStyler, false)) closers.emplace_back(piece, kept, std::move(m), FReadChars);
  }
  TMarkScan lineCommentMark(piece, kept, FStyler->LineComment, FReadChars);
  TMarkScan hexMark(upper, keptUpper, FHexPrefix, FReadChars);
  auto keep = [&] {
    kept += piece[q];
    keptUpper += upper[q];
    ++q;
    for (TMarkScan& m : openers) m.NoteKept();
    lineCommentMark.NoteKept();
    hexMark.NoteKept();
  };
  auto dropKept = [&] {
    kept.clear();
    keptUpper.clear();
    for (TMarkScan& m : openers) m.NoteKeptCleared();
    lineCommentMark.NoteKeptCleared();
    hexMark.NoteKeptCleared();
  };
  // Where a word starting at i ends: the next space, ";", ":" or symbol character after it.
  std::vector<size_t> wordEnd(n + 1, n);
  for (size_t i = n; i-- > 0;)
    wordEnd[i] = IsWordStop(piece[i]) || Contains(FSymbolChars, piece[i]) ? i : wordEnd[i + 1];
  // Without symbol styles every character may start a word, so a word is looked up only when a
  // keyword can match it: case mapping and canonically equal spellings make a keyword's word at
  // most a few times as long as the keyword.
  size_t longestWord = 0;
  for (int i = 0; i < styles->Count(); ++i)
    if (styles->Items(i)->StyleType() == stKeyword)
      longestWord = std::max(longestWord, 4 * static_cast<size_t>(styles->Items(i)->LongestKeyWord()));
  bool W = true, S = false;
  String prev;
  FReadChars += static_cast<int64_t>(n);  // the upper-cased copy and the word ends
  while (q < n) {
    ++FReadChars;
    const size_t p = kept.size();
    if (!S) W = p == 0 || piece[q] == u' ' || FSymbolChars.empty() || Contains(FSymbolChars, piece[q]);
    S = false;
    // Block comments.
    if (!state.InString && blockComments) {
      if (state.InComment) {
        // Nothing is ever kept here: a comment starts by dropping what was kept, and a string
        // (the only way to keep characters inside a comment) cannot end while the comment lasts.
        size_t at = String::npos, len = 0;
        for (TMarkScan& m : closers) {
          at = m.NextInRest(q);
          if (at != String::npos) {
            len = m.Length();
            break;
          }
        }
        if (at == String::npos) {
          emit(kept + piece.substr(q));
          return;
        }
        emit(kept + piece.substr(q, at + len - q));
        dropKept();
        q = at + len;
        state.InComment = false;
        S = true;
        if (q >= n) return;
      } else if (size_t len = MarkAt(openers, q)) {
        state.InComment = true;
        emit(piece.substr(q, len));
        dropKept();
        q += len;
        S = true;
        if (q >= n) return;
      }
    }
    // Line comments and string literals.
    if (!S && !state.InComment) {
      if (!state.InString && lineCommentMark.FirstAt(q)) {
        state.InComment = true;
        emit(piece.substr(q));
        lineComment = true;
        return;
      }
      if (state.InString && state.OpenChar != 0) {
        if (escape && piece[q] == escape) {
          emit(piece.substr(q, 1));
          ++q;
          if (q < n) {
            emit(piece.substr(q, 1));
            ++q;
          }
          if (q >= n) return;
        } else if ((piece[q] == state.CloseChar ||
                    (state.CloseChar == 0 && q + 1 < n && IsDelimiter(piece[q + 1]))) &&
                   prev != FStyler->QuoteGuard) {
          emit(piece.substr(q, 1));
          ++q;
          state.InString = false;
          W = false;
        } else {
          emit(piece.substr(q, 1));
          prev = String(1, piece[q]);
          keep();
          if (q >= n) {
            if (state.CloseChar == u' ') {
              state.InString = false;
              state.OpenChar = state.CloseChar = 0;
            }
            return;
          }
        }
        S = true;
      } else if (!state.InString) {
        state.OpenChar = state.CloseChar = 0;
        for (int i = 0; i < styles->Count(); ++i) {
          TElementStyle* s = styles->Items(i);
          if (s->StyleType() != stBracket) continue;
          state.CloseChar = s->BracketEnd();
          state.OpenChar = s->BracketStart();
          state.StyleIndex = i;
          if (piece[q] == state.OpenChar && prev != FStyler->QuoteGuard) {
            state.InString = true;
            break;
          }
        }
        if (state.InString) {
          emit(piece.substr(q, 1));
          ++q;
          continue;
        }
      }
    }
    // Symbols.
    if (!S) {
      for (int i = 0; i < styles->Count(); ++i) {
        TElementStyle* s = styles->Items(i);
        if (s->StyleType() != stSymbol || !Contains(s->Symbols(), piece[q])) continue;
        state.IsSymbol = true;
        state.StyleIndex = i;
        emit(piece.substr(q, 1));
        ++q;
        W = true;
        S = true;
        break;
      }
    }
    // Numbers.
    size_t end = 0;
    if (!S && W && q < n && Contains(FNumberStart, upper[q]) && ScanNumber(upper, q, hexMark.FirstAt(q), end)) {
      state.IsNumber = true;
      state.IsSymbol = state.IsKeyword = state.InComment = false;
      emit(piece.substr(q, end - q));
      q = end;
      W = false;
      S = true;
    }
    // Keywords.
    if (!S && q < n) {
      prev = String(1, piece[q]);
      int styleIndex = -1;
      if (W && wordEnd[q + 1] - q <= longestWord) {
        String word = piece.substr(q, wordEnd[q + 1] - q);
        FReadChars += static_cast<int64_t>(word.size());  // the copy and its lower-casing
        if (IsKeyword(word, styleIndex)) {
          state.IsKeyword = true;
          state.StyleIndex = styleIndex;
          if (FStyler->CustomKeywordDraw) {
            out.EmitCustom(word, state);
            state.IsKeyword = false;
          } else {
            emit(word);
          }
          q += word.size();
          S = true;
        }
      }
    }
    // Any other character.
    if (!S && q < n) {
      emit(piece.substr(q, 1));
      prev = String(1, piece[q]);
      keep();
    }
  }
}

std::vector<TRun> TMemoLexer::TokenizeLine(const String& line, TLexState& state) const {
  std::vector<TRun> runs;
  TRunBuilder out(runs);
  bool lineComment = false;
  if (!FUrlAware) {
    Tokenize(line, state, out, lineComment);
  } else {
    for (const String& piece : SplitTokens(line, EscapeChar())) {
      if (IsURL(piece)) state.InURL = true;
      Tokenize(piece, state, out, lineComment);
      state.InURL = false;
    }
  }
  out.Flush();
  if (lineComment) state.InComment = false;
  return runs;
}

}  // namespace AdvMemo
