// The calculator's arithmetic on its display text, without a window.
#include <cmath>
#include <limits>

#include "controls/dropdown/AdvCalculatorDropdown.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"

namespace {

// Keeps a calculator whose current operand is its display text: operations parse the text,
// compute, and write a formatted result back through Show, which counts the writes. Accumulator
// holds the left operand and PendingOperator what to do with the next one, so input is worked off
// strictly left to right: 2 + 3 * 4 = gives 20. NewNumber makes the next digit start a fresh
// entry, and DecimalDivisor tracks the decimal place being typed.
char16_t CalcDecimal() { return FormatSettings().DecimalSeparator; }

String CalcWithoutThousands(const String& text) {
  String plain;
  for (char16_t c : text)
    if (c != FormatSettings().ThousandSeparator) plain += c;
  return plain;
}

// Tested as a double because the display is written from one: a long double can be finite and
// still exceed that range.
bool CalcFinite(long double value) { return std::isfinite(static_cast<double>(value)); }

}  // namespace

bool TCalculatorEngine::Full() const {
  return MaxLength > 0 && static_cast<int>(FDisplay.size()) == MaxLength;
}

void TCalculatorEngine::SetText(const String& text) {
  String v = text.empty() ? String(u"0") : text;
  // With a Precision of 0 or less the text is taken as it is. Otherwise text that does not parse
  // becomes zero, not "Error".
  if (Precision > 0 && v != u"Error") {
    double value = 0;
    if (!TryStrToFloat(CalcWithoutThousands(v), value)) value = 0;
    v = Format(Money ? u"%.*n" : u"%.*f", {Precision, value});
  }
  Show(v);
}

double TCalculatorEngine::FloatValue() const {
  String plain = CalcWithoutThousands(FDisplay);
  if (Money && !plain.empty() && plain.back() == CalcDecimal()) plain.pop_back();
  if (plain.empty() || plain == u"Error" || plain == u"-") return 0;
  double value = 0;
  return TryStrToFloat(plain, value) ? value : 0;
}

void TCalculatorEngine::SetFloatValue(double value) {
  if (Precision < 0)
    SetText(Format(u"%g", {value}));
  else
    SetText(Format(Money ? u"%.*n" : u"%.*f", {static_cast<int>(Precision), value}));
}

bool TCalculatorEngine::ReadDisplay(long double& value) const {
  double v = 0;
  if (!TryStrToFloat(CalcWithoutThousands(FDisplay), v)) return false;
  value = v;
  return true;
}

void TCalculatorEngine::Digit(int digit) {
  const double v = FloatValue();
  // A zero is replaced only while no decimal place is open; after 0 and the point, a 5 must add
  // 5/10 and show 0.50.
  if ((v == 0 && DecimalDivisor == 0) || NewNumber) {
    SetText(IntToStr(digit));
    NewNumber = false;
  } else if (DecimalDivisor > 0) {
    // A place value past what the divisor holds takes no digit (none could show).
    if (DecimalDivisor > std::numeric_limits<int>::max() / 10) return;
    // For 1 . 2 5 the divisor goes 10, 100, 1000 and the value 1, 1.2, 1.25.
    SetFloatValue(v + static_cast<double>(digit) / DecimalDivisor);
    DecimalDivisor *= 10;
  } else {
    const double next = v * 10 + digit;
    // A digit that would make the display infinite is ignored.
    if (std::isfinite(next)) SetFloatValue(next);
  }
}

void TCalculatorEngine::ApplyPending() {
  // An operation after "Error" goes on with 0 as its operand.
  if (FDisplay.empty() || FDisplay == u"Error") Show(u"0");
  long double x = 0;
  if (!ReadDisplay(x)) {
    // A display that is not a number: the operation has no operand.
    Accumulator = 0;
    Show(u"Error");
    return;
  }
  switch (PendingOperator) {
    case 0: Accumulator += x; break;
    case 1: Accumulator *= x; break;
    case 2: Accumulator -= x; break;
    case 3:
      if (x == 0) {
        Accumulator = 0;
        Show(u"Error");
        return;
      }
      Accumulator /= x;
      break;
    default: Accumulator = x; break;
  }
  // A result the display cannot hold counts as a floating-point error.
  if (!CalcFinite(Accumulator)) Accumulator = 0;
  // The display is rounded to Precision, but Accumulator keeps the full value, so 1 / 3 * 3 =
  // shows 1.00.
  SetFloatValue(static_cast<double>(Accumulator));
  NewNumber = true;
}

