/*
 * Follows the mouse over an edit's button faces and passes the focus on after a press. The window
 * does not own the control that is to get the focus: SetFocusControl asks for notice of its
 * removal, and Notification then clears the pointer that FocusAfterPress relies on.
 */
#include "controls/common/EditButtonWindow.h"

#include "controls/common/AsgCtl3D.h"

// --- The face ------------------------------------------------------------------------------------

void TEditButtonFace::SetIsWinXP(bool value) {
  FIsWinXP = value;
  Invalidate();
}

void TEditButtonFace::Dispatch(TMessage& message) {
  // LParam 0: the mouse itself, not one of the face's own children.
  if ((message.Msg == CM_MOUSEENTER || message.Msg == CM_MOUSELEAVE) && message.LParam == 0) {
    // Set before the base class gets the message, so its handling already sees the new state.
    FHot = message.Msg == CM_MOUSEENTER;
    Invalidate();
  }
  TSpeedButton::Dispatch(message);
}

// --- The window ----------------------------------------------------------------------------------

TEditButtonWindow::TEditButtonWindow(TComponent* owner) : TWinControl(owner) {
  TControlStyle style = ControlStyle();
  style >> csAcceptsControls >> csSetCaption;
  style << csOpaque;
  SetControlStyle(style);
}

void TEditButtonWindow::SetFocusControl(TWinControl* value) {
  FFocusControl = value;
  if (value) value->FreeNotification(this);
}

void TEditButtonWindow::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && component == FFocusControl) FFocusControl = nullptr;
}

void TEditButtonWindow::SetCtl3D(bool value) { AsgCtl3D::Change(this, FCtl3D, value); }

void TEditButtonWindow::FocusAfterPress() {
  // A FocusControl that already has the focus fails this test too, so the window then takes the
  // focus if it is a tab stop.
  if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() &&
      !FFocusControl->Focused()) {
    FFocusControl->SetFocus();
  } else if (TabStop() && !Focused() && CanFocus()) {
    SetFocus();
  }
}
