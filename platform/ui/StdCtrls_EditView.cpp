// TCustomEdit: the layout of the text, scrolling, painting and the caret.
#include <algorithm>
#include <cstdlib>

#include "platform/rtl/UnicodeText.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Tab stops every this many average character widths.
constexpr int kTabColumns = 8;
// Rows a notch of the mouse wheel scrolls.
constexpr int kWheelRows = 3;

}  // namespace

// --- Layout --------------------------------------------------------------------------------------

TRect TCustomEdit::FormattingRect() {
  // While FFormatRectSet is on, FFormatRect is used as it stands: no inset is taken off and it is
  // not cut to the client area.
  if (FFormatRectSet) return FFormatRect;
  TRect r = ClientRect();
  int inset = FBorderStyle == bsNone ? 1 : 3;
  r.Left += inset;
  r.Top += inset;
  // A control narrower than its insets gives an empty rectangle, not an inverted one: with a
  // border and a client width of 4, Left is 3 and Right is max(3, 1) = 3.
  r.Right = std::max(r.Left, r.Right - inset);
  r.Bottom = std::max(r.Top, r.Bottom - inset);
  return r;
}

// Text is measured with whatever font the canvas holds, so this has to run before any measuring.
// PieceWidth and RowWidthFrom do not call it themselves; they count on RowWidth or RowWidthUpTo
// having done so.
void TCustomEdit::PrepareCanvas() { Canvas()->Font()->Assign(Font()); }

int TCustomEdit::LineHeight() {
  PrepareCanvas();
  // At least 1, because VisibleRows and CharFromPos divide by it.
  return std::max(Canvas()->TextHeight(u"Wy"), 1);
}

// Counts only rows that fit whole: 50 pixels at a line height of 16 give 3. The minimum of 1 keeps
// page scrolling moving in a control lower than one line.
int TCustomEdit::VisibleRows() { return std::max(FormattingRect().Height() / LineHeight(), 1); }

int TCustomEdit::TextPieceWidth(const String& piece) { return Canvas()->TextWidth(piece); }

int TCustomEdit::PieceWidth(int from, int to) {
  if (to <= from) return 0;
  const auto count = static_cast<size_t>(to - from);
  if (FPasswordChar != 0 && !FMultiLine) return TextPieceWidth(String(count, FPasswordChar));
  return TextPieceWidth(FEditText.substr(static_cast<size_t>(from), count));
}

// Characters the canvas measures one by one, without shaping: Latin, Greek and Cyrillic, but for
// the combining marks. Anything else may change its width with its neighbours.
bool TCustomEdit::AddsUp(int from, int to) const {
  const auto simple = [](char16_t ch) {
    return ch < 0x0300 || (ch >= 0x0370 && ch < 0x0483) || (ch >= 0x048A && ch < 0x0590);
  };
  // A password row shows nothing but the mask character, so that one character decides and the
  // text itself is not looked at.
  if (FPasswordChar != 0 && !FMultiLine) return simple(FPasswordChar);
  for (int i = from; i < to; ++i)
    if (!simple(FEditText[static_cast<size_t>(i)])) return false;
  return true;
}

// Tabs reach to the next tab stop; x is the width up to `from`, which is the row's start, a tab
// stop or a place inside a run of characters whose widths add up.
int TCustomEdit::RowWidthFrom(const TEditRow& row, int from, int x, int to) {
  to = std::clamp(to, row.Start, row.End);
  // Under a password mask a tab shows as one more mask character, so no tab stops apply.
  if (FPasswordChar != 0 && !FMultiLine) return x + PieceWidth(from, to);
  int tabWidth = 0;
  int piece = from;
  for (int i = from; i < to; ++i) {
    if (FEditText[static_cast<size_t>(i)] != u'\t') continue;
    // Measured when the first tab turns up, so rows without tabs pay nothing; the minimum of 1
    // keeps the division below valid.
    if (tabWidth == 0) tabWidth = std::max(Canvas()->TextWidth(u"x") * kTabColumns, 1);
    x += PieceWidth(piece, i);
    // Moves on even from an exact stop, so a tab is never zero wide: with stops every 48, x = 50
    // gives 96, and x = 48 gives 96 as well.
    x = (x / tabWidth + 1) * tabWidth;
    piece = i + 1;
  }
  return x + PieceWidth(piece, to);
}

