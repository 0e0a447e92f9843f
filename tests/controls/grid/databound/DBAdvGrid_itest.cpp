// The data-bound grid over a MySQL query on the test server: 500 payments joined with their
// clients, as the payments list shows them. Headers, Cyrillic names, formatted amounts, a NULL
// date and memo text; the indicator after Last; a footer sum against the server's SUM with the
// position kept; another connection's insert after a refresh; a unidirectional query refused.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/db/DB.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/NumberText.h"
#include "tests/MySql/MyTestConnection.h"
#include "tests/controls/grid/databound/DBGridServerSupport.h"
#include "tests/controls/grid/support/AdvGridSelfCheck.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Input.h"
#include "platform/win/VirtualKeys.h"
#include "tests/support/UiTestSupport.h"

namespace {

// Runs data-bound grids over live MySQL queries and checks both what the grid shows and what
// reaches the tables. Two connections take part: the grid's query reads and posts through one,
// while a second session seeds rows, reads results back, interferes and cleans up, so its checks
// see stored data and not a pending edit. Rows are in place before the query opens. Input is
// injected and then run with RunScript, after which dataset state, cell text and table contents
// are compared.
const char16_t* const kClients[] = {u"Марија Петровска", u"Никола Стојанов", u"Елена Трајковска",
                                    u"Горан Николовски", u"Весна Илиевска"};

// Seeds five clients and 500 payments, marked by city and by note prefix so that the destructor
// can find them, and attaches a grid to a query that stays closed until a test opens it.
class DBGridServer : public uitest::TUiTest {
 public:
  DBGridServer() {
    ApplyTestSettings(Conn);
    Conn.SetConnected(true);
    for (const char16_t* name : kClients) {
      // Clients go in one at a time because LAST_INSERT_ID returns the id of the latest insert on
      // the same session. ClientIds then runs parallel to kClients.
      Other.Exec(String(u"INSERT INTO clients (full_name, city) VALUES ('") + name + u"', 'dbgrid')");
      ClientIds.push_back(Other.One(u"SELECT LAST_INSERT_ID()"));
    }
    // 500 payments: the first of 1000.50 with no date, the others dated; every note names the run.
    String values;
    // Payment i goes to client i % 5, so payment 1 belongs to kClients[1]. For i = 2 the amount is
    // 102.25 and the day is 1 + 2 % 28 = 3; days stay between 1 and 28.
    for (int i = 1; i <= 500; ++i) {
      const String amount = i == 1 ? String(u"1000.5") : IntToStr(100 + i % 37) + u".25";
      const String date = i == 1 ? String(u"NULL") : u"'2026-03-" + IntToStr(1 + i % 28) + u"'";
      values += (i > 1 ? u"," : u"") + String(u"(") + ClientIds[i % 5] + u"," + date + u"," +
                amount + u",'dbgrid70 платено " + IntToStr(i) + u"')";
    }
    // One statement inserts the rows in order, so with the query sorted by id payment i appears in
    // grid row i.
    Other.Exec(u"INSERT INTO payment (client_id, payment_date, amount, note) VALUES " + values);
    Query.SetConnection(&Conn);
    Query.SetSQLText(
        u"SELECT p.id, c.full_name, p.amount, p.payment_date, p.note FROM payment p "
        u"JOIN clients c ON c.id = p.client_id WHERE p.note LIKE 'dbgrid70 %' ORDER BY p.id");
    Source.SetDataSet(&Query);

    Application->CreateForm(Form);
    Form->SetBounds(0, 0, 700, 500);
    Grid = new TDBAdvGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(10, 10, 660, 23 * 16);
    Grid->AutoCreateColumns = false;
    Grid->AutoRemoveColumns = false;
    Grid->SetShowMemoFields(true);
    Grid->ShowUnicode = true;
    Grid->SetColCount(6);
    const char16_t* fields[] = {u"", u"id", u"full_name", u"amount", u"payment_date", u"note"};
    const char16_t* headers[] = {u"", u"Бр.", u"Уплаќач", u"Износ", u"Датум", u"Забелешка"};
    for (int c = 0; c < 6; ++c) {
      Grid->Columns()->Items(c)->SetFieldName(fields[c]);
      Grid->Columns()->Items(c)->SetHeader(headers[c]);
      Grid->Columns()->Items(c)->ShowUnicode = true;
    }
    Form->Show();
    Grid->SetDataSource(&Source);
  }
  // The grid lets go before the query closes, and the payments are deleted before the clients they
  // refer to.
  ~DBGridServer() override {
    Grid->SetDataSource(nullptr);
    Query.Close();
    Other.Exec(u"DELETE FROM payment WHERE note LIKE 'dbgrid70 %'");
    Other.Exec(u"DELETE FROM clients WHERE city = 'dbgrid'");
  }

