// The analog clock: geometry, where a click lands, what the face and the hands draw (GDI+ call
// log), the glide and the running clock on the virtual clock, the keys, and the tick that paints
// only the hands.
#include <cmath>

#include "controls/dropdown/AdvTimePickerDropDown.h"
#include "controls/graphics/AdvGDIP.h"
#include "platform/rtl/DateTime.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;

std::string HourMinute(TDateTime t) {
  return UTF8Encode(FormatDateTime(u"hh:nn", t));
}

class Watch : public TDropDownTest {
 public:
  Watch() {
    Clock = new TAdvWatch(Form);
    Clock->SetParent(Form);
    Clock->SetBounds(250, 10, 180, 180);
    Clock->OnChange = [this](TObject*) { Note("change " + HourMinute(Clock->Time())); };
  }
  ~Watch() override { SetNowSource(nullptr); }
  // The GDI+ calls of one paint of the clock.
  TGPCallLog PaintCalls() {
    TGPCallLog log;
    TBitmap bitmap;
    bitmap.SetWidth(Clock->Width());
    bitmap.SetHeight(Clock->Height());
    TGPCallLogScope scope(log);
    Clock->PaintTo(bitmap.Canvas()->Handle(), 0, 0);
    return log;
  }
  // Runs the glide timer tick by tick and notes each minute the clock shows. Its 1 ms ticks
  // come, as the system's timers do, no oftener than every USER_TIMER_MINIMUM milliseconds.
  std::vector<int> GlideMinutes(int ticks) {
    std::vector<int> minutes;
    for (int i = 0; i < ticks; ++i) {
      Script().AdvanceBy(USER_TIMER_MINIMUM);
      RunScript();
      uint16_t h = 0, m = 0, s = 0, ms = 0;
      DecodeTime(Clock->Time(), h, m, s, ms);
      if (minutes.empty() || minutes.back() != m) minutes.push_back(m);
    }
    return minutes;
  }
  TPoint ScreenAt(int x, int y) { return Clock->ClientToScreen({x, y}); }
  TAdvWatch* Clock;
};

struct TGeometryCase {
  const char* Name;
  int Width, Height, Size;
  TRect Face;
  TPoint Centre;
  int Radius;
};

class WatchGeometry : public Watch, public ::testing::WithParamInterface<TGeometryCase> {};

TEST_P(WatchGeometry, FaceCentreAndRadius) {
  const TGeometryCase& c = GetParam();
  Clock->SetBounds(0, 0, c.Width, c.Height);
  Clock->Appearance()->Set(&TWatchAppearance::Size, c.Size);
  EXPECT_EQ(Clock->GetFaceRect(), c.Face);
  EXPECT_EQ(Clock->GetCenter(), c.Centre);
  EXPECT_EQ(Clock->GetRadius(), c.Radius);
}

const TGeometryCase kGeometry[] = {
    {"SquareSizeZero", 180, 180, 0, {10, 10, 170, 170}, {90, 90}, 80},
    {"Wide", 200, 100, 0, {60, 10, 140, 90}, {100, 50}, 40},
    {"SizeClampedToTheClient", 180, 180, 300, {0, 0, 180, 180}, {90, 90}, 90},
    {"SizeGiven", 180, 180, 100, {40, 40, 140, 140}, {90, 90}, 50},
};
INSTANTIATE_TEST_SUITE_P(Sizes, WatchGeometry, ::testing::ValuesIn(kGeometry),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Watch, MinuteAndHourAtPositionsInTheQuadrantsAndOnTheAxes) {
  struct TCase {
    TPoint At;
    int Minute, HourAM, HourPM;
  };
  const TCase kCases[] = {
      {{140, 90}, 15, 3, 15},   // on the axis to the right
      {{90, 140}, 30, 6, 18},   // below, dx 0
      {{40, 90}, 45, 9, 21},    // to the left
      {{90, 40}, 0, 0, 12},     // above, dx 0: 60 becomes 0
      {{140, 140}, 23, 5, 17},  // 45 degrees: 7.5 rounds to 8
      {{40, 140}, 37, 7, 19},
      {{40, 40}, 53, 11, 23},
      {{140, 40}, 7, 1, 13},
  };
  for (const TCase& c : kCases) {
    EXPECT_EQ(Clock->MinuteAtPos(c.At.X, c.At.Y), c.Minute) << c.At.X << "," << c.At.Y;
    Clock->SetTime(At(1, 0));
    EXPECT_EQ(Clock->HourAtPos(c.At.X, c.At.Y), c.HourAM) << c.At.X << "," << c.At.Y;
    Clock->SetTime(At(13, 0));
    EXPECT_EQ(Clock->HourAtPos(c.At.X, c.At.Y), c.HourPM) << c.At.X << "," << c.At.Y;
  }
}

