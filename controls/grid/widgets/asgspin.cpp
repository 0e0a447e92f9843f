// TAsgSpinEdit: values read from and written to the text, stepping, typed keys and layout.
#include "controls/grid/widgets/asgspin.h"

#include <algorithm>
#include <cmath>

#include "controls/common/AdvEditTextTyping.h"
#include "controls/common/AsgCtl3D.h"
#include "controls/common/AsgEditLayout.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StrUtils.h"
#include "platform/win/VirtualKeys.h"

using namespace asgspin;

namespace {

bool Contains(const String& text, char16_t ch) { return text.find(ch) != String::npos; }

// The 1-based position of ch in text after the 1-based position `after`; 0 when none.
int PosAfter(const String& text, char16_t ch, int after) {
  // A 1-based position equals the 0-based index of the character after it, so the search starts
  // just past `after`. In "12/05/2024" the first slash is found at 3 from 0, and the second at 6
  // from 3.
  size_t at = text.find(ch, static_cast<size_t>(after));
  return at == String::npos ? 0 : static_cast<int>(at) + 1;
}

// The same day `months` months on; a day the month lacks becomes its last day. False past the
// calendar's ends.
bool TryIncMonth(TDateTime value, int months, TDateTime& result) {
  uint16_t y, m, d;
  DecodeDate(value, y, m, d);
  // Months are counted from zero so that division splits them cleanly. For 31 January 2024 plus 1,
  // total is 2024 * 12 + 0 + 1 = 24289, which gives year 2024, month 2, and the day drops from 31
  // to 29.
  int total = y * 12 + (m - 1) + months;
  int year = total / 12;
  int month = total % 12 + 1;
  if (year < 1 || year > 9999) return false;
  auto day = std::min<uint16_t>(d, DaysInAMonth(static_cast<uint16_t>(year),
                                                static_cast<uint16_t>(month)));
  TDateTime date;
  if (!TryEncodeDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month), day, date))
    return false;
  // The time of day is carried over. On each false return, result stays untouched.
  result = date + (value - std::floor(value));
  return true;
}

TDateTime Clamp(TDateTime value, TDateTime min, TDateTime max) {
  // Equal limits mean no limits. A max below min is raised to min, because std::clamp needs its
  // bounds in order.
  if (min == max) return value;
  return std::clamp(value, min, std::max(min, max));
}

}  // namespace

TAsgSpinEdit::TAsgSpinEdit(TComponent* owner) : TCustomMaskEdit(owner) {
  FButton = new TAsgSpinButton(this);
  FButton->SetBounds(0, 0, 15, 17);
  FButton->SetParent(this);
  // A click on the buttons puts the focus in the edit, not on the button pair.
  FButton->SetFocusControl(this);
  FButton->OnUpClick = [this](TObject* sender) { UpClick(sender); };
  FButton->OnDownClick = [this](TObject* sender) { DownClick(sender); };
  SetText(u"0");
  // With csSetCaption left in, naming the component would replace the text "0" with its name.
  TControlStyle style = ControlStyle();
  style >> csSetCaption;
  SetControlStyle(style);
}

// The edit owns the button as a component, and the base class frees it. PlaceButton and Resize
// test the pointer for null.
TAsgSpinEdit::~TAsgSpinEdit() { FButton = nullptr; }

// --- Values --------------------------------------------------------------------------------------

int TAsgSpinEdit::Value() {
  // Empty text counts as 0, but text that is no integer counts as MinValue.
  String text = Trim(Text());
  if (text.empty()) return 0;
  int32_t value;
  return TryStrToInt(text, value) ? value : MinValue;
}

void TAsgSpinEdit::SetValue(int value) {
  // Equal limits switch the limiting off, and a MaxValue below MinValue is treated as MinValue.
  if (MinValue != MaxValue) value = std::clamp(value, MinValue, std::max(MinValue, MaxValue));
  SetText(IntToStr(value));
  if (!EditorEnabled) SelectAll();
}

double TAsgSpinEdit::FloatValue() {
  double value;
  return TryStrToFloat(Text(), value) ? value : MinFloatValue;
}

