// ZAraDEZiraVeraZozodi: the date-time picker bound to a field through a field data link.
#include "controls/edit/DBAdvDateTimePicker.h"

#include <algorithm>
#include <cmath>

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/win/VirtualKeys.h"

// Keeps a date-time picker and a database field in step through a field data link. DataChange
// brings the field into the picker, while Change puts the record into edit mode, notes the new
// value in FPendingValue and FNullFlag and marks the link as modified. UpdateData later writes
// these two to the field, for instance when the focus leaves. FInChange, FInDataChange and
// FLoadingFromField tell the directions apart, so that loading a field does not count as an edit
// and an edit does not reload the field.
ZAraDEZiraVeraZozodi::ZAraDEZiraVeraZozodi(TComponent* owner)
    : TAdvDateTimePicker(owner), FDataLink(std::make_unique<TFieldDataLink>()) {
  FDataLink->SetControl(this);
  FDataLink->SetVisualControl(true);
  FDataLink->OnDataChange = [this](TObject*) { DataChange(); };
  FDataLink->OnUpdateData = [this](TObject*) { UpdateData(); };
  FDataLink->OnActiveChange = [this](TObject*) { ActiveChange(); };
  FPendingValue = DateTime();
}

// The link's handlers capture this object, so the link is detached from its source before the
// members go.
ZAraDEZiraVeraZozodi::~ZAraDEZiraVeraZozodi() { FDataLink->SetDataSource(nullptr); }

void ZAraDEZiraVeraZozodi::SetDataSource(TDataSource* value) {
  // The picker asks to be told when the source is freed; the request to the old source is
  // withdrawn before the link moves on.
  if (TDataSource* old = FDataLink->DataSource()) old->RemoveFreeNotification(this);
  FDataLink->SetDataSource(value);
  if (value) value->FreeNotification(this);
}

void ZAraDEZiraVeraZozodi::Notification(TComponent* component, TOperation operation) {
  TAdvDateTimePicker::Notification(component, operation);
  // A data source freed before the picker is dropped from the link, which would otherwise keep a
  // dangling pointer.
  if (operation == opRemove && FDataLink && component == FDataLink->DataSource() &&
      !ComponentState().Contains(csDestroying))
    FDataLink->SetDataSource(nullptr);
}

void ZAraDEZiraVeraZozodi::Loaded() {
  TAdvDateTimePicker::Loaded();
  if (Kind() == TAdvDateTimeKind::dkDateTime && !TimePicker()) CreateTimePicker();
  SetDateTime(DateTime());
}

bool ZAraDEZiraVeraZozodi::EditField() {
  TNotifyEvent handler = FDataLink->OnDataChange;
  // Entering edit mode can raise a data change, and that would load the stored value over the one
  // just picked. The handler is taken off for the call and put back also when Edit throws.
  FDataLink->OnDataChange = nullptr;
  bool editing = false;
  try {
    editing = FDataLink->Edit();
  } catch (...) {
    FDataLink->OnDataChange = handler;
    throw;
  }
  FDataLink->OnDataChange = handler;
  return editing;
}

void ZAraDEZiraVeraZozodi::ReportChange(TDateTime value) {
  // The same value can arrive by several routes, and one in a row is reported just once. FReported
  // lets the first value through, whatever FLastReported holds.
  if (FReported && value == FLastReported) return;
  FReported = true;
  FLastReported = value;
  TAdvDateTimePicker::Change();
}

void ZAraDEZiraVeraZozodi::EnableTimePicker() {
  if (ShowCheckbox() && TimePicker()) TimePicker()->SetEnabled(Enabled() && Checked());
}

TDateTime ZAraDEZiraVeraZozodi::NullBeneath() const {
  TDateTime value = 0;
  // A limit of 0 means none is set. Otherwise 0 is moved to the nearer limit: with a MinDate of
  // 45000 the result is 45000.
  if (MinDate() != 0) value = std::max(value, WholeDay(MinDate()));
  if (MaxDate() != 0) value = std::min(value, WholeDay(MaxDate()));
  return value;
}

void ZAraDEZiraVeraZozodi::DataChange() {
  TDataSet* data = FDataLink->DataSet();
  if (!data || FInChange) return;
  FInDataChange = true;
  FLoadingFromField = true;
  try {
    if (::TField* field = FDataLink->Field()) {
      if (field->IsNull()) {
        // NULL shows nothing, whatever the state: never the zero date. The value beneath the
        // empty text is the zero date moved into the range, which would refuse the zero date.
        TAdvDateTimePicker::SetDateTime(NullBeneath());
        SetText(String());
        if (ShowCheckbox()) SetChecked(false);
        FNullFlag = true;
      } else {
        // As stored, also outside MinDate and MaxDate: the range bounds what is typed or picked.
        ShowStoredDateTime(field->AsDateTime());
        FNullFlag = false;
        ReportChange(DateTime());
      }
      FPendingValue = DateTime();
      EnableTimePicker();
    }
  } catch (...) {
    FLoadingFromField = false;
    FInDataChange = false;
    throw;
  }
  FPreviousState = data->State();
  FLoadingFromField = false;
  FInDataChange = false;
}

