// TAdvCustomDropDown: the colour presets of the popup, its bars and its buttons, and the colour
// tones of the style interfaces. Preset 8 and values above 15 change no colour.
#include "controls/dropdown/AdvDropDown.h"

using namespace AdvDropDown;

namespace {

// The value is laid out as 0xBBGGRR, with blue in the high byte: C(0xFCE1CB) is red 0xCB, green
// 0xE1, blue 0xFC. Colours copied from a red-first notation must be turned round before they go
// into the tables.
constexpr TColor C(uint32_t bgr) { return static_cast<TColor>(bgr); }
// Takes the channels red first and puts red in the low byte, so RGB(241, 244, 248) equals
// C(0xF8F4F1). Each channel must lie in 0..255, because a larger one would spill into its
// neighbour.
constexpr TColor RGB(int r, int g, int b) {
  return static_cast<TColor>(static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) |
                             (static_cast<uint32_t>(b) << 16));
}
// "Unchanged" in the tables below.
constexpr TColor kKeep = static_cast<TColor>(0x7FFFFFFE);

// The rows below fill this by position, so moving a field shifts the colours in the whole table.
// kKeep is tested only for BorderColor and FooterBorder; in another field it would be assigned as
// if it were a colour. clNone is a value of its own and is assigned as it stands.
struct TPopupPreset {
  TColor Color, ColorTo, BorderColor;
  TColor HeaderColor, HeaderColorTo, HeaderFont, HeaderBorder;
  TColor FooterBorder;         // kKeep: as the header
  bool FooterGradientReversed;
};

// One row of button colours, filled by position like the popup rows. There is no "unchanged" value
// here: SetComponentStyle assigns each field, clNone included.
struct TButtonPreset {
  TColor Color, ColorTo, BorderColor;
  TColor ColorHot, ColorHotTo, BorderColorHot;
  TColor ColorDown, ColorDownTo, BorderColorDown;
  TColor ColorDisabled, ColorDisabledTo;
  TColor ColorChecked, ColorCheckedTo, BorderColorChecked;
};

// The preset number is the row index, so row 8 must stay in the table as a placeholder or the rows
// after it would slide down by one. The pointer refers to static storage and stays valid.
const TPopupPreset* PopupPreset(TStylePreset preset) {
  static const TPopupPreset kPresets[16] = {
      /* 0 */ {C(0xFFFFFF), clNone, kKeep, C(0xFCE1CB), C(0xE0A57D), C(0x000000), C(0x000000),
               C(0x962D00), false},
      /* 1 */ {C(0xFFFFFF), clNone, kKeep, C(0xECE2E1), C(0xB39698), C(0x000000), C(0x947C7C),
               kKeep, false},
      /* 2 */ {C(0xFFFFFF), clNone, clNone, C(0xCFF0EA), C(0x8CC0B1), C(0x000000), C(0x588060),
               kKeep, false},
      /* 3 */ {C(0xF2F2F2), C(0xF2F2F2), clNone, C(0x808080), C(0x808080), C(0xFFFFFF),
               C(0x808080), kKeep, false},
      /* 4 */ {C(0xF3E5DA), C(0xF0DED0), clNone, C(0xFFEFE3), C(0xFFD2AF), C(0x723708),
               C(0xFFD2AF), kKeep, false},
      /* 5 */ {C(0xFFFFFF), clNone, clNone, C(0xF2F1F0), C(0xC9C2BD), C(0x433C37), C(0x5C534C),
               kKeep, false},
      /* 6 */ {C(0xFFFFFF), clNone, kKeep, C(0xFFFFFF), clBtnFace, C(0x000000), C(0x808080),
               kKeep, false},
      /* 7 */ {C(0xF5F9FA), C(0xF5F9FA), clNone, C(0xEBEEEF), C(0x7E9898), C(0xFFFFFF),
               C(0x962D00), kKeep, false},
      /* 8 */ {},
      /* 9 */ {RGB(241, 244, 248), RGB(227, 232, 240), clNone, C(0xF8F7F6), C(0xE8E0DB),
               C(0x8B4215), C(0x74706F), kKeep, false},
      /* 10 */ {C(0xFFFFFF), C(0xFFFFFF), RGB(151, 151, 151), C(0xFFFDF9), C(0xFFFAF0),
                C(0x000000), C(0xFCF2DA), kKeep, true},
      /* 11 */ {C(0xFFFFFF), C(0xFFFFFF), RGB(151, 151, 151), C(0xFDFBFA), C(0xFDF3EB),
                C(0x000000), C(0xFBD6B8), kKeep, false},
      /* 12 */ {C(0xFFFFFF), C(0xFFFFFF), C(0x808080), clBtnFace, clBtnFace, C(0x000000), clNone,
                kKeep, false},
      /* 13 */ {C(0xFFFFFF), RGB(237, 239, 241), RGB(236, 237, 237), C(0xFDF6EF), C(0xF0DAC7),
                C(0x5B391E), C(0xC7B29F), kKeep, false},
      /* 14 */ {C(0xFFFFFF), RGB(237, 239, 241), RGB(236, 237, 237), C(0xFFFFFF), C(0xEDE5E0),
                C(0x5B391E), C(0xD2CDC8), kKeep, false},
      /* 15 */ {C(0xFFFFFF), RGB(237, 239, 241), RGB(236, 237, 237), C(0xBFBFBF), C(0x919191),
                C(0xD7D7D6), C(0x6D6D6D), kKeep, false},
  };
  // This test has to come before the indexing. Row 8 exists but is zero-filled, which would paint
  // black, and a number above 15 lies outside the array.
  if (preset == 8 || preset > 15) return nullptr;
  return &kPresets[preset];
}

