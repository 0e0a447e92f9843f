// The smooth panel's dialect: HI takes the system's highlight colours whatever a grid set, and
// IND ignores a value that is not wholly a number.
#include <gtest/gtest.h>

#include "tests/controls/html/HtmlTestSupport.h"

namespace {

using namespace htmltest;

THtmlRenderOptions Panel() {
  THtmlRenderOptions o;
  o.Dialect = PanelHtmlDialect();
  return o;
}

TEST(PanelHtmlDialect, HighlightTakesTheSystemColoursWhateverTheGridSet) {
  SetHtmlHighlightColors(clRed, clYellow);
  TRecordingCanvas panel;
  TRender p(&panel.Canvas, u"a<HI>lit</HI>b", kRect, Panel());
  const TDrawingCall lit = panel.Run(u"lit");
  EXPECT_EQ(lit.TextColor, ColorToRGB(clHighlightText));
  EXPECT_EQ(lit.BkColor, ColorToRGB(clHighlight));
  EXPECT_EQ(panel.Run(u"b").TextColor, panel.Run(u"a").TextColor) << "the colours come back";
  // The grid's dialect keeps the colours the grid set.
  TRecordingCanvas grid;
  TRender g(&grid.Canvas, u"a<HI>lit</HI>b", kRect);
  EXPECT_EQ(grid.Run(u"lit").TextColor, ColorToRGB(clYellow));
  SetHtmlHighlightColors(clHighlight, clHighlightText);
}

TEST(PanelHtmlDialect, IndentIgnoresAValueThatIsNotWhollyANumber) {
  TRecordingCanvas plain;
  TRender p(&plain.Canvas, u"x", kRect, Panel());
  const int start = plain.Run(u"x").ArgRect().Left;
  struct TCase {
    const char16_t* Value;
    int Left;  // where "x" starts
  } cases[] = {{u"40", 40}, {u"40px", start}, {u"abc", start}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Value));
    TRecordingCanvas canvas;
    TRender r(&canvas.Canvas, String(u"<IND x=\"") + c.Value + u"\">x", kRect, Panel());
    EXPECT_EQ(canvas.Run(u"x").ArgRect().Left, c.Left);
  }
}

}  // namespace
