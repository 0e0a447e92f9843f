// The picker drop-downs on a real X server: the detail list with pictures, Cyrillic captions and
// notes, and Cyrillic letters typed on the server's keyboard jumping in its popup; the image
// picker's popup and the image in its edit; the colour picker's named-colour list.
#include "controls/dropdown/AdvColorPickerDropDown.h"
#include "controls/dropdown/AdvDetailDropDown.h"
#include "controls/dropdown/AdvImagePickerDropDown.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

// The order is the image index, and the tests rely on it: 0 is looked for as red, 2 as blue and 3
// is captioned as orange. TColor has red in its low byte, so 0x00A5FF is red 0xFF, green 0xA5 and
// no blue.
const TColor kGlyphColors[5] = {clRed, clGreen, clBlue, static_cast<TColor>(0x00A5FF), clPurple};

// Shares five drawn glyphs among the tests and gives them a form and a way to open a popup by
// mouse.
class PickerGui : public TX11GuiTest {
 public:
  PickerGui() : Images(16, 16) {
    TBitmap strip;
    // Five cells of 16 by 16 pixels side by side; the image list cuts the strip by its own image
    // size.
    strip.SetSize(80, 16);
    for (int i = 0; i < 5; ++i) {
      strip.Canvas()->Brush()->SetColor(clWhite);
      strip.Canvas()->FillRect({i * 16, 0, i * 16 + 16, 16});
      strip.Canvas()->Brush()->SetColor(kGlyphColors[i]);
      strip.Canvas()->Pen()->SetColor(clBlack);
      // One pixel of white stays around the disc. AddMasked makes white transparent, so just the
      // disc and its black rim are drawn later.
      strip.Canvas()->Ellipse(i * 16 + 1, 1, i * 16 + 15, 15);
    }
    Images.AddMasked(&strip, clWhite);
  }
  TForm* MakeForm(const TRect& bounds) {
    TForm* form = nullptr;
    // CreateForm stores the new form in the variable and makes Application its owner, so the tests
    // do not delete it.
    Application->CreateForm(form);
    form->SetCaption(u"Членови");
    form->SetBoundsRect(bounds);
    return form;
  }
  // Opens the drop-down with its button and waits for the popup on the server.
  Window Drop(TForm* form, TAdvCustomDropDown* dropDown) {
    TDropDownEditButton* button = dropDown->DropDownButton();
    ClickAt(RootPointOf(form, button, {button->Width() / 2, button->Height() / 2}));
    Window popup = 0;
    // This has to be an EXPECT, because a fatal assertion cannot be used in a function that
    // returns a value. Callers therefore check the returned window against 0 themselves.
    // DroppedDown is asked first, so the popup's window is looked up only once the list is open.
    EXPECT_TRUE(PumpUntil([&] {
      return dropDown->DroppedDown() && Viewable(popup = XWindowOf(dropDown->DropDownForm()));
    }));
    // A viewable window may not be painted yet; this gives it time before a screenshot is taken.
    PumpBriefly();
    return popup;
  }

  TImageList Images;
};

