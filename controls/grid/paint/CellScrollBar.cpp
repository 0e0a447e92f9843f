// Scroll-bar cells: a cell whose text is taller than the cell scrolls it under a vertical bar.
// The grid has one bar for all such cells; it stands over the cell under the pointer, and
// painting draws its picture into the other scroll-bar cells.
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/paint/CellScrollBarText.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win/WinApi.h"

namespace {

constexpr int kCellScrollBarWidth = 17;
constexpr const char16_t* kCellScrollBarPainter = u"CellScrollBarPainter";
// What one line and one page of the bar's arrows and track move a cell's text, in pixels.
constexpr int kCellScrollLine = 10;
constexpr int kCellScrollPage = 100;

// The platform's bar keeps its clicks to itself; this one hands every request to the grid as
// the system's scroll bar controls do (WM_VSCROLL with the bar's window), and takes the position
// the grid gives it.
class TGridCellScrollBar : public TScrollBar {
 public:
  explicit TGridCellScrollBar(TComponent* owner) : TScrollBar(owner) {
    SetKind(sbVertical);
    SetTabStop(false);
  }

 protected:
  void Scroll(TScrollCode code, int& position) override {
    TScrollBar::Scroll(code, position);
    if (FRelaying || !Parent() || !Parent()->HandleAllocated() || !HandleAllocated()) return;
    FRelaying = true;
    const int track = code == scTrack || code == scPosition ? position : Position();
    SendMessage(Parent()->Handle(), WM_VSCROLL,
                MAKEWPARAM(static_cast<uint32_t>(code), static_cast<uint16_t>(track)),
                reinterpret_cast<LPARAM>(Handle()));
    FRelaying = false;
    position = Position();
  }

 private:
  bool FRelaying = false;
};

}  // namespace

bool TZozIvozedOrer::GetScrollBarVisible(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && g->CellType == TCellType::ctScrollbar && g->CellBoolean;
}

TPoint TZozIvozedOrer::GetScrollBarRange(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != TCellType::ctScrollbar) return {-1, -1};
  return {g->CellAngle, g->CellErrFrom};
}

void TZozIvozedOrer::SetScrollBarRange(int ACol, int ARow, int pageSize, int maximum) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != TCellType::ctScrollbar) return;
  g->CellAngle = pageSize;
  g->CellErrFrom = maximum;
  RepaintVisibleCell(GetDisplCol(ACol), ARow);
}

// A scroll-bar cell's page is its row's height and its length its text's wrapped height. The
// bar standing over the cell takes the new range at once.
void TZozIvozedOrer::UpdateCellControl(int ACol, int ARow) {
  TBaseGrid::UpdateCellControl(ACol, ARow);
  if (!FMouseActions || ARow < 0 || ARow >= RowCount() || !GetScrollBarVisible(ACol, ARow)) return;
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  const int page = RowHeights(ARow);
  const int maximum = GetCellTextExtent(ACol, ARow, true).cy;
  if (g->CellAngle == page && g->CellErrFrom == maximum) return;
  g->CellAngle = page;
  g->CellErrFrom = maximum;
  const int col = GetDisplCol(ACol);
  RepaintVisibleCell(col, ARow);
  if (FCellScrollBarCell == TPoint{col, ARow}) {
    HideCellScrollBar();
    PlaceCellScrollBar(col, ARow);
  }
}

// Row heights and column widths change the page and the wrapped text of the scroll-bar cells.
// Only the cells in view are brought up to date, so that sizing every row of a long grid stays
// linear; scrolling brings the cells that come into view up to date in their turn.
void TZozIvozedOrer::UpdateScrollBarCells() {
  if (!FMouseActions || IsDestroyingGrid()) return;
  // The fixed cells, then the scrolled ones in view (with the one shown in part).
  auto eachInView = [](int fixed, int first, int shown, int count, const auto& visit) {
    for (int i = 0; i < std::min(fixed, count); ++i) visit(i);
    for (int i = std::max(first, fixed); i <= std::min(count - 1, first + shown); ++i) visit(i);
  };
  eachInView(FixedRows(), TopRow(), VisibleRowCount(), RowCount(), [&](int row) {
    eachInView(FixedCols(), LeftCol(), VisibleColCount(), ColCount(), [&](int col) {
      const int real = GetRealCol(col);
      if (HasCellProperties(real, row)) UpdateCellControl(real, row);
    });
  });
}

TScrollBar* TZozIvozedOrer::CellScrollBar() {
  if (!FCellScrollBar) {
    FCellScrollBar = new TGridCellScrollBar(this);
    FCellScrollBar->SetVisible(false);
    FCellScrollBar->SetParent(this);
  }
  return FCellScrollBar;
}

