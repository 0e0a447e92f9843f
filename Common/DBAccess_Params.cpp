// Parameters whose blob and memo values live in shared record-store blobs.
#include "Common/DBAccess_Params.h"

#include <utility>

#include "Common/DBAccess_HotCast.h"
#include "platform/db/Fields.h"
#include "platform/db/FieldsText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/UnicodeText.h"

TDAParam::TDAParam(TCollection* collection) : TParam(collection) { SetBound(true); }

TDAParam::~TDAParam() { FreeParamObject(); }

// Callers either test IsSharedObject() and FParamObject first or have just given the parameter a
// blob type, so the assertion fires only when a blob type has no object behind it.
TBlob* TDAParam::Blob() const {
  auto* blob = HotCast<TBlob>(FParamObject);
  RTL_ASSERT(blob != nullptr, u"DBAccess: parameter object is not a blob");
  return blob;
}

// The reference the new blob starts with belongs to the parameter, and FreeParamObject gives it
// up. For types other than ftBlob and ftMemo nothing is made.
void TDAParam::CreateParamObject() {
  RTL_ASSERT(FParamObject == nullptr, u"DBAccess: parameter object exists");
  if (IsBlobDataType(DataType())) FParamObject = new TBlob(false);
}

// Drops this parameter's reference only; a record field or another parameter that shares the blob
// keeps it. The pointer is cleared so that a second call cannot release it again.
void TDAParam::FreeParamObject() {
  TSharedObject::Release(FParamObject);
  FParamObject = nullptr;
}

namespace {

// What the platform value holds while an object carries the parameter's value: made once, as a
// blob parameter gets a new record's blob on every post.
const Variant& ObjectMarker() {
  static const Variant marker(u"Object");
  return marker;
}

}  // namespace

void TDAParam::SetParamObject(TSharedObject* object) {
  // The new reference is taken before the old one is dropped: when the same object is set again
  // and only this parameter holds it, the count goes 1, 2, 1 instead of reaching 0.
  if (object) object->AddRef();
  FreeParamObject();
  FParamObject = object;
  // Marks the platform value as set so that the parameter is not taken for an empty one.
  if (object) TParam::SetTypedValue(DataType(), ObjectMarker());
}

void TDAParam::SetDataType(TFieldType value) {
  // Setting the same type again keeps the blob and its content. Going from ftBlob to ftMemo does
  // not: the old blob is released and an empty one takes its place.
  if (value == DataType()) return;
  // IsSharedObject() reads the current type, so this test is about the old type and the same test
  // below is about the new one.
  if (IsSharedObject()) FreeParamObject();
  TParam::SetDataType(value);
  FSubDataType = 0;
  if (IsSharedObject()) CreateParamObject();
}

Variant TDAParam::GetAsVariant() {
  if (IsSharedObject() && FParamObject) return Variant(Blob()->GetAsAnsiString());
  return TParam::GetAsVariant();
}

void TDAParam::SetAsVariant(const Variant& value) {
  if (IsSharedObject() && FParamObject) {
    // Only a byte array goes in unchanged. Any other value is turned into text and stored as
    // UTF-8.
    if (value.VarType() == (varArray | varByte))
      Blob()->SetAsBytes(value.AsBytes());
    else
      Blob()->SetAsAnsiString(UTF8Encode(VarToStr(value)));
    ValueChanged();
  } else if (DataType() != ftUnknown && !value.IsEmpty()) {
    // The type is known and the value is one: it is kept as it comes, with a single copy
    // (the general path infers a type and maps Empty to Null first).
    SetTypedValue(DataType(), value);
  } else {
    TParam::SetAsVariant(value);
  }
  SetBound(true);
}

// Takes the cases SetFieldValue leaves over. The type is switched first because IsSharedObject()
// below must answer for the new type; only the last path moves the value, the other copies it.
void TDAParam::SetFieldValueInGeneral(TFieldType type, Variant&& value) {
  if (type != DataType()) SetDataType(type);
  if (type == ftUnknown || value.IsEmpty() || IsSharedObject()) {
    SetAsVariant(value);
    return;
  }
  SetTypedValue(type, std::move(value));  // bound with it
}

