// A random walk through the string grid's operations, played against one another: rows and
// columns inserted, removed, hidden, shown and moved; cells written, merged and split; sorts,
// filters, nodes, grouping, check boxes, highlights, the clipboard with and without the floating
// footer, the column state and a second grid that follows this one. The choices come from a
// callback, so that the unit tests drive it from seeded generators and the fuzz target from its
// input.
//
// After every step the grid's own checker holds and a small model of its own holds what the
// operations promise. Every data row carries its name in column 0 and every column its name in
// the header row, so the model keys each stored text by row and column name, whatever order the
// grid shows them in:
// - a view operation (hide, show, sort, unsort, filter, group, ungroup, contract, expand,
//   highlight, un-highlight, a scroll) changes no stored text of a data row;
// - undone at once, it gives back what it promises: show after hide, unsort after sort and
//   un-highlight after highlight the stored texts, the row order and the hidden rows exactly;
//   ungroup after group the same rows with the same texts;
// - an edit changes the one cell it names, a paste the cells of its block;
// - the footer row stays the last row and holds no data row.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "controls/grid/AdvGrid.h"
#include "controls/grid/AdvGridData.h"
#include "controls/grid/AdvGridFilterTypes.h"
#include "controls/grid/AdvGridFooter.h"
#include "controls/grid/AdvGridOptions.h"
#include "controls/grid/AdvGridSortTypes.h"
#include "controls/grid/AdvGrid_Check.h"
#include "controls/grid/GridSettings.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Clipbrd.h"

namespace gridwalk {

class TGridWalk {
 public:
  // pick(lo, hi): a number in lo..hi; fail(message): a broken rule (the walk stops).
  TGridWalk(TZozIvozedOrer* grid, TZozIvozedOrer* peer, std::function<int(int, int)> pick,
            std::function<void(const std::string&)> fail)
      : G(grid), FPeer(peer), FPick(std::move(pick)), FFail(std::move(fail)) {}

  void Run(int steps) {
    Start();
    for (int step = 0; step < steps && !FFailed; ++step) {
      Step();
      if (!FFailed) CheckAll();
    }
    // Whatever the walk left on, everything put back gives a grid that holds the model.
    if (!FFailed) {
      Log("end: everything shown");
      Normalise();
      CheckAll();
    }
  }

  bool Failed() const { return FFailed; }
  std::string LogText() const {
    std::string out;
    for (const std::string& line : FLog) out += "\n  " + line;
    return out;
  }

 private:
  using TKey = std::pair<String, String>;  // row name, column name
  // What the grid stores, read through its real rows (hidden ones too) and real columns.
  struct TState {
    std::vector<String> RowOrder;  // row names by real row, data rows only
    std::set<String> HiddenRows;
    std::vector<String> ColOrder;  // column names by real column (1..)
    std::set<String> HiddenCols;
    std::map<TKey, String> Cells;
    bool operator==(const TState& o) const {
      return RowOrder == o.RowOrder && HiddenRows == o.HiddenRows && ColOrder == o.ColOrder &&
             HiddenCols == o.HiddenCols && Cells == o.Cells;
    }
  };

  // --- the walk -----------------------------------------------------------------------------------

  void Start() {
    G->SetFixedRows(1);
    G->SetFixedCols(1);
    const int cols = Pick(3, 5), rows = Pick(2, 9);
    G->SetColCount(cols + 1);
    G->SetRowCount(rows + 1);
    for (int c = 1; c <= cols; ++c) G->SetGridCell(c, 0, ColName(FNextCol++));
    for (int r = 1; r <= rows; ++r) {
      const String name = RowName(FNextRow++);
      G->SetGridCell(0, r, name);
      for (int c = 1; c <= cols; ++c) G->SetGridCell(c, r, SomeText());
    }
    G->SetFocus();
    FModel = Read().Cells;
    if (FPeer) {
      FPeer->SetColCount(cols + 1);
      FPeer->SetRowCount(rows + 1);
      FPeer->SyncGrid()->SetGrid(G);
      G->SyncGrid()->SetGrid(FPeer);
      for (TZozIvozedOrer* g : {G, FPeer}) {
        const bool both = Pick(0, 1) == 1;
        g->SyncGrid()->SetSelectionRow(both);
        g->SyncGrid()->SetSelectionColumn(both || Pick(0, 1) == 1);
        g->SyncGrid()->SetScrollVertical(Pick(0, 1) == 1);
        g->SyncGrid()->SetMoveRow(Pick(0, 1) == 1);
        g->SyncGrid()->SetMoveColumn(Pick(0, 1) == 1);
      }
    }
    Log("start: " + std::to_string(cols) + " columns, " + std::to_string(rows) + " rows");
    CheckAll();
  }

