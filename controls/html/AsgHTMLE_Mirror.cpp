// The mirroring surface of right-to-left markup.
#include "controls/html/AsgHTMLE_Mirror.h"

#include <cmath>

namespace AsgHtml {

void TMirroredHtmlSurface::Run(const TRect& rect, std::u16string_view text, uint32_t flags,
                               TColor color, TColor background) {
  // The run's room reaches from where it starts to the line's end: mirrored, it starts at the
  // room's right side.
  FInner.Run(Mirror(rect), text, (flags & ~DT_CENTER) | DT_RIGHT | DT_RTLREADING, color, background);
}

void TMirroredHtmlSurface::Line(const std::vector<TPoint>& points, TColor color) {
  std::vector<TPoint> mirrored = points;
  for (TPoint& p : mirrored) p.X = MirrorX(p.X);
  FInner.Line(mirrored, color);
}

void TMirroredHtmlSurface::SystemIcon(const String& name, bool large, TPoint at, bool stretch,
                                      double scale) {
  int width = 0;
  if (const TRasterImage* icon = FindSystemIcon(name, large))
    width = stretch ? static_cast<int>(std::lround(icon->Width * scale)) : icon->Width;
  FInner.SystemIcon(name, large, TPoint{FAxis - at.X - width, at.Y}, stretch, scale);
}

void TMirroredHtmlSurface::Control(const TControlLook& look) {
  TControlLook mirrored = look;
  mirrored.X = FAxis - look.X - look.Width;
  FInner.Control(mirrored);
}

}  // namespace AsgHtml
