// The string grid's timer, cursor, paint and change messages and the small services around them:
// the 500 ms grid timer (incremental-search reset, hover focus, blinking cells), the zone cursors,
// painting under the update lock and bringing a cell into view. The window procedure routes the
// messages to these handlers.
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"
#include "platform/ui/ComCtrls.h"
#include "platform/win/Messages.h"
#include "platform/win/WinApi.h"

namespace {

// The grid's cursors, carried as program resources under their numbers.
HCURSOR GridResourceCursor(int id) { return CreateNamedCursor(IntToStr(id)); }

}  // namespace

void TZozIvozedOrer::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_TIMER:
      if (!ScrollTimerMessage(message) && !FixedMenuTimerMessage(message)) WMTimer(message);
      return;
    case WM_SETCURSOR: WMSetCursor(message); return;
    case WM_PAINT: WMPaint(message); return;
    case WM_ERASEBKGND: WMEraseBkgnd(message); return;
    case WM_SIZE: WMSize(message); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(message); return;
    case CM_COLORCHANGED: CMColorChanged(message); return;
    case CM_CURSORCHANGED: CMCursorChanged(message); return;
    // The focus frame of a merged focused cell spans the whole range; the class library
    // repaints only the focused cell itself.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus coming back from an edit link's popup, and going while an editor is taken
      // down, are the editing's own moves: the grid adds nothing to them. The base window still
      // takes the focus gain, so that the form knows where the focus is.
      if (message.Msg == WM_SETFOCUS && PopupLinkDeactivated) {
        TBaseGrid::Dispatch(message);
        return;
      }
      if (message.Msg == WM_KILLFOCUS && FEditState.TakingDown()) {
        message.Result = 1;
        return;
      }
      TBaseGrid::Dispatch(message);
      if (HandleAllocated() && Col() < ColCount() && Row() < RowCount() &&
          IsMergedCell(GetRealCol(Col()), Row())) {
        const TRect merged = GetMergedCellRect(Col(), Row());
        InvalidateRect(Handle(), &merged, false);
      }
      if (message.Msg == WM_KILLFOCUS) ReleasePressedHtmlButton();
      return;
    // Scroll bars and hints.
    case WM_HSCROLL: WMHScroll(message); return;
    case WM_VSCROLL: WMVScroll(message); return;
    case CM_HINTSHOW: CMHintShow(message); return;
    case WM_NOTIFY:
      // The balloon tooltip's notifications end here; the others go on.
      if (IsTooltipNotify(message)) {
        WMNotifyTooltip(message);
        return;
      }
      NotifyDateTimeChange(message);
      TBaseGrid::Dispatch(message);
      return;
    // Keyboard and mouse input (input/Keys.cpp, input/Press.cpp, input/Release.cpp).
    case WM_KEYDOWN: WMKeyDown(message); return;
    case WM_CHAR: WMChar(message); return;
    case WM_LBUTTONDOWN: WMLButtonDown(message); return;
    case WM_LBUTTONUP: WMLButtonUp(message); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(message); return;
    case WM_RBUTTONDOWN: WMRButtonDown(message); return;
    case WM_RBUTTONUP: WMRButtonUp(message); return;
    case CM_DIALOGCHAR: CMDialogChar(message); return;
    case CM_MOUSEENTER: CMMouseEnter(message); return;
    case CM_MOUSELEAVE: CMMouseLeave(message); return;
    default: TBaseGrid::Dispatch(message);
  }
}

// The date part of the date-time editor reports its changes to the grid: the date-time change
// event hears of them, as it does of the time part's.
void TZozIvozedOrer::NotifyDateTimeChange(TMessage& message) {
  const auto* header = reinterpret_cast<const NMHDR*>(message.LParam);
  if (!OnDateTimeChange || !header || header->code != DTN_DATETIMECHANGE) return;
  const SYSTEMTIME& st = reinterpret_cast<const NMDATETIMECHANGE*>(header)->st;
  TDateTime value = 0;
  if (st.wYear == 0 || st.wMonth == 0 || st.wDay == 0 || !TrySystemTimeToDateTime(st, value)) value = 0;
  OnDateTimeChange(this, Col(), Row(), value);
}

// The pointer coming in over the grid takes the focus to it when the program asks for that, so
// that the wheel and the keys act on the grid under the pointer.
void TZozIvozedOrer::CMMouseEnter(TMessage& message) {
  TBaseGrid::Dispatch(message);
  if (FMouseActions->AutoFocus() && !Focused() && CanFocus()) SetFocus();
}

// --- Timer ---------------------------------------------------------------------------------------

// A typed key starts the idle count again: the text is cleared four ticks after the last key.
void TZozIvozedOrer::SetLookupText(const String& value) {
  FLookupText = value;
  FLookupIdle = 0;
}

void TZozIvozedOrer::StartGridTimer() {
  if (HandleAllocated() && !IsDesigningGrid()) SetTimer(Handle(), kGridTimerID, 500, nullptr);
}

