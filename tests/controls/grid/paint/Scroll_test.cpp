// The string grid's scroll bars: scroll hints and synchronous thumb tracking from injected scroll
// messages, the metro bars (creation, thumb geometry, paging and dragging, their pixels), the
// missing flat bars, proportional thumbs, forced bars, and the drag and step scrolling on the
// virtual clock.
#include <cmath>
#include <string>

#include "controls/grid/paint/HintWindow.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/RtlMath.h"
#include "platform/win/Input.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowSystem.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class GridScroll : public TAdvGridTest {
 public:
  GridScroll() {
    Grid->SetScrollBars(ssBoth);
    RunScript();
  }
  // A grid of rows x cols with 14-pixel rows and 60-pixel columns and one fixed row and column.
  void Rows(int cols, int rows) {
    Fill(cols, rows);
    Grid->SetDefaultRowHeight(14);
    Grid->SetDefaultColWidth(60);
    RunScript();
  }
  void Scroll(UINT msg, int code, int position = 0) {
    Grid->Perform(msg, MAKEWPARAM(static_cast<uint32_t>(code), static_cast<uint16_t>(position)), 0);
    RunScript();
  }
  static bool BarShown(HWND window, int bar) {
    return (GetWindowLongPtr(window, GWL_STYLE) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
  }
  static bool BarEnabled(HWND window, int bar) {
    return WindowSystem().Find(window)->Scroll[bar].Enabled;
  }
  static SCROLLINFO Info(HWND window, int bar) {
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window, bar, &info);
    return info;
  }
  void Tick(int ms) {
    Script().AdvanceBy(ms);
    RunScript();
  }
};

// --- Scroll hints and thumb tracking ------------------------------------------------------------

struct THintCase {
  const char* Name;
  TScrollHintType Hints;
  UINT Msg;
  int Position;
  const char16_t* Text;  // nullptr: no hint
};

TEST_F(GridScroll, TrackingTheThumbShowsTheTargetCellAsAHint) {
  // 1,001 rows with one fixed row and 20 in view: position 64 maps to MulDiv(64, 980, 127) + 1.
  Rows(30, 1001);
  // A fixed row and 20 more in view.
  for (int h = 340; h > 250 && Grid->VisibleRowCount() != 20; --h) Grid->SetHeight(h);
  RunScript();
  ASSERT_EQ(Grid->VisibleRowCount(), 20);
  const int visibleCols = Grid->VisibleColCount();
  const String colTarget = u"Col : " + IntToStr(MulDiv(127, 30 - visibleCols - 1, 127) + 1);
  const THintCase cases[] = {
      {"rows, both", TScrollHintType::shBoth, WM_VSCROLL, 64, u"Row : 495"},
      {"rows, vertical", TScrollHintType::shVertical, WM_VSCROLL, 0, u"Row : 1"},
      {"rows, horizontal only", TScrollHintType::shHorizontal, WM_VSCROLL, 64, nullptr},
      {"columns, horizontal", TScrollHintType::shHorizontal, WM_HSCROLL, 127, colTarget.c_str()},
      {"columns, vertical only", TScrollHintType::shVertical, WM_HSCROLL, 127, nullptr},
      {"none", TScrollHintType::shNone, WM_VSCROLL, 64, nullptr},
  };
  SetCursorPos(300, 200);
  for (const THintCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetScrollHints(c.Hints);
    Scroll(c.Msg, SB_THUMBTRACK, c.Position);
    EXPECT_EQ(Grid->ScrollHintShowing(), c.Text != nullptr);
    if (c.Text) {
      THintWindow* hint = Grid->ScrollHintWindow();
      ASSERT_NE(hint, nullptr);
      EXPECT_EQ(hint->Caption(), String(c.Text));
      EXPECT_TRUE(hint->Active());
      // 10 pixels right of the pointer, level with it.
      EXPECT_EQ(hint->Left(), 310);
      EXPECT_EQ(hint->Top(), 200);
      EXPECT_EQ(hint->Color(), Grid->HintColor());
    }
    Scroll(c.Msg, SB_ENDSCROLL);
    EXPECT_FALSE(Grid->ScrollHintShowing());
    if (Grid->ScrollHintWindow()) {
      EXPECT_FALSE(Grid->ScrollHintWindow()->Active());
    }
  }
}

