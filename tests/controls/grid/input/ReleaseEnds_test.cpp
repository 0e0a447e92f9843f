// What a left release ends, by hand: a row taken out of the picked rows with Ctrl stays out when
// the focus leaves, OnClick tells a click once and a sizing drag none, a double click that sizes
// a column to its content ends the sizing, a border let go past the grid's edge sizes nothing,
// and a release at a header's border does not sort.
#include "platform/ui/StdCtrls.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

std::string PickedRows(TZozIvozedOrer* g) {
  std::string rows;
  for (int r = g->FixedRows(); r < g->RowCount(); ++r)
    if (g->GetRowSelect(r)) rows += std::to_string(r) + " ";
  return rows;
}

// The rows picked by hand are what a button clicked next acts on: a delete of the picked rows
// leaves the one taken out with Ctrl.
TEST(GridReleasePicks, ARowTakenOutWithCtrlStaysOutWhenTheFocusLeaves) {
  GridInputCase t;
  TZozIvozedOrer* g = t.Grid;
  g->MouseActions()->SetDisjunctRowSelect(true);
  g->SetOptions(g->Options() + TGridOptions{goRowSelect});
  auto* remove = new TButton(t.Form);
  remove->SetParent(t.Form);
  remove->SetBounds(200, 330, 90, 25);
  std::string pickedAtClick;
  remove->OnClick = [&](TObject*) {
    pickedAtClick = PickedRows(g);
    g->RemoveSelectedRows();
  };
  t.RunScript();
  t.ClickCell(2, 3);
  t.ClickCell(2, 5, {VK_CONTROL});
  t.ClickCell(2, 7, {VK_CONTROL});
  ASSERT_EQ(PickedRows(g), "3 5 7 ");
  t.ClickCell(2, 5, {VK_CONTROL});
  EXPECT_EQ(PickedRows(g), "3 7 ");
  // The person clicks the button: the grid loses the focus on the press.
  const TPoint at = remove->ClientToScreen({45, 12});
  InjectMouseMove(at);
  InjectMouseButton(TMouseButtonId::Left, true, at);
  InjectMouseButton(TMouseButtonId::Left, false, at);
  t.RunScript();
  EXPECT_TRUE(remove->Focused());
  EXPECT_EQ(pickedAtClick, "3 7 ");
  std::string left;
  for (const String& s : t.Column(2)) left += std::to_string(StrToInt(s.substr(3))) + " ";
  EXPECT_EQ(left, "1 2 4 5 6 8 9 10 11 ");
  advgridtest::CheckGridInvariants(g);
}

