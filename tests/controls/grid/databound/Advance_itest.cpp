// Tab and select-all in the data-bound grid over a table on the test server: the dataset's record
// follows the focus when Tab wraps into the next row or past the last cell, a value typed after
// the move is stored in the record of the row shown, and a select-all keeps the floating footer's
// row out and leaves the focus on the record the grid moved to.
#include <gtest/gtest.h>

#include <vector>

#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/db/DB.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/databound/DBGridServerSupport.h"
#include "tests/controls/grid/support/AdvGridSelfCheck.h"
#include "tests/support/UiTestSupport.h"

namespace {

using DBAdvGrid::TDataSetType;
using DBAdvGrid::TEditPostMode;

constexpr int kRecords = 25;

class DBGridAdvance : public dbgridtest::DBGridServerTest {
 public:
  DBGridAdvance()
      : DBGridServerTest(u"SELECT id, name, city FROM dbadvance_rows ORDER BY id", 500, 400, 460,
                         23 * 10) {
    Other.Exec(
        u"CREATE TABLE IF NOT EXISTS dbadvance_rows (id INT AUTO_INCREMENT PRIMARY KEY, "
        u"name VARCHAR(40) NOT NULL, city VARCHAR(40) NOT NULL) CHARACTER SET utf8mb4");
    Grid->AutoCreateColumns = false;
    Grid->AutoRemoveColumns = false;
    Grid->SetColCount(3);
    const char16_t* fields[] = {u"", u"name", u"city"};
    for (int c = 0; c < 3; ++c) Grid->Columns()->Items(c)->SetFieldName(fields[c]);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing, goTabs});
    Form->Show();
    Grid->SetDataSource(&Source);
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.Message()); };
  }
  ~DBGridAdvance() override {
    Application->OnException = nullptr;
    Grid->SetDataSource(nullptr);
    Query.Close();
    Other.Exec(u"DROP TABLE IF EXISTS dbadvance_rows");
  }

  // The table afresh (ids 1..25, "Име i" in "Град i"), opened, the grid focused on its first
  // record.
  void OpenFresh(TEditPostMode mode, TDataSetType type) {
    Query.Close();
    RunScript();
    Other.Exec(u"TRUNCATE TABLE dbadvance_rows");
    String values;
    for (int i = 1; i <= kRecords; ++i)
      values += (i > 1 ? u"," : u"") + String(u"('Име ") + IntToStr(i) + u"','Град " +
                IntToStr(i) + u"')";
    Other.Exec(u"INSERT INTO dbadvance_rows (name, city) VALUES " + values);
    Grid->EditPostMode = mode;
    Grid->SetDataSetType(type);
    Query.Open();
    RunScript();
    Grid->SetFocus();
    RunScript();
    Errors.clear();
  }
  void Press(uint16_t key) {
    Key(key);
    RunScript();
    EXPECT_FALSE(Grid->Flags().AnyTransientSet()) << "a flag was left set";
  }
  void CtrlKey(uint16_t key) {
    InjectKey(VK_CONTROL, true);
    Key(key);
    InjectKey(VK_CONTROL, false);
    RunScript();
  }
  // Replaces the focused cell's text by typing, in the editor the advance opened or in one F2
  // opens.
  void TypeInto(const String& text) {
    if (!Grid->EditorMode()) Press(VK_F2);
    ASSERT_TRUE(Grid->EditorMode()) << "no editor opened";
    CtrlKey('A');
    Type(text);
    RunScript();
  }
  int CurrentId() { return Query.FieldByName(u"id")->AsInteger(); }
  String Stored(const char16_t* column, int id) {
    return Other.One(String(u"SELECT ") + column + u" FROM dbadvance_rows WHERE id = " +
                     IntToStr(id));
  }
  String Count() { return Other.One(u"SELECT COUNT(*) FROM dbadvance_rows"); }

  std::vector<String> Errors;
};

struct TMode {
  const char* name;
  TEditPostMode mode;
  TDataSetType type;
};
const TMode kModes[] = {
    {"cell by cell, every record in the grid", TEditPostMode::epCell, TDataSetType::dtSequenced},
    {"row by row, every record in the grid", TEditPostMode::epRow, TDataSetType::dtSequenced},
    {"cell by cell, a window of records", TEditPostMode::epCell, TDataSetType::dtNonSequenced},
    {"row by row, a window of records", TEditPostMode::epRow, TDataSetType::dtNonSequenced},
};

TEST_F(DBGridAdvance, TabFromARowsLastColumnTakesTheRecordAlongAndTheTypedValueLandsThere) {
  for (const TMode& m : kModes) {
    SCOPED_TRACE(m.name);
    OpenFresh(m.mode, m.type);
    Press(VK_DOWN);
    Grid->SetCol(2);
    ASSERT_EQ(CurrentId(), 2);
    Press(VK_TAB);
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(Grid->Row(), Grid->FixedRows() + 2);
    EXPECT_EQ(CurrentId(), 3) << "the record follows the focus into the next row";
    EXPECT_EQ(Grid->GetCellText(1, Grid->Row()), u"Име 3");
    TypeInto(u"Ђорђе");
    Press(VK_RETURN);
    Press(VK_UP);  // row by row, the row change stores it
    EXPECT_EQ(Query.State(), dsBrowse);
    EXPECT_EQ(Stored(u"name", 3), u"Ђорђе") << "stored in the row shown";
    EXPECT_EQ(Stored(u"name", 2), u"Име 2") << "the row the Tab left keeps its value";
    EXPECT_EQ(Stored(u"city", 2), u"Град 2");
    EXPECT_TRUE(Errors.empty());
  }
}

