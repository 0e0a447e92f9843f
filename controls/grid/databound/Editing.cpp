// Editing the bound dataset in place: showing an editor puts the dataset into edit state, the
// editor starts with the field's text and is chosen by the field's type, taking it down writes
// the field and, cell by cell, posts the record; row by row the record is posted when the
// dataset moves. Check boxes and pasted text go into fields the same way.
//
// A post that fails is never dropped silently: the record stays in edit with the value typed,
// the error goes to the application once, and the editor opens again with the typed text; Esc
// is how the user gives the change up.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "controls/grid/editing/Editors.h"
#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/db/DB.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"
#include "platform/ui/Application.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"

using DBAdvGrid::EditOrInsert;
using DBAdvGrid::TDataSetType;
using DBAdvGrid::TEditPostMode;

namespace {

// The editor a field's type suggests; none for the types edited another way or not at all.
struct TFieldEditorRule {
  TFieldType Type;
  TEditorType Editor;
};
constexpr TFieldEditorRule kFieldEditors[] = {
    {ftString, TEditorType::edNormal},   {ftFixedChar, TEditorType::edNormal},
    {ftMemo, TEditorType::edNormal},     {ftWideString, TEditorType::edNormal},
    {ftSmallint, TEditorType::edNumeric}, {ftInteger, TEditorType::edNumeric},
    {ftWord, TEditorType::edNumeric},    {ftLargeint, TEditorType::edNumeric},
    {ftFloat, TEditorType::edFloat},     {ftCurrency, TEditorType::edFloat},
    {ftDate, TEditorType::edDateEdit},   {ftTime, TEditorType::edTimeEdit},
};

bool SuggestedEditor(TFieldType type, TEditorType& editor) {
  for (const TFieldEditorRule& rule : kFieldEditors) {
    if (rule.Type == type) {
      editor = rule.Editor;
      return true;
    }
  }
  return false;
}

bool IsSmallIntegerField(TField* field) {
  const TFieldType type = field->DataType();
  return type == ftSmallint || type == ftInteger || type == ftWord;
}

// Editors whose text is the value: row by row it becomes the pending edit text. Every kind the
// default cell editor edits counts, the number kinds of number fields among them (left out, a
// typed number would be dropped for the text the cell had), and these editor controls.
bool IsTextLikeEditor(TEditorType editor) {
  if (IsInplaceEditorType(editor)) return true;
  switch (editor) {
    case TEditorType::edSpinEdit:
    case TEditorType::edComboEdit:
    case TEditorType::edComboList:
    case TEditorType::edEditBtn:
    case TEditorType::edDateEdit:
    case TEditorType::edTimeEdit:
    case TEditorType::edFloatSpinEdit:
    case TEditorType::edUniEdit:
    case TEditorType::edUniComboEdit:
    case TEditorType::edUniComboList:
    case TEditorType::edUniMemo: return true;
    default:
      // The drop-down editors, the colour picker among them, hand over a text as well.
      return editor >= TEditorType::edTrackbarDropDown && editor <= TEditorType::edAdvGridDropDown;
  }
}

bool IsUnicodeEditor(TEditorType editor) {
  switch (editor) {
    case TEditorType::edUniEdit:
    case TEditorType::edUniComboEdit:
    case TEditorType::edUniComboList:
    case TEditorType::edUniEditBtn:
    case TEditorType::edUniMemo: return true;
    default: return false;
  }
}

// The cell form of wide text ("|\" before the text) back to the text.
String FromWideCellForm(const String& value) {
  return value.starts_with(u"|\\") ? value.substr(2) : value;
}

// Puts goEditing back when a handler of the post took it away.
class TEditingOptionKept {
 public:
  explicit TEditingOptionKept(TDBAdvGrid* grid)
      : FGrid(grid), FHad(grid->Options().Contains(goEditing)) {}
  ~TEditingOptionKept() {
    if (FHad && !FGrid->Options().Contains(goEditing)) {
      TGridOptions options = FGrid->Options();
      options.Include(goEditing);
      FGrid->SetOptions(options);
    }
  }
  TEditingOptionKept(const TEditingOptionKept&) = delete;
  TEditingOptionKept& operator=(const TEditingOptionKept&) = delete;

