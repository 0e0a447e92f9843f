// The state the grid keeps by record. Row flags, modified and disabled marks and the records'
// extras (disjunct cells) are in the rows' storage and travel with them by themselves; what is
// still kept by real row beside the rows (GridRecordMap.h) moves here, whichever operation put
// records in, took them out or reordered them.
#include <algorithm>

#include "controls/grid/AdvGrid.h"
#include "platform/ui/Controls.h"

// Flags go by real row while RowSelectPersistent is on and by displayed row otherwise;
// FindFlagMarks and FlagMarksAt expect an index already in that numbering.
int TZozIvozedOrer::FlagRowOf(int displRow) const {
  return FMouseActions->RowSelectPersistent() ? RealRowIndex(displRow) : displRow;
}

// True when MoveRecords has something to renumber: its two parts cover the same two lists.
bool TZozIvozedOrer::RecordsKeepState() const {
  return FCellControls->Count() > 0 || !FRecordTexts.empty();
}

// A negative NewReal means the record is gone, so what was kept for it goes too. Without
// withControls the controls keep their old rows.
void TZozIvozedOrer::MoveRecords(const TRecordMove& move, bool withControls) {
  if (move.Empty()) return;
  if (withControls) {
    // A control in a record that went is hidden and leaves the list, as its cell goes.
    for (int i = FCellControls->Count() - 1; i >= 0; --i) {
      AdvUtil::TControlItem* item = FCellControls->GetItem(i);
      const int to = move.NewReal(item->Y);
      if (to >= 0) {
        item->Y = to;
        continue;
      }
      if (item->Control) item->Control->SetVisible(false);
      // Walking from the end keeps the indexes still to be visited valid after this removal. The
      // item is freed here, while its control is only hidden.
      FCellControls->Delete(i);
      delete item;
    }
  }
  if (!FRecordTexts.empty()) {
    // The list is compacted in place, in order: if the second of three entries goes, the third
    // moves to slot 1 and the size becomes 2.
    size_t write = 0;
    for (size_t read = 0; read < FRecordTexts.size(); ++read) {
      const int to = move.NewReal(FRecordTexts[read].Real);
      if (to < 0) continue;
      FRecordTexts[read].Real = to;
      // The test avoids moving an entry onto itself, which could lose its text.
      if (write != read) FRecordTexts[write] = std::move(FRecordTexts[read]);
      ++write;
    }
    FRecordTexts.resize(write);
  }
}

TStringGrid::TRowMarks* TZozIvozedOrer::FindRecordMarks(int real) const {
  return FRecords.FindRecordMarks(TRealRow(real));
}

TStringGrid::TRowMarks& TZozIvozedOrer::RecordMarksAt(int real) {
  return FRecords.RecordMarksAt(TRealRow(real));
}

TStringGrid::TRowMarks* TZozIvozedOrer::FindFlagMarks(int index) const {
  if (index < 0) return nullptr;
  if (!FMouseActions->RowSelectPersistent()) return FRecords.FindMarks(TDisplRow(index));
  return FindRecordMarks(index);
}

TStringGrid::TRowMarks& TZozIvozedOrer::FlagMarksAt(int index) {
  if (FMouseActions->RowSelectPersistent()) return RecordMarksAt(index);
  return FRecords.MarksAt(TDisplRow(index));
}

// The visitor gets the index in the numbering FlagRowOf gives.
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

// Moves the lists out, leaving the records without disjunct cells until PutDisjunctCells hands
// them back by real row.
std::vector<std::pair<int, std::vector<int>>> TZozIvozedOrer::TakeDisjunctCells() {
  std::vector<std::pair<int, std::vector<int>>> cells;
  ForEachRecordMarks([&cells](int real, TRowMarks& marks) {
    TRecordExtras* extras = recordextras::Find(marks);
    if (!extras || extras->DisjunctCols.empty()) return;
    cells.emplace_back(real, std::move(extras->DisjunctCols));
    extras->DisjunctCols.clear();
    recordextras::DropIfEmpty(marks);
  });
  return cells;
}

void TZozIvozedOrer::PutDisjunctCells(std::vector<std::pair<int, std::vector<int>>>&& cells) {
  for (auto& [real, cols] : cells) recordextras::At(RecordMarksAt(real)).DisjunctCols = std::move(cols);
}

// Clears only the flag bit and returns each index with its order. PutRowFlags reads the indexes
// under the setting in force when it runs, so a change of RowSelectPersistent in between requires
// translating them.
std::vector<std::pair<int, uint32_t>> TZozIvozedOrer::TakeRowFlags() {
  std::vector<std::pair<int, uint32_t>> flags;
  if (!FRowFlagsUsed) return flags;
  ForEachFlagMarks([&flags](int index, TRowMarks& marks) {
    if ((marks.Bits & kRecordFlagged) == 0) return;
    flags.emplace_back(index, marks.Order);
    marks.Bits &= ~kRecordFlagged;
  });
  return flags;
}

void TZozIvozedOrer::PutRowFlags(const std::vector<std::pair<int, uint32_t>>& flags) {
  for (const auto& [index, order] : flags) {
    TRowMarks& marks = FlagMarksAt(index);
    marks.Bits |= kRecordFlagged;
    marks.Order = order;
  }
}

// Entries of other groupings stay, in order. With groupings 1, 2, 1 and grouping 1, the middle
// entry moves to slot 0 and the size becomes 1.
void TZozIvozedOrer::GiveRecordTextsBack(int grouping, int realColumn) {
  size_t write = 0;
  for (size_t read = 0; read < FRecordTexts.size(); ++read) {
    TRecordText& kept = FRecordTexts[read];
    if (kept.Grouping != grouping) {
      if (write != read) FRecordTexts[write] = std::move(kept);
      ++write;
      continue;
    }
    // An entry of this grouping leaves the list even when its text has no cell to go to.
    if (kept.Real < 0 || kept.Real >= AllRowCount() || realColumn < 0) continue;
    // A hidden row's cells are held in its own item, so the text is written there instead of
    // through a displayed row.
    if (TGridItem* hidden = FHiddenRows.Find(kept.Real)) {
      if (realColumn < hidden->Items()->Count()) hidden->Items()->SetStrings(realColumn, kept.Text);
    } else if (realColumn < AllColCount()) {
      SetGridCell(realColumn, DisplRowIndex(kept.Real), kept.Text);
    }
  }
  FRecordTexts.resize(write);
}
