// The surface of a right-to-left layout: the layout places everything as if the text read from
// the left, and this surface mirrors each placement within the rendered rectangle before the
// real surface draws it. Lines then start at the right, runs follow each other leftwards and
// alignment swaps sides; each run is drawn right-aligned in its mirrored room, reading from the
// right.
#pragma once

#include "controls/html/AsgHTMLE_Surface.h"

namespace AsgHtml {

class TMirroredHtmlSurface : public THtmlSurface {
 public:
  // axis: the rectangle's left plus its right; a pixel x becomes axis - 1 - x.
  TMirroredHtmlSurface(THtmlSurface& inner, int axis) : FInner(inner), FAxis(axis) {}
  TRect Mirror(const TRect& r) const { return TRect{FAxis - r.Right, r.Top, FAxis - r.Left, r.Bottom}; }
  int MirrorX(int x) const { return FAxis - 1 - x; }

  TFont* Font() override { return FInner.Font(); }
  double PixelScale() override { return FInner.PixelScale(); }
  TColor Background() override { return FInner.Background(); }
  TSize Measure(std::u16string_view text, uint32_t flags) override { return FInner.Measure(text, flags); }
  void Run(const TRect& rect, std::u16string_view text, uint32_t flags, TColor color,
           TColor background) override;
  void Fill(const TRect& rect, TColor color) override { FInner.Fill(Mirror(rect), color); }
  void Ellipse(const TRect& rect, TColor color) override { FInner.Ellipse(Mirror(rect), color); }
  void Line(const std::vector<TPoint>& points, TColor color) override;
  void ListPicture(TCustomImageList* images, int index, const TRect& rect, bool stretch) override {
    FInner.ListPicture(images, index, Mirror(rect), stretch);
  }
  void SystemIcon(const String& name, bool large, TPoint at, bool stretch, double scale) override;
  void Picture(::PictureContainer::THTMLPicture* picture, const TRect& rect, bool stretch) override {
    FInner.Picture(picture, Mirror(rect), stretch);
  }
  void TiledPicture(::PictureContainer::THTMLPicture* picture, const TRect& area, TSize tile) override {
    FInner.TiledPicture(picture, Mirror(area), tile);
  }
  int FindNamedPicture(const String& name, TSize& size) override {
    return FInner.FindNamedPicture(name, size);
  }
  void NamedPicture(int handle, const TRect& rect, bool stretch) override {
    FInner.NamedPicture(handle, Mirror(rect), stretch);
  }
  void Control(const TControlLook& look) override;
  void Focus(const TRect& rect) override { FInner.Focus(Mirror(rect)); }

 private:
  THtmlSurface& FInner;
  int FAxis;
};

}  // namespace AsgHtml
