/*
 * Tests dates stored as a double: whole days from 1899-12-30, with the size of the fraction as the
 * time of day. Below zero the fraction still counts forward, so -1.25 is 06:00 and -1.75 is 18:00
 * on 1899-12-29, and plain addition, flooring or comparison of the numbers gives wrong answers
 * there. Many tables therefore hold values on both sides of day zero. The first half covers
 * encoding, splitting, comparing and time stamps; the second covers formatting and parsing under
 * two sets of format settings.
 */
#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <iomanip>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/platform/rtl/FormatSettingsFixture.h"

namespace {

const TFormatSettings kInvariant = TFormatSettings::Invariant();
const TFormatSettings kMacedonian = MacedonianSettings();

// Below zero the time is subtracted, moving away from zero: day -1 at 06:00 is -1 - 0.25 = -1.25.
// Adding it would give -0.75, which is 18:00 on day zero.
TDateTime At(uint16_t y, uint16_t m, uint16_t d, uint16_t h = 0, uint16_t n = 0, uint16_t s = 0,
             uint16_t ms = 0) {
  TDateTime date = EncodeDate(y, m, d);
  TDateTime time = EncodeTime(h, n, s, ms);
  return date >= 0 ? date + time : date - time;
}

struct TParts {
  uint16_t y, m, d, h, n, s, ms;
};

TParts Decode(TDateTime dt) {
  TParts p;
  DecodeDateTime(dt, p.y, p.m, p.d, p.h, p.n, p.s, p.ms);
  return p;
}

// Known values of the calendar, before and after 1899-12-30 and at both ends of it.
const struct KnownDate {
  // The value is written out by hand and does not come from the encoder. A fraction of 86399999 /
  // 86400000 is the last millisecond of a day.
  TParts parts;
  double value;
} kKnown[] = {
    {{1899, 12, 30, 0, 0, 0, 0}, 0},
    {{1899, 12, 31, 0, 0, 0, 0}, 1},
    {{1899, 12, 30, 12, 0, 0, 0}, 0.5},
    {{1899, 12, 29, 6, 0, 0, 0}, -1.25},  // the fraction is the time even below zero
    {{1899, 12, 29, 18, 0, 0, 0}, -1.75},
    {{1900, 1, 1, 0, 0, 0, 0}, 2},
    {{1800, 1, 1, 12, 0, 0, 0}, -36522.5},
    {{1970, 1, 1, 0, 0, 0, 0}, 25569},
    {{2000, 2, 29, 0, 0, 0, 0}, 36585},
    {{2024, 2, 29, 23, 59, 59, 999}, 45351 + 86399999 / 86400000.0},
    {{1, 1, 1, 0, 0, 0, 0}, -693593},
    {{1, 1, 1, 23, 59, 59, 999}, -693593 - 86399999 / 86400000.0},
    {{9999, 12, 31, 23, 59, 59, 999}, 2958465 + 86399999 / 86400000.0},
};

TEST(DateTime, EncodeAndDecodeRoundTrip) {
  for (const auto& k : kKnown) {
    const TParts& p = k.parts;
    SCOPED_TRACE(testing::Message() << p.y << "-" << p.m << "-" << p.d << " " << p.h << ":" << p.n
                                    << ":" << p.s << "." << p.ms);
    TDateTime dt = At(p.y, p.m, p.d, p.h, p.n, p.s, p.ms);
    EXPECT_DOUBLE_EQ(dt, k.value);
    // Decodes the tabulated value and not dt, so an error shared by the encoder and the decoder
    // cannot cancel out.
    TParts back = Decode(k.value);
    EXPECT_EQ(back.y, p.y);
    EXPECT_EQ(back.m, p.m);
    EXPECT_EQ(back.d, p.d);
    EXPECT_EQ(back.h, p.h);
    EXPECT_EQ(back.n, p.n);
    EXPECT_EQ(back.s, p.s);
    EXPECT_EQ(back.ms, p.ms);
    // Through a time stamp and its milliseconds and back.
    TTimeStamp ts = DateTimeToTimeStamp(k.value);
    EXPECT_DOUBLE_EQ(TimeStampToDateTime(ts), k.value);
    // The millisecond total stays exact in a double: the last date gives about 3.2e14, well below
    // 2^53.
    TTimeStamp again = MSecsToTimeStamp(TimeStampToMSecs(ts));
    EXPECT_EQ(again.Date, ts.Date);
    EXPECT_EQ(again.Time, ts.Time);
  }
}

TEST(DateTime, EveryDayOfFourHundredYearsRoundTrips) {
  // 1800-01-01 to 2199-12-31 spans every leap-year rule, and crosses day zero.
  TDateTime first = EncodeDate(1800, 1, 1);
  TDateTime last = EncodeDate(2199, 12, 31);
  // The day before the first date is a 31st, which lets the continuity check below hold from the
  // first pass on.
  uint16_t y, m, d, prevDay = 31;
  for (TDateTime dt = first; dt <= last; dt += 1) {
    DecodeDate(dt, y, m, d);
    // Exact equality is fair here, as whole day numbers of this size have no rounding error in a
    // double.
    ASSERT_EQ(EncodeDate(y, m, d), dt) << dt;
    ASSERT_TRUE(d == prevDay + 1 || d == 1) << dt;
    prevDay = d;
  }
}

TEST(DateTime, DayBoundaries) {
  // A value within half a millisecond of midnight belongs to the next day.
  TParts p = Decode(1.0 - 1e-10);
  EXPECT_EQ(p.y, 1899);
  EXPECT_EQ(p.m, 12);
  EXPECT_EQ(p.d, 31);
  EXPECT_EQ(p.h, 0);
  EXPECT_EQ(p.ms, 0);
  // The last whole millisecond of a day lies outside the half-millisecond zone, so it must stay on
  // the 31st.
  p = Decode(At(2024, 12, 31, 23, 59, 59, 999));
  EXPECT_EQ(p.d, 31);
  EXPECT_EQ(p.ms, 999);
  // Midnight of a negative day is its whole number.
  EXPECT_DOUBLE_EQ(At(1899, 12, 29), -1);
  p = Decode(-1.0);
  EXPECT_EQ(p.d, 29);
  EXPECT_EQ(p.h, 0);
  // -0.5 and 0.5 are both noon of day zero.
  p = Decode(-0.5);
  EXPECT_EQ(p.d, 30);
  EXPECT_EQ(p.h, 12);
  // Below zero too a time within half a millisecond of midnight rounds to the next day.
  const struct {
    TDateTime value;
    uint16_t y, m, d;
  } nextDay[] = {
      {-(1 - 1e-10), 1899, 12, 31},
      {-(2 - 1e-10), 1899, 12, 30},
      {EncodeDate(1850, 1, 31) - (1 - 1e-10), 1850, 2, 1},
      {EncodeDate(1, 1, 1) - (1 - 1e-10), 1, 1, 2},
  };
  // In the first row the value is nearly -1, yet it means day zero at almost 24:00. It must round
  // forward to 1899-12-31, which is day 1; rounding the number itself to -1 would land on the
  // 29th.
  for (const auto& c : nextDay) {
    SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.value);
    p = Decode(c.value);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.m, c.m);
    EXPECT_EQ(p.d, c.d);
    EXPECT_EQ(p.h + p.n + p.s + p.ms, 0);
    const TTimeStamp ts = DateTimeToTimeStamp(c.value);
    // The time stamp must roll over to the next day just as decoding does, or the two would
    // disagree about the date.
    EXPECT_EQ(ts.Date, DateTimeToTimeStamp(EncodeDate(c.y, c.m, c.d)).Date);
    EXPECT_EQ(ts.Time, 0);
  }
}