  void Step() {
    // With no other row shown (all filtered or hidden, the rest removed) the grid had to give up
    // its fixed row: row 0 is then an ordinary row, and a row inserted at the first scrollable
    // row would go above the column names. The walk shows everything and fixes the header again.
    if (G->FixedRows() == 0) {
      Log("the header row is no longer fixed: everything shown, the header fixed again");
      Normalise();
      ExpectViewKept("the header fixed again");
      return;
    }
    if (Grouped()) {
      GroupedStep();
      return;
    }
    switch (Pick(0, 23)) {
      case 0: case 1: WriteCell(); break;
      case 2: InsertRow(); break;
      case 3: RemoveRow(); break;
      case 4: HideAndShowRows(); break;
      case 5: HideAndShowColumn(); break;
      case 6: MoveRow(); break;
      case 7: MoveColumn(); break;
      case 8: MergeAndSplit(); break;
      case 9: SortAndUnsort(); break;
      case 10: FilterOnAndOff(); break;
      case 11: NodeContractExpand(); break;
      case 12: GroupRows(); break;
      case 13: CheckBoxes(); break;
      case 14: HighlightAndBack(); break;
      case 15: CopyAndPaste(); break;
      case 16: FooterOnOff(); break;
      case 17: ColumnState(); break;
      case 18: FollowSelection(); break;
      case 19: Scroll(); break;
      case 20: DisplayHook(); break;
      case 21: LeaveSomethingOn(); break;
      case 22: ShowEverything(); break;
      default: WriteCell(); break;
    }
  }

  void GroupedStep() {
    switch (Pick(0, 6)) {
      case 0: case 1: {
        const int r = SomeRow();
        if (r < 0 || !G->IsNode(r)) return;
        Log("grouped: contract and expand row " + std::to_string(r));
        const TState before = Read();
        G->ContractNode(G->RealRowIndex(r));
        ExpectViewKept("contract a group");
        G->ExpandNode(G->RealRowIndex(r));
        ExpectSame(before, "expand after contract of a group");
        break;
      }
      case 2: {
        const int r = SomeRow();
        if (r < 0) return;
        Log("grouped: contract all, expand all");
        G->ContractAll();
        ExpectViewKept("contract all");
        G->ExpandAll();
        ExpectViewKept("expand all");
        break;
      }
      case 3: CheckBoxes(); break;
      case 4: HighlightAndBack(); break;
      case 5: Scroll(); break;
      default: UngroupRows(); break;
    }
  }

  // --- edits ----------------------------------------------------------------------------------------

  void WriteCell() {
    const int r = SomeRow(), d = SomeDataCol();
    if (r < 0 || d < 0) return;
    const int real = G->GetRealCol(d);
    const String text = SomeText();
    Log("write (" + std::to_string(real) + ", " + std::to_string(r) + ") = " + UTF8Encode(text));
    G->SetGridCell(real, r, text);
    FModel[{RowNameAt(r), ColNameAtReal(real)}] = text;
  }

  // The plain row calls are the raw operations the node calls build on: they leave a node's
  // span as it was, and keeping the blocks whole is the node-aware calls' work. With nodes the
  // walk inserts and deletes as the keys do, through those calls (with every row shown, so that
  // display and real rows are one).
  void InsertRow() {
    if (G->AllRowCount() > 24) return;
    const bool nodes = AnyNode();
    if (nodes && G->HiddenRows().Count()) return;
    const int at = Pick(G->FixedRows(), LastDataRow() + 1);
    Log(std::string(nodes ? "insert a row through the nodes at " : "insert a row at ") + std::to_string(at));
    if (nodes)
      G->InsertRowAt(at);
    else
      G->InsertRows(at, 1, true);
    // At a node row the new row goes below it, into its block.
    int added = at;
    for (int r = G->FixedRows(); r <= LastDataRow(); ++r)
      if (G->GetGridCell(0, r).empty()) added = r;
    const String name = RowName(FNextRow++);
    G->SetGridCell(0, added, name);
    for (const String& col : Read().ColOrder) FModel[{name, col}] = String();
  }

