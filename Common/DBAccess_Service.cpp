#include "Common/DBAccess_Service.h"

#include <algorithm>

#include "Common/DBAccess_DataSet.h"
#include "Common/DBAccess_HotCast.h"
#include "Common/DBAccess_Updater.h"
#include "Common/LxAccess_RecordSet.h"
#include "Common/MemData_Blob.h"
#include "platform/db/DBTypes.h"
#include "platform/db/FieldDefs.h"  // SplitFieldNames
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"


int FindUpdatingTable(TLxTablesInfo& tables, const String& updatingTable, const TSQLInfo& sqlInfo,
                      bool& tableAdded) {
  tableAdded = false;
  // No name chosen, the usual case: an empty name normalises to the empty name.
  if (updatingTable.empty()) return tables.GetCount() > 0 ? 0 : -1;
  String name = sqlInfo.NormalizeName(updatingTable, false);
  if (tables.GetCount() > 0) {
    if (name.empty()) return 0;
    int index = tables.IndexByName(name);
    if (index < 0) index = tables.IndexByAlias(name);
    if (index < 0) DatabaseErrorFmt(u"Wrong UpdatingTable value - table %s is unknown", {name});
    return index;
  }
  if (name.empty()) return -1;
  tables.Add()->SetTableName(name);
  tableAdded = true;
  return 0;
}

TFieldDescArray KeyFieldsByName(const String& keyFields, const TFieldDescs& fieldDescs,
                                const String& dataSetName) {
  TFieldDescArray result;
  for (const String& name : SplitFieldNames(keyFields)) {
    TFieldDesc* desc = fieldDescs.FindField(name);
    if (desc == nullptr) DatabaseErrorFmt(u"%s: Key field '%s' not found", {dataSetName, name});
    result.push_back(desc);
  }
  return result;
}

TLxTableInfo* BaseTableOf(TFieldDesc* fieldDesc) {
  auto* desc = HotCast<TLxFieldDesc>(fieldDesc);
  return desc != nullptr ? desc->TableInfo() : nullptr;
}

bool IsDataFieldDesc(TFieldDesc* fieldDesc, TFieldDesc* identityField,
                     const TLxTableInfo* updatingTable, bool allTables, bool identityIsDataField) {
  if (fieldDesc->HasParent() || fieldDesc->CalcKind() != 0) return false;
  if (fieldDesc == identityField && !identityIsDataField) return false;
  if (!allTables && BaseTableOf(fieldDesc) != updatingTable) return false;
  return !fieldDesc->ReadOnly();
}

String FieldOriginText(TFieldDesc* fieldDesc, const TSQLInfo& sqlInfo, bool preferAlias) {
  const String& actual =
      fieldDesc->SourceName().empty() ? fieldDesc->Name() : fieldDesc->SourceName();
  TLxTableInfo* table = BaseTableOf(fieldDesc);
  if (table == nullptr) return actual;
  String name = preferAlias && !table->TableAlias().empty() ? table->TableAlias()
                                                             : table->TableName();
  return sqlInfo.NormalizeName(name, false, true) + u"." + actual;
}

// ---- TDADataSetService ----


TDADataSetService::TDADataSetService(TMemDataSet* dataSet)
    : TDataSetService(dataSet), FDataSet(dynamic_cast<TCustomDADataSet*>(dataSet)) {
  RTL_ASSERT(FDataSet != nullptr, u"The dataset service serves a dataset component");
}

TDADataSetService::~TDADataSetService() = default;

std::unique_ptr<TDASQLGenerator> TDADataSetService::CreateGenerator() {
  return std::make_unique<TDASQLGenerator>(this);
}

TDASQLGenerator* TDADataSetService::Generator() {
  if (!FGenerator) FGenerator = CreateGenerator();
  return FGenerator.get();
}

TDADataSetUpdater* TDADataSetService::DAUpdater() const {
  return static_cast<TDADataSetUpdater*>(Updater());
}

void TDADataSetService::CreateUpdater() {
  ReplaceUpdater(std::make_unique<TDADataSetUpdater>(this));
}

