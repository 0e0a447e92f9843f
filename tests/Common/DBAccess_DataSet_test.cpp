// The dataset component over a provider whose "server" is a list of integer IDs: open and fetch
// (all, in blocks, on demand), record counts, connect requests and disconnected mode, execute,
// parameters kept by name when the SQL changes, refresh that keeps the current record, settings
// and their errors, and the replay of an open interrupted by a reconnect.
#include "Common/DBAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Common/DBAccess_DataSource.h"
#include "Common/LxAccess_Transaction.h"
#include "Common/MemData_Types.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// A transaction reduced to its flag: there is enough to ask whether one is active, but a rollback
// doesn't undo the statements in the server's log.
class TFakeTransaction : public TLxTransaction {
 public:
  void BeginTransaction() override { FActive = true; }
  void Commit() override { FActive = false; }
  void Rollback() override { FActive = false; }
};

// The provider connection holds the server's state: the rows a SELECT returns and a log of the
// statements that ran, with their parameter values.
class TDataSetFakeConnection : public TLxConnection {
 public:
  // The record sets and commands get their SQL helpers from these factories. The real parser is
  // used, so parameters and quoted text are recognised as in production code.
  TLxCommandClass GetCommandClass() const override {
    return {&NewSQLInfo<TSQLInfo>, &NewParser<TSQLParser>};
  }
  TLxTransactionClass GetTransactionClass() const override {
    return [] { return std::unique_ptr<TLxTransaction>(new TFakeTransaction()); };
  }
  void Connect(const String& connectString) override {
    ++Connects;
    FConnected = true;
    TLxConnection::Connect(connectString);
  }
  void Disconnect() override {
    ++Disconnects;
    FConnected = false;
  }
  void AttachTo(TLxConnection*) override {}
  bool CheckAlive() override { return FConnected; }
  String GetServerVersion() override { return u"1"; }
  String GetServerVersionFull() override { return u"1"; }
  String GetClientVersion() override { return u"fake"; }
  // Answers only the last insert id itself; other properties go to the base class.
  bool GetProp(TLxPropCode prop, Variant& value) override {
    if (prop != pcLastInsertId) return TLxConnection::GetProp(prop, value);
    value = LastInsertId;
    return true;
  }

  // A test may replace the rows at any time. An open cursor doesn't notice, because Execute copies
  // them.
  std::vector<int32_t> Rows;
  // An entry is added when a statement really runs; one refused or interrupted beforehand leaves
  // no trace.
  std::vector<String> Log;
  // Counts sessions opened, which is how a test sees that a refresh in disconnected mode had to
  // connect again.
  int Connects = 0;
  int Disconnects = 0;
  int64_t LastInsertId = 0;
  // The next execution fails as a reconnect does: the statement is to be run again.
  bool FailOverOnce = false;
};

// Searching backwards from position 0 can match only at the very start. The test is exact: a
// leading blank or a lower-case select counts as a statement without rows.
bool StartsWithSelect(const String& sql) { return sql.rfind(u"SELECT", 0) == 0; }

class TFakeCommand : public TLxCommand {
 public:
  TParserClass GetParserClass() const override { return &NewParser<TSQLParser>; }
  // The flag alone isn't enough: the cursor state must also be at least csPrepared. After a
  // statement without rows the state falls to csInactive, and the command no longer counts as
  // prepared.
  bool GetPrepared() const override { return FState >= csPrepared && FPrepared; }
  void Prepare() override {
    FPrepared = true;
    TLxCommand::Prepare();
  }
  void Unprepare() override {
    FPrepared = false;
    TLxCommand::Unprepare();
  }
  // Runs a statement in three steps: refuse or interrupt it, log it with its parameters, then
  // either copy the rows for a cursor or set the results of an update.
  void Execute(int) override {
    auto* server = static_cast<TDataSetFakeConnection*>(GetConnection());
    if (!server || !server->GetConnected()) throw Exception(u"not connected");
    if (server->FailOverOnce) {
      // Cleared before the throw, so the replay gets through. The throw comes before the log
      // entry, which is why an interrupted open shows up there once and not twice.
      server->FailOverOnce = false;
      throw EFailOver(clOpen);
    }
    String entry = NativeSQL();
    // One entry for each placeholder, so a name used twice in the SQL appears twice with the same
    // value.
    for (int i = 0; i < GetParamCount(); ++i)
      entry += u" [" + GetParam(i)->GetName() + u"=" + GetParam(i)->GetValue().AsString() + u"]";
    server->Log.push_back(entry);
    if (StartsWithSelect(NativeSQL())) {
      // A copy, so rows changed on the server appear only after the next execution, as with a real
      // result set.
      Snapshot = server->Rows;
      NextRow = 0;
      FState = csExecuted;
    } else {
      // A fixed result for any statement without rows; the tests look for exactly these two
      // numbers. The inactive state says that there is no cursor to fetch from.
      Affected = 3;
      server->LastInsertId = 42;
      FState = csInactive;
    }
    // Comes last, when the state and results are in place, because the handler may call back into
    // the dataset.
    if (AfterExecute()) AfterExecute()(true);
  }
  TCursorState GetCursorState() const override { return FState; }
  void SetCursorState(TCursorState value) override { FState = value; }
  String CreateProcCall(const String& name, bool) override { return u"CALL " + name; }
  bool GetProp(TLxPropCode prop, Variant& value) override {
    if (prop != pcRowsAffected) return TLxCommand::GetProp(prop, value);
    value = Affected;
    return true;
  }

