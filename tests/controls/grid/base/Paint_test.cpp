// The base grid's painting, seen through the drawing calls of its window.
#include "tests/controls/grid/base/BaseGridTestSupport.h"

#include <algorithm>
#include <map>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinApi.h"

using namespace basegridtest;

namespace {

// The log and the grid's own record of content calls complement each other: the log shows what
// reached the window, and Contents shows for which cell it was drawn. PaintAll empties both first,
// so a test can paint repeatedly and judge each painting alone.
class BaseGridPaintTest : public TBaseGridTest {
 public:
  // Paints the whole grid once and keeps what was drawn.
  void PaintAll() {
    Log.Clear();
    Grid->Contents.clear();
    Grid->ContentRects.clear();
    // The log is attached only around Update, which paints at once instead of waiting for the
    // message loop. Detaching it afterwards keeps later painting out of the results and leaves the
    // window no pointer to a log that is gone.
    SetWindowPaintLog(Grid->Handle(), &Log);
    Grid->Invalidate();
    Grid->Update();
    SetWindowPaintLog(Grid->Handle(), nullptr);
  }
  int ContentsOf(int c, int r) const {
    std::string key = std::to_string(c) + "," + std::to_string(r);
    return static_cast<int>(std::count(Grid->Contents.begin(), Grid->Contents.end(), key));
  }
  // The fill that covers exactly this rectangle.
  const TDrawingCall* FillOf(const TRect& r) const {
    // The result points into the log, so it is valid only until the next PaintAll clears it. It is
    // null when no fill matches exactly.
    for (const TDrawingCall& call : Log.Calls())
      if (call.Name == "FillRect" && call.ArgRect() == r) return &call;
    return nullptr;
  }
  TDrawingLog Log;
};

// Painting the range from a covered cell matters when its base cell is out of view, but doing so
// from all nine cells would be waste. Content is reported under the base cell in either case,
// which is why 2,2 counts 2 and the covered cells 0. The second painting gives 2 again, so the
// limit holds for one pass and is not carried over.
TEST_F(BaseGridPaintTest, AMergedRangeIsPaintedAtMostTwicePerPass) {
  Grid->MergeCells(2, 2, 3, 3);
  int pass = Grid->PaintPass();
  PaintAll();
  EXPECT_EQ(Grid->PaintPass(), pass + 1);
  EXPECT_EQ(ContentsOf(2, 2), 2) << "by its base cell and by its first covered cell";
  for (int r = 2; r <= 4; ++r)
    for (int c = 2; c <= 4; ++c)
      if (c != 2 || r != 2) {
        EXPECT_EQ(ContentsOf(c, r), 0) << c << "," << r;
      }
  ASSERT_FALSE(Grid->ContentRects.empty());
  // The content of the range fills the whole rectangle, less the lines.
  EXPECT_NE(FillOf(Rect(100, 40, 250, 100)), nullptr) << Log.Dump();
  PaintAll();
  EXPECT_EQ(ContentsOf(2, 2), 2) << "the next pass paints it again";
}

// Scrolling to row 5 brings row 11 into the 200 pixel high window, at y 140. From the top only
// rows up to 9 would show and the test would have nothing to look at, which the check for an empty
// rectangle guards against.
TEST_F(BaseGridPaintTest, TheHiddenFooterRowIsAPlainRectangle) {
  Grid->SetHideLastRow(true);
  Grid->SetTopRow(5);
  PaintAll();
  for (int c = 0; c < 8; ++c) EXPECT_EQ(ContentsOf(c, 11), 0);
  TRect footer = Grid->CellRect(1, 11);
  ASSERT_FALSE(footer.Right <= footer.Left);
  bool found = false;
  for (const TDrawingCall& call : Log.Named("Rectangle"))
    if (call.ArgRect() == footer) {
      found = true;
      EXPECT_EQ(call.BrushColor, ColorToRGB(Grid->Color()));
      EXPECT_EQ(call.PenColor, ColorToRGB(Grid->Color()));
    }
  EXPECT_TRUE(found) << Log.Dump();
  // The arguments of a line are x1, y1, x2, y2, so 1 and 3 are the heights of its ends. Lines on
  // the footer's edge are allowed.
  for (const TDrawingCall& call : Log.Named("LineTo"))
    EXPECT_FALSE(call.Args[1] > footer.Top && call.Args[1] < footer.Bottom &&
                 call.Args[3] > footer.Top && call.Args[3] < footer.Bottom)
        << "no line inside the footer";
}

// The range covers columns 1..3. With column 2 scrolled to x 50, its base column starts at 0,
// under the fixed column, and the range spans 0..150. Only that fill needs a clip region, and its
// box must begin at 50 or later.
TEST_F(BaseGridPaintTest, OnlyCellsReachingUnderTheFixedAreaAreClipped) {
  Grid->MergeCells(1, 3, 3, 2);
  Grid->SetLeftCol(2);  // the range's base column scrolls under the fixed column
  PaintAll();
  bool rangeClipped = false;
  for (const TDrawingCall& call : Log.Named("FillRect")) {
    TRect r = call.ArgRect();
    if (r == Rect(0, 60, 150, 100)) {
      rangeClipped = true;
      EXPECT_TRUE(call.Clipped);
      EXPECT_GE(call.ClipBox.Left, 50) << "cut at the fixed column's edge";
    } else if (r.Right <= 50) {
      EXPECT_FALSE(call.Clipped) << "a fixed cell is never clipped";
    } else if (r.Left >= 50 && r.Top >= 20) {
      EXPECT_FALSE(call.Clipped) << "nor a cell in the scrolled part";
    }
  }
  EXPECT_TRUE(rangeClipped) << Log.Dump();
}

// A merged range scrolled partly under the fixed column never paints over it, whichever side the
// fixed column stands on: the fixed cell beside the range shows as the fixed cell of a row
// without a range does.
TEST(BaseGridPaintClip, AMergedRangeScrolledUnderTheFixedColumnLeavesItAlone) {
  // Both directions need a grid of their own, so the fixture is built by hand inside the loop.
  // TestBody has to be overridden because it is pure virtual in the test framework's base class.
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    struct TCase : TBaseGridTest {
      void TestBody() override {}
    } t;
    t.Grid->SetBiDiMode(rightToLeft ? bdRightToLeft : bdLeftToRight);
    t.Grid->SetColor(clRed);
    t.Grid->MergeCells(1, 3, 3, 2);
    t.Grid->SetLeftCol(2);  // the range's base column scrolls under the fixed column
    t.Grid->Invalidate();
    t.Grid->Update();
    const TRect beside = t.Grid->CellRect(0, 3), plain = t.Grid->CellRect(0, 6);
    ASSERT_FALSE(IsRectEmpty(beside));
    HDC dc = GetDC(t.Grid->Handle());
    // Distances are taken from the outer edge of the fixed column, which is its left side or,
    // mirrored, its right side. The values 2 and 5 lie near that edge and 47 near the scrolled
    // cells.
    for (const int dx : {2, 5, 47}) {
      const int x = rightToLeft ? beside.Right - dx : beside.Left + dx;
      EXPECT_EQ(GetPixel(dc, x, beside.Top + 2), GetPixel(dc, x, plain.Top + 2)) << "x " << x;
      // Two pixels below the cell is the next row: row 4, still beside the range, against row 7.
      // Both rows of the range are compared this way.
      EXPECT_EQ(GetPixel(dc, x, beside.Bottom + 2), GetPixel(dc, x, plain.Bottom + 2)) << "x " << x;
    }
    ReleaseDC(t.Grid->Handle(), dc);
  }
}

