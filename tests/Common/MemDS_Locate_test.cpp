// Locate, lookup, find and the local filter of the in-memory dataset, and a differential test of
// the sorted (binary search) and the linear search paths on 10,000 rows.
#include <gtest/gtest.h>

#include <random>

#include "platform/rtl/NumberText.h"
#include "tests/Common/MemDS_TestData.h"
#include "tests/support/HeadlessWindows.h"

namespace {

using namespace memds_test;

// NAME is a narrow string column and CITY a wide one, so the searches cover both kinds of text.
const std::vector<Column> PeopleColumns = {
    {u"ID", dtInteger}, {u"NAME", dtString, 30}, {u"CITY", dtWideString, 20}, {u"GRP", dtInteger}};

// Rows picked for the search edge cases: two names that differ only in case (1 and 3), one name
// twice with different cities (2 and 5), a null city (4), a null name (6), and groups that are not
// in order.
std::vector<std::vector<Variant>> PeopleRows() {
  return {{1, Variant("Ана"), Variant(u"Скопје"), 2},    {2, Variant("Борис"), Variant(u"Битола"), 1},
          {3, Variant("ана"), Variant(u"Охрид"), 2},     {4, Variant("Весна"), Variant::Null(), 3},
          {5, Variant("Борис"), Variant(u"Скопје"), 1},  {6, Variant::Null(), Variant(u"Струга"), 2}};
}

// Records scroll events and the link's notifications, so that a test can check not only where a
// search ends but also whom it told.
class LocateFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    UseStore(ds, PeopleColumns, PeopleRows());
    source.SetDataSet(&ds);
    link.SetDataSource(&source);
    ds.BeforeScroll = [this](TDataSet*) { events.push_back("before scroll"); };
    ds.AfterScroll = [this](TDataSet*) { events.push_back("after scroll"); };
    ds.Open();
    // Whatever opening told the handlers is dropped, so a test sees only the events of its own
    // calls.
    events.clear();
  }
  int Id() { return ds.FieldByName(u"ID")->AsInteger(); }

  TMemDataSet ds{nullptr};
  TDataSource source{nullptr};
  TLogLink link;
  std::vector<std::string> events;
};

TEST_F(LocateFixture, LocateFindsByOneOrSeveralKeysWithTheLocateOptions) {
  EXPECT_TRUE(ds.Locate(u"NAME", Variant("Борис"), {}));
  EXPECT_EQ(Id(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"before scroll", "after scroll"}));
  // Fields and array values are paired by position. Record 2 has the name but another city, so the
  // search goes on to record 5.
  EXPECT_TRUE(ds.Locate(u"NAME;CITY", VarArrayOf({Variant("Борис"), Variant(u"Скопје")}), {}));
  EXPECT_EQ(Id(), 5);
  EXPECT_FALSE(ds.Locate(u"NAME", Variant("АНА"), {}));
  EXPECT_EQ(Id(), 5) << "a failed locate keeps the cursor";
  EXPECT_TRUE(ds.Locate(u"NAME", Variant("АНА"), {loCaseInsensitive}));
  // Found above the cursor, which stood on record 5: Locate searches from the top and not from the
  // current record.
  EXPECT_EQ(Id(), 1);
  EXPECT_TRUE(ds.Locate(u"NAME", Variant("Вес"), {loPartialKey}));
  EXPECT_EQ(Id(), 4);
  EXPECT_TRUE(ds.Locate(u"CITY", Variant(u"Охрид"), {}));
  EXPECT_EQ(Id(), 3);
  // A text key for a number compares with the number's text.
  EXPECT_TRUE(ds.Locate(u"ID", Variant(u"6"), {}));
  EXPECT_EQ(Id(), 6);
}

TEST_F(LocateFixture, NullKeysFindNullFieldsAndEmptyKeyListsFindNothing) {
  // A null key matches a null field, alone or as one part of a longer key.
  EXPECT_TRUE(ds.Locate(u"CITY", Variant::Null(), {}));
  EXPECT_EQ(Id(), 4);
  EXPECT_TRUE(ds.Locate(u"NAME;GRP", VarArrayOf({Variant::Null(), 2}), {}));
  EXPECT_EQ(Id(), 6);
  events.clear();
  // An empty field list and an unknown field give false instead of an exception, and the cursor
  // stays where it was.
  EXPECT_FALSE(ds.Locate(u"", Variant(1), {}));
  EXPECT_FALSE(ds.Locate(u"NO_SUCH_FIELD", Variant(1), {}));
  EXPECT_EQ(Id(), 6);
}

