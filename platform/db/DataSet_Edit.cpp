// TDataSet: editing, inserting, posting, cancelling, deleting and refreshing.
#include <algorithm>

#include "platform/db/DBConsts.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

// Moves a dataset between browsing, editing and inserting, and leaves the record work itself to
// the Internal methods. CheckBrowseMode settles pending work before Edit, Insert, Append or
// Refresh goes on: a modified record is posted, an untouched one is cancelled. Post, Cancel and
// Delete share one order: before event, UpdateCursorPos, the Internal call, back to dsBrowse,
// Resync, after event. FState and FModified carry the progress between calls, so a step that
// throws decides by its place in that order what the caller finds afterwards.
void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  switch (FState) {
    case dsEdit:
    case dsInsert:
      UpdateRecord();
      if (FModified)
        Post();
      else
        Cancel();
      break;
    case dsSetKey:
      Post();
      break;
    default:
      break;
  }
}

void TDataSet::UpdateRecord() {
  if (!dsWriteModes.Contains(FState)) DatabaseError(SNotEditing, this);
  DataEvent(deUpdateRecord, 0);
}

// The action starts as daFail, so without a handler the error is not retried. A handler's daAbort
// leaves through Abort(); its other answers return true.
bool TDataSet::RetriesOperation(EDatabaseError& error, const TDataSetErrorEvent& onError) {
  TDataAction action = daFail;
  if (onError) onError(this, error, action);
  if (action == daFail) return false;
  if (action == daAbort) Abort();
  return true;
}

void TDataSet::Edit() {
  if (FState == dsEdit || FState == dsInsert) return;
  // With no record to edit, the call turns into an insert, and the edit events do not fire.
  if (FRecordCount == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeEdit();
  UpdateCursorPos();
  CheckOperation([this] { InternalEdit(); }, OnEditError);
  GetCalcFields(ActiveBuffer());
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  DoAfterEdit();
}

void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeInsert();
}

// The state becomes dsInsert before the new-record event, so its handler already works on a record
// in insert state. If the handler throws, the dataset goes back to browsing and Resync rebuilds
// the window without the new record.
void TDataSet::EndInsertAppend() {
  SetState(dsInsert);
  try {
    DoOnNewRecord();
  } catch (...) {
    UpdateCursorPos();
    SetState(dsBrowse);
    Resync(TResyncMode());
    throw;
  }
  // Values filled in by the new-record handler do not count as changes, so CheckBrowseMode later
  // cancels a record nobody touched instead of posting it.
  FModified = false;
  DataEvent(deDataSetChange, 0);
  DoAfterInsert();
}

