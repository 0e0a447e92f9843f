// The keypad's decimal key in the grid and its spin editor: only a "." from the keypad becomes the
// locale's decimal separator; a "," from the keypad (a keypad that types ",") stays as it is.
#include "controls/grid/widgets/asgspin.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"
#include "tests/controls/grid/widgets/GridEditorTestSupport.h"
#include "tests/platform/rtl/FormatSettingsFixture.h"

namespace {

// Bit 22 of a character's key data: the keypad's decimal key.
constexpr LPARAM kFromKeypad = LPARAM(1) << 22;

struct TKeypadCase {
  const char* Name;
  char16_t Decimal;
  char16_t Ch;
  LPARAM KeyData;
  bool Mapping;
  char16_t Typed;
};
const TKeypadCase kKeypadCases[] = {
    {"keypad dot, comma locale", u',', u'.', kFromKeypad, true, u','},
    {"keypad comma, dot locale", u'.', u',', kFromKeypad, true, u','},
    {"main keyboard dot, comma locale", u',', u'.', 0, true, u'.'},
    {"keypad dot without the mapping", u',', u'.', kFromKeypad, false, u'.'},
};

class GridKeypadDecimal : public advgridinput::GridInput {
 public:
  GridKeypadDecimal() {
    Grid->OnKeyPress = [this](TObject*, char16_t& key) { Typed += key; };
  }
  TFormatSettingsGuard Settings;
  String Typed;
};

TEST_F(GridKeypadDecimal, OnlyTheKeypadDotBecomesTheSeparator) {
  for (const TKeypadCase& c : kKeypadCases) {
    SCOPED_TRACE(c.Name);
    FormatSettings().DecimalSeparator = c.Decimal;
    FormatSettings().ThousandSeparator = c.Decimal == u'.' ? u',' : u'.';
    Grid->SetExcelStyleDecimalSeparator(c.Mapping);
    Typed.clear();
    SendMessage(Grid->Handle(), WM_CHAR, c.Ch, c.KeyData);
    EXPECT_EQ(Typed, String(1, c.Typed));
  }
}

class SpinKeypadDecimal : public grideditor_test::TEditorTest {
 public:
  SpinKeypadDecimal() {
    Spin = Add<TAsgSpinEdit>(Bounds(20, 20, 120, 25));
    Spin->SetSpinType(asgspin::sptFloat);
    Focus(Spin);
  }
  TFormatSettingsGuard Settings;
  TAsgSpinEdit* Spin;
};

// The spin editor takes the decimal separator after a digit and refuses the thousand separator,
// so what it shows tells which character came.
TEST_F(SpinKeypadDecimal, OnlyTheKeypadDotBecomesTheSeparator) {
  for (const TKeypadCase& c : kKeypadCases) {
    SCOPED_TRACE(c.Name);
    FormatSettings().DecimalSeparator = c.Decimal;
    FormatSettings().ThousandSeparator = c.Decimal == u'.' ? u',' : u'.';
    Spin->ExcelStyleDecimalSeparator = c.Mapping;
    Spin->SetText(u"3");
    Spin->SetSelStart(1);
    SendMessage(Spin->Handle(), WM_CHAR, c.Ch, c.KeyData);
    const String shown = c.Typed == c.Decimal ? u"3" + String(1, c.Decimal) : String(u"3");
    EXPECT_EQ(Spin->Text(), shown);
  }
}

}  // namespace
