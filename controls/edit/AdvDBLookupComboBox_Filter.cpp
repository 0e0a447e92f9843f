// The lookup combo's filter condition: a pure function of the condition, the field's text and the
// locale. It reads whatever it is given (a condition comes from a form or a user) without raising.
#include <algorithm>
#include <vector>

#include "controls/edit/AdvDBLookupComboBox.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TextCompare.h"

namespace {

bool IsLookupOperator(char16_t c) { return c == u'&' || c == u';' || c == u'^' || c == u'|'; }

// Blanks around the operators and "=" go, then every "=" (so ">=" acts as ">").
String NormalizeCondition(const String& condition) {
  const String trimmed = Trim(condition);
  auto joins = [](char16_t c) { return IsLookupOperator(c) || c == u'='; };
  String out;
  for (size_t i = 0; i < trimmed.size(); ++i) {
    const char16_t c = trimmed[i];
    if (c == u' ') {
      const bool beforeJoin = i + 1 < trimmed.size() && joins(trimmed[i + 1]);
      const bool afterJoin = i > 0 && joins(trimmed[i - 1]);
      if (beforeJoin || afterJoin) continue;
    }
    if (c != u'=') out += c;
  }
  return out;
}

// The operand after the first occurrence of the comparison sign: blanks skipped, one leading
// double quote dropped, up to the end or a blank, a closing double quote dropped.
String ComparisonOperand(const String& term, char16_t sign) {
  size_t i = term.find(sign) + 1;
  while (i < term.size() && term[i] == u' ') ++i;
  if (i < term.size() && term[i] == u'"') ++i;
  size_t end = term.find(u' ', i);
  if (end == String::npos) end = term.size();
  String operand = term.substr(i, end - i);
  if (!operand.empty() && operand.back() == u'"') operand.pop_back();
  return operand;
}

bool ReadNumber(const String& text, int& value) {
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
  }
  return true;
}

// A date written in the locale's short date order; anything else, or a day that does not exist
// (31/02), is no date.
bool ReadLocaleDate(const String& text, const TFormatSettings& settings, TDateTime& date) {
  std::vector<String> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(settings.DateSeparator, start);
    parts.push_back(text.substr(start, end == String::npos ? String::npos : end - start));
    if (end == String::npos) break;
    start = end + 1;
  }
  if (parts.size() != 3) return false;
  // The order of day, month and year as the short date format gives them.
  const String format = UpperCase(settings.ShortDateFormat);
  size_t dayAt = format.find(u'D'), monthAt = format.find(u'M'), yearAt = format.find(u'Y');
  if (dayAt == String::npos || monthAt == String::npos || yearAt == String::npos) {
    dayAt = 0;
    monthAt = 1;
    yearAt = 2;
  }
  auto rank = [&](size_t at) {
    return static_cast<size_t>((at > dayAt) + (at > monthAt) + (at > yearAt));
  };
  int day = 0, month = 0, year = 0;
  if (!ReadNumber(parts[rank(dayAt)], day) || !ReadNumber(parts[rank(monthAt)], month) ||
      !ReadNumber(parts[rank(yearAt)], year))
    return false;
  if (day < 1 || day >= 32 || month < 1 || month > 12 || year < 1 || year > 9999) return false;
  return TryEncodeDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                       static_cast<uint16_t>(day), date);
}

// Whether the text compares greater (sign '>') or less (sign '<') than the operand: as numbers
// when both are, else as dates when both are, else as text (the first 255 characters).
bool CompareHolds(const String& text, const String& operand, char16_t sign,
                  const TFormatSettings& settings) {
  int order = 0;
  double a = 0, b = 0;
  TDateTime da = 0, db = 0;
  if (!text.empty() && !operand.empty() && TryStrToFloat(text, a, settings) &&
      TryStrToFloat(operand, b, settings)) {
    order = a < b ? -1 : a > b ? 1 : 0;
  } else if (ReadLocaleDate(text, settings, da) && ReadLocaleDate(operand, settings, db)) {
    order = da < db ? -1 : da > db ? 1 : 0;
  } else {
    order = CompareStr(std::u16string_view(text).substr(0, 255),
                       std::u16string_view(operand).substr(0, 255));
  }
  return sign == u'>' ? order > 0 : order < 0;
}

// "*" any run, "?" one character, every other character itself; the whole text must be used.
// The classic one-pass match that returns to the last star: no backtracking explosion.
bool WildcardMatch(const String& pattern, const String& text) {
  size_t p = 0, t = 0, starP = String::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starT = t;
    } else if (starP != String::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool MatchLookupTerm(const String& term, const String& text, const TFormatSettings& settings) {
  for (char16_t sign : {u'>', u'<'}) {
    if (term.find(sign) != String::npos &&
        CompareHolds(text, ComparisonOperand(term, sign), sign, settings))
      return true;
  }
  // Quotes are skipped and a "!" anywhere inverts the outcome.
  String pattern;
  bool invert = false;
  for (char16_t c : term) {
    if (c == u'!')
      invert = true;
    else if (c != u'"')
      pattern += c;
  }
  return WildcardMatch(pattern, text) != invert;
}

}  // namespace

bool AdvDBLookupComboBox::MatchLookupFilter(const String& condition, const String& text,
                                            const TFormatSettings& settings) {
  const String normalized = NormalizeCondition(AnsiUpperCase(condition));
  const String upperText = AnsiUpperCase(text);
  bool result = false;
  char16_t join = 0;  // none before the first piece
  size_t start = 0;
  for (size_t i = 0; i <= normalized.size(); ++i) {
    if (i < normalized.size() && !IsLookupOperator(normalized[i])) continue;
    const bool match = MatchLookupTerm(normalized.substr(start, i - start), upperText, settings);
    if (join == 0)
      result = match;
    else if (join == u'&')
      result = result && match;
    else
      result = result || match;
    if (i < normalized.size()) join = normalized[i];
    start = i + 1;
  }
  return result;
}
