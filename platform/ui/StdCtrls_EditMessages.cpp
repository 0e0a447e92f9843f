// TCustomEdit: the window and edit messages, all reaching the same state as the methods.
#include <algorithm>

#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolTips.h"

namespace {

// Answers the edit's window messages by calling its methods and reading its fields, leaving the
// reply in message.Result. Dispatch offers a message to the group handlers in turn; the first to
// return true ends the search, and what they decline goes to TCustomControl. DispatchBalloonTip
// also acts on keys, focus loss and destruction but returns false for them, so they still get
// their usual handling. TCustomMemo lets this run first and then adjusts the dialog code.
LRESULT PackPoint(TPoint point) {
  // The mask keeps the low 16 bits of a negative coordinate, so an X of -3 is packed as 0xFFFD.
  return static_cast<LRESULT>((point.X & 0xFFFF) | ((point.Y & 0xFFFF) << 16));
}

}  // namespace

// The window text and the keys the edit wants from the dialog.
bool TCustomEdit::DispatchText(TMessage& message) {
  switch (message.Msg) {
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<char16_t*>(message.LParam);
      message.Result = 0;
      // A size of zero has no room even for the terminating zero, and WParam - 1 below would wrap
      // around to a huge count.
      if (!out || message.WParam == 0) return true;
      // WParam counts the terminating zero too: a buffer of 5 takes "hell" from "hello", and the
      // result is 4.
      size_t count = std::min<size_t>(FEditText.size(), message.WParam - 1);
      std::copy_n(FEditText.data(), count, out);
      out[count] = u'\0';
      message.Result = static_cast<LRESULT>(count);
      return true;
    }
    case WM_GETTEXTLENGTH: message.Result = static_cast<LRESULT>(FEditText.size()); return true;
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<const char16_t*>(message.LParam);
      SetTextInternal(text ? String(text) : String());
      message.Result = 1;
      return true;
    }
    case WM_GETDLGCODE:
      // A multi-line edit takes Enter and Esc too; a memo narrows that down (WantReturns).
      message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
      if (FMultiLine) message.Result |= DLGC_WANTALLKEYS;
      return true;
    default: return false;
  }
}

// The clipboard and the one step of undo.
bool TCustomEdit::DispatchClipboardAndUndo(TMessage& message) {
  switch (message.Msg) {
    case WM_CUT: DoCut(); return true;
    case WM_COPY: DoCopy(); return true;
    case WM_PASTE: DoPaste(); return true;
    case WM_CLEAR: ClearSelection(); return true;
    case WM_UNDO:
    case EM_UNDO:
      // The answer is taken before DoUndo runs, since undoing may change FHasUndo.
      message.Result = FHasUndo ? 1 : 0;
      DoUndo();
      return true;
    case EM_CANUNDO: message.Result = FHasUndo ? 1 : 0; return true;
    case EM_EMPTYUNDOBUFFER: FHasUndo = false; return true;
    default: return false;
  }
}

// The selection, the modified flag and the input limits.
bool TCustomEdit::DispatchSelectionAndState(TMessage& message) {
  switch (message.Msg) {
    case EM_GETSEL: {
      auto start = static_cast<DWORD>(SelStart());
      auto end = static_cast<DWORD>(SelStart() + SelLength());
      if (message.WParam) *reinterpret_cast<DWORD*>(message.WParam) = start;
      if (message.LParam) *reinterpret_cast<DWORD*>(message.LParam) = end;
      // Each half of the result stops at 0xFFFF, so a start of 70000 reads as 65535 there; the
      // pointers receive the full values.
      message.Result = static_cast<LRESULT>(std::min<DWORD>(start, 0xFFFF) |
                                            (std::min<DWORD>(end, 0xFFFF) << 16));
      return true;
    }
    case EM_SETSEL:
      // Going through intptr_t keeps the sign, so a start of -1 reaches SetSel as -1.
      SetSel(static_cast<int>(static_cast<intptr_t>(message.WParam)),
             static_cast<int>(message.LParam));
      return true;
    case EM_REPLACESEL: {
      auto* text = reinterpret_cast<const char16_t*>(message.LParam);
      // WParam tells whether the replacement can be undone. A null text counts as empty, so the
      // selection is replaced with nothing.
      ReplaceSelection(text ? String(text) : String(), message.WParam != 0, false);
      return true;
    }
    case EM_GETMODIFY: message.Result = FModified ? 1 : 0; return true;
    case EM_SETMODIFY: FModified = message.WParam != 0; return true;
    case EM_LIMITTEXT: SetMaxLength(static_cast<int>(message.WParam)); return true;
    case EM_SETREADONLY:
      SetReadOnly(message.WParam != 0);
      message.Result = 1;
      return true;
    case EM_SETPASSWORDCHAR: SetPasswordChar(static_cast<char16_t>(message.WParam)); return true;
    case EM_GETPASSWORDCHAR: message.Result = FPasswordChar; return true;
    default: return false;
  }
}

