// The data-aware date picker over in-memory payments, for each kind of picker: NULL shows empty,
// time part included (and with the check box, unchecked) in every state, an untouched empty picker
// and a cleared box post NULL, a changed date keeps the field's time of day, Esc restores the
// field, and OnChange fires once per value.
#include "controls/edit/DBAdvDateTimePicker.h"
#include "controls/edit/DBAdvEd.h"

#include <functional>
#include <utility>

#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "tests/Common/MemDS_TestData.h"
#include "tests/controls/edit/AdvEditTestSupport.h"

namespace {

using memds_test::UseStore;

const TDateTime kMarch5At10 = EncodeDate(2024, 3, 5) + EncodeTime(10, 0, 0, 0);

// Up on an empty picker's day: today's next day, or the month's first on its last day (the day
// steps within its month), at 00:00.
TDateTime DayUpFromToday() {
  const TDateTime today = std::floor(Now());
  uint16_t y = 0, m = 0, d = 0;
  DecodeDate(today, y, m, d);
  return d == DaysInAMonth(y, m) ? EncodeDate(y, m, 1) : today + 1;
}

// In-memory payments: the first with a date at 10:00, the second with a NULL date.
class DBDatePickerBase : public advedit_test::TAdvEditTest {
 public:
  void Open(TAdvDateTimeKind kind) {
    FormatSettings().ShortDateFormat = u"dd.mm.yyyy";
    FormatSettings().DateSeparator = u'.';
    UseStore(Payments,
             {{u"id", dtInteger}, {u"payment_date", dtDateTime}, {u"note", dtWideString, 20}},
             {{Variant(int32_t{1}), Variant::FromDate(kMarch5At10), Variant(String(u"прва"))},
              {Variant(int32_t{2}), Variant::Null(), Variant(String(u"без датум"))}});
    Source.SetDataSet(&Payments);
    Payments.Open();
    Picker = new ZAraDEZiraVeraZozodi(Form);
    Picker->SetParent(Form);
    Picker->SetBounds(160, 160, 200, 24);
    Picker->SetKind(kind);
    Picker->OnChange = [this](TObject*) { ++Changes; };
    Picker->SetDataSource(&Source);
    Picker->SetDataField(u"payment_date");
  }
  ~DBDatePickerBase() override {
    delete Picker;
    Payments.Close();
  }
  TField* Date() { return Payments.FieldByName(u"payment_date"); }

