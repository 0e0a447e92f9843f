// Start-up, graphics objects, clipping and the shape calls of the GDI+ flat API.
#include <cairo.h>

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlusObjects.h"

namespace {

// How many start-ups are not yet shut down: GdipAlloc works only while there is one.
std::atomic<int> gStartups{0};

// The callback adds its path in the world coordinates that Begin sets up, and cairo_fill then uses
// the path up. Begin and End must stay paired, because End puts back the matrix, clip, source and
// fill rule saved by Begin.
void FillPath(GpGraphics* g, const GpBrush* brush, GpFillMode mode, const std::function<void(cairo_t*)>& path) {
  cairo_t* cr = g->Begin();
  path(cr);
  cairo_pattern_t* pattern = brush->Pattern();
  if (brush->Kind == TBrushKind::Hatch) {
    // Hatches line up with the device's pixels, whatever the world origin.
    cairo_matrix_t m;
    // A pattern matrix maps user space to pattern space, so this one makes pattern space equal to
    // surface pixels. With OriginX 10, world x 0 reads the hatch at 10.5, which is where that
    // point lies on the surface.
    cairo_matrix_init_translate(&m, g->OriginX + 0.5, g->OriginY + 0.5);
    cairo_pattern_set_matrix(pattern, &m);
  }
  cairo_set_source(cr, pattern);
  cairo_set_fill_rule(cr, mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
  // cairo_set_source holds a reference of its own, so the one returned by Pattern is given up
  // here; without this each fill would leak a pattern.
  cairo_pattern_destroy(pattern);
  g->End();
}

// Whole coordinates are pixel centres after Begin, so with OriginY 0 a horizontal line of width 1
// at y 5 spans 5.0 to 6.0 on the surface, which is exactly one pixel row.
void Stroke(GpGraphics* g, const GpPen* pen, const std::function<void(cairo_t*)>& path) {
  cairo_t* cr = g->Begin();
  path(cr);
  // A pen width of zero or less draws one unit wide, and the dashes are scaled by that same value.
  double width = pen->Width > 0 ? pen->Width : 1;
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  // Lengths alternate between drawn and skipped and count in pen widths until the loop scales
  // them: DashStyleDash with width 2 draws 6 units and skips 2. Other styles leave the list empty,
  // and the line stays unbroken.
  std::vector<double> dashes;
  switch (pen->Dash) {
    case DashStyleDash: dashes = {3, 1}; break;
    case DashStyleDot: dashes = {1, 1}; break;
    case DashStyleDashDot: dashes = {3, 1, 1, 1}; break;
    case DashStyleDashDotDot: dashes = {3, 1, 1, 1, 1, 1}; break;
    default: break;
  }
  for (double& d : dashes) d *= width;
  if (!dashes.empty()) cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
  SetSourceArgb(cr, pen->Color);
  cairo_stroke(cr);
  g->End();
}

void EllipsePath(cairo_t* cr, REAL x, REAL y, REAL width, REAL height) {
  // An empty ellipse adds no path, so the caller draws nothing. It must return before cairo_scale,
  // since a zero scale puts the context into an error state that would also stop later drawing.
  if (width <= 0 || height <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, x + width / 2.0, y + height / 2.0);
  cairo_scale(cr, width / 2.0, height / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // The path keeps its elliptical shape when the matrix is restored. Restoring before the caller
  // strokes keeps the pen equally wide all round; under the scaled matrix the line width would be
  // stretched too.
  cairo_restore(cr);
  cairo_close_path(cr);
}

}  // namespace

// The token is the number of start-ups now running, and a second start-up needs a second shutdown
// before GdipAlloc stops working. Nothing is counted when the arguments or the version are
// refused.
GpStatus GdiplusStartup(uintptr_t* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
  if (token == nullptr || input == nullptr) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  *token = static_cast<uintptr_t>(++gStartups);
  if (output != nullptr) *output = {};
  return Ok;
}

// The token is not looked at: a call takes back one start-up, and a call with none running changes
// nothing.
void GdiplusShutdown(uintptr_t) {
  if (gStartups > 0) --gStartups;
}

// A size of zero asks for one byte, so that null means failure or no running start-up and not an
// empty request.
void* GdipAlloc(size_t size) { return gStartups > 0 ? std::malloc(size == 0 ? 1 : size) : nullptr; }

void GdipFree(void* memory) { std::free(memory); }

// A DC made by GdipGetDC and not yet released goes away with the graphics. Dc and Image are only
// borrowed and are left alone.
GpGraphics::~GpGraphics() {
  if (OwnDc != nullptr) DeleteDC(OwnDc);
  if (Cr != nullptr) cairo_destroy(Cr);
}

// Builds the whole drawing state afresh from the fields, so the setters only have to store a value
// for the next call to use it. The caller must finish with End on the same graphics.
cairo_t* GpGraphics::Begin() {
  cairo_save(Cr);
  cairo_identity_matrix(Cr);
  cairo_reset_clip(Cr);
  cairo_new_path(Cr);
  // These rectangles are in surface pixels and so must be applied before the translation. An unset
  // Visible means no limit, but a region without rectangles leaves the path empty, and clipping to
  // that shuts out all drawing.
  if (Visible) {
    for (const TRect& r : Visible->Rects()) cairo_rectangle(Cr, r.Left, r.Top, r.Width(), r.Height());
    cairo_clip(Cr);
  }
  // Pixel centres lie on whole world coordinates.
  cairo_translate(Cr, OriginX + 0.5, OriginY + 0.5);
  // This clip narrows the one above. Taking off a half cancels the half in the translation, so
  // edges fall between pixels: OriginX 10 and Left 3 give 3 - 0.5 + 10.5 = 13.
  if (Clip) {
    for (const TRect& r : Clip->Rects()) cairo_rectangle(Cr, r.Left - 0.5, r.Top - 0.5, r.Width(), r.Height());
    cairo_clip(Cr);
  }
  bool smooth = Smoothing == SmoothingModeAntiAlias || Smoothing == SmoothingModeAntiAlias8x8 ||
                Smoothing == SmoothingModeHighQuality;
  cairo_set_antialias(Cr, smooth ? CAIRO_ANTIALIAS_GOOD : CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(Cr, CAIRO_OPERATOR_OVER);
  return Cr;
}

void GpGraphics::End() { cairo_restore(Cr); }

// The visible region and world origin are worked out once, here; changes made to the DC afterwards
// do not reach this graphics. The DC must outlive it, as only the pointer is kept.
GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
  if (dc == nullptr || graphics == nullptr) return InvalidParameter;
  auto* g = new GpGraphics;
  g->Dc = dc;
  g->Cr = cairo_create(dc->Surface());
  TPoint origin = dc->SurfaceOrigin();
  TRegionData visible = dc->VisibleRegion();
  // The region moves by the surface origin to become surface pixels, the space in which Begin
  // applies it.
  visible.Offset(origin.X, origin.Y);
  g->Visible = visible;
  // The world origin takes two steps, to the device and then to the surface: a device position of
  // (4, 6) with a surface origin of (100, 50) gives (104, 56).
  TPoint world = dc->ToDevice(TPoint{0, 0});
  g->OriginX = world.X + origin.X;
  g->OriginY = world.Y + origin.Y;
  *graphics = g;
  return Ok;
}

// Visible stays unset, so only the surface's edges and the caller's clip limit the drawing. The
// image is borrowed and must remain while the graphics may still hand out a DC for it.
GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  if (image == nullptr || graphics == nullptr || image->Surface == nullptr) return InvalidParameter;
  // Indexed pictures cannot be drawn on.
  if (image->PixelFormat & PixelFormatIndexed) return OutOfMemory;
  auto* g = new GpGraphics;
  g->Image = image;
  g->Cr = cairo_create(image->Surface);
  *graphics = g;
  return Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
  if (graphics == nullptr) return InvalidParameter;
  // Flushing completes pending drawing, so that code reading the surface's memory next finds the
  // finished pixels.
  cairo_surface_flush(cairo_get_target(graphics->Cr));
  delete graphics;
  return Ok;
}

// A graphics made from a DC lends that same DC as often as asked. One made from an image creates a
// DC over the image's surface, and only one of those can be out at a time.
GpStatus GdipGetDC(GpGraphics* graphics, HDC* dc) {
  if (graphics == nullptr || dc == nullptr) return InvalidParameter;
  if (graphics->Dc != nullptr) {
    *dc = graphics->Dc;
    return Ok;
  }
  if (graphics->OwnDc != nullptr) return ObjectBusy;
  cairo_surface_t* surface = graphics->Image->Surface;
  graphics->OwnDc = CreateSurfaceDC(surface, {0, 0},
                                    {0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)});
  *dc = graphics->OwnDc;
  return Ok;
}

