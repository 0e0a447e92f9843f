// The grid's number colour settings: the sign colours as two colour settings whose changes are
// relayed to the owner, the activity test the cell colours read, and copying.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "controls/graphics/AdvStyleIF.h"
#include "controls/grid/core/Settings.h"
#include "platform/config/Registry.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/platform/ui/SettingsTestSupport.h"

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

// --- Following the Office theme ------------------------------------------------------------------

namespace advgridtest {
namespace {

const String kOffice12 = u"Software\\Microsoft\\Office\\12.0\\Common";

// A registry of the test's own, with Office 12.0's colour scheme in it.
class GridTheme : public TAdvGridTest {
 public:
  GridTheme() {
    TRegistry registry;
    EXPECT_TRUE(registry.OpenKey(kOffice12 + u"\\General", true));
    registry.CloseKey();
    SetTheme(1);
  }
  static void SetTheme(int theme) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kOffice12, true));
    registry.WriteInteger(u"Theme", theme);
  }
  // The colours a grid takes for the theme the registry holds now.
  TColor ThemeSelectionColor() {
    auto* reference = new TTestAdvGrid(Form);
    reference->AdaptToTheme();
    const TColor color = reference->SelectionColor();
    delete reference;
    return color;
  }
  // Sets the theme, then runs the messages until the notifier has reported it: reports of the
  // change come until one whose handler reads the theme just set. The grid's window hears each
  // report right after the notifier's handler, within the same message.
  void SetThemeAndWaitForIt(int theme) {
    TThemeNotifier* notifier = GetThemeNotifier(Form);
    ASSERT_TRUE(notifier->Watching());
    const TStylePreset wanted = static_cast<TStylePreset>(3 + theme);  // Office 12.0's schemes
    bool reported = false;
    notifier->OnOfficeThemeChange = [&](TObject*) {
      if (DetectOfficeTheme() == wanted) reported = true;
    };
    SetTheme(theme);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!reported && std::chrono::steady_clock::now() < deadline) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    notifier->OnOfficeThemeChange = nullptr;
    ASSERT_TRUE(reported) << "Theme " << theme << " was never reported";
  }
  TTempFolder Temp;
  TEnvGuard Config{"XDG_CONFIG_HOME", Temp.Path()};
};

TEST_F(GridTheme, TheGridFollowsThemeChangesWhileAdaptingAlsoAfterItsWindowIsMadeAgain) {
  const TColor first = ThemeSelectionColor();
  Grid->SetAutoThemeAdapt(true);
  EXPECT_EQ(Grid->SelectionColor(), first);
  EXPECT_TRUE(Grid->SearchFooter()->AutoThemeAdapt());

  // A new window for the grid: it must still hear of changes.
  Grid->RecreateWnd();
  ASSERT_TRUE(Grid->HandleAllocated());
  ASSERT_NO_FATAL_FAILURE(SetThemeAndWaitForIt(2));
  EXPECT_EQ(Grid->SelectionColor(), ThemeSelectionColor());
  EXPECT_NE(Grid->SelectionColor(), first);

  // Off: the grid keeps its colours through later changes.
  Grid->SetAutoThemeAdapt(false);
  EXPECT_FALSE(Grid->SearchFooter()->AutoThemeAdapt());
  const TColor kept = Grid->SelectionColor();
  ASSERT_NO_FATAL_FAILURE(SetThemeAndWaitForIt(3));
  ASSERT_NE(ThemeSelectionColor(), kept);
  EXPECT_EQ(Grid->SelectionColor(), kept);
  // The watch ends with the test's registry.
  delete GetThemeNotifier(Form);
}

// --- Columns following the grid's width -----------------------------------------------------------

TEST_F(GridTheme, SynchronisedColumnsScaleWithTheGridsWidth) {
  const struct {
    const char* Name;
    bool Synch;
    bool NormalOnly;
    TBorderStyle Border;
    int NewWidth;
    std::vector<int> Widths;
  } cases[] = {
      {"off: widths stay", false, false, bsSingle, 750, {20, 100, 60, 80, 40}},
      {"half again as wide", true, false, bsSingle, 750, {30, 150, 90, 120, 60}},
      // With the frame the factor is (349 + 2) / 500, without it 349 / 500.
      {"narrower, the frame counted", true, false, bsSingle, 349, {14, 70, 42, 56, 28}},
      {"narrower, no frame", true, false, bsNone, 349, {13, 69, 41, 55, 27}},
      {"normal cells only", true, true, bsSingle, 750, {20, 150, 90, 120, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetBorderStyle(c.Border);
    Grid->SetBounds(10, 10, 500, 300);
    Fill(5, 4);
    Grid->SetFixedRightCols(1);
    const int start[] = {20, 100, 60, 80, 40};
    for (int col = 0; col < 5; ++col) Grid->SetColWidths(col, start[col]);
    Grid->ColumnSize()->SetSynchWithGrid(c.Synch);
    Grid->ColumnSize()->SetSynchNormalCellsOnly(c.NormalOnly);
    Grid->RememberColumnWidths();
    Grid->SetWidth(c.NewWidth);
    RunScript();
    std::vector<int> widths;
    for (int col = 0; col < 5; ++col) widths.push_back(Grid->ColWidths(col));
    EXPECT_EQ(widths, c.Widths);
    // Back to the width the reference was taken at: the widths it had.
    Grid->SetWidth(500);
    RunScript();
    if (c.Synch) {
      EXPECT_EQ(Grid->ColWidths(1), 100);
    }
    Grid->SetFixedRightCols(0);
    Check();
  }
}

TEST_F(GridTheme, WithoutRememberedWidthsAResizeLeavesTheColumnsAlone) {
  Fill(3, 4);
  Grid->SetColWidths(1, 70);
  Grid->ColumnSize()->SetSynchWithGrid(true);
  Grid->SetWidth(200);
  RunScript();
  EXPECT_EQ(Grid->ColWidths(1), 70);
  // A column added after the widths were taken keeps its own.
  Grid->RememberColumnWidths();
  Grid->SetColCount(4);
  Grid->SetColWidths(3, 33);
  Grid->SetWidth(400);
  RunScript();
  EXPECT_EQ(Grid->ColWidths(1), 140);
  EXPECT_EQ(Grid->ColWidths(3), 33);
  Check();
}

}  // namespace
}  // namespace advgridtest
