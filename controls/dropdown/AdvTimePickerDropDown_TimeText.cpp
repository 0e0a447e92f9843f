// The time picker's text parser: no window, so the fuzz target runs it alone.
#include "controls/dropdown/AdvTimePickerDropDown.h"
#include "platform/rtl/StrUtils.h"

namespace {

// An empty part passes too, which is how the seconds of a text without them get through.
bool TimeAllDigits(const String& part) {
  for (char16_t c : part)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// ReadTimeText calls this only after checking for digits and at most two characters, so the result
// stays within 0 to 99: "47" gives 4, then 4 * 10 + 7.
int TimePartValue(const String& part) {
  int value = 0;
  for (char16_t c : part) value = value * 10 + (c - u'0');
  return part.empty() ? 0 : value;
}

}  // namespace

bool ReadTimeText(const String& text, bool withSeconds, char16_t sep, TTimeTextParts& parts) {
  const String trimmed = Trim(text);
  // Blanks inside the text count towards the length, so "1 :30" passes and "1:30" doesn't.
  if (trimmed.size() != (withSeconds ? 8u : 5u)) return false;
  // The shape: a separator, a second one exactly when there are seconds, no third.
  const size_t first = text.find(sep);
  if (first == String::npos) return false;
  const String afterFirst = Trim(text.substr(first + 1));
  const size_t second = afterFirst.find(sep);
  if ((second != String::npos) != withSeconds) return false;
  if (withSeconds && Trim(afterFirst.substr(second + 1)).find(sep) != String::npos) return false;
  // Blanks read as 0: "1 " is 10.
  String filled = text;
  for (char16_t& c : filled)
    if (c == u' ') c = u'0';
  // The index first still fits because filled is as long as text. Outer blanks are zeros by now: "
  // 12:30" gives hours "012" and fails the length check.
  const String hours = Trim(filled.substr(0, first));
  String minutes = Trim(filled.substr(first + 1));
  String seconds;
  if (withSeconds) {
    const size_t next = minutes.find(sep);
    seconds = Trim(minutes.substr(next + 1));
    minutes = Trim(minutes.substr(0, next));
  }
  for (const String& part : {hours, minutes, seconds})
    if (part.size() > 2 || !TimeAllDigits(part)) return false;
  parts.Hour = TimePartValue(hours);
  parts.Minute = TimePartValue(minutes);
  parts.Second = TimePartValue(seconds);
  return true;
}

// ReadTimeText alone would accept 99:99. When only the range fails, parts has already been
// written; when the shape is wrong it is untouched.
bool ParseTimeText(const String& text, bool withSeconds, char16_t sep, TTimeTextParts& parts) {
  return ReadTimeText(text, withSeconds, sep, parts) && parts.Hour <= 23 && parts.Minute <= 59 &&
         parts.Second <= 59;
}

