// The time picker drop-down: the masked time text, stepping a field with Up and Down, and the
// popup with the clock and the time spin control.
#include "controls/dropdown/AdvTimePickerDropDown.h"

#include <cmath>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrUtils.h"

// Keeps one time of day, FTime, in step with a masked edit text and with an analog clock and
// optional spin control in a popup. SetTime is the central path out: it trims the value, rewrites
// the text and, while the popup is open, passes the time to the clock and spin control. Typed text
// comes in through Change, and a move of the clock through ClockChanged. FUpdatingText is held
// while the code itself writes the text, so that Change does not read it back. BeforeDropDown
// notes the time and text and loads the clock; HideDropDown then takes the clock's time or, when
// cancelled, restores what was noted.
TAdvTimePickerDropDown::TAdvTimePickerDropDown(TComponent* owner)
    : TAdvCustomDropDown(owner),
      FWatchAppearance(std::make_unique<TWatchAppearance>()),
      FWatchSettings(std::make_unique<TWatchSettings>()) {
  // A change of look is not passed on when it is made; BeforeDropDown copies the whole look to the
  // clock at each opening.
  FWatchAppearance->OnChange = [](TObject*) {};
  // The base constructor's preset 4 could not reach this class's part of the preset (C++ runs
  // no override before the derived constructor); it is applied again here, before the settings
  // below that differ from the preset.
  SetComponentStyle(4);
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  FUpdatingText = true;
  ApplyMask();
  SetEditorText(FormatTime(0, 0, 0));
  FUpdatingText = false;
  DropDownHeader()->SetVisible(false);
  DropDownFooter()->SetVisible(false);
  SetDropDownColor(clWhite);
  CreateDropDownForm();
}

TAdvTimePickerDropDown::~TAdvTimePickerDropDown() = default;

// Pads a one-digit field with a zero: 9, 5, 0 gives "09:05:00" with a colon as separator, or
// "09:05" without seconds. Change compares typed text with this exact form.
String TAdvTimePickerDropDown::FormatTime(int hour, int minute, int second) const {
  auto two = [](int v) {
    String text = IntToStr(v);
    if (text.size() == 1) text.insert(0, 1, u'0');
    return text.empty() ? String(u"00") : text;
  };
  const char16_t sep = FormatSettings().TimeSeparator;
  String text = two(hour) + sep + two(minute);
  if (FShowSeconds) text += sep + two(second);
  return text;
}

// Reads FShowSeconds, so that must be set first. The separators stay part of the text, which
// WMKeyDown needs to find the field under the caret.
void TAdvTimePickerDropDown::ApplyMask() {
  const String sep(1, FormatSettings().TimeSeparator);
  SetEditMask(FShowSeconds ? u"!90" + sep + u"00" + sep + u"00;1; " : u"!90" + sep + u"00;1; ");
}

void TAdvTimePickerDropDown::WriteTimeText() {
  uint16_t h = 0, m = 0, s = 0, ms = 0;
  DecodeTime(FTime, h, m, s, ms);
  // The earlier flag is put back rather than cleared, so a caller already holding it keeps its
  // protection.
  const bool updating = FUpdatingText;
  FUpdatingText = true;
  SetEditorText(FormatTime(h, m, s));
  FUpdatingText = updating;
}

// Does not fire OnTimeChange; the callers that need the event fire it themselves. An equal value
// returns at once, which also ends the round trip when the clock reports back the time it was just
// given. A caller that needs the text rewritten regardless must first make FTime differ, as
// SetShowSeconds and HideDropDown do by adding a day.
void TAdvTimePickerDropDown::SetTime(TDateTime value) {
  if (value == FTime) return;
  uint16_t h = 0, m = 0, s = 0, ms = 0;
  // Only the time of day survives, so a date in the value is dropped and FTime stays below 1.
  DecodeTime(value, h, m, s, ms);
  // What the text shows is what the edit reads back: no milliseconds, no seconds without them.
  FTime = EncodeTime(h, m, FShowSeconds ? s : 0, 0);
  WriteTimeText();
  // While closed, the clock and spin control are left alone; BeforeDropDown loads them at the next
  // opening.
  if (!DroppedDown()) return;
  if (FClock) FClock->SetTime(FTime);
  if (ShowTimePicker && FTimeControl) FTimeControl->SetTime(FTime);
}

