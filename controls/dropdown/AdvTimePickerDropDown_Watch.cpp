// The analog clock: its settings objects, geometry, the face cache and the hands.
#include <algorithm>
#include <cmath>

#include "controls/dropdown/AdvTimePickerDropDown.h"
#include "controls/graphics/AdvGDIP.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Streams.h"

namespace {

constexpr double kWatchPi = 3.14159265358979323846;

// Nearest integer, ties to even.
int WatchRound(double value) { return static_cast<int>(std::nearbyint(value)); }

double WatchRadians(double degrees) { return degrees * kWatchPi / 180; }

// The point at distance d in direction a (degrees clockwise from 12 o'clock).
TGPFloatPoint WatchPoint(TPoint centre, double degrees, double d) {
  // The screen's y axis points down, hence the minus on the cosine: 90 degrees at distance 10
  // gives X + 10 and an unchanged Y. A negative distance lands on the opposite side of the centre,
  // which is how the hands get their tails.
  const double a = WatchRadians(degrees);
  return MakePointF(static_cast<float>(centre.X + std::sin(a) * d),
                    static_cast<float>(centre.Y - std::cos(a) * d));
}

// The corner value is a radius, while AddArc wants the bounding box of the full ellipse, hence the
// doubling. The arcs run clockwise from the top left, and GDI+ joins the end of one to the start
// of the next with a straight side, so changing their order would cross the lines.
void WatchRoundRect(TGPGraphicsPath& path, float x, float y, float w, float h, float corner) {
  const float d = 2 * corner;
  path.AddArc(x, y, d, d, 180, 90);
  path.AddArc(x + w - d, y, d, d, 270, 90);
  path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
  path.AddArc(x, y + h - d, d, d, 90, 90);
  path.CloseFigure();
}

// Only the circle follows the centre and radius; the two rectangular shapes fill the whole client
// area, whatever the appearance's Size says. The same path serves the fill and the border, told
// apart by outline.
void WatchShapePath(TGPGraphicsPath& path, TWatchShape shape, const TRect& client, TPoint centre,
                    int radius, bool outline) {
  // A path drawn with a pen at the full width would put its right and bottom lines one pixel
  // outside the client area, so the outline is made a pixel smaller. The circle takes no part in
  // this.
  const float shrink = outline ? 1.0f : 0.0f;
  const float x = static_cast<float>(client.Left), y = static_cast<float>(client.Top);
  const float w = static_cast<float>(client.Width()) - shrink;
  const float h = static_cast<float>(client.Height()) - shrink;
  switch (shape) {
    case TWatchShape::wsCircle:
      path.AddEllipse(static_cast<float>(centre.X - radius), static_cast<float>(centre.Y - radius),
                      static_cast<float>(2 * radius), static_cast<float>(2 * radius));
      break;
    case TWatchShape::wsRect: path.AddRectangle(MakeRectF(x, y, w, h)); break;
    case TWatchShape::wsRoundRect: WatchRoundRect(path, x, y, w, h, 8); break;
  }
}

// A face picture: saved to memory and loaded as a GDI+ image. A PNG, or any image when not keyed,
// is drawn unscaled at the rectangle's top-left; otherwise the colour of its top-left pixel is
// left out and the image is stretched into the rectangle (or drawn at its own size).
void WatchDrawPicture(TGPGraphics& graphics, const TRect& rect, bool keyed, bool stretched,
                      TGraphic* graphic) {
  TMemoryStream stream;
  // The round trip through a stream lets GDI+ decode whatever format the graphic saves itself in,
  // without a case for each graphic class.
  graphic->SaveToStream(&stream);
  TBytes bytes;
  try {
    const auto* memory = static_cast<const uint8_t*>(stream.Memory());
    bytes.assign(memory, memory + stream.Size());
  } catch (const std::bad_alloc&) {
    throw Exception(u"Could not allocate memory for image");
  }
  TDecodedImage decoded(bytes);
  // Data that GDI+ can't decode draws nothing and raises no error, so the dial simply has no
  // picture.
  if (!decoded.Valid()) return;
  TGPImage& image = decoded.Image();
  if (!keyed || image.GetFormat() == TGPImageFormat::ifPNG) {
    graphics.DrawImage(&image, rect.Left, rect.Top);
    return;
  }
  ARGB key = 0;
  decoded.NewBitmap()->GetPixel(0, 0, key);
  TGPImageAttributes attributes;
  // The low and high ends of the key range are the same, so just the exact colour of the corner
  // pixel drops out; a slightly different shade next to it stays visible.
  attributes.SetColorKey(key, key, ColorAdjustTypeDefault);
  const float width = static_cast<float>(image.GetWidth());
  const float height = static_cast<float>(image.GetHeight());
  const TGPFloatRect dest =
      stretched ? MakeRectF(static_cast<float>(rect.Left), static_cast<float>(rect.Top),
                            static_cast<float>(rect.Width()), static_cast<float>(rect.Height()))
                : MakeRectF(static_cast<float>(rect.Left), static_cast<float>(rect.Top), width,
                            height);
  graphics.DrawImageRect(&image, dest, 0, 0, width, height, UnitPixel, &attributes);
}

// Copies source into an owned font or picture without firing its change notification, so that
// the caller notifies once.
template <class T>
void AssignQuietly(T* target, T* source) {
  // The handler is put back on both ways out. Were it lost when Assign throws, later changes made
  // in place to this font or picture would no longer reach the dial.
  TNotifyEvent saved = target->OnChange;
  target->OnChange = nullptr;
  try {
    target->Assign(source);
  } catch (...) {
    target->OnChange = saved;
    throw;
  }
  target->OnChange = saved;
}

}  // namespace

