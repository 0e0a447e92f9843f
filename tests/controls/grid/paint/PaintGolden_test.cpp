// The string grid's pixels held against checked-in pictures: a small grid in a few looks, with
// fixed row and column, a selection, an active header cell, a sorted header and the application's
// list settings, painted on the raster back end and compared pixel by pixel, with no tolerance,
// with golden/grid-<look>.png. Faster painting must not move a single pixel. A missing picture is
// written and the test fails so that it gets looked at; UPDATE_GOLDEN=1 rewrites the pictures
// after a deliberate change of the grid's look.
#include <cairo.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/gdi/ImageCodecs.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/support/GoldenPicture.h"

namespace advgridtest {
namespace {

// The window as its surface holds it, opaque.
TRasterImage Capture(HWND window) {
  TPoint origin;
  cairo_surface_t* surface = GetWindowSurface(window, &origin);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  TRect bounds;
  GetWindowRect(window, &bounds);
  TRasterImage image;
  image.Resize(bounds.Width(), bounds.Height());
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, data + (origin.Y + y) * stride + (origin.X + x) * 4, 4);
      image.At(x, y) = 0xFF000000u | (pixel & 0x00FFFFFFu);
    }
  return image;
}

struct TDifference {
  int Count = 0;
  int FirstX = -1, FirstY = -1;
};

TDifference Compare(const TRasterImage& a, const TRasterImage& b) {
  TDifference d;
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x)
      if (a.At(x, y) != b.At(x, y)) {
        if (d.Count++ == 0) {
          d.FirstX = x;
          d.FirstY = y;
        }
      }
  return d;
}

class GridPaintGolden : public uitest::TUiTest {
 public:
  GridPaintGolden() {
    Application->CreateForm(Form);
    Form->SetBounds(40, 40, 480, 300);
    Form->SetColor(clWhite);
    Grid = new TZozIvozedOrer(Form);
    Grid->SetParent(Form);
    Grid->SetScrollBars(ssNone);
    Grid->SetBounds(10, 10, 440, 240);
    Grid->SetColCount(5);
    Grid->SetRowCount(9);
    Grid->SetColWidths(0, 24);
    // No texts: glyphs depend on the fonts a machine has, and these pictures hold the grid's
    // own drawing (backgrounds, gradients, lines, selection, glyphs) to the pixel.
    Grid->SetRow(3);
    Grid->SetCol(2);
  }
  TRasterImage Shot() {
    Form->Show();
    Grid->Invalidate();
    Application->ProcessMessages();
    return Capture(Grid->Handle());
  }

  TForm* Form = nullptr;
  TZozIvozedOrer* Grid = nullptr;
};

struct TGoldenCase {
  const char* File;
  TGridLook Look;
  std::function<void(TZozIvozedOrer*)> Setup;
};

// What every list form of the application sets on its grid.
void ApplicationListSettings(TZozIvozedOrer* grid) {
  grid->ControlLook()->SetFixedGradientHoverFrom(clGray);
  grid->ControlLook()->SetFixedGradientHoverTo(clWhite);
  grid->ControlLook()->SetFixedGradientDownFrom(clGray);
  grid->ControlLook()->SetFixedGradientDownTo(clSilver);
  grid->SetColWidths(0, 20);
  TGridOptions options = grid->Options();
  options.Include(goRowSelect);
  grid->SetOptions(options);
  THoverRowCells hover;
  hover.Include(THoverRowCell::hcNormal);
  grid->SetHoverRowCells(hover);
  grid->SetHoverRow(true);
  grid->SetHoverRowIndex(5);
}

void SortedAndActiveHeader(TZozIvozedOrer* grid) {
  grid->SetActiveCellShow(true);
  grid->SortSettings()->SetColumn(3);
  grid->SortSettings()->SetHeaderColor(static_cast<TColor>(0xF0E0D0));
  grid->SortSettings()->SetHeaderColorTo(static_cast<TColor>(0xC0A080));
}

TEST_F(GridPaintGolden, LooksMatchTheirPicturesToThePixel) {
  const bool updating = goldenpicture::Updating();
  const TGoldenCase cases[] = {
      {"grid-xp.png", TGridLook::glXP, SortedAndActiveHeader},
      {"grid-office2007.png", TGridLook::glOffice2007, SortedAndActiveHeader},
      {"grid-classic.png", TGridLook::glClassic, SortedAndActiveHeader},
      {"grid-app-list.png", TGridLook::glXP, ApplicationListSettings},
  };
  TRasterImage previous;
  for (const TGoldenCase& c : cases) {
    SCOPED_TRACE(c.File);
    Grid->SetLook(c.Look);
    c.Setup(Grid);
    const TRasterImage actual = Shot();
    ASSERT_FALSE(actual.Empty());
    // The cases must be told apart by the comparison, or a golden could stand for another look.
    if (!previous.Empty()) {
      EXPECT_GT(Compare(previous, actual).Count, 100);
    }
    previous = actual;
    const std::string path = goldenpicture::GoldenPath(__FILE__, c.File);
    TBytes bytes;
    if (updating || !goldenpicture::ReadBytes(path, bytes)) {
      ASSERT_TRUE(goldenpicture::WriteBytes(path, EncodePngFile(actual)))
        << "cannot write " << path;
      if (!updating) ADD_FAILURE() << "no golden picture was there; wrote " << path;
      continue;
    }
    TRasterImage golden;
    ASSERT_TRUE(DecodePngFile(bytes.data(), bytes.size(), golden)) << path << " is no PNG";
    ASSERT_EQ(golden.Width, actual.Width);
    ASSERT_EQ(golden.Height, actual.Height);
    const TDifference d = Compare(golden, actual);
    if (d.Count != 0) {
      goldenpicture::WriteBytes(std::string(c.File) + ".actual.png", EncodePngFile(actual));
      ADD_FAILURE() << d.Count << " pixels differ from " << path << ", the first at (" << d.FirstX
                    << ", " << d.FirstY << "); this run's picture is " << c.File
                    << ".actual.png in the test's working folder";
    }
  }
}

}  // namespace
}  // namespace advgridtest
