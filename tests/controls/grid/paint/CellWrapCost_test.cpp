// Wrapping a cell's text costs about its length: a text eight times longer is measured about eight
// times as much, whatever its words, with the formats the grid measures and paints cells in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/gdi/GdiConst.h"
#include "platform/gdi/TextLayout.h"

namespace {

// Every character 10 pixels wide but the control characters (a tab unexpanded among them), which
// take no room; counts the characters it is asked to measure.
class TWrapCountingMeasure : public TTextMeasure {
 public:
  int Width(std::u16string_view text) override {
    Measured += static_cast<int64_t>(text.size());
    int w = 0;
    for (char16_t c : text) w += c < u' ' ? 0 : 10;
    return w;
  }
  int LineHeight() override { return 16; }
  int AveCharWidth() override { return 5; }
  int64_t Measured = 0;
};

String Repeat(const std::u16string& unit, size_t length) {
  String text;
  while (text.size() < length) text += unit;
  text.resize(length);
  return text;
}

struct TWrapWork {
  int64_t Measured = 0;
  size_t Lines = 0;
};

TWrapWork Wrap(const String& text, uint32_t flags) {
  TWrapCountingMeasure measure;
  const TTextBlock block = LayoutText(text, {0, 0, 100, 40}, {flags, 8}, measure);
  return {measure.Measured, block.Lines.size()};
}

TEST(AdvGridCellWrapCost, LongerTextsCostInProportion) {
  constexpr uint32_t kMeasure =
      DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_EDITCONTROL | DT_WORDBREAK;
  constexpr uint32_t kPaint =
      DT_EDITCONTROL | DT_EXPANDTABS | DT_NOPREFIX | DT_WORDBREAK | DT_END_ELLIPSIS;
  constexpr uint32_t kWide = DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK;
  struct Case {
    const char* name;
    std::u16string head;  // before the repeated part
    std::u16string unit;  // repeated to the text's length
    std::u16string tail;  // after it
    uint32_t flags;
    size_t shortLines, longLines;  // the lines of the short and the long text
  } cases[] = {
      {"one long word cut between characters", u"", u"a", u"", kMeasure, 200, 1600},
      {"one long word painted: two lines fit", u"", u"a", u"", kPaint, 2, 2},
      {"one long word kept whole", u"", u"a", u"", kWide, 1, 1},
      {"short words, three a line", u"", u"ab ", u"", kMeasure, 223, 1778},
      {"a short word before a long one", u"x ", u"a", u"", kMeasure, 201, 1601},
      {"characters that take no room", u"", u"\x01", u" tail", kMeasure, 1, 1},
      {"words that take no room between unexpanded tabs", u"", u"\x01\t", u" x", kWide, 1, 1},
  };
  const size_t shortLength = 2000, longLength = 16000;
  for (const Case& c : cases) {
    const String shortText = c.head + Repeat(c.unit, shortLength) + c.tail;
    const String longText = c.head + Repeat(c.unit, longLength) + c.tail;
    const TWrapWork small = Wrap(shortText, c.flags), large = Wrap(longText, c.flags);
    // Eight times the text: eight times the work, and a little more for the searches' steps.
    EXPECT_LE(large.Measured, 10 * small.Measured)
        << c.name << ": " << small.Measured << " then " << large.Measured;
    EXPECT_LE(large.Measured, 64 * static_cast<int64_t>(longText.size())) << c.name;
    EXPECT_EQ(small.Lines, c.shortLines) << c.name;
    EXPECT_EQ(large.Lines, c.longLines) << c.name;
  }
}

}  // namespace
