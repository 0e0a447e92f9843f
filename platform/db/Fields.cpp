// TField: binding to a dataset, presentation properties, the typed accessors' defaults, text,
// validation and lookup.
#include "platform/db/Fields.h"

#include <cstring>

#include "platform/db/DBConsts.h"
#include "platform/db/DataSet.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/FieldsObject.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/UnicodeText.h"

TField::TField(TComponent* owner) : TComponent(owner) {}

// A field leaves just one list: a child field's place is in its parent's list, even when FDataSet
// is set as well, so the parent is asked first, as in OwningList.
TField::~TField() {
  // A field that goes while its dataset is open takes the dataset's records with it.
  if (FDataSet && FDataSet->Active()) FDataSet->Close();
  if (FParentField)
    FParentField->Fields()->Remove(this);
  else if (FDataSet)
    FDataSet->Fields()->Remove(this);
}

void TField::BeforeDestruction() { TComponent::BeforeDestruction(); }

// Copies a value, not properties: from another field only its value is taken, by way of a Variant,
// and a null field or a nullptr source clears this one. Any other source is left to TComponent.
void TField::Assign(TPersistent* source) {
  if (!source) {
    Clear();
    return;
  }
  if (auto* field = dynamic_cast<TField*>(source)) {
    if (field->IsNull())
      Clear();
    else
      SetAsVariant(field->Value());
    return;
  }
  TComponent::Assign(source);
}

// ---- Binding.

void TField::SetDataSet(TDataSet* value) {
  // Being in the same dataset is not enough to stop here: a child field given its own dataset
  // still has to move from the parent's list to the dataset's.
  if (value == FDataSet && !FParentField) return;
  if (FDataSet) FDataSet->CheckInactive();
  if (value) {
    // The checks on the new dataset come before the field leaves its old list, so when one of them
    // raises, the field is still where it was.
    value->CheckInactive();
    value->Fields()->CheckFieldName(FFieldName);
  }
  if (FParentField) {
    FParentField->Fields()->Remove(this);
    FParentField = nullptr;
  } else if (FDataSet) {
    FDataSet->Fields()->Remove(this);
  }
  if (value) value->Fields()->Add(this);
}

// Both the field's present dataset and the new parent's must be closed. As in SetDataSet, whatever
// can refuse the move runs before the field is taken out of its list.
void TField::SetParentField(TObjectField* value) {
  if (value == FParentField) return;
  if (FDataSet) FDataSet->CheckInactive();
  if (value) {
    if (value->DataSet()) value->DataSet()->CheckInactive();
    value->Fields()->CheckFieldName(FFieldName);
  }
  if (FParentField)
    FParentField->Fields()->Remove(this);
  else if (FDataSet)
    FDataSet->Fields()->Remove(this);
  if (value) {
    value->Fields()->Add(this);
    FParentField = value;
  }
}

void TField::SetFieldName(const String& value) {
  if (value == FFieldName) return;
  TFields* list = OwningList();
  // A change of letter case alone, such as "City" to "CITY", skips the check, because the list
  // still holds this field under its old name.
  if (list && !AnsiSameText(value, FFieldName)) list->CheckFieldName(value);
  FFieldName = value;
  // The list's name index goes by exact spelling, so even a change of case makes it stale. It is
  // dropped after the check above, as a search made there could have built it again from the old
  // name.
  if (list) list->NamesChanged();
  if (FDataSet) FDataSet->DataEvent(deFieldListChange, 0);
}

String TField::FullName() const {
  if (!FParentField) return FFieldName;
  return FParentField->FullName() + u"." + FFieldName;
}

void TField::SetFieldKind(TFieldKind value) {
  if (value == FFieldKind) return;
  CheckInactive();
  FFieldKind = value;
}

TFields* TField::OwningList() const {
  if (FParentField) return FParentField->Fields();
  return FDataSet ? FDataSet->Fields() : nullptr;
}

