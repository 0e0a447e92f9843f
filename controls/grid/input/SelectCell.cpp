// Cell selection: before the focus moves the grid keeps the target row clear of a footer row,
// sends a covered cell's focus to its merged range's base cell, switches editing on or off for
// the new cell and validates a value an edit left behind; then repaints and reports the row.
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/input/FocusRules.h"

// The row, then the column, then the cell about to change, with one answer. A move that an
// advance reported itself does not report again.
void TZozIvozedOrer::DoCellChanging(int oldRow, int oldCol, int newRow, int newCol, bool& allow) {
  if (FAdvanceReported == TAdvanceReport::arAll) return;
  if (newRow != oldRow && OnRowChanging) OnRowChanging(this, oldRow, newRow, allow);
  if (newCol != oldCol && OnColChanging) OnColChanging(this, oldCol, newCol, allow);
  if ((newRow != oldRow || newCol != oldCol) && !AdvancingCell() && OnCellChanging)
    OnCellChanging(this, oldRow, oldCol, newRow, newCol, allow);
}

void TZozIvozedOrer::ReportRowUpdate(int ARow) {
  if (ARow == FLastReportedRow || !OnRowUpdate || IsLoadingGrid()) return;
  const int oldRow = FLastReportedRow;
  FLastReportedRow = ARow;
  OnRowUpdate(this, oldRow, ARow);
}

void TZozIvozedOrer::MoveReported(int ACol, int ARow, TAdvanceReport report) {
  const TAdvanceReport before = FAdvanceReported;
  FAdvanceReported = report;
  try {
    SetRow(ARow);
    SetCol(ACol);
  } catch (...) {
    FAdvanceReported = before;
    throw;
  }
  FAdvanceReported = before;
}

namespace {

// The smallest top row from which `row` ends at or above the client y `limit`, the fixed rows
// showing above it. Rows lie RowHeights apart: the grid draws its lines inside the cells.
int TopRowEndingAbove(TZozIvozedOrer* grid, int row, int limit) {
  int fixed = 0;
  for (int r = 0; r < grid->FixedRows(); ++r) fixed += grid->RowHeights(r);
  int top = row;
  int bottom = fixed + grid->RowHeights(row);
  while (top > grid->FixedRows() && bottom + grid->RowHeights(top - 1) <= limit) {
    --top;
    bottom += grid->RowHeights(top);
  }
  return top;
}

}  // namespace

bool TZozIvozedOrer::KeepRowAboveFooter(int ARow) {
  const bool footerShown = FFloatingFooter->Visible();
  const bool footerShowsLastRow = LastRowIsFooter();
  // A preview strip shows the focused row: it is drawn again.
  if (footerShown && !footerShowsLastRow && HandleAllocated()) Invalidate();
  // The fixed-last-row footer stands aside while a record is edited.
  const bool footerCovers = footerShown && !(footerShowsLastRow && IsDataEditing());
  // A row moved to comes up whole above what covers the client area's bottom: the search panel,
  // the footer strip above it. The row the fixed-last-row footer shows is never brought up.
  const int cover = RowsCoveredHeight(footerCovers);
  const int lastToShow = footerCovers && footerShowsLastRow ? RowCount() - 2 : RowCount() - 1;
  if (cover > 0 && ARow >= FixedRows() && ARow <= lastToShow) {
    const int top = TopRowEndingAbove(this, ARow, ClientHeight() - cover);
    if (top > TopRow()) SetTopRow(top);
  }
  // The footer shows the last row: it is never focused.
  return !(footerCovers && footerShowsLastRow) || ARow < RowCount() - 1;
}

