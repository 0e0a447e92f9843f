// Keys in page mode: the grid does not move between rows on its own, the keys move the dataset and
// the rows follow it. Arrow down and Tab at the end append, Insert inserts, Delete deletes without
// asking, Esc resets the record and Enter drops an unchanged new record. Without a dataset, and
// outside page mode, the string grid handles every key. The keys that move the dataset hold the
// grid's drawing meanwhile, so that the rows are drawn once, as they end up.
#include <algorithm>
#include <exception>

#include "controls/grid/core/FloatingFooter.h"
#include "controls/grid/databound/DBAdvGrid.h"
#include "controls/grid/core/UpdateScope.h"
#include "platform/db/DB.h"
#include "platform/ui/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

using DBAdvGrid::EditOrInsert;
using DBAdvGrid::TDataSetType;
using DBAdvGrid::TEditPostMode;

namespace {

}  // namespace

void TDBAdvGrid::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_KEYDOWN: WMKeyDownPaged(message); return;
    case WM_VSCROLL: WMVScrollPaged(message); return;
    case WM_LBUTTONDOWN: WMLButtonDownPaged(message); return;
    default: TZozIvozedOrer::Dispatch(message);
  }
}

bool TDBAdvGrid::ControlsOffInPageMode() {
  return FPageMode && DataSetActive() && DataSet()->ControlsDisabled();
}

void TDBAdvGrid::Reselect(int leftCol) {
  TZozIvozedOrer::SelectCell(Col(), Row());
  if (Navigation()->KeepHorizScroll() && LeftCol() != leftCol) SetLeftCol(leftCol);
}

