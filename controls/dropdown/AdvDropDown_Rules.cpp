// The drop-down's value rules that need no window: the numeric classifier and the paste rule.
// They read the locale's separators at the moment of use and nothing else, so the fuzz target
// builds them alone.
#include <algorithm>

#include "controls/dropdown/AdvDropDown.h"
#include "controls/dropdown/AdvDropDown_Chars.h"
#include "controls/common/AdvUtil.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TextCompare.h"

using namespace AdvDropDown;

namespace {

// Letters only; the hex test in ClassifyNumber adds the digits and the minus.
bool IsHexLetter(char16_t c) { return (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }

size_t CountOf(const String& text, char16_t c) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), c));
}

// A minus only in front, and at least one character the form counts after it.
bool MinusOnlyInFront(const String& text) {
  // Looks at the first minus only. That is enough because ClassifyNumber has already turned away
  // text with two or more.
  size_t minus = text.find(u'-');
  return minus == String::npos || (minus == 0 && text.size() > 1);
}

}  // namespace

// Returns 0 for digits with an optional leading minus, 1 for a number with separators, 5 for
// hexadecimal and 2 for the rest, empty text included. The order of the tests matters: "12" would
// pass as hexadecimal too but must give 0, and "1F" gives 5.
int AdvDropDown::ClassifyNumber(const String& text) {
  if (text.empty() || CountOf(text, u'-') > 1 || CountOf(text, Decimal()) > 1) return 2;
  // "-" alone and a minus inside ("1-2") are no number of any kind.
  if (!MinusOnlyInFront(text)) return 2;
  auto all = [&](auto accepts) { return std::all_of(text.begin(), text.end(), accepts); };
  if (all([](char16_t c) { return c == u'-' || IsDigit(c); })) return 0;
  if (all([](char16_t c) { return c == u',' || c == u'-' || c == u'.' || IsDigit(c); }) &&
      std::any_of(text.begin(), text.end(), IsDigit)) {
    // Checks the distance between neighbouring thousand separators. With a comma as separator,
    // "1,234,567" has them at 1 and 5, distance 4, and gives 1. "1,2,3" has distance 2, falls
    // through to the hexadecimal test, fails on the comma and gives 2. A leading separator fails
    // too.
    bool spaced = true;
    size_t previous = String::npos;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != Thousand()) continue;
      if (i == 0 || (previous != String::npos && i - previous < 3)) spaced = false;
      previous = i;
    }
    if (spaced) return 1;
  }
  if (all([](char16_t c) { return c == u'-' || IsDigit(c) || IsHexLetter(c); })) return 5;
  return 2;
}

// Works out the paste on a copy of the text and reports whether it is accepted, the resulting text
// and the selection to set. The input is not changed.
TPasteOutcome AdvDropDown::PasteOutcome(const TPasteInput& in) {
  TPasteOutcome out;
  const int length = static_cast<int>(in.Value.size());
  // A selection outside the text is pulled in: start 10 and length 5 in a text of 4 become 4 and
  // 0, so the replace below cannot run past the end.
  const int start = std::clamp(in.SelStart, 0, length);
  const int selected = std::clamp(in.SelLength, 0, length - start);
  const int clipLength = static_cast<int>(in.Clip.size());
  // The selected characters make room: 5 in the text, 2 selected and 4 pasted count as 7. A limit
  // of 0 or less means no limit.
  if (in.MaxLength > 0 && clipLength + length - selected > in.MaxLength) return out;
  String value = in.Value;
  value.replace(static_cast<size_t>(start), static_cast<size_t>(selected), in.Clip);
  // Text pasted over a selection ends up selected itself, while a plain insertion leaves the caret
  // behind it. Pasting "xyz" at 1 in "abcd" gives start 1, length 3 with two characters selected,
  // and start 4, length 0 with none.
  out.SelStart = selected > 0 ? start : start + clipLength;
  out.SelLength = selected > 0 ? clipLength : 0;
  const bool hasMinus = value.find(u'-') != String::npos;
  switch (in.EditType) {
    case TAdvEditType::etString:
    case TAdvEditType::etPassword: out.Accepted = true; break;
    case TAdvEditType::etNumeric:
      out.Accepted = ClassifyNumber(value) == 0 && (in.Signed || !hasMinus);
      break;
    case TAdvEditType::etFloat:
    case TAdvEditType::etMoney: {
      int kind = ClassifyNumber(value);
      // Only the pasted part is searched, so a decimal separator already in the edit does not
      // refuse the paste by itself.
      bool decimalRefused = in.Precision == 0 && in.Clip.find(Decimal()) != String::npos;
      out.Accepted = (kind == 0 || kind == 1) && !decimalRefused && (in.Signed || !hasMinus) &&
                     AdvEdit::PastedAmountReads(in.Clip, value);
      break;
    }
    case TAdvEditType::etUppercase:
      value = AnsiUpperCase(value);
      out.Accepted = true;
      break;
    case TAdvEditType::etLowerCase:
      value = AnsiLowerCase(value);
      out.Accepted = true;
      break;
    case TAdvEditType::etMixedCase:
      value = AdvUtil::ToMixedCase(value);
      out.Accepted = true;
      break;
    case TAdvEditType::etAlphaNumeric:
      out.Accepted = std::all_of(value.begin(), value.end(),
                                 [](char16_t c) { return IsDigit(c) || IsAsciiLetter(c); });
      break;
    case TAdvEditType::etValidChars:
      // The comparison is exact, so upper and lower case are different characters here.
      out.Accepted = std::all_of(value.begin(), value.end(), [&](char16_t c) {
        return in.ValidChars.find(c) != String::npos;
      });
      break;
    case TAdvEditType::etRange:
    case TAdvEditType::etHex: out.Accepted = false; break;
  }
  // A case conversion may lengthen the text ("ß" becomes "SS"): the limit holds for the result.
  if (in.MaxLength > 0 && static_cast<int>(value.size()) > in.MaxLength) out.Accepted = false;
  if (out.Accepted) out.Value = std::move(value);
  // Runs after the text is settled: a refused paste has no text and ends with 0 and 0, and a
  // conversion that shortened the text cannot leave the selection beyond its end.
  out.SelStart = std::min(out.SelStart, static_cast<int>(out.Value.size()));
  out.SelLength = std::min(out.SelLength, static_cast<int>(out.Value.size()) - out.SelStart);
  return out;
}

