// The in-line read of a field against the general path: every kind the read plan knows, with null
// values, tie-rounded date-times, texts and blob sizes, must hand out the same bytes and the same
// null flag, and write no more of the destination than the general path writes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MemData_TestStore.h"

using namespace memdata_test;

namespace {

// A store that also reads through the general path, which the in-line read must agree with.
class PlanStore : public TestStore {
 public:
  using TestStore::TestStore;

  void ReadGeneral(int fieldNo, uint8_t* recBuf, void* dest, bool& isBlank) {
    GetFieldInGeneral(fieldNo, FieldOf(fieldNo), recBuf, dest, isBlank);
  }
  uint32_t BlobSizeGeneral(int fieldNo, uint8_t* recBuf, bool raw) {
    return GetBlobSizeInGeneral(fieldNo, recBuf, raw, false);
  }
  TReadKind KindOf(int fieldNo) const { return FReads[static_cast<size_t>(fieldNo - 1)].Kind; }
};

// Every kind of the plan, with the kind each column's field must be given.
struct PlannedColumn {
  Column column;
  TReadKind kind;
};

const std::vector<PlannedColumn>& Planned() {
  static const std::vector<PlannedColumn> planned = {
      {{u"I8", dtInt8}, TReadKind::Copy1},
      {{u"I16", dtSmallint}, TReadKind::Copy2},
      {{u"I32", dtInteger}, TReadKind::Copy4},
      {{u"W", dtWord}, TReadKind::Copy2},
      {{u"B", dtBoolean}, TReadKind::Copy2},
      {{u"I64", dtLargeint}, TReadKind::Copy8},
      {{u"F", dtFloat}, TReadKind::Copy8},
      {{u"C", dtCurrency}, TReadKind::Copy8},
      {{u"BCD", dtBCD}, TReadKind::Copy8},
      {{u"D", dtDate}, TReadKind::Date},
      {{u"T", dtTime}, TReadKind::Time},
      {{u"DT", dtDateTime}, TReadKind::DateTime},
      {{u"XW", dtExtWideString, 40}, TReadKind::WideRef},
      {{u"XA", dtExtString, 40}, TReadKind::AnsiRef},
      {{u"SW", dtWideString, 12}, TReadKind::InRecord},
      {{u"SA", dtString, 12}, TReadKind::InRecord},
      {{u"G", dtGuid, 38}, TReadKind::General},
      {{u"M", dtWideMemo}, TReadKind::Blob},
  };
  return planned;
}

std::vector<Column> Columns() {
  std::vector<Column> columns;
  for (const PlannedColumn& p : Planned()) columns.push_back(p.column);
  return columns;
}

// Each field's read, through both paths, into destinations filled alike: the same bytes, the
// same null flag.
void ExpectBothPathsAgree(PlanStore& store, uint8_t* buf, const std::string& what) {
  for (int fieldNo = 1; fieldNo <= store.FieldCount(); ++fieldNo) {
    if (store.Fields()[fieldNo - 1]->DataType() == dtWideMemo) continue;
    std::array<uint8_t, 256> fast, general;
    fast.fill(0xA5);
    general.fill(0xA5);
    bool fastBlank = false, generalBlank = true;
    store.GetField(fieldNo, buf, fast.data(), fastBlank);
    store.ReadGeneral(fieldNo, buf, general.data(), generalBlank);
    EXPECT_EQ(fastBlank, generalBlank) << what << ", field " << fieldNo;
    EXPECT_EQ(fast, general) << what << ", field " << fieldNo;
  }
}

TEST(ReadPlan, KindsFollowTypeAndSize) {
  PlanStore store(Columns());
  store.InitFields();
  for (int fieldNo = 1; fieldNo <= store.FieldCount(); ++fieldNo)
    EXPECT_EQ(store.KindOf(fieldNo), Planned()[static_cast<size_t>(fieldNo - 1)].kind)
        << "field " << fieldNo;
  // A new layout makes a new plan.
  store.ClearFields();
  EXPECT_EQ(store.FieldCount(), 0);
  store.InitFields();
  EXPECT_EQ(store.KindOf(3), TReadKind::Copy4);
}

// Date-times whose milliseconds end in exactly one half (a day plus an odd number of 2048ths),
// round to even both ways; so do values around the in-line limits, negative ones and whole days.
std::vector<double> DateTimes() {
  std::vector<double> values = {0.0,      1e-12,       -1e-9, -1.5, 45292.0,
                                45292.75, 2958465.999, 4.6e7, 4.7e7};
  for (int day : {0, 1, 2, 45292, 123457}) {
    for (int odd = 1; odd < 2048; odd += 2 * 37) values.push_back(day + odd / 2048.0);
    values.push_back(day + 0.1);
    values.push_back(day + 1.0 / 3);
  }
  return values;
}

TEST(ReadPlan, EveryKindReadsAsTheGeneralPath) {
  PlanStore store(Columns());
  store.InitFields();
  RecBuf buf(store);
  ExpectBothPathsAgree(store, buf, "all null");

  const std::vector<double> stamps = DateTimes();
  const std::u16string texts[] = {
      u"", u"Ж", u"Донација 123456", u"abcdefghijklmnopqrstuvwxyz0123",
      u"a very long title, longer than the forty units of its field"};
  for (size_t row = 0; row < stamps.size(); ++row) {
    const auto n = static_cast<int64_t>(row) * 7919 - 30000;
    const int8_t i8 = static_cast<int8_t>(n);
    const int16_t i16 = static_cast<int16_t>(n);
    const int32_t i32 = static_cast<int32_t>(n * 65537);
    const uint16_t w = static_cast<uint16_t>(n);
    const int16_t b = row % 2 ? -1 : 0;
    const int64_t i64 = n * 1000000007;
    const double f = static_cast<double>(n) / 7;
    const double stamp = stamps[row];
    store.PutField(1, buf, false, &i8);
    store.PutField(2, buf, false, &i16);
    store.PutField(3, buf, false, &i32);
    store.PutField(4, buf, false, &w);
    store.PutField(5, buf, false, &b);
    store.PutField(6, buf, false, &i64);
    store.PutField(7, buf, false, &f);
    store.PutField(8, buf, false, &f);
    store.PutField(9, buf, false, &i64);
    // The stored date-time doubles, written as they are so that every value is tried.
    for (int fieldNo : {10, 11, 12})
      std::memcpy(buf.get() + store.Fields()[fieldNo - 1]->Offset(), &stamp, sizeof stamp);
    const std::u16string& wide = texts[row % std::size(texts)];
    const std::string ansi(wide.size(), 'q');
    PutWide(store, 13, buf, wide.c_str());
    store.PutField(14, buf, false, ansi.c_str());
    const std::u16string shortWide = wide.substr(0, 12);
    PutWide(store, 15, buf, shortWide.c_str());
    store.PutField(16, buf, false, ansi.substr(0, 12).c_str());
    store.PutField(17, buf, false, "{00000000-0000-0000-0000-000000000001}");
    for (int fieldNo = 10; fieldNo <= 12; ++fieldNo) store.SetNull(fieldNo, buf, false);
    ExpectBothPathsAgree(store, buf, "row " + std::to_string(row));
  }
  // Null again, field by field, over values that were there.
  for (int fieldNo = 1; fieldNo <= 17; ++fieldNo) store.SetNull(fieldNo, buf, true);
  ExpectBothPathsAgree(store, buf, "nulled");
}

TEST(ReadPlan, OutOfRangeFieldNumbersRaiseAsBefore) {
  PlanStore store(Columns());
  store.InitFields();
  RecBuf buf(store);
  int32_t value = 0;
  bool blank = false;
  EXPECT_ANY_THROW(store.GetField(0, buf, &value, blank));
  EXPECT_ANY_THROW(store.GetField(store.FieldCount() + 1, buf, &value, blank));
}

TEST(ReadPlan, BlobSizeReadsAsTheGeneralPath) {
  PlanStore store({{u"M", dtWideMemo}, {u"B", dtBlob}});
  store.InitFields();
  RecBuf buf(store);
  auto expectAgree = [&](const char* what) {
    for (int fieldNo : {1, 2})
      for (bool raw : {true, false})
        EXPECT_EQ(store.GetBlobSize(fieldNo, buf, raw), store.BlobSizeGeneral(fieldNo, buf, raw))
            << what << ", field " << fieldNo << ", raw " << raw;
  };
  expectAgree("empty");
  const std::u16string note = u"Белешка за запис 42";
  store.WriteBlob(1, buf, 0, static_cast<uint32_t>(note.size() * 2), note.data(), true);
  store.WriteBlob(2, buf, 0, 5, "bytes", true);
  expectAgree("written");
  // A second piece: the size is the chain's, not the first piece's.
  std::vector<uint8_t> more(70000, 'x');
  store.WriteBlob(2, buf, 5, static_cast<uint32_t>(more.size()), more.data(), true);
  expectAgree("two pieces");
  EXPECT_EQ(store.GetBlobSize(2, buf, true), 70005u);
  // A null byte over content that is there: both paths see the content.
  buf.get()[store.DataSize()] = 1;
  expectAgree("null byte over content");
}

}  // namespace
