// TAdvColorPickerDropDown: the popup's content for each style, choosing a colour in it, the keys
// and the wheel, and the swatch and text the edit shows.
#include "controls/dropdown/AdvColorPickerDropDown.h"
#include "controls/dropdown/PickerItem.h"
#include "controls/dropdown/PickerPopupSize.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace AdvColorPickerDropDown {

// --- The content by style ------------------------------------------------------------------------

void TAdvColorPickerDropDown::PrepareContent() {
  // Builds the current style's content at its first use and keeps it, so switching back to a style
  // finds the same panel. The control owns each content, while the popup form is its parent;
  // without a form nothing can be built.
  TDropDownForm* form = DropDownForm();
  if (!form || !FColors) return;
  TWinControl* content = nullptr;
  switch (FStyle) {
    case TColorSelectionStyle::csDiscrete:
      if (!FDiscrete) {
        FDiscrete = new TCustomColorSelector(this);
        FDiscrete->SetParent(form);
        FDiscrete->LoadDefaultPalette();
      }
      FDiscrete->SetBounds(0, 0, FDiscrete->Width(), FDiscrete->Height());
      // This is the popup's background. The chosen colour is handed over separately, in
      // ShowStyleContent.
      FDiscrete->SetColor(DropDownColor());
      FDiscrete->UpdateLayout();
      content = FDiscrete;
      break;
    case TColorSelectionStyle::csColorCube:
      if (!FCube) {
        FCube = new TAdvColorCubePanel(this);
        FCube->SetParent(form);
      }
      FCube->SetBounds(0, 0, FCube->Width(), FCube->Height());
      FCube->SetColor(DropDownColor());
      content = FCube;
      break;
    case TColorSelectionStyle::csSpectrum:
      if (!FSpectrum) {
        FSpectrum = new TAdvColorSpectrumPanel(this);
        FSpectrum->SetParent(form);
      }
      FSpectrum->SetBounds(0, 0, FSpectrum->Width(), FSpectrum->Height());
      FSpectrum->SetColor(DropDownColor());
      content = FSpectrum;
      break;
    case TColorSelectionStyle::csList:
      if (!FList)
        FList = AdvDropDown::NewPickerSelector(this, form, AdvDropDown::TSelectorType::stColor);
      // The 150 is only a starting height: SizeDropDown calls SizeListSelector before the list is
      // shown in its popup.
      FList->SetBounds(0, 0, FList->Width(), 150);
      FList->SetColor(DropDownColor());
      FList->UpdateLayout();
      content = FList;
      break;
  }
  if (content) SetDropDownControl(content);
}

// Hands the chosen colour and a pick handler to the current style's content, then makes that
// content the only visible one. A content that was never built is skipped, so PrepareContent has
// to run first.
void TAdvColorPickerDropDown::ShowStyleContent() {
  TAdvCustomColorSelectorPanel* panels[3] = {FDiscrete, FCube, FSpectrum};
  TAdvCustomColorSelectorPanel* shown = nullptr;
  switch (FStyle) {
    case TColorSelectionStyle::csDiscrete:
      if (!FDiscrete) break;
      FDiscrete->SetSelectedColor(FSelectedColor);
      FDiscrete->UpdateLayout();
      // FKeyboard is true only while a key or wheel step is being carried out. A click therefore
      // closes the popup, while stepping through the boxes leaves it open.
      FDiscrete->OnSelect = [this](TObject*) {
        PanelPicked(FDiscrete->SelectedColor(), !FKeyboard);
      };
      FDiscrete->SetItemColorStyle(SelectionColorStyle());
      shown = FDiscrete;
      break;
    case TColorSelectionStyle::csColorCube:
      if (!FCube) break;
      FCube->SetSelectedColor(FSelectedColor);
      FCube->InitCells();
      FCube->ResetHot();
      FCube->OnSelect = [this](TObject*) { PanelPicked(FCube->SelectedColor(), true); };
      shown = FCube;
      break;
    case TColorSelectionStyle::csSpectrum:
      if (!FSpectrum) break;
      FSpectrum->SetSelectedColor(FSelectedColor);
      FSpectrum->UpdateLayout();
      FSpectrum->OnSelect = [this](TObject*) { PanelPicked(FSpectrum->SelectedColor(), true); };
      shown = FSpectrum;
      break;
    case TColorSelectionStyle::csList:
      if (!FList) break;
      SetupListSelector();
      BindDrawColor();
      FDropDownIndex = FItemIndex;
      break;
  }
  // For the list style shown is still null, so all existing panels are hidden.
  for (TAdvCustomColorSelectorPanel* panel : panels) {
    if (panel) panel->SetVisible(panel == shown);
  }
  if (FList) FList->SetVisible(FStyle == TColorSelectionStyle::csList);
}

void TAdvColorPickerDropDown::CreateDropDownForm() {
  // The inherited call comes first because PrepareContent returns at once when there is no form.
  TAdvCustomDropDown::CreateDropDownForm();
  PrepareContent();
}

