// The size a popup shows; where it shows is the platform's popup placement.
#include <algorithm>

#include "controls/dropdown/AdvDropDown.h"

namespace AdvDropDown {

TSize ShownPopupSize(TSize computed, int rememberedWidth, int rememberedHeight) {
  TSize size = computed;
  if (rememberedWidth != -1) size.cx = rememberedWidth;
  if (rememberedHeight != -1) size.cy = rememberedHeight;
  return {std::max(size.cx, kMinPopupWidth), std::max(size.cy, kMinPopupHeight)};
}

}  // namespace AdvDropDown
