// The gutter (numbers, marks, markers, bookmarks, breakpoints and the active-line arrow), the
// active-line settings and the two colour-scheme interfaces.
#include <algorithm>
#include <cmath>

#include "controls/memo/AdvMemo.h"
#include "platform/rtl/RtlMath.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiConst.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StrUtils.h"
#include "platform/win/WinApi.h"

namespace {

// The memo's stepped gradient: band k starts k x (size / N) after the start and is the whole part
// of size / N plus one pixel long; its colour steps k x (difference / N) from the start colour.
void MemoSteppedGradient(TCanvas* canvas, TColor from, TColor to, int bands, const TRect& r, bool horizontal) {
  // At least one band, since n divides both the size and the colour differences below.
  int n = std::max(bands, 1);
  COLORREF a = ColorToRGB(from), b = ColorToRGB(to);
  int size = horizontal ? r.Right - r.Left : r.Bottom - r.Top;
  double step = static_cast<double>(size) / n;
  // Neighbouring starts are at most this far apart after rounding, so bands leave no gap; where
  // they overlap, the later band repaints the pixel. For 100 pixels in 48 bands the step is 2.083
  // and the length 3: band 1 covers pixels 2 to 4 and band 2 starts at 4.
  int length = static_cast<int>(step) + 1;
  for (int k = 0; k < n; ++k) {
    // Each channel moves by its own signed share, so it may rise or fall. The last band stays one
    // share short of the end colour: going from 0 to 96 in 48 bands, band 47 gets 94.
    auto channel = [&](int ca, int cb) { return std::clamp(ca + static_cast<int>(Round(k * ((cb - ca) / double(n)))), 0, 255); };
    TColor c = static_cast<TColor>(RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
                                       channel(GetBValue(a), GetBValue(b))));
    int start = static_cast<int>(Round(k * step));
    TRect band = r;
    if (horizontal) {
      band.Left = r.Left + start;
      band.Right = std::min(band.Left + length, r.Right);
    } else {
      band.Top = r.Top + start;
      band.Bottom = std::min(band.Top + length, r.Bottom);
    }
    // With fewer pixels than bands, some bands start at the far edge and are clipped to nothing:
    // in 10 pixels, band 47 starts at Round(9.79) = 10. An empty rectangle paints nothing for the
    // same reason.
    if (band.Right <= band.Left || band.Bottom <= band.Top) continue;
    canvas->Pen()->SetColor(c);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(c);
    canvas->FillRect(band);
  }
}

}  // namespace

// --- the gutter settings

TAdvGutter::TAdvGutter(TAdvCustomMemo* memo) : FMemo(memo), FFont(std::make_unique<TFont>()) {
  FFont->SetName(u"Courier New");
  FFont->SetSize(10);
  // Attached after the default name and size are set, so setting them cannot run this handler. It
  // captures this, which is why the destructor has to detach it.
  FFont->OnChange = [this](TObject*) {
    if (OnChange) OnChange(this);
    Invalidate();
  };
}

// The font member is destroyed after this body, so the handler is dropped first and cannot reach a
// gutter that is already being torn down.
TAdvGutter::~TAdvGutter() { FFont->OnChange = nullptr; }

// Copies through the setters, so their range checks, repaints and relayouts apply here too. A null
// source or one of another type changes nothing, and the owning memo and the OnChange handler stay
// as they are.
void TAdvGutter::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TAdvGutter*>(source);
  if (!o) return;
  SetDigitCount(o->FDigitCount);
  SetFont(o->FFont.get());
  SetBorderColor(o->FBorderColor);
  SetGutterWidth(o->FGutterWidth);
  SetGutterMargin(o->FGutterMargin);
  SetGutterColor(o->FGutterColor);
  SetGutterColorTo(o->FGutterColorTo);
  SetLineNumberAt(o->FLineNumberAt);
  SetLineNumberStart(o->FLineNumberStart);
  SetLineNumberTextColor(o->FLineNumberTextColor);
  SetModifiedColorBkg(o->FModifiedColorBkg);
  SetModifiedColor(o->FModifiedColor);
  SetNumberSuffix(o->FNumberSuffix);
  SetShowLineNumbers(o->FShowLineNumbers);
  SetShowModified(o->FShowModified);
  SetVisible(o->FVisible);
  SetShowLeadingZeros(o->FShowLeadingZeros);
}

// A gutter without a memo can still hold settings; there is just nothing to repaint.
void TAdvGutter::Invalidate() {
  if (FMemo) FMemo->InvalidateGutter();
}

