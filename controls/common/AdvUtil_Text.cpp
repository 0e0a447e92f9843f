// Character classes, cell-text kinds, wide cell texts, line-break codings and searches.
#include <unicode/ucnv.h>

#include <array>
#include <memory>

#include "controls/common/AdvUtil.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TextCompare.h"

namespace AdvUtil {

bool IsDigitChar(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsMinusOrDigit(char16_t c) { return c == u'-' || IsDigitChar(c); }
// Reads both separators from the format settings at each call, so what counts as a number
// character follows those settings. Signs are left out here; IsSignedNumberChar adds them.
bool IsNumberChar(char16_t c) {
  const TFormatSettings& fs = FormatSettings();
  return IsDigitChar(c) || c == u'E' || c == u'e' || c == fs.ThousandSeparator ||
         c == fs.DecimalSeparator;
}
bool IsFloatChar(char16_t c) {
  return c == u'+' || c == u'-' || c == u'.' || IsDigitChar(c) || c == u'E' || c == u'e';
}
bool IsSignedNumberChar(char16_t c) { return IsNumberChar(c) || c == u'+' || c == u'-'; }
bool IsWordSeparator(char16_t c) {
  return c == u' ' || c == u'\'' || c == u',' || c == u'-' || c == u'.';
}

// Turns a number as a user types it into one with a plain point and a leading minus. With a comma
// for thousands and a point for decimals, "(1,234.50)" counts as negative, loses its bracket and
// comma, and stops at the closing bracket, giving "-1234.50".
String NormalizeNumericText(const String& text) {
  if (text.empty()) return String();
  const TFormatSettings& fs = FormatSettings();
  String s = Trim(text);
  bool negative = false;
  if (!s.empty() && s.front() == u'(' && s.back() == u')') negative = true;
  size_t start = 0;
  // Skips a prefix such as a currency sign and notes a minus on the way. The last character is not
  // skipped, so a lone "-" is left to the copying loop and comes back as "-".
  while (s.size() - start >= 2 && !IsNumberChar(s[start])) {
    if (s[start] == u'-') negative = true;
    ++start;
  }
  String result;
  for (size_t i = start; i < s.size(); ++i) {
    char16_t c = s[i];
    // Has to come before the IsFloatChar test, which accepts a point: where the point separates
    // thousands, "1.234,5" must become "1234.5".
    if (c == fs.ThousandSeparator) continue;
    if (c == fs.DecimalSeparator) {
      result += u'.';
    } else if (IsFloatChar(c)) {
      result += c;
    } else {
      break;
    }
  }
  return negative ? u"-" + result : result;
}

// Starts by assuming that the text is an integer, a decimal and a scientific number at once, and
// strikes out readings as characters contradict them. Those left are tried from the narrowest to
// the widest, so "12" is an integer although it would pass as a decimal too.
int ClassifyNumericText(std::u16string_view text) {
  if (text.empty()) return nkNotANumber;
  const TFormatSettings& fs = FormatSettings();
  bool isInt = true, isDec = true, isSci = true, hasExp = false;
  int minus = 0, decimals = 0;
  size_t lastThousand = 0;
  const size_t n = text.size();
  for (size_t i = 1; i <= n; ++i) {
    char16_t c = text[i - 1];
    const bool exp = c == u'E' || c == u'e';
    if (c != u'-' && !IsDigitChar(c)) isInt = false;
    if (exp) {
      if (hasExp) isSci = false;
      hasExp = true;
      if (i == 1) isSci = false;
    }
    if (c == u'-' && i > 1) isInt = isDec = false;
    if (i == n && (c == u'+' || c == u'-' || exp)) isSci = false;
    if (!IsMinusOrDigit(c) && c != fs.ThousandSeparator && c != fs.DecimalSeparator) isDec = false;
    if (!IsSignedNumberChar(c) || c == fs.ThousandSeparator) isSci = false;
    if (c == fs.ThousandSeparator) {
      // Positions count from 1, and 0 means no separator so far. Two separators need three
      // characters between them: in "1,234,567" they stand at 2 and 6, which passes, while in
      // "1,23,456" they stand at 2 and 5, which rules out a decimal.
      if (lastThousand > 0 && i - lastThousand < 4) isDec = false;
      lastThousand = i;
    }
    if (c == fs.DecimalSeparator) ++decimals;
    if (c == u'-') ++minus;
  }
  if (decimals > 1) return nkNotANumber;
  if (isInt) return minus > 1 ? nkNotANumber : nkInteger;
  if (isDec && !hasExp) return minus > 1 ? nkNotANumber : nkDecimal;
  // Two minus signs are allowed here, one for the number and one for its exponent, as in "-1E-5".
  if (isSci && hasExp) return minus > 2 ? nkNotANumber : nkScientific;
  return nkNotANumber;
}

// Unlike NormalizeNumericText, this neither trims nor stops at foreign characters: whatever is not
// a separator is copied as it stands.
String NormalizeDecimalText(const String& text) {
  const TFormatSettings& fs = FormatSettings();
  String result;
  result.reserve(text.size());
  for (char16_t c : text) {
    if (c == 0) break;  // the text ends at its first NUL
    if (c == fs.ThousandSeparator) continue;
    result += c == fs.DecimalSeparator ? u'.' : c;
  }
  return result;
}

int DetectTextFormat(const String& text, bool checkMarkup) {
  if (text.empty()) return tfPlain;
  if (text[0] == u'=') return tfFormula;
  if (text.compare(0, 2, u"|\\") == 0) {
    // In the coding of WideToCellText, index 3 is the low half of the first character and index 4
    // the high half of the second. So an encoded "=A" is a formula, while an encoded "=" alone has
    // just four units and counts as wide text.
    if (text.size() > 4 && text[3] == u'=' && text[4] == 0) return tfFormula;
    return tfWide;
  }
  if (text.compare(0, 2, u"{\\") == 0) return tfRichText;
  if (checkMarkup) {
    // The search minds case: "<b>x</b>" is found by its "</", but a lone "<br>" stays plain.
    for (const char16_t* tag : {u"</", u"<B", u"<I", u"<C"})
      if (text.find(tag) != String::npos) return tfMarkup;
  }
  return tfPlain;
}

// Reverses WideToCellText: after the prefix, each pair of units is the high and low byte of one
// character, so 0x20 and 0xAC give 0x20AC. An unpaired unit at the end is dropped.
String CellTextToWide(const String& text) {
  if (text.compare(0, 2, u"|\\") != 0) return text;
  // A unit above 0xFF cannot be half of a character, so such a text merely happens to begin with
  // the prefix and is returned unchanged.
  for (size_t i = 2; i < text.size(); ++i)
    if (text[i] > 0xFF) return text;
  String wide;
  wide.reserve((text.size() - 2) / 2);
  for (size_t i = 2; i + 1 < text.size(); i += 2)
    wide += static_cast<char16_t>((text[i] << 8) | text[i + 1]);
  return wide;
}

String WideToCellText(const String& wide) {
  String cell = u"|\\";
  cell.reserve(2 + wide.size() * 2);
  for (char16_t c : wide) {
    cell += static_cast<char16_t>(c >> 8);
    cell += static_cast<char16_t>(c & 0xFF);
  }
  return cell;
}

int WidePos(const String& part, const String& text) {
  if (part.empty() || text.empty()) return 0;
  size_t p = text.find(part);
  return p == String::npos ? 0 : static_cast<int>(p) + 1;
}

namespace {

// The else chain maps a unit at most once, so the result of one pair is not mapped again by the
// next.
String MapUnits(const String& text, char16_t from1, char16_t to1, char16_t from2, char16_t to2,
                char16_t from3, char16_t to3) {
  String s = text;
  for (char16_t& c : s) {
    if (c == from1) c = to1;
    else if (c == from2) c = to2;
    else if (c == from3) c = to3;
  }
  return s;
}

// The search goes on behind each match in the source text, so inserted text is not searched again.
// The searched text must not be empty, or the position would not advance and the loop would not
// end.
String ReplaceAll(const String& text, const String& what, const String& with) {
  String s;
  size_t from = 0;
  for (size_t p; (p = text.find(what, from)) != String::npos; from = p + what.size())
    s.append(text, from, p - from).append(with);
  return s.append(text, from, String::npos);
}

}  // namespace

String EncodeCellLineBreaks(const String& text) {
  // The carriage return decides: a text with line feeds alone is returned as it is.
  if (text.find(u'\r') == String::npos) return text;
  return MapUnits(text, 13, 9, 10, 8, 0, 1);
}

String DecodeCellLineBreaks(const String& text, bool multiLine) {
  // Code 8 stands for an encoded line feed. A text without it is taken as not encoded, which keeps
  // its tabs from turning into carriage returns.
  if (text.find(u'\x08') == String::npos) return text;
  String s = MapUnits(text, 9, 13, 8, 10, 1, 0);
  if (!multiLine) return SplitFirstLine(s, false);
  return s;
}

String QuoteMultiLineField(const String& text) {
  return u"\"" + ReplaceAll(text, u"\r\n", u"\x0B") + u"\"";
}

String RestoreLineBreaks(const String& text) {
  if (text.find(u'\x0B') == String::npos) return text;
  return ReplaceAll(text, u"\x0B", u"\r\n");
}

String DecodeTildeLineBreaks(const String& text) {
  String s = ReplaceAll(text, u"~", u"\r\n");
  // A text that is just "^" stands for an empty one; a "^" within a longer text is kept.
  return s == u"^" ? String() : s;
}

String ConvertNewlineEscapes(const String& text) { return ReplaceAll(text, u"\\n", u"\r"); }

String CarriageReturnToLineFeed(const String& text) {
  String s = text;
  for (char16_t& c : s)
    if (c == u'\r') c = u'\n';
  return s;
}

// Cuts the text at its first carriage return and swallows a line feed right behind it: "a\r\nb"
// returns "a" and leaves "b". Without keepRest the text is emptied, as it also is when it holds no
// carriage return.
String SplitFirstLine(String& text, bool keepRest) {
  size_t p = text.find(u'\r');
  if (p == String::npos) {
    String line = std::move(text);
    // A moved-from string may hold anything, so it is cleared explicitly.
    text.clear();
    return line;
  }
  String line = text.substr(0, p);
  size_t rest = p + 1;
  if (rest < text.size() && text[rest] == u'\n') ++rest;
  if (keepRest) text.erase(0, rest);
  else text.clear();
  return line;
}

int CountLines(const String& text, bool multiLine) {
  if (!multiLine) return 1;
  int lines = 1;
  // A carriage return counts when at least two units follow it, so the line break ending "a\r\n"
  // adds no line, while "a\r\nb" has two.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == u'\r' && i + 2 < text.size()) ++lines;
  return lines;
}

String CollapseDoubledChar(char16_t c, const String& text) {
  return ReplaceAll(text, String(2, c), String(1, c));
}

// Looks at whole runs of the character, since a doubled one stands for itself. In "a&&b&c" the
// pair is passed over and the single "&" gives position 5. A run that ends the text is reported
// even when its length is even.
bool FindUnpairedChar(char16_t c, const String& text, int& pos) {
  pos = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != c) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && text[j] == c) ++j;
    if (j == text.size() || (j - i) % 2 == 1) {
      pos = static_cast<int>(j);  // the run's last character, counted from 1
      return true;
    }
    i = j;
  }
  return false;
}

