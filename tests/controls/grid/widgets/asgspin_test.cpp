// The spin editor: values kept in the text and their limits, typed keys with their beeps, steps
// of every kind and field, the buttons' repeat on the virtual clock, and the keys that move on.
#include "controls/grid/widgets/asgspin.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Clipbrd.h"
#include "tests/controls/grid/widgets/GridEditorTestSupport.h"

namespace {

using namespace grideditor_test;
using namespace asgspin;

// Checks the spin editor mainly through its text, which is where its value is kept: limits,
// accepted keys, steps, the button pair and leaving the editor. Each test starts with two editors
// on one form and invariant format settings; the second editor is where the focus goes when the
// first is left. Keys and mouse run through the base fixture's script, whose clock moves only as
// far as a test asks, so repeat times can be checked to the millisecond. Two parameterised
// fixtures run tables of key and step cases. Most tests set the type first and the text
// afterwards, because changing the type rewrites the text.
class SpinTest : public TEditorTest {
 public:
  SpinTest() {
    Spin = Add<TAsgSpinEdit>(Bounds(20, 20, 120, 25));
    Other = Add<TAsgSpinEdit>(Bounds(20, 80, 120, 25));
    FormatSettings() = TFormatSettings::Invariant();
  }
  // Changes the shared format settings, so it has to run before any text is written or read as a
  // date. The base fixture puts the settings back after the test.
  void UseDayFirst() {
    FormatSettings().ShortDateFormat = u"dd.MM.yyyy";
    FormatSettings().DateSeparator = u'.';
  }
  TAsgSpinEdit* Spin;
  TAsgSpinEdit* Other;
};

// --- Values and limits ---------------------------------------------------------------------------

TEST_F(SpinTest, ANewEditorShowsZeroAndReadsItAsTodayWhenADate) {
  EXPECT_EQ(Spin->Text(), u"0");
  EXPECT_EQ(Spin->Value(), 0);
  // Today is read both before and after the type change, so the test still passes when midnight
  // falls between the two.
  TDateTime before = Date();
  Spin->SetSpinType(sptDate);
  TDateTime after = Date();
  // The type change re-writes the value: "0" became today's date.
  TDateTime shown = StrToDate(Spin->Text());
  EXPECT_TRUE(shown == before || shown == after) << UTF8Encode(Spin->Text());
  // Text set directly is not rewritten, so this checks the reading side: a date editor takes "0"
  // as today.
  Spin->SetText(u"0");
  EXPECT_GE(Spin->DateValue(), before);
}

TEST_F(SpinTest, EachTypeClampsToItsLimits) {
  // Integers: 0..100 by default; equal limits mean none.
  struct TIntCase {
    int Min, Max, Written;
    const char16_t* Shown;
  } ints[] = {{0, 100, 150, u"100"}, {0, 100, -5, u"0"}, {0, 100, 42, u"42"},
              {0, 0, -5, u"-5"},     {0, 0, 1000, u"1000"}, {10, 10, 3, u"3"}};
  for (const TIntCase& c : ints) {
    // The limits are set before the value because the write is what applies them. In the last row
    // 10..10 means no limits, so 3 is shown unchanged.
    Spin->MinValue = c.Min;
    Spin->MaxValue = c.Max;
    Spin->SetValue(c.Written);
    EXPECT_EQ(Spin->Text(), c.Shown) << c.Written << " in " << c.Min << ".." << c.Max;
  }

  Spin->SetSpinType(sptFloat);
  struct TFloatCase {
    double Min, Max, Written;
    int Precision;
    const char16_t* Shown;
  } floats[] = {{0, 100, 100.5, 0, u"100"}, {0, 100, -1, 0, u"0"}, {0, 100, 2.5, 0, u"2.5"},
                {0, 100, 2.5, 2, u"2.50"},  {0, 0, -7.25, 0, u"-7.25"}};
  for (const TFloatCase& c : floats) {
    Spin->MinFloatValue = c.Min;
    Spin->MaxFloatValue = c.Max;
    // Precision comes before the value, since writing the value formats it. Precision 0 shows the
    // digits the number needs, as in 2.5, and precision 2 pads it to 2.50.
    Spin->SetPrecision(c.Precision);
    Spin->SetFloatValue(c.Written);
    EXPECT_EQ(Spin->Text(), c.Shown) << c.Written;
  }

  Spin->SetSpinType(sptDate);
  Spin->MinDateValue = EncodeDate(2024, 1, 1);
  Spin->MaxDateValue = EncodeDate(2024, 12, 31);
  Spin->SetDateValue(EncodeDate(2025, 3, 1));
  EXPECT_EQ(Spin->Text(), u"12/31/2024");
  Spin->SetDateValue(EncodeDate(2023, 3, 1));
  EXPECT_EQ(Spin->Text(), u"01/01/2024");

  Spin->SetSpinType(sptTime);
  // Times share the limit fields of dates, so the calendar dates set above must be replaced by
  // times of day.
  Spin->MinDateValue = EncodeTime(8, 0, 0, 0);
  Spin->MaxDateValue = EncodeTime(17, 0, 0, 0);
  Spin->SetTimeValue(EncodeTime(18, 30, 0, 0));
  EXPECT_EQ(Spin->Text(), u"17:00:00");
  Spin->ShowSeconds = false;
  // 7:05 is below the lower limit and becomes 8:00, now written without the seconds.
  Spin->SetTimeValue(EncodeTime(7, 5, 0, 0));
  EXPECT_EQ(Spin->Text(), u"8:00");
}

TEST_F(SpinTest, TextsThatDoNotConvertReadAsTheLowerLimit) {
  // Each limit gets a different value other than zero, so a reading shows which limit it fell back
  // to.
  Spin->MinValue = 5;
  Spin->MinFloatValue = 2.5;
  Spin->MinDateValue = EncodeDate(2020, 2, 2);
  Spin->SetText(u"abc");
  EXPECT_EQ(Spin->Value(), 5);
  EXPECT_DOUBLE_EQ(Spin->FloatValue(), 2.5);
  EXPECT_EQ(Spin->DateValue(), EncodeDate(2020, 2, 2));
  // A time does not fall back to MinDateValue as a date does: unreadable text gives 0, which is
  // midnight.
  EXPECT_EQ(Spin->TimeValue(), 0);
  // Blank text is treated differently from unreadable text. It reads as 0 even though that lies
  // below the MinValue of 5.
  Spin->SetText(u"  ");
  EXPECT_EQ(Spin->Value(), 0) << "a blank text is no value";
}

TEST_F(SpinTest, PrecisionReformatsAFloatAndTypeChangesReformatTheText) {
  Spin->SetSpinType(sptFloat);
  Spin->SetText(u"3.14159");
  Spin->SetPrecision(2);
  EXPECT_EQ(Spin->Text(), u"3.14");
  // The digits cut off by precision 2 are gone, because the value lives only in the text.
  // Returning to precision 0 cannot bring back 3.14159.
  Spin->SetPrecision(0);
  EXPECT_EQ(Spin->Text(), u"3.14");
  Spin->SetText(u"250");
  // The type change reads 250 and writes it back as an integer, which brings it down to the
  // default upper limit of 100.
  Spin->SetSpinType(sptNormal);
  EXPECT_EQ(Spin->Text(), u"100");
}

// --- Typed keys ----------------------------------------------------------------------------------

struct TKeyCase {
  const char* Name;
  TAsgSpinType Type;
  const char16_t* Text;
  // The selection is part of each case because a typed key replaces it, and that can make an
  // otherwise refused key acceptable.
  int SelStart, SelLength;
  char16_t Key;
  bool Accepted;
  // These two defaults suit most rows, so only the cases about precision or a disabled editor have
  // to spell them out.
  int Precision = 0;
  bool EditorEnabled = true;
};

class SpinKeyTest : public SpinTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(SpinKeyTest, TheKeyIsTakenOrRefusedWithABeep) {
  const TKeyCase& c = GetParam();
  // Equal limits switch clamping off, so that only the key rules decide the outcome.
  Spin->MinValue = Spin->MaxValue = 0;
  Spin->MinFloatValue = Spin->MaxFloatValue = 0;
  Spin->SetSpinType(c.Type);
  Spin->SetPrecision(c.Precision);
  Spin->EditorEnabled = c.EditorEnabled;
  Focus(Spin);
  // The text follows the type, which would rewrite it, and the selection follows the text, since
  // replacing the text of an edit resets its caret.
  Spin->SetText(c.Text);
  Spin->SetSelStart(c.SelStart);
  Spin->SetSelLength(c.SelLength);
  // BeepCount keeps running, so only the difference from this point belongs to the key.
  const int beeps = BeepCount();
  String before = Spin->Text();
  bool seen = false;
  Spin->OnKeyPress = [&](TObject*, char16_t&) { seen = true; };
  TypeChar(c.Key);
  EXPECT_EQ(seen, c.Accepted) << "OnKeyPress sees only taken keys";
  EXPECT_EQ(BeepCount() - beeps, c.Accepted ? 0 : 1);
  if (!c.Accepted) {
    EXPECT_EQ(Spin->Text(), before);
  } else if (c.Key >= u'0' && c.Key <= u'9') {
    // Only digits must change the text. Other accepted keys are left unchecked here, since Ctrl+C
    // for example is taken without changing anything.
    EXPECT_NE(Spin->Text(), before);
  }
}

// Rules are judged on the text as it would be after the selection is replaced. A minus needs
// position 0 and no other minus, so it passes at the start of "-12" only when the old one is
// selected. With precision 2, "1.25" refuses a digit at its end, accepts one before the separator,
// and accepts one over the selected 5 because two decimals remain. A time takes two separators, so
// a third is refused.
const TKeyCase kKeyCases[] = {
    {"IntegerDigit", sptNormal, u"12", 2, 0, u'3', true},
    {"IntegerMinusAtTheStart", sptNormal, u"12", 0, 0, u'-', true},
    {"IntegerMinusAfterTheStart", sptNormal, u"12", 1, 0, u'-', false},
    {"IntegerSecondMinus", sptNormal, u"-12", 0, 0, u'-', false},
    {"IntegerMinusReplacingTheSelectedOne", sptNormal, u"-12", 0, 1, u'-', true},
    {"IntegerLetter", sptNormal, u"12", 2, 0, u'a', false},
    {"IntegerCyrillicLetter", sptNormal, u"12", 2, 0, u'ж', false},
    {"IntegerDecimalSeparator", sptNormal, u"12", 2, 0, u'.', false},
    {"IntegerCtrlV", sptNormal, u"12", 2, 0, u'\x16', false},
    {"IntegerBackspace", sptNormal, u"12", 2, 0, u'\b', true},
    {"IntegerBackspaceWithoutEditor", sptNormal, u"12", 2, 0, u'\b', false, 0, false},
    {"IntegerDigitWithoutEditor", sptNormal, u"12", 2, 0, u'5', false, 0, false},
    {"FloatSeparator", sptFloat, u"12", 2, 0, u'.', true},
    {"FloatSecondSeparator", sptFloat, u"1.2", 3, 0, u'.', false},
    {"FloatThousandSeparator", sptFloat, u"12", 2, 0, u',', false},
    {"FloatCtrlC", sptFloat, u"12", 2, 0, u'\x03', true},
    {"FloatDigitBeyondPrecision", sptFloat, u"1.25", 4, 0, u'7', false, 2},
    {"FloatDigitBeforeTheSeparator", sptFloat, u"1.25", 1, 0, u'7', true, 2},
    {"FloatDigitOverASelection", sptFloat, u"1.25", 3, 1, u'7', true, 2},
    {"DateSeparator", sptDate, u"01/02", 5, 0, u'/', true},
    {"DateTimeSeparator", sptDate, u"01/02", 5, 0, u':', false},
    {"TimeSeparator", sptTime, u"10", 2, 0, u':', true},
    {"TimeThirdSeparator", sptTime, u"10:11:12", 8, 0, u':', false},
    {"TimeDateSeparator", sptTime, u"10", 2, 0, u'/', false},
    {"TimeLetter", sptTime, u"10", 2, 0, u'x', false},
};

// GoogleTest builds the test names from these strings, so each has to be unique within the table
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Keys, SpinKeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SpinTest, WithoutTheEditorPastingAndDeletingDoNothingButTheKeysStillStep) {
  Spin->EditorEnabled = false;
  Focus(Spin);
  Spin->SetText(u"12");
  Clipboard()->SetAsText(u"99");
  // With the whole text selected, a paste would give 99 and a cut would leave nothing, so either
  // one taking effect would show.
  Spin->SetSelStart(0);
  Spin->SetSelLength(2);
  Spin->PasteFromClipboard();
  Spin->CutToClipboard();
  EXPECT_EQ(Spin->Text(), u"12");
  // A caret at the start with nothing selected gives Delete a character to remove, so the
  // unchanged text means the key was refused.
  Spin->SetSelStart(0);
  Spin->SetSelLength(0);
  PressKey(VK_DELETE);
  EXPECT_EQ(Spin->Text(), u"12");
  PressKey(VK_UP);
  EXPECT_EQ(Spin->Text(), u"13");
}

