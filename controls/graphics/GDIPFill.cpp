// The fill's painter and the geometry it shares with the other painters.
#include "controls/graphics/GDIPFill.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/GdiPlusObjects.h"
#include "platform/rtl/RtlMath.h"
#include "platform/win/Clipboard.h"

namespace {

int NearestInt(double v) { return static_cast<int>(Round(v)); }

// The smoothing mode of a graphics, put back when the scope ends.
class TSmoothingScope {
 public:
  // The initialiser reads the current mode before the body sets the new one, so FSaved holds the
  // caller's mode. The scope keeps a bare pointer, so the graphics has to outlive it.
  TSmoothingScope(TGPGraphics* g, GpSmoothingMode mode)
      : FGraphics(g), FSaved(g->GetSmoothingMode()) {
    g->SetSmoothingMode(mode);
  }
  ~TSmoothingScope() {
    // A negative saved value is not put back; in that case the graphics keeps the mode this scope
    // set.
    if (FSaved >= 0) FGraphics->SetSmoothingMode(static_cast<GpSmoothingMode>(FSaved));
  }
  TSmoothingScope(const TSmoothingScope&) = delete;
  TSmoothingScope& operator=(const TSmoothingScope&) = delete;

 private:
  TGPGraphics* FGraphics;
  int FSaved;
};

// Two lines give the three corners and CloseFigure supplies the third side, so the corners can be
// given in either direction. The caller owns the returned path.
TGPPathPtr Triangle(float x1, float y1, float x2, float y2, float x3, float y3) {
  TGPPathPtr path(new TGPGraphicsPath);
  path->AddLine(x1, y1, x2, y2);
  path->AddLine(x2, y2, x3, y3);
  path->CloseFigure();
  return path;
}

// One pixel more on every side: {10, 20, 100, 50} becomes {9, 19, 102, 52}. A linear gradient
// brush repeats outside its rectangle, so a brush made exactly as large as the painted area can
// show the opposite end's colour along an edge.
TGPFloatRect Grown(const TGPFloatRect& r) { return {r.X - 1, r.Y - 1, r.Width + 2, r.Height + 2}; }

// The glow's fading band with its two corner triangles.
void GlowBand(TGPGraphics* g, const TGPFloatRect& band, ARGB from, ARGB to, const TGPPathPtr& left,
              const TGPPathPtr& right) {
  // One brush serves all three shapes, so their shades agree where they meet. The gradient runs
  // only vertically, so the triangles may lie to the left and right of the band, but they must
  // stay within its height.
  TGPLinearGradientBrush brush(Grown(band), from, to, LinearGradientModeVertical);
  g->FillPath(&brush, left.get());
  g->FillPath(&brush, right.get());
  g->FillRectangle(&brush, band);
}

}  // namespace

namespace {

// How far from the outline towards the centre a shadow fades in, as a share of the way.
constexpr float kShadowFade = 0.1f;
// Pixels between the end of the fade and the plain inside: the mesh's rasteriser samples its
// patches elsewhere than at pixel centres, so a pixel on the fade's inner edge takes the mesh's
// colour there, as in a shadow painted as one mesh.
constexpr double kShadowInsideClearance = 1.5;
// Pixels of the shadow's even colour that the ring's mesh reaches past the plain inside, so that
// every pixel outside the inside is one the mesh covers.
constexpr double kShadowRingOverlap = 1.5;

// The shadow's path gradient, its even colour from kShadowFade up to solidTo (1: the centre).
// The mesh is made only between the first and the last position, so a blend that ends short of
// the centre leaves the inside untouched.
void FillShadowMesh(TGPGraphics* g, TGPGraphicsPath* path, ARGB color, float solidTo) {
  // In a path gradient's blend, position 0 is the outline and 1 the centre. The first colour is
  // fully transparent, the other two are the shadow's own, so the fade happens between 0 and
  // kShadowFade and the rest is even. solidTo must be greater than kShadowFade to keep the
  // positions ascending.
  TGPPathGradientBrush brush(path);
  brush.SetWrapMode(WrapModeClamp);
  ARGB colors[3] = {0, color, color};
  float positions[3] = {0, kShadowFade, solidTo};
  brush.SetInterpolationColors(colors, positions, 3);
  g->FillPath(&brush, path);
}

// The shortest distance from (x, y) to the flattened outline, or 0 when (x, y) lies outside
// the outline's bounds.
double DistanceToOutline(const GpPath& path, double x, double y) {
  // The value -1 means that no segment has been measured yet; an outline without points leaves it
  // there and the final max turns it into 0.
  double nearest = -1;
  for (const auto& figure : path.Flatten()) {
    for (size_t i = 0; i < figure.size(); ++i) {
      const auto& a = figure[i];
      // The index wraps round, so the segment from the last point back to the first is measured
      // too, and a figure counts as closed even if it was left open.
      const auto& b = figure[(i + 1) % figure.size()];
      const double dx = b.X - a.X, dy = b.Y - a.Y, length2 = dx * dx + dy * dy;
      // t is how far along the segment the nearest point lies, and the clamp keeps it between the
      // ends. For a segment from (0, 0) to (10, 0) and the point (13, 4), t is 1.3, clamped to 1,
      // and the distance is 5. A segment of no length takes t = 0, which avoids a division by zero
      // and measures to its single point.
      double t = length2 > 0 ? ((x - a.X) * dx + (y - a.Y) * dy) / length2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      const double d = std::hypot(a.X + t * dx - x, a.Y + t * dy - y);
      if (nearest < 0 || d < nearest) nearest = d;
    }
  }
  return std::max(nearest, 0.0);
}

}  // namespace

