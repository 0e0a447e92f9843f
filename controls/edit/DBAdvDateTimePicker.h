// The data-aware date picker: TAdvDateTimePicker bound to one date or date-time field. It shows
// the field's value (nothing for NULL, in every state), puts the dataset into edit state when the
// user changes the date, and writes the value when the link asks for it. A date keeps the field's
// time of day; an empty picker the user never touched writes nothing, so NULL stays NULL.
#pragma once

#include <memory>

#include "controls/dropdown/AdvDateTimePicker.h"
#include "platform/db/DataLink.h"
#include "platform/db/DataSource.h"

class ZAraDEZiraVeraZozodi : public TAdvDateTimePicker {
 public:
  explicit ZAraDEZiraVeraZozodi(TComponent* owner);
  ~ZAraDEZiraVeraZozodi() override;

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* value);
  const String& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& value) { FDataLink->SetFieldName(value); }
  ::TField* Field() const { return FDataLink->Field(); }
  TFieldDataLink* DataLink() const { return FDataLink.get(); }

  void SetDateTime(TDateTime value) override;
  void Dispatch(TMessage& message) override;

  // Puts the field into edit state without the resulting data change overwriting the picker.
  virtual bool EditField();

 protected:
  void Change() override;
  void TimePickerChanged() override;
  void TimePickerKeyPress(char16_t& key) override;
  void DoExit() override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void DataChange();
  void UpdateData();
  void ActiveChange();
  void EscapeRestores();
  // Fires OnChange unless it already fired for this value.
  void ReportChange(TDateTime value);
  void EnableTimePicker();
  // The value kept under the empty text of a NULL field: one the range accepts.
  TDateTime NullBeneath() const;

  std::unique_ptr<TFieldDataLink> FDataLink;
  TDateTime FPendingValue = 0;
  bool FNullFlag = false;
  bool FLoadingFromField = false;
  bool FInDataChange = false;
  bool FInChange = false;
  TDateTime FLastReported = 0;
  bool FReported = false;
  TDataSetState FPreviousState = dsInactive;
};