std::span<TFieldDesc* const> TDADataSetService::FieldDescs() {
  TLxRecordSet* rs = FDataSet->IRecordSet();
  if (rs == nullptr) return {};
  return {rs->Fields().begin(), rs->Fields().end()};
}

void TDADataSetService::InitUpdatingInfo() {
  FUpdatingTableIndex = -1;
  FTableAdded = false;
  FIdentityField = nullptr;
  TLxRecordSet* rs = FDataSet->IRecordSet();
  if (rs == nullptr || FDataSet->ICommand() == nullptr) return;
  FUpdatingTableIndex =
      FindUpdatingTable(rs->TablesInfo(), FDataSet->UpdatingTable(), *SQLInfo(), FTableAdded);
  FIdentityField = GetIdentityField();
  InitDescReadOnly();
}

void TDADataSetService::InitDescReadOnly() {
  const TDADataSetOptions* options = FDataSet->Options();
  if (options == nullptr) return;
  TLxRecordSet* rs = FDataSet->IRecordSet();
  if (rs != nullptr && FReadOnlyList == rs->Fields().Token())
    for (TFieldDesc* desc : FReadOnlyByTable) desc->SetReadOnly(false);
  FReadOnlyByTable.clear();
  FReadOnlyList = rs != nullptr ? rs->Fields().Token() : nullptr;
  const TLxTableInfo* updating = UpdatingTableInfo();
  // Without an updating table nothing is posted: the record set's own flags stay.
  if (updating == nullptr) return;
  for (TFieldDesc* desc : FieldDescs()) {
    if (desc->CalcKind() != 0) continue;
    const TLxTableInfo* table = BaseTableOf(desc);
    const bool other = table == nullptr || table != updating;
    if (options->SetFieldsReadOnly) {
      // Only the updating table's columns are posted: an edit anywhere else would be lost.
      if (other && !desc->ReadOnly()) {
        desc->SetReadOnly(true);
        FReadOnlyByTable.push_back(desc);
      }
    } else if (table != nullptr) {
      // Every table's columns take edits; those of the other tables are never posted, so
      // nothing may insist on a value for them. A column without a table keeps what the
      // record set decided (a NULL-typed column cannot take a value).
      if (desc->ReadOnly()) desc->SetReadOnly(false);
      if (other && desc->Required()) desc->SetRequired(false);
    }
  }
}

void TDADataSetService::ReinitUpdatingInfo() {
  InitUpdatingInfo();
  ApplyFieldsReadOnly();
  InitFieldsInfo();
}

void TDADataSetService::ApplyFieldsReadOnly() {
  // A field made in code keeps the program's own choice: what the rule took earlier (for
  // another updating table, or with the option on) is given back before it decides again.
  for (TField* field : FFieldsMadeReadOnly) field->SetReadOnly(false);
  FFieldsMadeReadOnly.clear();
  if (FDataSet->ReadOnly() || !FDataSet->Options()->SetFieldsReadOnly) return;
  const bool madeInCode = !FDataSet->DefaultFields();
  const TFieldDescArray data = GetDataFieldDescs(false);
  for (TField* field : *FDataSet->Fields()) {
    if (field->FieldKind() != fkData) continue;
    TFieldDesc* desc = FDataSet->GetFieldDesc(field);
    if (desc == nullptr) continue;
    const bool posted = std::find(data.begin(), data.end(), desc) != data.end();
    const bool readOnly = !posted || KeepsFieldReadOnly(field, desc);
    if (!madeInCode) {
      // A field made from its column follows its column alone.
      field->SetReadOnly(readOnly);
    } else if (readOnly && !field->ReadOnly()) {
      field->SetReadOnly(true);
      FFieldsMadeReadOnly.push_back(field);
    }
  }
}

void TDADataSetService::FieldListChanged() {
  // A field that left the list (freed, or moved to another dataset) is no longer the rule's.
  if (FFieldsMadeReadOnly.empty()) return;
  TFields& fields = *FDataSet->Fields();
  std::erase_if(FFieldsMadeReadOnly, [&](TField* field) { return fields.IndexOf(field) < 0; });
}

