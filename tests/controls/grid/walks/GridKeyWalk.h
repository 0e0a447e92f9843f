// A walk of the string grid's navigation keys in chosen surroundings: every footer style (none,
// the fixed-last-row footer, the preview strips, the custom-painted strip, one or two fixed
// footer rows without the floating footer), fixed rows, fixed left and right columns, disabled
// rows that the keys skip, hidden rows and columns, node header rows (with the node column left
// of the first fixed-free column) or rows grouped under group header rows, right-to-left
// alignment, whole-row selection, Down appending rows, the arrows wrapping at the edges (loop
// and snake), a key handler that turns the page keys into arrows or the arrows into page keys,
// each Home/End setting, Tab across or down, Enter with each advance direction and with rows
// appended at the end; a preview strip over fixed footer rows, a floating footer's style switched
// while it is shown; the arrows, the page keys and Tab pressed in the open cell editor; the
// Delete and Insert row keys, Ctrl+A, the wheel; the program refusing moves onto a run of rows
// (OnSelectCell or OnCellChanging); the disjunct row flags the keys keep; clicks on the cells in
// view and on the footer rows; a merged range over one or two rows with its first, a middle or
// its last column hidden (or none), left to right and right to left, with the loop on or off.
//
// The walk keeps a model of its own: from the settings it made it knows the band of rows and
// columns the focus may take (never the footer rows, the fixed columns on either side, the node
// column, a skipped disabled row), and for each key where the focus must land. Arrows, Home,
// End, Tab and Enter are checked to the cell; a page key too: the page is the run of whole rows a
// person can read above the footer strip or the fixed footer rows, the view and the focus move
// by it and the focus goes on to the nearest row past the target that may hold it (with Ctrl,
// the view's last or first whole row, sought back into the view). In a merged range the arrows
// step from its edge row or its first or last shown column, and a move into it lands on its base
// cell (its first shown column, its top row), Shift+Home and Shift+End too when the selection's
// far corner, where the focus goes, is one of its covered cells. After the set-up and after
// every key the grid's own checker finds no broken rule (the walk asks it itself, so a build
// without the grid's automatic check fails on it too), the focus is in view above any footer
// strip, every row added came in before the footer rows, the footer rows keep their texts, and
// a column added by Enter down the columns came in left of the fixed right columns, which keep
// theirs. The choices come from a callback, so that the unit tests drive
// it from seeded generators and the fuzz target from its input.
//
// Left out, and why:
// - keys pressed in the open editor are the ones it hands to the grid (Up, Down, the page keys,
//   Tab); Left, Right, Home and End move its caret. Down appending from the editor, Delete,
//   Insert and footer switches are walked with the editor closed;
// - the Delete and Insert keys, footer switches and the refused rows are left out among node
//   and group header rows and disabled rows, whose places the model would have to renumber;
// - a merged range is walked with the arrows, Home, End (with Shift or Ctrl) and clicks only,
//   and not among node or group header rows, hidden rows, snaking, whole-row selection, Ctrl+A,
//   the row keys, footer switches or refused rows: the page keys, Tab and Enter would land inside
//   it by rules the model does not keep, and Left and Right on a merged node header fold and
//   unfold the node, hiding rows (the group headers walked here are not merged, and the nodes
//   stay unfolded);
// - check box, radio and button cells: Space and Enter toggle or press them instead of moving
//   or opening the editor the walk's Enter relies on;
// - the search footer, MoveScrollOnly and Ctrl+arrows moving rows: they scroll or move rows
//   rather than the focus, and have tests of their own;
// - rows hidden before the grouping: Group takes every record, shown or hidden, into its runs,
//   and the walk's band would have to follow the hidden ones into their groups; rows hidden
//   once grouped leave a hidden record with more cells than the grid has columns (the grid's
//   checker, after grouping by a column that is taken out) and wait for the record storage.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/FloatingFooter.h"
#include "controls/grid/core/Options.h"
#include "controls/grid/core/Check.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace gridkeywalk {

enum TKey {
  kUp, kDown, kLeft, kRight, kHome, kEnd, kShiftHome, kShiftEnd, kCtrlHome, kCtrlEnd, kPageUp,
  kPageDown, kCtrlPageUp, kCtrlPageDown, kTab, kShiftTab, kEnter, kDelete, kInsert, kCtrlA,
  kWheelDown, kWheelUp, kFooterSwitch, kClick, kKeyCount
};

inline const char* KeyName(int key) {
  static const char* names[] = {"Up",     "Down",   "Left",   "Right",  "Home",   "End",
                                "S+Home", "S+End",  "C+Home", "C+End",  "PgUp",   "PgDn",
                                "C+PgUp", "C+PgDn", "Tab",    "S+Tab",  "Enter",  "Delete",
                                "Insert", "C+A",    "WhlDn",  "WhlUp",  "Footer", "Click"};
  return names[key];
}

enum TFooterKind {
  fkNone, fkLastRow, fkColumnPreview, fkCustomPreview, fkCustomPaint, fkFixedRow, fkFixedRows2,
  fkStripAndRows, fkCount
};

// Which keys were pressed in which surroundings, over all the walks that share it.
struct TKeyReach {
  std::map<std::string, std::vector<long>> Counts;  // surrounding -> presses per key
  void Note(const std::vector<std::string>& surroundings, int key) {
    for (const std::string& s : surroundings) {
      std::vector<long>& row = Counts[s];
      row.resize(kKeyCount, 0);
      ++row[static_cast<size_t>(key)];
    }
  }
  void Print(FILE* out) const {
    std::fprintf(out, "%-20s", "surrounding");
    for (int k = 0; k < kKeyCount; ++k) std::fprintf(out, " %7s", KeyName(k));
    std::fprintf(out, "\n");
    for (const auto& [name, row] : Counts) {
      std::fprintf(out, "%-20s", name.c_str());
      for (long n : row) std::fprintf(out, " %7ld", n);
      std::fprintf(out, "\n");
    }
  }
};

class TGridKeyWalk {
 public:
  using TPick = std::function<int(int, int)>;
  using TFail = std::function<void(const std::string&)>;

  TGridKeyWalk(TZozIvozedOrer* grid, TPick pick, TFail fail, TKeyReach* reach = nullptr)
      : G(grid), FPick(std::move(pick)), FFail(std::move(fail)), FReach(reach) {}

  // Sets the surroundings up, then presses `keys` keys.
  void Run(int keys) {
    Setup();
    if (FFailed) return;
    for (int i = 0; i < keys && !FFailed; ++i) Step();
  }