void TAdvGutter::SetDigitCount(int value) { FDigitCount = value; Invalidate(); }
void TAdvGutter::SetBorderColor(TColor value) { FBorderColor = value; Invalidate(); }
// The stored setting and the live Width change together: PaintGutter sizes its bitmap from Width,
// while DefaultGutterDraw places the numbers from the setting.
void TAdvGutter::SetGutterWidth(int value) {
  FGutterWidth = value;
  Width = value;
  if (FMemo) FMemo->Relayout();
}
void TAdvGutter::SetGutterColor(TColor value) {
  if (value == FGutterColor) return;
  FGutterColor = value;
  Invalidate();
}
void TAdvGutter::SetGutterColorTo(TColor value) { FGutterColorTo = value; Invalidate(); }
void TAdvGutter::SetLineNumberAt(int value) {
  // Zero must never get in, because DefaultGutterDraw takes the line number modulo this value. A
  // refused value leaves the old one in force.
  if (value <= 0) return;
  FLineNumberAt = value;
  Invalidate();
}
// The start is added to the zero-based paragraph index, so 1 numbers the first paragraph 1 and 0
// is allowed. Negative values are ignored.
void TAdvGutter::SetLineNumberStart(int value) {
  if (value < 0) return;
  FLineNumberStart = value;
  Invalidate();
}
void TAdvGutter::SetLineNumberTextColor(TColor value) {
  if (value == FLineNumberTextColor) return;
  FLineNumberTextColor = value;
  Invalidate();
}
void TAdvGutter::SetModifiedColorBkg(TColor value) { FModifiedColorBkg = value; Invalidate(); }
void TAdvGutter::SetModifiedColor(TColor value) { FModifiedColor = value; Invalidate(); }
void TAdvGutter::SetNumberSuffix(const String& value) { FNumberSuffix = value; Invalidate(); }
void TAdvGutter::SetShowLineNumbers(bool value) { FShowLineNumbers = value; Invalidate(); }
void TAdvGutter::SetShowModified(bool value) { FShowModified = value; Invalidate(); }
void TAdvGutter::SetVisible(bool value) {
  FVisible = value;
  // Invalidated before the relayout, while the gutter still has the bounds it was last laid out
  // with.
  Invalidate();
  if (FMemo) FMemo->Relayout();
}
void TAdvGutter::SetShowLeadingZeros(bool value) { FShowLeadingZeros = value; Invalidate(); }

// --- the active line settings

void TAdvActiveLineSettings::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TAdvActiveLineSettings*>(source);
  if (!o) return;
  SetShowActiveLine(o->FShowActiveLine);
  SetShowActiveLineIndicator(o->FShowActiveLineIndicator);
  SetActiveLineColor(o->FActiveLineColor);
  SetActiveLineAtCursor(o->FActiveLineAtCursor);
  SetActiveLineTextColor(o->FActiveLineTextColor);
}
void TAdvActiveLineSettings::SetShowActiveLine(bool value) {
  FShowActiveLine = value;
  FMemo->Invalidate();
}
void TAdvActiveLineSettings::SetShowActiveLineIndicator(bool value) {
  if (value == FShowActiveLineIndicator) return;
  FShowActiveLineIndicator = value;
  FMemo->Invalidate();
}
void TAdvActiveLineSettings::SetActiveLineColor(TColor value) {
  if (value == FActiveLineColor) return;
  FActiveLineColor = value;
  FMemo->Invalidate();
}
// There is no early return for an equal value: setting true again moves the active line back to
// the caret's current line. False stores -1, which stands for no active line.
void TAdvActiveLineSettings::SetActiveLineAtCursor(bool value) {
  FActiveLineAtCursor = value;
  FMemo->FActiveLine = value ? FMemo->CurY() : -1;
  FMemo->Invalidate();
}
void TAdvActiveLineSettings::SetActiveLineTextColor(TColor value) {
  if (value == FActiveLineTextColor) return;
  FActiveLineTextColor = value;
  FMemo->Invalidate();
}

// --- painting

void TAdvCustomMemo::InvalidateGutter() {
  // Without a window handle there is nothing on screen to invalidate, and asking for the handle
  // could create the window too early.
  if (!HandleAllocated()) return;
  TRect r{FGutter->Left, FGutter->Top, FGutter->Left + FGutter->Width, FGutter->Top + FGutter->Height};
  // No background erase is requested, because PaintGutter covers the whole strip with one bitmap.
  InvalidateRect(Handle(), &r, false);
}

