// Gradients, solid fills, the rounded selection box, the drop arrow and transparent bitmaps.
#include <algorithm>
#include <utility>

#include "controls/common/AdvUtil.h"
#include "controls/common/AdvUtilPaint.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ProgramResources.h"

namespace AdvUtil {

using paint::Line;
using paint::RoundPixels;
using paint::UseColor;

namespace {

// The brush's fill of `rect` without the pixels of `hidden`: at most four pieces around it.
void FillAround(TCanvas* canvas, const TRect& rect, const TRect& hidden) {
  // Pixels under `hidden` keep what they already show. `cut` is `hidden` clipped to `rect`, so a
  // hidden area reaching past an edge cannot push a piece outside.
  TRect cut;
  if (IsRectEmpty(hidden) || !IntersectRect(cut, rect, hidden)) {
    canvas->FillRect(rect);
    return;
  }
  // The pieces above and below span the full width and the side pieces only the rows of `cut`, so
  // none overlap. For rect 0,0,100,50 and hidden 20,10,60,30 they are 0,0,100,10; 0,30,100,50;
  // 0,10,20,30 and 60,10,100,30. When `cut` equals `rect`, all four are empty and nothing is
  // painted.
  const TRect pieces[] = {{rect.Left, rect.Top, rect.Right, cut.Top},
                          {rect.Left, cut.Bottom, rect.Right, rect.Bottom},
                          {rect.Left, cut.Top, cut.Left, cut.Bottom},
                          {cut.Right, cut.Top, rect.Right, cut.Bottom}};
  for (const TRect& piece : pieces)
    if (!IsRectEmpty(piece)) canvas->FillRect(piece);
}

}  // namespace

// Paints count + 1 flat bands from `fromColor` to `toColor`, running left to right when
// `horizontal`, else top to bottom. The pen or brush colours it sets are not restored. `rect` is a
// copy, so reordering its edges does not reach the caller.
void DrawGradient(TCanvas* canvas, TColor fromColor, TColor toColor, int bands, TRect rect,
                  bool horizontal, const TRect& hidden) {
  if (rect.Top == rect.Bottom) return;
  if (rect.Top > rect.Bottom) std::swap(rect.Top, rect.Bottom);
  if (fromColor == clNone && toColor == clNone) return;  // no colour at all: nothing to paint
  // With one colour missing there is nothing to blend, so the other fills the whole rectangle.
  if (fromColor == clNone || toColor == clNone) {
    const TColor color = fromColor == clNone ? toColor : fromColor;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    FillAround(canvas, rect, hidden);
    return;
  }
  // Measuring one pixel short makes band i = count start on the last pixel, in pure `toColor`. A
  // height of 101 with 4 bands gives size 100, bandSize 25 and starts 0, 25, 50, 75, 100.
  const int size = (horizontal ? rect.Width() : rect.Height()) - 1;
  // No more steps than pixels, and at least one, which keeps the divisions by `count` defined. At
  // a size of 0 both bands land on the same pixel, and `toColor`, painted second, stays.
  const int count = std::max(std::min(bands, size), 1);
  const double bandSize = static_cast<double>(size) / count;
  const COLORREF from = ColorToRGB(fromColor), to = ColorToRGB(toColor);
  // Step 0 gives exactly `a` and step `count` exactly `b`. From 200 to 100 in 4 steps, step 1 is
  // 200 - 25 = 175.
  auto channel = [count](int i, int a, int b) {
    return static_cast<uint8_t>(std::clamp(a + RoundPixels(i * (b - a) / double(count)), 0, 255));
  };
  // Rounding the length up closes the gaps that truncated starts would leave. With bandSize 2.5
  // the starts are 0, 2, 5, 7 and the length is 3, so a band may overlap the next, which then
  // paints over it.
  const int length = static_cast<int>(bandSize + 1);
  // A band is a rectangle outlined in its own colour, which fills the same pixels as the brush
  // alone at about half the cost. A pen that mixes with what is below keeps the rectangle.
  const bool outlineIsFill = canvas->Pen()->Mode() == pmCopy;
  for (int i = 0; i <= count; ++i) {
    TColor color = static_cast<TColor>(RGB(channel(i, GetRValue(from), GetRValue(to)),
                                           channel(i, GetGValue(from), GetGValue(to)),
                                           channel(i, GetBValue(from), GetBValue(to))));
    const int start = static_cast<int>(i * bandSize);
    TRect band = rect;
    if (horizontal) {
      band.Left = rect.Left + start;
      // The extra pixel of length must not spill over the far edge; the last band is cut down
      // here.
      band.Right = std::min(band.Left + length, rect.Right);
    } else {
      band.Top = rect.Top + start;
      band.Bottom = std::min(band.Top + length, rect.Bottom);
    }
    if (IsRectEmpty(band)) continue;
    // The colours are set even for a hidden band: callers find the last band's colours set.
    UseColor(canvas, color);
    TRect cut;
    // A band wholly inside `hidden` is skipped. For one partly inside, FillAround leaves out the
    // covered part, while the Rectangle branch paints the band whole.
    if (!IsRectEmpty(hidden) && IntersectRect(cut, band, hidden) && EqualRect(cut, band)) continue;
    if (outlineIsFill)
      FillAround(canvas, band, hidden);
    else
      canvas->Rectangle(band);
  }
}

// clNone leaves both the canvas and its brush untouched; any other colour stays in the brush
// afterwards.
void FillRectColor(TCanvas* canvas, const TRect& rect, TColor color) {
  if (color == clNone) return;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FillRect(rect);
}

// Fills with a solid colour, one gradient or two stacked ones, then draws the border on top.
// `vertical` means the colours change from top to bottom, the reverse of DrawGradient's
// `horizontal`, hence the negation in the calls. `hidden` limits the fill but not the border.
void DrawGradientWithMirror(TCanvas* canvas, const TRect& rect, TColor color, TColor colorTo,
                            TColor mirrorColor, TColor mirrorColorTo, bool vertical,
                            TColor borderColor, bool sidesOnly, bool fill, const TRect& hidden) {
  constexpr int kBands = 128;
  if (fill && color != clNone) {
    if (mirrorColor == clNone) {
      if (colorTo == clNone) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(color);
        FillAround(canvas, {rect.Left, rect.Top, rect.Right, rect.Bottom + 1}, hidden);
      } else {
        DrawGradient(canvas, color, colorTo, kBands, rect, !vertical, hidden);
      }
    } else {
      // The halves share the middle edge, and an odd pixel goes to the second: a height of 21
      // splits into 10 and 11. If a half has just one colour set, DrawGradient fills it solid.
      TRect first = rect, second = rect;
      if (vertical)
        first.Bottom = second.Top = rect.Top + rect.Height() / 2;
      else
        first.Right = second.Left = rect.Left + rect.Width() / 2;
      DrawGradient(canvas, color, colorTo, kBands, first, !vertical, hidden);
      DrawGradient(canvas, mirrorColor, mirrorColorTo, kBands, second, !vertical, hidden);
    }
  }
  if (borderColor == clNone) return;
  if (sidesOnly) {
    canvas->Pen()->SetColor(borderColor);
    Line(canvas, rect.Left, rect.Top, rect.Left, rect.Bottom);
    // Right is exclusive, so the last column inside the box is Right - 1.
    Line(canvas, rect.Right - 1, rect.Top, rect.Right - 1, rect.Bottom);
  } else {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(borderColor);
    canvas->FrameRect(rect);
  }
}

