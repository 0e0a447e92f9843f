// The scroll bar's thumb reads as the part to take: a raised button lighter than its trough, in
// the button colour the window's own bars give their thumbs.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>

#include "platform/gdi/SysColors.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/UiTestSupport.h"

namespace {

class ScrollBarLook : public uitest::TUiTest {
 public:
  ScrollBarLook() {
    Application->CreateForm(Form);
    Form->SetBounds(100, 100, 300, 300);
    Bar = new TScrollBar(Form);
    Bar->SetKind(sbVertical);
    Bar->SetBounds(10, 10, 16, 200);
    Bar->SetParent(Form);
    Bar->SetParams(0, 0, 99);
    Bar->SetPageSize(10);
    Form->Show();
    Bar->Repaint();
    RunScript();
  }
  // The pixel at a point of the bar's client area, as painted.
  COLORREF PixelAt(TPoint client) {
    TPoint origin;
    cairo_surface_t* surface = GetWindowSurface(Bar->Handle(), &origin);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint32_t pixel;
    std::memcpy(&pixel, data + (origin.Y + client.Y) * stride + (origin.X + client.X) * 4, 4);
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  }
  static int Lightness(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }
  TForm* Form = nullptr;
  TScrollBar* Bar = nullptr;
};

TEST_F(ScrollBarLook, TheThumbIsARaisedButtonLighterThanItsTroughAsInTheWindowsBars) {
  const TRect thumb = Bar->ThumbRect();
  ASSERT_FALSE(IsRectEmpty(thumb));
  const TPoint inThumb{(thumb.Left + thumb.Right) / 2, (thumb.Top + thumb.Bottom) / 2};
  const TPoint inTrough{inThumb.X, thumb.Bottom + 40};
  const COLORREF face = PixelAt(inThumb);
  const COLORREF trough = PixelAt(inTrough);
  EXPECT_GT(Lightness(face), Lightness(trough));
  EXPECT_EQ(face, GetSysColor(COLOR_BTNFACE)) << "the window bars' thumb face";
  EXPECT_EQ(trough, GetSysColor(COLOR_SCROLLBAR)) << "the window bars' trough";
  // Raised: its lower right edge is darker than its face.
  EXPECT_LT(Lightness(PixelAt({thumb.Right - 1, inThumb.Y})), Lightness(face));
}

}  // namespace