int CountUnpairedChar(char16_t c, const String& text) {
  // The runs FindUnpairedChar stops at, counted in one pass: each run of odd length, and a run
  // that ends the text.
  int count = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != c) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && text[j] == c) ++j;
    if (j == text.size() || (j - i) % 2 == 1) ++count;
    i = j;
  }
  return count;
}

int CountChar(char16_t c, const String& text) {
  int count = 0;
  for (char16_t x : text) count += x == c;
  return count;
}

bool FindCharOutsideQuotes(const String& chars, const String& text, char16_t& found, int& pos) {
  bool inQuotes = false;
  for (size_t i = 0; i < text.size(); ++i) {
    // The quote is tested first, so it is not reported even if chars contains it. Searching
    // "\"a,b\";c" for a comma or semicolon passes over the quoted comma and finds the semicolon at
    // position 6.
    if (text[i] == u'"') inQuotes = !inQuotes;
    else if (!inQuotes && chars.find(text[i]) != String::npos) {
      found = text[i];
      pos = static_cast<int>(i) + 1;
      return true;
    }
  }
  found = 0;
  pos = -1;
  return false;
}

bool FindPos(const String& part, const String& text, int& pos) {
  // An empty part would be found at the very start, so it is turned into "not found" beforehand.
  size_t p = part.empty() ? String::npos : text.find(part);
  pos = p == String::npos ? 0 : static_cast<int>(p) + 1;
  return pos > 0;
}

