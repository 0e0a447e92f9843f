// A value set through a field's typed setter (the route every program takes, with its shortcuts
// for date-time conversion and the common states) against the same value handed to the general
// TDataSet::SetFieldData in the field classes' form, and read back through the field against the
// general TDataSet::GetFieldData: every field kind, null and a value, each state, with and
// without handlers, read-only or not, must store and read the same bytes and raise the same
// events and errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/db/FieldsNumeric.h"
#include "platform/rtl/DateTime.h"
#include "tests/Common/MemDS_TestData.h"

namespace {

using namespace memds_test;

// A value of one field kind in the field classes' form, and how a program sets it.
struct KindCase {
  const char* Name;
  TDataTypeCode Code;
  double Value;  // converted to the field's own form
};

// What setting left behind.
struct Outcome {
  String Error;
  std::vector<uint8_t> Bytes;
  bool Null = true;
  bool Modified = false;
  std::vector<String> Validated;  // the value the field showed inside each OnValidate
  int Changes = 0;
  String ReadError;
  std::vector<uint8_t> Read;  // the value read back in the field classes' form, when present

  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << "error '" << UTF8Encode(o.Error) << "' null " << o.Null << " modified " << o.Modified
      << " changes " << o.Changes << " validated";
  for (const String& v : o.Validated) out << " '" << UTF8Encode(v) << "'";
  out << " bytes";
  for (uint8_t b : o.Bytes) out << ' ' << int(b);
  out << " read '" << UTF8Encode(o.ReadError) << "'";
  for (uint8_t b : o.Read) out << ' ' << int(b);
  return out;
}

class SetRoutes : public ::testing::Test {
 protected:
  void SetUp() override {
    store = UseStore(ds,
                     {{u"I32", dtInteger},
                      {u"I16", dtSmallint},
                      {u"I64", dtLargeint},
                      {u"F", dtFloat},
                      {u"B", dtBoolean},
                      {u"DT", dtDateTime},
                      {u"D", dtDate},
                      {u"T", dtTime}});
    ds.Open();
    // One stored record to edit.
    ds.Append();
    ds.FieldByName(u"I32")->SetAsInteger(1);
    ds.FieldByName(u"DT")->SetAsDateTime(45000.25);
    ds.Post();
  }

  // The typed setter a program calls (Clear for null).
  static void SetTyped(TField* field, TDataTypeCode code, bool null, double value) {
    if (null) return field->Clear();
    switch (code) {
      case dtInteger: case dtSmallint: return field->SetAsInteger(static_cast<int32_t>(value));
      case dtLargeint: return field->SetAsLargeInt(static_cast<int64_t>(value));
      case dtBoolean: return field->SetAsBoolean(value != 0);
      case dtFloat: return field->SetAsFloat(value);
      default: return field->SetAsDateTime(value);
    }
  }

  // The same value in the field classes' form, through the base class's general conversion.
  void SetGeneral(TField* field, TDataTypeCode code, bool null, double value) {
    if (null) return ds.TDataSet::SetFieldData(field, nullptr, false);
    alignas(8) uint8_t form[8] = {};
    if (code == dtInteger) {
      const auto v = static_cast<int32_t>(value);
      std::memcpy(form, &v, sizeof v);
    } else if (code == dtSmallint) {
      const auto v = static_cast<int16_t>(value);
      std::memcpy(form, &v, sizeof v);
    } else if (code == dtLargeint) {
      const auto v = static_cast<int64_t>(value);
      std::memcpy(form, &v, sizeof v);
    } else if (code == dtBoolean) {
      const uint16_t v = value != 0 ? 1 : 0;
      std::memcpy(form, &v, sizeof v);
    } else {
      std::memcpy(form, &value, sizeof value);
    }
    ds.TDataSet::SetFieldData(field, form, false);
  }

  // Reads the value back through the field, or through the base class's general conversion.
  void Read(TField* field, bool general, Outcome& outcome) {
    alignas(8) uint8_t form[8] = {};
    bool present = false;
    outcome.ReadError = MessageOf([&] {
      present = general ? ds.TDataSet::GetFieldData(field, form, false)
                        : field->GetData(form, false);
    });
    if (present) outcome.Read.assign(form, form + sizeof form);
  }

  template <class Set>
  Outcome Run(TField* field, TDataSetState state, bool handlers, bool readOnly, bool general,
              Set set) {
    if (state == dsInsert) ds.Append();
    if (state == dsEdit) ds.Edit();
    Outcome outcome;
    if (handlers) {
      field->OnValidate = [&outcome](TField* sender) {
        outcome.Validated.push_back(sender->AsString());
      };
      field->OnChange = [&outcome](TField*) { ++outcome.Changes; };
    }
    field->SetReadOnly(readOnly);
    outcome.Error = MessageOf(set);
    TFieldDesc* desc = store->Fields()[field->FieldNo() - 1];
    if (uint8_t* record = ds.GetActiveRecBuf()) {
      outcome.Bytes.assign(record + desc->Offset(), record + desc->Offset() + desc->Size());
      outcome.Null = store->GetNull(desc->FieldNo(), record);
    }
    outcome.Modified = ds.Modified();
    Read(field, general, outcome);
    field->OnValidate = nullptr;
    field->OnChange = nullptr;
    field->SetReadOnly(false);
    ds.Cancel();
    return outcome;
  }