void TDBAdvGrid::WMKeyDownPaged(TMessage& message) {
  WORD key = message.CharCode();
  // While the application works through the records only the sideways keys act.
  if (ControlsOffInPageMode()) {
    if (key == VK_LEFT || key == VK_RIGHT) TZozIvozedOrer::Dispatch(message);
    return;
  }
  // Without a dataset to move, the moving keys act the string grid's way.
  if (!FPageMode || !DataSet()) {
    TZozIvozedOrer::Dispatch(message);
    return;
  }
  TDataSet* dataSet = DataSet();
  const bool active = dataSet->Active();
  const int leftCol = LeftCol();
  const bool ctrl = KeyIsDown(VK_CONTROL), shift = KeyIsDown(VK_SHIFT), alt = KeyIsDown(VK_MENU);
  TFlagGuard navigating(FFlags.Navigating);
  const bool cellMode = EditPostMode == TEditPostMode::epCell;

  auto fire = [&] { FireKeyDown(key); };
  auto swallow = [&] {
    message.SetCharCode(0);
    message.Result = 1;
  };

  switch (key) {
    case VK_RETURN:
      if (active && dataSet->State() == dsInsert && !FFlags.Edit.RecordModified() && cellMode) {
        {
          TPostingHeld posting(FFlags.Edit);
          dataSet->Cancel();
        }
        FFlags.NewRecord.Forget();
        fire();
        swallow();
        return;
      }
      break;
    case VK_ESCAPE: {
      if (DataSource()) FDataLink->ResetRecord();
      TCustomForm* form = GetParentForm(this);
      if (form && form->KeyPreview() && form->HandleAllocated())
        form->Perform(message.Msg, message.WParam, message.LParam);
      fire();
      swallow();
      return;
    }
    // A page is the rows a person reads whole, with their own heights: the buffer holds one
    // more, the row the bottom edge or the footer cuts, and a page of the buffer's size would
    // pass that row's record by, as would a page as long as this one over taller rows.
    case VK_PRIOR:
    case VK_NEXT: {
      const bool down = key == VK_NEXT;
      const bool atEnd = down ? dataSet->Eof() && Row() == FDataLink->BufferCount()
                              : dataSet->Bof() && Row() == FixedRows();
      // The grid reads records ahead to show the page: a BeforeScroll that refuses that (or the
      // page itself) leaves the page as far as it got and the key reported; the refusal then
      // goes on to the application.
      std::exception_ptr refused;
      if (active && !atEnd) {
        TReadAheadRefusals held(FReadAheadRefusal, refused);
        try {
          TGridUpdateScope drawingHeld(this);
          KeyPage(down);
          Reselect(leftCol);
        } catch (...) {
          if (!refused) refused = std::current_exception();
        }
      }
      fire();
      swallow();
      if (refused) std::rethrow_exception(refused);
      return;
    }
    case VK_END:
    case VK_HOME: {
      // Ctrl+Home and Ctrl+End, and Home and End where whole rows are selected, are the string
      // grid's moves to its first or last row: here they go to the first or last record. The
      // grid's last row may be a footer, which never takes the focus, and a grid over a window
      // of the records does not hold the last one. With Shift as well: the rows follow the
      // dataset, so no key stretches a selection over records (Shift with the arrows and the
      // page keys moves the record too).
      const bool rowSelect = Options().Contains(goRowSelect);
      const bool toFirstLastRow =
          Navigation()->HomeEndKey() == THomeEndAction::heFirstLastRow || ctrl || rowSelect;
      if (!toFirstLastRow || !active) break;
      {
        TGridUpdateScope drawingHeld(this);
        if (key == VK_HOME) {
          dataSet->First();
        } else {
          dataSet->Last();
          // The last record stays clear of a floating footer over the bottom of the grid.
          if (FloatingFooter()->Visible() &&
              CellRect(Col(), Row()).Bottom > Height() - FloatingFooter()->Height())
            SetTopRow(TopRow() + 1);
        }
      }
      // The string grid's Ctrl+Home and Ctrl+End also go to the first or last column.
      if (ctrl && !rowSelect && Navigation()->HomeEndKey() != THomeEndAction::heFirstLastRow)
        SetCol(key == VK_HOME ? FixedCols() : ColCount() - 1);
      fire();
      Reselect(leftCol);
      swallow();
      return;
    }
    case VK_UP: {
      FFlags.NewRecord.RowsSettled();
      if (active) {
        TGridUpdateScope drawingHeld(LeftCol() != FixedCols() ? this : nullptr);
        // In insert state the dataset posts or drops the new record itself.
        dataSet->MoveBy(dataSet->State() == dsInsert ? 0 : -1);
        Reselect(leftCol);
      }
      fire();
      swallow();
      return;
    }
    case VK_DOWN:
      if (active) KeyDownArrow(ctrl || shift || alt);
      Reselect(leftCol);
      fire();
      swallow();
      return;
    case VK_INSERT:
      // With Ctrl or Shift the key copies or pastes, the string grid's way.
      if (!Navigation()->AllowInsertRow() || ctrl || shift || alt) break;
      KeyInsert();
      fire();
      swallow();
      return;
    case VK_DELETE:
      if (!Navigation()->AllowDeleteRow() || alt) break;
      // The key is the grid's either way; only a refused one reaches the program's handler.
      if (!KeyDelete()) fire();
      swallow();
      return;
    default:
      break;
  }

  // The string grid's handling.
  if (active && dataSet->State() == dsBrowse) FFlags.Navigating = false;
  const int oldCol = Col();
  TZozIvozedOrer::Dispatch(message);
  // A key may have flagged a row: from here on the rows' records are known by key.
  if (MouseActions()->DisjunctRowSelect()) RowStateChanged(false);
  if (ActiveCellShow() && Col() != oldCol) {
    InvalidateCell(oldCol, 0);
    InvalidateCell(Col(), 0);
  }
}

void TDBAdvGrid::KeyDownArrow(bool ctrlShiftAlt) {
  TDataSet* dataSet = DataSet();
  const bool sequenced = FDataSetType == TDataSetType::dtSequenced;
  // The appended record was filled in: moving off it posts it, and the grid following the post
  // ends the append, so the key goes on to the next record or a new one.
  if (FFlags.NewRecord.ByNavigation() && EditOrInsert(dataSet) && FFlags.Edit.RecordModified()) {
    FFlags.NewRecord.RowsSettled();
    const int moved = dataSet->MoveBy(-1);
    dataSet->MoveBy(-moved);
  }
  if (FFlags.NewRecord.ByNavigation()) return;
  int moved;
  {
    const bool footers = SearchFooter()->Visible() || FloatingFooter()->Visible();
    TFlagGuard suppress(FFlags.SuppressMove, FFlags.SuppressMove || (!sequenced && footers));
    moved = dataSet->MoveBy(1);
    if (sequenced && FDataLink->ActiveRecord() == FDataLink->BufferCount() - 1) {
      TAdvGridDataLink::TEffectsLock lock(FDataLink.get());
      const int ahead = dataSet->MoveBy(1);
      dataSet->MoveBy(-ahead);
    }
  }
  if (moved != 0) return;
  if (Navigation()->AppendOnArrowDown() && !ctrlShiftAlt) {
    AppendByNavigation(true);
  } else if (!Navigation()->AppendOnArrowDown() && dataSet->Eof() && !dataSet->Bof() && sequenced) {
    // The last rows again, as the records may have changed under them.
    const int back = dataSet->MoveBy(-1);
    dataSet->MoveBy(-back);
  }
}

