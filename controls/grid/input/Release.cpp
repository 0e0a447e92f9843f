// The left release, the double click and the right press. The release ends what the press began
// (a pressed cell button, the header drag selection), fires the fixed cells' OnClick and carries
// the click sort of the header: ascending, descending and, with UndoSort, back to the order the
// rows had before the first sort. A release that moved or sized a column never sorts.
#include <algorithm>
#include <ctime>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"
#include "controls/grid/rows/LineMove.h"
#include "controls/grid/base/FlagGuard.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace {

// Within 3 pixels of a header cell's left or right edge in the first row, where goColSizing
// takes hold of the border.
bool AtSizingBorder(TZozIvozedOrer& grid, int ACol, int ARow, int X) {
  if (ARow != 0 || ACol < 0 || ACol >= grid.ColCount() || !grid.Options().Contains(goColSizing))
    return false;
  const TRect r = grid.CellRect(ACol, ARow);
  return X - r.Left <= 3 || r.Right - X <= 3;
}

// The press on a cell's spin buttons asks only the editor its own click opens to step; whatever
// way the release leaves, the request ends with it.
class TSpinRequestEnd {
 public:
  explicit TSpinRequestEnd(TGridEditState& state) : FState(state) {}
  ~TSpinRequestEnd() { FState.SpinButtonPressed(0); }
  TSpinRequestEnd(const TSpinRequestEnd&) = delete;
  TSpinRequestEnd& operator=(const TSpinRequestEnd&) = delete;

 private:
  TGridEditState& FState;
};

}  // namespace

