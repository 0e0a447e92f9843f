// What the memo paints: only the visible rows, from a cached lexical state near the top line;
// nothing while its lines are in an update; and, sampled on the screen, the selection, the right
// margin, the band, error marks, the active and breakpoint lines, matched block keywords, the
// gutter's gradient and the border.
#include <algorithm>
#include <cstdlib>

#include "platform/gdi/Gdi.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

// Each test sets up a memo in a form and checks its painting in one of two ways: through the
// drawing calls recorded by a paint, or through pixels read back from the shown window. ColumnX
// and RowY turn text cells into client coordinates, which the pixel checks then take. Count shows
// and repaints the form before it reads, so a test can change a property and sample straight away.
// Positions are written column first, then line, both from 0.
class MemoPaint : public TMemoViewTest {
 public:
  // The client x of a column's left edge in the text area.
  int ColumnX(int column) const { return Memo->TextArea().Left + (column - Memo->LeftCol()) * Memo->CharWidth(); }
  // Row 0 starts one pixel below the top of the text area. RowY(row + 1) serves as the exclusive
  // bottom edge of a row in the rectangles below.
  int RowY(int row) const { return Memo->TextArea().Top + 1 + row * Memo->LineHeight(); }
  // How many pixels of a client rectangle show the colour (within a tolerance, for the edges of
  // smoothed text).
  int Count(const TRect& r, TColor color, int tolerance = 0) {
    Show();
    // The repaint and the message pump come before the first read, or the pixels could still show
    // the state before the test's last change.
    Memo->Invalidate();
    Form->Repaint();
    Application->ProcessMessages();
    TRect window;
    GetWindowRect(Form->Handle(), &window);
    COLORREF want = ColorToRGB(color);
    // A COLORREF has red in its low byte, while the pixel read back has blue there, so the outer
    // bytes are swapped: clRed, 0x0000FF, becomes 0xFF0000.
    uint32_t rgb = ((want & 0xFF) << 16) | (want & 0xFF00) | ((want >> 16) & 0xFF);
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        // The pixel is addressed from the window's own corner, frame included, so the client point
        // goes to screen coordinates first and the window's origin is then taken off.
        TPoint s = Memo->ClientToScreen({x, y});
        uint32_t p = Script().ShownPixel(Form->Handle(), s.X - window.Left, s.Y - window.Top) & 0xFFFFFF;
        int d = 0;
        // The distance is the sum over the three channels, so a tolerance of 120 admits 40 in each
        // or 120 in one. The casts to int keep a negative difference from wrapping round as
        // unsigned.
        for (int shift : {0, 8, 16}) d += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF));
        if (d <= tolerance) ++n;
      }
    return n;
  }
};

// Gives exactly n lines, as the break goes before each line but the first. The longer line has 37
// characters and its break 2, so the 40 reserved for each line spare the string from growing.
String ManyLines(int n) {
  String text;
  text.reserve(static_cast<size_t>(n) * 40);
  for (int i = 0; i < n; ++i) {
    if (i) text += u"\r\n";
    text += i % 7 == 0 ? u"/* a comment line */ SELECT 1" : u"SELECT name, 'x' FROM t WHERE id = 42";
  }
  return text;
}

TEST_F(MemoPaint, ALongDocumentPaintsOnlyItsVisibleRowsFromANearbyCachedState) {
  Memo->Lines()->SetTextFromString(ManyLines(200000));
  Memo->SetSyntaxStyles(Styler);
  Show();
  const int rows = Memo->VisibleRows();
  std::vector<int> painted = PaintedRows(PaintLog());
  ASSERT_FALSE(painted.empty());
  EXPECT_LE(static_cast<int>(painted.size()), rows + 1);
  // Rows count from 0, so a skipped row would push the highest number above the count less one,
  // and a row painted twice would leave it below.
  EXPECT_EQ(*std::max_element(painted.begin(), painted.end()), static_cast<int>(painted.size()) - 1);
  // The first jump scans from the top; later paints and jumps near scanned text scan at most 20.
  Memo->SetTopLine(199000);
  PaintLog();
  int64_t cold = Memo->LexScannedLines();
  // The counter runs on over the memo's life and includes the paint at the top, hence a lower
  // bound here and differences in the checks that follow.
  EXPECT_GE(cold, 199000);
  PaintLog();
  EXPECT_EQ(Memo->LexScannedLines(), cold) << "a repaint at the same top line scans nothing";
  for (int top : {199013, 150007, 198999, 123}) {
    int64_t before = Memo->LexScannedLines();
    Memo->SetTopLine(top);
    EXPECT_LE(PaintedRows(PaintLog()).size(), static_cast<size_t>(rows + 1));
    EXPECT_LE(Memo->LexScannedLines() - before, 20) << top;
  }
  // Beyond what was scanned, the scan starts at the last state cached.
  int64_t beyond = Memo->LexScannedLines();
  Memo->SetTopLine(199500);
  PaintLog();
  EXPECT_EQ(Memo->LexScannedLines() - beyond, 199500 - 199013);
  int64_t before = Memo->LexScannedLines();
  // The page up lands among the lines just passed in one long scan, so the bound holds only if
  // states were stored along the way and not just at its end.
  Memo->ScrollBy(sbVertical, -Memo->VisibleRows());
  PaintLog();
  EXPECT_LE(Memo->LexScannedLines() - before, 20) << "a page up keeps the states above";
}

