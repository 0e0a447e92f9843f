// The drag in progress: the threshold, asking the controls under the pointer, the cursor that
// shows their answer, and the drop.
#include "platform/ui/DragOperation.h"

#include <cstdlib>

#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"

// Follows one drag from the press to its end. Each pointer move goes through MoveTo, which finds
// the control under the pointer, tells the old target that the drag left it, asks the new one and
// shows the cursor. FTarget and FAccepted keep the latest target and its answer between calls, and
// Finish uses them to drop or refuse. Forget has to clear them when that control goes.
TControl* FindDragTarget(TPoint screenPos, bool allowDisabled);

TCursor TDragObject::GetDragCursor(bool accepted, int, int) {
  return accepted ? crDrag : crNoDrop;
}

TCursor TDragControlObject::GetDragCursor(bool accepted, int, int) {
  return accepted ? FControl->DragCursor : crNoDrop;
}

TDragOperation::TDragOperation(TControl* source, TDragObject* object, TPoint start, int threshold,
                               bool immediate)
    : FSource(source), FObject(object), FStart(start), FThreshold(threshold), FActive(immediate),
      FPos(start) {
  // Without an object from the program the operation makes and owns one. This must come before
  // MoveTo, whose questions and cursor read FObject.
  if (!FObject) {
    FOwnObject = std::make_unique<TDragControlObject>(source);
    FObject = FOwnObject.get();
  }
  if (FActive) MoveTo(start);
}

TDragOperation::~TDragOperation() = default;

// The targets get the dragged control itself for a drag of a control, else the drag object.
TObject* TDragOperation::Source() const {
  if (auto* control = dynamic_cast<TDragControlObject*>(FObject)) return control->Control();
  return FObject;
}

TControl* TDragOperation::Ask(TControl* target, TPoint screen, TDragState state) {
  const TPoint p = target->ScreenToClient(screen);
  bool accept = false;
  target->DragOver(Source(), p.X, p.Y, state, accept);
  return accept ? target : nullptr;
}

void TDragOperation::MoveTo(TPoint screen) {
  FPos = screen;
  if (!FActive) {
    // Either axis alone can start the drag: with a threshold of 5, a move of (4, 4) still waits
    // and (5, 0) begins.
    if (std::abs(screen.X - FStart.X) < FThreshold && std::abs(screen.Y - FStart.Y) < FThreshold)
      return;
    FActive = true;
  }
  TControl* target = FindDragTarget(screen, false);
  if (target != FTarget) {
    if (FTarget) Ask(FTarget, screen, dsDragLeave);
    FTarget = target;
    FAccepted = FTarget && Ask(FTarget, screen, dsDragEnter);
  } else if (FTarget) {
    FAccepted = Ask(FTarget, screen, dsDragMove) != nullptr;
  }
  ShowCursor();
}

void TDragOperation::ShowCursor() {
  if (!Screen) return;
  TPoint p = FTarget ? FTarget->ScreenToClient(FPos) : FPos;
  ::SetCursor(Screen->Cursors(FObject->GetDragCursor(FAccepted, p.X, p.Y)));
}

TControl* TDragOperation::Finish(bool drop, TPoint& at) {
  at = {0, 0};
  if (!FActive || !FTarget) return nullptr;
  TControl* target = FTarget;
  const bool accepted = drop && FAccepted;
  FTarget = nullptr;
  // The target hears that the drag left it even when a drop follows; FAccepted was read before,
  // and this answer is ignored.
  Ask(target, FPos, dsDragLeave);
  if (!accepted) return nullptr;
  at = target->ScreenToClient(FPos);
  FObject->FDropped = true;
  target->DragDrop(Source(), at.X, at.Y);
  return target;
}

void TDragOperation::Forget(TControl* control) {
  if (FTarget == control) {
    FTarget = nullptr;
    FAccepted = false;
  }
}
