// TAdvColorPickerDropDown: its colour items, the chosen colour and item, and the colour's text.
#include "controls/dropdown/AdvColorPickerDropDown.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/NumberText.h"

namespace AdvColorPickerDropDown {

// --- Colour items --------------------------------------------------------------------------------

void TColorItem::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TColorItem*>(source);
  if (!other) return TCollectionItem::Assign(source);
  FCaption = other->FCaption;
  FColor = other->FColor;
  Hint = other->Hint;
}

void TColorItem::SetCaption(const String& value) {
  if (value == FCaption) return;
  FCaption = value;
  // Reports a change of this one item rather than of the whole collection; an equal value has
  // already returned above.
  Changed(false);
}

void TColorItem::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed(false);
}

// --- The drop-down -------------------------------------------------------------------------------

TAdvColorPickerDropDown::TAdvColorPickerDropDown(TComponent* owner)
    : TAdvCustomDropDown(owner),
      FColors(std::make_unique<TColorItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>(nullptr)) {
  SetDropDownHeight(200);
  DropDownHeader()->SetVisible(false);
  DropDownFooter()->SetVisible(false);
  SetCursor(crArrow);
  // The text cannot be typed; the colour is chosen through the popup or set by the program.
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  // The base made its popup before this class existed; its content comes with the style.
  // A picker made by the program starts without colours (AddDefaultColors gives the named ones).
  if (!IsDesigning()) CreateDropDownForm();
}

TAdvColorPickerDropDown::~TAdvColorPickerDropDown() {
  // Marks the component as being destroyed before its parts go. FColors is null from the next line
  // on, which SetItemIndex checks for.
  Destroying();
  FColors.reset();
  FItemAppearance.reset();
}

void TAdvColorPickerDropDown::Notification(TComponent* component, TOperation operation) {
  TAdvCustomDropDown::Notification(component, operation);
  if (operation != opRemove) return;
  // These pointers do not own the content controls. Each is cleared when its control is removed,
  // so that later code sees null instead of a destroyed panel.
  if (component == FCube) FCube = nullptr;
  if (component == FSpectrum) FSpectrum = nullptr;
  if (component == FDiscrete) FDiscrete = nullptr;
  if (component == FList) FList = nullptr;
}

void TAdvColorPickerDropDown::SetItemIndex(int value) {
  // An index past the end is ignored, while a negative one is accepted: it means no item and
  // leaves the selected colour as it was.
  if (!FColors || value >= FColors->Count()) return;
  FItemIndex = value;
  if (value >= 0) FSelectedColor = FColors->Items(value)->Color();
  Invalidate();
  // Raised even when the index is the same as before, since there is no test for an equal value.
  if (OnSelect) OnSelect(this);
}

void TAdvColorPickerDropDown::SetSelectedColor(TColor value) {
  if (value == FSelectedColor) return;
  FSelectedColor = value;
  for (int i = 0; i < FColors->Count(); ++i) {
    // When several items share the colour, the first one is taken. SetItemIndex then also raises
    // OnSelect, so a handler can run from inside this setter.
    if (FColors->Items(i)->Color() == value) {
      SetItemIndex(i);
      break;
    }
  }
  Invalidate();
}

void TAdvColorPickerDropDown::SetShowText(bool value) {
  if (value == FShowText) return;
  FShowText = value;
  Invalidate();
}

void TAdvColorPickerDropDown::AddDefaultColors() {
  static const struct {
    const char16_t* Caption;
    TColor Color;
  } kNamed[] = {
      {u"Black", clBlack},     {u"Maroon", clMaroon}, {u"Green", clGreen},   {u"Olive", clOlive},
      {u"Navy", clNavy},       {u"Purple", clPurple}, {u"Teal", clTeal},     {u"Gray", clGray},
      {u"Silver", clSilver},   {u"Red", clRed},       {u"Lime", clLime},     {u"Yellow", clYellow},
      {u"Blue", clBlue},       {u"Fuchsia", clFuchsia}, {u"Aqua", clAqua}, {u"White", clWhite},
  };
  // The list is not cleared first: a second call leaves 32 items, each colour twice.
  for (const auto& named : kNamed) {
    TColorItem* item = FColors->Add();
    item->SetCaption(named.Caption);
    item->SetColor(named.Color);
  }
}

String TAdvColorPickerDropDown::GetColorValueText() {
  // In the list style a valid item's caption takes precedence over the ColorValueText setting.
  if (FStyle == TColorSelectionStyle::csList && FItemIndex >= 0 && FItemIndex < FColors->Count())
    return FColors->Items(FItemIndex)->Caption();
  // The stored value in its own digit order (system colours keep their high byte), and the red,
  // green and blue the colour shows now.
  const uint32_t stored = static_cast<uint32_t>(FSelectedColor);
  // For clRed, stored is 0x0000FF because red is the lowest byte, so cvtHex gives "0000FF" while
  // cvtHTML gives "#FF0000". ColorToRGB also resolves system colours to what the screen shows.
  const COLORREF rgb = ColorToRGB(FSelectedColor);
  switch (ColorValueText) {
    case TColorValueText::cvtNone: return String();
    // Six is the least number of digits, not a limit: a system colour such as clBtnFace comes out
    // with eight.
    case TColorValueText::cvtHex: return IntToHex(stored, 6);
    case TColorValueText::cvtWebName: return u"#" + IntToHex(stored, 6);
    case TColorValueText::cvtRGB:
      return u"Red:" + IntToStr(GetRValue(rgb)) + u",Green:" + IntToStr(GetGValue(rgb)) +
             u",Blue:" + IntToStr(GetBValue(rgb));
    case TColorValueText::cvtHTML:
      return u"#" + IntToHex(static_cast<uint32_t>(GetRValue(rgb)), 2) +
             IntToHex(static_cast<uint32_t>(GetGValue(rgb)), 2) +
             IntToHex(static_cast<uint32_t>(GetBValue(rgb)), 2);
  }
  return String();
}

}  // namespace AdvColorPickerDropDown
