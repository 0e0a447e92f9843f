// Starting and ending an edit of a cell: whether the default in-place edit may show, which
// editor type the cell has, and taking the value back with the editing-done notice.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/Editors.h"
#include "controls/grid/editing/AdvInplaceEdit.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StrUtils.h"

namespace {

// A special editor's take-down for one scope, ended again also when a handler raises.
class TTakeDownScope {
 public:
  explicit TTakeDownScope(TGridEditState& state) : FState(state), FBegun(state.BeginTakeDown()) {}
  ~TTakeDownScope() {
    if (FBegun) FState.EndTakeDown();
  }
  TTakeDownScope(const TTakeDownScope&) = delete;
  TTakeDownScope& operator=(const TTakeDownScope&) = delete;

 private:
  TGridEditState& FState;
  bool FBegun;
};

}  // namespace

TInplaceEdit* TZozIvozedOrer::CreateEditor() { return new TAdvInplaceEdit(this); }

bool TZozIvozedOrer::WantsTabKey() const {
  return Options().Contains(goTabs) || ValidatesEdits();
}

bool TZozIvozedOrer::CanEditShow() {
  // A handler of a validation must not open an editor from inside it.
  if (!FEditState.MayOpenEditor()) return false;
  bool result = TBaseGrid::CanEditShow();
  if (IsDesigningGrid()) return result;
  const TPoint base = BaseCell(GetRealCol(Col()), Row());
  if (result && !FEditState.EditActive()) {
    // Check boxes, radios and buttons are toggled by clicks, never edited.
    if (IsCheckRadioButtonCell(base.X, base.Y)) return false;
    FEditState.SavedEditText = GetEditorCellText();
    TEditorType type = DefaultEditor();
    GetCellEditor(base.X, base.Y, type);
    // No editor for this cell: the type of the edit before is no longer the active one either.
    FEditState.ActiveEditorType = type;
    if (type == TEditorType::edNone) return false;
    FEditState.EditorShown();
    // Validation compares the value the edit ends with against the cell's text now.
    if (!FEditState.EditStarted()) RememberCellValue(Col(), Row());
    if (!IsInplaceEditorType(type)) {
      // The editor covers the merged range from its base cell; hidden columns make the base's
      // display column differ from its real one.
      ShowCellEditor(GetDisplCol(base.X), base.Y);
      if (FFocusHelper->Enabled()) ShowFocusHelper(GetMergedCellRect(Col(), Row()));
      return false;
    }
  }
  if (result) {
    FEditState.BeginEdit();
    // The ring goes round the cell the editor is about to cover: a merged cell as a whole.
    if (FFocusHelper->Enabled()) ShowFocusHelper(GetMergedCellRect(Col(), Row()));
  }
  return result;
}

void TZozIvozedOrer::HideCellEditor(int ACol, int ARow) {
  if (IsDestroyingGrid()) return;
  TTakeDownScope takingDown(FEditState);
  FEditState.PendingEditChar = 0;
  // The class library stores a typed text as it hides its editor; a text set by the program
  // (the editor not marked modified) is stored here, once.
  if (IsInplaceEditorType(FEditState.ActiveEditorType) && InplaceEditor()) {
    const String text = InplaceEditor()->Text();
    if (text != GetEditorCellText()) SetEditText(ACol, ARow, text);
  }
  TakeDownSpecialEditor(ACol, GetRealCol(ACol), ARow);
  switch (FEditState.ActiveEditorType) {
    case TEditorType::edCustom: TakeDownEditLink(ACol, ARow); break;
    case TEditorType::edRichEdit: TakeDownRichEdit(ACol, ARow); break;
    case TEditorType::edAdvGridDropDown: TakeDownAdvGridDropDown(ACol, ARow); break;
    default: break;
  }
  if (FEditState.TakeEditingDoneNotice() && FEditState.ActiveEditorType != TEditorType::edNormal)
    DoEditingDone(GetRealCol(ACol), ARow);
}

void TZozIvozedOrer::GetEditorProp(int ACol, int ARow, TEditLink* link) {
  if (OnGetEditorProp) OnGetEditorProp(this, ACol, ARow, link);
  if (OnGetEditorPropNotify) OnGetEditorPropNotify(this, ACol, ARow);
}

// --- Setting a special editor up -----------------------------------------------------------------

