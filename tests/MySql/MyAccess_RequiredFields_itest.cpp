// A MySQL dataset leaves the required columns to the server: a NOT NULL column that the row leaves
// empty posts, and the server fills in its default.
#include <gtest/gtest.h>

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "platform/db/Fields.h"
#include "platform/db/FieldsNumeric.h"
#include "platform/db/FieldsText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

TEST(MyRequiredFields, AnEmptyNotNullColumnWithADefaultPostsAndTheServerDefaultApplies) {
  TOtherSession check;
  check.Exec(u"DROP TABLE IF EXISTS required_default");
  check.Exec(
      u"CREATE TABLE required_default (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
      u"status VARCHAR(10) NOT NULL DEFAULT 'Active', title VARCHAR(50))");
  TMyConnection conn(nullptr);
  ApplyTestSettings(conn);
  TMyQuery query(nullptr);
  query.SetConnection(&conn);
  query.SetSQLText(u"select * from required_default");
  query.Open();
  EXPECT_FALSE(query.FieldByName(u"status")->Required());
  query.Append();
  query.FieldByName(u"title")->SetAsString(u"Нов запис");
  query.Post();  // a required field would refuse the row here
  const String id = query.FieldByName(u"id")->AsString();
  EXPECT_EQ(check.One(u"SELECT status FROM required_default WHERE id = " + id), u"Active");
  EXPECT_EQ(check.One(u"SELECT title FROM required_default WHERE id = " + id), u"Нов запис");
  check.Exec(u"DROP TABLE required_default");
}

// A join posts only to its updating table (the first one named, or the one UpdatingTable names):
// the columns of the other table are read-only with SetFieldsReadOnly on, and with it off never
// required.
class MyJoinedFields : public ::testing::Test {
 protected:
  void SetUp() override {
    check.Exec(u"DROP TABLE IF EXISTS joined_line");
    check.Exec(u"DROP TABLE IF EXISTS joined_head");
    check.Exec(u"CREATE TABLE joined_head (hid INT NOT NULL PRIMARY KEY, title VARCHAR(20) NOT NULL)");
    check.Exec(
        u"CREATE TABLE joined_line (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
        u"head_id INT NOT NULL, amount INT NOT NULL)");
    check.Exec(u"INSERT INTO joined_head VALUES (1, 'one')");
    check.Exec(u"INSERT INTO joined_line (head_id, amount) VALUES (1, 10)");
    ApplyTestSettings(conn);
    query.SetConnection(&conn);
    query.SetSQLText(
        u"SELECT l.id, l.head_id, l.amount, h.title FROM joined_line l "
        u"JOIN joined_head h ON h.hid = l.head_id");
  }
  void TearDown() override {
    query.Close();
    check.Exec(u"DROP TABLE joined_line");
    check.Exec(u"DROP TABLE joined_head");
  }

  TOtherSession check;
  TMyConnection conn{nullptr};
  TInspectedQuery query{nullptr};
};

TEST_F(MyJoinedFields, WithSetFieldsReadOnlyTheOtherTablesColumnsRefuseEdits) {
  query.Options()->SetFieldsReadOnly = true;
  query.Open();
  EXPECT_TRUE(query.FieldByName(u"title")->ReadOnly());
  EXPECT_FALSE(query.FieldByName(u"amount")->ReadOnly());
  query.Edit();
  // An edit that would never be posted is refused where it is made.
  EXPECT_THROW(query.FieldByName(u"title")->SetAsString(u"changed"), Exception);
  query.FieldByName(u"amount")->SetAsInteger(11);
  query.Post();
  query.Refresh();
  EXPECT_EQ(query.FieldByName(u"amount")->AsInteger(), 11);
  EXPECT_EQ(query.FieldByName(u"title")->AsString(), u"one");
  EXPECT_EQ(check.One(u"SELECT amount FROM joined_line"), u"11");
}

