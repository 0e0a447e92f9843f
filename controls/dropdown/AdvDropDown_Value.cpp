// The drop-down's value: Prefix + value + Suffix in the window, its number forms and the
// helpers of the key rules.
#include <algorithm>
#include <cmath>

#include "controls/dropdown/AdvDropDown.h"
#include "controls/dropdown/AdvDropDown_Chars.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"

using namespace AdvDropDown;

namespace {

// Precision goes in as an argument, through the "*" of the pattern. Kind 'n' groups thousands and
// 'f' does not: 1234.5 with precision 2 gives "1,234.50" or "1234.50" under comma and point
// separators.
String FormatNumber(double value, int precision, char16_t kind) {
  String pattern = u"%.*";
  pattern += kind;
  return Format(pattern, {precision, value});
}

String FormatGeneral(double value) { return Format(u"%g", {value}); }

}  // namespace

// --- The value in the window ---------------------------------------------------------------------

String TAdvCustomDropDown::Text() {
  // Each affix is removed only if it is present, so a partly overtyped window still yields a
  // value. With Prefix "$" and Suffix " kg", "$12 kg" gives "12".
  String text = WindowText();
  if (!FPrefix.empty() && text.starts_with(FPrefix)) text.erase(0, FPrefix.size());
  // The suffix goes only when it is there: a value typed over it keeps its last characters.
  if (!FSuffix.empty() && text.ends_with(FSuffix)) text.erase(text.size() - FSuffix.size());
  return text;
}

// The qualified call goes straight to the base setter. This class's SetText would format the value
// and add Prefix and Suffix again, so callers pass the complete window text.
void TAdvCustomDropDown::WriteWindowText(const String& text) { TCustomMaskEdit::SetText(text); }

void TAdvCustomDropDown::SetEditorText(const String& text) { WriteWindowText(text); }

// Takes the bare value, without Prefix and Suffix. For etMoney with precision 2, "1234.5" is shown
// as "1,234.50"; text that does not parse becomes zero, except "Error", which is kept as it is.
void TAdvCustomDropDown::SetText(const String& value) {
  String v = value;
  const bool numeric = IsNumericType(FEditType) || FEditType == TAdvEditType::etHex;
  if (v.empty() && numeric) v = u"0";
  // A precision of zero or less leaves the digits as given, so RegroupMoney has to do the grouping
  // of money in that case.
  if (FPrecision > 0 && !v.empty() && v != u"Error") {
    if (FEditType == TAdvEditType::etMoney) v = FormatNumber(ParseFloat(v), FPrecision, u'n');
    else if (FEditType == TAdvEditType::etFloat) v = FormatNumber(ParseFloat(v), FPrecision, u'f');
  }
  if (FEditType == TAdvEditType::etHex) v = AnsiUpperCase(v);
  WriteWindowText(FPrefix + v + FSuffix);
  FRestoreText = v;
  SetModifiedFlag(false);
}

// Thousand separators are dropped first because the conversion does not accept them. Unreadable
// text returns 0, so a caller cannot tell it from a real zero.
double TAdvCustomDropDown::ParseFloat(const String& text) const {
  String plain;
  for (char16_t c : text)
    if (c != Thousand()) plain += c;
  double value = 0;
  return TryStrToFloat(plain, value) ? value : 0;
}

double TAdvCustomDropDown::FloatValue() {
  const String value = Text();
  switch (FEditType) {
    case TAdvEditType::etString: {
      double v = 0;
      int code = 0;
      Val(value, v, code);
      return v;
    }
    case TAdvEditType::etNumeric:
    case TAdvEditType::etFloat:
      if (value.empty() || value == u"Error" || value == u"-") return 0;
      return ParseFloat(value);
    case TAdvEditType::etMoney: {
      String plain;
      for (char16_t c : value)
        if (c != Thousand()) plain += c;
      // While a value is being typed it may end in the decimal separator: "12." is read as "12",
      // and a lone "-" as 0.
      if (!plain.empty() && plain.back() == Decimal()) plain.pop_back();
      if (plain.empty() || plain == u"-") return 0;
      return ParseFloat(plain);
    }
    case TAdvEditType::etHex: return value.empty() ? 0 : AdvEdit::HexToInt(value);
    default: return 0;
  }
}

// A negative FPrecision means general format, without fixed decimals. The text goes through
// SetText, which may format it a second time.
void TAdvCustomDropDown::SetFloatValue(double value) {
  const bool general = FPrecision < 0;
  switch (FEditType) {
    case TAdvEditType::etString:
    case TAdvEditType::etFloat:
      SetText(general ? FormatGeneral(value) : FormatNumber(value, FPrecision, u'f'));
      break;
    case TAdvEditType::etNumeric:
      SetText(general ? FormatGeneral(value) : FormatNumber(value, FPrecision, u'n'));
      break;
    case TAdvEditType::etMoney:
      SetText(general ? FormatGeneral(value) : FormatNumber(value, FPrecision, u'f'));
      // SetText groups thousands whenever the precision is positive. This pass adds the grouping
      // for other precisions and takes it out again when AutoThousandSeparator is off.
      RegroupMoney();
      break;
    case TAdvEditType::etHex:
      // The fraction is cut, not rounded: 255.9 gives "FF".
      SetText(IntToHex(static_cast<int64_t>(std::trunc(value)), 0));
      break;
    default: break;
  }
  // This must follow SetText, which clears the flag.
  SetModifiedFlag(true);
}

