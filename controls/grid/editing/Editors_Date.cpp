// The date pickers' keys: Enter commits the field being typed, then stores and validates; Escape
// puts the cell's value back; a typed digit that changed a field moves on to the next one; the
// date-time editor ends the edit through the grid. The picker draws its frames over its paint.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/Editors.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace {

// The picker's text as the grid's steps see it: what it shows; a text set back goes through
// the picker's own conversion.
class TPickerText : public TGridEditorText {
 public:
  explicit TPickerText(TGridDatePicker* picker) : FPicker(picker) {}
  String EditorText() override { return FPicker->Text(); }
  void SetEditorText(const String& value) override { SetPickerFromText(FPicker, value); }
  void SetCaret(TEditorCaret) override {}
  void RepaintEditor() override { FPicker->Repaint(); }

  // Times through the locale's time conversion, dates through the date conversion; a text
  // that does not convert gives today.
  static void SetPickerFromText(TGridDatePicker* picker, const String& text) {
    TDateTime value = 0;
    if (picker->Kind() == dtkTime) {
      picker->SetTime(TryStrToTime(text, value) ? value : Time());
      return;
    }
    picker->SetDate(TryStrToDate(text, value) ? value : Date());
  }

 private:
  TGridDatePicker* FPicker;
};

struct TDateParts {
  uint16_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};

TDateParts PartsOf(TDateTime value) {
  TDateParts parts;
  uint16_t ms = 0;
  DecodeDateTime(value, parts.Year, parts.Month, parts.Day, parts.Hour, parts.Minute,
                 parts.Second, ms);
  return parts;
}

bool PickerTakes(WORD key) {
  return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR ||
         key == VK_NEXT || key == VK_END;
}

}  // namespace

// --- TGridDatePicker -----------------------------------------------------------------------------

void TGridDatePicker::KeyDown(WORD& key, TShiftState shift) {
  TZozIvozedOrer* grid = Grid();
  if (!grid || !Visible() || !PickerTakes(key)) {
    TGridEditorControl::KeyDown(key, shift);
    return;
  }
  TPickerText port(this);
  if (key == VK_ESCAPE) {
    TPickerText::SetPickerFromText(this, grid->GetEditorCellText());
    GivenUp = !DroppedDown();  // an open calendar closes, the edit goes on
  }
  if (key == VK_RETURN) {
    // The field being typed is committed first, as moving to the next field does.
    Perform(WM_KEYDOWN, VK_RIGHT, 0);
    Perform(WM_KEYUP, VK_RIGHT, 0);
    if (!grid->EditorStoreAndValidate(port)) {
      grid->EditorRefuse(port, TEditorCaret::ecNone);
      key = 0;
      return;
    }
    grid->EditorAccept(port);
  }
  if (key == VK_TAB) {
    const TEditorTabLeave leave = grid->EditorTabLeave(port, key, shift);
    if (leave == TEditorTabLeave::tlRefused || leave == TEditorTabLeave::tlMovedOn) return;
  }
  if (!DroppedDown()) grid->EditorKeyDown(key, shift);
}

void TGridDatePicker::KeyPress(char16_t& key) {
  TZozIvozedOrer* grid = Grid();
  if (grid && Visible() && key >= u'0' && key <= u'9') {
    FBeforeDigit = DateTime();
    TGridEditorControl::KeyPress(key);
    if (HandleAllocated())
      PostMessage(Handle(), static_cast<UINT>(TZozIvozedOrer::RegisteredShiftFocusMessage()), 0, 0);
  } else {
    TGridEditorControl::KeyPress(key);
  }
  if (grid && grid->OnKeyPress) grid->OnKeyPress(grid, key);
}

void TGridDatePicker::ShiftFieldAfterDigit() {
  const TDateParts before = PartsOf(FBeforeDigit);
  const TDateParts now = PartsOf(DateTime());
  bool move = false;
  if (Kind() == dtkTime) {
    move = before.Hour != now.Hour || before.Minute != now.Minute || before.Second != now.Second;
  } else if (!Format().empty()) {
    const bool day = before.Day != now.Day;
    const bool month = before.Month != now.Month;
    const bool year = before.Year != now.Year;
    const char16_t last = static_cast<char16_t>(towupper(Format().back()));
    // The field the format ends with is the last one: there is nowhere to move.
    const bool lastChanged = (last == u'D' && day) || (last == u'M' && month) || (last == u'Y' && year);
    move = (day || month || year) && !lastChanged;
  } else {
    move = before.Day != now.Day || before.Month != now.Month;
  }
  if (move && HandleAllocated()) PostMessage(Handle(), WM_KEYDOWN, VK_RIGHT, 0);
}

void TGridDatePicker::Paint() {
  TGridEditorControl::Paint();
  // The platform's controls have no frame of their own: the two inner frames the cell editor
  // shows are drawn over the picker's own paint.
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(clWindow);
  TRect r = ClientRect();
  canvas->FrameRect(r);
  r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  canvas->FrameRect(r);
}

void TGridDatePicker::Dispatch(TMessage& message) {
  TZozIvozedOrer* grid = Grid();
  if (grid && message.Msg == static_cast<UINT>(TZozIvozedOrer::RegisteredShiftFocusMessage())) {
    ShiftFieldAfterDigit();
    return;
  }
  if (grid && message.Msg == CM_WANTSPECIALKEY) {
    const WORD key = LOWORD(message.WParam);
    if (key == VK_RETURN || key == VK_ESCAPE || (key == VK_TAB && grid->WantsTabKey())) {
      message.Result = 1;
      return;
    }
  }
  TGridEditorControl::Dispatch(message);
}

// --- TGridDateTimePicker -------------------------------------------------------------------------

void TGridDateTimePicker::KeyDown(WORD& key, TShiftState shift) {
  TZozIvozedOrer* grid = FGrid;
  if (!grid || !Visible() || (key != VK_ESCAPE && key != VK_RETURN && key != VK_TAB)) {
    TAdvDateTimePicker::KeyDown(key, shift);
    return;
  }
  if (key == VK_ESCAPE) {
    // The date it started with; the time of day shown stays.
    SetDate(grid->EditDateTime());
    GivenUp = true;
    grid->EditorLeaveToGrid();
    return;
  }
  if (key == VK_RETURN) {
    grid->EditorLeaveToGrid();
    if (grid->Navigation()->AdvanceOnEnter()) grid->EditorAdvance();
    return;
  }
  if (!grid->WantsTabKey()) {
    TAdvDateTimePicker::KeyDown(key, shift);
    return;
  }
  grid->EditorMoveOn(shift.Contains(ssShift));
}

void TGridDateTimePicker::Dispatch(TMessage& message) {
  if (FGrid && message.Msg == CM_WANTSPECIALKEY) {
    const WORD key = LOWORD(message.WParam);
    if (key == VK_RETURN || key == VK_ESCAPE || (key == VK_TAB && FGrid->WantsTabKey())) {
      message.Result = 1;
      return;
    }
  }
  TAdvDateTimePicker::Dispatch(message);
}
