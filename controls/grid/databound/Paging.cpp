// Paging: the record count, the row count after data changes, and the grid's row following the
// dataset's current record so that data row r shows buffer record ActiveRecord + (r - Row).
#include <algorithm>
#include <climits>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/db/DB.h"
#include "platform/win/Messages.h"
#include "platform/win/WinApi.h"

using DBAdvGrid::TDataSetType;

// Moves the buffer's window, not the current record, so that the current record is in buffer
// slot `slot`: to a slot above, forward until the window scrolls, then back; to a slot below,
// back until it scrolls, then forward.
void TDBAdvGrid::PlaceCurrentInSlot(int slot) {
  const int active = FDataLink->ActiveRecord();
  if (active == slot) return;
  TAdvGridDataLink::TEffectsLock lock(FDataLink.get());
  TDataSet* dataSet = DataSet();
  const int moved = active > slot ? dataSet->MoveBy(FDataLink->BufferCount() - 1 - slot)
                                  : dataSet->MoveBy(-slot);
  dataSet->MoveBy(-moved);
}

void TDBAdvGrid::ReadAhead(const std::function<void()>& move) {
  if (!FReadAheadRefusal) {
    move();
    return;
  }
  try {
    move();
  } catch (...) {
    if (!*FReadAheadRefusal) *FReadAheadRefusal = std::current_exception();
  }
}

bool TDBAdvGrid::HasFooterRow() const {
  return LastRowIsFooter();
}

// The height between the fixed rows and the footer strip. The grid draws its lines inside the
// cells, so a row takes just its height.
int TDBAdvGrid::RoomForRows() {
  int fixed = 0;
  for (int r = 0; r < FixedRows() && r < RowCount(); ++r) fixed += RowHeights(r);
  int room = ClientHeight() - fixed;
  if (FloatingFooter()->Visible()) {
    const TFooterPanel* strip = FooterPanel();
    room -= strip && strip->Visible() ? strip->Height() : FloatingFooter()->Height() - 1;
  }
  return room;
}

// The whole rows of the default height that the room holds; the buffer's one record more fills
// the row the strip or the bottom edge cuts.
int TDBAdvGrid::VisibleRows() {
  return std::max(1, RoomForRows() / std::max(1, DefaultRowHeight()));
}

// Rows fitted to their texts may be taller than the default: what shows whole is counted with
// each row's own height.
int TDBAdvGrid::WholeRowsFrom(int top) {
  const int records = RowCount() - (HasFooterRow() ? 1 : 0);
  int room = RoomForRows(), rows = 0;
  for (int r = std::max(top, FixedRows());; ++r) {
    const int height = r < records ? RowHeights(r) : std::max(1, DefaultRowHeight());
    if (height > room) break;
    room -= height;
    ++rows;
  }
  return std::max(1, rows);
}

// --- Counting ----------------------------------------------------------------------------------

int TDBAdvGrid::GetRecordCount() {
  if (!DataSetActive()) return 0;
  TFlagGuard counting(FFlags.CountingRecords);
  int count;
  if (OnGetRecordCount) {
    TControlsDisabled quiet(DataSet());
    count = 0;
    OnGetRecordCount(this, count);
    FFlags.DataSetEmpty = count == 0;
  } else {
    count = CountRecords();
  }
  FRecordCount = count;
  if (FPageMode && HasFooterRow()) count = count > 0 ? count + 1 : 2;
  return count;
}

int TDBAdvGrid::CountRecords() {
  TDataSet* dataSet = DataSet();
  if (!dataSet || !dataSet->Active()) return -1;
  const TDataSetState state = dataSet->State();
  // A walk would post the pending record: while one is edited the last count stands.
  if (DBAdvGrid::EditOrInsert(dataSet)) {
    const int count = FRecordCount + (state == dsInsert ? 1 : 0);
    FFlags.DataSetEmpty = count == 0;
    return count;
  }
  TControlsDisabled quiet(dataSet);
  int count = 0;
  if (!(dataSet->Bof() && dataSet->Eof())) {
    const bool bof = dataSet->Bof(), eof = dataSet->Eof();
    TBookmark bookmark = dataSet->GetBookmark();
    dataSet->First();
    const int distance = ComponentState().Contains(csDesigning) ? 100 : INT_MAX;
    count = dataSet->MoveBy(distance) + 1;
    dataSet->GotoBookmark(bookmark);
    dataSet->FreeBookmark(bookmark);
    if (eof) dataSet->Next();
    if (bof) dataSet->Prior();
  }
  FFlags.DataSetEmpty = count == 0;
  return count;
}

