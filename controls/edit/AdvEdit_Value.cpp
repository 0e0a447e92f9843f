// TAdvEdit: the value between prefix and suffix, its numeric views and its formatting.
#include <cmath>
#include <limits>

#include "controls/edit/AdvEdit.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"

using namespace AdvEdit;

namespace {

// Turns the window text of an edit into a value and back: the window holds prefix, value and
// suffix, and the code here works on the part between them. SetText formats by edit type and
// precision, adds both ends and clears the modified state, so the numeric setters go through it
// and mark the edit as modified afterwards. Reading goes the other way, from Text to FloatValue or
// IntValue. Property setters read the value under the old setting before writing it under the new
// one. Change validates the result, unless FDropChange marks the change as the edit's own.
bool IsNumericType(TAdvEditType type) {
  return type == TAdvEditType::etNumeric || type == TAdvEditType::etFloat ||
         type == TAdvEditType::etMoney || type == TAdvEditType::etHex;
}

bool IsFloatType(TAdvEditType type) {
  return type == TAdvEditType::etFloat || type == TAdvEditType::etMoney;
}

// Builds a format such as "%.2n" or "%.2f", where n groups thousands and f does not. Decimals
// outside 0 to 18 are brought to the nearer end, so a negative precision shows none.
String FormatFixed(double value, int decimals, bool thousands) {
  return Format(u"%." + IntToStr(std::clamp(decimals, 0, 18)) + (thousands ? u"n" : u"f"),
                {value});
}

// The integer part of a number as hexadecimal digits, modulo 2^32 as the edit reads them back.
String HexDigits(double value) {
  // An infinity or NaN has no remainder to convert, and casting the result to an integer would be
  // undefined.
  if (!std::isfinite(value)) return u"0";
  double whole = std::trunc(std::fmod(value, 4294967296.0));
  // Negative numbers wrap as in two's complement: -1 becomes 4294967295 and is written as
  // FFFFFFFF.
  if (whole < 0) whole += 4294967296.0;
  return IntToHex(static_cast<uint32_t>(whole), 1);
}

}  // namespace

// --- Reading and writing the value ---------------------------------------------------------------

String TAdvEdit::Text() { return ValueOfWindowText(WindowText()); }

// The suffix is taken off only when the text really ends with it.
String TAdvEdit::ValueOfWindowText(String text) const {
  if (!FPrefix.empty() && text.compare(0, FPrefix.size(), FPrefix) == 0)
    text.erase(0, FPrefix.size());
  // The length is checked first because the subtraction is unsigned: a text shorter than the
  // suffix would wrap to a huge position and make compare throw.
  if (!FSuffix.empty() && text.size() >= FSuffix.size() &&
      text.compare(text.size() - FSuffix.size(), FSuffix.size(), FSuffix) == 0)
    text.resize(text.size() - FSuffix.size());
  return text;
}

int TAdvEdit::ValueEnd() { return ValueStart() + static_cast<int>(Text().size()); }

void TAdvEdit::SetText(const String& value) {
  String v = value;
  // A numeric edit that may not be empty takes "0" for an empty value. This comes first so that
  // the zero is formatted like any other number.
  if (v.empty() && !FAllowNumericNullValue && IsNumericType(FEditType)) v = u"0";
  if (!v.empty() && FPrecisionDisplay == TPrecisionDisplay::pdShortest && IsFloatType(FEditType)) {
    v = Format(u"%g", {ParseFloatText(v)});
  } else if (!v.empty() && (FPrecision > 0 || FEditType == TAdvEditType::etMoney)) {
    if (FEditType == TAdvEditType::etMoney)
      v = FormatFixed(ParseFloatText(v), FPrecision, true);
    else if (FEditType == TAdvEditType::etFloat)
      v = FormatFixed(ParseFloatText(v), FPrecision, false);
  }
  if (FEditType == TAdvEditType::etHex) v = AnsiUpperCase(v);
  TControl::SetText(FPrefix + v + FSuffix);
  SetModifiedState(false);
  if (ShowURL) UpdateURLLook();
}

void TAdvEdit::SetWindowTextQuietly(const String& text) {
  if (text == WindowText()) return;
  // Change drops the notification while this flag is set and clears it itself. It is cleared here
  // as well, in case writing the buffer raised no change; otherwise the user's next edit would be
  // swallowed.
  FDropChange = true;
  SetEditBuffer(text);
  FDropChange = false;
}

void TAdvEdit::RebuildWindowText(const String& value, int valueCaret) {
  String text = FPrefix + value + FSuffix;
  // The caller counts the caret within the value, while the window counts from the start of the
  // prefix.
  int caret = ValueStart() + valueCaret;
  ChangeByUser(text, caret, caret, false);
}

// --- Numeric views -------------------------------------------------------------------------------

