// Images, bitmaps and image attributes of the GDI+ flat API, and drawing images.
#include <cairo.h>

#include <cmath>
#include <cstring>

#include "platform/gdi/GdiPlusObjects.h"
#include "platform/gdi/ImageCodecs.h"
#include "platform/gdi/RasterDraw.h"
#include "platform/gdi/TiffCodec.h"

namespace {

GpPixelFormat BmpPixelFormat(int bits, const TRasterImage& image) {
  switch (bits) {
    case 1: return PixelFormat1bppIndexed;
    case 4: return PixelFormat4bppIndexed;
    case 8: return PixelFormat8bppIndexed;
    case 16: return PixelFormat16bppRGB555;
    case 24: return PixelFormat24bppRGB;
    // Depths not listed above, 32 among them, count as having alpha only if some transparency was
    // found in the decoded picture.
    default: return image.HasTransparency() ? PixelFormat32bppARGB : PixelFormat32bppRGB;
  }
}

// Byte 25 of a PNG is its colour type, after 8 bytes of signature, 8 of chunk length and name, 8
// of width and height and 1 of bit depth. Data too short to have it is treated as colour with
// alpha.
GpPixelFormat PngPixelFormat(const TBytes& data) {
  switch (data.size() > 25 ? data[25] : 6) {
    // Grey and palette pictures are reported as 8-bit indexed whatever their real bit depth.
    case 0: case 3: return PixelFormat8bppIndexed;
    case 2: return PixelFormat24bppRGB;
    default: return PixelFormat32bppARGB;
  }
}

// Decodes any supported file into a new image; null for unknown or damaged data.
template <class T>
T* Decode(const TBytes& data) {
  TRasterImage image;
  GUID format;
  GpPixelFormat pixels;
  // Every branch yields the same kind of raster; format and pixels only record what the file held.
  // They still matter later: a picture marked as indexed, such as any GIF, is refused by
  // GdipGetImageGraphicsContext.
  switch (DetectImageFormat(data.data(), data.size())) {
    case TImageFormat::Bmp: {
      int bits = 0;
      if (!DecodeBmpFile(data.data(), data.size(), image, &bits)) return nullptr;
      format = ImageFormatBMP;
      pixels = BmpPixelFormat(bits, image);
      break;
    }
    case TImageFormat::Png:
      if (!DecodePngFile(data.data(), data.size(), image)) return nullptr;
      format = ImageFormatPNG;
      pixels = PngPixelFormat(data);
      break;
    case TImageFormat::Jpeg:
      if (!DecodeJpegFile(data.data(), data.size(), image)) return nullptr;
      format = ImageFormatJPEG;
      pixels = PixelFormat24bppRGB;
      break;
    case TImageFormat::Gif:
      if (!DecodeGifFile(data.data(), data.size(), 0, image)) return nullptr;
      format = ImageFormatGIF;
      pixels = PixelFormat8bppIndexed;
      break;
    case TImageFormat::Ico:
      if (!DecodeIcoFile(data.data(), data.size(), image)) return nullptr;
      format = ImageFormatIcon;
      pixels = PixelFormat32bppARGB;
      break;
    case TImageFormat::Tiff:
      if (!DecodeTiffFile(data.data(), data.size(), image)) return nullptr;
      format = ImageFormatTIFF;
      pixels = image.HasTransparency() ? PixelFormat32bppARGB : PixelFormat24bppRGB;
      break;
    default: return nullptr;
  }
  // The object is made only after decoding has succeeded, so the early returns have nothing to
  // free. The caller owns the result.
  auto* made = new T;
  made->Surface = RasterToSurface(image);
  made->RawFormat = format;
  made->PixelFormat = pixels;
  return made;
}

// The type of the out pointer selects whether an image or a bitmap is made. The out pointer is
// cleared before reading, so a failed read or decode leaves it null; only refused arguments leave
// it untouched.
template <class T>
GpStatus Load(IStream* stream, T** out) {
  if (stream == nullptr || out == nullptr) return InvalidParameter;
  *out = nullptr;
  // The stream is held only while it is read.
  stream->AddRef();
  TBytes data;
  bool read = ReadWholeStream(stream, data);
  // All bytes are in data by now, so the stream is let go before the decoding, on success and
  // failure alike.
  stream->Release();
  if (!read) return Win32Error;
  *out = Decode<T>(data);
  return *out != nullptr ? Ok : UnknownImageFormat;
}

// Neither the position nor the surface is checked here. Callers keep x and y within the image,
// flush the surface before touching its memory and mark it dirty after writing. The pixel is 32
// bits with alpha on top and colours already multiplied by it.
uint32_t* PixelAt(GpImage* image, int x, int y) {
  auto* data = cairo_image_surface_get_data(image->Surface);
  int stride = cairo_image_surface_get_stride(image->Surface);
  // The stride counts bytes, so the row is found on the byte pointer and x is added only after the
  // cast to whole pixels.
  return reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride) + x;
}

