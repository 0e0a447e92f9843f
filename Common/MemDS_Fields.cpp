// TMemDataSet: field values in the record buffers, descriptors of fields, calculated and lookup
// fields kept in the store's record, and blobs of the active record.
#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "Common/MemDS.h"
#include "Common/MemData_DateTimeRead.h"
#include "Common/MemData_DateTimeValue.h"
#include "platform/db/FieldsDateTime.h"
#include "platform/db/FieldsNumeric.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCompare.h"

namespace {

constexpr char16_t SFieldIsNotBlob[] = u"Field is not BLOB";

bool IsCalcOrLookup(const TField* field) {
  return field->FieldKind() == fkCalculated || field->FieldKind() == fkLookup;
}

bool IsWideTextCode(TDataTypeCode code) { return code == dtWideString || code == dtExtWideString; }

bool IsDateTimeType(TFieldType type) {
  return type == ftDateTime || type == ftDate || type == ftTime;
}

// DataConvert from a date or time field's native form, in line for the values every real date
// has; false for the others, which the general conversion decides.
bool InlineDateTimeOfNative(const TField* field, const uint8_t* native, TDateTime& value) {
  if (field->DataType() == ftDateTime) {
    double msecs;
    std::memcpy(&msecs, native, sizeof msecs);
    return memdata::InlineDateTimeOfMSecs(msecs, value);
  }
  int32_t part;
  std::memcpy(&part, native, sizeof part);
  return field->DataType() == ftDate ? memdata::InlineDateTimeOfStamp(part, 0, value)
                                     : memdata::InlineDateTimeOfStamp(DateDelta, part, value);
}

// Values up to this size in their record form are converted in a buffer on the stack.
constexpr int SmallValueSize = 64;

}  // namespace

TRecordBuffer TMemDataSet::StateRecBuf() {
  switch (State()) {
    case dsBrowse:
      if (FInCacheProcessing) return FNewCacheRecBuf;
      return IsEmpty() ? nullptr : ActiveBuffer();
    case dsBlockRead:
      return IsEmpty() ? nullptr : ActiveBuffer();
    case dsEdit:
    case dsInsert:
      return ActiveBuffer();
    case dsCalcFields:
    case dsInternalCalc:
      return CalcBuffer();
    case dsFilter:
      return FFilterBuffer;
    case dsNewValue:
      return FInCacheProcessing ? FNewCacheRecBuf : ActiveBuffer();
    case dsOldValue:
      if (FInCacheProcessing) return FOldCacheRecBuf;
      if (!FOldRecBuf) return nullptr;
      // The store gives the record as it was before the current change.
      UpdateCursorPos();
      FData->GetOldRecord(FOldRecBuf);
      return FOldRecBuf;
    default:
      return nullptr;
  }
}

TRecordBuffer TMemDataSet::GetStateRecBuf(TDataSetState state) {
  const TDataSetState saved = SetTempState(state);
  TRecordBuffer buffer = nullptr;
  try {
    buffer = StateRecBuf();
  } catch (...) {
    RestoreState(saved);
    throw;
  }
  RestoreState(saved);
  return buffer;
}

// ---- Descriptors of fields.

TFieldDesc* TMemDataSet::FindFieldDesc(TField* field) {
  RTL_ASSERT(FData != nullptr, u"FIRecordSet must be setted to this time");
  RTL_ASSERT(field != nullptr, u"Field cannot be nil");
  RTL_ASSERT(field->DataSet() == this, u"Wrong DataSet");
  const TFieldDescs& descs = FData->Fields();
  if (field->FieldNo() > 0) {
    return field->FieldNo() <= descs.Count() ? descs[field->FieldNo() - 1] : nullptr;
  }
  if (IsCalcOrLookup(field)) {
    for (TFieldDesc* desc : descs) {
      if (desc->CalcKind() != 0 && (AnsiSameText(desc->Name(), field->FieldName()) ||
                                    AnsiSameText(desc->SourceName(), field->FieldName())))
        return desc;
    }
    return nullptr;
  }
  if (DefaultFields() && FieldCount() == descs.Count()) {
    const int index = field->Index();
    return index >= 0 && index < descs.Count() ? descs[index] : nullptr;
  }
  for (TFieldDesc* desc : descs)
    if (AnsiSameText(desc->Name(), field->FieldName())) return desc;
  return nullptr;
}

