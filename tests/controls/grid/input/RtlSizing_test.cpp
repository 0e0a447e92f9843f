// Column borders by hand in both reading directions: a drag and a double click on a header
// border size the same column, and every event about it names that column with its width. Read
// from the right, a column's far border is its left side and a drag leftwards widens it.
#include <set>

#include "controls/grid/paint/HintWindow.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class GridBorderSizing : public GridInput {
 public:
  explicit GridBorderSizing(bool rtl) : Rtl(rtl) {
    if (rtl) Grid->SetBiDiMode(bdRightToLeft);
    Grid->SetOptions(Grid->Options() + TGridOptions{goColSizing});
    Grid->OnClickCell = nullptr;
    Grid->OnColumnSize = [this](TObject*, int ACol, bool&) { Asked.insert(ACol); };
    Grid->OnColumnSizing = [this](TObject*, int ACol, int size) {
      LastSizing = "col " + std::to_string(ACol) + " " + std::to_string(size);
    };
    Grid->OnEndColumnSize = [this](TObject*, int ACol) {
      Note("End " + std::to_string(ACol) + " at " + std::to_string(Grid->ColWidths(ACol)));
    };
    Grid->OnUpdateColumnSize = [this](TObject*, int ACol, int& width) {
      Note("Update " + std::to_string(ACol) + " " + std::to_string(width));
      if (Least > 0) width = std::max(width, Least);
    };
    RunScript();
  }
  // A point on the border after a column in reading order, `inside` pixels into the column
  // before it (negative: into the column after it).
  TPoint BorderAfter(int ACol, int inside) {
    const TRect r = Grid->CellRect(ACol, 0);
    const int y = (r.Top + r.Bottom) / 2;
    return Rtl ? TPoint{r.Left + inside - 1, y} : TPoint{r.Right - inside, y};
  }
  // The point moved `wider` pixels the way that widens a column in this reading direction.
  TPoint Widened(TPoint p, int wider) const { return {Rtl ? p.X - wider : p.X + wider, p.Y}; }
  void DoubleClickAt(TPoint at) {
    MoveTo(at);
    for (int k = 0; k < 2; ++k) {
      ButtonAt(at, true);
      ButtonAt(at, false);
    }
    Script().AdvanceBy(1000);
    RunScript();
  }
  const bool Rtl;
  std::string LastSizing;
  std::set<int> Asked;  // columns OnColumnSize was asked about
  int Least = 0;        // OnUpdateColumnSize's smallest width, 0: no correction
};

class GridBorderSizingCase : public GridBorderSizing {
 public:
  using GridBorderSizing::GridBorderSizing;
  void TestBody() override {}
};

// Column 2's far border dragged by hand: column 2 alone changes, by the pointer's travel, and
// the veto, the sizing event, the application's correction and the end event all name it.
TEST(GridBorderSizingTable, ADraggedBorderSizesAndNamesTheColumnBeforeIt) {
  struct Case {
    const char* what;
    bool rtl;
    int wider;  // pointer travel, in pixels, the way that widens the column
    int least;  // the application's smallest width, 0 for none
  };
  const std::vector<Case> cases = {
      {"left to right, widened", false, 30, 0},
      {"left to right, narrowed", false, -20, 0},
      {"left to right, corrected", false, -20, 90},
      {"right to left, widened", true, 30, 0},
      {"right to left, narrowed", true, -20, 0},
      {"right to left, corrected", true, -20, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridBorderSizingCase t(c.rtl);
    TZozIvozedOrer* g = t.Grid;
    t.Least = c.least;
    const int start = g->ColWidths(2), neighbour = g->ColWidths(3);
    g->SetHintShowSizing(true);
    const TPoint from = t.BorderAfter(2, 1);
    String hint;
    t.DragCells(from, t.Widened(from, c.wider), [&] {
      if (g->SizingHintWindow()) hint = g->SizingHintWindow()->Caption();
    });
    const int dragged = start + c.wider;
    EXPECT_EQ(hint, u"cw=<b>" + IntToStr(dragged) + u"</b>");
    const int kept = c.least > 0 ? std::max(dragged, c.least) : dragged;
    EXPECT_EQ(g->ColWidths(2), kept);
    EXPECT_EQ(g->ColWidths(3), neighbour) << "the neighbour keeps its width";
    EXPECT_EQ(g->ColWidths(1), neighbour);
    EXPECT_EQ(t.LastSizing, "col 2 " + std::to_string(dragged));
    EXPECT_EQ(t.Log(), "End 2 at " + std::to_string(dragged) + "; Update 2 " +
                           std::to_string(dragged) + "; ");
    EXPECT_EQ(t.Asked.count(2), 1u) << "the veto is asked about the sized column";
    EXPECT_EQ(t.Asked.count(3), 0u);
    EXPECT_EQ(g->GridState(), gsNormal);
  }
}

// A border let go past the grid's far side (the left one, read from the right) sizes nothing:
// the column keeps its width and no end is told.
TEST(GridBorderSizingTable, ABorderLetGoPastTheFarSideSizesNothing) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    GridBorderSizingCase t(rtl);
    const int start = t.Grid->ColWidths(2);
    const TPoint from = t.BorderAfter(2, 1);
    t.DragCells(from, {rtl ? -30 : t.Grid->Width() + 30, from.Y});
    EXPECT_EQ(t.Grid->ColWidths(2), start);
    EXPECT_EQ(t.Log(), "");
    EXPECT_EQ(t.Grid->GridState(), gsNormal);
  }
}

// A double click on a header border sizes the column a drag on that border sizes, from either
// side of the border, and tells of it as a drag does.
TEST(GridBorderSizingTable, ADoubleClickSizesTheColumnTheDragWould) {
  struct Case {
    const char* what;
    bool rtl;
    int inside;  // pixels into column 2 (negative: into column 3)
  };
  const std::vector<Case> cases = {
      {"left to right, in the column before", false, 2},
      {"left to right, in the column after", false, -2},
      {"right to left, in the column before", true, 2},
      {"right to left, in the column after", true, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridBorderSizingCase t(c.rtl);
    TZozIvozedOrer* g = t.Grid;
    g->MouseActions()->SetAutoSizeColOnDblClick(true);
    g->SetGridCell(2, 5, u"a text far wider than its column");
    g->SetGridCell(3, 6, u"another text, wider still than the one before");
    g->SetGridCell(1, 7, u"and a third, in the first column, wider than both of them");
    const int w1 = g->ColWidths(1), w3 = g->ColWidths(3), start = g->ColWidths(2);
    t.DoubleClickAt(t.BorderAfter(2, c.inside));
    const int sized = g->ColWidths(2);
    EXPECT_GT(sized, start) << "column 2 fits its text";
    EXPECT_EQ(g->ColWidths(1), w1);
    EXPECT_EQ(g->ColWidths(3), w3);
    EXPECT_NE(t.Log().find("End 2 at " + std::to_string(sized)), std::string::npos) << t.Log();
    EXPECT_EQ(t.Log().find("End 3"), std::string::npos) << t.Log();
    EXPECT_EQ(t.Log().find("End 1"), std::string::npos) << t.Log();
  }
}

}  // namespace
}  // namespace advgridinput
