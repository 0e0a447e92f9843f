// A describe that fails still ends the execution it reported to the monitor program, once: a
// monitor that pairs every start with its end is never left with one open. A refusal of the
// server is ended by the error report (as every failed execution is, with the failure marked);
// any other failure by the describe itself.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MySql/MyAccess.h"
#include "MySql/OrbiqMonitor.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"
#include "tests/support/MonitorListener.h"

namespace {

using monitortest::Frame;

constexpr int32_t kStartFrame = 4;
constexpr int32_t kEndFrame = 5;
constexpr int32_t kExecuteEvent = 10;

// An execution the monitor program heard of: its statement and the ends it got.
struct THeardExecution {
  std::string SQL;
  int Ends = 0;
};

std::vector<THeardExecution> ExecutionsOf(const std::vector<Frame>& frames) {
  std::vector<THeardExecution> executions;
  std::map<int32_t, size_t> byId;
  for (const Frame& f : frames)
    if (f.Type == kStartFrame && f.Ints.at(1) == kExecuteEvent) {
      byId[f.Ints.at(2)] = executions.size();
      executions.push_back({f.Strings.at(5), 0});
    }
  for (const Frame& f : frames)
    if (f.Type == kEndFrame && byId.count(f.Ints.at(2))) ++executions[byId[f.Ints.at(2)]].Ends;
  return executions;
}

class DescribeMonitor : public ::testing::Test {
 protected:
  void SetUp() override {
    monitor = std::make_unique<TCustomMySQLMonitor>(nullptr);
    monitor->SetActive(false);
    monitor->SetOptions({moQuelscope});
    monitor->QuelscopeOptions()->Host = u"127.0.0.1";
    monitor->QuelscopeOptions()->Port = listener.Port();
    monitor->QuelscopeOptions()->ReconnectTimeout = 0;
    monitor->SetActive(true);
    ApplyTestSettings(conn);
    conn.SetConnected(true);
  }
  // Describes a closed query's statement (asking for its columns does), then one that succeeds,
  // whose end comes after every frame of the first; gives what the monitor program heard.
  std::vector<THeardExecution> DescribeThenDescribeAgain(const String& sql) {
    TMyQuery first(nullptr);
    first.SetConnection(&conn);
    first.SetSQLText(sql);
    EXPECT_THROW(first.FieldDefs()->Update(), Exception);
    monitor->OnSQL = nullptr;
    TMyQuery second(nullptr);
    second.SetConnection(&conn);
    second.SetSQLText(u"SELECT 1 AS one");
    second.FieldDefs()->Update();
    EXPECT_EQ(second.FieldDefs()->Count(), 1);
    EXPECT_TRUE(listener.WaitUntil([](const std::vector<Frame>& frames) {
      const std::vector<THeardExecution> heard = ExecutionsOf(frames);
      return heard.size() >= 2 && heard.back().Ends > 0;
    }));
    return ExecutionsOf(listener.Frames());
  }

  monitortest::MonitorListener listener;
  std::unique_ptr<TCustomMySQLMonitor> monitor;
  TMyConnection conn{nullptr};
};

TEST_F(DescribeMonitor, AStatementTheServerRefusesIsEndedOnceByTheErrorReport) {
  const std::vector<THeardExecution> heard =
      DescribeThenDescribeAgain(u"SELECT id FROM describe_monitor_no_such_table");
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].SQL, "SELECT id FROM describe_monitor_no_such_table");
  EXPECT_EQ(heard[0].Ends, 1);
  EXPECT_EQ(heard[1].Ends, 1);
  // The end the refused describe got is the error report's.
  int errorEnds = 0;
  for (const Frame& f : listener.Frames())
    if (f.Type == kEndFrame && f.Ints.at(1) == metError) ++errorEnds;
  EXPECT_EQ(errorEnds, 1);
}

TEST_F(DescribeMonitor, AFailureOutsideTheServerEndsTheDescribeToo) {
  // The monitor's own handler refuses the text the describe sends: the describe fails after
  // its start was reported, with no error of the server to end it.
  monitor->OnSQL = [](TObject*, const String& text, TDATraceFlag flag) {
    if (flag == tfMisc && text.find(u"LIMIT 0") != String::npos)
      throw Exception(u"the handler refuses the text");
  };
  const std::vector<THeardExecution> heard = DescribeThenDescribeAgain(u"SELECT 2 AS two");
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].SQL, "SELECT 2 AS two");
  EXPECT_EQ(heard[0].Ends, 1) << "the describe that failed is ended";
  EXPECT_EQ(heard[1].Ends, 1);
}

}  // namespace
