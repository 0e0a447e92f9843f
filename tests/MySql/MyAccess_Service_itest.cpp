// What the MySQL dataset service makes of real tables: the row-version conditions of an UPDATE,
// AUTO_INCREMENT fields, number ranges, the server's row count, the switch to the next result
// and the column defaults.
#include <gtest/gtest.h>

#include "Common/DBAccess_Updater.h"
#include "Common/LxXml.h"
#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "MySql/MyAccess_Service.h"
#include "MySql/MyClasses_RecordSetFields.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/UnicodeText.h"

#include <functional>
#include "tests/MySql/MyTestConnection.h"

namespace {

// Runs a MySQL query component against a live server and checks how column metadata turns into
// UPDATE conditions, field flags, counting statements and default expressions. TServiceQuery opens
// the dataset service and its updater to the tests, so they can compare generated SQL text as well
// as data. The fixture rebuilds svc_rows before a test and lets setup statements and query share
// one connection. Order matters when reading the SQL: the UPDATE text is read after Post, the
// counting text after Open.
class TServiceQuery : public TMyQuery {
 public:
  using TMyQuery::TMyQuery;
  // The checked cast gives null for a service of another class; the callers rely on getting the
  // MySQL one.
  TCustomMyDataSetService* Service() {
    return dynamic_cast<TCustomMyDataSetService*>(DataSetService());
  }
  // The cast is unchecked, so it holds only while the service's updater derives from
  // TDADataSetUpdater. The tests read the text right after Post, before another statement can
  // replace it.
  const String& LastSQL() {
    return static_cast<TDADataSetUpdater*>(DataSetService()->Updater())->LastSQL();
  }
  // The counting statement is left in the updater's stCustom component, so its text can be read
  // once Open has run the count.
  String CountSQL() {
    auto* updater = static_cast<TDADataSetUpdater*>(DataSetService()->Updater());
    return updater->UpdateComponent(stCustom)->SQL()->Text();
  }
};

class MyService : public ::testing::Test {
 protected:
  void SetUp() override {
    ApplyTestSettings(conn);
    // The mode belongs to the session, so it must be set on the connection that later creates the
    // tables. Strict modes with NO_ZERO_DATE would refuse a zero date such as the DATETIME default
    // in svc_def.
    conn.ExecSQL(u"SET SESSION sql_mode = ''");
    conn.ExecSQL(u"DROP TABLE IF EXISTS svc_rows");
    // The server stamps ts on an UPDATE that does not set it, which makes it usable as a row
    // version. It also allows NULL, so a row can lack a version.
    conn.ExecSQL(
        u"CREATE TABLE svc_rows (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20), "
        u"ts TIMESTAMP NULL DEFAULT NULL ON UPDATE CURRENT_TIMESTAMP, note TEXT)");
    // Row 1 has a timestamp. Rows 2 and 3 agree in name and in their NULL ts, and differ only in
    // id and note.
    conn.ExecSQL(
        u"INSERT INTO svc_rows (name, ts, note) VALUES ('a', '2020-01-01 10:00:00', 'x'), "
        u"('b', NULL, 'y'), ('b', NULL, 'z')");
    query.SetConnection(&conn);
  }
  void TearDown() override {
    // The query closes before the drop because both use conn, and the OpenNext test ends with its
    // dataset still open and FetchAll off.
    query.Close();
    conn.ExecSQL(u"DROP TABLE IF EXISTS svc_rows");
  }

