// Placing, filling and showing the date, time and date-time pickers and the wide-text editors
// over a cell.
#include <vector>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/Editors.h"
#include "platform/win/WinApi.h"

namespace {

// The date a text names, through the application's conversion when it has one; a text that
// does not convert gives the current date and time and never raises.
TDateTime DateOfText(TZozIvozedOrer* grid, const String& text) {
  TDateTime date = Now();
  if (text.empty()) return date;
  try {
    // A handler replaces the built-in conversion altogether; TryStrToDateTime is not tried after
    // it.
    if (grid->OnCustomStrToDate) {
      grid->OnCustomStrToDate(grid, text, date);
    } else if (!TryStrToDateTime(text, date)) {
      // Set again so that the result does not depend on what the failed conversion left in the
      // variable.
      date = Now();
    }
  } catch (...) {
    date = Now();
  }
  return date;
}

}  // namespace

// Shares its picker with SetUpTimePicker, so the kind has to be set on every opening; otherwise
// the picker would keep the one from the last edit.
void TZozIvozedOrer::SetUpDatePicker(const TEditorPlace& place) {
  TGridDatePicker* picker = GetDatePickerEditor();
  picker->SetParent(this);
  picker->Recreate();
  TDateTime date = DateOfText(this, GetEditText(place.Col, place.Row));
  // A limit of 0 means no limit, and 1 is one day. With a maximum of 45000, 45010 becomes 44999
  // and 45000 stays. With a minimum of 44000, both 43990 and 44000 become 44001. The minimum is
  // tested last, on the date already adjusted to the maximum.
  if (picker->MaxDate() != 0 && date > picker->MaxDate()) date = picker->MaxDate() - 1;
  if (picker->MinDate() != 0 && date <= picker->MinDate()) date = picker->MinDate() + 1;
  picker->SetDateTime(date);
  picker->SetKind(dtkDate);
  picker->SetDateMode(FEditState.ActiveEditorType == TEditorType::edDateEditUpDown ? dmUpDown
                                                                                   : dmComboBox);
  // Called once value, kind and mode are set, so changes made there to the picker are not
  // overwritten by them.
  GetEditorProp(place.RealCol, place.Row, FEditState.EditLink);
  picker->SetBounds(place.R.Left, place.R.Top, place.W,
                    picker->Height() != place.H ? place.H : picker->Height());
  picker->SetEnabled(true);
  picker->SetVisible(true);
  picker->SetColor(place.Color);
  FEditState.EditorShown();
  picker->SetFocus();
  // F4 is the key that opens the calendar of a date picker. It is handled at once, while the
  // character below is only queued.
  if (FMouseActions->DirectDateDrop()) picker->Perform(WM_KEYDOWN, VK_F4, 0);
  PostPendingChar(picker);
  FEditState.ActiveEditorControl = picker;
}

void TZozIvozedOrer::SetUpTimePicker(const TEditorPlace& place) {
  TGridDatePicker* picker = GetDatePickerEditor();
  picker->SetParent(this);
  picker->Recreate();
  const String text = GetEditText(place.Col, place.Row);
  TDateTime time = Now();
  // An empty cell keeps the current time set above, and text that is no time falls back to it as
  // well.
  if (!text.empty() && !TryStrToTime(text, time)) time = Now();
  picker->SetDateTime(time);
  picker->SetKind(dtkTime);
  picker->SetBounds(place.R.Left, place.R.Top, place.W, place.H);
  picker->SetEnabled(true);
  picker->SetVisible(true);
  picker->SetColor(place.Color);
  GetEditorProp(place.RealCol, place.Row, FEditState.EditLink);
  FEditState.EditorShown();
  picker->SetFocus();
  FEditState.ActiveEditorControl = picker;
}

void TZozIvozedOrer::SetUpDateTimePicker(const TEditorPlace& place) {
  TGridDateTimePicker* picker = GetDateTimePickerEditor();
  picker->SetParent(this);
  const String text = GetEditText(place.Col, place.Row);
  TDateTime value = Now();
  if (!text.empty() && !TryStrToDateTime(text, value)) value = Now();
  // The grid keeps the value the picker starts from, which is the current date and time when the
  // cell is empty or unreadable.
  FEditDateTime = value;
  picker->SetDateTime(value);
  picker->SetKind(TAdvDateTimeKind::dkDateTime);
  picker->SetBorderStyle(bsNone);
  // The picker may be taller than the cell but not lower: a height of 24 stays 24 in a cell of 20
  // and becomes 30 in a cell of 30.
  picker->SetBounds(place.R.Left, place.R.Top, place.W,
                    picker->Height() < place.H ? place.H : picker->Height());
  GetEditorProp(place.RealCol, place.Row, FEditState.EditLink);
  picker->SetEnabled(true);
  picker->SetVisible(true);
  picker->SetColor(place.Color);
  FEditState.EditorShown();
  picker->SetFocus();
}

