// Whole-row moves of the grid: an axis permuted, thinned and widened in one pass against sizes
// moved one by one, and a string grid's rows (cells and heights) permuted, taken out and put in.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/NumberText.h"
#include "platform/ui/Grids.h"
#include "platform/ui/UiSession.h"

namespace {

// The axis's sizes, offsets and searches against a plain list of sizes.
void ExpectAxisIs(const TGridAxis& axis, const std::vector<int>& sizes) {
  // The count comes first because the loop indexes the list by it. A failed ASSERT leaves this
  // helper only, not the test that called it.
  ASSERT_EQ(axis.Count(), static_cast<int>(sizes.size()));
  long long start = 0;
  for (int i = 0; i < axis.Count(); ++i) {
    ASSERT_EQ(axis.Size(i), sizes[static_cast<size_t>(i)]) << i;
    ASSERT_EQ(axis.Start(i, 1), start) << i;
    ASSERT_EQ(axis.IndexAt(start, 1), i) << i;
    // A line of width 1 follows each item: sizes 10, 30, 10 start at 0, 11 and 42.
    start += sizes[static_cast<size_t>(i)] + 1;
  }
}

TEST(GridAxisBatch, PermuteRemoveAndInsertAgreeWithMovingSizesOneByOne) {
  std::mt19937 random(7);
  TGridAxis axis;
  axis.SetDefaultSize(20);
  axis.SetCount(60);
  std::vector<int> sizes(60, 20);
  // Every third index gets a size of its own, 5..44; the rest keep the default, so both kinds are
  // moved about.
  for (int i = 0; i < 60; i += 3) {
    const int size = 5 + static_cast<int>(random() % 40);
    axis.SetSize(i, size);
    sizes[static_cast<size_t>(i)] = size;
  }
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // A permutation of a middle range.
    const int first = static_cast<int>(random() % 10);
    // The indexes before first and the last five lie outside the range and must stay put. With
    // first at 3, the 52 entries cover 3..54 of 60.
    std::vector<int> order(static_cast<size_t>(axis.Count() - first - 5));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    // The result is built in a copy because the old sizes are still being read: order[i] is the
    // old offset of what lands at first + i.
    std::vector<int> expected = sizes;
    for (size_t i = 0; i < order.size(); ++i)
      expected[static_cast<size_t>(first) + i] = sizes[static_cast<size_t>(first + order[i])];
    axis.Permute(first, order);
    sizes = expected;
    ExpectAxisIs(axis, sizes);
    // Some indexes out, as many put back elsewhere with the default size.
    std::vector<int> picked;
    // Going upwards gives a rising list without repeats; RemoveIndexes refuses one that does not
    // rise.
    for (int i = 0; i < axis.Count(); ++i)
      if (random() % 4 == 0) picked.push_back(i);
    axis.RemoveIndexes(picked);
    // Erasing from the back keeps the smaller indexes in picked valid.
    for (size_t k = picked.size(); k-- > 0;) sizes.erase(sizes.begin() + picked[k]);
    ExpectAxisIs(axis, sizes);
    axis.InsertIndexes(picked);
    // Inserting upwards makes each index the item's place in the finished list. The count is then
    // back at 60 for the next round.
    for (int at : picked) sizes.insert(sizes.begin() + at, 20);
    ExpectAxisIs(axis, sizes);
  }
}

