// Column calculations: sum, average, minimum, maximum, standard deviation and distinct values of
// one column over a range of rows, for the floating footer and for callers. Values are read as
// GetCellFloat reads them: an empty cell and plain words count as 0, and a text that still is no
// number after normalising is skipped, except where a result would be meaningless without it
// (the first value of a minimum or maximum, every value of the standard deviation). Group header
// and summary rows of a grouped grid take no part. Every walk is bracketed by DoRowAccess (0 with
// the first row, 5 per row, 2 at the end), closed on an error too so that a data-bound grid is
// never left mid-walk.
#include <cmath>
#include <functional>
#include <set>

#include "controls/grid/core/AdvGrid.h"

namespace {

class TCalcRowAccess {
 public:
  TCalcRowAccess(TZozIvozedOrer* grid, const std::function<void(int, int)>& access, int first)
      : FAccess(access) {
    (void)grid;
    FAccess(0, first);
  }
  // Ending the walk may tell a program's handlers (see TDBAdvGrid::EndWalk).
  ~TCalcRowAccess() noexcept(false) { FAccess(2, -1); }
  TCalcRowAccess(const TCalcRowAccess&) = delete;
  TCalcRowAccess& operator=(const TCalcRowAccess&) = delete;

 private:
  const std::function<void(int, int)>& FAccess;
};

// Which failures to read a value leave the calculation.
enum class TCalcRaise { crNone, crFirst, crAll };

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

// Header and summary rows of a grouped grid are no data; a hidden row always is.
bool TZozIvozedOrer::ColumnRowTakesPart(int ACol, int ARow, bool realRows) {
  if (realRows && IsHiddenRow(ARow)) return true;
  const int displ = realRows ? DisplOf(TRealRow(ARow)).Index : ARow;
  if (displ < 0 || displ >= RowCount()) return true;
  if (FGroupColumn >= 0 && (IsNode(displ) || IsSummaryRow(displ))) return false;
  return IsBaseCell(ACol, displ);
}

namespace {

// The values of the rows that take part, in row order.
std::vector<double> CalcColumnValues(TZozIvozedOrer* grid, int from, int to, TCalcRaise raise,
                                     const std::function<void(int, int)>& access,
                                     const std::function<bool(int)>& takesPart,
                                     const std::function<double(int)>& value) {
  std::vector<double> values;
  if (to < from) return values;
  TCalcRowAccess bracket(grid, access, from);
  for (int r = from; r <= to; ++r) {
    if (!takesPart(r)) continue;
    access(5, r);
    try {
      values.push_back(value(r));
    } catch (const EAdvGridError&) {
      if (raise == TCalcRaise::crAll || (raise == TCalcRaise::crFirst && values.empty())) throw;
    }
  }
  return values;
}

}  // namespace

double TZozIvozedOrer::ColumnSum(int ACol, int FromRow, int ToRow) {
  const bool realRows = ColumnRange(FromRow, ToRow);
  double sum = 0;
  for (double v : CalcColumnValues(
           this, FromRow, ToRow, TCalcRaise::crNone, [this](int k, int r) { DoRowAccess(k, r); },
           [&](int r) { return ColumnRowTakesPart(ACol, r, realRows); },
           [&](int r) { return ColumnRowFloat(ACol, r, realRows); }))
    sum += v;
  return sum;
}

// Divided by the rows that took part: header and summary rows do not lower it, a cell that is
// no number does (it adds 0 but counts).
double TZozIvozedOrer::ColumnAvg(int ACol, int FromRow, int ToRow) {
  const bool realRows = ColumnRange(FromRow, ToRow);
  int rows = 0;
  double sum = 0;
  for (double v : CalcColumnValues(
           this, FromRow, ToRow, TCalcRaise::crNone, [this](int k, int r) { DoRowAccess(k, r); },
           [&](int r) {
             const bool part = ColumnRowTakesPart(ACol, r, realRows);
             rows += part;
             return part;
           },
           [&](int r) { return ColumnRowFloat(ACol, r, realRows); }))
    sum += v;
  return rows == 0 ? 0 : sum / rows;
}

double TZozIvozedOrer::ColumnMin(int ACol, int FromRow, int ToRow) {
  const bool realRows = ColumnRange(FromRow, ToRow);
  const std::vector<double> values = CalcColumnValues(
      this, FromRow, ToRow, TCalcRaise::crFirst, [this](int k, int r) { DoRowAccess(k, r); },
      [&](int r) { return ColumnRowTakesPart(ACol, r, realRows); },
      [&](int r) { return ColumnRowFloat(ACol, r, realRows); });
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double TZozIvozedOrer::ColumnMax(int ACol, int FromRow, int ToRow) {
  const bool realRows = ColumnRange(FromRow, ToRow);
  const std::vector<double> values = CalcColumnValues(
      this, FromRow, ToRow, TCalcRaise::crFirst, [this](int k, int r) { DoRowAccess(k, r); },
      [&](int r) { return ColumnRowTakesPart(ACol, r, realRows); },
      [&](int r) { return ColumnRowFloat(ACol, r, realRows); });
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Population deviation over the rows the average uses; a text that is no number raises.
double TZozIvozedOrer::ColumnStdDev(int ACol, int FromRow, int ToRow) {
  const bool realRows = ColumnRange(FromRow, ToRow);
  const std::vector<double> values = CalcColumnValues(
      this, FromRow, ToRow, TCalcRaise::crAll, [this](int k, int r) { DoRowAccess(k, r); },
      [&](int r) { return ColumnRowTakesPart(ACol, r, realRows); },
      [&](int r) { return ColumnRowFloat(ACol, r, realRows); });
  if (values.empty()) return 0;
  double sum = 0;
  for (double v : values) sum += v;
  const double avg = sum / static_cast<double>(values.size());
  double squares = 0;
  for (double v : values) squares += (v - avg) * (v - avg);
  return std::sqrt(squares / static_cast<double>(values.size()));
}

// Display texts compared without case; an empty text is one value, and every row counts.
int TZozIvozedOrer::ColumnDistinct(int ACol, int FromRow, int ToRow) {
  const bool realRows = ColumnRange(FromRow, ToRow);
  if (ToRow < FromRow) return 0;
  const std::function<void(int, int)> access = [this](int kind, int row) { DoRowAccess(kind, row); };
  TCalcRowAccess bracket(this, access, FromRow);
  std::set<String> seen;
  for (int r = FromRow; r <= ToRow; ++r) {
    DoRowAccess(5, r);
    seen.insert(AnsiUpperCase(realRows ? GetAllCellText(ACol, r) : GetCellText(ACol, r)));
  }
  return static_cast<int>(seen.size());
}
