// The grid's number colour settings: the sign colours as two colour settings whose changes are
// relayed to the owner, the activity test the cell colours read, and copying.
#include <gtest/gtest.h>

#include "controls/grid/AdvGridSettings.h"

namespace {

TEST(GridAutoColor, ActiveOnceAnyOfTheFourColoursIsSet) {
  const struct {
    const char* Name;
    void (*Set)(TAutoColor&);
  } cases[] = {
      {"negative text", [](TAutoColor& a) { a.NegativeNumber()->SetTextColor(clRed); }},
      {"negative background", [](TAutoColor& a) { a.NegativeNumber()->SetBkgColor(clYellow); }},
      {"positive text", [](TAutoColor& a) { a.PositiveNumber()->SetTextColor(clGreen); }},
      {"positive background", [](TAutoColor& a) { a.PositiveNumber()->SetBkgColor(clAqua); }},
  };
  for (const auto& c : cases) {
    TAutoColor colors;
    EXPECT_FALSE(colors.IsActive()) << c.Name;
    c.Set(colors);
    EXPECT_TRUE(colors.IsActive()) << c.Name;
    // Back to clNone: inactive again.
    colors.NegativeNumber()->SetTextColor(clNone);
    colors.NegativeNumber()->SetBkgColor(clNone);
    colors.PositiveNumber()->SetTextColor(clNone);
    colors.PositiveNumber()->SetBkgColor(clNone);
    EXPECT_FALSE(colors.IsActive()) << c.Name;
  }
}

TEST(GridAutoColor, ChangesOfEitherSettingReachTheOwnerOnce) {
  TAutoColor colors;
  int changes = 0;
  colors.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &colors);
    ++changes;
  };
  colors.NegativeNumber()->SetTextColor(clRed);
  EXPECT_EQ(changes, 1);
  colors.NegativeNumber()->SetTextColor(clRed);  // unchanged: silent
  EXPECT_EQ(changes, 1);
  colors.PositiveNumber()->SetBkgColor(clYellow);
  EXPECT_EQ(changes, 2);
  // The shortcuts go through the same settings.
  colors.SetPositiveTextColor(clGreen);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(colors.PositiveNumber()->TextColor(), clGreen);
}

TEST(GridAutoColor, CopyingTakesBothSettings) {
  TAutoColor source;
  source.NegativeNumber()->SetTextColor(clRed);
  source.NegativeNumber()->SetBkgColor(clYellow);
  source.PositiveNumber()->SetTextColor(clNavy);
  TAutoColor target;
  target.PositiveNumber()->SetBkgColor(clAqua);
  target.Assign(&source);
  EXPECT_EQ(target.NegativeNumber()->TextColor(), clRed);
  EXPECT_EQ(target.NegativeNumber()->BkgColor(), clYellow);
  EXPECT_EQ(target.PositiveNumber()->TextColor(), clNavy);
  EXPECT_EQ(target.PositiveNumber()->BkgColor(), clNone);
  // The settings stay the target's own objects.
  EXPECT_NE(target.NegativeNumber(), source.NegativeNumber());

  TColorSetting one;
  one.SetTextColor(clMaroon);
  target.SetPositiveNumber(&one);
  EXPECT_EQ(target.PositiveNumber()->TextColor(), clMaroon);
  EXPECT_EQ(target.PositiveNumber()->BkgColor(), clNone);
  EXPECT_EQ(target.NegativeNumber()->TextColor(), clRed);
}

}  // namespace
