#include "MySql/MyClasses_RecordSetConvert.h"
#include "MySql/MyClasses_TimeMicros.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

namespace {

template <class T>
T Stored(const uint8_t* buf) {
  T v;
  std::memcpy(&v, buf, sizeof(T));
  return v;
}

TEST(MyConvertInt, TextIntegersKeepTheirRangeInTheRecordSize) {
  uint8_t buf[8] = {};
  ReadTextInt("-128", 4, dtInt8, buf);
  EXPECT_EQ(Stored<int16_t>(buf), -128);
  ReadTextInt("65535", 5, dtWord, buf);
  EXPECT_EQ(Stored<uint16_t>(buf), 65535);
  ReadTextInt("4294967295", 10, dtUInt32, buf);
  EXPECT_EQ(Stored<uint32_t>(buf), 4294967295u);
  ReadTextInt("-2147483648", 11, dtInteger, buf);
  EXPECT_EQ(Stored<int32_t>(buf), INT32_MIN);
  ReadTextInt("-9223372036854775807", 20, dtLargeint, buf);
  EXPECT_EQ(Stored<int64_t>(buf), -9223372036854775807LL);
  ReadTextInt("-9223372036854775808", 20, dtLargeint, buf);
  EXPECT_EQ(Stored<int64_t>(buf), INT64_MIN);
  ReadTextInt("2", 1, dtBoolean, buf);
  EXPECT_EQ(Stored<int16_t>(buf), -1);
  ReadTextInt("0", 1, dtBoolean, buf);
  EXPECT_EQ(Stored<int16_t>(buf), 0);
  // Only the given length is read: the text of a row is not terminated.
  ReadTextInt("12345", 2, dtInteger, buf);
  EXPECT_EQ(Stored<int32_t>(buf), 12);
}

TEST(MyConvertInt, BinaryIntegersAreSignOrZeroExtended) {
  uint8_t buf[8] = {};
  const uint8_t minus1[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ReadBinaryInt(minus1, 1, dtInt8, buf);
  EXPECT_EQ(Stored<int16_t>(buf), -1);
  ReadBinaryInt(minus1, 2, dtWord, buf);
  EXPECT_EQ(Stored<uint16_t>(buf), 65535);
  ReadBinaryInt(minus1, 4, dtUInt32, buf);
  EXPECT_EQ(Stored<uint32_t>(buf), 4294967295u);
  ReadBinaryInt(minus1, 4, dtLargeint, buf);
  EXPECT_EQ(Stored<int64_t>(buf), -1);
  const uint8_t v[] = {0x01, 0x02, 0x03, 0x04};
  ReadBinaryInt(v, 4, dtInteger, buf);
  EXPECT_EQ(Stored<int32_t>(buf), 0x04030201);
  EXPECT_THROW(ReadBinaryInt(v, 3, dtInteger, buf), EAssertionFailed);
}

// Each width reads exactly its own bytes, lowest first, and no byte past them: the value sits in
// a row with the next column's bytes right behind it.
TEST(MyConvertInt, BinaryIntegersReadTheirWidthLowByteFirst) {
  const uint8_t high[] = {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0xFF};
  const uint8_t low[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xFF};
  struct Case {
    const uint8_t* Bytes;
    size_t Width;
    TDataTypeCode Type;
    int64_t Expected;  // as the record's slot of the type holds it, widened
  };
  const Case cases[] = {
      {high, 1, dtInt8, -127},
      {high, 1, dtWord, 0x81},
      // A value narrower than its field's slot is widened by its sign, unless the field is
      // unsigned.
      {high, 1, dtLargeint, -127},
      {high, 2, dtInteger, -32127},
      {high, 2, dtLargeint, -32127},
      {high, 2, dtUInt32, 0x8281},
      {high, 2, dtSmallint, -32127},
      {high, 2, dtWord, 0x8281},
      {low, 2, dtSmallint, 0x0201},
      {high, 4, dtInteger, -2071756159},
      {high, 4, dtUInt32, 0x84838281},
      {high, 4, dtLargeint, -2071756159},
      {low, 4, dtLargeint, 0x04030201},
      {high, 8, dtLargeint, -8608764254683430271LL},
      {low, 8, dtLargeint, 0x0807060504030201LL},
  };
  for (const Case& c : cases) {
    uint8_t buf[8];
    std::memset(buf, 0xEE, sizeof buf);
    ReadBinaryInt(c.Bytes, c.Width, c.Type, buf);
    int64_t got = 0;
    switch (c.Type) {
      case dtInt8:
      case dtSmallint:
        got = Stored<int16_t>(buf);
        break;
      case dtWord:
        got = Stored<uint16_t>(buf);
        break;
      case dtInteger:
        got = Stored<int32_t>(buf);
        break;
      case dtUInt32:
        got = Stored<uint32_t>(buf);
        break;
      default:
        got = Stored<int64_t>(buf);
        break;
    }
    EXPECT_EQ(got, c.Expected) << "width " << c.Width << " type " << c.Type;
  }
}

TEST(MyConvertInt, BitValuesAreBigEndian) {
  uint8_t buf[8] = {};
  const uint8_t five[] = {0x05};
  ReadBit(five, 1, dtInteger, buf);
  EXPECT_EQ(Stored<int32_t>(buf), 5);
  const uint8_t high[] = {0x01, 0, 0, 0, 0, 0, 0, 0};
  ReadBit(high, 8, dtLargeint, buf);
  EXPECT_EQ(Stored<int64_t>(buf), int64_t{1} << 56);
  const uint8_t one[] = {0x00, 0x01};
  ReadBit(one, 2, dtBoolean, buf);
  EXPECT_EQ(Stored<int16_t>(buf), -1);
}

// Every text a server may send for a DOUBLE, FLOAT or DECIMAL column reads as the nearest
// double, exactly as the C library reads it: the digits, the point and the sign in many shapes.
TEST(MyConvertFloat, TextsReadAsTheNearestDouble) {
  uint64_t state = 88172645463325252ull;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  char text[64];
  for (int n = 0; n < 200000; ++n) {
    const uint64_t r = next();
    switch (n % 4) {
      case 0:  // a quotient printed with up to 17 significant digits
        std::snprintf(text, sizeof text, "%.*g", static_cast<int>(1 + r % 17),
                      static_cast<double>(r >> 11) / static_cast<double>((r & 0x3FF) + 1));
        break;
      case 1:  // a decimal with a fixed number of places
        std::snprintf(text, sizeof text, "%s%llu.%0*llu", (r & 1) ? "-" : "",
                      static_cast<unsigned long long>((r >> 8) % 100000000000ull),
                      static_cast<int>(1 + (r >> 4) % 10),
                      static_cast<unsigned long long>((r >> 20) % 10000000000ull));
        break;
      case 2:  // the shortest round-trip form of an arbitrary double
        std::snprintf(text, sizeof text, "%.17g", static_cast<double>(r) / 3.0e7);
        break;
      default:  // 16 to 19 digit mantissas, near and past the exact range
        std::snprintf(text, sizeof text, "%llu.%llu",
                      static_cast<unsigned long long>(r % 10000000000ull),
                      static_cast<unsigned long long>((r >> 30) % 1000000000ull));
        break;
    }
    if (std::strchr(text, 'n') || std::strchr(text, 'i')) continue;  // nan, inf
    const double expected = std::strtod(text, nullptr);
    const double got = ParseFloatText(text, std::strlen(text));
    ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text;
  }
}

TEST(MyConvertFloat, TextFormsAndErrors) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c : std::vector<Case>{{"1.5E3", 1500},
                                         {"-0.25", -0.25},
                                         {"+7", 7},
                                         {"3.", 3},
                                         {".5", 0.5},
                                         {"1e-2", 0.01},
                                         {"123456789012345678901234", 1.2345678901234568e23},
                                         {"2.2250738585072014E-308", 2.2250738585072014e-308}}) {
    EXPECT_DOUBLE_EQ(ParseFloatText(c.text, std::strlen(c.text)), c.value) << c.text;
  }
  try {
    ParseFloatText("12,50", 5);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'12,50' is not a valid floating point value");
  }
  EXPECT_THROW(ParseFloatText("1.2.3", 5), EConvertError);
  EXPECT_THROW(ParseFloatText("", 0), EConvertError);
  try {
    ParseFloatText("1e+x", 4);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'1e+x' is not a valid integer value");
  }
  const float f = 1.25f;
  const double d = -3.5;
  EXPECT_EQ(ReadBinaryFloat(reinterpret_cast<const uint8_t*>(&f), 4), 1.25);
  EXPECT_EQ(ReadBinaryFloat(reinterpret_cast<const uint8_t*>(&d), 8), -3.5);
  EXPECT_THROW(ReadBinaryFloat(reinterpret_cast<const uint8_t*>(&d), 2), EAssertionFailed);
}

