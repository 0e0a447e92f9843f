// Record layout: offsets from the descriptors, unique field names, null bytes and buffers.
#include <algorithm>
#include <cstring>
#include <string>

#include "Common/MemData.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// Turns the list of field descriptors into a record layout and works on buffers of that layout.
// InitFields numbers the fields, places their data, adds the null bytes, puts calculated fields of
// kind 2 behind the record proper, and last derives a read plan for each field. The buffer methods
// index with the FDataSize and FRecordSize set there, so InitFields must run before them, and a
// buffer made under one layout does not fit another.
bool IsComplexCode(TDataTypeCode code) {
  switch (code) {
    case dtBlob: case dtMemo: case dtWideMemo: case dtVariant:
    case dtExtString: case dtExtVarBytes: case dtExtWideString:
      return true;
    default:
      return false;
  }
}

// A wide string in the record starts at an even offset.
int32_t PlaceField(TFieldDesc* field, int32_t offset) {
  if (field->DataType() == dtWideString && offset % 2 != 0) ++offset;
  field->SetOffset(offset);
  // Returns the first free offset behind the field: a wide string of size 22 asked for at 5 goes
  // to 6 and returns 28.
  return offset + field->Size();
}

}  // namespace

bool TData::IsSharedObjectType(TDataTypeCode dataType) {
  return IsBlobFieldType(dataType) || dataType == dtVariant || dataType == dtExtString ||
         dataType == dtExtVarBytes || dataType == dtExtWideString;
}

TFieldDesc* TData::CheckedFieldOf(int fieldNo) const {
  // Field numbers are 1-based, as InitFields assigns them, so 0 fails here just as Count() + 1
  // does.
  RTL_ASSERT(fieldNo >= 1 && fieldNo <= FFields.Count(),
             u"Invalid field number " + S(std::to_string(fieldNo)));
  return FFields[fieldNo - 1];
}

TFieldRead PlanFieldRead(const TFieldDesc& field) {
  TFieldRead read;
  read.Offset = field.Offset();
  read.Length = field.Length();
  // A sub-field lives in its object, not in the record.
  if (field.HasParent()) return read;
  switch (field.DataType()) {
    case dtInt8: case dtSmallint: case dtInteger: case dtWord: case dtBoolean:
    case dtLargeint: case dtFloat: case dtCurrency: case dtBCD:
      // The width comes from the descriptor's size, not its type; a size other than 1, 2, 4 or 8
      // keeps the default kind General.
      switch (field.Size()) {
        case 1: read.Kind = TReadKind::Copy1; break;
        case 2: read.Kind = TReadKind::Copy2; break;
        case 4: read.Kind = TReadKind::Copy4; break;
        case 8: read.Kind = TReadKind::Copy8; break;
        default: break;
      }
      break;
    case dtDateTime: read.Kind = TReadKind::DateTime; break;
    case dtDate: read.Kind = TReadKind::Date; break;
    case dtTime: read.Kind = TReadKind::Time; break;
    case dtExtWideString: read.Kind = TReadKind::WideRef; break;
    case dtExtString: read.Kind = TReadKind::AnsiRef; break;
    case dtWideString: case dtString: read.Kind = TReadKind::InRecord; break;
    case dtBlob: case dtMemo: case dtWideMemo: read.Kind = TReadKind::Blob; break;
    default: break;
  }
  return read;
}

void TData::ClearFields() {
  // Read plans and reference-field indexes describe the descriptors, so they are dropped before
  // the descriptors themselves.
  FReads.clear();
  FReadCount = 0;
  FReferenceFields.clear();
  FFields.Clear();
  if (!FSuppressFieldsChanged && OnFieldsChanged) OnFieldsChanged();
}