void TZozIvozedOrer::HideCellScrollBar() {
  if (FCellScrollBar) FCellScrollBar->SetVisible(false);
  FCellScrollBarCell = {-1, -1};
}

void TZozIvozedOrer::PlaceCellScrollBar(int ACol, int ARow) {
  const int realCol = ACol >= 0 ? GetRealCol(ACol) : -1;
  TCellGraphic* g = realCol >= 0 && ARow >= 0 && ARow < RowCount() && HasScrollBar(realCol, ARow)
                        ? GetCellGraphic(realCol, ARow)
                        : nullptr;
  if (!g) {
    HideCellScrollBar();
    return;
  }
  const int page = g->CellAngle, maximum = g->CellErrFrom;
  if (page >= maximum) {
    HideCellScrollBar();
    return;
  }
  TScrollBar* bar = CellScrollBar();
  if (bar->Visible() && FCellScrollBarCell == TPoint{ACol, ARow}) return;
  FCellScrollBarCell = {ACol, ARow};
  const TRect cell = CellRect(ACol, ARow);
  const int line = GridLineWidth();
  bar->SetPageSize(0);
  bar->SetParams(0, 0, maximum);
  bar->SetPageSize(page);
  bar->SetBounds(cell.Right - kCellScrollBarWidth - line, cell.Top + line, kCellScrollBarWidth,
                 cell.Height() - 2 * line);
  bar->SetPosition(g->CellIndex);
  bar->SetVisible(true);
}

void TZozIvozedOrer::CellScrollBarScroll(TMessage& message) {
  TScrollBar* bar = FCellScrollBar;
  const int col = FCellScrollBarCell.X, row = FCellScrollBarCell.Y;
  const int position = bar->Position();
  int target = position;
  switch (message.WParamLo()) {
    case SB_LINEUP: target = std::max(bar->Min(), position - kCellScrollLine); break;
    case SB_LINEDOWN: target = std::min(bar->Max(), position + kCellScrollLine); break;
    case SB_PAGEUP: target = position - kCellScrollPage; break;
    case SB_PAGEDOWN: target = position + kCellScrollPage; break;
    case SB_THUMBTRACK: target = static_cast<int16_t>(message.WParamHi()); break;
    default: break;
  }
  // The bar keeps the position inside its range.
  bar->SetPosition(target);
  int moved = bar->Position();
  message.Result = 0;
  if (moved == position || col < 0 || row < 0 || row >= RowCount()) return;
  message.Result = 1;
  const int realCol = GetRealCol(col);
  if (TCellGraphic* g = GetCellGraphic(realCol, row)) g->CellIndex = moved;
  RepaintVisibleCell(col, row);
  DoScrollCell(realCol, row, bar->Max(), bar->Min(), moved);
}

int CellScrollBarTextShift(TZozIvozedOrer& grid, int realCol, int row, TRect& rect) {
  TCellGraphic* g = grid.GetCellGraphic(realCol, row);
  if (!g || g->CellType != TCellType::ctScrollbar || g->CellAngle >= g->CellErrFrom) return 0;
  rect.Right -= kCellScrollBarWidth;
  // The position the painted bar settles on: a page short of the end at most.
  const int page = g->CellAngle, maximum = g->CellErrFrom;
  const int last = page > 0 ? std::max(0, maximum - page + 1) : maximum;
  return std::clamp(g->CellIndex, 0, last);
}

int TZozIvozedOrer::PaintCellScrollBar(TCanvas* canvas, int ACol, int ARow, TRect& rect) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != TCellType::ctScrollbar || g->CellAngle >= g->CellErrFrom) return 0;
  // The picture comes from a bar of its own that never shows: sizing the bar that stands over a
  // cell would move it and make the grid paint again.
  auto* painter = dynamic_cast<TScrollBar*>(FindComponent(kCellScrollBarPainter));
  if (!painter) {
    painter = new TGridCellScrollBar(this);
    painter->SetName(kCellScrollBarPainter);
    painter->SetVisible(false);
    painter->SetParent(this);
  }
  painter->SetPageSize(0);
  painter->SetParams(0, 0, g->CellErrFrom);
  painter->SetPageSize(g->CellAngle);
  painter->SetPosition(g->CellIndex);
  painter->SetBounds(0, 0, kCellScrollBarWidth, rect.Height());
  rect.Right -= kCellScrollBarWidth;
  painter->PaintTo(canvas->Handle(), rect.Right, rect.Top);
  return painter->Position();
}