TFieldDesc* TMemDataSet::CalcFieldDesc(TField* field) {
  for (const auto& [calcField, desc] : FCalcFieldsMapping)
    if (calcField == field) return desc;
  TFieldDesc* desc = GetFieldDesc(field);
  if (!desc) throw Exception(Format(SFieldNotFoundGeneral, {field->FieldName()}));
  return desc;
}

void TMemDataSet::DoAddCalcFieldDescs() {
  FCalcFieldsMapping.clear();
  const TDataTypesMap& map = GetDataTypesMapClass();
  for (TField* field : *Fields()) {
    if (!IsCalcOrLookup(field)) continue;
    TFieldDesc* desc = FData->GetFieldDescClass()();
    desc->SetName(field->FullName());
    desc->SetSourceName(field->FullName());
    desc->SetFieldNo(static_cast<uint16_t>(FData->Fields().Count() + 1));
    desc->SetDataType(map.GetDataType(field->DataType()));
    int size = field->DataSize();
    if (field->DataType() == ftDate || field->DataType() == ftTime ||
        field->DataType() == ftDateTime)
      size = field->DataSize() * 2;  // the store keeps a date-time double
    else if (field->DataType() == ftWideString)
      size = field->Size() * 2 + 2;
    desc->SetSize(size);
    desc->SetLength(static_cast<uint16_t>(field->Size()));
    desc->SetCalcKind(FCacheCalcFields ? 1 : 2);
    FData->Fields().Add(desc);
    FCalcFieldsMapping.emplace_back(field, desc);
  }
}

void TMemDataSet::DoGetCalcFields(uint8_t* target, uint8_t* source) {
  if (CalcFieldsSize() == 0 || FRecBufSize == 0) return;
  // The platform computes into a whole dataset buffer; the store's record is shorter.
  std::vector<uint8_t> scratch(static_cast<size_t>(FRecBufSize), 0);
  const size_t recordSize = static_cast<size_t>(FData->RecordSize());
  std::memcpy(scratch.data(), source ? source : target, recordSize);
  GetCalcFields(scratch.data());
  std::memcpy(target, scratch.data(), recordSize + static_cast<size_t>(FData->CalcRecordSize()));
}

// ---- Reading values.

bool TMemDataSet::GetFieldData(TField* field, void* buffer) {
  TRecordBuffer recBuf = GetActiveRecBuf();
  if (!recBuf) return false;
  const int fieldNo = field->FieldNo();
  if (fieldNo <= 0) return GetFieldDataInGeneral(field, recBuf, buffer);
  TFieldDesc* desc = FData->Fields()[fieldNo - 1];
  if (buffer && desc->DataType() == dtInt8 && desc->Size() == 1)
    return GetFieldDataInGeneral(field, recBuf, buffer);
  bool isBlank = true;
  FData->GetField(fieldNo, recBuf, buffer, isBlank);
  return !isBlank;
}

// Out of line, so that the common read needs no room for these: calculated and lookup fields,
// and a one-byte integer widened to the field's 16 bits.
[[gnu::noinline]] bool TMemDataSet::GetFieldDataInGeneral(TField* field, TRecordBuffer recBuf,
                                                          void* buffer) {
  int fieldNo = field->FieldNo();
  if (fieldNo <= 0) {
    if (!IsCalcOrLookup(field)) return false;
    switch (State()) {
      case dsBrowse: case dsEdit: case dsInsert: case dsCalcFields: case dsFilter:
      case dsBlockRead:
        fieldNo = CalcFieldDesc(field)->FieldNo();
        break;
      default:
        return false;
    }
  }
  TFieldDesc* desc = FData->Fields()[fieldNo - 1];
  bool isBlank = true;
  if (buffer && desc->DataType() == dtInt8 && desc->Size() == 1) {
    // A one-byte integer reaches the field as the 16-bit value the field reads, sign and all.
    uint8_t raw[8] = {};
    FData->GetField(fieldNo, recBuf, raw, isBlank);
    if (!isBlank) {
      const int16_t value = static_cast<int8_t>(raw[0]);
      std::memcpy(buffer, &value, sizeof value);
    }
    return !isBlank;
  }
  FData->GetField(fieldNo, recBuf, buffer, isBlank);
  return !isBlank;
}

