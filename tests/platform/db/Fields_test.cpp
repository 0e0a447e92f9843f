// Field conversions as tables: null values, empty text, float to integer rounding, text under two
// locales, Cyrillic text, and the native buffer forms the record store meets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FMTBcd.h"
#include "tests/support/ScriptedDataSet.h"
#include "tests/platform/rtl/FormatSettingsFixture.h"

namespace {

// One appended record of a scripted dataset, with a column for each entry below, carries most of
// these tests: they set a field, then compare its accessors, its display and edit text, or the
// bytes of its stored cell. The fixture opens and appends beforehand, so values can be set at
// once. Reading bytes needs a post first, and seeing an old value needs a post followed by an
// edit. The format settings are shared state that text conversions read, so a test that switches
// locale changes what its later lines mean. The closing test uses a dataset of its own without
// columns and compares cached field lists with a walk.
std::vector<TColumn> AllTypes() {
  return {{u"S", ftString, 5},     {u"W", ftWideString, 6}, {u"SI", ftSmallint},
          {u"I", ftInteger},       {u"WD", ftWord},         {u"L", ftLargeint},
          {u"A", ftAutoInc},       {u"F", ftFloat},         {u"C", ftCurrency},
          {u"B", ftBCD, 2},        {u"FB", ftFMTBcd, 4},    {u"BO", ftBoolean},
          {u"D", ftDate},          {u"T", ftTime},          {u"DT", ftDateTime},
          {u"BY", ftBytes, 4},     {u"VB", ftVarBytes, 4},  {u"M", ftMemo},
          {u"G", ftGuid, 38}};
}

class FieldFixture : public ::testing::Test {
 protected:
  // The settings are replaced first so that text conversions start out invariant. Append needs the
  // open dataset, and it leaves the record in an editing state, without which setters are refused.
  void SetUp() override {
    FormatSettings() = TFormatSettings::Invariant();
    ds.Open();
    ds.Append();
  }
  // Tests cast the result to a concrete field class, which holds only while AllTypes keeps the
  // matching type: the cast of F(u"F") to TFloatField needs that column to stay ftFloat.
  TField* F(const char16_t* name) { return ds.FieldByName(name); }
  // The stored bytes of a column after posting the record.
  TBytes Stored(const char16_t* name) {
    // Posting just when the dataset is not browsing lets several reads follow one another: the
    // first posts the record, the later ones find it stored.
    if (ds.State() != dsBrowse) ds.Post();
    // The appended record is the last row. FieldNo counts from 1 and the cells from 0, so column
    // I, fourth in AllTypes, is cell 3.
    const auto& cell = ds.Rows().back()[F(name)->FieldNo() - 1];
    return cell.Present ? cell.Bytes : TBytes();
  }
  // Reads the first sizeof(T) stored bytes as a T. T must match the column's native form, since
  // the bytes are copied without conversion; memcpy also spares the byte buffer any alignment
  // demand.
  template <class T>
  T StoredAs(const char16_t* name) {
    TBytes bytes = Stored(name);
    T value{};
    EXPECT_GE(bytes.size(), sizeof(T));
    // EXPECT_GE reports a short buffer but does not stop the function, so the size is tested again
    // before copying. A null cell gives no bytes and therefore a zero value beside the failure.
    if (bytes.size() >= sizeof(T)) std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
  }

