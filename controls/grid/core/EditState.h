// What in-place editing of the string grid keeps between showing an editor and taking its value
// back.
#pragma once

#include <cstdint>

#include "controls/grid/base/Types.h"
#include "platform/rtl/Types.h"

class TEditLink;
class TWinControl;

// What in-place editing keeps between showing an editor and taking its value back. The core
// only holds it; editing fills it in. Four facts make the edit's phase: an editor shows the cell,
// a value waits to be validated, a validation (or a store) runs, a special editor is being taken
// down. They, and every other flag of the edit, change only through the transitions below, each
// of which says from where it may be taken; one with a condition refuses (returns false) and
// changes nothing when taken from elsewhere.
struct TGridEditState {
  // An editor (the in-place edit or a special one) shows the cell.
  bool EditActive() const { return FEditorShown; }
  // A value was entered that has not been validated yet.
  bool EditStarted() const { return FValuePending; }
  bool Validating() const { return FValidating; }
  bool TakingDown() const { return FTakingDown; }
  // A special editor was set up and not yet taken down.
  bool SpecialEditorShown() const { return FSpecialEditorShown; }

  // --- Opening ---
  // No editor may open while a value is validated or stored: a handler of the validation must
  // not start another edit from inside it.
  bool MayOpenEditor() const { return !FValidating; }
  // From any phase: an editor now shows the cell. The in-place edit and every special editor
  // report it as they are set up; a second report changes nothing.
  void EditorShown() { FEditorShown = true; }
  // From any phase but validating: what the editor ends with must be validated before the focus
  // may leave the cell. Refused during a validation, whose own refusal reopens the edit.
  bool BeginEdit() {
    if (FValidating) return false;
    FValuePending = true;
    return true;
  }
  // From any phase but validating: a special editor is set up over the cell; its value is pending
  // and its take-down tells the program that editing is done.
  bool BeginSpecialEdit() {
    if (!BeginEdit()) return false;
    FSpecialEditorShown = true;
    FEditingDonePending = true;
    return true;
  }
  // The editor that was set up last (an edit link) tells the program when it is done, whatever
  // its set-up focus changes did to the notice.
  void ExpectEditingDone() { FEditingDonePending = true; }

  // --- Validating ---
  // From editing or value pending only: the pending value is taken for validation. Refused when
  // no value waits or a validation already runs; the caller then treats the value as valid.
  bool BeginValidate() {
    if (!FValuePending || FValidating) return false;
    FValuePending = false;
    FValidating = true;
    return true;
  }
  // From any phase: the editor's text is stored into the cell; as during a validation, no editor
  // opens and a nested validation answers at once. EndValidate ends it.
  void BeginStore() { FValidating = true; }
  // From validating (or storing); from elsewhere it changes nothing.
  void EndValidate() { FValidating = false; }
  // From validating or just after it: a refused or corrected value goes back into an editor over
  // the cell, which must validate it again.
  void ReopenAfterRefusal() {
    FValidating = false;
    FValuePending = true;
  }

  // --- Closing ---
  // From any phase: the editor no longer shows the cell. True when it did, so that a second
  // take-down of the same edit stores nothing.
  bool EditorGone() {
    const bool wasShown = FEditorShown;
    FEditorShown = false;
    return wasShown;
  }
  // From any phase but taking down: a special editor's value is being taken back into its cell;
  // no editor opens until EndTakeDown. Refused (false) while a take-down already runs.
  bool BeginTakeDown() {
    if (FTakingDown) return false;
    FSpecialEditorShown = false;
    FTakingDown = true;
    return true;
  }
  void EndTakeDown() { FTakingDown = false; }
  // Whether the take-down owes the program its editing-done notice; asking uses the notice up.
  bool TakeEditingDoneNotice() {
    const bool pending = FEditingDonePending;
    FEditingDonePending = false;
    return pending;
  }
  // From any phase but validating: the focus left the grid; what was typed was validated or given
  // up, and no editor or value is left.
  void EndEdit() {
    FValuePending = false;
    FEditorShown = false;
  }

