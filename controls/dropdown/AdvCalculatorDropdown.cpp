// The calculator drop-down: the keypad in the popup, keys typed in the popup and in the edit, and
// the edit's text kept as the calculator's display.
#include "controls/dropdown/AdvCalculatorDropdown.h"

#include "platform/rtl/FormatSettings.h"

using namespace AdvDropDown;

namespace {

// Joins the edit, the keypad popup and the calculator engine, with the edit's text as the display
// they share. Keypad clicks and the operator keys typed in the popup run through WithEngine, which
// loads the edit's text into the engine, lets it act and writes the result back. Characters typed
// in the edit itself are filtered and change the text directly, sharing only the engine's
// NewNumber flag. Each showing of the popup starts a new entry but keeps the accumulator and the
// pending operator.
bool CalcIsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

TAdvCalculatorDropdown::TAdvCalculatorDropdown(TComponent* owner)
    : TAdvCustomDropDown(owner), FCalcButtonAppearance(std::make_unique<TButtonAppearance>()) {
  // The base constructor's preset 4 could not reach this class's part of the preset (C++ runs
  // no override before the derived constructor); it is applied again here, before the settings
  // below that differ from the preset.
  SetComponentStyle(4);
  SetDropDownColor(clWhite);
  SetDropDownWidth(230);
  DropDownHeader()->SetVisible(false);
  DropDownFooter()->SetVisible(false);
  SetEditType(TAdvEditType::etFloat);
  FEngine.PendingOperator = -1;
  SetPrecision(2);
  FEngine.DecimalDivisor = 0;
  FEngine.Memory = 0;
  CreateDropDownForm();
}

TAdvCalculatorDropdown::~TAdvCalculatorDropdown() = default;

// Settings and text are loaded afresh for each action, because typing or a property change may
// have altered them since the last one. The write count decides whether the edit is updated:
// storing to memory writes no display, so half-typed text stays as it was typed.
template <class F>
void TAdvCalculatorDropdown::WithEngine(F action) {
  FEngine.Precision = Precision();
  FEngine.Money = FShowThousandSeparator;
  FEngine.MaxLength = MaxLength();
  FEngine.SetDisplay(Text());
  const int writes = FEngine.Writes();
  action();
  // Every display change goes through SetText, so a cancelled close gives back the last one.
  if (FEngine.Writes() != writes) SetText(FEngine.Display());
}

void TAdvCalculatorDropdown::Calculate() {
  WithEngine([this] { FEngine.Evaluate(); });
}

void TAdvCalculatorDropdown::SetShowThousandSeparator(bool value) {
  if (value == FShowThousandSeparator) return;
  FShowThousandSeparator = value;
  // Read before the edit type changes and set again afterwards, so the same number is shown in the
  // new format.
  const double shown = FloatValue();
  SetEditType(value ? TAdvEditType::etMoney : TAdvEditType::etFloat);
  SetFloatValue(shown);
}

void TAdvCalculatorDropdown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  if (!DropDownForm()) return;
  // The keypad is built once; a later call only attaches the existing one to the form again.
  if (!FKeypad) {
    FKeypad = new TCustomButtonPanel(this);
    FKeypad->SetParent(DropDownForm());
    FKeypad->SetDropDown(this);
    FKeypad->SetHeight(150);
    FKeypad->InitButtons();
  }
  SetDropDownControl(FKeypad);
  FKeypad->OnButtonClick = [this](TObject* sender, int index) { KeypadButtonClick(sender, index); };
}

void TAdvCalculatorDropdown::BeforeDropDown() {
  TAdvCustomDropDown::BeforeDropDown();
  // A popup that loses the activation closes keeping what was calculated.
  if (DropDownForm()) DropDownForm()->DeactivateCancels = false;
  if (FKeypad) {
    // The popup takes its height from the keypad's own (the last showing stretched it).
    FKeypad->SetAlign(alNone);
    FKeypad->SetHeight(150);
    // Copied at each showing, so changes made to the drop-down's key colours reach the keypad the
    // next time it opens.
    FKeypad->Appearance()->Assign(FCalcButtonAppearance.get());
    FKeypad->SetColor(DropDownColor());
    FKeypad->LayoutButtons();
  }
  // The first digit replaces the value shown instead of extending it. The accumulator and operator
  // are left alone: 5 +, close, reopen, 3 = still gives 8.
  FEngine.NewNumber = true;
  FEngine.DecimalDivisor = 0;
}

void TAdvCalculatorDropdown::KeypadButtonClick(TObject*, int index) {
  if (!FKeypad || index < 0 || index >= FKeypad->ButtonItems()->Count()) return;
  // Runs before WithEngine reads the text, so an override that changes the text is taken into
  // account.
  BeforeCalcInput();
  // The index is only the key's place in the collection; its Tag holds the code the engine
  // understands.
  const int code = FKeypad->ButtonItems()->Items(index)->Tag;
  bool acted = true;
  WithEngine([&] { acted = FEngine.Key(code); });
  if (acted) SetModifiedFlag(true);
}

