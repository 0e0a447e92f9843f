// Sizing columns and rows by mouse through injected input: the base grid's header borders and
// the fixed columns' and rows' borders in any row or column, with the sizing events, the sizing
// hint, the splitter cursor, proportional sizing and the application's last word on the width.
#include "controls/grid/paint/HintWindow.h"
#include "platform/ui/Screen.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class GridSizing : public GridInput {
 public:
  GridSizing() {
    Grid->SetHintShowSizing(true);
    Grid->SortSettings()->SetShow(true);
    Grid->OnClickSort = [this](TObject*, int ACol) { Note("ClickSort " + std::to_string(ACol)); };
    Grid->OnColumnSizing = [this](TObject*, int ACol, int size) {
      LastSizing = "col " + std::to_string(ACol) + " " + std::to_string(size);
    };
    Grid->OnRowSizing = [this](TObject*, int ARow, int size) {
      LastSizing = "row " + std::to_string(ARow) + " " + std::to_string(size);
    };
    Grid->OnEndColumnSize = [this](TObject*, int ACol) {
      Note("EndColumnSize " + std::to_string(ACol) + " at " + std::to_string(Grid->ColWidths(ACol)));
    };
    Grid->OnEndRowSize = [this](TObject*, int ARow) {
      Note("EndRowSize " + std::to_string(ARow) + " at " + std::to_string(Grid->RowHeights(ARow)));
    };
  }
  bool HintShown() {
    THintWindow* hint = Grid->SizingHintWindow();
    return hint && hint->HandleAllocated() && IsWindowVisible(hint->Handle());
  }
  bool SplitterShownAt(TPoint p, TCursor splitter) {
    MoveTo(p);
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    Grid->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(Grid->Handle()), HTCLIENT);
    return GetCursor() == Screen->Cursors(splitter);
  }
  std::string LastSizing;
};

// One row of the table: a fresh grid of its own.
class GridSizingCase : public GridSizing {
  void TestBody() override {}
};

TEST(GridSizingTable, DraggingABorder) {
  enum Kind { HeaderColumn, HeaderRow, FixedColumn, FixedRow };
  struct Case {
    const char* what;
    Kind kind;
    int delta;  // pixels the border is dragged right or down
  };
  const std::vector<Case> cases = {
      {"a column by its header border", HeaderColumn, 30},
      {"a column narrowed by its header border", HeaderColumn, -20},
      {"a row by its border in the fixed column", HeaderRow, 14},
      {"the fixed column by its border in a normal row", FixedColumn, 40},
      // Released in the header row: no click sort follows.
      {"the fixed row narrowed by its border in a normal column", FixedRow, -8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridSizingCase t;
    const bool column = c.kind == HeaderColumn || c.kind == FixedColumn;
    int index = 0, start = 0;
    TPoint from;
    switch (c.kind) {
      case HeaderColumn: {
        t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goColSizing});
        index = 2;
        const TRect r = t.Grid->CellRect(2, 0);
        from = {r.Right - 1, (r.Top + r.Bottom) / 2};
        break;
      }
      case HeaderRow: {
        t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goRowSizing});
        index = 3;
        const TRect r = t.Grid->CellRect(0, 3);
        from = {(r.Left + r.Right) / 2, r.Bottom - 1};
        break;
      }
      case FixedColumn:
        t.Grid->MouseActions()->SetSizeFixedCol(true);
        from = {t.Grid->ColWidths(0) - 1, t.CellPoint(3, 5).Y};
        break;
      case FixedRow:
        t.Grid->MouseActions()->SetSizeFixedRow(true);
        from = {t.CellPoint(3, 5).X, t.Grid->RowHeights(0) - 1};
        break;
    }
    start = column ? t.Grid->ColWidths(index) : t.Grid->RowHeights(index);
    const TPoint to = column ? TPoint{from.X + c.delta, from.Y} : TPoint{from.X, from.Y + c.delta};
    const bool fixed = c.kind == FixedColumn || c.kind == FixedRow;
    if (fixed) {
      EXPECT_TRUE(t.SplitterShownAt(from, column ? crHSplit : crVSplit)) << "hovering the border";
    }
    std::string hintCaption;
    bool hintDuring = false;
    t.DragCells(from, to, [&] {
      hintDuring = t.HintShown();
      if (t.Grid->SizingHintWindow()) {
        const String caption = t.Grid->SizingHintWindow()->Caption();
        hintCaption.assign(caption.begin(), caption.end());
      }
    });
    // The fixed border's new place is the pointer's; a header border moves with the pointer.
    const int expected = fixed ? (column ? to.X : to.Y) : start + c.delta;
    EXPECT_EQ(column ? t.Grid->ColWidths(index) : t.Grid->RowHeights(index), expected);
    EXPECT_EQ(t.LastSizing, std::string(column ? "col " : "row ") + std::to_string(index) + " " +
                                std::to_string(expected));
    EXPECT_TRUE(hintDuring);
    EXPECT_EQ(hintCaption, std::string(column ? "cw=<b>" : "rh=<b>") + std::to_string(expected) + "</b>");
    EXPECT_FALSE(t.HintShown()) << "the release hides the hint";
    // A press in the fixed column is a click on its cell there too.
    const std::string click = c.kind == HeaderRow ? "ClickCell 0,3; " : "";
    EXPECT_EQ(t.Log(), click + (column ? "EndColumnSize " : "EndRowSize ") + std::to_string(index) +
                           " at " + std::to_string(expected) + "; ");
    // Other columns and rows kept their sizes.
    EXPECT_EQ(t.Grid->ColWidths(4), t.Grid->DefaultColWidth());
    EXPECT_EQ(t.Grid->RowHeights(6), t.Grid->DefaultRowHeight());
  }
}