int TField::Index() const {
  TFields* list = OwningList();
  return list ? list->IndexOf(this) : -1;
}

void TField::SetIndex(int value) {
  TFields* list = OwningList();
  if (!list) return;
  list->SetFieldIndex(this, value);
  PropertyChanged(true);
}

// CheckTypeSize is virtual, so each field class decides its own range. It runs before the
// assignment, and a refused size leaves FSize unchanged.
void TField::SetSize(int value) {
  CheckInactive();
  CheckTypeSize(value);
  FSize = value;
}

void TField::SetPrecision(int value) { FPrecision = value; }

// The base allows only 0, meaning no size; a class whose type has a size must override this, or
// SetSize raises for every other value.
void TField::CheckTypeSize(int value) {
  if (value != 0) DatabaseError(SInvalidFieldSize);
}

void TField::CheckInactive() {
  if (FDataSet) FDataSet->CheckInactive();
}

void TField::SetRequired(bool value) {
  if (value == FRequired) return;
  FRequired = value;
  if (TFields* list = OwningList()) list->KindsChanged();
}

void TField::SetDataType(TFieldType value) { FDataType = value; }

void TField::SetFieldType(TFieldType) {}

// Does something only for a lookup field being bound: it checks the lookup properties and fills
// the cache if there is one.
void TField::Bind(bool binding) {
  if (FFieldKind != fkLookup || !binding) return;
  if (!FLookupDataSet || FKeyFields.empty() || FLookupKeyFields.empty() ||
      FLookupResultField.empty())
    DatabaseErrorFmt(SLookupInfoError, {DisplayName()}, FDataSet);
  // The names must exist on both sides: a mistyped name fails at open, not on the first row.
  std::vector<TField*> fields;
  // The collected fields are not used; the calls are made for the errors they raise. The lookup
  // dataset's key names are looked up only while it is active, its result field in either case.
  FDataSet->GetFieldList(fields, FKeyFields);
  FLookupDataSet->FieldByName(FLookupResultField);
  if (FLookupDataSet->Active()) FLookupDataSet->GetFieldList(fields, FLookupKeyFields);
  if (FLookupCache) RefreshLookupList();
}

// Relies on the FreeNotification made in SetLookupDataSet: without it the field would keep a
// pointer to a lookup dataset that has been freed.
void TField::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FLookupDataSet) FLookupDataSet = nullptr;
}

// ---- Presentation.

void TField::SetAlignment(TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  PropertyChanged(false);
}

void TField::SetDisplayLabel(const String& value) {
  // A label equal to the field name is stored as empty. DisplayLabel then falls back to
  // FFieldName, so the label follows a later rename instead of keeping the old name.
  String label = value == FFieldName ? String() : value;
  if (label == FDisplayLabel) return;
  FDisplayLabel = label;
  PropertyChanged(true);
}

void TField::SetDisplayWidth(int value) {
  if (value == FDisplayWidth) return;
  FDisplayWidth = value;
  PropertyChanged(true);
}

void TField::SetEditMask(const String& value) {
  FEditMask = value;
  PropertyChanged(false);
}

void TField::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  PropertyChanged(true);
}

void TField::SetReadOnly(bool value) {
  if (value == FReadOnly) return;
  FReadOnly = value;
  PropertyChanged(true);
}

bool TField::HasConstraints() const {
  return !FCustomConstraint.empty() || !FImportedConstraint.empty();
}

bool TField::IsValidChar(char16_t) { return true; }

// Only an active dataset is told. Pass true when the change can alter the arrangement of columns
// (label, width, visibility, order), false when only the shown values need repainting.
void TField::PropertyChanged(bool layoutAffected) {
  if (FDataSet && FDataSet->Active())
    FDataSet->DataEvent(layoutAffected ? deLayoutChange : deDataSetChange, 0);
}

// An OnGetText handler replaces GetText altogether. It starts with an empty text, so a handler
// that leaves it alone shows nothing; to keep the usual text it has to fetch it itself.
String TField::DisplayText() {
  String text;
  if (OnGetText)
    OnGetText(this, text, true);
  else
    GetText(text, true);
  return text;
}