// The image's pixels with the colour key's range made transparent.
cairo_surface_t* KeyedCopy(GpImage* image, const GpImageAttributes& attributes) {
  TRasterImage raster = SurfaceToRaster(image->Surface);
  // A pixel matches only if red, green and blue each lie within their own limits, both ends
  // included. With limits of 10 and 20 on each channel, (15, 15, 20) matches and (15, 15, 21) does
  // not. The alpha of the keys plays no part.
  auto inRange = [&](uint32_t p) {
    for (int shift : {16, 8, 0}) {
      uint32_t v = (p >> shift) & 0xFF;
      if (v < ((attributes.KeyLow >> shift) & 0xFF) || v > ((attributes.KeyHigh >> shift) & 0xFF)) return false;
    }
    return true;
  };
  for (uint32_t& p : raster.Argb) {
    if ((p >> 24) != 0 && inRange(p)) p = 0;
  }
  // The result is a new surface that the caller must destroy.
  return RasterToSurface(raster);
}

}  // namespace

GpImage::~GpImage() {
  if (Surface != nullptr) cairo_surface_destroy(Surface);
}

// An image without a surface measures zero by zero, which makes the range checks of the pixel
// calls reject every position.
int GpImage::Width() const { return Surface == nullptr ? 0 : cairo_image_surface_get_width(Surface); }
int GpImage::Height() const { return Surface == nullptr ? 0 : cairo_image_surface_get_height(Surface); }

GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image) { return Load(stream, image); }
// The ICM variants load exactly as the plain ones do.
GpStatus GdipLoadImageFromStreamICM(IStream* stream, GpImage** image) { return Load(stream, image); }
GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) { return Load(stream, bitmap); }
GpStatus GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap) { return Load(stream, bitmap); }

GpStatus GdipCreateBitmapFromScan0(int32_t width, int32_t height, int32_t stride, GpPixelFormat format,
                                   const uint8_t* scan0, GpBitmap** bitmap) {
  if (bitmap == nullptr || !ImageSizeAcceptable(width, height)) return InvalidParameter;
  int bytesPerPixel = format == PixelFormat24bppRGB ? 3 : 4;
  bool known = format == PixelFormat24bppRGB || format == PixelFormat32bppRGB || format == PixelFormat32bppARGB ||
               format == PixelFormat32bppPARGB;
  // Format and stride matter only when there are pixels to copy. A row must hold at least its own
  // pixels: 5 pixels of 24 bits need 15 bytes. The stride may be negative, and widening it first
  // keeps abs from overflowing on the smallest 32-bit value.
  if (scan0 != nullptr && (!known || std::abs(static_cast<int64_t>(stride)) < int64_t(width) * bytesPerPixel)) {
    return InvalidParameter;
  }
  auto* made = new GpBitmap;
  made->Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  made->PixelFormat = format;
  if (scan0 != nullptr) {
    cairo_surface_flush(made->Surface);
    for (int y = 0; y < height; ++y) {
      // scan0 is the top row; with a negative stride the following rows lie at lower addresses, as
      // in bottom-up pictures.
      const uint8_t* row = scan0 + static_cast<int64_t>(y) * stride;
      for (int x = 0; x < width; ++x) {
        const uint8_t* s = row + x * bytesPerPixel;
        // Formats without alpha become opaque, and the fourth byte of 32bppRGB is ignored.
        uint32_t a = format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB ? s[3] : 255;
        uint32_t r = s[2], g = s[1], b = s[0];
        // Cairo stores colours multiplied by alpha, rounded here to the nearest: 200 at alpha 128
        // becomes (25600 + 127) / 255 = 100. PARGB input is multiplied already, and the clamping
        // below keeps its colours from exceeding the alpha.
        if (format == PixelFormat32bppARGB && a < 255) {
          r = (r * a + 127) / 255, g = (g * a + 127) / 255, b = (b * a + 127) / 255;
        }
        *PixelAt(made, x, y) = (a << 24) | (std::min(r, a) << 16) | (std::min(g, a) << 8) | std::min(b, a);
      }
    }
    // The memory was written behind cairo's back, and it has to be told before it next uses the
    // surface.
    cairo_surface_mark_dirty(made->Surface);
  }
  *bitmap = made;
  return Ok;
}

