// Regions and the clip region of device contexts.
#include <cairo.h>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"

namespace {

// Takes the shape by value and moves it into a new heap object, which the caller then holds
// through the handle.
HRGN NewRegion(TRegionData data) {
  auto* region = new TGdiRegion;
  region->Data = std::move(data);
  return region;
}

// Puts the corners in order: (10, 20, 0, 5) becomes left 0, top 5, right 10, bottom 20. Callers
// may therefore pass opposite corners either way round.
TRect Ordered(int left, int top, int right, int bottom) {
  return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// The clip region a context has, or its whole device area when none is selected.
TRegionData CurrentClip(HDC dc) {
  // State().Clip counts only while HasClip is set. The device area stands in otherwise, so that
  // combining has something to start from.
  if (dc->State().HasClip) return dc->State().Clip;
  return TRegionData::FromRect(dc->DeviceBounds());
}

// The result describes the visible region after the change, not the clip passed in, and the two
// can differ.
int SetClip(HDC dc, const TRegionData& clip) {
  dc->SetClip(&clip);
  return dc->VisibleRegion().Complexity();
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return NewRegion(TRegionData::FromRect(Ordered(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const TRect& rect) {
  return CreateRectRgn(rect.Left, rect.Top, rect.Right, rect.Bottom);
}

// The signs of the corner sizes are dropped, as the order of the box's corners is.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  return NewRegion(TRegionData::FromRoundRect(Ordered(left, top, right, bottom), std::abs(width),
                                              std::abs(height)));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  return NewRegion(TRegionData::FromEllipse(Ordered(left, top, right, bottom)));
}

HRGN CreateEllipticRgnIndirect(const TRect& rect) {
  return CreateEllipticRgn(rect.Left, rect.Top, rect.Right, rect.Bottom);
}

// A count of zero is passed on, but null points are refused even then.
HRGN CreatePolygonRgn(const TPoint* points, int count, int fillMode) {
  if (points == nullptr || count < 0) return nullptr;
  return NewRegion(TRegionData::FromPolygon(points, count, fillMode));
}

// Changes the shape inside the existing object, so handles already held see the new rectangle.
bool SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  if (region == nullptr) return false;
  region->Data = TRegionData::FromRect(Ordered(left, top, right, bottom));
  return true;
}

// dest may be the same region as a or b, because the combined shape is complete before it is
// assigned. Null regions and unknown modes return RGN_ERROR with dest unchanged.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  if (dest == nullptr || a == nullptr) return RGN_ERROR;
  // Copying does not look at b, so this comes before the null check on it.
  if (mode == RGN_COPY) {
    dest->Data = a->Data;
    return dest->Data.Complexity();
  }
  if (b == nullptr) return RGN_ERROR;
  TRegionData::TOp op;
  switch (mode) {
    case RGN_AND: op = TRegionData::TOp::And; break;
    case RGN_OR: op = TRegionData::TOp::Or; break;
    case RGN_XOR: op = TRegionData::TOp::Xor; break;
    case RGN_DIFF: op = TRegionData::TOp::Diff; break;
    default: return RGN_ERROR;
  }
  dest->Data = TRegionData::Combine(a->Data, b->Data, op);
  return dest->Data.Complexity();
}

// A null handle equals nothing, not even another null.
bool EqualRgn(HRGN a, HRGN b) { return a != nullptr && b != nullptr && a->Data == b->Data; }

int OffsetRgn(HRGN region, int dx, int dy) {
  if (region == nullptr) return RGN_ERROR;
  region->Data.Offset(dx, dy);
  return region->Data.Complexity();
}

int GetRgnBox(HRGN region, TRect* box) {
  if (region == nullptr || box == nullptr) return RGN_ERROR;
  *box = region->Data.Bounds();
  return region->Data.Complexity();
}

bool PtInRegion(HRGN region, int x, int y) { return region != nullptr && region->Data.Contains({x, y}); }

bool RectInRegion(HRGN region, const TRect& rect) {
  return region != nullptr && region->Data.IntersectsRect(rect);
}

// Points into the region object itself: it is valid as long as the region lives and shows later
// changes to it.
const TRegionData* RegionData(HRGN region) { return region == nullptr ? nullptr : &region->Data; }

namespace {

// Region calls take device coordinates; the shape is drawn in logical ones.
void DeviceRegionPath(HDC dc, const TRegionData& region, cairo_t* cr) {
  // Only adds rectangles to the path. The callbacks given to PaintWithBrush leave it at that,
  // while those given to PaintShape call cairo_fill themselves.
  for (const TRect& r : region.Rects()) {
    TRect l = dc->ToLogical(r);
    cairo_rectangle(cr, l.Left, l.Top, l.Width(), l.Height());
  }
}

}  // namespace

bool FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  if (dc == nullptr || region == nullptr || brush == nullptr) return false;
  // The log gets the bounding box in device coordinates, the ones the region is held in.
  TRect box = region->Data.Bounds();
  dc->Log("FillRgn", {box.Left, box.Top, box.Right, box.Bottom});
  dc->PaintWithBrush(brush, [&](cairo_t* cr) { DeviceRegionPath(dc, region->Data, cr); });
  return true;
}

