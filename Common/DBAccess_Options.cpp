// Dataset options and the way each one reaches the dataset or its provider objects.
#include "Common/DBAccess_Options.h"

// The owner may be null: the options then keep their own values, and the helpers below pass
// nothing on.
TDADataSetOptions::TDADataSetOptions(IDADataSetOptionsOwner* owner) : FOwner(owner) {}

void TDADataSetOptions::ToRecordSet(TLxPropCode prop, const Variant& value) {
  if (FOwner) FOwner->PassToRecordSet(prop, value);
}

void TDADataSetOptions::ToCommand(TLxPropCode prop, const Variant& value) {
  if (FOwner) FOwner->PassToCommand(prop, value);
}

void TDADataSetOptions::Changed(TDADataSetOptionEffect effect, bool value) {
  if (FOwner) FOwner->OptionChanged(effect, value);
}

// Setters call this before they assign their field, so that a refusal leaves the option as it was.
void TDADataSetOptions::CheckInactive() {
  if (FOwner) FOwner->CheckInactive();
}

void TDADataSetOptions::SetRequiredFields(bool value) {
  if (value == FRequiredFields) return;
  FRequiredFields = value;
  Changed(oeRequiredFields, value);
}

// There is no test for an equal value: setting the same value again sends the owner the effect
// once more.
void TDADataSetOptions::SetNumberRange(bool value) {
  FNumberRange = value;
  Changed(oeNumberRange, value);
}

void TDADataSetOptions::SetAutoPrepare(bool value) {
  if (value == FAutoPrepare) return;
  // The owner is told first, so while it handles the notice FAutoPrepare still holds the old
  // value.
  Changed(oeUnprepare, value);
  FAutoPrepare = value;
}

void TDADataSetOptions::SetTrimFixedChar(bool value) {
  FTrimFixedChar = value;
  Changed(oeTrimFixedChar, value);
}

void TDADataSetOptions::SetTrimVarChar(bool value) {
  FTrimVarChar = value;
  Changed(oeTrimVarChar, value);
}

void TDADataSetOptions::SetSetEmptyStrToNull(bool value) {
  FSetEmptyStrToNull = value;
  Changed(oeSetEmptyStrToNull, value);
}

// The record layout depends on it: refused on an open dataset even when unchanged.
void TDADataSetOptions::SetLongStrings(bool value) {
  CheckInactive();
  FLongStrings = value;
  ToRecordSet(pcLongStrings, value);
  Changed(oeFieldDefsOutdated, value);
}

void TDADataSetOptions::SetFlatBuffers(bool value) {
  CheckInactive();
  FFlatBuffers = value;
  ToRecordSet(pcFlatBuffers, value);
}

// No inactive check here: the option goes to the command and may change while the dataset is open.
void TDADataSetOptions::SetQuoteNames(bool value) {
  FQuoteNames = value;
  ToCommand(pcQuoteNames, value);
}

void TDADataSetOptions::SetCompressBlobMode(TCompressBlobMode value) {
  // The comparison comes before the check, so setting the present mode on an open dataset is not
  // refused. The setters below that check for inactivity keep this order too.
  if (value == FCompressBlobMode) return;
  CheckInactive();
  FCompressBlobMode = value;
  ToRecordSet(pcCompressBlobMode, static_cast<int32_t>(value));
  Changed(oeFieldDefsOutdated, true);
}

// This option reaches only the dataset, through its effect; no provider object receives it, so
// PassAll leaves it out.
void TDADataSetOptions::SetLocalMasterDetail(bool value) {
  if (value == FLocalMasterDetail) return;
  CheckInactive();
  FLocalMasterDetail = value;
  Changed(oeLocalMasterDetail, value);
}

void TDADataSetOptions::SetFieldsOrigin(bool value) {
  if (value == FFieldsOrigin) return;
  CheckInactive();
  FFieldsOrigin = value;
  ToRecordSet(pcFieldsOrigin, value);
}

void TDADataSetOptions::SetDefaultValues(bool value) {
  if (value == FDefaultValues) return;
  CheckInactive();
  FDefaultValues = value;
  ToRecordSet(pcDefaultValues, value);
}

