// TAdvCustomCombo: the flat look, the button, the focus and border colours and the label.
#include "controls/edit/AdvCombo.h"

#include "controls/common/FlatComboPaint.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Forms.h"
#include "platform/win/PlatformInfo.h"

namespace {

constexpr bool kComboComCtl6 = PlatformInfo::ComCtlMajorVersion >= 6;

}  // namespace

TAdvCustomCombo::TAdvCustomCombo(TComponent* owner) : TFlatComboBase(owner, clBlack) {
  // Remembers the combo's own colour, which SetFlat and Loaded put back later.
  FLoadedColor = Color();
}

TAdvCustomCombo::TAdvCustomCombo(TComponent* owner, std::unique_ptr<TListControlStrings> items)
    : TFlatComboBase(owner, std::move(items), clBlack) {
  FLoadedColor = Color();
}

// --- Properties ----------------------------------------------------------------------------------

void TAdvCustomCombo::SetFlat(bool value) {
  if (FFlat == value) return;
  FFlat = value;
  // Both branches go past this class's SetColor, which would overwrite FLoadedColor with the
  // parent's colour and leave nothing to return to when flat is turned off.
  if (value && FFlatParentColor && Parent())
    TControl::SetColor(Parent()->Brush()->Color());
  else
    TControl::SetColor(FLoadedColor);
  Invalidate();
}

void TAdvCustomCombo::SetColor(TColor value) {
  FLoadedColor = value;
  // While the focus colour shows, the written colour waits for the combo to be left.
  if (FFocused && FocusColor != clNone) {
    // DoExit applies this colour when the focus leaves.
    FColorBeforeFocus = value;
    return;
  }
  TControl::SetColor(value);
}

void TAdvCustomCombo::SelectItem(const String& text) {
  int index = Items()->IndexOf(text);
  // A text that is not among the items gives -1 and leaves the selection as it is; the item
  // already selected reports no change.
  if (index < 0 || index == ItemIndex()) return;
  SetItemIndex(index);
  Change();
}

void TAdvCustomCombo::Loaded() {
  TCustomComboBox::Loaded();
  if (FDropWidth > 0) SetDroppedWidth(FDropWidth);
  if (!FFlatParentColor || FFlat) TControl::SetColor(FLoadedColor);
  if (FLabel && !FLabelAlwaysEnabled) FLabel->SetEnabled(Enabled());
  if (FLabel) FLabel->Font()->Assign(ParentFont() ? Font() : FLabelFont.get());
  // UpdateLabel chooses the label's font by this flag, so it has to be set before the call.
  FFontFollows = ParentFont();
  UpdateLabel();
}

// --- Painting ------------------------------------------------------------------------------------

bool TAdvCustomCombo::PaintsItself() {
  // No theme is ever active, so the disabled-themed case never arises.
  return FFlat || (FFocused && FocusBorderColor != clNone) || (!Enabled() && !FDisabledBorder);
}

void TAdvCustomCombo::Paint() {
  if (!PaintsItself()) {
    TCustomComboBox::Paint();
    DrawBorder(Canvas());
    return;
  }
  TCanvas* canvas = Canvas();
  HDC dc = canvas->Handle();
  const int width = ClientWidth();
  const int height = ClientHeight();
  // The saved state brackets the clipping below. It is restored before DrawBorder, which has to
  // reach the button area again.
  int saved = SaveDC(dc);
  if (Style() != csSimple) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ClientRect());
    // With a width of 100 and a button width of 17 the button spans x 86 to 99, and the clip below
    // removes everything from 79 on, so the base class's painting cannot cover the button just
    // drawn.
    TRect button{width - FButtonWidth + 2 + 1, 1, width - 1, height - 1};
    DrawFrameControl(dc, button, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | (Enabled() ? DFCS_FLAT : DFCS_INACTIVE));
    ExcludeClipRect(dc, width - FButtonWidth - 4, 0, width + 2, height);
  }
  TCustomComboBox::Paint();
  RestoreDC(dc, saved);
  DrawBorder(canvas);
}

