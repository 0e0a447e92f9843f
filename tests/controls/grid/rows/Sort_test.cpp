// Sorting: cell comparison by detected or given style, single-column and indexed sorts with
// their ties, blanks, fixed and footer rows, hidden columns, errors that leave the grid as it
// was, and the undo back to the order before the first sort.
#include <functional>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class TAdvGridSortTest : public TAdvGridTest {
 public:
  ~TAdvGridSortTest() override { FormatSettings() = FSaved; }
  // A grid of one fixed row and the values in column 1; column 2 carries each row's id.
  void Column(const std::vector<String>& values) {
    Grid->SetColCount(4);
    Grid->SetRowCount(static_cast<int>(values.size()) + 1);
    Grid->SetGridCell(1, 0, u"header");
    for (size_t i = 0; i < values.size(); ++i) {
      Grid->SetGridCell(1, static_cast<int>(i) + 1, values[i]);
      Grid->SetGridCell(2, static_cast<int>(i) + 1, u"id" + IntToStr(static_cast<int>(i)));
    }
  }
  std::vector<String> Read(int ACol) {
    std::vector<String> out;
    for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r) out.push_back(Grid->GetGridCell(ACol, r));
    return out;
  }
  std::vector<String> SortOn(int ACol, TSortDirection direction) {
    Grid->SortSettings()->SetColumn(ACol);
    Grid->SortSettings()->SetDirection(direction);
    Grid->QSort();
    Check();
    // Each neighbour pair in order under the cell comparison the sort must agree with.
    const int sign = direction == TSortDirection::sdAscending ? 1 : -1;
    for (int r = Grid->FixedRows(); r + 1 < Grid->RowCount() - Grid->FixedFooters(); ++r) {
      EXPECT_LE(Grid->CompareRows(ACol, r, r + 1) * sign, 0) << "rows " << r << "," << r + 1;
    }
    return Read(ACol);
  }
  TFormatSettings FSaved = FormatSettings();
};

using Texts = std::vector<String>;

