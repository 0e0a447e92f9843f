// The check box and push button editors' keys: the navigation keys end the edit and go on to
// the grid; the button's release runs its caption through the grid's ellipsis click into the
// cell, and Escape puts the cell's text back.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/Editors.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

// --- TGridCheckBox -------------------------------------------------------------------------------

void TGridCheckBox::KeyDown(WORD& key, TShiftState shift) {
  TZozIvozedOrer* grid = Grid();
  // Space toggles through the box itself, once, as it is released.
  const bool taken = key == VK_RETURN || key == VK_PRIOR || key == VK_NEXT || key == VK_END ||
                     key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
  if (!grid || !Visible() || !taken) {
    TGridEditorControl::KeyDown(key, shift);
    return;
  }
  grid->EditorLeaveToGrid();
  if (key == VK_RETURN) grid->EditorAdvance();
  if (key == VK_UP || key == VK_DOWN) grid->Perform(WM_KEYDOWN, key, 0);
}

// --- TGridButton ---------------------------------------------------------------------------------

void TGridButton::PutAwayForKey() {
  TZozIvozedOrer* grid = Grid();
  SetVisible(false);
  SetEnabled(false);
  grid->EditState().EditorGone();
  if (grid->CanFocus()) grid->SetFocus();
}

void TGridButton::Released() {
  TZozIvozedOrer* grid = Grid();
  // The click belongs to the focused cell (its real column, as a button cell's click).
  grid->DoButtonClick(grid->GetRealCol(grid->Col()), grid->Row());
  String caption = Caption();
  grid->DoEllipsClick(caption);
  grid->SetEditorCellText(caption);
}

void TGridButton::KeyUp(WORD& key, TShiftState shift) {
  TGridEditorControl::KeyUp(key, shift);
  if (!Grid() || !Visible() || key != VK_SPACE) return;
  Released();
  // The button stays on the cell, focused.
  if (CanFocus()) SetFocus();
  Repaint();
}

void TGridButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGridEditorControl::MouseUp(button, shift, x, y);
  if (button == mbLeft && Grid() && dynamic_cast<TZozIvozedOrer*>(Parent())) Released();
}

void TGridButton::Dispatch(TMessage& message) {
  TZozIvozedOrer* grid = Grid();
  if (grid && Visible()) {
    const WORD key = LOWORD(message.WParam);
    const bool arrow = key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
    if (message.Msg == CM_WANTSPECIALKEY && (key == VK_ESCAPE || arrow)) {
      message.Result = 1;
      return;
    }
    if (message.Msg == WM_KEYDOWN && key == VK_ESCAPE) {
      PutAwayForKey();
      grid->RestoreCellText();
      grid->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
      return;
    }
    if (message.Msg == WM_KEYDOWN && arrow) {
      grid->Perform(WM_KEYDOWN, key, 0);
      PutAwayForKey();
      grid->Perform(WM_KEYUP, key, 0);
      return;
    }
  }
  TGridEditorControl::Dispatch(message);
}