  std::vector<int32_t> Snapshot;
  // Index of the next row to hand out, and equally the number of rows fetched so far.
  size_t NextRow = 0;
  int32_t Affected = 0;

 private:
  TCursorState FState = csInactive;
  bool FPrepared = false;
};

// The record set between the dataset and the fake server. It describes a single integer key field
// ID and fills the real block memory from the command's snapshot, so navigation, filtering and
// Locate run on the product's own code.
class TFakeRecordSet : public TLxRecordSet {
 public:
  TFakeRecordSet() : TLxRecordSet(std::make_unique<TFakeCommand>()) {}
  // The cast holds because the constructor passes a TFakeCommand to the base class.
  TFakeCommand& Cmd() { return *static_cast<TFakeCommand*>(GetCommand()); }

  // Adds the ID field whatever the statement is; the command type then tells whether there are
  // rows to go with it.
  void DetectCommandType() override {
    TFieldDesc* field = GetFieldDescClass()();
    field->SetName(u"ID");
    field->SetDataType(dtInteger);
    field->SetSize(4);
    field->SetIsKey(true);
    Fields().Add(field);
    FCommandType = StartsWithSelect(Cmd().NativeSQL()) ? ctResultSet : ctNoResult;
  }
  void ExecCommand() override {
    TLxRecordSet::ExecCommand();
    // Set again after the base call, so that the type matches the statement just executed.
    FCommandType = StartsWithSelect(Cmd().NativeSQL()) ? ctResultSet : ctNoResult;
  }
  bool GetProp(TLxPropCode prop, Variant& value) override {
    if (prop != pcRecordCount) return TLxRecordSet::GetProp(prop, value);
    // Reports rows fetched, not rows on the server, so the count grows from block to block.
    value = static_cast<int32_t>(Cmd().NextRow);
    return true;
  }
  // Going to the end reads every row that is left, as the provider does.
  void SetToEnd() override {
    FetchAll();
    TLxRecordSet::SetToEnd();
  }
  // Reads one block. It returns false for a backward fetch, without an open cursor, after the last
  // row, when BeforeFetch cancels, and when there are no rows at all.
  bool Fetch(bool fetchBack) override {
    if (fetchBack) return false;
    TFakeCommand& cmd = Cmd();
    if (cmd.GetCursorState() == csFetched || cmd.GetCursorState() == csInactive) return false;
    bool cancel = false;
    DoBeforeFetch(cancel);
    // Leaves before the cursor state changes, so a refused block isn't lost: a later fetch could
    // still read it.
    if (cancel) return false;
    cmd.SetCursorState(csFetching);
    ++Fetches;
    TItemBlock* block = NewFetchBlock();
    int count = 0;
    // Stops at the end of the block or of the rows, whichever comes first. With blocks of 25, 100
    // rows take four rounds; with blocks of 30 the fourth holds 10.
    while (count < block->ItemCount && cmd.NextRow < cmd.Snapshot.size()) {
      uint8_t* data = BlockManager().BlockItem(block, count)->Data();
      InitRecord(data);
      int32_t value = cmd.Snapshot[cmd.NextRow++];
      PutField(1, data, false, &value);
      ++count;
    }
    // The end is noticed together with the last row and not by a further empty fetch. So 100 rows
    // in blocks of 25 give 4 fetches, and the connection can be released at once.
    if (cmd.NextRow >= cmd.Snapshot.size()) cmd.SetCursorState(csFetched);
    // The count is passed on because the last block may be only partly filled.
    InitFetchedItems(block, count, false);
    DoAfterFetch();
    return count > 0;
  }

  int Fetches = 0;
};

