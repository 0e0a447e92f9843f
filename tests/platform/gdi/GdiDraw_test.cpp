/*
 * Checks a GDI drawing interface pixel by pixel. Most tests create an image context, select pens
 * and brushes into it, paint, and then count or sample colours in a snapshot or through GetPixel.
 * Unpainted pixels are expected to be white, so a stray pixel shows up as a wrong count or a wrong
 * sample. Each test builds its own contexts and shares only colour constants and one scene painter
 * with the others. Selected objects, modes and clips stay in a context until replaced or restored,
 * so the order of calls inside a test matters.
 */
#include <gtest/gtest.h>

#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Region.h"
#include "tests/platform/gdi/GdiTestSupport.h"

namespace {

using namespace gditest;

// Also the colour expected wherever a test draws an outline without selecting a pen, because a
// context starts with a black one.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST(GdiDraw, FillRectAndFrameRectCoverExactlyTheirPixels) {
  TDcPtr dc(CreateImageDC(20, 20));
  TObject<HBRUSH> red(CreateSolidBrush(kRed));
  FillRect(dc.get(), {2, 3, 8, 10}, red);
  TSnapshot shot = Snapshot(dc.get());
  // Right and bottom are exclusive: columns 2 to 7 and rows 3 to 9 give 6 * 7 = 42 pixels.
  // Counting the whole surface and then the rectangle alone shows that none of the 42 lies
  // elsewhere.
  EXPECT_EQ(CountColor(shot, {0, 0, 20, 20}, kRed), 6 * 7);
  EXPECT_EQ(CountColor(shot, {2, 3, 8, 10}, kRed), 6 * 7);