// Draws the strip off screen and copies it in one step, which avoids flicker. The background and
// edge lines come first, then OnGutterDraw is called for each visible row that starts a paragraph.
void TAdvCustomMemo::PaintGutter() {
  TRect area = TextArea();
  TAdvGutter& g = *FGutter;
  // The height follows the text area at each paint, and InvalidateGutter uses the stored value for
  // its rectangle.
  g.Height = area.Bottom - area.Top;
  if (g.Width < 1 || g.Height < 1) return;
  TBitmap bitmap(g.Width, g.Height);
  TCanvas* c = bitmap.Canvas();
  // The bitmap is placed at the gutter's corner; its drawing uses the gutter's own coordinates.
  SetViewportOrgEx(c->Handle(), -g.Left, -g.Top, nullptr);
  // The two rightmost columns are left for the edge lines. With Left 0 and Width 40 the fill
  // covers columns 0 to 37, the white line is column 38 and the border line column 39.
  TRect fill{g.Left, g.Top, g.Left + g.Width - 2, g.Top + g.Height};
  if (g.GutterColorTo() == clNone) {
    c->Brush()->SetColor(g.GutterColor());
    c->FillRect(fill);
  } else {
    MemoSteppedGradient(c, g.GutterColor(), g.GutterColorTo(), 48, fill, true);
  }
  c->Pen()->SetWidth(1);
  c->Pen()->SetColor(g.BorderColor());
  c->MoveTo(g.Left + g.Width - 1, g.Top);
  c->LineTo(g.Left + g.Width - 1, g.Top + g.Height);
  c->Pen()->SetColor(clWhite);
  c->MoveTo(g.Left + g.Width - 2, g.Top);
  c->LineTo(g.Left + g.Width - 2, g.Top + g.Height);
  // The line height is the loop's step, so a zero height would never let y reach the bottom.
  if (OnGutterDraw && FLineHeight > 0) {
    const int count = FDocument->Count();
    // index counts visible rows while folding is active and document lines otherwise; last is in
    // the same unit, so the two can be compared.
    int index = LineToRow(FTopLine);
    int last = FoldingActive() ? LineToRow(std::max(count - 1, 0)) : count - 1;
    // Continuation rows above take no number: the first number is the top line's paragraph.
    int number = FDocument->WrapActive() && count > 0 ? FDocument->ToTextPos({0, FTopLine}).Y : index;
    for (int y = g.Top; y < g.Top + g.Height && index <= last; y += FLineHeight, ++index) {
      int line = FoldingActive() ? RowToLine(index) : index;
      if (line < count && FDocument->IsContinuation(line)) continue;
      OnGutterDraw(this, c, FoldingActive() ? index : number, {g.Left, y, g.Left + g.Width - 2, y + FLineHeight});
      ++number;
    }
  }
  // The origin goes back to zero before the copy, because the shifted one would also move the
  // place the bitmap is read from.
  SetViewportOrgEx(c->Handle(), 0, 0, nullptr);
  Canvas()->Draw(g.Left, g.Top, &bitmap);
}