TEST_F(GridSizing, TheSplitterShowsOnlyOverAFixedBorderWithItsOptionOn) {
  const TPoint colBorder{Grid->ColWidths(0) - 1, CellPoint(3, 5).Y};
  const TPoint rowBorder{CellPoint(3, 5).X, Grid->RowHeights(0) - 1};
  EXPECT_FALSE(SplitterShownAt(colBorder, crHSplit)) << "SizeFixedCol off";
  EXPECT_FALSE(SplitterShownAt(rowBorder, crVSplit)) << "SizeFixedRow off";
  Grid->MouseActions()->SetSizeFixedCol(true);
  Grid->MouseActions()->SetSizeFixedRow(true);
  EXPECT_TRUE(SplitterShownAt(colBorder, crHSplit));
  EXPECT_TRUE(SplitterShownAt(rowBorder, crVSplit));
  EXPECT_FALSE(SplitterShownAt({colBorder.X + 4, colBorder.Y}, crHSplit)) << "3 pixels or more away";
  EXPECT_FALSE(SplitterShownAt(CellPoint(3, 5), crHSplit));
  // Leaving the grid forgets the hover.
  MoveTo(colBorder);
  Grid->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(Grid->FixedColSizingHover());
  // A plain press on a fixed column (away from its border) still selects as before.
  ClickCell(0, 5);
  EXPECT_FALSE(Grid->FixedSizingActive());
}

// Read from the right, the fixed column stands at the right edge and its border is its left
// side: the splitter shows there, and the column grows as that side is dragged leftwards.
TEST_F(GridSizing, ARightToLeftFixedColumnIsSizedByTheBorderItShows) {
  Grid->SetBiDiMode(bdRightToLeft);
  Grid->MouseActions()->SetSizeFixedCol(true);
  const int w = Grid->ClientWidth(), start = Grid->ColWidths(0);
  const TPoint from{w - start, CellPoint(3, 5).Y};
  ASSERT_EQ(Grid->CellRect(0, 5).Left, from.X) << "the fixed column's left side";
  EXPECT_TRUE(SplitterShownAt(from, crHSplit));
  const TPoint to{from.X - 40, from.Y};
  DragCells(from, to);
  // As from the left, where the width becomes the release's x: the pixel let go on is the
  // first one past the column.
  EXPECT_EQ(Grid->ColWidths(0), w - 1 - to.X);
  EXPECT_EQ(Grid->ColWidths(0), start + 39);
  EXPECT_EQ(Grid->CellRect(0, 5).Left, to.X + 1);
  EXPECT_EQ(LastSizing, "col 0 " + std::to_string(start + 39)) << "the sizing event hears that width";
}