  TDcPtr frame(CreateImageDC(20, 20));
  FrameRect(frame.get(), {2, 2, 12, 8}, red);
  shot = Snapshot(frame.get());
  // The frame is 10 wide and 6 high. Its top and bottom rows take 10 pixels each, and the two
  // sides add only the 4 rows between them, so no corner is counted twice: 28 in all.
  EXPECT_EQ(CountColor(shot, {0, 0, 20, 20}, kRed), 2 * 10 + 2 * 4);
  EXPECT_EQ(shot.At(11, 7), kRed);
  EXPECT_EQ(shot.At(5, 5), kWhite);
  // A system colour index plus one stands for its brush.
  FillRect(frame.get(), {0, 0, 1, 1}, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
  // The pixel lies outside the frame, which starts at (2, 2), so its colour can only come from the
  // one-pixel fill.
  EXPECT_EQ(GetPixel(frame.get(), 0, 0), GetSysColor(COLOR_BTNFACE));
}

TEST(GdiDraw, RectangleOutlineAndInterior) {
  TDcPtr dc(CreateImageDC(20, 20));
  TObject<HBRUSH> red(CreateSolidBrush(kRed));
  SelectObject(dc.get(), red);
  Rectangle(dc.get(), 2, 2, 10, 8);
  TSnapshot shot = Snapshot(dc.get());
  // Outline on the first and last rows and columns, brush inside, nothing beyond.
  EXPECT_EQ(CountColor(shot, {0, 0, 20, 20}, kBlack), 2 * 8 + 2 * 4);
  // The outline's 24 pixels and the interior's 24 make up the full 8 by 6 rectangle, so the brush
  // neither overlaps the outline nor leaves a gap beside it.
  EXPECT_EQ(CountColor(shot, {3, 3, 9, 7}, kRed), 6 * 4);
  EXPECT_EQ(shot.At(9, 7), kBlack);
  EXPECT_EQ(shot.At(10, 8), kWhite);
  // Without a pen the fill stops one pixel short at the right and bottom.
  TDcPtr bare(CreateImageDC(20, 20));
  SelectObject(bare.get(), red);
  SelectObject(bare.get(), GetStockObject(NULL_PEN));
  Rectangle(bare.get(), 2, 2, 10, 8);
  // The red area covers columns 2 to 8 and rows 2 to 6, so 7 * 5 = 35 pixels, where a pen would
  // have taken the shape out to column 9 and row 7.
  EXPECT_EQ(CountColor(Snapshot(bare.get()), {0, 0, 20, 20}, kRed), 7 * 5);
}

// A thin outline is painted as runs of pixels; under XOR a pixel painted twice would come back
// white, and a run grown the wrong way would paint past the outline.
TEST(GdiDraw, ThinOutlinesPaintEachBorderPixelOnce) {
  // After an ordinary rectangle come the awkward shapes: one column wide, one row high, 2 by 2
  // with no interior, and one that fills the whole 16 by 12 surface. In the thin ones opposite
  // sides fall on the same pixels, which is where a double paint would happen.
  const TRect rects[] = {{2, 2, 10, 8}, {3, 3, 4, 9}, {1, 5, 12, 6}, {2, 2, 4, 4}, {0, 0, 16, 12}};
  const COLORREF pen = RGB(0x12, 0x34, 0x56);
  // The result of one XOR over white, channel by channel: 0xFF ^ 0x12 is 0xED. A second XOR would
  // give 0xFF again, so a doubled pixel cannot pass for a painted one.
  const COLORREF xored = RGB(0xFF ^ 0x12, 0xFF ^ 0x34, 0xFF ^ 0x56);
  for (const TRect& r : rects) {
    SCOPED_TRACE(testing::Message() << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom);
    TDcPtr dc(CreateImageDC(16, 12));
    TObject<HPEN> thin(CreatePen(PS_SOLID, 1, pen));
    SelectObject(dc.get(), thin);
    // Without this the default brush would paint the interior too, and the check that the inside
    // stays white would fail.
    SelectObject(dc.get(), GetStockObject(NULL_BRUSH));
    SetROP2(dc.get(), R2_XORPEN);
    Rectangle(dc.get(), r.Left, r.Top, r.Right, r.Bottom);
    const TSnapshot shot = Snapshot(dc.get());
    for (int y = 0; y < shot.Height; ++y)
      for (int x = 0; x < shot.Width; ++x) {
        const bool inside = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
        // Tests each pixel by its coordinates instead of walking the sides, so a one-pixel-wide
        // rectangle, whose left and right columns are the same, needs no special case.
        const bool border = inside && (x == r.Left || x == r.Right - 1 || y == r.Top || y == r.Bottom - 1);
        EXPECT_EQ(shot.At(x, y), border ? xored : kWhite) << x << "," << y;
      }
  }
}

TEST(GdiDraw, RoundedRectanglesSampledAtCornersEdgesAndCentre) {
  TDcPtr dc(CreateImageDC(60, 40));
  TObject<HBRUSH> red(CreateSolidBrush(kRed));
  TObject<HPEN> blue(CreatePen(PS_SOLID, 1, kBlue));
  SelectObject(dc.get(), red);
  SelectObject(dc.get(), blue);
  RoundRect(dc.get(), 5, 5, 55, 35, 16, 16);
  TSnapshot shot = Snapshot(dc.get());
  EXPECT_EQ(shot.At(5, 5), kWhite);    // the corner is cut away
  // (54, 34) is the last pixel inside the exclusive limits 55 and 35, so it is the corner opposite
  // (5, 5).
  EXPECT_EQ(shot.At(54, 34), kWhite);
  EXPECT_EQ(shot.At(30, 5), kBlue);    // edges between the corners
  EXPECT_EQ(shot.At(5, 20), kBlue);
  EXPECT_EQ(shot.At(54, 20), kBlue);
  EXPECT_EQ(shot.At(30, 34), kBlue);
  EXPECT_EQ(shot.At(30, 20), kRed);
  EXPECT_EQ(shot.At(8, 8), kRed);      // inside the rounded corner
  EXPECT_EQ(shot.At(55, 20), kWhite);
  // The shape is symmetric about both axes.
  for (int y = 0; y < 40; ++y) {
    // The shape spans columns 5 to 54, which add up to 59, so column x mirrors to 59 - x. ASSERT
    // ends the test at the first mismatch instead of reporting thousands of pixels.
    for (int x = 0; x < 60; ++x) ASSERT_EQ(shot.At(x, y), shot.At(59 - x, y)) << x << "," << y;
  }
  // A round-rectangle region filled shows the same cut corners.
  TDcPtr rgnDc(CreateImageDC(60, 40));
  TObject<HRGN> rgn(CreateRoundRectRgn(5, 5, 55, 35, 16, 16));
  FillRgn(rgnDc.get(), rgn, red);
  TSnapshot filled = Snapshot(rgnDc.get());
  EXPECT_EQ(filled.At(5, 5), kWhite);
  EXPECT_EQ(filled.At(30, 5), kRed);
  EXPECT_EQ(filled.At(8, 8), kRed);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      // Ties three results together: the filled region, PtInRegion and the shape drawn by
      // RoundRect must agree on every pixel. The drawn shape has a blue edge and a red inside, so
      // the next check accepts any colour but white.
      ASSERT_EQ(filled.At(x, y) == kRed, PtInRegion(rgn, x, y)) << x << "," << y;
      ASSERT_EQ(shot.At(x, y) != kWhite, PtInRegion(rgn, x, y)) << "drawn at " << x << "," << y;
    }
  }
}

TEST(GdiDraw, EllipseIsSymmetricAndFilled) {
  // Odd sizes give the ellipse a true centre pixel at (20, 15), and the extreme points then fall
  // on single coordinates such as (20, 0) and (0, 15).
  TDcPtr dc(CreateImageDC(41, 31));
  TObject<HBRUSH> red(CreateSolidBrush(kRed));
  SelectObject(dc.get(), red);
  Ellipse(dc.get(), 0, 0, 41, 31);
  TSnapshot shot = Snapshot(dc.get());
  EXPECT_EQ(shot.At(20, 15), kRed);
  EXPECT_EQ(shot.At(0, 0), kWhite);
  EXPECT_EQ(shot.At(20, 0), kBlack);
  EXPECT_EQ(shot.At(0, 15), kBlack);
  for (int y = 0; y < 31; ++y) {
    // Compares each pixel with its reflection through the centre, where (x, y) goes to (40 - x, 30
    // - y).
    for (int x = 0; x < 41; ++x) ASSERT_EQ(shot.At(x, y), shot.At(40 - x, 30 - y)) << x << "," << y;
  }
}