// Over a dataset that tells positions the next page starts at the row this one cut, and the
// previous one ends above this one's top, whatever the heights of its rows: the focus keeps its
// place on the page, on a row shown whole. Over one that cannot tell, the rows are the buffer's
// places and the dataset moves by the rows shown whole.
void TDBAdvGrid::KeyPage(bool down) {
  TDataSet* dataSet = DataSet();
  const int top = TopRow(), whole = WholeRowsFrom(top);
  if (FDataSetType != TDataSetType::dtSequenced) {
    dataSet->MoveBy(down ? whole : -whole);
    return;
  }
  const int offset = std::clamp(Row() - top, 0, whole - 1);
  int pageTop, target;
  if (down) {
    pageTop = top + whole;
    target = std::min(pageTop + offset, pageTop + WholeRowsFrom(pageTop) - 1);
  } else {
    pageTop = PageTopEndingAt(top - 1);
    target = std::min(pageTop + offset, top - 1);
  }
  const int lastRecordRow = RowCount() - (HasFooterRow() ? 2 : 1);
  target = std::clamp(target, FixedRows(), lastRecordRow);
  if (target != Row()) dataSet->MoveBy(target - Row());
  ShowPageFrom(std::max(pageTop, FixedRows()));
}

int TDBAdvGrid::PageTopEndingAt(int bottom) {
  int room = RoomForRows(), r = bottom;
  for (;; --r) {
    const int height = r >= FixedRows() ? RowHeights(r) : std::max(1, DefaultRowHeight());
    if (height > room) break;
    room -= height;
  }
  return std::min(r + 1, bottom);
}

// The dataset's window is moved first, out of the rows' sight, to start at the page's top row
// (a page on leaves the focused record in the window's last slot); only then does the view show
// the page, so that every row shown has its record. Where the window cannot move (a refused
// scroll) the view stays where following the dataset put it.
void TDBAdvGrid::ShowPageFrom(int pageTop) {
  const bool onPage = Row() >= pageTop && Row() < pageTop + WholeRowsFrom(pageTop);
  const int slot = Row() - (onPage ? pageTop : TopRow());
  if (slot < 0 || slot >= FDataLink->BufferCount()) return;
  bool read = false;
  ReadAhead([&] {
    PlaceCurrentInSlot(slot);
    read = true;
  });
  if (read && onPage && TopRow() != pageTop) SetTopRow(pageTop);
}

void TDBAdvGrid::AppendByNavigation(bool fireAutoAdd) {
  DataSet()->Append();
  FFlags.NewRecord.AppendedByNavigation();
  if (FDataSetType == TDataSetType::dtSequenced) {
    TFlagGuard syncing(FFlags.SyncingRow), appending(FFlags.SettingAppendRow);
    MoveToRow(std::min(Row() + 1, RowCount() - 1));
  }
  if (fireAutoAdd && OnAutoAddRow) OnAutoAddRow(this, RowCount() - FixedFooters() - 1);
}

void TDBAdvGrid::KeyInsert() {
  TDataSet* dataSet = DataSet();
  bool canInsert = true;
  if (OnCanInsertRow) OnCanInsertRow(this, Row(), canInsert);
  if (!canInsert || !dataSet->Active() || !dataSet->CanModify()) return;
  const bool wasEmpty = FFlags.DataSetEmpty;
  const int before = RowCount();
  if (!wasEmpty) InsertRowKey();
  if (RowCount() > before) FNewRecordRow = Row();
  if (RowCount() > before || wasEmpty) {
    TFlagGuard inserting(FFlags.GridInserting);
    dataSet->Insert();
    FFlags.NewRecord.InsertedByKey();
  }
}

bool TDBAdvGrid::KeyDelete() {
  TDataSet* dataSet = DataSet();
  bool canDelete = true;
  if (OnCanDeleteRow) OnCanDeleteRow(this, Row(), canDelete);
  if (!canDelete || !dataSet->Active() || !dataSet->CanModify()) return false;
  // Allowed, also when there is no record to delete.
  if (RowCount() - FixedRows() - FixedFooters() < 1 || dataSet->IsEmpty()) return true;
  FFlags.Navigating = false;
  dataSet->Delete();
  RepaintRow(Row());
  return true;
}

