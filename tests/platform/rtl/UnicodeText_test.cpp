/*
 * Checks the conversions between UTF-8 and UTF-16 and the exception classes that carry their
 * message as such text. Well-formed text must survive the round trip, while malformed input raises
 * no error and yields U+FFFD characters. The decoder that fills a reused buffer is held to the
 * same results as the one that returns a new string.
 */
#include "platform/rtl/UnicodeText.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"

namespace {

TEST(UnicodeText, RoundTripsEveryPlane) {
  const char* samples[] = {"", "abc", "Здраво, свет", "€ 100", "𝄞 clef", "日本語"};
  for (const char* s : samples) {
    EXPECT_EQ(UTF8Encode(UTF8ToString(s)), s) << s;
    EXPECT_TRUE(IsValidUTF8(s)) << s;
  }
  // Above U+FFFF a character takes two units: 0x1D11E - 0x10000 = 0xD11E, whose upper ten bits,
  // 0x34, give 0xD834 and whose lower ten, 0x11E, give 0xDD1E.
  EXPECT_EQ(UTF8ToString("𝄞"), String(u"\xD834\xDD1E"));
  EXPECT_EQ(UTF8ToString("Ж"), String(u"\x0416"));
}

TEST(UnicodeText, MalformedInputBecomesReplacementCharacters) {
  struct Case {
    const char* name;
    std::string bytes;
    // A lead byte without a valid continuation is replaced alone and decoding resumes at the very
    // next byte: in D0 D0 96 the first byte becomes U+FFFD and the other two still give U+0416.
    String expected;
  } cases[] = {
      {"lone continuation", "a\x80z", u"a\xFFFDz"},
      {"truncated at end", "ab\xD0", u"ab\xFFFD"},
      {"overlong slash", "\xC0\xAF", u"\xFFFD\xFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
      {"lead then ASCII", "\xE2(x", u"\xFFFD(x"},
      {"invalid byte", "\xFF", u"\xFFFD"},
      {"two-byte lead then ASCII", "\xD0(x", u"\xFFFD(x"},
      {"two-byte lead then another", "\xD0\xD0\x96", u"\xFFFD\x0416"},
      {"overlong two-byte zero", "\xC1\x80", u"\xFFFD\xFFFD"},
  };
  // The decoder into a reused buffer gives the same, whatever the buffer held.
  String buffer = u"a longer text left from before";
  for (const auto& c : cases) {
    EXPECT_EQ(UTF8ToString(c.bytes), c.expected) << c.name;
    UTF8ToStringInto(c.bytes, buffer);
    EXPECT_EQ(buffer, c.expected) << c.name;
    EXPECT_FALSE(IsValidUTF8(c.bytes)) << c.name;
  }
  // The ends of the two-byte range, U+0080 and U+07FF, then two-byte characters mixed with ASCII.
  for (const char* s : {"\xC2\x80", "\xDF\xBF", "Ѐ ӿ ߿ a\xC2\xA0"}) {
    UTF8ToStringInto(s, buffer);
    EXPECT_EQ(buffer, UTF8ToString(s)) << s;
    EXPECT_EQ(UTF8Encode(buffer), s) << s;
  }
}

TEST(UnicodeText, LoneSurrogatesEncodeAsReplacement) {
  // The literals are split because b is a hex digit and would otherwise be read as part of the
  // escape before it.
  EXPECT_EQ(UTF8Encode(String(u"a\xD800") + u"b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(UTF8Encode(String(1, u'\xDC00')), "\xEF\xBF\xBD");
}

TEST(Exceptions, MessageAndWhat) {
  EConvertError e(u"'x' is not a valid integer value");
  EXPECT_EQ(e.Message(), u"'x' is not a valid integer value");
  EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
  Exception cyr(std::string("Грешка"));
  EXPECT_EQ(cyr.Message(), u"Грешка");
}

TEST(Exceptions, AssertionNamesFileAndLine) {
  try {
    RTL_ASSERT(false, u"Must be overrided");
    FAIL() << "no exception";
  } catch (const EAssertionFailed& e) {
    // rfind from position 0 tests for a prefix. The line number is left out, so the test can move
    // within the file.
    EXPECT_EQ(e.Message().rfind(u"Must be overrided (UnicodeText_test.cpp, line ", 0), 0u)
        << e.what();
    EXPECT_EQ(e.Message().back(), u')');
  }
}

}  // namespace
