// The mouse, the wheel and the scroll bar in page mode. The scroll bar moves the dataset so that
// the rows in view stay within the data link's buffer: one table gives the move for each scroll
// code and dataset type. Clicks on the indicator column and on the partly shown row below the
// whole rows move the dataset; a click on the floating footer row does nothing.
#include <algorithm>

#include "controls/grid/core/FloatingFooter.h"
#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/db/DB.h"
#include "platform/win/Messages.h"
#include "platform/win/WinApi.h"

using DBAdvGrid::TDataSetType;

namespace {

// What a scroll-bar move knows: r and a are the link's record count and active slot, t0 and t
// the top row before and after the string grid's own scrolling.
struct TScrollMove {
  TDBAdvGrid* Grid;
  TDataSet* DataSet;
  TAdvGridDataLink* Link;
  int Records, Active, TopBefore, TopAfter, Visible, Position, Track;
  bool FooterRow;      // a visible floating footer over the last row
  bool FooterVisible;  // any visible floating footer
  bool* Counting;      // the grid's record-counting flag: the rows do not follow meanwhile
};

using TMove = void (*)(const TScrollMove&);

void MoveFirst(const TScrollMove& s) { s.DataSet->First(); }
void MoveLast(const TScrollMove& s) { s.DataSet->Last(); }

void LineUp(const TScrollMove& s) {
  int a = s.Active;
  if (a > 0 && a == s.Link->BufferCount() - 1) --a;
  s.DataSet->MoveBy(-(a + 1));
}

// Onto the record past the buffer's end, then back so that the bottom row's record is current.
void LineDown(const TScrollMove& s) {
  int moved;
  {
    TFlagGuard counting(*s.Counting);
    moved = s.DataSet->MoveBy(s.Records - s.Active);
  }
  if (moved == 0) {
    s.DataSet->MoveBy(1);
    s.Grid->SyncWithDataSet(true);
  } else if (moved == 1) {
    s.Grid->SyncWithDataSet(true);
  } else {
    s.DataSet->MoveBy(-1);
  }
}

void PageUpSequenced(const TScrollMove& s) {
  const int by = s.TopAfter - s.Active - 1 - s.TopBefore;
  s.DataSet->MoveBy(s.FooterRow ? std::min(2 - s.Visible, by) : by);
}

void PageDownSequenced(const TScrollMove& s) {
  const int by = s.TopAfter + s.Records - s.TopBefore - s.Active;
  if (s.FooterRow) {
    s.DataSet->MoveBy(std::max(s.Visible - 2, by));
    return;
  }
  s.DataSet->MoveBy(by);
  TAdvGridDataLink::TEffectsLock lock(s.Link);
  const int ahead = s.DataSet->MoveBy(1);
  s.DataSet->MoveBy(-ahead);
}

void ThumbByTopRow(const TScrollMove& s) {
  const int d = s.TopAfter - s.TopBefore;
  if (d > 0) s.DataSet->MoveBy(s.Records + d - s.Active - 1);
  if (d < 0) s.DataSet->MoveBy(d - s.Active);
}

// Above a floating footer the bar's track position is the record number.
void ThumbPositionSequenced(const TScrollMove& s) {
  if (!s.FooterVisible) {
    ThumbByTopRow(s);
    return;
  }
  const int count = s.DataSet->RecordCount();
  if (s.Track <= 1)
    s.DataSet->First();
  else if (s.Track < count)
    s.Grid->MoveToRow(s.Track);
  else
    s.DataSet->MoveBy(count);
  s.Grid->RealignBuffer();
}

void ThumbTrackSequenced(const TScrollMove& s) {
  if (!s.FooterVisible) ThumbByTopRow(s);
}

void PageUpNonSequenced(const TScrollMove& s) { s.DataSet->MoveBy(-s.Visible); }
void PageDownNonSequenced(const TScrollMove& s) { s.DataSet->MoveBy(s.Visible); }

// The five-position bar: first, a page back, the middle, a page on, last.
void ThumbNonSequenced(const TScrollMove& s) {
  switch (s.Position) {
    case 0: s.DataSet->First(); break;
    case 1: s.DataSet->MoveBy(-s.Visible); break;
    case 3: s.DataSet->MoveBy(s.Visible); break;
    case 4: s.DataSet->Last(); break;
    default: break;
  }
}

struct TScrollRule {
  int Code;
  TMove Sequenced;
  TMove NonSequenced;
};

constexpr TScrollRule kScrollRules[] = {
    {SB_LINEUP, LineUp, LineUp},
    {SB_LINEDOWN, LineDown, LineDown},
    {SB_PAGEUP, PageUpSequenced, PageUpNonSequenced},
    {SB_PAGEDOWN, PageDownSequenced, PageDownNonSequenced},
    {SB_THUMBPOSITION, ThumbPositionSequenced, ThumbNonSequenced},
    {SB_THUMBTRACK, ThumbTrackSequenced, ThumbNonSequenced},
    {SB_TOP, MoveFirst, MoveFirst},
    {SB_BOTTOM, MoveLast, MoveLast},
};

const TScrollRule* RuleFor(int code) {
  for (const TScrollRule& rule : kScrollRules)
    if (rule.Code == code) return &rule;
  return nullptr;
}

bool IsThumb(int code) { return code == SB_THUMBPOSITION || code == SB_THUMBTRACK; }

}  // namespace

