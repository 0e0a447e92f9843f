// Arbitrary filter expressions on a small record store with a column of each kind the filter
// compares. A filter that does not parse raises the library's error; a crash, a leak or a hang is
// a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Common/MemData.h"
#include "Common/MemData_Check.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/UnicodeText.h"

namespace {

struct TColumn {
  const char16_t* Name;
  TDataTypeCode Type;
  int32_t Size;
};

class TFuzzStore : public TMemData {
 public:
  // Columns are added in table order, which fixes their field numbers: ID is 1 and NOTE is 8.
  // Append relies on that order.
  void DetectCommandType() override {
    static const TColumn columns[] = {
        {u"ID", dtInteger, 4},          {u"NAME", dtString, 21},   {u"AMOUNT", dtFloat, 8},
        {u"BORN", dtDate, 8},           {u"ACTIVE", dtBoolean, 2}, {u"CITY", dtExtString, 8},
        {u"Order Date", dtDateTime, 8}, {u"NOTE", dtWideString, 42}};
    for (const TColumn& c : columns) {
      TFieldDesc* field = GetFieldDescClass()();
      field->SetName(c.Name);
      field->SetSourceName(c.Name);
      field->SetDataType(c.Type);
      // Only the two plain string kinds carry a length. Their sizes, 21 and 42, are 20 + 1 units
      // of one and two bytes.
      field->SetLength(c.Type == dtString ? 20 : c.Type == dtWideString ? 20 : 0);
      field->SetSize(c.Size);
      Fields().Add(field);
    }
  }
  void InternalOpen() override {}
  void InternalClose() override {}
};

// Values are positional and must follow the column order, with at most one per column. The buffer
// is initialised and its complex fields created before any value is put.
void Append(TFuzzStore& store, std::initializer_list<Variant> values) {
  uint8_t* buf = store.AllocRecBuf();
  store.InitRecord(buf);
  store.CreateComplexFields(buf, true);
  int fieldNo = 1;
  // Numbering starts at 1, so in the first record 150.5 lands in field 3, AMOUNT.
  for (const Variant& value : values) store.PutFieldAsVariant(fieldNo++, buf, value);
  store.AppendRecord(buf);
  store.FreeRecBuf(buf);
}

// A store that breaks its own invariants is a finding, whatever the filter did.
void CheckStore(TFuzzStore& store) {
  const std::string fault = CheckRecordStore(store);
  if (fault.empty()) return;
  std::fprintf(stderr, "record store invariant: %s\n", fault.c_str());
  // Aborting, unlike throwing, cannot be swallowed by the catch around the filter calls.
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    SetCollationLocale("ru_RU");
    return true;
  }();
  (void)once;
  TFuzzStore store;
  store.InitFields();
  store.Open();
  const Variant null = Variant::Null();
  Append(store, {1, "John", 150.5, Variant::FromDate(EncodeDate(1990, 5, 1)), true, "Москва",
                 Variant::FromDate(EncodeDate(2024, 1, 15)), u"alpha"});
  // Null in every column but ID.
  Append(store, {2, null, null, null, null, null, null, null});
  // An embedded quote, a leap day and an empty string, which is distinct from the null above.
  Append(store, {3, "O'Brien", -0.5, Variant::FromDate(EncodeDate(2000, 2, 29)), false, "",
                 Variant::FromDate(EncodeDate(1899, 12, 30)), u"Ωmega"});
  CheckStore(store);
  // The explicit size keeps embedded zero bytes and needs no terminator.
  const String filter = UTF8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    store.SetFilterText(filter);
    store.FilterUpdated();
    CheckStore(store);
    uint8_t* buf = store.AllocRecBuf();
    store.SetToBegin();
    // End of data is tested after each read, so the first read comes before the first test.
    for (store.GetNextRecord(buf); !store.GetEOF(); store.GetNextRecord(buf)) {
    }
    store.FreeRecBuf(buf);
  } catch (const Exception&) {
  }
  // Reached after a refused filter as well as after a full walk.
  CheckStore(store);
  store.Close();
  CheckStore(store);
  return 0;
}
