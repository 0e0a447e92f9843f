// The time picker drop-down: the masked text and its parser, Up and Down on the field under the
// caret, seconds switched off and on, typed times out of range, and the popup's clock on opening,
// on a cancelled and an accepted close, and running on the system time.
#include "controls/dropdown/AdvTimePickerDropDown.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;


// Fixture whose tests compare Events as a whole or look at its last entry. The handler writes
// "time " and the text the picker shows at the moment of the change, so one comparison checks both
// that a change was notified and what was displayed then.
class TimePicker : public TDropDownTest {
 public:
  TimePicker() {
    Picker = new TAdvTimePickerDropDown(Form);
    Picker->SetParent(Form);
    Picker->SetBounds(40, 80, 120, 21);
    Picker->OnTimeChange = [this](TObject*) { Note("time " + UTF8Encode(Picker->Text())); };
    Log(Picker);
  }
  // The running clock test installs a fixed time source. Clearing it here, even after a failed
  // assertion, keeps later tests from reading that frozen time.
  ~TimePicker() override { SetNowSource(nullptr); }
  // Focuses the picker before opening it. A failed ASSERT_TRUE returns only from this helper, so
  // the calling test goes on with its next line.
  void Open() {
    Focus(Picker);
    Picker->OpenDropDown();
    ASSERT_TRUE(Picker->DroppedDown());
  }
  TAdvTimePickerDropDown* Picker;
};

TEST_F(TimePicker, ANewPickerShowsMidnightAndTakesNoTyping) {
  EXPECT_EQ(Picker->Text(), u"00:00:00");
  EXPECT_EQ(Picker->Time(), 0);
  EXPECT_FALSE(Picker->EditorEnabled());
  EXPECT_EQ(Picker->EditMask(), u"!90:00:00;1; ");
  // Adds a quarter of a second, 0.25 / 86400 of a day, to 09:05:07. Both the text and Time must
  // come back as the whole second.
  Picker->SetTime(At(9, 5, 7) + 0.25 / 86400);
  EXPECT_EQ(Picker->Text(), u"09:05:07");
  EXPECT_EQ(Picker->Time(), At(9, 5, 7)) << "no milliseconds";
  EXPECT_TRUE(Events.empty()) << "SetTime fires nothing";
}

// One key press: Caret is the offset in the text that selects the field, and Shown is both the
// expected text and the text expected in the single change event.
struct TStepCase {
  const char* Name;
  bool Seconds;
  TDateTime From;
  int Caret;
  WORD Key;
  const char16_t* Shown;
};

class TimePickerSteps : public TimePicker, public ::testing::WithParamInterface<TStepCase> {};

// Setting the time, the focus and the caret must log nothing, because Events is compared with
// exactly one entry. The caret has to be placed after focusing and before the key, since its
// position decides which field moves.
TEST_P(TimePickerSteps, UpAndDownStepTheFieldUnderTheCaretOnce) {
  const TStepCase& c = GetParam();
  Picker->SetShowSeconds(c.Seconds);
  Picker->SetTime(c.From);
  Focus(Picker);
  Picker->SetSelStart(c.Caret);
  Picker->SetSelLength(0);
  PressKey(c.Key);
  EXPECT_EQ(Picker->Text(), c.Shown);
  EXPECT_EQ(Events, (std::vector<std::string>{"time " + UTF8Encode(c.Shown)}));
  EXPECT_EQ(Picker->SelStart(), c.Caret) << "the caret stays";
}