TEST_F(PickerGui, TheDetailListAndCyrillicTypeAhead) {
  TForm* form = MakeForm(Bounds(60, 60, 360, 120));
  auto* detail = new AdvDetailDropDown::TAdvDetailDropDown(form);
  detail->SetParent(form);
  detail->SetBounds(20, 30, 300, 22);
  detail->SetImages(&Images);
  // The pixel check below counts on this height: 20 pixels down is the middle of an item.
  detail->ItemHeight = 40;
  detail->SetDropDownHeight(4 * 40 + 40);
  detail->CaptionFont()->SetStyle(TFontStyles{fsBold});
  detail->NotesFont()->SetColor(clGray);
  // One item with its own picture: a square that the bitmap's corner colour leaves out around.
  TBitmap own;
  own.SetSize(24, 24);
  own.Canvas()->Brush()->SetColor(clWhite);
  own.Canvas()->FillRect({0, 0, 24, 24});
  own.Canvas()->Brush()->SetColor(static_cast<TColor>(0x208020));
  own.Canvas()->FillRect({4, 4, 20, 20});
  TPicture picture;
  picture.SetGraphic(&own);
  // The rows cover notes with markup, plain notes and empty notes. The item with image -1 gets its
  // own bitmap below.
  const struct {
    const char16_t* Caption;
    const char16_t* Notes;
    int Image;
  } items[] = {{u"Андреа Петровска", u"<b>претседател</b> од <i>2019</i>", 0},
               {u"Ангел Николов", u"одговорен за <i>настани</i>", -1},
               {u"Бојан Стојанов", u"", 2},
               {u"Црвена акција", u"<b>донации</b> и <i>трошоци</i>", 3},
               {u"Цветан Ристов", u"тим за вести", 4}};
  for (const auto& entry : items) {
    AdvDetailDropDown::TDetailItem* item = detail->Items()->Add();
    item->SetCaption(entry.Caption);
    item->Notes = entry.Notes;
    item->SetImageIndex(entry.Image);
  }
  detail->Items()->Items(1)->SetImage(&picture);
  detail->SetItemIndex(1);
  form->Show();
  // The form must be on the server before a click can land on its button.
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));

  Window popup = Drop(form, detail);
  ASSERT_NE(popup, 0u);
  cairo_surface_t* shot = Screenshot(Test, popup, ScreenshotPath("dropdown-detail.png"));
  ASSERT_NE(shot, nullptr);
  // The first item's image-list glyph: red at its centre, 2 + 8 pixels in.
  const TRect first = detail->Selector()->ItemPanel()->ItemRect(0);
  const TPoint origin = detail->Selector()->ItemPanel()->ClientToScreen({0, 0});
  const TPoint popupOrigin = detail->DropDownForm()->ClientToScreen({0, 0});
  // The screenshot starts at the popup's corner while ItemRect counts from the panel, so the
  // panel's offset is added to each position.
  const int dx = origin.X - popupOrigin.X, dy = origin.Y - popupOrigin.Y;
  // Screenshot pixels are 0xRRGGBB, the reverse of TColor, and the mask drops the top byte. Half
  // of 16 is the 8, half of the item height the 20.
  EXPECT_EQ(PixelAt(shot, dx + first.Left + 2 + 8, dy + first.Top + 20) & 0xFFFFFF, 0xFF0000u);
  // Starts at 24, past the glyph that ends at 2 + 16 = 18, so its black rim is not counted as
  // text.
  EXPECT_GT(DarkPixels(shot, {dx + first.Left + 24, dy + first.Top + 2, dx + first.Left + 200,
                              dy + first.Top + 38}),
            40)
      << "the caption and its notes";
  // Since the surface was obtained there are only EXPECTs, so it is released even when a check
  // fails.
  cairo_surface_destroy(shot);

  // Letters typed on the server's keyboard jump in the open list: Ц, then Р within 500 ms.
  for (KeySym sym : {XK_Cyrillic_tse, XK_Cyrillic_er}) PressKeySym(sym);
  // "Ц" alone fits both Црвена акција and Цветан Ристов; "Цр" fits only item 3.
  ASSERT_TRUE(PumpUntil([&] { return detail->ItemIndex() == 3; })) << detail->ItemIndex();
  EXPECT_EQ(detail->Text(), u"Црвена акција");
  EXPECT_TRUE(detail->DroppedDown());
  PressKeySym(XK_Return);
  ASSERT_TRUE(PumpUntil([&] { return !detail->DroppedDown(); }));
  EXPECT_EQ(detail->ItemIndex(), 3);
  EXPECT_EQ(detail->Text(), u"Црвена акција");
}

