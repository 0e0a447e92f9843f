// The memo's keyboard: the navigation steps, the keys and typed characters bound to the editing
// operations, and the keyboard-related window messages.
#include <algorithm>

#include "controls/memo/AdvMemo.h"
#include "controls/memo/AdvMemoSource.h"
#include "platform/rtl/TextCompare.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/win/DropFiles.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace {

bool IsControlCode(char16_t key) { return key < 32 || (key >= 127 && key < 160); }

// Marks the memo's key handling as typing (or not) for its scope; the mark goes back on every exit.
class TTypingScope {
 public:
  TTypingScope(bool& flag, bool typing) : FFlag(flag), FSaved(flag) { flag = typing; }
  ~TTypingScope() { FFlag = FSaved; }
  TTypingScope(const TTypingScope&) = delete;
  TTypingScope& operator=(const TTypingScope&) = delete;

 private:
  bool& FFlag;
  bool FSaved;
};

bool IsWordTerminator(char16_t key) {
  switch (key) {
    case u'\t':
    case u'\r':
    case u' ':
    case u'(':
    case u',':
    case u'.':
    case u'=':
    case u'[': return true;
    default: return false;
  }
}

}  // namespace

// --- navigation

bool TAdvCustomMemo::CaretAtSelectionEnd() const { return FState.Caret == FState.SelEnd; }

void TAdvCustomMemo::FinishMove(bool extend) {
  if (extend) {
    ExtendSelection();
  } else {
    ClearSelection();
  }
}

void TAdvCustomMemo::MoveCaret(int dx, int dy, TShiftState shift) {
  const bool extend = shift.Contains(ssShift) && CaretAtSelectionEnd();
  if (shift.Contains(ssCtrl)) {
    if (dx > 0) WordRight();
    if (dx < 0) WordLeft();
    FinishMove(extend);
    return;
  }
  if (dy != 0) {
    int row = std::clamp(LineToRow(FState.Caret.Y) + dy, 0, std::max(LineToRow(std::max(FDocument->Count() - 1, 0)), 0));
    SetCurY(RowToLine(row));
  }
  const int y = FState.Caret.Y;
  auto trimmedLength = [this](int line) {
    if (line < 0 || line >= FDocument->Count()) return 0;
    String s = FDocument->Line(line);
    size_t n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    return static_cast<int>(n);
  };
  // One step right passes a whole character (a placement inside a pair goes back to its start).
  auto stepRight = [this](int dx) {
    const TMemoPos c = FState.Caret;
    if (dx == 1 && c.Y < FDocument->Count() && c.X < FDocument->LineLength(c.Y)) return FDocument->StepRight(c).X;
    return c.X + dx;
  };
  if (FSelectionMode == smBlock && shift.Contains(ssShift)) {
    SetCurX(std::max(stepRight(dx), 0));
    const TMemoPos a = FState.SelStart, c = FState.Caret;
    FState.BlockRect = {std::min(a.X, c.X), std::min(a.Y, c.Y), std::max(a.X, c.X), std::max(a.Y, c.Y)};
    Invalidate();
  } else if (dx < 0 && FState.Caret.X + dx < 0) {
    // Left from column 0: the end of the line above.
    if (y > 0) {
      int above = y - 1;
      while (above > 0 && LineToRow(above) == LineToRow(y)) --above;
      SetCurY(FoldingActive() ? RowToLine(LineToRow(y) - 1) : above);
      SetCurX(FDocument->LineLength(FState.Caret.Y));
    }
  } else if (AutoExpand && (dx < 0 || dy != 0)) {
    if (dx != 0) SetCurX(FState.Caret.X + dx);
  } else if (dx > 0) {
    if (FState.Caret.X >= trimmedLength(y) && y < FDocument->Count() - 1) {
      GoToLineFromItsStart(NextShownLine(y));
      SetCurX(0);
    } else {
      SetCurX(stepRight(dx));
    }
  } else if (dx < 0) {
    SetCurX(FState.Caret.X + dx);
  }
  if (dy != 0 && !AutoExpand) SetCurX(std::min(FState.Caret.X, trimmedLength(FState.Caret.Y)));
  if (FSelectionMode == smBlock && shift.Contains(ssShift)) {
    FState.SelEnd = FState.Caret;
    return;
  }
  FinishMove(extend);
}