  // Members are destroyed in reverse order, so the query, declared after its connection, goes
  // before it.
  TMyConnection Conn{nullptr};
  TOtherSession Other;
  std::vector<String> ClientIds;
  TMyQuery Query{nullptr};
  TDataSource Source{nullptr};
  TForm* Form = nullptr;
  TDBAdvGrid* Grid = nullptr;
};

TEST_F(DBGridServer, ThePaymentsListShowsItsRecordsAndKeepsItsPlace) {
  Query.Open();
  // The format is set after opening, when the query has its field objects. The cast is unchecked
  // and relies on amount being a float field.
  static_cast<TFloatField*>(Query.FieldByName(u"amount"))->SetDisplayFormat(u"###,###,##0.00");
  EXPECT_EQ(Grid->RowCount(), Grid->FixedRows() + 500);
  EXPECT_EQ(Grid->GetCellText(2, 0), u"Уплаќач");
  EXPECT_EQ(Grid->GetCellText(2, 1), kClients[1]);
  EXPECT_EQ(Grid->GetCellText(3, 1), u"1,000.50");
  EXPECT_EQ(Grid->GetCellText(4, 1), u"") << "a NULL date";
  EXPECT_NE(Grid->GetCellText(4, 2), u"");
  EXPECT_EQ(Grid->GetCellText(5, 3), u"dbgrid70 платено 3");

  Query.Last();
  EXPECT_EQ(Grid->Row(), Grid->RowCount() - 1) << "the indicator's row is the last";
  EXPECT_EQ(Grid->GetCellText(5, Grid->Row()), u"dbgrid70 платено 500");

  // A footer sum over all records against the server's own sum; the position stays.
  Query.First();
  // Moves from record 1 to record 251, far from both ends, so a lost position or a changed top row
  // would show.
  Query.MoveBy(250);
  const int id = Query.FieldByName(u"id")->AsInteger();
  const int row = Grid->Row(), top = Grid->TopRow();
  // Without a footer the last grid row is a record, so the summed range is rows 1 to 500.
  Grid->FloatingFooter()->SetVisible(false);
  // The seeded amounts add up to 59872.25: 1000.50 for payment 1 and 58871.75 for the others. The
  // format used below has no thousands separator, to match the server's text.
  const double sum = Grid->ColumnSum(3, Grid->FixedRows(), Grid->RowCount() - 1);
  const String expected =
      Other.One(u"SELECT ROUND(SUM(amount), 2) FROM payment WHERE note LIKE 'dbgrid70 %'");
  EXPECT_EQ(FormatFloat(u"0.00", sum), expected);
  EXPECT_EQ(Query.FieldByName(u"id")->AsInteger(), id);
  EXPECT_EQ(Grid->Row(), row);
  EXPECT_EQ(Grid->TopRow(), top);
  EXPECT_FALSE(Query.ControlsDisabled());

  // Another connection's insert shows after a refresh.
  Other.Exec(u"INSERT INTO payment (client_id, amount, note) VALUES (" + ClientIds[0] +
             u", 5, 'dbgrid70 нова')");
  // The new note carries the run's prefix, so the query picks the row up here and the destructor
  // deletes it later.
  Query.Refresh();
  EXPECT_EQ(Grid->RowCount(), Grid->FixedRows() + 501);
  // The new row has the highest id, so it comes last.
  Query.Last();
  EXPECT_EQ(Grid->GetCellText(5, Grid->Row()), u"dbgrid70 нова");
  EXPECT_EQ(Grid->GetCellText(2, Grid->Row()), kClients[0]);
}

// A header click on a grid over a query asks the program and leaves the query as it was: the
// same SQL, not run again, the records in the query's order. The query-order event is the
// program's to assign; the grid does not call it.
TEST_F(DBGridServer, AHeaderClickOnAQueryKeepsItsSQLAndItsOrder) {
  Query.Open();
  Grid->SortSettings()->SetShow(true);
  const String sql = Query.SQL()->Text();
  // Moves off record 1, so that a query run again, which would start at its first record, fails
  // the id check.
  Query.MoveBy(10);
  const int id = Query.FieldByName(u"id")->AsInteger();
  std::vector<int> asked;
  // The handler agrees to the sort, so an unchanged order cannot be put down to its refusal.
  Grid->OnCanSort = [&asked](TObject*, int ACol, bool& doSort) {
    asked.push_back(ACol);
    doSort = true;
  };
  int reordered = 0;
  Grid->OnSetQueryOrder = [&reordered](TObject*, String& text) {
    ++reordered;
    text += u" DESC";
  };
  int opened = 0;
  // Assigned after the first Open, so it counts just the openings that the click causes.
  Query.AfterOpen = [&opened](TDataSet*) { ++opened; };
  const TRect r = Grid->CellRect(3, 0);
  // Aims at the middle of the amount header, away from the column borders.
  const TPoint at = Grid->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  InjectMouseMove(at);
  RunScript();
  InjectMouseButton(TMouseButtonId::Left, true, at);
  InjectMouseButton(TMouseButtonId::Left, false, at);
  RunScript();
  EXPECT_EQ(asked, std::vector<int>{3});
  EXPECT_EQ(reordered, 0);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(Query.SQL()->Text(), sql);
  EXPECT_EQ(Query.FieldByName(u"id")->AsInteger(), id);
  EXPECT_EQ(Grid->GetCellText(5, 1), u"dbgrid70 платено 1");
  // Row 1 alone would not be enough: sorted by amount descending, payment 1 with 1000.50 would
  // still be first, but row 2 would hold a payment of 136.25 instead of payment 2 with 102.25.
  EXPECT_EQ(Grid->GetCellText(5, 2), u"dbgrid70 платено 2");
}

TEST_F(DBGridServer, AUniDirectionalQueryIsRefused) {
  // The fixture has already attached the grid, so the refusal comes out of Open itself as an
  // exception.
  Query.SetUniDirectional(true);
  try {
    Query.Open();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"UniDirectional DataSet");
  }
}

