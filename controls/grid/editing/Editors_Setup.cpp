// Making the special cell editors and placing, filling and showing one over a cell: the spin,
// combo, edit-button, check box and push button editors, and the character that started the edit.
#include <cmath>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/Editors.h"
#include "controls/common/AdvUtil.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/WinApi.h"

namespace {

// Between edits every editor is a hidden, disabled child of the grid.
template <class T>
T* MakeHiddenEditor(TZozIvozedOrer* grid) {
  auto* editor = new T(grid);
  editor->SetVisible(false);
  editor->SetEnabled(false);
  editor->SetParent(grid);
  return editor;
}


}  // namespace

void TZozIvozedOrer::CreateCellEditors() {
  FGridCheckBox = MakeHiddenEditor<TGridCheckBox>(this);
  FGridUniEdit = MakeHiddenEditor<TGridUniEdit>(this);
  FGridUniMemo = MakeHiddenEditor<TGridUniMemo>(this);
  FGridUniEditBtn = MakeHiddenEditor<TGridUniEditBtn>(this);
  FGridUniCombo = MakeHiddenEditor<TGridUniCombo>(this);
  FGridCombo = MakeHiddenEditor<TGridCombo>(this);
  FGridEditBtn = MakeHiddenEditor<TGridEditBtn>(this);
  FGridUnitEditBtn = MakeHiddenEditor<TGridUnitEditBtn>(this);
  FGridButton = MakeHiddenEditor<TGridButton>(this);
  // The edits with a button show an ellipsis on it until the application gives another caption;
  // the buttons drawn in every cell take the same caption.
  FGridUniEditBtn->SetButtonCaption(u"...");
  FGridEditBtn->SetButtonCaption(u"...");
  FGridUnitEditBtn->SetButtonCaption(u"...");
}

// --- The character that started the edit ---------------------------------------------------------

void TZozIvozedOrer::ShowEditorChar(char16_t ch) {
  // A pair starts one edit: its first half waits for the second.
  if (IsHighSurrogate(ch)) {
    FWaitingHighSurrogate = ch;
    return;
  }
  const char16_t high = FWaitingHighSurrogate;
  FWaitingHighSurrogate = 0;
  const bool pair = high != 0 && IsLowSurrogate(ch);
  FEditState.PendingEditChar = pair ? high : ch;
  FPendingLowSurrogate = pair ? ch : 0;
  ShowEditor();
  FPendingLowSurrogate = 0;
  FEditState.PendingEditChar = 0;
  TInplaceEdit* editor = InplaceEditor();
  if (!EditorMode() || !editor || !editor->Visible()) return;
  // The default editor: the character replaces the cell's text, as typing over a selection does.
  editor->SelectAll();
  if (pair) editor->Perform(WM_CHAR, high, 0);
  editor->Perform(WM_CHAR, ch, 0);
}

void TZozIvozedOrer::PostPendingChar(TWinControl* editor) {
  if (FEditState.PendingEditChar == 0 || !editor || !editor->HandleAllocated()) return;
  PostMessage(editor->Handle(), WM_CHAR, FEditState.PendingEditChar, 0);
  if (FPendingLowSurrogate != 0) PostMessage(editor->Handle(), WM_CHAR, FPendingLowSurrogate, 0);
}

// --- Per-type set-up ------------------------------------------------------------------------------

