// The value rules: typing per edit type under both locales, the classifier, the paste rule and
// the value setters.
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;
using AdvDropDown::ClassifyNumber;
using AdvDropDown::PasteOutcome;
using AdvDropDown::TPasteInput;

// Checks the text a drop-down edit ends up with after typing, setting, leaving or pasting, and two
// free functions, the number classifier and the paste rule. The cases in this fixture run once per
// locale; the typing, classifier and paste tables carry one rule per row. Edit tests set the type
// first, then the text, the focus and the caret, because each keystroke is judged against all of
// these. The classifier and the paste rule need no window, but they work under the program-wide
// format settings, so their tests set both separators before calling them.
class DropDownValue : public TDropDownLocaleTest {
 public:
  // Focuses the drop-down, gives it a value and puts the caret at a place in it.
  void Start(TAdvEditType type, int precision, const String& value, int caret) {
    // Type and precision come before the text, so the value is set under the rules being tested.
    // The caret goes in after the focus, so typing starts from exactly this place, with nothing
    // selected.
    DropDown->SetEditType(type);
    DropDown->SetPrecision(static_cast<int16_t>(precision));
    DropDown->SetText(value);
    Focus(DropDown);
    DropDown->SetSelStart(caret);
    DropDown->SetSelLength(0);
  }
};

// With both decimals taken, a 5 typed at caret 5 is dropped. At caret 3, just behind the
// separator, the same key replaces the 3 instead of pushing digits along: 12.34 becomes 12.54.
TEST_P(DropDownValue, AFullFractionRefusesAtItsEndAndOverwritesInside) {
  Start(TAdvEditType::etFloat, 2, L(u"12.34"), 5);
  TypeKeys(u"5");
  EXPECT_EQ(DropDown->Text(), L(u"12.34"));
  DropDown->SetSelStart(3);
  DropDown->SetSelLength(0);
  TypeKeys(u"5");
  EXPECT_EQ(DropDown->Text(), L(u"12.54"));
}

TEST_P(DropDownValue, NoDecimalSeparatorWithoutPrecisionAndALeadingZeroBeforeOne) {
  const String decimal(1, GetParam().Decimal);
  Start(TAdvEditType::etFloat, 0, u"12", 2);
  TypeKeys(decimal);
  EXPECT_EQ(DropDown->Text(), u"12");

  DropDown->SetPrecision(2);
  DropDown->SetText(u"");
  // Setting an empty value can store a 0 for a number type, as NumericSettersAndEmptyValues shows
  // for etNumeric, so the edit's own text is emptied as well.
  DropDown->SetEditorText(u"");
  DropDown->SetSelStart(0);
  TypeKeys(decimal);
  EXPECT_EQ(DropDown->Text(), u"0" + decimal);
  // The caret stands behind both characters, the added zero and the separator, so the next digit
  // typed is the first decimal.
  EXPECT_EQ(DropDown->SelStart(), 2);
}

TEST_P(DropDownValue, MoneyGroupsThousandsAsTypedAndShowsThePrecisionOnExit) {
  Start(TAdvEditType::etMoney, 2, u"", 0);
  DropDown->SetEditorText(u"");
  TypeKeys(u"1234");
  EXPECT_EQ(DropDown->Text(), L(u"1,234"));
  // Grouping happens while typing, but the missing decimals are filled in only when the focus
  // moves away.
  Other->SetFocus();
  EXPECT_EQ(DropDown->Text(), L(u"1,234.00"));
}

// The decimal separator goes in once the last thousand group is full, so money above a thousand
// takes its decimals.
TEST_P(DropDownValue, MoneyTakesItsDecimalsBehindAFullGroup) {
  Start(TAdvEditType::etMoney, 2, u"", 0);
  DropDown->SetEditorText(u"");
  TypeKeys(L(u"1234.5"));
  // The focus is still in the edit, so the single decimal is not padded to two.
  EXPECT_EQ(DropDown->Text(), L(u"1,234.5"));
}

TEST_P(DropDownValue, TheKeypadDecimalKeyTypesTheLocalesSeparator) {
  Start(TAdvEditType::etFloat, 2, u"", 0);
  DropDown->SetEditorText(u"7");
  DropDown->SetSelStart(1);
  DropDown->ExcelStyleDecimalSeparator = true;
  // The character sent is the one that is not the locale's decimal separator: a comma under the
  // dot locale, where "7." is expected, and a dot under the comma locale, where "7," is. Sending
  // the right separator would pass without any translation.
  const char16_t other = GetParam().Decimal == u'.' ? u',' : u'.';
  // The keypad's decimal key carries bit 22 in its key data; the same character from the main
  // keyboard does not.
  SendMessage(DropDown->Handle(), WM_CHAR, other, LPARAM(1) << 22);
  EXPECT_EQ(DropDown->Text(), u"7" + String(1, GetParam().Decimal));
}