// Lines are drawn inside the cell, so its size does not change with the line width. For the cell
// 100..150 by 40..60 an offset of 2 puts the lower line at 60 - 2 = 58 and the right one at 150 -
// 2 = 148. The content shrinks by 3 on each side, to 103..147 by 43..57.
TEST_F(BaseGridPaintTest, GridLinesInsideTheCells) {
  Grid->SetGridLineWidth(3);
  Grid->SetGridLineColor(clTeal);
  Grid->SetGridFixedLineColor(clMaroon);
  EXPECT_EQ(Grid->TObjStringGrid::GridLineWidth(), 0) << "the class library's lines stay off";
  PaintAll();
  // Normal cell (2,2) at (100,40)-(150,60): lines offset by (3 + 1) div 2 = 2.
  auto hasLine = [&](int x1, int y1, int x2, int y2, TColor color) {
    // The log holds plain RGB values, so the named colour is converted before the comparison.
    for (const TDrawingCall& call : Log.Named("LineTo"))
      if (call.Args == std::vector<int32_t>{x1, y1, x2, y2} && call.PenColor == ColorToRGB(color))
        return true;
    return false;
  };
  EXPECT_TRUE(hasLine(99, 58, 149, 58, clTeal)) << Log.Dump();
  EXPECT_TRUE(hasLine(148, 58, 148, 38, clTeal));
  // Fixed cell (2,0) at (100,0)-(150,20): one pixel in.
  EXPECT_TRUE(hasLine(100, 19, 150, 19, clMaroon));
  EXPECT_TRUE(hasLine(149, 19, 149, -1, clMaroon));
  // Content: a normal cell shrinks by the line width, a fixed cell loses 1 right and 2 below.
  for (size_t i = 0; i < Grid->Contents.size(); ++i) {
    // Both vectors are filled by the same call, so one index gives a cell and its rectangle.
    if (Grid->Contents[i] == "2,2") {
      EXPECT_EQ(Grid->ContentRects[i], Rect(103, 43, 147, 57));
    }
    if (Grid->Contents[i] == "2,0") {
      EXPECT_EQ(Grid->ContentRects[i], Rect(100, 0, 149, 18));
    }
  }
}