TEST_F(SpinTest, TheKeypadDecimalKeyTypesTheLocaleSeparatorInExcelStyle) {
  // Swapping the two separators makes the keypad's "." a thousand separator, which a float editor
  // refuses.
  FormatSettings().DecimalSeparator = u',';
  FormatSettings().ThousandSeparator = u'.';
  Spin->SetSpinType(sptFloat);
  Focus(Spin);
  Spin->SetText(u"3");
  Spin->SetSelStart(1);
  // Without the setting the keypad's "." is refused like any thousand separator.
  PressKey(VK_DECIMAL);
  EXPECT_EQ(Spin->Text(), u"3");
  Spin->ExcelStyleDecimalSeparator = true;
  PressKey(VK_DECIMAL);
  EXPECT_EQ(Spin->Text(), u"3,");
  // The main keyboard's "." is not the keypad's.
  Spin->SetText(u"4");
  Spin->SetSelStart(1);
  // The setting is still on here. It depends on which key was pressed rather than on the
  // character, so this "." stays refused.
  PressKey(VK_OEM_PERIOD);
  EXPECT_EQ(Spin->Text(), u"4");
}

// --- Steps ---------------------------------------------------------------------------------------

struct TStepCase {
  const char* Name;
  TAsgSpinType Type;
  bool DayFirst;
  const char16_t* Text;
  // The caret selects the field to step. In "01/31/2024" position 1 is in the first field, 4 in
  // the middle one and 9 in the year.
  int Caret;
  bool Up;
  const char16_t* Result;
  // With these defaults a row steps by one unit unless it gives its own increments.
  int Hours = 1, Minutes = 1, Seconds = 1;
  bool ShowSeconds = true;
};

