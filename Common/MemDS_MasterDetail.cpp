// TMemDataSet as a detail: the link to the master's data source, the master's values bound for
// the store's master/detail filter, the delayed refresh, and the property writers.
#include <algorithm>
#include <cstring>

#include "Common/MemDS.h"
#include "Common/Win32Timer.h"
#include "platform/rtl/Format.h"

namespace {

// Limits a detail dataset to the records that match the master's current row. The data link passes
// on master events, MasterChanged binds the master's values into FLocalMDLinks, and the store
// calls MasterDetailFilter to compare a record with them. The values must therefore be renewed
// before the store filters again, and the property writers set the filter function before asking
// for that. With a delay set, binding still happens at once and only the refiltering waits for the
// timer.
constexpr char16_t SMasterNotMemDataSet[] = u"Master dataset must be inherited from TMemDataSet";

bool EditingOrInserting(TDataSet* dataSet) {
  return dataSet->State() == dsEdit || dataSet->State() == dsInsert;
}

}  // namespace

// ---- The link.

void TDADetailDataLink::ActiveChanged() {
  if (FDetail->Active() && !FDetail->ComponentState().Contains(csDestroying) && Active())
    FDetail->MasterChanged();
}

// A null field stands for a change of the whole record and is passed on whatever the edit states
// are. A change of one field is ignored while the detail is being edited, so no refiltering starts
// in the middle of that edit.
void TDADetailDataLink::RecordChanged(TField* field) {
  // A master record being inserted does not refresh its detail field by field.
  if ((!field || field->DataSet() == DataSet()) && FDetail->Active() &&
      (!field || (!EditingOrInserting(FDetail) && DataSet()->State() != dsInsert)))
    FDetail->MasterChanged();
}

void TDADetailDataLink::CheckBrowseMode() {
  // Settles a pending detail edit before the master moves on. If the master is inserting while the
  // detail is in edit or insert, that detail edit stays open.
  if (FDetail->Active() && (DataSet()->State() != dsInsert || !EditingOrInserting(FDetail)))
    FDetail->CheckBrowseMode();
}

TDataSet* TDADetailDataLink::GetDetailDataSet() { return FDetail; }

// ---- Binding the master's values.

bool TMemDataSet::HasMasterDetail() {
  return MasterSource() && !FMasterFields.empty() && !FDetailFields.empty();
}

bool TMemDataSet::IsMasterActive() {
  TDataSource* source = MasterSource();
  return source && source->DataSet() && source->DataSet()->Active();
}

bool TMemDataSet::IsLocalMasterDetail() { return HasMasterDetail(); }

bool TMemDataSet::BindToMaster() {
  FLocalMDLinks.clear();
  if (!HasMasterDetail() || !IsMasterActive()) return true;
  auto* master = dynamic_cast<TMemDataSet*>(MasterSource()->DataSet());
  if (!master) throw Exception(SMasterNotMemDataSet);
  const std::vector<String> masterNames = SplitFieldNames(FMasterFields);
  const std::vector<String> detailNames = SplitFieldNames(FDetailFields);
  // Names pair up by position and surplus names are ignored: three master names against two detail
  // names give two pairs.
  const size_t pairs = std::min(masterNames.size(), detailNames.size());
  for (size_t i = 0; i < pairs; ++i) {
    TField* masterField = master->FindField(masterNames[i]);
    TField* detailField = FindField(detailNames[i]);
    if (!masterField || !detailField) continue;
    TFieldDesc* detailDesc = FData->FindField(detailField->FieldName());
    if (!detailDesc) throw Exception(Format(SFieldNotFoundGeneral, {detailField->FieldName()}));
    if (!master->GetFieldDesc(masterField))
      throw Exception(Format(SFieldNotFoundGeneral, {masterField->FieldName()}));
    // The value is taken in the detail column's comparable form, so that a master column of
    // another type (an integer for a 64-bit detail key) compares by value.
    TLocalMDLink link;
    link.FieldNo = detailDesc->FieldNo();
    const Variant value = masterField->Value();
    link.IsNull = value.IsNull() || value.IsEmpty();
    if (!link.IsNull) {
      if (detailDesc->DataType() == dtVariant) {
        // The link has to own this object, because Value holds only its address as raw bytes.
        // Moving the link into the list leaves the object where it is, so the stored address stays
        // valid.
        link.VariantValue.reset(new TVariantObject(),
                                [](TVariantObject* object) { object->Free(); });
        link.VariantValue->SetValue(value);
        TVariantObject* object = link.VariantValue.get();
        link.Value.resize(sizeof object);
        std::memcpy(link.Value.data(), &object, sizeof object);
        link.ValueType = dtVariant;
      } else {
        GetKeyValueBuffer(value, link.Value, true, detailDesc, link.ValueType);
      }
    }
    FLocalMDLinks.push_back(std::move(link));
  }
  return true;
}