// Row 3 is the current row and row 5 the hover row, with 2,3 as the current cell. The selected
// look wins over the active row colour as long as the selection is shown, and fixed cells stay out
// of both colours by default.
TEST_F(BaseGridPaintTest, ActiveAndHoverRowColours) {
  Grid->SetColor(clWhite);
  Grid->SetActiveRowShow(true);
  Grid->SetActiveRowColor(clYellow);
  Grid->SetCol(2);
  Grid->SetRow(3);
  Grid->SetHoverRow(true);
  Grid->SetHoverRowColor(clLime);
  Grid->SetHoverRowIndex(5);
  PaintAll();
  auto fill = [&](int c, int r) -> COLORREF {
    const TDrawingCall* call = FillOf(Grid->CellRect(c, r));
    // A missing fill gives CLR_INVALID, which equals none of the expected colours, so the check
    // fails instead of reading a null pointer.
    return call ? call->BrushColor : CLR_INVALID;
  };
  EXPECT_EQ(fill(1, 3), ColorToRGB(clYellow)) << "a scrollable cell of the current row";
  EXPECT_EQ(fill(4, 3), ColorToRGB(clYellow));
  EXPECT_EQ(fill(2, 3), ColorToRGB(clHighlight)) << "the current cell keeps its selected look";
  EXPECT_EQ(fill(0, 3), ColorToRGB(Grid->FixedColor())) << "the fixed cell is not in the row";
  EXPECT_EQ(fill(3, 5), ColorToRGB(clLime));
  EXPECT_EQ(fill(3, 4), ColorToRGB(clWhite));

  Grid->SetShowSelection(false);
  PaintAll();
  EXPECT_EQ(fill(2, 3), ColorToRGB(clYellow)) << "without the selection look";

  // A selected cell of the hover row takes the hover colour only while hcSelected is in the set.
  Grid->SetShowSelection(true);
  // The active row is switched off and the hover row moved onto row 3, so that only the hover
  // colour and the selection compete for the current cell.
  Grid->SetActiveRowShow(false);
  Grid->SetHoverRowIndex(3);
  PaintAll();
  EXPECT_EQ(fill(2, 3), ColorToRGB(clLime));
  EXPECT_NE(fill(0, 3), ColorToRGB(clLime)) << "fixed cells only with hcFixed";
  // This set leaves out hcSelected and adds hcFixed, which reverses both results: the selected
  // cell returns to its highlight and the fixed cell takes the hover colour.
  Grid->SetHoverRowCells(THoverRowCells{THoverRowCell::hcNormal, THoverRowCell::hcFixed});
  PaintAll();
  EXPECT_EQ(fill(2, 3), ColorToRGB(clHighlight));
  EXPECT_EQ(fill(0, 3), ColorToRGB(clLime));
  EXPECT_EQ(fill(4, 3), ColorToRGB(clLime));
}