void TZozIvozedOrer::WMTimer(TMessage& message) {
  if (message.WParam != kGridTimerID) {
    TBaseGrid::Dispatch(message);
    return;
  }
  ++FTimerTicks;
  OleDragTimerTick();
  if (FNavigation->AutoGotoIncremental() && ++FLookupIdle >= 4) {
    FLookupText.clear();
    FLookupIdle = 0;
  }
  if (Hovering() && !IsDesigningGrid()) FocusHoveredCell();
  if (EnableBlink()) {
    FBlinkOn = !FBlinkOn;
    RepaintBlinkingCells();
  }
}

void TZozIvozedOrer::FocusHoveredCell() {
  TPoint p;
  if (!GetCursorPos(&p) || WindowFromPoint(p) != Handle()) return;
  p = ScreenToClient(p);
  const TRect client = ClientRect();
  if (p.X < client.Left || p.Y < client.Top || p.X >= client.Right || p.Y >= client.Bottom) return;
  int col = -1, row = -1;
  MouseToCell(p.X, p.Y, col, row);
  if (col < FixedCols() || row < FixedRows() || col >= ColCount() || row >= RowCount()) return;
  if (CanFocus()) SetFocus();
  SetRow(row);
  SetCol(col);
}

void TZozIvozedOrer::RepaintBlinkingCells() {
  // Only the cells in view: the fixed rows and columns and the scrolled part.
  std::vector<int> rows, cols;
  for (int r = 0; r < FixedRows() && r < RowCount(); ++r) rows.push_back(r);
  for (int r = TopRow(); r < TopRow() + VisibleRowCount() && r < RowCount(); ++r) rows.push_back(r);
  for (int c = 0; c < FixedCols() && c < ColCount(); ++c) cols.push_back(c);
  for (int c = LeftCol(); c < LeftCol() + VisibleColCount() && c < ColCount(); ++c) cols.push_back(c);
  for (int r : rows)
    for (int c : cols)
      if (AnsiUpperCase(GetGridCell(GetRealCol(c), r)).find(u"<BLI") != String::npos)
        InvalidateCell(c, r);
}

// --- Cursor --------------------------------------------------------------------------------------

void TZozIvozedOrer::WMSetCursor(TMessage& message) {
  TPoint p;
  GetCursorPos(&p);
  p = ScreenToClient(p);
  // A zone next to a scroll bar does not reach over it.
  if (VisibleColCount() < ColCount() && FPointerZone == 2 &&
      p.Y > Height() - GetSystemMetrics(SM_CYHSCROLL))
    FPointerZone = 0;
  if (VisibleRowCount() < RowCount() && FPointerZone == 1 &&
      p.X > Width() - GetSystemMetrics(SM_CXVSCROLL))
    FPointerZone = 0;
  const bool sizing = GridState() == gsRowSizing || GridState() == gsColSizing;
  int id = 0;
  if (FPointerZone != 0 && !sizing) {
    if (FPointerZone == 1) id = 8011;
    if (FPointerZone == 2) id = 8010;
    if (FPointerZone == 3 || FPointerZone == 5) id = 8012;
  }
  if (id == 0 && FCellHookSwitch) id = 8014;
  if (id != 0) {
    FCursorChangedByGrid = true;
    ::SetCursor(GridResourceCursor(id));
    message.Result = 1;
    return;
  }
  TBaseGrid::Dispatch(message);
  int col = -1, row = -1;
  MouseToCell(p.X, p.Y, col, row);
  if (col >= 0 && row >= 0) GetCellCursor(col, row, p.X, p.Y);
  if (SetFixedSizingCursor()) message.Result = 1;
}

void TZozIvozedOrer::SetCursor(TCursor value) {
  FUserCursor = value;
  TBaseGrid::SetCursor(value);
}

void TZozIvozedOrer::CMCursorChanged(TMessage& message) {
  TBaseGrid::Dispatch(message);
  if (!FCursorChangedByGrid) FPointerZone = 0;
  FCursorChangedByGrid = false;
}

// --- Paint and changes ---------------------------------------------------------------------------

void TZozIvozedOrer::WMPaint(TMessage& message) {
  if (FUpdateCount > 0) {
    // Nothing is drawn under the lock; the region is taken so the system does not keep asking,
    // and the end of the bracket invalidates the whole window.
    if (message.WParam == 0 && HandleAllocated()) {
      PAINTSTRUCT paint;
      BeginPaint(Handle(), &paint);
      EndPaint(Handle(), &paint);
    }
    message.Result = 0;
    return;
  }
  // The class library's painting, double buffered when the control asks for it.
  TBaseGrid::Dispatch(message);
}

void TZozIvozedOrer::WMEraseBkgnd(TMessage& message) { message.Result = 0; }

void TZozIvozedOrer::CMEnabledChanged(TMessage& message) {
  TBaseGrid::Dispatch(message);
  Invalidate();
}