// --- Appearance and settings ----------------------------------------------------------------------

TWatchAppearance::TWatchAppearance()
    : FHourFont(std::make_unique<TFont>()),
      FAMPMFont(std::make_unique<TFont>()),
      FPicture(std::make_unique<TPicture>()) {
  // The defaults are set before the handlers are attached below, so building the object sends no
  // notifications.
  FHourFont->SetName(u"Tahoma");
  FHourFont->SetSize(8);
  FAMPMFont->SetName(u"Tahoma");
  FAMPMFont->SetSize(10);
  // A change made to a font or the picture in place (a colour set on the shown clock's hour
  // font) repaints the dial as a setter does.
  FHourFont->OnChange = [this](TObject*) { Changed(); };
  FAMPMFont->OnChange = [this](TObject*) { Changed(); };
  FPicture->OnChange = [this](TObject*) { Changed(); };
}

TWatchAppearance::~TWatchAppearance() = default;

// The single way out for change notifications: the setters here and the fonts' and picture's own
// handlers end in this call, which TAdvWatch answers by dropping its face cache.
void TWatchAppearance::Changed() {
  if (OnChange) OnChange(this);
}

// The font is copied into the owned object, so the caller keeps its own. Silencing the font during
// the copy leaves one notification, the one sent here.
void TWatchAppearance::SetHourFont(TFont* value) {
  AssignQuietly(FHourFont.get(), value);
  Changed();
}

void TWatchAppearance::SetAMPMFont(TFont* value) {
  AssignQuietly(FAMPMFont.get(), value);
  Changed();
}

void TWatchAppearance::SetPicture(TPicture* value) {
  AssignQuietly(FPicture.get(), value);
  Changed();
}

void TWatchAppearance::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TWatchAppearance*>(source);
  // A source of another class goes to the base class, which decides what to do with a type it
  // doesn't know.
  if (!o) return TPersistent::Assign(source);
  // Copied without notification, but for the three values set through their setters below.
  Size.Store(o->Size);
  HourPointer.Store(o->HourPointer);
  BackgroundColor.Store(o->BackgroundColor);
  MinutePointerShadow.Store(o->MinutePointerShadow);
  BackgroundColorTo.Store(o->BackgroundColorTo);
  HourPointerShadow.Store(o->HourPointerShadow);
  SecondPointer.Store(o->SecondPointer);
  BorderColor.Store(o->BorderColor);
  MinutePointer.Store(o->MinutePointer);
  // The fonts' and the picture's own change notifications are not among the three setters
  // Assign uses.
  AssignQuietly(FHourFont.get(), o->FHourFont.get());
  AssignQuietly(FAMPMFont.get(), o->FAMPMFont.get());
  AssignQuietly(FPicture.get(), o->FPicture.get());
  AMPMFrame.Store(o->AMPMFrame);
  Shape.Store(o->Shape);
  PointerStyle.Store(o->PointerStyle);
  HourPointerSize.Store(o->HourPointerSize);
  SecondPointerSize.Store(o->SecondPointerSize);
  MinutePointerSize.Store(o->MinutePointerSize);
  HourColor.Store(o->HourColor);
  MinuteColor.Store(o->MinuteColor);
  CenterPointSize.Store(o->CenterPointSize);
  CenterPointColor.Store(o->CenterPointColor);
  CenterPointBorderColor.Store(o->CenterPointBorderColor);
  BackgroundGradient.Store(o->BackgroundGradient);
  HourMarkLength.Store(o->HourMarkLength);
  HourMarkWidth.Store(o->HourMarkWidth);
  MinuteMarkLength.Store(o->MinuteMarkLength);
  MinuteMarkWidth.Store(o->MinuteMarkWidth);
  BorderWidth.Store(o->BorderWidth);
  AMPMColor.Store(o->AMPMColor);
  AMPMBorderColor.Store(o->AMPMBorderColor);
  // These setters come last so that a handler they trigger finds the other values already copied;
  // moved further up, it could redraw the dial from a mix of old and new settings.
  Set(&TWatchAppearance::CenterPointOuterBorderColor, o->CenterPointOuterBorderColor);
  Set(&TWatchAppearance::TickMarks, o->TickMarks);
  Set(&TWatchAppearance::HourMarkStyle, o->HourMarkStyle);
}

