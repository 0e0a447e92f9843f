// TAdvCustomDropDown: the messages of the edit part. Typing filtered by the edit type, the keys
// around the prefix and suffix, the popup keys, the clipboard, focus and the mouse.
#include <algorithm>

#include "controls/common/AdvEditTextTyping.h"
#include "controls/dropdown/AdvDropDown.h"
#include "controls/dropdown/AdvDropDown_Chars.h"
#include "controls/common/AdvUtil.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TextCompare.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/VirtualKeys.h"

using namespace AdvDropDown;

namespace {

// Handles what the user does in the edit part and keeps the caret, the selection and the typing on
// the value between the prefix and the suffix. Dispatch routes each message to a handler or to the
// base. A typed key passes WMKeyDown first; its character then reaches WMChar, which takes a
// snapshot through TypingContext, lets the shared AdvEdit rules judge it and hands an accepted one
// to TypeAcceptedChar. Window positions count the prefix, while Text() holds the value alone, so
// handlers convert between the two. FSuppressNextChange links WMChar with Change, and FInCut links
// WMCut with WMCopy.
constexpr char16_t kCtrlC = 3, kCtrlV = 22, kCtrlX = 24, kCtrlEnter = 10;

// What an edit type lets through when typed.
AdvEdit::TCharKind DropDownCharKind(TAdvEditType type) {
  using K = AdvEdit::TCharKind;
  switch (type) {
    // These types accept every character; mixed case is applied after the character has been
    // typed, in TypeAcceptedChar.
    case TAdvEditType::etString:
    case TAdvEditType::etPassword:
    case TAdvEditType::etMixedCase: return K::ckAny;
    case TAdvEditType::etUppercase: return K::ckUpper;
    case TAdvEditType::etLowerCase: return K::ckLower;
    case TAdvEditType::etNumeric: return K::ckInteger;
    case TAdvEditType::etFloat: return K::ckDecimal;
    case TAdvEditType::etMoney: return K::ckMoney;
    case TAdvEditType::etRange: return K::ckRange;
    case TAdvEditType::etHex: return K::ckHex;
    case TAdvEditType::etAlphaNumeric: return K::ckAlphaNumeric;
    case TAdvEditType::etValidChars: return K::ckValidChars;
  }
  return K::ckAny;
}

}  // namespace

// The base goes first, so the button is repainted after the edit has processed the new read-only
// state.
void TAdvCustomDropDown::WndProc(TMessage& message) {
  TCustomMaskEdit::WndProc(message);
  if (message.Msg == EM_SETREADONLY && FDropDownButton) FDropDownButton->Invalidate();
}

