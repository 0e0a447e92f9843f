// The memo drop-down: the memo in the popup, the edit's text from the first line, and the keys
// the memo keeps.
#include "controls/dropdown/AdvMemoDropDown.h"

#include "platform/ui/Menus.h"

TAdvMemoDropDown::TAdvMemoDropDown(TComponent* owner)
    : TAdvCustomDropDown(owner), FMemoText(std::make_unique<TStringList>()) {
  FMemoText->OnChange = [this](TObject*) { UpdateEditText(); };
  CreateDropDownForm();
}

TAdvMemoDropDown::~TAdvMemoDropDown() = default;

void TAdvMemoDropDown::SetMemoText(TStrings* value) {
  FMemoText->Assign(value);
  if (FMemo) FMemo->Lines()->Assign(value);
}

void TAdvMemoDropDown::SetMemoReadOnly(bool value) {
  FMemoReadOnly = value;
  if (DroppedDown() && FMemo) FMemo->SetReadOnly(value);
}

void TAdvMemoDropDown::UpdateEditText() {
  String text;
  if (FMemoText->Count() > 0) {
    text = FMemoText->Strings(0);
    if (!EditorEnabled() && HandleAllocated()) {
      TCanvas canvas;
      HDC dc = GetDC(Handle());
      canvas.SetHandle(dc);
      canvas.Font()->Assign(Font());
      const int width = EditRect().Width();
      if (AdvDropDown::TextExtent(&canvas, text).cx < width) {
        if (FMemoText->Count() > 1) text += u"...";
      } else {
        text = AdvDropDown::TruncateText(&canvas, text, width, true);
      }
      canvas.SetHandle(nullptr);
      ReleaseDC(Handle(), dc);
    } else if (!EditorEnabled() && FMemoText->Count() > 1) {
      text += u"...";
    }
  }
  const bool updating = FUpdatingText;
  FUpdatingText = true;
  SetEditorText(text);
  FUpdatingText = updating;
}

void TAdvMemoDropDown::Change() {
  if (!FUpdatingText) {
    // The edit holds one line: what is typed replaces the first line only.
    TNotifyEvent saved = FMemoText->OnChange;
    FMemoText->OnChange = nullptr;
    if (FMemoText->Count() == 0)
      FMemoText->Add(Text());
    else
      FMemoText->SetStrings(0, Text());
    FMemoText->OnChange = saved;
  }
  TAdvCustomDropDown::Change();
}

void TAdvMemoDropDown::DoEnter() {
  TAdvCustomDropDown::DoEnter();
  if (AutoDrop) ShowDropDown();
}

void TAdvMemoDropDown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  if (!DropDownForm()) return;
  if (!FMemo) {
    FMemo = new TMemo(this);
    FMemo->SetParent(DropDownForm());
    FMemo->SetHeight(100);
    FMemo->OnChange = [this](TObject* sender) { MemoChanged(sender); };
    FMemo->SetBorderStyle(bsNone);
    FMemo->SetTabStop(true);
  }
  SetDropDownControl(FMemo);
  SetFocusTarget(FMemo);
}

void TAdvMemoDropDown::BeforeDropDown() {
  TAdvCustomDropDown::BeforeDropDown();
  if (DropDownForm()) DropDownForm()->DeactivateCancels = false;
  if (!FMemo) return;
  FMemo->SetAlign(alNone);
  FMemo->SetBounds(0, 0, Width(), 100);
  FMemo->Lines()->Assign(FMemoText.get());
  FMemo->SetPopupMenu(MemoPopup);
  FMemo->SetMaxLength(MaxLength());
  FMemo->SetScrollBars(MemoScrollBars);
  FMemo->SetReadOnly(FMemoReadOnly);
}

void TAdvMemoDropDown::HideDropDown(bool cancelled) {
  // Refocusing the edit must not open the popup again.
  const bool autoDrop = AutoDrop;
  AutoDrop = false;
  if (cancelled && FMemo) FMemo->Lines()->Assign(FMemoText.get());
  // A cancelled close puts back the last text given to SetText, which this control never writes:
  // that text must not replace MemoText's first line. The edit shows MemoText again instead.
  const bool updating = FUpdatingText;
  FUpdatingText = cancelled || updating;
  TAdvCustomDropDown::HideDropDown(cancelled);
  FUpdatingText = updating;
  if (cancelled) UpdateEditText();
  AutoDrop = autoDrop;
}

void TAdvMemoDropDown::DropDownHidden(TObject* sender) {
  const bool autoDrop = AutoDrop;
  AutoDrop = false;
  TAdvCustomDropDown::DropDownHidden(sender);
  AutoDrop = autoDrop;
  if (FMemo) FMemoText->Assign(FMemo->Lines());
  UpdateEditText();
  SetSelStart(0);
  SetSelLength(0);
}

void TAdvMemoDropDown::MemoChanged(TObject*) {
  if (OnMemoChange) OnMemoChange(this);
}

void TAdvMemoDropDown::MemoKeyDown(TObject*, WORD& key, TShiftState shift) {
  if (key == VK_ESCAPE) {
    HideDropDown(true);
  } else if ((key == VK_UP || key == VK_DOWN) && shift.Contains(ssAlt)) {
    // Alt+Up/Down closes the popup keeping what was typed, as it does in the edit. The key is
    // taken here: passed on to the edit it would toggle the popup once more and open it again
    // over the memo text of before.
    if (DroppedDown())
      HideDropDown(false);
    else
      ShowDropDown();
    key = 0;
  }
}

void TAdvMemoDropDown::ControlKeyDown(TObject* sender, WORD& key, TShiftState shift) {
  if (sender == FMemo) {
    if ((key == 'A' || key == 'a') && shift.Contains(ssCtrl)) FMemo->SelectAll();
    MemoKeyDown(sender, key, shift);
    if (key == 0) return;
  }
  // Only what the popup must handle reaches the edit.
  if (shift.Contains(ssAlt) || key == VK_ESCAPE || key == VK_F4)
    TAdvCustomDropDown::ControlKeyDown(sender, key, shift);
}

void TAdvMemoDropDown::ControlKeyUp(TObject* sender, WORD& key, TShiftState shift) {
  if (shift.Contains(ssAlt) || key == VK_ESCAPE || key == VK_F4)
    TAdvCustomDropDown::ControlKeyUp(sender, key, shift);
}

void TAdvMemoDropDown::ControlKeyPress(TObject* sender, char16_t& key) {
  if (KeyIsDown(VK_MENU) || key == 27) TAdvCustomDropDown::ControlKeyPress(sender, key);
}