void TWatchSettings::Changed() {
  if (OnChange) OnChange(this);
}

void TWatchSettings::SetAuto(bool value) {
  if (value == FAuto) return;
  FAuto = value;
  Changed();
}

void TWatchSettings::SetSecond(bool value) {
  if (value == FSecond) return;
  FSecond = value;
  Changed();
}

void TWatchSettings::SetTimeOffset(int value) {
  if (value == FTimeOffset) return;
  FTimeOffset = value;
  Changed();
}

// The seconds flag and the offset are stored directly before SetAuto runs, so the handler it may
// trigger already reads the new values.
void TWatchSettings::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TWatchSettings*>(source);
  if (!o) return TPersistent::Assign(source);
  FSecond = o->FSecond;
  FTimeOffset = o->FTimeOffset;
  SetAuto(o->FAuto);
}

// --- The clock ------------------------------------------------------------------------------------

TAdvWatch::TAdvWatch(TComponent* owner)
    : TCustomControl(owner),
      FAppearance(std::make_unique<TWatchAppearance>()),
      FSettings(std::make_unique<TWatchSettings>()),
      FFaceCache(std::make_unique<TBitmap>()) {
  FAppearance->OnChange = [this](TObject* sender) { AppearanceChanged(sender); };
  FSettings->OnChange = [this](TObject* sender) { SettingsChanged(sender); };
  // The timers are owned by the control, which frees them as its components, so they are held as
  // plain pointers. They start disabled: the tick timer follows the Auto setting, the glide timer
  // is started by SetHour and SetMinute, and the roll timer by SetIsAM.
  FTickTimer = new TTimer(this);
  FTickTimer->SetInterval(100);
  FTickTimer->SetEnabled(false);
  // A tick changes no stored time. It asks for a repaint, and DrawHands then reads the current
  // time itself.
  FTickTimer->SetOnTimer([this](TObject*) { RefreshHands(); });
  FGlideTimer = new TTimer(this);
  FGlideTimer->SetInterval(1);
  FGlideTimer->SetEnabled(false);
  FGlideTimer->SetOnTimer([this](TObject* sender) { GlideTick(sender); });
  FRollTimer = new TTimer(this);
  FRollTimer->SetInterval(10);
  FRollTimer->SetEnabled(false);
  FRollTimer->SetOnTimer([this](TObject* sender) { RollTick(sender); });
  SetBounds(Left(), Top(), 180, 180);
}

TAdvWatch::~TAdvWatch() = default;

void TAdvWatch::AppearanceChanged(TObject*) { InvalidateFace(); }

// For changes to what the cache holds: background, ticks, numbers and the AM/PM box. Changes that
// move only the hands go through RefreshHands, which keeps the cache and so avoids redrawing the
// dial at each tick.
void TAdvWatch::InvalidateFace() {
  FFaceValid = false;
  Invalidate();
}

void TAdvWatch::RefreshHands() { Invalidate(); }

void TAdvWatch::Resize() {
  TCustomControl::Resize();
  FFaceValid = false;
}

void TAdvWatch::SetShowAMPM(bool value) {
  if (value == FShowAMPM) return;
  FShowAMPM = value;
  InvalidateFace();
}

void TAdvWatch::SetShowNumbers(bool value) {
  if (value == FShowNumbers) return;
  FShowNumbers = value;
  InvalidateFace();
}

// The square the dial is laid out in, centred in the client area. With Size at 0 or below it
// leaves 10 pixels on each side: a 180 by 180 client gives a side of 160 at (10, 10). A positive
// Size is cut to the client's smaller side.
TRect TAdvWatch::GetFaceRect() {
  const int w = ClientWidth(), h = ClientHeight();
  int size = FAppearance->Size;
  if (size <= 0)
    size = std::min(w, h) - 20;
  else
    size = std::min({size, w, h});
  const int left = (w - size) / 2, top = (h - size) / 2;
  return {left, top, left + size, top + size};
}

TPoint TAdvWatch::GetCenter() {
  const TRect face = GetFaceRect();
  // The face is square, so its width serves for both axes. The halves are integer divisions, and
  // ticks, numbers, hands and mouse positions all start from this same point, so they agree with
  // each other on an odd size.
  return {face.Left + face.Width() / 2, face.Top + face.Width() / 2};
}

int TAdvWatch::GetRadius() { return GetFaceRect().Width() / 2; }

