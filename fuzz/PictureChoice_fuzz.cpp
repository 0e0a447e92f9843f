// A picture loaded from a stream, its kind chosen by its first bytes: the graphic made for the
// kind they announce decodes the rest or refuses it with the graphic error. A loaded picture is
// of the kind its header announced, and saved and loaded again it keeps its size. Seed it with
// tests/platform/gdi/fixtures.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Graphic.h"
#include "platform/gdi/ImageCodecs.h"
#include "platform/gdi/Jpeg.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/rtl/Streams.h"

namespace {

bool OfKind(TGraphic* graphic, TImageFormat format) {
  switch (format) {
    case TImageFormat::Bmp: return dynamic_cast<TBitmap*>(graphic) != nullptr;
    case TImageFormat::Ico: return dynamic_cast<TIcon*>(graphic) != nullptr;
    case TImageFormat::Jpeg: return dynamic_cast<TJPEGImage*>(graphic) != nullptr;
    case TImageFormat::Png: return dynamic_cast<TPngImage*>(graphic) != nullptr;
    case TImageFormat::Gif: return dynamic_cast<TGIFImage*>(graphic) != nullptr;
    default: return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream stream;
  stream.Write(data, static_cast<int32_t>(size));
  stream.SetPosition(0);
  TPicture picture;
  try {
    picture.LoadFromStream(&stream);
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  if (!OfKind(picture.Graphic(), DetectImageFormat(data, size))) __builtin_trap();
  const int width = picture.Width(), height = picture.Height();
  TMemoryStream saved;
  picture.SaveToStream(&saved);
  saved.SetPosition(0);
  TPicture again;
  again.LoadFromStream(&saved);
  if (again.Width() != width || again.Height() != height) __builtin_trap();
  return 0;
}