 private:
  TDBAdvGrid* FGrid;
  bool FHad;
};

}  // namespace

bool DBAdvGrid::EditOrInsert(const TDataSet* dataSet) {
  return dataSet->State() == dsEdit || dataSet->State() == dsInsert;
}

// --- Hooks ---------------------------------------------------------------------------------------

bool TDBAdvGrid::EditDataSet() {
  // A dataset that cannot be modified refuses quietly: asking it to edit would raise.
  if (!FPageMode || !DataSetActive() || !DataSet()->CanModify()) return false;
  return FDataLink->Edit();
}

TRecordEditPhase TDBAdvGrid::RecordPhase() const {
  if (FFlags.Edit.Posting()) return TRecordEditPhase::rpPosting;
  TDataSet* dataSet = DataSet();
  if (!dataSet || !dataSet->Active() || !EditOrInsert(dataSet)) return TRecordEditPhase::rpBrowsing;
  return dataSet->Modified() ? TRecordEditPhase::rpWritten : TRecordEditPhase::rpEditing;
}

bool TDBAdvGrid::PassingThroughRecord() const {
  TDataSet* dataSet = DataSet();
  return FPageMode && EditPostMode == TEditPostMode::epCell && !Navigation()->AdvanceOnEnter() &&
         dataSet && dataSet->Active() && dataSet->State() == dsEdit &&
         RecordPhase() == TRecordEditPhase::rpEditing;
}

bool TDBAdvGrid::IsDataEditing() {
  return DataSetActive() && EditOrInsert(DataSet());
}

bool TDBAdvGrid::IsSpecialColumn(int ACol) {
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (!item) return false;
  if (item->CheckBoxField() || item->PictureField()) return true;
  TField* field = ColumnField(ACol);
  if (!field) return false;
  return (field->DataType() == ftBoolean && ShowBooleanFields()) ||
         (field->DataType() == ftGraphic && ShowPictureFields());
}

TField* TDBAdvGrid::EditField(int ACol) {
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (!item || IndicatorColumn(ACol)) return nullptr;
  if (FFlags.NamedColumns && item->FieldName().empty()) return nullptr;
  return ColumnField(ACol);
}

bool TDBAdvGrid::ComboObjectValue(TDBGridColumnItem* item, TField* field) {
  // A list of names over a number field stores the chosen entry's number, not its name.
  return item && item->UseComboObjectValue && item->Editor() == TEditorType::edComboList &&
         GridCombo() && GridCombo()->ItemIndex() >= 0 && IsSmallIntegerField(field);
}

bool TDBAdvGrid::PostEdit() {
  TDataSet* dataSet = DataSet();
  if (!EditOrInsert(dataSet)) return true;
  try {
    dataSet->Post();
  } catch (...) {
    FLastPostFailed = true;
    Application->HandleException(this);
    return false;
  }
  return true;
}

// --- Which editor --------------------------------------------------------------------------------

