// The fill's kept image: a repaint of an unchanged fill gives the pixels a direct paint gives, and
// any change of look, size, offset or opacity paints anew. A call log makes the fill paint
// directly (the log watches the painter's own steps), which gives the reference pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "controls/graphics/GDIPFill.h"
#include "tests/controls/graphics/GraphicsTestSupport.h"

namespace {

using gdiptest::TSurface;

constexpr int kW = 340, kH = 90;
constexpr ARGB kBackground = 0xFF3A6EA5;

// The largest difference of one channel between two surfaces of one size.
int LargestDifference(TSurface& a, TSurface& b) {
  int largest = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const ARGB p = a.At(x, y), q = b.At(x, y);
      for (int shift = 0; shift < 32; shift += 8)
        largest = std::max(largest, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
    }
  return largest;
}

void SetMenuLook(TGDIPFill& fill) {
  fill.SetColor(static_cast<TColor>(0x00FAF1E9));
  fill.SetColorTo(static_cast<TColor>(0x00EDD8C7));
  fill.SetColorMirror(static_cast<TColor>(0x00EDD8C7));
  fill.SetColorMirrorTo(static_cast<TColor>(0x00FFF2E7));
  fill.SetGradientMirrorType(gtVertical);
  fill.SetBorderColor(static_cast<TColor>(0x00E3B28D));
  fill.SetRounding(8);
  fill.SetShadowOffset(5);
  fill.SetGlow(gmRadial);
}

// Paints without the kept image.
TGPFloatRect PaintDirect(TGDIPFill& fill, TSurface& surface, const TGPFloatRect& r,
                         int opacity = 255) {
  TGPCallLog log;
  TGPCallLogScope scope(log);
  return fill.Fill(&surface.Graphics, r, 255, opacity);
}

struct TLookCase {
  std::string Name;
  std::function<void(TGDIPFill&)> Set;
  TGPFloatRect R;
};

class GDIPFillCache : public testing::TestWithParam<TLookCase> {};

TEST_P(GDIPFillCache, FirstPaintAndRepaintMatchADirectPaint) {
  const TLookCase& c = GetParam();
  TGDIPFill fill;
  c.Set(fill);
  TSurface direct(kW, kH, kBackground), first(kW, kH, kBackground), again(kW, kH, kBackground);
  direct.Graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  first.Graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  again.Graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  const TGPFloatRect body = PaintDirect(fill, direct, c.R);
  const TGPFloatRect focus = fill.FocusRect;
  const TGPFloatRect firstBody = fill.Fill(&first.Graphics, c.R);
  const TGPFloatRect againBody = fill.Fill(&again.Graphics, c.R);
  EXPECT_LE(LargestDifference(direct, first), 2);
  EXPECT_TRUE(first.SamePixels(again));
  for (const TGPFloatRect& b : {firstBody, againBody}) {
    EXPECT_FLOAT_EQ(b.X, body.X);
    EXPECT_FLOAT_EQ(b.Y, body.Y);
    EXPECT_FLOAT_EQ(b.Width, body.Width);
    EXPECT_FLOAT_EQ(b.Height, body.Height);
  }
  EXPECT_FLOAT_EQ(fill.FocusRect.X, focus.X);
  EXPECT_FLOAT_EQ(fill.FocusRect.Y, focus.Y);
  EXPECT_FLOAT_EQ(fill.FocusRect.Width, focus.Width);
  EXPECT_FLOAT_EQ(fill.FocusRect.Height, focus.Height);
  // Something was painted at all: a blank image would match a blank direct paint.
  EXPECT_GT(direct.CountOther(kBackground), 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, GDIPFillCache,
    testing::Values(
        TLookCase{"MenuLook", SetMenuLook, MakeRectF(5, 5, 300, 40)},
        TLookCase{"MenuLookAtFractionalOffset", SetMenuLook, MakeRectF(7.25f, 3.5f, 300, 40)},
        TLookCase{"SurroundShadowAndGradientGlow",
                  [](TGDIPFill& f) {
                    SetMenuLook(f);
                    f.SetShadowType(stSurround);
                    f.SetGlow(gmRadialGradient);
                    f.SetBorderWidth(2);
                  },
                  MakeRectF(10, 8, 260, 60)},
        TLookCase{"RadialBodyBottomShadow",
                  [](TGDIPFill& f) {
                    f.SetGradientType(gtRadial);
                    f.SetColor(clWhite);
                    f.SetColorTo(static_cast<TColor>(0x00C08040));
                    f.SetShadowType(stBottom);
                    f.SetShadowOffset(4);
                    f.SetRounding(12);
                    f.SetOpacityTo(120);
                  },
                  MakeRectF(20, 10, 200, 64)},
        TLookCase{"HatchWithFocus",
                  [](TGDIPFill& f) {
                    f.SetGradientType(gtHatch);
                    f.SetHatchStyle(HatchStyleDiagonalCross);
                    f.SetBorderColor(clNavy);
                    f.Focus = true;
                    f.FocusColor = clRed;
                  },
                  MakeRectF(0, 0, 120, 50)}),
    [](const testing::TestParamInfo<TLookCase>& info) { return info.param.Name; });

// Each change is painted anew: the result matches a direct paint of the new state, not the image
// kept from the old one.
TEST(GDIPFillCache, AChangedSizeColourKindOrOpacityPaintsAnew) {
  struct TChange {
    const char* Name;
    std::function<void(TGDIPFill&)> Change;
    TGPFloatRect R;
    int Opacity;
  };
  const TGPFloatRect r = MakeRectF(5, 5, 300, 40);
  const TChange changes[] = {
      {"size", [](TGDIPFill&) {}, MakeRectF(5, 5, 280, 50), 255},
      {"offset by a fraction", [](TGDIPFill&) {}, MakeRectF(5.5f, 5, 300, 40), 255},
      {"colour", [](TGDIPFill& f) { f.SetColor(clRed); }, r, 255},
      {"mirror colour", [](TGDIPFill& f) { f.SetColorMirrorTo(clGreen); }, r, 255},
      {"kind", [](TGDIPFill& f) { f.SetGradientType(gtHorizontal); }, r, 255},
      {"glow", [](TGDIPFill& f) { f.SetGlow(gmNone); }, r, 255},
      {"opacity argument", [](TGDIPFill&) {}, r, 90},
      {"focus", [](TGDIPFill& f) { f.Focus = true; f.FocusColor = clBlack; }, r, 255},
      {"assigned look", [](TGDIPFill& f) {
         TGDIPFill other;
         other.SetColor(clYellow);
         f.Assign(&other);
       }, r, 255},
  };
  for (const TChange& change : changes) {
    SCOPED_TRACE(change.Name);
    TGDIPFill fill;
    SetMenuLook(fill);
    TSurface old(kW, kH, kBackground), changed(kW, kH, kBackground), direct(kW, kH, kBackground);
    fill.Fill(&old.Graphics, r);
    change.Change(fill);
    fill.Fill(&changed.Graphics, change.R, 255, change.Opacity);
    PaintDirect(fill, direct, change.R, change.Opacity);
    EXPECT_LE(LargestDifference(direct, changed), 2);
    EXPECT_GT(LargestDifference(old, changed), 8);
  }
}

// A clip the caller set bounds only part of a direct paint (the glow replaces it), so a clipped
// graphics is painted directly, and the clip is reset afterwards as before.
TEST(GDIPFillCache, AClippedGraphicsIsPaintedDirectly) {
  TGDIPFill fill;
  SetMenuLook(fill);
  const TGPFloatRect r = MakeRectF(5, 5, 300, 40);
  TGPRegion half(MakeRectF(0, 0, 150, kH));
  // The same history on both: an unclipped paint (the fill keeps its image), then a clipped one.
  TSurface kept(kW, kH, kBackground), reference(kW, kH, kBackground);
  fill.Fill(&kept.Graphics, r);
  kept.Graphics.SetClip(&half);
  fill.Fill(&kept.Graphics, r);
  PaintDirect(fill, reference, r);
  reference.Graphics.SetClip(&half);
  PaintDirect(fill, reference, r);
  EXPECT_LE(LargestDifference(kept, reference), 2);
}

// A path gradient over a lone ellipse fading to a transparent outline is drawn as a radial
// gradient; the same ellipse traced as three arcs of 120 degrees keeps the general mesh. Both
// give the same pixels within a few levels.
TEST(GDIPFillCache, AnEllipticalPathGradientMatchesTheMesh) {
  struct TGradient {
    const char* Name;
    ARGB Center, Surround;
  };
  const TGradient gradients[] = {
      {"the fill's glow: white to a transparent body colour", 0x96FFFFFF, 0x00E9F1FA},
      {"opaque dark to a transparent light colour", 0xFF102030, 0x00F0C080},
  };
  const TGPFloatRect box = MakeRectF(20, -15, 280, 120);
  for (const TGradient& g : gradients) {
    SCOPED_TRACE(g.Name);
    TSurface ellipse(kW, kH, kBackground), arc(kW, kH, kBackground);
    for (TSurface* surface : {&ellipse, &arc}) {
      TGPGraphicsPath path;
      if (surface == &ellipse) {
        path.AddEllipse(box);
      } else {
        for (float start : {0.0f, 120.0f, 240.0f}) path.AddArc(box, start, 120);
        path.CloseFigure();
      }
      TGPPathGradientBrush brush(&path);
      brush.SetCenterPointF(MakePointF(box.X + box.Width / 2, box.Y + box.Height / 2));
      brush.SetCenterColor(g.Center);
      ARGB surround = g.Surround;
      int count = 1;
      brush.SetSurroundColors(&surround, count);
      surface->Graphics.SetSmoothingMode(SmoothingModeAntiAlias);
      surface->Graphics.FillPath(&brush, &path);
    }
    EXPECT_LE(LargestDifference(ellipse, arc), 3);
    EXPECT_GT(ellipse.CountOther(kBackground), 5000);
  }
}

}  // namespace
