// The default cell editor's window: its style from the grid, its loading with the cell's look,
// its focus, and where its messages go.
#include "controls/grid/editing/AdvInplaceEdit.h"

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/Editors.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

TAdvInplaceEdit::TAdvInplaceEdit(TComponent* owner) : TInplaceEdit(owner) {
  // The grid's own focus-loss handling stores the text once (WM_KILLFOCUS); a second store on
  // exit would make a second OnSetEditText.
  SetStoreOnExit(dynamic_cast<TZozIvozedOrer*>(owner) == nullptr);
}

TZozIvozedOrer* TAdvInplaceEdit::AdvGrid() const { return dynamic_cast<TZozIvozedOrer*>(Grid()); }

void TAdvInplaceEdit::SetVAlign(bool value) {
  if (FVAlign == value) return;
  FVAlign = value;
  if (HandleAllocated()) RecreateWnd();
}

void TAdvInplaceEdit::SetWordWrapping(bool value) {
  if (FWordWrap == value) return;
  FWordWrap = value;
  if (HandleAllocated()) RecreateWnd();
}

void TAdvInplaceEdit::SetLengthLimit(int16_t value) {
  FLengthLimit = value;
  SetMaxLength(value > 0 ? value : 0);
}

void TAdvInplaceEdit::ApplyLimit() {
  if (TZozIvozedOrer* grid = AdvGrid()) SetLengthLimit(static_cast<int16_t>(grid->GetEditLimit()));
}

void TAdvInplaceEdit::CreateParams(TCreateParams& params) {
  TInplaceEdit::CreateParams(params);
  TZozIvozedOrer* grid = AdvGrid();
  if (grid) FWordWrap = grid->WordWrap();
  params.Style |= ES_MULTILINE | ES_WANTRETURN;
  if (FVAlign) params.Style |= ES_RIGHT;
  if (grid && grid->EditState().ActiveEditorType == TEditorType::edPassword) {
    params.Style |= ES_PASSWORD;
    params.Style &= ~ES_MULTILINE;
  }
  FLookupComplete = true;
  if (FWordWrap)
    params.Style &= ~ES_AUTOHSCROLL;
  else
    params.Style |= ES_AUTOHSCROLL;
}

void TAdvInplaceEdit::CreateWnd() {
  TInplaceEdit::CreateWnd();
  TZozIvozedOrer* grid = AdvGrid();
  if (grid && grid->EditState().ActiveEditorType == TEditorType::edPassword)
    SetPasswordChar(u'*');
  else
    SetPasswordChar(0);
  ApplyLimit();
  PostEditPropNotice();
}

void TAdvInplaceEdit::LoadCellLook() {
  TZozIvozedOrer* grid = AdvGrid();
  FEditCol = grid->Col();
  FEditRow = grid->Row();
  TBrush brush;
  TFont font;
  // The look the cell is painted with (bands, the cell's own colours, the program's colour
  // events with the real column), as the special editors take it; not the selection's colours.
  TCellLook look;
  look.Brush = &brush;
  look.Font = &font;
  TGridDrawState state;
  TCellColorQuery query;
  query.WithSelection = false;
  grid->GetCellColor(FEditCol, FEditRow, state, query, look);
  SetColor(brush.Color());
  Font()->Assign(&font);
  grid->GetEditorProp(grid->GetRealCol(FEditCol), FEditRow, nullptr);
}

void TAdvInplaceEdit::UpdateContents() {
  TZozIvozedOrer* grid = AdvGrid();
  if (!grid) {
    TInplaceEdit::UpdateContents();
    return;
  }
  // A password cell needs its window made with the password style; a plain cell without it.
  const bool password = grid->EditState().ActiveEditorType == TEditorType::edPassword;
  if (HandleAllocated() && password != (PasswordChar() != 0)) RecreateWnd();
  grid->EditState().BeginFilling();
  TInplaceEdit::UpdateContents();
  grid->EditState().EndFilling();
  ApplyLimit();
  LoadCellLook();
  // The look and the program's adjustments are applied once more when the grid has finished
  // showing the editor (its focus sets the edit limit again, for one). The first edit loads
  // the editor before its window exists: the notice waits for the window.
  FEditPropDue = true;
  PostEditPropNotice();
}

