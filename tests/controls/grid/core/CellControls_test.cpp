// Scroll-bar cells: their range and position, the shared bar that follows the pointer onto
// them, its scroll requests moving the cell's text, and the bar's picture in the cells it does
// not stand over.
#include <string>
#include <vector>

#include "platform/ui/StdCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class CellScrollBars : public TAdvGridTest {
 public:
  CellScrollBars() {
    Fill(4, 8);
    Grid->SetDefaultColWidth(110);
    Grid->SetDefaultRowHeight(40);
    RunScript();
  }
  // A scroll-bar cell of page 40 over a text 300 pixels long, scrolled to position.
  TCellGraphic* MakeScrollCell(int col, int row, int position, int page = 40, int maximum = 300) {
    TCellGraphic* g = Grid->CreateCellGraphic(col, row);
    g->CellType = TCellType::ctScrollbar;
    g->CellBoolean = true;
    g->CellIndex = position;
    g->CellAngle = page;
    g->CellErrFrom = maximum;
    return g;
  }
  // The pointer onto a cell, from the top-left fixed cell so that it moves.
  void PointAt(int col, int row) {
    const TRect r = Grid->CellRect(col, row);
    InjectMouseMove(Grid->ClientToScreen({5, 5}));
    InjectMouseMove(Grid->ClientToScreen({r.Left + 10, r.Top + 10}));
    RunScript();
  }
  std::vector<std::string> Scrolled;
  void NoteScrolls() {
    Grid->OnScrollCell = [this](TObject*, int col, int row, int max, int min, int& pos) {
      Scrolled.push_back(std::to_string(col) + "," + std::to_string(row) + " " +
                         std::to_string(min) + ".." + std::to_string(max) + " @" +
                         std::to_string(pos));
    };
  }
};

TEST_F(CellScrollBars, OnlyScrollBarCellsHaveARangeAndAPosition) {
  MakeScrollCell(2, 3, 25);
  EXPECT_TRUE(Grid->HasScrollBar(2, 3));
  EXPECT_TRUE(Grid->GetScrollBarVisible(2, 3));
  EXPECT_EQ(Grid->GetScrollBarPosition(2, 3), 25);
  EXPECT_EQ(Grid->GetScrollBarRange(2, 3), TPoint(40, 300));
  Grid->SetScrollBarRange(2, 3, 60, 500);
  EXPECT_EQ(Grid->GetScrollBarRange(2, 3), TPoint(60, 500));
  // A plain cell and a progress cell answer "not one" and take nothing.
  Grid->CreateCellGraphic(1, 3)->CellType = TCellType::ctProgress;
  for (int col : {1, 3}) {
    SCOPED_TRACE(col);
    EXPECT_FALSE(Grid->GetScrollBarVisible(col, 3));
    EXPECT_EQ(Grid->GetScrollBarPosition(col, 3), -1);
    EXPECT_EQ(Grid->GetScrollBarRange(col, 3), TPoint(-1, -1));
    Grid->SetScrollBarRange(col, 3, 60, 500);
    EXPECT_EQ(Grid->GetScrollBarRange(col, 3), TPoint(-1, -1));
  }
  EXPECT_EQ(Grid->GetCellType(1, 3), TCellType::ctProgress);
}

TEST_F(CellScrollBars, TheCellControlHookSizesTheRangeToTheRowAndTheWrappedText) {
  MakeScrollCell(1, 2, 0, 0, 0);
  Grid->SetCells(1, 2, u"Прв ред со подолг текст што се прекршува во повеќе редови "
                       u"додека не стане повисок од самата ќелија");
  Grid->UpdateCellControl(1, 2);
  const TPoint range = Grid->GetScrollBarRange(1, 2);
  EXPECT_EQ(range.X, 40);
  EXPECT_EQ(range.Y, Grid->GetCellTextExtent(1, 2, true).cy);
  EXPECT_GT(range.Y, 40);
  // Without the visible flag the hook leaves the cell alone.
  Grid->GetCellGraphic(1, 2)->CellBoolean = false;
  Grid->SetScrollBarRange(1, 2, 5, 6);
  Grid->UpdateCellControl(1, 2);
  EXPECT_EQ(Grid->GetScrollBarRange(1, 2), TPoint(5, 6));
}

