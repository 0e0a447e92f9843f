#include "MySql/MyClasses_Literals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Common/CLRClasses.h"
#include "Common/MemData_Blob.h"
#include "MySql/MyClasses_Error.h"
#include "MySql/MyClasses_TimeMicros.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MySqlLiteralModel.h"
#include "tests/platform/rtl/FormatSettingsFixture.h"

namespace {

AnsiString Literal(TDataTypeCode type, const Variant& value, bool backslashes = true,
                   bool compress = false, bool isNull = false, const AnsiString& charset = "utf8") {
  AnsiStringBuilder sb(16);
  MySQLValueToSQL(sb, type, value, charset, 10, backslashes, compress, true, isNull);
  return sb.ToString();
}

struct BlobRef {
  explicit BlobRef(TBlob* b) : blob(b) {}
  ~BlobRef() { blob->Free(); }
  Variant AsVariant() const { return Variant::FromObject(static_cast<TSharedObject*>(blob)); }
  TBlob* blob;
};

TEST(MySQLLiterals, NullOfEveryKind) {
  BlobRef blob(new TBlob());
  blob.blob->SetAsAnsiString("content");
  for (TDataTypeCode t : {dtString, dtInteger, dtFloat, dtDate, dtBlob, dtWideMemo, dtBoolean})
    EXPECT_EQ(Literal(t, int32_t(1), true, false, true), "NULL") << t;
  EXPECT_EQ(Literal(dtBlob, blob.AsVariant(), true, false, true), "NULL");
  EXPECT_EQ(Literal(dtInteger, Variant::Null()), "NULL");
}

TEST(MySQLLiterals, ZeroDateForEveryDateKind) {
  Variant zero = Variant::FromDate(EncodeDate(1, 1, 1));
  for (TDataTypeCode t : {dtDate, dtTime, dtDateTime})
    EXPECT_EQ(Literal(t, zero), "'0000-00-00 00:00:00'") << t;
}

TEST(MySQLLiterals, DatesAndTimes) {
  TDateTime moment = EncodeDate(2024, 3, 5) + EncodeTime(13, 45, 30, 0);
  struct {
    TDataTypeCode type;
    TDateTime value;
    const char* literal;
  } cases[] = {
      {dtDate, moment, "'2024-03-05'"},
      {dtDateTime, moment, "'2024-03-05 13:45:30'"},
      {dtDateTime, EncodeDate(1850, 7, 1), "'1850-07-01 00:00:00'"},
      {dtTime, -1.5 / 24, "'-1:30:00'"},
      {dtTime, 26.0 / 24, "'26:00:00'"},
      {dtTime, (3600 + 5 * 60 + 3) / 86400.0, "'1:05:03'"},
      {dtTime, 0, "'0:00:00'"},
      {dtDateTime, moment + EncodeTime(0, 0, 0, 123), "'2024-03-05 13:45:30.123'"},
      {dtDateTime, moment + EncodeTime(0, 0, 0, 5), "'2024-03-05 13:45:30.005'"},
      {dtTime, -1.25 / 86400, "'-0:00:01.250'"},
      {dtTime, (838 * 3600 + 59 * 60 + 59.999) / 86400, "'838:59:59.999'"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Literal(c.type, Variant::FromDate(c.value)), c.literal) << c.literal;
}

TEST(MySQLLiterals, TheLocaleNeverLeaksIntoSql) {
  TFormatSettingsGuard guard;
  FormatSettings() = MacedonianSettings();
  FormatSettings().TimeSeparator = u'.';
  FormatSettings().DateSeparator = u'/';
  EXPECT_EQ(Literal(dtFloat, 1.5), "1.5");
  EXPECT_EQ(Literal(dtFloat, -1234567.25), "-1234567.25");
  EXPECT_EQ(Literal(dtCurrency, Currency::FromDouble(12.3456)), "12.3456");
  EXPECT_EQ(Literal(dtBCD, Currency::FromDouble(-0.5)), "-0.5");
  EXPECT_EQ(Literal(dtFMTBCD, VarFMTBcdCreate(StrToBcd(u"123456789012345678,125"))),
            "123456789012345678.125");
  EXPECT_EQ(Literal(dtDateTime, Variant::FromDate(EncodeDate(2024, 3, 5) +
                                                  EncodeTime(7, 8, 9, 0))),
            "'2024-03-05 07:08:09'");
}

TEST(MySQLLiterals, NumbersAreWrittenAsNumbersOrRefused) {
  EXPECT_EQ(Literal(dtLargeint, int64_t(INT64_MIN)), "-9223372036854775808");
  EXPECT_EQ(Literal(dtLargeint, int64_t(INT64_MAX)), "9223372036854775807");
  EXPECT_EQ(Literal(dtUInt32, uint32_t(4294967295u)), "4294967295");
  EXPECT_EQ(Literal(dtInteger, u"42"), "42");
  EXPECT_EQ(Literal(dtBoolean, true), "1");
  EXPECT_EQ(Literal(dtBoolean, false), "0");
  // Text that is no number never reaches the statement unquoted.
  EXPECT_THROW(Literal(dtInteger, u"1 OR 1=1"), EVariantTypeCastError);
  EXPECT_THROW(Literal(dtFloat, u"0; DROP TABLE t"), EVariantTypeCastError);
  EXPECT_EQ(Literal(dtGuid, u"{00000000-0000-0000-0000-000000000001}"),
            "'{00000000-0000-0000-0000-000000000001}'");
  EXPECT_EQ(Literal(dtVariant, u"x' OR '1"), "'x\\' OR \\'1'");
  EXPECT_EQ(Literal(dtVariant, int32_t(7)), "7");
}

// Integers and doubles read straight from the value must read as the general conversion reads the
// same number given as text, and values no integer column can take are refused as before.
TEST(MySQLLiterals, NumbersMatchTheGeneralConversion) {
  struct Case {
    TDataTypeCode type;
    Variant value;
    const char16_t* asText;
    const char* literal;
  };
  const Case cases[] = {
      {dtInteger, int32_t(-42), u"-42", "-42"},
      {dtInteger, int32_t(INT32_MIN), u"-2147483648", "-2147483648"},
      {dtSmallint, int16_t(-32768), u"-32768", "-32768"},
      {dtInt8, int8_t(-128), u"-128", "-128"},
      {dtWord, uint16_t(65535), u"65535", "65535"},
      {dtLargeint, int64_t(INT64_MIN), u"-9223372036854775808", "-9223372036854775808"},
      {dtLargeint, int64_t(INT64_MAX), u"9223372036854775807", "9223372036854775807"},
      {dtLargeint, uint64_t(INT64_MAX), u"9223372036854775807", "9223372036854775807"},
      {dtUInt32, uint32_t(4294967295u), u"4294967295", "4294967295"},
      {dtInteger, 2.5, u"2.5", "2"},  // a double in an integer column rounds half to even
      {dtInteger, 3.5, u"3.5", "4"},
      // Doubles go with fifteen significant digits where those read back as the value, else
      // with the fewest digits that do: the column must get the very number.
      {dtFloat, 0.1 + 0.2, u"0.30000000000000004", "0.30000000000000004"},
      {dtFloat, -1.0 / 3, u"-0.3333333333333333", "-0.3333333333333333"},
      {dtFloat, 0.1, u"0.1", "0.1"},
      {dtFloat, 100.0, u"100", "100"},
      {dtFloat, -0.0, u"-0", "0"},
      {dtFloat, 123456789012345678.0, u"123456789012345678", "123456789012345680"},
      {dtFloat, 1.5e17, u"1.5E17", "1.5E17"},
      {dtFloat, 5e-324, u"5e-324", "4.94065645841247E-324"},
      {dtFloat, int32_t(-7), u"-7", "-7"},
      {dtVariant, int64_t(-5), nullptr, "-5"},  // text there is quoted: no general route
      {dtVariant, 0.5, nullptr, "0.5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Literal(c.type, c.value), c.literal) << c.literal;
    if (c.asText) {
      EXPECT_EQ(Literal(c.type, Variant(c.asText)), Literal(c.type, c.value)) << c.literal;
    }
  }
  // Past the signed range, and numbers no text of digits can hold, are refused.
  EXPECT_THROW(Literal(dtLargeint, uint64_t(UINT64_MAX)), EVariantOverflowError);
  EXPECT_THROW(Literal(dtInteger, std::numeric_limits<double>::quiet_NaN()),
               EVariantOverflowError);
  EXPECT_THROW(Literal(dtLargeint, std::numeric_limits<double>::infinity()),
               EVariantOverflowError);
  EXPECT_EQ(Literal(dtFloat, Variant::Null()), "NULL");
}

TEST(MySQLLiterals, QuotesAndBackslashesByMode) {
  EXPECT_EQ(Literal(dtString, u"O'Neil\\"), "'O\\'Neil\\\\'");
  EXPECT_EQ(Literal(dtString, u"O'Neil\\", false), "'O''Neil\\'");
  EXPECT_EQ(Literal(dtString, AnsiString("a\0b\n\r\x1a\"", 7)), "'a\\0b\\n\\r\\Z\\\"'");
  EXPECT_EQ(Literal(dtString, Variant()), "''");
  EXPECT_EQ(MySQLValueToText(dtString, u"it's", false, 10, false, true), "'it''s'");
}

// Hostile values: whatever a value holds, the server reads back exactly that value and the
// literal ends where the writer ended it.
TEST(MySQLLiterals, HostileValuesCannotEndTheLiteralEarly) {
  const AnsiString values[] = {
      "'",
      "\\",
      "\\'",
      "''",
      "\\\\'",
      "x' OR '1'='1",
      "x\\' OR 1=1 -- ",
      AnsiString("nul\0' inside", 12),
      "%_ wildcards %%__",
      "Македонија: ѓ ќ љ њ џ ѕ",
      "emoji 😀 4-byte 𝄞",
      "\xC0'",  // a byte that no UTF-8 text holds, before a quote
      "\"double\" `back`",
      "\r\n\x1a\t\b",
  };
  for (bool backslashes : {true, false}) {
    for (const auto& v : values) {
      AnsiString lit = Literal(dtString, Variant(v), backslashes);
      auto parsed = literal_model::Read(lit, backslashes);
      ASSERT_TRUE(parsed.has_value()) << lit;
      EXPECT_EQ(parsed->length, lit.size()) << "ends early: " << lit;
      EXPECT_EQ(parsed->value, v) << lit;
      AnsiString bytes = Literal(dtVarBytes, Variant(TBytes(v.begin(), v.end())), backslashes);
      EXPECT_EQ(bytes, lit);
    }
  }
}

TEST(MySQLLiterals, WideTextGoesAsUtf8) {
  EXPECT_EQ(Literal(dtWideString, u"Скопје"), "'Скопје'");
  EXPECT_EQ(Literal(dtWideMemo, S("😀")), "'😀'");
}

// Every unit of a wide literal, zeros and lone surrogates included.
template <size_t N>
String Units(const char16_t (&text)[N]) {
  return String(text, N - 1);
}

// Wide text is encoded and escaped in one pass straight into the statement; the byte route quotes
// the platform's own UTF-8 of the same text. Both must give the same bytes in every mode, for
// text and for a text blob, including where the character set sends the bytes in hex.
TEST(MySQLLiterals, WideTextWrittenDirectlyMatchesQuotingItsUtf8) {
  const String texts[] = {
      u"",
      u"plain",
      u"'",
      u"O'Neil\\",
      u"\\'",
      Units(u"nul\0' inside\0"),
      u"\r\n\x1a\t\"double\" `back`",
      u"Донација",
      u"ѓ'ќ\\љ",
      S("😀𝄞 pairs"),
      Units(u"lone \xD800 high"),
      Units(u"lone \xDC00 low"),
      Units(u"\xDBFF"),          // a high surrogate at the very end
      Units(u"\xDC00\xD800"),    // low before high: two lone units
      Units(u"\xD800\xD800\xDC00"),  // a lone high, then a pair
      u"\x7f\x80\x7ff\x800\xFFFF",  // each length of UTF-8 at its edge
  };
  for (const char* charset : {"utf8", "sjis"}) {
    for (bool backslashes : {true, false}) {
      for (const String& text : texts) {
        const AnsiString viaBytes =
            Literal(dtString, Variant(UTF8Encode(text)), backslashes, false, false, charset);
        EXPECT_EQ(Literal(dtWideString, text, backslashes, false, false, charset), viaBytes)
            << viaBytes;
        EXPECT_EQ(Literal(dtVariant, Variant::FromOleStr(text), backslashes, false, false,
                          charset),
                  viaBytes)
            << viaBytes;
        BlobRef wide(new TBlob(true));
        wide.blob->SetAsWideString(text);
        EXPECT_EQ(Literal(dtWideMemo, wide.AsVariant(), backslashes, false, false, charset),
                  viaBytes)
            << viaBytes;
      }
    }
  }
}

// In these character sets a backslash can be the second byte of a character, so an escape could
// be swallowed: values are written in hexadecimal there.
TEST(MySQLLiterals, MultiByteSetsWithBackslashTrailBytesGetHex) {
  EXPECT_EQ(Literal(dtString, AnsiString("\xAC'"), true, false, false, "GBK"), "X'AC27'");
  EXPECT_EQ(Literal(dtString, AnsiString("\xAC'"), false, false, false, "gbk"), "'\xAC'''");
  EXPECT_EQ(Literal(dtString, u"", true, false, false, "sjis"), "''");
}

TEST(MySQLLiterals, ByteArraysAndBlobs) {
  TBytes bytes = {0, '\'', 0xFF, '\\'};
  EXPECT_EQ(Literal(dtBlob, Variant(bytes)), AnsiString("'\\0\\'\xFF\\\\'"));

  BlobRef empty(new TBlob());
  EXPECT_EQ(Literal(dtBlob, empty.AsVariant()), "''");

  BlobRef wide(new TBlob(true));
  wide.blob->SetAsWideString(u"Охрид's");
  EXPECT_EQ(Literal(dtWideMemo, wide.AsVariant()), "'Охрид\\'s'");
  EXPECT_EQ(Literal(dtMemo, wide.AsVariant(), false), "'Охрид''s'");

  BlobRef raw(new TBlob());
  raw.blob->SetAsBytes({1, 2, 0, 3});
  EXPECT_EQ(Literal(dtBlob, raw.AsVariant()), AnsiString("'\x01\x02\\0\x03'", 7));
}

TEST(MySQLLiterals, CompressedBlobsOnlyAboveFiftyBytes) {
  BlobRef small(new TBlob());
  small.blob->SetAsAnsiString(AnsiString(40, 'a'));
  EXPECT_EQ(Literal(dtBlob, small.AsVariant(), true, true), "'" + AnsiString(40, 'a') + "'");

  BlobRef large(new TBlob());
  large.blob->SetAsAnsiString(AnsiString(51, 'a'));
  AnsiString lit = Literal(dtBlob, large.AsVariant(), true, true);
  auto parsed = literal_model::Read(lit, true);
  ASSERT_TRUE(parsed.has_value());
  ASSERT_GT(parsed->value.size(), TCompressedBlobData::HeaderSize);
  EXPECT_EQ(std::memcmp(parsed->value.data(), TCompressedBlobData::HeaderGuid, 16), 0);
  EXPECT_EQ(large.blob->GetAsAnsiString(), AnsiString(51, 'a'));  // the parameter is untouched

  // Without compression a stored-compressed blob goes as its content.
  BlobRef packed(new TCompressedBlob());
  packed.blob->SetAsAnsiString(AnsiString(200, 'z'));
  ASSERT_TRUE(static_cast<TCompressedBlob*>(packed.blob)->SetCompressed(true));
  EXPECT_EQ(Literal(dtBlob, packed.AsVariant()), "'" + AnsiString(200, 'z') + "'");
  AnsiString compressed = Literal(dtBlob, packed.AsVariant(), true, true);
  EXPECT_LT(compressed.size(), 100u);
}

// Whatever kind of blob a parameter carries, its literal is the literal of the text it holds: a
// plain blob or one of the compressing kind, text or bytes, with the content stored as it is or
// packed.
TEST(MySQLLiterals, EveryBlobKindWritesTheLiteralOfItsText) {
  const String texts[] = {
      u"",
      u"'",
      u"\\",
      u"\\'",
      u"x' OR '1'='1",
      String(u"nul\0' inside", 12),
      u"Македонија: ѓ ќ љ њ",
      S("emoji 😀 4-byte 𝄞"),
      u"\r\n\x1a\t\"double\" `back`",
      String(120, u'ж') + u"'\\",  // long enough to be packed
  };
  for (bool backslashes : {true, false}) {
    for (const String& text : texts) {
      const AnsiString expected = Literal(dtWideString, text, backslashes);
      const AnsiString utf8 = UTF8Encode(text);
      BlobRef plainWide(new TBlob(true));
      plainWide.blob->SetAsWideString(text);
      BlobRef plainBytes(new TBlob());
      plainBytes.blob->SetAsAnsiString(utf8);
      EXPECT_EQ(Literal(dtWideMemo, plainWide.AsVariant(), backslashes), expected);
      EXPECT_EQ(Literal(dtBlob, plainBytes.AsVariant(), backslashes), expected);
      for (bool packed : {false, true}) {
        BlobRef wide(new TCompressedBlob(true));
        wide.blob->SetAsWideString(text);
        BlobRef bytes(new TCompressedBlob());
        bytes.blob->SetAsAnsiString(utf8);
        if (packed) {
          auto* w = static_cast<TCompressedBlob*>(wide.blob);
          auto* b = static_cast<TCompressedBlob*>(bytes.blob);
          // The long text is packed; the short ones stay plain whatever is asked.
          EXPECT_EQ(w->SetCompressed(true), text.size() > 100) << utf8;
          EXPECT_EQ(b->SetCompressed(true), text.size() > 100) << utf8;
        }
        EXPECT_EQ(Literal(dtWideMemo, wide.AsVariant(), backslashes), expected) << packed;
        EXPECT_EQ(Literal(dtBlob, bytes.AsVariant(), backslashes), expected) << packed;
      }
    }
  }
}

// Dates and date-times are written as the invariant formatting writes them, at the edges of the
// calendar and of the rounding to the millisecond.
TEST(MySQLLiterals, DatesMatchTheInvariantFormatting) {
  const TFormatSettings invariant = TFormatSettings::Invariant();
  const TDateTime values[] = {
      EncodeDate(1, 1, 2),
      EncodeDate(1, 12, 31) + EncodeTime(23, 59, 59, 999),
      EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 0),
      EncodeDate(2000, 2, 29) + EncodeTime(0, 0, 0, 1),
      EncodeDate(1900, 2, 28) + EncodeTime(12, 0, 0, 0),
      EncodeDate(1899, 12, 30),  // day zero
      EncodeDate(1899, 12, 29) + EncodeTime(6, 0, 0, 0),  // before day zero: negative
      EncodeDate(1850, 7, 1) + EncodeTime(18, 30, 15, 0),
      EncodeDate(2026, 12, 10) + EncodeTime(9, 30, 0, 0),
  };
  for (TDateTime value : values) {
    const AnsiString date = UTF8Encode(u"'" + FormatDateTime(u"yyyy-mm-dd", value, invariant) +
                                       u"'");
    // Milliseconds follow the seconds where the value has them.
    const String msecs = FormatDateTime(u"zzz", value, invariant);
    const AnsiString dateTime =
        UTF8Encode(u"'" + FormatDateTime(u"yyyy-mm-dd hh:nn:ss", value, invariant) +
                   (msecs != u"000" ? u"." + msecs : String()) + u"'");
    EXPECT_EQ(Literal(dtDate, Variant::FromDate(value)), date) << value;
    EXPECT_EQ(Literal(dtDateTime, Variant::FromDate(value)), dateTime) << value;
    EXPECT_EQ(Literal(dtSQLTimeStamp, Variant::FromDate(value)), dateTime) << value;
  }
}

// A fraction that is not whole milliseconds is written to the microsecond, rounded once: a
// parameter or a key finds the row that holds it. Where the number holds no microsecond (from the
// year 2079 on), the milliseconds stand.
TEST(MySQLLiterals, DateTimesAndTimesKeepTheirMicroseconds) {
  const double us = 1.0 / 86400000000.0;
  const struct {
    TDataTypeCode Type;
    TDateTime Value;
    const char* Literal;
  } cases[] = {
      {dtDateTime, EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 9, 654) + 321 * us,
       "'2024-05-06 07:08:09.654321'"},
      {dtDateTime, EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 9, 0) + 7 * us,
       "'2024-05-06 07:08:09.000007'"},
      {dtDateTime, EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 9, 654), "'2024-05-06 07:08:09.654'"},
      {dtDateTime, EncodeDate(2024, 3, 5) + 0.9999999999, "'2024-03-05 23:59:59.999991'"},
      {dtDateTime, EncodeDate(2024, 3, 5) + 0.99999999999999, "'2024-03-06 00:00:00'"},
      {dtDateTime, std::nextafter(EncodeDate(1950, 1, 2), 0.0), "'1950-01-02 00:00:00'"},
      {dtDateTime, EncodeDate(2024, 12, 31) + EncodeTime(23, 59, 59, 999) + 600 * us,
       "'2024-12-31 23:59:59.999600'"},
      // Before day zero the time of day counts away from the day.
      {dtDateTime, EncodeDate(1890, 1, 2) - (EncodeTime(3, 4, 5, 0) + 7 * us),
       "'1890-01-02 03:04:05.000007'"},
      {dtDateTime, EncodeDate(2100, 1, 2) + EncodeTime(3, 4, 5, 6) + 0.4 / MSecsPerDay,
       "'2100-01-02 03:04:05.006'"},
      {dtSQLTimeStamp, EncodeDate(2024, 5, 6) + 654321 * us, "'2024-05-06 00:00:00.654321'"},
      {dtDate, EncodeDate(2024, 5, 6) + 654321 * us, "'2024-05-06'"},
      {dtTime, EncodeTime(1, 2, 3, 654) + 321 * us, "'1:02:03.654321'"},
      {dtTime, -(EncodeTime(0, 0, 1, 0) + 5 * us), "'-0:00:01.000005'"},
      {dtTime, 1.5 + EncodeTime(0, 0, 0, 250), "'36:00:00.250'"},
      // A fraction rounding up to a whole second carries into the seconds, either sign.
      {dtTime, EncodeTime(1, 2, 3, 999) + 999.6 * us, "'1:02:04'"},
      {dtTime, -(EncodeTime(1, 2, 3, 999) + 999.6 * us), "'-1:02:04'"},
      {dtTime, -(0.4 * us), "'0:00:00'"},
      // Past 2^16 days only the milliseconds stand; the largest sizes keep every hour.
      {dtTime, 70000 + 1.4 / MSecsPerDay, "'1680000:00:00.001'"},
      {dtTime, -(70000 + 1.4 / MSecsPerDay), "'-1680000:00:00.001'"},
      {dtTime, 4294967295.0, "'103079215080:00:00'"},
  };
  for (const auto& c : cases) EXPECT_EQ(Literal(c.Type, Variant::FromDate(c.Value)), c.Literal);
}

