// How the pickers size their popup around the item selector.
#pragma once

#include "controls/dropdown/AdvDropDown_ItemSelector.h"

namespace AdvDropDown {

// Whether the selector's items are taller than the room the sized popup leaves them between its
// border, header and footer. Decided from the sizes, as the selector's own bars still show the
// state before the popup was sized.
bool NeedsVerticalBar(TAdvCustomDropDown* dropDown, TAdvCustomItemSelector* selector);

}  // namespace AdvDropDown

namespace AdvDropDown {

// Shows the selector's scroll bars again for its present size. Bars that both showed keep each
// other on (each narrows the room the other measures), even when the selector has grown to
// hold its items whole.
void RefreshScrollBars(TAdvCustomItemSelector* selector);

}  // namespace AdvDropDown