double Text(uint32_t type, uint32_t length, const std::string& text, bool* ok = nullptr) {
  TDateTime v = -1;
  const bool r = ParseDateTimeText(type, length, text.data(), text.size(), u"F", v);
  if (ok) *ok = r;
  return r ? v : NAN;
}

TEST(MyConvertDate, TextDatesAndTimestampsByLayout) {
  const TDateTime jan2 = EncodeDate(2007, 1, 2) + EncodeTime(3, 4, 5, 0);
  EXPECT_DOUBLE_EQ(Text(7, 14, "20070102030405"), jan2);
  EXPECT_DOUBLE_EQ(Text(7, 19, "2007-01-02 03:04:05"), jan2);
  EXPECT_DOUBLE_EQ(Text(7, 6, "690102"), EncodeDate(2069, 1, 2));
  EXPECT_DOUBLE_EQ(Text(7, 6, "700102"), EncodeDate(1970, 1, 2));
  EXPECT_DOUBLE_EQ(Text(7, 2, "99"), EncodeDate(1999, 1, 1));
  // TIMESTAMP(n) and DATETIME(n) with fractions: every length 1-6 reads, to the microsecond, and
  // the value comes apart into the same parts again.
  for (uint32_t n = 1; n <= 6; ++n) {
    std::string text = "2007-01-02 03:04:05." + std::string("123456").substr(0, n);
    const uint32_t micros = static_cast<uint32_t>(
        std::stoi(std::string("123456").substr(0, n) + std::string(6 - n, '0')));
    for (uint32_t type : {7u, 12u}) {
      const TDateTimeMicros t = SplitDateTimeMicros(Text(type, 20 + n, text));
      EXPECT_EQ(std::make_tuple(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, t.Micros),
                std::make_tuple(2007, 1, 2, 3, 4, 5, micros))
          << type << " " << n;
    }
  }
  // Whole milliseconds give the very number the millisecond encoding gives.
  EXPECT_EQ(Text(12, 23, "2007-01-02 03:04:05.120"),
            EncodeDate(2007, 1, 2) + EncodeTime(3, 4, 5, 120));
  EXPECT_THROW(Text(7, 5, "2007-"), EAssertionFailed);

  EXPECT_DOUBLE_EQ(Text(10, 10, "2024-02-29"), EncodeDate(2024, 2, 29));
  bool ok = true;
  Text(10, 10, "0000-00-00", &ok);
  EXPECT_FALSE(ok) << "a zero date is a failed conversion";
  Text(12, 19, "2023-02-29 00:00:00", &ok);
  EXPECT_FALSE(ok);
  Text(10, 10, "20", &ok);
  EXPECT_FALSE(ok) << "a short text reads no further than its end";
  // Before day 0 the time counts away from it.
  EXPECT_DOUBLE_EQ(Text(12, 19, "1899-12-29 06:00:00"), -1.25);
  EXPECT_DOUBLE_EQ(Text(12, 19, "1899-12-30 00:00:00"), 0.0);
}

