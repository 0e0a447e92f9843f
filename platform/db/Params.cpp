// TParam and TParams.
#include "platform/db/Params.h"

#include "platform/db/DBConsts.h"
#include "platform/db/DataSet.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/Fields.h"
#include "platform/db/FieldsText.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/UnicodeText.h"

// Keeps the parameters of a statement and converts their values between Variants, fields, streams
// and typed accessors. Typed setters meet in SetTypedValue, which stores type and value together,
// while SetAsVariant works out a type only if none is known yet. Getters test for null first and
// then convert the stored Variant. Writes raise a counter before they change anything, so a holder
// of an older count can tell that the parameter was touched. The collection looks parameters up by
// name, and its list methods resolve the names before they read or write values.
TParam::TParam(TCollection* collection) : TCollectionItem(collection) {}

TParam::TParam(TParams* params, TParamType paramType) : TCollectionItem(params) {
  FParamType = paramType;
}

// The cast is unchecked, so a parameter may be placed only in a TParams. Outside a collection the
// result is null.
TParams* TParam::Params() const { return static_cast<TParams*>(Collection()); }

// Picks the copy by the source's actual class; text lines become a memo value. A null source
// matches none of the casts and goes to the base class.
void TParam::Assign(TPersistent* source) {
  if (auto* param = dynamic_cast<TParam*>(source)) {
    AssignParam(param);
  } else if (auto* field = dynamic_cast<TField*>(source)) {
    AssignField(field);
  } else if (auto* strings = dynamic_cast<TStrings*>(source)) {
    SetAsMemo(strings->Text());
  } else {
    TCollectionItem::Assign(source);
  }
}

void TParam::AssignParam(TParam* param) {
  if (!param) return;
  ++FValueStamp;  // first: a write that fails half way counts too
  FDataType = param->DataType();
  if (param->IsNull())
    Clear();
  else
    FData = param->Value();
  // Copied after the value, so a null parameter can still arrive as bound.
  FBound = param->Bound();
  FName = param->Name();
  // The direction is taken over only if this parameter has none; a known one survives the
  // assignment.
  if (FParamType == ptUnknown) FParamType = param->ParamType();
  FSize = param->Size();
  FPrecision = param->Precision();
  FNumericScale = param->NumericScale();
}

void TParam::AssignField(TField* field) {
  if (!field) return;
  AssignFieldValue(field, field->Value());
  SetName(field->FieldName());
}

void TParam::AssignFieldValue(TField* field, const Variant& value) {
  if (!field) return;
  ++FValueStamp;
  TFieldType type = field->DataType();
  // A fixed-length string field can still report ftString, so the flag is asked as well. The cast
  // requires that an ftString field is a TStringField.
  if (type == ftString && static_cast<TStringField*>(field)->FixedChar()) type = ftFixedChar;
  // The numbering belongs to the field; the parameter just carries an integer.
  if (type == ftAutoInc) type = ftInteger;
  FDataType = type;
  // This is the size of the field's data, not its Size: a string field of Size 20 gives 21.
  FSize = field->DataSize();
  if (value.IsNull() || value.IsEmpty())
    Clear();
  else
    FData = value;
  // Null is a value like any other here, so the parameter is bound either way.
  FBound = true;
}

void TParam::AssignTo(TPersistent* dest) {
  if (auto* field = dynamic_cast<TField*>(dest)) {
    if (IsNull())
      field->Clear();
    else
      field->SetValue(GetAsVariant());
    return;
  }
  TCollectionItem::AssignTo(dest);
}

// Type and binding stay as they are, so a bound parameter that is cleared remains bound to Null.
void TParam::Clear() {
  ++FValueStamp;
  FData = Variant::Null();
  ValueChanged();
}

// A parameter that was not yet given a value holds an empty Variant, which counts as null too.
bool TParam::GetIsNull() { return FData.IsNull() || FData.IsEmpty(); }

// Replaces the earlier type without a check. ValueChanged comes last, so an override sees the new
// type, value and binding.
void TParam::SetTypedValue(TFieldType type, const Variant& value) {
  ++FValueStamp;
  FDataType = type;
  FData = value;
  FBound = true;
  ValueChanged();
}

Variant TParam::GetAsVariant() { return FData; }