void ZAraDEZiraVeraZozodi::Change() {
  if (FInChange) return;
  FInChange = true;
  try {
    if (Empty()) {
      FNullFlag = true;
      if (!FLoadingFromField && EditField()) {
        // UpdateData goes by FNullFlag for an empty picker, so this number just marks the pending
        // value as no date.
        FPendingValue = -1.0;
        FDataLink->Modified();
      }
    } else {
      ReportChange(DateTime());
      // A date whose box is unchecked is still shown, but it counts as NULL when the record is
      // written.
      FNullFlag = !Checked();
      if (!FLoadingFromField && EditField()) {
        FPendingValue = DateTime();
        FDataLink->Modified();
        EnableTimePicker();
      }
    }
  } catch (...) {
    FInChange = false;
    throw;
  }
  FInChange = false;
}

void ZAraDEZiraVeraZozodi::SetDateTime(TDateTime value) {
  TAdvDateTimePicker::SetDateTime(value);
  if (ComponentState().Contains(csLoading)) return;
  // While a field is being loaded the value is reported and nothing more; at other times setting
  // it counts as an edit and goes to the record.
  if (FInDataChange)
    ReportChange(DateTime());
  else
    Change();
}

void ZAraDEZiraVeraZozodi::TimePickerChanged() {
  // A time set while no date shows (a NULL field) is a value to store: it goes on today's date,
  // as the date's own keys start from today, not on the zero date with NULL written beneath it.
  if (Empty() && TimePicker()) {
    // Today is moved into the range before the time is added. This has to happen before Change,
    // which would otherwise find the picker empty and note NULL.
    TDateTime day = std::floor(::Now());
    if (MinDate() != 0) day = std::max(day, WholeDay(MinDate()));
    if (MaxDate() != 0) day = std::min(day, WholeDay(MaxDate()));
    TAdvDateTimePicker::SetDateTime(JoinDayAndTime(day, TimeOfDay(TimePicker()->Time())));
  }
  Change();
  TAdvDateTimePicker::TimePickerChanged();
}

void ZAraDEZiraVeraZozodi::UpdateData() {
  ::TField* field = FDataLink->Field();
  // Outside edit mode the field would refuse the write, so nothing is attempted.
  if (!field || !FDataLink->Editing()) return;
  if (FNullFlag)
    field->SetAsString(String());
  else
    field->SetAsDateTime(FPendingValue);
}

void ZAraDEZiraVeraZozodi::ActiveChange() {
  TDataSet* data = FDataLink->DataSet();
  if (!data || !data->Active()) SetText(String());
}

void ZAraDEZiraVeraZozodi::DoExit() {
  TAdvDateTimePicker::DoExit();
  if (FDataLink->Editing()) FDataLink->UpdateRecord();
}

void ZAraDEZiraVeraZozodi::EscapeRestores() {
  TDataSet* data = FDataLink->DataSet();
  if (!FDataLink->Editing() || !data || !data->Active()) return;
  if (::TField* field = FDataLink->Field())
    FPendingValue = field->IsNull() ? 0 : field->AsDateTime();
  FDataLink->Reset();
}

void ZAraDEZiraVeraZozodi::TimePickerKeyPress(char16_t& key) {
  // The key is noted beforehand because the inherited handler receives it by reference and may
  // clear it.
  const bool escape = key == VK_ESCAPE;
  TAdvDateTimePicker::TimePickerKeyPress(key);
  if (escape) EscapeRestores();
}

void ZAraDEZiraVeraZozodi::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_GETDATALINK:
      message.Result = reinterpret_cast<LRESULT>(FDataLink.get());
      return;
    case WM_KEYDOWN:
      TAdvDateTimePicker::Dispatch(message);
      if (message.WParam == VK_ESCAPE) EscapeRestores();
      return;
    case CN_NOTIFY: {
      TAdvDateTimePicker::Dispatch(message);
      // A calendar closed on a record that could not take the pick shows the field again.
      auto* header = reinterpret_cast<NMHDR*>(message.LParam);
      TDataSet* data = FDataLink->DataSet();
      // In edit or insert mode the pick has been taken and stays; in any other state the stored
      // value is shown again.
      if (header && header->code == DTN_CLOSEUP && data && data->State() != dsEdit &&
          data->State() != dsInsert)
        DataChange();
      return;
    }
    default:
      TAdvDateTimePicker::Dispatch(message);
  }
}
