// Validating the value an edit ended with: the application may correct or reject it; an
// accepted value is stored, recorded for undo and reported; a rejected one goes back into a
// reopened editor, with the invalid-entry balloon saying why.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/widgets/AsgCombo.h"
#include "controls/grid/base/FlagGuard.h"
#include "controls/grid/core/GridSettings.h"
#include "controls/grid/base/UndoRedo.h"

namespace {

// Whatever happens, the next edit compares with the focused cell's text.
class TRememberFocusedCell {
 public:
  explicit TRememberFocusedCell(TZozIvozedOrer* grid) : FGrid(grid) {}
  ~TRememberFocusedCell() { FGrid->RememberCellValue(FGrid->Col(), FGrid->Row()); }
  TRememberFocusedCell(const TRememberFocusedCell&) = delete;
  TRememberFocusedCell& operator=(const TRememberFocusedCell&) = delete;

 private:
  TZozIvozedOrer* FGrid;
};

// Holds Navigation.AdvanceOnEnter off while the checker and the program's handlers see a value,
// and puts back what it held, also when one of them raises.
class TAdvanceOnEnterOff {
 public:
  explicit TAdvanceOnEnterOff(TNavigation* navigation)
      : FNavigation(navigation), FWas(navigation->AdvanceOnEnter()) {
    FNavigation->SetAdvanceOnEnter(false);
  }
  ~TAdvanceOnEnterOff() { FNavigation->SetAdvanceOnEnter(FWas); }
  TAdvanceOnEnterOff(const TAdvanceOnEnterOff&) = delete;
  TAdvanceOnEnterOff& operator=(const TAdvanceOnEnterOff&) = delete;

 private:
  TNavigation* FNavigation;
  bool FWas;
};

}  // namespace

void TZozIvozedOrer::RememberCellValue(int ACol, int ARow) {
  FEditState.EditCol = ACol;
  FEditState.EditRow = ARow;
  FEditState.EditStartText = GetGridCell(GetRealCol(ACol), ARow);
  FEditState.EditStartWideText = GetCellWideText(GetRealCol(ACol), ARow);
}

void TZozIvozedOrer::MarkEditedRowModified() {
  if (FixedCols() <= 0) return;
  // The marks are kept by shown row (hiding and showing rows carry them), as every other
  // writer and the painter take them.
  SetRowModified(Row(), true);
  if (FShowModified->Enabled()) RepaintCell(0, Row());
}

// The edited cell takes a text, and the edit counts it as the value it validated.
void TZozIvozedOrer::GiveEditedCellText(const String& text, bool wide) {
  const int realCol = GetRealCol(FEditState.EditCol);
  FEditState.ValidatedText = text;
  if (wide)
    SetCellWideText(realCol, FEditState.EditRow, text);
  else
    SetCellText(realCol, FEditState.EditRow, text);
}

// The editor shows what the cell now holds: a refused text is not left in the editor over a
// cell that has its old text back.
void TZozIvozedOrer::ReopenEditor(const String& text, bool wide) {
  GiveEditedCellText(text, wide);
  MoveColRow(FEditState.EditCol, FEditState.EditRow, true, true);
  FEditState.ReopenAfterRefusal();
  ShowInplaceEdit();
}

void TZozIvozedOrer::RejectValue(const String& value, const String& corrected, bool wide) {
  if (FEditState.ClosingBeforeRearranging) {
    GiveEditedCellText(wide ? FEditState.EditStartWideText : FEditState.EditStartText, wide);
    return;
  }
  if (corrected != value) {
    HideEditor();
    ReopenEditor(corrected, wide);
    return;
  }
  if (FEditState.EditActive()) FEditState.EndValidate();
  HideEditor();
  ReopenEditor(wide ? FEditState.EditStartWideText : FEditState.EditStartText, wide);
}

