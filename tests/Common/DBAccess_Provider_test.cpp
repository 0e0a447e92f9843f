// The dataset component without a server: the link condition a detail adds to its statement,
// parameters set by a provider (by name, by position, whole), the table name of a closed dataset,
// the OnUpdateRecord branch of a provider's update, and assigning one component to another.
#include <gtest/gtest.h>

#include <memory>

#include "Common/DBAccess.h"
#include "Common/DBAccess_SQL.h"
#include "Common/DBAccess_SQLText.h"
#include "Common/DBAccess_Transaction.h"
#include "platform/db/DataSource.h"
#include "platform/db/Params.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// A component of the neutral SQL dialect, with no connection.
class TNeutralDataSet : public TCustomDADataSet {
 public:
  // No owner: the tests keep these components as locals or fixture members, which end with their
  // scope.
  TNeutralDataSet() : TCustomDADataSet(nullptr) {}
  // The leading :: picks the free function even where the base class has a member of the same
  // name. These overrides supply the dialect's text handling, which FinalSQL and the table name
  // lookup can then use without a connection.
  String SQLAddWhere(const String& sql, const String& condition) override {
    return ::AddWhere(sql, condition);
  }
  String SQLGetFrom(const String& sql) override { return GetFromClause(sql); }
  String SQLGetOrderBy(const String& sql) override { return ::GetOrderBy(sql); }
};

class DetailCondition : public ::testing::Test {
 protected:
  void SetUp() override {
    // The statement has both a WHERE and an ORDER BY, so an added condition must join the first
    // and stay ahead of the second.
    detail.SetSQLText(u"SELECT * FROM payment WHERE type = 1 ORDER BY id");
    detail.SetMasterSource(&masterSource);
  }
  // Declared before detail, so it is destroyed after it: detail points at this source until its
  // own end. No dataset is attached, and the link text is built all the same.
  TDataSource masterSource{nullptr};
  TNeutralDataSet detail;
};

TEST_F(DetailCondition, LinkFieldsAddTheirConditionsAndParameters) {
  // The two lists pair up by position: id with client_id, kind with "payment kind". Only the
  // semicolon separates names, so the blank stays inside the second one. Parameters are named
  // after the master fields, columns after the detail fields.
  detail.SetMasterFields(u"id;kind;extra");
  detail.SetDetailFields(u"client_id;payment kind");
  // The third master field has no partner; a name that needs quotes gets them.
  EXPECT_EQ(detail.FinalSQL(),
            u"SELECT * FROM payment WHERE (type = 1) AND client_id = :id and "
            u"\"payment kind\" = :kind  ORDER BY id");
  // The link parameters join the dataset's own list, in the order of the pairs.
  ASSERT_EQ(detail.Params()->Count(), 2);
  EXPECT_EQ(detail.Params()->Items(0)->Name(), u"id");
  EXPECT_EQ(detail.Params()->Items(1)->Name(), u"kind");
  // The SQL property itself is left as the user wrote it.
  EXPECT_EQ(detail.SQL()->Text(), u"SELECT * FROM payment WHERE type = 1 ORDER BY id\n");
}

TEST_F(DetailCondition, QuoteNamesQuotesTheColumnAndTheFilterComesFirst) {
  // Without this option client_id would stay bare, as in the test above, since the name needs no
  // quotes.
  detail.Options()->SetQuoteNames(true);
  detail.SetFilterSQL(u"amount > 0");
  detail.SetMasterFields(u"id");
  detail.SetDetailFields(u"client_id");
  // Conditions nest in the order they are added: the filter first wraps (type = 1), then the link
  // wraps that whole result. The brackets keep an OR in an earlier condition from taking in a
  // later one.
  EXPECT_EQ(detail.FinalSQL(),
            u"SELECT * FROM payment WHERE ((type = 1) AND amount > 0) AND \"client_id\" = "
            u":id   ORDER BY id");
}