// The width of a row's text from its start up to `to`. Near the width mark only the characters
// between the mark and `to` are measured.
int TCustomEdit::RowWidth(const TEditRow& row, int to, bool keep) {
  PrepareCanvas();
  to = std::clamp(to, row.Start, row.End);
  if (to == row.Start) return 0;
  const TWidthMark mark = FWidthMark;
  // The mark is tied to a row by its start index, so its end is checked too: a row that now ends
  // before the mark cannot use it.
  const bool onRow = mark.RowStart == row.Start && mark.To <= row.End;
  int width = 0;
  // Going forward, only the new stretch is measured: with the mark at 100 and `to` at 103, the
  // width of three characters is added to mark.Width. AddsUp permits the split, since shaped text
  // may have another width in one piece than in two.
  if (onRow && mark.To <= to && AddsUp(mark.To, to)) {
    width = RowWidthFrom(row, mark.To, mark.Width, to);
  } else if (onRow && mark.To > to && AddsUp(to, mark.To) &&
             std::find(FEditText.begin() + to, FEditText.begin() + mark.To, u'\t') ==
                 FEditText.begin() + mark.To) {
    // Back from the mark within the run of characters it is in.
    width = mark.Width - PieceWidth(to, mark.To);
  } else {
    width = RowWidthFrom(row, row.Start, 0, to);
    // The mark is left where it was when the text does not add up. A mark set here therefore has
    // only adding characters before it, which is what lets later calls measure on from it.
    if (keep && !AddsUp(row.Start, to)) return width;
  }
  if (keep) FWidthMark = {row.Start, to, width};
  return width;
}

// Gives the exact width if the row is no wider than `limit`; otherwise just some value above it.
// Callers may compare the result with the limit but must not use a larger one as the row's width.
int TCustomEdit::RowWidthUpTo(const TEditRow& row, int limit) {
  PrepareCanvas();
  int from = row.Start, x = 0;
  if (FWidthMark.RowStart == row.Start && FWidthMark.To <= row.End) {
    from = FWidthMark.To;
    x = FWidthMark.Width;
  }
  // In steps, so that a long row is measured little further than the limit; widths only grow.
  constexpr int kStep = 64;
  for (int at = from; at < row.End && x <= limit; at += kStep) {
    const int next = std::min(at + kStep, row.End);
    // One stretch that does not add up spoils measuring in steps, so the whole row is measured in
    // one go, whatever the limit.
    if (!AddsUp(at, next)) return RowWidthFrom(row, row.Start, 0, row.End);
    x = RowWidthFrom(row, at, x, next);
  }
  return x;
}

int TCustomEdit::RowLeft(const TEditRow& row) {
  TRect format = FormattingRect();
  int start = format.Left - FScroll;
  // FScroll moves left-aligned rows and rows too wide for the rectangle. A centred or
  // right-aligned row that fits stays in its place whatever FScroll holds.
  if (FAlignment == taLeftJustify) return start;
  int total = RowWidthUpTo(row, format.Width() - 1);
  if (total >= format.Width()) return start;
  // The spare pixel leaves room for the caret after the last character: with Right = 97 and a
  // total of 40 the row starts at 56 and the caret stands at 96, still inside.
  if (FAlignment == taRightJustify) return format.Right - total - 1;
  return format.Left + (format.Width() - total) / 2;
}

// The result is in client coordinates with scrolling already applied, so it can lie outside the
// formatting rectangle; ScrollToCaret depends on that to see how far the caret is out of view.
int TCustomEdit::TextX(int index) {
  index = std::clamp(index, 0, static_cast<int>(FEditText.size()));
  const TEditRow& row = Rows()[static_cast<size_t>(RowOf(index))];
  return RowLeft(row) + RowWidth(row, index, true);
}

TPoint TCustomEdit::PosFromChar(int index) {
  int row = RowOf(std::clamp(index, 0, static_cast<int>(FEditText.size())));
  // Rows above FTopRow get a Y above the rectangle; nothing is clipped here.
  return {TextX(index), FormattingRect().Top + (row - FTopRow) * LineHeight()};
}

