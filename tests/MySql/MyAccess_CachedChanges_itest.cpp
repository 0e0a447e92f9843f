// Cached changes of a table's rows against the private server, checked on the table itself:
// a change refused inside the caller's transaction is not taken for stored, and a record changed
// again after an apply, before its changes are committed in the store, reaches its row as the
// server holds it, and the connection's apply of several datasets does not send again what an
// earlier apply committed.
#include <gtest/gtest.h>

#include <functional>

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

class MyCachedChanges : public ::testing::Test {
 protected:
  void SetUp() override {
    other.Exec(u"DROP TABLE IF EXISTS cached_shares");
    other.Exec(
        u"CREATE TABLE cached_shares (line_no INT PRIMARY KEY, amount INT, "
        u"note VARCHAR(40) CHARACTER SET utf8mb4, body TEXT CHARACTER SET utf8mb4, pic BLOB) "
        u"ENGINE=InnoDB");
    other.Exec(u"INSERT INTO cached_shares VALUES (1, 100, ' прва ', 'тело', X'0102')");
    ApplyTestSettings(conn);
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT * FROM cached_shares ORDER BY line_no");
    query.SetCachedUpdates(true);
    query.Open();
  }
  void TearDown() override {
    query.Close();
    if (conn.InTransaction()) conn.Rollback();
    other.Exec(u"DROP TABLE IF EXISTS cached_shares");
  }

  void AppendLine(int line, int amount) {
    query.Append();
    query.FieldByName(u"line_no")->SetAsInteger(line);
    query.FieldByName(u"amount")->SetAsInteger(amount);
    query.Post();
  }
  String Rows() {
    return other.One(
        u"SELECT COALESCE(GROUP_CONCAT(CONCAT(line_no, '=', amount) ORDER BY line_no), '') "
        u"FROM cached_shares");
  }

  TOtherSession other;
  TMyConnection conn{nullptr};
  TMyQuery query{nullptr};
};

// Inside the caller's transaction a refused change stays pending: when the caller keeps what
// went before it, mending the refused row and applying again sends it as an insert, and the
// stored row it collided with is left alone.
TEST_F(MyCachedChanges, ARefusedChangeInTheCallersTransactionStaysPending) {
  AppendLine(2, 20);
  AppendLine(1, 30);  // the stored row's key: refused
  conn.StartTransaction();
  EXPECT_THROW(query.ApplyUpdates(), EDAError);
  EXPECT_EQ(query.FieldByName(u"line_no")->AsInteger(), 1) << "the refused row is current";
  EXPECT_NE(query.GetUpdateResult(), uaApplied);
  conn.Commit();
  EXPECT_EQ(Rows(), u"1=100,2=20");

  query.Edit();
  query.FieldByName(u"line_no")->SetAsInteger(3);
  query.Post();
  EXPECT_EQ(query.UpdateStatus(), usInserted);
  conn.StartTransaction();
  query.ApplyUpdates();
  conn.Commit();
  query.CommitUpdates();
  EXPECT_EQ(Rows(), u"1=100,2=20,3=30");
}

// A change applied but not yet committed in the store is on the server: a later edit or delete
// of the same record must name the row as the server now holds it. Each case applies a first
// change, then a second, and commits; the table must end as the dataset shows it.
TEST_F(MyCachedChanges, ASecondChangeAfterAnApplyReachesTheRowAsStored) {
  struct Case {
    const char* name;
    std::function<void()> first, second;
    const char16_t* rows;
  };
  auto edit = [this](const char16_t* field, int value) {
    query.Edit();
    query.FieldByName(field)->SetAsInteger(value);
    query.Post();
  };
  const Case cases[] = {
      {"a new row deleted", [&] { AppendLine(2, 20); }, [&] { query.Delete(); }, u"1=100"},
      {"a new row edited", [&] { AppendLine(2, 20); }, [&] { edit(u"amount", 25); },
       u"1=100,2=25"},
      {"a changed key deleted", [&] { edit(u"line_no", 5); }, [&] { query.Delete(); }, u""},
      {"a changed key edited", [&] { edit(u"line_no", 5); }, [&] { edit(u"amount", 7); },
       u"5=7"},
      {"a changed key changed again", [&] { edit(u"line_no", 5); },
       [&] { edit(u"line_no", 6); }, u"6=100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    query.Close();
    other.Exec(u"DELETE FROM cached_shares");
    other.Exec(u"INSERT INTO cached_shares (line_no, amount) VALUES (1, 100)");
    query.Open();
    try {
      c.first();
      query.ApplyUpdates();
      c.second();
      query.ApplyUpdates();
      query.CommitUpdates();
    } catch (const Exception& e) {
      ADD_FAILURE() << UTF8Encode(e.Message());
      query.CancelUpdates();
    }
    EXPECT_EQ(Rows(), c.rows);
    String shown;
    for (query.First(); !query.Eof(); query.Next())
      shown += (shown.empty() ? u"" : u",") + query.FieldByName(u"line_no")->AsString() + u"=" +
               query.FieldByName(u"amount")->AsString();
    EXPECT_EQ(shown, c.rows);
  }
}

// The connection's apply of several datasets undoes a failed pass with its transaction; a change
// an earlier apply of the dataset already committed is not undone, and is not sent again.
TEST_F(MyCachedChanges, TheConnectionsApplyKeepsAChangeCommittedBefore) {
  AppendLine(2, 20);
  query.ApplyUpdates();  // committed on the server, kept in the store until CommitUpdates
  AppendLine(1, 30);     // the stored row's key: refused
  EXPECT_THROW(conn.ApplyUpdates({&query}), EDAError);
  EXPECT_EQ(Rows(), u"1=100,2=20");

  query.Edit();
  query.FieldByName(u"line_no")->SetAsInteger(3);
  query.Post();
  conn.ApplyUpdates({&query});
  EXPECT_EQ(Rows(), u"1=100,2=20,3=30");
  EXPECT_FALSE(query.UpdatesPending());
}

// A record read again takes the row's text and blob as the server holds them: a later edit of
// another column keeps them as the values to go back to, so that a revert shows the row as
// stored, not the values from before the re-read.
TEST_F(MyCachedChanges, ARecordReadAgainKeepsItsNewTextAndBlobThroughAnEditAndARevert) {
  other.Exec(u"UPDATE cached_shares SET body = NULL, pic = X'0304'");
  query.RefreshRecord();
  query.Edit();
  query.FieldByName(u"amount")->SetAsInteger(150);
  query.Post();
  query.RevertRecord();
  EXPECT_TRUE(query.FieldByName(u"body")->IsNull()) << UTF8Encode(query.FieldByName(u"body")->AsString());
  EXPECT_EQ(query.FieldByName(u"pic")->AsString(), String(u"\x03\x04"));
  EXPECT_EQ(query.FieldByName(u"amount")->AsInteger(), 100);
  EXPECT_FALSE(query.UpdatesPending());
}

}  // namespace
