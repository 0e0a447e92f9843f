// The Unicode combo box: the edit part's characters, the wide items, and the flat look.
#include "controls/graphics/AdvXPVS.h"
#include "controls/grid/widgets/AsgCombo.h"
#include "controls/common/AsgCtl3D.h"
#include "controls/grid/widgets/AsgUni.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Screen.h"
#include "platform/win/VirtualKeys.h"

namespace AsgUni {

// --- Characters and choices ----------------------------------------------------------------------

TCustomUNIComboBox::TCustomUNIComboBox(TComponent* owner)
    : TCustomComboBox(owner), FItems(std::make_unique<TComboBoxStrings>(this)) {
  // The edit part may not exist yet; CreateWnd tries again once the window is there.
  HookEdit();
}

// The hook holds a pointer to this combo, so the edit gets its own procedure back before the combo
// goes. The comparison avoids touching an edit that is no longer the combo's.
TCustomUNIComboBox::~TCustomUNIComboBox() {
  if (FHookedEdit && FHookedEdit == EditControl()) FHookedEdit->SetWindowProc(FEditWndProc);
}

void TCustomUNIComboBox::CreateWnd() {
  TCustomComboBox::CreateWnd();
  HookEdit();
}

void TCustomUNIComboBox::HookEdit() {
  TCustomEdit* edit = EditControl();
  // Hooking the same edit twice would save the hook itself as FEditWndProc, and each message would
  // then call itself without end.
  if (!edit || edit == FHookedEdit) return;
  FHookedEdit = edit;
  FEditWndProc = edit->WindowProc();
  edit->SetWindowProc([this](TMessage& message) { EditWndProc(message); });
}

// Everything but WM_CHAR goes straight to the edit. A character passes the pair guard, then
// EditCharHook, then the test for a closing key, and only then reaches the edit, whose handling
// reports back through FKeyTaken.
void TCustomUNIComboBox::EditWndProc(TMessage& message) {
  // The key-down may close the list before its character arrives, when DroppedDown() is already
  // false. FClosingChar carries the fact over to that WM_CHAR.
  if (message.Msg == WM_KEYDOWN && DroppedDown() &&
      (message.WParam == VK_RETURN || message.WParam == VK_ESCAPE))
    FClosingChar = message.WParam == VK_RETURN ? u'\r' : u'\x1b';
  if (message.Msg != WM_CHAR) {
    FEditWndProc(message);
    return;
  }
  auto typed = static_cast<char16_t>(message.WParam);
  if (FPairGuard.DropsSecondHalf(typed)) return;
  EditCharHook(message);
  // Read again because EditCharHook may have replaced the character in the message.
  typed = static_cast<char16_t>(message.WParam);
  const bool closing =
      (typed == u'\r' || typed == u'\x1b') && (DroppedDown() || typed == FClosingChar);
  // Cleared on every character that gets this far, so a later Enter or Escape with the list closed
  // reaches the edit normally.
  FClosingChar = 0;
  if (closing) {
    // Enter and Escape close an open list; the key events see them, the edit does not.
    char16_t key = typed;
    KeyPress(key);
    if (DroppedDown()) SetDroppedDown(false);
    message.Result = 0;
    return;
  }
  // KeyPress sets this when the key comes through unchanged; a character that never gets there
  // counts as not taken. If a handler swallows D83D of the pair D83D DE00, the guard hears of it
  // here and the following DE00 is dropped on arrival.
  FKeyTaken = false;
  FEditWndProc(message);
  FPairGuard.Handled(typed, FKeyTaken);
}

// Leaves its verdict in FKeyTaken for EditWndProc: a key that a handler zeroed or replaced counts
// as not taken.
void TCustomUNIComboBox::KeyPress(char16_t& key) {
  const char16_t typed = key;
  if (key == u'\b') {
    // Backspace only deletes: it never completes the text from the items.
    if (OnKeyPress) OnKeyPress(this, key);
  } else {
    TCustomComboBox::KeyPress(key);
  }
  FKeyTaken = key == typed;
}

// A choice from the list is handled here in full and does not reach the base, so Click, Change and
// Select have to be called here. With no item selected the text stays as it is.
void TCustomUNIComboBox::Dispatch(TMessage& message) {
  if (message.Msg == CN_COMMAND && message.WParamHi() == CBN_SELCHANGE) {
    // The chosen item is the text before anyone hears of the choice.
    if (ItemIndex() >= 0) SetText(FItems->Get(ItemIndex()));
    Click();
    Change();
    Select();
    return;
  }
  TCustomComboBox::Dispatch(message);
}

// --- The flat combo box --------------------------------------------------------------------------

TASGUniCustomCombo::TASGUniCustomCombo(TComponent* owner) : TCustomUNIComboBox(owner) {
  FButtonWidth = GetSystemMetrics(SM_CXVSCROLL) + 4;
  // Starting values for the colours that CM_ENABLEDCHANGED puts back, so enabling the combo before
  // it was ever disabled restores its initial colours.
  FOldColor = Color();
  FOldParentColor = ParentColor();
}

void TASGUniCustomCombo::SetButtonWidth(int value) {
  if (value < 14 || value > 32) return;
  FButtonWidth = value;
  Invalidate();
}

void TASGUniCustomCombo::SetFlat(bool value) {
  if (FFlat == value) return;
  FFlat = value;
  // Flat and Ctl3D are kept opposite from this side only: SetCtl3D does not change FFlat.
  SetCtl3D(!value);
  Invalidate();
}

void TASGUniCustomCombo::SetEtched(bool value) {
  if (FEtched == value) return;
  FEtched = value;
  Invalidate();
}

void TASGUniCustomCombo::SetCtl3D(bool value) { AsgCtl3D::Change(this, FCtl3D, value); }

void TASGUniCustomCombo::SetDropWidth(int value) {
  // Any value is stored, but only a positive one reaches the list.
  FDropWidth = value;
  if (value > 0) SetDroppedWidth(value);
}

bool TASGUniCustomCombo::Active() {
  if (ComponentState().Contains(csDesigning)) return Enabled();
  TWinControl* active = Screen ? Screen->ActiveControl() : nullptr;
  // The edit part is a control of its own and can hold the focus in place of the combo, so both
  // are compared.
  return FMouseInControl || (active && (active == this || active == EditControl()));
}

// In the flat look the background and button come first, then the platform's painting, then the
// frames. The frames wait until RestoreDC has lifted the clipping, since they run around the
// button too.
void TASGUniCustomCombo::Paint() {
  if (!FFlat) {
    TCustomComboBox::Paint();
    return;
  }
  TCanvas* canvas = Canvas();
  HDC dc = canvas->Handle();
  const int saved = SaveDC(dc);
  const int width = ClientWidth(), height = ClientHeight();
  if (Style() != csSimple) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ClientRect());
    // With both widths 200 and an FButtonWidth of 21, this is x 179 to 200, and 180 to 199 after
    // shrinking.
    TRect r{width - FButtonWidth, 0, Width(), Height()};
    InflateRect(r, -1, -1);
    bool themed = false;
    if (IsWinXP && HandleAllocated()) {
      const AdvXPVS::TThemeBinder& theme = AdvXPVS::ThemeBinder();
      if (HTHEME handle = theme.OpenThemeData(Handle(), u"combobox")) {
        // A negative result means the drawing failed; themed then stays false and the classic
        // button is drawn instead. The theme handle is closed either way.
        themed = theme.DrawThemeBackground(handle, dc, 1, AsgCombo::MouseButtonDown() ? 3 : 1, &r,
                                           nullptr) >= 0;
        theme.CloseThemeData(handle);
      }
    }
    // Without a theme the classic button is drawn, also when the XP look was asked for.
    if (!themed) {
      DrawFrameControl(dc, r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
      // Keeps the platform's painting below off the classic button: with a client width of 200 and
      // an FButtonWidth of 21, x from 175 to 202 is shut out.
      ExcludeClipRect(dc, width - FButtonWidth - 4, 0, width + 2, height);
    }
  }
  TCustomComboBox::Paint();
  RestoreDC(dc, saved);
  DrawBorders(canvas);
}

