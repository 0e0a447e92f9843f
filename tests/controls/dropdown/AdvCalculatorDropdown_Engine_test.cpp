// The calculator's arithmetic without a window: key sequences and the display they leave, under
// both separator locales and with and without thousand separators; errors, overflow, memory and
// MaxLength.
#include <cmath>
#include <sstream>

#include "controls/dropdown/AdvCalculatorDropdown.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;

// Presses the keys of a sequence such as "12 . 5 + 3 =": numbers are their digit keys; "set:X"
// puts the number X on the display, "raw:T" the text T as it stands.
void Press(TCalculatorEngine& engine, const std::string& sequence) {
  // A token is matched whole against this table, so "+/-" is not taken for "+" and a negative
  // number has to be keyed as "9 +/-".
  static const std::pair<const char*, int> kNames[] = {
      {"+", CalcKey::Add},         {"-", CalcKey::Subtract},     {"*", CalcKey::Multiply},
      {"/", CalcKey::Divide},      {"+/-", CalcKey::Sign},       {".", CalcKey::Point},
      {"C", CalcKey::Clear},       {"=", CalcKey::Equals},       {"%", CalcKey::Percent},
      {"ON", CalcKey::Blank},      {"Back", CalcKey::Back},      {"CE", CalcKey::ClearEntry},
      {"MC", CalcKey::MemoryClear}, {"MR", CalcKey::MemoryRecall}, {"MS", CalcKey::MemoryStore},
      {"M+", CalcKey::MemoryAdd},  {"sqrt", CalcKey::Sqrt},     {"1/x", CalcKey::Reciprocal},
  };
  // Tokens are split at white space, so "1 . 5" presses three keys, while "1.5" matches no name
  // and fails the digit check below.
  std::istringstream in(sequence);
  std::string token;
  while (in >> token) {
    if (token.starts_with("set:")) {
      engine.SetFloatValue(std::stod(token.substr(4)));
      continue;
    }
    // Puts text on the display that digit keys cannot produce, such as "12a" or "1-2", to reach
    // the not-a-number cases. The text cannot hold a space, since the stream would split it.
    if (token.starts_with("raw:")) {
      engine.SetDisplay(UTF8ToString(token.substr(4)));
      continue;
    }
    bool named = false;
    for (const auto& [name, code] : kNames)
      if (token == name) {
        engine.Key(code);
        named = true;
      }
    if (named) continue;
    // A fatal assertion returns from this helper only. The calling test carries on with the keys
    // pressed so far, so a mistyped token can bring a second failure on the display.
    ASSERT_TRUE(std::all_of(token.begin(), token.end(), ::isdigit)) << token;
    // Digit keys have their own value as code: "12" presses 1, then 2.
    for (char digit : token) engine.Key(digit - '0');
  }
}

// Name becomes part of the test's name, so it must be unique in the table and hold only letters,
// digits and underscores.
struct TSequence {
  const char* Name;
  const char* Keys;
  const char16_t* Shown;       // "." decimals, "," thousands
  const char16_t* ShownMoney;  // with thousand separators; nullptr: as Shown
};