GpStatus GdipDisposeImage(GpImage* image) {
  if (image == nullptr) return InvalidParameter;
  delete image;
  return Ok;
}

GpStatus GdipGetImageWidth(GpImage* image, uint32_t* width) {
  if (image == nullptr || width == nullptr) return InvalidParameter;
  *width = static_cast<uint32_t>(image->Width());
  return Ok;
}

GpStatus GdipGetImageHeight(GpImage* image, uint32_t* height) {
  if (image == nullptr || height == nullptr) return InvalidParameter;
  *height = static_cast<uint32_t>(image->Height());
  return Ok;
}

GpStatus GdipGetImageRawFormat(GpImage* image, GUID* format) {
  if (image == nullptr || format == nullptr) return InvalidParameter;
  *format = image->RawFormat;
  return Ok;
}

GpStatus GdipGetImagePixelFormat(GpImage* image, GpPixelFormat* format) {
  if (image == nullptr || format == nullptr) return InvalidParameter;
  *format = image->PixelFormat;
  return Ok;
}

GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, int32_t x, int32_t y, ARGB* color) {
  if (bitmap == nullptr || color == nullptr || x < 0 || y < 0 || x >= bitmap->Width() || y >= bitmap->Height()) {
    return InvalidParameter;
  }
  // Drawing still pending must reach the memory before it is read directly.
  cairo_surface_flush(bitmap->Surface);
  uint32_t p = *PixelAt(bitmap, x, y), a = p >> 24;
  // Opaque pixels need no conversion, and at alpha 0 the division below would be by zero.
  if (a == 0 || a == 255) {
    *color = a == 0 ? 0 : p;
    return Ok;
  }
  // Undoes the multiplication, rounding to the nearest and capping at 255. Some precision is lost
  // at partial alpha: 200 stored at alpha 128 is 100, which reads back as (25500 + 64) / 128 =
  // 199.
  auto unmultiply = [&](int shift) { return std::min<uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a); };
  *color = (a << 24) | (unmultiply(16) << 16) | (unmultiply(8) << 8) | unmultiply(0);
  return Ok;
}

GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, int32_t x, int32_t y, ARGB color) {
  if (bitmap == nullptr || x < 0 || y < 0 || x >= bitmap->Width() || y >= bitmap->Height()) return InvalidParameter;
  cairo_surface_flush(bitmap->Surface);
  uint32_t a = color >> 24;
  // Colours are stored multiplied by alpha, so at alpha 0 the colour is lost and
  // GdipBitmapGetPixel returns 0.
  auto multiply = [&](int shift) { return (((color >> shift) & 0xFF) * a + 127) / 255; };
  *PixelAt(bitmap, x, y) = (a << 24) | (multiply(16) << 16) | (multiply(8) << 8) | multiply(0);
  cairo_surface_mark_dirty(bitmap->Surface);
  return Ok;
}

GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes) {
  if (attributes == nullptr) return InvalidParameter;
  *attributes = new GpImageAttributes;
  return Ok;
}

GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes) {
  if (attributes == nullptr) return InvalidParameter;
  delete attributes;
  return Ok;
}

GpStatus GdipSetImageAttributesColorKeys(GpImageAttributes* attributes, GpColorAdjustType type, bool enable,
                                         ARGB low, ARGB high) {
  if (attributes == nullptr || type < ColorAdjustTypeDefault || type >= ColorAdjustTypeCount) return InvalidParameter;
  // The limits are stored even when the key is off; KeyEnabled alone decides whether
  // GdipDrawImageRectRect uses them.
  attributes->KeyEnabled = enable;
  attributes->KeyLow = low;
  attributes->KeyHigh = high;
  return Ok;
}

GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstX, REAL dstY, REAL dstWidth,
                               REAL dstHeight, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, GpUnit srcUnit,
                               const GpImageAttributes* attributes, void* callback, void*) {
  if (graphics == nullptr || image == nullptr || callback != nullptr ||
      !Finite({dstX, dstY, dstWidth, dstHeight, srcX, srcY, srcWidth, srcHeight})) {
    return InvalidParameter;
  }
  if (srcUnit != UnitPixel && srcUnit != UnitWorld) return NotImplemented;
  // Nothing to draw counts as success. The source sizes must also be positive because the scale
  // divides by them, while a negative destination size passes and mirrors the image.
  if (dstWidth == 0 || dstHeight == 0 || srcWidth <= 0 || srcHeight <= 0) return Ok;
  // Either way source is a reference owned by this call, so the single cairo_surface_destroy at
  // the end serves both the keyed copy and the image's own surface.
  cairo_surface_t* source = attributes != nullptr && attributes->KeyEnabled ? KeyedCopy(image, *attributes)
                                                                             : cairo_surface_reference(image->Surface);
  cairo_t* cr = graphics->Begin();
  // The image's corner goes on the destination's corner: pixel edges, not centres.
  double left = dstX - 0.5, top = dstY - 0.5;
  cairo_rectangle(cr, left, top, dstWidth, dstHeight);
  cairo_clip(cr);
  cairo_translate(cr, left, top);
  // From here one unit is one source pixel: 100 source pixels on a destination of 200 give a scale
  // of 2. The translation comes first, so the scaling starts at the destination's corner.
  cairo_scale(cr, dstWidth / srcWidth, dstHeight / srcHeight);
  // The negative offset puts the source pixel at srcX, srcY on the origin. Filter and extend are
  // set on the pattern made here, so they have to follow this call.
  cairo_set_source_surface(cr, source, -srcX, -srcY);
  bool scaled = std::abs(dstWidth - srcWidth) > 1e-3 || std::abs(dstHeight - srcHeight) > 1e-3;
  // At equal size pixels are taken over unblended, which keeps them sharp; smoothing is used only
  // when the size really changes, beyond a small tolerance for rounding.
  cairo_pattern_set_filter(cairo_get_source(cr), scaled ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  // Samples beyond the image's border repeat its edge pixels; otherwise a smoothed, enlarged image
  // would fade to transparent at its rim.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, srcX, srcY, srcWidth, srcHeight);
  cairo_clip(cr);
  cairo_paint(cr);
  graphics->End();
  cairo_surface_destroy(source);
  return Ok;
}

GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height) {
  // The image is checked here because its size is read before the call below; the graphics is
  // checked there.
  if (image == nullptr) return InvalidParameter;
  return GdipDrawImageRectRect(graphics, image, x, y, width, height, 0, 0, REAL(image->Width()),
                               REAL(image->Height()), UnitPixel, nullptr, nullptr, nullptr);
}

// Draws at the image's size in pixels, one unit per pixel, so no smoothing takes place.
GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, int32_t x, int32_t y) {
  if (image == nullptr) return InvalidParameter;
  return GdipDrawImageRect(graphics, image, REAL(x), REAL(y), REAL(image->Width()), REAL(image->Height()));
}