int TCustomEdit::CharFromPos(TPoint point) {
  const std::vector<TEditRow>& rows = Rows();
  int rowIndex = 0;
  if (FMultiLine) {
    int offset = point.Y - FormattingRect().Top;
    int lineHeight = LineHeight();
    // Rounds down for points above the rectangle too, where plain division would give row 0: with
    // a line height of 16, an offset of -1 gives -1 and -17 gives -2. Dragging above the text thus
    // reaches the rows scrolled out there.
    int fromTop = offset >= 0 ? offset / lineHeight : -((lineHeight - 1 - offset) / lineHeight);
    rowIndex = std::clamp(FTopRow + fromTop, 0, static_cast<int>(rows.size()) - 1);
  }
  TEditRow row = rows[static_cast<size_t>(rowIndex)];
  int length = static_cast<int>(FEditText.size());
  // A wrapped row's end is the next row's start: the caret stays on the row before it.
  int last = row.End;
  // At a hard break or the end of the text the caret may stand at row.End. A wrapped row from 0 to
  // 10 allows only up to 9, since index 10 belongs to the next row.
  if (row.End < length && FEditText[static_cast<size_t>(row.End)] != u'\r' && row.End > row.Start)
    last = row.End - 1;
  int left = RowLeft(row);
  int best = row.Start;
  int bestDistance = std::abs(left - point.X);
  for (int i = row.Start + 1; i <= last; ++i) {
    // The caret must not land between the two halves of a surrogate pair.
    if (i < length && IsLowSurrogate(FEditText[static_cast<size_t>(i)])) continue;
    // Picks the nearest character edge, the earlier one on a tie: for a character from 10 to 18, X
    // = 14 gives its front and X = 15 its back. Keeping the mark lets each step measure just the
    // next character where widths add up.
    int distance = std::abs(left + RowWidth(row, i, true) - point.X);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// --- Scrolling -----------------------------------------------------------------------------------

void TCustomEdit::ScrollToCaret() {
  // Changes only FTopRow and FScroll. The caller has to move the caret, update the bars and
  // repaint afterwards, as Resize does.
  if (!HandleAllocated()) return;
  TRect format = FormattingRect();
  if (FMultiLine) {
    int row = RowOf(FCaret);
    int visible = VisibleRows();
    if (row < FTopRow) FTopRow = row;
    // Scrolls just far enough to make the caret's row the last whole one: row 12 with 5 visible
    // gives a top row of 8.
    if (row >= FTopRow + visible) FTopRow = row - visible + 1;
    // Removes empty rows below the text when it has become shorter or the control higher.
    FTopRow = std::clamp(FTopRow, 0, std::max(LineCount() - visible, 0));
    if (FWordWrap) {
      FScroll = 0;
      return;
    }
  }
  int x = TextX(FCaret);
  // TextX has FScroll in it, so the distance out of view is also the correction: with Left = 3 and
  // x = -5, FScroll drops by 8 and the caret lands on 3.
  if (x < format.Left) FScroll -= format.Left - x;
  if (x >= format.Right) FScroll += x - format.Right + 1;
  // No empty room on the right of a single line while text is scrolled out on the left.
  if (!FMultiLine && FScroll > 0) {
    const TEditRow& row = Rows().front();
    // With a width of 94, FScroll = 50 and a text 120 wide, spare is 93 - (120 - 50) = 23, so
    // FScroll becomes 27 and the text's end sits on the last column. A text wider than the limit
    // makes spare negative, so its exact width is not needed.
    int spare = format.Width() - 1 - (RowWidthUpTo(row, format.Width() - 1 + FScroll) - FScroll);
    if (spare > 0) FScroll = std::max(0, FScroll - spare);
  }
  FScroll = std::max(FScroll, 0);
}

void TCustomEdit::SetTopRow(int row) {
  if (!FMultiLine) return;
  row = std::clamp(row, 0, std::max(LineCount() - VisibleRows(), 0));
  if (row == FTopRow) return;
  // The new top row must be stored first: the caret's place and the bar's position are both worked
  // out from it.
  FTopRow = row;
  UpdateCaret();
  UpdateScrollBars();
  Invalidate();
}

void TCustomEdit::LineScroll(int columns, int lines) {
  if (!FMultiLine) return;
  if (columns != 0 && !FWordWrap) {
    PrepareCanvas();
    FScroll = std::max(FScroll + columns * Canvas()->TextWidth(u"x"), 0);
    UpdateCaret();
    UpdateScrollBars();
    Invalidate();
  }
  SetTopRow(FTopRow + lines);
}

void TCustomEdit::UpdateScrollBars() {
  if (!HandleAllocated() || !FMultiLine || FScrollBars == ssNone) return;
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) {
    info.nMin = 0;
    // The highest position a bar reaches is nMax - nPage + 1. With 20 rows and 5 visible that is
    // 19 - 5 + 1 = 15, the same limit SetTopRow clamps to.
    info.nMax = std::max(LineCount() - 1, 0);
    info.nPage = static_cast<UINT>(VisibleRows());
    info.nPos = FTopRow;
    SetScrollInfo(Handle(), SB_VERT, &info, true);
  }
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) {
    int widest = 0;
    // Wrapped text does not scroll sideways, so the range stays 0 to 0; otherwise every row is
    // measured to find the widest.
    if (!FWordWrap)
      for (const TEditRow& row : Rows()) widest = std::max(widest, RowWidth(row, row.End));
    info.nMin = 0;
    info.nMax = widest;
    info.nPage = static_cast<UINT>(std::max(FormattingRect().Width(), 1));
    info.nPos = FScroll;
    SetScrollInfo(Handle(), SB_HORZ, &info, true);
  }
}