TEST(DateTime, WholeDayKeepsTheDayOnBothSidesOfDayZero) {
  const struct {
    TDateTime value;
    uint16_t y, m, d;
  } cases[] = {
      {0, 1899, 12, 30},
      {-0.5, 1899, 12, 30},  // noon of day zero written below zero
      {0.5, 1899, 12, 30},
      {-0.999, 1899, 12, 30},
      {-1, 1899, 12, 29},  // a midnight is its own day
      {-1.25, 1899, 12, 29},
      {-1.75, 1899, 12, 29},
      {1.75, 1899, 12, 31},
      {At(1850, 1, 31, 10, 30), 1850, 1, 31},
      {At(1850, 1, 31, 23, 59, 59, 999), 1850, 1, 31},
      {At(1850, 1, 31), 1850, 1, 31},
      {At(2024, 2, 29, 23, 59, 59, 999), 2024, 2, 29},
      {At(1, 1, 1), 1, 1, 1},
      {At(1, 1, 1, 18), 1, 1, 1},
      {At(9999, 12, 31, 23, 59), 9999, 12, 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.value);
    // Cutting off the fraction is what keeps the day: -1.25 becomes -1, the 29th. Flooring would
    // give -2, the 28th. Likewise -0.999 belongs to day zero and not to day -1.
    const TDateTime day = WholeDay(c.value);
    EXPECT_DOUBLE_EQ(day, EncodeDate(c.y, c.m, c.d));
    // The day decodes as the value's own date, at midnight.
    const TParts back = Decode(day);
    const TParts own = Decode(c.value);
    EXPECT_EQ(back.y, own.y);
    EXPECT_EQ(back.m, own.m);
    EXPECT_EQ(back.d, own.d);
    EXPECT_EQ(back.h + back.n + back.s + back.ms, 0);
  }
}

