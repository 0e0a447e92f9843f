// A query opened by the connection's AfterConnect handler while it was getting that connection
// for its own open is not opened a second time; and the wait hook runs around every connect,
// prepare, open, execute and refresh, stopped as often as it was started.
#include <gtest/gtest.h>

#include <memory>

#include "Common/DBAccess_SQL.h"
#include "Common/MemData_Types.h"
#include "MySql/MyAccess.h"
#include "MySql/OrbiqMonitor.h"
#include "platform/rtl/NumberText.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

TEST(MyQueryOpen, AQueryTheAfterConnectHandlerOpensIsOpenedOnce) {
  TMyConnection conn(nullptr);
  ApplyTestSettings(conn);
  TMyQuery query(nullptr);
  query.SetConnection(&conn);
  // Each execution on the session counts itself.
  query.SetSQLText(u"SELECT (@runs := @runs + 1) AS run");
  // The monitor hears each open of the query once: an open that went on after the handler's
  // would be heard a second time, though the open store keeps the rows it has.
  TCustomMySQLMonitor monitor(nullptr);
  int reported = 0;
  monitor.OnSQL = [&](TObject* sender, const String&, TDATraceFlag flag) {
    if (sender == &query && flag == tfQExecute) ++reported;
  };
  conn.AfterConnect = [&](TObject*) {
    conn.ExecSQL(u"SET @runs = 0");
    query.Open();
  };
  query.Open();
  EXPECT_TRUE(query.Active());
  EXPECT_EQ(reported, 1) << "the query was opened once";
  EXPECT_EQ(query.FieldByName(u"run")->AsInteger(), 1) << "the statement ran once";
  EXPECT_EQ(query.RecordCount(), 1);
  TMyQuery runs(nullptr);
  runs.SetConnection(&conn);
  runs.SetSQLText(u"SELECT @runs AS runs");
  runs.Open();
  EXPECT_EQ(runs.FieldByName(u"runs")->AsInteger(), 1);
  query.Close();
  runs.Close();
  conn.AfterConnect = nullptr;
  conn.SetConnected(false);
  EXPECT_FALSE(conn.Connected());
}

int gStarts = 0;
int gStops = 0;
int gDepth = 0;

class WaitHook : public ::testing::Test {
 protected:
  void SetUp() override {
    gStarts = gStops = gDepth = 0;
    StartWaitProc = [] {
      ++gStarts;
      ++gDepth;
    };
    StopWaitProc = [] {
      ++gStops;
      --gDepth;
    };
  }
  void TearDown() override {
    StartWaitProc = nullptr;
    StopWaitProc = nullptr;
  }
  // Runs the step and answers how many waits it started; each one was stopped again.
  template <class Step>
  int Waits(Step step) {
    const int before = gStarts;
    step();
    EXPECT_EQ(gDepth, 0) << "every wait started was stopped";
    return gStarts - before;
  }
};

TEST_F(WaitHook, RunsAroundEveryRunAndStopsAsOftenAsItStarts) {
  TMyConnection conn(nullptr);
  ApplyTestSettings(conn);
  EXPECT_GE(Waits([&] { conn.SetConnected(true); }), 1) << "connect";
  TMyQuery query(nullptr);
  query.SetConnection(&conn);
  query.SetSQLText(u"SELECT 1 AS one");
  EXPECT_GE(Waits([&] { query.Prepare(); }), 1) << "prepare";
  EXPECT_GE(Waits([&] { query.Open(); }), 1) << "open";
  EXPECT_GE(Waits([&] { query.Refresh(); }), 1) << "refresh";
  query.Close();
  query.UnPrepare();
  query.SetSQLText(u"DO 1");
  EXPECT_GE(Waits([&] { query.Execute(); }), 1) << "execute";
  std::unique_ptr<TCustomDASQL> command = conn.CreateSQL();
  command->SetSQLText(u"DO 2");
  EXPECT_GE(Waits([&] { command->Execute(); }), 1) << "a command's execute";
  // A failing statement stops its wait too.
  command->SetSQLText(u"SELECT * FROM no_such_table_for_waits");
  EXPECT_GE(Waits([&] { EXPECT_ANY_THROW(command->Execute()); }), 1);
  EXPECT_EQ(gStarts, gStops);
}

}  // namespace
