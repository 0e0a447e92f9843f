// How the pickers size their popup around the item selector.
#pragma once

#include "controls/dropdown/AdvDropDown_ItemSelector.h"

namespace AdvDropDown {

// Whether the selector's items are taller than the room the sized popup leaves them between its
// border, header and footer. Decided from the sizes, as the selector's own bars still show the
// state before the popup was sized.
bool NeedsVerticalBar(TAdvCustomDropDown* dropDown, TAdvCustomItemSelector* selector);

// Widens the sized popup so that the selector's items fit across: by the frame, which lies inside
// the popup (unless DropDownWidth fixes the width), and by the vertical bar when the items are
// taller than the room. Else a horizontal bar shows on items that fit.
void WidenForSelector(TAdvCustomDropDown* dropDown, TAdvCustomItemSelector* selector);

}  // namespace AdvDropDown