double TAdvEdit::FloatValue() {
  String value = Text();
  switch (FEditType) {
    case TAdvEditType::etString: {
      double read = 0;
      int code = 0;
      // Val reports trouble through code and does not throw, so reading a text edit as a number
      // raises no error here.
      Val(value, read, code);
      return read;
    }
    case TAdvEditType::etMoney: {
      value = StripThousandSeparators(value);
      // A decimal separator just typed has no digits behind it yet: "1,234." loses its comma and
      // then its point, and reads as 1234.
      if (!value.empty() && value.back() == FormatSettings().DecimalSeparator) value.pop_back();
      [[fallthrough]];
    }
    case TAdvEditType::etNumeric:
    case TAdvEditType::etFloat:
      // An empty value or a lone minus sign is a number still being typed and counts as 0, so it
      // is not given to the parser.
      if (value.empty() || value == u"-") return 0;
      return ParseFloatText(value);
    case TAdvEditType::etHex: return HexToInt(value);
    default: return 0;
  }
}

void TAdvEdit::SetFloatValue(double value) {
  auto general = [&] { return Format(u"%g", {value}); };
  switch (FEditType) {
    case TAdvEditType::etString:
    case TAdvEditType::etFloat:
      // A negative precision means no fixed number of decimals, and the general format is used.
      SetText(FPrecision < 0 ? general() : FormatFixed(value, FPrecision, false));
      break;
    case TAdvEditType::etNumeric:
      // A whole number of the numeric type is written without thousand separators, so it
      // reads back through the edit's own rules.
      SetText(FPrecision < 0 ? general() : FormatFixed(value, FPrecision, false));
      break;
    case TAdvEditType::etMoney:
      SetText(FPrecision < 0 ? general() : FormatFixed(value, FPrecision, false));
      // SetText has formatted the amount by now; this pass then applies the FAutoThousandSeparator
      // setting to its integer part.
      FormatMoney();
      break;
    case TAdvEditType::etHex: SetText(HexDigits(value)); break;
    default: break;
  }
  SetModifiedState(true);
}

void TAdvEdit::ShowFloatValue(double value, int decimals) {
  if (FPrecision < 0 || decimals <= FPrecision) {
    SetFloatValue(value);
    return;
  }
  const int16_t precision = FPrecision;
  FPrecision = static_cast<int16_t>(decimals);
  try {
    SetFloatValue(value);
  } catch (...) {
    FPrecision = precision;
    throw;
  }
  FPrecision = precision;
}

int32_t TAdvEdit::IntValue() {
  String value = Text();
  int32_t read = 0;
  int code = 0;
  switch (FEditType) {
    case TAdvEditType::etMoney: value = StripThousandSeparators(value); [[fallthrough]];
    case TAdvEditType::etNumeric:
    case TAdvEditType::etFloat: Val(value, read, code); return read;
    case TAdvEditType::etHex: return static_cast<int32_t>(HexToInt(value));
    // Unlike FloatValue, a text edit gives 0 here whatever it contains.
    default: return 0;
  }
}

void TAdvEdit::SetIntValue(int32_t value) {
  switch (FEditType) {
    case TAdvEditType::etNumeric:
    case TAdvEditType::etFloat: SetText(IntToStr(value)); break;
    case TAdvEditType::etMoney:
      SetText(IntToStr(value));
      FormatMoney();
      break;
    case TAdvEditType::etHex: SetText(IntToHex(value, 1)); break;
    default: break;
  }
  SetModifiedState(true);
}

// --- Formatting ----------------------------------------------------------------------------------

// Puts thousand separators into the integer part as the user types, keeping the caret where it
// was relative to the end of the value.
void TAdvEdit::FormatMoney() {
  String value = Text();
  int oldLength = static_cast<int>(value.size());
  int caret = CaretPos();
  String sign, fraction;
  if (!value.empty()) {
    // Sign and fraction are taken from the text, not from the number. "-0.5" has the integer part
    // 0, which would lose the minus, and a fraction typed as ".50" keeps its last zero.
    if (value[0] == u'-') sign = u"-";
    size_t decimal = value.find(FormatSettings().DecimalSeparator);
    if (decimal != String::npos) fraction = value.substr(decimal);
  }
  double whole = std::trunc(std::fabs(FloatValue()));
  String integer = FormatFixed(whole, 0, FAutoThousandSeparator);
  size_t cut = integer.find(FormatSettings().DecimalSeparator);
  if (cut != String::npos) integer.resize(cut);
  // An empty value stays empty, although its number is 0.
  if (value.empty()) integer.clear();
  int16_t precision = FPrecision;
  FPrecision = 0;
  String formatted = sign + integer + fraction;
  SetWindowTextQuietly(FPrefix + formatted + FSuffix);
  FPrecision = precision;
  // Adding the growth in length keeps the distance to the end: "1234" with the caret at 4 becomes
  // "1,234" with the caret at 5.
  int newCaret = caret + static_cast<int>(formatted.size()) - oldLength;
  SetSel(newCaret, newCaret);
}