INSTANTIATE_TEST_SUITE_P(Locales, DropDownValue, ::testing::Values(kDotDecimal, kCommaDecimal),
                         LocaleName);

// These tests are not repeated per locale; one whose result depends on the separators has to call
// UseLocale itself.
class DropDownTyping : public TDropDownTest {};

struct TTypingCase {
  // Becomes part of the test's name, so it must be unique in the table and use only characters
  // GoogleTest accepts there.
  const char* Name;
  TAdvEditType Type;
  bool Signed;
  String Start;
  // Counted from 0 in the start text; 2 in "123" is the place between the 2 and the 3.
  int Caret;
  String Typed;
  String Expected;
};

// A refused character is dropped and typing goes on with the next: "1-,5" loses the comma behind
// the minus and gives "1-5", and "fgA1" loses only the g. Hexadecimal digits keep the case they
// were typed in, unlike a value given through SetText, which is capitalized.
const TTypingCase kTyping[] = {
    {"NumericRefusesAMinusUnsigned", TAdvEditType::etNumeric, false, u"12", 2, u"-3", u"123"},
    {"SignedMinusTogglesWhereverTheCaretIs", TAdvEditType::etNumeric, true, u"123", 2, u"-",
     u"-123"},
    {"SignedMinusTakesTheMinusAway", TAdvEditType::etNumeric, true, u"-123", 3, u"-", u"123"},
    {"NumericRefusesLetters", TAdvEditType::etNumeric, false, u"", 0, u"4a5", u"45"},
    {"RangeTakesARangeList", TAdvEditType::etRange, false, u"", 0, u"1-5,7", u"1-5,7"},
    {"RangeRefusesASecondSeparator", TAdvEditType::etRange, false, u"", 0, u"1-,5", u"1-5"},
    {"RangeRefusesASeparatorInFront", TAdvEditType::etRange, false, u"", 0, u",1", u"1"},
    {"HexTakesHexDigits", TAdvEditType::etHex, false, u"", 0, u"fgA1", u"fA1"},
    {"UppercaseCyrillic", TAdvEditType::etUppercase, false, u"", 0, u"жаба", u"ЖАБА"},
    {"LowercaseCyrillic", TAdvEditType::etLowerCase, false, u"", 0, u"ЖАБА", u"жаба"},
    // "ß" has no one-letter capital: it stays rather than becoming half of "SS".
    {"UppercaseKeepsSharpS", TAdvEditType::etUppercase, false, u"", 0, u"ßa", u"ßA"},
    {"MixedCaseCyrillic", TAdvEditType::etMixedCase, false, u"", 0, u"жан петров",
     u"Жан Петров"},
    {"AlphaNumericIsAscii", TAdvEditType::etAlphaNumeric, false, u"", 0, u"a1ж-", u"a1"},
};

class DropDownTypingTable : public TDropDownTest,
                            public ::testing::WithParamInterface<TTypingCase> {};

