/*
 * Checks how a record store turns Variants into field contents and back, and how it makes, copies,
 * shares and frees the objects that a record's slots point to. The fixture tests share a layout
 * with one column per type code: they put a Variant by field number and read the same field again.
 * The other tests build small stores of their own and work on raw record buffers. There the order
 * matters: InitFields lays out the fields before a buffer is allocated, InitRecord and
 * CreateComplexFields prepare the record, and its objects are freed before the buffer is.
 */
#include <gtest/gtest.h>

#include "MemData_TestStore.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"

using namespace memdata_test;

namespace {

// GoogleTest builds a new fixture for each test, so a test starts from its own store and record
// and sees nothing that another test has put there.
class FieldVariants : public ::testing::Test {
 protected:
  // The numbers beside the columns are the field numbers the tests use, so a new column belongs at
  // the end, or the later numbers shift. The comma expression runs InitFields before buf is built
  // from the store, which relies on store being declared before buf: members are initialised in
  // the order of their declaration.
  FieldVariants()
      : store({{u"S", dtString, 6},            // 1
               {u"I8", dtInt8},                // 2
               {u"I16", dtSmallint},           // 3
               {u"I32", dtInteger},            // 4
               {u"F", dtFloat, 0, 0, false, 2},// 5
               {u"DT", dtDateTime},            // 6
               {u"W", dtWord},                 // 7
               {u"B", dtBoolean},              // 8
               {u"I64", dtLargeint},           // 9
               {u"BLOB", dtBlob},              // 10
               {u"MEMO", dtMemo},              // 11
               {u"V", dtVariant},              // 12
               {u"ES", dtExtString, 40},       // 13
               {u"BY", dtBytes, 3},            // 14
               {u"VB", dtVarBytes, 4},         // 15
               {u"EVB", dtExtVarBytes, 10},    // 16
               {u"U32", dtUInt32},             // 17
               {u"WS", dtWideString, 5},       // 18
               {u"EWS", dtExtWideString, 40},  // 19
               {u"BCD", dtBCD},                // 20
               {u"FB", dtFMTBCD},              // 21
               {u"WM", dtWideMemo},            // 22
               {u"TS", dtSQLTimeStamp},        // 23
               {u"ARR", dtArray},              // 24
               {u"CUR", dtCurrency, 0, 0, false, 2}}),  // 25
        buf((store.InitFields(), store)) {}

  // Both directions run on the shared record, so a second call for the same field overwrites the
  // first value. The null check in between shows that the put marked the field as filled. It only
  // records a failure, and the read still follows.
  Variant RoundTrip(int fieldNo, const Variant& in) {
    store.PutFieldAsVariant(fieldNo, buf, in);
    EXPECT_FALSE(store.GetNull(fieldNo, buf)) << fieldNo;
    return store.GetFieldAsVariant(fieldNo, buf);
  }

