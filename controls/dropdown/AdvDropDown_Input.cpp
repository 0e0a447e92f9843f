// TAdvCustomDropDown: the messages of the edit part. Typing filtered by the edit type, the keys
// around the prefix and suffix, the popup keys, the clipboard, focus and the mouse.
#include <algorithm>

#include "controls/dropdown/AdvDropDown.h"
#include "controls/dropdown/AdvDropDown_Chars.h"
#include "controls/common/AdvUtil.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TextCompare.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/VirtualKeys.h"

using namespace AdvDropDown;

namespace {

constexpr char16_t kCtrlC = 3, kCtrlV = 22, kCtrlX = 24, kCtrlEnter = 10;
// The key data bit of the numeric keypad's decimal key.
constexpr LPARAM kKeypadBit = LPARAM(1) << 22;

bool IsHexChar(char16_t c) {
  return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}
bool IsRangeSeparator(char16_t c) { return c == u',' || c == u'-' || c == u';'; }
bool IsEditKey(char16_t c) { return c == u'\b' || c == u'\t' || c == u'\r'; }
bool KeyHeld(int key) { return GetKeyState(key) < 0; }

}  // namespace

void TAdvCustomDropDown::WndProc(TMessage& message) {
  TCustomMaskEdit::WndProc(message);
  if (message.Msg == EM_SETREADONLY && FDropDownButton) FDropDownButton->Invalidate();
}

void TAdvCustomDropDown::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_CHAR: WMChar(message); return;
    case WM_KEYDOWN: WMKeyDown(message); return;
    case WM_PASTE: WMPaste(message); return;
    case WM_CUT: WMCut(message); return;
    case WM_COPY: WMCopy(message); return;
    case WM_SETFOCUS: WMSetFocus(message); return;
    case WM_KILLFOCUS: WMKillFocus(message); return;
    case WM_LBUTTONDOWN: WMLButtonDown(message); return;
    case WM_LBUTTONUP: WMLButtonUp(message); return;
    case CM_WANTSPECIALKEY: CMWantSpecialKey(message); return;
    case CM_ENTER: CMEnter(message); return;
    case CM_EXIT: CMExit(message); return;
    case WM_SIZE:
      TCustomMaskEdit::Dispatch(message);
      UpdateButtonPosition();
      return;
    case CM_FONTCHANGED:
      TCustomMaskEdit::Dispatch(message);
      if (HandleAllocated()) SetEditRect();
      return;
    case CM_ENABLEDCHANGED:
      TCustomMaskEdit::Dispatch(message);
      if (FDropDownButton) FDropDownButton->SetEnabled(Enabled());
      return;
    case CM_VISIBLECHANGED:
      TCustomMaskEdit::Dispatch(message);
      if (FLabel && !LabelCaption().empty()) FLabel->SetVisible(Visible());
      return;
    case CM_PARENTFONTCHANGED:
      TCustomMaskEdit::Dispatch(message);
      if (FLabel && ParentFont()) {
        FLabel->Font()->Assign(Font());
        UpdateLabel();
      }
      return;
    case CM_MOUSEENTER:
      TCustomMaskEdit::Dispatch(message);
      if (Enabled() && !FMouseInControl) {
        FMouseInControl = true;
        RepaintBorder();
      }
      return;
    case CM_MOUSELEAVE:
      TCustomMaskEdit::Dispatch(message);
      if (Enabled() && FMouseInControl) {
        FMouseInControl = false;
        RepaintBorder();
      }
      return;
    default: TCustomMaskEdit::Dispatch(message);
  }
}

// --- Characters ----------------------------------------------------------------------------------