// Measures the text and, when draw is set, paints it too, so that the layout code and the painting
// share one set of font and format rules. Alignment 1 is right, 2 is centred and other values are
// left. The returned rectangle is the measured text, not the layout rectangle passed in.
TRect TAdvWatch::DrawClockText(TCanvas* canvas, TGPGraphics* graphics, int alignment, int hint,
                               bool draw, bool enabled, TFont* font, const String& text,
                               const TRect& rect) {
  std::unique_ptr<TGPGraphics> own;
  // A caller that is already painting passes its own graphics; one that only measures can pass a
  // canvas instead, and a temporary graphics is made for the call. With neither, the result is an
  // empty rectangle.
  if (!graphics) {
    if (!canvas) return {};
    own = std::make_unique<TGPGraphics>(canvas->Handle());
    graphics = own.get();
  }
  auto family = std::make_unique<TGPFontFamily>(font->Name());
  const GpStatus status = family->GetLastStatus();
  // A font that isn't installed, or that GDI+ can't use, is replaced by Arial, so the text still
  // appears, though with other measurements.
  if (status == FontFamilyNotFound || status == FontStyleNotFound)
    family = std::make_unique<TGPFontFamily>(u"Arial");
  int style = FontStyleRegular;
  if (font->Style().Contains(fsBold)) style |= FontStyleBold;
  if (font->Style().Contains(fsItalic)) style |= FontStyleItalic;
  if (font->Style().Contains(fsUnderline)) style |= FontStyleUnderline;
  TGPFont gpFont(family.get(), static_cast<float>(font->Size()), style, UnitPoint);
  TGPStringFormat format(0, 0);
  format.SetAlignment(alignment == 1   ? StringAlignmentFar
                      : alignment == 2 ? StringAlignmentCenter
                                       : StringAlignmentNear);
  format.SetLineAlignment(StringAlignmentNear);
  format.SetTrimming(StringTrimmingNone);
  // Shows an ampersand as it stands instead of turning it into an underline.
  format.SetHotkeyPrefix(HotkeyPrefixShow);
  graphics->SetTextRenderingHint(hint == 1 ? TextRenderingHintClearTypeGridFit
                                           : TextRenderingHintAntiAlias);
  const TGPFloatRect layout =
      MakeRectF(static_cast<float>(rect.Left), static_cast<float>(rect.Top),
                static_cast<float>(rect.Width()), static_cast<float>(rect.Height()));
  TGPFloatRect bounds{};
  graphics->MeasureString(text, static_cast<int>(text.size()), &gpFont, layout, &format, bounds);
  if (draw) {
    TGPSolidBrush brush(ColorToARGB(enabled ? font->Color() : static_cast<TColor>(0x808080)));
    graphics->DrawWideString(text, static_cast<int>(text.size()), &gpFont, layout, &format,
                             &brush);
  }
  // Rounded outwards on all four sides, so a fractional measurement doesn't cut into the text:
  // from 0.3 to 14.2 becomes 0 to 15.
  return {static_cast<int>(std::floor(bounds.X)), static_cast<int>(std::floor(bounds.Y)),
          static_cast<int>(std::ceil(bounds.X + bounds.Width)),
          static_cast<int>(std::ceil(bounds.Y + bounds.Height))};
}

TRect TAdvWatch::GetAMPMRect() {
  // This rectangle has no area, so PtInRect finds no point in it, and the mouse and cursor code
  // need no check of their own for a hidden box.
  if (!FShowAMPM) return {-1, -1, -1, -1};
  // "AM" is measured whichever half is current, so the box keeps its size and place when the
  // caption changes. The layout rectangle is simply large enough for the text not to wrap.
  TRect measured = DrawClockText(FFaceCache->Canvas(), nullptr, 0, 2, false, true,
                                 FAppearance->AMPMFont(), u"AM", {0, 0, 1000, 500});
  const int w = measured.Width(), h = measured.Height();
  const TPoint c = GetCenter();
  // A third of the space left between the box height and the radius lies between the centre and
  // the box. Centre 90, radius 80 and text height 17 give 90 + 63 / 3 = 111. The width gets 8
  // pixels more than the text, half on each side.
  const int top = c.Y + WatchRound(static_cast<double>(GetRadius() - h) / 3);
  const int left = c.X - (w + 8) / 2;
  return {left, top, left + w + 8, top + h};
}

