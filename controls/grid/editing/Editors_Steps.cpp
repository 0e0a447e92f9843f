// The steps every special cell editor's key handling is built from: store and validate, the
// refusal that keeps the editor open, the acceptance, Tab leaving the editor, and the key handed
// back to the grid with or without opening the editor again on the new cell.
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/Editors.h"
#include "controls/grid/core/NavigationAlwaysEditOff.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

bool TZozIvozedOrer::EditorStoreAndValidate(TGridEditorText& editor) {
  const String text = editor.EditorText();
  if (editor.Wide()) {
    SetCellWideText(GetRealCol(Col()), Row(), text);
    return ValidateCellWide(text);
  }
  SetEditorCellText(text);
  return ValidateCell(text);
}

void TZozIvozedOrer::EditorRefuse(TGridEditorText& editor, TEditorCaret caret) {
  editor.SetEditorText(FEditState.ValidatedText);
  editor.SetCaret(caret);
  editor.RepaintEditor();
}

void TZozIvozedOrer::EditorAccept(TGridEditorText& editor) {
  editor.SetEditorText(GetEditorCellText());
}

void TZozIvozedOrer::EditorLeaveToGrid() {
  TNavigationAlwaysEditOff alwaysEditOff(FNavigation.get());
  HideInplaceEdit();
  if (CanFocus()) SetFocus();
}

void TZozIvozedOrer::EditorMoveOn(bool backward) {
  EditorLeaveToGrid();
  AdvanceCell(backward);
}

void TZozIvozedOrer::EditorAdvance() {
  AdvanceAfterEdit(Col(), Row(), true, false, true, FNavigation->AdvanceAutoEdit(), false);
}

TEditorTabLeave TZozIvozedOrer::EditorTabLeave(TGridEditorText& editor, WORD& key,
                                               TShiftState shift) {
  if (!WantsTabKey()) return TEditorTabLeave::tlNotWanted;
  if (!EditorStoreAndValidate(editor)) {
    EditorRefuse(editor, TEditorCaret::ecEnd);
    key = 0;
    return TEditorTabLeave::tlRefused;
  }
  EditorAccept(editor);
  if (Options().Contains(goTabs)) {
    EditorMoveOn(shift.Contains(ssShift));
    return TEditorTabLeave::tlMovedOn;
  }
  if (HandleAllocated()) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  return TEditorTabLeave::tlPosted;
}

void TZozIvozedOrer::EditorKeyDown(WORD key, TShiftState shift) {
  // The flag goes also when a handler of the move raises.
  struct THandBack {
    bool& Flag;
    bool Was;
    explicit THandBack(bool& flag) : Flag(flag), Was(flag) { Flag = true; }
    ~THandBack() { Flag = Was; }
    THandBack(const THandBack&) = delete;
    THandBack& operator=(const THandBack&) = delete;
  } handingBack(FEditState.HandingKeyBack);
  {
    TNavigationAlwaysEditOff alwaysEditOff(FNavigation.get());
    HideInplaceEdit();
    if (CanFocus()) SetFocus();
  }
  switch (key) {
    case VK_RETURN: EditorAdvance(); break;
    case VK_TAB:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      // The grid's own key handling moves (Down on the last row may append one); it reads the
      // modifiers held from the keyboard.
      (void)shift;
      Perform(WM_KEYDOWN, key, 0);
      break;
    default: break;
  }
}

void TZozIvozedOrer::EditorHandBack(WORD& key, TShiftState shift, bool reopen) {
  EditorKeyDown(key, shift);
  if (!reopen) return;
  // The grid edits as it advances: the editor opens again on the cell the key moved to.
  if (FNavigation->AdvanceOnEnter() && FNavigation->AdvanceAutoEdit() && !EditorMode() &&
      !FEditState.EditActive())
    ShowInplaceEdit();
  key = 0;
}

void TZozIvozedOrer::DoEditChange(const String& value) {
  if (OnEditChange) OnEditChange(this, Col(), Row(), value);
}

void TZozIvozedOrer::EditorCursorWalk(TGridEditorText& editor, WORD& key, TShiftState shift,
                                      bool atStart, bool atEnd) {
  if (!FNavigation->CursorWalkEditor()) return;
  if (shift.Contains(ssShift) || shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return;
  const bool right = key == VK_RIGHT && atEnd;
  const bool left = key == VK_LEFT && atStart;
  if (!left && !right) return;
  key = 0;
  const int col = Col(), row = Row();
  // The columns the focus may take, as every key has them: from the first normal column (the
  // node column is none) to the last one left of the shown fixed right columns.
  const int firstCol = GetFirstNormalCol();
  const int lastCol = ColCount() - GetShownFixedRightCols() - 1;
  int next = -1;
  if (right && col < lastCol) {
    const TPoint span = GetCellSpan(GetRealCol(col), row);
    next = col + std::max(span.X, 0) + 1;
    if (next > lastCol) next = -1;
  } else if (left && col > firstCol) {
    next = col - 1;
  }
  // A check box, radio or button cell has no editor to open: the value must be accepted before
  // the focus goes there.
  if (next >= 0 && next < ColCount() && IsCheckRadioButtonCell(GetRealCol(next), row)) {
    const String text = editor.EditorText();
    if (!(editor.Wide() ? ValidateCellWide(text) : ValidateCell(text))) return;
    HideInplaceEdit();
    SetCol(next);
    return;
  }
  // Taking the focus ends the edit, which stores the value; the walk itself is a forced advance
  // along the row, whatever the grid's own advance direction.
  if (CanFocus()) SetFocus();
  const TAdvanceDirection direction = FNavigation->AdvanceDirection();
  FNavigation->SetAdvanceDirection(TAdvanceDirection::adLeftRight);
  AdvanceAfterEdit(col, row, true, false, right, FNavigation->AdvanceAutoEdit(), true);
  FNavigation->SetAdvanceDirection(direction);
  if (FNavigation->CursorWalkAlwaysEdit()) ShowEditor();
}