TEST(MyConvertDate, TextTimes) {
  EXPECT_NEAR(Text(11, 10, "-12:30:00"), -(12 / 24.0 + 30 * 60 / 86400.0), 1e-12);
  EXPECT_NEAR(Text(11, 10, "100:00:00"), 100 / 24.0, 1e-12);
  EXPECT_NEAR(Text(11, 10, "838:59:59"), 838 / 24.0 + (59 * 60 + 59) / 86400.0, 1e-12);
  EXPECT_EQ(Text(11, 10, "00:00:00"), 0.0) << "midnight is the time 00:00:00";
  EXPECT_NEAR(Text(11, 15, "01:00:00.500"), 1 / 24.0 + 0.5 / 86400.0, 1e-12);
  try {
    Text(11, 10, "123456:00");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"Wrong time format. Field F, value 123456:00");
  }
  EXPECT_THROW(Text(11, 10, ""), EDatabaseError);
}

TEST(MyConvertDate, BinaryDatesAndTimes) {
  TDateTime v = -1;
  const uint8_t date[] = {0xD7, 0x07, 1, 2};
  EXPECT_TRUE(ReadBinaryDateTime(10, date, 4, v));
  EXPECT_DOUBLE_EQ(v, EncodeDate(2007, 1, 2));
  const uint8_t full[] = {0xD7, 0x07, 1, 2, 3, 4, 5, 0x40, 0xE2, 0x01, 0x00};  // 123456 us
  EXPECT_TRUE(ReadBinaryDateTime(12, full, 11, v));
  EXPECT_EQ(SplitDateTimeMicros(v).Micros, 123456u);
  EXPECT_EQ(SplitDateTimeMicros(v).Second, 5);
  EXPECT_FALSE(ReadBinaryDateTime(12, full, 0, v)) << "no bytes is a zero date";
  const uint8_t zero[] = {0, 0, 0, 0};
  EXPECT_FALSE(ReadBinaryDateTime(10, zero, 4, v));
  EXPECT_THROW(ReadBinaryDateTime(12, full, 5, v), EAssertionFailed);

  EXPECT_TRUE(ReadBinaryDateTime(11, nullptr, 0, v));
  EXPECT_EQ(v, 0.0) << "a TIME of no bytes is 00:00:00";
  const uint8_t minus[] = {1, 0, 0, 0, 0, 12, 30, 0};
  EXPECT_TRUE(ReadBinaryDateTime(11, minus, 8, v));
  EXPECT_NEAR(v, -(12 / 24.0 + 30 * 60 / 86400.0), 1e-12);
  const uint8_t days[] = {0, 4, 0, 0, 0, 4, 0, 0, 0xA0, 0x86, 0x01, 0x00};  // 4 days 4 h, 0.1 s
  EXPECT_TRUE(ReadBinaryDateTime(11, days, 12, v));
  EXPECT_NEAR(v, 4 + 4 / 24.0 + 100 / 86400000.0, 1e-12);
  EXPECT_THROW(ReadBinaryDateTime(11, days, 9, v), EAssertionFailed);
}