  // Declared before the dataset, so it is constructed earlier and destroyed later, and it exists
  // before SetUp replaces the settings.
  TFormatSettingsGuard guard;
  TScriptedDataSet ds{nullptr, AllTypes()};
};

// DataSize is the size of the native buffer, not the column's Size. S has 5 bytes and a
// terminator, 6; W has (6 + 1) units of 2 bytes, 14; VB has 4 bytes after a 2-byte length, 6; G
// has 38 + 1, 39. Both BCD kinds take 34, and a memo 0, because its content goes through a blob
// stream.
TEST_F(FieldFixture, DefaultFieldsHaveTheClassOfTheirType) {
  struct TCase {
    const char16_t* Name;
    const char* ClassName;
    int DataSize;
    TAlignment Alignment;
  } cases[] = {
      {u"S", "TStringField", 6, taLeftJustify},     {u"W", "TWideStringField", 14, taLeftJustify},
      {u"SI", "TSmallintField", 2, taRightJustify}, {u"I", "TIntegerField", 4, taRightJustify},
      {u"WD", "TWordField", 2, taRightJustify},     {u"L", "TLargeintField", 8, taRightJustify},
      {u"A", "TAutoIncField", 4, taRightJustify},   {u"F", "TFloatField", 8, taRightJustify},
      {u"C", "TCurrencyField", 8, taRightJustify},  {u"B", "TBCDField", 34, taRightJustify},
      {u"FB", "TFMTBCDField", 34, taRightJustify},  {u"BO", "TBooleanField", 2, taLeftJustify},
      {u"D", "TDateField", 4, taLeftJustify},       {u"T", "TTimeField", 4, taLeftJustify},
      {u"DT", "TDateTimeField", 8, taLeftJustify},  {u"BY", "TBytesField", 4, taLeftJustify},
      {u"VB", "TVarBytesField", 6, taLeftJustify},  {u"M", "TMemoField", 0, taLeftJustify},
      {u"G", "TGuidField", 39, taLeftJustify},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Name));
    EXPECT_EQ(UTF8Encode(F(c.Name)->ClassName()), c.ClassName);
    EXPECT_EQ(F(c.Name)->DataSize(), c.DataSize);
    EXPECT_EQ(F(c.Name)->Alignment(), c.Alignment);
  }
  // The column definition does not ask for this; it comes with the auto-increment field itself.
  EXPECT_TRUE(F(u"A")->ReadOnly());
  EXPECT_TRUE(F(u"M")->IsBlob());
}

// No setter has run since Append, so each column is still null. Value must tell null apart from
// zero or empty text, while the typed accessors give a plain default instead of throwing.
TEST_F(FieldFixture, NullReadsAsEmptyZeroFalseAndNull) {
  for (TField* field : *ds.Fields()) {
    SCOPED_TRACE(UTF8Encode(field->FieldName()));
    EXPECT_TRUE(field->IsNull());
    EXPECT_EQ(field->AsString(), u"");
    EXPECT_TRUE(field->Value().IsNull());
    // A record being appended has no earlier stored value, so OldValue is null as well.
    EXPECT_TRUE(field->OldValue().IsNull());
  }
  for (const char16_t* name : {u"SI", u"I", u"WD", u"L", u"A", u"F", u"C", u"B", u"FB"}) {
    SCOPED_TRACE(UTF8Encode(name));
    EXPECT_EQ(F(name)->AsInteger(), 0);
    EXPECT_EQ(F(name)->AsLargeInt(), 0);
    EXPECT_EQ(F(name)->AsFloat(), 0.0);
    EXPECT_EQ(F(name)->AsCurrency(), Currency());
    // The display text separates null from a stored 0, which AsInteger cannot do.
    EXPECT_EQ(F(name)->DisplayText(), u"");
  }
  for (const char16_t* name : {u"D", u"T", u"DT"}) {
    EXPECT_EQ(F(name)->AsDateTime(), 0.0);
    EXPECT_EQ(F(name)->DisplayText(), u"");
  }
  EXPECT_FALSE(F(u"BO")->AsBoolean());
  EXPECT_EQ(F(u"BO")->DisplayText(), u"");
  // Text fields read as numbers give 0 while null, not a conversion error.
  EXPECT_EQ(F(u"W")->AsInteger(), 0);
  EXPECT_FALSE(F(u"S")->AsBoolean());
  // What a grid shows for a value it cannot show as text.
  EXPECT_EQ(F(u"M")->DisplayText(), u"(Memo)");
  EXPECT_EQ(F(u"BY")->DisplayText(), u"(Bytes)");
}

