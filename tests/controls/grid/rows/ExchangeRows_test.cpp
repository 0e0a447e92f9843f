// Exchanging two rows moves all of each row, as a sort does: cells with their objects, height,
// modified mark, disjunct selection and row index entry; every row between them stays.
#include "controls/common/AdvUtil.h"
#include "platform/rtl/NumberText.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

struct TRowModel {
  String Text;
  TCellProperties* Object;
  int Height;
  bool Modified;
  bool Selected;
  int Origin;
};

class TExchangeRowsTest : public TAdvGridTest {
 public:
  // Eight rows, one fixed; a hidden row (real 3) lies among them.
  TExchangeRowsTest() {
    Fill(4, 9);
    Grid->ShowModified()->SetEnabled(true);
    Grid->MouseActions()->SetDisjunctRowSelect(true);
    Grid->Navigation()->SetMoveRowOnSort(true);
    Grid->InitRowIndexList();
    HideRow(Grid, 3);
    for (int r = 1; r < Grid->RowCount(); ++r) {
      Grid->SetRowHeights(r, 20 + r);
      if (r % 2) Grid->GetCellProperties(2, r)->SetBrushColor(static_cast<TColor>(r));
      Grid->SetRowModified(r, r % 3 == 0);
      Grid->SetRowSelect(r, r % 4 == 1);
    }
  }
  std::vector<TRowModel> Rows() {
    std::vector<TRowModel> rows;
    for (int r = 0; r < Grid->RowCount(); ++r)
      rows.push_back({Grid->GetGridCell(1, r), Grid->GetGridObject(2, r), Grid->RowHeights(r),
                      Grid->GetRowModified(r), Grid->GetRowSelect(r),
                      Grid->RowIndexList()->Items(r)});
    return rows;
  }
};

void ExpectSame(const std::vector<TRowModel>& actual, const std::vector<TRowModel>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t r = 0; r < actual.size(); ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(actual[r].Text, expected[r].Text);
    EXPECT_EQ(actual[r].Object, expected[r].Object);
    EXPECT_EQ(actual[r].Height, expected[r].Height);
    EXPECT_EQ(actual[r].Modified, expected[r].Modified);
    EXPECT_EQ(actual[r].Selected, expected[r].Selected);
    EXPECT_EQ(actual[r].Origin, expected[r].Origin);
  }
}

TEST_F(TExchangeRowsTest, TwoRowsTradeEverythingAndTheRestStays) {
  const std::pair<int, int> exchanges[] = {{1, 2}, {2, 1}, {1, 7}, {6, 3}, {4, 4}, {0, 5}, {7, 2}};
  std::vector<TRowModel> model = Rows();
  for (auto [a, b] : exchanges) {
    SCOPED_TRACE(std::to_string(a) + " <-> " + std::to_string(b));
    Grid->ExchangeRows(a, b);
    TRowModel& ra = model[static_cast<size_t>(a)];
    TRowModel& rb = model[static_cast<size_t>(b)];
    std::swap(ra, rb);
    // A fixed row takes no selection: the marks stay where they were.
    if (std::min(a, b) < Grid->FixedRows()) std::swap(ra.Selected, rb.Selected);
    ExpectSame(Rows(), model);
    Check();
  }
  // The hidden row came back in its place: between display rows 2 and 3.
  Grid->UnHideRowsAll();
  EXPECT_EQ(Grid->GetGridCell(1, 3), Text(1, 3));
  Check();
}

TEST_F(TExchangeRowsTest, RowsOutsideTheGridRaiseAndChangeNothing) {
  const std::vector<TRowModel> before = Rows();
  for (auto [a, b] : {std::pair{-1, 2}, std::pair{2, 8}, std::pair{8, 8}}) {
    EXPECT_THROW(Grid->ExchangeRows(a, b), EInvalidGridOperation);
  }
  ExpectSame(Rows(), before);
  Check();
}

}  // namespace
}  // namespace advgridtest