// With solidTo at 1 the even colour reaches the centre, so a single mesh covers the whole path and
// no clip is touched.
void FillShadowPathMeshed(TGPGraphics* g, TGPGraphicsPath* path, ARGB color) {
  FillShadowMesh(g, path, color, 1);
}

// The even inside is most of a shadow's area and cost nothing but a plain fill, while a mesh
// costs per pixel: the inside (the outline shrunk towards the gradient's centre past the fade) is
// filled plainly, and the mesh is drawn only over the ring outside it. The two meet along a
// whole-pixel region used as a clip both ways, so each pixel is painted by exactly one of them.
bool FillShadowPath(TGPGraphics* g, TGPGraphicsPath* path, ARGB color) {
  GpGraphics* native = g->NativeHandle();
  const GpPath* shape = path->NativeHandle();
  // A call log watches the painter's own steps; a caller's clip would have to be combined with
  // the split's and put back.
  if (ActiveGPCallLog() != nullptr || native == nullptr || native->Clip.has_value() ||
      shape == nullptr || shape->Points.empty()) {
    FillShadowPathMeshed(g, path, color);
    return false;
  }
  // The gradient's centre: the mean of the path's points.
  double cx = 0, cy = 0;
  // The mean is taken over the stored points, not the flattened ones, so it can differ from the
  // centre of the bounds. The test for empty points above keeps the divisions below from dividing
  // by zero.
  for (const GpPathPoint& p : shape->Points) cx += p.X, cy += p.Y;
  cx /= static_cast<double>(shape->Points.size());
  cy /= static_cast<double>(shape->Points.size());
  const TGPFloatRect bounds = path->GetBounds();
  // A centre on or outside the bounds gives a reach of 0, which sends the shadow to the single
  // mesh below.
  const bool centred = cx > bounds.X && cx < bounds.X + bounds.Width && cy > bounds.Y &&
                       cy < bounds.Y + bounds.Height;
  // Each edge of the shrunk outlines lies its share of the way times the centre's distance
  // from the edge inside it: the inside must stay a pixel clear of the antialiased outline.
  const double reach = centred ? DistanceToOutline(*shape, cx, cy) : 0;
  // The fade must be at least a pixel wide, which takes a reach of about 10: a reach of 9 gives
  // 0.9 and the single mesh, a reach of 40 gives 4 and the split. The test also keeps a reach of 0
  // away from the divisions that follow.
  if (reach * kShadowFade < 1) {
    FillShadowPathMeshed(g, path, color);
    return false;
  }
  // Both values are shares of the way from the outline to the centre, so the pixel constants are
  // divided by reach. With a reach of 40, insideFrom is 0.1 + 0.0375 = 0.1375 and solidTo is
  // 0.175. At the smallest reach let through, about 10, solidTo is about 0.4, so it stays below 1.
  const double insideFrom = kShadowFade + kShadowInsideClearance / reach;
  const float solidTo = static_cast<float>(insideFrom + kShadowRingOverlap / reach);
  // The copy takes the whole shape and only its coordinates are changed afterwards, so the inside
  // keeps the figures and the fill mode of the original.
  TGPGraphicsPath inside(shape->FillMode);
  *inside.NativeHandle() = *shape;
  const double keep = 1 - insideFrom;
  // Every point moves towards the centre by the same share. With keep at 0.8625, a point 40 pixels
  // from the centre ends up 34.5 from it: 5.5 pixels inside, made of 4 for the fade and 1.5 for
  // the clearance.
  for (GpPathPoint& p : inside.NativeHandle()->Points) {
    p.X = static_cast<REAL>(cx + keep * (p.X - cx));
    p.Y = static_cast<REAL>(cy + keep * (p.Y - cy));
  }
  TGPRegion region(&inside);
  TGPSolidBrush plain(color);
  // The original path is filled, but the clip lets only the shrunk inside through, so the edge
  // between the two parts is decided by the region alone.
  g->SetClip(&region, CombineModeReplace);
  g->FillPath(&plain, path);
  // The clip has to be cleared before the exclusion: excluding the region from a clip that is that
  // same region would leave nothing to draw the ring in.
  g->ResetClip();
  g->SetClip(&region, CombineModeExclude);
  FillShadowMesh(g, path, color, solidTo);
  // The graphics goes back without a clip, which is how it arrived, because a graphics with a clip
  // took the meshed way above.
  g->ResetClip();
  return true;
}

UINT GDIPFillClipboardFormat() {
  static const UINT format = RegisterClipboardFormat(u"GDI+ Fill");
  return format;
}

// --- Geometry ----------------------------------------------------------------------------------

