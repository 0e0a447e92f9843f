// The typed-character rule that the enhanced edit, the drop-down edits and the grid's cell editor
// share: one table of what the three make of the same keystroke where they differ, and one of the
// number rules they share.
#include <gtest/gtest.h>

#include <string>

#include "controls/common/AdvEditTextTyping.h"
#include "platform/rtl/UnicodeText.h"

namespace {

using namespace AdvEdit;
using K = TCharKind;
using A = TTypedCharAction;

// A verdict as the test states it: the action and whether the character was misplaced.
struct TExpect {
  A Action;
  bool Misplaced;
};
constexpr TExpect kPass{A::taPass, false};
constexpr TExpect kDrop{A::taDrop, false};
constexpr TExpect kBeep{A::taBeep, false};
constexpr TExpect kDropMisplaced{A::taDrop, true};
constexpr TExpect kBeepMisplaced{A::taBeep, true};
constexpr TExpect kToggle{A::taToggleSign, false};
constexpr TExpect kLeadingZero{A::taLeadingZero, false};

// A keystroke: the text with the caret at "|", or a selection between "[" and "]" with the caret
// at its start; the value starts after ValueStart characters and runs to the end of the text.
struct TKeystroke {
  K Kind;
  char16_t Ch;
  const char16_t* Text;
  int ValueStart = 0;
  bool Ctrl = false;
  bool Signed = true;
  int Precision = -1;
  char16_t Decimal = u'.';
  char16_t Thousand = u',';
};

TTypedCharContext ContextOf(const TKeystroke& k) {
  TTypedCharContext c;
  String text;
  for (const char16_t* p = k.Text; *p; ++p) {
    if (*p == u'|') {
      c.Caret = c.SelStart = static_cast<int>(text.size());
    } else if (*p == u'[') {
      c.Caret = c.SelStart = static_cast<int>(text.size());
    } else if (*p == u']') {
      c.SelLength = static_cast<int>(text.size()) - c.SelStart;
    } else {
      text += *p;
    }
  }
  c.Text = text;
  c.ValueStart = k.ValueStart;
  c.ValueLength = static_cast<int>(text.size()) - k.ValueStart;
  c.Ctrl = k.Ctrl;
  c.Signed = k.Signed;
  c.Precision = k.Precision;
  c.ValidChars = u"абв";
  c.DecimalSeparator = k.Decimal;
  c.ThousandSeparator = k.Thousand;
  return c;
}

void ExpectVerdict(const TKeystroke& k, const TTypedCharRules& rules, TExpect expect,
                   const std::string& trace) {
  SCOPED_TRACE(trace);
  const TTypedCharResult r = JudgeTypedChar(k.Kind, k.Ch, ContextOf(k), rules);
  EXPECT_EQ(static_cast<int>(r.Action), static_cast<int>(expect.Action));
  EXPECT_EQ(r.Misplaced, expect.Misplaced);
}

// The same keystroke in the three controls.
struct TDifferenceCase {
  const char* Name;
  TKeystroke Key;
  TExpect Edit, DropDown, Cell;
};

const TDifferenceCase kDifferences[] = {
    // Control characters are no text in the enhanced edit; Tab is.
    {"control character", {K::ckAny, 0x02, u"ab|"}, kDrop, kPass, kPass},
    {"Tab into text", {K::ckAny, u'\t', u"ab|"}, kPass, kPass, kPass},
    {"control character upper-cased", {K::ckUpper, 0x1A, u"|"}, kDrop, kPass, kPass},
    // The grid's cell editor beeps where the edits refuse silently.
    {"letter into an integer", {K::ckInteger, u'x', u"12|"}, kDrop, kDrop, kBeep},
    {"stranger to the valid characters", {K::ckValidChars, u'г', u"|"}, kDrop, kDrop, kBeep},
    {"unsigned minus into an integer", {K::ckInteger, u'-', u"12|", 0, false, false}, kDrop,
     kDrop, kBeep},
    // The edits toggle a leading minus from anywhere; the grid takes it only at the start.
    {"minus in the middle of an integer", {K::ckInteger, u'-', u"1|2"}, kToggle, kToggle,
     kBeepMisplaced},
    {"minus at the start of an integer", {K::ckInteger, u'-', u"|12"}, kToggle, kToggle, kPass},
    {"second minus at the start", {K::ckInteger, u'-', u"|-12"}, kToggle, kToggle,
     kBeepMisplaced},
    {"minus at the end of a decimal", {K::ckDecimal, u'-', u"1.5|"}, kToggle, kToggle,
     kBeepMisplaced},
    {"minus over a selection", {K::ckDecimal, u'-', u"1[.5]"}, kPass, kPass, kBeepMisplaced},
    {"minus over a selection from the start", {K::ckDecimal, u'-', u"[1.5]"}, kPass, kPass,
     kPass},
    {"minus over the selected minus", {K::ckDecimal, u'-', u"[-]1.5"}, kPass, kPass, kPass},
    // Ctrl lets anything into an integer of the edits, into a decimal of the grid.
    {"Ctrl letter into an integer", {K::ckInteger, u'x', u"1|", 0, true}, kPass, kPass, kBeep},
    {"Ctrl letter into a decimal", {K::ckDecimal, u'x', u"1|", 0, true}, kDrop, kDrop, kPass},
    {"Ctrl unsigned minus into a decimal", {K::ckDecimal, u'-', u"1|", 0, true, false}, kDrop,
     kDrop, kPass},
    // The edits keep the thousand groups three digits long; the grid lets a separator anywhere.
    {"decimal after a short group", {K::ckDecimal, u'.', u"1,23|"}, kDropMisplaced,
     kDropMisplaced, kPass},
    {"decimal after a full group", {K::ckDecimal, u'.', u"1,234|"}, kPass, kPass, kPass},
    {"decimal after a full group of money", {K::ckMoney, u'.', u"12,345,678|", 0, false, true, 2},
     kPass, kPass, kPass},
    {"decimal after a long group", {K::ckDecimal, u'.', u"1,2345|"}, kDropMisplaced,
     kDropMisplaced, kPass},
    {"decimal before a group", {K::ckDecimal, u'.', u"1|,234"}, kDropMisplaced, kDropMisplaced,
     kPass},
    // The edits put a zero before a separator typed into an empty value.
    {"decimal into an empty value", {K::ckDecimal, u'.', u"|"}, kLeadingZero, kLeadingZero,
     kPass},
    {"decimal into an empty value after a prefix", {K::ckDecimal, u'.', u"$ |", 2},
     kLeadingZero, kLeadingZero, kPass},
    // Only the drop-down's decimal number takes the thousand separator, where the groups allow.
    {"thousand separator into a decimal", {K::ckDecimal, u',', u"1|"}, kDropMisplaced, kPass,
     kDropMisplaced},
    {"thousand separator too close", {K::ckDecimal, u',', u"1,23|"}, kDropMisplaced,
     kDropMisplaced, kDropMisplaced},
    {"thousand separator into money", {K::ckMoney, u',', u"1|", 0, false, true, 2},
     kDropMisplaced, kDropMisplaced, kDropMisplaced},
    // "," and "." go into the grid's decimal whatever the locale.
    {"dot that no separator is", {K::ckDecimal, u'.', u"1|", 0, false, true, -1, u',', u' '},
     kDrop, kDrop, kPass},
};

TEST(AdvEditTextTyping, TheThreeControlsDifferWhereTheirRulesSay) {
  for (const TDifferenceCase& c : kDifferences) {
    ExpectVerdict(c.Key, kEnhancedEditChars, c.Edit, std::string(c.Name) + " in the edit");
    ExpectVerdict(c.Key, kDropDownChars, c.DropDown, std::string(c.Name) + " in the drop-down");
    ExpectVerdict(c.Key, kCellEditorChars, c.Cell, std::string(c.Name) + " in the grid");
  }
}

// The rules every control keeps, under each control's rules.
struct TSharedCase {
  const char* Name;
  TKeystroke Key;
  TExpect Expect;
};

const TSharedCase kShared[] = {
    {"digit", {K::ckInteger, u'7', u"12|"}, kPass},
    {"Backspace into a number", {K::ckDecimal, u'\b', u"1.5|"}, kPass},
    {"letter into a decimal", {K::ckDecimal, u'x', u"1|"}, kDrop},
    {"second decimal separator", {K::ckDecimal, u'.', u"1.5|"}, {A::taHasDecimal, true}},
    {"decimal separator over the selected one", {K::ckDecimal, u'.', u"1[.]5"}, kPass},
    {"unsigned minus into a decimal", {K::ckDecimal, u'-', u"|1", 0, false, false}, kDrop},
    {"hexadecimal digit", {K::ckHex, u'F', u"1|"}, kPass},
    {"minus into hexadecimal", {K::ckHex, u'-', u"|1"}, kPass},
    {"letter beyond F", {K::ckHex, u'g', u"1|"}, kDrop},
    {"ASCII letter", {K::ckAlphaNumeric, u'q', u"|"}, kPass},
    {"Cyrillic into alphanumeric", {K::ckAlphaNumeric, u'ж', u"|"}, kDrop},
    {"valid character", {K::ckValidChars, u'б', u"|"}, kPass},
    {"Backspace into valid characters", {K::ckValidChars, u'\b', u"|"}, kPass},
    {"text takes Cyrillic", {K::ckAny, u'ж', u"|"}, kPass},
    {"nothing for a type with an editor of its own", {K::ckNone, u'a', u"|"}, kDrop},
};

TEST(AdvEditTextTyping, NumbersAndCharacterSetsAreTheSameEverywhere) {
  for (const TSharedCase& c : kShared) {
    // The grid beeps at the refusals the edits keep silent.
    TExpect cell = c.Expect;
    if (cell.Action == A::taDrop && (c.Key.Kind == K::ckHex || c.Key.Kind == K::ckAlphaNumeric ||
                                     c.Key.Kind == K::ckValidChars))
      cell.Action = A::taBeep;
    ExpectVerdict(c.Key, kEnhancedEditChars, c.Expect, std::string(c.Name) + " in the edit");
    ExpectVerdict(c.Key, kDropDownChars, c.Expect, std::string(c.Name) + " in the drop-down");
    ExpectVerdict(c.Key, kCellEditorChars, cell, std::string(c.Name) + " in the grid");
  }
}

// The decimals of the edits' numbers: a full fraction, a separator the value cannot take again,
// and money, which keeps its one separator even over a selection.
TEST(AdvEditTextTyping, PrecisionDecidesWhatADecimalNumberTakes) {
  const TSharedCase cases[] = {
      {"digit at the end of a full fraction", {K::ckDecimal, u'5', u"12.34|", 0, false, true, 2},
       kDrop},
      {"digit inside a full fraction", {K::ckDecimal, u'9', u"12.|34", 0, false, true, 2},
       {A::taOverwrite, false}},
      {"digit before the separator of a full fraction",
       {K::ckDecimal, u'9', u"12|.34", 0, false, true, 2},
       kPass},
      {"digit into a fraction with room", {K::ckDecimal, u'5', u"12.3|", 0, false, true, 2},
       kPass},
      {"digit over a selection in a full fraction",
       {K::ckDecimal, u'5', u"12.[34]", 0, false, true, 2},
       kPass},
      {"separator with no decimals allowed", {K::ckDecimal, u'.', u"12|", 0, false, true, 0},
       {A::taHasDecimal, true}},
      {"money separator over the selected one", {K::ckMoney, u'.', u"1[.]5", 0, false, true, 2},
       {A::taHasDecimal, true}},
      {"comma decimal after a full dot group",
       {K::ckMoney, u',', u"1.234|", 0, false, true, 2, u',', u'.'},
       kPass},
  };
  for (const TSharedCase& c : cases) {
    ExpectVerdict(c.Key, kEnhancedEditChars, c.Expect, std::string(c.Name) + " in the edit");
    ExpectVerdict(c.Key, kDropDownChars, c.Expect, std::string(c.Name) + " in the drop-down");
  }
}

// A range separator stands between numbers, never first nor beside another; the end of the
// edit's prefix counts as the start.
TEST(AdvEditTextTyping, RangeSeparatorsStandBetweenNumbers) {
  const TSharedCase cases[] = {
      {"separator after a number", {K::ckRange, u'-', u"1|"}, kPass},
      {"separator first", {K::ckRange, u',', u"|1"}, kDropMisplaced},
      {"separator right after the prefix", {K::ckRange, u',', u"# |1", 2}, kDropMisplaced},
      {"separator after a separator", {K::ckRange, u';', u"1-|"}, kDropMisplaced},
      {"separator before a separator", {K::ckRange, u';', u"1|-5"}, kDropMisplaced},
      {"letter", {K::ckRange, u'x', u"1|"}, kDrop},
  };
  for (const TSharedCase& c : cases) {
    ExpectVerdict(c.Key, kEnhancedEditChars, c.Expect, std::string(c.Name) + " in the edit");
    ExpectVerdict(c.Key, kDropDownChars, c.Expect, std::string(c.Name) + " in the drop-down");
  }
}

// Case types map each unit alone: a letter whose capital is two letters, and either half of a
// surrogate pair, go in as typed.
TEST(AdvEditTextTyping, CaseTypesMapOneUnitToOne) {
  const struct {
    K Kind;
    char16_t Ch, Result;
  } cases[] = {
      {K::ckUpper, u'ж', u'Ж'}, {K::ckUpper, u'ß', u'ß'},   {K::ckLower, u'Љ', u'љ'},
      {K::ckUpper, 0xD83D, 0xD83D}, {K::ckLower, 0xDE00, 0xDE00},
  };
  for (const TTypedCharRules* rules : {&kEnhancedEditChars, &kDropDownChars, &kCellEditorChars}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(UTF8Encode(String(1, c.Ch)));
      const TTypedCharResult r = JudgeTypedChar(c.Kind, c.Ch, ContextOf({c.Kind, c.Ch, u"|"}),
                                                *rules);
      EXPECT_EQ(static_cast<int>(r.Action), static_cast<int>(A::taPass));
      EXPECT_EQ(r.Char, c.Result);
    }
  }
}