void TAdvCustomMemo::GoToLineFromItsStart(int y) {
  FState.Caret.X = 0;
  SetCurY(y);
}

void TAdvCustomMemo::WordLeft() {
  TMemoPos p = FDocument->WordLeft(FState.Caret);
  if (p.Y != FState.Caret.Y) GoToLineFromItsStart(p.Y);
  SetCurX(p.X);
}

void TAdvCustomMemo::WordRight() {
  TMemoPos p = FDocument->WordRight(FState.Caret);
  if (p.Y != FState.Caret.Y) GoToLineFromItsStart(p.Y);
  SetCurX(p.X);
}

void TAdvCustomMemo::HomeKey(TShiftState shift) {
  if (shift.Contains(ssCtrl)) {
    GoToLineFromItsStart(0);
    SetCurX(0);
  }
  const bool extend = shift.Contains(ssShift) && CaretAtSelectionEnd();
  if (EnhancedHomeKey && FState.Caret.Y < FDocument->Count()) {
    String s = FDocument->Line(FState.Caret.Y);
    int x = std::min(FState.Caret.X - 1, static_cast<int>(s.size()));
    while (x > 0 && !(s[x - 1] == u' ' && x < static_cast<int>(s.size()) && s[x] != u' ')) --x;
    SetCurX(std::max(x, 0));
  } else {
    SetCurX(0);
    SetLeftCol(0);
  }
  FinishMove(extend);
}

void TAdvCustomMemo::EndKey(TShiftState shift) {
  const int count = FDocument->Count();
  if (shift.Contains(ssCtrl) && count > 0) GoToLineFromItsStart(count - 1);
  const bool extend = shift.Contains(ssShift) && CaretAtSelectionEnd();
  if (FState.Caret.Y < count) {
    String s = FDocument->Line(FState.Caret.Y);
    size_t n = s.size();
    if (!AutoExpand)
      while (n > 0 && s[n - 1] == u' ') --n;
    SetCurX(static_cast<int>(n));
  }
  FinishMove(extend);
}

void TAdvCustomMemo::MovePage(int direction, TShiftState shift) {
  if (FLineHeight <= 0) return;
  const bool extend = shift.Contains(ssShift) && CaretAtSelectionEnd();
  const int page = TextArea().Height() / FLineHeight;
  const int count = FDocument->Count();
  const int rows = LineToRow(std::max(count - 1, 0)) + 1;
  if (!FoldingActive() && page >= count) {
    SetCurY(direction <= 0 ? 0 : count - 1);
  } else {
    int topRow = std::clamp(LineToRow(FTopLine) + page * direction, 0, std::max(rows - 1, 0));
    int caretRow = std::clamp(LineToRow(FState.Caret.Y) + page * direction, 0, std::max(rows - 1, 0));
    SetTopLine(RowToLine(topRow));
    SetCurY(RowToLine(caretRow));
  }
  if (shift.Contains(ssCtrl)) {
    if (direction <= 0) {
      SetCurY(0);
      SetCurX(0);
    } else if (count > 0) {
      SetCurY(count - 1);
      SetCurX(FDocument->LineLength(count - 1));
    }
  }
  FinishMove(extend);
}

// --- editing commands

void TAdvCustomMemo::MarkModified(int line) { SetModifiedState(line, 1); }

