// Holds a grid's update bracket for a scope.
#pragma once

#include "controls/grid/core/AdvGrid.h"

// The outermost EndUpdate runs the footer calculation held for the bracket, which may call a
// program's handler; on a normal exit its error goes on to the caller, which a destructor only
// allows when it says so. While an error passes, EndUpdate only closes the bracket and the grid
// draws again, calling no handler. A null grid holds nothing.
class TGridUpdateScope {
 public:
  explicit TGridUpdateScope(TZozIvozedOrer* grid) : FGrid(grid) {
    if (FGrid) FGrid->BeginUpdate();
  }
  ~TGridUpdateScope() noexcept(false) {
    if (FGrid) FGrid->EndUpdate();
  }
  TGridUpdateScope(const TGridUpdateScope&) = delete;
  TGridUpdateScope& operator=(const TGridUpdateScope&) = delete;

 private:
  TZozIvozedOrer* FGrid;
};
