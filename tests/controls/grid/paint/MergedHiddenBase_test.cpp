// A merged range whose base column is hidden is still its base cell where it shows: the check box
// of the base cell is painted in the range and a click on it toggles the base cell's box; and the
// pointer over any part of a merged markup cell finds the link the paint drew there, as a press
// does.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

bool DarkForBox(COLORREF p) { return GetRValue(p) < 110 && GetGValue(p) < 110 && GetBValue(p) < 110; }

// The dark pixels inside the range's shown cells (display columns d1..d2 of row 3), and where.
struct TDarkArea {
  int Count = 0;
  TRect Box{10000, 10000, -1, -1};
};
TDarkArea DarkIn(TZozIvozedOrer* grid, int d1, int d2, int row) {
  const TRect a = grid->CellRect(d1, row), b = grid->CellRect(d2, row);
  TDarkArea area;
  HDC dc = GetDC(grid->Handle());
  for (int y = a.Top + 2; y < a.Bottom - 2; ++y)
    for (int x = a.Left + 2; x < b.Right - 2; ++x)
      if (DarkForBox(GetPixel(dc, x, y))) {
        ++area.Count;
        area.Box = {std::min(area.Box.Left, x), std::min(area.Box.Top, y), std::max(area.Box.Right, x),
                    std::max(area.Box.Bottom, y)};
      }
  ReleaseDC(grid->Handle(), dc);
  return area;
}

// Real columns 2..4 merged on row 3, an empty base cell with a check box; one column of the range
// hidden. The box shows in the range's first shown column and a click on it toggles the base
// cell's box, whichever column is hidden.
TEST(GridMergedHiddenBase, TheBaseCellsCheckBoxShowsAndToggles) {
  for (const int hidden : {4, 3, 2}) {
    SCOPED_TRACE("hidden column " + std::to_string(hidden));
    GridInputCase t;
    TZozIvozedOrer* grid = t.Grid;
    grid->SetColCount(7);
    grid->SetOptions(grid->Options() << goEditing);
    for (int c = 0; c < 7; ++c) {
      grid->SetColWidths(c, 48);
      for (int r = 0; r < grid->RowCount(); ++r) grid->SetGridCell(c, r, u"");
    }
    grid->MergeCells(2, 3, 3, 1);
    grid->AddCheckBox(2, 3, false, false);
    grid->HideColumn(hidden);
    grid->FocusCell(1, 1);
    grid->Invalidate();
    grid->Update();
    const int d1 = grid->GetDisplCol(hidden == 2 ? 3 : 2), d2 = d1 + 1;
    const TDarkArea box = DarkIn(grid, d1, d2, 3);
    EXPECT_GT(box.Count, 8) << "no check box in the range";
    ASSERT_LE(box.Box.Left, box.Box.Right);
    t.ClickAt({(box.Box.Left + box.Box.Right) / 2, (box.Box.Top + box.Box.Bottom) / 2});
    bool state = false;
    EXPECT_TRUE(grid->GetCheckBoxState(2, 3, state));
    EXPECT_TRUE(state) << "the click did not toggle the base cell's box";
  }
}

// A link in a merged markup cell reaching into the range's covered columns: the pointer over its
// end there shows the hand and enters the anchor, as over its start in the base column.
TEST(GridMergedHiddenBase, ThePointerFindsTheLinkOverTheCoveredColumns) {
  for (const bool baseHidden : {false, true}) {
    SCOPED_TRACE(baseHidden ? "base column hidden" : "all columns shown");
    GridInputCase t;
    TZozIvozedOrer* grid = t.Grid;
    grid->SetColCount(8);
    for (int c = 0; c < 8; ++c) {
      grid->SetColWidths(c, 48);
      for (int r = 0; r < grid->RowCount(); ++r) grid->SetGridCell(c, r, u"");
    }
    grid->MergeCells(2, 3, 5, 1);
    grid->SetGridCell(2, 3, u"<a href=\"x\">WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW</a>");
    if (baseHidden) grid->HideColumn(2);
    grid->Invalidate();
    grid->Update();
    std::vector<std::string> entered;
    grid->OnAnchorEnter = [&](TObject*, int, int, const String& anchor) { entered.push_back(UTF8Encode(anchor)); };
    // The first shown column of the range, then one two columns on: both under the drawn link.
    const int first = grid->GetDisplCol(baseHidden ? 3 : 2);
    for (const int d : {first, first + 2}) {
      SCOPED_TRACE("display column " + std::to_string(d));
      const TRect cell = grid->CellRect(d, 3);
      t.MoveTo({cell.Left + 10, (cell.Top + cell.Bottom) / 2});
      EXPECT_EQ(grid->Cursor(), crHandPoint);
      EXPECT_EQ(entered, std::vector<std::string>{"x"}) << "the anchor was not entered once";
    }
    grid->OnAnchorEnter = nullptr;
  }
}

}  // namespace
}  // namespace advgridinput
