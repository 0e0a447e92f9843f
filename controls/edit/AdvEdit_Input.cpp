// TAdvEdit: typing filtered by the edit type, the keys around prefix and suffix, Escape, and
// the clipboard.
#include <algorithm>
#include <limits>

#include "controls/common/AdvEditTextTyping.h"
#include "controls/edit/AdvEdit.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TextCompare.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ControlChars.h"
#include "platform/ui/Forms.h"
#include "platform/win/VirtualKeys.h"

using namespace AdvEdit;

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsNumericSigned(TAdvEditType type) {
  return type == TAdvEditType::etNumeric || type == TAdvEditType::etFloat ||
         type == TAdvEditType::etMoney;
}
char16_t Decimal() { return FormatSettings().DecimalSeparator; }
char16_t Thousand() { return FormatSettings().ThousandSeparator; }
// A plain text counts its thousand separators against the limit as characters.
TLengthLimit EditLengthLimit(int limit, bool isSigned, TAdvEditType type) {
  return {.Limit = limit,
          .SignedNumber = isSigned && IsNumericSigned(type),
          .SkipsThousands = type != TAdvEditType::etString};
}

}  // namespace

// Characters before the first decimal separator, without thousand separators and (for a signed
// number) without its minus.
int TAdvEdit::DigitsBeforeDecimal(const String& value) const {
  return LimitedLength(value, Decimal(), Thousand(),
                       EditLengthLimit(LengthLimit, FSigned, FEditType));
}

void TAdvEdit::MoveFocusOn(bool forward) {
  if (TCustomForm* form = GetParentForm(this))
    form->Perform(WM_NEXTDLGCTL, forward ? 0 : 1, 0);
}

// --- The keystroke filter ------------------------------------------------------------------------

void TAdvEdit::WMChar(TMessage& message) {
  char16_t key = static_cast<char16_t>(message.CharCode());
  const bool ctrl = KeyIsDown(VK_CONTROL);
  const String value = Text();
  const int valueStart = ValueStart();
  const int valueEnd = valueStart + static_cast<int>(value.size());
  const bool wholeValueSelected =
      !value.empty() && SelStart() <= valueStart && SelStart() + SelLength() >= valueEnd;
  // Overtyping the whole value replaces it in one step; the edit announces the result once.
  if (wholeValueSelected && FEditType != TAdvEditType::etPassword) FDropChange = true;
  auto stop = [&] {
    // A refused character changes nothing, so nothing is left to drop.
    FDropChange = false;
    message.Result = 0;
  };
  auto passOn = [&](char16_t ch) {
    message.SetCharCode(ch);
    TCustomEdit::Dispatch(message);
  };

  if (key == u'\r' && ctrl) {
    message.Result = 1;
    return stop();
  }
  if (key == u'\r') {
    if (OnKeyPress) OnKeyPress(this, key);
    return stop();
  }
  if (key == VK_ESCAPE) return passOn(key);
  if (key == kCtrlA && ctrl) {
    SelectValue();
    return stop();
  }
  if ((key == kCtrlC || key == kCtrlV || key == kCtrlX) && ctrl) return passOn(key);
  key = KeypadDecimalChar(key, message.LParam, ExcelStyleDecimalSeparator, Decimal(),
                          kEnhancedEditKeys);
  const TTypedCharContext context = TypingContext(ctrl);
  if (key == u'\b' && BackspaceCharMeetsPrefix(context)) return stop();
  if (LengthLimitRefuses(key, 1, context,
                         EditLengthLimit(LengthLimit, FSigned, FEditType), kEnhancedEditKeys))
    return stop();
  if (key == u'\b') {
    bool dropping = FDropChange;
    const String after = ValueAfterDeletion(context, false);
    bool answer = after != value ? true : FModifiedState;
    SetModifiedState(answer);
    passOn(key);
    if (FEditType == TAdvEditType::etMoney) FormatMoney();
    // The notification of a deletion that empties the edit was dropped above: announce it.
    if (Text().empty() && answer && dropping && !FDropChange) TCustomEdit::Change();
    FDropChange = false;
    SetModifiedState(answer);
    UpdateLookup();
    return;
  }
  if (key == 10 && ctrl) return stop();

  const TAdvEditType input = InputType();
  const bool money = FEditType == TAdvEditType::etMoney;
  const TCharKind kind = TypedCharKind(input);
  const TTypedCharResult verdict = JudgeTypedChar(kind, key, context, kEnhancedEditChars);
  switch (verdict.Action) {
    case TTypedCharAction::taDrop:
    case TTypedCharAction::taBeep: return stop();
    case TTypedCharAction::taToggleSign:
      if (kind == TCharKind::ckInteger) {
        ToggleSign(wholeValueSelected);
      } else {
        // The sign of a decimal number is written without its decimals being formatted.
        int16_t saved = FPrecision;
        FPrecision = 0;
        ToggleSign(false);
        FPrecision = saved;
      }
      break;
    case TTypedCharAction::taHasDecimal:
      if (context.Precision > 0) {
        if (money && wholeValueSelected) SetText(String(u"0") + Decimal() + u"0");
        size_t at = Text().find(Decimal());
        if (at != String::npos) {
          int after = valueStart + static_cast<int>(at) + 1;
          SetSel(after, after);
        }
      }
      FDropChange = false;
      break;
    case TTypedCharAction::taLeadingZero:
      RebuildWindowText(String(u"0") + Decimal(), 2);
      SetModifiedState(true);
      break;
    case TTypedCharAction::taOverwrite:
      SetSel(CaretPos(), CaretPos() + 1);
      [[fallthrough]];
    case TTypedCharAction::taPass: TypeAcceptedChar(message, input, verdict.Char); break;
  }

  if (TabOnFullLength && LengthLimit > 0 && SelLength() == 0 &&
      DigitsBeforeDecimal(Text()) >= LengthLimit && CaretPos() - valueStart == LengthLimit)
    MoveFocusOn(true);
  if (Modified()) SetModifiedState(true);
  UpdateLookup();
}

