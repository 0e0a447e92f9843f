// The track-bar drop-down: the track bar in the popup, the text read back as the position, the
// arrow keys and the drag across the edit.
#include "controls/dropdown/AdvTrackBarDropDown.h"

#include "platform/rtl/NumberText.h"

TAdvTrackBarDropDown::TAdvTrackBarDropDown(TComponent* owner) : TAdvCustomDropDown(owner) {
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  SetEditType(TAdvEditType::etNumeric);
  DropDownHeader()->SetVisible(false);
  DropDownFooter()->SetVisible(false);
  ReshowForShadow = true;
  CreateDropDownForm();
}

void TAdvTrackBarDropDown::SetMin(int value) {
  FMin = value;
  if (FTrackBar) {
    FTrackBar->SetMin(value);
    FMin = FTrackBar->Min();
  }
}

void TAdvTrackBarDropDown::SetMax(int value) {
  FMax = value;
  if (FTrackBar) {
    FTrackBar->SetMax(value);
    FMax = FTrackBar->Max();
  }
}

void TAdvTrackBarDropDown::SetPosition(int value) {
  FPosition = value;
  if (FTrackBar) {
    FTrackBar->SetPosition(value);
    FPosition = FTrackBar->Position();
  }
}

void TAdvTrackBarDropDown::SetFrequency(int value) {
  FFrequency = value;
  if (FTrackBar) FTrackBar->SetFrequency(value);
}

void TAdvTrackBarDropDown::SetPageSize(int value) {
  FPageSize = value;
  if (FTrackBar) FTrackBar->SetPageSize(value);
}

void TAdvTrackBarDropDown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  if (!DropDownForm()) return;
  if (!FTrackBar) {
    FTrackBar = new TTrackBar(this);
    FTrackBar->SetParent(DropDownForm());
    FTrackBar->SetBounds(0, 0, Width(), 40);
  }
  FTrackBar->OnChange = [this](TObject* sender) { TrackChanged(sender); };
}

void TAdvTrackBarDropDown::BeforeDropDown() {
  TAdvCustomDropDown::BeforeDropDown();
  if (DropDownForm()) DropDownForm()->DeactivateCancels = false;
  if (!FTrackBar) return;
  FTrackBar->SetMin(FMin);
  FTrackBar->SetMax(FMax);
  FTrackBar->SetPosition(FPosition);
  FTrackBar->SetPageSize(FPageSize);
  FTrackBar->SetFrequency(FFrequency);
  SetDropDownControl(FTrackBar);
  // The popup takes its size from the track bar's own (the last showing stretched it).
  FTrackBar->SetAlign(alNone);
  FTrackBar->SetBounds(0, 0, Width(), 40);
}

void TAdvTrackBarDropDown::TrackChanged(TObject*) {
  FPosition = FTrackBar->Position();
  SetEditorText(IntToStr(FPosition));
  if (OnTrackChange) OnTrackChange(this);
}

void TAdvTrackBarDropDown::Change() {
  TAdvCustomDropDown::Change();
  // A text that is not a whole number (only typed with EditorEnabled) leaves the position.
  int value = 0;
  if (TryStrToInt(Text(), value)) SetPosition(value);
}

void TAdvTrackBarDropDown::WMKeyDown(TMessage& message) {
  TAdvCustomDropDown::WMKeyDown(message);
  if (EditorEnabled() || KeyIsDown(VK_MENU)) return;
  const WORD key = message.CharCode();
  // A step that would leave the range does nothing (no clamping to the bound).
  if (key == VK_UP && FPosition - FFrequency >= FMin) SetPosition(FPosition - FFrequency);
  if (key == VK_DOWN && FPosition + FFrequency <= FMax) SetPosition(FPosition + FFrequency);
}

void TAdvTrackBarDropDown::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TAdvCustomDropDown::MouseDown(button, shift, x, y);
  if (!DragAllowed()) return;
  FDragX = x;
  FDragging = true;
}

void TAdvTrackBarDropDown::MouseMove(TShiftState shift, int x, int y) {
  TAdvCustomDropDown::MouseMove(shift, x, y);
  if (!FDragging || !DragAllowed()) return;
  // Without a page size a drag has no step: the position stays.
  if (FPageSize == 0) return;
  const int delta = (x - FDragX) / FPageSize;
  FDragX = x;
  if (delta != 0) SetPosition(FPosition + delta);
}

void TAdvTrackBarDropDown::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TAdvCustomDropDown::MouseUp(button, shift, x, y);
  FDragging = false;
}
