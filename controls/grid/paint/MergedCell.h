// Which cell a display cell of the string grid stands for. A covered cell of a merged range stands
// for the range's base cell; when the base column is hidden, the range shows through its first
// shown column, which is still the base cell's place: its picture, check box and links are the
// base cell's. The paint, a press and the pointer's hover ask here, so that they agree.
#pragma once

#include "platform/gdi/WinTypes.h"

class TZozIvozedOrer;

// The display column and row of the cell that (displCol, row) stands for: itself, or the base
// cell of the range covering it.
TPoint MergedDisplCell(TZozIvozedOrer& grid, int displCol, int row);
// The real column whose content the display cell shows: the base cell's for a range shown
// through its first shown column.
int MergedContentCol(TZozIvozedOrer& grid, int displCol, int row);