bool TDADataSetService::CanModify() {
  if (FDataSet->ReadOnly() || FDataSet->UniDirectional()) return false;
  TData* data = FDataSet->Data();
  return (data != nullptr && data->LocalUpdate()) ||
         (FDataSet->CachedUpdates() && static_cast<bool>(FDataSet->OnUpdateRecord)) ||
         FDataSet->UpdateObject() != nullptr;
}

TSQLInfo* TDADataSetService::SQLInfo() {
  if (!FSQLInfo) {
    TLxCommand* command = FDataSet->ICommand();
    RTL_ASSERT(command != nullptr, u"The dataset has no provider command yet");
    FSQLInfo = command->GetSQLInfoClass()(command->GetParserClass());
  }
  return FSQLInfo.get();
}

bool TDADataSetService::QuoteNames() { return FDataSet->Options()->QuoteNames(); }
bool TDADataSetService::FullRefresh() { return FDataSet->Options()->FullRefresh; }
bool TDADataSetService::ReadOnly() { return FDataSet->ReadOnly(); }
bool TDADataSetService::CachedUpdates() { return FDataSet->CachedUpdates(); }
bool TDADataSetService::Active() { return FDataSet->Active(); }
TDAParams* TDADataSetService::OwnParams() { return FDataSet->Params(); }

TField* TDADataSetService::FieldOf(TFieldDesc* fieldDesc) {
  TFields& fields = *FDataSet->Fields();
  // Fields made from the columns usually stand in column order, each bound by its number, and no
  // two fields share a number: the one at the column's place is then the only one, found without
  // a walk over the list. A calculated column is bound by name, so it takes the walk.
  // A field with a column number names the store's descriptor of that number, so the number
  // and the descriptor's place in the store prove the pair without asking the dataset.
  const int index = fieldDesc->FieldNo() - 1;
  TData* data = FDataSet->Data();
  if (index >= 0 && index < fields.Count() && fieldDesc->CalcKind() == 0 && data != nullptr &&
      index < data->Fields().Count() && data->Fields()[index] == fieldDesc) {
    TField* field = fields.begin()[index];
    if (field->FieldNo() == fieldDesc->FieldNo()) return field;
  }
  for (TField* field : fields)
    if (FDataSet->GetFieldDesc(field) == fieldDesc) return field;
  return nullptr;
}

int TDADataSetService::FieldDescIndex(TFieldDesc* fieldDesc) {
  std::span<TFieldDesc* const> descs = FieldDescs();
  for (size_t i = 0; i < descs.size(); ++i)
    if (descs[i] == fieldDesc) return static_cast<int>(i);
  return -1;
}

bool TDADataSetService::ValueIsNull(TFieldDesc* fieldDesc, bool useOld) {
  TField* field = FieldOf(fieldDesc);
  if (field == nullptr) return true;
  // A blob's value is null exactly when its field is: asking the field spares reading the whole
  // blob out into a variant only to look at its kind.
  if (!useOld && field->IsBlob()) return NewValueIsNull(field);
  // These field kinds read a value as null exactly when the record holds none: the store answers
  // the question without the value being built.
  if (NullMeansNoValue(field)) return useOld ? OldValueIsNull(field) : NewValueIsNull(field);
  return (useOld ? field->OldValue() : field->Value()).IsNull();
}

bool TDADataSetService::NullMeansNoValue(TField* field) {
  switch (field->DataType()) {
    case ftString: case ftWideString: case ftSmallint: case ftInteger: case ftWord:
    case ftAutoInc: case ftLargeint: case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
    case ftDate: case ftTime: case ftDateTime: case ftBoolean: case ftBytes: case ftVarBytes:
      return true;
    default:
      return false;
  }
}

bool TDADataSetService::NewValueIsNull(TField* field) {
  // What the field's IsNull gives, read from the dataset directly: a field asks its dataset for
  // its value, and without a buffer the dataset answers whether the record holds one. Only while
  // its OnValidate handler runs does a field answer from elsewhere (the value being validated),
  // and a field without a handler is never validating.
  if (field->OnValidate || field->DataSet() != FDataSet) return field->IsNull();
  return !FDataSet->GetFieldData(field, nullptr);
}