TEST(DateTime, TimeOfDayAndJoinDayAndTimeSplitAndJoinOnBothSidesOfDayZero) {
  const struct {
    TDateTime value;
    uint16_t y, m, d, h, n;
  } cases[] = {
      {0, 1899, 12, 30, 0, 0},
      {0.25, 1899, 12, 30, 6, 0},
      {1, 1899, 12, 31, 0, 0},
      {1.75, 1899, 12, 31, 18, 0},
      {-1, 1899, 12, 29, 0, 0},
      {-1.25, 1899, 12, 29, 6, 0},  // the fraction's size is the time, counting up
      {-1.75, 1899, 12, 29, 18, 0},
      {-2, 1899, 12, 28, 0, 0},
      {MinDateTime, 1, 1, 1, 0, 0},
      {MinDateTime - 0.75, 1, 1, 1, 18, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.value);
    const TDateTime time = EncodeTime(c.h, c.n, 0, 0);
    // For -1.75 the time is 0.75, or 18:00, taken as the size of the fraction. Joining day -1 with
    // 0.75 has to subtract again to return to -1.75.
    EXPECT_DOUBLE_EQ(TimeOfDay(c.value), time);
    EXPECT_DOUBLE_EQ(JoinDayAndTime(EncodeDate(c.y, c.m, c.d), time), c.value);
    // Taking a value apart and joining it again gives the value back.
    EXPECT_DOUBLE_EQ(JoinDayAndTime(WholeDay(c.value), TimeOfDay(c.value)), c.value);
    const TParts parts = Decode(c.value);
    EXPECT_EQ(parts.h, c.h);
    EXPECT_EQ(parts.n, c.n);
  }
  // Noon of day zero written below zero is still noon, and joins as the same instant above zero.
  EXPECT_DOUBLE_EQ(TimeOfDay(-0.5), 0.5);
  // Splitting gives day 0 and time 0.5, and joining adds them because day 0 is not negative. The
  // sign is lost but the instant is the same, so this value cannot sit in the table above, which
  // expects the identical number back.
  EXPECT_DOUBLE_EQ(JoinDayAndTime(WholeDay(-0.5), TimeOfDay(-0.5)), 0.5);
}

