// The smooth panel's creation, properties, messages and painting.
#include "controls/graphics/AdvSmoothPanel.h"

#include "controls/graphics/SmoothCaptionText.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlMath.h"
#include "platform/ui/ParentBackground.h"

using namespace AdvSmoothPanel;

// Example: an item of 60 x 20 in a frame at (10, 5) of 200 x 100 gets the columns 10, 70, 140 and
// the rows 5, 40, 80. Only the columns are clamped: at a width of 250 they become 10, 5, 10,
// whereas a height of 120 gives the rows 5, -10, -20. Callers deal with plCustom themselves before
// coming here.
TPoint AdvSmoothPanel::PlaceInFrame(TAdvSmoothPanelLocation location, const TGPFloatRect& frame,
                                    int w, int h) {
  int rx = static_cast<int>(Round(frame.X)), ry = static_cast<int>(Round(frame.Y));
  int rw = static_cast<int>(Round(frame.Width)), rh = static_cast<int>(Round(frame.Height));
  int xs[3] = {rx, std::max(rw - w, rx) / 2, std::max(rw - w, rx)};
  int ys[3] = {ry, (rh - h) / 2, rh - h};
  return {xs[SmoothCaptionText::LocationColumn(location)],
          ys[SmoothCaptionText::LocationRow(location)]};
}

// --- The caption ---------------------------------------------------------------------------------

TAdvSmoothPanelCaption::TAdvSmoothPanelCaption(TAdvSmoothPanel* owner)
    : FOwner(owner),
      FFont(std::make_unique<TFont>()),
      FPicture(new TAdvGDIPPicture),
      FHTMLFont(std::make_unique<TFont>()) {
  // The fonts are set up before the handlers are attached, so building the caption notifies
  // nobody.
  FFont->SetName(u"Tahoma");
  FFont->SetSize(12);
  FHTMLFont->SetName(u"Tahoma");
  FFont->OnChange = [this](TObject*) { Changed(); };
  FHTMLFont->OnChange = [this](TObject*) { Changed(); };
  FPicture->OnChange = [this](TObject*) { Changed(); };
}

TAdvSmoothPanelCaption::~TAdvSmoothPanelCaption() = default;

// The sender passed on is the owning panel, not the caption. OnChange is empty until the panel
// attaches it and while Assign runs.
void TAdvSmoothPanelCaption::Changed() {
  if (OnChange) OnChange(FOwner);
}

// Copies with notification switched off and reports once at the end. A null source or one of
// another type is ignored.
void TAdvSmoothPanelCaption::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TAdvSmoothPanelCaption*>(source);
  if (other == nullptr) return;
  TNotifyEvent notify = std::move(OnChange);
  // A moved-from std::function is left in an unspecified state, so it is emptied explicitly. The
  // font and picture handlers that fire during the copy then find no OnChange in Changed.
  OnChange = nullptr;
  FText = other->FText;
  FLocation = other->FLocation;
  FLeft = other->FLeft;
  FTop = other->FTop;
  FColorStart = other->FColorStart;
  FColorEnd = other->FColorEnd;
  FGradientType = other->FGradientType;
  FHatchStyle = other->FHatchStyle;
  FOpacityStart = other->FOpacityStart;
  FOpacityEnd = other->FOpacityEnd;
  FPicture->Assign(other->FPicture.get());
  FHTMLText = other->FHTMLText;
  FHTMLLocation = other->FHTMLLocation;
  FHTMLLeft = other->FHTMLLeft;
  FHTMLTop = other->FHTMLTop;
  FHTMLURLColor = other->FHTMLURLColor;
  FHTMLShadowColor = other->FHTMLShadowColor;
  FHTMLShadowOffset = other->FHTMLShadowOffset;
  FHTMLFont->Assign(other->FHTMLFont.get());
  FFont->Assign(other->FFont.get());
  FLine = other->FLine;
  // The handler must be back before Changed runs, or the panel would never learn of the copy and
  // would keep showing its old bitmap.
  OnChange = std::move(notify);
  Changed();
}

// --- The panel -----------------------------------------------------------------------------------

