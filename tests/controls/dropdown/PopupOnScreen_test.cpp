// Every list that drops from a control stays on a small screen and leaves its control in view:
// the drop-down's popup, the combo box's list and the date picker's calendar, with the control
// near each edge and with a list taller than the screen.
#include "controls/dropdown/AdvMultiColumnDropDown.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;
using AdvMultiColumnDropDown::TAdvMultiColumnDropDown;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

enum class TSide { Below, Above };

struct TOnScreenCase {
  const char* Name;
  TPoint At;   // the control's top-left on the screen
  bool Tall;   // a list taller than the screen (the calendar keeps its own size)
  TSide Side;  // where a list that fits opens; a cut one opens on the larger side
};

const TOnScreenCase kOnScreenCases[] = {
    {"NearTheBottomOpensAbove", {100, 440}, false, TSide::Above},
    {"NearTheTopOpensBelow", {100, 10}, false, TSide::Below},
    {"NearTheRightEdgeMovesLeft", {500, 100}, false, TSide::Below},
    {"TallerThanTheScreenIsCutBelow", {100, 180}, true, TSide::Below},
    {"TallerThanTheScreenIsCutAbove", {100, 330}, true, TSide::Above},
};

class TPopupOnScreenTest : public TDropDownTest {
 public:
  TPopupOnScreenTest() {
    OneScreen(kScreenWidth, kScreenHeight);
    Form->SetBounds(0, 0, 300, 120);
    Form->Show();
  }
  // Moves the form so that the control's top-left lands on the case's screen point.
  void PutAt(TWinControl* control, const TOnScreenCase& c) {
    control->SetBounds(10, 10, 120, 22);
    const TPoint now = control->ClientToScreen({0, 0});
    const TPoint at = c.At;
    Form->SetBounds(Form->Left() + at.X - now.X, Form->Top() + at.Y - now.Y, Form->Width(),
                    Form->Height());
    ASSERT_EQ(control->ClientToScreen({0, 0}).X, at.X);
    ASSERT_EQ(control->ClientToScreen({0, 0}).Y, at.Y);
  }
  // Inside the screen, clear of the control (but for the rows of its bottom edge that a popup
  // below shares with it), on the side the case names.
  void ExpectOnScreen(TWinControl* control, const TRect& popup, int sharedRows,
                      const TOnScreenCase& c) {
    const TPoint origin = control->ClientToScreen({0, 0});
    const TRect box = Bounds(origin.X, origin.Y, control->Width(), control->Height());
    EXPECT_GE(popup.Left, 0);
    EXPECT_GE(popup.Top, 0);
    EXPECT_LE(popup.Right, kScreenWidth) << "past the right edge";
    EXPECT_LE(popup.Bottom, kScreenHeight) << "past the bottom edge";
    EXPECT_GE(popup.Height(), 22) << "still shows rows";
    if (c.Side == TSide::Above) {
      EXPECT_EQ(popup.Bottom, box.Top) << "above the control, ending at its top";
    } else {
      EXPECT_EQ(popup.Top, box.Bottom - sharedRows) << "below the control";
    }
  }
};

class PopupOnScreen : public TPopupOnScreenTest,
                      public ::testing::WithParamInterface<TOnScreenCase> {};

TEST_P(PopupOnScreen, TheDropDownsPopup) {
  DropDown->SetDropDownWidth(200);
  DropDown->SetDropDownHeight(GetParam().Tall ? 600 : 200);
  PutAt(DropDown, GetParam());
  Focus(DropDown);
  DropDown->OpenDropDown();
  ASSERT_TRUE(DropDown->DroppedDown());
  ExpectOnScreen(DropDown, PopupRect(), 1, GetParam());
}

TEST_P(PopupOnScreen, TheComboBoxsList) {
  auto* combo = new TComboBox(Form);
  combo->SetParent(Form);
  const int count = GetParam().Tall ? 60 : 10;
  for (int i = 0; i < count; ++i) combo->Items()->Add(u"Ставка " + IntToStr(i + 1));
  combo->SetDropDownCount(count);
  combo->SetDroppedWidth(200);
  PutAt(combo, GetParam());
  Focus(combo);
  combo->SetDroppedDown(true);
  ASSERT_NE(combo->DropList(), nullptr);
  ExpectOnScreen(combo, combo->DropList()->BoundsRect(), 0, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, PopupOnScreen, ::testing::ValuesIn(kOnScreenCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The calendar has one size: the cases that fit it whole.
TEST_F(TPopupOnScreenTest, TheDatePickersCalendar) {
  auto* picker = new TDateTimePicker(Form);
  picker->SetParent(Form);
  for (const TOnScreenCase& c : kOnScreenCases) {
    if (c.Tall) continue;
    SCOPED_TRACE(c.Name);
    PutAt(picker, c);
    Focus(picker);
    picker->SetDroppedDown(true);
    ASSERT_NE(picker->MonthCalendar(), nullptr);
    ExpectOnScreen(picker, picker->MonthCalendar()->BoundsRect(), 0, c);
    picker->SetDroppedDown(false);
  }
}

// A list rounded to whole rows after it was placed above its edit still ends on the edit's top,
// and one that has not the room for its height keeps to the room it has.
TEST_F(TPopupOnScreenTest, AListRoundedToWholeRowsKeepsItsSide) {
  auto* multi = new TAdvMultiColumnDropDown(Form);
  multi->SetParent(Form);
  multi->Columns()->Add()->Header = u"Име";
  for (int i = 0; i < 30; ++i) multi->Items()->Add()->Text()->Add(u"Лице " + IntToStr(i + 1));
  multi->RefreshLookup();
  multi->DropDownHeader()->SetVisible(false);
  multi->DropDownFooter()->SetVisible(false);
  multi->SetDropDownWidth(200);
  for (int height : {200, 470}) {
    SCOPED_TRACE(height);
    multi->SetDropDownHeight(height);
    const TOnScreenCase nearTheBottom{"NearTheBottom", {100, 440}, false, TSide::Above};
    PutAt(multi, nearTheBottom);
    Focus(multi);
    multi->OpenDropDown();
    ASSERT_TRUE(multi->DroppedDown());
    const TRect popup = multi->DropDownForm()->BoundsRect();
    ExpectOnScreen(multi, popup, 1, nearTheBottom);
    EXPECT_EQ((popup.Height() - 2 - multi->HeaderHeight) % multi->DropDownRowHeight(), 0)
        << "whole rows";
    multi->CloseDropDown(false);
  }
}

}  // namespace
