// The Unicode edit, memo and edit with a button.
#include "controls/common/AsgEditLayout.h"
#include "controls/grid/widgets/AsgUni.h"

namespace AsgUni {

// --- The edit ------------------------------------------------------------------------------------

TCustomUNIEdit::TCustomUNIEdit(TComponent* owner) : TCustomEdit(owner) {}

// Each WM_CHAR passes through in three steps: the guard may swallow it, the base edit handles it,
// and the guard is told whether the unit arrived. If a high surrogate was refused, its low half is
// dropped next, so half a pair never gets into the text.
void TCustomUNIEdit::Dispatch(TMessage& message) {
  if (message.Msg != WM_CHAR) {
    TCustomEdit::Dispatch(message);
    return;
  }
  const auto typed = static_cast<char16_t>(message.WParam);
  if (FPairGuard.DropsSecondHalf(typed)) return;
  TCustomEdit::Dispatch(message);
  // Whether the unit went in as typed: it stands just before the caret.
  const String& text = EditBuffer();
  // The range test keeps the index valid: with the caret at 0 nothing stands before it, and the
  // unit counts as not taken.
  const int caret = CaretPos();
  FPairGuard.Handled(typed, caret > 0 && caret <= static_cast<int>(text.size()) &&
                                text[static_cast<size_t>(caret - 1)] == typed);
}

// --- The memo ------------------------------------------------------------------------------------

TAsgUniCustomMemo::TAsgUniCustomMemo(TComponent* owner) : TCustomUNIEdit(owner) {
  SetMultiLine(true);
}

void TAsgUniCustomMemo::SetScrollBars(TScrollStyle value) {
  if (value == ScrollBars()) return;
  TCustomEdit::SetScrollBars(value);
  // The window exists already with the old scroll bars, so it has to be made again. Without a
  // handle the stored value is enough.
  if (HandleAllocated()) RecreateWnd();
}

void TAsgUniCustomMemo::SetWordWrap(bool value) {
  if (value == WordWrap()) return;
  TCustomEdit::SetWordWrap(value);
  if (HandleAllocated()) RecreateWnd();
}

void TAsgUniCustomMemo::Dispatch(TMessage& message) {
  // The base fills Result first; the memo then corrects single bits and leaves the others as they
  // are.
  TCustomUNIEdit::Dispatch(message);
  if (message.Msg != WM_GETDLGCODE) return;
  if (WantTabs())
    message.Result |= DLGC_WANTTAB;
  else
    message.Result &= ~static_cast<LRESULT>(DLGC_WANTTAB);
  if (!WantReturns()) message.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
}

TAsgUniMemo::TAsgUniMemo(TComponent* owner) : TAsgUniCustomMemo(owner) {
  SetBounds(Left(), Top(), 200, 100);
}

// --- The edit with a button ----------------------------------------------------------------------

void TAsgUniEditBtn::SetEditRect() {
  // A borderless edit gets one pixel more margin. The right limit leaves out the button: inner
  // width 100, button 17 and FUnitSpace 5 give 100 - 17 - 5 - 3 = 75.
  const int margin = BorderStyle() == bsNone ? 2 : 1;
  AsgEditLayout::SetFormattingRect(
      this, margin, margin, AsgEditLayout::InnerWidth(this) - Button()->Width() - FUnitSpace - 3,
      AsgEditLayout::InnerHeight(this) + 1);
}

}  // namespace AsgUni