// Draws nested one-pixel frames from the outside in, the innermost in the combo's own colour, then
// the edge of the button.
void TASGUniCustomCombo::DrawBorders(TCanvas* canvas) {
  if (!FFlat) return;
  const bool focusBorder = !ComponentState().Contains(csDesigning) && FocusBorder && Active();
  const TColor outer = focusBorder ? clBtnFace : Parent() ? Parent()->Brush()->Color() : clBtnFace;
  HDC dc = canvas->Handle();
  const int saved = SaveDC(dc);
  TRect r{0, 0, Width(), Height()};
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(outer);
  if (focusBorder) {
    // BF_ADJUST shrinks r by the edge just drawn, as InflateRect does in the other branch, so the
    // next frame lands on the same pixels either way.
    DrawEdge(dc, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  } else {
    canvas->FrameRect(r);
    InflateRect(r, -1, -1);
  }
  canvas->FrameRect(r);
  InflateRect(r, -1, -1);
  canvas->Brush()->SetColor(Color());
  canvas->FrameRect(r);
  // A csSimple combo has no drop-down button, so Paint draws none and there is no edge to add.
  if (Style() != csSimple)
    AsgCombo::DrawButtonBorder(canvas, ClientWidth(), ClientHeight(), FButtonWidth, Active(),
                               FEtched ? EDGE_ETCHED : EDGE_RAISED, DroppedDown() ? BF_FLAT : 0);
  RestoreDC(dc, saved);
}

// Repaints only the strip of FButtonWidth at the right, without erasing it first. Before the
// window exists there is nothing to repaint.
void TASGUniCustomCombo::InvalidateButton() {
  if (!HandleAllocated()) return;
  TRect r = ClientRect();
  r.Left = r.Right - FButtonWidth;
  InvalidateRect(Handle(), &r, false);
}

void TASGUniCustomCombo::DropDown() {
  TCustomUNIComboBox::DropDown();
  // The button's edge is flat while the list is open and raised or etched otherwise, so opening
  // and closing both repaint it.
  InvalidateButton();
}

void TASGUniCustomCombo::CloseUp() {
  TCustomUNIComboBox::CloseUp();
  InvalidateButton();
}

void TASGUniCustomCombo::DoEnter() {
  TCustomUNIComboBox::DoEnter();
  // Active() depends on the focus, and with it the focus border and the button's edge.
  if (!ComponentState().Contains(csDesigning)) Invalidate();
}

void TASGUniCustomCombo::DoExit() {
  TCustomUNIComboBox::DoExit();
  if (!ComponentState().Contains(csDesigning)) Invalidate();
}

void TASGUniCustomCombo::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_MOUSEENTER:
      TCustomUNIComboBox::Dispatch(message);
      // A repeated enter message, or one for a disabled combo, neither moves the focus nor
      // repaints.
      if (FMouseInControl || !Enabled()) return;
      FMouseInControl = true;
      if (AutoFocus && CanFocus()) SetFocus();
      Invalidate();
      return;
    case CM_MOUSELEAVE:
      TCustomUNIComboBox::Dispatch(message);
      if (!FMouseInControl || !Enabled()) return;
      FMouseInControl = false;
      Invalidate();
      return;
    case CM_ENABLEDCHANGED:
      if (FFlat) {
        if (Enabled()) {
          SetParentColor(FOldParentColor);
          SetColor(FOldColor);
        } else {
          // A disabled flat combo shows its parent's colour.
          FOldParentColor = ParentColor();
          FOldColor = Color();
          // Must follow the two saves: taking the parent's colour replaces the one that enabling
          // has to bring back.
          SetParentColor(true);
        }
      }
      // The base hears of the change last, when the colours already match the new state.
      TCustomUNIComboBox::Dispatch(message);
      return;
    default: TCustomUNIComboBox::Dispatch(message); return;
  }
}

}  // namespace AsgUni
