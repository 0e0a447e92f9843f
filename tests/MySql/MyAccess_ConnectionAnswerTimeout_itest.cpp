// The connection's answer time-out: a statement whose own component sets none waits for the
// server's answer no longer than its connection says, whether the statement is a query the caller
// opens, a command the caller runs or the updater's INSERT; one
// that sets its own keeps it. The line goes silent through a relay (passed on, nothing comes
// back, nothing closed), so without a time-out the statement would wait for good: a watchdog cuts
// the line after a while, and a statement that only ended by the watchdog's cut failed the test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "tests/MySql/MyTestConnection.h"
#include "tests/support/DroppingRelay.h"
#include "tests/support/TestDb.h"

namespace {

using testsupport::TDroppingRelay;

// Cuts every session of the relay once the time is up, unless ended first; Fired says whether
// it did.
class TWatchdog {
 public:
  TWatchdog(TDroppingRelay& relay, std::chrono::seconds after)
      : FThread([this, &relay, after] {
          const auto end = std::chrono::steady_clock::now() + after;
          while (!FEnded && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          if (FEnded) return;
          FFired = true;
          relay.StopServer();
          relay.Accept();
        }) {}
  ~TWatchdog() { End(); }
  void End() {
    FEnded = true;
    if (FThread.joinable()) FThread.join();
  }
  bool Fired() const { return FFired; }

 private:
  std::atomic<bool> FEnded{false};
  std::atomic<bool> FFired{false};
  std::thread FThread;
};

struct TSilentCase {
  const char* Name;
  int ConnectionTimeout;  // the connection's answer time-out, seconds
  bool SetWhileConnected;  // the connection's time-out set after it connected, else before
  // The statement, run on the connection; its text begins with the relay's marker.
  const char* Marker;
  std::function<void(TMyConnection&)> Run;
};
void PrintTo(const TSilentCase& c, std::ostream* out) { *out << c.Name; }

class MyConnectionAnswerTimeout : public ::testing::TestWithParam<TSilentCase> {
 protected:
  void SetUp() override {
    other.Exec(u"DROP TABLE IF EXISTS answer_timeout_rows");
    other.Exec(
        u"CREATE TABLE answer_timeout_rows (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
        u"name VARCHAR(50)) ENGINE=InnoDB");
    ApplyTestSettings(conn);
    conn.SetServer(u"127.0.0.1");
    conn.SetPort(relay.Port());
  }
  void TearDown() override { other.Exec(u"DROP TABLE IF EXISTS answer_timeout_rows"); }

  TDroppingRelay relay{testdb::Get().host, testdb::Get().port};
  TOtherSession other;
  TMyConnection conn{nullptr};
};

TEST_P(MyConnectionAnswerTimeout, ASilentLineEndsTheStatementAtItsTimeOut) {
  const TSilentCase& c = GetParam();
  if (!c.SetWhileConnected) conn.SetCommandTimeout(c.ConnectionTimeout);
  conn.SetConnected(true);
  if (c.SetWhileConnected) conn.SetCommandTimeout(c.ConnectionTimeout);
  EXPECT_EQ(conn.CommandTimeout(), c.ConnectionTimeout);
  relay.DropAt(c.Marker, TDroppingRelay::GoSilent);
  bool raised = false;
  {
    TWatchdog watchdog(relay, std::chrono::seconds(40));
    try {
      c.Run(conn);
    } catch (const Exception&) {
      raised = true;
    }
    watchdog.End();
    EXPECT_FALSE(watchdog.Fired()) << "the statement waited until the line was cut";
  }
  EXPECT_TRUE(relay.Dropped()) << "the statement reached the silent line";
  EXPECT_TRUE(raised) << "the caller hears that no answer came";
}

INSTANTIATE_TEST_SUITE_P(
    Statements, MyConnectionAnswerTimeout,
    ::testing::Values(
        TSilentCase{"AQueryWithoutItsOwn", 2, false, "SELECT 1 AS silent",
                    [](TMyConnection& conn) {
                      TMyQuery query(nullptr);
                      query.SetConnection(&conn);
                      query.SetSQLText(u"SELECT 1 AS silent");
                      query.Open();
                    }},
        TSilentCase{"ACommandWithoutItsOwnSetWhileConnected", 2, true, "UPDATE",
                    [](TMyConnection& conn) {
                      std::unique_ptr<TCustomDASQL> command = conn.CreateSQL();
                      command->SetSQLText(u"UPDATE answer_timeout_rows SET name = 'x'");
                      command->Execute();
                    }},
        TSilentCase{"TheUpdatersInsert", 2, false, "INSERT",
                    [](TMyConnection& conn) {
                      TMyQuery query(nullptr);
                      query.SetConnection(&conn);
                      query.SetSQLText(u"SELECT * FROM answer_timeout_rows");
                      query.Open();
                      query.Append();
                      query.FieldByName(u"name")->SetAsString(u"Ана");
                      query.Post();
                    }},
        // A statement's own time-out stands before the connection's (which here would outlast
        // the watchdog).
        TSilentCase{"AQueryWithItsOwn", 600, false, "SELECT 2 AS silent",
                    [](TMyConnection& conn) {
                      TMyQuery query(nullptr);
                      query.SetConnection(&conn);
                      query.SetCommandTimeout(2);
                      query.SetSQLText(u"SELECT 2 AS silent");
                      query.Open();
                    }}),
    [](const ::testing::TestParamInfo<TSilentCase>& info) { return info.param.Name; });

// Settings copied from one connection component to another carry the answer time-out, as the
// other connection settings go.
TEST(MyConnectionAnswerTimeoutCopy, GoesWithTheConnectionsSettings) {
  TMyConnection source(nullptr), copied(nullptr);
  source.SetCommandTimeout(30);
  copied.Assign(&source);
  EXPECT_EQ(copied.CommandTimeout(), 30);
  TMyConnection fresh(nullptr);
  EXPECT_EQ(fresh.CommandTimeout(), 0) << "the library's default stays no time-out of its own";
}

}  // namespace