// The updating table changed on the open dataset: its columns take edits and reach the UPDATE,
// the former updating table's columns refuse them; and back again.
TEST_F(MyJoinedFields, ANewUpdatingTableTakesTheEditsAndTheOldOneRefusesThem) {
  query.SetSQLText(
      u"SELECT l.id, l.head_id, l.amount, h.hid, h.title FROM joined_line l "
      u"JOIN joined_head h ON h.hid = l.head_id");
  query.Options()->SetFieldsReadOnly = true;
  query.Open();
  TField* title = query.FieldByName(u"title");
  TField* amount = query.FieldByName(u"amount");
  ASSERT_TRUE(title->ReadOnly());
  ASSERT_FALSE(amount->ReadOnly());

  query.SetUpdatingTable(u"h");
  EXPECT_FALSE(title->ReadOnly());
  EXPECT_FALSE(query.FieldByName(u"hid")->ReadOnly());
  EXPECT_TRUE(amount->ReadOnly());
  EXPECT_TRUE(query.FieldByName(u"id")->ReadOnly());
  query.Edit();
  EXPECT_THROW(amount->SetAsInteger(12), Exception) << "an edit that would never be posted";
  title->SetAsString(u"друга");
  query.Post();
  EXPECT_NE(query.LastSQL().find(u"UPDATE joined_head"), String::npos) << UTF8Encode(query.LastSQL());
  EXPECT_NE(query.LastSQL().find(u"title"), String::npos) << UTF8Encode(query.LastSQL());
  EXPECT_EQ(check.One(u"SELECT title FROM joined_head WHERE hid = 1"), u"друга");
  EXPECT_EQ(check.One(u"SELECT amount FROM joined_line"), u"10");

  query.SetUpdatingTable(u"joined_line");
  EXPECT_TRUE(title->ReadOnly());
  EXPECT_FALSE(amount->ReadOnly());
  EXPECT_TRUE(query.FieldByName(u"id")->ReadOnly()) << "the server gives the AUTO_INCREMENT value";
  query.Edit();
  EXPECT_THROW(title->SetAsString(u"трета"), Exception);
  amount->SetAsInteger(12);
  query.Post();
  EXPECT_NE(query.LastSQL().find(u"UPDATE joined_line"), String::npos) << UTF8Encode(query.LastSQL());
  EXPECT_EQ(check.One(u"SELECT amount FROM joined_line"), u"12");
  EXPECT_EQ(check.One(u"SELECT title FROM joined_head WHERE hid = 1"), u"друга");
}

// Fields the program makes in code follow the updating table as the fields made from the
// columns do: at the open and after a table change.
TEST_F(MyJoinedFields, FieldsMadeInCodeFollowTheUpdatingTable) {
  query.SetSQLText(
      u"SELECT l.id, l.amount, h.title FROM joined_line l JOIN joined_head h ON h.hid = l.head_id");
  auto* id = new TIntegerField(&query);
  id->SetFieldName(u"id");
  id->SetDataSet(&query);
  auto* amount = new TIntegerField(&query);
  amount->SetFieldName(u"amount");
  amount->SetDataSet(&query);
  auto* title = new TWideStringField(&query);
  title->SetSize(20);
  title->SetFieldName(u"title");
  title->SetDataSet(&query);
  query.Options()->SetFieldsReadOnly = true;
  query.Open();
  EXPECT_TRUE(title->ReadOnly());
  EXPECT_FALSE(amount->ReadOnly());
  query.SetUpdatingTable(u"h");
  EXPECT_FALSE(title->ReadOnly());
  EXPECT_TRUE(amount->ReadOnly());
  query.Edit();
  EXPECT_THROW(amount->SetAsInteger(30), Exception);
  title->SetAsString(u"од кодот");
  EXPECT_EQ(title->AsString(), u"од кодот");
  query.Cancel();
}

