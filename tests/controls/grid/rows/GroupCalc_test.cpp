// Column calculations: the six results on small columns, a grouped grid's header and summary
// rows left out, errors on texts that are no number, and the row-access bracket.
#include <cmath>
#include <utility>

#include "controls/grid/core/AdvGrid.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace {

// Records the row-access hook's calls.
class TAccessGrid : public TZozIvozedOrer {
 public:
  explicit TAccessGrid(TComponent* owner) : TZozIvozedOrer(owner) {}
  std::vector<std::pair<int, int>> Calls;
  void DoRowAccess(int kind, int ARow) override { Calls.push_back({kind, ARow}); }
};

class AdvGridGroupCalcTest : public uitest::TUiTest {
 public:
  AdvGridGroupCalcTest() {
    Application->CreateForm(Form);
    Grid = new TAccessGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 400, 300);
    Form->Show();
  }
  // One fixed row above the values of column 1.
  void Column(const std::vector<String>& values) {
    Grid->SetColCount(3);
    Grid->SetRowCount(static_cast<int>(values.size()) + 1);
    for (size_t i = 0; i < values.size(); ++i) Grid->SetGridCell(1, static_cast<int>(i) + 1, values[i]);
  }
  TForm* Form = nullptr;
  TAccessGrid* Grid = nullptr;
};

