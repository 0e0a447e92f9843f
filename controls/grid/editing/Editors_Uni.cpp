// The Unicode editors' keys: wide text is validated as wide text, a refused value gives way to
// the cell's own wide text, Escape restores it, and the memo keeps Enter and the arrows for its
// lines. The Unicode combo's keys are with the other combo's.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/Editors.h"
#include "platform/win/VirtualKeys.h"

namespace {

String CellWideText(TZozIvozedOrer* grid) {
  return grid->GetCellWideText(grid->GetRealCol(grid->Col()), grid->Row());
}

// A wide value the validation refused: the editor shows the cell's wide text, caret at the end.
template <class TEdit>
void RefuseWide(TZozIvozedOrer* grid, TEdit* edit) {
  edit->SetText(CellWideText(grid));
  edit->SetSelStart(static_cast<int>(edit->Text().size()));
  edit->Repaint();
}

// Enter, Escape and, with goTabs, Tab are the editor's; Tab and Enter never type.
template <class TBase, class TEdit>
bool UniDispatch(TEdit* edit, TMessage& message, bool keepsEnter) {
  TZozIvozedOrer* grid = edit->Grid();
  if (!grid) return false;
  if (message.Msg == CM_WANTSPECIALKEY) {
    const WORD key = LOWORD(message.WParam);
    if (key == VK_RETURN || key == VK_ESCAPE || (key == VK_TAB && grid->Options().Contains(goTabs))) {
      message.Result = 1;
      return true;
    }
  }
  if (message.Msg == WM_CHAR) {
    if (message.WParam == u'\t') return true;
    if (message.WParam == u'\r' && !keepsEnter) return true;
  }
  return false;
}

// The single-line wide editors: Enter, Up and Down validate before the grid moves; Tab as
// Enter, then moving on with goTabs; Escape restores. storeFirst: the value goes to the cell
// before it is validated.
template <class TEdit>
void UniLineKeyDown(TEdit* edit, WORD& key, TShiftState shift, bool storeFirst) {
  TZozIvozedOrer* grid = edit->Grid();
  if (key == VK_ESCAPE) {
    edit->SetText(CellWideText(grid));
    grid->EditorHandBack(key, shift, false);
    return;
  }
  TEditText<TEdit> port(edit, true);
  const bool valid =
      storeFirst ? grid->EditorStoreAndValidate(port) : grid->ValidateCellWide(edit->Text());
  if (!valid) {
    RefuseWide(grid, edit);
    return;
  }
  if (storeFirst) edit->SetText(CellWideText(grid));
  if (key == VK_TAB && grid->Options().Contains(goTabs)) {
    grid->EditorMoveOn(shift.Contains(ssShift));
    return;
  }
  grid->EditorHandBack(key, shift, false);
}

// Entering a wide editor leaves the caret after the text, unless the grid selects it all.
template <class TEdit>
void UniEnter(TEdit* edit) {
  TZozIvozedOrer* grid = edit->Grid();
  if (!grid || !edit->Visible() || grid->Navigation()->EditSelectAll()) return;
  edit->SetSelStart(static_cast<int>(edit->Text().size()));
  edit->SetSelLength(0);
}

bool UniLineTakes(WORD key) {
  return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_UP || key == VK_DOWN;
}

}  // namespace

void TGridUniEdit::KeyDown(WORD& key, TShiftState shift) {
  if (!Grid() || !Visible() || !UniLineTakes(key)) {
    TGridEditorControl::KeyDown(key, shift);
    return;
  }
  UniLineKeyDown(this, key, shift, false);
}

void TGridUniEdit::KeyPress(char16_t& key) {
  if (key == u'\r') return;
  TGridEditorControl::KeyPress(key);
}

void TGridUniEdit::DoEnter() {
  TGridEditorControl::DoEnter();
  UniEnter(this);
}

void TGridUniEdit::Dispatch(TMessage& message) {
  if (UniDispatch<TGridEditorControl>(this, message, false)) return;
  TGridEditorControl::Dispatch(message);
}

void TGridUniEditBtn::KeyDown(WORD& key, TShiftState shift) {
  if (!Grid() || !Visible() || !UniLineTakes(key)) {
    TGridEditorControl::KeyDown(key, shift);
    return;
  }
  UniLineKeyDown(this, key, shift, true);
}

void TGridUniEditBtn::KeyPress(char16_t& key) {
  if (key == u'\r') return;
  TGridEditorControl::KeyPress(key);
}

void TGridUniEditBtn::DoEnter() {
  TGridEditorControl::DoEnter();
  UniEnter(this);
}

void TGridUniEditBtn::Dispatch(TMessage& message) {
  if (UniDispatch<TGridEditorControl>(this, message, false)) return;
  TGridEditorControl::Dispatch(message);
}

void TGridUniMemo::KeyDown(WORD& key, TShiftState shift) {
  TZozIvozedOrer* grid = Grid();
  // Enter, Up and Down stay in the memo for its lines.
  if (!grid || !Visible() || (key != VK_TAB && key != VK_ESCAPE)) {
    TGridEditorControl::KeyDown(key, shift);
    return;
  }
  if (key == VK_ESCAPE) {
    SetText(CellWideText(grid));
    grid->EditorHandBack(key, shift, false);
    return;
  }
  TEditText<TGridUniMemo> port(this, true);
  if (!grid->EditorStoreAndValidate(port)) {
    RefuseWide(grid, this);
    return;
  }
  if (grid->Options().Contains(goTabs)) {
    grid->EditorMoveOn(shift.Contains(ssShift));
    return;
  }
  grid->EditorHandBack(key, shift, false);
}

void TGridUniMemo::DoEnter() {
  TGridEditorControl::DoEnter();
  UniEnter(this);
}

void TGridUniMemo::Dispatch(TMessage& message) {
  if (UniDispatch<TGridEditorControl>(this, message, true)) return;
  TGridEditorControl::Dispatch(message);
}