void TAdvInplaceEdit::PostEditPropNotice() {
  if (!FEditPropDue || !HandleAllocated()) return;
  FEditPropDue = false;
  PostMessage(Handle(), static_cast<UINT>(TZozIvozedOrer::RegisteredEditPropMessage()), 0, 0);
}

void TAdvInplaceEdit::BoundsChanged() {
  TInplaceEdit::BoundsChanged();
  TZozIvozedOrer* grid = AdvGrid();
  if (!grid) return;
  // Merged cells take the editor over their whole range, a pixel inside its lines.
  const TRect r = grid->GetMergedCellRect(grid->Col(), grid->Row());
  if (IsRectEmpty(r)) return;
  const int left = grid->UseRightToLeftAlignment() ? r.Left + 1 : r.Left;
  if (Left() != left || Top() != r.Top || Width() != r.Width() - 1 ||
      Height() != r.Height() - 1)
    SetBounds(left, r.Top, r.Width() - 1, r.Height() - 1);
  // The text keeps the inset it has when the cell is painted.
  if (HandleAllocated()) {
    TRect text{3, 3, Width() - 2, Height()};
    Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&text));
  }
}

void TAdvInplaceEdit::Change() {
  TInplaceEdit::Change();
  // Loading the cell's text is no change by the user.
  TZozIvozedOrer* grid = AdvGrid();
  if (grid && !grid->EditState().EditorFilling()) grid->DoEditChange(Text());
}

void TAdvInplaceEdit::WMKillFocus(TMessage& message) {
  TZozIvozedOrer* grid = AdvGrid();
  TGridEditState& state = grid->EditState();
  state.PendingEditChar = 0;
  FPendingLead = 0;
  if (grid->LookupHistory() && grid->LookupItems()->IndexOf(Text()) < 0)
    grid->LookupItems()->Add(Text());
  grid->FormulaEditing(false);
  TInplaceEdit::Dispatch(message);
  const HWND target = reinterpret_cast<HWND>(message.WParam);
  const int col = FEditCol, row = FEditRow;
  if (!grid->HandleAllocated() || target != grid->Handle()) {
    grid->ValidateCell(Text());
    SetText(grid->GetEditorCellText());
    SetModified(true);
    grid->HideInplaceEdit();
    state.EndEdit();
  }
  // A text the cell does not hold yet (set by the program, not typed) is kept, not lost to the
  // reload below.
  if (Visible() && Text() != grid->GetEditorCellText()) grid->SetInplaceEditText(Text());
  state.BeginFilling();
  SetText(grid->GetEditorCellText());
  SetModified(false);
  state.EndFilling();
  grid->DoEditorTextChange(Text(), {-1, -1}, -1);
  if (FGotFocus) {
    FGotFocus = false;
    if (col >= 0 && row >= 0) grid->DoEditingDone(grid->GetRealCol(col), row);
  }
}

namespace {

// Where the caret goes as the edit takes the focus. A masked text under ImproveMaskSel starts with
// its first character selected, unless a click opened the edit. Otherwise the caret goes to the
// end (unless all is to be selected) and, when a click opened the edit and the mouse is over it,
// to the clicked character; only then is the click's request used up.
void PlaceCaretOnFocus(TZozIvozedOrer* grid, TAdvInplaceEdit* edit) {
  if (edit->IsMasked() && !grid->EditOpenedByMouse && grid->Navigation()->ImproveMaskSel()) {
    edit->SetSelStart(0);
    edit->SetSelLength(1);
    return;
  }
  if (!grid->Navigation()->EditSelectAll())
    edit->SetSelStart(static_cast<int>(edit->Text().size()));
  if (!grid->EditOpenedByMouse) return;
  TPoint mouse;
  if (!GetCursorPos(&mouse) || !PtInRect(edit->ClientRect(), edit->ScreenToClient(mouse))) return;
  gridEditors::CaretToClickedChar(grid, edit);
}

}  // namespace

