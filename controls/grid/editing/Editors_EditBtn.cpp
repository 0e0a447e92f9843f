// The edit-button editors' keys: Enter, Tab and the arrows store and validate before the grid
// moves, Escape restores; the button runs the text through the grid's ellipsis click; the
// numeric types filter typed characters as the default cell editor does; lookup typing.
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/Editors.h"
#include "controls/grid/editing/AdvInplaceEdit.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/rtl/TextCompare.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace {

// End and Home are absent, so they stay caret keys inside the edit. Page Up and Page Down are
// taken, but KeyDown hands them to the grid without the store-and-validate step that Enter, Tab,
// Up and Down get.
bool EditBtnTakes(WORD key) {
  switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: return true;
    default: return false;
  }
}

// The default cell editor's character rule for a numeric button editor; other types take
// every character.
TEditorType CharRuleOf(TEditorType type) {
  switch (type) {
    case TEditorType::edNumericEditBtn:
    case TEditorType::edNumericUnitEditBtn: return TEditorType::edNumeric;
    case TEditorType::edFloatEditBtn:
    case TEditorType::edFloatUnitEditBtn: return TEditorType::edFloat;
    // Mask and plain unit buttons land here as well; edNormal is what FilterButtonEditChar reads
    // as "no filtering".
    default: return TEditorType::edNormal;
  }
}

bool IsButtonEditType(TEditorType type) {
  switch (type) {
    case TEditorType::edEditBtn:
    case TEditorType::edMaskEditBtn:
    case TEditorType::edUnitEditBtn:
    case TEditorType::edNumericEditBtn:
    case TEditorType::edNumericUnitEditBtn:
    case TEditorType::edFloatEditBtn:
    case TEditorType::edFloatUnitEditBtn: return true;
    default: return false;
  }
}

// Filters a typed character by the grid's editor type; false when it is dropped.
template <class TEdit>
bool FilterButtonEditChar(TZozIvozedOrer* grid, TEdit* edit, char16_t& ch) {
  const TEditorType type = grid->EditState().ActiveEditorType;
  // Characters are dropped whenever the grid's active type is not a button type, so KeyDown must
  // keep that type intact across a refused validation.
  if (!IsButtonEditType(type)) return false;
  const TEditorType rule = CharRuleOf(type);
  if (rule == TEditorType::edNormal) return true;
  TCellCharContext context;
  context.Text = edit->Text();
  context.Sel = {edit->SelStart(), edit->SelLength()};
  context.DecimalSeparator = FormatSettings().DecimalSeparator;
  context.ThousandSeparator = FormatSettings().ThousandSeparator;
  const TCellCharResult result = FilterCellChar(rule, ch, context);
  // Only the beep verdict sounds; any verdict other than a pass drops the character.
  if (result.Verdict == TCharVerdict::cvBeep) MessageBeep(0);
  if (result.Verdict != TCharVerdict::cvPass) return false;
  // The rule may return another character than the typed one; the caller must write it back into
  // the message.
  ch = result.Char;
  return true;
}

// The button (or F4): the text through the grid's ellipsis click, back all selected.
template <class TEdit>
void RunEllipsClick(TZozIvozedOrer* grid, TEdit* edit) {
  // The click handler works on a local copy, and what it leaves there replaces the whole text.
  String text = edit->Text();
  grid->DoEllipsClick(text);
  edit->SetText(text);
  edit->SelectAll();
  edit->Repaint();
}

// Pasting plain text: the grid's clipboard events, then the numeric rule of the editor type and
// the length limit, as the default cell editor pastes.
void PasteIntoEditBtn(TZozIvozedOrer* grid, TGridEditBtn* edit) {
  TClipboard* clipboard = Clipboard();
  if (!clipboard->HasFormat(CF_UNICODETEXT) && !clipboard->HasFormat(CF_TEXT)) return;
  // Stays true when no handler is assigned, so the paste then goes ahead.
  bool allow = true;
  if (grid->OnClipboardPaste) grid->OnClipboardPaste(edit, allow);
  if (!allow) return;
  String pasted = clipboard->AsText();
  if (grid->OnClipboardBeforePasteCell) {
    grid->OnClipboardBeforePasteCell(edit, grid->Col(), grid->Row(), pasted, allow);
    if (!allow) return;
  }
  // The selection goes in with the text because the result is the complete new text and its
  // selection, not just the inserted piece.
  const TCellPasteResult result =
      FilterCellPaste(CharRuleOf(grid->EditState().ActiveEditorType), edit->Text(),
                      {edit->SelStart(), edit->SelLength()}, pasted, edit->MaxLength(), String());
  if (result.Outcome != TPasteOutcome::poTaken) return;
  edit->SetText(result.Text);
  edit->SetSelStart(result.Sel.Start);
  edit->SetSelLength(result.Sel.Length);
  // Keeps the grid's own in-place edit text equal to what the button editor now shows.
  grid->SetInplaceEditText(result.Text);
}

}  // namespace

// --- TGridEditBtn --------------------------------------------------------------------------------

