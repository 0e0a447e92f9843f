// The Tab advance and the row Down appends at the end of the grid. The advance walks the cells in
// reading order (or down the columns) to the next one it may enter; it visits each cell at most
// once, so a grid without any cell to enter leaves the focus where it is.
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/input/FocusRules.h"
#include "controls/grid/core/FloatingFooter.h"
#include "platform/ui/Forms.h"
#include "platform/win/VirtualKeys.h"

int TZozIvozedOrer::GetFirstNormalCol() {
  return FixedCols() == 0 && HasNodes() ? 1 : FixedCols();
}

int TZozIvozedOrer::GetShownFixedRightCols() {
  if (FHiddenColCount == 0) return FFixedRightCols;
  int shown = 0;
  for (int c = ColCount() - FFixedRightCols; c < ColCount(); ++c)
    if (c >= 0 && !IsHiddenColumn(GetRealCol(c))) ++shown;
  return shown;
}

bool TZozIvozedOrer::CanAdvanceTo(int ACol, int ARow) {
  // The node column holds the nodes' buttons, never the focus (cell selection refuses it too).
  if (ACol < GetFirstNormalCol()) return false;
  // A row the keys skip (a disabled one) is no place for the focus either.
  if (ARow >= FixedRows() && !TGridFocusRules(*this).RowMayHoldFocus(ARow) && !IsFixed(ACol, ARow))
    return false;
  bool can = Options().Contains(goEditing) ? IsCellEditable(ACol, ARow) : !IsFixed(ACol, ARow);
  if (can) can = TBaseGrid::SelectCell(ACol, ARow);
  return can;
}

int TZozIvozedOrer::FirstAdvanceCol(int ARow) {
  for (int c = 0; c < ColCount(); ++c)
    if (CanAdvanceTo(c, ARow)) return c;
  return -1;
}

int TZozIvozedOrer::LastAdvanceCol(int ARow) {
  for (int c = ColCount() - 1; c >= 0; --c)
    if (CanAdvanceTo(c, ARow)) return c;
  return -1;
}

// The last row above the footer rows: the fixed-last-row footer's row is one of them, a preview
// strip covers no row. The focus on a merged range's base cell is on it when the range reaches it.
bool TZozIvozedOrer::IsLastNormalRow() {
  const int lastRow = TGridFocusRules(*this).LastRow();
  const int rangeBottom = Row() + std::max(GetCellSpan(GetRealCol(Col()), Row()).Y, 0);
  return Row() <= lastRow && rangeBottom >= lastRow;
}

