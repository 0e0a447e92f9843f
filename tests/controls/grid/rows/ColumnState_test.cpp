// Column widths and order kept in an INI file or the registry: what is written, which stored values
// are taken and which are refused, round trips with hidden columns (cells travel with their
// columns), the store's errors on each path, and the scaling of the grid's extra fonts.
#include <sys/stat.h>

#include <optional>

#include "controls/grid/rows/ColumnState.h"
#include "platform/config/IniFiles.h"
#include "platform/gdi/GraphicsObjects.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Application.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/platform/ui/SettingsTestSupport.h"

namespace advgridtest {
namespace {

// An INI store over a list of lines that outlives it: read from the lines, written back to them.
class TLinesIniFile : public TMemIniFile {
 public:
  // The base class is given a path that does not exist, so what the store holds comes from
  // SetStrings. The list is borrowed, not copied for good: UpdateFile writes to the same list
  // later.
  explicit TLinesIniFile(TStringList* lines)
      : TMemIniFile(u"/nonexistent-column-state/grid.ini"), FLines(lines) {
    SetStrings(lines);
  }
  // Takes the place of writing a file. A save made through a store that is soon destroyed stays
  // visible in the list, which is where the tests look for it.
  void UpdateFile() override { GetStrings(FLines); }

 private:
  TStringList* FLines;
};

// Puts itself between the grid and its store: the grid asks for a store through
// CreateColumnStateStore, and a test decides with Lines whether that is the list in memory or the
// file or registry entry the grid would open by itself.
class TStoreGrid : public TTestAdvGrid {
 public:
  using TTestAdvGrid::TTestAdvGrid;
  TStringList* Lines = nullptr;  // the store's lines; none: the grid's own store
  // Counts requests for either kind of store and starts at 0 in each new grid, so FreshGrid resets
  // it too.
  int StoresOpened = 0;
  std::unique_ptr<TCustomIniFile> CreateColumnStateStore() override {
    ++StoresOpened;
    // A new store is made over the same list on each request and belongs to the caller; what lasts
    // from a save to a later load is the list.
    if (Lines) return std::make_unique<TLinesIniFile>(Lines);
    return TZozIvozedOrer::CreateColumnStateStore();
  }
};

class GridColumnState : public TAdvGridTest {
 public:
  // Grid and Store point at one object. Store gives access to the members TStoreGrid adds, so the
  // two must be replaced or cleared together.
  GridColumnState() { Grid = Store = MakeGrid(); }
  // Without a parent the grid has no window until it is given one.
  TStoreGrid* MakeGrid(bool parented = true) {
    auto* grid = new TStoreGrid(Form);
    if (parented) grid->SetParent(Form);
    grid->SetScrollBars(ssNone);
    grid->SetBounds(10, 10, 500, 300);
    grid->ColumnSize()->SetKey(u"grid.ini");
    grid->ColumnSize()->SetSection(u"Columns");
    // From here on saves and loads go to the fixture's list. Tests of a real file or of the
    // registry set Store->Lines to null after making the grid.
    grid->Lines = &Lines;
    return grid;
  }
  // A new grid with the columns "c:r" and no moves; the old one goes.
  void FreshGrid(int cols, bool parented = true) {
    // Deleting a grid whose saving is switched on can write to its store, and Lines is not cleared
    // here. Tests that need known lines therefore call SetLines after FreshGrid.
    delete Grid;
    Grid = Store = MakeGrid(parented);
    Fill(cols, 3);
  }
  void SetLines(std::initializer_list<const char16_t*> lines) {
    Lines.Clear();
    for (const char16_t* line : lines) Lines.Add(line);
  }
  std::vector<String> LineList() {
    std::vector<String> out;
    for (int i = 0; i < Lines.Count(); ++i) out.push_back(Lines.Strings(i));
    return out;
  }
  // Entry i is the original number of the column now at real place i, hidden columns included.
  // Moving column 0 of three to place 2 gives 1, 2, 0.
  std::vector<int> Order() {
    std::vector<int> out;
    const AdvUtil::TIntList* order = Grid->ColumnOrder();
    for (int i = 0; i < order->Count(); ++i) out.push_back(order->Items(i));
    return out;
  }
  // The original column of each real column, read from the header row's "c:0" texts.
  std::vector<String> Headers() {
    std::vector<String> out;
    for (int c = 0; c < Grid->AllColCount(); ++c) out.push_back(Grid->GetGridCell(c, 0));
    return out;
  }
  // Goes by display column, so hidden columns are left out, whereas Headers and Order run over the
  // real ones.
  std::vector<int> Widths() {
    std::vector<int> out;
    for (int d = 0; d < Grid->ColCount(); ++d) out.push_back(Grid->ColWidths(d));
    return out;
  }

