// What the grid does when a key comes up: the incremental lookup starts over after a move, the
// editor opens again on the cell reached when the grid always edits, a move is reported, and the
// disjunct cell list follows Shift and Space.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"
#include "platform/win/VirtualKeys.h"

void TZozIvozedOrer::KeyUp(WORD& key, TShiftState shift) {
  const WORD released = key;
  const bool arrow = released >= VK_LEFT && released <= VK_DOWN;
  if (arrow || released == VK_PRIOR || released == VK_NEXT || released == VK_END ||
      released == VK_INSERT || released == VK_DELETE)
    SetLookupText(String());
  TBaseGrid::KeyUp(key, shift);
  // An editor handing a move back took itself down; the cell reached is edited in its turn.
  const bool tab = released == VK_TAB && Options().Contains(goTabs);
  if (FNavigation->AlwaysEdit() && (arrow || tab) && Options().Contains(goEditing) &&
      !EditorMode() && !FEditState.EditActive())
    ShowInplaceEdit();
  if (arrow || released == VK_TAB) ReportSelection();
  KeyUpDisjunctCells(released, shift);
}

// With disjunct cells and no editing, Shift and the moving keys make the range reached the
// listed cells (the focused one shows as the focus), and Space lists the focused cell: with Ctrl
// in addition to the others, without it alone.
void TZozIvozedOrer::KeyUpDisjunctCells(WORD key, TShiftState shift) {
  if (!FMouseActions->DisjunctCellSelect() || Options().Contains(goEditing)) return;
  const TGridRect now = Selection();
  const auto addRange = [&] {
    TGridCheckScope check(this, "KeyUpDisjunctCells");
    ListDisjunctRange(now, Col(), Row());
    InvalidateSelectionArea();
  };
  if (shift.Contains(ssShift) && now != FKeyDownSelection) {
    {
      TGridCheckScope check(this, "KeyUpDisjunctCells");
      UnlistDisjunctRange(FKeyDownSelection);
    }
    RepaintRect(FKeyDownSelection);
    addRange();
  }
  if (key != VK_SPACE || Col() < 0 || Row() < 0) return;
  const TPoint real = BaseCell(GetRealCol(Col()), Row());
  const int col = GetDisplCol(real.X), row = real.Y;
  if (col < FixedCols() || row < FixedRows() || IsFixed(col, row)) return;
  bool canSelect = true;
  if (OnSelectCell) OnSelectCell(this, col, row, canSelect);
  if (canSelect) {
    if (shift.Contains(ssCtrl)) {
      SetCellSelect(col, row, !GetCellSelect(col, row));
    } else {
      ClearCellSelect();
      SetCellSelect(col, row, true);
    }
    if (now.Left != now.Right || now.Top != now.Bottom) addRange();
  }
  RepaintVisibleCell(Col(), Row());
}