  bool Failed() const { return FFailed; }

  // The surroundings and the keys pressed so far, for a failure found outside the walk.
  std::string Report() const {
    std::string trail;
    for (const std::string& s : FTrail) trail += "\n  " + s;
    return "surroundings: " + Describe() + "\nkeys:" + trail;
  }

 private:
  int Pick(int lo, int hi) { return FPick(lo, hi); }

  void Fail(const std::string& what) {
    if (FFailed) return;
    FFailed = true;
    FFail(what + "\n" + Report());
  }

  std::string Describe() const {
    std::string s;
    for (const std::string& n : FSurroundings) s += n + " ";
    return s;
  }

  static String CellText(int c, int r) { return u"c" + IntToStr(c) + u"r" + IntToStr(r); }

  // --- Surroundings ------------------------------------------------------------------------------

  void Setup() {
    const int dataRows = Pick(1, 36);
    FFixedRows = Pick(1, 2);
    FFixedCols = Pick(0, 2);
    FFixedRight = Pick(0, 2);
    const int cols = FFixedCols + FFixedRight + Pick(1, 8);
    FFooter = static_cast<TFooterKind>(Pick(0, fkCount - 1));
    FFooterRows = FFooter == fkLastRow || FFooter == fkFixedRow ? 1 : FFooter == fkFixedRows2 ? 2 : 0;
    if (FFooter == fkStripAndRows) FFooterRows = Pick(1, 2);
    FFloating = FFooter == fkLastRow || FFooter == fkColumnPreview || FFooter == fkCustomPreview ||
                FFooter == fkCustomPaint || FFooter == fkStripAndRows;
    const int hidden = Pick(0, 2) == 0 ? Pick(1, 4) : 0;
    G->SetColCount(cols);
    G->SetRowCount(FFixedRows + dataRows + hidden + FFooterRows);
    G->SetFixedRows(FFixedRows);
    G->SetFixedCols(FFixedCols);
    for (int c = 0; c < G->ColCount(); ++c)
      for (int r = 0; r < G->RowCount(); ++r) G->SetGridCell(c, r, CellText(c, r));
    FSurroundings.clear();
    FSurroundings.push_back("all");
    // Rows inside the band hidden, before the nodes go in or after (nodes name real rows, so a
    // node added over hidden rows takes them into its block): the keys see the shown rows only.
    const int hiddenFrom = hidden > 0 ? FFixedRows + Pick(0, dataRows) : 0;
    if (hidden > 0) FSurroundings.push_back("hidden rows");
    G->SetFixedRightCols(FFixedRight);
    if (FFixedRight > 0) FSurroundings.push_back("fixed right cols");
    FRightToLeft = Pick(0, 4) == 0;
    if (FRightToLeft) {
      G->SetBiDiMode(bdRightToLeft);
      FSurroundings.push_back("right to left");
    }
    FWrap = Pick(0, 3);
    if (FWrap < 2) FWrap = 0;
    G->Navigation()->SetCursorAdvance(FWrap == 0   ? TCursorAdvance::caDefault
                                      : FWrap == 2 ? TCursorAdvance::caLoop
                                                   : TCursorAdvance::caSnake);
    if (FWrap == 2) FSurroundings.push_back("wrap: loop");
    if (FWrap == 3) FSurroundings.push_back("wrap: snake");
    if (FFixedCols == 0) FSurroundings.push_back("no fixed cols");
    if (FFixedRows > 1) FSurroundings.push_back("two fixed rows");
    TFloatingFooter* footer = G->FloatingFooter();
    switch (FFooter) {
      case fkNone: FSurroundings.push_back("footer: none"); break;
      case fkLastRow:
        footer->SetFooterStyle(TFooterStyle::fsFixedLastRow);
        footer->SetVisible(true);
        FFooterOwnRow = true;
        FSurroundings.push_back("footer: last row");
        break;
      case fkColumnPreview:
      case fkCustomPreview:
      case fkCustomPaint:
        footer->SetFooterStyle(FFooter == fkColumnPreview   ? TFooterStyle::fsColumnPreview
                               : FFooter == fkCustomPreview ? TFooterStyle::fsCustomPreview
                                                            : TFooterStyle::fsCustomPaint);
        footer->SetVisible(true);
        FSurroundings.push_back(FFooter == fkColumnPreview   ? "footer: col preview"
                                : FFooter == fkCustomPreview ? "footer: cust preview"
                                                             : "footer: cust paint");
        break;
      case fkFixedRow:
      case fkFixedRows2:
        G->SetFixedFooters(FFooterRows);
        FSurroundings.push_back(FFooterRows == 1 ? "fixed footer row" : "two fixed footers");
        break;
      case fkStripAndRows:
        // Fixed footer rows set after the strip is shown stay under it.
        footer->SetFooterStyle(TFooterStyle::fsColumnPreview);
        footer->SetVisible(true);
        G->SetFixedFooters(FFooterRows);
        FSurroundings.push_back("strip + fixed footers");
        break;
      default: break;
    }
    // Node header rows (with no fixed column the node column is no place for the focus), or
    // the rows grouped by a column, a header row before each group.
    FNodes = false;
    const int nodeKind = Pick(0, 5);
    bool hiddenYet = false;
    if (nodeKind == 1) {
      if (hidden > 0 && Pick(0, 1) == 1) {
        G->HideRows(hiddenFrom, hiddenFrom + hidden - 1);
        hiddenYet = true;
        FSurroundings.push_back("nodes over hidden rows");
      }
      // Nodes one after another, none inside another's rows, placed by real row (one asked for
      // on a hidden row is not made).
      int at = FFixedRows + Pick(0, 3);
      for (int i = Pick(1, 3); i > 0 && at < FFixedRows + dataRows; --i) {
        const int span = std::min(Pick(1, 3), FFixedRows + dataRows - at);
        G->AddNode(at, span);
        at += span + Pick(0, 3);
      }
      // The first node may start past the records: then the grid has none.
      FNodes = G->NodeRowCount() > 0;
      if (FNodes) FSurroundings.push_back("node rows");
    } else if (nodeKind == 2 && hidden == 0 && cols - FFixedCols - FFixedRight >= 2) {
      // Without fixed columns column 0 is the node column the group headers' buttons go to:
      // the grid groups by the columns right of it.
      const int groupCol = std::max(FFixedCols + Pick(0, cols - FFixedCols - FFixedRight - 1), 1);
      for (int r = FFixedRows; r < FFixedRows + dataRows; ++r)
        G->SetGridCell(groupCol, r, u"g" + IntToStr(Pick(0, 3)));
      // The footer rows keep what they had; only the records are grouped.
      G->Grouping()->SetMergeHeader(false);
      G->Group(groupCol);
      FNodes = true;
      FSurroundings.push_back("group headers");
    }
    if (hidden > 0 && !hiddenYet) G->HideRows(hiddenFrom, hiddenFrom + hidden - 1);
    // Columns hidden anywhere right of the fixed ones (the node column stays): the keys see
    // the shown columns only, the last ones shown being the fixed right ones.
    if (Pick(0, 3) == 0) {
      const int from = std::max(FFixedCols, FNodes ? 1 : 0);
      for (int i = Pick(1, 2); i > 0 && G->ColCount() - from - FFixedRight > 1; --i)
        G->HideColumn(G->GetRealCol(from + Pick(0, G->ColCount() - from - 1)));
      FSurroundings.push_back("hidden cols");
    }
    // The footer rows' texts, to be found again at the bottom after every key, and the fixed
    // right columns' header texts, to be found again at the right edge.
    FFooterTexts.clear();
    for (int r = G->RowCount() - FFooterRows; r < G->RowCount(); ++r)
      FFooterTexts.push_back(G->GetGridCell(FFixedCols, r));
    FFixedRightTexts.clear();
    for (int c = G->ColCount() - FFixedRight; c < G->ColCount(); ++c)
      FFixedRightTexts.push_back(G->GetGridCell(G->GetRealCol(c), 0));

    FRowCount = G->RowCount();
    FColCount = G->ColCount();
    FDisabled.clear();
    if (Pick(0, 2) == 0) {
      G->DisabledRowsSkip = true;
      const int count = Pick(1, std::max(1, dataRows));
      for (int i = 0; i < count; ++i) {
        const int r = Pick(FFixedRows, LastBandRow());
        if (r < FFixedRows) continue;
        FDisabled.insert(r);
        G->SetRowEnabled(r, false);
      }
      FSurroundings.push_back("disabled rows");
    }
    // A merged range, with one of its columns hidden or none, among plain rows: the keys that
    // walk it are the arrows, Home and End and clicks.
    FMerged = false;
    if (!FNodes && hidden == 0 && FWrap != 3 && cols - FFixedCols - FFixedRight >= 2 && Pick(0, 2) == 0)
      SetupMerge(dataRows);
    FRowSelect = !FMerged && Pick(0, 4) == 0;
    if (FRowSelect) {
      G->SetOptions(G->Options() + TGridOptions{goRowSelect});
      FSurroundings.push_back("row select");
    }
    FAppend = Pick(0, 2) == 0;
    G->Navigation()->SetAppendOnArrowDown(FAppend);
    if (FAppend) FSurroundings.push_back("append on Down");
    const int handler = Pick(0, 5);
    FHandler = handler == 0 ? 1 : handler == 1 && !FMerged ? 2 : 0;
    if (FHandler == 1) {
      // The program turns the page keys into arrows: the grid acts on the arrow.
      G->OnKeyDown = [](TObject*, WORD& key, TShiftState) {
        if (key == VK_NEXT) key = VK_DOWN;
        if (key == VK_PRIOR) key = VK_UP;
      };
      FSurroundings.push_back("page->arrow handler");
    } else if (FHandler == 2) {
      // The program turns the arrows into page keys: the grid pages.
      G->OnKeyDown = [](TObject*, WORD& key, TShiftState) {
        if (key == VK_DOWN) key = VK_NEXT;
        else if (key == VK_UP) key = VK_PRIOR;
      };
      FSurroundings.push_back("arrow->page handler");
    }
    FHomeEnd = Pick(0, 2);
    static const THomeEndAction actions[] = {THomeEndAction::heFirstLastColumn, THomeEndAction::heFirstLastRow,
                                             THomeEndAction::heFirstLastCell};
    G->Navigation()->SetHomeEndKey(actions[FHomeEnd]);
    FSurroundings.push_back(FHomeEnd == 0 ? "HomeEnd: column" : FHomeEnd == 1 ? "HomeEnd: row" : "HomeEnd: cell");
    FTabDown = Pick(0, 3) == 0;
    G->Navigation()->SetTabAdvanceDirection(FTabDown ? TAdvanceDirection::adTopBottom
                                                     : TAdvanceDirection::adLeftRight);
    G->SetOptions(G->Options() + TGridOptions{goTabs});
    FSurroundings.push_back(FTabDown ? "Tab down" : "Tab across");
    FEnterDir = Pick(0, 3);
    static const TAdvanceDirection dirs[] = {TAdvanceDirection::adLeftRight, TAdvanceDirection::adLeftRightInRow,
                                             TAdvanceDirection::adTopBottom, TAdvanceDirection::adTopBottomInCol};
    static const char* dirNames[] = {"Enter: across", "Enter: in row", "Enter: down", "Enter: in col"};
    G->Navigation()->SetAdvanceOnEnter(true);
    G->Navigation()->SetAdvanceAutoEdit(false);
    G->Navigation()->SetAdvanceDirection(dirs[FEnterDir]);
    FSurroundings.push_back(dirNames[FEnterDir]);
    // Appending: a row after the last cell with Tab across and Enter across, a column after
    // the last cell with Enter down the columns (left of the fixed right columns).
    FInsert = (FEnterDir == 0 || FEnterDir == 2) && Pick(0, 1) == 1;
    FInsert = FInsert || (FTabDown ? false : Pick(0, 3) == 0);
    FInsert = FInsert && FEnterDir != 3;
    G->Navigation()->SetAdvanceInsert(FInsert);
    if (FInsert) FSurroundings.push_back(FEnterDir == 2 ? "advance inserts cols" : "advance inserts");

    // What renumbers rows or refuses them is walked where the model can follow it: no node or
    // group header rows, no disabled rows.
    const bool plainRows = !FNodes && FDisabled.empty();
    FEditorKeys = !FRowSelect && !FNodes && !FMerged && Pick(0, 2) == 0;
    if (FEditorKeys) FSurroundings.push_back("keys in the editor");
    FRowKeys = plainRows && !FMerged && Pick(0, 2) == 0;
    G->Navigation()->SetAllowDeleteRow(FRowKeys);
    G->Navigation()->SetAllowInsertRow(FRowKeys);
    FInsertAfter = Pick(0, 1) == 1;
    G->Navigation()->SetInsertPosition(FInsertAfter ? TInsertPosition::pInsertAfter : TInsertPosition::pInsertBefore);
    if (FRowKeys) FSurroundings.push_back(FInsertAfter ? "row keys, insert after" : "row keys, insert before");
    FSwitch = plainRows && !FMerged && FFloating && Pick(0, 1) == 1;
    if (FSwitch) FSurroundings.push_back("footer switched");
    FCtrlA = !FMerged && Pick(0, 3) == 0;
    if (FCtrlA) {
      G->SetOptions(G->Options() + TGridOptions{goRangeSelect});
      FSurroundings.push_back("range select, C+A");
    }
    FWheelStep = Pick(1, 3);
    G->MouseActions()->SetWheelIncrement(FWheelStep);
    FDisjunct = Pick(0, 4) == 0;
    if (FDisjunct) {
      G->MouseActions()->SetDisjunctRowSelect(true);
      FSurroundings.push_back("disjunct rows");
    }
    FRefuse = plainRows && !FMerged && FWrap == 0 && !FAppend && !FRowKeys && !FSwitch ? Pick(0, 3) : 0;
    if (FRefuse > 2) FRefuse = 0;
    if (FRefuse) {
      FRefuseFrom = FFixedRows + Pick(1, std::max(1, dataRows));
      FRefuseTo = FRefuseFrom + Pick(0, 5);
      FSurroundings.push_back(FRefuse == 1 ? "OnSelectCell refuses" : "OnCellChanging refuses");
      FTrail.push_back("rows " + std::to_string(FRefuseFrom) + ".." + std::to_string(FRefuseTo) + " refused");
    }

    CheckGrid("the set-up");
    if (FFailed) return;

    G->SetFocus();
    if (!G->Focused()) {
      Fail("the grid did not take the focus");
      return;
    }
    if (FirstFocusRow() < 0 || LastCol() < FirstCol()) {
      FNoCell = true;
      return;
    }
    const int r = FirstFocusRow() + Pick(0, 3);
    const int row = RowMay(r) && !Refused(r) ? r : FirstFocusRow();
    FCol = FirstCol() + Pick(0, LastCol() - FirstCol());
    FRow = row;
    SnapToBase();
    G->FocusCell(FCol, FRow);
    if (G->Col() != FCol || G->Row() != FRow) {
      Fail("the start cell " + std::to_string(FCol) + "," + std::to_string(FRow) + " was refused");
      return;
    }
    FTrail.push_back("start at " + std::to_string(FCol) + "," + std::to_string(FRow));
    // The program refuses the rows from here on (the start row is never among them).
    if (FRefuse == 1) {
      G->OnSelectCell = [this](TObject*, int, int row, bool& canSelect) {
        if (Refused(row)) canSelect = false;
      };
    } else if (FRefuse == 2) {
      G->OnCellChanging = [this](TObject*, int, int, int newRow, int, bool& allow) {
        if (Refused(newRow)) allow = false;
      };
    }
  }

