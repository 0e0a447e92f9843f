// A soft shadow painted as a plain inside and a meshed fading ring gives the pixels of the whole
// shadow painted as one mesh, within 2 levels a channel, for the shadows the fill and the
// painters draw; shapes too narrow to split, a watched painter and a clipped graphics keep the
// single mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "controls/graphics/GDIPFill.h"
#include "platform/gdi/GdiPlusObjects.h"
#include "tests/controls/graphics/GraphicsTestSupport.h"

namespace {

using gdiptest::TSurface;

constexpr int kWidth = 340, kHeight = 90;
constexpr ARGB kGround = 0xFF3A6EA5;

int LargestChannelDifference(TSurface& a, TSurface& b) {
  int largest = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const ARGB p = a.At(x, y), q = b.At(x, y);
      for (int shift = 0; shift < 32; shift += 8)
        largest = std::max(largest, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
    }
  return largest;
}

struct TShadowCase {
  std::string Name;
  TGPFloatRect R;
  int Rounding;
  TFillRoundingType Type;
  ARGB Color;
  bool Splits;
};

class GDIPFillShadow : public testing::TestWithParam<TShadowCase> {};

TEST_P(GDIPFillShadow, SplitShadowMatchesTheWholeMesh) {
  const TShadowCase& c = GetParam();
  TSurface split(kWidth, kHeight, kGround), whole(kWidth, kHeight, kGround);
  split.Graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  whole.Graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPPathPtr path = CreateRoundRectPath(c.R, c.Rounding, c.Type);
  EXPECT_EQ(FillShadowPath(&split.Graphics, path.get(), c.Color), c.Splits);
  FillShadowPathMeshed(&whole.Graphics, path.get(), c.Color);
  EXPECT_LE(LargestChannelDifference(split, whole), 2);
  EXPECT_GT(whole.CountOther(kGround), 200) << "the shadow painted something";
  // The split's own clips are gone: what is painted next is not cut.
  EXPECT_FALSE(split.Graphics.NativeHandle()->Clip.has_value());
}

// The geometry of the fill's shadows in the looks its kept-image tests paint (menu look at a
// whole and at a fractional offset, a surround shadow) and of the painters' shadow, then shapes
// too narrow for a plain inside.
INSTANTIATE_TEST_SUITE_P(
    Shapes, GDIPFillShadow,
    testing::Values(
        TShadowCase{"MenuLook", MakeRectF(5, 5, 300, 40), 8, rtBoth, MakeColorAlpha(180, static_cast<TColor>(0x00808080)),
                    true},
        TShadowCase{"MenuLookAtFractionalOffset", MakeRectF(7.25f, 3.5f, 300, 40), 8, rtBoth,
                    MakeColorAlpha(180, static_cast<TColor>(0x00808080)), true},
        TShadowCase{"Surround", MakeRectF(10, 8, 260, 60), 5, rtBoth,
                    MakeColorAlpha(180, static_cast<TColor>(0x00808080)), true},
        TShadowCase{"TopRoundedOnly", MakeRectF(20, 10, 200, 64), 12, rtTop,
                    MakeColorAlpha(180, clBlack), true},
        TShadowCase{"PainterShadow", MakeRectF(12.5f, 6, 120, 30), 8, rtBoth,
                    MakeColorAlpha(180, clBlack), true},
        TShadowCase{"TooNarrow", MakeRectF(5, 5, 300, 16), 4, rtBoth,
                    MakeColorAlpha(180, static_cast<TColor>(0x00808080)), false}),
    [](const testing::TestParamInfo<TShadowCase>& info) { return info.param.Name; });

TEST(GDIPFillShadow, AWatchedOrClippedGraphicsKeepsTheWholeMesh) {
  TGPPathPtr path = CreateRoundRectPath(MakeRectF(5, 5, 300, 40), 8, rtBoth);
  const ARGB color = MakeColorAlpha(180, static_cast<TColor>(0x00808080));
  {
    TSurface surface(kWidth, kHeight, kGround);
    TGPCallLog log;
    TGPCallLogScope scope(log);
    EXPECT_FALSE(FillShadowPath(&surface.Graphics, path.get(), color));
  }
  TSurface clipped(kWidth, kHeight, kGround), whole(kWidth, kHeight, kGround);
  TGPRegion left(MakeRectF(0, 0, 150, kHeight));
  clipped.Graphics.SetClip(&left);
  whole.Graphics.SetClip(&left);
  EXPECT_FALSE(FillShadowPath(&clipped.Graphics, path.get(), color));
  FillShadowPathMeshed(&whole.Graphics, path.get(), color);
  EXPECT_TRUE(clipped.SamePixels(whole));
  // The caller's clip still holds: the right half is untouched.
  EXPECT_EQ(clipped.At(250, 25), kGround);
}

}  // namespace
