/*
 * Checks how the store orders its records by a field list and how it compares single values.
 * SetIndexFieldNames turns the list into sort columns and reorders the records already there; rows
 * added or edited later are moved into place under the same columns. Most tests fill a store, set
 * a list and read the ids back in visible order, often setting several lists in a row, so each
 * sort starts from the order the one before it left. The comparison tests call the compare
 * functions directly, without sorting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "MemData_TestStore.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/UnicodeText.h"

using namespace memdata_test;

namespace {


// IDs, a text, a wide text, an amount with nulls and a text field whose name has a blank.
class Sorting : public ::testing::Test {
 protected:
  // Field numbers follow this order from 1 to 5. Row writes the same name into fields 2, 3 and 5,
  // so one set of words tests three kinds of text storage.
  Sorting()
      : store({{u"ID", dtInteger},
               {u"NAME", dtString, 40},
               {u"WNAME", dtWideString, 40},
               {u"AMOUNT", dtFloat},
               {u"Last Name", dtExtString, 40}}) {
    store.InitFields();
    store.Open();
  }
  // The expected Cyrillic orders hold under Russian collation, so the locale is set before each
  // test rather than left to whatever ran earlier.
  void SetUp() override { SetCollationLocale("ru_RU"); }

  void Row(int id, const char* name, const Variant& amount = Null) {
    AppendRow(store, {id, name, UTF8ToString(name), amount, name});
  }
  std::vector<int> Ids() { return VisibleInts(store, 1); }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const Variant& v : VisibleValues(store, 2)) names.push_back(UTF8Encode(v.AsString()));
    return names;
  }
  // recNo is a position in the current order, not an id. Under an active sort the post may move
  // the record, so the same number can mean another record after the call.
  void Edit(int recNo, int id, const char* name) {
    store.SetRecNo(recNo);
    RecBuf buf(store, false);
    store.GetRecord(buf);
    store.EditRecord(buf);
    store.PutField(1, buf, false, &id);
    store.PutField(2, buf, false, name);
    store.PostRecord(buf);
  }

  TestStore store;
};

TEST_F(Sorting, IndexFieldNamesGrammar) {
  TFieldDesc* id = store.FieldByName(u"ID");
  TFieldDesc* name = store.FieldByName(u"NAME");
  TFieldDesc* last = store.FieldByName(u"Last Name");
  struct Column {
    TFieldDesc* field;
    int descending;
    TSortType kind;
  };
  // Entries are split by semicolons or commas, and empty ones are skipped. A name with a blank
  // needs brackets or quotes, names and options match in any letter case, and direction and kind
  // may come in either order. Without options a column is ascending and case sensitive: "NAME; ID
  // DESC" gives NAME with Descending 0 and ID with Descending 1, both stCaseSensitive.
  const struct {
    const char16_t* text;
    std::vector<Column> columns;
  } cases[] = {
      {u"NAME; ID DESC", {{name, 0, stCaseSensitive}, {id, 1, stCaseSensitive}}},
      {u"[Last Name] CIS", {{last, 0, stCaseInsensitive}}},
      {u"NAME,,ID", {{name, 0, stCaseSensitive}, {id, 0, stCaseSensitive}}},
      {u"id desc cis", {{id, 1, stCaseInsensitive}}},
      {u"ID BIN DESC", {{id, 1, stBinary}}},
      {u"ID ASC CS", {{id, 0, stCaseSensitive}}},
      {u"'Last Name' desc, name", {{last, 1, stCaseSensitive}, {name, 0, stCaseSensitive}}},
      {u";NAME;", {{name, 0, stCaseSensitive}}},
      {u"   ", {}},
      {u"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.text));
    store.SetIndexFieldNames(c.text);
    ASSERT_EQ(store.SortColumns().size(), c.columns.size());
    for (size_t i = 0; i < c.columns.size(); ++i) {
      EXPECT_EQ(store.SortColumns()[i].Field, c.columns[i].field);
      EXPECT_EQ(store.SortColumns()[i].Descending, c.columns[i].descending);
      EXPECT_EQ(store.SortColumns()[i].SortKind, c.columns[i].kind);
    }
  }
  // Refused are two directions or two kinds for one field, two fields without a separator, stray
  // symbols or numbers, and an unclosed bracket or quote. A well-formed list that names an unknown
  // field gets its own message, with the name shown without its brackets.
  const struct {
    const char16_t* text;
    const char16_t* message;
  } bad[] = {
      {u"ID ASC DESC", u"Invalid IndexFieldNames format!"},
      {u"ID CS BIN", u"Invalid IndexFieldNames format!"},
      {u"ID . NAME", u"Invalid IndexFieldNames format!"},
      {u"ID NAME", u"Invalid IndexFieldNames format!"},
      {u"ID 5", u"Invalid IndexFieldNames format!"},
      {u"[Last Name", u"Invalid IndexFieldNames format!"},
      {u"'Last Name", u"Invalid IndexFieldNames format!"},
      {u"ID = 1", u"Invalid IndexFieldNames format!"},
      {u"NOPE", u"Field NOPE not found"},
      {u"ID; [No Such] DESC", u"Field No Such not found"},
  };
  // A valid sort is put in place first, so the checks after each refusal can tell an untouched
  // state from a cleared or half-parsed one.
  store.SetIndexFieldNames(u"ID DESC");
  for (const auto& c : bad) {
    SCOPED_TRACE(UTF8Encode(c.text));
    try {
      store.SetIndexFieldNames(c.text);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    // Refused: the field list and the sort columns stay as they were.
    EXPECT_EQ(store.IndexFieldNames(), u"ID DESC");
    ASSERT_EQ(store.SortColumns().size(), 1u);
    EXPECT_EQ(store.SortColumns()[0].Descending, 1);
  }
}

TEST_F(Sorting, OneFieldBothWaysWithNulls) {
  Row(1, "a", 30.0);
  Row(2, "b", Null);
  Row(3, "c", -1.5);
  Row(4, "d", 30.0);
  Row(5, "e", Null);
  Row(6, "f", 7.0);
  store.SetIndexFieldNames(u"AMOUNT");
  // Ids 2 and 5 share a null and ids 1 and 4 share 30.0; within each pair the earlier order is
  // kept.
  EXPECT_EQ(Ids(), (std::vector<int>{2, 5, 3, 6, 1, 4}));  // nulls first
  EXPECT_TRUE(NumbersAreConsecutive(store));
  store.SetIndexFieldNames(u"AMOUNT DESC");
  // DESC turns the comparison round, not the finished list: the nulls move to the end, yet 1 still
  // precedes 4 and 2 still precedes 5, because equal keys are not swapped.
  EXPECT_EQ(Ids(), (std::vector<int>{1, 4, 6, 3, 2, 5}));  // nulls last
  store.SetIndexFieldNames(u"AMOUNT DESC; ID DESC");
  // The second column now decides the ties, so both pairs turn round: 4 before 1 and 5 before 2.
  EXPECT_EQ(Ids(), (std::vector<int>{4, 1, 6, 3, 5, 2}));
  store.SetIndexFieldNames(u"ID");
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Sorting, SeveralFields) {
  Row(1, "Bob", 1.0);
  Row(2, "Ann", 2.0);
  Row(3, "Bob", 3.0);
  Row(4, "Ann", 4.0);
  Row(5, "Cid", 5.0);
  store.SetIndexFieldNames(u"NAME; ID DESC");
  // Ann comes first with ids 4 and 2, then Bob with 3 and 1, then Cid with 5; ID DESC works within
  // each name only.
  EXPECT_EQ(Ids(), (std::vector<int>{4, 2, 3, 1, 5}));
  store.SetIndexFieldNames(u"NAME DESC, AMOUNT");
  // DESC belongs to the one column it follows: names run from Cid to Ann, while AMOUNT still rises
  // within a name, so Bob gives 1 then 3.
  EXPECT_EQ(Ids(), (std::vector<int>{5, 1, 3, 2, 4}));
}

TEST_F(Sorting, CyrillicTextUnderEachSortKind) {
  // The capitalised Арбуз is stored before the small one on purpose: by id it comes first, so the
  // case-insensitive cases can show that a tie keeps the starting order.
  const char* words[] = {"яблоко", "Арбуз", "Ель", "арбуз", "ёж", "Банан"};
  for (int i = 0; i < 6; ++i) Row(i + 1, words[i]);
  const struct {
    const char16_t* spec;
    std::vector<std::string> order;
  } cases[] = {
      // by code unit: capitals, then small letters, ё (U+0451) last
      {u"NAME BIN", {"Арбуз", "Банан", "Ель", "арбуз", "яблоко", "ёж"}},
      {u"WNAME BIN", {"Арбуз", "Банан", "Ель", "арбуз", "яблоко", "ёж"}},
      // the locale: small before capital as the last resort, ё next to е
      {u"NAME", {"арбуз", "Арбуз", "Банан", "ёж", "Ель", "яблоко"}},
      {u"WNAME CS", {"арбуз", "Арбуз", "Банан", "ёж", "Ель", "яблоко"}},
      {u"[Last Name]", {"арбуз", "Арбуз", "Банан", "ёж", "Ель", "яблоко"}},
      // without case the two spellings of арбуз tie and keep their order (Арбуз came first)
      {u"NAME CIS", {"Арбуз", "арбуз", "Банан", "ёж", "Ель", "яблоко"}},
      {u"WNAME CIS", {"Арбуз", "арбуз", "Банан", "ёж", "Ель", "яблоко"}},
      {u"NAME DESC BIN", {"ёж", "яблоко", "арбуз", "Ель", "Банан", "Арбуз"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.spec));
    store.SetIndexFieldNames(u"ID");  // the same starting order for every case
    store.SetIndexFieldNames(c.spec);
    EXPECT_EQ(Names(), c.order);
  }
}

TEST_F(Sorting, LatinCaseUnderBinaryAndCaseInsensitive) {
  Row(1, "a");
  Row(2, "B");
  store.SetIndexFieldNames(u"NAME BIN");
  // As codes, B is 66 and a is 97, so the capital comes first; without regard to case a precedes
  // b.
  EXPECT_EQ(Names(), (std::vector<std::string>{"B", "a"}));
  store.SetIndexFieldNames(u"NAME CIS");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "B"}));
}

TEST_F(Sorting, NothingToSortAndEqualKeysKeepTheirOrderAndValues) {
  store.SetIndexFieldNames(u"NAME");  // empty store
  EXPECT_EQ(Ids(), (std::vector<int>{}));
  Row(1, "x");
  store.SetIndexFieldNames(u"NAME DESC");
  EXPECT_EQ(Ids(), (std::vector<int>{1}));
  // NAME DESC is still active, so each row is put in place as it arrives. The order expected below
  // holds only if a new record goes behind the records equal to it, since the stable sort that
  // follows keeps whatever order it finds.
  for (int i = 2; i <= 40; ++i) Row(i, i % 2 ? "same" : "other");
  store.SetIndexFieldNames(u"NAME");
  // The merge sort is stable: equal names stay in the order they had.
  std::vector<int> expected;
  for (int i = 2; i <= 40; i += 2) expected.push_back(i);  // "other"
  for (int i = 3; i <= 40; i += 2) expected.push_back(i);  // "same"
  expected.push_back(1);                                    // "x"
  EXPECT_EQ(Ids(), expected);
  const std::vector<Variant> last = VisibleValues(store, 5);
  const std::vector<std::string> names = Names();
  // Field 5 was given the same text as field 2, so a difference here would mean that a value got
  // separated from its record during the sort.
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(UTF8Encode(last[i].AsString()), names[i]);
}

TEST_F(Sorting, InsertedAndUpdatedRecordsMoveIntoPlace) {
  // Loaded out of order so that the sort has something to move; the equal names play no part in
  // it.
  for (int id : {50, 10, 40, 20, 30}) Row(id, "n");
  store.SetIndexFieldNames(u"ID");
  EXPECT_EQ(Ids(), (std::vector<int>{10, 20, 30, 40, 50}));
  // Appended at the end, inserted in the middle, inserted before the first record.
  Row(25, "n");
  EXPECT_EQ(Ids(), (std::vector<int>{10, 20, 25, 30, 40, 50}));
  // The insert position gives way to the sort: 45 is inserted at number 2 but belongs between 40
  // and 50, which makes it number 6.
  store.SetRecNo(2);
  {
    RecBuf buf(store);
    const int32_t id = 45;
    store.PutField(1, buf, false, &id);
    store.InsertRecord(buf);
    buf.Handed();
  }
  EXPECT_EQ(store.GetRecNo(), 6);  // the new record is current where it landed
  // The beginning state would put a new record first, yet 60 is the largest id and has to land
  // last.
  store.SetToBegin();
  {
    RecBuf buf(store);
    const int32_t id = 60;
    store.PutField(1, buf, false, &id);
    store.InsertRecord(buf);
    buf.Handed();
  }
  EXPECT_EQ(Ids(), (std::vector<int>{10, 20, 25, 30, 40, 45, 50, 60}));
  EXPECT_TRUE(NumbersAreConsecutive(store));
  // Updates move forward and backward.
  Edit(1, 55, "moved");
  // Record 1 was id 10. As 55 it passes 20, 25, 30, 40, 45 and 50 and stops before 60, which makes
  // it number 7.
  EXPECT_EQ(store.GetRecNo(), 7);  // the edited record stays current
  EXPECT_EQ(Ids(), (std::vector<int>{20, 25, 30, 40, 45, 50, 55, 60}));
  // The way back: record 8 is id 60, and with id 1 it travels the whole list to the front.
  Edit(8, 1, "moved");
  EXPECT_EQ(store.GetRecNo(), 1);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 20, 25, 30, 40, 45, 50, 55}));
  EXPECT_TRUE(NumbersAreConsecutive(store));
  // Descending order takes new records the other way.
  store.SetIndexFieldNames(u"ID DESC");
  // Under the descending list 33 belongs after 40 and before 30, so it becomes number 5.
  Row(33, "n");
  EXPECT_EQ(Ids(), (std::vector<int>{55, 50, 45, 40, 33, 30, 25, 20, 1}));
  EXPECT_TRUE(NumbersAreConsecutive(store));
}

TEST(SortLifeCycle, SpecificationFollowsTheLayoutAndTheStoreSortsWhileOpening) {
  TestStore store({{u"ID", dtInteger}, {u"NAME", dtString, 10}});
  store.SetIndexFieldNames(u"ID DESC");  // neither prepared nor active: only kept
  EXPECT_TRUE(store.SortColumns().empty());
  store.InitFields();  // the layout is known: parsed
  ASSERT_EQ(store.SortColumns().size(), 1u);
  store.Prepare();
  // Runs at each open and adds its rows in this unsorted order, with id 1 twice, so the sorted
  // result also shows that duplicates are kept.
  store.OnInternalOpen = [&] {
    for (int32_t id : {3, 1, 4, 1, 5, 9, 2, 6}) AppendRow(store, {id, "n"});
  };
  store.Open();
  EXPECT_EQ(VisibleInts(store, 1), (std::vector<int>{9, 6, 5, 4, 3, 2, 1, 1}));
  // Loads the eight rows again through the hook; the unchanged result shows that neither the old
  // rows nor a lost sort came through the reopening.
  store.Reopen();
  EXPECT_EQ(VisibleInts(store, 1), (std::vector<int>{9, 6, 5, 4, 3, 2, 1, 1}));
  // The parsed columns point to field descriptors, so they go together with the fields. The text
  // of the list stays and can be parsed again for a new layout.
  store.ClearFields();
  EXPECT_TRUE(store.SortColumns().empty());
  EXPECT_EQ(store.IndexFieldNames(), u"ID DESC");
}

TEST(SortTypes, EveryComparableTypeOrdersByValue) {
  TestStore store({{u"ID", dtInteger},
                   {u"I8", dtInt8},
                   {u"I16", dtSmallint},
                   {u"W16", dtWord},
                   {u"U32", dtUInt32},
                   {u"I64", dtLargeint},
                   {u"F", dtFloat},
                   {u"D", dtDate},
                   {u"BCD", dtBCD},
                   {u"FMT", dtFMTBCD},
                   {u"TS", dtSQLTimeStamp},
                   {u"VB", dtVarBytes, 4},
                   {u"XB", dtExtVarBytes},
                   {u"G", dtGuid, 38},
                   {u"M", dtMemo},
                   {u"WM", dtWideMemo},
                   {u"V", dtVariant},
                   {u"WS", dtWideString, 10},
                   {u"XW", dtExtWideString},
                   {u"XS", dtExtString},
                   {u"CUR", dtCurrency},
                   {u"B", dtBytes, 2}});
  store.InitFields();
  store.Open();
  // Rank 0 is the smallest value; the records are stored in the order ranks 1, 3, 0, 2.
  auto row = [&](int id, int rank) {
    const int8_t i8[] = {-100, -1, 0, 100};
    const int16_t i16[] = {-30000, -2, 3, 30000};
    const uint16_t w16[] = {0, 1, 40000, 65535};
    // The two upper values do not fit a signed 32-bit integer; compared as signed they would turn
    // negative and sort before 0.
    const uint32_t u32[] = {0, 5, 3000000000u, 4000000000u};
    const int64_t i64[] = {-9000000000000000000, -1, 1, 9000000000000000000};
    const double f[] = {-1.5, 0, 2.25, 1e10};
    // The year 1850 lies before the zero day of TDateTime, 30 December 1899, so the smallest date
    // is a negative number.
    const TDateTime d[] = {EncodeDate(1850, 1, 1), EncodeDate(1990, 5, 1),
                           EncodeDate(1990, 5, 2), EncodeDate(2024, 1, 1)};
    // 0.0001 is one step of a four-decimal amount; if it were rounded away it would tie with 0 and
    // the two rows would keep the order they came in.
    const double money[] = {-12.34, 0, 0.0001, 999.99};
    // A value that is the beginning of another is the smaller one: 01 comes before 01 00. The top
    // byte FF must count as 255 and not as -1.
    const TBytes bytes[] = {{0x01}, {0x01, 0x00}, {0x02}, {0xFF}};
    const TBytes fixed[] = {{0x00, 0xFF}, {0x01, 0x00}, {0x7F, 0x00}, {0xFF, 0x00}};
    const char* texts[] = {"apple", "banana", "cherry", "date"};
    const char* guids[] = {"{0000}", "{00AA}", "{0aB0}", "{FFFF}"};
    AppendRow(store, {id, i8[rank], i16[rank], w16[rank], u32[rank], i64[rank], f[rank],
                      Variant::FromDate(d[rank]), money[rank], money[rank],
                      VarSQLTimeStampCreate(d[rank]), bytes[rank], bytes[rank], guids[rank],
                      texts[rank], UTF8ToString(texts[rank]), rank * 10,
                      UTF8ToString(texts[rank]), UTF8ToString(texts[rank]), texts[rank],
                      money[rank], fixed[rank]});
  };
  row(1, 1);
  row(2, 3);
  row(3, 0);
  row(4, 2);
  // The ids 1 to 4 hold ranks 1, 3, 0 and 2, so ascending order is 3, 1, 4, 2 and descending its
  // reverse. Each field leaves the list descending, so the next ascending sort cannot pass by
  // finding its answer ready.
  for (int field = 2; field <= store.FieldCount(); ++field) {
    const String name = store.Fields()[field - 1]->Name();
    SCOPED_TRACE(UTF8Encode(name));
    store.SetIndexFieldNames(name);
    EXPECT_EQ(VisibleInts(store, 1), (std::vector<int>{3, 1, 4, 2}));
    store.SetIndexFieldNames(name + u" DESC");
    EXPECT_EQ(VisibleInts(store, 1), (std::vector<int>{2, 4, 1, 3}));
  }
}

TEST(SortCalculated, CalculatedFieldsSortOnCopiesAndAFailingComparisonLeavesTheList) {
  TestStore store({{u"ID", dtInteger}, {u"NEG", dtInteger, 0, 2}});
  store.InitFields();
  store.Open();
  bool fail = false;
  // NEG gets its value here and nowhere else: AppendRow supplies the id alone, and the hook writes
  // -id into the record it is handed. Sorting by NEG therefore gives the ids from 5 down to 1.
  store.OnGetCalcFields = [&](uint8_t* target, uint8_t*) {
    const int32_t id = ReadValue<int32_t>(store, 1, target);
    // Fails for one record of five, so the error can arrive after other records have already been
    // calculated.
    if (fail && id == 3) throw Exception(u"calculation failed");
    const int32_t neg = -id;
    store.PutField(2, target, false, &neg);
  };
  for (int32_t id = 1; id <= 5; ++id) AppendRow(store, {id});
  store.SetIndexFieldNames(u"NEG");
  EXPECT_EQ(VisibleInts(store, 1), (std::vector<int>{5, 4, 3, 2, 1}));
  fail = true;
  EXPECT_THROW(store.SetIndexFieldNames(u"NEG DESC"), Exception);
  EXPECT_EQ(VisibleInts(store, 1), (std::vector<int>{5, 4, 3, 2, 1}));
  EXPECT_EQ(store.IndexFieldNames(), u"NEG");
  // Descending 0 shows that the columns still belong to "NEG". The list, its text and its columns
  // have to stay in step, since later inserts are placed by the columns.
  EXPECT_EQ(store.SortColumns()[0].Descending, 0);
  EXPECT_TRUE(NumbersAreConsecutive(store));
}

TEST(SortCompare, BytesAndTextsWithOptions) {
  const uint8_t field[] = {1, 2, 3};
  const uint8_t part[] = {2, 3};
  const uint8_t other[] = {3, 4};
  // The value sought is the first argument and the field the second. With cfContains the answer is
  // 0 when the value occurs anywhere in the field and 1 when it does not, so swapping the
  // arguments changes the result, as the fourth check shows.
  EXPECT_EQ(TMemData::CompareBytes(part, 2, field, 3, cfContains), 0);
  EXPECT_EQ(TMemData::CompareBytes(field, 3, field, 3, cfContains), 0);
  EXPECT_EQ(TMemData::CompareBytes(other, 2, field, 3, cfContains), 1);
  EXPECT_EQ(TMemData::CompareBytes(field, 3, part, 2, cfContains), 1);
  // With cfPartial the value has to match the start of the field: 1, 2 against 1, 2, 3 gives 0. A
  // value longer than the field cannot match and gives 1.
  EXPECT_EQ(TMemData::CompareBytes(field, 2, field, 3, cfPartial), 0);
  EXPECT_EQ(TMemData::CompareBytes(field, 3, field, 2, cfPartial), 1);
  EXPECT_LT(TMemData::CompareBytes(field, 2, field, 3, 0), 0);  // the shorter is smaller
  // The first differing byte decides before the length does: 2 is greater than 1 although the
  // value is shorter.
  EXPECT_GT(TMemData::CompareBytes(part, 2, field, 3, 0), 0);
  SetCollationLocale("ru_RU");
  // A store without fields is enough, as these comparisons take both texts as arguments and read
  // no record.
  TestStore store({});
  // The value is the start of the field once case is ignored; without cfCaseInsensitive, as in the
  // next check, the small and the capital ё differ.
  EXPECT_EQ(store.CompareStrByOptions("ёж", "Ёжик", cfPartial | cfCaseInsensitive), 0);
  EXPECT_NE(store.CompareStrByOptions("ёж", "Ёжик", cfPartial), 0);
  EXPECT_EQ(store.CompareStrByOptions("ЖИ", "ёжик", cfContains | cfCaseInsensitive), 0);
  EXPECT_EQ(store.CompareStrByOptions("жик", "ёж", cfPartial), 1);  // the field is shorter
  EXPECT_EQ(store.CompareWideStrByOptions(u"ЁЖ", u"ёжик", cfPartial | cfCaseInsensitive), 0);
  EXPECT_EQ(store.CompareWideStrByOptions(u"жи", u"ёжик", cfContains), 0);
  EXPECT_EQ(store.CompareWideStrByOptions(u"ёжики!", u"ёжик", cfPartial), 1);
}

TEST(SortCompare, TextValuesAgainstFieldsOfOtherTypes) {
  // As the dataset's locate compares: a text against the field's value as text.
  SetCollationLocale("ru_RU");
  TestStore store({{u"U32", dtUInt32}, {u"NAME", dtString, 10}, {u"W", dtWideString, 10},
                   {u"AMOUNT", dtBCD}});
  store.InitFields();
  store.Open();
  // The blanks at the end of NAME matter for the trimming checks, and the number is above the
  // signed 32-bit range.
  AppendRow(store, {uint32_t{3000000000u}, "Ёлка   ", u"Ёлка", 12.5});
  uint8_t* rec = store.FirstItem()->Data();
  // Takes a field number from 1, while Fields() is indexed from 0, hence the minus one.
  auto compare = [&](const char* value, int fieldNo, int flags) {
    return store.CompareFieldValue(value, dtString, flags, rec, store.Fields()[fieldNo - 1]);
  };
  EXPECT_EQ(compare("3000000000", 1, 0), 0);  // the full unsigned value, not a negative one
  EXPECT_EQ(compare("300", 1, cfPartial), 0);
  // 3000000000 minus 2 to the power of 32 is -1294967296, the value the same 32 bits have when
  // read as signed.
  EXPECT_NE(compare("-1294967296", 1, 0), 0);
  EXPECT_NE(compare("Ёлка", 2, 0), 0);  // trailing blanks count unless trimming is on
  store.SetTrimVarChar(true);
  EXPECT_EQ(compare("Ёлка", 2, 0), 0);
  EXPECT_EQ(compare("ёл", 2, cfPartial | cfCaseInsensitive), 0);
  EXPECT_EQ(compare("ёлка", 3, cfCaseInsensitive), 0);  // a wide field as text
  // With case taken into account the small letter sorts before the capital one in this locale, so
  // the result is negative and not merely unequal.
  EXPECT_LT(compare("ёлка", 3, 0), 0);
  EXPECT_EQ(compare("12.5", 4, 0), 0);
  const char16_t wide[] = u"ЁЛКА";
  // Fields()[1] is the narrow NAME, so a wide text is compared with a narrow field here. Its
  // stored blanks do not get in the way because trimming is still on.
  EXPECT_EQ(store.CompareFieldValue(wide, dtWideString, cfCaseInsensitive, rec,
                                    store.Fields()[1]), 0);
}

TEST(SortLarge, HundredThousandRecordsWithDuplicatesKeepEveryRecord) {
  TestStore store({{u"ID", dtInteger}, {u"KEY", dtInteger}, {u"NAME", dtExtString, 40}});
  store.InitFields();
  store.Open();
  std::mt19937 gen(2024);
  // Remembers the key given to each id, so the walk can tell whether a record kept its own key
  // while it was moved.
  std::map<int, int> keyOf;
  const int n = 100000;
  store.CheckEachOperation = false;  // checked once filled and once sorted
  for (int32_t id = 1; id <= n; ++id) {
    const int key = static_cast<int>(gen() % 5000);  // about twenty records per key
    keyOf[id] = key;
    const std::string name = "Запись " + std::to_string(id);
    AppendRow(store, {id, key, name.c_str()});
  }
  EXPECT_EQ(CheckRecordStore(store), "");
  // The unique ID breaks the ties among equal keys, so there is exactly one correct order and the
  // walk can check each neighbouring pair strictly.
  store.SetIndexFieldNames(u"KEY DESC; ID");
  EXPECT_EQ(CheckRecordStore(store), "");
  ASSERT_EQ(store.GetRecordCount(), n);
  RecBuf buf(store, false);
  store.SetToBegin();
  // The starting key is above any generated one, which run from 0 to 4999, so the first record
  // passes the order check.
  int count = 0, prevKey = INT32_MAX, prevId = 0;
  // Ids run from 1 to n and index this directly, so it needs n + 1 places; place 0 stays unused.
  std::vector<bool> seen(n + 1, false);
  for (store.GetNextRecord(buf); !store.GetEOF(); store.GetNextRecord(buf)) {
    const int id = ReadValue<int32_t>(store, 1, buf);
    const int key = ReadValue<int32_t>(store, 2, buf);
    ASSERT_EQ(key, keyOf[id]);
    ASSERT_EQ(ReadText(store, 3, buf), "Запись " + std::to_string(id));
    // Going forward, either the key falls or it stays the same and the id rises. Together with the
    // seen flags and the final count, this rules out a lost, repeated or misplaced record.
    ASSERT_TRUE(key < prevKey || (key == prevKey && id > prevId)) << id;
    ASSERT_FALSE(seen[id]);
    seen[id] = true;
    prevKey = key;
    prevId = id;
    ++count;
    // The walk's own count has to match the store's record number at each step, which checks the
    // numbering after the sort as well as the order.
    ASSERT_EQ(store.GetRecNo(), count);
  }
  EXPECT_EQ(count, n);
  // The other way round, by text.
  store.SetIndexFieldNames(u"NAME DESC");
  store.SetToBegin();
  store.GetNextRecord(buf);
  // Compared as text, 99999 is the largest of the numbers: 100000 begins with 1, and 9999 is a
  // shorter beginning of 99999.
  EXPECT_EQ(ReadText(store, 3, buf), "Запись 99999");
}

}  // namespace
