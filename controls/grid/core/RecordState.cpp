// The state the grid keeps by record. Row flags, modified and disabled marks and the records'
// extras (disjunct cells, texts a grouping took) are in the rows' storage, and a cell's control
// in its cell's properties: all of it travels with its record by itself, whichever operation put
// records in, took them out or reordered them. Here the grid reads and writes that state.
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"
#include "platform/ui/Controls.h"

int TZozIvozedOrer::FlagRowOf(TDisplRow row) const {
  return FMouseActions->RowSelectPersistent() ? RealOf(row).Index : row.Index;
}

TStringGrid::TRowMarks* TZozIvozedOrer::FindFlagMarks(int index) const {
  if (index < 0) return nullptr;
  if (!FMouseActions->RowSelectPersistent()) return FRecords.FindMarks(TDisplRow(index));
  return FindRecordMarks(TRealRow(index));
}

TStringGrid::TRowMarks& TZozIvozedOrer::FlagMarksAt(int index) {
  if (FMouseActions->RowSelectPersistent()) return RecordMarksAt(TRealRow(index));
  return FRecords.MarksAt(TDisplRow(index));
}

void TZozIvozedOrer::ForEachFlagMarks(
    const std::function<void(int index, TRowMarks& marks)>& visit) const {
  if (FMouseActions->RowSelectPersistent()) {
    ForEachRecordMarks(visit);
    return;
  }
  FRecords.ForEachShownMarks([&visit](TDisplRow row, TRowMarks& marks) { visit(row.Index, marks); });
}

void TZozIvozedOrer::ForEachRecordMarks(
    const std::function<void(int real, TRowMarks& marks)>& visit) const {
  FRecords.ForEachRecordMarks([&visit](TRealRow row, TRowMarks& marks) { visit(row.Index, marks); });
}

TZozIvozedOrer::TDisjunctCellsByRecord TZozIvozedOrer::TakeDisjunctCells() {
  TDisjunctCellsByRecord cells;
  FRecords.ForEachRecordMarks([&cells](TRealRow real, TRowMarks& marks) {
    TRecordExtras* extras = recordextras::Find(marks);
    if (!extras || extras->DisjunctCols.empty()) return;
    cells.emplace_back(real, std::move(extras->DisjunctCols));
    extras->DisjunctCols.clear();
    recordextras::DropIfEmpty(marks);
  });
  return cells;
}

void TZozIvozedOrer::PutDisjunctCells(TDisjunctCellsByRecord&& cells) {
  for (auto& [real, cols] : cells) recordextras::At(RecordMarksAt(real)).DisjunctCols = std::move(cols);
}

std::vector<std::pair<int, uint32_t>> TZozIvozedOrer::TakeRowFlags() {
  std::vector<std::pair<int, uint32_t>> flags;
  if (!FRowFlagsUsed) return flags;
  ForEachFlagMarks([&flags](int index, TRowMarks& marks) {
    if ((marks.Bits & kRecordFlagged) == 0) return;
    flags.emplace_back(index, uint32_t{marks.Order});
    marks.Bits &= ~kRecordFlagged;
  });
  RowFlagsChanged();
  return flags;
}

void TZozIvozedOrer::PutRowFlags(const std::vector<std::pair<int, uint32_t>>& flags) {
  for (const auto& [index, order] : flags) {
    TRowMarks& marks = FlagMarksAt(index);
    marks.Bits |= kRecordFlagged;
    marks.Order = order;
  }
  RowFlagsChanged();
}

void TZozIvozedOrer::KeepRecordText(TRowMarks& marks, int grouping, String text) {
  auto& texts = recordextras::At(marks).GroupTexts;
  for (auto& kept : texts)
    if (kept.first == grouping) {
      kept.second = std::move(text);
      return;
    }
  texts.emplace_back(grouping, std::move(text));
}

std::vector<std::pair<TRealRow, String>> TZozIvozedOrer::TakeRecordTexts(int grouping) {
  std::vector<std::pair<TRealRow, String>> taken;
  FRecords.ForEachRecordMarks([&taken, grouping](TRealRow real, TRowMarks& marks) {
    TRecordExtras* extras = recordextras::Find(marks);
    if (!extras) return;
    auto& texts = extras->GroupTexts;
    auto at = std::find_if(texts.begin(), texts.end(),
                           [grouping](const auto& kept) { return kept.first == grouping; });
    if (at == texts.end()) return;
    taken.emplace_back(real, std::move(at->second));
    texts.erase(at);
    recordextras::DropIfEmpty(marks);
  });
  return taken;
}

