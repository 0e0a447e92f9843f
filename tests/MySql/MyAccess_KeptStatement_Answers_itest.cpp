// What a post asks the record and its internal component on every run, read by shortcuts: the
// check of a kept statement reads whether a value is there from the record's null byte, and an
// unchanged auto-commit setting is not handed to the component's command again. Each shortcut is
// held against the general reading: the fields' own answers and the command's own setting.
#include <gtest/gtest.h>

#include "Common/DBAccess_AccessUtils.h"
#include "Common/DBAccess_Service.h"
#include "Common/LxAccess_Command.h"
#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

class MyKeptStatementAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    ApplyTestSettings(conn);
    conn.ExecSQL(u"DROP TABLE IF EXISTS kept_answers");
    conn.ExecSQL(
        u"CREATE TABLE kept_answers (id INT AUTO_INCREMENT PRIMARY KEY, a INT, b TEXT, "
        u"d DATETIME, s VARCHAR(20), f DOUBLE)");
    conn.ExecSQL(u"INSERT INTO kept_answers VALUES (1, NULL, NULL, NULL, NULL, NULL)");
    conn.ExecSQL(u"INSERT INTO kept_answers VALUES (2, 2, 'two', '2026-12-10 09:30:00', "
                 u"'two', 2.5)");
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT id, a, b, d, s, f FROM kept_answers ORDER BY id");
    query.Open();
  }
  void TearDown() override {
    query.Cancel();
    query.Close();
    conn.ExecSQL(u"DROP TABLE IF EXISTS kept_answers");
  }

  TMyConnection conn{nullptr};
  TMyQuery query{nullptr};
};

// Every field, new and old value: the check's answer is the field's own, and the opposite
// answer is refused, whether the check is handed the field or finds it.
void ExpectAnswersAsTheFields(TMyQuery& query, TDADataSetService& service) {
  for (TField* field : *query.Fields()) {
    TFieldDesc* desc = query.GetFieldDesc(field);
    ASSERT_NE(desc, nullptr) << UTF8Encode(field->FieldName());
    for (uint8_t kind : {uint8_t{0}, uint8_t{1}}) {
      SCOPED_TRACE(UTF8Encode(field->FieldName()) + (kind == 0 ? " new" : " old"));
      const bool null = kind == 0 ? field->IsNull() : field->OldValue().IsNull();
      TField* const known[] = {field};
      for (bool answer : {null, !null}) {
        const std::vector<TRecordQuestion> questions = {{desc, kind, answer}};
        EXPECT_EQ(service.AnswersMatch(questions, {}), answer == null);
        EXPECT_EQ(service.AnswersMatch(questions, known), answer == null);
      }
    }
  }
}

TEST_F(MyKeptStatementAnswers, NullAnswersAgreeWithTheFieldsOwnReading) {
  auto* service = dynamic_cast<TDADataSetService*>(query.DataSetService());
  ASSERT_NE(service, nullptr);
  const TDateTime when = EncodeDate(2026, 12, 11) + EncodeTime(8, 15, 0, 0);
  struct TStep {
    const char* Name;
    void (*Change)(TMyQuery& query, TDateTime when);
  };
  const TStep steps[] = {
      {"insert, nothing set", [](TMyQuery& q, TDateTime) { q.Append(); }},
      {"insert, every kind set",
       [](TMyQuery& q, TDateTime w) {
         q.FieldByName(u"a")->SetAsInteger(0);
         q.FieldByName(u"b")->SetAsString(u"текст");
         q.FieldByName(u"d")->SetAsDateTime(w);
         q.FieldByName(u"s")->SetAsString(u"");
         q.FieldByName(u"f")->SetAsFloat(0.0);
       }},
      {"insert, set back to null",
       [](TMyQuery& q, TDateTime) {
         q.FieldByName(u"a")->Clear();
         q.FieldByName(u"b")->Clear();
         q.FieldByName(u"d")->Clear();
       }},
      {"edit of a row of nulls",
       [](TMyQuery& q, TDateTime w) {
         q.Cancel();
         q.First();
         q.Edit();
         q.FieldByName(u"a")->SetAsInteger(5);
         q.FieldByName(u"b")->SetAsString(u"five");
         q.FieldByName(u"d")->SetAsDateTime(w);
       }},
      {"edit of a row of values",
       [](TMyQuery& q, TDateTime) {
         q.Cancel();
         q.Last();
         q.Edit();
         q.FieldByName(u"a")->Clear();
         q.FieldByName(u"b")->Clear();
         q.FieldByName(u"f")->Clear();
       }},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Change(query, when);
    ExpectAnswersAsTheFields(query, *service);
  }
}

TEST_F(MyKeptStatementAnswers, TheUpdateCommandFollowsTheDataSetsAutoCommitAcrossPosts) {
  int next = 10;
  for (bool autoCommit : {true, true, false, false, true}) {
    SCOPED_TRACE(autoCommit);
    query.SetAutoCommit(autoCommit);
    query.Append();
    query.FieldByName(u"a")->SetAsInteger(next++);
    query.Post();
    auto* component =
        dynamic_cast<TCustomDADataSet*>(TDBAccessUtils::GetUpdateComponent(&query));
    ASSERT_NE(component, nullptr);
    ASSERT_NE(component->ICommand(), nullptr);
    EXPECT_EQ(component->AutoCommit(), autoCommit);
    EXPECT_EQ(component->ICommand()->AutoCommit(), autoCommit);
  }
}

}  // namespace