TEST_F(AdvGridGroupCalcTest, ResultsOnSmallColumns) {
  struct TCase {
    const char* Name;
    std::vector<String> Values;
    double Sum, Avg, Min, Max;
    int Distinct;
  } cases[] = {
      {"an empty cell counts as 0 and as a row", {u"1", u"", u"3"}, 4, 4.0 / 3, 0, 3, 3},
      {"words count as 0", {u"2", u"abc", u"5"}, 7, 7.0 / 3, 0, 5, 3},
      {"distinct without case", {u"A", u"a", u"B", u""}, 0, 0, 0, 0, 3},
      {"negative and grouped digits", {u"(2)", u"1,000", u"-3"}, 995, 995.0 / 3, -3, 1000, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Column(c.Values);
    EXPECT_DOUBLE_EQ(Grid->ColumnSum(1, -1, -1), c.Sum);
    EXPECT_DOUBLE_EQ(Grid->ColumnAvg(1, -1, -1), c.Avg);
    EXPECT_DOUBLE_EQ(Grid->ColumnMin(1, -1, -1), c.Min);
    EXPECT_DOUBLE_EQ(Grid->ColumnMax(1, -1, -1), c.Max);
    EXPECT_EQ(Grid->ColumnDistinct(1, -1, -1), c.Distinct);
    advgridtest::CheckGridInvariants(Grid);
  }
  Column({u"2", u"4", u"4", u"4", u"5", u"5", u"7", u"9"});
  EXPECT_DOUBLE_EQ(Grid->ColumnStdDev(1, -1, -1), 2);
}

TEST_F(AdvGridGroupCalcTest, AnEmptyRangeGivesZeroForAllSix) {
  Column({u"4", u"x", u"1.2.3"});
  EXPECT_EQ(Grid->ColumnSum(1, 3, 2), 0);
  EXPECT_EQ(Grid->ColumnAvg(1, 3, 2), 0);
  EXPECT_EQ(Grid->ColumnMin(1, 3, 2), 0);
  EXPECT_EQ(Grid->ColumnMax(1, 3, 2), 0);
  EXPECT_EQ(Grid->ColumnStdDev(1, 3, 2), 0);
  EXPECT_EQ(Grid->ColumnDistinct(1, 3, 2), 0);
}

TEST_F(AdvGridGroupCalcTest, TextThatIsNoNumberRaisesWhereAResultNeedsIt) {
  Column({u"4", u"1.2.3", u"6"});
  // Sum and average skip it, minimum and maximum too when it is not the first value.
  EXPECT_DOUBLE_EQ(Grid->ColumnSum(1, -1, -1), 10);
  EXPECT_DOUBLE_EQ(Grid->ColumnMin(1, -1, -1), 4);
  EXPECT_THROW(Grid->ColumnStdDev(1, -1, -1), EAdvGridError);
  EXPECT_THROW(Grid->ColumnMax(1, 2, 3), EAdvGridError);
  // The bracket is closed on the error too.
  Grid->Calls.clear();
  EXPECT_THROW(Grid->ColumnStdDev(1, -1, -1), EAdvGridError);
  ASSERT_FALSE(Grid->Calls.empty());
  EXPECT_EQ(Grid->Calls.back(), std::make_pair(2, -1));
}

TEST_F(AdvGridGroupCalcTest, RowAccessSeesZeroThenFivePerRowThenTwo) {
  Column({u"1", u"2"});
  using TCalls = std::vector<std::pair<int, int>>;
  const TCalls walk = {{0, 1}, {5, 1}, {5, 2}, {2, -1}};
  Grid->Calls.clear();
  Grid->ColumnSum(1, -1, -1);
  EXPECT_EQ(Grid->Calls, walk);
  Grid->Calls.clear();
  Grid->ColumnStdDev(1, -1, -1);
  EXPECT_EQ(Grid->Calls, walk);
  Grid->Calls.clear();
  Grid->ColumnDistinct(1, -1, -1);
  EXPECT_EQ(Grid->Calls, walk);
}

// The search reads every row the same way: 0 first, 1 before each cell, 4 after a match.
TEST_F(AdvGridGroupCalcTest, FindIsBracketedToo) {
  Column({u"x", u"y"});
  using TCalls = std::vector<std::pair<int, int>>;
  Grid->Calls.clear();
  using TFind = TZozIvozedOrer::TFindOption;
  Grid->FindCell({-1, -1}, u"y", TZozIvozedOrer::TFindParams{});
  EXPECT_EQ(Grid->Calls, (TCalls{{0, -1}, {1, 1}, {1, 2}, {4, -1}}));
  Grid->Calls.clear();
  Grid->FindCell({-1, -1}, u"q", TZozIvozedOrer::TFindParams{TFind::fnFindInPresetCol});
  EXPECT_EQ(Grid->Calls.back(), std::make_pair(2, -1));
}

TEST_F(AdvGridGroupCalcTest, GroupedGridLeavesHeaderAndSummaryRowsOut) {
  Grid->SetColCount(3);
  Grid->SetRowCount(5);
  const char16_t* groups[] = {u"", u"g", u"g", u"h", u"h"};
  const char16_t* amounts[] = {u"", u"10", u"20", u"30", u"60"};
  for (int r = 0; r < 5; ++r) {
    Grid->SetGridCell(1, r, groups[r]);
    Grid->SetGridCell(2, r, amounts[r]);
  }
  Grid->Grouping()->SetSummary(true);
  Grid->Group(1);
  advgridtest::CheckGridInvariants(Grid);
  // Column 1 now holds the amounts; header rows show "g" and "h" there, summaries nothing.
  ASSERT_EQ(Grid->RowCount(), 9);
  EXPECT_DOUBLE_EQ(Grid->ColumnSum(1, -1, -1), 120);
  EXPECT_DOUBLE_EQ(Grid->ColumnAvg(1, -1, -1), 30);
  EXPECT_DOUBLE_EQ(Grid->ColumnMin(1, -1, -1), 10);
  EXPECT_DOUBLE_EQ(Grid->ColumnMax(1, -1, -1), 60);
  EXPECT_DOUBLE_EQ(Grid->ColumnStdDev(1, -1, -1), std::sqrt((400.0 + 100 + 0 + 900) / 4));
  // A contracted group's rows are reached through real rows.
  Grid->ContractNode(1);
  EXPECT_DOUBLE_EQ(Grid->ColumnSum(1, 1, Grid->AllRowCount() - 1), 120);
}

}  // namespace
