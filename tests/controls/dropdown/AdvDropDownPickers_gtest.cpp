// The picker drop-downs on a real X server: the calculator's keypad dropped with a hot and a
// pressed key over a display with thousand separators, the time picker's clock dropped beside six
// clock styles, an XTest click that glides the minute hand, and the track-bar and memo popups
// with Cyrillic lines.
#include "controls/dropdown/AdvCalculatorDropdown.h"
#include "controls/dropdown/AdvMemoDropDown.h"
#include "controls/dropdown/AdvTimePickerDropDown.h"
#include "controls/dropdown/AdvTrackBarDropDown.h"
#include "platform/rtl/DateTime.h"
#include "tests/platform/rtl/FormatSettingsFixture.h"
// The X headers name a type Time, which the date functions name too.
#define Time XTime
#include "tests/support/X11Gui.h"
#undef Time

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
    return Screenshot(Test, DefaultRootWindow(Test), ScreenshotPath(name),
                      Bounds(std::max(origin.X - 8, 0), std::max(origin.Y - 30, 0), size.cx,
                             size.cy));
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
  keypad->SetHotIndex(19);   // "9" glows
  keypad->SetDownIndex(13);  // "5" pressed
  keypad->Invalidate();
  PumpBriefly();
  cairo_surface_t* shot = Shoot(form, {320, 260}, "dropdown-calculator.png");
  ASSERT_NE(shot, nullptr);
  cairo_surface_destroy(shot);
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
  cairo_surface_t* shot = Shoot(form, {740, 460}, "dropdown-clock.png");
  ASSERT_NE(shot, nullptr);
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
  track->CloseDropDown(false);
  memo->SetFocus();
  memo->OpenDropDown();
  ASSERT_TRUE(PumpUntil([&] { return memo->DroppedDown(); }));
  PumpBriefly();
  cairo_surface_t* memoShot = Shoot(form, {380, 300}, "dropdown-memo-popup.png");
  ASSERT_NE(memoShot, nullptr);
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
