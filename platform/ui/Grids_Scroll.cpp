// TCustomGrid: scrolling (by program, by keeping a cell in view and by the scroll bars), the
// current cell and the selection, and moving and deleting rows and columns.
#include <algorithm>

#include "platform/rtl/RtlMath.h"
#include "platform/ui/Grids.h"

namespace {
constexpr int kThumbMax = 127;  // the scroll bars show the position on this scale
}

// --- Scrolling ------------------------------------------------------------------------------------

int TCustomGrid::MaxTopLeft(const TGridAxis& axis, int fixedCount, int lineWidth,
                            int extent) const {
  // The first cell from which the rest, up to the last one's own pixels, fits in the room left
  // beside the fixed cells.
  long long room = extent - axis.Start(fixedCount, lineWidth);
  // The last line's pixels are left out, so they may fall outside the window. With a line width of
  // 1, eleven columns of 49, one of them fixed, and an extent of 200, room is 150, total 549 and
  // target 399.
  long long total = axis.Start(axis.Count(), lineWidth) - lineWidth;
  long long target = total - room;
  int first = fixedCount;
  // When the whole axis fits in the extent, target is no more than the start of the first
  // scrolling cell, and the grid stays unscrolled.
  if (target > axis.Start(fixedCount, lineWidth)) {
    first = axis.IndexAt(target, lineWidth);
    // A cell that begins before target would push the last one out, so the next is taken. In the
    // example, pixel 399 lies in column 7, which starts at 350, so the answer is 8.
    if (first < axis.Count() && axis.Start(first, lineWidth) < target) ++first;
  }
  // The inner max keeps the bounds in order when no cell is left beside the fixed ones.
  return std::clamp(first, fixedCount, std::max(axis.Count() - 1, fixedCount));
}

int TCustomGrid::MaxLeftCol() {
  return MaxTopLeft(FCols, FFixedCols, LineWidthH(), ClientWidth());
}

int TCustomGrid::MaxTopRow() {
  return MaxTopLeft(FRows, FFixedRows, LineWidthV(), RowRoom());
}

void TCustomGrid::SetLeftCol(int value) {
  MoveTopLeft(std::clamp(value, FFixedCols, MaxLeftCol()), FTopLeft.Y);
}

void TCustomGrid::SetTopRow(int value) {
  MoveTopLeft(FTopLeft.X, std::clamp(value, FFixedRows, MaxTopRow()));
}

// Scrolling by property, by scroll bar and by ScrollInView ends here. The corner is stored first
// because UpdateScrollRange reads it, and the TopLeftChanged hook comes last, when the new
// position is in force. An unchanged corner causes no repaint and no hook call.
void TCustomGrid::MoveTopLeft(int left, int top) {
  if (left == FTopLeft.X && top == FTopLeft.Y) return;
  FTopLeft = {left, top};
  UpdateScrollRange();
  Invalidate();
  if (FEditorMode) UpdateEdit();
  TopLeftChanged();
}

void TCustomGrid::TopLeftChanged() {}

// Scrolls by the least that shows the cell whole. A fixed or out-of-range index leaves its axis
// where it is, and so does the column under goRowSelect, where the whole row is selected.
void TCustomGrid::ScrollInView(int col, int row) {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  int left = FTopLeft.X;
  int top = FTopLeft.Y;
  auto firstToShow = [](const TGridAxis& axis, int index, int fixedCount, int lineWidth,
                        int extent) {
    // The smallest first cell that still shows `index` whole.
    long long room = extent - axis.Start(fixedCount, lineWidth);
    // With a room of 150, a cell that starts at 500 and is 49 wide gives 399: the first cell must
    // start there or later.
    long long target = axis.Start(index, lineWidth) + axis.Size(index) - room;
    int first = axis.IndexAt(std::max<long long>(target, 0), lineWidth);
    if (first < axis.Count() && axis.Start(first, lineWidth) < target) ++first;
    // A cell larger than the room would give a first cell beyond itself. Limiting it to index
    // keeps the start of that cell in view.
    return std::clamp(first, fixedCount, index);
  };
  if (col >= FFixedCols && col < ColCount() && !FOptions.Contains(goRowSelect)) {
    if (col < left)
      left = col;
    else if (col > info.Horz.LastFullVisibleCell)
      left = firstToShow(FCols, col, FFixedCols, LineWidthH(), ClientWidth());
  }
  if (row >= FFixedRows && row < RowCount()) {
    if (row < top)
      top = row;
    else if (row > info.Vert.LastFullVisibleCell)
      top = firstToShow(FRows, row, FFixedRows, LineWidthV(), RowRoom());
  }
  // The corner is brought into range even when the cell is already visible, which matters after
  // the counts or the window have changed.
  MoveTopLeft(std::clamp(left, FFixedCols, std::max(MaxLeftCol(), FFixedCols)),
              std::clamp(top, FFixedRows, std::max(MaxTopRow(), FFixedRows)));
}

void TCustomGrid::ClampInView() { ScrollInView(FCurrent.X, FCurrent.Y); }

