// The status badge and the glossy button of the expander button panel, with the colour arithmetic
// and the gloss paths they paint with.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "controls/graphics/GDIPFill.h"
#include "controls/graphics/GDIPPictureContainer.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/RtlMath.h"

namespace {

// Narrows to int after rounding, so the value must already fit an int.
int Rounded(double v) { return static_cast<int>(Round(v)); }

constexpr double kPi = 3.14159265358979323846;

// A GDI+ font of a class-library font with bold, italic and underline (no strike-out); an unknown
// face falls back to "Arial" as everywhere else, so a caption is never lost.
std::unique_ptr<TGPFont, TObjectFree> CaptionFont(TGPGraphics* g, TFont* font) {
  // Works on a copy, so dropping the strike-out neither alters the caller's font nor fires its
  // change handler.
  TFont plain;
  plain.Assign(font);
  TFontStyles styles = font->Style();
  styles.Exclude(fsStrikeOut);
  plain.SetStyle(styles);
  return std::unique_ptr<TGPFont, TObjectFree>(g->MakeFont(&plain));
}

// Draw uses this for the line alignment too, where near means the top and far the bottom.
GpStringAlignment AlignmentOf(TAlignment a) {
  return a == taLeftJustify ? StringAlignmentNear
         : a == taCenter    ? StringAlignmentCenter
                            : StringAlignmentFar;
}

// Colours run from top to bottom. GDI+ wants the first position to be 0 and the last 1, and the
// three-colour blend replaces the two colours given to the constructor. A gradient brush repeats
// outside its rectangle, so callers pass one slightly larger than the path to keep the wrapped
// colour off the edges.
void FillBlend(TGPGraphics* g, TGPGraphicsPath* path, const TGPFloatRect& over,
               const std::array<ARGB, 3>& colors, const std::array<float, 3>& positions) {
  TGPLinearGradientBrush brush(over, colors[0], colors[2], LinearGradientModeVertical);
  brush.SetGammaCorrection(true);
  brush.SetInterpolationColors(colors.data(), positions.data(), 3);
  g->FillPath(&brush, path);
}

// The arc through the rectangle's bottom corners raised by depth, touching the bottom in the
// middle: its bounding square, and the half-angle it spans either side of straight down.
struct TGlossArc {
  TGPFloatRect Square;
  float Alpha;
};

TGlossArc GlossArc(const TRect& r, int depth) {
  double w = r.Right - r.Left;
  double rho = (w / 2 * w / 2 + double(depth) * depth) / (2.0 * depth);
  int side = Rounded(rho);
  TGlossArc arc;
  arc.Square = MakeRectF(r.Left + int(w) / 2 - side, r.Bottom - 2 * side, 2 * side, 2 * side);
  arc.Alpha = rho - depth == 0 ? 90 : float(std::atan2(w / 2, rho - depth) * 180 / kPi);
  return arc;
}

}  // namespace

// --- Colour arithmetic -------------------------------------------------------------------------

TColor LightenColor(TColor color, int amount) {
  // Resolves system colours to real channel values first. A negative amount darkens, and each
  // channel is clamped on its own: 250 raised by 20 stays at 255 instead of wrapping.
  COLORREF rgb = ColorToRGB(color);
  auto shift = [amount](int channel) { return std::clamp(channel + amount, 0, 255); };
  return static_cast<TColor>(
      RGB(shift(GetRValue(rgb)), shift(GetGValue(rgb)), shift(GetBValue(rgb))));
}