void TZozIvozedOrer::WMLButtonUp(TMessage& message) {
  const TSpinRequestEnd spinRequestEnd(FEditState);
  const int X = message.XPos(), Y = message.YPos();
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  FMovedDuringRelease = false;
  FSizedDuringRelease = false;
  FButtonHeld = false;
  SetPointerZone(0);
  ReleaseTouchScroll(X, Y);
  FixedCellDown = false;
  // The list-view header drawn pressed goes back to its hot look.
  if (FLook == TGridLook::glListView) {
    RepaintRow(0);
    if (FixedCols() > 0) RepaintColumn(0);
  }
  FHeaderSelectAnchor = -1;
  if (FPressedFixedButton.X >= 0) {
    const TPoint raised = FPressedFixedButton;
    FPressedFixedButton = {-1, -1};
    RepaintVisibleCell(raised.X, raised.Y);
  }
  const bool fixedSized = ReleaseFixedSizing(X, Y);
  HideSizingHint();

  if (FPressedControl.X >= 0) {
    const TPoint pressed = FPressedControl;
    const int real = GetRealCol(pressed.X);
    FPressedControl = {-1, -1};
    SetMouseCapture(false);
    if (!IsNode(pressed.Y)) SetButtonDown(real, pressed.Y, false);
    // A button drawn disabled (its cell may not be edited) does nothing; an expand box, a
    // header's button and NoDisabledButtonLook's buttons always act.
    const bool releasedOnCell = ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount();
    const bool acts =
        (releasedOnCell ? CanEditCell(ACol, ARow) : Options().Contains(goEditing)) ||
        FControlLook->NoDisabledButtonLook() ||
        (releasedOnCell && HasExpand(GetRealCol(ACol), ARow)) || pressed.X < FixedCols() ||
        pressed.Y < FixedRows();
    bool onBox = false;
    if (ACol == pressed.X && ARow == pressed.Y) {
      const TPoint p{X, Y};
      if (HasButton(real, ARow) && PtInRect(GetButtonRect(real, ARow), p)) {
        onBox = true;
        if (acts) DoButtonClick(real, ARow);
      } else if (HasExpand(real, ARow) && PtInRect(GetExpandRect(real, ARow), p)) {
        onBox = true;
        ToggleExpand(real, ARow);
        DoExpandClick(real, ARow, GetCellGraphic(real, ARow)->CellBoolean);
      } else if (acts && ReleasesFixedButton(pressed)) {
        // A header clicked as a button; the release goes on to its click and sort.
        DoButtonClick(real, ARow);
      }
    }
    RepaintVisibleCell(pressed.X, pressed.Y);
    if (onBox) {
      FPressedInGrid = false;
      TBaseGrid::Dispatch(message);
      return;
    }
  }

  const bool inGridCell = ACol >= 0 && ARow >= 0;
  const bool fixedCell = inGridCell && (ARow < FixedRows() || ACol < FixedCols());
  if (OnClick && FPressedInGrid && fixedCell && GridState() != gsColSizing) OnClick(this);
  FPressedInGrid = false;
  // A fixed cell's click was told just now, and the end of a sizing drag is no click: the base
  // release must not tell either (again).
  if (fixedCell || GridState() == gsColSizing || GridState() == gsRowSizing || fixedSized)
    SetControlState(ControlState() >> csClicked);
  if (ReleaseOleDrag(ACol, ARow, KeyboardShift(), X, Y)) return;

  const TGridState state = GridState();
  const bool headerShown = FMoveShown;
  if ((state == gsColMoving || state == gsRowMoving) && headerShown) {
    // The floating header was shown: the grid makes the move itself, or none when refused.
    const bool refused = FMoveRefused;
    EndMoveFeedback();
    if (refused) {
      if (state == gsColMoving)
        RepaintRow(0);
      else
        RepaintColumn(0);
    } else if (state == gsColMoving && ACol >= FixedCols() && ACol != FPressCell.X) {
      MoveColumn(FPressCell.X, ACol);
    } else if (state == gsRowMoving && ARow >= FixedRows() && ARow != FPressCell.Y) {
      MoveRow(FPressCell.Y, ARow);
    }
    CancelGridState();
    FMovedDuringRelease = true;
  }
  // Without the floating header the base grid makes the row move itself: a drop on the row a
  // fixed-last-row footer stands for ends the move before the base grid can make it.
  if (state == gsRowMoving && !headerShown && DropsOnFooterRow(Y)) CancelGridState();
  TBaseGrid::Dispatch(message);
  ReleaseDisjunct(ACol, ARow);
  ReleaseSelectionResize();
  // A size or move made by this release leaves the header unsorted.
  if (state == gsColSizing || state == gsRowSizing || fixedSized) FSizedDuringRelease = true;
  if (inGridCell && !FMovedDuringRelease && !FSizedDuringRelease) {
    // A click's release on a check box or a radio group tells its state, for normal columns and,
    // when the fixed columns sort, for those too.
    if (ACol >= FixedCols() || FSortSettings->FixedCols() > 0) {
      const int real = GetRealCol(ACol);
      if (HasCheckBox(real, ARow)) {
        bool state = false;
        GetCheckBoxState(real, ARow, state);
        if (OnCheckBoxMouseUp) OnCheckBoxMouseUp(this, real, ARow, state);
      } else if (HasRadio(real, ARow)) {
        int index = -1;
        GetRadioIdx(real, ARow, index);
        if (OnRadioMouseUp) OnRadioMouseUp(this, real, ARow, index);
      }
    }
    // The header's drop-down button area opens a list or menu, and a release at a header's
    // border belongs to sizing: neither sorts.
    if (InHeaderDropDownArea(ACol, ARow, X) || AtSizingBorder(*this, ACol, ARow, X))
      FAutoSizedByDblClick = false;
    else
      ReleaseClickSort(ACol, ARow);
  }
}

// A fixed cell pressed as a button is clicked by its release, one in a fixed row also without
// FixedAsButtons (a header cell's own button). A release that ends sizing or a move is no click.
bool TZozIvozedOrer::ReleasesFixedButton(TPoint pressed) {
  const bool fixedRow = pressed.Y < FixedRows();
  const bool fixedCol = pressed.X < FixedCols();
  if (!fixedRow && !(fixedCol && FixedAsButtons())) return false;
  const TGridState state = GridState();
  return state != gsColSizing && state != gsRowSizing && !FMoveShown;
}