TAdvSmoothPanel::TAdvSmoothPanel(TComponent* owner)
    : TCustomControl(owner),
      FCaption(new TAdvSmoothPanelCaption(this)),
      FFill(new TGDIPFill),
      FOfficeHint(new TAdvHintInfo) {
  TControlStyle style = ControlStyle();
  style << csAcceptsControls;
  SetControlStyle(style);
  // Fill and caption both report to the panel's Changed, so any edit to them makes the cached
  // bitmap stale.
  FFill->OnChange = [this](TObject*) { Changed(); };
  FCaption->OnChange = [this](TObject*) { Changed(); };
  SetDoubleBuffered(true);
  SetBounds(Left(), Top(), 256, 128);
}

TAdvSmoothPanel::~TAdvSmoothPanel() {
  // The fill and the caption are members and outlive this body. Detaching their handlers first
  // keeps a late notification from calling into a half-destroyed panel.
  FFill->OnChange = nullptr;
  FCaption->OnChange = nullptr;
  // The image list and the container belong to others and may live longer, so they must drop their
  // reference to this panel.
  if (FImages) FImages->RemoveFreeNotification(this);
  if (FPictureContainer) FPictureContainer->RemoveFreeNotification(this);
}

// Splits the number into its four bytes, highest first: 0x01030000 gives 1.3.0.0. A derived panel
// changes it by overriding GetVersionNr.
String TAdvSmoothPanel::Version() const {
  uint32_t v = GetVersionNr();
  return Format(u"%d.%d.%d.%d",
                {int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)});
}

// Nothing is drawn here. Invalidate only requests a paint, so a run of setter calls ahead of the
// next Paint costs one rebuild of the bitmap.
void TAdvSmoothPanel::Changed() {
  FCacheStale = true;
  Invalidate();
}

void TAdvSmoothPanel::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TAdvSmoothPanel*>(source);
  if (other == nullptr) return;
  FCaption->Assign(other->FCaption.get());
  FFill->Assign(other->FFill.get());
  FTransparent = other->FTransparent;
  Changed();
}

// Copies the values into the panel's own caption; the caller keeps ownership of the argument, and
// pointers from Caption() stay valid. SetFill works the same way.
void TAdvSmoothPanel::SetCaption(TAdvSmoothPanelCaption* value) {
  FCaption->Assign(value);
  Changed();
}

void TAdvSmoothPanel::SetFill(TGDIPFill* value) {
  FFill->Assign(value);
  Changed();
}

void TAdvSmoothPanel::SetTransparent(bool value) {
  if (FTransparent == value) return;
  FTransparent = value;
  Changed();
}

// The list is not owned. Leaving the old one before joining the new one keeps a single
// registration even when the same list is set again, and null simply detaches. SetPictureContainer
// follows the same pattern.
void TAdvSmoothPanel::SetImages(TCustomImageList* value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (FImages) FImages->FreeNotification(this);
}

void TAdvSmoothPanel::SetPictureContainer(TGDIPPictureContainer* value) {
  if (FPictureContainer) FPictureContainer->RemoveFreeNotification(this);
  FPictureContainer = value;
  if (FPictureContainer) FPictureContainer->FreeNotification(this);
}

void TAdvSmoothPanel::SetCursor(TCursor value) {
  TCustomControl::SetCursor(value);
  FSavedCursor = value;
}

// Clears the pointer to a component that is being freed, so that it can't be used afterwards. The
// component is only compared, never called, and a panel already being destroyed skips this.
void TAdvSmoothPanel::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != opRemove || ComponentState().Contains(csDestroying)) return;
  if (component == FPictureContainer) FPictureContainer = nullptr;
  if (component == FImages) FImages = nullptr;
}

// The cached bitmap has the panel's exact size, so a new size needs a new bitmap.
void TAdvSmoothPanel::Resize() {
  TCustomControl::Resize();
  Changed();
}

void TAdvSmoothPanel::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // Cleared after the base has filled the style, so that the window gets no frame of its own; the
  // border is painted by the fill.
  params.Style &= ~static_cast<DWORD>(WS_BORDER);
}

// --- Styles --------------------------------------------------------------------------------------

