// A new calculator and a new time picker start in style preset 4 whole: their own parts of the
// preset (the keypad's buttons, the clock's face) included.
#include "controls/dropdown/AdvCalculatorDropdown.h"
#include "controls/dropdown/AdvTimePickerDropDown.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;

// One calculator is left as it was made and the other is given preset 4 by a call. Equal button
// colours then show that the constructor applied the keypad's part as well, with no colour numbers
// to keep up to date here.
TEST_F(TDropDownTest, ANewCalculatorAndTimePickerStartInPresetFourWhole) {
  auto* calculator = new TAdvCalculatorDropdown(Form);
  auto* reference = new TAdvCalculatorDropdown(Form);
  reference->SetComponentStyle(4);
  EXPECT_EQ(calculator->GetComponentStyle(), 4);
  const TButtonAppearance* fresh = calculator->CalcButtonAppearance();
  const TButtonAppearance* preset = reference->CalcButtonAppearance();
  EXPECT_EQ(fresh->Color(), preset->Color());
  EXPECT_EQ(fresh->ColorTo(), preset->ColorTo());
  EXPECT_EQ(fresh->BorderColor(), preset->BorderColor());
  EXPECT_EQ(fresh->ColorHot(), preset->ColorHot());
  EXPECT_EQ(fresh->ColorDown(), preset->ColorDown());
  EXPECT_EQ(calculator->DropDownColor(), clWhite) << "its own setting stays over the preset's";

  auto* picker = new TAdvTimePickerDropDown(Form);
  // A bare face filled by the preset routine serves as the reference for the clock, so a change to
  // preset 4 itself needs no change in this test.
  TWatchAppearance face;
  TAdvWatch::ApplyColorPreset(&face, 4);
  EXPECT_EQ(picker->WatchAppearance()->BackgroundColor, face.BackgroundColor);
  EXPECT_EQ(picker->WatchAppearance()->BorderColor, face.BorderColor);
  EXPECT_EQ(picker->WatchAppearance()->CenterPointColor, face.CenterPointColor);
  EXPECT_EQ(picker->WatchAppearance()->HourPointerShadow, face.HourPointerShadow);
}

}  // namespace