// The hue comes back in degrees from 0 up to 360 and s between 0 and 1, while v keeps the scale of
// the input, here 0 to 255. A grey has no hue, so h is NaN, the one value HSVToRGB accepts
// together with s = 0; returning there also avoids dividing by a zero delta.
void RGBToHSV(double r, double g, double b, double& h, double& s, double& v) {
  double max = std::max({r, g, b}), min = std::min({r, g, b});
  double delta = max - min;
  v = max;
  s = max == 0 ? 0 : delta / max;
  if (s == 0) {
    h = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  if (r == max) {
    h = 60 * (g - b) / delta;
  } else if (g == max) {
    h = 120 + 60 * (b - r) / delta;
  } else {
    h = 240 + 60 * (r - g) / delta;
  }
  // Reds that lean to blue come out negative: (255, 0, 128) gives about -30, which becomes 330.
  if (h < 0) h += 360;
}

void HSVToRGB(double h, double s, double v, double& r, double& g, double& b) {
  if (s == 0) {
    // A grey must carry the NaN hue that RGBToHSV produces; a real number here raises the
    // exception.
    if (!std::isnan(h)) throw EColorError(u"HSVtoRGB: S = 0 and H has a value");
    r = g = b = v;
    return;
  }
  // 360 is the same hue as 0 and is folded back, so that the sector below stays within 0 to 5.
  if (h == 360) h = 0;
  h /= 60;
  int sector = static_cast<int>(std::floor(h));
  double f = h - sector;
  // p is the lowest channel, q the one falling across the sector and t the one rising. For h = 30,
  // s = 1, v = 140 the sector is 0 and f is 0.5, so p = 0 and t = 70, giving (140, 70, 0).
  double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
}

// --- Gloss paths -------------------------------------------------------------------------------

TGPPathPtr CreateGlossUpperPath(const TRect& r, int radius, int depth) {
  // The outline runs clockwise from the top left corner. A zero depth returns an empty path, since
  // the arc's radius would need a division by it.
  TGPPathPtr path(new TGPGraphicsPath);
  if (depth == 0) return path;
  const float rad = float(radius), d = 2 * rad;
  const float left = r.Left, top = r.Top, right = r.Right, bottom = r.Bottom;
  path->AddArc(left, top, d, d, 180, 90);
  path->AddLine(left + rad, top, right - rad, top);
  path->AddArc(right - d, top, d, d, 270, 90);
  path->AddLine(right, top + rad, right, bottom - depth);
  // The curve from right to left, so the outline runs on without crossing itself.
  TGlossArc arc = GlossArc(r, depth);
  // GDI+ measures angles clockwise from the positive x axis, so 90 points straight down. Starting
  // at 90 - Alpha and sweeping forward goes from the right end to the left one.
  path->AddArc(arc.Square, 90 - arc.Alpha, 2 * arc.Alpha);
  path->AddLine(left, bottom - depth, left, top + rad);
  path->CloseFigure();
  return path;
}

TGPPathPtr CreateGlossLowerPath(const TRect& r, int radius, int depth) {
  TGPPathPtr path(new TGPGraphicsPath);
  if (depth == 0) return path;
  const float rad = float(radius), d = 2 * rad;
  const float left = r.Left, right = r.Right, bottom = r.Bottom;
  // The lower edge is r mirrored below its own bottom: top 0 and bottom 20 give 40. The rectangle
  // passed in is therefore the upper half of the button, not the area this path covers.
  const float bottom2 = 2.0f * r.Bottom - r.Top;
  TGlossArc arc = GlossArc(r, depth);
  // This is the curve of CreateGlossUpperPath swept the other way, left to right, so the two
  // shapes share one boundary. Changing the arc in one of them alone would open a gap or an
  // overlap.
  path->AddArc(arc.Square, 90 + arc.Alpha, -2 * arc.Alpha);
  path->AddLine(right, bottom - depth, right, bottom2 - rad);
  path->AddArc(right - d, bottom2 - d, d, d, 0, 90);
  path->AddLine(right - rad, bottom2, left + rad, bottom2);
  path->AddArc(left, bottom2 - d, d, d, 90, 90);
  path->AddLine(left, bottom2 - rad, left, bottom - depth);
  path->CloseFigure();
  return path;
}

TGPPathPtr CreateRingPath(const TRect& r, int radius, TFillRoundingType roundingType, int inset) {
  // Alternate filling leaves the area inside both figures empty, which turns the two nested
  // rectangles into a ring.
  TGPPathPtr path(new TGPGraphicsPath(FillModeAlternate));
  AddRoundRectFigure(path.get(), MakeRectF(r.Left, r.Top, r.Width(), r.Height()), radius,
                     roundingType);
  AddRoundRectFigure(
      path.get(),
      MakeRectF(r.Left + inset, r.Top + inset, r.Width() - 2 * inset, r.Height() - 2 * inset),
      radius, roundingType);
  return path;
}

// --- Status badge ------------------------------------------------------------------------------

TGDIPStatus::TGDIPStatus() : FFill(new TGDIPFill), FFont(new TFont) {
  FFont->SetName(u"Tahoma");
  FFill->OnChange = [this](TObject*) { Changed(); };
  FFont->OnChange = [this](TObject*) { Changed(); };
}

TGDIPStatus::~TGDIPStatus() = default;

void TGDIPStatus::Changed() {
  if (OnChange) OnChange(this);
}

// A null source or one of another type is ignored. The plain fields are written directly rather
// than through the setters, and one Changed at the end covers them.
void TGDIPStatus::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TGDIPStatus*>(source);
  if (s == nullptr) return;
  FFill->Assign(s->FFill.get());
  FFont->Assign(s->FFont.get());
  FGlow = s->FGlow;
  FSpacing = s->FSpacing;
  Changed();
}

