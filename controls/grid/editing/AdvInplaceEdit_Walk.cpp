// The default cell editor's Left and Right at the text's edges: on the key's release the edit
// walks into the neighbouring cell, once the value is accepted; and the grid hears of the text
// after every key release.
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/AdvInplaceEdit.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace {

bool Plain(TShiftState shift) {
  return !shift.Contains(ssShift) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
}

// The advance in the walk's direction, whatever direction Enter advances in.
class TLeftRightAdvance {
 public:
  explicit TLeftRightAdvance(TNavigation* navigation)
      : FNavigation(navigation), FSaved(navigation->AdvanceDirection()) {
    FNavigation->SetAdvanceDirection(TAdvanceDirection::adLeftRight);
  }
  ~TLeftRightAdvance() { FNavigation->SetAdvanceDirection(FSaved); }
  TLeftRightAdvance(const TLeftRightAdvance&) = delete;
  TLeftRightAdvance& operator=(const TLeftRightAdvance&) = delete;

 private:
  TNavigation* FNavigation;
  TAdvanceDirection FSaved;
};

}  // namespace

bool TAdvInplaceEdit::WalkOutOfCell(WORD& key, TShiftState shift) {
  TZozIvozedOrer* grid = AdvGrid();
  if ((key != VK_LEFT && key != VK_RIGHT) || !Plain(shift) || SelLength() != 0 ||
      !grid->Navigation()->CursorWalkEditor())
    return false;
  const int length = static_cast<int>(Text().size());
  const bool left = key == VK_LEFT;
  if (left ? FKeyDownCaret != 0 || SelStart() != 0 : FKeyDownCaret < length) return false;
  key = 0;
  const int col = grid->Col(), row = grid->Row();
  // A check box, radio or button cell next door takes the focus without an editor.
  const int span = left ? 0 : std::max(grid->GetCellSpan(grid->GetRealCol(col), row).X, 0);
  const int target = left ? col - 1 : col + span + 1;
  const bool inside = left ? col > grid->FixedCols()
                           : col < grid->ColCount() - 1 - grid->FixedRightCols();
  // A refused value keeps the editor on its cell: the walk goes nowhere.
  if (!grid->ValidateCell(Text())) return true;
  if (inside && grid->IsCheckRadioButtonCell(grid->GetRealCol(target), row)) {
    grid->HideInplaceEdit();
    grid->SetCol(target);
    return true;
  }
  grid->HideInplaceEdit();
  {
    TLeftRightAdvance direction(grid->Navigation());
    grid->AdvanceAfterEdit(col, row, true, false, !left, grid->Navigation()->AdvanceAutoEdit(),
                           true);
  }
  if (grid->Navigation()->CursorWalkAlwaysEdit())
    key = VK_RETURN;
  else
    grid->HideInplaceEdit();
  return true;
}

void TAdvInplaceEdit::WMKeyUp(TMessage& message) {
  TInplaceEdit::Dispatch(message);
  TZozIvozedOrer* grid = AdvGrid();
  if (!grid || !HandleAllocated() || !Visible()) return;
  const int caret = SelStart();
  if (caret > 0) {
    // Where the character before the caret stands, for a hint that follows the typing.
    const LRESULT pos = Perform(EM_POSFROMCHAR, static_cast<WPARAM>(caret - 1), 0);
    grid->DoEditorTextChange(
        Text(), {static_cast<int16_t>(LOWORD(pos)), static_cast<int16_t>(HIWORD(pos))}, caret);
  }
  const String text = Text();
  grid->FormulaEditing(!text.empty() && text[0] == u'=');
}