GpStatus GdipReleaseDC(GpGraphics* graphics, HDC dc) {
  if (graphics == nullptr || dc == nullptr) return InvalidParameter;
  if (dc == graphics->Dc) return Ok;
  // As dc is not null, this also refuses a release when no DC has been handed out.
  if (dc != graphics->OwnDc) return InvalidParameter;
  DeleteDC(graphics->OwnDc);
  graphics->OwnDc = nullptr;
  return Ok;
}

GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
  if (graphics == nullptr) return InvalidParameter;
  cairo_t* cr = graphics->Begin();
  // The colour replaces what is there, alpha included, where the normal operator would blend:
  // clearing with a transparent colour really empties the pixels. The clip from Begin still
  // applies.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  SetSourceArgb(cr, color);
  cairo_paint(cr);
  graphics->End();
  return Ok;
}

GpStatus GdipSetSmoothingMode(GpGraphics* graphics, GpSmoothingMode mode) {
  if (graphics == nullptr || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8) return InvalidParameter;
  graphics->Smoothing = mode;
  return Ok;
}

GpStatus GdipGetSmoothingMode(GpGraphics* graphics, GpSmoothingMode* mode) {
  if (graphics == nullptr || mode == nullptr) return InvalidParameter;
  *mode = graphics->Smoothing;
  return Ok;
}

