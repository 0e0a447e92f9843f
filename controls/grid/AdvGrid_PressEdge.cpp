// A press on the cells at the edge of the view: the partly shown last row or column, or the first
// column shown while the grid is scrolled sideways. The base grid scrolls the pressed cell into
// view and starts a range selection that runs on as the pointer moves; the mouse settings can keep
// the range to the pressed cell and keep the rows where they were.
#include "controls/grid/AdvGrid.h"
#include "platform/win/Messages.h"
#include "platform/win/WinApi.h"

void TZozIvozedOrer::PressCellAtEdge(TMessage& message, int ACol, int ARow) {
  const int topRow = TopRow();
  const bool partialEdge = ARow == topRow + VisibleRowCount() ||
                           ACol == LeftCol() + VisibleColCount() ||
                           (ACol == LeftCol() && LeftCol() > FixedCols());
  TBaseGrid::Dispatch(message);
  if (partialEdge && GridState() == gsSelecting && FMouseActions->NoAutoRangeScroll())
    SetGridState(gsNormal);
  if (TopRow() != topRow && FMouseActions->NoScrollOnPartialRow()) {
    SetTopRow(topRow);
    // The press ends here: the rows stay put while the button is still held.
    if (HandleAllocated()) SendMessage(Handle(), WM_LBUTTONUP, 0, message.LParam);
  }
}