void TAsgSpinEdit::SetFloatValue(double value) {
  if (MaxFloatValue != MinFloatValue) {
    if (value <= MinFloatValue) value = MinFloatValue;
    if (value >= MaxFloatValue) value = MaxFloatValue;
  }
  // A precision of 0 writes as many decimals as the value needs. Otherwise the count is fixed:
  // with precision 2, 1.5 becomes "1.50".
  SetText(FPrecision != 0 ? FloatToStrF(value, ffFixed, 15, FPrecision) : FloatToStr(value));
}

TDateTime TAsgSpinEdit::DateValue() {
  String text = Text();
  // The constructor's "0" and empty text mean that no date was entered yet, so stepping starts
  // from the current moment. Other text that is no date gives MinDateValue.
  if (text == u"0" || text.empty()) return Now();
  TDateTime value;
  return TryStrToDate(text, value) ? value : MinDateValue;
}

void TAsgSpinEdit::SetDateValue(TDateTime value) {
  // Kept as given, before any limiting. While the form is loading the limits may not have been
  // read yet, so the text is left for Loaded to write.
  FDateValue = value;
  if (Loading()) return;
  value = Clamp(value, MinDateValue, MaxDateValue);
  // Replacing the text moves the caret, and StepDate picks the day, month or year by the caret.
  // Restoring it lets repeated steps act on the same part.
  int caret = SelStart();
  SetText(DateToStr(value));
  SetSelStart(caret);
}

TDateTime TAsgSpinEdit::TimeValue() {
  TDateTime value;
  return TryStrToTime(Text(), value) ? value : 0;
}

void TAsgSpinEdit::SetTimeValue(TDateTime value) {
  FTimeValue = value;
  if (Loading()) return;
  value = Clamp(value, MinDateValue, MaxDateValue);
  int caret = SelStart();
  SetText(ShowSeconds ? TimeToStr(value) : FormatDateTime(u"h:nn", value));
  SetSelStart(caret);
}

// Reads the text as the current type and writes it back through that type's setter, which applies
// the limits and the format. Text that cannot be read turns into the reader's fallback value.
void TAsgSpinEdit::Reformat() {
  switch (FSpinType) {
    case sptNormal: SetValue(Value()); break;
    case sptFloat: SetFloatValue(FloatValue()); break;
    case sptDate: SetDateValue(DateValue()); break;
    case sptTime: SetTimeValue(TimeValue()); break;
  }
}

// There is no early return for an unchanged type, because Loaded passes the current type just to
// get the reformatting.
void TAsgSpinEdit::SetSpinType(TAsgSpinType value) {
  FSpinType = value;
  Reformat();
}

void TAsgSpinEdit::SetPrecision(int value) {
  FPrecision = value;
  if (FSpinType == sptFloat) SetFloatValue(FloatValue());
}

void TAsgSpinEdit::Loaded() {
  // The base call ends the loading state, so it has to come first: until then SetDateValue and
  // SetTimeValue return before touching the text. The stored date or time is then written out, and
  // SetSpinType applies the limits.
  TCustomMaskEdit::Loaded();
  if (FSpinType == sptDate) SetText(DateToStr(FDateValue));
  if (FSpinType == sptTime)
    SetText(ShowSeconds ? TimeToStr(FTimeValue) : FormatDateTime(u"h:nn", FTimeValue));
  SetSpinType(FSpinType);
}

// --- Looks ---------------------------------------------------------------------------------------

void TAsgSpinEdit::NudgeWidth() {
  // Resizing makes the edit lay out its button pair again.
  SetWidth(Width() + 1);
  SetWidth(Width() - 1);
}

void TAsgSpinEdit::SetDirection(TSpinDirection value) {
  if (FDirection == value) return;
  FDirection = value;
  FButton->SetDirection(value);
  NudgeWidth();
}

void TAsgSpinEdit::SetEditAlign(TEditAlign value) {
  FEditAlign = value;
  // The alignment is a window style that CreateParams sets, so the window must be created again to
  // show it.
  RecreateWnd();
}

void TAsgSpinEdit::SetSpinFlat(bool value) {
  FButton->UpButton()->SetFlat(value);
  FButton->DownButton()->SetFlat(value);
  FSpinFlat = value;
}

void TAsgSpinEdit::SetSpinTransparent(bool value) {
  FButton->UpButton()->SetTransparent(value);
  FButton->DownButton()->SetTransparent(value);
  FSpinTransparent = value;
  NudgeWidth();
}

