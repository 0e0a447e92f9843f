// The item colours the component style presets give the pickers' item appearance.
#include "controls/dropdown/ItemAppearanceStyle.h"

#include <gtest/gtest.h>

namespace {

// One preset and the colours expected after it is applied. BorderColorHot has no column because
// the same value, clNone, is expected for each row.
struct TStyleCase {
  TStylePreset Preset;
  TColor Hot, Selected, Border, Top, SelectedText;
};

TEST(ItemAppearanceStyle, PresetsGiveTheirColoursAndEightAndAbove15ChangeNothing) {
  const TStyleCase cases[] = {
      {0, static_cast<TColor>(0xEBFDFF), static_cast<TColor>(0xAAD9FF),
       static_cast<TColor>(0x42AEFE), clNone, clBlack},
      {4, static_cast<TColor>(0xEBFDFF), static_cast<TColor>(0xAAD9FF),
       static_cast<TColor>(0x42AEFE), static_cast<TColor>(0xF4FEFF), clBlack},
      {6, static_cast<TColor>(0xEFD3C6), clHighlight, clHighlight, clNone, clHighlightText},
      {11, static_cast<TColor>(0xFDFBFA), static_cast<TColor>(0xFCEBDC),
       static_cast<TColor>(0xCEA27D), static_cast<TColor>(0xFDF4EB), clBlack},
      {15, static_cast<TColor>(0xD9F9FD), static_cast<TColor>(0x7BEEFF),
       static_cast<TColor>(0x308AC2), clNone, clBlack},
  };
  for (const TStyleCase& c : cases) {
    // A new appearance for each row, so that no colour set by an earlier preset can make a later
    // one pass.
    TItemAppearance look(nullptr);
    // Red is not among the expected colours, so a preset that leaves either of these two fields
    // alone fails the checks below.
    look.BorderColorHot = clRed;
    look.ColorSelectedText = clRed;
    AdvDropDown::SetItemAppearanceStyle(&look, c.Preset);
    EXPECT_EQ(look.ColorHot, c.Hot) << int(c.Preset);
    EXPECT_EQ(look.ColorSelected, c.Selected) << int(c.Preset);
    EXPECT_EQ(look.BorderColor, c.Border) << int(c.Preset);
    EXPECT_EQ(look.BorderColorTop, c.Top) << int(c.Preset);
    EXPECT_EQ(look.ColorSelectedText, c.SelectedText) << int(c.Preset);
    EXPECT_EQ(look.BorderColorHot, clNone) << int(c.Preset);
  }
  // 8 is a gap inside the range and 16 the first number above it. The untouched second appearance
  // supplies the default to compare ColorHot with, while the red set beforehand must survive,
  // which shows that the call does not reset fields to their defaults either.
  for (TStylePreset unchanged : {TStylePreset(8), TStylePreset(16)}) {
    TItemAppearance look(nullptr), before(nullptr);
    look.ColorSelectedText = clRed;
    AdvDropDown::SetItemAppearanceStyle(&look, unchanged);
    EXPECT_EQ(look.ColorHot, before.ColorHot) << int(unchanged);
    EXPECT_EQ(look.ColorSelectedText, clRed) << int(unchanged);
  }
  AdvDropDown::SetItemAppearanceStyle(nullptr, 1);  // nothing without an appearance
}

}  // namespace