void TAdvCustomMemo::OpenFoldBeforeEdit(bool joiningAbove) {
  if (!FoldingActive() || FDocument->Count() == 0) return;
  int line = std::clamp(FState.Caret.Y, 0, FDocument->Count() - 1);
  if (joiningAbove) {
    // The line shown above the caret's, which is a collapsed region's header when the region
    // ends right above.
    if (FState.Caret.X != 0 || line == 0) return;
    line = RowToLine(LineToRow(line) - 1);
  }
  // The region may start on an earlier row of a wrapped line: its rows are all shown.
  for (int row = line;; --row) {
    if (IsRegionStart(row) && !Expanded(row)) SetExpanded(row, true);
    if (row == 0 || !FDocument->IsContinuation(row)) break;
  }
}

void TAdvCustomMemo::Undo() {
  // With nothing to undo a data-aware memo is not put into editing for nothing.
  if (!CanUndo()) return;
  ReplayShown([](TMemoDocument& doc, const TEditContext& ctx) { return doc.Undo(ctx); });
}

void TAdvCustomMemo::Redo() {
  ReplayShown([](TMemoDocument& doc, const TEditContext& ctx) { return doc.Redo(ctx); });
}

// A replay changes the lines its records name, which a region collapsed since may hide: the
// region opens, as it does for a block edit made over it.
void TAdvCustomMemo::ReplayShown(const std::function<TCaretState(TMemoDocument&, const TEditContext&)>& replay) {
  FChangedFirst = 0;
  FChangedLast = -1;
  FTrackChanged = true;
  try {
    RunEdit(replay);
  } catch (...) {
    FTrackChanged = false;
    throw;
  }
  FTrackChanged = false;
  OpenFoldsHiding(FChangedFirst, FChangedLast);
}

void TAdvCustomMemo::ToggleOverwrite() {
  bool allow = true;
  if (OnOverwriteToggle) OnOverwriteToggle(this, allow);
  if (!allow) return;
  FState = FDocument->ToggleOverwrite(EditContext());
}

void TAdvCustomMemo::KeyCommand(WORD code, TShiftState shift) {
  const bool ctrl = shift.Contains(ssCtrl);
  switch (code) {
    case 3: CopyToClipboard(); return;
    case VK_ESCAPE: return;
    case VK_PRIOR:
    case VK_NEXT: MovePage(code == VK_PRIOR ? -1 : 1, shift); return;
    case VK_END:
    case VK_HOME: {
      if (FDocument->Count() == 0) {
        FState.Caret.X = 0;
        return;
      }
      const TMemoPos anchor = FState.SelStart;
      if (code == VK_END) {
        EndKey(shift);
      } else {
        HomeKey(shift);
      }
      if (ctrl && shift.Contains(ssShift)) SetSelection(anchor, FState.Caret);
      return;
    }
    case VK_INSERT:
      if (ctrl) {
        CopyToClipboard();
        return;
      }
      break;
    default: break;
  }
  if (FReadOnly) return;
  switch (code) {
    case 1: SelectAll(); return;
    case VK_BACK:
      if (FDocument->Count() == 0 || !CanEdit()) return;
      RunKeyEdit([&] {
        if (ctrl) {
          RunEdit([](TMemoDocument& doc, const TEditContext& ctx) { return doc.DeleteWordLeft(ctx); });
        } else if (DelErase && HasSelection()) {
          RunEdit([](TMemoDocument& doc, const TEditContext& ctx) { return doc.DeleteSelection(ctx); });
        } else {
          OpenFoldBeforeEdit(true);
          RunEdit([](TMemoDocument& doc, const TEditContext& ctx) { return doc.Backspace(ctx); });
        }
      });
      return;
    case VK_TAB: {
      const bool back = shift.Contains(ssShift);
      const TMemoPos before = FState.Caret;
      RunKeyEdit([&] {
        RunEdit([back, ctrl](TMemoDocument& doc, const TEditContext& ctx) { return doc.TabKey(ctx, back, ctrl); });
        // A Tab that put blanks in is typing: under word wrap the rows show from their start again.
        if (!back && FState.Caret != before) ScrollBackAfterTyping();
      });
      return;
    }
    case VK_RETURN: {
      // A memo that may not be edited keeps even its folds as they are.
      if (!FDocument->CanEdit()) return;
      // One change: replacing a selection by a line break is one edit to the listeners.
      const bool notify = FNotifyEnabled;
      OpenFoldBeforeEdit(false);
      RunKeyEdit([&] {
        FNotifyEnabled = false;
        try {
          RunEdit([](TMemoDocument& doc, const TEditContext& ctx) {
            TEditContext next = ctx;
            next.State = doc.DeleteSelection(ctx);
            return doc.NewLine(next);
          });
        } catch (...) {
          FNotifyEnabled = notify;
          throw;
        }
        if (notify) SetNotifyEnabled(true);
      });
      return;
    }
    case 22: PasteFromClipboard(); return;
    case 24:
      RunKeyEdit([this] { CutToClipboard(); });
      return;
    case VK_INSERT:
      if (shift.Contains(ssShift)) {
        PasteFromClipboard();
      } else {
        ToggleOverwrite();
      }
      return;
    case VK_DELETE:
      if (FDocument->Count() == 0) return;
      RunKeyEdit([&] {
        if (shift.Contains(ssShift)) {
          CutToClipboard();
        } else if (DelErase && HasSelection()) {
          RunEdit([](TMemoDocument& doc, const TEditContext& ctx) {
            TEditContext expand = ctx;
            expand.AutoExpand = true;
            return doc.DeleteSelection(expand);
          });
        } else {
          // At a line's end Delete joins the next line: a collapsed region's first hidden one
          // when this is its header, so the region opens first, as for Enter and Backspace.
          if (FState.Caret.X >= FDocument->LineLength(FState.Caret.Y)) OpenFoldBeforeEdit(false);
          RunEdit([](TMemoDocument& doc, const TEditContext& ctx) { return doc.DeleteChar(ctx); });
        }
      });
      return;
    default: return;
  }
}