void TAsgSpinEdit::SetIsWinXP(bool value) {
  FIsWinXP = value;
  FButton->SetIsWinXP(value);
}

void TAsgSpinEdit::SetCtl3D(bool value) {
  AsgCtl3D::Change(this, FCtl3D, value);
  PlaceButton();
}

// --- Stepping ------------------------------------------------------------------------------------

void TAsgSpinEdit::StepUp(bool page) { Step(+1, page); }

void TAsgSpinEdit::StepDown(bool page) { Step(-1, page); }

void TAsgSpinEdit::UpClick(TObject*) { StepUp(false); }

void TAsgSpinEdit::DownClick(TObject*) { StepDown(false); }

// All stepping by buttons and keys ends here. The sign is +1 or -1, and page matters just for
// sptFloat, where it selects the larger increment. The setters apply the limits, so a step past
// the end stops at the limit.
void TAsgSpinEdit::Step(int sign, bool page) {
  if (ReadOnly()) {
    MessageBeep(0);
    return;
  }
  switch (FSpinType) {
    case sptNormal: SetValue(Value() + sign * Increment); break;
    case sptFloat:
      SetFloatValue(FloatValue() + sign * (page ? IncrementFloatPage : IncrementFloat));
      break;
    case sptDate: StepDate(sign); break;
    case sptTime: StepTime(sign); break;
  }
}

void TAsgSpinEdit::StepDate(int sign) {
  const String text = Text();
  const char16_t separator = FormatSettings().DateSeparator;
  const int p1 = PosAfter(text, separator, 0);
  const int p2 = p1 > 0 ? PosAfter(text, separator, p1) : 0;
  const int caret = SelStart();
  // SelStart counts the characters before the caret, while p1 and p2 are 1-based. In "12/05/2024"
  // they are 3 and 6, so carets 0 to 2 pick field 0, 3 to 5 field 1, and from 6 on field 2. Text
  // without separators gives field 2.
  const int field = caret < p1 ? 0 : caret < p2 ? 1 : 2;
  const String format = AnsiUpperCase(FormatSettings().ShortDateFormat);
  const size_t month = format.find(u'M'), day = format.find(u'D');
  // The order of M and D in the system's short date format decides which of the first two fields
  // is the month. With "MM/dd/yyyy" it is field 0, with "dd/MM/yyyy" field 1. Field 2 is stepped
  // as the year.
  const bool monthFirst = month != String::npos && (day == String::npos || month < day);

  TDateTime value = DateValue();
  TDateTime stepped = value;
  if (field == 2) {
    uint16_t y, m, d;
    DecodeDate(value, y, m, d);
    int year = y + sign;
    // A step outside the calendar is dropped and the text stays as it was.
    if (year < 1 || year > 9999) return;
    // 29 February of a year without one becomes the 28th.
    d = std::min<uint16_t>(d, DaysInAMonth(static_cast<uint16_t>(year), m));
    if (!TryEncodeDate(static_cast<uint16_t>(year), m, d, stepped)) return;
    stepped += value - std::floor(value);
  } else if ((field == 0) == monthFirst) {
    if (!TryIncMonth(value, sign, stepped)) return;
  } else {
    // A day is 1 in a TDateTime, so stepping past the end of a month runs on into the next one.
    stepped = value + sign;
  }
  SetDateValue(stepped);
}

void TAsgSpinEdit::StepTime(int sign) {
  const String text = Text();
  const char16_t separator = FormatSettings().TimeSeparator;
  const int p1 = PosAfter(text, separator, 0);
  const int caret = SelStart();
  int seconds;
  // In "9:30:15" the separators are at 2 and 5: carets 0 and 1 step the hours, 2 to 4 the minutes,
  // and from 5 on the seconds. Without a separator, or past the first one when seconds are hidden,
  // the minutes are stepped.
  if (caret < p1) {
    seconds = IncrementHours * 3600;
  } else {
    const int p2 = ShowSeconds && p1 > 0 ? PosAfter(text, separator, p1) : 0;
    seconds = p2 > 0 && caret >= p2 ? IncrementSeconds : IncrementMinutes * 60;
  }
  // A step is a fraction of a day; only the time of day shows, so midnight wraps.
  double value = TimeValue() + sign * static_cast<double>(seconds) / SecsPerDay;
  // Removing the whole days works both ways: 23:30 plus one hour is about 1.021 and becomes 0:30,
  // while 0:30 minus one hour is about -0.021 and becomes 23:30.
  value -= std::floor(value);
  SetTimeValue(value);
}

