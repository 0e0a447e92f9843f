/*
 * Checks the image readers and writers on raw bytes, without drawing anything. Most fixtures hold
 * the same 24 x 16 test pattern in different formats, so one formula can predict every pixel. The
 * writers are tested by reading their output back, and the readers' limits by damaging good files
 * or enlarging the sizes they claim. Decoded pictures arrive in a TRasterImage as 32-bit values
 * with alpha in the top byte, then red, green and blue.
 */
#include "platform/gdi/ImageCodecs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "platform/gdi/Graphics.h"
#include "platform/gdi/TiffCodec.h"
#include "platform/rtl/UnicodeText.h"

namespace {

std::string CodecFixturePath(const std::string& name) {
  std::string here = __FILE__;
  return here.substr(0, here.find_last_of('/')) + "/fixtures/" + name;
}

// Opens in binary mode and copies through stream buffer iterators, so no byte is translated or
// skipped as white space. A file that cannot be opened is reported by name but does not stop the
// caller, which then gets an empty array.
TBytes ReadCodecFixture(const std::string& name) {
  std::ifstream file(CodecFixturePath(name), std::ios::binary);
  EXPECT_TRUE(file) << name;
  return TBytes(std::istreambuf_iterator<char>(file), {});
}

// The order here is 0xAARRGGBB, the reverse of the canvas colours, where red is the low byte. The
// two kinds of constant must not be mixed.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kGreen = 0xFF00FF00;
constexpr uint32_t kBlack = 0xFF000000;

// One file of the exact test. Name also labels failures, and Format is what detection must report
// from the bytes alone, since the file name is never handed to the decoder.
struct TFixture {
  const char* Name;
  TImageFormat Format;
  bool ClearCorner;  // the 4 x 4 block at (20, 0) is transparent
};

// A file listed here must hold the full pattern without loss, as its pixels are compared for
// equality. The JPEG files and the one-bit BMP cannot meet that and have a test of their own.
const TFixture kPatternFixtures[] = {
    {"pattern24.bmp", TImageFormat::Bmp, false},
    {"pattern32.bmp", TImageFormat::Bmp, false},
    {"pattern8_topdown.bmp", TImageFormat::Bmp, false},
    {"pattern4.bmp", TImageFormat::Bmp, false},
    {"pattern16_565.bmp", TImageFormat::Bmp, false},
    {"pattern_rgba.png", TImageFormat::Png, true},
    {"pattern_indexed.png", TImageFormat::Png, true},
    {"pattern.gif", TImageFormat::Gif, true},
    {"pattern_interlaced.gif", TImageFormat::Gif, true},
    {"png_inside.ico", TImageFormat::Ico, true},
    {"pattern_rgba.tif", TImageFormat::Tiff, true},
    {"pattern_deflate.tif", TImageFormat::Tiff, false},
    {"pattern_palette.tif", TImageFormat::Tiff, false},
};

TEST(ImageCodecs, EveryFormatDecodesThePatternExactly) {
  for (const TFixture& f : kPatternFixtures) {
    TBytes bytes = ReadCodecFixture(f.Name);
    TRasterImage image;
    TImageFormat format;
    ASSERT_TRUE(DecodeImageFile(bytes.data(), bytes.size(), image, &format)) << f.Name;
    EXPECT_EQ(format, f.Format) << f.Name;
    // The size has to be certain before the loops index the image, hence ASSERT and not EXPECT.
    ASSERT_EQ(image.Width, 24) << f.Name;
    ASSERT_EQ(image.Height, 16) << f.Name;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 24; ++x) {
        // The order of the conditions matters: the single green pixel at (0, 0) wins first, then
        // rows 12 to 15 are white, and the rest is red left of x = 12 and blue from there on.
        // Green in one corner and white at the bottom reveal a picture that is mirrored or upside
        // down.
        uint32_t expected = (x == 0 && y == 0) ? kGreen : y >= 12 ? kWhite : x < 12 ? kRed : kBlue;
        if (f.ClearCorner && x >= 20 && y < 4) {
          // Just the alpha is compared, because the colour stored under a fully clear pixel may
          // differ from format to format.
          ASSERT_EQ(image.At(x, y) >> 24, 0u) << f.Name << " at " << x << "," << y;
        } else {
          ASSERT_EQ(image.At(x, y), expected) << f.Name << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(ImageCodecs, OneBitBmpAndJpegFixtures) {
  TBytes mono = ReadCodecFixture("pattern1.bmp");
  TRasterImage image;
  int bits = 0;
  ASSERT_TRUE(DecodeBmpFile(mono.data(), mono.size(), image, &bits));
  EXPECT_EQ(bits, 1);
  EXPECT_EQ(image.At(5, 5), kBlack);
  EXPECT_EQ(image.At(5, 13), kWhite);

  // JPEG is lossy: colours near the pattern's, away from the edges between areas.
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16}) {
      // The channels are converted to int before subtracting; as unsigned values a small negative
      // difference would wrap to a huge one. Alpha is not compared here and is checked separately
      // below.
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 40) return false;
    }
    return true;
  };
  for (const char* name : {"pattern.jpg", "pattern_progressive.jpg"}) {
    TBytes bytes = ReadCodecFixture(name);
    ASSERT_TRUE(DecodeJpegFile(bytes.data(), bytes.size(), image)) << name;
    EXPECT_EQ(image.Width, 24);
    EXPECT_EQ(image.Height, 16);
    EXPECT_TRUE(near(image.At(5, 5), kRed)) << name << std::hex << image.At(5, 5);
    EXPECT_TRUE(near(image.At(18, 5), kBlue)) << name;
    EXPECT_TRUE(near(image.At(10, 14), kWhite)) << name;
    EXPECT_EQ(image.At(5, 5) >> 24, 0xFFu);
  }
  TBytes grey = ReadCodecFixture("pattern_gray.jpg");
  ASSERT_TRUE(DecodeJpegFile(grey.data(), grey.size(), image));
  uint32_t p = image.At(5, 5);
  EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF);
  // Red's share in the luminance is 0.299, and 0.299 * 255 is about 76. The margin of 12 allows
  // for the lossy compression.
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 76, 12);  // red's luminance
}

