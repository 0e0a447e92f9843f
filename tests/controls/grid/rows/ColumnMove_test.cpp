// Moving a column moves everything that belongs to it: the cells of shown and hidden rows, the
// hidden-column flags and kept widths, the sort column and sort indexes, the focused column and
// the control placed in one of its cells. Checked cell by cell against a model of the real
// column order, with hidden columns on both sides of the move.
#include <algorithm>

#include "controls/grid/base/Lists.h"
#include "platform/ui/StdCtrls.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

constexpr int kMoveCols = 8;
constexpr int kMoveRows = 8;
const std::vector<int> kHiddenCols = {2, 6};  // the columns hidden, by their first place
const std::vector<int> kHiddenRows = {3, 5};
constexpr int kSortCol = 5;
constexpr int kControlCol = 4, kControlRow = 2;

int WidthOf(int original) { return 40 + 3 * original; }

// A grid whose column k holds "c<k>r<row>" and is WidthOf(k) wide, with columns 2 and 6 and
// rows 3 and 5 hidden, sorted on column 5 (and 3 after it), a check box in cell (4, 2) and the
// focus in column 3.
class ColumnMoveGrid : public GridInput {
 public:
  ColumnMoveGrid() {
    Grid->SetColCount(kMoveCols);
    Grid->SetRowCount(kMoveRows);
    Grid->SetFixedCols(1);
    Fill();
    for (int c = 0; c < kMoveCols; ++c) Grid->SetColWidths(c, WidthOf(c));
    Grid->SortSettings()->SetColumn(kSortCol);
    Grid->SortSettings()->SetIndexShow(true);
    Grid->SortIndexList()->AddIndex(kSortCol, false);
    Grid->SortIndexList()->AddIndex(3, true);
    Box = new TCheckBox(Form);
    Box->SetParent(Grid);
    Grid->CellControls()->AddControl(kControlCol, kControlRow, Box);
    for (int r : kHiddenRows) Grid->HideRows(r, r);
    for (int c : kHiddenCols) Grid->HideColumn(c);
    Grid->FocusCell(Grid->GetDisplCol(3), 1);
    Order.resize(kMoveCols);
    for (int c = 0; c < kMoveCols; ++c) Order[static_cast<size_t>(c)] = c;
  }

  // The model: the real columns rotate from the real place of display From to that of To.
  void ExpectMove(int from, int to) {
    std::vector<int> shown;
    for (int c : Order)
      if (!Hidden(c)) shown.push_back(c);
    const auto realOf = [&](int display) {
      return static_cast<int>(std::find(Order.begin(), Order.end(), shown[static_cast<size_t>(display)]) -
                              Order.begin());
    };
    const int realFrom = realOf(from), realTo = realOf(to);
    const int moved = Order[static_cast<size_t>(realFrom)];
    Order.erase(Order.begin() + realFrom);
    Order.insert(Order.begin() + realTo, moved);
  }
  static bool Hidden(int original) {
    return std::count(kHiddenCols.begin(), kHiddenCols.end(), original) > 0;
  }
  int RealPlaceOf(int original) const {
    return static_cast<int>(std::find(Order.begin(), Order.end(), original) - Order.begin());
  }

  void CheckEverything(const std::string& what) {
    SCOPED_TRACE(what);
    advgridtest::CheckGridInvariants(Grid);
    ASSERT_EQ(Grid->AllColCount(), kMoveCols);
    // Shown: each display column reads its own header, cells and width.
    int display = 0;
    for (int original : Order) {
      if (Hidden(original)) continue;
      const int real = Grid->GetRealCol(display);
      EXPECT_EQ(Grid->GetGridCell(real, 0), Text(original, 0)) << "header of display " << display;
      for (int r = 1; r < Grid->RowCount(); ++r)
        EXPECT_EQ(Grid->GetGridCell(real, r), Text(original, Grid->RealRowIndex(r)))
            << "display " << display << " row " << r;
      EXPECT_EQ(Grid->ColWidths(display), WidthOf(original)) << "display " << display;
      ++display;
    }
    // The hidden flags stand where their columns went.
    for (int real = 0; real < kMoveCols; ++real)
      EXPECT_EQ(Grid->IsHiddenColumn(real), Hidden(Order[static_cast<size_t>(real)])) << "real " << real;
    EXPECT_EQ(Grid->SortSettings()->Column(), RealPlaceOf(kSortCol));
    ASSERT_EQ(Grid->SortIndexList()->Count(), 2);
    EXPECT_EQ(Grid->SortIndexList()->GetSortColumn(0), RealPlaceOf(kSortCol));
    EXPECT_FALSE(Grid->SortIndexList()->IsAscending(0));
    EXPECT_EQ(Grid->SortIndexList()->GetSortColumn(1), RealPlaceOf(3));
    EXPECT_TRUE(Grid->SortIndexList()->IsAscending(1));
    EXPECT_EQ(Grid->GetRealCol(Grid->Col()), RealPlaceOf(3)) << "the focus stays on its column";
    // The control sits over its own cell.
    ASSERT_EQ(Grid->CellControls()->Count(), 1);
    EXPECT_EQ(Grid->CellControls()->GetItem(0)->X, RealPlaceOf(kControlCol));
    const TRect cell = Grid->CellRect(Grid->GetDisplCol(RealPlaceOf(kControlCol)), kControlRow);
    if (!IsRectEmpty(cell)) {
      EXPECT_EQ(Box->Left(), cell.Left - 1);
      EXPECT_EQ(Box->Top(), cell.Top - 1);
    }
    // Hidden rows and columns shown again hold their own cells under their own headers, and the
    // hidden columns their kept widths.
    Grid->UnHideRowsAll();
    Grid->UnHideColumnsAll();
    for (int real = 0; real < kMoveCols; ++real) {
      const int original = Order[static_cast<size_t>(real)];
      EXPECT_EQ(Grid->ColWidths(real), WidthOf(original)) << "real " << real;
      for (int r = 0; r < kMoveRows; ++r)
        EXPECT_EQ(Grid->GetGridCell(real, r), Text(original, r)) << "real " << real << " row " << r;
    }
  }
  static String Text(int c, int r) { return u"c" + IntToStr(c) + u"r" + IntToStr(r); }

  void TestBody() override {}

  TCheckBox* Box = nullptr;
  std::vector<int> Order;  // the first place of the column at each real place
};

TEST(GridColumnMove, EverythingOfTheColumnMovesWithIt) {
  struct Case {
    const char* name;
    int from, to;  // display columns
  };
  // Shown are the columns 0 1 3 4 5 7 (display 0..5): 2 and 6 are hidden.
  const Case cases[] = {
      {"right over the hidden 2", 1, 4},
      {"left over the hidden 6", 5, 2},
      {"right over the hidden 6", 2, 5},
      {"the sort column left over the hidden 2", 4, 1},
      {"the focused column one to the right", 2, 3},
  };
  for (const Case& c : cases) {
    ColumnMoveGrid t;
    t.Grid->MoveColumn(c.from, c.to);
    t.ExpectMove(c.from, c.to);
    t.CheckEverything(c.name);
  }
}

TEST(GridColumnMove, TwoMovesInARow) {
  ColumnMoveGrid t;
  t.Grid->MoveColumn(5, 1);
  t.ExpectMove(5, 1);
  t.Grid->MoveColumn(2, 4);
  t.ExpectMove(2, 4);
  t.CheckEverything("two moves");
}

}  // namespace
}  // namespace advgridinput
