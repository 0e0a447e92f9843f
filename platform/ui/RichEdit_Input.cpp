// TCustomRichEdit: the caret, keys, typing and the mouse.
#include <algorithm>

#include "platform/ui/ControlChars.h"
#include "platform/ui/RichEdit.h"

int TCustomRichEdit::LineOf(int position) {
  const std::vector<TRichLine>& lines = LaidOutLines();
  for (size_t i = 0; i < lines.size(); ++i) {
    const TRichLine& line = lines[i];
    // With lines [0, 10) and [10, 15), position 10 is on the second. If a paragraph mark sits at
    // 10 and the next line starts at 11, it is on the first. The last line takes everything beyond
    // its start.
    bool last = i + 1 == lines.size();
    // A position at a wrap point belongs to the next line, as the caret shows it there.
    if (position >= line.Start && (position < line.End || last ||
                                   (position == line.End && lines[i + 1].Start > line.End)))
      return static_cast<int>(i);
  }
  return lines.empty() ? -1 : static_cast<int>(lines.size()) - 1;
}

int TCustomRichEdit::PositionAt(TPoint client) {
  const std::vector<TRichLine>& lines = LaidOutLines();
  if (lines.empty()) return 0;
  TRect format = FormattingRect();
  // Line tops and CharX are relative to the laid-out content, so the formatting rectangle's offset
  // is removed and the scroll added.
  int y = client.Y - format.Top + FScrollY;
  int x = client.X - format.Left;
  // A point below all lines falls on the last one; a point above them falls on the first, as it
  // lies above that line's bottom.
  const TRichLine* hit = &lines.back();
  for (const TRichLine& line : lines)
    if (y < line.Top + line.Height) {
      hit = &line;
      break;
    }
  int best = hit->Start;
  // Picks the character edge nearest to x by comparing with each character's middle. With edges 0,
  // 8 and 14, x = 3 gives Start, x = 5 gives Start + 1 and x = 12 gives Start + 2, the line's end.
  for (int i = hit->Start; i <= hit->End; ++i) {
    int edge = hit->CharX[static_cast<size_t>(i - hit->Start)];
    int next = i < hit->End ? hit->CharX[static_cast<size_t>(i - hit->Start + 1)] : edge;
    best = i;
    if (x < (edge + next) / 2 || i == hit->End) break;
  }
  return best;
}

void TCustomRichEdit::UpdateCaret() {
  // The caret exists only between DoEnter and DoExit.
  if (!FCaretCreated || !HandleAllocated()) return;
  int index = LineOf(FCaret);
  if (index < 0) return;
  const TRichLine& line = LaidOutLines()[static_cast<size_t>(index)];
  TRect format = FormattingRect();
  // LineOf falls back to the last line when none matches, so the offset is kept within CharX.
  int offset = std::clamp(FCaret - line.Start, 0, line.End - line.Start);
  SetCaretPos(format.Left + line.CharX[static_cast<size_t>(offset)], format.Top + line.Top - FScrollY);
}

void TCustomRichEdit::ScrollToCaret() {
  int index = LineOf(FCaret);
  if (index < 0) return;
  const TRichLine& line = LaidOutLines()[static_cast<size_t>(index)];
  int visible = FormattingRect().Height();
  int old = FScrollY;
  // Scrolls no further than needed: with 100 pixels visible from 0, a line at 110 of height 15
  // sets FScrollY to 25, which puts its bottom at the lower edge.
  if (line.Top < FScrollY) FScrollY = line.Top;
  else if (line.Top + line.Height > FScrollY + visible) FScrollY = std::max(line.Top + line.Height - visible, 0);
  if (old != FScrollY && HandleAllocated()) Invalidate();
}

// Extending keeps the anchor and moves only the caret end; otherwise both ends land on the
// position and the selection is empty.
void TCustomRichEdit::MoveCaret(int position, bool extend) { SetSel(extend ? FAnchor : position, position); }

