// Text rows of the MySQL record set into records.
#include "MySql/MyClasses_RecordSetRow.h"

#include <algorithm>
#include <cstring>

#include "MySql/MyCall.h"
#include "MySql/MyClasses_RecordSetConvert.h"
#include "MySql/MyClasses_RecordSetFields.h"
#include "MySql/MyClasses_SQLInfo.h"
#include "MySql/MySqlResultSet_Rows.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"

namespace {

// The type argument fixes how many bytes are written, and the copy by memcpy lets a slot sit at an
// address not aligned for T.
template <class T>
void StoreAt(uint8_t* data, T value) {
  std::memcpy(data, &value, sizeof(T));
}

// The slot of these types holds only a pointer to a string heap buffer, so a NULL value must still
// have the pointer zeroed.
bool IsPointerType(TDataTypeCode dt) {
  return dt == dtExtString || dt == dtExtVarBytes || dt == dtExtWideString;
}

bool IsBlobType(TDataTypeCode dt) { return dt == dtBlob || dt == dtMemo || dt == dtWideMemo; }

// Types whose record form is characters. A numeric or date value of a binary row has to be
// rendered as text before it can be stored in one of them.
bool IsTextType(TDataTypeCode dt) {
  return dt == dtString || dt == dtExtString || dt == dtWideString || dt == dtExtWideString ||
         dt == dtMemo || dt == dtWideMemo;
}

constexpr uint32_t MyTypeFloat = 4;
constexpr uint32_t MyTypeDouble = 5;
constexpr uint32_t MyTypeTimestamp = 7;
constexpr uint32_t MyTypeNewDate = 14;
constexpr uint32_t MyTypeBit = 16;

}  // namespace

// The block manager keeps a plain pointer to this converter, so it must still exist here to be
// released. The test leaves alone another object that has registered in the meantime.
TMyRowConverter::~TMyRowConverter() {
  if (FDeferringItems && FDeferringItems->DeferredValues() == this)
    FDeferringItems->SetDeferredValues(nullptr);
}

// Moves the registration from the previous block manager to the given one. With null, deferral is
// off and ConvertRow makes an empty blob for each NULL blob value at once.
void TMyRowConverter::DeferNullBlobs(TBlockManager* items) {
  if (FDeferringItems && FDeferringItems != items &&
      FDeferringItems->DeferredValues() == this)
    FDeferringItems->SetDeferredValues(nullptr);
  FDeferringItems = items;
  if (items) items->SetDeferredValues(this);
}

// Completes a record whose NULL blobs ConvertRow left as null pointers. Blobs already present are
// kept, so a second call for the same record changes nothing, and the null flags stay as they are.
void TMyRowConverter::MakeDeferredValues(uint8_t* record) {
  if (FColumns.size() != static_cast<size_t>(FStore.Fields().Count())) Plan();
  for (size_t i : FBlobColumns) {
    const TColumnPlan& column = FColumns[i];
    TBlob* blob;
    std::memcpy(&blob, record + column.Offset, sizeof blob);
    if (!blob) StoreAt<TBlob*>(record + column.Offset, CreateBlob(column.DataType));
  }
}

