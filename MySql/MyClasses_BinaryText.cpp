// Binary row values written as the server writes them into a text row.
#include "MySql/MyClasses_BinaryText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kTypeTiny = 1, kTypeShort = 2, kTypeLong = 3, kTypeFloat = 4, kTypeDouble = 5,
                   kTypeTimestamp = 7, kTypeLongLong = 8, kTypeInt24 = 9, kTypeDate = 10,
                   kTypeTime = 11, kTypeDateTime = 12, kTypeYear = 13;
// Decimals of this or more mean "as many as the value needs".
constexpr uint32_t kNotFixedDecimals = 31;
// The most fraction digits a time value has.
constexpr uint32_t kMaxTimeDecimals = 6;

// Reading from the highest index down puts the first byte lowest whatever the host's byte order:
// the bytes 2D 01 give 0x012D, 301. A length of 0 gives 0, and eight bytes are the most the result
// can hold.
uint64_t LittleEndianValue(const uint8_t* data, size_t length) {
  uint64_t value = 0;
  for (size_t i = length; i > 0; --i) value = (value << 8) | data[i - 1];
  return value;
}

// Pads text of n characters with leading zeros to the column's width (the sign, never present
// with ZEROFILL, is not looked at).
size_t ZeroFill(const TMyBinaryTextColumn& column, char* out, size_t n) {
  // A width above MaxBinaryValueText is left unpadded, because the padded text and its terminator
  // would not fit the caller's buffer.
  if (!column.ZeroFill || column.Length <= n || column.Length > MaxBinaryValueText) return n;
  const size_t pad = column.Length - n;
  // Source and target can overlap, hence memmove. For width 5 and "42" the pad is 3: the digits
  // move to index 3 and the result is "00042".
  std::memmove(out + pad, out, n);
  std::memset(out, '0', pad);
  return column.Length;
}

size_t IntegerText(const TMyBinaryTextColumn& column, const uint8_t* data, size_t length,
                   char* out) {
  uint64_t raw = LittleEndianValue(data, length);
  char* end;
  if (column.Unsigned) {
    end = std::to_chars(out, out + MaxBinaryValueText, raw).ptr;
  } else {
    if (length < 8) {
      // Sign extension: the value's top bit is moved to bit 63 and the signed shift brings it
      // back, copying the sign. The single byte FE is shifted by 56 each way and becomes -2. Eight
      // bytes fill the word already and need none of this.
      const unsigned shift = static_cast<unsigned>(64 - 8 * length);
      raw = static_cast<uint64_t>(static_cast<int64_t>(raw << shift) >> shift);
    }
    end = std::to_chars(out, out + MaxBinaryValueText, static_cast<int64_t>(raw)).ptr;
  }
  return ZeroFill(column, out, static_cast<size_t>(end - out));
}

// The significant digits of a value without its sign and the position of the decimal point
// relative to them: 0.0125 has the digits "125" and the point at -1.
struct TDigits {
  char Text[32];
  int Count = 0;
  int Point = 0;
};

// The shortest digits that read back as the value, or for a FLOAT the value rounded to six
// significant digits (what the server keeps of a FLOAT in its text), trailing zeros dropped.
TDigits SignificantDigits(double magnitude, bool single) {
  char buffer[64];
  // Precision 5 in scientific form means one digit before the point and five after it, the six
  // significant digits of a FLOAT. The double form has at most 17 digits, so Text has room for
  // either.
  const auto result =
      single ? std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                             std::chars_format::scientific, 5)
             : std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                             std::chars_format::scientific);
  const char* const end = result.ptr;
  const char* e = static_cast<const char*>(std::memchr(buffer, 'e', static_cast<size_t>(end - buffer)));
  TDigits digits;
  for (const char* p = buffer; p < e; ++p)
    if (*p != '.') digits.Text[digits.Count++] = *p;
  while (digits.Count > 1 && digits.Text[digits.Count - 1] == '0') --digits.Count;
  int exponent = 0;
  // from_chars accepts a minus but no plus, so a plus sign is stepped over first.
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
  // The exponent counts from the first digit while Point counts the digits before the decimal
  // point, hence the one added: 1500 is "1.5e+03", which gives the digits "15" and Point 4.
  digits.Point = exponent + 1;
  return digits;
}

