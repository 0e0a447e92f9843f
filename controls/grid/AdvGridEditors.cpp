// The special cell editors' construction, their defaults, and the edit's end on focus loss.
#include "controls/grid/AdvGridEditors.h"

#include <algorithm>

#include "controls/grid/AdvGrid.h"

namespace gridEditors {

TZozIvozedOrer* OwningGrid(TComponent* owner) { return As<TZozIvozedOrer>(owner); }

void EndEditOnExit(TZozIvozedOrer* grid) {
  // The take-down hides the editor, which takes the focus away: that loss is the grid's own.
  if (!grid || grid->EditState().TakingDown) return;
  if (grid->ComponentState().Contains(csDestroying)) return;
  grid->HideInplaceEdit();
}

namespace {

// The widest item of a combo's list in its font, with room for a scroll bar.
template <class TCombo>
void WidenToWidestItem(TCombo* combo, TStrings* items) {
  TCanvas* canvas = combo->Canvas();
  canvas->Font()->Assign(combo->Font());
  int widest = 0;
  for (int i = 0; i < items->Count(); ++i)
    widest = std::max(widest, canvas->TextWidth(items->Strings(i)));
  const int wanted = widest + GetSystemMetrics(SM_CXVSCROLL) + 8;
  if (wanted > combo->Width()) combo->Perform(CB_SETDROPPEDWIDTH, wanted, 0);
}

}  // namespace
}  // namespace gridEditors

TGridCheckBox::TGridCheckBox(TComponent* owner) : TGridEditorControl(owner) {}

TGridButton::TGridButton(TComponent* owner) : TGridEditorControl(owner) {}

TGridSpin::TGridSpin(TComponent* owner) : TGridEditorControl(owner) {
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

void TGridUniCombo::SizeDropDownWidth() {
  gridEditors::WidenToWidestItem(this, TCustomComboBox::Items());
}

TGridCombo::TGridCombo(TComponent* owner) : TGridEditorControl(owner) { SetButtonWidth(16); }

void TGridCombo::SizeDropDownWidth() { gridEditors::WidenToWidestItem(this, Items()); }

TGridEditBtn::TGridEditBtn(TComponent* owner) : TGridEditorControl(owner) {}

TGridUnitEditBtn::TGridUnitEditBtn(TComponent* owner) : TGridEditorControl(owner) {}

TGridDatePicker::TGridDatePicker(TComponent* owner) : TGridEditorControl(owner) {}

TGridDateTimePicker::TGridDateTimePicker(TComponent* owner)
    : TAdvDateTimePicker(owner), FGrid(dynamic_cast<TZozIvozedOrer*>(owner)) {}

void TGridDateTimePicker::DoExit() {
  TAdvDateTimePicker::DoExit();
  gridEditors::EndEditOnExit(FGrid);
}
