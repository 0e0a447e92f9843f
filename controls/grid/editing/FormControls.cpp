// The controls the grid shows outside its normal cell editing: the edit and the combo over a
// CONTROL tag of a cell's markup, whose value goes back into the tag when they lose the focus,
// and the transparent edit and combo over a header cell (or the filter row's cell).
#include "controls/grid/editing/FormControls.h"

#include "controls/grid/core/AdvGrid.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowStyles.h"

namespace {

// Tag types are compared as upper-case text, so a type spelled "edit" would not match.
// ShowHTMLFormControl and EndHTMLFormControlEdit both ask here, so a new edit-like type added to
// this list opens and is read back through the same control.
bool IsEditType(const String& type) {
  return type == u"EDIT" || type == u"PASSWORD" || type == u"MASK";
}

// Whether the grid is being torn down: its controls lose the focus then, and nothing is stored.
bool GridGoing(TZozIvozedOrer* grid) {
  return !grid || grid->ComponentState().Contains(csDestroying);
}

// The grid becomes owner as well as parent, so the control is freed with it. Visibility is
// switched off before the parent is set, so the control does not flash up on the grid.
template <class T>
T* MakeHiddenControl(TZozIvozedOrer* grid) {
  auto* control = new T(grid);
  control->SetVisible(false);
  control->SetParent(grid);
  return control;
}

}  // namespace

// --- The controls -------------------------------------------------------------------------------

TControlEdit::TControlEdit(TComponent* owner)
    : TMaskEdit(owner), FGrid(dynamic_cast<TZozIvozedOrer*>(owner)) {}

// Claiming Tab keeps the form from using it to move the focus, and the character then arrives in
// KeyPress. Enter is answered with 0 without asking the base class, so the edit lays no claim to
// it before the form.
void TControlEdit::Dispatch(TMessage& message) {
  if (message.Msg == CM_WANTSPECIALKEY) {
    if (message.CharCode() == VK_TAB) {
      message.Result = 1;
      return;
    }
    if (message.CharCode() == VK_RETURN) {
      message.Result = 0;
      return;
    }
  }
  TMaskEdit::Dispatch(message);
}

void TControlEdit::KeyPress(char16_t& key) {
  // An incomplete mask is refused here as it is when the focus leaves: the error shows and the
  // edit stays open, before anything is written into the cell.
  if ((key == VK_RETURN || key == VK_TAB) && FGrid && IsMasked()) ValidateEdit();
  // Characters are compared with virtual key codes, which works because Enter is 13 and Tab is 9
  // in both.
  if (key == VK_RETURN && FGrid) {
    key = 0;
    // The edit is ended before the focus moves. Losing the focus calls EndHTMLFormControlEdit
    // again through OnExit, and that second call returns at once because Editing is already false.
    FGrid->EndHTMLFormControlEdit();
    if (FGrid->CanFocus()) FGrid->SetFocus();
    return;
  }
  if (key == VK_TAB && FGrid) {
    key = 0;
    FGrid->FormControlTab();
    return;
  }
  TMaskEdit::KeyPress(key);
}

// FGrid is null when the owner is not a grid; Enter and Tab then go to the base class like other
// characters.
TControlCombo::TControlCombo(TComponent* owner)
    : TAsgComboBox(owner), FGrid(dynamic_cast<TZozIvozedOrer*>(owner)) {}

void TControlCombo::Dispatch(TMessage& message) {
  if (message.Msg == CM_WANTSPECIALKEY && message.CharCode() == VK_TAB) {
    message.Result = 1;
    return;
  }
  TAsgComboBox::Dispatch(message);
}

void TControlCombo::KeyPress(char16_t& key) {
  if (key == VK_RETURN && FGrid) {
    key = 0;
    FGrid->EndHTMLFormControlEdit();
    if (FGrid->CanFocus()) FGrid->SetFocus();
    return;
  }
  if (key == VK_TAB && FGrid) {
    key = 0;
    FGrid->FormControlTab();
    return;
  }
  TAsgComboBox::KeyPress(key);
}

