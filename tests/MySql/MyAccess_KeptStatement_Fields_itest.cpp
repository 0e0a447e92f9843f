// A check of a kept statement answers its null questions through the dataset fields found when
// the fields stamp was taken, instead of finding each field again: for a real open dataset the
// kept fields must be those the general search gives, and both routes must answer alike for
// records that answer the questions as before and for records that do not.
#include <gtest/gtest.h>

#include "Common/DBAccess_Service.h"
#include "Common/PostCaches.h"
#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "platform/db/Fields.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

class MyKeptStatementFields : public ::testing::Test {
 protected:
  void SetUp() override {
    ApplyTestSettings(conn);
    conn.ExecSQL(u"DROP TABLE IF EXISTS kept_fields");
    conn.ExecSQL(
        u"CREATE TABLE kept_fields (id INT AUTO_INCREMENT PRIMARY KEY, grp INT, a INT, b TEXT)");
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT id, grp, a, b FROM kept_fields");
    query.Open();
  }
  void TearDown() override {
    query.Cancel();
    query.Close();
    conn.ExecSQL(u"DROP TABLE IF EXISTS kept_fields");
  }

  TMyConnection conn{nullptr};
  TMyQuery query{nullptr};
};

TEST_F(MyKeptStatementFields, KeptFieldsAnswerAsTheGeneralSearch) {
  // What is checked here is the fields stamp's own route; without it there is none to compare.
  if (!PostCacheOn(TPostCache::FieldsStamp)) GTEST_SKIP() << "the fields stamp is off";
  auto* service = dynamic_cast<TDADataSetService*>(query.DataSetService());
  ASSERT_NE(service, nullptr);
  TDASQLGenerator& gen = *service->Generator();
  query.Append();
  query.FieldByName(u"a")->SetAsInteger(5);
  query.FieldByName(u"b")->SetAsString(u"five");
  String text;
  TDAParams params;
  gen.BuildUpdatingTableStatement(stInsert, true, text, -1, &params);
  TStatementKey shape;
  ASSERT_TRUE(gen.KeepLastShape(shape));
  ASSERT_FALSE(shape.Questions.empty()) << "an insert of changed fields asks which are null";
  ASSERT_EQ(shape.QuestionFields.size(), shape.Questions.size());
  for (size_t i = 0; i < shape.Questions.size(); ++i)
    EXPECT_EQ(shape.QuestionFields[i], service->FieldOf(shape.Questions[i].FieldDesc)) << i;

  // Each record state in turn: as kept, then with one of the set fields emptied or refilled.
  struct TState {
    const char16_t* Field;
    Variant Value;
    bool Matches;
  };
  const TState states[] = {{u"a", Variant(6), true},          {u"a", Variant::Null(), false},
                           {u"a", Variant(7), true},          {u"b", Variant::Null(), false},
                           {u"b", Variant(u"seven"), true},   {u"grp", Variant(1), false},
                           {u"grp", Variant::Null(), true}};
  int step = 0;
  for (const TState& state : states) {
    SCOPED_TRACE(step++);
    query.FieldByName(state.Field)->SetValue(state.Value);
    const bool general = service->AnswersMatch(shape.Questions, {});
    const bool kept = service->AnswersMatch(shape.Questions, shape.QuestionFields);
    EXPECT_EQ(kept, general);
    EXPECT_EQ(kept, state.Matches);
    // Twice: the first check may take the stamp anew, the second relies on it.
    EXPECT_EQ(gen.MatchesShape(shape, stInsert, true), state.Matches);
    EXPECT_EQ(gen.MatchesShape(shape, stInsert, true), state.Matches);
  }
}

}  // namespace
