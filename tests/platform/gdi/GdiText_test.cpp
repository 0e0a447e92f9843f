/*
 * Checks GDI text output: how family names map to installed faces, what the metrics and extents
 * say, and whether the ink agrees with them. A test makes a context, usually selects a font into
 * it, measures, draws, and then takes a snapshot whose ink bounds or pixel counts are compared
 * with the measured numbers. Extents and metrics depend on the font selected at that moment, so
 * the order of selecting and measuring matters. The exact family names expected here need the
 * DejaVu fonts to be installed.
 */
#include <gtest/gtest.h>

#include "platform/gdi/FontFace.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/platform/gdi/GdiTestSupport.h"

namespace {

using namespace gditest;


// The escapement serves as orientation too, so letters turn together with their line; its unit is
// a tenth of a degree. A negative height is the em size and a positive one the cell height. The
// caller owns the font, normally through TObject.
HFONT MakeFont(std::u16string_view face, int height, int weight = FW_NORMAL, int escapement = 0) {
  return CreateFont(height, 0, escapement, escapement, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
}

// Measures with the font selected in the context at the time of the call.
TSize Extent(HDC dc, std::u16string_view text) {
  TSize size;
  GetTextExtentPoint32(dc, text, &size);
  return size;
}

TEST(GdiText, FamiliesMapToInstalledFacesAndUnknownOnesFallBack) {
  EXPECT_EQ(ResolveFontFamily(u"Tahoma"), u"DejaVu Sans");
  // Written in lower case to show that the lookup ignores case.
  EXPECT_EQ(ResolveFontFamily(u"ms sans serif"), u"DejaVu Sans");
  EXPECT_EQ(ResolveFontFamily(u"Segoe UI"), u"DejaVu Sans");
  EXPECT_EQ(ResolveFontFamily(u"Arial"), u"DejaVu Sans");
  EXPECT_EQ(ResolveFontFamily(u"Courier New"), u"DejaVu Sans Mono");
  EXPECT_EQ(ResolveFontFamily(u"FixedSys"), u"DejaVu Sans Mono");
  EXPECT_EQ(ResolveFontFamily(u"DejaVu Serif"), u"DejaVu Serif");  // installed, Cyrillic
  EXPECT_EQ(ResolveFontFamily(u"No Such Face 123"), u"DejaVu Sans");
  EXPECT_TRUE(FontFamilyExists(u"Tahoma"));
  EXPECT_TRUE(FontFamilyExists(u"dejavu sans mono"));
  EXPECT_FALSE(FontFamilyExists(u"No Such Face 123"));
  // The list has to offer the familiar Windows names as well as the installed ones, or a font
  // chosen by such a name could not be found in it.
  std::vector<String> screen = ScreenFontNames();
  for (const char16_t* name : {u"Tahoma", u"Courier New", u"DejaVu Sans", u"DejaVu Sans Mono"}) {
    EXPECT_NE(std::find(screen.begin(), screen.end(), String(name)), screen.end()) << UTF8Encode(name);
  }
  EXPECT_TRUE(std::is_sorted(screen.begin(), screen.end(),
                             [](const String& a, const String& b) { return CompareText(a, b) < 0; }));

  // A font of a missing family measures exactly as the default face does.
  TDcPtr dc(CreateImageDC(10, 10));
  TObject<HFONT> missing(MakeFont(u"No Such Face 123", -12));
  TObject<HFONT> tahoma(MakeFont(u"Tahoma", -12));
  const std::u16string_view sample = u"Здраво, Skopje 123";
  SelectObject(dc.get(), missing);
  TEXTMETRICW a;
  GetTextMetrics(dc.get(), &a);
  TSize wa = Extent(dc.get(), sample);
  // The context reports the name that was asked for, even though the metrics come from the
  // fallback face.
  EXPECT_EQ(GetTextFace(dc.get()), u"No Such Face 123");
  SelectObject(dc.get(), tahoma);
  TEXTMETRICW b;
  GetTextMetrics(dc.get(), &b);
  EXPECT_EQ(a.tmHeight, b.tmHeight);
  EXPECT_EQ(a.tmAveCharWidth, b.tmAveCharWidth);
  EXPECT_EQ(wa, Extent(dc.get(), sample));
}

TEST(GdiText, MetricsGrowWithSizeAndWeight) {
  TDcPtr dc(CreateImageDC(10, 10));
  // All zero, so the first size passes the growth check and each later one is compared with the
  // size before it.
  TEXTMETRICW previous{};
  for (int height : {-8, -11, -13, -16, -24}) {
    TObject<HFONT> font(MakeFont(u"Tahoma", height));
    SelectObject(dc.get(), font);
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetrics(dc.get(), &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << height;
    EXPECT_GT(tm.tmAscent, tm.tmDescent) << height;
    EXPECT_GE(tm.tmHeight, -height) << height;
    // Internal leading is the cell height less the em size. The height is negative, so adding
    // subtracts: a cell of 16 at -13 has a leading of 3.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight + height) << height;
    EXPECT_GT(tm.tmHeight, previous.tmHeight) << height;
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);  // set means variable pitch
    previous = tm;
    // Takes the font out of the context before the end of the loop body deletes it.
    SelectObject(dc.get(), GetStockObject(SYSTEM_FONT));
  }
  // A positive height asks for the cell height.
  TObject<HFONT> cell(MakeFont(u"Tahoma", 20));
  SelectObject(dc.get(), cell);
  TEXTMETRICW tm;
  GetTextMetrics(dc.get(), &tm);
  EXPECT_NEAR(tm.tmHeight, 20, 1);
  TObject<HFONT> normal(MakeFont(u"Tahoma", -13));
  TObject<HFONT> bold(MakeFont(u"Tahoma", -13, FW_BOLD));
  SelectObject(dc.get(), normal);
  int plain = Extent(dc.get(), u"Македонија").cx;
  SelectObject(dc.get(), bold);
  EXPECT_GT(Extent(dc.get(), u"Македонија").cx, plain);
  // A monospaced face gives every character the same advance.
  TObject<HFONT> mono(MakeFont(u"Courier New", -13));
  SelectObject(dc.get(), mono);
  // A narrow Latin letter against a wide Cyrillic one: in a proportional face these widths would
  // differ clearly.
  EXPECT_EQ(Extent(dc.get(), u"iiii").cx, Extent(dc.get(), u"ШШШШ").cx);
  TEXTMETRICW monoTm;
  GetTextMetrics(dc.get(), &monoTm);
  EXPECT_FALSE(monoTm.tmPitchAndFamily & TMPF_FIXED_PITCH);
}

TEST(GdiText, WidthsAddUpAndMatchTheInkDrawn) {
  TDcPtr dc(CreateImageDC(400, 40));
  TObject<HFONT> font(MakeFont(u"Tahoma", -13));
  SelectObject(dc.get(), font);
  // The spaces sit at the edges of the parts, so the sum also shows that none is dropped and that
  // no width is lost or gained at the joins.
  const std::u16string_view parts[] = {u"Член", u" на ", u"здружението", u" (2024)"};
  int sum = 0;
  String whole;
  for (auto part : parts) {
    sum += Extent(dc.get(), part).cx;
    whole += part;
  }
  EXPECT_EQ(Extent(dc.get(), whole).cx, sum);
  EXPECT_EQ(Extent(dc.get(), u"").cx, 0);
  int fit = 0;
  std::vector<int> dx(whole.size());
  // Fills dx with running widths and sets fit to the number of characters within 60 pixels. With
  // fit = 8, dx[7] is the last width that fits and dx[8] the first that does not, so the text has
  // to be longer than the limit.
  GetTextExtentExPoint(dc.get(), whole, 60, &fit, dx.data(), nullptr);
  EXPECT_EQ(dx.back(), sum);
  EXPECT_LE(dx[fit - 1], 60);
  EXPECT_GT(dx[fit], 60);

  // With an opaque background the filled box would count as ink.
  SetBkMode(dc.get(), TRANSPARENT);
  TextOut(dc.get(), 10, 5, whole);
  TRect ink = InkBounds(Snapshot(dc.get()), kWhite);
  TEXTMETRICW tm;
  GetTextMetrics(dc.get(), &tm);
  EXPECT_GE(ink.Left, 10);
  EXPECT_LE(ink.Left, 12);
  EXPECT_NEAR(ink.Right, 10 + sum, 3);  // the ink ends where the advances say
  EXPECT_GE(ink.Top, 5);
  EXPECT_LE(ink.Bottom, 5 + tm.tmHeight);
}

TEST(GdiText, DrawTextMeasuresCyrillicStably) {
  TDcPtr dc(CreateImageDC(200, 200));
  TObject<HFONT> font(MakeFont(u"Tahoma", -11));
  SelectObject(dc.get(), font);
  TEXTMETRICW tm;
  GetTextMetrics(dc.get(), &tm);
  const std::u16string_view text = u"Донации примени од правни лица";

  // Starts empty: measuring a single line has to widen the rectangle itself, keeping its left and
  // top.
  TRect single{10, 10, 10, 10};
  int height = DrawText(dc.get(), text, single, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(height, tm.tmHeight);
  EXPECT_EQ(single, (TRect{10, 10, 10 + Extent(dc.get(), text).cx, 10 + tm.tmHeight}));

  // Offers a width of 100 pixels. The height has to be a whole number of lines, at least three for
  // this text.
  TRect wrapped{10, 10, 110, 10};
  height = DrawText(dc.get(), text, wrapped, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(height % tm.tmHeight, 0);
  EXPECT_GE(height / tm.tmHeight, 3);
  EXPECT_LE(wrapped.Right, 110);
  EXPECT_EQ(wrapped.Bottom, 10 + height);
  // The same question gives the same answer.
  TRect again{10, 10, 110, 10};
  EXPECT_EQ(DrawText(dc.get(), text, again, DT_CALCRECT | DT_WORDBREAK), height);
  EXPECT_EQ(again, wrapped);

  // Drawn into the measured rectangle, the ink stays inside it.
  SetBkMode(dc.get(), TRANSPARENT);
  // DrawText takes the rectangle by reference, so a copy keeps the measured one for the
  // comparison.
  TRect target = wrapped;
  DrawText(dc.get(), text, target, DT_WORDBREAK);
  TRect ink = InkBounds(Snapshot(dc.get()), kWhite);
  EXPECT_FALSE(IsRectEmpty(ink));
  TRect both;
  IntersectRect(both, ink, wrapped);
  // If cutting the ink to the rectangle changes nothing, all of it was inside.
  EXPECT_EQ(both, ink);
}

TEST(GdiText, EndEllipsisKeepsTheTextInsideItsCell) {
  TDcPtr dc(CreateImageDC(300, 40));
  TObject<HFONT> font(MakeFont(u"Tahoma", -11));
  SelectObject(dc.get(), font);
  SetBkMode(dc.get(), TRANSPARENT);
  const std::u16string_view text = u"Трошоци за канцелариски материјали и опрема";
  TRect cell{20, 10, 120, 30};
  // Without this the text would fit and no ellipsis would be needed.
  ASSERT_GT(Extent(dc.get(), text).cx, cell.Width());
  TRect measured = cell;
  DrawText(dc.get(), text, measured, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(measured.Width(), cell.Width());
  // The space left over has to be smaller than a wide letter with its dots; otherwise the text was
  // cut too early.
  EXPECT_GT(measured.Width(), cell.Width() - Extent(dc.get(), u"Ш...").cx);
  TRect r = cell;
  // Clipping is off so that text running out of the cell shows in the ink instead of being hidden.
  DrawText(dc.get(), text, r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOCLIP);
  TRect ink = InkBounds(Snapshot(dc.get()), kWhite);
  EXPECT_GE(ink.Left, cell.Left - 1);  // antialiasing may reach one pixel out
  EXPECT_LE(ink.Right, cell.Right + 1);
  // The three dots: ink in the last few pixels of the text.
  EXPECT_GE(ink.Right, measured.Right - 3);
}

TEST(GdiText, OpaqueBackgroundAndUnderlinedAccessKey) {
  TDcPtr dc(CreateImageDC(100, 30));
  SetBkColor(dc.get(), RGB(255, 255, 0));
  SetBkMode(dc.get(), OPAQUE);
  TextOut(dc.get(), 5, 5, u"Да");
  TSize size = Extent(dc.get(), u"Да");
  TSnapshot shot = Snapshot(dc.get());
  EXPECT_EQ(shot.At(5, 5), RGB(255, 255, 0));
  // The filled box is exactly the measured extent: the last pixel is at 5 + size - 1, and the
  // column at 5 + size.cx stays white.
  EXPECT_EQ(shot.At(5 + size.cx - 1, 5 + size.cy - 1), RGB(255, 255, 0));
  EXPECT_EQ(shot.At(5 + size.cx, 5), kWhite);

  TDcPtr prefix(CreateImageDC(100, 30));
  SetBkMode(prefix.get(), TRANSPARENT);
  TRect r{0, 0, 100, 30};
  DrawText(prefix.get(), u"&Нов", r, DT_SINGLELINE);
  TRect plain{0, 0, 100, 30};
  TDcPtr hidden(CreateImageDC(100, 30));
  SetBkMode(hidden.get(), TRANSPARENT);
  // The ampersand still works as a prefix here and is not drawn, but the line under the letter is
  // left out.
  DrawText(hidden.get(), u"&Нов", plain, DT_SINGLELINE | DT_HIDEPREFIX);
  TEXTMETRICW tm;
  GetTextMetrics(prefix.get(), &tm);
  // The text starts at row 0, so the baseline lies at the ascent and the underline is expected one
  // row below.
  int underline = tm.tmAscent + 1;
  int width = Extent(prefix.get(), u"Н").cx;
  // An underline fills nearly the whole row below the letter, with one pixel of tolerance. The
  // hidden one may have stray ink there, but less than that.
  EXPECT_GE(CountOther(Snapshot(prefix.get()), {0, underline, width, underline + 1}, kWhite), width - 1);
  EXPECT_LT(CountOther(Snapshot(hidden.get()), {0, underline, width, underline + 1}, kWhite), width - 1);
}

TEST(GdiText, CachedGlyphsDrawWhatPangoShapes) {
  LOGFONTW log;
  log.lfHeight = -13;
  std::u16string_view name = u"Tahoma";
  std::copy(name.begin(), name.end(), log.lfFaceName);
  auto face = AcquireFontFace(log);
  // One text has Cyrillic with accented Macedonian letters, the other Latin pairs such as AV and
  // To that are commonly kerned.
  for (std::u16string_view text : {std::u16string_view(u"Љубомир Ѓорѓиевски, ул. Партизанска 12"),
                                   std::u16string_view(u"AVA Tory WAVE 1/2 (x)")}) {
    TDcPtr fast(CreateImageDC(320, 20)), shaped(CreateImageDC(320, 20));
    // Both ways draw at the same position on equal canvases, so any difference comes from the
    // cached glyphs.
    for (auto [dc, useCache] : {std::pair{fast.get(), true}, std::pair{shaped.get(), false}}) {
      cairo_t* cr = cairo_create(GetDCSurface(dc));
      cairo_set_source_rgb(cr, 0, 0, 0);
      if (useCache) {
        face->DrawLine(cr, 3, 14, text);
      } else {
        face->DrawLineShaped(cr, 3, 14, text, false);
      }
      cairo_destroy(cr);
    }
    TSnapshot a = Snapshot(fast.get()), b = Snapshot(shaped.get());
    // Rules out two blank canvases, which would also compare as equal.
    EXPECT_GT(CountOther(a, {0, 0, 320, 20}, kWhite), 100);
    EXPECT_EQ(a, b) << "drawing differs for a text";
  }
}

TEST(GdiText, EscapementTurnsTheText) {
  TDcPtr dc(CreateImageDC(80, 160));
  // 900 tenths of a degree is a quarter turn, anticlockwise.
  TObject<HFONT> up(MakeFont(u"Tahoma", -13, FW_NORMAL, 900));
  SelectObject(dc.get(), up);
  SetBkMode(dc.get(), TRANSPARENT);
  TextOut(dc.get(), 20, 150, u"Вертикално");
  TRect ink = InkBounds(Snapshot(dc.get()), kWhite);
  EXPECT_GT(ink.Height(), 3 * ink.Width());
  EXPECT_LE(ink.Bottom, 151);  // reads upwards from the reference point
  // One pixel left of the starting point at 20 is allowed for antialiasing.
  EXPECT_GE(ink.Left, 19);
}

}  // namespace