void TDBAdvGrid::GetCellEditor(int ACol, int ARow, TEditorType& AEditor) {
  TDBGridColumnItem* item = ColumnItem(ACol);
  TDataSet* dataSet = DataSet();
  if (!dataSet || !dataSet->Active() || !FPageMode || !item) {
    TZozIvozedOrer::GetCellEditor(ACol, ARow, AEditor);
    return;
  }
  if (!dataSet->CanModify() || !FDataLink->Active()) {
    AEditor = TEditorType::edNone;
    return;
  }
  if (ACol < FixedCols() || ARow < FixedRows()) {
    TZozIvozedOrer::GetCellEditor(ACol, ARow, AEditor);
    return;
  }
  auto takeItemSettings = [&] {
    if (AEditor == TEditorType::edComboEdit || AEditor == TEditorType::edComboList) {
      if (GridCombo()) GridCombo()->Items()->Assign(item->ComboItems());
    }
    if (AEditor == TEditorType::edSpinEdit) {
      TGridSpin* spin = GetSpinEditor();
      spin->MinValue = item->SpinMin;
      spin->MaxValue = item->SpinMax;
      spin->Increment = item->SpinStep;
    }
    if (item->EditLink) SetEditLink(item->EditLink);
  };
  if (FFlags.NamedColumns && item->FieldName().empty()) {
    if (item->ReadOnly) {
      AEditor = TEditorType::edNone;
      return;
    }
    AEditor = item->Editor();
    takeItemSettings();
    TZozIvozedOrer::GetCellEditor(ACol, ARow, AEditor);
    return;
  }
  TField* field = item->FieldName().empty() ? ColumnField(ACol)
                                            : dataSet->FieldByName(item->FieldName());
  if (!field) {
    TZozIvozedOrer::GetCellEditor(ACol, ARow, AEditor);
    return;
  }
  TEditorType suggested = TEditorType::edNormal;
  const bool hasSuggestion = SuggestedEditor(field->DataType(), suggested);
  const bool readOnly = field->ReadOnly() || field->DataType() == ftAutoInc;
  // The limit counts characters: a text field's Size is in characters, whatever its buffer holds.
  SetMaxEditLength(field->DataType() == ftString || field->DataType() == ftWideString
                       ? field->Size()
                       : 0);
  // A BLOB shown as its placeholder has no text to edit.
  const bool hiddenBlob = field->IsBlob() && !ShowMemoFields();
  if (readOnly || item->ReadOnly || hiddenBlob) {
    AEditor = TEditorType::edNone;
    return;
  }
  if (!EditDataSet()) {
    TZozIvozedOrer::GetCellEditor(ACol, ARow, AEditor);
    return;
  }
  const bool lookupList = field->Lookup() && item->UseLookupEditor;
  if (lookupList) {
    AEditor = TEditorType::edComboList;
    if (GridCombo()) FillLookupList(field, GridCombo()->Items());
  } else {
    AEditor = item->Editor();
    if (AEditor == TEditorType::edNormal && hasSuggestion) AEditor = suggested;
    takeItemSettings();
  }
  TZozIvozedOrer::GetCellEditor(ACol, ARow, AEditor);
}

void TDBAdvGrid::GetEditorType(int ACol, int ARow, TEditorType& AEditor) {
  if (TDBGridColumnItem* item = ColumnItem(ACol)) AEditor = item->Editor();
  TZozIvozedOrer::GetEditorType(ACol, ARow, AEditor);
}

bool TDBAdvGrid::HasComboBox(int ACol, int ARow) {
  bool has = false;
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (item && IsDataCell(ACol, ARow))
    has = item->Editor() == TEditorType::edComboEdit || item->Editor() == TEditorType::edComboList;
  if (OnHasComboBox) OnHasComboBox(this, ACol, ARow, has);
  return has;
}

bool TDBAdvGrid::IsEditorNone(int ACol, int ARow) {
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (!item || ARow < FixedRows() || ACol < FixedCols()) return false;
  return FFlags.NamedColumns && item->FieldName().empty() && !item->ReadOnly &&
         item->Editor() == TEditorType::edNone;
}

void TDBAdvGrid::CheckCellEditable(int ACol, int ARow, bool& canEdit) {
  TZozIvozedOrer::CheckCellEditable(ACol, ARow, canEdit);
  const int real = ACol;  // the grid asks with the real column
  if (RecordPhase() == TRecordEditPhase::rpPosting) {
    canEdit = false;
    return;
  }
  TDBGridColumnItem* item = ColumnItem(real);
  TDataSet* dataSet = DataSet();
  const bool active = dataSet && dataSet->Active();
  if (!item || (active && FDataLink->Active() && !dataSet->CanModify())) {
    canEdit = false;
    return;
  }
  const bool fixed = ACol < FixedCols() || ARow < FixedRows();
  if ((!fixed && !item->HTMLTemplate().empty()) || item->Editor() == TEditorType::edNone) {
    canEdit = false;
    return;
  }
  if (!canEdit || !active || fixed) return;
  if (FFlags.NamedColumns && item->FieldName().empty()) return;
  TField* field = item->FieldName().empty() ? ColumnField(real)
                                            : dataSet->FieldByName(item->FieldName());
  if (field) canEdit = !field->ReadOnly() && field->DataType() != ftAutoInc;
}