// A press that armed a drag and never became one selects what it pressed. With disjunct rows, a
// Ctrl click (any click with DisjunctRowSelectNoCtrl) adds the row to the set or takes it out,
// and that is all the release does: true then.
bool TZozIvozedOrer::ReleaseOleDrag(int ACol, int ARow, TShiftState shift, int X, int Y) {
  if (!FOleDragArmed) return false;
  FOleDragArmed = false;
  if (ACol < FixedCols() || ARow < FixedRows() || ACol >= ColCount() || ARow >= RowCount())
    return false;
  const bool ctrl = shift.Contains(ssCtrl);
  if (FMouseActions->DisjunctRowSelect()) {
    if (ctrl || FMouseActions->DisjunctRowSelectNoCtrl()) {
      const int flagRow = FlagRowOf(TDisplRow(ARow));
      SetRowSelect(flagRow, !GetRowSelect(flagRow));
      FDeselectOnRelease = false;
      if (OnMouseUp) OnMouseUp(this, mbLeft, TShiftState{ssCtrl}, X, Y);
      return true;
    }
    ClearRowSelect();
  }
  if (Options().Contains(goRowSelect))
    SetSelection({FixedCols(), ARow, ColCount() - 1, ARow});
  else
    SetSelection({ACol, ARow, ACol, ARow});
  // The row indicator follows the selected row.
  if (FixedCols() > 0) RepaintColumn(0);
  return false;
}

// The handle was dragged: the copy taken at the press is pasted into the selection reached, which
// repeats it where the paste repeats a block.
void TZozIvozedOrer::ReleaseSelectionResize() {
  if (!FSelectionResize.Active) return;
  FSelectionResize.Active = false;
  if (GridState() == gsSelecting) CancelGridState();
  const TGridRect origin = FSelectionResize.Origin;
  const TGridRect reached = Selection();
  if (OnSelectionResize) OnSelectionResize(this, origin, reached);
  FSelectionResize.Pasting = true;
  try {
    PasteFromClipboard();
  } catch (...) {
    FSelectionResize.Pasting = false;
    throw;
  }
  FSelectionResize.Pasting = false;
  if (OnSelectionResized) OnSelectionResized(this, origin, reached);
}

bool TZozIvozedOrer::InHeaderDropDownArea(int ACol, int ARow, int X) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return false;
  if (X < CellRect(ACol, ARow).Right - 16) return false;
  const int real = GetRealCol(ACol);
  return (FControlLook->FixedDropDownButton() && CanShowFixedDropDown(real, ARow)) ||
         GetColumnFilter(real, nullptr);
}

void TZozIvozedOrer::ReleaseDisjunct(int ACol, int ARow) {
  const bool deselect = FDeselectOnRelease;
  FDeselectOnRelease = false;
  const bool onCell = ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount();
  if (FMouseActions->DisjunctRowSelect()) {
    const bool hotmail = ACol == 0 && FMouseActions->HotmailRowSelect();
    if (!onCell || !((ACol == 0 && IsNode(ARow)) || hotmail)) SelectToRowSelect(false);
    if (deselect && onCell && ARow >= FixedRows() && ARow < RowCount() - FFixedFooters) {
      SetRowSelect(FlagRowOf(TDisplRow(ARow)), false);
      // The selection still holds the row just taken out: leaving the grid must not put it back.
      FSelectionChangedMark = false;
    }
    if (FMouseActions->HotmailRowSelect()) RepaintVisibleCell(0, 0);
  }
  if (onCell && ACol > 0 && FGrouping->AutoSelectGroup() && IsNode(ARow) && !GetNodeState(ARow))
    SelectGroupRows(ARow);
  if (FMouseActions->DisjunctColSelect()) {
    SelectToColSelect(false);
    if (deselect && onCell && ACol >= FixedCols()) SetColSelect(ACol, false);
  }
}