TEST_P(DropDownTypingTable, TypedCharactersFollowTheEditType) {
  const TTypingCase& c = GetParam();
  UseLocale(kDotDecimal);
  DropDown->SetEditType(c.Type);
  DropDown->Signed = c.Signed;
  Focus(DropDown);
  // The start text goes straight into the edit, so an empty start stays empty for the number types
  // too.
  DropDown->SetEditorText(c.Start);
  DropDown->SetSelStart(c.Caret);
  DropDown->SetSelLength(0);
  TypeKeys(c.Typed);
  EXPECT_EQ(UTF8Encode(DropDown->Text()), UTF8Encode(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(Types, DropDownTypingTable, ::testing::ValuesIn(kTyping),
                         [](const auto& info) { return std::string(info.param.Name); });

// The prefix and suffix belong to the edit's text but not to the value. In the second half the
// text stops inside the suffix, so the prefix is still removed while the partial ending counts as
// part of the value.
TEST_F(DropDownTyping, PrefixAndSuffixFrameTheValueAndOnlyATrailingSuffixIsDropped) {
  DropDown->SetPrefix(u"€ ");
  DropDown->SetSuffix(u" ден.");
  DropDown->SetText(u"100");
  EXPECT_EQ(DropDown->EditText(), u"€ 100 ден.");
  EXPECT_EQ(DropDown->Text(), u"100");
  // A window text that does not end with the suffix keeps all its characters.
  DropDown->SetEditorText(u"€ 100 де");
  EXPECT_EQ(DropDown->Text(), u"100 де");
}

TEST_F(DropDownTyping, NumericSettersAndEmptyValues) {
  UseLocale(kDotDecimal);
  DropDown->SetEditType(TAdvEditType::etNumeric);
  DropDown->SetText(u"");
  EXPECT_EQ(DropDown->Text(), u"0");
  Focus(DropDown);
  // Unlike SetText, this leaves the number empty, so the 0 checked below can only come from losing
  // the focus.
  DropDown->SetEditorText(u"");
  Other->SetFocus();
  EXPECT_EQ(DropDown->Text(), u"0") << "an empty number becomes 0 when the focus leaves";
  DropDown->SetEditType(TAdvEditType::etHex);
  DropDown->SetText(u"ff");
  EXPECT_EQ(DropDown->Text(), u"FF");
  EXPECT_EQ(DropDown->FloatValue(), 255.0);
  // The hexadecimal value wraps at 32 bits rather than overflowing.
  DropDown->SetText(u"1FFFFFFFF");
  // The text is 33 bits long; its low 32 bits are FFFFFFFF, read as unsigned, hence 4294967295 and
  // not -1.
  EXPECT_EQ(DropDown->FloatValue(), 4294967295.0);
}

TEST_F(DropDownTyping, EscWithUndoSelectsTheValueAndClearsModified) {
  DropDown->SetText(u"вредност");
  Focus(DropDown);
  DropDown->SetSelStart(3);
  DropDown->SetSelLength(0);
  TypeKeys(u"x");
  // Without this check the cleared flags below would prove nothing, as they might never have been
  // set.
  ASSERT_TRUE(DropDown->GetModifiedFlag());
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(DropDown->GetModifiedFlag());
  EXPECT_FALSE(DropDown->Modified());
  EXPECT_EQ(DropDown->SelStart(), 0);
  EXPECT_EQ(DropDown->SelLength(), static_cast<int>(DropDown->Text().size()));
}

// --- The classifier ------------------------------------------------------------------------------

struct TClassCase {
  String Text;
  int DotDecimal;    // the kind with "." decimals and "," thousands
  int CommaDecimal;  // with "," decimals and "." thousands
};

// In these rows 0 goes with whole numbers, 1 with numbers holding separators, 5 with hexadecimal
// digits that include a letter, and 2 with the rest, including the empty text and a lone minus.
// Only ",123" depends on the locale: a thousands separator in front makes it 2, a decimal
// separator there makes it 1. "1.234,5" is 1 even where the dot is the decimal separator.
const TClassCase kClasses[] = {
    {u"123", 0, 0},        {u"-123", 0, 0},      {u"-", 2, 2},          {u"1-2", 2, 2},
    {u"", 2, 2},           {u"1.5", 1, 1},       {u"1,234.5", 1, 1},    {u"1.234,5", 1, 1},
    {u"1,2,3", 2, 2},      {u"1.2.3", 2, 2},     {u",123", 2, 1},       {u"FF", 5, 5},
    {u"-1a", 5, 5},        {u"1--2", 2, 2},      {u"12x", 2, 2},        {u"жаба", 2, 2},
};

TEST(ClassifyNumber, KindsUnderBothLocales) {
  TFormatSettingsGuard guard;
  for (const TClassCase& c : kClasses) {
    // ClassifyNumber is given only the text, so the locale reaches it through these settings. Both
    // separators change together; changing one alone would leave the same character in both roles.
    FormatSettings().DecimalSeparator = u'.';
    FormatSettings().ThousandSeparator = u',';
    EXPECT_EQ(ClassifyNumber(c.Text), c.DotDecimal) << UTF8Encode(c.Text) << " with . decimals";
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().ThousandSeparator = u'.';
    EXPECT_EQ(ClassifyNumber(c.Text), c.CommaDecimal) << UTF8Encode(c.Text) << " with , decimals";
  }
}

// --- The paste rule ------------------------------------------------------------------------------

struct TPasteCase {
  const char* Name;
  TAdvEditType Type;
  String Value;
  int SelStart, SelLength;
  String Clip;
  // 0 means no limit. Otherwise it bounds the whole resulting value, not the clipboard text.
  int MaxLength;
  bool Signed;
  int Precision;
  bool Accepted;
  // Compared only when the paste is accepted; refused rows leave it empty.
  String Result;
};

// The length rows count what remains after the selection is taken out: 3 - 0 + 2 = 5 exceeds 4 and
// is refused, while 3 - 2 + 2 = 3 just fits 3. Refusal is for the whole clip, so "aж" does not
// paste its "a" into an alphanumeric edit. Hexadecimal and range edits refuse even text that could
// be typed into them.
const TPasteCase kPastes[] = {
    {"StringInsertsAtTheCaret", TAdvEditType::etString, u"аб", 1, 0, u"в", 0, false, 0, true,
     u"авб"},
    {"StringReplacesTheSelection", TAdvEditType::etString, u"абв", 1, 1, u"ЖЖ", 0, false, 0, true,
     u"аЖЖв"},
    {"MaxLengthRefusesTooLong", TAdvEditType::etString, u"абв", 3, 0, u"гд", 4, false, 0, false,
     u""},
    {"MaxLengthCountsTheReplacedPart", TAdvEditType::etString, u"абв", 0, 2, u"гд", 3, false, 0,
     true, u"гдв"},
    {"NumericTakesDigits", TAdvEditType::etNumeric, u"12", 2, 0, u"34", 0, false, 0, true,
     u"1234"},
    {"NumericRefusesAMinusUnsigned", TAdvEditType::etNumeric, u"12", 0, 0, u"-", 0, false, 0,
     false, u""},
    {"NumericTakesAMinusSigned", TAdvEditType::etNumeric, u"12", 0, 0, u"-", 0, true, 0, true,
     u"-12"},
    {"NumericRefusesText", TAdvEditType::etNumeric, u"12", 2, 0, u"x", 0, false, 0, false, u""},
    {"FloatRefusesADecimalWithoutPrecision", TAdvEditType::etFloat, u"1", 1, 0, u".5", 0, false,
     0, false, u""},
    {"FloatTakesADecimalWithPrecision", TAdvEditType::etFloat, u"1", 1, 0, u".5", 0, false, 2,
     true, u"1.5"},
    {"UppercaseConvertsCyrillic", TAdvEditType::etUppercase, u"", 0, 0, u"жаба", 0, false, 0, true,
     u"ЖАБА"},
    {"MixedCaseConverts", TAdvEditType::etMixedCase, u"", 0, 0, u"жан", 0, false, 0, true, u"Жан"},
    {"AlphaNumericRefusesCyrillic", TAdvEditType::etAlphaNumeric, u"", 0, 0, u"aж", 0, false, 0,
     false, u""},
    {"HexPastesNothing", TAdvEditType::etHex, u"A", 1, 0, u"B", 0, false, 0, false, u""},
    {"RangePastesNothing", TAdvEditType::etRange, u"1", 1, 0, u"-2", 0, false, 0, false, u""},
};

class PasteRule : public ::testing::TestWithParam<TPasteCase> {};

TEST_P(PasteRule, AcceptsWhatTheTypeAndLengthAllow) {
  TFormatSettingsGuard guard;
  FormatSettings().DecimalSeparator = u'.';
  FormatSettings().ThousandSeparator = u',';
  const TPasteCase& c = GetParam();
  TPasteInput in;
  in.EditType = c.Type;
  in.Value = c.Value;
  in.SelStart = c.SelStart;
  in.SelLength = c.SelLength;
  in.Clip = c.Clip;
  in.MaxLength = c.MaxLength;
  in.Signed = c.Signed;
  in.Precision = c.Precision;
  auto out = PasteOutcome(in);
  EXPECT_EQ(out.Accepted, c.Accepted);
  if (c.Accepted) {
    EXPECT_EQ(UTF8Encode(out.Value), UTF8Encode(c.Result));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PasteRule, ::testing::ValuesIn(kPastes),
                         [](const auto& info) { return std::string(info.param.Name); });

// The handler is given the complete resulting value, not the clipboard text. The selection
// afterwards covers what was pasted: start 1, length 2, although only one character was replaced.
TEST_F(DropDownTyping, APasteSelectsWhatItReplacedAndAskesItsHandler) {
  DropDown->SetText(u"абв");
  Focus(DropDown);
  DropDown->SetSelStart(1);
  DropDown->SetSelLength(1);
  String seen;
  // Leaving the last argument untouched lets the paste through, so a handler has to clear it to
  // refuse.
  DropDown->OnClipboardPaste = [&](TObject*, String value, bool&) { seen = value; };
  Clipboard()->SetAsText(u"ЖЖ");
  DropDown->PasteFromClipboard();
  EXPECT_EQ(seen, u"аЖЖв");
  EXPECT_EQ(DropDown->Text(), u"аЖЖв");
  EXPECT_EQ(DropDown->SelStart(), 1);
  EXPECT_EQ(DropDown->SelLength(), 2);
  DropDown->OnClipboardPaste = [](TObject*, String, bool& allow) { allow = false; };
  DropDown->PasteFromClipboard();
  EXPECT_EQ(DropDown->Text(), u"аЖЖв") << "a refused paste changes nothing";
}

}  // namespace