  TestStore store;
  RecBuf buf;
};

TEST_F(FieldVariants, VariantFormPerTypeCode) {
  struct Case {
    int fieldNo;
    Variant in;
    uint16_t type;
    Variant out;
  } cases[] = {
      {1, Variant("abc"), varString, Variant("abc")},
      {1, Variant(u"Жабата"), varString, Variant("Жаб")},  // 5 bytes: whole characters only
      {2, Variant(int32_t(-7)), varShortInt, Variant(int8_t(-7))},
      {3, Variant(int16_t(-300)), varSmallint, Variant(int16_t(-300))},
      {4, Variant(int32_t(123456)), varInteger, Variant(int32_t(123456))},
      {4, Variant(u"12"), varInteger, Variant(int32_t(12))},  // text parsed as an integer
      {5, Variant(int32_t(7)), varDouble, Variant(7.0)},
      {5, Variant(2.345), varDouble, Variant(2.35)},  // rounded to the scale
      {7, Variant(uint16_t(65000)), varWord, Variant(uint16_t(65000))},
      {8, Variant(true), varBoolean, Variant(true)},
      {9, Variant(int64_t(1) << 40), varInt64, Variant(int64_t(1) << 40)},
      {11, Variant("memo text"), varString, Variant("memo text")},
      {12, Variant(u"анything"), varUString, Variant(u"анything")},
      {13, Variant(u"Ѓорѓи"), varString, Variant("Ѓорѓи")},
      {14, Variant(TBytes{1, 2, 3}), varArray | varByte, Variant(TBytes{1, 2, 3})},
      {15, Variant(TBytes{9, 8}), varArray | varByte, Variant(TBytes{9, 8})},
      {16, Variant(TBytes{5, 6, 7, 8, 9}), varArray | varByte, Variant(TBytes{5, 6, 7, 8, 9})},
      {17, Variant(uint32_t(0xF0000000u)), varLongWord, Variant(uint32_t(0xF0000000u))},
      {18, Variant(u"Здраво свете"), varUString, Variant(u"Здрав")},  // cut to Length
      {19, Variant(u"Ќерка на Љубица"), varUString, Variant(u"Ќерка на Љубица")},
      {20, Variant(Currency::FromRaw(123456)), varCurrency, Variant(Currency::FromRaw(123456))},
      {22, Variant(u"широк текст"), varUString, Variant(u"широк текст")},
      {25, Variant(int32_t(7)), varDouble, Variant(7.0)},
      {25, Variant(2.345), varDouble, Variant(2.35)},       // currency rounds to its scale too
      {25, Variant(u"3.14159"), varDouble, Variant(3.14)},  // a text parsed and rounded
  };
  for (const Case& c : cases) {
    const Variant out = RoundTrip(c.fieldNo, c.in);
    // The type is checked apart from the value because many rows change it on the way: integer 7
    // put into the float field 5 must come back as a double 7.0, and the text "12" in field 4 as
    // the integer 12.
    EXPECT_EQ(out.VarType(), c.type) << c.fieldNo;
    if (out.IsArray())  // arrays compare by their bytes
      EXPECT_EQ(out.AsBytes(), c.out.AsBytes()) << c.fieldNo;
    else
      EXPECT_TRUE(out == c.out) << c.fieldNo << ": " << UTF8Encode(VarToStr(out));
  }
}

TEST_F(FieldVariants, DatesBcdAndTimeStamps) {
  // A date-time is a count of days with the time of day as its fraction, so 8:30 adds 8.5 / 24,
  // about 0.354. The sum therefore tests that both parts survive the round trip.
  const TDateTime when = EncodeDate(2024, 5, 17) + EncodeTime(8, 30, 0, 0);
  const Variant date = RoundTrip(6, Variant::FromDate(when));
  EXPECT_EQ(date.VarType(), varDate);
  EXPECT_DOUBLE_EQ(date.AsDateTime(), when);
  const TBcd bcd = StrToBcd(u"12345.678");
  const Variant b = RoundTrip(21, Variant(bcd));
  EXPECT_EQ(b.VarType(), varFMTBcd);
  EXPECT_EQ(BcdCompare(b.AsBcd(), bcd), 0);
  const TSQLTimeStamp ts{2024, 5, 17, 8, 30, 15, 250};
  const Variant t = RoundTrip(23, Variant(ts));
  EXPECT_EQ(t.VarType(), varSQLTimeStamp);
  // Fractions and Year are the two ends of the structure, so a layout that lost either its first
  // or its last member would show here.
  EXPECT_EQ(t.AsSQLTimeStamp().Fractions, 250u);
  EXPECT_EQ(t.AsSQLTimeStamp().Year, 2024);
}

TEST_F(FieldVariants, ShortIntegerReadsItsFirstByteOnly) {
  // Fields() counts from 0 while field numbers count from 1, so this is field 2, the short
  // integer. With two bytes of size the field accepts 0x1FF, or 511, in the next line.
  store.Fields()[1]->SetSize(2);
  store.PutFieldAsVariant(2, buf, Variant(int32_t(0x1FF)));
  EXPECT_EQ(store.GetFieldAsVariant(2, buf).AsInteger(), -1);  // the low byte 0xFF, signed
}

TEST_F(FieldVariants, RefusedConversions) {
  struct Case {
    int fieldNo;
    Variant in;
  } cases[] = {
      {3, Variant(u"12")},            // small integers take integer types only
      {7, Variant(1.5)},              // so do words
      {8, Variant(int32_t(1))},       // booleans take booleans only
      {9, Variant(int32_t(5))},       // 64-bit fields take 64-bit integers only
      {17, Variant(int32_t(5))},      // long words take long words only
      {4, Variant(true)},
      {4, Variant(u"12.5")},          // not an integer text
      {3, Variant(int32_t(70000))},   // out of the type's range
      {24, Variant(int32_t(1))},      // no storage rules for arrays
  };
  for (const Case& c : cases) {
    // A refused put must also leave the field null. Fields 3 and 4 occur in several rows, and that
    // works because no row here ever succeeds and the record starts with nulls.
    EXPECT_THROW(store.PutFieldAsVariant(c.fieldNo, buf, c.in), EConvertError) << c.fieldNo;
    EXPECT_TRUE(store.GetNull(c.fieldNo, buf)) << c.fieldNo;
  }
  // The loop has already shown that this same put throws, so this block is only about the wording
  // of the message.
  try {
    store.PutFieldAsVariant(3, buf, Variant(u"12"));
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot convert type");
  }
  // The blob is filled through its own object instead of a Variant, so the error below comes from
  // reading the field and not from writing it.
  store.GetBlob(10, buf)->SetAsAnsiString("x");
  try {
    store.GetFieldAsVariant(10, buf);  // a binary blob has no Variant form
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot convert type 13");
  }
}

// Byte fields report a wrong shape as a failed assertion, not as a conversion error. Field 14 has
// the fixed length 3, so two bytes are refused. Field 15 has a maximum of 4: five bytes are
// refused, while fewer are accepted.
TEST_F(FieldVariants, BytesOfTheWrongShapeAreAssertions) {
  EXPECT_THROW(store.PutFieldAsVariant(14, buf, Variant(u"abc")), EAssertionFailed);
  EXPECT_THROW(store.PutFieldAsVariant(14, buf, Variant(TBytes{1, 2})), EAssertionFailed);
  EXPECT_THROW(store.PutFieldAsVariant(15, buf, Variant(TBytes{1, 2, 3, 4, 5})),
               EAssertionFailed);
  // Zero bytes are within the maximum of a variable-length field, and they come back as an empty
  // array.
  store.PutFieldAsVariant(15, buf, Variant(TBytes{}));
  EXPECT_EQ(store.GetFieldAsVariant(15, buf).AsBytes(), TBytes{});
}

// Null and the unassigned Variant are different values but have the same effect on a field. A 1 is
// put before each of them, so the null seen afterwards must come from the second put and not from
// the fresh record.
TEST_F(FieldVariants, NullAndUnassignedSetNull) {
  store.PutFieldAsVariant(4, buf, Variant(int32_t(1)));
  store.PutFieldAsVariant(4, buf, Variant::Null());
  EXPECT_TRUE(store.GetNull(4, buf));
  EXPECT_TRUE(store.GetFieldAsVariant(4, buf).IsNull());
  store.PutFieldAsVariant(4, buf, Variant(int32_t(1)));
  store.PutFieldAsVariant(4, buf, Variant());
  EXPECT_TRUE(store.GetNull(4, buf));
}

TEST_F(FieldVariants, TextsTrimByOption) {
  store.PutFieldAsVariant(1, buf, Variant("ab   "));
  EXPECT_TRUE(store.GetFieldAsVariant(1, buf) == Variant("ab   "));
  // Nothing is put again before the next read, so the same stored text reads as five characters
  // without the option and as two with it. Trimming the narrow text therefore happens on reading,
  // and the stored spaces stay.
  store.SetTrimVarChar(true);
  EXPECT_TRUE(store.GetFieldAsVariant(1, buf) == Variant("ab"));
  store.PutFieldAsVariant(18, buf, Variant(u"жа  "));
  EXPECT_TRUE(store.GetFieldAsVariant(18, buf) == Variant(u"жа"));
}

TEST_F(FieldVariants, VariantFieldExternalFormAndSharing) {
  const Variant v(u"вредност");
  // The external form of a variant field is a Variant itself: PutField takes a pointer to one, and
  // GetField fills one through the pointer it is given.
  store.PutField(12, buf, false, &v);
  Variant out;
  bool blank;
  store.GetField(12, buf, &out, blank);
  EXPECT_FALSE(blank);
  EXPECT_TRUE(out == v);
  // A copy of the record shares the object; AddRef keeps it alive for both.
  uint8_t* copy = store.AllocRecBuf();
  // The byte copy duplicates the pointer in the slot but not the reference count, so until
  // AddRefComplexFields runs, two records point to an object counted for one.
  std::memcpy(copy, buf.get(), static_cast<size_t>(store.RecordSize()));
  store.AddRefComplexFields(copy);
  // This gives up the copy's reference alone. Without the AddRef before it, the object would be
  // released here and the next read from buf would use freed memory.
  store.FreeComplexFields(copy, true);
  EXPECT_TRUE(store.GetFieldAsVariant(12, buf) == v);
  store.FreeRecBuf(copy);
}

TEST(ComplexValues, CopyGivesTheDestinationItsOwnValues) {
  TestStore store({{u"V", dtVariant}, {u"T", dtExtWideString, 20}, {u"B", dtExtVarBytes, 8}});
  store.InitFields();
  RecBuf a(store), b(store);
  store.PutFieldAsVariant(1, a, Variant(int32_t(5)));
  store.PutFieldAsVariant(2, a, Variant(u"текст"));
  store.PutFieldAsVariant(3, a, Variant(TBytes{1, 2}));
  // The destination begins with 0, so the 5 read from it later can only have come from the copy.
  store.PutFieldAsVariant(1, b, Variant(int32_t(0)));
  // The null flags follow the data area, one byte for each of the three fields. They are copied by
  // hand so that b's fields count as filled when they are read below.
  std::memcpy(b.get() + store.DataSize(), a.get() + store.DataSize(), 3);  // null bytes
  store.CopyComplexFields(a, b, false);
  // Changing the source after the copy tells real copies from shared pointers: b must still hold
  // the old text.
  store.PutFieldAsVariant(2, a, Variant(u"друго"));
  EXPECT_TRUE(store.GetFieldAsVariant(1, b) == Variant(int32_t(5)));
  EXPECT_TRUE(store.GetFieldAsVariant(2, b) == Variant(u"текст"));
  EXPECT_EQ(store.GetFieldAsVariant(3, b).AsBytes(), (TBytes{1, 2}));
  EXPECT_THROW(store.CopyComplexFields(a, b, true), EAssertionFailed);
}

// GetComparableValue returns a pointer either into the record or to a value made for the call, and
// inPlace says which. A value that was made must be handed to FreeComparableValue, and one in
// place must not. The type it reports is the one to compare as, which can differ from the field's
// own: the extended string reports dtString.
TEST(ComplexValues, ComparableValues) {
  TestStore store({{u"ES", dtExtString, 20},
                   {u"BY", dtBytes, 3},
                   {u"BCD", dtBCD},
                   {u"D", dtDate},
                   {u"M", dtWideMemo},
                   {u"EW", dtExtWideString, 20}});
  store.InitFields();
  RecBuf buf(store);
  store.PutFieldAsVariant(1, buf, Variant("текст"));
  store.PutFieldAsVariant(2, buf, Variant(TBytes{7, 8, 9}));
  store.PutFieldAsVariant(3, buf, Variant(Currency::FromRaw(25000)));
  store.PutFieldAsVariant(4, buf, Variant::FromDate(45000.0));
  store.PutFieldAsVariant(5, buf, Variant(u"белешка"));
  bool inPlace, isNull;
  TDataTypeCode type;
  const void* v = store.GetComparableValue(buf, store.Fields()[0], inPlace, isNull, type);
  EXPECT_TRUE(inPlace);
  EXPECT_EQ(type, dtString);
  EXPECT_STREQ(static_cast<const char*>(v), "текст");
  v = store.GetComparableValue(buf, store.Fields()[1], inPlace, isNull, type);
  EXPECT_FALSE(inPlace);
  const auto* bytes = static_cast<const uint8_t*>(v);
  // The made value starts with the length 3 and has its last data byte, 9, at index 4, so the data
  // 7, 8, 9 begins at index 2.
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[4], 9);
  TData::FreeComparableValue(v);
  v = store.GetComparableValue(buf, store.Fields()[2], inPlace, isNull, type);
  // A Currency holds ten-thousandths, so the raw 25000 is 2.5, and it is handed out for comparison
  // as a double.
  EXPECT_EQ(*static_cast<const double*>(v), 2.5);
  TData::FreeComparableValue(v);
  v = store.GetComparableValue(buf, store.Fields()[3], inPlace, isNull, type);
  EXPECT_TRUE(inPlace);
  double date;  // values in place keep the record's alignment: read them by copying
  std::memcpy(&date, v, sizeof date);
  EXPECT_EQ(date, 45000.0);
  v = store.GetComparableValue(buf, store.Fields()[4], inPlace, isNull, type);
  // The wide memo is compared as narrow text, so its UTF-16 content is converted into a new
  // string, which has to be freed.
  EXPECT_EQ(type, dtString);
  EXPECT_STREQ(static_cast<const char*>(v), "белешка");
  TData::FreeComparableValue(v);
  v = store.GetComparableValue(buf, store.Fields()[5], inPlace, isNull, type);
  // Field 6 was never put. A null still yields a usable pointer, to an empty wide string, so a
  // caller can read it without testing for nullptr first.
  EXPECT_TRUE(isNull);
  EXPECT_EQ(type, dtWideString);
  EXPECT_EQ(*static_cast<const char16_t*>(v), 0);
}