TEST_F(MemoPaint, NothingIsDrawnWhileTheLinesAreInAnUpdate) {
  SetLines(10);
  Show();
  Memo->Lines()->BeginUpdate();
  EXPECT_TRUE(PaintLog().Calls().empty()) << Log.Dump();
  Memo->Lines()->EndUpdate();
  // Shows that the empty log came from the update: the same call records rows once the update
  // ends.
  EXPECT_FALSE(PaintedRows(PaintLog()).empty());
}

TEST_F(MemoPaint, TheSelectionShowsInItsColours) {
  SetText("WWWW WWWW\r\nWWWW");
  // The end position is exclusive: columns 1 and 2 are selected, which is the span of the
  // rectangle below.
  Memo->SetSelection({1, 0}, {3, 0});
  TRect cell{ColumnX(1), RowY(0), ColumnX(3), RowY(1)};
  EXPECT_GT(Count(cell, clNavy), 0) << "SelBkColor";
  EXPECT_GT(Count(cell, clWhite, 120), 0) << "SelColor text";
  TRect unselected{ColumnX(5), RowY(0), ColumnX(7), RowY(1)};
  EXPECT_EQ(Count(unselected, clNavy), 0);
  EXPECT_GT(Count(unselected, clBlack, 120), 0) << "the memo's font colour";
  Memo->SetSelection({0, 1}, {0, 1});
  EXPECT_EQ(Count({ColumnX(0), RowY(1), ColumnX(4), RowY(2)}, clNavy), 0) << "an empty selection shows nothing";
}

TEST_F(MemoPaint, TheRightMarginIsTwoPixelsAtItsColumn) {
  Memo->SetBounds(10, 10, 500, 200);
  Form->SetBounds(50, 50, 560, 260);
  Memo->SetRightMargin(20);
  SetText("short");
  TRect area = Memo->TextArea();
  // The gap between gutter and text is added a second time, so the margin stands that far right of
  // the left edge of column 20: with a gap of 3 pixels, at ColumnX(20) + 3.
  int x = area.Left + (area.Left - Memo->Gutter()->GutterWidth()) + 20 * Memo->CharWidth();
  int y = RowY(0) + 3;
  EXPECT_EQ(PixelAt(x, y), static_cast<TColor>(0xE2E2E2));
  EXPECT_EQ(PixelAt(x + 1, y), static_cast<TColor>(0xE2E2E2));
  EXPECT_EQ(PixelAt(x + 2, y), clWhite);
  EXPECT_EQ(PixelAt(x - 1, y), clWhite);
  Memo->SetShowRightMargin(false);
  EXPECT_EQ(PixelAt(x, y), clWhite);
}

TEST_F(MemoPaint, OddLinesTakeTheBandEvenOverStyledText) {
  SetText("SELECT a\r\nSELECT b\r\nc");
  Memo->SetSyntaxStyles(Styler);
  // Item 0 is the style that SELECT is drawn in, so its background marks keyword cells apart from
  // the line's own colour.
  Styler->ElementStyles()->Items(0)->SetBGColor(clLime);
  Memo->SetBandColor(clYellow);
  int y0 = RowY(0) + 2, y1 = RowY(1) + 2;
  EXPECT_EQ(PixelAt(ColumnX(0) + 1, y0), clLime) << "an even line shows the keyword's own background";
  EXPECT_EQ(PixelAt(ColumnX(0) + 1, y1), clYellow) << "the band wins on an odd line";
  EXPECT_EQ(PixelAt(ColumnX(30), y1), clYellow) << "and fills the rest";
  EXPECT_EQ(PixelAt(ColumnX(30), y0), clWhite);
  int calls = 0;
  Memo->OnLineBkColor = [&](TObject*, int line, TColor& color) {
    ++calls;
    if (line == 2) color = clAqua;
  };
  EXPECT_EQ(PixelAt(ColumnX(30), RowY(2) + 2), clAqua);
  EXPECT_GT(calls, 0);
}