bool TZozIvozedOrer::AdvanceCell(bool backward) {
  if (OnKeyDown) {
    WORD key = VK_TAB;
    OnKeyDown(this, key, backward ? TShiftState{ssShift} : TShiftState{});
    if (key != VK_TAB) return true;
  }
  const TPoint here{Col(), Row()};
  if (FAdvanceGuard == here) return true;
  FAdvanceGuard = here;

  const TGridFocusRules rules(*this);
  const int firstCol = rules.FirstCol();
  const int lastCol = rules.LastCol();
  const int firstRow = rules.FirstRow();
  const int lastRow = rules.LastRow();
  // The last row the focus may take: rows below it the keys skip.
  const int lastFocusRow = rules.LastFocusRow();
  const bool down = FNavigation->TabAdvanceDirection() != TAdvanceDirection::adLeftRight;
  bool result = true;
  if (lastCol < firstCol || lastRow < firstRow) {
    FAdvanceGuard = {-1, -1};
    return true;
  }
  const int cols = lastCol - firstCol + 1, rows = lastRow - firstRow + 1;
  // The cells in the order the advance takes them, as one number; wrapping past either end
  // counts as passing the end of the grid.
  auto index = [&](int c, int r) {
    return down ? (c - firstCol) * rows + (r - firstRow) : (r - firstRow) * cols + (c - firstCol);
  };
  auto cellOf = [&](int i, int& c, int& r) {
    if (down) {
      c = firstCol + i / rows;
      r = firstRow + i % rows;
    } else {
      r = firstRow + i / cols;
      c = firstCol + i % cols;
    }
  };
  const int total = cols * rows;
  const int start =
      index(std::clamp(Col(), firstCol, lastCol), std::clamp(Row(), firstRow, lastRow));
  const TPoint span = GetCellSpan(GetRealCol(Col()), Row());
  // Tab from the last row's last column, or down a column from its last row: the grid goes back
  // to its first row, which the data-bound grid turns into the next record or a new one.
  const bool atLastCell =
      !down && !backward && Row() >= lastFocusRow && Col() + std::max(span.X, 0) >= lastCol;
  bool toFirstRow = down && !backward && Row() + std::max(span.Y, 0) >= lastFocusRow;
  bool passedEnd = false;
  int targetCol = -1, targetRow = -1;
  for (int step = 1; step <= total; ++step) {
    int i = start + (backward ? -step : step);
    if (i < 0 || i >= total) {
      passedEnd = true;
      i = (i % total + total) % total;
    }
    int c, r;
    cellOf(i, c, r);
    if (!IsBaseCell(GetRealCol(c), r) || !CanAdvanceTo(c, r)) continue;
    if (passedEnd && atLastCell) {
      if (FNavigation->AdvanceInsert() && !FNavigation->TabToNextAtEnd() && CanAddRow()) {
        // A new row at the end takes the focus instead of the first row.
        InsertRows(lastRow + 1, 1, true);
        if (OnAutoAddRow) OnAutoAddRow(this, lastRow + 1);
        r = lastRow + 1;
        c = FirstAdvanceCol(r);
        if (c < 0) c = firstCol;
      } else {
        toFirstRow = true;
      }
    }
    targetCol = c;
    targetRow = r;
    break;
  }
  if (toFirstRow && targetCol >= 0) {
    // The moves ask the program through cell selection, as any other move does.
    GotoFirstRow();
    if (down) {
      SetCol(targetCol);
      if (!CanAdvanceTo(Col(), Row())) SetRow(targetRow);
    } else {
      const int c = FirstAdvanceCol(Row());
      if (c >= 0) SetCol(c);
    }
    ScrollInView(Col(), Row());
    // The row comes up whole above a footer strip as well.
    KeepRowAboveFooter(Row());
  } else if (targetCol >= 0) {
    if (targetRow != Row()) {
      // Into another row the advance asks once, with one answer, and the move itself asks
      // nothing more. A Tab that found no cell to enter among the columns right of the focused
      // one asks for the column too, even when the next row's first cell is in the same column:
      // the program sees that the Tab left its column's walk.
      const bool skippedToRowEnd = !down && !backward && !passedEnd &&
                                   Col() + std::max(span.X, 0) + 1 <= lastCol;
      bool allow = true;
      if (OnRowChanging) OnRowChanging(this, Row(), targetRow, allow);
      if (OnCellChanging) OnCellChanging(this, Row(), Col(), targetRow, targetCol, allow);
      if ((skippedToRowEnd || targetCol != Col()) && OnColChanging)
        OnColChanging(this, Col(), targetCol, allow);
      if (allow) {
        const TAdvanceReport before = FAdvanceReported;
        FAdvanceReported = TAdvanceReport::arAll;
        try {
          if (AdvanceRowThenColumn) {
            // Column, then row, each through cell selection (which asks nothing more): a
            // data-bound grid moves its record with the row.
            SetCol(targetCol);
            SetRow(targetRow);
          } else {
            FocusCell(targetCol, targetRow);
          }
        } catch (...) {
          FAdvanceReported = before;
          throw;
        }
        FAdvanceReported = before;
        // A move without cell selection reports the new row here.
        ReportRowUpdate(Row());
      }
    } else {
      SetCol(targetCol);
    }
    ScrollInView(Col(), Row());
    // The row comes up whole above a footer strip as well.
    KeepRowAboveFooter(Row());
  }
  if (passedEnd && !backward && FNavigation->TabToNextAtEnd() && Parent()) {
    // The form moves the focus on, as Tab in any other control does.
    if (TCustomForm* form = GetParentForm(this)) {
      form->SelectNext(this, true, true);
      result = false;
    }
  }
  // The editor opens in the cell reached as a click there would open it; the program's mouse
  // handlers hear nothing of a click nobody made. A check, radio or button cell is not clicked:
  // a click would toggle or press it.
  if (result && targetCol >= 0 && FNavigation->AdvanceAutoEdit() &&
      !IsCheckRadioButtonCell(GetRealCol(Col()), Row())) {
    TMouseEvent down = std::move(OnMouseDown), up = std::move(OnMouseUp);
    OnMouseDown = nullptr;
    OnMouseUp = nullptr;
    try {
      SimulateClick(Col(), Row(), 2);
    } catch (...) {
      OnMouseDown = std::move(down);
      OnMouseUp = std::move(up);
      throw;
    }
    OnMouseDown = std::move(down);
    OnMouseUp = std::move(up);
  }
  FAdvanceGuard = {-1, -1};
  if (result && FNavigation->AlwaysEdit() && CanFocus()) SetFocus();
  return result;
}