// Each row first proves that its text is stored and read back in the same spelling, then that
// empty text makes the field null and not zero. The order matters: on a field still null from
// Append the last check would prove nothing.
TEST_F(FieldFixture, EmptyTextClearsFieldsThatHoldNoText) {
  // The texts are spelt as the invariant settings write them, since AsString must return them
  // unchanged. 65535 is the top of a word, and -9000000000 does not fit 32 bits.
  struct TCase {
    const char16_t* Name;
    const char16_t* Value;
  } cases[] = {{u"SI", u"7"},     {u"I", u"-12"},         {u"WD", u"65535"},
               {u"L", u"-9000000000"}, {u"F", u"2.25"},   {u"C", u"3.5"},
               {u"B", u"4.75"},   {u"FB", u"-1.0625"},    {u"BO", u"True"},
               {u"D", u"02/29/2024"}, {u"T", u"13:05:09"}, {u"DT", u"02/29/2024 13:05:09"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Name));
    F(c.Name)->SetAsString(c.Value);
    EXPECT_FALSE(F(c.Name)->IsNull());
    EXPECT_EQ(F(c.Name)->AsString(), c.Value);
    F(c.Name)->SetAsString(u"");
    EXPECT_TRUE(F(c.Name)->IsNull());
  }
  // A text field keeps an empty text as a value.
  for (const char16_t* name : {u"S", u"W"}) {
    F(name)->SetAsString(u"");
    EXPECT_FALSE(F(name)->IsNull());
    EXPECT_EQ(F(name)->AsString(), u"");
  }
  // Clear works on every kind, Value Null too.
  F(u"I")->SetAsInteger(5);
  // The 5 stored just before makes the field non-null, so the null seen afterwards comes from
  // assigning Null.
  F(u"I")->SetValue(Variant::Null());
  EXPECT_TRUE(F(u"I")->IsNull());
  // W holds the empty text from the loop above, so this is a step from an empty value to no value.
  F(u"W")->Clear();
  EXPECT_TRUE(F(u"W")->IsNull());
}

// A tie goes to the even neighbour: 1.5 and 2.5 both give 2, 3.5 gives 4, and -2.5 gives -2. The
// rows 2.4999999 and 2.5000001 show that only an exact half is a tie.
TEST_F(FieldFixture, FloatsBecomeIntegersRoundedHalfToEven) {
  struct TCase {
    double Value;
    int32_t Expected;
  } cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},         {3.5, 4},        {-0.5, 0},
               {-1.5, -2}, {-2.5, -2}, {2.4999999, 2},   {2.5000001, 3},  {-7.7, -8},
               {1e9, 1000000000}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    F(u"I")->SetAsFloat(c.Value);
    EXPECT_EQ(F(u"I")->AsInteger(), c.Expected);
    F(u"L")->SetAsFloat(c.Value);
    EXPECT_EQ(F(u"L")->AsLargeInt(), c.Expected);
    // The float field keeps the fraction and rounds when read as an integer, whereas the integer
    // fields above round when the value is set.
    F(u"F")->SetAsFloat(c.Value);
    EXPECT_EQ(F(u"F")->AsInteger(), c.Expected);
    // Assigning through a variant must round the same way as SetAsFloat.
    F(u"I")->SetValue(Variant(c.Value));
    EXPECT_EQ(F(u"I")->AsInteger(), c.Expected);
  }
  // Two decimals hold 2.5 exactly, so the rounding happens in AsInteger and follows the same rule:
  // 2.5 gives 2 and 3.5 gives 4.
  F(u"B")->SetAsCurrency(Currency::FromDouble(2.5));
  EXPECT_EQ(F(u"B")->AsInteger(), 2);
  F(u"B")->SetAsCurrency(Currency::FromDouble(3.5));
  EXPECT_EQ(F(u"B")->AsInteger(), 4);
}

// Each setter must throw with a message naming the field, and must leave the field as it was.
// Several rows use the same column, which works because a refused value leaves it null for the
// next row.
TEST_F(FieldFixture, ValuesOutsideTheRangeAreRefusedWithTheFieldsMessage) {
  // A fraction is rounded before its range is checked: 32767.5 is a tie that goes to the even
  // 32768, one past the limit, and the message shows the rounded number. Text is refused whole, so
  // 12a does not become 12.
  struct TCase {
    const char16_t* Name;
    std::function<void(TField*)> Set;
    const char16_t* Message;
  } cases[] = {
      {u"SI", [](TField* f) { f->SetAsInteger(32768); },
       u"32768 is not a valid value for field 'SI'. The allowed range is -32768 to 32767"},
      {u"SI", [](TField* f) { f->SetAsFloat(32767.5); },
       u"32768 is not a valid value for field 'SI'. The allowed range is -32768 to 32767"},
      {u"WD", [](TField* f) { f->SetAsInteger(-1); },
       u"-1 is not a valid value for field 'WD'. The allowed range is 0 to 65535"},
      {u"I", [](TField* f) { f->SetAsLargeInt(int64_t{1} << 31); },
       u"2147483648 is not a valid value for field 'I'. The allowed range is -2147483648 to "
       u"2147483647"},
      {u"I", [](TField* f) { f->SetAsString(u"12a"); },
       u"'12a' is not a valid integer value for field 'I'"},
      {u"F", [](TField* f) { f->SetAsString(u"1,5"); },
       u"'1,5' is not a valid floating point value for field 'F'"},
      {u"BO", [](TField* f) { f->SetAsString(u"maybe"); },
       u"'maybe' is not a valid boolean value for field 'BO'"},
      {u"I", [](TField* f) { f->SetAsBoolean(true); },
       u"Cannot access field 'I' as type Boolean"},
      {u"BY", [](TField* f) { f->SetAsBytes(TBytes(5, 1)); },
       u"Invalid variant type or size for field 'BY'"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Message));
    try {
      c.Set(F(c.Name));
      // Records the failure without leaving the test, so the remaining rows still run.
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_TRUE(F(c.Name)->IsNull()) << "nothing was stored";
  }
  // A field's own range narrows the type's.
  auto* field = static_cast<TIntegerField*>(F(u"I"));
  // The limits are inclusive: with 1 and 10 set, 11 throws though it fits the type, and 10 is
  // stored.
  field->SetMinValue(1);
  field->SetMaxValue(10);
  EXPECT_THROW(field->SetAsInteger(11), EDatabaseError);
  field->SetAsInteger(10);
  EXPECT_EQ(field->AsInteger(), 10);
}