// Lines, characters and positions.
bool TCustomEdit::DispatchLines(TMessage& message) {
  switch (message.Msg) {
    case EM_CHARFROMPOS: {
      // The halves are read as signed, so a point left of or above the client area stays negative:
      // 0xFFFB becomes -5.
      TPoint point{static_cast<int16_t>(message.LParam & 0xFFFF),
                   static_cast<int16_t>((message.LParam >> 16) & 0xFFFF)};
      int index = CharFromPos(point);
      message.Result =
          static_cast<LRESULT>((index & 0xFFFF) | ((LineFromChar(index) & 0xFFFF) << 16));
      return true;
    }
    case EM_POSFROMCHAR:
      message.Result = PackPoint(PosFromChar(static_cast<int>(message.WParam)));
      return true;
    case EM_GETLINECOUNT: message.Result = LineCount(); return true;
    case EM_LINEINDEX: {
      auto line = static_cast<int>(static_cast<intptr_t>(message.WParam));
      // A negative line asks for the row the caret is on. A line past the last row gives -1 from
      // LineIndex.
      message.Result = LineIndex(line < 0 ? LineFromChar(FCaret) : line);
      return true;
    }
    case EM_LINEFROMCHAR: {
      auto index = static_cast<int>(static_cast<intptr_t>(message.WParam));
      message.Result = LineFromChar(index < 0 ? SelStart() : index);
      return true;
    }
    case EM_LINELENGTH: {
      auto index = static_cast<int>(static_cast<intptr_t>(message.WParam));
      // RowOf calls Rows again, but the rows were just made valid, so they are not rebuilt and
      // these references stay good.
      const std::vector<TEditRow>& rows = Rows();
      if (index < 0) {
        // The characters on the selection's rows that are not selected.
        int selEnd = SelStart() + SelLength();
        const TEditRow& first = rows[static_cast<size_t>(RowOf(SelStart()))];
        const TEditRow& last = rows[static_cast<size_t>(RowOf(selEnd))];
        // With one row {0, 11} and 3 to 5 selected, this gives 3 + 6 = 9. A selection ending
        // between CR and LF lies past End, and max turns that -1 into 0.
        message.Result = (SelStart() - first.Start) + std::max(last.End - selEnd, 0);
      } else {
        const TEditRow& row = rows[static_cast<size_t>(RowOf(index))];
        // End lies before the line break, so the break is not counted; blanks kept at the end of a
        // wrapped row are.
        message.Result = row.End - row.Start;
      }
      return true;
    }
    case EM_GETLINE: {
      auto line = static_cast<int>(message.WParam);
      auto* buffer = reinterpret_cast<char16_t*>(message.LParam);
      message.Result = 0;
      const std::vector<TEditRow>& rows = Rows();
      if (!buffer || line < 0 || line >= static_cast<int>(rows.size())) return true;
      // The buffer's first unit holds its size; the line is copied without a terminating zero.
      size_t room = static_cast<uint16_t>(buffer[0]);
      const TEditRow& row = rows[static_cast<size_t>(line)];
      size_t count = std::min<size_t>(room, static_cast<size_t>(row.End - row.Start));
      // The copy overwrites the first unit, so the size had to be read from it beforehand.
      std::copy_n(FEditText.data() + row.Start, count, buffer);
      message.Result = static_cast<LRESULT>(count);
      return true;
    }
    default: return false;
  }
}

