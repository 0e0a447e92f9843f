// Changes an apply sent live in the server's transaction until it commits: a change the store calls
// applied must be one the server holds, or will hold once that transaction commits. Each test ends
// a transaction another way (a refusal under a lock, a cut line, a deadlock, a COMMIT whose answer
// is lost) and compares the rows the server holds, the rows the dataset shows and what it says
// is pending.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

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

// What a call raised: "" for nothing, else the message, with "[lost] " before it when the error
// is of the lost-connection kind a caller's handler knows.
String HeldErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EDAError& e) {
    return String(e.IsConnectionLost() ? u"[lost] " : u"") + e.Message();
  } catch (const Exception& e) {
    return e.Message().empty() ? String(u"<error>") : e.Message();
  }
  return String();
}

bool Lost(const String& error) { return error.rfind(u"[lost] ", 0) == 0; }

// The error of changes a lost COMMIT left in doubt: of the lost-connection kind, and saying they
// are not sent again.
void ExpectInDoubt(const String& error) {
  EXPECT_TRUE(Lost(error)) << UTF8Encode(error);
  EXPECT_NE(error.find(u"not sent again"), String::npos) << UTF8Encode(error);
}

class MyHeldChanges : public ::testing::Test {
 public:  // the cases' steps get the fixture
  void SetUp() override {
    other.Exec(u"DROP TABLE IF EXISTS held_rows");
    other.Exec(
        u"CREATE TABLE held_rows (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
        u"amount INT NOT NULL CHECK (amount >= 0), note TEXT, at DATETIME(3)) ENGINE=InnoDB");
    other.Exec(
        u"INSERT INTO held_rows (id, amount, note, at) VALUES (1, 10, 'one', "
        u"'2024-01-01 10:00:00.000'), (2, 20, 'two', NULL), (3, 30, NULL, NULL), "
        u"(4, 40, NULL, NULL), (5, 50, NULL, NULL), (6, 60, NULL, NULL)");
    ApplyTestSettings(conn);
    conn.SetServer(u"127.0.0.1");
    conn.SetPort(relay.Port());
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT * FROM held_rows ORDER BY id");
    query.SetCachedUpdates(true);
  }
  void TearDown() override {
    query.Close();
    if (conn.Connected() && conn.InTransaction()) conn.Rollback();
    conn.SetConnected(false);
    other.Exec(u"DROP TABLE IF EXISTS held_rows");
  }
  // The server's rows as "id=amount,...".
  String ServerRows() {
    return other.One(
        u"SELECT COALESCE(GROUP_CONCAT(CONCAT(id, '=', amount) ORDER BY id), '') FROM held_rows");
  }
  // The dataset's rows the same way.
  String ShownRows() {
    String text;
    query.DisableControls();
    for (query.First(); !query.Eof(); query.Next())
      text += (text.empty() ? u"" : u",") + query.FieldByName(u"id")->AsString() + u"=" +
              query.FieldByName(u"amount")->AsString();
    query.EnableControls();
    return text;
  }
  void SetAmount(int id, int amount) {
    ASSERT_TRUE(query.Locate(u"id", Variant(int32_t{id}), TLocateOptions())) << id;
    query.Edit();
    query.FieldByName(u"amount")->SetAsInteger(amount);
    query.Post();
  }
  void Locate(int id) {
    ASSERT_TRUE(query.Locate(u"id", Variant(int32_t{id}), TLocateOptions())) << id;
  }
  // Runs the call with the line cut at the first statement holding the marker, which must come;
  // error gets what the call raised.
  void CutAt(const char* marker, TDroppingRelay::TWhen when, const std::function<void()>& action,
             String& error) {
    relay.DropAt(marker, when);
    error = HeldErrorOf(action);
    const bool dropped = relay.Dropped();
    relay.DropAt("", TDroppingRelay::BeforeStatement);
    ASSERT_TRUE(dropped) << marker;
  }

  TDroppingRelay relay{testdb::Get().host, testdb::Get().port};
  TOtherSession other;
  TMyConnection conn{nullptr};
  TMyQuery query{nullptr};
};