void TData::InitFields() {
  if (FRebuildFieldsOnInit) {
    // Holds back the notification in ClearFields, so that listeners hear of a rebuild once, at the
    // end, and not while the list is empty.
    FSuppressFieldsChanged = true;
    try {
      ClearFields();
    } catch (...) {
      // Left set, the flag would silence later calls of ClearFields too.
      FSuppressFieldsChanged = false;
      throw;
    }
    FSuppressFieldsChanged = false;
    DetectCommandType();
    if (OnAddCalcFieldDescs) OnAddCalcFieldDescs();
    // Runs after the hook has added its descriptors, so that their names are made unique as well.
    RenameDuplicates();
  }

  FDataSize = 0;
  FCalcDataSize = 0;
  FHasComplexFields = false;
  for (int i = 0; i < FFields.Count(); ++i) {
    TFieldDesc* field = FFields[i];
    // The number is the list position plus one; CheckedFieldOf and the null byte index both rely
    // on this.
    field->SetFieldNo(static_cast<uint16_t>(i + 1));
    // Slots that hold a pointer take the machine's pointer size, whatever the provider said.
    if (IsComplexCode(field->DataType())) {
      field->SetSize(sizeof(void*));
      FHasComplexFields = true;
    }
    if (!field->HasParent() && field->CalcKind() != 2) FDataSize = PlaceField(field, FDataSize);
  }
  // One null byte per field follows the data, and an even total is raised by one: 10 data bytes
  // and 4 fields give 14, hence 15.
  FRecordSize = FieldCount() + FDataSize;
  if (FRecordSize % 2 == 0) ++FRecordSize;

  for (TFieldDesc* field : FFields) {
    if (field->HasParent() || field->CalcKind() != 2) continue;
    // Offsets count from the start of the buffer, while FCalcDataSize counts from FRecordSize.
    // With a record size of 15, a first wide string of size 22 goes to 16, and FCalcDataSize
    // becomes 16 + 22 - 15 = 23.
    FCalcDataSize = PlaceField(field, FRecordSize + FCalcDataSize) - FRecordSize;
  }
  FCalcRecordSize = FCalcDataSize;
  if (FCalcRecordSize > 0 && FCalcRecordSize % 2 == 0) ++FCalcRecordSize;

  // The plans copy offsets and lengths, so they can be made only once both placement loops are
  // done.
  FReads.clear();
  for (const TFieldDesc* field : FFields) FReads.push_back(PlanFieldRead(*field));
  FReadCount = static_cast<int32_t>(FReads.size());
  NoteReferenceFields();

  if (OnFieldsChanged) OnFieldsChanged();
}

namespace {

// "_" and the number, as renamed names end.
String NumberSuffix(int n) {
  String suffix(1, u'_');
  suffix += S(std::to_string(n));
  return suffix;
}

// Renames the descriptors after index in sorted order whose names equal its new name, and their
// new names in turn.
void RenameCollisions(std::vector<TFieldDesc*>& sorted, size_t index) {
  const String newName = sorted[index]->Name();
  int k = 0;
  for (size_t j = index + 1; j < sorted.size(); ++j) {
    // Names that sort before the new one are passed over, not taken as the end: in A, A_1 (just
    // renamed), A, A_1 the scan must get past the third to reach the fourth, which becomes A_1_1.
    if (AnsiCompareText(sorted[j]->Name(), newName) > 0) break;
    if (AnsiSameText(sorted[j]->Name(), newName)) {
      sorted[j]->SetName(sorted[j]->Name() + NumberSuffix(++k));
      RenameCollisions(sorted, j);
    }
  }
}

}  // namespace