void TZozIvozedOrer::CMColorChanged(TMessage& message) {
  TBaseGrid::Dispatch(message);
  if (FFloatingFooter->Visible()) FFloatingFooter->Changed();
}

// --- Hiding and restoring the selection ---------------------------------------------------------

void TZozIvozedOrer::HideSelection() {
  FSavedSelection = GetSelection();
  FSelectionHidden = true;
  Invalidate();
}

void TZozIvozedOrer::ResetSelection() {
  FSelectionHidden = false;
  const TGridRect saved = FSavedSelection;
  if (saved.Left >= 0 && saved.Top >= 0 && saved.Left < ColCount() && saved.Top < RowCount()) {
    SetSelection(saved);
  } else {
    // The first cell: a fixed one only when the grid has no data cells in that direction.
    const int row = FixedRowAlways() && RowCount() <= FixedRows() ? 0 : FixedRows();
    const int col = FixedColAlways() && ColCount() <= FixedCols() ? 0 : FixedCols();
    // The class library selects data cells only; without any there is nothing to select.
    if (row >= FixedRows() && col >= FixedCols() && row < RowCount() && col < ColCount())
      SetSelection({col, row, col, row});
  }
  Invalidate();
}

void TZozIvozedOrer::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (SelectionHidden()) {
    AState.Exclude(gdSelected);
    AState.Exclude(gdFocused);
  }
  TBaseGrid::DrawCell(ACol, ARow, ARect, AState);
}

// --- Focus -------------------------------------------------------------------------------------

void TZozIvozedOrer::DoEnter() {
  // The focus an editor gives back with a key is the edit's own move, not an entry.
  if (FEditState.HandingKeyBack) return;
  try {
    TBaseGrid::DoEnter();
    if (Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit())
      SelectCell(Col(), Row());
  } catch (...) {
    // Also when entering fails: the value an edit starts from is the focused cell's.
    RememberCellValue(Col(), Row());
    throw;
  }
  RememberCellValue(Col(), Row());
}

// An HTML "BUTTON" drawn pressed comes up when the focus goes; a button cell keeps its own press
// with the mouse capture.
void TZozIvozedOrer::ReleasePressedHtmlButton() {
  const TPoint cell = FPressedControl;
  if (cell.X < 0 || cell.Y < 0 || cell.X >= ColCount() || cell.Y >= RowCount()) return;
  const int real = GetRealCol(cell.X);
  if (HasButton(real, cell.Y) || HasExpand(real, cell.Y)) return;
  FPressedControl = {-1, -1};
  RepaintCell(cell.X, cell.Y);
}

void TZozIvozedOrer::DoExit() {
  if (FEditState.TakingDown()) return;
  if (FSelectionChangedMark && FMouseActions->DisjunctRowSelect()) SelectToRowSelect(false);
  FSelectionChangedMark = false;
  TBaseGrid::DoExit();
}

// --- Queries -------------------------------------------------------------------------------------

bool TZozIvozedOrer::IsHoverFixedCell(int ACol, int ARow) {
  switch (HoverFixedCells()) {
    case THoverFixedCells::hfNone: return false;
    case THoverFixedCells::hfAll: return ACol < FixedCols() || ARow < FixedRows();
    case THoverFixedCells::hfFixedRows: return ARow < FixedRows();
    case THoverFixedCells::hfFixedColumns: return ACol < FixedCols();
  }
  return false;
}

// --- Bringing a cell into view -------------------------------------------------------------------

void TZozIvozedOrer::ScrollInView(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return;
  const int visibleCols = VisibleColCount(), visibleRows = VisibleRowCount();
  int left = LeftCol(), top = TopRow();
  if (ACol < left || ACol > left + visibleCols - 1) {
    SetCol(ACol);
    left = std::max(ACol - visibleCols / 2, FixedCols());
  }
  if (ARow < top || ARow > top + visibleRows - 1) {
    SetRow(ARow);
    top = std::max(ARow - visibleRows / 2, FixedRows());
  }
  if (FixedCols() + visibleCols < ColCount()) {
    left = std::min(left, ColCount() - visibleCols + 1);
    SetLeftCol(std::max(left, FixedCols()));
  }
  if (FixedRows() + visibleRows >= RowCount()) return;
  top = std::min(top, RowCount() - visibleRows + 1);
  SetTopRow(std::max(top, FixedRows()));
  if (!FSearchFooter->Visible()) return;
  // Above the search footer: the row's bottom edge must clear the panel as it stands, by the
  // rule the scrolling range keeps the rows above it.
  const int visibleHeight = ClientHeight() - BottomReserve();
  while (CellRect(ACol, ARow).Bottom > visibleHeight && TopRow() < RowCount() - FFixedFooters - 1) {
    const int before = TopRow();
    SetTopRow(TopRow() + 1);
    if (TopRow() == before) break;  // the grid will not scroll further
  }
}
