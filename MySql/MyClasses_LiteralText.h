// The bytes of a literal's parts, each written at a pointer into room the caller has made:
// digits, dates, escapes and the UTF-8 of wide text. The literal of one value and the statement
// writer both write from these, so that the two cannot write different bytes.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/rtl/DateTime.h"

namespace literal_text {

// --- digits ------------------------------------------------------------------------------------

// The two-digit texts of 0 to 99, one after the other.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Two decimal digits of a value below 100.
inline void PutTwoDigits(char* p, unsigned value) { std::memcpy(p, kDigitPairs + 2 * value, 2); }

// The room the decimal text of any 64-bit integer takes: a sign and 19 digits.
constexpr size_t kDecimalRoom = 20;

// Writes the decimal text of the value at p; returns its end. The digits are counted first and
// then written back to front, two at a time.
inline char* PutDecimal(char* p, int64_t value) {
  uint64_t rest = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  if (value < 0) *p++ = '-';
  size_t digits = 1;
  for (uint64_t limit = 10; digits < 20 && rest >= limit; limit *= 10) ++digits;
  char* const end = p + digits;
  char* q = end;
  while (rest >= 100) {
    q -= 2;
    PutTwoDigits(q, static_cast<unsigned>(rest % 100));
    rest /= 100;
  }
  if (rest >= 10)
    PutTwoDigits(q - 2, static_cast<unsigned>(rest));
  else
    q[-1] = static_cast<char>('0' + rest);
  return end;
}

// Below this a double that is a whole number is written as its integer text, which is then also
// its shortest text.
constexpr double kExactWholeLimit = 1e15;

// Whether the number is a whole number other than zero below the limit. Below it the conversion
// to an integer is exact for a whole number and a fraction never survives it.
inline bool IsSmallWholeNumber(double number) {
  return std::fabs(number) < kExactWholeLimit && number != 0 &&
         static_cast<double>(static_cast<int64_t>(number)) == number;
}

// --- escapes -----------------------------------------------------------------------------------

// Bytes that need an escape of their own: bit 1 in every mode (the quote), bit 2 with backslash
// escapes only.
inline constexpr std::array<uint8_t, 256> kEscapeKinds = [] {
  std::array<uint8_t, 256> kinds{};
  kinds['\''] = 1;
  for (unsigned char c : {'\0', '\n', '\r', '\x1a', '"', '\\'}) kinds[c] = 2;
  return kinds;
}();

inline uint8_t EscapeModeBits(bool backslashEscapes) { return backslashEscapes ? 3 : 1; }

inline bool NeedsEscape(char c, uint8_t modeBits) {
  return (kEscapeKinds[static_cast<unsigned char>(c)] & modeBits) != 0;
}

// The escape of an ASCII byte that needs one, written at p; returns the end.
inline char* PutEscape(char* p, char c, bool backslashEscapes) {
  if (!backslashEscapes) {
    *p++ = '\'';
    *p++ = '\'';
    return p;
  }
  *p++ = '\\';
  switch (c) {
    case '\0': *p++ = '0'; break;
    case '\n': *p++ = 'n'; break;
    case '\r': *p++ = 'r'; break;
    case '\x1a': *p++ = 'Z'; break;
    default: *p++ = c;
  }
  return p;
}

// The room of the quoted literal of n bytes: each may take an escape.
inline size_t QuotedBytesRoom(size_t n) { return 2 * n + 2; }

// Writes the bytes quoted and escaped for the mode; returns the end.
inline char* PutQuotedBytes(char* p, std::string_view bytes, bool backslashEscapes) {
  const uint8_t modeBits = EscapeModeBits(backslashEscapes);
  *p++ = '\'';
  for (const char c : bytes) {
    if (NeedsEscape(c, modeBits))
      p = PutEscape(p, c, backslashEscapes);
    else
      *p++ = c;
  }
  *p++ = '\'';
  return p;
}

// --- wide text -----------------------------------------------------------------------------------

// The code point at text[i] as UTF8Encode reads it: a pair of surrogates is one (and i moves past
// its second unit), a lone surrogate becomes U+FFFD.
inline char32_t CodePointAt(std::u16string_view text, size_t& i) {
  char32_t c = text[i];
  if (c < 0xD800 || c > 0xDFFF) return c;
  if (c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
    ++i;
    return 0x10000 + ((c - 0xD800) << 10) + (text[i] - 0xDC00);
  }
  return 0xFFFD;
}

// Writes the UTF-8 bytes of a code point of 0x80 or more; returns the end. None of these bytes
// is below 0x80, so none ever needs an escape.
inline char* PutMultiByte(char* p, char32_t c) {
  if (c < 0x800) {
    *p++ = static_cast<char>(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    *p++ = static_cast<char>(0xE0 | (c >> 12));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  } else {
    *p++ = static_cast<char>(0xF0 | (c >> 18));
    *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  *p++ = static_cast<char>(0x80 | (c & 0x3F));
  return p;
}

// The room of the UTF-8 form of n units: at most three bytes a unit (a pair takes four for two).
inline size_t Utf8Room(size_t n) { return 3 * n; }

// Writes the UTF-8 form of wide text as UTF8Encode gives it; returns the end.
inline char* PutUtf8(char* p, std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = CodePointAt(text, i);
    if (c < 0x80)
      *p++ = static_cast<char>(c);
    else
      p = PutMultiByte(p, c);
  }
  return p;
}

// The room of the quoted literal of n units: an escaped ASCII unit takes two bytes, any other
// unit at most three.
inline size_t QuotedWideRoom(size_t n) { return 3 * n + 2; }

// Writes the quoted literal of wide text, its UTF-8 bytes escaped as they are made: what quoting
// the text's UTF8Encode bytes gives, without those bytes in between. Returns the end. Units
// below the surrogates are written in line, by their length; a surrogate is read as a pair.
inline char* PutQuotedWide(char* p, std::u16string_view text, bool backslashEscapes) {
  const uint8_t modeBits = EscapeModeBits(backslashEscapes);
  *p++ = '\'';
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      if (NeedsEscape(static_cast<char>(c), modeBits))
        p = PutEscape(p, static_cast<char>(c), backslashEscapes);
      else
        *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
      p[0] = static_cast<char>(0xC0 | (c >> 6));
      p[1] = static_cast<char>(0x80 | (c & 0x3F));
      p += 2;
    } else {
      p = PutMultiByte(p, CodePointAt(text, i));
    }
  }
  *p++ = '\'';
  return p;
}