// A FLOAT or DOUBLE without fixed decimals: plain notation while the point stays within 14
// places before and 15 places after the first digit, else the digits with an exponent ("1e15",
// "1.5e-16"), as the server writes them.
size_t FloatingText(double value, bool single, char* out) {
  // This has to come before SignificantDigits: the text of an infinity or NaN has no exponent
  // part, and the search for its "e" would find nothing. Such values come out as "0", like zero
  // itself.
  if (value == 0 || !std::isfinite(value)) {
    out[0] = '0';
    return 1;
  }
  char* p = out;
  if (value < 0) *p++ = '-';
  const TDigits d = SignificantDigits(std::fabs(value), single);
  // Both limits are inclusive: 1e14 has Point 15 and is written out in full, 1e15 has Point 16 and
  // takes the exponent form.
  if (d.Point >= -14 && d.Point <= 15) {
    if (d.Point <= 0) {
      *p++ = '0';
      *p++ = '.';
      // A negative Point is the number of zeros between the decimal point and the first digit:
      // 0.0125 has Point -1 and gets one, "0.0" followed by "125".
      for (int i = d.Point; i < 0; ++i) *p++ = '0';
      std::memcpy(p, d.Text, static_cast<size_t>(d.Count));
      p += d.Count;
    } else if (d.Point < d.Count) {
      std::memcpy(p, d.Text, static_cast<size_t>(d.Point));
      p += d.Point;
      *p++ = '.';
      std::memcpy(p, d.Text + d.Point, static_cast<size_t>(d.Count - d.Point));
      p += d.Count - d.Point;
    } else {
      std::memcpy(p, d.Text, static_cast<size_t>(d.Count));
      p += d.Count;
      // Trailing zeros were dropped from the digits and are put back up to the point: "15" with
      // Point 4 becomes "1500".
      for (int i = d.Count; i < d.Point; ++i) *p++ = '0';
    }
  } else {
    *p++ = d.Text[0];
    if (d.Count > 1) {
      *p++ = '.';
      std::memcpy(p, d.Text + 1, static_cast<size_t>(d.Count - 1));
      p += d.Count - 1;
    }
    *p++ = 'e';
    p = std::to_chars(p, out + MaxBinaryValueText, d.Point - 1).ptr;
  }
  return static_cast<size_t>(p - out);
}

size_t RealText(const TMyBinaryTextColumn& column, const uint8_t* data, size_t length,
                char* out) {
  double value;
  // The number of bytes, not the column's type, decides between float and double, so the caller
  // must pass exactly 4 or 8.
  const bool single = length == 4;
  if (single) {
    float f;
    std::memcpy(&f, data, 4);
    value = f;
  } else {
    std::memcpy(&value, data, 8);
  }
  if (value == 0) value = 0;  // no "-0"
  size_t n;
  if (column.Decimals < kNotFixedDecimals) {
    int written = std::snprintf(out, MaxBinaryValueText + 1, "%.*f",
                                static_cast<int>(column.Decimals), value);
    // snprintf returns the length the whole text would have had. A large double with fixed
    // decimals can need over 300 characters, so the count is held to what was really stored.
    n = written < 0 ? 0 : std::min<size_t>(static_cast<size_t>(written), MaxBinaryValueText);
  } else {
    n = FloatingText(value, single, out);
  }
  return ZeroFill(column, out, n);
}

size_t Fraction(const TMyBinaryTextColumn& column, uint32_t micro, char* out) {
  uint32_t digits = column.Decimals;
  // Without fixed decimals the fraction is all or nothing: six digits when there are microseconds,
  // otherwise no point at all.
  if (digits >= kNotFixedDecimals) digits = micro != 0 ? kMaxTimeDecimals : 0;
  if (digits > kMaxTimeDecimals) digits = kMaxTimeDecimals;
  if (digits == 0) return 0;
  // Surplus digits are cut, not rounded: 123456 with 3 decimals becomes 123. The zero-padded
  // format keeps the leading zeros, so 5000 microseconds with 3 decimals give ".005".
  for (uint32_t i = digits; i < kMaxTimeDecimals; ++i) micro /= 10;
  return static_cast<size_t>(
      std::snprintf(out, MaxBinaryValueText, ".%0*u", static_cast<int>(digits), micro));
}