namespace {

// One style: Start, End and Line go to the caption, the rest to the fill. Rows are positional, so
// a new field has to be added to every row in the same place.
struct TPanelPreset {
  TColor Start, End, Line;
  TColor Color, ColorTo, Mirror, MirrorTo, Border;
  bool MirrorVertical;  // GradientMirrorType gtVertical
  TGlowMode Glow;
  bool Flat;  // no rounding and no shadow
};

constexpr TColor N = clNone;
// The index is the style number, and the count of 20 has to agree with the limit tested in
// SetComponentStyle. The empty row 8 only holds the place and is never read.
constexpr TPanelPreset Presets[20] = {
    {0, 0, 0, 0xFDEADA, 0xE4AE88, N, N, 0xDFD2C5, false, gmNone, false},
    {0, 0, 0, 0xF7F3F3, 0xE6D8D8, N, N, 0x927476, false, gmNone, false},
    {0, 0, 0, 0xCFF0EA, 0x8CC0B1, N, N, 0x6B7760, false, gmNone, false},
    {0, 0, 0, 0xFFFFFF, 0xC9D1D5, N, N, 0x808080, false, gmNone, false},
    {0xB0721C, 0x9F661A, 0xB0721C, 0xFAF1E9, 0xEDD8C7, 0xEDD8C7, 0xFFF2E7, 0xE3B28D, true, gmNone,
     false},
    {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xCFC6C1, 0xC5BBB4, 0xC5BBB4, 0xECECE5, 0x000000, true, gmNone,
     false},
    {0, 0, 0, clBtnFace, clBtnFace, N, N, 0x000000, false, gmNone, false},
    {0, 0, 0, 0xFFFFFF, 0xD9E9EC, N, N, 0x828F92, false, gmNone, false},
    {},  // 8 keeps the colours
    {0xB0721C, 0x9F661A, 0xB0721C, 0xF6F1EE, 0xE7DCD5, 0xE7DCD5, 0xF4F4EE, 0x74706F, true, gmNone,
     false},
    {0, 0, 0xFDDE99, 0xFDF8F1, 0xFCEFD5, N, N, 0xFDDE99, false, gmNone, false},
    {0, 0, 0xCEA27D, 0xFCEBDC, 0xFCDBC1, N, N, 0xCEA27D, false, gmNone, false},
    {0, 0, 0, clBtnFace, clBtnFace, N, N, 0x000000, false, gmNone, false},
    {0x5B391E, 0x5B391E, 0x5B391E, 0xFDF6EF, 0xF0DAC7, N, N, 0xC7B29F, false, gmRadial, false},
    {0x5B391E, 0x5B391E, 0x5B391E, 0xFFFFFF, 0xEDE5E0, N, N, 0xD2CDC8, false, gmRadial, false},
    {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xBFBFBF, 0x919191, N, N, 0x6D6D6D, false, gmRadial, false},
    {0, 0, 0xE4E3E2, 0xFFFFFF, 0xFFFFFF, N, N, 0xE4E3E2, false, gmRadial, true},
    {0, 0, 0xD4D4D4, 0xFFFFFF, 0xFFFFFF, N, N, 0xD4D4D4, false, gmRadial, true},
    {0, 0, 0xC6C6C6, 0xFFFFFF, 0xFFFFFF, N, N, 0xC6C6C6, false, gmRadial, true},
    {0, 0, 0xABABAB, 0xFFFFFF, 0xFFFFFF, N, N, 0xABABAB, false, gmRadial, true},
};

}  // namespace

// First resets the fill's shape to a common base, then lays the row over it. Style 8 gets the
// reset but keeps all colours; a style above 19 changes nothing.
void TAdvSmoothPanel::SetComponentStyle(TStylePreset style) {
  if (style > 19) return;
  TGDIPFill* fill = FFill.get();
  fill->SetGradientType(gtVertical);
  fill->SetGlow(gmNone);
  fill->SetRounding(10);
  fill->SetShadowColor(0x00808080);
  fill->SetShadowOffset(10);
  if (style != 8) {
    // Removes the strip that SetColorTones may have switched on.
    FCaption->SetBackgroundColor(clNone);
    FCaption->SetBackgroundColorTo(clNone);
    const TPanelPreset& p = Presets[style];
    FCaption->SetColorStart(p.Start);
    FCaption->SetColorEnd(p.End);
    FCaption->SetLineColor(p.Line);
    fill->SetColor(p.Color);
    fill->SetColorTo(p.ColorTo);
    fill->SetColorMirror(p.Mirror);
    fill->SetColorMirrorTo(p.MirrorTo);
    fill->SetBorderColor(p.Border);
    // True for rows 4, 5 and 9, the ones with mirror colours. The other rows set both mirror stops
    // to clNone and leave the type alone.
    if (p.MirrorVertical) fill->SetGradientMirrorType(gtVertical);
    fill->SetGlow(p.Glow);
    // Rows 16 to 19 undo part of the reset above: rounding and shadow offset go from 10 to 0,
    // while the radial glow stays.
    if (p.Flat) {
      fill->SetRounding(0);
      fill->SetShadowOffset(0);
    }
  }
  Changed();
}

