// The memo's tokenizer under arbitrary text: the input's first byte picks the options (URL
// pieces, case-sensitive keywords), the rest is UTF-16 text loaded into a document. Every line is
// cut into runs from the state carried from line 0, and the runs must give back the line
// exactly, and the piece found at a column must be the cut piece covering it; the state at the
// start of every line is then computed from the document's cache.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "controls/memo/AdvMemoLexer.h"
#include "tests/controls/memo/SqlTestStyler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool urlAware = data[0] & 1, caseSensitive = data[0] & 2, plain = data[0] & 4;
  String text;
  for (size_t i = 1; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  TMemoDocument doc;
  doc.Lines()->SetTextFromString(text);
  TSqlTestStyler styler(nullptr);
  AdvMemo::TMemoLexer lexer(plain ? nullptr : &styler, caseSensitive, urlAware);
  AdvMemo::TLexState state;
  for (int line = 0; line < doc.Count(); ++line) {
    String joined;
    for (const AdvMemo::TRun& run : lexer.TokenizeLine(doc.Line(line), state)) joined += run.Text;
    if (joined != doc.Line(line)) {
      std::fprintf(stderr, "line %d: the runs do not give back the line\n", line);
      std::abort();
    }
    // The piece the mouse finds at a column is the cut piece covering it.
    const String& s = doc.Line(line);
    const char16_t escape = AdvMemo::StylerEscapeChar(plain ? nullptr : &styler);
    const size_t stride = s.size() / 64 + 1;  // a long line is sampled: each look-up reads from its start
    int start = 0;
    for (const String& piece : AdvMemo::SplitTokens(s, escape)) {
      const int end = start + static_cast<int>(piece.size());
      for (int column = start; column < end; column += static_cast<int>(stride)) {
        const AdvMemo::TPieceSpan at = AdvMemo::PieceAt(s, column, escape);
        if (at.Start != start || at.End != end) {
          std::fprintf(stderr, "line %d column %d: the piece found is not the piece cut\n", line, column);
          std::abort();
        }
      }
      start = end;
    }
  }
  for (int line = doc.Count() - 1; line >= 0; line -= 7) lexer.ComputeLexState(doc, line);
  return 0;
}