void TDataSet::Insert() {
  BeginInsertAppend();
  // Taken before the shift, because afterwards the active slot holds the new record's buffer.
  const TBookmark current = GetBookmark();
  // The new record takes the current record's slot; the records from there on move one slot
  // on, and in a full window the last one leaves it.
  for (int slot = FRecordCount; slot > FActiveRecord; --slot)
    std::swap(Slot(slot), Slot(slot - 1));
  // The index follows its record. With five records in a window of five, FActiveRecord 2 and
  // FCurrentRecord 4, it becomes 5, which is outside the window, and is then set to -1.
  if (FCurrentRecord >= FActiveRecord) ++FCurrentRecord;
  TRecordBuffer buffer = ActiveBuffer();
  InitRecord(buffer);
  if (FRecordCount == 0)
    SetBookmarkFlag(buffer, bfBOF);
  else if (!current.empty())
    SetBookmarkData(buffer, current.data());
  if (FRecordCount < FBufferCount) ++FRecordCount;
  if (FCurrentRecord >= FRecordCount) FCurrentRecord = -1;
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Append() {
  BeginInsertAppend();
  ClearBuffers();
  TRecordBuffer buffer = Slot(0);
  InitRecord(buffer);
  // Replaces the bfInserted flag that InitRecord has just set.
  SetBookmarkFlag(buffer, bfEOF);
  FRecordCount = 1;
  FBof = false;
  // The records before the end fill the window above the new record; Eof stays set.
  GetPriorRecords();
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Post() {
  UpdateRecord();
  if (FState != dsEdit && FState != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  DoBeforePost();
  UpdateCursorPos();
  // A failing post leaves the state, the record and the modified flag as they were.
  CheckOperation([this] { InternalPost(); }, OnPostError);
  SetState(dsBrowse);
  Resync(TResyncMode());
  DoAfterPost();
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  DoBeforeCancel();
  UpdateCursorPos();
  // Runs on both paths: even when InternalCancel throws, the dataset returns to browsing before
  // the error goes on. Only the after event is left out.
  auto finish = [this] {
    SetState(dsBrowse);
    Resync(TResyncMode());
  };
  try {
    InternalCancel();
  } catch (...) {
    finish();
    throw;
  }
  finish();
  DoAfterCancel();
}

void TDataSet::Delete() {
  CheckActive();
  // A record still being inserted is simply dropped by Cancel, without any delete events.
  if (FState == dsInsert || FState == dsSetKey) {
    Cancel();
    return;
  }
  if (FRecordCount == 0) DatabaseError(SDataSetEmpty, this);
  DataEvent(deCheckBrowseMode, 0);
  DoBeforeDelete();
  DoBeforeScroll();
  UpdateCursorPos();
  CheckOperation([this] { InternalDelete(); }, OnDeleteError);
  SetState(dsBrowse);
  Resync(TResyncMode());
  DoAfterDelete();
  DoAfterScroll();
}

void TDataSet::Refresh() {
  DoBeforeRefresh();
  CheckBrowseMode();
  UpdateCursorPos();
  try {
    InternalRefresh();
  } catch (...) {
    // A failed refresh may have moved the cursor, so the window is rebuilt here too before the
    // error goes on.
    Resync(TResyncMode());
    throw;
  }
  Resync(TResyncMode());
  DoAfterRefresh();
}

void TDataSet::InitRecord(TRecordBuffer buffer) {
  InternalInitRecord(buffer);
  ClearCalcFields(buffer);
  SetBookmarkFlag(buffer, bfInserted);
}

void TDataSet::ClearCalcFields(TRecordBuffer) {}

void TDataSet::InternalPost() { CheckRequiredFields(); }

// Stops at the first empty required field, which gets the focus, so later ones are not reported in
// the same attempt.
void TDataSet::CheckRequiredFields() {
  for (TField* field : FFields->RequiredFields()) {
    if (!field->ReadOnly() && field->FieldKind() == fkData && field->IsNull()) {
      field->FocusControl();
      DatabaseErrorFmt(SFieldRequired, {field->DisplayName()});
    }
  }
}

void TDataSet::ClearFields() {
  if (!dsEditModes.Contains(FState)) DatabaseError(SNotEditing, this);
  DataEvent(deCheckBrowseMode, 0);
  InternalInitRecord(ActiveBuffer());
  if (FState != dsSetKey) GetCalcFields(ActiveBuffer());
  DataEvent(deRecordChange, 0);
}

void TDataSet::SetFields(std::initializer_list<Variant> values) {
  DisableControls();
  try {
    int index = 0;
    // Values go to fields by position; with fewer values than fields, the remaining fields keep
    // what they have.
    for (const Variant& value : values) FFields->Fields(index++)->AssignValue(value);
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
}

void TDataSet::DoInsertAppend(bool append, std::initializer_list<Variant> values) {
  if (append)
    Append();
  else
    Insert();
  try {
    SetFields(values);
    // A failing post leaves the insert state in place, which is what lets the Cancel below remove
    // the record. Once the dataset is back in dsBrowse, that Cancel does nothing.
    Post();
  } catch (...) {
    // The record goes in whole or not at all.
    Cancel();
    throw;
  }
}

void TDataSet::AppendRecord(std::initializer_list<Variant> values) { DoInsertAppend(true, values); }

void TDataSet::InsertRecord(std::initializer_list<Variant> values) {
  DoInsertAppend(false, values);
}