// The caption takes the Down tone and the body the Normal tone, which sets the strip apart from
// the panel. Each pair of stops gets one colour, so neither shows a gradient.
void TAdvSmoothPanel::SetColorTones(const TColorTones& tones) {
  FCaption->SetBackgroundColor(tones.Down.Color);
  FCaption->SetBackgroundColorTo(tones.Down.Color);
  FCaption->SetColorStart(tones.Down.TextColor);
  FCaption->SetColorEnd(tones.Down.TextColor);
  FCaption->SetLineColor(tones.Normal.BorderColor);
  FCaption->HTMLFont()->SetColor(tones.Normal.TextColor);
  FCaption->Font()->SetName(GetDefaultFontName());
  Font()->SetName(GetDefaultFontName());
  Font()->SetColor(tones.Normal.TextColor);
  FFill->SetColor(tones.Normal.Color);
  FFill->SetColorTo(tones.Normal.Color);
  FFill->SetColorMirror(tones.Normal.Color);
  FFill->SetColorMirrorTo(tones.Normal.Color);
  FFill->SetBorderColor(tones.Normal.BorderColor);
  FFill->SetRounding(0);
  // DrawCaptionText also reads clNone here as no shadow, so the shadow offset needn't be reset.
  FFill->SetShadowColor(clNone);
  Changed();
}

// --- Painting ------------------------------------------------------------------------------------

void TAdvSmoothPanel::Paint() {
  // A panel of one pixel or less in either direction is not drawn, but OnDraw below still fires.
  if (Width() > 1 && Height() > 1) {
    if (FCacheStale || !FCache) {
      // Cleared before drawing, so a Changed raised while DrawPanel runs marks the bitmap stale
      // again for the next paint.
      FCacheStale = false;
      // A new ARGB bitmap starts out fully transparent, so wherever the fill paints nothing, what
      // lies behind the panel shows through.
      FCache.reset(new TGPBitmap(Width(), Height(), PixelFormat32bppARGB));
      TGPGraphics g(FCache.get());
      g.SetSmoothingMode(SmoothingModeAntiAlias);
      switch (FCaption->TextRendering()) {
        case tAntiAlias: g.SetTextRenderingHint(TextRenderingHintAntiAlias); break;
        case tAntiAliasGridFit: g.SetTextRenderingHint(TextRenderingHintAntiAliasGridFit); break;
        case tClearType: g.SetTextRenderingHint(TextRenderingHintClearTypeGridFit); break;
      }
      DrawPanel(&g);
    }
    TGPGraphics screen(Canvas()->Handle());
    screen.SetSmoothingMode(SmoothingModeAntiAlias);
    screen.DrawImage(FCache.get(), 0, 0);
  }
  // Runs on every paint, on top of the copied bitmap. What the handler draws is not cached and has
  // to be drawn again each time.
  if (OnDraw) OnDraw(this, Canvas(), ClientRect());
}

void TAdvSmoothPanel::DrawPanel(TGPGraphics* graphics) {
  // With a border the rectangle stops one pixel short so that the line at the right and bottom
  // stays inside the bitmap: 256 x 128 gives 255 x 127. Without one it starts at -1 and measures
  // 257 x 129, pushing the outer edge out of sight.
  TGPFloatRect r = FFill->BorderColor() != clNone && FFill->BorderWidth() != 0
                       ? MakeRectF(0, 0, Width() - 1, Height() - 1)
                       : MakeRectF(-1, -1, Width() + 1, Height() + 1);
  // The order matters: both captions are placed in the rectangle that Fill returns, and the plain
  // caption's height is handed to the HTML caption, as 0 when there is no plain text.
  FBodyRect = FFill->Fill(graphics, r);
  float textHeight = 0;
  if (!FCaption->Text().empty()) DrawCaptionText(graphics, FBodyRect, textHeight);
  if (!FCaption->HTMLText().empty()) DrawHTMLCaption(graphics, FBodyRect, textHeight);
}