// Down adds one and Up takes one away. Offsets 0 to 2 step the hours, 3 to 5 the minutes and 6 to
// 8 the seconds. A field wraps without carrying: Down at offset 3 turns 23:59:59 into 23:00:59,
// with the hour still 23.
const TStepCase kSteps[] = {
    {"HoursDownWraps", true, At(23, 59, 59), 0, VK_DOWN, u"00:59:59"},
    {"HoursUp", true, At(23, 59, 59), 1, VK_UP, u"22:59:59"},
    {"HoursUpWraps", true, At(0, 10, 10), 2, VK_UP, u"23:10:10"},
    {"MinutesDownWraps", true, At(23, 59, 59), 3, VK_DOWN, u"23:00:59"},
    {"MinutesUp", true, At(23, 59, 59), 5, VK_UP, u"23:58:59"},
    {"SecondsDownWraps", true, At(23, 59, 59), 6, VK_DOWN, u"23:59:00"},
    {"SecondsUpWraps", true, At(10, 10, 0), 8, VK_UP, u"10:10:59"},
    {"NoSecondsHours", false, At(23, 59), 0, VK_DOWN, u"00:59"},
    {"NoSecondsMinutes", false, At(23, 59), 3, VK_UP, u"23:58"},
    {"NoSecondsEnd", false, At(23, 59), 5, VK_DOWN, u"23:00"},
};
INSTANTIATE_TEST_SUITE_P(Fields, TimePickerSteps, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.Name); });

// Switching seconds off drops them from Time too, so 10:20:30 becomes 10:20:00, and switching them
// on again shows 00 rather than the earlier 30.
TEST_F(TimePicker, SwitchingSecondsOffAndOnRewritesTheText) {
  Picker->SetTime(At(10, 20, 30));
  Picker->SetShowSeconds(false);
  EXPECT_EQ(Picker->Text(), u"10:20");
  EXPECT_EQ(Picker->Time(), At(10, 20));
  EXPECT_EQ(Picker->EditMask(), u"!90:00;1; ");
  Picker->SetShowSeconds(true);
  EXPECT_EQ(Picker->Text(), u"10:20:00");
}

TEST_F(TimePicker, TheTextParser) {
  struct TCase {
    const char16_t* Text;
    bool Seconds;
    bool Accepted;
    int H, M, S;
  };
  // A blank after a digit, or before the last digit of the minutes, counts as zero: "1 : 5" is
  // 10:05. A blank in front of the hour is refused, as in " 1:20". The Seconds flag must match the
  // form of the text, so "10:20" fails with it on and "10:20:30" fails with it off.
  const TCase kCases[] = {
      {u"10:20:30", true, true, 10, 20, 30}, {u"1 :20", false, true, 10, 20, 0},
      {u" 1:20", false, false, 0, 0, 0},     {u"1 : 5", false, true, 10, 5, 0},
      {u"23:59:59", true, true, 23, 59, 59}, {u"24:00:00", true, false, 0, 0, 0},
      {u"10:60", false, false, 0, 0, 0},     {u"10:20:60", true, false, 0, 0, 0},
      {u"10:20", true, false, 0, 0, 0},      {u"10:20:30", false, false, 0, 0, 0},
      {u"1a:20", false, false, 0, 0, 0},     {u"10-20", false, false, 0, 0, 0},
      {u"1:2:345", true, false, 0, 0, 0},    {u"", false, false, 0, 0, 0},
  };
  for (const TCase& c : kCases) {
    TTimeTextParts parts;
    EXPECT_EQ(ParseTimeText(c.Text, c.Seconds, u':', parts), c.Accepted) << UTF8Encode(c.Text);
    // The zeros in the refused rows are not compared; what the parser leaves in parts after a
    // refusal is not checked.
    if (!c.Accepted) continue;
    EXPECT_EQ(parts.Hour, c.H) << UTF8Encode(c.Text);
    EXPECT_EQ(parts.Minute, c.M) << UTF8Encode(c.Text);
    EXPECT_EQ(parts.Second, c.S) << UTF8Encode(c.Text);
  }
}