int UpperPos(const String& upperPart, const String& text) {
  // Found in a copy as long as the text ("ß" stays one unit), so the position is the text's.
  int pos;
  // The text alone is converted, so the caller has to pass upperPart in upper case already.
  FindPos(upperPart, AnsiUpperCaseUnits(text), pos);
  return pos;
}

bool CharPos(char16_t c, const String& text, int& pos) {
  pos = CharIndex(c, text);
  return pos > 0;
}

int CharIndex(char16_t c, const String& text) {
  size_t p = text.find(c);
  return p == String::npos ? 0 : static_cast<int>(p) + 1;
}

String TakeToken(String& text, const String& delimiter) {
  size_t p = delimiter.empty() ? String::npos : text.find(delimiter);
  // An empty result is ambiguous: either there is no delimiter and the text is untouched, or the
  // text began with one. A caller that loops has to look for the delimiter itself, as
  // SplitToStrings does.
  if (p == String::npos) return String();
  String token = text.substr(0, p);
  text.erase(0, p + delimiter.size());  // the whole delimiter goes
  return token;
}

void SplitToStrings(const String& text, const String& delimiter, TStrings& list) {
  String rest = text;
  while (!delimiter.empty() && rest.find(delimiter) != String::npos)
    list.Add(TakeToken(rest, delimiter));
  // What follows the last delimiter is added even when empty: "a;b;" gives "a", "b" and an empty
  // entry, and an empty text gives one empty entry.
  list.Add(rest);
}

void FillString(String& s, char16_t c) {
  for (char16_t& x : s) x = c;
}

String OemToAnsiText(const String& text) {
  struct Closer {
    void operator()(UConverter* c) const { ucnv_close(c); }
  };
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, Closer> cp866(ucnv_open("ibm-866", &status));
  if (U_FAILURE(status)) return text;
  // Each upper byte converted once: a long text costs no more calls into the converter.
  std::array<char16_t, 0x80> upper{};
  for (size_t k = 0; k < upper.size(); ++k) {
    const char byte = static_cast<char>(0x80 + k);
    UChar out[2];
    // ICU functions return at once when the status passed in already holds an error, so one byte
    // that fails would otherwise spoil those after it.
    status = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(cp866.get(), out, 2, &byte, 1, &status);
    // A byte that does not convert to exactly one unit keeps its own value.
    upper[k] = U_SUCCESS(status) && n == 1 ? out[0] : static_cast<char16_t>(0x80 + k);
  }
  String s = text;
  for (char16_t& c : s)
    if (c >= 0x80 && c <= 0xFF) c = upper[c - 0x80u];
  return s;
}

}  // namespace AdvUtil