TEST_F(Watch, TickEndsNumberAnchorsAndTheAMPMBox) {
  // BorderWidth 4: marks end at R - 2 = 78; hour marks start at 0.9 of that.
  TGPCallLog log = PaintCalls();
  const std::vector<TGPCall> lines = log.Named("GdipDrawLine");
  ASSERT_GE(lines.size(), 60u) << log.Dump();
  const TGPCall& twelve = lines[0];
  EXPECT_NEAR(twelve.Args[0], 90, 0.01);
  EXPECT_NEAR(twelve.Args[1], 90 - 70.2, 0.01);
  EXPECT_NEAR(twelve.Args[3], 12, 0.01);
  EXPECT_EQ(twelve.Pen.Width, 1);
  // Numbers on the radius 78 - 2 * 10 - 2; 10 and 11 drawn nearer the centre.
  EXPECT_EQ(Clock->NumberAnchor(10, 13), (TPoint{41, 62}));
  EXPECT_EQ(Clock->NumberAnchor(11, 13), (TPoint{61, 40}));
  EXPECT_EQ(Clock->NumberAnchor(3, 13), (TPoint{152, 91}));
  // All twelve numbers are drawn, and "AM" in its box.
  std::vector<String> texts;
  for (const TGPCall& call : log.Named("GdipDrawString")) texts.push_back(call.Text);
  ASSERT_EQ(texts.size(), 13u);
  EXPECT_EQ(texts.front(), u"1");
  EXPECT_EQ(texts.back(), u"AM");
  const TRect box = Clock->GetAMPMRect();
  const TRect am = TAdvWatch::DrawClockText(Form->Canvas(), nullptr, 0, 2, false, true,
                                            Clock->Appearance()->AMPMFont(), u"AM",
                                            {0, 0, 1000, 500});
  EXPECT_EQ(box.Width(), am.Width() + 8);
  EXPECT_EQ(box.Height(), am.Height());
  EXPECT_EQ(box.Top, 90 + static_cast<int>(std::nearbyint((80 - am.Height()) / 3.0)));
  EXPECT_NEAR((box.Left + box.Right) / 2.0, 90, 1);
  Clock->SetShowAMPM(false);
  EXPECT_EQ(Clock->GetAMPMRect(), (TRect{-1, -1, -1, -1}));
}

