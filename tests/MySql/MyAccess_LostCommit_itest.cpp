// A commit whose answer never comes: the server may have kept every change or none. The library
// must neither send again what the server holds nor forget what it does not: it reads the rows
// back by their keys, and where they cannot tell it says so and sends nothing.
#include <gtest/gtest.h>

#include <functional>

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
  EXPECT_TRUE(lostRaised) << "the caller hears of the lost connection";
  const String rowsQuery =
      u"SELECT CONCAT(COUNT(*), ':', IFNULL(GROUP_CONCAT(name ORDER BY id), '')) "
      u"FROM lost_commit_rows";
  const bool kept = GetParam() == TDroppingRelay::AfterStatement;
  EXPECT_EQ(other.One(rowsQuery), kept ? u"2:Ана,Бојан" : u"0:");
  // Read back: pending exactly when the server did not keep them, and sent once in all.
  EXPECT_EQ(query.UpdatesPending(), !kept);
  relay.DropAt("", TDroppingRelay::BeforeStatement);
  conn.ApplyUpdates({&query});
  EXPECT_FALSE(query.UpdatesPending());
  EXPECT_EQ(other.One(rowsQuery), u"2:Ана,Бојан");
}

INSTANTIATE_TEST_SUITE_P(Cuts, MyLostCommitCut,
                         ::testing::Values(TDroppingRelay::AfterStatement,
                                           TDroppingRelay::BeforeStatement),
                         [](const ::testing::TestParamInfo<TDroppingRelay::TWhen>& info) {
                           return std::string(info.param == TDroppingRelay::AfterStatement
                                                  ? "AfterTheServerRanIt"
                                                  : "BeforeTheServerSawIt");
                         });

// What a call raised, "" when it raised nothing.
String LostCommitErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.Message().empty() ? String(u"<error>") : e.Message();
  }
  return String();
}

// A dataset's own apply cut at its COMMIT, in each state the commit can come from: its own
// transaction, a pessimistic lock's, disconnected mode's; on a table with a key (an edit, a
// delete and an insert; the server keeps its own time of the last change) and one without.
class MyLostCommitReadBack : public ::testing::Test {
 protected:
  void SetUp() override {
    other.Exec(u"DROP TABLE IF EXISTS lost_commit_keyed");
    other.Exec(u"DROP TABLE IF EXISTS lost_commit_loose");
    other.Exec(
        u"CREATE TABLE lost_commit_keyed (id INT PRIMARY KEY, amount INT NOT NULL, changed "
        u"TIMESTAMP(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6) ON UPDATE CURRENT_TIMESTAMP(6)) "
        u"ENGINE=InnoDB");
    other.Exec(u"CREATE TABLE lost_commit_loose (amount INT NOT NULL) ENGINE=InnoDB");
  }
  void TearDown() override {
    other.Exec(u"DROP TABLE IF EXISTS lost_commit_keyed");
    other.Exec(u"DROP TABLE IF EXISTS lost_commit_loose");
  }
  String Rows(const String& table) {
    return other.One(u"SELECT COALESCE(GROUP_CONCAT(CONCAT(" +
                     String(table == u"lost_commit_keyed" ? u"id, '=', " : u"") +
                     u"amount) ORDER BY amount), '') FROM " + table);
  }

  TOtherSession other;
};

