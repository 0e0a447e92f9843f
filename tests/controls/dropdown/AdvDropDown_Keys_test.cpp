// The drop-down's key-downs around the value: Backspace next to the prefix and Delete against the
// length limit, through the keyboard.
#include "platform/win/VirtualKeys.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;

class DropDownValueKeys : public TDropDownTest {
 public:
  DropDownValueKeys() {
    UseLocale(kDotDecimal);
    DropDown->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
      if (key == VK_BACK) ++BackspaceKeyDowns;
    };
  }
  // The window text and a selection in it (from, to: the caret at its end), then one key
  // through the keyboard.
  void PressAt(const String& windowText, int from, int to, WORD key) {
    Focus(DropDown);
    DropDown->SetEditorText(windowText);
    DropDown->SetSelStart(from);
    DropDown->SetSelLength(to - from);
    PressKey(key);
  }
  int BackspaceKeyDowns = 0;
};

// Next to the prefix the key-down goes no further (no key event); the character alone decides
// what goes, and never the prefix. The drop-down measures from the selection's start.
TEST_F(DropDownValueKeys, BackspaceNextToThePrefix) {
  struct TCase {
    const char* Name;
    int From, To;
    bool KeyEvent;
    const char16_t* Text;
  };
  const TCase cases[] = {
      {"at the prefix's end", 2, 2, false, u"€ 123"},
      {"one after the prefix", 3, 3, false, u"€ 23"},
      {"two after the prefix", 4, 4, true, u"€ 13"},
      {"a selection from the first digit, caret at its end", 2, 4, false, u"€ 3"},
      {"a selection of the third digit", 4, 5, true, u"€ 12"},
  };
  DropDown->SetPrefix(u"€ ");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    BackspaceKeyDowns = 0;
    PressAt(u"€ 123", c.From, c.To, VK_BACK);
    EXPECT_EQ(BackspaceKeyDowns, c.KeyEvent ? 1 : 0);
    EXPECT_EQ(UTF8Encode(DropDown->EditText()), UTF8Encode(c.Text));
  }
}

// Delete may join the integer part with the fraction: refused when the digits before the decimal
// separator would then pass the limit. Thousand separators and a sign are no digits.
TEST_F(DropDownValueKeys, DeleteAgainstTheLengthLimit) {
  struct TCase {
    const char* Name;
    bool Signed;
    int Limit;
    const char16_t* Start;
    int From, To;  // the selection, the caret at its end
    const char16_t* Text;
  };
  const TCase cases[] = {
      {"the decimal separator would join too many digits", false, 3, u"12.34", 2, 2, u"12.34"},
      {"a digit of the fraction", false, 3, u"12.34", 3, 3, u"12.4"},
      {"the sign is not counted", true, 3, u"-12.3", 3, 3, u"-123"},
      {"thousand separators are not counted", false, 3, u"1,2.3", 3, 3, u"1,23"},
      {"joined digits up to the limit", false, 4, u"12.34", 2, 2, u"1234"},
      {"a selection whose deletion joins too many digits", false, 2, u"12.34", 1, 3, u"12.34"},
      {"a selection whose deletion stays in the limit", false, 2, u"12.34", 1, 4, u"14"},
      {"no limit", false, 0, u"12.34", 2, 2, u"1234"},
  };
  DropDown->SetEditType(TAdvEditType::etFloat);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DropDown->Signed = c.Signed;
    DropDown->LengthLimit = static_cast<int16_t>(c.Limit);
    PressAt(c.Start, c.From, c.To, VK_DELETE);
    EXPECT_EQ(UTF8Encode(DropDown->Text()), UTF8Encode(c.Text));
  }
}

}  // namespace
