// Default bodies of the grid's operations that later units fill: editing, hidden rows and columns,
// nodes and grouping, filtering, sorting, the clipboard, the floating footer and painting helpers. Each
// default keeps the grid consistent for a grid that uses none of those features; the unit that
// builds a feature moves its bodies out of this file.
#include <cmath>
#include <set>

#include "controls/grid/AdvGrid.h"
#include "controls/grid/AdvUtil.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"

// --- Nodes and grouping (none without grouping) -----------------------------------------------------

bool TZozIvozedOrer::IsNode(int) { return false; }
int TZozIvozedOrer::GetNodeSpan(int) { return -1; }
int TZozIvozedOrer::GetNodeExtraRows(int) { return 0; }
int TZozIvozedOrer::GetParentNodeRow(int) { return -1; }
void TZozIvozedOrer::ExpandAll() {}
void TZozIvozedOrer::RemoveAllNodes() {}
void TZozIvozedOrer::InsertPlainRow(int ARow) { InsertRows(ARow, 1, true); }
void TZozIvozedOrer::InsertNodeChildRow(int ARow, int) { InsertRows(ARow, 1, true); }
void TZozIvozedOrer::RemovePlainRow(int ARow) { RemoveRows(ARow, 1); }
void TZozIvozedOrer::RemoveNodeChildRow(int ARow) { RemoveRows(ARow, 1); }
void TZozIvozedOrer::SubGroup(int) {}
void TZozIvozedOrer::SubUnGroup(int) {}
void TZozIvozedOrer::Group(int) {}
void TZozIvozedOrer::UnGroup() {}

// --- Editing, on the class library's in-place editor ------------------------------------------------

void TZozIvozedOrer::HandleF2Key() {}
void TZozIvozedOrer::AdjustKeySelection() {}
bool TZozIvozedOrer::IsDataEditing() { return false; }
void TZozIvozedOrer::GetEditorProp(int, int, TEditLink*) {}
bool TZozIvozedOrer::FormulaEditing(int, int) { return false; }
void TZozIvozedOrer::DisableEditing() {}
void TZozIvozedOrer::InplaceEditKeyDown(WORD&, TShiftState) {}
void TZozIvozedOrer::InplaceEditChar(TMessage&) {}
void TZozIvozedOrer::DoCellClickHook(int, int) {}

// --- Navigation and mouse set-up -------------------------------------------------------------------

void TZozIvozedOrer::AdjustMouseSelection() {}
void TZozIvozedOrer::AdjustMouseActions(TObject*) {}
void TZozIvozedOrer::IsDesigning(TObject*, bool& designing) { designing = IsDesigningGrid(); }
void TZozIvozedOrer::InvalidateGrid(TObject*) { Invalidate(); }
void TZozIvozedOrer::AdjustNavigation(TObject*) {}
void TZozIvozedOrer::GotoFirstRow() { MoveToCell(Col(), FixedRows()); }
void TZozIvozedOrer::AddRow() { SetRowCount(RowCount() + 1); }

// --- Filtering -------------------------------------------------------------------------------------

bool TZozIvozedOrer::CanShowFixedDropDown(int, int) { return false; }

// --- Sorting ------------------------------------------------------------------

void TZozIvozedOrer::QSortGroup() {}
void TZozIvozedOrer::QSortGroupIndexed() {}

// --- Clipboard and exchange ------------------------------------------------------------------------

void TZozIvozedOrer::BeginPaste() {}
void TZozIvozedOrer::EndPaste() {}
void TZozIvozedOrer::CellsLoaded() { UpdateFooter(-1); }
bool TZozIvozedOrer::AllowFmtClipboard() { return FNavigation->AllowFmtClipboard(); }

// --- Printing, looks --------------------------------------------------------------

String TZozIvozedOrer::GetPrintPageNum(int pageNr) { return IntToStr(pageNr); }
void TZozIvozedOrer::PaintDesignHelper(TCanvas*) {}
void TZozIvozedOrer::ShowDesignHelperMenu() {}

// --- Overrides of the base grid that painting completes --------------------------------------------

void TZozIvozedOrer::UpdateCellControl(int ACol, int ARow) {
  TBaseGrid::UpdateCellControl(ACol, ARow);
}

bool TZozIvozedOrer::PaintsFixedAndSelected() { return false; }

// --- Column calculations ---------------------------------------------------------------------------
// Values are read as numbers the way GetCellFloat reads them: an empty cell and plain words count as
// 0. Grouping is not built yet, so no row is a node or summary row to leave out; cells covered by a
// merge are. Every walk is bracketed by DoRowAccess (0 first row, 5 per row, 2 at the end), closed
// on an error too so that a data-bound grid is never left mid-walk.

namespace {

class TRowAccessBracket {
 public:
  TRowAccessBracket(const std::function<void(int, int)>& access, int first)
      : FAccess(access) {
    FAccess(0, first);
  }
  ~TRowAccessBracket() { FAccess(2, -1); }
  TRowAccessBracket(const TRowAccessBracket&) = delete;
  TRowAccessBracket& operator=(const TRowAccessBracket&) = delete;