bool TAdvCustomCombo::IsActiveControl() {
  TCustomForm* form = GetParentForm(this);
  TWinControl* activeControl = form ? form->ActiveControl() : nullptr;
  // The focus may sit in the combo's inner edit, which counts as the combo. Testing activeControl
  // for null first keeps a missing edit from matching a missing active control.
  return activeControl && (activeControl == this || activeControl == EditControl());
}

void TAdvCustomCombo::DrawBorder(TCanvas* canvas) {
  if (Enabled() && !FFlat && FocusBorderColor == clNone) return;
  // A disabled combo can get its frame even without a focus colour or flat look, so this case is
  // let past the focus test below.
  const bool disabledFrame = !Enabled() && kComboComCtl6 && !FDisabledBorder;
  // A focus frame colour shows only while focused; until then nothing is drawn.
  if (!disabledFrame && FocusBorderColor != clNone && !FFocused) return;
  const bool designing = ComponentState().Contains(csDesigning);
  // At design time an enabled combo is drawn as if hot, yet FocusBorderShows below stays off
  // there.
  const bool hotOrActive = designing ? Enabled() : FHot || IsActiveControl();
  FlatCombo::TBorderLook look;
  look.Enabled = Enabled();
  look.DisabledBorder = FDisabledBorder;
  look.Focused = FFocused;
  look.FocusBorderShows = !designing && FocusBorder && hotOrActive;
  look.FocusBorderColor = FocusBorderColor;
  look.ParentColor = Parent() ? Parent()->Brush()->Color() : clBtnFace;
  look.Color = Color();
  look.ButtonWidth = FButtonWidth;
  HDC dc = canvas->Handle();
  const int saved = SaveDC(dc);
  TRect inner = FlatCombo::DrawControlBorder(canvas, ClientRect(), look);
  if (!disabledFrame && FocusBorderColor == clNone && FFlat && FFlatLineColor != clNone) {
    canvas->Pen()->SetColor(FFlatLineColor);
    canvas->Pen()->SetWidth(1);
    // The line runs along the bottom row and stops short of the button. LineTo leaves out its end
    // point: with inner from 2 to 98 and a button of 17 it covers x 0 to 79.
    canvas->MoveTo(inner.Left - 2, Height() - 1);
    canvas->LineTo(inner.Right - FButtonWidth - 1, Height() - 1);
  }
  if (Style() != csSimple && !(PlatformInfo::IsWinXPOrLater && FlatCombo::Themed())) {
    FlatCombo::DrawButtonBorder(canvas, ClientWidth(), ClientHeight(), FButtonWidth, hotOrActive,
                                FEtched ? EDGE_ETCHED : EDGE_RAISED, DroppedDown() ? BF_FLAT : 0);
  }
  RestoreDC(dc, saved);
}

// --- Mouse, focus, drop-down and enabling ----------------------------------------------------

void TAdvCustomCombo::MouseMove(TShiftState shift, int x, int y) {
  TCustomComboBox::MouseMove(shift, x, y);
  // The right edge is exclusive: a combo 100 wide with a button of 17 has it at x 83 to 99. Only
  // crossing into or out of that range repaints, not every move.
  bool overButton = x >= Width() - FButtonWidth && x < Width();
  if (overButton != FButtonHot) {
    FButtonHot = overButton;
    Invalidate();
  }
}

void TAdvCustomCombo::DropDown() {
  // Invalidate only marks the combo for painting; DrawBorder reads DroppedDown() when the paint
  // comes and picks the button's edge by it.
  Invalidate();
  TCustomComboBox::DropDown();
}

void TAdvCustomCombo::CloseUp() {
  Invalidate();
  TCustomComboBox::CloseUp();
  if (OnDropUp) OnDropUp(this);
}

