// Fields made in code over a join of two tables, with SetFieldsReadOnly: the columns of the
// updating table take edits, the others refuse them, however and whenever the updating table or
// the option changed; a field the program made read-only itself stays so. The provider describes
// the join without a server.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Common/DBAccess.h"
#include "Common/DBAccess_DataSet.h"
#include "platform/db/Fields.h"
#include "platform/db/FieldsNumeric.h"
#include "platform/db/FieldsText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/Common/FakeProviderConnection.h"

namespace {

class TJoinCommand : public TLxCommand {
 public:
  TParserClass GetParserClass() const override { return &NewParser<TSQLParser>; }
  bool GetPrepared() const override { return FPrepared; }
  void Prepare() override {
    FPrepared = true;
    TLxCommand::Prepare();
  }
  void Unprepare() override {
    FPrepared = false;
    TLxCommand::Unprepare();
  }
  // The join has no rows: the fields are what is looked at.
  void Execute(int) override {
    FState = csFetched;
    if (AfterExecute()) AfterExecute()(true);
  }
  TCursorState GetCursorState() const override { return FState; }
  void SetCursorState(TCursorState value) override { FState = value; }
  String CreateProcCall(const String& name, bool) override { return u"CALL " + name; }
  bool GetProp(TLxPropCode prop, Variant& value) override {
    if (prop != pcRowsAffected) return TLxCommand::GetProp(prop, value);
    value = int32_t{0};
    return true;
  }

 private:
  TCursorState FState = csInactive;
  bool FPrepared = false;
};

// "SELECT l.id, l.amount, h.title FROM line l JOIN head h ...": id and amount are line's
// columns, title is head's.
class TJoinRecordSet : public TLxRecordSet {
 public:
  TJoinRecordSet() : TLxRecordSet(std::make_unique<TJoinCommand>()) {}
  void DetectCommandType() override {
    TLxTablesInfo& tables = TablesInfo();
    if (tables.GetCount() == 0) {
      TLxTableInfo* line = tables.Add();
      line->SetTableName(u"line");
      line->SetTableAlias(u"l");
      TLxTableInfo* head = tables.Add();
      head->SetTableName(u"head");
      head->SetTableAlias(u"h");
    }
    Column(u"id", dtInteger, 0, 4, tables.GetItem(0));
    Column(u"amount", dtInteger, 0, 4, tables.GetItem(0));
    Column(u"title", dtString, 20, 21, tables.GetItem(1));
    FCommandType = ctResultSet;
  }
  bool Fetch(bool) override { return false; }

 private:
  void Column(const char16_t* name, TDataTypeCode type, uint16_t length, int32_t size,
              TLxTableInfo* table) {
    auto* desc = static_cast<TLxFieldDesc*>(GetFieldDescClass()());
    desc->SetName(name);
    desc->SetSourceName(name);
    desc->SetDataType(type);
    desc->SetLength(length);
    desc->SetSize(size);
    desc->SetTableInfo(table);
    Fields().Add(desc);
  }
};

class TJoinConnection : public TCustomDAConnection {
 public:
  TJoinConnection() : TCustomDAConnection(nullptr) {
    SetLoginPrompt(false);
    CreateIConnection();
  }
  TLxRecordSetClass GetIRecordSetClass() override {
    return TLxRecordSetClass::Of<TJoinRecordSet>();
  }

 protected:
  void CreateIConnection() override {
    if (!IConnection()) SetIConnection(std::make_unique<TFakeProviderConnection<>>());
  }
};

class TJoinDataSet : public TCustomDADataSet {
 public:
  TJoinDataSet() : TCustomDADataSet(nullptr) {}
};

// The join's dataset with its three fields made in code; its changes go to a handler, so it
// takes edits.
struct TJoin {
  TJoin() {
    dataSet.SetConnection(&connection);
    dataSet.SetSQLText(u"SELECT l.id, l.amount, h.title FROM line l JOIN head h ON h.id = l.id");
    id = Add(new TIntegerField(&dataSet), u"id");
    amount = Add(new TIntegerField(&dataSet), u"amount");
    auto* text = new TStringField(&dataSet);
    text->SetSize(20);
    title = Add(text, u"title");
    dataSet.SetCachedUpdates(true);
    dataSet.OnUpdateRecord = [](TDataSet*, TUpdateKind, TUpdateAction& action) {
      action = uaApplied;
    };
    dataSet.Options()->SetFieldsReadOnly = true;
  }
  TField* Add(TField* field, const char16_t* name) {
    field->SetFieldName(name);
    field->SetDataSet(&dataSet);
    return field;
  }
  // The names of the read-only fields, in field order.
  std::string ReadOnlyFields() {
    std::string names;
    for (TField* field : {id, amount, title})
      if (field->ReadOnly()) names += (names.empty() ? "" : ",") + UTF8Encode(field->FieldName());
    return names;
  }
  void Reopen() {
    dataSet.Close();
    dataSet.Open();
  }