  bool Refused(int r) const { return FRefuse != 0 && r >= FRefuseFrom && r <= FRefuseTo; }

  // Real columns merged over one or two rows, none of them disabled; then the first, a middle or
  // the last column of the range hidden, or none. The model keeps the range's shown columns.
  // The range is picked among the band's shown columns, so that with columns hidden before it
  // it never takes in a fixed right column (whose hiding would make another column fixed).
  void SetupMerge(int dataRows) {
    const int shownCols = LastCol() - FFixedCols + 1;
    if (shownCols < 2) return;
    const int displLeft = FFixedCols + Pick(0, shownCols - 2);
    const int displWidth = Pick(2, std::min(4, LastCol() - displLeft + 1));
    const int left = G->GetRealCol(displLeft);
    const int width = G->GetRealCol(displLeft + displWidth - 1) - left + 1;
    const int top = FFixedRows + Pick(0, dataRows - 1);
    int height = std::min(Pick(1, 2), LastBandRow() - top + 1);
    if (FDisabled.count(top)) return;
    if (height == 2 && FDisabled.count(top + 1)) height = 1;
    G->MergeCells(left, top, width, height);
    const int hide = Pick(0, 3);
    const int hideCol = hide == 1 ? left : hide == 2 && width >= 3 ? left + 1 : left + width - 1;
    std::vector<int> shown;
    for (int c = left; c < left + width; ++c)
      if (!G->IsHiddenColumn(c)) shown.push_back(c);
    // One shown column at least stays, and one column of the band.
    if (hide != 0 && shown.size() >= 2 && LastCol() > FirstCol() && !G->IsHiddenColumn(hideCol)) {
      G->HideColumn(hideCol);
      shown.erase(std::find(shown.begin(), shown.end(), hideCol));
      FColCount = G->ColCount();
      FSurroundings.push_back(hideCol == left ? "merged, first col hidden"
                              : hideCol == left + width - 1 ? "merged, last col hidden"
                                                            : "merged, middle col hidden");
    } else {
      FSurroundings.push_back("merged");
    }
    if (shown.empty()) return;
    FMerged = true;
    FMergeFirst = G->GetDisplCol(shown.front());
    FMergeLast = G->GetDisplCol(shown.back());
    FMergeTop = top;
    FMergeBottom = top + height - 1;
    FTrail.push_back("merged real cols " + std::to_string(left) + ".." + std::to_string(left + width - 1) +
                     " (shown " + std::to_string(FMergeFirst) + ".." + std::to_string(FMergeLast) + "), rows " +
                     std::to_string(FMergeTop) + ".." + std::to_string(FMergeBottom));
  }

