// The visual-style functions the drop-down's arrow paints with: the component library's one
// binder, so every control sees the same (here: never active) theme.
#pragma once

#include "controls/graphics/AdvXPVS.h"

namespace ATXPVS {

inline const AdvXPVS::TThemeBinder& ThemeBinder() { return AdvXPVS::ThemeBinder(); }

}  // namespace ATXPVS
