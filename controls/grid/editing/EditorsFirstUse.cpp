// The costly cell editors, made the first time something asks for them: each is a hidden,
// disabled child of the grid from then on, its events wired to the grid once. One row of the
// table below per editor says what its first use sets up besides that.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/EditorTones.h"
#include "controls/grid/editing/Editors.h"
#include "controls/grid/editing/RichEdit.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/ComCtrls.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowStyles.h"

namespace {

// Made with the grid as owner and parent, hidden and disabled; then its own first-use set-up.
template <class T, class TSetUp>
T* FirstUse(TZozIvozedOrer* grid, T*& slot, TSetUp setUp) {
  if (slot) return slot;
  slot = new T(grid);
  slot->SetParent(grid);
  slot->SetVisible(false);
  slot->SetEnabled(false);
  setUp(slot);
  return slot;
}

// The calendar of the date picker opens with the picker's choices as its window styles, sized
// to what it needs where the picker placed it.
void StyleMonthCalendar(TGridDatePicker* picker) {
  auto calendar = reinterpret_cast<HWND>(picker->Perform(DTM_GETMONTHCAL, 0, 0));
  if (!calendar) return;
  LONG_PTR style = GetWindowLongPtr(calendar, GWL_STYLE);
  if (!picker->ShowToday) style |= MCS_NOTODAY;
  if (!picker->ShowTodayCircle) style |= MCS_NOTODAYCIRCLE;
  if (picker->Weeknumbers) style |= MCS_WEEKNUMBERS;
  SetWindowLongPtr(calendar, GWL_STYLE, style);
  TRect needed;
  SendMessage(calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&needed));
  SetWindowPos(calendar, nullptr, 0, 0, needed.Right - needed.Left + 2,
               needed.Bottom - needed.Top + 2, SWP_NOZORDER | SWP_NOMOVE);
}

}  // namespace

TGridSpin* TZozIvozedOrer::GetSpinEditor() {
  return FirstUse(this, FGridSpin, [this](TGridSpin* spin) {
    spin->SetBorderStyle(bsNone);
    spin->SetIsWinXP(IsWinXP());
    // A grid that was never given colour tones has none to pass on.
    if (ColorTonesActive()) ToneSpinEditor(*spin, FColorTones);
  });
}

TGridDatePicker* TZozIvozedOrer::GetDatePickerEditor() {
  return FirstUse(this, FGridDatePicker, [this](TGridDatePicker* picker) {
    if (ColorTonesActive()) ToneDatePickerEditor(*picker, FColorTones);
    picker->OnCloseUp = [this](TObject*) {
      if (OnDatePickerCloseUp) OnDatePickerCloseUp(this, Row(), Col());
      if (FMouseActions->DirectDateClose()) HideInplaceEdit();
    };
    picker->OnDropDown = [this, picker](TObject*) {
      StyleMonthCalendar(picker);
      if (OnDatePickerDropDown) OnDatePickerDropDown(this, Row(), Col());
    };
    picker->OnChange = [this, picker](TObject*) {
      if (!picker->Visible()) return;
      DoEditChange(picker->Kind() == dtkTime ? TimeToStr(picker->Time())
                                             : DateToStr(picker->Date()));
    };
  });
}

TGridDateTimePicker* TZozIvozedOrer::GetDateTimePickerEditor() {
  return FirstUse(this, FGridDateTimePicker, [this](TGridDateTimePicker* picker) {
    picker->SetAutoTab(true);
    picker->OnCloseUp = [this](TObject*) {
      if (OnDatePickerCloseUp) OnDatePickerCloseUp(this, Row(), Col());
      if (FMouseActions->DirectDateClose()) HideInplaceEdit();
    };
    // The date-time change notice comes from the picker's time part.
    picker->OnTimeChange = [this, picker](TObject*) {
      if (OnDateTimeChange) OnDateTimeChange(this, Col(), Row(), picker->DateTime());
    };
  });
}

void TZozIvozedOrer::ApplyStyleAndTones(TAdvCustomDropDown* editor) {
  editor->SetComponentStyle(FStylePreset);
  // A grid that was never given colour tones has none to pass on.
  if (ColorTonesActive()) editor->SetColorTones(FColorTones);
}