  TUpdaterLog log;
  TLogDataSet ds{log};
  TRowStore* store = nullptr;
};

TEST_F(SetRoutes, TypedSettersStoreAndNotifyAsTheGeneralConversion) {
  const double ms = 1.0 / 86400000.0;
  const std::vector<KindCase> kinds = {
      {"integer", dtInteger, -70000},
      {"smallint", dtSmallint, -300},
      {"largeint", dtLargeint, 5e12},
      {"float", dtFloat, 100.125},
      {"boolean", dtBoolean, 1},
      {"date-time", dtDateTime, 46366.39583333333},
      {"date-time at half a millisecond", dtDateTime, 46366.0 + 0.5 * ms},
      {"date-time at the end of a day", dtDateTime, 46366.0 + 86399999.6 * ms},
      {"date-time before 1899", dtDateTime, -36522.25},
      {"date-time out of range", dtDateTime, 1e300},
      {"date", dtDate, 46366.75},
      {"date before 1899", dtDate, -1.5},
      {"time", dtTime, 0.39583333333 + 1.5 * ms},
      {"time at the end of a day", dtTime, 46366.0 + 86399999.5 * ms},
  };
  const char* names[] = {"", "I32", "I16", "I64", "F", "B", "DT", "D", "T"};
  for (const KindCase& kind : kinds) {
    TField* field = nullptr;
    for (int i = 1; i <= 8; ++i)
      if (store->Fields()[i - 1]->DataType() == kind.Code) field = ds.FieldByName(
          UTF8ToString(names[i]));
    ASSERT_NE(field, nullptr) << kind.Name;
    for (bool null : {false, true})
      for (TDataSetState state : {dsInsert, dsEdit, dsBrowse})
        for (bool handlers : {false, true})
          for (bool readOnly : {false, true}) {
            SCOPED_TRACE(std::string(kind.Name) + (null ? " null" : " value") + " state " +
                         std::to_string(state) + (handlers ? " handlers" : "") +
                         (readOnly ? " read-only" : ""));
            const Outcome typed = Run(field, state, handlers, readOnly, false, [&] {
              SetTyped(field, kind.Code, null, kind.Value);
            });
            const Outcome general = Run(field, state, handlers, readOnly, true, [&] {
              SetGeneral(field, kind.Code, null, kind.Value);
            });
            EXPECT_EQ(typed, general);
            // The table means something only where a value was stored and heard of.
            if (state != dsBrowse && !readOnly && general.Error.empty()) {
              EXPECT_EQ(general.Null, null);
              EXPECT_TRUE(general.Modified);
              EXPECT_EQ(general.Changes, handlers ? 1 : 0);
              EXPECT_EQ(general.Validated.size(), handlers ? 1u : 0u);
            }
          }
  }
}

// A value in the store's native form reaches the record in line for the common case (a data
// field of a record being edited or inserted); the general route must leave the same record,
// flags, events and errors in every case, the common one and those around it.
TEST_F(SetRoutes, NativeValuesStoreInLineAsTheGeneralRouteDoes) {
  const std::vector<KindCase> kinds = {
      {"integer", dtInteger, -70000},      {"smallint", dtSmallint, -300},
      {"largeint", dtLargeint, 5e12},      {"float", dtFloat, 100.125},
      {"boolean", dtBoolean, 1},           {"date-time", dtDateTime, 46366.39583333333},
      {"date-time before 1899", dtDateTime, -36522.25},
      {"date", dtDate, 46366.75},          {"time", dtTime, 0.39583333333}};
  for (const KindCase& kind : kinds) {
    TField* field = nullptr;
    for (TField* candidate : *ds.Fields())
      if (store->Fields()[candidate->FieldNo() - 1]->DataType() == kind.Code) field = candidate;
    ASSERT_NE(field, nullptr) << kind.Name;
    // The native form, as the field classes' setters hand it on.
    alignas(8) uint8_t form[8] = {};
    if (kind.Code == dtInteger || kind.Code == dtSmallint || kind.Code == dtLargeint) {
      const auto v = static_cast<int64_t>(kind.Value);
      std::memcpy(form, &v, field->DataSize());
    } else if (kind.Code == dtBoolean) {
      const uint16_t v = 1;
      std::memcpy(form, &v, sizeof v);
    } else {
      std::memcpy(form, &kind.Value, sizeof kind.Value);
    }
    alignas(8) uint8_t native[8] = {};
    if (kind.Code == dtDateTime || kind.Code == dtDate || kind.Code == dtTime)
      ds.DataConvert(field, form, native, true);
    else
      std::memcpy(native, form, sizeof form);
    for (bool null : {false, true})
      for (TDataSetState state : {dsInsert, dsEdit, dsBrowse})
        for (bool handlers : {false, true})
          for (bool readOnly : {false, true}) {
            SCOPED_TRACE(std::string(kind.Name) + (null ? " null" : " value") + " state " +
                         std::to_string(state) + (handlers ? " handlers" : "") +
                         (readOnly ? " read-only" : ""));
            const void* value = null ? nullptr : native;
            const Outcome inLine = Run(field, state, handlers, readOnly, false,
                                       [&] { ds.SetFieldData(field, value); });
            const Outcome general = Run(field, state, handlers, readOnly, false,
                                        [&] { ds.SetFieldDataInGeneral(field, value); });
            EXPECT_EQ(inLine, general);
            if (state != dsBrowse && !readOnly) {
              EXPECT_EQ(general.Error, u"");
              EXPECT_EQ(general.Null, null);
              EXPECT_TRUE(general.Modified);
              EXPECT_EQ(general.Changes, handlers ? 1 : 0);
            }
          }
  }
}

}  // namespace

