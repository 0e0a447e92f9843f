// The memo's tokenizer: the lexical state that carries comments and string literals from line to
// line (ComputeLexState, with a cached state every 20 lines in the document), the cutting of a line
// into pieces and the cutting of pieces into runs of equal appearance (Tokenize). It works from a
// document and a styler alone, without a canvas, so the painter and the exports share it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "controls/memo/AdvMemoStyler.h"
#include "controls/memo/document/AdvMemoDocument.h"

namespace AdvMemo {

// The lexical state of a scan position.
struct TLexState {
  bool InComment = false;
  bool InString = false;
  bool IsNumber = false;
  bool IsKeyword = false;
  bool IsSymbol = false;
  bool InURL = false;
  bool IsHighlight = false;
  char16_t CloseChar = 0;
  char16_t OpenChar = 0;
  int StyleIndex = -1;
  bool operator==(const TLexState& o) const {
    return InComment == o.InComment && InString == o.InString && IsNumber == o.IsNumber &&
           IsKeyword == o.IsKeyword && IsSymbol == o.IsSymbol && InURL == o.InURL &&
           IsHighlight == o.IsHighlight && CloseChar == o.CloseChar && OpenChar == o.OpenChar &&
           StyleIndex == o.StyleIndex;
  }
  bool operator!=(const TLexState& o) const { return !(*this == o); }
};

// The document caches states as opaque bytes.
::TLexState PackLexState(const TLexState& state);
TLexState UnpackLexState(const ::TLexState& bytes);

// A run of text with one appearance. CustomDraw: a keyword the styler draws itself (DrawKeyword).
struct TRun {
  String Text;
  TLexState State;
  bool CustomDraw = false;
};

// Piece cutting: alternating runs of delimiters (space, double quote, apostrophe, comma) and other
// characters; an escape character stays in its run with the character after it.
std::vector<String> SplitTokens(const String& line, char16_t escapeChar);
// The piece of SplitTokens covering the column, as [Start, End); empty when the column lies
// outside the line. The mouse finds the link under a click with it.
struct TPieceSpan {
  int Start = 0;
  int End = 0;
};
TPieceSpan PieceAt(const String& line, int column, char16_t escapeChar);
// The styler's escape character: the first of its escape string (0 without a styler or string).
char16_t StylerEscapeChar(const TAdvCustomMemoStyler* styler);
bool IsURL(const String& text);

class TMemoLexer {
 public:
  // styler: the styler in use (nullptr: none, or UseStyler off).
  TMemoLexer(TAdvCustomMemoStyler* styler, bool caseSensitive, bool urlAware);

  TAdvCustomMemoStyler* Styler() const { return FStyler; }
  // The memo's delimiter test; the default is the memo's own (with a styler, its symbol
  // characters too).
  std::function<bool(char16_t)> IsDelimiter;
  bool DefaultIsDelimiter(char16_t c) const;

  // The state at the start of line n, from the nearest cached state above it; caches every 20th
  // line passed over and line n itself. Rebuilds the symbol characters.
  TLexState ComputeLexState(TMemoDocument& doc, int n);
  // Rebuilds the number character sets (each paint does).
  void PrepareNumbers();
  void RebuildSymbolChars();
  const String& SymbolChars() const { return FSymbolChars; }

  // Cuts one line into runs, starting from the given state, which it leaves as the state at the
  // start of the next line.
  std::vector<TRun> TokenizeLine(const String& line, TLexState& state) const;

  // Test hook: the lines ComputeLexState has scanned since the lexer was made.
  int64_t ScannedLines() const { return FScanned; }
  // Test hook: the characters tokenizing and line scans have read (each step counts one, each
  // search the characters it passed over); it grows with the length of the text, not faster.
  int64_t ReadChars() const { return FReadChars; }

 private:
  class TRunBuilder;
  void Tokenize(const String& piece, TLexState& state, TRunBuilder& out, bool& lineComment) const;
  bool ScanNumber(const String& upper, size_t p, bool hexAtP, size_t& end) const;
  bool IsKeyword(const String& word, int& styleIndex) const;
  void ScanLine(const String& line, TLexState& state) const;
  char16_t EscapeChar() const;

  TAdvCustomMemoStyler* FStyler;
  bool FCaseSensitive;
  bool FUrlAware;
  String FSymbolChars;
  String FNumberStart, FNumberChars, FHexPrefix;
  mutable int64_t FScanned = 0;
  mutable int64_t FReadChars = 0;
};

}  // namespace AdvMemo
