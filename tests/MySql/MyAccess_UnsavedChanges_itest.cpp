// Cached changes that meet a lock's transaction, a connection's apply, a batch, a re-read and a
// quick refresh, against the private server: after each, what the server holds (read on another
// session) and what the dataset still calls pending must agree. A change the server holds is
// never sent again; a change it does not hold is never dropped without a word.
#include <gtest/gtest.h>

#include <functional>

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "Common/Win32Timer.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"
#include "tests/support/DroppingRelay.h"
#include "tests/support/HeadlessWindows.h"

namespace {

using testsupport::TDroppingRelay;

// What a call raised, "" when it raised nothing.
String UnsavedErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.Message().empty() ? String(u"<error>") : e.Message();
  }
  return String();
}

class MyUnsaved : public ::testing::Test {
 protected:
  void SetUp() override {
    other.Exec(u"DROP TABLE IF EXISTS unsaved_rows");
    other.Exec(u"DROP TABLE IF EXISTS unsaved_loose");
    other.Exec(u"DROP TABLE IF EXISTS unsaved_groups");
    // The CHECK refuses a negative amount: the server's refusal at a chosen record.
    other.Exec(
        u"CREATE TABLE unsaved_rows (id INT PRIMARY KEY, gid INT NOT NULL, "
        u"amount INT NOT NULL CHECK (amount >= 0), changed TIMESTAMP NOT NULL DEFAULT "
        u"CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP) ENGINE=InnoDB");
    other.Exec(
        u"CREATE TABLE unsaved_loose (amount INT NOT NULL CHECK (amount >= 0)) ENGINE=InnoDB");
    other.Exec(u"CREATE TABLE unsaved_groups (gid INT PRIMARY KEY) ENGINE=InnoDB");
    other.Exec(u"INSERT INTO unsaved_rows (id, gid, amount) VALUES (1, 1, 100), (2, 1, 200)");
    other.Exec(u"INSERT INTO unsaved_groups VALUES (1), (2)");
    ApplyTestSettings(conn);
    conn.SetConnected(true);
  }
  void TearDown() override {
    for (TMyQuery* q : {&query, &second}) {
      if (q->Active() && q->State() != dsBrowse) q->Cancel();
      q->Close();
    }
    if (conn.Connected() && conn.InTransaction()) conn.Rollback();
    other.Exec(u"DROP TABLE IF EXISTS unsaved_rows");
    other.Exec(u"DROP TABLE IF EXISTS unsaved_loose");
    other.Exec(u"DROP TABLE IF EXISTS unsaved_groups");
  }

  void OpenCached(TMyQuery& q, const String& sql, TLockMode lock = lmNone) {
    q.SetConnection(&conn);
    q.SetSQLText(sql);
    q.SetCachedUpdates(true);
    q.SetLockMode(lock);
    q.Open();
  }
  void SetAmount(TMyQuery& q, int id, int amount) {
    ASSERT_TRUE(q.Locate(u"id", Variant(int32_t{id}), TLocateOptions()));
    q.Edit();
    q.FieldByName(u"amount")->SetAsInteger(amount);
    q.Post();
  }
  void AppendRow(TMyQuery& q, int id, int amount) {
    q.Append();
    q.FieldByName(u"id")->SetAsInteger(id);
    q.FieldByName(u"gid")->SetAsInteger(1);
    q.FieldByName(u"amount")->SetAsInteger(amount);
    q.Post();
  }
  String Rows() {
    return other.One(
        u"SELECT COALESCE(GROUP_CONCAT(CONCAT(id, '=', amount) ORDER BY id), '') "
        u"FROM unsaved_rows");
  }
  // The rows the dataset shows, as Rows() writes them.
  static String Shown(TMyQuery& q) {
    String text;
    for (q.First(); !q.Eof(); q.Next())
      text += (text.empty() ? u"" : u",") + q.FieldByName(u"id")->AsString() + u"=" +
              q.FieldByName(u"amount")->AsString();
    return text;
  }

  TOtherSession other;
  TMyConnection conn{nullptr};
  TMyQuery query{nullptr};
  TMyQuery second{nullptr};
};

