// Date-times to the microsecond. The record store keeps a date-time as a number of days, which
// holds every microsecond exactly enough to come back the same up to the year 2079 (below 2^16
// days either way); a column with more fraction digits than milliseconds is read and written to
// the microsecond there, and to the millisecond beyond.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "MySql/MyClasses_LiteralText.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/RtlMath.h"

constexpr double kMicrosPerDay = 86400000000.0;

// A time of day from its parts; the same number a time encoded from milliseconds gives when the
// microseconds are whole milliseconds. False for a part out of range.
inline bool TryEncodeTimeMicros(uint32_t h, uint32_t n, uint32_t s, uint32_t micros,
                                TDateTime& time) {
  if (h >= 24 || n >= 60 || s >= 60 || micros >= 1000000) return false;
  const int64_t total = ((static_cast<int64_t>(h) * 60 + n) * 60 + s) * 1000000 + micros;
  time = static_cast<double>(total) / kMicrosPerDay;
  return true;
}

// A date and a time of day as one value. Beyond 2^16 days the number cannot hold a microsecond:
// the fraction is cut to milliseconds there, so that a time just before midnight stays on its day.
inline bool TryJoinDateTimeMicros(TDateTime date, uint32_t h, uint32_t n, uint32_t s,
                                  uint32_t micros, TDateTime& value) {
  if (!(std::fabs(date) < 65536.0)) micros -= micros % 1000;
  TDateTime time = 0;
  if (!TryEncodeTimeMicros(h, n, s, micros, time)) return false;
  value = JoinDayAndTime(date, time);
  return true;
}

// A time's size, its sign apart, as whole seconds and a fraction in microseconds; the fraction
// is whole milliseconds beyond 2^16 days, where the number cannot hold a microsecond. Round
// refuses a size no count of milliseconds holds.
struct TTimeSize {
  int64_t Seconds = 0;
  uint32_t Micros = 0;
};

inline TTimeSize TimeSizeOf(TDateTime value) {
  const double days = std::fabs(value);
  if (days < 65536.0) {
    const int64_t micros = std::llround(days * kMicrosPerDay);
    return {micros / 1000000, static_cast<uint32_t>(micros % 1000000)};
  }
  const int64_t ms = Round(days * MSecsPerDay);
  return {ms / 1000, static_cast<uint32_t>(ms % 1000) * 1000};
}

struct TDateTimeMicros {
  uint16_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  uint32_t Micros = 0;
};

// The parts of a date-time, its fraction of a second in microseconds (whole milliseconds where
// the number cannot hold microseconds), as the literal writer decodes them.
inline TDateTimeMicros SplitDateTimeMicros(TDateTime value) {
  uint32_t micros = 0;
  const literal_text::DateTimeParts p = literal_text::DecodePartsMicros(value, micros);
  TDateTimeMicros parts;
  parts.Year = static_cast<uint16_t>(p.year);
  parts.Month = static_cast<uint16_t>(p.month);
  parts.Day = static_cast<uint16_t>(p.day);
  parts.Hour = static_cast<uint16_t>(p.hour);
  parts.Minute = static_cast<uint16_t>(p.minute);
  parts.Second = static_cast<uint16_t>(p.second);
  parts.Micros = micros;
  return parts;
}

// The first `digits` (1 to 6) fraction digits of a count of microseconds, cut as the server cuts
// a longer fraction.
inline std::string FractionDigits(uint32_t micros, uint32_t digits) {
  std::string text = std::to_string(1000000 + micros).substr(1);
  return text.substr(0, digits);
}

// "yyyy-mm-dd hh:nn:ss.f..." with `digits` (1 to 6) fraction digits, cut.
inline std::string DateTimeMicrosText(TDateTime value, uint32_t digits) {
  const TDateTimeMicros t = SplitDateTimeMicros(value);
  // Room for any 16-bit part, so that no field can be cut.
  char head[48];
  std::snprintf(head, sizeof head, "%04u-%02u-%02u %02u:%02u:%02u.", t.Year, t.Month, t.Day,
                t.Hour, t.Minute, t.Second);
  return head + FractionDigits(t.Micros, digits);
}
