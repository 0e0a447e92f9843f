// The default cell editor's keys: the character rule of each editor type (one table), and the
// key messages that end, validate or restore an edit.
#include <unicode/utf16.h>

#include <algorithm>

#include "controls/common/AdvEditTextTyping.h"
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/AdvInplaceEdit.h"
#include "controls/common/AdvUtil.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StrUtils.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace {

constexpr char16_t kEnter = u'\r';
constexpr char16_t kCtrlA = 0x01;
constexpr char16_t kCtrlEnter = 0x0A;

// The kind of value each editor type holds, and whether a number may take a minus.
struct TCellCharKind {
  TEditorType Type;
  AdvEdit::TCharKind Kind;
  bool Signed;
};

constexpr TCellCharKind kCellCharKinds[] = {
    {TEditorType::edNormal, AdvEdit::TCharKind::ckAny, false},
    {TEditorType::edPassword, AdvEdit::TCharKind::ckAny, false},
    {TEditorType::edMixedCase, AdvEdit::TCharKind::ckAny, false},
    {TEditorType::edCapital, AdvEdit::TCharKind::ckUpper, false},
    {TEditorType::edUpperCase, AdvEdit::TCharKind::ckUpper, false},
    {TEditorType::edLowerCase, AdvEdit::TCharKind::ckLower, false},
    {TEditorType::edNumeric, AdvEdit::TCharKind::ckInteger, true},
    {TEditorType::edPositiveNumeric, AdvEdit::TCharKind::ckInteger, false},
    {TEditorType::edFloat, AdvEdit::TCharKind::ckDecimal, true},
    {TEditorType::edPositiveFloat, AdvEdit::TCharKind::ckDecimal, false},
    {TEditorType::edValidChars, AdvEdit::TCharKind::ckValidChars, false},
};

// A type with an editor of its own takes nothing in the default editor.
const TCellCharKind& CellCharKindOf(TEditorType type) {
  static constexpr TCellCharKind none{TEditorType::edNone, AdvEdit::TCharKind::ckNone, false};
  for (const TCellCharKind& kind : kCellCharKinds)
    if (kind.Type == type) return kind;
  return none;
}

}  // namespace

TCellCharResult FilterCellChar(TEditorType type, char16_t ch, const TCellCharContext& c) {
  const TCellCharKind& kind = CellCharKindOf(type);
  AdvEdit::TTypedCharContext context;
  context.Text = c.Text;
  context.ValueLength = static_cast<int>(c.Text.size());
  context.Caret = c.Sel.Start;
  context.SelStart = c.Sel.Start;
  context.SelLength = c.Sel.Length;
  context.Ctrl = c.Ctrl;
  context.Signed = kind.Signed;
  context.ValidChars = !c.ValidChars.empty() || !c.AllowedChars ? c.ValidChars : *c.AllowedChars;
  context.DecimalSeparator = c.DecimalSeparator;
  context.ThousandSeparator = c.ThousandSeparator;
  const AdvEdit::TTypedCharResult r =
      AdvEdit::JudgeTypedChar(kind.Kind, ch, context, AdvEdit::kCellEditorChars);
  TCellCharResult result;
  result.Char = r.Char;
  result.Verdict = r.Action == AdvEdit::TTypedCharAction::taPass   ? TCharVerdict::cvPass
                   : r.Action == AdvEdit::TTypedCharAction::taBeep ? TCharVerdict::cvBeep
                                                                   : TCharVerdict::cvDrop;
  // A decimal number's turned-away separator or minus is no reason to move to the next cell.
  result.MayAdvance = !(r.Misplaced && kind.Kind == AdvEdit::TCharKind::ckDecimal);
  return result;
}

// --- The editor's key messages --------------------------------------------------------------------

void TAdvInplaceEdit::RestoreAfterRefusal(const String& startText) {
  TZozIvozedOrer* grid = AdvGrid();
  SetText(grid->EditState().ValidatedText);
  if (grid->Navigation()->EditSelectAll())
    SelectAll();
  else
    SetSelStart(static_cast<int>(Text().size()));
  grid->EditState().EditStartText = startText;
}

