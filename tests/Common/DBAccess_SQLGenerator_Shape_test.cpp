// A kept statement serves a later record only when building anew would give the same text and
// parameters: each case builds and keeps a statement, changes one input, and compares the
// generator's verdict with a fresh build.
#include <gtest/gtest.h>

#include <functional>

#include "Common/DBAccess_SQLGenerator.h"
#include "tests/Common/DBAccess_SQLGenerator_TestHost.h"

namespace {

// A keyed table: c changed and d left null in the record the statement is kept for.
struct ShapeHost : TRecordHost {
  ShapeHost() : TRecordHost(u"item", u"") {
    Key = AddField(u"id", true);
    // Takes id out of the data fields and leaves it as the key, so the data fields are c, d and
    // memo, in that order. The cases count on these positions.
    Fields.DataFieldDescs.clear();
    C = AddField(u"c");
    D = AddField(u"d");
    AddField(u"memo", false, 14);
    Values[C].Changed = true;
    Values[D].NewNull = true;
  }
  // Kept so that a case can change a field, or its entry in Values, after the statement has been
  // built.
  TLxFieldDesc* Key;
  TLxFieldDesc* C;
  TLxFieldDesc* D;
};

struct TStatement {
  String Text;
  String Names;
  // Text and parameter names both count: two equal texts with different parameters are different
  // statements.
  bool operator==(const TStatement&) const = default;
};

TStatement BuildNamed(TDASQLGenerator& gen, TStatementType type, bool modifiedOnly) {
  TDAParams params;
  TStatement statement;
  gen.BuildUpdatingTableStatement(type, modifiedOnly, statement.Text, -1, &params);
  // Names are joined in list order, as in "c;id;", so a changed order also shows as a difference.
  for (int i = 0; i < params.Count(); ++i) statement.Names += params.Items(i)->Name() + u";";
  return statement;
}

struct ShapeCase {
  const char* Name;
  TStatementType Kept;
  std::function<void(ShapeHost&)> Change;
  TStatementType Asked;
  // The expected answer for both the generator's verdict and the comparison of the two built
  // statements.
  bool SameStatement;
  bool KeptModifiedOnly = true;
  bool AskedModifiedOnly = true;
};

// The same change can matter or not, depending on the flag. With modifiedOnly an insert leaves out
// the null d, so giving d a value changes the statement; an insert of all fields names d either
// way and stays the same.
const ShapeCase kCases[] = {
    {"InsertOfTheSameFields", stInsert, [](ShapeHost&) {}, stInsert, true},
    {"UpdateOfTheSameFields", stUpdate, [](ShapeHost&) {}, stUpdate, true},
    {"DeleteOfTheSameKey", stDelete, [](ShapeHost&) {}, stDelete, true},
    {"InsertWithAValueThatWasNull", stInsert, [](ShapeHost& h) { h.Values[h.D].NewNull = false; },
     stInsert, false},
    {"InsertOfAllFieldsWhateverIsNull", stInsert,
     [](ShapeHost& h) { h.Values[h.D].NewNull = false; }, stInsert, true, false, false},
    {"UpdateOfAnotherChangedField", stUpdate, [](ShapeHost& h) { h.Values[h.D].Changed = true; },
     stUpdate, false},
    {"UpdateOfNoChangedField", stUpdate, [](ShapeHost& h) { h.Values[h.C].Changed = false; },
     stUpdate, false},
    {"DeleteOfAKeyThatWasNull", stDelete, [](ShapeHost& h) { h.Values[h.Key].OldNull = true; },
     stDelete, false},
    {"UpdateWithQuotedNames", stUpdate, [](ShapeHost& h) { h.QuoteNamesOption = true; },
     stUpdate, false},
    {"InsertIntoARenamedTable", stInsert, [](ShapeHost& h) { h.Table->SetTableName(u"item2"); },
     stInsert, false},
    {"DeleteByOtherKeyFields", stDelete, [](ShapeHost& h) { h.Fields.KeyFieldDescs = {h.C}; },
     stDelete, false},
    {"UpdateOfARenamedField", stUpdate, [](ShapeHost& h) { h.C->SetName(u"c2"); }, stUpdate,
     false},
    {"InsertWithAnotherFieldInTheSamePlace", stInsert,
     [](ShapeHost& h) {
       // AddField puts e at the end of the data fields. It is taken off there and written over d
       // at index 1, so the number of fields stays three while the field in that place is another
       // one.
       TLxFieldDesc* e = h.AddField(u"e");
       h.Fields.DataFieldDescs.pop_back();
       h.Fields.DataFieldDescs[1] = e;
       h.Values[e].NewNull = false;
     },
     stInsert, false},
    {"UpdateOfAllFieldsAfterChangedOnes", stUpdate, [](ShapeHost&) {}, stUpdate, false, true,
     false},
    {"AnotherKindOfStatement", stInsert, [](ShapeHost&) {}, stUpdate, false},
};

class SQLGeneratorShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(SQLGeneratorShape, AKeptStatementServesOnlyWhereAFreshOneWouldBeTheSame) {
  const ShapeCase& c = GetParam();
  ShapeHost host;
  TDASQLGenerator gen(&host);
  TStatement kept = BuildNamed(gen, c.Kept, c.KeptModifiedOnly);
  TStatementKey shape;
  // The shape describes the generator's last build, so it has to be kept before anything else is
  // built and before the host is changed.
  ASSERT_TRUE(gen.KeepLastShape(shape));
  c.Change(host);
  // Asked before the fresh build, so the verdict rests on the kept shape and the host's present
  // state alone.
  bool matches = gen.MatchesShape(shape, c.Asked, c.AskedModifiedOnly);
  TStatement fresh = BuildNamed(gen, c.Asked, c.AskedModifiedOnly);
  // Checks the table itself: if this fails, the case's expectation is wrong, whatever the
  // generator answered.
  EXPECT_EQ(fresh == kept, c.SameStatement) << "the case's own premise";
  EXPECT_EQ(matches, c.SameStatement);
  // The check can be asked again: it leaves the kept shape as it was.
  EXPECT_EQ(gen.MatchesShape(shape, c.Asked, c.AskedModifiedOnly), matches);
}

INSTANTIATE_TEST_SUITE_P(Cases, SQLGeneratorShape, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) {
                           // The name becomes part of the test's name, where GoogleTest accepts
                           // letters, digits and underscores, and it must be unique in the table.
                           return std::string(info.param.Name);
                         });

