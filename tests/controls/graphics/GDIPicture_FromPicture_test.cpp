// The hint picture takes what a TPicture holds, whatever its kind: a PNG or a JPEG as well as a
// bitmap or an icon; a bare PNG graphic is still not taken.
#include <gtest/gtest.h>

#include "controls/graphics/GDIPicture.h"
#include "platform/gdi/Graphic.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/rtl/Streams.h"
#include "tests/controls/graphics/GraphicsTestSupport.h"

namespace {

using gdiptest::ReadFixture;

TEST(GDIPictureFromPicture, APictureHoldingAPngOrAJpegIsTakenWithItsSize) {
  for (const char* name : {"pattern_rgba.png", "pattern.jpg"}) {
    SCOPED_TRACE(name);
    TBytes bytes = ReadFixture(name);
    TBytesStream stream(bytes);
    TPicture picture;
    picture.LoadFromStream(&stream);
    ASSERT_NE(picture.Graphic(), nullptr);
    ASSERT_GT(picture.Width(), 0);
    TGDIPPicture hint;
    hint.Assign(&picture);
    EXPECT_FALSE(hint.Empty());
    EXPECT_EQ(hint.Width(), picture.Width());
    EXPECT_EQ(hint.Height(), picture.Height());
  }
  // The graphic on its own, not in a picture: only bitmaps and icons.
  TBytes png = ReadFixture("pattern_rgba.png");
  TBytesStream stream(png);
  TPngImage image;
  image.LoadFromStream(&stream);
  TGDIPPicture hint;
  hint.Assign(&image);
  EXPECT_TRUE(hint.Empty());
}

}  // namespace