TEST_F(Watch, HandsAndShadowsAt101030AndTheCentreRings) {
  Clock->SetTime(At(10, 10, 30));
  Clock->Appearance()->Set(&TWatchAppearance::CenterPointSize, 10);
  Clock->Appearance()->Set(&TWatchAppearance::CenterPointOuterBorderColor, clBlue);
  Clock->Appearance()->Set(&TWatchAppearance::CenterPointBorderColor, clRed);
  TGPCallLog log = PaintCalls();
  std::vector<TGPCall> lines = log.Named("GdipDrawLine");
  ASSERT_GE(lines.size(), 4u);
  // The last four lines: hour shadow, hour, minute shadow, minute (no second hand by hand).
  const TGPCall* hand = &lines[lines.size() - 4];
  struct TLine {
    float X1, Y1, X2, Y2, Width;
    uint32_t Alpha;
  };
  // Hour at 305 degrees from -0.1 R to 0.5 R (shadow to 0.46 R, moved -1, +3); minute at 60
  // degrees to 0.7 R (shadow to 0.65 R, moved 0, +3); R = 80.
  const TLine kHands[] = {
      {96.553f - 1, 94.589f + 3, 59.851f - 1, 68.894f + 3, 4, 80},
      {96.553f, 94.589f, 57.234f, 67.056f, 4, 255},
      {83.072f, 94.0f + 3, 135.033f, 64.0f + 3, 3, 80},
      {83.072f, 94.0f, 138.497f, 62.0f, 3, 255},
  };
  for (const TLine& expected : kHands) {
    EXPECT_NEAR(hand->Args[0], expected.X1, 0.01);
    EXPECT_NEAR(hand->Args[1], expected.Y1, 0.01);
    EXPECT_NEAR(hand->Args[2], expected.X2, 0.01);
    EXPECT_NEAR(hand->Args[3], expected.Y2, 0.01);
    EXPECT_EQ(hand->Pen.Width, expected.Width);
    EXPECT_EQ(hand->Pen.Color >> 24, expected.Alpha);
    ++hand;
  }
  // The centre: a disc of 10, a ring of width 2 over it, the inner ring of 10 - 2 and width 1.
  const std::vector<TGPCall> discs = log.Named("GdipFillEllipse");
  ASSERT_FALSE(discs.empty());
  EXPECT_EQ(discs.back().Args, (std::vector<float>{85, 85, 10, 10}));
  const std::vector<TGPCall> rings = log.Named("GdipDrawEllipse");
  ASSERT_GE(rings.size(), 2u);
  const TGPCall& outer = rings[rings.size() - 2];
  const TGPCall& inner = rings.back();
  EXPECT_EQ(outer.Args, (std::vector<float>{85, 85, 10, 10}));
  EXPECT_EQ(outer.Pen.Width, 2);
  EXPECT_EQ(outer.Pen.Color, ColorToARGB(clBlue));
  EXPECT_EQ(inner.Args, (std::vector<float>{86, 86, 8, 8}));
  EXPECT_EQ(inner.Pen.Width, 1);
  EXPECT_EQ(inner.Pen.Color, ColorToARGB(clRed));
}

TEST_F(Watch, AFacePictureIsStretchedWithItsTopLeftColourLeftOut) {
  TBitmap face;
  face.SetWidth(20);
  face.SetHeight(10);
  face.Canvas()->Brush()->SetColor(clLime);
  face.Canvas()->FillRect({0, 0, 20, 10});
  face.Canvas()->Brush()->SetColor(clRed);
  face.Canvas()->FillRect({5, 3, 10, 8});
  Clock->Appearance()->Picture()->SetGraphic(&face);
  TGPCallLog log = PaintCalls();
  const std::vector<TGPCall> drawn = log.Named("GdipDrawImageRectRect");
  ASSERT_EQ(drawn.size(), 1u) << log.Dump();
  EXPECT_EQ(std::vector<float>(drawn[0].Args.begin(), drawn[0].Args.begin() + 4),
            (std::vector<float>{0, 0, 180, 180}));
  // No colour fill of the face under it.
  EXPECT_TRUE(log.Named("GdipFillPath").size() <= 1u) << "only the AM/PM box";
  TBitmap shot;
  shot.SetWidth(180);
  shot.SetHeight(180);
  Clock->SetColor(clYellow);  // after a paint: the face is drawn again over the new colour
  Clock->PaintTo(shot.Canvas()->Handle(), 0, 0);
  EXPECT_EQ(shot.Canvas()->Pixels(4, 4), ColorToRGB(clYellow)) << "the keyed colour shows through";
  EXPECT_EQ(shot.Canvas()->Pixels(67, 99), ColorToRGB(clRed)) << "the stretched red block";
}