namespace {

// A value as the parameter is written from: its type, and its bits or text.
std::string Describe(const Variant& value) {
  std::string text = "var " + std::to_string(value.VarType());
  if (value.VarType() == varDouble || value.VarType() == varDate) {
    const double d = value.AsDouble();
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return text + " bits " + std::to_string(bits);
  }
  if (!value.IsEmpty() && !value.IsNull()) text += " = " + UTF8Encode(value.AsString());
  return text;
}

}  // namespace

// A number or date-time read from the record in one step, for a parameter, must be the Value the
// field gives, type and bits. Where the field's own reading decides (a null, a browsed record, a
// value being validated) the step must decline rather than answer otherwise.
TEST_F(SetRoutes, PlainValuesAreTheValuesTheFieldsGive) {
  const double ms = 1.0 / 86400000.0;
  const std::vector<KindCase> kinds = {
      {"integer", dtInteger, -70000},
      {"smallint", dtSmallint, -300},
      {"largeint", dtLargeint, 5e12},
      {"float", dtFloat, 100.125},
      {"boolean", dtBoolean, 1},
      {"date-time", dtDateTime, 46366.39583333333},
      {"date-time at half a millisecond", dtDateTime, 46366.0 + 0.5 * ms},
      {"date-time at the end of a day", dtDateTime, 46366.0 + 86399999.6 * ms},
      {"date-time before 1899", dtDateTime, -36522.25},
      {"date", dtDate, 46366.75},
      {"time", dtTime, 0.39583333333 + 1.5 * ms},
  };
  for (const KindCase& kind : kinds) {
    TField* field = nullptr;
    for (TField* candidate : *ds.Fields())
      if (store->Fields()[candidate->FieldNo() - 1]->DataType() == kind.Code) field = candidate;
    ASSERT_NE(field, nullptr) << kind.Name;
    // The kinds the step is for: it must answer for them, not merely agree when it does (a
    // date-time before day zero is left to the general conversion).
    const bool plainKind = kind.Code == dtInteger || kind.Code == dtSmallint ||
                           kind.Code == dtLargeint || kind.Code == dtFloat ||
                           (kind.Code == dtDateTime && kind.Value >= 0);
    for (TDataSetState state : {dsInsert, dsEdit}) {
      SCOPED_TRACE(std::string(kind.Name) + " state " + std::to_string(state));
      if (state == dsInsert) ds.Append(); else ds.Edit();
      SetTyped(field, kind.Code, false, kind.Value);
      const Variant plain = ds.PlainFieldValue(field);
      if (plainKind) {
        EXPECT_FALSE(plain.IsEmpty());
      }
      if (!plain.IsEmpty()) {
        EXPECT_EQ(Describe(plain), Describe(field->Value()));
      }

      Variant inside = Variant(int32_t{-1});
      field->OnValidate = [&](TField* sender) { inside = ds.PlainFieldValue(sender); };
      SetTyped(field, kind.Code, false, kind.Value);
      field->OnValidate = nullptr;
      EXPECT_TRUE(inside.IsEmpty()) << Describe(inside);

      field->Clear();
      EXPECT_TRUE(field->Value().IsNull());
      EXPECT_TRUE(ds.PlainFieldValue(field).IsEmpty());
      ds.Cancel();
    }
    EXPECT_TRUE(ds.PlainFieldValue(field).IsEmpty()) << kind.Name << " browsed";
  }
}

namespace {

// A field class of a program's own, whose value is not its record value as it is.
class TTenfoldField : public TIntegerField {
 public:
  using TIntegerField::TIntegerField;

 protected:
  Variant GetAsVariant() override { return Variant(GetAsInteger() * 10); }
};

TEST(PlainFieldValue, AFieldClassOfItsOwnIsLeftToItsOwnReading) {
  TUpdaterLog log;
  TLogDataSet ds{log};
  UseStore(ds, {{u"N", dtInteger}});
  auto* field = new TTenfoldField(&ds);
  field->SetFieldName(u"N");
  field->SetDataSet(&ds);
  ds.Open();
  ds.Append();
  field->SetAsInteger(7);
  EXPECT_TRUE(ds.PlainFieldValue(field).IsEmpty());
  EXPECT_EQ(field->Value().AsInteger(), 70);
  ds.Cancel();
}

}  // namespace