// The values are set once and only the settings change between the checks, so a difference in text
// comes from the locale at the time of reading and not from what was stored.
TEST_F(FieldFixture, TextUnderTwoLocales) {
  F(u"D")->SetAsDateTime(EncodeDate(2024, 2, 29));
  F(u"T")->SetAsDateTime(EncodeTime(13, 5, 9, 0));
  F(u"DT")->SetAsDateTime(EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 9, 0));
  F(u"F")->SetAsFloat(1234.5);
  // The comma and point in a picture stand for the separators of the current settings: 1234.5
  // shows as 1,234.50 or as 1.234,50.
  static_cast<TFloatField*>(F(u"F"))->SetDisplayFormat(u"###,###,##0.00");
  F(u"C")->SetAsFloat(1234.5);
  // Must come before the locale changes, because typed text is read under the current settings and
  // here the point is the decimal separator.
  F(u"FB")->SetAsString(u"-12.5");
  struct TCase {
    const char16_t* Name;
    const char16_t* Invariant;
    const char16_t* Macedonian;
  } cases[] = {
      {u"D", u"02/29/2024", u"29.02.2024"},
      {u"T", u"13:05:09", u"13:05:09"},
      {u"DT", u"02/29/2024 13:05:09", u"29.02.2024 13:05:09"},
      {u"F", u"1,234.50", u"1.234,50"},
      {u"C", u"\u00A41,234.50", u"1.234,50 ден."},
      {u"FB", u"-12.5", u"-12,5"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Name));
    // Set again for each row, since the row before left the Macedonian settings in force.
    FormatSettings() = TFormatSettings::Invariant();
    EXPECT_EQ(F(c.Name)->DisplayText(), c.Invariant);
    // These settings stay in force after the loop, and the checks below it depend on that.
    FormatSettings() = MacedonianSettings();
    EXPECT_EQ(F(c.Name)->DisplayText(), c.Macedonian);
  }
  // Editing text shows money without the currency sign; without an EditFormat the display
  // picture serves editing too.
  EXPECT_EQ(F(u"C")->Text(), u"1234,50");
  EXPECT_EQ(F(u"F")->Text(), u"1.234,50");
  static_cast<TFloatField*>(F(u"F"))->SetEditFormat(u"0.###");
  // The edit picture now takes over from the display picture: no grouping, and # drops unused
  // decimals, so 1234.5 reads 1234,5.
  EXPECT_EQ(F(u"F")->Text(), u"1234,5");
  // Midnight leaves the time out of a date-time's text.
  F(u"DT")->SetAsDateTime(EncodeDate(2024, 3, 1));
  EXPECT_EQ(F(u"DT")->DisplayText(), u"01.03.2024");
  // Typed text is read in the locale.
  F(u"D")->SetAsString(u"1.3.2024");
  // The day comes first in this locale, so the text is 1 March and not 3 January.
  EXPECT_EQ(F(u"D")->AsDateTime(), EncodeDate(2024, 3, 1));
  F(u"F")->SetAsString(u"-1234,25");
  EXPECT_EQ(F(u"F")->AsFloat(), -1234.25);
  F(u"B")->SetAsString(u"4,75");
  EXPECT_EQ(F(u"B")->AsCurrency(), Currency::FromDouble(4.75));
  // The text has the right form but names a day that February lacks. A date field reports this as
  // a conversion error, unlike the number fields, which throw EDatabaseError.
  EXPECT_THROW(F(u"D")->SetAsString(u"31.02.2024"), EConvertError);
}

