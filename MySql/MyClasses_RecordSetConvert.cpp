// Column value conversions of the MySQL record set.
#include "MySql/MyClasses_RecordSetConvert.h"

#include <charconv>
#include <cstring>
#include <string>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "MySql/MyClasses_TimeMicros.h"

namespace {

// Turns column values from MySQL's text and binary rows into the form a record stores. The integer
// readers work out a 64-bit number and leave the width to StoreIntValue; text and binary dates are
// split into parts that meet in CombineDateTime. A date that cannot be encoded gives false, while
// malformed float, time or UTF-8 text raises. Apart from the number format, built on first use,
// nothing is kept between calls.
template <class T>
void Put(void* dest, T value) {
  // Copied bytewise because a field inside a record need not be aligned for its type.
  std::memcpy(dest, &value, sizeof(T));
}

// Decides in ReadBinaryInt whether a short value is widened with zeros or with its sign.
bool IsUnsignedType(TDataTypeCode dataType) { return dataType == dtWord || dataType == dtUInt32; }

// The decimal number of count digits at pos; positions past the text count as 0.
uint32_t DigitsAt(const char* text, size_t length, size_t pos, size_t count) {
  uint32_t value = 0;
  for (size_t i = pos; i < pos + count && i < length; ++i) {
    const char c = text[i];
    // Other characters are skipped without shifting the number, and a short text gives just the
    // digits it has: "7" read over two positions is 7, not 70.
    if (c >= '0' && c <= '9') value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value;
}

// The century turns at 70: 69 gives 2069, 70 gives 1970.
uint16_t Year2(uint32_t yy) { return static_cast<uint16_t>(yy < 70 ? 2000 + yy : 1900 + yy); }

// Microseconds of a fraction that starts with "." at pos (none when there is no point).
uint32_t FractionMicros(const char* text, size_t length, size_t pos) {
  if (pos >= length || text[pos] != '.') return 0;
  uint32_t micros = 0;
  for (size_t i = 1; i <= 6; ++i) {
    const size_t at = pos + i;
    // Missing places count as zeros on the right, so ".5" gives 500000; digits after the sixth are
    // dropped.
    const char c = at < length ? text[at] : '0';
    micros = micros * 10 + static_cast<uint32_t>(c >= '0' && c <= '9' ? c - '0' : 0);
  }
  return micros;
}

// A date and a time of day as one value.
bool CombineDateTime(uint32_t y, uint32_t m, uint32_t d, uint32_t h, uint32_t n, uint32_t s,
                     uint32_t micros, TDateTime& value) {
  TDateTime date = 0;
  // Checked on the 32-bit values, before the casts to 16 bits could turn an outsized number into a
  // plausible one. 0000-00-00 gets past this line and is refused by TryEncodeDate.
  if (y > 9999 || m > 12 || d > 31) return false;
  if (!TryEncodeDate(static_cast<uint16_t>(y), static_cast<uint16_t>(m), static_cast<uint16_t>(d),
                     date))
    return false;
  return TryJoinDateTimeMicros(date, h, n, s, micros, value);
}

TDateTime TimeOfDays(int64_t days, uint32_t h, uint32_t n, uint32_t s, uint32_t micros) {
  // A duration in days, so the hours may exceed 23: 36 hours give 1.5.
  return static_cast<double>(days) + h / 24.0 + (n * 60.0 + s) / 86400.0 + micros / kMicrosPerDay;
}

[[noreturn]] void FloatError(const char* text, size_t length, const char* kind) {
  throw EConvertError(u"'" + S(std::string_view(text, length)) + u"' is not a valid " +
                      S(kind) + u" value");
}

uint64_t LittleEndian(const uint8_t* data, size_t length) {
  uint64_t value = 0;
  // Taken from the last byte to the first: 34 12 gives 0x1234.
  for (size_t i = length; i > 0; --i) value = (value << 8) | data[i - 1];
  return value;
}

}  // namespace

void StoreIntValue(TDataTypeCode dataType, int64_t value, void* dest) {
  // The field type sets how many bytes are written, so dest must have room for them. A value too
  // large for the type keeps its low bits.
  switch (dataType) {
    case dtInt8:
    case dtSmallint:
      // An 8-bit value also takes a 16-bit slot.
      Put(dest, static_cast<int16_t>(value));
      break;
    case dtWord:
      Put(dest, static_cast<uint16_t>(value));
      break;
    case dtBoolean:
      // True is stored as -1, all 16 bits set, whatever the nonzero value was.
      Put(dest, static_cast<int16_t>(value != 0 ? -1 : 0));
      break;
    case dtInteger:
      Put(dest, static_cast<int32_t>(value));
      break;
    case dtUInt32:
      Put(dest, static_cast<uint32_t>(value));
      break;
    case dtLargeint:
      Put(dest, value);
      break;
    default:
      RTL_ASSERT(false, u"Invalid integer data type " + IntToStr(dataType));
  }
}

void ReadTextInt(const char* text, size_t length, TDataTypeCode dataType, void* dest) {
  size_t i = 0;
  const bool negative = length > 0 && text[0] == '-';
  if (negative) i = 1;
  // Reading stops at the first character that is no digit, and empty text gives 0. The unsigned
  // BIGINT 18446744073709551615 fits here and is stored with the same 64 bits.
  uint64_t magnitude = 0;
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
    magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
  // Negated as unsigned: the smallest BIGINT has no positive counterpart.
  const int64_t value = static_cast<int64_t>(negative ? uint64_t{0} - magnitude : magnitude);
  StoreIntValue(dataType, value, dest);
}

void ReadBinaryInt(const uint8_t* data, size_t length, TDataTypeCode dataType, void* dest) {
  RTL_ASSERT(length == 1 || length == 2 || length == 4 || length == 8,
             u"Integer Len = " + IntToStr(static_cast<int64_t>(length)));
  uint64_t raw = LittleEndian(data, length);
  if (length < 8 && !IsUnsignedType(dataType)) {
    // Moves the value's top bit to bit 63 and back with an arithmetic shift, which spreads the
    // sign. The single byte FE is shifted by 56 and becomes -2; for dtWord the step is skipped and
    // it stays 254.
    const unsigned shift = static_cast<unsigned>(64 - 8 * length);
    raw = static_cast<uint64_t>(static_cast<int64_t>(raw << shift) >> shift);
  }
  StoreIntValue(dataType, static_cast<int64_t>(raw), dest);
}

void ReadBit(const uint8_t* data, size_t length, TDataTypeCode dataType, void* dest) {
  if (length > 8) length = 8;
  if (dataType == dtBoolean) {
    StoreIntValue(dtBoolean, length > 0 && data[length - 1] != 0, dest);
    return;
  }
  uint64_t value = 0;
  // BIT values arrive with the most significant byte first, unlike the binary integers: 01 02
  // gives 258.
  for (size_t i = 0; i < length; ++i) value = (value << 8) | data[i];
  StoreIntValue(dataType, static_cast<int64_t>(value), dest);
}

double ReadBinaryFloat(const uint8_t* data, size_t length) {
  if (length == 4) {
    float f;
    std::memcpy(&f, data, 4);
    // Widening a FLOAT loses nothing but shows its binary value: 0.1 comes out as about
    // 0.10000000149.
    return f;
  }
  RTL_ASSERT(length == 8, u"Float Len = " + IntToStr(static_cast<int64_t>(length)));
  double d;
  std::memcpy(&d, data, 8);
  return d;
}

double ParseFloatText(const char* text, size_t length) {
  if (length > 36) length = 36;
  // Check the form first; the conversion itself is then exact to the nearest double.
  size_t i = 0;
  if (i < length && (text[i] == '-' || text[i] == '+')) ++i;
  const size_t mantissaStart = i;
  bool point = false;
  size_t digits = 0;
  size_t fractionDigits = 0;
  uint64_t mantissa = 0;
  for (; i < length; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
      // Nineteen digits fit 64 bits without overflow. Further ones are only counted, and that
      // count rules out the quick division below.
      if (digits <= 19) mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
      if (point) ++fractionDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Empty text, a lone sign and a lone point all end here.
  if (digits == 0) FloatError(text, length, "floating point");
  if (i < length) {
    // Only an exponent with at least one digit may follow the mantissa: "1e5" passes, "1e" and
    // "1.2.3" raise.
    if (text[i] != 'e' && text[i] != 'E') FloatError(text, length, "floating point");
    size_t j = i + 1;
    if (j < length && (text[j] == '-' || text[j] == '+')) ++j;
    if (j == length) FloatError(text, length, "integer");
    for (; j < length; ++j)
      if (text[j] < '0' || text[j] > '9') FloatError(text, length, "integer");
  }
  const bool negative = mantissaStart > 0 && text[0] == '-';
  // A mantissa and a power of ten that are both exact doubles give the correctly rounded
  // quotient in one division, which covers the texts the server sends for most columns.
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // Doubles hold every integer up to 2^53, and 10^22 is the largest exact power of ten. "-12.50"
  // has mantissa 1250 and two fraction digits, so 1250 / 100 gives 12.5, then negated. With an
  // exponent i stops short of length and the general conversion is used.
  if (i == length && digits <= 19 && mantissa <= (uint64_t{1} << 53) && fractionDigits <= 22) {
    const double exact = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
    return negative ? -exact : exact;
  }
  double value = 0;
  // from_chars accepts no leading plus, so it starts behind the sign, which is applied afterwards.
  const auto result = std::from_chars(text + mantissaStart, text + length, value);
  if (result.ec == std::errc::result_out_of_range) FloatError(text, length, "floating point");
  return negative ? -value : value;
}

bool ParseDateTimeText(uint32_t mysqlType, uint32_t fieldLength, const char* text, size_t length,
                       const String& fieldName, TDateTime& value) {
  auto at = [&](size_t pos, size_t count) { return DigitsAt(text, length, pos, count); };
  // Parts are read from fixed positions: in "2024-01-31 12:34:56.5" the hour starts at 11 and the
  // point stands at 19.
  switch (mysqlType) {
    case 10:  // DATE
    case 14:  // NEWDATE
      return CombineDateTime(at(0, 4), at(5, 2), at(8, 2), 0, 0, 0, 0, value);
    case 12:  // DATETIME, with fractional seconds when the column has them
      return CombineDateTime(at(0, 4), at(5, 2), at(8, 2), at(11, 2), at(14, 2), at(17, 2),
                             FractionMicros(text, length, 19), value);
    case 11: {  // TIME: [-]H...H:MM:SS[.ffffff]
      // The hours vary in width, so the other parts are placed relative to the first colon. It
      // must come within the first five characters: "-838:59:59" has it at 4.
      size_t colon = 0;
      while (colon < length && colon < 5 && text[colon] != ':') ++colon;
      if (colon >= length || colon >= 5)
        throw EDatabaseError(u"Wrong time format. Field " + fieldName + u", value " +
                             S(std::string_view(text, length)));
      const bool negative = text[0] == '-';
      // Passing colon as the text length keeps the digits of the minutes out of the hours.
      const uint32_t hours = DigitsAt(text, colon, negative ? 1 : 0, colon);
      const uint32_t minutes = at(colon + 1, 2);
      const uint32_t seconds = at(colon + 4, 2);
      // In "12:34:56.5" colon is 2, the seconds start at 6 and the point is at 8. The sign is
      // applied to the finished sum, so it covers minutes and seconds too.
      const TDateTime t = TimeOfDays(0, hours, minutes, seconds, FractionMicros(text, length, colon + 6));
      value = negative ? -t : t;
      return true;
    }
    case 7:  // TIMESTAMP: the display length tells the layout
      // Lengths 8, 14 and the separated form have a four-digit year, the others two digits. Parts
      // the layout lacks become month 1, day 1 or time 0: "9907" with length 4 gives 1999-07-01.
      switch (fieldLength) {
        case 2:
          return CombineDateTime(Year2(at(0, 2)), 1, 1, 0, 0, 0, 0, value);
        case 4:
          return CombineDateTime(Year2(at(0, 2)), at(2, 2), 1, 0, 0, 0, 0, value);
        case 6:
          return CombineDateTime(Year2(at(0, 2)), at(2, 2), at(4, 2), 0, 0, 0, 0, value);
        case 8:
          return CombineDateTime(at(0, 4), at(4, 2), at(6, 2), 0, 0, 0, 0, value);
        case 10:
          return CombineDateTime(Year2(at(0, 2)), at(2, 2), at(4, 2), at(6, 2), at(8, 2), 0, 0,
                                 value);
        case 12:
          return CombineDateTime(Year2(at(0, 2)), at(2, 2), at(4, 2), at(6, 2), at(8, 2),
                                 at(10, 2), 0, value);
        case 14:
          return CombineDateTime(at(0, 4), at(4, 2), at(6, 2), at(8, 2), at(10, 2), at(12, 2), 0,
                                 value);
        default:
          // 19, or 21 to 26 with 1 to 6 fraction digits.
          RTL_ASSERT(fieldLength == 19 || (fieldLength >= 21 && fieldLength <= 26),
                     u"Invalid FIELD_TYPE_TIMESTAMP Field.Length (" + IntToStr(fieldLength) +
                         u")");
          return CombineDateTime(at(0, 4), at(5, 2), at(8, 2), at(11, 2), at(14, 2), at(17, 2),
                                 FractionMicros(text, length, 19), value);
      }
    default:
      RTL_ASSERT(false, u"Invalid date type " + IntToStr(mysqlType));
      return false;
  }
}

bool ReadBinaryDateTime(uint32_t mysqlType, const uint8_t* data, size_t length, TDateTime& value) {
  if (mysqlType == 11) {  // TIME
    if (length == 0) {
      value = 0;  // the server sends 00:00:00 with no bytes
      return true;
    }
    RTL_ASSERT(length == 8 || length == 12,
               u"Error DateTimeFromStrPrep function Len = " + IntToStr(static_cast<int64_t>(length)));
    // Byte 0 is the sign, followed by four bytes of days, then hour, minute and second; the
    // 12-byte form adds microseconds. 838 hours arrive as 34 days and 22 hours.
    const uint32_t days = static_cast<uint32_t>(LittleEndian(data + 1, 4));
    const uint32_t micro = length == 12 ? static_cast<uint32_t>(LittleEndian(data + 8, 4)) : 0;
    const TDateTime t = TimeOfDays(days, data[5], data[6], data[7], micro);
    value = data[0] == 1 ? -t : t;
    return true;
  }
  // For a date, no bytes mean the zero date, which has no TDateTime; for TIME above they are a
  // valid zero.
  if (length == 0) return false;
  RTL_ASSERT(length == 4 || length == 7 || length == 11,
             u"FIELD_TYPE_DATETIME Len = " + IntToStr(static_cast<int64_t>(length)));
  // E8 07 01 1F reads as 2024-01-31. The 4-byte form has no time and the 7-byte form no
  // microseconds, so those parts count as 0.
  const uint32_t year = static_cast<uint32_t>(LittleEndian(data, 2));
  const uint32_t h = length >= 7 ? data[4] : 0;
  const uint32_t n = length >= 7 ? data[5] : 0;
  const uint32_t s = length >= 7 ? data[6] : 0;
  const uint32_t micro = length == 11 ? static_cast<uint32_t>(LittleEndian(data + 7, 4)) : 0;
  return CombineDateTime(year, data[2], data[3], h, n, s, micro, value);
}

// Converts UTF-8 to UTF-16 in two stages: a quick loop for one- and two-byte characters, then a
// general one that goes on where the first stopped. The result is a size in bytes and includes the
// terminator. Text that does not fit is cut without an error.
size_t DecodeUtf8(char16_t* dest, size_t capacityBytes, bool terminate, const uint8_t* source,
                  size_t count) {
  const size_t capacity = capacityBytes / 2;
  size_t written = 0;
  size_t i = 0;
  auto continuation = [](uint8_t b) { return (b & 0xC0) == 0x80; };
  // A count of 0 must stay out, because pairEnd lies one byte before the end.
  if (count > 0 && count + (terminate ? 1 : 0) <= capacity) {
    // No sequence yields more units than it has bytes, so with room for every byte (and the
    // terminator) the destination cannot fill up: the loop needs no room checks.
    char16_t* out = dest;
    const uint8_t* p = source;
    const uint8_t* const end = source + count;
    // The last byte is left to the general loop, so a pair never needs a bounds check here.
    const uint8_t* const pairEnd = end - 1;
    while (p < pairEnd) {
      const uint8_t lead = *p;
      if (lead < 0x80) {
        *out++ = lead;
        ++p;
      } else if ((lead & 0x20) == 0) {
        // C3 A9 gives 0x03 shifted left by 6, plus 0x29, which is U+00E9. The general loop refuses
        // the same trail bytes, so the outcome does not depend on the room available.
        const uint8_t last = p[1];
        // A trail byte of 0xC0 or above is neither a continuation byte nor plain ASCII.
        if (last >= 0xC0) throw Exception(u"malformed trail byte");
        *out++ = static_cast<char16_t>(((lead & 0x1Fu) << 6) | (last & 0x3Fu));
        p += 2;
      } else {
        break;  // longer sequences take the general loop below
      }
    }
    // Both positions stand at a character boundary, so the general loop can take over there.
    written = static_cast<size_t>(out - dest);
    i = static_cast<size_t>(p - source);
  }
  while (i < count) {
    const uint8_t lead = source[i];
    uint32_t cp;
    size_t width;
    // The lead byte gives the width. The four-byte test has to come before the three-byte one,
    // because such a lead has bit 0x20 set as well.
    if (lead < 0x80) {
      cp = lead;
      width = 1;
    } else if ((lead & 0xF8) == 0xF0) {
      if (i + 3 >= count) throw Exception(u"incomplete multibyte char");
      if (!continuation(source[i + 1]) || !continuation(source[i + 2]) ||
          !continuation(source[i + 3]))
        throw Exception(u"malformed trail byte or out of range char");
      cp = ((lead & 0x07u) << 18) | ((source[i + 1] & 0x3Fu) << 12) |
           ((source[i + 2] & 0x3Fu) << 6) | (source[i + 3] & 0x3Fu);
      // Refuses code points that need fewer than four bytes and those beyond the end of Unicode.
      if (cp < 0x10000 || cp > 0x10FFFF) throw Exception(u"malformed trail byte or out of range char");
      width = 4;
    } else if (lead & 0x20) {
      if (i + 1 >= count) throw Exception(u"incomplete multibyte char");
      if (!continuation(source[i + 1])) throw Exception(u"malformed trail byte or out of range char");
      if (i + 2 >= count) throw Exception(u"incomplete multibyte char");
      const uint8_t last = source[i + 2];
      if (!continuation(last) && last > 0x80) throw Exception(u"malformed trail byte");
      cp = ((lead & 0x0Fu) << 12) | ((source[i + 1] & 0x3Fu) << 6) | (last & 0x3Fu);
      width = 3;
    } else {
      if (i + 1 >= count) throw Exception(u"incomplete multibyte char");
      const uint8_t last = source[i + 1];
      if (!continuation(last) && last > 0x80) throw Exception(u"malformed trail byte");
      cp = ((lead & 0x1Fu) << 6) | (last & 0x3Fu);
      width = 2;
    }
    const size_t units = cp > 0xFFFF ? 2 : 1;
    // A surrogate pair is written whole or not at all.
    if (written + units > capacity) break;
    if (units == 2) {
      // U+1F600 leaves 0xF600: its upper bits 0x3D give D83D, its lower ten bits 0x200 give DE00.
      cp -= 0x10000;
      dest[written++] = static_cast<char16_t>(0xD800 + (cp >> 10));
      dest[written++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      dest[written++] = static_cast<char16_t>(cp);
    }
    i += width;
  }
  // With a unit free the terminator is appended, otherwise it replaces the last one: "abc" into 6
  // bytes becomes "ab" and a zero, and the result is 6.
  if (terminate && capacity > 0) {
    if (written < capacity)
      dest[written++] = 0;
    else
      dest[capacity - 1] = 0;
  }
  return written * 2;
}

namespace {

// The server sends decimals with a point: the conversions read them with that separator rather
// than the user's locale.
const TFormatSettings& ServerNumberFormat() {
  // Built on the first call, so later changes to the global settings do not reach it. The thousand
  // separator is set too, since a locale that uses "." for it would clash with the decimal point.
  static const TFormatSettings settings = [] {
    TFormatSettings s = FormatSettings();
    s.DecimalSeparator = u'.';
    s.ThousandSeparator = u',';
    return s;
  }();
  return settings;
}

// Widens each char to one UTF-16 unit, which is right for the digits, signs and points of a
// number.
String AsciiText(const char* text, size_t length) { return String(text, text + length); }

}  // namespace

int64_t ReadCurrencyText(const char* text, size_t length) {
  return StrToCurr(AsciiText(text, length), ServerNumberFormat()).Raw();
}

TBcd ReadFmtBcdText(const char* text, size_t length, int precision, int scale) {
  const TBcd parsed = StrToBcd(AsciiText(text, length), ServerNumberFormat());
  TBcd normalized;
  // A value that does not fit the column's declared digits is kept as read rather than lost.
  if (precision > 0 && NormalizeBcd(parsed, normalized, precision, scale)) return normalized;
  // Also the way out when the column declares no precision.
  return parsed;
}