void TGDIPStatus::SetSpacing(int value) {
  if (value == FSpacing) return;
  FSpacing = value;
  Changed();
}

void TGDIPStatus::SetGlow(bool value) {
  if (value == FGlow) return;
  FGlow = value;
  Changed();
}

void TGDIPStatus::CalcSize(TGPGraphics* g, const String& caption) {
  if (g == nullptr) return;
  // The text gets 4 extra pixels each way, and the width is at least the height, so a single digit
  // yields a round badge. Text of 20.4 x 13.2 with a spacing of 2 gives a height of 17 and a width
  // of 24 + 4 = 28. An empty caption leaves the stored size as it was.
  if (!caption.empty()) {
    auto font = CaptionFont(g, FFont.get());
    TGPStringFormat format;
    TGPFloatRect bounds;
    g->MeasureString(caption, -1, font.get(), MakeRectF(0, 0, 10000, 10000), &format, bounds);
    FHeight = Rounded(bounds.Height + 4);
    FWidth = std::max(FHeight, Rounded(bounds.Width + 4)) + 2 * FSpacing;
  }
  TAdvGDIPPicture* picture = FFill->Picture();
  if (!picture->Empty()) {
    picture->GetImageSizes();
    bool custom = FFill->PictureSize() == psCustom;
    // The picture can only enlarge the size reached so far, never shrink it.
    FWidth = std::max(FWidth, custom ? FFill->PictureWidth() : picture->Width());
    FHeight = std::max(FHeight, custom ? FFill->PictureHeight() : picture->Height());
  }
}

