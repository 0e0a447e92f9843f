// The looks that follow the pointer and the links: a cell button or expand box under it draws hot,
// with URLUnderlineOnHover the anchor under it is the one underlined, and a change of how links
// show repaints the cells.
#include "controls/grid/core/AdvGrid.h"
#include "controls/common/AdvUtil.h"
#include "controls/html/AsgHTMLE.h"

namespace {

bool SameHoverCell(TPoint a, TPoint b) { return a.X == b.X && a.Y == b.Y; }

}  // namespace

void TZozIvozedOrer::TrackHoveredControl(int ACol, int ARow, int X, int Y) {
  TPoint now{-1, -1};
  if (ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount()) {
    const int real = GetRealCol(ACol);
    const TPoint p{X, Y};
    if ((HasButton(real, ARow) && PtInRect(GetButtonRect(real, ARow), p)) ||
        (HasExpand(real, ARow) && PtInRect(GetExpandRect(real, ARow), p)))
      now = {ACol, ARow};
  }
  if (SameHoverCell(now, FHoverControlCell)) return;
  const TPoint old = FHoverControlCell;
  FHoverControlCell = now;
  if (old.X >= 0 && old.X < ColCount() && old.Y < RowCount()) RepaintVisibleCell(old.X, old.Y);
  if (now.X >= 0) RepaintVisibleCell(now.X, now.Y);
}

void TZozIvozedOrer::TrackHoveredAnchor(int ACol, int ARow, int link) {
  if (!URLUnderlineOnHover()) return;
  const TPoint now = link > 0 ? TPoint{ACol, ARow} : TPoint{-1, -1};
  if (SameHoverCell(now, FHoverAnchorCell) && (link > 0 ? link : -1) == FHoverAnchorLink) return;
  const TPoint old = FHoverAnchorCell;
  FHoverAnchorCell = now;
  FHoverAnchorLink = link > 0 ? link : -1;
  if (old.X >= 0 && old.X < ColCount() && old.Y < RowCount()) RepaintVisibleCell(old.X, old.Y);
  if (now.X >= 0) RepaintVisibleCell(now.X, now.Y);
}

// The hot header cell under the pointer turns to its pressed gradient while the button is held:
// the press and the release repaint it at once rather than leaving the change to the next paint.
void TZozIvozedOrer::RepaintPressedHeader(int X, int Y) {
  if (FControlLook->FixedGradientDownFrom() == clNone) return;
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow != FixedRows() - 1) return;
  if (IsHoverFixedCell(ACol, ARow)) RepaintVisibleCell(ACol, ARow);
}

// --- Links in cells -----------------------------------------------------------------------------

void TZozIvozedOrer::SetURLColor(TColor value) {
  FURLColor = value;
  if (FURLShow) Invalidate();
}

void TZozIvozedOrer::SetURLShow(bool value) {
  if (value == FURLShow) return;
  FURLShow = value;
  Invalidate();
}

void TZozIvozedOrer::SetURLShowInText(bool value) {
  if (value == FURLShowInText) return;
  FURLShowInText = value;
  Invalidate();
}

void TZozIvozedOrer::SetURLFull(bool value) {
  FURLFull = value;
  if (FURLShow) Invalidate();
}