// --- keys

void TAdvCustomMemo::SaveBlinkTime() {
  if (!FBlinkSaved) return;
  FSavedBlinkTime = GetCaretBlinkTime();
  FBlinkSaved = false;
  // The caret stays on while keys are held, so that it never vanishes while it moves.
  SetCaretBlinkTime(INFINITE_BLINK);
}

void TAdvCustomMemo::RestoreBlinkTime() {
  if (!FBlinkSaved && FSavedBlinkTime != 0) SetCaretBlinkTime(FSavedBlinkTime);
  FBlinkSaved = true;
}

void TAdvCustomMemo::KeyDown(WORD& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  // Any key pressed within the delay cancels the automatic opening, even one a handler swallowed.
  StopCompletionTimer();
  if (key == 0) return;
  if (FDragState != 0 && key == VK_ESCAPE) {
    EndMemoDrag(false, -1, -1, false);
    return;
  }
  if (key != VK_CONTROL) SaveBlinkTime();
  const bool ctrl = shift.Contains(ssCtrl);
  const bool alt = shift.Contains(ssAlt);
  FCompletionKeyPending = false;
  FLastKeyWithoutCtrl = !ctrl;
  // A collapsed line showing a caption stands for text the reader cannot see: keys that would
  // change it are refused, and no key pads it.
  const bool captioned = CaretOnCaptionedFold();
  if (captioned && (key == VK_BACK || key == VK_TAB || key == VK_SPACE || key == VK_INSERT || key == VK_DELETE))
    return;
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_SHIFT:
    case VK_MENU:
    case VK_CONTROL:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END: break;
    default:
      // A caret in virtual space pads its line before an edit.
      if (FDocument->Count() > 0 && !captioned) {
        SetCurX(FState.Caret.X);
        SetCurY(FState.Caret.Y);
      }
  }
  // Backspace, Delete and Tab edit the caret line as typing does: their rescan waits for the
  // caret to leave the line.
  TTypingScope typing(FTyping, !alt && !ctrl && (key == VK_BACK || key == VK_DELETE || key == VK_TAB));
  switch (key) {
    case VK_BACK:
      if (alt) {
        if (shift.Contains(ssShift)) {
          Redo();
        } else {
          Undo();
        }
        return;
      }
      KeyCommand(VK_BACK, shift);
      return;
    case VK_TAB: {
      if (FReadOnly) return;
      // A selection over several lines is indented as a block, whichever way it was made.
      TMemoPos top = std::min(FState.SelStart, FState.SelEnd);
      TMemoPos bottom = std::max(FState.SelStart, FState.SelEnd);
      int last = bottom.Y - (bottom.X == 0 ? 1 : 0);
      if (FSelectionMode == smText && top.Y < last) {
        if (!CanEdit()) return;
        const int count = shift.Contains(ssShift) ? -TabSize() : TabSize();
        // The lines are marked as part of the edit, before the program's OnChange hears of it.
        HoldChange();
        try {
          RunEdit([&](TMemoDocument& doc, const TEditContext& ctx) {
            return doc.IndentLines(ctx, top.Y, last, true, count);
          });
          for (int y = top.Y; y <= last; ++y) MarkModified(y);
        } catch (...) {
          ReleaseChange(false);
          throw;
        }
        ReleaseChange(true);
        Invalidate();
        return;
      }
      KeyCommand(VK_TAB, shift);
      return;
    }
    case VK_ESCAPE:
    case VK_HOME:
    case VK_END:
    case VK_DELETE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT:
      KeyCommand(key, shift);
      if (key == VK_INSERT) DoStatusChange();
      return;
    case VK_LEFT:
    case VK_RIGHT: MoveCaret(key == VK_LEFT ? -1 : 1, 0, shift); return;
    case VK_UP:
      if (ctrl && !alt) {
        SetTopLine(FTopLine - 1);
        if (FState.Caret.Y > LastVisibleLine()) {
          SetCurY(FState.Caret.Y - 1);
          ClearSelection();
        }
        return;
      }
      MoveCaret(0, -1, shift);
      return;
    case VK_DOWN:
      if (ctrl && !alt) {
        SetTopLine(FTopLine + 1);
        if (FState.Caret.Y < FTopLine) {
          SetCurY(FTopLine);
          ClearSelection();
        }
        return;
      }
      MoveCaret(0, 1, shift);
      return;
    case VK_SPACE:
      if (ctrl && shift.Contains(ssShift) && !alt) {
        if (FAutoHintParameters != hpNone) ShowParameterHint();
        return;
      }
      if (ctrl && !alt && FAutoCompletion->Active) OpenCompletionByKey();
      return;
    case 'F':
      if (ctrl && OnFind) OnFind(this);
      return;
    case 'H':
      if (ctrl && OnReplace) OnReplace(this);
      return;
    case 'Y':
      if (ctrl && !FReadOnly) Redo();
      return;
    case 'Z':
      if (ctrl && !alt) Undo();
      return;
    default: return;
  }
}

