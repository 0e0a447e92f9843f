// Cell-text kinds, locale numbers, wide cell texts and line codings, under English and
// Macedonian separators.
#include <gtest/gtest.h>

#include "controls/common/AdvUtil.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/platform/rtl/FormatSettingsFixture.h"

using namespace AdvUtil;

namespace {

class AdvUtilLocale : public ::testing::Test {
 protected:
  void English() { FormatSettings() = TFormatSettings::Invariant(); }
  void Macedonian() { FormatSettings() = MacedonianSettings(); }
  // Lives as long as the fixture object, which gtest builds anew for each test, so it spans every
  // settings change a test body makes.
  TFormatSettingsGuard FGuard;
};

// kind is the class of the raw text, not of the normalized one: "$ 12.5 kg" normalizes to a clean
// "12.5" and is still nkNotANumber, and so is "(1.234,50)", whose brackets turn into a minus sign.
struct NumberCase {
  bool macedonian;
  const char16_t* text;
  const char16_t* normalized;
  int kind;
};

TEST_F(AdvUtilLocale, NumbersNormaliseAndClassifyUnderBothLocales) {
  const NumberCase cases[] = {
      {false, u"1234", u"1234", nkInteger},
      {false, u"1,234.5", u"1234.5", nkDecimal},
      {false, u"1.5E-3", u"1.5E-3", nkScientific},
      {false, u"-1.5E-3", u"-1.5E-3", nkScientific},
      {false, u"1-2", u"1-2", nkNotANumber},
      {false, u"1..2", u"1..2", nkNotANumber},
      {false, u"-", u"-", nkInteger},
      {false, u"--1", u"-1", nkNotANumber},
      {false, u"1,23,456", u"123456", nkNotANumber},  // thousands too close together
      {false, u"E5", u"E5", nkNotANumber},
      {false, u"1E", u"1E", nkNotANumber},
      {false, u"", u"", nkNotANumber},
      {false, u"abc", u"", nkNotANumber},
      {false, u"$ 12.5 kg", u"12.5", nkNotANumber},
      {true, u"(1.234,50)", u"-1234.50", nkNotANumber},
      {true, u"  (1.234,50)  ", u"-1234.50", nkNotANumber},
      {true, u"1.234,50", u"1234.50", nkDecimal},
      {true, u"12,5", u"12.5", nkDecimal},
      {true, u"1,2,3", u"1.2.3", nkNotANumber},
      {true, u"-7", u"-7", nkInteger},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(std::string(c.macedonian ? "mk " : "en ") +
                 std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)).c_str());
    // Both functions take their separators from the global settings, so these must be set before
    // each case. Under the Macedonian ones the dot groups thousands and the comma marks decimals,
    // yet the normalized text has a dot for the decimals in either case.
    c.macedonian ? Macedonian() : English();
    EXPECT_EQ(NormalizeNumericText(c.text), String(c.normalized));
    EXPECT_EQ(ClassifyNumericText(c.text), c.kind);
  }
  Macedonian();
  EXPECT_EQ(NormalizeDecimalText(u"1.234,5"), u"1234.5");
  // The explicit length 6 keeps the NUL and the two nines in the input; without it the literal
  // would already end at the NUL.
  EXPECT_EQ(NormalizeDecimalText(String(u"7,5\0" u"99", 6)), u"7.5");  // ends at NUL
  English();
  EXPECT_EQ(NormalizeDecimalText(u"1,234.5"), u"1234.5");
}