namespace {

void SetPixel(TCanvas* canvas, int x, int y, TColor color) {
  // clNone leaves the pixel as it is, so a corner colour can be switched off.
  if (color != clNone) canvas->SetPixels(x, y, color);
}

void PenLine(TCanvas* canvas, TColor color, int x1, int y1, int x2, int y2) {
  if (color == clNone) return;
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(color);
  Line(canvas, x1, y1, x2, y2);
}

// The three pixels next to a corner in one colour and the corner itself in another; dx and dy
// point from the corner into the box.
void Corner(TCanvas* canvas, const TRoundedSelectionColors& c, int x, int y, int dx, int dy) {
  // For the bottom right corner dx and dy are both -1, so the three pixels lie to the left, above
  // and diagonally inward.
  SetPixel(canvas, x + dx, y, c.Corner);
  SetPixel(canvas, x, y + dy, c.Corner);
  SetPixel(canvas, x + dx, y + dy, c.Corner);
  SetPixel(canvas, x, y, c.OuterCorner);
}

}  // namespace

// Draws the inner lines, then the border, the corners and finally the body. An end that is not
// drawn has no side lines or corners, and in the named modes its border and body run to the edge,
// so adjoining pieces can form one box.
void DrawRoundedSelection(TCanvas* canvas, const TRoundedSelectionColors& c, const TRect& rect,
                          int sideMode) {
  const int left = rect.Left, top = rect.Top;
  // These place the bottom border on row rect.Bottom - 2 and the right one on column rect.Right -
  // 2. For 0,0,50,22 that is row 20 and column 48, with `mid` at 10.
  const int bottom = rect.Bottom - 2, right = rect.Right - 1;
  const int mid = top + (bottom - top) / 2;
  const bool leftEnd = sideMode == smBothEnds || sideMode == smLeftEnd;
  const bool rightEnd = sideMode == smBothEnds || sideMode == smRightEnd;
  // Side modes past the named ones draw no ends but keep both insets.
  const int leftInset = leftEnd || sideMode > smNoEnds ? 2 : 0;
  const int rightInset = rightEnd || sideMode > smNoEnds ? 2 : 0;

  // The inner lines run the full width, through pixels that belong to the corners. The corners
  // therefore have to be painted after them.
  PenLine(canvas, c.InnerTop, left, top + 1, right, top + 1);
  if (leftEnd) PenLine(canvas, c.InnerTop, left + 1, top + 1, left + 1, mid);
  if (rightEnd) PenLine(canvas, c.InnerTop, right - 2, top + 1, right - 2, mid);

  PenLine(canvas, c.InnerBottom, left, bottom - 1, right, bottom - 1);
  if (leftEnd) PenLine(canvas, c.InnerBottom, left + 1, mid, left + 1, bottom - 1);
  if (rightEnd) PenLine(canvas, c.InnerBottom, right - 2, mid, right - 2, bottom - 1);

  PenLine(canvas, c.Border, left + leftInset, top, right - rightInset, top);
  PenLine(canvas, c.Border, left + leftInset, bottom, right - rightInset, bottom);
  // The side borders start two rows down, leaving the corner pixels to Corner.
  if (rightEnd) PenLine(canvas, c.Border, right - 1, top + 2, right - 1, bottom - 1);
  if (leftEnd) PenLine(canvas, c.Border, left, top + 2, left, bottom - 1);

  if (leftEnd) {
    Corner(canvas, c, left, top, 1, 1);
    Corner(canvas, c, left, bottom, 1, -1);
  }
  if (rightEnd) {
    Corner(canvas, c, right - 1, top, -1, 1);
    Corner(canvas, c, right - 1, bottom, -1, -1);
  }

  constexpr int kBands = 16;
  // The body begins inside the border and the inner line. In a box of 22 rows from top 0 it takes
  // rows 2 to 18, between the inner lines on rows 1 and 19.
  TRect body{left + leftInset, top + 2, right - rightInset, bottom - 1};
  // Without a second colour the body is solid, and if `GradientFrom` is clNone too it is not
  // painted at all.
  if (c.GradientTo == clNone) {
    FillRectColor(canvas, body, c.GradientFrom);
  } else if (c.MirrorFrom == clNone) {
    DrawGradient(canvas, c.GradientFrom, c.GradientTo, kBands, body, false);
  } else {
    TRect upper = body, lower = body;
    upper.Bottom = lower.Top = body.Top + body.Height() / 2;
    DrawGradient(canvas, c.GradientFrom, c.GradientTo, kBands, upper, false);
    DrawGradient(canvas, c.MirrorFrom, c.MirrorTo, kBands, lower, false);
  }
}

