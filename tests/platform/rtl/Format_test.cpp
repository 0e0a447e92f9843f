/*
 * Checks two text builders against literal results: Format, which fills % specifiers from an
 * argument list, and FormatFloat, which lays a number out by a digit picture. Most of the work is
 * done by tables whose rows run under both the invariant and the Macedonian settings, so a
 * separator fixed in the code would show in one of the two columns. Settings are passed to each
 * call, which keeps the results independent of the process-wide ones. Failures of Format are
 * checked by exception type and by full message text, while odd pictures given to FormatFloat must
 * still produce text.
 */
#include "platform/rtl/Format.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/platform/rtl/FormatSettingsFixture.h"

namespace {

// Built once and shared by the tests below; being const, they cannot carry a change from one test
// to the next.
const TFormatSettings kInvariantFormat = TFormatSettings::Invariant();
const TFormatSettings kMacedonianFormat = MacedonianSettings();

TEST(Format, Integers) {
  const String text = u"abc";
  EXPECT_EQ(Format(u"%d", {42}, kInvariantFormat), u"42");
  EXPECT_EQ(Format(u"%d", {-42}, kInvariantFormat), u"-42");
  EXPECT_EQ(Format(u"[%5d]", {42}, kInvariantFormat), u"[   42]");
  EXPECT_EQ(Format(u"[%-5d]", {42}, kInvariantFormat), u"[42   ]");
  EXPECT_EQ(Format(u"%.5d", {-42}, kInvariantFormat), u"-00042");  // precision pads the digits
  // Precision acts before width: 42 becomes 00042, then three blanks fill the field to 8.
  EXPECT_EQ(Format(u"[%8.5d]", {42}, kInvariantFormat), u"[   00042]");
  // The magnitude of this value does not fit in int64_t, so an implementation that simply negates
  // it before printing would overflow.
  EXPECT_EQ(Format(u"%d", {std::numeric_limits<int64_t>::min()}, kInvariantFormat),
            u"-9223372036854775808");
  EXPECT_EQ(Format(u"%d", {std::numeric_limits<uint64_t>::max()}, kInvariantFormat),
            u"18446744073709551615");
  // Above the int32_t maximum of 2147483647, so the argument must keep its unsignedness to avoid
  // printing as negative.
  EXPECT_EQ(Format(u"%d", {uint32_t{4000000000u}}, kInvariantFormat), u"4000000000");
  EXPECT_EQ(Format(u"%u", {-1}, kInvariantFormat), u"4294967295");  // the 32-bit pattern
  EXPECT_EQ(Format(u"%u", {int64_t{-1}}, kInvariantFormat), u"18446744073709551615");
  EXPECT_EQ(Format(u"%x", {255}, kInvariantFormat), u"FF");
  EXPECT_EQ(Format(u"%.4x", {255}, kInvariantFormat), u"00FF");
  // The width of the argument's type decides the digits: a 32-bit -1 gives eight F's, the 64-bit
  // one below sixteen.
  EXPECT_EQ(Format(u"%x", {-1}, kInvariantFormat), u"FFFFFFFF");
  EXPECT_EQ(Format(u"%X", {int64_t{-1}}, kInvariantFormat), u"FFFFFFFFFFFFFFFF");
  // A pointer is padded with zeros to sixteen hex digits without any precision being given.
  EXPECT_EQ(Format(u"%p", {reinterpret_cast<const void*>(0x1234)}, kInvariantFormat),
            u"0000000000001234");
}

TEST(Format, TextArguments) {
  const String wide = u"Скопје";
  const AnsiString ansi = "Охрид";
  // One specifier takes all five kinds of text: String, a UTF-16 literal, AnsiString, a narrow
  // literal and a single char16_t.
  EXPECT_EQ(Format(u"%s|%s|%s|%s|%s", {wide, u"lit", ansi, "plain", u'x'}, kInvariantFormat),
            u"Скопје|lit|Охрид|plain|x");
  // The byte D0 opens a two-byte UTF-8 sequence; alone it is no character and becomes U+FFFD.
  EXPECT_EQ(Format(u"%s%s", {'a', '\xD0'}, kInvariantFormat), u"a\uFFFD");
  EXPECT_EQ(Format(u"%.3s", {u"abcdef"}, kInvariantFormat), u"abc");
  EXPECT_EQ(Format(u"[%8s]", {u"abc"}, kInvariantFormat), u"[     abc]");
  EXPECT_EQ(Format(u"[%-8s]", {u"abc"}, kInvariantFormat), u"[abc     ]");
  EXPECT_EQ(Format(u"[%2s]", {u"abcdef"}, kInvariantFormat), u"[abcdef]");  // width never truncates
  // A null text pointer counts as empty text and raises nothing.
  EXPECT_EQ(Format(u"%s", {static_cast<const char16_t*>(nullptr)}, kInvariantFormat), u"");
  EXPECT_EQ(Format(u"", {}, kInvariantFormat), u"");
  EXPECT_EQ(Format(u"100%% of %s", {u"it"}, kInvariantFormat), u"100% of it");
}

TEST(Format, IndexesAndStars) {
  EXPECT_EQ(Format(u"%1:s %0:s", {u"a", u"b"}, kInvariantFormat), u"b a");
  // An explicit index also moves the running position: %1:s takes "b", so the plain %s takes index
  // 2, "c", and "a" is never used.
  EXPECT_EQ(Format(u"%1:s %s", {u"a", u"b", u"c"}, kInvariantFormat), u"b c");  // continues after
  EXPECT_EQ(Format(u"%0:s-%0:s", {u"x"}, kInvariantFormat), u"x-x");
  // A star uses up an argument of its own ahead of the value: 5 is the width and 42 the number.
  EXPECT_EQ(Format(u"[%*d]", {5, 42}, kInvariantFormat), u"[   42]");
  // Arguments are taken in the order width 8, precision 1, value. 3.14159 becomes "3.1", and the
  // minus puts the five filling blanks on the right.
  EXPECT_EQ(Format(u"[%-*.*f]", {8, 1, 3.14159}, kInvariantFormat), u"[3.1     ]");
  EXPECT_EQ(Format(u"[%0:-6s]", {u"ab"}, kInvariantFormat), u"[ab    ]");
}

TEST(Format, FloatsUnderBothLocales) {
  // The value field is a double, so a row written with 7 still passes a floating argument. Exact
  // halves go away from zero: 2.5 under %.0f gives 3, and 0.125 under %.2f gives 0.13. For %e the
  // precision counts significant digits, so %.3e yields 1.23 and not 1.235, and the exponent has
  // at least three digits. %m takes symbol, placement and negative style from the settings:
  // parentheses in one column, a leading minus in the other.
  struct Case {
    const char16_t* format;
    double value;
    const char16_t* invariant;
    const char16_t* macedonian;
  } cases[] = {
      {u"%f", 1.0, u"1.00", u"1,00"},
      {u"%.3f", 2.0 / 3, u"0.667", u"0,667"},
      {u"%.0f", 2.5, u"3", u"3"},
      {u"%.2f", 0.125, u"0.13", u"0,13"},
      {u"%.2f", -1234.5, u"-1234.50", u"-1234,50"},
      {u"%e", 1234.5, u"1.23450000000000E+003", u"1,23450000000000E+003"},
      {u"%.3e", -0.00012345, u"-1.23E-004", u"-1,23E-004"},
      {u"%g", 1234.5, u"1234.5", u"1234,5"},
      {u"%g", 1e20, u"1E20", u"1E20"},
      {u"%.3g", 1234.5, u"1.23E3", u"1,23E3"},
      {u"%g", 0.00001, u"1E-5", u"1E-5"},
      {u"%n", 1234567.891, u"1,234,567.89", u"1.234.567,89"},
      {u"%.0n", 1234567.5, u"1,234,568", u"1.234.568"},
      {u"%m", 1234.5, u"\u00A41,234.50", u"1.234,50 ден."},
      {u"%m", -1234.5, u"(\u00A41,234.50)", u"-1.234,50 ден."},
      {u"%.0m", 7, u"\u00A47", u"7 ден."},
      {u"[%10.2f]", 3.14159, u"[      3.14]", u"[      3,14]"},
  };
  for (const auto& c : cases) {
    // The format is streamed as UTF-8 so that a failing row can be told from the others.
    EXPECT_EQ(Format(c.format, {c.value}, kInvariantFormat), c.invariant) << UTF8Encode(c.format);
    EXPECT_EQ(Format(c.format, {c.value}, kMacedonianFormat), c.macedonian) << UTF8Encode(c.format);
  }
}

// Relies on long double being wider than double. At eighteen digits the double nearest to 1/3
// already shows its error as ...315, so a detour through double would fail the first line.
TEST(Format, LongDoubleKeepsEighteenDigits) {
  EXPECT_EQ(Format(u"%.18g", {1.0L / 3}, kInvariantFormat), u"0.333333333333333333");
  EXPECT_EQ(Format(u"%.18g", {1.0 / 3}, kInvariantFormat), u"0.333333333333333315");
}

TEST(Format, BadSpecifierOrArgumentRaises) {
  struct Case {
    const char16_t* format;
    // The list does not own its elements. They live as long as the array below because it is
    // initialized in place; a Case copied out of this scope would point at dead arguments.
    std::initializer_list<TVarRec> args;
  };
  // Kinds are not converted into each other: %d refuses 1.5, text, characters and true, and %f
  // refuses the integer 1. "abc%" and "%5." end before a type letter, %y is an unknown one, and
  // {"x", 1} offers text where the star needs a number.
  const Case invalid[] = {
      {u"%d", {1.5}}, {u"%f", {1}},    {u"%s", {42}},   {u"%d", {u"x"}},     {u"%y", {1}},
      {u"abc%", {}},  {u"%s", {true}}, {u"%d", {true}}, {u"%*d", {u"x", 1}}, {u"%x", {2.0}},
      {u"%p", {1}},   {u"%d", {u'c'}}, {u"%5.", {1}},   {u"%d", {'c'}},
  };
  for (const auto& c : invalid) {
    try {
      Format(c.format, c.args, kInvariantFormat);
      // Reached only when Format did not throw. It records the failure without ending the test, so
      // the remaining rows still run.
      ADD_FAILURE() << "no exception for " << UTF8Encode(c.format);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(),
                u"Format '" + String(c.format) + u"' invalid or incompatible with argument");
    }
  }
  // Each is given the single argument 1. "%d %d" has nothing left for its second specifier, "%5:s"
  // points past the end, and "%*d" spends the 1 on the width and finds no value.
  const char16_t* missing[] = {u"%d %d", u"%5:s", u"%*d"};
  for (const char16_t* format : missing) {
    try {
      Format(format, {1}, kInvariantFormat);
      ADD_FAILURE() << "no exception for " << UTF8Encode(format);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"No argument for format '" + String(format) + u"'");
    }
  }
}