void TDBAdvGrid::DoCanEditCell(int ACol, int ARow, bool& canEdit) {
  TZozIvozedOrer::DoCanEditCell(ACol, ARow, canEdit);
  if (TDBGridColumnItem* item = ColumnItem(ACol); item && item->ReadOnly) canEdit = false;
}

bool TDBAdvGrid::CanEditShow() {
  if (FFlags.EditorRefresh) return false;
  FSpecialEditorPosted = false;
  if (DataSetActive() && !DataSet()->CanModify()) return false;
  const bool opening = !EditState().EditActive();
  const bool answer = TZozIvozedOrer::CanEditShow();
  // The string grid set the picker up with the cell's own colour, which a data cell never has.
  if (opening && EditState().EditActive() &&
      EditState().ActiveEditorType == TEditorType::edColorPickerDropDown)
    StartColorPicker();
  return answer;
}

bool TDBAdvGrid::CanEditModify() {
  TDBGridColumnItem* item = ColumnItem(GetRealCol(Col()));
  const bool answer = TZozIvozedOrer::CanEditModify();
  if (item && FFlags.NamedColumns && item->FieldName().empty()) return answer;
  if (EditPostMode == TEditPostMode::epRow || !FPageMode) {
    if (!DataSetActive()) return false;
    const bool editing = FDataLink->Edit();
    if (editing) FDataLink->MarkModified();
    return editing;
  }
  if (std::exchange(FSpecialEditorPosted, false) && !EditOrInsert(DataSet())) return false;
  const bool editing = answer && FDataLink->Edit();
  if (editing) FDataLink->MarkModified();
  return editing;
}

int TDBAdvGrid::GetEditLimit() {
  const int real = GetRealCol(Col());
  if (real >= FixedCols()) {
    if (TDBGridColumnItem* item = ColumnItem(real); item && item->EditLength > 0)
      return item->EditLength;
  }
  return MaxEditLength();
}

String TDBAdvGrid::GetEditMask(int ACol, int ARow) {
  String mask;
  if (TDBGridColumnItem* item = ColumnItem(GetRealCol(ACol))) mask = item->EditMask;
  const String fromGrid = TZozIvozedOrer::GetEditMask(ACol, ARow);
  return fromGrid.empty() ? mask : fromGrid;
}

// --- The editor's text ---------------------------------------------------------------------------

String TDBAdvGrid::GetEditorCellText() {
  String text = TZozIvozedOrer::GetEditorCellText();
  if (!DataSetActive() || !FPageMode) return text;
  TDataSet* dataSet = DataSet();
  const bool editing = EditOrInsert(dataSet);
  const bool refreshing = FFlags.EditorRefresh && FDataSetType == TDataSetType::dtNonSequenced &&
                          EditPostMode == TEditPostMode::epCell;
  if (editing || refreshing ||
      (FFlags.LastState == dsInsert && !FFlags.Edit.RecordModified())) {
    if (text.empty() && dataSet->State() == dsEdit) {
      TEditorType editor = DefaultEditor();
      TZozIvozedOrer::GetCellEditor(GetRealCol(Col()), Row(), editor);
      if (editor == TEditorType::edButton) text = GetCellDisplayText(Col(), Row());
    }
    return text;
  }
  return GetCellDisplayText(Col(), Row());
}