// A new style can bring a new inner edit window, so the remembered one is forgotten and the search
// runs again. With the style unchanged the pointer stays, and HookTypingEdit does not wrap the
// same edit a second time.
void TControlCombo::SetOpenStyle(TComboBoxStyle value) {
  if (value != Style()) FHookedEdit = nullptr;
  SetStyle(value);
  HookTypingEdit();
}

// In an editable combo the typing goes to a child window, so the combo's own Dispatch does not see
// that window's key messages. The child's window procedure is wrapped here, and what the wrapper
// does not swallow goes on to the procedure it had before.
void TControlCombo::HookTypingEdit() {
  for (int i = 0; i < ControlCount(); ++i) {
    auto* edit = dynamic_cast<TWinControl*>(Controls(i));
    if (!edit || edit == FHookedEdit) continue;
    // The hook outlives nothing of the combo: the edit may get messages while it is destroyed.
    TWndMethod own = edit->WindowProc();
    edit->SetWindowProc([own](TMessage& message) {
      // The character that follows brings the Tab to KeyPress; the key-down does nothing.
      if (message.Msg == WM_KEYDOWN && message.CharCode() == VK_TAB) return;
      own(message);
    });
    // Remembering the edit prevents a wrapper around a wrapper on the next call.
    FHookedEdit = edit;
  }
}

TGridTransEdit::TGridTransEdit(TComponent* owner)
    : TCustomEdit(owner), FGrid(dynamic_cast<TZozIvozedOrer*>(owner)) {
  SetBorderStyle(bsNone);
}

// The base class fills the parameters first; the transparent style is then added to its flags, so
// that the cell behind is painted before the edit.
void TGridTransEdit::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  params.ExStyle |= WS_EX_TRANSPARENT;
}

void TGridTransEdit::KeyPress(char16_t& key) {
  if (key == VK_RETURN) {
    key = 0;
    DoneEdit();
    return;
  }
  TCustomEdit::KeyPress(key);
}

// A hidden edit has already been ended, so a late loss of focus must not store its text again.
void TGridTransEdit::DoExit() {
  TCustomEdit::DoExit();
  if (Visible() && !GridGoing(FGrid)) DoneEdit();
}

// Returns false when the validation refused the text and the edit stays open. True also covers a
// nested call and an edit without a grid, where nothing is stored.
bool TGridTransEdit::DoneEdit() {
  // Hiding the edit takes its focus away, which comes back here.
  if (FEnding || !FGrid) return true;
  FEnding = true;
  const bool done = FGrid->DoneFixedEdit(this, FCol, FRow, Text(), FilterEditMode);
  FEnding = false;
  return done;
}

TGridTransCombo::TGridTransCombo(TComponent* owner)
    : TCustomComboBox(owner), FGrid(dynamic_cast<TZozIvozedOrer*>(owner)) {}

void TGridTransCombo::CreateParams(TCreateParams& params) {
  TCustomComboBox::CreateParams(params);
  params.ExStyle |= WS_EX_TRANSPARENT;
}

// Enter is swallowed without ending the edit. The combo's value is stored when the focus leaves or
// when EndFixedCellEdit is called.
void TGridTransCombo::KeyPress(char16_t& key) {
  if (key == VK_RETURN) {
    key = 0;
    return;
  }
  TCustomComboBox::KeyPress(key);
}

void TGridTransCombo::DoExit() {
  TCustomComboBox::DoExit();
  if (Visible() && !GridGoing(FGrid)) DoneEdit();
}

// FEnding stops the nested call that comes when DoneFixedEdit hides the combo and DoExit runs. The
// filter flag is fixed at false because OpenFixedCellEditor uses the edit for the filter row.
bool TGridTransCombo::DoneEdit() {
  if (FEnding || !FGrid) return true;
  FEnding = true;
  const bool done = FGrid->DoneFixedEdit(this, FCol, FRow, Text(), false);
  FEnding = false;
  return done;
}