void TAdvEdit::SetModifiedState(bool value) {
  // While loading or read-only, neither the flag nor the font colour changes.
  if (IsLoading() || ReadOnly()) return;
  if (ShowModified) Font()->SetColor(value ? ModifiedColor : FNormalFontColor);
  SetModified(value);
  FModifiedState = value;
}

// --- Properties ----------------------------------------------------------------------------------

void TAdvEdit::SetEditType(TAdvEditType value) {
  if (FEditType == value) return;
  // The new type is stored before the text is checked, because the setters used below choose their
  // format by it.
  FEditType = value;
  if (value == TAdvEditType::etPassword) {
    SetPasswordChar(u'*');
    FCanUndo = false;
    if (HandleAllocated()) RecreateWnd();
  } else {
    SetPasswordChar(0);
  }
  String current = Text();
  if (current.empty() && FAllowNumericNullValue) return;
  // A text that does not suit the new type is replaced by 0. As tested here, kind 0 suits every
  // number type, kind 1 also suits float and money, and kind 5 also suits hex.
  int kind = NumberKind(current);
  switch (value) {
    case TAdvEditType::etNumeric:
      if (kind != 0) SetIntValue(0);
      break;
    case TAdvEditType::etFloat:
    case TAdvEditType::etMoney:
      if (kind > 1) SetFloatValue(0);
      break;
    case TAdvEditType::etHex:
      if (kind != 0 && kind != 5) SetIntValue(0);
      break;
    default: break;
  }
}

void TAdvEdit::SetPrecision(int16_t value) {
  if (FPrecision == value) return;
  if (FEditType != TAdvEditType::etString && !IsFloatType(FEditType)) return;
  FPrecision = value;
  // A text edit keeps its text as typed: the precision waits for a number type, and a text that
  // is no number must not be replaced by 0.
  if (FEditType == TAdvEditType::etString) return;
  String current = Text();
  if (current.empty() && FAllowNumericNullValue) return;
  // A number is reformatted to the new precision; anything else becomes 0.
  if (NumberKind(current) > 1)
    SetFloatValue(0);
  else
    SetFloatValue(FloatValue());
}

void TAdvEdit::SetPrecisionDisplay(TPrecisionDisplay value) {
  if (FPrecisionDisplay == value) return;
  FPrecisionDisplay = value;
  SetFloatValue(FloatValue());
}

void TAdvEdit::SetAutoThousandSeparator(bool value) {
  if (FAutoThousandSeparator == value) return;
  FAutoThousandSeparator = value;
  if (IsFloatType(FEditType)) FormatMoney();
}

void TAdvEdit::SetPrefix(const String& value) {
  if (FPrefix == value) return;
  // The value must be read while the old prefix is in place. Read after the change, "$5" would no
  // longer lose its "$", and the new prefix would be put in front of it. SetSuffix keeps the same
  // order.
  String current = Text();
  FPrefix = value;
  SetText(current);
}

void TAdvEdit::SetSuffix(const String& value) {
  if (FSuffix == value) return;
  String current = Text();
  FSuffix = value;
  SetText(current);
}

void TAdvEdit::SetCanUndo(bool value) {
  // A password edit cannot have undo, so a request for it is turned into false before the
  // comparison.
  if (FEditType == TAdvEditType::etPassword) value = false;
  if (FCanUndo == value) return;
  FCanUndo = value;
  if (HandleAllocated()) {
    RecreateWnd();
    Invalidate();
  }
}

void TAdvEdit::SelectValue() {
  String value = Text();
  int length = static_cast<int>(value.size());
  // The selection never takes the prefix in, wherever the caret stood.
  int start = ValueStart();
  if (ShowURL) {
    size_t scheme = value.find(u"://");
    size_t mail = value.find(u"mailto:");
    if (scheme != String::npos)
      start = ValueStart() + static_cast<int>(scheme) + 3;
    else if (mail != String::npos)
      start = ValueStart() + static_cast<int>(mail) + 7;
  }
  // The length is that of the whole value, so a start moved past the scheme would run into the
  // suffix without this limit.
  SetSel(start, std::min(start + length, ValueEnd()));
}

bool TAdvEdit::IsValidValue(const String& value) {
  // A validation handler that changes the text comes back here through Change. The nested call
  // answers true at once, which ends the recursion.
  if (FValidating) return true;
  FValidating = true;
  bool valid = true;
  try {
    ValidateValue(value, valid);
  } catch (...) {
    FValidating = false;
    throw;
  }
  FValidating = false;
  return valid;
}

void TAdvEdit::ValidateValue(const String& value, bool& isValid) {
  if (OnValueValidate) OnValueValidate(this, value, isValid);
}

void TAdvEdit::Change() {
  if (FDropChange) {
    // The flag is good for one notification, so the next change is handled as usual.
    FDropChange = false;
    return;
  }
  TCustomEdit::Change();
  if (!IsLoading() && ShowError) SetErrorState(!IsValidValue(Text()));
  if (ShowURL) UpdateURLLook();
}
