// Sorting moves the rows: the controls shown in their cells go with them, so that each control
// stays over the cell whose text it belongs to, on the screen and in the grid's list.
#include <functional>
#include <map>

#include "controls/grid/base/Lists.h"
#include "platform/ui/StdCtrls.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

constexpr int kSortKeyCol = 2;  // the sort column
constexpr int kBoxCol = 3;      // where most controls sit
// Row r's sort key: the rows come out in another order, and no two keys are equal.
const char16_t* const kSortKeys[] = {u"",  u"k", u"d", u"j", u"a", u"h",
                                     u"c", u"i", u"b", u"g", u"e", u"f"};

struct SortCase {
  const char* Name;
  bool ByClick;       // a click on the sort column's header, else the program's QSort
  int HiddenRow;      // a display row hidden before the sort, -1 none
  bool SingleColumn;  // only the sort column's cells change places
};

class SortCellControls : public GridInput {
 public:
  explicit SortCellControls(const SortCase& c) : Case(c) {
    Grid->SetDefaultRowHeight(20);
    for (int r = 1; r < Grid->RowCount(); ++r) Grid->SetGridCell(kSortKeyCol, r, kSortKeys[r]);
    Grid->SortSettings()->SetShow(true);
    Grid->SortSettings()->SetSingleColumn(c.SingleColumn);
    // Controls beside the keys "d", "h" and "e", and one in the sort column itself at "i".
    const std::pair<int, int> places[] = {
        {kBoxCol, 2}, {kBoxCol, 5}, {kBoxCol, 10}, {kSortKeyCol, 7}};
    for (auto [col, row] : places) {
      auto* box = new TCheckBox(Form);
      box->SetParent(Grid);
      Grid->CellControls()->AddControl(col, row, box);
      Placed[box] = {col, row};
      Key[box] = kSortKeys[row];
    }
    if (c.HiddenRow >= 0) HideRow(Grid, c.HiddenRow);
    Grid->UpdateCellControls(false);
    RunScript();
  }

  void Sort() {
    if (Case.ByClick) {
      ClickCell(kSortKeyCol, 0);
    } else {
      Grid->SortSettings()->SetColumn(kSortKeyCol);
      Grid->QSort();
      RunScript();
    }
  }

  int DisplayRowOfKey(const String& key) {
    for (int r = 1; r < Grid->RowCount(); ++r)
      if (Grid->GetGridCell(kSortKeyCol, r) == key) return r;
    return -1;
  }

  // Whether the control stands over the display cell on the screen and its list entry names
  // that cell's real row.
  ::testing::AssertionResult Over(TCheckBox* box, int col, int row) {
    const TRect cell = Grid->CellRect(col, row);
    int listedRow = -1;
    for (int i = 0; i < Grid->CellControls()->Count(); ++i)
      if (Grid->CellControls()->GetItem(i)->Control == box)
        listedRow = Grid->CellControls()->GetItem(i)->Y;
    if (box->Visible() && box->Left() == cell.Left - 1 && box->Top() == cell.Top - 1 &&
        listedRow == Grid->RealRowIndex(row))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "control at (" << box->Left() << "," << box->Top() << ") listed in real row "
           << listedRow << ", want cell " << col << "," << row << " at (" << cell.Left - 1 << ","
           << cell.Top - 1 << ") real row " << Grid->RealRowIndex(row);
  }

  SortCase Case;
  std::map<TCheckBox*, std::pair<int, int>> Placed;
  std::map<TCheckBox*, String> Key;
};

class SortCellControlsCase : public SortCellControls {
 public:
  using SortCellControls::SortCellControls;
  void TestBody() override {}
};

TEST(SortCellControlsTable, ControlsStayWithTheirRowsCells) {
  const SortCase cases[] = {
      {"header click", true, -1, false},
      {"program's sort, a row hidden above", false, 1, false},
      {"header click, only the sort column moves", true, -1, true},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SortCellControlsCase t(c);
    t.Sort();
    ASSERT_EQ(t.Grid->GetGridCell(kSortKeyCol, 1), String(u"a")) << "the rows were sorted";
    for (auto& [box, place] : t.Placed) {
      // A control of a row that moved goes where its key went; in a single-column sort the other
      // columns' cells stay, and so do their controls.
      const bool moves = !c.SingleColumn || place.first == kSortKeyCol;
      const int hiddenAbove = c.HiddenRow >= 0 && c.HiddenRow < place.second ? 1 : 0;
      const int row = moves ? t.DisplayRowOfKey(t.Key[box]) : place.second - hiddenAbove;
      ASSERT_GT(row, 0);
      EXPECT_TRUE(t.Over(box, place.first, row)) << "the control placed in row " << place.second;
    }
    advgridtest::CheckGridInvariants(t.Grid);
    // The controls go before the grid, which holds them without owning them.
    t.Grid->CellControls()->Clear();
  }
}

// With NormalCellsOnly the sorts put the fixed column 0 back, and its controls stay listed for
// their rows; ExchangeRows and the indexed range sort move column 0's cells with their rows, and
// its controls' list entries go with them, as the other columns' do.
TEST(SortCellControlsTable, AColumn0ControlFollowsTheRowsColumn0CellsGoWith) {
  struct Case {
    const char* Name;
    std::function<void(TZozIvozedOrer*)> Run;
    bool Column0Moves;
  };
  const Case cases[] = {
      {"ExchangeRows", [](TZozIvozedOrer* g) { g->ExchangeRows(3, 6); }, true},
      {"SortRangeIndexed",
       [](TZozIvozedOrer* g) {
         g->SortIndexList()->AddIndex(kSortKeyCol, true);
         g->SortRangeIndexed(1, g->RowCount() - 1);
       },
       true},
      {"QSort", [](TZozIvozedOrer* g) {
         g->SortSettings()->SetColumn(kSortKeyCol);
         g->QSort();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SortCellControlsCase t({"", false, -1, false});
    t.Grid->SortSettings()->SetNormalCellsOnly(true);
    ASSERT_EQ(t.Grid->FixedCols(), 1);
    auto* fixedBox = new TCheckBox(t.Form);
    fixedBox->SetParent(t.Grid);
    t.Grid->CellControls()->AddControl(0, 3, fixedBox);
    const String column0Text = t.Grid->GetGridCell(0, 3);
    const String key = t.Grid->GetGridCell(kSortKeyCol, 3);
    c.Run(t.Grid);
    t.RunScript();
    const int keyRow = t.DisplayRowOfKey(key);
    ASSERT_NE(keyRow, 3) << "the row moved";
    int column0Row = -1;
    for (int r = 0; r < t.Grid->RowCount(); ++r)
      if (t.Grid->GetGridCell(0, r) == column0Text) column0Row = r;
    ASSERT_EQ(column0Row, c.Column0Moves ? keyRow : 3);
    int listed = -1;
    for (int i = 0; i < t.Grid->CellControls()->Count(); ++i)
      if (t.Grid->CellControls()->GetItem(i)->Control == fixedBox)
        listed = t.Grid->CellControls()->GetItem(i)->Y;
    EXPECT_EQ(listed, column0Row) << "the control is listed with column 0's cell";
    advgridtest::CheckGridInvariants(t.Grid);
    t.Grid->CellControls()->Clear();
  }
}

}  // namespace
}  // namespace advgridinput
