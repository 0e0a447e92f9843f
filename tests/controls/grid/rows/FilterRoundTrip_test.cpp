// Rows that a filter hides come back with their own cells and heights: one operation on the
// filtered grid (an edit, an inserted or deleted row, a sort, unhiding, saving and loading), then
// the filter removed, and every row checked against what it must hold. The rows pass and fail in
// uneven runs, and each row has a height of its own, so a row put back at a wrong place, or a
// kept row moved without its height, shows.
#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

#include "platform/rtl/NumberText.h"
#include "platform/rtl/Streams.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

constexpr int kRoundTripRows = 23;

// Whether data row i passes the filter: uneven runs of passing and failing rows.
bool RoundTripPasses(int i) { return (i * 7) % 5 < 2; }
int RoundTripHeight(int i) { return 16 + i % 9; }

// One row as the test reads it: the three texts and the height.
using TRoundTripRow = std::tuple<String, String, String, int>;

TRoundTripRow RoundTripExpected(int i) {
  return {IntToStr(i), RoundTripPasses(i) ? u"x" : u"y", u"v" + IntToStr(i), RoundTripHeight(i)};
}

class TAdvGridFilterRoundTripTest : public TAdvGridTest {
 public:
  // One fixed row, then the data rows: id, pass mark, value; each its own height.
  void Table() {
    Grid->SetColCount(3);
    Grid->SetRowCount(kRoundTripRows + 1);
    for (int i = 1; i <= kRoundTripRows; ++i) {
      const auto [id, mark, value, height] = RoundTripExpected(i);
      Grid->SetGridCell(0, i, id);
      Grid->SetGridCell(1, i, mark);
      Grid->SetGridCell(2, i, value);
      Grid->SetRowHeights(i, height);
    }
    TFilterData* condition = Grid->Filter()->Add();
    condition->SetColumn(1);
    condition->SetCondition(u"x");
  }
  std::vector<TRoundTripRow> Rows() {
    std::vector<TRoundTripRow> out;
    for (int r = 1; r < Grid->RowCount(); ++r)
      out.emplace_back(Grid->GetGridCell(0, r), Grid->GetGridCell(1, r), Grid->GetGridCell(2, r),
                       Grid->RowHeights(r));
    return out;
  }
  static std::vector<TRoundTripRow> Original() {
    std::vector<TRoundTripRow> out;
    for (int i = 1; i <= kRoundTripRows; ++i) out.push_back(RoundTripExpected(i));
    return out;
  }
  static std::vector<String> ShownIds() {
    std::vector<String> out;
    for (int i = 1; i <= kRoundTripRows; ++i)
      if (RoundTripPasses(i)) out.push_back(IntToStr(i));
    return out;
  }
};

TEST_F(TAdvGridFilterRoundTripTest, HiddenRowsComeBackInPlaceAfterEachOperation) {
  // Each case acts on the filtered grid (display row 2 is the second passing row) and says what
  // the rows hold once the filter is gone.
  const String secondShown = ShownIds()[1];
  const int secondId = StrToInt(secondShown);
  struct TCase {
    const char* Name;
    std::function<void(TAdvGridFilterRoundTripTest&)> Act;
    std::function<std::vector<TRoundTripRow>()> Expected;
    bool OrderOpen = false;  // the operation orders the rows itself: compared as a set
  };
  const TCase cases[] = {
      {"nothing", [](auto&) {}, [] { return Original(); }},
      {"edit a shown cell",
       [](auto& t) { t.Grid->SetCells(2, 2, u"edited"); },
       [secondId] {
         auto rows = Original();
         std::get<2>(rows[static_cast<size_t>(secondId - 1)]) = u"edited";
         return rows;
       }},
      {"insert a row before a shown one",
       [](auto& t) { t.Grid->InsertRows(2, 1, true); },
       [secondId, this] {
         auto rows = Original();
         rows.insert(rows.begin() + (secondId - 1),
                     TRoundTripRow{String(), String(), String(), Grid->DefaultRowHeight()});
         return rows;
       }},
      {"delete a shown row",
       [](auto& t) { t.Grid->RemoveRows(2, 1); },
       [secondId] {
         auto rows = Original();
         rows.erase(rows.begin() + (secondId - 1));
         return rows;
       }},
      {"sort the shown rows",
       [](auto& t) {
         t.Grid->SortSettings()->SetColumn(2);
         t.Grid->SortSettings()->SetDirection(TSortDirection::sdDescending);
         t.Grid->QSort();
       },
       [] { return Original(); }, true},
      {"unhide every row", [](auto& t) { t.Grid->UnHideRowsAll(); }, [] { return Original(); }},
      // The grid's own text format holds the shown rows: loaded back, they replace themselves.
      {"save the shown rows and load them back",
       [](auto& t) {
         TMemoryStream saved;
         t.Grid->SaveCellsToTextStream(&saved);
         saved.SetPosition(0);
         t.Grid->LoadCellsFromTextStream(&saved);
       },
       [] { return Original(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->Filter()->Clear();
    Grid->SetFilterActive(false);
    Grid->UnHideRowsAll();
    Table();
    Grid->SetFilterActive(true);
    Check();
    ASSERT_EQ(Grid->GetGridCell(0, 2), secondShown);
    c.Act(*this);
    Check();
    Grid->SetFilterActive(false);
    Check();
    auto rows = Rows();
    auto expected = c.Expected();
    if (c.OrderOpen) {
      std::sort(rows.begin(), rows.end());
      std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(Grid->HiddenRows().Count(), 0);
  }
}

}  // namespace
}  // namespace advgridtest
