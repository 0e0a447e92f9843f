// One look for every scroll bar of the program: a window's own bars and the scroll-bar control
// are laid out by the same rules (ScrollBarParts, NonClient.h) and drawn here.
#pragma once

#include "platform/win/NonClient.h"
#include "platform/win/WinApi.h"

// The parts of a scroll-bar control in `area`, laid out as a window's own bar with the same
// range, page and position (a page of 0 is a thumb of the least length).
TScrollBarParts ScrollBarControlParts(const TRect& area, int min, int max, int page, int pos,
                                      bool enabled, bool vertical);
// Draws a bar's parts: the trough in the scroll-bar colour, the two arrows and a raised thumb in
// the button colour. `pressed` (a request as ScrollBarPartAt gives it; -1 for none) shows that
// part held: a pushed arrow, the track's side darkened, a sunken thumb.
void DrawScrollBar(HDC dc, const TScrollBarParts& parts, bool vertical, bool enabled, int pressed);
