// The characters the drop-downs' typed-text rules ask about: digits, letters and the separators
// of the current format settings.
#pragma once

#include "platform/rtl/FormatSettings.h"

namespace AdvDropDown {

inline char16_t Decimal() { return FormatSettings().DecimalSeparator; }
inline char16_t Thousand() { return FormatSettings().ThousandSeparator; }
inline bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline bool IsAsciiLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

}  // namespace AdvDropDown