TEST(GridAxisBatch, BadListsAreRefusedAndChangeNothing) {
  TGridAxis axis;
  axis.SetDefaultSize(10);
  axis.SetCount(5);
  // One odd size among equal ones helps a half-done change show.
  axis.SetSize(1, 30);
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  // Five items have indexes 0..4, so a permutation of three starting at 3 would need index 5.
  // Inserting two makes seven items, so 6 is the highest index an insertion may name.
  const Case cases[] = {
      {"permutation with a repeat", [&] { axis.Permute(0, {0, 0, 1}); }},
      {"permutation past the end", [&] { axis.Permute(3, {0, 1, 2}); }},
      {"value outside the permutation", [&] { axis.Permute(0, {0, 3}); }},
      {"removal not rising", [&] { axis.RemoveIndexes({3, 1}); }},
      {"removal past the count", [&] { axis.RemoveIndexes({5}); }},
      {"insertion past the new count", [&] { axis.InsertIndexes({1, 7}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(c.call(), EInvalidGridOperation);
    ExpectAxisIs(axis, {10, 30, 10, 10, 10});
  }
}

class StringGridRowMoves : public ::testing::Test {
 public:
  // Exposes the protected row moves.
  class TGrid : public TStringGrid {
   public:
    using TStringGrid::TStringGrid;
    using TStringGrid::InsertRowsAt;
    using TStringGrid::PermuteRows;
    using TStringGrid::PutRowCells;
    using TStringGrid::RemoveRowsAt;
    using TStringGrid::TakeRowCells;
  };
  // The texts and the height 20 + r both carry the row number, so cells and heights that part
  // company in a move show up.
  StringGridRowMoves() {
    Grid->SetColCount(3);
    Grid->SetRowCount(8);
    for (int r = 0; r < 8; ++r) {
      Grid->SetCells(0, r, Name(r));
      Grid->SetCells(2, r, u"ред " + IntToStr(r));
      Grid->SetRowHeights(r, 20 + r);
    }
  }
  static String Name(int r) { return u"row " + IntToStr(r); }
  // Each row's first cell and height, as "name/height".
  std::vector<String> Rows() {
    std::vector<String> out;
    for (int r = 0; r < Grid->RowCount(); ++r)
      out.push_back(Grid->Cells(0, r) + u"/" + IntToStr(Grid->RowHeights(r)));
    return out;
  }
  // Members are built in this order and destroyed in reverse, so the session is there for the
  // grid's whole life.
  THeadlessUiSession Session;
  std::unique_ptr<TGrid> Grid = std::make_unique<TGrid>(nullptr);
};

TEST_F(StringGridRowMoves, APermutationMovesCellsObjectsAndHeightsTogether) {
  TObject marker;
  Grid->SetObjects(1, 5, &marker);
  Grid->PermuteRows(2, {3, 0, 2, 1});  // rows 2..5 become old 5, 2, 4, 3
  EXPECT_EQ(Rows(), (std::vector<String>{u"row 0/20", u"row 1/21", u"row 5/25", u"row 2/22",
                                         u"row 4/24", u"row 3/23", u"row 6/26", u"row 7/27"}));
  EXPECT_EQ(Grid->Objects(1, 2), &marker);
  EXPECT_EQ(Grid->Cells(2, 2), u"ред 5");
  EXPECT_THROW(Grid->PermuteRows(6, {0, 1, 2}), EInvalidGridOperation) << "past the rows";
}

TEST_F(StringGridRowMoves, RowsTakenOutAndPutBackKeepEveryOtherRowAndTheCellsPastTheCount) {
  // A row past the count, as the grid keeps it after shrinking.
  Grid->SetCells(0, 10, u"stored");
  TGrid::TRowCells taken = Grid->TakeRowCells(3);
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[0].Text, u"row 3");
  EXPECT_EQ(Grid->Cells(0, 3), u"") << "the row is left empty";
  // The indexes name rows as they stood before the call. Eight rows become five, and the stored
  // text goes from row 10 to row 7.
  Grid->RemoveRowsAt({1, 3, 6});
  EXPECT_EQ(Rows(), (std::vector<String>{u"row 0/20", u"row 2/22", u"row 4/24", u"row 5/25",
                                         u"row 7/27"}));
  EXPECT_EQ(Grid->Cells(0, 7), u"stored") << "rows past the count close up too";
  EXPECT_EQ(Grid->Cells(0, 5), u"") << "rows freed at the end are empty";
  // These indexes are places in the resulting grid. The blank rows come in at height 24; row 4 has
  // the same height from its own 20 + 4.
  Grid->InsertRowsAt({1, 3});
  EXPECT_EQ(Rows(), (std::vector<String>{u"row 0/20", u"/24", u"row 2/22", u"/24", u"row 4/24",
                                         u"row 5/25", u"row 7/27"}));
  Grid->PutRowCells(3, std::move(taken));
  EXPECT_EQ(Grid->Cells(2, 3), u"ред 3");
  EXPECT_EQ(Grid->Cells(0, 9), u"stored") << "rows past the count move past the new count";
  const std::vector<String> before = Rows();
  EXPECT_THROW(Grid->RemoveRowsAt({0, 1, 2, 3, 4, 5, 6}), EInvalidGridOperation)
      << "one row stays";
  // Refused before anything moved: every row keeps its cells and height.
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(Grid->Cells(2, 3), u"ред 3");
}

TEST_F(StringGridRowMoves, RowsPutInWithTheirCellsStandAtTheirPlaces) {
  std::vector<TGrid::TRowCells> cells(2);
  // Cells are taken before their rows are removed, and cells[k] goes with the k-th insertion
  // index. Removing 2 and 6 leaves 0, 1, 3, 4, 5, 7; inserting at 0 and 4 gives 6, 0, 1, 3, 2, 4,
  // 5, 7.
  cells[0] = Grid->TakeRowCells(6);
  cells[1] = Grid->TakeRowCells(2);
  Grid->RemoveRowsAt({2, 6});
  Grid->InsertRowsAt({0, 4}, std::move(cells));
  ASSERT_EQ(Grid->RowCount(), 8);
  EXPECT_EQ(Grid->Cells(0, 0), u"row 6");
  EXPECT_EQ(Grid->Cells(2, 4), u"ред 2");
  EXPECT_EQ(Grid->Cells(0, 1), u"row 0");
  EXPECT_EQ(Grid->Cells(0, 5), u"row 4") << "the rows between keep their order";
  EXPECT_EQ(Grid->Cells(0, 7), u"row 7");
  std::vector<TGrid::TRowCells> one(1);
  EXPECT_THROW(Grid->InsertRowsAt({1, 2}, std::move(one)), EInvalidGridOperation)
      << "one cells entry a row";
  // The refused call has added no row.
  EXPECT_EQ(Grid->RowCount(), 8);
}

}  // namespace