TEST(GdiDraw, LinesLeaveOutTheirLastPixelAndDashesAlternate) {
  TDcPtr dc(CreateImageDC(40, 10));
  MoveToEx(dc.get(), 0, 2, nullptr);
  LineTo(dc.get(), 30, 2);
  TSnapshot shot = Snapshot(dc.get());
  // A line from 0 to 30 paints columns 0 to 29. The current position still moves to 30, so a
  // following LineTo would start with the pixel left out here.
  EXPECT_EQ(CountColor(shot, {0, 2, 40, 3}, kBlack), 30);
  EXPECT_EQ(shot.At(30, 2), kWhite);
  TPoint pos;
  GetCurrentPositionEx(dc.get(), &pos);
  EXPECT_EQ(pos, (TPoint{30, 2}));

  // A dotted pen: runs of three on, three off; the gaps take the background colour when opaque.
  TObject<HPEN> dotted(CreatePen(PS_DOT, 1, kRed));
  SelectObject(dc.get(), dotted);
  // The first dotted line is drawn in the default opaque mode and the second after switching to
  // TRANSPARENT. Each needs its own row, since both are checked in the same snapshot.
  SetBkColor(dc.get(), kBlue);
  MoveToEx(dc.get(), 0, 5, nullptr);
  LineTo(dc.get(), 12, 5);
  SetBkMode(dc.get(), TRANSPARENT);
  MoveToEx(dc.get(), 0, 7, nullptr);
  LineTo(dc.get(), 12, 7);
  shot = Snapshot(dc.get());
  COLORREF opaque[] = {kRed, kRed, kRed, kBlue, kBlue, kBlue, kRed, kRed, kRed, kBlue, kBlue, kBlue};
  COLORREF clear[] = {kRed, kRed, kRed, kWhite, kWhite, kWhite, kRed, kRed, kRed, kWhite, kWhite, kWhite};
  for (int x = 0; x < 12; ++x) {
    EXPECT_EQ(shot.At(x, 5), opaque[x]) << x;
    EXPECT_EQ(shot.At(x, 7), clear[x]) << x;
  }
}

TEST(GdiDraw, XorDrawingTwiceRestoresTheImage) {
  TDcPtr dc(CreateImageDC(80, 60));
  TObject<HBRUSH> red(CreateSolidBrush(kRed));
  TObject<HBRUSH> green(CreateSolidBrush(RGB(0, 160, 40)));
  // Gives the XOR strokes a mixed background of red, green, white and text, so that restoring it
  // takes more than returning to one flat colour.
  FillRect(dc.get(), {0, 0, 40, 60}, red);
  FillRect(dc.get(), {40, 20, 80, 40}, green);
  TextOut(dc.get(), 5, 5, u"Ж");
  TSnapshot before = Snapshot(dc.get());

  TObject<HPEN> thin(CreatePen(PS_SOLID, 1, RGB(0x12, 0x34, 0x56)));
  TObject<HPEN> dashed(CreatePen(PS_DASH, 1, kBlue));
  TObject<HPEN> wide(CreatePen(PS_SOLID, 5, RGB(200, 100, 50)));
  // Every stroke here combines with the surface by XOR, DrawFocusRect included. Strokes may cross
  // each other: a pixel hit n times in one pass is hit 2n times in two, and an even number of
  // equal XORs cancels out. The lambda selects each pen before using it, so the second run does
  // not depend on what the first left selected.
  auto paint = [&] {
    SetROP2(dc.get(), R2_XORPEN);
    SelectObject(dc.get(), thin);
    MoveToEx(dc.get(), 0, 0, nullptr);
    LineTo(dc.get(), 79, 59);
    MoveToEx(dc.get(), 10, 50, nullptr);
    LineTo(dc.get(), 70, 3);
    SelectObject(dc.get(), dashed);
    MoveToEx(dc.get(), 0, 30, nullptr);
    LineTo(dc.get(), 80, 30);
    SelectObject(dc.get(), wide);
    MoveToEx(dc.get(), 20, 10, nullptr);
    LineTo(dc.get(), 60, 50);
    SelectObject(dc.get(), GetStockObject(NULL_BRUSH));
    SelectObject(dc.get(), thin);
    Rectangle(dc.get(), 15, 15, 65, 45);
    DrawFocusRect(dc.get(), {3, 3, 77, 57});
  };
  paint();
  TSnapshot once = Snapshot(dc.get());
  // Guards the final comparison, which would also hold if paint() drew nothing at all.
  EXPECT_NE(once, before);
  // Red XOR the pen colour where the thin line starts; its last pixel is left out.
  EXPECT_EQ(once.At(0, 0), RGB(0xFF ^ 0x12, 0x34, 0x56));
  EXPECT_EQ(once.At(79, 59), before.At(79, 59));
  paint();
  EXPECT_EQ(Snapshot(dc.get()), before);
}