  void RemoveRow() {
    const int r = SomeRow();
    const bool nodes = AnyNode();
    if (r < 0 || DataRows() < 2 || (nodes && G->HiddenRows().Count())) return;
    const String name = RowNameAt(r);
    Log(std::string(nodes ? "delete row through the nodes " : "remove row ") + std::to_string(r) + " (" +
        UTF8Encode(name) + ")");
    if (nodes)
      G->DeleteRowAt(r);
    else
      G->RemoveRows(r, 1);
    for (auto it = FModel.begin(); it != FModel.end();) it = it->first.first == name ? FModel.erase(it) : std::next(it);
  }

  void MergeAndSplit() {
    const int r = SomeRow(), d = SomeDataCol();
    if (r < 0 || d < 0 || d + 1 >= G->ColCount()) return;
    Log("merge (" + std::to_string(d) + ", " + std::to_string(r) + ") over 2 columns, split again");
    const TState before = Read();
    G->MergeCells(d, r, 2, 1);
    ExpectViewKept("merge");
    G->SplitCells(d, r);
    ExpectSame(before, "split after merge");
  }

  void CopyAndPaste() {
    if (G->HiddenRows().Count() || G->GetHiddenColCount()) return;
    const int top = SomeRow(), left = SomeDataCol();
    if (top < 0 || left < 0) return;
    const int bottom = std::min(top + Pick(0, 2), LastDataRow());
    const int right = std::min(left + Pick(0, 1), G->ColCount() - 1);
    G->SetSelection(TGridRect{left, top, right, bottom});
    const bool own = Pick(0, 1) == 1;
    G->Navigation()->SetAllowFmtClipboard(own);
    G->Navigation()->SetAllowClipboardAlways(true);
    const std::vector<std::vector<String>> block = Block(left, top, right, bottom, own);
    const bool cut = Pick(0, 2) == 0;
    Log(std::string(cut ? "cut" : "copy") + " (" + std::to_string(left) + ", " + std::to_string(top) + ")-(" +
        std::to_string(right) + ", " + std::to_string(bottom) + ")" + (own ? " in the grid's format" : " as text"));
    if (cut) {
      G->CutToClipboard();
      for (int r = top; r <= bottom; ++r)
        for (int d = left; d <= right; ++d) FModel[{RowNameAt(r), ColNameAtReal(G->GetRealCol(d))}] = String();
    } else {
      G->CopyToClipboard();
    }
    if (!own) {
      // Text only, as another program hands it over.
      const String text = Clipboard()->AsText();
      Clipboard()->Open();
      Clipboard()->Clear();
      Clipboard()->SetAsText(text);
      Clipboard()->Close();
    }
    CheckAll();
    if (FFailed) return;
    // Pasted at a cell of its own choice, often at the last data row so that the block runs
    // past it (over the footer, when there is one).
    const int at = Pick(0, 1) ? LastDataRow() : SomeRow();
    const int atCol = SomeDataCol();
    G->FocusCell(atCol, at);
    const int rowsBefore = DataRows();
    const int colsBefore = G->AllColCount();
    Log("paste at (" + std::to_string(atCol) + ", " + std::to_string(at) + ")");
    G->PasteFromClipboard();
    // Columns the paste added get their names; their cells outside the block stay empty.
    for (int c = colsBefore; c < G->AllColCount(); ++c) {
      const String name = ColName(FNextCol++);
      G->SetGridCell(c, 0, name);
      for (const String& row : Read().RowOrder) FModel[{row, name}] = String();
    }
    // New rows the paste added get their names; what landed is the block where it fits.
    for (int r = G->FixedRows(); r <= LastDataRow(); ++r)
      if (G->GetGridCell(0, r).empty()) {
        const String name = RowName(FNextRow++);
        G->SetGridCell(0, r, name);
        for (const String& col : ColOrderNow()) FModel[{name, col}] = G->GetGridCell(RealColOf(col), r);
      }
    if (DataRows() < rowsBefore) Fail("a paste removed rows");
    for (size_t i = 0; i < block.size(); ++i)
      for (size_t k = 0; k < block[i].size(); ++k) {
        const int r = at + static_cast<int>(i), d = atCol + static_cast<int>(k);
        if (r > LastDataRow() || d >= G->ColCount()) continue;
        // A pasted text checks or unchecks a check box, and the cell keeps its own text; the
        // grid's own format writes the text whatever the cell holds.
        if (!own && G->HasCheckBox(G->GetRealCol(d), r)) continue;
        // A text of one line ends without a line break: an empty last field is not pasted.
        if (!own && block.size() == 1 && k + 1 == block[i].size() && block[i][k].empty()) continue;
        FModel[{RowNameAt(r), ColNameAtReal(G->GetRealCol(d))}] = block[i][k];
      }
  }

