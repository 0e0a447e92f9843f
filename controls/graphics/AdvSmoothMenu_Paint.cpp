// How the smooth menu puts itself on the screen: background, line, items (glow, caption,
// picture, notes, splitter), indicator and focus rectangle, over an image of its parent, through
// a memory bitmap so the 10 ms glide does not flicker.
#include <memory>

#include "controls/graphics/AdvSmoothMenu.h"
#include "controls/graphics/AdvSmoothMenuText.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/RtlMath.h"
#include "platform/ui/ParentBackground.h"

namespace {

constexpr TColor kDisabledCaption = 0x00808080;

// Turns the float layout values into the whole pixels that the picture and notes placement below
// work in.
int RoundInt(float v) { return static_cast<int>(Round(v)); }

// What an item is painted with in its state.
struct TItemLook {
  // Borrowed, not owned: it points at a font of the item appearance or at a local copy in
  // PaintItem, so a look must not outlive that call.
  TFont* Font;
  TColor GlowColor;
  uint8_t GlowOpacity;
};

// The glow is strongest at the centre of the cell and fades to nothing at the outline of the
// chosen shape. Opacity 0 or the colour clNone switches it off; clNone is the default for disabled
// items, so they have no glow until a colour is set.
void PaintGlow(TGPGraphics& g, const TGPFloatRect& cell, TAdvSmoothMenuGlowShape shape,
               const TItemLook& look) {
  if (look.GlowOpacity == 0 || look.GlowColor == clNone) return;
  const float X = cell.X, Y = cell.Y, W = cell.Width, H = cell.Height;
  TGPGraphicsPath path;
  switch (shape) {
    case gsEllipse: path.AddEllipse(cell); break;
    case gsSquare: path.AddRectangle(cell); break;
    case gsDiamond:
      // The corners are the midpoints of the cell's sides: a 100 by 28 cell at the origin gives
      // (50,0), (100,14), (50,28) and (0,14). Three edges are added and CloseFigure supplies the
      // fourth.
      path.AddLine(X + W / 2, Y, X + W, Y + H / 2);
      path.AddLine(X + W, Y + H / 2, X + W / 2, Y + H);
      path.AddLine(X + W / 2, Y + H, X, Y + H / 2);
      path.CloseFigure();
      break;
  }
  TGPPathGradientBrush brush(&path);
  brush.SetCenterPointF(MakePointF(X + W / 2, Y + H / 2));
  brush.SetCenterColor(MakeColorAlpha(look.GlowOpacity, look.GlowColor));
  // Alpha 0 makes the rim vanish into whatever is already painted. One surround colour serves the
  // whole outline.
  ARGB surround = MakeColorAlpha(0, 0x00FFFFFF);
  int colors = 1;
  brush.SetSurroundColors(&surround, colors);
  // A path gradient brush paints nothing outside its path, so filling the whole cell still shows
  // only the ellipse, square or diamond.
  g.FillRectangle(&brush, cell);
}

// The picture's place in the picture area (edges l, t, r, b) for each position.
TRect PicturePlace(TFillPicturePosition position, int l, int t, int r, int b, int pw, int ph) {
  // Half the free space goes on each side: a 50 wide picture between 0 and 200 starts at 75. A
  // picture larger than the area gets a negative share and overhangs both edges equally, so 300
  // wide starts at -50.
  const int centreX = l + (r - l - pw) / 2, centreY = t + (b - t - ph) / 2;
  switch (position) {
    case ppTopLeft: return {l, t, l + pw, t + ph};
    case ppTopCenter: return {centreX, t, centreX + pw, t + ph};
    case ppTopRight: return {r - pw, t, r, t + ph};
    case ppBottomLeft: return {l, b - ph, l + pw, b};
    case ppBottomCenter: return {centreX, b - ph, centreX + pw, b};
    case ppBottomRight: return {r - pw, b - ph, r, b};
    case ppStretched: return {l, t, r, b};
    case ppCenterLeft: return {l, centreY, l + pw, centreY + ph};
    case ppCenterCenter: return {centreX, centreY, centreX + pw, centreY + ph};
    case ppCenterRight: return {r - pw, centreY, r, centreY + ph};
    // Custom and tiled positions end up here with an empty rectangle; PaintItem deals with both
    // itself.
    default: return {};
  }
}

// The notes' offset in the notes area from the free space left beside and below them.
TPoint NotesPlace(TAdvSmoothMenuLocation location, int fw, int fh) {
  // With 70 by 40 pixels free, top centre gives (35,0) and bottom right (70,40). Free space is
  // negative when the notes are larger than their area, and the offset then moves them left or up.
  switch (location) {
    case plTopLeft: return {0, 0};
    case plTopCenter: return {fw / 2, 0};
    case plTopRight: return {fw, 0};
    case plCenterLeft: return {0, fh / 2};
    case plCenterCenter: return {fw / 2, fh / 2};
    case plCenterRight: return {fw, fh / 2};
    case plBottomLeft: return {0, fh};
    case plBottomCenter: return {fw / 2, fh};
    case plBottomRight: return {fw, fh};
    default: return {0, 0};
  }
}

void FillSplitterHalf(TGPGraphics& g, const TGPFloatRect& r, ARGB top, ARGB bottom) {
  // The gradient rectangle is one pixel larger on each side than the strip, because a linear
  // gradient repeats beyond its rectangle and the wrong end colour could otherwise show at the
  // edge.
  TGPLinearGradientBrush brush(MakeRectF(r.X - 1, r.Y - 1, r.Width + 2, r.Height + 2), top, bottom,
                               LinearGradientModeVertical);
  g.FillRectangle(&brush, r);
}

}  // namespace

