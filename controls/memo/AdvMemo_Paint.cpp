// The memo's painting: the visible rows, each drawn into the line bitmap from its runs and copied
// once; the selection, right margin, band, active and breakpoint lines, error marks and matched
// block keywords; the strips around the text area and the border.
#include <algorithm>

#include "controls/memo/AdvMemo.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiConst.h"

// What one line's drawing carries from run to run.
struct TAdvCustomMemo::TPaintLine {
  // This is the canvas of the shared line bitmap, so coordinates kept here are relative to the
  // row, with y running from 0 to FLineHeight.
  TCanvas* Canvas = nullptr;
  int Line = 0;
  int X = 0;    // where the next part starts in the line bitmap
  int Col = 0;  // the column of the next run
  // clNone means the line has no band; any other value replaces the background of its runs unless
  // the line is active or has a breakpoint.
  TColor Band = clNone;
  bool Breakpoint = false;
  bool Active = false;
  bool Caption = false;
  // The selected columns of this line, [SelFrom, SelTo); empty when SelFrom >= SelTo.
  int SelFrom = 0, SelTo = 0;
};

namespace {

// Empty or inverted rectangles are dropped here, so callers can pass computed edges unchecked,
// such as the rest of a line whose text already runs past the bitmap's width.
void Fill(TCanvas* canvas, const TRect& r, TColor color) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FillRect(r);
}

// Right and bottom edges are exclusive: rectangles that merely touch do not intersect.
bool Intersects(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

}  // namespace

// Keeps the lexer state at the start of the top line, so that repaints without scrolling need not
// compute it again. The key is the line number alone, while the state also depends on the text
// above, so a change of that text has to reset FCachedTop.
AdvMemo::TLexState TAdvCustomMemo::TopLineState() {
  if (FTopLine == FCachedTop) return FCachedTopState;
  FCachedTopState = LexStateAt(FTopLine);
  FCachedTop = FTopLine;
  return FCachedTopState;
}

// Notifications are off while the lexer reads the document. The earlier value is put back rather
// than true, so a caller that had already switched them off keeps them off.
AdvMemo::TLexState TAdvCustomMemo::LexStateAt(int line) {
  bool notify = FNotifyEnabled;
  FNotifyEnabled = false;
  const AdvMemo::TLexState state = Lexer().ComputeLexState(*FDocument, line);
  FNotifyEnabled = notify;
  return state;
}

void TAdvCustomMemo::Paint() {
  if (Lines()->LockCount() > 0) return;
  // The bitmap's height and every row position are multiples of FLineHeight, so the font has to be
  // measured before anything is laid out.
  if (FLineHeight == 0) MeasureFont();
  // Typing leaves its rescan to the next caret line change: a key does not analyse the text.
  ResolveFoldRescan();
  TRect area = TextArea();
  // The bitmap is one line high and is reused for each row, so PaintLine must copy it out before
  // the next row is drawn.
  FLineBitmap->SetSize(std::max(area.Right - area.Left, 0), FLineHeight);
  FLineBitmap->Canvas()->Font()->Assign(FFont.get());
  TCanvas* canvas = Canvas();
  if (FoldingActive()) {
    int from = FGutter->Visible() ? FGutter->GutterWidth() + 1 : area.Left - 18;
    Fill(canvas, {from, area.Top, area.Left, area.Bottom}, FBkColor);
  }
  if (FGutter->GutterWidth() > 1 && FGutter->Visible()) PaintGutter();
  canvas->Font()->Assign(FFont.get());
  Fill(canvas, {area.Left, std::min(area.Top, 2), area.Right, area.Top + 1}, FBkColor);

  AdvMemo::TLexState state = TopLineState();
  Lexer().PrepareNumbers();
  const TRect clip = canvas->ClipRect();
  const int rows = VisibleRows();
  const int count = FDocument->Count();
  int row = 0, depth = 0;
  // Row numbers run from 0 to rows inclusive, one more than VisibleRows gives, so a row cut off at
  // the bottom edge is painted too.
  for (int line = FTopLine; row <= rows && line < count; ++row) {
    // The rectangle reaches 18 pixels left of the text to take in the fold column; a repaint of
    // that column alone still counts as touching the row.
    TRect rowRect{area.Left - 18, area.Top + 1 + row * FLineHeight, area.Right, area.Top + 1 + (row + 1) * FLineHeight};
    bool draw = Intersects(rowRect, clip);
    if (FoldingActive() && draw) PaintFoldColumn(line, row, depth);
    // Called for rows outside the clip as well, because reading the line moves state on to the
    // start of the next one. Skipping it would colour later rows from a stale state, for example
    // below the opening of a long comment.
    PaintLine(line, row, state, draw);
    const int next = FoldingActive() ? NextShownLine(line) : line + 1;
    // The lines a collapsed region hides are read all the same: a comment opened on one goes on
    // below the fold.
    if (next > line + 1 && next < count) state = LexStateAt(next);
    line = next;
  }
  // First pixel under the last painted row: with area.Top 2, FLineHeight 16 and 3 rows it is 2 + 1
  // + 48 = 51. An empty document is cleared from area.Top.
  int below = count > 0 ? area.Top + 1 + row * FLineHeight : area.Top;
  Fill(canvas, {area.Left, below, area.Right, area.Bottom}, FBkColor);
  Fill(canvas, {area.Left - 2, area.Top, area.Left, area.Bottom}, FBkColor);
  // The 1-pixel surround of the bars (the bars themselves are child windows, clipped out).
  if (FVScroll->Visible()) {
    TRect b = FVScroll->BoundsRect();
    Fill(canvas, {b.Left - 1, b.Top - 1, b.Right + 1, b.Bottom + 1}, clScrollBar);
  }
  if (FHScroll->Visible() && FDocument->WordWrap() == wwNone) {
    TRect b = FHScroll->BoundsRect();
    Fill(canvas, {b.Left - 1, b.Top - 1, b.Right + 1, b.Bottom + 1}, clScrollBar);
  }
  PaintBorder();
}