// The range follows the row's height, the cell's text and its column's width (the wrap), in the
// cell and in the bar standing over it; a cell that shows no bar keeps the range it was given.
TEST_F(CellScrollBars, TheRangeFollowsTheRowHeightTheTextAndTheWrap) {
  const String longText = u"Прв ред со подолг текст што се прекршува во повеќе редови додека не "
                          u"стане повисок од самата ќелија, па уште малку за секој случај";
  MakeScrollCell(1, 2, 0, 0, 0);
  MakeScrollCell(2, 2, 0, 15, 25)->CellBoolean = false;
  Grid->SetCellText(1, 2, u"кратко");
  Grid->SetCellText(2, 2, longText);
  const int shortHeight = Grid->GetScrollBarRange(1, 2).Y;
  EXPECT_EQ(Grid->GetScrollBarRange(1, 2).X, 40);
  EXPECT_GT(shortHeight, 0);
  EXPECT_LT(shortHeight, 40);

  Grid->SetCellText(1, 2, longText);
  const int longHeight = Grid->GetScrollBarRange(1, 2).Y;
  EXPECT_EQ(longHeight, Grid->GetCellTextExtent(1, 2, true).cy);
  EXPECT_GT(longHeight, 40);
  PointAt(1, 2);
  TScrollBar* bar = Grid->CellScrollBar();
  ASSERT_TRUE(bar->Visible());
  EXPECT_EQ(bar->PageSize(), 40);
  EXPECT_EQ(bar->Max(), longHeight);

  // A taller row: a longer page, here and on the bar over the cell.
  Grid->SetRowHeights(2, 70);
  RunScript();
  EXPECT_EQ(Grid->GetScrollBarRange(1, 2), TPoint(70, longHeight));
  EXPECT_EQ(bar->PageSize(), 70);
  // A wider column wraps the text into fewer lines.
  Grid->SetColWidths(1, 400);
  RunScript();
  const int wideHeight = Grid->GetScrollBarRange(1, 2).Y;
  EXPECT_LT(wideHeight, longHeight);
  EXPECT_EQ(wideHeight, Grid->GetCellTextExtent(1, 2, true).cy);
  // The text fits the row again: the bar goes.
  Grid->SetCellText(1, 2, u"кратко");
  RunScript();
  EXPECT_EQ(Grid->GetScrollBarRange(1, 2), TPoint(70, shortHeight));
  EXPECT_FALSE(bar->Visible());
  // The cell whose bar is switched off kept its own range through all of it.
  EXPECT_EQ(Grid->GetScrollBarRange(2, 2), TPoint(15, 25));
}

TEST_F(CellScrollBars, TheBarStandsOverTheScrollBarCellUnderThePointer) {
  MakeScrollCell(2, 3, 30);
  MakeScrollCell(2, 5, 0, 40, 40);  // the text fits: no bar
  PointAt(2, 3);
  TScrollBar* bar = Grid->CellScrollBar();
  ASSERT_TRUE(bar->Visible());
  const TRect cell = Grid->CellRect(2, 3);
  const int line = Grid->GridLineWidth();
  EXPECT_EQ(bar->BoundsRect(),
            TRect(cell.Right - 17 - line, cell.Top + line, cell.Right - line, cell.Bottom - line));
  EXPECT_EQ(bar->Position(), 30);
  EXPECT_EQ(bar->PageSize(), 40);
  EXPECT_EQ(bar->Max(), 300);
  EXPECT_EQ(Grid->CellScrollBarCell(), TPoint(2, 3));
  for (TPoint other : {TPoint(1, 3), TPoint(2, 5)}) {
    PointAt(other.X, other.Y);
    EXPECT_FALSE(bar->Visible()) << other.X << "," << other.Y;
  }
  // A wheel turn takes it away too.
  PointAt(2, 3);
  ASSERT_TRUE(bar->Visible());
  Grid->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<uint16_t>(-120)),
                PointToLParam(CenterOf(Grid)));
  EXPECT_FALSE(bar->Visible());
}