// A selection of several cells is drawn as one rounded box, so only its first cell has rounded
// left corners and only its last has rounded right ones. In between the border runs straight
// through the corner pixel. For columns 2..5 that means column 2 is rounded left, 5 right, and 3
// and 4 not at all.
TEST_F(BaseGridPaintTest, RoundedSelectionEndsFollowTheSelectedColumns) {
  Grid->SetColor(clWhite);
  Grid->SetSelectionStyle(1);
  Grid->SetOptions(Grid->Options() + TGridOptions{goRangeSelect, goDrawFocusSelected});
  TColor border = 0x00FDDE99;
  // Where the box of each cell has an outer corner (the grid's colour) and where it runs on.
  struct Case {
    const char* Name;
    TGridRect Selection;
    int Col;
    bool LeftCorner, RightCorner;
  } cases[] = {
      {"single cell", {3, 3, 3, 3}, 3, true, true},
      {"left end", {2, 3, 5, 3}, 2, true, false},
      {"middle", {2, 3, 5, 3}, 3, false, false},
      {"middle too", {2, 3, 5, 3}, 4, false, false},
      {"right end", {2, 3, 5, 3}, 5, false, true},
  };
  for (const Case& c : cases) {
    Grid->SetSelection(c.Selection);
    TBitmap bitmap(50, 20);
    // Black is neither the grid's colour nor the border's, so a pixel the grid left untouched
    // cannot pass for a rounded corner.
    bitmap.Canvas()->Brush()->SetColor(clBlack);
    bitmap.Canvas()->FillRect(Rect(0, 0, 50, 20));
    Grid->PaintCellOnCanvas(bitmap.Canvas(), c.Col, 3, Rect(0, 0, 50, 20),
                            TGridDrawState{gdSelected});
    TColor left = bitmap.Canvas()->Pixels(0, 0);
    TColor right = bitmap.Canvas()->Pixels(48, 0);
    EXPECT_EQ(left == clWhite, c.LeftCorner) << c.Name << ": " << left;
    EXPECT_EQ(right == clWhite, c.RightCorner) << c.Name << ": " << right;
    if (!c.LeftCorner) {
      EXPECT_EQ(left, border) << c.Name;
    }
  }
}

// PaintCellOnCanvas with a selected state uses the active row colour even though ActiveRowShow was
// not turned on, and it draws the background without calling DrawCellContent.
TEST_F(BaseGridPaintTest, ACellPaintedElsewhereTakesTheActiveRowColoursAndNoText) {
  Grid->SetActiveRowColor(clFuchsia);
  TBitmap bitmap(60, 30);
  TDrawingLog log;
  // The log is bound to the bitmap's device context here, not to the window, and is taken off
  // again before the pixels are read.
  SetDrawingLog(bitmap.Canvas()->Handle(), &log);
  Grid->PaintCellOnCanvas(bitmap.Canvas(), 2, 2, Rect(0, 0, 50, 20), TGridDrawState{gdSelected});
  SetDrawingLog(bitmap.Canvas()->Handle(), nullptr);
  EXPECT_TRUE(Grid->Contents.empty());
  EXPECT_TRUE(log.Named("DrawText").empty());
  std::vector<TDrawingCall> fills = log.Named("FillRect");
  ASSERT_FALSE(fills.empty()) << log.Dump();
  EXPECT_EQ(fills[0].ArgRect(), Rect(0, 0, 50, 20));
  EXPECT_EQ(fills[0].BrushColor, ColorToRGB(clFuchsia));
  // The pixel is read back besides the logged call, since a fill can be logged and still be
  // clipped away.
  EXPECT_EQ(bitmap.Canvas()->Pixels(25, 10), clFuchsia) << "nothing of it is cut away";
}

}  // namespace