TEST_F(DBGridAdvance, TabPastTheLastCellAppendsARecordOrGoesBackToTheFirst) {
  // Row by row, so that the record is still in edit when the Tab leaves its last cell.
  // Every record in the grid, the last one in edit: its value is stored and a new record
  // appended, which typed values then fill in.
  {
    SCOPED_TRACE("the last record in edit");
    OpenFresh(TEditPostMode::epRow, TDataSetType::dtSequenced);
    Query.Last();
    RunScript();
    Grid->SetCol(2);
    TypeInto(u"Скопје");
    Press(VK_TAB);
    EXPECT_EQ(Stored(u"city", kRecords), u"Скопје");
    EXPECT_EQ(Query.State(), dsInsert) << "a new record at the end";
    EXPECT_EQ(Grid->Row(), Grid->RowCount() - 1);
    EXPECT_EQ(Grid->Col(), 1);
    TypeInto(u"Додаден");
    Press(VK_RETURN);
    Grid->SetCol(2);
    TypeInto(u"Охрид");
    Press(VK_RETURN);
    Press(VK_UP);
    EXPECT_EQ(Count(), IntToStr(kRecords + 1));
    EXPECT_EQ(Stored(u"name", kRecords + 1), u"Додаден");
    EXPECT_EQ(Stored(u"city", kRecords + 1), u"Охрид");
    EXPECT_TRUE(Errors.empty());
  }
  // Every record in the grid, none in edit: back to the first row, the dataset with it.
  {
    SCOPED_TRACE("the last record, not in edit");
    OpenFresh(TEditPostMode::epCell, TDataSetType::dtSequenced);
    Query.Last();
    RunScript();
    Grid->SetCol(2);
    Press(VK_TAB);
    EXPECT_EQ(Grid->Row(), Grid->FixedRows());
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(CurrentId(), 1) << "the dataset went back to the first record";
    EXPECT_NE(Query.State(), dsInsert) << "nothing appended";
    EXPECT_EQ(Count(), IntToStr(kRecords));
  }
  // The same with the editor open on the last cell and nothing typed: the record the editor
  // only passed through is given up, not the cause of a new one.
  {
    SCOPED_TRACE("the last record, its editor open, nothing typed");
    OpenFresh(TEditPostMode::epCell, TDataSetType::dtSequenced);
    Query.Last();
    RunScript();
    Grid->SetCol(2);
    Press(VK_F2);
    ASSERT_TRUE(Grid->EditorMode());
    Press(VK_TAB);
    EXPECT_EQ(Grid->Row(), Grid->FixedRows());
    EXPECT_EQ(CurrentId(), 1) << "the dataset went back to the first record";
    EXPECT_NE(Query.State(), dsInsert) << "nothing appended";
    EXPECT_EQ(Count(), IntToStr(kRecords));
  }
}

TEST_F(DBGridAdvance, SelectAllLeavesTheFooterRowOutAndKeepsTheFocusOnTheRecord) {
  Grid->MouseActions()->SetAllSelect(true);
  Grid->SetOptions(Grid->Options() + TGridOptions{goRangeSelect});
  // A click on the corner with the floating footer shown: the records, not the sums' row.
  Grid->FloatingFooter()->SetVisible(true);
  OpenFresh(TEditPostMode::epCell, TDataSetType::dtSequenced);
  ASSERT_TRUE(Grid->HasFooterRow());
  const TRect corner = Grid->CellRect(0, 0);
  ClickAt(Grid->ClientToScreen(CenterOf(corner)));
  RunScript();
  TGridRect sel = Grid->Selection();
  EXPECT_EQ(sel.Top, Grid->FixedRows());
  EXPECT_EQ(sel.Bottom, Grid->RowCount() - 2) << "the footer's row is not selected";
  EXPECT_EQ(sel.Left, Grid->FixedCols());
  EXPECT_EQ(sel.Right, Grid->ColCount() - 1);
  Grid->FloatingFooter()->SetVisible(false);

  // Ctrl+A: every record in the grid, the focus and the record on the last row.
  OpenFresh(TEditPostMode::epCell, TDataSetType::dtSequenced);
  CtrlKey('A');
  sel = Grid->Selection();
  EXPECT_EQ(sel.Top, Grid->FixedRows());
  EXPECT_EQ(sel.Bottom, Grid->FixedRows() + kRecords - 1);
  EXPECT_EQ(Grid->Row(), sel.Bottom);
  EXPECT_EQ(CurrentId(), kRecords) << "the record follows the focus";

  // A window of records keeps its record on the first row shown: the focus goes there too.
  OpenFresh(TEditPostMode::epCell, TDataSetType::dtNonSequenced);
  Press(VK_DOWN);
  CtrlKey('A');
  sel = Grid->Selection();
  EXPECT_EQ(sel.Top, Grid->FixedRows());
  EXPECT_EQ(sel.Bottom, Grid->RowCount() - 1);
  EXPECT_GT(sel.Bottom, sel.Top);
  EXPECT_EQ(Grid->Row(), Grid->FixedRows()) << "the focus stays on the record's row";
  EXPECT_EQ(Grid->GetCellText(1, Grid->Row()), u"Име " + IntToStr(CurrentId()));
  EXPECT_TRUE(Errors.empty());
}

}  // namespace