TEST_F(LocateFixture, LookupNeverMovesTheCursorAndTellsNobody) {
  // Moves off the first record, so that a lookup which reset the cursor would be noticed.
  ds.Next();
  link.Log.clear();
  events.clear();
  const Variant city = ds.Lookup(u"ID", Variant(5), u"CITY");
  EXPECT_EQ(city.AsString(), u"Скопје");
  // Several result fields come back as an array in the order asked for, with a null element where
  // the field is null. A lookup that finds nothing gives a plain null.
  const Variant both = ds.Lookup(u"NAME;GRP", VarArrayOf({Variant("Весна"), 3}), u"ID;CITY");
  ASSERT_TRUE(both.IsArray());
  EXPECT_EQ(both[0].AsInteger(), 4);
  EXPECT_TRUE(both[1].IsNull());
  EXPECT_TRUE(ds.Lookup(u"ID", Variant(99), u"NAME").IsNull());
  EXPECT_EQ(Id(), 2);
  EXPECT_EQ(ds.FieldByName(u"NAME")->AsString(), u"Борис");
  EXPECT_TRUE(link.Log.empty());
  EXPECT_TRUE(events.empty());
}

// A closed dataset has no records to search: each way of searching says so, and no scroll event
// is told of a search that cannot run.
TEST_F(LocateFixture, SearchingAClosedDataSetRaisesTheClosedError) {
  ds.Close();
  events.clear();
  EXPECT_THROW(ds.Locate(u"ID", Variant(5), {}), EDatabaseError);
  EXPECT_THROW(ds.Lookup(u"ID", Variant(5), u"CITY"), EDatabaseError);
  EXPECT_TRUE(events.empty());
}

TEST_F(LocateFixture, SearchOptionsOfTheExtendedLocate) {
  std::vector<TField*> name{ds.FieldByName(u"NAME")};
  std::vector<TField*> city{ds.FieldByName(u"CITY")};
  // The partial compare matches anywhere in the text: these letters stand inside the name of
  // record 4, not at its start.
  EXPECT_TRUE(ds.DoLocate(name, {soPartialCompare}, Variant("сн")));
  EXPECT_EQ(Id(), 4);
  // A next search starts after the current record, so record 4, the only one with a null city,
  // does not find itself.
  EXPECT_TRUE(ds.DoLocate(city, {soNext}, Variant::Null()) == false);
  ds.First();
  EXPECT_TRUE(ds.DoLocate(name, {soNext}, Variant("Борис")));
  EXPECT_EQ(Id(), 2);
  EXPECT_TRUE(ds.DoLocate(name, {soNext}, Variant("Борис")));
  EXPECT_EQ(Id(), 5);
  EXPECT_FALSE(ds.DoLocate(name, {soNext}, Variant("Борис")));
  // The failed search left the cursor on record 5, and the backward search starts before it, which
  // gives record 2.
  EXPECT_TRUE(ds.DoLocate(name, {soBackward}, Variant("Борис")));
  EXPECT_EQ(Id(), 2);
  // LocateEx takes only the case and partial-key options.
  ds.First();
  // From record 1 a next search would pass over that record and stop at 3. Ending on 1 shows that
  // soNext was dropped while the case option was kept.
  EXPECT_TRUE(ds.LocateEx(name, {soNext, soCaseInsensitive}, Variant("АНА")));
  EXPECT_EQ(Id(), 1);
}

