/*
 * Draws a control's backdrop by sending its parent erase and paint messages aimed at the control's
 * own context, whose clip and origin are changed only between SaveDC and RestoreDC.
 */
#include "platform/ui/ParentBackground.h"

#include "platform/gdi/Gdi.h"
#include "platform/win/Messages.h"

void PaintParentBackground(TControl* control, HDC dc, HRGN clip) {
  TWinControl* parent = control != nullptr ? control->Parent() : nullptr;
  if (parent == nullptr || dc == nullptr) return;
  const bool buffered = parent->DoubleBuffered();
  parent->SetDoubleBuffered(false);
  const int saved = SaveDC(dc);
  if (clip != nullptr) ExtSelectClipRgn(dc, clip, RGN_AND);
  IntersectClipRect(dc, 0, 0, control->Width(), control->Height());
  const TRect parentClient = parent->ClientRect();
  // Cut before the origin moves, because this rectangle is in the control's coordinates.
  IntersectClipRect(dc, parentClient.Left - control->Left(), parentClient.Top - control->Top(),
                    parentClient.Right - control->Left(), parentClient.Bottom - control->Top());
  TPoint viewport;
  GetViewportOrgEx(dc, &viewport);
  // With Left 10 and an origin of 0, the parent's x 10 lands on the control's x 0.
  SetViewportOrgEx(dc, viewport.X - control->Left(), viewport.Y - control->Top(), nullptr);
  parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  RestoreDC(dc, saved);
  parent->SetDoubleBuffered(buffered);
}
