/*
 * Tests trimming, quoting, replacing, repeating and case-blind prefix matching on UTF-16 strings.
 * The tables mix Latin, Cyrillic, surrogate pairs and lone surrogates, because the functions work
 * on code units and must neither drop nor split what they do not understand. Quoting and dequoting
 * are also checked as inverses of each other.
 */
#include "platform/rtl/StrUtils.h"

#include <gtest/gtest.h>

#include "platform/rtl/UnicodeText.h"

namespace {

// Units up to U+0020 go from the ends only; the space inside "a b" stays. The case with a NUL
// passes its length, since a plain literal would end at the NUL.
TEST(StrUtils, TrimRemovesControlsAndSpaces) {
  struct Case {
    String text, both, left, right;
  } cases[] = {
      {u" \t abc \r\n", u"abc", u"abc \r\n", u" \t abc"},
      {u"", u"", u"", u""},
      {u"   ", u"", u"", u""},
      {u"\x01"
       u"a b\x1F",
       u"a b", u"a b\x1F",
       u"\x01"
       u"a b"},
      {u"\u00A0x\u00A0", u"\u00A0x\u00A0", u"\u00A0x\u00A0", u"\u00A0x\u00A0"},  // not a control
      {String(u"\xD800 "), String(u"\xD800"), String(u"\xD800 "), String(u"\xD800")},
      {String(u" \0 ", 3), u"", u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Trim(c.text), c.both) << UTF8Encode(c.text);
    EXPECT_EQ(TrimLeft(c.text), c.left) << UTF8Encode(c.text);
    EXPECT_EQ(TrimRight(c.text), c.right) << UTF8Encode(c.text);
  }
}

TEST(StrUtils, QuotingAndDequoting) {
  EXPECT_EQ(QuotedStr(u"O'Brien"), u"'O''Brien'");
  EXPECT_EQ(QuotedStr(u""), u"''");
  EXPECT_EQ(AnsiQuotedStr(u"say \"hi\"", u'"'), u"\"say \"\"hi\"\"\"");
  // A doubled quote stands for one quote and closes nothing, so 'a''b is still open and comes back
  // whole. An empty quoted part followed by more text also comes back unchanged.
  struct Case {
    String text, expected;
  } cases[] = {
      {u"'abc'", u"abc"},
      {u"'O''Brien'", u"O'Brien"},
      {u"abc", u"abc"},
      {u"'abc", u"'abc"},     // never closed
      {u"'abc'def", u"abc"},  // the quoted part only
      {u"''", u""},
      {u"", u""},
      {u"''x", u"''x"},
      {u"'a''b", u"'a''b"},
      {String(u"'\xD800'"), String(u"\xD800")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AnsiDequotedStr(c.text, u'\''), c.expected) << UTF8Encode(c.text);
  // Two quote characters show the doubling best: quoted, they become six, four inside and two
  // around.
  for (const String& s : {String(u"Ѓорѓи's"), String(u"''"), String(u"a'b'c"), String()}) {
    EXPECT_EQ(AnsiDequotedStr(QuotedStr(s), u'\''), s) << UTF8Encode(s);
    EXPECT_EQ(AnsiDequotedStr(AnsiQuotedStr(s, u'"'), u'"'), s) << UTF8Encode(s);
  }
}

TEST(StrUtils, StringReplace) {
  // Without rfReplaceAll only the first match changes. Matches are taken from the left and do not
  // overlap: in "aaa" the first two units become "b" and the last "a" stays. An empty search text
  // matches nothing, as it could never advance.
  struct Case {
    String text, from, to;
    int flags;
    String expected;
  } cases[] = {
      {u"a-b-c", u"-", u"+", 0, u"a+b-c"},
      {u"a-b-c", u"-", u"+", rfReplaceAll, u"a+b+c"},
      {u"Hello hello", u"HELLO", u"x", rfReplaceAll | rfIgnoreCase, u"x x"},
      {u"Hello hello", u"HELLO", u"x", rfReplaceAll, u"Hello hello"},
      {u"Hello hello", u"HELLO", u"x", rfIgnoreCase, u"x hello"},
      {u"Школа школа", u"ШКОЛА", u"дом", rfReplaceAll | rfIgnoreCase, u"дом дом"},
      {u"abc", u"", u"x", rfReplaceAll, u"abc"},
      {u"aaa", u"aa", u"b", rfReplaceAll, u"ba"},
      {u"ab", u"a", u"aa", rfReplaceAll, u"aab"},  // the replacement is not searched again
      {u"", u"x", u"y", rfReplaceAll, u""},
      {u"abc", u"abc", u"", 0, u""},
      {String(u"\xD800x\xD800"), String(u"\xD800"), u"-", rfReplaceAll | rfIgnoreCase, u"-x-"},
      {u"𝐀a𝐀", u"A", u"b", rfReplaceAll | rfIgnoreCase, u"𝐀b𝐀"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StringReplace(c.text, c.from, c.to, c.flags), c.expected)
        << UTF8Encode(c.text) << " / " << UTF8Encode(c.from);
}

TEST(StrUtils, StringOfChar) {
  EXPECT_EQ(StringOfChar(u'x', 3), u"xxx");
  EXPECT_EQ(StringOfChar(u'ж', 1), u"ж");
  EXPECT_EQ(StringOfChar(u'x', 0), u"");
  // A negative count has to be caught before it becomes an unsigned length, where it would be
  // huge.
  EXPECT_EQ(StringOfChar(u'x', -5), u"");
}

}  // namespace

// Folding one unit to one unit keeps lengths equal, so a prefix can be compared at the same
// offsets in both strings. A full mapping would turn "ß" into "SS" and make the "SS" case match.
TEST(StrUtils, AnsiStartsTextFoldsUnitByUnit) {
  struct Case {
    const char16_t* sub;
    const char16_t* text;
    bool expected;
  };
  const Case cases[] = {
      {u"анг", u"Ангел", true},
      {u"АНГЕЛ", u"ангел", true},
      {u"ангела", u"Ангел", false},
      {u"", u"Ангел", true},
      {u"ab", u"Abel", true},
      {u"ß", u"ßa", true},
      {u"SS", u"ßa", false},  // no full mapping: "ß" stays one unit
      {u"x\U0001F600", u"X\U0001F600y", true},
      // A lone lead surrogate is not the start of the pair in the text.
      {u"x\xD83D", u"x\U0001F600", false},
      {u"\U0001F600", u"\U0001F600", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiStartsText(c.sub, c.text), c.expected) << UTF8Encode(c.sub);
  }
  const String mixed = u"ßäЖ\U0001F600z";
  EXPECT_EQ(AnsiUpperCaseUnits(mixed), String(u"ßÄЖ\U0001F600Z"));
  EXPECT_EQ(AnsiUpperCaseUnits(mixed).size(), mixed.size());
  // "İ" lowers to two units in the full mapping; unit by unit it stays one.
  const String upper = u"İЖÄ😀Z";
  EXPECT_EQ(AnsiLowerCaseUnits(upper), String(u"iжä😀z"));
}