// --- Showing the parent, without flicker ---------------------------------------------------------

// Every paint lays the parent's image down first, so a transparent menu shows what lies behind
// it. Double buffering (on from the start) makes this context the memory bitmap of the paint.
void TAdvSmoothMenu::PaintWindow(HDC dc) {
  // Dispatch answers WM_ERASEBKGND without erasing, so this image is what remains under pixels
  // that Paint leaves uncovered.
  PaintParentBackground(this, dc);
  TCustomControl::PaintWindow(dc);
}

// --- The paint -----------------------------------------------------------------------------------

void TAdvSmoothMenu::Paint() {
  const TRect client = ClientRect();
  HDC dc = Canvas()->Handle();
  TGPGraphics g(dc);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  if (!FTransparent) {
    FAppearance->Fill()->Fill(&g, MakeRectF(float(client.Left), float(client.Top),
                                            float(client.Right - 1), float(client.Bottom - 1)));
  }
  if (FAppearance->LineVisible()) PaintLine(&g);
  if (FItems->Count() > 0) {
    // Each item opens its own graphics on the same context, so the anti-aliasing set on g does not
    // reach it. The indicator follows the loop so that no glow or picture covers it.
    for (int i = 0; i < FItems->Count(); ++i) PaintItem(i, dc, client);
    PaintIndicator(&g);
  }
  // This stays last: PaintFocus changes the smoothing mode of g and does not restore it.
  if (TabStop() && FFocused) PaintFocus(&g);
}

void TAdvSmoothMenu::PaintLine(TGPGraphics* g) {
  const TGDIPFill* fill = FAppearance->Fill();
  // A border without a colour is not drawn, so its width must not shorten the line.
  const float b = fill->BorderColor() == clNone ? 0.0f : float(fill->BorderWidth());
  const float y = float(FItemAppearance->Splitter()->Height() + 2);
  TGPPen pen(MakeColorAlpha(FAppearance->LineOpacity(), FAppearance->LineColor()), 0.1f);
  g->DrawLine(&pen, b, y, float(Width()) - 2 * b - float(ShadowWidth()), y);
}

// The triangle stands on the line with its tip upwards. With the default splitter height 28 and
// size 6, an indicator at x 100 has its base from (94,30) to (106,30) and its tip at (100,24). The
// y here must match the one in PaintLine.
void TAdvSmoothMenu::PaintIndicator(TGPGraphics* g) {
  if (!FAppearance->IndicatorVisible()) return;
  const float p = FIndicatorPos, z = float(FAppearance->IndicatorSize());
  const float y = float(FItemAppearance->Splitter()->Height() + 2);
  TGPGraphicsPath path;
  path.AddLine(p - z, y, p, y - z);
  path.AddLine(p, y - z, p + z, y);
  path.CloseFigure();
  TGPSolidBrush brush(
      MakeColorAlpha(FAppearance->IndicatorOpacity(), FAppearance->IndicatorColor()));
  g->FillPath(&brush, &path);
}

void TAdvSmoothMenu::PaintFocus(TGPGraphics* g) {
  // Without anti-aliasing the one-pixel dots stay sharp; the size less one keeps the right and
  // bottom edges inside the control.
  g->SetSmoothingMode(SmoothingModeDefault);
  TGPPathPtr path =
      CreateRoundRectPath(MakeRectF(0, 0, float(Width() - 1), float(Height() - 1)), 0, rtBoth);
  TGPPen pen(MakeColorAlpha(255, 0x00000000), 1.0f);
  pen.SetDashStyle(DashStyleDot);
  g->DrawPath(&pen, path.get());
}

