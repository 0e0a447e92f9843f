// Disjunct selection of rows beside the class library's rectangle, what is selected at a cell,
// and the repaint routines that selection changes use. The column flags and the disjunct cells
// are kept with the columns and records (rows/DisjunctCells.cpp), the row states with the
// records (core/RecordState.cpp).
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"
#include "controls/grid/rows/LineMove.h"
#include "platform/rtl/NumberText.h"

// --- Rows -----------------------------------------------------------------------------------------

// A persistent flag is kept by real row: the row to repaint is where its record is shown, and
// a hidden record has none.
void TZozIvozedOrer::RepaintFlagRow(int index) {
  if (!FMouseActions->RowSelectPersistent() || AllRowCount() == RowCount()) {
    RepaintRow(index);
    return;
  }
  if (index < AllRowCount() && !IsHiddenRow(index)) RepaintRow(DisplOf(TRealRow(index)).Index);
}

void TZozIvozedOrer::RenumberFlagStamps() {
  std::vector<std::pair<uint32_t, TRowMarks*>> flagged;
  ForEachFlagMarks([&flagged](int, TRowMarks& marks) {
    if ((marks.Bits & kRecordFlagged) != 0) flagged.emplace_back(uint32_t{marks.Order}, &marks);
  });
  std::sort(flagged.begin(), flagged.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  FFlagStamp = 0;
  for (const auto& entry : flagged) entry.second->Order = ++FFlagStamp;
}

// A row flag is one of its record's marks: it goes with the record through every sort, move,
// insert and removal (and, persistent, through hiding), with no list to move by hand.
bool TZozIvozedOrer::RowSelectFlag(int index) const {
  const TRowMarks* marks = FindFlagMarks(index);
  return marks && (marks->Bits & kRecordFlagged) != 0;
}

int TZozIvozedOrer::RowSelectFlagCount() const {
  if (FMouseActions->RowSelectPersistent())
    return std::max(AllRowCount(), StoredRowCount() + FHiddenRows.Count());
  return std::max(RowCount(), StoredRowCount());
}

const std::vector<int>& TZozIvozedOrer::SelectedRows() const {
  std::vector<std::pair<uint32_t, int>> flagged;
  const int fixed = FixedRows();
  ForEachFlagMarks([&flagged, fixed](int index, TRowMarks& marks) {
    if ((marks.Bits & kRecordFlagged) != 0 && index >= fixed) flagged.emplace_back(uint32_t{marks.Order}, index);
  });
  std::sort(flagged.begin(), flagged.end());
  FSelectedRowsView.clear();
  for (const auto& entry : flagged) FSelectedRowsView.push_back(entry.second);
  return FSelectedRowsView;
}

bool TZozIvozedOrer::GetRowSelect(int ARow) {
  if (!FMouseActions->RowSelectPersistent() && (ARow < 0 || ARow >= AllRowCount()))
    throw EAdvGridError(u"Invalid row " + IntToStr(ARow) + u" accessed");
  if (FMouseActions->DisjunctRowSelect()) return RowSelectFlag(ARow);
  const TGridRect sel = GetSelection();
  return ARow >= std::min(sel.Top, sel.Bottom) && ARow <= std::max(sel.Top, sel.Bottom);
}

void TZozIvozedOrer::SetRowSelect(int ARow, bool value) {
  TGridCheckScope check(this, "SetRowSelect");
  if (ARow < 0 || (ARow >= AllRowCount() && FixedRows() < RowCount()))
    throw EAdvGridError(u"Invalid row accessed");
  const bool stored = RowSelectFlag(ARow);
  const TRowMarks* found = FindFlagMarks(ARow);
  const bool change = !found || (found->Bits & kRecordFlagWritten) == 0 || stored != value;
  bool allow = true;
  if (change && OnRowDisjunctSelect) OnRowDisjunctSelect(this, ARow, value, allow);
  if (!allow) return;
  TRowMarks& marks = FlagMarksAt(ARow);
  marks.Bits |= kRecordFlagWritten;
  RowFlagsChanged();
  if (value) {
    if (!stored) {
      RepaintFlagRow(ARow);
      marks.Bits |= kRecordFlagged;
      if (FFlagStamp + 1 >= TRowMarks::kOrderLimit) RenumberFlagStamps();
      marks.Order = ++FFlagStamp;
      FRowFlagsUsed = true;
    }
  } else if (stored) {
    RepaintFlagRow(ARow);
    marks.Bits &= ~kRecordFlagged;
  }
  if (change && OnRowDisjunctSelected) OnRowDisjunctSelected(this, ARow);
}

void TZozIvozedOrer::ClearRowSelect() {
  TGridCheckScope check(this, "ClearRowSelect");
  ForEachFlagMarks([this](int index, TRowMarks& marks) {
    if ((marks.Bits & kRecordFlagged) == 0) return;
    marks.Bits &= ~kRecordFlagged;
    RepaintFlagRow(index);
  });
  FRowFlagsUsed = false;
  RowFlagsChanged();
}

void TZozIvozedOrer::SelectToRowSelect(bool clearOthers) {
  TGridCheckScope check(this, "SelectToRowSelect");
  const TGridRect sel = GetSelection();
  const int top = std::min(sel.Top, sel.Bottom);
  int bottom = std::max(sel.Top, sel.Bottom);
  if (bottom >= RowCount() - FFixedFooters) bottom = RowCount() - FFixedFooters - 1;
  for (int r = FixedRows(); r < RowCount(); ++r) {
    const bool inside = r >= top && r <= bottom;
    if (clearOthers || inside) SetRowSelect(FlagRowOf(TDisplRow(r)), inside);
  }
  if (FHiddenRows.Count() > 0) Invalidate();
}

int TZozIvozedOrer::GetRowSelectCount() {
  if (FMouseActions->DisjunctRowSelect()) {
    int count = 0;
    const int limit = AllRowCount();
    ForEachFlagMarks([&count, limit](int index, TRowMarks& marks) {
      count += index < limit && (marks.Bits & kRecordFlagged) != 0;
    });
    return count;
  }
  if (Options().Contains(goRowSelect)) {
    const TGridRect sel = GetSelection();
    return std::abs(sel.Bottom - sel.Top) + 1;
  }
  return 0;
}

bool TZozIvozedOrer::IsSelected(int ACol, int ARow) {
  if (ARow < FixedRows() || ACol < FixedCols()) return false;
  if (FMouseActions->DisjunctCellSelect()) return GetCellSelect(ACol, ARow);
  if (FMouseActions->DisjunctRowSelect())
    return GetRowSelect(FlagRowOf(TDisplRow(ARow)));
  if (FMouseActions->DisjunctColSelect()) return GetColSelect(ACol);
  if (SelectionHidden()) return false;
  return GetSelection().Contains(ACol, ARow);
}

void TZozIvozedOrer::FocusCell(int ACol, int ARow) { SetSelection({ACol, ARow, ACol, ARow}); }

void TZozIvozedOrer::DoSelectionChanged(int ALeft, int ATop, int ARight, int ABottom) {
  const TGridLook look = Look();
  if (look == TGridLook::glVista || look == TGridLook::glWin7 || look == TGridLook::glOffice2007)
    RepaintRect({ALeft, ATop, ARight, ABottom});
  FSelectionChangedMark = true;
  if (OnSelectionChanged) OnSelectionChanged(this, ALeft, ATop, ARight, ABottom);
}

// The selection goes outside the grid while no normal row is left to hold it.
void TZozIvozedOrer::ParkSelection() { FSelectionParked = true; }

// The selection rectangle loses which corner the focus is on: the anchor is its other corner.
// Over whole rows the rectangle spans every column and tells no anchor column: the focus's
// stands for it.
TGridRect TZozIvozedOrer::AnchorAndFocus() const {
  const TGridRect sel = GetSelection();
  const int anchorCol =
      Options().Contains(goRowSelect) ? Col() : (Col() == sel.Left ? sel.Right : sel.Left);
  const int anchorRow = Row() == sel.Top ? sel.Bottom : sel.Top;
  return {anchorCol, anchorRow, Col(), Row()};
}

// --- Repainting -----------------------------------------------------------------------------------

void TZozIvozedOrer::RepaintRect(const TGridRect& rect) {
  if (rect.Left < 0 || rect.Top < 0 || rect.Right < 0 || rect.Bottom < 0) return;
  if (!HandleAllocated()) return;
  const TRect first = GetMergedCellRect(rect.Left, rect.Top);
  const TRect last =
      GetMergedCellRect(std::min(VisibleColCount() + FixedCols(), rect.Right), rect.Bottom);
  if (IsRectEmpty(first) || IsRectEmpty(last)) {
    Invalidate();
    return;
  }
  TRect both{std::min(first.Left, last.Left), std::min(first.Top, last.Top),
             std::max(first.Right, last.Right), std::max(first.Bottom, last.Bottom)};
  InvalidateRect(Handle(), &both, true);
}

void TZozIvozedOrer::InvalidateGridRect(const TGridRect& rect) {
  if (!HandleAllocated()) return;
  const TRect a = CellRect(rect.Left, rect.Top), b = CellRect(rect.Right, rect.Bottom);
  TRect both{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
             std::max(a.Bottom, b.Bottom)};
  InvalidateRect(Handle(), &both, false);
}

void TZozIvozedOrer::RepaintVisibleCell(int ACol, int ARow) {
  if (!HandleAllocated()) return;
  if (ARow >= FixedRows() && (ARow < TopRow() || ARow > TopRow() + VisibleRowCount())) return;
  if (ACol >= FixedCols() && (ACol < LeftCol() || ACol > LeftCol() + VisibleColCount())) return;
  InvalidateCell(ACol, ARow);
}

void TZozIvozedOrer::RepaintRow(int ARow) {
  if (HandleAllocated() && ARow >= 0 && ARow < RowCount()) InvalidateRow(ARow);
}

void TZozIvozedOrer::RepaintColumn(int ACol) {
  if (HandleAllocated() && ACol >= 0 && ACol < ColCount()) InvalidateCol(ACol);
}