void TAdvCustomMemo::DefaultGutterDraw(TObject*, TCanvas* c, int n, TRect r) {
  int x = r.Left, y = r.Top;
  const int count = FDocument->Count();
  // With folding the gutter is given a visible row, otherwise a paragraph. The row's line and
  // its paragraph are found either way: numbers and the active-line arrow count paragraphs,
  // marks sit on lines.
  const bool wrapped = FDocument->WrapActive() && count > 0;
  int line = n;
  if (FoldingActive()) {
    // The line is taken from the row first, since n is then overwritten with the paragraph.
    line = RowToLine(n);
    n = wrapped ? FDocument->ToTextPos({0, line}).Y : line;
  } else if (wrapped) {
    line = FDocument->ToDisplayPos({0, n}).Y;
  }
  TAdvMarkerList& markers = *FMarkerList;
  if (markers.Markers()->Count() > 0 && markers.HasMarker(line)) {
    TAdvMarker* m = markers.MarkerAt(line);
    int image = markers.UseDefaultMarkerImageIndex ? markers.DefaultMarkerImageIndex() : m->ImageIndex;
    if (image >= 0 && markers.MarkerImageList) markers.MarkerImageList->Draw(c, x + 1, y + 2, image);
    // Moves the bookmark, line mark, breakpoint and arrow to the right of the marker, even if no
    // image was drawn. The line number is placed from r.Left and does not move.
    x += 16;
  }
  // Stays null past the last line or for a line without stored properties, so each use below tests
  // it first.
  TLineProp* prop = line < count ? FDocument->Lines()->GetLineProp(line) : nullptr;
  if (prop && prop->NumberedBookmark) {
    FBookmarkGlyph->SetTransparent(true);
    c->Draw(x, y, FBookmarkGlyph.get());
    // A number of -1 is a bookmark without a digit. Otherwise the digit is written over the glyph
    // with a clear brush, and the font and brush style are restored so that they don't carry over
    // to the number.
    if (prop->BookmarkNumber != -1) {
      TFont saved;
      saved.Assign(c->Font());
      TBrushStyle brush = c->Brush()->Style();
      c->Font()->SetName(u"Terminal");
      c->Font()->SetSize(6);
      c->Brush()->SetStyle(bsClear);
      c->TextOut(x + 3, y + 3, IntToStr(prop->BookmarkNumber));
      c->Brush()->SetStyle(brush);
      c->Font()->Assign(&saved);
    }
  }
  TAdvGutter& g = *FGutter;
  if (g.ShowLineNumbers()) {
    int value = n + g.LineNumberStart();
    String text = IntToStr(value);
    // With a digit count of 4, the number 7 becomes 0007. Longer numbers are kept whole, and the
    // test also keeps the unsigned subtraction from wrapping round.
    if (g.ShowLeadingZeros() && static_cast<int>(text.size()) < g.DigitCount())
      text = String(static_cast<size_t>(g.DigitCount()) - text.size(), u'0') + text;
    c->Font()->Assign(g.Font());
    int tx = g.GutterWidth() - g.GutterMargin();
    // Counted before the suffix is added, so the suffix does not shift the number. The margin
    // places the start of a four-digit number; shorter ones move right by one W width for each
    // missing digit, which lines up the last digits in a fixed-pitch font.
    int digits = static_cast<int>(text.size());
    if (digits <= 3) tx += (4 - digits) * c->TextWidth(u"W");
    text += g.NumberSuffix();
    // The caret's paragraph keeps its number from whichever of its rows the caret is on.
    const bool caretParagraph =
        count == 0 ? line == FState.Caret.Y : line == FDocument->ParagraphStartLine(FState.Caret.Y);
    if (value % g.LineNumberAt() == 0 || caretParagraph) {
      c->Font()->SetColor(g.LineNumberTextColor());
      c->Brush()->SetStyle(bsClear);
      c->TextOut(tx + r.Left - g.Left, y, text);
      c->Brush()->SetStyle(bsSolid);
    } else {
      c->Pen()->SetWidth(1);
      c->Pen()->SetColor(g.Font()->Color());
      c->MoveTo(r.Right - 18, y + 4);
      c->LineTo(r.Right - 16, y + 4);
    }
  }
  if (!(line < count || (line == 0 && count == 0))) return;
  if (g.ShowModified() && prop && prop->ModifiedState != 0) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(prop->ModifiedState == 1 ? g.ModifiedColor() : g.ModifiedColorBkg());
    c->FillRect({r.Right - 4, y, r.Right, r.Bottom});
  }
  if (prop && prop->LineMark) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBlue);
    c->Pen()->SetColor(clNavy);
    c->Ellipse(x + 5, y + 8, x + 9, y + 12);
    c->Pen()->SetColor(clAqua);
    c->MoveTo(x + 6, y + 8);
    c->LineTo(x + 4, y + 10);
  }
  // Drawn after the line mark and large enough to cover it, so a line with both shows the
  // breakpoint.
  if (prop && prop->Breakpoint) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clRed);
    c->Pen()->SetColor(clBlack);
    c->Ellipse(x + 2, y + 4, x + 12, y + 14);
  }
  if (FActiveLineSettings->ShowActiveLineIndicator()) {
    // The active line is a display line and n a paragraph, so it is converted before the
    // comparison. The value -1 is passed on and matches no row.
    int active = FActiveLine >= 0 && wrapped ? FDocument->ToTextPos({0, FActiveLine}).Y : FActiveLine;
    if (n == active) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(clLime);
      c->Pen()->SetColor(clGray);
      // The arrow begins at x + 13, just right of the breakpoint circle, so both can be seen.
      c->Polygon({{x + 13, y + 7}, {x + 13, y + 11}, {x + 16, y + 11}, {x + 16, y + 14}, {x + 21, y + 9},
                  {x + 16, y + 4}, {x + 16, y + 7}});
    }
  }
}

void TAdvCustomMemo::DefaultGutterClick(TObject*, int lineNo) {
  SetCurY(lineNo);
  // The offset is read from the caret after SetCurY has moved it, and the zero length then leaves
  // the selection empty there.
  SetSelStart(PosToOffset(FState.Caret.X, FState.Caret.Y));
  SetSelLength(0);
}

// --- line marks