TEST_F(PickerGui, TheImagePicker) {
  TForm* form = MakeForm(Bounds(60, 60, 300, 120));
  auto* picker = new AdvImagePickerDropDown::TAdvImagePickerDropDown(form);
  picker->SetParent(form);
  picker->SetBounds(20, 30, 80, 26);
  picker->SetImages(&Images);
  picker->Columns = 3;
  picker->Layout = AdvDropDown::TItemLayout::ilCaptionBottom;
  // Makes the items that the captions below are given to, so it has to come first.
  picker->AddImagesFromList();
  const char16_t* captions[5] = {u"Црвена", u"Зелена", u"Сина", u"Портокалова", u"Виолетова"};
  for (int i = 0; i < 5; ++i) picker->Items()->Items(i)->SetCaption(captions[i]);
  picker->SelectImageIndex(2);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  PumpBriefly();
  cairo_surface_t* edit = Screenshot(Test, XWindowOf(form), ScreenshotPath("dropdown-images-edit.png"));
  ASSERT_NE(edit, nullptr);
  // The blue glyph centred in the edit's text area.
  const TPoint centre = picker->ClientToScreen({0, 0});
  const TPoint formOrigin = form->ClientToScreen({0, 0});
  int blue = 0;
  // Runs over the whole edit without its button, so the glyph's exact place does not matter.
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 80 - picker->DropDownButtonWidth(); ++x)
      if ((PixelAt(edit, centre.X - formOrigin.X + x, centre.Y - formOrigin.Y + y) & 0xFFFFFF) ==
          0x0000FFu)
        ++blue;
  // A disc 14 pixels across covers about 150 pixels, so 50 leaves room for the rim and blended
  // edges.
  EXPECT_GT(blue, 50) << "the chosen glyph";
  cairo_surface_destroy(edit);

  Window popup = Drop(form, picker);
  ASSERT_NE(popup, 0u);
  cairo_surface_t* shot = Screenshot(Test, popup, ScreenshotPath("dropdown-images.png"));
  ASSERT_NE(shot, nullptr);
  EXPECT_GT(DarkPixels(shot, {0, 0, 200, 120}), 40) << "captions and glyph rims";
  cairo_surface_destroy(shot);
  // Type-ahead on the server's keyboard: П picks the orange item, which the edit then shows.
  PressKeySym(XK_Cyrillic_pe);
  // Only Портокалова starts with П, so one letter moves the choice from 2 to 3.
  ASSERT_TRUE(PumpUntil([&] { return picker->ItemIndex() == 3; })) << picker->ItemIndex();
  EXPECT_TRUE(picker->DroppedDown());
  picker->CloseDropDown(false);
}

TEST_F(PickerGui, TheColourPickersNamedList) {
  using namespace AdvColorPickerDropDown;
  TForm* form = MakeForm(Bounds(60, 60, 300, 100));
  auto* picker = new TAdvColorPickerDropDown(form);
  picker->SetParent(form);
  picker->SetBounds(20, 30, 200, 22);
  // The default colours go in first, so index 2 below is one of them, the green, and not one of
  // the two added by hand.
  picker->AddDefaultColors();
  const struct {
    const char16_t* Caption;
    TColor Color;
  } named[] = {{u"Црвена", static_cast<TColor>(0x2020D0)}, {u"Небесна", static_cast<TColor>(0xF0C080)}};
  for (const auto& entry : named) {
    TColorItem* item = picker->Colors()->Add();
    item->SetCaption(entry.Caption);
    item->SetColor(entry.Color);
  }
  picker->SetItemIndex(2);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  Window popup = Drop(form, picker);
  ASSERT_NE(popup, 0u);
  cairo_surface_t* shot = Screenshot(Test, popup, ScreenshotPath("dropdown-colors-list.png"));
  ASSERT_NE(shot, nullptr);
  // The chosen item, scrolled into view: its green swatch and the name beside it.
  TCustomItemSelector* panel = picker->ListSelector()->ItemPanel();
  const TRect first = panel->ItemRect(2);
  const TPoint origin = panel->ClientToScreen({0, 0});
  const TPoint popupOrigin = picker->DropDownForm()->ClientToScreen({0, 0});
  const int dx = origin.X - popupOrigin.X, dy = origin.Y - popupOrigin.Y;
  // A negative top would put the pixel read below outside the screenshot.
  ASSERT_GE(dy + first.Top, 0);
  EXPECT_EQ(PixelAt(shot, dx + first.Left + 4 + 7, dy + first.Top + 4 + 7) & 0xFFFFFF, 0x008000u);
  // Begins at 22, to the right of the swatch, so that only the name can supply dark pixels.
  EXPECT_GT(DarkPixels(shot, {dx + first.Left + 22, dy + first.Top, dx + first.Right,
                              dy + first.Bottom}),
            5)
      << "the name Green";
  cairo_surface_destroy(shot);
  picker->CloseDropDown(true);
  EXPECT_EQ(picker->ItemIndex(), 2);
}

}  // namespace