// Gathers what each value's conversion needs once, so that the row loop need not ask the
// descriptors again. Entries stay in field order, calculated fields included, because an entry's
// index is also the index of its null flag. The unchecked cast requires every field of the store
// to be a TMySQLFieldDesc.
void TMyRowConverter::Plan() {
  TFieldDescs& fields = FStore.Fields();
  FColumns.clear();
  FBlobColumns.clear();
  FColumns.reserve(static_cast<size_t>(fields.Count()));
  for (int i = 0; i < fields.Count(); ++i) {
    auto* field = static_cast<TMySQLFieldDesc*>(fields[i]);
    TColumnPlan plan{};
    plan.Field = field;
    plan.Offset = field->Offset();
    plan.Size = field->Size();
    plan.FieldNo = i + 1;
    plan.Column = field->ColumnIndex();
    plan.DataType = field->DataType();
    plan.MySQLType = field->MySQLType();
    plan.Length = field->Length();
    plan.Calculated = field->CalcKind() != 0;
    plan.IsBit = field->MySQLType() == MyTypeBit;
    // Integer columns travel in binary rows as little-endian values; a DECIMAL column mapped to
    // an integer type still comes as text.
    plan.FixedBinary =
        mysqlrows::BinaryFixedSize(static_cast<TMySqlFieldType>(plan.MySQLType)) > 0;
    // Such a column, an INT shown as a string for instance, has raw bytes in a binary row;
    // ConvertValue formats them by the width, decimals and flags kept in TextColumn.
    plan.BinaryAsText = IsTextType(plan.DataType) && IsBinaryEncodedType(plan.MySQLType);
    plan.TextColumn = {plan.MySQLType, field->DisplayWidth(), field->Decimals(), field->IsUnsigned(),
                       field->IsZeroFill()};
    // Only the field its table names as time stamp field gets the table pointer, through which
    // ConvertValue raises MaxTimestamp. For the other fields it stays null.
    if (plan.MySQLType == kFieldTypeTimestamp) {
      auto* table = dynamic_cast<TMyTableInfo*>(field->TableInfo());
      if (table && table->TimestampField() == field) plan.TimestampTable = table;
    }
    FColumns.push_back(plan);
    // Calculated blobs are left out, so MakeDeferredValues does not touch their slots.
    if (IsBlobType(plan.DataType) && !plan.Calculated)
      FBlobColumns.push_back(FColumns.size() - 1);
  }
}

// Only memo types become Unicode blobs; a dtBlob keeps its bytes whatever UseUnicode says.
TBlob* TMyRowConverter::CreateBlob(TDataTypeCode dataType) const {
  const bool unicode = UseUnicode && (dataType == dtMemo || dataType == dtWideMemo);
  TValuePool* pool = FStore.ValuePool();
  TBlob* blob =
      CompressBlobMode != 0 ? new (pool) TCompressedBlob(unicode) : new (pool) TBlob(unicode);
  blob->SetRollbackEnabled(true);
  return blob;
}

void TMyRowConverter::ConvertTextRow(uint8_t* record, PMYSQL_RES result, PMYSQL_ROW row) {
  ConvertRow<false>(record, result, row);
}

void TMyRowConverter::ConvertStmtRow(uint8_t* record, PMYSQL_STMT stmt, PMYSQL_ROW row) {
  ConvertRow<true>(record, stmt, row);
}

// Stores one text value in the field with the zero-based index. The text must be a real value, as
// NULL is dealt with in ConvertRow, and nothing here clears the field's null flag.
void TMyRowConverter::ConvertTextValue(uint8_t* record, int index, const char* text,
                                       uint32_t length) {
  if (FColumns.size() != static_cast<size_t>(FStore.Fields().Count())) Plan();
  ConvertValue<false>(FColumns[static_cast<size_t>(index)], record, text, length);
}

// Lengths and binary values are indexed by result column, records and null flags by field;
// column.Column links the two. The handle must be a statement when Binary is true and a result
// otherwise, since it is passed untyped.
template <bool Binary>
void TMyRowConverter::ConvertRow(uint8_t* record, void* handle, PMYSQL_ROW row) {
  if (FColumns.size() != static_cast<size_t>(FStore.Fields().Count())) Plan();
  // A binary row's values are all located at once: one call a row rather than one a column.
  if constexpr (Binary)
    FApi.StmtRowValues(handle, row, FLengths, FValues);
  else
    FApi.FetchLengths(handle, FLengths);
  // One flag byte per field follows the record's data: with a DataSize of 40, the third field's
  // flag is byte 42.
  uint8_t* nulls = record + FStore.DataSize();
  for (size_t i = 0; i < FColumns.size(); ++i) {
    const TColumnPlan& column = FColumns[i];
    uint8_t* data = record + column.Offset;
    // One answer to both questions: where the value is, and whether there is one.
    const char* value = nullptr;
    // A calculated field has no result column to read, so its value stays null and the field
    // starts out as NULL.
    if (!column.Calculated) {
      if constexpr (Binary) {
        RTL_ASSERT(column.Column >= 0 && static_cast<size_t>(column.Column) < FValues.size(),
                   u"Column out of range");
        value = FValues[static_cast<size_t>(column.Column)];
      } else {
        value = static_cast<const char*>(FApi.GetFieldPtr(handle, row, column.Column));
      }
    }
    // An empty string arrives as a non-null pointer with length 0 and so is not taken for NULL.
    if (value == nullptr) {
      if (IsBlobType(column.DataType) && !column.Calculated) {
        StoreAt<TBlob*>(data, nullptr);
        // A store that makes the blob on the record's first read-out saves it for every record
        // whose value stays NULL.
        if (!FDeferringItems) PutBlob(column, record, nullptr, 0);
      } else if (IsPointerType(column.DataType)) {
        StoreAt<void*>(data, nullptr);
      }
      nulls[i] = 1;
      continue;
    }
    // Cleared before the conversion, because ConvertValue may set it again for a zero date or for
    // a blob that fails to unpack.
    nulls[i] = 0;
    ConvertValue<Binary>(column, record, value, FLengths[static_cast<size_t>(column.Column)]);
  }
}

