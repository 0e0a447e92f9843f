// TCustomGrid: counts, sizes, looks, and the mapping between cells and client coordinates.
#include <algorithm>

#include "platform/gdi/Colors.h"
#include "platform/rtl/RtlMath.h"
#include "platform/ui/Grids.h"

// The counts go straight to the axes, so neither SizeChanged nor GeometryChanged runs during
// construction. The starting bounds match the default cells without their lines: 5 columns of 64
// make 320, and 5 rows of 24 make 120.
TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle(ControlStyle() << csCaptureMouse << csOpaque << csDoubleClicks);
  FCols.SetDefaultSize(64);
  FRows.SetDefaultSize(24);
  FCols.SetCount(5);
  FRows.SetCount(5);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetBounds(Left(), Top(), 320, 120);
}

TCustomGrid::~TCustomGrid() {
  // The editor outlives this part of the grid while the owner frees it: it must not call back.
  if (FInplaceEdit) FInplaceEdit->FGrid = nullptr;
  StopTimer();
}

// --- Counts and sizes -----------------------------------------------------------------------------

void TCustomGrid::SizeCountsChanged(int oldCols, int oldRows) {
  // std::clamp needs its lower bound not above its upper one, so the fixed counts must already be
  // below the new counts here. SetColCount and SetRowCount lower them before they call this.
  auto clampCoord = [this](TGridCoord& c) {
    c.X = std::clamp(c.X, FFixedCols, ColCount() - 1);
    c.Y = std::clamp(c.Y, FFixedRows, RowCount() - 1);
  };
  clampCoord(FCurrent);
  clampCoord(FAnchor);
  clampCoord(FTopLeft);
  // The coordinates are back in range before this hook runs, so an override can use them with the
  // new counts.
  SizeChanged(oldCols, oldRows);
  GeometryChanged();
}

void TCustomGrid::SetColCount(int value) {
  value = std::max(value, 1);
  if (value == ColCount()) return;
  // At least one column must stay outside the fixed ones. Going from 5 columns with 2 fixed to a
  // count of 2 leaves 1 fixed column.
  if (value <= FFixedCols) FFixedCols = value - 1;
  int old = ColCount();
  FCols.SetCount(value);
  SizeCountsChanged(old, RowCount());
}

void TCustomGrid::SetRowCount(int value) {
  value = std::max(value, 1);
  if (value == RowCount()) return;
  if (value <= FFixedRows) FFixedRows = value - 1;
  int old = RowCount();
  FRows.SetCount(value);
  SizeCountsChanged(ColCount(), old);
}

// Accepts 0 up to ColCount() - 1 and throws before anything changes otherwise.
void TCustomGrid::SetFixedCols(int value) {
  if (value < 0) throw EInvalidGridOperation(u"Grid index out of range");
  if (value >= ColCount())
    throw EInvalidGridOperation(u"Fixed column count must be less than column count");
  FFixedCols = value;
  // The current cell, the anchor and the scrolling start go to the first cell that scrolls.
  FCurrent.X = FAnchor.X = FTopLeft.X = value;
  // HideEdit rather than HideEditor: pending text is stored and the editor disappears, but
  // FEditorMode stays, so a later UpdateEdit can open it at the new current cell. The text still
  // reaches the old cell, because UpdateText goes by FInplaceCol and FInplaceRow, not by FCurrent.
  HideEdit();
  UpdateScrollRange();
  Invalidate();
}

void TCustomGrid::SetFixedRows(int value) {
  if (value < 0) throw EInvalidGridOperation(u"Grid index out of range");
  if (value >= RowCount())
    throw EInvalidGridOperation(u"Fixed row count must be less than row count");
  FFixedRows = value;
  FCurrent.Y = FAnchor.Y = FTopLeft.Y = value;
  HideEdit();
  UpdateScrollRange();
  Invalidate();
}

// Setting the default drops every width that was set one by one, since the axis clears its list of
// sizes.
void TCustomGrid::SetDefaultColWidth(int value) {
  FCols.SetDefaultSize(value);
  ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int value) {
  FRows.SetDefaultSize(value);
  RowHeightsChanged();
}

// An index out of range yields the default width here, while SetColWidths throws for it.
int TCustomGrid::ColWidths(int index) const { return FCols.Size(index); }