bool TMemDataSet::GetFieldData(int fieldNo, void* buffer) {
  TRecordBuffer recBuf = GetActiveRecBuf();
  if (!recBuf || fieldNo <= 0 || fieldNo > FData->FieldCount()) return false;
  bool isBlank = true;
  FData->GetField(fieldNo, recBuf, buffer, isBlank);
  return !isBlank;
}

bool TMemDataSet::GetFieldData(TField* field, void* buffer, bool nativeFormat) {
  if (nativeFormat || !buffer || field->DataType() == ftVariant)
    return GetFieldData(field, buffer);
  return GetConvertedFieldData(field, buffer);
}

[[gnu::noinline]] bool TMemDataSet::GetConvertedFieldData(TField* field, void* buffer) {
  if (field->DataType() != ftWideString) {
    const int size = field->DataSize();
    if (size > SmallValueSize) return TDataSet::GetFieldData(field, buffer, false);
    alignas(8) uint8_t native[SmallValueSize] = {};
    if (!GetFieldData(field, native)) return false;
    TDateTime value;
    if (IsDateTimeType(field->DataType()) && InlineDateTimeOfNative(field, native, value))
      std::memcpy(buffer, &value, sizeof value);
    else
      DataConvert(field, native, buffer, false);
    return true;
  }
  // The text is read in the column's own length, whatever the field's size says.
  TFieldDesc* desc = IsCalcOrLookup(field) ? nullptr : GetFieldDesc(field);
  const int units = std::max(field->Size(), desc ? static_cast<int>(desc->Length()) : 0) + 9;
  std::vector<char16_t> text(static_cast<size_t>(units) + 1, u'\0');
  const bool present = GetFieldData(field, text.data());
  static_cast<String*>(buffer)->assign(present ? text.data() : u"");
  return present;
}

// ---- Reading a value as the field class would.

namespace {

// What PlainFieldValue reads a field of these classes as: the classes whose Value is their
// record value as it is (none of them overrides the reading), known by their exact class, which
// each type has one of (a class of a program's own, even one derived from these, reads its way).
enum class TPlainValueKind { None, Integer, Largeint, Float, DateTime };

TPlainValueKind PlainValueKindOf(const TField* field) {
  const std::type_info& type = typeid(*field);
  auto of = [&type](const std::type_info& plainClass, TPlainValueKind kind) {
    return type == plainClass ? kind : TPlainValueKind::None;
  };
  switch (field->DataType()) {
    case ftInteger: return of(typeid(TIntegerField), TPlainValueKind::Integer);
    case ftSmallint: return of(typeid(TSmallintField), TPlainValueKind::Integer);
    case ftWord: return of(typeid(TWordField), TPlainValueKind::Integer);
    case ftAutoInc: return of(typeid(TAutoIncField), TPlainValueKind::Integer);
    case ftLargeint: return of(typeid(TLargeintField), TPlainValueKind::Largeint);
    case ftFloat: return of(typeid(TFloatField), TPlainValueKind::Float);
    case ftCurrency: return of(typeid(TCurrencyField), TPlainValueKind::Float);
    case ftDateTime: return of(typeid(TDateTimeField), TPlainValueKind::DateTime);
    default: return TPlainValueKind::None;
  }
}

}  // namespace

Variant TMemDataSet::PlainFieldValue(TField* field) {
  return ReadPlainFieldValue(field).ToVariant();
}

Variant TMemDataSet::TPlainValue::ToVariant() const {
  double real;
  std::memcpy(&real, &Bits, sizeof real);
  switch (VarType) {
    case varSmallint: return Variant(static_cast<int16_t>(Bits));
    case varWord: return Variant(static_cast<uint16_t>(Bits));
    case varInteger: return Variant(static_cast<int32_t>(Bits));
    case varInt64: return Variant(static_cast<int64_t>(Bits));
    case varDouble: return Variant(real);
    case varDate: {
      // The record's date-time goes to the field's milliseconds and back, as both reads do.
      double msecs;
      TDateTime v;
      if (!memdata::InlineMSecs(real, msecs) || !memdata::InlineDateTimeOfMSecs(msecs, v))
        return Variant();
      return Variant::FromDate(v);
    }
    default: return Variant();
  }
}

