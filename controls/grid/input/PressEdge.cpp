// The base grid's press on a cell, with what the string grid holds around it. At the edge of the
// view (the partly shown last row or column, or the first column shown while the grid is scrolled
// sideways) the base grid scrolls the pressed cell into view and starts a range selection that
// runs on as the pointer moves; the mouse settings can keep the range to the pressed cell and keep
// the rows where they were. The focus the press gives the grid opens no editor by itself.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/NavigationAlwaysEditOff.h"
#include "platform/win/Messages.h"
#include "platform/win/WinApi.h"

void TZozIvozedOrer::PressCellAtEdge(TMessage& message, int ACol, int ARow) {
  const int topRow = TopRow();
  const bool partialEdge = ARow == topRow + VisibleRowCount() ||
                           ACol == LeftCol() + VisibleColCount() ||
                           (ACol == LeftCol() && LeftCol() > FixedCols());
  // A hidden selection does not hold the press back: it stays where it was (it is only not
  // drawn), so the base grid's press moves it to the pressed cell and shows it again, and the
  // release makes the row flags follow the cell the person pressed.
  {
    // The press's own steps open the editor where they mean to; the focus it takes must not.
    TNavigationAlwaysEditOff alwaysEditOff(FNavigation.get());
    TBaseGrid::Dispatch(message);
  }
  if (partialEdge && GridState() == gsSelecting && FMouseActions->NoAutoRangeScroll())
    SetGridState(gsNormal);
  if (TopRow() != topRow && FMouseActions->NoScrollOnPartialRow()) {
    SetTopRow(topRow);
    // The press ends here: the rows stay put while the button is still held.
    if (HandleAllocated()) SendMessage(Handle(), WM_LBUTTONUP, 0, message.LParam);
  }
}