// Operators apply in the order keyed: "2 + 3 * 4 =" is (2 + 3) * 4 = 20. Percent takes the display
// as a share of the accumulator and leaves the operator pending: "200 + 10 %" shows 200 * 10 / 100
// = 20, and "=" then adds it to make 220.
const TSequence kSequences[] = {
    {"ChainedWithoutPrecedence", "2 + 3 * 4 =", u"20.00", nullptr},
    {"DivisionToPrecision", "10 / 4 =", u"2.50", nullptr},
    {"DivisionByZero", "10 / 0 =", u"Error", nullptr},
    {"ADigitAfterErrorStartsAfresh", "10 / 0 = 7", u"7.00", nullptr},
    {"EqualsTwiceRepeatsNothing", "5 + 3 = =", u"8.00", nullptr},
    {"PercentOfTheAccumulator", "200 + 10 %", u"20.00", nullptr},
    {"PercentThenEquals", "200 + 10 % =", u"220.00", nullptr},
    {"SquareRoot", "9 sqrt", u"3.00", nullptr},
    {"SquareRootOfANegative", "9 +/- sqrt", u"Error", nullptr},
    {"ReciprocalOfZero", "0 1/x", u"Error", nullptr},
    {"Reciprocal", "4 1/x", u"0.25", nullptr},
    {"DigitsBeyondPrecisionAreLost", "1 . 2 3 4", u"1.23", nullptr},
    {"ClearEntryResetsTheDecimals", "1 . 5 CE 7", u"7.00", nullptr},
    {"BlankKeyResetsTheDecimals", "1 . 5 ON 7", u"7.00", nullptr},
    {"ClearResetsTheDecimals", "1 . 5 C 7", u"7.00", nullptr},
    {"BackRemovesTheLastTypedDigit", "12 . 5 Back", u"12.00", nullptr},
    {"BackWhileAnOperatorIsPendingDoesNothing", "12 + 3 Back", u"3.00", nullptr},
    {"SignTwice", "7 +/- +/-", u"7.00", nullptr},
    {"NegativeResult", "3 - 5 =", u"-2.00", nullptr},
    {"Thousands", "1234 . 5", u"1234.50", u"1,234.50"},
    {"OperatorsReadThousands", "1234 . 5 + 1 =", u"1235.50", u"1,235.50"},
    {"PercentReadsThousands", "2000 + 1000 %", u"20000.00", u"20,000.00"},
    {"MemoryStoreAndRecall", "5 MS C MR", u"5.00", nullptr},
    {"MemoryAddReadsThousands", "1234 MS C 1 M+ C MR", u"1235.00", u"1,235.00"},
    {"MemoryClear", "5 MS MC MR", u"0.00", nullptr},
    {"MemoryStoreOfErrorIsZero", "10 / 0 = MS 4 MR", u"0.00", nullptr},
    {"MemoryAddOfErrorAddsNothing", "7 MS C 10 / 0 = M+ MR", u"7.00", nullptr},
    {"OverflowShowsZero", "set:1e200 * set:1e200 =", u"0.00", nullptr},
    {"OverflowThenContinues", "set:1e200 * set:1e200 = + 3 =", u"3.00", nullptr},
    {"NotANumberIsError", "raw:12a +", u"Error", nullptr},
    {"NotANumberUnderEqualsIsError", "raw:1-2 =", u"Error", nullptr},
    {"ErrorReadsAsZeroForTheNextOperand", "raw:12a + 3 =", u"3.00", nullptr},
    {"NotANumberUnderPercentIsError", "raw:x7 %", u"Error", nullptr},
};

struct TCalcCase {
  TSequence Sequence;
  TLocale Locale;
  bool Money;
};

// Each sequence yields four cases, two locales by Money off and on, so a new row in the table is
// tested in all of them.
std::vector<TCalcCase> AllCases() {
  std::vector<TCalcCase> cases;
  for (const TSequence& s : kSequences)
    for (const TLocale* locale : {&kDotDecimal, &kCommaDecimal})
      for (bool money : {false, true}) cases.push_back({s, *locale, money});
  return cases;
}

class CalculatorKeys : public ::testing::TestWithParam<TCalcCase> {
 public:
  // The guard member below is constructed before this body runs, so it already exists when the
  // separators change. They are set here because the test body hands the engine no locale of its
  // own.
  CalculatorKeys() {
    FormatSettings().DecimalSeparator = GetParam().Locale.Decimal;
    FormatSettings().ThousandSeparator = GetParam().Locale.Thousand;
  }
  TFormatSettingsGuard Settings;
};

TEST_P(CalculatorKeys, LeaveTheDisplay) {
  const TCalcCase& c = GetParam();
  TCalculatorEngine engine;
  // Set before the first text and key, so the entire sequence runs under one setting.
  engine.Money = c.Money;
  engine.SetText(u"0");
  Press(engine, c.Sequence.Keys);
  // "Thousands" expects 1234.50 without Money and 1,234.50 with it; "Reciprocal" has no second
  // text and expects 0.25 either way.
  const char16_t* shown =
      c.Money && c.Sequence.ShownMoney ? c.Sequence.ShownMoney : c.Sequence.Shown;
  EXPECT_EQ(engine.Display(), InLocale(shown, c.Locale)) << c.Sequence.Keys;
}