template <bool Binary>
void TMyRowConverter::ConvertValue(const TColumnPlan& column, uint8_t* record, const char* text,
                                   uint32_t length) {
  // Declared outside the branch below because text may point into it until the switch is done.
  char formatted[MaxBinaryValueText + 1];
  if constexpr (Binary) {
    if (column.BinaryAsText) {
      // Both the pointer and the length are replaced, so the cases below treat the value like one
      // from a text row.
      length = static_cast<uint32_t>(BinaryValueText(
          column.TextColumn, reinterpret_cast<const uint8_t*>(text), length, formatted));
      text = formatted;
    }
  }
  uint8_t* data = record + column.Offset;
  const TDataTypeCode dt = column.DataType;
  // A value longer than its slot is cut to the slot; with Unicode the slot counts characters.
  const uint32_t clamped =
      (column.Length != 0 && !UseUnicode) ? std::min<uint32_t>(length, column.Length) : length;
  // FieldNo counts from 1, hence the minus one; this is the same byte as nulls[i] in ConvertRow.
  auto setNull = [&] { record[FStore.DataSize() + column.FieldNo - 1] = 1; };

  switch (dt) {
    case dtString:
    case dtBytes: {
      // One byte of the slot is kept for the terminating zero. With Length 10 and Size 11, a value
      // of 15 bytes keeps 10 and the zero goes to data[10]. With Unicode on, clamped is the full
      // length and this limit alone protects the next field.
      const uint32_t n = std::min<uint32_t>(clamped, static_cast<uint32_t>(column.Size - 1));
      std::memcpy(data, text, n);
      data[n] = 0;
      break;
    }
    case dtInt8:
    case dtSmallint:
    case dtInteger:
    case dtWord:
    case dtBoolean:
    case dtLargeint:
    case dtUInt32:
      // BIT goes first because its bytes are read as one big-endian number in text and binary rows
      // alike, unlike the little-endian integers.
      if (column.IsBit)
        ReadBit(reinterpret_cast<const uint8_t*>(text), length, dt, data);
      else if (Binary && column.FixedBinary)
        ReadBinaryInt(reinterpret_cast<const uint8_t*>(text), length, dt, data);
      else
        ReadTextInt(text, length, dt, data);
      break;
    case dtFloat:
      // Other types mapped to a float, such as DECIMAL, come as digits even in a binary row and
      // must be parsed. The slot takes a double in either case, also for a 4-byte FLOAT.
      if (Binary && (column.MySQLType == MyTypeFloat || column.MySQLType == MyTypeDouble))
        StoreAt<double>(data, ReadBinaryFloat(reinterpret_cast<const uint8_t*>(text), length));
      else
        StoreAt<double>(data, ParseFloatText(text, length));
      break;
    case dtBCD:
      // The slot holds a count of ten-thousandths: "12.34567" is stored as 123457.
      StoreAt<int64_t>(data, ReadCurrencyText(text, length));
      break;
    case dtFMTBCD: {
      const TBcd bcd = ReadFmtBcdText(text, length, static_cast<int>(column.Length),
                                      static_cast<int>(column.Field->Scale()));
      // The whole record is copied, so the slot must hold a full TBcd; FillMySQLFieldDesc gives it
      // at least 34 bytes.
      std::memcpy(data, &bcd, sizeof bcd);
      break;
    }
    case dtDate:
    case dtTime:
    case dtDateTime: {
      TDateTime value = 0;
      // A false result means a zero or invalid date, which is distinct from a valid value of 0.0,
      // the TDateTime of 1899-12-30 at midnight. The two cases have separate NULL options below.
      const bool ok =
          Binary && column.MySQLType != MyTypeNewDate
              ? ReadBinaryDateTime(column.MySQLType, reinterpret_cast<const uint8_t*>(text),
                                   length, value)
              : ParseDateTimeText(column.MySQLType, column.Length, text, length,
                                  column.Field->Name(), value);
      // A TIME has no zero date: 00:00:00 is a time like any other.
      if (ok && value == 0.0 && NullForZeroTesmarDate && dt != dtTime) {
        setNull();
      } else if (!ok && NullForZeroDate) {
        setNull();
      } else {
        // A zero or invalid date gets here only when NullForZeroDate is off. The NULL branches
        // above leave the slot's bytes unwritten, so the null flag has to be checked before the
        // slot is read.
        StoreAt<double>(data, ok ? value : MyZeroDateValue);
      }
      // The newest time stamp of a table tells a later refresh which rows changed since.
      if (ok && column.TimestampTable && value > column.TimestampTable->MaxTimestamp())
        column.TimestampTable->SetMaxTimestamp(value);
      break;
    }
    case dtExtString: {
      // The full length is copied, since the buffer is made to measure and no fixed slot limits
      // it; the extra byte is for the terminating zero.
      uint8_t* buf = FStore.StringHeap().NewBuf(static_cast<int32_t>(length) + 1);
      std::memcpy(buf, text, length);
      buf[length] = 0;
      StoreAt<uint8_t*>(data, buf);
      break;
    }
    case dtVarBytes: {
      // The first two bytes of the slot hold the count, as the data may itself contain zero bytes.
      // With Length 20 and Size 22, a value of 25 bytes is stored as the count 20 and its first 20
      // bytes.
      const uint32_t n = std::min<uint32_t>(clamped, static_cast<uint32_t>(column.Size - 2));
      StoreAt<uint16_t>(data, static_cast<uint16_t>(n));
      std::memcpy(data + 2, text, n);
      break;
    }
    case dtExtVarBytes: {
      // The count in front has 16 bits. Without this limit a value of 70000 bytes would be
      // recorded as 4464 bytes long.
      const uint32_t n = std::min<uint32_t>(length, 65535);
      uint8_t* buf = FStore.StringHeap().NewBuf(static_cast<int32_t>(n) + 2);
      StoreAt<uint16_t>(buf, static_cast<uint16_t>(n));
      std::memcpy(buf + 2, text, n);
      StoreAt<uint8_t*>(data, buf);
      break;
    }
    case dtWideString:
      // The capacity is in bytes: a Length of 10 gives a Size of 22, room for ten units and the
      // terminator. Ten three-byte characters, 30 bytes of source, therefore fit.
      DecodeUtf8(reinterpret_cast<char16_t*>(data), static_cast<size_t>(column.Size), true,
                 reinterpret_cast<const uint8_t*>(text), clamped);
      break;
    case dtExtWideString: {
      // Decoded first, so that the heap buffer takes only the units the text needs: most
      // non-Latin text is half as long in UTF-16 units as in UTF-8 bytes.
      FWide.resize(static_cast<size_t>(length) + 1);
      // The returned count includes the terminator, so it is the exact heap size: three two-byte
      // characters, 6 bytes of source, need 8 bytes.
      const size_t bytes = DecodeUtf8(FWide.data(), FWide.size() * 2, true,
                                      reinterpret_cast<const uint8_t*>(text), length);
      uint8_t* buf = FStore.StringHeap().NewBuf(static_cast<int32_t>(bytes));
      std::memcpy(buf, FWide.data(), bytes);
      StoreAt<uint8_t*>(data, buf);
      break;
    }
    case dtBlob:
    case dtMemo:
    case dtWideMemo:
      PutBlob(column, record, text, length);
      break;
    default:
      RTL_ASSERT(false, u"Invalid internal field type " + IntToStr(dt) + u" for field " +
                            column.Field->Name());
  }
}

