// Data-aware controls: each shows one field of its data source's current record and, while the
// dataset edits (or can be put into edit), writes the user's change back into that field.
//   TDBMemo              a multi-line text field.
#pragma once

#include "platform/db/DataLink.h"
#include "platform/ui/StdCtrls.h"

class TDataSource;

class TDBMemo : public TCustomMemo {
 public:
  explicit TDBMemo(TComponent* owner);
  ~TDBMemo() override;
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* value) { FDataLink->SetDataSource(value); }
  const String& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& value) { FDataLink->SetFieldName(value); }
  TField* Field() const { return FDataLink->Field(); }

 protected:
  void Change() override;
  void KeyPress(char16_t& key) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void DoExit() override;

 private:
  void DataChange();
  std::unique_ptr<TFieldDataLink> FDataLink;
  bool FShowing = false;  // the field's value is being shown, not typed
};