// A dataset that knows its record count tells whether a change was more than a move: First, Last
// and long moves send the same change as a refresh, and walking every record after each of them
// would read the whole dataset per move. A dataset that cannot tell is counted again.
bool TDBAdvGrid::CountMayHaveChanged() {
  if (OnGetRecordCount) return true;
  const int known = DataSet()->RecordCount();
  return known < 0 || known != FRecordCount;
}

void TDBAdvGrid::Recount() {
  TFlagGuard syncing(FFlags.SyncingRow);
  const int rows = FixedRows() + std::max(GetRecordCount(), 1);
  RemoveNewRecordRow(rows);
  TZozIvozedOrer::SetRowCount(rows);
  if (FFlags.DataSetEmpty) ClearRows(RowCount() - 1, 1);
}

// An insert given up leaves one row fewer: the new record's own row goes, wherever it went in,
// so that every other row keeps the height fitted to its record.
void TDBAdvGrid::RemoveNewRecordRow(int rows) {
  const int newRow = std::exchange(FNewRecordRow, -1);
  const int records = RowCount() - (HasFooterRow() ? 1 : 0);
  if (rows != RowCount() - 1 || newRow < FixedRows() || newRow >= records - 1) return;
  TPostingPaused notPosting(FFlags.Edit);
  RemoveRows(newRow, 1);
}

// Eof cannot tell an append from an insert: an Insert on the last record keeps the Eof that Last
// set, as an Append sets it. An appended record is the last in the window with the dataset's last
// record before it; an inserted one has the record it went in before after it, or (a full
// window) before it the record that came before that one.
bool TDBAdvGrid::NewRecordGoesLast() {
  TDataSet* dataSet = DataSet();
  if (dataSet->State() != dsInsert || !dataSet->Eof()) return false;
  const int active = FDataLink->ActiveRecord();
  if (active < FDataLink->RecordCount() - 1) return false;
  if (active == 0) return true;
  const int count = dataSet->RecordCount();
  TRecordPosition before(this, active - 1);
  const int recNo = dataSet->RecNo();
  // A dataset that tells no positions leaves Eof to tell.
  return recNo <= 0 || count <= 0 || recNo == count;
}

// --- Following the dataset ---------------------------------------------------------------------

void TDBAdvGrid::DataSetScrolled(int distance) {
  if (HandleAllocated()) SyncWithDataSet(distance != 0);
}

void TDBAdvGrid::MoveToRow(int ARow) {
  if (ARow < FixedRows()) return;
  if (FDataSetType == TDataSetType::dtNonSequenced && ARow > VisibleRows() + FixedRows()) return;
  ARow = std::min(ARow, RowCount() - 1);
  const int old = Row();
  // Where rows are flagged one by one the string grid flags the row its focus goes to; the focus
  // following the dataset flags none, as a flag is the person's or the program's.
  const bool disjunct = MouseActions()->DisjunctRowSelect();
  const bool flagged = disjunct && RowSelectFlag(ARow);
  SetRow(ARow);
  if (disjunct && !flagged && RowSelectFlag(Row())) TZozIvozedOrer::SetRowSelect(Row(), false);
  if (Row() != old && OnRowUpdate) OnRowUpdate(this, old, Row());
}

void TDBAdvGrid::SyncWithDataSet(bool repaint) {
  if (!FDataLink->Active() || !HandleAllocated() || FFlags.CountingRecords || !FPageMode) return;
  const int oldTop = TopRow(), oldRow = Row();
  {
    TFlagGuard syncing(FFlags.SyncingRow);
    if (FDataSetType == TDataSetType::dtNonSequenced) {
      SyncNonSequenced();
    } else {
      if (DataSet()->RecNo() + FixedRows() - 1 < 0) return;
      SyncSequenced();
    }
  }
  FFlags.NewRecord.Followed();
  if (repaint) Invalidate();
  if (ShowDBIndicator() && FixedCols() > 0 && (TopRow() != oldTop || Row() != oldRow)) {
    InvalidateCell(0, oldRow);
    InvalidateCell(0, Row());
  }
}

