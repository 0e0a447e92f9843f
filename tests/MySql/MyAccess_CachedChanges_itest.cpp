// Cached changes of a table's rows against the private server, checked on the table itself:
// a change refused inside the caller's transaction is not taken for stored.
#include <gtest/gtest.h>

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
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
        u"SELECT GROUP_CONCAT(CONCAT(line_no, '=', amount) ORDER BY line_no) FROM cached_shares");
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

}  // namespace