TEST_F(GridScroll, TheApplicationMayRewordTheScrollHint) {
  Rows(4, 200);
  Grid->SetScrollHints(TScrollHintType::shBoth);
  int asked = -1;
  Grid->OnScrollHint = [&](TObject*, int row, String& text) {
    asked = row;
    text = u"Запис " + IntToStr(row);
  };
  Scroll(WM_VSCROLL, SB_THUMBTRACK, 127);
  const int last = Grid->RowCount() - Grid->VisibleRowCount();
  EXPECT_EQ(asked, last);
  EXPECT_EQ(Grid->ScrollHintWindow()->Caption(), u"Запис " + IntToStr(last));
}

TEST_F(GridScroll, ScrollSynchMovesTheGridWhileTheThumbIsDragged) {
  Rows(30, 1001);
  for (bool synch : {false, true}) {
    SCOPED_TRACE(synch ? "synch" : "no synch");
    Grid->SetTopRow(1);
    Grid->SetLeftCol(1);
    Grid->SetScrollSynch(synch);
    const int rowTarget = MulDiv(64, 1001 - Grid->VisibleRowCount() - 1, 127) + 1;
    Scroll(WM_VSCROLL, SB_THUMBTRACK, 64);
    EXPECT_EQ(Grid->TopRow(), synch ? rowTarget : 1);
    const int colTarget = MulDiv(127, 30 - Grid->VisibleColCount() - 1, 127) + 1;
    Scroll(WM_HSCROLL, SB_THUMBTRACK, 127);
    EXPECT_EQ(Grid->LeftCol(), synch ? colTarget : 1);
    // Releasing the thumb scrolls either way.
    Scroll(WM_VSCROLL, SB_THUMBPOSITION, 127);
    EXPECT_EQ(Grid->TopRow(), 1001 - Grid->VisibleRowCount());
    Check();
  }
}

// --- The metro bars ------------------------------------------------------------------------------