// Messages with a handler of their own reach the base only if that handler passes them on. The
// cases written out here run the base first and then adjust what depends on its result.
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
      // The edit rectangle belongs to the window, so without a handle there is nothing to set yet.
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
      // FMouseInControl limits the border repaint to real changes: a second enter message without
      // a leave in between paints nothing.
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
  // With the editor switched off the character is swallowed here; WMKeyDown still serves the popup
  // keys in that state.
  if (!FEditorEnabled) {
    message.Result = 0;
    return;
  }
  char16_t key = static_cast<char16_t>(message.CharCode());
  const String value = Text();
  const int prefixLength = PrefixLength();
  const int valueLength = static_cast<int>(value.size());
  // SelStart() counts from the start of the window text. With the prefix "$" and the value "250",
  // a selection starting at 0 or 1 and ending at 4 or later covers the whole value.
  const bool wholeValueSelected = valueLength > 0 && SelStart() <= prefixLength &&
                                  SelStart() + SelLength() >= prefixLength + valueLength;
  // Arms a one-shot flag: the next Change() is swallowed and clears it. A path that refuses the
  // character has to go through discard(), or a later, genuine change would be lost.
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

  if (key == u'\r' && KeyIsDown(VK_CONTROL)) {
    discard();
    message.Result = 1;
    return;
  }
  if (key == u'\r') {
    char16_t enter = u'\r';
    // The character does not go through the base on this path, so the event is raised by hand. The
    // handler gets a copy, and a change it makes to the key has no effect here.
    if (OnKeyPress) OnKeyPress(this, enter);
    discard();
    // When SpecialKeysToParent is set, CMWantSpecialKey does the posting instead; the condition
    // keeps the parent from being sent Enter by both.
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
  // Clipboard characters skip the edit type's filter and the length limit; the clipboard handlers
  // below deal with their effect.
  if (key == kCtrlC || key == kCtrlV || key == kCtrlX) return passOn(key);
  // The key can be replaced here, so this must come before the limit and the type rule, which have
  // to judge the character that will really be typed.
  key = AdvEdit::KeypadDecimalChar(key, message.LParam, ExcelStyleDecimalSeparator, Decimal(),
                                   AdvEdit::kDropDownKeys);
  // Taken before the character acts: the rules below predict the result from the text and
  // selection as they are now.
  const AdvEdit::TTypedCharContext context = TypingContext();
  if (key == u'\b' && AdvEdit::BackspaceCharMeetsPrefix(context)) return discard();
  if (AdvEdit::LengthLimitRefuses(key, 1, context, TypingLimit(), AdvEdit::kDropDownKeys))
    return discard();

  if (key == u'\b') {
    // The expected value has to be worked out before the base deletes anything. If the edit ends
    // up empty although something should have remained, the base Change is called directly, so
    // FSuppressNextChange cannot swallow that notification.
    const String predicted = AdvEdit::ValueAfterDeletion(context, false);
    passOn(key);
    if (Text().empty() && !predicted.empty()) TCustomMaskEdit::Change();
    return finish();
  }
  if (key == kCtrlEnter) {
    discard();
    return finish();
  }

  const AdvEdit::TTypedCharResult verdict =
      AdvEdit::JudgeTypedChar(DropDownCharKind(FEditType), key, context, AdvEdit::kDropDownChars);
  using A = AdvEdit::TTypedCharAction;
  switch (verdict.Action) {
    case A::taDrop:
    case A::taBeep:
      // A range separator out of place is a range character all the same: the value counts as
      // modified.
      if (verdict.Misplaced && FEditType == TAdvEditType::etRange) SetModifiedFlag(true);
      discard();
      break;
    case A::taToggleSign:
      // ToggleSign writes the new text itself, so the minus is discarded rather than typed as
      // well.
      ToggleSign(wholeValueSelected);
      discard();
      break;
    case A::taHasDecimal:
      // The separator is not typed a second time; the caret jumps behind the existing one. Without
      // decimals there is no fraction to go to and the key is just dropped.
      if (FPrecision > 0) {
        if (FEditType == TAdvEditType::etMoney && wholeValueSelected) SetText(u"0,0");
        CaretAfterDecimal();
      }
      discard();
      break;
    case A::taLeadingZero:
      // The whole window text is replaced. With the prefix "$" and "." as separator it becomes
      // "$0." plus the suffix, and the caret lands at 1 + 2 = 3, right behind the separator.
      WriteWindowText(FPrefix + u"0" + String(1, Decimal()) + FSuffix);
      SetCaret(PrefixLength() + 2);
      SetModifiedFlag(true);
      discard();
      break;
    case A::taOverwrite:
      // Selecting the one character after the caret makes the base replace it instead of
      // inserting, and the shared path below then types the new one.
      SetSelLength(1);
      [[fallthrough]];
    case A::taPass: TypeAcceptedChar(message, verdict.Char); break;
  }
  finish();
}