TEST(GdiDraw, NotModeInvertsAndInvertRectTwiceRestores) {
  TDcPtr dc(CreateImageDC(10, 10));
  // R2_NOT ignores the pen's colour and inverts what is there, so the line turns white pixels
  // black.
  SetROP2(dc.get(), R2_NOT);
  MoveToEx(dc.get(), 0, 1, nullptr);
  LineTo(dc.get(), 10, 1);
  EXPECT_EQ(GetPixel(dc.get(), 4, 1), kBlack);
  TObject<HBRUSH> red(CreateSolidBrush(kRed));
  FillRect(dc.get(), {0, 5, 10, 10}, red);  // fills ignore the pen's raster operation
  EXPECT_EQ(GetPixel(dc.get(), 4, 6), kRed);
  InvertRect(dc.get(), {0, 0, 10, 10});
  // Each channel is inverted, so red (255, 0, 0) becomes (0, 255, 255), while the black line on
  // row 1 turns white. The second InvertRect undoes both.
  EXPECT_EQ(GetPixel(dc.get(), 4, 6), RGB(0, 255, 255));
  EXPECT_EQ(GetPixel(dc.get(), 4, 1), kWhite);
  InvertRect(dc.get(), {0, 0, 10, 10});
  EXPECT_EQ(GetPixel(dc.get(), 4, 6), kRed);
}

TEST(GdiDraw, ClippingByRegionsKeepsPaintInsideThem) {
  TObject<HRGN> ellipse(CreateEllipticRgn(10, 10, 70, 50));
  TObject<HRGN> bar(CreateRectRgn(0, 25, 80, 35));
  TObject<HRGN> hole(CreateRectRgn(35, 0, 45, 60));
  struct Case {
    const char* name;
    int mode;
  } cases[] = {{"or", RGN_OR}, {"and", RGN_AND}, {"xor", RGN_XOR}, {"diff", RGN_DIFF}};
  TObject<HBRUSH> red(CreateSolidBrush(kRed));
  for (const Case& c : cases) {
    // CombineRgn writes into an existing region, so an empty one is made first to receive the
    // result.
    TObject<HRGN> clip(CreateRectRgn(0, 0, 0, 0));
    CombineRgn(clip, ellipse, bar, c.mode);
    // The clip is both source and destination here. The hole cuts a vertical strip through the
    // middle, which leaves even the simple combinations in separate pieces.
    CombineRgn(clip, clip, hole, RGN_DIFF);
    TDcPtr dc(CreateImageDC(80, 60));
    SelectClipRgn(dc.get(), clip);
    FillRect(dc.get(), {0, 0, 80, 60}, red);
    SelectObject(dc.get(), red);
    // The ellipse reaches past the surface on every side, so its curved spans are cut by the clip
    // as well as the plain rectangle fill. Its outline is black, which is why the check below
    // looks for anything not white.
    Ellipse(dc.get(), -10, -10, 90, 70);
    TSnapshot shot = Snapshot(dc.get());
    int painted = 0;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 80; ++x) {
        bool inside = PtInRegion(clip, x, y);
        painted += inside;
        ASSERT_EQ(shot.At(x, y) != kWhite, inside) << c.name << " at " << x << "," << y;
      }
    }
    // An empty clip with nothing painted would satisfy every pixel check, so each case must
    // contain at least one pixel.
    EXPECT_GT(painted, 0) << c.name;
  }
}

TEST(GdiDraw, ClipRectanglesIntersectAndExcludeAndRestore) {
  TDcPtr dc(CreateImageDC(40, 40));
  TObject<HBRUSH> red(CreateSolidBrush(kRed));
  // Saved before any clipping, so that RestoreDC can bring back the full 40 by 40 surface.
  int saved = SaveDC(dc.get());
  EXPECT_EQ(IntersectClipRect(dc.get(), 5, 5, 35, 35), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(dc.get(), 15, 15, 25, 25), COMPLEXREGION);
  TRect box;
  EXPECT_EQ(GetClipBox(dc.get(), &box), COMPLEXREGION);
  // The excluded square touches no edge of the clip, so the bounding box stays at 5 to 35 although
  // the region now has a hole.
  EXPECT_EQ(box, (TRect{5, 5, 35, 35}));
  FillRect(dc.get(), {0, 0, 40, 40}, red);
  TSnapshot shot = Snapshot(dc.get());
  EXPECT_EQ(CountColor(shot, {0, 0, 40, 40}, kRed), 30 * 30 - 10 * 10);
  EXPECT_EQ(shot.At(20, 20), kWhite);
  RestoreDC(dc.get(), saved);
  EXPECT_EQ(GetClipBox(dc.get(), &box), SIMPLEREGION);
  EXPECT_EQ(box, (TRect{0, 0, 40, 40}));
  FillRect(dc.get(), {0, 0, 40, 40}, red);
  EXPECT_EQ(CountColor(Snapshot(dc.get()), {0, 0, 40, 40}, kRed), 1600);
}