void TCustomEdit::ScrollMessage(TMessage& message) {
  message.Result = 0;
  if (!FMultiLine) return;
  int request = LOWORD(message.WParam);
  int thumb = HIWORD(message.WParam);
  if (message.Msg == WM_VSCROLL) {
    int page = VisibleRows();
    switch (request) {
      case SB_LINEUP: SetTopRow(FTopRow - 1); break;
      case SB_LINEDOWN: SetTopRow(FTopRow + 1); break;
      case SB_PAGEUP: SetTopRow(FTopRow - page); break;
      case SB_PAGEDOWN: SetTopRow(FTopRow + page); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: SetTopRow(thumb); break;
      case SB_TOP: SetTopRow(0); break;
      // Deliberately past the end; SetTopRow brings it back to the last allowed row.
      case SB_BOTTOM: SetTopRow(LineCount()); break;
      default: break;
    }
    return;
  }
  if (FWordWrap) return;
  PrepareCanvas();
  int column = Canvas()->TextWidth(u"x");
  int page = std::max(FormattingRect().Width(), 1);
  int target = FScroll;
  switch (request) {
    case SB_LINELEFT: target -= column; break;
    case SB_LINERIGHT: target += column; break;
    case SB_PAGELEFT: target -= page; break;
    case SB_PAGERIGHT: target += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: target = thumb; break;
    case SB_LEFT: target = 0; break;
    case SB_RIGHT: {
      int widest = 0;
      for (const TEditRow& row : Rows()) widest = std::max(widest, RowWidth(row, row.End));
      // The furthest position the horizontal bar itself can reach. A widest row of 300 and a page
      // of 94 give 207, which leaves one column for the caret behind the text.
      target = widest - page + 1;
      break;
    }
    default: return;
  }
  FScroll = std::max(target, 0);
  UpdateCaret();
  UpdateScrollBars();
  Invalidate();
}

bool TCustomEdit::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  if (!FMultiLine) return false;
  // Multiplying before dividing lets finer wheels scroll by single rows: a delta of 40 is one row,
  // a full notch of 120 is three.
  SetTopRow(FTopRow - wheelDelta * kWheelRows / WHEEL_DELTA);
  return true;
}

void TCustomEdit::Resize() {
  TCustomControl::Resize();
  if (!HandleAllocated()) return;
  // Wrapped rows follow the new width; the caret stays in view.
  InvalidateRows();
  // Needs the rows of the new width, and settles FTopRow and FScroll before the caret and the bars
  // read them.
  ScrollToCaret();
  UpdateCaret();
  UpdateScrollBars();
  Invalidate();
}

