/*
 * Window messages and keys reach the editor through overrides that act on the owning grid first or
 * fall through to the rich edit. Resize requests arrive as notifications and end in SizeRequested,
 * which the lock keeps from touching the row. Leaving is driven by focus: a key handed back first
 * focuses the grid, and the resulting focus loss is what closes the editor.
 */
#include "controls/grid/editing/RichEdit.h"

#include "controls/grid/core/AdvGrid.h"
#include "platform/win/VirtualKeys.h"

TAdvRichEdit::TAdvRichEdit(TComponent* owner) : TRichEdit(owner) {}

TZozIvozedOrer* TAdvRichEdit::Grid() const { return dynamic_cast<TZozIvozedOrer*>(Owner()); }

void TAdvRichEdit::SizeRequested(const TRect& rect) {
  TZozIvozedOrer* grid = Grid();
  if (!grid) return;
  if (grid->FRichEdit == this) {
    FReqWidth = rect.Right - rect.Left;
    FReqHeight = rect.Bottom - rect.Top;
  }
  if (grid->FRichEditEditor != this || !grid->SizeWhileTyping()->Height() || FLocked) return;
  const int h = rect.Bottom - rect.Top;
  const int row = grid->Row();
  const TRect cell = grid->CellRect(grid->Col(), row);
  // The row grows only while the grown cell still ends inside the grid.
  if (grid->RowHeights(row) < h + 5 && cell.Top + h + 5 < grid->Height()) {
    // Content 30 high grows a row lower than 35 to 40, with the editor at 39. The row then stays
    // put until the content passes 35, so small changes do not resize it each time.
    SetHeight(h + 9);
    grid->SetRowHeights(row, h + 10);
    if (grid->OnEndRowSize) grid->OnEndRowSize(grid, row);
  }
}

void TAdvRichEdit::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CN_NOTIFY: {
      auto* header = reinterpret_cast<const NMHDR*>(message.LParam);
      if (header && header->code == EN_REQUESTRESIZE &&
          !ComponentState().Contains(csDesigning))
        SizeRequested(reinterpret_cast<const REQRESIZE*>(message.LParam)->rc);
      break;
    }
    case WM_GETDLGCODE:
      TRichEdit::Dispatch(message);
      // The base class sets Result, so the flag is added afterwards. Without it a dialog's
      // navigation could take Tab before KeyDown sees it.
      message.Result |= DLGC_WANTTAB;
      return;
    case WM_KILLFOCUS: {
      TZozIvozedOrer* grid = Grid();
      // A link's popup that just closed moved the focus: the edit is not over.
      if (grid && grid->PopupLinkDeactivated) return;
      // WParam is the window receiving the focus; only a move to the grid itself closes the editor
      // here.
      if (grid && grid->HandleAllocated() &&
          reinterpret_cast<HWND>(message.WParam) == grid->Handle())
        grid->HideInplaceEdit();
      break;
    }
    default: break;
  }
  TRichEdit::Dispatch(message);
}

void TAdvRichEdit::SelectionChange() {
  if (!FLocked) TRichEdit::SelectionChange();
}

void TAdvRichEdit::KeyDown(WORD& key, TShiftState shift) {
  // The rich edit consumes the keys it handles; what goes back to the grid is the key pressed.
  const WORD pressed = key;
  TRichEdit::KeyDown(key, shift);
  TZozIvozedOrer* grid = Grid();
  if (!grid) return;
  WORD gridKey = pressed;
  if (pressed == VK_TAB && grid->Options().Contains(goTabs)) {
    grid->SetFocus();
    grid->KeyDown(gridKey, shift);
    grid->ShowInplaceEdit();
    key = 0;
    return;
  }
  if ((pressed == VK_UP || pressed == VK_DOWN) && !grid->WordWrap() && !grid->Multilinecells) {
    grid->SetFocus();
    grid->KeyDown(gridKey, shift);
    key = 0;
  }
}