TEST_F(GridSizing, AllColumnSizeScalesTheOthersAndTheApplicationHasTheLastWord) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goColSizing});
  Grid->MouseActions()->SetAllColumnSize(true);
  const int w = Grid->DefaultColWidth();
  const TRect r = Grid->CellRect(2, 0);
  const TPoint from{r.Right - 1, (r.Top + r.Bottom) / 2};
  DragCells(from, {from.X + w / 2, from.Y});
  const int scaled = static_cast<int>(std::lround(w * 1.5));
  EXPECT_EQ(Grid->ColWidths(2), w + w / 2);
  for (int c : {1, 3, 4, 5}) EXPECT_EQ(Grid->ColWidths(c), scaled) << c;
  EXPECT_EQ(Grid->ColWidths(0), w) << "fixed columns keep theirs";
  EXPECT_EQ(Log(), "EndColumnSize 2 at " + std::to_string(w + w / 2) + "; ") << "one end event";

  // The application corrects the width it got, for a header border and for the fixed border.
  Grid->MouseActions()->SetAllColumnSize(false);
  Grid->MouseActions()->SetSizeFixedCol(true);
  Grid->OnUpdateColumnSize = [](TObject*, int, int& width) { width = std::max(width, 90); };
  Events.clear();
  const TRect r3 = Grid->CellRect(3, 0);
  DragCells({r3.Right - 1, from.Y}, {r3.Right - 30, from.Y});
  EXPECT_EQ(Grid->ColWidths(3), 90);
  DragCells({Grid->ColWidths(0) - 1, CellPoint(2, 6).Y}, {20, CellPoint(2, 6).Y});
  EXPECT_EQ(Grid->ColWidths(0), 90);
  EXPECT_EQ(Log().find("ClickSort"), std::string::npos) << Log();
}

// AllRowSize: a row's border dragged in the fixed column scales every other row from the first
// normal one by the same factor; the fixed rows keep theirs and one end event reports the row.
TEST_F(GridSizing, AllRowSizeScalesTheOtherRows) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goRowSizing});
  Grid->MouseActions()->SetAllRowSize(true);
  const int h = Grid->DefaultRowHeight();
  Grid->SetRowHeights(2, 30);
  const TRect r = Grid->CellRect(0, 3);
  const TPoint from{(r.Left + r.Right) / 2, r.Bottom - 1};
  DragCells(from, {from.X, from.Y + h / 2});  // the row grows by half
  const int scaled = h + h / 2;
  EXPECT_EQ(Grid->RowHeights(3), scaled);
  for (int row : {1, 4, Grid->RowCount() - 1}) EXPECT_EQ(Grid->RowHeights(row), scaled) << row;
  EXPECT_EQ(Grid->RowHeights(2), static_cast<int>(std::lround(30.0 * scaled / h)));
  EXPECT_EQ(Grid->RowHeights(0), h) << "fixed rows keep theirs";
  EXPECT_EQ(Log(), "ClickCell 0,3; EndRowSize 3 at " + std::to_string(h + h / 2) + "; ");

  // Switched off, a drag sizes its own row alone.
  Grid->MouseActions()->SetAllRowSize(false);
  Events.clear();
  const TRect r5 = Grid->CellRect(0, 5);
  DragCells({from.X, r5.Bottom - 1}, {from.X, r5.Bottom - 1 + 6});
  EXPECT_EQ(Grid->RowHeights(5), scaled + 6);
  EXPECT_EQ(Grid->RowHeights(4), scaled);
  EXPECT_EQ(Grid->RowHeights(6), scaled);
}

}  // namespace
}  // namespace advgridinput