void AddRoundRectFigure(TGPGraphicsPath* path, const TGPFloatRect& r, int radius,
                        TFillRoundingType roundingType) {
  const float x = r.X, y = r.Y, w = r.Width, h = r.Height;
  // AddArc takes the box of the whole ellipse, hence the diameter d, while the straight edges
  // start and stop at rad. With a rectangle at (10, 20) of 100 by 50 and radius 8, the top-left
  // arc runs from (10, 28) to (18, 20) in a 16 by 16 box, and the top edge goes on from (18, 20)
  // to (102, 20).
  const float rad = static_cast<float>(radius), d = 2 * rad;
  auto topLeft = [&] { path->AddArc(x, y, d, d, 180, 90); };
  auto topRight = [&] { path->AddArc(x + w - d, y, d, d, 270, 90); };
  auto bottomRight = [&] { path->AddArc(x + w - d, y + h - d, d, d, 0, 90); };
  auto bottomLeft = [&] { path->AddArc(x, y + h - d, d, d, 90, 90); };
  switch (roundingType) {
    case rtNone:
      path->AddLine(x, y, x + w, y);
      path->AddLine(x + w, y, x + w, y + h);
      path->AddLine(x + w, y + h, x, y + h);
      path->AddLine(x, y + h, x, y);
      break;
    case rtTop:
      topLeft();
      path->AddLine(x + rad, y, x + w - rad, y);
      topRight();
      path->AddLine(x + w, y + rad, x + w, y + h);
      path->AddLine(x + w, y + h, x, y + h);
      path->AddLine(x, y + h, x, y + rad);
      break;
    case rtBottom:
      path->AddLine(x, y, x + w, y);
      path->AddLine(x + w, y, x + w, y + h - rad);
      bottomRight();
      path->AddLine(x + w - rad, y + h, x + rad, y + h);
      bottomLeft();
      path->AddLine(x, y + h - rad, x, y);
      break;
    case rtBoth:
      topLeft();
      path->AddLine(x + rad, y, x + w - rad, y);
      topRight();
      path->AddLine(x + w, y + rad, x + w, y + h - rad);
      bottomRight();
      path->AddLine(x + w - rad, y + h, x + rad, y + h);
      bottomLeft();
      path->AddLine(x, y + h - rad, x, y + rad);
      break;
    case rtLeft:
      topLeft();
      // This line stops short of the square right corner and the next one starts at the corner
      // itself. GDI+ joins consecutive pieces of an open figure with a straight line, which
      // completes the edge; the bottom edge is completed the same way.
      path->AddLine(x + rad, y, x + w - rad, y);
      path->AddLine(x + w, y, x + w, y + h);
      path->AddLine(x + w - rad, y + h, x + rad, y + h);
      bottomLeft();
      path->AddLine(x, y + h - rad, x, y + rad);
      break;
    case rtRight:
      path->AddLine(x, y, x + w - rad, y);
      topRight();
      path->AddLine(x + w, y + rad, x + w, y + h - rad);
      bottomRight();
      path->AddLine(x + w - rad, y + h, x, y + h);
      path->AddLine(x, y + h - rad, x, y + rad);
      break;
  }
  // Closing joins the last point to the first, and it also keeps a further figure added to the
  // same path from being connected to this one.
  path->CloseFigure();
}

TGPPathPtr CreateRoundRectPath(const TGPFloatRect& r, int radius, TFillRoundingType roundingType) {
  TGPPathPtr path(new TGPGraphicsPath(FillModeAlternate));
  AddRoundRectFigure(path.get(), r, radius, roundingType);
  return path;
}

// Paints the body according to the gradient type, then the outline as a separate step. The two are
// independent: gtNone with an outline colour paints an outline alone. A null graphics is ignored.
void FillGradientPart(const TFillPartParams& p) {
  TGPGraphics* g = p.Graphics;
  if (g == nullptr) return;
  const TGPFloatRect& r = p.R;
  ARGB from = MakeColorAlpha(p.Opacity, p.Color), to = MakeColorAlpha(p.OpacityTo, p.ColorTo);
  // The gradient brushes below are built from R even when a path is filled, so the path only
  // decides which pixels are painted, not how the colours run.
  auto paint = [&](TGPBrush* brush) {
    if (p.UsePath) {
      g->FillPath(brush, p.Path);
    } else {
      g->FillRectangle(brush, r);
    }
  };
  switch (p.GradientType) {
    case gtSolid: {
      TGPSolidBrush brush(from);
      paint(&brush);
      break;
    }
    case gtVertical:
    case gtHorizontal:
    case gtForwardDiagonal:
    case gtBackwardDiagonal: {
      // The table is indexed by the distance from gtVertical, so its order must match the
      // enumerators: vertical, horizontal, forward and backward diagonal, with consecutive values.
      // Reordering either side alone would paint the wrong direction.
      static const GpLinearGradientMode kModes[] = {
          LinearGradientModeVertical, LinearGradientModeHorizontal,
          LinearGradientModeForwardDiagonal, LinearGradientModeBackwardDiagonal};
      TGPLinearGradientBrush brush(Grown(r), from, to, kModes[p.GradientType - gtVertical]);
      brush.SetGammaCorrection(true);
      paint(&brush);
      // The brush starts one pixel above r, so the top row is already a little past the start
      // colour; this row is laid over it in the start colour itself. It is a full-width rectangle
      // even when a path was filled, and only these four gradient types honour FirstLine.
      if (p.FirstLine) {
        TGPSolidBrush line(from);
        g->FillRectangle(&line, r.X, r.Y, r.Width, 1);
      }
      break;
    }
    case gtAngle: {
      TGPLinearGradientBrush brush(Grown(r), from, to, static_cast<float>(p.Angle), true);
      brush.SetGammaCorrection(true);
      paint(&brush);
      break;
    }
    case gtHatch: {
      TGPHatchBrush brush(p.Hatch, from, to);
      paint(&brush);
      break;
    }
    case gtTexture:
      if (p.UsePath) {
        FillTexturePath(p.Texture, g, p.Path);
      } else {
        FillTextureRect(p.Texture, g, r);
      }
      break;
    default:  // gtRadial, gtPath and gtNone paint no body here
      break;
  }
  // No outline colour means no pen at all. The outline uses Opacity, not OpacityTo.
  if (p.OutlineColor == clNone) return;
  TGPPen pen(MakeColorAlpha(p.Opacity, p.OutlineColor), static_cast<float>(p.OutlineWidth));
  pen.SetDashStyle(p.OutlineDash);
  if (p.UsePath) {
    g->DrawPath(&pen, p.Path);
  } else {
    g->DrawRectangle(&pen, r);
  }
}