TEST_F(MemoPaint, ErrorMarksAreARedZigzagUnderTheirColumns) {
  SetText("SELECT wrong FROM t");
  TLineProp* prop = Memo->Document()->EnsureLineProp(0);
  prop->ErrorStarts = new AdvMemo::TIntList;
  prop->ErrorLengths = new AdvMemo::TIntList;
  // The two lists run in parallel: entry 0 of each describes one mark, here columns 7 to 11, the
  // word "wrong".
  prop->ErrorStarts->Add(7);
  prop->ErrorLengths->Add(5);
  int bottom = RowY(1);
  EXPECT_GT(Count({ColumnX(7), bottom - 3, ColumnX(12), bottom}, clRed), 5);
  // The checks for no red leave out columns 6 and 12, the direct neighbours of the mark.
  EXPECT_EQ(Count({ColumnX(0), bottom - 3, ColumnX(6), bottom}, clRed), 0);
  EXPECT_EQ(Count({ColumnX(13), bottom - 3, ColumnX(19), bottom}, clRed), 0);
}

TEST_F(MemoPaint, ActiveAndBreakpointLinesHaveTheirColours) {
  SetText("WW one\r\nWW two\r\nWW three");
  Memo->ActiveLineSettings()->SetShowActiveLine(true);
  Memo->SetActiveLine(1);
  Memo->Document()->EnsureLineProp(2)->Breakpoint = true;
  // Column 20 lies past the end of the three texts, so the sample is the line's background and
  // never a letter.
  EXPECT_EQ(PixelAt(ColumnX(20), RowY(1) + 3), clNavy) << "ActiveLineColor";
  EXPECT_GT(Count({ColumnX(0), RowY(1), ColumnX(2), RowY(2)}, clYellow, 120), 0) << "ActiveLineTextColor";
  EXPECT_EQ(PixelAt(ColumnX(20), RowY(2) + 3), clRed) << "BreakpointColor";
  EXPECT_GT(Count({ColumnX(0), RowY(2), ColumnX(2), RowY(3)}, clWhite, 120), 0) << "BreakpointTextColor";
  EXPECT_EQ(PixelAt(ColumnX(20), RowY(0) + 3), clWhite);
}

TEST_F(MemoPaint, MatchedBlockKeywordsGetTheBlockColour) {
  SetText("BEGIN\r\n  x\r\nEND");
  Memo->SetSyntaxStyles(Styler);
  Memo->GotoLineCol(2, 0);
  ASSERT_EQ(Memo->BlockEndMark().Line, 2);
  EXPECT_EQ(PixelAt(ColumnX(0) + 1, RowY(2) + 1), clAqua);
  EXPECT_EQ(PixelAt(ColumnX(0) + 1, RowY(0) + 1), clAqua);
  Memo->BlockLineColor = clRed;
  EXPECT_GT(Count({ColumnX(0), RowY(3) - 3, ColumnX(3), RowY(3)}, clRed), 0) << "underlined";
  Memo->BlockShow = false;
  EXPECT_EQ(PixelAt(ColumnX(0) + 1, RowY(2) + 1), clWhite);
}

TEST_F(MemoPaint, TheGutterGradientRunsFromItsColourToItsEndColour) {
  Memo->Gutter()->SetGutterColor(static_cast<TColor>(0x0000C0));
  Memo->Gutter()->SetGutterColorTo(static_cast<TColor>(0xC00000));
  Memo->Gutter()->SetShowLineNumbers(false);
  TAdvGutter* g = Memo->Gutter();
  int y = RowY(3);
  EXPECT_EQ(PixelAt(g->Left, y), static_cast<TColor>(0x0000C0));
  // The last two gutter columns are a white one and the border line, so the gradient ends at Width
  // - 3. The tolerance of 8 allows for a last step just short of the end colour.
  TColor right = PixelAt(g->Left + g->Width - 3, y);
  EXPECT_LE(std::abs(static_cast<int>((ColorToRGB(right) >> 16) & 0xFF) - 0xC0), 8);
  EXPECT_LE(static_cast<int>(ColorToRGB(right) & 0xFF), 8);
  EXPECT_EQ(PixelAt(g->Left + g->Width - 1, y), clGray) << "the border line";
  EXPECT_EQ(PixelAt(g->Left + g->Width - 2, y), clWhite);
  g->SetGutterColorTo(clNone);
  EXPECT_EQ(PixelAt(g->Left + g->Width - 3, y), static_cast<TColor>(0x0000C0)) << "a plain fill";
}