// The sign key: whole value selected becomes "-"; otherwise a leading minus comes or goes.
void TAdvEdit::ToggleSign(bool wholeValueSelected) {
  String value = Text();
  int at = CaretPos() - ValueStart();
  FDropChange = false;
  if (wholeValueSelected) {
    RebuildWindowText(u"-", 1);
    return;
  }
  if (!value.empty() && value[0] == u'-') {
    value.erase(0, 1);
    RebuildWindowText(value, std::max(at - 1, 0));
  } else {
    RebuildWindowText(u"-" + value, at + 1);
    SetModifiedState(true);
  }
}

// What the typed-character rule looks at: the text, the caret and the number settings.
TTypedCharContext TAdvEdit::TypingContext(bool ctrl) {
  const bool money = FEditType == TAdvEditType::etMoney;
  TTypedCharContext context;
  context.Text = WindowText();
  context.ValueStart = ValueStart();
  context.ValueLength = static_cast<int>(Text().size());
  context.Caret = CaretPos();
  context.SelStart = SelStart();
  context.SelLength = SelLength();
  context.Ctrl = ctrl;
  // Only the numeric types ask for Signed before they take a minus.
  context.Signed = FSigned || !IsNumericSigned(FEditType);
  // A whole-number edit that takes a decimal number has no limit on its decimals.
  context.Precision = FEditType == TAdvEditType::etFloat || money
                          ? FPrecision
                          : std::numeric_limits<int>::max();
  context.ValidChars = ValidChars;
  context.DecimalSeparator = Decimal();
  context.ThousandSeparator = Thousand();
  return context;
}

