// The grid's side of the rich-text cell editor: placing it over an edRichEdit cell with the cell's
// RTF loaded, and taking the RTF back into the cell.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/RichEdit.h"
#include "platform/rtl/Streams.h"
#include "platform/win/WinApi.h"

String TZozIvozedOrer::RichToString(TRichEdit* rich) {
  if (IsDestroyingGrid() || !rich) return String();
  TStringStream stream;
  rich->Lines()->SaveToStream(&stream);
  return stream.DataString();
}

void TZozIvozedOrer::SetUpRichEdit(const TRect& R, int ACol, int ARow, TColor color) {
  TAdvRichEdit* editor = GetRichEditEditor();
  const int realCol = GetRealCol(ACol);
  editor->Recreate();
  editor->SetParent(this);
  editor->SetBorderStyle(bsNone);
  editor->SetHideSelection(false);
  editor->SetBounds(R.Left, R.Top, R.Right - R.Left - 1, R.Bottom - R.Top - 1);
  GetEditorProp(realCol, ARow, FEditState.EditLink);
  // Loading the cell is no typing: the row must not grow from it.
  editor->Lock();
  CellToRich(realCol, ARow, editor);
  if (FNavigation->EditSelectAll()) editor->SelectAll();
  editor->SetVisible(true);
  editor->SetEnabled(true);
  TRect margin{2, 2, R.Right - R.Left - 2, R.Bottom - R.Top - 2};
  editor->Perform(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&margin));
  editor->SetColor(color);
  FEditState.EditorShown();
  if (editor->CanFocus()) editor->SetFocus();
  // Both halves of a character outside the basic plane, as every editor gets them.
  PostPendingChar(editor);
  editor->Unlock();
  FEditState.ActiveEditorControl = editor;
}

void TZozIvozedOrer::TakeDownRichEdit(int ACol, int ARow) {
  TAdvRichEdit* editor = GetRichEditEditor();
  FEditState.EditorGone();
  SetCellFromEditor(GetRealCol(ACol), ARow, RichToString(editor));
  editor->SetEnabled(false);
  editor->SetVisible(false);
}