TEST_F(CellScrollBars, TheBarGoesWithItsCellWhenTheGridScrolls) {
  Fill(4, 30);
  RunScript();
  MakeScrollCell(1, 4, 0);
  // A text longer than the cell: the range it is measured to on scrolling still needs the bar.
  Grid->SetCellText(1, 4, u"Прв ред со подолг текст што се прекршува во повеќе редови додека "
                          u"не стане повисок од самата ќелија, па уште малку за секој случај");
  PointAt(1, 4);
  TScrollBar* bar = Grid->CellScrollBar();
  ASSERT_TRUE(bar->Visible());
  const int line = Grid->GridLineWidth();
  Grid->SetTopRow(3);
  RunScript();
  ASSERT_TRUE(bar->Visible());
  EXPECT_EQ(bar->Top(), Grid->CellRect(1, 4).Top + line);
  EXPECT_EQ(Grid->CellScrollBarCell(), TPoint(1, 4));
  // Scrolled out of view: the bar goes, and does not come back over another cell.
  Grid->SetTopRow(8);
  RunScript();
  EXPECT_FALSE(bar->Visible());
  Grid->SetTopRow(1);
  RunScript();
  EXPECT_FALSE(bar->Visible());
}

// A cell out of view when its column was widened takes the new wrap once a real scroll (the
// wheel over the grid) brings it into view.
TEST_F(CellScrollBars, ACellScrolledIntoViewAfterASizeChangeShowsItsTrueRange) {
  Fill(4, 30);
  RunScript();
  MakeScrollCell(1, 25, 0, 0, 0);
  Grid->SetCellText(1, 25, u"Прв ред со подолг текст што се прекршува во повеќе редови додека "
                           u"не стане повисок од самата ќелија, па уште малку за секој случај");
  const int narrowHeight = Grid->GetScrollBarRange(1, 25).Y;
  ASSERT_GT(narrowHeight, 40);
  ASSERT_TRUE(IsRectEmpty(Grid->CellRect(1, 25)));
  Grid->SetColWidths(1, 400);
  RunScript();
  const int wideHeight = Grid->GetCellTextExtent(1, 25, true).cy;
  ASSERT_LT(wideHeight, narrowHeight);
  for (int turn = 0; turn < 12 && IsRectEmpty(Grid->CellRect(1, 25)); ++turn) {
    InjectMouseWheel(-120, Grid->ClientToScreen(CenterOf(Grid)));
    RunScript();
  }
  ASSERT_FALSE(IsRectEmpty(Grid->CellRect(1, 25)));
  EXPECT_EQ(Grid->GetScrollBarRange(1, 25), TPoint(40, wideHeight));
}

TEST_F(CellScrollBars, TheBarsRequestsScrollTheCellsTextByItsOwnSteps) {
  const struct {
    const char* Name;
    int Start;
    int Code;
    int Track;
    int Position;  // where the cell ends; equal to Start when nothing moved
  } cases[] = {
      {"line down", 50, SB_LINEDOWN, 0, 60},
      {"line up", 50, SB_LINEUP, 0, 40},
      {"line up at the top", 0, SB_LINEUP, 0, 0},
      {"page down", 50, SB_PAGEDOWN, 0, 150},
      {"page up past the top stops there", 50, SB_PAGEUP, 0, 0},
      // The last position shows the last page: 300 - 40 + 1.
      {"page down past the end stops there", 200, SB_PAGEDOWN, 0, 261},
      {"thumb track", 50, SB_THUMBTRACK, 120, 120},
      {"end of scroll", 50, SB_ENDSCROLL, 0, 50},
  };
  NoteScrolls();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Scrolled.clear();
    TCellGraphic* g = MakeScrollCell(2, 3, c.Start);
    Grid->HideCellScrollBar();
    PointAt(2, 3);
    TScrollBar* bar = Grid->CellScrollBar();
    ASSERT_TRUE(bar->Visible());
    const int top = Grid->TopRow();
    const LRESULT result =
        Grid->Perform(WM_VSCROLL, MAKEWPARAM(static_cast<uint32_t>(c.Code), static_cast<uint16_t>(c.Track)),
                      reinterpret_cast<LPARAM>(bar->Handle()));
    EXPECT_EQ(g->CellIndex, c.Position);
    EXPECT_EQ(bar->Position(), c.Position);
    EXPECT_EQ(result, c.Position != c.Start ? 1 : 0);
    std::vector<std::string> want;
    if (c.Position != c.Start) want.push_back("2,3 0..300 @" + std::to_string(c.Position));
    EXPECT_EQ(Scrolled, want);
    // The grid itself did not scroll.
    EXPECT_EQ(Grid->TopRow(), top);
  }
}