void TZozIvozedOrer::ShowCellEditor(int ACol, int ARow) {
  FEditState.BeginSpecialEdit();
  PopupLinkDeactivated = false;
  TEditorPlace place;
  place.Col = ACol;
  place.Row = ARow;
  place.R = GetMergedCellRect(ACol, ARow);
  if (UseRightToLeftAlignment()) place.R.Left += 1;
  place.RealCol = GetRealCol(ACol);
  place.W = place.R.Right - place.R.Left - 1;
  place.H = place.R.Bottom - place.R.Top - 1;
  FEditState.EditorCellRect = place.R;
  // The editor takes the colours the cell is painted with.
  TCellLook look;
  look.Font = Canvas()->Font();
  look.Brush = Canvas()->Brush();
  TGridDrawState state;
  // The cell's own colour: the editor is not drawn as a selection.
  TCellColorQuery query;
  query.WithSelection = false;
  GetCellColor(ACol, Row(), state, query, look);
  place.Color = Canvas()->Brush()->Color();
  CancelGridState();
  FEditState.ActiveEditorControl = nullptr;
  // A link keeps the flag: its key handling opens it again after a refusal.
  if (FEditState.ActiveEditorType != TEditorType::edCustom) FEditState.ForgetRefusal();

  switch (FEditState.ActiveEditorType) {
    case TEditorType::edSpinEdit:
    case TEditorType::edFloatSpinEdit:
    case TEditorType::edTimeSpinEdit:
    case TEditorType::edDateSpinEdit: SetUpSpin(place); break;
    case TEditorType::edComboEdit:
    case TEditorType::edComboList: SetUpCombo(place); break;
    case TEditorType::edEditBtn:
    case TEditorType::edNumericEditBtn:
    case TEditorType::edFloatEditBtn:
    case TEditorType::edMaskEditBtn: SetUpEditBtn(place); break;
    case TEditorType::edUnitEditBtn:
    case TEditorType::edNumericUnitEditBtn:
    case TEditorType::edFloatUnitEditBtn: SetUpUnitEditBtn(place); break;
    case TEditorType::edCheckBox: SetUpCheckBox(place); break;
    case TEditorType::edButton: SetUpButton(place); break;
    case TEditorType::edDateEdit:
    case TEditorType::edDateEditUpDown: SetUpDatePicker(place); break;
    case TEditorType::edTimeEdit: SetUpTimePicker(place); break;
    case TEditorType::edDateTimeEdit: SetUpDateTimePicker(place); break;
    case TEditorType::edUniEdit:
    case TEditorType::edUniEditBtn:
    case TEditorType::edUniMemo: SetUpUniEdit(place); break;
    case TEditorType::edUniComboEdit:
    case TEditorType::edUniComboList: SetUpUniCombo(place); break;
    case TEditorType::edCustom: SetUpEditLink(place.R, ACol, ARow, place.Color); break;
    case TEditorType::edRichEdit: SetUpRichEdit(place.R, ACol, ARow, place.Color); break;
    case TEditorType::edAdvGridDropDown: SetUpAdvGridDropDown(place); break;
    default: SetUpDropDownEditor(ACol, ARow, place.R, place.Color); break;
  }
  FEditState.PendingEditChar = 0;
}

// Each editor has its own fit to the cell (a button over the cell's lines, a wide edit inset like
// the text, a link less the grid line): the cell's change of place and size is added to the
// editor's bounds. A popup link's control lives in its own form and stays there.
void TZozIvozedOrer::FitEditorToFocusedCell() {
  TWinControl* editor = FEditState.ActiveEditorControl;
  if (!FEditState.EditActive() || FEditState.ActiveEditorType == TEditorType::edNormal || !editor ||
      !editor->Visible() || editor->Parent() != this)
    return;
  // The cell the editor was opened over (ShowCellEditor): the base of its merged range.
  const TPoint base = BaseCell(GetRealCol(Col()), Row());
  TRect cell = GetMergedCellRect(GetDisplCol(base.X), base.Y);
  if (IsRectEmpty(cell)) return;
  if (UseRightToLeftAlignment()) cell.Left += 1;
  const TRect was = FEditState.EditorCellRect;
  if (cell == was) return;
  editor->SetBounds(editor->Left() + cell.Left - was.Left, editor->Top() + cell.Top - was.Top,
                    editor->Width() + cell.Width() - was.Width(),
                    editor->Height() + cell.Height() - was.Height());
  FEditState.EditorCellRect = cell;
}

void TZozIvozedOrer::HideEditorOverCheckBox() {
  if (EditorMode() && HasCheckBox(GetRealCol(Col()), Row())) HideEditor();
}

// --- Taking the value back -----------------------------------------------------------------------

namespace {

void PutAway(TWinControl* editor) {
  if (!editor) return;
  editor->SetEnabled(false);
  editor->SetVisible(false);
}

}  // namespace

void TZozIvozedOrer::TakeDownCombo(int ACol, int ARow) {
  // A second take-down of the same edit neither stores nor hides anything.
  if (!FEditState.EditorGone()) return;
  SetCellFromEditor(GetRealCol(ACol), ARow, FGridCombo->Text());
  PutAway(FGridCombo);
}

