// The cell stream on a string grid: a decoded block applied to the grid's cells. Used by the
// stream load, the clipboard paste and the drop of cells, which each decide where the block goes
// and how the grid may grow before it is applied.
#pragma once

#include "controls/grid/exchange/CellStreamCodec.h"

class TStream;
class TZozIvozedOrer;

namespace GridCellStream {

// The stream from its position to its end, decoded and checked (EReadError "Invalid cell
// stream"). The position moves to the end.
TCellBlock ReadBlock(TStream* stream);

// Applies a decoded block. With wholeGrid the grid is cleared and takes the header's counts and
// sizes, and the block's cells keep their own indexes; otherwise the block's first cell lands at
// (X, Y) and the others keep their places relative to it. Cells outside the grid are dropped.
// Everything that can fail (pictures, image lists) is made before the grid changes.
void ApplyBlock(TZozIvozedOrer* grid, const TCellBlock& block, int X, int Y, bool wholeGrid);

}  // namespace GridCellStream
