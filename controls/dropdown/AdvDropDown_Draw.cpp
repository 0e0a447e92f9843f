// The drawing routines of the drop-down unit: gradients and boxes, colour mixing, image and text
// placement, text measuring and truncation.
#include <algorithm>
#include <cmath>

#include "controls/dropdown/AdvDropDown.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/TextCompare.h"

namespace AdvDropDown {

namespace {

// Rounding to nearest, ties to even, as the toolchain's Round.
int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// A TColor holds red in the lowest byte, so shift 0 gives red, 8 green and 16 blue. System colours
// must go through ColorToRGB first, as they carry no channels.
uint8_t Channel(TColor rgb, int shift) { return static_cast<uint8_t>((rgb >> shift) & 0xFF); }

TColor Rgb(int r, int g, int b) {
  // Clamping keeps an out-of-range result from spilling into the neighbouring channel's byte.
  auto clamp = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return static_cast<TColor>(clamp(r) | (clamp(g) << 8) | (clamp(b) << 16));
}

}  // namespace

void DrawGradient(TCanvas* canvas, TColor fromColor, TColor toColor, bool horizontal,
                  const TRect& rect, int steps) {
  if (!canvas) return;
  // Guards the divisions by steps below; a single step fills the area with the starting colour.
  if (steps <= 0) steps = 1;
  const TColor from = ColorToRGB(fromColor);
  const TColor to = ColorToRGB(toColor);
  const double band = horizontal ? (rect.Right - 1 - rect.Left) / static_cast<double>(steps)
                                 : (rect.Bottom - 1 - rect.Top) / static_cast<double>(steps);
  for (int i = 0; i < steps; ++i) {
    auto mix = [&](int shift) {
      int a = Channel(from, shift), b = Channel(to, shift);
      // The last band stops one step short of the target: from 0 to 160 in 80 steps, band 79 gets
      // 158.
      return a + RoundEven(i * (b - a) / static_cast<double>(steps));
    };
    TColor color = Rgb(mix(0), mix(8), mix(16));
    canvas->Pen()->SetColor(color);
    canvas->Brush()->SetColor(color);
    canvas->Brush()->SetStyle(bsSolid);
    // Band edges are whole pixels; a band is one pixel wider so neighbours leave no gap.
    const int offset = RoundEven(i * band);
    // With more steps than pixels, bands share a pixel and the later one wins. A width of 23 in 80
    // steps gives a band of 0.275, a size of 1 and a last offset of 22, so the right edge is still
    // reached.
    const int size = RoundEven(band) + 1;
    if (horizontal) {
      const int x = rect.Left + offset;
      canvas->FillRect({x, rect.Top, x + size, rect.Bottom});
    } else {
      const int y = rect.Top + offset;
      canvas->FillRect({rect.Left, y, rect.Right, y + size});
    }
  }
}

TColor BlendColor(TColor color1, TColor color2, int percent) {
  // The percentage is the share of color1. At either end the colour is returned as passed, so a
  // system colour stays one; in between, 25 % of 200 and 100 gives 125.
  if (percent >= 100) return color1;
  if (percent <= 0) return color2;
  const TColor c1 = ColorToRGB(color1), c2 = ColorToRGB(color2);
  const double p = percent / 100.0;
  auto mix = [&](int shift) {
    return RoundEven(p * Channel(c1, shift) + (1 - p) * Channel(c2, shift));
  };
  return Rgb(mix(0), mix(8), mix(16));
}

TColor ShadeColor(TColor color, int percentR, int percentG, int percentB) {
  const TColor c = ColorToRGB(color);
  auto shade = [](int channel, int percent) {
    if (channel == 0) return std::max(0, percent);
    // The percentage is added to 100 and capped there, so a nonzero channel can be darkened but
    // not brightened: -10 turns 200 into 180, +10 leaves 200. Results below zero, from less than
    // -100, are clamped by Rgb.
    return RoundEven(std::min(100, percent + 100) / 100.0 * channel);
  };
  return Rgb(shade(Channel(c, 0), percentR), shade(Channel(c, 8), percentG),
             shade(Channel(c, 16), percentB));
}

void DrawBackgroundBox(TCanvas* canvas, const TRect& rect, TColor color,
                       TGradientDirection direction, int borderWidth, TColor borderColor,
                       TColor colorTo) {
  if (!canvas) return;
  // colorTo decides between gradient and plain fill. With both colours clNone the background stays
  // and just the border may be drawn.
  if (colorTo != clNone) {
    DrawGradient(canvas, color, colorTo, direction == TGradientDirection::gdHorizontal, rect, 80);
  } else if (color != clNone) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    canvas->Pen()->SetColor(color);
    canvas->FillRect(rect);
  }
  if (borderColor != clNone && borderWidth > 0) {
    // A clear brush keeps Rectangle from filling over the background just painted.
    canvas->Brush()->SetStyle(bsClear);
    canvas->Pen()->SetWidth(borderWidth);
    canvas->Pen()->SetColor(borderColor);
    canvas->Rectangle(rect);
    canvas->Pen()->SetWidth(1);
  }
}