// A click on an open group's header selects the group's rows: their disjunct flags, or the
// selection from the header down over the group. The span counts the group's records, hidden ones
// too: its last shown row is the last whose record lies inside the span.
void TZozIvozedOrer::SelectGroupRows(int nodeRow) {
  const TRealRow lastReal = RealOf(TDisplRow(nodeRow)) + GetNodeSpan(nodeRow) - 1;
  int last = nodeRow;
  while (last + 1 < RowCount() && RealOf(TDisplRow(last + 1)) <= lastReal) ++last;
  if (FMouseActions->DisjunctRowSelect()) {
    for (int r = nodeRow + 1; r <= last; ++r) SetRowSelect(FlagRowOf(TDisplRow(r)), true);
    return;
  }
  TGridRect range = Selection();
  range.Top = nodeRow;
  range.Bottom = last;
  SetSelection(range);
}

void TZozIvozedOrer::ReleaseClickSort(int ACol, int ARow) {
  if (FAutoSizedByDblClick) {
    FAutoSizedByDblClick = false;
    return;
  }
  const int sortRow = FSortSettings->Row();
  if (ACol < FixedCols() && FSortSettings->FixedCols() <= 0) return;
  if (ARow != sortRow || FPressCell.Y != sortRow || FixedRows() <= 0) return;
  if (!FSortSettings->Show() || RowCount() <= 2) return;
  const int real = GetRealCol(ACol);
  if (HasCheckBox(real, ARow)) return;
  bool doSort = !IsIgnoredColumn(real);
  DoCanSort(real, doSort);
  if (!doSort) {
    RepaintVisibleCell(ACol, ARow);
    return;
  }
  HideInplaceEdit();
  if (!FRecords.OriginsKept()) InitRowIndexList();
  // Merged ranges do not move with the rows: the equal-cell merges are split before the rows
  // are reordered and made again over the new order.
  const bool remerge = FSortSettings->AutoColumnMerge();
  if (remerge) UnmergeMergedColumns();
  const int leftCol = LeftCol();
  if (FSortSettings->IndexShow()) {
    ClickSortIndexed(real);
  } else if (real == FSortSettings->Column()) {
    const TSortDirection before = FSortSettings->Direction();
    FSortSettings->SetDirection(before == TSortDirection::sdAscending
                                    ? TSortDirection::sdDescending
                                    : TSortDirection::sdAscending);
    if (before != FSortSettings->InitSortDirection() && FSortSettings->UndoSort()) {
      QUnSort();
      FSortSettings->SetColumn(-1);
    } else {
      ClickSortRows(false);
    }
  } else {
    FSortSettings->SetDirection(FSortSettings->InitSortDirection());
    FSortSettings->SetColumn(real);
    ClickSortRows(false);
  }
  if (remerge) MergeMergedColumns();
  if (Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll()) SetLeftCol(leftCol);
  DoClickSort(FSortSettings->Column());
  Invalidate();
}

// With the sort index shown, the index key adds the column to the sort keys (or flips its
// direction when it is one); a plain click makes it the only key, or flips it when it already is.
void TZozIvozedOrer::ClickSortIndexed(int realCol) {
  AdvUtil::TSortIndexList* keys = SortIndexList();
  const bool ascending = FSortSettings->InitSortDirection() == TSortDirection::sdAscending;
  const bool indexKey = FSortSettings->IndexSortKey() == TIndexSortKey::ikShift
                            ? KeyIsDown(VK_SHIFT)
                            : KeyIsDown(VK_CONTROL);
  if (indexKey) {
    if (keys->FindIndex(realCol) >= 0)
      keys->ToggleDirection(realCol);
    else
      keys->AddIndex(realCol, ascending);
  } else if (keys->Count() == 1 && keys->GetSortColumn(0) == realCol) {
    keys->ToggleDirection(realCol);
  } else {
    keys->Clear();
    keys->AddIndex(realCol, ascending);
  }
  ClickSortRows(true);
  FSortSettings->SetColumn(keys->Count() > 0 ? keys->GetSortColumn(0) : -1);
}