// Gives the record a blob with the value's content, by one of two routes chosen by the room the
// content may need. The blob is set in the record before any text is decoded, as malformed UTF-8
// raises an exception.
void TMyRowConverter::PutBlob(const TColumnPlan& column, uint8_t* record, const char* text,
                              uint32_t length) {
  const bool unicode = UseUnicode && (column.DataType == dtMemo || column.DataType == dtWideMemo);
  // A UTF-8 byte never gives more than one UTF-16 unit.
  const uint64_t room = unicode ? uint64_t{length} * 2 : length;
  TBlob* blob;
  // The limit applies to the worst case after decoding: 1000 bytes of memo text count as 2000 when
  // Unicode is on. Length 0 also stands for NULL when blobs are not deferred, and that empty blob
  // skips the compression step.
  if (length == 0 || room > TLxBlobData::DefaultPieceCapacity) {
    blob = CreateBlob(column.DataType);
    FStore.SetBlob(column.FieldNo, record, blob);
    if (length == 0) return;
    WriteLongBlob(*blob, text, length);
  } else {
    // The usual value: the blob, its store and its one piece in one block, the text decoded
    // straight into the piece.
    blob = TBlob::CreateCarved(FStore.ValuePool(), CompressBlobMode != 0, unicode,
                               static_cast<uint32_t>(room));
    FStore.SetBlob(column.FieldNo, record, blob);
    uint8_t* bytes = blob->GetFirstPiece()->Data();
    size_t used = length;
    if (unicode)
      used = DecodeUtf8(reinterpret_cast<char16_t*>(bytes), static_cast<size_t>(room), false,
                        reinterpret_cast<const uint8_t*>(text), length);
    else
      std::memcpy(bytes, text, length);
    // The room was an upper bound, so the real size is set here: a single three-byte character
    // reserves 6 bytes and uses 2.
    blob->FinishCarved(static_cast<uint32_t>(used));
    blob->SetRollbackEnabled(true);
  }
  if (CompressBlobMode != 0) SettleCompression(column, record, *blob);
}

