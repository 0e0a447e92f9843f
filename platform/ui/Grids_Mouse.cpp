// TCustomGrid and the mouse: a press selects (gsSelecting), sizes a column or row at a border of
// the fixed cells (gsColSizing, gsRowSizing) or takes a column or row by its fixed cell
// (gsColMoving, gsRowMoving); moves track the state and the release ends it. While the button is
// held outside the cells a timer scrolls towards the mouse. The wheel moves the current row; the
// scroll bars move the scrolling part on their 0..127 scale.
#include <algorithm>

#include "platform/ui/Grids.h"
#include "platform/ui/Screen.h"

namespace {
// Dispatch compares WParam with this id, so a WM_TIMER with any other id goes on to the base
// class.
constexpr UINT_PTR kScrollTimer = 1;
// Milliseconds between ticks. TimerScroll moves one column or row a tick, so a held drag scrolls
// about 16 cells a second.
constexpr UINT kScrollInterval = 60;
// How near a border (in pixels, either side) the mouse sizes the cell before it.
constexpr int kSizingMargin = 3;
}  // namespace

// Works in left-to-right coordinates: in a right-to-left grid x is mirrored first, and sizingPos
// and sizingOfs come back mirrored too for a column. fixedInfo is filled whatever the result,
// while index stays -1 when no border is near. Columns are tried before rows, so they win in the
// corner where both kinds of heading meet.
void TCustomGrid::CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos,
                                  int& sizingOfs, TGridDrawInfo& fixedInfo) {
  state = gsNormal;
  index = -1;
  CalcDrawInfo(fixedInfo);
  // Finds the border of a cell of `axis` within the margin of pos; true with the cell and the
  // border's position.
  auto nearBorder = [this](const TGridAxis& axis, const TGridAxisDrawInfo& info, int pos,
                           bool cols, int& cell, int& border) {
    int under = std::clamp(pos, 0, std::max(info.GridBoundary - 1, 0));
    int at = cols ? ColAt(under) : RowAt(under);
    // A point in no cell counts as past the end, which makes the last cell the first candidate.
    if (at < 0) at = axis.Count();
    // Both neighbours are tried because the margin reaches into the next cell. With a cell from 0
    // of size 64 and a line of 1, positions 61 to 68 match, though 65 and up belong to the cell
    // after it. When both match, the later one wins, so a very narrow cell can still be widened.
    for (int candidate : {at - 1, at}) {
      int from, to;
      if (candidate < 0 || !(cols ? ColSpan(candidate, from, to) : RowSpan(candidate, from, to))) continue;
      int edge = from + axis.Size(candidate);
      if (pos >= edge - kSizingMargin && pos <= edge + info.EffectiveLineWidth + kSizingMargin) {
        cell = candidate;
        border = edge;
      }
    }
    return cell >= 0;
  };
  int ltrX = UseRightToLeftAlignment() ? ClientWidth() - 1 - x : x;
  // nearBorder writes cell only on a match and reports success by cell >= 0, so it has to start at
  // -1.
  int cell = -1;
  int border = 0;
  if (FOptions.Contains(goColSizing) && y >= 0 && y < fixedInfo.Vert.FixedBoundary &&
      nearBorder(FCols, fixedInfo.Horz, ltrX, true, cell, border)) {
    state = gsColSizing;
    index = cell;
    sizingPos = border;
    // Keeps the distance between the mouse and the border, so the edge does not jump at the first
    // move: a press at 62 on a border at 64 stores 2, and a move to 100 puts the edge at 102.
    sizingOfs = border - ltrX;
    return;
  }
  cell = -1;
  if (FOptions.Contains(goRowSizing) && ltrX >= 0 && ltrX < fixedInfo.Horz.FixedBoundary &&
      nearBorder(FRows, fixedInfo.Vert, y, false, cell, border)) {
    state = gsRowSizing;
    index = cell;
    sizingPos = border;
    sizingOfs = border - y;
  }
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button != mbLeft) {
    TCustomControl::MouseDown(button, shift, x, y);
    return;
  }
  // Read before SetFocus changes the answer; a press that only brings the focus here must not arm
  // FClickEdits.
  bool wasFocused = Focused();
  if (!wasFocused && CanFocus()) {
    // A press on the grid while the editor has the focus ends the edit rather than reopening it.
    ++FUpdating;
    SetFocus();
    --FUpdating;
  }
  FMousePos = {x, y};
  FClickEdits = false;
  TGridDrawInfo info;
  TGridState state;
  int index = -1, pos = 0, ofs = 0;
  CalcSizingState(x, y, state, index, pos, ofs, info);
  // Sizing starts no timer, since TimerScroll scrolls only for selecting and moving.
  if (state != gsNormal) {
    FGridState = state;
    FSizingIndex = index;
    FSizingPos = pos;
    FSizingOfs = ofs;
    Invalidate();
  } else {
    TGridCoord cell = MouseCoord(x, y);
    if (cell.X >= 0) {
      // Only headings of scrolling cells can be dragged: a cell in both the fixed rows and the
      // fixed columns matches neither move branch.
      if (cell.Y < FFixedRows && cell.X >= FFixedCols && FOptions.Contains(goColMoving)) {
        HideEditor();
        FGridState = gsColMoving;
        FMoveIndex = FMovePos = cell.X;
        StartTimer();
      } else if (cell.X < FFixedCols && cell.Y >= FFixedRows && FOptions.Contains(goRowMoving)) {
        HideEditor();
        FGridState = gsRowMoving;
        FMoveIndex = FMovePos = cell.Y;
        StartTimer();
      } else if (!IsFixedCell(cell.X, cell.Y)) {
        // A second press on the focused current cell opens its editor on release.
        FClickEdits = wasFocused && FOptions.Contains(goEditing) && cell == FCurrent &&
                      !shift.Contains(ssShift) && !shift.Contains(ssCtrl);
        bool stretch = shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
        MoveColRow(cell.X, cell.Y, !stretch, true);
        // A double click opens the editor at once and leaves the state at gsNormal, so no drag or
        // timer follows.
        if (shift.Contains(ssDouble) && FOptions.Contains(goEditing)) {
          ShowEditor();
        } else {
          FGridState = gsSelecting;
          StartTimer();
        }
      }
    }
  }
  // Called last, so the base class handler runs with the new state and current cell already in
  // place.
  TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomGrid::TrackSelection(int x, int y) {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  // A point past the cells counts as the nearest cell that shows.
  int ltrX = std::clamp(UseRightToLeftAlignment() ? ClientWidth() - 1 - x : x,
                        info.Horz.FixedBoundary, std::max(info.Horz.GridBoundary - 1, 0));
  int clampedY = std::clamp(y, info.Vert.FixedBoundary, std::max(info.Vert.GridBoundary - 1, 0));
  // MouseCoord takes client coordinates, so the clamped x is mirrored back.
  TGridCoord cell = MouseCoord(UseRightToLeftAlignment() ? ClientWidth() - 1 - ltrX : ltrX, clampedY);
  if (cell.X < FFixedCols || cell.Y < FFixedRows) return;
  // Without goRangeSelect the anchor moves along, and the drag carries a single current cell
  // instead of stretching a range.
  MoveColRow(cell.X, cell.Y, !FOptions.Contains(goRangeSelect), true);
}

