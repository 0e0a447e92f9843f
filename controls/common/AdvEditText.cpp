// The text rules of the enhanced edit.
#include "controls/common/AdvEditText.h"

#include <cmath>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"

namespace AdvEdit {

namespace {

bool IsDecimalDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHexLetter(char16_t c) { return (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }
// Both case helpers change ASCII letters alone, whose two cases lie 32 apart; every other
// character comes back as it was.
char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? c - 32 : c; }
char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; }

bool IsDelimiter(char16_t c) {
  switch (c) {
    case u' ': case u'"': case u'$': case u'&': case u'\'': case u'(': case u')': case u'*':
    case u',': case u'-': case u'.': case u'/': case u':': case u'[': case u'\\': case u']':
      return true;
    default: return false;
  }
}

}  // namespace

// Runs three tests side by side in one pass: each flag starts true and is cleared by a character
// that does not fit, while minus signs and decimal separators are counted for the final verdict.
int NumberKind(const String& s) {
  if (s.empty()) return 2;
  const char16_t thousand = FormatSettings().ThousandSeparator;
  const char16_t decimal = FormatSettings().DecimalSeparator;
  bool isInteger = true, isNumber = true, isHex = true;
  int minus = 0, decimals = 0;
  int lastThousand = -1;
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    bool digit = IsDecimalDigit(c);
    if (!digit && c != u'-') isInteger = false;
    if (!digit && c != u',' && c != u'-' && c != u'.') isNumber = false;
    if (c == thousand) {
      // A thousand separator never leads and stands at least three places after the last one.
      if (i == 0 || (lastThousand >= 0 && static_cast<int>(i) - lastThousand < 3))
        isNumber = false;
      lastThousand = static_cast<int>(i);
    }
    if (!digit && c != u'-' && !IsHexLetter(c)) isHex = false;
    if (c == u'-') ++minus;
    if (c == decimal) ++decimals;
  }
  // Plain digits pass all three tests, so the order decides: "12" gives 0, not 5, while "1A" fails
  // the first two and gives 5.
  int kind = isInteger ? 0 : isNumber ? 1 : isHex ? 5 : 2;
  // The counts overrule the flags: "1-2-3" passes the integer test but ends as 2.
  if (minus > 1 || decimals > 1) kind = 2;
  return kind;
}

String StripThousandSeparators(const String& s) {
  const char16_t thousand = FormatSettings().ThousandSeparator;
  String out;
  out.reserve(s.size());
  for (char16_t c : s)
    if (c != thousand) out += c;
  return out;
}

double ParseFloatText(const String& s) {
  double value = 0;
  if (!TryStrToFloat(StripThousandSeparators(s), value) || !std::isfinite(value)) return 0;
  return value;
}

bool PastedAmountReads(const String& clip, const String& value) {
  const char16_t thousand = FormatSettings().ThousandSeparator;
  const char16_t decimal = FormatSettings().DecimalSeparator;
  const size_t fraction = clip.find(decimal);
  for (size_t i = clip.find(thousand); i != String::npos; i = clip.find(thousand, i + 1)) {
    // With "," for thousands and "." for decimals, "1.234,56" stops here: its "," at index 5 lies
    // behind the "." at index 1.
    if (fraction != String::npos && i > fraction) return false;
    size_t end = i + 1;
    while (end < clip.size() && IsDecimalDigit(clip[end])) ++end;
    // In "1,5" the separator is at 1 and the digit run ends at 3, which makes one digit, so the
    // paste is refused.
    if (end - i - 1 != 3) return false;
    if (end < clip.size() && clip[end] != thousand && clip[end] != decimal) return false;
  }
  if (value.empty() || value == u"-") return true;
  double number = 0;
  return TryStrToFloat(StripThousandSeparators(value), number);
}

uint32_t HexToInt(const String& s) {
  uint32_t sum = 0;
  for (char16_t c : s) {
    // A character that is no digit still takes up a place: "1-A" runs through 1, 16 and 266.
    uint32_t digit = 0;
    if (IsDecimalDigit(c)) digit = c - u'0';
    else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    sum = sum * 16 + digit;  // wraps modulo 2^32
  }
  return sum;
}

// Rewrites the copy from left to right. Each step sets the flag that decides the case of the next
// letter, and the prefix tests look at the part already rewritten, so "mc" is found as "Mc"
// whatever its case was in the input.
String MixedCaseText(const String& s) {
  String out = s;
  bool capitalise = true;
  const size_t n = out.size();
  size_t firstMc = String::npos;  // 0-based start of the first " Mc" found so far
  for (size_t i = 0; i < n; ++i) {
    char16_t c = out[i];
    if (IsDelimiter(c)) {
      capitalise = true;
    } else {
      out[i] = capitalise ? AsciiUpper(c) : AsciiLower(c);
      capitalise = false;
    }
    const size_t pos = i + 1;  // 1-based position of the character just written
    // In "john mcdonald" the match starts at 4 and is complete at position 7, so the "d" that
    // follows becomes "D".
    if (firstMc == String::npos && pos >= 3 && out.compare(pos - 3, 3, u" Mc") == 0)
      firstMc = pos - 3;
    if ((pos == 2 && out.compare(0, 2, u"Mc") == 0) || (pos == 3 && out.compare(0, 3, u"Mac") == 0))
      capitalise = true;
    // " Mc" found at 1-based p: its "c" stands at p + 2.
    if (firstMc != String::npos && pos == firstMc + 3 && pos > 2) capitalise = true;
    // Holds for the last three positions, so "henry iii" ends in "III". The sum is used because n
    // is unsigned and n - 3 would wrap for a short text.
    if (pos + 3 > n) {
      bool romanOne = pos >= 2 && out.compare(pos - 2, 2, u" I") == 0;
      bool romanTwo = pos >= 3 && out.compare(pos - 3, 3, u" II") == 0;
      if (romanOne || romanTwo) capitalise = true;
    }
  }
  return out;
}

}  // namespace AdvEdit