// The middle point of an hour number, inside the tick ring. With radius 80, a border of 1 and no
// set mark length, r0 is 80, b is 8 + 2 = 10 and rn is 80 - 20 - 2 = 58. The distance is then 58 +
// 5 = 63, so the 3 sits at X + 64, Y + 1.
TPoint TAdvWatch::NumberAnchor(int n, int textHeight) {
  const TPoint c = GetCenter();
  const int r0 = GetRadius() - FAppearance->BorderWidth / 2;
  const int b = FAppearance->HourMarkLength > 0 ? FAppearance->HourMarkLength
                                                : WatchRound(r0 - 0.9 * r0) + 2;
  const int rn = r0 - 2 * b - 2;
  // The two-digit numbers on the upper left are pulled towards the centre by a part of their
  // height. At a height of 13, the 10 moves in by 3 pixels and the 11 by 2.
  const int correction = n == 10   ? WatchRound(0.2 * textHeight)
                         : n == 11 ? WatchRound(0.15 * textHeight)
                                   : 0;
  const double a = WatchRadians(n * 30.0);
  const double d = rn - correction + b / 2;
  return {c.X + WatchRound(std::sin(a) * d) + 1, c.Y - WatchRound(std::cos(a) * d) + 1};
}

// --- The face cache -------------------------------------------------------------------------------

void TAdvWatch::BuildFaceCache() {
  // A client area of zero width or height still gets a bitmap of at least one pixel, so there is a
  // canvas to draw on.
  FFaceCache->SetWidth(std::max(ClientWidth(), 1));
  FFaceCache->SetHeight(std::max(ClientHeight(), 1));
  // The control's own background: what lies outside the dial keeps it.
  TCanvas* canvas = FFaceCache->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());
  {
    // The order is back to front: the background covers what is under it, then come the ticks, the
    // numbers and the AM/PM box. The block ends the GDI+ graphics before the bitmap is used, so no
    // drawing is still pending on its canvas.
    TGPGraphics graphics(canvas->Handle());
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    DrawFace(graphics);
    DrawTicks(graphics);
    DrawNumbers(graphics, canvas);
    DrawAMPM(graphics, canvas);
  }
  // Set last, so that an exception in one of the drawing steps leaves the cache invalid and the
  // next paint builds it again.
  FFaceValid = true;
}

void TAdvWatch::DrawFace(TGPGraphics& graphics) {
  TWatchAppearance* a = FAppearance.get();
  const TRect client = ClientRect();
  const TPoint c = GetCenter();
  const int r = GetRadius();
  const TColor from = a->BackgroundColor;
  // Without a second colour both ends of the gradient are the same, which gives a flat fill
  // without a separate branch for it.
  const TColor to = a->BackgroundColorTo == clNone ? a->BackgroundColor : a->BackgroundColorTo;
  TPicture* picture = a->Picture();
  if (!picture->Graphic() || picture->Graphic()->Empty()) {
    TGPGraphicsPath path;
    WatchShapePath(path, a->Shape, client, c, r, false);
    if (a->BackgroundGradient == TWatchGradient::wgRadial) {
      // The brush runs from the first colour at the clock's centre to the second along the edge of
      // the path. The centre is set explicitly because the rectangular shapes fill the client
      // area, while the hands turn about GetCenter.
      TGPPathGradientBrush brush(&path);
      brush.SetCenterColor(ColorToARGB(from));
      brush.SetCenterPoint(MakePoint(c.X, c.Y));
      ARGB surround[1] = {ColorToARGB(to)};
      int count = 1;
      brush.SetSurroundColors(surround, count);
      graphics.FillPath(&brush, &path);
    } else {
      const GpLinearGradientMode mode =
          a->BackgroundGradient == TWatchGradient::wgVertical ? LinearGradientModeVertical
          : a->BackgroundGradient == TWatchGradient::wgDiagonalForward
              ? LinearGradientModeForwardDiagonal
              : LinearGradientModeBackwardDiagonal;
      TGPLinearGradientBrush brush(
          MakeRectF(static_cast<float>(client.Left), static_cast<float>(client.Top),
                    static_cast<float>(client.Width()), static_cast<float>(client.Height())),
          ColorToARGB(from), ColorToARGB(to), mode);
      graphics.FillPath(&brush, &path);
    }
  } else {
    // A picture takes the place of the gradient and fills the whole client area, whatever the
    // shape; the border below is still drawn over it in that shape.
    WatchDrawPicture(graphics, client, true, true, picture->Graphic());
  }
  if (a->BorderWidth >= 1 && a->BorderColor != clNone) {
    TGPPen pen(ColorToARGB(a->BorderColor), static_cast<float>(a->BorderWidth));
    TGPGraphicsPath path;
    WatchShapePath(path, a->Shape, client, c, r, true);
    graphics.DrawPath(&pen, &path);
  }
}