// --- The grid's side: HTML form controls -----------------------------------------------------------

void TZozIvozedOrer::CreateFormControls() {
  FControlEdit = MakeHiddenControl<TControlEdit>(this);
  FControlCombo = MakeHiddenControl<TControlCombo>(this);
  FTransEdit = MakeHiddenControl<TGridTransEdit>(this);
  FTransCombo = MakeHiddenControl<TGridTransCombo>(this);
}

// Opens the shared edit or combo over a tag. Other types, such as BUTTON or CHECK, return before
// FFormControl is touched, so callers may pass any type.
void TZozIvozedOrer::ShowHTMLFormControl(const String& text, const String& ctrlType, int ARow,
                                         int ACol, int realCol, const TRect& rect,
                                         const String& ctrlValue, const String& ctrlID) {
  if (!FControlEdit) return;
  const bool edit = IsEditType(ctrlType);
  if (!edit && ctrlType != u"COMBO") return;
  // This record is what EndHTMLFormControlEdit later works from. It holds the shown column for
  // events and the real column for storing, and it must be filled before the control gets the
  // focus.
  FFormControl = {ACol, realCol, ARow, ctrlID, ctrlType, ctrlValue, true};
  const int maxLen = GetHtmlControlMaxLen(text, ctrlID);
  if (edit) {
    TControlEdit* e = FControlEdit;
    e->SetWidth(0);
    // One edit serves all three types, so password character and mask are set on every opening;
    // otherwise a plain edit would inherit them from the tag opened before. The mask comes before
    // the text, which is entered under it.
    e->SetPasswordChar(ctrlType == u"PASSWORD" ? u'*' : u'\0');
    e->SetEditMask(ctrlType == u"MASK" ? GetHtmlControlInfo(text, ctrlID) : String());
    e->OnExit = [this](TObject*) { EndHTMLFormControlEdit(); };
    e->SetText(ctrlValue);
    e->SetBorderStyle(bsNone);
    // For a tag rectangle from 100 to 200 across with its top at 20, the edit starts at 101, 28
    // and is 96 wide and 14 high.
    e->SetBounds(rect.Left + 1, rect.Top + 8, rect.Right - rect.Left - 4, 14);
    e->SetMaxLength(maxLen);
    e->SetParent(this);
    e->SetVisible(true);
    e->BringToFront();
    e->SetFocus();
    return;
  }
  TControlCombo* c = FControlCombo;
  c->IsWinXP = IsWinXP();
  c->SetWidth(0);
  c->SetFlat(false);
  c->SetBounds(rect.Left - 1, rect.Top + 4, rect.Right - rect.Left, c->Height());
  c->OnSelect = [this](TObject* sender) { ControlComboSelect(sender); };
  c->SetParent(this);
  c->Items()->Clear();
  // Defaults for a grid without a list handler: an editable combo, no items and eight rows. The
  // handler may change them, so the style and the row count are applied after it has run.
  bool editable = true;
  int dropCount = 8;
  if (OnControlComboList)
    OnControlComboList(this, ARow, ACol, ctrlID, ctrlType, ctrlValue, c->Items(), editable,
                       dropCount);
  c->SetOpenStyle(editable ? csDropDown : csDropDownList);
  // A value missing from the items gives index -1. An editable combo still shows it through
  // SetText; for a list combo, EndHTMLFormControlEdit falls back on the opening value.
  const int index = c->Items()->IndexOf(ctrlValue);
  c->SetItemIndex(index);
  c->SetText(ctrlValue);
  c->SetDropDownCount(dropCount);
  c->OnExit = [this](TObject*) { EndHTMLFormControlEdit(); };
  // A combo's height includes its drop-down part. With 8 rows of 16 pixels this gives 16 * 10 =
  // 160, two rows more than the list asks for.
  c->SetBounds(c->Left(), c->Top(), c->Width(), c->ItemHeight() * (dropCount + 2));
  c->SetMaxLength(maxLen);
  c->SetVisible(true);
  c->SetDroppedDown(true);
  c->SetFocus();
}