// Whether the focus may go to the cell as far as editing is concerned: switches goEditing to
// match the cell.
void TZozIvozedOrer::SwitchEditingFor(int ACol, int ARow) {
  const int realCol = GetRealCol(ACol);
  TGridOptions options = Options();
  if (IsCheckRadioButtonCell(realCol, ARow)) {
    bool canEdit = true;
    CheckCellEditable(realCol, ARow, canEdit);
    if (!canEdit && (options.Contains(goEditing) || FMouseActions->RangeSelectAndEdit()))
      FEditState.EditingOptionTakenOff();
    if (canEdit && !options.Contains(goEditing) && !options.Contains(goRowSelect)) {
      SetOptions(options << goEditing);
    }
    return;
  }
  bool canEdit = options.Contains(goEditing) || FEditState.EditingSwitchedOff();
  CheckCellEditable(realCol, ARow, canEdit);
  if (FMouseActions->DirectEdit()) {
    FEditState.ActiveEditorType = DefaultEditor();
    if (IsEditorNone(realCol, ARow)) canEdit = false;
  }
  if (FMouseActions->EditOnDblClickOnly()) canEdit = false;
  if (canEdit) {
    FEditState.EditingOptionGivenBack();
    if (!options.Contains(goEditing)) {
      if (!FEditState.EditStarted()) RememberCellValue(ACol, ARow);
      if (FMouseActions->RangeSelectAndEdit()) options >> goRowSelect;
      SetOptions(options << goEditing);
    }
  } else if (options.Contains(goEditing)) {
    FEditState.EditorGone();
    FEditState.EditingOptionTakenOff();
    SetOptions(options >> goEditing);
    HideEditor();
  }
}

bool TZozIvozedOrer::SelectCell(int ACol, int ARow) {
  if (FInternalMove) {
    // The row indicator moves with the focus all the same.
    if (FRowIndicator && !FRowIndicator->Empty() && FixedCols() > 0) {
      RepaintCell(0, Row());
      RepaintCell(0, ARow);
    }
    return true;
  }
  if (!Parent()) return true;
  // The row comes up above a footer strip before the move is asked about; a move refused after
  // that puts the view back as it was.
  const int topBefore = TopRow();
  auto refused = [&] {
    if (TopRow() != topBefore) SetTopRow(topBefore);
    return false;
  };
  if (!KeepRowAboveFooter(ARow)) return refused();

  if (ACol >= 0 && ARow >= 0) {
    const int realCol = GetRealCol(ACol);
    const TPoint base = BaseCell(realCol, ARow);
    if ((base.X != realCol || base.Y != ARow) && !Options().Contains(goRangeSelect)) {
      // A covered cell hands the focus to its range's base cell.
      const int baseCol = GetDisplCol(base.X);
      MoveColRow(baseCol, base.Y, true, true);
      RepaintCell(baseCol, base.Y);
      if (FMouseActions->DirectEdit() ||
          (FControlLook->DropDownAlwaysVisible() && HasComboBox(base.X, base.Y)))
        ShowInplaceEdit();
      return false;
    }
    if (HasNodes() && ACol == 0 && !Options().Contains(goRowSelect)) return refused();
    if (FNavigation->SkipDisabledRows() && DisabledRowsSkip && !GetRowEnabled(ARow)) return refused();
  }

  // The default editor validates through its own keys while it has the focus.
  const bool editorFocused = InplaceEditor() && InplaceEditor()->Focused();
  SwitchEditingFor(ACol, ARow);
  if (FEditState.EditStarted()) {
    HideInplaceEdit();
    // Taking the editor down validates its value; a refused one reopened the editor on the
    // edited cell, and the focus stays there rather than going on unvalidated.
    if (FEditState.EditStarted() && (EditorMode() || FEditState.EditActive())) return refused();
  }
  const String newText = GetCellText(GetRealCol(ACol), ARow);

  bool result = true;
  bool allow = true;
  bool keepSaved = false;
  if (!FEditState.EditStarted() || editorFocused) {
    DoCellChanging(Row(), Col(), ARow, ACol, allow);
    if (IsFixed(ACol, ARow) || !allow) {
      // Over whole rows the focus may sit in a fixed column, never on a footer row.
      if (allow && Options().Contains(goRowSelect) && ARow >= FixedRows() &&
          ARow <= TGridFocusRules(*this).LastRow())
        result = true;
      else
        result = FFixedRowAlways && RowCount() == FixedRows();
    } else {
      result = TBaseGrid::SelectCell(ACol, ARow);
    }
  } else {
    // An edit left a value behind and its editor no longer has the focus: validate it first.
    result = ValidateLeftValue();
    DoCellChanging(Row(), Col(), ARow, ACol, allow);
    if (!allow) result = false;
    if (result) result = TBaseGrid::SelectCell(ACol, ARow);
    keepSaved = !result;
  }

  if (ActiveCellShow()) {
    RepaintCell(Col(), Row());
    RepaintCell(ACol, ARow);
  }
  // A row the user moved to (keys, clicks, advances) is reported once.
  if (result) ReportRowUpdate(ARow);
  if (!keepSaved) FEditState.SavedEditText = newText;
  return result || refused();
}