class TDataSetTestConnection : public TCustomDAConnection {
 public:
  TDataSetTestConnection() : TCustomDAConnection(nullptr) {
    SetLoginPrompt(false);
    // Creates the provider at once, so a test can set the server's rows before the first connect.
    // In a constructor the call reaches this class's version, never one overridden further down.
    CreateIConnection();
  }
  TDataSetFakeConnection& Server() { return *static_cast<TDataSetFakeConnection*>(IConnection()); }
  // This is how the fake record set gets into the dataset, which asks its connection for the class
  // to create.
  TLxRecordSetClass GetIRecordSetClass() override {
    return TLxRecordSetClass::Of<TFakeRecordSet>();
  }

 protected:
  void CreateIConnection() override {
    // Does nothing if a provider is there. A second one would discard the rows and the log that
    // the test has already set up.
    if (!IConnection()) SetIConnection(std::make_unique<TDataSetFakeConnection>());
  }
};

class TTestDataSet : public TCustomDADataSet {
 public:
  TTestDataSet() : TCustomDADataSet(nullptr) {}
  // Usable once the dataset has created its record set, for example after an open.
  TFakeRecordSet& RecordSet() { return *static_cast<TFakeRecordSet*>(IRecordSet()); }
};

// Both ends are included; from greater than to gives an empty list.
std::vector<int32_t> Range(int from, int to) {
  std::vector<int32_t> ids;
  for (int i = from; i <= to; ++i) ids.push_back(i);
  return ids;
}

class DataSetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The IDs equal the row positions, so the tests can work out where a move lands: 15 steps on
    // from ID 1 is ID 16.
    Connection.Server().Rows = Range(1, 100);
    DataSet.SetConnection(&Connection);
    DataSet.SetSQLText(u"SELECT ID FROM T");
  }
  int CurrentId() { return DataSet.FieldByName(u"ID")->AsInteger(); }

  TDataSetTestConnection Connection;
  // Declared after the connection and therefore destroyed before it; the opposite order has a test
  // of its own.
  TTestDataSet DataSet;
};

TEST_F(DataSetFixture, FetchAllReadsEveryRowAtOpenAndReleasesTheConnection) {
  DataSet.SetFetchAll(true);
  DataSet.Open();
  EXPECT_EQ(DataSet.RecordSet().Fetches, 4) << "blocks of 25 rows";
  EXPECT_EQ(DataSet.RecordCount(), 100);
  EXPECT_TRUE(DataSet.Fetched());
  EXPECT_EQ(Connection.ConnectCount(), 0) << "every connect request was given back";
  DataSet.Last();
  // The blocks are linked in order: the last record is the last row of the fourth block.
  EXPECT_EQ(CurrentId(), 100);
}

TEST_F(DataSetFixture, FetchAllOffReadsBlocksAsNavigationNeedsThem) {
  DataSet.SetFetchRows(10);
  DataSet.Open();
  EXPECT_FALSE(DataSet.Fetched());
  EXPECT_EQ(DataSet.RecordCount(), 10) << "only the first block is read at open";
  EXPECT_EQ(Connection.ConnectCount(), 1) << "the open cursor holds its request";
  // From row 1 to row 16 needs the second block and no more, so 20 rows are in memory afterwards.
  DataSet.MoveBy(15);
  EXPECT_EQ(CurrentId(), 16);
  EXPECT_EQ(DataSet.RecordCount(), 20);
  // Going to the end reads the remaining eight blocks. With the last row the cursor is finished
  // and its connect request goes back.
  DataSet.Last();
  EXPECT_EQ(CurrentId(), 100);
  EXPECT_TRUE(DataSet.Fetched());
  EXPECT_EQ(Connection.ConnectCount(), 0) << "released once the last row arrived";
}

// Starts from the defaults, FetchAll off and 25 rows a block. Switching it on isn't just a setting
// for the next open: the other 75 rows are read immediately.
TEST_F(DataSetFixture, SwitchingFetchAllOnReadsTheRestAtOnce) {
  DataSet.Open();
  ASSERT_EQ(DataSet.RecordCount(), 25);
  DataSet.SetFetchAll(true);
  EXPECT_EQ(DataSet.RecordCount(), 100);
  EXPECT_EQ(Connection.ConnectCount(), 0);
}

TEST_F(DataSetFixture, QueryRecCountGivesTheServerCountBeforeTheRowsArrive) {
  class TCountingDataSet : public TTestDataSet {
   protected:
    // Stands in for the count query. It differs from the 25 rows of the first block, so the result
    // shows which of the two RecordCount used.
    int GetServerRecordCount() override { return 100; }
  } counting;
  counting.SetConnection(&Connection);
  counting.SetSQLText(u"SELECT ID FROM T");
  counting.Options()->QueryRecCount = true;
  counting.Open();
  EXPECT_EQ(counting.RecordCount(), 100);
  counting.Close();
  counting.Options()->QueryRecCount = false;
  counting.Open();
  EXPECT_EQ(counting.RecordCount(), 25);
}