void TAdvColorPickerDropDown::BeforeDropDown() {
  TAdvCustomDropDown::BeforeDropDown();
  if (FStyle != TColorSelectionStyle::csList) {
    // A panel's popup cannot be sized by the user: the size remembered from the last close (of
    // another style, perhaps) must not replace the panel's. A changed setting forgets it.
    const int width = DropDownWidth(), height = DropDownHeight();
    // A width of 200 goes to 201 and back to 200: the value ends as it was, but the setter has
    // seen a change.
    SetDropDownWidth(width + 1);
    SetDropDownWidth(width);
    SetDropDownHeight(height + 1);
    SetDropDownHeight(height);
  }
  PrepareContent();
  ShowStyleContent();
  // The index and colour at opening are what HideDropDown goes back to when the popup is
  // cancelled.
  FDropDownIndex = FItemIndex;
  FColorAtDropDown = FSelectedColor;
}

void TAdvColorPickerDropDown::PlaceDropDownControl() {
  TAdvCustomDropDown::PlaceDropDownControl();
  if (FStyle != TColorSelectionStyle::csList && DropDownForm())
    DropDownForm()->CornerSizing = false;
}

void TAdvColorPickerDropDown::SizeToContent() {
  TDropDownForm* form = DropDownForm();
  TWinControl* content = DropDownControl();
  if (!form) return;
  const bool shows = content && content->Visible();
  // With a border of 1, a header and a footer of 20 each and a panel 100 high, the height is 2 +
  // 20 + 20 + 100 = 142. Hidden parts add nothing.
  int height = 2 * DropDownBorderWidth;
  if (DropDownHeader()->Visible()) height += DropDownHeader()->Height;
  if (DropDownFooter()->Visible()) height += DropDownFooter()->Height;
  if (shows) height += content->Height();
  // Without visible content the popup takes the width of the edit itself.
  form->SetBounds(form->Left(), form->Top(),
                  (shows ? content->Width() : Width()) + 2 * DropDownBorderWidth, height);
}

void TAdvColorPickerDropDown::SizeDropDown() {
  if (FStyle == TColorSelectionStyle::csList) {
    if (!FList) return TAdvCustomDropDown::SizeDropDown();
    SizeListSelector();
    TAdvCustomDropDown::SizeDropDown();
    AdvDropDown::WidenForSelector(this, FList);
    return;
  }
  // The panel keeps its own size: sizing the popup must not stretch it first.
  if (TWinControl* content = DropDownControl()) content->SetAlign(alNone);
  SizeToContent();
}

// Can run while the popup exists, so it swaps the content and resizes the form in place. At design
// time only the style is stored.
void TAdvColorPickerDropDown::SetColorSelectionStyle(TColorSelectionStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  if (IsDesigning()) return;
  PrepareContent();
  if (value != TColorSelectionStyle::csList) {
    // Alignment is off until SizeToContent has measured the panel's own size; only then may the
    // panel fill the form.
    if (TWinControl* content = DropDownControl()) content->SetAlign(alNone);
    ShowStyleContent();
  } else if (FList) {
    ShowStyleContent();
    SizeListSelector();
    TAdvCustomDropDown::SizeDropDown();
    FList->SetAlign(alClient);
  }
  // A cancel after the switch returns to the colour held now, not to the one from the opening.
  FColorAtDropDown = FSelectedColor;
  if (value != TColorSelectionStyle::csList) {
    SizeToContent();
    if (TWinControl* content = DropDownControl()) content->SetAlign(alClient);
  }
  if (DropDownForm()) DropDownForm()->Invalidate();
}

void TAdvColorPickerDropDown::DropDownFormDestroyed(TObject* sender) {
  TAdvCustomDropDown::DropDownFormDestroyed(sender);
  if (ComponentState().Contains(csDestroying)) return;
  // The contents go with the form that was their parent. Cleared pointers make the next
  // PrepareContent build new ones.
  FCube = nullptr;
  FSpectrum = nullptr;
  FDiscrete = nullptr;
  FList = nullptr;
}

// --- Choosing ------------------------------------------------------------------------------------

void TAdvColorPickerDropDown::PanelPicked(TColor color, bool close) {
  // One report of the pick, when both the colour and the cleared item are in place.
  FSelectedColor = color;
  // A colour from a panel need not match a list item, so no item stays selected.
  FItemIndex = -1;
  Invalidate();
  if (OnSelect) OnSelect(this);
  // Passing false marks the close as accepted, so HideDropDown keeps the new colour.
  if (close) HideDropDown(false);
}

void TAdvColorPickerDropDown::HideDropDown(bool cancelled) {
  // Read before the inherited call hides the form. A cancel that arrives with the popup already
  // closed must not undo a later choice.
  const bool wasOpen = DropDownForm() && DropDownForm()->Visible();
  TAdvCustomDropDown::HideDropDown(cancelled);
  if (!cancelled || !wasOpen) return;
  // The cube and spectrum need no branch here: a pick in them closes the popup at once as
  // accepted, leaving nothing to take back.
  if (FStyle == TColorSelectionStyle::csList && FList) SetItemIndex(FDropDownIndex);
  if (FStyle == TColorSelectionStyle::csDiscrete && FDiscrete) {
    FDiscrete->SetSelectedColor(FColorAtDropDown);
    // A colour of the opening that no box holds selects no box: it comes back all the same.
    if (FSelectedColor != FColorAtDropDown) {
      FSelectedColor = FColorAtDropDown;
      FItemIndex = FDropDownIndex;
      Invalidate();
    }
  }
}