TEST_F(CellScrollBars, ClickingTheBarsArrowScrollsTheCell) {
  NoteScrolls();
  TCellGraphic* g = MakeScrollCell(1, 2, 0);
  PointAt(1, 2);
  TScrollBar* bar = Grid->CellScrollBar();
  ASSERT_TRUE(bar->Visible());
  const TRect down = bar->ArrowRect(false);
  ClickAt(bar->ClientToScreen({(down.Left + down.Right) / 2, (down.Top + down.Bottom) / 2}));
  RunScript();
  EXPECT_EQ(g->CellIndex, 10);
  EXPECT_EQ(bar->Position(), 10);
  EXPECT_EQ(Scrolled, std::vector<std::string>{"1,2 0..300 @10"});
}

TEST_F(CellScrollBars, PaintingShowsTheBarInEveryLongCellAndLeavesTheLiveBarAlone) {
  Grid->SetColor(clWhite);
  MakeScrollCell(1, 2, 0);
  MakeScrollCell(3, 2, 30);
  PointAt(3, 2);
  TScrollBar* bar = Grid->CellScrollBar();
  ASSERT_TRUE(bar->Visible());
  const TRect live = bar->BoundsRect();
  Grid->Invalidate();
  RunScript();
  // Painting cell (1, 2) at position 0 did not move or resize the bar over (3, 2).
  EXPECT_EQ(bar->Position(), 30);
  EXPECT_EQ(bar->BoundsRect(), live);
  EXPECT_EQ(bar->Max(), 300);
  auto pixel = [&](int col, int row, int fromRight) {
    const TRect r = Grid->CellRect(col, row);
    TRect window;
    GetWindowRect(Form->Handle(), &window);
    const TPoint s = Grid->ClientToScreen({r.Right - fromRight, r.Top + r.Height() / 2});
    return Script().ShownPixel(Form->Handle(), s.X - window.Left, s.Y - window.Top) & 0xFFFFFF;
  };
  const uint32_t white = static_cast<uint32_t>(ColorToRGB(clWhite)) & 0xFFFFFF;
  // The bar's picture in the long cell's right edge; none in a plain cell of the same row.
  EXPECT_NE(pixel(1, 2, 3), white);
  EXPECT_EQ(pixel(2, 2, 3), white);
}

// --- Interface cells ------------------------------------------------------------------------------

// An object that fills its rectangle and notes how it was asked to draw.
class TFillingCell : public TObject, public ICellGraphic {
 public:
  TFillingCell(int width, int height, bool background, TColor color)
      : FWidth(width), FHeight(height), FBackground(background), FColor(color) {}
  void Draw(TCanvas* canvas, const TRect& rect, TZozIvozedOrer* grid, bool selected, int row,
            int col) override {
    Calls.push_back({rect, grid, selected, row, col});
    canvas->Brush()->SetColor(FColor);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(rect);
  }
  int GetWidth() override { return FWidth; }
  int GetHeight() override { return FHeight; }
  bool IsBackground() override { return FBackground; }
  struct TCall {
    TRect Rect;
    TZozIvozedOrer* Grid;
    bool Selected;
    int Row, Col;
  };
  std::vector<TCall> Calls;

 private:
  int FWidth, FHeight;
  bool FBackground;
  TColor FColor;
};

