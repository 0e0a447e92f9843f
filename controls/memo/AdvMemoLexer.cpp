#include "controls/memo/AdvMemoLexer.h"

#include <cstring>

#include "platform/rtl/TextCompare.h"

namespace AdvMemo {

namespace {

bool IsPieceDelimiter(char16_t c) { return c == u' ' || c == u'"' || c == u'\'' || c == u','; }
bool IsWordStop(char16_t c) { return c == u' ' || c == u';' || c == u':'; }
bool Contains(const String& s, char16_t c) { return s.find(c) != String::npos; }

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

std::vector<String> SplitTokens(const String& line, char16_t escapeChar) {
  std::vector<String> out;
  String current;
  bool currentDelim = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char16_t c = line[i];
    bool delim = IsPieceDelimiter(c);
    if (!current.empty() && delim != currentDelim) {
      out.push_back(current);
      current.clear();
    }
    if (current.empty()) currentDelim = delim;
    current += c;
    if (escapeChar && c == escapeChar && i + 1 < line.size()) current += line[++i];
  }
  if (!current.empty()) out.push_back(current);
  return out;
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

char16_t TMemoLexer::EscapeChar() const {
  return FStyler && !FStyler->EscapeChar.empty() ? FStyler->EscapeChar[0] : 0;
}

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
  for (const String& piece : pieces) {
    if (FUrlAware && IsURL(piece)) continue;
    if (!FStyler->HasBlockComment()) continue;
    String t = piece;
    while (!t.empty()) {
      if (!state.InComment && !state.InString) {
        TFoundText f = FStyler->FindBlockCommentStart(t);
        if (f.Pos == 1) {
          state.InComment = true;
          t.erase(0, static_cast<size_t>(f.Length));
        }
      }
      if (!t.empty() && state.InComment && !state.InString) {
        TFoundText f = FStyler->FindBlockCommentEnd(t);
        if (f.Pos == 1) {
          state.InComment = false;
          t.erase(0, static_cast<size_t>(f.Length));
        }
      }
      if (!t.empty() && !state.InComment && !state.InString && !FStyler->LineComment.empty() &&
          t.rfind(FStyler->LineComment, 0) == 0)
        return;  // the rest of the line is a comment
      if (!t.empty() && !state.InComment) {
        TElementStyles* styles = FStyler->ElementStyles();
        for (int i = 0; i < styles->Count() && !t.empty(); ++i) {
          TElementStyle* s = styles->Items(i);
          if (s->StyleType() != stBracket || s->BracketStart() == 0) continue;
          if (!state.InString) {
            state.OpenChar = s->BracketStart();
            state.CloseChar = s->BracketEnd();
            state.StyleIndex = i;
          } else if (escape && t[0] == escape) {
            t.erase(0, std::min<size_t>(2, t.size()));
            if (t.empty()) break;
          }
          if (prev == FStyler->QuoteGuard) continue;
          if (state.CloseChar != 0) {
            if (t[0] == state.OpenChar || t[0] == state.CloseChar) {
              state.InString = !state.InString;
              break;
            }
          } else {
            if (state.InString && IsDelimiter(t[0])) state.InString = false;
            if (t[0] == state.OpenChar) state.InString = true;
          }
        }
      }
      if (t.empty()) break;
      prev = String(1, t[0]);
      t.erase(0, 1);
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

bool TMemoLexer::ScanNumber(const String& w, size_t p, size_t& end) const {
  String upper = UpperCase(w);
  String allowed = FNumberChars;
  size_t i = p;
  if (!FHexPrefix.empty() && upper.find(FHexPrefix) == p) {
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
  String w = piece;
  size_t p = 0;  // the scan position, 0-based
  bool W = true, S = false;
  String prev;
  while (!w.empty() && p < w.size()) {
    if (!S) W = p == 0 || w[p] == u' ' || FSymbolChars.empty() || Contains(FSymbolChars, w[p]);
    S = false;
    // Block comments.
    if (!state.InString && blockComments) {
      if (state.InComment) {
        TFoundText f = FStyler->FindBlockCommentEnd(w);
        if (f.Pos == 0) {
          emit(w);
          return;
        }
        size_t upTo = static_cast<size_t>(f.Pos - 1 + f.Length);
        emit(w.substr(0, upTo));
        w.erase(0, upTo);
        p = 0;
        state.InComment = false;
        S = true;
        if (w.empty()) return;
      } else {
        TFoundText f = FStyler->FindBlockCommentStart(w);
        if (f.Pos > 0 && static_cast<size_t>(f.Pos - 1) == p) {
          state.InComment = true;
          emit(w.substr(p, static_cast<size_t>(f.Length)));
          w.erase(0, p + static_cast<size_t>(f.Length));
          p = 0;
          S = true;
          if (w.empty()) return;
        }
      }
    }
    // Line comments and string literals.
    if (!S && !state.InComment) {
      if (!state.InString) {
        const String& lc = FStyler->LineComment;
        if (!lc.empty() && w.find(lc) == p) {
          state.InComment = true;
          emit(w.substr(p));
          lineComment = true;
          return;
        }
      }
      if (state.InString && state.OpenChar != 0) {
        if (escape && w[p] == escape) {
          emit(w.substr(p, 1));
          w.erase(p, 1);
          if (p < w.size()) {
            emit(w.substr(p, 1));
            w.erase(p, 1);
          }
          if (p >= w.size()) return;
        } else if ((w[p] == state.CloseChar ||
                    (state.CloseChar == 0 && p + 1 < w.size() && IsDelimiter(w[p + 1]))) &&
                   prev != FStyler->QuoteGuard) {
          emit(w.substr(p, 1));
          w.erase(p, 1);
          state.InString = false;
          W = false;
        } else {
          emit(w.substr(p, 1));
          prev = String(1, w[p]);
          ++p;
          if (p >= w.size()) {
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
          if (w[p] == state.OpenChar && prev != FStyler->QuoteGuard) {
            state.InString = true;
            break;
          }
        }
        if (state.InString) {
          emit(w.substr(p, 1));
          w.erase(p, 1);
          continue;
        }
      }
    }
    // Symbols.
    if (!S) {
      for (int i = 0; i < styles->Count(); ++i) {
        TElementStyle* s = styles->Items(i);
        if (s->StyleType() != stSymbol || !Contains(s->Symbols(), w[p])) continue;
        state.IsSymbol = true;
        state.StyleIndex = i;
        emit(w.substr(p, 1));
        w.erase(p, 1);
        W = true;
        S = true;
        break;
      }
    }
    // Numbers.
    size_t end = 0;
    if (!S && W && p < w.size() && Contains(FNumberStart, UpperCase(w.substr(p, 1))[0]) && ScanNumber(w, p, end)) {
      state.IsNumber = true;
      state.IsSymbol = state.IsKeyword = state.InComment = false;
      emit(w.substr(p, end - p));
      w.erase(p, end - p);
      W = false;
      S = true;
    }
    // Keywords.
    if (!S && p < w.size()) {
      prev = String(1, w[p]);
      size_t stop = p + 1;
      while (stop < w.size() && !IsWordStop(w[stop]) && !Contains(FSymbolChars, w[stop])) ++stop;
      String word = w.substr(p, stop - p);
      int styleIndex = -1;
      if (!word.empty() && W && IsKeyword(word, styleIndex)) {
        state.IsKeyword = true;
        state.StyleIndex = styleIndex;
        if (FStyler->CustomKeywordDraw) {
          out.EmitCustom(word, state);
          state.IsKeyword = false;
        } else {
          emit(word);
        }
        w.erase(p, word.size());
        S = true;
      }
    }
    // Any other character.
    if (!S && p < w.size()) {
      emit(w.substr(p, 1));
      prev = String(1, w[p]);
      ++p;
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
