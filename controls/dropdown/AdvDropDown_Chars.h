// The characters the drop-downs' typed-text rules ask about: digits, letters and the separators
// of the current format settings.
#pragma once

#include "controls/common/AdvEditText.h"
#include "platform/rtl/FormatSettings.h"

namespace AdvDropDown {

inline char16_t Decimal() { return FormatSettings().DecimalSeparator; }
inline char16_t Thousand() { return FormatSettings().ThousandSeparator; }
// The types that hold a number, and so ask for Signed before they take a minus.
inline bool IsNumericType(TAdvEditType type) {
  return type == TAdvEditType::etNumeric || type == TAdvEditType::etFloat ||
         type == TAdvEditType::etMoney;
}
inline bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline bool IsAsciiLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

}  // namespace AdvDropDown