// Switching seconds off loses them for good: 10:20:30 becomes 10:20:00, and switching them on
// again shows 10:20:00.
void TAdvTimePickerDropDown::SetShowSeconds(bool value) {
  if (value == FShowSeconds) return;
  FShowSeconds = value;
  const TDateTime remembered = FTime;
  // The old mask and text go before the new mask comes, and the flag keeps Change from reading
  // these passing states as a time.
  FUpdatingText = true;
  SetEditMask(u"");
  SetText(u"");
  ApplyMask();
  FUpdatingText = false;
  // One day more makes FTime differ from the remembered value, so SetTime gets past its equality
  // test and writes the text in the new form.
  FTime = remembered + 1;
  SetTime(remembered);
}

// An hour out of range or equal to the current one is ignored without an event. Otherwise
// OnTimeChange fires after SetTime, so a handler already reads the new Time.
void TAdvTimePickerDropDown::ChangeHour(int hour) {
  uint16_t h = 0, m = 0, s = 0, ms = 0;
  DecodeTime(FTime, h, m, s, ms);
  if (hour == h || hour < 0 || hour > 23) return;
  SetTime(std::trunc(FTime) + EncodeTime(static_cast<uint16_t>(hour), m, s, ms));
  if (OnTimeChange) OnTimeChange(this);
}

void TAdvTimePickerDropDown::ChangeMinute(int minute) {
  uint16_t h = 0, m = 0, s = 0, ms = 0;
  DecodeTime(FTime, h, m, s, ms);
  if (minute == m || minute < 0 || minute > 59) return;
  SetTime(std::trunc(FTime) + EncodeTime(h, static_cast<uint16_t>(minute), s, ms));
  if (OnTimeChange) OnTimeChange(this);
}

void TAdvTimePickerDropDown::ChangeSecond(int second) {
  uint16_t h = 0, m = 0, s = 0, ms = 0;
  DecodeTime(FTime, h, m, s, ms);
  if (second == s || second < 0 || second > 59) return;
  SetTime(std::trunc(FTime) + EncodeTime(h, m, static_cast<uint16_t>(second), ms));
  if (OnTimeChange) OnTimeChange(this);
}

// --- The text -------------------------------------------------------------------------------------

void TAdvTimePickerDropDown::Change() {
  TAdvCustomDropDown::Change();
  if (FUpdatingText) return;
  const String text = Text();
  if (text.empty()) return;
  TTimeTextParts parts;
  // A text that is not yet a whole time leaves Time as it is. A whole time out of range raises
  // the encoding's conversion error, so that the person is told why it did not take; Time
  // stays, and leaving the control shows it again.
  if (!ReadTimeText(text, FShowSeconds, FormatSettings().TimeSeparator, parts)) return;
  // FTime is set directly, not through SetTime, so the text is not rewritten under the caret while
  // the person types.
  FTime = EncodeTime(static_cast<uint16_t>(parts.Hour), static_cast<uint16_t>(parts.Minute),
                     static_cast<uint16_t>(parts.Second), 0);
  // Blanks read as 0, so "1 :00:00" is ten o'clock and is rewritten at once as "10:00:00". With "1
  // :30:00" the minute is not 0, so the text waits for DoExit.
  if (parts.Minute == 0 && parts.Second == 0 &&
      FormatTime(parts.Hour, parts.Minute, parts.Second) != text)
    WriteTimeText();
}

void TAdvTimePickerDropDown::DoExit() {
  TAdvCustomDropDown::DoExit();
  // Written from Time whatever the edit holds, so an unfinished text gives way to the last whole
  // time read.
  WriteTimeText();
}

void TAdvTimePickerDropDown::WMKeyDown(TMessage& message) {
  const WORD key = message.CharCode();
  // Taken before the base handles the key, because an edit moves its caret on Up and Down.
  const int caret = SelStart();
  TAdvCustomDropDown::WMKeyDown(message);
  if ((key != VK_UP && key != VK_DOWN) || KeyIsDown(VK_MENU) || KeyIsDown(VK_CONTROL)) return;
  // The field under the caret.
  const String text = Text();
  const char16_t sep = FormatSettings().TimeSeparator;
  // One-based position of the first separator, or 0 when there is none, as the cast turns "not
  // found" into -1. In "10:20:30" p1 is 3, and p2, counted in "20:30", is 3 too: carets 0 to 2 are
  // the hour, 3 to 5 the minute, 6 and up the second.
  const int p1 = static_cast<int>(text.find(sep)) + 1;
  const String rest = text.substr(std::min(static_cast<size_t>(std::max(p1, 0)), text.size()));
  const int p2 = static_cast<int>(rest.find(sep)) + 1;
  uint16_t h = 0, m = 0, s = 0, ms = 0;
  DecodeTime(FTime, h, m, s, ms);
  const int step = key == VK_UP ? -1 : 1;
  // Adding the field's size keeps the remainder from going negative: hour 0 with step -1 gives 23
  // % 24 = 23. A field wraps on its own, so minute 59 with step 1 becomes 0 and the hour stays.
  if (caret < p1)
    ChangeHour((h + step + 24) % 24);
  else if (FShowSeconds && caret - p1 >= p2)
    ChangeSecond((s + step + 60) % 60);
  else
    ChangeMinute((m + step + 60) % 60);
  // Rewriting the text can move the caret; putting it back lets the next press step the same
  // field.
  SetSelStart(caret);
}