TEST(ImageCodecs, IconsPickTheirImageAndApplyTheMask) {
  TBytes bytes = ReadCodecFixture("icons.ico");
  TRasterImage image;
  ASSERT_TRUE(DecodeIcoFile(bytes.data(), bytes.size(), image));  // the largest: 32 x 32, 4 bits
  EXPECT_EQ(image.Width, 32);
  EXPECT_EQ(image.At(5, 20), kRed);
  EXPECT_EQ(image.At(20, 20), kBlue);
  EXPECT_EQ(image.At(28, 2) >> 24, 0u);  // cleared by the AND mask
  EXPECT_EQ(image.At(20, 2), kBlue);
  // With a wished size the reader takes the matching 16-pixel picture from the same file, where
  // the call above took the largest. The green pixel at (0, 0) shows that this is the smaller
  // picture itself and not the large one scaled down.
  ASSERT_TRUE(DecodeIcoFile(bytes.data(), bytes.size(), image, 16));
  EXPECT_EQ(image.Width, 16);
  EXPECT_EQ(image.At(0, 0), kGreen);
  EXPECT_EQ(image.At(13, 1) >> 24, 0u);  // its own alpha
  EXPECT_EQ(image.At(5, 5), kRed);
}

TEST(ImageCodecs, GifFramesComposeByTheirDisposal) {
  TBytes bytes = ReadCodecFixture("animation.gif");
  TRasterImage image;
  int frames = 0;
  // Frames count from 0, so this asks for the second one as it looks on the screen. The orange
  // area reaches (11, 11) but not x = 12, where the blue from before must still be seen.
  ASSERT_TRUE(DecodeGifFile(bytes.data(), bytes.size(), 1, image, &frames));
  EXPECT_EQ(frames, 3);
  const uint32_t orange = 0xFFC86400;
  EXPECT_EQ(image.At(4, 4), orange);
  EXPECT_EQ(image.At(11, 11), orange);
  EXPECT_EQ(image.At(12, 4), kBlue);
  ASSERT_TRUE(DecodeGifFile(bytes.data(), bytes.size(), 2, image));
  EXPECT_EQ(image.At(4, 4) >> 24, 0u);  // frame 1 asked for its area to be cleared
  EXPECT_EQ(image.At(16, 8), kGreen);
  // Outside the area that was cleared the older picture stays, so clearing must be limited to
  // frame 1's rectangle.
  EXPECT_EQ(image.At(2, 2), kRed);
  EXPECT_FALSE(DecodeGifFile(bytes.data(), bytes.size(), 3, image));
}