TEST_F(LocateFixture, SortedColumnsAreLocatedOnTheFirstOfEqualRecords) {
  ds.SetIndexFieldNames(u"GRP;NAME");
  // Lower case sorts before upper case in the locale's order.
  EXPECT_EQ(ColumnTexts(ds, u"ID"), (std::vector<String>{u"2", u"5", u"6", u"3", u"1", u"4"}));
  EXPECT_TRUE(ds.Locate(u"GRP", Variant(2), {}));
  EXPECT_EQ(Id(), 6) << "the null name sorts first in group 2";
  EXPECT_TRUE(ds.Locate(u"GRP;NAME", VarArrayOf({1, Variant("Борис")}), {}));
  EXPECT_EQ(Id(), 2);
  // Nearest: the first record not below the key; a key above every value ends at the end.
  std::vector<TField*> grp{ds.FieldByName(u"GRP")};
  EXPECT_TRUE(ds.DoLocate(grp, {soNearest}, Variant(3)));
  EXPECT_EQ(Id(), 4);
  // Nearest reports success even when no record reaches the key, so the result alone does not tell
  // whether one was found.
  EXPECT_TRUE(ds.DoLocate(grp, {soNearest}, Variant(9)));
  EXPECT_EQ(Id(), 4) << "off the end the dataset shows its last record";
  // An order that does not parse leaves the previous one.
  EXPECT_THROW(ds.SetIndexFieldNames(u"GRP ASC DESC"), Exception);
  EXPECT_EQ(ds.IndexFieldNames(), u"GRP;NAME");
  EXPECT_EQ(ColumnTexts(ds, u"ID")[0], u"2");
}

// ---- Filters and find.

TEST_F(LocateFixture, FilterTextAndFilterEventHideRecords) {
  ds.SetFilter(u"GRP = 2");
  // Filter text alone hides nothing; it takes effect once Filtered is on, and from then on each
  // new text applies at once.
  EXPECT_EQ(ds.RecordCount(), 6) << "not filtered yet";
  ds.SetFiltered(true);
  EXPECT_EQ(ds.RecordCount(), 3);
  EXPECT_EQ(ColumnTexts(ds, u"ID"), (std::vector<String>{u"1", u"3", u"6"}));
  // The percent sign matches any rest of the text. With case observed only record 3 fits; the
  // case-insensitive option adds record 1, and the null name never matches.
  ds.SetFilter(u"NAME = 'а%'");
  EXPECT_EQ(ColumnTexts(ds, u"ID"), (std::vector<String>{u"3"}));
  ds.SetFilterOptions({foCaseInsensitive});
  EXPECT_EQ(ColumnTexts(ds, u"ID"), (std::vector<String>{u"1", u"3"}));
  EXPECT_THROW(ds.SetFilter(u"NAME = ("), Exception);
  EXPECT_EQ(ColumnTexts(ds, u"ID"), (std::vector<String>{u"1", u"3"})) << "the old filter holds";

  ds.SetFilter(u"");
  ds.SetOnFilterRecord([](TDataSet* dataSet, bool& accept) {
    accept = dataSet->FieldByName(u"ID")->AsInteger() % 2 == 0;
  });
  EXPECT_EQ(ColumnTexts(ds, u"ID"), (std::vector<String>{u"2", u"4", u"6"}));
  ds.SetFiltered(false);
  EXPECT_EQ(ds.RecordCount(), 6);
}

TEST_F(LocateFixture, AFailingFilterEventDoesNotEndFiltering) {
  int calls = 0;
  ds.SetOnFilterRecord([&calls](TDataSet* dataSet, bool& accept) {
    ++calls;
    // The answer is set before the throw, and it still counts: record 5 is in group 1, so it stays
    // visible although its handler failed.
    accept = dataSet->FieldByName(u"GRP")->AsInteger() == 1;
    if (dataSet->FieldByName(u"ID")->AsInteger() == 5) throw Exception(u"handler failed");
  });
  ds.SetFiltered(true);
  EXPECT_EQ(ColumnTexts(ds, u"ID"), (std::vector<String>{u"2", u"5"}));
  // A lower bound, since a record may be put to the handler more than once.
  EXPECT_GE(calls, 6);
}

TEST_F(LocateFixture, AFilterEventErrorIsReportedThroughTheExceptionHandler) {
  // Takes the place of the application's exception handler for this test and collects what is
  // reported, with the sender.
  THeadlessWindows session;
  ds.SetOnFilterRecord([](TDataSet* dataSet, bool& accept) {
    accept = dataSet->FieldByName(u"ID")->AsInteger() != 3;
    // The answer is already false when this is thrown, so record 3 stays hidden and the other
    // records are still filtered normally.
    if (!accept) throw Exception(u"cannot decide");
  });
  ds.SetFiltered(true);
  EXPECT_EQ(ColumnTexts(ds, u"ID"), (std::vector<String>{u"1", u"2", u"4", u"5", u"6"}));
  EXPECT_EQ(session.Reported, (std::vector<String>{u"cannot decide"}));
  EXPECT_EQ(session.ReportedBy, (std::vector<TObject*>{&ds}));
}