void TDBAdvGrid::SyncSequenced() {
  const int target = DataSet()->RecNo() + FixedRows() - 1;
  const int last = RowCount() - (HasFooterRow() ? 2 : 1);
  MoveToRow(std::min(target, last));
  // The view is placed so that the current row shows whole and every row shown whole has its
  // record in the buffer: the top row's slot is not below 0 and, while the buffer is full, the
  // last whole row's slot not past its end. Rows taller than the default show fewer records
  // than the buffer holds.
  const int active = FDataLink->ActiveRecord(), count = FDataLink->RecordCount();
  const int upper = std::min(active, RowsFittingAbove(Row()));
  const int d = Row() - TopRow();
  int wanted = std::min(d, upper);
  if (count >= FDataLink->BufferCount()) {
    while (wanted < upper && active + WholeRowsFrom(Row() - wanted) - wanted > count) ++wanted;
  }
  if (wanted != d) SetTopRow(std::max(FixedRows(), Row() - wanted));
  // Taller rows show fewer records than the buffer holds: when the row the bottom edge cuts has
  // no record in the buffer, the window starts at the top row's record instead.
  const int shown = Row() - TopRow(), whole = WholeRowsFrom(TopRow());
  if (whole < VisibleRows() && count >= FDataLink->BufferCount() && active > shown &&
      active - shown + whole >= count)
    ReadAhead([&] { PlaceCurrentInSlot(shown); });
  if (Row() - TopRow() > FDataLink->ActiveRecord()) ReadAhead([this] { RealignBuffer(); });
}

// How many rows above `row` can show with it, all whole.
int TDBAdvGrid::RowsFittingAbove(int row) {
  int room = RoomForRows() - RowHeights(row), above = 0;
  for (int r = row - 1; r >= FixedRows() && RowHeights(r) <= room; --r) {
    room -= RowHeights(r);
    ++above;
  }
  return above;
}

void TDBAdvGrid::SyncNonSequenced() {
  if (FDataLink->BufferCount() != VisibleRows() + 1) FDataLink->SetBufferCount(VisibleRows() + 1);
  // The rows are the buffer's slots: the view scrolls no lower than where the last slot's row
  // shows whole, one row for rows of the default height, more for taller ones. A footer over the
  // last rows is what lets the view scroll past the buffer's first screen; pulling it back then
  // would fight the footer's own scrolling.
  if (!FloatingFooter()->Visible() && !SearchFooter()->Visible()) {
    const int lastSlotRow = FixedRows() + FDataLink->BufferCount() - 1;
    const int lowestTop = std::max(FixedRows() + 1, lastSlotRow - RowsFittingAbove(lastSlotRow));
    if (TopRow() > lowestTop) SetTopRow(lowestTop);
  }
  const int wanted = FDataLink->ActiveRecord() + FixedRows();
  if (wanted != Row()) {
    if (DataSet()->State() == dsInsert) {
      if (TopRow() < FixedRows() + 1) {
        TFlagGuard appending(FFlags.SettingAppendRow);
        MoveToRow(std::min(wanted, RowCount() - 1));
      }
    } else {
      TFlagGuard scrolling(FFlags.SyncScrolling, wanted < Row());
      MoveToRow(wanted);
    }
  }
  // The view pulled back above, or a row that did not change, can leave the current row below
  // the bottom edge where rows are taller than the default.
  {
    TFlagGuard scrolling(FFlags.SyncScrolling);
    const int above = RowsFittingAbove(Row());
    if (Row() < TopRow())
      SetTopRow(Row());
    else if (Row() - TopRow() > above)
      SetTopRow(Row() - above);
  }
  UpdateNonSequencedScrollBar();
}

// The dataset cannot tell positions: the bar shows only top, middle and bottom.
void TDBAdvGrid::UpdateNonSequencedScrollBar() {
  if (VisibleRows() + FixedRows() == RowCount()) return;
  TDataSet* dataSet = DataSet();
  const int position = dataSet->Bof() ? 0 : dataSet->Eof() ? 4 : 2;
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  if (!GetScrollInfo(Handle(), SB_VERT, &info)) return;
  if (info.nMax <= 0) return;
  if (info.nMin == 0 && info.nMax == 4 && info.nPage == 0 && info.nPos == position) return;
  SCROLLINFO next;
  next.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  next.nMin = 0;
  next.nMax = 4;
  next.nPage = 0;
  next.nPos = position;
  SetScrollInfo(Handle(), SB_VERT, &next, true);
}

void TDBAdvGrid::RealignBuffer() {
  if (!FPageMode || !FDataLink->Active()) return;
  const int active = FDataLink->ActiveRecord();
  const int shown = Row() - TopRow();
  if (active == shown) return;
  TAdvGridDataLink::TEffectsLock lock(FDataLink.get());
  TDataSet* dataSet = DataSet();
  const int moved = active < shown ? dataSet->MoveBy(-(active + 1))
                                   : dataSet->MoveBy(FDataLink->RecordCount() - active);
  dataSet->MoveBy(-moved);
}

// --- Data changes ------------------------------------------------------------------------------