TEST(DateTime, CompareDateTimeFollowsTheCalendarAcrossDayZero) {
  // Each value is later than the one before it.
  const TDateTime ordered[] = {
      At(1, 1, 1),
      At(1, 1, 1, 12),
      At(1850, 1, 31),
      At(1850, 1, 31, 6),
      At(1850, 1, 31, 18),
      At(1850, 1, 31, 23, 59, 59, 999),
      At(1850, 2, 1),
      -1.25,  // 1899-12-29 06:00
      -1.75,  // 1899-12-29 18:00
      0,
      -0.25,  // 1899-12-30 06:00
      0.5,
      1.25,
      At(2024, 2, 29, 23, 59, 59, 999),
  };
  // Compares all pairs in both directions, and each value with itself. A plain < would put -1.75
  // before -1.25 and -0.25 before 0, both against the calendar.
  for (size_t i = 0; i < std::size(ordered); ++i) {
    for (size_t j = 0; j < std::size(ordered); ++j) {
      const int expected = i < j ? -1 : (i > j ? 1 : 0);
      EXPECT_EQ(CompareDateTime(ordered[i], ordered[j]), expected)
          << std::setprecision(17) << ordered[i] << " against " << ordered[j];
    }
  }
  // Noon of day zero is one instant whichever side of zero it is written on.
  EXPECT_EQ(CompareDateTime(-0.5, 0.5), 0);
}

TEST(DateTime, ValidDatesAndTimes) {
  struct DateCase {
    uint16_t y, m, d;
    bool valid;
  } dates[] = {
      {1900, 2, 29, false}, {2000, 2, 29, true},  {2024, 2, 29, true}, {2023, 2, 29, false},
      {2100, 2, 29, false}, {10000, 1, 1, false}, {0, 1, 1, false},    {9999, 12, 31, true},
      {1, 1, 1, true},      {2024, 13, 1, false}, {2024, 0, 1, false}, {2024, 4, 31, false},
      {2024, 1, 0, false},  {2024, 12, 31, true},
  };
  for (const auto& c : dates) {
    // A marker value, so the check after a failed call can tell that the output was not written.
    TDateTime dt = -99;
    EXPECT_EQ(TryEncodeDate(c.y, c.m, c.d, dt), c.valid) << c.y << "-" << c.m << "-" << c.d;
    if (!c.valid) {
      EXPECT_EQ(dt, -99);
      try {
        EncodeDate(c.y, c.m, c.d);
        ADD_FAILURE() << "no exception";
      } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"Invalid argument to date encode");
      }
    }
  }
  struct TimeCase {
    uint16_t h, n, s, ms;
    bool valid;
  } times[] = {
      {23, 59, 59, 999, true}, {24, 0, 0, 0, false},   {0, 60, 0, 0, false},
      {0, 0, 60, 0, false},    {0, 0, 0, 1000, false}, {0, 0, 0, 0, true},
  };
  for (const auto& c : times) {
    TDateTime t = -99;
    EXPECT_EQ(TryEncodeTime(c.h, c.n, c.s, c.ms, t), c.valid) << c.h << ":" << c.n << ":" << c.s;
    if (!c.valid) {
      try {
        EncodeTime(c.h, c.n, c.s, c.ms);
        ADD_FAILURE() << "no exception";
      } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"Invalid argument to time encode");
      }
    }
  }
  // Counts milliseconds of the day: 23:59:59.999 is 86399999 of 86400000, so a valid time stays
  // below 1.
  EXPECT_DOUBLE_EQ(EncodeTime(23, 59, 59, 999), 86399999 / 86400000.0);
}

TEST(DateTime, CalendarFacts) {
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(1900, 2), 28);
  EXPECT_EQ(DaysInAMonth(2024, 4), 30);
  // A month out of range yields 0 days and raises nothing.
  EXPECT_EQ(DaysInAMonth(2024, 13), 0);
  // Days of the week run from 1 for Sunday to 7 for Saturday.
  EXPECT_EQ(DayOfWeek(0), 7);                       // 1899-12-30 was a Saturday
  // The value belongs to the 29th, a Friday. Flooring it to -2 would answer Thursday.
  EXPECT_EQ(DayOfWeek(-1.25), 6);                   // the Friday before
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 1)), 2);  // a Monday
  EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 10)), 1);  // a Sunday
}