void TParam::SetAsVariant(const Variant& value) {
  ++FValueStamp;
  // Null and empty differ here: Null binds the parameter, while an empty Variant unbinds it.
  FBound = !value.IsEmpty();
  // A known type is kept whatever the Variant holds: an ftInteger parameter given a text stays
  // ftInteger.
  if (FDataType == ftUnknown) {
    switch (value.VarType()) {
      case varSmallint:
      case varShortInt:
      case varByte:
        FDataType = ftSmallint;
        break;
      // An unsigned 16-bit value reaches 65535, beyond a small integer, so it takes the 32-bit
      // type.
      case varWord:
      case varInteger:
        FDataType = ftInteger;
        break;
      case varCurrency:
        FDataType = ftBCD;
        break;
      // An unsigned 32-bit value may exceed the signed 32-bit range; a double holds each of them
      // exactly.
      case varLongWord:
      case varSingle:
      case varDouble:
        FDataType = ftFloat;
        break;
      case varDate:
        FDataType = ftDateTime;
        break;
      case varBoolean:
        FDataType = ftBoolean;
        break;
      case varString:
        FDataType = ftString;
        break;
      case varUString:
      case varOleStr:
        FDataType = ftWideString;
        break;
      case varInt64:
      case varUInt64:
        FDataType = ftLargeint;
        break;
      case varSQLTimeStamp:
        FDataType = ftTimeStamp;
        break;
      case varFMTBcd:
        FDataType = ftFMTBcd;
        break;
      default:
        // A byte array becomes binary data. Other kinds, Null among them, leave the type unknown,
        // so a later value can still decide it.
        if (value.VarType() == (varArray | varByte)) FDataType = ftVarBytes;
        break;
    }
  }
  // Empty is stored as Null; FBound alone remembers the difference.
  FData = value.IsEmpty() ? Variant::Null() : value;
  ValueChanged();
}

String TParam::GetAsString() {
  if (GetIsNull()) return String();
  // The parameter's type decides this, not the Variant's kind, so a number stored under ftBoolean
  // also reads as one of the two words.
  if (FDataType == ftBoolean) return FData.AsBoolean() ? STextTrue : STextFalse;
  return FData.AsString();
}

void TParam::SetAsString(const String& value) {
  // A fixed-length parameter keeps its kind; any other type becomes ftString.
  SetTypedValue(FDataType == ftFixedChar ? ftFixedChar : ftString, Variant(value));
}

String TParam::GetAsWideString() { return GetAsString(); }

void TParam::SetAsWideString(const String& value) {
  SetTypedValue(FDataType == ftFixedWideChar ? ftFixedWideChar : ftWideString, Variant(value));
}

int32_t TParam::GetAsInteger() { return GetIsNull() ? 0 : FData.AsInteger(); }
void TParam::SetAsInteger(int32_t value) { SetTypedValue(ftInteger, Variant(value)); }
void TParam::SetAsSmallInt(int32_t value) {
  // The cast keeps the low 16 bits, so 40000 is stored as -25536.
  SetTypedValue(ftSmallint, Variant(static_cast<int16_t>(value)));
}
void TParam::SetAsWord(int32_t value) {
  SetTypedValue(ftWord, Variant(static_cast<uint16_t>(value)));
}
int64_t TParam::GetAsLargeInt() { return GetIsNull() ? 0 : FData.AsInt64(); }
void TParam::SetAsLargeInt(int64_t value) { SetTypedValue(ftLargeint, Variant(value)); }
double TParam::GetAsFloat() { return GetIsNull() ? 0.0 : FData.AsDouble(); }
void TParam::SetAsFloat(double value) { SetTypedValue(ftFloat, Variant(value)); }
Currency TParam::GetAsCurrency() { return GetIsNull() ? Currency() : FData.AsCurrency(); }
void TParam::SetAsCurrency(Currency value) { SetTypedValue(ftCurrency, Variant(value)); }
void TParam::SetAsBCD(Currency value) { SetTypedValue(ftBCD, Variant(value)); }
TBcd TParam::GetAsFMTBCD() { return GetIsNull() ? NullBcd : FData.AsBcd(); }
void TParam::SetAsFMTBCD(const TBcd& value) { SetTypedValue(ftFMTBcd, VarFMTBcdCreate(value)); }
bool TParam::GetAsBoolean() { return !GetIsNull() && FData.AsBoolean(); }
void TParam::SetAsBoolean(bool value) { SetTypedValue(ftBoolean, Variant(value)); }
TDateTime TParam::GetAsDateTime() { return GetIsNull() ? 0.0 : FData.AsDateTime(); }
void TParam::SetAsDateTime(TDateTime value) { SetTypedValue(ftDateTime, Variant::FromDate(value)); }
// The value is stored whole, including any time of day; SetAsDate, SetAsTime and SetAsDateTime
// differ in the type alone.
void TParam::SetAsDate(TDateTime value) { SetTypedValue(ftDate, Variant::FromDate(value)); }
void TParam::SetAsTime(TDateTime value) { SetTypedValue(ftTime, Variant::FromDate(value)); }
TSQLTimeStamp TParam::GetAsSQLTimeStamp() {
  return GetIsNull() ? TSQLTimeStamp{} : FData.AsSQLTimeStamp();
}
void TParam::SetAsSQLTimeStamp(const TSQLTimeStamp& value) {
  SetTypedValue(ftTimeStamp, VarSQLTimeStampCreate(value));
}
TBytes TParam::GetAsBytes() {
  if (GetIsNull()) return TBytes();
  // Binary values are returned as they are. Anything else is turned into text and given as its
  // UTF-8 bytes.
  if (FData.IsArray()) return FData.AsBytes();
  AnsiString text = UTF8Encode(FData.AsString());
  return TBytes(text.begin(), text.end());
}
void TParam::SetAsBytes(const TBytes& value) { SetTypedValue(ftVarBytes, Variant(value)); }
void TParam::SetAsBlob(const TBytes& value) { SetTypedValue(ftBlob, Variant(value)); }
void TParam::SetAsMemo(const String& value) { SetTypedValue(ftMemo, Variant(value)); }

