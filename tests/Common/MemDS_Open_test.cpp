// The in-memory dataset over a record store: opening and closing, field definitions from the
// descriptors, values in every buffer form, the record buffer's info and bookmark, record numbers,
// refresh, calculated fields, and the errors of reading and writing fields.
#include <gtest/gtest.h>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberText.h"
#include "tests/Common/MemDS_TestData.h"

namespace {

using namespace memds_test;

// ---- Field definitions and values of every mapped type.

struct TypeCase {
  // Suffix of the generated test name, taken by the lambda at the end of the table. GoogleTest
  // requires such names to be unique and made of letters, digits and underscores.
  const char* name;
  Column column;
  // Goes into the first row; the test itself adds a second row holding null, so a case never lists
  // one.
  Variant stored;
  TFieldType fieldType;
  // Expected size of the field definition: the length for text and byte columns, the number of
  // decimals for BCD, and 0 for the other types. The BCD case has length 10 and scale 2 and
  // expects 2.
  int defSize;
  String text;  // the field's AsString
};

class TypeTest : public ::testing::TestWithParam<TypeCase> {};

// Each case runs over a one-column store with two rows, the case's value and then null. The test
// checks the definition first, then reads the value, moves to the null row, writes the value there
// and expects the same text. This covers both directions of the conversion, as well as null, for
// every type in the table.
TEST_P(TypeTest, ColumnBecomesAFieldThatReadsAndWritesItsValue) {
  const TypeCase& c = GetParam();
  TMemDataSet ds(nullptr);
  UseStore(ds, {c.column}, {{c.stored}, {Variant::Null()}});
  ds.Open();
  ASSERT_EQ(ds.FieldDefs()->Count(), 1);
  TFieldDef* def = ds.FieldDefs()->Items(0);
  EXPECT_EQ(def->Name(), c.column.name);
  EXPECT_EQ(def->DataType(), c.fieldType);
  EXPECT_EQ(def->Size(), c.defSize);
  EXPECT_EQ(def->FieldNo(), 1);
  TField* field = ds.Fields()->Fields(0);
  EXPECT_EQ(field->DataType(), c.fieldType);

  EXPECT_FALSE(field->IsNull());
  EXPECT_EQ(field->AsString(), c.text);
  // Has to be taken before Next: the field object follows the cursor, so afterwards it reads the
  // null of the second record.
  const Variant value = field->Value();
  ds.Next();
  EXPECT_TRUE(field->IsNull()) << "second record holds null";
  EXPECT_EQ(field->AsString(), u"");

  // Writing the value read from the first record gives the same text back.
  ds.Edit();
  // The value goes in as a Variant rather than as text, so the round trip tests the conversion
  // from the type that Value returned.
  field->SetValue(value);
  ds.Post();
  EXPECT_EQ(field->AsString(), c.text);
}

// TDateTime counts whole days with the time of day as a fraction, so Leap + Noon in the table is
// 29 February 2024 at 12:30:15.
const TDateTime Leap = EncodeDate(2024, 2, 29);
const TDateTime Noon = EncodeTime(12, 30, 15, 0);

// GCC's optimiser, inlining the table's temporaries into the generated name function, warns
// that a string member may be used uninitialised; every case is fully built, so the warning is
// false, and it would stop the optimised build that treats warnings as errors.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Some columns become a wider field type because no field type of their own size is used: the
// one-byte -5 is read through a Smallint field, and the unsigned 4000000000, too large for a
// signed 32-bit integer, through a Largeint field. Byte columns read as text one character per
// byte, so 0x41 0x42 0x43 gives ABC. Expected date and time texts come from the conversion
// functions and so follow the format settings in force. A new case needs only a new row here.
INSTANTIATE_TEST_SUITE_P(
    Types, TypeTest,
    ::testing::Values(
        TypeCase{"String", {u"NAME", dtString, 20}, Variant("Анна"), ftString, 20, u"Анна"},
        TypeCase{"ExtString", {u"NAME", dtExtString, 30}, Variant("Skopje"), ftString, 30,
                 u"Skopje"},
        TypeCase{"WideString", {u"NAME", dtWideString, 10}, Variant(u"Мария"), ftWideString, 10,
                 u"Мария"},
        TypeCase{"ExtWideString", {u"NAME", dtExtWideString, 40}, Variant(u"Охрид"),
                 ftWideString, 40, u"Охрид"},
        TypeCase{"Integer", {u"N", dtInteger}, Variant(int32_t{-42}), ftInteger, 0, u"-42"},
        TypeCase{"Smallint", {u"N", dtSmallint}, Variant(int16_t{-7}), ftSmallint, 0, u"-7"},
        TypeCase{"OneByteInteger", {u"N", dtInt8}, Variant(int32_t{-5}), ftSmallint, 0, u"-5"},
        TypeCase{"Word", {u"N", dtWord}, Variant(int32_t{65000}), ftWord, 0, u"65000"},
        TypeCase{"Largeint", {u"N", dtLargeint}, Variant(int64_t{1234567890123}), ftLargeint, 0,
                 u"1234567890123"},
        TypeCase{"UInt32", {u"N", dtUInt32}, Variant(uint32_t{4000000000}), ftLargeint, 0,
                 u"4000000000"},
        TypeCase{"Float", {u"X", dtFloat}, Variant(12.5), ftFloat, 0, u"12.5"},
        TypeCase{"Currency", {u"X", dtCurrency}, Variant(3.25), ftCurrency, 0, u"3.25"},
        TypeCase{"BCD", {u"X", dtBCD, 10, 0, false, 2}, Variant(Currency::FromDouble(1234.5)), ftBCD, 2,
                 u"1234.5"},
        TypeCase{"Boolean", {u"B", dtBoolean}, Variant(true), ftBoolean, 0, u"True"},
        TypeCase{"Date", {u"D", dtDate}, Variant::FromDate(Leap), ftDate, 0,
                 DateToStr(Leap)},
        TypeCase{"Time", {u"T", dtTime}, Variant::FromDate(Noon), ftTime, 0, TimeToStr(Noon)},
        TypeCase{"DateTime", {u"S", dtDateTime}, Variant::FromDate(Leap + Noon), ftDateTime, 0,
                 DateTimeToStr(Leap + Noon)},
        TypeCase{"Bytes", {u"R", dtBytes, 3}, Variant(TBytes{0x41, 0x42, 0x43}), ftBytes, 3,
                 u"ABC"},
        TypeCase{"VarBytes", {u"R", dtVarBytes, 8}, Variant(TBytes{0x61, 0x62}), ftVarBytes, 8,
                 u"ab"},
        // Longer than the values converted on the stack.
        TypeCase{"LongBytes", {u"R", dtBytes, 80}, Variant(TBytes(80, 0x5A)), ftBytes, 80,
                 String(80, u'Z')}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The same descriptor length ends up in different places: 11 on the integer column becomes its
// precision, while the FMTBCD column turns length 12 into precision and scale 3 into size. The
// fifth value of the CODE column, true, arrives as the fixed-length attribute.
TEST(MemDataSetOpen, DescriptorAttributesBecomeDefinitionAttributes) {
  TMemDataSet ds(nullptr);
  TRowStore* store = UseStore(ds, {{u"ID", dtInteger, 11}, {u"CODE", dtString, 5, 0, true},
                                   {u"PRICE", dtFMTBCD, 12, 0, false, 3}});
  (void)store;
  ds.FieldDefs()->Update();  // field definitions without opening
  ASSERT_EQ(ds.FieldDefs()->Count(), 3);
  EXPECT_FALSE(ds.Active());
  EXPECT_EQ(ds.FieldDefs()->Items(0)->Precision(), 11);
  EXPECT_TRUE(ds.FieldDefs()->Items(1)->Attributes().Contains(faFixed));
  EXPECT_EQ(ds.FieldDefs()->Items(2)->DataType(), ftFMTBcd);
  EXPECT_EQ(ds.FieldDefs()->Items(2)->Precision(), 12);
  EXPECT_EQ(ds.FieldDefs()->Items(2)->Size(), 3);

  // Required and read-only descriptors, with and without required-field marking.
  for (bool marking : {true, false}) {
    TMemDataSet other(nullptr);
    TRowStore* s = UseStore(other, {{u"ID", dtInteger}});
    // The flags are set from the store's open hook, so they are on the descriptor during the
    // opening itself, in time for the definitions built from it.
    s->OnInternalOpen = [s] {
      s->Fields()[0]->SetRequired(true);
      s->Fields()[0]->SetReadOnly(true);
    };
    // Set before Open because it decides whether the descriptor's required flag reaches the
    // definition. The read-only flag passes through with either setting.
    other.SetRequiredFields(marking);
    other.Open();
    TFieldDef* def = other.FieldDefs()->Items(0);
    EXPECT_EQ(def->Required(), marking);
    EXPECT_TRUE(def->Attributes().Contains(faReadonly));
  }
}

// The second column has no matching field type. The error must leave both the dataset and its
// store closed, not a store open under an inactive dataset.
TEST(MemDataSetOpen, AnUnmappedTypeCodeFailsTheOpening) {
  TMemDataSet ds(nullptr);
  UseStore(ds, {{u"ID", dtInteger}, {u"STAMP", dtSQLTimeStamp}}, {{1, Variant::Null()}});
  EXPECT_EQ(MessageOf([&] { ds.Open(); }), u"Data type is not supported");
  EXPECT_FALSE(ds.Active());
  EXPECT_FALSE(ds.Data()->Active());
}

TEST(MemDataSetOpen, ClosedAndEmptyDatasetsHaveNoValues) {
  TMemDataSet ds(nullptr);
  UseStore(ds, {{u"ID", dtInteger}, {u"NOTE", dtMemo}});
  EXPECT_EQ(ds.RecordCount(), 0);
  ds.Open();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_EQ(ds.RecordCount(), 0);
  EXPECT_EQ(ds.RecNo(), 0);
  TField* id = ds.FieldByName(u"ID");
  EXPECT_TRUE(id->IsNull());
  // A null field reads as zero through AsInteger, so only IsNull tells an absent value from a
  // stored 0.
  EXPECT_EQ(id->AsInteger(), 0);
  EXPECT_EQ(ds.GetBlob(ds.FieldByName(u"NOTE")), nullptr);
  TField* note = ds.FieldByName(u"NOTE");
  ds.Close();
  EXPECT_EQ(ds.RecordCount(), 0);
  EXPECT_EQ(ds.GetBlob(note), nullptr);
}

// ---- Browsing through a data source.

class BrowseFixture : public ::testing::Test {
 protected:
  // Twelve rows with IDs 1 to 12 in order, so at first an ID equals its record number. The link
  // keeps only five rows buffered, which makes the tests scroll the buffer instead of holding the
  // whole result.
  void SetUp() override {
    std::vector<std::vector<Variant>> rows;
    for (int i = 1; i <= 12; ++i) rows.push_back({i, Variant(u"row " + IntToStr(i))});
    store = UseStore(ds, {{u"ID", dtInteger}, {u"NAME", dtWideString, 20}}, rows);
    source.SetDataSet(&ds);
    link.SetDataSource(&source);
    link.SetBufferCount(5);
  }

  TMemDataSet ds{nullptr};
  TRowStore* store = nullptr;
  TDataSource source{nullptr};
  memds_test::TLogLink link;
};

// MoveBy(6) goes from record 1 to record 7. With five buffered rows the window scrolls just far
// enough to hold it, so it shows records 3 to 7 with the current one last.
TEST_F(BrowseFixture, ALinkReadsEveryBufferedRowWithItsRecordNumber) {
  ds.Open();
  EXPECT_TRUE(link.Active());
  EXPECT_EQ(ds.RecordCount(), 12);
  ds.MoveBy(6);
  const int current = link.ActiveRecord();
  std::vector<int> ids, numbers;
  for (int row = 0; row < link.RecordCount(); ++row) {
    // Choosing another active row makes the fields and RecNo read from that row's buffer, without
    // moving the cursor.
    link.SetActiveRecord(row);
    ids.push_back(ds.FieldByName(u"ID")->AsInteger());
    numbers.push_back(ds.RecNo());
  }
  // The link's own row must be put back, or the checks below would read the last row visited
  // instead of the current record.
  link.SetActiveRecord(current);
  EXPECT_EQ(ids, (std::vector<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(numbers, ids) << "each buffer carries its record's number";
  EXPECT_EQ(ds.RecNo(), 7);
  EXPECT_EQ(ds.FieldByName(u"NAME")->AsString(), u"row 7");
}

TEST_F(BrowseFixture, OpenCloseAndNavigationReachTheLink) {
  ds.Open();
  EXPECT_EQ(link.Log.front(), "active");
  link.Log.clear();
  ds.Next();
  ds.Last();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.FieldByName(u"ID")->AsInteger(), 12);
  ds.Prior();
  EXPECT_EQ(ds.FieldByName(u"ID")->AsInteger(), 11);
  // Next to record 2 stays inside the five buffered rows and is reported as a scroll by 0. Last
  // refills the buffer and is reported as a change, and Prior to record 11 is again inside the
  // buffer.
  EXPECT_EQ(link.Log, (std::vector<std::string>{"scrolled 0", "changed", "scrolled 0"}));
  ds.Close();
  EXPECT_EQ(link.Log.back(), "inactive");
  EXPECT_FALSE(store->Active());
}

TEST_F(BrowseFixture, RecNoMovesToARecordAndIgnoresOneItDoesNotHave) {
  ds.Open();
  ds.SetRecNo(9);
  EXPECT_EQ(ds.FieldByName(u"ID")->AsInteger(), 9);
  EXPECT_EQ(ds.RecNo(), 9);
  // A number beyond the twelve records raises no error and leaves the cursor on record 9.
  ds.SetRecNo(40);
  EXPECT_EQ(ds.FieldByName(u"ID")->AsInteger(), 9);
  ds.SetRecNo(1);
  EXPECT_EQ(ds.FieldByName(u"ID")->AsInteger(), 1);
}

// The moves lead to records 4 and 9. Deleting record 4 shifts the later ones up, so the ninth
// bookmark still finds ID 9 but its RecNo is now 8: a bookmark identifies the record, not its
// position.
TEST_F(BrowseFixture, BookmarksReturnToTheirRecordAcrossDeletes) {
  ds.Open();
  ds.MoveBy(3);
  const TBookmark fourth = ds.GetBookmark();
  EXPECT_EQ(static_cast<size_t>(ds.BookmarkSize()), sizeof(TRecBookmark));
  ds.MoveBy(5);
  const TBookmark ninth = ds.GetBookmark();
  EXPECT_EQ(ds.CompareBookmarks(fourth, ninth), -1);
  EXPECT_EQ(ds.CompareBookmarks(ninth, fourth), 1);
  EXPECT_EQ(ds.CompareBookmarks(ninth, ninth), 0);
  ds.GotoBookmark(fourth);
  EXPECT_EQ(ds.FieldByName(u"ID")->AsInteger(), 4);
  EXPECT_TRUE(ds.BookmarkValid(fourth));
  ds.Delete();
  EXPECT_TRUE(ds.BookmarkValid(ninth));
  ds.GotoBookmark(ninth);
  EXPECT_EQ(ds.FieldByName(u"ID")->AsInteger(), 9);
  EXPECT_EQ(ds.RecNo(), 8);
  // Arbitrary bytes are reported as invalid instead of being followed.
  EXPECT_FALSE(ds.BookmarkValid(TBookmark{1, 2, 3}));
}

TEST_F(BrowseFixture, RefreshShowsTheRowsOfANewOpening) {
  ds.Open();
  ds.MoveBy(2);
  // Rows is what the store loads when it opens, so these edits stay unseen by the open dataset
  // until Refresh opens the store again.
  store->Rows[0][1] = Variant(u"changed elsewhere");
  store->Rows.pop_back();
  link.Log.clear();
  ds.Refresh();
  EXPECT_EQ(store->Opens, 2);
  EXPECT_EQ(ds.RecordCount(), 11);
  // The link sees a single change and no inactive or active notice, although the store was opened
  // a second time.
  EXPECT_EQ(link.Log, (std::vector<std::string>{"changed"}));
  // The new result starts afresh: the cursor stands on its first row.
  EXPECT_EQ(ds.RecNo(), 1);
  EXPECT_EQ(ds.FieldByName(u"NAME")->AsString(), u"changed elsewhere");
  EXPECT_EQ(ColumnTexts(ds, u"ID").size(), 11u);
}

TEST_F(BrowseFixture, FieldsAreWrittenOnlyInAnEditState) {
  ds.Open();
  TField* name = ds.FieldByName(u"NAME");
  EXPECT_EQ(MessageOf([&] { name->SetAsString(u"x"); }), u"Dataset not in edit or insert mode");
  ds.Edit();
  name->SetAsString(u"Ѓорѓи");
  ds.Post();
  EXPECT_EQ(name->AsString(), u"Ѓорѓи");
}

// ---- Read-only fields, default values and old values.

TEST(MemDataSetFields, AReadOnlyFieldIsWrittenOnlyByItsDefaultValue) {
  // The default value must get past the read-only check that stops an ordinary write. The same
  // field therefore refuses SetAsString in an edit but is filled by Append.
  TMemDataSet ds(nullptr);
  UseStore(ds, {{u"ID", dtInteger}, {u"STATUS", dtString, 20}}, {{1, Variant("Active")}});
  ds.Open();
  TField* status = ds.FieldByName(u"STATUS");
  status->SetReadOnly(true);
  // The expression is a quoted literal in which a doubled quote stands for one, so the value is
  // It's new.
  status->SetDefaultExpression(u"'It''s new'");
  ds.Edit();
  EXPECT_EQ(MessageOf([&] { status->SetAsString(u"Closed"); }),
            u"Field 'STATUS' cannot be modified");
  ds.Cancel();
  ds.Append();
  EXPECT_EQ(status->AsString(), u"It's new");
  EXPECT_TRUE(status->OldValue().IsNull()) << "a new record has no old values";
  ds.FieldByName(u"ID")->SetAsInteger(2);
  ds.Post();
  EXPECT_EQ(ds.RecordCount(), 2);
  EXPECT_EQ(status->AsString(), u"It's new");
}

TEST(MemDataSetFields, PersistentTextFieldsTakeTheColumnSizeOfEachOpening) {
  TMemDataSet ds(nullptr);
  TRowStore* store = UseStore(ds, {{u"NAME", dtString, 10}}, {{Variant("abc")}});
  // A field created by hand before opening stays across Close, unlike the column behind it. Its
  // size must follow the column each time: 10 at first, then 60, which the 55-character value
  // needs.
  auto* name = new TStringField(&ds);
  name->SetFieldName(u"NAME");
  name->SetSize(10);
  name->SetDataSet(&ds);
  ds.Open();
  EXPECT_EQ(name->Size(), 10);
  ds.Close();
  // The next result has a wider column.
  ds.SetData(nullptr);
  store = UseStore(ds, {{u"NAME", dtString, 60}}, {{Variant(std::string(55, 'w').c_str())}});
  ds.Open();
  EXPECT_EQ(name->Size(), 60);
  EXPECT_EQ(name->AsString().size(), 55u);
  (void)store;
}

// ---- Calculated fields live in the store's calculated area.

TEST(MemDataSetFields, CalculatedFieldsAreComputedIntoEachRecordBuffer) {
  // Both modes must show the same totals; they differ only in the kind of calculated descriptor
  // the store gets, 1 when cached and 2 when computed per buffer.
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cached" : "computed per buffer");
    TMemDataSet ds(nullptr);
    TRowStore* store = UseStore(ds, {{u"QTY", dtInteger}, {u"PRICE", dtFloat}},
                                {{2, 1.5}, {4, 2.0}, {1, 10.0}});
    ds.SetCacheCalcFields(cached);
    auto* qty = new TIntegerField(&ds);
    qty->SetFieldName(u"QTY");
    qty->SetDataSet(&ds);
    auto* price = new TFloatField(&ds);
    price->SetFieldName(u"PRICE");
    price->SetDataSet(&ds);
    auto* total = new TFloatField(&ds);
    total->SetFieldName(u"TOTAL");
    total->SetFieldKind(fkCalculated);
    total->SetDataSet(&ds);
    int calculations = 0;
    // Reads and writes go through the field objects, so the handler works on whichever record is
    // being calculated at that moment. The three rows give 2 * 1.5 = 3, 4 * 2 = 8 and 1 * 10 = 10.
    ds.OnCalcFields = [&](TDataSet*) {
      ++calculations;
      total->SetAsFloat(qty->AsInteger() * price->AsFloat());
    };
    ds.Open();
    TFieldDesc* desc = store->FindField(u"TOTAL");
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->CalcKind(), cached ? 1 : 2);
    EXPECT_EQ(ColumnTexts(ds, u"TOTAL"), (std::vector<String>{u"3", u"8", u"10"}));
    // Reading the column moved the cursor, so it goes back to the row with quantity 2 and price
    // 1.5. Changing the quantity to 5 must give 7.5 at once, before Post.
    ds.First();
    ds.Edit();
    qty->SetAsInteger(5);
    EXPECT_EQ(total->AsFloat(), 7.5) << "a changed field recalculates the record";
    ds.Post();
    EXPECT_EQ(total->AsFloat(), 7.5);
    // Only a lower bound is checked, since the number of calls depends on buffering and on the
    // caching mode.
    EXPECT_GT(calculations, 0);
  }
}

TEST(MemDataSetFields, FieldDescriptorsAreFoundForTheirOwnDatasetOnly) {
  TMemDataSet ds(nullptr), other(nullptr);
  UseStore(ds, {{u"ID", dtInteger}, {u"Name", dtString, 10}});
  UseStore(other, {{u"ID", dtInteger}});
  ds.Open();
  other.Open();
  // The column is declared as Name and looked up as NAME, so field names match without regard to
  // case. The descriptor returned is the store's own object, not a copy.
  EXPECT_EQ(ds.GetFieldDesc(ds.FieldByName(u"NAME")), ds.Data()->Fields()[1]);
  // Both datasets have an ID column, so a lookup by name alone would succeed here; the assertion
  // shows that the field's owner counts.
  EXPECT_THROW(ds.GetFieldDesc(other.FieldByName(u"ID")), EAssertionFailed);
  EXPECT_THROW(ds.GetFieldDesc(nullptr), EAssertionFailed);
}

}  // namespace
