// The string grid's keys, in three layers around the base grid's navigation: WMKeyDown decides
// first (scroll-only keys, Enter on read-only cells, check boxes by Space, Home and End, skipping
// fixed cells, Tab advance) and, once the base grid has moved, handles the row, clipboard and
// selection keys; KeyDown runs inside the base grid after its navigation (row moving, wrapping
// at the edges, disabled rows); WMChar and KeyPress handle typing (the keypad decimal, the
// clipboard characters, incremental search in the sorted column).
#include <algorithm>
#include <functional>

#include "controls/common/AdvEditTextTyping.h"
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/input/FocusRules.h"
#include "controls/grid/base/FlagGuard.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TextCompare.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace {

// PgUp, PgDn, End, Home and the four arrows.
bool IsMoveKey(WORD key) { return key >= VK_PRIOR && key <= VK_DOWN; }

// Under the search footer: whether the key would leave the last cell the focus may take.
bool SearchFooterStopsKey(TZozIvozedOrer& grid, WORD key) {
  const TGridFocusRules rules(grid);
  if (rules.NoCell() || grid.Row() != rules.LastFocusRow()) return false;
  if (grid.UseRightToLeftAlignment() && (key == VK_LEFT || key == VK_RIGHT))
    key = key == VK_LEFT ? VK_RIGHT : VK_LEFT;
  return key == VK_DOWN || (key == VK_RIGHT && grid.Col() >= rules.LastCol()) ||
         (key == VK_LEFT && grid.Col() <= rules.FirstCol());
}

// The nodes of `wereContracted` less the `opened` ones.
std::vector<const TCellGraphic*> LessNodes(std::vector<const TCellGraphic*> wereContracted,
                                           const std::vector<const TCellGraphic*>& opened) {
  const auto isOpened = [&](const TCellGraphic* g) {
    return std::find(opened.begin(), opened.end(), g) != opened.end();
  };
  wereContracted.erase(std::remove_if(wereContracted.begin(), wereContracted.end(), isOpened),
                       wereContracted.end());
  return wereContracted;
}

// The handler of OnKeyDown muted while the grid acts on a key the handler has heard already.
struct TMutedKeyHandler {
  explicit TMutedKeyHandler(TKeyEvent& slot) : Slot(slot), Handler(std::move(slot)) { Slot = nullptr; }
  ~TMutedKeyHandler() { Slot = std::move(Handler); }
  TKeyEvent& Slot;
  TKeyEvent Handler;
};

// The handler of OnKeyDown wrapped for one key's handling, so that the grid learns the key the
// handler left; the program's handler is put back also when the handling raises.
struct TWatchedKeyHandler {
  TWatchedKeyHandler(TKeyEvent& slot, std::function<void(WORD)> heard) : Slot(slot), Handler(slot) {
    if (!Handler) return;
    Slot = [this, heard = std::move(heard)](TObject* sender, WORD& key, TShiftState shift) {
      Handler(sender, key, shift);
      heard(key);
    };
  }
  ~TWatchedKeyHandler() {
    if (Handler) Slot = Handler;
  }
  TKeyEvent& Slot;
  TKeyEvent Handler;
};

}  // namespace

TShiftState TZozIvozedOrer::KeyboardShift() const {
  TShiftState shift;
  if (KeyIsDown(VK_CONTROL)) shift << ssCtrl;
  if (KeyIsDown(VK_SHIFT)) shift << ssShift;
  // The right Alt key composes characters on many layouts: only the left one counts as Alt.
  if (KeyIsDown(VK_LMENU)) shift << ssAlt;
  return shift;
}

void TZozIvozedOrer::FireKeyDown(WORD& key) {
  if (OnKeyDown) OnKeyDown(this, key, KeyboardShift());
}

// Range selection with editing switches editing on over a selection the user may have made in row
// select mode; the base grid opens no editor in that mode, so the typed text would go nowhere.
// Cell selection drops row select the same way when it switches editing on.
void TZozIvozedOrer::SetEditingOption(bool on) {
  TGridOptions options = Options();
  if (on) {
    options.Include(goEditing);
    if (FMouseActions->RangeSelectAndEdit()) options.Exclude(goRowSelect);
  } else {
    options.Exclude(goEditing);
  }
  SetOptions(options);
}

void TZozIvozedOrer::ReportSelection() {
  const TGridRect sel = Selection();
  if (sel == FLastSelection) return;
  FLastSelection = sel;
  DoSelectionChanged(sel.Left, sel.Top, sel.Right, sel.Bottom);
}

// --- WM_KEYDOWN ----------------------------------------------------------------------------------

