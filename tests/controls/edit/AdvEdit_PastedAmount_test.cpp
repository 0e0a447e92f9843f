// Amounts pasted into the decimal edits: a mark the locale reads otherwise than the text it came
// from meant must not change the amount; amounts written the locale's way still go in.
#include "tests/controls/edit/AdvEditTestSupport.h"

namespace {

using namespace advedit_test;

struct TPastedAmountCase {
  const char* Name;
  char16_t Decimal;
  char16_t Thousand;
  TAdvEditType Type;
  const char16_t* Clip;
  const char16_t* Value;  // after pasting over the whole value, which starts as 7
};

constexpr char16_t kNbsp = u'\u00A0';

const TPastedAmountCase kPastedAmounts[] = {
    // A decimal comma under "." decimals would be a thousand separator: 12,5 became 125.00.
    {"CommaUnderDotDecimals", u'.', u',', TAdvEditType::etFloat, u"12,5", u"7.00"},
    {"CommaUnderDotDecimalsInMoney", u'.', u',', TAdvEditType::etMoney, u"1,23", u"7.00"},
    // A decimal point under "," decimals with "." thousands: 12.5 became 125,00.
    {"PointUnderCommaDecimals", u',', u'.', TAdvEditType::etFloat, u"12.5", u"7,00"},
    // A decimal point where the thousands are spaces: the amount became 0,00.
    {"PointUnderSpacedThousands", u',', kNbsp, TAdvEditType::etFloat, u"12.5", u"7,00"},
    {"PointUnderSpacedThousandsInMoney", u',', kNbsp, TAdvEditType::etMoney, u"12.5", u"7,00"},
    // Written the locale's way, amounts go in.
    {"GroupedUnderDotDecimals", u'.', u',', TAdvEditType::etFloat, u"1,234.5", u"1234.50"},
    {"GroupedMoneyUnderDotDecimals", u'.', u',', TAdvEditType::etMoney, u"1,234.5",
     u"1,234.50"},
    {"GroupedMoneyUnderCommaDecimals", u',', u'.', TAdvEditType::etMoney, u"12.345,6",
     u"12.345,60"},
    {"PlainUnderSpacedThousands", u',', kNbsp, TAdvEditType::etFloat, u"12,5", u"12,50"},
    {"TrailingSeparator", u'.', u',', TAdvEditType::etFloat, u"12.", u"12.00"},
};

class PastedAmount : public TAdvEditTest {};

TEST_F(PastedAmount, AMarkTheLocaleReadsOtherwiseLeavesTheAmount) {
  for (const TPastedAmountCase& c : kPastedAmounts) {
    SCOPED_TRACE(c.Name);
    FormatSettings().DecimalSeparator = c.Decimal;
    FormatSettings().ThousandSeparator = c.Thousand;
    TAdvEdit* edit = Add(u"", Bounds(160, 160, 200, 24));
    edit->SetEditType(c.Type);
    edit->SetPrecision(2);
    edit->SetText(u"7");
    Focus(edit);
    edit->SelectValue();
    Paste(edit, c.Clip);
    EXPECT_EQ(UTF8Encode(edit->Text()), UTF8Encode(c.Value));
    delete edit;
  }
}

// Part of an amount pasted over part of another is regrouped, not refused.
TEST_F(PastedAmount, ADigitPastedOverAGroupIsRegrouped) {
  UseLocale(kDotDecimal);
  Edit->SetEditType(TAdvEditType::etMoney);
  Edit->SetPrecision(2);
  Edit->SetText(u"1234.5");
  ASSERT_EQ(Edit->Text(), u"1,234.50");
  Focus(Edit);
  Select(Edit, 2, 5);
  Paste(Edit, u"9");
  EXPECT_EQ(Edit->Text(), u"19.50");
}

}  // namespace