void TZozIvozedOrer::SetUpSpin(const TEditorPlace& place) {
  TGridSpin* spin = GetSpinEditor();
  spin->Recreate();
  spin->SetBounds(place.R.Left, place.R.Top, place.W, place.H);
  spin->ExcelStyleDecimalSeparator = ExcelStyleDecimalSeparator();
  GetEditorProp(place.RealCol, place.Row, FEditState.EditLink);
  const String text = GetEditText(place.Col, place.Row);
  switch (FEditState.ActiveEditorType) {
    case TEditorType::edFloatSpinEdit: {
      spin->SetSpinType(asgspin::sptFloat);
      double value = 0;
      if (!TryStrToFloat(AdvUtil::NormalizeNumericText(text), value)) value = 0;
      spin->SetFloatValue(value);
      break;
    }
    case TEditorType::edTimeSpinEdit:
      spin->SetSpinType(asgspin::sptTime);
      spin->SetText(text);
      break;
    case TEditorType::edDateSpinEdit: {
      spin->SetSpinType(asgspin::sptDate);
      TDateTime date = 0;
      if (text.empty() || !TryStrToDate(text, date)) date = Now();
      spin->SetDateValue(date);
      break;
    }
    default: {
      spin->SetSpinType(asgspin::sptNormal);
      int32_t value = 0;
      if (!TryStrToInt(text, value)) value = 0;
      spin->SetValue(value);
      break;
    }
  }
  spin->SetVisible(true);
  spin->SetEnabled(true);
  spin->SetColor(place.Color);
  FEditState.EditorShown();
  spin->SetFocus();
  PostPendingChar(spin);
  // A click on the always-visible spin buttons opened the edit: it steps once at once. Only the
  // pressed cell's editor steps: one opened again on the cell whose value was just refused takes
  // nothing from a press meant for another cell.
  const bool pressedHere = BaseCell(GetRealCol(FPressCell.X), FPressCell.Y) ==
                           BaseCell(place.RealCol, place.Row);
  if (pressedHere && FEditState.SpinUpPressed()) spin->StepUp(false);
  if (pressedHere && FEditState.SpinDownPressed()) spin->StepDown(false);
  FEditState.ActiveEditorControl = spin;
}

void TZozIvozedOrer::SetUpEditBtn(const TEditorPlace& place) {
  TGridEditBtn* edit = FGridEditBtn;
  edit->Recreate();
  edit->SetBounds(place.R.Left, place.R.Top, place.W, place.H);
  edit->SetMaxLength(MaxEditLength());
  edit->SetEditMask(FEditState.ActiveEditorType == TEditorType::edMaskEditBtn
                        ? GetEditMask(place.RealCol, place.Row)
                        : String());
  edit->SetText(GetEditText(place.Col, place.Row));
  GetEditorProp(place.RealCol, place.Row, FEditState.EditLink);
  edit->SetVisible(true);
  edit->SetEnabled(true);
  edit->SetColor(place.Color);
  FEditState.EditorShown();
  edit->SetFocus();
  PostPendingChar(edit);
  FEditState.ActiveEditorControl = edit;
}

void TZozIvozedOrer::SetUpUnitEditBtn(const TEditorPlace& place) {
  TGridUnitEditBtn* edit = FGridUnitEditBtn;
  edit->Recreate();
  edit->SetBounds(place.R.Left, place.R.Top, place.W, place.H);
  edit->SetMaxLength(MaxEditLength());
  edit->SetUnitID(String());
  edit->SetText(String());
  edit->SetTextWithUnit(GetEditText(place.Col, place.Row));
  GetEditorProp(place.RealCol, place.Row, FEditState.EditLink);
  edit->SetVisible(true);
  edit->SetEnabled(true);
  edit->SetColor(place.Color);
  FEditState.EditorShown();
  edit->SetFocus();
  PostPendingChar(edit);
  FEditState.ActiveEditorControl = edit;
}

void TZozIvozedOrer::SetUpCheckBox(const TEditorPlace& place) {
  TGridCheckBox* box = FGridCheckBox;
  box->Recreate();
  box->SetBounds(place.R.Left, place.R.Top, place.W, place.H);
  box->SetCaption(GetEditText(place.Col, place.Row));
  box->SetChecked(false);
  box->SetState(cbUnchecked);
  box->SetVisible(true);
  box->SetEnabled(true);
  box->SetColor(place.Color);
  FEditState.EditorShown();
  box->SetFocus();
}

