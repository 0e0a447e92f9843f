// The disjunct column flags and the disjunct cells. Both are kept by real column: a flag or a
// listed cell stays on its column while other columns are hidden, shown or moved, and follows
// its column as columns come in or go. A disjunct cell is also its record's (the record lists its
// real columns), so it stays on its record whatever moves the rows.
#include <algorithm>
#include <functional>
#include <vector>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"
#include "controls/grid/core/RecordExtras.h"
#include "controls/grid/rows/LineMove.h"

// --- Column flags ----------------------------------------------------------------------------------

// The flags are read and written by display column and kept by real column.
bool TZozIvozedOrer::GetColSelect(int ACol) {
  if (ACol < 0 || ACol >= ColCount()) throw EAdvGridError(u"Invalid column accessed");
  const size_t real = static_cast<size_t>(GetRealCol(ACol));
  return real < FColSelectFlags.size() && FColSelectFlags[real] != 0;
}

void TZozIvozedOrer::SetColSelect(int ACol, bool value) {
  TGridCheckScope check(this, "SetColSelect");
  const bool old = GetColSelect(ACol);
  const size_t real = static_cast<size_t>(GetRealCol(ACol));
  if (real >= FColSelectFlags.size()) FColSelectFlags.resize(real + 1, 0);
  FColSelectFlags[real] = value ? 1 : 0;
  if (old != value) RepaintColumn(ACol);
}

void TZozIvozedOrer::ClearColSelect() {
  TGridCheckScope check(this, "ClearColSelect");
  for (size_t c = 0; c < FColSelectFlags.size(); ++c)
    if (FColSelectFlags[c]) {
      FColSelectFlags[c] = 0;
      if (!IsHiddenColumn(static_cast<int>(c))) RepaintColumn(GetDisplCol(static_cast<int>(c)));
    }
}

// The flags follow their columns as the disjunct cells do; `where` gives a real column its new
// place, or -1 when it goes.
void TZozIvozedOrer::RenumberColSelectFlags(const std::function<int(int)>& where) {
  std::vector<uint8_t> moved;
  for (size_t c = 0; c < FColSelectFlags.size(); ++c) {
    if (!FColSelectFlags[c]) continue;
    const int to = where(static_cast<int>(c));
    if (to < 0) continue;
    if (static_cast<size_t>(to) >= moved.size()) moved.resize(static_cast<size_t>(to) + 1, 0);
    moved[static_cast<size_t>(to)] = 1;
  }
  FColSelectFlags.swap(moved);
}

void TZozIvozedOrer::SelectToColSelect(bool clearOthers) {
  TGridCheckScope check(this, "SelectToColSelect");
  const TGridRect sel = GetSelection();
  const int left = std::min(sel.Left, sel.Right), right = std::max(sel.Left, sel.Right);
  for (int c = FixedCols(); c < ColCount(); ++c) {
    const bool inside = c >= left && c <= right;
    if (clearOthers || inside) SetColSelect(c, inside);
  }
}

// --- Disjunct cells --------------------------------------------------------------------------------

// A disjunct cell is its record's and its column's: the record lists the real column, so the cell
// stays on its record whatever hides, shows, inserts, removes or reorders rows, and on its column
// while other columns are hidden and shown (a hidden column's cells come back listed with it).
bool TZozIvozedOrer::GetCellSelect(int ACol, int ARow) const {
  if (ARow < 0) return false;
  return recordextras::HasDisjunctCol(FRecords.FindMarks(TDisplRow(ARow)), GetRealCol(ACol));
}

void TZozIvozedOrer::SetCellSelect(int ACol, int ARow, bool value) {
  TGridCheckScope check(this, "SetCellSelect");
  if (ARow < 0) return;
  if (value == GetCellSelect(ACol, ARow)) return;
  TRowMarks& marks = FRecords.MarksAt(TDisplRow(ARow));
  std::vector<int>& cols = recordextras::At(marks).DisjunctCols;
  if (value)
    cols.push_back(GetRealCol(ACol));
  else
    std::erase(cols, GetRealCol(ACol));
  recordextras::DropIfEmpty(marks);
  RepaintVisibleCell(ACol, ARow);
}

void TZozIvozedOrer::ClearCellSelect() {
  TGridCheckScope check(this, "ClearCellSelect");
  ForEachRecordMarks([](int, TRowMarks& marks) {
    if (TRecordExtras* extras = recordextras::Find(marks)) {
      extras->DisjunctCols.clear();
      recordextras::DropIfEmpty(marks);
    }
  });
  Invalidate();
}

// The real columns of the display columns left .. right, ascending as they are.
std::vector<int> TZozIvozedOrer::RealColsOf(int left, int right) const {
  std::vector<int> reals;
  for (int d = left; d <= right; ++d) reals.push_back(GetRealCol(d));
  return reals;
}

void TZozIvozedOrer::ListDisjunctRange(const TGridRect& range, int exceptCol, int exceptRow) {
  const std::vector<int> reals = RealColsOf(range.Left, range.Right);
  const int exceptReal = exceptCol < 0 ? -1 : GetRealCol(exceptCol);
  std::vector<char> seen;
  for (int r = range.Top; r <= range.Bottom; ++r) {
    TRowMarks& marks = FRecords.MarksAt(TDisplRow(r));
    recordextras::ListCols(recordextras::At(marks).DisjunctCols, reals,
                           r == exceptRow ? exceptReal : -1, seen);
    recordextras::DropIfEmpty(marks);
  }
}

void TZozIvozedOrer::UnlistDisjunctRange(const TGridRect& range) {
  const std::vector<int> reals = RealColsOf(range.Left, range.Right);
  for (int r = range.Top; r <= range.Bottom; ++r) {
    TRowMarks* marks = FRecords.FindMarks(TDisplRow(r));
    TRecordExtras* extras = marks ? recordextras::Find(*marks) : nullptr;
    if (!extras) continue;
    recordextras::UnlistCols(extras->DisjunctCols, reals);
    recordextras::DropIfEmpty(*marks);
  }
}

// The listed cells follow their columns as they move, come in or go; a column taken away takes
// its listed cells with it. `where` gives a real column its new place, or -1 when it goes.
void TZozIvozedOrer::RenumberDisjunctCols(const std::function<int(int)>& where) {
  ForEachRecordMarks([&where](int, TRowMarks& marks) {
    TRecordExtras* extras = recordextras::Find(marks);
    if (!extras) return;
    for (int& c : extras->DisjunctCols) c = where(c);
    std::erase(extras->DisjunctCols, -1);
    recordextras::DropIfEmpty(marks);
  });
}

void TZozIvozedOrer::DisjunctColumnMoved(int fromReal, int toReal) {
  const auto where = [=](int c) { return MovedLineIndex(c, fromReal, toReal); };
  RenumberDisjunctCols(where);
  RenumberColSelectFlags(where);
}

void TZozIvozedOrer::DisjunctColumnsInserted(int atReal, int count) {
  const auto where = [=](int c) { return c >= atReal ? c + count : c; };
  RenumberDisjunctCols(where);
  RenumberColSelectFlags(where);
}

void TZozIvozedOrer::DisjunctColumnsRemoved(int atReal, int count) {
  const auto where = [=](int c) { return c < atReal ? c : c < atReal + count ? -1 : c - count; };
  RenumberDisjunctCols(where);
  RenumberColSelectFlags(where);
}