void TAdvWatch::DrawTicks(TGPGraphics& graphics) {
  TWatchAppearance* a = FAppearance.get();
  if (a->TickMarks == TTickMarks::tmNone) return;
  const TPoint c = GetCenter();
  // The border pen is centred on the circle's edge, so half its width lies inside; the marks end
  // there. The division is an integer one: a border of 3 takes off 1.
  const double r0 = GetRadius() - a->BorderWidth / 2;
  // A mark length of 0 or less means a share of the radius instead: the outer 10% for hours and 5%
  // for minutes. With r0 at 80 the hour marks run from 72 to 80 and the minute marks from 76 to
  // 80.
  const double rh = a->HourMarkLength > 0 ? r0 - a->HourMarkLength : 0.9 * r0;
  const double rm = a->MinuteMarkLength > 0 ? r0 - a->MinuteMarkLength : 0.95 * r0;
  TGPPen hourPen(ColorToARGB(a->HourColor), static_cast<float>(a->HourMarkWidth));
  // Draws one mark from the given distance out to r0, with a shift in pixels that only the double
  // quarter marks use.
  auto mark = [&](TGPPen& pen, double degrees, double from, float dx, float dy) {
    TGPFloatPoint p1 = WatchPoint(c, degrees, from), p2 = WatchPoint(c, degrees, r0);
    graphics.DrawLine(&pen, p1.X + dx, p1.Y + dy, p2.X + dx, p2.Y + dy);
  };
  for (int hour = 0; hour < 12; ++hour) {
    const bool quarter = hour % 3 == 0;
    if (quarter) {
      if (a->HourMarkStyle == THourMarkStyle::hmsQuartDblLine) {
        // Twice, 2 pixels to either side across the mark.
        const bool vertical = hour == 0 || hour == 6;
        mark(hourPen, hour * 30.0, rh, vertical ? -2.0f : 0.0f, vertical ? 0.0f : -2.0f);
        mark(hourPen, hour * 30.0, rh, vertical ? 2.0f : 0.0f, vertical ? 0.0f : 2.0f);
      } else {
        mark(hourPen, hour * 30.0, rh, 0, 0);
      }
    } else if (a->TickMarks == TTickMarks::tmAll || a->TickMarks == TTickMarks::tmHours) {
      mark(hourPen, hour * 30.0, rh, 0, 0);
    }
  }
  if (a->TickMarks != TTickMarks::tmAll) return;
  TGPPen minutePen(ColorToARGB(a->MinuteColor), static_cast<float>(a->MinuteMarkWidth));
  // Every fifth minute is an hour position, already drawn above with the hour pen. Minute 7, for
  // example, goes to 42 degrees.
  for (int minute = 0; minute < 60; ++minute)
    if (minute % 5 != 0) mark(minutePen, minute * 6.0, rm, 0, 0);
}

void TAdvWatch::DrawNumbers(TGPGraphics& graphics, TCanvas* canvas) {
  TWatchAppearance* a = FAppearance.get();
  // The numbers depend on the tick setting as well as on their own flag: none without ticks or
  // with hour ticks, and just 3, 6, 9 and 12 with quarter ticks.
  if (!FShowNumbers || a->TickMarks == TTickMarks::tmNone || a->TickMarks == TTickMarks::tmHours)
    return;
  for (int n = 1; n <= 12; ++n) {
    if (a->TickMarks == TTickMarks::tmQuartHours && n % 3 != 0) continue;
    const String text = IntToStr(n);
    // Measured first in a roomy rectangle, since the place of a number depends on its size;
    // NumberAnchor also needs the height for its corrections at 10 and 11.
    const TRect size = DrawClockText(canvas, &graphics, 0, 2, false, true, a->HourFont(), text,
                                     {0, 0, 1000, 500});
    const int w = size.Width(), h = size.Height();
    const TPoint anchor = NumberAnchor(n, h);
    // Centres the number on its anchor with a pixel to spare on each side. A 14 by 13 text at
    // (154, 91) starts at 154 - 7 - 1 = 146 and 91 - 6 - 1 = 84, and gets a 16 by 15 rectangle.
    const int left = anchor.X - w / 2 - 1, top = anchor.Y - h / 2 - 1;
    DrawClockText(canvas, &graphics, 0, 2, true, true, a->HourFont(), text,
                  {left, top, left + w + 2, top + h + 2});
  }
}

// The caption becomes part of the face cache, which is why SetIsAM has to invalidate the face and
// not just the hands. A colour of clNone leaves out the fill or the frame.
void TAdvWatch::DrawAMPM(TGPGraphics& graphics, TCanvas* canvas) {
  if (!FShowAMPM) return;
  TWatchAppearance* a = FAppearance.get();
  const TRect box = GetAMPMRect();
  const float x = static_cast<float>(box.Left), y = static_cast<float>(box.Top);
  const float w = static_cast<float>(box.Width()), h = static_cast<float>(box.Height());
  TGPGraphicsPath path;
  if (a->AMPMFrame == TAMPMFrame::apRoundRect)
    WatchRoundRect(path, x, y, w, h, 5);
  else
    path.AddRectangle(MakeRectF(x, y, w, h));
  if (a->AMPMColor != clNone) {
    TGPSolidBrush brush(ColorToARGB(a->AMPMColor));
    graphics.FillPath(&brush, &path);
  }
  if (a->AMPMBorderColor != clNone) {
    TGPPen pen(ColorToARGB(a->AMPMBorderColor), 1);
    graphics.DrawPath(&pen, &path);
  }
  DrawClockText(canvas, &graphics, 2, 2, true, true, a->AMPMFont(), FIsAM ? u"AM" : u"PM", box);
}

