// Where the popup opens: the pure rule by table, then the control on a session's monitors with a
// remembered size and the position handler.
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;
using AdvDropDown::PlaceDropDown;
using AdvDropDown::ShownPopupSize;
using AdvDropDown::TDropPlacement;

struct TPlaceCase {
  const char* Name;
  TRect Edit;
  TSize Popup;
  int Position;
  TRect WorkArea;
  TPoint Expected;
};

const TRect kScreen{0, 0, 1024, 768};

const TPlaceCase kCases[] = {
    {"FitsBelow", Bounds(100, 100, 200, 21), {160, 200}, 0, kScreen, {100, 120}},
    {"NearTheBottomOpensAbove", Bounds(100, 748, 200, 21), {160, 200}, 0, kScreen, {100, 548}},
    // The edit's own height counts: below would end at 780, past the screen.
    {"EditHeightCountsBelow", Bounds(100, 560, 200, 21), {160, 200}, 0, kScreen, {100, 360}},
    {"TaskBarWorkArea", Bounds(100, 600, 200, 21), {160, 120}, 0, {0, 0, 1024, 728}, {100, 480}},
    {"NeitherSideHoldsIt", Bounds(10, 140, 200, 21), {160, 250}, 0, {0, 0, 1024, 300}, {10, 50}},
    {"CrossesTheRightEdge", Bounds(950, 100, 60, 21), {160, 100}, 0, kScreen, {864, 120}},
    {"MonitorAtNegativeX", Bounds(-100, 100, 60, 21), {160, 100}, 0, {-1280, 0, 0, 1024},
     {-160, 120}},
    {"WiderThanTheWorkArea", Bounds(300, 100, 60, 21), {1200, 100}, 0, kScreen, {0, 120}},
    {"DownIsNotKeptInsideVertically", Bounds(100, 748, 200, 21), {160, 200}, 1, kScreen,
     {100, 768}},
    {"UpIsNotKeptInsideVertically", Bounds(100, 50, 200, 21), {160, 200}, 2, kScreen,
     {100, -150}},
    {"DownIsKeptInsideHorizontally", Bounds(1000, 100, 20, 21), {160, 100}, 1, kScreen,
     {864, 120}},
};

class PlaceDropDownTable : public ::testing::TestWithParam<TPlaceCase> {};

TEST_P(PlaceDropDownTable, OpensWhereTheRuleSays) {
  const TPlaceCase& c = GetParam();
  TDropPlacement placement;
  placement.Edit = c.Edit;
  placement.Popup = c.Popup;
  placement.Position = c.Position;
  placement.WorkArea = c.WorkArea;
  TPoint at = PlaceDropDown(placement);
  EXPECT_EQ(at.X, c.Expected.X);
  EXPECT_EQ(at.Y, c.Expected.Y);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceDropDownTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A list popup may be cut shorter: it flips to the other side, or is cut to the larger room,
// and always ends inside the work area.
struct TListSpanCase {
  const char* Name;
  TRect Edit;
  int Height;
  TRect WorkArea;
  bool PreferUp;
  int ExpectedTop;
  int ExpectedHeight;
};

const TListSpanCase kListCases[] = {
    {"FitsBelow", Bounds(100, 100, 200, 22), 300, kScreen, false, 122, 300},
    {"FlipsAboveNearTheBottom", Bounds(100, 600, 200, 22), 300, kScreen, false, 300, 300},
    {"UpAskedForAndFits", Bounds(100, 600, 200, 22), 300, kScreen, true, 300, 300},
    {"UpAskedForButOnlyBelowHoldsIt", Bounds(100, 100, 200, 22), 300, kScreen, true, 122, 300},
    // A 500-pixel list under a combo in the middle of a 768 screen fits neither side: it is cut
    // to the room below, which is larger, and ends at the screen's bottom edge.
    {"TooTallCutBelow", Bounds(100, 330, 200, 22), 500, kScreen, false, 352, 416},
    {"TooTallCutAbove", Bounds(100, 420, 200, 22), 500, kScreen, false, 0, 420},
    {"TaskBarWorkArea", Bounds(100, 330, 200, 22), 500, {0, 0, 1024, 728}, false, 352, 376},
    {"NeverBelowTheLeastHeight", Bounds(100, 10, 200, 22), 100, {0, 0, 1024, 70}, false, 10, 60},
};

class FitListDropDownTable : public ::testing::TestWithParam<TListSpanCase> {};

TEST_P(FitListDropDownTable, OpensInsideTheWorkArea) {
  const TListSpanCase& c = GetParam();
  const AdvDropDown::TDropSpan span =
      AdvDropDown::FitListDropDown(c.Edit, c.Height, c.WorkArea, c.PreferUp, 60);
  EXPECT_EQ(span.Top, c.ExpectedTop);
  EXPECT_EQ(span.Height, c.ExpectedHeight);
  EXPECT_GE(span.Top, c.WorkArea.Top);
  EXPECT_LE(span.Top + span.Height, c.WorkArea.Bottom);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitListDropDownTable, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.Name); });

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