void TGridEditBtn::ButtonClick(TObject*) {
  TZozIvozedOrer* grid = Grid();
  if (!grid) return;
  RunEllipsClick(grid, this);
  // Leaving comes last, since the click still sets, selects and repaints the edit's text.
  if (StopEditAfterClick) grid->EditorLeaveToGrid();
}

void TGridEditBtn::KeyDown(WORD& key, TShiftState shift) {
  TZozIvozedOrer* grid = Grid();
  if (!grid || !Visible()) {
    TAsgEditBtn::KeyDown(key, shift);
    return;
  }
  // Noted before the key moves the caret. From position 1, Left brings the caret to 0, and on
  // key-up that would look like a Left pressed at the start; this flag is false then, so
  // EditorCursorWalk can tell the two apart.
  FLeftAtStart = key == VK_LEFT && SelStart() == 0 && SelLength() == 0;
  // With Ctrl held a navigation key belongs to the edit: nothing is stored and the grid does not
  // move.
  const bool taken = EditBtnTakes(key) && !shift.Contains(ssCtrl);
  if (!taken && grid->OnKeyDown) grid->OnKeyDown(grid, key, shift);
  // Without this, deleting a completion would bring it back: Delete on the selected "lin" of
  // "Berlin" leaves "Ber", which the key-up would complete again.
  LookupTyping = key != VK_BACK && key != VK_DELETE;
  if (!taken) {
    TAsgEditBtn::KeyDown(key, shift);
    return;
  }
  if (OnKeyDown) OnKeyDown(this, key, shift);
  TEditText<TGridEditBtn> port(this);
  if (key == VK_ESCAPE) SetText(grid->EditState().SavedEditText);
  if (key == VK_RETURN || key == VK_UP || key == VK_DOWN || key == VK_TAB) {
    const TEditorType typeBefore = grid->EditState().ActiveEditorType;
    const bool valid = grid->EditorStoreAndValidate(port);
    // Shown whether or not the value was accepted, so the edit holds the text as validation left
    // it.
    SetText(grid->EditState().ValidatedText);
    if (!valid) {
      SelectAll();
      Repaint();
      // A zero key keeps the grid from acting on the key after a refusal.
      key = 0;
      // FilterButtonEditChar goes by this type; if validation left another kind there, typed
      // characters would be dropped.
      grid->EditState().ActiveEditorType = typeBefore;
      return;
    }
    if (key == VK_TAB) {
      const TEditorTabLeave leave = grid->EditorTabLeave(port, key, shift);
      // In both cases the Tab is already dealt with; handing it back as well would act on it
      // twice.
      if (leave == TEditorTabLeave::tlRefused || leave == TEditorTabLeave::tlMovedOn) return;
    }
  }
  grid->EditorHandBack(key, shift, false);
}

void TGridEditBtn::KeyPress(char16_t& key) {
  TZozIvozedOrer* grid = Grid();
  if (grid && grid->OnKeyPress) grid->OnKeyPress(grid, key);
  if (key == u'\t') key = 0;
  if (key) TAsgEditBtn::KeyPress(key);
}

void TGridEditBtn::KeyUp(WORD& key, TShiftState shift) {
  TZozIvozedOrer* grid = Grid();
  if (grid && grid->OnKeyUp) grid->OnKeyUp(grid, key, shift);
  if (grid && Visible() && SelLength() == 0) {
    TEditText<TGridEditBtn> port(this);
    grid->EditorCursorWalk(port, key, shift, FLeftAtStart,
                           SelStart() >= static_cast<int>(Text().size()));
    // A zero key means the walk used it up, so neither the base class nor the lookup may run.
    if (key == 0) return;
  }
  if (key != VK_RETURN) TAsgEditBtn::KeyUp(key, shift);
  // A selection stops the lookup, so a further key-up, such as releasing Shift, does not complete
  // over a tail that is already selected.
  if (!grid || !LookupTyping || !grid->Lookup() || SelLength() > 0) return;
  TStrings* items = grid->LookupItems();
  const String text = Text();
  // A negative caret would become a huge length in the cast below.
  const int caret = std::clamp(SelStart(), 0, static_cast<int>(text.size()));
  const String typed = text.substr(0, static_cast<size_t>(caret));
  // An empty prefix would match the first item in the list.
  if (typed.empty() || !items) return;
  const bool exact = grid->LookupCaseSensitive();
  const String prefix = exact ? typed : AnsiUpperCase(typed);
  for (int i = 0; i < items->Count(); ++i) {
    const String item = items->Strings(i);
    if (item.size() < typed.size()) continue;
    const String head = item.substr(0, typed.size());
    if ((exact ? head : AnsiUpperCase(head)) != prefix) continue;
    // The typed part stays as typed; the rest of the item follows it, selected.
    const String full = (typed + item.substr(typed.size())).substr(0, 255);
    // Typing "be" with "Berlin" listed gives "berlin" with start 2 and length 4 selected, so the
    // next character replaces the tail. Text right of the caret is lost, and the first match in
    // list order wins.
    SetText(full);
    SetSelStart(static_cast<int>(typed.size()));
    SetSelLength(static_cast<int>(full.size() - typed.size()));
    return;
  }
}