// --- The keys around the typed character, per control kind ---------------------------------------

// The three kinds of control, in the order the tables below give their answers.
const TEditKeyRules* const kKeyRules[] = {&kEnhancedEditKeys, &kDropDownKeys, &kCellEditorKeys};
const char* const kKindNames[] = {"the edit", "the drop-down", "the grid"};

TEST(AdvEditTypingKeys, TheKeypadDecimalKeyTypesTheSeparatorOnlyWhenAsked) {
  constexpr int64_t keypad = kKeypadDecimalKeyBit;
  struct TCase {
    const char* Name;
    char16_t Ch;
    int64_t KeyData;
    bool Mapping;
    char16_t Decimal;
    char16_t Typed[3];  // the edit, the drop-down, the grid
  };
  const TCase cases[] = {
      {"keypad dot, comma locale", u'.', keypad, true, u',', {u',', u',', u','}},
      {"keypad comma, dot locale", u',', keypad, true, u'.', {u'.', u'.', u','}},
      {"main keyboard dot", u'.', 0, true, u',', {u'.', u'.', u'.'}},
      {"keypad dot without the mapping", u'.', keypad, false, u',', {u'.', u'.', u'.'}},
      {"keypad digit", u'5', keypad, true, u',', {u'5', u'5', u'5'}},
  };
  for (const TCase& c : cases) {
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(std::string(c.Name) + " in " + kKindNames[kind]);
      EXPECT_EQ(KeypadDecimalChar(c.Ch, c.KeyData, c.Mapping, c.Decimal, *kKeyRules[kind]),
                c.Typed[kind]);
    }
  }
}

