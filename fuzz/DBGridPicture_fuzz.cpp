// A BLOB's bytes decoded the two ways a data-bound grid's picture cells decode them: as a picture
// column (database OLE header, JPEG, GIF, any picture kind) and as a graphic field (by signature).
// Either gives a picture, shows nothing, or refuses with an error of the class library (which the
// grid turns into its invalid picture); nothing else may escape.
#include <cstddef>
#include <cstdint>

#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/gdi/Graphic.h"
#include "platform/rtl/Streams.h"

namespace {

void Decode(void (*load)(TStream*, TPicture*), const uint8_t* data, size_t size) {
  TMemoryStream stream;
  if (size > 0) stream.Write(data, static_cast<int32_t>(size));
  TPicture picture;
  try {
    load(&stream, &picture);
  } catch (const Exception&) {
    return;
  }
  // A shown picture has a size; nothing shown has none.
  if (picture.Graphic() && !picture.Graphic()->Empty() &&
      (picture.Width() <= 0 || picture.Height() <= 0))
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Decode(DBAdvGrid::LoadColumnPicture, data, size);
  Decode(DBAdvGrid::LoadSignaturePicture, data, size);
  return 0;
}