// Tab past the last cell: on to the next record, or a new one at the end.
void TDBAdvGrid::GotoFirstRow() {
  TDataSet* dataSet = DataSet();
  const bool sequenced = FDataSetType == TDataSetType::dtSequenced;
  // A record the editors only passed through goes back to browsing first, as a post would have
  // left it: past the last cell the grid then starts over at its first row.
  if (sequenced && PassingThroughRecord()) {
    TPostingHeld posting(FFlags.Edit);
    dataSet->Cancel();
  }
  if (!FPageMode || !dataSet || !dataSet->Active() ||
      (!EditOrInsert(dataSet) && sequenced && !FFlags.NewRecord.ByNavigation())) {
    TZozIvozedOrer::GotoFirstRow();
    return;
  }
  const int leftCol = LeftCol();
  if (!FFlags.NewRecord.ByNavigation()) {
    int moved;
    {
      const bool footers = SearchFooter()->Visible() || FloatingFooter()->Visible();
      TFlagGuard suppress(FFlags.SuppressMove, FFlags.SuppressMove || (!sequenced && footers));
      moved = dataSet->MoveBy(1);
    }
    if (moved == 0 && !KeyIsDown(VK_MENU)) AppendByNavigation(false);
  }
  Reselect(leftCol);
}

void TDBAdvGrid::InplaceEditKeyDown(WORD& key, TShiftState shift) {
  TZozIvozedOrer::InplaceEditKeyDown(key, shift);
  TDataSet* dataSet = DataSet();
  if (!FPageMode || !dataSet || !dataSet->Active()) return;
  if (key == VK_UP && Navigation()->AlwaysEdit() &&
      FDataSetType == TDataSetType::dtNonSequenced && Row() == FixedRows()) {
    // The record above scrolls in and the editor opens again on it; the key did its work. The
    // editor validated its value before the key came here.
    HideInplaceEdit();
    dataSet->MoveBy(-1);
    ShowInplaceEdit();
    key = 0;
  } else if (key == VK_DOWN && Navigation()->AppendOnArrowDown() &&
             FFlags.NewRecord.ByNavigation() && EditOrInsert(dataSet) &&
             FFlags.Edit.RecordModified() && HandleAllocated()) {
    // The filled-in new record is posted and the next one appended, by the grid's own Down.
    HideInplaceEdit();
    SendMessage(Handle(), WM_KEYDOWN, VK_DOWN, 0);
    key = 0;
  }
}

void TDBAdvGrid::InplaceEditChar(TMessage& message) {
  TZozIvozedOrer::InplaceEditChar(message);
  if (message.Msg != WM_KEYDOWN || message.WParam != VK_ESCAPE) return;
  TDataSet* dataSet = DataSet();
  if (EditPostMode != TEditPostMode::epCell || !FPageMode || !dataSet || !dataSet->Active() ||
      !EditOrInsert(dataSet))
    return;
  // Esc cell by cell gives the record's edit up; a record the grid appended goes with it.
  FFlags.Edit.EscGaveUp(FFlags.NewRecord);
  dataSet->Cancel();
  FFlags.NewRecord.Forget();
}

// Select-all by key: the record follows the row the focus will be on. A grid that shows only the
// visible window of its records keeps its record at the top, so the rectangle is turned: the
// focus then goes to its top row.
void TDBAdvGrid::AdjustKeySelection(TGridRect& R) {
  if (!FPageMode) return;
  if (FDataSetType == TDataSetType::dtSequenced) {
    MoveToRow(R.Bottom);
  } else {
    MoveToRow(R.Top);
    std::swap(R.Top, R.Bottom);
  }
}

// Select-all by the mouse: the floating footer's row shows sums, not a record, and stays out.
void TDBAdvGrid::AdjustMouseSelection(TGridRect& R) {
  if (FDataSetType == TDataSetType::dtSequenced && HasFooterRow() && R.Bottom > R.Top) --R.Bottom;
}

void TDBAdvGrid::AdjustNavigation(TObject* sender) {
  TZozIvozedOrer::AdjustNavigation(sender);
  if (Navigation()->AdvanceInsert()) Navigation()->SetAdvanceDirection(TAdvanceDirection::adLeftRight);
}