TEST_F(LocateFixture, FindHonoursTheFilterWhileFilteredIsOff) {
  ds.SetFilter(u"GRP = 1");
  EXPECT_TRUE(ds.FindFirst());
  EXPECT_EQ(Id(), 2);
  EXPECT_TRUE(ds.FindNext());
  EXPECT_EQ(Id(), 5);
  // A failed find clears Found and leaves the cursor on record 5, from which FindPrior then goes
  // back to 2.
  EXPECT_FALSE(ds.FindNext());
  EXPECT_FALSE(ds.Found());
  EXPECT_EQ(Id(), 5);
  EXPECT_TRUE(ds.FindPrior());
  EXPECT_EQ(Id(), 2);
  EXPECT_TRUE(ds.FindLast());
  EXPECT_EQ(Id(), 5);
  EXPECT_EQ(ds.RecordCount(), 6) << "the filter was only lent to the search";
  // Record 1 does not pass the filter, so reaching it shows that the filter is out of force again
  // after the finds.
  ds.First();
  EXPECT_EQ(Id(), 1);
}

// ---- The sorted and the linear paths give the same answers.

struct DiffRow {
  int id;
  Variant grp;
  Variant name;
};

std::vector<DiffRow> MakeDiffRows(int count) {
  // The seed is fixed and the raw numbers are reduced by remainder, so the rows are the same on
  // every run and a failure can be repeated.
  std::mt19937 random(20240229);
  const char* const names[] = {"ана", "Ана", "АНА", "борис", "Борис", "весна", "Ѓорѓи", "зоран",
                               "Zoran", "zoran", "Маја", "маја", "Јана", "Oliver", "oliver"};
  std::vector<DiffRow> rows;
  for (int i = 1; i <= count; ++i) {
    DiffRow row{i, Variant::Null(), Variant::Null()};
    // About one group in 23 is null; the rest are 0 to 39. Keys of 40 and -1 therefore lie just
    // outside the data.
    if (random() % 23 != 0) row.grp = Variant(static_cast<int32_t>(random() % 40));
    if (random() % 29 != 0) {
      // Fifteen names with seven digits give 105 texts, so ten thousand rows hold many duplicates
      // and many pairs that differ only in case.
      std::string name = names[random() % std::size(names)];
      name += std::to_string(random() % 7);
      row.name = Variant(name.c_str());
    }
    rows.push_back(row);
  }
  return rows;
}

// Runs the same comparison once for each sort order passed as the parameter.
class DifferentialTest : public ::testing::TestWithParam<const char16_t*> {};