bool TDADataSetService::NullReadFromRecord(TField* field) {
  return field->FieldNo() > 0 && !field->OnValidate && field->DataSet() == FDataSet &&
         (NullMeansNoValue(field) || field->IsBlob());
}

bool TDADataSetService::AnswersMatch(const std::vector<TRecordQuestion>& questions,
                                     std::span<TField* const> knownFields) {
  // A check asks whether each new value is null, several times a post. For a field of the store
  // the dataset's answer is whether its record holds a value for the column: the record it
  // shows is found once for all of them, and nothing between the questions moves it. Any other
  // question is asked as a build asks it.
  TData* data = FDataSet->Data();
  const bool active = data != nullptr && FDataSet->Active();
  TRecordBuffer record = nullptr;
  bool recordFound = false;
  const size_t count = questions.size();
  TField* const* known = knownFields.size() == count ? knownFields.data() : nullptr;
  for (size_t i = 0; i < count; ++i) {
    const TRecordQuestion& question = questions[i];
    if (AnswerOf(question, known != nullptr ? known[i] : nullptr, data, active, record,
                 recordFound) != question.Answer)
      return false;
  }
  return true;
}

bool TDADataSetService::AnswerOf(const TRecordQuestion& question, TField* knownField,
                                 TData* data, bool active, TRecordBuffer& record,
                                 bool& recordFound) {
  TField* field = nullptr;
  if (question.Kind == 0 && active)
    field = knownField != nullptr ? knownField : FieldOf(question.FieldDesc);
  if (field == nullptr || !NullReadFromRecord(field))
    return RecordAnswer(question.FieldDesc, question.Kind);
  if (!recordFound) {
    record = FDataSet->GetActiveRecBuf();
    recordFound = true;
  }
  return record == nullptr || data->FieldIsNull(field->FieldNo(), record);
}

bool TDADataSetService::OldValueIsNull(TField* field) {
  // As the old value reads it: nothing before an insert, nothing for a field the record does not
  // hold, otherwise the record as it was before the change.
  if (field->FieldKind() != fkData && field->FieldKind() != fkInternalCalc) return true;
  if (FDataSet->State() == dsInsert || field->FieldNo() <= 0) return true;
  TData* data = FDataSet->Data();
  uint8_t* oldValues = FDataSet->GetStateRecBuf(dsOldValue);
  if (data == nullptr || oldValues == nullptr) return true;
  return data->FieldIsNull(field->FieldNo(), oldValues);
}

bool TDADataSetService::ValuesDiffer(TFieldDesc* fieldDesc) {
  TField* field = FieldOf(fieldDesc);
  auto* data = HotCast<TMemData>(FDataSet->Data());
  if (field == nullptr || data == nullptr) return false;
  uint8_t* newValues = FDataSet->GetStateRecBuf(dsNewValue);
  uint8_t* oldValues = FDataSet->GetStateRecBuf(dsOldValue);
  if (newValues == nullptr || oldValues == nullptr) return false;
  if (data->IsBlobFieldType(fieldDesc->DataType())) {
    // A blob is changed when it was written: its value is never compared byte for byte.
    TBlob* newBlob = data->GetBlob(fieldDesc->FieldNo(), newValues);
    if (FDataSet->InCacheProcessing())
      return newBlob != data->GetBlob(fieldDesc->FieldNo(), oldValues);
    auto* blobField = HotCast<TBlobField>(field);
    return (blobField != nullptr && blobField->Modified()) ||
           (newBlob != nullptr && newBlob->HasRollback());
  }
  // Any other value as the record store compares it, byte for byte (a null and a value differ,
  // two nulls are equal): binary columns and exact numbers compare without variant arithmetic.
  return data->CompareFields(oldValues, newValues, cfBinary, fieldDesc) != 0;
}

String TDADataSetService::FinalSQL() { return FDataSet->FinalSQL(); }
String TDADataSetService::BaseSQL() { return FDataSet->BaseSQL(); }
String TDADataSetService::SQLAddWhere(const String& sql, const String& condition) {
  return FDataSet->SQLAddWhere(sql, condition);
}
String TDADataSetService::SQLGetFrom(const String& sql) { return FDataSet->SQLGetFrom(sql); }
String TDADataSetService::SQLGetWhere(const String& sql) { return FDataSet->SQLGetWhere(sql); }