TEST_F(DataSetFixture, CloseBeforeTheLastRowGivesTheRequestBack) {
  DataSet.Open();
  EXPECT_EQ(Connection.ConnectCount(), 1);
  // The cursor still holds its request because 75 rows are unread; closing must return it just as
  // reading to the end does.
  DataSet.Close();
  EXPECT_EQ(Connection.ConnectCount(), 0);
  EXPECT_TRUE(Connection.Connected()) << "outside disconnected mode the session stays";
}

TEST_F(DataSetFixture, DisconnectedModeClosesTheSessionOnceEverythingIsFetchedAndKeepsTheRows) {
  Connection.Options()->SetDisconnectedMode(true);
  // 100 rows in blocks of 30 leave the cursor unfinished after the open, which keeps the session
  // alive.
  DataSet.SetFetchRows(30);
  DataSet.Open();
  EXPECT_TRUE(Connection.Connected()) << "rows still to come";
  DataSet.Last();
  // The last row releases the last request, and in disconnected mode that closes the session. The
  // dataset stays open on the rows in memory.
  EXPECT_FALSE(Connection.Connected());
  EXPECT_TRUE(DataSet.Active());
  EXPECT_EQ(DataSet.RecordCount(), 100);
  DataSet.First();
  EXPECT_EQ(CurrentId(), 1);
  // A refresh connects again for the new rows, and lets go once they are read.
  Connection.Server().Rows = Range(1, 5);
  // Makes the refresh read everything before it returns, so that the session can close again
  // within the call.
  DataSet.SetFetchAll(true);
  DataSet.Refresh();
  EXPECT_EQ(DataSet.RecordCount(), 5);
  EXPECT_FALSE(Connection.Connected());
  EXPECT_EQ(Connection.Server().Connects, 2);
}

TEST_F(DataSetFixture, FilterSettingsMadeBeforeTheFirstOpenWaitForTheRecordSetAndApplyThen) {
  // As a form sets them up: before any open, so before the dataset has a record set.
  TTestDataSet early;
  early.SetFilterOptions({foCaseInsensitive});
  // There is nothing to filter yet, so the dataset has to keep the text, the options and the
  // switch itself and hand them to the record set at the open.
  early.SetFilter(u"ID > 97");
  early.SetFiltered(true);
  EXPECT_EQ(early.Filter(), u"ID > 97");
  EXPECT_TRUE(early.FilterOptions().Contains(foCaseInsensitive));
  early.SetConnection(&Connection);
  early.SetSQLText(u"SELECT ID FROM T");
  early.Open();
  // The rows 98, 99 and 100 pass the filter, and the dataset stands on the first of them.
  EXPECT_EQ(early.RecordCount(), 3);
  EXPECT_EQ(early.FieldByName(u"ID")->AsInteger(), 98);
}

TEST_F(DataSetFixture, WithoutAConnectionOpenAndExecuteFailClearly) {
  TTestDataSet orphan;
  orphan.SetSQLText(u"SELECT ID FROM T");
  try {
    orphan.Open();
    FAIL() << "opened without a connection";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), String(SConnectionNotDefined));
  }
  EXPECT_THROW(orphan.Execute(), EDatabaseError);
  EXPECT_FALSE(orphan.Active());
}

TEST_F(DataSetFixture, ExecuteRunsAStatementWithoutRowsAndOpensASelect) {
  DataSet.SetSQLText(u"UPDATE T SET X = 1");
  int afterExecute = 0;
  DataSet.AfterExecute = [&](TObject* sender, bool result) {
    EXPECT_EQ(sender, &DataSet);
    EXPECT_TRUE(result);
    ++afterExecute;
  };
  DataSet.Execute();
  EXPECT_FALSE(DataSet.Active());
  EXPECT_EQ(afterExecute, 1);
  // The number comes from the fake's Execute, as does the insert id below.
  EXPECT_EQ(DataSet.RowsAffected(), 3);
  EXPECT_EQ(DataSet.LastInsertId(), 42);
  EXPECT_EQ(Connection.ConnectCount(), 0);

  DataSet.SetSQLText(u"SELECT ID FROM T");
  DataSet.Execute();
  EXPECT_TRUE(DataSet.Active());
  // A SELECT has no affected rows. The fake command still holds the 3 of the update, so the -1 is
  // the dataset's answer and not a leftover.
  EXPECT_EQ(DataSet.RowsAffected(), -1);
  EXPECT_EQ(Connection.Server().Log.size(), 2u) << "the SELECT ran once";
}