TEST_F(DetailCondition, LocalMasterDetailOrAnIncompleteLinkAddsNothing) {
  const String plain = u"SELECT * FROM payment WHERE type = 1 ORDER BY id";
  detail.SetMasterFields(u"id");
  EXPECT_EQ(detail.FinalSQL(), plain);  // no detail fields yet
  detail.SetDetailFields(u"client_id");
  // The link is complete at this point, so the option alone keeps the condition out of the
  // statement.
  detail.Options()->SetLocalMasterDetail(true);
  EXPECT_TRUE(detail.IsLocalMasterDetail());
  EXPECT_EQ(detail.FinalSQL(), plain);
  // Switched off again so that the missing master is the one reason left for the plain statement.
  detail.Options()->SetLocalMasterDetail(false);
  detail.SetMasterSource(nullptr);
  EXPECT_EQ(detail.FinalSQL(), plain);  // no master
  // An unused link leaves no parameters behind either.
  EXPECT_EQ(detail.Params()->Count(), 0);
}

// ---- Parameters a provider sets.

class ProviderParams : public ::testing::Test {
 protected:
  void SetUp() override {
    // Setting the text creates the parameters in the order they appear, client at position 0 and
    // kind at position 1. The position case below depends on this order.
    dataSet.SetSQLText(u"SELECT * FROM payment WHERE client_id = :client AND type = :kind");
    dataSet.ParamByName(u"client")->SetAsInteger(1);
    dataSet.ParamByName(u"kind")->SetAsInteger(2);
  }
  // Fills the platform's own list type, which is what a provider hands over, not the component's
  // parameter class.
  TParam* Given(const String& name, const Variant& value) {
    TParam* param = given.CreateParam(ftInteger, name, ptInput);
    param->SetValue(value);
    return param;
  }
  TNeutralDataSet dataSet;
  TParams given{nullptr};
};

TEST_F(ProviderParams, AShorterListSetsByNameElseByPositionKeepingTheOwnNames) {
  // One value for two parameters is a shorter list, so it is matched by name, without regard to
  // case, and client keeps its 1.
  Given(u"KIND", 7);
  dataSet.PSSetParams(&given);
  EXPECT_EQ(dataSet.ParamByName(u"client")->AsInteger(), 1);
  EXPECT_EQ(dataSet.ParamByName(u"kind")->AsInteger(), 7);
  EXPECT_EQ(dataSet.ParamByName(u"kind")->ParamType(), ptInput);

  // Emptied first: with two entries the list would be as long as the statement's and would replace
  // it whole.
  given.Clear();
  Given(u"unknown", 9);
  dataSet.PSSetParams(&given);
  // Position 0: the statement still names the parameter "client".
  ASSERT_NE(dataSet.FindParam(u"client"), nullptr);
  EXPECT_EQ(dataSet.ParamByName(u"client")->AsInteger(), 9);
  EXPECT_EQ(dataSet.FindParam(u"unknown"), nullptr);
  // The 7 from the first call is still there; a shorter list touches just the parameter it
  // matched.
  EXPECT_EQ(dataSet.ParamByName(u"kind")->AsInteger(), 7);
}

TEST_F(ProviderParams, AnEmptyListChangesNothingAndAFullOneReplacesTheList) {
  dataSet.PSSetParams(&given);
  EXPECT_EQ(dataSet.ParamByName(u"client")->AsInteger(), 1);

  // Two values for two parameters make a full list. It is taken over in its own order, so kind
  // moves to position 0 although the statement names client first.
  Given(u"kind", 5);
  Given(u"client", 6);
  dataSet.PSSetParams(&given);
  ASSERT_EQ(dataSet.Params()->Count(), 2);
  EXPECT_EQ(dataSet.Params()->Items(0)->Name(), u"kind");
  EXPECT_EQ(dataSet.ParamByName(u"client")->AsInteger(), 6);
  // The provider gets the dataset's own list, not a copy, so changes made through it reach the
  // dataset.
  EXPECT_EQ(dataSet.PSGetParams(), dataSet.Params());
}

TEST_F(ProviderParams, CommandTextReplacesTheSQLOnlyWhenGiven) {
  // An empty command text means no change, so the statement and its two parameters stay.
  dataSet.PSSetCommandText(u"");
  EXPECT_EQ(dataSet.Params()->Count(), 2);
  dataSet.PSSetCommandText(u"SELECT * FROM clients WHERE id = :id");
  // The text is kept as lines, so it reads back with a line break at the end.
  EXPECT_EQ(dataSet.SQL()->Text(), u"SELECT * FROM clients WHERE id = :id\n");
  ASSERT_EQ(dataSet.Params()->Count(), 1);
  EXPECT_EQ(dataSet.Params()->Items(0)->Name(), u"id");
}

// ---- The table of a closed dataset.