// Under a pessimistic lock the cached changes are applied in the transaction the lock started.
// When the server refuses one and the caller reverts it, nothing is pending any more: what the
// transaction already holds must reach the table, not be rolled back behind the store's back.
TEST_F(MyUnsaved, ARevertAfterARefusalUnderALockKeepsWhatWasApplied) {
  struct Case {
    const char* name;
    std::function<void()> change, apply;
    int reverted;
    const char16_t* rows;
  };
  const Case cases[] = {
      {"an edit applied before a refused one",
       [&] {
         SetAmount(query, 1, 175);
         SetAmount(query, 2, -5);
       },
       [&] { query.ApplyUpdates(); }, 2, u"1=175,2=200"},
      {"an insert applied alone, then the edit reverted",
       [&] {
         SetAmount(query, 1, 175);
         AppendRow(query, 4, 40);
       },
       [&] { query.ApplyUpdatesKinds(TUpdateRecordTypes{usInserted}); }, 1, u"1=100,2=200,4=40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    query.Close();
    other.Exec(u"DELETE FROM unsaved_rows");
    other.Exec(u"INSERT INTO unsaved_rows (id, gid, amount) VALUES (1, 1, 100), (2, 1, 200)");
    OpenCached(query, u"SELECT * FROM unsaved_rows ORDER BY id", lmPessimistic);
    c.change();
    UnsavedErrorOf(c.apply);
    ASSERT_TRUE(query.Locate(u"id", Variant(int32_t{c.reverted}), TLocateOptions()));
    query.RevertRecord();
    EXPECT_FALSE(query.UpdatesPending());
    EXPECT_EQ(Rows(), c.rows) << "the server holds what the dataset calls saved";
    EXPECT_EQ(Shown(query), c.rows);
    if (conn.InTransaction()) conn.Rollback();
  }
}

// The connection's apply of two datasets, the first under a pessimistic cached lock, the second
// refused: the first's change is either on the server and done, or off it and pending. Either
// way, once the second is mended, applying again stores everything once.
TEST_F(MyUnsaved, TheConnectionsApplyAfterALockedDatasetLeavesNoStoredChangePending) {
  OpenCached(query, u"SELECT * FROM unsaved_rows ORDER BY id", lmPessimistic);
  OpenCached(second, u"SELECT * FROM unsaved_rows ORDER BY id");
  SetAmount(query, 1, 150);
  AppendRow(query, 4, 40);
  AppendRow(second, 2, 20);  // the stored row's key: refused
  EXPECT_NE(UnsavedErrorOf([&] { conn.ApplyUpdates({&query, &second}); }), u"");
  const bool stored = Rows() == u"1=150,2=200,4=40";
  EXPECT_TRUE(stored || Rows() == u"1=100,2=200") << UTF8Encode(Rows());
  EXPECT_EQ(query.UpdatesPending(), !stored) << "pending exactly when the server lacks it";

  second.CancelUpdates();
  AppendRow(second, 5, 50);
  EXPECT_EQ(UnsavedErrorOf([&] { conn.ApplyUpdates({&query, &second}); }), u"");
  EXPECT_EQ(Rows(), u"1=150,2=200,4=40,5=50");
  EXPECT_FALSE(query.UpdatesPending());
  EXPECT_FALSE(second.UpdatesPending());
}

// A cached insert is a change the server does not hold: it counts as pending, and a quick
// refresh that looks for rows deleted on the server keeps it. A cached edit of a row another
// user deleted goes with the row.
TEST_F(MyUnsaved, AQuickRefreshKeepsCachedInsertsAndDropsChangesOfDeletedRows) {
  OpenCached(query, u"SELECT * FROM unsaved_rows ORDER BY id");
  AppendRow(query, 4, 40);
  EXPECT_TRUE(query.UpdatesPending()) << "a cached insert waits to be applied";
  SetAmount(query, 2, 250);
  other.Exec(u"DELETE FROM unsaved_rows WHERE id = 2");
  EXPECT_EQ(UnsavedErrorOf([&] { query.RefreshQuick(true); }), u"");
  EXPECT_EQ(Shown(query), u"1=100,4=40");
  EXPECT_TRUE(query.UpdatesPending());

  EXPECT_EQ(UnsavedErrorOf([&] { query.ApplyUpdates(); }), u"");
  query.CommitUpdates();
  EXPECT_FALSE(query.UpdatesPending());
  EXPECT_EQ(Rows(), u"1=100,4=40");
  EXPECT_EQ(Shown(query), u"1=100,4=40");
}

// A batch the server refuses at its second statement must not leave its first on the server
// while the record says otherwise. Whatever the error handler answers, and in the caller's
// transaction too, the good row ends stored exactly once after the bad one is dropped, on a
// table with a key (where a second store fails) and on one without (where it doubles the row).
TEST_F(MyUnsaved, ABatchRefusedAtItsSecondStatementStoresItsFirstOnce) {
  struct Case {
    const char* name;
    bool keyed;
    TUpdateAction answer;
    bool callersTransaction;
  };
  const Case cases[] = {
      {"keyed, skipped", true, uaSkip, false},
      {"keyless, skipped", false, uaSkip, false},
      {"keyed, retried in the caller's transaction", true, uaRetry, true},
      {"keyless, retried in the caller's transaction", false, uaRetry, true},
      {"keyless, retried", false, uaRetry, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    query.Close();
    other.Exec(u"DELETE FROM unsaved_rows");
    other.Exec(u"DELETE FROM unsaved_loose");
    const String table = c.keyed ? u"unsaved_rows" : u"unsaved_loose";
    query.Options()->UpdateBatchSize = 2;
    OpenCached(query, u"SELECT * FROM " + table);
    int answered = 0;
    query.OnUpdateError = [&](TDataSet*, EDatabaseError&, TUpdateKind, TUpdateAction& action) {
      action = answered++ == 0 ? c.answer : uaFail;
    };
    for (int amount : {30, -1}) {
      query.Append();
      if (c.keyed) {
        query.FieldByName(u"id")->SetAsInteger(amount < 0 ? 9 : 3);
        query.FieldByName(u"gid")->SetAsInteger(1);
      }
      query.FieldByName(u"amount")->SetAsInteger(amount);
      query.Post();
    }
    if (c.callersTransaction) conn.StartTransaction();
    UnsavedErrorOf([&] { query.ApplyUpdates(); });
    if (c.callersTransaction) conn.Commit();
    const String goodRows = u"SELECT COUNT(*) FROM " + table + u" WHERE amount = 30";
    EXPECT_NE(other.One(goodRows), u"2") << "the first statement ran once";

    // The bad row dropped, the rest applied again.
    query.OnUpdateError = nullptr;
    ASSERT_TRUE(query.Locate(u"amount", Variant(int32_t{-1}), TLocateOptions()));
    query.RevertRecord();
    EXPECT_EQ(UnsavedErrorOf([&] {
                query.ApplyUpdates();
                query.CommitUpdates();
              }),
              u"");
    EXPECT_EQ(other.One(goodRows), u"1");
    EXPECT_FALSE(query.UpdatesPending());
    query.Options()->UpdateBatchSize = 1;
  }
}

// A re-read of a dataset with pending cached changes (a full refresh, an auto-refresh tick, a
// detail whose master moves away and back) keeps them or refuses with an error that says so:
// either way the change is still pending and a later apply stores it.
TEST_F(MyUnsaved, AReReadNeverDropsPendingChanges) {
  THeadlessWindows session;  // the auto-refresh timer needs a window session
  TMyQuery master(nullptr);
  TMyDataSource source(nullptr);
  struct Case {
    const char* name;
    bool detail;
    std::function<void()> reread;
  };
  const Case cases[] = {
      {"a full refresh", false, [&] { query.Refresh(); }},
      {"an auto-refresh tick", false,
       [&] {
         query.Options()->SetAutoRefresh(true);
         query.AutoRefreshTimer()->OnTimer()(query.AutoRefreshTimer());
         query.Options()->SetAutoRefresh(false);
       }},
      {"a quick auto-refresh tick", false,
       [&] {
         query.Options()->SetAutoRefresh(true);
         query.AutoRefreshTimer()->OnTimer()(query.AutoRefreshTimer());
         query.Options()->SetAutoRefresh(false);
       }},
      {"the master moving away and back", true,
       [&] {
         master.Next();
         master.First();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    query.Close();
    query.SetMasterSource(nullptr);
    master.Close();
    other.Exec(u"UPDATE unsaved_rows SET amount = id * 100");
    const bool quick = std::string(c.name).find("quick") != std::string::npos;
    if (c.detail) {
      master.SetConnection(&conn);
      master.SetSQLText(u"SELECT gid FROM unsaved_groups ORDER BY gid");
      master.Open();
      source.SetDataSet(&master);
      query.SetMasterSource(&source);
      OpenCached(query, u"SELECT * FROM unsaved_rows WHERE gid = :gid ORDER BY id");
    } else {
      OpenCached(query, quick ? String(u"SELECT * FROM unsaved_rows ORDER BY id")
                              : String(u"SELECT id, gid, amount FROM unsaved_rows ORDER BY id"));
    }
    SetAmount(query, 1, 175);
    UnsavedErrorOf(c.reread);
    EXPECT_TRUE(query.UpdatesPending()) << "the change is still waiting";
    if (c.detail && master.FieldByName(u"gid")->AsInteger() != 1) UnsavedErrorOf([&] { master.First(); });
    EXPECT_EQ(UnsavedErrorOf([&] { query.ApplyUpdates(); }), u"");
    query.CommitUpdates();
    EXPECT_EQ(Rows(), u"1=175,2=200");
  }
  query.Close();
  query.SetMasterSource(nullptr);
}

// A line cut in the middle of a locked dataset's apply ends the lock's transaction with the
// session, while the change stays pending. Once connected again the dataset works in a
// transaction of its own: applying the change again commits it, and a lock taken and then
// cancelled with every change ends the transaction it started rather than leaving it open.
TEST_F(MyUnsaved, ALockAfterACutLineWorksInATransactionOfItsOwn) {
  struct Case {
    const char* name;
    TDroppingRelay::TWhen when;
    bool cancelFirst;  // a new lock, then every change cancelled, before the change is made again
  };
  const Case cases[] = {
      {"cut before, applied again", TDroppingRelay::BeforeStatement, false},
      {"cut after, applied again", TDroppingRelay::AfterStatement, false},
      {"cut before, a new lock cancelled", TDroppingRelay::BeforeStatement, true},
      {"cut after, a new lock cancelled", TDroppingRelay::AfterStatement, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    other.Exec(u"DELETE FROM unsaved_rows");
    other.Exec(u"INSERT INTO unsaved_rows (id, gid, amount) VALUES (1, 1, 100), (2, 1, 200)");
    TDroppingRelay relay(testdb::Get().host, testdb::Get().port);
    TMyConnection cut(nullptr);
    ApplyTestSettings(cut);
    cut.SetServer(u"127.0.0.1");
    cut.SetPort(relay.Port());
    cut.SetConnected(true);
    TMyQuery locked(nullptr);
    locked.SetConnection(&cut);
    locked.SetSQLText(u"SELECT * FROM unsaved_rows ORDER BY id");
    locked.SetCachedUpdates(true);
    locked.SetLockMode(lmPessimistic);
    locked.Open();
    SetAmount(locked, 1, 150);
    relay.DropAt("UPDATE", c.when);
    EXPECT_NE(UnsavedErrorOf([&] { locked.ApplyUpdates(); }), u"") << "the lost line is raised";
    ASSERT_TRUE(relay.Dropped());
    relay.DropAt("", TDroppingRelay::BeforeStatement);
    EXPECT_EQ(Rows(), u"1=100,2=200") << "the lost transaction kept nothing";
    if (!cut.Connected()) cut.SetConnected(true);
    ASSERT_TRUE(locked.Active());

    if (c.cancelFirst) {
      SetAmount(locked, 2, 250);  // locks row 2 in a new transaction
      locked.CancelUpdates();
      EXPECT_FALSE(cut.InTransaction()) << "the cancel ends the transaction the lock started";
    }
    // Made again: still pending after the cut alone, locked anew after the cancel.
    SetAmount(locked, 1, 160);
    EXPECT_EQ(UnsavedErrorOf([&] {
                locked.ApplyUpdates();
                locked.CommitUpdates();
              }),
              u"");
    EXPECT_EQ(Rows(), u"1=160,2=200");
    EXPECT_FALSE(locked.UpdatesPending());
    EXPECT_FALSE(cut.InTransaction());
    locked.Close();
  }
}

}  // namespace