void TZozIvozedOrer::DropRecordTexts() {
  ForEachRecordMarks([](int, TRowMarks& marks) {
    if (TRecordExtras* extras = recordextras::Find(marks)) {
      extras->GroupTexts.clear();
      recordextras::DropIfEmpty(marks);
    }
  });
}

void TZozIvozedOrer::GiveRecordTextsBack(int grouping, int realColumn) {
  // Taken off first: writing a shown cell may store its row and move the others' storage.
  for (auto& [real, text] : TakeRecordTexts(grouping)) {
    if (real.Index >= AllRowCount() || realColumn < 0) continue;
    if (TGridItem* hidden = FHiddenRows.Find(real.Index)) {
      if (realColumn < hidden->Items()->Count()) hidden->Items()->SetStrings(realColumn, text);
    } else if (realColumn < AllColCount()) {
      SetGridCell(realColumn, DisplOf(real).Index, text);
    }
  }
}

// --- Row states -----------------------------------------------------------------------------------

// A modified mark and a disabled mark are the record's marks in its row's storage: they go with
// the record through every sort, move, insert, removal, hide and show.
bool TZozIvozedOrer::GetRowModified(int ARow) const {
  const TRowMarks* marks = FRecords.FindMarks(TDisplRow(ARow));
  return marks && (marks->Bits & kRecordModified) != 0;
}

void TZozIvozedOrer::SetRowModified(int ARow, bool value) {
  TGridCheckScope check(this, "SetRowModified");
  if (ARow < 0) return;
  if (value || FRecords.FindMarks(TDisplRow(ARow))) {
    TRowMarks& marks = FRecords.MarksAt(TDisplRow(ARow));
    marks.Bits = value ? marks.Bits | kRecordModified : marks.Bits & ~kRecordModified;
  }
  RepaintVisibleCell(0, ARow);
}

bool TZozIvozedOrer::GetRowEnabled(int ARow) const {
  const TRowMarks* marks = FRecords.FindMarks(TDisplRow(ARow));
  return !marks || (marks->Bits & kRecordDisabled) == 0;
}

void TZozIvozedOrer::SetRowEnabled(int ARow, bool value) {
  TGridCheckScope check(this, "SetRowEnabled");
  if (ARow < 0) return;
  if (value && !FRecords.FindMarks(TDisplRow(ARow))) return;
  TRowMarks& marks = FRecords.MarksAt(TDisplRow(ARow));
  marks.Bits = value ? marks.Bits & ~kRecordDisabled : marks.Bits | kRecordDisabled;
  RepaintRow(ARow);
}

// --- Undo steps ------------------------------------------------------------------------------------

int TZozIvozedOrer::UndoRecordKey(int ARow) {
  if (ARow < 0 || ARow >= RowCount()) return -1;
  TRecordExtras& extras = recordextras::At(FRecords.MarksAt(TDisplRow(ARow)));
  if (extras.UndoKey < 0) extras.UndoKey = FUndoKeys++;
  return extras.UndoKey;
}

// An undo is a person's step: the records are looked through for the key, shown and hidden.
bool TZozIvozedOrer::WriteUndoText(int key, int ACol, const String& text, int& ARow) {
  int found = -1;
  ForEachRecordMarks([&found, key](int real, TRowMarks& marks) {
    const TRecordExtras* extras = recordextras::Find(marks);
    if (extras && extras->UndoKey == key) found = real;
  });
  if (found < 0 || found >= AllRowCount() || ACol < 0) return false;
  if (TGridItem* hidden = FHiddenRows.Find(found)) {
    // A hidden record takes its text back where it keeps its cells; it shows it again with them.
    auto& cells = hidden->Cells();
    if (static_cast<size_t>(ACol) >= cells.size()) return false;
    cells[static_cast<size_t>(ACol)].Text = text;
    return true;
  }
  ARow = DisplOf(TRealRow(found)).Index;
  SetCellText(ACol, ARow, text);
  return true;
}