void TAdvCustomDropDown::SetIntValue(int value) {
  switch (FEditType) {
    case TAdvEditType::etNumeric:
    case TAdvEditType::etFloat: SetText(IntToStr(value)); break;
    case TAdvEditType::etMoney:
      SetText(IntToStr(value));
      RegroupMoney();
      break;
    case TAdvEditType::etHex: SetText(IntToHex(value, 0)); break;
    default: break;
  }
  SetModifiedFlag(true);
}

void TAdvCustomDropDown::SetEditType(TAdvEditType value) {
  if (FEditType == value) return;
  // The type is stored before the text is checked, because SetIntValue and SetFloatValue choose
  // their format by FEditType.
  FEditType = value;
  if (value == TAdvEditType::etPassword) {
    SetPasswordChar(u'*');
    CanUndo = false;
    if (HandleAllocated()) RecreateWnd();
  } else {
    SetPasswordChar(0);
  }
  // Text that does not suit the new type is replaced by zero. Kind 0 passes for all three number
  // types, kind 1 also for float and money, kind 5 also for hex.
  const int kind = ClassifyNumber(Text());
  switch (value) {
    case TAdvEditType::etNumeric:
      if (kind != 0) SetIntValue(0);
      break;
    case TAdvEditType::etFloat:
    case TAdvEditType::etMoney:
      if (kind != 0 && kind != 1) SetFloatValue(0);
      break;
    case TAdvEditType::etHex:
      if (kind != 0 && kind != 5) SetIntValue(0);
      break;
    default: break;
  }
  if (IsDesigning() && value == TAdvEditType::etFloat && FPrecision == 0) FPrecision = 2;
}

// For types other than string, float and money the call is ignored and the old precision stays.
// Otherwise the value is rewritten with the new number of decimals, so 1.239 at precision 2
// becomes 1.24 and a later, higher precision cannot bring the lost digit back.
void TAdvCustomDropDown::SetPrecision(int16_t value) {
  if (value == FPrecision) return;
  if (FEditType != TAdvEditType::etString && FEditType != TAdvEditType::etFloat &&
      FEditType != TAdvEditType::etMoney)
    return;
  FPrecision = value;
  const int kind = ClassifyNumber(Text());
  if (kind != 0 && kind != 1)
    SetFloatValue(0);
  else
    SetFloatValue(FloatValue());
}

void TAdvCustomDropDown::SetModifiedFlag(bool value) {
  if (IsLoading() || !FEditorEnabled || ReadOnly()) return;
  SetModified(value);
  FModifiedMirror = value;
}

void TAdvCustomDropDown::SetCaret(int position) {
  SetSelStart(position);
  SetSelLength(0);
}

// Positions count from the start of the window text, so the value begins after the prefix. With
// "$12 kg" the selection starts at 1 and has length 2.
void TAdvCustomDropDown::SelectValue() {
  SetSelStart(PrefixLength());
  SetSelLength(static_cast<int>(Text().size()));
}

// In "$12.50" the separator is at index 2 of the value, so the caret goes to 1 + 2 + 1 = 4.
// Without a separator it goes to the start of the value.
void TAdvCustomDropDown::CaretAfterDecimal() {
  size_t at = Text().find(Decimal());
  SetCaret(at == String::npos ? PrefixLength() : PrefixLength() + static_cast<int>(at) + 1);
}

void TAdvCustomDropDown::CaretBeforeDecimal() {
  size_t at = Text().find(Decimal());
  SetCaret(at == String::npos ? PrefixLength() : PrefixLength() + static_cast<int>(at));
}

// Rebuilds only the integer part and keeps the sign and the fraction as typed. "1234.5" becomes
// "1,234.5", and the caret moves one place right with the added separator.
void TAdvCustomDropDown::RegroupMoney() {
  String value = Text();
  if (value.empty()) return;
  const int oldLength = static_cast<int>(value.size());
  const int caret = CaretPos();
  String sign;
  // The sign is taken from the text because the whole part is made from the absolute value: "-0.5"
  // would otherwise lose its minus.
  if (value[0] == u'-') sign = u"-";
  size_t decimal = value.find(Decimal());
  String fraction = decimal == String::npos ? String() : value.substr(decimal);
  double whole = std::trunc(std::fabs(FloatValue()));
  String integer = AutoThousandSeparator ? Format(u"%n", {whole}) : Format(u"%f", {whole});
  size_t cut = integer.find(Decimal());
  if (cut != String::npos) integer.erase(cut);
  const String newValue = sign + integer + fraction;
  const int16_t precision = FPrecision;
  // The precision is zero only during the write and must be put back straight after it.
  FPrecision = 0;
  WriteWindowText(FPrefix + newValue + FSuffix);
  FPrecision = precision;
  FSuppressNextChange = newValue != value;
  SetCaret(std::max(0, caret + static_cast<int>(newValue.size()) - oldLength));
}

// --- The extra stored properties -----------------------------------------------------------------

bool TAdvCustomDropDown::ReadExtraProperty(const String& name, int value) {
  if (name == u"SelectionColorStyle") {
    FSelectionColorStyle = static_cast<uint8_t>(value);
    return true;
  }
  if (name == u"QexStyle") {
    FComponentStyle = static_cast<TStylePreset>(value);
    return true;
  }
  return false;
}

// These names must match the ones ReadExtraProperty compares with, or a stored value is not
// recognised when it is read back.
std::vector<std::pair<String, int>> TAdvCustomDropDown::ExtraProperties() const {
  return {{u"SelectionColorStyle", FSelectionColorStyle}, {u"QexStyle", FComponentStyle}};
}