void FillRadialPart(TGPGraphics* g, const TGPFloatRect& r, TColor color, TColor colorTo,
                    int opacity, int opacityTo, bool topMode, int radius,
                    TFillRoundingType roundingType) {
  if (g == nullptr) return;
  ARGB from = MakeColorAlpha(opacity, color), to = MakeColorAlpha(opacityTo, colorTo);
  TGPPathPtr outline = CreateRoundRectPath(r, radius, roundingType);
  // The underlay has the colour of the ellipse's rim, so the parts of the rectangle the ellipse
  // does not reach, such as the corners, continue the gradient's edge.
  TGPSolidBrush underlay(topMode ? from : to);
  g->FillPath(&underlay, outline.get());
  TGPRegion clip(outline.get());
  // The gradient is painted with a plain rectangle further down, so this clip is what keeps it
  // inside the rounded corners. Replace drops a clip the caller had set.
  g->SetClip(&clip, CombineModeReplace);
  TGPGraphicsPath ellipse;
  // The ellipse is one and a half times as tall as r. For r from 0 to 40 it spans -20 to 40 in
  // topMode, with the bright point at 0, and 0 to 60 otherwise, with the bright point at 40. The
  // bright point is therefore not the ellipse's middle, and it has to be set explicitly.
  ellipse.AddEllipse(r.X, topMode ? r.Y - r.Height / 2 : r.Y, r.Width, 1.5f * r.Height);
  TGPPathGradientBrush brush(&ellipse);
  brush.SetCenterPointF(MakePointF(r.X + r.Width / 2, topMode ? r.Y : r.Y + r.Height));
  brush.SetCenterColor(topMode ? to : from);
  ARGB surround = topMode ? from : to;
  int count = 1;
  brush.SetSurroundColors(&surround, count);
  g->FillRectangle(&brush, r);
  g->ResetClip();
}

void GetAspectSize(double& width, double& height, TPictureMode mode, double pictureWidth,
                   double pictureHeight, double rectWidth, double rectHeight) {
  // The results are cleared first, so the early return for a size of 0 or less leaves 0 by 0.
  width = height = 0;
  if (pictureWidth <= 0 || pictureHeight <= 0 || rectWidth <= 0 || rectHeight <= 0) return;
  // Both sides must be strictly smaller for the picture to keep its size. A picture too large in
  // only one direction is scaled to fit, also in pmNormal.
  if (mode == pmNormal && pictureWidth < rectWidth && pictureHeight < rectHeight) {
    width = pictureWidth;
    // A rectangle relatively wider than the picture is limited by its height, otherwise by its
    // width. A 200 by 100 picture in a 300 by 300 rectangle compares 1 with 2, takes the width and
    // becomes 300 by 150.
    height = pictureHeight;
  } else if (rectWidth / rectHeight > pictureWidth / pictureHeight) {
    height = rectHeight;
    width = pictureWidth * rectHeight / pictureHeight;
  } else {
    width = rectWidth;
    height = pictureHeight * rectWidth / pictureWidth;
  }
}