// A grouped grid sorts inside its nodes: group headers and summary rows keep their places.
void TZozIvozedOrer::ClickSortRows(bool indexed) {
  if (HasNodes())
    indexed ? QSortGroupIndexed() : QSortGroup();
  else
    indexed ? QSortIndexed() : QSort();
}

void TZozIvozedOrer::WMLButtonDblClk(TMessage& message) {
  const int X = message.XPos(), Y = message.YPos();
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  if (ACol >= 0 && ARow >= 0 && ARow < FixedRows() && Options().Contains(goColSizing) &&
      FMouseActions->AutoSizeColOnDblClick()) {
    // The column a drag on this border sizes: the one before the border in reading order,
    // whose far side is its right one, or read from the right its left one.
    const TRect r = CellRect(ACol, ARow);
    const bool rtl = UseRightToLeftAlignment();
    const int nearSide = rtl ? r.Right - X : X - r.Left;
    const int farSide = rtl ? X - r.Left : r.Right - X;
    int sized = -1;
    if (nearSide <= 3 && ACol - 1 >= FixedCols()) sized = ACol - 1;
    if (farSide <= 3 && ACol >= FixedCols()) sized = ACol;
    if (sized >= 0) {
      FAutoSizedByDblClick = true;
      bool allow = true;
      if (OnColumnSize) OnColumnSize(this, sized, allow);
      if (allow) {
        AutoSizeCol(sized, false);
        if (OnEndColumnSize) OnEndColumnSize(this, sized);
      }
      TBaseGrid::Dispatch(message);
      return;
    }
  }
  // Past the last column the double click counts as one on the last column's header cell,
  // unless the first row is always the fixed row the class library looks after.
  if (ACol < 0 && X >= 0 && Y >= 0 && X < ClientWidth() && Y < ClientHeight()) {
    if (FixedRowAlways()) {
      TBaseGrid::Dispatch(message);
      return;
    }
    ACol = ColCount() - 1;
    ARow = 0;
  }
  // A double click on a cell's button or expand box was the button's: the cell takes none.
  if (ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount()) {
    const int real = GetRealCol(ACol);
    const TPoint p{X, Y};
    if ((HasButton(real, ARow) && PtInRect(GetButtonRect(real, ARow), p)) ||
        (HasExpand(real, ARow) && PtInRect(GetExpandRect(real, ARow), p)))
      return;
  }
  const bool controlCell = ACol >= 0 && ARow >= 0 && IsCheckRadioButtonCell(GetRealCol(ACol), ARow);
  // A double click that edits a range moves the focus itself: the cell selection accepts it.
  TFlagGuard internal(FInternalMove,
                      FInternalMove || (FMouseActions->RangeSelectAndEdit() && !controlCell));
  DoubleClickCell(message, ACol, ARow, controlCell);
}

void TZozIvozedOrer::DoubleClickCell(TMessage& message, int ACol, int ARow, bool controlCell) {
  TBaseGrid::Dispatch(message);
  if (ACol < 0 || ARow < 0) return;
  if (controlCell) return;
  if (OnDblClickCell) OnDblClickCell(this, ARow, ACol);
  if ((ARow < FixedRows() && FMouseActions->FixedRowsEdit() == TGridFixedCellEdit::fceDblClick) ||
      (ACol < FixedCols() && FMouseActions->FixedColsEdit() == TGridFixedCellEdit::fceDblClick)) {
    ShowFixedCellEditor(ACol, ARow, false);
    return;
  }
  if (FMouseActions->EditOnDblClickOnly()) {
    const bool range = FMouseActions->RangeSelectAndEdit();
    FMouseActions->SetRangeSelectAndEdit(true);
    const bool editable = IsCellEditable(ACol, ARow);
    FMouseActions->SetRangeSelectAndEdit(range);
    if (editable) {
      SetEditingOption(true);
      RememberCellValue(ACol, ARow);
      ShowInplaceEdit();
    }
  } else if (FMouseActions->RangeSelectAndEdit() && IsCellEditable(ACol, ARow)) {
    // The double click edits the cell it was on: a press just inside the cell starts the edit.
    SetEditingOption(true);
    const TPoint base = BaseCell(GetRealCol(ACol), ARow);
    const TRect r = CellRect(GetDisplCol(base.X), base.Y);
    MouseDown(mbLeft, TShiftState(), r.Left + 4, r.Top + 4);
  }
}