// --- Editing through the grid on the server -------------------------------------------------

class DBGridServerEditing : public dbgridtest::DBGridServerTest {
 public:
  DBGridServerEditing()
      : DBGridServerTest(u"SELECT id, name FROM dbedit_names ORDER BY id", 500, 400, 460, 23 * 10) {
    Other.Exec(
        u"CREATE TABLE IF NOT EXISTS dbedit_names (id INT AUTO_INCREMENT PRIMARY KEY, "
        u"name VARCHAR(40) NOT NULL, UNIQUE KEY dbedit_name (name)) CHARACTER SET utf8mb4");
    // A table left by an interrupted run survives IF NOT EXISTS, so its rows are cleared before
    // seeding.
    Other.Exec(u"DELETE FROM dbedit_names");
    Other.Exec(u"INSERT INTO dbedit_names (name) VALUES ('Марија'), ('Никола'), ('Елена')");
    TGridOptions options = Grid->Options();
    options.Include(goEditing);
    Grid->SetOptions(options);
    Form->Show();
    Grid->SetDataSource(&Source);
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.Message()); };
  }
  ~DBGridServerEditing() override {
    // The handler captures this, so it is removed before the fixture goes away.
    Application->OnException = nullptr;
    Grid->SetDataSource(nullptr);
    Query.Close();
    Other.Exec(u"DROP TABLE IF EXISTS dbedit_names");
  }
  // Leaves the focus on the name cell of record 1. The mode is set before the query opens, and
  // RunScript lets the grid catch up after the opening and after the focus change.
  void OpenFocused(DBAdvGrid::TEditPostMode mode) {
    Grid->EditPostMode = mode;
    Query.Open();
    RunScript();
    Grid->SetFocus();
    RunScript();
    Grid->SetCol(2);
  }
  void Press(uint16_t key) {
    Key(key);
    RunScript();
    EXPECT_FALSE(Grid->Flags().AnyTransientSet()) << "a flag was left set";
    // The grid's own new-record flag may be set only while the dataset is inserting.
    EXPECT_FALSE(Grid->Flags().NewRecord.Own() && Query.State() != dsInsert);
  }
  // Ctrl+A selects the old text, so typing replaces it. Nothing here confirms the text; the
  // caller's next key does that.
  void TypeInto(const String& text) {
    Press(VK_F2);
    InjectKey(VK_CONTROL, true);
    Key('A');
    InjectKey(VK_CONTROL, false);
    Type(text);
    RunScript();
  }
  // Reads through the other session, so an edit not yet posted is absent from the result.
  String Names() {
    return Other.One(u"SELECT GROUP_CONCAT(name ORDER BY id SEPARATOR ',') FROM dbedit_names");
  }

  std::vector<String> Errors;
};

