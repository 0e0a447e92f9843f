// The glyph pictures made once per name (paint/GlyphCache.h).
#include <memory>
#include <unordered_map>

#include "controls/grid/paint/GlyphCache.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ProgramResources.h"

namespace AdvGridGlyphs {

TBitmap* Glyph(const String& name) {
  // Kept until the program ends (never destroyed after the drawing system has gone); the GUI
  // thread alone paints.
  static auto* glyphs = new std::unordered_map<String, std::unique_ptr<TBitmap>>();
  auto found = glyphs->find(name);
  if (found != glyphs->end()) return found->second.get();
  std::unique_ptr<TBitmap> bitmap;
  TRasterImage image;
  if (FindResourceImage(name, image)) {
    bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromRaster(image);
  }
  return glyphs->emplace(name, std::move(bitmap)).first->second.get();
}

}  // namespace AdvGridGlyphs