TLxTableInfo* TDADataSetService::UpdatingTableInfo() {
  TLxRecordSet* rs = FDataSet->IRecordSet();
  if (rs == nullptr || FUpdatingTableIndex < 0 ||
      FUpdatingTableIndex >= rs->TablesInfo().GetCount())
    return nullptr;
  return rs->TablesInfo().GetItem(FUpdatingTableIndex);
}

int TDADataSetService::QueryTableCount() {
  TLxRecordSet* rs = FDataSet->IRecordSet();
  return rs == nullptr ? 0 : rs->TablesInfo().GetCount();
}

TFieldDescArray TDADataSetService::GetKeyFieldDescs(bool) {
  TLxRecordSet* rs = FDataSet->IRecordSet();
  if (!FDataSet->KeyFields().empty() && rs != nullptr)
    return KeyFieldsByName(FDataSet->KeyFields(), rs->Fields(), FDataSet->Name());
  if (FIdentityField != nullptr) return {FIdentityField};
  return {};
}

TFieldDescArray TDADataSetService::GetDataFieldDescs(bool allTables) {
  TFieldDescArray result;
  TLxTableInfo* table = UpdatingTableInfo();
  for (TFieldDesc* desc : FieldDescs())
    if (IsDataFieldDesc(desc, FIdentityField, table, allTables, IdentityIsDataField()) &&
        FieldOf(desc) != nullptr)
      result.push_back(desc);
  return result;
}

TKeyAndDataFields TDADataSetService::GetKeyAndDataFields(bool allTables) {
  return {GetKeyFieldDescs(allTables), GetDataFieldDescs(allTables)};
}

namespace {

// Values for a TStatementInputs gathered in a fixed buffer and handed over a run at a time (and
// the rest when it goes out of scope), so nothing else may be added to the inputs meanwhile.
class TValueRun {
 public:
  explicit TValueRun(TStatementInputs& inputs) : FInputs(inputs) {}
  ~TValueRun() { Flush(); }
  TValueRun(const TValueRun&) = delete;
  TValueRun& operator=(const TValueRun&) = delete;
  void Add(int64_t value) {
    if (FCount == kSize) Flush();
    FValues[FCount++] = value;
  }

 private:
  static constexpr size_t kSize = 64;
  void Flush() {
    FInputs.AddRun(FValues, FCount);
    FCount = 0;
  }
  TStatementInputs& FInputs;
  int64_t FValues[kSize];
  size_t FCount = 0;
};

}  // namespace

void TDADataSetService::DescribeFieldsStamp(TStatementInputs& inputs) {
  using V = TStatementInputs;
  TData* data = FDataSet->Data();
  if (data == nullptr) return;
  // The list's token stands for which descriptors it holds and in which order (so none of them
  // was freed), each revision for what one says: names, numbers, types, flags, its table.
  const TFieldDescs& descs = data->Fields();
  inputs.AddToken(descs.Token());
  {
    // The same values, in the same order, as one Add each would give; gathered into runs so a
    // check compares a run at once.
    TValueRun run(inputs);
    run.Add(V::Value(data));
    run.Add(descs.Count());
    for (TFieldDesc* desc : descs) run.Add(desc->Revision());
    // Which field shows which descriptor: the fields shown choose the data fields, and FieldOf
    // reads the list, each field's number and the descriptor it shows.
    TFields& fields = *FDataSet->Fields();
    run.Add(fields.Count());
    for (TField* field : fields) {
      run.Add(V::Value(field));
      run.Add(field->FieldNo());
      run.Add(V::Value(FDataSet->GetFieldDesc(field)));
    }
  }
  inputs.AddText(FDataSet->KeyFields());
  inputs.Add({V::Value(UpdatingTableInfo()), V::Value(FIdentityField), IdentityIsDataField(),
              FDataSet->Options()->SetFieldsReadOnly});
}
