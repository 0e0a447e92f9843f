// The date-time picker: the merged value, the attached time picker's life, AutoTab and the
// refused user text.
#include "controls/dropdown/AdvDateTimePicker.h"
#include <cmath>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;

// Equal to the millisecond: a date and a time added in another order may differ in the last bit,
// a kept millisecond would differ by far more.
void ExpectSameInstant(TDateTime actual, TDateTime expected) {
  EXPECT_NEAR(actual, expected, 0.5 / 86400000.0);
}

class DateTimePicker : public TDropDownTest {
 public:
  TAdvDateTimePicker* Make(TAdvDateTimeKind kind) {
    auto* picker = new TAdvDateTimePicker(Form);
    picker->SetParent(Form);
    picker->SetBounds(200, 120, 200, 21);
    picker->SetKind(kind);
    return picker;
  }
};

TEST_F(DateTimePicker, SettingTheDateKeepsTheTimeOfDayAndDropsMilliseconds) {
  Form->Show();
  TAdvDateTimePicker* picker = Make(TAdvDateTimeKind::dkDateTime);
  picker->SetDateTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 15, 999));
  ExpectSameInstant(picker->DateTime(), EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 15, 0));
  picker->SetDate(EncodeDate(2025, 1, 2) + EncodeTime(8, 0, 0, 0));
  ExpectSameInstant(picker->DateTime(), EncodeDate(2025, 1, 2) + EncodeTime(14, 30, 15, 0));
  ASSERT_NE(picker->TimePicker(), nullptr);
  ExpectSameInstant(picker->TimePicker()->Time(), EncodeTime(14, 30, 15, 0));
}

TEST_F(DateTimePicker, DatesBefore1900KeepTheirDayAndTimeOfDay) {
  // Before 1899-12-30 a value counts down and its fraction is still the time of day.
  Form->Show();
  for (TAdvDateTimeKind kind : {TAdvDateTimeKind::dkDate, TAdvDateTimeKind::dkDateTime}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TAdvDateTimePicker* picker = Make(kind);
    picker->SetDateTime(EncodeDate(1850, 1, 31) - EncodeTime(14, 30, 15, 999));
    ExpectSameInstant(picker->DateTime(), EncodeDate(1850, 1, 31) - EncodeTime(14, 30, 15, 0));
    picker->SetDate(EncodeDate(1849, 12, 31));
    ExpectSameInstant(picker->DateTime(), EncodeDate(1849, 12, 31) - EncodeTime(14, 30, 15, 0));
  }
}

TEST_F(DateTimePicker, TheTimePickerIsPlacedLeftOfTheButtonAndFreedForAnotherKind) {
  Form->Show();
  TAdvDateTimePicker* picker = Make(TAdvDateTimeKind::dkDateTime);
  picker->UpdateTimePicker();
  TCustomDateTimePicker* time = picker->TimePicker();
  ASSERT_NE(time, nullptr);
  EXPECT_TRUE(time->Visible());
  EXPECT_LE(time->Left() + time->Width(), picker->ButtonRect().Left);
  picker->SetKind(TAdvDateTimeKind::dkDate);
  EXPECT_EQ(picker->TimePicker(), nullptr);
  EXPECT_EQ(picker->Version(), u"1.2.0.2");
  picker->SetVersion(u"9");
  EXPECT_EQ(picker->Version(), u"1.2.0.2");
}

// A bevel round the picker takes 4 pixels from the time part's place and height.
TEST_F(DateTimePicker, ABevelMovesTheTimePartLeftAndMakesItLower) {
  Form->Show();
  TAdvDateTimePicker* picker = Make(TAdvDateTimeKind::dkDateTime);
  picker->UpdateTimePicker();
  ASSERT_NE(picker->TimePicker(), nullptr);
  const TRect plain = picker->TimePicker()->BoundsRect();
  struct TCase {
    TBevelKind Kind;
    TBevelCut Inner, Outer;
    int Room;
  } cases[] = {{bkTile, bvRaised, bvLowered, 4},
               {bkFlat, bvNone, bvRaised, 4},
               {bkNone, bvRaised, bvLowered, 0},
               {bkSoft, bvNone, bvNone, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Kind));
    picker->SetBevelKind(c.Kind);
    picker->SetBevelInner(c.Inner);
    picker->SetBevelOuter(c.Outer);
    picker->UpdateTimePicker();
    const TRect r = picker->TimePicker()->BoundsRect();
    EXPECT_EQ(r.Left, plain.Left - c.Room);
    EXPECT_EQ(r.Width(), plain.Width());
    EXPECT_EQ(r.Height(), plain.Height() - c.Room);
  }
}

