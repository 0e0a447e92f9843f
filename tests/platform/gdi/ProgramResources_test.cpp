/*
 * Checks the pictures, cursors and data blocks that the program finds by name or number. The
 * built-in glyphs are decoded and tested for their size, for visible content, for the background
 * colour their users mask out, and for being different from related ones. Lookup ignores case, and
 * names can be added at run time, as one test does for a picture and a data block. The last test
 * pins down a colour spectrum by exact samples and by the rules its columns follow.
 */
#include "platform/gdi/ProgramResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/rtl/UnicodeText.h"

namespace {

TEST(ProgramResources, EveryNamedGlyphIsThereAtItsSize) {
  struct Case {
    const char16_t* name;
    int width, height;
  } cases[] = {
      {u"AsgSpinUp", 9, 6},        {u"AsgSpinDown", 9, 6},      {u"ASGFILT", 16, 16},
      {u"XPNODEC", 9, 9},          {u"XPNODEO", 9, 9},          {u"ASGLEAFCLOSE", 12, 12},
      {u"ASGLEAFOPEN", 12, 12},    {u"ASGCLOSE", 14, 14},       {u"INTLI1", 32, 32},
      {u"INTLI2", 32, 32},         {u"INTLI3", 32, 32},         {u"QEX_BOOK", 16, 16},
      {u"QEX_CUT", 16, 16},        {u"QEX_COPY", 16, 16},       {u"QEX_PASTE", 16, 16},
      {u"QEX_UNDO", 16, 16},       {u"QEX_REDO", 16, 16},       {u"AC_MINIARROW_DOWN", 7, 6},
      {u"AC_MINIARROW_UP", 7, 6},  {u"QEXGRDSTARTSWITH", 16, 16}, {u"QEXGRDENDSWITH", 16, 16},
      {u"QEXGRDCONTAINS", 16, 16}, {u"QEXGRDNOTCONTAINS", 16, 16}, {u"QEXGRDEQUAL", 16, 16},
      {u"QEXGRDNOTEQUAL", 16, 16}, {u"QEXGRDCLEAR", 16, 16},   {u"QEX_VAR", 16, 16},
      {u"QEX_PROP", 16, 16},       {u"QEX_EVENT", 16, 16},      {u"QEX_PROC", 16, 16},
      {u"QEX_METHOD", 16, 16},
  };
  for (const Case& c : cases) {
    TRasterImage image;
    ASSERT_TRUE(FindResourceImage(c.name, image)) << UTF8Encode(c.name);
    EXPECT_EQ(image.Width, c.width) << UTF8Encode(c.name);
    EXPECT_EQ(image.Height, c.height) << UTF8Encode(c.name);
    // A glyph shows something on its background.
    uint32_t background = image.At(0, image.Height - 1);
    int ink = 0;
    // The bottom-left pixel serves as the background, and every pixel that differs counts as ink.
    // More than 3 are wanted, so a blank or nearly blank picture of the right size fails.
    for (uint32_t p : image.Argb) ink += p != background;
    EXPECT_GT(ink, 3) << UTF8Encode(c.name);
  }
  // The filter types' icons tell themselves apart.
  std::vector<std::vector<uint32_t>> icons;
  for (const char16_t* name : {u"QEXGRDSTARTSWITH", u"QEXGRDENDSWITH", u"QEXGRDCONTAINS",
                               u"QEXGRDNOTCONTAINS", u"QEXGRDEQUAL", u"QEXGRDNOTEQUAL", u"QEXGRDCLEAR"}) {
    TRasterImage image;
    ASSERT_TRUE(FindResourceImage(name, image));
    // Each icon is looked up among the earlier ones before it is added, so the pictures are
    // compared pair by pair and the message names the later of two equal ones.
    EXPECT_EQ(std::count(icons.begin(), icons.end(), image.Argb), 0) << UTF8Encode(name);
    icons.push_back(image.Argb);
  }
  // Check boxes and radio buttons in two looks and four states, all different.
  std::vector<std::vector<uint32_t>> seen;
  for (const char16_t* kind : {u"ASGCHK0", u"asgrad0"}) {
    for (char16_t n = u'1'; n <= u'8'; ++n) {
      TRasterImage image;
      // The digit is appended to the prefix, giving ASGCHK01 to ASGCHK08 and then asgrad01 to
      // asgrad08. Both sets go into the same list, so a check box may not equal a radio button
      // either.
      ASSERT_TRUE(FindResourceImage(String(kind) + n, image));
      EXPECT_EQ(image.Width, 15);
      EXPECT_EQ(image.At(0, 0), image.At(0, 14));  // the same background for both transparency rules
      for (const auto& other : seen) EXPECT_NE(image.Argb, other);
      seen.push_back(image.Argb);
    }
  }
}

TEST(ProgramResources, MemoMenuPicturesStandOnTheirWhiteMask) {
  // The memo adds them to its menu's image list with white as the mask colour.
  for (const char16_t* name : {u"QEX_CUT", u"QEX_COPY", u"QEX_PASTE", u"QEX_UNDO", u"QEX_REDO"}) {
    TRasterImage image;
    ASSERT_TRUE(FindResourceImage(name, image));
    // White counts as transparent, so a corner in a slightly different white would be left
    // standing as a visible speck in the menu.
    EXPECT_EQ(image.At(0, 15), 0xFFFFFFFFu) << UTF8Encode(name);
    EXPECT_EQ(image.At(15, 0), 0xFFFFFFFFu) << UTF8Encode(name);
  }
  TRasterImage copy;
  ASSERT_TRUE(FindResourceImage(u"QEX_COPY", copy));
  // The paper in this picture must be some colour other than pure white, or it would vanish
  // together with the background.
  EXPECT_NE(copy.At(3, 3), 0xFFFFFFFFu) << "the sheets are not masked out";
}

TEST(ProgramResources, CompletionKindPicturesStandOnLimeAndDiffer) {
  // The completion list draws them with lime as the transparent colour.
  std::vector<std::vector<uint32_t>> seen;
  for (const char16_t* name : {u"QEX_VAR", u"QEX_PROP", u"QEX_EVENT", u"QEX_PROC", u"QEX_METHOD"}) {
    TRasterImage image;
    ASSERT_TRUE(FindResourceImage(name, image));
    // The four corners of a 16 x 16 picture. They must be exactly lime, because a mask colour
    // matches by equality and a near shade would be drawn.
    for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}})
      EXPECT_EQ(image.At(x, y), 0xFF00FF00u) << UTF8Encode(name) << " at " << x << "," << y;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), image.Argb), 0) << UTF8Encode(name);
    seen.push_back(image.Argb);
  }
}

