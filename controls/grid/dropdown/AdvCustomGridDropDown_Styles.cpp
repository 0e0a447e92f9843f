// TCustomAdvGridDropDown: the colours of the selection styles and of the style presets, as data.
#include "controls/grid/dropdown/AdvCustomGridDropDown.h"

namespace AdvCustomGridDropDown {

namespace {

// Passes the value through with no reordering of bytes, so the table's numbers must already be in
// TColor's own layout.
constexpr TColor Rgb(uint32_t value) { return static_cast<TColor>(value); }
// The preset leaves the header font's colour as it is.
constexpr TColor kKeepFont = static_cast<TColor>(0x7FFFFFFD);

// One row holds what SetComponentStyle applies for a preset. SelectionStyle goes to
// SetSelectionStyle, and HeaderFontColor may be kKeepFont instead of a colour.
struct TListPreset {
  TStylePreset Preset;
  TColor HeaderColor, HeaderColorTo, HeaderFontColor;
  int SelectionStyle;
  TColor LineColor, FixedLineColor;
  // Only the two presets in system colours set the selection here.
  bool SystemColors;
};

// Rows are found by their Preset value, not by position: there is no row for 8, so preset 9 sits
// at index 8.
const TListPreset kListPresets[] = {
    {0, Rgb(0xD68759), Rgb(0x933803), Rgb(0xFFFFFF), 1, Rgb(0x962D00), Rgb(0x962D00), false},
    {1, Rgb(0xBDA4A5), Rgb(0x957475), kKeepFont, 1, Rgb(0x947C7C), Rgb(0x947C7C), false},
    {2, Rgb(0x82C0AF), Rgb(0x447A63), kKeepFont, 1, Rgb(0x588060), Rgb(0x588060), false},
    {3, Rgb(0x808080), Rgb(0x808080), kKeepFont, 1, Rgb(0x808080), Rgb(0x808080), false},
    {4, Rgb(0xFFEFE3), Rgb(0xFFD2AF), Rgb(0x723708), 1, Rgb(0xFFD2AF), Rgb(0xFFD2AF), false},
    {5, Rgb(0xF2F1F0), Rgb(0xC9C2BD), Rgb(0x433C37), 1, Rgb(0x5C534C), Rgb(0x5C534C), false},
    {6, clBtnFace, clBtnFace, clBlack, 0, Rgb(0xC0C0C0), Rgb(0x000000), true},
    {7, Rgb(0xEBEEEF), Rgb(0x7E9898), Rgb(0xFFFFFF), 1, Rgb(0x962D00), Rgb(0x962D00), false},
    {9, Rgb(0xF8F7F6), Rgb(0xE8E0DB), Rgb(0x8B4215), 1, Rgb(0x74706F), Rgb(0x74706F), false},
    {10, Rgb(0xFFFDF9), Rgb(0xFFFAF0), Rgb(0x000000), 2, Rgb(0xFCF2DA), Rgb(0xFCF2DA), false},
    {11, Rgb(0xFDFBFA), Rgb(0xFDF3EB), Rgb(0x000000), 3, Rgb(0xFBD6B8), Rgb(0xFBD6B8), false},
    {12, clBtnFace, clBtnFace, clBlack, 0, Rgb(0x808080), Rgb(0x808080), true},
};

}  // namespace

// Only styles 1, 2 and 3 set colours here; any other value, such as the 0 of the system presets,
// leaves the three colours alone and just goes to the base.
void TCustomAdvGridDropDown::SetSelectionStyle(int style) {
  if (style == 1) {
    LineColor = Rgb(0xF1EDEB);
    FixedLineColor = Rgb(0xD1BBA4);
    SetSelectionColor(Rgb(0x5EC1F1));
  } else if (style == 2 || style == 3) {
    SetSelectionColor(Rgb(0xEACAB6));
    LineColor = Rgb(0xECECF0);
    FixedLineColor = Rgb(0xD4D2D1);
  }
  TAdvCustomDropDown::SetSelectionStyle(style);
}

// The base runs first, so the row's values are written over whatever it set. A preset without a
// row, such as 8, ends the loop with only the base's work done.
void TCustomAdvGridDropDown::SetComponentStyle(TStylePreset preset) {
  TAdvCustomDropDown::SetComponentStyle(preset);
  for (const TListPreset& p : kListPresets) {
    if (p.Preset != preset) continue;
    HeaderColor = p.HeaderColor;
    HeaderColorTo = p.HeaderColorTo;
    if (p.HeaderFontColor != kKeepFont && FHeaderFont) FHeaderFont->SetColor(p.HeaderFontColor);
    // The selection style first, so that the preset's own line colours stand.
    SetSelectionStyle(p.SelectionStyle);
    // For preset 10, selection style 2 has just set LineColor to 0xECECF0, and this replaces it
    // with 0xFCF2DA.
    LineColor = p.LineColor;
    FixedLineColor = p.FixedLineColor;
    // The system rows use selection style 0, which picks no selection colour above, so it is set
    // here. The other rows keep the one from SetSelectionStyle and fix only the text colour.
    if (p.SystemColors) {
      SetSelectionColor(clHighlight);
      SetSelectionColorTo(clHighlight);
      SelectionTextColor = clHighlightText;
    } else {
      SelectionTextColor = clBlack;
    }
    return;
  }
}

}  // namespace AdvCustomGridDropDown