// Only records the place under the mouse in FMovePos and repaints when it changes; MouseUp does
// the actual move.
void TCustomGrid::TrackMove(int x, int y) {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  if (FGridState == gsColMoving) {
    int ltrX = std::clamp(UseRightToLeftAlignment() ? ClientWidth() - 1 - x : x,
                          info.Horz.FixedBoundary, std::max(info.Horz.GridBoundary - 1, 0));
    int col = ColAt(ltrX);
    if (col >= FFixedCols && col != FMovePos) {
      FMovePos = col;
      Invalidate();
    }
  } else {
    int clampedY = std::clamp(y, info.Vert.FixedBoundary, std::max(info.Vert.GridBoundary - 1, 0));
    int row = RowAt(clampedY);
    if (row >= FFixedRows && row != FMovePos) {
      FMovePos = row;
      Invalidate();
    }
  }
}

void TCustomGrid::MouseMove(TShiftState shift, int x, int y) {
  FMousePos = {x, y};
  switch (FGridState) {
    case gsSelecting: TrackSelection(x, y); break;
    case gsColSizing: {
      int ltrX = UseRightToLeftAlignment() ? ClientWidth() - 1 - x : x;
      int from, to;
      // The edge cannot be dragged before the start of its own cell.
      int left = ColSpan(FSizingIndex, from, to) ? from : 0;
      FSizingPos = std::max(ltrX + FSizingOfs, left);
      Invalidate();
      break;
    }
    case gsRowSizing: {
      int from, to;
      int top = RowSpan(FSizingIndex, from, to) ? from : 0;
      FSizingPos = std::max(y + FSizingOfs, top);
      Invalidate();
      break;
    }
    case gsColMoving:
    case gsRowMoving: TrackMove(x, y); break;
    default: break;
  }
  TCustomControl::MouseMove(shift, x, y);
}