void TAdvCustomCombo::DoEnter() {
  if (!ComponentState().Contains(csDesigning)) {
    FFocused = true;
    if (FocusColor != clNone) {
      // The colour is saved before it is replaced. TControl::SetColor is needed because FFocused
      // is already set: this class's SetColor would only store the focus colour for later and show
      // nothing.
      FColorBeforeFocus = Color();
      TControl::SetColor(FocusColor);
    }
    Invalidate();
  }
  TCustomComboBox::DoEnter();
}

void TAdvCustomCombo::DoExit() {
  // The base class runs while FFocused still holds, so a colour written by an exit handler lands
  // in FColorBeforeFocus and is applied below.
  TCustomComboBox::DoExit();
  if (ComponentState().Contains(csDesigning)) return;
  FFocused = false;
  if (FocusColor != clNone && FColorBeforeFocus != clNone) TControl::SetColor(FColorBeforeFocus);
  Invalidate();
}

void TAdvCustomCombo::CMEnabledChanged() {
  if (FFlat && !ComponentState().Contains(csLoading)) {
    if (!Enabled()) {
      // Both values are read before SetParentColor(true), which replaces the combo's colour with
      // the parent's. While loading, nothing is saved or swapped.
      FSavedParentColor = ParentColor();
      FSavedColor = Color();
      SetParentColor(true);
    } else {
      SetParentColor(FSavedParentColor);
      TControl::SetColor(FSavedColor);
    }
  }
  if (FLabel && !FLabelAlwaysEnabled) FLabel->SetEnabled(Enabled());
  Invalidate();
}

void TAdvCustomCombo::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_ENABLEDCHANGED:
      // The base class handles each message first, and the combo's own state and repaint follow.
      TFlatComboBase::Dispatch(message);
      CMEnabledChanged();
      return;
    case CM_MOUSEENTER:
      TFlatComboBase::Dispatch(message);
      if (Enabled()) FHot = true;
      FocusOnMouseEnter();
      Invalidate();
      return;
    case CM_MOUSELEAVE:
      TFlatComboBase::Dispatch(message);
      // Cleared even when disabled, as the combo may have been disabled while the mouse was over
      // it.
      FHot = false;
      FButtonHot = false;
      Invalidate();
      return;
    default: TFlatComboBase::Dispatch(message); return;
  }
}

// --- The label -----------------------------------------------------------------------------------

void TAdvCustomCombo::SetBounds(int left, int top, int width, int height) {
  TCustomComboBox::SetBounds(left, top, width, height);
  // The label is owned by the combo and goes down with it, so it is not touched during
  // destruction.
  if (FLabel && !ComponentState().Contains(csDestroying)) PlaceLabel();
}

void TAdvCustomCombo::SetLabelCaption(const String& value) {
  if (!FLabel) {
    // Made with the first caption and kept after that. The combo owns the label, but its parent is
    // the combo's parent, since it stands beside the combo and not inside it; FreeNotification
    // lets the combo hear if the label is freed first.
    FLabel = new TLabel(this);
    FLabel->FreeNotification(this);
    FLabel->SetParentFont(ParentFont());
    FLabel->Font()->Assign(FLabelFont.get());
    FLabel->SetFocusControl(this);
    FLabel->SetParent(Parent());
  }
  FLabel->SetCaption(value);
  UpdateLabel();
}

void TAdvCustomCombo::UpdateLabel() {
  // A label made before the combo had a parent has none either, so it is neither styled nor placed
  // here.
  if (!FLabel || !FLabel->Parent()) return;
  FLabel->SetTransparent(FLabelTransparent);
  // The font comes before the placing because it can change the label's size.
  FLabel->Font()->Assign(FFontFollows ? Font() : FLabelFont.get());
  PlaceLabel();
}

void TAdvCustomCombo::PlaceLabel() {
  if (FLabel) PositionLabel();
}
