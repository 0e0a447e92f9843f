// TControl's drag and drop: starting and ending a drag of the control, the pointer and the
// Escape key while it runs, and the overridable steps that fire the drag events.
#include "platform/ui/Controls.h"
#include "platform/ui/DragOperation.h"

void TControl::BeginDrag(bool immediate, int threshold) {
  if (FDrag || DragKind != dkDrag || ComponentState().Contains(csDesigning)) return;
  TDragObject* object = nullptr;
  DoStartDrag(object);
  if (FDrag) return;  // OnStartDrag began it already
  // The threshold counts from where the pointer was for the message being handled (the press),
  // not from wherever it has got to since.
  const TPoint start = GetMessagePos();
  FDrag = std::make_unique<TDragOperation>(this, object, start,
                                           threshold < 0 ? kDefaultDragThreshold : threshold,
                                           immediate);
  SetMouseCapture(true);
}

void TControl::EndDrag(bool drop) {
  if (!FDrag) return;
  // The drag is over before any handler runs: a handler may start another or free this control.
  std::unique_ptr<TDragOperation> drag = std::move(FDrag);
  if (MouseCapture()) SetMouseCapture(false);
  TPoint at;
  TControl* target = drag->Finish(drop, at);
  drag.reset();
  if (!target) DragCanceled();
  DoEndDrag(target, at.X, at.Y);
}

bool TControl::DragMouseMessage(TMessage& message) {
  if (!FDrag) return false;
  switch (message.Msg) {
    case WM_MOUSEMOVE: FDrag->MoveTo(ClientToScreen(message.Pos())); break;
    case WM_LBUTTONUP:
      FControlState >> csLButtonDown;
      FDrag->MoveTo(ClientToScreen(message.Pos()));
      if (FDrag) EndDrag(true);
      break;
    default: break;  // the other buttons do nothing while dragging
  }
  return true;
}

void TControl::DoStartDrag(TDragObject*& dragObject) {
  if (OnStartDrag) OnStartDrag(this, dragObject);
}

void TControl::DoEndDrag(TObject* target, int x, int y) {
  if (OnEndDrag) OnEndDrag(this, target, x, y);
}

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  accept = false;
  if (!OnDragOver) return;
  accept = true;
  OnDragOver(this, source, x, y, state, accept);
}

void TControl::DragDrop(TObject* source, int x, int y) {
  if (OnDragDrop) OnDragDrop(this, source, x, y);
}

bool TControl::CanResize(int& newWidth, int& newHeight) {
  bool resize = true;
  if (OnCanResize) OnCanResize(this, newWidth, newHeight, resize);
  return resize;
}

// Escape reaches the window holding the capture (TApplication::IsKeyMsg): it cancels the drag of
// the control that holds it.
bool CancelDragByKey(UINT message, WPARAM key) {
  if (message != CN_KEYDOWN || key != VK_ESCAPE) return false;
  TControl* source = GetCaptureControl();
  if (!source || !source->Dragging()) return false;
  source->EndDrag(false);
  return true;
}