// --- The popup ------------------------------------------------------------------------------------

void TAdvTimePickerDropDown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  if (!DropDownForm()) return;
  // Panel and clock are made once, with this control as their owner, which frees them; a repeated
  // call only sizes and aligns them again.
  if (!FClockPanel) {
    FClockPanel = new TPanel(this);
    FClockPanel->SetParent(DropDownForm());
    // A flat panel with no inner bevel: its raised outer edge frames the clock.
    FClockPanel->SetBevelInner(bvNone);
    FClockPanel->SetBorderWidth(0);
  }
  FClockPanel->SetBounds(0, 0, FClockPanel->Width(), 180);
  if (!FClock) {
    FClock = new TAdvWatch(this);
    FClock->SetParent(FClockPanel);
  }
  FClock->SetAlign(alClient);
  SetDropDownControl(FClockPanel);
}

void TAdvTimePickerDropDown::BeforeDropDown() {
  TAdvCustomDropDown::BeforeDropDown();
  // The text is noted beside the time because it may be an unfinished entry that the time alone
  // could not reproduce.
  FOpeningTime = FTime;
  FOpeningText = Text();
  if (!FClockPanel || !FClock) return;
  FClockPanel->SetAlign(alNone);
  FClockPanel->SetBounds(0, 0, 170, 170);
  DropDownForm()->SetWidth(DropDownForm()->Width() + 1);
  DropDownForm()->SetWidth(DropDownForm()->Width() - 1);
  DropDownForm()->DeactivateCancels = false;
  FClockPanel->SetColor(DropDownColor());
  FClock->SetAppearance(FWatchAppearance.get());
  FClock->SetSettings(FWatchSettings.get());
  FClock->SetShowAMPM(ShowWatchAMPM);
  FClock->SetShowNumbers(ShowWatchNumbers);
  FClock->Animation = Animation;
  FClock->AnimationFactor = AnimationFactor;
  // Silenced while it is loaded, so that ClockChanged does not write half-prepared values back
  // into Time.
  FClock->OnChange = nullptr;
  // With Auto the clock shows the running time, so Time is not imposed on it.
  if (!FWatchSettings->Auto()) FClock->SetTime(FTime);
  if (EditorEnabled()) {
    // A text that is no time gives the clock Time.
    TDateTime typed = 0;
    if (TryStrToTime(Text(), typed)) FClock->SetTime(typed);
  }
  FClock->OnChange = [this](TObject* sender) { ClockChanged(sender); };
  if (ShowTimePicker) {
    // Made at the first opening that asks for it, then kept; later openings without ShowTimePicker
    // only hide it.
    if (!FTimeControl) {
      FTimeControl = new TDateTimePicker(this);
      FTimeControl->SetParent(FClockPanel);
      FTimeControl->SetKind(dtkTime);
    }
    FTimeControl->OnChange = nullptr;
    FTimeControl->SetAlign(alBottom);
    FTimeControl->SetVisible(true);
    FTimeControl->SetTime(FTime);
    FTimeControl->BringToFront();
    FTimeControl->OnChange = [this](TObject* sender) { TimeControlChanged(sender); };
    FTimeControl->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) {
      ControlKeyDown(s, k, sh);
    };
    FTimeControl->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) {
      ControlKeyUp(s, k, sh);
    };
    FTimeControl->OnKeyPress = [this](TObject* s, char16_t& k) { ControlKeyPress(s, k); };
    FTimeControl->SetFormat(FShowSeconds ? u"HH:mm:ss" : u"HH:mm");
    // The panel grows by the control's height, so the clock above keeps its room: a control 24
    // high gives 194.
    FClockPanel->SetHeight(FTimeControl->Height() + 170);
  } else if (FTimeControl) {
    FTimeControl->SetVisible(false);
  }
}