  // --- view operations --------------------------------------------------------------------------

  void HideAndShowRows() {
    const int a = SomeRow();
    if (a < 0) return;
    const int b = std::min(a + Pick(0, 2), LastDataRow());
    const int realA = G->RealRowIndex(a), realB = G->RealRowIndex(b);
    Log("hide real rows " + std::to_string(realA) + ".." + std::to_string(realB));
    const TState before = Read();
    // Showing a range shows every hidden row in it, also those hidden before this step.
    bool hiddenInRange = false;
    for (int i = 0; i < G->HiddenRows().Count(); ++i) {
      const int idx = G->HiddenRows().Items(i)->Idx();
      hiddenInRange = hiddenInRange || (idx >= realA && idx <= realB);
    }
    G->HideRows(realA, realB);
    ExpectViewKept("hide rows");
    if (Pick(0, 2) == 0) return;  // left hidden for the steps that follow
    Log("show them again");
    G->UnHideRows(realA, realB);
    if (hiddenInRange)
      ExpectViewKept("show after hide");
    else
      ExpectSame(before, "show after hide");
  }

  void HideAndShowColumn() {
    const int d = SomeDataCol();
    if (d < 0 || G->ColCount() < 3) return;
    const int real = G->GetRealCol(d);
    Log("hide real column " + std::to_string(real));
    const TState before = Read();
    G->HideColumn(real);
    ExpectViewKept("hide column");
    if (Pick(0, 2) == 0) return;
    Log("show it again");
    G->UnHideColumn(real);
    ExpectSame(before, "show column after hide");
  }

  void MoveRow() {
    const int from = SomeRow(), to = SomeRow();
    if (from < 0 || to < 0 || from == to || AnyNode()) return;
    Log("move row " + std::to_string(from) + " to " + std::to_string(to));
    const bool viaBase = Pick(0, 1) == 1;
    if (viaBase)
      static_cast<TStringGrid*>(G)->MoveRow(from, to);
    else
      G->MoveRows(from, to, 1);
    ExpectViewKept("move row");
  }

  void MoveColumn() {
    if (G->GetHiddenColCount()) return;
    const int from = SomeDataCol(), to = SomeDataCol();
    if (from < 0 || to < 0 || from == to) return;
    Log("move column " + std::to_string(from) + " to " + std::to_string(to));
    static_cast<TStringGrid*>(G)->MoveColumn(from, to);
    ExpectViewKept("move column");
  }

  void SortAndUnsort() {
    const int d = SomeDataCol();
    if (d < 0) return;
    const int real = G->GetRealCol(d);
    // A grid with nodes sorts inside them, as the click sort does: the whole-grid sort would
    // carry the node rows away from their children.
    const bool nodes = AnyNode();
    Log(std::string(nodes ? "sort inside the nodes" : "sort") + " by real column " + std::to_string(real));
    const TState before = Read();
    G->SortSettings()->SetColumn(real);
    G->SortSettings()->SetDirection(Pick(0, 1) ? TSortDirection::sdAscending : TSortDirection::sdDescending);
    if (nodes)
      G->QSortGroup();
    else
      G->QSort();
    ExpectViewKept("sort");
    // Unsorting goes back to the order from before the first sort, not to the order a second
    // sort found.
    const bool first = !FSortLeft;
    FSortLeft = true;
    if (Pick(0, 2) == 0) return;
    Log("unsort");
    G->QUnSort();
    FSortLeft = false;
    if (first)
      ExpectSame(before, "unsort after sort");
    else
      ExpectViewKept("unsort after sorts");
  }