TEST(ProviderTableName, ClosedDataSetNamesItsUpdatingTableElseTheOneTableOfTheStatement) {
  struct Case {
    const char16_t* sql;
    const char16_t* updatingTable;
    const char16_t* expected;
  };
  // An alias is dropped and a schema prefix kept. Two tables, a join or a subquery give an empty
  // name, since no single table can be picked. An updating table that is set wins over the
  // statement and is returned as written, quotes included.
  const Case cases[] = {
      {u"SELECT * FROM payment WHERE id = 1", u"", u"payment"},
      {u"SELECT * FROM payment p ORDER BY p.id", u"", u"payment"},
      {u"SELECT * FROM app.payment AS p", u"", u"app.payment"},
      {u"SELECT * FROM payment p, clients c WHERE p.client_id = c.id", u"", u""},
      {u"SELECT * FROM payment p JOIN clients c ON p.client_id = c.id", u"", u""},
      {u"SELECT * FROM (SELECT * FROM payment) t", u"", u""},
      {u"SELECT * FROM payment p, clients c", u"clients", u"clients"},
      {u"SELECT * FROM payment", u"\"the payments\"", u"\"the payments\""},
  };
  for (const Case& c : cases) {
    TNeutralDataSet dataSet;
    dataSet.SetSQLText(c.sql);
    dataSet.SetUpdatingTable(c.updatingTable);
    EXPECT_EQ(dataSet.PSGetTableName(), c.expected) << UTF8Encode(c.sql);
  }
}

TEST(ProviderOrder, NoOrderByGivesNoIndex) {
  TNeutralDataSet dataSet;
  dataSet.SetSQLText(u"SELECT * FROM payment");
  // A statement without an order gives null, which the caller must allow for, not an empty index
  // definition.
  EXPECT_EQ(dataSet.PSGetDefaultOrder(), nullptr);
}

// ---- A provider's update of one record.

TEST(ProviderUpdateRecord, TheHandlerDecidesAndWithoutOneTheCallerApplies) {
  TNeutralDataSet dataSet;
  TNeutralDataSet delta;
  // False tells the caller that the record has not been applied and is still its job.
  EXPECT_FALSE(dataSet.PSUpdateRecord(ukModify, &delta));

  TDataSet* seen = nullptr;
  // Starts as a kind that is not used in the call below, so ukDelete can only come from the
  // handler.
  TUpdateKind seenKind = ukInsert;
  TUpdateAction answer = uaApplied;
  dataSet.OnUpdateRecord = [&](TDataSet* target, TUpdateKind kind, TUpdateAction& action) {
    // The action arrives as uaFail, so a handler that leaves it alone does not report the record
    // as applied.
    EXPECT_EQ(action, uaFail);
    seen = target;
    seenKind = kind;
    // Captured by reference: the loop below changes the answer without installing a new handler.
    action = answer;
  };
  EXPECT_TRUE(dataSet.PSUpdateRecord(ukDelete, &delta));
  EXPECT_EQ(seen, &delta);
  EXPECT_EQ(seenKind, ukDelete);
  for (TUpdateAction other : {uaFail, uaSkip, uaAbort}) {
    answer = other;
    EXPECT_FALSE(dataSet.PSUpdateRecord(ukModify, &delta));
  }
}

// ---- Assignment.

