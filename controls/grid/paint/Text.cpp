// A cell's text: its alignment, the room it needs in every format (plain, multi-line, markup,
// rich text, wide, rotated), and its drawing with the filter glyph, the selection colours, the
// background picture or gradient, the selection frame and the sort indicator of its header.
#include <algorithm>
#include <cmath>

#include "controls/dropdown/AdvDropDown.h"
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/paint/GlyphCache.h"
#include "controls/grid/editing/RichEdit.h"
#include "controls/common/AdvUtil.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/NumberText.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImgList.h"
#include "platform/gdi/GdiConst.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/RichEdit.h"

namespace {

// Single-line text is cut here before drawing: longer lines never fit a cell.
constexpr size_t kMaxSingleLine = 4096;
// The width a measurement leaves free at a cell's right for a cell button.
constexpr int kCellButtonRoom = 17;

bool IsNumberKind(int kind) {
  return kind == AdvUtil::nkInteger || kind == AdvUtil::nkDecimal || kind == AdvUtil::nkScientific;
}

uint32_t VerticalFlags(TVAlignment v) {
  switch (v) {
    case TVAlignment::vtaCenter:
      return DT_VCENTER;
    case TVAlignment::vtaBottom:
      return DT_BOTTOM;
    default:
      return 0;
  }
}

uint32_t HorizontalFlags(TAlignment h) {
  switch (h) {
    case taRightJustify:
      return DT_RIGHT;
    case taCenter:
      return DT_CENTER;
    default:
      return DT_LEFT;
  }
}

// DrawText flags in the grid's reading order: right-to-left reading, and left and right alignment
// swapped (centred text stays) where the grid lays its columns out from the right.
uint32_t BiDiTextFlags(const TZozIvozedOrer& grid, uint32_t flags) {
  if (grid.UseRightToLeftAlignment()) {
    if ((flags & DT_RIGHT) != 0)
      flags &= ~DT_RIGHT;
    else if ((flags & DT_CENTER) == 0)
      flags |= DT_RIGHT;
  }
  return grid.BiDiMode() != bdLeftToRight ? flags | DT_RTLREADING : flags;
}

// The lines of a text: a line ends at a carriage return or a line feed; CR LF is one break.
std::vector<String> SplitCellLines(const String& text) {
  std::vector<String> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

}  // namespace

// --- Alignment ---------------------------------------------------------------------------------------

void TZozIvozedOrer::CalcCellAlignment(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign) {
  HAlign = FDefaultAlignment;
  VAlign = VAlignment();
  const int real = GetRealCol(ACol);
  bool formula = false;
  if (AutoNumAlign()) {
    String text = GetGridCell(real, ARow);
    if (!text.empty() && text[0] == u'=') {
      formula = true;
      text = GetCellDisplayText(real, ARow);
    } else if (text.size() > 3 && text.compare(0, 2, u"|\\") == 0 && text[3] == u'=') {
      formula = true;
      text = GetCellDisplayText(real, ARow);
    }
    if (IsNumberKind(AdvUtil::ClassifyNumericText(Trim(text)))) HAlign = taRightJustify;
  }
  if (!formula && HasCellProperties(real, ARow)) HAlign = GetCellProperties(real, ARow)->Alignment();
  GetCellAlignment(real, ARow, HAlign, VAlign);
}

// --- Measuring -------------------------------------------------------------------------------------

// GetRichEdit, the hidden measuring rich edit, is made on first use with the other costly
// editors (editing/EditorsFirstUse.cpp).

// Only a text that starts as an RTF document is read as one: plain text keeps its line breaks,
// backslashes and braces.
void TZozIvozedOrer::CellToRich(int ACol, int ARow, TRichEdit* rich) {
  TRichCharFormat defaults;
  defaults.Name = Font()->Name();
  defaults.Size = Font()->Size();
  defaults.Color = Font()->Color();
  const String text = GetGridCell(ACol, ARow);
  const AnsiString bytes = UTF8Encode(text);
  if (!text.empty() && !rich->PlainText() && IsRtf(bytes))
    rich->SetDocument(ReadRtf(bytes, defaults));
  else
    rich->SetDocument(TRichDocument::FromPlainText(text, defaults));
}

// A markup text keeps to one line unless EnhTextSize lets it wrap, whatever the cell's word wrap;
// rich text is always laid out at the cell's width; any other text wraps as the cell asks.
bool TZozIvozedOrer::TextDrawnWrapped(int kind, bool wordWrap) const {
  if (kind == AdvUtil::tfMarkup) return MarkupWraps();
  if (kind == AdvUtil::tfRichText) return true;
  return wordWrap;
}

// The paint takes a cell's word wrap from its look: the grid's, replaced by the cell's own
// property where the cell has properties, then offered to the hook.
bool TZozIvozedOrer::CellLookWordWrap(int ACol, int ARow) {
  bool wrap = WordWrap();
  if (HasCellProperties(ACol, ARow)) wrap = GetCellProperties(ACol, ARow)->WordWrap();
  GetCellWordWrap(ACol, ARow, wrap);
  return wrap;
}

TSize TZozIvozedOrer::GetCellTextExtent(int ACol, int ARow, bool wordWrap, bool forButton) {
  const int displ = GetDisplCol(ACol);
  TCanvas* canvas = Canvas();
  // 1-2. The text with its float format, in the cell's font.
  String text = GetCellText(ACol, ARow);
  GetFloatFormatText(ACol, ARow, text);
  int kind = AdvUtil::DetectTextFormat(text, EnableHTML());
  PrepareCellFont(displ, ARow);
  if ((ARow < FixedRows() || displ < FixedCols()) && ActiveCellShow() &&
      FActiveCellFont->Style().Contains(fsBold)) {
    TFontStyles style = canvas->Font()->Style();
    style.Include(fsBold);
    canvas->Font()->SetStyle(style);
  }
  // 3.
  if (kind == AdvUtil::tfFormula) {
    text = GetCellDisplayText(ACol, ARow);
    kind = AdvUtil::DetectTextFormat(text, EnableHTML());
  }
  if (text.empty()) return {0, 0};
  // 4. The room of the cell, less its margins.
  TRect r = displ < ColCount() && ARow < RowCount() ? GetMergedCellRect(displ, ARow) : TRect{};
  if (r.Right <= r.Left) {
    r.Right = r.Left + (displ < ColCount() ? ColWidths(displ) : DefaultColWidth());
    r.Bottom = r.Top + DefaultRowHeight();
  }
  InflateRect(r, -CellTextInset.X, -CellTextInset.Y);
  if (forButton) r.Right -= kCellButtonRoom;
  // 5. Markup.
  if (kind == AdvUtil::tfMarkup) {
    if (!wordWrap) r.Right = 65535;
    r.Bottom = 65535;
    THtmlRenderOptions options;
    options.MeasureOnly = true;
    options.Images = GetCellImages(ACol, ARow);
    options.PictureContainer = FPictureContainer;
    options.UrlColor = URLColor();
    options.ShadowColor = clGray;
    options.WordWrap = wordWrap;
    THtmlRenderResult result;
    RenderHtmlText(canvas, text, r, options, result);
    return {result.WidthOut + 2, result.HeightOut + 2};
  }
  // 6-9. Rich text: laid out by the hidden rich edit at the cell's width.
  if (kind == AdvUtil::tfRichText) {
    if (IsDesigningGrid()) return {0, 0};
    TRichEdit* rich = GetRichEdit();
    CellToRich(ACol, ARow, rich);
    TSize size{0, 0};
    rich->OnResizeRequest = [&size](TObject*, const TRect& rc) {
      size = {rc.Right - rc.Left, rc.Bottom - rc.Top};
    };
    rich->SetBounds(0, 0, std::max<int>(r.Width(), 1), std::max<int>(r.Height(), 1));
    // Rich text is always drawn wrapped at the cell's width, whatever the grid's word wrap: it is
    // measured the same way, or an auto-sized row would cut its last lines off.
    rich->SetWordWrap(true);
    rich->RequestSize();
    rich->OnResizeRequest = nullptr;
    return {size.cx, size.cy + 4};
  }
  // 7. Wide text.
  if (kind == AdvUtil::tfWide) {
    const String wide = AdvUtil::CellTextToWide(text);
    const bool wrap = WordWrap() || Multilinecells;
    DrawText(canvas->Handle(), wide, r, DT_CALCRECT | DT_NOPREFIX | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
    return {r.Width(), r.Height()};
  }
  // 8. Plain text, wrapped in the cell or line by line.
  TSize size;
  const int angle = GetCellType(ACol, ARow) == TCellType::ctRotated ? GetCellGraphic(ACol, ARow)->CellAngle : 0;
  const bool rotated = GetCellType(ACol, ARow) == TCellType::ctRotated;
  if (wordWrap) {
    InflateRect(r, -2, -2);
    if (EditorMode() && ACol == GetRealCol(Col()) && ARow == Row() && text.back() == u'\n') text += u"w";
    const uint32_t flags = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_EDITCONTROL |
                           (rotated ? DT_SINGLELINE : DT_WORDBREAK);
    DrawText(canvas->Handle(), text, r, flags);
    size = {r.Width(), r.Height()};
  } else {
    std::vector<String> lines = Multilinecells ? SplitCellLines(text) : std::vector<String>{text};
    int widest = 0;
    for (String& line : lines) {
      if (!Multilinecells) line = SplitCellLines(line).front();
      if (kind == AdvUtil::tfPlain && URLShow() && !URLFull() && AdvUtil::IsUrlText(line))
        AdvUtil::StripUrlScheme(line);
      if (line.size() > kMaxSingleLine) line.resize(kMaxSingleLine);
      widest = std::max(widest, canvas->TextWidth(line));
    }
    size = {widest, canvas->TextHeight(u"gh") * static_cast<int>(lines.size())};
  }
  if (rotated) {
    const double a = angle * M_PI / 180.0;
    const double s = std::sin(a), c = std::cos(a);
    const auto round = [](double v) { return static_cast<int>(std::lround(v)); };
    const int w = size.cx, h = size.cy;
    size.cx = std::abs(std::abs(round(h * s)) - std::abs(round(w * c))) + 12;
    size.cy = std::abs(std::abs(round(h * c)) - std::abs(round(w * s))) + 12;
  }
  return size;
}

// --- Rich text -------------------------------------------------------------------------------------

void TZozIvozedOrer::DrawCellRTF(int ACol, int ARow, const TRect& rect, TCanvas* canvas) {
  if (IsDesigningGrid()) return;
  TRichEdit* rich = GetRichEdit();
  CellToRich(GetRealCol(ACol), ARow, rich);
  canvas->Brush()->SetStyle(bsClear);
  const bool focusedCell = ACol == Col() && ARow == Row() && Focused() &&
                           !Options().Contains(goDrawFocusSelected);
  bool selected = false;
  if (FMouseActions->DisjunctRowSelect())
    selected = GetRowSelect(FlagRowOf(TDisplRow(ARow)));
  else if (FMouseActions->DisjunctColSelect())
    selected = GetColSelect(ACol);
  else
    selected = AdvUtil::PointInGridRect(Selection(), ACol, ARow) && !focusedCell;
  HDC dc = canvas->Handle();
  // Every canvas here is a screen's (text mapping mode), so a selected cell takes the colour.
  if (selected && !SelectionRTFKeep()) {
    rich->SetSelStart(0);
    rich->SetSelLength(65535);
    if (SelectionTextColor() != clNone) rich->SelAttributes()->SetColor(SelectionTextColor());
  }
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  const int m = CellTextInset.X * dpiX / 96;
  const auto twips = [](int pixels, int dpi) {
    return static_cast<int>(std::lround(pixels / static_cast<double>(dpi) * 1440));
  };
  FORMATRANGE range;
  range.hdc = range.hdcTarget = dc;
  range.rc.Left = twips(rect.Left + m, dpiX);
  range.rc.Top = twips(rect.Top + m, dpiY);
  range.rc.Right = range.rc.Left + twips(rect.Right - rect.Left - 2 * m, dpiX);
  range.rc.Bottom = range.rc.Top + twips(rect.Bottom - rect.Top - 2 * m, dpiY);
  range.rcPage = range.rc;
  range.chrg.cpMin = 0;
  range.chrg.cpMax = -1;
  rich->Perform(EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&range));
  rich->Perform(EM_FORMATRANGE, 0, 0);
}

// --- Sort indicator --------------------------------------------------------------------------------

AdvUtil::TSortIndexList* TZozIvozedOrer::SortIndexList() { return FSortIndexList.get(); }

bool TZozIvozedOrer::ShowsSortIndicator(int ACol, int ARow) {
  if (!IsSortIndicatorRow(ACol, ARow) || FixedRows() == 0) return false;
  if (ACol < FixedCols() && FSortSettings->FixedCols() == 0) return false;
  const int real = GetRealCol(ACol);
  AdvUtil::TSortIndexList* indexes = SortIndexList();
  const int position = indexes ? indexes->FindIndex(real) : -1;
  if (real != FSortSettings->Column() && position < 0) return false;
  return position <= 0 || FSortSettings->IndexShow();
}

void TZozIvozedOrer::DrawSortIndicator(TCanvas* canvas, int ACol, int Y, int X) {
  TSortSettings& sort = *FSortSettings;
  // X lies in the header cell already: a right-to-left grid hands over cell rectangles mirrored
  // by the base grid, so the point is not mirrored again. Read from the right, a glyph reaches
  // left from the point as it reaches right from it otherwise.
  const bool glyphs = !sort.UpGlyph()->Empty() && !sort.DownGlyph()->Empty();
  const int glyphLeft =
      glyphs && UseRightToLeftAlignment() ? X + 4 - sort.UpGlyph()->Width() : X - 4;
  AdvUtil::TSortIndexList* indexes = SortIndexList();
  // Numbered only for a sort by an index of columns; a sort by one column gets the plain arrow.
  if (sort.IndexShow() && indexes && indexes->Count() > 0) {
    const int p = indexes->FindIndex(GetRealCol(ACol));
    if (p < 0) return;
    canvas->Brush()->SetColor(sort.IndexColor());
    SetBkMode(canvas->Handle(), TRANSPARENT);
    canvas->Font()->SetColor(clBlack);
    canvas->Font()->SetSize(6);
    canvas->Pen()->SetColor(clBlack);
    const bool indexGlyphs = !sort.IndexUpGlyph()->Empty() && !sort.IndexDownGlyph()->Empty();
    const String number = IntToStr(p + 1);
    if (!indexes->IsAscending(p)) {
      if (indexGlyphs) {
        sort.IndexUpGlyph()->SetTransparent(true);
        canvas->Draw(X - 7, Y - 7, sort.IndexUpGlyph());
      } else {
        canvas->Polygon({{X - 7, Y - 5}, {X + 7, Y - 5}, {X, Y + 8}});
      }
      canvas->Brush()->SetStyle(bsClear);
      canvas->TextOut(X - 2, Y - 4, number);
    } else {
      if (indexGlyphs) {
        sort.IndexDownGlyph()->SetTransparent(true);
        canvas->Draw(X - 7, Y - 7, sort.IndexDownGlyph());
      } else {
        canvas->Polygon({{X - 6, Y + 8}, {X + 6, Y + 8}, {X, Y - 4}});
      }
      canvas->Brush()->SetStyle(bsClear);
      canvas->TextOut(X - 2, Y - 2, number);
    }
    canvas->Brush()->SetStyle(bsSolid);
    return;
  }
  if (sort.Direction() == TSortDirection::sdDescending) {
    if (glyphs) {
      sort.DownGlyph()->SetTransparent(true);
      canvas->Draw(glyphLeft, Y - 4, sort.DownGlyph());
    } else {
      canvas->Pen()->SetColor(clWhite);
      canvas->MoveTo(X + 4, Y - 4);
      canvas->LineTo(X, Y + 4);
      canvas->Pen()->SetColor(clGray);
      canvas->LineTo(X - 4, Y - 4);
      canvas->LineTo(X + 4, Y - 4);
    }
  } else {
    if (glyphs) {
      sort.UpGlyph()->SetTransparent(true);
      canvas->Draw(glyphLeft, Y - 4, sort.UpGlyph());
    } else {
      canvas->Pen()->SetColor(clWhite);
      canvas->MoveTo(X - 4, Y + 4);
      canvas->LineTo(X + 4, Y + 4);
      canvas->LineTo(X, Y - 4);
      canvas->Pen()->SetColor(clGray);
      canvas->LineTo(X - 4, Y + 4);
    }
  }
  canvas->Pen()->SetColor(clBlack);
}

// --- Backgrounds -----------------------------------------------------------------------------------

void TZozIvozedOrer::DrawBackgroundFixed(TCanvas* canvas, const TRect& rect) {
  TBitmap* bitmap = FBackGround->Bitmap();
  const TRect picture{FBackGround->Left(), FBackGround->Top(),
                      FBackGround->Left() + bitmap->Width(), FBackGround->Top() + bitmap->Height()};
  TRect part;
  if (!IntersectRect(part, picture, rect)) return;
  const TRect source{part.Left - picture.Left, part.Top - picture.Top, part.Right - picture.Left,
                     part.Bottom - picture.Top};
  canvas->CopyRect(part, bitmap->Canvas(), source);
}

void TZozIvozedOrer::DrawBackgroundTiled(TCanvas* canvas, const TRect& rect) {
  DrawTiles(canvas, rect, 0, 0);
}

void TZozIvozedOrer::DrawTiles(TCanvas* canvas, const TRect& rect, int phaseX, int phaseY) {
  TBitmap* bitmap = FBackGround->Bitmap();
  const int w = bitmap->Width(), h = bitmap->Height();
  if (w <= 0 || h <= 0) return;
  for (int y = rect.Top - phaseY - 1; y < rect.Bottom; y += h)
    for (int x = rect.Left - phaseX - 1; x < rect.Right; x += w) {
      TRect tile{x, y, x + w, y + h};
      TRect part;
      if (!IntersectRect(part, tile, rect)) continue;
      canvas->CopyRect(part, bitmap->Canvas(),
                       TRect{part.Left - x, part.Top - y, part.Right - x, part.Bottom - y});
    }
}

bool TZozIvozedOrer::BackGroundCovers(bool fixed) const {
  switch (FBackGround->Cells()) {
    case TBackGroundCells::bcNormal:
      return !fixed;
    case TBackGroundCells::bcFixed:
      return fixed;
    default:
      return true;
  }
}

void TZozIvozedOrer::DrawCellBackgrounds(TCellPaintContext& ctx, const TRect& rect,
                                         bool shownSelected) {
  TCanvas* canvas = ctx.Canvas;
  TCellProperties* props =
      HasCellProperties(ctx.RealCol, ctx.Row) ? GetCellProperties(ctx.RealCol, ctx.Row) : nullptr;
  const bool noOwnColor = !props || props->BrushColor() == clNone;
  const int line = GridLineWidth();
  if (FBackGround->HasBitmap() && noOwnColor && BackGroundCovers(ctx.Fixed) && !shownSelected) {
    TRect r = rect;
    OffsetRect(r, -(line - 1), -(line - 1));
    if (FBackGround->Display() == TBackGroundDisplay::bdTile) {
      const int firstCol = FBackGround->Cells() == TBackGroundCells::bcNormal ? FixedCols() : 0;
      const int firstRow = FBackGround->Cells() == TBackGroundCells::bcNormal ? FixedRows() : 0;
      // The axis sums give the tile's phase at once, whatever row is painted.
      const int w = FBackGround->Bitmap()->Width();
      long long phaseX = ColSizeSum(ctx.Col) - ColSizeSum(firstCol);
      const long long phaseY = RowSizeSum(ctx.Row) - RowSizeSum(firstRow);
      // Read from the right, the pattern runs leftwards from the cell's right edge: the tile
      // edges lie where the left-to-right ones lie in the mirrored picture.
      if (UseRightToLeftAlignment() && w > 0)
        phaseX = ((r.Left - 1 - rect.Right - line - phaseX) % w + w) % w;
      DrawTiles(canvas, r, static_cast<int>(w > 0 ? phaseX % w : 0),
                static_cast<int>(phaseY % FBackGround->Bitmap()->Height()));
    } else {
      DrawBackgroundFixed(canvas, r);
    }
  }
  const TCellType type = ctx.Graphic ? ctx.Graphic->CellType : TCellType::ctEmpty;
  const bool controlCell = type == TCellType::ctCheckBox || type == TCellType::ctDataCheckBox ||
                           type == TCellType::ctRadio || type == TCellType::ctButton ||
                           type == TCellType::ctRadioButton;
  const bool focusedPlain = ctx.State.Contains(gdFocused) && !Options().Contains(goDrawFocusSelected);
  if (FBackGround->IsGradient() && (noOwnColor || controlCell) && BackGroundCovers(ctx.Fixed) &&
      (!shownSelected || focusedPlain || !ShowSelection())) {
    const bool horizontal = FBackGround->Display() == TBackGroundDisplay::bdGradientHorz;
    const TRect cell = rect;
    TRect r{cell.Left - 1, cell.Top - line, cell.Right, cell.Bottom + line - 1};
    if (!Options().Contains(goHorzLine)) ++r.Bottom;
    const int span = horizontal ? ClientWidth() : ClientHeight();
    const int a = horizontal ? cell.Left : cell.Top;
    const int b = horizontal ? cell.Right : cell.Bottom;
    const TColor from = AdvUtil::InterpolateColor(FBackGround->Color(), FBackGround->ColorTo(), 0, span, a);
    const TColor to = AdvUtil::InterpolateColor(FBackGround->Color(), FBackGround->ColorTo(), 0, span, b);
    AdvUtil::DrawGradient(canvas, from, to, 128, r, horizontal);
  }
}

// --- Drawing the text ------------------------------------------------------------------------------

void TZozIvozedOrer::DrawCellText(TCellPaintContext& ctx) {
  TCanvas* canvas = ctx.Canvas;
  const int ACol = ctx.Col, ARow = ctx.Row, real = ctx.RealCol;
  const TGridOptions options = Options();
  const bool fixedCell = IsFixed(ACol, ARow);
  // 1. Selected rows show the selection colours.
  ctx.URLColor = URLColor();
  const bool rowSelected = options.Contains(goRowSelect) && GetRowSelect(ctx.FlagRow) &&
                           real >= FixedCols() && real <= ColCount() - FFixedRightCols - 1;
  const bool shownSelected = (ctx.State.Contains(gdSelected) || rowSelected) && !fixedCell;
  if (shownSelected) {
    if (ShowSelection()) {
      if (SelectionColor() != clNone) canvas->Brush()->SetColor(SelectionColor());
      if (SelectionTextColor() != clNone) canvas->Font()->SetColor(SelectionTextColor());
      ctx.URLColor = SelectionTextColor();
    } else if (!Focused() || (ctx.Graphic && ctx.Graphic->CellType == TCellType::ctCheckBox)) {
      canvas->Brush()->SetColor(ctx.PlainBrushColor);
      canvas->Font()->SetColor(ctx.PlainFontColor);
      ctx.URLColor = URLColor();
    }
  }
  // 2. The text and its format.
  String text = GetCellText(real, ARow);
  GetFloatFormatText(real, ARow, text);
  int format = AdvUtil::DetectTextFormat(text, EnableHTML());
  if (format == AdvUtil::tfFormula) {
    text = GetCellDisplayText(real, ARow);
    format = AdvUtil::DetectTextFormat(text, EnableHTML());
  }
  bool password = false;
  IsPasswordCell(real, ARow, password);
  if (password) {
    // One mask a character: the two units of a surrogate pair are one character.
    size_t characters = text.size();
    for (size_t i = 1; i < text.size(); ++i)
      if (IsLowSurrogate(text[i]) && IsHighSurrogate(text[i - 1])) --characters;
    text.assign(characters, FPasswordChar.empty() ? u'*' : FPasswordChar[0]);
  }
  // 3. The text's rect; the content painting goes on with its own.
  TRect r = ctx.Rect;
  if (fixedCell) {
    r.Left += GridLineWidth();
    r.Top += GridLineWidth();
  }
  // A scrolled text is cut at its cell, within the cut the painting core may have made at the
  // fixed rows and columns: that one comes back after the text.
  HRGN clipBefore = nullptr;
  int hadClip = 0;
  if (ctx.ScrollPos > 0) {
    clipBefore = CreateRectRgn(0, 0, 0, 0);
    hadClip = GetClipRgn(canvas->Handle(), clipBefore);
    IntersectClipRect(canvas->Handle(), r.Left, r.Top, r.Right, r.Bottom);
    r.Top -= ctx.ScrollPos;
  }
  // 4. The filter glyph.
  if (ctx.FilterGlyph) {
    // The active glyph marks the columns that have a filter condition.
    TBitmap* glyph =
        FFilter->HasColumnFilter(real) ? FFilterDropDown->GlyphActive() : FFilterDropDown->Glyph();
    const TRect at{r.Right - 16, r.Top, r.Right, r.Bottom};
    if (glyph->Empty()) {
      AdvUtil::DrawTransparentBitmap(canvas, AdvGridGlyphs::Glyph(u"ASGFILT"), FixedColor(), at);
    } else {
      glyph->SetTransparent(true);
      canvas->Draw(at.Left, at.Top, glyph);
    }
  }
  // 5. Disjunct selection: rows and columns not selected keep the plain colours.
  if (!fixedCell && !MouseSelecting &&
      ((FMouseActions->DisjunctRowSelect() && !GetRowSelect(ctx.FlagRow)) ||
       (FMouseActions->DisjunctColSelect() && !GetColSelect(ACol)))) {
    canvas->Brush()->SetColor(Color());
    canvas->Font()->SetColor(Font()->Color());
    ctx.URLColor = URLColor();
    DoGetCellColor(real, ARow, ctx.State, canvas->Brush(), canvas->Font());
    if (FZoomStep != 0) canvas->Font()->SetSize(canvas->Font()->Size() + FZoomStep);
  }
  // 6-7. The background picture or gradient.
  ctx.Fixed = fixedCell || ACol < FixedCols() || ARow < FixedRows();
  DrawCellBackgrounds(ctx, r, shownSelected);
  // 8. The selection frame.
  if (SelectionRectangle() && !fixedCell && IsSelected(ACol, ARow)) {
    TGridRect sel = Selection();
    if (IsMergedCell(real, sel.Top)) {
      const TPoint base = BaseCell(GetRealCol(sel.Left), sel.Top);
      sel.Left = GetDisplCol(base.X);
      sel.Top = base.Y;
    }
    canvas->Pen()->SetColor(clBlack);
    canvas->Pen()->SetWidth(2);
    const int line = GridLineWidth();
    auto edge = [&](int x1, int y1, int x2, int y2) {
      canvas->MoveTo(x1, y1);
      canvas->LineTo(x2, y2);
    };
    const TRect c = ctx.CellRect;
    if (ACol == sel.Left) edge(c.Left - line + 1, c.Top, c.Left - line + 1, c.Bottom);
    if (ACol == sel.Right) edge(c.Right - 1, c.Top, c.Right - 1, c.Bottom);
    if (ARow == sel.Top) edge(c.Left, c.Top - line + 1, c.Right, c.Top - line + 1);
    if (ARow == sel.Bottom) edge(c.Left, c.Bottom, c.Right, c.Bottom);
    if (SelectionResizer() && ACol == sel.Right && ARow == sel.Bottom) {
      canvas->Brush()->SetColor(clBlack);
      canvas->FillRect(TRect{c.Right - 4, c.Bottom - 4, c.Right, c.Bottom});
    }
    canvas->Pen()->SetWidth(1);
  }
  // 9. Room beside the graphic.
  if (ctx.TextBeside) {
    const TRect t = CellTextRoom(ctx, r);
    // Plain text starts past a graphic at the cell's left.
    const int indent =
        ctx.Graphic && ctx.GraphicHAlign == TCellHAlign::haLeft ? ctx.GraphicWidth : 0;
    DrawTextByFormat(ctx, t, text, format, indent);
  }
  if (clipBefore) {
    SelectClipRgn(canvas->Handle(), hadClip == 1 ? clipBefore : nullptr);
    DeleteObject(clipBefore);
  }
}

void TZozIvozedOrer::DrawTextByFormat(TCellPaintContext& ctx, TRect t, String& text, int format,
                                      int indent) {
  TCanvas* canvas = ctx.Canvas;
  const int ACol = ctx.Col, ARow = ctx.Row, real = ctx.RealCol;
  const bool sortIndicator = ShowsSortIndicator(ACol, ARow);
  const auto sortY = [&](const TRect& rect) {
    switch (ctx.VAlign) {
      case TVAlignment::vtaCenter:
        return (rect.Top + rect.Bottom) / 2;
      case TVAlignment::vtaBottom:
        return rect.Bottom - 8;
      default:
        return rect.Top + 8;
    }
  };
  // 10. Filter-edit cells start after the type image.
  const bool filterEdit = HasFilterEdit(ACol, ARow);
  if (filterEdit) {
    FilterImages()->Draw(canvas, t.Left, ctx.Rect.Top + 2, FilterTypeOfColumn(ctx.RealCol));
    t.Left += 18;
  }
  if (format == AdvUtil::tfMarkup) {
    // 11. Markup, in the room its links are hit-tested in.
    const bool rtl = UseRightToLeftAlignment();
    t = CellMarkupRoom(ctx, t);
    THtmlRenderOptions options;
    options.BiDiMode = BiDiMode();
    // Without EnhTextSize a markup text keeps to one line, cut with an ellipsis.
    options.WordWrap = TextDrawnWrapped(format, ctx.WordWrap);
    options.Images = GetCellImages(real, ARow);
    options.PictureContainer = FPictureContainer;
    options.ShadowColor = clGray;
    options.UrlColor = ctx.URLColor;
    options.HoverOnlyLink = URLUnderlineOnHover();
    if (FHoverAnchorCell.X == ACol && FHoverAnchorCell.Y == ARow) options.HoverLink = FHoverAnchorLink;
    options.Selected = ctx.State.Contains(gdSelected);
    THtmlRenderResult result;
    canvas->Brush()->SetStyle(bsClear);
    RenderHtmlText(canvas, text, t, options, result);
    canvas->Brush()->SetStyle(bsSolid);
    ctx.TextWidth = result.WidthOut + 2;
    if (sortIndicator) DrawSortIndicator(canvas, ACol, sortY(t), rtl ? t.Left - 2 : t.Right + 2);
  } else if (format == AdvUtil::tfRichText) {
    const bool clearSelected = ctx.State.Contains(gdSelected) &&
                               !ctx.State.Contains(gdFocused) && SelectionColor() == clNone;
    canvas->Pen()->SetColor(canvas->Brush()->Color());
    if (!clearSelected) canvas->FillRect(ctx.Rect);
    canvas->Brush()->SetStyle(bsClear);
    DrawCellRTF(ACol, ARow, ctx.Rect, canvas);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Font()->SetColor(clBlack);
  } else if (format == AdvUtil::tfWide) {
    const String wide = AdvUtil::CellTextToWide(text);
    // The indicator's room is taken on the side the text ends, the right or, read from the
    // right, the left.
    if (sortIndicator && UseRightToLeftAlignment()) {
      t.Left += 10;
      DrawSortIndicator(canvas, ACol, sortY(t), t.Left - 3);
    } else if (sortIndicator) {
      t.Right -= 10;
      DrawSortIndicator(canvas, ACol, sortY(t), t.Right + 3);
    }
    uint32_t flags = VerticalFlags(ctx.VAlign) | HorizontalFlags(ctx.HAlign) | DT_END_ELLIPSIS |
                     DT_NOPREFIX;
    flags |= ctx.WordWrap || Multilinecells ? DT_WORDBREAK : DT_SINGLELINE;
    // A wide text reads in the grid's order as a plain one does.
    flags = BiDiTextFlags(*this, flags);
    canvas->Brush()->SetStyle(bsClear);
    DrawText(canvas->Handle(), wide, t, flags);
    canvas->Brush()->SetStyle(bsSolid);
  } else {
    DrawPlainText(ctx, t, text, indent, sortIndicator, filterEdit);
  }
}

void TZozIvozedOrer::DrawPlainText(TCellPaintContext& ctx, TRect t, String& text, int indent,
                                   bool sortIndicator, bool filterEdit) {
  TCanvas* canvas = ctx.Canvas;
  const int ACol = ctx.Col;
  // A centred text leaves the indicator room before it: on its right when read from the right.
  if (sortIndicator && ctx.HAlign == taCenter && UseRightToLeftAlignment())
    t.Right -= 10;
  else if (sortIndicator && ctx.HAlign == taCenter)
    t.Left += 10;
  const bool url = URLShow() && AdvUtil::IsUrlText(text);
  if (url) {
    if (!URLFull()) AdvUtil::StripUrlScheme(text);
    TFontStyles style = canvas->Font()->Style();
    style.Include(fsUnderline);
    canvas->Font()->SetStyle(style);
    canvas->Font()->SetColor(ctx.URLColor);
  }
  uint32_t flags = DT_EDITCONTROL;
  if (!ctx.WordWrap && !Multilinecells) {
    // Cut before the text is measured beside a graphic as well as before it is drawn.
    text = SplitCellLines(text).front();
    if (text.size() > kMaxSingleLine) text.resize(kMaxSingleLine);
    flags = DT_SINGLELINE | (EnhTextSize() ? DT_END_ELLIPSIS : 0u);
  } else if (ctx.WordWrap && !Multilinecells && EnhTextSize()) {
    flags |= DT_END_ELLIPSIS;
  }
  flags |= DT_EXPANDTABS | DT_NOPREFIX | HorizontalFlags(ctx.HAlign) | VerticalFlags(ctx.VAlign);
  flags |= ctx.WordWrap ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE;
  flags = BiDiTextFlags(*this, flags);
  SetBkMode(canvas->Handle(), TRANSPARENT);
  if (ctx.FilterGlyph) t.Right -= 16;
  if (ctx.Graphic) {
    TRect measure = t;
    DrawText(canvas->Handle(), text, measure, flags | DT_CALCRECT);
    ctx.TextWidth = measure.Width() + 2;
  }
  const int lineHeight = canvas->TextHeight(u"gh");
  ctx.TextHeight = canvas->TextHeight(u"hg");
  std::vector<String> lines = Multilinecells ? SplitCellLines(text) : std::vector<String>{};
  if (lines.size() > 1) {
    const int count = static_cast<int>(lines.size());
    TRect l = t;
    if (ctx.VAlign == TVAlignment::vtaCenter)
      l.Top = t.Top + (t.Height() - lineHeight * count) / 2;
    else if (ctx.VAlign == TVAlignment::vtaBottom)
      l.Top = t.Bottom - lineHeight * count;
    const uint32_t lineFlags = flags & ~(DT_VCENTER | DT_BOTTOM);
    for (const String& line : lines) {
      l.Top += DrawText(canvas->Handle(), line, l, lineFlags);
    }
  } else if (filterEdit && text.empty()) {
    const int type = FilterTypeOfColumn(ctx.RealCol);
    if (type >= 0 && type < FFilterEdit->TypeNames()->Count()) {
      TFontStyles style = canvas->Font()->Style();
      style.Include(fsItalic);
      canvas->Font()->SetStyle(style);
      canvas->Font()->SetColor(clGray);
      DrawText(canvas->Handle(), FFilterEdit->TypeNames()->Strings(type), t, flags);
    }
  } else {
    if (flags & DT_SINGLELINE && text.size() > kMaxSingleLine) text.resize(kMaxSingleLine);
    DrawText(canvas->Handle(), text, t, flags);
    const TCellType type = ctx.Graphic ? ctx.Graphic->CellType : TCellType::ctEmpty;
    if ((type == TCellType::ctValue || type == TCellType::ctEmpty) && ctx.Graphic &&
        ctx.Graphic->CellErrLen > 0)
      AdvUtil::DrawErrorUnderline(this, canvas, text, t, ctx.TextHeight, ctx.Graphic->CellErrFrom,
                                  ctx.Graphic->CellErrLen);
  }
  // 12. The sort indicator.
  if (sortIndicator) {
    const int w = std::max(0, std::min(t.Right - t.Left - 16, canvas->TextWidth(text)));
    int x = t.Left + 8;
    if (ctx.HAlign == taLeftJustify)
      x = t.Left + w + indent + 10;
    else if (ctx.HAlign == taRightJustify)
      x = t.Right - w - 10;
    // The text's alignment is swapped where the grid reads from the right: so is the indicator.
    if (UseRightToLeftAlignment()) x = t.Left + t.Right - x;
    int y = t.Top + 8;
    if (ctx.VAlign == TVAlignment::vtaCenter)
      y = (t.Top + t.Bottom) / 2;
    else if (ctx.VAlign == TVAlignment::vtaBottom)
      y = t.Bottom - 8;
    DrawSortIndicator(canvas, ACol, y, x);
  }
  // 13.
  if (url) {
    TFontStyles style = canvas->Font()->Style();
    style.Exclude(fsUnderline);
    canvas->Font()->SetStyle(style);
  }
}

