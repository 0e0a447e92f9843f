// The rule for one typed character by the kind of value, with the controls' differences as data.
#include "controls/common/AdvEditTextTyping.h"

#include <algorithm>
#include <cstdlib>

#include "platform/rtl/StrUtils.h"

namespace AdvEdit {

namespace {

using A = TTypedCharAction;

constexpr char16_t kBackspace = u'\b';
constexpr char16_t kTab = u'\t';
constexpr char16_t kEnter = u'\r';
constexpr char16_t kEscape = 0x1B;

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }
bool IsHexDigit(char16_t ch) {
  return IsDigit(ch) || (ch >= u'A' && ch <= u'F') || (ch >= u'a' && ch <= u'f');
}
// The keys that edit rather than type: every kind of number lets them through.
bool IsEditingKey(char16_t ch) {
  return ch == kBackspace || ch == kTab || ch == kEnter || ch == kEscape;
}

// The parts of the context the rules ask about, worked out once.
class TTyping {
 public:
  // Cuts the value and the selection out of the whole text. Each start is clamped before its
  // length, so the room left is never negative and substr cannot throw. With Text "$ 123 kg",
  // ValueStart 2 and ValueLength 3, Value is "123" and a caret at 5 becomes 3.
  TTyping(char16_t ch, const TTypedCharContext& c, const TTypedCharRules& rules)
      : Ch(ch), C(c), Rules(rules) {
    const int size = static_cast<int>(c.Text.size());
    const int valueStart = std::clamp(c.ValueStart, 0, size);
    Value = c.Text.substr(static_cast<size_t>(valueStart),
                          static_cast<size_t>(std::clamp(c.ValueLength, 0, size - valueStart)));
    const int selStart = std::clamp(c.SelStart, 0, size);
    Selected = c.Text.substr(static_cast<size_t>(selStart),
                             static_cast<size_t>(std::clamp(c.SelLength, 0, size - selStart)));
    // The caret itself is not clamped: it is negative while it stands inside the prefix, and the
    // tests for Caret == 0 then fail.
    Caret = c.Caret - valueStart;
  }

  TTypedCharResult Pass() const { return {A::taPass, Ch, false}; }
  TTypedCharResult Pass(char16_t mapped) const { return {A::taPass, mapped, false}; }
  TTypedCharResult Act(A action, bool misplaced = false) const { return {action, Ch, misplaced}; }
  // Not a character of the kind, or one where it cannot go.
  TTypedCharResult Refuse(bool misplaced = false) const {
    return Act(Rules.Beeps ? A::taBeep : A::taDrop, misplaced);
  }

  bool ValueHolds(char16_t ch) const { return Value.find(ch) != String::npos; }
  bool SelectionHolds(char16_t ch) const { return Selected.find(ch) != String::npos; }

  // A separator at the caret must leave every thousand group beside it three digits long: no
  // thousand separator closer than three characters, and three at most back to the nearest one
  // before the caret.
  bool BreaksThousandGroups() const {
    const char16_t thousand = C.ThousandSeparator;
    for (int i = 0; i < static_cast<int>(Value.size()); ++i) {
      if (Value[static_cast<size_t>(i)] != thousand) continue;
      // Counts the characters between the caret and this separator, on whichever side it lies. In
      // "1234,567" a caret at 1 has three before the ",", so a separator may go in there.
      const int between = i < Caret ? Caret - i - 1 : i - Caret;
      if (between < 3) return true;
    }
    // The guard matters because Caret - 1 would turn into a huge index at 0 and the search would
    // cover the whole value.
    const size_t before =
        Caret > 0 ? Value.rfind(thousand, static_cast<size_t>(Caret - 1)) : String::npos;
    return before != String::npos && Caret - static_cast<int>(before) - 1 > 3;
  }