void TAdvCustomDropDown::WMChar(TMessage& message) {
  if (!FEditorEnabled) {
    message.Result = 0;
    return;
  }
  char16_t key = static_cast<char16_t>(message.CharCode());
  const String value = Text();
  const int prefixLength = PrefixLength();
  const int valueLength = static_cast<int>(value.size());
  const bool wholeValueSelected = valueLength > 0 && SelStart() <= prefixLength &&
                                  SelStart() + SelLength() >= prefixLength + valueLength;
  if (wholeValueSelected) FSuppressNextChange = true;
  auto passOn = [&](char16_t ch) {
    message.SetCharCode(ch);
    TCustomMaskEdit::Dispatch(message);
  };
  auto discard = [&] {
    // A refused character changes nothing: no change is left to swallow.
    FSuppressNextChange = false;
    message.Result = 0;
  };
  auto finish = [&] {
    if (Modified()) SetModifiedFlag(true);
  };
  TCustomForm* form = GetParentForm(this);

  if (key == u'\r' && KeyHeld(VK_CONTROL)) {
    discard();
    message.Result = 1;
    return;
  }
  if (key == u'\r') {
    char16_t enter = u'\r';
    if (OnKeyPress) OnKeyPress(this, enter);
    discard();
    if (!SpecialKeysToParent && Parent()) {
      PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_RETURN, 0);
      if (form && form->KeyPreview())
        passOn(key);
      else
        PostMessage(Parent()->Handle(), WM_KEYUP, VK_RETURN, 0);
    }
    return;
  }
  if (key == VK_ESCAPE && !SpecialKeysToParent && Parent()) {
    if (form && form->KeyPreview()) return passOn(key);
    PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessage(Parent()->Handle(), WM_KEYUP, VK_ESCAPE, 0);
  }
  if (key == VK_ESCAPE && !CanUndo) return passOn(key);
  // Esc with undo has selected the value and cleared the modified state (CM_WANTSPECIALKEY); its
  // character changes nothing and must not mark the value modified again.
  if (key == VK_ESCAPE) return passOn(key);
  if (key == kCtrlC || key == kCtrlV || key == kCtrlX) return passOn(key);
  if (ExcelStyleDecimalSeparator && (key == u'.' || key == u',') && (message.LParam & kKeypadBit))
    key = Decimal();
  const int caret = CaretPos();
  if (key == u'\b' && !FPrefix.empty() && caret <= prefixLength && SelLength() == 0)
    return discard();
  if (LengthLimit > 0 && SelLength() == 0 && IntegerDigits(value) - 1 >= LengthLimit &&
      caret < DecimalPosition() && key != u'\b' && key != Decimal() && !IsPermittedMinus(key))
    return discard();

  const bool numeric = FEditType == TAdvEditType::etNumeric ||
                       FEditType == TAdvEditType::etFloat || FEditType == TAdvEditType::etMoney;
  if (key == u'\b') {
    String predicted = value;
    const int at = caret - prefixLength;
    if (SelLength() > 0) {
      int from = std::clamp(SelStart() - prefixLength, 0, valueLength);
      predicted.erase(static_cast<size_t>(from),
                      static_cast<size_t>(std::min(SelLength(), valueLength - from)));
    } else if (at > 0 && at <= valueLength) {
      predicted.erase(static_cast<size_t>(at - 1), 1);
    }
    passOn(key);
    if (Text().empty() && !predicted.empty()) TCustomMaskEdit::Change();
    return finish();
  }
  if (key == kCtrlEnter || (key == u'-' && numeric && !Signed)) {
    discard();
    return finish();
  }

  switch (FEditType) {
    case TAdvEditType::etString:
    case TAdvEditType::etPassword:
      SetModifiedFlag(true);
      passOn(key);
      break;
    case TAdvEditType::etNumeric:
      if (key == u'-') {
        ToggleSign(wholeValueSelected);
        discard();
      } else if (IsEditKey(key) || IsDigit(key) || KeyHeld(VK_LCONTROL) ||
                 KeyHeld(VK_RCONTROL)) {
        passOn(key);
      } else {
        discard();
      }
      break;
    case TAdvEditType::etFloat:
    case TAdvEditType::etMoney:
      if (FilterFloatKey(key, value, wholeValueSelected)) {
        discard();
      } else {
        passOn(key);
        if (FEditType == TAdvEditType::etMoney && key != Decimal()) {
          const String now = Text();
          if (!now.empty() && now != u"-") {
            if (Modified()) SetModifiedFlag(true);
            RegroupMoney();
          }
        }
      }
      break;
    case TAdvEditType::etUppercase: passOn(AnsiUpperCase(String(1, key))[0]); break;
    case TAdvEditType::etLowerCase: passOn(AnsiLowerCase(String(1, key))[0]); break;
    case TAdvEditType::etMixedCase: {
      const int remembered = CaretPos();
      passOn(key);
      WriteWindowText(FPrefix + AdvUtil::ToMixedCase(Text()) + FSuffix);
      SetCaret(remembered + 1);
      break;
    }
    case TAdvEditType::etRange:
      if (IsEditKey(key) || IsDigit(key) || IsRangeSeparator(key)) {
        SetModifiedFlag(true);
        const String window = WindowText();
        auto separatorAt = [&](int i) {
          return i >= 0 && i < static_cast<int>(window.size()) && IsRangeSeparator(window[i]);
        };
        if (IsRangeSeparator(key) &&
            (caret <= prefixLength || separatorAt(caret - 1) || separatorAt(caret)))
          discard();
        else
          passOn(key);
      } else {
        discard();
      }
      break;
    case TAdvEditType::etHex:
      if (IsEditKey(key) || key == u'-' || IsHexChar(key)) {
        SetModifiedFlag(true);
        passOn(key);
      } else {
        discard();
      }
      break;
    case TAdvEditType::etAlphaNumeric:
      if (IsEditKey(key) || IsDigit(key) || IsAsciiLetter(key)) {
        SetModifiedFlag(true);
        passOn(key);
      } else {
        discard();
      }
      break;
    case TAdvEditType::etValidChars:
      if (key == u'\b' || ValidChars.find(key) != String::npos) {
        SetModifiedFlag(true);
        passOn(key);
      } else {
        discard();
      }
      break;
  }
  finish();
}

