// The default cell editor's text rules as pure functions: one typed character by editor type,
// under a comma and a dot decimal separator, with Cyrillic; and a paste by editor type.
#include <gtest/gtest.h>

#include "controls/grid/editing/AdvInplaceEdit.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/platform/rtl/FormatSettingsFixture.h"

namespace {

using T = TEditorType;
constexpr TCharVerdict kPass = TCharVerdict::cvPass;
constexpr TCharVerdict kBeep = TCharVerdict::cvBeep;
constexpr TCharVerdict kDrop = TCharVerdict::cvDrop;

// One row is one call of FilterCellChar: the cell's text and selection before the key, the typed
// character, and what must come back. Rows are filled by position, so a field added or moved here
// shifts the values of every table below.
struct TCharCase {
  const char* Name;
  TEditorType Type;
  char16_t Char;
  const char16_t* Text;
  // Start and length in UTF-16 units: {2, 0} on "12" is a caret after the last digit, while {0, 1}
  // on "-1" selects the minus, which the typed character then replaces.
  TEditSel Sel;
  TCharVerdict Verdict;
  char16_t Result;       // the character that goes in (0: the typed one)
  // Compared for every verdict, since it does not follow from the verdict: a numeric field beeps
  // at a misplaced minus and keeps this true, while a float field beeps at one and sets it false.
  bool MayAdvance;
};

// Runs a table under one locale's separators.
void RunCharTable(const TCharCase* cases, size_t count, char16_t decimal, char16_t thousand,
                  const String& validChars = u"абв", const String* allowed = nullptr) {
  for (size_t i = 0; i < count; ++i) {
    const TCharCase& c = cases[i];
    TCellCharContext context;
    context.Text = c.Text;
    context.Sel = c.Sel;
    context.ValidChars = validChars;
    // A null pointer and a pointer to an empty string are different inputs: null gives no allowed
    // set, an empty string gives a set that allows nothing.
    context.AllowedChars = allowed;
    context.DecimalSeparator = decimal;
    context.ThousandSeparator = thousand;
    const TCellCharResult r = FilterCellChar(c.Type, c.Char, context);
    // The separator is part of the message because the locale-free table runs twice, and the row's
    // name alone would not tell which run failed.
    SCOPED_TRACE(std::string(c.Name) + " with decimal '" + UTF8Encode(String(1, decimal)) + "'");
    EXPECT_EQ(r.Verdict, c.Verdict);
    // The character is compared only when it goes in. For a beep or a drop the Result column is
    // not read, so those rows leave it 0.
    if (r.Verdict == kPass) {
      // Rows that change the character name the new one, as 'ж' becoming 'Ж' under edUpperCase.
      // With 0 the character must come back as typed, as '7' does in a numeric field.
      EXPECT_EQ(r.Char, c.Result ? c.Result : c.Char);
    }
    EXPECT_EQ(r.MayAdvance, c.MayAdvance);
  }
}

// Rules that do not depend on the separators, checked under both locales.
const TCharCase kLocaleFree[] = {
    {"normal takes Cyrillic", T::edNormal, u'ж', u"", {0, 0}, kPass, 0, true},
    {"password takes anything", T::edPassword, u'#', u"x", {1, 0}, kPass, 0, true},
    {"numeric beeps at a letter", T::edNumeric, u'ж', u"12", {2, 0}, kBeep, 0, true},
    {"numeric takes a digit", T::edNumeric, u'7', u"12", {2, 0}, kPass, 0, true},
    {"numeric minus at the start", T::edNumeric, u'-', u"12", {0, 0}, kPass, 0, true},
    {"numeric minus not at the start", T::edNumeric, u'-', u"12", {1, 0}, kBeep, 0, true},
    {"numeric second minus", T::edNumeric, u'-', u"-12", {0, 0}, kBeep, 0, true},
    {"positive numeric minus", T::edPositiveNumeric, u'-', u"", {0, 0}, kBeep, 0, true},
    {"numeric Backspace", T::edNumeric, u'\b', u"12", {2, 0}, kPass, 0, true},
    {"upper case", T::edUpperCase, u'ж', u"", {0, 0}, kPass, u'Ж', true},
    {"capital upper-cases typing", T::edCapital, u'ш', u"", {0, 0}, kPass, u'Ш', true},
    {"lower case", T::edLowerCase, u'Ж', u"", {0, 0}, kPass, u'ж', true},
    // Unit by unit: "ß" has no single upper-case unit and stays.
    {"upper case sharp s", T::edUpperCase, u'ß', u"", {0, 0}, kPass, u'ß', true},
    {"mixed case passes", T::edMixedCase, u'м', u"", {0, 0}, kPass, 0, true},
    {"valid chars member", T::edValidChars, u'б', u"", {0, 0}, kPass, 0, true},
    {"valid chars stranger", T::edValidChars, u'г', u"", {0, 0}, kBeep, 0, true},
    {"valid chars Enter", T::edValidChars, u'\r', u"", {0, 0}, kPass, 0, true},
    {"float letter dropped silently", T::edFloat, u'ж', u"1", {1, 0}, kDrop, 0, true},
    {"float minus at the start", T::edFloat, u'-', u"1", {0, 0}, kPass, 0, true},
    {"float minus elsewhere", T::edFloat, u'-', u"1", {1, 0}, kBeep, 0, false},
    {"float minus over the selected minus", T::edFloat, u'-', u"-1", {0, 1}, kPass, 0, true},
    {"positive float minus dropped", T::edPositiveFloat, u'-', u"", {0, 0}, kDrop, 0, true},
    // A type with an editor of its own takes nothing in the default editor.
    {"combo type", T::edComboEdit, u'a', u"", {0, 0}, kDrop, 0, true},
};

// Both runs expect the same results with the two separators swapped, so a rule that starts to
// depend on the locale fails in one of them. Rows that type a comma or a dot belong in the next
// test.
TEST(AdvGridEditRules, TypedCharactersByTypeUnderBothSeparators) {
  RunCharTable(kLocaleFree, std::size(kLocaleFree), u',', u'.');
  RunCharTable(kLocaleFree, std::size(kLocaleFree), u'.', u',');
}

// Whether a separator goes in depends on the text left after the selection is replaced. In "1,5" a
// comma at {3, 0} would be the second one and is dropped; at {1, 1} it replaces the selected comma
// and passes. The thousand separator is dropped even when the text holds no decimal yet.
TEST(AdvGridEditRules, DecimalSeparatorsFollowTheLocale) {
  const TCharCase comma[] = {
      {"first comma", T::edFloat, u',', u"1", {1, 0}, kPass, 0, true},
      {"second comma dropped", T::edFloat, u',', u"1,5", {3, 0}, kDrop, 0, false},
      {"comma over the selected comma", T::edFloat, u',', u"1,5", {1, 1}, kPass, 0, true},
      {"thousand dot dropped", T::edPositiveFloat, u'.', u"1", {1, 0}, kDrop, 0, false},
  };
  RunCharTable(comma, std::size(comma), u',', u'.');
  // The mirror of the table above: the dot now passes and the comma is dropped, so neither
  // character may be fixed in the rule.
  const TCharCase dot[] = {
      {"first dot", T::edFloat, u'.', u"1", {1, 0}, kPass, 0, true},
      {"second dot dropped", T::edFloat, u'.', u"1.5", {3, 0}, kDrop, 0, false},
      {"thousand comma dropped", T::edFloat, u',', u"1", {1, 0}, kDrop, 0, false},
  };
  RunCharTable(dot, std::size(dot), u'.', u',');
}

TEST(AdvGridEditRules, EmptyValidCharsFallBackToTheAllowedSet) {
  // The set ends in half of a surrogate pair on purpose, as membership is tested by single UTF-16
  // units. Keep the escape last: a hex escape takes in all hex digits that follow it.
  const String allowed = u"жз\xD83D";
  const TCharCase cases[] = {
      {"allowed", T::edValidChars, u'з', u"", {0, 0}, kPass, 0, true},
      {"any unit, a lead surrogate too", T::edValidChars, 0xD83D, u"", {0, 0}, kPass, 0, true},
      {"not allowed", T::edValidChars, u'а', u"", {0, 0}, kBeep, 0, true},
      {"Backspace", T::edValidChars, u'\b', u"", {0, 0}, kPass, 0, true},
  };
  // The explicit empty String() matters: leaving it out would bring in the helper's default valid
  // characters, and the allowed set would not be what decides.
  RunCharTable(cases, std::size(cases), u',', u'.', String(), &allowed);
  // Nothing allowed at all: only Backspace and Enter.
  const String none;
  const TCharCase empty[] = {
      {"letter", T::edValidChars, u'ж', u"", {0, 0}, kBeep, 0, true},
      {"Enter", T::edValidChars, u'\r', u"", {0, 0}, kPass, 0, true},
  };
  RunCharTable(empty, std::size(empty), u',', u'.', String(), &none);
}

// One row is one call of FilterCellPaste, with the text and selection expected afterwards. These
// two are stated for pastes that fail as well, where they repeat the input.
struct TPasteCase {
  const char* Name;
  TEditorType Type;
  const char16_t* Text;
  TEditSel Sel;
  const char16_t* Pasted;
  // The longest result allowed, in UTF-16 units; 0 sets no limit, as the rows that pass 0 and are
  // taken show.
  int Limit;
  TPasteOutcome Outcome;
  const char16_t* Result;
  // A paste at a caret leaves the caret behind the new text. A paste over a selection leaves the
  // new text selected: three units over {1, 2} give {1, 3}.
  TEditSel ResultSel;
};

TEST(AdvGridEditRules, PasteByType) {
  TFormatSettingsGuard guard;
  // FilterCellPaste gets no separators as arguments, so the decimal it accepts comes from these
  // shared settings. The row that turns "1" and ",25" into "1,25" depends on this line.
  FormatSettings() = MacedonianSettings();
  constexpr auto kTaken = TPasteOutcome::poTaken;
  // Refused is the outcome when the type's rules reject the text; poNothing is the one for a paste
  // that is too long.
  constexpr auto kRefused = TPasteOutcome::poRefused;
  constexpr auto kNothing = TPasteOutcome::poNothing;
  // The limit applies to the result, not just to the pasted text: "def" over two units of "abc"
  // gives 3 - 2 + 3 = 4 and fits a limit of 4, while at the end of "abc" it gives 6 and fails a
  // limit of 5. A selection of {7, 3} on "ab" is clamped to a caret at 2, so "c" is appended and
  // the caret ends at 3.
  const TPasteCase cases[] = {
      {"a copied cell's line break goes", T::edPositiveNumeric, u"", {0, 0}, u"12\r\n", 0, kTaken,
       u"12", {2, 0}},
      {"a lone final line feed too", T::edNumeric, u"", {0, 0}, u"-4\n", 0, kTaken, u"-4", {2, 0}},
      {"a break between digits refuses", T::edPositiveNumeric, u"", {0, 0}, u"1\r\n2", 0, kRefused,
       u"", {0, 0}},
      {"a second break keeps the last", T::edNormal, u"", {0, 0}, u"a\r\nb\r\n", 0, kTaken,
       u"a\r\nb\r\n", {6, 0}},
      {"positive refuses a minus", T::edPositiveNumeric, u"5", {0, 0}, u"-", 0, kRefused, u"5",
       {0, 0}},
      {"float takes the locale's decimal", T::edFloat, u"1", {1, 0}, u",25", 0, kTaken, u"1,25",
       {4, 0}},
      {"numeric refuses a decimal", T::edNumeric, u"1", {1, 0}, u",25", 0, kRefused, u"1", {1, 0}},
      {"upper case", T::edUpperCase, u"а", {1, 0}, u"жица", 0, kTaken, u"АЖИЦА", {5, 0}},
      {"lower case", T::edLowerCase, u"", {0, 0}, u"ЖИЦА", 0, kTaken, u"жица", {4, 0}},
      {"mixed case", T::edMixedCase, u"", {0, 0}, u"марија петрова", 0, kTaken, u"Марија Петрова",
       {14, 0}},
      {"capital keeps the pasted case", T::edCapital, u"", {0, 0}, u"жица", 0, kTaken, u"жица",
       {4, 0}},
      {"valid chars all in", T::edValidChars, u"", {0, 0}, u"ба", 0, kTaken, u"ба", {2, 0}},
      {"valid chars one out", T::edValidChars, u"", {0, 0}, u"бг", 0, kRefused, u"", {0, 0}},
      {"the selection is replaced and stays selected", T::edNormal, u"абвг", {1, 2}, u"xyz", 0,
       kTaken, u"аxyzг", {1, 3}},
      {"pasted text over the limit", T::edNormal, u"", {0, 0}, u"123456", 5, kNothing, u"",
       {0, 0}},
      {"result over the limit", T::edNormal, u"abc", {3, 0}, u"def", 5, kNothing, u"abc", {3, 0}},
      {"result at the limit", T::edNormal, u"abc", {1, 2}, u"def", 4, kTaken, u"adef", {1, 3}},
      {"selection past the end is clamped", T::edNormal, u"ab", {7, 3}, u"c", 0, kTaken, u"abc",
       {3, 0}},
  };
  for (const TPasteCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The valid characters are passed for every row but matter only to edValidChars, where "ба" is
    // taken whole and "бг" is refused whole because of one letter.
    const TCellPasteResult r = FilterCellPaste(c.Type, c.Text, c.Sel, c.Pasted, c.Limit, u"абв");
    EXPECT_EQ(r.Outcome, c.Outcome);
    // Checked for each outcome, so a paste that fails must hand back the old text rather than an
    // empty one.
    EXPECT_EQ(UTF8Encode(r.Text), UTF8Encode(c.Result));
    EXPECT_EQ(r.Sel.Start, c.ResultSel.Start);
    EXPECT_EQ(r.Sel.Length, c.ResultSel.Length);
  }
  // With no valid characters a paste into edValidChars takes nothing.
  EXPECT_EQ(FilterCellPaste(T::edValidChars, u"", {0, 0}, u"а", 0, String()).Outcome, kRefused);
}

}  // namespace
