// A bar button's group hears only other bar buttons: a glow button of the same group number on
// the same parent leaves it as it is.
#include "controls/graphics/AdvGlowButton.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;

class BarButtonGroup : public TDropDownTest {
 public:
  BarButtonGroup() {
    Panel = new TPanel(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(280, 20, 200, 40);
  }
  TAdvButtonAppearance Look;
  TPanel* Panel = nullptr;
};

TEST_F(BarButtonGroup, AnotherKindOfButtonInTheSameGroupNumberLeavesTheBarButtonDown) {
  Form->Show();
  auto* bar = new TAdvButton(Panel);
  bar->SetParent(Panel);
  bar->Appearance = &Look;
  bar->SetBounds(0, 8, 50, 22);
  bar->SetGroupIndex(1);
  bar->SetDown(true);
  const bool allowAllUp = bar->AllowAllUp();
  auto* glow = new TAdvGlowButton(Panel);
  glow->SetParent(Panel);
  glow->SetBounds(60, 8, 60, 22);
  glow->SetAllowAllUp(!allowAllUp);
  glow->SetGroupIndex(1);
  Script().Then([glow] { Click(glow); });
  RunScript();
  EXPECT_TRUE(glow->Down());
  EXPECT_TRUE(bar->Down());
  EXPECT_EQ(bar->AllowAllUp(), allowAllUp);
}

}  // namespace
