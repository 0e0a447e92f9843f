// The frame around the cell painting: what Paint does before and after the cells, the client
// area no cell covers filled from BackGround, the flat border over the window frame, and the XOR
// lines shown while a column or row is sized.
#include <algorithm>

#include "controls/dropdown/AdvDropDown.h"
#include "controls/grid/core/AdvGrid.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiConst.h"
#include "platform/win/WinApi.h"

void TZozIvozedOrer::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetStyle(psSolid);
  canvas->Brush()->SetStyle(bsSolid);
  TBaseGrid::Paint();
  if (EditorMode()) {
    const TGridOptions options = Options();
    const bool noLines = GridLineWidth() < 1 ||
                         (!options.Contains(goVertLine) && !options.Contains(goHorzLine));
    canvas->Pen()->SetColor(noLines ? Color() : GridLineColor());
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(GetMergedCellRect(Col(), Row()));
    canvas->Brush()->SetStyle(bsSolid);
  }
  canvas->Pen()->SetColor(clBlack);
  // A setting that only repaints the cells (Flat) brings the border or takes it away.
  if (FUpdateCount == 0 && FBorderPainted != FlatBorderShown()) PaintBorder();
  if (FBackGround->HasBitmap() || FBackGround->ColorTo() != clNone) PaintBackgroundOutsideCells();
  PaintDesignHelper(canvas);
}

void TZozIvozedOrer::PaintBackgroundOutsideCells() {
  const bool rowsCut = TopRow() + VisibleRowCount() < RowCount();
  const bool colsCut = LeftCol() + VisibleColCount() < ColCount();
  if (rowsCut && colsCut) return;
  const TBackGroundDisplay display = FBackGround->Display();
  const bool gradient = display == TBackGroundDisplay::bdGradientHorz ||
                        display == TBackGroundDisplay::bdGradientVert;
  if (gradient && FBackGround->ColorTo() == clNone) return;
  // Without a picture only a gradient paints anything.
  if (!gradient && !FBackGround->HasBitmap()) return;
  TRect client = ClientRect();
  const int line = GridLineWidth();
  HRGN region = nullptr;
  // Beyond the last column: right of it, or left of it where the columns run from the right.
  TRect right = CellRect(ColCount() - 1, TopRow());
  if (right.Right > right.Left) {
    InflateRect(right, line, line);
    if (UseRightToLeftAlignment()) {
      if (right.Left > client.Left)
        region = CreateRectRgn(client.Left, client.Top, right.Left, client.Bottom);
    } else if (right.Right < client.Right) {
      region = CreateRectRgn(right.Right, client.Top, client.Right, client.Bottom);
    }
  }
  TRect bottom = CellRect(LeftCol(), RowCount() - 1);
  if (bottom.Bottom > bottom.Top) {
    InflateRect(bottom, line, line);
    if (bottom.Bottom < client.Bottom) {
      HRGN strip = CreateRectRgn(client.Left, bottom.Bottom, client.Right, client.Bottom);
      if (region) {
        CombineRgn(region, region, strip, RGN_OR);
        DeleteObject(strip);
      } else {
        region = strip;
      }
    }
  }
  if (FSearchFooter->Visible()) client.Bottom -= 32;
  if (FFloatingFooter->Visible()) client.Bottom -= FFloatingFooter->Height();
  if (!region) return;
  // The strips stop where the footers begin.
  HRGN footerCut = CreateRectRgnIndirect(client);
  CombineRgn(region, region, footerCut, RGN_AND);
  DeleteObject(footerCut);
  TCanvas* canvas = Canvas();
  SelectClipRgn(canvas->Handle(), region);
  if (!FBackGround->HasBitmap()) {
    if (gradient)
      AdvDropDown::DrawGradient(canvas, FBackGround->Color(), FBackGround->ColorTo(),
                                display == TBackGroundDisplay::bdGradientHorz, client, 128);
  } else if (display != TBackGroundDisplay::bdTile) {
    DrawBackgroundFixed(canvas, client);
  } else if (FBackGround->Cells() != TBackGroundCells::bcFixed) {
    TRect tiles = client;
    if (FBackGround->Cells() == TBackGroundCells::bcNormal) {
      tiles.Left = static_cast<int>(ColSizeSum(FixedCols()));
      tiles.Top = static_cast<int>(RowSizeSum(FixedRows()));
    }
    tiles.Left += CellTextInset.X;
    tiles.Top += CellTextInset.Y;
    const int w = FBackGround->Bitmap()->Width();
    if (UseRightToLeftAlignment() && w > 0) {
      // Read from the right, the tiles run leftwards from the same distance off the right edge:
      // the tiling starts left of the client area where the mirrored pattern has a tile edge.
      const int mirroredEdge = client.Right - tiles.Left + 2;
      tiles.Left = client.Left - ((client.Left - mirroredEdge) % w + w) % w;
    }
    DrawBackgroundTiled(canvas, tiles);
  }
  SelectClipRgn(canvas->Handle(), nullptr);
  DeleteObject(region);
}