TEST(DateTime, TimeStamps) {
  TTimeStamp ts = DateTimeToTimeStamp(-1.25);
  // DateDelta shifts day zero to 693594, which makes 0001-01-01 day 1 in a time stamp.
  EXPECT_EQ(ts.Date, DateDelta - 1);
  EXPECT_EQ(ts.Time, 6 * 3600000);
  ts = DateTimeToTimeStamp(0);
  EXPECT_EQ(ts.Date, 693594);
  EXPECT_EQ(ts.Time, 0);
  // The braces give Time first and Date second: 500 ms on day 1 is 1 * 86400000 + 500.
  EXPECT_EQ(TimeStampToMSecs(TTimeStamp{500, 1}), 86400500.0);
  ts = MSecsToTimeStamp(86400500.0);
  EXPECT_EQ(ts.Date, 1);
  EXPECT_EQ(ts.Time, 500);

  struct Bad {
    TTimeStamp ts;
    const char16_t* message;
  } bad[] = {
      {{-1, 5}, u"'5.-1' is not a valid timestamp"},
      {{0, 0}, u"'0.0' is not a valid timestamp"},
      {{0, -3}, u"'-3.0' is not a valid timestamp"},
  };
  // The message shows the date before the time, the reverse of the initialiser: {-1, 5} reads as
  // '5.-1'. A date must be at least 1 and a time may not be negative.
  for (const auto& b : bad) {
    try {
      TimeStampToDateTime(b.ts);
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), b.message);
    }
  }
  EXPECT_THROW(DateTimeToTimeStamp(std::numeric_limits<double>::quiet_NaN()), ERangeError);
  EXPECT_THROW(DateTimeToTimeStamp(1e300), ERangeError);
  EXPECT_THROW(DateTimeToTimeStamp(1e12), ERangeError);  // past the 32-bit day counter
  EXPECT_THROW(MSecsToTimeStamp(std::numeric_limits<double>::infinity()), ERangeError);
}

TEST(DateTime, ClockReadsTheLocalDateAndTime) {
  // These are separate readings of the clock and may fall on two sides of midnight, so they are
  // not compared with one another.
  TDateTime now = Now();
  TDateTime today = Date();
  TDateTime time = Time();
  EXPECT_EQ(today, std::trunc(today));
  EXPECT_GE(time, 0);
  EXPECT_LT(time, 1);
  EXPECT_GE(now, EncodeDate(2024, 1, 1));
  time_t raw = std::time(nullptr);
  tm local{};
  // tm_year counts from 1900, hence the addition below.
  localtime_r(&raw, &local);
  uint16_t y, m, d;
  DecodeDate(now, y, m, d);
  EXPECT_EQ(y, local.tm_year + 1900);  // the same year unless the test runs across New Year
}

// 2024-03-05 (a Tuesday) 14:07:09.045.
const TDateTime kSample = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);