TEST_F(FieldFixture, CyrillicText) {
  // UTF-16 text keeps every character; Size counts UTF-16 units.
  F(u"W")->SetAsString(u"Скопје");
  EXPECT_EQ(F(u"W")->AsString(), u"Скопје");
  EXPECT_EQ(F(u"W")->Value(), Variant(String(u"Скопје")));
  F(u"W")->SetAsString(u"Македонија");
  // The word has 10 UTF-16 units and the column takes 6, so the first six letters remain.
  EXPECT_EQ(F(u"W")->AsString(), u"Македо") << "cut at Size characters";
  // 8-bit text holds UTF-8: Size is bytes, and a value is never cut inside a character.
  F(u"S")->SetAsString(u"Жж");
  EXPECT_EQ(F(u"S")->AsString(), u"Жж");
  F(u"S")->SetAsString(u"Жжж");
  // Each of these letters takes two bytes in UTF-8. Three need 6 bytes and the column has 5, so
  // two are kept and the fifth byte stays unused instead of holding half a letter.
  EXPECT_EQ(F(u"S")->AsString(), u"Жж");
  F(u"S")->SetAsString(u"aЖжж");
  // One byte for the Latin letter and two for each of the next two letters fill the 5 bytes
  // exactly.
  EXPECT_EQ(F(u"S")->AsString(), u"aЖж");
  // Every printable character may be typed into text fields; numbers take digits, signs, the
  // locale's decimal separator and an exponent.
  FormatSettings() = MacedonianSettings();
  // What is valid follows both the field kind and the locale: the float field takes the comma and
  // refuses the point under Macedonian settings, and the exponent letter is accepted for a float
  // but not for an integer.
  struct TCase {
    const char16_t* Name;
    char16_t Char;
    bool Valid;
  } cases[] = {{u"W", u'Ж', true},  {u"S", u'ѓ', true},  {u"M", u'Љ', true},
               {u"W", u'1', true},  {u"I", u'7', true},  {u"I", u'-', true},
               {u"I", u'+', true},  {u"I", u',', false}, {u"I", u'Ж', false},
               {u"I", u'E', false}, {u"F", u',', true},  {u"F", u'.', false},
               {u"F", u'e', true},  {u"B", u',', true},  {u"F", u'Ж', false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Name) + " " + UTF8Encode(String(1, c.Char)));
    EXPECT_EQ(F(c.Name)->IsValidChar(c.Char), c.Valid);
  }
}

// Text is compared without case against the start of each name, so t, TR and True all mean true.
TEST_F(FieldFixture, BooleanTextAcceptsLeadingPartsOfItsNames) {
  auto* field = static_cast<TBooleanField*>(F(u"BO"));
  struct TCase {
    const char16_t* Text;
    bool Value;
  } cases[] = {{u"True", true}, {u"t", true}, {u"TR", true}, {u"False", false}, {u"f", false}};
  for (const TCase& c : cases) {
    field->SetAsString(c.Text);
    EXPECT_EQ(field->AsBoolean(), c.Value);
  }
  // The name for true comes first, then the one for false, with a semicolon between. Both reading
  // and writing text use the new pair.
  field->SetDisplayValues(u"Да;Не");
  field->SetAsString(u"д");
  EXPECT_TRUE(field->AsBoolean());
  EXPECT_EQ(field->DisplayText(), u"Да");
  // Typed in capitals, it still matches the second name, and the text read back has the spelling
  // of the name, not of the input.
  field->SetAsString(u"НЕ");
  EXPECT_EQ(field->AsString(), u"Не");
}

// ---- The native forms a descendant stores and hands back.