void DrawDropArrow(TCanvas* canvas, int x, int y, TColor color) {
  UseColor(canvas, color);
  // The arrow points down with its tip below `x`: for 10,5 the points are 7,5, 13,5 and 10,8.
  canvas->Polygon({{x - 3, y}, {x + 3, y}, {x, y + 3}});
}

// Pixels in the colour of the bitmap's top left pixel are replaced by `backColor`, so the result
// is opaque and matches only a background of that colour. The bitmap keeps its own size; just the
// left and top of `rect` are used.
void DrawTransparentBitmap(TCanvas* canvas, TBitmap* bitmap, TColor backColor, const TRect& rect) {
  if (!bitmap || bitmap->Empty()) return;
  const int width = bitmap->Width(), height = bitmap->Height();
  const TRect whole{0, 0, width, height};
  // The copy is made on a bitmap of its own, so the caller's bitmap keeps its pixels and the
  // canvas gets the result in one transfer.
  TBitmap copy(width, height);
  // BrushCopy takes the replacement colour from the brush, so it must be set first.
  copy.Canvas()->Brush()->SetColor(backColor);
  copy.Canvas()->BrushCopy(whole, bitmap, whole, bitmap->Canvas()->Pixels(0, 0));
  canvas->Draw(rect.Left, rect.Top, &copy);
}

void DrawResourceBitmap(TCanvas* canvas, TColor backColor, const TRect& rect, const String& name) {
  TRasterImage image;
  // A name that is not found draws nothing.
  if (!FindResourceImage(name, image)) return;
  TBitmap bitmap;
  bitmap.LoadFromRaster(image);
  DrawTransparentBitmap(canvas, &bitmap, backColor, rect);
}

}  // namespace AdvUtil
