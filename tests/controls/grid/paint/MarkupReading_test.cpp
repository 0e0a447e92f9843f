// Markup cells in the grid's reading order and text size: read from the right a markup cell's
// text starts at the cell's right side and its runs follow each other leftwards, as plain cells
// do, and its anchors answer where they are drawn; EnhTextSize decides whether a markup text
// wraps or is cut to one line.
#include <algorithm>

#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

// The extent of the pixels near a colour inside a cell; Left > Right when there are none.
struct Ink {
  int Left = 1 << 20, Right = -1, Top = 1 << 20, Bottom = -1;
};

Ink InkIn(TZozIvozedOrer* grid, const TRect& cell, bool (*wanted)(COLORREF)) {
  grid->Invalidate();
  grid->Update();
  Ink ink;
  HDC dc = GetDC(grid->Handle());
  for (int y = cell.Top; y < cell.Bottom - 1; ++y)
    for (int x = cell.Left + 1; x < cell.Right - 1; ++x)
      if (wanted(GetPixel(dc, x, y))) {
        ink.Left = std::min(ink.Left, x);
        ink.Right = std::max(ink.Right, x);
        ink.Top = std::min(ink.Top, y);
        ink.Bottom = std::max(ink.Bottom, y);
      }
  ReleaseDC(grid->Handle(), dc);
  return ink;
}

bool Reddish(COLORREF p) { return GetRValue(p) > 150 && GetGValue(p) < 100 && GetBValue(p) < 100; }
bool Bluish(COLORREF p) { return GetBValue(p) > 150 && GetRValue(p) < 100 && GetGValue(p) < 100; }
bool Dark(COLORREF p) { return GetRValue(p) < 110 && GetGValue(p) < 110 && GetBValue(p) < 110; }

// A red word and then a blue one: read from the left the red one starts the cell's text at its
// left side; read from the right it starts it at the right side, the blue one left of it.
TEST(GridMarkupReading, AMarkupCellReadsInTheGridsOrder) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    GridInputCase t;
    TZozIvozedOrer* g = t.Grid;
    if (rtl) g->SetBiDiMode(bdRightToLeft);
    g->SetColWidths(2, 200);
    g->SetGridCell(2, 3, u"<font color=\"clRed\">ККК</font> <font color=\"clBlue\">ЖЖЖ</font>");
    const TRect cell = g->CellRect(2, 3);
    const Ink red = InkIn(g, cell, Reddish), blue = InkIn(g, cell, Bluish);
    ASSERT_LE(red.Left, red.Right) << "the red word is drawn";
    ASSERT_LE(blue.Left, blue.Right) << "the blue word is drawn";
    const int middle = (cell.Left + cell.Right) / 2;
    if (rtl) {
      EXPECT_GT(blue.Left, middle) << "both words in the right half";
      EXPECT_LT(blue.Right, red.Left) << "the blue word follows the red one leftwards";
      EXPECT_GE(red.Right, cell.Right - 8) << "the text starts at the right side";
    } else {
      EXPECT_LT(blue.Right, middle);
      EXPECT_LT(red.Right, blue.Left);
      EXPECT_LE(red.Left, cell.Left + 8);
    }
  }
}

// The pointer over an anchor where it is drawn enters it; where it would stand read the other
// way it does not.
TEST(GridMarkupReading, AnAnchorAnswersWhereItIsDrawn) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    GridInputCase t;
    TZozIvozedOrer* g = t.Grid;
    if (rtl) g->SetBiDiMode(bdRightToLeft);
    g->SetColWidths(2, 200);
    g->SetGridCell(2, 3, u"<a href=\"members\">Членови</a>");
    g->OnAnchorEnter = [&](TObject*, int, int, const String& anchor) {
      t.Note("Enter " + UTF8Encode(anchor));
    };
    g->OnAnchorExit = [&](TObject*, int, int, const String&) { t.Note("Exit"); };
    const TRect cell = g->CellRect(2, 3);
    const int y = (cell.Top + cell.Bottom) / 2 - 2;
    const TPoint start{rtl ? cell.Right - 10 : cell.Left + 10, y};
    const TPoint mirrored{cell.Left + cell.Right - start.X, y};
    t.MoveTo(mirrored);
    EXPECT_EQ(t.Log(), "");
    t.MoveTo(start);
    EXPECT_EQ(t.Log(), "Enter members; ");
    EXPECT_EQ(g->Cursor(), crHandPoint);
  }
}

// With EnhTextSize a markup text too long for its cell wraps onto the lines below; without it
// the text keeps to one line.
TEST(GridMarkupTextSize, EnhTextSizeLetsAMarkupTextWrap) {
  for (const bool enhanced : {false, true}) {
    SCOPED_TRACE(enhanced ? "EnhTextSize" : "without EnhTextSize");
    GridInputCase t;
    TZozIvozedOrer* g = t.Grid;
    g->SetEnhTextSize(enhanced);
    g->SetColWidths(2, 90);
    g->SetRowHeights(3, 80);
    g->SetGridCell(2, 3, u"<b>Бројот</b> на членови на здружението по години");
    const TRect cell = g->CellRect(2, 3);
    const Ink ink = InkIn(g, cell, Dark);
    ASSERT_LE(ink.Top, ink.Bottom) << "the text is drawn";
    const int line = g->Canvas()->TextHeight(u"gh");
    if (enhanced)
      EXPECT_GT(ink.Bottom - ink.Top, line + 4) << "more than one line";
    else
      EXPECT_LE(ink.Bottom - ink.Top, line) << "one line";
  }
}

}  // namespace
}  // namespace advgridinput