// Derives the key colours from the drop-down button's colours that the base class has just set for
// the preset, so the base call must come first. Text colours, font and shine colour are not
// touched. An open keypad keeps its old colours until BeforeDropDown copies these.
void TAdvCalculatorDropdown::SetComponentStyle(TStylePreset preset) {
  TAdvCustomDropDown::SetComponentStyle(preset);
  TAdvButtonAppearance* from = ButtonAppearance();
  TButtonAppearance* to = FCalcButtonAppearance.get();
  to->SetBorderColor(from->BorderColor());
  to->SetBorderColorHot(from->BorderColorHot());
  to->SetBorderColorDown(from->BorderColorDown());
  to->SetColor(from->Color());
  to->SetColorTo(from->ColorTo());
  to->SetColorDown(from->ColorDown());
  to->SetColorDownTo(from->ColorDownTo());
  to->SetColorHot(from->ColorHot());
  to->SetColorHotTo(from->ColorHotTo());
  if (preset == 13 || preset == 14 || preset == 15) {
    to->GlowColorHot = from->ColorHot();
    to->GlowColorDown = from->ColorHot();
  } else {
    to->GlowColorHot = from->ColorDownTo();
    to->GlowColorDown = static_cast<TColor>(0xD5C244);
  }
}

// --- Keys typed in the edit -----------------------------------------------------------------------

void TAdvCalculatorDropdown::KeyPress(char16_t& key) {
  const char16_t decimal = FormatSettings().DecimalSeparator;
  // A key set to 0 is swallowed. Only backspace, minus, digits and the decimal separator get past
  // this point.
  if (key != u'\b' && key != u'-' && !CalcIsDigit(key) && key != decimal) {
    key = 0;
    return;
  }
  const String display = Text();
  const int prefix = static_cast<int>(Prefix().size());
  auto caretAfterFirst = [&] {
    // The caret position counts the prefix: with a prefix of two characters it goes to 3, just
    // behind the digit.
    SetSelStart(prefix + 1);
    SetSelLength(0);
  };
  // Typing 7 over "0" gives "7", not "07". The key is cleared because the text already holds the
  // digit and the base class would insert it again.
  if ((display == u"0" || FEngine.NewNumber) && CalcIsDigit(key)) {
    SetText(String(1, key));
    key = 0;
    caretAfterFirst();
    FEngine.NewNumber = false;
    return;
  }
  // Deleting the last remaining character leaves "0", so the display does not become empty.
  if (display.size() == 1 && key == u'\b') {
    SetText(u"0");
    key = 0;
    caretAfterFirst();
    return;
  }
  if (key == FormatSettings().ThousandSeparator ||
      (key == decimal && display.find(decimal) != String::npos)) {
    key = 0;
    return;
  }
  TAdvCustomDropDown::KeyPress(key);
}

void TAdvCalculatorDropdown::WMKeyDown(TMessage& message) {
  TAdvCustomDropDown::WMKeyDown(message);
  // Tested after the base call, so the text is judged as that call left it.
  if (message.CharCode() == VK_DELETE) {
    const String display = Text();
    if (display.empty() || display == u"Error") SetText(u"0");
  }
}

// --- Keys typed in the popup ----------------------------------------------------------------------

void TAdvCalculatorDropdown::FormKeyPress(TObject* sender, char16_t& key) {
  TAdvCustomDropDown::FormKeyPress(sender, key);
  CalcKeyPress(key);
}

void TAdvCalculatorDropdown::CalcKeyPress(char16_t key) {
  const bool alt = KeyIsDown(VK_MENU);
  BeforeCalcInput();
  const char16_t decimal = FormatSettings().DecimalSeparator;
  if (key == decimal && Text().find(decimal) == String::npos) SetText(Text() + decimal);
  if (CalcIsDigit(key) && MaxLength() > 0 && static_cast<int>(Text().size()) == MaxLength())
    return;
  switch (key) {
    // Evaluated before closing, so the text that is kept is the result and not the last operand.
    case u'\r':
      Calculate();
      HideDropDown(false);
      return;
    case 27: HideDropDown(true); return;
    case u'%': WithEngine([this] { FEngine.ApplyPercent(); }); return;
    // These are the engine's operator numbers (0 add, 1 multiply, 2 subtract, 3 divide), not the
    // keypad's key codes.
    case u'*': WithEngine([this] { FEngine.PressOperator(1); }); return;
    case u'+': WithEngine([this] { FEngine.PressOperator(0); }); return;
    case u'-': WithEngine([this] { FEngine.PressOperator(2); }); return;
    case u'/': WithEngine([this] { FEngine.PressOperator(3); }); return;
    case u'=': Calculate(); return;
    case u'C':
    case u'c': WithEngine([this] { FEngine.ClearAll(); }); return;
    default: break;
  }
  if (key == u'&' && alt) {
    HideDropDown(true);
    return;
  }
  if (CalcIsDigit(key) && (Text() == u"0" || FEngine.NewNumber)) FEngine.NewNumber = false;
}

void TAdvCalculatorDropdown::FormKeyDown(TObject* sender, WORD& key, TShiftState shift) {
  TAdvCustomDropDown::FormKeyDown(sender, key, shift);
  // Unlike Enter, these keys close without evaluating: the text stays as shown and a pending
  // operation stays pending.
  if (key == VK_TAB || key == VK_F4) {
    HideDropDown(false);
  } else if (key == VK_BACK) {
    String display = Text();
    // "Error" is removed as a whole, not letter by letter, and so ends up as "0".
    if (display == u"Error") display.clear();
    if (!display.empty()) display.pop_back();
    SetText(display.empty() ? String(u"0") : display);
  }
}