GpStatus GdipSetTextRenderingHint(GpGraphics* graphics, GpTextRenderingHint hint) {
  if (graphics == nullptr || hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit) {
    return InvalidParameter;
  }
  graphics->TextHint = hint;
  return Ok;
}

GpStatus GdipGetTextRenderingHint(GpGraphics* graphics, GpTextRenderingHint* hint) {
  if (graphics == nullptr || hint == nullptr) return InvalidParameter;
  *hint = graphics->TextHint;
  return Ok;
}

GpStatus GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, GpCombineMode mode) {
  if (graphics == nullptr || region == nullptr) return InvalidParameter;
  if (mode == CombineModeReplace || !graphics->Clip) {
    // Without a clip the graphics is unbounded: combining with "everything" where needed.
    if (mode == CombineModeReplace || mode == CombineModeIntersect) {
      // The clip must not depend on the region object, which GdipSetClipRect deletes straight
      // after this call.
      graphics->Clip = region->Data;
      return Ok;
    }
    if (mode == CombineModeUnion || mode == CombineModeExclude || mode == CombineModeXor || mode == CombineModeComplement) {
      // A large finite square stands for the unbounded plane, so that excluding a region from no
      // clip leaves the square with a hole in it.
      TRegionData everything = TRegionData::FromRect({-(1 << 16), -(1 << 16), 1 << 16, 1 << 16});
      graphics->Clip = everything;
    }
  }
  using TOp = TRegionData::TOp;
  const TRegionData& current = *graphics->Clip;
  switch (mode) {
    case CombineModeIntersect: graphics->Clip = TRegionData::Combine(current, region->Data, TOp::And); break;
    case CombineModeUnion: graphics->Clip = TRegionData::Combine(current, region->Data, TOp::Or); break;
    case CombineModeXor: graphics->Clip = TRegionData::Combine(current, region->Data, TOp::Xor); break;
    case CombineModeExclude: graphics->Clip = TRegionData::Combine(current, region->Data, TOp::Diff); break;
    // The operands are swapped against Exclude. With a clip of 0 to 10 and a region of 5 to 15,
    // Exclude leaves 0 to 5 and Complement leaves 10 to 15.
    case CombineModeComplement: graphics->Clip = TRegionData::Combine(region->Data, current, TOp::Diff); break;
    default: return InvalidParameter;
  }
  return Ok;
}