TEST_F(DateTimePicker, OnlyTheTimePickersChangesFireOnTimeChange) {
  Form->Show();
  TAdvDateTimePicker* picker = Make(TAdvDateTimeKind::dkDateTime);
  picker->SetDateTime(EncodeDate(2024, 3, 5) + EncodeTime(10, 0, 0, 0));
  int changes = 0, timeChanges = 0;
  picker->OnChange = [&](TObject*) { ++changes; };
  picker->OnTimeChange = [&](TObject*) { ++timeChanges; };
  picker->SetFocus();
  PressKey(VK_UP);  // the day goes up: a change of the date part
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(timeChanges, 0);
  picker->TimePicker()->SetFocus();
  PressKey(VK_UP);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(timeChanges, 1);
}

// The time the person set in the time picker stays through a resize, a new colour and a new
// time format; a time written by the program still reaches the time picker.
TEST_F(DateTimePicker, ATimeSetInTheTimePickerSurvivesAResizeAndANewColour) {
  Form->Show();
  TAdvDateTimePicker* picker = Make(TAdvDateTimeKind::dkDateTime);
  picker->SetDateTime(EncodeDate(2024, 3, 5) + EncodeTime(10, 0, 0, 0));
  picker->TimePicker()->SetFocus();
  PressKey(VK_UP);
  // Read from the time picker only: reading the picker's value would take the time back.
  const TDateTime chosen = EncodeDate(2024, 3, 5) + picker->TimePicker()->Time();
  ASSERT_GT(std::abs(chosen - (EncodeDate(2024, 3, 5) + EncodeTime(10, 0, 0, 0))), 1.0 / 86400);
  picker->SetBounds(200, 120, 240, 24);
  Application->ProcessMessages();
  picker->SetColor(clCream);
  picker->SetTimeFormat(u"HH:mm:ss");
  ExpectSameInstant(picker->DateTime(), chosen);
  ExpectSameInstant(picker->TimePicker()->Time(), chosen - EncodeDate(2024, 3, 5));
  picker->SetTime(EncodeTime(16, 45, 0, 0));
  ExpectSameInstant(picker->DateTime(), EncodeDate(2024, 3, 5) + EncodeTime(16, 45, 0, 0));
}

// A value sent to the window as a message, past the control's own setters, reaches the time
// part too: a later resize or colour change leaves it as sent. A time the person then sets in
// the time picker is kept through the check box's message.
TEST_F(DateTimePicker, AValueSentByMessageIsKeptThroughAResizeAndANewColour) {
  Form->Show();
  TAdvDateTimePicker* picker = Make(TAdvDateTimeKind::dkDateTime);
  picker->SetDateTime(EncodeDate(2024, 3, 5) + EncodeTime(10, 0, 0, 0));
  const TDateTime sent = EncodeDate(2025, 6, 7) + EncodeTime(15, 16, 17, 0);
  SYSTEMTIME st = DateTimeToSystemTime(sent);
  ASSERT_EQ(SendMessage(picker->Handle(), DTM_SETSYSTEMTIME, GDT_VALID,
                        reinterpret_cast<LPARAM>(&st)),
            1);
  picker->SetBounds(200, 120, 240, 24);
  Application->ProcessMessages();
  picker->SetColor(clCream);
  ExpectSameInstant(picker->DateTime(), sent);
  ExpectSameInstant(picker->TimePicker()->Time(), EncodeTime(15, 16, 17, 0));

  picker->SetShowCheckbox(true);
  picker->TimePicker()->SetFocus();
  PressKey(VK_UP);
  const TDateTime chosen = EncodeDate(2025, 6, 7) + picker->TimePicker()->Time();
  ASSERT_GT(std::abs(chosen - sent), 1.0 / 86400);
  picker->SetChecked(true);
  picker->SetColor(clWhite);
  ExpectSameInstant(picker->DateTime(), chosen);
}