void DrawFillPicture(TGPGraphics* g, bool aspectRatio, TPictureMode aspectMode,
                     TAdvGDIPPicture* picture, TFillPicturePosition position, int w, int h,
                     const TRect& r, int x, int y) {
  if (g == nullptr || picture == nullptr || picture->Empty()) return;
  int left = r.Left, top = r.Top, right = r.Right, bottom = r.Bottom;
  // Centring moves only left or top, so it must run before dest is built. A picture larger than
  // the rectangle gets a negative shift and overhangs both sides: a width of 100 in 60 moves left
  // by -20.
  auto centreH = [&] { left += (right - left - w) / 2; };
  auto centreV = [&] { top += (bottom - top - h) / 2; };
  TRect dest;
  switch (position) {
    case ppTopLeft: dest = {left, top, left + w, top + h}; break;
    case ppTopCenter:
      centreH();
      dest = {left, top, left + w, top + h};
      break;
    case ppTopRight: dest = {right - w, top, right, top + h}; break;
    case ppBottomLeft: dest = {left, bottom - h, left + w, bottom}; break;
    case ppBottomCenter:
      centreH();
      dest = {left, bottom - h, left + w, bottom};
      break;
    case ppBottomRight: dest = {right - w, bottom - h, right, bottom}; break;
    case ppCenterLeft:
      centreV();
      dest = {left, top, left + w, top + h};
      break;
    case ppCenterCenter:
      centreH();
      centreV();
      dest = {left, top, left + w, top + h};
      break;
    case ppCenterRight:
      centreV();
      dest = {right - w, top, right, top + h};
      break;
    // x and y are used as they are, not relative to r.
    case ppCustom: dest = {x, y, x + w, y + h}; break;
    case ppStretched: {
      // Without aspectRatio the whole rectangle is used and w and h do not matter. With it, a 200
      // by 100 picture in a 300 by 300 rectangle at the origin becomes 300 by 150 and is centred
      // at y = 75.
      double sw = right - left, sh = bottom - top;
      if (aspectRatio) {
        GetAspectSize(sw, sh, aspectMode, w, h, right - left, bottom - top);
      }
      int dx = NearestInt(left + (right - left - sw) / 2);
      int dy = NearestInt(top + (bottom - top - sh) / 2);
      dest = {dx, dy, dx + NearestInt(sw), dy + NearestInt(sh)};
      break;
    }
    case ppTiled: {
      // Tiling goes through the texture brush and covers all of r, ignoring w, h, x and y. The
      // outline colour keeps its default of clNone, so no outline is added, and the return skips
      // the single draw below, for which dest was never set.
      TFillPartParams tiled;
      tiled.Graphics = g;
      tiled.R = MakeRectF(left, top, right - left, bottom - top);
      tiled.GradientType = gtTexture;
      tiled.Texture = picture;
      FillGradientPart(tiled);
      return;
    }
  }
  picture->GDIPDraw(g, dest);
}

// --- The fill ----------------------------------------------------------------------------------

TGDIPFill::TGDIPFill() : FBackGroundPicture(new TAdvGDIPPicture), FPicture(new TAdvGDIPPicture) {
  // Both pictures report their changes through the fill, so editing a picture in place also moves
  // the look stamp on and reaches the fill's own OnChange.
  FBackGroundPicture->OnChange = [this](TObject*) { Changed(); };
  FPicture->OnChange = [this](TObject*) { Changed(); };
}

TGDIPFill::~TGDIPFill() = default;

void TGDIPFill::Changed() {
  // The stamp moves on even between BeginUpdate and EndUpdate, where only the notification is held
  // back; otherwise an image kept from before the change could still pass as current.
  ++FLookStamp;
  if (FUpdateCount == 0 && OnChange) OnChange(this);
}

void TGDIPFill::SetBackGroundPicture(TAdvGDIPPicture* v) {
  // The fill keeps its own picture object and takes over the contents; handing it its own picture
  // does nothing. There is no call to Changed here, because the picture's OnChange is wired to it.
  if (v != FBackGroundPicture.get()) FBackGroundPicture->Assign(v);
}

void TGDIPFill::SetPicture(TAdvGDIPPicture* v) {
  if (v != FPicture.get()) FPicture->Assign(v);
}

void TGDIPFill::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TGDIPFill*>(source);
  if (s == nullptr) return;
  // The fields are written directly, not through the setters, so they cause one Changed at the end
  // instead of one each. A new property has to be added to this list. The event handler, the focus
  // settings, the update count and the look stamp stay those of the target.
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FColorMirror = s->FColorMirror;
  FColorMirrorTo = s->FColorMirrorTo;
  FGradientType = s->FGradientType;
  FGradientMirrorType = s->FGradientMirrorType;
  FHatchStyle = s->FHatchStyle;
  FHatchStyleMirror = s->FHatchStyleMirror;
  FBackGroundPictureAspectRatio = s->FBackGroundPictureAspectRatio;
  FBackGroundPictureMode = s->FBackGroundPictureMode;
  FBackGroundPicturePosition = s->FBackGroundPicturePosition;
  FBackGroundPictureLeft = s->FBackGroundPictureLeft;
  FBackGroundPictureTop = s->FBackGroundPictureTop;
  FBackGroundPictureAspectMode = s->FBackGroundPictureAspectMode;
  FPicturePosition = s->FPicturePosition;
  FPictureLeft = s->FPictureLeft;
  FPictureTop = s->FPictureTop;
  FPictureSize = s->FPictureSize;
  FPictureWidth = s->FPictureWidth;
  FPictureHeight = s->FPictureHeight;
  FPictureAspectRatio = s->FPictureAspectRatio;
  FPictureAspectMode = s->FPictureAspectMode;
  FOpacity = s->FOpacity;
  FOpacityTo = s->FOpacityTo;
  FOpacityMirror = s->FOpacityMirror;
  FOpacityMirrorTo = s->FOpacityMirrorTo;
  FBorderColor = s->FBorderColor;
  FBorderOpacity = s->FBorderOpacity;
  FBorderWidth = s->FBorderWidth;
  FRounding = s->FRounding;
  FRoundingType = s->FRoundingType;
  FShadowColor = s->FShadowColor;
  FShadowOffset = s->FShadowOffset;
  FShadowType = s->FShadowType;
  FAngle = s->FAngle;
  FGlow = s->FGlow;
  FGlowGradientColor = s->FGlowGradientColor;
  FGlowRadialColor = s->FGlowRadialColor;
  FBackGroundPicture->Assign(s->FBackGroundPicture.get());
  FPicture->Assign(s->FPicture.get());
  Changed();
}