// A whole time the clock cannot hold is refused with the conversion error, so the person is told
// why it did not take; Time stays, and leaving the control shows Time again.
TEST_F(TimePicker, ATypedTimeOutOfRangeRaisesTheConversionErrorAndLeavesTime) {
  Picker->SetEditorEnabled(true);
  Picker->SetTime(At(8, 15, 0));
  Focus(Picker);
  // Each text puts one field over its limit: the hour, then the minute, then the second.
  for (const char16_t* typed : {u"25:00:00", u"12:75:00", u"12:00:60"}) {
    SCOPED_TRACE(UTF8Encode(typed));
    EXPECT_THROW(Picker->SetEditorText(typed), EConvertError);
    EXPECT_EQ(Picker->Time(), At(8, 15, 0));
  }
  Other->SetFocus();
  EXPECT_EQ(Picker->Text(), u"08:15:00");
  // A typed time in range is taken; a whole hour is written in two-digit form.
  Picker->SetEditorText(u"09:30:15");
  EXPECT_EQ(Picker->Time(), At(9, 30, 15));
  Picker->SetShowSeconds(false);
  // With seconds off the limit on the hour still holds: 24 is one past the last hour, 23.
  EXPECT_THROW(Picker->SetEditorText(u"24:00"), EConvertError);
  Picker->SetEditorText(u"1 :00");
  EXPECT_EQ(Picker->Time(), At(10, 0));
  EXPECT_EQ(Picker->Text(), u"10:00");
}

// Typed key by key, the digit that makes the hour 25 raises the error from the key's message,
// which the message loop shows; the digits before it were taken.
TEST_F(TimePicker, TheMessageLoopShowsTheErrorOfATypedHourOutOfRange) {
  std::vector<String> shown;
  // The handler holds a reference to the local list, so it must be removed before the test
  // returns.
  Application->OnException = [&](TObject*, const Exception& e) { shown.push_back(e.Message()); };
  Picker->SetEditorEnabled(true);
  Focus(Picker);
  Picker->SetSelStart(0);
  Picker->SetSelLength(0);
  // Replaces the first digit of 00:00:00, giving 20:00:00, a valid time that is taken at once. The
  // 5 that follows would make it 25:00:00.
  TypeKeys(u"2");
  EXPECT_EQ(Picker->Time(), At(20, 0));
  EXPECT_TRUE(shown.empty());
  TypeKeys(u"5");
  EXPECT_EQ(shown, (std::vector<String>{u"Invalid argument to time encode"}));
  EXPECT_EQ(Picker->Time(), At(20, 0));
  Other->SetFocus();
  EXPECT_EQ(Picker->Text(), u"20:00:00");
  Application->OnException = nullptr;
}

TEST_F(TimePicker, OpeningGivesTheClockTimeEvenOverATextThatIsNoTime) {
  Picker->SetEditorEnabled(true);
  Picker->SetTime(At(10, 30));
  // The refused text leaves Time at 10:30, and the clock must be set from Time, not from the text
  // in the edit.
  EXPECT_THROW(Picker->SetEditorText(u"99:99:99"), EConvertError);
  Open();
  EXPECT_EQ(Picker->Clock()->Time(), At(10, 30));
  EXPECT_FALSE(Picker->DropDownForm()->DeactivateCancels);
  EXPECT_EQ(Picker->ClockPanel()->Height(), 170);
}

TEST_F(TimePicker, AltDownShowsTheClockInsideThePanelsRaisedEdge) {
  Focus(Picker);
  PressWith(VK_MENU, VK_DOWN);
  ASSERT_TRUE(Picker->DroppedDown());
  TPanel* panel = Picker->ClockPanel();
  EXPECT_EQ(panel->BevelInner(), bvNone);
  EXPECT_EQ(panel->BevelOuter(), bvRaised);
  EXPECT_EQ(Picker->Clock()->BoundsRect(), (TRect{1, 1, panel->Width() - 1, panel->Height() - 1}))
      << "one pixel of edge round it";
}

TEST_F(TimePicker, ACancelledCloseRestoresTextTimeAndClockAsAtOpening) {
  // Without animation the clock's hour changes within the key press, so it can be checked on the
  // next line without running any timer.
  Picker->Animation = false;
  Picker->SetTime(At(10, 30));
  Open();
  PressKey(VK_PRIOR);  // the clock's hour forward; the edit follows
  EXPECT_EQ(Picker->Clock()->Time(), At(11, 30));
  EXPECT_EQ(Picker->Text(), u"11:30:00");
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_EQ(Events.back(), "dropup(1)");
  EXPECT_EQ(Picker->Text(), u"10:30:00");
  EXPECT_EQ(Picker->Time(), At(10, 30));
  EXPECT_EQ(Picker->Clock()->Time(), At(10, 30));
}