void TZozIvozedOrer::ShowInvalidEntryBalloon() {
  if (FInvalidEntryTitle.empty() && FInvalidEntryText.empty()) return;
  TWinControl* target = nullptr;
  if (FEditState.SpecialEditorShown() || !FEditState.EditActive())
    target = FEditState.ActiveEditorControl;
  else
    target = InplaceEditor();
  // An editable combo shows the balloon on its edit part, where the text is typed; a list-style
  // combo has none and gets it on its own window.
  if (auto* combo = dynamic_cast<TAsgComboBox*>(target);
      combo && combo->Style() != csDropDownList && combo->EditControl())
    target = combo->EditControl();
  if (!target || !target->HandleAllocated()) return;
  TEditBalloonTip tip;
  tip.pszTitle = FInvalidEntryTitle.c_str();
  tip.pszText = FInvalidEntryText.c_str();
  tip.ttiIcon = static_cast<int>(InvalidEntryIcon());
  SendMessage(target->Handle(), EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
}

bool TZozIvozedOrer::ValidateCell(const String& value) { return ValidateEditedValue(value, false); }

bool TZozIvozedOrer::ValidateCellWide(const String& value) {
  return ValidateEditedValue(value, true);
}

bool TZozIvozedOrer::ValidateLeftValue() {
  const int editCol = GetRealCol(FEditState.EditCol);
  const bool wide = GetGridCell(editCol, FEditState.EditRow).starts_with(u"|\\");
  return wide ? ValidateCellWide(GetCellWideText(editCol, FEditState.EditRow))
              : ValidateCell(GetEditorCellText());
}

// The edit's place is a display row: once rows move it names another record. So the value is
// stored and validated while its record still stands there, and the edit ends whatever the
// answer.
void TZozIvozedOrer::EndEditBeforeRearranging() {
  TFlagGuard closing(FEditState.ClosingBeforeRearranging);
  // Taking the editor down may validate already (its focus leaving it).
  HideInplaceEdit();
  if (FEditState.Validating()) return;
  if (FEditState.EditStarted()) ValidateLeftValue();
  FEditState.EndEdit();
}

// What both forms share: a value is validated once and only when it changed (or must be
// validated anyway); no editor opens meanwhile; and whatever happens, also when a handler raises,
// the next edit compares with the focused cell's text.
// A handler that raises has accepted nothing: the cell gets its start text back (the editor
// stores each change as it is typed) and the value waits to be validated again.
bool TZozIvozedOrer::ValidateEditedValue(const String& value, bool wide) {
  if (!FEditState.BeginValidate()) return true;
  bool valid = true;
  const String startText = wide ? FEditState.EditStartWideText : FEditState.EditStartText;
  try {
    TValidationEnd validating(FEditState);
    TRememberFocusedCell remember(this);
    const int C = GetRealCol(FEditState.EditCol);
    const int R = FEditState.EditRow;
    const String& start = wide ? FEditState.EditStartWideText : FEditState.EditStartText;
    if (!wide) FEditState.ValidatedText = value;
    if (value != start || FEditState.ValidatesEveryEdit())
      valid = wide ? CheckWideValue(value, C, R) : CheckValue(value, C, R);
  } catch (...) {
    {
      FEditState.BeginStore();
      TValidationEnd stored(FEditState);
      GiveEditedCellText(startText, wide);
    }
    (wide ? FEditState.EditStartWideText : FEditState.EditStartText) = startText;
    FEditState.ReopenAfterRefusal();
    throw;
  }
  // The wide form leaves the focus frame alone.
  if (valid && !wide && FFocusFrameShown) HideFocusHelper();
  return valid;
}

void TZozIvozedOrer::CommitCell(int ACol, int ARow, String& value, bool& valid, bool wide) {
  const TValidateCellEvent& event = wide ? OnCellValidateWide : OnCellValidate;
  if (event) event(this, ACol, ARow, value, valid);
}

// The validation proper of a value that changed (or must be validated anyway).
bool TZozIvozedOrer::CheckValue(const String& value, int C, int R) {
  bool valid = true;
  const bool changed = value != FEditState.EditStartText;
  String V = value;
  {
    TAdvanceOnEnterOff advanceOff(FNavigation.get());
    CheckerCorrect(C, R, V);
    CommitCell(C, R, V, valid, false);
    if (V != FEditState.EditStartText) MarkEditedRowModified();
    if (valid) RecalcColumnFooter(C, R);
    CheckerMarkError(C, R, V);
    if (valid && UndoRedo())
      UndoRedo()->RegisterChange(TCellChange{C, R, FEditState.EditStartText, V});
    if (valid && changed) DoCellsChanged(TRect{C, R, C, R});
  }
  FEditState.ValidatedText = V;
  if (valid) {
    SetCellText(C, R, V);
    const TPoint base = BaseCell(C, R);
    if (base.X != C || base.Y != R) SetCellText(base.X, base.Y, V);
  } else {
    FEditState.ValueRefused();
    RejectValue(value, V, false);
    ShowInvalidEntryBalloon();
  }
  FEditState.EditStartText = GetGridCell(C, R);
  return valid;
}

// The wide validation proper: no cell checker, no undo record, and the modified-row marking
// compares the value the editor ended with.
bool TZozIvozedOrer::CheckWideValue(const String& value, int C, int R) {
  bool valid = true;
  const bool changed = value != FEditState.EditStartWideText;
  RecalcColumnFooter(C, R);
  String V = value;
  CommitCell(C, R, V, valid, true);
  if (valid)
    SetCellWideText(C, R, V);
  else
    RejectValue(value, V, true);
  if (changed && FShowModified->Enabled() && FixedCols() > 0) {
    SetRowModified(R, true);
    RepaintCell(0, R);
  }
  if (valid && changed) DoCellsChanged(TRect{C, R, C, R});
  FEditState.EditStartWideText = GetCellWideText(C, R);
  return valid;
}
