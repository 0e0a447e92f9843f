// Holds a data-bound grid's drawing while the dataset moves under it.
#pragma once

#include "controls/grid/AdvGrid.h"
#include "platform/win/WinApi.h"

// Drawing held while a key or the wheel moves the dataset, so that the rows are drawn once, as
// they end up. While drawing is held the scroll bar's own repaint is dropped as well: the frame is
// asked for again when drawing resumes, or the thumb would stay where it was drawn before.
class TQuietMove {
 public:
  explicit TQuietMove(TZozIvozedOrer* grid) : FGrid(grid) {
    if (FGrid) FGrid->BeginUpdate();
  }
  ~TQuietMove() noexcept(false) {
    if (!FGrid) return;
    // Also while an error of the footer's handlers leaves the bracket.
    struct TFrameAfter {
      TZozIvozedOrer* Grid;
      ~TFrameAfter() {
        if (Grid->HandleAllocated() && Grid->UpdateCount() == 0)
          RedrawWindow(Grid->Handle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
      }
    } frame{FGrid};
    FGrid->EndUpdate();
  }
  TQuietMove(const TQuietMove&) = delete;
  TQuietMove& operator=(const TQuietMove&) = delete;

 private:
  TZozIvozedOrer* FGrid;
};
