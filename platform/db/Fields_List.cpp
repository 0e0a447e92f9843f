// TFields, TFieldList and TLookupList.
#include <algorithm>
#include <cstring>

#include "platform/db/DBConsts.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/db/FieldsBinary.h"
#include "platform/db/FieldsObject.h"
#include "platform/rtl/TextCompare.h"

namespace {

// Variants as keys: arrays (several key fields) compare element by element; Null matches nothing.
bool SameKey(const Variant& a, const Variant& b) {
  if (a.IsArray() || b.IsArray()) {
    if (!a.IsArray() || !b.IsArray()) return false;
    int low = a.LowBound(1), high = a.HighBound(1);
    if (b.LowBound(1) != low || b.HighBound(1) != high) return false;
    for (int i = low; i <= high; ++i) {
      if (!SameKey(a[i], b[i])) return false;
    }
    return true;
  }
  if (a.IsNull() || b.IsNull()) return false;
  return VarSameValue(a, b);
}

}  // namespace

void TLookupList::Add(const Variant& key, const Variant& value) {
  FItems.emplace_back(key, value);
}

Variant TLookupList::ValueOfKey(const Variant& key) const {
  if (key.IsNull() || key.IsEmpty()) return Variant::Null();
  for (const auto& [itemKey, value] : FItems) {
    if (SameKey(itemKey, key)) return value;
  }
  return Variant::Null();
}

// ---- TFields.

TFields::~TFields() {
  for (TField* field : FList) {
    field->FDataSet = nullptr;
    field->FParentField = nullptr;
  }
}

TField* TFields::Fields(int index) const {
  if (index < 0 || index >= Count()) DatabaseError(SFieldIndexError, FDataSet);
  return FList[index];
}

namespace {

// The hash of a name's exact spelling, four units at a time.
size_t NameHash(std::u16string_view name) {
  constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
  uint64_t hash = name.size();
  size_t i = 0;
  for (; i + 4 <= name.size(); i += 4) {
    uint64_t units;
    std::memcpy(&units, name.data() + i, sizeof units);
    hash = (hash ^ units) * kMix;
  }
  for (; i < name.size(); ++i) hash = (hash ^ name[i]) * kMix;
  // The high half: a product's low bits see only the low bits of what was multiplied.
  return static_cast<size_t>(hash >> 32);
}

bool SameSpelling(const String& name, std::u16string_view other) {
  return name.size() == other.size() && SameShortUnits(name.data(), other.data(), other.size());
}

}  // namespace

void TFields::IndexNames() const {
  size_t size = 8;
  while (size < FList.size() * 2) size *= 2;
  FNameIndex.assign(size, 0);
  FNamesDistinct = true;
  FNextGuess = 0;
  const size_t mask = size - 1;
  for (size_t position = 0; position < FList.size(); ++position) {
    const String& name = FList[position]->FieldName();
    for (size_t slot = NameHash(name) & mask;; slot = (slot + 1) & mask) {
      const uint32_t entry = FNameIndex[slot];
      if (entry == 0) {
        FNameIndex[slot] = static_cast<uint32_t>(position + 1);
        break;
      }
      // A second field of the same spelling is never the one found.
      if (SameSpelling(FList[entry - 1]->FieldName(), name)) {
        FNamesDistinct = false;
        break;
      }
    }
  }
}

void TFields::NoteKinds() const {
  FBlobFields.clear();
  FRequiredFields.clear();
  for (TField* field : FList) {
    if (field->IsBlob()) {
      if (auto* blobField = dynamic_cast<TBlobField*>(field)) FBlobFields.push_back(blobField);
    }
    if (field->Required()) FRequiredFields.push_back(field);
  }
  FKindsKnown = true;
}