TEST_F(Watch, PointerHandsAreFilledShapesAndLineStylesDrawAsLines) {
  Clock->SetTime(At(10, 10));
  Clock->Appearance()->Set(&TWatchAppearance::PointerStyle, TPointerStyle::psPointer);
  Clock->Appearance()->Set(&TWatchAppearance::TickMarks, TTickMarks::tmNone);
  TGPCallLog pointer = PaintCalls();
  EXPECT_TRUE(pointer.Named("GdipDrawLine").empty());
  // Face, AM/PM box, then shadow, hour, shadow, minute.
  const std::vector<TGPCall> fills = pointer.Named("GdipFillPath");
  ASSERT_GE(fills.size(), 4u);
  EXPECT_EQ(fills[fills.size() - 3].Brush.Colors.at(0), ColorToARGB(clBlack));
  EXPECT_EQ(fills[fills.size() - 4].Brush.Colors.at(0) >> 24, 80u);
  for (TPointerStyle style : {TPointerStyle::psShortLine, TPointerStyle::psLineArrow}) {
    Clock->Appearance()->Set(&TWatchAppearance::PointerStyle, style);
    EXPECT_EQ(PaintCalls().Named("GdipDrawLine").size(), 4u);
  }
}

TEST_F(Watch, TheFaceCacheStartsFromTheControlsBackgroundAndATickPaintsOnlyTheHands) {
  Clock->SetColor(clYellow);
  TBitmap shot;
  shot.SetWidth(180);
  shot.SetHeight(180);
  Clock->PaintTo(shot.Canvas()->Handle(), 0, 0);
  EXPECT_EQ(shot.Canvas()->Pixels(2, 2), ColorToRGB(clYellow)) << "outside the dial";
  // A running clock: the tick timer repaints, and the repaint draws no dial.
  static TDateTime fixed = 0;
  fixed = EncodeDate(2026, 12, 12) + At(10, 10, 30);
  SetNowSource([] { return fixed; });
  Form->Show();
  Clock->Settings()->SetAuto(true);
  Clock->Repaint();
  TGPCallLog log;
  {
    TGPCallLogScope scope(log);
    fixed += 1.0 / 86400;
    Script().AdvanceBy(100);
    RunScript();
  }
  ASSERT_FALSE(log.Named("GdipDrawLine").empty()) << "the tick repainted the hands";
  EXPECT_TRUE(log.Named("GdipDrawString").empty()) << log.Dump();
  EXPECT_TRUE(log.Named("GdipFillPath").empty()) << "no face, no AM/PM box";
  // Five lines: two shadows, two hands and the second hand at 31 seconds.
  const std::vector<TGPCall> lines = log.Named("GdipDrawLine");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines.back().Pen.Color, ColorToARGB(clRed));
}

// A value written into a shown clock's appearance repaints the dial in it; the same value again,
// and the two AM/PM box colours, which are stored without notification, do not. A whole look
// given to the clock shows too, though its copy notifies only for three of its values.
TEST_F(Watch, WritingAnAppearanceValueRepaintsAShownClock) {
  Form->Show();
  Clock->Repaint();
  auto pixel = [this] {
    HDC dc = GetDC(Clock->Handle());
    COLORREF c = GetPixel(dc, 110, 112);
    ReleaseDC(Clock->Handle(), dc);
    return c;
  };
  auto pending = [this] {
    TRect r;
    return GetUpdateRect(Clock->Handle(), &r, false) && r.Width() > 0 && r.Height() > 0;
  };
  ASSERT_EQ(pixel(), ColorToRGB(clWhite)) << "the dial's background";
  Clock->Appearance()->BackgroundColor = clLime;
  EXPECT_TRUE(pending());
  Clock->Update();
  EXPECT_EQ(pixel(), ColorToRGB(clLime));
  Clock->Appearance()->BorderWidth = 8;
  EXPECT_TRUE(pending());
  Clock->Update();
  Clock->Appearance()->BorderWidth = 8;
  EXPECT_FALSE(pending()) << "unchanged";
  Clock->Appearance()->AMPMColor = clRed;
  EXPECT_FALSE(pending()) << "stored without notification";

  TWatchAppearance look;
  look.Assign(Clock->Appearance());
  look.BackgroundColor = clYellow;
  Clock->SetAppearance(&look);
  Clock->Update();
  EXPECT_EQ(pixel(), ColorToRGB(clYellow));
}