  TMemDataSet Payments{nullptr};
  TDataSource Source{nullptr};
  ZAraDEZiraVeraZozodi* Picker = nullptr;
  int Changes = 0;
};

class DBDatePicker : public DBDatePickerBase,
                     public ::testing::WithParamInterface<TAdvDateTimeKind> {
 public:
  DBDatePicker() { Open(GetParam()); }
};

TEST_P(DBDatePicker, ShowsTheFieldAndNothingForNullInEveryState) {
  EXPECT_EQ(Picker->Text(), u"05.03.2024");
  EXPECT_EQ(reinterpret_cast<TFieldDataLink*>(Picker->Perform(CM_GETDATALINK)), Picker->DataLink());
  Payments.Next();
  EXPECT_TRUE(Picker->Empty());
  EXPECT_EQ(Picker->Text(), u"");
  Payments.Edit();
  EXPECT_EQ(Picker->Text(), u"");
  Payments.Cancel();
  Payments.Append();
  EXPECT_TRUE(Picker->Empty()) << "a new row shows no date, not 30.12.1899";
  EXPECT_EQ(Picker->Text(), u"");
  Payments.Cancel();
  Payments.First();
  EXPECT_EQ(Picker->Text(), u"05.03.2024");
  Payments.Close();
  EXPECT_EQ(Picker->Text(), u"");
}

TEST_P(DBDatePicker, AnUntouchedEmptyPickerPostsNull) {
  Focus(Picker);
  Payments.Append();
  Payments.FieldByName(u"id")->SetAsInteger(3);
  Payments.FieldByName(u"note")->SetAsString(u"нова");
  Picker->Perform(CM_EXIT, 0, 0);
  Payments.Post();
  EXPECT_TRUE(Date()->IsNull());
}

TEST_P(DBDatePicker, AnotherDayKeepsTheTimeOfDay) {
  Focus(Picker);
  PressKey(VK_UP);  // the day field is first: 06.03.2024
  EXPECT_EQ(Payments.State(), dsEdit);
  Payments.Post();
  EXPECT_EQ(Date()->AsDateTime(), EncodeDate(2024, 3, 6) + EncodeTime(10, 0, 0, 0));
}

TEST_P(DBDatePicker, AnEmptyPickerStartsFromTodayAtMidnight) {
  Payments.Next();
  Focus(Picker);
  PressKey(VK_UP);
  EXPECT_FALSE(Picker->Empty());
  if (Picker->TimePicker()) {
    EXPECT_EQ(Picker->TimePicker()->Text(), u"00:00:00") << "a date chosen shows its time";
  }
  Payments.Post();
  const TDateTime today = std::floor(Now());
  EXPECT_EQ(Date()->AsDateTime(), DayUpFromToday()) << "one day up from today, at 00:00";
  // The calendar's pick on an empty picker of a new row: today at 00:00.
  Payments.Append();
  Payments.FieldByName(u"id")->SetAsInteger(4);
  ASSERT_TRUE(Picker->Empty());
  Script().Then([] {
    InjectKey(VK_MENU, true);
    Key(VK_DOWN);
    InjectKey(VK_MENU, false);
  });
  RunScript();
  ASSERT_TRUE(Picker->DroppedDown());
  PressKey(VK_RETURN);
  Payments.Post();
  EXPECT_EQ(Date()->AsDateTime(), today);
}

// A range that refuses the zero date, from above or from below, still lets a NULL field and a
// new row show empty.
TEST_P(DBDatePicker, ARangeWithoutTheZeroDateStillShowsNullEmpty) {
  struct TRange {
    const char* name;
    TDateTime min, max;
  };
  const TRange ranges[] = {{"a minimum", EncodeDate(2024, 1, 1), 0},
                           {"a maximum before the zero date", 0, EncodeDate(1850, 1, 1)}};
  for (const TRange& range : ranges) {
    SCOPED_TRACE(range.name);
    // The range is set on the NULL row: the dated row lies outside the second one.
    Picker->SetMinDate(0);
    Picker->SetMaxDate(0);
    Payments.First();
    Payments.Next();
    Picker->SetMinDate(range.min);
    Picker->SetMaxDate(range.max);
    EXPECT_NO_THROW(Payments.Append());
    EXPECT_TRUE(Picker->Empty()) << "a new row shows no date";
    EXPECT_NO_THROW(Payments.Cancel());
    EXPECT_TRUE(Picker->Empty()) << "back on the NULL row";
    EXPECT_EQ(Picker->Text(), u"");
  }
}

// A day stepped on a NULL field under a minimum date starts from today, not from the row shown
// before.
TEST_P(DBDatePicker, AMinimumDateStillShowsNullEmpty) {
  Picker->SetMinDate(EncodeDate(2024, 1, 1));
  EXPECT_NO_THROW(Payments.Next());
  EXPECT_TRUE(Picker->Empty());
  EXPECT_EQ(Picker->Text(), u"");
  Focus(Picker);
  PressKey(VK_UP);
  Payments.Post();
  EXPECT_EQ(Date()->AsDateTime(), DayUpFromToday());
  Payments.First();
  EXPECT_NO_THROW(Payments.Append());
  EXPECT_TRUE(Picker->Empty()) << "a new row shows no date";
  Payments.Cancel();
}

// A stored date outside MinDate and MaxDate is shown as stored, and the edit bound after the
// picker follows the record too; the range bounds only what the person types, and a post of the
// untouched record keeps the stored date.
TEST_P(DBDatePicker, AStoredDateOutsideTheRangeShowsAsStored) {
  auto* note = new TDBAdvEdit(Form);
  note->SetParent(Form);
  note->SetBounds(160, 200, 200, 24);
  note->SetDataSource(&Source);
  note->SetDataField(u"note");
  Payments.Next();
  Picker->SetMinDate(EncodeDate(2024, 4, 1));
  Picker->SetMaxDate(EncodeDate(2024, 12, 31));
  EXPECT_NO_THROW(Payments.First());
  EXPECT_EQ(Picker->Text(), u"05.03.2024");
  EXPECT_EQ(note->Text(), u"прва") << "the controls bound after the picker follow the record";
  Payments.Edit();
  Payments.Post();
  EXPECT_EQ(Date()->AsDateTime(), kMarch5At10);
  Focus(Picker);
  PressKey(VK_UP);
  EXPECT_EQ(Picker->Text(), u"01.04.2024") << "what is typed stays in the range";
  Payments.Post();
  EXPECT_EQ(WholeDay(Date()->AsDateTime()), EncodeDate(2024, 4, 1));
}

TEST_P(DBDatePicker, EscRestoresTheStoredDate) {
  Focus(Picker);
  PressKey(VK_UP);
  EXPECT_EQ(Picker->Text(), u"06.03.2024");
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Picker->Text(), u"05.03.2024");
  Payments.Post();
  EXPECT_EQ(Date()->AsDateTime(), kMarch5At10);
}