void TDBAdvGrid::WMVScrollPaged(TMessage& message) {
  // Without a dataset to move the bar scrolls the rows, the string grid's way.
  if (IsDesigningGrid() || !DataSource() || !DataSet() || !FPageMode || !DataSetActive()) {
    TZozIvozedOrer::Dispatch(message);
    return;
  }
  if (ControlsOffInPageMode()) return;
  TDataSet* dataSet = DataSet();
  const int code = message.WParamLo();
  const int position = message.WParamHi();
  const TGridRect before = Selection();
  const int topBefore = TopRow(), leftCol = LeftCol();
  TFlagGuard navigating(FFlags.Navigating);
  bool sequenced = FDataSetType == TDataSetType::dtSequenced;
  const bool footerVisible = FloatingFooter()->Visible();
  const bool ownMove = code == SB_PAGEUP || code == SB_PAGEDOWN || IsThumb(code);
  if (sequenced && !(footerVisible && ownMove)) WMVScroll(message);

  const TScrollRule* rule = RuleFor(code);
  bool moved = false;
  if (rule) {
    if (IsThumb(code) && !dataSet->IsSequenced()) sequenced = false;
    SCROLLINFO info;
    info.fMask = SIF_TRACKPOS;
    const int track = HandleAllocated() && GetScrollInfo(Handle(), SB_VERT, &info) ? info.nTrackPos
                                                                                   : position;
    const TScrollMove move{this,
                           dataSet,
                           FDataLink.get(),
                           FDataLink->RecordCount(),
                           FDataLink->ActiveRecord(),
                           topBefore,
                           TopRow(),
                           VisibleRows(),
                           position,
                           track,
                           HasFooterRow(),
                           footerVisible,
                           &FFlags.CountingRecords};
    (sequenced ? rule->Sequenced : rule->NonSequenced)(move);
    moved = true;
  }

  if (Navigation()->KeepHorizScroll()) SetLeftCol(leftCol);
  // The rows of a dataset without positions show the buffer: all of them may have changed.
  if (FDataSetType == TDataSetType::dtNonSequenced && moved) Invalidate();
  const TGridRect now = Selection();
  if (now != before) DoSelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
}

void TDBAdvGrid::WMLButtonDownPaged(TMessage& message) {
  // The floating footer over the last row is not a row to click on.
  if (HasFooterRow() && !SearchFooter()->Visible() &&
      message.YPos() >= ClientHeight() - FloatingFooter()->Height())
    return;
  TZozIvozedOrer::Dispatch(message);
}

void TDBAdvGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  const int oldRow = Row();
  TZozIvozedOrer::MouseUp(button, shift, x, y);
  // A click may have flagged a row: from here on the rows' records are known by key.
  if (MouseActions()->DisjunctRowSelect()) RowStateChanged(false);
  TDataSet* dataSet = DataSet();
  if (!FPageMode || !dataSet || !dataSet->Active()) return;
  if (FDataSetType == TDataSetType::dtNonSequenced && HandleAllocated() &&
      !FFlags.CountingRecords)
    UpdateNonSequencedScrollBar();
  int ACol = -1, ARow = -1;
  MouseToCell(x, y, ACol, ARow);
  if (ARow < FixedRows() || ARow >= RowCount() || ARow == Row() || Row() != oldRow) return;
  const bool footers = FloatingFooter()->Visible() || SearchFooter()->Visible();
  const int belowWhole = TopRow() + VisibleRowCount() - (footers ? 1 : 0);
  const bool indicator = ACol == 0 && FixedCols() > 0;
  if (ARow != belowWhole && !indicator) return;
  if (indicator && MouseActions()->DisjunctRowSelect()) {
    ClearRowSelect();
    MoveToRow(ARow);
    SetRowSelect(Row(), true);
    return;
  }
  if (OnRowChanging) {
    SelectCell(Col(), ARow);
  } else {
    TFlagGuard navigating(FFlags.Navigating);
    dataSet->MoveBy(ARow - Row());
  }
}

// --- The wheel ---------------------------------------------------------------------------------

void TDBAdvGrid::CanWheelScroll(bool& allow) {
  TZozIvozedOrer::CanWheelScroll(allow);
  if (FPageMode && FDataSetType == TDataSetType::dtNonSequenced) allow = false;
}

void TDBAdvGrid::AdjustMouseActions(TObject* sender) {
  TZozIvozedOrer::AdjustMouseActions(sender);
  if (FPageMode && MouseActions()->WheelAction() == TWheelAction::waScroll)
    MouseActions()->SetWheelAction(TWheelAction::waMoveSelection);
}

void TDBAdvGrid::NonSequencedWheel(bool down, TShiftState shift, TPoint mousePos, bool& handled) {
  TMouseWheelUpDownEvent& event = down ? OnMouseWheelDown : OnMouseWheelUp;
  if (event) event(this, shift, mousePos, handled);
  if (handled) return;
  handled = true;
  TDataSet* dataSet = DataSet();
  TFlagGuard navigating(FFlags.Navigating);
  if (down) {
    const int moved = FWheelMoved ? 0 : dataSet->MoveBy(1);
    if (RowCount() > VisibleRows() + FixedRows()) {
      SetTopRow(FixedRows() + 1);
      if (moved == 0) SyncWithDataSet(true);
    }
    MoveToRow(std::min(FDataLink->ActiveRecord() + FixedRows(), RowCount() - 1));
  } else {
    SetTopRow(FixedRows());
    if (!FWheelMoved) dataSet->MoveBy(-1);
  }
  FWheelMoved = false;
}

bool TDBAdvGrid::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  if (!FPageMode || FDataSetType != TDataSetType::dtNonSequenced || !DataSetActive())
    return TZozIvozedOrer::DoMouseWheelDown(shift, mousePos);
  bool handled = false;
  NonSequencedWheel(true, shift, mousePos, handled);
  return handled;
}

bool TDBAdvGrid::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  if (!FPageMode || FDataSetType != TDataSetType::dtNonSequenced || !DataSetActive())
    return TZozIvozedOrer::DoMouseWheelUp(shift, mousePos);
  bool handled = false;
  NonSequencedWheel(false, shift, mousePos, handled);
  return handled;
}
