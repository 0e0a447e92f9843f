// A commit whose answer never comes, with the connection's failover on: the server may have
// kept every change, so the connection's apply must not replay them on a new session (they
// would be stored twice); it raises the lost connection for the caller to decide.
#include <gtest/gtest.h>

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "MySql/MyClasses.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"
#include "tests/support/DroppingRelay.h"
#include "tests/support/TestDb.h"

namespace {

using testsupport::TDroppingRelay;

class MyLostCommit : public ::testing::Test {
 protected:
  void SetUp() override {
    other.Exec(u"DROP TABLE IF EXISTS lost_commit_rows");
    other.Exec(
        u"CREATE TABLE lost_commit_rows (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
        u"name VARCHAR(50)) ENGINE=InnoDB CHARACTER SET utf8mb4");
    ApplyTestSettings(conn);
    conn.SetServer(u"127.0.0.1");
    conn.SetPort(relay.Port());
    conn.Options()->SetLocalFailover(true);
    conn.SetConnected(true);
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT * FROM lost_commit_rows ORDER BY id");
  }
  void TearDown() override {
    query.Close();
    other.Exec(u"DROP TABLE IF EXISTS lost_commit_rows");
  }
  void Append(const String& name) {
    query.Append();
    query.FieldByName(u"name")->SetAsString(name);
    query.Post();
  }

  TDroppingRelay relay{testdb::Get().host, testdb::Get().port};
  TOtherSession other;
  TMyConnection conn{nullptr};
  TMyQuery query{nullptr};
};

// Cut after the server ran the commit (both rows kept) and before it saw it (both undone with
// the session): either way the caller hears of the lost connection, and nothing is sent twice.
class MyLostCommitCut : public MyLostCommit,
                        public ::testing::WithParamInterface<TDroppingRelay::TWhen> {};

TEST_P(MyLostCommitCut, IsRaisedNotReplayed) {
  query.SetCachedUpdates(true);
  query.Open();
  Append(u"Ана");
  Append(u"Бојан");
  relay.DropAt("COMMIT", GetParam());
  bool lostRaised = false;
  try {
    conn.ApplyUpdates({&query});
  } catch (const EDAError& e) {
    lostRaised = e.IsConnectionLost();
  }

  EXPECT_TRUE(relay.Dropped());
  EXPECT_TRUE(lostRaised) << "the caller hears that the commit's outcome is not known";
  EXPECT_EQ(other.One(u"SELECT CONCAT(COUNT(*), ':', IFNULL(GROUP_CONCAT(name ORDER BY id), '')) "
                      u"FROM lost_commit_rows"),
            GetParam() == TDroppingRelay::AfterStatement ? u"2:Ана,Бојан" : u"0:");
}

INSTANTIATE_TEST_SUITE_P(Cuts, MyLostCommitCut,
                         ::testing::Values(TDroppingRelay::AfterStatement,
                                           TDroppingRelay::BeforeStatement),
                         [](const ::testing::TestParamInfo<TDroppingRelay::TWhen>& info) {
                           return std::string(info.param == TDroppingRelay::AfterStatement
                                                  ? "AfterTheServerRanIt"
                                                  : "BeforeTheServerSawIt");
                         });

}  // namespace