 private:
  const std::function<void(int, int)>& FAccess;
};

}  // namespace

bool TZozIvozedOrer::ColumnRange(int& FromRow, int& ToRow) const {
  if (FromRow == -1 || ToRow == -1) {
    FromRow = FixedRows();
    ToRow = RowCount() - FFixedFooters - 1;
  }
  // Past the last row above a shown floating footer (or past the last row) the range counts real
  // rows, hidden ones included; the footer row itself is never read as data.
  const int lastData = RowCount() - 1 - (FFloatingFooter->Visible() ? 1 : 0);
  return ToRow > lastData;
}

double TZozIvozedOrer::ColumnRowFloat(int ACol, int ARow, bool realRows) {
  return realRows ? GetAllCellFloat(ACol, ARow) : GetCellFloat(ACol, ARow);
}

bool TZozIvozedOrer::ColumnRowTakesPart(int ACol, int ARow, bool realRows) {
  if (!realRows) return IsBaseCell(ACol, ARow);
  if (IsHiddenRow(ARow)) return true;
  const int displ = DisplRowIndex(ARow);
  return displ < 0 || displ >= RowCount() || IsBaseCell(ACol, displ);
}

double TZozIvozedOrer::ColumnSum(int ACol, int FromRow, int ToRow) {
  const bool realRows = ColumnRange(FromRow, ToRow);
  const std::function<void(int, int)> access = [this](int kind, int row) { DoRowAccess(kind, row); };
  TRowAccessBracket bracket(access, FromRow);
  double sum = 0;
  for (int r = FromRow; r <= ToRow; ++r) {
    if (!ColumnRowTakesPart(ACol, r, realRows)) continue;
    DoRowAccess(5, r);
    try {
      sum += ColumnRowFloat(ACol, r, realRows);
    } catch (const EAdvGridError&) {
      // Text that is not a number adds nothing.
    }
  }
  return sum;
}

double TZozIvozedOrer::ColumnAvg(int ACol, int FromRow, int ToRow) {
  int from = FromRow, to = ToRow;
  ColumnRange(from, to);
  if (to < from) return 0;
  return ColumnSum(ACol, FromRow, ToRow) / (to - from + 1);
}

namespace {

template <class Better>
double ColumnExtreme(int FromRow, int ToRow, const std::function<void(int, int)>& access,
                     const std::function<double(int)>& value,
                     const std::function<bool(int)>& takesPart, Better better) {
  if (ToRow < FromRow) return 0;
  // The first row's value starts the search; a failure there is the caller's to see.
  double result = value(FromRow);
  TRowAccessBracket bracket(access, FromRow);
  for (int r = FromRow; r <= ToRow; ++r) {
    if (!takesPart(r)) continue;
    access(5, r);
    try {
      const double v = value(r);
      if (better(v, result)) result = v;
    } catch (const EAdvGridError&) {
    }
  }
  return result;
}

}  // namespace

double TZozIvozedOrer::ColumnMin(int ACol, int FromRow, int ToRow) {
  const bool realRows = ColumnRange(FromRow, ToRow);
  return ColumnExtreme(
      FromRow, ToRow, [this](int k, int r) { DoRowAccess(k, r); },
      [&](int r) { return ColumnRowFloat(ACol, r, realRows); },
      [&](int r) { return ColumnRowTakesPart(ACol, r, realRows); },
      [](double v, double best) { return v < best; });
}

double TZozIvozedOrer::ColumnMax(int ACol, int FromRow, int ToRow) {
  const bool realRows = ColumnRange(FromRow, ToRow);
  return ColumnExtreme(
      FromRow, ToRow, [this](int k, int r) { DoRowAccess(k, r); },
      [&](int r) { return ColumnRowFloat(ACol, r, realRows); },
      [&](int r) { return ColumnRowTakesPart(ACol, r, realRows); },
      [](double v, double best) { return v > best; });
}

double TZozIvozedOrer::ColumnStdDev(int ACol, int FromRow, int ToRow) {
  int from = FromRow, to = ToRow;
  const bool realRows = ColumnRange(from, to);
  // No rows have no spread.
  if (to < from) return 0;
  const double avg = ColumnAvg(ACol, FromRow, ToRow);
  double squares = 0;
  for (int r = from; r <= to; ++r) {
    const double d = ColumnRowFloat(ACol, r, realRows) - avg;
    squares += d * d;
  }
  return std::sqrt(squares / (to - from + 1));
}

int TZozIvozedOrer::ColumnDistinct(int ACol, int FromRow, int ToRow) {
  const bool realRows = ColumnRange(FromRow, ToRow);
  const std::function<void(int, int)> access = [this](int kind, int row) { DoRowAccess(kind, row); };
  TRowAccessBracket bracket(access, FromRow);
  std::set<String> seen;
  for (int r = FromRow; r <= ToRow; ++r) {
    DoRowAccess(5, r);
    seen.insert(AnsiUpperCase(realRows ? GetAllCellText(ACol, r) : GetCellText(ACol, r)));
  }
  return static_cast<int>(seen.size());
}