TEST(ImageCodecs, WritersRoundTrip) {
  TRasterImage image;
  image.Resize(13, 7);
  for (int y = 0; y < 7; ++y) {
    // The factors keep each channel within a byte: 12 * 19 = 228 and 6 * 36 = 216. With the clear
    // pixel the 13 x 7 picture has 91 different values, few enough for a GIF palette of 256, so
    // even that format can return them exactly.
    for (int x = 0; x < 13; ++x) image.At(x, y) = 0xFF000000u | (x * 19 << 16) | (y * 36 << 8) | 0x40;
  }
  // The colour is zero as well as the alpha, so comparing whole pixels works for formats that
  // cannot keep a colour under a clear pixel.
  image.At(12, 0) = 0;  // one clear pixel
  TRasterImage back;
  TBytes bmp = EncodeBmpFile(image, 32);
  ASSERT_TRUE(DecodeBmpFile(bmp.data(), bmp.size(), back));
  EXPECT_EQ(back.Argb, image.Argb);
  TBytes png = EncodePngFile(image);
  ASSERT_TRUE(DecodePngFile(png.data(), png.size(), back));
  EXPECT_EQ(back.Argb, image.Argb);
  TBytes ico = EncodeIcoFile({image});
  ASSERT_TRUE(DecodeIcoFile(ico.data(), ico.size(), back));
  EXPECT_EQ(back.Argb, image.Argb);
  TBytes gif = EncodeGifFile(image);
  ASSERT_TRUE(DecodeGifFile(gif.data(), gif.size(), 0, back));
  EXPECT_EQ(back.Argb, image.Argb);
  // At 24 bits a row of 13 pixels takes 39 bytes and is padded to 40, so a reader or writer that
  // forgot the padding would shift the later rows.
  TBytes bmp24 = EncodeBmpFile(image, 24);
  ASSERT_TRUE(DecodeBmpFile(bmp24.data(), bmp24.size(), back));
  EXPECT_EQ(back.At(3, 3), image.At(3, 3));
  EXPECT_EQ(back.At(12, 0), 0xFF000000u);  // no alpha in 24 bits
  TBytes jpeg = EncodeJpegFile(image, 95, false);
  ASSERT_TRUE(DecodeJpegFile(jpeg.data(), jpeg.size(), back));
  // The size is all that is compared, since JPEG changes the pixel values.
  EXPECT_EQ(back.Width, 13);
  EXPECT_EQ(back.Height, 7);
}

// Every fixture cut short, and a few hundred with bytes changed, inserted or removed, or a size
// field made huge: no crash, no hang; a cut or a huge size is refused, and anything accepted is a
// picture of sane size. Through the picture classes the refusal is EInvalidGraphic (TIFF has no
// picture class of its own: it is read through the GDI+ and HTML pictures).
TEST(ImageCodecs, TruncatedAndCorruptFilesAreRefusedSafely) {
  const char* names[] = {"pattern24.bmp", "pattern32.bmp", "pattern8_topdown.bmp", "pattern4.bmp",
                         "pattern1.bmp", "pattern16_565.bmp", "icons.ico", "png_inside.ico",
                         "pattern_rgba.png", "pattern_indexed.png", "pattern.gif", "pattern_interlaced.gif",
                         "animation.gif", "pattern.jpg", "pattern_progressive.jpg", "pattern_gray.jpg",
                         "pattern_rgba.tif", "pattern_deflate.tif", "pattern_palette.tif"};
  // A fixed seed repeats the same damage on every run with the same standard library, so a failure
  // can be reproduced from the file name and round in its message.
  std::mt19937 random(20240611);
  int mutated = 0, accepted = 0;
  // Runs the same bytes through the plain decoder and through TPicture and demands the same
  // verdict from both. It returns the decoder's answer; an exception other than EInvalidGraphic is
  // not caught and fails the test.
  auto tryLoad = [&](const TBytes& bytes, const std::string& what) {
    TRasterImage image;
    bool ok = DecodeImageFile(bytes.data(), bytes.size(), image);
    if (ok) {
      EXPECT_TRUE(ImageSizeAcceptable(image.Width, image.Height)) << what;
      // The width is widened before the multiplication, so the product cannot overflow an int. The
      // buffer must hold exactly one value per pixel.
      EXPECT_EQ(image.Argb.size(), static_cast<size_t>(image.Width) * image.Height) << what;
    }
    if (DetectImageFormat(bytes.data(), bytes.size()) == TImageFormat::Tiff) return ok;
    TBytesStream stream(bytes);
    TPicture picture;
    try {
      picture.LoadFromStream(&stream);
      EXPECT_TRUE(ok) << "the picture accepted what the reader refused: " << what;
    } catch (const EInvalidGraphic&) {
      EXPECT_FALSE(ok) << "the picture refused what the reader accepted: " << what;
    }
    return ok;
  };
  for (const char* name : names) {
    TBytes original = ReadCodecFixture(name);
    ASSERT_TRUE(tryLoad(original, name)) << name;
    // Gives roughly 60 cuts per file: 1000 bytes make steps of 16. For files under 60 bytes the
    // division yields 0, and the minimum of 1 keeps the loop moving. The first cut, at 0, tests
    // empty input.
    size_t step = std::max<size_t>(1, original.size() / 60);
    for (size_t cut = 0; cut < original.size(); cut += step) {
      TBytes shortened(original.begin(), original.begin() + cut);
      EXPECT_FALSE(tryLoad(shortened, std::string(name) + " cut at " + std::to_string(cut)));
    }
    for (int round = 0; round < 30; ++round) {
      TBytes bytes = original;
      // The assertion above has seen the file load, so it is not empty and size() - 1 does not
      // wrap around.
      std::uniform_int_distribution<size_t> at(0, bytes.size() - 1);
      int kind = round % 4;
      if (kind == 0) {
        for (int k = 0; k < 1 + round % 5; ++k) bytes[at(random)] = static_cast<uint8_t>(random());
      } else if (kind == 1) {
        bytes.insert(bytes.begin() + at(random), static_cast<uint8_t>(random()));
      } else if (kind == 2) {
        bytes.erase(bytes.begin() + at(random));
      } else {
        // A header field set to all ones: sizes, counts and offsets near the start.
        size_t field = at(random) % std::min<size_t>(bytes.size(), 64);
        // Four bytes are set, fewer if the file ends first. Starting at byte 18 of a BMP, for
        // example, this makes its width 0xFFFFFFFF.
        for (size_t k = field; k < std::min(bytes.size(), field + 4); ++k) bytes[k] = 0xFF;
      }
      ++mutated;
      accepted += tryLoad(bytes, std::string(name) + " mutation " + std::to_string(round));
    }
  }
  // 19 files with 30 rounds each make 570. The lower bound leaves room to drop a few fixtures, yet
  // notices when the loops hardly run.
  EXPECT_GE(mutated, 400);
  EXPECT_LT(accepted, mutated);  // the corruption is seen
}

