/*
 * Checks the SQL text the MySQL generator builds, without a server. A host describes one payment
 * table, a test changes the host or the generator's settings, and the result is compared to the
 * character, line breaks included. Settings stay on the generator between builds, so the order of
 * steps within a test matters. The last test covers the search for "?" placeholders in a finished
 * statement.
 */
#include "MySql/MyAccess_Generator.h"

#include <gtest/gtest.h>

#include <functional>

#include "MySql/MyClasses_RecordSetFields.h"
#include "MySql/MyClasses_SQLInfo.h"
#include "MySql/MyParser.h"
#include "platform/rtl/Exceptions.h"
#include "tests/Common/DBAccess_SQLGenerator_TestHost.h"

namespace {

// The application's payment table as the MySQL record set describes it, with a TIMESTAMP column
// the server updates by itself.
struct MyPaymentHost : TRecordHost {
  // The factory makes TMySQLFieldDesc objects, which the downcasts to that type rely on. Descs
  // follows the order of the AddField calls: 0 is id, the key, and 1 is amount. Only amount is
  // marked changed, so an UPDATE sets that column alone.
  MyPaymentHost()
      : TRecordHost(u"payment", u"", std::make_unique<TMySQLInfo>(&NewParser<TMyParser>),
                    []() -> TLxFieldDesc* { return new TMySQLFieldDesc(); }) {
    Parser = &NewParser<TMyParser>;
    AddField(u"id", true);
    AddField(u"amount");
    AddField(u"note", false, 14);
    Stamp = static_cast<TMySQLFieldDesc*>(AddField(u"changed_on"));
    Stamp->SetMySQLType(7);
    Stamp->SetIsAutoUpdateTimestamp(true);
    Values[Descs[1]].Changed = true;
  }
  TMySQLFieldDesc* Stamp;
};

// Returns the text the generator writes into its output argument. params may be null for a
// statement that binds nothing, as the quick refresh does.
String Build(TDASQLGenerator& gen, TStatementType type, TDAParams* params) {
  String text;
  gen.BuildUpdatingTableStatement(type, true, text, -1, params);
  return text;
}

TEST(MySQLGenerator, LockStatement) {
  MyPaymentHost host;
  TCustomMySQLGenerator gen(&host);
  TDAParams params;
  EXPECT_EQ(Build(gen, stLock, &params),
            u"SELECT * FROM payment\r\nWHERE\r\n  id = ?\r\nFOR UPDATE");
  gen.LockType = 1;
  EXPECT_EQ(Build(gen, stLock, &params),
            u"SELECT * FROM payment\r\nWHERE\r\n  id = ?\r\nLOCK IN SHARE MODE");
  gen.LockType = 2;
  EXPECT_EQ(Build(gen, stLock, &params), u"SELECT * FROM payment\r\nWHERE\r\n  id = ?");
}

TEST(MySQLGenerator, RowVersionConditions) {
  MyPaymentHost host;
  TCustomMySQLGenerator gen(&host);
  TDAParams params;
  EXPECT_EQ(Build(gen, stUpdate, &params),
            u"UPDATE payment\r\nSET\r\n  amount = ?\r\nWHERE\r\n  id = ?");
  // The check adds the old stamp to the key condition; amount needs no comparison while the stamp
  // has a value.
  gen.CheckRowVersion = true;
  EXPECT_EQ(Build(gen, stUpdate, &params),
            u"UPDATE payment\r\nSET\r\n  amount = ?\r\nWHERE\r\n  id = ? AND changed_on = ?");
  // Without a TIMESTAMP value every other non-blob value must still be as it was read.
  host.Values[host.Stamp].OldNull = true;
  EXPECT_EQ(Build(gen, stDelete, &params),
            u"DELETE FROM payment\r\nWHERE\r\n  id = ? AND amount = ? AND "
            u"(changed_on IS NULL OR changed_on = '0000-00-00 00:00:00')");
  // Only id and amount are bound, as the NULL stamp is tested by text alone. The list is reused,
  // and the three builds so far bound 2, 3 and 2 values, so a count of 2 also shows that a build
  // starts it afresh.
  EXPECT_EQ(params.Count(), 2);

  // A computed column has no table and gives no condition.
  static_cast<TLxFieldDesc*>(host.Descs[0])->SetTableInfo(nullptr);
  gen.CheckRowVersion = false;
  // Both columns are named as keys, but id has just lost its table, so amount alone is left in the
  // condition.
  host.Fields.KeyFieldDescs = {host.Descs[0], host.Descs[1]};
  EXPECT_EQ(Build(gen, stDelete, &params), u"DELETE FROM payment\r\nWHERE\r\n  amount = ?");
}

TEST(MySQLGenerator, QuickRefreshComparesTheNewestTimestamp) {
  MyPaymentHost host;
  host.SQL = u"SELECT * FROM payment ORDER BY id LIMIT 100";
  TCustomMySQLGenerator gen(&host);
  EXPECT_THROW(Build(gen, stRefreshQuick, nullptr), EDatabaseError);
  gen.TimestampField = host.Stamp;
  // No newest stamp has been set, so the comparison starts from the zero date. It is written into
  // the text as a literal, before ORDER BY and LIMIT. With >= a row stamped at the same moment as
  // the newest one is read again, not missed.
  EXPECT_EQ(Build(gen, stRefreshQuick, nullptr),
            u"SELECT * FROM payment\rWHERE changed_on >= '1899-12-30 00:00:00'  ORDER BY id "
            u"LIMIT 100");
}

// A kept UPDATE with the row-version check serves the next record only while the column the check
// compares stays the same: each case keeps a statement, changes one fact of a descriptor and
// compares the generator's verdict with a fresh build.
struct RowVersionShapeCase {
  const char* Name;
  std::function<void(MyPaymentHost&)> Setup;
  std::function<void(MyPaymentHost&)> Change;
  bool SameStatement;
};

// In the last case amount becomes a second TIMESTAMP. The check first picks changed_on, which the
// server updates; once that flag is gone it picks amount, the first of the two, and the kept text
// no longer fits.
const RowVersionShapeCase kRowVersionShapeCases[] = {
    {"NothingChanged", [](MyPaymentHost&) {}, [](MyPaymentHost&) {}, true},
    {"StampNoLongerATimestamp", [](MyPaymentHost&) {},
     [](MyPaymentHost& h) { h.Stamp->SetMySQLType(12); }, false},
    // With two TIMESTAMP columns the one the server updates wins; without it, the first.
    {"StampNoLongerUpdatedByTheServer",
     [](MyPaymentHost& h) { static_cast<TMySQLFieldDesc*>(h.Descs[1])->SetMySQLType(7); },
     [](MyPaymentHost& h) { h.Stamp->SetIsAutoUpdateTimestamp(false); }, false},
};

class MySQLGeneratorRowVersionShape : public ::testing::TestWithParam<RowVersionShapeCase> {};

TEST_P(MySQLGeneratorRowVersionShape, AKeptStatementFollowsTheRowVersionColumn) {
  const RowVersionShapeCase& c = GetParam();
  MyPaymentHost host;
  c.Setup(host);
  TCustomMySQLGenerator gen(&host);
  gen.CheckRowVersion = true;
  TDAParams params;
  String kept = Build(gen, stUpdate, &params);
  TStatementKey shape;
  // Taken right after the build, since the shape describes the last statement built.
  ASSERT_TRUE(gen.KeepLastShape(shape));
  c.Change(host);
  // Asked before the fresh build below, so that the verdict rests on the kept shape and the
  // changed descriptors.
  bool matches = gen.MatchesShape(shape, stUpdate, true);
  EXPECT_EQ(Build(gen, stUpdate, &params) == kept, c.SameStatement) << "the case's own premise";
  EXPECT_EQ(matches, c.SameStatement);
}

INSTANTIATE_TEST_SUITE_P(Cases, MySQLGeneratorRowVersionShape,
                         ::testing::ValuesIn(kRowVersionShapeCases),
                         [](const ::testing::TestParamInfo<RowVersionShapeCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // each name must be unique.
                           return std::string(info.param.Name);
                         });

TEST(MySQLGenerator, TableSelect) {
  MyPaymentHost host;
  TCustomMySQLGenerator gen(&host);
  EXPECT_EQ(gen.BuildTableSelect(u"payment", u""), u"SELECT * FROM payment");
  // MySQL has no offset without a row count, so an offset alone gets the largest signed 32-bit
  // number as its count.
  gen.Offset = 20;
  EXPECT_EQ(gen.BuildTableSelect(u"payment", u"id DESC"),
            u"SELECT * FROM payment ORDER BY id DESC LIMIT 20, 2147483647");
  gen.Offset = 0;
  gen.Limit = 5;
  EXPECT_EQ(gen.BuildTableSelect(u"my table", u""), u"SELECT * FROM `my table` LIMIT 0, 5");

  gen.UseHandler = true;
  EXPECT_EQ(gen.BuildTableSelect(u"t", u""),
            u"HANDLER t OPEN; HANDLER t READ FIRST LIMIT 0, 5; HANDLER t CLOSE");
  // The spaces around the index name are trimmed. A bare name keeps FIRST, while the name with a
  // value, as in the next case, takes its place. Limit is still 5 from above.
  gen.HandlerIndex = u" `PRIMARY` ";
  gen.FilterSQL = u"a > 1";
  EXPECT_EQ(gen.BuildTableSelect(u"t", u""),
            u"HANDLER t OPEN; HANDLER t READ `PRIMARY` FIRST WHERE a > 1 LIMIT 0, 5; HANDLER t CLOSE");
  gen.HandlerIndex = u"`PRIMARY` = (5)";
  gen.FilterSQL = u"";
  EXPECT_EQ(gen.BuildTableSelect(u"t", u""),
            u"HANDLER t OPEN; HANDLER t READ `PRIMARY` = (5) LIMIT 0, 5; HANDLER t CLOSE");
}

// Positions count from 1: in the first statement 17 bytes come before the first "?", which gives
// 18. In the second, the Cyrillic letter takes two bytes, so the one real placeholder is at 43,
// where counting characters would give 42.
TEST(MySQLGenerator, PlaceholderPositionsSkipStringsAndComments) {
  EXPECT_EQ(PlaceholderPositions(u"UPDATE t SET a = ? WHERE id = ?"), (std::vector<int>{18, 31}));
  // "?" in a string, a quoted name or a comment is text; positions count UTF-8 bytes.
  EXPECT_EQ(PlaceholderPositions(u"SELECT '?', \"?\", `?` /* ? */ -- ?\n, 'я', ? # ?"),
            (std::vector<int>{43}));
  EXPECT_TRUE(PlaceholderPositions(u"SELECT 1").empty());
}

}  // namespace
