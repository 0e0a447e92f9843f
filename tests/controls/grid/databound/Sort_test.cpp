// The data-bound grid's header-click sort hook, its column order in an INI file and the filter
// lists of its columns. In page mode a header click asks the program and sorts nothing; the
// column order is read from a real INI file and applied only when it is a whole permutation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/config/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/Input.h"
#include "tests/controls/grid/databound/DBAdvGridTestSupport.h"

namespace dbgridtest {
namespace {

class DBGridSortTest : public DBGridTest {
 public:
  void ClickHeader(int ACol) {
    const TRect r = Grid->CellRect(ACol, 0);
    const TPoint at = Grid->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    InjectMouseMove(at);
    RunScript();
    InjectMouseButton(TMouseButtonId::Left, true, at);
    RunScript();
    InjectMouseButton(TMouseButtonId::Left, false, at);
    RunScript();
    Script().AdvanceBy(1000);
    RunScript();
  }
  std::vector<int> DataSetIds() {
    std::vector<int> ids;
    for (const TDS::TRow& row : Data.Rows()) ids.push_back(IdOf(row));
    return ids;
  }
};

// In page mode the cells are a window on the records, not the records: a header click never
// moves them nor the dataset. The program is asked (OnCanSort); a click it lets through shows
// the sort column and direction and is told (OnClickSort), so that the program can order the
// records itself; a vetoed click changes nothing.
TEST_F(DBGridSortTest, AHeaderClickInPageModeAsksTheProgramAndMovesNoCells) {
  enum class THandler { None, Allows, Vetoes };
  struct TCase {
    const char* Name;
    THandler Handler;
    int Col;
    bool Fires;
    int SortColumn;  // afterwards, with the direction below
    TSortDirection Direction;
    int ClickSorts;  // OnClickSort's column, -2 when not fired
  } cases[] = {
      {"no handler", THandler::None, 2, false, 2, TSortDirection::sdAscending, 2},
      {"a handler that lets the sort run, on the sorted column", THandler::Allows, 2, true, 2,
       TSortDirection::sdDescending, 2},
      {"a handler that lets the sort run, on another column", THandler::Allows, 3, true, 3,
       TSortDirection::sdAscending, 3},
      {"a handler that vetoes", THandler::Vetoes, 2, true, 3, TSortDirection::sdAscending, -2},
  };
  Fill(8);
  Open();
  Grid->SortSettings()->SetShow(true);
  Data.MoveBy(3);
  // What the grid keeps per row of the page stays with its row.
  Grid->SetRowHeights(3, 41);
  Check();
  const std::vector<int> idsBefore = DataSetIds();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<int> fired;
    int clickSorted = -2;
    Grid->OnCanSort = nullptr;
    if (c.Handler != THandler::None) {
      const bool allow = c.Handler == THandler::Allows;
      Grid->OnCanSort = [&fired, allow](TObject*, int ACol, bool& doSort) {
        fired.push_back(ACol);
        doSort = allow;
      };
    }
    Grid->OnClickSort = [&clickSorted](TObject*, int ACol) { clickSorted = ACol; };
    const int row = Grid->Row();
    ClickHeader(c.Col);
    Check();
    EXPECT_EQ(fired, c.Fires ? std::vector<int>{c.Col} : std::vector<int>{});
    EXPECT_EQ(clickSorted, c.ClickSorts);
    EXPECT_EQ(Grid->SortSettings()->Column(), c.SortColumn);
    EXPECT_EQ(Grid->SortSettings()->Direction(), c.Direction);
    // Neither the dataset nor the rows moved: row r still shows record r.
    EXPECT_EQ(DataSetIds(), idsBefore);
    EXPECT_EQ(Data.RecNo(), 4);
    EXPECT_EQ(Grid->Row(), row);
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(Shown(1, r), IntToStr(r)) << "row " << r;
    EXPECT_EQ(Grid->RowHeights(3), 41);
  }
}

TEST_F(DBGridSortTest, TheSortFormatComesFromTheItemThenTheProgram) {
  Fill(2);
  Open();
  TDBGridColumnItem* item = Grid->Columns()->Items(2);
  item->SortStyle = TSortStyle::ssNumeric;
  item->SortPrefix = u"№";
  item->SortSuffix = u" грн";
  TSortStyle style = TSortStyle::ssAutomatic;
  String prefix, suffix;
  Grid->GetCellFormat(2, style, prefix, suffix);
  EXPECT_EQ(style, TSortStyle::ssNumeric);
  EXPECT_EQ(prefix, u"№");
  EXPECT_EQ(suffix, u" грн");
  // The program's OnGetFormat sees the item's format and has the last word.
  Grid->OnGetFormat = [](TObject*, int ACol, TSortStyle& AStyle, String& APrefix, String&) {
    if (AStyle == TSortStyle::ssNumeric && ACol == 2) AStyle = TSortStyle::ssAlphabetic;
    APrefix += u"!";
  };
  Grid->GetCellFormat(2, style, prefix, suffix);
  EXPECT_EQ(style, TSortStyle::ssAlphabetic);
  EXPECT_EQ(prefix, u"№!");
  // A column past the items keeps what it was given, then the program's answer.
  style = TSortStyle::ssDate;
  prefix = String();
  Grid->GetCellFormat(9, style, prefix, suffix);
  EXPECT_EQ(style, TSortStyle::ssDate);
  EXPECT_EQ(prefix, u"!");
}

// --- Column order -------------------------------------------------------------------------------

class DBGridColumnOrderTest : public DBGridSortTest {
 public:
  DBGridColumnOrderTest() {
    Folder = std::filesystem::temp_directory_path() /
             ("dbgrid-order-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Folder);
    IniPath = (Folder / "grid.ini").string();
  }
  ~DBGridColumnOrderTest() override { std::filesystem::remove_all(Folder); }

  void UseIni(TDBAdvGrid* grid) {
    grid->ColumnSize()->SetKey(UTF8ToString(IniPath));
    grid->ColumnSize()->SetSection(u"Заказы");
  }
  void WriteIni(const std::string& body) {
    std::ofstream out(IniPath, std::ios::trunc);
    out << "[Заказы]\n" << body;
  }
  std::vector<String> Keys() {
    TIniFile ini(UTF8ToString(IniPath));
    std::vector<String> keys;
    for (int n = 0; n < 4; ++n) keys.push_back(ini.ReadString(u"Заказы", u"CP" + IntToStr(n), u"-"));
    return keys;
  }
  // The fields the columns show, left to right (the indicator column as "").
  std::vector<String> FieldOrder(TDBAdvGrid* grid) {
    std::vector<String> names;
    for (int c = 0; c < grid->AllColCount(); ++c) names.push_back(grid->Columns()->Items(c)->FieldName());
    return names;
  }

  std::filesystem::path Folder;
  std::string IniPath;
};

TEST_F(DBGridColumnOrderTest, ADraggedOrderIsSavedAndRestoredIntoAFreshGrid) {
  Fill(5);
  Open();
  UseIni(Grid);
  // Columns 1 and 2 exchanged, as by dragging.
  Grid->MoveColumn(1, 2);
  const std::vector<String> dragged = {u"", u"name", u"id", u"amount"};
  ASSERT_EQ(FieldOrder(Grid), dragged);
  Grid->SaveColPositions();
  EXPECT_EQ(Keys(), (std::vector<String>{u"0", u"2", u"1", u"3"}));
  // The string grid's own keys are not written.
  TIniFile ini(UTF8ToString(IniPath));
  EXPECT_FALSE(ini.ValueExists(u"Заказы", u"Pos0"));
  EXPECT_FALSE(ini.ValueExists(u"Заказы", u"Col0"));

  auto* fresh = new TTestDBGrid(Form);
  fresh->SetParent(Form);
  fresh->AutoRemoveColumns = false;
  fresh->SetBounds(10, 400, 480, 200);
  TDataSource source(nullptr);
  source.SetDataSet(&Data);
  fresh->SetDataSource(&source);
  UseIni(fresh);
  fresh->LoadColPositions();
  advgridtest::CheckGridInvariants(fresh);
  EXPECT_EQ(FieldOrder(fresh), dragged);
  EXPECT_EQ(fresh->GetCellText(2, 1), u"1");
  EXPECT_EQ(fresh->GetCellText(1, 1), u"Запис 1");
  // Saving again writes the same keys; loading twice changes nothing.
  std::filesystem::remove(IniPath);
  fresh->SaveColPositions();
  EXPECT_EQ(Keys(), (std::vector<String>{u"0", u"2", u"1", u"3"}));
  fresh->LoadColPositions();
  EXPECT_EQ(FieldOrder(fresh), dragged);
  fresh->SetDataSource(nullptr);
}

TEST_F(DBGridColumnOrderTest, AStoredOrderReplacesAnyEarlierMove) {
  Fill(5);
  Open();
  UseIni(Grid);
  Grid->MoveColumn(3, 1);
  ASSERT_EQ(FieldOrder(Grid), (std::vector<String>{u"", u"amount", u"id", u"name"}));
  WriteIni("CP0=0\nCP1=3\nCP2=1\nCP3=2\n");
  // The stored order names designed positions: amount, id, name after the indicator.
  Grid->LoadColPositions();
  advgridtest::CheckGridInvariants(Grid);
  EXPECT_EQ(FieldOrder(Grid), (std::vector<String>{u"", u"amount", u"id", u"name"}));
  WriteIni("CP0=0\nCP1=2\nCP2=3\nCP3=1\n");
  Grid->LoadColPositions();
  advgridtest::CheckGridInvariants(Grid);
  EXPECT_EQ(FieldOrder(Grid), (std::vector<String>{u"", u"name", u"amount", u"id"}));
  // And the designed order once more.
  WriteIni("CP0=0\nCP1=1\nCP2=2\nCP3=3\n");
  Grid->LoadColPositions();
  Check();
  EXPECT_EQ(FieldOrder(Grid), (std::vector<String>{u"", u"id", u"name", u"amount"}));
}

TEST_F(DBGridColumnOrderTest, AnOrderThatIsNotAWholePermutationChangesNothing) {
  struct TCase {
    const char* Name;
    const char* Body;
  } cases[] = {
      {"a key missing (a grid of three columns stored it)", "CP0=0\nCP1=2\nCP2=1\n"},
      {"only two keys", "CP0=1\nCP1=0\n"},
      {"a column named twice", "CP0=0\nCP1=2\nCP2=2\nCP3=1\n"},
      {"a column past the items", "CP0=0\nCP1=2\nCP2=4\nCP3=1\n"},
      {"a negative index", "CP0=0\nCP1=-1\nCP2=2\nCP3=1\n"},
      {"not a number", "CP0=0\nCP1=two\nCP2=3\nCP3=1\n"},
      {"hexadecimal", "CP0=0\nCP1=$2\nCP2=3\nCP3=1\n"},
      {"an empty value", "CP0=0\nCP1=\nCP2=3\nCP3=1\n"},
      {"an overflowing number", "CP0=0\nCP1=4294967298\nCP2=3\nCP3=1\n"},
      {"no section", ""},
  };
  Fill(5);
  Open();
  UseIni(Grid);
  Grid->MoveColumn(2, 3);
  const std::vector<String> moved = {u"", u"id", u"amount", u"name"};
  ASSERT_EQ(FieldOrder(Grid), moved);
  const String amountOf3 = Shown(2, 3);
  ASSERT_FALSE(amountOf3.empty());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteIni(c.Body);
    EXPECT_NO_THROW(Grid->LoadColPositions());
    Check();
    EXPECT_EQ(FieldOrder(Grid), moved);
    EXPECT_EQ(Shown(2, 3), amountOf3);
  }
  // A missing file is read as empty and is not created.
  std::filesystem::remove(IniPath);
  Grid->LoadColPositions();
  EXPECT_EQ(FieldOrder(Grid), moved);
  EXPECT_FALSE(std::filesystem::exists(IniPath));
}

TEST_F(DBGridColumnOrderTest, TheOrderIsKeptInTheIniFileWhateverTheLocationSays) {
  Fill(3);
  Open();
  UseIni(Grid);
  Grid->ColumnSize()->SetLocation(TColumnSizeLocation::clRegistry);
  Grid->MoveColumn(3, 1);
  Grid->SaveColPositions();
  EXPECT_EQ(Keys(), (std::vector<String>{u"0", u"3", u"1", u"2"}));
  // Without a file name or a section nothing is read or written.
  std::filesystem::remove(IniPath);
  Grid->ColumnSize()->SetSection(String());
  Grid->SaveColPositions();
  EXPECT_FALSE(std::filesystem::exists(IniPath));
}

// --- Filter lists -------------------------------------------------------------------------------

TEST_F(DBGridSortTest, AFilterListIsTheItemsLinesThenWhatTheProgramMakesOfThem) {
  Fill(4);
  Open();
  Grid->SetFilterDropDownAuto(true);
  Grid->Columns()->Items(2)->Filter()->Add(u"Запис 1");
  Grid->Columns()->Items(2)->Filter()->Add(u"Запис 3");
  TStringList list;
  list.Add(u"left over");
  // Page-mode cells hold no records: only the item's lines, not the cells' values.
  EXPECT_TRUE(Grid->GetColumnFilter(2, &list));
  EXPECT_EQ(list.Text(), u"Запис 1\nЗапис 3\n");
  EXPECT_TRUE(Grid->GetColumnFilter(2, nullptr));
  EXPECT_FALSE(Grid->GetColumnFilter(1, &list));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(Grid->GetColumnFilter(1, nullptr));
  std::vector<int> asked;
  Grid->OnGetColumnFilter = [&asked](TObject*, int ACol, TStrings* filter) {
    asked.push_back(ACol);
    filter->Add(u"Інше");
  };
  EXPECT_TRUE(Grid->GetColumnFilter(2, &list));
  EXPECT_EQ(list.Text(), u"Запис 1\nЗапис 3\nІнше\n");
  // A column without lines gets the program's.
  EXPECT_TRUE(Grid->GetColumnFilter(3, &list));
  EXPECT_EQ(list.Text(), u"Інше\n");
  EXPECT_EQ(asked, (std::vector<int>{2, 3}));
}

}  // namespace
}  // namespace dbgridtest