bool TAdvCustomDropDown::FilterFloatKey(char16_t& key, const String& value,
                                        bool wholeValueSelected) {
  const char16_t decimal = Decimal();
  const char16_t thousand = Thousand();
  const int caret = CaretPos();
  const String selected = SelText();
  if (FEditType == TAdvEditType::etFloat) {
    if (key == u',' && decimal != u',' && thousand != u',') return true;
    if (key == u'.' && decimal != u'.' && thousand != u'.') return true;
    if (!(IsEditKey(key) || key == u',' || key == u'-' || key == u'.' || IsDigit(key))) return true;
  } else if (!(IsEditKey(key) || key == u'-' || IsDigit(key) || key == decimal)) {
    return true;
  }
  const bool hasDecimal = value.find(decimal) != String::npos;
  if (key == decimal && (hasDecimal || FPrecision == 0) &&
      (FEditType == TAdvEditType::etMoney || selected.find(decimal) == String::npos)) {
    if (FPrecision > 0) {
      if (FEditType == TAdvEditType::etMoney && wholeValueSelected) SetText(u"0,0");
      CaretAfterDecimal();
    }
    return true;
  }
  if (FEditType == TAdvEditType::etFloat && key == u',' && value.find(u',') != String::npos &&
      selected.find(u',') == String::npos && thousand != u',')
    return true;
  if ((key == thousand || key == decimal) && ThousandSpacingWrong(value, caret)) return true;
  if (PrecisionFull(value, caret) && (IsDigit(key) || key == decimal) && SelLength() == 0) {
    size_t at = value.find(decimal);
    const bool beforeDecimal = at == String::npos || caret - PrefixLength() <= static_cast<int>(at);
    const bool atEnd = caret >= PrefixLength() + static_cast<int>(value.size());
    if (FPrecision < 1 || beforeDecimal || !IsDigit(key) || atEnd) return true;
    // The digit overwrites the next one.
    SetSelLength(1);
    return false;
  }
  if (value.empty() && caret - PrefixLength() == 0 && key == decimal) {
    WriteWindowText(FPrefix + u"0" + String(1, decimal) + FSuffix);
    SetCaret(PrefixLength() + 2);
    SetModifiedFlag(true);
    return true;
  }
  if (key == u'-' && SelLength() == 0) {
    ToggleSign(false);
    return true;
  }
  return false;
}