TMemDataSet::TPlainValue TMemDataSet::ReadPlainFieldValue(TField* field) {
  const TDataSetState state = State();
  if (state != dsInsert && state != dsEdit) return {};
  const int fieldNo = field->FieldNo();
  if (fieldNo <= 0 || fieldNo > FData->FieldCount() || field->DataSet() != this ||
      field->Validating())
    return {};
  TRecordBuffer recBuf = ActiveBuffer();
  const TFieldDesc* desc = FData->Fields()[fieldNo - 1];
  // A null byte set (a null, or a provider's own rule) and a sub-field are the store's to read.
  if (!recBuf || recBuf[FData->DataSize() + fieldNo - 1] != 0 || desc->HasParent()) return {};
  const uint8_t* data = recBuf + desc->Offset();
  // Each kind gives what its field class's GetAsVariant gives, read as GetField reads it.
  switch (PlainValueKindOf(field)) {
    case TPlainValueKind::Integer: {
      const TDataTypeCode code = desc->DataType();
      if (code != dtInteger && code != dtSmallint && code != dtWord) return {};
      uint8_t bytes[8] = {};
      if (!memdata::CopyFixed(bytes, data, desc->Size())) return {};
      if (field->DataType() == ftSmallint) {
        int16_t v;
        std::memcpy(&v, bytes, sizeof v);
        return {varSmallint, static_cast<uint64_t>(v)};
      }
      if (field->DataType() == ftWord) {
        uint16_t v;
        std::memcpy(&v, bytes, sizeof v);
        return {varWord, v};
      }
      int32_t v;
      std::memcpy(&v, bytes, sizeof v);
      return {varInteger, static_cast<uint64_t>(v)};
    }
    case TPlainValueKind::Largeint: {
      if (desc->DataType() != dtLargeint || desc->Size() != 8) return {};
      uint64_t bits;
      std::memcpy(&bits, data, sizeof bits);
      return {varInt64, bits};
    }
    case TPlainValueKind::Float: {
      if (desc->DataType() != dtFloat || desc->Size() != 8) return {};
      uint64_t bits;
      std::memcpy(&bits, data, sizeof bits);
      return {varDouble, bits};
    }
    case TPlainValueKind::DateTime: {
      if (desc->DataType() != dtDateTime || field->DataType() != ftDateTime) return {};
      uint64_t bits;
      std::memcpy(&bits, data, sizeof bits);
      return {varDate, bits};
    }
    default:
      return {};
  }
}

// ---- Writing values.

// The field's value into the store; the store takes wide text by a pointer to it.
inline void TMemDataSet::PutToStore(int fieldNo, TRecordBuffer recBuf, const void* buffer) {
  if (buffer && IsWideTextCode(FData->Fields()[fieldNo - 1]->DataType())) {
    const auto* text = static_cast<const char16_t*>(buffer);
    FData->PutField(fieldNo, recBuf, false, &text);
  } else {
    FData->PutField(fieldNo, recBuf, false, buffer);
  }
}

// The value of a data field of the record being edited or inserted, the way nearly every value
// arrives: the checks and the store's write as SetFieldDataInGeneral makes them for this case.
// False, with nothing done, for every other case.
inline bool TMemDataSet::StoreDataFieldValue(TField* field, const void* buffer) {
  const TDataSetState state = State();
  if (state != dsInsert && state != dsEdit) return false;
  const int fieldNo = field->FieldNo();
  if (fieldNo <= 0 || fieldNo > FData->FieldCount() || field->ReadOnly() ||
      field->FieldKind() != fkData)
    return false;
  TRecordBuffer recBuf = ActiveBuffer();
  if (!recBuf) return false;
  field->Validate(buffer);
  PutToStore(fieldNo, recBuf, buffer);
  DataEvent(deFieldChange, reinterpret_cast<intptr_t>(field));
  return true;
}

void TMemDataSet::SetFieldData(TField* field, const void* buffer) {
  if (!StoreDataFieldValue(field, buffer)) SetFieldDataInGeneral(field, buffer);
}