  TJoinConnection connection;
  TJoinDataSet dataSet;
  TField* id;
  TField* amount;
  TField* title;
};

TEST(FieldsMadeInCode, FollowTheUpdatingTableHoweverAndWheneverItChanged) {
  struct Case {
    const char* change;
    std::function<void(TJoin&)> apply;
    const char* readOnly;
  };
  const Case cases[] = {
      {"head chosen while the dataset is closed",
       [](TJoin& j) {
         j.dataSet.Close();
         j.dataSet.SetUpdatingTable(u"h");
         j.dataSet.Open();
       },
       "id,amount"},
      {"head chosen on the open dataset", [](TJoin& j) { j.dataSet.SetUpdatingTable(u"head"); },
       "id,amount"},
      {"head chosen on the open dataset, then a reopen",
       [](TJoin& j) {
         j.dataSet.SetUpdatingTable(u"h");
         j.Reopen();
       },
       "id,amount"},
      {"head chosen, then line again, while closed",
       [](TJoin& j) {
         j.dataSet.Close();
         j.dataSet.SetUpdatingTable(u"h");
         j.dataSet.Open();
         j.dataSet.Close();
         j.dataSet.SetUpdatingTable(u"line");
         j.dataSet.Open();
       },
       "title"},
      {"the option switched off while closed",
       [](TJoin& j) {
         j.dataSet.Close();
         j.dataSet.Options()->SetFieldsReadOnly = false;
         j.dataSet.Open();
       },
       ""},
      {"a read-only dataset while closed",
       [](TJoin& j) {
         j.dataSet.Close();
         j.dataSet.SetReadOnly(true);
         j.dataSet.Open();
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    TJoin join;
    join.dataSet.Open();
    ASSERT_EQ(join.ReadOnlyFields(), "title");
    c.apply(join);
    EXPECT_EQ(join.ReadOnlyFields(), c.readOnly);
    if (join.dataSet.ReadOnly()) continue;
    // A writable field takes its edit; a read-only one refuses it where it is made.
    join.dataSet.Append();
    for (TField* field : {join.amount, join.title}) {
      if (field->ReadOnly())
        EXPECT_THROW(field->SetAsString(u"7"), EDatabaseError) << UTF8Encode(field->FieldName());
      else
        EXPECT_NO_THROW(field->SetAsString(u"7")) << UTF8Encode(field->FieldName());
    }
    join.dataSet.Cancel();
  }
}

TEST(FieldsMadeInCode, AFieldTheProgramMadeReadOnlyStaysSo) {
  TJoin join;
  join.amount->SetReadOnly(true);
  join.dataSet.Open();
  EXPECT_EQ(join.ReadOnlyFields(), "amount,title");
  join.dataSet.SetUpdatingTable(u"h");
  EXPECT_EQ(join.ReadOnlyFields(), "id,amount");
  join.dataSet.SetUpdatingTable(u"");
  EXPECT_EQ(join.ReadOnlyFields(), "amount,title");
  join.dataSet.Close();
  join.dataSet.Options()->SetFieldsReadOnly = false;
  join.dataSet.Open();
  EXPECT_EQ(join.ReadOnlyFields(), "amount");
}

// A field the rule made read-only and the program then freed is forgotten: the next rule touches
// only the fields still there, and a new field the program made read-only keeps it.
TEST(FieldsMadeInCode, AFreedFieldIsForgotten) {
  TJoin join;
  join.dataSet.Open();
  ASSERT_TRUE(join.title->ReadOnly());
  join.dataSet.Close();
  delete join.title;
  auto* text = new TStringField(&join.dataSet);
  text->SetSize(20);
  join.title = join.Add(text, u"title");
  text->SetReadOnly(true);
  join.dataSet.SetUpdatingTable(u"h");
  join.dataSet.Open();
  EXPECT_EQ(join.ReadOnlyFields(), "id,amount,title");
}

}  // namespace