TEST(AdvEditTypingKeys, BackspaceNeverDeletesIntoThePrefix) {
  // The character: at or before the prefix's end with nothing selected.
  struct TCharCase {
    const char* Name;
    const char16_t* Text;
    int ValueStart;
    bool Held;
  };
  const TCharCase chars[] = {
      {"caret at the prefix's end", u"$ |5", 2, true},
      {"caret inside the prefix", u"$| 5", 2, true},
      {"caret after the first digit", u"$ 5|", 2, false},
      {"prefix selected", u"[$ ]5", 2, false},
      {"no prefix", u"|5", 0, false},
  };
  for (const TCharCase& c : chars) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(BackspaceCharMeetsPrefix(ContextOf({K::ckAny, u'\b', c.Text, c.ValueStart})),
              c.Held);
  }
  // The key-down: up to one character after the prefix, at the caret in the edit and at the
  // selection's start in the drop-down.
  struct TKeyCase {
    const char* Name;
    int Caret, SelStart, SelLength;
    bool Held[2];  // the edit, the drop-down
  };
  const TKeyCase keys[] = {
      {"one after the prefix", 3, 3, 0, {true, true}},
      {"two after the prefix", 4, 4, 0, {false, false}},
      {"selection from the second digit, caret at its end", 5, 3, 2, {false, true}},
  };
  for (const TKeyCase& c : keys) {
    TTypedCharContext context;
    context.Text = u"$ 1234";
    context.ValueStart = 2;
    context.ValueLength = 4;
    context.Caret = c.Caret;
    context.SelStart = c.SelStart;
    context.SelLength = c.SelLength;
    for (int kind = 0; kind < 2; ++kind) {
      SCOPED_TRACE(std::string(c.Name) + " in " + kKindNames[kind]);
      EXPECT_EQ(BackspaceKeyMeetsPrefix(context, *kKeyRules[kind]), c.Held[kind]);
    }
    TTypedCharContext noPrefix = context;
    noPrefix.ValueStart = 0;
    EXPECT_FALSE(BackspaceKeyMeetsPrefix(noPrefix, kEnhancedEditKeys)) << c.Name;
  }
}