// Text is the complete window text, and ValueStart and ValueLength mark the value inside it. For
// "$12 EUR" with the prefix "$" and the suffix " EUR" they are 1 and 2; caret and selection count
// from the start of the window text too.
AdvEdit::TTypedCharContext TAdvCustomDropDown::TypingContext() {
  AdvEdit::TTypedCharContext context;
  context.Text = WindowText();
  context.ValueStart = PrefixLength();
  context.ValueLength = static_cast<int>(Text().size());
  context.Caret = CaretPos();
  context.SelStart = SelStart();
  context.SelLength = SelLength();
  context.Ctrl = KeyIsDown(VK_LCONTROL) || KeyIsDown(VK_RCONTROL);
  // Only the numeric types ask for Signed before they take a minus.
  context.Signed = Signed || !IsNumericType(FEditType);
  context.Precision = FPrecision;
  context.ValidChars = ValidChars;
  context.DecimalSeparator = Decimal();
  context.ThousandSeparator = Thousand();
  return context;
}

// A sign is no digit; thousand separators are not counted.
AdvEdit::TLengthLimit TAdvCustomDropDown::TypingLimit() const {
  return {.Limit = LengthLimit, .SignedNumber = Signed && IsNumericType(FEditType)};
}

// Types a character that the rule let in; the edit type decides what follows.
void TAdvCustomDropDown::TypeAcceptedChar(TMessage& message, char16_t key) {
  // The message gets the character from the verdict, which may differ from the one that arrived.
  auto passOn = [&] {
    message.SetCharCode(key);
    TCustomMaskEdit::Dispatch(message);
  };
  switch (FEditType) {
    case TAdvEditType::etNumeric:
    case TAdvEditType::etUppercase:
    case TAdvEditType::etLowerCase: passOn(); break;
    case TAdvEditType::etFloat:
    case TAdvEditType::etMoney:
      passOn();
      // Regrouping needs a number: an empty value or a lone minus is left as typed, and so is a
      // value that has just received its decimal separator.
      if (FEditType == TAdvEditType::etMoney && key != Decimal()) {
        const String now = Text();
        if (!now.empty() && now != u"-") {
          if (Modified()) SetModifiedFlag(true);
          RegroupMoney();
        }
      }
      break;
    case TAdvEditType::etMixedCase: {
      passOn();
      // The caret as the key left it: one after the old caret, or after the character that
      // replaced a selection (the rewrite keeps the length).
      const int at = CaretPos();
      WriteWindowText(FPrefix + AdvUtil::ToMixedCase(Text()) + FSuffix);
      SetCaret(at);
      break;
    }
    default:
      // The flag is set before the base types, so code that runs during the change already finds
      // the value marked as modified.
      SetModifiedFlag(true);
      passOn();
      break;
  }
}