void TDAParam::ValueChanged() { Changed(false); }

bool TDAParam::GetIsNull() {
  // The platform value holds just a marker here, so the blob's size decides: an empty text or byte
  // array in a blob parameter reads as null.
  if (IsSharedObject() && FParamObject) return Blob()->GetSize() == 0;
  return TParam::GetIsNull();
}

void TDAParam::Clear() {
  if (IsSharedObject() && FParamObject) {
    // Empties the blob in place and keeps it attached, so every other holder of the same blob sees
    // it empty too.
    Blob()->Clear();
    ValueChanged();
    return;
  }
  TParam::Clear();
}

// A date or date-time reads as the date alone, in the short date format.
String TDAParam::GetAsString() {
  if (GetIsNull()) return String();
  if (IsSharedObject() && FParamObject) return UTF8ToString(Blob()->GetAsAnsiString());
  if (DataType() == ftDate || DataType() == ftDateTime) return DateToStr(GetAsDateTime());
  return TParam::GetAsString();
}

void TDAParam::SetAsString(const String& value) {
  if (IsSharedObject() && FParamObject) {
    if (Blob()->IsUnicode())
      Blob()->SetAsWideString(value);
    else
      Blob()->SetAsAnsiString(UTF8Encode(value));
    SetBound(true);
    ValueChanged();
    return;
  }
  if (DataType() == ftWideString || DataType() == ftFixedWideChar) {
    SetAsWideString(value);
    return;
  }
  TParam::SetAsString(value);
}

String TDAParam::GetAsWideString() {
  if (GetIsNull()) return String();
  if (IsSharedObject() && FParamObject) return Blob()->GetAsWideString();
  return TParam::GetAsWideString();
}

void TDAParam::SetAsWideString(const String& value) {
  if (IsSharedObject() && FParamObject) {
    Blob()->SetAsWideString(value);
    SetBound(true);
    ValueChanged();
    return;
  }
  TParam::SetAsWideString(value);
}

int64_t TDAParam::GetAsLargeInt() {
  if (GetIsNull()) return 0;
  return TParam::GetAsLargeInt();
}

void TDAParam::SetAsLargeInt(int64_t value) {
  // The type goes first: a parameter that was a blob lets go of its object here, before the base
  // class stores the number.
  SetDataType(ftLargeint);
  TParam::SetAsLargeInt(value);
}

void TDAParam::SetAsBlob(const TBytes& value) {
  // Guarantees an object for Blob() below. A parameter that is ftBlob already keeps its blob,
  // which is then overwritten for all who share it.
  SetDataType(ftBlob);
  Blob()->SetAsBytes(value);
  SetBound(true);
  ValueChanged();
}

void TDAParam::SetAsMemo(const String& value) {
  SetDataType(ftMemo);
  RTL_ASSERT(FParamObject != nullptr, u"DBAccess: memo parameter without object");
  SetAsString(value);
}

void TDAParam::SetText(const String& value) {
  if (IsSharedObject() && FParamObject) {
    SetAsString(value);
    return;
  }
  TParam::SetText(value);
}

TBlob* TDAParam::AsBlobRef() {
  // Only an untyped parameter is changed; an ftMemo one hands out its memo blob. The pointer comes
  // without a reference of its own, so a caller that keeps it longer than the parameter does must
  // add one.
  if (DataType() == ftUnknown) SetDataType(ftBlob);
  return IsSharedObject() ? Blob() : nullptr;
}

TBlob* TDAParam::AsMemoRef() {
  if (DataType() == ftUnknown) SetDataType(ftMemo);
  return IsSharedObject() ? Blob() : nullptr;
}

// The type is set on the platform part directly so that no blob of our own is made first.
void TDAParam::SetAsBlobRef(TBlob* blob) {
  FreeParamObject();
  TParam::SetDataType(ftBlob);
  SetParamObject(blob);
}

