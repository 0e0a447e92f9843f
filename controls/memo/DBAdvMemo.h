// The data-aware memo: the memo bound to one text field through a field data link. It shows the
// field's text, puts the dataset into edit state at the first change, and hands its whole text
// (lines joined by CR LF, no break at soft breaks) to the field when the record is posted.
#pragma once

#include <memory>

#include "controls/memo/AdvMemo.h"
#include "platform/db/DataLink.h"

class TDataSource;
class TField;

class TDBAdvMemo : public TAdvMemo {
 public:
  explicit TDBAdvMemo(TComponent* owner);
  ~TDBAdvMemo() override;

  const String& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& value) { FDataLink->SetFieldName(value); }
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* value) { FDataLink->SetDataSource(value); }
  TField* Field() const { return FDataLink->Field(); }
  TFieldDataLink* DataLink() const { return FDataLink.get(); }
  // The link's: a read-only memo refuses every change in every dataset state.
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool value);

  // Asked before each change of the text: puts the dataset into edit state and writes the text
  // from before the change into the field.
  bool CanEdit() const override;
  virtual bool CheckCanModify() { return CanEdit(); }

 protected:
  virtual void UpdateData();  // field <- memo
  virtual void DataChange();  // memo <- field
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void ActiveChange();
  std::unique_ptr<TFieldDataLink> FDataLink;
  mutable bool FGuard = false;  // our own edit check writes the field: no reload for that
};