TEST_F(MyLostCommitReadBack, TheRowsTellWhatIsPendingOrTheErrorSaysTheyCannot) {
  struct Case {
    const char* name;
    bool keyed;
    TLockMode lock;
    bool disconnected;
    TDroppingRelay::TWhen when;
  };
  const auto after = TDroppingRelay::AfterStatement;
  const auto before = TDroppingRelay::BeforeStatement;
  const Case cases[] = {
      {"keyed, own transaction, cut after the server ran it", true, lmNone, false, after},
      {"keyed, own transaction, cut before the server saw it", true, lmNone, false, before},
      {"keyed, a lock's transaction, cut after", true, lmPessimistic, false, after},
      {"keyed, a lock's transaction, cut before", true, lmPessimistic, false, before},
      {"keyed, disconnected, cut after", true, lmNone, true, after},
      {"keyed, disconnected, cut before", true, lmNone, true, before},
      {"without a key, cut after", false, lmNone, false, after},
      {"without a key, disconnected, cut before", false, lmNone, true, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const String table = c.keyed ? u"lost_commit_keyed" : u"lost_commit_loose";
    other.Exec(u"DELETE FROM " + table);
    other.Exec(c.keyed ? u"INSERT INTO lost_commit_keyed (id, amount) VALUES (1, 10), (2, 20)"
                       : u"INSERT INTO lost_commit_loose VALUES (10), (20)");
    const String stored = c.keyed ? u"1=15,3=30" : u"10,20,30";
    const String unstored = c.keyed ? u"1=10,2=20" : u"10,20";
    TDroppingRelay relay(testdb::Get().host, testdb::Get().port);
    TMyConnection cut(nullptr);
    ApplyTestSettings(cut);
    cut.SetServer(u"127.0.0.1");
    cut.SetPort(relay.Port());
    cut.Options()->SetDisconnectedMode(c.disconnected);
    TMyQuery q(nullptr);
    q.SetConnection(&cut);
    q.SetSQLText(u"SELECT * FROM " + table);
    q.SetCachedUpdates(true);
    q.SetLockMode(c.lock);
    q.Open();
    if (c.keyed) {
      ASSERT_TRUE(q.Locate(u"id", Variant(int32_t{1}), TLocateOptions()));
      q.Edit();
      q.FieldByName(u"amount")->SetAsInteger(15);
      q.Post();
      ASSERT_TRUE(q.Locate(u"id", Variant(int32_t{2}), TLocateOptions()));
      q.Delete();
    }
    q.Append();
    if (c.keyed) q.FieldByName(u"id")->SetAsInteger(3);
    q.FieldByName(u"amount")->SetAsInteger(30);
    q.Post();

    relay.DropAt("COMMIT", c.when);
    const String error = LostCommitErrorOf([&] { q.ApplyUpdates(); });
    ASSERT_TRUE(relay.Dropped());
    relay.DropAt("", before);
    EXPECT_NE(error, u"") << "the lost line is raised";
    const bool kept = c.when == after;
    EXPECT_EQ(Rows(table), kept ? stored : unstored);
    ASSERT_TRUE(q.Active());
    if (c.keyed) {
      // Read back by key: a change the server holds is no longer pending, one it does not hold
      // still is, and the next apply stores each change once.
      EXPECT_EQ(q.UpdatesPending(), !kept);
      EXPECT_EQ(LostCommitErrorOf([&] {
                  q.ApplyUpdates();
                  q.CommitUpdates();
                }),
                u"");
      EXPECT_EQ(Rows(table), stored);
    } else {
      // Without a key the rows cannot tell: pending, in doubt, and never sent again by itself.
      EXPECT_NE(error.find(u"not sent again"), String::npos) << UTF8Encode(error);
      EXPECT_TRUE(q.UpdatesPending());
      EXPECT_NE(LostCommitErrorOf([&] { q.ApplyUpdates(); }).find(u"not sent again"),
                String::npos);
      EXPECT_EQ(Rows(table), kept ? stored : unstored) << "nothing was sent again";
      // Cancelled, or reverted one by one, nothing is left in doubt: a new change goes out.
      if (c.disconnected) {
        ASSERT_TRUE(q.Locate(u"amount", Variant(int32_t{30}), TLocateOptions()));
        q.RevertRecord();
      } else {
        q.CancelUpdates();
      }
      EXPECT_FALSE(q.UpdatesPending());
      q.Append();
      q.FieldByName(u"amount")->SetAsInteger(40);
      q.Post();
      EXPECT_EQ(LostCommitErrorOf([&] {
                  q.ApplyUpdates();
                  q.CommitUpdates();
                }),
                u"");
      EXPECT_EQ(Rows(table), (kept ? stored : unstored) + u",40");
    }
    q.Close();
  }
}

// The server stays away after the cut: the rows cannot be read, so the changes stay pending and
// in doubt, and an apply while it is away sends nothing. Once it is back, the next apply reads
// them back, finds them kept, and sends nothing again.
TEST_F(MyLostCommitReadBack, ChangesInDoubtWaitUntilTheRowsCanBeRead) {
  other.Exec(u"INSERT INTO lost_commit_keyed (id, amount) VALUES (1, 10)");
  TDroppingRelay relay(testdb::Get().host, testdb::Get().port);
  TMyConnection cut(nullptr);
  ApplyTestSettings(cut);
  cut.SetServer(u"127.0.0.1");
  cut.SetPort(relay.Port());
  TMyQuery q(nullptr);
  q.SetConnection(&cut);
  q.SetSQLText(u"SELECT * FROM lost_commit_keyed");
  q.SetCachedUpdates(true);
  q.Open();
  q.Append();
  q.FieldByName(u"id")->SetAsInteger(2);
  q.FieldByName(u"amount")->SetAsInteger(20);
  q.Post();

  relay.DropAt("COMMIT", TDroppingRelay::AfterStatement, /*refuseAfter=*/true);
  const String error = LostCommitErrorOf([&] { q.ApplyUpdates(); });
  ASSERT_TRUE(relay.Dropped());
  EXPECT_NE(error.find(u"not sent again"), String::npos) << UTF8Encode(error);
  EXPECT_EQ(Rows(u"lost_commit_keyed"), u"1=10,2=20");
  EXPECT_TRUE(q.UpdatesPending()) << "not known to be held";
  EXPECT_NE(LostCommitErrorOf([&] { q.ApplyUpdates(); }).find(u"not sent again"), String::npos);
  EXPECT_NE(LostCommitErrorOf([&] { q.CommitUpdates(); }).find(u"not sent again"), String::npos)
      << "a commit of the store applies nothing in doubt either";

  relay.DropAt("", TDroppingRelay::BeforeStatement);
  relay.Accept();
  EXPECT_EQ(LostCommitErrorOf([&] {
              q.ApplyUpdates();
              q.CommitUpdates();
            }),
            u"");
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_EQ(Rows(u"lost_commit_keyed"), u"1=10,2=20") << "stored once";
  q.Close();
}

}  // namespace