void TDBAdvGrid::LinkDataSetChanged() {
  if (!FPageMode || !DataSet()) return;
  RebindColumns();
  const bool reread = SyncRowCount();
  SyncWithDataSet(true);
  TDataSet* dataSet = DataSet();
  // An open editor shows its record's text: after an insert ended, and after the records were
  // read again, when another record may stand on its row, it shows the record now there.
  if (dataSet->State() == dsBrowse && (FFlags.LastState == dsInsert || reread)) RefreshEditor();
  FFlags.LastState = dataSet->State();
  FFlags.Edit.DataSetFollowed();
  // A refresh may change the records' values and keep their count, and a record posted by the
  // program's own form changes them without moving a row: the footer's sums are made again from
  // the records, not left to a change of the row count. The walk comes once the grid has taken
  // the new state, since it moves the dataset; not from inside the grid's own recount, whose
  // count walk brings the change again before the rows are counted.
  const bool editEnded = !FFlags.SyncingRow && std::exchange(FFlags.FooterStale, false);
  if ((reread || editEnded) && FloatingFooter()->Visible()) UpdateFooter(-1);
  if (!FRowKeysValid && !FFollowingRecords && !FFlags.SyncingRow && dataSet->State() == dsBrowse &&
      FollowsRowStates() && RowsHoldRecordState())
    CaptureRowKeys();
  FollowFilter();
}

void TDBAdvGrid::RefreshEditor() {
  {
    // The record the editor showed is posted or gone: the editor forgets the insert's text
    // without storing it anywhere, and cannot show meanwhile.
    TFlagGuard refreshing(FFlags.EditorRefresh);
    InvalidateEditor();
  }
  // An editor still shown opens again on the record as stored, which the program's post
  // handlers may have changed.
  InvalidateEditor();
}

void TDBAdvGrid::FollowFilter() {
  TDataSet* dataSet = DataSet();
  if (!dataSet->Active() || dataSet->Filtered() == FFlags.FilteredAtOpen) return;
  if (dataSet->Filtered() && FDataSetType == TDataSetType::dtSequenced)
    SetDataSetType(TDataSetType::dtNonSequenced);
  else if (!dataSet->Filtered() && FDataSetType == TDataSetType::dtNonSequenced)
    SetDataSetType(TDataSetType::dtSequenced);
}