void TDADataSetOptions::SetDetailedFieldInfo(bool value) {
  if (value == FDetailedFieldInfo) return;
  CheckInactive();
  FDetailedFieldInfo = value;
  // The provider's code for this option bears another name; PassAll has to use the same one.
  ToRecordSet(pcFieldsInfoExtra, value);
}

void TDADataSetOptions::SetEnableBCD(bool value) {
  if (value == FEnableBCD) return;
  CheckInactive();
  FEnableBCD = value;
  ToCommand(pcEnableBCD, value);
}

void TDADataSetOptions::SetEnableFMTBCD(bool value) {
  if (value == FEnableFMTBCD) return;
  CheckInactive();
  FEnableFMTBCD = value;
  ToCommand(pcEnableFMTBCD, value);
}

void TDADataSetOptions::SetDetailDelay(int milliseconds) {
  // The delay is kept by the owner and not here, so without an owner the value is dropped.
  if (FOwner) FOwner->SetDetailDelayOption(milliseconds);
}

void TDADataSetOptions::SetCacheCalcFields(bool value) {
  if (value == CacheCalcFields()) return;
  if (FOwner) FOwner->SetCacheCalcFieldsOption(value);
}

// Sends the provider objects every option they take, with no test for equal values or an inactive
// dataset, which suits objects that missed the setters' calls. A new option passed by ToRecordSet
// or ToCommand in its setter needs a line here as well.
void TDADataSetOptions::PassAll() {
  ToRecordSet(pcLongStrings, FLongStrings);
  ToRecordSet(pcFlatBuffers, FFlatBuffers);
  ToRecordSet(pcCompressBlobMode, static_cast<int32_t>(FCompressBlobMode));
  ToRecordSet(pcFieldsOrigin, FFieldsOrigin);
  ToRecordSet(pcDefaultValues, FDefaultValues);
  ToRecordSet(pcFieldsInfoExtra, FDetailedFieldInfo);
  ToCommand(pcQuoteNames, FQuoteNames);
  ToCommand(pcEnableBCD, FEnableBCD);
  ToCommand(pcEnableFMTBCD, FEnableFMTBCD);
}

void TDADataSetOptions::Assign(TPersistent* source) {
  auto* src = dynamic_cast<TDADataSetOptions*>(source);
  if (!src) {
    TPersistent::Assign(source);
    return;
  }
  // These are plain values: copying them sends no effect to the owner. The options after them go
  // through their setters, so that this object's own dataset and provider objects follow.
  SetFieldsReadOnly = src->SetFieldsReadOnly;
  StrictUpdate = src->StrictUpdate;
  QueryRecCount = src->QueryRecCount;
  ReturnParams = src->ReturnParams;
  RemoveOnRefresh = src->RemoveOnRefresh;
  FullRefresh = src->FullRefresh;
  UpdateBatchSize = src->UpdateBatchSize;
  UpdateAllFields = src->UpdateAllFields;
  PrepareUpdateStatements = src->PrepareUpdateStatements;
  SetRequiredFields(src->FRequiredFields);
  SetNumberRange(src->FNumberRange);
  SetAutoPrepare(src->FAutoPrepare);
  SetTrimFixedChar(src->FTrimFixedChar);
  SetTrimVarChar(src->FTrimVarChar);
  SetSetEmptyStrToNull(src->FSetEmptyStrToNull);
  // This setter and the next check for an inactive dataset even when the value is equal, so Assign
  // needs a closed dataset. On an open one it is refused here, with the options above already
  // copied.
  SetLongStrings(src->FLongStrings);
  SetFlatBuffers(src->FFlatBuffers);
  SetQuoteNames(src->FQuoteNames);
  SetCompressBlobMode(src->FCompressBlobMode);
  SetLocalMasterDetail(src->FLocalMasterDetail);
  SetFieldsOrigin(src->FFieldsOrigin);
  SetDefaultValues(src->FDefaultValues);
  SetDetailedFieldInfo(src->FDetailedFieldInfo);
  SetEnableBCD(src->FEnableBCD);
  SetEnableFMTBCD(src->FEnableFMTBCD);
  // Read through the source's getter and handed to this object's owner, since neither this delay
  // nor the next setting is a field assigned here.
  SetDetailDelay(src->DetailDelay());
  SetCacheCalcFields(src->CacheCalcFields());
}