  void FilterOnAndOff() {
    const int r = SomeRow(), d = SomeDataCol();
    if (r < 0 || d < 0 || G->FilterActive()) return;
    const int real = G->GetRealCol(d);
    const String value = G->GetGridCell(real, r);
    Log("filter real column " + std::to_string(real) + " on \"" + UTF8Encode(value) + "\"");
    const TState before = Read();
    G->Filter()->Clear();
    TFilterData* keep = G->Filter()->Add();
    keep->SetColumn(real);
    keep->SetCondition(value.empty() ? String(u"x") : value);
    G->SetFilterActive(true);
    ExpectViewKept("filter on");
    if (Pick(0, 2) == 0) return;
    Log("filter off");
    G->SetFilterActive(false);
    ExpectSame(before, "filter off after filter on");
  }

  void NodeContractExpand() {
    const int r = SomeRow();
    if (r < 0 || G->IsNode(r) || G->HiddenRows().Count()) return;
    const int span = std::min(Pick(1, 3), LastDataRow() - r + 1);
    // A node never starts inside another node's rows.
    for (int k = G->FixedRows(); k <= LastDataRow(); ++k)
      if (G->IsNode(k) && k + G->GetNodeSpan(k) > r && k < r + span) return;
    Log("node at " + std::to_string(r) + " over " + std::to_string(span) + " rows");
    G->AddNode(G->RealRowIndex(r), span);
    ExpectViewKept("add node");
    const TState before = Read();
    G->ContractNode(G->RealRowIndex(r));
    ExpectViewKept("contract");
    if (Pick(0, 3) == 0) return;  // left contracted
    G->ExpandNode(G->RealRowIndex(r));
    ExpectSame(before, "expand after contract");
  }

  void GroupRows() {
    const int d = SomeDataCol();
    if (d < 0 || G->ColCount() < 4 || G->HiddenRows().Count() || G->GetHiddenColCount() ||
        AnyNode() || G->FilterActive())
      return;
    FBeforeGroup = Read();
    FGroupedColumn = ColNameAtReal(G->GetRealCol(d));
    Log("group by column " + std::to_string(d) + " (" + UTF8Encode(FGroupedColumn) + ")");
    G->Grouping()->SetSummary(Pick(0, 1) == 1);
    G->Grouping()->SetAutoCheckGroup(Pick(0, 1) == 1);
    G->Group(d);
    ExpectViewKept("group");
    if (Pick(0, 2) == 0) {
      const int sub = SomeDataCol();
      if (sub >= 0 && sub + 1 < G->ColCount()) {
        Log("sub-group by column " + std::to_string(sub) + " (" + UTF8Encode(ColNameAtReal(G->GetRealCol(sub))) + "), then sub-ungroup");
        // A sub-group moves the values of its column into its sub-headers; taking it away puts
        // them back.
        const TState grouped = Read();
        const String subColumn = ColNameAtReal(G->GetRealCol(sub));
        G->SubGroup(sub);
        for (const std::string& fault : AdvGridCheck::GridInvariantFaults(*G)) Fail("after sub-group: " + fault);
        G->SubUnGroup(sub);
        if (!FHook) {
          ExpectSame(grouped, "sub-ungroup after sub-group");
        } else {
          // Sub-grouping works on the texts the cells show, so with the display hook on the
          // hook's texts come back into that column's cells: as promised, not a fault. That
          // column is taken from the grid; everything else is as it was.
          TState expected = grouped;
          const TState after = Read();
          for (auto& [key, text] : expected.Cells)
            if (key.second == subColumn) {
              auto it = after.Cells.find(key);
              if (it != after.Cells.end()) text = it->second;
            }
          // The model and the ungroup's check take the texts the sub-grouping left.
          for (const auto& [key, text] : after.Cells)
            if (key.second == subColumn) FModel[key] = FBeforeGroup.Cells[key] = text;
          ExpectSame(expected, "sub-ungroup after sub-group with the display hook");
        }
      }
    }
  }

  void UngroupRows() {
    Log("ungroup");
    G->UnGroup();
    FGroupedColumn.clear();
    const TState after = Read();
    {
      // The same rows with the same texts; the order is the group's sort.
      if (std::set<String>(after.RowOrder.begin(), after.RowOrder.end()) !=
              std::set<String>(FBeforeGroup.RowOrder.begin(), FBeforeGroup.RowOrder.end()) ||
          after.RowOrder.size() != FBeforeGroup.RowOrder.size())
        Fail("ungroup after group: other rows");
      if (after.Cells != FBeforeGroup.Cells) Fail("ungroup after group: other texts" + Diff(FBeforeGroup.Cells, after.Cells));
    }
    FModel = after.Cells;
  }

