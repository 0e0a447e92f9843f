// TApplication: hints. After the pointer rests HintPause milliseconds on a control that shows a
// hint, the hint window shows it (CM_HINTSHOW lets the control change or refuse it) for
// HintHidePause milliseconds; moving to another control starts over.
#include "platform/ui/Application.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Screen.h"

namespace {

constexpr UINT_PTR ShowTimer = 1;
constexpr UINT_PTR HideTimer = 2;

// Climbs from the control to the nearest one, itself included, that has ShowHint on and a hint
// text, so a child without a hint shows its parent's. Null in, or no such ancestor, gives null.
TControl* ControlWithHint(TControl* control) {
  while (control && (!control->ShowHint() || control->Hint().empty())) control = control->Parent();
  return control;
}

}  // namespace

void TApplication::SetShowHint(bool value) {
  FShowHint = value;
  if (!value) CancelHint();
}

void TApplication::HintMouseMessage(TControl* control, TMessage&) {
  if (!FShowHint) return;
  TControl* hintControl = ControlWithHint(control);
  // Moves within the same control end here, so they do not restart the pause that is already
  // running. A hint whose time ran out also stays away until the pointer has been elsewhere,
  // because HideTimerExpired leaves FHintControl set.
  if (hintControl == FHintControl) return;
  // Read before CancelHint, which clears the flag: it selects the short pause when a hint was
  // still up.
  bool wasShowing = FHintShowing;
  CancelHint();
  FHintControl = hintControl;
  if (hintControl)
    SetTimer(FUtilityWindow, ShowTimer, static_cast<UINT>(wasShowing ? HintShortPause : HintPause),
             nullptr);
}

void TApplication::HintTimerExpired() {
  // A window timer repeats until killed, and this one is to fire once.
  KillTimer(FUtilityWindow, ShowTimer);
  TPoint p;
  GetCursorPos(&p);
  ActivateHint(p);
}

void TApplication::ActivateHint(TPoint cursorPos) {
  TControl* control = ControlWithHint(FindDragTarget(cursorPos, false));
  if (!control) {
    CancelHint();
    return;
  }
  // Recorded before the control is asked, so a control that refuses its hint is not asked again on
  // every mouse move.
  FHintControl = control;
  THintInfo info;
  info.HintControl = control;
  info.HintPos = {cursorPos.X, cursorPos.Y + 20};
  info.HintMaxWidth = Screen ? Screen->Width() : 1920;
  info.HintColor = HintColor;
  info.CursorPos = control->ScreenToClient(cursorPos);
  info.CursorRect = control->ClientRect();
  info.HideTimeout = HintHidePause;
  info.HintStr = GetShortHint(control->Hint());
  if (control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) != 0 || info.HintStr.empty())
    return;
  // A hint that asks for another window class gets a window of that class.
  if (FHintWindow && FHintWindowType != info.HintWindowType) {
    THintWindow* old = FHintWindow;
    FHintWindow = nullptr;
    old->ReleaseHandle();
    delete old;
  }
  if (!FHintWindow) {
    // A null FHintWindowType stands for the default class and matches the null in a fresh
    // THintInfo, so successive default hints reuse one window.
    FHintWindow = info.HintWindowClass ? info.HintWindowClass(this) : HintWindowClass(this);
    FHintWindowType = info.HintWindowClass ? info.HintWindowType : nullptr;
  }
  FHintWindow->SetColor(info.HintColor);
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  OffsetRect(r, info.HintPos.X, info.HintPos.Y);
  FHintWindow->ActivateHint(r, info.HintStr);
  FHintShowing = true;
  KillTimer(FUtilityWindow, HideTimer);
  // With a HideTimeout of 0 or less the hint stays until CancelHint.
  if (info.HideTimeout > 0) SetTimer(FUtilityWindow, HideTimer, static_cast<UINT>(info.HideTimeout), nullptr);
}

void TApplication::HideTimerExpired() {
  KillTimer(FUtilityWindow, HideTimer);
  if (FHintWindow) FHintWindow->ReleaseHandle();
  FHintShowing = false;
}

void TApplication::CancelHint() {
  // Without a window session there are no timers or handles to release, and only the fields are
  // reset.
  if (WindowSessionRunning() && FUtilityWindow) {
    KillTimer(FUtilityWindow, ShowTimer);
    KillTimer(FUtilityWindow, HideTimer);
    if (FHintWindow) FHintWindow->ReleaseHandle();
  }
  FHintShowing = false;
  FHintControl = nullptr;
}