TEST(FormatDateTime, Specifiers) {
  // The length of a run picks the form: d gives 5, dd 05, ddd Tue, dddd Tuesday, while ddddd and
  // dddddd are the whole short and long date. Quoted text is copied as it is, and a quote left
  // open runs to the end. An empty format acts as "c".
  struct Case {
    const char16_t* format;
    const char16_t* expected;
  } cases[] = {
      {u"yyyy-mm-dd hh:nn:ss.zzz", u"2024-03-05 14:07:09.045"},
      {u"d/m/yy", u"5/3/24"},
      {u"dd.mm.yyyy", u"05.03.2024"},
      {u"ddd dddd", u"Tue Tuesday"},
      {u"mmm mmmm", u"Mar March"},
      {u"MMMM", u"March"},
      {u"h:m", u"14:7"},  // m right after h is minutes
      {u"hh:mm", u"14:07"},
      {u"mm/dd hh:mm", u"03/05 14:07"},
      {u"hh 'h' mm", u"14 h 07"},
      {u"hh:mm mm", u"14:07 03"},  // a second m is the month again
      {u"h:nn am/pm", u"2:07 pm"},
      {u"h:nn AM/PM", u"2:07 PM"},
      {u"h:nn a/p", u"2:07 p"},
      {u"h:nn ampm", u"2:07 PM"},
      {u"z|zzz|s|ss|n", u"45|045|9|09|7"},
      {u"c", u"03/05/2024 14:07:09"},
      {u"", u"03/05/2024 14:07:09"},
      {u"ddddd", u"03/05/2024"},
      {u"dddddd", u"Tuesday, 05 March 2024"},
      {u"t|tt", u"14:07|14:07:09"},
      {u"yyyy/mm/dd", u"2024/03/05"},
      {u"\"at\" hh", u"at 14"},
      {u"'unclosed", u"unclosed"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime(c.format, kSample, kInvariant), c.expected) << UTF8Encode(c.format);
}

TEST(FormatDateTime, TwelveHourClockAtMidnightAndNoon) {
  // Hour 0 shows as 12 am and hour 12 as 12 pm, so taking the hour modulo 12 needs a 0 turned into
  // 12.
  EXPECT_EQ(FormatDateTime(u"h:nn am/pm", EncodeTime(0, 30, 0, 0), kInvariant), u"12:30 am");
  EXPECT_EQ(FormatDateTime(u"h:nn am/pm", EncodeTime(12, 0, 0, 0), kInvariant), u"12:00 pm");
  // Plain ampm takes its text from the settings, whereas am/pm prints the letters written in the
  // format.
  EXPECT_EQ(FormatDateTime(u"hh:nn ampm", EncodeTime(9, 5, 0, 0), kMacedonian), u"09:05 претпл.");
}

TEST(FormatDateTime, StandardLayoutsUnderBothLocales) {
  TDateTime midnight = EncodeDate(2024, 3, 5);
  EXPECT_EQ(DateToStr(kSample, kInvariant), u"03/05/2024");
  EXPECT_EQ(TimeToStr(kSample, kInvariant), u"14:07:09");
  EXPECT_EQ(DateTimeToStr(kSample, kInvariant), u"03/05/2024 14:07:09");
  EXPECT_EQ(DateTimeToStr(midnight, kInvariant), u"03/05/2024");  // no time at midnight
  EXPECT_EQ(DateToStr(kSample, kMacedonian), u"05.03.2024");
  EXPECT_EQ(DateTimeToStr(kSample, kMacedonian), u"05.03.2024 14:07:09");
  EXPECT_EQ(FormatDateTime(u"dddddd", kSample, kMacedonian), u"вторник, 5 март 2024");
  // The slash stands for the date separator of the settings, so it comes out as a dot here.
  EXPECT_EQ(FormatDateTime(u"yyyy/mm/dd", kSample, kMacedonian), u"2024.03.05");
  EXPECT_EQ(DateTimeToStr(-1.25, kInvariant), u"12/29/1899 06:00:00");
}

TEST(FormatDateTime, OddValuesAndFormatsNeverFail) {
  // Before 0001-01-01 the date decodes as zeros and names are left out.
  EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd|dddd|mmmm|", -700000, kInvariant),
            u"0000-00-00|Saturday||");
  // A lone surrogate is passed through unchanged. The expected text is split in two literals
  // because a hex escape takes in all the hex digits that follow, and 2024 would become part of
  // it.
  EXPECT_EQ(FormatDateTime(String(u"\xDC00yyyy"), kSample, kInvariant), String(u"\xDC00"
                                                                               u"2024"));
  TFormatSettings selfish = kInvariant;
  selfish.ShortDateFormat = u"ddddd";  // names itself: expansion stops
  // The format "c" leads to the short date, whose format leads back to itself. The expansion must
  // end with no text instead of recursing forever, and midnight adds no time.
  EXPECT_EQ(FormatDateTime(u"c", EncodeDate(2024, 3, 5), selfish), u"");
  EXPECT_THROW(FormatDateTime(u"c", std::numeric_limits<double>::quiet_NaN(), kInvariant),
               ERangeError);
}