INSTANTIATE_TEST_SUITE_P(Sequences, CalculatorKeys, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                           // GoogleTest needs a distinct name for each case: the locale and the
                           // "_Money" suffix tell apart the four made from one sequence.
                           return std::string(info.param.Sequence.Name) + "_" +
                                  info.param.Locale.Name + (info.param.Money ? "_Money" : "");
                         });

// GoogleTest builds a new fixture for each test, so no engine state carries over. No separators
// are set here, so expected texts such as "1.00" rely on the point being the decimal separator in
// force.
class CalculatorEngine : public ::testing::Test {
 public:
  TFormatSettingsGuard Settings;
  TCalculatorEngine Engine;
};

TEST_F(CalculatorEngine, AccumulatorAndPendingOperatorAfterErrorsAndOverflow) {
  Engine.SetText(u"0");
  Press(Engine, "10 / 0");
  // Equals must clear the pending operator even when the division fails, or the next operand would
  // be combined with a stale one.
  Engine.Key(CalcKey::Equals);
  EXPECT_EQ(Engine.Accumulator, 0);
  EXPECT_EQ(Engine.PendingOperator, -1);
  Press(Engine, "raw:abc");
  Engine.Key(CalcKey::Add);
  EXPECT_EQ(Engine.Display(), u"Error");
  EXPECT_EQ(Engine.Accumulator, 0);
  // The accumulator keeps its extended precision between steps.
  Press(Engine, "C set:1e200 * set:1e200 =");
  // The product is 1e400, beyond the largest double of about 1.8e308, so it is dropped to 0 even
  // where an extended type could hold it.
  EXPECT_EQ(Engine.Accumulator, 0) << "not finite as the display's double: 0";
}

TEST_F(CalculatorEngine, ADigitThatWouldMakeTheDisplayInfiniteIsIgnored) {
  Engine.Precision = -1;  // the general format shows the whole magnitude
  // Just under the largest double: a further digit would make it about 1.7e309, which is infinite.
  Engine.SetFloatValue(1.7e308);
  // Makes the 9 extend the value on the display; as the start of a new number it would never come
  // near the limit.
  Engine.NewNumber = false;
  const String before = Engine.Display();
  Engine.Key(9);
  EXPECT_EQ(Engine.Display(), before);
  EXPECT_TRUE(std::isfinite(Engine.FloatValue()));
}

TEST_F(CalculatorEngine, MaxLengthStopsDigitSignAndPointButNotOperators) {
  Engine.MaxLength = 4;
  Engine.SetText(u"1");  // "1.00": four characters
  for (int code : {5, CalcKey::Sign, CalcKey::Point}) {
    // Key reports a refused key by returning false, and the display must also stay as it was.
    EXPECT_FALSE(Engine.Key(code)) << code;
    EXPECT_EQ(Engine.Display(), u"1.00");
  }
  EXPECT_TRUE(Engine.Key(CalcKey::Add));
  EXPECT_TRUE(Engine.Key(CalcKey::Equals));
  EXPECT_EQ(Engine.Display(), u"2.00") << "1 + 1, the display as the second operand";
  // The display is full again with "2.00", yet a function key is still accepted.
  EXPECT_TRUE(Engine.Key(CalcKey::Sqrt));
}

TEST_F(CalculatorEngine, ManyDecimalsNeverOverflowThePlaceValue) {
  Engine.Precision = -1;
  Engine.SetText(u"0");
  Press(Engine, "1 . 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
  EXPECT_GT(Engine.DecimalDivisor, 0);
  // A ninth decimal would shift the value by 1e-9, a thousand times the tolerance, so this catches
  // one digit too many as well as one too few.
  EXPECT_NEAR(Engine.FloatValue(), 1.11111111, 1e-12) << "eight decimals are taken, no more";
}

}  // namespace