// --- dates ---------------------------------------------------------------------------------------

// The fields of a date-time, as DecodeDateTime gives them.
struct DateTimeParts {
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
};

// The calendar date of day number `day` (0001-01-01 is day 1) in the proleptic Gregorian
// calendar. Days are counted from 0000-03-01, so that the leap day ends its year; centuries,
// years in a century and days in a year are then each found with one multiplication (the
// constants make the division by the lengths of 400 years, of an average year and of five months
// exact for every day this is given, below 2^28).
inline void CivilDateOf(uint32_t day, DateTimeParts& parts) {
  const uint32_t shifted = 4 * (day + 305) + 3;  // four times the days since 0000-03-01, plus 3
  const uint32_t century = shifted / 146097;
  const uint32_t inCentury = shifted % 146097 / 4 * 4 + 3;
  const uint64_t yearProduct = uint64_t{2939745} * inCentury;
  const uint32_t yearOfCentury = static_cast<uint32_t>(yearProduct >> 32);
  const uint32_t dayOfYear = static_cast<uint32_t>(yearProduct) / 2939745 / 4;  // 0 is 1 March
  const uint32_t monthProduct = 2141 * dayOfYear + 197913;
  const bool januaryOrFebruary = dayOfYear >= 306;
  parts.day = (monthProduct & 0xFFFF) / 2141 + 1;
  parts.month = (monthProduct >> 16) - (januaryOrFebruary ? 12 : 0);
  // The year is kept in 16 bits, as the decoder keeps it.
  parts.year = static_cast<uint16_t>(100 * century + yearOfCentury + (januaryOrFebruary ? 1 : 0));
}

// The parts of a date-time with one rounding to the millisecond, half to even, as
// DateTimeToTimeStamp rounds. False where the value is too large for the shortcut to be exact (or
// is not a number): the caller then decodes the long way, which also raises where it must.
inline bool QuickDecode(TDateTime value, DateTimeParts& parts) {
  const double msecs = value * MSecsPerDay;
  if (!(std::fabs(msecs) < 0x1p52)) return false;
  // The floor through a conversion, which is exact below 2^52.
  auto total = static_cast<int64_t>(msecs);
  double whole = static_cast<double>(total);
  if (whole > msecs) {
    --total;
    whole -= 1;
  }
  const double rest = msecs - whole;
  if (rest > 0.5 || (rest == 0.5 && (total & 1) != 0)) ++total;
  // Before day zero the day counts toward it and the time of day is the remainder's size; from
  // day zero on, the division is an unsigned one.
  int64_t day;
  uint32_t time;
  if (total >= 0) {
    const auto since = static_cast<uint64_t>(total);
    day = static_cast<int64_t>(since / MSecsPerDay) + DateDelta;
    time = static_cast<uint32_t>(since % MSecsPerDay);
  } else {
    day = total / MSecsPerDay + DateDelta;
    time = static_cast<uint32_t>(-(total % MSecsPerDay));
    // A time rounded up to midnight belongs to the next day, the one nearer zero, as the
    // decoder has it (the day counts down here while its time counts up).
    const auto ownDay = static_cast<int64_t>(std::trunc(value));
    if (day - DateDelta != ownDay) {
      day = ownDay + 1 + DateDelta;
      time = 0;
    }
  }
  // Below 2^52 ms there are fewer than 2^26 days.
  if (day > 0)
    CivilDateOf(static_cast<uint32_t>(day), parts);
  else
    parts.year = parts.month = parts.day = 0;
  parts.msec = time % 1000;
  const uint32_t seconds = time / 1000;
  const uint32_t minutes = seconds / 60;
  parts.second = seconds - 60 * minutes;
  parts.hour = minutes / 60;
  parts.minute = minutes - 60 * parts.hour;
  return true;
}