void TGDIPStatus::Draw(TGPGraphics* g, int x, int y, int width, int height, bool useOwnSize,
                       const String& caption) {
  if (g == nullptr) return;
  auto font = CaptionFont(g, FFont.get());
  TGPStringFormat format;
  TGPFloatRect text;
  g->MeasureString(caption, -1, font.get(), MakeRectF(0, 0, 10000, 10000), &format, text);
  // The own size is whatever CalcSize last stored, so with useOwnSize that call has to come first.
  int w = useOwnSize ? FWidth : width, h = useOwnSize ? FHeight : height;
  // The pill: rounding half the height. The fill keeps that value, silently for its owner.
  FFill->BeginUpdate();
  // Half the border on each side, an odd width included, so the outline stays inside w x h.
  double b = FFill->BorderColor() != clNone ? FFill->BorderWidth() / 2.0 : 0.0;
  TGPFloatRect body = MakeRectF(static_cast<float>(x), static_cast<float>(y),
                                static_cast<float>(w - 2 * b), static_cast<float>(h - 2 * b));
  FFill->SetRounding(Rounded(body.Height / 2));
  FFill->Fill(g, body);
  FFill->EndUpdate();
  TGPSolidBrush brush(MakeColorAlpha(255, FFont->Color()));
  // The spacing cancels out of the x term, which centres the text in the whole width: w = 28 and a
  // text width of 20 start it at x + 4 for any spacing. Spacing thus acts through the width
  // CalcSize stores.
  g->DrawWideString(
      caption, -1, font.get(),
      MakePointF(x + FSpacing + (w - 2 * FSpacing - text.Width) / 2, y + (h - text.Height) / 2),
      &format, &brush);
  if (FGlow) {
    // A separate fill keeps the badge's own settings untouched. It lays white fading from opacity
    // 170 to 30 over the upper half, after the caption, so the text lies under the shine as well.
    // The rounding is read back from the pill set above, to follow its top corners.
    TGDIPFill gloss;
    gloss.SetColor(clWhite);
    gloss.SetColorTo(clWhite);
    gloss.SetGradientType(gtVertical);
    gloss.SetOpacity(170);
    gloss.SetOpacityTo(30);
    gloss.SetRoundingType(rtTop);
    gloss.SetRounding(FFill->Rounding());
    gloss.Fill(g, MakeRectF(x, y, body.Width, body.Height / 2));
  }
}

// --- Glossy button -----------------------------------------------------------------------------

TGDIPButton::TGDIPButton() : FFont(new TFont) {
  FFont->SetName(u"Tahoma");
  FFont->OnChange = [this](TObject*) { FontChanged(); };
}

TGDIPButton::~TGDIPButton() = default;

void TGDIPButton::Changed() {
  if (FUpdateCount == 0 && OnChange) OnChange(this);
}

// OnFontChange is raised even while FUpdateCount holds OnChange back.
void TGDIPButton::FontChanged() {
  Changed();
  if (OnFontChange) OnFontChange(this);
}

bool TGDIPButton::IsFontStored() {
  // Without a handler the font counts as stored.
  bool stored = true;
  if (OnIsFontStored) OnIsFontStored(this, stored);
  return stored;
}

void TGDIPButton::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TGDIPButton*>(source);
  if (s == nullptr) return;
  FPictureStretch = s->FPictureStretch;
  // The handler is detached while the font is copied, so the assignment ends in a single Changed
  // and does not raise OnFontChange. It must be attached again, or later font edits would go
  // unnoticed.
  FFont->OnChange = nullptr;
  FFont->Assign(s->FFont.get());
  FFont->OnChange = [this](TObject*) { FontChanged(); };
  FLayout = s->FLayout;
  FSpacing = s->FSpacing;
  FShiftDown = s->FShiftDown;
  FAlignment = s->FAlignment;
  FPictureAlignment = s->FPictureAlignment;
  FFocusColor = s->FFocusColor;
  FSimpleLayout = s->FSimpleLayout;
  FPictureStretchMode = s->FPictureStretchMode;
  FGlowPercentage = s->FGlowPercentage;
  Changed();
}

void TGDIPButton::Notification(TComponent* owner, TComponent* component, TOperation operation) {
  if (operation != opRemove) return;
  // When the owner itself is being destroyed the pointers are left alone; otherwise a removed
  // component is forgotten here, so that WorkingPicture does not reach into a deleted object.
  if (owner != nullptr && owner->ComponentState().Contains(csDestroying)) return;
  if (component == FPictureContainer) FPictureContainer = nullptr;
  if (component == FImageList) FImageList = nullptr;
}