  TStringList Lines;
  TStoreGrid* Store = nullptr;
};

TEST_F(GridColumnState, SavingWritesEachShownWidthAndEachOrderEntry) {
  FreshGrid(3);
  Grid->SetColWidths(0, 40);
  Grid->SetColWidths(1, 50);
  Grid->SetColWidths(2, 60);
  Grid->SaveColSizes();
  EXPECT_EQ(LineList(), (std::vector<String>{u"[Columns]", u"Col0=40", u"Col1=50", u"Col2=60"}));
  // The order becomes 1, 2, 0, and PosN holds the original column at place N. The Col lines keep
  // their old values below because SaveColPositions writes no widths.
  Grid->MoveColumn(0, 2);
  Check();
  Grid->SaveColPositions();
  EXPECT_EQ(LineList(), (std::vector<String>{u"[Columns]", u"Col0=40", u"Col1=50", u"Col2=60",
                                             u"Pos0=1", u"Pos1=2", u"Pos2=0"}));
  // A grid with fewer columns drops the entries it no longer has, so that its order still reads.
  SetLines({u"[Columns]", u"Pos0=0", u"Pos1=1", u"Pos2=2", u"Pos3=3", u"Pos4=4"});
  Grid->SaveColPositions();
  EXPECT_EQ(LineList(), (std::vector<String>{u"[Columns]", u"Pos0=1", u"Pos1=2", u"Pos2=0"}));
}

// One of key and section is missing in each case. The stored lines are valid, so a load that went
// ahead would show as width 11 or a reversed order, and a save as a changed list.
TEST_F(GridColumnState, NothingIsOpenedWithoutAKeyOrASection) {
  struct Case {
    const char16_t* key;
    const char16_t* section;
  };
  for (const Case& c : {Case{u"grid.ini", u""}, Case{u"", u"Columns"}}) {
    SCOPED_TRACE(testing::Message() << "key empty " << (*c.key == 0));
    FreshGrid(3);
    SetLines({u"[Columns]", u"Col0=11", u"Pos0=2", u"Pos1=1", u"Pos2=0"});
    Grid->ColumnSize()->SetSave(true);
    Grid->ColumnSize()->SetKey(c.key);
    Grid->ColumnSize()->SetSection(c.section);
    Grid->LoadColSizes();
    Grid->LoadColPositions();
    Grid->SaveColSizes();
    Grid->SaveColPositions();
    EXPECT_EQ(Store->StoresOpened, 0);
    EXPECT_NE(Grid->ColWidths(0), 11);
    EXPECT_EQ(Headers(), (std::vector<String>{u"0:0", u"1:0", u"2:0"}));
    EXPECT_EQ(Lines.Count(), 5);
  }
}

// Every case stores Col0=77 too: refusing the order never refuses the widths.
TEST_F(GridColumnState, StoredOrderIsTakenOnlyAsAWholePermutation) {
  struct Case {
    const char* name;
    std::vector<const char16_t*> pos;
    bool taken;
  };
  // Each refused list breaks one rule. Read leniently, 0x0 would be 0 and complete the permutation
  // 3, 0, 2, 1, so that case fails unless digits alone are accepted. "Fewer columns" and "extra
  // entry" are whole permutations, but of 3 and 5 columns, not 4.
  const Case cases[] = {
      {"a permutation", {u"Pos0=3", u"Pos1=0", u"Pos2=2", u"Pos3=1"}, true},
      {"letters", {u"Pos0=3", u"Pos1=x", u"Pos2=2", u"Pos3=1"}, false},
      {"negative", {u"Pos0=3", u"Pos1=-5", u"Pos2=2", u"Pos3=1"}, false},
      {"huge", {u"Pos0=3", u"Pos1=99999999999", u"Pos2=2", u"Pos3=1"}, false},
      {"hexadecimal", {u"Pos0=3", u"Pos1=0x0", u"Pos2=2", u"Pos3=1"}, false},
      {"duplicate", {u"Pos0=3", u"Pos1=3", u"Pos2=2", u"Pos3=1"}, false},
      {"out of range", {u"Pos0=3", u"Pos1=4", u"Pos2=2", u"Pos3=1"}, false},
      {"missing middle", {u"Pos0=3", u"Pos1=0", u"Pos3=1"}, false},
      {"extra entry", {u"Pos0=3", u"Pos1=0", u"Pos2=2", u"Pos3=1", u"Pos4=4"}, false},
      {"no Pos0", {u"Pos1=0", u"Pos2=2", u"Pos3=1"}, false},
      {"fewer columns", {u"Pos0=2", u"Pos1=0", u"Pos2=1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshGrid(4);
    // With an order that is already changed, a refused load can be told from one that falls back
    // to 0, 1, 2, 3.
    Grid->MoveColumn(1, 3);  // the order before loading is 0 2 3 1
    SetLines({u"[Columns]", u"Col0=77"});
    for (const char16_t* line : c.pos) Lines.Add(line);
    const std::vector<String> before = Headers();
    Grid->LoadColPositions();
    Grid->LoadColSizes();
    Check();
    EXPECT_EQ(Grid->ColWidths(0), 77);
    if (c.taken) {
      // Stored numbers name original columns, not places in the order before loading: 3, 0, 2, 1
      // replaces 0, 2, 3, 1 outright instead of being applied on top of it.
      EXPECT_EQ(Order(), (std::vector<int>{3, 0, 2, 1}));
      EXPECT_EQ(Headers(), (std::vector<String>{u"3:0", u"0:0", u"2:0", u"1:0"}));
    } else {
      EXPECT_EQ(Order(), (std::vector<int>{0, 2, 3, 1}));
      EXPECT_EQ(Headers(), before);
    }
  }
}

TEST_F(GridColumnState, OnlyPlainWidthsWithinRangeAreTaken) {
  struct Case {
    const char16_t* value;
    int expected;  // -1: the width stays
  };
  // The accepted range is 0 to 32767, both ends included, written in digits alone. Signs, inner
  // blanks, both hexadecimal forms and an empty value leave the width at 33.
  const Case cases[] = {
      {u"0", 0},        {u"120", 120},  {u"32767", 32767}, {u"32768", -1},   {u"-5", -1},
      {u"99999999999", -1}, {u"abc", -1}, {u"$20", -1},    {u"0x20", -1},    {u"", -1},
      {u"+40", -1},     {u"4 0", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    FreshGrid(3);
    Grid->SetColWidths(1, 33);
    // A good value beside the tested one shows that a refused width does not stop the others from
    // loading.
    SetLines({u"[Columns]", u"Col0=21"});
    Lines.Add(String(u"Col1=") + c.value);
    Grid->LoadColSizes();
    EXPECT_EQ(Grid->ColWidths(0), 21);
    EXPECT_EQ(Grid->ColWidths(1), c.expected < 0 ? 33 : c.expected);
    EXPECT_EQ(Grid->ColWidths(2), Grid->DefaultColWidth()) << "a column with no stored width";
  }
}

// Column 0 goes to the end and two columns are hidden; a fresh grid with the same columns hidden
// takes the order, its cells travel with their columns, and the hidden ones stay hidden.
TEST_F(GridColumnState, OrderAndWidthsRoundTripThroughAFileAndTheRegistry) {
  TTempFolder temp;
  // Sends whatever is kept under the user's configuration folder to the temporary one. Declared
  // after temp, so it is destroyed before the folder it points to.
  TEnvGuard config{"XDG_CONFIG_HOME", temp.Path()};
  struct Case {
    const char* name;
    TColumnSizeLocation location;
    String key;
  };
  const Case cases[] = {
      {"INI file", TColumnSizeLocation::clIniFile, temp.FileName("columns.ini")},
      {"registry", TColumnSizeLocation::clRegistry, u"Software\\Records\\Grid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Run once to save and once to load, so nothing but the store can carry the state from the
    // first grid to the second. The section stays the one MakeGrid set.
    auto prepare = [&] {
      FreshGrid(6);
      Store->Lines = nullptr;
      Grid->ColumnSize()->SetLocation(c.location);
      Grid->ColumnSize()->SetKey(c.key);
    };
    prepare();
    Grid->MoveColumn(0, 5);
    // HideColumn takes a real place, so hiding place 1 does not shift place 4 in the next call.
    Grid->HideColumn(1);  // original column 2
    Grid->HideColumn(4);  // original column 5
    Check();
    // Four columns are shown, the originals 1, 3, 4 and 0, and they get the widths 30, 31, 32 and
    // 33.
    for (int d = 0; d < Grid->ColCount(); ++d) Grid->SetColWidths(d, 30 + d);
    const std::vector<String> headers = Headers();
    const std::vector<int> order = Order();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 0}));
    Grid->SaveColPositions();
    Grid->SaveColSizes();

    prepare();
    // This grid has not been moved yet, so real places 2 and 5 are the original columns 2 and 5,
    // the same ones hidden before saving. Once the order is loaded they stand at 1 and 4.
    Grid->HideColumn(2);
    Grid->HideColumn(5);
    // Widths are stored by shown place, so the order goes in first. Loaded the other way round,
    // widths travelling with their columns would end as 31, 32, 33, 30.
    Grid->LoadColPositions();
    Grid->LoadColSizes();
    Check();
    EXPECT_EQ(Order(), order);
    EXPECT_EQ(Headers(), headers);
    EXPECT_TRUE(Grid->IsHiddenColumn(1));
    EXPECT_TRUE(Grid->IsHiddenColumn(4));
    EXPECT_EQ(Grid->ColCount(), 4);
    EXPECT_EQ(Widths(), (std::vector<int>{30, 31, 32, 33}));
    EXPECT_EQ(Grid->GetGridCell(5, 2), u"0:2") << "every row travels";

    // Resetting the order also brings the two hidden columns back, hence 6 shown columns.
    Grid->ResetColumnOrder();
    Check();
    EXPECT_EQ(Grid->ColCount(), 6);
    EXPECT_EQ(Headers(), (std::vector<String>{u"0:0", u"1:0", u"2:0", u"3:0", u"4:0", u"5:0"}));
  }
}

TEST_F(GridColumnState, StoreErrorsPassOnFromCallsAndAreReportedOrDroppedOtherwise) {
  TTempFolder temp;
  FreshGrid(3);
  Store->Lines = nullptr;
  Grid->ColumnSize()->SetLocation(TColumnSizeLocation::clIniFile);
  // A folder that does not exist cannot take the file.
  Grid->ColumnSize()->SetKey(temp.FileName("missing/columns.ini"));
  // A direct call lets the store's exception reach its caller, on saving and on loading alike.
  EXPECT_THROW(Grid->SaveColSizes(), EIniFileException);
  EXPECT_THROW(Grid->SaveColPositions(), EIniFileException);

  // A file that cannot be read: a folder in its place.
  ASSERT_EQ(::mkdir(temp.File("folder.ini").c_str(), 0700), 0);
  Grid->ColumnSize()->SetKey(temp.FileName("folder.ini"));
  EXPECT_ANY_THROW(Grid->LoadColSizes());

  // The grid starts without a parent so that its window, and the load that comes with it, is made
  // later, when the handler is in place.
  FreshGrid(3, false);
  Store->Lines = nullptr;
  Grid->ColumnSize()->SetLocation(TColumnSizeLocation::clIniFile);
  Grid->ColumnSize()->SetKey(temp.FileName("folder.ini"));
  std::vector<String> reported;
  // The handler holds references to locals of this test, so it has to be taken off the global
  // Application before the test returns.
  Application->OnException = [&](TObject* sender, const Exception& e) {
    EXPECT_EQ(sender, Grid);
    reported.push_back(e.Message());
  };
  Grid->ColumnSize()->SetSave(true);
  Grid->SetColWidths(1, 44);
  Grid->SetParent(Form);
  Grid->HandleNeeded();
  Store->Loaded();
  Application->OnException = nullptr;
  // Nothing was thrown at the caller; the two reports are the total over making the window and
  // Loaded. The failed loads leave the width at 44.
  EXPECT_EQ(reported.size(), 2u);
  EXPECT_EQ(Grid->ColWidths(1), 44);

  Grid->ColumnSize()->SetKey(temp.FileName("missing/columns.ini"));
  // With saving on, the destructor tries to write into a folder that does not exist. The error has
  // to be dropped there, since an exception leaving a destructor normally ends the program.
  EXPECT_NO_THROW(delete Grid);
  Grid = Store = nullptr;
}

TEST_F(GridColumnState, SavedWidthsAreLoadedWhenTheWindowIsMadeAndSavedAtTheEnd) {
  TTempFolder temp;
  FreshGrid(3);
  Store->Lines = nullptr;
  Grid->ColumnSize()->SetLocation(TColumnSizeLocation::clIniFile);
  Grid->ColumnSize()->SetKey(temp.FileName("columns.ini"));
  Grid->ColumnSize()->SetSave(true);
  Grid->SetColWidths(2, 91);
  // No save is called for: destroying the grid writes the file, which is then read back by a
  // separate TMemIniFile.
  delete Grid;
  Grid = Store = nullptr;
  TMemIniFile written(temp.FileName("columns.ini"));
  EXPECT_EQ(written.ReadInteger(u"Columns", u"Col2", 0), 91);

  FreshGrid(3, false);
  Store->Lines = nullptr;
  Grid->ColumnSize()->SetLocation(TColumnSizeLocation::clIniFile);
  Grid->ColumnSize()->SetKey(temp.FileName("columns.ini"));
  Grid->ColumnSize()->SetSave(true);
  // Switching saving on loads nothing by itself; the stored 91 arrives once the grid has a parent
  // and its window.
  EXPECT_NE(Grid->ColWidths(2), 91);
  Grid->SetParent(Form);
  Grid->HandleNeeded();
  EXPECT_EQ(Grid->ColWidths(2), 91);
}

TEST(GridColumnStateParse, ReadsWidthsPerShownColumnAndTheOrderOverAll) {
  TStringList lines;
  for (const char16_t* line : {u"[S]", u"Col0=5", u"Col2=x", u"Pos0=1", u"Pos1=0"}) lines.Add(line);
  TLinesIniFile store(&lines);
  // The counts 3 and 2 differ so that each result shows which one it follows: three width slots,
  // two order entries. A missing Col1 and an unreadable Col2 both give an empty slot.
  const TColumnState state = ParseColumnState(&store, u"S", 3, 2);
  ASSERT_EQ(state.Widths.size(), 3u);
  EXPECT_EQ(state.Widths[0], std::optional<int>(5));
  EXPECT_EQ(state.Widths[1], std::nullopt);
  EXPECT_EQ(state.Widths[2], std::nullopt);
  EXPECT_EQ(state.Order, (std::vector<int>{1, 0}));
  // An absent section gives an empty order, which stands for no stored order.
  EXPECT_TRUE(ParseColumnState(&store, u"other", 3, 2).Order.empty());
}

TEST_F(GridColumnState, ScalingMultipliesTheExtraFontsWithHalvesAwayFromZero) {
  struct Case {
    int size, m, d, expected;
  };
  // The new size is size * m / d: 8 * 144 / 96 = 12, while 5 * 3 / 2 = 7.5 becomes 8 and -7.5
  // becomes -8. Plain integer division would give 7 and -7.
  const Case cases[] = {
      {8, 144, 96, 12}, {5, 3, 2, 8}, {-5, 3, 2, -8}, {12, 96, 144, 8}, {9, 96, 96, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " * " << c.m << " / " << c.d);
    FreshGrid(3);
    Grid->FixedFont()->SetSize(c.size);
    Grid->ActiveCellFont()->SetSize(c.size);
    Grid->ChangeScale(c.m, c.d);
    EXPECT_EQ(Grid->FixedFont()->Size(), c.expected);
    EXPECT_EQ(Grid->ActiveCellFont()->Size(), c.expected);
  }
}

}  // namespace
}  // namespace advgridtest