void TAdvCustomDropDown::ToggleSign(bool wholeValueSelected) {
  const int16_t precision = FPrecision;
  FPrecision = 0;
  String value = Text();
  int caret = CaretPos();
  if (FEditType == TAdvEditType::etNumeric && wholeValueSelected) {
    value = u"-";
    caret = PrefixLength() + 1;
  } else if (value.find(u'-') != String::npos) {
    value.erase(0, 1);
    caret = std::max(caret - 1, PrefixLength());
  } else {
    value.insert(0, u"-");
    ++caret;
  }
  WriteWindowText(FPrefix + value + FSuffix);
  FPrecision = precision;
  SetCaret(caret);
  SetModifiedFlag(true);
}

// --- Keys ----------------------------------------------------------------------------------------

void TAdvCustomDropDown::TogglePopupKey(WORD key) {
  if (key == VK_RETURN) HideDropDown(false);
  else if (key == VK_ESCAPE) HideDropDown(true);
  else if (key == VK_F4) {
    if (FDropDownForm && FDropDownForm->Visible()) HideDropDown(false);
    else ShowDropDown();
  }
}

void TAdvCustomDropDown::WMKeyDown(TMessage& message) {
  if (IsDesigning()) return TCustomMaskEdit::Dispatch(message);
  WORD key = message.CharCode();
  if ((key == VK_UP || key == VK_DOWN) && KeyHeld(VK_MENU)) {
    if (FDroppedDown) HideDropDown(false);
    else ShowDropDown();
    return;
  }
  if (!FEditorEnabled && Enabled()) {
    if (!ReadOnly()) TogglePopupKey(key);
    if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE) TCustomMaskEdit::Dispatch(message);
    return;
  }
  const bool ctrl = KeyHeld(VK_CONTROL);
  if (ctrl && (key == VK_TAB || key == VK_RETURN)) return TCustomMaskEdit::Dispatch(message);
  if (key == VK_RETURN && ReturnIsTab) {
    key = VK_TAB;
    message.SetCharCode(VK_TAB);
    if (IsWindowVisible(Handle())) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  const String value = Text();
  const int valueLength = static_cast<int>(value.size());
  const int prefixLength = PrefixLength();
  const int selEnd = SelStart() + SelLength();
  const bool shift = KeyHeld(VK_SHIFT);
  if (!FSuffix.empty()) {
    if (key == VK_RIGHT && selEnd >= valueLength) return;
    if (key == VK_DELETE) {
      if (selEnd >= valueLength && SelLength() == 0) return;
      SetModifiedFlag(true);
    }
  }
  if (!FPrefix.empty() && key == VK_LEFT && selEnd <= prefixLength) return;
  if (key == VK_END && !FSuffix.empty()) {
    if (shift) {
      SetSelLength(valueLength - SelStart());
    } else {
      SetCaret(valueLength);
    }
    return;
  }
  if (key == VK_HOME && !FPrefix.empty()) {
    if (shift) {
      SetSelStart(prefixLength + valueLength);
      SetSel(prefixLength + valueLength, prefixLength);
    } else {
      SetCaret(prefixLength);
    }
    return;
  }
  if (key == VK_BACK && !FPrefix.empty()) {
    if (SelStart() <= prefixLength + 1) return;
    SetModifiedFlag(true);
  }
  if (key == VK_DELETE && CaretPos() >= prefixLength) {
    String predicted = value;
    const int at = CaretPos() - prefixLength;
    if (SelLength() > 0) {
      int from = std::clamp(SelStart() - prefixLength, 0, valueLength);
      predicted.erase(static_cast<size_t>(from),
                      static_cast<size_t>(std::min(SelLength(), valueLength - from)));
    } else if (at < valueLength) {
      predicted.erase(static_cast<size_t>(at), 1);
    }
    if (LengthLimit > 0 && IntegerDigits(predicted) - 1 > LengthLimit) return;
    SetModifiedFlag(true);
  }
  TCustomMaskEdit::Dispatch(message);
  if (key == VK_DELETE && FEditType == TAdvEditType::etMoney) RegroupMoney();
  if (!FPrefix.empty() && CaretPos() < prefixLength) SetCaret(prefixLength);
  TogglePopupKey(key);
}

