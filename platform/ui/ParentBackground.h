// What a control's parent shows beneath it, for the controls that let their parent show through
// (transparent panels, menus, buttons, check boxes and edits).
#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/ui/Controls.h"

// Paints the parent's face under the control into dc, a context of the control's client area:
// the parent erases and paints itself, with its graphic children, into dc with the origin moved
// to the control's place. The painting is cut to the control's client area, to the parent's
// client area and, when given, to clip (in dc's device units). The parent's double buffering is
// held off meanwhile so that it paints into dc itself. Nothing without a parent or a context.
void PaintParentBackground(TControl* control, HDC dc, HRGN clip = nullptr);
