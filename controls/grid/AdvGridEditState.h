// What in-place editing of the string grid keeps between showing an editor and taking its value
// back.
#pragma once

#include <cstdint>

#include "controls/grid/BaseGridTypes.h"
#include "platform/rtl/Types.h"

class TEditLink;
class TWinControl;

// The phases of the grid's one edit. The flags of TGridEditState are still set where each step
// happens; Phase() names the combination they are in, so that a state is talked about by name.
enum class TEditPhase : uint8_t {
  // No editor open, no value waiting: keys and clicks move the focus; a character, F2 or a click
  // may open an editor.
  epBrowsing,
  // An editor shows the cell (EditActive, EditStarted): typing changes its text only; Esc puts
  // the start text back; Enter, Tab, a cursor key or leaving the cell validates first.
  epEditing,
  // The editor is still shown but its value was validated and stored (EditActive alone): it is
  // being closed or reopened; nothing is validated again.
  epEditorClosing,
  // The editor went away with a value not yet validated (EditStarted alone): the next move of the
  // focus validates it before it lets the focus go.
  epValuePending,
  // Validation runs (Validating): no editor opens and a nested validation answers at once; the
  // program's handler may correct or refuse the value.
  epValidating,
  // A special editor's value is being taken back into its cell (TakingDown): no editor opens.
  epTakingDown,
};

// What in-place editing keeps between showing an editor and taking its value back. The core
// only holds it; editing fills it in.
struct TGridEditState {
  TEditPhase Phase() const {
    if (Validating) return TEditPhase::epValidating;
    if (TakingDown) return TEditPhase::epTakingDown;
    if (EditActive) return EditStarted ? TEditPhase::epEditing : TEditPhase::epEditorClosing;
    return EditStarted ? TEditPhase::epValuePending : TEditPhase::epBrowsing;
  }
  TEditorType ActiveEditorType = TEditorType::edNormal;
  bool EditActive = false;
  bool EditStarted = false;
  bool Validating = false;
  bool SpecialEditorShown = false;
  bool EditingDonePending = false;
  bool TakingDown = false;
  bool EditorFilling = false;
  String SavedEditText;
  char16_t PendingEditChar = 0;
  TWinControl* ActiveEditorControl = nullptr;
  int DefaultComboIndex = -1;
  // No value has been refused yet: a grid whose first edit is a link's must not reopen it.
  bool LastEditValid = true;
  bool SpinUpPressed = false;
  bool SpinDownPressed = false;
  TEditLink* EditLink = nullptr;
  int EditCol = -1;
  int EditRow = -1;
  String EditStartText;
  String EditStartWideText;
  // The value the last validation left (the edited text, or what OnCellValidate made of it).
  String ValidatedText;
  // Validate unchanged values too (the data-bound grid sets it).
  bool AlwaysValidate = false;
  // A validated value differed from the cell's start text.
  bool CellsModified = false;
  // The grid took goEditing off because the focused cell could not be edited.
  bool EditingSwitchedOff = false;
  // Set whenever cell selection switched goEditing.
  bool OptionsChanged = false;
  // An internal focus move; cell selection accepts it at once.
  bool InternalMove = false;
};