  // The caret stands in a fraction that already holds Precision digits or more.
  bool FractionFull() const {
    // With Precision 2, "12.34" is full for a caret at 3 to 5, but not at 2, which is still before
    // the separator.
    const size_t decimal = Value.find(C.DecimalSeparator);
    return C.Precision > 0 && decimal != String::npos && Caret > static_cast<int>(decimal) &&
           static_cast<int>(Value.size() - decimal - 1) >= C.Precision;
  }

  TTypedCharResult TextChar(TCharKind kind) const {
    // Backspace, Enter and Escape lie below 32 as well, so this rule refuses them in a text value,
    // unlike the number kinds, which let them through.
    if (Rules.RefusesControlChars && Ch < 32 && Ch != kTab) return Refuse();
    if (kind == TCharKind::ckUpper) return Pass(AnsiUpperCaseUnits(String(1, Ch))[0]);
    if (kind == TCharKind::ckLower) return Pass(AnsiLowerCaseUnits(String(1, Ch))[0]);
    return Pass();
  }

  TTypedCharResult Integer() const {
    if (IsEditingKey(Ch) || IsDigit(Ch)) return Pass();
    // The minus is judged before the Ctrl rule, so holding Ctrl does not get it past the sign
    // rule.
    if (Ch == u'-') {
      if (!C.Signed) return Refuse();
      if (Rules.MinusToggles) return Act(A::taToggleSign);
      if (!ValueHolds(u'-') && Caret == 0) return Pass();
      return Refuse(true);
    }
    if (C.Ctrl && Rules.CtrlPassesInteger) return Pass();
    return Refuse();
  }

  TTypedCharResult Decimal(bool money) const {
    // A character that is no part of a number: Ctrl shortcuts may still pass, silently refused.
    auto stray = [&] { return C.Ctrl && Rules.CtrlPassesDecimal ? Pass() : Act(A::taDrop); };
    const char16_t decimal = C.DecimalSeparator;
    const char16_t thousand = C.ThousandSeparator;
    if (IsEditingKey(Ch)) return Pass();
    if (IsDigit(Ch)) {
      // A digit typed over a selection replaces it, so a full fraction is no obstacle then.
      if (C.SelLength != 0 || !FractionFull()) return Pass();
      // In "12.34" with Precision 2, a digit at the end has nothing to overwrite and is dropped;
      // with the caret at 3 it replaces the "3".
      if (Caret >= static_cast<int>(Value.size())) return Act(A::taDrop);
      return Act(A::taOverwrite);
    }
    if (Ch == decimal) {
      // One separator in a number; typing over a selected one is fine (money keeps its own).
      if ((ValueHolds(decimal) || C.Precision == 0) && (money || !SelectionHolds(decimal)))
        return Act(A::taHasDecimal, true);
      // Reached when the value has no decimal separator yet, or when the one it has is being typed
      // over.
      if (Rules.ChecksThousandGroups && BreaksThousandGroups()) return Act(A::taDrop, true);
      if (Rules.LeadingZero && Value.empty() && Caret == 0) return Act(A::taLeadingZero);
      return Pass();
    }
    if (Ch == thousand) {
      if (money || !Rules.DecimalTakesThousand) return Act(A::taDrop, true);
      if (Rules.ChecksThousandGroups && BreaksThousandGroups()) return Act(A::taDrop, true);
      return Pass();
    }
    if (Ch == u'-') {
      if (!C.Signed) return stray();
      // With a selection the minus goes in as an ordinary character in place of the selected text;
      // without one the control toggles the sign.
      if (Rules.MinusToggles) return C.SelLength == 0 ? Act(A::taToggleSign) : Pass();
      if ((Caret == 0 && !ValueHolds(u'-')) || SelectionHolds(u'-')) return Pass();
      return Refuse(true);
    }
    // The locale's own separators have returned by now, so this concerns just a mark that the
    // locale uses for neither purpose.
    if ((Ch == u',' || Ch == u'.') && Rules.DecimalTakesBothMarks) return Pass();
    return stray();
  }