void TCustomRichEdit::KeyDown(WORD& key, TShiftState shift) {
  // The base class gets the key by reference first, so the switch tests whatever value it leaves.
  TCustomControl::KeyDown(key, shift);
  bool extend = shift.Contains(ssShift);
  bool ctrl = shift.Contains(ssCtrl);
  // The index and lines describe the layout before the key acts, so they must not be used after an
  // edit.
  int index = LineOf(FCaret);
  const std::vector<TRichLine>& lines = LaidOutLines();
  auto lineAt = [&](int i) -> const TRichLine& { return lines[static_cast<size_t>(i)]; };
  switch (key) {
    case VK_LEFT:
      // Without Shift, a selection collapses to its near end instead of moving by a character:
      // with 3 to 7 selected, Left goes to 3 and Right to 7.
      if (!extend && SelLength() > 0) MoveCaret(SelStart(), false);
      else MoveCaret(std::max(FCaret - 1, 0), extend);
      break;
    case VK_RIGHT:
      if (!extend && SelLength() > 0) MoveCaret(SelStart() + SelLength(), false);
      else MoveCaret(std::min(FCaret + 1, FDoc.Length()), extend);
      break;
    case VK_UP:
    case VK_DOWN: {
      if (index < 0) break;
      int target = index + (key == VK_UP ? -1 : 1);
      if (target < 0 || target >= static_cast<int>(lines.size())) break;
      // The caret keeps its x as well as the target line allows.
      const TRichLine& from = lineAt(index);
      int x = from.CharX[static_cast<size_t>(std::clamp(FCaret - from.Start, 0, from.End - from.Start))];
      TRect format = FormattingRect();
      const TRichLine& to = lineAt(target);
      // PositionAt expects client coordinates, so the rectangle's offset is added and the scroll
      // taken off, the reverse of what it does itself.
      MoveCaret(PositionAt({format.Left + x, format.Top + to.Top - FScrollY}), extend);
      break;
    }
    case VK_HOME:
      MoveCaret(ctrl || index < 0 ? 0 : lineAt(index).Start, extend);
      break;
    case VK_END:
      MoveCaret(ctrl || index < 0 ? FDoc.Length() : lineAt(index).End, extend);
      break;
    case VK_DELETE:
      if (extend) {
        CutToClipboard();
      } else if (!FReadOnly) {
        if (SelLength() > 0) ClearSelection();
        else if (FCaret < FDoc.Length()) ReplaceRange(FCaret, FCaret + 1, String(), true);
      }
      break;
    case VK_INSERT:
      if (ctrl) CopyToClipboard();
      if (extend) PasteFromClipboard();
      break;
    default: return;
  }
  // Zero marks the key as used, even when it had no effect, such as Up on the first line. Keys not
  // handled here return above with their value intact.
  key = 0;
}

void TCustomRichEdit::KeyPress(char16_t& key) {
  TCustomControl::KeyPress(key);
  switch (key) {
    // Zero means the base class has already used the character.
    case 0: return;
    case u'\b':
      // When read-only, the edit is skipped but the key is still cleared below.
      if (!FReadOnly) {
        if (SelLength() > 0) ClearSelection();
        else if (FCaret > 0) ReplaceRange(FCaret - 1, FCaret, String(), true);
      }
      break;
    case u'\r':
      if (!FReadOnly) ReplaceRange(SelStart(), SelStart() + SelLength(), u"\r", true);
      break;
    case u'\t':
      if (!FReadOnly) ReplaceRange(SelStart(), SelStart() + SelLength(), u"\t", true);
      break;
    // Windows delivers Ctrl with a letter as a control character, so these shortcuts are handled
    // here and not in KeyDown.
    case kCtrlA: SelectAll(); break;
    case kCtrlC: CopyToClipboard(); break;
    case kCtrlV: PasteFromClipboard(); break;
    case kCtrlX: CutToClipboard(); break;
    case kCtrlZ: Undo(); break;
    default:
      // Every printable character goes in; other control characters are dropped.
      if (key < 32 || key == 0x7F) return;
      if (!FReadOnly) ReplaceRange(SelStart(), SelStart() + SelLength(), String(1, key), true);
      break;
  }
  key = 0;
}

void TCustomRichEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    // Focus comes before the move because UpdateCaret does nothing until DoEnter has created the
    // caret.
    if (!Focused() && CanFocus()) SetFocus();
    MoveCaret(PositionAt({x, y}), shift.Contains(ssShift));
    FSelecting = true;
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomRichEdit::MouseMove(TShiftState shift, int x, int y) {
  // The held button is tested too, so a release that MouseUp did not receive does not leave the
  // selection following the mouse.
  if (FSelecting && shift.Contains(ssLeft)) MoveCaret(PositionAt({x, y}), true);
  TCustomControl::MouseMove(shift, x, y);
}

void TCustomRichEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) FSelecting = false;
  TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomRichEdit::DoEnter() {
  const std::vector<TRichLine>& lines = LaidOutLines();
  // The caret takes the first line's height, or 14 pixels without lines. The flag must be set
  // before UpdateCaret, which otherwise returns early, and a new caret stays hidden until
  // ShowCaret.
  CreateCaret(Handle(), nullptr, 1, lines.empty() ? 14 : lines.front().Height);
  FCaretCreated = true;
  UpdateCaret();
  ShowCaret(Handle());
  Invalidate();
  TCustomControl::DoEnter();
}

void TCustomRichEdit::DoExit() {
  if (FCaretCreated) {
    // Windows has one caret per message queue, so it is given up when focus leaves. Clearing the
    // flag stops UpdateCaret from moving it.
    DestroyCaret();
    FCaretCreated = false;
  }
  // Losing focus in the middle of a drag ends the drag.
  FSelecting = false;
  Invalidate();
  TCustomControl::DoExit();
}
