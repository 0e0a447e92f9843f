// Arbitrary texts read by the time picker's parser, with and without seconds and under an
// arbitrary separator; and arbitrary displays read by the calculator under key sequences, in
// both separator locales. Nothing may raise; an accepted time must be in range and print back
// to a text the parser accepts with the same parts.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "controls/dropdown/AdvCalculatorDropdown.h"
#include "controls/dropdown/AdvTimePickerDropDown.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/UnicodeText.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

String TwoDigits(int value) {
  String text;
  text += static_cast<char16_t>(u'0' + value / 10);
  text += static_cast<char16_t>(u'0' + value % 10);
  return text;
}

void FuzzTimeText(const String& text, bool withSeconds, char16_t sep) {
  TTimeTextParts parts;
  if (!ParseTimeText(text, withSeconds, sep, parts)) return;
  Check(parts.Hour >= 0 && parts.Hour <= 23);
  Check(parts.Minute >= 0 && parts.Minute <= 59);
  Check(parts.Second >= 0 && parts.Second <= 59);
  Check(withSeconds || parts.Second == 0);
  String printed = TwoDigits(parts.Hour) + sep + TwoDigits(parts.Minute);
  if (withSeconds) printed += sep + TwoDigits(parts.Second);
  TTimeTextParts again;
  Check(ParseTimeText(printed, withSeconds, sep, again));
  Check(again.Hour == parts.Hour && again.Minute == parts.Minute && again.Second == parts.Second);
}

void FuzzCalculator(const String& display, const uint8_t* keys, size_t count, uint8_t control) {
  TCalculatorEngine engine;
  engine.Money = control & 1;
  engine.Precision = (control & 2) ? -1 : 2;
  engine.MaxLength = (control & 4) ? 8 : 0;
  engine.SetDisplay(display);
  static const int kCodes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                               14, 15, 16, 17, 18, 30, 31, 32, 33, 34, 35, 36, 37, 38};
  for (size_t i = 0; i < count; ++i) {
    engine.Key(kCodes[keys[i] % (sizeof kCodes / sizeof kCodes[0])]);
    // The display is a number or "Error", and what it reads is finite.
    Check(std::isfinite(engine.FloatValue()));
  }
  engine.Evaluate();
  Check(std::isfinite(engine.FloatValue()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t control = data[0];
  const uint8_t keyCount = data[1] % 32;
  // The locale's time separator: ':' or '.', or any other byte that is neither a digit nor a
  // blank (those are the fields' own characters).
  char16_t sep = (control & 0x10) ? u'.' : u':';
  if ((control & 0x20) && data[2] != ' ' && (data[2] < '0' || data[2] > '9')) sep = data[2];
  TFormatSettings& settings = FormatSettings();
  const bool comma = control & 0x80;
  settings.DecimalSeparator = comma ? u',' : u'.';
  settings.ThousandSeparator = comma ? u'.' : u',';
  const size_t keysAt = 3;
  const size_t keysEnd = std::min(size, keysAt + keyCount);
  const String text =
      UTF8ToString(std::string(reinterpret_cast<const char*>(data) + keysEnd, size - keysEnd));
  FuzzTimeText(text, control & 0x40, sep);
  FuzzCalculator(text, data + keysAt, keysEnd - keysAt, control);
  return 0;
}