// Every day of the years that test the leap rules, and dates the calendar does not have, read as
// the runtime's own date and time encoding reads them.
TEST(MyConvertDate, BinaryDateTimesMatchTheCalendar) {
  const uint16_t years[] = {0,    1,    2,    3,    4,    99,   100,  101,  200,  399,
                            400,  401,  1600, 1700, 1800, 1899, 1900, 1999, 2000, 2001,
                            2023, 2024, 2100, 2200, 9998, 9999, 10000, 65535};
  for (const uint16_t year : years) {
    for (uint8_t month = 0; month <= 13; ++month) {
      for (uint8_t day = 0; day <= 32; ++day) {
        const uint8_t row[] = {static_cast<uint8_t>(year & 0xFF), static_cast<uint8_t>(year >> 8),
                               month, day, 13, 14, 15};
        TDateTime date = 0;
        TDateTime time = 0;
        const bool valid = TryEncodeDate(year, month, day, date) &&
                           TryEncodeTime(13, 14, 15, 0, time);
        TDateTime v = -7;
        ASSERT_EQ(ReadBinaryDateTime(12, row, 7, v), valid) << year << "-" << +month << "-" << +day;
        if (valid) {
          ASSERT_EQ(v, date < 0 ? date - time : date + time)
              << year << "-" << +month << "-" << +day;
        }
      }
    }
  }
}

