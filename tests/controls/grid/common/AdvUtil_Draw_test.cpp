/*
 * Paints gradients, rounded selections and bitmaps into in-memory canvases and checks them in two
 * ways: by the GDI calls that the recording canvas logged, and by the pixels left behind. The log
 * tells how something was painted, such as one FillRect and no Rectangle; the pixels tell where
 * bands, borders and halves begin and end. A pixel that was not painted reads back as white,
 * 0xFFFFFF, and many checks for clean edges rest on that. Rectangles leave out their right and
 * bottom edges, so the last pixel painted is one less than the coordinate given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "controls/common/AdvUtil.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ProgramResources.h"
#include "tests/controls/grid/support/DrawTestSupport.h"

namespace {

using namespace AdvUtil;
using drawtest::TRecordingCanvas;

// A TColor keeps red in its low byte, so this is red 0x60, green 0x40 and blue 0x20. kTo is 0x80
// higher in every channel, which gives the three channels the same steps.
constexpr TColor kFrom = 0x00204060;  // BGR 20 40 60
constexpr TColor kTo = 0x00A0C0E0;

// --- Gradients ------------------------------------------------------------------------------

TEST(DrawGradient, AMissingColourFillsWithTheOtherAndNoColourPaintsNothing) {
  struct Case {
    const char* name;
    TColor from, to;
    // Also decides whether the loop looks at a fill: the row with 0 has no first call to inspect.
    int fills;  // FillRect calls
    TColor fill;
  } cases[] = {
      {"second none", kFrom, clNone, 1, kFrom},
      {"first none", clNone, kTo, 1, kTo},
      {"both none", clNone, clNone, 0, 0},
  };
  for (const Case& c : cases) {
    TRecordingCanvas rc;
    DrawGradient(&rc.Canvas, c.from, c.to, 16, {10, 10, 60, 30}, true);
    auto fills = rc.Named("FillRect");
    // Stops the test on a wrong count, since the checks below index fills[0].
    ASSERT_EQ(static_cast<int>(fills.size()), c.fills) << c.name << "\n" << rc.Log.Dump();
    // Rectangle would use the pen for an outline as well, so a plain fill has to come through
    // FillRect.
    EXPECT_TRUE(rc.Named("Rectangle").empty()) << c.name;
    if (c.fills == 0) continue;
    EXPECT_EQ(fills[0].ArgRect(), (TRect{10, 10, 60, 30})) << c.name;
    EXPECT_EQ(fills[0].BrushColor, static_cast<COLORREF>(c.fill)) << c.name;
  }
}

// The colour of a gradient step: every channel moves by (to - from) * i / steps, halves to even.
COLORREF Step(COLORREF from, COLORREF to, int i, int steps) {
  // Signed arithmetic lets a channel fall as well as rise, and dividing by a double keeps the
  // fraction for the rounding. Red 0x60 to 0xE0 at step 1 of 10: 96 + nearbyint(12.8) = 109.
  auto channel = [&](int shift) {
    const int a = static_cast<int>((from >> shift) & 0xFF), b = static_cast<int>((to >> shift) & 0xFF);
    return static_cast<COLORREF>(a + static_cast<int>(std::nearbyint(i * (b - a) / double(steps))));
  };
  return channel(0) | (channel(8) << 8) | (channel(16) << 16);
}

TEST(DrawGradient, ANarrowRectangleGetsOneBandPerPixelFromColourToColour) {
  for (bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    TRecordingCanvas rc;
    // 11 pixels along the gradient: 10 steps, though 64 bands were asked for.
    const TRect r = horizontal ? TRect{10, 5, 21, 25} : TRect{10, 5, 40, 16};
    DrawGradient(&rc.Canvas, kFrom, kTo, 64, r, horizontal);
    // Ten steps have eleven colours, so i runs to 10 inclusive: i = 0 is exactly kFrom on the
    // first pixel and i = 10 exactly kTo on the last.
    for (int i = 0; i <= 10; ++i) {
      // The whole cross line of a step, its two edges included, is in the step's colour.
      const int along = (horizontal ? r.Left : r.Top) + i;
      // The far edge is exclusive, hence the - 1: the ends are y 5 and y 24 for the horizontal
      // gradient, x 10 and x 39 for the vertical one.
      const int ends[] = {horizontal ? r.Top : r.Left, (horizontal ? r.Bottom : r.Right) - 1};
      for (int across : ends) {
        const COLORREF pixel = horizontal ? rc.Pixel(along, across) : rc.Pixel(across, along);
        EXPECT_EQ(pixel, Step(kFrom, kTo, i, 10)) << "step " << i << " at " << across;
      }
    }
    // Red 0x60 -> 0xE0 in steps of 12.8: the middle step is 0x60 + 64.
    EXPECT_EQ(GetRValue(horizontal ? rc.Pixel(15, 10) : rc.Pixel(20, 10)), 0x60 + 64);
    // Nothing outside the rectangle.
    EXPECT_EQ(rc.Pixel(r.Right, r.Top), 0xFFFFFFu);
    EXPECT_EQ(rc.Pixel(r.Left, r.Bottom), 0xFFFFFFu);
    EXPECT_EQ(rc.Pixel(r.Left - 1, r.Top), 0xFFFFFFu);
  }
}

TEST(DrawGradient, BandsSpreadEvenlyAndAnEmptyOrReversedRectangleIsHandled) {
  TRecordingCanvas rc;
  // Four steps give five bands. Each of the first four is (101 - 1) / 4 = 25 pixels wide, and the
  // closing colour gets the single pixel at x 100. The middle grey is 127.5, which rounds to the
  // even 128.
  DrawGradient(&rc.Canvas, clBlack, clWhite, 4, {0, 0, 101, 10}, true);
  // Bands start at 0, 25, 50, 75 and 100, each reaching the next; greys round(i * 255 / 4).
  const struct {
    // The samples sit on the first and last pixel of a band, where an edge that is off by one
    // shows.
    int x, grey;
  } samples[] = {{0, 0}, {24, 0}, {25, 64}, {49, 64}, {50, 128}, {74, 128}, {75, 191}, {99, 191},
                 {100, 255}};
  for (const auto& s : samples)
    for (int y : {0, 5, 9}) EXPECT_EQ(GetRValue(rc.Pixel(s.x, y)), s.grey) << s.x << ", " << y;

  TRecordingCanvas flat;
  // Top equals Bottom, so there is no row to paint and not even one call may be logged.
  DrawGradient(&flat.Canvas, clBlack, clWhite, 4, {0, 7, 50, 7}, false);
  EXPECT_TRUE(flat.Log.Calls().empty());

  TRecordingCanvas reversed;
  // Top 30 lies below Bottom 10. Rows 10 to 29 are painted, and the colours are not turned round
  // with the edges: the first colour stays at the smaller y.
  DrawGradient(&reversed.Canvas, clBlack, clRed, 4, {0, 30, 20, 10}, false);
  EXPECT_EQ(reversed.Pixel(5, 9), 0xFFFFFFu);
  EXPECT_EQ(reversed.Pixel(5, 10), 0u);
  EXPECT_EQ(reversed.Pixel(5, 29), static_cast<COLORREF>(clRed));
  EXPECT_EQ(reversed.Pixel(5, 30), 0xFFFFFFu);
}

// A hidden part is left as it was and every other pixel comes out as without it, for gradients
// either way, a missing colour, mirrored halves and the solid fill one pixel taller.
TEST(DrawGradient, AHiddenPartIsLeftAloneAndTheRestIsUnchanged) {
  const TRect area{10, 10, 90, 40};
  const struct {
    const char* name;
    TRect hidden;
  } hiddenCases[] = {{"inside", {20, 15, 70, 35}},
                     {"over the left and top edges", {0, 0, 30, 20}},
                     {"everything", {0, 0, 200, 120}},
                     {"apart", {100, 50, 120, 60}},
                     {"past the bottom edge", {10, 30, 89, 41}}};
  using TDraw = std::function<void(TCanvas*, const TRect&)>;
  // A drawing takes just the canvas and the hidden rectangle, so the same call can run once with
  // nothing hidden and once with a part hidden.
  const struct {
    const char* name;
    TDraw draw;
  } drawings[] = {
      {"vertical", [&](TCanvas* c, const TRect& h) { DrawGradient(c, kFrom, kTo, 64, area, false, h); }},
      {"horizontal", [&](TCanvas* c, const TRect& h) { DrawGradient(c, kFrom, kTo, 64, area, true, h); }},
      {"one colour", [&](TCanvas* c, const TRect& h) { DrawGradient(c, clNone, kTo, 64, area, true, h); }},
      {"mirrored",
       [&](TCanvas* c, const TRect& h) {
         DrawGradientWithMirror(c, area, clRed, clMaroon, clBlue, clNavy, true, clNone, false, true, h);
       }},
      {"solid",
       [&](TCanvas* c, const TRect& h) {
         // The solid fill reaches row 40, one below the area. The hidden rectangle "past the
         // bottom edge" covers that row up to x 88 and leaves column 89 visible, so the extra row
         // has to be clipped like the others, not dropped or painted whole.
         DrawGradientWithMirror(c, area, clLime, clNone, clNone, clNone, true, clNone, false, true, h);
       }},
  };
  for (const auto& d : drawings)
    for (const auto& h : hiddenCases) {
      SCOPED_TRACE(std::string(d.name) + ", hidden " + h.name);
      TRecordingCanvas whole, part;
      // An empty rectangle hides nothing, so this canvas holds the reference picture.
      d.draw(&whole.Canvas, TRect{});
      d.draw(&part.Canvas, h.hidden);
      int wrong = 0;
      // The scan runs past the area on all four sides, so paint that strays outside only when
      // something is hidden is found too.
      for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 110; ++x) {
          // PtInRect leaves out the right and bottom edges, the same half-open rule the drawing
          // has to follow.
          const bool hidden = PtInRect(h.hidden, TPoint{x, y});
          const COLORREF expected = hidden ? 0xFFFFFFu : whole.Pixel(x, y);
          // Because && stops early, wrong++ runs only for a mismatch: each one is counted, but
          // just the first is printed.
          if (part.Pixel(x, y) != expected && wrong++ == 0) {
            ADD_FAILURE() << "first wrong pixel at " << x << ", " << y;
          }
        }
      EXPECT_EQ(wrong, 0);
    }
}

// A pen that mixes with the pixels below keeps drawing the bands with it: an exclusive-or
// gradient drawn twice leaves no trace.
TEST(DrawGradient, AMixingPenIsHonoured) {
  TRecordingCanvas rc;
  for (int pass = 0; pass < 2; ++pass) {
    // Set for each pass, so the second does not depend on how the first left the pen.
    rc.Canvas.Pen()->SetMode(pmXor);
    DrawGradient(&rc.Canvas, kFrom, kTo, 16, {10, 10, 60, 40}, false);
    if (pass == 0) {
      // Without this check a DrawGradient that painted nothing at all would pass the test.
      EXPECT_NE(rc.Pixel(30, 20), 0xFFFFFFu);
    }
  }
  // Since p ^ c ^ c = p, white comes back when both passes put the same colour on a pixel. Plain
  // brush fills would ignore the pen's mode and leave the bands standing.
  for (int y = 10; y < 40; ++y)
    for (int x = 10; x < 60; ++x) ASSERT_EQ(rc.Pixel(x, y), 0xFFFFFFu) << x << ", " << y;
}

TEST(DrawGradientWithMirror, HalvesSolidFillAndBorders) {
  // Mirror halves, top to bottom.
  TRecordingCanvas rc;
  // Rows 0 to 19 run from red towards maroon and rows 20 to 39 from blue to navy, so row 20
  // already has the second pair's first colour.
  DrawGradientWithMirror(&rc.Canvas, {0, 0, 40, 40}, clRed, clMaroon, clBlue, clNavy, true,
                         clNone, false, true);
  EXPECT_EQ(rc.Pixel(20, 0), static_cast<COLORREF>(clRed));
  EXPECT_EQ(rc.Pixel(20, 20), static_cast<COLORREF>(clBlue));
  EXPECT_EQ(rc.Pixel(20, 39), static_cast<COLORREF>(clNavy));

  // Solid, one pixel taller, and a frame.
  TRecordingCanvas solid;
  // With the other three colours clNone there is nothing to blend with, so a single FillRect in
  // lime does the work.
  DrawGradientWithMirror(&solid.Canvas, {0, 0, 40, 20}, clLime, clNone, clNone, clNone, true,
                         clBlack, false, true);
  auto fills = solid.Named("FillRect");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].ArgRect(), (TRect{0, 0, 40, 21}));
  ASSERT_EQ(solid.Named("FrameRect").size(), 1u);
  EXPECT_EQ(solid.Named("FrameRect")[0].BrushColor, static_cast<COLORREF>(clBlack));

  // Sides only, no fill.
  TRecordingCanvas sides;
  // The last two flags are the reverse of those in the calls above. Lime is given, yet no FillRect
  // may follow, and the border comes as two vertical lines, at x 5 and at x 44, the last column
  // inside.
  DrawGradientWithMirror(&sides.Canvas, {5, 5, 45, 25}, clLime, clNone, clNone, clNone, true,
                         clBlack, true, false);
  auto lines = sides.Named("LineTo");
  ASSERT_EQ(lines.size(), 2u) << sides.Log.Dump();
  EXPECT_EQ(lines[0].Args, (std::vector<int32_t>{5, 5, 5, 25}));
  EXPECT_EQ(lines[1].Args, (std::vector<int32_t>{44, 5, 44, 25}));
  EXPECT_TRUE(sides.Named("FillRect").empty());
}

// --- The rounded selection ------------------------------------------------------------------

TRoundedSelectionColors SelectionColors() {
  // The values are all different, so one pixel tells which field painted it. GradientTo and the
  // mirror colours keep their defaults, and the body then comes out in GradientFrom alone.
  TRoundedSelectionColors c;
  c.GradientFrom = 0x00F0E0D0;
  c.InnerTop = 0x00000011;
  c.InnerBottom = 0x00000022;
  c.Border = 0x00000033;
  c.Corner = 0x00000044;
  c.OuterCorner = 0x00000055;
  return c;
}

// A rounded end has OuterCorner on the corner pixel, Corner beside it and Border down the side. An
// end that joins has no side line: the pixel at mid-height is body colour and the top and bottom
// lines run to the very edge, so a neighbour can continue them.
TEST(DrawRoundedSelection, SideModesRoundTheirEndsAndLetTheOthersJoin) {
  const TRoundedSelectionColors c = SelectionColors();
  const COLORREF body = c.GradientFrom, border = c.Border, outer = c.OuterCorner,
                 corner = c.Corner, white = 0xFFFFFF;
  // The box (10, 10)-(60, 30): its bottom line is y 28, its right column x 58.
  struct Case {
    // An int, so that 4, which is outside the named modes, can be passed as well.
    int mode;
    COLORREF topLeft, bottomLeft, leftSide, topRight, bottomRight, rightSide, nextToTopLeft;
  } cases[] = {
      {smBothEnds, outer, outer, border, outer, outer, border, corner},
      {smLeftEnd, outer, outer, border, border, border, body, corner},
      {smRightEnd, border, border, body, outer, outer, border, border},
      {smNoEnds, border, border, body, border, border, body, border},
      // Past the named modes: no ends drawn, but the lines keep their insets.
      {4, white, white, white, white, white, white, white},
  };
  for (const Case& k : cases) {
    TRecordingCanvas rc;
    DrawRoundedSelection(&rc.Canvas, c, {10, 10, 60, 30}, k.mode);
    EXPECT_EQ(rc.Pixel(10, 10), k.topLeft) << k.mode;
    EXPECT_EQ(rc.Pixel(10, 28), k.bottomLeft) << k.mode;
    EXPECT_EQ(rc.Pixel(10, 18), k.leftSide) << k.mode;
    EXPECT_EQ(rc.Pixel(58, 10), k.topRight) << k.mode;
    EXPECT_EQ(rc.Pixel(58, 28), k.bottomRight) << k.mode;
    EXPECT_EQ(rc.Pixel(58, 18), k.rightSide) << k.mode;
    // Tells a short top line from a full one: Corner at a rounded left end, Border where the line
    // reaches the edge, and white for mode 4, where the line starts further in.
    EXPECT_EQ(rc.Pixel(11, 10), k.nextToTopLeft) << k.mode;
    // Inner lines and the body.
    EXPECT_EQ(rc.Pixel(30, 11), static_cast<COLORREF>(c.InnerTop)) << k.mode;
    EXPECT_EQ(rc.Pixel(30, 27), static_cast<COLORREF>(c.InnerBottom)) << k.mode;
    EXPECT_EQ(rc.Pixel(30, 18), body) << k.mode;
    EXPECT_EQ(rc.Pixel(30, 10), border) << k.mode;
    // Nothing below the box or right of it.
    EXPECT_EQ(rc.Pixel(30, 29), white) << k.mode;
    EXPECT_EQ(rc.Pixel(59, 18), white) << k.mode;
  }
}

TEST(DrawRoundedSelection, TheBodyIsAGradientOrTwoMirroredHalves) {
  TRoundedSelectionColors c = SelectionColors();
  c.GradientFrom = clWhite;
  c.GradientTo = clBlack;
  TRecordingCanvas plain;
  // In a box 40 pixels high the bottom line is y 38 and the inner line above it y 37, so the body
  // ends at y 36.
  DrawRoundedSelection(&plain.Canvas, c, {0, 0, 40, 40}, smBothEnds);
  // One gradient over the body (y 2 to 36): white at its top, black at its bottom.
  EXPECT_EQ(plain.Pixel(20, 2), 0xFFFFFFu);
  EXPECT_EQ(plain.Pixel(20, 36), 0u);

  // The first pair stays set, so the upper half still starts white. The lower half starts with
  // MirrorFrom at y 19, the middle of 2 and 36.
  c.MirrorFrom = clRed;
  c.MirrorTo = clBlue;
  TRecordingCanvas mirrored;
  DrawRoundedSelection(&mirrored.Canvas, c, {0, 0, 40, 40}, smBothEnds);
  EXPECT_EQ(mirrored.Pixel(20, 2), 0xFFFFFFu);
  EXPECT_EQ(mirrored.Pixel(20, 19), static_cast<COLORREF>(clRed));
  EXPECT_EQ(mirrored.Pixel(20, 36), static_cast<COLORREF>(clBlue));
}

// --- Bitmaps --------------------------------------------------------------------------------

TEST(DrawTransparentBitmap, PixelsOfTheTopLeftColourTakeTheBackground) {
  // Pixel (0, 0) ends up red, which makes red the transparent colour. The blue and lime pixels are
  // markers whose place can be followed.
  TBitmap bitmap(4, 4);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect({0, 0, 4, 4});
  bitmap.Canvas()->SetPixels(2, 1, clBlue);
  bitmap.Canvas()->SetPixels(3, 3, clLime);

  HDC dc = CreateImageDC(20, 20);
  TCanvas canvas;
  canvas.SetHandle(dc);
  // The bitmap is not stretched to the rectangle but placed at its corner: pixel (2, 1) lands on
  // (7, 7) and (3, 3) on (8, 9). The red pixel (1, 3) lands on (6, 9) and turns yellow.
  DrawTransparentBitmap(&canvas, &bitmap, clYellow, {5, 6, 50, 50});
  EXPECT_EQ(GetPixel(dc, 5, 6), static_cast<COLORREF>(clYellow));
  EXPECT_EQ(GetPixel(dc, 7, 7), static_cast<COLORREF>(clBlue));
  EXPECT_EQ(GetPixel(dc, 8, 9), static_cast<COLORREF>(clLime));
  EXPECT_EQ(GetPixel(dc, 6, 9), static_cast<COLORREF>(clYellow));
  EXPECT_EQ(GetPixel(dc, 9, 6), 0xFFFFFFu) << "nothing beyond the bitmap's own size";
  // The caller's bitmap keeps its pixels.
  EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clRed);
  // The canvas outlives the DC, so it has to let go of the handle before the DC is deleted.
  canvas.SetHandle(nullptr);
  DeleteDC(dc);
}

TEST(DrawResourceBitmap, DrawsANamedResourceAndSkipsAnUnknownName) {
  TRasterImage image;
  // Makes a missing resource fail here, not as an empty picture further down.
  ASSERT_TRUE(FindResourceImage(u"ASGFILT", image));
  TRecordingCanvas rc;
  // Lower case here, upper case above: the lookup must not depend on the case of the name.
  DrawResourceBitmap(&rc.Canvas, clFuchsia, {3, 4, 40, 40}, u"asgfilt");
  EXPECT_FALSE(rc.Log.Calls().empty());
  // The glyph's corner is its background colour, so it shows the colour given.
  EXPECT_EQ(rc.Pixel(3, 4), static_cast<COLORREF>(clFuchsia));

  TRecordingCanvas unknown;
  DrawResourceBitmap(&unknown.Canvas, clFuchsia, {3, 4, 40, 40}, u"NO SUCH GLYPH");
  EXPECT_TRUE(unknown.Log.Calls().empty());
}

}  // namespace