// A colour or size given to a shown clock's own hour or AM/PM font repaints the dial, as a
// value written through a setter does; a font given whole notifies once.
TEST_F(Watch, ChangingAFontInPlaceRepaintsAShownClock) {
  Form->Show();
  Clock->Repaint();
  int changes = 0;
  TNotifyEvent repaint = Clock->Appearance()->OnChange;
  Clock->Appearance()->OnChange = [&](TObject* sender) {
    ++changes;
    repaint(sender);
  };
  auto pending = [this] {
    TRect r;
    return GetUpdateRect(Clock->Handle(), &r, false) && r.Width() > 0 && r.Height() > 0;
  };
  ASSERT_FALSE(pending());
  Clock->Appearance()->HourFont()->SetColor(clRed);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(pending()) << "the hour font's colour";
  Clock->Update();
  Clock->Appearance()->AMPMFont()->SetSize(14);
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(pending()) << "the AM/PM font's size";
  Clock->Update();

  TFont bold;
  bold.SetName(u"Tahoma");
  bold.SetStyle(TFontStyles{fsBold});
  Clock->Appearance()->SetHourFont(&bold);
  EXPECT_EQ(changes, 3) << "a font given whole notifies once";
  EXPECT_TRUE(pending());
}

TEST_F(Watch, AutoIgnoresTheMouseAndTheKeys) {
  static TDateTime fixed = 0;
  fixed = EncodeDate(2026, 12, 12) + At(15, 40, 0);
  SetNowSource([] { return fixed; });
  Form->Show();
  Clock->Settings()->SetAuto(true);
  EXPECT_FALSE(Clock->IsAM());
  const TDateTime before = Clock->Time();
  Script().Then([this] { ClickAt(ScreenAt(140, 90)); });
  RunScript();
  Clock->HandleKey(VK_PRIOR);
  EXPECT_EQ(Clock->Time(), before);
  EXPECT_TRUE(Events.empty());
}

// A program makes the clock a dock site and assigns its docking events; a click that sets a hand
// is no docking, so none of them fires.
TEST_F(Watch, TheDockingEventsAreHeldAndAClickFiresNone) {
  Clock->DockSite = true;
  Clock->OnStartDock = [this](TObject*, TDragDockObject*&) { Note("dock"); };
  Clock->OnEndDock = [this](TObject*, TObject*, int, int) { Note("dock"); };
  Clock->OnDockDrop = [this](TObject*, TDragDockObject*, int, int) { Note("dock"); };
  Clock->OnDockOver = [this](TObject*, TDragDockObject*, int, int, TDragState, bool&) {
    Note("dock");
  };
  Clock->OnUnDock = [this](TObject*, TControl*, TWinControl*, bool&) { Note("dock"); };
  Form->Show();
  Clock->SetTime(At(10, 50));
  Script().Then([this] { ClickAt(ScreenAt(140, 90)); });
  Script().AdvanceBy(2000);
  RunScript();
  ASSERT_FALSE(Events.empty()) << "the click set a hand";
  for (const std::string& event : Events) EXPECT_NE(event, "dock");
}

TEST_F(Watch, AGlideFrom1050ToMinute0StepsAMinuteATickToElevenWithOneChange) {
  Form->Show();
  Clock->SetTime(At(10, 50));
  Clock->SetMinute(0);
  EXPECT_EQ(HourMinute(Clock->Time()), "10:50") << "gliding: nothing moves before a tick";
  const std::vector<int> minutes = GlideMinutes(20);
  EXPECT_EQ(minutes, (std::vector<int>{51, 52, 53, 54, 55, 56, 57, 58, 59, 0}));
  EXPECT_EQ(HourMinute(Clock->Time()), "11:00");
  EXPECT_EQ(Events, (std::vector<std::string>{"change 11:00"}));
}

TEST_F(Watch, AGlideBackToMinute5TakesATenthOfTheWayATickTiesToEven) {
  Form->Show();
  Clock->SetTime(At(10, 50));
  Clock->SetMinute(5);
  const std::vector<int> minutes = GlideMinutes(40);
  EXPECT_EQ(minutes, (std::vector<int>{46, 42, 38, 35, 32, 29, 27, 25, 23, 21, 19, 18, 17, 16,
                                       15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5}));
  EXPECT_EQ(Events, (std::vector<std::string>{"change 10:05"}));
  EXPECT_THROW(Clock->SetMinute(60), Exception);
}

