// The rule for one typed character, shared by the enhanced edit, the drop-down edits and the
// grid's default cell editor. What kind of value a control holds decides which characters go in;
// where the controls differ, the difference is data (TTypedCharRules), not a second copy of the
// rule. The verdict is pure: the control carries it out (types the character, toggles the sign,
// moves the caret, beeps).
#pragma once

#include <cstdint>

#include "platform/rtl/Types.h"

namespace AdvEdit {

// The kinds of value that decide which typed characters go in.
enum class TCharKind : uint8_t {
  ckAny,           // every character
  ckUpper,         // every character, upper-cased unit by unit
  ckLower,         // every character, lower-cased unit by unit
  ckInteger,       // digits; "-" by the sign rule
  ckDecimal,       // digits, the decimal separator, "-" by the sign rule
  ckMoney,         // as ckDecimal, but the control inserts the thousand separators itself
  ckHex,           // hexadecimal digits and "-"
  ckAlphaNumeric,  // ASCII letters and digits
  ckRange,         // digits, and single separators "," "-" ";" between them
  ckValidChars,    // the control's own set of characters
  ckNone           // nothing: the value is edited by another editor
};

// What the control does with the character.
enum class TTypedCharAction : uint8_t {
  taPass,        // Char goes in
  taDrop,        // nothing happens
  taBeep,        // nothing goes in; the control beeps
  taToggleSign,  // a leading minus comes or goes (the control decides what a whole selection does)
  taHasDecimal,  // the value may take no further decimal separator: the caret may go behind the
                 // one it holds (with Precision above 0), nothing goes in
  taLeadingZero, // the empty value becomes "0" and the decimal separator, the caret behind them
  taOverwrite    // the fraction is full: Char goes in over the character after the caret
};

struct TTypedCharResult {
  TTypedCharAction Action = TTypedCharAction::taPass;
  // The character that goes in: the typed one, or its upper- or lower-case unit.
  char16_t Char = 0;
  // Turned away for where it would go (a second separator, a misplaced minus), not for what it
  // is: a character of the kind all the same.
  bool Misplaced = false;
};

// What the rule looks at besides the character. Positions count in Text, the control's whole
// text; the value is the part from ValueStart on, ValueLength long (an edit's prefix and suffix
// stand around it; a grid cell's text is all value).
struct TTypedCharContext {
  String Text;
  int ValueStart = 0;
  int ValueLength = 0;
  int Caret = 0;
  int SelStart = 0;
  int SelLength = 0;
  // A Ctrl key is held.
  bool Ctrl = false;
  // A minus may be typed into a number.
  bool Signed = true;
  // Decimals a number may hold: 0 none, below 0 no limit and no caret jump.
  int Precision = -1;
  String ValidChars;
  char16_t DecimalSeparator = u'.';
  char16_t ThousandSeparator = u',';
};

// How one kind of control differs in what it makes of a typed character.
struct TTypedCharRules {
  // Control characters other than Tab never go into a text value.
  bool RefusesControlChars = false;
  // A refused integer, hexadecimal, range or valid character beeps, and so does a misplaced minus
  // in a decimal number; otherwise a refusal is silent.
  bool Beeps = false;
  // "-" toggles a leading minus wherever the caret is; otherwise it goes in only at the start of
  // a value that holds none, or over a selected minus.
  bool MinusToggles = true;
  // Whatever is typed with Ctrl held goes into an integer, or into a decimal number, so that the
  // Ctrl shortcuts of the platform's edit keep working.
  bool CtrlPassesInteger = false;
  bool CtrlPassesDecimal = false;
  // A separator goes into a number only where the thousand groups before and after the caret
  // stay three digits long.
  bool ChecksThousandGroups = true;
  // The decimal separator typed into an empty value brings a "0" before it.
  bool LeadingZero = true;
  // A decimal number (not money) takes the thousand separator, where the groups allow it.
  bool DecimalTakesThousand = false;
  // "," and "." go into a decimal number even when the locale uses neither.
  bool DecimalTakesBothMarks = false;
};

// The enhanced edit: control characters are no text; a Ctrl key lets anything into an integer.
inline constexpr TTypedCharRules kEnhancedEditChars{.RefusesControlChars = true,
                                                    .CtrlPassesInteger = true};
// The drop-down edits: control characters pass (the platform's edit drops what it cannot show),
// and a decimal number takes the thousand separator.
inline constexpr TTypedCharRules kDropDownChars{.CtrlPassesInteger = true,
                                                .DecimalTakesThousand = true};
// The grid's cell editor: refusals beep, a minus goes in only at the start, a Ctrl key lets
// anything into a decimal number, which keeps no number shape and takes "," and "." both.
inline constexpr TTypedCharRules kCellEditorChars{.Beeps = true,
                                                  .MinusToggles = false,
                                                  .CtrlPassesDecimal = true,
                                                  .ChecksThousandGroups = false,
                                                  .LeadingZero = false,
                                                  .DecimalTakesBothMarks = true};

TTypedCharResult JudgeTypedChar(TCharKind kind, char16_t ch, const TTypedCharContext& context,
                                const TTypedCharRules& rules);

// --- The keys around the typed character ---------------------------------------------------------

// How one kind of control differs in the keypad's decimal key and the length limit.
struct TEditKeyRules {
  // The keypad's decimal key types the decimal separator when it comes as "," too (a locale whose
  // keypad types ","), not only as ".".
  bool KeypadCommaToo = true;
  // The length limit counts the whole text in UTF-16 units, sparing Backspace, Escape and Enter;
  // otherwise it counts what stands before the decimal separator of the value.
  bool LimitCountsWholeText = false;
  // Backspace's key-down at the prefix is judged at the selection's start, not at the caret.
  bool PrefixKeyAtSelStart = false;
};

inline constexpr TEditKeyRules kEnhancedEditKeys{};
inline constexpr TEditKeyRules kDropDownKeys{.PrefixKeyAtSelStart = true};
// The grid's editing: the cell editors, the spin editor and the grid itself (whose characters
// open the editors) map only the keypad's "."; the cell editor's limit counts its whole text.
inline constexpr TEditKeyRules kCellEditorKeys{.KeypadCommaToo = false,
                                               .LimitCountsWholeText = true};

// Bit 22 of a character message's key data: bit 0x40 of the scan code, which the numeric keypad's
// decimal key has and the main keyboard's "." and "," have not.
inline constexpr int64_t kKeypadDecimalKeyBit = int64_t{1} << 22;

// The character a keystroke types: with the keypad mapping on (ExcelStyleDecimalSeparator), the
// keypad's decimal key types the decimal separator, whatever its key cap says; every other
// character stays.
char16_t KeypadDecimalChar(char16_t ch, int64_t keyData, bool mapping, char16_t decimalSeparator,
                           const TEditKeyRules& rules);

// Backspace typed with the caret at the end of a prefix (Context.ValueStart) and nothing
// selected: nothing of the value stands before the caret, and the prefix is not the user's to
// delete.
bool BackspaceCharMeetsPrefix(const TTypedCharContext& context);
// Backspace's key-down at most one character after the prefix: the key-down is held back (the
// character decides what is deleted).
bool BackspaceKeyMeetsPrefix(const TTypedCharContext& context, const TEditKeyRules& rules);

// The length limit of a value: how many characters may stand before its decimal separator.
struct TLengthLimit {
  // 0: no limit.
  int Limit = 0;
  // A "-" is the sign of a signed number: it is not counted, and typing it is never refused.
  bool SignedNumber = false;
  // Thousand separators are not counted (a plain text counts them as characters).
  bool SkipsThousands = true;
};

// The value as Backspace (forward off) or Delete (forward on) will leave it: the selected part of
// the value goes, or without a selection the character before or at the caret. The prefix and
// suffix count for nothing.
String ValueAfterDeletion(const TTypedCharContext& context, bool forward);

// What counts against the limit in a value: the characters before its first decimal separator.
int LimitedLength(const String& value, char16_t decimalSeparator, char16_t thousandSeparator,
                  const TLengthLimit& limit);
// A character of Units UTF-16 units typed at the limit is refused: with nothing selected and the
// caret before the decimal separator (anywhere without one), once the value is full; Backspace,
// the decimal separator and a sign always go in. (A control whose limit counts the whole text
// refuses what would make the text longer than the limit.)
bool LengthLimitRefuses(char16_t ch, int units, const TTypedCharContext& context,
                        const TLengthLimit& limit, const TEditKeyRules& rules);
// A value after a deletion is over the limit (the deletion joined two parts of the number).
bool ExceedsLengthLimit(const String& value, const TTypedCharContext& context,
                        const TLengthLimit& limit);

bool IsAsciiAlphaNumeric(char16_t ch);
// The range separators: ",", "-" and ";".
bool IsRangeSeparator(char16_t ch);

}  // namespace AdvEdit
