// The look of the standard controls, held against a checked-in picture: a form with one of each
// control is painted headlessly and compared pixel by pixel with golden/controls.png. A missing
// picture is written (and the test fails, so it gets looked at and checked in); UPDATE_GOLDEN=1
// rewrites it on purpose after a deliberate change of a control's look.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImageCodecs.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/UiTestSupport.h"

namespace {

using uitest::TUiTest;

// How far a channel may move before a pixel counts as different, and how many may differ.
constexpr int kChannelTolerance = 24;
// A 720 by 520 window has 374400 pixels, so 748 differing pixels still pass (0.001998) and 749 do
// not (0.0020005).
constexpr double kAllowedFraction = 0.002;

// The window as it is on its surface, frame included, opaque.
TRasterImage Capture(HWND window) {
  // The surface can be larger than the window, so the origin is added to each coordinate below
  // when a pixel is looked up.
  TPoint origin;
  cairo_surface_t* surface = GetWindowSurface(window, &origin);
  // Cairo may still hold drawing back; the pixel memory is only up to date for direct reading
  // after a flush.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // The stride counts bytes and may exceed four times the width, so rows are stepped by it and
  // never by the picture's width.
  int stride = cairo_image_surface_get_stride(surface);
  TRect bounds;
  GetWindowRect(window, &bounds);
  TRasterImage image;
  image.Resize(bounds.Width(), bounds.Height());
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      uint32_t pixel;
      // Copying the four bytes avoids reading a byte buffer through a pointer of another type.
      std::memcpy(&pixel, data + (origin.Y + y) * stride + (origin.X + x) * 4, 4);
      // The surface's top byte is dropped and replaced by full opacity, so the picture saved as
      // PNG never depends on what painting left there.
      image.At(x, y) = 0xFF000000u | (pixel & 0x00FFFFFFu);
    }
  return image;
}

// Takes one 8-bit channel out of a packed pixel: shift 8 on 0xFF204060 gives 0x40, which is 64.
// The result is signed so that two channels can be subtracted.
int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// The pixels of two pictures of one size whose colours differ by more than the tolerance.
int CountDiffering(const TRasterImage& a, const TRasterImage& b) {
  // One index walks both pictures, so the caller must make sure they have the same size first.
  // Alpha is not compared. With a tolerance of 24, a channel moving from 100 to 124 is equal and
  // one moving to 125 is different.
  int count = 0;
  for (size_t i = 0; i < a.Argb.size(); ++i)
    for (int shift : {0, 8, 16})
      if (std::abs(Channel(a.Argb[i], shift) - Channel(b.Argb[i], shift)) > kChannelTolerance) {
        ++count;
        // Leaving at the first channel that is off keeps this a count of pixels: one that differs
        // in red, green and blue still adds one.
        break;
      }
  return count;
}