// Must refuse the same numbers as PopupPreset, since SetComponentStyle applies a preset only when
// both lookups succeed.
const TButtonPreset* ButtonPreset(TStylePreset preset) {
  // The hot, down, disabled and checked colours most presets share.
  static constexpr TButtonPreset kShared{clNone,      clNone,      clNone,      C(0xEBFDFF),
                                         C(0xACECFF), C(0x99CEDB), C(0xAAD9FF), C(0x6EBBFF),
                                         C(0x42AEFE), C(0xF2F2F2), C(0xB6B6B6), C(0x76AFF1),
                                         C(0x4190F3), C(0x45667B)};
  // Base of rows 13 to 15. Its hot, down and checked states have clNone as their second colour,
  // where the base above gives each of them two colours.
  static constexpr TButtonPreset kOffice2010{clNone,      clNone,      clNone,
                                             C(0x8AE3FD), clNone,      C(0x58CAF1),
                                             C(0x6CD0FF), clNone,      C(0x308AC2),
                                             C(0xF2F2F2), C(0xB6B6B6), RGB(254, 225, 69),
                                             clNone,      RGB(206, 160, 79)};
  // Copies the common row and replaces only the two normal colours, so the normal border stays
  // clNone.
  auto shared = [](TColor color, TColor colorTo) {
    TButtonPreset p = kShared;
    p.Color = color;
    p.ColorTo = colorTo;
    return p;
  };
  // As above on the other base, but with a normal border too: row 13 gets C(0xC7B29F) there.
  auto office = [](TColor color, TColor colorTo, TColor border) {
    TButtonPreset p = kOffice2010;
    p.Color = color;
    p.ColorTo = colorTo;
    p.BorderColor = border;
    return p;
  };
  // Static, so the rows are built once and the address returned below outlives the call.
  static const TButtonPreset kPresets[16] = {
      /* 0 */ shared(C(0xFCE1CB), C(0xE0A57D)),
      /* 1 */ shared(C(0xECE2E1), C(0xB39698)),
      /* 2 */ shared(C(0xCFF0EA), C(0x8CC0B1)),
      /* 3 */ {C(0xFFFFFF), C(0xC9D1D5), clNone, C(0xD2BDB6), C(0xD2BDB6), C(0x808080),
               C(0xB59285), C(0xB59285), C(0x808080), C(0xD8D5D4), C(0xD8D5D4), C(0xD8D5D4),
               C(0xD8D5D4), C(0x808080)},
      /* 4 */ shared(C(0xFFEFE3), C(0xFFDDC4)),
      /* 5 */ shared(C(0xF2F1F0), C(0xC9C2BD)),
      /* 6 */ {C(0xFFFFFF), clBtnFace, clNone, C(0xEFD3C6), C(0xEFD3C6), clHighlight,
               clInactiveCaption, clInactiveCaption, clHighlight, C(0xB6B6B6), C(0xB6B6B6),
               C(0xB9D8DC), C(0xB9D8DC), C(0x000000)},
      /* 7 */ shared(C(0xFFFFFF), C(0xDFEDF0)),
      /* 8 */ {},
      /* 9 */ shared(C(0xF9F8F8), C(0xE4E2DF)),
      /* 10 */ {C(0xFFFDF9), C(0xFFFAF0), C(0xFCF2DA), C(0xFEF9F0), C(0xFFFAF0), C(0xFCF2DA),
                C(0xFEF9F0), C(0xFDF0D7), C(0xFEDF9A), C(0xFFFFFF), C(0xFFFFFF), C(0xFEF9F0),
                C(0xFDF0D7), C(0xFEDF9A)},
      /* 11 */ {C(0xFDFBFA), C(0xFDF3EB), C(0xFBD6B8), C(0xFDFBFA), C(0xFDF3EB), C(0xFBD6B8),
                C(0xFCEBDC), C(0xFCDBC1), C(0xCEA27D), C(0xFFFFFF), C(0xFFFFFF), C(0xFEF9F0),
                C(0xFCDBC1), C(0xCEA27D)},
      /* 12 */ {clBtnFace, clBtnFace, clNone, C(0xC0C0C0), C(0xC0C0C0), C(0x808080), clHighlight,
                clHighlight, C(0x808080), clBtnFace, clBtnFace, clBtnFace, clBtnFace,
                clHighlight},
      /* 13 */ office(C(0xFDF6EF), C(0xF0DAC7), C(0xC7B29F)),
      /* 14 */ office(C(0xFFFFFF), C(0xEDE5E0), C(0xD2CDC8)),
      /* 15 */ office(C(0xBFBFBF), C(0x919191), C(0xD7D7D6)),
  };
  if (preset == 8 || preset > 15) return nullptr;
  return &kPresets[preset];
}

