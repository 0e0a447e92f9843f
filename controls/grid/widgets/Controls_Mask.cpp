// The alpha mask of the focus glow and the blur that softens its edge.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "controls/graphics/AdvXPVS.h"
#include "controls/grid/widgets/Controls.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/RtlMath.h"

// --- TGridAlphaMask ------------------------------------------------------------------------------

TGridAlphaMask::TGridAlphaMask() { SetPixelFormat(pf32bit); }

// Takes each pixel's alpha from the red byte of the 24-bit mask and scales the colour by it, as
// premultiplied alpha needs: 200 under alpha 128 becomes 200 * 128 / 255, rounded to 100. An image
// that is missing or not 24-bit leaves this bitmap unchanged.
void TGridAlphaMask::LoadFromBitmaps(TBitmap* mask, TBitmap* image) {
  if (!image || image->PixelFormat() != pf24bit) return;
  SetPixelFormat(pf32bit);
  SetSize(image->Width(), image->Height());
  bool maskUsable = mask && mask->PixelFormat() == pf24bit;
  for (int y = 0; y < image->Height(); ++y) {
    const auto* src = static_cast<const uint8_t*>(image->ScanLine(y));
    const uint8_t* alphaRow = maskUsable && y < mask->Height()
                                  ? static_cast<const uint8_t*>(mask->ScanLine(y))
                                  : nullptr;
    auto* dst = static_cast<uint8_t*>(ScanLine(y));
    for (int x = 0; x < image->Width(); ++x) {
      // Pixels beyond the mask's edges, and the whole image when the mask is unusable, get alpha 0
      // and end up fully transparent.
      int alpha = alphaRow && x < mask->Width() ? alphaRow[x * 3 + 2] : 0;
      for (int ch = 0; ch < 3; ++ch)
        dst[x * 4 + ch] = static_cast<uint8_t>(Round(src[x * 3 + ch] * alpha / 255.0));
      dst[x * 4 + 3] = static_cast<uint8_t>(alpha);
    }
  }
  SetAlphaFormat(afPremultiplied);
}

void TGridAlphaMask::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TGridAlphaMask*>(source);
  // Another kind of source has no FOpacity to copy. The format is forced back to 32 bits because
  // the row copies in this class count on four bytes per pixel.
  if (!other) {
    TBitmap::Assign(source);
    SetPixelFormat(pf32bit);
    return;
  }
  FOpacity = other->FOpacity;
  SetPixelFormat(pf32bit);
  SetSize(other->Width(), other->Height());
  for (int y = 0; y < other->Height(); ++y)
    std::memcpy(ScanLine(y), other->ScanLine(y), static_cast<size_t>(other->Width()) * 4);
  SetAlphaFormat(other->AlphaFormat());
}

// --- Blur ----------------------------------------------------------------------------------------

namespace {

constexpr int kMaxHalfWidth = 10;

struct TKernel {
  std::array<double, 2 * kMaxHalfWidth + 1> W{};  // W[k + 10] for k = -10..10
  int N = kMaxHalfWidth;
  double At(int k) const { return W[static_cast<size_t>(k + kMaxHalfWidth)]; }
};

// Here radius is the standard deviation of the bell curve, and it must not be zero because k is
// divided by it. The weights are scaled to a sum of 1 so that flat areas keep their brightness.
TKernel MakeKernel(double radius) {
  TKernel kernel;
  double sum = 0;
  for (int k = -kMaxHalfWidth; k <= kMaxHalfWidth; ++k) {
    double v = std::exp(-(k / radius) * (k / radius) / 2);
    kernel.W[static_cast<size_t>(k + kMaxHalfWidth)] = v;
    sum += v;
  }
  for (double& w : kernel.W) w /= sum;
  // Cut the tails while what they carry stays below half a level of 255.
  double tails = 0;
  // The limit is tested before a pair is dropped, so the pair that crosses it goes too. For radius
  // 1 the weights from 4 outward carry about 0.0003, so the pair at 3 is also cut and N ends at 2.
  while (tails < 1.0 / 510 && kernel.N > 1) {
    tails += 2 * kernel.At(kernel.N);
    --kernel.N;
  }
  // The remaining weights are scaled to 1 again; otherwise each pixel would lose the share the
  // tails carried and the picture would darken.
  sum = 0;
  for (int k = -kernel.N; k <= kernel.N; ++k) sum += kernel.At(k);
  for (double& w : kernel.W) w /= sum;
  return kernel;
}

// Blurs a line of 3-byte pixels from `in` into `out` (both `length` pixels).
void BlurLine(const TKernel& kernel, const uint8_t* in, uint8_t* out, int length) {
  for (int i = 0; i < length; ++i)
    for (int ch = 0; ch < 3; ++ch) {
      double sum = 0;
      for (int k = -kernel.N; k <= kernel.N; ++k) {
        // Past the ends the edge pixel is repeated: at i = 0, k = 2 asks for pixel -2 and reads
        // pixel 0. Since neighbours are read after earlier pixels are written, in and out must be
        // separate buffers.
        int j = std::clamp(i - k, 0, length - 1);
        sum += kernel.At(k) * in[j * 3 + ch];
      }
      // A sum that is 255 but for rounding of the weights still gives 255.
      sum = std::clamp(sum + 1e-9, 0.0, 255.0);
      out[i * 3 + ch] = static_cast<uint8_t>(sum);
    }
}

// Rows (columns) from 21 to length - 21 whose pixels equal those of line 15 blur to what line 15
// blurs to: they are copied instead of blurred.
bool CopiesLine15(int line, int count) { return line >= 21 && line <= count - 21 && count > 15; }

}  // namespace

