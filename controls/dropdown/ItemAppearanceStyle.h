// The item colours each component style preset gives the pickers' item appearance.
#pragma once

#include "controls/dropdown/AdvDropDown_ItemSelector.h"

namespace AdvDropDown {

// Nothing without an appearance; preset 8 and presets above 15 change nothing.
void SetItemAppearanceStyle(TItemAppearance* appearance, TStylePreset preset);

}  // namespace AdvDropDown