// --- Painting -------------------------------------------------------------------------------------

void TAdvWatch::Paint() {
  TCustomControl::Paint();
  // The dial is drawn once into the cache; a tick or a hand change only repaints the hands.
  if (!FFaceValid || FFaceCache->Width() != ClientWidth() ||
      FFaceCache->Height() != ClientHeight())
    BuildFaceCache();
  Canvas()->Draw(0, 0, FFaceCache.get());
  // While a roll runs, the moving box covers the caption in the cache. The hands come last, so
  // they pass over the box in both cases.
  if (Rolling()) DrawRollingBox(Canvas());
  DrawHands(Canvas());
}

void TAdvWatch::DrawRollingBox(TCanvas* canvas) {
  TWatchAppearance* a = FAppearance.get();
  const TRect box = GetAMPMRect();
  // One pixel smaller on each side, so the moving text stays off the frame. SetIsAM derives its
  // number of frames from the same height, box height less 2; a change here has to be made there
  // too.
  TRect inner = box;
  InflateRect(inner, -1, -1);
  const int height = inner.Height();
  // The window over a strip of "AM" above "PM" moves a pixel a frame from the old half.
  const int offset = FRollFromAM ? FRollFrame : height - FRollFrame;
  TGPGraphics graphics(canvas->Handle());
  graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPRegion clip(MakeRectF(static_cast<float>(inner.Left), static_cast<float>(inner.Top),
                           static_cast<float>(inner.Width()), static_cast<float>(height)));
  // Both captions are drawn at full height on each frame, and the clip cuts off what lies outside
  // the window. It has to be lifted before the frame is drawn, since that lies outside the inner
  // rectangle.
  graphics.SetClip(&clip);
  // No check for clNone is made here, as SetIsAM starts a roll only when AMPMColor is a real
  // colour.
  TGPSolidBrush fill(ColorToARGB(a->AMPMColor));
  graphics.FillRectangle(&fill, static_cast<float>(inner.Left), static_cast<float>(inner.Top),
                         static_cast<float>(inner.Width()), static_cast<float>(height));
  const TRect am{inner.Left, inner.Top - offset, inner.Right, inner.Top - offset + height};
  const TRect pm{inner.Left, am.Top + height, inner.Right, am.Bottom + height};
  DrawClockText(canvas, &graphics, 2, 2, true, true, a->AMPMFont(), u"AM", am);
  DrawClockText(canvas, &graphics, 2, 2, true, true, a->AMPMFont(), u"PM", pm);
  graphics.ResetClip();
  if (a->AMPMBorderColor != clNone) {
    TGPPen pen(ColorToARGB(a->AMPMBorderColor), 1);
    TGPGraphicsPath path;
    const float x = static_cast<float>(box.Left), y = static_cast<float>(box.Top);
    const float w = static_cast<float>(box.Width()), h = static_cast<float>(box.Height());
    if (a->AMPMFrame == TAMPMFrame::apRoundRect)
      WatchRoundRect(path, x, y, w, h, 5);
    else
      path.AddRectangle(MakeRectF(x, y, w, h));
    graphics.DrawPath(&pen, &path);
  }
}