TEST_F(DataSetFixture, ExecuteFromInsideItsOwnExecutionRaisesInsteadOfDoingNothing) {
  DataSet.SetSQLText(u"DELETE FROM T");
  bool raised = false;
  DataSet.AfterExecute = [&](TObject*, bool) {
    try {
      // Runs while the outer Execute hasn't returned yet. The error is caught inside the handler,
      // so the outer statement still finishes normally, with one log entry and its connect request
      // given back.
      DataSet.Execute();
    } catch (const EDatabaseError& e) {
      raised = e.Message().find(SStatementExecuting) != String::npos;
    }
  };
  DataSet.Execute();
  EXPECT_TRUE(raised);
  EXPECT_EQ(Connection.Server().Log.size(), 1u);
  EXPECT_EQ(Connection.ConnectCount(), 0);
}

TEST_F(DataSetFixture, ParametersAreRebuiltFromTheSQLKeepingValuesByName) {
  // Gives two parameters: :a counts once despite its two places, and :x inside the quotes is plain
  // text.
  DataSet.SetSQLText(u"SELECT ID FROM T WHERE A = :a AND B = :b AND C = ':x' AND A2 = :a");
  ASSERT_EQ(DataSet.Params()->Count(), 2) << "a repeated name is one parameter; quoted text none";
  DataSet.ParamByName(u"a")->SetAsWideString(u"Привет");
  DataSet.ParamByName(u"b")->SetAsInteger(7);
  // The new text keeps b with its 7, adds d as null and drops a. Values move by name, not by
  // position: b was second and is now first.
  DataSet.SetSQLText(u"SELECT ID FROM T WHERE B = :b AND D = :d");
  ASSERT_EQ(DataSet.Params()->Count(), 2);
  EXPECT_EQ(DataSet.Params()->Items(0)->Name(), u"b");
  EXPECT_EQ(DataSet.ParamByName(u"b")->AsInteger(), 7);
  EXPECT_TRUE(DataSet.ParamByName(u"d")->IsNull());
  EXPECT_EQ(DataSet.FindParam(u"a"), nullptr);

  DataSet.SetSQLText(u"SELECT ID FROM T WHERE A = :a AND A2 = :a");
  // Has to be set again, because a and its value went when the SQL in between didn't use it.
  DataSet.ParamByName(u"a")->SetAsWideString(u"Привет");
  DataSet.Open();
  ASSERT_EQ(Connection.Server().Log.size(), 1u);
  // The names have become question marks, and the single value of a is sent for both places.
  EXPECT_EQ(Connection.Server().Log[0],
            u"SELECT ID FROM T WHERE A = ? AND A2 = ? [a=Привет] [a=Привет]");
}

TEST_F(DataSetFixture, RefreshKeepsTheCurrentRecordWhileItExistsElseGoesToTheFirst) {
  DataSet.SetFetchAll(true);
  DataSet.Open();
  ASSERT_TRUE(DataSet.Locate(u"ID", 50, TLocateOptions()));
  Connection.Server().Rows = Range(40, 60);  // rows before and after it went away
  DataSet.Refresh();
  EXPECT_EQ(DataSet.RecordCount(), 21);
  // The record is found by its value and not by its position: 50 was the 50th row and is now the
  // 11th.
  EXPECT_EQ(CurrentId(), 50);

  std::vector<int32_t> without50 = Range(40, 49);
  without50.push_back(51);
  Connection.Server().Rows = without50;
  DataSet.Refresh();
  // Without row 50 the dataset doesn't settle on a neighbour such as 49 or 51 but starts from the
  // first row.
  EXPECT_EQ(CurrentId(), 40);
  EXPECT_EQ(Connection.ConnectCount(), 0);
}

TEST_F(DataSetFixture, AnOpenInterruptedByAReconnectRunsAgain) {
  Connection.Server().FailOverOnce = true;
  DataSet.SetFetchAll(true);
  DataSet.Open();
  EXPECT_TRUE(DataSet.Active());
  EXPECT_EQ(DataSet.RecordCount(), 100);
  // The first try was interrupted before the fake logged it, so one entry means that the replay
  // ran once.
  EXPECT_EQ(Connection.Server().Log.size(), 1u);
  // The interrupted try must give its request back as well, or the count would stay at 1 here.
  EXPECT_EQ(Connection.ConnectCount(), 0);
}

