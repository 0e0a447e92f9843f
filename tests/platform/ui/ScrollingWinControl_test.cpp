#include <gtest/gtest.h>

#include "tests/support/UiTestSupport.h"

namespace {

using uitest::TTestEdit;
using ScrollingWinControlTest = uitest::TUiTest;

struct TBarsCase {
  const char* Name;
  int Width, Height;  // the control's size after the resize; the content is 150 x 150
  bool Horizontal, Vertical;
};

// A control that shows both bars is resized. Each bar narrows the room the other measures, so the
// bars must be decided from the room without them, or two bars keep each other on.
TEST_F(ScrollingWinControlTest, AfterAResizeTheBarsShowOnlyWhereTheContentDoesNotFit) {
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  const TBarsCase cases[] = {
      {"grown past the content", 200, 200, false, false},
      {"grown to the content exactly", 150, 150, false, false},
      {"grown to fit only once neither bar shows", 150 + bar / 2, 150 + bar / 2, false, false},
      {"wide enough, too low", 150 + bar, 120, false, true},
      {"too narrow, high enough", 120, 150 + bar, true, false},
      {"wide enough only without the vertical bar", 150 + bar - 1, 120, true, true},
      {"still smaller than the content", 100, 100, true, true},
  };
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetClientSize(400, 400);
  form->Show();
  for (const TBarsCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* scroller = new TScrollingWinControl(form);
    scroller->SetBounds(0, 0, 100, 100);
    scroller->SetParent(form);
    scroller->SetAutoScroll(true);
    auto* content = new TTestEdit(form);
    content->SetBounds(0, 0, 150, 150);
    content->SetParent(scroller);
    ASSERT_TRUE(scroller->HorzScrollBar()->IsScrollBarVisible());
    ASSERT_TRUE(scroller->VertScrollBar()->IsScrollBarVisible());

    scroller->SetBounds(0, 0, c.Width, c.Height);

    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(scroller->Handle(), GWL_STYLE));
    EXPECT_EQ((style & WS_HSCROLL) != 0, c.Horizontal);
    EXPECT_EQ((style & WS_VSCROLL) != 0, c.Vertical);
    EXPECT_EQ(scroller->HorzScrollBar()->IsScrollBarVisible(), c.Horizontal);
    EXPECT_EQ(scroller->VertScrollBar()->IsScrollBarVisible(), c.Vertical);
    EXPECT_EQ(scroller->ClientWidth(), c.Width - (c.Vertical ? bar : 0));
    EXPECT_EQ(scroller->ClientHeight(), c.Height - (c.Horizontal ? bar : 0));
    delete scroller;
  }
}

}  // namespace
