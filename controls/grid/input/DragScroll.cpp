// The grid under a drag of the class library: a drag that rests in a margin scrolls the grid
// (DragScrollOver, DragScrollOptions); the answer is OnDragOver's.
#include "controls/grid/core/AdvGrid.h"

void TZozIvozedOrer::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  DragScrollOver(x, y, state);
  TBaseGrid::DragOver(source, x, y, state, accept);
}