// Unlike SetAsString this leaves the type alone: an ftInteger parameter can hold the text "12",
// which the getters convert on reading.
void TParam::SetText(const String& value) {
  ++FValueStamp;
  FData = Variant(value);
  FBound = true;
  ValueChanged();
}

void TParam::LoadFromStream(TStream* stream, TFieldType blobType) {
  TBytes bytes(static_cast<size_t>(stream->Size()));
  // The whole stream is read from its start, wherever the caller left it.
  stream->SetPosition(0);
  // An empty stream skips the read and still yields a bound value that is empty rather than null.
  if (!bytes.empty()) stream->ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  if (blobType == ftMemo || blobType == ftFmtMemo)
    SetAsMemo(UTF8ToString(std::string(bytes.begin(), bytes.end())));
  else
    SetTypedValue(blobType, Variant(bytes));
}

// ---- TParams.

TParams::TParams(TPersistent* owner)
    : TCollection(TCollectionItemClass::Of<TParam>()), FOwner(owner) {}

TParams::TParams(TPersistent* owner, TCollectionItemClass itemClass)
    : TCollection(std::move(itemClass)), FOwner(owner) {}

// The new parameter belongs to the collection; the caller gets a pointer to use, not to delete.
TParam* TParams::CreateParam(TFieldType fieldType, const String& paramName,
                             TParamType paramType) {
  TParam* param = AddParameter();
  param->SetName(paramName);
  param->SetDataType(fieldType);
  param->SetParamType(paramType);
  return param;
}

TParam* TParams::FindParam(const String& value) const {
  // The exact pass first, as for fields: the caseless comparison of the locale is the slow one.
  for (int i = 0; i < Count(); ++i) {
    if (Items(i)->Name() == value) return Items(i);
  }
  // Reached only when no name matches exactly. With "ID" before "id", a search for "id" finds the
  // second, while "Id" finds the first.
  for (int i = 0; i < Count(); ++i) {
    if (AnsiSameText(Items(i)->Name(), value)) return Items(i);
  }
  return nullptr;
}

TParam* TParams::ParamByName(const String& value) const {
  TParam* param = FindParam(value);
  if (!param) DatabaseErrorFmt(SParameterNotFound, {value}, dynamic_cast<TComponent*>(FOwner));
  return param;
}

// Adds to the list without clearing it. An unknown name raises part way, with the earlier
// parameters already added.
void TParams::GetParamList(std::vector<TParam*>& list, const String& paramNames) const {
  for (const String& name : SplitFieldNames(paramNames)) list.push_back(ParamByName(name));
}

Variant TParams::ParamValues(const String& paramNames) const {
  std::vector<TParam*> params;
  GetParamList(params, paramNames);
  // A single name gives the bare value, not an array of one element.
  if (params.size() == 1) return params[0]->Value();
  Variant values = VarArrayCreate({0, static_cast<int>(params.size()) - 1}, varVariant);
  for (size_t i = 0; i < params.size(); ++i)
    values.PutElement({static_cast<int>(i)}, params[i]->Value());
  return values;
}

void TParams::SetParamValues(const String& paramNames, const Variant& value) {
  std::vector<TParam*> params;
  // The names are resolved before the first write, so an unknown one leaves the values untouched.
  GetParamList(params, paramNames);
  // One name with an array goes on to the loop below and takes the array's first element.
  if (params.size() == 1 && !value.IsArray()) {
    params[0]->SetValue(value);
    return;
  }
  // Elements are taken from the array's own low bound, and there must be one for each name.
  int low = value.LowBound(1);
  for (size_t i = 0; i < params.size(); ++i) params[i]->SetValue(value[low + static_cast<int>(i)]);
}

void TParams::AssignValues(TParams* value) {
  for (int i = 0; i < value->Count(); ++i) {
    // Assign copies type, size and binding along with the value, and the name in the source's
    // spelling. Names not found here are skipped.
    if (TParam* param = FindParam(value->Items(i)->Name())) param->Assign(value->Items(i));
  }
}

// Stricter than FindParam: names must match in case, and order counts. Size, precision and scale
// are not compared.
bool TParams::IsEqual(TParams* value) const {
  if (Count() != value->Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    TParam* a = Items(i);
    TParam* b = value->Items(i);
    if (a->Name() != b->Name() || a->DataType() != b->DataType() ||
        a->ParamType() != b->ParamType() || a->Bound() != b->Bound() ||
        !VarSameValue(a->Value(), b->Value()))
      return false;
  }
  return true;
}