  bool InMerge(int c, int r) const {
    return FMerged && r >= FMergeTop && r <= FMergeBottom && c >= FMergeFirst && c <= FMergeLast;
  }
  // A covered cell hands the focus to the range's base cell: its first shown column, top row.
  void SnapToBase() {
    if (!InMerge(FCol, FRow)) return;
    FCol = FMergeFirst;
    FRow = FMergeTop;
  }

  // --- The model's band --------------------------------------------------------------------------

  int LastBandRow() const { return FRowCount - FFooterRows - 1; }
  // With no fixed column, the node column holds nodes' buttons and never the focus.
  int FirstCol() const { return FFixedCols == 0 && FNodes ? 1 : FFixedCols; }
  int LastCol() const { return FColCount - FFixedRight - 1; }
  bool RowMay(int r) const { return r >= FFixedRows && r <= LastBandRow() && !FDisabled.count(r); }
  int NextRow(int r, int dir) const {
    for (int x = r + dir; x >= FFixedRows && x <= LastBandRow(); x += dir)
      if (RowMay(x)) return x;
    return -1;
  }
  int FirstFocusRow() const { return NextRow(FFixedRows - 1, 1); }
  int LastFocusRow() const { return NextRow(LastBandRow() + 1, -1); }
  // The row a move aimed at `target` comes to: the nearest row that may hold the focus at or
  // past the target (kept inside the band) in the direction `dir`, else back towards the start.
  int RowToward(int target, int dir) const {
    const int last = std::max(LastBandRow(), FFixedRows);
    const int t = std::clamp(target, FFixedRows, last);
    for (int x = t; x >= FFixedRows && x <= LastBandRow(); x += dir)
      if (RowMay(x)) return x;
    for (int x = t; x >= FFixedRows && x <= LastBandRow(); x -= dir)
      if (RowMay(x)) return x;
    return FRow;
  }
  // The whole rows a person can read from the top row down: above the footer strip (whose top
  // two pixels may cover a row's bottom line) or the client's bottom, footer rows not counted.
  int ReadablePage() const {
    const bool strip = G->FloatingFooter()->Visible() && G->FooterPanel();
    const int bottom = strip ? G->FooterPanel()->Top() + 2 : G->ClientHeight();
    int rows = 0;
    for (int r = G->TopRow(); r <= LastBandRow(); ++r) {
      const TRect cell = G->CellRect(G->LeftCol(), r);
      if (cell.Bottom - cell.Top < G->RowHeights(r) || cell.Bottom > bottom) break;
      ++rows;
    }
    return std::max(rows, 1);
  }