TEST_P(DBDatePicker, OnChangeFiresOncePerValue) {
  Changes = 0;
  const TDateTime other = EncodeDate(2025, 1, 2);
  Picker->SetDateTime(other);
  Picker->SetDateTime(other);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Payments.State(), dsEdit) << "a value set from code is a change of the field";
  Payments.Post();
  EXPECT_EQ(Date()->AsDateTime(), other);
  // Moving to another record and back shows its date: a new value, reported once.
  Payments.Next();
  Payments.First();
  EXPECT_EQ(Changes, 1) << "an empty record reports nothing; its own date again is no new value";
  EXPECT_EQ(Payments.State(), dsBrowse) << "showing a record modifies nothing";
}

std::string KindName(const ::testing::TestParamInfo<TAdvDateTimeKind>& info) {
  switch (info.param) {
    case TAdvDateTimeKind::dkDate: return "Date";
    case TAdvDateTimeKind::dkTime: return "Time";
    case TAdvDateTimeKind::dkDateTime: return "DateAndTime";
  }
  return "?";
}

// With the check box: the box is the person's way to say "no date".
class DBDatePickerBox : public DBDatePicker {
 public:
  DBDatePickerBox() {
    Picker->SetShowCheckbox(true);
    Payments.First();
  }
  // Reads the picker the way its callers do, then tells what it shows.
  void ExpectShowsNothing() {
    (void)Picker->DateTime();
    EXPECT_TRUE(Picker->Empty()) << "not 30.12.1899";
    EXPECT_EQ(Picker->Text(), u"");
    EXPECT_FALSE(Picker->Checked());
    if (Picker->TimePicker()) {
      EXPECT_FALSE(Picker->TimePicker()->Enabled());
    }
  }
};

TEST_P(DBDatePickerBox, ANullFieldShowsNothingWithTheBoxClearedInEveryState) {
  ASSERT_TRUE(Picker->Checked());
  Payments.Next();
  ExpectShowsNothing();
  Payments.Edit();
  ExpectShowsNothing();
  Payments.Cancel();
  Payments.Append();
  ExpectShowsNothing();
  Payments.Cancel();
  Payments.First();
  EXPECT_TRUE(Picker->Checked());
  EXPECT_FALSE(Picker->Empty());
}