// An empty rectangle becomes an empty region, and replacing the clip with it blocks all drawing
// until the clip changes. Coordinates that are not finite are refused by GdipCreateRegionRect. The
// temporary region is deleted whether or not the combining worked.
GpStatus GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, GpCombineMode mode) {
  if (graphics == nullptr) return InvalidParameter;
  GpRectF rect{x, y, width, height};
  GpRegion* region = nullptr;
  GpStatus status = GdipCreateRegionRect(&rect, &region);
  if (status != Ok) return status;
  status = GdipSetClipRegion(graphics, region, mode);
  GdipDeleteRegion(region);
  return status;
}

// Only the caller's clip goes; the DC's visible region still bounds the drawing.
GpStatus GdipResetClip(GpGraphics* graphics) {
  if (graphics == nullptr) return InvalidParameter;
  graphics->Clip.reset();
  return Ok;
}

GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
  if (graphics == nullptr || pen == nullptr || path == nullptr) return InvalidParameter;
  Stroke(graphics, pen, [&](cairo_t* cr) { path->Trace(cr); });
  return Ok;
}

GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
  if (graphics == nullptr || brush == nullptr || path == nullptr) return InvalidParameter;
  FillPath(graphics, brush, path->FillMode, [&](cairo_t* cr) { path->Trace(cr); });
  return Ok;
}

GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  if (graphics == nullptr || pen == nullptr || !Finite({x1, y1, x2, y2})) return InvalidParameter;
  Stroke(graphics, pen, [&](cairo_t* cr) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
  });
  return Ok;
}

GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
  if (graphics == nullptr || pen == nullptr || !Finite({x, y, width, height})) return InvalidParameter;
  // The outline runs through pixel centres, so with OriginX 0 and a pen of width 1, a rectangle at
  // x 0 of width 10 touches columns 0 to 10, which is eleven.
  Stroke(graphics, pen, [&](cairo_t* cr) { cairo_rectangle(cr, x, y, width, height); });
  return Ok;
}

GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
  if (graphics == nullptr || brush == nullptr || !Finite({x, y, width, height})) return InvalidParameter;
  // A single rectangle fills the same under either rule, so the mode passed here makes no
  // difference.
  FillPath(graphics, brush, FillModeAlternate, [&](cairo_t* cr) { cairo_rectangle(cr, x, y, width, height); });
  return Ok;
}

GpStatus GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
  if (graphics == nullptr || pen == nullptr || !Finite({x, y, width, height})) return InvalidParameter;
  Stroke(graphics, pen, [&](cairo_t* cr) { EllipsePath(cr, x, y, width, height); });
  return Ok;
}

GpStatus GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
  if (graphics == nullptr || brush == nullptr || !Finite({x, y, width, height})) return InvalidParameter;
  FillPath(graphics, brush, FillModeAlternate, [&](cairo_t* cr) { EllipsePath(cr, x, y, width, height); });
  return Ok;
}

GpStatus GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, int32_t x, int32_t y, int32_t width, int32_t height) {
  return GdipFillEllipse(graphics, brush, REAL(x), REAL(y), REAL(width), REAL(height));
}