void TDAParam::SetAsMemoRef(TBlob* blob) {
  FreeParamObject();
  TParam::SetDataType(ftMemo);
  SetParamObject(blob);
}

void TDAParam::AssignFieldValue(TField* field, const Variant& value) {
  TFieldType type = field->DataType();
  // A fixed-length text goes to the server as one: its trailing blanks belong to the value.
  if (auto* text = dynamic_cast<TStringField*>(field); text && text->FixedChar())
    type = ftFixedChar;
  if (auto* wide = dynamic_cast<TWideStringField*>(field); wide && wide->FixedChar())
    type = ftFixedWideChar;
  // A memo field with a declared size above 255 is sent as a plain string: size 1000 gives
  // ftString, with the value in the Variant, while size 255 or 0 stays ftMemo with a blob.
  if (type == ftMemo && field->Size() > 255) type = ftString;
  SetDataType(type);
  if (VarIsNull(value))
    Clear();
  else
    SetAsVariant(value);
}

void TDAParam::LoadFromStream(TStream* stream, TFieldType blobType) {
  if (!IsBlobDataType(blobType)) throw Exception(SDataTypeNotSupported);
  SetDataType(blobType);
  // The whole stream is read wherever the caller left its position. An empty stream skips the read
  // and leaves an empty blob, which reads as null.
  stream->SetPosition(0);
  TBytes bytes(static_cast<size_t>(stream->Size()));
  if (!bytes.empty()) stream->ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  Blob()->SetAsBytes(bytes);
  SetBound(true);
  ValueChanged();
}

void TDAParam::Assign(TPersistent* source) {
  auto* param = dynamic_cast<TParam*>(source);
  if (!param) {
    if (auto* field = dynamic_cast<TField*>(source)) {
      AssignFieldValue(field, field->Value());
      SetName(field->FieldName());
      return;
    }
    if (auto* lines = dynamic_cast<TStrings*>(source)) {
      SetAsMemo(lines->Text());
      return;
    }
    if (auto* persist = dynamic_cast<IStreamPersist*>(source)) {
      // A streamed object does not say whether it is binary or text, so the parameter must already
      // be ftBlob or ftMemo.
      if (!IsBlobDataType(DataType())) throw Exception(SDataTypeNotSupported);
      TMemoryStream stream;
      persist->SaveToStream(&stream);
      LoadFromStream(&stream, DataType());
      return;
    }
    TParam::Assign(source);
    return;
  }
  auto* daParam = dynamic_cast<TDAParam*>(param);
  // Comes before the value so that a null source still passes on its type and SetAsVariant stores
  // according to it.
  SetDataType(param->DataType());
  if (daParam && daParam->IsSharedObject()) {
    // Both parameters share one blob afterwards.
    SetParamObject(daParam->FParamObject);
  } else if (param->IsNull()) {
    Clear();
  } else {
    SetAsVariant(param->Value());
  }
  SetName(param->Name());
  // A direction that is already set, such as output, survives the assignment.
  if (ParamType() == ptUnknown) SetParamType(param->ParamType());
  if (daParam) {
    SetDAParamSize(daParam->FSize);
    SetNational(daParam->FNational);
  }
}

TDAParams::TDAParams(TPersistent* owner)
    : TParams(owner, TCollectionItemClass::Of<TDAParam>()) {}

void TDAParams::Update(TCollectionItem* item) {
  // Done before the NeedsUpdateItem test, so switching item updates off does not lose the change
  // to binding by name. Modes 0 and 1 stay as they are.
  if (BindMode == 2) BindMode = 1;
  if (NeedsUpdateItem) TParams::Update(item);
}

TDAParam* TDAParams::CreateParam(TFieldType type, const String& name, TParamType paramType) {
  // Created untyped on purpose: SetDataType below then sees a change and makes the blob for ftBlob
  // or ftMemo, where an equal type would return early.
  auto* param = static_cast<TDAParam*>(TParams::CreateParam(ftUnknown, name, paramType));
  param->SetDataType(type);
  return param;
}
