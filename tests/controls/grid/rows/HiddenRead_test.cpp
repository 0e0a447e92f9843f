// Rows a filter hides, read while they are hidden: after each operation on the filtered grid
// every row must still read its own cells, a shown row by its display place, a hidden one through
// its record and by its real index, and the two indexes must map back and forth. The rows pass
// and fail in uneven runs and each row's value names its id, so a record given another row's
// cells, or a shown row read through the wrong real index, breaks a pairing or the shown or
// hidden lists.
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "platform/rtl/NumberText.h"
#include "platform/rtl/Streams.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

constexpr int kHiddenReadRows = 23;

bool HiddenReadPasses(int i) { return (i * 7) % 5 < 2; }
String HiddenReadValue(const String& id) { return u"v" + id; }
String HiddenReadMark(const String& id) {
  return id.empty() ? String() : HiddenReadPasses(StrToInt(id)) ? String(u"x") : String(u"y");
}

// What the grid must hold: ids in real order, which of them are hidden, and values that differ
// from "v" + id. An empty id is a row inserted empty.
struct THiddenReadModel {
  std::vector<String> Real;
  std::vector<String> Hidden;
  std::map<String, String> Values;
  bool RealOrderOpen = false;  // the operation orders the rows itself

  std::vector<String> Shown() const {
    std::vector<String> out;
    for (const String& id : Real)
      if (std::find(Hidden.begin(), Hidden.end(), id) == Hidden.end()) out.push_back(id);
    return out;
  }
  String Value(const String& id) const {
    auto at = Values.find(id);
    return at != Values.end() ? at->second : id.empty() ? String() : HiddenReadValue(id);
  }
};

THiddenReadModel HiddenReadFiltered() {
  THiddenReadModel m;
  for (int i = 1; i <= kHiddenReadRows; ++i) {
    m.Real.push_back(IntToStr(i));
    if (!HiddenReadPasses(i)) m.Hidden.push_back(IntToStr(i));
  }
  return m;
}

class TAdvGridHiddenReadTest : public TAdvGridTest {
 public:
  // One fixed row, then the data rows: id, pass mark, value.
  void Table() {
    Grid->Filter()->Clear();
    Grid->SetFilterActive(false);
    Grid->UnHideRowsAll();
    Grid->SetColCount(3);
    Grid->SetRowCount(kHiddenReadRows + 1);
    for (int i = 1; i <= kHiddenReadRows; ++i) {
      Grid->SetGridCell(0, i, IntToStr(i));
      Grid->SetGridCell(1, i, HiddenReadPasses(i) ? u"x" : u"y");
      Grid->SetGridCell(2, i, HiddenReadValue(IntToStr(i)));
    }
    TFilterData* condition = Grid->Filter()->Add();
    condition->SetColumn(1);
    condition->SetCondition(u"x");
    Grid->SetFilterActive(true);
  }

  // Reads every row three ways and compares them with each other and with the model.
  void Expect(const THiddenReadModel& m) {
    Check();
    std::vector<String> shown;
    for (int d = 1; d < Grid->RowCount(); ++d) {
      const int real = Grid->RealRowIndex(d);
      EXPECT_FALSE(Grid->IsHiddenRow(real)) << "display row " << d;
      EXPECT_EQ(Grid->DisplRowIndex(real), d) << "display row " << d;
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(Grid->GetAllCellText(c, real), Grid->GetGridCell(c, d)) << c << "," << d;
      const String id = Grid->GetGridCell(0, d);
      EXPECT_EQ(Grid->GetGridCell(1, d), HiddenReadMark(id)) << "row " << UTF8Encode(id);
      EXPECT_EQ(Grid->GetGridCell(2, d), m.Value(id)) << "row " << UTF8Encode(id);
      shown.push_back(id);
    }
    std::vector<String> hidden;
    for (int k = 0; k < Grid->HiddenRows().Count(); ++k) {
      const int real = Grid->HiddenRows().Items(k)->Idx();
      EXPECT_TRUE(Grid->IsHiddenRow(real)) << "real row " << real;
      TStrings* cells = Grid->GetHiddenRowItems(real);
      ASSERT_NE(cells, nullptr) << "real row " << real;
      ASSERT_EQ(cells->Count(), Grid->AllColCount()) << "real row " << real;
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(Grid->GetAllCellText(c, real), cells->Strings(c)) << c << ", real " << real;
      const String id = cells->Strings(0);
      EXPECT_EQ(cells->Strings(1), HiddenReadMark(id)) << "hidden row " << UTF8Encode(id);
      EXPECT_EQ(cells->Strings(2), m.Value(id)) << "hidden row " << UTF8Encode(id);
      hidden.push_back(id);
    }
    EXPECT_EQ(hidden, m.Hidden);
    if (m.RealOrderOpen) {
      std::vector<String> all;
      for (int r = 1; r < Grid->AllRowCount(); ++r) all.push_back(Grid->GetAllCellText(0, r));
      std::sort(all.begin(), all.end());
      std::vector<String> expected = m.Real;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(all, expected);
      return;
    }
    std::vector<String> real;
    for (int r = 1; r < Grid->AllRowCount(); ++r) real.push_back(Grid->GetAllCellText(0, r));
    EXPECT_EQ(real, m.Real);
    EXPECT_EQ(shown, m.Shown());
  }
};

