// Column definitions as a server sends them, decoded and turned into field layouts of the record
// store under every combination of the options that decide a field's type: the call table's
// column facts, the type mapping and the descriptor's length, size and scale.
//
// Input: a control byte (its bits are the options, the definition form and the flag width), then
// column definitions, each as a 2-byte length and its bytes. A malformed definition is the
// engine's error; a column of a type no server sends may fail the type table's assertion. Any
// other error, a field the record store cannot hold or a layout that breaks its own rules is a
// finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/MemData_Types.h"
#include "MySql/MyClasses_RecordSetFields.h"
#include "MySql/MySqlApiDirect.h"
#include "MySql/MySqlErrors.h"
#include "MySql/MySqlResultSet.h"
#include "MySql/MySqlResultSet_Rows.h"
#include "MySql/MySqlSession.h"
#include "platform/rtl/Exceptions.h"

namespace {

bool KnownType(uint32_t type) { return type <= 16 || type >= 246; }

// The record store keeps a field's value in Size bytes of the record: a string needs its length
// and a terminator, a wide string two bytes a character and a terminator.
void CheckLayout(const TMySQLFieldDesc& field) {
  const TDataTypeCode dt = field.DataType();
  const int32_t size = field.Size();
  const int32_t length = field.Length();
  if (size <= 0) __builtin_trap();
  if (dt == dtString && size != length + 1) __builtin_trap();
  if (dt == dtWideString && size != 2 * length + 2) __builtin_trap();
  if ((dt == dtExtString || dt == dtExtWideString) && length == 0) __builtin_trap();
}

TMyFieldOptions OptionsOf(uint16_t bits) {
  TMyFieldOptions o;
  o.FieldsAsString = bits & 1;
  o.EnableBoolean = bits & 2;
  o.BinaryAsString = bits & 4;
  o.UseUnicode = bits & 8;
  o.OptimizedBigInt = bits & 16;
  o.EnableBCD = bits & 32;
  o.EnableFMTBCD = bits & 64;
  o.LongStrings = bits & 128;
  o.FlatBuffers = bits & 256;
  o.IsDescribe = bits & 512;
  o.IsShow = bits & 1024;
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t control = data[0];
  const bool v41 = !(control & 1), longFlag = control & 2, utf8 = control & 4;
  TMySqlFieldInfos columns;
  for (size_t i = 1; i + 2 <= size && columns.size() < 64;) {
    size_t n = data[i] | (data[i + 1] << 8);
    i += 2;
    n = std::min(n, size - i);
    // As the call table decodes them: a malformed definition is error 2027, nothing else.
    try {
      DecodingServerBytes([&] {
        columns.push_back(v41 ? mysqlrows::DecodeColumn41(data + i, n)
                              : mysqlrows::DecodeColumn40(data + i, n, longFlag));
      });
    } catch (const EMySqlException& e) {
      if (e.ErrorCode() != CR_MALFORMED_PACKET) __builtin_trap();
    }
    i += n;
  }
  if (columns.empty()) return 0;
  TMySqlSession session;
  const auto count = static_cast<int32_t>(columns.size());
  TMySqlResultSet result(&session, nullptr, count, columns);
  TMySQLAPIDirect api;
  for (int i = 0; i < count; ++i) {
    TMYSQL_FIELD column;
    api.GetFieldInfo(&result, i, column, utf8);
    // Every combination of the options that matter together, from a few of the input's bits.
    for (uint16_t bits : {uint16_t(control >> 3), uint16_t(~control << 3), uint16_t(0x1FF),
                          uint16_t(0x7FF), uint16_t(0)}) {
      TMyFieldMapping mapping;
      try {
        mapping = MapFieldType(column, OptionsOf(bits & 0x7FF));
      } catch (const EAssertionFailed&) {
        if (KnownType(column.Type)) __builtin_trap();
        continue;
      }
      TMySQLFieldDesc field;
      FillMySQLFieldDesc(field, column, mapping);
      CheckLayout(field);
    }
  }
  return 0;
}
