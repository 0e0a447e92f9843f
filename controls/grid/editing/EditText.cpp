// The text the default in-place edit shows and stores (merged cells, hidden columns, tags), and
// Escape's restore of the text a cell had when its edit began, and the cell following the typing.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/Editors.h"
#include "controls/grid/editing/AdvInplaceEdit.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/ui/StdCtrls.h"

String TZozIvozedOrer::GetEditText(int ACol, int ARow) {
  const int realCol = GetRealCol(ACol);
  if (auto* editor = dynamic_cast<TAdvInplaceEdit*>(InplaceEditor())) {
    TAlignment horz = taLeftJustify;
    TVAlignment vert = TVAlignment::vtaTop;
    CalcCellAlignment(ACol, ARow, horz, vert);
    editor->SetVAlign(horz == taRightJustify);
  }
  const TPoint base = BaseCell(realCol, ARow);
  String text = TBaseGrid::GetEditText(base.X, base.Y);
  if (!EditWithTags()) text = HtmlToPlainText(text);
  return text;
}

void TZozIvozedOrer::SetEditText(int ACol, int ARow, const String& value) {
  const TPoint base = BaseCell(GetRealCol(ACol), ARow);
  TBaseGrid::SetEditText(base.X, base.Y, value);
}

void TZozIvozedOrer::SetCellFromEditor(int ACol, int ARow, const String& value) {
  SetEditText(GetDisplCol(ACol), ARow, value);
  SetCellText(ACol, ARow, value);
}

void TZozIvozedOrer::RestoreCellText() {
  SetCellText(GetRealCol(Col()), Row(), FEditState.SavedEditText);
  RepaintCell(Col(), Row());
}

TWinControl* TZozIvozedOrer::TypingEditor() {
  if (IsInplaceEditorType(FEditState.ActiveEditorType)) return InplaceEditor();
  switch (FEditState.ActiveEditorType) {
    case TEditorType::edSpinEdit:
    case TEditorType::edFloatSpinEdit:
    case TEditorType::edTimeSpinEdit:
    case TEditorType::edDateSpinEdit: return FGridSpin;
    case TEditorType::edEditBtn:
    case TEditorType::edNumericEditBtn:
    case TEditorType::edFloatEditBtn:
    case TEditorType::edMaskEditBtn: return FGridEditBtn;
    default: return nullptr;
  }
}

// A program that reads the focused cell while the person types sees the typed text. The text is
// the cell's as it is typed; OnSetEditText hears the value once, when the edit ends. A text the
// grid itself puts into the editor is no typing.
bool TZozIvozedOrer::StoreTypedText(const TMessage& message) {
  if (message.WParamHi() != EN_CHANGE) return false;
  TWinControl* editor = TypingEditor();
  const auto source = reinterpret_cast<HWND>(message.LParam);
  if (!editor || !editor->HandleAllocated() || source != editor->Handle()) return false;
  if (!FEditState.EditActive() || FEditState.EditorFilling()) return false;
  SendMessage(source, message.Msg, message.WParam, message.LParam);
  const String text = editor->Text();
  // The editor shows the text already: the cell's write must not repaint it meanwhile.
  SendMessage(source, WM_SETREDRAW, 0, 0);
  try {
    SetEditorCellText(text);
  } catch (...) {
    SendMessage(source, WM_SETREDRAW, 1, 0);
    throw;
  }
  SendMessage(source, WM_SETREDRAW, 1, 0);
  return true;
}
