// Column stretching on size and width changes, and the fixed and editable tests the keyboard and
// mouse handling rely on.
#include <vector>

#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Sets widths and stretch options on the fixture's grid, then compares the widths it reports with
// sums done by hand. A single stretch column gets the client width less the other columns and one
// more pixel; when all stretch, the unfixed columns share what the fixed ones leave. Widths()
// returns the whole row of columns, so a change to one that should have stayed put shows too. The
// last tests ask the same grid which cells are fixed or editable and which points can size a
// column or row.
class GridStretch : public TAdvGridTest {
 public:
  std::vector<int> Widths() {
    std::vector<int> w;
    for (int c = 0; c < Grid->ColCount(); ++c) w.push_back(Grid->ColWidths(c));
    return w;
  }
};

TEST_F(GridStretch, StretchingFillsTheClientWidth) {
  struct Case {
    const char* name;
    int clientWidth, fixedCols, stretchColumn;
    bool all;
    std::vector<int> before, after;
  };
  // 301 over three columns is 100 each, with the odd pixel going to the first; 330 less the fixed
  // 30 gives 100 each. A single stretch column takes 600 - 250 - 250 - 1 = 99, or 600 - 200 - 300
  // - 1 = 99 in the middle. A column on its own takes the full 280, with no pixel off.
  const std::vector<Case> cases = {
      {"all, remainder to the first", 301, 0, -1, true, {40, 40, 40}, {101, 100, 100}},
      {"all, fixed column kept", 330, 1, -1, true, {30, 40, 40, 40}, {30, 100, 100, 100}},
      {"last column", 600, 0, -1, false, {250, 250, 64}, {250, 250, 99}},
      {"middle column", 600, 0, 1, false, {200, 64, 300}, {200, 99, 300}},
      {"one column", 280, 0, 0, false, {64}, {280}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one grid, and the one before left stretching on. Setting widths while it is
    // on would stretch again and spoil the starting widths.
    Grid->ColumnSize()->SetStretch(false);
    Grid->SetColCount(static_cast<int>(c.before.size()));
    Grid->SetFixedCols(c.fixedCols);
    Grid->SetClientWidth(c.clientWidth);
    for (size_t i = 0; i < c.before.size(); ++i) Grid->SetColWidths(static_cast<int>(i), c.before[i]);
    Grid->ColumnSize()->SetStretchAll(c.all);
    Grid->ColumnSize()->SetStretchColumn(c.stretchColumn);
    Grid->ColumnSize()->SetStretch(true);
    // Switching stretching on has already stretched once, so this second stretch must leave the
    // widths as they are.
    Grid->DoStretchColumn(c.stretchColumn);
    EXPECT_EQ(Widths(), c.after);
    Check();
  }
}

TEST_F(GridStretch, SwitchingStretchingOnStretchesAtOnce) {
  Grid->SetColCount(3);
  Grid->SetClientWidth(400);
  for (int c = 0; c < 3; ++c) Grid->SetColWidths(c, 100);
  Grid->ColumnSize()->SetStretch(true);
  EXPECT_EQ(Widths(), (std::vector<int>{100, 100, 400 - 200 - 1}));
  Grid->ColumnSize()->SetStretchColumn(1);
  // Stretching all puts the stretch column set just above back to -1 and lays the columns out
  // without a DoStretchColumn call: (400 - 100) / 2 = 150 each.
  Grid->ColumnSize()->SetStretchAll(true);
  EXPECT_EQ(Grid->ColumnSize()->StretchColumn(), -1);
  EXPECT_EQ(Widths(), (std::vector<int>{100, 150, 150})) << "the fixed column keeps its width";
  Check();
}

TEST_F(GridStretch, SizeAndWidthChangesStretchAgain) {
  Grid->SetColCount(3);
  Grid->SetClientWidth(400);
  Grid->SetColWidths(0, 100);
  Grid->SetColWidths(1, 100);
  Grid->ColumnSize()->SetStretch(true);
  Grid->SetColWidths(1, 150);  // a width change stretches the last column
  EXPECT_EQ(Grid->ColWidths(2), 400 - 250 - 1);
  Grid->SetColCount(2);  // and a change of the column count
  // Column 1 is now the last, so its 150 gives way to 299.
  EXPECT_EQ(Grid->ColWidths(1), 400 - 100 - 1);
  // A resize of the window, wider and narrower, and OnResize fired for each.
  int resizes = 0;
  // Attached after the first SetClientWidth, so only the two resizes below count; a stretch that
  // fired OnResize itself would push the count past 2.
  Grid->OnResize = [&](TObject*) { ++resizes; };
  Grid->SetClientWidth(500);
  EXPECT_EQ(Grid->ColWidths(1), 500 - 100 - 1);
  Grid->SetClientWidth(300);
  EXPECT_EQ(Grid->ColWidths(1), 300 - 100 - 1);
  EXPECT_EQ(resizes, 2);
  // With the horizontal bar always shown the columns keep their widths.
  Grid->SetScrollBarAlways(TScrollBarAlways::saHorz);
  Grid->SetClientWidth(450);
  // A stretch would have given 450 - 100 - 1 = 349; the 199 from the previous resize stays.
  EXPECT_EQ(Grid->ColWidths(1), 300 - 100 - 1);
  Check();
}

TEST_F(GridStretch, WiderColumnsKeepTheStretchColumnOnlyWhileScrolled) {
  Grid->SetScrollBars(ssHorizontal);
  Grid->SetColCount(8);
  Grid->SetFixedCols(1);
  Grid->SetClientWidth(300);
  // Switching stretching on stretches at once: scrolled first, so that the widths set stay.
  Grid->ColumnSize()->SetStretch(true);
  Grid->SetLeftCol(3);
  // The first seven columns alone take 630 of the 300 pixels, so nothing is left for the last one.
  for (int c = 0; c < 8; ++c) Grid->SetColWidths(c, 90);
  // -1 stands for the last column, here column 7.
  Grid->DoStretchColumn(-1);
  EXPECT_EQ(Grid->ColWidths(7), 90) << "scrolled: kept";
  // With one fixed column, column 1 is the first that scrolls, so this is the unscrolled position.
  Grid->SetLeftCol(1);
  Grid->DoStretchColumn(-1);
  EXPECT_EQ(Grid->ColWidths(7), Grid->DefaultColWidth()) << "unscrolled: back to the default";
}

TEST_F(GridStretch, ABadStretchColumnRaisesOnlyFromAnAskedStretch) {
  Grid->SetColCount(3);
  Grid->ColumnSize()->SetStretchColumn(5);
  EXPECT_NO_THROW(Grid->DoStretchColumn(5)) << "stretching off";
  // Outside the try on purpose: switching on with column 5 of three must not raise.
  Grid->ColumnSize()->SetStretch(true);
  // Caught by hand because the message is checked as well as the type.
  try {
    Grid->DoStretchColumn(5);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Stretch column index out of range");
  }
  EXPECT_THROW(Grid->DoStretchColumn(-2), Exception);
  // Resizes and width changes skip the stretch instead.
  EXPECT_NO_THROW(Grid->SetClientWidth(350));
  EXPECT_NO_THROW(Grid->SetColWidths(0, 70));
  EXPECT_NO_THROW(Grid->SetColCount(4));
  // Stretching again once the column exists.
  Grid->SetColCount(6);
  Grid->SetClientWidth(400);
  for (int c = 0; c < 5; ++c) Grid->SetColWidths(c, 50);
  // The stretch column is still 5, which six columns make valid: 400 - 5 * 50 - 1 = 149.
  EXPECT_EQ(Grid->ColWidths(5), 400 - 250 - 1);
}

TEST_F(GridStretch, FooterRowsAndRightColumnsAreFixedWhateverTheHandlerSays) {
  Fill(5, 6);
  Grid->SetFixedRightCols(1);
  Grid->SetFixedFooters(1);
  Grid->OnIsFixedCell = [](TObject*, int, int, bool& fixed) { fixed = false; };
  EXPECT_TRUE(Grid->IsFixed(2, 5)) << "footer row";
  EXPECT_TRUE(Grid->IsFixed(4, 2)) << "fixed right column";
  EXPECT_TRUE(Grid->IsFixed(0, 2)) << "fixed column";
  EXPECT_FALSE(Grid->IsFixed(2, 2));
  // The handler gets the row before the column, the reverse of IsFixed.
  Grid->OnIsFixedCell = [](TObject*, int, int ACol, bool& fixed) { fixed = ACol == 2; };
  EXPECT_TRUE(Grid->IsFixed(2, 2));
  // A covered cell answers as its merge's base: a merge reaching into the footer row is fixed.
  Grid->MergeCells(1, 4, 1, 2);
  // Row 5 is the footer, but this cell is covered and answers as (1, 4), which is outside the
  // footer and outside the handler's column 2.
  EXPECT_FALSE(Grid->IsFixed(1, 5)) << "base at row 4";
  Check();
}

TEST_F(GridStretch, EditableCellsNeedEditingOnAndAnEditableUnfixedCell) {
  Fill(4, 5);
  struct Case {
    const char* name;
    bool goEditing, rangeEdit, readOnly;
    int col, row;
    bool editable;
  };
  const Case cases[] = {
      {"editing off", false, false, false, 2, 2, false},
      {"editing off, cell without properties", false, false, false, 1, 3, false},
      {"goEditing", true, false, false, 2, 2, true},
      {"range select and edit", false, true, false, 2, 2, true},
      {"range select and edit, read-only cell", false, true, true, 2, 2, false},
      {"read-only cell", true, false, true, 2, 2, false},
      {"fixed column", true, false, false, 0, 2, false},
      {"fixed row", true, false, false, 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGridOptions options = Grid->Options();
    // Options carry over between cases, so the flag has to be taken out as well as put in. This is
    // a local copy and takes effect only through SetOptions.
    if (c.goEditing)
      options.Include(goEditing);
    else
      options.Exclude(goEditing);
    Grid->SetOptions(options);
    Grid->MouseActions()->SetRangeSelectAndEdit(c.rangeEdit);
    // Written on each pass, which also clears the mark an earlier case left.
    Grid->GetCellProperties(2, 2)->SetReadOnly(c.readOnly);
    EXPECT_EQ(Grid->IsCellEditable(c.col, c.row), c.editable);
  }
}

TEST_F(GridStretch, SizingPositionsLieOnHeaderBorders) {
  Fill(4, 5);
  TGridOptions options = Grid->Options();
  options.Include(goColSizing);
  options.Exclude(goRowSizing);
  Grid->SetOptions(options);
  const TRect header = Grid->CellRect(2, 0);
  EXPECT_TRUE(Grid->IsSizingPosition(header.Right - 1, header.Top + 5));
  // Two pixels inside the left edge still counts, being close to the border with column 1.
  EXPECT_TRUE(Grid->IsSizingPosition(header.Left + 2, header.Top + 5));
  EXPECT_FALSE(Grid->IsSizingPosition((header.Left + header.Right) / 2, header.Top + 5));
  const TRect deep = Grid->CellRect(2, 3);
  EXPECT_FALSE(Grid->IsSizingPosition(deep.Right - 1, deep.Top + 5)) << "not a header row";
  // The local set still holds goColSizing, so row sizing is added to column sizing.
  options.Include(goRowSizing);
  Grid->SetOptions(options);
  const TRect rowHeader = Grid->CellRect(0, 3);
  EXPECT_TRUE(Grid->IsSizingPosition(rowHeader.Left + 5, rowHeader.Bottom - 1));
  EXPECT_FALSE(Grid->IsSizingPosition(rowHeader.Left + 5, (rowHeader.Top + rowHeader.Bottom) / 2));
}

}  // namespace
}  // namespace advgridtest