void TCustomGrid::SetColWidths(int index, int value) {
  if (index < 0 || index >= ColCount()) throw EInvalidGridOperation(u"Grid index out of range");
  // Compares with the value the axis would store, so a negative width for a column already at 0
  // counts as no change and causes no new layout.
  if (FCols.Size(index) == std::max(value, 0)) return;
  FCols.SetSize(index, value);
  ColWidthsChanged();
}

int TCustomGrid::RowHeights(int index) const { return FRows.Size(index); }

void TCustomGrid::SetRowHeights(int index, int value) {
  if (index < 0 || index >= RowCount()) throw EInvalidGridOperation(u"Grid index out of range");
  if (FRows.Size(index) == std::max(value, 0)) return;
  FRows.SetSize(index, value);
  RowHeightsChanged();
}

namespace {

// The sizes from the first index on, as far as the axis reaches; whether any changed.
bool SetAxisSizes(TGridAxis& axis, const std::vector<int>& sizes) {
  bool changed = false;
  // Surplus entries are ignored, and a list shorter than the axis leaves the remaining cells as
  // they are.
  const size_t count = std::min(sizes.size(), static_cast<size_t>(std::max(axis.Count(), 0)));
  for (size_t i = 0; i < count; ++i) {
    const int index = static_cast<int>(i);
    if (axis.Size(index) == std::max(sizes[i], 0)) continue;
    axis.SetSize(index, sizes[i]);
    changed = true;
  }
  return changed;
}

}  // namespace

void TCustomGrid::SetColWidthList(const std::vector<int>& widths) {
  // The whole list goes in before the single notification, so the grid is laid out once and not
  // once per column.
  if (SetAxisSizes(FCols, widths)) ColWidthsChanged();
}

void TCustomGrid::SetRowHeightList(const std::vector<int>& heights) {
  if (SetAxisSizes(FRows, heights)) RowHeightsChanged();
}

void TCustomGrid::SetGridLineWidth(int value) {
  value = std::max(value, 0);
  if (value == FGridLineWidth) return;
  FGridLineWidth = value;
  GeometryChanged();
}

int TCustomGrid::GridWidth() const {
  // The sum includes the line after the last column: 5 columns of 64 with lines of 1 give 325. It
  // is computed in 64 bits and capped at the largest int.
  return static_cast<int>(std::min<long long>(FCols.Start(ColCount(), LineWidthH()), 0x7FFFFFFF));
}

int TCustomGrid::GridHeight() const {
  return static_cast<int>(std::min<long long>(FRows.Start(RowCount(), LineWidthV()), 0x7FFFFFFF));
}

void TCustomGrid::GeometryChanged() {
  // The scroll position is settled first, because the scroll range and the editor's rectangle are
  // both worked out from it. The inner max keeps the clamp's bounds in order should MaxLeftCol()
  // fall below the fixed count.
  FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, std::max(MaxLeftCol(), FFixedCols));
  FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, std::max(MaxTopRow(), FFixedRows));
  UpdateScrollRange();
  if (FEditorMode) UpdateEdit();
  Invalidate();
}

void TCustomGrid::ColWidthsChanged() { GeometryChanged(); }
void TCustomGrid::RowHeightsChanged() { GeometryChanged(); }

void TCustomGrid::SizeChanged(int, int) {}

void TCustomGrid::ChangeScale(int M, int D) {
  if (M == D || D == 0) return;
  // Widths follow the scale; heights set one by one too. The default height is the descendant's
  // to scale, as it may tie it to its font.
  std::vector<int> widths;
  // The widths must be saved before SetDefaultSize, which clears them. With uniform columns the
  // list stays empty and scaling the default is enough: 64 at M = 120, D = 96 becomes 80.
  bool uniformCols = FCols.Uniform();
  if (!uniformCols)
    for (int i = 0; i < ColCount(); ++i) widths.push_back(MulDiv(FCols.Size(i), M, D));
  FCols.SetDefaultSize(MulDiv(FCols.DefaultSize(), M, D));
  for (size_t i = 0; i < widths.size(); ++i) FCols.SetSize(static_cast<int>(i), widths[i]);
  // The default height is not touched, so rows that still have it are skipped; only heights that
  // differ from it are scaled.
  if (!FRows.Uniform())
    for (int i = 0; i < RowCount(); ++i)
      if (FRows.Size(i) != FRows.DefaultSize()) FRows.SetSize(i, MulDiv(FRows.Size(i), M, D));
  ColWidthsChanged();
  RowHeightsChanged();
}