// The footer has no colours of its own in the table and takes the header's. With preset 10 its
// gradient is turned round, from 0xFFFAF0 to 0xFFFDF9 where the header runs from 0xFFFDF9 to
// 0xFFFAF0. With preset 0 its border is 0x962D00 while the header's is black.
void ApplyBar(TBarAppearance* bar, const TPopupPreset& p, bool footer) {
  bar->Color = footer && p.FooterGradientReversed ? p.HeaderColorTo : p.HeaderColor;
  bar->ColorTo = footer && p.FooterGradientReversed ? p.HeaderColor : p.HeaderColorTo;
  bar->Font()->SetColor(p.HeaderFont);
  bar->BorderColor = footer && p.FooterBorder != kKeep ? p.FooterBorder : p.HeaderBorder;
}

}  // namespace

void TAdvCustomDropDown::SetComponentStyle(TStylePreset preset) {
  // The number is kept even when it brings no colours: after preset 8 the style reads 8 and the
  // colours are still those set before.
  FComponentStyle = preset;
  const TPopupPreset* popup = PopupPreset(preset);
  const TButtonPreset* button = ButtonPreset(preset);
  // Both rows are fetched before anything is assigned, so a refused number cannot leave the popup
  // recoloured and the button not.
  if (!popup || !button) return;
  FDropDownColor = popup->Color;
  DropDownColorTo = popup->ColorTo;
  // Presets 0, 1 and 6 leave the border alone, so the result depends on what came before: going
  // from 10 to 0 keeps the grey RGB(151, 151, 151).
  if (popup->BorderColor != kKeep) DropDownBorderColor = popup->BorderColor;
  ApplyBar(FDropDownHeader.get(), *popup, false);
  ApplyBar(FDropDownFooter.get(), *popup, true);
  TAdvButtonAppearance* a = FButtonAppearance.get();
  a->SetColor(button->Color);
  a->SetColorTo(button->ColorTo);
  a->SetBorderColor(button->BorderColor);
  a->SetColorHot(button->ColorHot);
  a->SetColorHotTo(button->ColorHotTo);
  a->SetBorderColorHot(button->BorderColorHot);
  a->SetColorDown(button->ColorDown);
  a->SetColorDownTo(button->ColorDownTo);
  a->SetBorderColorDown(button->BorderColorDown);
  a->SetColorDisabled(button->ColorDisabled);
  a->SetColorDisabledTo(button->ColorDisabledTo);
  a->SetColorChecked(button->ColorChecked);
  a->SetColorCheckedTo(button->ColorCheckedTo);
  a->SetBorderColorChecked(button->BorderColorChecked);
}

// Recolours only the arrow button and the edit's border. The popup, its bars, FButtonAppearance
// and the stored preset number stay as they are.
void TAdvCustomDropDown::SetColorTones(const TColorTones& tones) {
  // Notification clears this pointer when the button is removed; the edit's border below is still
  // set then.
  if (FDropDownButton) {
    FDropDownButton->ButtonColor = tones.Normal.Color;
    FDropDownButton->ButtonColorHot = tones.Hot.Color;
    FDropDownButton->ButtonColorDown = tones.Down.Color;
    FDropDownButton->ButtonBorderColor = tones.Normal.BorderColor;
  }
  SetBorderColor(tones.Normal.BorderColor);
}