class InterfaceCells : public CellScrollBars {
 public:
  TFillingCell* MakeInterfaceCell(int col, int row, int width, int height, bool background,
                                  TColor color = clYellow) {
    TCellGraphic* g = Grid->CreateCellGraphic(col, row);
    g->CellType = TCellType::ctInterface;
    auto* object = new TFillingCell(width, height, background, color);
    g->CellObject = std::unique_ptr<ICellGraphic>(object);
    return object;
  }
  // How many pixels of the display cell show exactly this colour.
  int CountColor(int col, int row, TColor color) {
    const TRect r = Grid->CellRect(col, row);
    TRect window;
    GetWindowRect(Form->Handle(), &window);
    // The screen's pixels are red, green, blue from the high byte down; a colour the other way.
    const uint32_t rgb = static_cast<uint32_t>(ColorToRGB(color));
    const uint32_t want = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    int count = 0;
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
      for (int x = r.Left + 1; x < r.Right - 1; ++x) {
        const TPoint s = Grid->ClientToScreen({x, y});
        count += (Script().ShownPixel(Form->Handle(), s.X - window.Left, s.Y - window.Top) &
                  0xFFFFFF) == want;
      }
    return count;
  }
};

TEST_F(InterfaceCells, AnInterfaceCellTakesItsObjectsSizeOrTheCellsForASideLeftAtZero) {
  const struct {
    const char* Name;
    int Width, Height;
  } cases[] = {{"both given", 30, 12}, {"width from the cell", 0, 12}, {"both from the cell", 0, 0}};
  Grid->MergeCells(1, 2, 2, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeInterfaceCell(1, 2, c.Width, c.Height, false);
    MakeInterfaceCell(3, 4, c.Width, c.Height, false);
    const TRect cell = Grid->CellRect(3, 4);
    EXPECT_EQ(Grid->CalcCellSize(3, 4, 0),
              TPoint(c.Width ? c.Width : cell.Width(), c.Height ? c.Height : cell.Height()));
    // Fitted into an area, a side left at 0 is the whole merged cell's.
    const TRect merged = Grid->GetMergedCellRect(1, 2);
    EXPECT_EQ(Grid->CalcCellSizeInArea(1, 2, merged),
              TPoint(c.Width ? c.Width : merged.Width(), c.Height ? c.Height : merged.Height()));
  }
  EXPECT_EQ(Grid->GetCellInterface(2, 5), nullptr);
}

TEST_F(InterfaceCells, ABackgroundObjectIsDrawnUnderTheTextAndAnotherOverIt) {
  Grid->SetColor(clWhite);
  Grid->Font()->SetColor(clBlack);
  Grid->SetCells(1, 2, u"ЖЖЖЖЖЖ");
  Grid->SetCells(2, 2, u"ЖЖЖЖЖЖ");
  TFillingCell* under = MakeInterfaceCell(1, 2, 0, 0, true, clYellow);
  TFillingCell* over = MakeInterfaceCell(2, 2, 0, 0, false, clYellow);
  Grid->FocusCell(1, 5);
  Grid->Invalidate();
  RunScript();
  // Under: the text stays readable on the fill; over: the fill hides the text.
  EXPECT_GT(CountColor(1, 2, clYellow), 0);
  EXPECT_GT(CountColor(1, 2, clBlack), 0);
  EXPECT_EQ(CountColor(2, 2, clBlack), 0);
  EXPECT_GT(CountColor(2, 2, clYellow), 0);
  ASSERT_FALSE(under->Calls.empty());
  ASSERT_FALSE(over->Calls.empty());
  const TFillingCell::TCall& call = under->Calls.back();
  EXPECT_EQ(call.Grid, Grid);
  EXPECT_EQ(call.Row, 2);
  EXPECT_EQ(call.Col, 1);
  EXPECT_FALSE(call.Selected);
  // Each is drawn once a paint, in one pass only.
  const size_t before = under->Calls.size() + over->Calls.size();
  Grid->Invalidate();
  RunScript();
  EXPECT_EQ(under->Calls.size() + over->Calls.size(), before + 2);
}

}  // namespace
}  // namespace advgridtest