void TCustomEdit::UpdateCaret() {
  if (!FCaretCreated || !HandleAllocated()) return;
  TPoint at = PosFromChar(FCaret);
  SetCaretPos(at.X, at.Y);
}

// --- Painting ------------------------------------------------------------------------------------

TColor TCustomEdit::BackgroundColor() { return Enabled() ? Color() : clBtnFace; }

void TCustomEdit::Paint() {
  TCanvas* canvas = Canvas();
  TRect client = ClientRect();
  canvas->Brush()->SetStyle(bsSolid);
  // No background colour: what the erase laid down stays under the text.
  if (BackgroundColor() != clNone) {
    canvas->Brush()->SetColor(BackgroundColor());
    canvas->FillRect(client);
  }
  if (FBorderStyle != bsNone) DrawEdge(canvas->Handle(), client, EDGE_SUNKEN, BF_RECT);

  PrepareCanvas();
  int start = SelStart();
  int end = start + SelLength();
  // The selection shows only while the edit has the focus.
  if (!Focused()) end = start;
  const std::vector<TEditRow> rows = Rows();
  int top = FormattingRect().Top;
  int lineHeight = LineHeight();
  // One row more than fits whole, so that a row cut off at the bottom is painted too; PaintRow
  // clips it.
  int last = std::min(static_cast<int>(rows.size()), FTopRow + VisibleRows() + 1);
  for (int r = FTopRow; r < last; ++r)
    PaintRow(rows[static_cast<size_t>(r)], top + (r - FTopRow) * lineHeight, start, end);
}

// Paints one row: the parts before, inside and after the selection, each piece between tabs
// at its own place, clipped to the formatting rectangle.
void TCustomEdit::PaintRow(const TEditRow& row, int y, int selStart, int selEnd) {
  TCanvas* canvas = Canvas();
  TRect format = FormattingRect();
  int lineHeight = LineHeight();
  bool password = FPasswordChar != 0 && !FMultiLine;
  // Clamping splits every case into the same three parts. For a row from 10 to 20, a selection of
  // 15 to 30 gives 10-15, 15-20 and an empty part; a selection of 30 to 40 puts a and b at 20, and
  // the whole row is the first part.
  int a = std::clamp(selStart, row.Start, row.End);
  int b = std::clamp(selEnd, row.Start, row.End);
  struct TPart {
    int From, To;
    bool Selected;
  } parts[] = {{row.Start, a, false}, {a, b, true}, {b, row.End, false}};
  int left = RowLeft(row);
  for (const TPart& part : parts) {
    if (part.From >= part.To) continue;
    TRect area{std::max(left + RowWidth(row, part.From), format.Left),
               std::max(y, format.Top),
               std::min(left + RowWidth(row, part.To), format.Right),
               std::min(y + lineHeight, format.Bottom)};
    // The part is scrolled out of view or lies below the rectangle.
    if (area.Left >= area.Right || area.Top >= area.Bottom) continue;
    const TColor back = part.Selected ? clHighlight : BackgroundColor();
    canvas->Font()->SetColor(part.Selected ? clHighlightText
                                           : (Enabled() ? Font()->Color() : clGrayText));
    // Without a background colour nothing is filled, so what is already there shows through.
    // Selected parts have a colour of their own and are filled in any case.
    if (back == clNone) {
      canvas->Brush()->SetStyle(bsClear);
    } else {
      canvas->Brush()->SetColor(back);
      canvas->Brush()->SetStyle(bsSolid);
      canvas->FillRect(area);
    }
    int piece = part.From;
    // Runs one step past the last character so that the final piece is drawn as well; the check
    // against part.To comes first and keeps that step from reading the text.
    for (int i = part.From; i <= part.To; ++i) {
      bool tab = i < part.To && !password && FEditText[static_cast<size_t>(i)] == u'\t';
      if (i < part.To && !tab) continue;
      if (i > piece) {
        // Measured from the row's start, not the part's, since tab stops count from there and a
        // selection must not shift the text.
        int x = left + RowWidth(row, piece);
        String text = password ? String(static_cast<size_t>(i - piece), FPasswordChar)
                               : FEditText.substr(static_cast<size_t>(piece), static_cast<size_t>(i - piece));
        canvas->TextRect(area, x, y, text);
      }
      piece = i + 1;
    }
  }
}