void TData::RenameDuplicates() {
  std::vector<TFieldDesc*> sorted;
  for (TFieldDesc* field : FFields) {
    if (field->HasParent()) continue;
    field->SetNameClash(0);
    sorted.push_back(field);
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](TFieldDesc* a, TFieldDesc* b) {
    const int c = AnsiCompareText(a->Name(), b->Name());
    // Equal names are ordered by field number, so the lower number comes first and keeps its name.
    return c != 0 ? c < 0 : a->FieldNo() < b->FieldNo();
  });
  for (size_t i = 1; i < sorted.size(); ++i) {
    if (AnsiSameText(sorted[i - 1]->Name(), sorted[i]->Name())) {
      sorted[i - 1]->SetNameClash(1);
      sorted[i]->SetNameClash(1);
    }
  }

  int n = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    TFieldDesc* field = sorted[i];
    // A name that is unique and not empty stays as it is and ends the running count.
    if (!field->NameClash() && !field->Name().empty()) {
      n = 0;
      continue;
    }
    if (n > 1) {
      // Still the same group when the previous new name is this name plus "_" and n - 1.
      String base = sorted[i - 1]->Name();
      const String suffix = NumberSuffix(n - 1);
      if (base.size() >= suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(),
                                                       suffix) == 0)
        base.resize(base.size() - suffix.size());
      // A different base means that a new group starts, and its first field keeps its name: A, A,
      // A, B, B become A, A_1, A_2, B, B_1.
      if (!AnsiSameText(base, field->Name())) n = 0;
    }
    // An empty name gets a suffix even as the first of its group, so two unnamed fields become _0
    // and _1.
    if (n > 0 || field->Name().empty()) {
      field->SetName(field->Name() + NumberSuffix(n));
      RenameCollisions(sorted, i);
    }
    ++n;
  }
}

uint8_t* TData::AllocRecBuf(bool withCalc) {
  // The bytes are not initialised: a new record needs InitRecord before its null bytes or pointer
  // slots are read. Release the buffer with FreeRecBuf, which matches the array form of new.
  return new uint8_t[static_cast<size_t>(FRecordSize + (withCalc ? FCalcRecordSize : 0))];
}

void TData::FreeRecBuf(uint8_t* recBuf) { delete[] recBuf; }

void TData::InitRecord(uint8_t* recBuf) {
  // Pointer slots must start as null, because GetNull and SetNull follow any blob pointer that is
  // not. Without such slots the data bytes may stay undefined, as the null bytes mark them unset.
  if (FHasComplexFields) std::memset(recBuf, 0, static_cast<size_t>(FRecordSize));
  std::memset(recBuf + FDataSize, 1, FFields.Count());
}

bool TData::HasBlobFields() {
  for (TFieldDesc* field : FFields)
    if (IsBlobFieldType(field->DataType())) return true;
  return false;
}

bool TData::GetNull(int fieldNo, uint8_t* recBuf) {
  TFieldDesc* field = FieldOf(fieldNo);
  uint8_t& nullByte = recBuf[FDataSize + fieldNo - 1];
  if (nullByte != 1) return false;
  // A blob that holds data makes its field not null whatever the byte said.
  if (IsBlobFieldType(field->DataType()) && !field->HasParent() && field->CalcKind() != 2) {
    TBlob* blob;
    // PlaceField aligns only wide strings, so a pointer slot may lie at any offset; copying the
    // bytes avoids a misaligned load.
    std::memcpy(&blob, FieldData(field, recBuf), sizeof blob);
    if (blob && !blob->IsEmpty()) {
      // The correction is stored in the record, so the next call returns at the first test.
      nullByte = 0;
      return false;
    }
  }
  return true;
}

void TData::SetNull(int fieldNo, uint8_t* recBuf, bool value) {
  TFieldDesc* field = FieldOf(fieldNo);
  recBuf[FDataSize + fieldNo - 1] = value ? 1 : 0;
  // The blob must be emptied along with the byte, or GetNull would find its data and report the
  // field as not null again.
  if (value && IsBlobFieldType(field->DataType()) && !field->HasParent() &&
      field->CalcKind() != 2) {
    TBlob* blob;
    std::memcpy(&blob, FieldData(field, recBuf), sizeof blob);
    if (blob) blob->Clear();
  }
}