void TZozIvozedOrer::ControlComboSelect(TObject*) {
  if (!OnControlComboSelect || !FControlCombo) return;
  const int index = FControlCombo->ItemIndex();
  const String item =
      index >= 0 && index < FControlCombo->Items()->Count() ? FControlCombo->Items()->Strings(index)
                                                            : String();
  // The form control events pass the row before the column, unlike OnEditChange and OnComboChange.
  OnControlComboSelect(this, FFormControl.Row, FFormControl.Col, index, FFormControl.Id, item);
}

// Takes the value out of the open control, writes it into the tag inside the cell's text and hides
// the control. With nothing open it does nothing, so callers may call it at any time.
void TZozIvozedOrer::EndHTMLFormControlEdit() {
  if (!FFormControl.Editing || GridGoing(this)) return;
  // Cleared first, because hiding the control below takes its focus and OnExit calls this method
  // again.
  FFormControl.Editing = false;
  TWinControl* control = nullptr;
  String value;
  if (IsEditType(FFormControl.Type)) {
    value = FControlEdit->Text();
    control = FControlEdit;
  } else {
    value = FControlCombo->Text();
    control = FControlCombo;
    // A list combo shows no text outside its items: closed with none chosen, the value the
    // control had stays rather than becoming empty.
    if (FControlCombo->Style() == csDropDownList && FControlCombo->ItemIndex() < 0)
      value = FFormControl.OpenValue;
  }
  // The cell may have gone since the control opened; its text is then left alone. The column is
  // a real one: hidden columns count.
  if (FFormControl.RealCol < AllColCount() && FFormControl.Row < RowCount()) {
    String text = GetCellText(FFormControl.RealCol, FFormControl.Row);
    if (SetHtmlControlValue(text, FFormControl.Id, value))
      SetCellText(FFormControl.RealCol, FFormControl.Row, text);
  }
  if (control == FControlCombo) FControlCombo->SetDroppedDown(false);
  control->SetVisible(false);
  // The event comes even when the cell has gone or the tag was not changed, and it needs Type,
  // which is therefore cleared after it.
  if (OnControlEditDone)
    OnControlEditDone(this, FFormControl.Row, FFormControl.Col, FFormControl.Id,
                      FFormControl.Type, value);
  FFormControl.Type.clear();
}

void TZozIvozedOrer::FormControlTab() {
  // A copy is needed, since ending the edit clears the type and the handlers it calls may open
  // another control and overwrite the record.
  const TFormControlState was = FFormControl;
  EndHTMLFormControlEdit();
  if (FNavigation->AdvanceAuto()) {
    if (CanFocus()) SetFocus();
    AdvanceAfterEdit(was.Col, was.Row, false, false, true, false, true);
    return;
  }
  FocusCellControl(was.Col, was.Row, was.Id);
}

// Opens the control that follows ctrlID in the cell. The text is read anew, so it holds the value
// just stored by FormControlTab. If there is no next control, or the hit-test does not find it,
// the focus goes to the grid.
void TZozIvozedOrer::FocusCellControl(int ACol, int ARow, const String& ctrlID) {
  const int real = GetRealCol(ACol);
  const String text = GetCellText(real, ARow);
  const String next = NextHtmlControl(text, ctrlID);
  THtmlRenderResult hit;
  if (!next.empty()) {
    // The control's place: the hit-test finds the tag by its ID wherever it is drawn.
    const TRect r = CellMarkupRect(ACol, ARow);
    THtmlRenderOptions options;
    options.HitTest = true;
    options.Images = GetCellImages(real, ARow);
    options.PictureContainer = FPictureContainer;
    options.UrlColor = URLColor();
    hit.ControlId = next;
    // The font is prepared before rendering because the positions found by the hit-test depend on
    // the text's size.
    PrepareCellTextFont(Canvas(), ACol, ARow);
    RenderHtmlText(Canvas(), text, r, options, hit);
  }
  if (next.empty() || hit.AnchorOut != u"ctrl") {
    if (CanFocus()) SetFocus();
    return;
  }
  ShowHTMLFormControl(text, hit.ControlTypeOut, ARow, ACol, real, hit.ControlRectOut,
                      hit.ControlValueOut, next);
}