void TZozIvozedOrer::WMKeyDown(TMessage& message) {
  WORD key = message.CharCode();
  // The key's release compares with it (the disjunct cells follow a Shift move).
  FKeyDownSelection = Selection();
  const bool ctrl = KeyIsDown(VK_CONTROL);
  const bool shiftDown = KeyIsDown(VK_SHIFT);
  const TGridOptions options = Options();
  const bool rowSelect = options.Contains(goRowSelect);
  auto swallow = [&] {
    message.SetCharCode(0);
    message.Result = 1;
  };
  auto fireAndSwallow = [&] {
    FireKeyDown(key);
    swallow();
  };

  // Vertical keys in a selected row keep the columns where they are scrolled to.
  const bool keepHoriz = (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) &&
                         rowSelect && LeftCol() != FixedCols() &&
                         FNavigation->KeepHorizScroll();

  if (FNavigation->MoveScrollOnly()) {
    const int visible = VisibleRowCount();
    bool handled = true;
    switch (key) {
      case VK_PRIOR:
        SetTopRow(visible + FixedRows() < TopRow() ? TopRow() - visible : FixedRows());
        break;
      case VK_NEXT:
        if (TopRow() + visible < RowCount()) SetTopRow(TopRow() + visible);
        break;
      case VK_END: SetTopRow(std::max(RowCount() - visible, FixedRows())); break;
      case VK_HOME: SetTopRow(FixedRows()); break;
      case VK_UP:
        if (FixedRows() < TopRow()) SetTopRow(TopRow() - 1);
        break;
      case VK_DOWN:
        if (TopRow() + visible < RowCount()) SetTopRow(TopRow() + 1);
        break;
      default: handled = false;
    }
    if (handled) {
      message.Result = 1;
      return;
    }
  }

  // Ctrl+F searches: the focus goes to the search footer's edit, and the key goes on.
  if (key == u'F' && ctrl && FSearchFooter->Visible()) {
    TRetEdit* edit = SearchPanel()->Edit();
    if (edit->CanFocus()) edit->SetFocus();
  }

  const bool enterOrF2 = key == VK_RETURN || key == VK_F2;
  if (enterOrF2 && FMouseActions->EditOnDblClickOnly() && !options.Contains(goEditing)) {
    const bool range = FMouseActions->RangeSelectAndEdit();
    FMouseActions->SetRangeSelectAndEdit(true);
    const bool editable = IsCellEditable(Col(), Row());
    FMouseActions->SetRangeSelectAndEdit(range);
    if (editable) SetEditingOption(true);
  }
  if (enterOrF2 && FMouseActions->RangeSelectAndEdit() && !Options().Contains(goEditing)) {
    if (!IsCellEditable(Col(), Row())) {
      fireAndSwallow();
      return;
    }
    SetEditingOption(true);
    ShowInplaceEdit();
  }
  if (enterOrF2 && Options().Contains(goEditing)) {
    if (!IsCellEditable(Col(), Row())) {
      fireAndSwallow();
      return;
    }
    const String text = GetGridCell(GetRealCol(Col()), Row());
    if (AnsiUpperCase(text).find(u"<CONTROL") != String::npos) {
      message.Result = 1;
      return;
    }
  }
  if (key == VK_RETURN && !IsCellEditable(Col(), Row())) {
    TCustomForm* form = GetParentForm(this);
    if (form && form->KeyPreview()) {
      TBaseGrid::Dispatch(message);
    } else {
      fireAndSwallow();
    }
    return;
  }
  if ((key == VK_RETURN || key == VK_SPACE) && IsCheckRadioButtonCell(GetRealCol(Col()), Row()))
    ToggleCellKey(key);

  if ((key == VK_HOME || key == VK_END) && HomeEndKey(key, KeyboardShift())) {
    FireKeyDown(key);
    message.Result = 0;
    return;
  }

  const bool nodeRow = IsNode(Row());
  // A node's header row is merged from its first data column: the focus sits on the merge's
  // base cell, which is as much part of the merged range as the cells it covers.
  const int focusReal = GetRealCol(Col());
  if (nodeRow && (IsMergedCell(focusReal, Row()) || !IsBaseCell(focusReal, Row()))) {
    if (key == VK_RIGHT) ExpandNode(RealOf(TDisplRow(Row())).Index);
    if (key == VK_LEFT) ContractNode(RealOf(TDisplRow(Row())).Index);
  }
  if (!nodeRow && rowSelect && (key == VK_LEFT || key == VK_RIGHT)) {
    const bool scrolls = VisibleColCount() < ColCount();
    auto scroll = [&] {
      if (!scrolls) return;
      if (key == VK_LEFT && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
      if (key == VK_RIGHT && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
    };
    if (!FNavigation->LeftRightRowSelect()) {
      scroll();
      FireKeyDown(key);
      message.SetCharCode(0);
      message.Result = 0;
      return;
    }
    if (ctrl) scroll();
  }

  if (key == VK_TAB && Options().Contains(goTabs)) {
    AdvanceCell(shiftDown);
    ReportSelection();
    message.SetCharCode(0);
    return;
  }

  if (key == VK_DOWN && FNavigation->AppendOnArrowDown() && IsLastNormalRow()) {
    // The append moves the focus to the new row itself; a refused one leaves it where it is,
    // above any footer row.
    AppendRowOnArrowDown();
    FireKeyDown(key);
    message.SetCharCode(0);
    ReportSelection();
    return;
  }

  // The search footer covers the bottom: the keys that would leave the last cell the focus may
  // take stop there (the last record above any footer row, the last column left of the fixed
  // right ones), even with the arrows wrapping.
  if (FSearchFooter->Visible() && SearchFooterStopsKey(*this, key)) {
    // Down asks to see the last record: it comes out from under the footer.
    if (key == VK_DOWN) KeepRowAboveFooter(Row());
    message.Result = 1;
    FireKeyDown(key);
    return;
  }

  if (FSelectionRectangle && Selection() != FLastSelection) {
    // The rectangle drawn around the selection moves with it: the old frame is repainted away.
    InvalidateSelectionArea();
    FLastSelection = Selection();
  }

  // The search footer covers the grid's bottom: while the grid is scrolled to its end, keys that
  // are not moves keep the rows where they are.
  const bool footerAtBottom =
      FSearchFooter->Visible() && TopRow() >= RowCount() - VisibleRowCount();
  const bool lastRowMove = (key == VK_NEXT || key == VK_END || key == VK_LEFT || key == VK_RIGHT ||
                            key == VK_DOWN);
  const bool plainKey = key != VK_SHIFT && key != VK_MENU && !IsMoveKey(key);
  const bool footerUpdate = footerAtBottom && ((lastRowMove && Row() == RowCount() - 1) || plainKey);
  const int topBefore = TopRow();
  if (footerUpdate) BeginUpdate();

  const int leftCol = LeftCol();
  if (keepHoriz) BeginUpdate();
  // The base grid's navigation uses the key up as it moves; only a handler of OnKeyDown that
  // takes the key leaves nothing for the grid to do after it.
  const bool handlerTookKey = key == VK_NEXT || key == VK_PRIOR
                                  ? PageKey(message, key, ctrl, shiftDown)
                                  : DispatchKeyNotingHandler(message);
  if (footerAtBottom && FSearchFooter->Visible() && plainKey && TopRow() != topBefore)
    SetTopRow(topBefore);
  if (footerUpdate) EndUpdate();
  // A move that ends on the last row shows it above the search footer.
  if (lastRowMove && FSearchFooter->Visible() && Row() == RowCount() - 1) PositionSearchFooter();
  if (keepHoriz) {
    SetLeftCol(leftCol);
    EndUpdate();
  }
  if (handlerTookKey) {
    ReportSelection();
    return;
  }
  // A handler may have changed the key; the navigation's use of it changes nothing.
  if (message.CharCode() != 0) key = message.CharCode();

  if (FNavigation->AllowClipboardShortCuts() && ClipboardKey(key, KeyboardShift())) {
    ReportSelection();
    return;
  }
  const bool alt = KeyIsDown(VK_MENU);
  if (key == VK_INSERT && FNavigation->AllowInsertRow() && !ctrl && !shiftDown && !alt) {
    InsertRowKey();
  } else if ((key == u'A') && ctrl &&
             (Options().Contains(goRowSelect) || Options().Contains(goRangeSelect))) {
    SelectAllKey();
  } else if (IsMoveKey(key) &&
             (FMouseActions->DisjunctRowSelect() || FMouseActions->DisjunctColSelect())) {
    if (FMouseActions->DisjunctRowSelect()) {
      if (!shiftDown && !ctrl) {
        ClearRowSelect();
      } else if (shiftDown) {
        SelectToRowSelect(true);
      } else {
        SetRowSelect(FlagRowOf(TDisplRow(Row())), true);
      }
    }
    // The disjunct columns follow the keys the same way as the rows.
    if (FMouseActions->DisjunctColSelect()) {
      if (!shiftDown && !ctrl) {
        ClearColSelect();
      } else if (shiftDown) {
        SelectToColSelect(true);
      } else {
        SetColSelect(Col(), true);
      }
    }
  } else if (key == VK_SPACE && FMouseActions->DisjunctRowSelect()) {
    // Persistent flags are kept by record: the focused record's real row.
    const int flagRow = FlagRowOf(TDisplRow(Row()));
    SetRowSelect(flagRow, !GetRowSelect(flagRow));
  } else if (key == VK_SPACE && FMouseActions->DisjunctColSelect()) {
    SetColSelect(Col(), !GetColSelect(Col()));
  } else if (key == VK_DELETE && FNavigation->AllowDeleteRow() && !alt &&
             RowCount() - FixedRows() - FFixedFooters > 0) {
    DeleteRowKey();
  } else if (key == VK_RETURN || key == VK_F2) {
    RememberCellValue(Col(), Row());
    FocusCellControlKey();
    if (key == VK_F2) HandleF2Key();
  }
  ReportSelection();
}

// Page Up and Page Down, with Ctrl the view's first or last whole row. The handler of OnKeyDown
// hears the key first and the grid acts on the key it leaves. The rows scroll a page as the
// base grid scrolls them; the focus goes to the row a page away, or the nearest one past it that
// may hold the focus (a footer row, a disabled row never does), or back towards the focus when
// there is none; the move brings it into view. With Shift the selection stretches.
bool TZozIvozedOrer::PageKey(TMessage& message, WORD key, bool ctrl, bool shiftDown) {
  WORD acted = key;
  FireKeyDown(acted);
  if (acted == 0) return true;
  if (acted != key) {
    // The program's key, handled by the base grid as it handles any key.
    TMutedKeyHandler muted(OnKeyDown);
    message.SetCharCode(acted);
    TBaseGrid::Dispatch(message);
    return false;
  }
  PageStep(key, ctrl, shiftDown);
  return false;
}

// A move the program refuses (OnSelectCell, OnCellChanging) leaves the view where it was, with
// the focus in it.
void TZozIvozedOrer::PageStep(WORD key, bool ctrl, bool shiftDown) {
  const TGridFocusRules rules(*this);
  const int dir = key == VK_NEXT ? 1 : -1;
  // The page is the run of whole rows a person can read from the top row down: above the
  // floating footer's strip or the search footer (whose top two pixels may lie over a row's
  // bottom line), and above the footer rows.
  int bottom = ClientHeight();
  if (FFloatingFooter->Visible() && FFooterPanel)
    bottom = std::min(bottom, FFooterPanel->Top() + 2);
  if (FSearchFooter->Visible() && FSearchPanel && FSearchPanel->Visible())
    bottom = std::min(bottom, FSearchPanel->Top() + 2);
  int page = 0;
  for (int r = TopRow(); r <= rules.LastRow(); ++r) {
    const TRect cell = CellRect(LeftCol(), r);
    if (cell.Bottom - cell.Top < RowHeights(r) || cell.Bottom > bottom) break;
    ++page;
  }
  page = std::max(page, 1);
  const int rowBefore = Row(), topBefore = TopRow();
  int target = rowBefore, top = topBefore;
  if (ctrl) {
    target = dir > 0 ? TopRow() + page - 1 : TopRow();
  } else {
    target += dir * page;
    top += dir * page;
  }
  // With Ctrl the focus stays within the view: the nearest row is sought back from its edge.
  const int row = rules.RowToward(target, ctrl ? -dir : dir);
  if (row < 0) return;
  const bool stretch = shiftDown && Options().Contains(goRangeSelect);
  if (!ctrl) SetTopRow(std::clamp(top, FixedRows(), std::max(RowCount() - 1, FixedRows())));
  MoveColRow(Col(), row, !stretch, true);
  if (row != rowBefore && Row() == rowBefore) SetTopRow(topBefore);
  MoveToBaseCell();
  FollowInSyncGrid();
}

bool TZozIvozedOrer::DispatchKeyNotingHandler(TMessage& message) {
  bool taken = false;
  const TWatchedKeyHandler watch(OnKeyDown, [&taken](WORD key) {
    if (key == 0) taken = true;
  });
  TBaseGrid::Dispatch(message);
  return taken;
}

void TZozIvozedOrer::InvalidateSelectionArea() {
  if (!HandleAllocated()) return;
  const TGridRect sel = Selection();
  TRect area = CellRect(sel.Left, sel.Top);
  const TRect last = CellRect(sel.Right, sel.Bottom);
  // Cells scrolled out of view have empty rectangles: the visible part is the union of the two
  // corners clipped to the client area, or the whole client area when a corner is hidden.
  if (IsRectEmpty(area) || IsRectEmpty(last)) {
    Invalidate();
    return;
  }
  UnionRect(area, area, last);
  InflateRect(area, 2, 2);
  InvalidateRect(Handle(), &area, false);
}

void TZozIvozedOrer::CMDialogChar(TMessage& message) {
  if (FSearchFooter->Visible()) {
    const char16_t ch = static_cast<char16_t>(message.WParam);
    TSearchPanel* panel = SearchPanel();
    struct TAccelAction {
      TAdvGridButton* Button;
      void (TZozIvozedOrer::*Action)();
    };
    const TAccelAction actions[] = {
        {panel->ForwardButton(), &TZozIvozedOrer::SearchFooterFindNext},
        {panel->BackwardButton(), &TZozIvozedOrer::SearchFooterFindPrevious},
        {panel->HighlightButton(), &TZozIvozedOrer::SearchFooterHighlight},
    };
    for (const TAccelAction& a : actions) {
      if (IsAccel(ch, a.Button->Caption()) && a.Button->Visible() && a.Button->Enabled()) {
        (this->*a.Action)();
        message.Result = 1;
        return;
      }
    }
    message.Result = 0;
  }
  TBaseGrid::Dispatch(message);
}

void TZozIvozedOrer::ToggleCellKey(WORD key) {
  const int real = GetRealCol(Col());
  bool editable = Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit();
  if (editable) CheckCellEditable(real, Row(), editable);
  if (key == VK_SPACE && (editable || FControlLook->CheckAlwaysActive()) && HasCheckBox(real, Row())) {
    if (ToggleCheckBox(real, Row(), false)) {
      if (FShowModified->Enabled()) {
        SetRowModified(Row(), true);
        RepaintVisibleCell(0, Row());
      }
      bool state = false;
      GetCheckBoxState(real, Row(), state);
      DoCheckBoxClick(real, Row(), state);
    }
  } else if (key == VK_SPACE && (editable || FControlLook->RadioAlwaysActive()) &&
             IsRadioButton(real, Row())) {
    if (ToggleRadioButton(real, Row(), false) && OnRadioButtonClick)
      OnRadioButtonClick(this, real, Row());
  } else if (key == VK_SPACE && (editable || FControlLook->RadioAlwaysActive()) &&
             HasRadio(real, Row())) {
    // A radio group moves on to its next item.
    if (ToggleRadioGroup(real, Row(), false)) {
      int index = -1;
      GetRadioIdx(real, Row(), index);
      if (OnRadioClick) OnRadioClick(this, real, Row(), index);
    }
  } else if (editable && HasButton(real, Row())) {
    DoButtonClick(real, Row());
  }
  RepaintVisibleCell(Col(), Row());
}

bool TZozIvozedOrer::HomeEndKey(WORD key, TShiftState shift) {
  const THomeEndAction action = FNavigation->HomeEndKey();
  const bool ctrl = shift.Contains(ssCtrl);
  const bool withShift = shift.Contains(ssShift);
  const bool rowSelect = Options().Contains(goRowSelect);
  const int rowBefore = Row();
  // A grid down to its fixed row leaves the key to the base grid.
  const bool onlyFixedRow = FFixedRowAlways && RowCount() == 1;
  const TGridFocusRules rules(*this);
  // The selection from its anchor to its far corner, where the focus goes. A corner on a covered
  // cell of a merged range hands the focus to the range's base cell, as any move into the range
  // does; the anchor stays.
  auto selectTo = [&](int anchorCol, int anchorRow, int col, int row) {
    const TPoint base = BaseCell(GetRealCol(col), row);
    SetSelection({anchorCol, anchorRow, std::max(GetDisplCol(base.X), FixedCols()),
                  std::max(base.Y, FixedRows())});
  };
  auto rowNote = [&](int row) {
    if (withShift) {
      // The rows between the row before the key and the new one, in every column the focus may
      // take; the focus goes to the selection's far corner on the new row (the range's base
      // when that corner is a covered cell, never a base the snap of another column found).
      selectTo(FixedCols(), rowBefore, rules.LastCol(), row);
      if (FMouseActions->DisjunctRowSelect()) SelectToRowSelect(true);
    } else if (FMouseActions->DisjunctRowSelect()) {
      ClearRowSelect();
      SelectToRowSelect(false);
    }
  };
  // The rows and columns the keys end on: never a footer row (of any footer style), a fixed
  // column on either side or a row the keys skip.
  const int firstRow = rules.FirstFocusRow();
  const int lastRow = rules.LastFocusRow();
  const int edgeRow = key == VK_HOME ? firstRow : lastRow;
  const int lastCol = rules.LastCol();
  const bool noRow = edgeRow < 0;
  if (onlyFixedRow) return false;
  if (action == THomeEndAction::heFirstLastCell && !ctrl) {
    if (noRow) return false;
    MoveToCell(key == VK_HOME ? rules.FirstCol() : lastCol, edgeRow);
    MoveToBaseCell();
    return true;
  }
  if (action == THomeEndAction::heFirstLastRow && !ctrl) {
    if (noRow) return false;
    const int leftCol = LeftCol();
    SetRow(edgeRow);
    if (key == VK_END && (FFixedFooters > 0 || FFloatingFooter->Visible()))
      SetTopRow(std::max(RowCount() - VisibleRowCount(), FixedRows()));
    MoveToBaseCell();
    rowNote(edgeRow);
    if (rowSelect && FNavigation->KeepHorizScroll()) SetLeftCol(leftCol);
    return true;
  }
  if (key == VK_HOME && ctrl && action == THomeEndAction::heFirstLastColumn && !rowSelect) {
    if (noRow) return false;
    // The first-row key of its own keeps the row flags as they are: the row reached is not
    // flagged as a move would flag it.
    TFlagGuard flagsNoRow(FFocusMoveFlagsNoRow, true);
    SetRow(edgeRow);
    const int first = FirstAdvanceCol(Row());
    if (first >= 0) SetCol(first);
    MoveToBaseCell();
    SetLeftCol(GetFirstNormalCol());
    return true;
  }
  // Ctrl+Home and Ctrl+End, and Home and End over whole rows: the first or the last row the
  // focus may take, in its first or last column.
  if (ctrl || rowSelect) {
    if (noRow) return false;
    const bool stretch = withShift && Options().Contains(goRangeSelect);
    MoveColRow(rowSelect ? Col() : key == VK_HOME ? rules.FirstCol() : lastCol, edgeRow, !stretch,
               true);
    MoveToBaseCell();
    // These keys are move keys like Down, and the flags follow as they do for Down: a plain
    // key leaves no row flagged, with Ctrl the row reached is flagged. Ctrl+Home over columns
    // is the first-row key of its own and flags nothing.
    const bool ctrlHomeOverColumns = key == VK_HOME && action == THomeEndAction::heFirstLastColumn;
    if (!withShift && FMouseActions->DisjunctRowSelect()) {
      if (!ctrl)
        ClearRowSelect();
      else if (!ctrlHomeOverColumns)
        SetRowSelect(FlagRowOf(TDisplRow(Row())), true);
    }
    return true;
  }
  if (key == VK_HOME) {
    if (withShift) {
      selectTo(FixedCols(), Row(), Col(), Row());
      RepaintRow(Row());
    } else {
      const int first = FirstAdvanceCol(Row());
      if (first >= 0) SetCol(first);
      MoveToBaseCell();
      SetLeftCol(GetFirstNormalCol());
    }
  } else if (withShift) {
    selectTo(Col(), Row(), lastCol, Row());
    RepaintRow(Row());
  } else {
    // The last column left of the fixed right columns.
    SetCol(lastCol);
    MoveToBaseCell();
    SetLeftCol(std::max(ColCount() - VisibleColCount(), FixedCols()));
  }
  return true;
}

// A cell the program declares fixed is skipped: the focus goes on in the key's direction to the
// nearest cell the focus rules allow (no footer row, no skipped disabled row, no node column or
// fixed column on either side) that is not declared fixed.
bool TZozIvozedOrer::SkipFixedCellKey(WORD key) {
  const bool rtl = UseRightToLeftAlignment();
  if (rtl && key == VK_LEFT)
    key = VK_RIGHT;
  else if (rtl && key == VK_RIGHT)
    key = VK_LEFT;
  const int col = Col(), row = Row();
  const TGridFocusRules rules(*this);
  // Where no cell is left to skip to, the focus stays; unless the arrows wrap, which the
  // navigation does after its own step.
  const bool stay = FNavigation->CursorAdvance() == TCursorAdvance::caDefault;
  switch (key) {
    case VK_LEFT: {
      if (col <= rules.FirstCol() || !IsFixed(col - 1, row)) return false;
      for (int c = col - 1; c >= rules.FirstCol(); --c)
        if (!IsFixed(c, row)) {
          SetCol(c);
          return true;
        }
      return stay;
    }
    case VK_RIGHT: {
      // Up to the shown fixed right columns.
      if (col >= rules.LastCol() || !IsFixed(col + 1, row)) return false;
      for (int c = col + 1; c <= rules.LastCol(); ++c)
        if (!IsFixed(c, row)) {
          SetCol(c);
          return true;
        }
      return stay;
    }
    case VK_UP:
    case VK_DOWN: {
      const int dir = key == VK_UP ? -1 : 1;
      const int next = row + dir;
      if (next < FixedRows() || next > rules.LastRow() + 1 || next >= RowCount() || !IsFixed(col, next))
        return false;
      // Over whole rows a declared fixed cell is no reason to skip; over cells the skip goes on
      // past the declared fixed cells of the column.
      const bool rowSelect = Options().Contains(goRowSelect);
      for (int r = rules.RowFrom(next, dir); r >= 0; r = rules.RowFrom(r + dir, dir))
        if (rowSelect || !IsFixed(col, r)) {
          SetRow(r);
          return true;
        }
      // Only footers or fixed cells past it: the focus stays, unless Down appends a row here.
      if (dir > 0) return stay && !(FNavigation->AppendOnArrowDown() && IsLastNormalRow());
      return stay;
    }
    default: return false;
  }
}

bool TZozIvozedOrer::ClipboardKey(WORD key, TShiftState shift) {
  const bool ctrl = shift.Contains(ssCtrl);
  const bool withShift = shift.Contains(ssShift);
  auto ask = [this](const TGridClipboardEvent& event) {
    bool allow = true;
    if (event) event(this, allow);
    return allow;
  };
  if ((ctrl && key == u'X') || (withShift && !ctrl && key == VK_DELETE)) {
    if (ask(OnClipboardCut)) CutToClipboard();
    return true;
  }
  if ((ctrl && key == u'V') || (withShift && !ctrl && key == VK_INSERT)) {
    if (ask(OnClipboardPaste)) PasteFromClipboard();
    return true;
  }
  if ((ctrl && key == u'C') || (ctrl && !withShift && key == VK_INSERT)) {
    if (ask(OnClipboardCopy)) CopyToClipboard();
    return true;
  }
  return false;
}

void TZozIvozedOrer::InsertRowKey() {
  // A group's header or summary row is no record: a row put in there would take the header's
  // label and leave the group's records without their key. The key acts beside records only.
  if (FGroupColumn >= 0 && (IsNode(Row()) || IsSummaryRow(Row()))) return;
  if (!CanInsertRow(Row())) return;
  // The key puts a record in and moves the focus to it; it flags no row.
  TFlagGuard flagsNoRow(FFocusMoveFlagsNoRow, true);
  const bool filterWas = FFilterActive;
  // The focused record is taken before the filter lets every row back in: the display index it
  // had then names another record once they are shown.
  const TRealRow focusedReal = RealOf(TDisplRow(Row()));
  const std::vector<const TCellGraphic*> contracted =
      filterWas ? ContractedNodes() : std::vector<const TCellGraphic*>{};
  SetFilterActive(false);
  if (filterWas) SetRow(std::clamp(DisplOf(focusedReal).Index, FixedRows(), RowCount() - 1));
  const TRealRow realRow = RealOf(TDisplRow(Row()));
  // The focus's place is taken before the rows move: the row storage puts the selection back as
  // a rectangle, its focus at the bottom corner, which is not where a person left it.
  const int focusCol = Col(), focusRow = Row();
  int newRow = focusRow;
  TRealRow insertedAt = realRow;
  if (FFixedRowAlways && FixedRows() == RowCount()) {
    // Down to the header rows alone, the focus sits on a header row: the new row goes in under
    // them, whichever the insert position, and the header keeps its place and its texts.
    newRow = RowCount();
    insertedAt = TRealRow(AllRowCount());
    InsertRowAt(insertedAt.Index);
  } else if (FNavigation->InsertPosition() == TInsertPosition::pInsertBefore) {
    InsertRowAt(realRow.Index);
  } else {
    insertedAt = Row() + 1 < RowCount() ? RealOf(TDisplRow(Row() + 1)) : TRealRow(AllRowCount());
    // After a group's last item the next row heads the next group (or closes this one): a row
    // put in at a header would take its label and leave that group's records without their key.
    // The new record goes in after the focused one, in its group.
    const bool beforeGroupRow = FGroupColumn >= 0 && Row() + 1 < RowCount() &&
                                (IsNode(Row() + 1) || IsSummaryRow(Row() + 1)) &&
                                ParentNodeOfReal(realRow).Index >= 0;
    if (beforeGroupRow)
      InsertNodeChildRow(realRow.Index, 1);
    else
      InsertRowAt(insertedAt.Index);
    if (focusRow + 1 < RowCount()) newRow = focusRow + 1;
  }
  if (OnAutoInsertRow) OnAutoInsertRow(this, insertedAt.Index);
  GridModified = true;
  const TRealRow newReal = RealOf(TDisplRow(newRow));
  SetFilterActive(filterWas);
  ContractAgainNodesShowingNoChild(contracted);
  // The filter back on renumbers the shown rows: the new row keeps the focus where it is shown.
  if (filterWas) newRow = IsHiddenRow(newReal.Index) ? RowCount() : DisplOf(newReal).Index;
  if (newRow < RowCount()) MoveColRow(focusCol, newRow, true, true);
  UpdateFooter(-1);
}

void TZozIvozedOrer::DeleteRowKey() {
  // A group's header or summary row is no record, and taking it out would put its records under
  // the group before: the key takes records only.
  if (FGroupColumn >= 0 && (IsNode(Row()) || IsSummaryRow(Row()))) return;
  const int realRow = RealOf(TDisplRow(Row())).Index;
  const int focusCol = Col(), focusRow = Row();
  bool canDelete = true;
  if (OnCanDeleteRow) OnCanDeleteRow(this, realRow, canDelete);
  if (!canDelete) return;
  const bool filterWas = FFilterActive;
  const std::vector<const TCellGraphic*> contracted =
      filterWas ? ContractedNodes() : std::vector<const TCellGraphic*>{};
  SetFilterActive(false);
  // A row taken out of a node's block opens the node and every node holding it, filtered or
  // not: those stay open once the filter is back, though it hides the rest of their blocks.
  std::vector<const TCellGraphic*> holding;
  for (TRealRow node = ParentNodeOfReal(TRealRow(realRow)); node.Index >= 0 && !contracted.empty();
       node = ParentNodeOfReal(node))
    holding.push_back(NodeGraphicOfReal(node));
  DeleteRowAt(realRow);
  SetFilterActive(filterWas);
  ContractAgainNodesShowingNoChild(LessNodes(contracted, holding));
  // The focus stays on the row the next record took, unless that row is a footer's: put there
  // from the place it had, for the rows' removal may leave it elsewhere (a focus in a fixed
  // column over whole rows cannot be put back while they move).
  const int row = TGridFocusRules(*this).RowToward(focusRow, 1);
  if (row >= 0 && (row != Row() || focusCol != Col())) MoveColRow(focusCol, row, true, true);
  FocusOffFooterRows();
  // The record that took the row may hold a merged range over the focused cell.
  MoveToBaseCell();
  RememberCellValue(Col(), Row());
  GridModified = true;
  UpdateFooter(-1);
}

void TZozIvozedOrer::FocusOffFooterRows() {
  const TGridFocusRules rules(*this);
  if (Row() > rules.LastRow()) {
    const int row = rules.RowToward(Row(), -1);
    // The grid puts the focus right, nobody moved it: no row is flagged for the move.
    TFlagGuard flagsNoRow(FFocusMoveFlagsNoRow, true);
    if (row >= 0) SetRow(row);
  }
  // A range reaching into the footer rows shrinks to the focused cell; a footer row keeps no
  // disjunct row flag.
  if (Selection().Bottom > rules.LastRow() && Row() <= rules.LastRow())
    SetSelection({Col(), Row(), Col(), Row()});
  if (FMouseActions->DisjunctRowSelect())
    for (int r = std::max(rules.LastRow() + 1, FixedRows()); r < RowCount(); ++r) {
      const int flagRow = FlagRowOf(TDisplRow(r));
      if (GetRowSelect(flagRow)) SetRowSelect(flagRow, false);
    }
}

void TZozIvozedOrer::SelectAllKey() {
  // Every cell the focus may take: no footer row, of whichever footer style. The focus goes to
  // the bottom corner, so the rows at the bottom that may not hold it (disabled) are left out.
  const TGridFocusRules rules(*this);
  if (rules.NoCell() || rules.LastFocusRow() < 0) return;
  const int right = rules.LastCol(), bottom = rules.LastFocusRow(), left = rules.FirstCol();
  // Persistent flags are kept by record: each shown row flags the record it shows.
  if (FMouseActions->DisjunctRowSelect())
    for (int r = FixedRows(); r <= bottom; ++r)
      SetRowSelect(FlagRowOf(TDisplRow(r)), true);
  // The data-bound grid may move its record and turn the rectangle so that the focus lands on
  // that record's row: the focus goes to the rectangle's bottom-right corner as given.
  TGridRect all{left, FixedRows(), right, bottom};
  AdjustKeySelection(all);
  SetSelection(all);
  // The click on the focused corner sets what a click sets (the focus, the edit origin), then
  // the whole range is put back.
  SimulateClick(all.Right, all.Bottom, 2);
  SetSelection(all);
  // The selection set beforehand took the focus there without a move: the corner is brought up
  // above the footer strip.
  KeepRowAboveFooter(Row());
}

// --- KeyDown: after the base grid's navigation ----------------------------------------------------

void TZozIvozedOrer::KeyDown(WORD& key, TShiftState shift) {
  NavigateKeyDown(key, shift);
  FollowInSyncGrid();
}

// A grid kept in step with this one follows the focus, within its own bounds.
void TZozIvozedOrer::FollowInSyncGrid() {
  TStringGrid* other = FSyncGrid->Grid();
  if (!other || other == this) return;
  // The other grid scrolls to our row as it likes, and passes nothing back: a press here would
  // otherwise end on whichever cell the pointer lies over after our grid scrolled under it.
  TFlagGuard following(FSynchronising);
  if (FSyncGrid->SelectionColumn() && Col() >= other->FixedCols() && Col() < other->ColCount())
    other->SetCol(Col());
  if (FSyncGrid->SelectionRow() && Row() >= other->FixedRows() && Row() < other->RowCount())
    other->SetRow(Row());
}

void TZozIvozedOrer::NavigateKeyDown(WORD& key, TShiftState shift) {
  // The handler of OnKeyDown hears the key first and the navigation acts on the key it leaves,
  // whichever way the key came (pressed on the grid, sent by the open editor).
  if (OnKeyDown) OnKeyDown(this, key, shift);
  if (key == 0) return;
  const WORD pressed = key;
  // A page key takes the grid's own step, which asks the focus rules before it scrolls.
  if (pressed == VK_NEXT || pressed == VK_PRIOR) {
    PageStep(pressed, shift.Contains(ssCtrl), shift.Contains(ssShift));
    key = 0;
    return;
  }
  // An arrow the handler left steps over the fixed cells next to the focus.
  if (FNavigation->SkipFixedCells() && SkipFixedCellKey(pressed)) {
    key = 0;
    return;
  }
  const int colBefore = Col(), rowBefore = Row();
  // The rows to move are the ones selected before the base grid's navigation moved the focus.
  const TGridRect sel = Selection();
  {
    const TMutedKeyHandler muted(OnKeyDown);
    TBaseGrid::KeyDown(key, shift);
  }
  const bool ctrl = shift.Contains(ssCtrl);
  if (FNavigation->CursorMoveRows() && ctrl && (pressed == VK_DOWN || pressed == VK_UP)) {
    const int count = sel.Bottom - sel.Top + 1;
    // The footer rows stay where they are: the rows move within the band above them.
    if (pressed == VK_DOWN && sel.Bottom < TGridFocusRules(*this).LastRow()) {
      if (count == 1) {
        MoveRow(sel.Top, sel.Top + 1);
        SetRow(sel.Top + 1);
      } else {
        MoveRows(sel.Top, sel.Top + 1, count);
        SetSelection({FixedCols(), sel.Top + 1, ColCount() - 1, sel.Bottom + 1});
      }
    } else if (pressed == VK_UP && sel.Top > FixedRows()) {
      if (count == 1) {
        MoveRow(sel.Top, sel.Top - 1);
        SetRow(sel.Top - 1);
      } else {
        MoveRows(sel.Top, sel.Top - 1, count);
        SetSelection({FixedCols(), sel.Top - 1, ColCount() - 1, sel.Bottom - 1});
      }
    }
    return;
  }
  // The arrows' wrap, tested against the cell before the key: at the first or last column or row
  // the focus may take, the focus goes on at the other end of the row or column (caLoop), and
  // with caSnake into the row or column next to it as well. Under right-to-left alignment Left
  // runs towards the last column, as the navigation moves it.
  auto wrapAtEdge = [this](WORD key, int colBefore, int rowBefore) {
    const TGridFocusRules rules(*this);
    if (rules.NoCell()) return;
    if (UseRightToLeftAlignment() && (key == VK_LEFT || key == VK_RIGHT))
      key = key == VK_LEFT ? VK_RIGHT : VK_LEFT;
    const bool snake = FNavigation->CursorAdvance() == TCursorAdvance::caSnake;
    const int firstRow = rules.FirstFocusRow(), lastRow = rules.LastFocusRow();
    if (firstRow < 0) return;
    // A merged range reaching the edge is at the edge: its last shown column, for a range's
    // hidden columns are no display columns.
    const TPoint base = BaseCell(GetRealCol(colBefore), rowBefore);
    const TPoint span = GetCellSpan(GetRealCol(colBefore), rowBefore);
    const int endCol = std::max(colBefore, LastShownColOfRange(base.X, std::max(span.X, 0)));
    const int endRow = std::max(rowBefore, base.Y + std::max(span.Y, 0));
    int col = -1, row = -1;
    if (key == VK_LEFT && colBefore <= rules.FirstCol()) {
      col = rules.LastCol();
      row = rowBefore;
      if (snake) {
        const int previous = rules.RowFrom(rowBefore - 1, -1);
        if (previous >= 0) row = previous;
      }
    } else if (key == VK_RIGHT && endCol >= rules.LastCol()) {
      col = rules.FirstCol();
      row = rowBefore;
      if (snake) {
        const int next = rules.RowFrom(endRow + 1, 1);
        if (next >= 0) row = next;
      }
    } else if (key == VK_UP && rowBefore <= firstRow) {
      row = lastRow;
      col = colBefore;
      if (snake && colBefore > rules.FirstCol()) col = colBefore - 1;
    } else if (key == VK_DOWN && endRow >= lastRow) {
      row = firstRow;
      col = colBefore;
      if (snake && endCol < rules.LastCol()) col = endCol + 1;
    }
    if (col < 0 || row < 0) return;
    if (row != Row()) SetRow(row);
    if (col != Col()) SetCol(col);
    MoveToBaseCell();
  };
  const TCursorAdvance advance = FNavigation->CursorAdvance();
  if (advance != TCursorAdvance::caDefault && !ctrl) wrapAtEdge(pressed, colBefore, rowBefore);
  if (FNavigation->SkipDisabledRows() && DisabledRowsSkip &&
      (pressed == VK_UP || pressed == VK_DOWN)) {
    // Cell selection refused the disabled row next to the focus (next to its merged range's top
    // or bottom row): the nearest row in the key's direction that may hold the focus, or no move
    // when there is none.
    const int dir = pressed == VK_UP ? -1 : 1;
    const int realBefore = GetRealCol(colBefore);
    const int top = std::min(BaseCell(realBefore, rowBefore).Y, rowBefore);
    const int bottom = std::max(top + std::max(GetCellSpan(realBefore, rowBefore).Y, 0), rowBefore);
    if (Row() >= top && Row() <= bottom) {
      const int target = TGridFocusRules(*this).RowFrom((dir > 0 ? bottom : top) + dir, dir);
      if (target >= 0) {
        SetRow(target);
        // The row past the disabled ones may run through a merged range: its base cell takes it.
        MoveToBaseCell();
      }
    }
  }
}

// --- WM_CHAR and KeyPress -------------------------------------------------------------------------

void TZozIvozedOrer::WMChar(TMessage& message) {
  const String text = GetGridCell(GetRealCol(Col()), Row());
  if (AnsiUpperCase(text).find(u"<CONTROL") != String::npos) {
    message.Result = 1;
    return;
  }
  if (FMouseActions->EditOnDblClickOnly()) {
    bool editable = Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit();
    if (editable) CheckCellEditable(GetRealCol(Col()), Row(), editable);
    if (editable) SetEditingOption(true);
  }
  char16_t ch = static_cast<char16_t>(message.CharCode());
  if (FNavigation->AllowClipboardShortCuts() && KeyIsDown(VK_CONTROL) &&
      (ch == 3 || ch == 22 || ch == 24)) {
    message.Result = 1;
    return;
  }
  if (FMouseActions->RangeSelectAndEdit() && !Options().Contains(goEditing) &&
      (ch >= 32 || ch == 8) && !KeyIsDown(VK_CONTROL) &&
      !IsCheckRadioButtonCell(GetRealCol(Col()), Row()) && IsCellEditable(Col(), Row())) {
    TypeIntoRange(ch);
    message.Result = 1;
    return;
  }
  // The keypad's decimal key types the locale's separator, as it does in the cell editors that
  // the character may open; the main '.' key always types '.'.
  const char16_t typed =
      AdvEdit::KeypadDecimalChar(ch, message.KeyData(), ExcelStyleDecimalSeparator(),
                                 FormatSettings().DecimalSeparator, AdvEdit::kCellEditorKeys);
  if (typed != ch) message.SetCharCode(typed);
  TBaseGrid::Dispatch(message);
}

// Typing over a range selection edits the focused cell: the press a click would make puts the
// focus and the edit origin there, and the character starts the editor. The character goes to the
// editor directly, so OnKeyPress hears it once.
void TZozIvozedOrer::TypeIntoRange(char16_t ch) {
  if (OnKeyPress) OnKeyPress(this, ch);
  if (ch == 0) return;
  // The character waits for the editor only while it opens.
  FEditState.PendingEditChar = ch;
  SetEditingOption(true);
  const int col = Col(), row = Row();
  if (col < LeftCol() || col >= LeftCol() + VisibleColCount() || row < TopRow() ||
      row >= TopRow() + VisibleRowCount())
    ScrollInView(col, row);
  const TRect r = CellRect(col, row);
  const int x = UseRightToLeftAlignment() ? r.Right - 2 : r.Left + 2;
  MouseDown(mbLeft, {}, x, r.Top + 2);
  // No button is held: the press must not leave the grid selecting under the pointer.
  if (GridState() == gsSelecting) CancelGridState();
  if (ch != 8) ShowEditorChar(ch);
  FEditState.PendingEditChar = 0;
}

void TZozIvozedOrer::KeyPress(char16_t& key) {
  if (key == 27 && Options().Contains(goEditing) && EditorMode()) {
    RestoreCellText();
    if (OnKeyPress) OnKeyPress(this, key);
    return;
  }
  if (key == u'\r' && !FNavigation->AdvanceOnEnter() && !IsCellEditable(Col(), Row())) {
    if (OnKeyPress) OnKeyPress(this, key);
    key = 0;
    return;
  }
  if (key == u'\r' && (!Focused() || IsCheckRadioButtonCell(GetRealCol(Col()), Row()))) {
    // An editor handed Enter back: the advance moves on from the edited cell.
    const bool controlCell = IsCheckRadioButtonCell(GetRealCol(Col()), Row());
    AdvanceAfterEdit(Col(), Row(), EditorMode(), false, true, false, false);
    if (!FNavigation->AdvanceAutoEdit()) {
      if (OnKeyPress) OnKeyPress(this, key);
      key = 0;
      return;
    }
    if (controlCell) {
      if (OnKeyPress) OnKeyPress(this, key);
      if (FNavigation->AdvanceOnEnter()) ShowInplaceEdit();
      key = 0;
      return;
    }
  }
  if (!Options().Contains(goEditing) && FNavigation->AutoGotoWhenSorted() && key != u'\r' &&
      key != 27 && key != u'\t')
    IncrementalSearch(key);
  TBaseGrid::KeyPress(key);
}

void TZozIvozedOrer::IncrementalSearch(char16_t key) {
  String text;
  if (FNavigation->AutoGotoIncremental()) {
    text = LookupText();
    if (key == 8) {
      if (!text.empty()) text.pop_back();
    } else {
      text += key;
    }
  } else {
    if (key == 8) return;
    text = String(1, key);
  }
  // Zeroes the idle counter too.
  SetLookupText(text);
  if (text.empty()) return;
  const int row = LookupInSortColumn(AnsiUpperCase(text));
  if (row < 0) {
    SetLookupText(String());
    return;
  }
  if (row >= FixedRows() && row < RowCount()) SetRow(row);
}