void TZozIvozedOrer::SetUpButton(const TEditorPlace& place) {
  TGridButton* button = FGridButton;
  button->Recreate();
  // One pixel larger on every side, so its frame covers the cell's lines.
  button->SetBounds(place.R.Left - 1, place.R.Top - 1, place.R.Right - place.R.Left + 2,
                    place.R.Bottom - place.R.Top + 2);
  button->SetCaption(GetEditText(place.Col, place.Row));
  button->SetVisible(true);
  button->SetEnabled(true);
  button->SetColor(place.Color);
  FEditState.EditorShown();
  button->SetFocus();
  FEditState.ActiveEditorControl = button;
}

void TZozIvozedOrer::SetUpCombo(const TEditorPlace& place) {
  TGridCombo* combo = FGridCombo;
  const bool listStyle = FEditState.ActiveEditorType == TEditorType::edComboList;
  combo->SetDropDownCount(FControlLook->DropDownCount());
  GetEditorProp(place.RealCol, place.Row, FEditState.EditLink);
  combo->SetBounds(place.R.Left, place.R.Top, 0, 0);
  combo->SetEnabled(true);
  combo->SetDroppedDown(false);
  combo->SetStyle(listStyle ? csDropDownList : csDropDown);
  if (!listStyle) combo->Perform(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), place.H - 6);

  const String editText = GetEditText(place.Col, place.Row);
  bool firstItemNotice = false;
  TStrings* items = combo->Items();
  if (!listStyle) {
    combo->SetText(editText);
    if (FEditState.DefaultComboIndex != -1 && combo->ItemIndex() < 0)
      combo->SetItemIndex(FEditState.DefaultComboIndex);
  } else {
    combo->SetItemIndex(items->IndexOf(GetCellText(place.RealCol, place.Row)));
    if (FEditState.DefaultComboIndex == -1 && combo->ItemIndex() < 0) {
      const int found = items->IndexOf(editText);
      combo->SetItemIndex(found >= 0 ? found : 0);
      // The item the list picked changes the editor's text, and the grid says so. It is no
      // change the person made: a data-bound record is not put into editing by it, or merely
      // opening the cell would store that item.
      DoEditChange(combo->Text());
      firstItemNotice = true;
    } else if (combo->ItemIndex() < 0) {
      combo->SetItemIndex(FEditState.DefaultComboIndex);
    }
  }

  // This combo box's height is its closed box, not the box with its list: the list's extent
  // comes from DropDownCount, so the box takes the cell's height.
  combo->SetBounds(place.R.Left, place.R.Top, place.W, place.H);
  combo->SetColor(place.Color);
  if (!listStyle) combo->SetMaxLength(MaxComboLength());
  combo->SetVisible(true);
  switch (Look()) {
    case TGridLook::glStandard:
    case TGridLook::glClassic:
    case TGridLook::glCustom:
      combo->SetFlat(false);
      combo->SetEtched(false);
      break;
    default:
      combo->SetFlat(true);
      combo->SetEtched(true);
      break;
  }
  if (FNavigation->AutoComboDropSize())
    combo->SizeDropDownWidth();
  else if (combo->DropWidth() > 0)
    combo->Perform(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(combo->DropWidth()), 0);
  FEditState.EditorShown();
  combo->SetFocus();
  combo->SetDroppedDown(FMouseActions->DirectComboDrop() ||
                        FControlLook->DropDownAlwaysVisible());
  if (FMouseActions->DirectEdit() && FMouseActions->DirectComboDrop()) {
    const TGridRect sel = Selection();
    DoSelectionChanged(sel.Left, sel.Top, sel.Right, sel.Bottom);
  }
  // The item the list shows is the one reported, also when the edit text found another.
  if (listStyle && firstItemNotice && items->Count() > 0) {
    const int index = combo->ItemIndex();
    if (OnComboChange) OnComboChange(this, place.RealCol, place.Row, index, items->Strings(index));
    if (OnComboObjectChange)
      OnComboObjectChange(this, place.RealCol, place.Row, index, items->Strings(index),
                          items->Objects(index));
  }
  // The typed character belongs to the combo's edit part; a list combo takes it itself.
  TCustomEdit* editPart = combo->EditControl();
  PostPendingChar(editPart ? static_cast<TWinControl*>(editPart) : combo);
  FEditState.ActiveEditorControl = combo;
}