// The literal of a date-time as the full decoder gives its parts, to the microsecond where the
// number holds one: the reference the writer's own, shorter decoding must match byte for byte.
// The microseconds follow the plain rule: the day cut toward zero, its time of day rounded once,
// and a time rounded up to midnight on the next day, the one nearer zero before day zero.
AnsiString DecodedLiteral(TDateTime value, bool withTime) {
  uint16_t y, m, d, h, n, s, ms;
  DecodeDateTime(value, y, m, d, h, n, s, ms);
  uint32_t micros = ms * 1000u;
  if (withTime && std::fabs(value) < 65536.0) {
    double day = std::trunc(value);
    int64_t ofDay = std::llround(std::fabs(value - day) * 86400000000.0);
    if (ofDay == int64_t{86400000000}) {
      ofDay = 0;
      day += 1;
    }
    DecodeDate(day, y, m, d);
    micros = static_cast<uint32_t>(ofDay % 1000000);
    s = static_cast<uint16_t>(ofDay / 1000000 % 60);
    n = static_cast<uint16_t>(ofDay / 60000000 % 60);
    h = static_cast<uint16_t>(ofDay / 3600000000);
  }
  char text[64];
  if (withTime && micros % 1000 != 0)
    std::snprintf(text, sizeof text, "'%04u-%02u-%02u %02u:%02u:%02u.%06u'", unsigned{y},
                  unsigned{m}, unsigned{d}, unsigned{h}, unsigned{n}, unsigned{s}, micros);
  else if (withTime && micros != 0)
    std::snprintf(text, sizeof text, "'%04u-%02u-%02u %02u:%02u:%02u.%03u'", unsigned{y},
                  unsigned{m}, unsigned{d}, unsigned{h}, unsigned{n}, unsigned{s}, micros / 1000);
  else if (withTime)
    std::snprintf(text, sizeof text, "'%04u-%02u-%02u %02u:%02u:%02u'", unsigned{y}, unsigned{m},
                  unsigned{d}, unsigned{h}, unsigned{n}, unsigned{s});
  else
    std::snprintf(text, sizeof text, "'%04u-%02u-%02u'", unsigned{y}, unsigned{m}, unsigned{d});
  return text;
}