void TAdvInplaceEdit::Dispatch(TMessage& message) {
  if (!AdvGrid()) {
    TInplaceEdit::Dispatch(message);
    return;
  }
  if (message.Msg == static_cast<UINT>(TZozIvozedOrer::RegisteredEditPropMessage())) {
    // Only while it still edits a cell: a notice left over from an edit that ended meanwhile
    // must not take another cell's look.
    if (Visible() && AdvGrid()->EditorMode()) LoadCellLook();
    return;
  }
  switch (message.Msg) {
    case WM_KEYDOWN: WMKeyDown(message); return;
    case WM_CHAR: WMChar(message); return;
    case WM_PASTE: WMPaste(); return;
    case WM_KEYUP: WMKeyUp(message); return;
    case WM_SETFOCUS:
      TInplaceEdit::Dispatch(message);
      FGotFocus = true;
      AdvGrid()->EditState().EndFilling();
      ApplyLimit();
      PlaceCaretOnFocus(AdvGrid(), this);
      return;
    case WM_KILLFOCUS: WMKillFocus(message); return;
    case WM_COPY:
      if (FCutting || ClipboardAllowed(AdvGrid()->OnClipboardCopy))
        TInplaceEdit::Dispatch(message);
      return;
    case WM_CUT:
      if (!ClipboardAllowed(AdvGrid()->OnClipboardCut)) return;
      // A masked edit's cut copies through WM_COPY: the cut was asked about already.
      FCutting = true;
      try {
        TInplaceEdit::Dispatch(message);
      } catch (...) {
        FCutting = false;
        throw;
      }
      FCutting = false;
      return;
    case CM_WANTSPECIALKEY:
      // Tab ends the edit through the grid when the grid validates or tabs between cells, so
      // that a refused value is never dropped by the form moving the focus on.
      TInplaceEdit::Dispatch(message);
      if (message.WParam == VK_TAB && AdvGrid()->WantsTabKey()) message.Result = 1;
      return;
    case WM_LBUTTONDBLCLK:
      TInplaceEdit::Dispatch(message);
      if (AdvGrid()->OnDblClickCell)
        AdvGrid()->OnDblClickCell(AdvGrid(), AdvGrid()->Row(), AdvGrid()->Col());
      return;
    default: break;
  }
  TInplaceEdit::Dispatch(message);
}

bool TAdvInplaceEdit::ClipboardAllowed(const TGridClipboardEvent& event) {
  bool allow = true;
  if (event) event(this, allow);
  return allow;
}

// Pasting: the grid's clipboard events around the rule of FilterCellPaste.
void TAdvInplaceEdit::WMPaste() {
  TZozIvozedOrer* grid = AdvGrid();
  TClipboard* clipboard = Clipboard();
  if (!clipboard->HasFormat(CF_UNICODETEXT) && !clipboard->HasFormat(CF_TEXT)) return;
  bool allow = true;
  if (grid->OnClipboardPaste) grid->OnClipboardPaste(this, allow);
  if (!allow) return;
  String pasted = clipboard->AsText();
  const int col = grid->Col(), row = grid->Row();
  if (grid->OnClipboardBeforePasteCell) {
    grid->OnClipboardBeforePasteCell(this, col, row, pasted, allow);
    if (!allow) return;
  }
  const TCellPasteResult result =
      FilterCellPaste(grid->EditState().ActiveEditorType, Text(), {SelStart(), SelLength()}, pasted,
                      FLengthLimit, grid->ValidChars());
  if (result.Outcome == TPasteOutcome::poNothing) return;
  if (result.Outcome == TPasteOutcome::poTaken) {
    ChangeByUser(result.Text, result.Sel.Start, result.Sel.Start + result.Sel.Length, false);
    SetModified(true);
  }
  grid->SetInplaceEditText(Text());
  if (grid->OnClipboardAfterPasteCell) grid->OnClipboardAfterPasteCell(this, col, row, Text());
}