std::u16string Decode(const std::vector<uint8_t>& bytes, size_t capacityUnits = 64,
                      bool terminate = false) {
  std::u16string out(capacityUnits, u'?');
  const size_t n = DecodeUtf8(out.data(), capacityUnits * 2, terminate, bytes.data(), bytes.size());
  out.resize(n / 2);
  return out;
}

std::string ErrorOf(const std::vector<uint8_t>& bytes) {
  try {
    Decode(bytes);
  } catch (const Exception& e) {
    return std::string(e.Message().begin(), e.Message().end());
  }
  return "";
}

TEST(MyConvertUtf8, DecodesCyrillicAndSupplementaryCharacters) {
  EXPECT_EQ(Decode({0xD0, 0x96}), u"\u0416");
  EXPECT_EQ(Decode({0xD0, 0x41}), u"\u0401") << "a trail byte below 0x80 passes";
  EXPECT_EQ(Decode({'a', 0xE2, 0x82, 0xAC, 'b'}), u"a\u20ACb");
  EXPECT_EQ(Decode({0xF0, 0x9F, 0x98, 0x80}), u"\U0001F600") << "a surrogate pair";
  EXPECT_EQ(ErrorOf({0xE2, 0x41}), "malformed trail byte or out of range char");
  EXPECT_EQ(ErrorOf({'a', 0xD0}), "incomplete multibyte char");
  EXPECT_EQ(ErrorOf({0xE2, 0x82}), "incomplete multibyte char");
  EXPECT_EQ(ErrorOf({0xE2, 0x82, 0xC1}), "malformed trail byte");
  EXPECT_EQ(ErrorOf({0xD0, 0xC1}), "malformed trail byte");
  EXPECT_EQ(ErrorOf({0xF0, 0x9F, 0x98}), "incomplete multibyte char");
  EXPECT_EQ(ErrorOf({0xF4, 0x90, 0x80, 0x80}), "malformed trail byte or out of range char");
}

TEST(MyConvertUtf8, CapacityAndTerminator) {
  EXPECT_EQ(Decode({'a', 'b', 'c'}, 2), u"ab") << "writing stops at the capacity";
  EXPECT_EQ(Decode({'a', 'b'}, 4, true), std::u16string(u"ab\0", 3));
  EXPECT_EQ(Decode({'a', 'b', 'c'}, 3, true), std::u16string(u"ab\0", 3))
      << "full: the last unit gives way to the terminator";
  EXPECT_EQ(Decode({'a', 0xF0, 0x9F, 0x98, 0x80}, 2), u"a") << "no half surrogate pair";
  EXPECT_EQ(Decode({}, 4, true), std::u16string(u"\0", 1));
}

// Each case as it decodes alone: its units, or the error it raises. With room for a unit a byte
// the decoder takes ASCII and two-byte sequences in a loop of its own, else every byte in the
// general one; these cases, placed after runs of each kind and of every length, must decode as
// they do alone at the room a blob's piece has as well as a string's.
struct Utf8Case {
  std::vector<uint8_t> Bytes;
  std::u16string Units;  // empty with an error
  std::string Error;
  bool Last = false;  // the case means what it does only at the end of the text
};

