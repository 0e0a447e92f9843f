// Moving through the data-bound grid's cells without typing changes nothing on the server: a
// record appended (by the application, by Tab past the end or by advance-insert) and left empty
// is dropped, not stored, and Tab through an existing record neither posts it nor asks the
// server anything per cell. Checked on the table and in the server's own log of the grid
// session's statements, not in the grid.
#include <gtest/gtest.h>

#include <vector>

#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/db/DB.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/databound/DBGridServerSupport.h"

namespace {

using DBAdvGrid::TDataSetType;
using DBAdvGrid::TEditPostMode;

constexpr int kStoredRecords = 3;

// The query's text is set as each test makes its table.
class DBGridUntouched : public dbgridtest::DBGridServerTest {
 public:
  DBGridUntouched() : DBGridServerTest(u"", 500, 400, 460, 23 * 10) {
    Grid->AutoCreateColumns = false;
    Grid->AutoRemoveColumns = false;
    Grid->SetColCount(3);
    const char16_t* fields[] = {u"", u"name", u"city"};
    for (int c = 0; c < 3; ++c) Grid->Columns()->Items(c)->SetFieldName(fields[c]);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing, goTabs});
    Form->Show();
    Grid->SetDataSource(&Source);
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.Message()); };
    Query.BeforePost = [this](TDataSet*) { ++Posts; };
    Query.BeforeEdit = [this](TDataSet*) { ++Edits; };
    Query.AfterInsert = [this](TDataSet*) { ++Appends; };
    // The server writes what each session sends into its log table; the grid's session is
    // told apart by its thread id.
    Other.Exec(u"SET GLOBAL log_output = 'TABLE'");
    Other.Exec(u"SET GLOBAL general_log = 1");
    TMyQuery id(nullptr);
    id.SetConnection(&Conn);
    id.SetSQLText(u"SELECT CONNECTION_ID() AS id");
    id.Open();
    GridThread = id.FieldByName(u"id")->AsString();
  }
  ~DBGridUntouched() override {
    Application->OnException = nullptr;
    Grid->SetDataSource(nullptr);
    Query.Close();
    Other.Exec(u"SET GLOBAL general_log = 0");
    Other.Exec(u"DROP TABLE IF EXISTS dbuntouched_rows");
  }

  // The table afresh with kStoredRecords records, its columns nullable or not, opened, the grid
  // focused on the last record's last column.
  void OpenAtLastCell(TEditPostMode mode, TDataSetType type, bool nullable) {
    Query.Close();
    RunScript();
    const String kind = nullable ? u" NULL" : u" NOT NULL";
    Other.Exec(u"DROP TABLE IF EXISTS dbuntouched_rows");
    Other.Exec(u"CREATE TABLE dbuntouched_rows (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(40)" +
               kind + u", city VARCHAR(40)" + kind + u") CHARACTER SET utf8mb4");
    Other.Exec(u"INSERT INTO dbuntouched_rows (name, city) VALUES ('Ана','Охрид'),('Бобан','Битола'),"
               u"('Весна','Велес')");
    Query.SetSQLText(u"SELECT id, name, city FROM dbuntouched_rows ORDER BY id");
    Grid->EditPostMode = mode;
    Grid->SetDataSetType(type);
    Query.Open();
    RunScript();
    Grid->SetFocus();
    RunScript();
    Query.Last();
    RunScript();
    Grid->SetCol(2);
    RunScript();
    Errors.clear();
    Posts = Edits = Appends = 0;
  }
  void Press(uint16_t key) {
    Key(key);
    RunScript();
  }
  String Count() { return Other.One(u"SELECT COUNT(*) FROM dbuntouched_rows"); }
  // How many statements the server logged for the grid's session.
  int Statements() {
    return StrToInt(Other.One(u"SELECT COUNT(*) FROM mysql.general_log WHERE thread_id = " +
                              GridThread + u" AND command_type IN ('Query', 'Execute')"));
  }
  // How many statements the server logged for the grid's session that wrote.
  int Writes() {
    return StrToInt(Other.One(
        u"SELECT COUNT(*) FROM mysql.general_log WHERE thread_id = " + GridThread +
        u" AND command_type IN ('Query', 'Execute') AND "
        u"CONVERT(argument USING utf8mb4) REGEXP '^[[:space:]]*(INSERT|UPDATE|DELETE)'"));
  }

  std::vector<String> Errors;
  String GridThread;
  int Posts = 0;
  int Edits = 0;
  int Appends = 0;
};

struct TCase {
  const char* name;
  TEditPostMode mode;
  TDataSetType type;
};
const TCase kCases[] = {
    {"cell by cell, every record", TEditPostMode::epCell, TDataSetType::dtSequenced},
    {"cell by cell, a window", TEditPostMode::epCell, TDataSetType::dtNonSequenced},
    {"row by row, every record", TEditPostMode::epRow, TDataSetType::dtSequenced},
    {"row by row, a window", TEditPostMode::epRow, TDataSetType::dtNonSequenced},
};