TEST_F(MemoPaint, TheBorderIsABevelWithCtl3DOrAFrame) {
  SetText("x");
  int mid = Memo->Height() / 2;
  EXPECT_EQ(PixelAt(0, mid), clGray) << "BorderColor frame";
  Memo->SetBorderColor(clMaroon);
  EXPECT_EQ(PixelAt(Memo->Width() - 1, mid), clMaroon);
  Memo->SetCtl3D(true);
  Memo->SetScrollBars(ssNone);
  EXPECT_EQ(PixelAt(Memo->Width() - 2, mid), static_cast<TColor>(0xD0D0D0));
  EXPECT_EQ(PixelAt(Memo->Width() - 1, mid), clWhite);
  // Half the height serves here as an x; it need only fall between the memo's sides.
  EXPECT_EQ(PixelAt(mid, Memo->Height() - 2), static_cast<TColor>(0xD0D0D0));
}

TEST_F(MemoPaint, FoldBoxesShowPlusAndMinusAndACollapsedLineItsDots) {
  SetText("BEGIN\r\n  a\r\nEND\r\nBEGIN\r\n  b\r\nEND\r\nz");
  Memo->SetSyntaxStyles(Styler);
  Memo->CodeFolding()->SetEnabled(true);
  ASSERT_EQ(Memo->RegionCount(), 2);
  Memo->SetExpanded(3, false);
  TRect area = Memo->TextArea();
  // The box column starts 16 pixels left of the text, and b centres a box 9 pixels high in the
  // line: a line height of 15 gives 3.
  int a = area.Left - 16, b = (Memo->LineHeight() - 9) / 2;
  int h0 = RowY(0), h1 = RowY(Memo->LineToRow(3));
  EXPECT_EQ(Memo->LineToRow(3), 3);
  EXPECT_EQ(Memo->LineToRow(6), 4) << "two lines hidden";
  EXPECT_EQ(Memo->RowToLine(4), 6);
  EXPECT_EQ(PixelAt(a + 5, h0 + b + 4), clGray) << "minus";
  // Offset (5, 4) is on the horizontal stroke that both signs have; (6, 2) is above it, on the
  // vertical stroke of the plus.
  EXPECT_EQ(PixelAt(a + 6, h0 + b + 2), clWhite) << "no vertical stroke when expanded";
  EXPECT_EQ(PixelAt(a + 5, h1 + b + 4), clGray) << "plus";
  EXPECT_EQ(PixelAt(a + 6, h1 + b + 2), clGray);
  // The three-dot box five pixels after the collapsed line's text.
  int x = ColumnX(5);
  EXPECT_EQ(PixelAt(x + 5, h1 + 4), clGray) << "the box's left side";
  // A two by two square must be grey in full, hence exactly 4.
  EXPECT_EQ(Count({x + 9, h1 + Memo->LineHeight() - 6, x + 11, h1 + Memo->LineHeight() - 4}, clGray), 4);
}

TEST_F(MemoPaint, ASelectedEmptyLineShowsOneSelectedSpace) {
  SetText("ab\r\n\r\n   \r\ncd");
  Memo->SetSelection({1, 0}, {1, 3});
  EXPECT_EQ(PixelAt(ColumnX(0) + 2, RowY(1) + 3), clNavy) << "the empty line";
  EXPECT_EQ(PixelAt(ColumnX(1) + 2, RowY(1) + 3), clWhite) << "one cell only";
  EXPECT_EQ(PixelAt(ColumnX(0) + 2, RowY(2) + 3), clNavy) << "a line of blanks shows one space";
  // The line has three selected blanks, yet its third cell stays white.
  EXPECT_EQ(PixelAt(ColumnX(2) + 2, RowY(2) + 3), clWhite);
}

