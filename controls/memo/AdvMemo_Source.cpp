// The memo source (one text that memos show in turn) and the checker base.
#include <algorithm>

#include "controls/memo/AdvMemoSource.h"

TAdvMemoSource::TAdvMemoSource(TComponent* owner)
    : TComponent(owner), FDocument(std::make_unique<TMemoDocument>()) {
  FDocument->UndoList().SetLimit(100);
}

TAdvMemoSource::~TAdvMemoSource() {
  // The memo must let go of the text before the text goes.
  AttachMemo(nullptr);
}

void TAdvMemoSource::SetSyntaxStyler(TAdvCustomMemoStyler* value) {
  if (value == FSyntaxStyler) return;
  if (FSyntaxStyler) FSyntaxStyler->RemoveFreeNotification(this);
  FSyntaxStyler = value;
  if (value) value->FreeNotification(this);
  if (FMemo) FMemo->SetSharedStyler(value);
}

void TAdvMemoSource::SetLines(TStrings* value) {
  // As the memo's own setter: nil leaves the text as it is.
  if (value == nullptr) return;
  // One change to the text, and one undo step.
  TLinesUpdate update(*Lines());
  Lines()->Clear();
  for (int i = 0; i < value->Count(); ++i) Lines()->Add(value->Strings(i));
  update.End();
}

bool TAdvMemoSource::ReadOnly() const { return FMemo ? FMemo->ReadOnly() : FReadOnly; }

void TAdvMemoSource::SetReadOnly(bool value) {
  if (FMemo)
    FMemo->SetReadOnly(value);
  else
    FReadOnly = value;
}

bool TAdvMemoSource::Modified() const { return FMemo ? FDocument->UndoList().HasSteps() : FModified; }

void TAdvMemoSource::Detach() {
  TAdvCustomMemo* memo = FMemo;
  if (!memo) return;
  FModified = FDocument->UndoList().HasSteps();
  FReadOnly = memo->ReadOnly();
  memo->SavePos(FPos);
  FMemo = nullptr;
  memo->RemoveFreeNotification(this);
  memo->FMemoSource = nullptr;
  memo->SetDocument(nullptr);
  memo->SetSharedStyler(nullptr, false);
  memo->Invalidate();
}

void TAdvMemoSource::AttachMemo(TAdvCustomMemo* memo) {
  if (memo == FMemo) return;
  // A memo shown another source leaves that one first.
  if (memo && memo->FMemoSource && memo->FMemoSource != this) memo->FMemoSource->AttachMemo(nullptr);
  Detach();
  if (!memo) return;
  FMemo = memo;
  memo->FreeNotification(this);
  memo->FMemoSource = this;
  memo->SetDocument(FDocument.get());
  memo->SetSharedStyler(FSyntaxStyler);
  // The caret, scroll and selection the last memo left, kept inside the text.
  TMemoSavedPos pos = FPos;
  const int last = std::max(FDocument->Count() - 1, 0);
  auto clampPos = [last](TMemoPos p) { return TMemoPos{std::max(p.X, 0), std::clamp(p.Y, 0, last)}; };
  pos.CurY = std::clamp(pos.CurY, 0, last);
  pos.TopLine = std::clamp(pos.TopLine, 0, last);
  pos.SelStart = clampPos(pos.SelStart);
  pos.SelEnd = clampPos(pos.SelEnd);
  memo->RestorePos(pos);
  memo->SetReadOnly(FReadOnly);
  memo->Invalidate();
}

void TAdvMemoSource::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FSyntaxStyler) {
    FSyntaxStyler = nullptr;
    if (FMemo) FMemo->SetSharedStyler(nullptr);
  }
  // A memo on its way out: only forget it.
  if (component == FMemo) FMemo = nullptr;
}

void TAdvCustomMemo::SetMemoSource(TAdvMemoSource* value) {
  if (value == FMemoSource) return;
  if (FMemoSource) FMemoSource->AttachMemo(nullptr);
  if (!value) return;
  value->AttachMemo(this);
  if (FTopLine >= FDocument->Count() || FState.Caret.Y >= FDocument->Count()) {
    SetTopLine(0);
    SetCurY(0);
  }
  UpdateScrollBars(false);
}

void TAdvCustomMemo::SetMemoChecker(TAdvMemoChecker* value) {
  if (value == FMemoChecker) return;
  if (FMemoChecker) {
    // The checker let go no longer serves this memo (nor hears when it is freed).
    if (FMemoChecker->Memo() == this) FMemoChecker->SetMemo(nullptr);
    FMemoChecker->RemoveFreeNotification(this);
  }
  FMemoChecker = value;
  if (value) {
    value->FreeNotification(this);
    value->SetMemo(this);
  }
}

void TAdvMemoChecker::CheckLine(int line) {
  if (!FMemo || line < 0 || line >= FMemo->Lines()->Count()) return;
  if (TLineProp* prop = FMemo->Lines()->GetLineProp(line)) prop->ClearErrors();
  FMemo->Invalidate();
}

void TAdvMemoChecker::CheckAllLines() {
  if (!FMemo) return;
  for (int i = 0; i < FMemo->Lines()->Count(); ++i) CheckLine(i);
}

void TAdvMemoChecker::CorrectAllLines() {
  if (!FMemo) return;
  for (int i = 0; i < FMemo->Lines()->Count(); ++i) CorrectLine(i);
}

void TAdvMemoChecker::AddCorrection(int line, const String& before) {
  if (!FMemo) return;
  FMemo->Document()->RecordCorrection(line, before);
}
