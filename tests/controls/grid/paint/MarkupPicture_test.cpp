// A link in a markup cell with a picture beside its text, read from either side: the picture
// stands beside the link, never over its letters, and a click finds the link where its letters
// are drawn and nothing on the picture. The same for the parts the paint puts at a cell's sides
// before its text: the row indicator and the editor buttons shown in every cell.
#include <algorithm>
#include <string>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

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

// The row indicator pushes a link in the fixed column to the right, the always-shown editor
// buttons push a right-aligned link to the left: a click finds the link where its letters are
// drawn, and nothing on the indicator or the buttons beside it.
TEST(MarkupPicture, TheLinkIsFoundWhereItIsDrawnBesideTheIndicatorAndEditorButtons) {
  struct TCase {
    const char* Name;
    int Col;
    bool Indicator, DropDown, Spin;
  } cases[] = {
      {"row indicator on the current row", 0, true, false, false},
      {"drop-down button in every cell", 3, false, true, false},
      {"drop-down and spin buttons in every cell", 3, false, true, true},
  };
  TBitmap arrow;
  arrow.SetSize(20, 12);
  arrow.Canvas()->Brush()->SetColor(clGreen);
  arrow.Canvas()->FillRect(Rect(0, 0, 20, 12));
  arrow.Canvas()->SetPixels(0, 11, clWhite);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    GridInputCase t;
    TZozIvozedOrer* grid = t.Grid;
    grid->SetColWidths(c.Col, 150);
    grid->SetRowHeights(5, 24);
    // At the side the part stands on: the start of the line, or its end.
    grid->SetGridCell(c.Col, 5,
                      c.Indicator ? u"<a href=\"https://example.org/p\">link text here</a>"
                                  : u"<p align=\"right\"><a href=\"https://example.org/p\">link "
                                    u"text here</a></p>");
    if (c.Indicator) grid->SetRowIndicator(&arrow);
    grid->ControlLook()->SetDropDownAlwaysVisible(c.DropDown);
    grid->ControlLook()->SetSpinButtonsAlwaysVisible(c.Spin);
    grid->OnHasComboBox = [&](TObject*, int ACol, int, bool& has) {
      has = c.DropDown && ACol == 3;
    };
    grid->OnHasSpinEdit = [&](TObject*, int ACol, int, bool& has) { has = c.Spin && ACol == 3; };
    String clicked;
    grid->OnAnchorClick = [&](TObject*, int, int, const String& anchor, bool& autoHandle) {
      clicked = anchor;
      autoHandle = false;
    };
    // The indicator shows on the focused row.
    const TPoint focus{1, c.Indicator ? 5 : 2};
    grid->FocusCell(focus.X, focus.Y);
    t.RunScript();
    UpdateWindow(grid->Handle());
    const TRect cell = grid->CellRect(c.Col, 5);
    const TRect link = PixelsWhere(grid, cell, [](COLORREF p) {
      return GetBValue(p) > 150 && GetRValue(p) < 90 && GetGValue(p) < 90;
    });
    ASSERT_LT(link.Left, link.Right) << "the link is drawn";
    const int y = (link.Top + link.Bottom) / 2;
    for (const int x : {link.Left + 2, link.Right - 3}) {
      clicked.clear();
      grid->FocusCell(focus.X, focus.Y);
      t.ClickAt({x, y});
      EXPECT_EQ(clicked, String(u"https://example.org/p")) << "a click on the link at " << x;
    }
    // Beside the link, on the part that pushed it aside.
    const int beside = c.Indicator ? link.Left - 8 : link.Right + 8;
    ASSERT_TRUE(beside > cell.Left && beside < cell.Right);
    clicked.clear();
    grid->FocusCell(focus.X, focus.Y);
    t.ClickAt({beside, y});
    EXPECT_EQ(clicked, String()) << "a click beside the link at " << beside;
  }
}

}  // namespace
}  // namespace advgridinput