TEST_F(DataSetFixture, FetchSettingsAndTheirErrors) {
  // The allowed range is 1 to 10000; these are the values just outside it.
  for (int bad : {0, 10001}) EXPECT_THROW(DataSet.SetFetchRows(bad), EDatabaseError) << bad;
  DataSet.SetFetchRows(10000);
  // FetchAll and UniDirectional exclude each other, and the setting made last wins: each call
  // switches the other one off.
  DataSet.SetUniDirectional(true);
  EXPECT_FALSE(DataSet.FetchAll());
  DataSet.SetFetchAll(true);
  EXPECT_FALSE(DataSet.UniDirectional());
  DataSet.SetUniDirectional(true);
  DataSet.Open();
  EXPECT_NO_THROW(DataSet.SetFetchRows(10000)) << "an unchanged value on an open dataset";
  // On an open dataset the block size is fixed, because blocks have already been read with it;
  // only setting the same value passes.
  EXPECT_THROW(DataSet.SetFetchRows(5), EDatabaseError);
  EXPECT_THROW(DataSet.SetUniDirectional(false), EDatabaseError);
}

TEST_F(DataSetFixture, OpeningForTheDescriptionReadsOneRowAndPutsTheSettingsBack) {
  DataSet.SetFetchAll(true);
  DataSet.SetDebug(true);
  // Carries the former settings from OpenForDescribe to RestoreAfterDescribe. The two calls belong
  // together, and in between the dataset runs with its changed settings.
  TCustomDADataSet::TDescribeState state;
  DataSet.OpenForDescribe(state, false);
  EXPECT_TRUE(DataSet.Active());
  EXPECT_NE(DataSet.FindField(u"ID"), nullptr);
  // One fetch although FetchAll was on: it is switched off for the description, so the 100 rows
  // aren't read.
  EXPECT_EQ(DataSet.RecordSet().Fetches, 1);
  EXPECT_FALSE(DataSet.FetchAll());
  EXPECT_FALSE(DataSet.Debug());
  DataSet.RestoreAfterDescribe(state, true);
  EXPECT_FALSE(DataSet.Active()) << "it was closed before";
  EXPECT_EQ(DataSet.FetchRows(), 25);
  EXPECT_TRUE(DataSet.FetchAll());
  EXPECT_TRUE(DataSet.Debug());
  EXPECT_EQ(Connection.ConnectCount(), 0);

  // A statement that cannot run (no connection) leaves the settings as they were.
  TTestDataSet orphan;
  orphan.SetSQLText(u"SELECT ID FROM T");
  orphan.SetFetchAll(true);
  // Doesn't throw when the open fails. It puts the settings back itself, so no restoring call
  // follows here.
  orphan.OpenForDescribe(state, false);
  EXPECT_FALSE(orphan.Active());
  EXPECT_TRUE(orphan.FetchAll());
  EXPECT_EQ(orphan.FetchRows(), 25);
}

TEST_F(DataSetFixture, ACursorTheProviderCannotTakeIsRefusedAndTheDataSetStaysClosed) {
  DataSet.Open();
  EXPECT_EQ(DataSet.GetCursor(), nullptr);
  DataSet.SetCursor(nullptr);
  EXPECT_TRUE(DataSet.Active()) << "the same cursor changes nothing";
  int cursor = 0;
  // Any non-null pointer will do, as the provider here accepts no cursor. The dataset closes and
  // unprepares before the attempt, so it doesn't return to its old rows after the error.
  EXPECT_THROW(DataSet.SetCursor(&cursor), Exception);
  EXPECT_FALSE(DataSet.Active());
  EXPECT_FALSE(DataSet.Prepared());
}

TEST_F(DataSetFixture, AUniDirectionalDataSetWalksForwardOnly) {
  DataSet.SetUniDirectional(true);
  DataSet.SetFetchRows(10);
  DataSet.Open();
  EXPECT_TRUE(DataSet.IsUniDirectional());
  std::vector<int32_t> seen;
  // Next fetches a new block when the current one is used up, so all 100 rows pass in order; the
  // last of them also ends the cursor and its request.
  for (; !DataSet.Eof(); DataSet.Next()) seen.push_back(CurrentId());
  EXPECT_EQ(seen, Range(1, 100));
  // Moving to the end is refused even after all rows have been seen.
  EXPECT_THROW(DataSet.Last(), EDatabaseError);
  EXPECT_EQ(Connection.ConnectCount(), 0);
}

TEST_F(DataSetFixture, ChangingTheSQLClosesTheDataSet) {
  DataSet.Open();
  // Edits the list itself instead of calling SetSQLText; the dataset has to notice this kind of
  // change too.
  DataSet.SQL()->Add(u"WHERE ID > 5");
  EXPECT_FALSE(DataSet.Active());
  EXPECT_EQ(Connection.ConnectCount(), 0);
}