void TAdvCustomMemo::KeyUp(WORD& key, TShiftState shift) {
  RestoreBlinkTime();
  if (!FHiddenCaret && Focused()) ShowCaretAt();
  TCustomControl::KeyUp(key, shift);
}

void TAdvCustomMemo::KeyPress(char16_t& key) {
  if (key == 3) {
    CopyToClipboard();
    return;
  }
  // (Whether the memo may edit is asked only when the character is typed: a data-aware memo puts
  // its dataset in edit mode there, after OnKeyPress.)
  if (FReadOnly) return;
  // The space of the Ctrl+Space that opened the completion list.
  if (FCompletionKeyPending && FAutoCompletion->Active) return;
  if (key != 13 && CaretOnCaptionedFold()) return;
  // Every accepted character is typing: its rescan waits for the caret to leave the line.
  TTypingScope typing(FTyping, true);
  TCustomControl::KeyPress(key);
  if (key == 0) return;
  // A character beyond the basic plane arrives as two halves; the pair is typed as one.
  if (key >= 0xD800 && key <= 0xDBFF) {
    FHighSurrogate = key;
    return;
  }
  String typed(1, key);
  if (key >= 0xDC00 && key <= 0xDFFF) {
    if (!FHighSurrogate) return;
    typed = String{FHighSurrogate, key};
  }
  FHighSurrogate = 0;
  if (IsWordTerminator(key)) {
    CheckerOnTerminator(key);
    WordTerminator(key);
  }
  if (!IsControlCode(key)) {
    TypeCharacter(typed);
  } else if (key != 8 && key != 9) {
    KeyCommand(key, TShiftState{});
  }
  // The completion trigger: a start-token character opens the list once the delay has passed
  // with no other key.
  if (FAutoCompletion->Active && IsStartTokenChar(key)) {
    StartCompletionTimer();
  } else if (IsHintTriggerChar(key) && FAutoHintParameters != hpNone) {
    ShowParameterHint();
  }
}