void TAdvCustomDropDown::KeyDown(WORD& key, TShiftState shift) {
  TCustomMaskEdit::KeyDown(key, shift);
  if ((key == VK_UP || key == VK_DOWN) && shift.Contains(ssAlt)) {
    if (FDroppedDown) HideDropDown(false);
    else ShowDropDown();
  }
}

void TAdvCustomDropDown::KeyPress(char16_t& key) {
  TCustomMaskEdit::KeyPress(key);
  if (key == u'\r') key = 0;
}

void TAdvCustomDropDown::CMWantSpecialKey(TMessage& message) {
  TCustomForm* form = GetParentForm(this);
  if (!form) return;
  const bool preview = form->KeyPreview();
  const WORD key = message.CharCode();
  if (key == VK_ESCAPE && CanUndo && !preview) {
    SelectValue();
    SetModifiedFlag(false);
    message.SetCharCode(0);
    message.Result = 0;
    if (Parent() && SpecialKeysToParent) {
      PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
      PostMessage(Parent()->Handle(), WM_KEYUP, VK_ESCAPE, 0);
    }
  } else if (key == VK_RETURN && SpecialKeysToParent && !preview && Parent() &&
             Parent()->Focused()) {
    PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    PostMessage(Parent()->Handle(), WM_KEYUP, VK_RETURN, 0);
  }
  TCustomMaskEdit::Dispatch(message);
  // An open popup takes Esc: the dialog is not cancelled.
  if (key == VK_ESCAPE && FDroppedDown) message.Result = 1;
}

// --- The clipboard -------------------------------------------------------------------------------

void TAdvCustomDropDown::WMPaste(TMessage&) {
  if (ReadOnly() || !Clipboard()->HasFormat(CF_UNICODETEXT)) return;
  const String value = Text();
  const int prefixLength = PrefixLength();
  TPasteInput input;
  input.EditType = FEditType;
  input.Value = value;
  input.SelStart = std::clamp(SelStart() - prefixLength, 0, static_cast<int>(value.size()));
  input.SelLength = SelLength();
  input.Clip = Clipboard()->AsText();
  input.Signed = Signed;
  input.Precision = FPrecision;
  input.ValidChars = ValidChars;
  // The event sees the value as the paste would make it, before the type decides.
  TPasteInput plain = input;
  plain.EditType = TAdvEditType::etString;
  const TPasteOutcome preview = PasteOutcome(plain);
  bool allow = true;
  if (OnClipboardPaste) OnClipboardPaste(this, preview.Value, allow);
  if (!allow) return;
  input.MaxLength = MaxLength();
  const TPasteOutcome outcome = PasteOutcome(input);
  if (!outcome.Accepted) return;
  SetText(outcome.Value);
  switch (FEditType) {
    case TAdvEditType::etNumeric:
    case TAdvEditType::etAlphaNumeric:
    case TAdvEditType::etValidChars: SetModifiedFlag(true); break;
    case TAdvEditType::etFloat:
    case TAdvEditType::etMoney:
      SetFloatValue(FloatValue());
      SetModifiedFlag(true);
      break;
    default: break;
  }
  if (FEditType == TAdvEditType::etMoney && Text().size() > 3) {
    SelectValue();
  } else {
    SetSelStart(prefixLength + outcome.SelStart);
    SetSelLength(outcome.SelLength);
  }
  if (FEditType == TAdvEditType::etString ||
      (FEditType >= TAdvEditType::etUppercase && FEditType <= TAdvEditType::etPassword))
    SetModifiedFlag(true);
}