// The flag gates markup alone: the same "<B>x</B>" is tfMarkup with it and tfPlain without. A
// wide-coded "=A1" counts as a formula, so what the coding holds goes before tfWide.
TEST(AdvUtilText, DetectTextFormatRecognisesEachKind) {
  const struct {
    String text;
    bool markup;
    int kind;
  } cases[] = {
      {u"", true, tfPlain},
      {u"=A1", false, tfFormula},
      {u"{\\rtf1 x}", false, tfRichText},
      {u"<B>x</B>", true, tfMarkup},
      {u"<B>x</B>", false, tfPlain},
      {u"a</i>", true, tfMarkup},
      {u"<b>x", true, tfPlain},  // tags are case-sensitive
      {WideToCellText(u"Ж"), false, tfWide},
      {WideToCellText(u"=A1"), false, tfFormula},
      {u"plain 1 < 2", true, tfPlain},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectTextFormat(c.text, c.markup), c.kind);
}

TEST(AdvUtilText, WideCellTextRoundTripsExactly) {
  const String texts[] = {u"Петар Јовановски", u"emoji \U0001F600 pair", String(u"a\0b", 3),
                          u"", u"\xFFFF\x0100"};
  for (const String& wide : texts) {
    const String cell = WideToCellText(wide);
    // Two marker characters, then two for each UTF-16 unit: the emoji's surrogate pair takes four,
    // and an empty text gives the bare marker.
    ASSERT_EQ(cell.size(), 2 + 2 * wide.size());
    for (size_t i = 2; i < cell.size(); ++i) EXPECT_LT(cell[i], 0x100);
    EXPECT_EQ(CellTextToWide(cell), wide);
  }
  // The high byte comes first: U+0416 becomes 04, 16.
  EXPECT_EQ(WideToCellText(u"Ж"), String(u"|\\\x04\x16"));
  // Not marked, or marked but holding units above a byte: unchanged.
  EXPECT_EQ(CellTextToWide(u"Петар"), u"Петар");
  EXPECT_EQ(CellTextToWide(u"|\\Ж"), u"|\\Ж");
  // An odd last byte is ignored.
  EXPECT_EQ(CellTextToWide(String(u"|\\\x00\x41\x00", 5)), u"A");
  // Positions count from 1, and 0 means not found, which is also the answer for an empty search
  // text.
  EXPECT_EQ(WidePos(u"тар", u"Петар"), 3);
  EXPECT_EQ(WidePos(u"", u"Петар"), 0);
  EXPECT_EQ(WidePos(u"x", u"Петар"), 0);
}

TEST(AdvUtilText, LineCodingsRoundTripAndLeaveOtherTextsAlone) {
  const String multi(u"ред 1\r\nред 2\0!", 13);
  const String encoded = EncodeCellLineBreaks(multi);
  // CR, LF and NUL become bytes 9, 8 and 1, one unit for one, so the length stays 13.
  EXPECT_EQ(encoded, String(u"ред 1\x09\x08ред 2\x01!", 13));
  EXPECT_EQ(DecodeCellLineBreaks(encoded, true), multi);
  // With false, decoding stops at the first line break.
  EXPECT_EQ(DecodeCellLineBreaks(encoded, false), u"ред 1");
  EXPECT_EQ(EncodeCellLineBreaks(u"a\nb"), u"a\nb");  // no carriage return: unchanged
  EXPECT_EQ(DecodeCellLineBreaks(u"a\tb", true), u"a\tb");  // no byte 8: unchanged

  // The break becomes the single character 0x0B, so the quoted field stays on one line;
  // RestoreLineBreaks turns each 0x0B back into CR LF.
  EXPECT_EQ(QuoteMultiLineField(u"a\r\nb"), u"\"a\x0B" u"b\"");
  EXPECT_EQ(RestoreLineBreaks(u"a\x0B" u"b\x0B"), u"a\r\nb\r\n");
  EXPECT_EQ(DecodeTildeLineBreaks(u"a~b"), u"a\r\nb");
  EXPECT_EQ(DecodeTildeLineBreaks(u"^"), u"");
  // The input holds a backslash and the letter n, and each such pair becomes a lone CR, not CR LF.
  EXPECT_EQ(ConvertNewlineEscapes(u"a\\nb\\n"), u"a\rb\r");
  EXPECT_EQ(CarriageReturnToLineFeed(u"a\rb"), u"a\nb");
  EXPECT_EQ(CountLines(u"a\r\nb\r\nc", true), 3);
  EXPECT_EQ(CountLines(u"a\r\nb\r\n", true), 2);  // nothing after the last break
  // With false the breaks are not counted and the text is one line.
  EXPECT_EQ(CountLines(u"a\r\nb", false), 1);
}