TEST(ComplexValues, AddRefOfAMissingObjectIsAnAssertion) {
  TestStore store({{u"NOTE", dtMemo}});
  store.InitFields();
  uint8_t* buf = store.AllocRecBuf();
  store.InitRecord(buf);
  store.CreateComplexFields(buf, false);  // no blob created
  try {
    store.AddRefComplexFields(buf);
    FAIL();
  } catch (const EAssertionFailed& e) {
    // Searching backwards from position 0 can only match at the start, so this tests a prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(e.Message().rfind(u"Shared object for NOTE=nil", 0), 0u);
  }
  try {
    store.GetBlob(1, buf);
    FAIL();
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message().rfind(u"Object for field NOTE(1) = nil", 0), 0u);
  }
  // No object was ever made for this record, so there is only the buffer itself to give back.
  store.FreeRecBuf(buf);
}

}  // namespace

namespace {

// What a record's slot for the field holds by reference: null, or the object (a blob with its
// encoding); plain fields by their bytes, which making the values must leave alone.
std::string SlotContent(TData& store, int index, const uint8_t* buf) {
  const TFieldDesc* field = store.Fields()[index];
  const uint8_t* slot = buf + field->Offset();
  switch (field->DataType()) {
    case dtBlob: case dtMemo: case dtWideMemo: case dtVariant:
    case dtExtString: case dtExtVarBytes: case dtExtWideString: {
      void* pointer;
      // The slot may lie at any offset, so the pointer is copied out and not read through a cast,
      // which could be misaligned.
      std::memcpy(&pointer, slot, sizeof pointer);
      if (!pointer) return "null";
      if (field->DataType() == dtVariant) return "object";
      // Only blob slots may be cast to TBlob below. Variants and the extended types hold other
      // things behind their pointers, so they have to leave before that line.
      if (!store.IsBlobFieldType(field->DataType())) return "heap value";
      return static_cast<TBlob*>(pointer)->IsUnicode() ? "blob utf-16" : "blob bytes";
    }
    default:
      return std::string(reinterpret_cast<const char*>(slot), static_cast<size_t>(field->Size()));
  }
}

// Fields of calculation kind 2 are passed over, so the result can be shorter than fieldCount. The
// caller gives the count so that a field added after the record was laid out, which has no bytes
// in buf, is not read.
std::vector<std::string> SlotContents(TData& store, int fieldCount, const uint8_t* buf) {
  std::vector<std::string> slots;
  for (int i = 0; i < fieldCount; ++i)
    if (store.Fields()[i]->CalcKind() != 2) slots.push_back(SlotContent(store, i, buf));
  return slots;
}

}  // namespace