void TAdvCustomDropDown::ToggleSign(bool wholeValueSelected) {
  const int16_t precision = FPrecision;
  // The precision is 0 only while the text is rewritten and is restored right after. A return
  // added in between would leave the control without its decimals.
  FPrecision = 0;
  String value = Text();
  int caret = CaretPos();
  // A minus typed over a fully selected integer begins a new negative number; in the other cases
  // the existing value keeps its digits and only the sign changes.
  if (FEditType == TAdvEditType::etNumeric && wholeValueSelected) {
    value = u"-";
    caret = PrefixLength() + 1;
  } else if (value.find(u'-') != String::npos) {
    // Without a prefix, "-12" with the caret at 3 becomes "12" with the caret at 2. The lower
    // bound keeps the caret out of the prefix when it stood before the minus.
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
  // Enter and Esc call HideDropDown whether or not the popup is open, so that method must cope
  // with a closed one. The argument tells the two keys apart.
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
  // The key is not passed to the base; KeyDown reacts to the same combination and could toggle the
  // popup back.
  if ((key == VK_UP || key == VK_DOWN) && KeyIsDown(VK_MENU)) {
    if (FDroppedDown) HideDropDown(false);
    else ShowDropDown();
    return;
  }
  // Without an editor only the popup keys work, and not when read-only. Tab, Enter and Esc still
  // go on to the base; other keys stop here.
  if (!FEditorEnabled && Enabled()) {
    if (!ReadOnly()) TogglePopupKey(key);
    if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE) TCustomMaskEdit::Dispatch(message);
    return;
  }
  const bool ctrl = KeyIsDown(VK_CONTROL);
  if (ctrl && (key == VK_TAB || key == VK_RETURN)) return TCustomMaskEdit::Dispatch(message);
  // From here on the key counts as Tab, so the TogglePopupKey call at the end does not close the
  // popup as Enter would. The posted Tab arrives later as a message of its own.
  if (key == VK_RETURN && ReturnIsTab) {
    key = VK_TAB;
    message.SetCharCode(VK_TAB);
    if (IsWindowVisible(Handle())) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  const String value = Text();
  const int valueLength = static_cast<int>(value.size());
  const int prefixLength = PrefixLength();
  const int selEnd = SelStart() + SelLength();
  const bool shift = KeyIsDown(VK_SHIFT);
  if (!FSuffix.empty()) {
    if (key == VK_RIGHT && selEnd >= valueLength) return;
    if (key == VK_DELETE) {
      if (selEnd >= valueLength && SelLength() == 0) return;
      SetModifiedFlag(true);
    }
  }
  // Swallowed because the caret would step into the prefix: in "$12" it may not go left of
  // position 1.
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
    // The character decides what Backspace deletes; next to the prefix its key-down goes no
    // further.
    if (AdvEdit::BackspaceKeyMeetsPrefix(TypingContext(), AdvEdit::kDropDownKeys)) return;
    SetModifiedFlag(true);
  }
  // Deleting the separator of 12.34 would leave 1234, with four integer digits instead of two, so
  // the limit is tested on the predicted value before the base deletes.
  if (key == VK_DELETE && CaretPos() >= prefixLength) {
    // A deletion that joins the integer part with the fraction may pass the length limit.
    const AdvEdit::TTypedCharContext context = TypingContext();
    if (AdvEdit::ExceedsLengthLimit(AdvEdit::ValueAfterDeletion(context, true), context,
                                    TypingLimit()))
      return;
    SetModifiedFlag(true);
  }
  TCustomMaskEdit::Dispatch(message);
  if (key == VK_DELETE && FEditType == TAdvEditType::etMoney) RegroupMoney();
  // Catches keys that the tests above let through but that jump further than one character, such
  // as Ctrl+Left.
  if (!FPrefix.empty() && CaretPos() < prefixLength) SetCaret(prefixLength);
  TogglePopupKey(key);
}

// Windows normally reports a key pressed with Alt as WM_SYSKEYDOWN, which Dispatch leaves to the
// base. This override gives the combination its effect on that route.
void TAdvCustomDropDown::KeyDown(WORD& key, TShiftState shift) {
  TCustomMaskEdit::KeyDown(key, shift);
  if ((key == VK_UP || key == VK_DOWN) && shift.Contains(ssAlt)) {
    if (FDroppedDown) HideDropDown(false);
    else ShowDropDown();
  }
}

void TAdvCustomDropDown::KeyPress(char16_t& key) {
  TCustomMaskEdit::KeyPress(key);
  // A key of 0 marks the character as handled; the base has run before, so its handler still sees
  // Enter.
  if (key == u'\r') key = 0;
}

void TAdvCustomDropDown::CMWantSpecialKey(TMessage& message) {
  TCustomForm* form = GetParentForm(this);
  if (!form) return;
  const bool preview = form->KeyPreview();
  // The local copy matters: the message's code may be set to 0 below, and the last test must still
  // recognise Esc.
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
  // Converts the window position to one inside the value. A selection starting in the prefix gives
  // a negative number and is clamped to 0.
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
  // The event can only veto. The text that gets written is worked out again from input, this time
  // with the edit type and MaxLength applied.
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
      // Reads the pasted text as a number and writes it back through the control's own setter.
      SetFloatValue(FloatValue());
      SetModifiedFlag(true);
      break;
    default: break;
  }
  // The round trip through the number can change the length of the text, while the outcome's
  // selection was computed before it, so a longer money value is selected as a whole.
  if (FEditType == TAdvEditType::etMoney && Text().size() > 3) {
    SelectValue();
  } else {
    SetSelStart(prefixLength + outcome.SelStart);
    SetSelLength(outcome.SelLength);
  }
  // The range comparison depends on the order of the enumerators in TAdvEditType; moving or
  // inserting one changes which types are marked here.
  if (FEditType == TAdvEditType::etString ||
      (FEditType >= TAdvEditType::etUppercase && FEditType <= TAdvEditType::etPassword))
    SetModifiedFlag(true);
}