void TZozIvozedOrer::GotoFirstRow() {
  const int first = TGridFocusRules(*this).FirstFocusRow();
  MoveToCell(Col(), first >= 0 ? first : FixedRows());
}

// The new row comes after the last row above the footer rows, which stay last (a preview strip
// covers no row: the new row is the grid's last), and takes the focus.
void TZozIvozedOrer::AppendRowOnArrowDown() {
  if (!CanAddRow()) return;
  const int newRow = TGridFocusRules(*this).LastRow() + 1;
  InsertRows(newRow, 1, true);
  SetRow(newRow);
  if (FFloatingFooter->Visible()) UpdateFooter(-1);
  if (OnAutoAddRow) OnAutoAddRow(this, newRow);
}

void TZozIvozedOrer::AdvanceAfterEdit(int ACol, int ARow, bool showEditor, bool recursing,
                                      bool forward, bool autoEdit, bool force) {
  if (!FNavigation->AdvanceOnEnter() && !force) return;
  if (FMouseActions->RangeSelectAndEdit() && !Options().Contains(goEditing)) SetEditingOption(true);
  FEditState.PendingEditChar = 0;
  (void)recursing;
  const int startCol = Col(), startRow = Row();
  const TGridFocusRules rules(*this);
  const int firstCol = rules.FirstCol();
  const int lastCol = rules.LastCol();
  const int lastRow = rules.LastRow();
  if (rules.NoCell()) return;
  const TAdvanceDirection direction = FNavigation->AdvanceDirection();
  // One step from (c, r) in the advance direction; false when the advance ends there.
  auto step = [&](int& c, int& r) {
    const TPoint span = GetCellSpan(GetRealCol(c), r);
    const int sx = std::max(span.X, 0), sy = std::max(span.Y, 0);
    if (forward) {
      switch (direction) {
        case TAdvanceDirection::adLeftRight:
        case TAdvanceDirection::adLeftRightInRow:
          if (c + sx < lastCol) {
            c += sx + 1;
          } else if (direction == TAdvanceDirection::adLeftRightInRow) {
            if (FNavigation->AdvanceOnEnterLoop()) c = firstCol;
          } else if (r < lastRow) {
            ++r;
            c = firstCol;
          } else if (FNavigation->AdvanceInsert()) {
            // A refused row still sends the advance back to the row's first column.
            c = firstCol;
            if (!CanAddRow()) return true;
            InsertRows(lastRow + 1, 1, true);
            ++r;
            if (OnAutoAddRow) OnAutoAddRow(this, r);
            if (FirstAdvanceCol(r) < 0) {
              SetRow(r);
              SetCol(c);
              return false;
            }
          } else if (FNavigation->AdvanceOnEnterLoop()) {
            c = firstCol;
            r = FixedRows();
          } else {
            return false;
          }
          return true;
        case TAdvanceDirection::adTopBottom:
        case TAdvanceDirection::adTopBottomInCol:
          if (r + sy < lastRow) {
            r += sy + 1;
          } else if (direction == TAdvanceDirection::adTopBottomInCol) {
            r = FixedRows();
          } else if (c + 1 <= lastCol) {
            r = FixedRows();
            ++c;
          } else if (FNavigation->AdvanceInsert()) {
            // The new column goes in left of the fixed right columns, which keep their texts
            // at the right edge; without them it is the grid's last.
            if (lastCol + 1 < ColCount())
              InsertCols(GetRealCol(lastCol + 1), 1);
            else
              SetColCount(ColCount() + 1);
            c = lastCol + 1;
            r = FixedRows();
            if (OnAutoInsertCol) OnAutoInsertCol(this, c);
          } else {
            c = firstCol;
            r = FixedRows();
          }
          Invalidate();
          return true;
      }
      return false;
    }
    if (direction == TAdvanceDirection::adLeftRight) {
      if (c > firstCol) {
        --c;
      } else {
        c = lastCol;
        r = r > FixedRows() ? r - 1 : lastRow;
      }
      return true;
    }
    if (direction == TAdvanceDirection::adTopBottom) {
      if (r > FixedRows()) {
        --r;
      } else {
        r = lastRow;
        c = c > firstCol ? c - 1 : lastCol;
      }
      return true;
    }
    return false;
  };
  int c = ACol, r = ARow;
  // Each cell is visited at most once: a grid without an editable cell keeps the focus.
  const int cells = (lastCol - firstCol + 2) * (lastRow - FixedRows() + 2);
  bool found = false, editable = false;
  for (int tries = 0; tries < cells; ++tries) {
    if (!step(c, r)) return;
    // A row the keys skip is stepped over (a row appended just now may hold the focus).
    if (!TGridFocusRules(*this).RowMayHoldFocus(r)) continue;
    editable = true;
    CheckCellEditable(GetRealCol(c), r, editable);
    if (editable || !FNavigation->AdvanceSkipReadOnlyCells()) {
      found = true;
      break;
    }
  }
  if (!found) return;
  if (editable) {
    // The program may send the advance elsewhere or stop it; the move then reports only the row
    // and the column, the cell change having been asked here with the cell the advance left.
    bool allow = true;
    if (OnAutoAdvance) OnAutoAdvance(this, ARow, ACol, r, c, allow);
    if (allow && OnCellChanging) OnCellChanging(this, ARow, ACol, r, c, allow);
    if (allow)
      MoveReported(c, r, TAdvanceReport::arCell);
    else
      SelectCell(startCol, startRow);
  } else {
    SetRow(r);
    SetCol(c);
  }
  const bool controlCell = IsCheckRadioButtonCell(GetRealCol(Col()), Row());
  if (showEditor && ((autoEdit && FNavigation->AdvanceAutoEdit()) || controlCell) &&
      IsCellEditable(Col(), Row())) {
    ShowEditor();
    if (controlCell) ClickAdvanceTarget(ACol, ARow);
  }
  if (FMouseActions->DisjunctRowSelect()) {
    ClearRowSelect();
    SetRowSelect(FlagRowOf(TDisplRow(Row())), true);
  }
}