void DrawImageText(TCanvas* canvas, TRect rect, const String& text, int imageIndex,
                   TCustomImageList* images) {
  if (!canvas) return;
  bool imageDrawn = false;
  if (imageIndex >= 0 && images) {
    images->Draw(canvas, rect.Left + 4, rect.Top + (rect.Height() - images->Height()) / 2,
                 imageIndex);
    // Changes the local copy of the rectangle. With a 16 pixel wide image at Left 0, the image
    // sits at 4 and the text begins at 24, left-aligned.
    rect.Left += images->Width() + 8;
    imageDrawn = true;
  }
  if (text.empty()) return;
  uint32_t format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
  if (!imageDrawn) format |= DT_CENTER;
  canvas->Brush()->SetStyle(bsClear);
  DrawText(canvas->Handle(), text, rect, format);
}

void CopyTransparentBitmap(TCanvas* canvas, TBitmap* bitmap, TColor backColor,
                           const TRect& rect) {
  if (!canvas || !bitmap || bitmap->Empty()) return;
  TBitmap copy;
  copy.SetWidth(bitmap->Width());
  copy.SetHeight(bitmap->Height());
  TRect whole{0, 0, bitmap->Width(), bitmap->Height()};
  copy.Canvas()->Brush()->SetColor(backColor);
  // The colour of the top left pixel counts as transparent and is replaced by backColor. This
  // happens in the copy, so the caller's bitmap stays as it was.
  copy.Canvas()->BrushCopy(whole, bitmap, whole, bitmap->Canvas()->Pixels(0, 0));
  canvas->CopyRect(rect, copy.Canvas(), {0, 0, rect.Width(), rect.Height()});
}

TSize TextExtent(TCanvas* canvas, const String& text) {
  if (!canvas || text.empty()) return {0, 0};
  TRect r{0, 0, 1000, 500};
  // DT_CALCRECT measures without drawing, and as the rectangle starts at 0, 0 its right and bottom
  // are the size. The result depends on the font the caller has set on the canvas.
  DrawText(canvas->Handle(), text, r, DT_CALCRECT | DT_SINGLELINE);
  return {r.Right, r.Bottom};
}

String TruncateText(TCanvas* canvas, const String& text, int maxWidth, bool ellipsis) {
  if (!canvas || TextExtent(canvas, text).cx <= maxWidth) return text;
  // Shortens one character at a time and measures each try, ellipsis included, so the first that
  // fits is the longest. The test before the decrement lets n reach 0 without wrapping below it.
  for (size_t n = text.size(); n-- > 0;) {
    String head = text.substr(0, n) + (ellipsis ? u"..." : u"");
    if (TextExtent(canvas, head).cx < maxWidth) return head;
  }
  // Reached when not even the shortest try is narrower than maxWidth; the text then comes back
  // whole.
  return text;
}

TSize HtmlTextExtent(TCanvas* canvas, const String& text, const TRect& rect,
                     TCustomImageList* images) {
  if (!canvas || text.empty()) return {0, 0};
  THtmlRenderOptions options;
  options.Images = images;
  // Runs the renderer's layout for its size alone, so measuring follows the same rules as drawing.
  options.MeasureOnly = true;
  options.UrlColor = clBlue;
  options.ShadowColor = clGray;
  THtmlRenderResult result;
  RenderHtmlText(canvas, text, rect, options, result);
  return {result.WidthOut, result.HeightOut};
}

String CaseFold(const String& text, bool caseSensitive) {
  // Folding both sides with the same flag lets callers compare the results directly in either
  // mode.
  return caseSensitive ? text : AnsiUpperCase(text);
}

}  // namespace AdvDropDown