inline DateTimeParts DecodeParts(TDateTime value) {
  DateTimeParts parts;
  if (QuickDecode(value, parts)) return parts;
  uint16_t year, month, day, hour, minute, second, msec;
  DecodeDateTime(value, year, month, day, hour, minute, second, msec);
  return {year, month, day, hour, minute, second, msec};
}

// The parts of a date-time with its fraction of a second in microseconds where the number holds
// one (below 2^16 days either side of day zero, as the record store keeps them): the time of day
// is rounded once to the microsecond, and a time rounded up to midnight belongs to the next day,
// the one nearer zero before day zero. Beyond, the fraction is DecodeParts's milliseconds.
inline DateTimeParts DecodePartsMicros(TDateTime value, uint32_t& micros) {
  constexpr int64_t kMicrosInDay = int64_t{86400000000};
  if (!(std::fabs(value) < 65536.0)) {
    const DateTimeParts parts = DecodeParts(value);
    micros = parts.msec * 1000;
    return parts;
  }
  auto day = static_cast<int64_t>(std::trunc(value));
  int64_t time = std::llround(std::fabs(value - static_cast<double>(day)) *
                              static_cast<double>(kMicrosInDay));
  if (time >= kMicrosInDay) {
    time = 0;
    day += 1;
  }
  DateTimeParts parts;
  if (day + DateDelta > 0) CivilDateOf(static_cast<uint32_t>(day + DateDelta), parts);
  micros = static_cast<uint32_t>(time % 1000000);
  parts.msec = micros / 1000;
  const auto seconds = static_cast<uint32_t>(time / 1000000);
  const uint32_t minutes = seconds / 60;
  parts.second = seconds - 60 * minutes;
  parts.hour = minutes / 60;
  parts.minute = minutes - 60 * parts.hour;
  return parts;
}

// The room of a date-time literal: a year of up to five digits (the decoder keeps 16 bits) and
// six fraction digits.
constexpr size_t kDateTimeRoom = 31;

// Writes 'yyyy-mm-dd' or 'yyyy-mm-dd hh:nn:ss' of the value, decoded as the invariant
// FormatDateTime decodes it; a year past 9999 keeps all five digits. A time of day with a fraction
// has it after the seconds, three digits for whole milliseconds and six for microseconds, so that
// a column with fractions gets them and a row is found by them. Returns the end.
inline char* PutDateTime(char* p, TDateTime value, bool withTime) {
  uint32_t micros = 0;
  const DateTimeParts t = withTime ? DecodePartsMicros(value, micros) : DecodeParts(value);
  *p++ = '\'';
  unsigned year = t.year;
  if (year > 9999) {
    *p++ = static_cast<char>('0' + year / 10000);
    year %= 10000;
  }
  PutTwoDigits(p, year / 100);
  PutTwoDigits(p + 2, year % 100);
  p[4] = '-';
  PutTwoDigits(p + 5, t.month);
  p[7] = '-';
  PutTwoDigits(p + 8, t.day);
  if (!withTime) {
    p[10] = '\'';
    return p + 11;
  }
  p[10] = ' ';
  PutTwoDigits(p + 11, t.hour);
  p[13] = ':';
  PutTwoDigits(p + 14, t.minute);
  p[16] = ':';
  PutTwoDigits(p + 17, t.second);
  if (micros == 0) {
    p[19] = '\'';
    return p + 20;
  }
  p[19] = '.';
  p[20] = static_cast<char>('0' + micros / 100000);
  PutTwoDigits(p + 21, micros / 1000 % 100);
  if (micros % 1000 == 0) {
    p[23] = '\'';
    return p + 24;
  }
  p[23] = static_cast<char>('0' + micros / 100 % 10);
  PutTwoDigits(p + 24, micros % 100);
  p[26] = '\'';
  return p + 27;
}

}  // namespace literal_text
