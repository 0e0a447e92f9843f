// Merged ranges as painted, read by pixels: with hidden columns the range's shown columns take
// its background and its text whichever of its columns is hidden, the first one too, and the
// shown cells beside it keep their own; a scrolled text in a range under the fixed column stays
// out of it.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class MergedPaintCase : public TAdvGridTest {
  void TestBody() override {}
};

std::string HiddenText(const std::vector<int>& hidden) {
  std::string s = "hidden {";
  for (int c : hidden) s += std::to_string(c) + " ";
  return s + "}";
}

bool Dark(COLORREF p) { return GetRValue(p) < 100 && GetGValue(p) < 100 && GetBValue(p) < 100; }

// Real columns 2..5 merged over rows 3..4, yellow, with the text "WWWW".
TEST(MergedRangePaint, TheShownColumnsOfTheRangeArePaintedAsOne) {
  const std::vector<std::vector<int>> hiddenSets = {{}, {2}, {3}, {5}, {4, 5}, {2, 3}};
  for (const std::vector<int>& hidden : hiddenSets)
    for (const bool rightToLeft : {false, true}) {
      SCOPED_TRACE(HiddenText(hidden) + (rightToLeft ? ", right to left" : ", left to right"));
      MergedPaintCase t;
      TZozIvozedOrer* grid = t.Grid;
      t.Fill(8, 8);
      for (int c = 0; c < 8; ++c) grid->SetColWidths(c, 48);
      if (rightToLeft) grid->SetBiDiMode(bdRightToLeft);
      // The plain grid first: nothing yellow is left on the window from before.
      grid->Invalidate();
      grid->Update();
      grid->MergeCells(2, 3, 4, 2);
      grid->SetGridCell(2, 3, u"WWWW");
      // Every cell of the range coloured: whichever of them the range is painted through.
      for (int c = 2; c <= 5; ++c)
        for (int row = 3; row <= 4; ++row) grid->SetCellBrushColor(c, row, clYellow);
      for (int real : hidden) grid->HideColumn(real);
      grid->FocusCell(1, 1);
      grid->Invalidate();
      grid->Update();
      int first = 2, last = 5;
      while (std::find(hidden.begin(), hidden.end(), first) != hidden.end()) ++first;
      while (std::find(hidden.begin(), hidden.end(), last) != hidden.end()) --last;
      const int d1 = grid->GetDisplCol(first), d2 = grid->GetDisplCol(last);
      HDC dc = GetDC(grid->Handle());
      const COLORREF yellow = ColorToRGB(clYellow);
      // Inside every shown cell of the range, away from the text in its middle.
      for (int d = d1; d <= d2; ++d)
        for (int row = 3; row <= 4; ++row) {
          const TRect cell = grid->CellRect(d, row);
          EXPECT_EQ(GetPixel(dc, cell.Left + 3, cell.Top + 3), yellow) << "cell " << d << "," << row;
          EXPECT_EQ(GetPixel(dc, cell.Right - 4, cell.Bottom - 4), yellow)
              << "cell " << d << "," << row;
        }
      // The cells left and right of the range keep the grid's colour.
      for (int d : {d1 - 1, d2 + 1}) {
        const TRect cell = grid->CellRect(d, 3);
        EXPECT_NE(GetPixel(dc, (cell.Left + cell.Right) / 2, cell.Top + 3), yellow)
            << "beside the range, column " << d;
      }
      // The text is drawn once, over the range's middle.
      const TRect a = grid->CellRect(d1, 3), b = grid->CellRect(d2, 4);
      const TRect range = Rect(std::min(a.Left, b.Left), a.Top, std::max(a.Right, b.Right), b.Bottom);
      int dark = 0;
      for (int y = range.Top + 2; y < range.Bottom - 2; ++y)
        for (int x = range.Left + 2; x < range.Right - 2; ++x) dark += Dark(GetPixel(dc, x, y));
      EXPECT_GT(dark, 20) << "the range's text";
      ReleaseDC(grid->Handle(), dc);
    }
}

// A scroll-bar cell's range scrolled partly under the fixed column: its text, cut at the cell and
// scrolled up by the bar, still leaves the fixed cells beside it as those of a plain row.
TEST(MergedRangePaint, AScrolledTextUnderTheFixedColumnLeavesItAlone) {
  MergedPaintCase t;
  TZozIvozedOrer* grid = t.Grid;
  t.Fill(8, 10);
  for (int row = 0; row < 10; ++row) grid->SetGridCell(0, row, u"");
  grid->SetRowHeights(3, 30);
  grid->SetRowHeights(4, 30);
  grid->SetRowHeights(7, 30);
  grid->MergeCells(1, 3, 3, 2);
  grid->SetGridCell(1, 3, u"<b>WWWWWWWWWWWW</b><br><b>WWWWWWWWWWWW</b><br><b>WWWWWWWWWWWW</b>"
                          u"<br><b>WWWWWWWWWWWW</b><br><b>WWWWWWWWWWWW</b><br><b>WWWWWWWWWWWW</b>");
  TCellGraphic* g = grid->CreateCellGraphic(1, 3);
  g->CellType = TCellType::ctScrollbar;
  g->CellBoolean = true;
  g->CellIndex = 10;
  g->CellAngle = 20;
  g->CellErrFrom = 100;
  grid->SetLeftCol(2);  // the range's base column scrolls under the fixed column
  grid->Invalidate();
  grid->Update();
  const TRect beside3 = grid->CellRect(0, 3), beside4 = grid->CellRect(0, 4);
  const TRect plain = grid->CellRect(0, 7);
  ASSERT_FALSE(IsRectEmpty(beside3));
  HDC dc = GetDC(grid->Handle());
  int differing = 0;
  for (const TRect& beside : {beside3, beside4})
    for (int dy = 2; dy < beside.Height() - 2 && dy < plain.Height() - 2; ++dy)
      for (int x = beside.Left + 1; x < beside.Right - 2; ++x)
        differing += GetPixel(dc, x, beside.Top + dy) != GetPixel(dc, x, plain.Top + dy);
  // The range itself shows its text past the fixed column.
  const TRect shown = grid->CellRect(2, 3);
  int dark = 0;
  for (int y = shown.Top; y < shown.Bottom; ++y)
    for (int x = shown.Left; x < shown.Right; ++x) dark += Dark(GetPixel(dc, x, y));
  ReleaseDC(grid->Handle(), dc);
  EXPECT_EQ(differing, 0) << "pixels of the fixed cells beside the range";
  EXPECT_GT(dark, 20) << "the range's text";
}

}  // namespace
}  // namespace advgridtest
