// A detail linked to its master by a parameter named like the master's key, where the detail has
// an "id" of its own: its re-reads, its statements without rows and the switch to local filtering
// all follow the master's current record, never the detail's own field of the same name. Each
// test reads the rows the detail holds afterwards, and the rows on the server where it wrote.
#include <gtest/gtest.h>

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/NumberText.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

class MyDetailLink : public ::testing::Test {
 protected:
  void SetUp() override {
    other.Exec(u"DROP TABLE IF EXISTS link_owner");
    other.Exec(u"DROP TABLE IF EXISTS link_line");
    other.Exec(u"CREATE TABLE link_owner (id INT NOT NULL PRIMARY KEY, name VARCHAR(20))");
    other.Exec(
        u"CREATE TABLE link_line (id INT NOT NULL PRIMARY KEY, owner_id INT NOT NULL, "
        u"amount INT, changed TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP "
        u"ON UPDATE CURRENT_TIMESTAMP)");
    other.Exec(u"INSERT INTO link_owner VALUES (1, 'one'), (2, 'two'), (3, 'three')");
    // The first line of owner 1 has the id 2: the number of another owner.
    other.Exec(
        u"INSERT INTO link_line (id, owner_id, amount) VALUES (2, 1, 10), (5, 1, 20), "
        u"(6, 2, 30), (7, 2, 40), (8, 3, 50)");
    ApplyTestSettings(conn);
    master.SetConnection(&conn);
    master.SetSQLText(u"SELECT id, name FROM link_owner ORDER BY id");
    source.SetDataSet(&master);
    detail.SetConnection(&conn);
    detail.SetSQLText(u"SELECT * FROM link_line WHERE owner_id = :id ORDER BY amount");
    detail.SetMasterSource(&source);
  }
  void TearDown() override {
    detail.Close();
    master.Close();
    conn.SetConnected(false);
  }

  // The amounts the detail holds, in order.
  String Amounts() {
    String text;
    detail.First();
    while (!detail.Eof()) {
      if (!text.empty()) text += u",";
      text += detail.FieldByName(u"amount")->AsString();
      detail.Next();
    }
    return text;
  }

  TOtherSession other;
  TMyConnection conn{nullptr};
  TMyQuery master{nullptr};
  TMyDataSource source{nullptr};
  TMyQuery detail{nullptr};
};

TEST_F(MyDetailLink, AQuickRefreshAsksForTheMastersRowsOnly) {
  // Fixed stamps: every quick re-read asks for the rows from the same moment on, with the same
  // statement text.
  other.Exec(u"UPDATE link_line SET changed = '2030-01-02 00:00:00'");
  master.Open();
  detail.Open();
  ASSERT_EQ(Amounts(), u"10,20");
  other.Exec(
      u"INSERT INTO link_line (id, owner_id, amount, changed) VALUES "
      u"(9, 1, 15, '2030-01-02 00:00:00'), (10, 2, 35, '2030-01-02 00:00:00')");
  other.Exec(u"UPDATE link_line SET amount = 21, changed = '2030-01-02 00:00:00' WHERE id = 5");
  // The current detail record (id 2) must not stand for the master's id.
  detail.First();
  ASSERT_EQ(detail.FieldByName(u"id")->AsInteger(), 2);
  // New rows come after the ones the detail holds.
  detail.RefreshQuick(false);
  EXPECT_EQ(Amounts(), u"10,21,15");
  other.Exec(u"DELETE FROM link_line WHERE id = 2");
  other.Exec(
      u"INSERT INTO link_line (id, owner_id, amount, changed) VALUES "
      u"(11, 1, 16, '2030-01-02 00:00:00'), (12, 3, 55, '2030-01-02 00:00:00')");
  detail.First();
  detail.RefreshQuick(false);
  EXPECT_EQ(Amounts(), u"10,21,15,16");
  EXPECT_EQ(detail.ParamByName(u"id")->AsInteger(), 1);
}

TEST_F(MyDetailLink, ARecordRefreshFindsTheRowByItsOwnKeyUnderTheMastersValue) {
  master.Open();
  detail.Open();
  ASSERT_EQ(Amounts(), u"10,20");
  other.Exec(u"UPDATE link_line SET amount = 12 WHERE id = 2");
  detail.First();
  detail.RefreshRecord();
  EXPECT_EQ(detail.FieldByName(u"amount")->AsInteger(), 12);
  EXPECT_EQ(detail.FieldByName(u"owner_id")->AsInteger(), 1);
  EXPECT_EQ(Amounts(), u"12,20");
  // Re-read through the detail's whole statement, which names the link parameter itself: each
  // re-read runs the same text and still finds its parameter.
  detail.Options()->FullRefresh = true;
  for (int amount : {13, 14}) {
    other.Exec(u"UPDATE link_line SET amount = " + IntToStr(amount) + u" WHERE id = 2");
    detail.First();
    detail.RefreshRecord();
    EXPECT_EQ(detail.FieldByName(u"amount")->AsInteger(), amount);
  }
  EXPECT_EQ(Amounts(), u"14,20");
}

TEST_F(MyDetailLink, AStatementWithoutRowsRunsWithTheMastersCurrentValues) {
  master.Open();
  detail.Open();
  ASSERT_EQ(Amounts(), u"10,20");
  detail.Close();
  detail.SetSQLText(u"DELETE FROM link_line WHERE owner_id = :id");
  // Moving without notifying its details (as a loop over the master does) leaves the detail's
  // parameter behind; the statement still takes the master's current row.
  master.DisableControls();
  master.Next();
  detail.Execute();
  master.EnableControls();
  EXPECT_EQ(detail.RowsAffected(), 2);
  EXPECT_EQ(other.One(u"SELECT GROUP_CONCAT(id ORDER BY id) FROM link_line"), u"2,5,8");
}

// A refresh, and a prepare, of a detail whose master moved without telling it take the master's
// current row, never the values the detail had.
TEST_F(MyDetailLink, ARefreshRunsWithTheMastersCurrentValues) {
  master.Open();
  detail.Open();
  ASSERT_EQ(Amounts(), u"10,20");
  master.DisableControls();
  master.Next();
  detail.Refresh();
  EXPECT_EQ(Amounts(), u"30,40");
  EXPECT_EQ(detail.ParamByName(u"id")->AsInteger(), 2);
  master.EnableControls();
}

TEST_F(MyDetailLink, APrepareTakesTheMastersCurrentValues) {
  master.Open();
  master.Last();
  detail.Prepare();
  EXPECT_EQ(detail.ParamByName(u"id")->AsInteger(), 3);
  detail.Open();
  EXPECT_EQ(Amounts(), u"50");
}

TEST_F(MyDetailLink, SwitchingToLocalFilteringDropsTheServerCondition) {
  detail.SetSQLText(u"SELECT * FROM link_line ORDER BY amount");
  detail.SetMasterFields(u"id");
  detail.SetDetailFields(u"owner_id");
  master.Open();
  detail.Open();
  ASSERT_EQ(Amounts(), u"10,20");
  detail.Close();
  detail.Options()->SetLocalMasterDetail(true);
  detail.Open();
  EXPECT_EQ(Amounts(), u"10,20");
  master.Next();
  EXPECT_EQ(Amounts(), u"30,40");
  // Switched off again, the server selects the master's rows once more.
  detail.Close();
  detail.Options()->SetLocalMasterDetail(false);
  detail.Open();
  EXPECT_EQ(Amounts(), u"30,40");
  master.Next();
  EXPECT_EQ(Amounts(), u"50");
}

}  // namespace
