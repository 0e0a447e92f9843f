// A walk of the string grid's navigation keys in chosen surroundings: every footer style (none,
// the fixed-last-row footer, the preview strips, the custom-painted strip, one or two fixed
// footer rows without the floating footer), fixed rows, fixed left and right columns, disabled
// rows that the keys skip, hidden rows and columns, node header rows (with the node column left
// of the first fixed-free column) or rows grouped under group header rows, right-to-left
// alignment, whole-row selection, Down appending rows, the arrows wrapping at the edges (loop
// and snake), a key handler that turns the page keys into arrows, each Home/End setting, Tab
// across or down, Enter with each advance direction and with rows appended at the end.
//
// The walk keeps a model of its own: from the settings it made it knows the band of rows and
// columns the focus may take (never the footer rows, the fixed columns on either side, the node
// column, a skipped disabled row), and for each key where the focus must land. Arrows, Home,
// End, Tab and Enter are checked to the cell; a page key to a row that may hold the focus, past
// the focus in its direction unless the focus is already at the end. After the set-up and after
// every key the grid's own checker finds no broken rule (the walk asks it itself, so a build
// without the grid's automatic check fails on it too), the focus is in view above any footer
// strip, every row added came in before the footer rows, the footer rows keep their texts, and
// a column added by Enter down the columns came in left of the fixed right columns, which keep
// theirs. The choices come from a callback, so that the unit tests drive
// it from seeded generators and the fuzz target from its input.
//
// Left out, and why:
// - merged ranges, merged node and group header rows among them: a covered cell hands the
//   focus to its range's base cell, and Left and Right on a merged node header fold and unfold
//   the node, hiding rows; the model would have to keep the ranges and the node tree, which
//   the grid's own tests of merges and nodes cover (the group headers walked here are not
//   merged, and the nodes stay unfolded);
// - check box, radio and button cells: Space and Enter toggle or press them instead of moving
//   or opening the editor the walk's Enter relies on;
// - the search footer, MoveScrollOnly and Ctrl+arrows moving rows: they scroll or move rows
//   rather than the focus, and have tests of their own;
// - rows hidden before the grouping: Group takes every record, shown or hidden, into its runs,
//   and the walk's band would have to follow the hidden ones into their groups (the record
//   walk, GridWalkRun.h, hides records while grouped).
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "controls/grid/AdvGrid.h"
#include "controls/grid/AdvGridFooter.h"
#include "controls/grid/AdvGridOptions.h"
#include "controls/grid/AdvGrid_Check.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace gridkeywalk {

enum TKey {
  kUp, kDown, kLeft, kRight, kHome, kEnd, kShiftHome, kShiftEnd, kCtrlHome, kCtrlEnd, kPageUp,
  kPageDown, kCtrlPageUp, kCtrlPageDown, kTab, kShiftTab, kEnter, kKeyCount
};

inline const char* KeyName(int key) {
  static const char* names[] = {"Up",        "Down",     "Left",        "Right",         "Home",
                                "End",       "S+Home",   "S+End",       "C+Home",        "C+End",
                                "PgUp",      "PgDn",     "C+PgUp",      "C+PgDn",        "Tab",
                                "S+Tab",     "Enter"};
  return names[key];
}

