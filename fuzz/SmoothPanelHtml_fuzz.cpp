// The smooth panel's HTML caption in its own dialect (line spacing, its anchor and shadow colours,
// named pictures from a GDI+ picture container), measured, drawn and hit-tested through GDI+ as
// the panel does on arbitrary markup. The grid's reading of the same markup has a target of its
// own (MiniHtml_fuzz); this one drives the GDI+ path and the panel's options.
//
// A measured caption has a height and no negative width, and drawing or hit-testing it in the
// measured rectangle ends; a crash, an exception or a hang is a finding.
//
// Input: one byte of switches (bit 0 no word wrap, bit 1 the panel's (empty) picture container,
// bits 2-3 the shadow offset), one byte each for the hit point's X and Y, then the markup as
// UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "controls/graphics/AdvSmoothPanelHtml.h"
#include "platform/rtl/UnicodeText.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct TTarget {
  TTarget() : Bitmap(240, 160, PixelFormat32bppARGB), Graphics(&Bitmap), Pictures(nullptr) {
    Font.SetName(u"Tahoma");
    Font.SetSize(10);
  }
  TGPBitmap Bitmap;
  TGPGraphics Graphics;
  TFont Font;
  TGDIPPictureContainer Pictures;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static TTarget* target = new TTarget;
  const String html =
      UTF8ToString(std::string_view(reinterpret_cast<const char*>(data + 3), size - 3));
  THtmlRenderOptions o = PanelHtmlOptions(nullptr, clBlue, clGray, (data[0] >> 2) & 3);
  o.WordWrap = (data[0] & 1) == 0;
  TGDIPPictureContainer* pictures = (data[0] & 2) ? &target->Pictures : nullptr;

  THtmlRenderResult measured;
  o.MeasureOnly = true;
  RenderHtmlTextPanel(&target->Graphics, &target->Font, html, TRect{0, 0, 240, 10000}, o, pictures,
                      measured);
  Check(measured.WidthOut >= 0 && measured.HeightOut >= 0);

  const TRect shown{0, 0, 240, 160};
  THtmlRenderResult drawn;
  o.MeasureOnly = false;
  RenderHtmlTextPanel(&target->Graphics, &target->Font, html, shown, o, pictures, drawn);

  THtmlRenderResult hit;
  o.HitTest = true;
  o.XPos = data[1];
  o.YPos = data[2] % 160;
  RenderHtmlTextPanel(&target->Graphics, &target->Font, html, shown, o, pictures, hit);
  return 0;
}
