// The memo's drag and drop with other programs (and with itself). The reader of a dropped data
// object, the drop source, the data object of a dragged text and its format list are the enhanced
// edit's: both controls drag and take text the same way, so they share one implementation. The
// rich-text switch is the edit's too, and stays off. The memo's own are the drop target, which
// asks its owner what it accepts, and the routine that starts a drag.
#pragma once

#include "controls/edit/AdvEdDD.h"

namespace AdvMDD {

using AdvEdDD::EffectFor;
using AdvEdDD::TEnumFormats;
using AdvEdDD::TSourceDataObject;
using AdvEdDD::TSourceEnumFormatEtc;
using TAMDropSource = AdvEdDD::TAEDropSource;

// A drop target with hooks: text is offered to AcceptTextDrops, files to AcceptFileDrops; a drop
// delivers rich text (with the switch on), else text, and then files. Text offered only as
// CF_UNICODETEXT counts as text. A data object that cannot list its formats is refused. No
// exception leaves a method of the target: the drag loop that calls it belongs to the system.
class TAMDropTarget : public AdvEdDD::TCounted<IDropTarget> {
 public:
  HRESULT DragEnter(IDataObject* data, DWORD keyState, TPoint screen, DWORD* effect) override;
  HRESULT DragOver(DWORD keyState, TPoint screen, DWORD* effect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject* data, DWORD keyState, TPoint screen, DWORD* effect) override;

 protected:
  virtual bool AcceptFileDrops() { return true; }
  virtual bool AcceptTextDrops() { return true; }
  virtual void DropText(TPoint, const String&, DWORD /*keyState*/) {}
  virtual void DropRTF(TPoint, const String&) {}
  virtual void DropFiles(TPoint, TStrings*) {}
  virtual void DragMouseMove(TPoint, bool& allow) { allow = true; }
  virtual void DragMouseEnter(TPoint screen) = 0;
  virtual void DragMouseLeave() {}

 private:
  bool FAccepted = false;
};

// Drags a text (and a rich text, which travels only with the switch on) with the effects allowed;
// DRAGDROP_S_CANCEL when the last feedback was "none".
HRESULT StartTextDrag(const String& text, const String& rtf, DWORD okEffects, DWORD& effect);

}  // namespace AdvMDD