// Builds the form that the picture shows. Positions, captions and values set here are all part of
// the picture, so changing one calls for a new golden file just as a change in a control's
// painting does.
class GoldenTest : public TUiTest {
 public:
  GoldenTest() {
    Application->CreateForm(Form);
    Form->SetBounds(40, 40, 720, 520);
    Form->SetCaption(u"Контроли");
    // The form is already each control's owner through the constructor; the parent set here is
    // what makes the control appear on it, and the bounds are relative to that parent.
    auto place = [&](TControl* control, int left, int top, int width, int height) {
      control->SetParent(Form);
      control->SetBounds(left, top, width, height);
    };
    auto* edit = new TEdit(Form);
    place(edit, 10, 10, 150, 22);
    edit->SetText(u"Уреди текст");
    auto* button = new TButton(Form);
    place(button, 170, 10, 90, 25);
    // The ampersand marks the access key, so the underlined letter is part of the compared look.
    button->SetCaption(u"&Потврди");
    Check = new TCheckBox(Form);
    place(Check, 10, 45, 120, 20);
    Check->SetCaption(u"Активен");
    auto* radio = new TRadioButton(Form);
    place(radio, 140, 45, 120, 20);
    radio->SetCaption(u"Избор");
    radio->SetChecked(true);
    auto* label = new TLabel(Form);
    place(label, 10, 75, 250, 16);
    // These Cyrillic letters are not in the Russian alphabet, so the picture also shows whether
    // the font in use draws them.
    label->SetCaption(u"Ознака: Ѓ Ќ Љ Њ Џ Ѕ Ј");
    auto* list = new TListBox(Form);
    place(list, 10, 100, 150, 90);
    for (const char16_t* item : {u"Прво", u"Второ", u"Трето", u"Четврто"}) list->Items()->Add(item);
    // Indexes start at 0, so the second item is the highlighted one.
    list->SetItemIndex(1);
    auto* combo = new TComboBox(Form);
    place(combo, 170, 100, 120, 22);
    combo->Items()->Add(u"Скопје");
    combo->Items()->Add(u"Битола");
    combo->SetItemIndex(0);
    auto* panel = new TPanel(Form);
    place(panel, 300, 10, 200, 60);
    panel->SetCaption(u"Панел");
    auto* rich = new TRichEdit(Form);
    place(rich, 300, 80, 200, 110);
    TRichDocument doc = TRichDocument::FromPlainText(u"Обичен ", TRichCharFormat());
    TRichCharFormat bold;
    bold.Style = TFontStyles{fsBold};
    bold.Color = clRed;
    // Inserting at the document's length appends. The carriage return ends the first paragraph, so
    // the first bold word follows the plain text on its line and the second word begins a new
    // paragraph.
    doc.Insert(doc.Length(), u"задебелен\rцентриран", bold);
    TRichParaFormat centre;
    centre.Alignment = taCenter;
    doc.SetParaFormat(1, centre);
    rich->SetDocument(doc);
    auto* image = new TImage(Form);
    place(image, 10, 200, 120, 80);
    TBitmap picture;
    picture.SetSize(4, 2);
    picture.Canvas()->Brush()->SetColor(clNavy);
    // Right and bottom edges are exclusive: this fills columns 0 and 1 of the 4 by 2 bitmap, and
    // the yellow rectangle below fills columns 2 and 3.
    picture.Canvas()->FillRect(Rect(0, 0, 2, 2));
    picture.Canvas()->Brush()->SetColor(clYellow);
    picture.Canvas()->FillRect(Rect(2, 0, 4, 2));
    image->Picture()->Assign(&picture);
    // Stretched to 120 by 80, each bitmap pixel covers 30 by 40 pixels, so the border between the
    // two colours falls in the middle of the control.
    image->SetStretch(true);

    auto* memo = new TMemo(Form);
    place(memo, 140, 200, 150, 80);
    memo->Lines()->Add(u"Белешка за членот");
    memo->Lines()->Add(u"втор ред");
    auto* mask = new TMaskEdit(Form);
    place(mask, 300, 200, 120, 22);
    // The mask's three fields are the pattern of six required digits around a dash, a 1 that keeps
    // the dash in the text, and the character shown for a blank.
    mask->SetEditMask(u"000-000;1;_");
    mask->SetText(u"070123");
    auto* checks = new TCheckListBox(Form);
    place(checks, 510, 10, 190, 80);
    checks->Items()->Add(u"Платено");
    checks->Items()->Add(u"Неплатено");
    checks->SetChecked(0, true);
    auto* speed = new TSpeedButton(Form);
    place(speed, 430, 200, 70, 25);
    speed->SetCaption(u"Брзо");
    auto* picker = new TDateTimePicker(Form);
    place(picker, 510, 100, 190, 22);
    // A fixed date keeps the picture the same on whatever day the test runs.
    picker->SetDateTime(EncodeDate(2026, 3, 8));
    auto* track = new TTrackBar(Form);
    place(track, 510, 135, 190, 40);
    track->SetRange(0, 10);
    track->SetPosition(3);
    auto* scroll = new TScrollBar(Form);
    place(scroll, 510, 185, 190, 17);
    scroll->SetParams(40, 0, 100);
    auto* grid = new TStringGrid(Form);
    place(grid, 10, 300, 420, 170);
    // Four columns of 90 and five rows of 22 take 360 by 110 before the lines, so the whole grid
    // fits in its 420 by 170 and nothing is scrolled out of the picture.
    grid->SetColCount(4);
    grid->SetRowCount(5);
    grid->SetDefaultColWidth(90);
    grid->SetDefaultRowHeight(22);
    grid->SetCells(1, 0, u"Име");
    grid->SetCells(2, 0, u"Презиме");
    grid->SetCells(1, 1, u"Ана");
    grid->SetCells(2, 1, u"Петровска");
    // Shown last, once all controls have their parent, bounds and content.
    Form->Show();
  }
  // Repaints the form, then drains the message queue so that painting still pending from a changed
  // property is done before the surface is read.
  TRasterImage Shot() {
    Form->Repaint();
    Application->ProcessMessages();
    return Capture(Form->Handle());
  }

  TForm* Form = nullptr;
  // Kept as a field because the test toggles it after the form is built.
  TCheckBox* Check = nullptr;
};

// The comparison itself is tried first, for noticing a change and for repeatable painting, so
// neither a blind comparison nor unstable painting can get as far as writing or judging a golden
// file.
TEST_F(GoldenTest, FormWithEachControlMatchesTheGoldenPicture) {
  TRasterImage actual = Shot();
  ASSERT_FALSE(actual.Empty());
  // A change the eye would see counts: the comparison notices a check mark.
  Check->SetChecked(true);
  TRasterImage checked = Shot();
  EXPECT_GT(CountDiffering(actual, checked), 10);
  Check->SetChecked(false);
  // The first shot stays the reference and is also what gets saved or compared below, so the form
  // has to return to its look exactly within the tolerance.
  ASSERT_EQ(CountDiffering(actual, Shot()), 0);  // painting is repeatable

  std::string path = goldenpicture::GoldenPath(__FILE__, "controls.png");
  bool updating = goldenpicture::Updating();
  TBytes bytes;
  // When updating, the old file is not even read. This branch always leaves the test, so the bytes
  // are used below only after a successful read.
  if (updating || !goldenpicture::ReadBytes(path, bytes)) {
    ASSERT_TRUE(goldenpicture::WriteBytes(path, EncodePngFile(actual)))
        << "cannot write " << path;
    // FAIL returns from the test at once; a deliberate update skips it and ends as a pass at the
    // return below.
    if (!updating) FAIL() << "no golden picture was there; wrote " << path << ": look at it and check it in";
    return;
  }
  TRasterImage golden;
  ASSERT_TRUE(DecodePngFile(bytes.data(), bytes.size(), golden)) << path << " is no PNG";
  // Both sizes must match before counting, because CountDiffering indexes the two pictures alike.
  ASSERT_EQ(golden.Width, actual.Width);
  ASSERT_EQ(golden.Height, actual.Height);
  int differing = CountDiffering(golden, actual);
  double fraction = static_cast<double>(differing) / static_cast<double>(actual.Argb.size());
  if (fraction > kAllowedFraction) {
    goldenpicture::WriteBytes("controls.actual.png", EncodePngFile(actual));
    ADD_FAILURE() << differing << " pixels differ from " << path
                  << "; this run's picture is controls.actual.png in the test's working folder. "
                     "After a deliberate change of a control's look, run with UPDATE_GOLDEN=1.";
  }
}

}  // namespace
