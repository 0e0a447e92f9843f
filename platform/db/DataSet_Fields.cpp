// TDataSet: its fields and field definitions, calculated fields, and the field data forms.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/db/DBConsts.h"
#include "platform/db/DataSet.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/Fields.h"
#include "platform/db/FieldsObject.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/StringList.h"

// Ties a dataset's fields to its column definitions and moves their values between record buffers
// and callers. Definitions come from the cursor or from existing fields; CreateFields makes fields
// from them, and BindFields then matches each field to its column or gives it a place in the
// calculated area. The sizes and flags BindFields leaves behind decide whether GetCalcFields has
// any work. Field data passes through GetFieldData and SetFieldData, with DataConvert translating
// between native and caller form. Several methods switch the dataset state for a moment and must
// restore it on every path.
TFieldDefList* TDataSet::FieldDefList() { return FFieldDefList.get(); }

TFieldList* TDataSet::FieldList() { return FFieldList.get(); }

int TDataSet::FieldCount() const { return FFields->Count(); }

namespace {

// Out of line, so that a name found in the field list costs no frame for these.
[[gnu::noinline]] TField* FindChildField(TFieldList* list, std::u16string_view fieldName) {
  return list->Find(String(fieldName));
}

[[noreturn, gnu::noinline]] void FieldNotFound(std::u16string_view fieldName, TDataSet* dataSet) {
  DatabaseErrorFmt(SFieldNotFound, {String(fieldName)}, dataSet);
}

}  // namespace

TField* TDataSet::FindField(std::u16string_view fieldName) {
  if (TField* field = FFields->FindField(fieldName)) return field;
  // Child fields of object fields go by their full names.
  return FindChildField(FFieldList.get(), fieldName);
}

TField* TDataSet::FieldByName(std::u16string_view fieldName) {
  if (TField* field = FindField(fieldName)) return field;
  FieldNotFound(fieldName, this);
}

TField* TDataSet::FieldByNumber(int fieldNo) { return FFields->FieldByNumber(fieldNo); }

void TDataSet::GetFieldNames(TStrings* list) {
  list->BeginUpdate();
  try {
    list->Clear();
    if (FFields->Count() > 0) {
      for (TField* field : *FFields) list->Add(field->FieldName());
    } else {
      // Without field objects the names come from the definitions, which are brought up to date
      // first.
      FFieldDefs->Update();
      for (int i = 0; i < FFieldDefs->Count(); ++i) list->Add(FFieldDefs->Items(i)->Name());
    }
  } catch (...) {
    list->EndUpdate();
    throw;
  }
  list->EndUpdate();
}

// Appends to the list without clearing it. An unknown name raises, with the fields found before it
// already added.
void TDataSet::GetFieldList(std::vector<TField*>& list, const String& fieldNames) {
  for (const String& name : SplitFieldNames(fieldNames)) list.push_back(FieldByName(name));
}

Variant TDataSet::FieldValues(const String& fieldNames) {
  std::vector<TField*> fields;
  GetFieldList(fields, fieldNames);
  // A single name gives the plain value; otherwise the result is a zero-based array, so three
  // names give bounds 0 to 2.
  if (fields.size() == 1) return fields[0]->Value();
  Variant values = VarArrayCreate({0, static_cast<int>(fields.size()) - 1}, varVariant);
  for (size_t i = 0; i < fields.size(); ++i)
    values.PutElement({static_cast<int>(i)}, fields[i]->Value());
  return values;
}

void TDataSet::SetFieldValues(const String& fieldNames, const Variant& value) {
  std::vector<TField*> fields;
  GetFieldList(fields, fieldNames);
  if (fields.size() == 1 && !value.IsArray()) {
    fields[0]->SetValue(value);
    return;
  }
  // Elements are read from the array's own lower bound: with bound 1 and two fields, value[1] and
  // value[2] are used. A single field given an array also comes here and takes the first element.
  int low = value.LowBound(1);
  for (size_t i = 0; i < fields.size(); ++i)
    fields[i]->SetValue(value[low + static_cast<int>(i)]);
}

