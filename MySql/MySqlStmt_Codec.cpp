/*
 * Turns typed parameter values into the bytes of the binary protocol and reads the first packet of
 * a prepare reply. EncodeExecute builds the packet: it asks ParamTypeOf for each parameter's type,
 * then has AppendParamValue write each value that is not NULL through the Put helpers. ParamTypeOf
 * and AppendParamValue switch over the same data types and must stay in step, because the server
 * reads a value by the type sent for it. No statement state is kept here, so the caller carries
 * the types of one execution to the next.
 */
#include "MySql/MySqlStmt_Codec.h"

#include <cstring>

#include "Common/MemData_Blob.h"
#include "MySql/MyClasses_TimeMicros.h"
#include "MySql/MySqlErrors.h"
#include "MySql/MySqlNetCodec.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"

using mysqlcodec::TMySqlReader;

namespace mysqlstmt {

namespace {

constexpr uint8_t kComStmtPrepareOk = 0;
// The MySQL types parameters are sent as.
constexpr uint8_t kTypeTiny = 1;
constexpr uint8_t kTypeShort = 2;
constexpr uint8_t kTypeLong = 3;
constexpr uint8_t kTypeDouble = 5;
constexpr uint8_t kTypeLongLong = 8;
constexpr uint8_t kTypeDate = 10;
constexpr uint8_t kTypeTime = 11;
constexpr uint8_t kTypeDateTime = 12;
constexpr uint8_t kTypeVarString = 253;
// The date-time value of 0001-01-01 00:00:00, which stands for the server's zero date.
constexpr TDateTime kZeroDate = -693593.0;

[[noreturn]] void InvalidType(TDataTypeCode dataType) {
  AssertErrorHandler(u"Invalid internal field type $" +
                         IntToHex(static_cast<uint64_t>(dataType), 1) + u" (" +
                         IntToStr(static_cast<int64_t>(dataType)) + u")",
                     __FILE__, __LINE__);
}

// Built once on the first call. Decimal texts are formatted with these settings so that the user's
// locale cannot put a comma where the server expects a point.
const TFormatSettings& PointSettings() {
  static const TFormatSettings settings = TFormatSettings::Invariant();
  return settings;
}

// Appends the low byte first whatever the byte order of the machine: a uint16_t of 2024 (0x07E8)
// goes out as E8 07. The width on the wire is the size of T, so callers name T explicitly.
template <class T>
void Put(TBytes& out, T value) {
  const size_t at = out.size();
  out.resize(at + sizeof(T));
  for (size_t i = 0; i < sizeof(T); ++i)
    out[at + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

// Nine bytes hold the longest form, a marker byte followed by an eight-byte length.
void PutLengthCoded(TBytes& out, uint64_t n) {
  uint8_t prefix[9];
  const size_t count = mysqlcodec::EncodeLengthCoded(n, prefix);
  out.insert(out.end(), prefix, prefix + count);
}

void PutBytes(TBytes& out, const void* data, size_t count) {
  PutLengthCoded(out, count);
  const auto* p = static_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + count);
}

void PutText(TBytes& out, const AnsiString& text) { PutBytes(out, text.data(), text.size()); }

// A blob's content as the server is to store it: Unicode content as UTF-8 text, other content
// as its plain bytes (a compressed blob is read through, not sent in its compressed form).
void PutBlob(TBytes& out, TBlob& blob) {
  if (blob.IsUnicode()) {
    PutText(out, blob.GetAsAnsiString());
    return;
  }
  const uint32_t size = blob.GetSize();
  PutLengthCoded(out, size);
  // The blob is read straight into the grown buffer, with no copy between. The target address is
  // taken after the resize, which may move the buffer.
  const size_t at = out.size();
  out.resize(at + size);
  if (size > 0) blob.Read(0, size, out.data() + at);
}

// Byte strings pass through unconverted, wide strings become UTF-8, and other values are first
// turned into text by VarToStr.
AnsiString ValueText(const Variant& value) {
  switch (value.VarType()) {
    case varString: return value.AsAnsiString();
    case varUString:
    case varOleStr: return UTF8Encode(value.AsString());
    default: return UTF8Encode(VarToStr(value));
  }
}

// The form follows what the variant holds, not the parameter's data type: a shared object must be
// a TBlob, a byte array goes as its bytes, and the rest goes as text.
void PutByteString(TBytes& out, const Variant& value) {
  if (value.VarType() == varObject) {
    auto* blob = dynamic_cast<TBlob*>(static_cast<TSharedObject*>(value.AsObject()));
    RTL_ASSERT(blob != nullptr, u"The parameter's object is no blob");
    PutBlob(out, *blob);
  } else if (value.IsArray() && (value.VarType() & varTypeMask) == varByte) {
    const TBytes bytes = value.AsBytes();
    PutBytes(out, bytes.data(), bytes.size());
  } else {
    PutText(out, ValueText(value));
  }
}

// The length byte counts what follows, 4 for a date. 2024-03-15 goes as 04 E8 07 03 0F; a time of
// day in the value is not sent.
void PutDate(TBytes& out, TDateTime value) {
  if (value == kZeroDate) {
    out.push_back(0);
    return;
  }
  uint16_t y, m, d;
  DecodeDate(value, y, m, d);
  out.push_back(4);
  Put<uint16_t>(out, y);
  out.push_back(static_cast<uint8_t>(m));
  out.push_back(static_cast<uint8_t>(d));
}

void PutDateTime(TBytes& out, TDateTime value) {
  if (value == kZeroDate) {
    out.push_back(0);
    return;
  }
  // To the microsecond where the number holds one.
  const TDateTimeMicros t = SplitDateTimeMicros(value);
  // Two bytes of year, five single bytes and four of microseconds make 11. This long form is
  // written even at midnight, with zeros for the time.
  out.push_back(11);
  Put<uint16_t>(out, t.Year);
  for (uint16_t part : {t.Month, t.Day, t.Hour, t.Minute, t.Second})
    out.push_back(static_cast<uint8_t>(part));
  Put<uint32_t>(out, t.Micros);
}

// A time keeps its sign and its whole days: 100:00:00 is 4 days and 4 hours, not 04:00:00.
void PutTime(TBytes& out, TDateTime value) {
  if (value == kZeroDate) {
    out.push_back(0);
    return;
  }
  const bool negative = value < 0;
  // 30:15:20 is 108920 seconds: 108920 / 86400 gives 1 day and leaves 22520, which splits into 6
  // hours, 15 minutes and 20 seconds. The sign travels in a byte of its own.
  const TTimeSize size = TimeSizeOf(value);
  const int64_t ofDay = size.Seconds % 86400;
  // Sign 1, days 4, hours, minutes and seconds 3, microseconds 4: 12 bytes in all.
  out.push_back(12);
  out.push_back(negative ? 1 : 0);
  Put<uint32_t>(out, static_cast<uint32_t>(size.Seconds / 86400));
  out.push_back(static_cast<uint8_t>(ofDay / 3600));
  out.push_back(static_cast<uint8_t>(ofDay / 60 % 60));
  out.push_back(static_cast<uint8_t>(ofDay % 60));
  Put<uint32_t>(out, size.Micros);
}

}  // namespace

TPrepareOk DecodePrepareOk(const uint8_t* payload, size_t length) {
  TMySqlReader r(payload, length);
  if (r.ReadByte() != kComStmtPrepareOk) throw EMySqlException(CR_MALFORMED_PACKET);
  TPrepareOk ok;
  ok.StatementId = r.ReadUInt32();
  ok.FieldCount = r.ReadUInt16();
  ok.ParamCount = r.ReadUInt16();
  // The extra value is optional, so it is read only when bytes remain after the counts. A negative
  // number is stored as 0, with HasExtra still set.
  if (ok.FieldCount > 0 && !r.AtEnd()) {
    const int64_t extra = r.ReadReplyNumber();
    ok.HasExtra = true;
    ok.Extra = extra < 0 ? 0 : static_cast<uint64_t>(extra);
  }
  return ok;
}

// The integer width chosen here must equal the one AppendParamValue writes, or the server would
// misread that value and those after it. dtWord goes as LONG because 65535 does not fit a signed
// SHORT.
TMySqlParamType ParamTypeOf(TDataTypeCode dataType) {
  switch (dataType) {
    case dtInt8:
    case dtBoolean:
      return kTypeTiny;
    case dtSmallint:
      return kTypeShort;
    case dtInteger:
    case dtWord:
      return kTypeLong;
    case dtUInt32:
      return kTypeLong | kParamUnsigned;
    case dtLargeint:
      return kTypeLongLong;
    case dtFloat:
      return kTypeDouble;
    case dtDate:
      return kTypeDate;
    case dtTime:
      return kTypeTime;
    case dtDateTime:
    case dtSQLTimeStamp:
      return kTypeDateTime;
    case dtUnknown:
    case dtString:
    case dtBlob:
    case dtMemo:
    case dtExtString:
    case dtBytes:
    case dtVarBytes:
    case dtExtVarBytes:
    case dtWideString:
    case dtExtWideString:
    case dtCurrency:
    case dtBCD:
    case dtFMTBCD:
    case dtGuid:
    case dtWideMemo:
      return kTypeVarString;
    default:
      InvalidType(dataType);
  }
}

void AppendParamValue(TBytes& out, TDataTypeCode dataType, const Variant& value) {
  switch (dataType) {
    case dtInt8:
      out.push_back(static_cast<uint8_t>(value.AsInteger()));
      break;
    case dtBoolean:
      out.push_back(value.AsBoolean() ? 1 : 0);
      break;
    case dtSmallint:
      // The cast keeps the two's complement bits: -2 goes as FE FF, which the server reads back as
      // -2 because the type is signed.
      Put<uint16_t>(out, static_cast<uint16_t>(value.AsInteger()));
      break;
    case dtInteger:
    case dtWord:
      Put<uint32_t>(out, static_cast<uint32_t>(value.AsInteger()));
      break;
    case dtUInt32:
      Put<uint32_t>(out, value.AsLongWord());
      break;
    case dtLargeint:
      Put<uint64_t>(out, static_cast<uint64_t>(value.AsInt64()));
      break;
    case dtFloat: {
      const double d = value.AsDouble();
      uint64_t bits;
      // The bit pattern itself is sent. Passing the double to Put would convert it to an integer
      // and turn 1.5 into 1.
      std::memcpy(&bits, &d, sizeof bits);
      Put<uint64_t>(out, bits);
      break;
    }
    case dtDate:
      PutDate(out, VarToDateTime(value));
      break;
    case dtTime:
      PutTime(out, VarToDateTime(value));
      break;
    case dtDateTime:
    case dtSQLTimeStamp:
      PutDateTime(out, VarToDateTime(value));
      break;
    case dtBCD:
      // The value passes through Currency, which holds four decimal places.
      PutText(out, UTF8Encode(CurrToStr(value.AsCurrency(), PointSettings())));
      break;
    case dtCurrency:
      // Exact as text: a currency value has more digits than a double keeps.
      PutText(out, UTF8Encode(value.VarType() == varCurrency
                                  ? CurrToStr(value.AsCurrency(), PointSettings())
                                  : FloatToStr(value.AsDouble(), PointSettings())));
      break;
    case dtFMTBCD:
      PutText(out, UTF8Encode(BcdToStr(VarToBcd(value), PointSettings())));
      break;
    default:
      ParamTypeOf(dataType);  // fails for a data type without a binary form
      PutByteString(out, value);
  }
}

// The order of the parts is fixed by the protocol. types and sentTypes must be different objects:
// types is cleared and refilled here, so with one object for both the comparison would find no
// change and new types would not be sent.
TBytes EncodeExecute(uint32_t statementId, const std::vector<TExecuteParam>& params,
                     const TMySqlParamTypes& sentTypes, TMySqlParamTypes& types, bool& newTypes) {
  TBytes out;
  out.reserve(16 + params.size() * 12);
  Put<uint32_t>(out, statementId);
  out.push_back(0);         // flags: no cursor
  Put<uint32_t>(out, 1);    // iteration count
  types.clear();
  newTypes = false;
  // Without parameters the packet ends after the iteration count: no bitmap and no flag byte, and
  // types stays empty.
  if (params.empty()) return out;
  const size_t bitmapAt = out.size();
  // One bit for each parameter, rounded up to whole bytes: 9 parameters take (9 + 7) / 8 = 2
  // bytes, and the ninth (i = 8) is bit 0 of the second byte.
  out.resize(bitmapAt + (params.size() + 7) / 8, 0);
  types.reserve(params.size());
  for (size_t i = 0; i < params.size(); ++i) {
    if (params[i].IsNull) out[bitmapAt + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    // NULL parameters get a type too, so types has one entry per parameter, and a data type
    // without a binary form fails even when its value is NULL.
    types.push_back(ParamTypeOf(params[i].DataType));
  }
  // The lists are compared whole, so one changed type sends all of them again. On a first
  // execution sentTypes is expected to be empty, which differs from a list with parameters.
  newTypes = types != sentTypes;
  out.push_back(newTypes ? 1 : 0);
  if (newTypes)
    for (TMySqlParamType type : types) Put<uint16_t>(out, type);
  // A NULL leaves no gap among the values; its bit in the bitmap is all the server gets. Value is
  // not dereferenced for it.
  for (const TExecuteParam& p : params)
    if (!p.IsNull) AppendParamValue(out, p.DataType, *p.Value);
  return out;
}

TBytes EncodeClose(uint32_t statementId) {
  TBytes out;
  Put<uint32_t>(out, statementId);
  return out;
}

}  // namespace mysqlstmt