TEST(StrToDateTime, DatesInTheOrderOfTheShortFormat) {
  struct Case {
    const char16_t* text;
    const TFormatSettings* settings;
    TDateTime expected;
  } cases[] = {
      {u"03/05/2024", &kInvariant, EncodeDate(2024, 3, 5)},
      {u"3/5/2024", &kInvariant, EncodeDate(2024, 3, 5)},
      {u" 3 / 5 / 2024 ", &kInvariant, EncodeDate(2024, 3, 5)},
      {u"12/31/99", &kInvariant, EncodeDate(1999, 12, 31)},  // window of 50 years
      {u"1/2/30", &kInvariant, EncodeDate(2030, 1, 2)},
      {u"12/29/1899", &kInvariant, -1},
      {u"05.03.2024", &kMacedonian, EncodeDate(2024, 3, 5)},
      {u"5.3.2024.", &kMacedonian, EncodeDate(2024, 3, 5)},
      {u"29.02.2000", &kMacedonian, EncodeDate(2000, 2, 29)},
  };
  for (const auto& c : cases) {
    // Seeded with a date that no row expects, so a call that returned true without writing its
    // result would fail the next check.
    TDateTime v = -99;
    EXPECT_TRUE(TryStrToDate(c.text, v, *c.settings)) << UTF8Encode(c.text);
    EXPECT_EQ(v, c.expected) << UTF8Encode(c.text);
  }
  // Both the order of the fields and the separator come from the settings, so changing these two
  // members is enough to read year-first dates.
  TFormatSettings iso = kInvariant;
  iso.ShortDateFormat = u"yyyy-MM-dd";
  iso.DateSeparator = u'-';
  EXPECT_EQ(StrToDate(u"2024-03-05", iso), EncodeDate(2024, 3, 5));
  TFormatSettings window0 = kInvariant;
  // With a window of 0 a two-digit year falls in the current century, so 99 is read as 2099 and
  // not 1999.
  window0.TwoDigitYearCenturyWindow = 0;
  uint16_t y, m, d;
  DecodeDate(StrToDate(u"1/2/99", window0), y, m, d);
  EXPECT_EQ(y % 100, 99);
  EXPECT_GE(y, 2000);          // the current century
  // Reuses y for the current year; m and d are overwritten and not used again. Both texts that
  // follow mean 2 January, written month first and then day first.
  DecodeDate(Now(), y, m, d);  // a date without a year is in the current one
  EXPECT_EQ(StrToDate(u"1/2", kInvariant), EncodeDate(y, 1, 2));
  EXPECT_EQ(StrToDate(u"2.1", kMacedonian), EncodeDate(y, 1, 2));
}

TEST(StrToDateTime, Times) {
  struct Case {
    const char16_t* text;
    TDateTime expected;
  } cases[] = {
      {u"14:07", EncodeTime(14, 7, 0, 0)},
      {u"14:07:09", EncodeTime(14, 7, 9, 0)},
      {u"14:07:09.045", EncodeTime(14, 7, 9, 45)},
      {u"2:07 PM", EncodeTime(14, 7, 0, 0)},
      {u"2:07 pm", EncodeTime(14, 7, 0, 0)},
      {u"PM 2:07", EncodeTime(14, 7, 0, 0)},
      {u"12:00 AM", 0},
      {u"12 PM", EncodeTime(12, 0, 0, 0)},
      {u"9", EncodeTime(9, 0, 0, 0)},
      {u" 23:59:59.999 ", EncodeTime(23, 59, 59, 999)},
  };
  // The marker may stand before or after the time and in either case. "12:00 AM" is 0 and "12 PM"
  // is noon, so 12 counts as hour 0 before PM adds its twelve hours.
  for (const auto& c : cases) {
    TDateTime v = -99;
    EXPECT_TRUE(TryStrToTime(c.text, v, kInvariant)) << UTF8Encode(c.text);
    EXPECT_EQ(v, c.expected) << UTF8Encode(c.text);
  }
  // The separator in front of the milliseconds is the decimal separator of the settings, a comma
  // here. The afternoon marker below is their own text too.
  EXPECT_EQ(StrToTime(u"14:07:09,045", kMacedonian), EncodeTime(14, 7, 9, 45));
  EXPECT_EQ(StrToTime(u"2:07 попл.", kMacedonian), EncodeTime(14, 7, 0, 0));
}