namespace {

bool LookHasFlatBorder(TGridLook look) {
  switch (look) {
    case TGridLook::glStandard:
    case TGridLook::glClassic:
    case TGridLook::glCustom:
      return false;
    default:
      return true;
  }
}

}  // namespace

bool TZozIvozedOrer::FlatBorderShown() const {
  return LookHasFlatBorder(FLook) && FBorderStyle != bsNone && FBorderColor != clNone && !Flat();
}

void TZozIvozedOrer::PaintBorder() {
  // The flat border lies over the window's frame, outside the cells.
  if (!HandleAllocated()) return;
  if (!FlatBorderShown()) {
    // A look or setting without the border: the frame it was painted over shows again.
    if (FBorderPainted) {
      FBorderPainted = false;
      Perform(WM_NCPAINT, 1, 0);
    }
    return;
  }
  FBorderPainted = true;
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  // The context goes back to the system whatever the drawing does.
  struct TRelease {
    HWND Window;
    HDC Dc;
    ~TRelease() { ReleaseDC(Window, Dc); }
  } release{Handle(), dc};
  TCanvas canvas;
  canvas.SetHandle(dc);
  const int w = Width(), h = Height();
  canvas.Pen()->SetColor(FBorderColor);
  // Each outline runs on from the point moved to, so the outer one closes its left side too.
  const auto outline = [&canvas](TPoint from, std::initializer_list<TPoint> points) {
    canvas.MoveTo(from.X, from.Y);
    for (const TPoint& p : points) canvas.LineTo(p.X, p.Y);
  };
  outline({1, h}, {{1, h - 2}, {1, 1}, {w - 2, 1}, {w - 2, h - 2}, {1, h - 2}});
  if (Parent()) {
    canvas.Pen()->SetColor(Parent()->Brush()->Color());
    outline({0, h}, {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}});
  }
  canvas.SetHandle(nullptr);
}

namespace {

// Draws a dotted XOR line with a pen of its own, the canvas's pen restored afterwards.
void DrawXorLine(TCanvas* canvas, int x1, int y1, int x2, int y2) {
  TPen saved;
  saved.Assign(canvas->Pen());
  canvas->Pen()->SetColor(clBlack);
  canvas->Pen()->SetStyle(psDot);
  canvas->Pen()->SetMode(pmXor);
  canvas->Pen()->SetWidth(1);
  canvas->MoveTo(x1, y1);
  canvas->LineTo(x2, y2);
  canvas->Pen()->Assign(&saved);
}

}  // namespace

void TZozIvozedOrer::DrawColSizingLine(int X) {
  const int bottom = std::max(Height(), CellRect(0, RowCount() - 1).Bottom);
  DrawXorLine(Canvas(), X, 0, X, bottom);
}

void TZozIvozedOrer::DrawRowSizingLine(int Y) {
  const int right = std::max(Width(), CellRect(ColCount() - 1, 0).Right);
  DrawXorLine(Canvas(), 0, Y, right, Y);
}

void TZozIvozedOrer::SetBackGround(TBackGround* value) {
  FBackGround->Assign(value);
  Invalidate();
}

void TZozIvozedOrer::SetRowIndicator(TBitmap* value) {
  FRowIndicator->Assign(value);
  RepaintCell(0, Row());
}
