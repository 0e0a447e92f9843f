// The one rule every drop-down places its list by, as a table: which side, how far it is cut,
// how it keeps inside the work area at either edge, and the side kept when the height changes.
#include <gtest/gtest.h>

#include "platform/ui/PopupPlacement.h"

namespace {

using PopupPlacement::PlacePopup;
using PopupPlacement::TPopupRequest;
using PopupPlacement::TPopupSide;

const TRect kScreen{0, 0, 1024, 768};

struct TPlacementCase {
  const char* Name;
  TRect Control;
  TSize Size;
  TRect WorkArea;
  TPopupSide Side;
  bool AboveFirst;
  int MinHeight;
  int OverlapBelow;
  TRect Expected;
  bool ExpectedAbove;
};

constexpr TPopupSide kAuto = TPopupSide::Auto;

const TPlacementCase kPlacementCases[] = {
    // The drop-down edit's popup: its frame shares the edit's bottom pixel row.
    {"FitsBelow", Bounds(100, 100, 200, 21), {160, 200}, kScreen, kAuto, false, 50, 1,
     Bounds(100, 120, 160, 200), false},
    {"NearTheBottomOpensAbove", Bounds(100, 748, 200, 21), {160, 200}, kScreen, kAuto, false, 50,
     1, Bounds(100, 548, 160, 200), true},
    // The edit's own height counts: below would end at 780, past the screen.
    {"EditHeightCountsBelow", Bounds(100, 560, 200, 21), {160, 200}, kScreen, kAuto, false, 50, 1,
     Bounds(100, 360, 160, 200), true},
    {"TaskBarWorkArea", Bounds(100, 600, 200, 21), {160, 120}, {0, 0, 1024, 728}, kAuto, false,
     50, 1,
     Bounds(100, 480, 160, 120), true},
    {"CrossesTheRightEdge", Bounds(950, 100, 60, 21), {160, 100}, kScreen, kAuto, false, 50, 1,
     Bounds(864, 120, 160, 100), false},
    {"MonitorAtNegativeX", Bounds(-100, 100, 60, 21), {160, 100}, {-1280, 0, 0, 1024}, kAuto,
     false, 50, 1, Bounds(-160, 120, 160, 100), false},
    {"WiderThanTheWorkAreaIsNarrowed", Bounds(300, 100, 60, 21), {1200, 100}, kScreen, kAuto,
     false, 50, 1, Bounds(0, 120, 1024, 100), false},
    // Neither side holds it: cut to the larger room (a tie goes below), the edit left in view.
    {"NeitherSideHoldsItCutBelow", Bounds(10, 140, 200, 21), {160, 250}, {0, 0, 1024, 300}, kAuto,
     false, 50, 1, Bounds(10, 160, 160, 140), false},
    {"TallerThanTheScreenCutAbove", Bounds(10, 500, 200, 21), {160, 900}, kScreen, kAuto, false,
     50, 1, Bounds(10, 0, 160, 500), true},
    // Asked for a side: it opens there whatever the room, kept inside only at the sides.
    {"DownIsNotKeptInsideVertically", Bounds(100, 748, 200, 21), {160, 200}, kScreen,
     TPopupSide::Below, false, 50, 1, Bounds(100, 768, 160, 200), false},
    {"UpIsNotKeptInsideVertically", Bounds(100, 50, 200, 21), {160, 200}, kScreen,
     TPopupSide::Above, false, 50, 1, Bounds(100, -150, 160, 200), true},
    {"DownIsKeptInsideHorizontally", Bounds(1000, 100, 20, 21), {160, 100}, kScreen,
     TPopupSide::Below, false, 50, 1, Bounds(864, 120, 160, 100), false},

    // A lookup list that prefers a side and keeps at least a title row and two entries.
    {"ListFitsBelow", Bounds(100, 100, 200, 22), {200, 300}, kScreen, kAuto, false, 60, 0,
     Bounds(100, 122, 200, 300), false},
    {"ListFlipsAboveNearTheBottom", Bounds(100, 600, 200, 22), {200, 300}, kScreen, kAuto, false,
     60, 0, Bounds(100, 300, 200, 300), true},
    {"UpAskedForAndFits", Bounds(100, 600, 200, 22), {200, 300}, kScreen, kAuto, true, 60, 0,
     Bounds(100, 300, 200, 300), true},
    {"UpAskedForButOnlyBelowHoldsIt", Bounds(100, 100, 200, 22), {200, 300}, kScreen, kAuto, true,
     60, 0, Bounds(100, 122, 200, 300), false},
    // A 500-pixel list under a combo in the middle of a 768 screen fits neither side: it is cut
    // to the room below, which is larger, and ends at the screen's bottom edge.
    {"TooTallCutBelow", Bounds(100, 330, 200, 22), {200, 500}, kScreen, kAuto, false, 60, 0,
     Bounds(100, 352, 200, 416), false},
    {"TooTallCutAbove", Bounds(100, 420, 200, 22), {200, 500}, kScreen, kAuto, false, 60, 0,
     Bounds(100, 0, 200, 420), true},
    {"TooTallAboveATaskBar", Bounds(100, 330, 200, 22), {200, 500}, {0, 0, 1024, 728}, kAuto,
     false, 60, 0, Bounds(100, 352, 200, 376), false},
    // Not even the least height fits: it stays inside the work area, over the combo.
    {"NeverBelowTheLeastHeight", Bounds(100, 10, 200, 22), {200, 100}, {0, 0, 1024, 70}, kAuto,
     false, 60, 0, Bounds(100, 10, 200, 60), false},
    // A popup that is never cut (a calendar) and holds on neither side keeps its top on screen.
    {"UncutTallerThanTheRoomKeepsItsTop", Bounds(100, 100, 200, 22), {200, 400}, {0, 0, 1024, 300},
     kAuto, false, 0, 0, Bounds(100, 0, 200, 400), false},
};

class PopupPlacementTable : public ::testing::TestWithParam<TPlacementCase> {};

TEST_P(PopupPlacementTable, OpensWhereTheRuleSays) {
  const TPlacementCase& c = GetParam();
  TPopupRequest request;
  request.Control = c.Control;
  request.Size = c.Size;
  request.WorkArea = c.WorkArea;
  request.Side = c.Side;
  request.AboveFirst = c.AboveFirst;
  request.MinHeight = c.MinHeight;
  request.OverlapBelow = c.OverlapBelow;
  const PopupPlacement::TPopupPlace place = PlacePopup(request);
  EXPECT_EQ(place.Bounds.Left, c.Expected.Left);
  EXPECT_EQ(place.Bounds.Top, c.Expected.Top);
  EXPECT_EQ(place.Bounds.Width(), c.Expected.Width());
  EXPECT_EQ(place.Bounds.Height(), c.Expected.Height());
  EXPECT_EQ(place.Above, c.ExpectedAbove);
}

INSTANTIATE_TEST_SUITE_P(Cases, PopupPlacementTable, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The lookup list that crosses the screen's right edge ends under the combo's right edge when
// that is on the screen, else at the screen's edge.
TEST(PopupPlacementRightAlign, EndsUnderTheControlsRightEdgeWhenThatIsOnScreen) {
  TPopupRequest request;
  request.Control = Bounds(700, 100, 200, 22);
  request.Size = {500, 300};
  request.WorkArea = kScreen;
  request.RightAlign = 898;
  EXPECT_EQ(PlacePopup(request).Bounds.Right, 898);
  request.Control = Bounds(900, 100, 200, 22);
  request.RightAlign = 1098;
  EXPECT_EQ(PlacePopup(request).Bounds.Right, 1024);
  request.Size = {100, 300};
  request.Control = Bounds(700, 100, 200, 22);
  request.RightAlign = 898;
  EXPECT_EQ(PlacePopup(request).Bounds.Left, 700) << "a list that fits stays at the left";
}

// Rounded to whole rows after it was placed, a popup keeps its side: above, its bottom stays on
// the control's top; below, its top stays.
TEST(PopupPlacementKeepSide, ANewHeightKeepsTheSide) {
  TPopupRequest request;
  request.Control = Bounds(100, 600, 200, 22);
  request.Size = {200, 300};
  request.WorkArea = kScreen;
  const PopupPlacement::TPopupPlace above = PlacePopup(request);
  ASSERT_TRUE(above.Above);
  const TRect shorter = PopupPlacement::KeepSide(request, above, 280);
  EXPECT_EQ(shorter.Bottom, 600);
  EXPECT_EQ(shorter.Height(), 280);
  request.Control = Bounds(100, 100, 200, 22);
  const PopupPlacement::TPopupPlace below = PlacePopup(request);
  ASSERT_FALSE(below.Above);
  EXPECT_EQ(PopupPlacement::KeepSide(request, below, 280).Top, 122);
}

}  // namespace
