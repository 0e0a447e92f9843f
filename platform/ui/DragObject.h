// The class library's drag and drop between controls of the program: what a drag carries (the
// drag object), how a control starts one (DragMode, DragKind) and the events of the source and
// of the controls it passes over.
//
// A drag starts with BeginDrag (by itself when DragMode is dmAutomatic and the left button goes
// down); OnStartDrag may hand over a drag object of the program's own. Once the pointer has gone
// the threshold, every control under it is asked through DragOver (OnDragOver) whether it takes
// the drag, and the cursor shows the answer. Releasing the button over a control that took it
// drops there (DragDrop, OnDragDrop); the source then hears OnEndDrag with that target, or with
// none after Escape, a refused drop or a release before the drag began.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/rtl/Object.h"
#include "platform/ui/ControlTypes.h"

class TControl;

enum TDragMode : uint8_t { dmManual, dmAutomatic };
// dkDock is kept and never acted on: nothing docks here (ControlTypes.h); a control set to it
// starts no drag at all.
enum TDragKind : uint8_t { dkDrag, dkDock };

// What is dragged. A program may derive its own and give it from OnStartDrag; the targets then
// get it as their Source.
class TDragObject : public TObject {
 public:
  ~TDragObject() override = default;
  // The cursor over a control that takes the drag (accepted) or refuses it.
  virtual TCursor GetDragCursor(bool accepted, int x, int y);
  // Whether the drop ended over a control that took it (set when the drag ends).
  bool Dropped() const { return FDropped; }

 private:
  friend class TDragOperation;
  bool FDropped = false;
};

// The drag of a control: the targets get the control itself as their Source.
class TDragControlObject : public TDragObject {
 public:
  explicit TDragControlObject(TControl* control) : FControl(control) {}
  TControl* Control() const { return FControl; }
  // The source control's DragCursor where taken, the no-drop cursor elsewhere.
  TCursor GetDragCursor(bool accepted, int x, int y) override;

 private:
  TControl* FControl;
};

using TStartDragEvent = std::function<void(TObject* sender, TDragObject*& dragObject)>;
using TDragOverEvent = std::function<void(TObject* sender, TObject* source, int x, int y,
                                          TDragState state, bool& accept)>;
using TDragDropEvent = std::function<void(TObject* sender, TObject* source, int x, int y)>;
// TEndDragEvent (sender, target or nullptr, x, y) is in ControlTypes.h with the docking events.

// The drag threshold when BeginDrag is given none, in pixels.
constexpr int kDefaultDragThreshold = 5;