// An emptied picker shows no time either, through a resize and a new colour, until it has a value
// again: one set from code, or a date the person gives it, which starts from today at midnight.
TEST_F(DateTimePicker, AnEmptiedPickerShowsNoTimeUntilItHasAValueAgain) {
  Form->Show();
  TAdvDateTimePicker* picker = Make(TAdvDateTimeKind::dkDateTime);
  picker->SetDateTime(EncodeDate(2024, 3, 5) + EncodeTime(10, 20, 30, 0));
  TCustomDateTimePicker* time = picker->TimePicker();
  ASSERT_NE(time, nullptr);
  picker->SetText(String());
  picker->SetBounds(200, 120, 240, 24);
  Application->ProcessMessages();
  picker->SetColor(clCream);
  EXPECT_TRUE(picker->Empty());
  EXPECT_EQ(time->Text(), u"");

  picker->SetDateTime(EncodeDate(2025, 6, 7) + EncodeTime(15, 16, 17, 0));
  EXPECT_EQ(time->Text(), u"15:16:17");

  picker->SetText(String());
  picker->SetFocus();
  PressKey(VK_UP);  // the first field steps on from today
  EXPECT_FALSE(picker->Empty());
  EXPECT_EQ(time->Text(), u"00:00:00");
  ExpectSameInstant(picker->DateTime(), picker->Date());  // midnight, not an old time of day
}

struct TAutoTabCase {
  const char* Name;
  String Format;
  String Typed;
  bool TimePickerFocused;  // the date was completed
  int Field;               // the date field the caret is on after the typing (0-based fields)
};

class DateTimePickerAutoTab : public DateTimePicker,
                              public ::testing::WithParamInterface<TAutoTabCase> {};

TEST_P(DateTimePickerAutoTab, ACompletedFieldMovesOn) {
  const TAutoTabCase& c = GetParam();
  FormatSettings() = MacedonianSettings();
  Form->Show();
  TAdvDateTimePicker* picker = Make(TAdvDateTimeKind::dkDateTime);
  picker->SetFormat(c.Format);
  // Every field typed below differs from this date's, so each completed one moves on.
  picker->SetDateTime(EncodeDate(2024, 1, 5) + EncodeTime(10, 0, 0, 0));
  picker->SetAutoTab(true);
  picker->SetFocus();
  TypeKeys(c.Typed);
  EXPECT_EQ(picker->TimePicker()->Focused(), c.TimePickerFocused);
  if (!c.TimePickerFocused) {
    EXPECT_EQ(picker->CurrentField(), c.Field);
  }
}

const TAutoTabCase kAutoTab[] = {
    // "15" stays in the day: the "1" alone could still grow.
    {"TwoDigitsOfADayStayTogether", u"dd.MM.yyyy", u"15", false, 2},
    {"OneDigitThatCannotGrowMovesOn", u"dd.MM.yyyy", u"7", false, 2},
    {"AnIncompleteDigitWaits", u"dd.MM.yyyy", u"1", false, 0},
    {"TheYearCompletesTheDate", u"dd.MM.yyyy", u"15032026", true, 0},
    {"AnEmptyFormatFollowsTheShortDate", u"", u"15032026", true, 0},
    {"AFormatEndingWithTheDayCompletesThere", u"yyyy.MM.dd", u"20260315", true, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, DateTimePickerAutoTab, ::testing::ValuesIn(kAutoTab),
                         [](const auto& info) { return std::string(info.param.Name); });

// A person who types the separators as well: where AutoTab has already moved on after a
// completed field the separator is not a second move, where it has not (a field that could still
// grow) the separator moves on, so the whole date lands either way.
TEST_F(DateTimePicker, WithAutoTabATypedSeparatorNeverSkipsAField) {
  FormatSettings() = MacedonianSettings();
  Form->Show();
  struct TCase {
    const char16_t* Typed;
    TDateTime Date;
  } cases[] = {
      {u"15.03.2026", EncodeDate(2026, 3, 15)},
      {u"3.4.2025", EncodeDate(2025, 4, 3)},
      {u"05.01.2027", EncodeDate(2027, 1, 5)},  // fields typed as they already were
      {u"31.02.2026", EncodeDate(2026, 2, 28)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Typed));
    TAdvDateTimePicker* picker = Make(TAdvDateTimeKind::dkDate);
    picker->SetFormat(u"dd.MM.yyyy");
    picker->SetDateTime(EncodeDate(2024, 1, 5));
    picker->SetAutoTab(true);
    picker->SetFocus();
    TypeKeys(c.Typed);
    EXPECT_EQ(picker->Date(), c.Date) << UTF8Encode(picker->DisplayText());
  }
}

