// The dataset component's posting steps: each wraps the in-memory step with what the updater
// prepares as the dataset enters insert, edit or delete, and with the connect request the
// updater may hold until the change is posted or cancelled. The parameters the updater fills
// from the record are written here too, since only the dataset knows its buffers.
#include "Common/DBAccess.h"
#include "Common/DBAccess_Updater.h"
#include "platform/db/Fields.h"

TDADataSetUpdater* TCustomDADataSet::DAUpdater() {
  return static_cast<TDADataSetUpdater*>(DataSetService()->Updater());
}

void TCustomDADataSet::DoBeforeUpdateExecute(TStatementTypes statementTypes, TDAParams* params) {
  if (BeforeUpdateExecute) BeforeUpdateExecute(this, statementTypes, params);
}

void TCustomDADataSet::DoAfterUpdateExecute(TStatementTypes statementTypes, TDAParams* params) {
  if (AfterUpdateExecute) AfterUpdateExecute(this, statementTypes, params);
}

void TCustomDADataSet::InternalInsert() {
  TDADataSetUpdater* updater = DAUpdater();
  bool needsConnection = updater->NeedsConnectionOnInsert();
  if (needsConnection) AcquireConnection(true);
  try {
    updater->PrepareInsert();
    TMemDataSet::InternalInsert();
  } catch (...) {
    if (needsConnection) ReleaseConnection();
    throw;
  }
}

void TCustomDADataSet::InternalEdit() {
  TDADataSetUpdater* updater = DAUpdater();
  bool needsConnection = updater->NeedsConnectionOnEdit();
  if (needsConnection) AcquireConnection(true);
  try {
    updater->PrepareEdit();
    // A re-read before the edit stores the row and resyncs the window, which leaves the store's
    // cursor on whatever record the resync read last: the edit must copy the active record.
    UpdateCursorPos();
    TMemDataSet::InternalEdit();
  } catch (...) {
    if (needsConnection) ReleaseConnection();
    throw;
  }
}

void TCustomDADataSet::InternalDelete() {
  DAUpdater()->PrepareDelete();
  TMemDataSet::InternalDelete();
}

void TCustomDADataSet::InternalCancel() {
  TDADataSetUpdater* updater = DAUpdater();
  // Asked before the state changes: the request was taken for this insert or edit.
  bool needsConnection = updater->NeedsConnection();
  try {
    try {
      updater->CancelEdit();
    } catch (...) {
      TMemDataSet::InternalCancel();
      throw;
    }
    TMemDataSet::InternalCancel();
  } catch (...) {
    if (needsConnection) ReleaseConnection();
    throw;
  }
  if (needsConnection) ReleaseConnection();
}

void TCustomDADataSet::InternalPost() {
  TDADataSetUpdater* updater = DAUpdater();
  bool needsConnection = updater->NeedsConnection();
  try {
    TMemDataSet::InternalPost();
    CheckDetailLinkAfterPost();
  } catch (...) {
    updater->TakeRefreshAfterPostFailure();  // the post failed: that error is the one to see
    if (needsConnection) ReleaseConnection();
    throw;
  }
  if (needsConnection) ReleaseConnection();
}

void TCustomDADataSet::DoAfterPost() {
  const std::exception_ptr refreshFailure = DAUpdater()->TakeRefreshAfterPostFailure();
  TMemDataSet::DoAfterPost();
  if (refreshFailure) std::rethrow_exception(refreshFailure);
}

// ---- Parameters from fields.

bool TCustomDADataSet::SetParamObject(TDAParam* param, TSharedObject* object) {
  bool changed = param->ParamObject() != object || object == nullptr;
  if (object != nullptr) {
    param->SetParamObject(object);
  } else {
    auto* blob = new TBlob();
    param->SetParamObject(blob);
    TSharedObject::Release(blob);  // the parameter holds the one reference
  }
  return changed;
}

void TCustomDADataSet::CopyFieldToParam(TDAParam* param, TField* field, bool old,
                                        bool plainRoute) {
  TFieldDesc* desc = GetFieldDesc(field);
  const TFieldType type = field->DataType();
  if (TDAParam::IsBlobDataType(type) && desc != nullptr &&
      Data()->IsBlobFieldType(desc->DataType())) {
    param->SetDataType(type);
    // The field's blob, as GetBlob finds it, from the descriptor in hand.
    SetParamObject(param, Active() ? GetBlobOfDesc(desc) : nullptr);
  } else if (!plainRoute) {
    param->SetDataType(type);
    param->SetValue(old ? field->OldValue() : field->Value());
  } else {
    // A new value of a number or date field is read from the record in one step.
    const TPlainValue plain = old ? TPlainValue() : ReadPlainFieldValue(field);
    if (Variant value = plain.ToVariant(); !value.IsEmpty())
      param->SetFieldValue(type, std::move(value));
    else
      param->SetFieldValue(type, old ? field->OldValue() : field->Value());
  }
  if (desc != nullptr) {
    if (((desc->DataType() == dtTime && type == ftTime) ||
         (desc->DataType() == dtDateTime && type == ftDateTime)) &&
        !param->IsNull())
      KeepStoredTime(param, desc, old);
    param->SetSubDataType(static_cast<int16_t>(desc->SubDataType()));
    param->SetDAParamSize(desc->Length());
  }
}

void TCustomDADataSet::KeepStoredTime(TDAParam* param, TFieldDesc* desc, bool old) {
  // A time field shows a time of day, but the record keeps the column's whole time: negative, or
  // past 24 hours; a date-time field shows milliseconds, but the record keeps what the column
  // has, microseconds too. The statement takes that, so the row is found by it and an unchanged
  // value goes back as it came; a time set through the field is in the record as well.
  TRecordBuffer buffer = old ? GetStateRecBuf(dsOldValue) : GetActiveRecBuf();
  if (buffer == nullptr || Data()->GetNull(desc->FieldNo(), buffer)) return;
  param->SetFieldValue(param->DataType(), Data()->GetFieldAsVariant(desc->FieldNo(), buffer));
}

void TCustomDADataSet::CopyFieldDescToParam(TDAParam* param, TFieldDesc* fieldDesc, bool old) {
  param->SetDataType(GetFieldType(fieldDesc->DataType()));
  TRecordBuffer buffer = GetActiveRecBuf();
  if (Data()->IsBlobFieldType(fieldDesc->DataType())) {
    SetParamObject(param, buffer != nullptr ? GetBlobOfDesc(fieldDesc) : nullptr);
  } else {
    // A descriptor without a field object has no old-value view of its own: the record store
    // keeps the value from before the edit in the stored record, which the field layer reads.
    Variant value = Variant::Null();
    if (buffer != nullptr) {
      TField* field = nullptr;
      for (TField* f : *Fields())
        if (f->FieldNo() == fieldDesc->FieldNo()) field = f;
      value = old && field != nullptr ? field->OldValue()
                                      : Data()->GetFieldAsVariant(fieldDesc->FieldNo(), buffer);
    }
    if (value.IsNull())
      param->Clear();
    else
      param->SetValue(value);
  }
  param->SetSubDataType(static_cast<int16_t>(fieldDesc->SubDataType()));
  param->SetDAParamSize(fieldDesc->Length());
}