const std::vector<Utf8Case>& Utf8Cases() {
  static const std::vector<Utf8Case> cases = {
      {{'a'}, u"a", ""},
      {{0x7F}, u"\u007F", ""},
      {{0xD0, 0x96}, u"\u0416", ""},
      {{0xC2, 0x80}, u"\u0080", ""},
      {{0xDF, 0xBF}, u"\u07FF", ""},
      {{0xC0, 0x80}, std::u16string(1, u'\0'), ""},  // overlong, read as it comes
      {{0xC1, 0xBF}, u"\u007F", ""},
      {{0xD0, 0x41}, u"\u0401", ""},  // a trail byte below 0x80 passes
      {{0xD0, 0x00}, u"\u0400", ""},
      {{0x80, 0x80}, std::u16string(1, u'\0'), ""},  // a stray continuation byte leads a pair
      {{0x9F, 0xBF}, u"\u07FF", ""},
      {{0xD0, 0xC1}, u"", "malformed trail byte"},
      {{0xD0, 0xFF}, u"", "malformed trail byte"},
      {{0xE2, 0x82, 0xAC}, u"\u20AC", ""},
      {{0xA0, 0x82, 0xAC}, u"\u00AC", ""},  // a continuation byte with 0x20 leads three
      {{0xE2, 0x82, 0x41}, u"\u2081", ""},
      {{0xE2, 0x41, 0x80}, u"", "malformed trail byte or out of range char"},
      {{0xE2, 0x82, 0xC1}, u"", "malformed trail byte"},
      {{0xF0, 0x9F, 0x98, 0x80}, u"\U0001F600", ""},
      {{0xF4, 0x8F, 0xBF, 0xBF}, u"\U0010FFFF", ""},
      {{0xF4, 0x90, 0x80, 0x80}, u"", "malformed trail byte or out of range char"},
      {{0xF0, 0x8F, 0xBF, 0xBF}, u"", "malformed trail byte or out of range char"},
      {{0xF0, 0x9F, 0x41, 0x80}, u"", "malformed trail byte or out of range char"},
      {{0xD0}, u"", "incomplete multibyte char", true},
      {{0xE2, 0x82}, u"", "incomplete multibyte char", true},
      {{0xF0, 0x9F, 0x98}, u"", "incomplete multibyte char", true},
  };
  return cases;
}

// Decodes as the record store does: a blob's piece has room for exactly one unit a byte, a
// string buffer one more for the terminator.
std::u16string DecodeAs(const std::vector<uint8_t>& bytes, bool terminate, std::string& error) {
  std::vector<char16_t> out(bytes.size() + (terminate ? 1 : 0) + 1, u'?');
  error.clear();
  try {
    const size_t n = DecodeUtf8(out.data(), (bytes.size() + (terminate ? 1 : 0)) * 2, terminate,
                                bytes.data(), bytes.size());
    return std::u16string(out.data(), n / 2 - (terminate ? 1 : 0));
  } catch (const Exception& e) {
    error.assign(e.Message().begin(), e.Message().end());
    return u"";
  }
}

TEST(MyConvertUtf8, CasesAfterRunsDecodeAsAlone) {
  // Runs of ASCII, of Cyrillic, and of both mixed, as the words of a name and a number come.
  const std::vector<std::pair<std::vector<uint8_t>, std::u16string>> runs = {
      {{'x'}, u"x"},
      {{0xD0, 0x94}, u"\u0414"},
      {{'7', 0xD0, 0xBE}, u"7\u043E"},
  };
  for (const Utf8Case& c : Utf8Cases()) {
    for (const auto& [runBytes, runUnits] : runs) {
      for (size_t count = 0; count <= 11; ++count) {
        for (const bool after : {false, true}) {
          if (after && c.Last) continue;
          std::vector<uint8_t> text;
          std::u16string expected;
          for (size_t k = 0; k < count; ++k) {
            text.insert(text.end(), runBytes.begin(), runBytes.end());
            expected += runUnits;
          }
          text.insert(text.end(), c.Bytes.begin(), c.Bytes.end());
          expected += c.Units;
          if (after) {  // the same run again behind the case
            for (size_t k = 0; k < count; ++k) {
              text.insert(text.end(), runBytes.begin(), runBytes.end());
              expected += runUnits;
            }
          }
          for (const bool terminate : {false, true}) {
            std::string error;
            const std::u16string units = DecodeAs(text, terminate, error);
            const std::string where = "case " + std::to_string(&c - Utf8Cases().data()) +
                                      " after " + std::to_string(count) + " runs of " +
                                      std::to_string(runBytes.size()) + " bytes" +
                                      (after ? ", the run again behind" : "") +
                                      (terminate ? ", terminated" : "");
            ASSERT_EQ(error, c.Error) << where;
            if (c.Error.empty()) {
              ASSERT_EQ(units, expected) << where;
            }
          }
        }
      }
    }
  }
}

}  // namespace
