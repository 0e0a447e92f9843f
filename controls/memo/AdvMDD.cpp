// The memo's drop target base.
#include "controls/memo/AdvMDD.h"

namespace AdvMDD {

HRESULT TAMDropTarget::DragEnter(IDataObject* data, DWORD keyState, TPoint screen, DWORD* effect) {
  DWORD chosen = DROPEFFECT_NONE;
  try {
    TEnumFormats formats(data);
    FAccepted = (formats.HasText() && AcceptTextDrops()) || (formats.HasFiles() && AcceptFileDrops());
    if (FAccepted) {
      chosen = EffectFor(keyState);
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
  DWORD chosen = FAccepted ? EffectFor(keyState) : DROPEFFECT_NONE;
  try {
    bool allow = true;
    if (chosen != DROPEFFECT_NONE) DragMouseMove(screen, allow);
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
  FAccepted = false;
  DWORD chosen = EffectFor(keyState);
  try {
    TEnumFormats formats(data);
    if (formats.HasRichText() && AdvEdDD::AllowRichTextDrag)
      DropRTF(screen, formats.RichText());
    else if (formats.HasText())
      DropText(screen, formats.Text(), keyState);
    if (formats.HasFiles()) {
      TStringList names;
      if (formats.Files(&names)) DropFiles(screen, &names);
    }
  } catch (...) {
    chosen = DROPEFFECT_NONE;
  }
  if (effect) *effect = chosen;
  return S_OK;
}

HRESULT StartTextDrag(const String& text, const String& rtf, DWORD okEffects, DWORD& effect) {
  return AdvEdDD::StartEditDrag(text, rtf, okEffects, effect);
}

}  // namespace AdvMDD
