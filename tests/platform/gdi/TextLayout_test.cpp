/*
 * Checks text layout against a made-up font whose widths can be added up by hand, so each expected
 * break, position and ellipsis follows from simple sums. Layout converts UTF-8 text and runs
 * LayoutText with that font; LineTexts joins the runs of each line back into a string for
 * comparison. The tests go through line breaking, access key prefixes, tabs, ellipses and
 * alignment. A counting variant of the font also bounds how much text is measured while long lines
 * are shortened.
 */
#include "platform/gdi/TextLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/GdiConst.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// Every character 10 pixels wide but the full stop (4), lines 16 high, average character 5 wide
// (so a tab stop every 40 pixels).
class TFixedMeasure : public TTextMeasure {
 public:
  int Width(std::u16string_view text) override {
    int w = 0;
    // A tab measures 0 here, so any space it takes up in a result comes from the layout's own tab
    // expansion and not from the font.
    for (char16_t c : text) w += c == u'.' ? 4 : (c == u'\t' ? 0 : 10);
    return w;
  }
  int LineHeight() override { return 16; }
  int AveCharWidth() override { return 5; }
};

std::vector<String> LineTexts(const TTextBlock& block) {
  std::vector<String> out;
  for (const auto& line : block.Lines) {
    String text;
    // A line may be split into several runs, as at tabs; joining them lets a test compare text
    // without knowing the split.
    for (const auto& run : line.Runs) text += run.Text;
    out.push_back(text);
  }
  return out;
}

TTextBlock Layout(const char* text, TRect rect, uint32_t flags) {
  TFixedMeasure measure;
  // The 8 is the tab length in average characters: 8 times 5 gives the stops every 40 pixels.
  return LayoutText(UTF8ToString(text), rect, {flags, 8}, measure);
}

TEST(TextLayout, LinesBreakAtLineEndsAndWordsAsTheFlagsSay) {
  struct Case {
    const char* name;
    const char* text;
    int width;
    uint32_t flags;
    std::vector<const char*> lines;
  } cases[] = {
      {"single line keeps breaks as text", "ab\r\ncd", 100, DT_SINGLELINE, {"ab\r\ncd"}},
      {"CR LF, CR and LF end lines", "ab\r\ncd\ref\ngh", 100, 0, {"ab", "cd", "ef", "gh"}},
      {"an empty line between breaks", "ab\n\ncd", 100, 0, {"ab", "", "cd"}},
      {"a trailing break adds no line", "ab\n", 100, 0, {"ab"}},
      {"no word break overflows", "aaa bbb ccc", 50, 0, {"aaa bbb ccc"}},
      {"words wrap, spaces at the break dropped", "aaa bbb  ccc", 75, DT_WORDBREAK, {"aaa bbb", "ccc"}},
      {"Cyrillic words wrap", "мое име е Ана", 70, DT_WORDBREAK, {"мое име", "е Ана"}},
      {"a long word stays whole", "aaaaaaaa bb", 50, DT_WORDBREAK, {"aaaaaaaa", "bb"}},
      {"edit control breaks a long word", "aaaaaaaa bb", 50, DT_WORDBREAK | DT_EDITCONTROL, {"aaaaa", "aaa", "bb"}},
      {"leading spaces of a paragraph stay", "  ab cd", 50, DT_WORDBREAK, {"  ab", "cd"}},
      {"breaks and wrapping together", "aa bb\ncc dd", 50, DT_WORDBREAK, {"aa bb", "cc dd"}},
      {"empty text is one empty line", "", 50, DT_WORDBREAK, {""}},
  };
  // Two cases traced: "aaa bbb" is 70 wide and fits in 75, so "ccc" wraps and both spaces before
  // it vanish. In the edit control case a width of 50 holds five characters, so eight a's split
  // into 5 and 3; "aaa bb" would need 60, so "bb" gets a line of its own.
  for (const Case& c : cases) {
    // A height of 200 has room for twelve lines, more than these cases need, so only the width and
    // the flags decide the breaks.
    TTextBlock block = Layout(c.text, {0, 0, c.width, 200}, c.flags);
    std::vector<String> expected;
    for (const char* line : c.lines) expected.push_back(UTF8ToString(line));
    EXPECT_EQ(LineTexts(block), expected) << c.name;
    // Empty lines count in full: "ab", "" and "cd" come to 48.
    EXPECT_EQ(block.Height, 16 * static_cast<int>(expected.size())) << c.name;
  }
}