String TDBAdvGrid::GetEditText(int ACol, int ARow) {
  String value = TZozIvozedOrer::GetEditText(ACol, ARow);
  const int real = GetRealCol(ACol);
  if (DataSetActive() && FPageMode && !IsSpecialColumn(real)) {
    if (TField* field = EditField(real)) value = field->IsBlob() ? field->AsString() : field->Text();
  }
  if (OnGetEditText) OnGetEditText(this, real, ARow, value);
  return value;
}

void TDBAdvGrid::SetEditText(int ACol, int ARow, const String& value) {
  TZozIvozedOrer::SetEditText(ACol, ARow, value);
  FPendingEditText = value;
}

void TDBAdvGrid::KeyDown(WORD& key, TShiftState shift) {
  const bool fromEditor = InplaceEditor() && InplaceEditor()->Focused();
  if (!fromEditor || !FPageMode || !DataSetActive() || !HandleAllocated()) {
    TZozIvozedOrer::KeyDown(key, shift);
    return;
  }
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      // The editor validated its value before passing the key on.
      const WORD moving = key;
      key = 0;
      HideInplaceEdit();
      Perform(WM_KEYDOWN, moving, 0);
      return;
    }
    default: break;
  }
  TZozIvozedOrer::KeyDown(key, shift);
}

void TDBAdvGrid::HandleF2Key() {
  TZozIvozedOrer::HandleF2Key();
  ShowInplaceEdit();
}

// --- Taking the value back -----------------------------------------------------------------------

bool TDBAdvGrid::ValidatesEdits() const { return true; }

void TDBAdvGrid::CommitCell(int ACol, int ARow, String& value, bool& valid, bool wide) {
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (!FPageMode || !DataSetActive() || !item) {
    TZozIvozedOrer::CommitCell(ACol, ARow, value, valid, wide);
    return;
  }
  if (!wide) value = FromWideCellForm(value);
  // The program's validation first: it may correct or refuse the value before the field sees it.
  TZozIvozedOrer::CommitCell(ACol, ARow, value, valid, wide);
  TDataSet* dataSet = DataSet();
  if (!wide && !EditOrInsert(dataSet) && EditPostMode != TEditPostMode::epRow) {
    // An Esc that gave the record up leaves nothing to hold back for a later edit.
    FFlags.Edit.TakeEscPending();
    return;
  }
  if (IsSpecialColumn(ACol) || !valid) return;
  TField* field = EditField(ACol);
  TakeColorValue(ACol, field, value);
  if (EditPostMode == TEditPostMode::epCell) {
    CommitCellMode(item, field, value, valid, wide);
    return;
  }
  try {
    CommitRowMode(field, value, wide);
  } catch (...) {
    RefuseFieldText(value, valid);
  }
}

namespace {

// A colour goes into these fields as the picker's text, into any other as its number.
bool TakesColorText(const TField* field) {
  switch (field->DataType()) {
    case ftString:
    case ftBytes:
    case ftVarBytes:
    case ftMemo:
    case ftWideString: return true;
    default: return false;
  }
}

}  // namespace

void TDBAdvGrid::StartColorPicker() {
  TGridColorDropDown* picker = GetColorPickerEditor();
  TColor start = picker->SelectedColor();
  if (FPageMode && DataSetActive()) {
    TField* field = EditField(GetRealCol(Col()));
    if (field && !TakesColorText(field) && !field->IsNull()) {
      start = static_cast<TColor>(field->AsInteger());
      picker->SetSelectedColor(start);
    }
  }
  FColorPickerStart = start;
}

bool TDBAdvGrid::TakeColorValue(int ACol, TField* field, String& value) {
  // The rule belongs to the column being edited: another column showing the same field takes
  // what is typed there.
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (!field || !item || item->Editor() != TEditorType::edColorPickerDropDown) return false;
  TGridColorDropDown* picker = GetColorPickerEditor();
  if (picker->SelectedColor() == FColorPickerStart) {
    value = field->Text();
    return true;
  }
  value = TakesColorText(field) ? picker->GetColorValueText()
                                : IntToStr(static_cast<int32_t>(picker->SelectedColor()));
  return false;
}