void TAdvCustomMemo::SetModifiedState(int line, uint8_t state) {
  if (line < 0 || line >= FDocument->Count()) return;
  // Creates the property record if the line has none, so the pointer can be used directly.
  TLineProp* prop = FDocument->EnsureLineProp(line);
  if (prop->ModifiedState == state) return;
  prop->ModifiedState = state;
  Invalidate();
}

// Resets only the modified state; bookmarks, breakpoints and the LineMark flags stay. Lines
// without properties are skipped rather than given a record.
void TAdvCustomMemo::ClearLineMarks() {
  for (int i = 0; i < FDocument->Count(); ++i)
    if (TLineProp* prop = FDocument->Lines()->GetLineProp(i)) prop->ModifiedState = 0;
  DoStatusChange();
  Invalidate();
}

// --- colour schemes

void TAdvCustomMemo::SetComponentStyle(TStylePreset style) {
  struct TPreset {
    TColor From, To, Border;
  };
  static constexpr TPreset kPresets[16] = {
      {0xFCE1CB, 0xE0A57D, 0x962D00}, {0xECE2E1, 0xB39698, 0x947C7C}, {0xCFF0EA, 0x8CC0B1, 0x588060},
      {clWhite, 0xCCD4D8, clGray},    {0xFFEFE3, 0xFFD2AF, 0xFFD2AF}, {0xF2F1F0, 0xC9C2BD, 0x5C534C},
      {clBtnFace, clBtnFace, clBlack}, {0xA8C0C0, 0xF5F9FA, 0x962D00}, {clNone, clNone, clNone},
      {0xF8F7F6, 0xE8E0DB, 0x74706F}, {0xFDF8F1, 0xFCEFD5, 0xFDDE99}, {0xFCDBC1, 0xFCEBDC, 0xCEA27D},
      {clBtnFace, clBtnFace, clGray}, {0xFDF6EF, 0xF0DAC7, 0xC7B29F}, {clWhite, 0xEDE5E0, 0xD2CDC8},
      {0xBFBFBF, 0x919191, 0x6D6D6D}};
  // Style 8 is an all-clNone row that keeps later styles at their index. It and values from 16 up
  // leave the fill and border colours alone, though the memo's border colour is still passed to
  // the gutter.
  if (style < 16 && style != 8) {
    FGutter->SetGutterColor(kPresets[style].From);
    FGutter->SetGutterColorTo(kPresets[style].To);
    FBorderColor = kPresets[style].Border;
  }
  FGutter->SetBorderColor(FBorderColor);
  Invalidate();
}

void TAdvCustomMemo::SetColorTones(const TColorTones& tones) {
  SetColor(tones.Normal.Color);
  FFont->SetColor(tones.Normal.TextColor);
  // Both ends get the same colour, which makes the gradient flat, and the border blends into it.
  FGutter->SetGutterColor(tones.Down.Color);
  FGutter->SetGutterColorTo(tones.Down.Color);
  FGutter->SetBorderColor(tones.Down.Color);
  FGutter->SetLineNumberTextColor(tones.Down.TextColor);
}

void TAdvCustomMemo::SetAutoThemeAdapt(bool value) {
  FAutoThemeAdapt = value;
  // Switching it off leaves the theme's colours in place; nothing restores the earlier ones.
  if (value) ApplyThemeColors();
}

// Once the stored properties are read: the theme's gutter colours win over stored ones read after
// AutoThemeAdapt, and the scroll bars take the text and layout as read.
void TAdvCustomMemo::Loaded() {
  TCustomControl::Loaded();
  if (FAutoThemeAdapt && !ComponentState().Contains(csDesigning)) ApplyThemeColors();
  UpdateScrollBars(false);
}

// Sets only the two fill colours. Themes 1, 2 and 3 use the colours of component styles 0, 2 and 1
// with the ends swapped; other results get white to button face.
void TAdvCustomMemo::ApplyThemeColors() {
  switch (CurrentXPTheme()) {
    case 1: FGutter->SetGutterColor(static_cast<TColor>(0xE0A57D)); FGutter->SetGutterColorTo(static_cast<TColor>(0xFCE1CB)); break;
    case 2: FGutter->SetGutterColor(static_cast<TColor>(0x8CC0B1)); FGutter->SetGutterColorTo(static_cast<TColor>(0xCFF0EA)); break;
    case 3: FGutter->SetGutterColor(static_cast<TColor>(0xB39698)); FGutter->SetGutterColorTo(static_cast<TColor>(0xECE2E1)); break;
    default: FGutter->SetGutterColor(clWhite); FGutter->SetGutterColorTo(clBtnFace); break;
  }
}
