// The drop shadow a top-level window casts when its class asks for one (CS_DROPSHADOW): a strip
// along its right edge and one along its bottom edge, each starting a strip's width in from the
// near corner, that darken what lies beneath. No compositor draws it here, so the back ends paint
// it from what the screen shows below the window, as toolkits without one do.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/WinTypes.h"

class TWindow;

// The strips' width in pixels.
constexpr int DropShadowSize = 4;

// Whether the window casts a drop shadow now: a shown top-level window whose class has
// CS_DROPSHADOW.
bool CastsDropShadow(const TWindow* window);
// The two strips beside a window rectangle (the same coordinates as the rectangle).
std::vector<TRect> DropShadowStrips(const TRect& windowRect);
// How far (1 to DropShadowSize) a point lies in the shadow of a window rectangle, 1 next to the
// window; 0 outside the shadow.
int DropShadowDepth(const TRect& windowRect, TPoint point);
// The colour (0x00RRGGBB) the shadow shows at a depth over a colour beneath: darkest next to the
// window, fading outwards.
uint32_t ShadePixel(uint32_t rgb, int depth);
// What the program's own top-level windows show at a screen point (0x00RRGGBB), from the window
// below `above` down (nullptr: from the top): the first shown window there, blended with what
// lies below where it is layered, and the drop shadows cast over it. False where none of them
// lies (the colour is then black).
bool ComposedScreenPixel(const TWindow* above, TPoint screen, uint32_t& rgb);