size_t DateTimeText(const TMyBinaryTextColumn& column, const uint8_t* data, size_t length,
                    char* out) {
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  uint32_t micro = 0;
  // The value may stop after the date, after the seconds or after the microseconds. Parts that are
  // not there stay zero, so a length of 0 gives "0000-00-00".
  if (length >= 4) {
    year = static_cast<unsigned>(LittleEndianValue(data, 2));
    month = data[2];
    day = data[3];
  }
  if (length >= 7) {
    hour = data[4];
    minute = data[5];
    second = data[6];
  }
  if (length >= 11) micro = static_cast<uint32_t>(LittleEndianValue(data + 7, 4));
  // The remainders hold each part to its fixed width, so even odd bytes cannot make the text
  // longer than the buffer.
  int n = std::snprintf(out, MaxBinaryValueText, "%04u-%02u-%02u", year % 10000, month % 100,
                        day % 100);
  if (column.MySQLType == kTypeDate) return static_cast<size_t>(n);
  n += std::snprintf(out + n, MaxBinaryValueText - static_cast<size_t>(n), " %02u:%02u:%02u",
                     hour % 100, minute % 100, second % 100);
  return static_cast<size_t>(n) + Fraction(column, micro, out + n);
}

size_t TimeText(const TMyBinaryTextColumn& column, const uint8_t* data, size_t length,
                char* out) {
  bool negative = false;
  uint64_t hours = 0;
  unsigned minute = 0, second = 0;
  uint32_t micro = 0;
  if (length >= 8) {
    negative = data[0] == 1;
    // Days are folded into the hours, as a text row has no day part: 2 days and 3 hours give 51.
    // The sum is 64 bits wide because a four-byte day count times 24 can exceed 32 bits.
    hours = LittleEndianValue(data + 1, 4) * 24 + data[5];
    minute = data[6];
    second = data[7];
  }
  if (length >= 12) micro = static_cast<uint32_t>(LittleEndianValue(data + 8, 4));
  const int n = std::snprintf(out, MaxBinaryValueText, "%s%02llu:%02u:%02u", negative ? "-" : "",
                              static_cast<unsigned long long>(hours), minute % 100, second % 100);
  return static_cast<size_t>(n) + Fraction(column, micro, out + n);
}

}  // namespace

// The types listed here are the ones BinaryValueText has a case for; a type added to one belongs
// in the other too.
bool IsBinaryEncodedType(uint32_t mysqlType) {
  switch (mysqlType) {
    case kTypeTiny: case kTypeShort: case kTypeLong: case kTypeFloat: case kTypeDouble:
    case kTypeTimestamp: case kTypeLongLong: case kTypeInt24: case kTypeDate: case kTypeTime:
    case kTypeDateTime: case kTypeYear:
      return true;
    default:
      return false;
  }
}

size_t BinaryValueText(const TMyBinaryTextColumn& column, const uint8_t* data, size_t length,
                       char* out) {
  size_t n = 0;
  switch (column.MySQLType) {
    case kTypeTiny: case kTypeShort: case kTypeLong: case kTypeLongLong: case kTypeInt24:
    case kTypeYear:
      // Other lengths leave n at 0, and the caller gets an empty text. The sign extension and the
      // byte copies further down rely on this check.
      if (length == 1 || length == 2 || length == 4 || length == 8)
        n = IntegerText(column, data, length, out);
      break;
    case kTypeFloat: case kTypeDouble:
      if (length == 4 || length == 8) n = RealText(column, data, length, out);
      break;
    case kTypeDate: case kTypeDateTime: case kTypeTimestamp:
      n = DateTimeText(column, data, length, out);
      break;
    case kTypeTime:
      n = TimeText(column, data, length, out);
      break;
    default:
      break;
  }
  // The terminator is written on every path, so out is a valid empty string for an unlisted type
  // or an unfit length.
  out[n] = 0;
  return n;
}