bool TMemDataSet::MasterDetailFilter(uint8_t* recBuf) {
  TDataSource* source = MasterSource();
  // An open master without records has no row to match, so every detail record is hidden, whatever
  // the links still hold.
  if (source && source->DataSet() && source->DataSet()->Active() && source->DataSet()->IsEmpty())
    return false;
  auto* memData = static_cast<TMemData*>(FData.get());
  for (const TLocalMDLink& link : FLocalMDLinks) {
    const bool fieldNull = FData->GetNull(link.FieldNo, recBuf);
    // Null matches null here, unlike in SQL: a null master value selects detail records whose
    // column is null too, and null against a value is a mismatch.
    if (link.IsNull || fieldNull) {
      if (link.IsNull != fieldNull) return false;
      continue;
    }
    // FieldNo counts from 1 and Fields() from 0, so column 3 is entry 2.
    TFieldDesc* desc = FData->Fields()[link.FieldNo - 1];
    if (memData->CompareFieldValue(link.Value.data(), link.ValueType, 0, recBuf, desc) != 0)
      return false;
  }
  return true;
}

void TMemDataSet::SetLocalMDFilter() {
  if (!FData) return;
  // MasterDetailFilter casts the store to TMemData unchecked, so the function is installed only
  // for such a store. It captures this, which is why ReleaseData removes it before handing the
  // store over.
  if (IsLocalMasterDetail() && dynamic_cast<TMemData*>(FData.get()))
    FData->SetFilterMDFunc([this](uint8_t* recBuf) { return MasterDetailFilter(recBuf); });
  else
    FData->SetFilterMDFunc(nullptr);
}

// ---- Following the master.

void TMemDataSet::MasterChanged() {
  FreeRefBuffers();
  TDataSource* source = MasterSource();
  // In dsSetKey the master's fields hold search values being entered, not a record to follow.
  if (!source || !source->DataSet() || !source->DataSet()->Active() ||
      source->DataSet()->State() == dsSetKey || !BindToMaster())
    return;
  if (FDetailRefreshTimer && FDetailRefreshTimer->Interval() != 0) {
    // Each change starts the delay afresh: a burst of scrolls ends in one refresh.
    FDetailRefreshTimer->SetEnabled(false);
    FDetailRefreshTimer->SetEnabled(true);
  } else {
    RefreshDetail();
  }
}

void TMemDataSet::RefreshDetail() {
  // MasterChanged calls this directly when there is no delay, otherwise the timer does. Stopping
  // the timer gives one refresh per pending change, and the link is tested again because it may
  // have been removed during the delay.
  if (FDetailRefreshTimer) FDetailRefreshTimer->SetEnabled(false);
  if (Active() && IsLocalMasterDetail()) Refilter();
}

void TMemDataSet::MasterDetailChanged() {
  // New pairs or another master: the bound values follow before the records are filtered again.
  if (Active()) {
    if (IsLocalMasterDetail() && IsMasterActive())
      BindToMaster();
    else
      FLocalMDLinks.clear();
  }
  // For a closed dataset the binding is left to InternalOpen. Resync comes last so that it reads
  // rows from the store after the filter has been renewed.
  if (FData) FData->FilterUpdated();
  if (Active()) Resync(TResyncMode());
}

