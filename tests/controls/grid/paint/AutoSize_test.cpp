// Auto-size of the string grid, against what the canvas itself measures for the same text.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiConst.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Sizes rows and columns to their text and compares the result with DrawText measurements taken on
// the grid's own canvas, to which the expectations add padding, grid lines and extra pixels. The
// fixture sets both minimum sizes to zero so that they cannot hide the size of a short text; tests
// about the limits set them again. Texts, wrapping and the choice of measured rows must be set
// before the auto-size call whose result is read.
class TAutoSizeTest : public TAdvGridTest {
 public:
  TAutoSizeTest() {
    Fill(3, 5);
    Grid->AutoSizeMinHeight = 0;
    Grid->AutoSizeMinWidth = 0;
  }
  // The canvas's own measure of a text in the grid's font.
  TSize Measure(const String& text, int width, bool wrap, TFont* font = nullptr) {
    TCanvas* canvas = Grid->Canvas();
    canvas->Font()->Assign(font ? font : Grid->Font());
    TRect r{0, 0, width, 20};
    // DT_CALCRECT draws nothing and adjusts r instead. With DT_WORDBREAK the width decides where
    // lines break and the bottom moves down; with DT_SINGLELINE the right edge moves to the text's
    // end, so the 4096 passed by callers is no limit.
    DrawText(canvas->Handle(), text, r,
             DT_CALCRECT | DT_NOPREFIX | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
    return {r.Right - r.Left, r.Bottom - r.Top};
  }
};

TEST_F(TAutoSizeTest, RowsWithWordWrapFollowTheWrappedText) {
  const String longText = u"one two three four five six seven eight nine ten";
  Grid->SetGridCell(1, 2, longText);
  Grid->SetWordWrap(true);
  Grid->AutoSizeRows(false, 4);
  // The text wraps in the column's width less its padding; measuring with the full width could
  // give fewer lines than the grid makes.
  const int textWidth = Grid->ColWidths(1) - Grid->GetHorzTextPadding();
  const int wrapped = Measure(longText, textWidth, true).cy;
  EXPECT_GT(wrapped, Measure(u"one", 4096, false).cy) << "the text takes several lines";
  EXPECT_EQ(Grid->RowHeights(2),
            Grid->GetVertTextPadding() + wrapped + 2 * Grid->GridLineWidth() + 4);
  const int oneLine = Measure(Text(1, 3), 4096, false).cy;
  EXPECT_EQ(Grid->RowHeights(3), Grid->GetVertTextPadding() + oneLine + 2 * Grid->GridLineWidth() + 4);
  EXPECT_EQ(Grid->RowHeights(0), Grid->DefaultRowHeight()) << "fixed rows are left alone";
  Check();
}

TEST_F(TAutoSizeTest, RowsWithoutWordWrapCountLines) {
  Grid->Multilinecells = true;
  Grid->SetWordWrap(false);
  Grid->SetGridCell(1, 2, u"a\r\nb\r\nc");
  Grid->AutoSizeRows(false, 4);
  const int line = Measure(u"gh", 4096, false).cy;
  EXPECT_EQ(Grid->GetRowMaxLines(2), 3);
  EXPECT_EQ(Grid->RowHeights(2), 4 + 3 * (line + 2) + Grid->CellTextInset.Y);
  EXPECT_EQ(Grid->RowHeights(3), 4 + 1 * (line + 2) + Grid->CellTextInset.Y);
  Grid->Multilinecells = false;
  EXPECT_EQ(Grid->GetRowMaxLines(2), 1);
}

TEST_F(TAutoSizeTest, ColumnsFitTheirWidestMeasuredRow) {
  Grid->SetGridCell(1, 3, u"a rather wide text");
  Grid->AutoSizeCol(1, false);
  const int expected = Grid->GetHorzTextPadding() + Measure(u"a rather wide text", 4096, false).cx +
                       2 * Grid->GridLineWidth() + 2;
  EXPECT_EQ(Grid->ColWidths(1), expected);
  EXPECT_EQ(Grid->GetHorzTextPadding(), 4);
  Grid->ColumnSize()->SetRows(TAutoSizeRows::arFixed);
  Grid->AutoSizeCol(1, false);
  // The header is measured in the fixed font.
  const int header = Grid->GetHorzTextPadding() +
                     Measure(Text(1, 0), 4096, false, Grid->FixedFont()).cx +
                     2 * Grid->GridLineWidth() + 2;
  EXPECT_EQ(Grid->ColWidths(1), header) << "only the fixed row is measured";
  Grid->SetColWidths(1, header + 30);
  Grid->AutoSizeCol(1, true);
  EXPECT_EQ(Grid->ColWidths(1), header + 30) << "growing only keeps a wider column";
}

TEST_F(TAutoSizeTest, NormalRowsLeaveTheFootersOut) {
  // Footers are the last rows, so of five rows 3 and 4 drop out, and with them the wide text in
  // row 4.
  Grid->SetFixedFooters(2);
  Grid->SetGridCell(1, 4, u"a very very wide footer text");
  Grid->ColumnSize()->SetRows(TAutoSizeRows::arNormal);
  Grid->AutoSizeCol(1, false);
  EXPECT_LT(Grid->ColWidths(1), Measure(u"a very very wide footer text", 4096, false).cx);
}

TEST_F(TAutoSizeTest, HandlerAndLimitsDecideTheLastWord) {
  Grid->OnUpdateColumnSize = [](TObject*, int, int& width) { width = 50; };
  Grid->AutoSizeCol(2, false);
  EXPECT_EQ(Grid->ColWidths(2), 50);
  // The minimum is applied after the handler, which still answers 50, so the column ends at 60.
  Grid->AutoSizeMinWidth = 60;
  Grid->AutoSizeCol(2, false);
  EXPECT_EQ(Grid->ColWidths(2), 60);
}

TEST_F(TAutoSizeTest, SortIndicatorRowWidensTheSortColumn) {
  Grid->SortSettings()->SetShow(true);
  Grid->SortSettings()->SetColumn(1);
  Grid->ColumnSize()->SetRows(TAutoSizeRows::arFixed);
  Grid->AutoSizeCol(1, false);
  const int withIndicator = Grid->ColWidths(1);
  Grid->AutoSizeCol(2, false);
  TFont* fixed = Grid->FixedFont();
  // Taking each header's text width away leaves the columns' fixed extras, which differ by the 10
  // pixels the sort column gets.
  EXPECT_EQ(withIndicator - Measure(Text(1, 0), 4096, false, fixed).cx,
            Grid->ColWidths(2) - Measure(Text(2, 0), 4096, false, fixed).cx + 10);
}

TEST_F(TAutoSizeTest, LoadingSetsTheLimits) {
  Grid->SetAutoSize(true);
  Grid->SetGridCell(1, 1, u"");
  // Column 2 is emptied, header included, so no text accounts for its width.
  for (int r = 0; r < 5; ++r) Grid->SetGridCell(2, r, u"");
  Grid->Loaded();
  EXPECT_EQ(Grid->AutoSizeMinWidth, 10);
  EXPECT_EQ(Grid->AutoSizeMinHeight, Grid->DefaultRowHeight());
  EXPECT_GE(Grid->ColWidths(2), 10);
  Grid->AutoSizeRows(false, 0);
  for (int r = 1; r < 5; ++r) EXPECT_GE(Grid->RowHeights(r), Grid->DefaultRowHeight());
}

}  // namespace
}  // namespace advgridtest
