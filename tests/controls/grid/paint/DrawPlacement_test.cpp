// Where special cell content lands: the node box, which the raised looks move one pixel right in
// a fixed column, and a rotated header's sort arrow, which stands at the cell's far side in
// reading order, its right side or, read from the right, its left side.
#include <algorithm>

#include "platform/gdi/DrawingLog.h"
#include "platform/rtl/NumberText.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class GridDrawPlacement : public TAdvGridTest {
 public:
  void PaintAll() {
    Log.Clear();
    SetWindowPaintLog(Grid->Handle(), &Log);
    Grid->Invalidate();
    Grid->Update();
    SetWindowPaintLog(Grid->Handle(), nullptr);
  }
  TDrawingLog Log;
};

class GridDrawPlacementCase : public GridDrawPlacement {
  void TestBody() override {}
};

// The node box's edge in a node row, found by its 8-pixel square in the drawing log.
int NodeBoxLeft(const TDrawingLog& log, const TRect& cell) {
  for (const TDrawingCall& call : log.Named("DrawEdge")) {
    const TRect r = call.ArgRect();
    if (r.Width() == 8 && r.Height() == 8 && r.Top >= cell.Top && r.Bottom <= cell.Bottom &&
        r.Left >= cell.Left && r.Right <= cell.Right)
      return r.Left;
  }
  return -1;
}

// Where a node row's box is drawn in column 0 under a look.
int NodeBoxLeftUnder(TGridLook look, bool fixedColumn, bool flat, int* expectedClassic = nullptr) {
  GridDrawPlacementCase t;
  TZozIvozedOrer* g = t.Grid;
  t.Fill(3, 6);
  g->SetLook(look);
  g->SetFlat(flat);
  g->SetFixedCols(fixedColumn ? 1 : 0);
  g->CellNode()->SetNodeType(TNodeType::cn3D);
  g->AddNode(2, 3);
  EXPECT_EQ(g->FixedCols(), fixedColumn ? 1 : 0);
  t.PaintAll();
  const TRect cell = g->CellRect(0, 2);
  // Four pixels right of the box's start, the row indent - NodeIndent / 2 - 4.
  if (expectedClassic)
    *expectedClassic = cell.Left + g->GetRowIndent(2) - g->CellNode()->NodeIndent() / 2 - 4 + 4;
  const int left = NodeBoxLeft(t.Log, cell);
  EXPECT_GE(left, 0) << t.Log.Dump();
  return left;
}

// In a fixed column the soft, Qex, XP and list-view looks draw the box one pixel further right
// than the classic look does, unless the grid is flat; in a normal column no look moves it.
TEST(GridNodeBoxPlacement, TheRaisedLooksMoveTheBoxOnePixelInAFixedColumn) {
  struct Case {
    const char* what;
    TGridLook look;
    bool fixedColumn;
    bool flat;
    int shift;
  };
  const std::vector<Case> cases = {
      {"soft, fixed column", TGridLook::glSoft, true, false, 1},
      {"Qex, fixed column", TGridLook::glQex, true, false, 1},
      {"XP, fixed column", TGridLook::glXP, true, false, 1},
      {"list view, fixed column", TGridLook::glListView, true, false, 1},
      {"Vista, fixed column", TGridLook::glVista, true, false, 0},
      {"XP, fixed column, flat", TGridLook::glXP, true, true, 0},
      {"XP, normal column", TGridLook::glXP, false, false, 0},
  };
  int expected = 0;
  ASSERT_EQ(NodeBoxLeftUnder(TGridLook::glClassic, true, false, &expected), expected);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int classic = NodeBoxLeftUnder(TGridLook::glClassic, c.fixedColumn, c.flat);
    EXPECT_EQ(NodeBoxLeftUnder(c.look, c.fixedColumn, c.flat), classic + c.shift);
  }
}