TEST_P(DifferentialTest, SortedAndLinearLocateAgreeForEveryOption) {
  const std::vector<DiffRow> rows = MakeDiffRows(10000);
  std::vector<std::vector<Variant>> data;
  for (const DiffRow& r : rows) data.push_back({r.id, r.grp, r.name});
  const std::vector<Column> columns = {{u"ID", dtInteger}, {u"GRP", dtInteger},
                                       {u"NAME", dtString, 20}};

  TMemDataSet sorted(nullptr), linear(nullptr);
  TRowStore* sortedStore = UseStore(sorted, columns, data);
  sorted.SetIndexFieldNames(GetParam());
  sorted.Open();
  // The linear dataset holds the same records in the sorted order, without sort columns.
  std::vector<std::vector<Variant>> ordered;
  for (sorted.First(); !sorted.Eof(); sorted.Next())
    ordered.push_back({sorted.FieldByName(u"ID")->Value(), sorted.FieldByName(u"GRP")->Value(),
                       sorted.FieldByName(u"NAME")->Value()});
  // Both datasets now hold the same records at the same positions, so equal RecNo values mean the
  // same record.
  TRowStore* linearStore = UseStore(linear, columns, ordered);
  linear.Open();
  ASSERT_EQ(linear.RecordCount(), 10000);

  // The sorted dataset finds a leading key by a binary search and a walk back over the equal
  // run (some 250 records per group here); the other visits the records before it.
  sorted.First();
  linear.First();
  // Cleared after First, so the counts cover the Locate calls alone.
  sortedStore->Reads = linearStore->Reads = 0;
  ASSERT_TRUE(sorted.Locate(u"GRP", Variant(int32_t{20}), {}));
  ASSERT_TRUE(linear.Locate(u"GRP", Variant(int32_t{20}), {}));
  EXPECT_EQ(sorted.RecNo(), linear.RecNo());
  EXPECT_LT(sortedStore->Reads, 600);
  // Group 20 has some twenty groups before it in either direction, each with about 240 records, so
  // a linear search must read well over 2000.
  EXPECT_GT(linearStore->Reads, 2000);

  struct KeySet {
    std::vector<String> fields;
    std::vector<Variant> values;
  };
  std::vector<KeySet> keys;
  // Fourteen rows spread over the data (0, 701, 1402 and so on) supply keys that are known to
  // exist, each as a group alone, with the name and with the ID.
  for (int k = 0; k < 14; ++k) {
    const DiffRow& r = rows[static_cast<size_t>(k * 701 % 10000)];
    keys.push_back({{u"GRP"}, {r.grp}});
    keys.push_back({{u"GRP", u"NAME"}, {r.grp, r.name}});
    keys.push_back({{u"GRP", u"ID"}, {r.grp, r.id}});
  }
  // Keys for the edges: nulls, groups above and below the range, and names missing from the data.
  // The last name lacks the digit that every stored name ends in, so it can match only as part of
  // a name.
  keys.push_back({{u"GRP"}, {Variant::Null()}});
  keys.push_back({{u"GRP"}, {Variant(int32_t{40})}});
  keys.push_back({{u"GRP"}, {Variant(int32_t{-1})}});
  keys.push_back({{u"GRP", u"NAME"}, {Variant(int32_t{5}), Variant("нема")}});
  keys.push_back({{u"GRP", u"NAME"}, {Variant(int32_t{7}), Variant("zoran3")}});
  keys.push_back({{u"GRP", u"NAME"}, {Variant(int32_t{7}), Variant("Ана")}});
  keys.push_back({{u"GRP", u"NAME"}, {Variant::Null(), Variant::Null()}});

  int checked = 0, foundCount = 0;
  // The 64 patterns cover every combination of six option bits.
  for (uint64_t bits = 0; bits < 64; ++bits) {
    const TSearchOptions options = TSearchOptions::FromBits(bits);
    // Partial, nearest and contains searches are linear on both datasets: a few keys suffice.
    const bool bothLinear = options.Contains(soPartialKey) || options.Contains(soNearest) ||
                            options.Contains(soPartialCompare);
    // Steps of 11 leave five keys of the 49 for the slow combinations, and the shifting start
    // varies which five they are.
    for (size_t k = bits % 5; k < keys.size(); k += bothLinear ? 11 : 1) {
      const KeySet& key = keys[k];
      // Spreads the starting record over the data in a repeatable way: bits 1 and key 1 give
      // record 1269.
      const int start = 1 + static_cast<int>((k * 1237 + bits * 31) % 10000);
      auto locate = [&](TMemDataSet& ds) {
        // Both datasets must start from the same record, since next and backward searches depend
        // on it and a failed search leaves the cursor there.
        ds.SetRecNo(start);
        std::vector<TField*> fields;
        for (const String& f : key.fields) fields.push_back(ds.FieldByName(f));
        Variant values = key.values[0];
        // A single key is passed as a plain value, and only a key of two fields as an array.
        if (key.values.size() == 2) values = VarArrayOf({key.values[0], key.values[1]});
        const bool found = ds.DoLocate(fields, options, values);
        // The ID counts only for a hit, but the end flag and the position are compared after a
        // miss as well, so both paths must also leave the cursor in the same place.
        return std::make_tuple(found, ds.Eof(), found ? ds.FieldByName(u"ID")->AsInteger() : 0,
                               ds.RecNo());
      };
      const auto a = locate(sorted);
      const auto b = locate(linear);
      // Stops at the first difference; the message carries the three numbers needed to repeat that
      // search.
      ASSERT_EQ(a, b) << "options " << bits << ", key " << k << ", start " << start;
      ++checked;
      if (std::get<0>(a)) ++foundCount;
    }
  }
  // Two searches that find nothing also agree, so this makes sure that enough of the comparisons
  // involved a real hit.
  EXPECT_GT(foundCount, checked / 4) << "the keys are mostly ones that exist";
}

// Every order leads with GRP, so the group keys can use the sort in each of them, once with the
// direction reversed.
INSTANTIATE_TEST_SUITE_P(Orders, DifferentialTest,
                         ::testing::Values(u"GRP;NAME", u"GRP DESC;NAME CIS", u"GRP;NAME BIN"));

}  // namespace