  void CheckBoxes() {
    const int r = SomeRow(), d = SomeDataCol();
    if (r < 0 || d < 0) return;
    const int real = G->GetRealCol(d);
    Log("check box at (" + std::to_string(real) + ", " + std::to_string(r) + ") toggled");
    bool state = false;
    if (!G->GetCheckBoxState(real, r, state)) G->AddCheckBox(real, r, Pick(0, 1) == 1, false);
    G->ToggleCheckBox(real, r, false);
    ExpectViewKept("toggle check box");
  }

  void HighlightAndBack() {
    const int r = SomeRow(), d = SomeDataCol();
    if (r < 0 || d < 0) return;
    String text = G->GetGridCell(G->GetRealCol(d), r);
    if (text.empty()) text = u"а";
    text = text.substr(0, 1);
    const bool wide = Pick(0, 1) == 1;
    Log(std::string("highlight \"") + UTF8Encode(text) + "\"" + (wide ? " in the grid" : " in a column"));
    const TState before = Read();
    if (wide)
      G->HighlightInGrid(false, Pick(0, 1) == 1, text);
    else
      G->HighlightInColumn(false, Pick(0, 1) == 1, text, d);
    // A column hidden while marked comes back with its marks taken off too.
    // Only with the grid's marks: hiding a column renumbers the shown columns that a column's
    // marks are taken off by.
    const bool hide = wide && !Grouped() && Pick(0, 2) == 0 && G->ColCount() > 2;
    const int hidden = hide ? G->GetRealCol(SomeDataCol()) : -1;
    if (hide) G->HideColumn(hidden);
    if (wide)
      G->UnHighlightInGrid(false);
    else
      G->UnHighlightInColumn(false, d);
    if (hide) G->UnHideColumn(hidden);
    ExpectSame(before, "un-highlight after highlight");
  }

  void FooterOnOff() {
    if (Grouped()) return;
    TFloatingFooter* footer = G->FloatingFooter();
    const bool on = !footer->Visible();
    Log(std::string("floating footer ") + (on ? "on" : "off"));
    // The footer takes the grid's last row: a row of its own is added for it first, and goes
    // with it.
    footer->SetFooterStyle(TFooterStyle::fsFixedLastRow);
    if (on) {
      G->SetRowCount(G->RowCount() + 1);
      footer->SetVisible(true);
      G->SetGridCell(0, G->RowCount() - 1, u"footer");
    } else {
      footer->SetVisible(false);
      G->SetRowCount(G->RowCount() - 1);
    }
    ExpectViewKept("footer on or off");
  }

  void ColumnState() {
    if (G->GetHiddenColCount()) return;
    Log("column positions saved, a column moved, positions loaded");
    // A file of the walk's own, kept apart by the process.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("grid-walk-" + std::to_string(getpid()) + ".ini")).string();
    G->ColumnSize()->SetLocation(TColumnSizeLocation::clIniFile);
    G->ColumnSize()->SetKey(UTF8ToString(file));
    G->ColumnSize()->SetSection(u"walk");
    const TState before = Read();
    G->SaveColPositions();
    const int from = SomeDataCol(), to = SomeDataCol();
    if (from >= 0 && to >= 0 && from != to) static_cast<TStringGrid*>(G)->MoveColumn(from, to);
    G->LoadColPositions();
    ExpectViewKept("load column positions");
    const TState after = Read();
    std::filesystem::remove(file);
    if (after.ColOrder != before.ColOrder) Fail("loaded column positions give another column order");
  }

  void FollowSelection() {
    if (!FPeer) return;
    const int r = SomeRow(), d = SomeDataCol();
    if (r < 0 || d < 0) return;
    TZozIvozedOrer* from = Pick(0, 1) ? FPeer : G;
    TZozIvozedOrer* to = from == G ? FPeer : G;
    Log("select (" + std::to_string(d) + ", " + std::to_string(r) + ")" + (from == FPeer ? " in the peer" : ""));
    if (r >= from->RowCount() || d >= from->ColCount()) return;
    // The following grid keeps in step with the current cell's setters (as the keys and the
    // mouse move it), not with a selection set as a whole.
    from->SetCol(d);
    from->SetRow(r);
    if (from->SyncGrid()->SelectionRow() && r < to->RowCount() && to->Row() != r)
      Fail("the following grid's row is " + std::to_string(to->Row()) + ", not " + std::to_string(r));
    ExpectViewKept("select in a synchronised grid");
  }