TEST(DataSetAssign, CopiesTheStatementItsSettingsAndTexts) {
  TNeutralDataSet source;
  // The text has to be set first, because the macro cond and the parameter client come into being
  // from it.
  source.SetSQLText(u"SELECT * FROM payment WHERE client_id = :client &cond");
  source.MacroByName(u"cond")->SetValue(u"AND type = 1");
  source.ParamByName(u"client")->SetAsInteger(42);
  source.SetFilterSQL(u"amount > 10");
  source.UpdateSQL(stInsert)->SetText(u"INSERT INTO payment (client_id) VALUES (:client_id)");
  source.UpdateSQL(stDelete)->SetText(u"DELETE FROM payment WHERE id = :old_id");
  source.SetFetchRows(77);
  source.SetUniDirectional(true);
  source.SetAutoCommit(false);
  source.SetDebug(true);
  source.SetRefreshOptions({roAfterInsert, roBeforeEdit});
  source.SetUpdatingTable(u"payment");
  source.SetKeyFields(u"id");
  source.SetLockMode(lmOptimistic);
  source.Options()->SetQuoteNames(true);
  source.Options()->SetLocalMasterDetail(true);
  source.SetParamCheck(true);
  TDATransaction reading(nullptr);
  TDATransaction writing(nullptr);
  source.SetTransaction(&reading);
  source.SetUpdateTransaction(&writing);
  source.InternalCommand()->SetStoredProcName(u"payments_of");
  source.InternalCommand()->SetStoredProcIsQuery(true);
  // The source's delay is left as it was made (none, and no timer for it): a delay of none is
  // copied too.

  TNeutralDataSet target;
  // The target starts with an update text and a delay that the source does not have. Assign must
  // overwrite them with the source's empty text and zero; skipping empty values would leave these
  // behind.
  target.UpdateSQL(stUpdate)->SetText(u"UPDATE payment SET amount = 0");
  target.SetDetailDelay(300);
  target.Assign(&source);

  EXPECT_EQ(target.SQL()->Text(), source.SQL()->Text());
  EXPECT_EQ(target.MacroByName(u"cond")->Value(), u"AND type = 1");
  EXPECT_EQ(target.ParamByName(u"client")->AsInteger(), 42);
  EXPECT_EQ(target.FilterSQL(), u"amount > 10");
  // Compares the finished statement, with the macro expanded and the filter added, so these parts
  // also work together in the target.
  EXPECT_EQ(target.FinalSQL(), source.FinalSQL());
  EXPECT_EQ(target.UpdateSQL(stInsert)->Text(), source.UpdateSQL(stInsert)->Text());
  EXPECT_EQ(target.UpdateSQL(stDelete)->Text(), source.UpdateSQL(stDelete)->Text());
  EXPECT_EQ(target.UpdateSQL(stUpdate)->Text(), u"");  // the source's empty text too
  EXPECT_EQ(target.FetchRows(), 77);
  EXPECT_TRUE(target.UniDirectional());
  EXPECT_FALSE(target.AutoCommit());
  EXPECT_TRUE(target.Debug());
  EXPECT_EQ(target.RefreshOptions(), (TRefreshOptions{roAfterInsert, roBeforeEdit}));
  EXPECT_EQ(target.UpdatingTable(), u"payment");
  EXPECT_EQ(target.KeyFields(), u"id");
  EXPECT_EQ(target.LockMode(), lmOptimistic);
  EXPECT_TRUE(target.Options()->QuoteNames());
  EXPECT_TRUE(target.Options()->LocalMasterDetail());
  EXPECT_EQ(target.Connection(), nullptr);
  // The transactions are shared by pointer; Assign makes no transaction of its own.
  EXPECT_EQ(target.Transaction(), &reading);
  EXPECT_EQ(target.UpdateTransaction(), &writing);
  EXPECT_EQ(target.InternalCommand()->StoredProcName(), u"payments_of");
  EXPECT_TRUE(target.InternalCommand()->StoredProcIsQuery());
  EXPECT_EQ(target.DetailDelay(), 0) << "a delay of none is copied too";
  // Locals are destroyed in reverse order, so both transactions end before source does. Letting go
  // of them here keeps either dataset from holding a transaction that no longer exists.
  target.SetTransaction(nullptr);
  target.SetUpdateTransaction(nullptr);
  source.SetTransaction(nullptr);
  source.SetUpdateTransaction(nullptr);
}

// The options' own assignment carries the two options the dataset keeps itself.
TEST(DataSetAssign, TheOptionsCarryTheDetailDelayAndCachedCalculatedFields) {
  TNeutralDataSet source;
  // Set through the options and read back from the dataset, which holds the value.
  source.Options()->SetDetailDelay(250);
  source.Options()->SetCacheCalcFields(true);
  EXPECT_EQ(source.DetailDelay(), 250);
  EXPECT_TRUE(source.CacheCalcFields());
  TNeutralDataSet target;
  target.Options()->Assign(source.Options());
  EXPECT_EQ(target.DetailDelay(), 250);
  EXPECT_TRUE(target.CacheCalcFields());
  // An untouched source carries 0 and false, and these must replace the 250 and true of the first
  // assignment.
  TNeutralDataSet plain;
  target.Options()->Assign(plain.Options());
  EXPECT_EQ(target.DetailDelay(), 0);
  EXPECT_FALSE(target.CacheCalcFields());
}

}  // namespace