TEST_F(DBGridServerEditing, EditsReachTheServerCellByCellRowByRowAppendedAndDeleted) {
  struct TCase {
    const char* name;
    DBAdvGrid::TEditPostMode mode;
    std::function<void(DBGridServerEditing&)> steps;
    const char16_t* names;  // the table's names afterwards, by id
  };
  const TCase cases[] = {
      {"cell by cell: Cyrillic typed, then Enter", DBAdvGrid::TEditPostMode::epCell,
       [](DBGridServerEditing& t) {
         t.TypeInto(u"Ђорђе");
         t.Press(VK_RETURN);
       },
       u"Ђорђе,Никола,Елена"},
      {"row by row: stored on the row change", DBAdvGrid::TEditPostMode::epRow,
       [](DBGridServerEditing& t) {
         t.TypeInto(u"Ђорђе");
         t.Press(VK_RETURN);
         EXPECT_EQ(t.Names(), u"Марија,Никола,Елена") << "not before the row changes";
         t.Press(VK_DOWN);
       },
       u"Ђорђе,Никола,Елена"},
      {"append on arrow down: Down, type, Down stores one row", DBAdvGrid::TEditPostMode::epRow,
       [](DBGridServerEditing& t) {
         t.Grid->Navigation()->SetAppendOnArrowDown(true);
         t.Query.Last();
         t.RunScript();
         t.Press(VK_DOWN);
         t.TypeInto(u"Весна");
         t.Press(VK_DOWN);
         t.Press(VK_UP);  // the next empty record is dropped
       },
       u"Марија,Никола,Елена,Весна"},
      {"delete with AllowDeleteRow", DBAdvGrid::TEditPostMode::epCell,
       [](DBGridServerEditing& t) {
         // The append setting of the case before is still on, but Down from record 1 of 3 just
         // moves to Никола, which Delete then removes.
         t.Grid->Navigation()->SetAllowDeleteRow(true);
         t.Press(VK_DOWN);
         t.Press(VK_DELETE);
       },
       u"Марија,Елена"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // DELETE does not reset the auto-increment counter, so ids keep growing from case to case; the
    // comparison therefore uses names in id order.
    Other.Exec(u"DELETE FROM dbedit_names");
    Other.Exec(u"INSERT INTO dbedit_names (name) VALUES ('Марија'), ('Никола'), ('Елена')");
    OpenFocused(c.mode);
    c.steps(*this);
    EXPECT_EQ(Query.State(), dsBrowse);
    EXPECT_EQ(Names(), c.names);
    EXPECT_TRUE(Errors.empty());
    // Closed so that the next OpenFocused opens the query afresh and reads the reseeded rows.
    Query.Close();
    RunScript();
  }
}

TEST_F(DBGridServerEditing, ADuplicateNameIsRefusedOnceKeptInTheEditorAndEscGivesItUp) {
  OpenFocused(DBAdvGrid::TEditPostMode::epCell);
  Press(VK_DOWN);
  // Record 2 is given the name record 1 already has, which breaks the unique key when Enter posts
  // it.
  TypeInto(u"Марија");
  Press(VK_RETURN);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find(u"Duplicate"), String::npos);
  EXPECT_EQ(Query.State(), dsEdit) << "the edit must not be dropped silently";
  EXPECT_EQ(Query.FieldByName(u"name")->AsString(), u"Марија");
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  EXPECT_TRUE(Grid->InplaceEditor()->Visible());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"Марија");
  Press(VK_ESCAPE);
  EXPECT_EQ(Query.State(), dsBrowse);
  EXPECT_EQ(Query.FieldByName(u"name")->AsString(), u"Никола");
  EXPECT_EQ(Names(), u"Марија,Никола,Елена");
  // Escape has to cancel without posting: another attempt would have added a second error.
  EXPECT_EQ(Errors.size(), 1u);
}

