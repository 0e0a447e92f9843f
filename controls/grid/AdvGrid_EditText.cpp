// The text the default in-place edit shows and stores (merged cells, hidden columns, tags), and
// Escape's restore of the text a cell had when its edit began.
#include "controls/grid/AdvGrid.h"
#include "controls/grid/AdvInplaceEdit.h"
#include "controls/html/AsgHTMLE.h"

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