TEST_F(DataSetFixture, UpdateStatementTextsShareTheMacrosButLeaveTheDataSetOpen) {
  DataSet.Open();
  TStringList insert;
  // Contains one macro, &target, and one parameter. The macro has to show up among the dataset's
  // own macros as soon as the text is set.
  insert.SetText(u"INSERT INTO &target (ID) VALUES (:ID)");
  DataSet.SetUpdateSQL(stInsert, &insert);
  // Unlike a change of the main SQL, this doesn't touch the open rows.
  EXPECT_TRUE(DataSet.Active());
  EXPECT_EQ(DataSet.UpdateSQL(stInsert)->Text(), insert.Text());
  ASSERT_NE(DataSet.Macros()->FindMacro(u"target"), nullptr);
  EXPECT_EQ(DataSet.UpdateSQL(stCustom), nullptr) << "only the kinds a dataset keeps";
  DataSet.SetUpdateSQL(stCustom, &insert);  // ignored, never a crash
}

TEST_F(DataSetFixture, FetchEventsAndACancelledFetch) {
  int before = 0;
  int after = 0;
  DataSet.SetFetchRows(40);
  DataSet.BeforeFetch = [&](TCustomDADataSet* sender, bool& cancel) {
    EXPECT_EQ(sender, &DataSet);
    // Refuses only the second call. A third would be let through, so the count of 40 also shows
    // that Last stops at the refusal instead of trying again.
    cancel = ++before == 2;  // the second block is refused
  };
  DataSet.AfterFetch = [&](TCustomDADataSet*) { ++after; };
  DataSet.Open();
  DataSet.Last();
  EXPECT_EQ(DataSet.RecordCount(), 40) << "nothing beyond the refused block";
  EXPECT_EQ(after, 1);
  // The cursor hasn't reached the end, so the dataset still counts as partly read, and its request
  // is released only by the close.
  EXPECT_FALSE(DataSet.Fetched());
  DataSet.Close();
  EXPECT_EQ(Connection.ConnectCount(), 0);
}

int gWaitsStarted = 0;
// Starts minus stops. It must be 0 whenever no operation is running; anything else means that a
// start and a stop didn't pair up.
int gWaitDepth = 0;

// The wait indicator's hooks for the length of a test: each start counted, the depth followed.
struct TCountedWaits {
  TCountedWaits() {
    gWaitsStarted = gWaitDepth = 0;
    StartWaitProc = [] {
      ++gWaitsStarted;
      ++gWaitDepth;
    };
    StopWaitProc = [] { --gWaitDepth; };
  }
  // The hooks are global, so they are removed when the test body ends, including when an assertion
  // leaves it early.
  ~TCountedWaits() {
    StartWaitProc = nullptr;
    StopWaitProc = nullptr;
  }
};

// A block fetched on demand (a scroll past the rows read) is a wait: it starts before
// BeforeFetch and stops once the block is read, or at once when the block is refused.
TEST_F(DataSetFixture, AFetchOnDemandWaitsWhileItReads) {
  TCountedWaits waits;
  DataSet.SetFetchRows(10);
  DataSet.Open();
  ASSERT_EQ(gWaitDepth, 0);
  // Opening may start waits of its own; from here on only the fetch on demand counts.
  gWaitsStarted = 0;
  // No real depth is negative, so -1 would show that the handler never ran.
  int depthInHandler = -1;
  DataSet.BeforeFetch = [&](TCustomDADataSet*, bool&) { depthInHandler = gWaitDepth; };
  DataSet.MoveBy(15);
  ASSERT_EQ(DataSet.RecordCount(), 20);
  EXPECT_EQ(gWaitsStarted, 1) << "one block read";
  EXPECT_EQ(depthInHandler, 1) << "BeforeFetch runs inside the wait";
  EXPECT_EQ(gWaitDepth, 0);
  DataSet.BeforeFetch = [](TCustomDADataSet*, bool& cancel) { cancel = true; };
  const int started = gWaitsStarted;
  DataSet.MoveBy(10);
  EXPECT_EQ(DataSet.RecordCount(), 20) << "the block was refused";
  // Only that at least one wait was started is checked, as the number of tries after a refusal
  // isn't fixed. The depth of 0 below shows that each one was also stopped.
  EXPECT_GT(gWaitsStarted, started);
  EXPECT_EQ(gWaitDepth, 0);
}