// --- Keys and the wheel --------------------------------------------------------------------------

void TAdvColorPickerDropDown::WMKeyDown(TMessage& message) {
  // Taken first, since the inherited handler receives the message by reference and could change
  // it.
  const WORD key = message.CharCode();
  bool handled = false;
  // Enter takes the hot item before the inherited handler runs, while the popup still counts as
  // open. The handled flag then prevents a second report of the same choice below.
  if (Enabled() && DroppedDown() && key == VK_RETURN) {
    if (FStyle == TColorSelectionStyle::csList && FList && FList->HotIndex() >= 0) {
      FList->SetItemIndex(FList->HotIndex());
      handled = true;
    } else if (FStyle == TColorSelectionStyle::csDiscrete && FDiscrete &&
               FDiscrete->HotIndex() >= 0) {
      FDiscrete->SelectIndex(FDiscrete->HotIndex());
      handled = true;
    }
  }
  TAdvCustomDropDown::WMKeyDown(message);
  // Alt combinations belong to the inherited handler alone, so Alt+Down does not also move the
  // selection.
  if (!Enabled() || KeyIsDown(VK_MENU)) return;
  if (FStyle == TColorSelectionStyle::csList && FList) ListKeyDown(key, handled);
  if (FStyle == TColorSelectionStyle::csDiscrete && FDiscrete) {
    FKeyboard = true;
    FDiscrete->HandleKey(key, EditorEnabled(), DroppedDown());
    FKeyboard = false;
    // Enter with no hot box taken still reports the current colour.
    if (key == VK_RETURN && !handled && OnSelect) OnSelect(this);
  }
}

void TAdvColorPickerDropDown::SelectNextItem() {
  TAdvCustomDropDown::SelectNextItem();
  if (!Enabled() || ReadOnly()) return;
  if (FStyle == TColorSelectionStyle::csList && FList) return ListWheel(true);
  if (FStyle != TColorSelectionStyle::csDiscrete || !FDiscrete) return;
  FKeyboard = true;
  // An open popup moves only the hot box, which Enter confirms; a closed one changes the selection
  // directly.
  if (DroppedDown()) FDiscrete->HotNext();
  else FDiscrete->SelectNext();
  FKeyboard = false;
}

void TAdvColorPickerDropDown::SelectPreviousItem() {
  TAdvCustomDropDown::SelectPreviousItem();
  if (!Enabled() || ReadOnly()) return;
  if (FStyle == TColorSelectionStyle::csList && FList) return ListWheel(false);
  if (FStyle != TColorSelectionStyle::csDiscrete || !FDiscrete) return;
  // As in SelectNextItem, the flag keeps a pick made by this step from closing the popup.
  FKeyboard = true;
  if (DroppedDown()) FDiscrete->HotPrevious();
  else FDiscrete->SelectPrevious();
  FKeyboard = false;
}

// --- The edit's swatch and text ------------------------------------------------------------------

void TAdvColorPickerDropDown::DrawFocusedValue() {
  TAdvCustomDropDown::DrawFocusedValue();
  // Drawn after the inherited painting, which would otherwise cover the swatch.
  if (HandleAllocated()) DrawSelectedColor(Canvas());
}

void TAdvColorPickerDropDown::DrawSelectedColor(TCanvas* canvas) {
  if (!canvas) return;
  // For a control 120 by 22 with an 18 wide button this gives left 1, top 1, right 100, bottom 20.
  TRect r{1, 1, Width() - DropDownButtonWidth() - 2, Height() - 2};
  // A handler replaces the whole drawing, and is called for clNone too.
  if (OnDrawSelectedColor) {
    OnDrawSelectedColor(this, canvas, r);
    return;
  }
  if (FSelectedColor == clNone) return;
  // In a height of 22, a box 12 high starts at (22 - 12) / 2 + 1 = 6.
  const TRect swatch = Bounds(r.Left + 4, (Height() - ColorBoxHeight) / 2 + r.Top, ColorBoxWidth,
                              ColorBoxHeight);
  canvas->Pen()->SetColor(clBlack);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(FSelectedColor);
  canvas->Rectangle(swatch);
  if (!FShowText) return;
  canvas->Font()->Assign(Font());
  const bool focused = Focused();
  if (!EditorEnabled() && focused) canvas->Font()->SetColor(clHighlightText);
  TRect text{swatch.Right + 4, r.Top, r.Right, r.Bottom};
  // The brush still holds the swatch's colour and must be changed before the text area is filled.
  canvas->Brush()->SetColor(focused ? clHighlight : Color());
  canvas->FillRect(text);
  // A clear brush lets the text be drawn over the fill without a background of its own.
  canvas->Brush()->SetStyle(bsClear);
  DrawText(canvas->Handle(), GetColorValueText(), text,
           DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_LEFT);
}

}  // namespace AdvColorPickerDropDown
