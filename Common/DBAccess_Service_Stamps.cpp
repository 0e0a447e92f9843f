// Telling in one pass that nothing a post's preparation depends on changed since it last looked:
// the updating information, the key and data fields and the dataset's part of a generated
// statement's inputs. Each stamp holds what its answer was worked out from, read directly from
// the dataset, the record set and the descriptors (a revision stands for everything one
// descriptor says); anything unequal sends the caller down the general road.
#include "Common/DBAccess_DataSet.h"
#include "Common/DBAccess_Service.h"
#include "Common/LxAccess_RecordSet.h"
#include "Common/PostCaches.h"
#include "platform/db/Fields.h"

void TDADataSetService::TDescsStamp::Take(const TFieldDescs& descs) {
  Token = descs.Token();
  Revisions.clear();
  for (TFieldDesc* desc : descs) Revisions.push_back(desc->Revision());
}

bool TDADataSetService::TDescsStamp::Holds(const TFieldDescs& descs) const {
  // The same token means the same list, so as many revisions as were taken.
  if (descs.Token() != Token) return false;
  const uint32_t* revision = Revisions.data();
  for (TFieldDesc* desc : descs)
    if (desc->Revision() != *revision++) return false;
  return true;
}

bool TDADataSetService::UpdatingInfoCurrent() {
  const TUpdatingInfoStamp& kept = FInfoStamp;
  if (!kept.Valid || !PostCacheOn(TPostCache::UpdatingInfo)) return false;
  TLxRecordSet* rs = FDataSet->IRecordSet();
  if (rs != kept.RecordSet || FDataSet->ICommand() != kept.Command ||
      FDataSet->Connection() != kept.Connection || FDataSet->ReadOnly() != kept.ReadOnly ||
      !FDataSet->UpdatingTable().empty())
    return false;
  TLxTablesInfo& tables = rs->TablesInfo();
  const int count = tables.GetCount();
  if (&tables != kept.Tables || count != kept.TableCount ||
      (count > 0 && tables.GetItem(0) != kept.First))
    return false;
  return kept.Descs.Holds(rs->Fields());
}

void TDADataSetService::RenewUpdatingInfo() {
  InitUpdatingInfo();
  TUpdatingInfoStamp& kept = FInfoStamp;
  TLxRecordSet* rs = FDataSet->IRecordSet();
  // A table named is looked up by its name among the tables' names and aliases, which nothing
  // here stamps: such a dataset works the information out on every post, as without a stamp.
  kept.Valid = rs != nullptr && FDataSet->ICommand() != nullptr &&
               FDataSet->UpdatingTable().empty() && UpdatingInfoKeepable();
  if (!kept.Valid) return;
  kept.RecordSet = rs;
  kept.Command = FDataSet->ICommand();
  kept.Connection = FDataSet->Connection();
  kept.ReadOnly = FDataSet->ReadOnly();
  TLxTablesInfo& tables = rs->TablesInfo();
  kept.Tables = &tables;
  kept.TableCount = tables.GetCount();
  kept.First = kept.TableCount > 0 ? tables.GetItem(0) : nullptr;
  kept.Descs.Take(rs->Fields());
}

uint64_t TDADataSetService::StructureSerial() {
  if (!StructureHolds()) {
    TakeStructure();
    ++FStructureSerial;
  }
  return FStructureSerial;
}

bool TDADataSetService::StructureHolds() {
  const TStructureStamp& kept = FStructure;
  TData* data = FDataSet->Data();
  if (!kept.Valid || data != kept.Data || data == nullptr) return false;
  TLxTableInfo* table = UpdatingTableInfo();
  if (table != kept.Table || FIdentityField != kept.Identity || FSQLInfo.get() != kept.SQLInfo ||
      Flags() != kept.Flags || !SameUnits(FDataSet->KeyFields(), kept.KeyFields))
    return false;
  if (table != nullptr && (!SameUnits(table->GetTableNameFull(), kept.TableName) ||
                           !SameUnits(table->TableAlias(), kept.TableAlias)))
    return false;
  if (!kept.Descs.Holds(data->Fields())) return false;
  TFields& fields = *FDataSet->Fields();
  if (static_cast<size_t>(fields.Count()) != kept.Fields.size()) return false;
  const TFieldStamp* stamp = kept.Fields.data();
  for (TField* field : fields) {
    if (field != stamp->Field || field->FieldNo() != stamp->FieldNo ||
        field->DataSet() != stamp->DataSet)
      return false;
    // A field bound by its number shows the descriptor of that number, and the list is the
    // same: only a field found otherwise is asked again.
    if (!stamp->ByNumber && FDataSet->GetFieldDesc(field) != stamp->Desc) return false;
    ++stamp;
  }
  return true;
}

uint32_t TDADataSetService::Flags() {
  TDADataSetOptions* options = FDataSet->Options();
  return static_cast<uint32_t>(options->QuoteNames()) | options->FullRefresh << 1 |
         FDataSet->ReadOnly() << 2 | FTableAdded << 3 | FDataSet->CachedUpdates() << 4 |
         ApplyingUpdates() << 5 | Designing() << 6 | IdentityIsDataField() << 7 |
         options->SetFieldsReadOnly << 8;
}

void TDADataSetService::TakeStructure() {
  TStructureStamp& kept = FStructure;
  TData* data = FDataSet->Data();
  kept.Valid = data != nullptr;
  if (!kept.Valid) return;
  kept.Data = data;
  kept.Table = UpdatingTableInfo();
  kept.Identity = FIdentityField;
  kept.SQLInfo = FSQLInfo.get();
  kept.Flags = Flags();
  kept.KeyFields = FDataSet->KeyFields();
  kept.TableName = kept.Table != nullptr ? kept.Table->GetTableNameFull() : String();
  kept.TableAlias = kept.Table != nullptr ? kept.Table->TableAlias() : String();
  const TFieldDescs& descs = data->Fields();
  kept.Descs.Take(descs);
  kept.Fields.clear();
  for (TField* field : *FDataSet->Fields()) {
    const int fieldNo = field->FieldNo();
    // As GetFieldDesc tells a field bound by its number.
    const bool byNumber =
        fieldNo > 0 && field->DataSet() == FDataSet && fieldNo <= descs.Count();
    kept.Fields.push_back(
        {field, fieldNo, field->DataSet(), FDataSet->GetFieldDesc(field), byNumber});
  }
}
