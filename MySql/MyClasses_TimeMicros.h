// Date-times to the microsecond. The record store keeps a date-time as a number of days, which
// holds every microsecond exactly enough to come back the same up to the year 2079 (below 2^16
// days either way); a column with more fraction digits than milliseconds is read and written to
// the microsecond there, and to the millisecond beyond.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/rtl/DateTime.h"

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

struct TDateTimeMicros {
  uint16_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  uint32_t Micros = 0;
};

// The parts of a date-time, its fraction of a second in microseconds (whole milliseconds where
// the number cannot hold microseconds).
inline TDateTimeMicros SplitDateTimeMicros(TDateTime value) {
  TDateTimeMicros parts;
  if (!(std::fabs(value) < 65536.0)) {
    uint16_t ms = 0;
    DecodeDateTime(value, parts.Year, parts.Month, parts.Day, parts.Hour, parts.Minute,
                   parts.Second, ms);
    parts.Micros = ms * 1000u;
    return parts;
  }
  // Before day zero the day counts down while its time of day counts up; a time rounded up to
  // midnight belongs to the next day either way.
  double day = std::trunc(value);
  int64_t ofDay = std::llround(std::fabs(value - day) * kMicrosPerDay);
  if (ofDay >= static_cast<int64_t>(kMicrosPerDay)) {
    ofDay = 0;
    day += 1;
  }
  DecodeDate(day, parts.Year, parts.Month, parts.Day);
  parts.Micros = static_cast<uint32_t>(ofDay % 1000000);
  const int64_t seconds = ofDay / 1000000;
  parts.Second = static_cast<uint16_t>(seconds % 60);
  parts.Minute = static_cast<uint16_t>(seconds / 60 % 60);
  parts.Hour = static_cast<uint16_t>(seconds / 3600);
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
