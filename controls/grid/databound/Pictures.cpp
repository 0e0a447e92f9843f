// The picture decoders of the data-bound grid's picture cells. A BLOB is outside input: every
// read is bounded by its size, and bytes that cannot be shown raise EInvalidGraphic. Only the
// drawing layer is used, so the decoders are fuzzed on their own.
#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Graphic.h"
#include "platform/gdi/Jpeg.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/rtl/Streams.h"

namespace {

constexpr int kSignatureMinimum = 44;
// How far past a database OLE header the picture's own signature is looked for.
constexpr int kOleScanLimit = 512;

std::unique_ptr<TGraphic, TObjectFree> GraphicFor(const uint8_t* b, int64_t size) {
  uint32_t first = 0;
  std::memcpy(&first, b, 4);
  uint16_t second = 0;
  std::memcpy(&second, b + 2, 2);
  if (b[0] == 'B' && b[1] == 'M') return std::unique_ptr<TGraphic, TObjectFree>(new TBitmap);
  if (b[0] == 0xFF && b[1] == 0xD8) return std::unique_ptr<TGraphic, TObjectFree>(new TJPEGImage);
  // Metafiles have no graphic class here: they take the invalid-picture path.
  const bool metafile = first == 0x9AC6CDD7u || (first == 1 && size >= 44 && std::memcmp(b + 40, " EMF", 4) == 0);
  if (!metafile && second == 1) return std::unique_ptr<TGraphic, TObjectFree>(new TIcon);
  return nullptr;
}

void LoadInto(TPicture* picture, TGraphic* graphic, TStream* stream) {
  graphic->LoadFromStream(stream);
  if (!graphic->Empty()) picture->Assign(graphic);
}

}  // namespace

namespace DBAdvGrid {

void LoadSignaturePicture(TStream* stream, TPicture* picture) {
  picture->SetGraphic(nullptr);
  const int64_t size = stream->Size();
  if (size == 0) return;
  uint8_t head[kSignatureMinimum] = {};
  stream->SetPosition(0);
  if (size < kSignatureMinimum || stream->Read(head, kSignatureMinimum) != kSignatureMinimum)
    throw EInvalidGraphic(u"Invalid image");
  auto graphic = GraphicFor(head, size);
  if (!graphic) throw EInvalidGraphic(u"Invalid image");
  stream->SetPosition(0);
  graphic->LoadFromStream(stream);
  picture->Assign(graphic.get());
}

void LoadColumnPicture(TStream* stream, TPicture* picture) {
  picture->SetGraphic(nullptr);
  const int64_t size = stream->Size();
  if (size <= 2) return;
  // The header and the stretch the OLE signature scan may look at, never past the end.
  const int64_t headSize = std::min<int64_t>(size, 2 + kOleScanLimit);
  std::vector<uint8_t> b(static_cast<size_t>(headSize));
  stream->SetPosition(0);
  stream->ReadBuffer(b.data(), static_cast<int32_t>(headSize));
  stream->SetPosition(0);
  if (b[0] == 0x15 && b[1] == 0x1C) {
    for (int64_t i = 2; i + 1 < headSize; ++i) {
      const bool jpeg = b[i] == 0xFF && b[i + 1] == 0xD8;
      const bool bitmap = b[i] == 'B' && b[i + 1] == 'M';
      const bool gif = b[i] == 'G' && b[i + 1] == 'I';
      if (!jpeg && !bitmap && !gif) continue;
      // No GIF decoder is wanted here: the picture cannot be shown.
      if (gif) throw EInvalidGraphic(u"Invalid image");
      stream->SetPosition(i);
      if (bitmap) {
        TBitmap loaded;
        LoadInto(picture, &loaded, stream);
      } else {
        TJPEGImage loaded;
        LoadInto(picture, &loaded, stream);
      }
      return;
    }
  } else if (b[0] == 'G' && b[1] == 'I') {
    // A GIF without header: shown as nothing.
  } else if (b[0] == 0xFF && b[1] == 0xD8) {
    TJPEGImage loaded;
    LoadInto(picture, &loaded, stream);
  } else {
    TPicture loaded;
    loaded.LoadFromStream(stream);
    if (loaded.Graphic() && !loaded.Graphic()->Empty()) picture->Assign(&loaded);
  }
}

}  // namespace DBAdvGrid