// Each file is changed only in the size it claims, while its data stays small. A reader that
// allocated memory for the claim first would ask for far too much.
TEST(ImageCodecs, ClaimedSizesBeyondTheLimitAreRefusedBeforeDecoding) {
  TBytes png = ReadCodecFixture("pattern_rgba.png");
  png[16] = 0x7F;  // width 0x7F000018
  TRasterImage image;
  EXPECT_FALSE(DecodePngFile(png.data(), png.size(), image));
  TBytes gif = ReadCodecFixture("pattern.gif");
  gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;  // a 65535 x 65535 screen
  EXPECT_FALSE(DecodeGifFile(gif.data(), gif.size(), 0, image));
  TBytes bmp = ReadCodecFixture("pattern24.bmp");
  // BMP numbers are little-endian, so the width's top byte is the last of the four from 18 on. In
  // the PNG above, which is big-endian, it is the first, at 16.
  bmp[18 + 3] = 0x10;  // width 0x10000018
  EXPECT_FALSE(DecodeBmpFile(bmp.data(), bmp.size(), image));
  TBytes jpeg = ReadCodecFixture("pattern.jpg");
  // The frame header's height and width (after FF C0, length and precision).
  for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      // Behind the two marker bytes come two of length and one of precision, so the height is at i
      // + 5 and the width at i + 7. The loop condition keeps i + 8 inside the file.
      jpeg[i + 5] = jpeg[i + 6] = jpeg[i + 7] = jpeg[i + 8] = 0xFF;
      break;
    }
  }
  EXPECT_FALSE(DecodeJpegFile(jpeg.data(), jpeg.size(), image));

  // The little-endian fixture's first directory entries are its width and height, as shorts.
  TBytes tiff = ReadCodecFixture("pattern_rgba.tif");
  // Bytes 4 to 7 hold the offset of the first directory, lowest byte first. The top byte is
  // widened before the shift, as a shift by 24 could overflow an int.
  size_t directory = tiff[4] | tiff[5] << 8 | tiff[6] << 16 | size_t(tiff[7]) << 24;
  auto setSize = [&](TBytes& bytes, uint16_t width, uint16_t height) {
    // A directory starts with a two-byte count, followed by entries of 12 bytes whose value sits
    // at byte 8. The width entry therefore begins at 2 and the height entry at 14.
    bytes[directory + 2 + 8] = uint8_t(width), bytes[directory + 2 + 9] = uint8_t(width >> 8);
    bytes[directory + 14 + 8] = uint8_t(height), bytes[directory + 14 + 9] = uint8_t(height >> 8);
  };
  TBytes wide = tiff;
  setSize(wide, 0xFFFF, 16);  // past the widest picture taken
  EXPECT_FALSE(DecodeTiffFile(wide.data(), wide.size(), image));
  TBytes claimed = tiff;
  setSize(claimed, 8000, 8000);  // within the limit, but not from 1.7 kB
  EXPECT_FALSE(DecodeTiffFile(claimed.data(), claimed.size(), image));
  // The untouched file still decodes, so the two refusals above come from the sizes written into
  // the copies.
  ASSERT_TRUE(DecodeTiffFile(tiff.data(), tiff.size(), image));
}

}  // namespace