void TZozIvozedOrer::WMRButtonDown(TMessage& message) {
  const int X = message.XPos(), Y = message.YPos();
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  TBaseGrid::Dispatch(message);
  if (FMouseActions->SelectOnRightClick() && ACol >= FixedCols() && ARow >= FixedRows() &&
      ACol < ColCount() && ARow < RowCount() && !IsFixed(ACol, ARow))
    SelectOnRightPress(ACol, ARow, X, Y);
  if (OnRightClickCell) OnRightClickCell(this, ARow, ACol);
  // A URL cell opens its editor on a right press, so the address can be changed without
  // following it.
  if (URLShow() && URLEdit() && ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount() &&
      AdvUtil::IsUrlText(GetCellText(GetRealCol(ACol), ARow))) {
    FocusCell(ACol, ARow);
    ShowEditor();
  }
}

// The right press picks its cell the way a left click would, so that a context menu acts on
// what the person pointed at. A press on a selected cell is offered to OnSelectCell, whose veto
// ends the selecting; several chosen rows stay chosen for a context menu when the press lands on
// one of them. Ctrl toggles the row's flag whether it was chosen or not.
void TZozIvozedOrer::SelectOnRightPress(int ACol, int ARow, int X, int Y) {
  const bool selected = IsSelected(ACol, ARow);
  if (FMouseActions->DisjunctCellSelect() && selected) return;
  const int real = GetRealCol(ACol);
  // Merges are kept by real columns; the focus moves by display ones.
  const TPoint base = BaseCell(real, ARow);
  const int baseCol = GetDisplCol(base.X);
  if (!HasCheckBox(real, ARow) && !HasRadio(real, ARow) && !HasButton(real, ARow)) {
    if (OnRightClickCell) {
      FocusCell(ACol, ARow);
    } else {
      MouseDown(mbLeft, {}, X, Y);
      MouseUp(mbLeft, {}, X, Y);
    }
    // A merged range takes the focus at its base cell, whichever of its cells was pressed: a
    // selected cell below is not moved to again.
    if (Col() == ACol && Row() == ARow && (baseCol != ACol || base.Y != ARow))
      FocusCell(baseCol, base.Y);
  }
  if (selected) {
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(this, ACol, ARow, canSelect);
    if (!canSelect) return;
  } else {
    const int leftCol = LeftCol();
    MoveColRow(baseCol, base.Y, true, true);
    if (FNavigation->KeepHorizScroll()) SetLeftCol(leftCol);
  }
  if (!FMouseActions->DisjunctRowSelect()) return;
  // Flags kept across hiding belong to the real row.
  const int flagRow = FlagRowOf(TDisplRow(ARow));
  if (KeyboardShift().Contains(ssCtrl) || FMouseActions->DisjunctRowSelectNoCtrl()) {
    SetRowSelect(flagRow, !GetRowSelect(flagRow));
  } else if (GetRowSelectCount() > 1 && PopupMenu()) {
    if (!selected) {
      ClearRowSelect();
      SetRowSelect(flagRow, true);
    }
  } else {
    ClearRowSelect();
    SetRowSelect(flagRow, true);
  }
}

void TZozIvozedOrer::WMRButtonUp(TMessage& message) {
  // A right release while a column or row is being moved must not end the move.
  const TGridState state = GridState();
  if ((state == gsColMoving || state == gsRowMoving) && EnhRowColMove() && FMoveShown) {
    message.Result = 0;
    return;
  }
  TBaseGrid::Dispatch(message);
}

// --- Overrides of the base grid's press and release ---------------------------------------------