// The text checker's part of a word terminator: Enter corrects or checks the line (or checks the
// word before the caret); Tab and space correct or check that word.
void TAdvCustomMemo::CheckerOnTerminator(char16_t key) {
  if (!FMemoChecker) return;
  if (FDocument->Count() == 0) FDocument->Lines()->Add(u"");
  const int y = std::clamp(FState.Caret.Y, 0, FDocument->Count() - 1);
  const TWordAt before = FDocument->WordBeforeCaret(FState.Caret);
  const int mode = FMemoChecker->CheckMode;
  if (key == u'\r') {
    switch (mode) {
      case 1: {
        // The line break goes after the corrected line. Under word wrap the correction may lay
        // the paragraph out again: the line's end is found in the paragraph's terms, moved by
        // what the correction added.
        const TTextPos end = FDocument->ToTextPos({FDocument->LineLength(y), y});
        const int length = FDocument->TextLength();
        FMemoChecker->CorrectLine(y);
        const TMemoPos at = FDocument->ToDisplayPos({std::max(end.X + FDocument->TextLength() - length, 0), end.Y});
        SetCurY(at.Y);
        SetCurX(at.X);
        break;
      }
      case 2: FMemoChecker->CheckLine(y); break;
      case 4: FMemoChecker->CheckWord(y, before.Start, before.Text); break;
      default: break;
    }
    return;
  }
  if ((key != u'\t' && key != u' ') || before.Text.empty()) return;
  if (mode == 4) {
    FMemoChecker->CheckWord(y, before.Start, before.Text);
    return;
  }
  if (mode != 3) return;
  String word = before.Text;
  FMemoChecker->CorrectWord(y, before.Start, word);
  if (word == before.Text || !CanEdit()) return;
  const String line = FDocument->Line(y);
  const size_t start = static_cast<size_t>(std::min(before.Start, static_cast<int>(line.size())));
  const String corrected =
      line.substr(0, start) + word + line.substr(std::min(start + before.Text.size(), line.size()));
  const int delta = static_cast<int>(word.size()) - static_cast<int>(before.Text.size());
  // Under word wrap the new word may lay the paragraph out again: the caret is kept in the
  // paragraph's terms, after the word.
  const TTextPos caret = FDocument->ToTextPos(FState.Caret);
  // The line takes the word unrecorded; the checker records the correction with the old text.
  RunEdit([&](TMemoDocument& doc, const TEditContext& ctx) {
    doc.Lines()->SetStrings(y, corrected);
    TCaretState state = ctx.State;
    state.Caret = doc.ToDisplayPos({std::max(caret.X + delta, 0), caret.Y});
    return state;
  });
  FMemoChecker->AddCorrection(y, line);
}