TEST(AdvEditTypingKeys, TheLengthLimitCountsTheIntegerPartOrTheWholeText) {
  struct TCase {
    const char* Name;
    char16_t Ch;
    const char16_t* Text;
    TLengthLimit Limit;
    bool Refused[3];  // the edit, the drop-down, the grid
    int Units = 1;
  };
  const TCase cases[] = {
      {"digit into a full number", u'4', u"123|", {3}, {true, true, true}},
      {"digit before the decimal separator", u'4', u"12|3.5", {3}, {true, true, true}},
      {"digit into the fraction", u'4', u"123.|5", {3}, {false, false, true}},
      {"decimal separator into a full number", u'.', u"12|", {2}, {false, false, true}},
      {"digit into a number with room", u'4', u"12|", {3}, {false, false, false}},
      {"thousand separators are not counted", u'4', u"1,23|", {4}, {false, false, true}},
      {"a plain text counts them", u'4', u"1,2|", {3, false, false}, {true, true, true}},
      {"the sign is not counted", u'3', u"-1|", {2, true}, {false, false, true}},
      {"a sign into a full number", u'-', u"|12", {2, true}, {false, false, true}},
      {"a minus into a full unsigned value", u'-', u"|12", {2}, {true, true, true}},
      {"Backspace at the limit", u'\b', u"123|", {3}, {false, false, false}},
      {"over a selection", u'4', u"1[2]3", {3}, {false, false, false}},
      {"no limit", u'4', u"123|", {0}, {false, false, false}},
      {"a pair that would pass the limit", u'x', u"ab|", {3}, {false, false, true}, 2},
  };
  for (const TCase& c : cases) {
    const TTypedCharContext context = ContextOf({K::ckAny, c.Ch, c.Text});
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(std::string(c.Name) + " in " + kKindNames[kind]);
      EXPECT_EQ(LengthLimitRefuses(c.Ch, c.Units, context, c.Limit, *kKeyRules[kind]),
                c.Refused[kind]);
    }
  }
  // A deletion that joins the integer part with the fraction may pass the limit.
  const TTypedCharContext context = ContextOf({K::ckAny, 0, u"12.34|"});
  EXPECT_TRUE(ExceedsLengthLimit(u"1234", context, {3}));
  EXPECT_FALSE(ExceedsLengthLimit(u"12.4", context, {3}));
  EXPECT_FALSE(ExceedsLengthLimit(u"1234", context, {0}));
}

}  // namespace