// Turns the dragged edge into a size: a column starting at 65 with its edge at 102 becomes 37
// wide. The size is at least 1, so dragging cannot make a cell vanish. If the cell has no span any
// more, nothing changes.
void TCustomGrid::EndSizing() {
  int from, to;
  if (FGridState == gsColSizing) {
    if (ColSpan(FSizingIndex, from, to)) SetColWidths(FSizingIndex, std::max(FSizingPos - from, 1));
  } else if (RowSpan(FSizingIndex, from, to)) {
    SetRowHeights(FSizingIndex, std::max(FSizingPos - from, 1));
  }
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    StopTimer();
    // The state lasts while the release does its work, so hooks see what ended.
    switch (FGridState) {
      case gsSelecting: {
        // Cleared before ShowEditor, unlike the other states, which also skips the repaint below.
        FGridState = gsNormal;
        if (FClickEdits && MouseCoord(x, y) == FCurrent) ShowEditor();
        break;
      }
      case gsColSizing:
      case gsRowSizing: EndSizing(); break;
      case gsColMoving:
        // A plain click on a heading leaves both indexes equal and moves nothing.
        if (FMovePos >= 0 && FMovePos != FMoveIndex) MoveColumn(FMoveIndex, FMovePos);
        break;
      case gsRowMoving:
        if (FMovePos >= 0 && FMovePos != FMoveIndex) MoveRow(FMoveIndex, FMovePos);
        break;
      default: break;
    }
    if (FGridState != gsNormal) Invalidate();
    FGridState = gsNormal;
    FClickEdits = false;
    FMoveIndex = FMovePos = -1;
  }
  TCustomControl::MouseUp(button, shift, x, y);
}

// Drops whatever the mouse was doing without applying it: a pending size or move is lost, and the
// repaint removes its marks.
void TCustomGrid::CancelGridState() {
  StopTimer();
  if (FGridState != gsNormal) Invalidate();
  FGridState = gsNormal;
  FClickEdits = false;
  FMoveIndex = FMovePos = -1;
}

// --- The scrolling timer --------------------------------------------------------------------------

void TCustomGrid::StartTimer() {
  if (!HandleAllocated()) return;
  // With no callback the ticks arrive as WM_TIMER in Dispatch. Setting the same id again replaces
  // the running timer, so repeated starts do not add up.
  SetTimer(Handle(), kScrollTimer, kScrollInterval, nullptr);
  FTimerRunning = true;
}

void TCustomGrid::StopTimer() {
  if (!FTimerRunning) return;
  // A window takes its timers with it, so without a handle only the flag needs clearing.
  if (HandleAllocated()) KillTimer(Handle(), kScrollTimer);
  FTimerRunning = false;
}

