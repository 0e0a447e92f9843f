// A session killed from another one in the middle of a person's work, with the connection's
// failover on: what the server had undone with the lost session is sent again once, what it had
// kept is never sent a second time, and a failure is reported rather than taken for success.
#include <gtest/gtest.h>

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "MySql/MyClasses.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

class MyLostSession : public ::testing::Test {
 protected:
  void SetUp() override {
    other.Exec(u"DROP TABLE IF EXISTS lost_session_rows");
    other.Exec(
        u"CREATE TABLE lost_session_rows (id INT NOT NULL PRIMARY KEY, name VARCHAR(50)) "
        u"ENGINE=InnoDB CHARACTER SET utf8mb4");
    ApplyTestSettings(conn);
    conn.Options()->SetLocalFailover(true);
    conn.SetConnected(true);
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT * FROM lost_session_rows ORDER BY id");
  }
  void TearDown() override {
    query.Close();
    other.Exec(u"DROP TABLE IF EXISTS lost_session_rows");
  }

  void KillSession() {
    TMyQuery id(nullptr);
    id.SetConnection(&conn);
    id.SetSQLText(u"SELECT CONNECTION_ID()");
    id.Open();
    other.Exec(u"KILL CONNECTION " + id.Fields()->Fields(0)->AsString());
  }

  void Append(int id, const String& name) {
    query.Append();
    query.FieldByName(u"id")->SetAsInteger(id);
    query.FieldByName(u"name")->SetAsString(name);
    query.Post();
  }

  String Stored() {
    return other.One(
        u"SELECT CONCAT(COUNT(*), ':', IFNULL(GROUP_CONCAT(name ORDER BY id), '')) "
        u"FROM lost_session_rows");
  }

  TOtherSession other;
  TMyConnection conn{nullptr};
  TMyQuery query{nullptr};
};

// The connection applies two cached rows in one transaction; the session dies once the first
// is sent. The server rolled the first back with the session, so the replay must send both,
// and not the row an earlier apply of the dataset had already stored.
TEST_F(MyLostSession, ConnectionApplyReplayedAfterTheLossSendsEveryChangeAgain) {
  query.SetCachedUpdates(true);
  query.Open();
  Append(1, u"Ана");
  query.ApplyUpdates();  // stored, not yet marked as done
  Append(2, u"Бојан");
  Append(3, u"Весна");
  int sent = 0;
  query.BeforeUpdateExecute = [&](TDataSet*, TStatementTypes types, TDAParams*) {
    if (!types.Contains(stInsert)) return;
    if (++sent == 2) KillSession();
  };
  int lost = 0;
  conn.OnConnectionLost = [&](TObject*, TComponent*, TConnLostCause, TRetryMode&) { ++lost; };

  conn.ApplyUpdates({&query});

  EXPECT_EQ(lost, 1) << "the session was killed once";
  EXPECT_EQ(Stored(), u"3:Ана,Бојан,Весна");
  EXPECT_FALSE(query.UpdatesPending());
  EXPECT_FALSE(conn.InTransaction());
}

}  // namespace