// --- Looks ----------------------------------------------------------------------------------------

void TCustomGrid::SetFixedColor(TColor value) {
  FFixedColor = value;
  Invalidate();
}

void TCustomGrid::SetDefaultDrawing(bool value) {
  FDefaultDrawing = value;
  Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions value) {
  if (value == FOptions) return;
  // Row selection and an editor do not go together.
  if (value.Contains(goRowSelect)) value >> goAlwaysShowEditor;
  FOptions = value;
  // Stores any pending text and leaves editor mode, so that the layout below does not bring the
  // editor back.
  if (!FOptions.Contains(goEditing)) HideEditor();
  // FEditorMode only says that an editor is wanted. CanEditShow still requires goEditing and
  // refuses goRowSelect, so setting it here cannot open an editor those options rule out.
  if (FOptions.Contains(goAlwaysShowEditor)) FEditorMode = true;
  // The line options change the geometry; the editor may have to show or go.
  GeometryChanged();
}

void TCustomGrid::SetScrollBars(TScrollStyle value) {
  if (value == FScrollBars) return;
  FScrollBars = value;
  // The scroll bar styles are applied in CreateParams, so an existing window is made anew; without
  // one, the value waits for its creation.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomGrid::BiDiModeChanged() {
  TCustomControl::BiDiModeChanged();
  if (FEditorMode) UpdateEdit();
  Invalidate();
}

void TCustomGrid::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // The two frames exclude each other: a sunken client edge with FCtl3D, a plain border without
  // it. Reframe follows the same rule for a live window, so change both together.
  if (FFramed && FCtl3D) params.ExStyle |= WS_EX_CLIENTEDGE;
  if (FFramed && !FCtl3D) params.Style |= WS_BORDER;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) params.Style |= WS_HSCROLL;
}

void TCustomGrid::SetFramed(bool value) {
  if (value == FFramed) return;
  FFramed = value;
  Reframe();
}

void TCustomGrid::SetCtl3D(bool value) {
  if (value == FCtl3D) return;
  FCtl3D = value;
  Reframe();
}

void TCustomGrid::Reframe() {
  // Without a window nothing needs doing, as CreateParams reads the same two fields later.
  if (!HandleAllocated()) return;
  // The window measures its client area again and paints its frame anew; a client area of
  // another size brings WM_SIZE, which lays the grid out again.
  LONG_PTR style = GetWindowLongPtr(Handle(), GWL_STYLE) & ~static_cast<LONG_PTR>(WS_BORDER);
  LONG_PTR exStyle = GetWindowLongPtr(Handle(), GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE);
  if (FFramed && FCtl3D) exStyle |= WS_EX_CLIENTEDGE;
  if (FFramed && !FCtl3D) style |= WS_BORDER;
  SetWindowLongPtr(Handle(), GWL_STYLE, style);
  SetWindowLongPtr(Handle(), GWL_EXSTYLE, exStyle);
  // The zero position and size are ignored because of the NOMOVE and NOSIZE flags; the call is
  // made for SWP_FRAMECHANGED, without which the new style bits would not take effect on the
  // frame.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
}

void TCustomGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  UpdateScrollRange();
}

void TCustomGrid::Resize() {
  // The grid is laid out before the inherited Resize, so whatever that triggers sees the new
  // scroll position.
  GeometryChanged();
  TCustomControl::Resize();
}

// --- Draw info ------------------------------------------------------------------------------------

int TCustomGrid::LineWidthH() const {
  // The line width along the column axis, taken from the vertical lines. Either option is enough
  // to reserve the space after every column, fixed or not.
  return FOptions.Contains(goVertLine) || FOptions.Contains(goFixedVertLine) ? FGridLineWidth : 0;
}

int TCustomGrid::LineWidthV() const {
  return FOptions.Contains(goHorzLine) || FOptions.Contains(goFixedHorzLine) ? FGridLineWidth : 0;
}