void TZozIvozedOrer::TakeDownDate(int ACol, int ARow) {
  FEditState.EditorGone();
  const int realCol = GetRealCol(ACol);
  // Given up with Escape, the cell keeps its text (an empty cell, a time without seconds), not
  // the value the picker showed in its place.
  auto store = [&](bool& givenUp, const String& value) {
    SetCellFromEditor(realCol, ARow, givenUp ? FEditState.SavedEditText : value);
    givenUp = false;
  };
  switch (FEditState.ActiveEditorType) {
    case TEditorType::edTimeEdit: {
      // The store formats times as the picker shows them, without touching the global settings.
      TGridDatePicker* picker = GetDatePickerEditor();
      TFormatSettings local = FormatSettings();
      if (!picker->Format().empty()) local.LongTimeFormat = picker->Format();
      store(picker->GivenUp, FormatDateTime(local.LongTimeFormat, picker->Time(), local));
      PutAway(picker);
      break;
    }
    case TEditorType::edDateTimeEdit: {
      TGridDateTimePicker* picker = GetDateTimePickerEditor();
      const TFormatSettings& fs = FormatSettings();
      store(picker->GivenUp,
            picker->Checked()
                ? FormatDateTime(fs.ShortDateFormat + u" " + fs.ShortTimeFormat, picker->DateTime())
                : String());
      PutAway(picker);
      break;
    }
    default: {
      TGridDatePicker* picker = GetDatePickerEditor();
      store(picker->GivenUp, picker->Checked() ? picker->Text() : String());
      picker->SetDroppedDown(false);
      PutAway(picker);
      break;
    }
  }
}

void TZozIvozedOrer::TakeDownUni(int ACol, int ARow) {
  FEditState.EditorGone();
  const int realCol = GetRealCol(ACol);
  TWinControl* editor = nullptr;
  String value;
  switch (FEditState.ActiveEditorType) {
    case TEditorType::edUniEdit: editor = FGridUniEdit; value = FGridUniEdit->Text(); break;
    case TEditorType::edUniEditBtn:
      editor = FGridUniEditBtn;
      value = FGridUniEditBtn->Text();
      break;
    case TEditorType::edUniMemo: editor = FGridUniMemo; value = FGridUniMemo->Text(); break;
    default: editor = FGridUniCombo; value = FGridUniCombo->Text(); break;
  }
  // Wide text goes straight to the cell, never through the narrow store.
  if (OnSetEditWideText) OnSetEditWideText(this, realCol, ARow, value);
  SetCellWideText(realCol, ARow, value);
  PutAway(editor);
}

void TZozIvozedOrer::TakeDownSpecialEditor(int ACol, int realCol, int ARow) {
  if (!FGridCombo) return;  // a designed grid has no special editors
  switch (FEditState.ActiveEditorType) {
    case TEditorType::edSpinEdit:
    case TEditorType::edFloatSpinEdit:
    case TEditorType::edTimeSpinEdit:
    case TEditorType::edDateSpinEdit: {
      FEditState.EditorGone();
      TGridSpin* spin = GetSpinEditor();
      if (spin->AllowEmptyValue && Trim(spin->Text()).empty()) {
        SetCellText(realCol, ARow, String());
      } else if (FEditState.ActiveEditorType == TEditorType::edSpinEdit) {
        SetEditText(ACol, ARow, IntToStr(spin->Value()));
        SetCellInt(realCol, ARow, spin->Value());
      } else if (FEditState.ActiveEditorType == TEditorType::edFloatSpinEdit) {
        SetEditText(ACol, ARow, spin->Text());
        SetCellFloat(realCol, ARow, spin->FloatValue());
      } else if (FEditState.ActiveEditorType == TEditorType::edDateSpinEdit) {
        SetEditText(ACol, ARow, spin->Text());
        SetCellDate(realCol, ARow, spin->DateValue());
      } else {
        SetCellFromEditor(realCol, ARow, spin->Text());
      }
      PutAway(spin);
      break;
    }
    case TEditorType::edComboEdit:
    case TEditorType::edComboList: TakeDownCombo(ACol, ARow); break;
    case TEditorType::edEditBtn:
    case TEditorType::edNumericEditBtn:
    case TEditorType::edFloatEditBtn:
    case TEditorType::edMaskEditBtn:
      if (!FEditState.EditorGone()) break;
      SetCellFromEditor(realCol, ARow, FGridEditBtn->Text());
      PutAway(FGridEditBtn);
      break;
    case TEditorType::edUnitEditBtn:
    case TEditorType::edNumericUnitEditBtn:
    case TEditorType::edFloatUnitEditBtn:
      FEditState.EditorGone();
      SetCellFromEditor(realCol, ARow, FGridUnitEditBtn->Text() + FGridUnitEditBtn->UnitID());
      PutAway(FGridUnitEditBtn);
      break;
    case TEditorType::edCheckBox:
      FEditState.EditorGone();
      PutAway(FGridCheckBox);
      break;
    case TEditorType::edButton:
      FEditState.EditorGone();
      PutAway(FGridButton);
      break;
    case TEditorType::edDateEdit:
    case TEditorType::edDateEditUpDown:
    case TEditorType::edTimeEdit:
    case TEditorType::edDateTimeEdit: TakeDownDate(ACol, ARow); break;
    case TEditorType::edUniEdit:
    case TEditorType::edUniEditBtn:
    case TEditorType::edUniMemo:
    case TEditorType::edUniComboEdit:
    case TEditorType::edUniComboList: TakeDownUni(ACol, ARow); break;
    default: TakeDownDropDownEditor(ACol, ARow); break;
  }
}