void TAdvCustomDropDown::WMCut(TMessage& message) {
  if (!FEditorEnabled || ReadOnly()) return;
  bool allow = true;
  // If the cut raises a WM_COPY on its way, WMCopy sees this flag and skips OnClipboardCopy, so
  // one cut does not raise both events.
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
  // With the left button down the focus comes from a click, which places the caret itself.
  if (AutoSelect() && !KeyIsDown(VK_LBUTTON)) SelectValue();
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
    // The edit creates its caret while it processes WM_SETFOCUS, so hiding it has to follow the
    // base call.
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
    // Rewriting the number on leaving is no edit by the user, so the modified state is saved and
    // put back in both places that hold it.
    const bool modified = FModifiedMirror;
    SetFloatValue(FloatValue());
    FModifiedMirror = modified;
    SetModified(modified);
  }
  if (FEditType == TAdvEditType::etNumeric && Text().empty() && !AllowNumericNullValue)
    SetText(u"0");
  // Reached with effect by a float or money type whose precision is 0, which the formatting above
  // skips. All of this precedes the base call, so the value is complete before the focus loss is
  // processed.
  if (floating && Text().empty() && !AllowNumericNullValue) SetFloatValue(0);
  TCustomMaskEdit::Dispatch(message);
  if (!FEditorEnabled) Invalidate();
}

// --- The mouse -----------------------------------------------------------------------------------

void TAdvCustomDropDown::WMLButtonDown(TMessage& message) {
  // Without an editor the whole field acts as the drop-down button.
  if (!FEditorEnabled) {
    TCustomMaskEdit::Dispatch(message);
    ButtonClick(this);
    return;
  }
  // A press inside the selection starts a new one, as anywhere else: nothing can drag the
  // selection out of this edit, and holding the press back left a sweep over the value that
  // the focus had selected as a bare caret.
  TCustomMaskEdit::Dispatch(message);
}

void TAdvCustomDropDown::WMLButtonUp(TMessage& message) {
  if ((!FEditorEnabled || ReadOnly()) && ShowFocusedValue) Invalidate();
  // The base must finish the click first, because the caret and selection corrected below are its
  // result.
  TCustomMaskEdit::Dispatch(message);
  const int prefixLength = PrefixLength();
  const int end = prefixLength + static_cast<int>(Text().size());
  if (!FPrefix.empty() && CaretPos() < prefixLength) {
    SelectValue();
    return;
  }
  if (FPrefix.empty() && FSuffix.empty()) return;
  if (SelLength() == 0) {
    // In "$250 EUR" the value ends at 1 + 3 = 4, so a click at position 6 puts the caret at 4.
    if (CaretPos() > end) SetCaret(end);
    return;
  }
  // A selection (a double-click selects the word under the mouse, which may be the prefix's or
  // the suffix's) is cut to the value, so that what is typed over it replaces only the value.
  const int start = SelStart();
  const int stop = start + SelLength();
  if (start >= prefixLength && stop <= end) return;
  if (stop <= prefixLength) {
    SelectValue();  // wholly in the prefix: as a click there
  } else if (start >= end) {
    SetCaret(end);  // wholly in the suffix
  } else {
    // In "$250 EUR" a selection from 0 to 3 becomes start 1 and length 3 - 1 = 2. The old bounds
    // are kept in locals because setting the start changes the selection.
    SetSelStart(std::max(start, prefixLength));
    SetSelLength(std::min(stop, end) - std::max(start, prefixLength));
  }
}