void TCustomGrid::CalcAxis(const TGridAxis& axis, int fixedCount, int first, int lineWidth,
                           int extent, int shownExtent, TGridAxisDrawInfo& info) const {
  // Offsets from the axis are unscrolled. Subtracting firstStart and adding fixedBoundary turns
  // them into client positions, with the cell at first directly after the fixed ones. Boundaries
  // are cut to extent before they are narrowed to int.
  info.EffectiveLineWidth = lineWidth;
  info.FixedCellCount = fixedCount;
  info.FirstGridCell = first;
  info.GridCellCount = axis.Count();
  info.GridExtent = extent;
  long long fixedBoundary = axis.Start(fixedCount, lineWidth);
  info.FixedBoundary = static_cast<int>(std::min<long long>(fixedBoundary, extent));
  long long firstStart = axis.Start(first, lineWidth);
  long long gridEnd = fixedBoundary + axis.Start(axis.Count(), lineWidth) - firstStart;
  info.GridBoundary = static_cast<int>(std::min<long long>(gridEnd, extent));
  // The last cell whose own pixels (its line aside) end inside the shown part of the client area.
  long long room = shownExtent - fixedBoundary + firstStart;
  // IndexAt counts a cell as passed only when its line fits too, so the next cell is tested
  // without its line. With cells of 64, lines of 1, one fixed cell, first = 1 and 194 pixels, room
  // is 194 and IndexAt gives 2, so last is 1; cell 2 ends at 130 + 64 = 194 and is taken as well.
  int last = axis.IndexAt(room, lineWidth) - 1;
  int next = last + 1;
  if (next < axis.Count() && axis.Start(next, lineWidth) + axis.Size(next) <= room) last = next;
  // When no scrolling cell fits, last becomes first - 1, which the visible counts turn into 0.
  last = std::clamp(last, first - 1, axis.Count() - 1);
  info.LastFullVisibleCell = last;
  info.FullVisBoundary =
      static_cast<int>(std::min<long long>(fixedBoundary + axis.Start(last + 1, lineWidth) - firstStart, extent));
}

int TCustomGrid::RowRoom() {
  // The reserve only limits which rows count as fully visible; drawing extents and hit tests keep
  // the whole client height. A reserve taller than the client area gives 0.
  return std::clamp(ClientHeight() - BottomReserve(), 0, ClientHeight());
}

void TCustomGrid::CalcDrawInfo(TGridDrawInfo& info) {
  CalcAxis(FCols, FFixedCols, FTopLeft.X, LineWidthH(), ClientWidth(), ClientWidth(), info.Horz);
  CalcAxis(FRows, FFixedRows, FTopLeft.Y, LineWidthV(), ClientHeight(), RowRoom(), info.Vert);
}

int TCustomGrid::VisibleColCount() {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  // Fixed columns are not counted, nor is a last column that is cut off.
  return std::max(info.Horz.LastFullVisibleCell - FTopLeft.X + 1, 0);
}

int TCustomGrid::VisibleRowCount() {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  return std::max(info.Vert.LastFullVisibleCell - FTopLeft.Y + 1, 0);
}

// --- Cells and points -----------------------------------------------------------------------------

namespace {
// The span of a cell along one axis in left-to-right client coordinates.
bool AxisSpan(const TGridAxis& axis, int index, int fixedCount, int first, int lineWidth,
              int extent, int& from, int& to) {
  // Fails for an index outside the axis, a cell scrolled away behind the fixed ones, and a cell
  // that starts at or past the extent. The span leaves out the cell's line and is cut at the
  // extent.
  if (index < 0 || index >= axis.Count()) return false;
  long long start;
  if (index < fixedCount) {
    start = axis.Start(index, lineWidth);
  } else if (index >= first) {
    // With cells of 64, lines of 1, one fixed cell and first = 3, cell 4 starts at 65 + 260 - 195
    // = 130 and ends at 194.
    start = axis.Start(fixedCount, lineWidth) + axis.Start(index, lineWidth) - axis.Start(first, lineWidth);
  } else {
    return false;
  }
  if (start >= extent) return false;
  from = static_cast<int>(start);
  to = static_cast<int>(std::min<long long>(start + axis.Size(index), extent));
  return true;
}

int AxisIndexAt(const TGridAxis& axis, int pos, int fixedCount, int first, int lineWidth,
                int extent) {
  if (pos < 0 || pos >= extent) return -1;
  long long fixedBoundary = axis.Start(fixedCount, lineWidth);
  int index;
  // The reverse of AxisSpan, except that the line after a cell belongs to that cell. With the same
  // sizes, one fixed cell and first = 3, position 130 becomes 130 - 65 + 195 = 260, and 260 / 65
  // gives cell 4.
  if (pos < fixedBoundary)
    index = axis.IndexAt(pos, lineWidth);
  else
    index = axis.IndexAt(pos - fixedBoundary + axis.Start(first, lineWidth), lineWidth);
  // IndexAt answers Count() for positions past the last cell; here that means no cell.
  return index >= axis.Count() ? -1 : index;
}
}  // namespace

