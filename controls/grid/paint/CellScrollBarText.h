// Where painting puts a scroll-bar cell's text, for the code that finds things in that text (its
// links and form controls) where they are drawn.
#pragma once

#include "platform/gdi/WinTypes.h"

class TZozIvozedOrer;

// For a scroll-bar cell of the real column whose text is longer than the cell: the bar's width
// taken off the right of rect, and the position the text scrolls up by. 0 and rect unchanged for
// other cells.
int CellScrollBarTextShift(TZozIvozedOrer& grid, int realCol, int row, TRect& rect);