// Takes the lexer state at the line's start and leaves the state at its end for the caller. With
// draw false it stops after the tokenizing. A collapsed line shown as a caption is not tokenized;
// Paint computes the state afresh after the lines it hides.
void TAdvCustomMemo::PaintLine(int line, int row, AdvMemo::TLexState& state, bool draw) {
  TCanvas* bc = FLineBitmap->Canvas();
  TPaintLine pl;
  pl.Canvas = bc;
  pl.Line = line;
  // Horizontal scrolling is a negative start: FLeftCol 10 with 8-pixel cells gives -80, and
  // DrawPart skips what ends left of 0.
  pl.X = -FLeftCol * FCharWidth;
  TLineProp* prop = FDocument->Lines()->GetLineProp(line);
  pl.Breakpoint = prop && prop->Breakpoint;
  pl.Active = FActiveLineSettings->ShowActiveLine() && line == FActiveLine;
  // Line numbers start at 0, so the band falls on the second, fourth and so on. DoLineBkColor can
  // then replace or remove it for this line.
  pl.Band = FBandColor != clNone && line % 2 == 1 ? FBandColor : clNone;
  DoLineBkColor(line, pl.Band);
  const int width = FLineBitmap->Width();
  if (draw) Fill(bc, {0, 0, width, FLineHeight}, FBkColor);

  // The selected columns of this line.
  String text = FDocument->Line(line);
  TMemoPos a = FState.SelStart, b = FState.SelEnd;
  // A selection made backwards has its start after its end. Only the local copies are swapped;
  // FState keeps the direction.
  if (b < a) std::swap(a, b);
  if (FSelectionMode == smBlock) {
    const TBlockRect& br = FState.BlockRect;
    if (line >= br.Top && line <= br.Bottom && br.Left != br.Right) {
      pl.SelFrom = br.Left;
      pl.SelTo = br.Right;
      if (static_cast<int>(text.size()) < br.Right + 1) text.resize(static_cast<size_t>(br.Right + 1), u' ');
    }
  } else if (a != b && (!FHideSelection || Focused())) {
    if (line >= a.Y && line <= b.Y) {
      pl.SelFrom = line == a.Y ? a.X : 0;
      pl.SelTo = line == b.Y ? b.X : INT32_MAX;
      // A selected empty or blank line shows one selected space.
      if (text.find_first_not_of(u' ') == String::npos) {
        text = u" ";
        // On the last selected line an end at column 0 stays 0, so that line shows no selected
        // space.
        pl.SelTo = std::min(pl.SelTo, 1);
        if (line < b.Y) pl.SelTo = 1;
      }
    }
  }

  std::vector<AdvMemo::TRun> runs;
  String caption = FoldingActive() && IsRegionStart(line) && !Expanded(line) ? CollapsedCaption(line) : String();
  if (!caption.empty()) {
    pl.Caption = true;
    runs.push_back({caption, state, false});
  } else {
    runs = Lexer().TokenizeLine(text, state);
  }
  if (!draw) return;
  for (const AdvMemo::TRun& run : runs) DrawRun(pl, run);

  // Same precedence as in DrawRun, breakpoint over active over band, so the space after the text
  // matches the text's background.
  TColor rest = pl.Breakpoint ? FBreakpointColor
                : pl.Active   ? FActiveLineSettings->ActiveLineColor()
                : pl.Band != clNone ? pl.Band
                                    : FBkColor;
  Fill(bc, {std::max(pl.X, 0), 0, width, FLineHeight}, rest);
  DrawRightMargin(bc, pl.X);

  if (FoldingActive() && IsRegionStart(line) && !Expanded(line) && caption.empty()) {
    // The three-dot box after a collapsed line's text.
    bc->Pen()->SetColor(FCodeFolding->LineColor());
    bc->Pen()->SetWidth(1);
    bc->Brush()->SetStyle(bsSolid);
    bc->Brush()->SetColor(FBkColor);
    bc->Rectangle(pl.X + 5, 0, pl.X + 30, FLineHeight);
    bc->Brush()->SetColor(FCodeFolding->LineColor());
    for (int dx : {9, 17, 25}) bc->FillRect({pl.X + dx, FLineHeight - 6, pl.X + dx + 2, FLineHeight - 4});
  }
  if (prop && prop->ErrorStarts) {
    for (int i = 0; i < prop->ErrorStarts->Count() && i < prop->ErrorLengths->Count(); ++i) {
      // Columns scrolled off to the left are cut: start 2 and length 6 with FLeftCol 5 give 0 to
      // 3. An error wholly to the left gives 0 and 0 and is skipped.
      int from = std::max(prop->ErrorStarts->Get(i) - FLeftCol, 0);
      int to = std::max(prop->ErrorStarts->Get(i) + prop->ErrorLengths->Get(i) - FLeftCol, 0);
      if (from != to) DrawZigzag(bc, from * FCharWidth, to * FCharWidth);
    }
  }
  if (BlockShow && BlockLineColor != clNone) {
    for (const TBlockMark* mark : {&FBlockStart, &FBlockEnd}) {
      if (mark->Line != line) continue;
      int x1 = (mark->Col - FLeftCol) * FCharWidth, x2 = (mark->Col + mark->Len - FLeftCol) * FCharWidth;
      bc->Pen()->SetColor(BlockLineColor);
      bc->MoveTo(x1, FLineHeight - 2);
      bc->LineTo(x2, FLineHeight - 2);
    }
  }
  TRect area = TextArea();
  TRect target{area.Left, area.Top + 1 + row * FLineHeight, area.Left + width, area.Top + 1 + (row + 1) * FLineHeight};
  Canvas()->CopyRect(target, bc, {0, 0, width, FLineHeight});
}