  // A row appended before the footer rows, as Down, Tab and Enter append at the end.
  void ModelAppend() {
    ++FRowCount;
    FCol = FirstCol();
    FRow = LastBandRow();
  }

  // --- Keys --------------------------------------------------------------------------------------

  void Press(uint16_t key, bool ctrl, bool shift) {
    if (ctrl) InjectKey(VK_CONTROL, true);
    if (shift) InjectKey(VK_SHIFT, true);
    InjectKey(key, true);
    InjectKey(key, false);
    if (shift) InjectKey(VK_SHIFT, false);
    if (ctrl) InjectKey(VK_CONTROL, false);
    MSG msg;
    for (int guard = 0; guard < 32 && PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE); ++guard) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }

  static bool HandedByEditor(int key) {
    return key == kUp || key == kDown || key == kPageUp || key == kPageDown || key == kCtrlPageUp ||
           key == kCtrlPageDown || key == kTab || key == kShiftTab;
  }
  static bool VerticalKey(int key) {
    return key == kUp || key == kDown || key == kPageUp || key == kPageDown || key == kCtrlPageUp ||
           key == kCtrlPageDown;
  }

  // The editor opened on the focused cell, the key pressed in it, the editor closed again.
  void PressInEditor(uint16_t key, bool ctrl, bool shift) {
    G->SetOptions(G->Options() + TGridOptions{goEditing});
    Press(VK_F2, false, false);
    if (!G->EditorMode()) {
      Fail("F2 did not open the editor at " + std::to_string(G->Col()) + "," + std::to_string(G->Row()));
      return;
    }
    Press(key, ctrl, shift);
    if (G->EditorMode()) G->HideInplaceEdit();
    G->SetOptions(G->Options() - TGridOptions{goEditing});
    if (!G->Focused()) G->SetFocus();
  }

  void Wheel(int dir) {
    const TRect client = G->ClientRect();
    InjectMouseWheel(dir > 0 ? -120 : 120,
                     G->ClientToScreen({(client.Left + client.Right) / 2, (client.Top + client.Bottom) / 2}));
    PumpAll();
  }

  // Every injected event and every message it leads to is handled before the walk looks: a
  // release left waiting would reach the grid during a later key (or the next seed's grid).
  static void PumpAll() {
    MSG msg;
    for (int guard = 0; guard < 512; ++guard) {
      if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      } else if (!InputPending()) {
        break;
      }
    }
  }

  // A cell to click: one of the whole rows in view (now and then a footer row below them) in a
  // column of the band in view. None when it would come too near the last click, which the
  // window layer would take for a double click.
  bool ClickTarget(int& col, int& row) {
    const int bottom =
        G->FloatingFooter()->Visible() && G->FooterPanel() ? G->FooterPanel()->Top() : G->ClientHeight();
    if (FFooterRows > 0 && Pick(0, 4) == 0) {
      row = FRowCount - FFooterRows + Pick(0, FFooterRows - 1);
    } else {
      const int last = std::min(G->TopRow() + ReadablePage() - 1, LastBandRow());
      if (last < G->TopRow()) return false;
      row = G->TopRow() + Pick(0, last - G->TopRow());
    }
    std::vector<int> shown;
    for (int c = std::max(FirstCol(), G->LeftCol()); c <= LastCol(); ++c) {
      const TRect rect = G->CellRect(c, row);
      if (rect.Right - rect.Left > 4 && rect.Left >= 0 && rect.Right <= G->ClientWidth()) shown.push_back(c);
    }
    if (shown.empty()) return false;
    col = shown[static_cast<size_t>(Pick(0, static_cast<int>(shown.size()) - 1))];
    const TRect rect = G->CellRect(col, row);
    if (rect.Bottom - rect.Top < 4 || rect.Top < 0 || rect.Bottom > bottom) return false;
    const TPoint at = G->ClientToScreen({(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2});
    if (FClicked && std::abs(at.X - FLastClick.X) <= 12 && std::abs(at.Y - FLastClick.Y) <= 12) return false;
    return true;
  }

  void Click(int col, int row) {
    const TRect rect = G->CellRect(col, row);
    FLastClick = G->ClientToScreen({(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2});
    FClicked = true;
    InjectMouseMove(FLastClick);
    InjectMouseButton(TMouseButtonId::Left, true, FLastClick);
    InjectMouseButton(TMouseButtonId::Left, false, FLastClick);
    PumpAll();
  }

  // The floating footer switched to another style while shown: it manages only its own row. Into
  // the fixed-last-row style the last row becomes a footer row unless footer rows end there
  // already; out of it the row it took is given back; the program's fixed footers stay.
  void SwitchFooter() {
    static const TFooterStyle styles[] = {TFooterStyle::fsFixedLastRow, TFooterStyle::fsColumnPreview,
                                          TFooterStyle::fsCustomPreview, TFooterStyle::fsCustomPaint};
    static const TFooterKind kinds[] = {fkLastRow, fkColumnPreview, fkCustomPreview, fkCustomPaint};
    int i = Pick(0, 3);
    // The fixed-last-row footer over the only record would leave no record to walk.
    if (i == 0 && FRowCount - 2 < FFixedRows) i = 1;
    const int before = G->FixedFooters();
    G->FloatingFooter()->SetFooterStyle(styles[i]);
    FFooter = kinds[i];
    FTrail.push_back("footer style " + std::to_string(i) + ": fixed footers " + std::to_string(before) + " -> " +
                     std::to_string(G->FixedFooters()));
    if (i == 0 && FFooterRows == 0) {
      FFooterRows = 1;
      FFooterOwnRow = true;
    } else if (i != 0 && FFooterOwnRow) {
      --FFooterRows;
      FFooterOwnRow = false;
    }
    if (FRow > LastBandRow()) FRow = LastFocusRow();
    FFooterTexts.clear();
    for (int r = FRowCount - FFooterRows; r < FRowCount; ++r) FFooterTexts.push_back(G->GetGridCell(FFixedCols, r));
  }

  void Step() {
    if (FNoCell) return;
    int key = Pick(0, kKeyCount - 1);
    // Over whole rows only the vertical keys and Home and End are walked.
    if (FRowSelect && (key == kTab || key == kShiftTab || key == kEnter)) key = kDown;
    if ((key == kDelete || key == kInsert) && !FRowKeys) key = kUp;
    // The last record is kept: a grid of no record has no focus to walk.
    if (key == kDelete && LastBandRow() <= FFixedRows) key = kInsert;
    if (key == kFooterSwitch && !FSwitch) key = kPageDown;
    if (key == kCtrlA && !FCtrlA) key = kPageUp;
    // With rows refused the vertical moves are walked: the refusal stops a move where it would
    // land.
    if (FRefuse && !VerticalKey(key) && key != kClick) key = key % 2 == 0 ? kDown : kPageDown;
    // Over a merged range the arrows, Home and End (with Shift or Ctrl) and clicks are walked.
    if (FMerged && !(key <= kCtrlEnd || key == kClick)) key = kUp + key % 4;
    int clickCol = -1, clickRow = -1;
    if (key == kClick && !ClickTarget(clickCol, clickRow)) key = kDown;
    const bool appendsHere = key == kDown && FAppend && FRow == LastBandRow();
    const bool inEditor = FEditorKeys && HandedByEditor(key) && !appendsHere && Pick(0, 1) == 1;
    const int c = FCol, r = FRow, topBefore = G->TopRow();
    bool refused = false;
    auto press = [&](uint16_t vk, bool ctrl, bool shift) {
      if (inEditor)
        PressInEditor(vk, ctrl, shift);
      else
        Press(vk, ctrl, shift);
    };
    // Where a refused row stops the move the focus stays.
    auto refuse = [&] {
      if (FRow != r && Refused(FRow)) {
        FRow = r;
        refused = true;
      }
    };
    switch (key) {
      case kUp:
      case kDown: {
        const int dir = key == kUp ? -1 : 1;
        // Down appending acts before the handler hears it.
        if (FHandler == 2 && !appendsHere)
          Page(dir, false);
        else
          Vertical(dir, dir > 0 && FAppend);
        refuse();
        press(dir < 0 ? VK_UP : VK_DOWN, false, false);
        break;
      }
      case kLeft:
      case kRight:
        // Right to left, Left runs towards the last column.
        Sideways((key == kLeft) != FRightToLeft ? -1 : 1);
        Press(key == kLeft ? VK_LEFT : VK_RIGHT, false, false);
        break;
      case kHome:
      case kEnd:
      case kShiftHome:
      case kShiftEnd:
      case kCtrlHome:
      case kCtrlEnd: {
        const bool end = key == kEnd || key == kShiftEnd || key == kCtrlEnd;
        const bool ctrl = key == kCtrlHome || key == kCtrlEnd;
        const bool shift = key == kShiftHome || key == kShiftEnd;
        HomeEnd(end, ctrl, shift);
        Press(end ? VK_END : VK_HOME, ctrl, shift);
        break;
      }
      case kPageUp:
      case kPageDown:
      case kCtrlPageUp:
      case kCtrlPageDown: {
        const bool down = key == kPageDown || key == kCtrlPageDown;
        const bool ctrl = key == kCtrlPageUp || key == kCtrlPageDown;
        if (FHandler == 1)
          // Ctrl held: the arrow does not wrap.
          Vertical(down ? 1 : -1, false, !ctrl);
        else
          Page(down ? 1 : -1, ctrl);
        refuse();
        press(down ? VK_NEXT : VK_PRIOR, ctrl, false);
        break;
      }
      case kTab:
      case kShiftTab:
        Tab(key == kShiftTab);
        press(VK_TAB, false, key == kShiftTab);
        break;
      case kEnter:
        Enter();
        G->SetOptions(G->Options() + TGridOptions{goEditing});
        if (!G->EditorMode()) Press(VK_RETURN, false, false);
        if (!G->EditorMode()) {
          Fail("Enter did not open the editor at " + std::to_string(c) + "," + std::to_string(r));
          return;
        }
        Press(VK_RETURN, false, false);
        if (G->EditorMode()) G->HideInplaceEdit();
        G->SetOptions(G->Options() - TGridOptions{goEditing});
        if (!G->Focused()) G->SetFocus();
        break;
      case kDelete:
        // The record goes; the focus stays on the row the next one took, or on the new last
        // record.
        --FRowCount;
        if (FRow > LastBandRow()) FRow = LastFocusRow();
        Press(VK_DELETE, false, false);
        break;
      case kInsert:
        // A new record before the focused one, keeping the focus's row, or after it, taking it.
        ++FRowCount;
        if (FInsertAfter) ++FRow;
        Press(VK_INSERT, false, false);
        break;
      case kCtrlA:
        // The focus goes to the selection's bottom-right cell, on the last row that may hold it
        // (disabled rows at the bottom are left out).
        FCol = LastCol();
        FRow = LastFocusRow();
        Press(u'A', true, false);
        break;
      case kWheelDown:
      case kWheelUp: {
        const int dir = key == kWheelDown ? 1 : -1;
        FRow = RowToward(FRow + dir * FWheelStep, dir);
        Wheel(dir);
        break;
      }
      case kFooterSwitch: SwitchFooter(); break;
      case kClick:
        // A click on a row that may hold the focus takes it there (a covered cell hands it to
        // its range's base cell); on a footer row, a disabled or a refused row it stays.
        if (RowMay(clickRow) && !Refused(clickRow) && clickCol >= FirstCol() && clickCol <= LastCol()) {
          FRow = clickRow;
          if (!FRowSelect) FCol = clickCol;
          SnapToBase();
        }
        Click(clickCol, clickRow);
        break;
      default: break;
    }
    if (FFailed) return;
    if (FReach) {
      std::vector<std::string> where = FSurroundings;
      if (inEditor) where.push_back("(in the editor)");
      FReach->Note(where, key);
    }
    FTrail.push_back(std::string(KeyName(key)) + (inEditor ? " in the editor" : "") +
                     (key == kClick ? " on " + std::to_string(clickCol) + "," + std::to_string(clickRow) : "") +
                     " from " + std::to_string(c) + "," + std::to_string(r));
    Check(key, c, r);
    if (FFailed) return;
    if (refused && G->TopRow() != topBefore)
      Fail(std::string(KeyName(key)) + ": the view moved from top row " + std::to_string(topBefore) + " to " +
           std::to_string(G->TopRow()) + " for a refused move");
    if (key == kCtrlA) CheckSelectAll();
  }

  // A page: the view moves by the rows a person can read and the focus with it, on to the
  // nearest row past the target that may hold the focus; with Ctrl the view's last (first)
  // whole row, sought back into the view.
  void Page(int dir, bool ctrl) {
    const int page = ReadablePage();
    if (ctrl) {
      FRow = RowToward(dir > 0 ? G->TopRow() + page - 1 : G->TopRow(), -dir);
    } else {
      FRow = RowToward(FRow + dir * page, dir);
    }
  }

  void CheckSelectAll() {
    const TGridRect sel = G->Selection();
    const bool colsOk = FRowSelect || (sel.Left == FirstCol() && sel.Right == LastCol());
    if (!colsOk || sel.Top != FFixedRows || sel.Bottom != LastFocusRow())
      Fail("C+A selected " + std::to_string(sel.Left) + "," + std::to_string(sel.Top) + ".." +
           std::to_string(sel.Right) + "," + std::to_string(sel.Bottom) + ", not " + std::to_string(FirstCol()) +
           "," + std::to_string(FFixedRows) + ".." + std::to_string(LastCol()) + "," + std::to_string(LastFocusRow()));
  }

  // Up and Down (and the arrows a handler turns the page keys into): the nearest row that may
  // hold the focus in that direction; Down on the band's last row appends when asked to.
  // With the wrap on, Up on the first row the focus may take goes on at the last (Down the
  // other way); snaking, into the column before (after) as well.
  // From a merged range the step starts at its edge row.
  void Vertical(int dir, bool append, bool wrap = true) {
    const int from = InMerge(FCol, FRow) ? (dir > 0 ? FMergeBottom : FMergeTop) : FRow;
    if (dir > 0 && append && from == LastBandRow()) {
      const int col = FCol;
      ModelAppend();
      FCol = col;
      return;
    }
    const int to = NextRow(from, dir);
    if (to >= 0) {
      FRow = to;
      SnapToBase();
      return;
    }
    if (FWrap == 0 || !wrap) return;
    FRow = dir < 0 ? LastFocusRow() : FirstFocusRow();
    const int col = FCol + dir;
    if (FWrap == 3 && col >= FirstCol() && col <= LastCol()) FCol = col;
    SnapToBase();
  }

  // Left (-1) and Right (+1) as the columns run: over whole rows the columns scroll and the
  // focus moves only where the wrap takes it. The wrap goes on at the row's other end, snaking
  // into the row before (after) when there is one.
  // From a merged range the step starts at its first or last shown column.
  void Sideways(int dir) {
    const int from = InMerge(FCol, FRow) ? (dir > 0 ? FMergeLast : FMergeFirst) : FCol;
    const int to = from + dir;
    const bool atEdge = dir < 0 ? from <= FirstCol() : from >= LastCol();
    if (!atEdge) {
      if (!FRowSelect) FCol = to;
      SnapToBase();
      return;
    }
    if (FWrap == 0) return;
    FCol = dir < 0 ? LastCol() : FirstCol();
    if (FWrap == 3) {
      const int row = NextRow(FRow, dir);
      if (row >= 0) FRow = row;
    }
    SnapToBase();
  }

  void HomeEnd(bool end, bool ctrl, bool shift) {
    HomeEndTarget(end, ctrl, shift);
    SnapToBase();
  }

  void HomeEndTarget(bool end, bool ctrl, bool shift) {
    const int edgeRow = end ? LastFocusRow() : FirstFocusRow();
    const int edgeCol = end ? LastCol() : FirstCol();
    if (ctrl) {
      FRow = edgeRow;
      if (!FRowSelect) FCol = edgeCol;
      return;
    }
    switch (FHomeEnd) {
      case 0:
        if (FRowSelect) {
          FRow = edgeRow;
        } else if (!shift || end) {
          // Shift+End selects to the row's last column the focus may take, and goes there;
          // Shift+Home selects from the first column and leaves the focus.
          FCol = edgeCol;
        }
        break;
      case 1:
        // With Shift the rows between are selected in every column the focus may take, up to
        // the last one, where the focus goes.
        FRow = edgeRow;
        if (shift) FCol = LastCol();
        break;
      default:
        FRow = edgeRow;
        FCol = edgeCol;
        break;
    }
  }

  // The cells Tab takes in order: across the rows, or down the columns.
  std::vector<std::pair<int, int>> TabOrder() const {
    std::vector<std::pair<int, int>> cells;
    if (FTabDown) {
      for (int col = FirstCol(); col <= LastCol(); ++col)
        for (int row = FFixedRows; row <= LastBandRow(); ++row)
          if (RowMay(row)) cells.push_back({col, row});
    } else {
      for (int row = FFixedRows; row <= LastBandRow(); ++row)
        if (RowMay(row))
          for (int col = FirstCol(); col <= LastCol(); ++col) cells.push_back({col, row});
    }
    return cells;
  }

  void Tab(bool back) {
    const std::vector<std::pair<int, int>> cells = TabOrder();
    const auto at = std::find(cells.begin(), cells.end(), std::make_pair(FCol, FRow));
    if (at == cells.end()) return;
    const size_t i = static_cast<size_t>(at - cells.begin());
    if (!back && i + 1 == cells.size()) {
      if (FInsert && !FTabDown) {
        ModelAppend();
      } else {
        FCol = cells.front().first;
        FRow = cells.front().second;
      }
      return;
    }
    const std::pair<int, int> to = back ? (i == 0 ? cells.back() : cells[i - 1]) : cells[i + 1];
    FCol = to.first;
    FRow = to.second;
  }

  void Enter() {
    switch (FEnterDir) {
      case 0:  // across the rows, on to the next one
        if (FCol < LastCol()) {
          ++FCol;
        } else if (NextRow(FRow, 1) >= 0) {
          FCol = FirstCol();
          FRow = NextRow(FRow, 1);
        } else if (FInsert) {
          ModelAppend();
        } else {
          FCol = FirstCol();
          FRow = FirstFocusRow();
        }
        break;
      case 1:  // across, within the row
        FCol = FCol < LastCol() ? FCol + 1 : FirstCol();
        break;
      case 2:  // down the columns, on to the next one
        if (NextRow(FRow, 1) >= 0) {
          FRow = NextRow(FRow, 1);
        } else if (FInsert && FCol == LastCol()) {
          // A column appended left of the fixed right columns, its first row focused.
          ++FColCount;
          FCol = LastCol();
          FRow = FirstFocusRow();
        } else {
          FCol = FCol < LastCol() ? FCol + 1 : FirstCol();
          FRow = FirstFocusRow();
        }
        break;
      default:  // down, within the column
        FRow = NextRow(FRow, 1) >= 0 ? NextRow(FRow, 1) : FirstFocusRow();
        break;
    }
  }

  // --- Checks ------------------------------------------------------------------------------------

  void CheckGrid(const std::string& after) {
    for (const std::string& fault : AdvGridCheck::GridInvariantFaults(*G)) {
      Fail("grid invariant after " + after + ": " + fault);
      return;
    }
  }

  void Check(int key, int fromCol, int fromRow) {
    const std::string name = std::string(KeyName(key)) + " from " + std::to_string(fromCol) + "," +
                             std::to_string(fromRow);
    const int col = G->Col(), row = G->Row();
    CheckGrid(name);
    if (FFailed) return;
    if (G->RowCount() != FRowCount || G->ColCount() != FColCount) {
      Fail(name + ": the grid has " + std::to_string(G->RowCount()) + " rows and " + std::to_string(G->ColCount()) +
           " columns, not " + std::to_string(FRowCount) + " and " + std::to_string(FColCount));
      return;
    }
    // Over whole rows the focused column means nothing: the rows are checked.
    if (FRowSelect) FCol = col;
    if (col != FCol || row != FRow) {
      Fail(name + " went to " + std::to_string(col) + "," + std::to_string(row) + ", not " + std::to_string(FCol) +
           "," + std::to_string(FRow));
      return;
    }
    // In view, above a footer strip.
    const TRect cell = G->CellRect(FRowSelect ? G->LeftCol() : col, row);
    const TFloatingFooter* footer = G->FloatingFooter();
    const int bottom = footer->Visible() && G->FooterPanel() ? G->FooterPanel()->Top() + 2 : G->ClientHeight();
    // Over whole rows the columns scroll on their own: the row is what must show.
    const bool colShown = FRowSelect || cell.Right > cell.Left;
    if (cell.Bottom <= cell.Top || !colShown || cell.Bottom > bottom) {
      Fail(name + ": the focus " + std::to_string(col) + "," + std::to_string(row) + " is out of view (top row " +
           std::to_string(G->TopRow()) + ", left col " + std::to_string(G->LeftCol()) + ")");
      return;
    }
    const TGridRect sel = G->Selection();
    if (sel.Bottom > LastBandRow() || sel.Top < FFixedRows) {
      Fail(name + ": the selection reaches rows " + std::to_string(sel.Top) + ".." + std::to_string(sel.Bottom));
      return;
    }
    if (G->FloatingFooter()->Visible() != FFloating || G->FixedFooters() != FFooterRows) {
      Fail(name + ": the grid has " + std::to_string(G->FixedFooters()) + " fixed footer rows, not " +
           std::to_string(FFooterRows));
      return;
    }
    for (int i = 0; i < FFooterRows; ++i) {
      const int fr = G->RowCount() - FFooterRows + i;
      if (FDisjunct && G->GetRowSelect(fr)) {
        Fail(name + ": footer row " + std::to_string(fr) + " is flagged selected");
        return;
      }
      if (G->GetGridCell(FFixedCols, fr) != FFooterTexts[static_cast<size_t>(i)]) {
        Fail(name + ": footer row " + std::to_string(fr) + " lost its texts");
        return;
      }
    }
    for (int i = 0; i < FFixedRight; ++i) {
      const int c = G->ColCount() - FFixedRight + i;
      if (G->GetGridCell(G->GetRealCol(c), 0) != FFixedRightTexts[static_cast<size_t>(i)]) {
        Fail(name + ": fixed right column " + std::to_string(c) + " holds \"" +
             UTF8Encode(G->GetGridCell(G->GetRealCol(c), 0)) + "\", not its own text");
        return;
      }
    }
  }

  TZozIvozedOrer* G;
  TPick FPick;
  TFail FFail;
  TKeyReach* FReach;
  bool FFailed = false, FNoCell = false;
  std::vector<std::string> FTrail, FSurroundings;
  std::vector<String> FFooterTexts, FFixedRightTexts;
  std::set<int> FDisabled;
  TFooterKind FFooter = fkNone;
  int FFixedRows = 1, FFixedCols = 1, FFixedRight = 0, FFooterRows = 0;
  int FRowCount = 0, FColCount = 0, FCol = 0, FRow = 0;
  int FHomeEnd = 0, FEnterDir = 0;
  bool FRowSelect = false, FAppend = false, FTabDown = false, FInsert = false;
  bool FNodes = false, FRightToLeft = false;
  int FWrap = 0;  // 0 none, 2 loop, 3 snake
  int FHandler = 0;  // 0 none, 1 page keys made arrows, 2 arrows made page keys
  bool FFloating = false, FEditorKeys = false, FRowKeys = false, FInsertAfter = false, FSwitch = false;
  bool FCtrlA = false, FDisjunct = false, FMerged = false, FClicked = false;
  bool FFooterOwnRow = false;  // the floating footer made the last row a footer row
  int FMergeFirst = 0, FMergeLast = 0, FMergeTop = 0, FMergeBottom = 0;  // display columns, rows
  TPoint FLastClick{0, 0};
  int FWheelStep = 1, FRefuse = 0, FRefuseFrom = 0, FRefuseTo = 0;  // FRefuse: 1 OnSelectCell, 2 OnCellChanging
};

}  // namespace gridkeywalk