void TZozIvozedOrer::FocusCellControlKey() {
  if (HasHtmlControl(GetCellText(GetRealCol(Col()), Row()))) FocusCellControl(Col(), Row(), u"");
}

// Returns true when the press hit a control in an editable cell, even if no editor opens for its
// type. False leaves the press to the caller.
bool TZozIvozedOrer::PressHtmlFormControl(int ACol, int ARow, const THtmlRenderResult& hit) {
  if (hit.AnchorOut != u"ctrl") return false;
  const int real = GetRealCol(ACol);
  if (!Options().Contains(goEditing) || IsCellReadOnly(real, ARow)) return false;
  bool canEdit = true;
  DoCanEditCell(ACol, ARow, canEdit);
  if (!canEdit) return false;
  // The open control is ended before the cell's text is read. Both may belong to the same cell,
  // and an older copy of the text would overwrite the value just stored.
  EndHTMLFormControlEdit();
  const String& type = hit.ControlTypeOut;
  String text = GetCellText(real, ARow);
  String value = hit.ControlValueOut;
  if (type == u"BUTTON") {
    FPressedControl = {ACol, ARow};
    RepaintCell(ACol, ARow);
  } else if (type == u"CHECK") {
    // Any value other than TRUE, in whatever case, turns to TRUE: "true" gives FALSE, while an
    // empty value gives TRUE.
    value = UpperCase(value) == u"TRUE" ? u"FALSE" : u"TRUE";
    if (SetHtmlControlValue(text, hit.ControlId, value)) SetCellText(real, ARow, text);
  } else if (type == u"RADIO") {
    // The reset and the new choice are made in the local text and stored once, so the cell never
    // holds the state between them.
    text = ResetHtmlRadioButtons(text);
    value = u"TRUE";
    SetHtmlControlValue(text, hit.ControlId, value);
    SetCellText(real, ARow, text);
  }
  if (OnControlClick) OnControlClick(this, ARow, ACol, hit.ControlId, type, value);
  ShowHTMLFormControl(text, type, ARow, ACol, real, hit.ControlRectOut, value, hit.ControlId);
  return true;
}

// --- The grid's side: the fixed-cell editors ----------------------------------------------------

bool TZozIvozedOrer::EndFixedCellEdit() {
  if (FTransEdit && FTransEdit->Visible()) return FTransEdit->DoneEdit();
  if (FTransCombo && FTransCombo->Visible()) return FTransCombo->DoneEdit();
  return true;
}