// Paints a scene of shapes, text and clipping through the origins a parent uses to paint a child.
void PaintScene(HDC dc) {
  TObject<HBRUSH> red(CreateSolidBrush(kRed));
  TObject<HBRUSH> hatch(CreateHatchBrush(HS_DIAGCROSS, kBlue));
  TObject<HPEN> pen(CreatePen(PS_DASHDOT, 1, RGB(0, 128, 0)));
  TObject<HFONT> font(CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma"));
  // Fills the whole 100 by 70 scene first, so whatever a fresh buffer held before does not show in
  // the comparisons.
  FillRect(dc, {0, 0, 100, 70}, GetSysColorBrush(COLOR_BTNFACE));
  SelectObject(dc, red);
  SelectObject(dc, pen);
  RoundRect(dc, 4, 4, 60, 40, 10, 10);
  SelectObject(dc, hatch);
  Ellipse(dc, 50, 20, 96, 66);
  SelectObject(dc, font);
  // Comes after the shapes on purpose of order: the hatch and the gaps in the dash-dot outline are
  // painted in opaque mode, and only the text that follows is transparent.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(20, 20, 120));
  TRect r{6, 42, 94, 68};
  DrawText(dc, u"Здраво свет, ова е текст", r, DT_WORDBREAK | DT_CENTER);
  // Clips only the last text, since everything else is already painted. The rectangle is in
  // logical coordinates and so moves with the viewport origin. The clip stays on the context after
  // return, so a second call on it would be cut to this area.
  IntersectClipRect(dc, 0, 0, 50, 30);
  TextOut(dc, 10, 10, u"Клип");
}

TEST(GdiDraw, DoubleBufferingEqualsDirectPainting) {
  TDcPtr direct(CreateImageDC(100, 70));
  PaintScene(direct.get());

  TDcPtr screen(CreateImageDC(100, 70));
  TDcPtr memory(CreateCompatibleDC(screen.get()));
  TObject<HBITMAP> buffer(CreateCompatibleBitmap(screen.get(), 100, 70));
  HGDIOBJ old = SelectObject(memory.get(), buffer);
  PaintScene(memory.get());
  BitBlt(screen.get(), 0, 0, 100, 70, memory.get(), 0, 0, SRCCOPY);
  // Puts the earlier bitmap back so that the buffer is no longer selected when the test lets go of
  // it.
  SelectObject(memory.get(), old);
  EXPECT_EQ(Snapshot(screen.get()), Snapshot(direct.get()));

  // A child's context on its part of a shared surface paints what a parent does through the
  // viewport origin (brushes aligned to the child's origin).
  TDcPtr shared(CreateImageDC(140, 100));
  TDcPtr child(CreateSurfaceDC(GetDCSurface(shared.get()), {30, 20}, {0, 0, 100, 70}));
  PaintScene(child.get());
  TDcPtr shifted(CreateImageDC(140, 100));
  SetViewportOrgEx(shifted.get(), 30, 20, nullptr);
  // The viewport origin moves coordinates but not the hatch pattern, so the brush origin has to be
  // moved by the same amount or the diagonal lines would not match the child's.
  SetBrushOrgEx(shifted.get(), 30, 20, nullptr);
  // Must follow SetViewportOrgEx, because the rectangle is logical: it lands on device columns 30
  // to 129 and rows 20 to 89, the same area the child context covers.
  IntersectClipRect(shifted.get(), 0, 0, 100, 70);
  PaintScene(shifted.get());
  TSnapshot a = Snapshot(shared.get()), b = Snapshot(shifted.get());
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.At(29, 19), kWhite);  // nothing outside the child
  EXPECT_EQ(a.At(30, 20), GetSysColor(COLOR_BTNFACE));
}