TEST_P(DBDatePickerBox, ClearingTheBoxPostsNullAndCheckingItAgainKeepsTheValue) {
  struct TCase {
    int Presses;
    bool Null;
  } cases[] = {{1, true}, {2, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Presses);
    Payments.First();
    Focus(Picker);
    for (int i = 0; i < c.Presses; ++i) PressKey(VK_SPACE);
    EXPECT_EQ(Picker->Checked(), !c.Null);
    EXPECT_EQ(Payments.State(), dsEdit);
    Payments.Post();
    EXPECT_EQ(Date()->IsNull(), c.Null);
    if (!c.Null) {
      EXPECT_EQ(Date()->AsDateTime(), kMarch5At10);
    }
    // The stored NULL shows as nothing; put the date back for the next case.
    if (c.Null) {
      ExpectShowsNothing();
      Payments.Edit();
      Date()->SetAsDateTime(kMarch5At10);
      Payments.Post();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DBDatePickerBox,
                         ::testing::Values(TAdvDateTimeKind::dkDate, TAdvDateTimeKind::dkTime,
                                           TAdvDateTimeKind::dkDateTime),
                         [](const auto& info) { return KindName(info); });

// A NULL field shows nothing in every kind, with the box or without: no date and no time, whatever
// refreshes the time part (a resize, a new colour or time format, a paint, a read of the value).
// Without the box the empty time part stays open for a time to be typed; a cleared box closes it.
struct TNullCase {
  const char* Name;
  TAdvDateTimeKind Kind;
  bool Box;
};
void PrintTo(const TNullCase& c, std::ostream* out) { *out << c.Name; }

class DBDatePickerNull : public DBDatePickerBase,
                         public ::testing::WithParamInterface<TNullCase> {
 public:
  DBDatePickerNull() {
    Open(GetParam().Kind);
    Picker->SetShowCheckbox(GetParam().Box);
    Form->Show();
    Application->ProcessMessages();
  }
  void ExpectShowsNothing() {
    const TNullCase& c = GetParam();
    EXPECT_TRUE(Picker->Empty());
    EXPECT_EQ(Picker->Text(), u"");
    EXPECT_EQ(Picker->Checked(), !c.Box);
    TCustomDateTimePicker* time = Picker->TimePicker();
    ASSERT_EQ(time != nullptr, c.Kind == TAdvDateTimeKind::dkDateTime);
    if (time) {
      EXPECT_TRUE(time->Empty()) << "not 00:00:00";
      EXPECT_EQ(time->Text(), u"");
      EXPECT_EQ(time->Enabled(), !c.Box);
    }
  }
};

TEST_P(DBDatePickerNull, ANullFieldShowsNoDateAndNoTimeThroughEveryRefresh) {
  Payments.Next();
  {
    SCOPED_TRACE("shown");
    ExpectShowsNothing();
  }
  const std::pair<const char*, std::function<void()>> refreshes[] = {
      {"resized", [this] { Picker->SetBounds(160, 160, 240, 24); }},
      {"painted", [] { Application->ProcessMessages(); }},
      {"coloured", [this] { Picker->SetColor(clCream); }},
      {"time format", [this] { Picker->SetTimeFormat(u"HH:mm:ss"); }},
      {"read", [this] { (void)Picker->DateTime(); }},
      {"edited", [this] { Payments.Edit(); }},
      {"cancelled", [this] { Payments.Cancel(); }},
      {"appended", [this] { Payments.Append(); }},
  };
  for (const auto& [name, refresh] : refreshes) {
    SCOPED_TRACE(name);
    refresh();
    ExpectShowsNothing();
  }
  // A record with a date shows it again, its time included.
  Payments.Cancel();
  Payments.First();
  EXPECT_FALSE(Picker->Empty());
  if (Picker->TimePicker()) {
    EXPECT_EQ(Picker->TimePicker()->Text(), u"10:00:00");
    EXPECT_TRUE(Picker->TimePicker()->Enabled());
  }
}

const TNullCase kNullCases[] = {
    {"Date", TAdvDateTimeKind::dkDate, false},
    {"DateWithBox", TAdvDateTimeKind::dkDate, true},
    {"DateAndTime", TAdvDateTimeKind::dkDateTime, false},
    {"DateAndTimeWithBox", TAdvDateTimeKind::dkDateTime, true},
    {"Time", TAdvDateTimeKind::dkTime, false},
    {"TimeWithBox", TAdvDateTimeKind::dkTime, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, DBDatePickerNull, ::testing::ValuesIn(kNullCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The time part of a picker that shows no date (a NULL field): the time the person sets, by arrow
// or typed into the empty time part, is kept on today's date, as the date's own keys start from
// today.
class DBDateAndTimePicker : public DBDatePicker {};

TEST_P(DBDateAndTimePicker, ATimeSetOnANullFieldIsStoredOnToday) {
  struct TCase {
    const char* Name;
    std::function<void(DBDateAndTimePicker&)> Set;
    TDateTime Time;
    const char16_t* Shown;
  } cases[] = {
      {"arrow up", [](DBDateAndTimePicker& t) { t.PressKey(VK_UP); }, EncodeTime(1, 0, 0, 0),
       u"01:00:00"},
      {"typed", [](DBDateAndTimePicker& t) { t.TypeKeys(u"14"); }, EncodeTime(14, 0, 0, 0),
       u"14:00:00"},
  };
  const TDateTime today = std::floor(Now());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Payments.Last();
    ASSERT_TRUE(Picker->Empty());
    ASSERT_NE(Picker->TimePicker(), nullptr);
    ASSERT_TRUE(Picker->TimePicker()->Empty());
    Focus(Picker);
    Picker->TimePicker()->SetFocus();
    c.Set(*this);
    EXPECT_EQ(Picker->Text(), FormatDateTime(u"dd.mm.yyyy", today)) << "not 30.12.1899";
    EXPECT_EQ(Picker->TimePicker()->Text(), c.Shown);
    EXPECT_EQ(Payments.State(), dsEdit);
    Payments.Post();
    ASSERT_FALSE(Date()->IsNull());
    EXPECT_EQ(Date()->AsDateTime(), today + c.Time);
    // NULL again for the next case.
    Payments.Edit();
    Date()->SetAsString(String());
    Payments.Post();
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DBDateAndTimePicker, ::testing::Values(TAdvDateTimeKind::dkDateTime),
                         KindName);

INSTANTIATE_TEST_SUITE_P(Kinds, DBDatePicker,
                         ::testing::Values(TAdvDateTimeKind::dkDate, TAdvDateTimeKind::dkDateTime),
                         KindName);

}  // namespace
