// Column stretching and the size reactions around it, and the small tests the keyboard and mouse
// handling ask: whether a cell counts as fixed, whether it may be edited, whether a point lies on
// a sizable border.
#include <algorithm>
#include <exception>

#include "controls/grid/core/AdvGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

// --- Stretching ----------------------------------------------------------------------------------

void TZozIvozedOrer::DoStretchColumn(int ACol) {
  if (IsLoadingGrid() || IsDestroyingGrid() || (Application && Application->Terminated())) return;
  // Only a stretch that is switched on can complain about its column.
  if (ColCount() == 0 || !FColumnSize->Stretch() || FStretching) return;
  if (ACol == -1) ACol = ColCount() - 1;
  if (ACol < 0 || ACol >= ColCount()) throw Exception(u"Stretch column index out of range");
  FStretching = true;
  FStretchAllowed = false;
  struct TDone {
    TZozIvozedOrer* Grid;
    ~TDone() {
      Grid->FStretchAllowed = true;
      Grid->FStretching = false;
    }
  } done{this};
  const int client = ClientWidth();
  if (ColCount() == 1) {
    SetColWidths(0, client);
  } else if (FColumnSize->StretchAll()) {
    const int n = ColCount() - FixedCols() - FFixedRightCols;
    if (n > 0) {
      int space = client;
      for (int c = 0; c < FixedCols(); ++c) space -= ColWidths(c);
      for (int c = ColCount() - FFixedRightCols; c < ColCount(); ++c) space -= ColWidths(c);
      for (int i = 0; i < n; ++i) SetColWidths(FixedCols() + i, space / n + (i < space % n ? 1 : 0));
    }
  } else {
    int others = 0;
    for (int c = 0; c < ColCount(); ++c)
      if (c != ACol) others += ColWidths(c);
    if (others < client)
      SetColWidths(ACol, client - others - 1);
    else if (LeftCol() == FixedCols())
      SetColWidths(ACol, DefaultColWidth());
  }
  if (FFloatingFooter->Visible() && FFooterPanel) FFooterPanel->SetAlign(alBottom);
}

void TZozIvozedOrer::StretchAfterChange() {
  // A size or width change never fails over a stretch column that does not exist.
  const int col = FColumnSize->StretchColumn();
  if (col < -1 || col >= ColCount()) return;
  DoStretchColumn(col);
}

void TZozIvozedOrer::SizeChanged(int oldColCount, int oldRowCount) {
  DropRowIndexListOnRowCountChange(oldRowCount);
  // Rows shown or gone: the flagged rows are counted again.
  if (RowCount() != oldRowCount) RowFlagsChanged();
  if (!Parent() || IsLoadingGrid() || (Application && Application->Terminated())) {
    TBaseGrid::SizeChanged(oldColCount, oldRowCount);
    return;
  }
  if (FColumnSize->Stretch()) StretchAfterChange();
  TBaseGrid::SizeChanged(oldColCount, oldRowCount);
}

// A stretched column follows the window's size. The class library's size handling runs first,
// so the stretch reads the new client width and the scroll information stays that of the new
// size; it fires OnResize once.
void TZozIvozedOrer::WMSize(TMessage& message) {
  // The search footer keeps to the grid's bottom edge and width.
  LayoutSearchPanel();
  SynchColumnsWithGrid();
  TBaseGrid::Dispatch(message);
  const TScrollBarAlways always = ScrollBarAlways();
  if (!FColumnSize->Stretch() || IsLoadingGrid() ||
      (always != TScrollBarAlways::saNone && always != TScrollBarAlways::saVert))
    return;
  const int col = FColumnSize->StretchColumn() == -1 ? ColCount() - 1 : FColumnSize->StretchColumn();
  if (col < 0 || col >= ColCount()) return;
  int others = 0;
  for (int c = 0; c < ColCount(); ++c)
    if (c != col) others += ColWidths(c);
  if (others < Width()) DoStretchColumn(FColumnSize->StretchColumn());
}

void TZozIvozedOrer::ColWidthsChanged() {
  if (FStretchAllowed) StretchAfterChange();
  TBaseGrid::ColWidthsChanged();
  AfterUserColSizing();
  FitEditorToFocusedCell();
  HideEditorOverCheckBox();
  RepaintFloatingFooter();
  // The controls in cells right of a sized column move with their cells.
  UpdateCellControls(false);
  UpdateScrollBarCells();
  UpdateProportionalScroll();
}

// --- Tests ---------------------------------------------------------------------------------------

bool TZozIvozedOrer::IsFixed(int ACol, int ARow) {
  int baseCol = GetRealCol(ACol), baseRow = ARow;
  FindBaseCell(baseCol, ARow, baseCol, baseRow);
  const int col = GetDisplCol(baseCol);
  if (baseRow >= RowCount() - FFixedFooters) return true;
  if (col >= ColCount() - FFixedRightCols && col < ColCount()) return true;
  bool fixed = false;
  IsFixedCell(col, baseRow, fixed);
  return fixed;
}

bool TZozIvozedOrer::CanEditCell(int ACol, int ARow) {
  // Merges and cell properties live at real columns: a hidden column to the left must not let
  // another cell's ReadOnly decide.
  const int real = GetRealCol(ACol);
  int col = real, row = ARow;
  if (!IsBaseCell(real, ARow)) FindBaseCell(real, ARow, col, row);
  bool editable = true, fixed = false;
  CheckCellEditable(col, row, editable);
  IsFixedCell(col, row, fixed);
  return editable && !fixed;
}

bool TZozIvozedOrer::IsCellEditable(int ACol, int ARow) {
  if (Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit())
    return CanEditCell(ACol, ARow);
  return false;
}

bool TZozIvozedOrer::QueryPasswordCell(int ACol, int ARow) {
  bool password = false;
  IsPasswordCell(ACol, ARow, password);
  return password;
}

bool TZozIvozedOrer::IsSizingPosition(int X, int Y) {
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  if (col < 0 || row < 0) return false;
  // The merged rectangle is asked for by display column, as the cell under the point is.
  const TRect r = IsMergedCell(GetRealCol(col), row) ? GetMergedCellRect(col, row)
                                                       : CellRect(col, row);
  bool result = false;
  if (row <= FixedRows() && Options().Contains(goColSizing))
    result = std::abs(X - r.Left) < 4 || std::abs(X - r.Right) < 4;
  if (col <= FixedCols() && Options().Contains(goRowSizing))
    result = std::abs(Y - r.Top) < 4 || std::abs(Y - r.Bottom) < 4;
  return result;
}