// --- Keys ----------------------------------------------------------------------------------------

bool TAsgSpinEdit::IsValidChar(char16_t& key) {
  if (key == u'\b') return EditorEnabled;
  const TFormatSettings& settings = FormatSettings();
  const char16_t decimal = settings.DecimalSeparator, thousand = settings.ThousandSeparator;
  const char16_t timeSep = settings.TimeSeparator, dateSep = settings.DateSeparator;
  const bool digit = key >= u'0' && key <= u'9';
  bool result = key == decimal || key == thousand || key == timeSep || key == dateSep ||
                key == u'-' || digit || (key < 32 && key != u'\r');
  const bool numeric = FSpinType == sptNormal || FSpinType == sptFloat;
  // A separator of another kind passes only where it doubles as a number's own character.
  auto numberCharacter = [&](char16_t separator) {
    return numeric && (separator == decimal || separator == thousand || separator == u'-' ||
                       separator == u'+');
  };
  // If the date separator is "-", for example, a number field still accepts it as the minus sign,
  // although the field holds no date.
  if (key == timeSep && FSpinType != sptTime && !numberCharacter(timeSep)) result = false;
  if (key == dateSep && FSpinType != sptDate && !numberCharacter(dateSep)) result = false;

  const String text = Text();
  const String selected = SelText();
  if (key == u'-') {
    // One minus sign, at the start.
    if (Contains(text, u'-') && !Contains(selected, u'-'))
      result = false;
    else if (SelStart() > 0)
      result = false;
  }
  // Integers take digits and the minus sign; backspace has already been answered above.
  if (FSpinType == sptNormal && !digit && key != u'-') result = false;
  if (FSpinType == sptFloat && key != 27 && key != u'\r') {
    if (key == thousand) result = false;
    // A second decimal separator is allowed when the selection that will be overwritten holds the
    // first.
    if (key == decimal && Contains(text, decimal) && !Contains(selected, decimal)) result = false;
    // Stops typing once the decimals are full. In "1.25" with precision 2, p is 2 and the size 4
    // reaches 2 + 2, so a digit after the point is refused. Digits before the point, or typed over
    // a selection, still pass.
    const int p = PosAfter(text, decimal, 0);
    if (FPrecision > 0 && p > 0 && SelStart() >= p && SelLength() == 0 && result &&
        static_cast<int>(text.size()) >= p + FPrecision)
      result = false;
  }
  if (FSpinType == sptTime && key == timeSep && std::count(text.begin(), text.end(), timeSep) >= 2)
    result = false;
  // With the editor off, the value changes by stepping, so printable characters are refused.
  if (!EditorEnabled && result && key >= 32) result = false;
  return result;
}

void TAsgSpinEdit::KeyPress(char16_t& key) {
  // A refused key is set to 0, which keeps it from the base class and so from the text.
  if (!IsValidChar(key)) {
    key = 0;
    MessageBeep(0);
  }
  if (key != 0) TCustomMaskEdit::KeyPress(key);
}

void TAsgSpinEdit::KeyDown(WORD& key, TShiftState shift) {
  if (key == VK_RETURN && ReturnIsTab) {
    key = VK_TAB;
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  // Delete comes as a key and not as a character, so IsValidChar cannot stop it.
  if (key == VK_DELETE && !EditorEnabled) key = 0;
  TCustomMaskEdit::KeyDown(key, shift);
}

void TAsgSpinEdit::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_CHAR: {
      // The keypad's decimal key types the decimal separator as in the grid's other editors.
      const char16_t ch = static_cast<char16_t>(message.WParam);
      const char16_t typed =
          AdvEdit::KeypadDecimalChar(ch, message.LParam, ExcelStyleDecimalSeparator,
                                     FormatSettings().DecimalSeparator, AdvEdit::kCellEditorKeys);
      // Changed before the base class handles the message, so KeyPress and IsValidChar see the
      // separator and not the key's own character.
      if (typed != ch) message.WParam = typed;
      break;
    }
    // The stepping keys end here and do not reach the base class, so Up and Down do not move the
    // caret, which StepDate and StepTime rely on. Other keys go on to the base class.
    case WM_KEYDOWN:
      switch (message.WParam) {
        case VK_PRIOR: StepUp(true); break;
        case VK_NEXT: StepDown(true); break;
        case VK_UP: StepUp(false); break;
        case VK_DOWN: StepDown(false); break;
        default: TCustomMaskEdit::Dispatch(message); return;
      }
      message.Result = 0;
      return;
    case WM_PASTE:
    case WM_CUT:
      // Returning without the base call drops the paste or cut, which would otherwise change the
      // text without passing through KeyPress.
      if (!EditorEnabled || ReadOnly()) return;
      break;
    default: break;
  }
  TCustomMaskEdit::Dispatch(message);
}

