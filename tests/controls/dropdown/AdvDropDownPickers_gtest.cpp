// The picker drop-downs on a real X server: the calculator's keypad dropped with a hot and a
// pressed key over a display with thousand separators, the time picker's clock dropped beside six
// clock styles, an XTest click that glides the minute hand, and the track-bar and memo popups
// with Cyrillic lines.
#include "controls/dropdown/AdvCalculatorDropdown.h"
#include "controls/dropdown/AdvMemoDropDown.h"
#include "controls/dropdown/AdvTimePickerDropDown.h"
#include "controls/dropdown/AdvTrackBarDropDown.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/platform/rtl/FormatSettingsFixture.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

class PickersGui : public TX11GuiTest {
 public:
  TForm* MakeForm(TRect bounds, const String& caption) {
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption(caption);
    form->SetBoundsRect(bounds);
    return form;
  }
  // The screen around a form and the popups below it.
  cairo_surface_t* Shoot(TForm* form, TSize size, const char* name) {
    const TPoint origin = RootPointOf(form, form, {0, 0});
    // The form's client only: the root around it is not the form's.
    return Screenshot(Test, RootWindowOf(Test), ScreenshotPath(name),
                      Bounds(origin.X, origin.Y, std::min<int>(size.cx, form->ClientWidth()),
                             std::min<int>(size.cy, form->ClientHeight())));
  }
  // Where a root point lies in the picture Shoot takes of the form.
  TPoint InShot(TForm* form, TPoint root) {
    const TPoint origin = RootPointOf(form, form, {0, 0});
    return {root.X - origin.X, root.Y - origin.Y};
  }
  // A control's client rectangle in that picture; the popups are placed on the root as the
  // program says, so their screen points are root points.
  TRect PopupRectInShot(TForm* form, TControl* control, TRect local) {
    const TPoint topLeft = InShot(form, control->ClientToScreen({local.Left, local.Top}));
    return Bounds(topLeft.X, topLeft.Y, local.Width(), local.Height());
  }
  TRect FormRectInShot(TForm* form, TControl* control, TRect local) {
    const TPoint topLeft = InShot(form, RootPointOf(form, control, {local.Left, local.Top}));
    return Bounds(topLeft.X, topLeft.Y, local.Width(), local.Height());
  }
  // Pixels of a rectangle whose colour is not the given one: nothing drawn leaves 0.
  static int PixelsOtherThan(cairo_surface_t* shot, const TRect& r, uint32_t rgb) {
    int count = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) count += PixelAt(shot, x, y) != rgb;
    return count;
  }
  static int Minute(TDateTime t) {
    uint16_t h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(t, h, m, s, ms);
    return m;
  }
};