bool TCustomGrid::ColSpan(int col, int& from, int& to) {
  return AxisSpan(FCols, col, FFixedCols, FTopLeft.X, LineWidthH(), ClientWidth(), from, to);
}

bool TCustomGrid::RowSpan(int row, int& from, int& to) {
  return AxisSpan(FRows, row, FFixedRows, FTopLeft.Y, LineWidthV(), ClientHeight(), from, to);
}

int TCustomGrid::ColAt(int ltrX) {
  return AxisIndexAt(FCols, ltrX, FFixedCols, FTopLeft.X, LineWidthH(), ClientWidth());
}

int TCustomGrid::RowAt(int y) {
  return AxisIndexAt(FRows, y, FFixedRows, FTopLeft.Y, LineWidthV(), ClientHeight());
}

TRect TCustomGrid::MirrorRect(TRect r) {
  if (!UseRightToLeftAlignment()) return r;
  int width = ClientWidth();
  // Left and right swap because each edge is measured from the other side. In a width of 320, the
  // span 65 to 129 becomes 191 to 255.
  return Rect(width - r.Right, r.Top, width - r.Left, r.Bottom);
}

TRect TCustomGrid::CellRect(int col, int row) {
  int left, right, top, bottom;
  // A cell that is not shown gives an empty rectangle, which UpdateEdit and InvalidateCell test
  // for.
  if (!ColSpan(col, left, right) || !RowSpan(row, top, bottom)) return TRect{};
  return MirrorRect(Rect(left, top, right, bottom));
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) {
  // A pixel is mirrored with an extra -1, unlike the edges in MirrorRect, whose right edge lies
  // outside the cell. In a width of 320, pixel 191 maps to 128, the last pixel of the span 65 to
  // 129.
  if (UseRightToLeftAlignment()) x = ClientWidth() - 1 - x;
  int col = ColAt(x);
  int row = RowAt(y);
  // A point beside the cells on either axis yields -1 for both, so callers never get half a
  // coordinate.
  if (col < 0 || row < 0) return {-1, -1};
  return {col, row};
}

void TCustomGrid::MouseToCell(int x, int y, int& col, int& row) {
  TGridCoord cell = MouseCoord(x, y);
  col = cell.X;
  row = cell.Y;
}

void TCustomGrid::InvalidateCell(int col, int row) {
  if (!HandleAllocated()) return;
  TRect r = CellRect(col, row);
  // The rectangle does not include the cell's grid lines, so those are not repainted by this.
  if (!IsRectEmpty(r)) ::InvalidateRect(Handle(), &r, false);
}

void TCustomGrid::InvalidateRow(int row) {
  if (!HandleAllocated()) return;
  int top, bottom;
  if (!RowSpan(row, top, bottom)) return;
  // The strip covers the full client width, so it needs no mirroring for right-to-left layouts,
  // unlike the one in InvalidateCol.
  TRect r = Rect(0, top, ClientWidth(), bottom);
  ::InvalidateRect(Handle(), &r, false);
}

void TCustomGrid::InvalidateCol(int col) {
  if (!HandleAllocated()) return;
  int left, right;
  if (!ColSpan(col, left, right)) return;
  TRect r = MirrorRect(Rect(left, 0, right, ClientHeight()));
  ::InvalidateRect(Handle(), &r, false);
}