TGridTrackbarDropDown* TZozIvozedOrer::GetTrackBarEditor() {
  return FirstUse(this, FGridTrackbarDropDown, [this](TGridTrackbarDropDown* editor) {
    editor->SetEditorEnabled(true);
    ApplyStyleAndTones(editor);
  });
}

TGridMemoDropDown* TZozIvozedOrer::GetMemoEditor() {
  return FirstUse(this, FGridMemoDropDown, [this](TGridMemoDropDown* editor) {
    ApplyStyleAndTones(editor);
    // The focused cell follows the memo's lines as they change, before the edit ends.
    editor->OnChange = [this, editor](TObject*) {
      if (!editor->Visible()) return;
      String lines;
      TStrings* memo = editor->MemoText();
      for (int i = 0; i < memo->Count(); ++i) lines += memo->Strings(i) + u"\r\n";
      SetEditText(Col(), Row(), lines);
    };
  });
}

TGridCalculatorDropDown* TZozIvozedOrer::GetCalculatorEditor() {
  return FirstUse(this, FGridCalculatorDropDown, [this](TGridCalculatorDropDown* editor) {
    editor->SetEditorEnabled(true);
    ApplyStyleAndTones(editor);
  });
}

TGridTimepickerDropDown* TZozIvozedOrer::GetTimePickerEditor() {
  return FirstUse(this, FGridTimepickerDropDown,
                  [this](TGridTimepickerDropDown* editor) { ApplyStyleAndTones(editor); });
}

TGridDetailPickerDropDown* TZozIvozedOrer::GetDetailPickerEditor() {
  return FirstUse(this, FGridDetailPickerDropDown,
                  [this](TGridDetailPickerDropDown* editor) { ApplyStyleAndTones(editor); });
}

TGridGridDropDown* TZozIvozedOrer::GetGridDropDownEditor() {
  return FirstUse(this, FGridGridDropDown,
                  [this](TGridGridDropDown* editor) { ApplyStyleAndTones(editor); });
}

TGridColorDropDown* TZozIvozedOrer::GetColorPickerEditor() {
  return FirstUse(this, FGridColorDropDown, [this](TGridColorDropDown* editor) {
    editor->AddDefaultColors();
    editor->OnSelect = [this, editor](TObject*) {
      TColor color = editor->SelectedColor();
      DoColorSelect(GetRealCol(Col()), Row(), color);
    };
    ApplyStyleAndTones(editor);
  });
}

TGridImageDropDown* TZozIvozedOrer::GetImagePickerEditor() {
  return FirstUse(this, FGridImageDropDown, [this](TGridImageDropDown* editor) {
    editor->OnSelect = [this, editor](TObject*) {
      int index = editor->GetSelectedImageIndex();
      DoImageSelect(GetRealCol(Col()), Row(), index);
    };
    ApplyStyleAndTones(editor);
  });
}

// The hidden rich edit that converts and measures rich-text cells for painting, sizing and
// copying. It is never shown: a transparent window of no size in the grid's corner, so that it
// neither covers nor takes a click from the cells.
TRichEdit* TZozIvozedOrer::GetRichEdit() {
  if (FRichEdit) return FRichEdit;
  auto* rich = new TAdvRichEdit(this);
  FRichEdit = rich;
  rich->SetParent(this);
  rich->SetVisible(false);
  rich->SetBounds(0, 0, 0, 0);
  rich->SetBorderStyle(bsNone);
  rich->SetWordWrap(true);
  rich->HandleNeeded();
  if (rich->HandleAllocated()) {
    const LONG_PTR exStyle = GetWindowLongPtr(rich->Handle(), GWL_EXSTYLE);
    SetWindowLongPtr(rich->Handle(), GWL_EXSTYLE, exStyle | WS_EX_TRANSPARENT);
  }
  return FRichEdit;
}

// The visible editor of edRichEdit cells; painting never makes it.
TAdvRichEdit* TZozIvozedOrer::GetRichEditEditor() {
  return FirstUse(this, FRichEditEditor, [this](TAdvRichEdit* editor) {
    editor->OnSelectionChange = [this](TObject*) {
      if (OnRichEditSelectionChange) OnRichEditSelectionChange(this);
    };
  });
}
