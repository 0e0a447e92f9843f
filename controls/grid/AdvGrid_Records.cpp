// The state the grid keeps by record (GridRecordMap.h): one place moves it with its records,
// whichever operation put records in, took them out or reordered them.
#include <algorithm>

#include "controls/grid/AdvGrid.h"
#include "platform/ui/Controls.h"

bool TZozIvozedOrer::PersistentRowFlags() const {
  return FMouseActions->RowSelectPersistent() && !FRowSelectFlags.empty();
}

int TZozIvozedOrer::FlagRowOf(int displRow) const {
  return FMouseActions->RowSelectPersistent() ? RealRowIndex(displRow) : displRow;
}

bool TZozIvozedOrer::RecordsKeepState() const {
  return PersistentRowFlags() || FCellControls->Count() > 0 || !FRecordTexts.empty() ||
         !FRowDisabled.empty() || !FSelectedCells.empty();
}

void TZozIvozedOrer::MoveRecords(const TRecordMove& move, bool withFlags, bool withControls) {
  if (move.Empty()) return;
  if (withFlags && PersistentRowFlags()) {
    // Persistent flags are kept by real row: each goes to its record's new row, or with it.
    std::vector<uint8_t> flags;
    for (size_t r = 0; r < FRowSelectFlags.size(); ++r) {
      if (!FRowSelectFlags[r]) continue;
      const int to = move.NewReal(static_cast<int>(r));
      if (to < 0) continue;
      if (static_cast<size_t>(to) >= flags.size()) flags.resize(static_cast<size_t>(to) + 1, 0);
      flags[static_cast<size_t>(to)] = 1;
    }
    flags.resize(std::max(flags.size(), FRowSelectFlags.size()), 0);
    FRowSelectFlags.swap(flags);
    std::vector<int> kept;
    kept.reserve(FSelectedRows.size());
    for (int r : FSelectedRows)
      if (const int to = move.NewReal(r); to >= 0) kept.push_back(to);
    FSelectedRows.swap(kept);
  }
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
      FCellControls->Delete(i);
      delete item;
    }
  }
  if (!FRowDisabled.empty()) {
    std::vector<uint8_t> disabled;
    for (size_t r = 0; r < FRowDisabled.size(); ++r) {
      if (!FRowDisabled[r]) continue;
      const int to = move.NewReal(static_cast<int>(r));
      if (to < 0) continue;
      if (static_cast<size_t>(to) >= disabled.size()) disabled.resize(static_cast<size_t>(to) + 1, 0);
      disabled[static_cast<size_t>(to)] = 1;
    }
    FRowDisabled.swap(disabled);
  }
  // Disjunct cells are a selection: a sort that keeps the selection in place keeps them too.
  if (withFlags && !FSelectedCells.empty()) {
    size_t write = 0;
    for (size_t read = 0; read < FSelectedCells.size(); ++read) {
      const int to = move.NewReal(FSelectedCells[read].second);
      if (to < 0) continue;
      FSelectedCells[write++] = {FSelectedCells[read].first, to};
    }
    FSelectedCells.resize(write);
  }
  if (!FRecordTexts.empty()) {
    size_t write = 0;
    for (size_t read = 0; read < FRecordTexts.size(); ++read) {
      const int to = move.NewReal(FRecordTexts[read].Real);
      if (to < 0) continue;
      FRecordTexts[read].Real = to;
      if (write != read) FRecordTexts[write] = std::move(FRecordTexts[read]);
      ++write;
    }
    FRecordTexts.resize(write);
  }
}

void TZozIvozedOrer::GiveRecordTextsBack(int grouping, int realColumn) {
  size_t write = 0;
  for (size_t read = 0; read < FRecordTexts.size(); ++read) {
    TRecordText& kept = FRecordTexts[read];
    if (kept.Grouping != grouping) {
      if (write != read) FRecordTexts[write] = std::move(kept);
      ++write;
      continue;
    }
    if (kept.Real < 0 || kept.Real >= AllRowCount() || realColumn < 0) continue;
    if (TGridItem* hidden = FHiddenRows.Find(kept.Real)) {
      if (realColumn < hidden->Items()->Count()) hidden->Items()->SetStrings(realColumn, kept.Text);
    } else if (realColumn < AllColCount()) {
      SetGridCell(realColumn, DisplRowIndex(kept.Real), kept.Text);
    }
  }
  FRecordTexts.resize(write);
}