// The formatting rectangle and scrolling.
bool TCustomEdit::DispatchView(TMessage& message) {
  switch (message.Msg) {
    case EM_GETRECT:
      if (message.LParam) *reinterpret_cast<TRect*>(message.LParam) = FormattingRect();
      return true;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (message.LParam) {
        FFormatRect = *reinterpret_cast<const TRect*>(message.LParam);
        FFormatRectSet = true;
      } else {
        // A null rectangle drops the one set earlier.
        FFormatRectSet = false;
      }
      // Wrapping depends on the rectangle's width, so the rows are laid out again when next asked
      // for. EM_SETRECTNP does the same without asking for a repaint.
      InvalidateRows();
      if (message.Msg == EM_SETRECT) Invalidate();
      return true;
    case EM_SCROLLCARET:
      // Scrolling comes first, so that the caret, the scroll bars and the repaint follow the new
      // position.
      ScrollToCaret();
      UpdateCaret();
      UpdateScrollBars();
      Invalidate();
      message.Result = 1;
      return true;
    case EM_GETFIRSTVISIBLELINE: message.Result = FirstVisibleLine(); return true;
    case EM_LINESCROLL:
      if (!FMultiLine) return true;
      LineScroll(static_cast<int>(static_cast<intptr_t>(message.WParam)),
                 static_cast<int>(message.LParam));
      message.Result = 1;
      return true;
    case WM_VSCROLL:
    case WM_HSCROLL: ScrollMessage(message); return true;
    default: return false;
  }
}

// The balloon tip over the edit.
bool TCustomEdit::DispatchBalloonTip(TMessage& message) {
  switch (message.Msg) {
    case EM_SHOWBALLOONTIP: {
      auto* tip = reinterpret_cast<const TEditBalloonTip*>(message.LParam);
      if (!tip) return true;
      // The strings are copied, so the sender's need not outlive the message.
      FBalloonTitle = tip->pszTitle ? String(tip->pszTitle) : String();
      FBalloonText = tip->pszText ? String(tip->pszText) : String();
      FBalloonIcon = tip->ttiIcon;
      FBalloonTip = ShowEditBalloonTip(Handle(), FBalloonTip, FBalloonTitle, FBalloonText,
                                       FBalloonIcon);
      message.Result = 1;
      return true;
    }
    case EM_HIDEBALLOONTIP:
      HideBalloon();
      message.Result = 1;
      return true;
    // A key or the focus leaving takes the balloon down; the message goes on as usual.
    case WM_KEYDOWN:
    case WM_KILLFOCUS:
      // HideBalloon empties both strings, so further keys skip the call until another tip sets
      // them.
      if (!FBalloonTitle.empty() || !FBalloonText.empty()) HideBalloon();
      return false;
    case WM_DESTROY:
      // The tip may already be gone, hence the IsWindow test. Clearing the handle keeps it from
      // being used again.
      if (FBalloonTip && IsWindow(FBalloonTip)) DestroyWindow(FBalloonTip);
      FBalloonTip = nullptr;
      return false;
    default: return false;
  }
}
void TCustomEdit::HideBalloon() {
  FBalloonTitle.clear();
  FBalloonText.clear();
  HideEditBalloonTip(FBalloonTip);
}

void TCustomEdit::Dispatch(TMessage& message) {
  if (DispatchText(message) || DispatchClipboardAndUndo(message) ||
      DispatchSelectionAndState(message) || DispatchLines(message) || DispatchView(message) ||
      DispatchBalloonTip(message))
    return;
  // Rows notices a changed width but not a changed font, so without this the old wrapping would
  // stay cached.
  if (message.Msg == CM_FONTCHANGED) InvalidateRows();
  TCustomControl::Dispatch(message);
}

// --- The memo ------------------------------------------------------------------------------------

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner) {
  SetBounds(Left(), Top(), 185, 89);
  SetMultiLine(true);
  SetWantReturns(true);
  SetWordWrap(true);
}

void TCustomMemo::Dispatch(TMessage& message) {
  // The base class assigns Result afresh, so the memo's changes to the flags must come after it.
  TCustomEdit::Dispatch(message);
  if (message.Msg != WM_GETDLGCODE) return;
  if (WantTabs())
    message.Result |= DLGC_WANTTAB;
  else
    message.Result &= ~static_cast<LRESULT>(DLGC_WANTTAB);
  // A multi-line edit asks for every key; without WantReturns that flag is removed, leaving Enter
  // and Esc to the dialog.
  if (!WantReturns()) message.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
}