void TAdvCustomMemo::TypeCharacter(const String& ch) {
  if (!CanEdit()) return;
  String text = ch;
  if (CharCase == ecUpperCase) text = AnsiUpperCase(text);
  if (CharCase == ecLowerCase) text = AnsiLowerCase(text);
  // Replacing the selection and typing are one change to the listeners: one OnChange, once
  // the character is in and its line marked.
  const bool replace = DelErase && HasSelection();
  // What is typed over a selection stands where the selection began, in virtual space too: the
  // blanks up to there are found before the selection goes, and go in with the first character.
  const String owed(static_cast<size_t>(replace && FSelectionMode == smText
                                            ? FDocument->BlanksToInsertAt(EditContext(), std::min(FState.SelStart, FState.SelEnd))
                                            : 0),
                    u' ');
  const bool notify = FNotifyEnabled;
  RunKeyEdit([&] {
    if (replace) FNotifyEnabled = false;
    try {
      if (replace) RunEdit([](TMemoDocument& doc, const TEditContext& ctx) { return doc.DeleteSelection(ctx); });
      RunEdit([&text, &owed](TMemoDocument& doc, const TEditContext& ctx) {
        String rest = owed + text;
        TEditContext next = ctx;
        // An upper-case form may be longer than one character (ß): each goes in as typed.
        TCaretState state = ctx.State;
        size_t i = 0;
        while (i < rest.size()) {
          size_t n = (rest[i] >= 0xD800 && rest[i] <= 0xDBFF && i + 1 < rest.size()) ? 2 : 1;
          next.State = state;
          state = doc.InsertChar(next, rest.substr(i, n));
          i += n;
        }
        return state;
      });
    } catch (...) {
      FNotifyEnabled = notify;
      throw;
    }
    if (replace && notify) SetNotifyEnabled(true);
    ScrollBackAfterTyping();
  });
}

void TAdvCustomMemo::RunKeyEdit(const std::function<void()>& edit) {
  RunHeldEdit([&] {
    edit();
    MarkModified();
  });
}

// Wrapped lines end inside the view, so a column kept from before wrap was switched on would only
// hide their starts. A right margin beyond the view leaves lines wider than it: the caret keeps
// the column that shows it.
void TAdvCustomMemo::ScrollBackAfterTyping() {
  const TWordWrapStyle wrap = WordWrap();
  if (wrap == wwClientWidth || (wrap == wwRightMargin && FRightMargin < VisibleCols())) SetLeftCol(0);
}