  // --- Filling the editor ---
  // The editor's text is being loaded from the cell, not typed: while filling, the default
  // in-place edit reports no change to the program. Independent of the phase: the editor is
  // filled as it is shown and when it takes the cell's text back after the focus left.
  bool EditorFilling() const { return FEditorFilling; }
  // From any phase: loading begins; the answer is what EndFilling puts back (fills nest).
  bool BeginFilling() {
    const bool was = FEditorFilling;
    FEditorFilling = true;
    return was;
  }
  // From any phase: loading ends, or (with was) the outer fill goes on.
  void EndFilling(bool was = false) { FEditorFilling = was; }

  // --- Refused values ---
  // No value has been refused yet: a grid whose first edit is a link's must not reopen it.
  bool LastEditValid() const { return !FLastEditRefused; }
  // A validation refused the value the editor ended with.
  void ValueRefused() { FLastEditRefused = true; }
  // A new editor starts, or a link took its refused value back: nothing refused is pending.
  void ForgetRefusal() { FLastEditRefused = false; }

  // --- Validating unchanged values ---
  // Whether a value is validated even when it equals the cell's start text.
  bool ValidatesEveryEdit() const { return FValidateEveryEdit; }
  // A grid that validates every taken-down edit (the data-bound grid) switches it on once.
  void ValidateEveryEdit() { FValidateEveryEdit = true; }

  // --- goEditing switched off by cell selection ---
  // The grid took goEditing off because the focused cell could not be edited; a cell that can
  // be edited gets it back.
  bool EditingSwitchedOff() const { return FEditingSwitchedOff; }
  void EditingOptionTakenOff() { FEditingSwitchedOff = true; }
  void EditingOptionGivenBack() { FEditingSwitchedOff = false; }

  // --- A press on a spin cell's buttons ---
  // The press lands on the up (+1) or the down (-1) button of a spin cell, or on neither (0):
  // the spin editor that opens for it steps once.
  void SpinButtonPressed(int direction) { FSpinPress = static_cast<int8_t>(direction); }
  bool SpinUpPressed() const { return FSpinPress > 0; }
  bool SpinDownPressed() const { return FSpinPress < 0; }

  TEditorType ActiveEditorType = TEditorType::edNormal;
  String SavedEditText;
  char16_t PendingEditChar = 0;
  // An editor is handing a navigation key back: the grid takes the focus as part of the edit and
  // is not entered anew.
  bool HandingKeyBack = false;
  // The edit is being closed for good before the grid's rows move: a refusal then gives the cell
  // its text back and opens no editor over a row that is about to show another record.
  bool ClosingBeforeRearranging = false;
  TWinControl* ActiveEditorControl = nullptr;
  // The rectangle of the cell the special editor was fitted to: when the cell changes size or
  // place, the editor moves and sizes by the same amounts and keeps its fit.
  TRect EditorCellRect;
  int DefaultComboIndex = -1;
  TEditLink* EditLink = nullptr;
  int EditCol = -1;
  int EditRow = -1;
  String EditStartText;
  String EditStartWideText;
  // The value the last validation left (the edited text, or what OnCellValidate made of it).
  String ValidatedText;

 private:
  bool FEditorShown = false;
  bool FValuePending = false;
  bool FValidating = false;
  bool FTakingDown = false;
  bool FSpecialEditorShown = false;
  bool FEditingDonePending = false;
  bool FEditorFilling = false;
  bool FLastEditRefused = false;
  bool FValidateEveryEdit = false;
  bool FEditingSwitchedOff = false;
  int8_t FSpinPress = 0;
};

// Ends a begun validation (or store) when the scope closes, also when a handler raises.
class TValidationEnd {
 public:
  explicit TValidationEnd(TGridEditState& state) : FState(state) {}
  ~TValidationEnd() { FState.EndValidate(); }
  TValidationEnd(const TValidationEnd&) = delete;
  TValidationEnd& operator=(const TValidationEnd&) = delete;

 private:
  TGridEditState& FState;
};

// The editor is filled for a scope; an outer fill goes on after it, also when an exception passes.
class TEditorFillingHeld {
 public:
  explicit TEditorFillingHeld(TGridEditState& state) : FState(state), FWas(state.BeginFilling()) {}
  ~TEditorFillingHeld() { FState.EndFilling(FWas); }
  TEditorFillingHeld(const TEditorFillingHeld&) = delete;
  TEditorFillingHeld& operator=(const TEditorFillingHeld&) = delete;

 private:
  TGridEditState& FState;
  bool FWas;
};