// Picks one style by precedence: highlight, then comment, then plain code, then string. A URL
// inside a comment or string is handled as plain code so that FUrlStyle applies. A background of
// clNone becomes the memo's own, unless elementBkAsIs asks for the element's colour unchanged.
void TAdvCustomMemo::RunColors(const AdvMemo::TLexState& s, TColor& fg, TColor& bg, TFontStyles& style,
                               bool withHighlight, bool elementBkAsIs) const {
  fg = FFont->Color();
  style = FFont->Style();
  bg = FBkColor;
  auto orMemo = [this](TColor c) { return c == clNone ? FBkColor : c; };
  auto fromChar = [&](const TCharStyle* cs) {
    fg = cs->TextColor;
    style = cs->Style;
    bg = orMemo(cs->BkColor);
  };
  TAdvCustomMemoStyler* styler = FLexer ? FLexer->Styler() : nullptr;
  auto fromElement = [&](int index) {
    TElementStyle* es = styler ? styler->StyleAt(index) : nullptr;
    if (!es) {
      fg = FFont->Color();
      style = FFont->Style();
      bg = FBkColor;
      return;
    }
    fg = es->Font()->Color();
    style = es->Font()->Style();
    bg = elementBkAsIs ? es->BGColor() : orMemo(es->BGColor());
  };
  if (withHighlight && s.IsHighlight && styler) {
    fromChar(styler->HighlightStyle());
  } else if (s.InComment && !s.InURL) {
    if (styler) fromChar(styler->CommentStyle());
  } else if (!s.InString || s.InURL) {
    // These tests are not exclusive: a later match overwrites an earlier one, so the URL style
    // wins over keyword, symbol and number.
    if (s.IsNumber && styler) fromChar(styler->NumberStyle());
    if (s.IsSymbol) fromElement(s.StyleIndex);
    if (s.IsKeyword) fromElement(s.StyleIndex);
    if (s.InURL) fromChar(FUrlStyle.get());
  } else {
    fromElement(s.StyleIndex);
  }
}

