// TIFF through libtiff, read from memory. The first directory is decoded through libtiff's RGBA
// interface, which covers every photometric kind, bit depth, strip and tile layout and coding that
// the library itself knows. Its messages go to handlers of this one read, never to stderr.
#include "platform/gdi/TiffCodec.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/gdi/ImageCodecs.h"

namespace {

// The file as libtiff's client procedures read it.
struct TMemoryFile {
  const uint8_t* Data;
  size_t Size;
  size_t Position;
};

tmsize_t Read(thandle_t handle, void* buffer, tmsize_t length) {
  auto* file = static_cast<TMemoryFile*>(handle);
  if (length <= 0) return 0;
  size_t count = std::min(static_cast<size_t>(length), file->Size - file->Position);
  std::memcpy(buffer, file->Data + file->Position, count);
  file->Position += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t Write(thandle_t, void*, tmsize_t) { return 0; }

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<TMemoryFile*>(handle);
  uint64_t base = whence == SEEK_CUR ? file->Position : whence == SEEK_END ? file->Size : 0;
  // libtiff passes negative moves as wrapped unsigned numbers.
  uint64_t target = base + offset;
  if (target > file->Size) return static_cast<toff_t>(-1);
  file->Position = static_cast<size_t>(target);
  return target;
}

int Close(thandle_t) { return 0; }

toff_t Size(thandle_t handle) { return static_cast<TMemoryFile*>(handle)->Size; }

int NoMap(thandle_t, void**, toff_t*) { return 0; }

void NoUnmap(thandle_t, void*, toff_t) {}

// Errors make the read fail by their return value; the message itself is of no use to a caller
// that only asks whether the bytes are a picture.
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Codings like CCITT fax and LZW stand for many pixels a byte, but no picture of a few bytes is
// millions of pixels: a damaged size field is refused before memory is set aside for it.
constexpr int64_t kPixelsPerByte = 1 << 15;
constexpr tmsize_t kMaxLibraryAllocation = 256 * 1024 * 1024;

struct TOptions {
  TIFFOpenOptions* Value = TIFFOpenOptionsAlloc();
  TOptions() {
    TIFFOpenOptionsSetMaxSingleMemAlloc(Value, kMaxLibraryAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(Value, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(Value, Quiet, nullptr);
  }
  ~TOptions() { TIFFOpenOptionsFree(Value); }
  TOptions(const TOptions&) = delete;
  TOptions& operator=(const TOptions&) = delete;
};

struct TTiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// libtiff hands back premultiplied alpha; the raster keeps it straight.
uint32_t StraightArgb(uint32_t abgr) {
  uint32_t r = TIFFGetR(abgr), g = TIFFGetG(abgr), b = TIFFGetB(abgr), a = TIFFGetA(abgr);
  if (a == 0) return 0;
  if (a < 255) {
    r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
    g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
    b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
  }
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Whether every value of the first directory of a classic TIFF lies inside the file. libtiff
// drops a tag whose data it cannot read and carries on (a palette image then reads as grey), so a
// cut file would otherwise pass as a picture. BigTIFF is left to libtiff.
bool DirectoryInsideFile(const uint8_t* data, size_t size) {
  const bool intel = data[0] == 'I';
  auto get16 = [&](size_t at) -> uint32_t {
    return intel ? data[at] | data[at + 1] << 8 : data[at] << 8 | data[at + 1];
  };
  auto get32 = [&](size_t at) -> uint64_t {
    return intel ? get16(at) | uint64_t(get16(at + 2)) << 16 : uint64_t(get16(at)) << 16 | get16(at + 2);
  };
  if (get16(2) != 42) return true;
  const uint64_t directory = get32(4);
  if (directory + 2 > size) return false;
  const uint64_t count = get16(directory);
  if (directory + 2 + count * 12 + 4 > size) return false;
  // Bytes per value of each field type (0: a type of no known size, left to libtiff).
  static const uint8_t kTypeSize[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
  for (uint64_t i = 0; i < count; ++i) {
    const size_t entry = directory + 2 + i * 12;
    const uint32_t type = get16(entry + 2);
    const uint64_t bytes = (type < sizeof kTypeSize ? kTypeSize[type] : 0) * get32(entry + 4);
    if (bytes > 4 && get32(entry + 8) + bytes > size) return false;
  }
  return true;
}

}  // namespace

bool DecodeTiffFile(const uint8_t* data, size_t size, TRasterImage& out) {
  if (data == nullptr || size < 8 || DetectImageFormat(data, size) != TImageFormat::Tiff ||
      !DirectoryInsideFile(data, size)) {
    return false;
  }
  TMemoryFile file{data, size, 0};
  TOptions options;
  // "m": read through the procedures above, never through a mapping of them.
  std::unique_ptr<TIFF, TTiffCloser> tiff(TIFFClientOpenExt("picture", "rm", &file, Read, Write, Seek, Close, Size,
                                                            NoMap, NoUnmap, options.Value));
  if (!tiff) return false;
  uint32_t width = 0, height = 0;
  if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) ||
      !ImageSizePlausible(width, height, size, kPixelsPerByte)) {
    return false;
  }
  char reason[1024];
  if (!TIFFRGBAImageOK(tiff.get(), reason)) return false;
  TRasterImage image;
  image.Resize(static_cast<int>(width), static_cast<int>(height));
  if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, image.Argb.data(), ORIENTATION_TOPLEFT, 1)) return false;
  for (uint32_t& p : image.Argb) p = StraightArgb(p);
  out = std::move(image);
  return true;
}
