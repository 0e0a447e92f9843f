// The special cell editors' construction, their defaults, and the edit's end on focus loss.
#include "controls/grid/editing/Editors.h"

#include "controls/grid/core/AdvGrid.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win/WinApi.h"

namespace gridEditors {

TZozIvozedOrer* OwningGrid(TComponent* owner) { return As<TZozIvozedOrer>(owner); }

// A null grid is accepted, because TGridDateTimePicker may have an owner that is no string grid.
void EndEditOnExit(TZozIvozedOrer* grid) {
  // The take-down hides the editor, which takes the focus away: that loss is the grid's own.
  if (!grid || grid->EditState().TakingDown()) return;
  // A grid that is being destroyed must not start a take-down of its editor.
  if (grid->ComponentState().Contains(csDestroying)) return;
  grid->HideInplaceEdit();
}

void CaretToClickedChar(TZozIvozedOrer* grid, TWinControl* edit) {
  if (!grid || !grid->EditOpenedByMouse) return;
  // Cleared before the remaining checks, so one click places the caret at most once, even if a
  // later step returns early.
  grid->EditOpenedByMouse = false;
  if (!edit) return;
  TPoint mouse;
  if (!GetCursorPos(&mouse)) return;
  const TPoint at = edit->ScreenToClient(mouse);
  const LRESULT found =
      edit->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(static_cast<WORD>(at.X), static_cast<WORD>(at.Y)));
  const int index = LOWORD(found);
  // Equal start and end give a bare caret with no selection.
  edit->Perform(EM_SETSEL, static_cast<WPARAM>(index), static_cast<LPARAM>(index));
}

void AddToLookupHistory(TZozIvozedOrer* grid, TStrings* items, const String& text) {
  if (!grid || !items || !grid->LookupHistory() || text.empty()) return;
  if (items->IndexOf(text) < 0) items->Add(text);
}

}  // namespace gridEditors

TGridCheckBox::TGridCheckBox(TComponent* owner) : TGridEditorControl(owner) {}

TGridButton::TGridButton(TComponent* owner) : TGridEditorControl(owner) {}

TGridSpin::TGridSpin(TComponent* owner) : TGridEditorControl(owner) {
  // The bounds differ, so ClampValue has a range to enforce from the start.
  MaxValue = 100;
  MinValue = 0;
  Increment = 1;
}

TGridUniEdit::TGridUniEdit(TComponent* owner) : TGridEditorControl(owner) {}

TGridUniMemo::TGridUniMemo(TComponent* owner) : TGridEditorControl(owner) {}

TGridUniEditBtn::TGridUniEditBtn(TComponent* owner) : TGridEditorControl(owner) {}

TGridUniCombo::TGridUniCombo(TComponent* owner) : TGridEditorControl(owner) {
  SetButtonWidth(16);
}

TGridCombo::TGridCombo(TComponent* owner) : TGridEditorControl(owner) { SetButtonWidth(16); }

TGridEditBtn::TGridEditBtn(TComponent* owner) : TGridEditorControl(owner) {
  // Assigning OnClickBtn again would cut ButtonClick off.
  OnClickBtn = [this](TObject* sender) { ButtonClick(sender); };
}

TGridUnitEditBtn::TGridUnitEditBtn(TComponent* owner) : TGridEditorControl(owner) {
  OnClickBtn = [this](TObject* sender) { ButtonClick(sender); };
}

TGridDatePicker::TGridDatePicker(TComponent* owner) : TGridEditorControl(owner) {}

// The cast gives null for any other owner, and the picker then works without a grid.
TGridDateTimePicker::TGridDateTimePicker(TComponent* owner)
    : TAdvDateTimePicker(owner), FGrid(dynamic_cast<TZozIvozedOrer*>(owner)) {}

void TGridDateTimePicker::DoExit() {
  // The base finishes its own exit first, since ending the edit may hide this control.
  TAdvDateTimePicker::DoExit();
  gridEditors::EndEditOnExit(FGrid);
}