TField* TFields::SearchField(std::u16string_view fieldName) const {
  // Names are nearly always asked for as they are spelt: the index finds those without looking
  // at the other fields, and spares the locale's caseless comparison, which costs far more.
  if (FList.empty()) return nullptr;
  const size_t count = FList.size();
  // A program that sets a record's fields in order mostly skips one, the key the server fills:
  // the field after the guess comes next.
  if (FNamesDistinct) {
    const size_t next = FNextGuess + 1 < count ? FNextGuess + 1 : 0;
    if (SameSpelling(FList[next]->FieldName(), fieldName)) {
      FNextGuess = next + 1 < count ? next + 1 : 0;
      return FList[next];
    }
  }
  if (FNameIndex.empty()) IndexNames();
  const size_t mask = FNameIndex.size() - 1;
  for (size_t slot = NameHash(fieldName) & mask;; slot = (slot + 1) & mask) {
    const uint32_t entry = FNameIndex[slot];
    if (entry == 0) break;
    TField* field = FList[entry - 1];
    if (SameSpelling(field->FieldName(), fieldName)) {
      FNextGuess = entry < count ? entry : 0;
      return field;
    }
  }
  // A field renamed without its list hearing of it (one added to a list by hand) is still found.
  for (TField* field : FList) {
    if (SameSpelling(field->FieldName(), fieldName)) return field;
  }
  for (TField* field : FList) {
    if (AnsiSameText(field->FieldName(), fieldName)) return field;
  }
  return nullptr;
}

TField* TFields::FieldByName(std::u16string_view fieldName) const {
  TField* field = FindField(fieldName);
  if (!field) DatabaseErrorFmt(SFieldNotFound, {String(fieldName)}, FDataSet);
  return field;
}

TField* TFields::FieldByNumber(int fieldNo) const {
  for (TField* field : FList) {
    if (field->FieldNo() == fieldNo) return field;
  }
  return nullptr;
}

int TFields::IndexOf(const TField* field) const {
  auto it = std::find(FList.begin(), FList.end(), field);
  return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

void TFields::CheckFieldName(const String& fieldName) const {
  if (fieldName.empty()) DatabaseError(SFieldNameMissing, FDataSet);
  if (FindField(fieldName)) DatabaseErrorFmt(SDuplicateFieldName, {fieldName}, FDataSet);
}

void TFields::Add(TField* field) {
  FList.push_back(field);
  NamesChanged();
  field->FDataSet = FDataSet;
  if (OnChange) OnChange();
}

void TFields::Remove(TField* field) {
  auto it = std::find(FList.begin(), FList.end(), field);
  if (it == FList.end()) return;
  FList.erase(it);
  NamesChanged();
  field->FDataSet = nullptr;
  field->FParentField = nullptr;
  if (OnChange) OnChange();
}

void TFields::Clear() {
  while (!FList.empty()) {
    TField* field = FList.back();
    FList.pop_back();
    NamesChanged();
    // Detached first, so that the field's destructor neither closes nor searches the dataset.
    field->FDataSet = nullptr;
    field->FParentField = nullptr;
    field->Free();
  }
  if (OnChange) OnChange();
}

void TFields::SetDataSet(TDataSet* dataSet) {
  FDataSet = dataSet;
  for (TField* field : FList) {
    field->FDataSet = dataSet;
    if (auto* object = dynamic_cast<TObjectField*>(field)) object->Fields()->SetDataSet(dataSet);
  }
}

void TFields::SetFieldIndex(TField* field, int value) {
  int current = IndexOf(field);
  if (current < 0) return;
  value = std::clamp(value, 0, Count() - 1);
  if (value == current) return;
  FList.erase(FList.begin() + current);
  FList.insert(FList.begin() + value, field);
  NamesChanged();
  if (OnChange) OnChange();
}

// ---- TFieldList.

void TFieldList::Update() {
  FList.clear();
  auto add = [this](auto& self, const TFields* fields) -> void {
    for (TField* field : *fields) {
      FList.push_back(field);
      if (auto* object = dynamic_cast<TObjectField*>(field)) self(self, object->Fields());
    }
  };
  add(add, FDataSet->Fields());
  FUpdated = true;
}

int TFieldList::Count() {
  if (!FUpdated) Update();
  return static_cast<int>(FList.size());
}

TField* TFieldList::Fields(int index) {
  if (!FUpdated) Update();
  if (index < 0 || index >= static_cast<int>(FList.size()))
    DatabaseError(SFieldIndexError, FDataSet);
  return FList[index];
}

TField* TFieldList::Find(const String& fullName) {
  if (!FUpdated) Update();
  for (TField* field : FList) {
    if (AnsiSameText(field->FullName(), fullName)) return field;
  }
  return nullptr;
}

TField* TFieldList::FieldByName(const String& fullName) {
  TField* field = Find(fullName);
  if (!field) DatabaseErrorFmt(SFieldNotFound, {fullName}, FDataSet);
  return field;
}