void TAdvCustomMemo::DrawRun(TPaintLine& pl, const AdvMemo::TRun& run) {
  TColor fg, bg;
  TFontStyles style;
  RunColors(run.State, fg, bg, style);
  // Each override replaces the one before it, so a breakpoint's colours win over the active
  // line's, and those over the band.
  if (pl.Band != clNone) bg = pl.Band;
  if (pl.Active) {
    if (FActiveLineSettings->ActiveLineTextColor() != clNone) fg = FActiveLineSettings->ActiveLineTextColor();
    if (FActiveLineSettings->ActiveLineColor() != clNone) bg = FActiveLineSettings->ActiveLineColor();
  }
  if (pl.Breakpoint) {
    fg = FBreakpointTextColor;
    bg = FBreakpointColor;
  }
  if (pl.Caption) fg = FCodeFolding->LineColor();
  if (FBoldWider) style.Exclude(fsBold);

  const int len = static_cast<int>(run.Text.size());
  if (run.CustomDraw) {
    TAdvCustomMemoStyler* styler = FLexer ? FLexer->Styler() : nullptr;
    int w = len * FCharWidth;
    Fill(pl.Canvas, {pl.X, 0, pl.X + w, FLineHeight}, bg);
    if (styler) styler->DrawKeyword(pl.Canvas, run.Text, {pl.X, 0, pl.X + w, FLineHeight});
    // X and Col must advance together on every path, or the next run is drawn in the wrong place
    // and its selection is cut at the wrong columns.
    pl.X += w;
    pl.Col += len;
    return;
  }
  // The run split by the selection: before, selected, after.
  int from = std::clamp(pl.SelFrom - pl.Col, 0, len);
  // For a 6-character run at column 4 and a selection [6, 8), from is 2 and to is 4, giving parts
  // of two characters each.
  int to = std::clamp(pl.SelTo - pl.Col, 0, len);
  // Without a selection the whole run becomes the part before it, which is also the part that can
  // take BlockColor.
  if (pl.SelFrom >= pl.SelTo) from = to = len;
  TColor beforeBg = bg;
  if (BlockShow) {
    for (const TBlockMark* mark : {&FBlockStart, &FBlockEnd})
      if (mark->Line == pl.Line && mark->Col == pl.Col) beforeBg = BlockColor;
  }
  if (from > 0) DrawPart(pl, run.Text.substr(0, static_cast<size_t>(from)), fg, beforeBg, style);
  if (to > from)
    DrawPart(pl, run.Text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)),
             pl.Breakpoint ? FBreakpointTextColor : FSelColor, FSelBkColor, style);
  if (len > std::max(to, from)) DrawPart(pl, run.Text.substr(static_cast<size_t>(std::max(to, from))), fg, bg, style);
  pl.Col += len;
}