  TTypedCharResult Range() const {
    if (IsEditingKey(Ch) || IsDigit(Ch)) return Pass();
    if (!IsRangeSeparator(Ch)) return Refuse();
    // A separator stands between numbers: never first, never beside another.
    const String& text = C.Text;
    // Takes positions in the whole text, hence C.Caret below and not the caret within the value. A
    // position outside the text counts as no separator, so one may be typed at the end of "1,5".
    auto separatorAt = [&](int i) {
      return i >= 0 && i < static_cast<int>(text.size()) &&
             IsRangeSeparator(text[static_cast<size_t>(i)]);
    };
    if (Caret <= 0 || separatorAt(C.Caret - 1) || separatorAt(C.Caret)) return Refuse(true);
    return Pass();
  }

  char16_t Ch;
  // Context and rules are held by reference, so an object of this class must not outlive the call
  // that supplied them.
  const TTypedCharContext& C;
  const TTypedCharRules& Rules;
  String Value;
  String Selected;
  // In the value.
  int Caret = 0;
};

}  // namespace

bool IsAsciiAlphaNumeric(char16_t ch) {
  return IsDigit(ch) || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}

bool IsRangeSeparator(char16_t ch) { return ch == u',' || ch == u'-' || ch == u';'; }

// Splits the text once into value, selection and caret, then hands over to the rule for the kind.
// The short rules stand here in the switch. Nothing is changed; the control acts on the result.
TTypedCharResult JudgeTypedChar(TCharKind kind, char16_t ch, const TTypedCharContext& context,
                                const TTypedCharRules& rules) {
  const TTyping t(ch, context, rules);
  switch (kind) {
    case TCharKind::ckAny:
    case TCharKind::ckUpper:
    case TCharKind::ckLower: return t.TextChar(kind);
    case TCharKind::ckInteger: return t.Integer();
    case TCharKind::ckDecimal: return t.Decimal(false);
    case TCharKind::ckMoney: return t.Decimal(true);
    case TCharKind::ckHex:
      // The minus passes here wherever the caret is, and Signed is not consulted.
      if (IsEditingKey(ch) || ch == u'-' || IsHexDigit(ch)) return t.Pass();
      return t.Refuse();
    case TCharKind::ckAlphaNumeric:
      if (IsEditingKey(ch) || IsAsciiAlphaNumeric(ch)) return t.Pass();
      return t.Refuse();
    case TCharKind::ckRange: return t.Range();
    case TCharKind::ckValidChars:
      // Tab and Escape are not exempt here: they go in only if ValidChars lists them.
      if (ch == kBackspace || ch == kEnter || context.ValidChars.find(ch) != String::npos)
        return t.Pass();
      return t.Refuse();
    case TCharKind::ckNone: break;
  }
  return t.Act(A::taDrop);
}

// --- The keys around the typed character ---------------------------------------------------------

namespace {

// Clamps as TTyping does, so a start or length beyond the text gives a shorter or empty value and
// no exception.
String ValueOf(const TTypedCharContext& c) {
  const int size = static_cast<int>(c.Text.size());
  const int start = std::clamp(c.ValueStart, 0, size);
  return c.Text.substr(static_cast<size_t>(start),
                       static_cast<size_t>(std::clamp(c.ValueLength, 0, size - start)));
}

}  // namespace

char16_t KeypadDecimalChar(char16_t ch, int64_t keyData, bool mapping, char16_t decimalSeparator,
                           const TEditKeyRules& rules) {
  // The bit tells the keypad's key from the main keyboard's, which sends the same character. Where
  // the decimal separator is ",", a keypad "." becomes "," and a main "." stays.
  if (!mapping || (keyData & kKeypadDecimalKeyBit) == 0) return ch;
  if (ch == u'.' || (ch == u',' && rules.KeypadCommaToo)) return decimalSeparator;
  return ch;
}

