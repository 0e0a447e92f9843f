// A stored date-time value from the external forms the store and the dataset hand each other (the
// time stamp's parts, its milliseconds), without a call for the common case. Part of unit
// MemData.
#pragma once

#include <cstdint>

#include "platform/rtl/DateTime.h"

namespace memdata {

// TimeStampToDateTime for the time stamps it accepts; false for those it refuses (it raises).
inline bool InlineDateTimeOfStamp(int64_t date, int64_t time, TDateTime& value) {
  if (time < 0 || date <= 0) return false;
  const double days = static_cast<double>(date) - DateDelta;
  value = JoinDayAndTime(days, static_cast<double>(time) / MSecsPerDay);
  return true;
}

// MSecsToTimeStamp and then TimeStampToDateTime, in line for the values every real date gives:
// whole milliseconds from day 1 of the time stamp to far below the range where the division by
// the milliseconds of a day could round up to the next day (the days stay below 2^24, where a
// double's step is under half of 1/MSecsPerDay). The arithmetic is the general routines' own,
// so each value comes out as they give it. False for the other values, which only those routines
// decide (and raise for).
inline bool InlineDateTimeOfMSecs(double msecs, TDateTime& value) {
  constexpr double InlineLimit = 1.0e15;
  if (!(msecs >= MSecsPerDay && msecs < InlineLimit)) return false;
  const auto total = static_cast<int64_t>(msecs);
  if (static_cast<double>(total) != msecs) return false;
  return InlineDateTimeOfStamp(total / MSecsPerDay, total % MSecsPerDay, value);
}

}  // namespace memdata