// ---- Creating and binding fields.

void TDataSet::CreateFields() {
  if (FObjectView) {
    for (int i = 0; i < FFieldDefs->Count(); ++i) {
      TFieldDef* def = FFieldDefs->Items(i);
      if (def->DataType() != ftUnknown &&
          !(def->Attributes().Contains(faHiddenCol) && !FFieldDefs->HiddenFields()))
        def->CreateField(this);
    }
    return;
  }
  // Without the object view every column, child columns included, is a top-level field.
  for (int i = 0; i < FFieldDefList->Count(); ++i) {
    TFieldDef* def = FFieldDefList->FieldDefs(i);
    // Object columns get no field of their own here, since their children stand in the same list.
    if (def->DataType() == ftUnknown || IsObjectType(def->DataType())) continue;
    if (def->Attributes().Contains(faHiddenCol) && !FFieldDefs->HiddenFields()) continue;
    // The full name becomes the field name, which keeps children with equal short names under
    // different parents apart.
    def->CreateField(this, nullptr, def->FullName(), false);
  }
}

void TDataSet::DestroyFields() { FFields->Clear(); }

// Starts the calculated layout again from zero on every call, unbinding included. Binding order
// fixes the offsets, so the whole tree has to be bound in one pass.
void TDataSet::BindFields(bool binding) {
  FCalcFieldsSize = 0;
  FInternalCalcFields = false;
  auto bind = [this, binding](auto& self, TFields* fields) -> void {
    for (TField* field : *fields) {
      if (binding) {
        if (field->FieldKind() == fkCalculated || field->FieldKind() == fkLookup) {
          // A calculated value takes a presence byte and its data in the calculated area.
          field->FFieldNo = -1;
          // Offsets run on from field to field: data sizes 4 and 8 give offsets 0 and 5 and a
          // total of 14 bytes.
          field->FOffset = FCalcFieldsSize;
          FCalcFieldsSize += field->DataSize() + 1;
        } else {
          TFieldDef* def = FFieldDefList->Find(field->FullName());
          if (!def) DatabaseErrorFmt(SFieldNotFound, {field->DisplayName()}, this);
          field->FFieldNo = def->FieldNo();
          CheckFieldCompatibility(field, def);
          if (def->InternalCalcField() || field->FieldKind() == fkInternalCalc)
            FInternalCalcFields = true;
        }
      }
      field->Bind(binding);
      if (!binding) field->FFieldNo = 0;
      // Children of object fields go through the same steps and share the running offset.
      if (auto* object = dynamic_cast<TObjectField*>(field)) self(self, object->Fields());
    }
  };
  bind(bind, FFields.get());
}

void TDataSet::CheckFieldCompatibility(TField* field, TFieldDef* fieldDef) {
  // Folds related types together before comparing, so that an ftInteger field may sit on an
  // ftAutoInc column, or an ftString field on an ftFixedChar one.
  auto base = [](TFieldType type) {
    switch (type) {
      case ftFixedChar:
        return ftString;
      case ftFixedWideChar:
        return ftWideString;
      case ftAutoInc:
        return ftInteger;
      case ftGraphic:
      case ftTypedBinary:
      case ftParadoxOle:
      case ftDBaseOle:
      case ftOraBlob:
        return ftBlob;
      case ftFmtMemo:
      case ftOraClob:
        return ftMemo;
      default:
        return type;
    }
  };
  if (base(field->DataType()) != base(fieldDef->DataType()))
    DatabaseErrorFmt(SFieldTypeMismatch,
                     {field->DisplayName(), FieldTypeName(field->DataType()),
                      FieldTypeName(fieldDef->DataType())},
                     this);
  // Sizes must agree only for these four types; a string field, for instance, may differ in size
  // from its column.
  const TFieldType type = field->DataType();
  if ((type == ftBytes || type == ftVarBytes || type == ftBCD || type == ftReference) &&
      field->Size() != fieldDef->Size())
    DatabaseErrorFmt(SFieldSizeMismatch, {field->DisplayName(), field->Size(), fieldDef->Size()},
                     this);
}