TEST_F(DateTimePicker, ATimePickerMovesRightOnlyWhenTheDigitChangedTheValue) {
  Form->Show();
  TAdvDateTimePicker* picker = Make(TAdvDateTimeKind::dkTime);
  picker->SetFormat(u"HH:mm");
  picker->SetTime(EncodeTime(10, 0, 0, 0));
  picker->SetAutoTab(true);
  picker->SetFocus();
  TypeKeys(u"14");
  EXPECT_EQ(picker->CurrentField(), 2) << "the hour changed: on to the minutes";
  TypeKeys(u"00");
  EXPECT_EQ(picker->CurrentField(), 2) << "the minutes did not change: no move";
}

TEST_F(DateTimePicker, AnUnreadableUserTextIsRefusedWithoutAHandler) {
  Form->Show();
  TAdvDateTimePicker* picker = Make(TAdvDateTimeKind::dkDate);
  picker->SetShowCheckbox(true);
  NMDATETIMESTRINGW request{};
  request.nmhdr.code = DTN_USERSTRINGW;
  request.pszUserString = u"не е датум";
  request.dwFlags = static_cast<DWORD>(GDT_VALID);
  picker->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
  EXPECT_EQ(request.dwFlags, static_cast<DWORD>(GDT_ERROR));
}

// What may happen to the check box of a picker with an attached time picker.
enum class TCheckStep { ClearFromCode, CheckFromCode, ClearByMessage, ValueFromCode, UserToggles };

struct TCheckRuleCase {
  const char* Name;
  bool ShowCheckbox;
  bool Enabled;
  std::vector<TCheckStep> Steps;
  bool Checked;
  bool TimePickerEnabled;
};

class DateTimePickerCheckRule : public DateTimePicker,
                                public ::testing::WithParamInterface<TCheckRuleCase> {};

TEST_P(DateTimePickerCheckRule, TheTimePickerIsEnabledExactlyWhileTheBoxIsChecked) {
  const TCheckRuleCase& c = GetParam();
  Form->Show();
  TAdvDateTimePicker* picker = Make(TAdvDateTimeKind::dkDateTime);
  picker->SetShowCheckbox(c.ShowCheckbox);
  picker->SetEnabled(c.Enabled);
  picker->UpdateTimePicker();
  ASSERT_NE(picker->TimePicker(), nullptr);
  for (TCheckStep step : c.Steps) {
    switch (step) {
      case TCheckStep::ClearFromCode: picker->SetChecked(false); break;
      case TCheckStep::CheckFromCode: picker->SetChecked(true); break;
      case TCheckStep::ClearByMessage: {
        SYSTEMTIME st = DateTimeToSystemTime(picker->DateTime());
        picker->Perform(DTM_SETSYSTEMTIME, GDT_NONE, reinterpret_cast<LPARAM>(&st));
        break;
      }
      case TCheckStep::ValueFromCode:
        picker->SetDateTime(EncodeDate(2024, 6, 1) + EncodeTime(9, 15, 0, 0));
        break;
      case TCheckStep::UserToggles:
        picker->SetFocus();
        PressKey(VK_SPACE);
        break;
    }
  }
  EXPECT_EQ(picker->Checked(), c.Checked);
  EXPECT_EQ(picker->TimePicker()->Enabled(), c.TimePickerEnabled);
}