void TAdvInplaceEdit::WMKeyDown(TMessage& message) {
  TZozIvozedOrer* grid = AdvGrid();
  if (!grid) {
    TInplaceEdit::Dispatch(message);
    return;
  }
  // The grid sees every key message first (the data-bound grid gives a record up on Esc).
  grid->InplaceEditChar(message);
  const WORD key = static_cast<WORD>(message.WParam);
  const bool ctrl = KeyIsDown(VK_CONTROL);
  const bool shift = KeyIsDown(VK_SHIFT);
  TGridEditState& state = grid->EditState();

  if (key == VK_ESCAPE) {
    // The text the cell had when the edit began comes back, and the grid closes the editor.
    // The cell already holds the typed text (the grid stores each change): it gets its start
    // text back first, so that closing the editor finds nothing to store.
    const bool restore = grid->Options().Contains(goEditing) && state.EditStarted();
    SetText(state.SavedEditText);
    if (restore) grid->RestoreCellText();
    TInplaceEdit::Dispatch(message);
    if (grid->EditorMode()) grid->HideInplaceEdit();
    if (restore) grid->RestoreCellText();
    return;
  }
  if (key == 'A' && ctrl && !KeyIsDown(VK_RMENU)) {
    SelectAll();
    return;
  }
  if (key == VK_RETURN && ctrl && !(grid->Navigation()->AllowCtrlEnter() &&
                                    (grid->WordWrap() || grid->Multilinecells)))
    return;

  const String startText = state.EditStartText;
  if (key == VK_TAB && grid->WantsTabKey()) {
    if (!grid->ValidateCell(Text())) {
      RestoreAfterRefusal(startText);
      return;
    }
    SetText(state.ValidatedText);
    SetModified(true);
    grid->HideInplaceEdit();
    // With goTabs the grid's own Tab handling moves on at once; without, the key goes to the
    // grid through the queue, as the form would see it.
    if (grid->Options().Contains(goTabs))
      grid->Perform(WM_KEYDOWN, VK_TAB, 0);
    else if (grid->HandleAllocated())
      PostMessage(grid->Handle(), WM_KEYDOWN, VK_TAB, 0);
    return;
  }
  // Shift+Left at the start or Shift+Right at the end walks out of the cell, once the value is
  // accepted; the grid keeps its focused cell.
  const int caret = SelStart();
  const int length = static_cast<int>(Text().size());
  if (grid->Navigation()->CursorWalkEditor() && shift && !ctrl &&
      ((key == VK_LEFT && caret == 0) || (key == VK_RIGHT && caret >= length))) {
    if (!StoreAndValidate()) {
      RestoreAfterRefusal(startText);
      SetSelStart(length);
      Invalidate();
      return;
    }
    SetText(state.ValidatedText);
    grid->HideInplaceEdit();
    grid->SetFocus();
    return;
  }
  // Up on the first line or Down on the last leaves the cell: the value is validated first.
  bool rowMove = false;
  if ((key == VK_UP && LineFromChar(caret) == 0) ||
      (key == VK_DOWN && LineFromChar(caret) >= LineCount() - 1)) {
    if (!StoreAndValidate()) {
      RestoreAfterRefusal(startText);
      SetSelStart(length);
      Invalidate();
      return;
    }
    SetText(state.ValidatedText);
    SetModified(true);
    rowMove = true;
  }
  if (key == VK_RETURN && !ctrl && !grid->Navigation()->LineFeedOnEnter()) {
    bool valid = false;
    try {
      valid = grid->ValidateCell(Text());
    } catch (...) {
      // A raising handler refused the value as much as a false answer: the character of this
      // Enter must not end the edit and store it.
      FEnterRefused = true;
      throw;
    }
    if (!valid) {
      RestoreAfterRefusal(startText);
      // The character of this Enter must not end the reopened edit.
      FEnterRefused = true;
      return;
    }
    SetText(state.ValidatedText);
    SetModified(true);
  }
  // Ctrl+Enter, when plain Enter makes a new line, ends the edit as plain Enter would elsewhere.
  if (key == VK_RETURN && ctrl && grid->Navigation()->LineFeedOnEnter()) {
    char16_t enter = kEnter;
    TInplaceEdit::KeyPress(enter);
    return;
  }
  if (key == VK_HOME && !ctrl && !shift) SetSelStart(0);
  if (key == VK_END && !ctrl && !shift) SetSelStart(static_cast<int>(Text().size()));
  TInplaceEdit::Dispatch(message);
  // A row move under disjunct row selection selects the row it arrived at alone.
  if (rowMove && grid->MouseActions()->DisjunctRowSelect()) {
    grid->ClearRowSelect();
    const int row = grid->Row();
    grid->SetRowSelect(grid->MouseActions()->RowSelectPersistent() ? grid->RealRowIndex(row) : row,
                       true);
  }
}