void TZozIvozedOrer::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && PressRangeEdit(shift, x, y)) return;
  FFilterTypePressCol = -1;
  // A header kept highlighted after its menu closed waits for the next press.
  if (!FShownFixedMenu) FFixedDropDownOpen = false;
  if (PressFixedDropDown(x, y)) return;
  RepaintPressedHeader(x, y);
  TBaseGrid::MouseDown(button, shift, x, y);
  int ACol = -1, ARow = -1;
  MouseToCell(x, y, ACol, ARow);
  if (PressFilterEdit(button, ACol, ARow, x, y)) return;
  if (PressFixedEditor(button, ACol, ARow, x, y)) return;
  FollowInSyncGrid();
}

// With RangeSelectAndEdit a press on the focused cell edits it, and a Shift press elsewhere
// selects a range instead of editing.
bool TZozIvozedOrer::PressRangeEdit(TShiftState shift, int x, int y) {
  if (!FMouseActions->RangeSelectAndEdit() || FMouseActions->EditOnDblClickOnly()) return false;
  int ACol = -1, ARow = -1;
  MouseToCell(x, y, ACol, ARow);
  if (ACol < 0 || ARow < 0) return false;
  const bool editing = Options().Contains(goEditing);
  const bool focused = ACol == Col() && ARow == Row();
  if (focused && !editing && IsCellEditable(ACol, ARow)) {
    SetEditingOption(true);
    TBaseGrid::MouseDown(mbLeft, shift, x, y);
    ShowInplaceEdit();
    return true;
  }
  if (!focused && editing && shift.Contains(ssShift)) {
    SetEditingOption(false);
    TBaseGrid::MouseDown(mbLeft, shift, x, y);
    return true;
  }
  return false;
}

// A press that edits a header: the left button with fceLeftClick (not at a border the base grid
// sizes by), the right one with fceRightClick.
bool TZozIvozedOrer::PressFixedEditor(TMouseButton button, int ACol, int ARow, int X, int Y) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return false;
  const bool fixedRow = ARow < FixedRows();
  const bool fixedCol = ACol < FixedCols();
  if (!fixedRow && !fixedCol) return false;
  TRect inner = CellRect(ACol, ARow);
  InflateRect(inner, -4, -4);
  const bool inside = PtInRect(inner, TPoint{X, Y});
  auto opens = [&](TGridFixedCellEdit how, TGridOption sizing) {
    if (button == mbLeft && how == TGridFixedCellEdit::fceLeftClick)
      return !Options().Contains(sizing) || inside;
    return button == mbRight && how == TGridFixedCellEdit::fceRightClick;
  };
  if ((fixedRow && opens(FMouseActions->FixedRowsEdit(), goColSizing)) ||
      (fixedCol && opens(FMouseActions->FixedColsEdit(), goRowSizing))) {
    ShowFixedCellEditor(ACol, ARow, false);
    return true;
  }
  return false;
}

// The filter edit row: the box at a cell's top left is the filter type menu's (opened by the
// release there), the rest of the cell, clear of the box and the borders, edits the condition.
bool TZozIvozedOrer::PressFilterEdit(TMouseButton, int ACol, int ARow, int X, int Y) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return false;
  if (!HasFilterEdit(GetRealCol(ACol), ARow)) return false;
  const TRect r = CellRect(ACol, ARow);
  const TPoint p{X, Y};
  if (PtInRect(TRect{r.Left, r.Top, r.Left + 16, r.Top + 16}, p)) {
    FFilterTypePressCol = ACol;
    return true;
  }
  TRect inner = r;
  InflateRect(inner, -4, -4);
  inner.Left += 18;
  if (!PtInRect(inner, p)) return false;
  ShowFixedCellEditor(ACol, ARow, true);
  return true;
}