// Places the transparent edit or combo over a fixed cell. The editors and FFixedEditCell hold the
// real column, whereas the rectangle is taken from the shown one.
void TZozIvozedOrer::OpenFixedCellEditor(int ACol, int ARow, bool filterMode,
                                         TGridFixedCellEditor kind, TStrings* values) {
  if (!FTransEdit) return;
  const int real = GetRealCol(ACol);
  // Set before the text is loaded, so that a change event raised by the loading already names this
  // cell.
  FFixedEditCell = {real, ARow};
  TRect r = CellRect(ACol, ARow);
  // A cell rectangle of 0, 0, 100, 22 shrinks to 1, 1, 99, 21 and its top moves to 3; in filter
  // mode the left edge then moves to 20.
  InflateRect(r, -1, -1);
  r.Top += 2;
  if (filterMode) {
    // Past the filter-type box at the cell's left.
    r.Left += 19;
    kind = TGridFixedCellEditor::fceEdit;
  }
  const String text = GetCellText(real, ARow);
  if (kind == TGridFixedCellEditor::fceEdit) {
    TGridTransEdit* e = FTransEdit;
    e->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    e->SetColor(filterMode ? FFilterEdit->Color() : FixedColor());
    e->OnChange = [this](TObject* sender) { FixedEditChange(sender); };
    e->SetText(text);
    e->SetCol(real);
    e->SetRow(ARow);
    e->FilterEditMode = filterMode;
    e->SetVisible(true);
    e->BringToFront();
    e->SetFocus();
    return;
  }
  TGridTransCombo* c = FTransCombo;
  c->SetBounds(r.Left - 1, r.Top - 1, r.Right - r.Left + 1, r.Bottom - r.Top);
  c->SetStyle(kind == TGridFixedCellEditor::fceComboEdit ? csDropDown : csDropDownList);
  c->Items()->Assign(values);
  c->OnChange = [this](TObject* sender) { FixedEditChange(sender); };
  c->OnSelect = [this](TObject* sender) { FixedComboSelect(sender); };
  c->SetText(text);
  // A list combo shows one of its items, so the choice is made by index; a text that is not among
  // them selects nothing.
  if (kind == TGridFixedCellEditor::fceComboList) c->SetItemIndex(c->Items()->IndexOf(text));
  c->SetCol(real);
  c->SetRow(ARow);
  c->SetVisible(true);
  c->BringToFront();
  c->SetFocus();
}

void TZozIvozedOrer::FixedEditChange(TObject* sender) {
  if (!OnEditChange) return;
  String text;
  if (sender == FTransEdit) text = FTransEdit->Text();
  if (sender == FTransCombo) text = FTransCombo->Text();
  OnEditChange(this, FFixedEditCell.X, FFixedEditCell.Y, text);
}

void TZozIvozedOrer::FixedComboSelect(TObject*) {
  const int index = FTransCombo->ItemIndex();
  const String item =
      index >= 0 && index < FTransCombo->Items()->Count() ? FTransCombo->Items()->Strings(index)
                                                          : String();
  if (OnComboChange) OnComboChange(this, FFixedEditCell.X, FFixedEditCell.Y, index, item);
}

// Validates the text and stores it by real column. False means that it was refused and the editor
// is still open, which EndFixedCellEdit passes on to its caller.
bool TZozIvozedOrer::DoneFixedEdit(TWinControl* control, int realCol, int ARow, String text,
                                   bool filterMode) {
  bool valid = true;
  if (OnCellValidate) OnCellValidate(this, realCol, ARow, text, valid);
  if (!valid) {
    // The refused value stays in the editor, on its cell, which becomes the grid's cell.
    SetCol(GetDisplCol(realCol));
    SetRow(ARow);
    control->SetVisible(true);
    if (!control->Focused() && control->CanFocus()) control->SetFocus();
    return false;
  }
  // This event runs before the cell is written, so a handler that reads the cell still finds the
  // old text.
  if (OnEditingDone) OnEditingDone(this);
  // Asked before hiding, which takes the focus away. If the user has already moved to another
  // control, the grid must not pull the focus back.
  const bool hadFocus = control->Focused();
  // The handlers above may have removed the column or row, so the bounds are checked at the moment
  // of storing.
  if (realCol >= 0 && realCol < AllColCount() && ARow >= 0 && ARow < RowCount()) {
    SetCellText(realCol, ARow, text);
    if (filterMode) FilterEditApply(realCol, TFilterType::ftNone);
  }
  control->SetVisible(false);
  FFixedEditCell = {-1, -1};
  if (hadFocus && CanFocus()) SetFocus();
  return true;
}
