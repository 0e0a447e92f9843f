// A link in a markup cell with a picture beside its text, read from either side: the picture
// stands beside the link, never over its letters, and a click finds the link where its letters
// are drawn and nothing on the picture.
#include <algorithm>
#include <string>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "tests/controls/grid/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

// The smallest rectangle holding the cell's pixels that pass the test; empty when none does.
template <typename Test>
TRect PixelsWhere(TZozIvozedOrer* grid, const TRect& cell, Test test) {
  TRect found{cell.Right, cell.Bottom, cell.Left, cell.Top};
  HDC dc = GetDC(grid->Handle());
  for (int y = cell.Top; y < cell.Bottom; ++y)
    for (int x = cell.Left; x < cell.Right; ++x)
      if (test(GetPixel(dc, x, y))) {
        found.Left = std::min(found.Left, x);
        found.Right = std::max(found.Right, x + 1);
        found.Top = std::min(found.Top, y);
        found.Bottom = std::max(found.Bottom, y + 1);
      }
  ReleaseDC(grid->Handle(), dc);
  return found;
}

TEST(MarkupPicture, TheLinkIsFoundWhereItIsDrawnBesideThePicture) {
  struct TCase {
    const char* Name;
    bool RightToLeft;
    TCellHAlign Side;
  } cases[] = {
      {"picture before the text, left to right", false, TCellHAlign::haBeforeText},
      {"picture after the text, left to right", false, TCellHAlign::haAfterText},
      {"picture before the text, right to left", true, TCellHAlign::haBeforeText},
      {"picture after the text, right to left", true, TCellHAlign::haAfterText},
  };
  TBitmap picture;
  picture.SetSize(20, 14);
  picture.Canvas()->Brush()->SetColor(clRed);
  picture.Canvas()->FillRect(Rect(0, 0, 20, 14));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    GridInputCase t;
    TZozIvozedOrer* grid = t.Grid;
    if (c.RightToLeft) grid->SetBiDiMode(bdRightToLeft);
    // Narrow enough that a picture placed after the text as if it read from the left would
    // reach into a text that reads from the right.
    grid->SetColWidths(3, 150);
    grid->SetRowHeights(5, 24);
    grid->SetGridCell(3, 5, u"<a href=\"https://example.org/p\">link text here</a>");
    grid->AddBitmap(3, 5, &picture, false, c.Side, TCellVAlign::vaCenter);
    String clicked;
    grid->OnAnchorClick = [&](TObject*, int, int, const String& anchor, bool& autoHandle) {
      clicked = anchor;
      autoHandle = false;
    };
    t.RunScript();
    UpdateWindow(grid->Handle());
    const TRect cell = grid->CellRect(3, 5);
    const TRect link = PixelsWhere(grid, cell, [](COLORREF p) {
      return GetBValue(p) > 150 && GetRValue(p) < 90 && GetGValue(p) < 90;
    });
    const TRect red = PixelsWhere(grid, cell, [](COLORREF p) {
      return GetRValue(p) > 200 && GetGValue(p) < 60 && GetBValue(p) < 60;
    });
    ASSERT_LT(link.Left, link.Right) << "the link is drawn";
    ASSERT_LT(red.Left, red.Right) << "the picture is drawn";
    EXPECT_TRUE(link.Right <= red.Left || red.Right <= link.Left)
        << "the picture " << red.Left << ".." << red.Right << " over the link " << link.Left
        << ".." << link.Right;
    const int y = (link.Top + link.Bottom) / 2;
    for (const int x : {link.Left + 2, link.Right - 3}) {
      clicked.clear();
      grid->FocusCell(2, 2);
      t.ClickAt({x, y});
      EXPECT_EQ(clicked, String(u"https://example.org/p")) << "a click on the link at " << x;
    }
    clicked.clear();
    grid->FocusCell(2, 2);
    t.ClickAt(uitest::TUiTest::CenterOf(red));
    EXPECT_EQ(clicked, String()) << "a click on the picture";
  }
}

}  // namespace
}  // namespace advgridinput
