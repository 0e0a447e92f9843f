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
  if (FService->GetKeyAndDataFields(false).KeyFieldDescs.empty() ||
      HasUserStatement(stRefresh) || HasUserStatement(StatementOfKind(kind)))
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
  const auto [asNew, asOld] = CompareReadRow(kind == ukInsert);
  if (kind == ukInsert) return asNew ? rbHeld : rbUnknown;
  if (asNew && asOld) return rbEither;  // an edit that changed no column
  if (asNew) return rbHeld;
  return asOld ? rbNotHeld : rbUnknown;
}

std::pair<bool, bool> TDADataSetUpdater::CompareReadRow(bool inserted) {
  TCustomDADataSet* component = CurrentUpdateDataSet();
  TData* source = component->Data();
  TRecordBuffer row = component->GetActiveRecBuf();
  bool asNew = true, asOld = true;
  for (TFieldDesc* column : source->Fields()) {
    if (column->HasParent() || source->IsBlobFieldType(column->DataType())) continue;
    TFieldDesc* desc = RowColumnTarget(column);
    if (desc == nullptr || FDataSet->Data()->IsBlobFieldType(desc->DataType())) continue;
    TField* field = FDataSet->Fields()->FieldByNumber(desc->FieldNo());
    if (field == nullptr) continue;
    const Variant newValue = field->Value();
    const Variant oldValue = field->OldValue();
    // An insert leaves a column it gave no value to the server; an edit names only the
    // columns it changed.
    if (inserted ? newValue.IsNull() : ValuesEqual(newValue, oldValue)) continue;
    const Variant onServer = source->GetFieldAsVariant(column->FieldNo(), row);
    if (!ValuesEqual(onServer, newValue)) asNew = false;
    if (inserted || !ValuesEqual(onServer, oldValue)) asOld = false;
  }
  return {asNew, asOld};
}
