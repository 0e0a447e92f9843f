// Pointer tracking: the pointer zones of the headers (row, column and select-all), the header
// drag selection a header press started, and the moving of columns and rows with a floating
// header and drop arrows. OnColumnMoving and OnRowMoving may refuse a drop place: the no-drop
// cursor shows and the release moves nothing.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/input/FocusRules.h"
#include "controls/grid/core/Check.h"
#include "controls/grid/input/DragWindows.h"
#include "controls/grid/paint/HintWindow.h"
#include "controls/grid/paint/MergedCell.h"
#include "controls/grid/widgets/NoActiveForm.h"
#include "controls/grid/widgets/Controls.h"
#include "controls/grid/base/FlagGuard.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ToolTips.h"
#include "platform/win/WinApi.h"

namespace {

void ShowTopMost(TWinControl* control, TPoint at, int width, int height) {
  control->SetBounds(at.X, at.Y, width, height);
  SetWindowPos(control->Handle(), HWND_TOPMOST, at.X, at.Y, width, height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void HidePopup(TWinControl* control) {
  if (control && control->HandleAllocated()) ShowWindow(control->Handle(), SW_HIDE);
}

// The pixel a pointer's x stands for in the left-to-right layout: read from the right, the fixed
// columns start at the right edge, and the grid's far edge is its left one.
int LeftToRightX(TZozIvozedOrer& grid, int x) {
  return grid.UseRightToLeftAlignment() ? grid.ClientWidth() - 1 - x : x;
}

}  // namespace

void TZozIvozedOrer::MouseMove(TShiftState shift, int x, int y) {
  int ACol = -1, ARow = -1;
  MouseToCell(x, y, ACol, ARow);
  const TGridRect selectionBefore = Selection();
  TrackTouchScroll(y);
  const bool onHandle = OnSelectionResizerHandle(x, y);
  // A drag armed by the press starts once the pointer leaves the threshold; it runs to its end.
  // Not from the resizer's handle, which stretches the selection instead.
  if (!onHandle && TrackOleDrag(ACol, ARow, x, y)) return;
  TrackSizing(x, y, ACol, ARow);
  // The scroll-bar cells' bar follows the pointer from cell to cell.
  if (!FButtonHeld) PlaceCellScrollBar(ACol, ARow);
  TrackHover(ACol, ARow);
  if (!IsDesigningGrid()) TrackHoveredControl(ACol, ARow, x, y);
  if (FLook == TGridLook::glListView && !IsDesigningGrid()) TrackListViewHotCell(ACol, ARow);
  if (FButtonHeld && FMouseActions->RangeSelectAndEdit() && Options().Contains(goEditing) &&
      !EditorMode())
    SetEditingOption(false);

  // Header drag selection, from the header a press selected.
  if (FButtonHeld && FHeaderSelectAnchor >= 0 && ACol >= 0 && ARow >= 0) {
    const TGridFocusRules rules(*this);
    if (PointerZone() == 2 && FMouseActions->RowSelect() && rules.LastRow() >= rules.FirstRow()) {
      // Over the footer rows the selection ends above them, on the last row a key could reach.
      const int to = std::clamp(ARow, rules.FirstRow(), rules.LastRow());
      SetSelection({FixedCols(), std::min(FHeaderSelectAnchor, to), ColCount() - 1,
                    std::max(FHeaderSelectAnchor, to)});
      // At the grid's bottom edge, or above the first row, the rows scroll on so that the
      // selection can reach rows out of view.
      if (y >= ClientHeight() - 4 && TopRow() + VisibleRowCount() < RowCount())
        SetTopRow(TopRow() + 1);
      else if (FixedRows() > 0 && y < RowHeights(0) && TopRow() > FixedRows())
        SetTopRow(TopRow() - 1);
    } else if (PointerZone() == 1 && FMouseActions->ColSelect()) {
      const int to = std::min(std::max(FixedCols(), ACol), ColCount() - 1);
      SetSelection({std::min(FHeaderSelectAnchor, to), FixedRows(),
                    std::max(FHeaderSelectAnchor, to), RowCount() - 1});
    }
  }

  // The application may refuse a column or row move as it starts: the grid goes back to normal.
  if ((GridState() == gsColMoving || GridState() == gsRowMoving) && !FMoveStartAsked &&
      !IsDesigningGrid()) {
    FMoveStartAsked = true;
    bool allow = true;
    if (GridState() == gsColMoving && OnColumnMove) OnColumnMove(this, FPressCell.X, allow);
    if (GridState() == gsRowMoving && OnRowMove) OnRowMove(this, FPressCell.Y, allow);
    if (!allow) CancelGridState();
  }
  const TGridState state = GridState();
  // The base grid sizes the sizing cell's column or row: the record of it is made once per drag.
  if (!IsDesigningGrid() && state == gsColSizing && !FColUserSized) {
    FColUserSized = true;
    FUserSizedCol = FSizingCell.X;
    FUserSizedRow = FSizingCell.Y;
    FUserSizedStart = FSizingStart.X;
  }
  if (!IsDesigningGrid() && state == gsRowSizing && !FRowUserSized) {
    FRowUserSized = true;
    FUserSizedCol = FSizingCell.X;
    FUserSizedRow = FSizingCell.Y;
    FUserSizedStart = FSizingStart.Y;
  }
  const bool moving = state == gsColMoving || state == gsRowMoving;
  if (moving && FButtonHeld && EnhRowColMove() && RowCount() > 1 && !IsDesigningGrid() &&
      (x != FPressPoint.X || y != FPressPoint.Y))
    ShowMoveFeedback(ACol, ARow, x, y);

  if (!FButtonHeld) {
    int zone = 0;
    const bool sizing = IsSizingPosition(x, y);
    // The row a fixed-last-row footer stands for is no row to select.
    const bool footerRow = LastRowIsFooter();
    const int lastSelectable = RowCount() - (footerRow ? 2 : 1);
    if (onHandle) {
      zone = 5;
    } else if (ACol >= 0 && ARow >= 0) {
      if (ARow < FixedRows() && ACol < FixedCols() && FMouseActions->AllSelect())
        zone = 3;
      else if (ARow < FixedRows() && ACol >= FixedCols() && FMouseActions->ColSelect() && !sizing)
        zone = 1;
      else if (ACol < FixedCols() && ARow >= FixedRows() && ARow <= lastSelectable &&
               FMouseActions->RowSelect() && !sizing && !(IsNode(ARow) && IsNodeGlyphHit(ARow, x)))
        zone = 2;
    }
    SetPointerZone(zone);
  }
  if (!IsDesigningGrid()) TrackAnchor(ACol, ARow, x, y);
  TrackHintCell(ACol, ARow);
  TBaseGrid::MouseMove(shift, x, y);
  KeepPressLeftCol();
  // After the base grid stretched the selection, so that the frame drawn follows this move.
  TrackDrawnSelection();
  FireSizing(x, y);
  // A drag shows where it is at once, and the program hears of the selection as it grows, not
  // only at the release.
  if (EnhRowColMove()) Update();
  if (Selection() != selectionBefore) ReportSelection();
}

void TZozIvozedOrer::TrackHintCell(int ACol, int ARow) {
  if (FHintCell.X < 0 && FBalloonCell.X < 0) return;
  TPoint cell{-1, -1};
  if (ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount()) {
    const TPoint real = BaseCell(GetRealCol(ACol), ARow);
    cell = {GetDisplCol(real.X), real.Y};
  }
  // The application shows a control's hint once; the next cell's hint comes after the pause.
  if (FHintCell.X >= 0 && !(cell == FHintCell)) {
    FHintCell = {-1, -1};
    if (Application) Application->CancelHint();
  }
  if (FBalloonCell.X >= 0 && !(cell == FBalloonCell)) {
    FBalloonCell = {-1, -1};
    if (FTooltipWindow) SendMessage(FTooltipWindow, TTM_TRACKACTIVATE, 0, 0);
  }
}

void TZozIvozedOrer::KeepPressLeftCol() {
  if (!FNavigation->KeepHorizScroll() || !FButtonHeld || GridState() == gsColMoving) return;
  if (FPressLeftCol < FixedCols() || FPressLeftCol == LeftCol()) return;
  SetLeftCol(FPressLeftCol);
}

// The list-view look draws the header under the pointer hot: the header left and the one
// entered repaint; normal cells have no hot look, but are remembered all the same.
void TZozIvozedOrer::TrackListViewHotCell(int ACol, int ARow) {
  const TPoint now = ACol >= 0 && ARow >= 0 ? TPoint{ACol, ARow} : TPoint{-1, -1};
  if (now.X == FListViewHotCell.X && now.Y == FListViewHotCell.Y) return;
  const TPoint old = FListViewHotCell;
  FListViewHotCell = now;
  RepaintIfFixed(old);
  RepaintIfFixed(now);
}

TZozIvozedOrer::TListViewHeaderState TZozIvozedOrer::ListViewHeaderState(int ACol, int ARow) const {
  if (FListViewHotCell.X != ACol || FListViewHotCell.Y != ARow || ACol < 0 || ARow < 0)
    return TListViewHeaderState::Normal;
  return FixedCellDown ? TListViewHeaderState::Pressed : TListViewHeaderState::Hot;
}

// While selecting with the selection frame, the frame is repainted where the selection left and
// where it went; a shrinking selection leaves no stale frame behind.
void TZozIvozedOrer::TrackDrawnSelection() {
  if (GridState() != gsSelecting || !SelectionRectangle()) return;
  const TGridRect sel = Selection();
  if (sel == FDrawnSelection) return;
  const TGridRect old = FDrawnSelection;
  FDrawnSelection = sel;
  if (old.Left >= 0 && old.Top >= 0 && old.Right < ColCount() && old.Bottom < RowCount())
    RepaintRect(old);
  InvalidateSelectionArea();
}

bool TZozIvozedOrer::TrackOleDrag(int ACol, int ARow, int X, int Y) {
  if (!FOleDragArmed || ACol < 0 || ARow < 0 || GridState() == gsColSizing) return false;
  // Disarmed before the drag runs, so that the pointer moves during it cannot start another.
  FOleDragArmed = false;
  if (StartOleDrag(FPressPoint, TPoint{X, Y})) {
    // A refused drag left the grid selecting: this move and the next stretch the selection.
    if (GridState() == gsSelecting) return false;
    FButtonHeld = false;
    return true;
  }
  FOleDragArmed = true;
  return false;
}

// The hand cursor over an anchor, with the enter and exit events; off it the grid's cursor is the
// one it had before.
void TZozIvozedOrer::TrackAnchor(int ACol, int ARow, int X, int Y) {
  String anchor;
  bool html = false;
  THtmlRenderResult hit;
  // Over a merged range the pointer is over its base cell, as for a press.
  if (ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount()) {
    const TPoint cell = MergedDisplCell(*this, ACol, ARow);
    ACol = cell.X;
    ARow = cell.Y;
    anchor = AnchorAtPoint(ACol, ARow, X, Y, html, &hit);
  }
  TrackHoveredAnchor(ACol, ARow, html && !anchor.empty() ? hit.MouseLinkOut : -1);
  if (!anchor.empty()) {
    String hint = anchor;
    if (OnAnchorHint) OnAnchorHint(this, ARow, MergedContentCol(*this, ACol, ARow), hint);
    if (hint != FHoverAnchorHint) {
      FHoverAnchorHint = hint;
      if (Application) Application->CancelHint();
    }
    if (!FAnchorCursorSet) {
      FAnchorCursorSet = true;
      FCursorBeforeAnchor = Cursor();
    }
    if (Cursor() != crHandPoint) {
      FCursorChangedByGrid = true;
      TBaseGrid::SetCursor(crHandPoint);
    }
    if (anchor != FEnteredAnchor) {
      FEnteredAnchor = anchor;
      if (OnAnchorEnter) OnAnchorEnter(this, ARow, ACol, anchor);
    }
    return;
  }
  if (!FEnteredAnchor.empty()) {
    const String left = FEnteredAnchor;
    FEnteredAnchor.clear();
    FHoverAnchorHint.clear();
    if (OnAnchorExit) OnAnchorExit(this, ARow, ACol, left);
  }
  if (FAnchorCursorSet) {
    FAnchorCursorSet = false;
    if (Cursor() != FCursorBeforeAnchor) {
      FCursorChangedByGrid = true;
      TBaseGrid::SetCursor(FCursorBeforeAnchor);
    }
  }
}

// The size a dragged border would give: fixed sizing reports its line's position for column
// (row) 0; the base grid's sizing the sizing cell's size moved with the pointer.
void TZozIvozedOrer::FireSizing(int X, int Y) {
  const TPoint cell = FSizingCell.X >= 0 && FSizingCell.Y >= 0 ? FSizingCell
                                                                : TPoint{ColCount() - 1, 0};
  if (FFixedColSizing.Active || GridState() == gsColSizing) {
    const bool fixed = FFixedColSizing.Active;
    const int col = fixed ? 0 : cell.X;
    // Read from the right, the sizing cell starts at its right side and grows leftwards.
    const TRect r = CellRect(cell.X, cell.Y);
    const int moved = UseRightToLeftAlignment() ? r.Right - X : X - r.Left;
    const int size = fixed ? LeftToRightX(*this, X) : moved - FSizingGrab.X;
    if (OnColumnSizing) OnColumnSizing(this, col, size);
    ShowSizingHint(true, size);
  } else if (FFixedRowSizing.Active || GridState() == gsRowSizing) {
    const bool fixed = FFixedRowSizing.Active;
    const int row = fixed ? 0 : cell.Y;
    const int size = fixed ? Y : Y - CellRect(cell.X, cell.Y).Top - FSizingGrab.Y;
    if (OnRowSizing) OnRowSizing(this, row, size);
    ShowSizingHint(false, size);
  }
}

void TZozIvozedOrer::ShowMoveFeedback(int ACol, int ARow, int X, int Y) {
  const bool columns = GridState() == gsColMoving;
  const int source = columns ? FPressCell.X : FPressCell.Y;
  if (source < 0) return;
  const bool first = !FMoveShown;
  THeaderDragButton* button = HeaderDragButton();
  if (first) {
    DoDragBegin();
    button->DropTarget = source;
  }
  FMoveShown = true;
  const TPoint grab{FPressPoint.X - CellRect(FPressCell.X, FPressCell.Y).Left,
                    FPressPoint.Y - CellRect(FPressCell.X, FPressCell.Y).Top};
  const TPoint at = ClientToScreen({X - grab.X, Y - grab.Y});
  if (FDragDropSettings->ShowCells()) {
    // The moved column (row) itself goes with the pointer, as far as it is in view.
    if (!FDragImageForm) {
      FDragImageForm =
          columns ? CreateDragImageForm(source, 0, source,
                                        std::min(RowCount() - 1, TopRow() + VisibleRowCount() - FixedRows()))
                  : CreateDragImageForm(0, source,
                                        std::min(ColCount() - 1, VisibleColCount() + LeftCol() - FixedCols()),
                                        source);
    }
    ShowTopMost(FDragImageForm, at, FDragImageForm->Width(), FDragImageForm->Height());
  } else {
    // The floating header is the moved header's size across the move and the size of the line
    // under the pointer the other way; off the cells it keeps the size it had.
    const bool over = columns ? ARow >= 0 && ARow < RowCount() : ACol >= 0 && ACol < ColCount();
    int across = columns ? button->Height() : button->Width();
    if (over)
      across = columns ? RowHeights(ARow) : ColWidths(ACol);
    else if (first)
      across = columns ? RowHeights(0) : ColWidths(0);
    button->SetCaption(columns ? GetGridCell(GetRealCol(source), 0) : GetGridCell(GetRealCol(0), source));
    if (columns)
      ShowTopMost(button, at, ColWidths(source), across);
    else
      ShowTopMost(button, at, across, RowHeights(source));
    button->Invalidate();
  }
  // The drop target follows the pointer over the cells and stays where it was off them.
  if (columns && ACol >= 0) button->DropTarget = std::max(ACol, FixedCols());
  if (!columns && ARow >= 0) button->DropTarget = std::max(ARow, FixedRows());
  bool allow = true;
  if (columns) {
    if (OnColumnMoving) OnColumnMoving(this, ACol, allow);
  } else {
    if (OnRowMoving) OnRowMoving(this, ARow, allow);
  }
  // A window the handler showed may have cancelled the move (WM_CANCELMODE): nothing more of it.
  if (!FMoveShown) return;
  // Past the fixed cells or the grid's far edge the view scrolls one column (row) that way, so
  // that a column (row) can be taken to a place out of view. Read from the right, the fixed
  // columns stand at the right edge and the far edge is the left one.
  if (columns && VisibleColCount() < ColCount() - FixedCols()) {
    int fixedWidth = 0;
    for (int c = 0; c < FixedCols(); ++c) fixedWidth += ColWidths(c);
    const int readX = LeftToRightX(*this, X);
    if (readX < fixedWidth && LeftCol() > FixedCols()) {
      SetLeftCol(LeftCol() - 1);
      Repaint();
    } else if (readX > Width() && LeftCol() + VisibleColCount() < ColCount()) {
      SetLeftCol(LeftCol() + 1);
      Repaint();
    }
  } else if (!columns && VisibleRowCount() < RowCount() - FixedRows()) {
    int fixedHeight = 0;
    for (int r = 0; r < FixedRows(); ++r) fixedHeight += RowHeights(r);
    if (Y < fixedHeight && TopRow() > FixedRows()) {
      SetTopRow(TopRow() - 1);
      Repaint();
    } else if (Y > Height() && TopRow() + VisibleRowCount() < RowCount()) {
      SetTopRow(TopRow() + 1);
      Repaint();
    }
  }
  // The arrows point at the drop target where the view now shows it, and hide while it is
  // scrolled out of view.
  const int target = button->DropTarget;
  if (columns) {
    const bool inView = target >= FixedCols() && target < ColCount() && target >= LeftCol() &&
                        target - LeftCol() < VisibleColCount();
    if (inView) {
      const TRect cell = CellRect(target, 0);
      // Before the target in reading order when the column comes from further on, else after
      // it: read from the right, before is the target's right side.
      const bool before = (target < source) != UseRightToLeftAlignment();
      const int left = (before ? cell.Left : cell.Right) - 5;
      if (TArrowWindow* up = ArrowWindow(0)) ShowTopMost(up, ClientToScreen({left, cell.Bottom}), 10, 9);
      if (TArrowWindow* down = ArrowWindow(1)) ShowTopMost(down, ClientToScreen({left, cell.Top - 8}), 10, 9);
    } else {
      HidePopup(ArrowWindow(0));
      HidePopup(ArrowWindow(1));
    }
  } else {
    // The last row under a fixed-last-row footer takes no drop: no arrows point at it.
    const bool footerRow = target == RowCount() - 1 && LastRowIsFooter();
    const bool inView = target >= FixedRows() && target < RowCount() && target >= TopRow() &&
                        target - TopRow() < VisibleRowCount();
    if (inView && !footerRow) {
      const TRect cell = CellRect(0, target);
      const int top = target < source ? cell.Top - 5 : cell.Bottom - 5;
      if (TArrowWindow* right = ArrowWindow(2)) ShowTopMost(right, ClientToScreen({cell.Left - 10, top}), 9, 10);
      if (TArrowWindow* left = ArrowWindow(3)) ShowTopMost(left, ClientToScreen({cell.Right, top}), 9, 10);
    } else {
      HidePopup(ArrowWindow(2));
      HidePopup(ArrowWindow(3));
    }
  }
  FMoveRefused = !allow;
  if (Screen) Screen->SetCursor(allow ? crDrag : crNoDrop);
}

void TZozIvozedOrer::EndMoveFeedback() {
  if (!FMoveShown) return;
  FMoveShown = false;
  HidePopup(FHeaderDragButton);
  delete FDragImageForm;
  FDragImageForm = nullptr;
  for (TArrowWindow* arrow : FArrows) HidePopup(arrow);
  DoDragEnd();
  if (Screen) Screen->SetCursor(crDefault);
}

// --- Sizing by mouse ----------------------------------------------------------------------------

// The right border of fixed column i lies after the widths of columns 0..i and one grid line for
// each column before it.
int TZozIvozedOrer::FixedColBorderAt(int X) {
  X = LeftToRightX(*this, X);
  int border = 0, found = -1;
  for (int i = 0; i < FixedCols(); ++i) {
    border += ColWidths(i) + (i > 0 ? 1 : 0);
    if (std::abs(X - border) < 3) found = i;
  }
  return found;
}

int TZozIvozedOrer::FixedRowBorderAt(int Y) {
  int border = 0, found = -1;
  for (int i = 0; i < FixedRows(); ++i) {
    border += RowHeights(i) + (i > 0 ? 1 : 0);
    if (std::abs(Y - border) < 3) found = i;
  }
  return found;
}

// The cell above and before the press point in reading order: its far and bottom borders are
// the ones a sizing press takes hold of. Read from the right, a column's far border is its left
// side, so the cell before the point lies right of it and the grab is measured leftwards.
void TZozIvozedOrer::NoteSizingCell(int X, int Y, int ACol, int ARow) {
  const bool rtl = UseRightToLeftAlignment();
  const int before = rtl ? X + 5 : X - 5;
  int col = -1, row = -1;
  if (ACol > 0 && ARow > 0)
    MouseToCell(before, Y - 4, col, row);
  else if (ACol == 0)
    MouseToCell(X, Y - 4, col, row);
  else if (ARow == 0)
    MouseToCell(before, Y, col, row);
  FSizingCell = {col, row};
  FSizingStart = {0, 0};
  FSizingGrab = {0, 0};
  if (col < 0 || row < 0) return;
  FSizingStart = {ColWidths(col), RowHeights(row)};
  const TRect r = CellRect(col, row);
  FSizingGrab = {rtl ? r.Left - X : X - r.Right, Y - r.Bottom};
}

bool TZozIvozedOrer::PressFixedSizing(int X, int Y) {
  if (FFixedColSizing.Hover) {
    const int col = FixedColBorderAt(X);
    if (col < 0) return false;
    FFixedColSizing.Active = true;
    FFixedColSizing.Index = col;
    FFixedColSizing.Line = X;
    DrawColSizingLine(X);
    SetMouseCapture(true);
    return true;
  }
  if (FFixedRowSizing.Hover) {
    const int row = FixedRowBorderAt(Y);
    if (row < 0) return false;
    FFixedRowSizing.Active = true;
    FFixedRowSizing.Index = row;
    FFixedRowSizing.Line = Y;
    DrawRowSizingLine(Y);
    SetMouseCapture(true);
    return true;
  }
  return false;
}

bool TZozIvozedOrer::ReleaseFixedSizing(int X, int Y) {
  const bool column = FFixedColSizing.Active;
  if (!column && !FFixedRowSizing.Active) return false;
  TFixedSizing& sizing = column ? FFixedColSizing : FFixedRowSizing;
  if (column)
    DrawColSizingLine(sizing.Line);
  else
    DrawRowSizingLine(sizing.Line);
  sizing.Active = false;
  SetMouseCapture(false);
  const int index = sizing.Index;
  int before = 0;
  for (int i = 0; i < index; ++i) before += column ? ColWidths(i) : RowHeights(i);
  // A border dragged past the start of its column keeps the column one pixel wide.
  int size = std::max((column ? LeftToRightX(*this, X) : Y) - before, 1);
  if (column) {
    SetColWidths(index, size);
    if (OnEndColumnSize) OnEndColumnSize(this, index);
    const int asked = size;
    UpdateColSize(index, size);
    if (size != asked && size > 0) SetColWidths(index, size);
  } else {
    SetRowHeights(index, size);
    if (OnEndRowSize) OnEndRowSize(this, index);
  }
  return true;
}

// While a border is dragged: the fixed sizing line follows the pointer, the sizing events hear
// the size the column or row would get, and the hint shows it.
void TZozIvozedOrer::TrackSizing(int X, int Y, int ACol, int ARow) {
  const bool valid = ACol >= 0 && ARow >= 0 && !IsDesigningGrid();
  FFixedColSizing.Hover = valid && FMouseActions->SizeFixedCol() && FixedCols() > 0 &&
                          FixedColBorderAt(X) >= 0;
  FFixedRowSizing.Hover = valid && FMouseActions->SizeFixedRow() && FixedRows() > 0 &&
                          FixedRowBorderAt(Y) >= 0;
  if (FFixedColSizing.Active && FFixedColSizing.Line != X) {
    DrawColSizingLine(FFixedColSizing.Line);
    DrawColSizingLine(X);
    FFixedColSizing.Line = X;
  }
  if (FFixedRowSizing.Active && FFixedRowSizing.Line != Y) {
    DrawRowSizingLine(FFixedRowSizing.Line);
    DrawRowSizingLine(Y);
    FFixedRowSizing.Line = Y;
  }
}

void TZozIvozedOrer::ShowSizingHint(bool column, int size) {
  if (!IsDesigningGrid() && !HintShowSizing()) return;
  const String text = String(column ? u"cw=<b>" : u"rh=<b>") + IntToStr(size) + u"</b>";
  if (!FSizingHintWindow) FSizingHintWindow = new THTMLHintWindow(this);
  FSizingHintWindow->SetColor(HintColor());
  TRect r = FSizingHintWindow->CalcHintRect(200, text, nullptr);
  const TPoint cell = FixedSizingActive() || FSizingCell.X < 0 || FSizingCell.Y < 0
                          ? TPoint{0, 0}
                          : FSizingCell;
  const TRect cellRect = CellRect(cell.X, cell.Y);
  const TPoint at = ClientToScreen({cellRect.Left, cellRect.Top});
  OffsetRect(r, at.X, at.Y);
  FSizingHintWindow->ActivateHint(r, text);
  FSizingHintShown = true;
}

void TZozIvozedOrer::HideSizingHint() {
  if (!FSizingHintShown) return;
  FSizingHintShown = false;
  if (FSizingHintWindow) FSizingHintWindow->ReleaseHandle();
}

bool TZozIvozedOrer::SetFixedSizingCursor() {
  const bool column = FFixedColSizing.Hover || FFixedColSizing.Active;
  const bool row = FFixedRowSizing.Hover || FFixedRowSizing.Active;
  if ((!column && !row) || !Screen) return false;
  ::SetCursor(Screen->Cursors(column ? crHSplit : crVSplit));
  return true;
}

void TZozIvozedOrer::CMMouseLeave(TMessage& message) {
  TBaseGrid::Dispatch(message);
  SetPointerZone(0);
  FFixedColSizing.Hover = false;
  FFixedRowSizing.Hover = false;
  LeaveHover();
  // The header the pointer left is drawn in its normal state again.
  if (FLook == TGridLook::glListView) {
    const TPoint old = FListViewHotCell;
    FListViewHotCell = {-1, -1};
    RepaintIfFixed(old);
  }
}

// After the user dragged a column's border: with AllColumnSize every other scrollable column
// grows or shrinks by the same factor; then the end event, and the application may still change
// the width it got.
void TZozIvozedOrer::AfterUserColSizing() {
  if (!FColUserSized) return;
  const int col = FUserSizedCol;
  if (col >= 0 && col < ColCount()) {
    if (FMouseActions->AllColumnSize() && FUserSizedStart > 0) {
      const double factor = static_cast<double>(ColWidths(col)) / FUserSizedStart;
      FColUserSized = false;
      for (int c = FixedCols(); c < ColCount(); ++c)
        if (c != col) SetColWidths(c, static_cast<int>(std::lround(ColWidths(c) * factor)));
      FColUserSized = true;
    }
    if (OnEndColumnSize) OnEndColumnSize(this, col);
    int width = ColWidths(col);
    const int asked = width;
    UpdateColSize(col, width);
    if (width != asked) {
      FColUserSized = false;
      SetColWidths(col, width);
    }
  }
  FUserSizedCol = -1;
  FUserSizedRow = -1;
  FColUserSized = false;
}

void TZozIvozedOrer::RowHeightsChanged() {
  TBaseGrid::RowHeightsChanged();
  AfterUserRowSizing();
  HideEditorOverCheckBox();
  // The controls in cells below a sized row move with their cells.
  UpdateCellControls(false);
  UpdateScrollBarCells();
}

void TZozIvozedOrer::AfterUserRowSizing() {
  if (!FRowUserSized) return;
  const int row = FUserSizedRow;
  if (row >= 0 && row < RowCount()) {
    if (FMouseActions->AllRowSize() && FUserSizedStart > 0) {
      const double factor = static_cast<double>(RowHeights(row)) / FUserSizedStart;
      FRowUserSized = false;
      for (int r = FixedRows(); r < RowCount(); ++r)
        if (r != row) SetRowHeights(r, static_cast<int>(std::lround(RowHeights(r) * factor)));
      FRowUserSized = true;
    }
    if (OnEndRowSize) OnEndRowSize(this, row);
  }
  FUserSizedCol = -1;
  FUserSizedRow = -1;
  FRowUserSized = false;
}