void TAdvCustomDropDown::WMCut(TMessage& message) {
  if (!FEditorEnabled || ReadOnly()) return;
  bool allow = true;
  FInCut = true;
  if (OnClipboardCut) OnClipboardCut(this, SelText(), allow);
  if (allow) TCustomMaskEdit::Dispatch(message);
  FInCut = false;
}

void TAdvCustomDropDown::WMCopy(TMessage& message) {
  bool allow = true;
  if (!FInCut && OnClipboardCopy) OnClipboardCopy(this, SelText(), allow);
  FInCut = false;
  if (allow) TCustomMaskEdit::Dispatch(message);
}

void TAdvCustomDropDown::Change() {
  if (FSuppressNextChange) {
    FSuppressNextChange = false;
    return;
  }
  TCustomMaskEdit::Change();
}

// --- Focus ---------------------------------------------------------------------------------------

void TAdvCustomDropDown::DoEnter() {
  TCustomMaskEdit::DoEnter();
  SetEditRect();
}

void TAdvCustomDropDown::CMEnter(TMessage& message) {
  if (AutoSelect() && !KeyHeld(VK_LBUTTON)) SelectValue();
  TCustomMaskEdit::Dispatch(message);
  RepaintBorder();
}

void TAdvCustomDropDown::CMExit(TMessage& message) {
  TCustomMaskEdit::Dispatch(message);
  RepaintBorder();
}

void TAdvCustomDropDown::WMSetFocus(TMessage& message) {
  if (IsLoading()) return;
  TCustomMaskEdit::Dispatch(message);
  if (FEditorEnabled) {
    FFocusText = Text();
    if (AutoSelect())
      SelectValue();
    else if (FEditType == TAdvEditType::etFloat || FEditType == TAdvEditType::etMoney)
      CaretBeforeDecimal();
  } else {
    HideCaret(Handle());
    Invalidate();
  }
}

void TAdvCustomDropDown::WMKillFocus(TMessage& message) {
  if (IsLoading()) return;
  const bool money = FEditType == TAdvEditType::etMoney;
  const bool floating = FEditType == TAdvEditType::etFloat || money;
  const String value = Text();
  if (FPrecision > 0 && floating && (!value.empty() || !AllowNumericNullValue)) {
    const bool modified = FModifiedMirror;
    SetFloatValue(FloatValue());
    FModifiedMirror = modified;
    SetModified(modified);
  }
  if (FEditType == TAdvEditType::etNumeric && Text().empty() && !AllowNumericNullValue)
    SetText(u"0");
  if (floating && Text().empty() && !AllowNumericNullValue) SetFloatValue(0);
  TCustomMaskEdit::Dispatch(message);
  if (!FEditorEnabled) Invalidate();
}

// --- The mouse -----------------------------------------------------------------------------------

void TAdvCustomDropDown::WMLButtonDown(TMessage& message) {
  if (!FEditorEnabled) {
    TCustomMaskEdit::Dispatch(message);
    ButtonClick(this);
    return;
  }
  if (Focused() && SelLength() > 0) {
    int at = CharFromPos(LParamToPoint(message.LParam));
    if (at >= SelStart() && at < SelStart() + SelLength()) {
      FClickInSelection = true;
      return;
    }
  }
  TCustomMaskEdit::Dispatch(message);
}

void TAdvCustomDropDown::WMLButtonUp(TMessage& message) {
  if ((!FEditorEnabled || ReadOnly()) && ShowFocusedValue) Invalidate();
  if (FClickInSelection) SetCaret(CharFromPos(LParamToPoint(message.LParam)));
  FClickInSelection = false;
  TCustomMaskEdit::Dispatch(message);
  const int prefixLength = PrefixLength();
  const int valueLength = static_cast<int>(Text().size());
  if (!FPrefix.empty() && CaretPos() < prefixLength) {
    SelectValue();
  } else if (!FSuffix.empty()) {
    // The caret and the selection stay before the suffix.
    const int end = prefixLength + valueLength;
    if (SelLength() == 0 && CaretPos() > end) {
      SetCaret(end);
    } else if (SelStart() + SelLength() > end) {
      SetSelLength(std::max(0, end - SelStart()));
    }
  }
}