void TAdvCustomMemo::DrawPart(TPaintLine& pl, const String& text, TColor fg, TColor bg, TFontStyles style) {
  TCanvas* c = pl.Canvas;
  const int len = static_cast<int>(text.size());
  const int w = len * FCharWidth;
  if (pl.X + w <= 0 || pl.X >= FLineBitmap->Width()) {  // off the bitmap: nothing to draw
    pl.X += w;
    return;
  }
  c->Pen()->SetColor(bg);
  Fill(c, {pl.X, 0, pl.X + w, FLineHeight}, bg);
  // Drawn after the background, which would cover it, and before the text, which is transparent
  // and so lies over the margin.
  DrawRightMargin(c, pl.X);
  c->Font()->SetColor(fg);
  c->Font()->SetStyle(style);
  HDC dc = c->Handle();
  SetBkMode(dc, TRANSPARENT);
  const uint32_t flags = DT_EDITCONTROL | DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE;
  if (c->TextWidth(text) == w) {
    TRect r{pl.X, 0, pl.X + w, FLineHeight};
    DrawText(dc, text, r, flags);
  } else {
    // Glyphs from a fallback font are wider or narrower than the cell: one character a cell keeps
    // the text under the caret's columns.
    for (int i = 0; i < len; ++i) {
      // A surrogate pair is two UTF-16 units and therefore two columns; both go to one call, in a
      // rectangle two cells wide, since half a pair is no character.
      size_t n = (text[static_cast<size_t>(i)] >= 0xD800 && text[static_cast<size_t>(i)] < 0xDC00 && i + 1 < len) ? 2 : 1;
      TRect r{pl.X + i * FCharWidth, 0, pl.X + (i + static_cast<int>(n)) * FCharWidth, FLineHeight};
      DrawText(dc, std::u16string_view(text).substr(static_cast<size_t>(i), n), r, flags);
      i += static_cast<int>(n) - 1;
    }
  }
  pl.X += w;
}

void TAdvCustomMemo::DrawRightMargin(TCanvas* canvas, int x) {
  if (FRightMargin <= 0 || !FShowRightMargin) return;
  TRect area = TextArea();
  int gutter = FGutter->Visible() ? FGutter->GutterWidth() : 0;
  // Scrolling moves the margin with the text: margin 80, FLeftCol 10 and 8-pixel cells put it 560
  // pixels from the base offset.
  int mx = area.Left - gutter + (FRightMargin - FLeftCol) * FCharWidth;
  // Parts are painted from left to right, so one that starts beyond the margin cannot cover it and
  // need not draw it again.
  if (x >= mx) return;
  Fill(canvas, {mx, 0, mx + 2, FLineHeight}, FRightMarginColor);
  canvas->Pen()->SetWidth(1);
}

void TAdvCustomMemo::DrawZigzag(TCanvas* canvas, int x1, int x2) {
  std::vector<TPoint> points;
  // Rounds down to an even x, for negative values too: 5 becomes 4 and -3 becomes -4. The peaks
  // then depend on x % 4 alone; 5 to 10 gives points at 4, 6, 8 and 10, alternately low and high.
  int x = x1 - (((x1 % 2) + 2) % 2);
  for (;; x += 2) {
    points.push_back({x, x % 4 == 0 ? FLineHeight - 1 : FLineHeight - 3});
    if (x >= x2) break;
  }
  canvas->Pen()->SetColor(clRed);
  canvas->Pen()->SetWidth(1);
  canvas->Polyline(points);
}

void TAdvCustomMemo::PaintBorder() {
  if (FBorderStyle == bsNone) return;
  TCanvas* c = Canvas();
  const int w = Width(), h = Height();
  if (FCtl3D) {
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(static_cast<TColor>(0xD0D0D0));
    // Lines start outside the window and are clipped at its edge. LineTo leaves out its end point,
    // so the vertical line is the one that fills the corner at w - 2, h - 2.
    c->MoveTo(-9, h - 2);
    c->LineTo(w - 2, h - 2);
    c->MoveTo(w - 2, -9);
    c->LineTo(w - 2, h - 1);
    c->Pen()->SetColor(clWhite);
    c->MoveTo(-10, h - 1);
    c->LineTo(w, h - 1);
    c->MoveTo(w - 1, -10);
    c->LineTo(w - 1, h);
  } else {
    c->Brush()->SetColor(FBorderColor);
    c->FrameRect({0, 0, w, h});
  }
}

// The handler gets the band colour already chosen and may change it in place; without a handler it
// stands.
void TAdvCustomMemo::DoLineBkColor(int line, TColor& color) {
  if (OnLineBkColor) OnLineBkColor(this, line, color);
}