enum TFooterKind { fkNone, fkLastRow, fkColumnPreview, fkCustomPreview, fkCustomPaint, fkFixedRow, fkFixedRows2, fkCount };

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
    FRowSelect = Pick(0, 4) == 0;
    if (FRowSelect) {
      G->SetOptions(G->Options() + TGridOptions{goRowSelect});
      FSurroundings.push_back("row select");
    }
    FAppend = Pick(0, 2) == 0;
    G->Navigation()->SetAppendOnArrowDown(FAppend);
    if (FAppend) FSurroundings.push_back("append on Down");
    FHandler = Pick(0, 3) == 0;
    if (FHandler) {
      // The program turns the page keys into arrows: the grid acts on the arrow.
      G->OnKeyDown = [](TObject*, WORD& key, TShiftState) {
        if (key == VK_NEXT) key = VK_DOWN;
        if (key == VK_PRIOR) key = VK_UP;
      };
      FSurroundings.push_back("page->arrow handler");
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
    const int row = RowMay(r) ? r : FirstFocusRow();
    FCol = FirstCol() + Pick(0, LastCol() - FirstCol());
    FRow = row;
    G->FocusCell(FCol, FRow);
    if (G->Col() != FCol || G->Row() != FRow) {
      Fail("the start cell " + std::to_string(FCol) + "," + std::to_string(FRow) + " was refused");
      return;
    }
    FTrail.push_back("start at " + std::to_string(FCol) + "," + std::to_string(FRow));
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

  void Step() {
    if (FNoCell) return;
    int key = Pick(0, kKeyCount - 1);
    // Over whole rows only the vertical keys and Home and End are walked.
    if (FRowSelect && (key == kTab || key == kShiftTab || key == kEnter)) key = kDown;
    const int c = FCol, r = FRow;
    bool exact = true;
    int pageDir = 0;
    switch (key) {
      case kUp: Vertical(-1, false); Press(VK_UP, false, false); break;
      case kDown: Vertical(1, FAppend); Press(VK_DOWN, false, false); break;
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
        if (FHandler) {
          // Ctrl held: the arrow does not wrap.
          Vertical(down ? 1 : -1, false, !ctrl);
        } else {
          exact = false;
          pageDir = down ? 1 : -1;
        }
        Press(down ? VK_NEXT : VK_PRIOR, ctrl, false);
        break;
      }
      case kTab:
      case kShiftTab: Tab(key == kShiftTab); Press(VK_TAB, false, key == kShiftTab); break;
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
      default: break;
    }
    if (FReach) FReach->Note(FSurroundings, key);
    FTrail.push_back(std::string(KeyName(key)) + " from " + std::to_string(c) + "," + std::to_string(r));
    Check(key, exact, pageDir, c, r);
  }

  // Up and Down (and the arrows a handler turns the page keys into): the nearest row that may
  // hold the focus in that direction; Down on the band's last row appends when asked to.
  // With the wrap on, Up on the first row the focus may take goes on at the last (Down the
  // other way); snaking, into the column before (after) as well.
  void Vertical(int dir, bool append, bool wrap = true) {
    if (dir > 0 && append && FRow == LastBandRow()) {
      const int col = FCol;
      ModelAppend();
      FCol = col;
      return;
    }
    const int to = NextRow(FRow, dir);
    if (to >= 0) {
      FRow = to;
      return;
    }
    if (FWrap == 0 || !wrap) return;
    FRow = dir < 0 ? LastFocusRow() : FirstFocusRow();
    const int col = FCol + dir;
    if (FWrap == 3 && col >= FirstCol() && col <= LastCol()) FCol = col;
  }

  // Left (-1) and Right (+1) as the columns run: over whole rows the columns scroll and the
  // focus moves only where the wrap takes it. The wrap goes on at the row's other end, snaking
  // into the row before (after) when there is one.
  void Sideways(int dir) {
    const int to = FCol + dir;
    const bool atEdge = dir < 0 ? FCol <= FirstCol() : FCol >= LastCol();
    if (!atEdge) {
      if (!FRowSelect) FCol = to;
      return;
    }
    if (FWrap == 0) return;
    FCol = dir < 0 ? LastCol() : FirstCol();
    if (FWrap == 3) {
      const int row = NextRow(FRow, dir);
      if (row >= 0) FRow = row;
    }
  }

  void HomeEnd(bool end, bool ctrl, bool shift) {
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

  void Check(int key, bool exact, int pageDir, int fromCol, int fromRow) {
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
    if (exact) {
      if (col != FCol || row != FRow) {
        Fail(name + " went to " + std::to_string(col) + "," + std::to_string(row) + ", not " +
             std::to_string(FCol) + "," + std::to_string(FRow));
        return;
      }
    } else {
      // A page: a row that may hold the focus, in the key's direction, moved unless at the end.
      const int edge = pageDir > 0 ? LastFocusRow() : FirstFocusRow();
      if (!RowMay(row) || (col != fromCol && !FRowSelect)) {
        Fail(name + " went to " + std::to_string(col) + "," + std::to_string(row) +
             ", a cell that may not hold the focus or another column");
        return;
      }
      const bool ctrl = key == kCtrlPageUp || key == kCtrlPageDown;
      const bool backwards = pageDir > 0 ? row < fromRow : row > fromRow;
      const bool stuck = !ctrl && row == fromRow && fromRow != edge;
      if (backwards || stuck) {
        Fail(name + " went to row " + std::to_string(row) + (stuck ? ", not moving" : ", backwards"));
        return;
      }
      FCol = col;
      FRow = row;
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
    for (int i = 0; i < FFooterRows; ++i) {
      const int fr = G->RowCount() - FFooterRows + i;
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
  bool FRowSelect = false, FAppend = false, FHandler = false, FTabDown = false, FInsert = false;
  bool FNodes = false, FRightToLeft = false;
  int FWrap = 0;  // 0 none, 2 loop, 3 snake
};

}  // namespace gridkeywalk