void TGDIPButton::WorkingPicture(const TGDIPButtonPaint& p, TAdvGDIPPicture& picture) {
  // Later sources win: the direct picture is replaced by the named one, and that by the image
  // list's bitmap. An index out of range or an empty bitmap keeps what was found before.
  if (p.Picture != nullptr) picture.Assign(p.Picture);
  if (FPictureContainer != nullptr && !p.PictureName.empty()) {
    // A name the container does not hold empties the picture.
    picture.Assign(FPictureContainer->FindPicture(p.PictureName));
  }
  if (FImageList != nullptr && p.ImageIndex >= 0 && p.ImageIndex <= FImageList->Count() - 1) {
    TBitmap bitmap;
    if (FImageList->GetBitmap(p.ImageIndex, &bitmap) && !bitmap.Empty()) picture.Assign(&bitmap);
  }
}

TColor TGDIPButton::FaceColor(const TGDIPButtonPaint& p) const {
  if (!p.Down) return p.Color;
  if (p.DownColor != clNone) return p.DownColor;
  // Without a colour of its own, the pressed face keeps hue and saturation and drops to 70 % of
  // the brightness: (200, 100, 0) becomes (140, 70, 0). Greys pass through with their NaN hue.
  COLORREF rgb = ColorToRGB(p.Color);
  double h, s, v, r, g, b;
  RGBToHSV(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb), h, s, v);
  HSVToRGB(h, s, v * 0.7, r, g, b);
  return static_cast<TColor>(RGB(Rounded(r), Rounded(g), Rounded(b)));
}

// Turns the set layout into the side on which the picture lies once the button is rotated;
// RotateBack matters for the left and right layouts.
TGDIPButtonLayout TGDIPButton::EffectiveLayout(const TGDIPButtonPaint& p) const {
  if (!p.Rotated) return FLayout;
  switch (FLayout) {
    case blPictureLeft: return p.RotateBack ? blPictureBottom : blPictureTop;
    case blPictureRight: return p.RotateBack ? blPictureTop : blPictureBottom;
    case blPictureBottom: return blPictureRight;
    case blPictureTop: return blPictureLeft;
    default: return blNone;
  }
}