// The text is passed by reference and shortened by the call. CR LF is cut as one break and a lone
// CR also ends a line. With false the remainder is thrown away: "three" is lost and s ends up
// empty.
TEST(AdvUtilText, SplitFirstLineKeepsOrDropsTheRest) {
  String s = u"one\r\ntwo\rthree";
  EXPECT_EQ(SplitFirstLine(s, true), u"one");
  EXPECT_EQ(s, u"two\rthree");
  EXPECT_EQ(SplitFirstLine(s, false), u"two");
  EXPECT_EQ(s, u"");
  s = u"single";
  EXPECT_EQ(SplitFirstLine(s, true), u"single");
  EXPECT_EQ(s, u"");
}

// The runs FindUnpairedChar stops at: a run of odd length, and any run that ends the text.
TEST(AdvUtilText, CountUnpairedCharCountsOddRunsAndTheRunThatEnds) {
  // A run adds one however long it is: five quotes, x, three quotes give 2. An even run inside the
  // text adds nothing, but the same run at the end adds one.
  struct Case {
    const char16_t* Text;
    int Count;
  } cases[] = {
      {u"", 0},
      {u"abc", 0},
      {u"a\"\"b", 0},
      {u"\"\"", 1},
      {u"\"\"\"", 1},
      {u"a\"\"\"b\"\"", 2},
      {u"\"a\"b\"\"c", 2},
      {u"x\"\"\"\"y\"", 1},
      {u"\"\"\"\"\"x\"\"\"", 2},
  };
  // The case number is a pointer difference, so c has to stay a reference into the array, not a
  // copy.
  for (const Case& c : cases) EXPECT_EQ(CountUnpairedChar(u'"', c.Text), c.Count) << "case " << (&c - cases);
  // A long line with a match every other character is counted in one pass, not a copy a match.
  String line;
  for (int i = 0; i < 500'000; ++i) line += u"a\"";
  EXPECT_EQ(CountUnpairedChar(u'"', line), 500'000);
}

TEST(AdvUtilText, QuotesTokensAndSearches) {
  // Each pair becomes one character in a single pass: four quotes leave two, which are not
  // collapsed again.
  EXPECT_EQ(CollapseDoubledChar(u'"', u"a\"\"b\"\"\"\""), u"a\"b\"\"");
  // A start value no search returns, so the next check proves that pos was written.
  int pos = -5;
  EXPECT_TRUE(FindUnpairedChar(u'"', u"\"\"x\"y", pos));
  EXPECT_EQ(pos, 4);
  EXPECT_TRUE(FindUnpairedChar(u'"', u"ab\"\"", pos));  // last character ends the scan
  EXPECT_EQ(pos, 4);
  EXPECT_FALSE(FindUnpairedChar(u'"', u"a\"\"b", pos));
  // A failed FindUnpairedChar sets pos to 0, while a failed FindCharOutsideQuotes below sets it to
  // -1.
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(CountUnpairedChar(u'"', u"\"a\"b\"\"c"), 2);
  EXPECT_EQ(CountChar(u'а', u"банана"), 3);

  char16_t found;
  // The first argument is a set of characters, any of which may match. The comma at position 3 is
  // inside quotes and skipped, so the semicolon at 6 is found.
  EXPECT_TRUE(FindCharOutsideQuotes(u",;", u"\"a,b\";c,d", found, pos));
  EXPECT_EQ(found, u';');
  EXPECT_EQ(pos, 6);
  EXPECT_FALSE(FindCharOutsideQuotes(u",", u"\"a,b\"", found, pos));
  EXPECT_EQ(pos, -1);

  EXPECT_TRUE(FindPos(u"ар", u"Петар", pos));
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(UpperPos(u"ТАР", u"Петар"), 3);
  // "ß" upper-cases to two letters; the position is still the one in the text itself.
  EXPECT_EQ(UpperPos(u"ТАР", u"ßПетар"), 4);
  // substr counts from 0, so position 4 is offset 3. Counted in the capitals "SSПЕТАР", the match
  // would be at 5 and miss the text by one.
  EXPECT_EQ(String(u"ßПетар").substr(3, 3), u"тар");
  EXPECT_EQ(CharIndex(u'x', u"abc"), 0);

  String s = u"a::b::c";
  EXPECT_EQ(TakeToken(s, u"::"), u"a");
  EXPECT_EQ(s, u"b::c");  // the whole delimiter goes
  // When the delimiter is missing the token is empty and the text stays as it was, so a loop that
  // takes tokens has to handle the last piece itself.
  EXPECT_EQ(TakeToken(s, u";"), u"");
  EXPECT_EQ(s, u"b::c");
  TStringList list;
  SplitToStrings(u"x::::y::z", u"::", list);
  // Two delimiters in a row give an empty item between them: x, empty, y, z.
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Strings(1), u"");
  EXPECT_EQ(list.Strings(3), u"z");

  s = u"тајна";
  FillString(s, u'*');
  EXPECT_EQ(s, u"*****");
  EXPECT_EQ(OemToAnsiText(u"\x8F\xA5\xE2\xA0\xE0 1"), u"Петар 1");
}

TEST(AdvUtilText, NamesLinksAndReferences) {
  // A small "mc" gets its capitals at the start of a word, not after another letter, as
  // "ßmcdonald" shows. Roman numerals at the end go to capitals, and a letter after an apostrophe
  // or hyphen starts a new capital.
  const std::pair<String, String> names[] = {
      {u"mcdonald", u"McDonald"},       {u"henry iii", u"Henry III"},
      {u"o'neil-smith", u"O'Neil-Smith"}, {u"ПЕТАР ЈОВАНОВ", u"Петар Јованов"},
      {u"john mcdonald", u"John McDonald"}, {u"mary i", u"Mary I"},
      {u"", u""},
      // Letters whose capitals are longer ("ß" -> "SS") leave the positions found as they are.
      {u"straße mcdonald", u"Straße McDonald"}, {u"ßtraße mcdonald ii", u"ßtraße McDonald II"},
      {u"улица ßmcdonald", u"Улица ßmcdonald"}};
  for (const auto& [in, out] : names) EXPECT_EQ(ToMixedCase(in), out);

  EXPECT_TRUE(IsUrlText(u"see http://x"));
  EXPECT_TRUE(IsUrlText(u"mailto:a@b"));
  // The scheme counts only with its two slashes, whereas "mailto:" needs none.
  EXPECT_FALSE(IsUrlText(u"http:x"));
  String url = u"https://host/p";
  StripUrlScheme(url);
  EXPECT_EQ(url, u"host/p");
  url = u"mailto:a@b";
  StripUrlScheme(url);
  EXPECT_EQ(url, u"a@b");

  String linked;
  // The text around the link is escaped for HTML, and the link ends at the space.
  EXPECT_TRUE(LinkifyUrl(u"<b> go HTTP://x.org/a_b c>", u"HTTP://", linked));
  EXPECT_EQ(linked, u"&lt;b&gt; go <a href=\"HTTP://x.org/a_b\">HTTP://x.org/a_b</a> c&gt;");
  EXPECT_FALSE(LinkifyUrl(u"no link", u"HTTP://", linked));
  // The link is cut where the prefix stands in the text, also after letters whose capitals are
  // longer, and in Cyrillic text.
  const struct {
    // The prefix matches in either case, but the link keeps the text's own spelling. A letter such
    // as "ß" ends the link and stays as plain text behind it.
    String Text, Prefix, Linked;
  } links[] = {
      {u"Straße: http://x.org/ß", u"HTTP://",
       u"Straße: <a href=\"http://x.org/\">http://x.org/</a>ß"},
      {u"ßßßßßß www.", u"WWW.", u"ßßßßßß <a href=\"www.\">www.</a>"},
      {u"Улица <б> WWW.x.mk", u"WWW.", u"Улица &lt;б&gt; <a href=\"WWW.x.mk\">WWW.x.mk</a>"},
  };
  for (const auto& link : links) {
    String made;
    ASSERT_TRUE(LinkifyUrl(link.Text, link.Prefix, made)) << UTF8Encode(link.Text);
    EXPECT_EQ(made, link.Linked) << UTF8Encode(link.Text);
  }

  TPoint pt;
  EXPECT_TRUE(ParseRowColRef(u"r12c3", pt));
  // X takes the column and Y the row, the reverse of their order in the text.
  EXPECT_EQ(pt, (TPoint{3, 12}));
  for (const char16_t* bad : {u"R1C", u"RC12", u"R1X2", u"A1", u"R12C3x"})
    EXPECT_FALSE(ParseRowColRef(bad, pt)) << std::string(bad, bad + 1);
}

TEST(AdvUtilText, LimitsAndColours) {
  // Value, lower limit, upper limit, result. A limit of 0 does not bind: -3 stays below a lower
  // limit of 0, and 5 is raised to 10 despite an upper limit of 0. Equal limits switch the check
  // off, so 5 with 7 and 7 stays 5.
  const int limits[][4] = {{5, 0, 0, 5},   {5, 10, 0, 10}, {50, 0, 20, 20},
                           {5, 7, 7, 5},   {-3, 0, 20, -3}, {15, 10, 20, 15}};
  for (const auto& l : limits) EXPECT_EQ(LimitValue(l[0], l[1], l[2]), l[3]);
  // The right and bottom edges belong to the rectangle: column 3 is inside, column 4 is not.
  EXPECT_TRUE(PointInGridRect(TGridRect{1, 1, 3, 3}, 3, 1));
  EXPECT_FALSE(PointInGridRect(TGridRect{1, 1, 3, 3}, 4, 1));

  // Halves are rounded down: 101 gives 50.
  EXPECT_EQ(DarkenColorHalf(RGB(200, 101, 0)), static_cast<TColor>(RGB(100, 50, 0)));
  EXPECT_EQ(AdjustColorPercent(RGB(200, 100, 10), -50), static_cast<TColor>(RGB(100, 50, 5)));
  // Each channel is held within 0 to 255: 200 plus half would be 300 and stops at 255, and -150
  // percent stops at 0.
  EXPECT_EQ(AdjustColorPercent(RGB(200, 100, 0), 50), static_cast<TColor>(RGB(255, 150, 0)));
  EXPECT_EQ(AdjustColorPercent(RGB(200, 100, 0), -150), static_cast<TColor>(RGB(0, 0, 0)));
  // The last three arguments are start, end and position: 2 between 0 and 4 is halfway. With
  // clNone as the second colour, or with start equal to end, where there is no span to divide by,
  // the first colour comes back unchanged.
  EXPECT_EQ(InterpolateColor(RGB(0, 0, 0), RGB(200, 100, 50), 0, 4, 2),
            static_cast<TColor>(RGB(100, 50, 25)));
  EXPECT_EQ(InterpolateColor(RGB(1, 2, 3), clNone, 0, 4, 2), static_cast<TColor>(RGB(1, 2, 3)));
  EXPECT_EQ(InterpolateColor(RGB(1, 2, 3), RGB(9, 9, 9), 4, 4, 2),
            static_cast<TColor>(RGB(1, 2, 3)));
}

}  // namespace
