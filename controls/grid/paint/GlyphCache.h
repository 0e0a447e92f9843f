// The program's glyph pictures the grid paints in many cells (check boxes, radio buttons, node
// boxes, the filter mark), each made once from its resource and kept for the program's life, so
// painting a screen of cells does not build a picture per cell.
#pragma once

#include "platform/rtl/Types.h"

class TBitmap;

namespace AdvGridGlyphs {

// The glyph of that resource name; null when the program has no such picture.
TBitmap* Glyph(const String& name);

}  // namespace AdvGridGlyphs