void ExpectDecodedLiteral(TDateTime value) {
  EXPECT_EQ(Literal(dtDate, Variant::FromDate(value)), DecodedLiteral(value, false)) << value;
  EXPECT_EQ(Literal(dtDateTime, Variant::FromDate(value)), DecodedLiteral(value, true)) << value;
}

// Leap days of every rule, ties of the millisecond rounding (half to even, on both sides of day
// zero, where the number holds no microsecond), days before day 1 (written as year 0), a year of five digits, a year past 16 bits (the
// decoder keeps 16) and values too large for the short route.
TEST(MySQLLiterals, DatesMatchTheFullDecoder) {
  const double ms = 1.0 / MSecsPerDay;
  const TDateTime values[] = {
      EncodeDate(1, 1, 1) + EncodeTime(0, 0, 0, 1),
      EncodeDate(4, 2, 29) + EncodeTime(23, 59, 59, 0),
      EncodeDate(100, 3, 1),
      EncodeDate(400, 2, 29),
      EncodeDate(1600, 2, 29) + 0.5,
      EncodeDate(1900, 2, 28) + EncodeTime(23, 59, 59, 999),
      EncodeDate(1900, 3, 1),
      EncodeDate(2000, 2, 29) + 0.75,
      EncodeDate(2100, 2, 28),
      EncodeDate(2100, 3, 1) - 0.4 * ms,
      EncodeDate(2024, 3, 5) + 0.9999999999,
      0.5 * ms, 1.5 * ms, 2.5 * ms, -0.5 * ms, -1.5 * ms, -2.5 * ms,
      -0.25, -0.9999999999, -1.9999999999, -1.75, -693593.5, -693594.25, -700000.5,
      EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999) + 0.6 * ms,  // into year 10000
      2.5e7 + 0.3,   // past year 65535
      6e7 + 0.125,   // beyond the short route
  };
  for (TDateTime value : values) ExpectDecodedLiteral(value);
  // A sweep over both sides of day zero with a spread of times of day.
  uint32_t seed = 12345;
  for (double day = -700000; day < 3000000; day += 997) {
    seed = seed * 1664525u + 1013904223u;
    const double fraction = (seed >> 8) / double(1u << 24);
    ExpectDecodedLiteral(day + fraction);
    ExpectDecodedLiteral(day - fraction);
  }
  // Values the decoder refuses are refused by the writer too.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), 1e300}) {
    EXPECT_ANY_THROW(DecodedLiteral(bad, true));
    EXPECT_ANY_THROW(Literal(dtDateTime, Variant::FromDate(bad)));
  }
}

TEST(MySQLErrors, NumbersAndSyntaxErrorLines) {
  EMyError syntax(1064,
                  u"You have an error in your SQL syntax; check the manual near 'FORM t' at line 3");
  EXPECT_EQ(syntax.LineNumber(), 3);
  EXPECT_EQ(syntax.ErrorCode(), 1064);
  EXPECT_EQ(EMyError(1064, u"no number here").LineNumber(), 0);
  EXPECT_EQ(EMyError(1064, u"near '99999999999999' at line").LineNumber(), 0);  // does not fit
  EXPECT_EQ(EMyError(1146, u"Table 't2' doesn't exist at line 7").LineNumber(), 0);

  for (int lost : {1053, 2003, 2006, 2013}) {
    EXPECT_TRUE(EMyError(lost, u"").IsConnectionLost()) << lost;
    EXPECT_FALSE(EMyError(lost, u"").IsDuplicateKey()) << lost;
  }
  EXPECT_TRUE(EMyError(1062, u"Duplicate entry '1' for key 'PRIMARY'").IsDuplicateKey());
  EXPECT_FALSE(EMyError(1062, u"").IsConnectionLost());
  EXPECT_FALSE(EMyError(1045, u"").IsConnectionLost());
}

}  // namespace