void TGridEditBtn::Change() {
  TAsgEditBtn::Change();
  // Text set while the editor is hidden is not reported as an edit.
  if (TZozIvozedOrer* grid = Grid(); grid && Visible()) grid->DoEditChange(Text());
}

void TGridEditBtn::Dispatch(TMessage& message) {
  TZozIvozedOrer* grid = Grid();
  if (grid) {
    switch (message.Msg) {
      case CM_WANTSPECIALKEY: {
        const WORD key = LOWORD(message.WParam);
        if (key == VK_RETURN || key == VK_ESCAPE || (key == VK_TAB && grid->WantsTabKey())) {
          // A non-zero result claims the key for this control, so that form navigation does not
          // consume it before KeyDown runs.
          message.Result = 1;
          return;
        }
        break;
      }
      case WM_CHAR: {
        auto ch = static_cast<char16_t>(message.WParam);
        if (ch == u'\r' || ch == u'\t') return;
        if (!FilterButtonEditChar(grid, this, ch)) return;
        message.WParam = ch;
        break;
      }
      // Ends here, because the base class would insert the clipboard text a second time and
      // unfiltered.
      case WM_PASTE: PasteIntoEditBtn(grid, this); return;
      case WM_LBUTTONDBLCLK:
        // The base class handles the double click before the event fires, hence the return instead
        // of the shared dispatch below.
        TAsgEditBtn::Dispatch(message);
        if (grid->OnDblClickCell) grid->OnDblClickCell(grid, grid->Row(), grid->Col());
        return;
      default: break;
    }
  }
  TAsgEditBtn::Dispatch(message);
}

// --- TGridUnitEditBtn ----------------------------------------------------------------------------

void TGridUnitEditBtn::ButtonClick(TObject*) {
  // The handler gets the text alone, without the unit that KeyDown appends.
  if (TZozIvozedOrer* grid = Grid()) RunEllipsClick(grid, this);
}

void TGridUnitEditBtn::KeyDown(WORD& key, TShiftState shift) {
  TZozIvozedOrer* grid = Grid();
  // Ctrl makes no exception here, unlike in TGridEditBtn.
  if (!grid || !Visible() || !EditBtnTakes(key)) {
    TAsgUnitEditBtn::KeyDown(key, shift);
    return;
  }
  if (key == VK_ESCAPE) {
    // The cell's text already includes its unit. With "12kg" in the cell and "kg" still set,
    // joining text and unit would give "12kgkg".
    SetUnitID(String());
    SetText(grid->GetEditorCellText());
    grid->EditorHandBack(key, shift, false);
    return;
  }
  if (key == VK_RETURN || key == VK_UP || key == VK_DOWN || key == VK_TAB) {
    // Text "12" with unit "kg" is stored and validated as "12kg".
    const String withUnit = Text() + UnitID();
    grid->SetEditorCellText(withUnit);
    if (!grid->ValidateCell(withUnit)) {
      // The refused value gives way to the cell's; the key stays as it is.
      SetText(grid->GetEditorCellText());
      return;
    }
    // Read from the cell again, so a change made to it during validation shows in the editor.
    SetTextWithUnit(grid->GetEditorCellText());
    if (key == VK_RETURN && grid->Navigation()->AdvanceOnEnter()) {
      // The edit ends before the grid advances, and the zeroed key keeps Enter from being acted on
      // again.
      grid->EditorLeaveToGrid();
      grid->EditorAdvance();
      key = 0;
      return;
    }
    if (key == VK_TAB && grid->Options().Contains(goTabs)) {
      grid->EditorMoveOn(shift.Contains(ssShift));
      return;
    }
  }
  // Reached by Page Up and Page Down unstored, and after a successful store by Up, Down, Enter
  // without advance and Tab without goTabs.
  grid->EditorHandBack(key, shift, false);
}

void TGridUnitEditBtn::Change() {
  TAsgUnitEditBtn::Change();
  if (TZozIvozedOrer* grid = Grid(); grid && Visible()) grid->DoEditChange(Text());
}

void TGridUnitEditBtn::Dispatch(TMessage& message) {
  TZozIvozedOrer* grid = Grid();
  if (grid) {
    switch (message.Msg) {
      case CM_WANTSPECIALKEY: {
        const WORD key = LOWORD(message.WParam);
        if (key == VK_RETURN || key == VK_ESCAPE ||
            (key == VK_TAB && grid->Options().Contains(goTabs))) {
          message.Result = 1;
          return;
        }
        break;
      }
      case WM_CHAR: {
        auto ch = static_cast<char16_t>(message.WParam);
        if (ch == u'\r') {
          message.Result = 0;
          return;
        }
        if (!FilterButtonEditChar(grid, this, ch)) return;
        // The base class must see the character the filter returned, not the one typed.
        message.WParam = ch;
        break;
      }
      default: break;
    }
  }
  TAsgUnitEditBtn::Dispatch(message);
}