// Reads the cell and caption rectangles computed by LayoutItems, so the layout must be current,
// and the highlight, offset and fade that the mouse and timer handlers set. It changes none of
// them.
void TAdvSmoothMenu::PaintItem(int index, HDC dc, const TRect& client) {
  const TAdvSmoothMenuItem* item = FItems->Items(index);
  const TAdvSmoothMenuItemAppearance& a = *FItemAppearance;
  TItemLook look{a.Font(), a.GlowColor(), a.GlowOpacity()};
  // A disabled caption is grey in a copy of the normal font, so the stored one keeps its colour.
  TFont disabledFont;
  // The order decides which state wins: disabled beats everything, and an item both selected and
  // highlighted takes the selected look.
  if (!item->Enabled()) {
    disabledFont.Assign(a.Font());
    disabledFont.SetColor(kDisabledCaption);
    look = {&disabledFont, a.GlowColorDisabled(), a.GlowOpacityDisabled()};
  } else if (index == FHoverIndex && index != FSelectedItemIndex) {
    look = {a.HoverFont(), a.GlowColorHover(), a.GlowOpacityHover()};
  } else if (index == FSelectedItemIndex) {
    look = {a.SelectedFont(), a.GlowColorSelected(), a.GlowOpacitySelected()};
  }

  TGPGraphics g(dc);
  g.SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
  const TGPFloatRect& cell = item->ItemRect();
  PaintGlow(g, cell, a.GlowShape(), look);

  if (!item->Caption().empty()) {
    TMenuFont font(g, look.Font);
    TGPStringFormat format;
    TGPSolidBrush brush(MakeColorAlpha(255, look.Font->Color()));
    g.DrawWideString(item->Caption(), static_cast<int>(item->Caption().size()), font.Get(),
                     item->CaptionRect(), &format, &brush);
  }

  const int SH = a.Splitter()->Height();
  // At most one item passes: with item 2 highlighted and item 0 selected, only item 2 shows its
  // notes. The selected item steps in only while nothing is highlighted.
  const bool showsNotes =
      index == FHoverIndex || (index == FSelectedItemIndex && FHoverIndex == -1);
  if (showsNotes) {
    const TGPFloatRect notes = MakeRectF(float(client.Left + 2), float(SH + 4),
                                         float(client.Right), float(client.Bottom - SH - 4));
    TAdvGDIPPicture* picture = item->Picture();
    int pw = 0, ph = 0;
    if (!picture->Empty()) {
      pw = item->PictureSize() == psCustom ? item->PictureWidth() : picture->Width();
      ph = item->PictureSize() == psCustom ? item->PictureHeight() : picture->Height();
      // The picture slides with the notes by the same offset, but the fade is applied to the text
      // brush only.
      const int l = client.Left + RoundInt(FNotesOffset), t = SH + 4;
      const int r = l + RoundInt(notes.Width), b = t + RoundInt(notes.Height);
      TRect place;
      if (item->PicturePosition() == ppCustom) {
        // A custom position counts from the control's top left corner, not from the notes area, so
        // PictureTop 0 lies in the caption band.
        place = Bounds(RoundInt(FNotesOffset) + item->PictureLeft(), item->PictureTop(), pw, ph);
      } else {
        place = PicturePlace(item->PicturePosition(), l, t, r, b, pw, ph);
      }
      // A tiled picture is not drawn.
      if (item->PicturePosition() != ppTiled) picture->GDIPDraw(&g, place);
    }
    if (!item->Notes().empty()) {
      TMenuFont font(g, a.NotesFont());
      TGPStringFormat format;
      TGPFloatRect measured;
      g.MeasureString(item->Notes(), static_cast<int>(item->Notes().size()), font.Get(), notes,
                      &format, measured);
      // The picture's width is taken off here and added back when drawing, so the text keeps clear
      // of a column that wide at the left, wherever the picture stands. In an area 300 wide, text
      // of 180 and a picture of 50 leave 70; top right then draws at 70 + 50 = 120 from the area's
      // left and ends at 300.
      const float fw = notes.Width - measured.Width - float(pw);
      const float fh = notes.Height - measured.Height;
      const TPoint d = item->NotesLocation() == plCustom
                           ? TPoint{item->NotesLeft(), item->NotesTop()}
                           : NotesPlace(item->NotesLocation(), RoundInt(fw), RoundInt(fh));
      TGPSolidBrush brush(MakeColorAlpha(FFadeOpacity, a.NotesFont()->Color()));
      g.DrawWideString(item->Notes(), static_cast<int>(item->Notes().size()), font.Get(),
                       MakePointF(notes.X + float(d.X + pw) + FNotesOffset, notes.Y + float(d.Y)),
                       &brush);
    }
  }

  const TAdvSmoothMenuSplitter& s = *a.Splitter();
  // Each item draws the separator on its right edge, so the last one has none.
  if (s.Visible() && FItems->Count() > 1 && index < FItems->Count() - 1) {
    const float x = cell.X + cell.Width, mid = cell.Y + cell.Height / 2, half = float(SH) / 2;
    const ARGB outer = MakeColorAlpha(s.Opacity(), s.Color());
    const ARGB inner = MakeColorAlpha(s.OpacityTo(), s.ColorTo());
    // The two halves mirror each other and meet at the middle in the same inner colour; by default
    // alpha runs from 20 at the ends to 255 there.
    FillSplitterHalf(g, MakeRectF(x, mid - half, 1, half), outer, inner);
    FillSplitterHalf(g, MakeRectF(x, mid, 1, half), inner, outer);
  }
}