// The context is tested first because its brush is read before FillRgn can check anything.
bool PaintRgn(HDC dc, HRGN region) {
  return dc != nullptr && FillRgn(dc, region, dc->State().Brush.get());
}

bool FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
  if (dc == nullptr || region == nullptr || brush == nullptr) return false;
  // The frame is the region less the region shrunk by the frame's width and height.
  TRegionData inner = region->Data;
  // A pixel stays inside only if the region also covers the pixels width to its left and right.
  // For a region from 0 to 10 and a width of 2, the copies span -2 to 8 and 2 to 12, leaving 2 to
  // 8. Both directions are tried, so the sign of width does not matter.
  for (int dx : {-width, width}) {
    TRegionData moved = region->Data;
    moved.Offset(dx, 0);
    inner = TRegionData::Combine(inner, moved, TRegionData::TOp::And);
  }
  // The same vertically, again shifting the original region and not the partly shrunk one. A
  // height of 1 turns 0 to 10 into 1 to 9.
  for (int dy : {-height, height}) {
    TRegionData moved = region->Data;
    moved.Offset(0, dy);
    inner = TRegionData::Combine(inner, moved, TRegionData::TOp::And);
  }
  TRegionData frame = TRegionData::Combine(region->Data, inner, TRegionData::TOp::Diff);
  dc->PaintWithBrush(brush, [&](cairo_t* cr) { DeviceRegionPath(dc, frame, cr); });
  return true;
}

bool InvertRgn(HDC dc, HRGN region) {
  if (dc == nullptr || region == nullptr) return false;
  // XOR with white flips each colour bit, so 0x102030 becomes 0xEFDFCF and a second call brings
  // the old colours back.
  dc->PaintShape(0xFFFFFF, R2_XORPEN, [&](cairo_t* cr) {
    DeviceRegionPath(dc, region->Data, cr);
    cairo_fill(cr);
  });
  return true;
}

int SelectClipRgn(HDC dc, HRGN region) {
  if (dc == nullptr) return RGN_ERROR;
  // Null removes the clip altogether, which is different from selecting an empty region.
  if (region == nullptr) {
    dc->SetClip(nullptr);
    return dc->VisibleRegion().Complexity();
  }
  return SetClip(dc, region->Data);
}

int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
  if (dc == nullptr) return RGN_ERROR;
  if (mode == RGN_COPY || (region == nullptr && mode == RGN_COPY)) return SelectClipRgn(dc, region);
  // Null has a meaning only for RGN_COPY, handled above, where it removes the clip.
  if (region == nullptr) return RGN_ERROR;
  TRegionData::TOp op;
  switch (mode) {
    case RGN_AND: op = TRegionData::TOp::And; break;
    case RGN_OR: op = TRegionData::TOp::Or; break;
    case RGN_XOR: op = TRegionData::TOp::Xor; break;
    case RGN_DIFF: op = TRegionData::TOp::Diff; break;
    default: return RGN_ERROR;
  }
  // With no clip selected the device area is the left operand, so RGN_DIFF cuts a hole in the
  // whole surface.
  return SetClip(dc, TRegionData::Combine(CurrentClip(dc), region->Data, op));
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (dc == nullptr) return RGN_ERROR;
  // The arguments are logical but clips are kept in device coordinates, so the rectangle is
  // converted before combining. The log keeps the values as passed.
  TRect device = dc->ToDevice(Ordered(left, top, right, bottom));
  dc->Log("IntersectClipRect", {left, top, right, bottom});
  return SetClip(dc, TRegionData::Combine(CurrentClip(dc), TRegionData::FromRect(device),
                                          TRegionData::TOp::And));
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (dc == nullptr) return RGN_ERROR;
  TRect device = dc->ToDevice(Ordered(left, top, right, bottom));
  dc->Log("ExcludeClipRect", {left, top, right, bottom});
  // Without an earlier clip this leaves the device area less the rectangle, and that becomes the
  // selected clip.
  return SetClip(dc, TRegionData::Combine(CurrentClip(dc), TRegionData::FromRect(device),
                                          TRegionData::TOp::Diff));
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
  if (dc == nullptr) return RGN_ERROR;
  dc->OffsetClip(dx, dy);
  return dc->VisibleRegion().Complexity();
}

int GetClipBox(HDC dc, TRect* box) {
  if (dc == nullptr || box == nullptr) return RGN_ERROR;
  TRegionData visible = dc->VisibleRegion();
  *box = dc->ToLogical(visible.Bounds());
  return visible.Complexity();
}

// Returns -1 for a null argument, 0 when no clip is selected, with region untouched, and 1 when
// the clip was copied into region.
int GetClipRgn(HDC dc, HRGN region) {
  if (dc == nullptr || region == nullptr) return -1;
  if (!dc->State().HasClip) return 0;
  region->Data = dc->State().Clip;
  return 1;
}

// Takes a logical point and converts it, unlike PtInRegion, which compares the coordinates as
// given.
bool PtVisible(HDC dc, int x, int y) {
  return dc != nullptr && dc->VisibleRegion().Contains(dc->ToDevice(TPoint{x, y}));
}

bool RectVisible(HDC dc, const TRect& rect) {
  return dc != nullptr && dc->VisibleRegion().IntersectsRect(dc->ToDevice(rect));
}
