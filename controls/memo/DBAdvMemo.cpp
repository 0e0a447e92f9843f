#include "controls/memo/DBAdvMemo.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"

TDBAdvMemo::TDBAdvMemo(TComponent* owner)
    : TAdvMemo(owner), FDataLink(std::make_unique<TFieldDataLink>()) {
  DelErase = true;
  FDataLink->SetControl(this);
  FDataLink->SetVisualControl(true);
  FDataLink->OnDataChange = [this](TObject*) { DataChange(); };
  FDataLink->OnUpdateData = [this](TObject*) { UpdateData(); };
  FDataLink->OnActiveChange = [this](TObject*) { ActiveChange(); };
}

TDBAdvMemo::~TDBAdvMemo() {
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  FDataLink->OnActiveChange = nullptr;
  FDataLink->SetDataSource(nullptr);
  FDataLink.reset();
}

void TDBAdvMemo::Notification(TComponent* component, TOperation operation) {
  TAdvMemo::Notification(component, operation);
  if (operation == opRemove && FDataLink && component == FDataLink->DataSource())
    FDataLink->SetDataSource(nullptr);
}

void TDBAdvMemo::SetReadOnly(bool value) {
  FDataLink->SetReadOnly(value);
  // The memo's own keyboard, menu and paste checks follow the link.
  TAdvMemo::SetReadOnly(value);
}

void TDBAdvMemo::ActiveChange() {
  TDataSet* data = FDataLink->DataSet();
  if (data && data->Active()) return;
  TLinesUpdate update(*Lines());
  RunEdit([](TMemoDocument& doc, const TEditContext& ctx) { return doc.ClearAll(ctx); });
  update.End();
  ResetEditState();
}

void TDBAdvMemo::DataChange() {
  if (FGuard || !FDataLink->DataSet()) return;
  TField* field = FDataLink->Field();
  // Without a field the text is the user's own.
  if (!field) return;
  const String value = field->AsString();
  TLinesUpdate update(*Lines());
  Lines()->SetTextFromString(value);
  update.End();
  SetCurY(0);
  SetCurX(0);
  ClearSelection();
  SetTopLine(0);
  if (HandleAllocated()) Refresh();
  ResetEditState();
}

void TDBAdvMemo::UpdateData() {
  if (TField* field = FDataLink->Field()) field->SetAsString(Document()->Text());
}

bool TDBAdvMemo::CanEdit() const {
  // The memo's own flag follows the link (SetReadOnly): a read-only memo refuses every change.
  if (TAdvMemo::ReadOnly()) return false;
  TDataSet* data = FDataLink->DataSet();
  if (!data) return true;
  if (FDataLink->ReadOnly()) return false;
  TField* field = FDataLink->Field();
  if (field && !field->CanModify()) return false;
  // The field's write below tells the link of a data change; that is our own text coming back.
  struct TGuard {
    bool& Flag;
    explicit TGuard(bool& flag) : Flag(flag) { Flag = true; }
    ~TGuard() { Flag = false; }
  } guard(FGuard);
  bool result = data->State() == dsEdit || data->State() == dsInsert || FDataLink->Edit();
  if (result) {
    auto* self = const_cast<TDBAdvMemo*>(this);
    self->UpdateData();
    FDataLink->Modified();
  }
  return result;
}
