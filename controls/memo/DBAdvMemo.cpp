#include "controls/memo/DBAdvMemo.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/WinApi.h"

namespace {
// The display width of a field whose dataset gave it none.
constexpr int kNoColumnWidth = 10;
}  // namespace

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
  FChangeAllowed = false;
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
  // A refused change being taken back: the field already holds the text it gives back.
  if (FTakingBack) return true;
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
    // A change past the column's limit is taken back alone: its records wait until it is
    // known to fit (DoChange).
    if (self->TextLimit() > 0) self->Document()->UndoList().HoldEdits();
    FChangeAllowed = true;
    FCaretXBefore = CurX();
    FCaretYBefore = CurY();
    FTopLineBefore = TopLine();
  }
  return result;
}

int TDBAdvMemo::TextLimit() const {
  TField* field = FDataLink->Field();
  if (!field) return 0;
  switch (field->DataType()) {
    case ftString: case ftWideString: case ftFixedChar: case ftFixedWideChar:
      return field->DisplayWidth();
    case ftMemo: case ftWideMemo:
      // A memo field's width says something only where its dataset set one from its column:
      // every field's default width, 10, is no column's.
      return field->DisplayWidth() > kNoColumnWidth ? field->DisplayWidth() : 0;
    default:
      return 0;
  }
}

bool TDBAdvMemo::PastTextLimit() {
  const int limit = TextLimit();
  if (limit <= 0) return false;
  const String text = Document()->Text();
  TField* field = FDataLink->Field();
  const bool bytes = field->DataType() == ftMemo || field->DataType() == ftWideMemo;
  int64_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i];
    // The second half of a pair belongs to the character its first half began.
    if (IsLowSurrogate(ch) && i > 0 && IsHighSurrogate(text[i - 1])) continue;
    if (!bytes) {
      ++count;
    } else if (IsHighSurrogate(ch) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      count += 4;
    } else {
      count += ch < 0x80 ? 1 : ch < 0x800 ? 2 : 3;
    }
    if (count > limit) return true;
  }
  return false;
}

void TDBAdvMemo::DoChange() {
  const bool checked = FChangeAllowed;
  FChangeAllowed = false;
  if (checked && PastTextLimit()) {
    RefuseChange();
    return;
  }
  Document()->UndoList().KeepHeld();
  TAdvMemo::DoChange();
}

void TDBAdvMemo::RefuseChange() {
  MessageBeep(0);
  TField* field = FDataLink->Field();
  const bool guarded = FGuard;
  FGuard = true;
  TLinesUpdate update(*Lines());
  // The change's own records take it back, so that what was typed before it stays to undo; a
  // change that made none (an Undo or a Redo past the limit) gives way to the field's text.
  TAdvUndoList& undo = Document()->UndoList();
  if (undo.HasHeld()) {
    FTakingBack = true;
    try {
      undo.TakeBackHeld(EditContext());
    } catch (...) {
      FTakingBack = false;
      FGuard = guarded;
      throw;
    }
    FTakingBack = false;
  } else {
    Lines()->SetTextFromString(field->AsString());
  }
  update.End();
  FGuard = guarded;
  SetCurY(FCaretYBefore);
  SetCurX(FCaretXBefore);
  ClearSelection();
  SetTopLine(FTopLineBefore);
  if (HandleAllocated()) Refresh();
}
