// The fill's kept image: the animations of the smooth controls repaint the same fill every 10 to
// 20 ms, and rasterising its gradients, shadow and glow each time costs far more than copying the
// pixels of the last paint. Over-compositing is associative, so the fill painted onto a clear
// image and that image drawn over the target give the target's pixels within rounding.
#include <algorithm>
#include <cmath>

#include "controls/graphics/GDIPCallLog.h"
#include "controls/graphics/GDIPFill.h"

namespace {

// Room around the rectangle for the border's half-width and the antialiased edge.
int ImageMargin(int borderWidth) { return std::max(borderWidth, 0) + 2; }

// Fills larger than this are painted directly: their image would cost more memory than it saves.
constexpr double kMaxKeptPixels = 1 << 20;

}  // namespace

struct TGDIPFill::TPainted {
  // What the pixels were painted for.
  uint64_t LookStamp = 0;
  float Width = 0, Height = 0, FracX = 0, FracY = 0;
  TOpacities Opacities{};
  int Smoothing = -1;
  bool Focus = false;
  TColor FocusColor = 0;
  // The image, its world origin relative to the rectangle's whole-pixel corner, and the body and
  // focus rectangles relative to that corner.
  std::unique_ptr<TGPBitmap, TObjectFree> Image;
  int Margin = 0;
  TGPFloatRect Body, Focused;

  bool Shows(uint64_t stamp, const TGPFloatRect& r, float fx, float fy, const TOpacities& o,
             int smoothing, bool focus, TColor focusColor) const {
    return Image && LookStamp == stamp && Width == r.Width && Height == r.Height && FracX == fx &&
           FracY == fy && Opacities.Border == o.Border && Opacities.Color == o.Color &&
           Opacities.ColorTo == o.ColorTo && Opacities.Mirror == o.Mirror &&
           Opacities.MirrorTo == o.MirrorTo && Smoothing == smoothing && Focus == focus &&
           FocusColor == focusColor;
  }
};

void TGDIPFill::TPaintedFree::operator()(TPainted* painted) const { delete painted; }

bool TGDIPFill::Cacheable(TGPGraphics* g, const TGPFloatRect& rect) const {
  // A call log watches the painter's own steps; pictures change without the fill knowing.
  if (ActiveGPCallLog() != nullptr) return false;
  if (!FPicture->Empty() || !FBackGroundPicture->Empty()) return false;
  // Hatches line up with the device's pixels, which an image at another origin would shift.
  if (FGradientType == gtHatch || FGradientMirrorType == gtHatch) return false;
  if (!(rect.Width > 1 && rect.Height > 1)) return false;
  if (static_cast<double>(rect.Width) * rect.Height > kMaxKeptPixels) return false;
  if (!std::isfinite(rect.X) || !std::isfinite(rect.Y)) return false;
  // A clip of the caller's bounds part of the painting only (the glow replaces it), which an
  // image drawn in one piece cannot repeat.
  return g->NativeHandle() != nullptr && !g->NativeHandle()->Clip.has_value();
}

TGPFloatRect TGDIPFill::PaintCached(TGPGraphics* g, const TGPFloatRect& rect, const TOpacities& o) {
  const float cornerX = std::floor(rect.X), cornerY = std::floor(rect.Y);
  const float fx = rect.X - cornerX, fy = rect.Y - cornerY;
  const int smoothing = g->GetSmoothingMode();
  if (!FPainted) FPainted.reset(new TPainted);
  TPainted& kept = *FPainted;
  if (!kept.Shows(FLookStamp, rect, fx, fy, o, smoothing, Focus, FocusColor)) {
    const int margin = ImageMargin(FBorderWidth);
    const int width = static_cast<int>(std::ceil(fx + rect.Width)) + 2 * margin;
    const int height = static_cast<int>(std::ceil(fy + rect.Height)) + 2 * margin;
    kept.Image.reset(new TGPBitmap(width, height, PixelFormat32bppARGB));
    TGPGraphics painter(kept.Image.get());
    if (smoothing >= 0) painter.SetSmoothingMode(static_cast<GpSmoothingMode>(smoothing));
    const float m = static_cast<float>(margin);
    const TGPFloatRect body = PaintDirect(&painter, MakeRectF(m + fx, m + fy, rect.Width, rect.Height), o);
    kept.Body = MakeRectF(body.X - m, body.Y - m, body.Width, body.Height);
    kept.Focused = MakeRectF(FocusRect.X - m, FocusRect.Y - m, FocusRect.Width, FocusRect.Height);
    kept.Margin = margin;
    kept.LookStamp = FLookStamp;
    kept.Width = rect.Width;
    kept.Height = rect.Height;
    kept.FracX = fx;
    kept.FracY = fy;
    kept.Opacities = o;
    kept.Smoothing = smoothing;
    kept.Focus = Focus;
    kept.FocusColor = FocusColor;
  }
  g->DrawImage(kept.Image.get(), static_cast<int>(cornerX) - kept.Margin,
               static_cast<int>(cornerY) - kept.Margin);
  FocusRect = MakeRectF(cornerX + kept.Focused.X, cornerY + kept.Focused.Y, kept.Focused.Width,
                        kept.Focused.Height);
  return MakeRectF(cornerX + kept.Body.X, cornerY + kept.Body.Y, kept.Body.Width,
                   kept.Body.Height);
}
