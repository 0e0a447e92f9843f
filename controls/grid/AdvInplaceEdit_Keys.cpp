// The default cell editor's keys: the character rule of each editor type (one table), and the
// key messages that end, validate or restore an edit.
#include <unicode/utf16.h>

#include <algorithm>

#include "controls/grid/AdvGrid.h"
#include "controls/grid/AdvInplaceEdit.h"
#include "controls/common/AdvUtil.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StrUtils.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace {

constexpr char16_t kBack = u'\b';
constexpr char16_t kTab = u'\t';
constexpr char16_t kEnter = u'\r';
constexpr char16_t kEscape = 0x1B;
constexpr char16_t kCtrlA = 0x01;
constexpr char16_t kCtrlEnter = 0x0A;

// What a type does with the characters its own rule does not name.
enum class TCharFamily : uint8_t {
  cfAll,       // every character
  cfUpper,     // every character, upper-cased
  cfLower,     // every character, lower-cased
  cfInteger,   // digits and the editing keys; "-" by the sign rule when Signed
  cfDecimal,   // digits, separators by the locale, "-" by the sign rule when Signed
  cfValid,     // the grid's valid characters
  cfNone       // nothing: the type has an editor of its own
};

struct TCharRule {
  TEditorType Type;
  TCharFamily Family;
  bool Signed;
};

constexpr TCharRule kCharRules[] = {
    {TEditorType::edNormal, TCharFamily::cfAll, false},
    {TEditorType::edPassword, TCharFamily::cfAll, false},
    {TEditorType::edMixedCase, TCharFamily::cfAll, false},
    {TEditorType::edCapital, TCharFamily::cfUpper, false},
    {TEditorType::edUpperCase, TCharFamily::cfUpper, false},
    {TEditorType::edLowerCase, TCharFamily::cfLower, false},
    {TEditorType::edNumeric, TCharFamily::cfInteger, true},
    {TEditorType::edPositiveNumeric, TCharFamily::cfInteger, false},
    {TEditorType::edFloat, TCharFamily::cfDecimal, true},
    {TEditorType::edPositiveFloat, TCharFamily::cfDecimal, false},
    {TEditorType::edValidChars, TCharFamily::cfValid, false},
};

const TCharRule& RuleOf(TEditorType type) {
  static constexpr TCharRule none{TEditorType::edNone, TCharFamily::cfNone, false};
  for (const TCharRule& rule : kCharRules)
    if (rule.Type == type) return rule;
  return none;
}

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }
bool IsEditingKey(char16_t ch) {
  return ch == kBack || ch == kTab || ch == kEnter || ch == kEscape;
}
bool Contains(const String& text, char16_t ch) { return text.find(ch) != String::npos; }
String Selected(const TCellCharContext& c) {
  const int start = std::clamp(c.Sel.Start, 0, static_cast<int>(c.Text.size()));
  const int length = std::clamp(c.Sel.Length, 0, static_cast<int>(c.Text.size()) - start);
  return c.Text.substr(static_cast<size_t>(start), static_cast<size_t>(length));
}

TCellCharResult Verdict(TCharVerdict verdict, char16_t ch, bool mayAdvance = true) {
  return {verdict, ch, mayAdvance};
}

TCellCharResult DecimalChar(const TCharRule& rule, char16_t ch, const TCellCharContext& c) {
  if (IsEditingKey(ch) || IsDigit(ch)) return Verdict(TCharVerdict::cvPass, ch);
  if (ch == c.DecimalSeparator) {
    // One separator in the number; typing over the one there is fine.
    if (!Contains(c.Text, ch) || Contains(Selected(c), ch)) return Verdict(TCharVerdict::cvPass, ch);
    return Verdict(TCharVerdict::cvDrop, ch, false);
  }
  if (ch == c.ThousandSeparator) return Verdict(TCharVerdict::cvDrop, ch, false);
  if (ch == u',' || ch == u'.') return Verdict(TCharVerdict::cvPass, ch);
  if (ch == u'-' && rule.Signed) {
    const bool atStart = c.Sel.Start == 0 && !Contains(c.Text, u'-');
    if (atStart || Contains(Selected(c), u'-')) return Verdict(TCharVerdict::cvPass, ch);
    return Verdict(TCharVerdict::cvBeep, ch, false);
  }
  // Ctrl shortcuts keep working; any other character is dropped without a sound.
  return Verdict(c.Ctrl ? TCharVerdict::cvPass : TCharVerdict::cvDrop, ch);
}

}  // namespace

