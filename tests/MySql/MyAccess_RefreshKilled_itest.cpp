// A re-read after a posted INSERT or UPDATE that the server interrupts: the statement had
// committed, so the post completes (the record in browse state with its key and the values as
// posted), the failure is reported as a failed refresh, a second post stores nothing twice, and
// a later Refresh reads the row. The re-read is held on a table lock that another session takes
// once the INSERT or UPDATE is done, and a third session kills it there.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "MySql/MyAccess.h"
#include "MySql/MyClasses.h"
#include "MySql/MyClasses_Error.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"
#include "tests/support/TestDb.h"

namespace {

class MyRefreshKilled : public ::testing::Test {
 protected:
  void SetUp() override {
    locker.Exec(u"DROP TABLE IF EXISTS refresh_killed");
    locker.Exec(
        u"CREATE TABLE refresh_killed (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
        u"name VARCHAR(50), status VARCHAR(20) DEFAULT 'new') CHARACTER SET utf8mb4");
    ApplyTestSettings(conn);
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT * FROM refresh_killed ORDER BY id");
  }
  void TearDown() override {
    if (killer.joinable()) killer.join();
    query.Close();
    locker.Exec(u"UNLOCK TABLES");
    locker.Exec(u"DROP TABLE IF EXISTS refresh_killed");
  }

  String SessionId() {
    TMyQuery id(nullptr);
    id.SetConnection(&conn);
    id.SetSQLText(u"SELECT CONNECTION_ID()");
    id.Open();
    return id.Fields()->Fields(0)->AsString();
  }

  // Once the posted statement has run, the re-read is held on a table lock and killed there.
  void KillTheReRead() {
    const String session = SessionId();
    query.BeforeUpdateExecute = [this, session](TDataSet*, TStatementTypes types, TDAParams*) {
      if (!types.Contains(stRefresh) || killer.joinable()) return;
      locker.Exec(u"LOCK TABLES refresh_killed WRITE");
      killer = std::thread([session] {
        TOtherSession watcher;
        const String waiting = u"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " +
                               session + u" AND STATE LIKE 'Waiting for table%'";
        for (int i = 0; i < 500 && watcher.One(waiting) != u"1"; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        watcher.Exec(u"KILL QUERY " + session);
      });
    };
  }

  // Post raises the re-read's failure as a failed refresh, and the post itself has completed.
  // The failure is the engine's own error with its code (the killed query), so a handler for
  // the engine's class catches it.
  void PostExpectingAFailedRefresh() {
    try {
      query.Post();
      ADD_FAILURE() << "the killed re-read was not reported";
    } catch (const EMyError& e) {
      EXPECT_EQ(e.Message().rfind(u"Refresh failed after the record was saved: ", 0), 0u)
          << UTF8Encode(e.Message());
      EXPECT_EQ(e.ErrorCode(), 1317) << UTF8Encode(e.Message());
      EXPECT_EQ(e.Component(), &query);
    } catch (const Exception& e) {
      ADD_FAILURE() << "not the engine's error: " << UTF8Encode(e.Message());
    }
    killer.join();
    locker.Exec(u"UNLOCK TABLES");
    query.BeforeUpdateExecute = nullptr;
  }

  TOtherSession locker;
  TMyConnection conn{nullptr};
  TMyQuery query{nullptr};
  std::thread killer;
};

TEST_F(MyRefreshKilled, AnInsertWhoseReReadIsKilledIsSavedOnceAndLeavesInsertState) {
  query.SetRefreshOptions(TRefreshOptions{roAfterInsert});
  query.Open();
  KillTheReRead();
  query.Append();
  query.FieldByName(u"name")->SetAsString(u"Бојан");
  PostExpectingAFailedRefresh();

  const String storedId = locker.One(u"SELECT MAX(id) FROM refresh_killed");
  EXPECT_EQ(locker.One(u"SELECT COUNT(*) FROM refresh_killed"), u"1");
  EXPECT_EQ(query.State(), dsBrowse);
  EXPECT_EQ(query.RecordCount(), 1);
  EXPECT_EQ(query.FieldByName(u"id")->AsString(), storedId);
  EXPECT_EQ(query.FieldByName(u"name")->AsString(), u"Бојан");
  EXPECT_TRUE(query.FieldByName(u"status")->IsNull()) << "the values as posted, not re-read";

  // Saving again is an update of the stored row: no second INSERT, no duplicate key.
  query.Edit();
  query.FieldByName(u"name")->SetAsString(u"Бојана");
  query.Post();
  EXPECT_EQ(locker.One(u"SELECT COUNT(*) FROM refresh_killed"), u"1");
  EXPECT_EQ(locker.One(u"SELECT name FROM refresh_killed"), u"Бојана");

  query.RefreshRecord();
  EXPECT_EQ(query.FieldByName(u"status")->AsString(), u"new");
  EXPECT_EQ(query.FieldByName(u"id")->AsString(), storedId);
}

TEST_F(MyRefreshKilled, AnUpdateWhoseReReadIsKilledIsSavedAndLeavesEditState) {
  locker.Exec(u"INSERT INTO refresh_killed (name) VALUES ('Ана')");
  query.SetRefreshOptions(TRefreshOptions{roAfterUpdate});
  query.Open();
  KillTheReRead();
  query.Edit();
  query.FieldByName(u"name")->SetAsString(u"Весна");
  PostExpectingAFailedRefresh();

  EXPECT_EQ(query.State(), dsBrowse);
  EXPECT_EQ(query.FieldByName(u"name")->AsString(), u"Весна");
  EXPECT_EQ(locker.One(u"SELECT name FROM refresh_killed"), u"Весна");
  query.Refresh();
  EXPECT_EQ(query.RecordCount(), 1);
  EXPECT_EQ(query.FieldByName(u"name")->AsString(), u"Весна");
}

}  // namespace
