// The drag in progress, held by its source control (TControl::BeginDrag): the drag object, the
// threshold still to go, the control under the pointer and its answer.
#pragma once

#include <memory>

#include "platform/ui/DragObject.h"
#include "platform/gdi/WinTypes.h"

class TDragOperation {
 public:
  // `object` is the program's own when OnStartDrag gave one; otherwise a drag of the source is
  // made and kept here.
  TDragOperation(TControl* source, TDragObject* object, TPoint start, int threshold, bool immediate);
  ~TDragOperation();
  TDragOperation(const TDragOperation&) = delete;
  TDragOperation& operator=(const TDragOperation&) = delete;

  // The pointer moved to a screen point: past the threshold the control under it is asked.
  void MoveTo(TPoint screen);
  // Ends over the control under the pointer: the target that took the drop (nullptr when none)
  // and the drop point in its client area.
  TControl* Finish(bool drop, TPoint& at);
  // A control that goes is no longer asked.
  void Forget(TControl* control);

 private:
  TObject* Source() const;
  TControl* Ask(TControl* target, TPoint screen, TDragState state);
  void ShowCursor();

  TControl* FSource;
  TDragObject* FObject;
  std::unique_ptr<TDragObject> FOwnObject;
  TPoint FStart;
  int FThreshold;
  bool FActive;
  TPoint FPos;
  TControl* FTarget = nullptr;
  bool FAccepted = false;
};