TCellCharResult FilterCellChar(TEditorType type, char16_t ch, const TCellCharContext& c) {
  const TCharRule& rule = RuleOf(type);
  switch (rule.Family) {
    case TCharFamily::cfAll: return Verdict(TCharVerdict::cvPass, ch);
    case TCharFamily::cfUpper:
      return Verdict(TCharVerdict::cvPass, AnsiUpperCaseUnits(String(1, ch))[0]);
    case TCharFamily::cfLower:
      return Verdict(TCharVerdict::cvPass, AnsiLowerCaseUnits(String(1, ch))[0]);
    case TCharFamily::cfInteger:
      if (IsEditingKey(ch) || IsDigit(ch)) return Verdict(TCharVerdict::cvPass, ch);
      if (ch == u'-' && rule.Signed && !Contains(c.Text, u'-') && c.Sel.Start == 0)
        return Verdict(TCharVerdict::cvPass, ch);
      return Verdict(TCharVerdict::cvBeep, ch);
    case TCharFamily::cfDecimal: return DecimalChar(rule, ch, c);
    case TCharFamily::cfValid: {
      if (ch == kBack || ch == kEnter) return Verdict(TCharVerdict::cvPass, ch);
      const String& set = !c.ValidChars.empty() || !c.AllowedChars ? c.ValidChars : *c.AllowedChars;
      return Verdict(Contains(set, ch) ? TCharVerdict::cvPass : TCharVerdict::cvBeep, ch);
    }
    case TCharFamily::cfNone: break;
  }
  return Verdict(TCharVerdict::cvDrop, ch);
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
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  TGridEditState& state = grid->EditState();

  if (key == VK_ESCAPE) {
    // The text the cell had when the edit began comes back, and the grid closes the editor.
    // The cell may already hold typed text (the grid stores each change): it gets its start
    // text back too.
    const bool restore = grid->Options().Contains(goEditing) && state.EditStarted();
    SetText(state.SavedEditText);
    TInplaceEdit::Dispatch(message);
    if (grid->EditorMode()) grid->HideInplaceEdit();
    if (restore) grid->RestoreCellText();
    return;
  }
  if (key == 'A' && ctrl && GetKeyState(VK_RMENU) >= 0) {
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
    if (!grid->ValidateCell(Text())) {
      RestoreAfterRefusal(startText);
      // The character of this Enter must not end the reopened edit.
      FEnterRefused = true;
      return;
    }
    SetText(state.ValidatedText);
    SetModified(true);
  }
  if (key == VK_HOME && !ctrl && !shift) SetSelStart(0);
  if (key == VK_END && !ctrl && !shift) SetSelStart(static_cast<int>(Text().size()));
  TInplaceEdit::Dispatch(message);
  // A row move under disjunct row selection selects the row it arrived at alone.
  if (rowMove && grid->MouseActions()->DisjunctRowSelect()) {
    grid->ClearRowSelect();
    grid->SetRowSelect(grid->Row(), true);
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
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool enterRefused = FEnterRefused;
  FEnterRefused = false;
  if (ch == kEnter && enterRefused) return;
  // The keypad's decimal key types the locale's separator when the grid asks for it.
  if (ch == u'.' && (HIWORD(message.LParam) & 0x40) && grid->ExcelStyleDecimalSeparator())
    ch = FormatSettings().DecimalSeparator;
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

  if (FLengthLimit > 0 && ch != kBack && ch != kEscape && ch != kEnter) {
    const int after = static_cast<int>(Text().size()) - SelLength() + units;
    if (after > FLengthLimit) return;
  }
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