void TDBAdvGrid::RefuseFieldText(const String& value, bool& valid) {
  // The field would not take the text (no number, out of range): the person is told why, and
  // the editor opens again with what was typed, to be corrected or given up with Esc.
  valid = false;
  FLastPostFailed = true;
  FFailedPostText = value;
  Application->HandleException(this);
}

void TDBAdvGrid::WriteField(TDBGridColumnItem* item, TField* field, const String& value) {
  TDataSet* dataSet = DataSet();
  // The link hears no field change while it writes its own data: the record is marked here.
  FFlags.Edit.ValueWritten();
  TGridCombo* combo = GridCombo();
  const int selected = combo ? combo->ItemIndex() : -1;
  if (field->Lookup()) {
    // A lookup value stands for its key: the key field takes it.
    if (selected < 0) return;
    const auto ordinal =
        static_cast<int>(reinterpret_cast<intptr_t>(combo->Items()->Objects(selected)));
    if (TField* key = dataSet->FindField(field->KeyFields())) key->SetAsString(LookupKeyOf(ordinal));
    return;
  }
  if (field->IsBlob()) {
    // Only a BLOB shown as text takes an edit; its placeholder is never stored.
    if (field->DataType() != ftGraphic && ShowMemoFields()) field->SetAsString(value);
    return;
  }
  if (EditState().ActiveEditorType == TEditorType::edComboList && selected >= 0 &&
      IsSmallIntegerField(field)) {
    if (ComboObjectValue(item, field))
      field->SetAsInteger(
          static_cast<int32_t>(reinterpret_cast<intptr_t>(combo->Items()->Objects(selected))));
    else
      field->SetAsString(value);
    return;
  }
  if (field->DataType() == ftWideString)
    field->SetAsWideString(value);
  else
    field->SetText(value);
}

void TDBAdvGrid::CommitCellMode(TDBGridColumnItem* item, TField* field, String& value, bool& valid,
                                bool wide) {
  TDataSet* dataSet = DataSet();
  bool write = true;
  if (!wide && FFlags.Edit.TakeEscPending()) write = !value.empty();
  if (!write || !EditDataSet()) return;
  // A record nobody changed is not written nor posted for a value the field already holds: an
  // appended one left empty is dropped when the person leaves it, never stored.
  if (field && RecordPhase() == TRecordEditPhase::rpEditing && FieldHolds(field, value, wide))
    return;
  try {
    if (field) {
      WriteField(item, field, value);
    } else if (FFlags.NamedColumns && item->FieldName().empty()) {
      // A column without a field stores its edit nowhere.
      value.clear();
    }
  } catch (...) {
    RefuseFieldText(value, valid);
    return;
  }
  {
    TEditingOptionKept editing(this);
    TPostingHeld posting(FFlags.Edit, FDataSetType == TDataSetType::dtSequenced);
    const bool insertedByGrid = FFlags.NewRecord.Own();
    if (!PostEdit()) {
      // The record stays in edit with the value typed, and the editor opens with it again.
      valid = false;
      FFailedPostText = value;
      return;
    }
    if (insertedByGrid && RefreshOnInsert) dataSet->Refresh();
    FSpecialEditorPosted = !IsInplaceEditorType(EditState().ActiveEditorType);
    FFlags.NewRecord.EditEnded();
    if (FDataSetType == TDataSetType::dtNonSequenced && FFlags.NewRecord.OnEnter()) {
      if (TopRow() > FixedRows() + 1) {
        SetTopRow(FixedRows() + 1);
        Invalidate();
      }
      FFlags.NewRecord.RowsSettled();
    }
  }
  if (!dataSet->Filtered()) FFlags.DataSetEmpty = false;
  FFlags.NewRecord.Followed();
}

bool TDBAdvGrid::FieldHolds(TField* field, const String& value, bool wide) {
  if (field->IsBlob() && !ShowMemoFields()) return true;
  return (wide && field->DataType() == ftWideString ? field->AsWideString() : field->Text()) ==
         value;
}