TEST(GdiDraw, AWindowsVisibleRegionBoundsEveryClipAndSurvivesRestore) {
  TDcPtr screen(CreateImageDC(60, 40));
  // A child window at (10, 10), 40 x 20, partly covered by a sibling on its right half.
  TDcPtr child(CreateSurfaceDC(GetDCSurface(screen.get()), {10, 10}, {0, 0, 40, 20}));
  // Leaves only the left 20 by 20 of the child visible. It is set before SaveDC and is kept apart
  // from the clip that the calls below change.
  SetDCVisibleRegion(child.get(), TRegionData::FromRect({0, 0, 20, 20}));
  TObject<HBRUSH> red(CreateSolidBrush(kRed));
  TObject<HBRUSH> blue(CreateSolidBrush(kBlue));
  int saved = SaveDC(child.get());
  IntersectClipRect(child.get(), 5, 5, 100, 100);
  FillRect(child.get(), {0, 0, 100, 100}, red);
  TSnapshot shot = Snapshot(screen.get());
  // The clip asks for 5 to 100, but the visible region ends at 20, so 15 pixels remain in each
  // direction.
  EXPECT_EQ(CountColor(shot, {0, 0, 60, 40}, kRed), 15 * 15);
  RestoreDC(child.get(), saved);
  FillRect(child.get(), {0, 0, 100, 100}, blue);
  shot = Snapshot(screen.get());
  EXPECT_EQ(CountColor(shot, {0, 0, 60, 40}, kBlue), 20 * 20);
  // Screen (30, 15) is child (20, 5), the first column beyond the visible part.
  EXPECT_EQ(shot.At(30, 15), kWhite);  // under the sibling
  SelectClipRgn(child.get(), nullptr);  // removing the clip does not uncover the sibling's part
  FillRect(child.get(), {0, 0, 100, 100}, red);
  EXPECT_EQ(CountColor(Snapshot(screen.get()), {0, 0, 60, 40}, kRed), 20 * 20);
  TRect box;
  GetClipBox(child.get(), &box);
  EXPECT_EQ(box, (TRect{0, 0, 20, 20}));
}

TEST(GdiDraw, BitBltRasterOperationsAndStretching) {
  TDcPtr dest(CreateImageDC(8, 8));
  TDcPtr src(CreateCompatibleDC(dest.get()));
  TObject<HBITMAP> bitmap(CreateCompatibleBitmap(dest.get(), 4, 4));
  SelectObject(src.get(), bitmap);
  TObject<HBRUSH> red(CreateSolidBrush(kRed));
  TObject<HBRUSH> cyan(CreateSolidBrush(RGB(0, 255, 255)));
  FillRect(src.get(), {0, 0, 4, 4}, red);
  // Overpaints columns 2 and 3, leaving the left half of the source red and the right half cyan.
  // The two are complements, so each raster operation gives a pure colour.
  FillRect(src.get(), {2, 0, 4, 4}, cyan);
  FillRect(dest.get(), {0, 0, 8, 8}, cyan);
  struct Case {
    uint32_t rop;
    // Worked against a cyan destination: red OR cyan is white, red AND cyan is black, red XOR cyan
    // is white and cyan XOR cyan is black. DSTINVERT ignores the source and turns cyan into red on
    // both sides.
    COLORREF left, right;  // results over the red and the cyan source halves
  } cases[] = {
      {SRCCOPY, kRed, RGB(0, 255, 255)},  {SRCPAINT, kWhite, RGB(0, 255, 255)},
      {SRCAND, kBlack, RGB(0, 255, 255)}, {SRCINVERT, kWhite, kBlack},
      {NOTSRCCOPY, RGB(0, 255, 255), kRed}, {DSTINVERT, kRed, kRed},
      {BLACKNESS, kBlack, kBlack},        {WHITENESS, kWhite, kWhite},
  };
  for (const Case& c : cases) {
    // Several operations read the destination, so it is reset to cyan or one case would feed the
    // next.
    FillRect(dest.get(), {0, 0, 8, 8}, cyan);
    // Source (0, 0) lands on (2, 2) and source (3, 3) on (5, 5), the two pixels sampled below; (1,
    // 1) lies just outside the copy.
    BitBlt(dest.get(), 2, 2, 4, 4, src.get(), 0, 0, c.rop);
    EXPECT_EQ(GetPixel(dest.get(), 2, 2), c.left) << std::hex << c.rop;
    EXPECT_EQ(GetPixel(dest.get(), 5, 5), c.right) << std::hex << c.rop;
    EXPECT_EQ(GetPixel(dest.get(), 1, 1), RGB(0, 255, 255)) << std::hex << c.rop;
  }
  // Stretching doubles each source pixel; a negative width mirrors.
  TDcPtr big(CreateImageDC(8, 8));
  StretchBlt(big.get(), 0, 0, 8, 8, src.get(), 0, 0, 4, 4, SRCCOPY);
  // Destination column 3 comes from source column 1, the last red one, and column 4 from source
  // column 2, the first cyan one.
  EXPECT_EQ(GetPixel(big.get(), 3, 7), kRed);
  EXPECT_EQ(GetPixel(big.get(), 4, 0), RGB(0, 255, 255));
  // Starting at 8 with width -8 still covers columns 0 to 7, but source column 0 now lands on the
  // right.
  StretchBlt(big.get(), 8, 0, -8, 8, src.get(), 0, 0, 4, 4, SRCCOPY);
  EXPECT_EQ(GetPixel(big.get(), 0, 0), RGB(0, 255, 255));
  EXPECT_EQ(GetPixel(big.get(), 7, 0), kRed);
  // Transparent copies leave the keyed colour out.
  TDcPtr keyed(CreateImageDC(4, 4));
  TransparentBlt(keyed.get(), 0, 0, 4, 4, src.get(), 0, 0, 4, 4, RGB(0, 255, 255));
  EXPECT_EQ(GetPixel(keyed.get(), 0, 0), kRed);
  EXPECT_EQ(GetPixel(keyed.get(), 3, 3), kWhite);
}

