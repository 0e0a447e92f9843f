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

  // The most the field's column holds: characters of a text field, bytes of a long text (a memo
  // field), as the field's display width gives them; 0 for no limit. A change past it is
  // refused with a beep: the text, caret and top line from before it come back.
  int TextLimit() const;

 protected:
  virtual void UpdateData();  // field <- memo
  virtual void DataChange();  // memo <- field
  void Notification(TComponent* component, TOperation operation) override;
  void DoChange() override;

 private:
  void ActiveChange();
  // Whether the text, as the field would store it, is past TextLimit.
  bool PastTextLimit();
  // Puts back the text the field holds from before the change, with the caret and top line.
  void RefuseChange();
  std::unique_ptr<TFieldDataLink> FDataLink;
  mutable bool FGuard = false;  // our own edit check writes the field: no reload for that
  // Set by an edit check that let a change go: the field then holds the text from before it.
  mutable bool FChangeAllowed = false;
  bool FTakingBack = false;  // a refused change's records are being replayed back
  mutable int FCaretXBefore = 0, FCaretYBefore = 0, FTopLineBefore = 0;
};