TEST_F(MemoPaint, WithoutTheStylerTextIsPlainAndLinksKeepTheirStyle) {
  SetText("SELECT 'x' see www.example.org");
  Memo->SetSyntaxStyles(Styler);
  Styler->ElementStyles()->Items(0)->SetBGColor(clLime);
  // Proves the keyword style is in force, so the white found later is due to SetUseStyler.
  EXPECT_EQ(PixelAt(ColumnX(0) + 1, RowY(0) + 1), clLime);
  Memo->SetUseStyler(false);
  EXPECT_EQ(PixelAt(ColumnX(0) + 1, RowY(0) + 1), clWhite) << "no keyword background";
  // The link starts at column 15 and is 15 characters long, so column 30 is its exclusive end.
  EXPECT_GT(Count({ColumnX(15), RowY(0), ColumnX(30), RowY(1)}, clBlue, 120), 0) << "the URL in UrlStyle";
  EXPECT_EQ(Count({ColumnX(0), RowY(0), ColumnX(6), RowY(1)}, clBlue, 120), 0);
}

TEST_F(MemoPaint, TheSystemCaretStandsInTheCaretCellWhileFocused) {
  SetLines(30);
  Show();
  Memo->SetFocus();
  Application->ProcessMessages();
  Memo->GotoLineCol(3, 2);
  TPoint at;
  ASSERT_TRUE(GetCaretPos(&at));
  TRect cell = Memo->CellRect(3, 2);
  EXPECT_EQ(at.X, cell.Left);
  // The caret starts one pixel below the top of its cell.
  EXPECT_EQ(at.Y, cell.Top + 1);
  EXPECT_EQ(GetCaretOwner(), Memo->Handle());
  Memo->SetTopLine(1);
  GetCaretPos(&at);
  EXPECT_EQ(at.Y, Memo->CellRect(3, 1).Top + 1) << "it follows the scroll";
  Memo->SetHiddenCaret(true);
  EXPECT_NE(GetCaretOwner(), Memo->Handle());
}

// With its column scrolled out of view on the left the caret is not shown (it would stand over
// the line numbers); scrolled back, it is in its cell again.
TEST_F(MemoPaint, TheSystemCaretIsHiddenWhileItsColumnIsLeftOfTheView) {
  SetLines(30);
  Memo->Lines()->SetStrings(2, String(200, u'x'));
  Memo->Gutter()->SetShowLineNumbers(true);
  Show();
  Memo->SetFocus();
  Application->ProcessMessages();
  Memo->GotoLineCol(1, 2);
  ASSERT_EQ(GetCaretOwner(), Memo->Handle());
  Memo->SetLeftCol(10);
  EXPECT_NE(GetCaretOwner(), Memo->Handle()) << "column 1 is left of the view";
  Memo->SetLeftCol(0);
  TPoint at;
  ASSERT_TRUE(GetCaretPos(&at));
  EXPECT_EQ(GetCaretOwner(), Memo->Handle());
  EXPECT_EQ(at.X, Memo->CellRect(1, 2).Left);
}

TEST_F(MemoPaint, TextWiderThanItsCellsIsDrawnOneCharacterACell) {
  // A glyph from a fallback font does not fit the memo's cell: drawn a character a cell, the text
  // stays under the caret's columns.
  SetText("abc\r\nx\u6f22\u5b57y");
  // A first paint runs before the log is attached to the line bitmap's canvas; the second is the
  // one recorded.
  PaintLog();
  TDrawingLog lineLog;
  SetDrawingLog(Memo->LineBitmap()->Canvas()->Handle(), &lineLog);
  PaintLog();
  // The log is a local, so it is detached before it goes out of scope and the canvas keeps no
  // pointer to it.
  SetDrawingLog(Memo->LineBitmap()->Canvas()->Handle(), nullptr);
  std::vector<std::string> texts;
  std::vector<int> lefts;
  for (const TDrawingCall& c : lineLog.Named("DrawText")) {
    texts.push_back(UTF8Encode(c.Text));
    lefts.push_back(c.Args[0]);
  }
  ASSERT_EQ(texts, (std::vector<std::string>{"abc", "x", "\u6f22", "\u5b57", "y"})) << lineLog.Dump();
  const int w = Memo->CharWidth();
  // The plain line is one call at 0; the mixed line is four calls, each one cell width further on.
  EXPECT_EQ(lefts, (std::vector<int>{0, 0, w, 2 * w, 3 * w}));
}

}  // namespace