TEST_F(FieldFixture, DateAndTimeBuffersHoldTimeStampForms) {
  TDateTime day = EncodeDate(2024, 2, 29);
  TDateTime time = EncodeTime(13, 5, 9, 250);
  // The three fields receive the same moment, so what each stores shows which part it keeps.
  F(u"D")->SetAsDateTime(day + time);  // the date part only
  F(u"T")->SetAsDateTime(day + time);  // the time part only
  F(u"DT")->SetAsDateTime(day + time);
  // This first read posts the record; the reads after it work on the stored row.
  EXPECT_EQ(StoredAs<int32_t>(u"D"), 738945) << "days since 0001-01-01, that day being 1";
  // 13 hours are 46800000 ms, 5 minutes 300000 and 9.25 seconds 9250, together 47109250.
  EXPECT_EQ(StoredAs<int32_t>(u"T"), 47109250) << "milliseconds since midnight";
  // Days times 86400000 plus the time of day: 738945 days give 63844848000000, and adding 47109250
  // gives the expected number.
  EXPECT_EQ(StoredAs<double>(u"DT"), 63844895109250.0) << "milliseconds of the time stamp";
  EXPECT_EQ(F(u"D")->AsDateTime(), day);
  EXPECT_EQ(F(u"T")->AsDateTime(), time);
  // Storing whole milliseconds costs the last bits of the fraction of a day, so the comparison
  // needs a tolerance; 1e-9 of a day is under a tenth of a millisecond.
  EXPECT_NEAR(F(u"DT")->AsDateTime(), day + time, 1e-9);
  // A date before 1899-12-30 keeps its day and time.
  ds.Edit();
  // Before day 0 the time of day is the fraction's absolute value.
  TDateTime early = EncodeDate(1800, 1, 1) - EncodeTime(6, 0, 0, 0);
  F(u"DT")->SetAsDateTime(early);
  // Compared exactly, because a quarter of a day has an exact binary form.
  EXPECT_EQ(F(u"DT")->AsDateTime(), early);
  EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn", F(u"DT")->AsDateTime()), u"1800-01-01 06:00");
}