// A release on the filter type box that was pressed opens the type menu (true: nothing more). A
// release on a column's filter glyph opens its value list, unless that list is the open one; any
// other release closes an open list.
bool TZozIvozedOrer::ReleaseFilterDropDown(TMouseButton, int ACol, int ARow, int X, int Y) {
  const bool onCell = ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount();
  const int typeCol = FFilterTypePressCol;
  FFilterTypePressCol = -1;
  if (onCell && typeCol == ACol && ARow == FFilterEdit->Row()) {
    const TRect r = CellRect(ACol, ARow);
    if (PtInRect(TRect{r.Left, r.Top, r.Left + 16, r.Top + 16}, TPoint{X, Y})) {
      ShowFilterTypeMenu(ACol);
      return true;
    }
  }
  bool open = false;
  if (onCell && ARow == FilterDropDownRow()) {
    const TRect r = CellRect(ACol, ARow);
    const int real = GetRealCol(ACol);
    open = X >= r.Right - 16 && X <= r.Right - 3 && Y >= r.Top && Y <= r.Top + 19 &&
           real != FFilterDropDownCol && GetColumnFilter(real, nullptr);
  }
  if (open)
    ShowFilterDropDown(ACol);
  else
    CloseFilterDropDown();
  return false;
}

void TZozIvozedOrer::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  int ACol = -1, ARow = -1;
  MouseToCell(x, y, ACol, ARow);
  if (!IsDesigningGrid() && ReleaseFilterDropDown(button, ACol, ARow, x, y)) return;
  FixedDropDownDown = false;
  // A border let go past the grid's far edge sizes nothing: the drag is dropped. Read from the
  // right, the far edge is the left one.
  const int readX = UseRightToLeftAlignment() ? ClientWidth() - 1 - x : x;
  if (button == mbLeft && ((GridState() == gsColSizing && readX > Width()) ||
                           (GridState() == gsRowSizing && y > Height()))) {
    FColUserSized = FRowUserSized = false;
    FUserSizedCol = FUserSizedRow = -1;
    CancelGridState();
    return;
  }
  if (button == mbLeft) ReleaseDisjunctCells(shift, ACol, ARow);
  TBaseGrid::MouseUp(button, shift, x, y);
  RepaintPressedHeader(x, y);
  if (button == mbLeft || (button == mbRight && FMouseActions->SelectOnRightClick()))
    ReportSelection();
}

void TZozIvozedOrer::Click() {
  TBaseGrid::Click();
  RememberCellValue(Col(), Row());
}

void TZozIvozedOrer::ReleaseDisjunctCells(TShiftState shift, int ACol, int ARow) {
  if (!FMouseActions->DisjunctCellSelect()) return;
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return;
  const TPoint real = BaseCell(GetRealCol(ACol), ARow);
  const int col = GetDisplCol(real.X), row = real.Y;
  if (col < FixedCols() || row < FixedRows() || IsFixed(col, row)) {
    if (!shift.Contains(ssCtrl)) ClearCellSelect();
    return;
  }
  bool canSelect = true;
  if (OnSelectCell) OnSelectCell(this, col, row, canSelect);
  if (!canSelect) return;
  if (shift.Contains(ssShift)) {
    SetCellSelect(col, row, true);
  } else if (shift.Contains(ssCtrl)) {
    SetCellSelect(col, row, !GetCellSelect(col, row));
  } else {
    ClearCellSelect();
    SetCellSelect(col, row, true);
  }
  // A drag selected a range: all of it joins the list.
  const TGridRect sel = Selection();
  if (sel.Left != sel.Right || sel.Top != sel.Bottom) {
    TGridCheckScope check(this, "ReleaseDisjunctCells");
    ListDisjunctRange(sel, col, row);
    InvalidateSelectionArea();
  }
  RepaintVisibleCell(col, row);
}

bool TZozIvozedOrer::DropsOnFooterRow(int Y) {
  if (!LastRowIsFooter()) return false;
  // The base grid drops on the row under the pointer, or the last one shown below the rows.
  const TRect last = CellRect(LeftCol(), RowCount() - 1);
  return !IsRectEmpty(last) && Y >= last.Top;
}