TEST_F(TAdvGridHiddenReadTest, EveryRowReadsItsOwnCellsAfterEachOperationOnAFilteredGrid) {
  const THiddenReadModel filtered = HiddenReadFiltered();
  const String second = filtered.Shown()[1];  // display row 2
  struct TCase {
    const char* Name;
    std::function<void(TAdvGridHiddenReadTest&)> Act;
    std::function<THiddenReadModel()> Expected;
  };
  const TCase cases[] = {
      {"nothing", [](auto&) {}, [&] { return filtered; }},
      {"edit a shown cell", [](auto& t) { t.Grid->SetCells(2, 2, u"edited"); },
       [&] {
         auto m = filtered;
         m.Values[second] = u"edited";
         return m;
       }},
      {"insert a row before a shown one", [](auto& t) { t.Grid->InsertRows(2, 1, true); },
       [&] {
         auto m = filtered;
         m.Real.insert(std::find(m.Real.begin(), m.Real.end(), second), String());
         return m;
       }},
      {"delete a shown row", [](auto& t) { t.Grid->RemoveRows(2, 1); },
       [&] {
         auto m = filtered;
         m.Real.erase(std::find(m.Real.begin(), m.Real.end(), second));
         return m;
       }},
      {"sort the shown rows",
       [](auto& t) {
         t.Grid->SortSettings()->SetColumn(2);
         t.Grid->SortSettings()->SetDirection(TSortDirection::sdDescending);
         t.Grid->QSort();
       },
       [&] {
         auto m = filtered;
         m.RealOrderOpen = true;
         return m;
       }},
      {"unhide every row", [](auto& t) { t.Grid->UnHideRowsAll(); },
       [&] {
         auto m = filtered;
         m.Hidden.clear();
         return m;
       }},
      {"save the shown rows and load them back",
       [](auto& t) {
         TMemoryStream saved;
         t.Grid->SaveCellsToTextStream(&saved);
         saved.SetPosition(0);
         t.Grid->LoadCellsFromTextStream(&saved);
       },
       [&] { return filtered; }},
      // Columns put in or taken out change every hidden record's cells where they are held.
      {"insert a column before the values and take it out again",
       [](auto& t) {
         t.Grid->InsertCols(2, 1);
         t.Grid->RemoveCols(2, 1);
       },
       [&] { return filtered; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Table();
    Expect(filtered);
    c.Act(*this);
    Expect(c.Expected());
  }
}

TEST_F(TAdvGridHiddenReadTest, NarrowingAndUndoingLevelsKeepEachRowsCells) {
  Table();
  // A second level over the first: of the shown rows, those whose id holds a 1 stay.
  Grid->NarrowFilter(u"1", 0);
  THiddenReadModel narrowed = HiddenReadFiltered();
  for (const String& id : HiddenReadFiltered().Shown())
    if (id.find(u'1') == String::npos) narrowed.Hidden.push_back(id);
  std::sort(narrowed.Hidden.begin(), narrowed.Hidden.end(),
            [](const String& a, const String& b) { return StrToInt(a) < StrToInt(b); });
  ASSERT_LT(narrowed.Shown().size(), HiddenReadFiltered().Shown().size());
  Expect(narrowed);
  Grid->UnHideLastLevel();
  Expect(HiddenReadFiltered());
  Grid->SetFilterActive(false);
  THiddenReadModel all = HiddenReadFiltered();
  all.Hidden.clear();
  Expect(all);
}

}  // namespace
}  // namespace advgridtest