String TField::Text() {
  String text;
  if (OnGetText)
    OnGetText(this, text, false);
  else
    GetText(text, false);
  return text;
}

void TField::SetText(const String& value) {
  if (OnSetText)
    OnSetText(this, value);
  else
    SetTextValue(value);
}

void TField::GetText(String& text, bool) { text = GetAsString(); }

void TField::SetTextValue(const String& value) { SetAsString(value); }

// The class name loses a leading T and a trailing "Field" in any case: TMemoField gives "(Memo)"
// for a null value and "(MEMO)" for one that is present, so the case of the letters tells the two
// apart.
String TField::GetClassDesc() {
  String name = ClassName();
  size_t start = !name.empty() && name[0] == u'T' ? 1 : 0;
  size_t end = name.size();
  if (end - start >= 5 && SameText(std::u16string_view(name).substr(end - 5), u"FIELD")) end -= 5;
  String desc(1, u'(');
  desc.append(name, start, end - start);
  desc += u')';
  return IsNull() ? desc : AnsiUpperCase(desc);
}

// ---- Values.

bool TField::GetData(void* buffer, bool nativeFormat) {
  if (!FDataSet) DatabaseErrorFmt(SDataSetMissing, {DisplayName()});
  if (FValidating) {
    // Inside OnValidate the field reads the value being validated.
    if (!FValueBuffer) return false;
    if (buffer) {
      // A Variant is an object with its own copy rules, so it is assigned; copying its bytes would
      // bypass them. Other types are copied as they are in native form, or converted from it by
      // the dataset.
      if (FDataType == ftVariant)
        *static_cast<Variant*>(buffer) = *static_cast<const Variant*>(FValueBuffer);
      else if (nativeFormat)
        std::memcpy(buffer, FValueBuffer, GetDataSize());
      else
        FDataSet->DataConvert(this, FValueBuffer, buffer, false);
    }
    return true;
  }
  return FDataSet->GetFieldData(this, buffer, nativeFormat);
}

// Stores without calling OnValidate itself: the dataset's SetFieldData is expected to call
// Validate first.
void TField::SetData(const void* buffer, bool nativeFormat) {
  if (!FDataSet) DatabaseErrorFmt(SDataSetMissing, {DisplayName()});
  FDataSet->SetFieldData(this, buffer, nativeFormat);
}

// The buffer belongs to the caller and is borrowed only while the handler runs. Both ways out
// reset the two members, or later reads would go to a stale pointer instead of the record. An
// exception is passed on, so the caller can give up storing the value.
void TField::RunValidate(const void* buffer) {
  FValueBuffer = buffer;
  FValidating = true;
  try {
    OnValidate(this);
  } catch (...) {
    FValidating = false;
    FValueBuffer = nullptr;
    throw;
  }
  FValidating = false;
  FValueBuffer = nullptr;
}

// Goes through GetData, so inside OnValidate it tells whether the new value is null, not the
// stored one.
bool TField::GetIsNull() { return !GetData(nullptr); }

bool TField::GetCanModify() {
  // Calculated and lookup fields have number -1 and unbound fields 0, so none of them can be
  // modified by the user.
  if (!FDataSet || FFieldNo <= 0) return false;
  // While a search key is being entered, only index fields accept values, and FReadOnly does not
  // matter, since no record is changed.
  if (FDataSet->State() == dsSetKey) return FIsIndexField;
  return !FReadOnly && FDataSet->CanModify();
}

void TField::Clear() { SetData(nullptr); }

void TField::Change() {
  if (OnChange) OnChange(this);
}

void TField::DataChanged() { FDataSet->DataEvent(deFieldChange, reinterpret_cast<intptr_t>(this)); }