// Blurs in place with a pass over the rows and then one over the columns, which costs far less
// than weighing a full square around each pixel. A missing or non-24-bit bitmap throws; an empty
// one is left alone.
void GaussianBlur(TBitmap* bitmap, double radius) {
  if (!bitmap || bitmap->PixelFormat() != pf24bit)
    throw EInvalidGraphicOperation(u"Blur only works for 24-bit bitmaps");
  int width = bitmap->Width(), height = bitmap->Height();
  if (width <= 0 || height <= 0) return;
  TKernel kernel = MakeKernel(radius);
  size_t rowBytes = static_cast<size_t>(width) * 3;
  std::vector<uint8_t> in(std::max(rowBytes, static_cast<size_t>(height) * 3));
  std::vector<uint8_t> line15;

  // Horizontal pass, top to bottom.
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<uint8_t*>(bitmap->ScanLine(y));
    std::memcpy(in.data(), row, rowBytes);
    // Saved before BlurLine overwrites the row. Later rows compare their unblurred pixels with
    // this copy and, on a match, take the finished row 15 from the bitmap.
    if (y == 15) line15.assign(row, row + rowBytes);
    if (CopiesLine15(y, height) && std::memcmp(row, line15.data(), rowBytes) == 0) {
      std::memcpy(row, bitmap->ScanLine(15), rowBytes);
      continue;
    }
    BlurLine(kernel, in.data(), row, width);
  }

  // Vertical pass, left to right.
  std::vector<uint8_t> column(static_cast<size_t>(height) * 3);
  std::vector<uint8_t> out(column.size());
  std::vector<uint8_t> column15, blurred15;
  auto gather = [&](int x, std::vector<uint8_t>& into) {
    for (int y = 0; y < height; ++y)
      std::memcpy(&into[static_cast<size_t>(y) * 3],
                  static_cast<uint8_t*>(bitmap->ScanLine(y)) + x * 3, 3);
  };
  for (int x = 0; x < width; ++x) {
    gather(x, column);
    // Both sides of the comparison are columns after the horizontal pass but before the vertical
    // one, so equal input guarantees equal output.
    if (CopiesLine15(x, width) && column == column15) {
      out = blurred15;
    } else {
      BlurLine(kernel, column.data(), out.data(), height);
      if (x == 15) {
        column15 = column;
        blurred15 = out;
      }
    }
    for (int y = 0; y < height; ++y)
      std::memcpy(static_cast<uint8_t*>(bitmap->ScanLine(y)) + x * 3,
                  &out[static_cast<size_t>(y) * 3], 3);
  }
}

void MakeBlurredRoundRect(TBitmap* bitmap, int width, int height, int penWidth, int corner,
                          double radius) {
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetColor(clBlack);
  canvas->FillRect(Rect(0, 0, width, height));
  canvas->Pen()->SetColor(clWhite);
  // A pen width above 0 gives a white ring around a black middle; 0 gives a solid white shape.
  if (penWidth > 0) {
    canvas->Pen()->SetWidth(penWidth);
    canvas->Brush()->SetColor(clBlack);
  } else {
    canvas->Pen()->SetWidth(1);
    canvas->Brush()->SetColor(clWhite);
  }
  // The pen is centred on the outline, so half its width is added to the margin of 2. A pen of 4
  // gives an inset of 4, and the stroke starts about 2 pixels from the edge.
  int inset = 2 + penWidth / 2;
  canvas->RoundRect(inset, inset, width - inset, height - inset, corner, corner);
  if (radius > 0) GaussianBlur(bitmap, radius);
}

// --- Theme tests ---------------------------------------------------------------------------------

bool OsIsXPOrLater() {
  // Windows XP is version 5.1, so 5.0 fails while 5.1 and 6.0 pass.
  return PlatformInfo::WindowsMajorVersion > 5 ||
         (PlatformInfo::WindowsMajorVersion == 5 && PlatformInfo::WindowsMinorVersion >= 1);
}

// The system version is tested first, so the theme binder is not asked on systems older than XP.
// Themed controls also need version 6 of the common controls library.
bool ThemesUsable() {
  return OsIsXPOrLater() && AdvXPVS::ThemeBinder().IsThemeActive() &&
         PlatformInfo::ComCtlMajorVersion > 5;
}