void TAsgSpinEdit::DoEnter() {
  // When a mouse click brings the focus, the text is not selected, so the click can place the
  // caret. With the editor off there is nothing to type, and it is selected anyway.
  if (AutoSelect() && (!ControlState().Contains(csLButtonDown) || !EditorEnabled)) SelectAll();
  TCustomMaskEdit::DoEnter();
}

void TAsgSpinEdit::DoExit() {
  TCustomMaskEdit::DoExit();
  // A value typed outside the limits is brought back inside them.
  switch (FSpinType) {
    case sptNormal: {
      // With limits 1 and 10, "25" becomes "10", and empty text, read as 0, becomes "1". A value
      // inside the limits is not rewritten.
      int value = Value();
      if (MinValue != MaxValue && (value < MinValue || value > MaxValue)) SetValue(value);
      break;
    }
    case sptFloat: {
      double value = FloatValue();
      if (MinFloatValue != MaxFloatValue && (value < MinFloatValue || value > MaxFloatValue))
        SetFloatValue(value);
      break;
    }
    case sptDate: {
      TDateTime value = DateValue();
      if (Clamp(value, MinDateValue, MaxDateValue) != value) SetDateValue(value);
      break;
    }
    case sptTime: {
      TDateTime value = TimeValue();
      if (Clamp(value, MinDateValue, MaxDateValue) != value) SetTimeValue(value);
      break;
    }
  }
}

// --- Layout --------------------------------------------------------------------------------------

void TAsgSpinEdit::CreateParams(TCreateParams& params) {
  TCustomMaskEdit::CreateParams(params);
  // Keeps the edit from painting over the button pair, which is its child window.
  params.Style |= WS_CLIPCHILDREN;
  // Both alignment bits are cleared first so that at most one is set; with neither, the text is
  // left-aligned.
  params.Style &= ~(ES_RIGHT | ES_CENTER);
  if (FEditAlign == eaRight) params.Style |= ES_RIGHT;
  if (FEditAlign == eaCenter) params.Style |= ES_CENTER;
}

void TAsgSpinEdit::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  // A new window handle starts with the default text area, so the button and the text area are
  // laid out again.
  PlaceButton();
}

int TAsgSpinEdit::MinHeight() {
  int height = AsgEditLayout::MinHeight(this) + 2;
  if (BorderStyle() == bsSingle) height += 4 * GetSystemMetrics(SM_CYBORDER);
  return height;
}

void TAsgSpinEdit::PlaceButton() {
  if (!FButton || !HandleAllocated()) return;
  // The button goes first, because SetEditRect reads its width.
  AsgEditLayout::PlaceButton(this, FButton, FCtl3D);
  SetEditRect();
}

void TAsgSpinEdit::SetEditRect() {
  // Without a border, a margin of 3 keeps the text off the edge. With an inner width of 100 and a
  // button of 15, the text then ends at 100 - 15 - 2 - 3 = 80, clear of the button.
  const int margin = BorderStyle() == bsNone ? 3 : 0;
  AsgEditLayout::SetFormattingRect(this, margin, margin,
                                   AsgEditLayout::InnerWidth(this) - FButton->Width() - 2 - margin,
                                   AsgEditLayout::InnerHeight(this) + 1);
}

void TAsgSpinEdit::Resize() {
  TCustomMaskEdit::Resize();
  if (!FButton) return;
  // Raising the height causes another Resize, and that one places the button, so the two branches
  // are alternatives.
  if (Height() < MinHeight())
    SetHeight(MinHeight());
  else
    PlaceButton();
}