// The application's new button appends; the person opens the editor in the new record and moves
// on without typing.
TEST_F(DBGridUntouched, ARecordAppendedAndLeftWithoutTypingIsNeverStored) {
  for (const bool nullable : {true, false}) {
    for (const TCase& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (nullable ? ", nullable columns" : ", NOT NULL columns"));
      OpenAtLastCell(c.mode, c.type, nullable);
      const int writesBefore = Writes();
      Query.Append();
      RunScript();
      Press(VK_F2);
      ASSERT_EQ(Query.State(), dsInsert) << "a record was appended";
      EXPECT_TRUE(Grid->EditorMode()) << "the editor is open in the new record";
      Press(VK_UP);  // away from it, nothing typed
      Press(VK_UP);
      EXPECT_EQ(Query.State(), dsBrowse);
      EXPECT_EQ(Count(), IntToStr(kStoredRecords)) << "no record was added to the table";
      EXPECT_EQ(Writes(), writesBefore) << "no statement wrote anything";
      EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : UTF8Encode(Errors.front()));
      EXPECT_EQ(Posts, 0) << "nothing was posted";
    }
  }
}

// The record appended by the grid itself when the person moves on at the end of the records; the
// person moves on from it again without typing.
enum class TGridAppend { TabPastTheEnd, AdvanceInsert };
struct TGridAppendCase {
  const char* name;
  TEditPostMode mode;
  TDataSetType type;
  TGridAppend how;
};
const TGridAppendCase kGridAppendCases[] = {
    {"Tab past the end, cell by cell, a window", TEditPostMode::epCell,
     TDataSetType::dtNonSequenced, TGridAppend::TabPastTheEnd},
    {"Tab past the end, row by row, a window", TEditPostMode::epRow, TDataSetType::dtNonSequenced,
     TGridAppend::TabPastTheEnd},
    {"advance-insert, cell by cell, every record", TEditPostMode::epCell,
     TDataSetType::dtSequenced, TGridAppend::AdvanceInsert},
    {"advance-insert, cell by cell, a window", TEditPostMode::epCell,
     TDataSetType::dtNonSequenced, TGridAppend::AdvanceInsert},
};

TEST_F(DBGridUntouched, ARecordTheGridAppendedAndLeftWithoutTypingIsNeverStored) {
  for (const bool nullable : {true, false}) {
    for (const TGridAppendCase& c : kGridAppendCases) {
      SCOPED_TRACE(std::string(c.name) + (nullable ? ", nullable columns" : ", NOT NULL columns"));
      Grid->Navigation()->SetAdvanceInsert(c.how == TGridAppend::AdvanceInsert);
      OpenAtLastCell(c.mode, c.type, nullable);
      const int writesBefore = Writes();
      Press(VK_F2);
      ASSERT_TRUE(Grid->EditorMode());
      Press(VK_TAB);  // past the last cell: a new record
      EXPECT_EQ(Appends, 1) << "a record was appended";
      EXPECT_LT(Grid->Row(), Grid->RowCount()) << "the focus is on a row that exists";
      Press(VK_TAB);  // on through it, nothing typed
      EXPECT_LT(Grid->Row(), Grid->RowCount()) << "the focus is on a row that exists";
      Press(VK_UP);   // away from it
      Press(VK_UP);
      EXPECT_EQ(Query.State(), dsBrowse);
      EXPECT_EQ(Count(), IntToStr(kStoredRecords)) << "no record was added to the table";
      EXPECT_EQ(Writes(), writesBefore) << "no statement wrote anything";
      EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : UTF8Encode(Errors.front()));
      EXPECT_EQ(Posts, 0) << "nothing was posted";
    }
  }
  Grid->Navigation()->SetAdvanceInsert(false);
}

// Tab through the cells of an existing record without typing: nothing is written or posted, the
// record goes into edit once, and a re-read before each edit runs once for the record, not once
// per cell.
TEST_F(DBGridUntouched, TabThroughAnExistingRecordPostsNothingAndEditsItOnce) {
  Grid->Navigation()->SetAppendOnArrowDown(false);
  for (const bool reread : {false, true}) {
    for (const TCase& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (reread ? ", re-read before each edit" : ""));
      Query.Close();
      Query.SetRefreshOptions(reread ? TRefreshOptions{roBeforeEdit} : TRefreshOptions{});
      OpenAtLastCell(c.mode, c.type, false);
      Press(VK_UP);  // the second record, its last column
      Grid->SetCol(1);
      RunScript();
      const int writesBefore = Writes();
      const int statementsBefore = Statements();
      Press(VK_F2);
      ASSERT_TRUE(Grid->EditorMode());
      // What the server is asked to put one record into edit.
      const int perEdit = Statements() - statementsBefore;
      EXPECT_EQ(perEdit > 0, reread);
      Press(VK_TAB);  // to the city, the editor opens there
      EXPECT_TRUE(Grid->EditorMode());
      EXPECT_EQ(Query.State(), dsEdit) << "the record is still being edited";
      Press(VK_TAB);  // on into the next record's first cell
      EXPECT_EQ(Query.FieldByName(u"id")->AsInteger(), 3);
      Press(VK_ESCAPE);
      const int statements = Statements() - statementsBefore;
      Press(VK_UP);
      EXPECT_EQ(Query.State(), dsBrowse);
      EXPECT_EQ(Posts, 0) << "nothing was posted";
      EXPECT_EQ(Edits, 2) << "each record went into edit once";
      EXPECT_EQ(statements, 2 * perEdit) << "a re-read for each record edited, not for each cell";
      EXPECT_EQ(Writes(), writesBefore) << "no statement wrote anything";
      EXPECT_EQ(Other.One(u"SELECT name FROM dbuntouched_rows WHERE id = 2"), u"Бобан");
      EXPECT_EQ(Other.One(u"SELECT city FROM dbuntouched_rows WHERE id = 2"), u"Битола");
      EXPECT_EQ(Count(), IntToStr(kStoredRecords));
      EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : UTF8Encode(Errors.front()));
    }
  }
  Query.SetRefreshOptions(TRefreshOptions{});
}

}  // namespace