// For content beyond one default piece. Rollback is off during the write and on again afterwards,
// so that it covers later edits and not the loading itself.
void TMyRowConverter::WriteLongBlob(TBlob& blob, const char* text, uint32_t length) {
  blob.SetRollbackEnabled(false);
  if (blob.IsUnicode()) {
    FWide.resize(static_cast<size_t>(length) + 1);
    const size_t bytes = DecodeUtf8(FWide.data(), FWide.size() * 2, false,
                                    reinterpret_cast<const uint8_t*>(text), length);
    blob.Write(0, static_cast<uint32_t>(bytes), FWide.data());
  } else {
    blob.Write(0, length, text);
  }
  blob.SetRollbackEnabled(true);
}

// Runs once the content is complete. In mode 2, for example, the bytes are first adopted as
// compressed and SetCompressed(false) then unpacks them; in the other order they would be taken
// for plain content.
void TMyRowConverter::SettleCompression(const TColumnPlan& column, uint8_t* record, TBlob& blob) {
  auto* compressed = dynamic_cast<TCompressedBlob*>(&blob);
  if (!compressed) return;
  // Server-side modes fetch content the server keeps compressed; client-side modes keep the
  // content compressed in memory, the others keep it plain.
  const bool serverCompressed = CompressBlobMode == 2 || CompressBlobMode == 3;
  const bool compress = CompressBlobMode == 1 || CompressBlobMode == 3;
  blob.SetRollbackEnabled(false);
  try {
    if (serverCompressed)
      if (auto* store = dynamic_cast<TCompressedBlobData*>(compressed->Store()))
        store->AdoptCompressedContent();
    compressed->SetCompressed(compress);
  } catch (const std::exception&) {
    // Content that cannot be converted leaves an empty blob and a NULL field, and the rest of the
    // row is still read.
    blob.Clear();
    record[FStore.DataSize() + column.FieldNo - 1] = 1;
  }
  blob.SetRollbackEnabled(true);
}
