// The check of a kept statement trusts the dataset service's stamp of the key and data fields
// (the descriptors' revisions, their list, the dataset's fields) instead of comparing every
// field: each case keeps a statement for a real open dataset, changes one thing the text is
// made of, and requires the check to refuse the kept text that a fresh build no longer gives.
#include <gtest/gtest.h>

#include <functional>

#include "Common/DBAccess_Service.h"
#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "MySql/MyCall.h"
#include "MySql/MyClasses_RecordSetFields.h"
#include "platform/db/Fields.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

struct TStatement {
  String Text;
  String Names;
  bool operator==(const TStatement&) const = default;
};

TStatement Build(TDASQLGenerator& gen, TStatementType type) {
  TDAParams params;
  TStatement statement;
  gen.BuildUpdatingTableStatement(type, true, statement.Text, -1, &params);
  for (int i = 0; i < params.Count(); ++i) statement.Names += params.Items(i)->Name() + u";";
  return statement;
}

TMySQLFieldDesc* StoreDesc(TMyQuery& query, const char16_t* name) {
  auto* desc = dynamic_cast<TMySQLFieldDesc*>(query.Data()->FindField(name));
  RTL_ASSERT(desc != nullptr, u"The store describes every column of the statement");
  return desc;
}

struct TStampCase {
  const char* Name;
  TStatementType Type;
  std::function<void(TMyQuery& query)> Change;
  // Set before the statement is kept.
  bool CheckRowVersion = false;
};

const TStampCase kStampCases[] = {
    {"FieldMadeReadOnly", stInsert,
     [](TMyQuery& q) { StoreDesc(q, u"b")->SetReadOnly(true); }},
    {"ColumnOfAnotherTable", stInsert,
     [](TMyQuery& q) { StoreDesc(q, u"b")->SetTableInfo(q.IRecordSet()->TablesInfo().Add()); }},
    {"ColumnTakenAsComputed", stInsert,
     [](TMyQuery& q) { StoreDesc(q, u"b")->SetCalcKind(1); }},
    // A row-version check compares every data field, or only the row-version column.
    {"ColumnRetypedAsRowVersion", stUpdate,
     [](TMyQuery& q) { StoreDesc(q, u"a")->SetMySQLType(kFieldTypeTimestamp); }, true},
    {"KeyMovedToAnotherColumn", stDelete,
     [](TMyQuery& q) {
       StoreDesc(q, u"id")->SetIsPrimaryKey(false);
       StoreDesc(q, u"grp")->SetIsKey(true);
       StoreDesc(q, u"grp")->SetIsPrimaryKey(true);
     }},
    {"DataSetFieldRemoved", stInsert,
     [](TMyQuery& q) {
       TField* field = q.FieldByName(u"b");
       q.Fields()->Remove(field);
       field->Free();
     }},
    // What the generator reads of the dataset besides its fields: its options, the key named
    // by the user, the updating table's name.
    {"NamesQuoted", stInsert, [](TMyQuery& q) { q.Options()->SetQuoteNames(true); }},
    {"KeyFieldsNamed", stDelete, [](TMyQuery& q) { q.SetKeyFields(u"grp"); }},
    {"UpdatingTableRenamed", stUpdate,
     [](TMyQuery& q) {
       q.IRecordSet()->TablesInfo().GetItem(0)->SetTableNameFull(u"kept_other");
     }},
};

class MyKeptStatementStamp : public ::testing::TestWithParam<TStampCase> {
 protected:
  void SetUp() override {
    ApplyTestSettings(conn);
    conn.ExecSQL(u"DROP TABLE IF EXISTS kept_rows");
    conn.ExecSQL(
        u"CREATE TABLE kept_rows (id INT AUTO_INCREMENT PRIMARY KEY, grp INT, a INT, b TEXT)");
    conn.ExecSQL(u"INSERT INTO kept_rows VALUES (1, 1, 1, 'one')");
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT id, grp, a, b FROM kept_rows");
    query.Open();
  }
  void TearDown() override {
    query.Cancel();
    query.Close();
    conn.ExecSQL(u"DROP TABLE IF EXISTS kept_rows");
  }

  TMyConnection conn{nullptr};
  TMyQuery query{nullptr};
};

TEST_P(MyKeptStatementStamp, AChangedFieldInputRefusesTheKeptText) {
  const TStampCase& c = GetParam();
  auto* service = dynamic_cast<TDADataSetService*>(query.DataSetService());
  ASSERT_NE(service, nullptr);
  TDASQLGenerator& gen = *service->Generator();
  query.Options()->SetCheckRowVersion(c.CheckRowVersion);
  if (c.Type == stInsert) {
    query.Append();
    query.FieldByName(u"a")->SetAsInteger(5);
    query.FieldByName(u"b")->SetAsString(u"five");
  } else if (c.Type == stUpdate) {
    query.Edit();
    query.FieldByName(u"a")->SetAsInteger(6);
  }
  TStatement kept = Build(gen, c.Type);
  TStatementKey shape;
  ASSERT_TRUE(gen.KeepLastShape(shape));
  ASSERT_TRUE(gen.MatchesShape(shape, c.Type, true)) << "nothing changed yet";
  // Twice: the first check may take the stamp anew, the second must rely on it.
  ASSERT_TRUE(gen.MatchesShape(shape, c.Type, true));
  c.Change(query);
  bool matches = gen.MatchesShape(shape, c.Type, true);
  TStatement fresh = Build(gen, c.Type);
  ASSERT_NE(fresh, kept) << "the case's own premise";
  EXPECT_FALSE(matches);
}

INSTANTIATE_TEST_SUITE_P(Cases, MyKeptStatementStamp, ::testing::ValuesIn(kStampCases),
                         [](const ::testing::TestParamInfo<TStampCase>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