// Measures the text, places it, then paints strip, text and line in that order, so that the strip
// lies beneath the text.
void TAdvSmoothPanel::DrawCaptionText(TGPGraphics* graphics, const TGPFloatRect& body,
                                      float& textHeight) {
  TAdvSmoothPanelCaption* c = FCaption.get();
  SmoothCaptionText::TFontPtr font = SmoothCaptionText::NewFont(graphics, c->Font());
  TGPStringFormat format(0, 0);
  // A picture in a top or bottom corner of the fill moves or narrows the caption on that edge.
  TGPFloatRect t = body;
  // A picture on the left moves t.X but leaves t.Width whole, because PlaceInFrame counts its
  // right column from 0. The shift is therefore subtracted wherever a real width is needed. With a
  // body of 200 at x 0 and a picture of 40, the left case has X 40 and 200 - 40 = 160 usable; the
  // right case has X 0 and t.Width 160.
  float pictureShift = 0;
  TAdvGDIPPicture* picture = FFill->Picture();
  if (picture != nullptr && !picture->Empty()) {
    float pw = FFill->PictureSize() == psOriginal ? static_cast<float>(picture->Width())
                                                  : static_cast<float>(FFill->PictureWidth());
    // Only captions in a corner give way to the picture; centred and custom ones ignore it.
    bool top = c->Location() == plTopLeft || c->Location() == plTopRight;
    bool bottom = c->Location() == plBottomLeft || c->Location() == plBottomRight;
    switch (FFill->PicturePosition()) {
      case ppTopLeft:
        if (top) t.X += pw, pictureShift = pw;
        break;
      case ppTopRight:
        if (top) t.Width -= pw;
        break;
      case ppBottomLeft:
        if (bottom) t.X += pw, pictureShift = pw;
        break;
      case ppBottomRight:
        if (bottom) t.Width -= pw;
        break;
      default: break;
    }
  }
  const String& text = c->Text();
  TGPFloatRect box;
  graphics->MeasureString(text, static_cast<int>(text.size()), font.get(),
                          MakeRectF(t.X, t.Y, t.Width - pictureShift, t.Height), &format, box);
  float tw = box.Width, th = box.Height;
  // Handed back for DrawHTMLCaption, which DrawPanel calls next.
  textHeight = th;
  // A custom position is taken as it is, in panel coordinates, without the body's origin or the
  // picture's shift.
  TPoint p = c->Location() == plCustom
                 ? TPoint{c->Left(), c->Top()}
                 : PlaceInFrame(c->Location(), t, static_cast<int>(Round(tw)),
                                static_cast<int>(Round(th)));
  float x = static_cast<float>(p.X), y = static_cast<float>(p.Y);

  // The strip always starts at the panel's corner, wherever the text sits.
  if (c->BackgroundColor() != clNone) {
    TGDIPFill strip;
    strip.SetColor(c->BackgroundColor());
    strip.SetColorTo(c->BackgroundColorTo());
    strip.SetColorMirror(clNone);
    strip.SetColorMirrorTo(clNone);
    // The strip copies the body's rounding, and rounds only its top when the body's top is
    // rounded, to follow the panel's upper corners.
    strip.SetRounding(FFill->Rounding());
    if (FFill->RoundingType() == rtTop || FFill->RoundingType() == rtBoth)
      strip.SetRoundingType(rtTop);
    strip.SetBorderWidth(0);
    strip.Fill(graphics, MakeRectF(0, 0, Round(t.Width - pictureShift), th));
  }

  SmoothCaptionText::TCaptionBrush brush =
      SmoothCaptionText::NewCaptionBrush(SmoothCaptionText::InkOf(c), x, y, tw, th, false);
  // The shadow takes room at the bottom, so its offset comes off the layout height: a panel 128
  // high with an offset of 10 leaves 117.
  int shadow = FFill->ShadowColor() != clNone ? FFill->ShadowOffset() : 0;
  // Without a brush the text is skipped, but the separator line below is still drawn.
  if (brush.Brush)
    graphics->DrawWideString(text, static_cast<int>(text.size()), font.get(),
                             MakeRectF(x, y, Round(t.Width - 2 - pictureShift),
                                       Height() - 1 - shadow),
                             &format, brush.Brush.get());

  if (c->LineColor() != clNone && c->Line()) {
    TGPPen pen(MakeColorAlpha(255, c->LineColor()), 1);
    bool bottom = c->Location() == plBottomLeft || c->Location() == plBottomCenter ||
                  c->Location() == plBottomRight;
    // The line goes on the side facing the body: for bottom captions 2 above the text (y 100 gives
    // 98), otherwise directly below it (y 0 and height 20 give 20). A custom location counts as
    // not at the bottom.
    float ly = bottom ? y - 2 : y + th;
    graphics->DrawLine(&pen, Round(t.X + 2), ly, Round(t.Width - 2), ly);
  }
}