void TAdvTimePickerDropDown::HideDropDown(bool cancelled) {
  TAdvCustomDropDown::HideDropDown(cancelled);
  if (!FClock) return;
  if (cancelled) {
    // Back to what the edit and the clock showed at opening (not RestoreText, which this
    // control never writes).
    FTime = FOpeningTime + 1;
    SetTime(FOpeningTime);
    // SetTime has written the formatted time; an unfinished text from the opening is put back as
    // it was, unseen by Change.
    if (FOpeningText != Text()) {
      const bool updating = FUpdatingText;
      FUpdatingText = true;
      SetEditorText(FOpeningText);
      FUpdatingText = updating;
    }
    // The clock must go back too: DropDownHidden copies its time into Time and would otherwise
    // bring the cancelled choice back.
    FClock->SetTime(FOpeningTime);
  } else {
    SetTime(FClock->Time());
  }
}

void TAdvTimePickerDropDown::DropDownHidden(TObject* sender) {
  TAdvCustomDropDown::DropDownHidden(sender);
  if (FClock) SetTime(FClock->Time());
}

void TAdvTimePickerDropDown::ClockChanged(TObject*) {
  // The clock's value may carry a date, so only its fraction is compared. Once the two controls
  // agree this branch is skipped, which stops them from setting each other in turn.
  if (FTimeControl && ShowTimePicker && FTimeControl->Time() != Frac(FClock->Time())) {
    FTimeControl->SetTime(FClock->Time());
    if (OnTimeChange) OnTimeChange(this);
  }
  SetTime(FClock->Time());
}

void TAdvTimePickerDropDown::TimeControlChanged(TObject*) {
  // The spin control does not touch Time itself: it sets the clock, whose OnChange leads to
  // ClockChanged and SetTime. With Auto its value is not passed on.
  if (FTimeControl && FClock && !FWatchSettings->Auto()) FClock->SetTime(FTimeControl->Time());
}

void TAdvTimePickerDropDown::SetComponentStyle(TStylePreset preset) {
  TAdvCustomDropDown::SetComponentStyle(preset);
  // Colours this control's own look, which the clock receives at the next opening.
  TAdvWatch::ApplyColorPreset(FWatchAppearance.get(), preset);
}

// --- Keys held back for the clock -----------------------------------------------------------------

namespace {

// With Alt held these keys are not kept back, so the base still gets its Alt combinations.
bool ClockKey(WORD key, TShiftState shift) {
  return (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) &&
         !shift.Contains(ssAlt);
}

}  // namespace

void TAdvTimePickerDropDown::FormKeyDown(TObject* sender, WORD& key, TShiftState shift) {
  if (!ClockKey(key, shift)) TAdvCustomDropDown::FormKeyDown(sender, key, shift);
  // The clock is offered every key, also those the base has just handled; the key is passed by
  // reference, so it sees whatever value the base left in it.
  if (DroppedDown() && FClock) FClock->HandleKey(key);
}

void TAdvTimePickerDropDown::FormKeyUp(TObject* sender, WORD& key, TShiftState shift) {
  if (!ClockKey(key, shift)) TAdvCustomDropDown::FormKeyUp(sender, key, shift);
}

// Unlike FormKeyDown, this does not hand the key to the clock: the spin control has the focus, and
// its change reaches the clock through TimeControlChanged.
void TAdvTimePickerDropDown::ControlKeyDown(TObject* sender, WORD& key, TShiftState shift) {
  if (!ClockKey(key, shift)) TAdvCustomDropDown::ControlKeyDown(sender, key, shift);
}

void TAdvTimePickerDropDown::ControlKeyUp(TObject* sender, WORD& key, TShiftState shift) {
  if (!ClockKey(key, shift)) TAdvCustomDropDown::ControlKeyUp(sender, key, shift);
}

void TAdvTimePickerDropDown::ControlKeyPress(TObject* sender, char16_t& key) {
  const bool held = key == 33 || key == 34 || key == 38 || key == 40;
  // A key press brings no shift state, so Alt is asked of the keyboard itself.
  if (!held || KeyIsDown(VK_MENU)) TAdvCustomDropDown::ControlKeyPress(sender, key);
}