// What an edit type lets through when typed.
TCharKind TAdvEdit::TypedCharKind(TAdvEditType input) const {
  switch (input) {
    case TAdvEditType::etString:
    case TAdvEditType::etPassword:
    case TAdvEditType::etMixedCase: return TCharKind::ckAny;
    case TAdvEditType::etUppercase: return TCharKind::ckUpper;
    case TAdvEditType::etLowerCase: return TCharKind::ckLower;
    case TAdvEditType::etNumeric: return TCharKind::ckInteger;
    case TAdvEditType::etFloat:
    case TAdvEditType::etMoney:
      return FEditType == TAdvEditType::etMoney ? TCharKind::ckMoney : TCharKind::ckDecimal;
    case TAdvEditType::etRange: return TCharKind::ckRange;
    case TAdvEditType::etHex: return TCharKind::ckHex;
    case TAdvEditType::etAlphaNumeric: return TCharKind::ckAlphaNumeric;
    case TAdvEditType::etValidChars: return TCharKind::ckValidChars;
  }
  return TCharKind::ckAny;
}

// Types a character that the rule let in; the type decides what follows.
void TAdvEdit::TypeAcceptedChar(TMessage& message, TAdvEditType input, char16_t key) {
  auto passOn = [&] {
    message.SetCharCode(key);
    TCustomEdit::Dispatch(message);
  };
  switch (input) {
    case TAdvEditType::etNumeric:
    case TAdvEditType::etUppercase:
    case TAdvEditType::etLowerCase: passOn(); break;
    case TAdvEditType::etMixedCase: {
      passOn();
      // The caret as the key left it: one after the old caret, or after the character that
      // replaced a selection (the rewrite keeps the length).
      const int at = CaretPos() - ValueStart();
      String mixed = MixedCaseText(Text());
      if (mixed != Text()) {
        FDropChange = true;
        RebuildWindowText(mixed, std::min(at, static_cast<int>(mixed.size())));
        FDropChange = false;
      }
      break;
    }
    case TAdvEditType::etFloat:
    case TAdvEditType::etMoney: {
      TMessage typed{WM_CHAR, key, 0, 0};
      TCustomEdit::Dispatch(typed);
      String now = Text();
      if (FEditType == TAdvEditType::etMoney && !now.empty() && now != u"-" && key != Decimal()) {
        if (Modified()) SetModifiedState(true);
        FormatMoney();
      }
      break;
    }
    default:
      SetModifiedState(true);
      passOn();
      break;
  }
}

// --- Key-down ------------------------------------------------------------------------------------

void TAdvEdit::WMKeyDown(TMessage& message) {
  if (LookupVisible() && LookupKeyDown(message)) return;
  WORD key = static_cast<WORD>(message.CharCode());
  const TShiftState shift = KeyDataToShiftState(message.KeyData());
  const bool ctrl = KeyIsDown(VK_CONTROL);
  const int valueStart = ValueStart();
  const int valueEnd = ValueEnd();
  const int selEnd = SelStart() + SelLength();

  if (key == VK_UP || key == VK_DOWN) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
    message.Result = 1;
    return;
  }
  if ((key == VK_TAB || key == VK_RETURN) && ctrl) {
    TCustomEdit::Dispatch(message);
    return;
  }
  if (key == VK_RETURN && ReturnIsTab) {
    message.SetCharCode(VK_TAB);
    if (Showing()) MoveFocusOn(true);
    return;
  }
  if (key == VK_RIGHT && !FSuffix.empty() && selEnd >= valueEnd) return;
  if (key == VK_DELETE && !FSuffix.empty() && SelLength() == 0 && CaretPos() >= valueEnd) return;
  if (key == VK_LEFT && !FPrefix.empty() && (selEnd <= valueStart || CaretPos() <= valueStart))
    return;
  if (key == VK_END && !FSuffix.empty()) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
    SetSel(shift.Contains(ssShift) ? (CaretPos() == SelStart() ? selEnd : SelStart()) : valueEnd,
           valueEnd);
    return;
  }
  if (key == VK_HOME && !FPrefix.empty()) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
    if (shift.Contains(ssShift))
      SetSel(valueEnd, valueStart);
    else
      SetSel(valueStart, valueStart);
    return;
  }
  if (key == VK_BACK && BackspaceKeyMeetsPrefix(TypingContext(false), kEnhancedEditKeys)) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
    return;
  }
  if (key == VK_DELETE && CaretPos() >= valueStart) {
    const TTypedCharContext context = TypingContext(false);
    if (ExceedsLengthLimit(ValueAfterDeletion(context, true), context,
                           EditLengthLimit(LengthLimit, FSigned, FEditType)))
      return;
    SetModifiedState(true);
  }
  if (key == VK_BACK) SetModifiedState(true);
  TCustomEdit::Dispatch(message);
  if (key == VK_DELETE && FEditType == TAdvEditType::etMoney) FormatMoney();
  if (!FPrefix.empty() && CaretPos() < valueStart) SetSel(valueStart, valueStart);
}