// The previous operator is applied first, since it still needs the operand on display; only then
// is the new one stored.
void TCalculatorEngine::PressOperator(int op) {
  ApplyPending();
  PendingOperator = op;
}

void TCalculatorEngine::Evaluate() {
  ApplyPending();
  if (FDisplay.empty()) Show(u"0");
  PendingOperator = -1;
  long double x = 0;
  // After "=" the accumulator takes the rounded display. With two decimals 1 / 3 = leaves 0.33,
  // and * 3 = then gives 0.99.
  if (FDisplay != u"Error" && ReadDisplay(x)) Accumulator = x;
}

void TCalculatorEngine::ApplyPercent() {
  if (FDisplay.empty() || FDisplay == u"Error") Show(u"0");
  long double x = 0;
  if (!ReadDisplay(x)) {
    Accumulator = 0;
    Show(u"Error");
    return;
  }
  // Takes the display as a percentage of the accumulator and leaves the operator pending: 200 + 10
  // % shows 20, and = then gives 220.
  long double result = Accumulator * x / 100;
  if (!CalcFinite(result)) result = 0;
  SetText(Format(u"%g", {static_cast<double>(result)}));
}

void TCalculatorEngine::ClearAll() {
  SetText(u"0");
  Accumulator = 0;
  NewNumber = true;
  PendingOperator = -1;
}

bool TCalculatorEngine::Key(int code) {
  using namespace CalcKey;
  // CE and the blank key end the decimal place too: otherwise 1 . 5 CE 7 would show 0.07, the
  // new entry's first digit landing in the cleared entry's second decimal place.
  if ((code >= Add && code <= Sign) || (code >= Clear && code <= Percent) || code == Blank ||
      code == ClearEntry)
    DecimalDivisor = 0;
  // Only keys that lengthen the entry are stopped; operators, clearing and memory still work on a
  // full display.
  if ((code < 10 || code == Sign || code == CalcKey::Point) && Full()) return false;
  if (code >= 0 && code <= 9) {
    Digit(code);
    return true;
  }
  switch (code) {
    case Add: PressOperator(0); break;
    case Subtract: PressOperator(2); break;
    case Multiply: PressOperator(1); break;
    case Divide: PressOperator(3); break;
    case Sign:
      if (FDisplay.find(u'-') != String::npos)
        SetText(FDisplay.substr(1));
      else
        SetText(u"-" + FDisplay);
      break;
    case CalcKey::Point:
      if (FDisplay.find(CalcDecimal()) == String::npos) SetText(FDisplay + CalcDecimal());
      DecimalDivisor = 10;
      // After an operator the point starts a new entry at zero, so 5 + . 5 enters 0.50. NewNumber
      // must be cleared here, or the digit would replace the entry and show 5.00.
      if (NewNumber) SetText(u"0");
      NewNumber = false;
      break;
    case Clear:
    case Blank:
    case ClearEntry:
      SetText(u"0");
      Accumulator = 0;
      PendingOperator = -1;
      break;
    case Equals: Evaluate(); break;
    case Percent: ApplyPercent(); break;
    case Back:
      if (PendingOperator == -1) {
        // Works on the plain number, not on the padded display: 125.00 becomes "125", then "12",
        // shown as 12.00. A single digit leaves an empty text, which SetText turns into zero.
        String general = FloatToStr(FloatValue());
        general.pop_back();
        SetText(general);
      }
      break;
    case MemoryClear: Memory = 0; break;
    case MemoryRecall: SetFloatValue(static_cast<double>(Memory)); break;
    // "Error" reads as 0.
    case MemoryStore: Memory = FloatValue(); break;
    case MemoryAdd: Memory += FloatValue(); break;
    case Sqrt: {
      const double v = FloatValue();
      const double root = std::sqrt(v);
      if (v < 0 || !std::isfinite(root))
        SetText(u"Error");
      else
        SetFloatValue(root);
      break;
    }
    case Reciprocal: {
      const double v = FloatValue();
      const double inverse = v == 0 ? 0 : 1 / v;
      // Besides zero, this catches a value so small that its reciprocal overflows.
      if (v == 0 || !std::isfinite(inverse))
        SetText(u"Error");
      else
        SetFloatValue(inverse);
      break;
    }
    default: break;
  }
  return true;
}