// The advance reached a check box, radio or button cell: the focus goes back to where the advance
// started and on to the target again, so that the cell sees a click as after a user's move; the
// click toggles or presses it (not when the advance came from such a cell itself). The move is
// then reported with the cell the advance left, and the start cell's editor type decides whether
// an editor stays open.
void TZozIvozedOrer::ClickAdvanceTarget(int startCol, int startRow) {
  const int targetCol = Col(), targetRow = Row();
  MoveReported(startCol, startRow, TAdvanceReport::arAll);
  MoveReported(targetCol, targetRow, TAdvanceReport::arAll);
  if (!IsCheckRadioButtonCell(GetRealCol(startCol), startRow)) {
    const TAdvanceReport before = FAdvanceReported;
    FAdvanceReported = TAdvanceReport::arAll;
    try {
      // Through the grid's own press and release, so that a check box toggles and a button
      // presses as under the pointer.
      if (HandleAllocated()) {
        const TRect r = CellRect(Col(), Row());
        const int x = UseRightToLeftAlignment() ? r.Right - 2 : r.Left + 2;
        const LPARAM at = MAKELPARAM(x, r.Top + 2);
        Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
        Perform(WM_LBUTTONUP, 0, at);
      } else {
        SimulateClick(Col(), Row(), 2);
      }
    } catch (...) {
      FAdvanceReported = before;
      throw;
    }
    FAdvanceReported = before;
    if (FNavigation->AdvanceDirection() != TAdvanceDirection::adLeftRight) HideInplaceEdit();
  }
  bool allow = true;
  if (OnCellChanging) OnCellChanging(this, startRow, startCol, Row(), Col(), allow);
  TEditorType startType = DefaultEditor();
  // The string grid's answer: asking the data-bound grid would put its record into edit.
  TZozIvozedOrer::GetCellEditor(GetRealCol(startCol), startRow, startType);
  // The editor stays for the inplace text kinds but the valid-characters one.
  if (!IsInplaceEditorType(startType) || startType == TEditorType::edValidChars) HideInplaceEdit();
}