// --- One post per edit, and what a refused or broken post keeps ----------------------------------

// The edit table with a counter of the updates the server ran on it.
class DBGridServerPosting : public DBGridServerEditing {
 public:
  DBGridServerPosting() {
    Other.Exec(u"CREATE TABLE IF NOT EXISTS dbedit_updates (n INT NOT NULL)");
    Other.Exec(u"DELETE FROM dbedit_updates");
    Other.Exec(u"INSERT INTO dbedit_updates VALUES (0)");
    // A trigger left by an interrupted run would make the CREATE below fail.
    Other.Exec(u"DROP TRIGGER IF EXISTS dbedit_count");
    Other.Exec(
        u"CREATE TRIGGER dbedit_count AFTER UPDATE ON dbedit_names FOR EACH ROW "
        u"UPDATE dbedit_updates SET n = n + 1");
  }
  // Runs before the base destructor, so the trigger goes first, then its counter table, while
  // dbedit_names still exists.
  ~DBGridServerPosting() override {
    Other.Exec(u"DROP TRIGGER IF EXISTS dbedit_count");
    Other.Exec(u"DROP TABLE IF EXISTS dbedit_updates");
  }
  String Updates() { return Other.One(u"SELECT n FROM dbedit_updates"); }
  // CONNECTION_ID names the session that runs the query, so it is asked over Conn, the grid's
  // connection, and not over Other.
  String SessionId() {
    TMyQuery id(nullptr);
    id.SetConnection(&Conn);
    id.SetSQLText(u"SELECT CONNECTION_ID()");
    id.Open();
    return id.Fields()->Fields(0)->AsString();
  }
};