// Auto-correction of the word just finished: the OldValue entry equal to it gives its NewValue
// entry, and OnWordComplete has the last word.
void TAdvCustomMemo::WordTerminator(char16_t) {
  const bool correct = FAutoCorrect->Active && FAutoCorrect->OldValue()->Count() > 0;
  if (!OnWordComplete && !correct) return;
  const int y = FState.Caret.Y;
  if (y < 0 || y >= FDocument->Count()) return;
  const String line = FDocument->Line(y);
  const int x = std::min(FState.Caret.X, static_cast<int>(line.size()));
  int start = x;
  while (start > 0 && !IsDelimiter(line[start - 1])) --start;
  int end = x;
  while (end < static_cast<int>(line.size()) && !IsDelimiter(line[end])) ++end;
  const String word = line.substr(start, end - start);
  if (word.empty()) return;
  String replacement = word;
  if (correct) {
    TStringList* olds = FAutoCorrect->OldValue();
    TStringList* news = FAutoCorrect->NewValue();
    for (int i = 0; i < olds->Count(); ++i) {
      if (olds->Strings(i) != word) continue;
      // A pair without its replacement leaves the word alone.
      if (i < news->Count()) replacement = news->Strings(i);
      break;
    }
  }
  if (OnWordComplete) OnWordComplete(this, word, replacement);
  if (replacement == word || !CanEdit()) return;
  const int delta = static_cast<int>(replacement.size()) - static_cast<int>(word.size());
  // A caret at or after the word's end keeps its place after it; one at its start stays in front
  // of it, and one inside it goes to its end: never inside the replacement (nor between the
  // halves of one of its characters), where the key would split it.
  const int caret = FState.Caret.X;
  const int column = caret >= end ? caret + delta
                     : caret > start ? start + static_cast<int>(replacement.size())
                                     : caret;
  RunEdit([&](TMemoDocument& doc, const TEditContext& ctx) {
    // The columns are the row's: under word wrap the paragraph is laid out again below (as the
    // blanks go, as the word is corrected) and the row may go, so places are kept in the
    // paragraph's terms.
    const TTextPos rowStart = doc.ToTextPos({0, y});
    TMemoPos at = doc.ToDisplayPos({rowStart.X + start, rowStart.Y});
    // (A place at a row's end is also the next row's start, where a word may begin.)
    if (at.X > 0 && at.X == doc.LineLength(at.Y) && at.Y + 1 < doc.Count() && doc.IsContinuation(at.Y + 1))
      at = {0, at.Y + 1};
    const String now = doc.Line(at.Y);
    if (static_cast<size_t>(at.X) > now.size() || now.compare(static_cast<size_t>(at.X), word.size(), word) != 0)
      return ctx.State;
    const String corrected = now.substr(0, static_cast<size_t>(at.X)) + replacement +
                             now.substr(static_cast<size_t>(at.X) + word.size());
    TCaretState state = doc.CorrectLine(ctx, at.Y, corrected);
    state.Caret = doc.ToDisplayPos({rowStart.X + std::max(column, 0), rowStart.Y});
    state.Collapse();
    return state;
  });
}

// --- messages

bool TAdvCustomMemo::InputMessage(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (WantTab ? DLGC_WANTTAB : 0);
      return true;
    case CM_WANTSPECIALKEY:
      // Enter breaks the line: the form's default button never sees it.
      if (message.WParam == VK_RETURN) {
        message.Result = 1;
        return true;
      }
      return false;
    case WM_SYSCHAR:
      if (message.WParam == VK_BACK) {
        message.Result = 0;  // Alt+Backspace was an undo: no beep, no menu
        return true;
      }
      return false;
    case WM_ERASEBKGND: message.Result = 1; return true;
    case WM_LBUTTONDBLCLK: {
      const int x = message.XPos(), y = message.YPos();
      TCustomControl::Dispatch(message);
      DoubleClick(x, y);
      return true;
    }
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HGLOBAL>(message.WParam);
      std::vector<String> files = ReadDropFiles(drop);
      DragFinish(drop);
      if (FAcceptFiles) FilesDropped(files);
      return true;
    }
    case CM_HINTSHOW:
      if (auto* info = reinterpret_cast<THintInfo*>(message.LParam)) HintShow(*info, message.Result);
      return true;
    case WM_SETCURSOR:
      if (message.LParamLo() == HTCLIENT && reinterpret_cast<HWND>(message.WParam) == Handle() && Screen &&
          Screen->Cursor() == crDefault) {
        TPoint p;
        GetCursorPos(&p);
        ::SetCursor(Screen->Cursors(CursorAt(ScreenToClient(p))));
        message.Result = 1;
        return true;
      }
      return false;
    case WM_COPY: CopyToClipboard(); return true;
    case WM_CUT: CutToClipboard(); return true;
    case WM_PASTE: PasteFromClipboard(); return true;
    case EM_GETSEL: {
      const int start = SelStart();
      const int end = start + SelLength();
      if (message.WParam) *reinterpret_cast<DWORD*>(message.WParam) = static_cast<DWORD>(start);
      if (message.LParam) *reinterpret_cast<DWORD*>(message.LParam) = static_cast<DWORD>(end);
      message.Result = static_cast<LRESULT>((end << 16) | (start & 0xFFFF));
      return true;
    }
    default: return false;
  }
}