TEST_F(GridScroll, WithTheSearchFooterLineDownStopsOnceTheLastRowIsClearOfIt) {
  const struct {
    const char* Name;
    int Rows;
    bool Footer;
    bool Above;
  } cases[] = {
      // Eight rows of 14 pixels end far above the 32-pixel footer panel.
      {"few rows above the footer", 8, true, true},
      {"few rows without the footer", 8, false, false},
      {"many rows at the top", 60, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Rows(4, c.Rows);
    Grid->SearchFooter()->SetVisible(c.Footer);
    RunScript();
    EXPECT_EQ(Grid->IsLastRowAboveSearchFooter(), c.Above);
    const int top = Grid->TopRow();
    const LRESULT result = Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    RunScript();
    // Swallowed: result 1 and the grid stays.
    EXPECT_EQ(result == 1, c.Above);
    if (c.Rows > 30) {
      EXPECT_EQ(Grid->TopRow(), top + 1);
    } else {
      EXPECT_EQ(Grid->TopRow(), top);
    }
    Grid->SearchFooter()->SetVisible(false);
    RunScript();
    Check();
  }
}

TEST_F(GridScroll, MetroPutsTwoThinBarsInPlaceOfTheStandardOnes) {
  Rows(30, 100);
  Grid->SetScrollType(TScrollType::ssMetro);
  RunScript();
  EXPECT_EQ(Grid->ScrollBars(), ssNone);
  EXPECT_FALSE(BarShown(Grid->Handle(), SB_VERT));
  TScrollControl* vert = Grid->VertScrollControl();
  TScrollControl* horz = Grid->HorzScrollControl();
  ASSERT_NE(vert, nullptr);
  ASSERT_NE(horz, nullptr);
  EXPECT_EQ(vert->Parent(), Grid);
  EXPECT_EQ(vert->Direction(), TScrollDirection::sdVertical);
  EXPECT_EQ(vert->Width(), 6);
  EXPECT_EQ(vert->Left(), Grid->ClientWidth() - 6);
  EXPECT_EQ(horz->Direction(), TScrollDirection::sdHorizontal);
  EXPECT_EQ(horz->Height(), 6);
  EXPECT_EQ(horz->Top(), Grid->ClientHeight() - 6);
  EXPECT_TRUE(vert->Visible());
  EXPECT_TRUE(vert->DoubleBuffered());

  // Setting it again keeps the same bars.
  Grid->SetScrollType(TScrollType::ssMetro);
  EXPECT_EQ(Grid->VertScrollControl(), vert);

  Grid->SetScrollType(TScrollType::ssNormal);
  RunScript();
  EXPECT_EQ(Grid->ScrollBars(), ssBoth);
  EXPECT_EQ(Grid->VertScrollControl(), nullptr);
  EXPECT_EQ(Grid->HorzScrollControl(), nullptr);
  EXPECT_TRUE(BarShown(Grid->Handle(), SB_VERT));
  Check();
}

TEST_F(GridScroll, MetroChosenBeforeTheWindowTakesEffectWithIt) {
  auto* grid = new TZozIvozedOrer(Form);
  grid->SetScrollType(TScrollType::ssMetro);
  EXPECT_EQ(grid->VertScrollControl(), nullptr);
  grid->SetParent(Form);
  grid->SetBounds(10, 320, 300, 80);
  grid->HandleNeeded();
  EXPECT_NE(grid->VertScrollControl(), nullptr);
  EXPECT_EQ(grid->ScrollBars(), ssNone);
}

struct TThumbCase {
  const char* Name;
  int Rows;
  int TopRow;
  int Start;   // -1: none drawn
  int Length;
};

TEST_F(GridScroll, TheMetroThumbFollowsTheVisiblePartOfTheRows) {
  // 300-pixel bar, one 14-pixel fixed row: a 286-pixel track.
  Grid->SetScrollType(TScrollType::ssMetro);
  RunScript();
  // The horizontal bar takes the bottom 6 pixels first.
  Grid->SetHeight(Grid->Height() - Grid->ClientHeight() + 306);
  RunScript();
  TScrollControl* vert = Grid->VertScrollControl();
  ASSERT_EQ(vert->Height(), 300);
  const TThumbCase cases[] = {
      // 20 rows in view of 40: length round(286 * 20 / 40) = 143.
      {"top", 40, 1, 14, 143},
      // Position (10 - 1) / 39 of the track: 14 + round(286 * 9 / 39) = 80.
      {"scrolled", 40, 10, 80, 143},
      // 20 of 2,000: round(2.86) is short, so 20; at the end it is pulled back inside the bar.
      {"long list, minimum length", 2000, 1, 14, 20},
      {"long list, last row", 2000, 1979, 280, 20},
      // Everything fits: no thumb.
      {"fits", 10, 1, -1, 0},
  };
  for (const TThumbCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Rows(4, c.Rows);
    ASSERT_EQ(Grid->VisibleRowCount(), std::min(20, c.Rows - 1));
    Grid->SetTopRow(c.TopRow);
    const TScrollControl::TThumb thumb = vert->Thumb();
    EXPECT_EQ(thumb.Length, c.Length);
    if (c.Start >= 0) {
      EXPECT_EQ(thumb.Start, c.Start);
    }
  }
}

TEST_F(GridScroll, TheMetroThumbIsDrawnOverTheGridsFace) {
  Rows(20, 200);
  Grid->SetColor(clWhite);
  Grid->SetScrollType(TScrollType::ssMetro);
  RunScript();
  TScrollControl* vert = Grid->VertScrollControl();
  const TScrollControl::TThumb first = vert->Thumb();
  // Scrolled to the middle: the thumb is drawn where it now stands, and not where it was.
  Grid->SetTopRow(100);
  RunScript();
  const TScrollControl::TThumb thumb = vert->Thumb();
  ASSERT_GT(thumb.Length, 0);
  ASSERT_GT(thumb.Start, first.Start + first.Length);
  auto pixel = [&](TControl* bar, int x, int y) {
    TRect window;
    GetWindowRect(Form->Handle(), &window);
    const TPoint s = bar->ClientToScreen({x, y});
    return Script().ShownPixel(Form->Handle(), s.X - window.Left, s.Y - window.Top) & 0xFFFFFF;
  };
  const uint32_t silver = static_cast<uint32_t>(ColorToRGB(clSilver)) & 0xFFFFFF;
  EXPECT_EQ(pixel(vert, 1, thumb.Start + thumb.Length / 2), silver);
  // Beside the 4-pixel thumb and below it the grid shows through.
  int silverBeside = 0;
  for (int y = thumb.Start; y < thumb.Start + thumb.Length; ++y) silverBeside += pixel(vert, 5, y) == silver;
  EXPECT_LT(silverBeside, thumb.Length / 2);
  // A row's height below the thumb: at most its line is silver.
  int silverBelow = 0;
  for (int y = thumb.Start + thumb.Length + 20; y < thumb.Start + thumb.Length + 35; ++y)
    silverBelow += pixel(vert, 1, y) == silver;
  EXPECT_LT(silverBelow, 3);
  EXPECT_NE(pixel(vert, 1, first.Start + first.Length / 2), silver);
  // The horizontal bar of a grid whose columns all fit draws no thumb.
  Fill(3, 200);
  RunScript();
  TScrollControl* horz = Grid->HorzScrollControl();
  EXPECT_EQ(horz->Thumb().Length, 0);
  for (int x : {5, horz->Width() / 2, horz->Width() - 12}) {
    EXPECT_NE(pixel(horz, x, 1), silver) << x;
  }
}

TEST_F(GridScroll, ClicksBesideTheMetroThumbPageAndDraggingItScrolls) {
  Rows(4, 200);
  Grid->SetScrollType(TScrollType::ssMetro);
  RunScript();
  TScrollControl* vert = Grid->VertScrollControl();
  const int page = Grid->VisibleRowCount();
  auto press = [&](int y) {
    const TPoint p = vert->ClientToScreen({2, y});
    InjectMouseMove(p);
    InjectMouseButton(TMouseButtonId::Left, true, p);
    RunScript();
  };
  auto release = [&](int y) {
    InjectMouseButton(TMouseButtonId::Left, false, vert->ClientToScreen({2, y}));
    RunScript();
  };
  press(vert->Height() - 3);
  release(vert->Height() - 3);
  EXPECT_EQ(Grid->TopRow(), 1 + page);
  press(vert->Thumb().Start - 2);
  release(vert->Thumb().Start - 2);
  EXPECT_EQ(Grid->TopRow(), 1);
  // Paging back never passes the fixed rows.
  press(vert->Height() - 3);
  release(vert->Height() - 3);
  Grid->SetTopRow(3);
  press(vert->Thumb().Start - 2);
  release(vert->Thumb().Start - 2);
  EXPECT_EQ(Grid->TopRow(), 1);

  // Dragging: TopRow = start + round(dy / (Height - row 0's height) x RowCount).
  const int y0 = vert->Thumb().Start + 5;
  press(y0);
  EXPECT_TRUE(vert->DownOnScroller());
  InjectMouseMove(vert->ClientToScreen({2, y0 + 43}));
  RunScript();
  const int expected =
      1 + static_cast<int>(std::lround(43.0 / (vert->Height() - Grid->RowHeights(0)) * 200));
  EXPECT_EQ(Grid->TopRow(), expected);
  // Far past the end: the last page.
  InjectMouseMove(vert->ClientToScreen({2, y0 + 5000}));
  RunScript();
  EXPECT_EQ(Grid->TopRow(), 200 - page);
  release(y0 + 5000);
  EXPECT_FALSE(vert->DownOnScroller());
  Check();
}

// --- Flat, proportional and forced bars ---------------------------------------------------------

TEST_F(GridScroll, FlatTypesKeepTheStandardBars) {
  Rows(30, 100);
  for (TScrollType type : {TScrollType::ssFlat, TScrollType::ssEncarta}) {
    Grid->SetScrollType(type);
    Grid->SetScrollColor(clRed);
    Grid->SetScrollWidth(9);
    RunScript();
    EXPECT_FALSE(Grid->FlatScrollInitialised());
    EXPECT_EQ(Grid->ScrollBars(), ssBoth);
    EXPECT_TRUE(BarShown(Grid->Handle(), SB_VERT));
    EXPECT_TRUE(BarShown(Grid->Handle(), SB_HORZ));
    EXPECT_EQ(Grid->VertScrollControl(), nullptr);
  }
}

TEST_F(GridScroll, ProportionalThumbsShowTheVisibleShare) {
  Rows(30, 100);
  Grid->SetScrollProportional(true);
  RunScript();
  // Vertical: H = 300 - 17, F = 1 + 15, T = 1 + 99 x 15, r = (H - F) / T.
  const int L = Grid->GridLineWidth();
  const int H = Grid->Height() - GetSystemMetrics(SM_CYHSCROLL);
  const int F = L + (L + 14);
  const int T = L + 99 * (L + 14);
  const float r = static_cast<float>(H - F) / T;
  const int M = static_cast<int>(std::lround((r + 127) / (1 - r)));
  SCROLLINFO vert = Info(Grid->Handle(), SB_VERT);
  EXPECT_EQ(vert.nMax, M);
  EXPECT_EQ(static_cast<int>(vert.nPage), M - 126);
  EXPECT_EQ(vert.nPos, 0);
  // Scrolling keeps the proportional thumb and moves it.
  Grid->SetTopRow(50);
  RunScript();
  vert = Info(Grid->Handle(), SB_VERT);
  EXPECT_EQ(vert.nMax, M);
  const int S = L + 49 * (L + 14);
  EXPECT_EQ(vert.nPos, std::lround(static_cast<double>(S) / (T - H) * 128));
  // Off: the page goes back to 0.
  Grid->SetScrollProportional(false);
  EXPECT_EQ(Info(Grid->Handle(), SB_VERT).nPage, 0u);
}

// The thumbs follow a change of the row count, the column count and a column's width, each
// sized as the share of the content in view.
TEST_F(GridScroll, ProportionalThumbsFollowCountsAndWidths) {
  Rows(30, 100);
  Grid->SetScrollProportional(true);
  RunScript();
  const int L = Grid->GridLineWidth();
  const auto thumbMax = [](int view, int fixed, long long total) {
    const float r = static_cast<float>(view - fixed) / static_cast<float>(total);
    return static_cast<int>(std::lround((r + 127) / (1 - r)));
  };
  const int H = Grid->Height() - GetSystemMetrics(SM_CYHSCROLL);
  const int W = Grid->Width() - GetSystemMetrics(SM_CXVSCROLL);
  Grid->SetRowCount(300);
  RunScript();
  EXPECT_EQ(Info(Grid->Handle(), SB_VERT).nMax, thumbMax(H, L + (L + 14), L + 299LL * (L + 14)));
  Grid->SetColCount(50);
  RunScript();
  EXPECT_EQ(Info(Grid->Handle(), SB_HORZ).nMax, thumbMax(W, L + (L + 60), L + 49LL * (L + 60)));
  Grid->SetColWidths(3, 460);
  RunScript();
  EXPECT_EQ(Info(Grid->Handle(), SB_HORZ).nMax,
            thumbMax(W, L + (L + 60), L + 48LL * (L + 60) + (L + 460)));
}

TEST_F(GridScroll, ProportionalHorizontalThumbWithoutScrollableWidth) {
  // Scrollable columns of no width and no grid lines: T = 0, and the fixed column fills the
  // room, so the share would be 0 / 0.
  Fill(3, 5);
  Grid->SetGridLineWidth(0);
  Grid->SetColWidths(0, Grid->Width() - GetSystemMetrics(SM_CXVSCROLL));
  Grid->SetColWidths(1, 0);
  Grid->SetColWidths(2, 0);
  RunScript();
  const SCROLLINFO before = Info(Grid->Handle(), SB_HORZ);
  Grid->SetScrollProportional(true);
  Grid->UpdateHorzProportionalScroll();
  const SCROLLINFO after = Info(Grid->Handle(), SB_HORZ);
  EXPECT_EQ(after.nMax, before.nMax);
  EXPECT_EQ(after.nPage, before.nPage);
  EXPECT_EQ(after.nPos, before.nPos);
}

struct TAlwaysCase {
  const char* Name;
  TScrollBarAlways Always;
  int Rows;
  bool Shown;
  bool Enabled;
};

TEST_F(GridScroll, ForcedBarsShowDisabledWhenTheRowsFit) {
  const TAlwaysCase cases[] = {
      {"fits, not forced", TScrollBarAlways::saNone, 5, false, false},
      {"fits, vertical forced", TScrollBarAlways::saVert, 5, true, false},
      {"fits, both forced", TScrollBarAlways::saBoth, 5, true, false},
      {"fits, horizontal forced", TScrollBarAlways::saHorz, 5, false, false},
      {"does not fit, forced", TScrollBarAlways::saVert, 100, true, true},
      {"does not fit, not forced", TScrollBarAlways::saNone, 100, true, true},
  };
  for (const TAlwaysCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Rows(2, c.Rows);
    Grid->SetScrollBarAlways(c.Always);
    RunScript();
    EXPECT_EQ(BarShown(Grid->Handle(), SB_VERT), c.Shown);
    if (c.Shown) {
      EXPECT_EQ(BarEnabled(Grid->Handle(), SB_VERT), c.Enabled);
    }
  }
}

// --- Drag scrolling and the stepped scroll ------------------------------------------------------

TEST_F(GridScroll, ADragOverTheTopMarginScrollsUpAfterADelay) {
  Rows(20, 100);
  Grid->DragScrollOptions()->SetActive(true);
  Grid->SetTopRow(50);
  Grid->SetLeftCol(5);
  Grid->DragScrollOver(200, 20, dsDragEnter);
  Tick(999);
  EXPECT_EQ(Grid->TopRow(), 50);
  Tick(1);
  EXPECT_EQ(Grid->TopRow(), 49);
  Tick(249);
  EXPECT_EQ(Grid->TopRow(), 49);
  Tick(1);
  EXPECT_EQ(Grid->TopRow(), 48);
  // A move inside the margin starts the first delay over.
  Grid->DragScrollOver(210, 20, dsDragMove);
  Tick(250);
  EXPECT_EQ(Grid->TopRow(), 48);
  Tick(750);
  EXPECT_EQ(Grid->TopRow(), 47);
  // Top-left corner: up and left together.
  Grid->DragScrollOver(10, 10, dsDragMove);
  Tick(1000);
  EXPECT_EQ(Grid->TopRow(), 46);
  EXPECT_EQ(Grid->LeftCol(), 4);
  // The middle stops it, and so does leaving.
  Grid->DragScrollOver(200, 150, dsDragMove);
  EXPECT_FALSE(Grid->DragScrollTimerActive());
  Tick(2000);
  EXPECT_EQ(Grid->TopRow(), 46);
  Grid->DragScrollOver(200, Grid->Height() - 10, dsDragMove);
  EXPECT_TRUE(Grid->DragScrollTimerActive());
  Grid->DragScrollOver(200, Grid->Height() - 10, dsDragLeave);
  EXPECT_FALSE(Grid->DragScrollTimerActive());
  Tick(2000);
  EXPECT_EQ(Grid->TopRow(), 46);
}

TEST_F(GridScroll, DragScrollingAsksTheApplicationAndStopsAtTheEdges) {
  Rows(20, 100);
  Grid->DragScrollOptions()->SetActive(true);
  bool allow = false;
  int asked = 0;
  Grid->OnDragScroll = [&](TObject*, int, int, TDragScrollDirection& dir, bool& canScroll) {
    ++asked;
    canScroll = allow;
    dir >> dsdLeft;  // the application narrows the direction
  };
  Grid->SetTopRow(2);
  Grid->SetLeftCol(3);
  Grid->DragScrollOver(10, 10, dsDragEnter);
  Tick(1000);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Grid->TopRow(), 2);
  allow = true;
  Tick(250);
  EXPECT_EQ(Grid->TopRow(), 1);
  EXPECT_EQ(Grid->LeftCol(), 3);
  Tick(250);
  EXPECT_EQ(Grid->TopRow(), 1);
  // Not active: the next tick frees the timer.
  Grid->DragScrollOptions()->SetActive(false);
  Tick(250);
  EXPECT_FALSE(Grid->DragScrollTimerActive());
}

TEST_F(GridScroll, TheSteppedScrollMovesOnceEveryTenMilliseconds) {
  Rows(4, 200);
  Grid->StartStepScroll(2, 5);
  Tick(30);
  EXPECT_EQ(Grid->TopRow(), 7);
  Tick(100);
  EXPECT_EQ(Grid->TopRow(), 11);
  Check();
}

}  // namespace
}  // namespace advgridtest

namespace advgridtest {
namespace {

TEST_F(GridScroll, RowsThatFitShowNoBarsWithAFloatingFooterToo) {
  Rows(3, 4);
  EXPECT_FALSE(BarShown(Grid->Handle(), SB_VERT));
  EXPECT_FALSE(BarShown(Grid->Handle(), SB_HORZ));
  Grid->SetFixedFooters(1);
  Grid->FloatingFooter()->SetVisible(true);
  RunScript();
  EXPECT_FALSE(BarShown(Grid->Handle(), SB_VERT));
  EXPECT_FALSE(BarShown(Grid->Handle(), SB_HORZ));
  Grid->SetRowCount(5);
  RunScript();
  EXPECT_FALSE(BarShown(Grid->Handle(), SB_VERT)) << "rows added later";
  Check();
}

}  // namespace
}  // namespace advgridtest
