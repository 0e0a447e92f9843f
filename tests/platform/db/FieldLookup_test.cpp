// Finding a field by name: the list's index of names must answer as a walk over the fields does
// (the exact spelling first, then without case, the first field in list order each time), also
// after fields join, leave, move or are renamed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/TextCompare.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/support/ScriptedDataSet.h"

namespace {

// The rule as a walk over the list.
TField* WalkFind(const TFields& fields, std::u16string_view name) {
  for (TField* field : fields)
    if (field->FieldName() == name) return field;
  for (TField* field : fields)
    if (AnsiSameText(field->FieldName(), name)) return field;
  return nullptr;
}

// Names that share lengths and first and last units, Cyrillic ones, and enough of them that the
// index grows past its first size and its slots collide.
std::vector<TColumn> ManyColumns() {
  std::vector<TColumn> columns = {
      {u"id", ftInteger},       {u"added_by", ftInteger}, {u"added_on", ftDateTime},
      {u"ADDED_BY2", ftInteger}, {u"Име", ftWideString, 10}, {u"презиме", ftWideString, 10},
      {u"note", ftMemo},        {u"a", ftInteger}};
  for (int i = 0; i < 40; ++i) {
    std::u16string name = u"col";
    name += static_cast<char16_t>(u'0' + i / 10);
    name += static_cast<char16_t>(u'0' + i % 10);
    columns.push_back({name, ftInteger});
  }
  return columns;
}

class FieldLookup : public ::testing::Test {
 protected:
  void SetUp() override { ds.Open(); }

  // Every query must find what the walk finds, through the list and through the dataset.
  void ExpectAsTheWalk(const char* when) {
    SCOPED_TRACE(when);
    std::vector<std::u16string> queries = {u"id",      u"ID",        u"added_by", u"ADDED_ON",
                                           u"added_b", u"added_by2", u"ИМЕ",      u"име",
                                           u"Име",     u"ПРЕЗИМЕ",   u"note",     u"a",
                                           u"A",       u"",          u"missing",  u"col00",
                                           u"COL39",   u"col4",      u"renamed",  u"RENAMED"};
    for (TField* field : *ds.Fields()) queries.push_back(field->FieldName());
    for (const std::u16string& query : queries) {
      SCOPED_TRACE(UTF8Encode(query));
      TField* expected = WalkFind(*ds.Fields(), query);
      EXPECT_EQ(ds.Fields()->FindField(query), expected);
      EXPECT_EQ(ds.FindField(query), expected);
    }
  }

  TScriptedDataSet ds{nullptr, ManyColumns()};
};

TEST_F(FieldLookup, AnswersAsAWalkOverTheFieldsThroughEveryChange) {
  ExpectAsTheWalk("opened");
  EXPECT_EQ(ds.FieldByName(u"ADDED_BY2")->FieldName(), u"ADDED_BY2");
  EXPECT_EQ(ds.FieldByName(u"added_by2")->FieldName(), u"ADDED_BY2");
  EXPECT_EQ(ds.FieldByName(u"ИМЕ")->FieldName(), u"Име");

  // Renamed: the old name is gone, the new one found, also spelt otherwise.
  ds.FieldByName(u"col07")->SetFieldName(u"renamed");
  ExpectAsTheWalk("renamed");
  EXPECT_EQ(ds.FindField(u"col07"), nullptr);
  ASSERT_NE(ds.FindField(u"renamed"), nullptr);

  // A rename that changes only the case: the exact spelling follows it.
  TField* note = ds.FieldByName(u"note");
  note->SetFieldName(u"NOTE");
  ExpectAsTheWalk("recased");
  EXPECT_EQ(ds.Fields()->FindField(u"note"), note);

  // Moved: positions change under the index.
  ds.FieldByName(u"a")->SetIndex(0);
  ds.FieldByName(u"col39")->SetIndex(3);
  ExpectAsTheWalk("moved");
}

TEST_F(FieldLookup, TheFirstOfTwoFieldsOfOneNameIsFound) {
  ds.Close();
  ds.Open();
  ASSERT_EQ(ds.Fields()->FindField(u"id"), ds.Fields()->Fields(0));
  // A list filled by hand may hold a name twice, in either spelling.
  auto* exact = new TIntegerField(nullptr);
  exact->SetFieldName(u"added_on");
  auto* caseless = new TIntegerField(nullptr);
  caseless->SetFieldName(u"COL05");
  TFields* fields = ds.Fields();
  fields->Add(exact);
  fields->Add(caseless);
  ExpectAsTheWalk("duplicates added");
  // Asserted: the steps below take fields out of the list by what was found.
  ASSERT_NE(fields->FindField(u"added_on"), exact);
  EXPECT_EQ(fields->FindField(u"COL05"), caseless);
  EXPECT_NE(fields->FindField(u"col05"), caseless);

  // The earlier ones leave: the later ones are found.
  TField* earlier = fields->FindField(u"added_on");
  fields->Remove(earlier);
  ASSERT_EQ(fields->FindField(u"added_on"), exact);
  ExpectAsTheWalk("first removed");
  fields->Remove(exact);
  fields->Remove(caseless);
  fields->Add(earlier);
  ExpectAsTheWalk("restored");
  exact->Free();
  caseless->Free();
}

TEST_F(FieldLookup, AFieldRenamedBehindItsListsBackIsStillFound) {
  // Added by hand to a list that is not its dataset's, the field cannot tell the list of a
  // rename; the list still finds it by its new name.
  TFields loose(nullptr);
  auto* other = new TIntegerField(nullptr);
  other->SetFieldName(u"other");
  loose.Add(other);
  auto* field = new TIntegerField(nullptr);
  field->SetFieldName(u"before");
  loose.Add(field);
  ASSERT_EQ(loose.FindField(u"before"), field);
  field->SetFieldName(u"after");
  EXPECT_EQ(loose.FindField(u"after"), field);
  EXPECT_EQ(loose.FindField(u"AFTER"), field);
  EXPECT_EQ(loose.FindField(u"before"), nullptr);
  loose.Clear();
}

}  // namespace