void TAdvInplaceEdit::GrowRowForNewLine() {
  TZozIvozedOrer* grid = AdvGrid();
  const int row = grid->Row();
  // Column synchronisation would follow the row's size change: it waits.
  const bool synch = grid->ColumnSize()->SynchWithGrid();
  grid->ColumnSize()->SetSynchWithGrid(false);
  const String text = Text() + u"\r\n ";
  int lines = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    if (text[i] == u'\r' || text[i] == u'\n') ++lines;
  }
  if (lines < grid->GetRowMaxLines(row))
    grid->AutoSizeRow(row, 0);
  else
    grid->SetRowLines(row, lines, grid->GetVertTextPadding());
  grid->ColumnSize()->SetSynchWithGrid(synch);
  if (grid->OnEndRowSize) grid->OnEndRowSize(grid, row);
}

void TAdvInplaceEdit::KeyDown(WORD& key, TShiftState shift) {
  TZozIvozedOrer* grid = AdvGrid();
  FKeyDownCaret = SelStart();
  // Deleting must not bring the completed rest straight back; Enter, Up and Down leave it be.
  if (key == VK_BACK || key == VK_DELETE)
    FLookupComplete = false;
  else if (key != VK_RETURN && key != VK_UP && key != VK_DOWN)
    FLookupComplete = true;
  if (grid && key == VK_RETURN && (shift.Contains(ssShift) || shift.Contains(ssCtrl)) &&
      grid->SizeWhileTyping()->Height() && grid->Multilinecells)
    GrowRowForNewLine();
  const int line = LineFromChar(SelStart());
  if ((key == VK_UP && line > 0) || (key == VK_DOWN && line < LineCount() - 1)) {
    // The edit's own handling, not the grid's: the caret changes lines in the cell.
    TCustomMaskEdit::KeyDown(key, shift);
    return;
  }
  if (grid) grid->InplaceEditKeyDown(key, shift);
  if (key == 0) return;
  TInplaceEdit::KeyDown(key, shift);
}

bool TAdvInplaceEdit::StoreAndValidate() {
  TZozIvozedOrer* grid = AdvGrid();
  TGridEditState& state = grid->EditState();
  const String text = Text();
  state.BeginStore();
  {
    TValidationEnd stored(state);
    grid->SetEditorCellText(text);
  }
  return grid->ValidateCell(text);
}

void TAdvInplaceEdit::PassChar(TMessage& message, char16_t ch) {
  message.WParam = ch;
  TInplaceEdit::Dispatch(message);
}