void TGDIPButton::Draw(TGPGraphics* g, const TGDIPButtonPaint& p) {
  if (g == nullptr) return;
  const int X = p.X, Y = p.Y, HM = p.HMargin, VM = p.VMargin;
  int W = p.W, H = p.H;
  TAdvGDIPPicture picture;
  WorkingPicture(p, picture);
  const bool hasPicture = !picture.Empty();
  int pw = 0, ph = 0;
  if (hasPicture) {
    picture.GetImageSizes();
    pw = picture.Width();
    ph = picture.Height();
    if (FPictureStretch) {
      double w, h;
      // The picture is fitted into a square of the button's height less 7, measured before the
      // shadow reduces H.
      GetAspectSize(w, h, FPictureStretchMode, pw, ph, H - 7, H - 7);
      pw = Rounded(w);
      ph = Rounded(h);
    }
  }
  const TColor c = FaceColor(p);

  if (p.Shadow) {
    TGPPathPtr path =
        CreateRoundRectPath(MakeRectF(X + HM + 2, Y + VM + 2, W - 2 * HM - 4, H - 2 * VM - 2),
                            FRounding, p.RoundingType);
    FillShadowPath(g, path.get(), MakeColorAlpha(180, clBlack));
    // The face shrinks so that the shadow shows 4 pixels beyond its right and bottom edges.
    // Everything below, captions and pictures included, works with the reduced W and H.
    H -= 4;
    W -= 6;
  }
  const TGPFloatRect face = MakeRectF(X + HM, Y + VM, W - 2 * HM, H - 2 * VM);
  if (FSimpleLayout) {
    TGPPathPtr path = CreateRoundRectPath(face, FRounding, p.RoundingType);
    TGPSolidBrush brush(ColorToARGB(c));
    g->FillPath(&brush, path.get());
    TGPPen pen(ColorToARGB(c), 1);
    g->DrawPath(&pen, path.get());
  } else {
    const int h6 = H / 6, mid = Y + H / 2;
    // The glow percentage scales each step in whole numbers: at 30 %, 220 becomes 66 and -40
    // becomes -12.
    auto L = [&](int k) { return ColorToARGB(LightenColor(c, FGlowPercentage * k / 100)); };
    // The dark band goes down first, behind the curve where the two gloss halves meet, so their
    // antialiased edges blend with it and not with the background.
    TGPSolidBrush band(ColorToARGB(LightenColor(c, -40)));
    g->FillRectangle(&band, X + HM, mid - h6, W - 2 * HM - 1, 2 * h6);
    // Both gloss paths take this upper half. With H = 30 the middle is at Y + 15 and the curve
    // rises 5 pixels towards the sides; below H = 6 the depth is 0 and both paths are empty.
    const TRect r1{X + HM, Y + VM, X + W - HM - 1, mid};
    TGPPathPtr lower = CreateGlossLowerPath(r1, FRounding, h6);
    FillBlend(g, lower.get(), MakeRectF(X + HM - 1, mid - h6 - 1, W - 2 * HM + 1, H / 2 + h6 + 2),
              {L(-40), L(100), L(220)}, {0, 0.9f, 1});
    TGPPathPtr upper = CreateGlossUpperPath(r1, FRounding, h6);
    FillBlend(g, upper.get(), MakeRectF(X + HM - 1, Y + VM - 1, W - 2 * HM + 1, H / 2 + 3),
              {L(220), L(100), ColorToARGB(c)}, {0, 0.2f, 1});
    if (p.Bevel) {
      TGPPathPtr ring = CreateRingPath(TRect{X + HM, Y + VM + 1, X + W - HM - 1, Y + H - VM - 1},
                                       FRounding - 1, p.RoundingType, 2);
      TGPSolidBrush bevel(MakeColorAlpha(160, p.BevelColor));
      g->FillPath(&bevel, ring.get());
    }
  }

  // The caption's room, its measure and its place.
  const TGDIPButtonLayout layout = EffectiveLayout(p);
  const bool sideways = layout == blPictureLeft || layout == blPictureRight;
  const bool stacked = layout == blPictureBottom || layout == blPictureTop;
  // The room is the face less the space the picture and its spacing take; the caption is measured
  // and centred in it.
  TGPFloatRect room = face;
  if (p.Down) {
    room.X += FShiftDown;
    room.Y += FShiftDown;
  }
  if (hasPicture) room.X += 2;
  room.Width -= 4;
  if (hasPicture) {
    if (sideways) room.Width -= pw + FSpacing;
    if (stacked) room.Height -= ph + FSpacing;
    if (FSpacing % 2 != 0) room.Width -= 1;
  }
  const bool hasCaption = !p.Caption.empty();
  float tw = 0, th = 0;
  std::unique_ptr<TGPFont, TObjectFree> font;
  TGPStringFormat format;
  if (hasCaption && !p.Rotated) {
    font = CaptionFont(g, FFont.get());
    format.SetAlignment(AlignmentOf(FAlignment));
    format.SetLineAlignment(AlignmentOf(FAlignment));
    g->SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
    TGPFloatRect measured;
    g->MeasureString(p.Caption, -1, font.get(), room, &format, measured);
    tw = measured.Width;
    th = measured.Height;
  } else if (hasCaption) {
    // A rotated caption is not drawn here. The size the caller gives serves only to place the
    // picture beside it.
    tw = float(p.CaptionWidth);
    th = float(p.CaptionHeight);
  }
  float ox = X, oy = Y + (H - th) / 2, captionWidth = tw;
  if (p.Down) {
    ox += FShiftDown;
    oy += FShiftDown;
  }
  if (hasPicture && layout != blNone) {
    // The caption is centred in the reduced room, then pushed past a picture on its left or above
    // it. With X = HM = 0, W = 100, a picture 16 wide, spacing 4 and text 40 wide, the room is 76
    // wide from 2, so ox is 20 and then 40.
    ox = room.X + (room.Width - tw) / 2;
    oy = room.Y + (room.Height - th) / 2;
    if (sideways) ox = std::max(ox, float(FSpacing));
    if (layout == blPictureLeft) ox += pw + FSpacing;
    if (layout == blPictureRight) captionWidth = W - pw - 2 * FSpacing;
    if (layout == blPictureTop) oy += ph + FSpacing;
  }
  TGPFloatRect box = MakeRectF(X + HM + 4, oy, W - 2 * HM - 8, th);
  if (hasPicture && layout == blPictureLeft) box = MakeRectF(ox, oy, W - HM - 8 - (ox - X), th);
  if (hasPicture && layout == blPictureRight) {
    box = MakeRectF(X + HM + 4, oy, W - pw - FSpacing - 8 - (ox - X) - HM, th);
  }

  if (hasPicture) {
    int px = FPictureAlignment == taLeftJustify    ? HM + 4
             : FPictureAlignment == taRightJustify ? W - HM - pw - 4
                                                   : (W - picture.Width()) / 2;
    int py = (H - ph) / 2;
    if (p.Down) {
      px += FShiftDown;
      py += FShiftDown;
    }
    TRect at;
    if (hasCaption && layout != blNone) {
      if (layout == blPictureLeft) {
        // Here px changes from an offset to an absolute position. With the caption at 40 and a
        // picture 16 wide, left gives 4, right 40 - 16 - 4 = 20, and centred 40 - 28 = 12, which
        // leaves 12 pixels on both sides.
        px = FPictureAlignment == taLeftJustify    ? X + px
             : FPictureAlignment == taRightJustify ? Rounded(ox - pw - FSpacing)
                                                   : Rounded(ox - (ox + pw - X) / 2);
        at = Bounds(px, Y + py, pw, ph);
      } else if (layout == blPictureRight) {
        float t = ox + captionWidth;
        px = FPictureAlignment == taLeftJustify    ? Rounded(ox + captionWidth + FSpacing)
             : FPictureAlignment == taRightJustify ? X + px
                                                   : Rounded(t + (W - t - pw) / 2);
        at = Bounds(px, Y + py, pw, ph);
      } else if (layout == blPictureBottom) {
        at = Bounds(X + px, Rounded(oy + th + FSpacing), pw, ph);
      } else {
        at = Bounds(X + px, Rounded(oy - ph - FSpacing), pw, ph);
      }
    } else {
      at = Bounds(X + px, Y + py, picture.Width(), picture.Height());
    }
    // Drawn before the caption, so text that overlaps the picture stays on top.
    picture.GDIPDraw(g, at);
    // The caption box now follows the picture's final place. FLayout can stand in for the
    // effective layout because the box is read only for an unrotated button, where the two are
    // equal.
    if (FLayout == blPictureLeft) {
      box =
          MakeRectF(px + pw + FSpacing, box.Y, X + W - 2 * HM - pw - px - FSpacing - 8, box.Height);
    } else if (FLayout == blPictureRight) {
      box = MakeRectF(2 * HM + X + 8, box.Y, px - FSpacing - 2 * HM - X - 8, box.Height);
    }
  }

  if (hasCaption && !p.Rotated) {
    // An ampersand underlines the letter after it instead of being drawn.
    format.SetHotkeyPrefix(HotkeyPrefixShow);
    TGPSolidBrush brush(ColorToARGB(p.TextColor));
    // With the full width the string format aligns the text within the whole box; otherwise the
    // rectangle is just the measured text, starting at the box's corner.
    TGPFloatRect where = p.FullWidthCaption ? MakeRectF(box.X - 2, box.Y, box.Width + 2, box.Height)
                                            : MakeRectF(box.X, box.Y, tw, th);
    g->DrawWideString(p.Caption, -1, font.get(), where, &format, &brush);
  }
}