// The same when the updating table or the option changes while the dataset is closed: the next
// open decides afresh, as a change on the open dataset does.
TEST_F(MyJoinedFields, FieldsMadeInCodeFollowAChangeMadeWhileClosed) {
  struct Case {
    const char* change;
    void (*apply)(TInspectedQuery&);
    bool titleReadOnly;
    bool amountReadOnly;
  };
  const Case cases[] = {
      {"the head table chosen", [](TInspectedQuery& q) { q.SetUpdatingTable(u"h"); }, false,
       true},
      {"the option switched off",
       [](TInspectedQuery& q) { q.Options()->SetFieldsReadOnly = false; }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    TInspectedQuery joined(nullptr);
    joined.SetConnection(&conn);
    joined.SetSQLText(
        u"SELECT l.id, l.amount, h.title FROM joined_line l JOIN joined_head h ON h.hid = l.head_id");
    auto* amount = new TIntegerField(&joined);
    amount->SetFieldName(u"amount");
    amount->SetDataSet(&joined);
    auto* title = new TWideStringField(&joined);
    title->SetSize(20);
    title->SetFieldName(u"title");
    title->SetDataSet(&joined);
    joined.Options()->SetFieldsReadOnly = true;
    joined.Open();
    ASSERT_TRUE(title->ReadOnly());
    ASSERT_FALSE(amount->ReadOnly());
    joined.Close();
    c.apply(joined);
    joined.Open();
    EXPECT_EQ(title->ReadOnly(), c.titleReadOnly);
    EXPECT_EQ(amount->ReadOnly(), c.amountReadOnly);
    joined.Edit();
    for (TField* field : {static_cast<TField*>(title), static_cast<TField*>(amount)}) {
      if (field->ReadOnly())
        EXPECT_THROW(field->SetAsString(u"5"), Exception) << UTF8Encode(field->FieldName());
      else
        EXPECT_NO_THROW(field->SetAsString(u"5")) << UTF8Encode(field->FieldName());
    }
    joined.Cancel();
    joined.Close();
  }
}

// With DefaultValues on, a new updating table brings its columns' defaults.
TEST_F(MyJoinedFields, ANewUpdatingTableBringsItsColumnDefaults) {
  check.Exec(u"ALTER TABLE joined_line ALTER amount SET DEFAULT 7");
  check.Exec(u"ALTER TABLE joined_head ALTER title SET DEFAULT 'без наслов'");
  query.Options()->SetDefaultValues(true);
  query.Open();
  EXPECT_EQ(query.FieldByName(u"amount")->DefaultExpression(), u"'7'");
  EXPECT_EQ(query.FieldByName(u"title")->DefaultExpression(), u"");
  query.SetUpdatingTable(u"h");
  EXPECT_EQ(query.FieldByName(u"title")->DefaultExpression(), u"'без наслов'");
  query.Append();
  EXPECT_EQ(query.FieldByName(u"title")->AsString(), u"без наслов");
  query.Cancel();
}

TEST_F(MyJoinedFields, WithoutItAnInsertThroughTheJoinNeedsNoValueForTheOtherTable) {
  query.Options()->SetFieldsReadOnly = false;
  query.Options()->SetRequiredFields(true);
  query.Open();
  EXPECT_FALSE(query.FieldByName(u"title")->ReadOnly());
  EXPECT_FALSE(query.FieldByName(u"title")->Required());
  EXPECT_TRUE(query.FieldByName(u"amount")->Required());
  query.Append();
  query.FieldByName(u"head_id")->SetAsInteger(1);
  query.FieldByName(u"amount")->SetAsInteger(20);
  query.Post();
  EXPECT_EQ(check.One(u"SELECT GROUP_CONCAT(amount ORDER BY id) FROM joined_line"), u"10,20");
  // Switched on an open dataset, the field definitions follow at once.
  ASSERT_TRUE(query.FieldDefs()->Find(u"amount")->Required());
  query.Options()->SetRequiredFields(false);
  EXPECT_FALSE(query.FieldDefs()->Find(u"amount")->Required());
  query.Options()->SetRequiredFields(true);
  EXPECT_TRUE(query.FieldDefs()->Find(u"amount")->Required());
}

}  // namespace
