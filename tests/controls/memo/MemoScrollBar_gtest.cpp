// The memo's scroll bars on a real X server look as every bar of the program does, the string
// grid's window bar beside it included: a grey trough and a raised thumb in the button colour,
// as long as the part of the text shown and standing where the view stands.
#include <algorithm>

#include "controls/memo/AdvMemo.h"
#include "platform/gdi/SysColors.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win/WinApi.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

// The run of thumb pixels along a vertical bar's middle column, between its arrows: its first
// and last row, in the shot's coordinates ({-1, -1} when none is shown).
struct TRun {
  int First = -1;
  int Last = -1;
  int Length() const { return First < 0 ? 0 : Last - First + 1; }
};

class MemoScrollBarGui : public TX11GuiTest {
 public:
  // `top` and `bottom` bound the track: the rows between the arrows.
  static TRun ThumbRun(cairo_surface_t* shot, int x, int top, int bottom, uint32_t trough) {
    TRun run;
    for (int y = top; y < bottom; ++y) {
      if (PixelAt(shot, x, y) == trough) continue;
      if (run.First < 0) run.First = y;
      run.Last = y;
    }
    return run;
  }
};

TEST_F(MemoScrollBarGui, TheMemosBarLooksAsTheGridsBarAndItsThumbShowsTheView) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Лизгачи");
  form->SetBounds(40, 40, 640, 360);
  auto* memo = new TAdvMemo(form);
  memo->SetParent(form);
  memo->SetBounds(8, 8, 300, 320);
  memo->SetScrollBars(ssVertical);
  String text;
  for (int i = 0; i < 100; ++i) text += u"Член бр. " + S(std::to_string(i + 1)) + u"\r\n";
  memo->Lines()->SetTextFromString(text);
  auto* grid = new TStringGrid(form);
  grid->SetParent(form);
  grid->SetBounds(320, 8, 300, 320);
  grid->SetScrollBars(ssVertical);
  grid->SetRowCount(100);
  for (int r = 0; r < 100; ++r) grid->SetCells(0, r, u"Ред " + S(std::to_string(r + 1)));
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  PumpBriefly();
  TScrollBar* bar = memo->VScrollBar();
  ASSERT_TRUE(bar->Visible());
  const TPoint origin = form->ClientToScreen({0, 0});
  const int arrow = GetSystemMetrics(SM_CXVSCROLL);
  const TPoint barTop = bar->ClientToScreen({bar->Width() / 2, 0});
  const int memoX = barTop.X - origin.X;
  const int trackTop = barTop.Y - origin.Y + arrow;
  const int trackBottom = barTop.Y - origin.Y + bar->Height() - arrow;
  const TPoint gridBar = grid->ClientToScreen({grid->ClientWidth() + arrow / 2, 0});
  const int gridX = gridBar.X - origin.X;
  const uint32_t trough = Rgb(GetSysColor(COLOR_SCROLLBAR));
  const uint32_t button = Rgb(GetSysColor(COLOR_BTNFACE));

  cairo_surface_t* shot = Screenshot(Test, XWindowOf(form), ScreenshotPath("memo-scrollbar-top.png"));
  ASSERT_NE(shot, nullptr);
  // The same trough colour in both bars, and the same thumb face.
  EXPECT_EQ(PixelAt(shot, memoX, trackBottom - 3), trough) << "the memo's trough";
  EXPECT_EQ(PixelAt(shot, gridX, trackBottom - 3), trough) << "the grid's trough";
  const TRun memoThumb = ThumbRun(shot, memoX, trackTop, trackBottom, trough);
  const TRun gridThumb = ThumbRun(shot, gridX, trackTop, trackBottom, trough);
  ASSERT_GT(memoThumb.Length(), 0);
  ASSERT_GT(gridThumb.Length(), 0);
  EXPECT_EQ(PixelAt(shot, memoX, (memoThumb.First + memoThumb.Last) / 2), button) << "the memo's thumb";
  EXPECT_EQ(PixelAt(shot, gridX, (gridThumb.First + gridThumb.Last) / 2), button) << "the grid's thumb";
  // At the top of the text the thumb starts at the track's top and is as long as the part shown.
  const int track = trackBottom - trackTop;
  const int rows = memo->VisibleRows();
  const int expected = std::max(arrow / 2, track * rows / (100 + rows - 1));
  EXPECT_EQ(memoThumb.First, trackTop);
  EXPECT_NEAR(memoThumb.Length(), expected, 2);
  EXPECT_LT(memoThumb.Length(), track / 2) << "a small thumb on a long trough";
  cairo_surface_destroy(shot);

  // At the end of the text the thumb stands at the track's bottom.
  memo->SetTopLine(memo->Lines()->Count() - 1);
  PumpBriefly();
  shot = Screenshot(Test, XWindowOf(form), ScreenshotPath("memo-scrollbar-end.png"));
  ASSERT_NE(shot, nullptr);
  const TRun atEnd = ThumbRun(shot, memoX, trackTop, trackBottom, trough);
  EXPECT_EQ(atEnd.Last, trackBottom - 1);
  EXPECT_NEAR(atEnd.Length(), expected, 2);
  cairo_surface_destroy(shot);
}

}  // namespace
