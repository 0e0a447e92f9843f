/*
 * Works out where a window's shadow falls, how dark it is, and what colour the program's stacked
 * windows show at a screen point. ComposedScreenPixel walks the top-level windows downwards and
 * calls itself for whatever lies beneath a translucent or shadowed spot. DropShadowDepth and
 * ShadePixel supply the shadow's part.
 */
#include "platform/win/DropShadow.h"

#include <algorithm>

#include "platform/win/WindowStyles.h"
#include "platform/win/WindowSystem.h"

bool CastsDropShadow(const TWindow* window) {
  return window && window->IsTopLevel() && !window->Destroyed && window->Class &&
         (window->Class->Style & CS_DROPSHADOW) && (window->Style & WS_VISIBLE);
}

// For a window at (10,10)-(110,60) the strips are (110,14)-(114,64) and (14,60)-(110,64). The
// corner belongs to the right strip alone, so no pixel is darkened twice.
std::vector<TRect> DropShadowStrips(const TRect& r) {
  const int s = DropShadowSize;
  // A window smaller than the offset still casts its strips from its own corner.
  return {Rect(r.Right, std::min(r.Top + s, r.Bottom), r.Right + s, r.Bottom + s),
          Rect(std::min(r.Left + s, r.Right), r.Bottom, r.Right, r.Bottom + s)};
}

int DropShadowDepth(const TRect& windowRect, TPoint point) {
  // With a right edge of 110, a point at X 111 beside the window has depth 1 + 1 = 2; in the
  // corner the larger of the two distances counts.
  for (const TRect& strip : DropShadowStrips(windowRect))
    if (PtInRect(strip, point))
      return std::max(point.X - windowRect.Right, point.Y - windowRect.Bottom) + 1;
  return 0;
}

uint32_t ShadePixel(uint32_t rgb, int depth) {
  // Per cent of the colour beneath kept: 56 next to the window, 86 at the strip's outer edge.
  const uint32_t keep = static_cast<uint32_t>(46 + 10 * std::clamp(depth, 1, DropShadowSize));
  // Integer division rounds down: a channel of 200 at depth 1 becomes 200 * 56 / 100 = 112.
  auto channel = [rgb, keep](int shift) { return ((rgb >> shift & 0xFF) * keep / 100) << shift; };
  return channel(16) | channel(8) | channel(0);
}

namespace {

uint32_t BlendOnto(uint32_t argb, uint32_t below) {
  const uint32_t a = argb >> 24;
  auto channel = [a, argb, below](int shift) {
    uint32_t src = (argb >> shift) & 0xFF, dst = (below >> shift) & 0xFF;
    // Adding 127 rounds to the nearest value: 255 at alpha 128 over 0 gives 128.
    return ((src * a + dst * (255 - a) + 127) / 255) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

}  // namespace

bool ComposedScreenPixel(const TWindow* above, TPoint screen, uint32_t& rgb) {
  rgb = 0;
  if (!HasWindowSystem()) return false;
  const auto& tops = WindowSystem().Desktop()->Children;
  auto it = tops.begin();
  if (above) {
    it = std::find(tops.begin(), tops.end(), above);
    if (it == tops.end()) return false;
    ++it;
  }
  for (; it != tops.end(); ++it) {
    const TWindow* window = *it;
    if (!(window->Style & WS_VISIBLE) || !window->Native) continue;
    if (window->HoldsPoint(window->Rect, screen)) {
      const uint32_t argb =
          LayeredShownPixel(window->Layered, window->Native->Surface(),
                            screen.X - window->Rect.Left, screen.Y - window->Rect.Top);
      // A fully transparent pixel lets the search go on to the next window.
      if (argb >> 24 == 0) continue;
      uint32_t below = 0;
      // When nothing lies beneath, below stays black.
      if (argb >> 24 != 255) ComposedScreenPixel(window, screen, below);
      rgb = BlendOnto(argb, below);
      return true;
    }
    if (const int depth = CastsDropShadow(window) ? DropShadowDepth(window->Rect, screen) : 0) {
      uint32_t below = 0;
      ComposedScreenPixel(window, screen, below);
      rgb = ShadePixel(below, depth);
      return true;
    }
  }
  return false;
}
