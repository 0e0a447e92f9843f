// A posted record's values reach the statement's parameters by a direct route that skips the
// parameter's general setters; whatever the field kind and value, the parameter must end as the
// general route leaves it: the same type, binding, size, value (bit for bit) and shared blob, and
// the same error where a value cannot be read. The table has a column of every type the server
// has and rows at each type's limits, NULLs, zero and out-of-calendar dates, empty values,
// Cyrillic and four-byte characters.
#include <gtest/gtest.h>

#include <string>

#include "Common/DBAccess_Params.h"
#include "MySql/MyAccess.h"
#include "platform/db/Fields.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/ParamTestText.h"

namespace {

// The parameter after a route, or the error the route raised.
String Routed(TCustomDADataSet& dataSet, TDAParam* param, TField* field, bool old, bool plain) {
  try {
    dataSet.CopyFieldToParam(param, field, old, plain);
  } catch (const Exception& e) {
    return u"error " + e.Message();
  }
  return DescribeParam(*param);
}

class MyParamValues : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeAllTypesTable(conn, "pv_all_types");
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT * FROM pv_all_types ORDER BY id");
    query.Open();
  }
  void TearDown() override {
    query.Close();
    conn.ExecSQL(u"DROP TABLE IF EXISTS pv_all_types");
  }

  // Both routes for every field of the current record: into parameters that held the previous
  // field's value (as a statement's parameters do from post to post) and into fresh ones.
  void CompareRoutes(bool old, const char* stage) {
    for (TField* field : *query.Fields()) {
      SCOPED_TRACE(std::string(stage) + " record " + std::to_string(query.RecNo()) + " field " +
                   UTF8Encode(field->FieldName()));
      EXPECT_EQ(Routed(query, direct, field, old, true),
                Routed(query, general, field, old, false));
      TDAParams fresh;
      TDAParam* a = fresh.CreateParam(ftUnknown, u"a", ptUnknown);
      TDAParam* b = fresh.CreateParam(ftUnknown, u"b", ptUnknown);
      EXPECT_EQ(Routed(query, a, field, old, true), Routed(query, b, field, old, false));
    }
  }

  TMyConnection conn{nullptr};
  TInspectedQuery query{nullptr};
  TDAParams params;
  TDAParam* direct = params.CreateParam(ftUnknown, u"direct", ptUnknown);
  TDAParam* general = params.CreateParam(ftUnknown, u"general", ptUnknown);
};

TEST_F(MyParamValues, EveryKindAndValueReachesTheParameterAsTheGeneralRouteLeavesIt) {
  ASSERT_EQ(query.RecordCount(), static_cast<int>(std::size(kRows)));
  for (query.First(); !query.Eof(); query.Next()) CompareRoutes(false, "browse");

  // Inserting: the values set, and the ones left NULL.
  query.Append();
  query.FieldByName(u"id")->SetAsInteger(100);
  query.FieldByName(u"i")->SetAsInteger(-7);
  query.FieldByName(u"bi")->SetAsLargeInt(INT64_MIN + 1);
  query.FieldByName(u"db")->SetAsFloat(0.1 + 0.2);
  query.FieldByName(u"dt")->SetAsDateTime(EncodeDate(1812, 3, 4) + EncodeTime(5, 6, 7, 8));
  query.FieldByName(u"vc")->SetAsString(u"Ђурђевдан ѓ");
  query.FieldByName(u"tx")->SetAsString(u"многу\r\nредови");
  CompareRoutes(false, "insert");
  query.Cancel();

  // Editing: the new values and, for the statement's key, the old ones.
  for (query.First(); !query.Eof(); query.Next()) {
    query.Edit();
    for (TField* field : *query.Fields())
      if (!field->ReadOnly() && field->FieldName() != u"id") field->Clear();
    query.FieldByName(u"d")->SetAsDateTime(EncodeDate(9999, 12, 31));
    query.FieldByName(u"fl")->SetAsFloat(-1.0 / 3.0);
    CompareRoutes(false, "edit new");
    CompareRoutes(true, "edit old");
    query.Cancel();
  }
}

}  // namespace