TEST_F(DBGridServerPosting, ATypedValueIsStoredExactlyOnceCellByCellAndRowByRow) {
  struct TCase {
    const char* name;
    DBAdvGrid::TEditPostMode mode;
    std::vector<uint16_t> keys;  // after the typing
  };
  const TCase cases[] = {
      {"cell by cell: Enter posts", DBAdvGrid::TEditPostMode::epCell, {VK_RETURN}},
      {"row by row: Enter, then the row change posts", DBAdvGrid::TEditPostMode::epRow,
       {VK_RETURN, VK_DOWN}},
      {"row by row: the row change alone posts", DBAdvGrid::TEditPostMode::epRow, {VK_DOWN}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Other.Exec(u"DELETE FROM dbedit_names");
    Other.Exec(u"INSERT INTO dbedit_names (name) VALUES ('Марија'), ('Никола'), ('Елена')");
    // Clears the count of the case before. The reseeding above deletes and inserts, which an
    // update trigger does not count.
    Other.Exec(u"UPDATE dbedit_updates SET n = 0");
    OpenFocused(c.mode);
    TypeInto(u"Ђорђе Жижић");
    for (uint16_t key : c.keys) Press(key);
    EXPECT_EQ(Query.State(), dsBrowse);
    EXPECT_EQ(Names(), u"Ђорђе Жижић,Никола,Елена");
    EXPECT_EQ(Updates(), u"1") << "one UPDATE for one edit";
    EXPECT_TRUE(Errors.empty());
    Query.Close();
    RunScript();
  }
}

TEST_F(DBGridServerPosting, ARefusedRowPostKeepsTheTypedValueAndTheRecordInEdit) {
  OpenFocused(DBAdvGrid::TEditPostMode::epRow);
  Press(VK_DOWN);
  TypeInto(u"Марија");
  Press(VK_RETURN);
  // In row mode Enter leaves the record unposted; Down is the key that tries the post and meets
  // the refusal.
  Press(VK_DOWN);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find(u"Duplicate"), String::npos);
  EXPECT_EQ(Query.State(), dsEdit) << "the edit must not be dropped silently";
  EXPECT_EQ(Query.FieldByName(u"name")->AsString(), u"Марија");
  EXPECT_EQ(Grid->GetCellText(2, Grid->Row()), u"Марија") << "the cell shows what was typed";
  EXPECT_EQ(Names(), u"Марија,Никола,Елена");
  EXPECT_EQ(Updates(), u"0");
  // Corrected, the row change stores it once.
  TypeInto(u"Маја");
  Press(VK_RETURN);
  Press(VK_DOWN);
  EXPECT_EQ(Query.State(), dsBrowse);
  EXPECT_EQ(Names(), u"Марија,Маја,Елена");
  EXPECT_EQ(Updates(), u"1");
  // Still the one error from the refusal, so the corrected post raised none.
  EXPECT_EQ(Errors.size(), 1u);
}

TEST_F(DBGridServerPosting, AKilledSessionDuringThePostLosesNothing) {
  for (DBAdvGrid::TEditPostMode mode :
       {DBAdvGrid::TEditPostMode::epCell, DBAdvGrid::TEditPostMode::epRow}) {
    SCOPED_TRACE(mode == DBAdvGrid::TEditPostMode::epCell ? "cell by cell" : "row by row");
    Other.Exec(u"DELETE FROM dbedit_names");
    Other.Exec(u"INSERT INTO dbedit_names (name) VALUES ('Марија'), ('Никола'), ('Елена')");
    Other.Exec(u"UPDATE dbedit_updates SET n = 0");
    // The first mode may have left an error, which must not count against the second.
    Errors.clear();
    OpenFocused(mode);
    TypeInto(u"Ђорђе");
    // The id is read while the session is still alive. The kill then falls between typing and
    // posting, so the post is what meets the broken connection.
    const String session = SessionId();
    Other.Exec(u"KILL CONNECTION " + session);
    Press(VK_RETURN);
    if (mode == DBAdvGrid::TEditPostMode::epRow) Press(VK_DOWN);
    // Both outcomes are accepted: the post may succeed without an error, or fail once and be
    // repeated with the key that posts in this mode.
    if (!Errors.empty()) {
      // The post failed with the line: the typed value waits in the record, and the next try
      // stores it.
      EXPECT_EQ(Errors.size(), 1u);
      EXPECT_EQ(Query.State(), dsEdit);
      EXPECT_EQ(Query.FieldByName(u"name")->AsString(), u"Ђорђе");
      EXPECT_EQ(Names(), u"Марија,Никола,Елена");
      if (mode == DBAdvGrid::TEditPostMode::epCell) {
        Press(VK_RETURN);
      } else {
        Press(VK_DOWN);
      }
    }
    EXPECT_EQ(Query.State(), dsBrowse);
    EXPECT_EQ(Names(), u"Ђорђе,Никола,Елена");
    // The count is 1 in either outcome, so a repeated post has not stored the value twice.
    EXPECT_EQ(Updates(), u"1");
    Query.Close();
    RunScript();
  }
}

}  // namespace