// A new record gets an object in each slot that holds one (a blob only when asked for), and
// freeing it empties those slots, whether the store goes by the list its layout made or, its
// fields having changed since, makes the list again: the same for each mix of kinds.
TEST(ComplexValues, ANewRecordGetsAndLosesItsObjectsByEitherRoute) {
  struct Case {
    std::vector<Column> columns;
    // What each slot outside the calculated area holds once made, with blobs and without
    // ("plain": the bytes the record had before, untouched).
    std::vector<std::string> withBlobs, withoutBlobs;
  };
  const std::string plain = "plain";
  // The second case has five columns but expects three slots, because C2 and C3 are of kind 2 and
  // are left out, while C1 and V of kind 1 are listed.
  const std::vector<Case> cases = {
      {{{u"I", dtInteger}, {u"M", dtMemo}, {u"V", dtVariant}, {u"S", dtExtString},
        {u"W", dtWideMemo}, {u"B", dtExtVarBytes}, {u"X", dtExtWideString}, {u"BL", dtBlob},
        {u"F", dtFloat}},
       {plain, "blob bytes", "object", "null", "blob utf-16", "null", "null", "blob bytes",
        plain},
       {plain, "null", "object", "null", "null", "null", "null", "null", plain}},
      {{{u"M", dtMemo}, {u"C1", dtMemo, 0, 1}, {u"C2", dtMemo, 0, 2}, {u"C3", dtInteger, 0, 2},
        {u"V", dtVariant, 0, 1}},
       {"blob bytes", "blob bytes", "object"},
       {"null", "null", "object"}},
      {{{u"V", dtVariant}}, {"object"}, {"object"}},
      {{{u"I", dtInteger}, {u"C", dtInteger, 0, 2}}, {plain}, {plain}},
      {{{u"I", dtInteger}, {u"C", dtFloat, 0, 1}}, {plain, plain}, {plain, plain}},
  };
  for (const Case& c : cases) {
    bool anyCalc = false;
    for (const Column& column : c.columns) anyCalc = anyCalc || column.calcKind != 0;
    for (bool withBlob : {true, false}) {
      // Five cases, each with and without blobs and with the field list untouched or changed, make
      // 20 separate stores.
      for (bool fieldsChanged : {false, true}) {
        SCOPED_TRACE(testing::Message() << "first column " << UTF8Encode(c.columns[0].name)
                                        << ", with blobs " << withBlob << ", fields changed "
                                        << fieldsChanged);
        TestStore store(c.columns);
        store.InitFields();
        // Taken before EXTRA is added, so the slot lists cover the same fields on both routes.
        const int count = store.Fields().Count();
        EXPECT_EQ(store.LaidOutWithoutCalcFields(), !anyCalc);
        uint8_t* buf = store.AllocRecBuf();
        store.InitRecord(buf);
        if (fieldsChanged) {
          // A plain field added by hand after the layout (and after the record was laid out):
          // the store no longer trusts its list.
          TFieldDesc* extra = store.GetFieldDescClass()();
          extra->SetName(u"EXTRA");
          extra->SetDataType(dtInteger);
          store.Fields().Add(extra);
          EXPECT_FALSE(store.LaidOutWithoutCalcFields());
        }
        const std::vector<std::string> before = SlotContents(store, count, buf);
        std::vector<std::string> made = withBlob ? c.withBlobs : c.withoutBlobs;
        std::vector<std::string> freed(made.size(), "null");
        // Each "plain" mark is replaced by the bytes found beforehand, in both expectations, since
        // neither making nor freeing may touch them. The second bound keeps a list of the wrong
        // length from being read past its end, and the comparison below then reports it.
        for (size_t i = 0; i < made.size() && i < before.size(); ++i) {
          if (made[i] == plain) made[i] = freed[i] = before[i];
        }
        store.CreateComplexFields(buf, withBlob);
        EXPECT_EQ(SlotContents(store, count, buf), made);
        // Freed with the same flag as it was made with. Without blobs, their slots were null all
        // along, so "null" is expected in both runs.
        store.FreeComplexFields(buf, withBlob);
        EXPECT_EQ(SlotContents(store, count, buf), freed);
        store.FreeRecBuf(buf);
      }
    }
  }
}