bool TDBAdvGrid::SyncRowCount() {
  if (RowCount() <= FixedRows()) TZozIvozedOrer::SetRowCount(FixedRows() + 1);
  if (!FPageMode) return false;
  if (!FDataLink->Active()) {
    TZozIvozedOrer::SetRowCount(FixedRows() + 1);
    return false;
  }
  // A grid whose form is not shown yet keeps its rows; they are set when its window comes.
  if (!HandleAllocated()) return false;
  TDataSet* dataSet = DataSet();
  const int before = RowCount(), beforeRow = Row();
  const TDataSetState state = dataSet->State();
  const bool cellMode = EditPostMode == DBAdvGrid::TEditPostMode::epCell;
  bool recounted = false, reread = false;
  if (state == dsInsert && FFlags.LastState != dsInsert) FFlags.InsertingLast = NewRecordGoesLast();
  if (state == dsInsert && !FFlags.GridInserting && FFlags.LastState != dsInsert) {
    if (!FFlags.DataSetEmpty) {
      // An inserted record takes the current record's place and an appended one comes after the
      // last: its row goes in there, so that every other row keeps its record and the height
      // fitted to it. The row goes in at the focus first, as the editor open there expects, and an
      // appended record's row moves to the end once the focus is on it. A grid over a dataset
      // without positions shows the buffer's places instead.
      const int at = std::max(Row(), FixedRows());
      InsertRows(at, 1, true);
      FNewRecordRow = at;
      if (FFlags.InsertingLast) {
        TFlagGuard syncing(FFlags.SyncingRow), appending(FFlags.SettingAppendRow),
            repositioning(FFlags.RepositioningAppend);
        const int last = RowCount() - (HasFooterRow() ? 2 : 1);
        MoveToRow(FDataSetType == TDataSetType::dtSequenced ? last
                                                            : std::min(VisibleRows() + 1, last));
        if (FDataSetType == TDataSetType::dtSequenced && at < last) {
          std::vector<int> order;
          for (int r = at + 1; r <= last; ++r) order.push_back(r - at);
          order.push_back(0);
          FRecords.Reorder(TDisplRow(at), order);
          FNewRecordRow = last;
        }
      }
    }
  } else if (state == dsBrowse) {
    const bool wasInsert = FFlags.LastState == dsInsert;
    if (wasInsert && FFlags.Edit.RecordModified() && FFlags.DataSetEmpty && !FFlags.SyncingRow) {
      Recount();  // the first record of an empty dataset was posted
      recounted = true;
    } else if (wasInsert && ((!FFlags.Edit.RecordModified() && cellMode) || !cellMode) &&
               RowCount() > FixedRows() + 1) {
      if (cellMode && FFlags.SyncingRow) {
        // The new record's own row goes, once: the walks of a recount bring this change again,
        // and the recount itself sets the count whatever is left.
        const int last = RowCount() - (HasFooterRow() ? 2 : 1);
        const int newRow = std::exchange(FNewRecordRow, -1);
        TPostingPaused notPosting(FFlags.Edit);
        if (newRow >= FixedRows() && newRow <= last) RemoveRows(newRow, 1);
      } else if (!FFlags.SyncingRow) {
        Recount();  // an insert was cancelled or, row by row, ended
        recounted = true;
      }
    } else if (FFlags.LastState == dsBrowse && !FFlags.SyncingRow && !FFlags.Edit.Posting() &&
               !FFlags.Navigating && !FFlags.Edit.EditingJustChanged()) {
      reread = true;  // records were deleted, refreshed or changed by others
      if (!FFollowingRecords && FollowsRowStates() && RowsHoldRecordState()) {
        FollowRowsToRecords();
        recounted = true;
      } else if (CountMayHaveChanged()) {
        Recount();
        recounted = true;
      }
    }
    if (!recounted && wasInsert && !cellMode && FFlags.DataSetEmpty) {
      Recount();
      recounted = true;
    }
    if (!recounted && wasInsert && FFlags.Edit.RecordModified() && cellMode && !FFlags.SyncingRow) {
      Recount();  // an insert was posted
      recounted = true;
    }
  }
  if (state != dsInsert) FNewRecordRow = -1;
  // A new record's row moves the rows, and a record posted may have a new key: the rows are
  // known by record again once the dataset browses.
  if (state != dsBrowse || FFlags.LastState != dsBrowse) FRowKeysValid = false;
  FFlags.Edit.RowCountFollowed();
  if (RowCount() == before && !recounted) return reread;
  if (recounted && RowCount() < before && RefreshOnDelete) {
    {
      TFlagGuard navigating(FFlags.Navigating);
      dataSet->Refresh();
    }
    MoveToRow(std::min(beforeRow, RowCount() - 1));
  }
  if (FDataSetType == TDataSetType::dtSequenced && FDataLink->BufferCount() != VisibleRows() + 1)
    FDataLink->SetBufferCount(VisibleRows() + 1);
  Invalidate();
  return reread;
}

// --- Settings ----------------------------------------------------------------------------------

void TDBAdvGrid::SetDataSetType(TDataSetType value) {
  if (value == FDataSetType) return;
  FDataSetType = value;
  TDataSet* dataSet = DataSet();
  if (dataSet && dataSet->Active()) {
    dataSet->Close();
    dataSet->Open();
  }
}

void TDBAdvGrid::SetPageMode(bool value) {
  if (value == FPageMode) return;
  FPageMode = value;
  if (value) ClearRows(1, RowCount() - 1);
  if (DataSetActive()) LinkActiveChanged(true);
  if (FloatingFooter()->Visible() && !ComponentState().Contains(csDesigning) &&
      !ComponentState().Contains(csLoading))
    UpdateFooter(-1);
}

void TDBAdvGrid::SetBounds(int left, int top, int width, int height) {
  TZozIvozedOrer::SetBounds(left, top, width, height);
  if (!FPageMode || !FDataLink || !DataSetActive()) return;
  FDataLink->SetBufferCount(VisibleRows() + 1);
  SyncWithDataSet(true);
}

// A dataset opened before the form was shown: the rows, the buffer and the current row are set
// now, from the count the open made unless records came or went since.
void TDBAdvGrid::CreateWnd() {
  TZozIvozedOrer::CreateWnd();
  if (!FPageMode || !FDataLink || !DataSetActive()) return;
  if (CountMayHaveChanged()) {
    Recount();
  } else {
    const int footer = HasFooterRow() ? 1 : 0;
    TZozIvozedOrer::SetRowCount(FixedRows() + std::max(FRecordCount, 1) + footer);
  }
  FDataLink->SetBufferCount(VisibleRows() + 1);
  SyncWithDataSet(true);
}

void TDBAdvGrid::TopLeftChanged() {
  TZozIvozedOrer::TopLeftChanged();
  if (FDataSetType == TDataSetType::dtNonSequenced && !FFlags.SyncScrolling && FDataLink)
    SyncWithDataSet(true);
}
