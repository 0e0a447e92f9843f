// The memo's drop target base.
#include "controls/memo/AdvMDD.h"

namespace AdvMDD {

namespace {

// Copy with Ctrl, move without; but only an effect the source allows: a program that offers its
// text for copying alone still has it taken (as a copy) by a drop without Ctrl.
DWORD ChooseEffect(DWORD keyState, DWORD allowed) {
  const DWORD wanted = EffectFor(keyState);
  if (allowed & wanted) return wanted;
  if (allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
  // With Ctrl held over a source that allows only moving, the copy tests fail and the drop becomes
  // a move; a source that allows neither gets none.
  if (allowed & DROPEFFECT_MOVE) return DROPEFFECT_MOVE;
  return DROPEFFECT_NONE;
}

}  // namespace

HRESULT TAMDropTarget::DragEnter(IDataObject* data, DWORD keyState, TPoint screen, DWORD* effect) {
  DWORD chosen = DROPEFFECT_NONE;
  // The effect is read before it is overwritten: on entry it holds what the source allows, on
  // return what was chosen. A null pointer counts as copy and move allowed.
  const DWORD allowed = effect ? *effect : DROPEFFECT_COPY | DROPEFFECT_MOVE;
  try {
    TEnumFormats formats(data);
    // Kept for the whole drag, because DragOver gets no data object to test again.
    FAccepted = (formats.HasText() && AcceptTextDrops()) || (formats.HasFiles() && AcceptFileDrops());
    if (FAccepted) {
      chosen = ChooseEffect(keyState, allowed);
      DragMouseEnter(screen);
    }
  } catch (...) {
    FAccepted = false;
    chosen = DROPEFFECT_NONE;
  }
  if (effect) *effect = chosen;
  return S_OK;
}

HRESULT TAMDropTarget::DragOver(DWORD keyState, TPoint screen, DWORD* effect) {
  const DWORD allowed = effect ? *effect : DROPEFFECT_COPY | DROPEFFECT_MOVE;
  // Chosen anew on each call, since Ctrl may be pressed or released during the drag.
  DWORD chosen = FAccepted ? ChooseEffect(keyState, allowed) : DROPEFFECT_NONE;
  try {
    bool allow = true;
    if (chosen != DROPEFFECT_NONE) DragMouseMove(screen, allow);
    // A refusal holds for this position only; FAccepted stays set, so the next move may be allowed
    // again.
    if (!allow) chosen = DROPEFFECT_NONE;
  } catch (...) {
    chosen = DROPEFFECT_NONE;
  }
  if (effect) *effect = chosen;
  return S_OK;
}

HRESULT TAMDropTarget::DragLeave() {
  try {
    DragMouseLeave();
  } catch (...) {
  }
  return S_OK;
}

HRESULT TAMDropTarget::Drop(IDataObject* data, DWORD keyState, TPoint screen, DWORD* effect) {
  if (!FAccepted) {
    if (effect) *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  // Cleared before the hooks run, so even after one raises, another Drop needs a new DragEnter.
  FAccepted = false;
  DWORD chosen = ChooseEffect(keyState, effect ? *effect : DROPEFFECT_COPY | DROPEFFECT_MOVE);
  try {
    TEnumFormats formats(data);
    if (formats.HasRichText() && AdvEdDD::AllowRichTextDrag)
      DropRTF(screen, formats.RichText());
    else if (formats.HasText())
      DropText(screen, formats.Text(), keyState);
    // Not an else: an object with both text and files delivers both.
    if (formats.HasFiles()) {
      TStringList names;
      // The list is local, so DropFiles must copy names it wants to keep.
      if (formats.Files(&names)) DropFiles(screen, &names);
    }
  } catch (...) {
    // Reporting none tells a source that deletes its text after a move to keep it.
    chosen = DROPEFFECT_NONE;
  }
  if (effect) *effect = chosen;
  return S_OK;
}

HRESULT StartTextDrag(const String& text, const String& rtf, DWORD okEffects, DWORD& effect) {
  return AdvEdDD::StartEditDrag(text, rtf, okEffects, effect);
}

}  // namespace AdvMDD
