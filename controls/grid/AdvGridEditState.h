// What in-place editing of the string grid keeps between showing an editor and taking its value
// back.
#pragma once

#include <cstdint>

#include "controls/grid/BaseGridTypes.h"
#include "platform/rtl/Types.h"

class TEditLink;
class TWinControl;

// What in-place editing keeps between showing an editor and taking its value back. The core
// only holds it; editing fills it in.
struct TGridEditState {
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