void TField::FocusControl() {
  if (!FDataSet || !FDataSet->Active()) return;
  // This event carries the address of a local pointer to the field, not the field itself as
  // deFieldChange does. The address is good only until DataEvent returns, so a receiver must not
  // keep it.
  TField* field = this;
  FDataSet->DataEvent(deFocusControl, reinterpret_cast<intptr_t>(&field));
}

void TField::AccessError(const String& typeName) {
  DatabaseErrorFmt(SFieldAccessError, {DisplayName(), typeName});
}

void TField::RangeError(double value, double minValue, double maxValue) {
  DatabaseErrorFmt(SFieldRangeError, {value, DisplayName(), minValue, maxValue});
}

// The typed accessors a class does not support.
String TField::GetAsString() { return GetClassDesc(); }
// The wide and ANSI forms go through GetAsString, and Currency through GetAsFloat, so a class that
// overrides those two gets the others with them. The setters below are paired the same way.
String TField::GetAsWideString() { return GetAsString(); }
AnsiString TField::GetAsAnsiString() { return UTF8Encode(GetAsString()); }
int32_t TField::GetAsInteger() { AccessError(u"Integer"); }
int64_t TField::GetAsLargeInt() { AccessError(u"LargeInt"); }
double TField::GetAsFloat() { AccessError(u"Float"); }
Currency TField::GetAsCurrency() { return Currency::FromDouble(GetAsFloat()); }
TBcd TField::GetAsBCD() { AccessError(u"BCD"); }
TDateTime TField::GetAsDateTime() { AccessError(u"DateTime"); }
bool TField::GetAsBoolean() { AccessError(u"Boolean"); }
TBytes TField::GetAsBytes() { AccessError(u"Bytes"); }
Variant TField::GetAsVariant() { AccessError(u"Variant"); }

void TField::SetAsString(const String&) { AccessError(u"String"); }
void TField::SetAsWideString(const String& value) { SetAsString(value); }
void TField::SetAsAnsiString(const AnsiString& value) { SetAsString(UTF8ToString(value)); }
void TField::SetAsInteger(int32_t) { AccessError(u"Integer"); }
void TField::SetAsLargeInt(int64_t) { AccessError(u"LargeInt"); }
void TField::SetAsFloat(double) { AccessError(u"Float"); }
void TField::SetAsCurrency(Currency value) { SetAsFloat(value.ToDouble()); }
void TField::SetAsBCD(const TBcd&) { AccessError(u"BCD"); }
void TField::SetAsDateTime(TDateTime) { AccessError(u"DateTime"); }
void TField::SetAsBoolean(bool) { AccessError(u"Boolean"); }
void TField::SetAsBytes(const TBytes&) { AccessError(u"Bytes"); }

// Null and empty values are turned into Clear here, so an override of SetVarValue gets neither
// from this method.
void TField::SetAsVariant(const Variant& value) {
  if (value.IsNull() || value.IsEmpty())
    Clear();
  else
    SetVarValue(value);
}

void TField::SetVarValue(const Variant&) { AccessError(u"Variant"); }

// Chooses the setter by the Variant's own type, where SetAsVariant leaves the conversion to the
// field class. A setter the class does not support raises its access error.
void TField::AssignValue(const Variant& value) {
  switch (value.VarType()) {
    case varEmpty:
    case varNull:
      Clear();
      break;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
      SetAsInteger(value.AsInteger());
      break;
    // Unsigned 32-bit values take the 64-bit setter: 4294967295 does not fit an int32_t, whose
    // largest value is 2147483647.
    case varLongWord:
    case varInt64:
    case varUInt64:
      SetAsLargeInt(value.AsInt64());
      break;
    case varSingle:
    case varDouble:
      SetAsFloat(value.AsDouble());
      break;
    case varCurrency:
      SetAsCurrency(value.AsCurrency());
      break;
    case varDate:
      SetAsDateTime(value.AsDateTime());
      break;
    case varBoolean:
      SetAsBoolean(value.AsBoolean());
      break;
    case varString:
    case varUString:
    case varOleStr:
      SetAsString(value.AsString());
      break;
    case varFMTBcd:
      SetAsBCD(value.AsBcd());
      break;
    default:
      // An array of bytes has a combined type code, so it is tested here rather than as a case.
      // Everything else is left to the field class through SetAsVariant.
      if (value.VarType() == (varArray | varByte))
        SetAsBytes(value.AsBytes());
      else
        SetAsVariant(value);
      break;
  }
}