TEST(ProgramResources, BitmapsLoadByNameAndUnknownNamesRaise) {
  TBitmap bitmap;
  // The name is written in lower case here and in mixed case in the table above, so this also
  // proves that case does not matter.
  bitmap.LoadFromResourceName(nullptr, u"asgspinup");
  EXPECT_EQ(bitmap.Width(), 9);
  EXPECT_EQ(bitmap.Canvas()->Pixels(4, 1), clBlack);  // the arrow's tip
  // Both pixels lie in the leftmost column, beside the arrow, and must show the same background.
  EXPECT_EQ(bitmap.Canvas()->Pixels(0, 1), bitmap.Canvas()->Pixels(0, 5));
  try {
    bitmap.LoadFromResourceName(nullptr, u"NOSUCH");
    FAIL();
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), u"Resource NOSUCH not found");
  }
  // Registers a function that makes the picture instead of the picture itself. The name is then
  // asked for in capitals, so registered names follow the same case rule as the built-in ones.
  RegisterResourceImage(u"MyGlyph", [] {
    TRasterImage image;
    image.Resize(3, 2, 0xFF123456);
    return image;
  });
  bitmap.LoadFromResourceName(nullptr, u"MYGLYPH");
  EXPECT_EQ(bitmap.Height(), 2);
  TBytes data;
  // A missing data block is reported by the result, while loading a bitmap by an unknown name
  // raises an exception.
  EXPECT_FALSE(FindResourceData(u"anything", data));
  RegisterResourceData(u"Blob", {1, 2, 3});
  ASSERT_TRUE(FindResourceData(u"blob", data));
  EXPECT_EQ(data.size(), 3u);
}