void TZozIvozedOrer::SetUpUniEdit(const TEditorPlace& place) {
  String text = GetCellWideText(place.RealCol, place.Row);
  // The event comes before any editor is filled, so the text it leaves is the one edited.
  if (OnGetEditWideText) OnGetEditWideText(this, place.RealCol, place.Row, text);
  TWinControl* control = nullptr;
  switch (FEditState.ActiveEditorType) {
    case TEditorType::edUniEditBtn:
      FGridUniEditBtn->Recreate();
      FGridUniEditBtn->SetBounds(place.R.Left, place.R.Top, place.W, place.H);
      FGridUniEditBtn->SetText(text);
      control = FGridUniEditBtn;
      break;
    case TEditorType::edUniMemo:
    case TEditorType::edUniEdit: {
      const bool memo = FEditState.ActiveEditorType == TEditorType::edUniMemo;
      // Memo and single-line edit are placed and filled through their common base; only Recreate
      // is called on the concrete control.
      AsgUni::TCustomUNIEdit* edit = memo ? static_cast<AsgUni::TCustomUNIEdit*>(FGridUniMemo)
                                          : static_cast<AsgUni::TCustomUNIEdit*>(FGridUniEdit);
      if (memo)
        FGridUniMemo->Recreate();
      else
        FGridUniEdit->Recreate();
      // Inset like the cell's text, so the text does not jump when the editor opens.
      edit->SetBounds(place.R.Left + CellTextInset.X + 1, place.R.Top + CellTextInset.Y + 1,
                      place.W - GetHorzTextPadding() - 2, place.H - GetVertTextPadding() - 2);
      edit->SetText(text);
      control = edit;
      break;
    }
    // Nothing has been shown or recorded yet, so another editor type leaves the edit state as it
    // was.
    default: return;
  }
  control->SetVisible(true);
  control->SetEnabled(true);
  control->SetColor(place.Color);
  // Takes the font the canvas holds at this moment, so the canvas must already carry the cell's
  // font.
  control->Font()->Assign(Canvas()->Font());
  FEditState.EditorShown();
  control->SetFocus();
  // With everything selected, the character posted below replaces the old text, as typing over a
  // selection does.
  if (FEditState.ActiveEditorType == TEditorType::edUniMemo && !text.empty())
    FGridUniMemo->SelectAll();
  PostPendingChar(control);
  FEditState.ActiveEditorControl = control;
}

void TZozIvozedOrer::SetUpUniCombo(const TEditorPlace& place) {
  TGridUniCombo* combo = FGridUniCombo;
  const bool listStyle = FEditState.ActiveEditorType == TEditorType::edUniComboList;
  // The style change rebuilds the control's window: the list is carried across it.
  AsgUni::TComboBoxStrings* items = combo->Items();
  // The two vectors run in parallel: objects[i] belongs to strings[i]. Only the object pointers
  // are carried, not copies of the objects.
  std::vector<String> strings;
  std::vector<TObject*> objects;
  for (int i = 0; i < items->Count(); ++i) {
    strings.push_back(items->Strings(i));
    objects.push_back(items->Objects(i));
  }
  combo->SetBounds(place.R.Left, place.R.Top, 0, 0);
  combo->SetDroppedDown(false);
  combo->SetEnabled(true);
  combo->SetStyle(listStyle ? csDropDownList : csDropDown);
  // Cleared first, so that items which outlived the style change do not appear twice.
  items->Clear();
  for (size_t i = 0; i < strings.size(); ++i) items->AddObject(strings[i], objects[i]);

  String text = GetCellWideText(place.RealCol, place.Row);
  if (OnGetEditWideText) OnGetEditWideText(this, place.RealCol, place.Row, text);
  if (listStyle) combo->SetItemIndex(items->IndexOf(text));
  // Reached with no selection, as when the text is not in the list. A DefaultComboIndex of -1
  // means none was given, and the first item is taken.
  if (combo->ItemIndex() < 0)
    combo->SetItemIndex(FEditState.DefaultComboIndex == -1 ? 0 : FEditState.DefaultComboIndex);
  // This combo box's height is its closed box, not the box with its list: the list's extent
  // comes from DropDownCount, so the box takes the cell's height.
  combo->SetBounds(place.R.Left, place.R.Top, place.W, place.H);
  // Must follow the item selection, which changes the text as well. For "Red" in a list of "Blue"
  // and "Green", item 0 is selected first, and this puts "Red" back in the edit part.
  if (!listStyle) combo->SetText(text);
  combo->SetColor(place.Color);
  combo->SetVisible(true);
  combo->Font()->Assign(Canvas()->Font());
  // The standard, classic and custom looks keep the raised box; the others get flat and etched
  // together.
  const bool flat = Look() != TGridLook::glStandard && Look() != TGridLook::glClassic &&
                    Look() != TGridLook::glCustom;
  combo->SetFlat(flat);
  combo->SetEtched(flat);
  if (FNavigation->AutoComboDropSize()) combo->SizeDropDownWidth();
  if (combo->DropWidth() > 0)
    combo->Perform(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(combo->DropWidth()), 0);
  combo->SetFocus();
  // Either setting is enough to open the list, which happens once the box has its final size, drop
  // width and focus.
  combo->SetDroppedDown(FMouseActions->DirectComboDrop() ||
                        FControlLook->DropDownAlwaysVisible());
  FEditState.EditorShown();
  FEditState.ActiveEditorControl = combo;
}