// These four need a field that is in a dataset; the state passed selects which version of the
// value is meant.
Variant TField::OldValue() { return FDataSet->GetStateFieldValue(dsOldValue, this); }
Variant TField::NewValue() { return FDataSet->GetStateFieldValue(dsNewValue, this); }
Variant TField::CurValue() { return FDataSet->GetStateFieldValue(dsCurValue, this); }
void TField::SetNewValue(const Variant& value) {
  FDataSet->SetStateFieldValue(dsNewValue, this, value);
}

// ---- Lookup.

void TField::SetKeyFields(const String& value) {
  CheckInactive();
  FKeyFields = value;
}

void TField::SetLookupDataSet(TDataSet* value) {
  CheckInactive();
  if (value == FLookupDataSet) return;
  // A field cannot look up in its own dataset. The test for a value lets a field without a dataset
  // set its lookup dataset back to nullptr.
  if (value == FDataSet && value) DatabaseError(SCircularDataLink, this);
  if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
  FLookupDataSet = value;
  if (value) value->FreeNotification(this);
}

void TField::SetLookupKeyFields(const String& value) {
  CheckInactive();
  FLookupKeyFields = value;
}

void TField::SetLookupResultField(const String& value) {
  CheckInactive();
  FLookupResultField = value;
}

// Can be switched while the dataset is open, in which case the list is filled at once. Switching
// off frees the list, and CalcLookupValue goes back to searching the lookup dataset.
void TField::SetLookupCache(bool value) {
  if (value == FLookupCache) return;
  FLookupCache = value;
  if (value) {
    if (!FLookupList) FLookupList = std::make_unique<TLookupList>();
    if (FDataSet && FDataSet->Active()) RefreshLookupList();
  } else {
    FLookupList.reset();
  }
}

// Takes a snapshot of the whole lookup dataset; later changes there are not seen until this runs
// again.
void TField::RefreshLookupList() {
  if (!FLookupList) FLookupList = std::make_unique<TLookupList>();
  FLookupList->Clear();
  // With the lookup dataset closed the list stays empty, and cached lookups then give Null.
  if (!FLookupDataSet || !FLookupDataSet->Active()) return;
  TDataSet* lookup = FLookupDataSet;
  // The walk moves the lookup dataset's own cursor, so controls are held still meanwhile and the
  // position is restored from the bookmark. Each DisableControls needs its EnableControls, on the
  // error path too.
  lookup->DisableControls();
  TBookmark position;
  try {
    position = lookup->GetBookmark();
    lookup->First();
    while (!lookup->Eof()) {
      FLookupList->Add(lookup->FieldValues(FLookupKeyFields),
                       lookup->FieldValues(FLookupResultField));
      lookup->Next();
    }
    lookup->GotoBookmark(position);
  } catch (...) {
    lookup->EnableControls();
    throw;
  }
  lookup->EnableControls();
}

// Keys on both sides are made by position, so FKeyFields must name its fields in the order of
// FLookupKeyFields. A Null result clears the field. Without a cache or an active lookup dataset,
// the value is left untouched.
void TField::CalcLookupValue() {
  if (FLookupCache && FLookupList) {
    SetAsVariant(FLookupList->ValueOfKey(FDataSet->FieldValues(FKeyFields)));
  } else if (FLookupDataSet && FLookupDataSet->Active()) {
    SetAsVariant(FLookupDataSet->Lookup(FLookupKeyFields, FDataSet->FieldValues(FKeyFields),
                                        FLookupResultField));
  }
}