// Maps the first scrolling cell onto 0 to kThumbMax. With one fixed row, a last position of 8 and
// row 4 on top, the thumb stands at 3 * 127 / 7, rounded to 54.
void TCustomGrid::UpdateScrollRange() {
  if (!HandleAllocated()) return;
  auto update = [this](int bar, int first, int fixedCount, int maxFirst) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
    info.nMin = 0;
    info.nMax = maxFirst > fixedCount ? kThumbMax : 0;
    info.nPage = 0;
    // The test also keeps MulDiv from dividing by zero when there is nowhere to scroll.
    info.nPos = maxFirst > fixedCount ? MulDiv(first - fixedCount, kThumbMax, maxFirst - fixedCount) : 0;
    SetScrollInfo(Handle(), bar, &info, true);
  };
  if (FScrollBars == ssVertical || FScrollBars == ssBoth)
    update(SB_VERT, FTopLeft.Y, FFixedRows, MaxTopRow());
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
    update(SB_HORZ, FTopLeft.X, FFixedCols, MaxLeftCol());
}

// Turns a scroll bar request into a first cell, limits it to the valid range and leaves the rest
// to MoveTopLeft.
void TCustomGrid::ScrollMessage(TMessage& message, bool horizontal) {
  int fixedCount = horizontal ? FFixedCols : FFixedRows;
  int first = horizontal ? FTopLeft.X : FTopLeft.Y;
  int maxFirst = horizontal ? MaxLeftCol() : MaxTopRow();
  // At least 1, so that paging still moves when no cell fits whole.
  int page = std::max(horizontal ? VisibleColCount() : VisibleRowCount(), 1);
  int target = first;
  switch (message.WParamLo()) {
    case SB_LINEUP: target = first - 1; break;
    case SB_LINEDOWN: target = first + 1; break;
    case SB_PAGEUP: target = first - page; break;
    case SB_PAGEDOWN: target = first + page; break;
    // Without goThumbTracking the drag is ignored and the grid moves once, when the thumb is
    // released.
    case SB_THUMBTRACK:
      if (!FOptions.Contains(goThumbTracking)) return;
      [[fallthrough]];
    case SB_THUMBPOSITION: {
      int pos = std::clamp<int>(message.WParamHi(), 0, kThumbMax);
      // The reverse of the mapping in UpdateScrollRange: thumb 54 with one fixed row and a last
      // position of 8 gives 1 + 3 = 4. With more than 128 positions some cannot be reached by the
      // thumb.
      target = fixedCount + MulDiv(pos, maxFirst - fixedCount, kThumbMax);
      break;
    }
    case SB_TOP: target = fixedCount; break;
    case SB_BOTTOM: target = maxFirst; break;
    default: return;
  }
  target = std::clamp(target, fixedCount, std::max(maxFirst, fixedCount));
  if (horizontal)
    MoveTopLeft(target, FTopLeft.Y);
  else
    MoveTopLeft(FTopLeft.X, target);
}

// --- Current cell and selection -------------------------------------------------------------------

TGridRect TCustomGrid::Selection() const {
  // The anchor may lie on either side of the current cell. Anchor (5, 2) and current (3, 7) give
  // columns 3 to 5 and rows 2 to 7.
  TGridRect r{std::min(FAnchor.X, FCurrent.X), std::min(FAnchor.Y, FCurrent.Y),
              std::max(FAnchor.X, FCurrent.X), std::max(FAnchor.Y, FCurrent.Y)};
  if (FOptions.Contains(goRowSelect)) {
    r.Left = FFixedCols;
    r.Right = ColCount() - 1;
  }
  return r;
}

// The top left corner becomes the anchor and the bottom right one the current cell, both pulled
// into the scrolling cells. SelectCell is not asked here, unlike in MoveColRow.
void TCustomGrid::SetSelection(const TGridRect& value) {
  HideEdit();
  auto inside = [this](TGridCoord c) {
    return TGridCoord{std::clamp(c.X, FFixedCols, ColCount() - 1),
                      std::clamp(c.Y, FFixedRows, RowCount() - 1)};
  };
  TGridRect old = Selection();
  FAnchor = inside(value.TopLeft());
  FCurrent = inside(value.BottomRight());
  ClampInView();
  SelectionMoved(old);
}

// Takes the selection as it was before the change, so callers must read it before they touch the
// anchor or the current cell. The rectangle can stay the same though the cell moved, as when
// goRowSelect is on and the column changes.
void TCustomGrid::SelectionMoved(const TGridRect& old) {
  if (old == Selection()) {
    InvalidateCell(FCurrent.X, FCurrent.Y);
    return;
  }
  Invalidate();
}

void TCustomGrid::SetCol(int value) {
  if (value == FCurrent.X) return;
  FocusCell(value, FCurrent.Y, true);
}

void TCustomGrid::SetRow(int value) {
  if (value == FCurrent.Y) return;
  FocusCell(FCurrent.X, value, true);
}

void TCustomGrid::FocusCell(int col, int row, bool moveAnchor) {
  MoveColRow(col, row, moveAnchor, true);
}

// The base grid accepts every cell. An override that returns false stops MoveColRow before it has
// changed anything.
bool TCustomGrid::SelectCell(int, int) { return true; }