// After a click: the caret never stays inside the prefix nor beyond the value.
void TAdvEdit::CorrectCaretAfterClick() {
  const int valueStart = ValueStart();
  const int valueEnd = ValueEnd();
  if (!FPrefix.empty() && CaretPos() < valueStart) {
    SelectValue();
    return;
  }
  if (FPrefix.empty() && FSuffix.empty()) return;
  if (SelLength() == 0) {
    if (CaretPos() > valueEnd) SetSel(valueEnd, valueEnd);
    return;
  }
  // A selection (a double-click selects the word under the mouse, which may be the prefix's or
  // the suffix's) is cut to the value, so that what is typed over it replaces only the value.
  const int start = SelStart();
  const int end = start + SelLength();
  if (start >= valueStart && end <= valueEnd) return;
  if (end <= valueStart) {
    SelectValue();  // wholly in the prefix: as a click there
  } else if (start >= valueEnd) {
    SetSel(valueEnd, valueEnd);  // wholly in the suffix
  } else {
    SetSel(std::max(start, valueStart), std::min(end, valueEnd));
  }
}

// --- Escape --------------------------------------------------------------------------------------

void TAdvEdit::CMWantSpecialKey(TMessage& message) {
  TCustomForm* form = GetParentForm(this);
  // The parent window sees the key too, as if it had been pressed there.
  auto passToParent = [this](WORD key) {
    if (!Parent() || !Parent()->HandleAllocated()) return;
    PostMessage(Parent()->Handle(), WM_KEYDOWN, key, 0);
    PostMessage(Parent()->Handle(), WM_KEYUP, key, 0);
  };
  if (message.CharCode() == VK_ESCAPE && FCanUndo && form && !form->KeyPreview()) {
    if (LookupVisible()) {
      HideLookup();
    } else {
      SetText(FFocusValue);
      SelectValue();
    }
    if (FocusFontColor != clNone) Font()->SetColor(FocusFontColor);
    SetModifiedState(false);
    // Not claimed: the form's cancel handling still sees the key.
    message.Result = 0;
    passToParent(VK_ESCAPE);
    return;
  }
  if (message.CharCode() == VK_RETURN && form && !form->KeyPreview() && Parent() &&
      Parent()->HandleAllocated() && GetFocus() == Parent()->Handle())
    passToParent(VK_RETURN);
  TCustomEdit::Dispatch(message);
}

// --- The clipboard -------------------------------------------------------------------------------

void TAdvEdit::WMCopy(TMessage& message) {
  if (OnClipboardCopy) {
    bool allow = true;
    OnClipboardCopy(this, SelText(), allow);
    if (!allow) return;
  }
  TCustomEdit::Dispatch(message);
}

void TAdvEdit::WMCut(TMessage& message) {
  bool allow = true;
  if (OnClipboardCut) OnClipboardCut(this, SelText(), allow);
  if (allow && !ReadOnly()) {
    // The cut never takes the prefix or the suffix along.
    int start = std::max(SelStart(), ValueStart());
    int end = std::min(SelStart() + SelLength(), ValueEnd());
    if (end > start) {
      SetSel(start, end);
      TCustomEdit::Dispatch(message);
    }
  }
  Change();
}