// OnClick hears a click on any cell once; a drag that sizes a column by its header border is no
// click at all.
TEST(GridReleaseClicks, OnClickTellsEachClickOnceAndASizingDragNone) {
  enum class Gesture { Click, SizeColumn, SizeRow };
  struct Case {
    const char* what;
    Gesture gesture;
    TPoint cell;
    int clicks;
  };
  const std::vector<Case> cases = {
      {"a column header", Gesture::Click, {2, 0}, 1},
      {"a row header", Gesture::Click, {0, 4}, 1},
      {"the corner", Gesture::Click, {0, 0}, 1},
      {"a normal cell", Gesture::Click, {3, 4}, 1},
      {"a column sized by its header border", Gesture::SizeColumn, {2, 0}, 0},
      // The release lands in the fixed column: a click there, told once.
      {"a row sized by its border in the fixed column", Gesture::SizeRow, {0, 3}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridInputCase t;
    TZozIvozedOrer* g = t.Grid;
    g->SetOptions(g->Options() + TGridOptions{goColSizing, goRowSizing});
    int clicks = 0;
    g->OnClick = [&](TObject*) { ++clicks; };
    const int width = g->ColWidths(2), height = g->RowHeights(3);
    const TRect r = g->CellRect(c.cell.X, c.cell.Y);
    switch (c.gesture) {
      case Gesture::Click: t.ClickCell(c.cell.X, c.cell.Y); break;
      case Gesture::SizeColumn:
        t.DragCells({r.Right - 1, (r.Top + r.Bottom) / 2}, {r.Right + 19, (r.Top + r.Bottom) / 2});
        EXPECT_EQ(g->ColWidths(2), width + 20) << "the drag sized the column";
        break;
      case Gesture::SizeRow:
        t.DragCells({(r.Left + r.Right) / 2, r.Bottom - 1}, {(r.Left + r.Right) / 2, r.Bottom + 5});
        EXPECT_EQ(g->RowHeights(3), height + 6) << "the drag sized the row";
        break;
    }
    EXPECT_EQ(clicks, c.clicks);
  }
}

class GridReleaseSizing : public GridInput {
 public:
  GridReleaseSizing() {
    Grid->SetOptions(Grid->Options() + TGridOptions{goColSizing, goRowSizing});
    Grid->SortSettings()->SetShow(true);
    Grid->OnEndColumnSize = [this](TObject*, int ACol) {
      Note("EndColumnSize " + std::to_string(ACol) + " at " + std::to_string(Grid->ColWidths(ACol)));
    };
    Grid->OnEndRowSize = [this](TObject*, int ARow) { Note("EndRowSize " + std::to_string(ARow)); };
    Grid->OnClickSort = [this](TObject*, int ACol) { Note("ClickSort " + std::to_string(ACol)); };
    Grid->OnClickCell = nullptr;
  }
  void DoubleClickAt(TPoint at) {
    MoveTo(at);
    for (int k = 0; k < 2; ++k) {
      ButtonAt(at, true);
      ButtonAt(at, false);
    }
    Script().AdvanceBy(1000);
    RunScript();
  }
};

// A double click on a header border sizes the column left of it to its content and ends the
// sizing as a drag would; a veto of the sizing leaves both out.
TEST_F(GridReleaseSizing, ADoubleClickOnAHeaderBorderSizesToTheContentAndEndsTheSizing) {
  Grid->SetGridCell(2, 5, u"a cell text far wider than the column it stands in");
  bool allow = true;
  Grid->OnColumnSize = [&](TObject*, int, bool& a) { a = allow; };
  const TRect r = Grid->CellRect(2, 0);
  const int before = Grid->ColWidths(2);
  allow = false;
  DoubleClickAt({r.Right - 1, (r.Top + r.Bottom) / 2});
  EXPECT_EQ(Grid->ColWidths(2), before);
  EXPECT_EQ(Log(), "");
  allow = true;
  DoubleClickAt({r.Right - 1, (r.Top + r.Bottom) / 2});
  const int sized = Grid->ColWidths(2);
  EXPECT_GT(sized, before);
  EXPECT_EQ(Log(), "EndColumnSize 2 at " + std::to_string(sized) + "; ");
}

// A border dragged and let go past the grid's right (bottom) edge sizes nothing: the column
// (row) keeps its size, no sizing end is told and the next drag sizes as ever.
TEST_F(GridReleaseSizing, ABorderLetGoPastTheGridsEdgeSizesNothing) {
  for (const bool column : {true, false}) {
    SCOPED_TRACE(column ? "column" : "row");
    Events.clear();
    const int index = column ? 2 : 3;
    const TRect r = column ? Grid->CellRect(2, 0) : Grid->CellRect(0, 3);
    const TPoint from = column ? TPoint{r.Right - 1, (r.Top + r.Bottom) / 2}
                               : TPoint{(r.Left + r.Right) / 2, r.Bottom - 1};
    const TPoint past = column ? TPoint{Grid->Width() + 30, from.Y} : TPoint{from.X, Grid->Height() + 30};
    const int size = column ? Grid->ColWidths(index) : Grid->RowHeights(index);
    DragCells(from, past);
    EXPECT_EQ(column ? Grid->ColWidths(index) : Grid->RowHeights(index), size);
    EXPECT_EQ(Grid->GridState(), gsNormal);
    EXPECT_EQ(Log(), "");
    // Sizing inside the grid afterwards ends as a sizing does, once.
    const TPoint inside = column ? TPoint{from.X + 10, from.Y} : TPoint{from.X, from.Y + 10};
    DragCells(from, inside);
    EXPECT_EQ(column ? Grid->ColWidths(index) : Grid->RowHeights(index), size + 10);
    EXPECT_EQ(Log(), column ? "EndColumnSize 2 at " + std::to_string(size + 10) + "; "
                            : std::string("EndRowSize 3; "));
    Grid->SetColWidths(2, Grid->DefaultColWidth());
    Grid->SetRowHeights(3, Grid->DefaultRowHeight());
  }
}

// A press inside a header that is let go at the header's border is no click on the header: it
// does not sort. Let go inside, it sorts.
TEST_F(GridReleaseSizing, AHeaderClickLetGoAtItsBorderDoesNotSort) {
  const TRect r = Grid->CellRect(2, 0);
  const int middle = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
  DragCells({middle, y}, {r.Right - 2, y});
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(Grid->SortSettings()->Column(), -1);
  DragCells({middle, y}, {middle + 8, y});
  EXPECT_EQ(Log(), "ClickSort 2; ");
}

}  // namespace
}  // namespace advgridinput