// --- Messages and mouse --------------------------------------------------------------------------

void TAdvSmoothPanel::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_ERASEBKGND:
      // An opaque panel leaves the erase to the base class.
      if (!FTransparent) break;
      // The window's own erase is replaced by the parent's face under the panel.
      PaintParentBackground(this, reinterpret_cast<HDC>(message.WParam));
      // A nonzero result tells Windows that the background is already erased.
      message.Result = 1;
      return;
    case WM_SIZE:
      TCustomControl::Dispatch(message);
      Invalidate();
      return;
    case WM_WINDOWPOSCHANGED:
      // Invalidates without marking the bitmap stale, so a move repaints from the cache. It then
      // goes on to the base.
      if (FFill->ShadowColor() != clNone && FFill->ShadowOffset() > 0) Invalidate();
      break;
    case WM_EXITSIZEMOVE:
      // The base finishes first, so the handler sees the panel after the move or resize has been
      // processed.
      TCustomControl::Dispatch(message);
      if (OnEndMoveSize) OnEndMoveSize(this);
      return;
    case WM_NCHITTEST: WMNCHitTest(message); return;
    default: break;
  }
  TCustomControl::Dispatch(message);
}

// Lets Windows drag the panel by its top strip by reporting that strip as a title bar. The base
// answers first and only a plain client hit is replaced; design mode and CanMove being off leave
// the answer alone.
void TAdvSmoothPanel::WMNCHitTest(TMessage& message) {
  TCustomControl::Dispatch(message);
  if (ComponentState().Contains(csDesigning) || !FCanMove || message.Result != HTCLIENT) return;
  TPoint p = ScreenToClient(LParamToPoint(message.LParam));
  TRect client = ClientRect();
  // The strip covers y up to 19, and the leftmost column is excluded. The message carries screen
  // coordinates, hence the conversion above.
  if (p.Y < 20 && p.X > client.Left && p.X < client.Right) {
    // Once the point counts as caption, Windows sends non-client moves instead of client ones, so
    // the anchor check and cursor are updated by hand.
    MouseMove(TShiftState{}, p.X, p.Y);
    message.Result = HTCAPTION;
  }
}

void TAdvSmoothPanel::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  String anchor = GetAnchorAt(x, y);
  if (!anchor.empty()) {
    // Calls the base setter on purpose: the panel's own SetCursor would store the hand in
    // FSavedCursor, and the cursor could not be restored on leaving the anchor.
    TCustomControl::SetCursor(crHandPoint);
    FOverAnchor = true;
  } else {
    TCustomControl::SetCursor(FSavedCursor);
    FOverAnchor = false;
  }
}

void TAdvSmoothPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  // The flag from the last MouseMove spares a lookup for ordinary clicks. The anchor is then
  // looked up again at the click point, because the event needs its target and the pointer may
  // have moved off it.
  if (!FOverAnchor) return;
  String anchor = GetAnchorAt(x, y);
  if (!anchor.empty() && OnAnchorClick) OnAnchorClick(this, anchor);
}
