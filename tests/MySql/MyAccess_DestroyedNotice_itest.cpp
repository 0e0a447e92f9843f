// The SQL monitor's "Object destroyed" notice of components without a name, against the private
// server: each names the class that was made (a query, a table, a command, a command that calls
// a stored procedure, a dataset the connection makes, the connection itself), sent once, after
// whatever its ending still reports.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_Command.h"
#include "MySql/MyAccess_DataSet.h"
#include "MySql/OrbiqMonitor.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

// A test destroys one component at a time through NoticesOfDestroying and hands the result to
// ExpectNamed. Tables are made and read through other, apart from the connection under test.
class DestroyedNotice : public ::testing::Test {
 protected:
  void SetUp() override {
    other.Exec(u"DROP TABLE IF EXISTS notice_probe");
    other.Exec(u"CREATE TABLE notice_probe (id INT NOT NULL PRIMARY KEY, name VARCHAR(20))");
    other.Exec(u"INSERT INTO notice_probe VALUES (1, 'Ann')");
    other.Exec(u"DROP PROCEDURE IF EXISTS notice_proc");
    other.Exec(u"CREATE PROCEDURE notice_proc(IN a INT) UPDATE notice_probe SET id = a");
    ApplyTestSettings(conn);
    monitor = std::make_unique<TCustomMySQLMonitor>(nullptr);
    // Adds the destroy flag to those the monitor already has, so other kinds of event can still be
    // heard and the order check has something to compare.
    monitor->SetTraceFlags(monitor->TraceFlags().Include(tfObjDestroy));
    monitor->OnSQL = [this](TObject*, const String& text, TDATraceFlag flag) {
      heard.push_back({text, flag});
    };
  }
  void TearDown() override {
    // heard is declared after monitor and so is destroyed before it. Ending the monitor here keeps
    // its handler, which writes to heard, from outliving that vector.
    monitor.reset();
    other.Exec(u"DROP PROCEDURE IF EXISTS notice_proc");
    other.Exec(u"DROP TABLE IF EXISTS notice_probe");
  }

  // The destroyed notices heard while the component is destroyed, and whether it came last.
  std::vector<String> NoticesOfDestroying(const std::function<void()>& destroy) {
    // Drops what opening, preparing or executing reported, so that the list holds only events from
    // the destruction itself.
    heard.clear();
    destroy();
    std::vector<String> notices;
    for (const auto& [text, flag] : heard)
      if (flag == tfObjDestroy) notices.push_back(text);
    // A failure here does not stop the function, so the next check needs its guard: back() on an
    // empty vector is undefined.
    EXPECT_FALSE(heard.empty());
    if (!heard.empty()) {
      EXPECT_EQ(heard.back().second, tfObjDestroy) << "the notice comes last";
    }
    return notices;
  }

  // A failed ASSERT_EQ returns from this function only, before notices[0] is read; the calling
  // test goes on to its next component.
  static void ExpectNamed(const std::vector<String>& notices, const String& className) {
    ASSERT_EQ(notices.size(), 1u);
    // For TMyQuery the notice must begin with "Object destroyed: TMyQuery ($". The " ($" closes
    // the class name, so a longer name with the same start fails; what follows is not compared.
    const String prefix = u"Object destroyed: " + className + u" ($";
    EXPECT_EQ(notices[0].rfind(prefix, 0), 0u)
        << UTF8Encode(notices[0]) << " does not begin with " << UTF8Encode(prefix);
  }

  TOtherSession other;
  TMyConnection conn{nullptr};
  std::unique_ptr<TCustomMySQLMonitor> monitor;
  std::vector<std::pair<String, TDATraceFlag>> heard;
};

TEST_F(DestroyedNotice, DatasetsNameTheirOwnClass) {
  auto query = std::make_unique<TMyQuery>(nullptr);
  query->SetConnection(&conn);
  query->SetSQLText(u"SELECT id, name FROM notice_probe");
  query->Open();
  ExpectNamed(NoticesOfDestroying([&] { query.reset(); }), u"TMyQuery");

  auto table = std::make_unique<TMyTable>(nullptr);
  table->SetConnection(&conn);
  table->SetTableName(u"notice_probe");
  table->Open();
  ExpectNamed(NoticesOfDestroying([&] { table.reset(); }), u"TMyTable");

  // A prepared query ends its statement before it reports its end.
  auto prepared = std::make_unique<TMyQuery>(nullptr);
  prepared->SetConnection(&conn);
  prepared->SetSQLText(u"SELECT id FROM notice_probe WHERE id = :id");
  prepared->Prepare();
  ExpectNamed(NoticesOfDestroying([&] { prepared.reset(); }), u"TMyQuery");

  // Held through the base type, yet the notice must name the class the connection made. This one
  // is destroyed without having been opened.
  std::unique_ptr<TCustomDADataSet> made = conn.CreateDataSet();
  ExpectNamed(NoticesOfDestroying([&] { made.reset(); }), u"TCustomMyDataSet");
}

TEST_F(DestroyedNotice, CommandsAndStoredProcedureCallsNameTheirOwnClass) {
  auto command = std::make_unique<TMyCommand>(nullptr);
  command->SetConnection(&conn);
  command->SetSQLText(u"UPDATE notice_probe SET name = 'Bob'");
  command->Execute();
  ExpectNamed(NoticesOfDestroying([&] { command.reset(); }), u"TMyCommand");

  auto procedure = std::make_unique<TMyCommand>(nullptr);
  procedure->SetConnection(&conn);
  procedure->CreateProcCall(u"notice_proc", true, false);
  // Item 0 is the procedure's single parameter, a. The call sets id = a on the table's only row,
  // so id 1 becomes 2.
  procedure->Params()->Items(0)->SetAsInteger(2);
  procedure->Prepare();
  procedure->Execute();
  EXPECT_EQ(other.One(u"SELECT id FROM notice_probe"), u"2");
  ExpectNamed(NoticesOfDestroying([&] { procedure.reset(); }), u"TMyCommand");
}

TEST_F(DestroyedNotice, TheConnectionNamesItsOwnClass) {
  // The fixture's conn is a member and cannot be destroyed inside a test, so a local one is made.
  // It is connected first, so that it ends with a session open.
  auto local = std::make_unique<TMyConnection>(nullptr);
  ApplyTestSettings(*local);
  local->SetConnected(true);
  ExpectNamed(NoticesOfDestroying([&] { local.reset(); }), u"TMyConnection");
}

}  // namespace