// Whether the edit type takes a pasted value.
bool TAdvEdit::AcceptsPaste(const String& value, const String& clip) const {
  auto noMinus = [&] { return FSigned || value.find(u'-') == String::npos; };
  // A whole-number edit that takes a decimal number takes any number of decimals.
  const bool decimalsLimited =
      FEditType == TAdvEditType::etFloat || FEditType == TAdvEditType::etMoney;
  switch (InputType()) {
    case TAdvEditType::etNumeric: return NumberKind(value) == 0 && noMinus();
    case TAdvEditType::etFloat:
    case TAdvEditType::etMoney: {
      String trimmed = Trim(value);
      int kind = NumberKind(trimmed);
      if (kind != 0 && kind != 1) return false;
      if (decimalsLimited && FPrecision == 0 && clip.find(Decimal()) != String::npos)
        return false;
      return noMinus() && PastedAmountReads(clip, trimmed);
    }
    case TAdvEditType::etHex: {
      int kind = NumberKind(value);
      return kind == 0 || kind == 5;
    }
    case TAdvEditType::etAlphaNumeric:
      return std::all_of(value.begin(), value.end(), IsAsciiAlphaNumeric);
    case TAdvEditType::etValidChars:
      return std::all_of(value.begin(), value.end(),
                         [&](char16_t c) { return ValidChars.find(c) != String::npos; });
    case TAdvEditType::etRange: {
      // What a person could type: digits and single separators, none leading.
      if (!value.empty() && IsRangeSeparator(value[0])) return false;
      for (size_t i = 0; i < value.size(); ++i) {
        if (!IsDigit(value[i]) && !IsRangeSeparator(value[i])) return false;
        if (i > 0 && IsRangeSeparator(value[i]) && IsRangeSeparator(value[i - 1])) return false;
      }
      return true;
    }
    default: return true;
  }
}

void TAdvEdit::WMPaste() {
  if (ReadOnly()) return;
  String clip = Clipboard()->AsText();
  size_t lineEnd = clip.find_first_of(u"\r\n");
  if (lineEnd != String::npos) clip.resize(lineEnd);
  const String value = Text();
  const int valueStart = ValueStart();
  int from = std::clamp(SelStart() - valueStart, 0, static_cast<int>(value.size()));
  int to = std::clamp(SelStart() + SelLength() - valueStart, from, static_cast<int>(value.size()));
  const bool hadSelection = to > from;
  String pasted = clip;
  switch (FEditType) {
    case TAdvEditType::etUppercase: pasted = AnsiUpperCase(pasted); break;
    case TAdvEditType::etLowerCase: pasted = AnsiLowerCase(pasted); break;
    default: break;
  }
  String result = value;
  result.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), pasted);
  if (FEditType == TAdvEditType::etMixedCase) result = MixedCaseText(result);
  if (OnClipboardPaste) {
    bool allow = true;
    OnClipboardPaste(this, result, allow);
    if (!allow) return;
  }
  if (MaxLength() > 0 &&
      static_cast<int>(clip.size() + value.size()) - (to - from) > MaxLength())
    return;
  if (!AcceptsPaste(result, clip)) return;
  bool floatType = FEditType == TAdvEditType::etFloat || FEditType == TAdvEditType::etMoney;
  SetText(result);
  if (floatType) SetFloatValue(FloatValue());
  switch (FEditType) {
    case TAdvEditType::etNumeric:
    case TAdvEditType::etFloat:
    case TAdvEditType::etMoney:
    case TAdvEditType::etAlphaNumeric:
    case TAdvEditType::etValidChars: SetModifiedState(true); break;
    default: break;
  }
  if (FEditType == TAdvEditType::etMoney && Text().size() > 3) {
    SelectValue();
  } else {
    int end = std::min(valueStart + from + static_cast<int>(pasted.size()), ValueEnd());
    if (hadSelection)
      SetSel(valueStart + from, end);
    else
      SetSel(end, end);
  }
  switch (FEditType) {
    case TAdvEditType::etString:
    case TAdvEditType::etUppercase:
    case TAdvEditType::etMixedCase:
    case TAdvEditType::etLowerCase:
    case TAdvEditType::etPassword: SetModifiedState(true); break;
    default: break;
  }
  UpdateLookup();
  if (TabOnFullLength && LengthLimit > 0 && static_cast<int>(Text().size()) == LengthLimit)
    MoveFocusOn(false);
}
