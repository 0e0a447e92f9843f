// Format detection, and the BMP and icon readers and writers.
#include "platform/gdi/ImageCodecs.h"

#include <cstring>

#include "platform/gdi/Dib.h"
#include "platform/gdi/TiffCodec.h"

namespace {

// Low byte first, as BMP and icon files store numbers; bits above the sixteenth are dropped.
void Put16(TBytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(TBytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The DIB header and the rows (bottom row first) of an image, as BMP files and icons hold them.
void PutDib(TBytes& out, const TRasterImage& image, int bitCount, int headerHeight) {
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which round up to 4
  // words, so 16 bytes of which 15 hold pixels.
  size_t rowBytes = static_cast<size_t>((image.Width * bitCount + 31) / 32) * 4;
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(image.Width));
  // Passed apart from image.Height because an icon's header counts the mask rows too, giving twice
  // the height. The size field below counts the colour rows alone.
  Put32(out, static_cast<uint32_t>(headerHeight));
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(bitCount));
  Put32(out, 0);  // BI_RGB
  Put32(out, static_cast<uint32_t>(rowBytes * image.Height));
  Put32(out, 3780);  // 96 pixels per inch
  Put32(out, 3780);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = image.Height - 1; y >= 0; --y) {
    size_t start = out.size();
    for (int x = 0; x < image.Width; ++x) {
      uint32_t p = image.At(x, y);
      // Pixels are 0xAARRGGBB, so the bytes go out as blue, green, red and, at 32 bits, alpha.
      out.push_back(static_cast<uint8_t>(p));
      out.push_back(static_cast<uint8_t>(p >> 8));
      out.push_back(static_cast<uint8_t>(p >> 16));
      if (bitCount == 32) out.push_back(static_cast<uint8_t>(p >> 24));
    }
    // Fills the row up to its padded length with zeros.
    out.resize(start + rowBytes, 0);
  }
}

bool IsPng(const uint8_t* data, size_t size) {
  static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

}  // namespace

TImageFormat DetectImageFormat(const uint8_t* data, size_t size) {
  // Four bytes cover the short signatures; the tests that need more check the size themselves.
  if (data == nullptr || size < 4) return TImageFormat::Unknown;
  if (IsPng(data, size)) return TImageFormat::Png;
  if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return TImageFormat::Jpeg;
  if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) {
    return TImageFormat::Gif;
  }
  if (data[0] == 'B' && data[1] == 'M') return TImageFormat::Bmp;
  // Icon files have no signature text, so three header fields must agree: a zero word, type 1
  // (icon) or 2 (cursor), and at least one entry.
  if (size >= 6 && Le16(data) == 0 && (Le16(data + 2) == 1 || Le16(data + 2) == 2) && Le16(data + 4) > 0) {
    return TImageFormat::Ico;
  }
  // TIFF states its byte order first, II for low byte first and MM for high byte first, and the
  // number 42 follows in that order.
  if ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
      (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42)) {
    return TImageFormat::Tiff;
  }
  return TImageFormat::Unknown;
}