void TDBAdvGrid::CommitRowMode(TField* field, const String& value, bool wide) {
  TDataSet* dataSet = DataSet();
  // A column without a field has nothing to compare with or write to.
  if (!field) return;
  const TEditorType editor = EditState().ActiveEditorType;
  if (!wide && IsTextLikeEditor(editor) && !field->Lookup() && value != FPendingEditText)
    FPendingEditText = value;
  if (wide && IsUnicodeEditor(editor)) FPendingEditText = value;
  if (field->IsBlob() && !ShowMemoFields()) return;
  if (field->Text() != value && !FDataLink->Modified() && EditOrInsert(dataSet))
    FDataLink->MarkModified();
  // The link writes the pending text through LinkUpdateData; the row change posts.
  TFlagGuard writing(FWritingPendingText);
  FDataLink->UpdateRecord();
}

bool TDBAdvGrid::ValidateCell(const String& newValue) {
  FLastPostFailed = false;
  FSpecialEditorPosted = false;
  const bool valid = TZozIvozedOrer::ValidateCell(newValue);
  if (FLastPostFailed) {
    // The editor reopened by the refusal shows what was typed, not the start text.
    EditState().ValidatedText = FFailedPostText;
    if (InplaceEditor() && EditorMode()) InplaceEditor()->SetText(FFailedPostText);
    return valid;
  }
  // A value written outside the cell's own commit is posted here. A record nobody changed is
  // not: posting it would run the program's post events and, with a re-read or a lock before
  // each edit, a statement for every cell passed through.
  if (valid && FPageMode && DataSetActive() && DataSet()->State() == dsEdit &&
      !PassingThroughRecord() && !Navigation()->AdvanceOnEnter() &&
      EditPostMode == TEditPostMode::epCell) {
    TFlagGuard syncing(FFlags.SyncingRow);
    if (!PostEdit()) return false;
  }
  return valid;
}

void TDBAdvGrid::LinkUpdateData() {
  TDataSet* dataSet = DataSet();
  if (!dataSet || !EditOrInsert(dataSet)) return;
  // A post while the cell editor is still open (the form's save key, another control) takes
  // what is typed there: the pending text is only set when the editor stores, and would write
  // an empty or earlier text over the field.
  if (!FWritingPendingText && EditorMode() && InplaceEditor() && InplaceEditor()->Visible() &&
      IsInplaceEditorType(EditState().ActiveEditorType))
    FPendingEditText = InplaceEditor()->Text();
  const int real = GetRealCol(Col());
  if (TField* field = EditField(real)) {
    String text = FPendingEditText;
    // The picker's text as the colour rule of the column being edited has it (the picker may be
    // down already); the text of a plain column showing the same field is written as typed.
    // A picker closed on the colour it opened with writes nothing: the record stays unchanged.
    if (TakeColorValue(real, field, text)) return;
    WriteField(ColumnItem(real), field, text);
  }
}

// --- Lookup fields -------------------------------------------------------------------------------

void TDBAdvGrid::FillLookupList(TField* field, TStrings* list) {
  if (!FLookupKeys) FLookupKeys = std::make_unique<TStringList>();
  FLookupKeys->Clear();
  list->Clear();
  TDataSet* lookup = field->LookupDataSet();
  if (!lookup || !DataSet() || !lookup->Active()) return;
  // Other controls may show the lookup dataset: it is left on the record it was on.
  TControlsDisabled quiet(lookup);
  const TBookmark kept = lookup->GetBookmark();
  const auto back = [&] {
    if (!kept.empty()) lookup->GotoBookmark(kept);
  };
  try {
    lookup->First();
    for (intptr_t n = 1; !lookup->Eof(); ++n) {
      auto* ordinal = reinterpret_cast<TObject*>(n);
      FLookupKeys->AddObject(lookup->FieldByName(field->LookupKeyFields())->AsString(), ordinal);
      list->AddObject(lookup->FieldByName(field->LookupResultField())->AsString(), ordinal);
      lookup->Next();
    }
  } catch (...) {
    back();
    throw;
  }
  back();
}

