// Amounts pasted into the drop-downs' decimal types: a mark the locale reads otherwise than the
// text it came from meant is refused, so the amount never silently changes.
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using AdvDropDown::PasteOutcome;
using AdvDropDown::TPasteInput;

struct TPastedAmountCase {
  const char* Name;
  char16_t Decimal;
  char16_t Thousand;
  TAdvEditType Type;
  const char16_t* Value;  // before, the caret at its end
  const char16_t* Clip;
  bool Accepted;
};

constexpr char16_t kNbsp = u'\u00A0';

const TPastedAmountCase kPastedAmounts[] = {
    // Taken as a thousand separator, the decimal mark multiplied the amount.
    {"CommaUnderDotDecimals", u'.', u',', TAdvEditType::etFloat, u"", u"12,5", false},
    {"PointUnderCommaDecimals", u',', u'.', TAdvEditType::etMoney, u"", u"12.5", false},
    {"ShortGroupAfterTheValue", u'.', u',', TAdvEditType::etFloat, u"1", u",5", false},
    // Neither separator of the locale: the amount read as 0.
    {"PointUnderSpacedThousands", u',', kNbsp, TAdvEditType::etFloat, u"", u"12.5", false},
    // Written the locale's way, amounts go in.
    {"GroupedUnderDotDecimals", u'.', u',', TAdvEditType::etMoney, u"", u"1,234.5", true},
    {"GroupedUnderCommaDecimals", u',', u'.', TAdvEditType::etFloat, u"", u"12.345,6", true},
    {"DigitsAfterTheValue", u'.', u',', TAdvEditType::etFloat, u"1,234", u"5", true},
    {"DecimalUnderSpacedThousands", u',', kNbsp, TAdvEditType::etFloat, u"", u"12,5", true},
};

TEST(DropDownPastedAmount, AMarkTheLocaleReadsOtherwiseIsRefused) {
  TFormatSettingsGuard guard;
  for (const TPastedAmountCase& c : kPastedAmounts) {
    SCOPED_TRACE(c.Name);
    FormatSettings().DecimalSeparator = c.Decimal;
    FormatSettings().ThousandSeparator = c.Thousand;
    TPasteInput in;
    in.EditType = c.Type;
    in.Value = c.Value;
    in.SelStart = static_cast<int>(in.Value.size());
    in.Clip = c.Clip;
    in.Precision = 2;
    EXPECT_EQ(PasteOutcome(in).Accepted, c.Accepted);
  }
}

}  // namespace