// Uses the position kept by MouseDown and MouseMove, because a mouse held still sends no moves. A
// tick that comes after the drag has ended stops the timer.
void TCustomGrid::TimerScroll() {
  if (FGridState != gsSelecting && FGridState != gsColMoving && FGridState != gsRowMoving) {
    StopTimer();
    return;
  }
  TGridDrawInfo info;
  CalcDrawInfo(info);
  int ltrX = UseRightToLeftAlignment() ? ClientWidth() - 1 - FMousePos.X : FMousePos.X;
  int dx = 0;
  int dy = 0;
  // A row drag scrolls only up and down, a column drag only sideways; a selection may do both in
  // one tick.
  if (FGridState != gsRowMoving) {
    if (ltrX < info.Horz.FixedBoundary) dx = -1;
    if (ltrX >= info.Horz.GridExtent) dx = 1;
  }
  if (FGridState != gsColMoving) {
    if (FMousePos.Y < info.Vert.FixedBoundary) dy = -1;
    if (FMousePos.Y >= info.Vert.GridExtent) dy = 1;
  }
  if (dx == 0 && dy == 0) return;
  if (dx) SetLeftCol(FTopLeft.X + dx);
  if (dy) SetTopRow(FTopLeft.Y + dy);
  if (FGridState == gsSelecting) {
    // The selection reaches the cells that scrolled in.
    CalcDrawInfo(info);
    // Only the axis that scrolled gets a new target; the other keeps its current cell.
    TGridCoord target = FCurrent;
    if (dx < 0) target.X = FTopLeft.X;
    // When the first column is too wide to show in full, LastFullVisibleCell can lie before it;
    // the max keeps the target on a column that shows.
    if (dx > 0) target.X = std::max(info.Horz.LastFullVisibleCell, FTopLeft.X);
    if (dy < 0) target.Y = FTopLeft.Y;
    if (dy > 0) target.Y = std::max(info.Vert.LastFullVisibleCell, FTopLeft.Y);
    MoveColRow(target.X, target.Y, !FOptions.Contains(goRangeSelect), true);
  } else {
    TrackMove(FMousePos.X, FMousePos.Y);
  }
}

// --- Wheel and messages ---------------------------------------------------------------------------

bool TCustomGrid::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  if (TCustomControl::DoMouseWheelDown(shift, mousePos)) return true;
  if (FCurrent.Y < RowCount() - 1) SetRow(FCurrent.Y + 1);
  // Still reported as handled on the last row, where nothing moves.
  return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  if (TCustomControl::DoMouseWheelUp(shift, mousePos)) return true;
  // Stops at the first scrolling row, so the current cell never enters the headings this way.
  if (FCurrent.Y > FFixedRows) SetRow(FCurrent.Y - 1);
  return true;
}

void TCustomGrid::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      // A dialog keeps the arrows and Tab for moving between its controls unless the control asks
      // for them here.
      message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      if (FOptions.Contains(goTabs)) message.Result |= DLGC_WANTTAB;
      return;
    case WM_HSCROLL: ScrollMessage(message, true); return;
    case WM_VSCROLL: ScrollMessage(message, false); return;
    case WM_TIMER:
      if (message.WParam == kScrollTimer) {
        TimerScroll();
        return;
      }
      break;
    case WM_CANCELMODE:
      StopTimer();
      FGridState = gsNormal;
      break;
    case WM_SETCURSOR:
      // During a drag the cursor is left to the base class; the sizing cursors are for an idle
      // mouse over the client area.
      if (FGridState == gsNormal && message.LParamLo() == HTCLIENT && Screen) {
        TPoint p;
        GetCursorPos(&p);
        p = ScreenToClient(p);
        TGridDrawInfo info;
        TGridState state;
        int index, pos, ofs;
        CalcSizingState(p.X, p.Y, state, index, pos, ofs, info);
        if (state != gsNormal) {
          ::SetCursor(Screen->Cursors(state == gsColSizing ? crHSplit : crVSplit));
          // A result of 1 and the early return keep later handling from setting another cursor.
          message.Result = 1;
          return;
        }
      }
      break;
    default: break;
  }
  TCustomControl::Dispatch(message);
}