  // Fails both when the action throws nothing and when the message differs. Only Exception is
  // caught; another exception type passes through to the test framework.
  void ExpectError(const std::function<void()>& action, const char16_t* message) {
    try {
      action();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }

  // Declared before query, so the query is destroyed first, while its connection still exists.
  TMyConnection conn{nullptr};
  TServiceQuery query{nullptr};
};

TEST_F(MyService, RowVersionComparesTheTimestampOrEveryValue) {
  query.SetSQLText(u"SELECT * FROM svc_rows ORDER BY id");
  query.Options()->SetCheckRowVersion(true);
  query.Open();
  ASSERT_NE(query.Service()->TimestampField(), nullptr);
  EXPECT_EQ(query.Service()->TimestampField()->Name(), u"ts");

  query.Edit();
  query.FieldByName(u"name")->SetAsString(u"a2");
  query.Post();
  // Only the changed column is in SET. The old ts together with the key is enough to detect a
  // change made by another session, so name is not compared.
  EXPECT_EQ(query.LastSQL(),
            u"UPDATE svc_rows\r\nSET\r\n  name = ?\r\nWHERE\r\n  id = ? AND ts = ?");

  // Without a TIMESTAMP value the key and every non-blob value stand for the row.
  query.Next();
  query.Edit();
  query.FieldByName(u"name")->SetAsString(u"b2");
  query.Post();
  // A comparison with NULL by = is never true, so the empty ts needs IS NULL, with the zero date
  // as its other form. note is a TEXT column and stays out of the condition.
  EXPECT_EQ(query.LastSQL(),
            u"UPDATE svc_rows\r\nSET\r\n  name = ?\r\nWHERE\r\n"
            u"  id = ? AND name = ? AND (ts IS NULL OR ts = '0000-00-00 00:00:00')");

  TMyQuery check(nullptr);
  check.SetConnection(&conn);
  check.SetSQLText(u"SELECT GROUP_CONCAT(name ORDER BY id) FROM svc_rows");
  check.Open();
  // Row 3 keeps its b: it matched row 2 in name and ts, so only the key kept the second UPDATE
  // away from it.
  EXPECT_EQ(check.Fields()->Fields(0)->AsString(), u"a2,b2,b");

  // Off again: the key alone.
  query.Options()->SetCheckRowVersion(false);
  // The cursor is still on row 2, and the option was changed on the open dataset, so the next Post
  // must already use the shorter condition.
  query.Edit();
  query.FieldByName(u"name")->SetAsString(u"b3");
  query.Post();
  EXPECT_EQ(query.LastSQL(), u"UPDATE svc_rows\r\nSET\r\n  name = ?\r\nWHERE\r\n  id = ?");
}

TEST_F(MyService, AutoIncrementFieldIsFilledByTheServer) {
  query.SetSQLText(u"SELECT * FROM svc_rows");
  query.Options()->SetFieldsReadOnly = true;
  query.Open();
  TField* id = query.FieldByName(u"id");
  EXPECT_TRUE(id->ReadOnly());
  EXPECT_EQ(id->AutoGenerateValue(), arAutoInc);
  EXPECT_EQ(query.FieldByName(u"name")->AutoGenerateValue(), arNone);
  EXPECT_FALSE(query.FieldByName(u"name")->ReadOnly());
  EXPECT_EQ(id->Origin(), u"svc_rows.id");
  query.Close();

  // Set while the dataset is closed and read after the next Open. It lifts only the read-only
  // flag; the field is still reported as filled by the server.
  query.Service()->SetProp(pcAutoIncReadOnly, false);
  query.Open();
  EXPECT_FALSE(query.FieldByName(u"id")->ReadOnly());
  EXPECT_EQ(query.FieldByName(u"id")->AutoGenerateValue(), arAutoInc);
}

TEST_F(MyService, NumberRangesOfTheColumnTypes) {
  conn.ExecSQL(u"DROP TABLE IF EXISTS svc_num");
  conn.ExecSQL(
      u"CREATE TABLE svc_num (id INT PRIMARY KEY, t TINYINT UNSIGNED, s SMALLINT, "
      u"d DECIMAL(5,2))");
  conn.ExecSQL(u"INSERT INTO svc_num VALUES (1, 1, 1, 1)");
  query.SetSQLText(u"SELECT * FROM svc_num");
  query.Options()->SetNumberRange(true);
  query.Open();
  query.Edit();
  TField* t = query.FieldByName(u"t");
  TField* s = query.FieldByName(u"s");
  TField* d = query.FieldByName(u"d");
  // The limits themselves must pass and the next value beyond them must throw: 0 to 255 for
  // TINYINT UNSIGNED, -32768 to 32767 for SMALLINT. DECIMAL(5,2) has five digits, two after the
  // point, so it ends at 999.99 either way.
  t->SetAsInteger(255);
  EXPECT_ANY_THROW(t->SetAsInteger(256));
  EXPECT_ANY_THROW(t->SetAsInteger(-1));
  s->SetAsInteger(-32768);
  EXPECT_ANY_THROW(s->SetAsInteger(-32769));
  EXPECT_ANY_THROW(s->SetAsInteger(32768));
  d->SetAsFloat(-999.99);
  EXPECT_ANY_THROW(d->SetAsFloat(1000));
  EXPECT_ANY_THROW(d->SetAsFloat(-1000));
  query.Post();
  query.Close();

  // Without the option the field takes what the column may refuse.
  query.Options()->SetNumberRange(false);
  query.Open();
  query.Edit();
  EXPECT_NO_THROW(query.FieldByName(u"t")->SetAsInteger(256));
  // Cancel keeps the 256 from reaching the server; only the field's own check is under test.
  query.Cancel();
  query.Close();
  conn.ExecSQL(u"DROP TABLE svc_num");
}

TEST_F(MyService, ServerCountsTheRowsOfAnOnDemandDataset) {
  struct {
    const char16_t* sql;
    const char16_t* count;
    int rows;
  } cases[] = {
      {u"SELECT id, name FROM svc_rows WHERE id > 0 ORDER BY id",
       u"SELECT COUNT(*) FROM svc_rows WHERE id > 0 ", 3},
      {u"SELECT DISTINCT name FROM svc_rows", u"SELECT COUNT( DISTINCT name ) FROM svc_rows", 2},
      {u"SELECT DISTINCT name FROM svc_rows LIMIT 1",
       u"SELECT COUNT(*) FROM (SELECT  DISTINCT name FROM svc_rows LIMIT 1) q", 1},
  };
  for (const auto& c : cases) {
    // With FetchAll off and one row to a fetch, the 3 expected in the first case cannot come from
    // the rows fetched at Open.
    query.SetFetchAll(false);
    query.SetFetchRows(1);
    query.Options()->QueryRecCount = true;
    query.SetSQLText(c.sql);
    query.Open();
    // Dropping ORDER BY leaves a blank at the end, so both texts are trimmed before the
    // comparison.
    EXPECT_EQ(Trim(query.CountSQL()), Trim(c.count)) << StringToAnsi(c.sql);
    EXPECT_EQ(query.RecordCount(), c.rows) << StringToAnsi(c.sql);
    EXPECT_FALSE(query.Service()->IsCountingRecords());
    query.Close();
  }
}

TEST_F(MyService, OpenNextWalksTheResultsOfTheStatement) {
  query.SetSQLText(u"SELECT 1 AS a; SELECT 'two' AS b, 3 AS c");
  query.SetFetchAll(true);
  query.Open();
  // OpenNext needs further results still waiting on the connection, so it is refused while
  // FetchAll is on.
  ExpectError([&] { query.OpenNext(); }, u"OpenNext is not compatible with FetchAll = True");
  query.Close();

  query.SetFetchAll(false);
  query.Open();
  EXPECT_EQ(query.FieldByName(u"a")->AsInteger(), 1);
  EXPECT_TRUE(query.OpenNext());
  // The fields are rebuilt from the new result: a is gone, b and c take its place.
  EXPECT_EQ(query.FindField(u"a"), nullptr);
  EXPECT_EQ(query.FieldByName(u"b")->AsString(), u"two");
  EXPECT_EQ(query.FieldByName(u"c")->AsInteger(), 3);
  // No result is left after the second one, so the call returns false and also closes the dataset.
  EXPECT_FALSE(query.OpenNext());
  EXPECT_FALSE(query.Active());

  // A closed dataset simply opens.
  EXPECT_TRUE(query.OpenNext());
  // The statement runs again from its start, so the first result with column a is back.
  EXPECT_EQ(query.FieldByName(u"a")->AsInteger(), 1);
}

TEST_F(MyService, DefaultExpressionsFromTheColumnCatalogue) {
  conn.ExecSQL(u"DROP TABLE IF EXISTS svc_def");
  conn.ExecSQL(
      u"CREATE TABLE svc_def (id INT PRIMARY KEY, s VARCHAR(20) DEFAULT 'it''s', "
      u"n INT DEFAULT 5, ts TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, "
      u"dt DATETIME DEFAULT '0000-00-00 00:00:00', d DATE DEFAULT '2001-02-03', "
      u"nothing VARCHAR(5) DEFAULT NULL)");
  query.SetSQLText(u"SELECT * FROM svc_def");
  query.Options()->SetDefaultValues(true);
  query.Open();
  // The expression is SQL text, not the bare value: the inner quote stays doubled, and the number
  // 5 below is quoted too. CURRENT_TIMESTAMP stays unquoted because it must be evaluated.
  EXPECT_EQ(query.FieldByName(u"s")->DefaultExpression(), u"'it''s'");
  EXPECT_EQ(query.FieldByName(u"n")->DefaultExpression(), u"'5'");
  EXPECT_EQ(query.FieldByName(u"ts")->DefaultExpression(), u"CURRENT_TIMESTAMP");
  EXPECT_EQ(query.FieldByName(u"dt")->DefaultExpression(), u"");
  EXPECT_EQ(query.FieldByName(u"d")->DefaultExpression(), u"'2001-02-03'");
  EXPECT_EQ(query.FieldByName(u"nothing")->DefaultExpression(), u"");
  query.Close();
  conn.ExecSQL(u"DROP TABLE svc_def");
}

TEST_F(MyService, TheXmlSchemaNamesTheTableOfEachColumnThatHasOne) {
  query.SetSQLText(u"SELECT r.id, r.ts, 1 + 1 AS two FROM svc_rows r");
  query.Open();
  // A new writer for each call keeps the attributes of one field apart from those of the others.
  auto attributes = [&](const char16_t* name) {
    XmlTextWriter writer;
    writer.WriteStartElement(u"s:AttributeType");
    TField* field = query.FieldByName(name);
    query.Service()->WriteFieldXMLAttributes(field, query.GetFieldDesc(field), writer, u"");
    return writer.Text();
  };
  // The table's own name, not the alias the statement gives it.
  const String id = attributes(u"id");
  EXPECT_NE(id.find(u" rs:basetable=\"svc_rows\""), String::npos) << UTF8Encode(id);
  const String ts = attributes(u"ts");
  EXPECT_NE(ts.find(u" rs:basetable=\"svc_rows\""), String::npos) << UTF8Encode(ts);
  // The TIMESTAMP column is marked as row version although this test does not switch
  // CheckRowVersion on.
  EXPECT_NE(ts.find(u" rs:rowver=\"true\""), String::npos) << UTF8Encode(ts);
  // A computed column comes from no table.
  const String two = attributes(u"two");
  EXPECT_EQ(two.find(u"basetable"), String::npos) << UTF8Encode(two);
}

}  // namespace