void TGDIPFill::PaintPart(TGPGraphics* g, const TGPFloatRect& r, bool mirror, const TOpacities& o) {
  TFillPartParams part;
  part.Graphics = g;
  part.R = r;
  part.Color = mirror ? FColorMirror : FColor;
  part.ColorTo = mirror ? FColorMirrorTo : FColorTo;
  part.GradientType = mirror ? FGradientMirrorType : FGradientType;
  part.Hatch = mirror ? FHatchStyleMirror : FHatchStyle;
  part.Opacity = mirror ? o.Mirror : o.Color;
  part.OpacityTo = mirror ? o.MirrorTo : o.ColorTo;
  // The colours override the gradient type: without a start colour the part has no body, and
  // without an end colour it becomes solid, even if a hatch or texture was chosen.
  if (part.Color == clNone) {
    part.GradientType = gtNone;
  } else if (part.ColorTo == clNone) {
    part.GradientType = gtSolid;
  }
  // Only a tiled picture is painted as a texture brush; for the other positions the part gets no
  // texture and PaintBackGroundPicture places the picture.
  part.Texture = FBackGroundPicturePosition == ppTiled ? FBackGroundPicture.get() : nullptr;
  part.Angle = FAngle;
  part.FirstLine = mirror;
  if (FRounding == 0) {
    FillGradientPart(part);
    return;
  }
  // With a mirror half the two halves round only their own outer corners.
  TFillRoundingType type = FRoundingType;
  // With rtBoth the upper half becomes rtTop and the lower rtBottom; with rtTop the lower half
  // becomes rtNone. rtLeft and rtRight match none of these tests and pass through unchanged.
  if (FColorMirror != clNone) {
    if (!mirror && (type == rtNone || type == rtBottom)) type = rtNone;
    if (!mirror && (type == rtTop || type == rtBoth)) type = rtTop;
    if (mirror && (type == rtNone || type == rtTop)) type = rtNone;
    if (mirror && (type == rtBottom || type == rtBoth)) type = rtBottom;
  }
  TGPPathPtr path = CreateRoundRectPath(r, FRounding, type);
  // The part only borrows the path, so the local owner must stay alive until FillGradientPart
  // returns.
  part.Path = path.get();
  part.UsePath = true;
  TSmoothingScope smooth(g, SmoothingModeAntiAlias);
  FillGradientPart(part);
}

// Paints the shadow over the full rectangle, then shrinks r in place to the body. The steps after
// it work in the smaller r, so the shadow has to come first and stays visible only where the body
// no longer reaches.
void TGDIPFill::PaintShadow(TGPGraphics* g, TGPFloatRect& r) {
  const int o = FShadowOffset;
  if (o <= 0 || FShadowColor == clNone) return;
  const float f = static_cast<float>(o);
  switch (FShadowType) {
    // With an offset of 4, a 100 by 50 rectangle is filled with shadow and the body shrinks to 96
    // by 46 at the same corner, leaving 4 pixels on the right and at the bottom.
    case stRightBottom: {
      TGPPathPtr path = CreateRoundRectPath(r, FRounding, FRoundingType);
      FillShadowPath(g, path.get(), MakeColorAlpha(180, FShadowColor));
      r.Width -= f;
      r.Height -= f;
      break;
    }
    // The corner radius here is the shadow offset, not FRounding, and all four corners are rounded
    // whatever the rounding type. The body is inset by the offset on every side.
    case stSurround: {
      TGPPathPtr path = CreateRoundRectPath(r, o, rtBoth);
      FillShadowPath(g, path.get(), MakeColorAlpha(180, FShadowColor));
      r = {r.X + f, r.Y + f, r.Width - 2 * f, r.Height - 2 * f};
      break;
    }
    case stBottom:
      // The strip is twice the offset high, but the body gives up only one offset, so the strip's
      // upper half lies under the body. The colour is full at the middle of the strip's top edge
      // and fades to transparent towards its sides and bottom.
      FillRadialPart(g, MakeRectF(r.X, r.Y + r.Height - 2 * f, r.Width, 2 * f), FShadowColor,
                     FShadowColor, 0, 255, true, FRounding, rtBottom);
      r.Height -= f;
      break;
  }
}