TEST(StrToDateTime, DateAndTimeTogether) {
  EXPECT_EQ(StrToDateTime(u"03/05/2024 14:07:09", kInvariant), At(2024, 3, 5, 14, 7, 9));
  EXPECT_EQ(StrToDateTime(u"03/05/2024", kInvariant), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDateTime(u"14:07", kInvariant), EncodeTime(14, 7, 0, 0));
  // Parsing must join the parts by the rule for negative days: -1 and 0.25 make -1.25, where a
  // plain sum would be -0.75.
  EXPECT_EQ(StrToDateTime(u"12/29/1899 06:00", kInvariant), -1.25);
  EXPECT_EQ(StrToDateTime(u"31.12.2024 23:59:59", kMacedonian), At(2024, 12, 31, 23, 59, 59));
}

TEST(StrToDateTime, RoundTripsThroughDateTimeToStr) {
  // Whole seconds throughout, because the text carries no milliseconds. A midnight is written as a
  // date alone and must still read back as the same value.
  const TDateTime values[] = {
      At(2024, 3, 5, 14, 7, 9),  At(2024, 3, 5),          At(1899, 12, 29, 6),
      At(1800, 1, 1, 12),        At(1, 1, 1, 23, 59, 59), At(9999, 12, 31, 23, 59, 59),
      At(1899, 12, 30, 0, 0, 1),
  };
  for (const TFormatSettings* s : {&kInvariant, &kMacedonian}) {
    for (TDateTime v : values) {
      String text = DateTimeToStr(v, *s);
      // Exact equality, so parsing has to build the very same double that At does, below zero as
      // well.
      EXPECT_EQ(StrToDateTime(text, *s), v) << UTF8Encode(text);
    }
  }
}

TEST(StrToDateTime, BadTextRaisesWithTheMessage) {
  // Some rows are close to valid input: "1/2" alone is accepted but "1/2/" is not, and
  // "05.03.2024" has the separator of the other settings. The last row holds a number too large
  // for 32 bits, which must be refused and not wrap round to a small one.
  const String badDates[] = {
      u"",
      u"abc",
      u"2/29/2023",
      u"13/1/2024",
      u"1/2/2024x",
      u"1/32/2024",
      u"1/2/",
      u"1/2/0000",
      u"1//2024",
      u"05.03.2024",
      String(u"\xD800"),
      u"1/2/99999",
      u"99999999999/1/1",
  };
  for (const String& text : badDates) {
    TDateTime v = -99;
    EXPECT_FALSE(TryStrToDate(text, v, kInvariant)) << UTF8Encode(text);
    EXPECT_EQ(v, -99);
    try {
      StrToDate(text, kInvariant);
      ADD_FAILURE() << "no exception for " << UTF8Encode(text);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"'" + text + u"' is not a valid date");
    }
  }
  // With a marker the hour must lie between 1 and 12, which rules out "13:00 PM" and "0:30 AM".
  // Milliseconds end at 999, and text left over after the time is an error.
  const String badTimes[] = {u"",    u"24:00",         u"13:00 PM", u"0:30 AM", u"14:60",
                             u"14:", u"14:07:09.1000", u"x",        u"14:07 x", String(u"\xDC00")};
  for (const String& text : badTimes) {
    try {
      StrToTime(text, kInvariant);
      ADD_FAILURE() << "no exception for " << UTF8Encode(text);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"'" + text + u"' is not a valid time");
    }
  }
  // A valid date does not excuse a bad time after it, and a second time is refused as leftover
  // text. The word "now" has no special meaning.
  const String badDateTimes[] = {u"", u"03/05/2024 25:00", u"03/05/2024 x", u"now",
                                 u"03/05/2024 14:07 14:08"};
  for (const String& text : badDateTimes) {
    try {
      StrToDateTime(text, kInvariant);
      ADD_FAILURE() << "no exception for " << UTF8Encode(text);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"'" + text + u"' is not a valid date and time");
    }
  }
  // Slashes are refused where the settings call for dots, although the digits would form a valid
  // date.
  EXPECT_THROW(StrToDate(u"05/03/2024", kMacedonian), EConvertError);
}

}  // namespace