class SpinStepTest : public SpinTest, public ::testing::WithParamInterface<TStepCase> {};

TEST_P(SpinStepTest, TheFieldUnderTheCaretSteps) {
  const TStepCase& c = GetParam();
  // Must come before the type change, which already writes a date in the current format.
  if (c.DayFirst) UseDayFirst();
  Spin->SetSpinType(c.Type);
  Spin->IncrementHours = c.Hours;
  Spin->IncrementMinutes = c.Minutes;
  Spin->IncrementSeconds = c.Seconds;
  Spin->ShowSeconds = c.ShowSeconds;
  Spin->SetText(c.Text);
  // The caret is placed last because setting the text would move it.
  Spin->SetSelStart(c.Caret);
  if (c.Up)
    Spin->StepUp(false);
  else
    Spin->StepDown(false);
  EXPECT_EQ(Spin->Text(), c.Result);
  EXPECT_EQ(Spin->SelStart(), c.Caret) << "the caret stays in its field";
}

// A date step that lands on a day the month lacks takes the month's last day: 31 January plus a
// month gives 29 February in 2024, and 29 February plus a year gives the 28th. A day step carries
// on into the next month. Time steps wrap within the day and keep no date: 0:10 minus 20 minutes
// is 23:50, 23:59:50 plus 15 seconds is 00:00:05, and 10:00 plus 26 hours is 36 hours, which shows
// as 12:00.
const TStepCase kStepCases[] = {
    {"MonthFirstFirstFieldIsTheMonth", sptDate, false, u"01/31/2024", 1, true, u"02/29/2024"},
    {"MonthFirstMiddleFieldIsTheDay", sptDate, false, u"01/31/2024", 4, true, u"02/01/2024"},
    {"DayFirstMiddleFieldIsTheMonth", sptDate, true, u"31.01.2024", 4, true, u"29.02.2024"},
    {"DayFirstFirstFieldIsTheDay", sptDate, true, u"01.03.2024", 0, false, u"29.02.2024"},
    {"YearUp", sptDate, true, u"15.06.2024", 8, true, u"15.06.2025"},
    {"TwentyNinthOfFebruaryPlusAYear", sptDate, true, u"29.02.2024", 8, true, u"28.02.2025"},
    {"TwentyNinthOfFebruaryMinusAYear", sptDate, false, u"02/29/2024", 9, false, u"02/28/2023"},
    {"HourUp", sptTime, false, u"10:30:00", 0, true, u"11:30:00"},
    {"MinuteDownPastMidnight", sptTime, false, u"0:10:00", 3, false, u"23:50:00", 1, 20},
    {"SecondUpPastMidnight", sptTime, false, u"23:59:50", 7, true, u"00:00:05", 1, 1, 15},
    {"HoursBeyondADay", sptTime, false, u"10:00:00", 0, true, u"12:00:00", 26},
    {"MinutesWithoutSeconds", sptTime, false, u"0:10", 3, false, u"23:50", 1, 20, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Steps, SpinStepTest, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SpinTest, NumbersStepByTheirIncrementsAndPagesOnlyForFloats) {
  Spin->Increment = 5;
  Spin->SetText(u"10");
  Focus(Spin);
  PressKey(VK_UP);
  EXPECT_EQ(Spin->Text(), u"15");
  // On an integer editor Page Down uses the same increment of 5 as the arrow keys, from 15 back to
  // 10.
  PressKey(VK_NEXT);
  EXPECT_EQ(Spin->Text(), u"10");
  Spin->SetSpinType(sptFloat);
  // A float has a separate page increment, 1 by default, against 0.1 for an arrow key. That gives
  // 10 to 11 and then 10.9.
  PressKey(VK_PRIOR);
  EXPECT_EQ(Spin->Text(), u"11");
  PressKey(VK_DOWN);
  EXPECT_EQ(Spin->Text(), u"10.9");
  // One step of 0.1 would reach 100.05, which is beyond the upper limit of 100.
  Spin->SetText(u"99.95");
  Spin->StepUp(false);
  EXPECT_EQ(Spin->Text(), u"100") << "a step stops at the limit";
}

TEST_F(SpinTest, AReadOnlyEditorBeepsInsteadOfStepping) {
  Spin->SetReadOnly(true);
  // Read-only blocks the user's steps but not text set from code, so the 7 is in place before
  // them.
  Spin->SetText(u"7");
  int beeps = BeepCount();
  Spin->StepUp(false);
  Spin->StepDown(true);
  EXPECT_EQ(Spin->Text(), u"7");
  EXPECT_EQ(BeepCount() - beeps, 2);
}

TEST_F(SpinTest, StepsAtTheCalendarsEndsChangeNothing) {
  UseDayFirst();
  Spin->SetSpinType(sptDate);
  // This is the last day a TDateTime can represent. Stepping the year or the month would pass it,
  // so the step has to leave the text alone and let no exception escape.
  Spin->SetText(u"31.12.9999");
  Spin->SetSelStart(8);
  EXPECT_NO_THROW(Spin->StepUp(false));
  EXPECT_EQ(Spin->Text(), u"31.12.9999");
  Spin->SetSelStart(4);
  EXPECT_NO_THROW(Spin->StepUp(false));
  EXPECT_EQ(Spin->Text(), u"31.12.9999");
}

// --- The buttons ---------------------------------------------------------------------------------

TEST_F(SpinTest, ThePairSitsInsideTheEditAndTakesItsClicks) {
  Form->Show();
  TAsgSpinButton* pair = Spin->Button();
  TRect inside = Spin->ClientRect();
  TRect pairRect = pair->BoundsRect();
  // The pair has to lie in the right half of the client area and stay within its edges.
  EXPECT_TRUE(pairRect.Left > inside.Width() / 2 && pairRect.Right <= inside.Right &&
              pairRect.Top >= 0 && pairRect.Bottom <= inside.Bottom)
      << pairRect.Left << "," << pairRect.Top << "," << pairRect.Right << "," << pairRect.Bottom;
  // The text stops before the pair.
  TRect text{};
  // EM_GETRECT returns the rectangle in which the edit draws its text. Ending it before the pair
  // keeps long text from running under the buttons.
  Spin->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
  EXPECT_LE(text.Right, pairRect.Left);

  Spin->SetText(u"5");
  ClickOn(CenterOf(pair->UpButton()));
  EXPECT_EQ(Spin->Text(), u"6");
  EXPECT_TRUE(Spin->Focused()) << "a press on the pair gives the edit the focus";
  // Two quick clicks on the same half must both count, 6 to 5 to 4, without the second being lost
  // as a double click.
  ClickOn(CenterOf(pair->DownButton()));
  ClickOn(CenterOf(pair->DownButton()));
  EXPECT_EQ(Spin->Text(), u"4");

}

TEST_F(SpinTest, AHeldHalfRepeatsAfterFourHundredThenEveryHundredMilliseconds) {
  Form->Show();
  Spin->MaxValue = 1000;
  TPoint up = CenterOf(Spin->Button()->UpButton());
  MoveMouse(up);
  MouseButton(true, up);
  EXPECT_EQ(Spin->Text(), u"0") << "the press alone does not step";
  // One millisecond short of the first repeat. The next single millisecond completes 400 and makes
  // the first step.
  Wait(399);
  EXPECT_EQ(Spin->Text(), u"0");
  Wait(1);
  EXPECT_EQ(Spin->Text(), u"1");
  Wait(99);
  EXPECT_EQ(Spin->Text(), u"1");
  Wait(1);
  EXPECT_EQ(Spin->Text(), u"2");
  // Steps fall at 400 and 500 milliseconds, then at 600, 700 and 800 during this wait, which takes
  // the value from 2 to 5.
  Wait(300);
  EXPECT_EQ(Spin->Text(), u"5");
  MouseButton(false, up);
  EXPECT_EQ(Spin->Text(), u"6") << "the release clicks once more";
  // A timer still running would add ten steps in this time.
  Wait(1000);
  EXPECT_EQ(Spin->Text(), u"6") << "released, the timer stops";
}

TEST_F(SpinTest, HorizontalPairsAndColouredHalves) {
  Form->Show();
  TAsgSpinButton* pair = Spin->Button();
  Spin->SetDirection(spHorizontal);
  // Side by side, the pair puts the down half on the left and the up half on the right, and the
  // down half still lowers the value.
  EXPECT_EQ(pair->Width(), 20);
  EXPECT_LT(pair->DownButton()->Left(), pair->UpButton()->Left());
  EXPECT_EQ(pair->UpButton()->Arrow(), TAdvTimerSpeedButton::taRight);
  Spin->SetText(u"3");
  ClickOn(CenterOf(pair->DownButton()));
  EXPECT_EQ(Spin->Text(), u"2");

  pair->ButtonColor = clMoneyGreen;
  pair->ButtonColorHot = clSkyBlue;
  pair->ButtonColorDown = clCream;
  // The click above left the pointer over the down half, which would paint it in the hot colour.
  // Moving over the other editor leaves both halves in their normal colour.
  MoveMouse(CenterOf(Other));
  // The halves paint up first, then down.
  TDrawingLog log = PaintLog(pair);
  std::vector<COLORREF> shown;
  for (const TDrawingCall& call : log.Named("Rectangle")) shown.push_back(call.BrushColor);
  EXPECT_EQ(shown, (std::vector<COLORREF>{ColorToRGB(clMoneyGreen), ColorToRGB(clMoneyGreen)}));
  // Each half draws its face as one rectangle and its arrow as one polygon.
  EXPECT_EQ(log.Named("Polygon").size(), 2u);
  MoveMouse(CenterOf(pair->UpButton()));
  // While held, the up half takes the down colour. After the release the pointer is still over it,
  // so it turns to the hot colour instead of the normal one. The other half must not change in
  // either paint.
  MouseButton(true, CenterOf(pair->UpButton()));
  log = PaintLog(pair);
  shown.clear();
  for (const TDrawingCall& call : log.Named("Rectangle")) shown.push_back(call.BrushColor);
  EXPECT_EQ(shown, (std::vector<COLORREF>{ColorToRGB(clCream), ColorToRGB(clMoneyGreen)}));
  MouseButton(false, CenterOf(pair->UpButton()));
  log = PaintLog(pair);
  shown.clear();
  for (const TDrawingCall& call : log.Named("Rectangle")) shown.push_back(call.BrushColor);
  EXPECT_EQ(shown, (std::vector<COLORREF>{ColorToRGB(clSkyBlue), ColorToRGB(clMoneyGreen)}));
}

TEST_F(SpinTest, TheDefaultGlyphsComeFromTheProgramsResources) {
  TAsgSpinButton* pair = Spin->Button();
  // Ends the test when there is no glyph, since the next lines use the pointer.
  ASSERT_NE(pair->UpGlyph(), nullptr);
  EXPECT_EQ(pair->UpGlyph()->Width(), 9);
  EXPECT_EQ(pair->UpGlyph()->Height(), 6);
  TBitmap own(5, 5);
  pair->SetDownGlyph(&own);
  EXPECT_EQ(pair->DownGlyph()->Width(), 5);
  // Passing null brings the default glyph back, 9 pixels wide again, instead of leaving the button
  // without one.
  pair->SetDownGlyph(nullptr);
  EXPECT_EQ(pair->DownGlyph()->Width(), 9);
}

// --- Moving on -----------------------------------------------------------------------------------

TEST_F(SpinTest, EnterMovesOnLikeTabWhenAsked) {
  Focus(Spin);
  PressKey(VK_RETURN);
  EXPECT_TRUE(Spin->Focused()) << "Enter is not Tab by default";
  Spin->ReturnIsTab = true;
  // The second editor was added to the form after this one, so it is next in the tab order.
  PressKey(VK_RETURN);
  EXPECT_TRUE(Other->Focused());
}

TEST_F(SpinTest, LeavingTheEditorBringsTheValueBackInsideItsLimits) {
  Focus(Spin);
  // Selects the initial "0", so that the typed digits replace it instead of being added to it.
  Spin->SetSelStart(0);
  Spin->SetSelLength(1);
  TypeKeys(u"150");
  EXPECT_EQ(Spin->Text(), u"150") << "typing is not clamped";
  // The limits are applied when the focus leaves. Clamping during typing would interfere with
  // numbers that are not yet complete.
  Focus(Other);
  EXPECT_EQ(Spin->Text(), u"100");

  Spin->SetSpinType(sptFloat);
  Spin->MinFloatValue = 1;
  Spin->MaxFloatValue = 2;
  Focus(Spin);
  // Text set from code is not clamped either, so 0.5 stays until the focus moves and then rises to
  // the lower limit of 1.
  Spin->SetText(u"0.5");
  Focus(Other);
  EXPECT_EQ(Spin->Text(), u"1");
}

TEST_F(SpinTest, AlignmentAndTheThreeDimensionalLookAreKept) {
  Form->Show();
  int changes = 0;
  Spin->SetEditAlign(eaRight);
  EXPECT_EQ(Spin->Alignment(), taRightJustify);
  Spin->SetEditAlign(eaCenter);
  EXPECT_EQ(Spin->Alignment(), taCenter);
  EXPECT_TRUE(Spin->Ctl3D());
  // The previous handler is kept so that the replacement can pass every message on and the control
  // goes on working while the notifications are counted.
  TWndMethod previous = Spin->WindowProc();
  Spin->SetWindowProc([&](TMessage& message) {
    if (message.Msg == CM_CTL3DCHANGED) ++changes;
    previous(message);
  });
  Spin->SetCtl3D(false);
  // Repeats the value already set, which must not announce another change.
  Spin->SetCtl3D(false);
  // The replacement handler refers to local variables, so it has to be removed before the test
  // ends and the control is destroyed.
  Spin->SetWindowProc(previous);
  EXPECT_EQ(changes, 1) << "announced once per change";
  EXPECT_FALSE(Spin->Ctl3D());
  TRect pair = Spin->Button()->BoundsRect();
  // Losing the 3D look changes the edit's border, and the pair must still fit within the control's
  // width.
  EXPECT_LE(pair.Right, Spin->Width());
}

}  // namespace