TEST(SQLGeneratorShape, OnlyPlainInsertUpdateAndDeleteAreKept) {
  ShapeHost host;
  TDASQLGenerator gen(&host);
  // One shape serves the whole test. Since each attempt to keep a statement is refused, it is
  // still empty when MatchesShape is asked.
  TStatementKey shape;
  TDAParams params;
  String text;
  gen.BuildUpdatingTableStatement(stRefresh, true, text, -1, &params);
  EXPECT_FALSE(gen.KeepLastShape(shape)) << "a re-read";
  // The 2 takes the place of the -1 passed for a single record; type and flag are ones that would
  // otherwise be kept.
  gen.BuildUpdatingTableStatement(stInsert, true, text, 2, &params);
  EXPECT_FALSE(gen.KeepLastShape(shape)) << "a batched statement";
  gen.BuildUpdatingTableStatement(stInsert, true, text, -1, nullptr);
  EXPECT_FALSE(gen.KeepLastShape(shape)) << "a statement without parameters of its own";
  EXPECT_FALSE(gen.MatchesShape(shape, stInsert, true)) << "an empty shape matches nothing";
  // Set last, because the builds above need the table.
  host.NoTable = true;
  gen.BuildUpdatingTableStatement(stInsert, true, text, -1, &params);
  EXPECT_FALSE(gen.KeepLastShape(shape)) << "no updating table";
}

}  // namespace