void TAdvInplaceEdit::WMChar(TMessage& message) {
  TZozIvozedOrer* grid = AdvGrid();
  if (!grid) {
    TInplaceEdit::Dispatch(message);
    return;
  }
  char16_t ch = static_cast<char16_t>(message.WParam);
  const bool ctrl = KeyIsDown(VK_CONTROL);
  const bool enterRefused = FEnterRefused;
  FEnterRefused = false;
  if (ch == kEnter && enterRefused) return;
  // The keypad's decimal key types the locale's separator when the grid asks for it.
  ch = AdvEdit::KeypadDecimalChar(ch, message.LParam, grid->ExcelStyleDecimalSeparator(),
                                  FormatSettings().DecimalSeparator, AdvEdit::kCellEditorKeys);
  if (ch == kCtrlA && ctrl) return;
  if (ch == kCtrlEnter && ctrl) {
    if (!(grid->Navigation()->AllowCtrlEnter() && (grid->WordWrap() || grid->Multilinecells)))
      return;
    // A multi-line edit takes Ctrl+Enter as a line break in the text.
    if (FLengthLimit <= 0 || static_cast<int>(Text().size()) - SelLength() + 2 <= FLengthLimit)
      SetSelText(u"\r\n");
    return;
  }

  // A pair goes in whole or not at all: the lead half waits for its trail half.
  if (U16_IS_LEAD(ch)) {
    FPendingLead = ch;
    return;
  }
  const char16_t lead = U16_IS_TRAIL(ch) ? FPendingLead : 0;
  FPendingLead = 0;
  if (U16_IS_TRAIL(ch) && !lead) return;
  const int units = lead ? 2 : 1;

  AdvEdit::TTypedCharContext sized;
  sized.Text = Text();
  sized.SelLength = SelLength();
  if (AdvEdit::LengthLimitRefuses(ch, units, sized, {.Limit = FLengthLimit},
                                  AdvEdit::kCellEditorKeys))
    return;
  const TEditorType type = grid->EditState().ActiveEditorType;
  if (ch == kEnter && grid->Navigation()->LineFeedOnEnter() &&
      (type == TEditorType::edNormal || type == TEditorType::edCapital ||
       type == TEditorType::edMixedCase || type == TEditorType::edLowerCase ||
       type == TEditorType::edUpperCase || type == TEditorType::edValidChars)) {
    SetSelText(u"\r\n");
    return;
  }

  TCellCharContext context;
  context.Text = Text();
  context.Sel = {SelStart(), SelLength()};
  context.Ctrl = ctrl;
  context.ValidChars = grid->ValidChars();
  context.AllowedChars = &grid->AllowedCharSet();
  context.DecimalSeparator = FormatSettings().DecimalSeparator;
  context.ThousandSeparator = FormatSettings().ThousandSeparator;
  // A pair is judged by its lead half; a case mapping never touches either half.
  const TCellCharResult verdict = FilterCellChar(type, lead ? lead : ch, context);
  const int caret = SelStart();
  switch (verdict.Verdict) {
    case TCharVerdict::cvPass:
      if (lead) {
        SetSelText(String{lead, ch});
      } else {
        PassChar(message, verdict.Char);
      }
      if (type == TEditorType::edMixedCase) {
        // The whole text follows the mixed-case rule; the caret stays behind the new character.
        SetText(AdvUtil::ToMixedCase(Text()));
        SetModified(true);
        SetSelStart(std::min(caret + units, static_cast<int>(Text().size())));
        SetSelLength(0);
      }
      break;
    case TCharVerdict::cvBeep: MessageBeep(0); break;
    case TCharVerdict::cvDrop: break;
  }
  if (!verdict.MayAdvance) return;
  const int maxLength = grid->MaxEditLength();
  if (grid->Navigation()->AdvanceAuto() && grid->Navigation()->AdvanceOnEnter() && maxLength > 0 &&
      static_cast<int>(Text().size()) == maxLength && SelLength() == 0 &&
      SelStart() == maxLength) {
    grid->Perform(WM_CHAR, kEnter, 0);
  }
}

// A masked edit whose mask is filled up to its end advances by itself with AdvanceAuto.
void TAdvInplaceEdit::KeyPress(char16_t& key) {
  TInplaceEdit::KeyPress(key);
  TZozIvozedOrer* grid = AdvGrid();
  if (!grid || !grid->Navigation()->AdvanceAuto() || !IsMasked()) return;
  const String text = Text();
  if (text.find(u' ') == String::npos && SelLength() == 0 &&
      SelStart() == static_cast<int>(text.size()))
    grid->Perform(WM_CHAR, kEnter, 0);
}