// An open cursor is used as it is. Otherwise one is opened just for the definitions and closed
// again, even when opening it failed.
void TDataSet::InitFieldDefs() {
  if (IsCursorOpen()) {
    InternalInitFieldDefs();
    return;
  }
  try {
    OpenCursor(true);
  } catch (...) {
    CloseCursor();
    throw;
  }
  CloseCursor();
}

void TDataSet::InitFieldDefsFromFields() {
  // Existing definitions win; nothing is merged into them.
  if (FFieldDefs->Count() > 0) return;
  FFieldDefs->BeginUpdate();
  try {
    for (TField* field : *FFields) {
      // Calculated and lookup fields have no column behind them, so they get no definition.
      if (field->FieldKind() != fkData && field->FieldKind() != fkInternalCalc) continue;
      TFieldDef* def = FFieldDefs->AddFieldDef();
      def->SetName(field->FieldName());
      def->SetDataType(field->DataType());
      def->SetSize(field->Size());
      def->SetPrecision(field->Precision());
      def->SetRequired(field->Required());
      if (field->ReadOnly()) def->SetAttributes(def->Attributes() + TFieldAttributes{faReadonly});
      def->SetInternalCalcField(field->FieldKind() == fkInternalCalc);
    }
  } catch (...) {
    FFieldDefs->EndUpdate();
    throw;
  }
  FFieldDefs->EndUpdate();
}

// ---- Calculated fields.

void TDataSet::GetCalcFields(TRecordBuffer buffer) {
  // Both values are set by BindFields, so before binding there is nothing to calculate.
  if (FCalcFieldsSize == 0 && !FInternalCalcFields) return;
  // While the state is dsCalcFields, UpdateCalcFields returns at once, which keeps a calculation
  // from starting another through it. The saved state comes back on failure too.
  TDataSetState saved = SetTempState(dsCalcFields);
  try {
    CalculateFields(buffer);
  } catch (...) {
    RestoreState(saved);
    throw;
  }
  RestoreState(saved);
}

void TDataSet::CalculateFields(TRecordBuffer buffer) {
  FCalcBuffer = buffer;
  // In dsInternalCalc the calculated area and the lookups are left alone, and only the event runs.
  if (FState != dsInternalCalc) {
    ClearCalcFields(buffer);
    // Lookups come before the event, so its handler can build on their results.
    CalcLookupValues();
  }
  DoOnCalcFields();
}

void TDataSet::CalcLookupValues() {
  for (TField* field : *FFields) {
    if (field->FieldKind() == fkLookup) field->CalcLookupValue();
  }
}

void TDataSet::UpdateCalcFields() {
  if (FState == dsSetKey || FState == dsCalcFields || !FAutoCalcFields) return;
  if (FCalcFieldsSize > 0 || FInternalCalcFields) GetCalcFields(ActiveBuffer());
}

// ---- Field data in its two forms.

namespace {

// A scratch buffer for one value in native form; the common sizes stay on the stack.
class TValueBuffer {
 public:
  // The vector zero-fills a large value; the small one is cleared in a fixed size, which the
  // compiler does with a few stores instead of a call.
  explicit TValueBuffer(int size) {
    std::memset(FSmall, 0, sizeof FSmall);
    if (size > static_cast<int>(sizeof(FSmall))) FLarge.resize(size);
  }
  // Up to 64 bytes live in the object itself, 65 or more in the vector. Either way the pointer is
  // good only as long as this object lives.
  uint8_t* Data() { return FLarge.empty() ? FSmall : FLarge.data(); }

 private:
  alignas(8) uint8_t FSmall[64];
  std::vector<uint8_t> FLarge;
};

}  // namespace