TEST(GdiDraw, MonochromeConversionsFollowTheColours) {
  TDcPtr colour(CreateImageDC(4, 1));
  TObject<HBRUSH> red(CreateSolidBrush(kRed));
  FillRect(colour.get(), {0, 0, 2, 1}, red);
  // Colour to monochrome: the source's background colour becomes white, all else black.
  TDcPtr mono(CreateCompatibleDC(nullptr));
  TObject<HBITMAP> mask(CreateBitmap(4, 1, 1, 1, nullptr));
  SelectObject(mono.get(), mask);
  // Set on the source, not on the monochrome context, and before the copy that uses it. Columns 0
  // and 1 are red and become white; columns 2 and 3 are white and become black.
  SetBkColor(colour.get(), kRed);
  BitBlt(mono.get(), 0, 0, 4, 1, colour.get(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono.get(), 0, 0), kWhite);
  EXPECT_EQ(GetPixel(mono.get(), 3, 0), kBlack);
  // Monochrome to colour: white takes the destination's background colour, black its text colour.
  TDcPtr out(CreateImageDC(4, 1));
  // For the way back the colours belong to the destination, so they are set on out before the
  // copy.
  SetBkColor(out.get(), kBlue);
  SetTextColor(out.get(), RGB(0, 200, 0));
  BitBlt(out.get(), 0, 0, 4, 1, mono.get(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(out.get(), 0, 0), kBlue);
  EXPECT_EQ(GetPixel(out.get(), 3, 0), RGB(0, 200, 0));
}

TEST(GdiDraw, HatchedBrushesAndFloodFill) {
  TDcPtr dc(CreateImageDC(16, 16));
  TObject<HBRUSH> hatch(CreateHatchBrush(HS_CROSS, kBlue));
  SetBkMode(dc.get(), TRANSPARENT);
  FillRect(dc.get(), {0, 0, 16, 16}, hatch);
  TSnapshot shot = Snapshot(dc.get());
  // The cross pattern repeats every 8 pixels, so the surface holds four tiles. Each has a row of 8
  // and a column of 8 sharing one pixel, 15 in all, which makes 60 blue pixels.
  EXPECT_EQ(CountColor(shot, {0, 0, 16, 16}, kBlue), 4 * (8 + 8 - 1));
  EXPECT_EQ(CountColor(shot, {0, 0, 16, 16}, kWhite), 256 - 4 * 15);

  TDcPtr fill(CreateImageDC(20, 20));
  SelectObject(fill.get(), GetStockObject(NULL_BRUSH));
  Rectangle(fill.get(), 2, 2, 12, 12);
  TObject<HBRUSH> red(CreateSolidBrush(kRed));
  // Selected only after Rectangle has drawn its outline with the null brush; the flood fills paint
  // with the current brush.
  SelectObject(fill.get(), red);
  // Border mode spreads until it meets black, so it fills the 8 by 8 interior of the 10 by 10
  // outline and stops there.
  EXPECT_TRUE(ExtFloodFill(fill.get(), 5, 5, kBlack, FLOODFILLBORDER));
  shot = Snapshot(fill.get());
  EXPECT_EQ(CountColor(shot, {0, 0, 20, 20}, kRed), 8 * 8);
  EXPECT_EQ(shot.At(15, 15), kWhite);
  // Surface mode spreads over connected white pixels instead. The interior is already red, so
  // filling the outside leaves no white anywhere.
  EXPECT_TRUE(ExtFloodFill(fill.get(), 15, 15, kWhite, FLOODFILLSURFACE));
  EXPECT_EQ(CountColor(Snapshot(fill.get()), {0, 0, 20, 20}, kWhite), 0);
}

TEST(GdiDraw, EdgesAndFrameControlsUseTheSystemColours) {
  TDcPtr dc(CreateImageDC(30, 30));
  TRect r{0, 0, 20, 20};
  DrawEdge(dc.get(), r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  // BF_ADJUST shrinks the caller's rectangle by the edges drawn. A raised edge is two pixels
  // thick, so 0 to 20 becomes 2 to 18.
  EXPECT_EQ(r, (TRect{2, 2, 18, 18}));
  EXPECT_EQ(GetPixel(dc.get(), 5, 0), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(GetPixel(dc.get(), 5, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(GetPixel(dc.get(), 5, 19), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(GetPixel(dc.get(), 18, 5), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(dc.get(), 10, 10), GetSysColor(COLOR_BTNFACE));
  TRect sunken{0, 0, 10, 10};
  DrawEdge(dc.get(), sunken, BDR_SUNKENOUTER, BF_TOPLEFT | BF_ADJUST);
  // Only an outer edge on the top and left is asked for, so those sides move in by one and the
  // right and bottom stay at 10.
  EXPECT_EQ(sunken, (TRect{1, 1, 10, 10}));
  EXPECT_EQ(GetPixel(dc.get(), 0, 5), GetSysColor(COLOR_BTNSHADOW));

  TDcPtr fc(CreateImageDC(40, 20));
  TRect button{0, 0, 20, 20};
  DrawFrameControl(fc.get(), button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
  TSnapshot shot = Snapshot(fc.get());
  // Counts only the middle 12 by 12 pixels, which keeps the button's edges out of the arrow's
  // count.
  EXPECT_GT(CountColor(shot, {4, 4, 16, 16}, GetSysColor(COLOR_BTNTEXT)), 6);  // the arrow
  TRect inactive{20, 0, 40, 20};
  DrawFrameControl(fc.get(), inactive, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_INACTIVE);
  shot = Snapshot(fc.get());
  EXPECT_EQ(CountColor(shot, {24, 4, 36, 16}, GetSysColor(COLOR_BTNTEXT)), 0);
  EXPECT_GT(CountColor(shot, {24, 4, 36, 16}, GetSysColor(COLOR_BTNSHADOW)), 6);

  TDcPtr box(CreateImageDC(13, 13));
  TRect check{0, 0, 13, 13};
  DrawFrameControl(box.get(), check, DFC_BUTTON, DFCS_BUTTONCHECK);
  int unchecked = CountColor(Snapshot(box.get()), {2, 2, 11, 11}, GetSysColor(COLOR_WINDOW));
  DrawFrameControl(box.get(), check, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  // The check mark must cover at least nine pixels of the window colour inside the box, so a stray
  // dot is not enough.
  EXPECT_LT(CountColor(Snapshot(box.get()), {2, 2, 11, 11}, GetSysColor(COLOR_WINDOW)), unchecked - 8);
}

TEST(GdiDraw, RecordingContextKeepsCallsInOrderWithClipState) {
  // Declared before the context, which keeps recording into it by address, so the log is destroyed
  // after the context.
  TDrawingLog log;
  TDcPtr dc(CreateRecordingDC(50, 50, &log));
  TObject<HBRUSH> red(CreateSolidBrush(kRed));
  FillRect(dc.get(), {0, 0, 50, 50}, red);
  IntersectClipRect(dc.get(), 10, 10, 30, 30);
  SetTextColor(dc.get(), kBlue);
  TRect r{10, 10, 30, 30};
  DrawText(dc.get(), u"Ред", r, DT_SINGLELINE | DT_VCENTER);
  MoveToEx(dc.get(), 0, 0, nullptr);
  LineTo(dc.get(), 5, 5);
  // SelectObject-style state changes such as SetTextColor and MoveToEx get no entry of their own;
  // the text colour shows up in the DrawText entry instead.
  std::vector<std::string> expected{"FillRect", "IntersectClipRect", "DrawText", "LineTo"};
  EXPECT_EQ(log.Names(), expected) << log.Dump();
  const TDrawingCall& text = log.Calls()[2];
  EXPECT_EQ(text.Text, u"Ред");
  EXPECT_EQ(text.TextColor, kBlue);
  EXPECT_EQ(text.Flags, DT_SINGLELINE | DT_VCENTER);
  EXPECT_TRUE(text.Clipped);
  EXPECT_EQ(text.ClipBox, (TRect{10, 10, 30, 30}));
  // The fill was recorded before IntersectClipRect, so each entry holds the clip state of its own
  // moment, not the final one.
  EXPECT_FALSE(log.Calls()[0].Clipped);
  EXPECT_EQ(log.Calls()[0].ArgRect(), (TRect{0, 0, 50, 50}));
  // The raster behind the log is painted as well; outside the clip nothing is visible.
  EXPECT_EQ(GetPixel(dc.get(), 1, 1), CLR_INVALID);
  SelectClipRgn(dc.get(), nullptr);
  EXPECT_EQ(GetPixel(dc.get(), 1, 1), kRed);
}

TEST(GdiDraw, DeletingSelectedObjectsIsSafe) {
  TDcPtr dc(CreateImageDC(10, 10));
  // Kept as a plain handle because the test deletes it itself while it is still selected.
  HBRUSH brush = CreateSolidBrush(kRed);
  SelectObject(dc.get(), brush);
  EXPECT_TRUE(DeleteObject(brush));
  Rectangle(dc.get(), 0, 0, 10, 10);  // the context still holds the brush
  EXPECT_EQ(GetPixel(dc.get(), 5, 5), kRed);
  SelectObject(dc.get(), GetStockObject(WHITE_BRUSH));  // now it goes
  // Deleting a stock object reports success, whereas a null handle reports failure.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_FALSE(DeleteObject(nullptr));
  LOGBRUSH info;
  // For a brush, GetObject returns the number of bytes written, which is the full structure here.
  EXPECT_EQ(GetObject(GetStockObject(BLACK_BRUSH), sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.lbColor, kBlack);
}

}  // namespace