TEST_F(FieldFixture, TextAndNumberBuffersHoldTheirNativeForms) {
  F(u"S")->SetAsString(u"Жa");
  F(u"W")->SetAsString(u"Ж");
  F(u"SI")->SetAsInteger(-2);
  F(u"WD")->SetAsInteger(65535);
  // The integers are picked to need their width: -70000 does not fit 16 bits, and minus 2 to the
  // 40th does not fit 32.
  F(u"I")->SetAsInteger(-70000);
  F(u"L")->SetAsLargeInt(-(int64_t{1} << 40));
  F(u"F")->SetAsFloat(0.1);
  F(u"C")->SetAsFloat(2.75);
  F(u"BO")->SetAsBoolean(true);
  F(u"B")->SetAsString(u"12.34");
  F(u"FB")->SetAsString(u"-98765.4321");
  F(u"BY")->SetAsBytes({1, 2});
  F(u"VB")->SetAsBytes({7, 8, 9});
  ds.Post();
  // The letter takes two UTF-8 bytes and the a one; the rest of the 6-byte buffer is zero. The
  // parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Stored(u"S"), (TBytes{0xD0, 0x96, 'a', 0, 0, 0}));
  // The unit 0x0416 is stored low byte first, and zeros fill the 14 bytes.
  EXPECT_EQ(Stored(u"W"), (TBytes{0x16, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(StoredAs<int16_t>(u"SI"), -2);
  EXPECT_EQ(StoredAs<uint16_t>(u"WD"), 65535);
  EXPECT_EQ(StoredAs<int32_t>(u"I"), -70000);
  EXPECT_EQ(StoredAs<int64_t>(u"L"), -(int64_t{1} << 40));
  // 0.1 has no exact binary form, but the same double must come back bit for bit, so plain
  // equality holds.
  EXPECT_EQ(StoredAs<double>(u"F"), 0.1);
  EXPECT_EQ(StoredAs<double>(u"C"), 2.75);
  // True is checked as non-zero and not as one fixed number.
  EXPECT_NE(StoredAs<uint16_t>(u"BO"), 0);
  TBcd bcd = StoredAs<TBcd>(u"B");
  EXPECT_EQ(BcdToStr(bcd, TFormatSettings::Invariant()), u"12.34");
  EXPECT_EQ(BcdScale(bcd), 2) << "a BCD field's buffer has its Size as decimals";
  EXPECT_EQ(BcdToStr(StoredAs<TBcd>(u"FB"), TFormatSettings::Invariant()), u"-98765.4321");
  EXPECT_EQ(Stored(u"BY"), (TBytes{1, 2, 0, 0}));
  // A variable-length column starts with its length in two bytes, low byte first: 3, 0, then the
  // three bytes and one of padding. The fixed-length one above has no length.
  EXPECT_EQ(Stored(u"VB"), (TBytes{3, 0, 7, 8, 9, 0}));
  // And back: every accessor reads what was stored.
  EXPECT_EQ(F(u"S")->AsString(), u"Жa");
  EXPECT_EQ(F(u"SI")->Value(), Variant(int16_t{-2}));
  EXPECT_EQ(F(u"WD")->AsInteger(), 65535);
  EXPECT_EQ(F(u"B")->AsCurrency(), Currency::FromDouble(12.34));
  // With no stored length the two padding zeros come back as part of the value, while VB below
  // returns just its three bytes.
  EXPECT_EQ(F(u"BY")->AsBytes(), (TBytes{1, 2, 0, 0}));
  EXPECT_EQ(F(u"VB")->AsBytes(), (TBytes{7, 8, 9}));
}

TEST_F(FieldFixture, ValidateSeesTheNewValueAndCanRefuseIt) {
  ds.Post();
  ds.Edit();
  F(u"I")->SetAsInteger(1);
  String seen;
  // While the handler runs, the field's accessors give the proposed value and not the stored one.
  // Throwing from it abandons the assignment.
  F(u"I")->OnValidate = [&](TField* field) {
    seen = field->AsString();
    if (field->AsInteger() < 0) throw EDatabaseError(String(u"must not be negative"));
  };
  F(u"I")->SetAsInteger(5);
  EXPECT_EQ(seen, u"5");
  EXPECT_THROW(F(u"I")->SetAsInteger(-3), EDatabaseError);
  EXPECT_EQ(seen, u"-3");
  EXPECT_EQ(F(u"I")->AsInteger(), 5) << "the refused value was not stored";
  // Clearing runs the handler too. AsInteger gives 0 for null, so the handler does not refuse it,
  // and seen changes from -3 to empty text.
  F(u"I")->Clear();
  EXPECT_EQ(seen, u"") << "a null value validates as null";
}

TEST_F(FieldFixture, ChangeAndTextEventsRunAroundTheValue) {
  int changes = 0;
  F(u"W")->OnChange = [&](TField* field) {
    ++changes;
    EXPECT_EQ(field->AsString(), u"abc") << "OnChange comes after the value is stored";
  };
  F(u"W")->SetAsString(u"abc");
  // One assignment must give exactly one change event.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(ds.Modified());
  // The flag tells which text is wanted, so the two prefixes reveal whether DisplayText or Text
  // made the call.
  F(u"I")->OnGetText = [](TField* field, String& text, bool display) {
    text = (display ? u"#" : u"=") + IntToStr(field->AsInteger());
  };
  // Drops the first character before converting: #42 is not an integer as it stands, so the 42
  // read below proves that SetText went through this handler.
  F(u"I")->OnSetText = [](TField* field, const String& text) {
    field->SetAsInteger(StrToInt(text.substr(1)));
  };
  F(u"I")->SetText(u"#42");
  EXPECT_EQ(F(u"I")->AsInteger(), 42);
  EXPECT_EQ(F(u"I")->DisplayText(), u"#42");
  EXPECT_EQ(F(u"I")->Text(), u"=42");
}

TEST_F(FieldFixture, MemoFieldsGoThroughTheBlobStream) {
  auto* memo = static_cast<TBlobField*>(F(u"M"));
  memo->SetAsString(u"Првa линија\r\nВтора");
  EXPECT_FALSE(memo->IsNull());
  // A memo with content shows capitals, where a null one shows (Memo), so a grid can tell them
  // apart without loading the text.
  EXPECT_EQ(memo->DisplayText(), u"(MEMO)");
  ds.Post();
  EXPECT_EQ(memo->AsString(), u"Првa линија\r\nВтора");
  EXPECT_EQ(memo->Value().VarType(), varString);
  TMemoryStream saved;
  memo->SaveToStream(&saved);
  // The saved stream holds UTF-8, so its size counts bytes: two for each Cyrillic letter, not one
  // per character.
  EXPECT_EQ(saved.Size(), static_cast<int64_t>(UTF8Encode(u"Првa линија\r\nВтора").size()));
  // A cancelled edit keeps the stored text.
  ds.Edit();
  TStringStream replacement(String(u"друго"));
  memo->LoadFromStream(&replacement);
  // Inside the edit the field already reads the new text, although the stored record is untouched
  // and Cancel can still drop it.
  EXPECT_EQ(memo->AsString(), u"друго");
  ds.Cancel();
  EXPECT_EQ(memo->AsString(), u"Првa линија\r\nВтора");
  // Writing outside an edit is refused.
  EXPECT_THROW(memo->SetAsString(u"x"), EDatabaseError);
}

// The first post makes 1 the stored value; within the following edit OldValue keeps giving it
// while Value follows the new one.
TEST_F(FieldFixture, OldValueIsTheValueBeforeTheEdit) {
  F(u"I")->SetAsInteger(1);
  ds.Post();
  ds.Edit();
  F(u"I")->SetAsInteger(2);
  EXPECT_EQ(F(u"I")->OldValue(), Variant(int32_t{1}));
  EXPECT_EQ(F(u"I")->Value(), Variant(int32_t{2}));
  ds.Cancel();
}

// The blob fields and the required fields a post visits are those of the list, in the list's
// order, whatever changed the list or a field since they were last asked for: each step compares
// them with a walk over the list.
TEST(FieldListKinds, FollowTheListThroughEveryChange) {
  // The fields of a dataset's list, which is the list a post asks.
  TScriptedDataSet ds{nullptr, {}};
  const TFields& list = *ds.Fields();
  // The reference answer, computed afresh at each call. The cast accepts descendants, so memo,
  // wide memo and graphic fields all count as blobs.
  auto blobs = [&list] {
    std::vector<TBlobField*> found;
    for (TField* field : list)
      if (auto* blob = dynamic_cast<TBlobField*>(field)) found.push_back(blob);
    return found;
  };
  auto required = [&list] {
    std::vector<TField*> found;
    for (TField* field : list)
      if (field->Required()) found.push_back(field);
    return found;
  };
  auto named = [](TField* field, const char16_t* name) {
    field->SetFieldName(name);
    return field;
  };
  // Created without an owner, the fields are in no list until SetDataSet puts them in one.
  TField* memo = named(new TMemoField(nullptr), u"MEMO");
  TField* number = named(new TIntegerField(nullptr), u"NUMBER");
  TField* wide = named(new TWideMemoField(nullptr), u"WIDE");
  TField* graphic = named(new TGraphicField(nullptr), u"GRAPHIC");
  // The steps build on each other and must run in this order. After the last one the list is WIDE,
  // NUMBER, MEMO, GRAPHIC, so the blobs are WIDE, MEMO, GRAPHIC and the required fields WIDE,
  // MEMO. The memo becomes required while outside the list: it must not show up then, but must
  // once it is back.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"a number first", [&] { number->SetDataSet(&ds); }},
      {"a memo after it", [&] { memo->SetDataSet(&ds); }},
      {"the number made required", [&] { number->SetRequired(true); }},
      {"a wide memo", [&] { wide->SetDataSet(&ds); }},
      {"the wide memo made required", [&] { wide->SetRequired(true); }},
      {"the wide memo moved first", [&] { ds.Fields()->SetFieldIndex(wide, 0); }},
      {"the memo removed", [&] { memo->SetDataSet(nullptr); }},
      {"the removed memo made required", [&] { memo->SetRequired(true); }},
      {"a graphic added", [&] { graphic->SetDataSet(&ds); }},
      {"the memo back at the end", [&] { memo->SetDataSet(&ds); }},
      {"the number no longer required", [&] { number->SetRequired(false); }},
      {"the graphic moved last", [&] { ds.Fields()->SetFieldIndex(graphic, 3); }},
  };
  // Asking before the first step means an empty answer has already been given, so the later
  // answers must notice the change.
  EXPECT_TRUE(list.BlobFields().empty());
  EXPECT_TRUE(list.RequiredFields().empty());
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    step();
    // Both lists are asked after each step, so an answer kept from the step before would show as a
    // difference in content or order.
    EXPECT_EQ(list.BlobFields(), blobs());
    EXPECT_EQ(list.RequiredFields(), required());
  }
  // Emptying the list must also empty both answers, which a moment ago still named fields.
  ds.Fields()->Clear();
  EXPECT_TRUE(list.BlobFields().empty());
  EXPECT_TRUE(list.RequiredFields().empty());
}

}  // namespace