TEST_F(PickersGui, TheCalculatorsKeypad) {
  TFormatSettingsGuard settings;
  FormatSettings().DecimalSeparator = u',';
  FormatSettings().ThousandSeparator = u'.';
  TForm* form = MakeForm(Bounds(60, 60, 300, 240), u"Калкулатор");
  auto* calc = new TAdvCalculatorDropdown(form);
  calc->SetParent(form);
  calc->SetBounds(20, 20, 230, 22);
  calc->SetShowThousandSeparator(true);
  calc->SetText(u"1234,5");
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  EXPECT_EQ(calc->Text(), u"1.234,50");
  calc->SetFocus();
  calc->OpenDropDown();
  ASSERT_TRUE(PumpUntil([&] { return calc->DroppedDown(); }));
  TCustomButtonPanel* keypad = calc->Keypad();
  auto keyCentre = [&](int index) {
    const TRect r = keypad->GetButtonRect(index);
    return keypad->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  auto keyInShot = [&](int index) {
    return PopupRectInShot(form, keypad, keypad->GetButtonRect(index));
  };
  // The same point of two keys of the same kind: the upper half, clear of the caption.
  auto sample = [&](cairo_surface_t* shot, int index) {
    const TRect k = keyInShot(index);
    return PixelAt(shot, k.Left + 4, k.Top + 4);
  };
  const uint32_t background = Rgb(clWhite);

  // The pointer over "9" makes it glow: its face changes and its glow reaches the gap above.
  const TPoint nine = keyCentre(19);
  FakeMotion(Test, nine.X, nine.Y);
  Sync(Test);
  ASSERT_TRUE(PumpUntil([&] { return keypad->HotIndex() == 19; }));
  PumpBriefly();
  cairo_surface_t* hot = Shoot(form, {320, 260}, "dropdown-calculator-hot.png");
  ASSERT_NE(hot, nullptr);
  const TRect nineRect = keyInShot(19);
  EXPECT_NE(sample(hot, 19), sample(hot, 12)) << "9 hot, 8 not";
  EXPECT_NE(PixelAt(hot, (nineRect.Left + nineRect.Right) / 2, nineRect.Top - 2), background)
      << "the glow above the hot key";
  const TRect sevenRect = keyInShot(11);
  EXPECT_EQ(PixelAt(hot, (sevenRect.Left + sevenRect.Right) / 2, sevenRect.Top - 2), background)
      << "no glow above a key that is not hot";
  cairo_surface_destroy(hot);

  // Held down on "5": the pressed look, which differs from the hot one and a plain key's.
  const TPoint five = keyCentre(13);
  FakeMotion(Test, five.X, five.Y);
  FakeButton(Test, 1, true);
  Sync(Test);
  ASSERT_TRUE(PumpUntil([&] { return keypad->DownIndex() == 13; }));
  PumpBriefly();
  cairo_surface_t* shot = Shoot(form, {320, 260}, "dropdown-calculator.png");
  ASSERT_NE(shot, nullptr);
  EXPECT_NE(sample(shot, 13), sample(shot, 14)) << "5 pressed, 6 not";
  EXPECT_GT(DarkPixels(shot, FormRectInShot(form, calc, {2, 2, 80, calc->Height() - 2})), 20)
      << "the display's value";
  // Every key with a caption shows it; "sqrt", wider than a key's content, reaches into the
  // insets instead of being cut at them.
  int sqrtIndex = -1;
  for (int i = 0; i < keypad->ButtonItems()->Count(); ++i) {
    TButtonItem* item = keypad->ButtonItems()->Items(i);
    if (item->Caption == u"sqrt") sqrtIndex = i;
    if (item->Caption.empty()) continue;
    TRect inside = keyInShot(i);
    InflateRect(inside, -keypad->InsetX, -keypad->InsetY);
    EXPECT_GT(DarkPixels(shot, inside), 4) << UTF8Encode(item->Caption);
  }
  ASSERT_GE(sqrtIndex, 0);
  const TRect sqrtKey = keyInShot(sqrtIndex);
  auto textInColumns = [&](int from, int to) {
    return DarkPixels(shot, {from, sqrtKey.Top + keypad->InsetY, to, sqrtKey.Bottom - keypad->InsetY});
  };
  EXPECT_GT(textInColumns(sqrtKey.Left + 2, sqrtKey.Left + keypad->InsetX) +
                textInColumns(sqrtKey.Right - keypad->InsetX, sqrtKey.Right - 2),
            0)
      << "the ends of \"sqrt\"";
  cairo_surface_destroy(shot);
  // Released off every key: no key is clicked.
  const TRect margin = keypad->ClientRect();
  const TPoint aside = keypad->ClientToScreen({margin.Left + 3, margin.Bottom - 3});
  FakeMotion(Test, aside.X, aside.Y);
  FakeButton(Test, 1, false);
  Sync(Test);
  ASSERT_TRUE(PumpUntil([&] { return keypad->DownIndex() == -1; }));
  EXPECT_EQ(calc->Text(), u"1.234,50");
}

TEST_F(PickersGui, TheTimePickersClockAndSixStylesAndAClickThatGlides) {
  TForm* form = MakeForm(Bounds(40, 40, 720, 420), u"Време");
  auto* picker = new TAdvTimePickerDropDown(form);
  picker->SetParent(form);
  picker->SetBounds(20, 20, 120, 22);
  picker->ShowTimePicker = true;
  picker->SetTime(EncodeTime(10, 10, 30, 0));
  const TWatchStyle styles[] = {TWatchStyle::wsTower,   TWatchStyle::wsFluorescent,
                                TWatchStyle::wsBlueStar, TWatchStyle::wsBlackWhite,
                                TWatchStyle::wsGray,    TWatchStyle::wsSmooth};
  int left = 250;
  int top = 20;
  for (TWatchStyle style : styles) {
    auto* watch = new TAdvWatch(form);
    watch->SetParent(form);
    watch->SetBounds(left, top, 140, 140);
    watch->SetStyle(style);
    watch->SetTime(EncodeTime(10, 10, 30, 0));
    left += 150;
    if (left > 600) {
      left = 250;
      top += 160;
    }
  }
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  picker->SetFocus();
  picker->OpenDropDown();
  ASSERT_TRUE(PumpUntil([&] { return picker->DroppedDown(); }));
  ASSERT_NE(picker->TimeControl(), nullptr);
  EXPECT_TRUE(picker->TimeControl()->Visible());
  PumpBriefly();
  cairo_surface_t* shot = Shoot(form, {720, 420}, "dropdown-clock.png");
  ASSERT_NE(shot, nullptr);
  {
    // The dropped clock: a white face with dark hands, figures and ticks, and the time below.
    TAdvWatch* dropped = picker->Clock();
    const TRect face = PopupRectInShot(form, dropped, dropped->ClientRect());
    EXPECT_GT(DarkPixels(shot, face), 400) << "hands, figures and ticks";
    const TPoint centre = dropped->GetCenter();
    const TRect middle = PopupRectInShot(form, dropped, {centre.X - 3, centre.Y - 3, centre.X + 4,
                                                         centre.Y + 4});
    EXPECT_GT(DarkPixels(shot, middle), 10) << "the hands meet at the centre";
    TDateTimePicker* spin = picker->TimeControl();
    EXPECT_GT(DarkPixels(shot, PopupRectInShot(form, spin, {2, 2, spin->ClientWidth() / 2,
                                                            spin->ClientHeight() - 2})),
              20)
        << "the time under the clock";
    // Each style fills its own face: little of the form's colour shows through.
    for (int i = 0; i < form->ControlCount(); ++i) {
      auto* watch = dynamic_cast<TAdvWatch*>(form->Controls(i));
      if (!watch) continue;
      SCOPED_TRACE(static_cast<int>(watch->Style()));
      const TRect r = FormRectInShot(form, watch, watch->ClientRect());
      EXPECT_GT(PixelsOtherThan(shot, r, Rgb(form->Color())), r.Width() * r.Height() / 2);
      EXPECT_GT(PixelsOtherThan(shot, r, PixelAt(shot, r.Left + r.Width() / 2, r.Top + 20)), 300)
          << "hands and marks on the face";
    }
  }
  cairo_surface_destroy(shot);

  // A click in the ring at 3 o'clock: the minute hand glides to 15 and the edit follows.
  TAdvWatch* clock = picker->Clock();
  const TPoint centre = clock->GetCenter();
  const TRect face = clock->GetFaceRect();
  const TPoint onRing = clock->ClientToScreen({face.Right + 4, centre.Y});
  ClickAt(onRing);
  ASSERT_TRUE(PumpUntil([&] { return Minute(clock->Time()) == 15; }));
  EXPECT_EQ(Minute(picker->Time()), 15);
  EXPECT_EQ(picker->Text(), u"10:15:30");
}

TEST_F(PickersGui, TheTrackBarAndMemoPopups) {
  TForm* form = MakeForm(Bounds(60, 60, 360, 260), u"Белешки");
  auto* track = new TAdvTrackBarDropDown(form);
  track->SetParent(form);
  track->SetBounds(20, 20, 200, 22);
  track->SetPosition(6);
  auto* memo = new TAdvMemoDropDown(form);
  memo->SetParent(form);
  memo->SetBounds(20, 60, 200, 22);
  auto* closed = new TAdvMemoDropDown(form);
  closed->SetParent(form);
  closed->SetBounds(20, 200, 200, 22);
  closed->SetEditorEnabled(false);
  TStringList lines;
  for (const char16_t* line : {u"Состанок во четврток", u"Донации за јануари", u"Членарина"})
    lines.Add(line);
  memo->SetMemoText(&lines);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  closed->SetMemoText(&lines);
  EXPECT_EQ(closed->Text(), u"Состанок во четврток...");

  track->SetFocus();
  track->OpenDropDown();
  ASSERT_TRUE(PumpUntil([&] { return track->DroppedDown(); }));
  PumpBriefly();
  cairo_surface_t* trackShot = Shoot(form, {380, 300}, "dropdown-trackbar-popup.png");
  ASSERT_NE(trackShot, nullptr);
  {
    // The track, its ticks and the thumb, which at 6 of 0..10 stands right of the middle.
    TTrackBar* bar = track->TrackBar();
    ASSERT_EQ(bar->Max(), 10);
    const TRect r = PopupRectInShot(form, bar, bar->ClientRect());
    const int middle = r.Left + r.Width() / 2;
    const int left = PixelsOtherThan(trackShot, {r.Left, r.Top, middle, r.Bottom},
                                     PixelAt(trackShot, r.Left + 2, r.Top + 2));
    const int right = PixelsOtherThan(trackShot, {middle, r.Top, r.Right, r.Bottom},
                                      PixelAt(trackShot, r.Left + 2, r.Top + 2));
    EXPECT_GT(left, 50) << "the track and ticks";
    EXPECT_GT(right, left + 30) << "the thumb in the right half";
  }
  track->CloseDropDown(false);
  memo->SetFocus();
  memo->OpenDropDown();
  ASSERT_TRUE(PumpUntil([&] { return memo->DroppedDown(); }));
  PumpBriefly();
  cairo_surface_t* memoShot = Shoot(form, {380, 300}, "dropdown-memo-popup.png");
  ASSERT_NE(memoShot, nullptr);
  {
    // The header and footer bars' gradients above and below the three lines of text.
    TDropDownForm* popup = memo->DropDownForm();
    const TRect whole = PopupRectInShot(form, popup, popup->ClientRect());
    const uint32_t header = PixelAt(memoShot, whole.Left + whole.Width() / 2, whole.Top + 6);
    const uint32_t footer = PixelAt(memoShot, whole.Left + whole.Width() / 2, whole.Bottom - 6);
    EXPECT_NE(header, Rgb(clWhite));
    EXPECT_NE(footer, Rgb(clWhite));
    EXPECT_NE(header, Rgb(form->Color()));
    TMemo* text = memo->Memo();
    const int lineHeight = text->ClientHeight() / 8;
    ASSERT_GT(lineHeight, 0);
    const TRect lines = PopupRectInShot(form, text, text->ClientRect());
    EXPECT_GT(DarkPixels(memoShot, lines), 150) << "three lines of text";
    EXPECT_EQ(DarkPixels(memoShot, {lines.Left, lines.Bottom - 3 * lineHeight, lines.Right,
                                    lines.Bottom - 2}),
              0)
        << "nothing below the last line";
  }
  // Both popups side by side in one picture.
  cairo_surface_t* both = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 760, 300);
  cairo_t* cr = cairo_create(both);
  cairo_set_source_surface(cr, trackShot, 0, 0);
  cairo_paint(cr);
  cairo_set_source_surface(cr, memoShot, 380, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  EXPECT_EQ(cairo_surface_write_to_png(both, ScreenshotPath("dropdown-trackbar-memo.png").c_str()),
            CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(both);
  cairo_surface_destroy(trackShot);
  cairo_surface_destroy(memoShot);
  EXPECT_EQ(memo->Memo()->Lines()->Count(), 3);
}

}  // namespace
