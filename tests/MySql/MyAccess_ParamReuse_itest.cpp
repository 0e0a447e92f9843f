// A statement's parameter fed by the same field post after post is left as it is when the
// record gives the value it already holds. Whatever was done to the parameter between two
// copies (nothing, its value, type or binding changed, cleared, assigned, the record's value
// changed and changed back, the list listening for changes), it must end as the general route
// leaves it: the same type, binding, size, value bit for bit, and the same word to its list.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Common/DBAccess_Params.h"
#include "MySql/MyAccess.h"
#include "platform/db/Fields.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/ParamTestText.h"

namespace {

// The parameter as the statement's text is written from it, and what its list heard.
String Describe(TDAParam& param, TDAParams& list) {
  return DescribeParam(param) + u" bind " + IntToStr(list.BindMode);
}

// What is done to a parameter between two copies from the same field.
struct TMeddling {
  const char* what;
  std::function<void(TDAParam&, TDAParams&)> apply;
};

const TMeddling kMeddlings[] = {
    {"nothing", [](TDAParam&, TDAParams&) {}},
    {"unbound", [](TDAParam& p, TDAParams&) { p.SetBound(false); }},
    {"typed as text", [](TDAParam& p, TDAParams&) { p.SetDataType(ftString); }},
    {"typed as float", [](TDAParam& p, TDAParams&) { p.SetDataType(ftFloat); }},
    {"cleared", [](TDAParam& p, TDAParams&) { p.Clear(); }},
    {"another integer", [](TDAParam& p, TDAParams&) { p.SetValue(Variant(int32_t{-9})); }},
    {"a 64-bit one", [](TDAParam& p, TDAParams&) { p.SetValue(Variant(int64_t{1})); }},
    {"a float", [](TDAParam& p, TDAParams&) { p.SetAsFloat(1.0); }},
    {"a date", [](TDAParam& p, TDAParams&) { p.SetAsDateTime(45000.5); }},
    {"text", [](TDAParam& p, TDAParams&) { p.SetAsString(u"1"); }},
    {"assigned", [](TDAParam& p, TDAParams&) {
       TDAParams other;
       other.CreateParam(ftInteger, u"o", ptInput)->SetAsInteger(1);
       p.Assign(other.Items(0));
     }},
    {"listened to", [](TDAParam&, TDAParams& list) { list.BindMode = 2; }},
};

class MyParamReuse : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeAllTypesTable(conn, "pr_all_types");
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT * FROM pr_all_types ORDER BY id");
    query.Open();
  }
  void TearDown() override {
    query.Close();
    conn.ExecSQL(u"DROP TABLE IF EXISTS pr_all_types");
  }

  String Routed(TDAParam* param, TDAParams& list, TField* field, bool plain) {
    try {
      query.CopyFieldToParam(param, field, false, plain);
    } catch (const Exception& e) {
      return u"error " + e.Message();
    }
    return Describe(*param, list);
  }

  // Copies every field of the current record twice into a pair of parameters, one by the
  // direct route and one by the general, with each meddling in between.
  void CompareRoutes(const char* stage) {
    for (TField* field : *query.Fields()) {
      for (const TMeddling& meddling : kMeddlings) {
        SCOPED_TRACE(std::string(stage) + " record " + std::to_string(query.RecNo()) +
                     " field " + UTF8Encode(field->FieldName()) + " after " + meddling.what);
        TDAParams directList;
        TDAParams generalList;
        TDAParam* direct = directList.CreateParam(ftUnknown, u"direct", ptUnknown);
        TDAParam* general = generalList.CreateParam(ftUnknown, u"general", ptUnknown);
        EXPECT_EQ(Routed(direct, directList, field, true),
                  Routed(general, generalList, field, false));
        meddling.apply(*direct, directList);
        meddling.apply(*general, generalList);
        EXPECT_EQ(Routed(direct, directList, field, true),
                  Routed(general, generalList, field, false));
      }
    }
  }

  TMyConnection conn{nullptr};
  TInspectedQuery query{nullptr};
};

TEST_F(MyParamReuse, EveryValueCopiedAgainEndsAsTheGeneralRouteLeavesIt) {
  ASSERT_EQ(query.RecordCount(), static_cast<int>(std::size(kRows)));
  for (query.First(); !query.Eof(); query.Next()) {
    query.Edit();
    CompareRoutes("edit");
    query.Cancel();
  }
  query.Append();
  CompareRoutes("insert, all null");
  query.FieldByName(u"id")->SetAsInteger(100);
  query.FieldByName(u"i")->SetAsInteger(-7);
  query.FieldByName(u"si")->SetAsInteger(-300);
  query.FieldByName(u"bi")->SetAsLargeInt(INT64_MIN + 1);
  query.FieldByName(u"db")->SetAsFloat(-0.0);
  query.FieldByName(u"dt")->SetAsDateTime(EncodeDate(1812, 3, 4) + EncodeTime(5, 6, 7, 8));
  CompareRoutes("insert");
  query.Cancel();
}

// The record's value changes between two copies and changes back: the parameter follows it
// each time, as it would through the general route.
TEST_F(MyParamReuse, ARecordValueChangedAndBackIsFollowed) {
  query.Append();
  struct TChange {
    const char* field;
    std::function<void(TField*, int)> set;
  };
  const TChange changes[] = {
      {"i", [](TField* f, int n) { f->SetAsInteger(n % 2 == 0 ? 5 : -5); }},
      {"si", [](TField* f, int n) { f->SetAsInteger(n % 2 == 0 ? 7 : 8); }},
      {"su", [](TField* f, int n) { f->SetAsInteger(n % 2 == 0 ? 65535 : 0); }},
      {"bi", [](TField* f, int n) { f->SetAsLargeInt(n % 2 == 0 ? 1 : INT64_MAX); }},
      {"db", [](TField* f, int n) { f->SetAsFloat(n % 2 == 0 ? 0.0 : -0.0); }},
      {"dt", [](TField* f, int n) { f->SetAsDateTime(n % 2 == 0 ? 46000.25 : 46000.75); }},
      {"i", [](TField* f, int n) {
         if (n % 2 == 0) f->SetAsInteger(3); else f->Clear();
       }},
  };
  for (const TChange& change : changes) {
    TField* field = query.FieldByName(UTF8ToString(change.field));
    TDAParams directList;
    TDAParams generalList;
    TDAParam* direct = directList.CreateParam(ftUnknown, u"direct", ptUnknown);
    TDAParam* general = generalList.CreateParam(ftUnknown, u"general", ptUnknown);
    for (int n = 0; n < 4; ++n) {
      SCOPED_TRACE(std::string(change.field) + " step " + std::to_string(n));
      change.set(field, n);
      EXPECT_EQ(Routed(direct, directList, field, true),
                Routed(general, generalList, field, false));
    }
  }
  query.Cancel();
}

}  // namespace