void TMemDataSet::SetDetailDelay(int milliseconds) {
  // Negative delays become 0, and with interval 0 MasterChanged refreshes at once. With 300, five
  // master scrolls 100 ms apart cause one refresh, about 300 ms after the last.
  FDetailDelay = std::max(milliseconds, 0);
  if (!FDetailRefreshTimer) {
    FDetailRefreshTimer = std::make_unique<TWin32Timer>(nullptr);
    FDetailRefreshTimer->SetEnabled(false);
    FDetailRefreshTimer->SetOnTimer([this](TObject*) { RefreshDetail(); });
  }
  FDetailRefreshTimer->SetInterval(static_cast<uint32_t>(FDetailDelay));
}

// ---- Property writers.

void TMemDataSet::SetMasterSource(TDataSource* value) {
  if (value == MasterSource()) return;
  // The new master, or a master of it, must not be this dataset.
  int guard = 0;
  // Walks up from the new source through each dataset's own master. If B is already a detail of A,
  // making B the master of A reaches A on the second step and raises, with the old link still in
  // place. The step limit ends the walk in a loop that does not contain this dataset.
  for (TDataSource* source = value; source && guard++ < 1000;) {
    TDataSet* dataSet = source->DataSet();
    if (!dataSet) break;
    if (dataSet == this) DatabaseError(SCircularDataLink, this);
    source = dataSet->DataSource();
  }
  // The state before the change is kept because removing a link needs a refresh too: records
  // hidden by the old filter have to come back.
  const bool was = HasMasterDetail();
  FDataLink->SetDataSource(value);
  SetLocalMDFilter();
  if (was || HasMasterDetail()) MasterDetailChanged();
}

void TMemDataSet::SetMasterFields(const String& value) {
  if (value == FMasterFields) return;
  const bool was = HasMasterDetail();
  FMasterFields = value;
  SetLocalMDFilter();
  if (was || HasMasterDetail()) MasterDetailChanged();
}

void TMemDataSet::SetDetailFields(const String& value) {
  if (value == FDetailFields) return;
  const bool was = HasMasterDetail();
  FDetailFields = value;
  SetLocalMDFilter();
  if (was || HasMasterDetail()) MasterDetailChanged();
}

// The destructor resets the link before it unprepares, so a null link reads as having no master.
TDataSource* TMemDataSet::GetDataSource() { return FDataLink ? FDataLink->DataSource() : nullptr; }

void TMemDataSet::GetDetailLinkFields(std::vector<TField*>& masterFields,
                                      std::vector<TField*>& detailFields) {
  masterFields.clear();
  detailFields.clear();
  TDataSource* source = MasterSource();
  if (!source || !source->DataSet() || FMasterFields.empty() || FDetailFields.empty() ||
      !source->DataSet()->Active())
    return;
  const std::vector<String> masterNames = SplitFieldNames(FMasterFields);
  const std::vector<String> detailNames = SplitFieldNames(FDetailFields);
  for (size_t i = 0; i < std::min(masterNames.size(), detailNames.size()); ++i) {
    TField* masterField = source->DataSet()->FindField(masterNames[i]);
    if (!masterField) continue;
    masterFields.push_back(masterField);
    if (TField* detailField = FindField(detailNames[i])) detailFields.push_back(detailField);
  }
}

void TMemDataSet::CopyMasterValues() {
  TDataSource* source = MasterSource();
  if (!source || !source->DataSet() || !source->DataSet()->Active() || FMasterFields.empty() ||
      FDetailFields.empty())
    return;
  const std::vector<String> masterNames = SplitFieldNames(FMasterFields);
  const std::vector<String> detailNames = SplitFieldNames(FDetailFields);
  for (size_t i = 0; i < std::min(masterNames.size(), detailNames.size()); ++i) {
    TField* masterField = source->DataSet()->FindField(masterNames[i]);
    TField* detailField = FindField(detailNames[i]);
    if (!masterField || !detailField || detailField->ReadOnly()) continue;
    // Null is tested first because the typed getter would turn it into 0. 64-bit columns are
    // copied as integers so that large keys keep all their digits.
    if (masterField->IsNull())
      detailField->Clear();
    else if (detailField->DataType() == ftLargeint)
      detailField->SetAsLargeInt(masterField->AsLargeInt());
    else
      detailField->Assign(masterField);
  }
}
