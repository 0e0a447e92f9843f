// A sort's order against the cell comparison: whatever keys a sort keeps for a column (one number
// a row where every pair compares alike, full keys for mixed columns), the rows must end in the
// order a stable merge by CompareRows gives: same collation, case rule, blanks, direction, and
// ties falling to the columns on the right.
#include <functional>

#include "controls/grid/rows/SortKeys.h"
#include "platform/rtl/NumberText.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

using Texts = std::vector<String>;

class TAdvGridSortOrderTest : public TAdvGridTest {
 public:
  // Column 1 the sorted values, column 2 the tie-breaking values, column 3 each row's id.
  void Rows(const Texts& values, const Texts& ties) {
    Grid->SetColCount(4);
    Grid->SetRowCount(static_cast<int>(values.size()) + 1);
    for (size_t i = 0; i < values.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      Grid->SetGridCell(1, r, values[i]);
      Grid->SetGridCell(2, r, ties[i % ties.size()]);
      Grid->SetGridCell(3, r, u"id" + IntToStr(static_cast<int>(i)));
    }
  }
  // The ids in the order a stable merge by the row comparison puts them, read before sorting.
  Texts ReferenceOrder(TSortDirection direction) {
    const int first = Grid->FixedRows();
    const int count = Grid->RowCount() - first;
    const int sign = direction == TSortDirection::sdAscending ? 1 : -1;
    const std::vector<int> order = AdvGridSort::StableOrder(count, [&](int i, int j) {
      return Grid->CompareRows(1, first + i, first + j) * sign;
    });
    Texts ids;
    for (int i : order) ids.push_back(Grid->GetGridCell(3, first + i));
    return ids;
  }
  Texts Ids() {
    Texts ids;
    for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r) ids.push_back(Grid->GetGridCell(3, r));
    return ids;
  }
};

TEST_F(TAdvGridSortOrderTest, EverySortAgreesWithTheRowComparison) {
  using Setup = std::function<void(TZozIvozedOrer*)>;
  auto style = [](TSortStyle s, String prefix = String(), String suffix = String()) -> Setup {
    return [=](TZozIvozedOrer* g) {
      g->OnGetFormat = [=](TObject*, int ACol, TSortStyle& st, String& p, String& x) {
        if (ACol != 1) return;
        st = s;
        p = prefix;
        x = suffix;
      };
    };
  };
  auto noCase = [](TZozIvozedOrer* g) { g->SortSettings()->SetIgnoreCase(true); };
  auto blanks = [](TSortBlankPosition position, Setup more = nullptr) -> Setup {
    return [=](TZozIvozedOrer* g) {
      g->SortSettings()->SetIgnoreBlanks(true);
      g->SortSettings()->SetBlankPos(position);
      if (more) more(g);
    };
  };
  auto both = [](Setup a, Setup b) -> Setup {
    return [=](TZozIvozedOrer* g) {
      a(g);
      b(g);
    };
  };
  const Texts names = {u"Зоран", u"ана", u"Ана", u"Борис", u"Зоран", u"", u"ана", u"АНА",
                       u"борис", u"", u"Živko", u"Зоран"};
  // Mixed: numbers, texts and blanks, so the tie column compares pair by pair.
  const Texts mixedTies = {u"2", u"10", u"б", u"", u"1", u"а", u"10"};
  const Texts numbers = {u"10", u"9", u"-1.5", u"1e3", u"9", u"0", u"2.50", u"2.5", u"9", u"-0"};
  struct Case {
    const char* name;
    Texts values;
    Texts ties;
    Setup setup;
  };
  const Case cases[] = {
      {"Cyrillic texts, case counts", names, mixedTies, nullptr},
      {"Cyrillic texts without case", names, mixedTies, noCase},
      {"without case, blanks first", names, {u"1", u"2"}, blanks(TSortBlankPosition::blFirst, noCase)},
      {"with case, blanks last", names, numbers, blanks(TSortBlankPosition::blLast)},
      {"numbers detected", numbers, names, nullptr},
      {"numbers as text without auto format", numbers, names,
       [](TZozIvozedOrer* g) { g->SortSettings()->SetAutoFormat(false); }},
      {"numbers with prefix and suffix, blanks last",
       {u"$5 kg", u"$40 kg", u"", u"$5 kg", u"abc", u"$-2 kg", u"$ kg"}, mixedTies,
       blanks(TSortBlankPosition::blLast, style(TSortStyle::ssNumeric, u"$", u" kg"))},
      {"financial with blanks first", {u"1,200.50", u"950", u"", u"1,200.5", u"x", u"-3"}, names,
       blanks(TSortBlankPosition::blFirst, style(TSortStyle::ssFinancial))},
      {"numbers, texts and blanks detected pair by pair",
       {u"5", u"abc", u"10", u"", u"Ана", u"2", u"abc", u"5"}, numbers, nullptr},
      {"dates detected pair by pair", {u"02/01/2024", u"12/31/2023", u"", u"01/01/2024", u"x"},
       mixedTies, nullptr},
      {"alphanumeric, all numbers", {u"10", u"9", u"100", u"9", u"09"}, names,
       style(TSortStyle::ssAlphaNumeric)},
      {"alphanumeric without case, all texts", {u"b", u"A", u"a", u"B", u"ж", u"Ж"}, numbers,
       style(TSortStyle::ssAlphaNumericNoCase)},
      {"alphanumeric, numbers and texts", {u"10", u"9a", u"9", u"a", u"10"}, names,
       style(TSortStyle::ssAlphaNumeric)},
      {"a tie column of the same texts in other case", names, names, both(noCase, style(TSortStyle::ssAlphaCase))},
  };
  for (const Case& c : cases) {
    for (const TSortDirection direction : {TSortDirection::sdAscending, TSortDirection::sdDescending}) {
      for (const bool full : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + (direction == TSortDirection::sdAscending ? ", up" : ", down") +
                     (full ? ", ties to the right" : ", stable ties"));
        Grid->SortSettings()->Assign(std::make_unique<TSortSettings>().get());
        Grid->SortSettings()->SetIgnoreCase(false);
        Grid->OnGetFormat = nullptr;
        Rows(c.values, c.ties);
        if (c.setup) c.setup(Grid);
        Grid->SortSettings()->SetColumn(1);
        Grid->SortSettings()->SetDirection(direction);
        Grid->SortSettings()->SetFull(full);
        const Texts expected = ReferenceOrder(direction);
        Grid->QSort();
        Check();
        EXPECT_EQ(Ids(), expected);
      }
    }
  }
}

// The tie column's keys are read for every row the first time two rows tie: one ignored column
// in between compares equal and passes the tie further right.
TEST_F(TAdvGridSortOrderTest, AnIgnoredColumnPassesTiesFurtherRight) {
  Rows({u"b", u"a", u"b", u"a"}, {u"2", u"1", u"1", u"2"});
  Grid->SetGridCell(3, 1, u"id9");  // the first row would sort last by its id
  Grid->IgnoredColumns()->Add(2);
  Grid->SortSettings()->SetColumn(1);
  Grid->QSort();
  Check();
  EXPECT_EQ(Ids(), (Texts{u"id1", u"id3", u"id2", u"id9"}));
}

}  // namespace
}  // namespace advgridtest