[[gnu::noinline]] void TMemDataSet::SetFieldDataInGeneral(TField* field, const void* buffer) {
  const TDataSetState state = State();
  if (!dsWriteModes.Contains(state)) DatabaseError(SNotEditing, this);
  TRecordBuffer recBuf = GetActiveRecBuf();
  if (!recBuf) DatabaseError(SNotEditing, this);
  int fieldNo = field->FieldNo();
  if (fieldNo > 0) {
    if (state == dsCalcFields) DatabaseError(SNotEditing, this);
    if (field->ReadOnly() && state != dsSetKey && state != dsFilter && !FFillingDefaults)
      DatabaseErrorFmt(SFieldReadOnly, {field->DisplayName()});
  } else if (IsCalcOrLookup(field)) {
    fieldNo = CalcFieldDesc(field)->FieldNo();
  }
  field->Validate(buffer);
  if (fieldNo > 0 && field->FieldKind() != fkInternalCalc) {
    PutToStore(fieldNo, recBuf, buffer);
  }
  if (state != dsCalcFields && state != dsFilter && state != dsNewValue)
    DataEvent(deFieldChange, reinterpret_cast<intptr_t>(field));
}

void TMemDataSet::SetFieldData(TField* field, const void* buffer, bool nativeFormat) {
  if (nativeFormat || !buffer || field->DataType() == ftVariant) {
    TMemDataSet::SetFieldData(field, buffer);
    return;
  }
  SetConvertedFieldData(field, buffer);
}

[[gnu::noinline]] void TMemDataSet::SetConvertedFieldData(TField* field, const void* buffer) {
  if (field->DataType() == ftWideString) {
    // The native form of wide text is the text itself, which the string holds.
    SetFieldData(field, static_cast<const String*>(buffer)->c_str());
    return;
  }
  if (IsDateTimeType(field->DataType())) {
    // DataConvert's date and time forms, worked out in line for every real date (the general
    // routine still decides the rest, and raises where it raises).
    TDateTime value;
    std::memcpy(&value, buffer, sizeof value);
    alignas(8) uint8_t native[8] = {};
    if (field->DataType() == ftDateTime) {
      const double msecs = memdata::MSecsOfDateTime(value);
      std::memcpy(native, &msecs, sizeof msecs);
    } else {
      const TTimeStamp stamp = memdata::TimeStampOfDateTime(value);
      const int32_t part = field->DataType() == ftDate ? stamp.Date : stamp.Time;
      std::memcpy(native, &part, sizeof part);
    }
    TMemDataSet::SetFieldData(field, native);
    return;
  }
  if (field->DataSize() > SmallValueSize) {
    TDataSet::SetFieldData(field, buffer, false);
    return;
  }
  // The common values convert on the stack; the bytes past the value stay zero as the store
  // may read a calculated date in a wider slot.
  alignas(8) uint8_t native[SmallValueSize] = {};
  DataConvert(field, buffer, native, true);
  SetFieldData(field, native);
}

Variant TMemDataSet::GetStateFieldValue(TDataSetState state, TField* field) {
  if (state == dsOldValue && State() == dsInsert) return Variant::Null();
  return TDataSet::GetStateFieldValue(state, field);
}

void TMemDataSet::DataConvert(TField* field, const void* source, void* dest, bool toNative) {
  // The record keeps an exact decimal as a currency integer, which is also the field's form.
  if (field->DataType() == ftBCD) {
    std::memcpy(dest, source, 8);
    return;
  }
  TDataSet::DataConvert(field, source, dest, toNative);
}

TFieldClass TMemDataSet::GetFieldClass(TFieldType fieldType) {
  return DataSetService()->GetFieldClass(fieldType);
}

// ---- Blobs of the active record.

TBlob* TMemDataSet::GetBlobOfDesc(TFieldDesc* fieldDesc) {
  if (!FData->IsBlobFieldType(fieldDesc->DataType())) DatabaseError(SFieldIsNotBlob);
  TRecordBuffer recBuf = GetActiveRecBuf();
  if (!recBuf) return nullptr;
  return FData->GetBlob(fieldDesc->FieldNo(), recBuf);
}

TBlob* TMemDataSet::GetBlobByName(const String& fieldName) {
  // A dataset whose store comes with its record set has neither before it opens: no record, no
  // blob.
  if (!FData) return nullptr;
  return GetBlobOfDesc(FData->FieldByName(fieldName));
}

TBlob* TMemDataSet::GetBlob(TField* field) {
  if (!field || !Active()) return nullptr;
  TFieldDesc* desc = GetFieldDesc(field);
  if (!desc) return nullptr;
  return GetBlobOfDesc(desc);
}