void TCustomGrid::MoveColRow(int col, int row, bool moveAnchor, bool show) {
  col = std::clamp(col, FFixedCols, ColCount() - 1);
  row = std::clamp(row, FFixedRows, RowCount() - 1);
  TGridCoord target{col, row};
  // Without goRangeSelect the anchor follows the current cell whatever the caller asks, so the
  // selection cannot grow beyond one cell or row this way.
  bool anchorMoves = (moveAnchor || !FOptions.Contains(goRangeSelect)) && !(FAnchor == target);
  if (target == FCurrent && !anchorMoves) {
    if (show) ClampInView();
    return;
  }
  // Asked only for a new cell. Collapsing a range onto the current cell moves just the anchor and
  // needs no consent.
  if (!(target == FCurrent) && !SelectCell(col, row)) return;
  TGridRect old = Selection();
  // Leaving the cell ends its edit; the editor follows only when it always shows.
  if (!(target == FCurrent)) {
    if (FOptions.Contains(goAlwaysShowEditor))
      HideEdit();
    else
      HideEditor();
  }
  FCurrent = target;
  if (moveAnchor || !FOptions.Contains(goRangeSelect)) FAnchor = FCurrent;
  // ClampInView reads FCurrent, so it has to follow the assignment.
  if (show) ClampInView();
  SelectionMoved(old);
  if (FOptions.Contains(goAlwaysShowEditor)) {
    FEditorMode = true;
    UpdateEdit();
  }
}

// --- Rows and columns -----------------------------------------------------------------------------

namespace {
// Where an index goes when the line at `from` is taken out and put back at `to`.
int MovedIndex(int index, int from, int to) {
  // Moving 2 to 5 sends 2 to 5 and shifts 3, 4 and 5 down to 2, 3 and 4. Moving 5 to 2 shifts 2, 3
  // and 4 up instead.
  if (index == from) return to;
  if (from < to && index > from && index <= to) return index - 1;
  if (from > to && index >= to && index < from) return index + 1;
  return index;
}
}  // namespace

void TCustomGrid::MoveColumn(int fromIndex, int toIndex) {
  if (fromIndex < 0 || toIndex < 0 || fromIndex >= ColCount() || toIndex >= ColCount())
    throw EInvalidGridOperation(u"Grid index out of range");
  if (fromIndex == toIndex) return;
  // The edit is closed while the column indexes still have their old meaning.
  HideEdit();
  FCols.Move(fromIndex, toIndex);
  // The current cell follows its content but may not end in a fixed column: with one fixed column,
  // moving the current column to 0 leaves the current cell at 1.
  FCurrent.X = std::clamp(MovedIndex(FCurrent.X, fromIndex, toIndex), FFixedCols, ColCount() - 1);
  FAnchor.X = std::clamp(MovedIndex(FAnchor.X, fromIndex, toIndex), FFixedCols, ColCount() - 1);
  // The hook runs after the sizes and the current cell have moved. TStringGrid moves its stored
  // cells there.
  ColumnMoved(fromIndex, toIndex);
  GeometryChanged();
}

void TCustomGrid::MoveRow(int fromIndex, int toIndex) {
  if (fromIndex < 0 || toIndex < 0 || fromIndex >= RowCount() || toIndex >= RowCount())
    throw EInvalidGridOperation(u"Grid index out of range");
  if (fromIndex == toIndex) return;
  // Called after the checks, so it announces only a move that will take place, and before anything
  // has changed.
  RowMoveStarting();
  HideEdit();
  FRows.Move(fromIndex, toIndex);
  FCurrent.Y = std::clamp(MovedIndex(FCurrent.Y, fromIndex, toIndex), FFixedRows, RowCount() - 1);
  FAnchor.Y = std::clamp(MovedIndex(FAnchor.Y, fromIndex, toIndex), FFixedRows, RowCount() - 1);
  RowMoved(fromIndex, toIndex);
  GeometryChanged();
}

void TCustomGrid::ColumnMoved(int, int) {}
void TCustomGrid::RowMoved(int, int) {}

// Deletes by moving the column to the end and cutting the count by one. For column 2 of 6,
// ColumnMoved gets (2, 5), the count becomes 5 and ColRowDeleted gets 5, the index where the
// deleted cells now stand. A column that is already last causes no ColumnMoved.
void TCustomGrid::DeleteColumn(int col) {
  if (col < 0 || col >= ColCount()) throw EInvalidGridOperation(u"Grid index out of range");
  int last = ColCount() - 1;
  MoveColumn(col, last);
  SetColCount(last);
  ColRowDeleted(true, last);
}

void TCustomGrid::DeleteRow(int row) {
  if (row < 0 || row >= RowCount()) throw EInvalidGridOperation(u"Grid index out of range");
  int last = RowCount() - 1;
  // This class's own steps: a descendant's overrides call this deletion, not the other way round.
  TCustomGrid::MoveRow(row, last);
  // Only these two calls are bound to the base class. The RowMoved hook inside MoveRow still
  // reaches the descendant, which is how its stored rows follow the deletion.
  TCustomGrid::SetRowCount(last);
  ColRowDeleted(false, last);
}