// Auto-increment inserts sent in a batch never learn the keys the server gave them: after a lost
// COMMIT their rows cannot be found again, so the store must not take them as not held (and
// send them again) but say it cannot tell.
TEST_F(MyHeldChanges, BatchedInsertsWithoutTheirKeysAreInDoubtAfterALostCommit) {
  other.Exec(u"DELETE FROM held_rows");
  query.Options()->UpdateBatchSize = 3;
  query.Open();
  for (int amount : {70, 80}) {
    query.Append();
    query.FieldByName(u"amount")->SetAsInteger(amount);
    query.Post();
  }
  String error;
  ASSERT_NO_FATAL_FAILURE(
      CutAt("COMMIT", TDroppingRelay::AfterStatement, [&] { query.ApplyUpdates(); }, error));
  ExpectInDoubt(error);
  EXPECT_TRUE(query.UpdatesPending());
  const String again = HeldErrorOf([&] {
    query.ApplyUpdates();
    query.CommitUpdates();
  });
  EXPECT_NE(again.find(u"not sent again"), String::npos) << UTF8Encode(again);
  EXPECT_EQ(other.One(u"SELECT COUNT(*) FROM held_rows"), u"2") << "stored once";
}

// An edit of a TEXT column only, or of a date-time by a millisecond, cannot be compared with the
// row read back: a COMMIT lost before the server saw it must leave the change pending and in
// doubt, not taken as held.
TEST_F(MyHeldChanges, AChangeTheReadBackCannotCompareIsInDoubt) {
  struct Case {
    const char* name;
    std::function<void(TMyQuery&)> edit;
  };
  const Case cases[] = {
      {"a TEXT column", [](TMyQuery& q) { q.FieldByName(u"note")->SetAsString(u"едно"); }},
      {"a date-time by a millisecond",
       [](TMyQuery& q) {
         TField* at = q.FieldByName(u"at");
         at->SetAsDateTime(at->AsDateTime() + 1.0 / 86400000.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    query.Open();
    Locate(1);
    query.Edit();
    c.edit(query);
    query.Post();
    String error;
    ASSERT_NO_FATAL_FAILURE(
        CutAt("COMMIT", TDroppingRelay::BeforeStatement, [&] { query.ApplyUpdates(); }, error));
    ExpectInDoubt(error);
    EXPECT_TRUE(query.UpdatesPending()) << "the server never saw the change";
    EXPECT_EQ(other.One(u"SELECT CONCAT(note, ' ', at) FROM held_rows WHERE id = 1"),
              u"one 2024-01-01 10:00:00.000");
    query.CancelUpdates();
    query.Close();
  }
}

// Without a key the rows cannot tell, also in disconnected mode: the error is still of the
// lost-connection kind, so that the caller's handler for a lost line catches it.
TEST_F(MyHeldChanges, InDoubtIsALostConnectionErrorAlsoDisconnected) {
  other.Exec(u"DROP TABLE IF EXISTS held_loose");
  other.Exec(u"CREATE TABLE held_loose (amount INT NOT NULL) ENGINE=InnoDB");
  conn.Options()->SetDisconnectedMode(true);
  query.SetSQLText(u"SELECT * FROM held_loose");
  query.Open();
  query.Append();
  query.FieldByName(u"amount")->SetAsInteger(5);
  query.Post();
  String error;
  ASSERT_NO_FATAL_FAILURE(
      CutAt("COMMIT", TDroppingRelay::BeforeStatement, [&] { query.ApplyUpdates(); }, error));
  ExpectInDoubt(error);
  const String again = HeldErrorOf([&] { query.ApplyUpdates(); });
  EXPECT_TRUE(Lost(again)) << UTF8Encode(again);
  query.Close();
  other.Exec(u"DROP TABLE held_loose");
}

// A change an earlier apply committed (the rest of it skipped by the handler) is not part of a
// later transaction whose COMMIT is lost: only that transaction's changes are read back, so the
// rows tell, and nothing is left in doubt.
TEST_F(MyHeldChanges, ALostCommitReadsBackOnlyTheChangesOfItsTransaction) {
  query.Open();
  Locate(1);
  query.Delete();
  SetAmount(3, -1);
  query.OnUpdateError = [](TDataSet*, EDatabaseError&, TUpdateKind, TUpdateAction& action) {
    action = uaSkip;
  };
  EXPECT_EQ(HeldErrorOf([&] { query.ApplyUpdates(); }), u"");
  query.OnUpdateError = nullptr;
  EXPECT_EQ(ServerRows(), u"2=20,3=30,4=40,5=50,6=60");
  SetAmount(3, 35);
  String error;
  ASSERT_NO_FATAL_FAILURE(
      CutAt("COMMIT", TDroppingRelay::BeforeStatement, [&] { query.ApplyUpdates(); }, error));
  EXPECT_TRUE(Lost(error)) << UTF8Encode(error);
  EXPECT_EQ(error.find(u"not sent again"), String::npos) << "the rows tell: " << UTF8Encode(error);
  EXPECT_TRUE(query.UpdatesPending());
  if (!conn.Connected()) conn.SetConnected(true);
  EXPECT_EQ(HeldErrorOf([&] {
              query.ApplyUpdates();
              query.CommitUpdates();
            }),
            u"");
  EXPECT_EQ(ServerRows(), u"2=20,3=35,4=40,5=50,6=60");
  EXPECT_EQ(ShownRows(), ServerRows());
  EXPECT_FALSE(query.UpdatesPending());
}

// With no server to read the rows from, the lost transaction's changes stay pending and in doubt,
// and a change an earlier apply committed stays the server's: neither cancelled as if it were
// pending, nor read back later beside the lost ones, where the mixture would keep them in doubt.
TEST_F(MyHeldChanges, ALostCommitWithNoServerLeavesOnlyItsOwnChangesInDoubt) {
  query.Open();
  SetAmount(1, 15);
  EXPECT_EQ(HeldErrorOf([&] { query.ApplyUpdates(); }), u"");  // committed, not yet the store's
  SetAmount(2, 25);
  relay.DropAt("COMMIT", TDroppingRelay::BeforeStatement, /*refuseAfter=*/true);
  const String error = HeldErrorOf([&] { query.ApplyUpdates(); });
  ASSERT_TRUE(relay.Dropped());
  relay.DropAt("", TDroppingRelay::BeforeStatement);
  ExpectInDoubt(error);
  relay.Accept();
  EXPECT_EQ(ServerRows(), u"1=15,2=20,3=30,4=40,5=50,6=60");
  // Once the server answers again, the rows tell: the edit of row 2 was not kept.
  EXPECT_EQ(HeldErrorOf([&] {
              query.ApplyUpdates();
              query.CommitUpdates();
            }),
            u"");
  EXPECT_EQ(ServerRows(), u"1=15,2=25,3=30,4=40,5=50,6=60");
  EXPECT_EQ(ShownRows(), ServerRows());
  EXPECT_FALSE(query.UpdatesPending());
}

// The same, cancelled while the server is away: the cancel takes back only the change in doubt.
TEST_F(MyHeldChanges, ACancelInDoubtKeepsWhatAnEarlierApplyCommitted) {
  query.Open();
  SetAmount(1, 15);
  EXPECT_EQ(HeldErrorOf([&] { query.ApplyUpdates(); }), u"");
  SetAmount(2, 25);
  relay.DropAt("COMMIT", TDroppingRelay::BeforeStatement, /*refuseAfter=*/true);
  ExpectInDoubt(HeldErrorOf([&] { query.ApplyUpdates(); }));
  ASSERT_TRUE(relay.Dropped());
  relay.DropAt("", TDroppingRelay::BeforeStatement);
  relay.Accept();
  query.CancelUpdates();
  EXPECT_EQ(ShownRows(), u"1=15,2=20,3=30,4=40,5=50,6=60") << "row 1 is the server's";
  EXPECT_EQ(ShownRows(), ServerRows());
  EXPECT_FALSE(query.UpdatesPending());
}

// Under a pessimistic lock a refused apply leaves the changes before the refusal in the lock's
// transaction. Whatever ends that transaction next, the dataset and the server must agree, and
// a change the server does not hold is pending.
TEST_F(MyHeldChanges, ALocksTransactionEndsWithTheStoreAndTheServerAgreeing) {
  struct Case {
    const char* name;
    std::function<void(MyHeldChanges&)> after;
  };
  const Case cases[] = {
      {"the applied record edited again, then all cancelled",
       [](MyHeldChanges& t) {
         t.SetAmount(1, 16);
         t.query.CancelUpdates();
       }},
      {"the applied record edited again, then both reverted",
       [](MyHeldChanges& t) {
         t.SetAmount(1, 16);
         t.Locate(1);
         t.query.RevertRecord();
         t.Locate(2);
         t.query.RevertRecord();
       }},
      {"a record appended and reverted, then all cancelled",
       [](MyHeldChanges& t) {
         t.query.Append();
         t.query.FieldByName(u"amount")->SetAsInteger(90);
         t.query.Post();
         t.query.RevertRecord();
         t.query.CancelUpdates();
       }},
      {"the applied record re-read, then the refused one reverted",
       [](MyHeldChanges& t) {
         t.Locate(1);
         t.query.RefreshRecord();
         t.Locate(2);
         t.query.RevertRecord();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    other.Exec(u"UPDATE held_rows SET amount = id * 10");
    query.SetLockMode(lmPessimistic);
    query.Open();
    SetAmount(1, 15);
    SetAmount(2, -1);  // the server's CHECK refuses it
    EXPECT_NE(HeldErrorOf([&] { query.ApplyUpdates(); }), u"");
    c.after(*this);
    EXPECT_EQ(ShownRows(), ServerRows()) << "the dataset shows what the server holds";
    EXPECT_FALSE(query.UpdatesPending());
    EXPECT_FALSE(conn.InTransaction()) << "the lock's transaction ended";
    query.Close();
  }
}

// The lock's transaction commits when the last pending change is reverted; a COMMIT cut before
// the server saw it kept nothing, so the change the refused apply sent is pending again.
TEST_F(MyHeldChanges, ALocksCommitLostInARevertLeavesItsChangesPending) {
  query.SetLockMode(lmPessimistic);
  query.Open();
  SetAmount(1, 15);
  SetAmount(2, -1);
  EXPECT_NE(HeldErrorOf([&] { query.ApplyUpdates(); }), u"");
  relay.DropAt("COMMIT", TDroppingRelay::BeforeStatement);
  Locate(2);
  const String error = HeldErrorOf([&] { query.RevertRecord(); });
  ASSERT_TRUE(relay.Dropped());
  relay.DropAt("", TDroppingRelay::BeforeStatement);
  EXPECT_EQ(ServerRows(), u"1=10,2=20,3=30,4=40,5=50,6=60");
  ASSERT_TRUE(query.Active());
  EXPECT_TRUE(query.UpdatesPending()) << "the edit of row 1 is not on the server";
  if (!conn.Connected()) conn.SetConnected(true);
  EXPECT_EQ(HeldErrorOf([&] {
              query.ApplyUpdates();
              query.CommitUpdates();
            }),
            u"");
  EXPECT_EQ(ServerRows(), u"1=15,2=20,3=30,4=40,5=50,6=60");
  EXPECT_EQ(ShownRows(), ServerRows());
}

// A refused apply in the caller's transaction (or a lock's) leaves its first change there; the
// record mended, the next apply's line is cut: the lost transaction took the first change with
// it, so that change is pending again and the apply after the reconnect stores both.
TEST_F(MyHeldChanges, ChangesOfALostTransactionArePendingAgain) {
  struct Case {
    const char* name;
    bool callers;
  };
  for (const Case c : {Case{"the caller's transaction", true}, Case{"a lock's transaction", false}}) {
    SCOPED_TRACE(c.name);
    other.Exec(u"UPDATE held_rows SET amount = id * 10");
    query.SetLockMode(c.callers ? lmNone : lmPessimistic);
    if (!conn.Connected()) conn.SetConnected(true);
    query.Open();
    if (c.callers) conn.StartTransaction();
    SetAmount(1, 15);
    SetAmount(2, -1);
    EXPECT_NE(HeldErrorOf([&] { query.ApplyUpdates(); }), u"");
    SetAmount(2, 25);
    relay.DropAt("UPDATE", TDroppingRelay::BeforeStatement);
    EXPECT_NE(HeldErrorOf([&] { query.ApplyUpdates(); }), u"");
    ASSERT_TRUE(relay.Dropped());
    relay.DropAt("", TDroppingRelay::BeforeStatement);
    EXPECT_EQ(ServerRows(), u"1=10,2=20,3=30,4=40,5=50,6=60");
    ASSERT_TRUE(query.Active());
    EXPECT_TRUE(query.UpdatesPending());
    if (!conn.Connected()) conn.SetConnected(true);
    EXPECT_EQ(HeldErrorOf([&] {
                query.ApplyUpdates();
                query.CommitUpdates();
              }),
              u"");
    EXPECT_EQ(ServerRows(), u"1=15,2=25,3=30,4=40,5=50,6=60");
    EXPECT_FALSE(query.UpdatesPending());
    query.Close();
  }
}

// A record applied in the caller's transaction and then changed in a TEXT column: when that
// transaction rolls back, the change to send again starts from the values before the apply,
// the text among them, so that the next apply sends the text and a revert shows the old one.
TEST_F(MyHeldChanges, ATextChangedAfterAnApplyIsSentAgainWhenItsTransactionRollsBack) {
  for (const bool revert : {false, true}) {
    SCOPED_TRACE(revert ? "reverted" : "applied again");
    other.Exec(u"UPDATE held_rows SET amount = id * 10, note = IF(id = 2, 'two', NULL)");
    query.Open();
    conn.StartTransaction();
    SetAmount(2, 25);
    EXPECT_EQ(HeldErrorOf([&] { query.ApplyUpdates(); }), u"");
    Locate(2);
    query.Edit();
    query.FieldByName(u"note")->SetAsString(u"две");
    query.Post();
    conn.Rollback();
    EXPECT_TRUE(query.UpdatesPending());
    Locate(2);
    if (revert) {
      query.RevertRecord();
      EXPECT_EQ(query.FieldByName(u"note")->AsString(), u"two");
      EXPECT_EQ(query.FieldByName(u"amount")->AsInteger(), 20);
    } else {
      EXPECT_EQ(HeldErrorOf([&] {
                  query.ApplyUpdates();
                  query.CommitUpdates();
                }),
                u"");
    }
    EXPECT_EQ(other.One(u"SELECT CONCAT(amount, ' ', note) FROM held_rows WHERE id = 2"),
              revert ? u"20 two" : u"25 две");
    EXPECT_FALSE(query.UpdatesPending());
    query.Close();
  }
}

// A deadlock ends the server's transaction: an OnUpdateError answer of retry or skip must not
// let the apply go on as if it lived (the later rows would commit one by one and the first
// change would be lost with nothing pending).
TEST_F(MyHeldChanges, ADeadlockEndsTheApplyWhateverTheHandlerAnswers) {
  for (const TUpdateAction answer : {uaRetry, uaSkip}) {
    SCOPED_TRACE(answer == uaRetry ? "retry" : "skip");
    other.Exec(u"UPDATE held_rows SET amount = id * 10");
    if (!conn.Connected()) conn.SetConnected(true);
    query.Open();
    int answered = 0;
    query.OnUpdateError = [&](TDataSet*, EDatabaseError&, TUpdateKind, TUpdateAction& action) {
      action = answered++ == 0 ? answer : uaFail;
    };
    SetAmount(1, 11);
    SetAmount(2, 21);
    SetAmount(6, 61);
    // Another user holds rows 2 to 5 and then wants row 1, which the apply holds once it waits
    // for row 2: the server ends the lighter transaction, the apply's.
    TOtherSession rival;
    rival.Exec(u"BEGIN");
    rival.Exec(u"UPDATE held_rows SET amount = amount + 1000 WHERE id BETWEEN 2 AND 5");
    std::thread second([&rival] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      rival.Exec(u"UPDATE held_rows SET amount = amount + 1000 WHERE id = 1");
      rival.Exec(u"COMMIT");
    });
    const String error = HeldErrorOf([&] { query.ApplyUpdates(); });
    second.join();
    query.OnUpdateError = nullptr;
    EXPECT_NE(error, u"") << "the deadlock is raised";
    EXPECT_EQ(ServerRows(), u"1=1010,2=1020,3=1030,4=1040,5=1050,6=60")
        << "nothing of the apply's transaction is kept";
    EXPECT_TRUE(query.UpdatesPending());
    query.CancelUpdates();
    query.Close();
  }
}

// A detail with pending changes waits while its master moves, and follows once its changes are
// applied or cancelled.
TEST_F(MyHeldChanges, ADetailWithPendingChangesWaitsForItsMaster) {
  other.Exec(u"DROP TABLE IF EXISTS held_groups");
  other.Exec(u"CREATE TABLE held_groups (gid INT PRIMARY KEY) ENGINE=InnoDB");
  other.Exec(u"INSERT INTO held_groups VALUES (1), (2)");
  other.Exec(u"ALTER TABLE held_rows ADD gid INT NOT NULL DEFAULT 1");
  other.Exec(u"UPDATE held_rows SET gid = 2 WHERE id > 3");
  TMyQuery master(nullptr);
  TMyDataSource source(nullptr);
  master.SetConnection(&conn);
  master.SetSQLText(u"SELECT gid FROM held_groups ORDER BY gid");
  source.SetDataSet(&master);
  query.SetMasterSource(&source);
  query.SetSQLText(u"SELECT * FROM held_rows WHERE gid = :gid ORDER BY id");
  master.Open();
  query.Open();
  SetAmount(1, 15);
  EXPECT_EQ(HeldErrorOf([&] { master.Next(); }), u"") << "the master moves";
  EXPECT_EQ(master.FieldByName(u"gid")->AsInteger(), 2);
  EXPECT_EQ(ShownRows(), u"1=15,2=20,3=30") << "the detail keeps its pending change";
  EXPECT_TRUE(query.UpdatesPending());
  query.CancelUpdates();
  EXPECT_EQ(ShownRows(), u"4=40,5=50,6=60") << "then follows its master";
  query.Close();
  master.Close();
  other.Exec(u"DROP TABLE held_groups");
}

}  // namespace