bool DecodeBmpFile(const uint8_t* data, size_t size, TRasterImage& out, int* bitCount) {
  // The 14-byte file header and the smallest DIB header, 12 bytes, must be there before any field
  // is read.
  if (data == nullptr || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return false;
  uint32_t offset = Le32(data + 10);
  size_t header = size - 14;
  const uint8_t* bits = nullptr;
  size_t bitsSize = 0;
  // An offset of zero or one inside the headers means the rows follow the colour table.
  if (offset >= 14 + 12 && offset < size) {
    bits = data + offset;
    bitsSize = size - offset;
  }
  TDibInfo info;
  if (!DecodeDib(data + 14, header, bits, bitsSize, out, info)) return false;
  if (bitCount != nullptr) *bitCount = info.BitCount;
  return true;
}

bool DecodeIcoFile(const uint8_t* data, size_t size, TRasterImage& out, int wantedSize) {
  if (data == nullptr || size < 6 || Le16(data) != 0) return false;
  int type = Le16(data + 2), count = Le16(data + 4);
  // The whole directory must lie inside the buffer, so the loop can read each entry unchecked: 3
  // entries need 54 bytes.
  if ((type != 1 && type != 2) || count == 0 || size < 6 + 16u * count) return false;
  // The entry nearest the wanted size, the largest without one; more colours break ties.
  int best = -1;
  int64_t bestScore = 0;
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = data + 6 + 16 * i;
    // One byte cannot hold 256, so the format writes it as 0.
    int w = e[0] == 0 ? 256 : e[0];
    // In a cursor entry these bytes hold the hot spot and not a colour depth, so cursors all count
    // as 32 bits and tie at equal width.
    int bits = type == 1 ? Le16(e + 6) : 32;
    // Width outweighs usual depths. With 32 wanted, a 32-pixel entry of 8 bits scores 8, and a
    // 48-pixel one of 32 bits scores -16000 + 32 = -15968. On a full tie the earlier entry stays.
    int64_t score = wantedSize > 0 ? -int64_t(std::abs(w - wantedSize)) * 1000 + bits : int64_t(w) * 1000 + bits;
    if (best < 0 || score > bestScore) best = i, bestScore = score;
  }
  const uint8_t* e = data + 6 + 16 * best;
  uint32_t length = Le32(e + 8), offset = Le32(e + 12);
  // Subtracting from size avoids the sum offset + length, which could wrap in 32 bits; the first
  // test keeps the subtraction from going below zero. Twelve bytes cover the header fields read
  // below.
  if (offset >= size || length > size - offset || length < 12) return false;
  const uint8_t* image = data + offset;
  if (IsPng(image, length)) return DecodePngFile(image, length, out);
  // A DIB whose header counts the colour rows and the mask rows together.
  uint32_t headerSize = Le32(image);
  if (headerSize < 12 || headerSize > length) return false;
  // The 12-byte header keeps a 16-bit height at byte 6, the longer ones a 32-bit height at byte 8.
  int32_t doubled = headerSize == 12 ? static_cast<int16_t>(Le16(image + 6)) : static_cast<int32_t>(Le32(image + 8));
  if (doubled <= 1 || doubled % 2 != 0) return false;
  int height = doubled / 2;
  TDibInfo info;
  // The halved height overrides the header's, so that only the colour rows are decoded as picture.
  if (!DecodeDib(image, length, nullptr, 0, out, info, height)) return false;
  // One bit a pixel, padded to 32 bits: a 48-pixel row takes 8 bytes.
  size_t maskRow = static_cast<size_t>((out.Width + 31) / 32) * 4;
  size_t maskStart = info.HeaderBytes + info.RowBytes * static_cast<size_t>(out.Height);
  // Every DIB icon carries its AND mask; one that ends before it is cut short.
  if (maskStart + maskRow * out.Height > length) return false;
  // This comes after the length check, so a file cut short in its mask is refused even when the
  // mask is not applied.
  if (info.BitCount == 32 && info.AlphaUsed) return true;  // alpha says it all
  for (int y = 0; y < out.Height; ++y) {
    // Mask rows are stored bottom first as well, so y = 0 reads the last one.
    const uint8_t* row = image + maskStart + maskRow * static_cast<size_t>(out.Height - 1 - y);
    for (int x = 0; x < out.Width; ++x) {
      // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1. A set bit clears the
      // alpha and leaves the colour.
      if ((row[x >> 3] >> (7 - (x & 7))) & 1) out.At(x, y) &= 0x00FFFFFF;
    }
  }
  return true;
}

bool DecodeImageFile(const uint8_t* data, size_t size, TRasterImage& out, TImageFormat* format) {
  TImageFormat kind = DetectImageFormat(data, size);
  // Set before decoding, so the caller learns the format even when the decoder then fails.
  if (format != nullptr) *format = kind;
  switch (kind) {
    case TImageFormat::Bmp: return DecodeBmpFile(data, size, out);
    case TImageFormat::Png: return DecodePngFile(data, size, out);
    case TImageFormat::Jpeg: return DecodeJpegFile(data, size, out);
    case TImageFormat::Gif: return DecodeGifFile(data, size, 0, out);
    case TImageFormat::Ico: return DecodeIcoFile(data, size, out);
    case TImageFormat::Tiff: return DecodeTiffFile(data, size, out);
    default: return false;
  }
}

TBytes EncodeBmpFile(const TRasterImage& image, int bitCount) {
  // Any depth other than 24 is written as 32.
  if (bitCount != 24) bitCount = 32;
  TBytes out{'B', 'M'};
  size_t rowBytes = static_cast<size_t>((image.Width * bitCount + 31) / 32) * 4;
  // File size, a reserved zero, then where the rows start. A 2 by 2 picture at 24 bits has rows of
  // 8 bytes, so 54 + 16 = 70 bytes in all.
  Put32(out, static_cast<uint32_t>(14 + 40 + rowBytes * image.Height));
  Put32(out, 0);
  Put32(out, 14 + 40);
  PutDib(out, image, bitCount, image.Height);
  return out;
}

TBytes EncodeIcoFile(const std::vector<TRasterImage>& images) {
  TBytes out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(images.size()));
  // The bodies are built first because each directory entry needs the size and offset of its
  // picture.
  std::vector<TBytes> bodies;
  for (const TRasterImage& image : images) {
    TBytes body;
    PutDib(body, image, 32, image.Height * 2);
    size_t maskRow = static_cast<size_t>((image.Width + 31) / 32) * 4;
    for (int y = image.Height - 1; y >= 0; --y) {
      TBytes row(maskRow, 0);
      for (int x = 0; x < image.Width; ++x) {
        // Only fully transparent pixels are masked out; an alpha of 1 already counts as visible.
        if ((image.At(x, y) >> 24) == 0) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
      }
      body.insert(body.end(), row.begin(), row.end());
    }
    bodies.push_back(std::move(body));
  }
  // The first body follows the whole directory: with two images that is 6 + 32 = 38.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    // A size of 256 or more is written as 0, which DecodeIcoFile reads back as 256.
    out.push_back(static_cast<uint8_t>(images[i].Width >= 256 ? 0 : images[i].Width));
    out.push_back(static_cast<uint8_t>(images[i].Height >= 256 ? 0 : images[i].Height));
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<uint32_t>(bodies[i].size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(bodies[i].size());
  }
  for (const TBytes& body : bodies) out.insert(out.end(), body.begin(), body.end());
  return out;
}