TEST_F(DataSetFixture, DestroyingTheConnectionLeavesTheDataSetClosedAndDetached) {
  // A connection of its own, so that it can be destroyed while the dataset is still open; the
  // fixture's connection outlives its dataset.
  auto connection = std::make_unique<TDataSetTestConnection>();
  TTestDataSet dataSet;
  dataSet.SetConnection(connection.get());
  dataSet.SetSQLText(u"SELECT ID FROM T");
  connection->Server().Rows = Range(1, 3);
  dataSet.Open();
  connection.reset();
  EXPECT_FALSE(dataSet.Active());
  EXPECT_EQ(dataSet.Connection(), nullptr);
  // The dataset has dropped its pointer, so a new open ends in the usual missing connection error.
  EXPECT_THROW(dataSet.Open(), EDatabaseError);
}

// A connection of a kind that runs several transactions at once: a statement of the dataset runs
// in its transaction, started when the statement takes the connection, committed afterwards when
// both AutoCommit settings say so, and given back either way.
class TSeveralTransactionsConnection : public TDataSetTestConnection {
 public:
  // Switches the dataset to the path on which each statement takes part in a transaction and
  // counts as one of its users.
  bool IsMultipleTransactionsSupported() override { return true; }
};

TEST(DataSetTransactions, AStatementOnSeveralTransactionsCommitsAsBothAutoCommitsSay) {
  TSeveralTransactionsConnection connection;
  TTestDataSet dataSet;
  dataSet.SetConnection(&connection);
  dataSet.SetSQLText(u"UPDATE T SET X = 1");
  struct TCase {
    bool connectionAutoCommit;
    bool dataSetAutoCommit;
    bool committed;
  };
  const TCase cases[] = {
      {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "connection " << c.connectionAutoCommit << ", dataset "
                                    << c.dataSetAutoCommit);
    connection.SetAutoCommit(c.connectionAutoCommit);
    dataSet.SetAutoCommit(c.dataSetAutoCommit);
    // Starts the transaction, runs the update and ends its own part. Only with both settings true
    // is there a commit, leaving use and request counts at 0; in the other three cases the open
    // transaction keeps both at 1.
    dataSet.Execute();
    TDATransaction* transaction = connection.InternalTransaction();
    ASSERT_NE(transaction, nullptr);
    EXPECT_EQ(dataSet.EffectiveTransaction(), transaction);
    EXPECT_EQ(connection.InTransaction(), !c.committed) << "started by the statement";
    // A transaction left open keeps the statement's use, and with it the connect request,
    // until it ends.
    const int held = c.committed ? 0 : 1;
    EXPECT_EQ(transaction->UseCount(), held);
    EXPECT_EQ(connection.ConnectCount(), held);
    // Ends what the case left open, so the next one starts with both counts at 0.
    if (connection.InTransaction()) connection.Commit();
    EXPECT_EQ(transaction->UseCount(), 0);
    EXPECT_EQ(connection.ConnectCount(), 0);
  }
  EXPECT_EQ(connection.Server().Log.size(), 4u);

  // A statement run while another holds the transaction gives back only its own use.
  TTestDataSet holder;
  holder.SetConnection(&connection);
  // Takes the connection without running a statement, which makes the holder the transaction's
  // first user.
  holder.AcquireConnection(true);
  TDATransaction* transaction = connection.InternalTransaction();
  EXPECT_EQ(transaction->UseCount(), 1);
  dataSet.SetAutoCommit(false);
  // Joins the running transaction. Its own use is given back at the end, so the count returns to
  // the holder's 1 and the transaction stays open.
  dataSet.Execute();
  EXPECT_EQ(transaction->UseCount(), 1);
  EXPECT_EQ(connection.ConnectCount(), 2) << "the holder's request and the open transaction's";
  // The two requests end separately: the holder's here, the transaction's with the commit below.
  holder.ReleaseConnection();
  connection.Commit();
  EXPECT_EQ(connection.ConnectCount(), 0);
}

TEST(LxDataSource, AssigningCopiesTheDataSetAndSwitchesButNotTheEvents) {
  TTestDataSet dataSet;
  TLxDataSource from(nullptr);
  TLxDataSource to(nullptr);
  from.SetDataSet(&dataSet);
  from.SetAutoEdit(false);
  from.SetEnabled(false);
  bool heard = false;
  to.OnStateChange = [&](TObject*) { heard = true; };
  to.Assign(&from);
  EXPECT_EQ(to.DataSet(), &dataSet);
  EXPECT_FALSE(to.AutoEdit());
  EXPECT_FALSE(to.Enabled());
  ASSERT_TRUE(to.OnStateChange) << "the destination keeps its own handler";
  EXPECT_FALSE(from.OnStateChange);
  // Anything but a data source is refused with the platform's assignment error.
  EXPECT_THROW(dataSet.Assign(&from), EConvertError);
}

}  // namespace
