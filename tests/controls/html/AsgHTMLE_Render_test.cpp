// The renderer on a recording canvas: layout, anchors, pictures, embedded controls and what it
// leaves behind on the canvas.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/controls/html/HtmlTestSupport.h"
#include "tests/support/TempPath.h"

namespace {

using namespace htmltest;
using ::PictureContainer::TPictureContainer;


// Exercises layout, hit testing, pictures, embedded controls and the restoring of the canvas by
// rendering markup and reading back the result fields and the log of drawing calls. Expected
// positions are computed from text measured on the same canvas, so they hold for whatever font is
// present. Lines start one pixel inside the rectangle, which is why a 1 recurs in the expected
// lefts. The log grows with each drawing pass, so a test that counts calls uses a new canvas,
// clears the log or relies on earlier passes having only measured.
int TextWidth(TCanvas& canvas, const String& text) {
  TRect r{0, 0, 0, 0};
  DrawTextEx(canvas.Handle(), text, r, DT_CALCRECT | DT_SINGLELINE, nullptr);
  return r.Width();
}

// Serves as the height of one text line: the tests expect line tops and total heights as multiples
// of it, with additions for raised text, controls and pictures.
int GhHeight(TCanvas& canvas) {
  TRect r{0, 0, 0, 0};
  DrawTextEx(canvas.Handle(), u"gh", r, DT_CALCRECT | DT_SINGLELINE, nullptr);
  return r.Height();
}

// A new fixture is built for each test, so logs and canvas settings don't carry over between
// tests, though they do between renders within one test.
class HtmlRender : public ::testing::Test {
 protected:
  TRecordingCanvas C;
  // Must stay declared after C, because members are initialised in order of declaration and this
  // one measures on C.Canvas.
  int Gh = GhHeight(C.Canvas);
};

TEST_F(HtmlRender, EmptyTextAndTrailingBlanks) {
  TRender empty(&C.Canvas, u"", kRect, MeasureOnly());
  // Empty text still counts as one line high, though it has no width.
  EXPECT_EQ(empty.Result.HeightOut, Gh);
  EXPECT_EQ(empty.Result.WidthOut, 0);
  TRender word(&C.Canvas, u"word", kRect, MeasureOnly());
  // The empty tag pair puts something after the blank, so this shows that a tag without text
  // doesn't turn a trailing blank into an inner one.
  TRender blanks(&C.Canvas, u"word <B></B>", kRect, MeasureOnly());
  EXPECT_EQ(word.Result.WidthOut, TextWidth(C.Canvas, u"word"));
  EXPECT_EQ(blanks.Result.WidthOut, word.Result.WidthOut) << "a trailing blank takes no width";
  TRender broken(&C.Canvas, u"word <BR>word", kRect, MeasureOnly());
  EXPECT_EQ(broken.Result.WidthOut, word.Result.WidthOut);
}

TEST_F(HtmlRender, WordWrapBreaksAtBlanksNeverInsideAWord) {
  // "xxxx ab" fits the width, "xxxx abcdef" does not: the tagged word stays whole on its line.
  const int width = TextWidth(C.Canvas, u"xxxx ab") + 4;
  // The first run fits with 4 pixels to spare, then "cd" and "ef" pass the right edge. No blank
  // stands between "ab" and them, so there is nowhere to break and they stay on the line. The
  // blank after "ef" is the first chance, and "yy" goes down.
  TRender r(&C.Canvas, u"xxxx ab<B>cd</B>ef yy", TRect{0, 0, width, 200});
  const int top = C.Run(u"xxxx ab").ArgRect().Top;  // words in one call
  EXPECT_EQ(C.Run(u"cd").ArgRect().Top, top);
  EXPECT_EQ(C.Run(u"ef ").ArgRect().Top, top);
  EXPECT_EQ(C.Run(u"yy").ArgRect().Top, top + Gh);
  EXPECT_EQ(C.Run(u"yy").ArgRect().Left, 1);
  EXPECT_EQ(r.Result.HeightOut, 2 * Gh);
  EXPECT_EQ(r.Result.PlainTextOut, u"xxxx abcdef yy") << "a word moved down is not repeated";
}

TEST_F(HtmlRender, WithoutWordWrapOneLineWithAnEllipsis) {
  THtmlRenderOptions o;
  o.WordWrap = false;
  // The second run overflows without being wider than the rectangle on its own.
  const int width = TextWidth(C.Canvas, u"aaaa bbbb") - 4;
  // The bold run fits, and " bbbb" alone would fit too, so the overflow shows only if the width
  // already used is added. The cut ends the layout, and "second" is never reached despite its line
  // break.
  TRender r(&C.Canvas, u"<B>aaaa</B> bbbb<BR>second", TRect{0, 0, width, 200}, o);
  EXPECT_EQ(C.RunTexts(), u"aaaa bbbb") << "nothing after the cut is laid out";
  for (const TDrawingCall& run : C.Runs()) EXPECT_TRUE(run.Flags & DT_END_ELLIPSIS);
  EXPECT_EQ(r.Result.HeightOut, Gh);
}

TEST_F(HtmlRender, MeasuringCountsEveryLineDrawingStopsAtTheBottom) {
  const String five = u"1<BR>2<BR>3<BR>4<BR>5";
  // The rectangle holds two full lines and 2 pixels of a third. Measuring ignores the bottom edge
  // and reports all five.
  TRender measured(&C.Canvas, five, TRect{0, 0, 100, 2 * Gh + 2}, MeasureOnly());
  EXPECT_EQ(measured.Result.HeightOut, 5 * Gh);
  // Checked before the drawing pass, since both passes share this log.
  EXPECT_TRUE(C.Runs().empty());
  TRender drawn(&C.Canvas, five, TRect{0, 0, 100, 2 * Gh + 2});
  // The third line would begin inside the rectangle but doesn't fit, so it is left out.
  EXPECT_EQ(C.RunTexts(), u"12");
}

TEST_F(HtmlRender, SuperscriptAndSubscriptMakeTheLineTaller) {
  TRender plain(&C.Canvas, u"x2", kRect, MeasureOnly());
  TRender sup(&C.Canvas, u"x<SUP>2</SUP>", kRect, MeasureOnly());
  TRender sub(&C.Canvas, u"x<SUB>2</SUB>", kRect, MeasureOnly());
  TRender both(&C.Canvas, u"x<SUP>2</SUP><SUB>3</SUB>", kRect, MeasureOnly());
  EXPECT_EQ(sup.Result.HeightOut, plain.Result.HeightOut + Gh / 4);
  EXPECT_EQ(sub.Result.HeightOut, plain.Result.HeightOut + Gh / 4);
  // Each quarter is rounded down before they are added: with a height of 15 the line grows by 3 +
  // 3 = 6, not by 15 / 2 = 7.
  EXPECT_EQ(both.Result.HeightOut, plain.Result.HeightOut + 2 * (Gh / 4));
  // The flags end with the line.
  TRender next(&C.Canvas, u"x<SUP>2<BR>y", kRect, MeasureOnly());
  // The tag is never closed, yet only the first line grows: the first is Gh + Gh / 4 high and the
  // second just Gh.
  EXPECT_EQ(next.Result.HeightOut, 2 * Gh + Gh / 4);
}

TEST_F(HtmlRender, RightAlignmentLastsUntilTheNextParagraphTag) {
  TRender r(&C.Canvas, u"<P ALIGN=\"RIGHT\">one</P>two<BR>three<BR>five<P ALIGN=\"LEFT\">four",
            kRect);
  // "two" and "three" come after the closing tag and are still at the right, so closing a
  // paragraph doesn't end its alignment.
  for (const char16_t* word : {u"one", u"two", u"three"}) {
    EXPECT_EQ(C.Run(word).ArgRect().Left, kRect.Right - TextWidth(C.Canvas, word))
        << UTF8Encode(word);
  }
  EXPECT_EQ(C.Run(u"five").ArgRect().Left, 1) << "a tag aligns the whole line it is on";
  TRecordingCanvas centred;
  TRender c(&centred.Canvas, u"<P ALIGN=\"CENTER\" INDENT=\"10\">mid", kRect);
  const int w = TextWidth(centred.Canvas, u"mid");
  // Centring uses the room without the left pixel, and the indent is added afterwards. In a
  // rectangle 301 wide, a text of 20 starts at 1 + (300 - 20) / 2 + 10 = 151.
  EXPECT_EQ(centred.Run(u"mid").ArgRect().Left, 1 + (kRect.Width() - 1 - w) / 2 + 10);
}

TEST_F(HtmlRender, BulletsByLevelRuleAndBackgrounds) {
  TRender r(&C.Canvas, u"<UL><LI>one<UL><LI>two</UL><LI>three</UL><HR>"
                       u"<P BGCOLOR=\"clYellow\">band</P>",
            kRect);
  std::vector<TDrawingCall> bullets;
  for (const TDrawingCall& run : C.Runs()) {
    // The whole run is compared, so a word such as "one" isn't mistaken for the second-level
    // bullet "o".
    if (run.Text == u"\u2022" || run.Text == u"o") bullets.push_back(run);
  }
  ASSERT_EQ(bullets.size(), 3u);
  EXPECT_EQ(bullets[0].Text, u"\u2022");
  EXPECT_EQ(bullets[1].Text, u"o");
  // Closing the inner list returns to the first level, and the bullet changes back with it.
  EXPECT_EQ(bullets[2].Text, u"\u2022");
  // Each level moves 12 pixels to the right, and text starts 12 pixels after its bullet, so "one"
  // lines up with the bullet of the nested item.
  EXPECT_EQ(bullets[1].ArgRect().Left, bullets[0].ArgRect().Left + 12);
  EXPECT_EQ(C.Run(u"one").ArgRect().Left, bullets[0].ArgRect().Left + 12);
  EXPECT_EQ(C.Run(u"two").ArgRect().Left, bullets[1].ArgRect().Left + 12);
  // The rule: one pixel below its line, from the line's left to the rectangle's right.
  auto lines = C.Log.Named("Polyline");
  ASSERT_EQ(lines.size(), 1u);
  // The expected y is taken from the recorded call itself, so this checks the two ends and that
  // the rule is level, not its height.
  EXPECT_EQ(lines[0].Args, (std::vector<int32_t>{1, lines[0].Args[1], kRect.Right,
                                                  lines[0].Args[1]}));
  // The paragraph band spans the rectangle behind its line.
  auto fills = C.Log.Named("FillRect");
  ASSERT_FALSE(fills.empty());
  // The band is the last fill recorded; others may come before it, so the number of fills isn't
  // fixed here.
  const TRect band = fills.back().ArgRect();
  EXPECT_EQ(band.Left, kRect.Left);
  EXPECT_EQ(band.Right, kRect.Right);
  EXPECT_EQ(band.Top, C.Run(u"band").ArgRect().Top);
  EXPECT_EQ(fills.back().BrushColor, 0x00FFFFu);
}

TEST_F(HtmlRender, ErrorUnderlineZigZag) {
  TRender r(&C.Canvas, u"<E>abc</E>", kRect);
  auto lines = C.Log.Named("Polyline");
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<int32_t>& p = lines[0].Args;
  const int bottom = C.Run(u"abc").ArgRect().Bottom;
  // Three points, or six numbers, are the least that make a zig and a zag.
  ASSERT_GE(p.size(), 6u);
  EXPECT_EQ(p[0], 0) << "starts at the run's X rounded down to an even number";
  for (size_t i = 0; i + 1 < p.size(); i += 2) {
    EXPECT_EQ(p[i] % 2, 0);
    // The height depends on x alone: at 0 and 4 the line is one pixel below the run's bottom, at 2
    // and 6 one pixel above.
    EXPECT_EQ(p[i + 1], p[i] % 4 == 0 ? bottom + 1 : bottom - 1) << "x " << p[i];
  }
  // The last point must reach the final pixel of the text, which starts at 1; it may go past it
  // because x moves in steps of 2.
  EXPECT_GE(p[p.size() - 2], 1 + TextWidth(C.Canvas, u"abc") - 1);
}

TEST_F(HtmlRender, AnchorUnderThePoint) {
  const String html = u"go <A HREF=\"first\" TITLE=\"One\">one</A> or "
                      u"<A HREF=\"second\">two<BR>lines</A>";
  // Left edge of the first link: the one-pixel margin plus the width of the text before it.
  const int x0 = 1 + TextWidth(C.Canvas, u"go ");
  TRender onFirst(&C.Canvas, html, kRect, HitAt(x0 + 2, Gh / 2));
  EXPECT_TRUE(onFirst.Hit);
  EXPECT_EQ(onFirst.Result.AnchorOut, u"first");
  EXPECT_EQ(onFirst.Result.AnchorTitleOut, u"One");
  EXPECT_EQ(onFirst.Result.MouseLinkOut, 1);
  // Both links are counted although the point is on the first, so the pass goes on after a hit.
  EXPECT_EQ(onFirst.Result.LinkCountOut, 2);
  EXPECT_EQ(onFirst.Result.HoverRectOut,
            (TRect{x0, 0, x0 + TextWidth(C.Canvas, u"one"), Gh}));

  // An anchor across a line break: its rectangle is the part on the closing line, from
  // either line.
  const TRect secondRect{1, Gh, 1 + TextWidth(C.Canvas, u"lines"), 2 * Gh};
  // The first point lies on the upper line and gets its x in the loop, where the width of the text
  // before "two" is known. The second is on the lower line, near the left edge.
  for (TPoint p : {TPoint{kRect.Right - 2 - 0, Gh / 2}, TPoint{3, Gh + Gh / 2}}) {
    const int twoX = 1 + TextWidth(C.Canvas, u"go one or ");
    if (p.Y < Gh) p.X = twoX + 2;
    TRender r(&C.Canvas, html, kRect, HitAt(p.X, p.Y));
    EXPECT_TRUE(r.Hit) << p.Y;
    EXPECT_EQ(r.Result.AnchorOut, u"second");
    EXPECT_EQ(r.Result.MouseLinkOut, 2);
    EXPECT_EQ(r.Result.HoverRectOut, secondRect);
  }

  // Beside the text, or below it: no anchor, and the caller's AnchorOut is left alone.
  THtmlRenderResult result;
  // A marker value: if it is still there after a miss, the call didn't write the field.
  result.AnchorOut = u"kept";
  EXPECT_FALSE(RenderHtmlText(&C.Canvas, html, kRect, HitAt(2, Gh / 2), result));
  EXPECT_EQ(result.MouseLinkOut, -1);
  EXPECT_EQ(result.AnchorOut, u"kept");
  // The x is over the first link, but y is below both lines, so the vertical test alone must
  // reject it.
  EXPECT_FALSE(RenderHtmlText(&C.Canvas, html, kRect, HitAt(x0 + 2, 3 * Gh), result));
  EXPECT_EQ(result.MouseLinkOut, -1);
}

TEST_F(HtmlRender, FocusAndHoverLooks) {
  const String html = u"<A HREF=\"a\">one</A> <A HREF=\"b\">two</A>";
  THtmlRenderOptions o;
  o.FocusLink = 0;
  o.HoverLink = 2;
  o.HoverOnlyLink = true;
  o.HoverColor = clYellow;
  o.HoverFontColor = clRed;
  o.UrlColor = clGreen;
  TRender r(&C.Canvas, html, kRect, o);
  EXPECT_EQ(r.Result.FocusAnchorOut, u"a");
  auto focus = C.Log.Named("DrawFocusRect");
  ASSERT_EQ(focus.size(), 1u);
  // The focus frame is one pixel wider than the text on both sides: the run starts at 1 and the
  // frame at 0.
  EXPECT_EQ(focus[0].ArgRect(), (TRect{0, 0, 1 + TextWidth(C.Canvas, u"one") + 1, Gh}));
  const TDrawingCall one = C.Run(u"one"), two = C.Run(u"two");
  EXPECT_EQ(one.TextColor, ColorToRGB(clGreen));
  // HoverOnlyLink takes the underline from links that aren't hovered, while their link colour
  // stays.
  EXPECT_FALSE(one.FontUnderline);
  EXPECT_EQ(one.BkMode, TRANSPARENT);
  EXPECT_EQ(two.TextColor, ColorToRGB(clRed));
  EXPECT_TRUE(two.FontUnderline);
  EXPECT_EQ(two.BkMode, OPAQUE);
  EXPECT_EQ(two.BkColor, ColorToRGB(clYellow));
  // The blank between the links belongs to neither and keeps the normal text colour.
  EXPECT_EQ(C.Run(u" ").TextColor, 0u);

  // Anchors count from 1 for hovering, from 0 for the focus.
  TRecordingCanvas first;
  o.HoverLink = 1;
  TRender h(&first.Canvas, html, kRect, o);
  EXPECT_TRUE(first.Run(u"one").FontUnderline);
  EXPECT_FALSE(first.Run(u"two").FontUnderline);
  // Moving the hover onto the focused link leaves the focus frame in place, so the two states
  // don't exclude each other.
  EXPECT_EQ(first.Log.Named("DrawFocusRect").size(), 1u);

  // Without HoverOnlyLink every anchor is underlined; selected text keeps its colour.
  TRecordingCanvas all;
  THtmlRenderOptions every;
  every.Selected = true;
  TRender s(&all.Canvas, html, kRect, every);
  EXPECT_TRUE(all.Run(u"one").FontUnderline);
  EXPECT_TRUE(all.Run(u"two").FontUnderline);
  EXPECT_EQ(all.Run(u"one").TextColor, 0u);
}

TEST_F(HtmlRender, EmbeddedControlsTakeTheirRoom) {
  struct {
    const char16_t* Type;
    // A height of -1 stands for one that follows the font, Gh + 10, worked out in the loop.
    int RoomWidth, RoomHeight;
    uint32_t FrameControl;  // type << 16 | state, 0 for none
  } cases[] = {
      {u"EDIT", 50, -1, 0},
      {u"MASK", 50, -1, 0},
      {u"PASSWORD", 50, -1, 0},
      {u"COMBO", 50, 25, (DFC_SCROLL << 16) | DFCS_SCROLLCOMBOBOX},
      {u"CHECK", 16, 16, (DFC_BUTTON << 16) | DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_CHECKED},
      {u"RADIO", 16, 16, (DFC_BUTTON << 16) | DFCS_BUTTONRADIO | DFCS_FLAT | DFCS_CHECKED},
      {u"BUTTON", 50, 25, (DFC_BUTTON << 16) | DFCS_BUTTONPUSH},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(UTF8Encode(t.Type));
    // All types get the same width of 50, but check and radio boxes keep their fixed 16. For these
    // two the value TRUE also sets the checked state.
    const String html = u"ab<CONTROL TYPE=\"" + String(t.Type) +
                        u"\" ID=\"c1\" VALUE=\"TRUE\" WIDTH=\"50\">";
    const int height = t.RoomHeight < 0 ? Gh + 10 : t.RoomHeight;
    // The point is far outside the rectangle, so the control can be found only through the id put
    // in the result.
    THtmlRenderOptions find = HitAt(-100, -100);
    THtmlRenderResult result;
    // ControlId works both ways: filled in before the call it names the control to find, and after
    // a hit by point it holds the id of the one found.
    result.ControlId = u"c1";
    EXPECT_TRUE(RenderHtmlText(&C.Canvas, html, kRect, find, result));
    const int x = 1 + TextWidth(C.Canvas, u"ab");
    EXPECT_EQ(result.ControlRectOut, (TRect{x, 0, x + t.RoomWidth, height}));
    EXPECT_EQ(result.AnchorOut, u"ctrl");
    EXPECT_EQ(result.ControlTypeOut, String(t.Type));
    EXPECT_EQ(result.ControlValueOut, u"TRUE");

    TRecordingCanvas c;
    TRender drawn(&c.Canvas, html, kRect);
    // WidthOut leaves out the margin pixel that is part of x, hence the 1 taken off.
    EXPECT_EQ(drawn.Result.WidthOut, x - 1 + t.RoomWidth);
    auto frames = c.Log.Named("DrawFrameControl");
    // Text-like controls are drawn as a plain frame with their value inside, and a password shows
    // asterisks; the others use a system frame control.
    if (t.FrameControl == 0) {
      EXPECT_TRUE(frames.empty());
      EXPECT_EQ(c.Log.Named("FrameRect").size(), 1u);
      EXPECT_EQ(c.Run(String(t.Type) == u"PASSWORD" ? u"****" : u"TRUE").TextColor, 0u);
    } else {
      ASSERT_EQ(frames.size(), 1u);
      EXPECT_EQ(frames[0].Flags, t.FrameControl);
    }
  }
}

TEST_F(HtmlRender, ControlHitByPointAndIgnoredWithoutAWidth) {
  const String html = u"<CONTROL TYPE=\"BUTTON\" ID=\"go\" VALUE=\"Go\" WIDTH=\"60\">";
  THtmlRenderResult result;
  EXPECT_TRUE(RenderHtmlText(&C.Canvas, html, kRect, HitAt(20, 10), result));
  EXPECT_EQ(result.ControlId, u"go");
  EXPECT_EQ(result.ControlValueOut, u"Go");
  THtmlRenderResult beside;
  // The button spans 60 pixels, so 20 is on it and 100 is past its right end.
  EXPECT_FALSE(RenderHtmlText(&C.Canvas, html, kRect, HitAt(100, 10), beside));
  EXPECT_EQ(beside.ControlId, u"");

  // The pressed look while the mouse is down on it.
  THtmlRenderOptions down;
  // No hit test is asked for here: the position and the mouse state only change how the control is
  // drawn.
  down.XPos = 20;
  down.YPos = 10;
  down.ControlDown = true;
  TRender pressed(&C.Canvas, html, kRect, down);
  auto frames = C.Log.Named("DrawFrameControl");
  ASSERT_FALSE(frames.empty());
  EXPECT_TRUE(frames.back().Flags & DFCS_PUSHED);

  // A missing width and one that isn't a number are handled alike: the control takes no room, only
  // "x" is measured, and even its id doesn't find it.
  for (const char16_t* bad : {u"<CONTROL TYPE=\"EDIT\" ID=\"e\">x",
                              u"<CONTROL TYPE=\"EDIT\" ID=\"e\" WIDTH=\"wide\">x"}) {
    TRender r(&C.Canvas, bad, kRect, MeasureOnly());
    EXPECT_EQ(r.Result.WidthOut, TextWidth(C.Canvas, u"x")) << UTF8Encode(bad);
    THtmlRenderResult byId;
    byId.ControlId = u"e";
    EXPECT_FALSE(RenderHtmlText(&C.Canvas, bad, kRect, HitAt(-5, -5), byId));
  }
}

TEST_F(HtmlRender, PicturesFromTheContainer) {
  TPictureContainer box(nullptr);
  AddPicture(box, u"Logo", 20, 10);
  AddPicture(box, u"Hover", 30, 12);
  struct {
    const char16_t* Html;
    // One given side scales the other: the picture is 20 by 10, so width 40 gives height 20 and
    // height 5 gives width 10. With both given, each is used as it stands.
    int Width, Height;
  } cases[] = {
      {u"<IMG SRC=\"logo\">", 20, 10},
      {u"<IMG SRC=\"LOGO\" WIDTH=\"40\">", 40, 20},  // the aspect is kept
      {u"<IMG SRC=\"logo\" HEIGHT=\"5\">", 10, 5},
      {u"<IMG SRC=\"logo\" WIDTH=\"7\" HEIGHT=\"30\">", 7, 30},
      {u"<IMG SRC=\"logo\" WIDTH=\"-3\">", 20, 10},  // below 0 counts as absent
      {u"<IMG SRC=\"missing\">", 0, 0},
      {u"<IMG SRC=\"IDX:3\">", 0, 0},  // no image list
  };
  THtmlRenderOptions o;
  o.PictureContainer = &box;
  for (const auto& t : cases) {
    TRecordingCanvas c;
    TRender r(&c.Canvas, t.Html, kRect, o);
    EXPECT_EQ(r.Result.WidthOut, t.Width) << UTF8Encode(t.Html);
    // A picture lower than the text doesn't shrink the line, which stays at least one text line
    // high.
    EXPECT_EQ(r.Result.HeightOut, std::max(t.Height, Gh)) << UTF8Encode(t.Html);
    auto images = c.Log.Named("DrawImage");
    if (t.Width == 0) {
      EXPECT_TRUE(images.empty());
    } else {
      ASSERT_EQ(images.size(), 1u);
      EXPECT_EQ(images[0].ArgRect(), (TRect{1, 0, 1 + t.Width, t.Height}));
    }
  }

  // A body background is tiled over the whole rectangle, clipped to it.
  TRecordingCanvas tiled;
  TRender body(&tiled.Canvas, u"<BODY BACKGROUND=\"logo\">x", TRect{0, 0, 50, 25}, o);
  auto tiles = tiled.Log.Named("DrawImage");
  // Tiles of 20 by 10 need three columns for 50 and three rows for 25, nine in all. The last
  // starts at 40, 20 and reaches past both edges, so the clip box has to cut it.
  ASSERT_EQ(tiles.size(), 9u);
  EXPECT_EQ(tiles.back().ArgRect(), (TRect{40, 20, 60, 30}));
  EXPECT_EQ(tiles.back().ClipBox, (TRect{0, 0, 50, 25}));

  // Inside an anchor: hit by the point, and drawn with its ALT picture while hovered.
  const String linked = u"<A HREF=\"home\"><IMG SRC=\"logo\" ALT=\"hover\"></A>";
  o.HitTest = true;
  o.XPos = 5;
  o.YPos = 5;
  TRender hit(&C.Canvas, linked, kRect, o);
  EXPECT_TRUE(hit.Hit);
  EXPECT_EQ(hit.Result.AnchorOut, u"home");
  // Position 5, 5 stays set, so this pass draws with the pointer over the picture.
  o.HitTest = false;
  TRender hovered(&C.Canvas, linked, kRect, o);
  auto images = C.Log.Named("DrawImage");
  // A count of one also shows that the hit test before it drew nothing on this canvas.
  ASSERT_EQ(images.size(), 1u);
  // This argument tells which picture was drawn: Hover is 30 wide and Logo 20.
  EXPECT_EQ(images[0].Args[6], 30) << "the hover picture is drawn";
  TRecordingCanvas away;
  o.XPos = 200;
  TRender normal(&away.Canvas, linked, kRect, o);
  ASSERT_EQ(away.Log.Named("DrawImage").size(), 1u);
  EXPECT_EQ(away.Log.Named("DrawImage")[0].Args[6], 20);
}

TEST_F(HtmlRender, PictureAlignmentAndAnimatedPictures) {
  TPictureContainer box(nullptr);
  AddPicture(box, u"tall", 10, 40);
  THtmlRenderOptions o;
  o.PictureContainer = &box;
  struct {
    const char16_t* Html;
    // Where the text ends beside a picture 40 high. By default both share the bottom edge; TOP
    // leaves the text in the first Gh pixels; MIDDLE halves the spare room, so a height of 14
    // gives 40 - 13 = 27.
    int Bottom;
  } cases[] = {
      {u"<IMG SRC=\"tall\">x", 40},
      {u"<IMG SRC=\"tall\" ALIGN=\"TOP\">x", Gh},
      {u"<IMG SRC=\"tall\" ALIGN=\"MIDDLE\">x", 40 - (40 - Gh) / 2},
  };
  for (const auto& t : cases) {
    TRecordingCanvas c;
    TRender r(&c.Canvas, t.Html, kRect, o);
    EXPECT_EQ(c.Run(u"x").ArgRect().Bottom, t.Bottom) << UTF8Encode(t.Html);
    EXPECT_EQ(c.Log.Named("DrawImage")[0].ArgRect().Top, 0) << "pictures hang from the top";
  }

  // A GIF of several frames, from a file through the picture cache: its frame area is cleared
  // in the starting background first.
  const std::string path = testsupport::TempPath("two-frames.gif");
  const TBytes gif = TwoFrameGif();
  // Binary mode keeps the bytes unchanged, and the unnamed stream closes at the end of this
  // statement, so the file is complete before the renderer opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
  ::PictureContainer::THTMLPictureCache cache;
  o.PictureCache = &cache;
  const String html = u"<IMG SRC=\"file://" + UTF8ToString(path) + u"\">";
  // Set before rendering, as the frame area is cleared with the brush colour found at the start.
  C.Canvas.Brush()->SetColor(clAqua);
  TRender r(&C.Canvas, html, kRect, o);
  ASSERT_EQ(cache.Count(), 1);
  EXPECT_EQ(cache.GetPicture(0)->ID(), u"file://" + UTF8ToString(path));
  auto fills = C.Log.Named("FillRect");
  ASSERT_EQ(fills.size(), 1u);
  // The cleared area is just the one pixel of the frame, at the left margin, not the whole line.
  EXPECT_EQ(fills[0].ArgRect(), (TRect{1, 0, 2, 1}));
  EXPECT_EQ(fills[0].BrushColor, ColorToRGB(clAqua));
  EXPECT_EQ(C.Log.Named("DrawImage").size(), 1u);
  TRender again(&C.Canvas, html, kRect, o);
  EXPECT_EQ(cache.Count(), 1) << "found in the cache the second time";
}

TEST_F(HtmlRender, PicturesFromImageListsAndTheSystem) {
  TCustomImageList images(16, 16);
  TBitmap bitmap(16, 16);
  images.Add(&bitmap, nullptr);
  THtmlRenderOptions o;
  o.Images = &images;
  // The list holds a single image, so 0 is valid and 1 is the first index past it. The prefix is
  // read in either case.
  TRender one(&C.Canvas, u"<IMG SRC=\"IDX:0\"><IMG SRC=\"idx:1\">", kRect, o);
  EXPECT_EQ(one.Result.WidthOut, 16) << "an index past the list takes no room";
  o.ScaleImages = true;
  o.ImageScale = 2;
  TRender scaled(&C.Canvas, u"<IMG SRC=\"IDX:0\">", kRect, o);
  // The scale applies to both sides: 16 * 2 = 32.
  EXPECT_EQ(scaled.Result.WidthOut, 32);
  EXPECT_EQ(scaled.Result.HeightOut, 32);

  TRender icons(&C.Canvas, u"<IMG SRC=\"SSYS:notes.txt\"><IMG SRC=\"LSYS:/\">", kRect,
                MeasureOnly());
  // The first prefix takes the small icon of 16 pixels, the second the large one of 32.
  EXPECT_EQ(icons.Result.WidthOut, 16 + 32);
  TRender past(&C.Canvas, u"<IMG SRC=\"SSYS:999\">", kRect, MeasureOnly());
  // A number instead of a name is an index, and one past the system's icons takes no room.
  EXPECT_EQ(past.Result.WidthOut, 0);
  TRecordingCanvas unnamed;
  TRender file(&unnamed.Canvas, u"<IMG SRC=\"SSYS:\">", kRect);  // no name: the file icon
  EXPECT_EQ(file.Result.WidthOut, 16);
  EXPECT_EQ(unnamed.Log.Named("DrawImage").size(), 1u);
  EXPECT_EQ(SystemImageIndex(u"/tmp", true), 1);
  EXPECT_NE(SystemImageIndex(u"a.PNG", false), SystemImageIndex(u"a.zip", false));
  EXPECT_EQ(SystemImageIndex(u"a.unknown", false), 0);
}

TEST_F(HtmlRender, TheCanvasComesBackAsItWas) {
  // None of these values is a default, so a renderer that merely reset the canvas would fail the
  // checks below.
  C.Canvas.Pen()->SetColor(clMaroon);
  C.Canvas.Pen()->SetWidth(3);
  C.Canvas.Brush()->SetColor(clAqua);
  C.Canvas.Font()->SetName(u"Courier New");
  C.Canvas.Font()->SetSize(11);
  C.Canvas.Font()->SetColor(clPurple);
  C.Canvas.Font()->SetStyle(TFontStyles() << fsItalic);
  // Many tags are left open at the end, among them the font, highlight, rotation and hidden ones,
  // so the restoring can't depend on closing tags.
  const String html =
      u"<BODY BGCOLOR=\"clLime\"><B><U><S>x</S></U></B><FONT FACE=\"Arial\" SIZE=\"5\" "
      u"COLOR=\"clRed\" BGCOLOR=\"clBlue\">y<HR><P BGCOLOR=\"clYellow\"><E>z</E><SHAD>s"
      u"<A HREF=\"x\">a<HI>h<R a=\"45\">r<Z>";
  // Measuring changes the font as it goes too, so both kinds of pass must put everything back.
  for (bool measure : {false, true}) {
    THtmlRenderOptions o;
    o.MeasureOnly = measure;
    TRender r(&C.Canvas, html, kRect, o);
    EXPECT_EQ(C.Canvas.Pen()->Color(), clMaroon);
    EXPECT_EQ(C.Canvas.Pen()->Width(), 3);
    EXPECT_EQ(C.Canvas.Brush()->Color(), clAqua);
    EXPECT_EQ(C.Canvas.Brush()->Style(), bsSolid);
    EXPECT_EQ(C.Canvas.Font()->Name(), u"Courier New");
    EXPECT_EQ(C.Canvas.Font()->Size(), 11);
    EXPECT_EQ(C.Canvas.Font()->Color(), clPurple);
    EXPECT_EQ(C.Canvas.Font()->Style(), TFontStyles() << fsItalic);
    EXPECT_EQ(C.Canvas.Font()->Orientation(), 0);
  }
}

TEST_F(HtmlRender, BadInputEndsQuietly) {
  String big;
  while (big.size() < 1024 * 1024) big += u"word <B>bold</B> &amp; more &lt;x&gt; text ";
  String nested;
  // Five hundred lists opened and none closed, to drive the nesting and its indent far beyond the
  // width of the rectangle.
  for (int i = 0; i < 500; ++i) nested += u"<UL><LI>item";
  // First come tags and entities cut off in the middle, then sheer length and depth, and last
  // numbers far too large for a layout.
  const String cases[] = {
      u"text <",
      u"text &",
      u"<",
      u"<B",
      u"<>",
      u"&amp",
      big,
      nested,
      u"<FONT SIZE=\"99999999\">big</FONT>",
      u"<IMG SRC=\"x\" WIDTH=\"99999999\">",
      u"<CONTROL TYPE=\"EDIT\" ID=\"e\" WIDTH=\"99999999\" HEIGHT=\"99999999\">",
      u"<IND x=\"99999999\">far",
      u"<P INDENT=\"-99999999\">back",
      u"<R a=\"99999999\">turned",
  };
  for (const String& html : cases) {
    // Only the start of the markup is put in the trace, as one case is over a million characters
    // long.
    SCOPED_TRACE(UTF8Encode(html.substr(0, 40)));
    TRender measured(&C.Canvas, html, kRect, MeasureOnly());
    EXPECT_GE(measured.Result.HeightOut, Gh);
    // Width is bounded even where the markup asks for 99999999, so such numbers can't be taken
    // over as they are.
    EXPECT_LE(measured.Result.WidthOut, 40000);
    // The drawing and hit passes have no expectation of their own; it is enough that they come to
    // an end.
    TRender drawn(&C.Canvas, html, kRect);
    TRender hit(&C.Canvas, html, kRect, HitAt(10, 5));
    // Cleared after each case so that the calls recorded for the long inputs don't pile up.
    C.Log.Clear();
  }
  TRender cut(&C.Canvas, u"text <B", kRect, MeasureOnly());
  // The text before the unfinished tag is kept with its blank, and the tag itself adds nothing.
  EXPECT_EQ(cut.Result.PlainTextOut, u"text ");
}

}  // namespace