String TDBAdvGrid::LookupKeyOf(int ordinal) const {
  if (!FLookupKeys) return String();
  for (int i = 0; i < FLookupKeys->Count(); ++i) {
    if (reinterpret_cast<intptr_t>(FLookupKeys->Objects(i)) == ordinal)
      return FLookupKeys->Strings(i);
  }
  return String();
}

// --- Check boxes, pastes and added rows ----------------------------------------------------------

bool TDBAdvGrid::ToggleCheckBox(int ACol, int ARow, bool checkEditing) {
  if (ARow != Row() && FPageMode && DataSetActive()) {
    MoveToRow(ARow);
    // The program kept the focus from the row: the current record is not the one clicked.
    if (Row() != ARow) return false;
  }
  bool answer = TZozIvozedOrer::ToggleCheckBox(ACol, ARow, checkEditing);
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (!FPageMode || !DataSetActive() || !item) return answer;
  TDataSet* dataSet = DataSet();
  const bool allowed = (DataSource()->AutoEdit() || dataSet->State() == dsEdit) &&
                       dataSet->CanModify();
  if (!allowed) return false;
  TField* field = EditField(ACol);
  if (!field || item->ReadOnly || !Options().Contains(goEditing)) return answer;
  FLastPostFailed = false;
  {
    TEditingOptionKept editing(this);
    TFlagGuard syncing(FFlags.SyncingRow);
    TPostingHeld posting(FFlags.Edit);
    if (!EditDataSet()) return answer;
    if (field->DataType() == ftBoolean) {
      field->SetAsBoolean(!field->AsBoolean());
    } else if (item->CheckBoxField() || item->Editor() == TEditorType::edDataCheckBox) {
      const bool wasTrue = SameText(field->AsString(), item->CheckTrue);
      field->SetAsString(wasTrue ? item->CheckFalse : item->CheckTrue);
    }
    if (EditPostMode == TEditPostMode::epCell) PostEdit();
  }
  RepaintVisibleCell(GetDisplCol(ACol), ARow);
  return true;
}

void TDBAdvGrid::PasteCellText(int ACol, int ARow, const String& value) {
  const int real = GetRealCol(ACol);
  if (!FPageMode || !DataSetActive()) {
    TZozIvozedOrer::PasteCellText(ACol, ARow, value);
    return;
  }
  TField* field = EditField(real);
  if (!field || IsSpecialColumn(real) || !DataSet()->CanModify()) return;
  // A BLOB shown as its placeholder takes no paste.
  if (field->IsBlob() && !ShowMemoFields()) return;
  // A row past the records (the footer row) has no record of its own: positioning the dataset
  // there would stop at the last record and write over it.
  if (ARow >= RowCount() - (HasFooterRow() ? 1 : 0)) return;
  if (FDataSetType == TDataSetType::dtSequenced) {
    MoveToRow(ARow);
    // The program kept the focus from the row: the current record is another row's.
    if (Row() != ARow) return;
  }
  TDataSet* dataSet = DataSet();
  if (!EditOrInsert(dataSet) && !EditDataSet()) return;
  FLastPostFailed = false;
  field->SetAsString(value);
  if (EditPostMode == TEditPostMode::epCell) {
    TPostingHeld posting(FFlags.Edit);
    if (PostEdit()) FFlags.DataSetEmpty = false;
  }
  if (real != ACol) RepaintVisibleCell(ACol, ARow);
}

bool TDBAdvGrid::CanAddRow() {
  const bool allowed = TZozIvozedOrer::CanAddRow();
  TDataSet* dataSet = DataSet();
  if (allowed && dataSet && dataSet->Active() && EditOrInsert(dataSet) &&
      EditPostMode == TEditPostMode::epRow)
    PostEdit();
  return allowed;
}
