// A post works the updating information (the updating table, the identity field) out again only
// when something it is read from changed: each case changes one such thing on an open dataset
// whose information was worked out, and requires the post's answer to be the one working it out
// from scratch gives.
#include <gtest/gtest.h>

#include <functional>

#include "Common/DBAccess_Service.h"
#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "MySql/MyClasses_RecordSetFields.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

struct TInfo {
  TLxTableInfo* Table = nullptr;
  TFieldDesc* Identity = nullptr;
  bool TableAdded = false;
  bool operator==(const TInfo&) const = default;
};

TInfo InfoOf(TDADataSetService& service) {
  return {service.UpdatingTableInfo(), service.IdentityField(), service.UpdatingTableAdded()};
}

TMySQLFieldDesc* InfoStoreDesc(TMyQuery& query, const char16_t* name) {
  auto* desc = dynamic_cast<TMySQLFieldDesc*>(query.Data()->FindField(name));
  RTL_ASSERT(desc != nullptr, u"The store describes every column of the statement");
  return desc;
}

struct TInfoCase {
  const char* Name;
  std::function<void(TMyQuery& query)> Change;
};

const TInfoCase kInfoCases[] = {
    {"IdentityFlagCleared",
     [](TMyQuery& q) { InfoStoreDesc(q, u"id")->SetIsAutoIncrement(false); }},
    {"IdentityMovedToAnotherColumn",
     [](TMyQuery& q) {
       InfoStoreDesc(q, u"id")->SetIsAutoIncrement(false);
       InfoStoreDesc(q, u"grp")->SetIsAutoIncrement(true);
     }},
    {"IdentityColumnOfAnotherTable",
     [](TMyQuery& q) { InfoStoreDesc(q, u"id")->SetTableInfo(q.IRecordSet()->TablesInfo().Add()); }},
    {"IdentityTakenAsComputed", [](TMyQuery& q) { InfoStoreDesc(q, u"id")->SetCalcKind(1); }},
};

class MyUpdatingInfo : public ::testing::TestWithParam<TInfoCase> {
 protected:
  void SetUp() override {
    ApplyTestSettings(conn);
    conn.ExecSQL(u"DROP TABLE IF EXISTS info_rows");
    conn.ExecSQL(u"CREATE TABLE info_rows (id INT AUTO_INCREMENT PRIMARY KEY, grp INT, a INT)");
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT id, grp, a FROM info_rows");
    query.Open();
  }
  void TearDown() override {
    query.Close();
    conn.ExecSQL(u"DROP TABLE IF EXISTS info_rows");
  }

  TMyConnection conn{nullptr};
  TMyQuery query{nullptr};
};

TEST_P(MyUpdatingInfo, APostSeesTheChangeAsWorkingItOutAgainDoes) {
  auto* service = dynamic_cast<TDADataSetService*>(query.DataSetService());
  ASSERT_NE(service, nullptr);
  // Twice: the second finds nothing changed and keeps what the first worked out.
  service->RefreshUpdatingInfo();
  service->RefreshUpdatingInfo();
  const TInfo before = InfoOf(*service);
  ASSERT_NE(before.Identity, nullptr) << "the fixture's AUTO_INCREMENT column";
  GetParam().Change(query);
  service->RefreshUpdatingInfo();
  const TInfo refreshed = InfoOf(*service);
  service->InitUpdatingInfo();
  const TInfo fresh = InfoOf(*service);
  ASSERT_NE(fresh, before) << "the case's own premise";
  EXPECT_EQ(refreshed, fresh);
}

INSTANTIATE_TEST_SUITE_P(Cases, MyUpdatingInfo, ::testing::ValuesIn(kInfoCases),
                         [](const ::testing::TestParamInfo<TInfoCase>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
