// Default bodies of the grid's operations that later units fill: editing, hidden rows and columns,
// nodes and grouping, filtering, sorting, the clipboard, the floating footer and painting helpers. Each
// default keeps the grid consistent for a grid that uses none of those features; the unit that
// builds a feature moves its bodies out of this file.
#include "controls/grid/AdvGrid.h"
#include "platform/rtl/NumberText.h"

// --- Nodes and grouping (none without grouping) -----------------------------------------------------

bool TZozIvozedOrer::IsNode(int) { return false; }
int TZozIvozedOrer::GetNodeSpan(int) { return -1; }
int TZozIvozedOrer::GetNodeExtraRows(int) { return 0; }
int TZozIvozedOrer::GetParentNodeRow(int) { return -1; }
void TZozIvozedOrer::ExpandAll() {}
void TZozIvozedOrer::RemoveAllNodes() {}
void TZozIvozedOrer::InsertPlainRow(int ARow) { InsertRows(ARow, 1, true); }
void TZozIvozedOrer::InsertNodeChildRow(int ARow, int) { InsertRows(ARow, 1, true); }
void TZozIvozedOrer::RemovePlainRow(int ARow) { RemoveRows(ARow, 1); }
void TZozIvozedOrer::RemoveNodeChildRow(int ARow) { RemoveRows(ARow, 1); }
void TZozIvozedOrer::SubGroup(int) {}
void TZozIvozedOrer::SubUnGroup(int) {}
void TZozIvozedOrer::Group(int) {}
void TZozIvozedOrer::UnGroup() {}

// --- Editing, on the class library's in-place editor ------------------------------------------------

bool TZozIvozedOrer::SelectCell(int ACol, int ARow) { return TBaseGrid::SelectCell(ACol, ARow); }
bool TZozIvozedOrer::CanEditShow() {
  const bool show = TBaseGrid::CanEditShow();
  // The ring goes round the cell the editor is about to cover.
  if (show && FFocusHelper->Enabled() && !IsDesigningGrid())
    ShowFocusHelper(CellRect(Col(), Row()));
  return show;
}
// The in-place editor's text goes back into its cell.
void TZozIvozedOrer::HideCellEditor(int ACol, int ARow) {
  if (InplaceEditor()) SetEditText(ACol, ARow, InplaceEditor()->Text());
}
void TZozIvozedOrer::HandleF2Key() {}
void TZozIvozedOrer::SetCellFromEditor(int ACol, int ARow, const String& value) {
  SetCellText(ACol, ARow, value);
}
void TZozIvozedOrer::AdjustKeySelection() {}
void TZozIvozedOrer::RestoreCellText() {}
bool TZozIvozedOrer::IsDataEditing() { return false; }
void TZozIvozedOrer::GetEditorProp(int, int, TEditLink*) {}
void TZozIvozedOrer::RememberCellValue(int ACol, int ARow) {
  FEditState.EditCol = ACol;
  FEditState.EditRow = ARow;
  FEditState.EditStartText = GetGridCell(GetRealCol(ACol), ARow);
  FEditState.EditStartWideText = GetCellWideText(GetRealCol(ACol), ARow);
}
bool TZozIvozedOrer::FormulaEditing(int, int) { return false; }
void TZozIvozedOrer::DisableEditing() {}
void TZozIvozedOrer::InplaceEditKeyDown(WORD&, TShiftState) {}
void TZozIvozedOrer::InplaceEditChar(TMessage&) {}
bool TZozIvozedOrer::ValidateCell(const String&) { return true; }
bool TZozIvozedOrer::ValidateCellWide(const String&) { return true; }
void TZozIvozedOrer::DoCellClickHook(int, int) {}

// --- Navigation and mouse set-up -------------------------------------------------------------------

void TZozIvozedOrer::AdjustMouseSelection() {}
void TZozIvozedOrer::AdjustMouseActions(TObject*) {}
void TZozIvozedOrer::IsDesigning(TObject*, bool& designing) { designing = IsDesigningGrid(); }
void TZozIvozedOrer::InvalidateGrid(TObject*) { Invalidate(); }
void TZozIvozedOrer::AdjustNavigation(TObject*) {}
void TZozIvozedOrer::GotoFirstRow() { MoveToCell(Col(), FixedRows()); }
void TZozIvozedOrer::AddRow() { SetRowCount(RowCount() + 1); }

// --- Filtering -------------------------------------------------------------------------------------

bool TZozIvozedOrer::CanShowFixedDropDown(int, int) { return false; }

// --- Sorting and column positions ------------------------------------------------------------------

void TZozIvozedOrer::QSortGroup() {}
void TZozIvozedOrer::QSortGroupIndexed() {}
void TZozIvozedOrer::SaveColPositions() {}
void TZozIvozedOrer::LoadColPositions() {}
void TZozIvozedOrer::SaveColSizes() {}
void TZozIvozedOrer::LoadColSizes() {}

// --- Clipboard and exchange ------------------------------------------------------------------------

void TZozIvozedOrer::BeginPaste() {}
void TZozIvozedOrer::EndPaste() {}
void TZozIvozedOrer::CellsLoaded() { UpdateFooter(-1); }
bool TZozIvozedOrer::AllowFmtClipboard() { return FNavigation->AllowFmtClipboard(); }

// --- Floating footer, printing, looks --------------------------------------------------------------

void TZozIvozedOrer::CalcFooter(int) {}
void TZozIvozedOrer::UpdateFooter(int) {}
void TZozIvozedOrer::RecalcColumnFooter(int ACol, int) { UpdateFooter(ACol); }
String TZozIvozedOrer::GetPrintPageNum(int pageNr) { return IntToStr(pageNr); }
void TZozIvozedOrer::PaintDesignHelper(TCanvas*) {}
void TZozIvozedOrer::ShowDesignHelperMenu() {}

// --- Overrides of the base grid that painting completes --------------------------------------------

bool TZozIvozedOrer::IsFixed(int ACol, int ARow) {
  return ACol < FixedCols() || ARow < FixedRows() || ARow >= RowCount() - FFixedFooters ||
         ACol >= ColCount() - FFixedRightCols;
}

void TZozIvozedOrer::FooterChanged() { UpdateFooter(-1); }

void TZozIvozedOrer::UpdateCellControl(int ACol, int ARow) {
  TBaseGrid::UpdateCellControl(ACol, ARow);
}

bool TZozIvozedOrer::PaintsFixedAndSelected() { return false; }