using enum TCheckStep;
const TCheckRuleCase kCheckRule[] = {
    {"ClearedFromCode", true, true, {ClearFromCode}, false, false},
    {"CheckedAgainFromCode", true, true, {ClearFromCode, CheckFromCode}, true, true},
    {"ClearedByTheMessage", true, true, {ClearByMessage}, false, false},
    {"AValueFromCodeChecksTheBox", true, true, {ClearFromCode, ValueFromCode}, true, true},
    {"ClearedByTheUser", true, true, {UserToggles}, false, false},
    {"CheckedAgainByTheUser", true, true, {ClearFromCode, UserToggles}, true, true},
    // The value set from code must not keep the time picker enabled once the user clears the box.
    {"ClearedByTheUserAfterAValueFromCode", true, true, {ValueFromCode, UserToggles}, false, false},
    {"ADisabledPickerKeepsItDisabled", true, false, {ClearFromCode, CheckFromCode}, true, false},
    {"WithoutTheBoxNothingChanges", false, true, {ClearFromCode}, false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, DateTimePickerCheckRule, ::testing::ValuesIn(kCheckRule),
                         [](const auto& info) { return std::string(info.param.Name); });

// Reading the value changes nothing: a box cleared from code or by the person stays cleared and
// an emptied picker stays empty, time part included, however often the value is read; the read
// still gives the date with the time of day the picker holds (in the time part, where there is
// one, though it shows nothing while emptied).
enum class TClearing { FromCode, BySpace, Emptied };

struct TReadCase {
  const char* Name;
  TAdvDateTimeKind Kind;
  TClearing Clearing;
};
void PrintTo(const TReadCase& c, std::ostream* out) { *out << c.Name; }

class DateTimePickerRead : public DateTimePicker, public ::testing::WithParamInterface<TReadCase> {};

TEST_P(DateTimePickerRead, ReadingTheValueLeavesTheBoxAndTheTextAsTheyWere) {
  const TReadCase& c = GetParam();
  Form->Show();
  TAdvDateTimePicker* picker = Make(c.Kind);
  picker->SetShowCheckbox(true);
  const TDateTime value = EncodeDate(2024, 3, 5) + EncodeTime(10, 20, 30, 0);
  picker->SetDateTime(value);
  switch (c.Clearing) {
    case TClearing::FromCode: picker->SetChecked(false); break;
    case TClearing::BySpace:
      picker->SetFocus();
      PressKey(VK_SPACE);
      break;
    case TClearing::Emptied: picker->SetText(String()); break;
  }
  const bool emptied = c.Clearing == TClearing::Emptied;
  ASSERT_EQ(picker->Checked(), emptied) << "only emptying leaves the box checked";
  const String shown = picker->Text();
  for (int read = 1; read <= 2; ++read) {
    SCOPED_TRACE(read);
    ExpectSameInstant(picker->DateTime(), value);
    EXPECT_EQ(picker->Checked(), emptied);
    EXPECT_EQ(picker->Empty(), emptied);
    EXPECT_EQ(picker->Text(), shown);
  }
  if (picker->TimePicker()) {
    EXPECT_EQ(picker->TimePicker()->Enabled(), emptied);
    EXPECT_EQ(picker->TimePicker()->Empty(), emptied);
  }
}

const TReadCase kReads[] = {
    {"DateClearedFromCode", TAdvDateTimeKind::dkDate, TClearing::FromCode},
    {"DateClearedBySpace", TAdvDateTimeKind::dkDate, TClearing::BySpace},
    {"DateEmptied", TAdvDateTimeKind::dkDate, TClearing::Emptied},
    {"DateAndTimeClearedFromCode", TAdvDateTimeKind::dkDateTime, TClearing::FromCode},
    {"DateAndTimeClearedBySpace", TAdvDateTimeKind::dkDateTime, TClearing::BySpace},
    {"DateAndTimeEmptied", TAdvDateTimeKind::dkDateTime, TClearing::Emptied},
    {"TimeClearedBySpace", TAdvDateTimeKind::dkTime, TClearing::BySpace},
};

INSTANTIATE_TEST_SUITE_P(Cases, DateTimePickerRead, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.Name); });

// A font change announced while a form is read reaches the label of a ParentFont picker; one
// announced at run time leaves the label its own font.
TEST_F(DateTimePicker, TheLabelTakesTheControlsFontOnlyWhileAFormIsRead) {
  Form->Show();
  for (bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "reading" : "running");
    TAdvDateTimePicker* picker = Make(TAdvDateTimeKind::dkDate);
    picker->LabelFont()->SetName(u"DejaVu Serif");
    picker->SetLabelCaption(u"Датум");
    ASSERT_TRUE(picker->ParentFont());
    ASSERT_NE(picker->Font()->Name(), u"DejaVu Serif");
    if (reading) picker->BeginLoading();
    picker->Perform(CM_FONTCHANGED);
    EXPECT_EQ(picker->AttachedLabel()->Font()->Name(),
              reading ? picker->Font()->Name() : String(u"DejaVu Serif"));
    if (reading) picker->EndLoading();
  }
}

}  // namespace