void TGDIPFill::PaintBody(TGPGraphics* g, const TGPFloatRect& r, const TOpacities& o) {
  auto radial = [&](const TGPFloatRect& part, TFillRoundingType type) {
    if (FColor == clNone) return;
    FillRadialPart(g, part, FColor, FColorTo == clNone ? FColor : FColorTo, o.Color, o.ColorTo,
                   true, FRounding, type);
  };
  // Hatch and texture fills are never split in two, even with a mirror colour set. The single body
  // is also used when there is no mirror colour.
  if (FGradientType == gtHatch || FGradientType == gtTexture || FColorMirror == clNone) {
    if (FGradientType == gtRadial) {
      radial(r, FRoundingType);
    } else {
      PaintPart(g, r, false, o);
    }
    return;
  }
  // Two halves that overlap by two pixels, so no seam shows between them.
  const float h = r.Height / 2;
  TGPFloatRect top = MakeRectF(r.X, r.Y, r.Width, r.Height - h + 1);
  TGPFloatRect bottom = MakeRectF(r.X, r.Y + h - 1, r.Width, r.Height - h + 1);
  if (FGradientType == gtRadial) {
    radial(top, rtTop);
  } else {
    PaintPart(g, top, false, o);
  }
  if (FGradientMirrorType != gtRadial) {
    PaintPart(g, bottom, true, o);
  } else if (FColorMirror != clNone) {
    // The lower half glows from its bottom edge and the upper one from its top edge, so the two
    // mirror each other.
    FillRadialPart(g, bottom, FColorMirror,
                   FColorMirrorTo == clNone ? FColorMirror : FColorMirrorTo, o.Mirror, o.MirrorTo,
                   false, FRounding, rtBottom);
  }
}

void TGDIPFill::PaintGlow(TGPGraphics* g, const TGPFloatRect& r) {
  if (FGlow == gmNone) return;
  // The radial glow's ellipse is much taller than the body; without this clip it would spill above
  // and below it.
  TGPRegion clip(r);
  g->SetClip(&clip);
  const TGPFloatRect G = MakeRectF(r.X + 1, r.Y + 1, r.Width - 2, r.Height - 2);
  if (FGlow == gmGradient || FGlow == gmRadialGradient) {
    const TColor c = FGlowGradientColor;
    TGPPathPtr outline = CreateRoundRectPath(G, FRounding, FRoundingType);
    TGPPen pen(MakeColorAlpha(200, c), 1);
    g->DrawPath(&pen, outline.get());
    const float right = G.X + G.Width, bottom = G.Y + G.Height;
    // The upper band is 4 pixels high and fades out downwards, the lower one is 7 high and grows
    // stronger towards the bottom edge. Each is inset by 5 pixels at both ends, and the triangles
    // fill those ends with a slope.
    GlowBand(g, MakeRectF(G.X + 5, G.Y, G.Width - 10, 4), MakeColorAlpha(175, c),
             MakeColorAlpha(0, c), Triangle(G.X, G.Y, G.X + 5, G.Y, G.X + 5, G.Y + 4),
             Triangle(right, G.Y, right - 5, G.Y, right - 5, G.Y + 4));
    GlowBand(g, MakeRectF(G.X + 5, bottom - 7, G.Width - 10, 7), MakeColorAlpha(0, c),
             MakeColorAlpha(220, c), Triangle(G.X, bottom, G.X + 5, bottom, G.X + 5, bottom - 7),
             Triangle(right, bottom, right - 5, bottom, right - 5, bottom - 7));
  }
  if (FGlow == gmRadial || FGlow == gmRadialGradient) {
    // The box starts half a height above G and is three heights tall, so its middle falls on G's
    // bottom edge: for G from 1 to 39 it spans -18 to 96 with its centre at 39. The glow is
    // therefore strongest at the bottom and weakens upwards.
    TGPFloatRect box = MakeRectF(G.X + 10, G.Y - G.Height / 2, G.Width - 20, 3 * G.Height);
    TGPGraphicsPath ellipse;
    ellipse.AddEllipse(box);
    TGPPathGradientBrush brush(&ellipse);
    brush.SetCenterPointF(MakePointF(box.X + box.Width / 2, box.Y + box.Height / 2));
    brush.SetCenterColor(MakeColorAlpha(150, FGlowRadialColor));
    // The rim is the fill's own colour at zero opacity, so the glow shifts towards that colour
    // while it fades out.
    ARGB surround = MakeColorAlpha(0, FColor);
    int count = 1;
    brush.SetSurroundColors(&surround, count);
    g->FillPath(&brush, &ellipse);
  }
  g->ResetClip();
}

void TGDIPFill::PaintFocus(TGPGraphics* g, const TOpacities& o) {
  if (!Focus) return;
  // FocusRect must already belong to the current paint; PaintDirect sets it just before calling
  // this.
  TGPPathPtr path = CreateRoundRectPath(FocusRect, FRounding - FBorderWidth, FRoundingType);
  TGPPen pen(MakeColorAlpha(o.Color, FocusColor), 1);
  pen.SetDashStyle(DashStyleDot);
  // The dotted line is drawn in the default mode whatever smoothing the caller has set, and the
  // caller's mode returns afterwards.
  TSmoothingScope plain(g, SmoothingModeDefault);
  g->DrawPath(&pen, path.get());
}

