// Where the popup opens: its least and remembered size, then the control on a session's monitors
// with a remembered size and the position handler.
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;
using AdvDropDown::ShownPopupSize;

TEST(ShownPopupSize, RememberedSizeWinsAndNeverBelowTheMinimum) {
  EXPECT_EQ(ShownPopupSize({200, 150}, -1, -1).cx, 200);
  EXPECT_EQ(ShownPopupSize({200, 150}, 300, -1).cx, 300);
  EXPECT_EQ(ShownPopupSize({200, 150}, 300, -1).cy, 150);
  EXPECT_EQ(ShownPopupSize({10, 10}, -1, -1).cx, 80);
  EXPECT_EQ(ShownPopupSize({10, 10}, -1, -1).cy, 50);
  EXPECT_EQ(ShownPopupSize({200, 150}, 40, 20).cx, 80);
}

class DropDownPlacement : public TDropDownTest {};

TEST_F(DropDownPlacement, OpensAboveNearTheTaskBarOfTheEditsMonitor) {
  // Two monitors; the edit is on the right one, near its task bar.
  SetMonitors({{{0, 0, 1024, 768}, {0, 0, 1024, 768}},
               {{1024, 0, 2048, 768}, {1024, 0, 2048, 728}}});
  Form->SetBounds(1100, 500, 500, 250);
  Focus(DropDown);
  DropDown->OpenDropDown();
  ASSERT_TRUE(DropDown->DroppedDown());
  const TPoint edit = DropDown->ClientToScreen({0, 0});
  const TRect popup = PopupRect();
  EXPECT_EQ(popup.Bottom, edit.Y) << "above the edit, as below would cross the task bar";
  EXPECT_GE(popup.Left, 1024);
}

TEST_F(DropDownPlacement, RememberedSizeIsPlacedAndTheHandlerHasTheLastWord) {
  OneScreen();
  Form->SetBounds(100, 400, 500, 250);
  Focus(DropDown);
  DropDown->OpenDropDown();
  DropDown->DropDownForm()->SetBounds(PopupRect().Left, PopupRect().Top, 220, 330);
  DropDown->CloseDropDown(false);
  EXPECT_EQ(DropDown->RememberedWidth(), 220);
  EXPECT_EQ(DropDown->RememberedHeight(), 330);

  // The remembered 330 pixels do not fit below an edit at about 440 on a 768 screen.
  DropDown->OpenDropDown();
  const TPoint edit = DropDown->ClientToScreen({0, 0});
  EXPECT_EQ(PopupRect().Width(), 220);
  EXPECT_EQ(PopupRect().Height(), 330);
  EXPECT_EQ(PopupRect().Top, edit.Y - 330);
  DropDown->CloseDropDown(false);

  DropDown->OnGetDropDownPos = [](TObject*, TPoint& pos) { pos = {5, 6}; };
  DropDown->OpenDropDown();
  EXPECT_EQ(PopupRect().Left, 5);
  EXPECT_EQ(PopupRect().Top, 6);
}

TEST_F(DropDownPlacement, SettingTheWidthForgetsOnlyAChangedRememberedWidth) {
  Focus(DropDown);
  DropDown->OpenDropDown();
  DropDown->CloseDropDown(false);
  const int remembered = DropDown->RememberedWidth();
  ASSERT_NE(remembered, -1);
  DropDown->SetDropDownWidth(DropDown->DropDownWidth());
  EXPECT_EQ(DropDown->RememberedWidth(), remembered);
  DropDown->SetDropDownWidth(250);
  EXPECT_EQ(DropDown->RememberedWidth(), -1);
  EXPECT_NE(DropDown->RememberedHeight(), -1);
}

}  // namespace