  void Scroll() {
    const int top = Pick(G->FixedRows(), std::max(G->RowCount() - 1, G->FixedRows()));
    Log("scroll to top row " + std::to_string(top));
    G->SetTopRow(top);
    ExpectViewKept("scroll");
  }

  void DisplayHook() {
    FHook = !FHook;
    Log(std::string("display hook ") + (FHook ? "on" : "off"));
    if (FHook)
      G->OnGetDisplText = [](TObject*, int, int, String& value) { value = u"[" + value + u"]"; };
    else
      G->OnGetDisplText = nullptr;
    ExpectViewKept("display hook");
  }

  // A view left on for the next steps: hidden rows, a contracted node or a filter.
  void LeaveSomethingOn() {
    switch (Pick(0, 2)) {
      case 0: HideAndShowRows(); break;
      case 1: NodeContractExpand(); break;
      default: FilterOnAndOff(); break;
    }
  }

  void ShowEverything() {
    Log("show everything");
    Normalise();
    ExpectViewKept("show everything");
  }

  void Normalise() {
    if (Grouped()) UngroupRows();
    G->SetFilterActive(false);
    G->ExpandAll();
    G->UnHideRowsAll();
    G->UnHideColumnsAll();
    if (G->FixedRows() == 0 && G->RowCount() > 1) G->SetFixedRows(1);
  }

  // --- the checks -------------------------------------------------------------------------------

  void CheckAll() {
    if (FFailed) return;
    for (const std::string& fault : AdvGridCheck::GridInvariantFaults(*G)) Fail("grid invariant: " + fault);
    if (FPeer)
      for (const std::string& fault : AdvGridCheck::GridInvariantFaults(*FPeer)) Fail("peer invariant: " + fault);
    if (FFailed) return;
    const TState now = Read();
    std::map<TKey, String> expected = FModel;
    if (Grouped())
      for (auto it = expected.begin(); it != expected.end();)
        it = it->first.second == FGroupedColumn ? expected.erase(it) : std::next(it);
    if (now.Cells != expected) Fail("stored texts differ from the model" + Diff(expected, now.Cells));
    if (G->FloatingFooter()->Visible() && G->FixedFooters() > 0) {
      const String last = G->GetGridCell(0, G->RowCount() - 1);
      if (last != u"footer") Fail("the footer row holds \"" + UTF8Encode(last) + "\", not the footer");
    }
  }

  void ExpectViewKept(const std::string& what) {
    if (FFailed) return;
    CheckAll();
    if (FFailed) Fail("after " + what);
  }

  void ExpectSame(const TState& before, const std::string& what) {
    if (FFailed) return;
    const TState after = Read();
    if (after.RowOrder != before.RowOrder) Fail(what + ": the row order differs");
    if (after.HiddenRows != before.HiddenRows) Fail(what + ": the hidden rows differ");
    if (after.ColOrder != before.ColOrder || after.HiddenCols != before.HiddenCols) Fail(what + ": the columns differ");
    if (after.Cells != before.Cells) Fail(what + ": stored texts differ" + Diff(before.Cells, after.Cells));
    CheckAll();
  }

  // The stored texts of every data row (hidden or not) in every data column (hidden or not).
  TState Read() const {
    TState s;
    const int allCols = G->AllColCount();
    for (int c = 1; c < allCols; ++c) {
      const String name = G->GetGridCell(c, 0);
      s.ColOrder.push_back(name);
      if (G->IsHiddenColumn(c)) s.HiddenCols.insert(name);
    }
    const int footers = G->FixedFooters();
    const int lastReal = G->AllRowCount() - footers - 1;
    for (int real = G->FixedRows(); real <= lastReal; ++real) {
      TGridItem* item = G->HiddenRows().Find(real);
      auto text = [&](int c) -> String {
        if (item) return c < item->Items()->Count() ? item->Items()->Strings(c) : String();
        return G->GetGridCell(c, G->DisplRowIndex(real));
      };
      const String name = text(0);
      if (!IsRowName(name)) continue;  // a group's header or summary row
      s.RowOrder.push_back(name);
      if (item) s.HiddenRows.insert(name);
      for (int c = 1; c < allCols; ++c) {
        const String& col = s.ColOrder[static_cast<size_t>(c - 1)];
        if (!col.empty()) s.Cells[{name, col}] = text(c);
      }
    }
    return s;
  }