TEST(Format, InvalidUtf16PassesThrough) {
  const String lone(u"\xDC00");
  // The high surrogate of the format and the low one of the argument meet in the result; neither
  // is replaced or dropped.
  EXPECT_EQ(Format(String(u"\xD800%s"), {lone}, kInvariantFormat), String(u"\xD800\xDC00"));
  // Precision counts UTF-16 units, not characters, so .1 cuts the surrogate pair in half.
  EXPECT_EQ(Format(u"%.1s", {String(u"\xD834\xDD1E")}, kInvariantFormat), String(u"\xD834"));
}

TEST(Format, RuntimeArgumentArray) {
  // Covers the overload taking a pointer and a count, for arguments gathered at run time.
  std::vector<TVarRec> args{7, u"x"};
  EXPECT_EQ(Format(u"%d%s", args.data(), args.size(), kInvariantFormat), u"7x");
}

TEST(FormatFloat, PicturesUnderBothLocales) {
  // A picture has up to three sections split by semicolons, for positive, negative and zero
  // values; an empty negative section falls back to the first one with a minus. A 0 forces a digit
  // and a # shows one only when needed, so 0 under "#" gives empty text. The section is settled
  // after rounding: -0.01 under one decimal becomes zero and picks 'nil'. In the exponent form the
  // places before the point set the scale, so "00.0E+0" turns 1234.5 into 12.3E+2.
  struct Case {
    const char16_t* format;
    double value;
    const char16_t* invariant;
    const char16_t* macedonian;
  } cases[] = {
      {u"0.00", 1234.567, u"1234.57", u"1234,57"},
      {u"#,##0.00", 1234567.891, u"1,234,567.89", u"1.234.567,89"},
      {u"#,##0.00", -1234567.891, u"-1,234,567.89", u"-1.234.567,89"},
      {u"#,##0.00", 0, u"0.00", u"0,00"},
      {u"#,##0.00", 0.5, u"0.50", u"0,50"},
      {u"#,##0", 1000, u"1,000", u"1.000"},
      {u"#,###", 999, u"999", u"999"},
      {u"0.00", 0.125, u"0.13", u"0,13"},  // exact halves go away from zero
      {u"0.00", -0.125, u"-0.13", u"-0,13"},
      {u"0", 2.5, u"3", u"3"},
      {u"0", 0.5, u"1", u"1"},
      {u"0", -2.5, u"-3", u"-3"},
      {u"0.00", 1.005, u"1.00", u"1,00"},  // 1.005 is 1.00499999999999989... in binary
      {u"#.##", 0.5, u".5", u",5"},
      {u"#.##", 1, u"1", u"1"},
      {u"0.##", 1.5, u"1.5", u"1,5"},
      {u"#", 0, u"", u""},
      {u"000", 7, u"007", u"007"},
      {u"0", 1234, u"1234", u"1234"},  // more digits than places
      {u"0.00E+00", 1234.5, u"1.23E+03", u"1,23E+03"},
      {u"0.000E+00", 1234.5, u"1.235E+03", u"1,235E+03"},
      {u"0.00E-00", 1234.5, u"1.23E03", u"1,23E03"},
      {u"0.00e-0", 0.00012, u"1.20e-4", u"1,20e-4"},
      {u"00.0E+0", 1234.5, u"12.3E+2", u"12,3E+2"},
      {u"0.0E+0", 0, u"0.0E+0", u"0,0E+0"},
      {u"0.00;(0.00)", -5, u"(5.00)", u"(5,00)"},
      {u"0.00;(0.00);'zero'", 0, u"zero", u"zero"},
      {u"0.00;;'zero'", -5, u"-5.00", u"-5,00"},    // empty negative section
      {u"0.0;(0.0);'nil'", -0.01, u"nil", u"nil"},  // rounds to zero
      {u"0.0", -0.01, u"0.0", u"0,0"},
      {u"'$'#,##0.00", 12.5, u"$12.50", u"$12,50"},
      {u"0.00 \"kg\"", 3, u"3.00 kg", u"3,00 kg"},
      {u"'a;b' 0", 5, u"a;b 5", u"a;b 5"},  // a quoted ';' does not split sections
      {u"", 1.5, u"1.5", u"1,5"},
      {u"0.00", 1e20, u"1E20", u"1E20"},  // beyond 18 integer digits
      {u"0.00", std::numeric_limits<double>::quiet_NaN(), u"NAN", u"NAN"},
      {u"0.00", -std::numeric_limits<double>::infinity(), u"-INF", u"-INF"},
  };
  for (const auto& c : cases) {
    // The value is streamed as well as the picture, since several rows share one picture.
    EXPECT_EQ(FormatFloat(c.format, c.value, kInvariantFormat), c.invariant)
        << UTF8Encode(c.format) << " " << c.value;
    EXPECT_EQ(FormatFloat(c.format, c.value, kMacedonianFormat), c.macedonian)
        << UTF8Encode(c.format) << " " << c.value;
  }
}

TEST(FormatFloat, InvalidUtf16AndOddPicturesNeverFail) {
  EXPECT_EQ(FormatFloat(String(u"\xD800 0.0"), 1.5, kInvariantFormat), String(u"\xD800 1.5"));
  // An unclosed quote runs to the end of the picture, so the 0 in it is plain text and the value
  // does not appear.
  EXPECT_EQ(FormatFloat(u"'unclosed 0", 1.5, kInvariantFormat), u"unclosed 0");
  // With all sections empty the number is printed in the general layout, as for an empty picture.
  EXPECT_EQ(FormatFloat(u";;", 2, kInvariantFormat), u"2");
  // No digit place means no number. The e is not followed by a sign, so it is text and not an
  // exponent.
  EXPECT_EQ(FormatFloat(u"text", 2, kInvariantFormat), u"text");
}

}  // namespace