TEST_F(TAdvGridSortTest, CellComparisonByDetectedAndGivenStyle) {
  struct Case {
    const char* name;
    String a, b;
    std::function<void(TZozIvozedOrer*)> setup;
    int expected;
    // The style is detected from the first text: swapped, a pair may compare by another style.
    int swapped = -expected;
  };
  auto noCase = [](TZozIvozedOrer* g) { g->SortSettings()->SetIgnoreCase(true); };
  auto style = [](TSortStyle s, String prefix = String(), String suffix = String()) {
    return [=](TZozIvozedOrer* g) {
      g->OnGetFormat = [=](TObject*, int, TSortStyle& st, String& p, String& x) {
        st = s;
        p = prefix;
        x = suffix;
      };
    };
  };
  const Case cases[] = {
      {"numbers detected", u"9", u"10", nullptr, -1},
      {"numbers as text without auto format",
       u"9", u"10", [](TZozIvozedOrer* g) { g->SortSettings()->SetAutoFormat(false); }, 1},
      {"a number that does not convert counts as 0", u"5", u"abc", nullptr, 1,
       /*swapped: text first, compared as text*/ 1},
      {"dates detected", u"02/01/2024", u"12/31/2023", nullptr, 1},
      {"times detected", u"9:30", u"10:15", nullptr, -1},
      {"text, case counts", u"apple", u"Banana", nullptr, 1},
      {"text without case", u"apple", u"Banana", noCase, -1},
      {"Cyrillic without case", u"жолт", u"ЖОЛТ", noCase, 0},
      {"prefix and suffix taken off", u"$5 kg", u"$40 kg", style(TSortStyle::ssNumeric, u"$", u" kg"), -1},
      {"financial drops thousands", u"1,200.50", u"950", style(TSortStyle::ssFinancial), 1},
      {"numeric keeps thousands: no number", u"1,200.50", u"950", style(TSortStyle::ssNumeric), -1},
      {"alphanumeric with a text", u"10", u"9a", style(TSortStyle::ssAlphaNumeric), -1},
      {"alphanumeric with two numbers", u"10", u"9", style(TSortStyle::ssAlphaNumeric), 1},
      {"short European dates", u"31.12.2023", u"01.02.2024", style(TSortStyle::ssShortDateEU), -1},
      {"impossible date counts as 0", u"32.13.2023", u"01.02.2024", style(TSortStyle::ssShortDateEU), -1},
      {"HTML without tags", u"<b>b</b>", u"a", style(TSortStyle::ssHTML), 1},
      {"custom handler", u"x", u"y",
       [](TZozIvozedOrer* g) {
         g->OnGetFormat = [](TObject*, int, TSortStyle& st, String&, String&) {
           st = TSortStyle::ssCustom;
         };
         g->OnCustomCompare = [](TObject*, const String& a, const String& b, int& res) {
           res = a.compare(b) * 7;
         };
       },
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid->SortSettings()->Assign(std::make_unique<TSortSettings>().get());
    Grid->SortSettings()->SetIgnoreCase(false);
    Grid->OnGetFormat = nullptr;
    Column({c.a, c.b});
    if (c.setup) c.setup(Grid);
    EXPECT_EQ(Grid->CompareCells(1, 1, 2, TSortDirection::sdAscending), c.expected);
    EXPECT_EQ(Grid->CompareCells(1, 2, 1, TSortDirection::sdAscending), c.swapped);
  }
}

// The same sorts under a point and under a comma as decimal separator.
TEST_F(TAdvGridSortTest, SortsUnderBothDecimalSeparators) {
  for (const char16_t decimal : {u'.', u','}) {
    SCOPED_TRACE(decimal == u'.' ? "point" : "comma");
    FormatSettings().DecimalSeparator = decimal;
    FormatSettings().ThousandSeparator = decimal == u'.' ? u',' : u'.';
    auto num = [decimal](const char16_t* text) {
      String s = text;
      for (char16_t& ch : s)
        if (ch == u'.') ch = decimal;
      return s;
    };
    Column({u"10", u"9", u"100"});
    EXPECT_EQ(SortOn(1, TSortDirection::sdAscending), (Texts{u"9", u"10", u"100"}));
    Grid->SortSettings()->SetAutoFormat(false);
    EXPECT_EQ(SortOn(1, TSortDirection::sdAscending), (Texts{u"10", u"100", u"9"}));
    Grid->SortSettings()->SetAutoFormat(true);
    Column({num(u"2.25"), num(u"-1.5"), u"10", num(u"2.5")});
    EXPECT_EQ(SortOn(1, TSortDirection::sdDescending),
              (Texts{u"10", num(u"2.5"), num(u"2.25"), num(u"-1.5")}));
    // Blanks placed last in both directions; without IgnoreBlanks an empty text comes first.
    Column({u"b", u"", u"a", u""});
    EXPECT_EQ(SortOn(1, TSortDirection::sdAscending), (Texts{u"", u"", u"a", u"b"}));
    Grid->SortSettings()->SetIgnoreBlanks(true);
    Grid->SortSettings()->SetBlankPos(TSortBlankPosition::blLast);
    EXPECT_EQ(SortOn(1, TSortDirection::sdAscending), (Texts{u"a", u"b", u"", u""}));
    EXPECT_EQ(SortOn(1, TSortDirection::sdDescending), (Texts{u"b", u"a", u"", u""}));
    Grid->SortSettings()->SetIgnoreBlanks(false);
  }
}

TEST_F(TAdvGridSortTest, DatesAndTimesBefore1900SortInCalendarOrder) {
  FormatSettings().DateSeparator = u'.';
  FormatSettings().TimeSeparator = u':';
  FormatSettings().ShortDateFormat = u"dd.mm.yyyy";
  const Texts calendar = {u"01.01.0001 12:00", u"30.01.1850 23:00", u"31.01.1850",
                          u"31.01.1850 06:00",  u"31.01.1850 18:00", u"29.12.1899 06:00",
                          u"29.12.1899 18:00",  u"30.12.1899 12:00", u"31.12.1899",
                          u"15.03.2024 08:00"};
  for (const TSortStyle style : {TSortStyle::ssDateTime, TSortStyle::ssDate}) {
    SCOPED_TRACE(static_cast<int>(style));
    Grid->OnGetFormat = [style](TObject*, int, TSortStyle& st, String&, String&) { st = style; };
    Column({calendar[6], calendar[4], calendar[0], calendar[9], calendar[3], calendar[8],
            calendar[1], calendar[5], calendar[7], calendar[2]});
    EXPECT_EQ(SortOn(1, TSortDirection::sdAscending), calendar);
    EXPECT_EQ(SortOn(1, TSortDirection::sdDescending), Texts(calendar.rbegin(), calendar.rend()));
  }
}

TEST_F(TAdvGridSortTest, TiesFallToTheRightAndEqualRowsKeepTheirOrder) {
  Column({u"b", u"a", u"b", u"a"});
  Grid->SortSettings()->SetColumn(1);
  Grid->QSort();
  Check();
  EXPECT_EQ(Read(2), (Texts{u"id1", u"id3", u"id0", u"id2"})) << "ties by the ids on the right";
  Grid->SortSettings()->SetFull(false);
  Grid->SetGridCell(2, 1, u"zz");  // would go last if column 2 were still looked at
  Grid->QSort();
  EXPECT_EQ(Read(2), (Texts{u"zz", u"id3", u"id0", u"id2"})) << "stable: equal rows stay";
}

TEST_F(TAdvGridSortTest, AnIndexedSortOrdersByEachEntryInItsDirection) {
  Column({u"x", u"y", u"x", u"y", u"x"});
  const String col2[] = {u"1", u"1", u"2", u"2", u"1"};
  for (int r = 1; r <= 5; ++r) Grid->SetGridCell(2, r, col2[r - 1]);
  Grid->SortIndexList()->AddIndex(2, false);
  Grid->SortIndexList()->AddIndex(1, true);
  Grid->QSortIndexed();
  Check();
  EXPECT_EQ(Read(2), (Texts{u"2", u"2", u"1", u"1", u"1"}));
  EXPECT_EQ(Read(1), (Texts{u"x", u"y", u"x", u"x", u"y"}));
  Grid->SortSettings()->SetFull(false);
  Grid->SortIndexList()->Clear();
  Grid->SortIndexList()->AddIndex(2, true);
  Grid->SortIndexList()->AddIndex(1, false);
  Grid->QSortIndexed();
  EXPECT_EQ(Read(1), (Texts{u"x", u"x", u"y", u"x", u"y"})) << "only the first entry counts";
}

TEST_F(TAdvGridSortTest, ErrorsLeaveTheGridAsItWas) {
  Column({u"c", u"a", u"b"});
  const Texts before = Read(1);
  try {
    Grid->QSortIndexed();
    ADD_FAILURE() << "no error";
  } catch (const EAdvGridError& e) {
    EXPECT_EQ(e.Message(), u"No indexes specified for indexed sort");
  }
  EXPECT_EQ(Read(1), before);
  Grid->SetFixedRows(1);
  Grid->SortSettings()->SetRow(1);  // equal to the fixed rows: accepted
  try {
    Grid->SortSettings()->SetRow(2);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Sort row should be smaller than number of fixed rows");
  }
  EXPECT_EQ(Grid->SortSettings()->Row(), 1);
  // A comparison handler that raises midway moves nothing.
  Grid->OnGetFormat = [](TObject*, int, TSortStyle& st, String&, String&) { st = TSortStyle::ssRaw; };
  int calls = 0;
  Grid->OnRawCompare = [&calls](TObject*, int, int, int, int&) {
    if (++calls == 2) throw Exception(u"handler failed");
  };
  Grid->SortSettings()->SetColumn(1);
  EXPECT_THROW(Grid->QSort(), Exception);
  EXPECT_EQ(Read(1), before);
  EXPECT_EQ(Grid->UpdateCount(), 0);
  Check();
}

TEST_F(TAdvGridSortTest, AContradictoryHandlerStillGivesEveryRowOnce) {
  std::vector<String> values;
  for (int i = 0; i < 50; ++i) values.push_back(IntToStr(i));
  Column(values);
  Grid->OnGetFormat = [](TObject*, int, TSortStyle& st, String&, String&) { st = TSortStyle::ssRaw; };
  int n = 0;
  Grid->OnRawCompare = [&n](TObject*, int, int, int, int& res) { res = (++n % 3) - 1; };
  Grid->SortSettings()->SetColumn(1);
  Grid->QSort();
  Check();
  Texts sorted = Read(1);
  std::sort(sorted.begin(), sorted.end());
  std::sort(values.begin(), values.end());
  EXPECT_EQ(sorted, values);
}

TEST_F(TAdvGridSortTest, FixedRowsFootersColumnZeroAndHiddenColumnsUnderASort) {
  Column({u"3", u"1", u"2", u"total"});
  Grid->SetFixedFooters(1);
  for (int r = 0; r < Grid->RowCount(); ++r) Grid->SetGridCell(0, r, u"h" + IntToStr(r));
  Grid->SetGridCell(3, 1, u"hidden of 3");
  Grid->HideColumn(3);
  Grid->SetRowHeights(1, 33);
  Grid->SortSettings()->SetNormalCellsOnly(true);
  EXPECT_EQ(SortOn(1, TSortDirection::sdAscending), (Texts{u"1", u"2", u"3", u"total"}));
  EXPECT_EQ(Grid->GetGridCell(1, 0), u"header");
  EXPECT_EQ(Read(0), (Texts{u"h1", u"h2", u"h3", u"h4"})) << "column 0 stays";
  EXPECT_EQ(Grid->GetGridCell(3, 3), u"hidden of 3") << "a hidden column's cell moves along";
  EXPECT_EQ(Grid->RowHeights(3), 33);
  // A check box column lists cleared boxes before set ones.
  Grid->UnHideColumnsAll();
  Grid->SetFixedFooters(0);
  Column({u"", u"", u""});
  for (int r = 1; r <= 3; ++r) {
    TCellGraphic* box = Grid->CreateCellGraphic(1, r);
    box->CellType = TCellType::ctCheckBox;
    box->CellBoolean = r != 2;
  }
  SortOn(1, TSortDirection::sdAscending);
  EXPECT_EQ(Read(2), (Texts{u"id1", u"id0", u"id2"}));
}

TEST_F(TAdvGridSortTest, UnsortingRestoresTheOrderBeforeTheFirstSortAlsoAfterFiltering) {
  Column({u"d", u"b", u"e", u"a", u"c"});
  const Texts original = Read(2);
  SortOn(1, TSortDirection::sdAscending);
  SortOn(2, TSortDirection::sdDescending);
  SortOn(1, TSortDirection::sdDescending);
  TFilterData* condition = Grid->Filter()->Add();
  condition->SetColumn(1);
  condition->SetCondition(u"!b");
  Grid->SetFilterActive(true);
  Check();
  Grid->QUnSort();
  Check();
  EXPECT_EQ(Read(2), (Texts{u"id0", u"id2", u"id3", u"id4"}));
  Grid->SetFilterActive(false);
  Check();
  EXPECT_EQ(Read(2), original);
}

TEST_F(TAdvGridSortTest, TheFocusFollowsItsRowWithMoveRowOnSort) {
  Column({u"c", u"a", u"b"});
  Grid->FocusCell(1, 1);  // "c"
  Grid->Navigation()->SetMoveRowOnSort(true);
  SortOn(1, TSortDirection::sdAscending);
  EXPECT_EQ(Grid->Row(), 3);
  Grid->Navigation()->SetMoveRowOnSort(false);
  std::vector<std::pair<int, int>> updates;
  Grid->OnRowUpdate = [&updates](TObject*, int from, int to) { updates.push_back({from, to}); };
  SortOn(1, TSortDirection::sdDescending);
  EXPECT_EQ(Grid->Row(), 3) << "the same row index";
  EXPECT_EQ(updates, (std::vector<std::pair<int, int>>{{3, 3}}));
}

// Rows added and removed after a sort (here the floating footer's own row, then a data row) bring
// the count back to the sort's; the unsort must not order the rows by entries that belonged to
// other rows, which carried a data row into the footer's place and the footer among the data.
TEST_F(TAdvGridSortTest, AnUnsortAfterRowsCameAndWentKeepsTheFooterLast) {
  Column({u"d", u"b", u"e", u"a", u"c"});
  SortOn(1, TSortDirection::sdDescending);
  Grid->SetRowCount(Grid->RowCount() + 1);
  Grid->FloatingFooter()->SetFooterStyle(TFooterStyle::fsFixedLastRow);
  Grid->FloatingFooter()->SetVisible(true);
  Grid->SetGridCell(2, Grid->RowCount() - 1, u"footer");
  Grid->RemoveRows(1, 1);  // "e"
  Check();
  const Texts before = Read(2);
  Grid->QUnSort();
  Check();
  EXPECT_EQ(Read(2), before) << "no order from before these rows to go back to";
  EXPECT_EQ(Grid->GetGridCell(1, 0), u"header");
  // The next sort numbers the rows afresh, and its unsort goes back to the order it found.
  SortOn(1, TSortDirection::sdAscending);
  Grid->QUnSort();
  Check();
  EXPECT_EQ(Read(2), before);
}

// Each row's unsort entry is its record's: it goes with the record through a move, a hide and
// a show, and a row without one (put in after the sort, or hidden before it) leaves the grid
// with no order to go back to until the next sort numbers the rows afresh.
TEST_F(TAdvGridSortTest, UnsortingFollowsEachRecordThroughMovesHidingAndInserts) {
  const Texts original{u"id0", u"id1", u"id2", u"id3", u"id4"};
  struct Case {
    const char* Name;
    std::function<void(TAdvGridSortTest&)> Steps;
    bool Unsorts;  // false: the unsort has no order and leaves the rows as they are
    Texts Expected;
  } cases[] = {
      {"a row moved while sorted",
       [](TAdvGridSortTest& t) {
         t.SortOn(1, TSortDirection::sdAscending);
         t.Grid->MoveRow(1, 4);
       },
       true, original},
      {"rows hidden, sorted again, shown",
       [](TAdvGridSortTest& t) {
         t.SortOn(1, TSortDirection::sdAscending);
         t.Grid->HideRows(2, 3);
         t.SortOn(1, TSortDirection::sdDescending);
         t.Grid->UnHideRowsAll();
       },
       true, original},
      {"unsorted while rows hidden, then shown",
       [](TAdvGridSortTest& t) {
         t.SortOn(1, TSortDirection::sdDescending);
         t.Grid->HideRows(1, 2);
         t.Grid->QUnSort();
         t.Check();
         t.Grid->UnHideRowsAll();
       },
       true, original},
      {"only the sort column's cells move",
       [](TAdvGridSortTest& t) {
         t.Grid->SortSettings()->SetSingleColumn(true);
         t.SortOn(2, TSortDirection::sdDescending);
         t.Grid->SortSettings()->SetSingleColumn(false);
       },
       true, original},
      {"a row inserted while sorted",
       [](TAdvGridSortTest& t) {
         t.SortOn(1, TSortDirection::sdAscending);
         t.Grid->InsertRows(2, 1, true);
       },
       false, {u"id3", u"", u"id1", u"id4", u"id0", u"id2"}},
      {"a record hidden before the first sort, shown after it",
       [](TAdvGridSortTest& t) {
         t.Grid->HideRows(2, 2);
         t.SortOn(1, TSortDirection::sdAscending);
         t.Grid->UnHideRowsAll();
       },
       false, {u"id3", u"id1", u"id4", u"id0", u"id2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetRowCount(2);  // a new count: no entries left from the case before
    Column({u"d", u"b", u"e", u"a", u"c"});
    c.Steps(*this);
    Check();
    const AdvUtil::TSortIndexList* entries = Grid->RowIndexList();
    EXPECT_EQ(entries->Count(), c.Unsorts ? Grid->RowCount() : 0);
    Grid->QUnSort();
    Check();
    EXPECT_EQ(Read(2), c.Expected);
    // The next sort numbers the rows afresh; its unsort goes back to the order it found.
    const Texts found = Read(2);
    SortOn(1, TSortDirection::sdDescending);
    Grid->QUnSort();
    Check();
    EXPECT_EQ(Read(2), found);
  }
}

}  // namespace
}  // namespace advgridtest