  static std::string Diff(const std::map<TKey, String>& a, const std::map<TKey, String>& b) {
    std::string out;
    int shown = 0;
    for (const auto& [key, text] : a) {
      auto it = b.find(key);
      if (it != b.end() && it->second == text) continue;
      if (++shown > 4) break;
      out += "\n    " + UTF8Encode(key.first) + "/" + UTF8Encode(key.second) + ": \"" + UTF8Encode(text) +
             "\" became " + (it == b.end() ? std::string("nothing") : "\"" + UTF8Encode(it->second) + "\"");
    }
    for (const auto& [key, text] : b)
      if (!a.count(key) && ++shown <= 4)
        out += "\n    " + UTF8Encode(key.first) + "/" + UTF8Encode(key.second) + ": new \"" + UTF8Encode(text) + "\"";
    return out;
  }

  // --- places ---------------------------------------------------------------------------------

  bool Grouped() const { return !FGroupedColumn.empty(); }
  int LastDataRow() const { return G->RowCount() - G->FixedFooters() - 1; }
  int DataRows() const { return static_cast<int>(Read().RowOrder.size()); }
  bool AnyNode() const { return G->NodeRowCount() > 0; }
  // A shown data row, or -1.
  int SomeRow() {
    std::vector<int> rows;
    for (int r = G->FixedRows(); r <= LastDataRow(); ++r)
      if (IsRowName(G->GetGridCell(0, r))) rows.push_back(r);
    return rows.empty() ? -1 : rows[static_cast<size_t>(Pick(0, static_cast<int>(rows.size()) - 1))];
  }
  int SomeDataCol() { return G->ColCount() > G->FixedCols() ? Pick(G->FixedCols(), G->ColCount() - 1) : -1; }
  String RowNameAt(int displRow) const { return G->GetGridCell(0, displRow); }
  String ColNameAtReal(int real) const { return G->GetGridCell(real, 0); }
  std::vector<String> ColOrderNow() const { return Read().ColOrder; }
  int RealColOf(const String& name) const {
    for (int c = 1; c < G->AllColCount(); ++c)
      if (G->GetGridCell(c, 0) == name) return c;
    return -1;
  }
  // What a copy takes: the texts as the cells show them (a display hook may supply a cell's
  // content); as text also a check box's checked or unchecked text for an empty cell.
  std::vector<std::vector<String>> Block(int left, int top, int right, int bottom, bool own) const {
    std::vector<std::vector<String>> out;
    for (int r = top; r <= bottom; ++r) {
      out.emplace_back();
      for (int d = left; d <= right; ++d) {
        String text;
        if (own)
          text = G->GetCellText(G->GetRealCol(d), r);
        else
          G->SaveCell(G->GetRealCol(d), r, text);
        out.back().push_back(text);
      }
    }
    return out;
  }

  static String RowName(int n) { return u"#" + UTF8ToString(std::to_string(n)); }
  static String ColName(int n) { return u"C" + UTF8ToString(std::to_string(n)); }
  static bool IsRowName(const String& s) { return s.size() > 1 && s[0] == u'#'; }
  String SomeText() {
    static const String texts[] = {u"", u"а", u"Б", u"a", u"ab", u"1", u"10", u"2.5", u"ж x", u"<b>a</b>"};
    return texts[Pick(0, 9)];
  }

  int Pick(int lo, int hi) { return hi <= lo ? lo : FPick(lo, hi); }
  void Log(const std::string& line) { FLog.push_back(line); }
  void Fail(const std::string& what) {
    if (FFailed) return;
    FFailed = true;
    FFail(what + LogText());
  }

  TZozIvozedOrer* G;
  TZozIvozedOrer* FPeer;
  std::function<int(int, int)> FPick;
  std::function<void(const std::string&)> FFail;
  std::map<TKey, String> FModel;
  TState FBeforeGroup;
  String FGroupedColumn;
  bool FHook = false;
  bool FSortLeft = false;  // a sort left on: an unsort goes back further than the next sort
  int FNextRow = 1, FNextCol = 1;
  bool FFailed = false;
  std::vector<std::string> FLog;
};

}  // namespace gridwalk