TEST_F(TimePicker, AnAcceptedCloseKeepsTheClocksTime) {
  Picker->Animation = false;
  Picker->SetTime(At(10, 30));
  Open();
  // Page Down takes the clock's hour from 10 to 9, and Return closes the popup and keeps that.
  PressKey(VK_NEXT);
  PressKey(VK_RETURN);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_EQ(Picker->Time(), At(9, 30));
  EXPECT_EQ(Picker->Text(), u"09:30:00");
}

TEST_F(TimePicker, ARunningClockIsLeftRunningAndClosingTakesItsTime) {
  // Static, because the lambda given to SetNowSource captures nothing yet must see the later
  // change to the value.
  static TDateTime fixed = 0;
  fixed = EncodeDate(2026, 12, 12) + At(14, 5, 9);
  SetNowSource([] { return fixed; });
  // Auto is switched on after the time source is set, so it starts from 14:05:09. The date in the
  // source must not reach the picker, whose Time is compared with a bare time of day.
  Picker->WatchSettings()->SetAuto(true);
  Open();
  EXPECT_TRUE(Picker->Clock()->Settings()->Auto());
  // Moves the source on by one hour to 15:05:09, then lets timers run. The accepted close must
  // still give 14:05:09.
  fixed += 1.0 / 24;
  Script().AdvanceBy(100);
  RunScript();
  Picker->CloseDropDown(false);
  EXPECT_EQ(Picker->Time(), At(14, 5, 9)) << "the time Auto was switched on, not the running one";
}

TEST_F(TimePicker, StylePresetsReachTheClockAtTheNextOpening) {
  // The preset changes the picker's own appearance at once; the clock's copy is compared only
  // after opening.
  Picker->SetComponentStyle(14);
  EXPECT_EQ(Picker->WatchAppearance()->BorderColor, static_cast<TColor>(0xD2CDC8));
  Open();
  EXPECT_EQ(Picker->Clock()->Appearance()->BorderColor, static_cast<TColor>(0xD2CDC8));
}

// The picker keeps its own copy of the clock's look: a value written while the popup is closed
// shows on the dial at the next opening, not an image of the dial kept from the last one.
TEST_F(TimePicker, AClockLookWrittenWhileClosedShowsOnTheDialAtTheNextOpening) {
  // The first opening paints the dial, so that an image kept from it would show up as a wrong
  // pixel later.
  Open();
  TAdvWatch* clock = Picker->Clock();
  // Update carries out any pending paint before the pixel is read. The point lies 25 pixels left
  // of and 15 below the centre, clear of the hands, which both point up at midnight.
  auto facePixel = [clock] {
    clock->Update();
    const TPoint at{clock->Width() / 2 - 25, clock->Height() / 2 + 15};
    HDC dc = GetDC(clock->Handle());
    COLORREF c = GetPixel(dc, at.X, at.Y);
    ReleaseDC(clock->Handle(), dc);
    return c;
  };
  const COLORREF before = facePixel();
  // If the dial were lime already, the last check would prove nothing.
  ASSERT_NE(before, ColorToRGB(clLime));
  Picker->CloseDropDown(false);
  // Both background colours are set to lime, so a blend between them is lime at the sampled point
  // as well.
  Picker->WatchAppearance()->BackgroundColor = clLime;
  Picker->WatchAppearance()->BackgroundColorTo = clLime;
  EXPECT_NE(clock->Appearance()->BackgroundColor, clLime) << "not before the next opening";
  Open();
  // The value and the pixel are checked separately, since the clock could hold the new colour
  // while still showing an old dial.
  EXPECT_EQ(clock->Appearance()->BackgroundColor, clLime);
  EXPECT_EQ(facePixel(), ColorToRGB(clLime));
}

}  // namespace
