// The text of binary row values: what the server writes for the same values into a text row
// (the expected texts were read from the server's text rows).
#include "MySql/MyClasses_BinaryText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The column type codes of the MySQL client protocol, so the values are fixed by the server and
// may not be renumbered. Code 6 is absent because it stands for the NULL type.
constexpr uint32_t kTiny = 1, kShort = 2, kLong = 3, kFloat = 4, kDouble = 5, kTimestamp = 7,
                   kLongLong = 8, kInt24 = 9, kDate = 10, kTime = 11, kDateTime = 12, kYear = 13;
constexpr uint32_t kAnyDecimals = 31;

// Lays the value out lowest byte first on any host and drops what does not fit: 0x8000 in two
// bytes is 00 80. The length may be at most 8, since a shift by 64 bits is undefined.
std::vector<uint8_t> LittleEndian(uint64_t value, size_t length) {
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

// Copies the bit pattern unchanged, so -0.0 keeps its sign bit and reaches the converter as a
// different input from 0.
std::vector<uint8_t> Double(double value) {
  std::vector<uint8_t> bytes(8);
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}

std::vector<uint8_t> Single(float value) {
  std::vector<uint8_t> bytes(4);
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

// The buffer has one byte more than the longest text, for the terminator. Filling it with 'x'
// first means the zero found at out[n] was written by the converter and is not left over; n itself
// does not count it.
std::string BinaryText(const TMyBinaryTextColumn& column, const std::vector<uint8_t>& bytes) {
  char out[MaxBinaryValueText + 1];
  std::memset(out, 'x', sizeof out);
  const size_t n = BinaryValueText(column, bytes.data(), bytes.size(), out);
  EXPECT_EQ(out[n], '\0');
  return std::string(out, n);
}

struct TBinaryTextCase {
  TMyBinaryTextColumn column;
  std::vector<uint8_t> bytes;
  const char* text;
};

TEST(BinaryValueText, IntegersBySizeSignAndZeroFill) {
  // The column fields are type, display length, decimals, unsigned and zero fill. INT24 travels in
  // four bytes, so -8388608 arrives sign-extended as 0xFF800000. Zero fill pads up to the display
  // length but never cuts: at length 6, 42 gives "000042" and 1234567 keeps its seven digits.
  const TBinaryTextCase cases[] = {
      {{kTiny, 4, 0, false, false}, {0x80}, "-128"},
      {{kTiny, 3, 0, true, false}, {0xFF}, "255"},
      {{kShort, 6, 0, false, false}, LittleEndian(0x8000, 2), "-32768"},
      {{kInt24, 9, 0, false, false}, LittleEndian(0xFF800000u, 4), "-8388608"},
      {{kInt24, 8, 0, true, true}, LittleEndian(7, 4), "00000007"},
      {{kLong, 6, 0, true, true}, LittleEndian(42, 4), "000042"},
      {{kLong, 6, 0, true, true}, LittleEndian(1234567, 4), "1234567"},
      {{kLong, 11, 0, false, false}, LittleEndian(0x80000000u, 4), "-2147483648"},
      {{kLongLong, 20, 0, false, false}, LittleEndian(0x8000000000000000ull, 8),
       "-9223372036854775808"},
      {{kLongLong, 20, 0, true, false}, LittleEndian(~0ull, 8), "18446744073709551615"},
      {{kYear, 4, 0, true, true}, LittleEndian(0, 2), "0000"},
      {{kYear, 4, 0, true, true}, LittleEndian(2024, 2), "2024"},
  };
  for (const TBinaryTextCase& c : cases) EXPECT_EQ(BinaryText(c.column, c.bytes), c.text);
}

TEST(BinaryValueText, FloatsSwitchToExponentsWhereTheServerDoes) {
  const TMyBinaryTextColumn dbl{kDouble, 22, kAnyDecimals, false, false};
  const TMyBinaryTextColumn flt{kFloat, 12, kAnyDecimals, false, false};
  // Plain notation holds from 1e-15 up to, but not including, 1e15; outside that range an exponent
  // is used, and negative zero loses its sign. A FLOAT is rounded to six significant digits first:
  // 16777217 is stored as 16777216 and printed as 16777200.
  const TBinaryTextCase cases[] = {
      {dbl, Double(0), "0"},
      {dbl, Double(-0.0), "0"},
      {dbl, Double(0.1), "0.1"},
      {dbl, Double(0.30000000000000004), "0.30000000000000004"},
      {dbl, Double(1e14), "100000000000000"},
      {dbl, Double(999999999999999), "999999999999999"},
      {dbl, Double(100000000000000.5), "100000000000000.5"},
      {dbl, Double(1e15), "1e15"},
      {dbl, Double(-1.5e15), "-1.5e15"},
      {dbl, Double(1234567890123456), "1.234567890123456e15"},
      {dbl, Double(1e-15), "0.000000000000001"},
      {dbl, Double(1.23456e-14), "0.0000000000000123456"},
      {dbl, Double(1e-16), "1e-16"},
      {dbl, Double(-1.7976931348623157e308), "-1.7976931348623157e308"},
      {flt, Single(3.14159265f), "3.14159"},
      {flt, Single(16777217.0f), "16777200"},
      {flt, Single(123456789.0f), "123457000"},
      {flt, Single(999999.5f), "1000000"},
      {flt, Single(1.5e14f), "150000000000000"},
      {flt, Single(1e15f), "1e15"},
      {flt, Single(-3.4e38f), "-3.4e38"},
      {flt, Single(1.17549e-38f), "1.17549e-38"},
      {flt, Single(1e-15f), "0.000000000000001"},
      {flt, Single(-1e-16f), "-1e-16"},
  };
  for (const TBinaryTextCase& c : cases) EXPECT_EQ(BinaryText(c.column, c.bytes), c.text);
}

TEST(BinaryValueText, FixedDecimalsAndZeroFillOfFloats) {
  // The float nearest to 3.145 is about 3.14499998, just below the half, so two decimals give
  // "-3.14". The decimal point counts towards the zero-filled length: "0000000001.5" is 12
  // characters wide.
  const TBinaryTextCase cases[] = {
      {{kDouble, 10, 3, false, false}, Double(1.5), "1.500"},
      {{kDouble, 10, 3, false, false}, Double(-12.3456), "-12.346"},
      {{kFloat, 7, 2, false, false}, Single(-3.145f), "-3.14"},
      {{kFloat, 12, kAnyDecimals, true, true}, Single(1.5f), "0000000001.5"},
      {{kDouble, 8, 2, true, true}, Double(3.14159), "00003.14"},
  };
  for (const TBinaryTextCase& c : cases) EXPECT_EQ(BinaryText(c.column, c.bytes), c.text);
}

TEST(BinaryValueText, DatesTimesAndTheirFractions) {
  // The year takes two bytes, low byte first: 0xE8 + 0x07 * 256 = 232 + 1792 = 2024. Month and day
  // follow in one byte each.
  const std::vector<uint8_t> date = {0xE8, 0x07, 2, 29};
  const std::vector<uint8_t> stamp = {0xE8, 0x07, 1, 2, 3, 4, 5};
  std::vector<uint8_t> micro = stamp;
  // The fraction is a four-byte count of microseconds, which lengthens the value from 7 to 11
  // bytes.
  for (uint8_t b : LittleEndian(678000, 4)) micro.push_back(b);
  // Negative, 34 days and 22 hours, 59:59, half a second.
  std::vector<uint8_t> time = {1};
  // Days are sent apart from hours, and the text joins them: 34 * 24 + 22 = 838 hours.
  for (uint8_t b : LittleEndian(34, 4)) time.push_back(b);
  time.insert(time.end(), {22, 59, 59});
  std::vector<uint8_t> timeMicro = time;
  for (uint8_t b : LittleEndian(500000, 4)) timeMicro.push_back(b);
  // The server shortens values whose trailing parts are zero, so an empty value is the zero date
  // or time, and a four-byte value in a DATETIME column means midnight. The column's decimals set
  // how many fraction digits appear: 678000 microseconds with 3 decimals is ".678", and an empty
  // value still gets ".000".
  const TBinaryTextCase cases[] = {
      {{kDate, 10, 0, false, false}, date, "2024-02-29"},
      {{kDate, 10, 0, false, false}, {}, "0000-00-00"},
      {{kDateTime, 19, 0, false, false}, {}, "0000-00-00 00:00:00"},
      {{kDateTime, 23, 3, false, false}, {}, "0000-00-00 00:00:00.000"},
      {{kDateTime, 19, 0, false, false}, date, "2024-02-29 00:00:00"},
      {{kTimestamp, 19, 0, false, false}, stamp, "2024-01-02 03:04:05"},
      {{kDateTime, 23, 3, false, false}, micro, "2024-01-02 03:04:05.678"},
      {{kDateTime, 26, 6, false, false}, micro, "2024-01-02 03:04:05.678000"},
      {{kTime, 10, 0, false, false}, {}, "00:00:00"},
      {{kTime, 10, 0, false, false}, time, "-838:59:59"},
      {{kTime, 13, 2, false, false}, timeMicro, "-838:59:59.50"},
  };
  for (const TBinaryTextCase& c : cases) EXPECT_EQ(BinaryText(c.column, c.bytes), c.text);
}

TEST(BinaryValueText, OnlyTheBinaryFormsAreConverted) {
  for (uint32_t type : {kTiny, kShort, kLong, kFloat, kDouble, kTimestamp, kLongLong, kInt24,
                        kDate, kTime, kDateTime, kYear})
    EXPECT_TRUE(IsBinaryEncodedType(type)) << type;
  // DECIMAL, NEWDECIMAL, VARCHAR, BIT, ENUM, SET, the blobs, VAR_STRING and STRING come as text.
  for (uint32_t type : {0u, 15u, 16u, 246u, 247u, 248u, 249u, 252u, 253u, 254u, 255u})
    EXPECT_FALSE(IsBinaryEncodedType(type)) << type;
}

}  // namespace