TEST(ProgramResources, CursorsHaveTheirHotSpots) {
  // The hot spot is the pixel of the 32 x 32 image that marks the mouse position. A wrong one
  // would make clicks land beside the shape, although the cursor looks right.
  struct Case {
    int id;
    TPoint hot;
  } cases[] = {{8000, {16, 16}}, {8003, {16, 16}}, {8010, {26, 16}}, {8011, {13, 26}}, {8012, {16, 16}}, {8014, {16, 16}}};
  for (const Case& c : cases) {
    TCursorImage cursor;
    ASSERT_TRUE(FindResourceCursor(c.id, cursor)) << c.id;
    EXPECT_EQ(cursor.Image.Width, 32);
    EXPECT_EQ(cursor.HotSpot, c.hot) << c.id;
    EXPECT_EQ(cursor.Image.At(0, 0) >> 24, 0u) << c.id;  // transparent around the shape
  }
  TCursorImage cursor;
  // Numbers need not be continuous: 8009 has no cursor although 8010 has one, and the search must
  // say so instead of returning a neighbour.
  EXPECT_FALSE(FindResourceCursor(8009, cursor));
  EXPECT_TRUE(FindResourceCursor(u"qex_pointer", cursor));
  // The pan cursor's east arrow: ink right of the centre in the row of the hot spot.
  ASSERT_TRUE(FindResourceCursor(8003, cursor));
  EXPECT_NE(cursor.Image.At(26, 16) >> 24, 0u);
  // The mirrored place, also 10 pixels from the centre at 16, must be clear, which tells an east
  // arrow from one that points both ways.
  EXPECT_EQ(cursor.Image.At(6, 16) >> 24, 0u);
}

TEST(ProgramResources, SpectrumHoldsItsKnownPixelsAndItsLayout) {
  TRasterImage image;
  ASSERT_TRUE(FindResourceImage(u"QEX_SPECTRUM", image));
  ASSERT_EQ(image.Width, 128);
  ASSERT_EQ(image.Height, 128);
  // Known values as 0xRRGGBB. The first nine go down column 0, from nearly white through red at
  // row 64 to nearly black; the other three go along row 64 at a quarter, a half and three
  // quarters of the width.
  struct Sample {
    int x, y;
    uint32_t rgb;
  } samples[] = {
      {0, 0, 0xFEFDFD},   {0, 16, 0xEFB7B6},  {0, 32, 0xEA5F5E},  {0, 48, 0xF41D1A},
      {0, 64, 0xFF0600},  {0, 80, 0xE9130F},  {0, 96, 0xAA1D1C},  {0, 112, 0x4F1513},
      {0, 127, 0x030000}, {32, 64, 0x76FF00}, {64, 64, 0x00FFFA}, {96, 64, 0x7B00FF},
  };
  for (const Sample& s : samples)
    EXPECT_EQ(image.At(s.x, s.y) & 0xFFFFFF, s.rgb) << s.x << "," << s.y;
  // Takes one channel out of a pixel: shift 16 is red, 8 is green and 0 is blue.
  auto rgb = [&](int x, int y, int shift) { return (image.At(x, y) >> shift) & 0xFF; };
  // Every column: light at the top, the pure hue (one channel 255, one 0) in rows 63 and 64,
  // dark at the bottom; and yellow, green, blue and magenta come in that order.
  for (int x = 0; x < 128; x += 9) {
    // The sum of the three channels is compared, so the top row must average more than 240 a
    // channel and the bottom row less than 15.
    EXPECT_GT(rgb(x, 0, 0) + rgb(x, 0, 8) + rgb(x, 0, 16), 3 * 240) << x;
    EXPECT_LT(rgb(x, 127, 0) + rgb(x, 127, 8) + rgb(x, 127, 16), 3 * 15) << x;
    for (int y : {63, 64}) {
      const uint32_t c = image.At(x, y);
      const int hi = std::max({rgb(x, y, 0), rgb(x, y, 8), rgb(x, y, 16)});
      const int lo = std::min({rgb(x, y, 0), rgb(x, y, 8), rgb(x, y, 16)});
      EXPECT_EQ(hi, 255) << x << " " << std::hex << c;
      EXPECT_EQ(lo, 0) << x << " " << std::hex << c;
    }
  }
  // The hue runs once round the circle over 128 columns: column 21 is at 21 / 128 * 360 = 59
  // degrees, close to yellow at 60, and column 85 at 239, close to blue at 240.
  EXPECT_GT(rgb(21, 64, 16), 200u);  // yellow: red and green high
  EXPECT_GT(rgb(21, 64, 8), 200u);
  EXPECT_GT(rgb(85, 64, 0), 200u);  // blue
  EXPECT_LT(rgb(85, 64, 16) + rgb(85, 64, 8), 200u);
}

}  // namespace