bool BackspaceCharMeetsPrefix(const TTypedCharContext& context) {
  // With a selection Backspace removes that instead, so the prefix is no concern. A caret inside
  // the prefix counts like one at its end.
  return context.ValueStart > 0 && context.SelLength == 0 && context.Caret <= context.ValueStart;
}

bool BackspaceKeyMeetsPrefix(const TTypedCharContext& context, const TEditKeyRules& rules) {
  const int at = rules.PrefixKeyAtSelStart ? context.SelStart : context.Caret;
  // With a prefix of two characters, positions up to 3 count and 4 does not.
  return context.ValueStart > 0 && at <= context.ValueStart + 1;
}

String ValueAfterDeletion(const TTypedCharContext& context, bool forward) {
  String value = ValueOf(context);
  const int valueStart = context.ValueStart;
  const int length = static_cast<int>(value.size());
  if (context.SelLength > 0) {
    // Only the part of the selection that lies in the value.
    const int from = std::clamp(context.SelStart - valueStart, 0, length);
    // The lower bound keeps the end from falling before the start, so a selection wholly inside
    // the prefix erases nothing. In "$ 123" with the value at 2, selecting the first three
    // characters leaves "23".
    const int to = std::clamp(context.SelStart + context.SelLength - valueStart, from, length);
    value.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    return value;
  }
  // In "$ 123" with the value at 2 and the caret at 4, Backspace takes index 1 and leaves "13",
  // Delete takes index 2 and leaves "12". At the start of the value Backspace gets -1, which the
  // range test below turns into no change.
  const int at = context.Caret - valueStart - (forward ? 0 : 1);
  if (at >= 0 && at < length) value.erase(static_cast<size_t>(at), 1);
  return value;
}

int LimitedLength(const String& value, char16_t decimalSeparator, char16_t thousandSeparator,
                  const TLengthLimit& limit) {
  int count = 0;
  // Without a decimal separator find gives npos and the whole value is counted. "-1,234.56" counts
  // 4 when the sign and the thousands are skipped.
  for (char16_t c : value.substr(0, value.find(decimalSeparator))) {
    if (c == thousandSeparator && limit.SkipsThousands) continue;
    if (c == u'-' && limit.SignedNumber) continue;
    ++count;
  }
  return count;
}

bool LengthLimitRefuses(char16_t ch, int units, const TTypedCharContext& context,
                        const TLengthLimit& limit, const TEditKeyRules& rules) {
  if (limit.Limit <= 0) return false;
  if (rules.LimitCountsWholeText) {
    if (ch == kBackspace || ch == kEscape || ch == kEnter) return false;
    // Units matters in this mode alone. With 10 units of text, one of them selected, and a limit
    // of 10, one unit fits, but a character of two units would make 11 and is refused.
    return static_cast<int>(context.Text.size()) - context.SelLength + units > limit.Limit;
  }
  if (context.SelLength > 0 || ch == kBackspace || ch == context.DecimalSeparator) return false;
  if (ch == u'-' && limit.SignedNumber) return false;
  const String value = ValueOf(context);
  const int length =
      LimitedLength(value, context.DecimalSeparator, context.ThousandSeparator, limit);
  if (length < limit.Limit) return false;
  // Behind the decimal separator the fraction may still grow.
  const size_t decimal = value.find(context.DecimalSeparator);
  // With a limit of 3 and "123.4", a caret at 3 is still before the separator and the character is
  // refused; at 4 it goes in.
  return decimal == String::npos || context.Caret - context.ValueStart <= static_cast<int>(decimal);
}

bool ExceedsLengthLimit(const String& value, const TTypedCharContext& context,
                        const TLengthLimit& limit) {
  // A value exactly at the limit is fine. With a limit of 4, deleting the "." of "123.45" leaves
  // "12345", whose 5 digits exceed it. The context supplies just the separators, since its text is
  // not the value being judged.
  return limit.Limit > 0 &&
         LimitedLength(value, context.DecimalSeparator, context.ThousandSeparator, limit) >
             limit.Limit;
}

}  // namespace AdvEdit