TEST_F(Watch, PageUpAt23WrapsAtOnceAndAnHourGlides) {
  Form->Show();
  Clock->SetTime(At(23, 15));
  Clock->HandleKey(VK_PRIOR);
  EXPECT_EQ(HourMinute(Clock->Time()), "00:15") << "no glide across midnight";
  Clock->HandleKey(VK_PRIOR);
  EXPECT_EQ(HourMinute(Clock->Time()), "00:15");
  GlideMinutes(3);
  EXPECT_EQ(HourMinute(Clock->Time()), "01:15");
}

TEST_F(Watch, KeysWithoutAnimation) {
  struct TCase {
    const char* Name;
    TDateTime From;
    WORD Key;
    const char* To;
  };
  const TCase kCases[] = {
      {"AToMorning", At(14, 20), 'A', "02:20"},   {"AInTheMorning", At(9, 20), 'A', "09:20"},
      {"PToAfternoon", At(10, 20), 'P', "22:20"}, {"PageUp", At(10, 20), VK_PRIOR, "11:20"},
      {"PageDownAtMidnight", At(0, 20), VK_NEXT, "23:20"},
      {"Home", At(10, 20), VK_HOME, "12:20"},     {"Right", At(10, 20), VK_RIGHT, "10:21"},
      {"RightAt59", At(10, 59), VK_RIGHT, "11:00"}, {"End", At(10, 20), VK_END, "10:00"},
      {"EndFromLate", At(10, 45), VK_END, "11:00"}, {"Left", At(10, 20), VK_LEFT, "10:19"},
      {"LeftAtTheHour", At(10, 0), VK_LEFT, "09:59"}, {"LeftAtMidnight", At(0, 0), VK_LEFT, "23:59"},
      {"Up", At(10, 20), VK_UP, "10:20"},
  };
  Clock->Animation = false;
  for (const TCase& c : kCases) {
    Clock->SetTime(c.From);
    Clock->HandleKey(c.Key);
    EXPECT_EQ(HourMinute(Clock->Time()), c.To) << c.Name;
  }
}

TEST_F(Watch, ClicksInTheRingTheFaceAndTheAMPMBox) {
  Clock->Animation = false;
  Clock->SetTime(At(10, 20));
  Form->Show();
  // Outside the 160-pixel face, inside the control: the minute.
  Script().Then([this] { ClickAt(ScreenAt(175, 90)); });
  RunScript();
  EXPECT_EQ(HourMinute(Clock->Time()), "10:15");
  // Inside the face: the hour.
  Script().Then([this] { ClickAt(ScreenAt(140, 140)); });
  RunScript();
  EXPECT_EQ(HourMinute(Clock->Time()), "05:15");
  // The AM/PM box: afternoon.
  const TRect box = Clock->GetAMPMRect();
  Script().Then([this, box] { ClickAt(ScreenAt((box.Left + box.Right) / 2, box.Top + 2)); });
  RunScript();
  EXPECT_EQ(HourMinute(Clock->Time()), "17:15");
  EXPECT_FALSE(Clock->IsAM());
  EXPECT_EQ(Events, (std::vector<std::string>{"change 10:15", "change 05:15", "change 17:15"}));
}

TEST_F(Watch, TheAMPMRollDrawsAFrameATickAndANewChangeFinishesIt) {
  Form->Show();
  Clock->SetTime(At(10, 0));
  Script().Then([this] {
    const TRect box = Clock->GetAMPMRect();
    ClickAt(ScreenAt((box.Left + box.Right) / 2, box.Top + 2));
  });
  RunScript();
  ASSERT_TRUE(Clock->Rolling());
  Script().AdvanceBy(10);
  RunScript();
  EXPECT_TRUE(Clock->Rolling());
  Clock->SetTime(At(9, 0));  // back to the morning: the roll ends at once
  EXPECT_FALSE(Clock->Rolling());
  EXPECT_TRUE(Clock->IsAM());
}

}  // namespace
