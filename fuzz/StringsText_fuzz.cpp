// A string list's comma text and delimited text as another program or a settings file wrote them,
// under the delimiter, quote and strictness the input chooses. Reading never fails and never takes
// more strings than the text has characters (and one); the list's own text reads back to the same
// strings. Anything else is a finding.
//
// Input: one settings byte (bit 0 strict, bits 1-2 the delimiter, bits 3-4 the quote), then the
// text in UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/rtl/StringList.h"
#include "platform/rtl/UnicodeText.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool SameStrings(const TStringList& a, const TStringList& b) {
  if (a.Count() != b.Count()) return false;
  for (int i = 0; i < a.Count(); ++i)
    if (a.Strings(i) != b.Strings(i)) return false;
  return true;
}

void Configure(TStringList& list, uint8_t control) {
  static const char16_t delimiters[] = {u',', u';', u'\t', u' '};
  static const char16_t quotes[] = {u'"', u'\'', u'|', u','};
  list.SetStrictDelimiter((control & 1) != 0);
  list.SetDelimiter(delimiters[(control >> 1) & 3]);
  list.SetQuoteChar(quotes[(control >> 3) & 3]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const String text =
      UTF8ToString(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  const size_t most = text.size() + 1;

  TStringList comma;
  comma.SetCommaText(text);
  Check(static_cast<size_t>(comma.Count()) <= most);
  TStringList commaAgain;
  commaAgain.SetCommaText(comma.CommaText());
  Check(SameStrings(comma, commaAgain));

  TStringList delimited;
  Configure(delimited, data[0]);
  delimited.SetDelimitedText(text);
  Check(static_cast<size_t>(delimited.Count()) <= most);
  // A quote that is the delimiter cannot be told from it: no text can hold such a list.
  if (delimited.QuoteChar() != delimited.Delimiter()) {
    TStringList again;
    Configure(again, data[0]);
    again.SetDelimitedText(delimited.DelimitedText());
    Check(SameStrings(delimited, again));
  }
  return 0;
}