// The columns of the header row whose pixels the sort arrow changes, counted from the edge the
// grid reads from.
struct ArrowSpan {
  int First = 0, Last = -1, Outside = 0;
  int TextFirst = 1 << 20;  // the rotated text's nearest column, from the same edge
};

ArrowSpan RotatedHeaderArrow(bool rightToLeft) {
  GridDrawPlacementCase t;
  TZozIvozedOrer* g = t.Grid;
  t.Fill(5, 6);
  g->SetBiDiMode(rightToLeft ? bdRightToLeft : bdLeftToRight);
  g->SetColWidths(2, 120);
  g->SetRowHeights(0, 60);
  g->SetGridCell(2, 0, u"Име");
  TCellGraphic* turned = g->CreateCellGraphic(2, 0);
  turned->CellType = TCellType::ctRotated;
  turned->CellAngle = 90;
  g->SortSettings()->SetRow(0);
  g->SortSettings()->SetColumn(2);
  const TRect header = g->CellRect(2, 0);
  const auto pixels = [&](bool shown) {
    g->SortSettings()->SetShow(shown);
    g->Invalidate();
    g->Update();
    std::vector<COLORREF> out;
    HDC dc = GetDC(g->Handle());
    for (int y = header.Top; y < header.Bottom; ++y)
      for (int x = 0; x < g->ClientWidth(); ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(g->Handle(), dc);
    return out;
  };
  const std::vector<COLORREF> plain = pixels(false), sorted = pixels(true);
  int left = header.Right, right = header.Left - 1;
  ArrowSpan span;
  for (size_t i = 0; i < plain.size(); ++i) {
    const int x = static_cast<int>(i) % g->ClientWidth();
    const COLORREF p = plain[i];
    if (x >= header.Left + 2 && x < header.Right - 2 && GetRValue(p) < 110 && GetGValue(p) < 110 &&
        GetBValue(p) < 110)
      span.TextFirst = std::min(span.TextFirst, rightToLeft ? header.Right - 1 - x : x - header.Left);
  }
  for (size_t i = 0; i < plain.size(); ++i) {
    if (plain[i] == sorted[i]) continue;
    const int x = static_cast<int>(i) % g->ClientWidth();
    if (x < header.Left || x >= header.Right) {
      ++span.Outside;
      continue;
    }
    left = std::min(left, x);
    right = std::max(right, x);
  }
  span.First = rightToLeft ? header.Right - 1 - right : left - header.Left;
  span.Last = rightToLeft ? header.Right - 1 - left : right - header.Left;
  return span;
}

// A rotated header's text starts at the cell's near side in reading order and its arrow stands
// ten pixels in from the far side: read from the right both stand as far from the cell's other
// side as they otherwise do, so that they never meet.
TEST(GridRotatedHeaderSortArrow, StandsAtTheFarSideInEitherReadingOrder) {
  const ArrowSpan fromLeft = RotatedHeaderArrow(false), fromRight = RotatedHeaderArrow(true);
  EXPECT_LT(fromLeft.TextFirst, 10) << "the text starts at the near side";
  EXPECT_NEAR(fromRight.TextFirst, fromLeft.TextFirst, 1);
  for (const ArrowSpan& span : {fromLeft, fromRight}) {
    EXPECT_GT(span.Last, span.First) << "the arrow is drawn";
    EXPECT_EQ(span.Outside, 0);
  }
  EXPECT_GT(fromLeft.First, 120 / 2) << "near the right side, read from the left";
  // A pixel either way: the drawn outline is centred on its point, which a mirror moves by one.
  EXPECT_NEAR(fromRight.First, fromLeft.First, 1)
      << "columns " << fromLeft.First << ".." << fromLeft.Last << " from the left edge, "
      << fromRight.First << ".." << fromRight.Last << " from the right edge";
  EXPECT_NEAR(fromRight.Last, fromLeft.Last, 1);
}

}  // namespace
}  // namespace advgridtest
