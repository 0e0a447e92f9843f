// The spin editor's keys: Enter, Tab and the arrows store and validate the clamped value before
// the grid moves, Escape restores the start text, the page keys, Home and End step or jump the
// value, and the spin buttons report their steps to the grid.
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/Editors.h"
#include "platform/rtl/StrUtils.h"
#include "platform/win/VirtualKeys.h"

void TGridSpin::ClampValue() {
  // An empty value that the spin allows is not a number to put into the range.
  if (AllowEmptyValue && Trim(Text()).empty()) return;
  if (SpinType() == asgspin::sptNormal && MinValue != MaxValue)
    SetValue(std::clamp(Value(), MinValue, MaxValue));
  if (SpinType() == asgspin::sptFloat && MinFloatValue != MaxFloatValue)
    SetFloatValue(std::clamp(FloatValue(), MinFloatValue, MaxFloatValue));
}

void TGridSpin::FireSpinClick(bool up) {
  TZozIvozedOrer* grid = Grid();
  if (!grid) return;
  const int col = grid->Col();
  const int row = grid->Row();
  switch (SpinType()) {
    case asgspin::sptNormal:
      if (grid->OnSpinClick) grid->OnSpinClick(grid, col, row, Value(), up);
      break;
    case asgspin::sptFloat:
      if (grid->OnFloatSpinClick) grid->OnFloatSpinClick(grid, col, row, FloatValue(), up);
      break;
    case asgspin::sptDate:
      if (grid->OnDateSpinClick) grid->OnDateSpinClick(grid, col, row, DateValue(), up);
      break;
    case asgspin::sptTime:
      if (grid->OnTimeSpinClick) grid->OnTimeSpinClick(grid, col, row, TimeValue(), up);
      break;
  }
}

bool TGridSpin::PageKey(WORD key) {
  if (key != VK_PRIOR && key != VK_NEXT && key != VK_HOME && key != VK_END) return false;
  const bool isFloat = SpinType() == asgspin::sptFloat;
  switch (key) {
    case VK_PRIOR:
      if (isFloat && FloatValue() + IncrementFloat <= MaxFloatValue)
        SetFloatValue(FloatValue() + IncrementFloat);
      if (!isFloat && Value() + Increment <= MaxValue) SetValue(Value() + Increment);
      break;
    case VK_NEXT:
      if (isFloat && FloatValue() - IncrementFloat >= MinFloatValue)
        SetFloatValue(FloatValue() - IncrementFloat);
      if (!isFloat && Value() - Increment >= MinValue) SetValue(Value() - Increment);
      break;
    case VK_HOME:
      if (isFloat) SetFloatValue(MaxFloatValue);
      else SetValue(MaxValue);
      break;
    default:
      if (isFloat) SetFloatValue(MinFloatValue);
      else SetValue(MinValue);
      break;
  }
  // The spin type's own click event, as the spin buttons fire it.
  FireSpinClick(key == VK_PRIOR || key == VK_HOME);
  return true;
}

void TGridSpin::KeyDown(WORD& key, TShiftState shift) {
  TZozIvozedOrer* grid = Grid();
  if (!grid || !Visible()) {
    TAsgSpinEdit::KeyDown(key, shift);
    return;
  }
  const bool dateOrTime = SpinType() == asgspin::sptDate || SpinType() == asgspin::sptTime;
  if (!dateOrTime && PageKey(key)) {
    key = 0;
    return;
  }
  // Date and time spins step by their own page keys, as the spin does.
  if (dateOrTime && (key == VK_PRIOR || key == VK_NEXT)) {
    if (key == VK_PRIOR) StepUp(true);
    else StepDown(true);
    key = 0;
    return;
  }
  TEditText<TGridSpin> port(this);
  switch (key) {
    case VK_ESCAPE: {
      const String started = grid->EditState().SavedEditText;
      SetText(started);
      grid->EditorHandBack(key, shift, true);
      // The take-down stores the spin's value, 0 for a text that is no number (an empty cell
      // too): the cell gets back exactly the text the edit began with.
      grid->EditState().SavedEditText = started;
      grid->RestoreCellText();
      return;
    }
    case VK_RETURN:
    case VK_UP:
    case VK_DOWN:
    case VK_TAB:
      ClampValue();
      if (!grid->EditorStoreAndValidate(port)) {
        // The spin shows what the cell holds again.
        SetText(grid->GetEditorCellText());
        port.SetCaret(TEditorCaret::ecEnd);
        Repaint();
        key = 0;
        return;
      }
      grid->EditorAccept(port);
      if (key == VK_TAB && grid->Options().Contains(goTabs)) {
        grid->EditorMoveOn(shift.Contains(ssShift));
        return;
      }
      grid->EditorHandBack(key, shift, true);
      return;
    default: TAsgSpinEdit::KeyDown(key, shift);
  }
}

void TGridSpin::KeyPress(char16_t& key) {
  if (key == 0x1B) key = 0;
  if (key == u'\r') return;
  TAsgSpinEdit::KeyPress(key);
}

void TGridSpin::UpClick(TObject* sender) {
  TAsgSpinEdit::UpClick(sender);
  FireSpinClick(true);
}

void TGridSpin::DownClick(TObject* sender) {
  TAsgSpinEdit::DownClick(sender);
  FireSpinClick(false);
}

void TGridSpin::Change() {
  TAsgSpinEdit::Change();
  if (TZozIvozedOrer* grid = Grid()) grid->DoEditChange(Text());
}

void TGridSpin::DoExit() {
  if (Grid() && Visible()) ClampValue();
  TGridEditorControl::DoExit();
}

void TGridSpin::Dispatch(TMessage& message) {
  TZozIvozedOrer* grid = Grid();
  if (grid && message.Msg == CM_WANTSPECIALKEY) {
    const WORD key = LOWORD(message.WParam);
    if (key == VK_RETURN || key == VK_ESCAPE ||
        (key == VK_TAB && grid->Options().Contains(goTabs))) {
      message.Result = 1;
      return;
    }
  }
  // The grid's keys come to the key-down first: the spin's own stepping by the arrows and the
  // page keys would take them before it.
  if (grid && Visible() && message.Msg == WM_KEYDOWN &&
      (message.WParam == VK_PRIOR || message.WParam == VK_NEXT || message.WParam == VK_UP ||
       message.WParam == VK_DOWN)) {
    TCustomMaskEdit::Dispatch(message);
    return;
  }
  // Tab and Enter never type into the spin.
  if (grid && message.Msg == WM_CHAR && (message.WParam == u'\t' || message.WParam == u'\r')) return;
  TAsgSpinEdit::Dispatch(message);
}