void TAdvWatch::DrawHands(TCanvas* canvas) {
  TWatchAppearance* a = FAppearance.get();
  uint16_t hour = 0, minute = 0, second = 0, ms = 0;
  DecodeTime(GetDisplayTime(), hour, minute, second, ms);
  // Needs the hour on the 24-hour scale, so it comes before the reduction to 12. When a running
  // clock passes noon or midnight, this is where the caption learns of it: the face is invalidated
  // and redrawn at the next paint.
  if (FSettings->Auto()) QuietIsAM(hour < 12);
  hour %= 12;
  const TPoint c = GetCenter();
  const double r = GetRadius();
  // The hour hand moves on by half a degree a minute, the other two jump from mark to mark. At
  // 15:30 the hour is 3, so the hour hand is at 90 + 15 = 105 degrees and the minute hand at 180.
  const double ah = hour * 30 + minute / 2.0, am = minute * 6.0, as = second * 6.0;
  TGPGraphics graphics(canvas->Handle());
  graphics.SetSmoothingMode(SmoothingModeAntiAlias);

  // Start and end are shares of the radius, so the hands grow with the dial. A negative start
  // gives the tail behind the centre, and dx and dy move the whole line for a shadow.
  auto line = [&](TColor color, int alpha, int width, double degrees, double from, double to,
                  float dx, float dy) {
    TGPPen pen(MakeColorAlpha(alpha, color), static_cast<float>(width));
    const TGPFloatPoint p1 = WatchPoint(c, degrees, from * r), p2 = WatchPoint(c, degrees, to * r);
    graphics.DrawLine(&pen, p1.X + dx, p1.Y + dy, p2.X + dx, p2.Y + dy);
  };
  // A four-cornered hand: the tail 10% of the radius behind the centre, the sides 5% to the left
  // and right, and the tip. Closing the figure adds the fourth edge, from the second side back to
  // the tail.
  auto pointer = [&](TColor color, int alpha, double degrees, double tip, float dx, float dy) {
    const TGPFloatPoint tail = WatchPoint(c, degrees, -0.1 * r);
    const TGPFloatPoint side1 = WatchPoint(c, degrees + 90, 0.05 * r);
    const TGPFloatPoint end = WatchPoint(c, degrees, tip * r);
    const TGPFloatPoint side2 = WatchPoint(c, degrees - 90, 0.05 * r);
    TGPGraphicsPath path;
    path.AddLine(tail.X + dx, tail.Y + dy, side1.X + dx, side1.Y + dy);
    path.AddLine(side1.X + dx, side1.Y + dy, end.X + dx, end.Y + dy);
    path.AddLine(end.X + dx, end.Y + dy, side2.X + dx, side2.Y + dy);
    path.CloseFigure();
    TGPSolidBrush brush(MakeColorAlpha(alpha, color));
    graphics.FillPath(&brush, &path);
  };

  if (a->PointerStyle == TPointerStyle::psPointer) {
    // Each shadow goes under its own hand but over those drawn before it, so the minute hand's
    // shadow falls on the hour hand. The alpha of 80 lets the dial show through.
    if (a->HourPointerShadow != clNone) pointer(a->HourPointerShadow, 80, ah, 0.5, 1, 3);
    pointer(a->HourPointer, 255, ah, 0.5, 0, 0);
    if (a->MinutePointerShadow != clNone) pointer(a->MinutePointerShadow, 80, am, 0.7, 1, 3);
    pointer(a->MinutePointer, 255, am, 0.7, 0, 0);
  } else {
    if (a->HourPointerShadow != clNone)
      line(a->HourPointerShadow, 80, a->HourPointerSize, ah, -0.1, 0.46, -1, 3);
    line(a->HourPointer, 255, a->HourPointerSize, ah, -0.1, 0.5, 0, 0);
    if (a->MinutePointerShadow != clNone)
      line(a->MinutePointerShadow, 80, a->MinutePointerSize, am, -0.1, 0.65, 0, 3);
    line(a->MinutePointer, 255, a->MinutePointerSize, am, -0.1, 0.7, 0, 0);
  }
  // The second hand appears only on a clock that runs by itself; at a fixed time it would stand
  // still.
  if (FSettings->Auto() && FSettings->Second())
    line(a->SecondPointer, 255, a->SecondPointerSize, as, -0.2, 0.9, 0, 0);

  // The centre point is drawn after the hands, so it covers the place where they cross.
  const int s = a->CenterPointSize;
  if (s <= 0) return;
  const float half = s / 2.0f;
  const float x = static_cast<float>(c.X) - half, y = static_cast<float>(c.Y) - half;
  if (a->CenterPointColor != clNone) {
    TGPSolidBrush brush(ColorToARGB(a->CenterPointColor));
    graphics.FillEllipse(&brush, x, y, static_cast<float>(s), static_cast<float>(s));
  }
  int outer = 0;
  if (a->CenterPointOuterBorderColor != clNone) {
    outer = WatchRound(0.2 * s);
    TGPPen pen(ColorToARGB(a->CenterPointOuterBorderColor), static_cast<float>(outer));
    graphics.DrawEllipse(&pen, x, y, static_cast<float>(s), static_cast<float>(s));
  }
  if (a->CenterPointBorderColor != clNone) {
    // The inner ring shrinks by the outer ring's width so that both can be seen. With a size of 10
    // the outer pen is 2 wide on a diameter of 10, and the inner ring gets a diameter of 8 and a
    // pen of 1. Without an outer ring it keeps the full diameter.
    const float d = static_cast<float>(s - outer);
    TGPPen pen(ColorToARGB(a->CenterPointBorderColor), static_cast<float>(WatchRound(0.1 * s)));
    graphics.DrawEllipse(&pen, static_cast<float>(c.X) - d / 2, static_cast<float>(c.Y) - d / 2,
                         d, d);
  }
}
