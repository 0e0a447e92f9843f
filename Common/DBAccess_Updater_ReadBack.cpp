// The updater's read-back of a cached change after a commit whose answer was lost: the row is
// read again by its key and compared with the change, to tell whether the server kept it.
#include "Common/DBAccess_AccessUtils.h"
#include "Common/DBAccess_DataSet.h"
#include "Common/DBAccess_Updater.h"
#include "Common/MemData.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Variant.h"

namespace {

// Gives back the read-back's connect request and closes its row, however it ends.
struct TReadBackScope {
  TCustomDADataSet* DataSet;
  TDADataSetUpdater* Updater;
  ~TReadBackScope() {
    if (TCustomDADataSet* row = Updater->CurrentUpdateDataSet()) row->Close();
    DataSet->ReleaseConnection();
  }
};

bool IsDateTimeValue(const Variant& value) {
  return value.VarType() == varDate || value.VarType() == varSQLTimeStamp;
}

TStatementType StatementOfKind(uint8_t kind) {
  switch (kind) {
    case ukModify: return stUpdate;
    case ukInsert: return stInsert;
    default: return stDelete;
  }
}

}  // namespace

TDataSetUpdater::TReadBack TDADataSetUpdater::ReadBackRecord(uint8_t kind) {
  // Only a row found again by its key tells: a table without one may hold the same values
  // twice, and a statement of the user's own may have sent or read anything.
  const TFieldDescArray keys = FService->GetKeyAndDataFields(false).KeyFieldDescs;
  if (keys.empty() || HasUserStatement(stRefresh) || HasUserStatement(StatementOfKind(kind)))
    return rbUnknown;
  // An insert whose key the server made and the client never heard of (a batched insert) names
  // no row: a read-back by its empty key finds none whether the server kept it or not.
  if (kind == ukInsert)
    for (TFieldDesc* key : keys)
      if (TField* field = FDataSet->Fields()->FieldByNumber(key->FieldNo());
          field == nullptr || field->Value().IsNull())
        return rbUnknown;
  FDataSet->AcquireConnection(true);
  TReadBackScope scope{FDataSet, this};
  TDAParamsInfo* paramsInfo = nullptr;
  PrepareUpdateStatement(String(), TStatementTypes{stRefresh}, true, paramsInfo);
  SetParameterValues(paramsInfo, TStatementTypes{stRefresh});
  TDBAccessUtils::Execute(FUpdateComponent);
  TCustomDADataSet* row = CurrentUpdateDataSet();
  if (row == nullptr || !row->Active()) return rbUnknown;
  const int count = row->RecordCount();
  if (count > 1) return rbUnknown;
  if (count == 0) {
    // A deleted row is gone when the delete was kept; an inserted one when it was not. An
    // edited row missing may have changed its key or been deleted by someone else.
    if (kind == ukDelete) return rbHeld;
    if (kind == ukInsert) return rbNotHeld;
    return rbUnknown;
  }
  // A row still there was not deleted. Otherwise only the columns the change set tell: the
  // server may keep others itself (a time of the last change).
  if (kind == ukDelete) return rbNotHeld;
  const auto [asNew, asOld, comparable] = CompareReadRow(kind == ukInsert);
  if (!comparable) return rbUnknown;
  if (kind == ukInsert) return asNew ? rbHeld : rbUnknown;
  if (asNew && asOld) return rbEither;  // an edit that changed no column
  if (asNew) return rbHeld;
  return asOld ? rbNotHeld : rbUnknown;
}

TDADataSetUpdater::TRowComparison TDADataSetUpdater::CompareReadRow(bool inserted) {
  TCustomDADataSet* component = CurrentUpdateDataSet();
  TData* source = component->Data();
  TRecordBuffer row = component->GetActiveRecBuf();
  TRowComparison result;
  for (TFieldDesc* column : source->Fields()) {
    if (column->HasParent()) continue;
    TFieldDesc* desc = RowColumnTarget(column);
    if (desc == nullptr) continue;
    TField* field = FDataSet->Fields()->FieldByNumber(desc->FieldNo());
    if (field == nullptr) continue;
    const Variant newValue = field->Value();
    const Variant oldValue = field->OldValue();
    const bool blob = source->IsBlobFieldType(column->DataType()) ||
                      FDataSet->Data()->IsBlobFieldType(desc->DataType());
    if (blob) {
      // A blob the change set is not read back: whether the server kept it cannot be told.
      if (inserted ? !newValue.IsNull() : !ValuesEqual(newValue, oldValue))
        result.Comparable = false;
      continue;
    }
    // An insert leaves a column it gave no value to the server; an edit names only the
    // columns it changed.
    if (inserted ? newValue.IsNull() : ValuesEqual(newValue, oldValue)) {
      // Changed by less than the server tells apart (a date-time by a millisecond): the row
      // read back shows the same either way.
      if (!inserted && IsDateTimeValue(newValue) && !VarSameValue(newValue, oldValue))
        result.Comparable = false;
      continue;
    }
    const Variant onServer = source->GetFieldAsVariant(column->FieldNo(), row);
    if (!ValuesEqual(onServer, newValue)) result.AsNew = false;
    if (inserted || !ValuesEqual(onServer, oldValue)) result.AsOld = false;
  }
  return result;
}