void TGDIPFill::PaintBackGroundPicture(TGPGraphics* g, const TGPFloatRect& r, bool clipped) {
  TAdvGDIPPicture* picture = FBackGroundPicture.get();
  // The background picture belongs to the texture type only; with any other gradient type it is
  // not drawn, whichever picture mode is set.
  if (FGradientType != gtTexture || picture->Empty()) return;
  picture->GetImageSizes();
  TGPPathPtr path;
  std::unique_ptr<TGPRegion, TObjectFree> region;
  // The inside mode cuts the picture to the rounded body. The reset at the end removes the clip
  // altogether and does not bring back one the caller had set.
  if (clipped) {
    path = CreateRoundRectPath(r, FRounding, FRoundingType);
    region.reset(new TGPRegion(path.get()));
    g->SetClip(region.get());
  }
  // Placement works in whole pixels, so position and size are each rounded on their own.
  TRect bounds =
      Bounds(NearestInt(r.X), NearestInt(r.Y), NearestInt(r.Width), NearestInt(r.Height));
  DrawFillPicture(g, FBackGroundPictureAspectRatio, FBackGroundPictureAspectMode, picture,
                  FBackGroundPicturePosition, picture->Width(), picture->Height(), bounds,
                  FBackGroundPictureLeft, FBackGroundPictureTop);
  if (clipped) g->ResetClip();
}

void TGDIPFill::PaintPicture(TGPGraphics* g, const TGPFloatRect& r) {
  TAdvGDIPPicture* picture = FPicture.get();
  if (picture->Empty()) return;
  picture->GetImageSizes();
  // The custom size replaces both dimensions, so the picture's own proportions count only with
  // psOriginal.
  int w = FPictureSize == psCustom ? FPictureWidth : picture->Width();
  int h = FPictureSize == psCustom ? FPictureHeight : picture->Height();
  TRect bounds =
      Bounds(NearestInt(r.X), NearestInt(r.Y), NearestInt(r.Width), NearestInt(r.Height));
  DrawFillPicture(g, FPictureAspectRatio, FPictureAspectMode, picture, FPicturePosition, w, h,
                  bounds, FPictureLeft, FPictureTop);
}

TGPFloatRect TGDIPFill::Fill(TGPGraphics* g, const TGPFloatRect& rect, int borderOpacity,
                             int opacity, int opacityTo, int opacityMirror, int opacityMirrorTo) {
  if (g == nullptr) return rect;
  // An argument of 255 cannot force full opacity: with the property at 128, an argument of 255
  // gives 128 and an argument of 100 gives 100.
  auto resolve = [](int given, uint8_t own) { return given == 255 ? int(own) : given; };
  const TOpacities o{resolve(borderOpacity, FBorderOpacity), resolve(opacity, FOpacity),
                     resolve(opacityTo, FOpacityTo), resolve(opacityMirror, FOpacityMirror),
                     resolve(opacityMirrorTo, FOpacityMirrorTo)};
  return Cacheable(g, rect) ? PaintCached(g, rect, o) : PaintDirect(g, rect, o);
}

TGPFloatRect TGDIPFill::PaintDirect(TGPGraphics* g, const TGPFloatRect& rect, const TOpacities& o) {
  TGPFloatRect r = rect;
  const bool border = FBorderWidth > 0 && FBorderColor != clNone;
  // Only a size of exactly 1 counts as a line. Its border is drawn as a single stroke, because an
  // outline would need an area to go round.
  if (r.Height == 1 || r.Width == 1) {
    // A line: no shadow, body, inside picture or rounded border.
    if (border) {
      TGPPen pen(MakeColorAlpha(o.Border, FBorderColor), static_cast<float>(FBorderWidth));
      g->DrawLine(&pen, r.X, r.Y, r.X + r.Width, r.Y + r.Height);
    }
  } else {
    // The order is from back to front: the shadow first, since it also shrinks r for everything
    // after it, then the body, the inside picture and the border over that picture's edge.
    PaintShadow(g, r);
    PaintBody(g, r, o);
    if (FBackGroundPictureMode == pmInsideFill) PaintBackGroundPicture(g, r, true);
    if (border) {
      TGPPathPtr path = CreateRoundRectPath(r, FRounding, FRoundingType);
      TGPPen pen(MakeColorAlpha(o.Border, FBorderColor), static_cast<float>(FBorderWidth));
      g->DrawPath(&pen, path.get());
    }
  }
  PaintGlow(g, r);
  const float bw = static_cast<float>(FBorderWidth);
  // The rectangle is updated on every direct paint, with or without Focus, and PaintFocus below
  // depends on it.
  FocusRect = MakeRectF(r.X + bw, r.Y + bw, r.Width - 2 * bw, r.Height - 2 * bw);
  PaintFocus(g, o);
  // In the outside mode the picture comes after the glow and the focus outline and is not clipped
  // to the rounded body, so it can cover both; the foreground picture is drawn last, above
  // everything.
  if (FBackGroundPictureMode == pmOutsideFill) PaintBackGroundPicture(g, r, false);
  PaintPicture(g, r);
  return r;
}