bool TDataSet::GetFieldData(int fieldNo, void* buffer) {
  TField* field = FFields->FieldByNumber(fieldNo);
  // An unknown field number gives false, not an error.
  return field ? GetFieldData(field, buffer) : false;
}

bool TDataSet::GetFieldData(TField* field, void* buffer, bool nativeFormat) {
  // With no buffer there is nothing to convert, and variants have the same form on both sides, so
  // these go straight to the native call.
  if (nativeFormat || !buffer || field->DataType() == ftVariant)
    return GetFieldData(field, buffer);
  TValueBuffer native(field->DataSize());
  // When there is no value, the caller's buffer stays untouched.
  if (!GetFieldData(field, native.Data())) return false;
  DataConvert(field, native.Data(), buffer, false);
  return true;
}

// The base form stores nothing and always raises, naming the field.
void TDataSet::SetFieldData(TField* field, const void*) {
  DatabaseErrorFmt(SFieldReadOnly, {field->DisplayName()}, this);
}

void TDataSet::SetFieldData(TField* field, const void* buffer, bool nativeFormat) {
  if (nativeFormat || !buffer || field->DataType() == ftVariant) {
    SetFieldData(field, buffer);
    return;
  }
  TValueBuffer native(field->DataSize());
  // Conversion comes first, so a value that is out of range raises before anything reaches the
  // record.
  DataConvert(field, buffer, native.Data(), true);
  SetFieldData(field, native.Data());
}

// Both buffers are untyped and must fit the field's type. Fixed-size values are copied with
// memcpy, so these need no particular alignment.
void TDataSet::DataConvert(TField* field, const void* source, void* dest, bool toNative) {
  switch (field->DataType()) {
    case ftDate:
    case ftTime:
    case ftDateTime: {
      if (toNative) {
        TDateTime value;
        std::memcpy(&value, source, sizeof value);
        TTimeStamp stamp = DateTimeToTimeStamp(value);
        // A date keeps only the day number and a time only the milliseconds since midnight, 4
        // bytes each; a date with time becomes one 8-byte double in milliseconds. 06:00 as a time
        // is stored as 21600000.
        if (field->DataType() == ftDate) {
          std::memcpy(dest, &stamp.Date, 4);
        } else if (field->DataType() == ftTime) {
          std::memcpy(dest, &stamp.Time, 4);
        } else {
          double ms = TimeStampToMSecs(stamp);
          std::memcpy(dest, &ms, 8);
        }
      } else {
        TTimeStamp stamp;
        if (field->DataType() == ftDate) {
          std::memcpy(&stamp.Date, source, 4);
          stamp.Time = 0;
        } else if (field->DataType() == ftTime) {
          std::memcpy(&stamp.Time, source, 4);
          // DateDelta is day zero of TDateTime, so the result is a bare fraction of a day:
          // 21600000 milliseconds come back as 0.25.
          stamp.Date = DateDelta;
        } else {
          double ms;
          std::memcpy(&ms, source, 8);
          stamp = MSecsToTimeStamp(ms);
        }
        TDateTime value = TimeStampToDateTime(stamp);
        std::memcpy(dest, &value, sizeof value);
      }
      break;
    }
    case ftBCD: {
      if (toNative) {
        int64_t raw;
        std::memcpy(&raw, source, 8);
        TBcd bcd;
        // The caller's form is the raw 64-bit integer of a Currency, which counts ten-thousandths:
        // 1.5 arrives as 15000. The field's size serves as the number of decimals.
        if (!CurrToBCD(Currency::FromRaw(raw), bcd, 32, field->Size()))
          DatabaseErrorFmt(SFieldOutOfRange, {field->DisplayName()});
        std::memcpy(dest, &bcd, sizeof bcd);
      } else {
        TBcd bcd;
        std::memcpy(&bcd, source, sizeof bcd);
        Currency value;
        if (!BCDToCurr(bcd, value)) DatabaseErrorFmt(SFieldOutOfRange, {field->DisplayName()});
        int64_t raw = value.Raw();
        std::memcpy(dest, &raw, 8);
      }
      break;
    }
    case ftWideString:
    case ftFixedWideChar: {
      if (toNative) {
        const String& text = *static_cast<const String*>(source);
        // Counted in 16-bit units, with a negative size taken as zero. For size 3, two letters
        // followed by a surrogate pair are cut to 3 units, and then to 2, because the third is the
        // first half of the pair.
        size_t length = std::min(text.size(), static_cast<size_t>(std::max(field->Size(), 0)));
        // Never keep half of a surrogate pair.
        if (length > 0 && length < text.size() && text[length - 1] >= 0xD800 &&
            text[length - 1] <= 0xDBFF)
          --length;
        std::memcpy(dest, text.data(), length * 2);
        // The terminator may land just past the field's size, so the native buffer needs room for
        // Size + 1 units.
        std::memset(static_cast<char16_t*>(dest) + length, 0, 2);
      } else {
        const auto* text = static_cast<const char16_t*>(source);
        size_t length = 0;
        // Bounds the scan, so text that fills the field without a terminator is not read past its
        // end.
        const size_t limit = static_cast<size_t>(std::max(field->Size(), 0));
        while (length < limit && text[length] != 0) ++length;
        static_cast<String*>(dest)->assign(text, length);
      }
      break;
    }
    default:
      // The remaining types look the same in both forms; both buffers must hold DataSize bytes.
      std::memcpy(dest, source, field->DataSize());
      break;
  }
}

