/*
 * Translates the system's key and button flags into shift state sets, and packs a key with its
 * modifiers into a 16-bit short cut and back. A key message passes through KeyDataToShiftState,
 * then ShortCut.
 */
#include "platform/ui/ControlTypes.h"

#include "platform/win/WinApi.h"

TShiftState KeysToShiftState(WORD keys) {
  TShiftState shift;
  if (keys & MK_SHIFT) shift << ssShift;
  if (keys & MK_CONTROL) shift << ssCtrl;
  if (keys & MK_LBUTTON) shift << ssLeft;
  if (keys & MK_RBUTTON) shift << ssRight;
  if (keys & MK_MBUTTON) shift << ssMiddle;
  // The MK_* flags have no bit for Alt.
  if (KeyIsDown(VK_MENU)) shift << ssAlt;
  return shift;
}

TShiftState KeyDataToShiftState(LPARAM keyData) {
  TShiftState shift;
  if (KeyIsDown(VK_SHIFT)) shift << ssShift;
  if (KeyIsDown(VK_CONTROL)) shift << ssCtrl;
  if (keyData & KF_ALTDOWN_BIT) shift << ssAlt;
  return shift;
}

TShiftState KeyboardStateToShiftState() {
  TShiftState shift;
  if (KeyIsDown(VK_SHIFT)) shift << ssShift;
  if (KeyIsDown(VK_CONTROL)) shift << ssCtrl;
  if (KeyIsDown(VK_MENU)) shift << ssAlt;
  if (KeyIsDown(VK_LBUTTON)) shift << ssLeft;
  if (KeyIsDown(VK_RBUTTON)) shift << ssRight;
  if (KeyIsDown(VK_MBUTTON)) shift << ssMiddle;
  return shift;
}

// The top bit of the signed result means down, hence negative; Caps Lock switched on but released
// gives 1.
bool KeyIsDown(int virtualKey) { return GetKeyState(virtualKey) < 0; }

TShortCut ShortCut(WORD key, TShiftState shift) {
  // The high byte is kept for the modifiers: key 0x2041 would otherwise read as Shift+A.
  if (key & 0xFF00) return scNone;
  TShortCut result = key;
  if (shift.Contains(ssShift)) result |= scShift;
  if (shift.Contains(ssCtrl)) result |= scCtrl;
  if (shift.Contains(ssAlt)) result |= scAlt;
  return result;
}

// Undoes ShortCut: 0x4043 gives key 0x43 and ssCtrl.
void ShortCutToKey(TShortCut shortCut, WORD& key, TShiftState& shift) {
  key = shortCut & 0x00FF;
  shift.Clear();
  if (shortCut & scShift) shift << ssShift;
  if (shortCut & scCtrl) shift << ssCtrl;
  if (shortCut & scAlt) shift << ssAlt;
}

TShortCut ShortCutFromMessage(const TMessage& message) {
  return ShortCut(message.CharCode(), KeyDataToShiftState(message.KeyData()));
}