TEST(TextLayout, PrefixesUnderlineTheAccessKey) {
  TTextBlock block = Layout("&Save && &exit", {0, 0, 300, 20}, DT_SINGLELINE);
  ASSERT_EQ(block.Lines.size(), 1u);
  EXPECT_EQ(block.Lines[0].Runs[0].Text, u"Save & exit");
  // The position is an index into the text after the markers are taken out, so the "e" of "exit"
  // is at 7, not at its place in the source string.
  EXPECT_EQ(block.Lines[0].UnderlinePos, 7);  // the last marked key wins
  // Eleven characters remain once the markers are gone, and only those are measured.
  EXPECT_EQ(block.Lines[0].Width, 110);
  block = Layout("&Save", {0, 0, 300, 20}, DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_EQ(block.Lines[0].Runs[0].Text, u"Save");
  // The hidden prefix is still removed from the text; -1 says that no run carries an underline.
  EXPECT_EQ(block.Lines[0].UnderlineRun, -1);
  block = Layout("a&&b&", {0, 0, 300, 20}, DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(block.Lines[0].Runs[0].Text, u"a&&b&");
  block = Layout("a&&b&", {0, 0, 300, 20}, DT_SINGLELINE);
  // A doubled marker becomes one literal ampersand, and a lone one at the end of the text is
  // dropped.
  EXPECT_EQ(block.Lines[0].Runs[0].Text, u"a&b");
}

TEST(TextLayout, TabsExpandToStops) {
  TTextBlock block = Layout("ab\tc\td", {0, 0, 300, 20}, DT_SINGLELINE | DT_EXPANDTABS);
  ASSERT_EQ(block.Lines[0].Runs.size(), 3u);
  // "ab" ends at 20, so the tab moves on to the stop at 40; "c" ends at 50, so the next stop is
  // 80, and "d" brings the width to 90.
  EXPECT_EQ(block.Lines[0].Runs[1].X, 40);
  EXPECT_EQ(block.Lines[0].Runs[2].X, 80);
  EXPECT_EQ(block.Lines[0].Width, 90);
  block = Layout("ab\tc", {0, 0, 300, 20}, DT_SINGLELINE);
  // Without DT_EXPANDTABS the tab stays inside the single run and adds nothing to the width.
  EXPECT_EQ(block.Lines[0].Runs.size(), 1u);
  EXPECT_EQ(block.Lines[0].Width, 30);
}

TEST(TextLayout, EllipsesShortenLinesToTheWidth) {
  struct Case {
    const char* name;
    const char* text;
    int width;
    uint32_t flags;
    const char* expected;
  } cases[] = {
      {"fits: untouched", "abcd", 40, DT_END_ELLIPSIS, "abcd"},
      {"end", "abcdefgh", 52, DT_END_ELLIPSIS, "abcd..."},
      {"end, Cyrillic", "Македонија", 62, DT_END_ELLIPSIS, "Макед..."},
      {"word", "ab cdef gh", 90, DT_WORD_ELLIPSIS, "ab cdef..."},
      {"word cuts back to a word end", "ab cdefgh", 80, DT_WORD_ELLIPSIS, "ab..."},
      {"path keeps the last part", "c:\\dir\\sub\\file", 100, DT_PATH_ELLIPSIS, "c:\\...\\file"},
      {"path with no room for the head", "c:\\dir\\longfile", 92, DT_PATH_ELLIPSIS, "...longfile"},
      {"nothing fits but the dots", "abcdef", 5, DT_END_ELLIPSIS, "..."},
  };
  // The dots take 12 pixels. "abcdefgh" in 52 leaves 40, four characters. "ab cdefgh" in 80 leaves
  // 68, six characters, which ends inside a word and so falls back to "ab". For the first path
  // "\file" and the dots take 62 of 100, leaving 38 for "c:\". In the second, "\longfile" with
  // dots would need 102, so the backslash goes too and the rest fits 92 exactly.
  for (const Case& c : cases) {
    TTextBlock block = Layout(c.text, {0, 0, c.width, 20}, c.flags | DT_SINGLELINE);
    ASSERT_EQ(block.Lines.size(), 1u) << c.name;
    EXPECT_EQ(block.Lines[0].Runs[0].Text, UTF8ToString(c.expected)) << c.name;
    // The dots are kept even where they are wider than the rectangle, 12 against 5, so that result
    // is exempt from the width check.
    if (String(u"...") != block.Lines[0].Runs[0].Text) {
      EXPECT_LE(block.Lines[0].Width, c.width) << c.name;
    }
  }
}

// The measure above, counting the characters it is asked to measure.
class TCountingMeasure : public TFixedMeasure {
 public:
  int Width(std::u16string_view text) override {
    // Adds the length of the text on each call, so measuring the same prefix twice counts twice.
    Measured += static_cast<int64_t>(text.size());
    return TFixedMeasure::Width(text);
  }
  int64_t Measured = 0;
};

// Shortening a long line measures candidates about as long as what is kept, not one candidate
// for each character of the line.
TEST(TextLayout, EllipsesOfALongLineMeasureAboutItsLength) {
  const std::string many(32768, 'a');
  std::string words;
  while (words.size() < 32768) words += "ab ";
  struct Case {
    const char* name;
    std::string text;
    int width;
    uint32_t flags;
    const char* expected;
  } cases[] = {
      {"end", many, 52, DT_END_ELLIPSIS, "aaaa..."},
      {"word", words, 90, DT_WORD_ELLIPSIS, "ab ab..."},
      {"path keeps the last part", "c:\\" + many + "\\file", 100, DT_PATH_ELLIPSIS, "c:\\...\\file"},
      {"path with a long last part", "c:\\" + many, 92, DT_PATH_ELLIPSIS, "...aaaaaaaa"},
  };
  for (const Case& c : cases) {
    // A fresh counter for each case, since the count is never reset.
    TCountingMeasure measure;
    const String text = UTF8ToString(c.text);
    TTextBlock block = LayoutText(text, {0, 0, c.width, 20}, {c.flags | DT_SINGLELINE, 8}, measure);
    ASSERT_EQ(block.Lines.size(), 1u) << c.name;
    EXPECT_EQ(block.Lines[0].Runs[0].Text, UTF8ToString(c.expected)) << c.name;
    // For 32768 characters the limit is 262144. Measuring one candidate per character, each one
    // shorter than the last, would come to over 500 million.
    EXPECT_LE(measure.Measured, 8 * static_cast<int64_t>(text.size())) << c.name;
  }
  // The last line that fits takes the rest of its paragraph and is shortened the same way.
  TCountingMeasure measure;
  const String text = UTF8ToString(words);
  TTextBlock block = LayoutText(text, {0, 0, 50, 35}, {DT_WORDBREAK | DT_END_ELLIPSIS, 8}, measure);
  // Two lines of 16 fit in 35. On the second, 38 pixels are left beside the dots, enough for "ab "
  // with its space, and the space before the dots is dropped.
  EXPECT_EQ(LineTexts(block), (std::vector<String>{u"ab ab", u"ab..."}));
  EXPECT_LE(measure.Measured, 8 * static_cast<int64_t>(text.size()));
}

TEST(TextLayout, WrappedTextWithEndEllipsisStopsAtTheLastLineThatFits) {
  // Three lines would be needed; two fit, the second takes the rest with an ellipsis.
  TTextBlock block = Layout("aa bb cc dd ee", {0, 0, 50, 35}, DT_WORDBREAK | DT_END_ELLIPSIS);
  std::vector<String> expected{u"aa bb", u"cc..."};
  EXPECT_EQ(LineTexts(block), expected);
  // Measuring ignores the height.
  block = Layout("aa bb cc dd ee", {0, 0, 50, 35}, DT_WORDBREAK | DT_END_ELLIPSIS | DT_CALCRECT);
  EXPECT_EQ(block.Lines.size(), 3u);
  // With DT_CALCRECT the text wraps in full to "aa bb", "cc dd" and "ee", so the bottom is 48
  // although the rectangle given was 35 high.
  EXPECT_EQ(block.Bounds, (TRect{0, 0, 50, 48}));
  // The edit control look drops a partly visible last line.
  block = Layout("aa bb cc dd ee", {0, 0, 50, 40}, DT_WORDBREAK | DT_EDITCONTROL);
  // The third line would run from 32 to 48 and cross the bottom at 40, so it is left out whole.
  EXPECT_EQ(block.Lines.size(), 2u);
}

TEST(TextLayout, AlignmentAndTheRectangleReturned) {
  TTextBlock block = Layout("abc", {10, 20, 110, 60}, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  // The text is 30 wide in a space of 100, which puts it at 10 + 35; its 16 pixels in a height of
  // 40 put the top at 20 + 12.
  EXPECT_EQ(block.Lines[0].X, 45);
  EXPECT_EQ(block.Lines[0].Y, 32);
  EXPECT_EQ(block.Result, 28);  // from the top of the rectangle to the bottom of the text
  block = Layout("abc", {10, 20, 110, 60}, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
  EXPECT_EQ(block.Lines[0].X, 80);
  EXPECT_EQ(block.Lines[0].Y, 44);
  EXPECT_EQ(block.Result, 40);
  // Vertical placement applies to single lines only.
  block = Layout("abc\ndef", {10, 20, 110, 60}, DT_VCENTER);
  EXPECT_EQ(block.Lines[0].Y, 20);
  EXPECT_EQ(block.Result, 32);
  // The measured rectangle keeps its left and top and fits the widest line.
  block = Layout("ab\nabcde", {10, 20, 110, 60}, DT_CALCRECT | DT_CENTER);
  // The widest line is 50, so the right edge is 10 + 50. DT_CENTER does not move the left edge
  // while measuring.
  EXPECT_EQ(block.Bounds, (TRect{10, 20, 60, 52}));
  block = Layout("aaa bbb ccc", {0, 0, 75, 10}, DT_CALCRECT | DT_WORDBREAK);
  // The width given still decides the wrapping, then the rectangle shrinks to the widest line, 70,
  // and grows past its height of 10.
  EXPECT_EQ(block.Bounds, (TRect{0, 0, 70, 32}));
  block = Layout("", {5, 5, 50, 50}, DT_CALCRECT | DT_SINGLELINE);
  // Empty text is measured as zero wide but still one line high.
  EXPECT_EQ(block.Bounds, (TRect{5, 5, 5, 21}));
}

}  // namespace