// ---- Values of other record versions.

Variant TDataSet::GetStateFieldValue(TDataSetState state, TField* field) {
  if (field->FieldKind() != fkData && field->FieldKind() != fkInternalCalc)
    return Variant::Null();
  // The temporary state selects the record version that Value reads, so it must be undone even
  // when reading fails.
  TDataSetState saved = SetTempState(state);
  Variant value;
  try {
    value = field->Value();
  } catch (...) {
    RestoreState(saved);
    throw;
  }
  RestoreState(saved);
  return value;
}

void TDataSet::SetStateFieldValue(TDataSetState state, TField* field, const Variant& value) {
  TDataSetState saved = SetTempState(state);
  try {
    field->SetValue(value);
  } catch (...) {
    RestoreState(saved);
    throw;
  }
  RestoreState(saved);
  // Sent after the state is restored, so listeners see the dataset in its real state. A failed
  // write sends nothing.
  DataEvent(deFieldChange, reinterpret_cast<intptr_t>(field));
}

TFieldClass TDataSet::GetFieldClass(TFieldType fieldType) { return DefaultFieldClass(fieldType); }

// The base offers no blob stream, so callers of this version get null.
std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField*, TBlobStreamMode) { return nullptr; }

// ---- Nested datasets.

void TDataSet::SetDataSetField(TDataSetField* value) {
  if (value == FDataSetField) return;
  // A field serves one nested dataset at a time; this check comes before any link is changed.
  if (value && value->FNestedDataSet && value->FNestedDataSet != this)
    DatabaseError(SDataSetOpen, this);
  // The old links are undone from both sides first; otherwise the former field and parent would
  // keep pointing here.
  if (FDataSetField) {
    FDataSetField->FNestedDataSet = nullptr;
    if (FParentDataSet) {
      auto& nested = FParentDataSet->FNestedDataSets;
      nested.erase(std::remove(nested.begin(), nested.end(), this), nested.end());
    }
  }
  // The links are plain pointers without ownership and must agree: the field points to this
  // dataset, and the parent, taken from the field's own dataset, lists it. Passing null leaves the
  // dataset detached.
  FDataSetField = value;
  FParentDataSet = value ? value->DataSet() : nullptr;
  if (value) {
    value->FNestedDataSet = this;
    if (FParentDataSet) FParentDataSet->FNestedDataSets.push_back(this);
  }
}
