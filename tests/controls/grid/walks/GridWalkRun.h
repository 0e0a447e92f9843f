// A random walk through the string grid's operations, played against one another: rows and
// columns inserted, removed, hidden, shown and moved; cells written, merged and split; sorts,
// filters, nodes, grouping and sub-grouping (with columns hidden, cells written and pasted and
// sorts inside the groups meanwhile), check boxes, highlights under display hooks that show
// different texts alike, the clipboard with and without the floating footer, the column state,
// right presses, the Delete, Insert, Home and End keys under every footer style, a validation
// whose handler raises, cell controls on removed rows, a second grid that follows this one and
// a chain of three grids. The choices come from a callback, so that the unit tests drive
// it from seeded generators and the fuzz target from its input.
//
// After every step the grid's own checker holds and a small model of its own holds what the
// operations promise. Every data row carries its name in column 0 and every column its name in
// the header row, so the model keys each stored text by row and column name, whatever order the
// grid shows them in. The model reckons each operation's result from its own texts, never from
// what the grid shows after it:
// - a view operation (hide, show, sort, unsort, filter, group, ungroup, contract, expand,
//   highlight, un-highlight, a scroll, a right press) changes no stored text of a data row;
// - a sort orders the rows it sorts by its key, stably: the sort column's texts (as shown, with
//   the display hook), ties passed on to the columns to its right;
// - a filter shows exactly the shown rows whose tested text matches;
// - a grouping puts a header row before each run of equal values of the grouped column (in the
//   order its sort gives), holding the value and spanning its members; a sub-grouping does the
//   same inside each group for the runs of the shown texts of its column; taking either away
//   puts every stored text back in its own column, and the columns back in their real order;
// - undone at once, a view operation gives back what it promises: show after hide, unsort after
//   sort, un-highlight after highlight the stored texts, the row order and the hidden rows;
// - a highlight marks the cells of its column (or of every column) in shown rows whose shown
//   text holds the text, around each occurrence, and no other cell;
// - the Delete key takes the focused record and nothing else, the Insert key adds one empty
//   row, also with nodes, hidden rows and a filter about;
// - End over rows (Ctrl+End, End with heFirstLastRow or heFirstLastCell) reaches the last row a
//   footer leaves focusable, whatever the footer's style;
// - a right press focuses the cell under the pointer and flags the record under it;
// - a row move, a column move, the current row and the scroll reach the end of a chain of grids;
// - an edit changes the one cell it names, a paste the cells of its block, and a row a paste
//   adds holds the block's texts and nothing else;
// - the footer row stays the last row, holds no data row and keeps its texts when the footer is
//   switched off and on again;
// - the model decides which records HideRows hides (the real range's, hidden ones among them,
//   and no other), where an inserted row stands (the display row named, or the real row through
//   the nodes) and the order a row move leaves (the moved row taken out and put in at the
//   target), and checks each against the grid;
// - what a record keeps beside its cells goes with that record through every step: the records
//   flagged persistently (by the Space key or the program) stay flagged and no other (a plain
//   arrow clears them all; Home or End over rows leaves only the record reached flagged, to a
//   cell or in the row leaves them all; Ctrl with Home or End flags the record reached; the
//   Delete key takes its record's flag along, the Insert key flags nothing); a control left in a
//   record's cell stays on that record's row through every step that follows and leaves the
//   screen with its record; the texts a grouping or sub-grouping takes from its records come
//   back to each record, also when records were hidden, shown, deleted, inserted, filtered or
//   sorted inside the groups meanwhile; a key on a group's header row is refused and changes
//   nothing; a header or summary row hidden while grouped goes with the ungroup, which leaves
//   only records and no node;
// - a lower row count takes the records past it (hidden ones among or after them too) with
//   their flags and controls, and the rows a raised count brings are empty and unflagged; a
//   lower column count takes the last columns' texts from shown and hidden rows alike, and the
//   columns a raised count brings are empty;
// - an editor open with a typed text while the program inserts or removes rows is ended by the
//   call, and the text reaches the record it was typed into;
// - a record's marks go with it through every step and a row that comes in new carries none:
//   modified (set by the program, or by an edit that ends with a changed text), disabled, its
//   disjunct cells (each on the column it was listed in, through hiding, showing and moves; a
//   column cut or grouped takes its cells away), and a node the walk left contracted (outside a
//   grouping a node row is a record); each is compared on every shown record after every step,
//   a hidden record's once it is shown again;
// - a grouping made with records hidden puts each hidden record in the group of its key, among
//   that group's records by where it stood, or in a group of its own (one per key) after the
//   groups that start before it when no shown record has its key; a sub-grouping puts it in the
//   sub-group of its sub-key, never before that sub-group's first shown record; the model
//   decides each place from its own texts, and the ungroup leaves the records in that order;
// - the grouping's order is the model's: its sort by the model's texts (by plain texts where
//   automatic styles give the keys no order of their own), a record the Insert key adds stands
//   before the focused one, a sort inside the groups reorders each group's shown records among
//   themselves, a hidden record keeping its place; the ungroup leaves every record, hidden ones
//   too, in that order;
// - in the disjunct row mode every left release, one in the header row that sized a column too,
//   adds the records of the selection's rows to the flagged ones, and so does a row set by the
//   program or by a grid this one follows (SetRow; SetCol flags nothing);
// - a range left merged stays on its record over its columns through every step that follows
//   (rows inserted, removed, hidden, shown, moved, filtered, the keys, flags, check boxes), and
//   no other range appears on a record; a step that takes a range's columns apart splits it,
//   each cell keeping its text;
// - the check boxes the walk put in records' cells stay with their records, checked as the
//   model says: a toggle by the program or a click (an Enter advance that reaches a box clicks
//   it) flips the box, and with the grouping's auto-check on a node's box gives its state to
//   the boxes of every row its span covers; a grouping takes the grouped column's boxes away,
//   and a cut with records flagged those of the rows it clears, hidden columns too (otherwise a
//   cut's or a paste's effect on the shown boxes is taken as it comes); a covered cell of a
//   merged range reads as its base, a hidden one is compared once shown;
// - an arrow leaving a merged range sideways (a column of the range hidden, read from the left or
//   from the right) lands on the first shown column past the range in its direction.
//
// - with records flagged persistently: a copy as text takes the flagged rows (every column
//   between the fixed ones) in place of the selection, and a cut clears those rows whole (the
//   walk names each again, as a program keeps its key column) and leaves the selection; a right
//   press flags the record under it in place of the others; Enter in an editor flags the record
//   the advance reached and no other; the Delete and Insert keys leave the other records'
//   flags as they were; a click on a group's header under AutoSelectGroup flags
//   that group's shown records and no other; row 0's check box (HotmailRowSelect) is checked
//   when every shown record is flagged, grey when some are, empty when none;
// - a sort, a filter, rows hidden and shown and a grouping that meet an editor open with a
//   typed text end the edit first: the text reaches the record it was typed into (a row move
//   too).
//
// Combinations the walk does not reach, and why:
// - a sort with records flagged, without Navigation.MoveRowOnSort: the flags then stay at their
//   places by design; the walk flags records with it on;
// - grouped, the model reckons with what a person sees there: expanding a group (one or all)
//   shows every record in it, also one hidden in it before; sub-grouped, a record's cell of the
//   sub-grouped column is empty (its text stands in the sub-header), so a highlight leaves it
//   unmarked, a sort inside the groups finds the records alike there, a copy of it gives the
//   empty cell's text and no filter tests it; with a group's header hidden the walk reads the
//   groups by their shown headers, so a sort inside the groups is then checked only by texts;
// - a sort inside nodes with an open-ended node about: the walk's reckoning of the blocks takes
//   spans, and an open-ended node's block is the rows up to the next node; such a node is made
//   only where no node follows it;
// - while grouped only the grouped steps run (the table's "grouped:" rows: records put in and
//   taken away by the keys, hidden, pasted, filtered and sorted inside the groups, headers
//   hidden, contract and expand, ungroup) and those that write, mark, flag or scroll cells: the
//   models of the other steps reckon every row as a record, and a grouping's header and summary
//   rows are not;
// - a contracted group under another step: each grouped contract is expanded again within its
//   step (the expand checked against the state before), so no step starts on one; a grouping is
//   made over a grid without nodes of its own (its header rows are its nodes, each with a span),
//   so no grouped step runs with an open-ended node; a filter while grouped is taken off within
//   its step;
// - a grouping made with nodes or under a filter: the grouping's model puts every record under
//   a header, which filtered records and a node's block are not; nor with every record hidden
//   (nothing to group), nor with a range left on a hidden record (it would come back while
//   grouped, where the grouped steps read each cell on its own);
// - rows removed keeping hidden ones, and nodes added, with a node row hidden itself: a hidden
//   row's node and span are out of the walk's sight (it reads nodes by display row);
// - cell controls left in cells sit in a record's first shown column and are checked by row
//   only: a column move or a grouping's column taken out may move them to another column;
// - a lower column count with one of the cut columns hidden: the count names shown columns and
//   the cut takes the last real ones, so the hidden count would no longer match: no call a
//   program makes; and under a filter, whose column may be among the cut;
// - an editor open under the steps that neither move, hide nor group rows (a column step, the
//   keys, the clipboard), and under any grouped step: those calls keep an open editor by design
//   or the key walk follows it; the walk opens one around the program's InsertRows and
//   RemoveRows and before a sort, a filter, rows hidden and a grouping;
// - a row move or a sort while highlighted with nodes about: both move whole rows, which would
//   carry node rows away from their children (the sort inside the nodes is the sort step's);
// - a column move (and the column state's move) with columns hidden: the walk picks columns by
//   display place, and with columns hidden the move's indexes name other columns than it means;
// - a filter over a filter: the step sets its filter afresh and reckons from every shown row;
// - grouped, the Delete and Insert keys and the paste with records flagged: switched off before
//   them (the keys' flag rules are the key walk's ground; a copy as text would take the flagged
//   rows whole, and the grouped paste reckons with one cell); a click on a
//   sub-header under AutoSelectGroup (the walk clicks a group's header only while not
//   sub-grouped: which records a sub-header spans is read from the grid, not reckoned);
// - right to left outside the mouse-sizing and merge steps, which put the reading direction back
//   at their end: every other model reads places by display column alike either way;
// - the modified marks a paste, a cut or a check box's key or click set: only with ShowModified
//   on, which the walk leaves off (the mark an edit sets is the same call, and reckoned with);
// - disjunct cells by the mouse and the keys: listed only with DisjunctCellSelect on, where a
//   press or a plain move key starts the list over; the program lists them, and the records
//   carry what it listed;
// - a node's span by record: it counts real rows, positional by design, and the walk reads it
//   from the grid (where a node may go, what a sort inside it reorders, which contracted node
//   an insert through the nodes opens); its contracted state is the model's, and rows shown
//   again open a node whose first row comes back with them; an open-ended node with no hidden
//   row right below it has nothing to contract, and the model forgets its state until the walk
//   contracts or expands it again (rows added, removed or shown after it, the footer row too,
//   leave it either way);
// - a range left merged (one record, two or three columns) under a highlight, a copy or paste,
//   a filter and a sort: their models read each cell on its own and do not reckon with what a
//   range does to its covered cells (what they show, what a paste or a search skips), so the
//   ranges on shown records are split before them; a range on a hidden record stays. The
//   ranges are one record high, so no reorder of rows separates a range's rows.

#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Data.h"
#include "controls/grid/core/FilterTypes.h"
#include "controls/grid/core/FloatingFooter.h"
#include "controls/grid/core/Options.h"
#include "controls/grid/core/SortTypes.h"
#include "controls/grid/core/Check.h"
#include "controls/grid/base/Lists.h"
#include "controls/grid/core/GridSettings.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win/Messages.h"
#include "platform/win/WinDefs.h"
#include "tests/controls/grid/walks/GridWalkGroups.h"
#include "tests/controls/grid/walks/GridWalkMarks.h"

namespace gridwalk {

// Step families held back until the grid's mend for what they find lands; each is switched on
// with its mend.
// The Delete key with hidden rows (contracted nodes, a filter) about.
constexpr bool kDeleteKeyAmongHiddenRows = true;
// The Insert key with hidden rows about.
constexpr bool kInsertKeyAmongHiddenRows = true;
// A row inserted by the program through the nodes (InsertRowAt, the call the key makes) with
// hidden rows about.
constexpr bool kInsertThroughNodesAmongHiddenRows = true;
// A column hidden or shown while grouped or sub-grouped.
constexpr bool kColumnsHiddenWhileGrouped = true;
// A row inserted through the nodes (InsertRowAt called by the program, not the key, which
// switches the filter off first) while a filter hides some of a node's children.
constexpr bool kInsertThroughNodesFiltered = true;
// A node row hidden on its own (HideRows over it), its children shown.
constexpr bool kHiddenNodeRows = true;
// A display hook that shows different texts alike.
constexpr bool kHookShowingTextsAlike = true;
// Cell controls on rows that a removal keeping hidden rows takes away.
constexpr bool kCellControlsOfRemovedRows = true;
// Home and End (with Ctrl too) under every HomeEndKey setting and every footer style.
constexpr bool kHomeEndUnderFooters = true;
// Grouped, the Delete and Insert keys on records and records hidden.
constexpr bool kRecordStepsWhileGrouped = true;
// A sub-grouping left on for the steps that follow.
constexpr bool kSubGroupingLeftOn = true;
// Open-ended nodes (span 0) among the walk's nodes.
constexpr bool kOpenEndedNodes = true;
// Row moves (MoveRow, MoveRows) with records flagged persistently: the flags go with their
// records.
constexpr bool kFlagsThroughRowMoves = true;
// The same through the base grid's MoveRow (a program holding the grid as a TStringGrid).
constexpr bool kFlagsThroughBaseGridMoveRow = true;
// Sorts and unsorts (MoveRowOnSort on) with records flagged persistently.
constexpr bool kFlagsThroughSorts = true;
// A value validated while a handler raises.
constexpr bool kValidationHandlerRaising = true;
// A header border dragged or double-clicked by the mouse in either reading direction.
constexpr bool kMouseSizingBothDirections = true;

class TGridWalk {
 public:
  // pick(lo, hi): a number in lo..hi; fail(message): a broken rule (the walk stops).
  TGridWalk(TZozIvozedOrer* grid, TZozIvozedOrer* peer, std::function<int(int, int)> pick,
            std::function<void(const std::string&)> fail)
      : G(grid), FPeer(peer), FPick(std::move(pick)), FFail(std::move(fail)) {}
  // The controls the walk left in cells leave the grid's list before they go.
  ~TGridWalk() {
    for (TKeptControl& kept : FControls) TakeOutOfList(kept.Box.get());
  }
  TGridWalk(const TGridWalk&) = delete;
  TGridWalk& operator=(const TGridWalk&) = delete;

  void Run(int steps) {
    Start();
    for (int step = 0; step < steps && !FFailed; ++step) {
      Step();
      if (std::getenv("GRID_WALK_DUMP")) DebugDump();
      if (!FFailed) CheckAll();
    }
    // Whatever the walk left on, everything put back gives a grid that holds the model.
    if (!FFailed) {
      LogAside("end: everything shown");
      Normalise();
      CheckAll();
    }
  }

  bool Failed() const { return FFailed; }
  // With GRID_WALK_DUMP set, every row after each step (real row, hidden, node and its state
  // and span, the cells) and the nodes the model holds contracted: to read a failing seed.
  void DebugDump() const {
    std::string out = "DUMP after: " + (FLog.empty() ? std::string() : FLog.back()) + "\n";
    const int allCols = G->AllColCount();
    for (int real = 0; real < G->AllRowCount(); ++real) {
      TGridItem* item = G->HiddenRows().Find(real);
      out += "  r" + std::to_string(real) + (item ? " H" : "  ");
      const int d = item ? -1 : G->DisplRowIndex(real);
      if (d >= 0) out += std::string(G->IsNode(d) ? (G->GetNodeState(d) ? " C" : " N") + std::to_string(G->GetNodeSpan(d)) : "  ") + (G->IsSummaryRow(d) ? "S" : " ");
      for (int c = 0; c < allCols; ++c) {
        String t = item ? (c < item->Items()->Count() ? item->Items()->Strings(c) : String()) : G->GetGridCell(c, d);
        out += " |" + UTF8Encode(t);
      }
      out += "\n";
    }
    out += "  contracted:";
    for (const String& n : FContracted) out += " " + UTF8Encode(n);
    std::fprintf(stderr, "%s\n", out.c_str());
  }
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
    // The clipboard is the process's: what an earlier walk left there would reach this walk's
    // pastes, so that a seed walked alone and the same seed walked in a range differ.
    Clipboard()->Open();
    Clipboard()->Clear();
    Clipboard()->Close();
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
    // A step is counted where it reaches the grid; one that returned before is not carried on.
    FPendingStep = nullptr;
    // With no other row shown (all filtered or hidden, the rest removed) the grid had to give up
    // its fixed row: row 0 is then an ordinary row, and a row inserted at the first scrollable
    // row would go above the column names. The walk shows everything and fixes the header again.
    if (G->FixedRows() == 0) {
      LogAside("the header row is no longer fixed: everything shown, the header fixed again");
      Normalise();
      ExpectViewKept("the header fixed again");
      return;
    }
    if (Grouped()) {
      GroupedStep();
      return;
    }
    const int choice = Pick(0, 34);
    // A step that moves the focus by keys or the mouse, or moves rows, switches record flags off.
    const bool keepsFlags = kKeepsFlags[choice] || (choice == 6 && kFlagsThroughRowMoves) ||
                            (choice == 9 && kFlagsThroughSorts);
    if (FFlagsOn && !keepsFlags) FlagsOff();
    // The models of a highlight, a copy or paste, a filter (the view left on too), a sort and a
    // grouping (its sort, and the grouped steps after it) read each cell on its own: the ranges
    // on shown records are split before them.
    if (!FRanges.empty()) {
      const bool blind = choice == 9 || choice == 10 || choice == 12 || choice == 14 || choice == 15 ||
                         choice == 21 || choice == 25;
      if (blind) {
        LogAside("the merged ranges on shown records split");
        SplitKeptRanges();
        ExpectViewKept("the merged ranges split");
      }
    }
    // The steps that move, hide or group rows meet now and then an editor left open with a
    // typed text: their first call ends the edit, and the text reaches its own record.
    const bool endsAnEdit =
        choice == 4 || choice == 6 || choice == 9 || choice == 10 || choice == 12;
    const TOpenEdit edit = endsAnEdit ? OpenEditorSometimes() : TOpenEdit{};
    // The model holds the edit's end from here on: the step's own checks may come before its end.
    const bool wasModified = edit.Open && FModified.count(edit.Row) > 0;
    if (edit.Open) {
      FModel[{edit.Row, edit.Column}] = edit.Text;
      FModified.insert(edit.Row);
    }
    FReached = false;
    NoteStep(kStepNames[choice]);
    struct TAfter {
      TGridWalk* Walk;
      const TOpenEdit& Edit;
      const char* Step;
      bool WasModified;
      ~TAfter() { Walk->EditAfterStep(Edit, Step, WasModified); }
    } after{this, edit, kStepNames[choice], wasModified};
    switch (choice) {
      case 0: case 1: WriteCell(); break;
      case 2: InsertRow(); break;
      case 3: Pick(0, 2) == 0 ? RemoveRowsKeepingHidden() : RemoveRow(); break;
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
      case 23: RightPress(); break;
      case 24: ChainOfThree(); break;
      case 25: SortWhileHighlighted(); break;
      case 26: DeleteOrInsertKey(); break;
      case 27: ValidateWithRaisingHandler(); break;
      case 28: HomeEndKeys(); break;
      case 29: SizeColumnByMouse(); break;
      case 30: FlagRecords(); break;
      case 31: Pick(0, 1) == 0 ? PlaceKeptControl() : CountsDownAndUp(); break;
      case 32: MarkRecord(); break;
      case 33: EnterAdvance(); break;
      default: RowCheckBoxOfTheHeader(); break;
    }
  }

  // The names of Step's choices for the table of steps against grid states, and whether the
  // choice keeps record flags on.
  static constexpr const char* kStepNames[35] = {
      "write cell", "write cell", "insert row", "remove rows", "hide/show rows", "hide/show column",
      "move row", "move column", "merge/split", "sort/unsort", "filter", "node", "group",
      "check box", "highlight", "copy/paste", "footer", "column state", "follow selection",
      "scroll", "display hook", "leave view on", "show everything", "right press",
      "chain of three", "sort highlighted", "Delete/Insert key", "validate raising",
      "Home/End keys", "size column by mouse", "flag records", "control/row count", "mark record",
      "Enter advance", "row 0 check box"};
  static constexpr bool kKeepsFlags[35] = {
      true, true, true, true, true, true, false, true, true, false, true, true, true,
      true, true, true, true, true, true, true, true, true, true, true,
      true, true, true, true, true, true, true, true, true, true, true};

  void GroupedStep() {
    int choice = Pick(0, 16);
    if (!kRecordStepsWhileGrouped && (choice == 11 || choice == 12)) choice = 10;
    // The keys act on flagged rows by rules of their own, and a copy as text takes the flagged
    // rows whole, past the one cell the grouped paste reckons with: flags off before them.
    if (FFlagsOn && (choice == 9 || choice == 10 || choice == 11)) FlagsOff();
    NoteStep(kGroupedStepNames[choice]);
    switch (choice) {
      case 0: case 1: {
        // A header or sub-header row: the nodes of a grouping are the rows without a name.
        std::vector<int> nodes;
        for (int k = G->FixedRows(); k <= LastDataRow(); ++k)
          if (G->IsNode(k)) nodes.push_back(k);
        if (nodes.empty()) return;
        const int r = nodes[static_cast<size_t>(Pick(0, static_cast<int>(nodes.size()) - 1))];
        Log("grouped: contract and expand row " + std::to_string(r));
        const TState before = Read();
        // Expanding shows the rows the contraction hid: a record hidden in the block before
        // stays hidden.
        const int real = G->RealRowIndex(r);
        G->ContractNode(real);
        ExpectViewKept("contract a group");
        G->ExpandNode(real);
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
        // Expanding every group shows every record in it, also one hidden in it before; the
        // records keep the grouping's order.
        break;
      }
      case 3: CheckBoxes(); break;
      case 4: HighlightAndBack(); break;
      case 5: Scroll(); break;
      case 6: HideOrShowColumnGrouped(); break;
      case 7: WriteCell(); break;
      case 8: SortInsideGroups(); break;
      case 9: PasteOneCell(); break;
      case 10: KeyOnGroupRow(); break;
      case 11: KeyOnGroupedRecord(); break;
      case 12: HideRecordsGrouped(); break;
      case 13: FlagRecords(); break;
      case 14: FilterOnAndOff(false); break;
      case 15: UngroupRows(); break;
      default: ClickGroupHeader(); break;
    }
  }
  static constexpr const char* kGroupedStepNames[17] = {
      "grouped: contract/expand", "grouped: contract/expand", "grouped: contract/expand all",
      "check box", "highlight", "scroll", "grouped: hide/show column", "write cell",
      "grouped: sort inside", "grouped: paste", "grouped: key on header",
      "grouped: Delete/Insert key", "grouped: hide records", "flag records", "grouped: filter", "ungroup",
      "grouped: click header"};

  // Grouped, with records flagged persistently, a click on a group's header row under
  // AutoSelectGroup: the press starts the flags afresh and the release flags the group's shown
  // records and no other, also with some of them hidden. The header row's own flag is the
  // click's and no record's: the program takes it off again.
  void ClickGroupHeader() {
    // With a header hidden the shown header above a record may be another group's.
    if (!FFlagsOn || !FSubGroupedColumn.empty() || GroupRowHidden()) return;
    const int r = SomeRow();
    if (r < 0) return;
    int header = r;
    while (header >= G->FixedRows() && IsRowName(RowNameAt(header))) --header;
    if (header < G->FixedRows() || !G->IsNode(header) || G->GetNodeState(header)) return;
    const int d = std::max(G->FixedCols(), 1);
    // A click on a check box toggles the box and selects nothing.
    if (d >= G->ColCount() || G->HasCheckBox(G->GetRealCol(d), header)) return;
    // Focused first, so that the grid brings the row into view by its own rule (a row under a
    // footer kept at the bottom scrolls up): a press that scrolled would be let go over another
    // row. The press starts the flags afresh anyway.
    G->FocusCell(d, header);
    const TRect rect = G->CellRect(d, header);
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
    // The group's records by the model: the run of the picked record's key around it in the
    // grouping's order (a sort by shown texts may leave two runs of one stored key, each a group
    // of its own), those of them shown.
    const String key = ModelText(RowNameAt(r), FGroupedColumn);
    const auto picked = std::find(FGroupOrder.begin(), FGroupOrder.end(), RowNameAt(r));
    if (picked == FGroupOrder.end()) return;
    auto first = picked, last = picked + 1;
    while (first != FGroupOrder.begin() && ModelText(*(first - 1), FGroupedColumn) == key) --first;
    while (last != FGroupOrder.end() && ModelText(*last, FGroupedColumn) == key) ++last;
    const std::vector<String> shownRows = ShownRows();
    std::set<String> group;
    for (auto it = first; it != last; ++it)
      if (std::find(shownRows.begin(), shownRows.end(), *it) != shownRows.end()) group.insert(*it);
    Log("grouped: click on the header row " + std::to_string(header) + " of " + UTF8Encode(RowNameAt(r)) +
        "'s group" + (G->HiddenRows().Count() ? ", with rows hidden" : ""));
    G->Grouping()->SetAutoSelectGroup(true);
    const int x = (rect.Left + rect.Right) / 2, y = (rect.Top + rect.Bottom) / 2;
    const LPARAM at = MAKELPARAM(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    G->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    G->Perform(WM_LBUTTONUP, 0, at);
    G->Grouping()->SetAutoSelectGroup(false);
    for (int k = 1; k < G->AllRowCount(); ++k)
      if (!IsRowName(RowNameAtReal(k)) && G->RowSelectFlag(k) && G->HiddenRows().Find(k) == nullptr &&
          G->IsNode(G->DisplRowIndex(k)))
        G->SetRowSelect(k, false);
    FFlagged = group;
    ExpectViewKept("grouped: a click on a group's header");
  }

  // Grouped, the Delete or Insert key on a header or summary row: refused, nothing changes.
  void KeyOnGroupRow() {
    std::vector<int> rows;
    for (int k = G->FixedRows(); k <= LastDataRow(); ++k)
      if (!IsRowName(RowNameAt(k)) && (G->IsNode(k) || G->IsSummaryRow(k))) rows.push_back(k);
    if (rows.empty()) return;
    const int r = rows[static_cast<size_t>(Pick(0, static_cast<int>(rows.size()) - 1))];
    const bool insert = Pick(0, 1) == 1;
    G->FocusCell(G->FixedCols(), r);
    G->SetFocus();
    if (!G->Focused()) return;
    Log(std::string("grouped: ") + (insert ? "Insert" : "Delete") + " key on header row " + std::to_string(r));
    const TState before = Read();
    const int rows0 = G->AllRowCount();
    G->Navigation()->SetAllowInsertRow(insert);
    G->Navigation()->SetAllowDeleteRow(!insert);
    PressKey(insert ? VK_INSERT : VK_DELETE);
    G->Navigation()->SetAllowInsertRow(false);
    G->Navigation()->SetAllowDeleteRow(false);
    if (G->AllRowCount() != rows0) Fail("a key on a group's header row changed the rows");
    ExpectSame(before, "a key on a group's header row");
  }

  // Grouped, the Delete or Insert key on a record: Delete takes it, Insert adds a record to its
  // group, which takes the group's key (and the sub-group's shown label) when the grouping goes.
  void KeyOnGroupedRecord() {
    const int r = SomeRow(), d = SomeDataCol();
    if (r < 0 || d < 0) return;
    const bool insert = Pick(0, 1) == 1;
    if (insert ? G->AllRowCount() > 30 : DataRows() < 2) return;
    const String name = RowNameAt(r);
    G->FocusCell(d, r);
    G->SetFocus();
    if (!G->Focused()) return;
    Log(std::string("grouped: ") + (insert ? "Insert" : "Delete") + " key on row " + std::to_string(r) + " (" +
        UTF8Encode(name) + ")" + (G->HiddenRows().Count() ? ", with hidden rows" : ""));
    G->Navigation()->SetAllowInsertRow(insert);
    G->Navigation()->SetAllowDeleteRow(!insert);
    PressKey(insert ? VK_INSERT : VK_DELETE);
    G->Navigation()->SetAllowInsertRow(false);
    G->Navigation()->SetAllowDeleteRow(false);
    const auto at = std::find(FGroupOrder.begin(), FGroupOrder.end(), name);
    if (insert) {
      const String key = ModelText(name, FGroupedColumn);
      // The sub-header's label is the shown text of its records; a record put in under it
      // holds that label already, so it is not passed through the display hook again.
      const String label = FSubGroupedColumn.empty()   ? String()
                           : FSubGroupLabelled.count(name) ? ModelText(name, FSubGroupedColumn)
                                                           : Shown(ModelText(name, FSubGroupedColumn));
      const String added = NameNewRow("grouped: the Insert key");
      if (added.empty()) return;
      FModel[{added, FGroupedColumn}] = key;
      if (!FSubGroupedColumn.empty()) {
        FModel[{added, FSubGroupedColumn}] = label;
        FSubGroupLabelled.insert(added);
      }
      // The new record goes in before the focused one (the key's insert position), in its group.
      FGroupOrder.insert(at, added);
      if (RowNameAt(r) != added)
        Fail("grouped: the Insert key on " + UTF8Encode(name) + " put the new record elsewhere than row " +
             std::to_string(r));
    } else {
      for (auto it = FModel.begin(); it != FModel.end();) it = it->first.first == name ? FModel.erase(it) : std::next(it);
      if (at != FGroupOrder.end()) FGroupOrder.erase(at);
    }
    ExpectViewKept(insert ? "grouped: the Insert key" : "grouped: the Delete key");
  }

  // Grouped, records hidden as a range, shown again now and then: each keeps its key. Now and
  // then a group's header or summary row is hidden instead: the ungroup takes it away all the
  // same, and leaves no row of the grouping behind.
  void HideRecordsGrouped() {
    std::vector<int> groupRows;
    for (int k = G->FixedRows(); k <= LastDataRow(); ++k)
      if (!IsRowName(RowNameAt(k))) groupRows.push_back(k);
    const int a = !groupRows.empty() && Pick(0, 3) == 0
                      ? groupRows[static_cast<size_t>(Pick(0, static_cast<int>(groupRows.size()) - 1))]
                      : SomeRow();
    if (a < 0) return;
    const int realA = G->RealRowIndex(a);
    if (G->HiddenRows().Count() && Pick(0, 1) == 0) {
      Log("grouped: show every hidden row");
      G->UnHideRowsAll();
      NodesOpenedByShownRows();
      ExpectViewKept("grouped: show hidden rows");
      return;
    }
    Log("grouped: hide real row " + std::to_string(realA) + " (" +
        (IsRowName(RowNameAt(a)) ? UTF8Encode(RowNameAt(a)) : G->IsNode(a) ? "a header" : "a summary") + ")");
    G->HideRows(realA, realA);
    ExpectViewKept("grouped: hide a record");
  }

  // Grouped, a column hidden (and now and then one shown again): the ungroup that follows
  // must put the grouped column's values back in their own column with the hidden ones hidden.
  void HideOrShowColumnGrouped() {
    if (!kColumnsHiddenWhileGrouped) return;
    std::vector<int> hidden;
    for (int c = 1; c < G->AllColCount(); ++c)
      if (G->IsHiddenColumn(c)) hidden.push_back(c);
    if (!hidden.empty() && Pick(0, 2) == 0) {
      const int real = hidden[static_cast<size_t>(Pick(0, static_cast<int>(hidden.size()) - 1))];
      Log("grouped: show real column " + std::to_string(real) + " (" + UTF8Encode(ColNameAtReal(real)) + ")");
      G->UnHideColumn(real);
      ExpectViewKept("show a column while grouped");
      return;
    }
    const int d = SomeDataCol();
    if (d < 0 || G->ColCount() < 3) return;
    const int real = G->GetRealCol(d);
    Log("grouped: hide real column " + std::to_string(real) + " (" + UTF8Encode(ColNameAtReal(real)) + ")");
    G->HideColumn(real);
    ExpectViewKept("hide a column while grouped");
  }

  // Whether a group's header or summary row is among the hidden rows.
  bool GroupRowHidden() const {
    for (int i = 0; i < G->HiddenRows().Count(); ++i)
      if (!IsRowName(RowNameAtReal(G->HiddenRows().Items(i)->Idx()))) return true;
    return false;
  }

  // The groups as the grid shows them now: the records under each header row, in order.
  std::vector<std::vector<String>> ShownGroups() const {
    std::vector<std::vector<String>> groups;
    for (int r = G->FixedRows(); r <= LastDataRow(); ++r) {
      const String name = RowNameAt(r);
      if (!IsRowName(name) && G->IsNode(r))
        groups.emplace_back();
      else if (IsRowName(name) && !groups.empty())
        groups.back().push_back(name);
    }
    return groups;
  }

  // Grouped, a sort inside the groups: each group's records in the sort's order, the groups and
  // their headers where they were.
  void SortInsideGroups() {
    const int d = SomeDataCol();
    if (d < 0) return;
    const int real = G->GetRealCol(d);
    DrawSortSettings(real);
    // The order the sort leaves inside each group; a group whose keys have no order of their
    // own under automatic styles is sorted by plain texts instead, so that the model decides it.
    const auto reckon = [&](bool& known) {
      std::vector<String> expected;
      // A hidden header leaves its records under the header before it, as the walk reads them.
      known = !GroupRowHidden();
      for (const std::vector<String>& group : ShownGroups()) {
        const std::optional<std::vector<String>> sorted = SortedRows(group, real);
        known = known && sorted;
        if (sorted) expected.insert(expected.end(), sorted->begin(), sorted->end());
      }
      return expected;
    };
    bool known = false;
    std::vector<String> expected = reckon(known);
    if (!known && !GroupRowHidden()) {
      G->SortSettings()->SetAutoFormat(false);
      expected = reckon(known);
    }
    Log("grouped: sort inside the groups by real column " + std::to_string(real) + SortText());
    const std::vector<String> byRealRow = RecordsByRealRow();
    G->QSortGroup();
    DisjunctCellsStayAtTheirRows(byRealRow);
    ExpectViewKept("sort inside the groups");
    if (known) ExpectShownRows(expected, "sort inside the groups");
    // The sort moves the shown rows among themselves: a hidden record keeps its place in the
    // grouping's order, and the shown ones fill the others in their new order.
    const std::set<String> hidden = Read().HiddenRows;
    const std::vector<String> shown = ShownRows();
    auto next = shown.begin();
    for (String& name : FGroupOrder)
      if (RecordAlive(name) && !hidden.count(name) && next != shown.end()) name = *next++;
    FGroupOrder.insert(FGroupOrder.end(), next, shown.end());
  }

  // One record's cell copied as text and pasted into another record's cell, the walk's rows
  // only (a paste over a header would write the header).
  void PasteOneCell() {
    const int from = SomeRow(), to = SomeRow(), fromCol = SomeDataCol(), toCol = SomeDataCol();
    if (from < 0 || to < 0 || fromCol < 0 || toCol < 0) return;
    if (G->HasCheckBox(G->GetRealCol(fromCol), from) || G->HasCheckBox(G->GetRealCol(toCol), to)) return;
    if (!FSubGroupedColumn.empty() && ColNameAtReal(G->GetRealCol(toCol)) == FSubGroupedColumn) return;
    const String text = Block(fromCol, from, fromCol, from, false)[0][0];
    Log("copy (" + std::to_string(fromCol) + ", " + std::to_string(from) + ") as text, paste at (" +
        std::to_string(toCol) + ", " + std::to_string(to) + ")");
    G->Navigation()->SetAllowClipboardAlways(true);
    G->Navigation()->SetAllowFmtClipboard(false);
    G->SetSelection(TGridRect{fromCol, from, fromCol, from});
    G->CopyToClipboard();
    G->FocusCell(toCol, to);
    G->PasteFromClipboard();
    // A text of one line ends without a line break: an empty field is not pasted.
    if (!text.empty()) FModel[{RowNameAt(to), ColNameAtReal(G->GetRealCol(toCol))}] = text;
    ExpectViewKept("paste one cell");
  }

  // --- edits ----------------------------------------------------------------------------------------

  void WriteCell() {
    const int r = SomeRow(), d = SomeDataCol();
    if (r < 0 || d < 0) return;
    const int real = G->GetRealCol(d);
    // The sub-grouped column's texts are the sub-grouping's until it goes.
    if (!FSubGroupedColumn.empty() && ColNameAtReal(real) == FSubGroupedColumn) return;
    const String text = SomeText();
    Log("write (" + std::to_string(real) + ", " + std::to_string(r) + ") = " + UTF8Encode(text));
    G->SetGridCell(real, r, text);
    FModel[{RowNameAt(r), ColNameAtReal(real)}] = text;
  }

  // The plain row calls are the raw operations the node calls build on: they leave a node's
  // span as it was, and keeping the blocks whole is the node-aware calls' work. With nodes the
  // walk inserts as the Insert key does, through the node-aware call, which takes a real row
  // (hidden rows and contracted nodes about).
  void InsertRow() {
    if (G->AllRowCount() > 24) return;
    const bool nodes = AnyNode();
    if (nodes && G->HiddenRows().Count() && !kInsertThroughNodesAmongHiddenRows) return;
    if (nodes && G->FilterActive() && !kInsertThroughNodesFiltered) return;
    // The program may name a record no row shows (filtered out, hidden): the call refuses it,
    // says so, and leaves every row as it was.
    if (nodes && G->HiddenRows().Count() && Pick(0, 3) == 0) {
      const int hidden = G->HiddenRows().Items(Pick(0, G->HiddenRows().Count() - 1))->Idx();
      Log("insert a row through the nodes at hidden real row " + std::to_string(hidden));
      const TState before = Read();
      if (G->InsertRowAt(hidden)) Fail("an insert at a hidden record went through");
      ExpectSame(before, "insert at a hidden record");
      return;
    }
    const int at = Pick(G->FixedRows(), LastDataRow() + 1);
    const int real = at > LastDataRow() ? G->AllRowCount() - G->FixedFooters() : G->RealRowIndex(at);
    Log(std::string(nodes ? "insert a row through the nodes at real row " : "insert a row at ") +
        std::to_string(nodes ? real : at));
    // Now and then a control in the focused record's row and in the row the new one goes in
    // before: both stay with their records.
    const bool controls = Pick(0, 3) == 0 && at <= LastDataRow() && IsRowName(RowNameAt(at));
    std::vector<std::unique_ptr<TCheckBox>> boxes;
    const String atName = controls ? RowNameAt(at) : String();
    if (controls) PlaceControls(boxes, {at});
    if (nodes && !G->InsertRowAt(real)) {
      Fail("an insert at a shown record was refused");
      return;
    }
    // An insert through the nodes opens the contracted node it goes into, so that the new row
    // shows.
    if (nodes) TakeOpenedNodes();
    if (!nodes) {
      const TOpenEdit edit = OpenEditorSometimes();
      G->InsertRows(at, 1, true);
      ExpectEditEnded(edit, "the program's insert");
    }
    // The new row stands where the call named: the display row, or the real row through the
    // nodes.
    const String atNow = nodes ? RowNameAtReal(real) : RowNameAt(at);
    if (!atNow.empty()) {
      Fail("insert a row: the row at " + std::string(nodes ? "real row " : "row ") +
           std::to_string(nodes ? real : at) + " is " + UTF8Encode(atNow) + ", not the new one");
      return;
    }
    NameNewRow("insert a row");
    if (controls) {
      boxes.insert(boxes.begin(), nullptr);
      ExpectCellControls(boxes, atName);
    }
  }

  // The one row an insertion added is the row without a name: it gets one, and the model an
  // empty text in each column. A row that came in hidden (into a contracted node) is shown
  // first, as a person would open the node to fill it.
  String NameNewRow(const std::string& what) {
    // Grouped, the header and summary rows have no name either.
    const auto unnamed = [&] {
      std::vector<int> rows;
      for (int r = G->FixedRows(); r <= LastDataRow(); ++r)
        if (G->GetGridCell(0, r).empty() && !(Grouped() && (G->IsNode(r) || G->IsSummaryRow(r))))
          rows.push_back(r);
      return rows;
    };
    std::vector<int> rows = unnamed();
    if (rows.empty()) {
      ExpandAll();
      G->UnHideRowsAll();
      NodesOpenedByShownRows();
      rows = unnamed();
    }
    if (rows.size() != 1) {
      Fail(what + ": " + std::to_string(rows.size()) + " rows without a name, not one");
      return String();
    }
    const String name = RowName(FNextRow++);
    G->SetGridCell(0, rows[0], name);
    for (const String& col : Read().ColOrder) FModel[{name, col}] = String();
    return name;
  }

  // The Delete and Insert keys on the focused record, also with nodes, hidden rows, contracted
  // nodes and a filter about: Delete takes the focused record and nothing else, Insert adds one
  // empty row and changes no record.
  void DeleteOrInsertKey() {
    const int r = SomeRow(), d = SomeDataCol();
    if (r < 0 || d < 0 || G->IsNode(r)) return;
    const bool insert = Pick(0, 2) == 0;
    if (insert ? (G->AllRowCount() > 24 || G->FilterActive()) : ShownRows().size() < 2) return;
    if (G->HiddenRows().Count() && !(insert ? kInsertKeyAmongHiddenRows : kDeleteKeyAmongHiddenRows)) return;
    const String name = RowNameAt(r);
    G->FocusCell(d, r);
    G->SetFocus();
    if (!G->Focused()) return;
    Log(std::string(insert ? "Insert" : "Delete") + " key on row " + std::to_string(r) + " (" + UTF8Encode(name) + ")" +
        (AnyNode() ? ", with nodes" : "") + (G->HiddenRows().Count() ? ", with hidden rows" : "") +
        (G->FilterActive() ? ", filtered" : ""));
    G->Navigation()->SetAllowInsertRow(insert);
    G->Navigation()->SetAllowDeleteRow(!insert);
    const std::set<String> holding = insert ? std::set<String>() : NodesHolding(r);
    PressKey(insert ? VK_INSERT : VK_DELETE);
    G->Navigation()->SetAllowInsertRow(false);
    G->Navigation()->SetAllowDeleteRow(false);
    for (const String& node : holding) FContracted.erase(node);
    if (insert) {
      NameNewRow("the Insert key");
    } else {
      for (auto it = FModel.begin(); it != FModel.end();) it = it->first.first == name ? FModel.erase(it) : std::next(it);
    }
    ExpectViewKept(insert ? "the Insert key" : "the Delete key");
  }

  void RemoveRow() {
    const int r = SomeRow();
    const bool nodes = AnyNode();
    if (r < 0 || DataRows() < 2) return;
    const String name = RowNameAt(r);
    const bool fast = !nodes && Pick(0, 2) == 0;
    // Now and then controls in the removed row's cell and the next shown row's: the first leaves
    // the screen, the second stays with its record.
    const bool controls = Pick(0, 2) == 0;
    const int below = r + 1 <= LastDataRow() && IsRowName(RowNameAt(r + 1)) ? r + 1 : -1;
    const String belowName = below < 0 ? String() : RowNameAt(below);
    Log(std::string(nodes ? "delete row through the nodes " : fast ? "remove row fast " : "remove row ") +
        std::to_string(r) + " (" + UTF8Encode(name) + ")" + (G->HiddenRows().Count() ? ", with hidden rows" : "") +
        (controls ? ", cell controls on it and below" : ""));
    std::vector<std::unique_ptr<TCheckBox>> boxes;
    if (controls) PlaceControls(boxes, {r, below});
    TOpenEdit edit;
    if (nodes) {
      const std::set<String> holding = NodesHolding(r);
      G->DeleteRowAt(G->RealRowIndex(r));
      for (const String& node : holding) FContracted.erase(node);
    } else if (fast) {
      G->RemoveRowsFast(r, 1);
    } else {
      edit = OpenEditorSometimes();
      G->RemoveRows(r, 1);
    }
    EraseRecord(name);
    ExpectEditEnded(edit, "the program's removal");
    if (controls) ExpectCellControls(boxes, belowName);
    ExpectViewKept("remove a row");
  }

  // An editor open on a record's cell with a text typed in it, now and then, before the program
  // inserts or removes rows: the call ends the edit first, and the typed text reaches the cell
  // it was typed into (or goes with its record).
  struct TOpenEdit {
    String Row, Column, Text, Before;
    TGridOptions Options;
    bool Open = false;
  };

  TOpenEdit OpenEditorSometimes() {
    TOpenEdit edit;
    if (Pick(0, 3) != 0) return edit;
    const int r = SomeRow(), d = SomeDataCol();
    if (r < 0 || d < 0) return edit;
    const int real = G->GetRealCol(d);
    if (G->HasCheckBox(real, r) || !G->IsBaseCell(real, r)) return edit;
    edit.Options = G->Options();
    TGridOptions editing = edit.Options;
    G->SetOptions(editing << goEditing);
    G->FocusCell(d, r);
    G->ShowInplaceEdit();
    if (!G->EditorMode()) {
      G->SetOptions(edit.Options);
      return edit;
    }
    edit.Row = RowNameAt(r);
    edit.Column = ColNameAtReal(real);
    edit.Before = ModelText(edit.Row, edit.Column);
    edit.Text = edit.Before + u"e";
    G->InplaceEditor()->SetText(edit.Text);
    edit.Open = true;
    LogAside("an editor open on " + UTF8Encode(edit.Row) + "/" + UTF8Encode(edit.Column) + ", \"" +
             UTF8Encode(edit.Text) + "\" typed");
    return edit;
  }

  // After a step that met an open editor: one that reached the grid ended the edit in its
  // record (the model holds the text since the editor opened); one that returned before any
  // call leaves the editor to the walk, which puts the text back and closes it.
  void EditAfterStep(const TOpenEdit& edit, const char* step, bool wasModified) {
    if (!edit.Open) return;
    if (!FReached) {
      if (G->EditorMode()) {
        G->InplaceEditor()->SetText(G->GetGridCell(G->GetRealCol(G->Col()), G->Row()));
        G->HideInplaceEdit();
      }
      G->SetOptions(edit.Options);
      FModel[{edit.Row, edit.Column}] = edit.Before;
      if (!wasModified) FModified.erase(edit.Row);
      return;
    }
    ExpectEditEnded(edit, step);
  }

  void ExpectEditEnded(const TOpenEdit& edit, const std::string& what) {
    if (!edit.Open) return;
    if (G->EditorMode()) {
      Fail(what + " left the editor open");
      G->HideInplaceEdit();
    }
    G->SetOptions(edit.Options);
    if (!RecordAlive(edit.Row)) return;
    FModel[{edit.Row, edit.Column}] = edit.Text;
    // An edit that ends with a changed text marks its record modified.
    FModified.insert(edit.Row);
  }

  // A check box in the first shown column of each listed display row (-1: none), the list's
  // real rows.
  void PlaceControls(std::vector<std::unique_ptr<TCheckBox>>& boxes, std::initializer_list<int> rows) {
    G->SetTopRow(G->FixedRows());
    for (int row : rows) {
      if (row < 0) continue;
      // A cell holds one control: a cell that holds one the walk left there gets none.
      if (ControlAt(G->GetRealCol(G->FixedCols()), G->RealRowIndex(row))) {
        boxes.push_back(nullptr);
        continue;
      }
      boxes.push_back(std::make_unique<TCheckBox>(nullptr));
      boxes.back()->SetParent(G);
      G->CellControls()->AddControl(G->GetRealCol(G->FixedCols()), G->RealRowIndex(row), boxes.back().get());
    }
    G->UpdateCellControls(false);
  }

  // The removal that leaves hidden rows alone, also with rows hidden (by HideRows, a filter or
  // a contracted node): the shown rows of the range go, every hidden record stays where it is,
  // and a node row among the removed rows takes its node with it, so the grid counts one node
  // fewer for each.
  void RemoveRowsKeepingHidden() {
    std::vector<int> nodes;
    for (int r = G->FixedRows(); r <= LastDataRow(); ++r)
      if (G->IsNode(r)) nodes.push_back(r);
    // A node row hidden itself is out of the walk's sight, and its block with it.
    if (static_cast<int>(nodes.size()) != G->NodeRowCount()) return;
    // With nodes, a node's whole block (the node row and its shown children: a node spans real
    // rows), the case the node count has to follow: a removal that cuts a block would leave its
    // node over rows it no longer has.
    int r = SomeRow(), count = r < 0 ? 0 : std::min(Pick(1, 2), LastDataRow() - r + 1);
    if (!nodes.empty()) {
      r = nodes[static_cast<size_t>(Pick(0, static_cast<int>(nodes.size()) - 1))];
      const int end = G->RealRowIndex(r) + G->GetNodeSpan(r);
      count = 0;
      while (r + count <= LastDataRow() && G->RealRowIndex(r + count) < end) ++count;
      for (int k : nodes)
        if (k < r && G->RealRowIndex(k) + G->GetNodeSpan(k) > G->RealRowIndex(r)) return;
    }
    if (r < 0 || count <= 0) return;
    if (DataRows() <= count) return;
    std::vector<String> names;
    int nodesGoing = 0;
    for (int k = r; k < r + count; ++k) {
      names.push_back(RowNameAt(k));
      nodesGoing += G->IsNode(k) ? 1 : 0;
    }
    const int nodesBefore = G->NodeRowCount();
    // Now and then a control in a cell of the first removed row and one in a row below the
    // removed ones: the first leaves the screen with its row, the second follows its record.
    const bool controls = kCellControlsOfRemovedRows && Pick(0, 1) == 1;
    const int below = r + count <= LastDataRow() ? r + count : -1;
    const String belowName = below < 0 ? String() : RowNameAt(below);
    Log("remove " + std::to_string(count) + " rows at " + std::to_string(r) + " keeping hidden ones (" +
        std::to_string(nodesGoing) + " of them nodes)" + (controls ? ", cell controls on them and below" : "") +
        (G->HiddenRows().Count() ? ", rows hidden" : ""));
    std::vector<std::unique_ptr<TCheckBox>> boxes;
    if (controls) {
      G->SetTopRow(G->FixedRows());
      for (int row : {r, below}) {
        if (row < 0) continue;
        if (ControlAt(G->GetRealCol(G->FixedCols()), G->RealRowIndex(row))) {
          boxes.push_back(nullptr);
          continue;
        }
        boxes.push_back(std::make_unique<TCheckBox>(nullptr));
        boxes.back()->SetParent(G);
        G->CellControls()->AddControl(G->GetRealCol(G->FixedCols()), G->RealRowIndex(row), boxes.back().get());
      }
      G->UpdateCellControls(false);
    }
    G->RemoveRowsKeepHidden(r, count);
    for (const String& name : names)
      for (auto it = FModel.begin(); it != FModel.end();) it = it->first.first == name ? FModel.erase(it) : std::next(it);
    if (G->NodeRowCount() != nodesBefore - nodesGoing)
      Fail("after removing rows keeping hidden ones the grid counts " + std::to_string(G->NodeRowCount()) +
           " nodes, not " + std::to_string(nodesBefore - nodesGoing));
    if (controls) ExpectCellControls(boxes, belowName);
    ExpectViewKept("remove rows keeping hidden ones");
  }

  // After a removal: the control of the removed row is off the screen (out of the list or
  // hidden), the control below stays on its record's row. Both go with the step; the controls
  // other steps left stay.
  void ExpectCellControls(std::vector<std::unique_ptr<TCheckBox>>& boxes, const String& belowName) {
    if (!boxes.empty() && boxes[0] && ItemOf(boxes[0].get()) && boxes[0]->Visible())
      Fail("the cell control of a removed row is still on screen, over real row " +
           std::to_string(ItemOf(boxes[0].get())->Y));
    if (boxes.size() > 1 && boxes[1]) {
      AdvUtil::TControlItem* kept = ItemOf(boxes[1].get());
      if (!kept)
        Fail("the cell control below the removed rows left the grid's list");
      else if (RowNameAtReal(kept->Y) != belowName)
        Fail("the cell control of " + UTF8Encode(belowName) + " stands at the row of " +
             UTF8Encode(RowNameAtReal(kept->Y)));
    }
    for (const std::unique_ptr<TCheckBox>& box : boxes)
      if (box) TakeOutOfList(box.get());
    boxes.clear();
  }

  AdvUtil::TControlItem* ItemOf(TControl* control) const {
    AdvUtil::TControlList* list = G->CellControls();
    for (int i = 0; i < list->Count(); ++i)
      if (list->GetItem(i)->Control == control) return list->GetItem(i);
    return nullptr;
  }

  bool ControlAt(int realCol, int realRow) const {
    AdvUtil::TControlList* list = G->CellControls();
    for (int i = 0; i < list->Count(); ++i)
      if (list->GetItem(i)->X == realCol && list->GetItem(i)->Y == realRow) return true;
    return false;
  }

  void TakeOutOfList(TControl* control) {
    if (AdvUtil::TControlItem* item = ItemOf(control)) {
      G->CellControls()->Remove(item);
      delete item;
    }
  }

  // A check box put in a record's cell and left there for the steps that follow: it stays on
  // that record's row through every one of them (sorts, moves, inserts, removals, hiding,
  // grouping), and leaves the screen with its record.
  struct TKeptControl {
    std::unique_ptr<TCheckBox> Box;
    String Record;
  };
  std::vector<TKeptControl> FControls;

  void PlaceKeptControl() {
    const int r = SomeRow();
    if (r < 0 || FControls.size() >= 3) return;
    const String name = RowNameAt(r);
    if (ControlAt(G->GetRealCol(G->FixedCols()), G->RealRowIndex(r))) return;
    Log("a cell control left in record " + UTF8Encode(name) + "'s first shown cell");
    auto box = std::make_unique<TCheckBox>(nullptr);
    box->SetParent(G);
    G->CellControls()->AddControl(G->GetRealCol(G->FixedCols()), G->RealRowIndex(r), box.get());
    G->UpdateCellControls(false);
    FControls.push_back({std::move(box), name});
    ExpectViewKept("a cell control left in a cell");
  }

  bool RecordAlive(const String& name) const {
    auto it = FModel.lower_bound({name, String()});
    return it != FModel.end() && it->first.first == name;
  }

  // Each control left in a cell stands on its record's row; the control of a record gone is off
  // the screen, and the walk takes it away.
  void ExpectKeptControls() {
    for (auto it = FControls.begin(); it != FControls.end() && !FFailed;) {
      AdvUtil::TControlItem* item = ItemOf(it->Box.get());
      const std::string record = UTF8Encode(it->Record);
      if (RecordAlive(it->Record)) {
        if (!item)
          Fail("the cell control of " + record + " left the grid's list");
        else if (item->Y < 0 || item->Y >= G->AllRowCount() || RowNameAtReal(item->Y) != it->Record)
          Fail("the cell control of " + record + " stands at real row " + std::to_string(item->Y) + " (" +
               (item->Y >= 0 && item->Y < G->AllRowCount() ? UTF8Encode(RowNameAtReal(item->Y)) : "past the rows") + ")");
        ++it;
        continue;
      }
      if (item && it->Box->Visible())
        Fail("the cell control of the removed record " + record + " is still on screen, over real row " +
             std::to_string(item->Y));
      TakeOutOfList(it->Box.get());
      it = FControls.erase(it);
    }
  }

  // The check boxes the walk put in records' cells, by record and column name, with their
  // states: every shown record's cell in every column the grid has holds the box the model says,
  // checked as the model says, and no other. A paste may check or uncheck a box it lands on (the
  // clipboard's text says which), so after a cut or a paste the states are taken as they come.
  std::map<TKey, bool> FChecks;

  void ExpectCheckBoxes() {
    for (int c = 1; c < G->AllColCount() && !FFailed; ++c) {
      const String column = ColNameAtReal(c);
      // A hidden column's boxes are compared once it is shown again.
      if (column.empty() || column == FSubGroupedColumn || G->IsHiddenColumn(c)) continue;
      for (int r = G->FixedRows(); r <= LastDataRow() && !FFailed; ++r) {
        const String row = RowNameAt(r);
        // A covered cell of a merged range reads as the range's base cell: its own box is
        // compared once the range is split.
        if (!IsRowName(row) || !G->IsBaseCell(c, r)) continue;
        bool state = false;
        const bool has = G->HasCheckBox(c, r) && G->GetCheckBoxState(c, r, state);
        const auto it = FChecks.find({row, column});
        const std::string cell = UTF8Encode(row) + "/" + UTF8Encode(column);
        if (has && it == FChecks.end())
          Fail("the cell " + cell + " holds a check box the walk never put there");
        else if (!has && it != FChecks.end())
          Fail("the cell " + cell + " lost its check box");
        else if (has && state != it->second)
          Fail("the check box of " + cell + " is " + (state ? "checked" : "unchecked") + ", not " +
               (it->second ? "checked" : "unchecked"));
      }
    }
  }

  // The shown records' boxes as the grid holds them now, after a cut or a paste: the grid's own
  // format takes a cell's box along with its text, and a text pasted on a box checks or
  // unchecks it.
  void TakeCheckStates() {
    for (int c = 1; c < G->AllColCount(); ++c)
      for (int r = G->FixedRows(); r <= LastDataRow() && !G->IsHiddenColumn(c); ++r) {
        if (!IsRowName(RowNameAt(r))) continue;
        const TKey key{RowNameAt(r), ColNameAtReal(c)};
        bool state = false;
        if (G->HasCheckBox(c, r) && G->GetCheckBoxState(c, r, state))
          FChecks[key] = state;
        else
          FChecks.erase(key);
      }
  }

  void EraseRecord(const String& name) {
    for (auto it = FModel.lower_bound({name, String()}); it != FModel.end() && it->first.first == name;)
      it = FModel.erase(it);
  }

  // The row count lowered over records and raised again: the records past the new count go,
  // hidden ones among or after them too, with everything they keep (flags, controls); the rows
  // the raise brings are empty and carry nothing. Or the same with the column count: the last
  // real columns go with their texts in shown and hidden rows, and come back empty. Now and then
  // a row is hidden while the count is low, the case a hidden record's own cells must follow.
  void CountsDownAndUp() {
    const int k = Pick(1, 2);
    const bool rows = Pick(0, 1) == 0;
    if (rows) {
      const int from = LastDataRow() - k + 1;
      if (from <= G->FixedRows()) return;
      std::vector<String> cut;
      const int lastReal = G->AllRowCount() - G->FixedFooters() - 1;
      for (int real = G->RealRowIndex(from); real <= lastReal; ++real)
        if (IsRowName(RowNameAtReal(real))) cut.push_back(RowNameAtReal(real));
      Log("row count lowered by " + std::to_string(k) + ", cutting " + Names(cut) +
          (G->HiddenRows().Count() ? ", rows hidden" : "") + ", then raised again");
      G->SetRowCount(G->RowCount() - k);
      for (const String& name : cut) EraseRecord(name);
      ExpectViewKept("the row count lowered");
      if (FFailed) return;
      G->SetRowCount(G->RowCount() + k);
      // Rows that came in under a contracted open-ended node are shown first, as a person would
      // open the node to fill them.
      const auto unnamedRows = [&] {
        std::vector<int> out;
        for (int r = G->FixedRows(); r <= LastDataRow(); ++r)
          if (G->GetGridCell(0, r).empty()) out.push_back(r);
        return out;
      };
      std::vector<int> unnamed = unnamedRows();
      if (static_cast<int>(unnamed.size()) != k) {
        ExpandAll();
        G->UnHideRowsAll();
        NodesOpenedByShownRows();
        unnamed = unnamedRows();
      }
      if (static_cast<int>(unnamed.size()) != k) {
        Fail("the row count raised by " + std::to_string(k) + " brought " + std::to_string(unnamed.size()) +
             " rows without a name");
        return;
      }
      for (int r : unnamed) {
        const String name = RowName(FNextRow++);
        for (int c = 1; c < G->AllColCount(); ++c)
          if (!G->GetGridCell(c, r).empty())
            Fail("a row the raised count brought holds \"" + UTF8Encode(G->GetGridCell(c, r)) + "\"");
        G->SetGridCell(0, r, name);
        for (const String& col : ColOrderNow()) FModel[{name, col}] = String();
      }
      ExpectViewKept("the row count raised again");
      return;
    }
    if (G->ColCount() - k < 3 || G->FilterActive()) return;
    const int newAll = G->AllColCount() - k;
    // The count names shown columns and the cut takes the last real ones: with one of those
    // hidden, the hidden count would no longer match, which is no call a program makes.
    for (int c = newAll; c < G->AllColCount(); ++c)
      if (G->IsHiddenColumn(c)) return;
    std::vector<String> cut;
    for (int c = newAll; c < G->AllColCount(); ++c) cut.push_back(ColNameAtReal(c));
    const int hide = Pick(0, 1) == 1 ? SomeRow() : -1;
    Log("column count lowered by " + std::to_string(k) + ", cutting " + Names(cut) +
        (hide >= 0 ? ", a row hidden meanwhile" : "") + ", then raised again");
    // A control in a cut column goes with its cell: off the screen and out of the list.
    std::vector<std::unique_ptr<TCheckBox>> cutBoxes;
    for (auto it = FControls.begin(); it != FControls.end();) {
      AdvUtil::TControlItem* item = ItemOf(it->Box.get());
      if (!item || std::find(cut.begin(), cut.end(), ColNameAtReal(item->X)) == cut.end()) {
        ++it;
        continue;
      }
      cutBoxes.push_back(std::move(it->Box));
      it = FControls.erase(it);
    }
    G->SetColCount(G->ColCount() - k);
    for (const auto& box : cutBoxes)
      if (ItemOf(box.get()))
        Fail("the cell control of a cut column stays in the grid's list");
      else if (box->Visible())
        Fail("the cell control of a cut column is still on screen");
    for (auto it = FModel.begin(); it != FModel.end();)
      it = std::find(cut.begin(), cut.end(), it->first.second) != cut.end() ? FModel.erase(it) : std::next(it);
    for (auto it = FDisjunct.begin(); it != FDisjunct.end();)
      it = std::find(cut.begin(), cut.end(), it->second) != cut.end() ? FDisjunct.erase(it) : std::next(it);
    ExpectViewKept("the column count lowered");
    int hiddenReal = -1;
    if (hide >= 0 && !FFailed) {
      hiddenReal = G->RealRowIndex(hide);
      G->HideRows(hiddenReal, hiddenReal);
      ExpectViewKept("a row hidden under a lowered column count");
    }
    if (FFailed) return;
    G->SetColCount(G->ColCount() + k);
    for (int c = newAll; c < G->AllColCount(); ++c) {
      const String name = ColName(FNextCol++);
      G->SetGridCell(c, 0, name);
      for (const String& row : Read().RowOrder) FModel[{row, name}] = String();
    }
    ExpectViewKept("the column count raised again");
    if (hiddenReal >= 0 && !FFailed) {
      G->UnHideRows(hiddenReal, hiddenReal);
      NodesOpenedByShownRows();
      ExpectViewKept("the row shown again");
    }
  }

  // Records flagged persistently, by the Space key on the focused record or by the program on a
  // real row: the flags stay with their records through every step that keeps them on.
  void FlagRecords() {
    const int r = SomeRow(), d = SomeDataCol();
    if (r < 0 || d < 0) return;
    TMouseActions* mouse = G->MouseActions();
    if (!FFlagsOn) {
      mouse->SetDisjunctRowSelect(true);
      mouse->SetRowSelectPersistent(true);
      // Without it a sort leaves the flags at their places, as designed.
      G->Navigation()->SetMoveRowOnSort(true);
      G->ClearRowSelect();
      FFlagsOn = true;
      FFlagged.clear();
    }
    const String name = RowNameAt(r);
    const int real = G->RealRowIndex(r);
    const bool byKey = Pick(0, 1) == 1 && !G->HasCheckBox(G->GetRealCol(d), r) &&
                       !G->Options().Contains(goEditing);
    if (byKey) {
      G->FocusCell(d, r);
      G->SetFocus();
      if (!G->Focused()) return;
    }
    Log(std::string("flag record ") + UTF8Encode(name) + (byKey ? " by the Space key" : " by its real row") +
        (G->HiddenRows().Count() ? ", with hidden rows" : ""));
    if (byKey) {
      PressKey(VK_SPACE);
    } else {
      G->SetRowSelect(real, !G->RowSelectFlag(real));
    }
    if (!FFlagged.erase(name)) FFlagged.insert(name);
    ExpectViewKept("flag a record");
  }

  // With records flagged persistently, Enter in a cell's editor advances the focus: the record
  // the focus reached is flagged, and no other, also with rows hidden between. Where the advance
  // finds no cell to go to, the flags stay.
  void EnterAdvance() {
    const int r = SomeRow(), d = SomeDataCol();
    if (!FFlagsOn || r < 0 || d < 0 || r == LastDataRow()) return;
    const int real = G->GetRealCol(d);
    if (G->HasCheckBox(real, r) || G->HasRadio(real, r) || G->HasButton(real, r) || !G->IsBaseCell(real, r)) return;
    const TGridOptions options = G->Options();
    TGridOptions editing = options;
    G->SetOptions(editing << goEditing);
    G->Navigation()->SetAdvanceOnEnter(true);
    G->FocusCell(d, r);
    G->SetFocus();
    G->ShowInplaceEdit();
    if (G->EditorMode()) {
      Log("Enter advance from (" + std::to_string(d) + ", " + std::to_string(r) + ")" +
          (G->HiddenRows().Count() ? ", with rows hidden" : ""));
      // The editor shows a marked-up text plainly: the stored text typed back, so that the edit
      // changes nothing.
      G->InplaceEditor()->SetText(G->GetGridCell(real, r));
      PressKey(VK_RETURN);
      if (G->Row() != r || G->Col() != d) {
        FFlagged = {RowNameAt(G->Row())};
        // An advance that reaches a check box clicks it, as the user's move and click would:
        // the box toggles (the walk never starts the advance on a box, where no click follows).
        ToggleBox(G->Row(), G->GetRealCol(G->Col()));
      }
    }
    if (G->EditorMode()) {
      // The editor reached edits the range's base cell where the advance stopped in a covered
      // one (a range whose first column is hidden shows through its first shown column): the
      // base cell's text is typed back.
      const TPoint base = G->BaseCell(G->GetRealCol(G->Col()), G->Row());
      G->InplaceEditor()->SetText(G->GetGridCell(base.X, base.Y));
    }
    G->HideInplaceEdit();
    G->Navigation()->SetAdvanceOnEnter(false);
    G->SetOptions(options);
    ExpectViewKept("Enter advance");
  }

  // Row 0's check box under HotmailRowSelect, with records flagged persistently: checked when
  // every shown record is flagged, grey when some are, empty when none, hidden records aside.
  void RowCheckBoxOfTheHeader() {
    if (!FFlagsOn) return;
    int shown = 0, flagged = 0;
    for (int k = G->FixedRows(); k <= LastDataRow(); ++k)
      if (IsRowName(RowNameAt(k))) {
        ++shown;
        flagged += FFlagged.count(RowNameAt(k)) > 0;
      }
    Log("row 0's check box, " + std::to_string(flagged) + " of " + std::to_string(shown) + " shown records flagged" +
        (G->HiddenRows().Count() ? ", with rows hidden" : ""));
    G->MouseActions()->SetHotmailRowSelect(true);
    const TCellGraphic* box = G->GetCellGraphic(0, 0);
    const bool checked = box && box->CellBoolean, grey = box && box->CellAngle != 0;
    G->MouseActions()->SetHotmailRowSelect(false);
    const bool all = shown > 0 && flagged == shown, some = flagged > 0 && flagged < shown;
    if (checked != all || grey != some)
      Fail(std::string("row 0's check box is ") + (checked ? "checked" : grey ? "grey" : "empty") + " with " +
           std::to_string(flagged) + " of " + std::to_string(shown) + " shown records flagged");
    ExpectViewKept("row 0's check box");
  }

  // A record marked by the program: modified, disabled, or one of its cells listed as a
  // disjunct cell (named by its shown column; the mark then stays on that column, hidden or
  // moved); a second mark of the same kind takes it off again. Each mark stays with its record through every step that follows, whatever
  // moves, hides or groups rows, and a row that comes in new carries none.
  void MarkRecord() {
    const int r = SomeRow(), d = SomeDataCol();
    if (r < 0 || d < 0) return;
    const String name = RowNameAt(r);
    const auto toggle = [](auto& set, const auto& key) { return set.erase(key) == 0 && set.insert(key).second; };
    switch (Pick(0, 2)) {
      case 0: {
        const bool on = toggle(FModified, name);
        Log(std::string(on ? "mark " : "unmark ") + UTF8Encode(name) + " modified at row " + std::to_string(r));
        G->SetRowModified(r, on);
        break;
      }
      case 1: {
        const bool on = toggle(FDisabled, name);
        Log(std::string(on ? "disable " : "enable ") + UTF8Encode(name) + " at row " + std::to_string(r));
        G->SetRowEnabled(r, !on);
        break;
      }
      default: {
        const bool on = toggle(FDisjunct, std::pair{name, ColNameAtReal(G->GetRealCol(d))});
        Log(std::string(on ? "list " : "unlist ") + "the disjunct cell " + std::to_string(d) + " of " + UTF8Encode(name) +
            " at row " + std::to_string(r));
        G->SetCellSelect(d, r, on);
        break;
      }
    }
    ExpectViewKept("mark a record");
  }

  // An open-ended node with no hidden row right below it has nothing to contract: rows added
  // after it, removed below it or shown below it (the footer row too) leave its mark either way.
  bool EmptyOpenEndedNode(int r) const {
    if (!G->IsNode(r) || G->GetNodeSpan(r) != 0) return false;
    const int below = G->RealRowIndex(r) + 1;
    return below >= G->AllRowCount() - G->FixedFooters() || !G->HiddenRows().Find(below);
  }

  // An insert through the nodes may open the contracted node it goes into, and no other: which
  // one is read from the grid (a node's block is positional), but no node closes, and a hidden
  // node keeps its state.
  void TakeOpenedNodes() {
    const std::set<String> hidden = Read().HiddenRows;
    std::set<String> stillContracted;
    for (int r = G->FixedRows(); r <= LastDataRow(); ++r)
      if (IsRowName(RowNameAt(r)) && G->IsNode(r) && G->GetNodeState(r)) stillContracted.insert(RowNameAt(r));
    for (auto it = FContracted.begin(); it != FContracted.end();)
      it = hidden.count(*it) || stillContracted.count(*it) ? std::next(it) : FContracted.erase(it);
  }

  // The shown nodes whose blocks hold the row: a row taken out through the nodes opens each of
  // them (a node's block is positional: read from the spans).
  std::set<String> NodesHolding(int displRow) const {
    std::set<String> out;
    const int real = G->RealRowIndex(displRow);
    for (int n = G->FixedRows(); n < displRow; ++n) {
      if (!G->IsNode(n)) continue;
      const int nodeReal = G->RealRowIndex(n), span = G->GetNodeSpan(n);
      bool holds = span > 0 ? real < nodeReal + span : true;
      // An open-ended block ends at the next shown node.
      for (int k = n + 1; k <= displRow && holds && span == 0; ++k) holds = !G->IsNode(k) || k == displRow;
      if (holds) out.insert(RowNameAt(n));
    }
    return out;
  }

  // Rows shown again open a node still contracted when the row right below it comes back with
  // them: its block is in sight again. A node of one row has no block; an open-ended one has
  // none when another node follows it at once.
  void NodesOpenedByShownRows() {
    const int lastReal = G->AllRowCount() - G->FixedFooters() - 1;
    for (auto it = FContracted.begin(); it != FContracted.end();) {
      int d = -1;
      for (int r = G->FixedRows(); r <= LastDataRow() && d < 0; ++r)
        if (RowNameAt(r) == *it) d = r;
      bool opened = false;
      if (d >= 0 && G->IsNode(d) && G->GetNodeSpan(d) != 1) {
        const int below = G->RealRowIndex(d) + 1;
        if (below <= lastReal && !G->HiddenRows().Find(below))
          opened = G->GetNodeSpan(d) > 1 || !G->IsNode(G->DisplRowIndex(below));
      }
      it = opened ? FContracted.erase(it) : std::next(it);
    }
  }

  // Expanding every node reaches the shown node rows: a hidden one keeps its state.
  void ExpandAll() {
    const std::set<String> hidden = Read().HiddenRows;
    G->ExpandAll();
    for (auto it = FContracted.begin(); it != FContracted.end();)
      it = hidden.count(*it) ? std::next(it) : FContracted.erase(it);
    for (auto it = FNodeStateUnknown.begin(); it != FNodeStateUnknown.end();)
      it = hidden.count(*it) ? std::next(it) : FNodeStateUnknown.erase(it);
  }

  // An open-ended node with nothing to contract (EmptyOpenEndedNode) keeps no state a program
  // can see, and what it shows once rows come below it again is not the walk's to say: the
  // model forgets its state until the walk contracts or expands it again.
  void ForgetStatesOfEmptyNodes() {
    for (int r = G->FixedRows(); r <= LastDataRow(); ++r) {
      const String name = RowNameAt(r);
      if (!IsRowName(name) || !EmptyOpenEndedNode(r)) continue;
      FContracted.erase(name);
      FNodeStateUnknown.insert(name);
    }
  }

  // Every shown record carries the marks the model gives it and no other: modified, disabled
  // and its disjunct cells. A hidden record's marks are compared once it is shown again.
  void ExpectRecordMarks() {
    for (int r = G->FixedRows(); r <= LastDataRow() && !FFailed; ++r) {
      const String name = RowNameAt(r);
      if (!IsRowName(name)) continue;
      const std::string record = UTF8Encode(name) + " at row " + std::to_string(r);
      if (G->GetRowModified(r) != (FModified.count(name) > 0))
        Fail(record + (G->GetRowModified(r) ? " is marked modified" : " lost its modified mark"));
      else if (G->GetRowEnabled(r) != (FDisabled.count(name) == 0))
        Fail(record + (G->GetRowEnabled(r) ? " lost its disabled mark" : " is disabled"));
      // Outside a grouping a node row is a record, contracted while the walk left it so.
      const bool contracted = G->IsNode(r) && G->GetNodeState(r);
      if (!Grouped() && !FNodeStateUnknown.count(name) && contracted != (FContracted.count(name) > 0))
        Fail(record + (contracted ? "'s node is contracted, the walk left it expanded"
                                  : "'s node is not contracted, the walk left it so"));
      // A listed cell stays on its column; a hidden column's cells are compared once shown.
      for (int d = 0; d < G->ColCount() && !FFailed; ++d) {
        const String column = ColNameAtReal(G->GetRealCol(d));
        if (G->GetCellSelect(d, r) != (FDisjunct.count({name, column}) > 0))
          Fail(record + (G->GetCellSelect(d, r) ? " lists the disjunct cell " : " lost its disjunct cell ") +
               std::to_string(d) + " (" + UTF8Encode(column) + ")");
      }
    }
  }

  // Every record by its real row, hidden ones too.
  std::vector<String> RecordsByRealRow() const {
    std::vector<String> names;
    for (int k = 0; k < G->AllRowCount(); ++k) names.push_back(RowNameAtReal(k));
    return names;
  }

  // A sort or unsort that does not carry the selection with its rows (MoveRowOnSort with
  // disjunct row flags) leaves the disjunct cells at their real rows, as it leaves the flags:
  // each listed cell goes to the record that now stands where its own stood.
  void DisjunctCellsStayAtTheirRows(const std::vector<String>& before) {
    if (G->MouseActions()->DisjunctRowSelect() && G->Navigation()->MoveRowOnSort()) return;
    std::map<String, size_t> realOf;
    for (size_t k = 0; k < before.size(); ++k) realOf[before[k]] = k;
    const std::vector<String> after = RecordsByRealRow();
    std::set<std::pair<String, String>> moved;
    for (const auto& [name, col] : FDisjunct) {
      const auto it = realOf.find(name);
      if (it != realOf.end() && it->second < after.size() && IsRowName(after[it->second]))
        moved.insert({after[it->second], col});
    }
    FDisjunct = std::move(moved);
  }

  // The records of the selection's shown data rows.
  std::vector<String> SelectedRecords() const {
    const TGridRect sel = G->Selection();
    std::vector<String> out;
    for (int r = std::max(std::min(sel.Top, sel.Bottom), G->FixedRows());
         r <= std::min(std::max(sel.Top, sel.Bottom), LastDataRow()); ++r)
      if (IsRowName(RowNameAt(r))) out.push_back(RowNameAt(r));
    return out;
  }

  void FlagsOff() {
    LogAside("record flags off");
    G->ClearRowSelect();
    G->MouseActions()->SetRowSelectPersistent(false);
    G->MouseActions()->SetDisjunctRowSelect(false);
    G->Navigation()->SetMoveRowOnSort(false);
    FFlagsOn = false;
    FFlagged.clear();
  }

  // The records flagged now, by name, and those the model flags that are still there; with
  // flags off, no row keeps one.
  void ExpectFlags() {
    if (!FFlagsOn) {
      for (int k = 0; k < G->AllRowCount() && !FFailed; ++k)
        if (G->RowSelectFlag(k))
          Fail("with no record flagged, real row " + std::to_string(k) + " (" + UTF8Encode(RowNameAtReal(k)) +
               ") keeps a stored flag");
    }
    if (!FFlagsOn) return;
    std::set<String> names, expected, flagged;
    for (const auto& [key, text] : FModel) names.insert(key.first);
    for (const String& name : FFlagged)
      if (names.count(name)) expected.insert(name);
    for (int k = 1; k < G->AllRowCount(); ++k)
      if (G->RowSelectFlag(k)) flagged.insert(RowNameAtReal(k));
    if (flagged != expected)
      Fail("the records flagged are " + Names(std::vector<String>(flagged.begin(), flagged.end())) + ", not " +
           Names(std::vector<String>(expected.begin(), expected.end())));
  }

  // The step about to run: counted in the table when it reaches the grid, which each step says
  // by logging the call it makes; a step that finds nothing to do in the state it meets and
  // returns is not counted.
  void NoteStep(const char* step) { FPendingStep = FTable ? step : nullptr; }

  // The grid's state as the table of steps names it, counted with the step that reached it.
  void CountPendingStep() {
    if (!FPendingStep) return;
    const char* step = FPendingStep;
    FPendingStep = nullptr;
    bool contracted = false, openEnded = false, merged = false;
    for (int r = G->FixedRows(); r < G->RowCount(); ++r) {
      if (G->IsNode(r)) {
        contracted = contracted || G->GetNodeState(r);
        openEnded = openEnded || G->GetNodeSpan(r) == 0;
      }
      for (int c = 0; c < G->AllColCount() && !merged; ++c) merged = G->IsMergedCell(c, r);
    }
    const bool states[] = {G->HiddenRows().Count() > 0,
                           G->GetHiddenColCount() > 0,
                           contracted,
                           openEnded,
                           Grouped(),
                           !FSubGroupedColumn.empty(),
                           G->FilterActive(),
                           FFlagsOn && !FFlagged.empty(),
                           G->CellControls()->Count() > 0,
                           merged,
                           FHook == THook::FirstChar,
                           G->UseRightToLeftAlignment()};
    auto& row = (*FTable)[step];
    row.resize(std::size(states) + 1);
    ++row[0];
    for (size_t k = 0; k < std::size(states); ++k) row[k + 1] += states[k] ? 1 : 0;
  }

 public:
  // The states the table counts steps in, after the column of all steps.
  static constexpr const char* kStateNames[12] = {
      "hidden rows", "hidden cols", "contracted", "span-0 node", "grouped", "sub-grouped",
      "filtered", "flags", "controls", "merged", "hook alike", "right to left"};
  using TTable = std::map<std::string, std::vector<long>>;
  // Counts each step against the states it was taken in, over every walk that shares the table.
  void CountSteps(TTable* table) { FTable = table; }

 private:
  TTable* FTable = nullptr;
  const char* FPendingStep = nullptr;
  bool FFlagsOn = false;
  std::set<String> FFlagged;
  // The records marked modified or disabled, and the disjunct cells by record and column name.
  std::set<String> FModified, FDisabled;
  bool FAutoCheckGroup = false;  // the grouping's auto-check, as the walk last set it
  std::set<std::pair<String, String>> FDisjunct;
  // The records whose node the walk left contracted.
  std::set<String> FContracted;
  std::set<String> FNodeStateUnknown;  // nodes whose state the model no longer knows
  // A range the walk left merged: its record, and its columns' names from the first real one.
  struct TKeptRange {
    String Row;
    std::vector<String> Columns;
  };
  std::vector<TKeptRange> FRanges;

  // A range merged over two or three shown columns (and any hidden one between), now and then
  // with one of its columns hidden afterwards (the first, a middle or the last) and read from
  // the right: the arrow that leaves the range toward the end of the reading order lands on the
  // first shown column past the range, the other arrow on the shown column before it, both in
  // the record's row. A plain arrow clears the rows flagged, flags on or not. Split again,
  // every cell keeps its text.
  void MergeAndSplit() {
    const int r = SomeRow(), d = SomeDataCol();
    if (r < 0 || d < 0) return;
    const int width = std::min(Pick(2, 3), G->ColCount() - d);
    if (width < 2) return;
    const int baseReal = G->GetRealCol(d), lastReal = G->GetRealCol(d + width - 1);
    const int hide = G->ColCount() > 3 && Pick(0, 1) == 1 ? G->GetRealCol(d + Pick(0, width - 1)) : -1;
    const bool rtl = Pick(0, 2) == 0, forward = Pick(0, 1) == 1;
    // Now and then the range stays for the steps that follow, kept by its record and columns.
    const bool keep = Pick(0, 1) == 0;
    const String row = RowNameAt(r);
    Log("merge real columns " + std::to_string(baseReal) + ".." + std::to_string(lastReal) + " of " +
        UTF8Encode(row) + (hide >= 0 ? ", real column " + std::to_string(hide) + " hidden then" : "") +
        (rtl ? ", right to left" : "") + ", an arrow " + (forward ? "forward" : "back") + (keep ? ", kept" : ", split again"));
    const TState before = Read();
    ForgetRangesOverlapping(row, baseReal, lastReal);
    G->MergeCells(baseReal, r, lastReal - baseReal + 1, 1);
    std::vector<String> columns;
    for (int real = baseReal; real <= lastReal; ++real) columns.push_back(ColNameAtReal(real));
    FRanges.push_back({row, columns});
    ExpectViewKept("merge");
    if (hide >= 0) {
      G->HideColumn(hide);
      ExpectViewKept("a column of a merged range hidden");
    }
    // The range's shown columns, by display column.
    int first = -1, last = -1;
    for (int c = G->FixedCols(); c < G->ColCount(); ++c) {
      const int real = G->GetRealCol(c);
      if (real < baseReal || real > lastReal) continue;
      if (first < 0) first = c;
      last = c;
    }
    const int target = forward ? last + 1 : first - 1;
    const int rowNow = G->DisplRowIndex(G->RealRowIndex(r));
    // On a node row the arrows open and close the node, which is the nodes' own step; a range
    // left merged next to this one takes the arrow to its own base cell.
    if (!FFailed && first >= 0 && target >= G->FixedCols() && target < G->ColCount() && !G->IsNode(rowNow) &&
        !G->IsMergedCell(G->GetRealCol(target), rowNow)) {
      G->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
      G->FocusCell(forward ? last : first, rowNow);
      G->SetFocus();
      if (G->Focused()) {
        // Toward the end of the reading order is Right read from the left, Left read from the right.
        PressKey(forward != rtl ? VK_RIGHT : VK_LEFT);
        FFlagged.clear();
        const String focusedRow = RowNameAt(G->Row()), focusedColumn = ColNameAtReal(G->GetRealCol(G->Col()));
        const String column = ColNameAtReal(G->GetRealCol(target));
        if (focusedRow != row || focusedColumn != column)
          Fail(std::string("the arrow ") + (forward ? "forward" : "back") + (rtl ? " read from the right" : "") +
               " out of the merged range of " + UTF8Encode(row) + " focused " + UTF8Encode(focusedRow) + "/" +
               UTF8Encode(focusedColumn) + ", not " + UTF8Encode(row) + "/" + UTF8Encode(column));
      }
      G->SetBiDiMode(bdLeftToRight);
      ExpectViewKept("an arrow out of a merged range");
    }
    if (hide >= 0) G->UnHideColumn(hide);
    if (keep) return;
    FRanges.pop_back();
    G->SplitCells(baseReal, r);
    ExpectSame(before, "split after merge");
  }

  // The ranges left merged on shown records, split by the program; each cell keeps its text.
  void SplitKeptRanges() {
    std::map<String, int> shown;
    for (int r = G->FixedRows(); r <= LastDataRow(); ++r) shown[RowNameAt(r)] = r;
    for (auto it = FRanges.begin(); it != FRanges.end();) {
      const auto at = shown.find(it->Row);
      if (at == shown.end()) {
        ++it;
        continue;
      }
      G->SplitCells(RealColOf(it->Columns.front()), at->second);
      it = FRanges.erase(it);
    }
  }

  // A range overlapping a new merge on the same record is split whole by it.
  void ForgetRangesOverlapping(const String& row, int firstReal, int lastReal) {
    for (auto it = FRanges.begin(); it != FRanges.end();) {
      bool overlaps = false;
      for (const String& column : it->Columns) {
        const int real = RealColOf(column);
        overlaps = overlaps || (real >= firstReal && real <= lastReal);
      }
      it = it->Row == row && overlaps ? FRanges.erase(it) : std::next(it);
    }
  }

  // A column change that leaves a range's columns no longer side by side in their order (one
  // moved out or in between, one cut) takes the range apart, and the grid splits it at once:
  // the model forgets it, whatever later moves bring the columns together again. The order
  // names the columns by real column from 1.
  void ForgetRangesTakenApart(const std::vector<String>& order) {
    for (auto it = FRanges.begin(); it != FRanges.end();) {
      const auto first = std::find(order.begin(), order.end(), it->Columns.front());
      bool together = first != order.end() && static_cast<size_t>(order.end() - first) >= it->Columns.size();
      for (size_t k = 1; together && k < it->Columns.size(); ++k) together = *(first + static_cast<long>(k)) == it->Columns[k];
      if (together) {
        ++it;
        continue;
      }
      LogAside("the range of " + UTF8Encode(it->Row) + " taken apart: split");
      it = FRanges.erase(it);
    }
  }

  // The ranges the walk left merged stand on their records, each over its columns, and no other
  // range stands on a record. A range whose columns no longer stand side by side in their order
  // has been taken apart and is split, as a reorder that separates a range's rows splits it.
  void ExpectRanges() {
    std::map<String, int> shown;
    for (int r = G->FixedRows(); r <= LastDataRow(); ++r)
      if (IsRowName(RowNameAt(r))) shown[RowNameAt(r)] = r;
    std::map<std::pair<String, int>, int> expected, found;  // (record, base real column) -> columns
    ForgetRangesTakenApart(Read().ColOrder);
    for (const TKeptRange& range : FRanges)
      if (shown.count(range.Row)) expected[{range.Row, RealColOf(range.Columns.front())}] = static_cast<int>(range.Columns.size());
    for (const auto& [name, r] : shown)
      for (int c = 0; c < G->AllColCount(); ++c)
        if (G->IsMergedCell(c, r) && G->IsBaseCell(c, r)) {
          const TPoint span = G->GetCellSpan(c, r);
          found[{name, c}] = span.Y == 0 ? span.X + 1 : -1;
        }
    if (found == expected) return;
    std::string text;
    for (const auto& [key, width] : expected)
      text += " " + UTF8Encode(key.first) + "/" + std::to_string(key.second) + "x" + std::to_string(width);
    text += " expected, found";
    for (const auto& [key, width] : found)
      text += " " + UTF8Encode(key.first) + "/" + std::to_string(key.second) + "x" + std::to_string(width);
    Fail("merged ranges differ from the model:" + text);
  }

  // Hidden rows and columns stay out of both ends: the block is the shown cells of the
  // selection, and it lands in the shown cells from the pasted-at cell on.
  void CopyAndPaste() {
    const int top = SomeRow(), left = SomeDataCol();
    if (top < 0 || left < 0) return;
    const int bottom = std::min(top + Pick(0, 2), LastDataRow());
    const int right = std::min(left + Pick(0, 1), G->ColCount() - 1);
    G->SetSelection(TGridRect{left, top, right, bottom});
    const bool own = Pick(0, 1) == 1;
    G->Navigation()->SetAllowFmtClipboard(own);
    G->Navigation()->SetAllowClipboardAlways(true);
    // With records flagged a copy as text takes the flagged rows, every column between the
    // fixed ones, instead of the selection; one in the grid's format takes the selection.
    const bool flaggedRows = FFlagsOn && !own;
    const std::vector<std::vector<String>> block =
        flaggedRows ? FlaggedBlock() : Block(left, top, right, bottom, own);
    // Text of more than one row ends each row with a line break, also when only one was taken.
    const bool endsWithBreak = flaggedRows ? G->RowCount() > 1 : bottom > top;
    const bool cut = Pick(0, 2) == 0;
    Log(std::string(cut ? "cut" : "copy") + " (" + std::to_string(left) + ", " + std::to_string(top) + ")-(" +
        std::to_string(right) + ", " + std::to_string(bottom) + ")" + (own ? " in the grid's format" : " as text") +
        (G->HiddenRows().Count() || G->GetHiddenColCount() ? " with rows or columns hidden" : ""));
    if (cut && FFlagsOn) {
      // With records flagged a cut clears the flagged rows whole, the row's name too, and leaves
      // the selection; the walk names each row again, as a program keeps its key column. Whole
      // means every real column: a hidden column's texts and check boxes go as well.
      std::vector<std::pair<int, String>> cleared;
      for (int r = G->FixedRows(); r <= LastDataRow(); ++r)
        if (FFlagged.count(RowNameAt(r))) cleared.emplace_back(r, RowNameAt(r));
      G->CutToClipboard();
      for (const auto& [r, name] : cleared) {
        for (const String& col : ColOrderNow()) {
          FModel[{name, col}] = String();
          FChecks.erase({name, col});
        }
        G->SetGridCell(0, r, name);
      }
    } else if (cut) {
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
    if (cut) TakeCheckStates();
    CheckAll();
    if (FFailed) return;
    // Pasted at a cell of its own choice, often at the last data row so that the block runs
    // past it (over the footer, when there is one).
    const int at = Pick(0, 1) ? LastDataRow() : SomeRow();
    const int atCol = SomeDataCol();
    G->FocusCell(atCol, at);
    const int rowsBefore = DataRows();
    const int colsBefore = G->AllColCount();
    const int lastRowBefore = LastDataRow();
    Log("paste at (" + std::to_string(atCol) + ", " + std::to_string(at) + ")");
    G->PasteFromClipboard();
    // Columns the paste added get their names; their cells outside the block stay empty.
    for (int c = colsBefore; c < G->AllColCount(); ++c) {
      const String name = ColName(FNextCol++);
      G->SetGridCell(c, 0, name);
      for (const String& row : Read().RowOrder) FModel[{row, name}] = String();
    }
    // Rows the paste added come below the last data row; they get their names, and hold
    // nothing but the block's texts.
    for (int r = lastRowBefore + 1; r <= LastDataRow(); ++r) {
      if (!G->GetGridCell(0, r).empty()) {
        Fail("a row the paste added holds \"" + UTF8Encode(G->GetGridCell(0, r)) + "\" in column 0");
        return;
      }
      const String name = RowName(FNextRow++);
      G->SetGridCell(0, r, name);
      for (const String& col : ColOrderNow()) FModel[{name, col}] = String();
    }
    if (DataRows() < rowsBefore) Fail("a paste removed rows");
    TakeCheckStates();
    for (size_t i = 0; i < block.size(); ++i)
      for (size_t k = 0; k < block[i].size(); ++k) {
        const int r = at + static_cast<int>(i), d = atCol + static_cast<int>(k);
        if (r > LastDataRow() || d >= G->ColCount()) continue;
        // A pasted text checks or unchecks a check box, and the cell keeps its own text; the
        // grid's own format writes the text whatever the cell holds.
        if (!own && G->HasCheckBox(G->GetRealCol(d), r)) continue;
        // A text of one line ends without a line break: an empty last field is not pasted.
        if (!own && !endsWithBreak && k + 1 == block[i].size() && block[i][k].empty()) continue;
        FModel[{RowNameAt(r), ColNameAtReal(G->GetRealCol(d))}] = block[i][k];
      }
  }

  // --- view operations --------------------------------------------------------------------------

  void HideAndShowRows() {
    const int a = SomeRow();
    if (a < 0) return;
    const int b = std::min(a + Pick(0, 2), LastDataRow());
    const int realA = G->RealRowIndex(a), realB = G->RealRowIndex(b);
    if (!kHiddenNodeRows)
      for (int k = a; k <= b; ++k)
        if (G->IsNode(k)) return;
    Log("hide real rows " + std::to_string(realA) + ".." + std::to_string(realB));
    const TState before = Read();
    // The records the range names, hidden ones among them, are hidden afterwards, and no other.
    std::set<String> hides = before.HiddenRows;
    for (int real = realA; real <= realB; ++real)
      if (IsRowName(RowNameAtReal(real))) hides.insert(RowNameAtReal(real));
    // Showing a range shows every hidden row in it, also those hidden before this step.
    bool hiddenInRange = false;
    for (int i = 0; i < G->HiddenRows().Count(); ++i) {
      const int idx = G->HiddenRows().Items(i)->Idx();
      hiddenInRange = hiddenInRange || (idx >= realA && idx <= realB);
    }
    G->HideRows(realA, realB);
    ExpectViewKept("hide rows");
    if (!FFailed && Read().HiddenRows != hides)
      Fail("hide real rows " + std::to_string(realA) + ".." + std::to_string(realB) + ": the hidden records are " +
           Names(SetNames(Read().HiddenRows)) + ", not " + Names(SetNames(hides)));
    if (FFailed || Pick(0, 2) == 0) return;  // left hidden for the steps that follow
    Log("show them again");
    G->UnHideRows(realA, realB);
    NodesOpenedByShownRows();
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
    if (from < 0 || to < 0 || from == to) return;
    // Past contracted nodes only: a record moved into an open block, or a node row moved away
    // from its children, changes the blocks, which this model does not follow. A node row hidden
    // on its own still heads an open block of shown records, and the display rows do not show
    // its state: with one about, no move.
    if (AnyNode()) {
      if (G->IsNode(from)) return;
      int shownNodes = 0;
      for (int r = G->FixedRows(); r < G->RowCount(); ++r) {
        if (!G->IsNode(r)) continue;
        if (!G->GetNodeState(r)) return;
        ++shownNodes;
      }
      if (shownNodes < G->NodeRowCount()) return;
    }
    const bool viaBase = Pick(0, 1) == 1;
    if (viaBase && FFlagsOn && !kFlagsThroughBaseGridMoveRow) FlagsOff();
    Log("move row " + std::to_string(from) + " to " + std::to_string(to) +
        (viaBase ? " through the base grid's MoveRow" : " by MoveRows"));
    // The shown rows with the moved one taken out and put in at the target's place: the base
    // grid's MoveRow puts it at the target row, MoveRows before the row that was there (one place
    // up when it moves down past it, as a block's move names the place it goes in at).
    std::vector<String> expected;
    for (int r = G->FixedRows(); r <= LastDataRow(); ++r) expected.push_back(RowNameAt(r));
    const int target = !viaBase && from + 1 < to ? to - 1 : to;
    const String moved = expected[static_cast<size_t>(from - G->FixedRows())];
    expected.erase(expected.begin() + (from - G->FixedRows()));
    expected.insert(expected.begin() + (target - G->FixedRows()), moved);
    // Every record in real order, hidden ones too: the moved one taken out and put in where the
    // shown target puts it; a hidden record stays after the shown record it followed (moving
    // down, the record goes after the target's hidden followers; moving up, before the target).
    std::vector<String> records;
    for (int real = 0; real < G->AllRowCount(); ++real) records.push_back(RowNameAtReal(real));
    const int movedReal = G->RealRowIndex(from);
    int landing = 0;
    if (target > from) {
      landing = (target + 1 < G->RowCount() ? G->RealRowIndex(target + 1) : G->AllRowCount()) - 1;
    } else {
      landing = G->RealRowIndex(target);
    }
    records.erase(records.begin() + movedReal);
    records.insert(records.begin() + landing, moved);
    if (viaBase)
      static_cast<TStringGrid*>(G)->MoveRow(from, to);
    else
      G->MoveRows(from, to, 1);
    // The record takes its unsort entry along: an unsort after the next sort goes back to the
    // order from before the move.
    FSortLeft = true;
    ExpectViewKept("move row");
    std::vector<String> now;
    for (int r = G->FixedRows(); r <= LastDataRow(); ++r) now.push_back(RowNameAt(r));
    if (!FFailed && now != expected) Fail("move row: the rows are " + Names(now) + ", not " + Names(expected));
    std::vector<String> recordsNow;
    for (int real = 0; real < G->AllRowCount(); ++real) recordsNow.push_back(RowNameAtReal(real));
    if (!FFailed && recordsNow != records)
      Fail("move row: the records in real order are " + Names(recordsNow) + ", not " + Names(records));
  }

  void MoveColumn() {
    if (G->GetHiddenColCount()) return;
    const int from = SomeDataCol(), to = SomeDataCol();
    if (from < 0 || to < 0 || from == to) return;
    Log("move column " + std::to_string(from) + " to " + std::to_string(to));
    FColumnsMoved = true;
    static_cast<TStringGrid*>(G)->MoveColumn(from, to);
    ExpectViewKept("move column");
  }

  // The sort's settings drawn afresh: automatic styles or plain ordinal texts, ties passed on
  // to the columns to the right or not, either direction.
  void DrawSortSettings(int realColumn) {
    TSortSettings* sort = G->SortSettings();
    sort->SetColumn(realColumn);
    sort->SetDirection(Pick(0, 1) ? TSortDirection::sdAscending : TSortDirection::sdDescending);
    sort->SetAutoFormat(Pick(0, 2) > 0);
    sort->SetFull(Pick(0, 3) > 0);
  }

  void SortAndUnsort() {
    const int d = SomeDataCol();
    if (d < 0) return;
    const int real = G->GetRealCol(d);
    // A grid with nodes sorts inside them, as the click sort does: the whole-grid sort would
    // carry the node rows away from their children.
    const bool nodes = AnyNode();
    if (nodes && AnyOpenEndedNode()) return;
    const TState before = Read();
    DrawSortSettings(real);
    Log(std::string(nodes ? "sort inside the nodes" : "sort") + " by real column " + std::to_string(real) + SortText());
    const std::optional<std::vector<String>> expected = nodes ? SortedInsideNodes(real) : SortedRows(ShownRows(), real);
    const std::vector<String> byRealRow = RecordsByRealRow();
    if (nodes)
      G->QSortGroup();
    else
      G->QSort();
    DisjunctCellsStayAtTheirRows(byRealRow);
    ExpectViewKept("sort");
    if (expected) ExpectShownRows(*expected, "sort");
    // Unsorting goes back to the order from before the first sort, not to the order a second
    // sort found.
    const bool first = !FSortLeft;
    FSortLeft = true;
    if (FFailed || Pick(0, 2) == 0) return;
    Log("unsort");
    const std::vector<String> sortedByRealRow = RecordsByRealRow();
    G->QUnSort();
    DisjunctCellsStayAtTheirRows(sortedByRealRow);
    FSortLeft = false;
    if (first)
      ExpectSame(before, "unsort after sort");
    else
      ExpectViewKept("unsort after sorts");
  }

  // A literal condition on the stored or the shown text, or a wildcard expression for the
  // texts holding a letter or digit; the shown rows that fail it are hidden, the others stay.
  void FilterOnAndOff(bool mayLeaveOn = true) {
    const int r = SomeRow(), d = SomeDataCol();
    if (r < 0 || d < 0 || G->FilterActive()) return;
    const int real = G->GetRealCol(d);
    const String column = ColNameAtReal(real);
    // Sub-grouped, the column's texts stand in the sub-headers, not in the records' cells.
    if (column == FSubGroupedColumn) return;
    const bool shown = Pick(0, 1) == 1;
    const auto tested = [&](const String& row) {
      const String stored = ModelText(row, column);
      return shown ? Shown(stored) : stored;
    };
    const String value = tested(RowNameAt(r));
    String condition = value;
    bool literal = true;
    if (Pick(0, 2) == 0) {
      const auto plain = std::find_if(value.begin(), value.end(), [](char16_t ch) {
        return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'z') || (ch >= 0x430 && ch <= 0x44F);
      });
      if (plain != value.end()) {
        condition = u"*" + String(1, *plain) + u"*";
        literal = false;
      }
    }
    // An empty condition passes every row.
    if (condition.empty()) condition = u"x";
    const auto passes = [&](const String& row) {
      const String text = tested(row);
      return literal ? text == condition : text.find(condition.substr(1, 1)) != String::npos;
    };
    Log("filter real column " + std::to_string(real) + (shown ? " (shown texts)" : " (stored texts)") + " on \"" +
        UTF8Encode(condition) + "\"" + (literal ? " literally" : ""));
    const TState before = Read();
    // Node and summary rows stay whatever they hold.
    std::vector<String> expected;
    for (int k = G->FixedRows(); k <= LastDataRow(); ++k) {
      const String name = RowNameAt(k);
      if (IsRowName(name) && (G->IsNode(k) || passes(name))) expected.push_back(name);
    }
    G->Filter()->Clear();
    TFilterData* keep = G->Filter()->Add();
    keep->SetColumn(real);
    keep->SetData(shown ? TFilterCells::fcVirtual : TFilterCells::fcNormal);
    keep->SetMethod(literal ? TFilterMethod::fmLiteral : TFilterMethod::fmExpression);
    keep->SetCondition(condition);
    G->SetFilterActive(true);
    ExpectViewKept("filter on");
    ExpectShownRows(expected, "filter on");
    if (FFailed || (mayLeaveOn && Pick(0, 2) == 0)) return;
    Log("filter off");
    G->SetFilterActive(false);
    ExpectSame(before, "filter off after filter on");
  }

  // Also with rows hidden (by HideRows, a filter or a contracted node): a node names its first
  // real row and spans real rows, so a record hidden inside its block belongs to it. The checks
  // below run on display rows, which with rows hidden reach past the block: a node may be left
  // out where it could go, never made inside another's block. A node row hidden itself is out
  // of their sight, so none is added then.
  void NodeContractExpand() {
    const int r = SomeRow();
    if (r < 0 || G->IsNode(r)) return;
    int shownNodes = 0;
    for (int k = G->FixedRows(); k < G->RowCount(); ++k) shownNodes += G->IsNode(k) ? 1 : 0;
    if (shownNodes != G->NodeRowCount()) return;
    const bool hiddenBefore = G->HiddenRows().Count() > 0;
    // Now and then an open-ended node (span 0), reaching the next node.
    const int span = kOpenEndedNodes && Pick(0, 4) == 0 ? 0 : std::min(Pick(1, 3), LastDataRow() - r + 1);
    // A node never starts inside another node's rows (an open-ended node's reach the next node).
    for (int k = G->FixedRows(); k <= LastDataRow(); ++k) {
      if (!G->IsNode(k)) continue;
      int end = k + G->GetNodeSpan(k);
      if (G->GetNodeSpan(k) == 0)
        for (end = k + 1; end <= LastDataRow() && !G->IsNode(end); ++end) {
        }
      if (end > r && k < r + std::max(span, 1)) return;
      if (span == 0 && k > r) return;
    }
    Log("node at " + std::to_string(r) + " (real " + std::to_string(G->RealRowIndex(r)) + ") over " +
        std::to_string(span) + " rows" + (hiddenBefore ? ", rows hidden" : ""));
    const std::set<String> hiddenAtStart = Read().HiddenRows;
    G->AddNode(G->RealRowIndex(r), span);
    ExpectViewKept("add node");
    const TState before = Read();
    G->ContractNode(G->RealRowIndex(r));
    FContracted.insert(RowNameAt(r));
    FNodeStateUnknown.erase(RowNameAt(r));
    ExpectViewKept("contract");
    if (Pick(0, 3) == 0) return;  // left contracted
    G->ExpandNode(G->RealRowIndex(r));
    FContracted.erase(RowNameAt(r));
    // Expanding shows the rows its contraction hid, and no record hidden before (by a hide, a
    // filter or another node) among them: with rows hidden before, only the stored texts and the
    // hidden records are the model's.
    if (hiddenBefore)
      ExpectViewKept("expand after contract");
    else
      ExpectSame(before, "expand after contract");
    if (!FFailed && Read().HiddenRows != hiddenAtStart)
      Fail("expand after contract: the hidden records are " + Names(SetNames(Read().HiddenRows)) + ", not " +
           Names(SetNames(hiddenAtStart)));
  }

  // Grouping also with hidden columns and with the display hook on; the rows must all be shown
  // and carry no nodes of their own, since the grouping makes the nodes.
  void GroupRows() {
    const int d = SomeDataCol();
    if (d < 0 || G->ColCount() < 4 || AnyNode() || G->FilterActive()) return;
    // With every record hidden there is no row to group: the grid stays as it is. A range left
    // on a hidden record would come back while grouped, where the grouped steps' models read
    // each cell on its own.
    if (ShownRows().empty() || !FRanges.empty()) return;
    FBeforeGroup = Read();
    FColumnsMoved = true;
    const int real = G->GetRealCol(d);
    FGroupedColumn = ColNameAtReal(real);
    // The grouped column leaves the grid while grouped, and the controls in its cells with it:
    // what becomes of them is the grouping's own, no record's; the walk takes them away first.
    for (auto it = FControls.begin(); it != FControls.end();) {
      AdvUtil::TControlItem* item = ItemOf(it->Box.get());
      if (!item || item->X != real) {
        ++it;
        continue;
      }
      TakeOutOfList(it->Box.get());
      it = FControls.erase(it);
    }
    // Its check boxes go with the column's cells; the ungroup gives the column back its texts
    // only.
    for (auto it = FChecks.begin(); it != FChecks.end();)
      it = it->first.second == FGroupedColumn ? FChecks.erase(it) : std::next(it);
    // So do its listed disjunct cells: the ungroup brings the column back unlisted.
    for (auto it = FDisjunct.begin(); it != FDisjunct.end();)
      it = it->second == FGroupedColumn ? FDisjunct.erase(it) : std::next(it);
    TGrouping* grouping = G->Grouping();
    grouping->SetSummary(Pick(0, 1) == 1);
    FAutoCheckGroup = Pick(0, 1) == 1;
    grouping->SetAutoCheckGroup(FAutoCheckGroup);
    grouping->SetMergeHeader(Pick(0, 2) == 0);
    DrawSortSettings(real);
    const std::vector<String> rows = ShownRows();
    // Keys without an order of their own under automatic styles are sorted by plain texts
    // instead: the model decides the grouping's order itself.
    if (!SortedRows(rows, real)) G->SortSettings()->SetAutoFormat(false);
    Log("group by column " + std::to_string(d) + " (" + UTF8Encode(FGroupedColumn) + ")" + SortText() +
        (grouping->Summary() ? ", summaries" : "") + (grouping->MergeHeader() ? ", merged headers" : "") +
        (G->GetHiddenColCount() ? ", with hidden columns" : ""));
    const std::optional<std::vector<String>> sorted = SortedRows(rows, real);
    const bool withHidden = !FBeforeGroup.HiddenRows.empty();
    if (withHidden) LogAside("  with records hidden: " + Names(SetNames(FBeforeGroup.HiddenRows)));
    G->Group(d);
    // The grouping's sort leaves the disjunct cells at the shown rows they stood on, before the
    // hidden records go into their groups (they keep theirs).
    if (sorted && G->SortSettings()->AutoSortForGrouping() &&
        !(G->MouseActions()->DisjunctRowSelect() && G->Navigation()->MoveRowOnSort())) {
      std::set<std::pair<String, String>> moved;
      for (const auto& [name, col] : FDisjunct) {
        const auto at = std::find(rows.begin(), rows.end(), name);
        moved.insert({at == rows.end() ? name : (*sorted)[static_cast<size_t>(at - rows.begin())], col});
      }
      FDisjunct = std::move(moved);
    }
    // The grouping's sort goes back to the order before it on an unsort.
    FSortLeft = true;
    ExpectViewKept("group");
    if (FFailed) return;
    if (!sorted) {
      Fail("group: the walk has no order of its own for the grouping's sort");
      return;
    }
    std::vector<TGroupRun> groups = GroupsOfSorted(*sorted);
    FGroupOrder.clear();
    for (const TGroupRun& group : groups) FGroupOrder.insert(FGroupOrder.end(), group.Members.begin(), group.Members.end());
    if (std::multiset<String>(FGroupOrder.begin(), FGroupOrder.end()) !=
        std::multiset<String>(FBeforeGroup.RowOrder.begin(), FBeforeGroup.RowOrder.end())) {
      Fail("group: the grouped rows are " + Names(FGroupOrder) + ", not " + Names(FBeforeGroup.RowOrder));
      return;
    }
    ExpectGroups(groups, String(), "group");
    if (FFailed || Pick(0, 2) > 0) return;
    const int sub = SomeDataCol();
    if (sub < 0 || sub + 1 >= G->ColCount()) return;
    const String subColumn = ColNameAtReal(G->GetRealCol(sub));
    // Inside each group, a run of equal shown texts under a sub-header, the group's hidden
    // records in the sub-group of their own sub-key.
    std::set<String> shownStored;
    for (const TGroupRun& group : groups)
      for (const String& name : group.Members)
        if (!FBeforeGroup.HiddenRows.count(name)) shownStored.insert(ModelText(name, subColumn));
    bool ownSubKey = false;
    for (TGroupRun& group : groups) ownSubKey = SubGroupsOf(group, subColumn, shownStored) || ownSubKey;
    Log("sub-group by column " + std::to_string(sub) + " (" + UTF8Encode(subColumn) + ")");
    TState grouped = Read();
    G->SubGroup(sub);
    FSubGroupedColumn = subColumn;
    for (const std::string& fault : AdvGridCheck::GridInvariantFaults(*G)) Fail("after sub-group: " + fault);
    ExpectGroups(groups, subColumn, "sub-group");
    if (FFailed) return;
    // The hidden records now stand in their sub-groups, and stay there after the sub-ungroup.
    FGroupOrder.clear();
    for (const TGroupRun& group : groups) FGroupOrder.insert(FGroupOrder.end(), group.Members.begin(), group.Members.end());
    grouped.RowOrder = FGroupOrder;
    // Left sub-grouped for the steps that follow now and then: sorts, keys and hiding inside
    // the sub-groups.
    if (kSubGroupingLeftOn && Pick(0, 2) == 0) return;
    if (Pick(0, 1) == 0) {
      // Straight to the ungroup: the sub-grouped column's texts come back with the rest, also
      // with a column hidden while sub-grouped.
      if (Pick(0, 1) == 0) HideOrShowColumnGrouped();
      UngroupRows();
      return;
    }
    Log("sub-ungroup");
    G->SubUnGroup(sub);
    FSubGroupedColumn.clear();
    FSubGroupLabelled.clear();
    // The values go back from the sub-headers into the column's cells, as they were stored.
    ExpectSame(grouped, "sub-ungroup after sub-group");
  }

  void UngroupRows() {
    Log("ungroup");
    // The columns hidden while grouped stay hidden; the grouped column comes back shown.
    const std::set<String> hidden = Read().HiddenCols;
    G->UnGroup();
    FGroupedColumn.clear();
    FSubGroupedColumn.clear();
    FSubGroupLabelled.clear();
    const TState after = Read();
    // The same rows in the grouping's order, every stored text (edited while grouped too) back
    // in its own column, and the columns in their real order with the same ones hidden.
    // Rows hidden while grouped stay hidden.
    std::vector<String> order, all;
    for (const String& name : FGroupOrder) {
      if (!RecordAlive(name)) continue;
      all.push_back(name);
      if (!after.HiddenRows.count(name)) order.push_back(name);
    }
    ExpectShownRows(order, "ungroup after group");
    // The hidden records stand among the others in the grouping's order too.
    if (!FFailed && after.RowOrder != all)
      Fail("ungroup after group: the records are " + Names(after.RowOrder) + ", not " + Names(all));
    if (after.ColOrder != FBeforeGroup.ColOrder)
      Fail("ungroup after group: the real columns are " + Names(after.ColOrder) + ", not " + Names(FBeforeGroup.ColOrder));
    if (after.HiddenCols != hidden)
      Fail("ungroup after group: the hidden columns are " +
           Names(std::vector<String>(after.HiddenCols.begin(), after.HiddenCols.end())) + ", not " +
           Names(std::vector<String>(hidden.begin(), hidden.end())));
    if (after.Cells != FModel) Fail("ungroup after group: other texts" + Diff(FModel, after.Cells));
    // Every row left is a record, shown or hidden: no header or summary row stays behind, and
    // no node of the grouping.
    const int lastReal = G->AllRowCount() - G->FixedFooters() - 1;
    // Row 0 holds the column names, fixed or not.
    for (int real = 1; real <= lastReal && !FFailed; ++real)
      if (!IsRowName(RowNameAtReal(real)))
        Fail("ungroup after group: real row " + std::to_string(real) + " holds \"" + UTF8Encode(RowNameAtReal(real)) +
             "\"" + (G->HiddenRows().Find(real) ? ", hidden" : "") + ", no record");
    if (!FFailed && G->NodeRowCount() != 0)
      Fail("ungroup after group: " + std::to_string(G->NodeRowCount()) + " nodes stay");
    CheckAll();
  }

  void CheckBoxes() {
    const int r = SomeRow(), d = SomeDataCol();
    if (r < 0 || d < 0) return;
    const int real = G->GetRealCol(d);
    Log("check box at (" + std::to_string(real) + ", " + std::to_string(r) + ") toggled");
    const TKey key{RowNameAt(r), ColNameAtReal(real)};
    bool state = false;
    if (!G->GetCheckBoxState(real, r, state)) {
      const bool initial = Pick(0, 1) == 1;
      G->AddCheckBox(real, r, initial, false);
      FChecks[key] = initial;
    } else if (!FChecks.count(key)) {
      Fail("the cell " + UTF8Encode(key.first) + "/" + UTF8Encode(key.second) +
           " holds a check box the walk never put there");
      return;
    }
    G->ToggleCheckBox(real, r, false);
    ToggleBox(r, real);
    ExpectViewKept("toggle check box");
  }

  // A box toggled by the program or by a click: with the grouping's auto-check on (it stays on
  // after the ungroup, and holds for the walk's own nodes too), a node's box gives its new state
  // to the boxes of every real row its span covers, hidden ones too.
  void ToggleBox(int r, int real) {
    const auto box = FChecks.find({RowNameAt(r), ColNameAtReal(real)});
    if (box == FChecks.end()) return;
    box->second = !box->second;
    if (!FAutoCheckGroup || !G->IsNode(r)) return;
    const int head = G->RealRowIndex(r), end = std::min(head + G->GetNodeSpan(r), G->AllRowCount());
    for (int child = head + 1; child < end; ++child) {
      const auto below = FChecks.find({RowNameAtReal(child), box->first.second});
      if (below != FChecks.end()) below->second = box->second;
    }
  }

  // A value validated while one of the program's handlers raises: the error reaches the
  // caller, and Navigation.AdvanceOnEnter, held off while the handlers run, is on again. The
  // cell keeps its text or takes the new one; the walk then writes the new one itself.
  void ValidateWithRaisingHandler() {
    const int r = SomeRow(), d = SomeDataCol();
    if (!kValidationHandlerRaising || r < 0 || d < 0) return;
    const int real = G->GetRealCol(d);
    if (G->HasCheckBox(real, r) || !G->IsBaseCell(real, r)) return;
    const String before = G->GetGridCell(real, r), text = before + u"x";
    const bool cellsChanged = Pick(0, 1) == 1;
    const TGridOptions options = G->Options();
    TGridOptions editing = options;
    G->SetOptions(editing << goEditing);
    G->Navigation()->SetAdvanceOnEnter(true);
    G->FocusCell(d, r);
    G->ShowInplaceEdit();
    if (G->EditorMode()) {
      Log("validate (" + std::to_string(real) + ", " + std::to_string(r) + ") = " + UTF8Encode(text) + " while " +
          (cellsChanged ? "OnCellsChanged" : "OnCellValidate") + " raises");
      if (cellsChanged)
        G->OnCellsChanged = [](TObject*, const TRect&) { throw Exception(u"the record is locked"); };
      else
        G->OnCellValidate = [](TObject*, int, int, String&, bool&) { throw Exception(u"the record is locked"); };
      G->InplaceEditor()->SetText(text);
      bool raised = false;
      try {
        G->ValidateCell(text);
      } catch (const Exception&) {
        raised = true;
      }
      G->OnCellsChanged = nullptr;
      G->OnCellValidate = nullptr;
      if (!raised) Fail("the handler's error did not reach the caller of the validation");
      if (!G->Navigation()->AdvanceOnEnter())
        Fail("an error from " + std::string(cellsChanged ? "OnCellsChanged" : "OnCellValidate") +
             " during validation left Navigation.AdvanceOnEnter off");
      G->HideInplaceEdit();
    }
    G->Navigation()->SetAdvanceOnEnter(false);
    G->SetOptions(options);
    const String now = G->GetGridCell(real, r);
    if (!FFailed && now != before && now != text)
      Fail("after the raising validation the cell holds \"" + UTF8Encode(now) + "\"");
    G->SetGridCell(real, r, text);
    FModel[{RowNameAt(r), ColNameAtReal(real)}] = text;
    // Whether an edit whose handler raised marks its record modified depends on the moment the
    // handler raised in: taken as it comes, for this record alone.
    if (G->GetRowModified(r))
      FModified.insert(RowNameAt(r));
    else
      FModified.erase(RowNameAt(r));
    ExpectViewKept("validation with a raising handler");
  }

  // Home and End, with Ctrl or without, under each HomeEndKey setting and each footer style:
  // End over rows (Ctrl+End always, End with heFirstLastRow or heFirstLastCell) reaches the last
  // row a footer leaves focusable, Home over rows the first scrollable row; plain End and Home
  // with heFirstLastColumn stay in the row.
  void HomeEndKeys() {
    if (!kHomeEndUnderFooters) return;
    const int r = SomeRow(), d = SomeDataCol();
    if (r < 0 || d < 0) return;
    TFloatingFooter* footer = G->FloatingFooter();
    // The walk's own footer (a row of its own) stays; without it a strip of a preview style is
    // shown for the step.
    const bool strip = !footer->Visible() && Pick(0, 2) > 0;
    if (!footer->Visible() && !strip && Pick(0, 1) == 1) {
      // The footer's own step, not the keys': counted with the key press, below.
      const char* pending = std::exchange(FPendingStep, nullptr);
      FooterOnOff();
      FPendingStep = pending;
    }
    if (FFailed) return;
    static const TFooterStyle styles[] = {TFooterStyle::fsColumnPreview, TFooterStyle::fsCustomPreview,
                                          TFooterStyle::fsCustomPaint};
    if (strip) {
      footer->SetFooterStyle(styles[Pick(0, 2)]);
      footer->SetVisible(true);
    }
    static const THomeEndAction actions[] = {THomeEndAction::heFirstLastColumn, THomeEndAction::heFirstLastRow,
                                             THomeEndAction::heFirstLastCell};
    const THomeEndAction action = actions[Pick(0, 2)];
    const bool end = Pick(0, 2) > 0, ctrl = Pick(0, 1) == 1;
    const int from = r == LastDataRow() && end && G->FixedRows() < LastDataRow() ? G->FixedRows() : r;
    G->FocusCell(d, from);
    G->SetFocus();
    if (G->Focused()) {
      G->Navigation()->SetHomeEndKey(action);
      const bool overRows = ctrl || action != THomeEndAction::heFirstLastColumn;
      const int expected = !overRows ? from : end ? LastDataRow() : G->FixedRows();
      const std::string key = std::string(ctrl ? "Ctrl+" : "") + (end ? "End" : "Home");
      Log(key + " from row " + std::to_string(from) + ", HomeEndKey " + std::to_string(static_cast<int>(action)) +
          (footer->Visible() ? ", footer style " + std::to_string(static_cast<int>(footer->FooterStyle())) : ""));
      PressKey(end ? VK_END : VK_HOME, ctrl);
      if (FFlagsOn) HomeEndFlags(action, end, ctrl);
      if (G->Row() != expected)
        Fail(key + " with HomeEndKey " + std::to_string(static_cast<int>(action)) + " went to row " +
             std::to_string(G->Row()) + ", not " + std::to_string(expected) + " (the footer " +
             (footer->Visible() ? "of style " + std::to_string(static_cast<int>(footer->FooterStyle())) : "off") + ")");
      G->Navigation()->SetHomeEndKey(THomeEndAction::heFirstLastColumn);
    }
    if (strip) {
      footer->SetVisible(false);
      footer->SetFooterStyle(TFooterStyle::fsFixedLastRow);
    }
    ExpectViewKept("Home or End");
  }

  // The records flagged after Home or End without Shift (the walk's grid never selects whole
  // rows). Over rows (heFirstLastRow) the flags are set from the selection, so only the record
  // reached stays flagged; to the first or last cell, or in the row, the flags stay. Ctrl goes to
  // the first or last row as a move key and flags the record reached, as Ctrl with Down does,
  // save Ctrl+Home over columns: the first-row key of its own, which flags nothing.
  void HomeEndFlags(THomeEndAction action, bool end, bool ctrl) {
    const String reached = RowNameAt(G->Row());
    if (ctrl) {
      if (end || action != THomeEndAction::heFirstLastColumn) FFlagged.insert(reached);
    } else if (action == THomeEndAction::heFirstLastRow) {
      FFlagged = {reached};
    }
  }

  // A header border dragged or double-clicked with the mouse, read from the left or from the
  // right: the column before the border in reading order (its far side is its left one read
  // from the right) takes the drag's travel or fits its texts, every other column keeps its
  // width, and the end of the sizing names that column.
  void SizeColumnByMouse() {
    const int d = SomeDataCol();
    if (!kMouseSizingBothDirections || d < 0) return;
    const bool rtl = Pick(0, 1) == 1, twice = Pick(0, 2) == 0;
    const int travel = Pick(-8, 30), wider = twice ? 0 : travel == 0 ? 5 : travel;
    G->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    if (d < G->LeftCol() || d >= G->LeftCol() + G->VisibleColCount()) G->SetLeftCol(d);
    const TRect cell = G->CellRect(d, 0);
    if (cell.Right - cell.Left < 12 || cell.Bottom <= cell.Top) {
      G->SetBiDiMode(bdLeftToRight);
      return;
    }
    const int y = (cell.Top + cell.Bottom) / 2, x = rtl ? cell.Left : cell.Right - 1;
    const int to = rtl ? x - wider : x + wider;
    // A border let go past the grid's side sizes nothing.
    if (to < 0 || to >= G->ClientWidth()) {
      G->SetBiDiMode(bdLeftToRight);
      return;
    }
    Log(std::string(twice ? "double click on" : "drag by " + std::to_string(wider) + " of") + " the border after column " +
        std::to_string(d) + (rtl ? ", right to left" : ", left to right"));
    std::vector<int> widths;
    for (int c = 0; c < G->ColCount(); ++c) widths.push_back(G->ColWidths(c));
    // A press in the header row leaves the selection as it was; its release adds the selection's
    // records to the flagged ones, as every left release does in the disjunct row mode.
    const std::vector<String> selected = SelectedRecords();
    const TGridOptions options = G->Options();
    TGridOptions sizing = options;
    G->SetOptions(sizing << goColSizing);
    G->MouseActions()->SetAutoSizeColOnDblClick(twice);
    std::vector<int> ended;
    G->OnEndColumnSize = [&](TObject*, int ACol) { ended.push_back(ACol); };
    const auto at = [](int px, int py) { return MAKELPARAM(static_cast<uint32_t>(px), static_cast<uint32_t>(py)); };
    G->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at(x, y));
    if (twice) {
      G->Perform(WM_LBUTTONUP, 0, at(x, y));
      G->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, at(x, y));
    } else {
      G->Perform(WM_MOUSEMOVE, MK_LBUTTON, at(to, y));
    }
    G->Perform(WM_LBUTTONUP, 0, at(to, y));
    G->OnEndColumnSize = nullptr;
    G->SetOptions(options);
    G->SetBiDiMode(bdLeftToRight);
    if (FFlagsOn) FFlagged.insert(selected.begin(), selected.end());
    for (int c = 0; c < G->ColCount() && !FFailed; ++c) {
      if (c == d) continue;
      if (G->ColWidths(c) != widths[static_cast<size_t>(c)])
        Fail("the border after column " + std::to_string(d) + (rtl ? " read from the right" : "") + " sized column " +
             std::to_string(c) + " from " + std::to_string(widths[static_cast<size_t>(c)]) + " to " +
             std::to_string(G->ColWidths(c)));
    }
    if (!twice && G->ColWidths(d) != widths[static_cast<size_t>(d)] + wider && !FFailed)
      Fail("a drag of " + std::to_string(wider) + " on the border after column " + std::to_string(d) +
           (rtl ? " read from the right" : "") + " left it " + std::to_string(G->ColWidths(d)) + " wide, not " +
           std::to_string(widths[static_cast<size_t>(d)] + wider));
    // The events name a column by its real index, and a column moved keeps its own: they are
    // checked while display and real columns are one, for drags (a double click's auto-size
    // may tell of other columns it measured).
    const bool plain = !twice && !FColumnsMoved && G->GetHiddenColCount() == 0;
    for (int c : ended)
      if (plain && c != d && !FFailed)
        Fail("the sizing of column " + std::to_string(d) + (rtl ? " read from the right" : "") + " ended naming column " +
             std::to_string(c));
    ExpectViewKept("size a column by the mouse");
  }

  // A text from a shown cell, to highlight: its first character.
  String SomeHighlightText() {
    const int r = SomeRow(), d = SomeDataCol();
    String text = r < 0 || d < 0 ? String() : ModelText(RowNameAt(r), ColNameAtReal(G->GetRealCol(d)));
    if (text.empty()) text = u"а";
    return text.substr(0, 1);
  }

  // Highlighted, every cell of the marked column (of every column for the grid's marks, which
  // reach the hidden columns too) in a shown row whose shown text holds the text carries the
  // marks around each occurrence, and every other cell keeps its stored text. Only the search
  // footer's marks are taken as they come (checked: no marks outside those cells), and so are
  // cells with a check box, whose shown text only the grid knows.
  void ExpectMarksWhereTheTextIs(const String& text, const String& column, bool matchCase, const std::string& what,
                                 bool exact = true) {
    if (FFailed) return;
    const TState now = Read();
    std::map<TKey, String> expected, seen;
    for (const auto& [key, stored] : now.Cells) {
      if (Grouped() && key.second == FGroupedColumn) continue;
      // Sub-grouped, the column's texts stand in the sub-headers, not in the records: the
      // un-highlight and the ungroup that follow check that each comes back.
      if (!FSubGroupedColumn.empty() && key.second == FSubGroupedColumn) continue;
      const String model = ModelText(key.first, key.second), shown = Shown(model);
      const bool inScope = (column.empty() || key.second == column) && !now.HiddenRows.count(key.first);
      const bool holds = inScope && HoldsText(shown, text, matchCase);
      if (holds && (!exact || HasCheckBoxAt(key))) continue;
      seen[key] = stored;
      expected[key] = holds ? MarkedText(model, shown, text, matchCase, u"hi") : model;
    }
    if (seen != expected) Fail(what + ": the marks are not where the text is" + Diff(expected, seen));
  }

  // Whether the shown cell of a record and column carries a check box.
  bool HasCheckBoxAt(const TKey& key) const {
    const int real = RealColOf(key.second);
    for (int r = G->FixedRows(); r <= LastDataRow(); ++r)
      if (RowNameAt(r) == key.first) return real >= 0 && G->HasCheckBox(real, r);
    return false;
  }

  void HighlightAndBack() {
    const int d = SomeDataCol();
    if (d < 0) return;
    if (!Grouped() && Pick(0, 3) == 0) {
      HighlightFromTheSearchFooter();
      return;
    }
    const String text = SomeHighlightText();
    const bool wide = Pick(0, 1) == 1;
    const bool matchCase = Pick(0, 1) == 1;
    const String column = wide ? String() : ColNameAtReal(G->GetRealCol(d));
    Log(std::string("highlight \"") + UTF8Encode(text) + "\"" + (wide ? " in the grid" : " in column " + std::to_string(d)));
    const TState before = Read();
    if (wide)
      G->HighlightInGrid(false, matchCase, text);
    else
      G->HighlightInColumn(false, matchCase, text, d);
    ExpectMarksWhereTheTextIs(text, column, matchCase, "highlight");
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

  // The search footer's highlight button on a column of its own, also a hidden one: the marks
  // stay in that column, and the button raised again takes them off.
  void HighlightFromTheSearchFooter() {
    // A hidden column, when there is one, half of the time.
    std::vector<int> hidden;
    for (int c = 1; c < G->AllColCount(); ++c)
      if (G->IsHiddenColumn(c)) hidden.push_back(c);
    const int real = !hidden.empty() && Pick(0, 1) == 1 ? hidden[static_cast<size_t>(Pick(0, static_cast<int>(hidden.size()) - 1))]
                                                        : Pick(1, G->AllColCount() - 1);
    const String column = ColNameAtReal(real);
    // A text of this column or of the next one, so that marks in a wrong column can show.
    const int r = SomeRow();
    const int from = std::min(real + Pick(0, 1), G->AllColCount() - 1);
    String text = r < 0 ? String() : ModelText(RowNameAt(r), ColNameAtReal(from)).substr(0, 1);
    if (text.empty()) text = SomeHighlightText();
    const bool matchCase = Pick(0, 1) == 1;
    Log(std::string("search footer: highlight \"") + UTF8Encode(text) + "\" in real column " + std::to_string(real) +
        (G->IsHiddenColumn(real) ? " (hidden)" : ""));
    const TState before = Read();
    const int row = G->Row(), col = G->Col();
    G->SearchFooter()->SetVisible(true);
    G->SearchFooter()->SetSearchColumn(real);
    TSearchPanel* panel = G->SearchPanel();
    panel->MatchCaseBox()->SetChecked(matchCase);
    // The edit's own incremental search is a view operation of its own, not wanted here.
    const auto onChange = panel->Edit()->OnChange;
    panel->Edit()->OnChange = nullptr;
    panel->Edit()->SetText(text);
    panel->Edit()->OnChange = onChange;
    panel->HighlightButton()->SetDown(true);
    G->SearchFooterHighlight();
    ExpectMarksWhereTheTextIs(text, column, matchCase, "search footer highlight", false);
    panel->HighlightButton()->SetDown(false);
    G->SearchFooterHighlight();
    G->SearchFooter()->SetVisible(false);
    if (G->Row() != row || G->Col() != col) G->FocusCell(col, row);
    ExpectSame(before, "search footer un-highlight after highlight");
  }

  // Sorted while marked: the marks go with their cells, and taking them off gives back every
  // stored text in its own record.
  void SortWhileHighlighted() {
    const int d = SomeDataCol();
    if (d < 0 || AnyNode()) return;
    const String text = SomeHighlightText();
    const bool matchCase = Pick(0, 1) == 1;
    Log(std::string("highlight \"") + UTF8Encode(text) + "\" in the grid, then sort by real column " +
        std::to_string(G->GetRealCol(d)) + ", then un-highlight");
    G->HighlightInGrid(false, matchCase, text);
    DrawSortSettings(G->GetRealCol(d));
    const std::vector<String> byRealRow = RecordsByRealRow();
    G->QSort();
    DisjunctCellsStayAtTheirRows(byRealRow);
    FSortLeft = true;
    ExpectMarksWhereTheTextIs(text, String(), matchCase, "sort while highlighted");
    G->UnHighlightInGrid(false);
    ExpectViewKept("un-highlight after a sort");
  }

  void FooterOnOff() {
    if (Grouped()) return;
    TFloatingFooter* footer = G->FloatingFooter();
    const bool on = !footer->Visible();
    // The footer takes the grid's last row: a row of its own is added for it first, and goes
    // with it.
    footer->SetFooterStyle(TFooterStyle::fsFixedLastRow);
    if (on) {
      Log("floating footer on");
      G->SetRowCount(G->RowCount() + 1);
      footer->SetVisible(true);
      G->SetGridCell(0, G->RowCount() - 1, u"footer");
      // Now and then a sum under a column.
      const int d = SomeDataCol();
      if (d >= 0 && Pick(0, 1) == 1) {
        Log("a sum in the footer under real column " + std::to_string(G->GetRealCol(d)));
        footer->SetColumnCalc(G->GetRealCol(d), FooterCalc::Sum);
      }
    } else if (Pick(0, 1) == 1) {
      // Off and on again, the row count kept: nothing touches the footer row's cells, and its
      // calculations give what they gave.
      Log("floating footer off and on again");
      const int last = G->RowCount() - 1;
      // The sums as the rows stand now: an edit does not recalculate them by itself.
      G->UpdateFooter(-1);
      std::vector<String> texts;
      for (int c = 0; c < G->AllColCount(); ++c) texts.push_back(G->GetGridCell(c, last));
      footer->SetVisible(false);
      footer->SetVisible(true);
      G->UpdateFooter(-1);
      for (int c = 0; c < G->AllColCount(); ++c)
        if (G->GetGridCell(c, last) != texts[static_cast<size_t>(c)])
          Fail("the footer off and on again holds \"" + UTF8Encode(G->GetGridCell(c, last)) + "\" in real column " +
               std::to_string(c) + ", not \"" + UTF8Encode(texts[static_cast<size_t>(c)]) + "\"");
    } else {
      Log("floating footer off");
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
    FColumnsMoved = true;
    const int from = SomeDataCol(), to = SomeDataCol();
    // The model's own column order through the move and the load, which puts each column back
    // in turn from the first place on, one move each: a range any of the moves takes apart is
    // split, though the load brings its columns together again.
    std::vector<String> order = before.ColOrder;
    const auto moveColumn = [&](size_t a, size_t b) {
      const String moved = order[a];
      order.erase(order.begin() + static_cast<long>(a));
      order.insert(order.begin() + static_cast<long>(b), moved);
      ForgetRangesTakenApart(order);
    };
    if (from >= 0 && to >= 0 && from != to) {
      static_cast<TStringGrid*>(G)->MoveColumn(from, to);
      moveColumn(static_cast<size_t>(from - 1), static_cast<size_t>(to - 1));
    }
    G->LoadColPositions();
    for (size_t p = 0; p < order.size(); ++p) {
      const size_t at = static_cast<size_t>(std::find(order.begin(), order.end(), before.ColOrder[p]) - order.begin());
      if (at != p) moveColumn(at, p);
    }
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
    if (r >= from->RowCount() || d >= from->ColCount()) return;
    Log("select (" + std::to_string(d) + ", " + std::to_string(r) + ")" + (from == FPeer ? " in the peer" : ""));
    // The following grid keeps in step with the current cell's setters (as the keys and the
    // mouse move it), not with a selection set as a whole. This grid's row set, by the program
    // or by following the peer's, flags the record it reaches beside the others.
    const bool rowSetHere = from == G || (FPeer->SyncGrid()->SelectionRow() && r < G->RowCount());
    const String reached = r < G->RowCount() ? RowNameAt(r) : String();
    from->SetCol(d);
    from->SetRow(r);
    if (FFlagsOn && rowSetHere && IsRowName(reached)) FFlagged.insert(reached);
    if (from->SyncGrid()->SelectionRow() && r < to->RowCount() && to->Row() != r)
      Fail("the following grid's row is " + std::to_string(to->Row()) + ", not " + std::to_string(r));
    ExpectViewKept("select in a synchronised grid");
  }

  // A right press on a shown cell, as the pointer gives it: the focus goes to the cell under the
  // pointer, and with rows flagged by the press the one flagged is the record under it, also
  // with rows and columns hidden before it. The cell is found by its names, not by its place.
  void RightPress() {
    const int r = SomeRow(), d = SomeDataCol();
    if (r < 0 || d < 0 || Grouped()) return;
    const int real = G->GetRealCol(d);
    if (G->HasCheckBox(real, r) || G->HasRadio(real, r) || G->HasButton(real, r) || !G->IsBaseCell(real, r)) return;
    // Now and then the cell is the right part of a merge with the shown cell to its left (and
    // any hidden column between): the press then goes to the merge's base cell. Not in the
    // focused row: a press on the focused (selected) cell keeps the focus where it is, and a
    // merge made around the focus does not move it.
    const bool merge = d > G->FixedCols() && r != G->Row() && Pick(0, 2) == 0 &&
                       !G->IsMergedCell(G->GetRealCol(d - 1), r) && !G->IsMergedCell(real, r) &&
                       !G->HasCheckBox(G->GetRealCol(d - 1), r);
    const int baseReal = merge ? G->GetRealCol(d - 1) : real;
    const String row = RowNameAt(r), column = ColNameAtReal(baseReal);
    TMouseActions* mouse = G->MouseActions();
    // With records flagged the press keeps the walk's persistent flags: it flags the record
    // under it in place of the others.
    const bool flags = FFlagsOn || Pick(0, 1) == 1;
    const bool persistent = FFlagsOn || (flags && Pick(0, 2) > 0);
    const bool handler = Pick(0, 1) == 1;
    // Scrolled into view, so that the pointer can reach the cell (inside the merge, when one is
    // made: the cell's own place is one of the range's).
    if (r < G->TopRow() || r >= G->TopRow() + G->VisibleRowCount()) G->SetTopRow(r);
    if (d < G->LeftCol() || d >= G->LeftCol() + G->VisibleColCount()) G->SetLeftCol(d);
    const TRect rect = G->CellRect(d, r);
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
    Log("right press on (" + std::to_string(d) + ", " + std::to_string(r) + ")" +
        (merge ? " merged with the cell to its left" : "") + ", base " + UTF8Encode(row) + "/" + UTF8Encode(column) +
        (flags ? (persistent ? ", rows flagged persistently" : ", rows flagged") : "") +
        (handler ? ", with a right-click handler" : ""));
    if (merge) G->MergeCells(baseReal, r, real - baseReal + 1, 1);
    mouse->SetSelectOnRightClick(true);
    mouse->SetDisjunctRowSelect(flags);
    mouse->SetRowSelectPersistent(persistent);
    if (handler) G->OnRightClickCell = [](TObject*, int, int) {};
    const LPARAM at = MAKELPARAM(static_cast<uint32_t>((rect.Left + rect.Right) / 2),
                                 static_cast<uint32_t>((rect.Top + rect.Bottom) / 2));
    G->Perform(WM_RBUTTONDOWN, MK_RBUTTON, at);
    G->Perform(WM_RBUTTONUP, 0, at);
    const String focusedRow = RowNameAt(G->Row()), focusedColumn = ColNameAtReal(G->GetRealCol(G->Col()));
    if (focusedRow != row || focusedColumn != column)
      Fail("a right press on " + UTF8Encode(row) + "/" + UTF8Encode(column) + " focused " + UTF8Encode(focusedRow) +
           "/" + UTF8Encode(focusedColumn));
    if (flags && !FFailed) {
      std::vector<String> flagged;
      // Flags of real rows (hidden ones among them) when persistent, else of shown rows.
      const int end = (persistent ? G->AllRowCount() : G->RowCount()) - G->FixedFooters();
      for (int k = G->FixedRows(); k < end; ++k)
        if (G->GetRowSelect(k)) flagged.push_back(persistent ? RowNameAtReal(k) : RowNameAt(k));
      if (flagged != std::vector<String>{row})
        Fail("a right press on " + UTF8Encode(row) + " flagged the rows " + Names(flagged));
    }
    if (merge) G->SplitCells(baseReal, r);
    if (FFlagsOn) {
      FFlagged = {row};
    } else {
      G->ClearRowSelect();
      mouse->SetRowSelectPersistent(false);
      mouse->SetDisjunctRowSelect(false);
    }
    mouse->SetSelectOnRightClick(false);
    G->OnRightClickCell = nullptr;
    ExpectViewKept("right press");
  }

  // Three grids in a chain, this one first: each repeats the moves of the one before it and
  // follows its current row and its scrolling, so a change here reaches the last one. The two
  // others are made for the step, as wide and as long as this one, their rows and columns named
  // by their places.
  void ChainOfThree() {
    if (!G->Parent() || G->FixedRows() != 1 || G->FixedCols() != 1) return;
    std::vector<std::unique_ptr<TZozIvozedOrer>> chain;
    for (int k = 0; k < 2; ++k) {
      auto grid = std::make_unique<TZozIvozedOrer>(nullptr);
      grid->SetParent(G->Parent());
      grid->SetBounds(G->Left(), G->Top(), G->Width(), G->Height());
      grid->SetColCount(G->ColCount());
      grid->SetRowCount(G->RowCount());
      for (int c = 1; c < G->ColCount(); ++c) grid->SetGridCell(c, 0, u"c" + UTF8ToString(std::to_string(c)));
      for (int r = 1; r < G->RowCount(); ++r) grid->SetGridCell(0, r, u"r" + UTF8ToString(std::to_string(r)));
      chain.push_back(std::move(grid));
    }
    TZozIvozedOrer* const b = chain[0].get();
    TZozIvozedOrer* const c = chain[1].get();
    // This grid's own follower comes back after the step.
    TSyncGrid* sync = G->SyncGrid();
    TStringGrid* const follower = sync->Grid();
    const bool moveRow = sync->MoveRow(), moveColumn = sync->MoveColumn(), row = sync->SelectionRow(),
               column = sync->SelectionColumn(), scroll = sync->ScrollVertical();
    for (auto [from, to] : {std::pair<TZozIvozedOrer*, TZozIvozedOrer*>{G, b}, {b, c}}) {
      from->SyncGrid()->SetGrid(to);
      from->SyncGrid()->SetMoveRow(true);
      from->SyncGrid()->SetMoveColumn(true);
      from->SyncGrid()->SetSelectionRow(true);
      from->SyncGrid()->SetSelectionColumn(false);
      from->SyncGrid()->SetScrollVertical(true);
    }
    const auto names = [](TZozIvozedOrer* grid, bool columns) {
      std::vector<String> out;
      const int count = columns ? grid->ColCount() : grid->RowCount();
      for (int k = 1; k < count; ++k) out.push_back(columns ? grid->GetGridCell(k, 0) : grid->GetGridCell(0, k));
      return out;
    };
    const auto moved = [](std::vector<String> list, int from, int to) {
      const String item = list[static_cast<size_t>(from - 1)];
      list.erase(list.begin() + (from - 1));
      list.insert(list.begin() + (to - 1), item);
      return list;
    };
    const auto expectAtEnd = [&](bool columns, const std::vector<String>& expected, const std::string& what) {
      for (TZozIvozedOrer* grid : {b, c})
        if (names(grid, columns) != expected)
          Fail(what + " in the first of three grids reached the " + (grid == b ? "second" : "third") + " as " +
               Names(names(grid, columns)) + ", not " + Names(expected));
    };
    switch (Pick(0, 3)) {
      case 0: {
        const int from = SomeRow(), to = SomeRow();
        if (from < 0 || to < 0 || from == to || AnyNode()) break;
        Log("three grids in a chain: move row " + std::to_string(from) + " to " + std::to_string(to));
        const std::vector<String> expected = moved(names(b, false), from, to);
        // The grid's own move, as a person's drag ends in it; the plain grid's move is the raw
        // exchange of rows underneath, which no other grid repeats.
        G->MoveRow(from, to);
        FSortLeft = true;  // the record takes its unsort entry along, as in MoveRow()
        expectAtEnd(false, expected, "a row move");
        break;
      }
      case 1: {
        const int from = SomeDataCol(), to = SomeDataCol();
        if (from < 0 || to < 0 || from == to || G->GetHiddenColCount()) break;
        Log("three grids in a chain: move column " + std::to_string(from) + " to " + std::to_string(to));
        const std::vector<String> expected = moved(names(b, true), from, to);
        FColumnsMoved = true;
        static_cast<TStringGrid*>(G)->MoveColumn(from, to);
        expectAtEnd(true, expected, "a column move");
        break;
      }
      case 2: {
        const int r = SomeRow();
        if (r < 0 || r == G->Row()) break;
        Log("three grids in a chain: current row " + std::to_string(r));
        G->SetRow(r);
        // The program's row set flags the record it reaches beside the others.
        if (FFlagsOn) FFlagged.insert(RowNameAt(r));
        if (b->Row() != r || c->Row() != r)
          Fail("the current row " + std::to_string(r) + " of the first of three grids reached the others as " +
               std::to_string(b->Row()) + " and " + std::to_string(c->Row()));
        break;
      }
      default: {
        const int top = Pick(G->FixedRows(), std::max(G->RowCount() - 1, G->FixedRows()));
        Log("three grids in a chain: scroll to top row " + std::to_string(top));
        G->SetTopRow(top);
        // The second grid is as tall as this one; whatever top row it took, the third follows it.
        if (c->TopRow() != b->TopRow())
          Fail("the scrolling of the first of three grids reached the second as top row " +
               std::to_string(b->TopRow()) + " and the third as " + std::to_string(c->TopRow()));
        break;
      }
    }
    b->SyncGrid()->SetGrid(nullptr);
    sync->SetGrid(follower);
    sync->SetMoveRow(moveRow);
    sync->SetMoveColumn(moveColumn);
    sync->SetSelectionRow(row);
    sync->SetSelectionColumn(column);
    sync->SetScrollVertical(scroll);
    chain.clear();
    ExpectViewKept("three grids in a chain");
  }

  void Scroll() {
    const int top = Pick(G->FixedRows(), std::max(G->RowCount() - 1, G->FixedRows()));
    Log("scroll to top row " + std::to_string(top));
    G->SetTopRow(top);
    ExpectViewKept("scroll");
  }

  // Off, a hook that wraps every text, or one that shows only the first character, so that
  // different stored texts ("1", "10") show alike.
  void DisplayHook() {
    FHook = FHook == THook::Off ? (Pick(0, 1) || !kHookShowingTextsAlike ? THook::Wrap : THook::FirstChar) : THook::Off;
    Log(std::string("display hook ") +
        (FHook == THook::Off ? "off" : FHook == THook::Wrap ? "on, wrapping" : "on, the first character only"));
    if (FHook == THook::Wrap)
      G->OnGetDisplText = [](TObject*, int, int, String& value) { value = u"[" + value + u"]"; };
    else if (FHook == THook::FirstChar)
      G->OnGetDisplText = [](TObject*, int, int, String& value) { value = value.substr(0, 1); };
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
    ExpandAll();
    G->UnHideRowsAll();
    NodesOpenedByShownRows();
    G->UnHideColumnsAll();
    if (G->FixedRows() == 0 && G->RowCount() > 1) G->SetFixedRows(1);
  }

  // --- the oracle's own reckoning --------------------------------------------------------------

  // The text a cell shows through the walk's display hook.
  String Shown(const String& stored) const {
    if (FHook == THook::Wrap) return u"[" + stored + u"]";
    if (FHook == THook::FirstChar) return stored.substr(0, 1);
    return stored;
  }

  String ModelText(const String& row, const String& column) const {
    auto it = FModel.find({row, column});
    return it == FModel.end() ? String() : it->second;
  }

  std::string SortText() const {
    const TSortSettings* sort = G->SortSettings();
    return std::string(sort->Direction() == TSortDirection::sdAscending ? ", ascending" : ", descending") +
           (sort->AutoFormat() ? ", automatic styles" : ", ordinal") + (sort->Full() ? ", ties to the right" : "");
  }

  // A whole text that reads as a number: blanks, a sign, digits with one point, an exponent.
  static bool ReadNumber(const String& text, double& value) {
    std::string ascii;
    size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ascii += static_cast<char>(text[i++]);
    size_t digits = 0;
    const auto digit = [&] { return i < text.size() && text[i] >= u'0' && text[i] <= u'9'; };
    while (digit()) ascii += static_cast<char>(text[i++]), ++digits;
    if (i < text.size() && text[i] == u'.') {
      ascii += '.';
      ++i;
      while (digit()) ascii += static_cast<char>(text[i++]), ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
      ascii += 'e';
      ++i;
      if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ascii += static_cast<char>(text[i++]);
      if (!digit()) return false;
      while (digit()) ascii += static_cast<char>(text[i++]);
    }
    if (i != text.size()) return false;
    value = std::strtod(ascii.c_str(), nullptr);
    return true;
  }

  // A separator at the second or third place, before the last character, between two digits:
  // the automatic style would take the text for a date or a time.
  static bool SeparatorPattern(const String& text, char16_t separator) {
    const size_t p = text.find(separator);
    if (p == String::npos || (p != 1 && p != 2) || p + 1 >= text.size()) return false;
    const auto digit = [](char16_t ch) { return ch >= u'0' && ch <= u'9'; };
    return digit(text[p - 1]) && digit(text[p + 1]);
  }

  // How the sort compares one column's keys. With automatic styles each pair takes the style
  // of its first text, so only a column of numbers and empty texts (by value, an empty text
  // counting as 0 and below every number here) or one without numbers, dates and times
  // (ordinal) has an order of its own; a column mixing them, or holding check boxes, has none.
  enum class TKeyOrder { Ordinal, Numeric, None };

  TKeyOrder KeyOrderOf(const std::vector<String>& keys, int realColumn, const std::vector<int>& displRows) const {
    if (!G->SortSettings()->AutoFormat()) return TKeyOrder::Ordinal;
    for (int r : displRows)
      if (G->HasCheckBox(realColumn, r)) return TKeyOrder::None;
    bool numbers = false, others = false;
    for (const String& key : keys) {
      double value = 0;
      if (ReadNumber(key, value)) {
        numbers = numbers || value > 0;
        others = others || value <= 0;
        continue;
      }
      if (SeparatorPattern(key, FormatSettings().DateSeparator) || SeparatorPattern(key, FormatSettings().TimeSeparator))
        return TKeyOrder::None;
      if (!key.empty()) others = true;
    }
    if (numbers && others) return TKeyOrder::None;
    return numbers ? TKeyOrder::Numeric : TKeyOrder::Ordinal;
  }

  static int CompareKeys(const String& a, const String& b, TKeyOrder order) {
    if (order == TKeyOrder::Numeric) {
      double x = 0, y = 0;
      if (!ReadNumber(a, x)) x = 0;
      if (!ReadNumber(b, y)) y = 0;
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }

  // The shown data rows, top to bottom.
  std::vector<String> ShownRows() const {
    std::vector<String> rows;
    for (int r = G->FixedRows(); r <= LastDataRow(); ++r)
      if (IsRowName(G->GetGridCell(0, r))) rows.push_back(G->GetGridCell(0, r));
    return rows;
  }

  // The order the grid's sort gives these rows (shown, in this order now) by the real column
  // and the sort settings, reckoned from the model's texts; none when a compared column has no
  // order of its own.
  std::optional<std::vector<String>> SortedRows(const std::vector<String>& rows, int realColumn) const {
    const TSortSettings* sort = G->SortSettings();
    const std::vector<String> columns = Read().ColOrder;
    std::map<String, int> displRow;
    for (int r = G->FixedRows(); r <= LastDataRow(); ++r) displRow[G->GetGridCell(0, r)] = r;
    std::vector<int> displRows;
    for (const String& row : rows) displRows.push_back(displRow[row]);
    // The keys as the sort reads them: the texts the cells show.
    const auto key = [&](const String& row, int real) {
      return Shown(HeldNow(row, columns[static_cast<size_t>(real - 1)]));
    };
    std::map<int, TKeyOrder> orders;
    const auto orderOf = [&](int real) {
      auto it = orders.find(real);
      if (it != orders.end()) return it->second;
      std::vector<String> keys;
      for (const String& row : rows) keys.push_back(key(row, real));
      return orders[real] = KeyOrderOf(keys, real, displRows);
    };
    const int last = static_cast<int>(columns.size());
    bool known = true;
    const int sign = sort->Direction() == TSortDirection::sdAscending ? 1 : -1;
    std::vector<String> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const String& a, const String& b) {
      for (int real = realColumn; real <= last; ++real) {
        const TKeyOrder order = orderOf(real);
        if (order == TKeyOrder::None) {
          known = false;
          return false;
        }
        const int c = CompareKeys(key(a, real), key(b, real), order);
        if (c != 0) return sign * c < 0;
        if (!sort->Full()) return false;
      }
      return false;
    });
    if (!known) return std::nullopt;
    return sorted;
  }

  // The shown rows as a sort inside the nodes leaves them: the shown children of each expanded
  // node in the sort's order, every other row (node rows, rows outside nodes, the rows of a
  // contracted node) where it is; none when a block's keys have no order of their own.
  std::optional<std::vector<String>> SortedInsideNodes(int realColumn) const {
    std::vector<String> out;
    for (int r = G->FixedRows(); r <= LastDataRow();) {
      out.push_back(RowNameAt(r));
      if (!G->IsNode(r) || G->GetNodeState(r)) {
        ++r;
        continue;
      }
      const int end = G->RealRowIndex(r) + G->GetNodeSpan(r);
      std::vector<String> children;
      int k = r + 1;
      for (; k <= LastDataRow() && G->RealRowIndex(k) < end; ++k) children.push_back(RowNameAt(k));
      const std::optional<std::vector<String>> sorted = SortedRows(children, realColumn);
      if (!sorted) return std::nullopt;
      out.insert(out.end(), sorted->begin(), sorted->end());
      r = k;
    }
    return out;
  }

  // A run of rows with one value in a column: a group, or a sub-group inside one.
  struct TGroupRun {
    String Value;
    std::vector<String> Members;
    std::vector<TGroupRun> Inner;  // the sub-groups, when sub-grouped
  };

  // The runs of equal stored (or shown) texts of a column, in the rows' order.
  std::vector<TGroupRun> Runs(const std::vector<String>& rows, const String& column, bool shown) const {
    std::vector<TGroupRun> runs;
    for (const String& row : rows) {
      const String stored = ModelText(row, column);
      const String value = shown ? Shown(stored) : stored;
      if (runs.empty() || runs.back().Value != value) runs.push_back({value, {}, {}});
      runs.back().Members.push_back(row);
    }
    return runs;
  }

  // The groups a grouping by the grouped column makes of the records before it, the shown ones
  // in the sort's order: the sort leaves each hidden record at its real row and puts the sorted
  // ones in the shown records' places; each hidden record then goes to the group of its key.
  std::vector<TGroupRun> GroupsOfSorted(const std::vector<String>& sorted) const {
    std::vector<TPlacedRecord> records;
    size_t next = 0;
    for (const String& name : FBeforeGroup.RowOrder) {
      const bool hidden = FBeforeGroup.HiddenRows.count(name) > 0;
      const String placed = hidden || next >= sorted.size() ? name : sorted[next++];
      records.push_back({placed, ModelText(placed, FGroupedColumn), hidden});
    }
    std::vector<TGroupRun> groups;
    for (TPlannedGroup& group : PlanGroupsWithHidden(records)) groups.push_back({group.Key, std::move(group.Members), {}});
    return groups;
  }

  // A group's sub-groups by the shown texts of the column: the shown records keep their order, a
  // sub-group for each run; a hidden record joins a run of its sub-key as a group's hidden
  // record joins a group, but never stands before the run's first shown record (the sub-header
  // goes in above that one). The group's records are left in that order. Gives whether a hidden
  // record's sub-key has no shown record in its group: it then makes a sub-group of its own.
  // A hidden record shows nowhere: its sub-key reads as a shown record with the same stored text
  // shows it (`shownStored`, the stored texts of the column's shown records), else as stored.
  bool SubGroupsOf(TGroupRun& group, const String& subColumn, const std::set<String>& shownStored) const {
    std::vector<TPlacedRecord> records;
    for (const String& name : group.Members) {
      const String stored = ModelText(name, subColumn);
      const bool hidden = FBeforeGroup.HiddenRows.count(name) > 0;
      records.push_back({name, hidden && !shownStored.count(stored) ? stored : Shown(stored), hidden});
    }
    bool own = false;
    group.Members.clear();
    group.Inner.clear();
    for (TPlannedGroup& inner : PlanGroupsWithHidden(records)) {
      own = own || inner.Shown == 0;
      std::vector<String> members;
      std::vector<String> before;  // hidden records that stood before the first shown one
      for (const String& name : inner.Members) {
        const bool hidden = FBeforeGroup.HiddenRows.count(name) > 0;
        if (hidden && members.empty() && inner.Shown > 0) {
          before.push_back(name);
          continue;
        }
        members.push_back(name);
        if (!hidden && members.size() == 1) members.insert(members.end(), before.begin(), before.end());
      }
      group.Members.insert(group.Members.end(), members.begin(), members.end());
      group.Inner.push_back({inner.Key, std::move(members), {}});
    }
    return own;
  }

  // The rows the grouping shows: per group a header node spanning its rows with the value in the
  // first shown column, its sub-groups (a sub-header node each, its value in the column after
  // the sub-grouped one and not under a merge that starts elsewhere) or its members, and a
  // summary row with summaries on.
  void ExpectGroups(const std::vector<TGroupRun>& groups, const String& subColumn, const std::string& what) {
    if (FFailed) return;
    const bool summary = G->Grouping()->Summary();
    const int valueCol = G->GetRealCol(1);
    int subValueCol = -1;
    if (!subColumn.empty())
      for (int d = 1; d + 1 < G->ColCount(); ++d)
        if (ColNameAtReal(G->GetRealCol(d)) == subColumn) subValueCol = G->GetRealCol(d + 1);
    int r = G->FixedRows();
    const auto fail = [&](const std::string& why) { Fail(what + ": row " + std::to_string(r) + " " + why); };
    const auto header = [&](int span, const String* value, int col, const char* kind) {
      if (r > LastDataRow()) return fail(std::string("is missing, a ") + kind + " was due"), false;
      if (IsRowName(RowNameAt(r)) || !G->IsNode(r))
        return fail(std::string("is \"") + UTF8Encode(RowNameAt(r)) + "\", not a " + kind + " node"), false;
      if (G->GetNodeSpan(r) != span)
        return fail(std::string("is a ") + kind + " over " + std::to_string(G->GetNodeSpan(r)) + " rows, not " +
                    std::to_string(span)), false;
      if (col >= 0 && !G->IsBaseCell(col, r))
        return fail(std::string("hides its ") + kind + " value under a merge starting elsewhere"), false;
      if (value && G->GetGridCell(col, r) != *value)
        return fail(std::string("holds \"") + UTF8Encode(G->GetGridCell(col, r)) + "\" as its " + kind + " value, not \"" +
                    UTF8Encode(*value) + "\""), false;
      ++r;
      return true;
    };
    // A hidden record (the ones hidden before the grouping) has no row of its own, but its
    // group's span counts it.
    const std::set<String>& hidden = FBeforeGroup.HiddenRows;
    const auto members = [&](const std::vector<String>& names) {
      for (const String& name : names) {
        if (hidden.count(name)) continue;
        if (r > LastDataRow() || RowNameAt(r) != name)
          return fail("is \"" + (r > LastDataRow() ? std::string("past the end") : UTF8Encode(RowNameAt(r))) +
                      "\", not " + UTF8Encode(name)), false;
        ++r;
      }
      return true;
    };
    for (const TGroupRun& group : groups) {
      const int span = 1 + static_cast<int>(group.Members.size()) + static_cast<int>(group.Inner.size());
      if (!header(span, &group.Value, valueCol, "header")) return;
      if (group.Inner.empty()) {
        if (!members(group.Members)) return;
      } else {
        for (const TGroupRun& inner : group.Inner) {
          if (!header(1 + static_cast<int>(inner.Members.size()), nullptr, subValueCol, "sub-header")) return;
          if (!members(inner.Members)) return;
        }
      }
      if (summary) {
        if (r > LastDataRow() || IsRowName(RowNameAt(r)) || G->IsNode(r)) return fail("is not a summary row");
        ++r;
      }
    }
    if (r <= LastDataRow()) fail("is \"" + UTF8Encode(RowNameAt(r)) + "\", after the last group");
  }

  void ExpectShownRows(const std::vector<String>& expected, const std::string& what) {
    if (FFailed) return;
    const std::vector<String> now = ShownRows();
    if (now != expected) Fail(what + ": the shown rows are " + Names(now) + ", not " + Names(expected));
  }

  static std::vector<String> SetNames(const std::set<String>& names) { return {names.begin(), names.end()}; }

  static std::string Names(const std::vector<String>& names) {
    std::string out;
    for (const String& name : names) out += (out.empty() ? "" : " ") + UTF8Encode(name);
    return "[" + out + "]";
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
    // Grouped, the grouped column's values stand in the headers, and sub-grouped the
    // sub-grouped column's in the sub-headers.
    if (Grouped())
      for (auto it = expected.begin(); it != expected.end();)
        it = it->first.second == FGroupedColumn || it->first.second == FSubGroupedColumn ? expected.erase(it)
                                                                                        : std::next(it);
    std::map<TKey, String> stored = now.Cells;
    if (!FSubGroupedColumn.empty())
      for (auto it = stored.begin(); it != stored.end();)
        it = it->first.second == FSubGroupedColumn ? stored.erase(it) : std::next(it);
    if (stored != expected) Fail("stored texts differ from the model" + Diff(expected, stored));
    ExpectFlags();
    ExpectRanges();
    if (!Grouped()) ForgetStatesOfEmptyNodes();
    ExpectRecordMarks();
    ExpectKeptControls();
    ExpectCheckBoxes();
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
    // An open editor's typed text is the cell's as far as the model goes: the edit's end stores
    // it there.
    if (G->EditorMode() && G->InplaceEditor()) {
      const String name = RowNameAt(G->Row()), col = ColNameAtReal(G->GetRealCol(G->Col()));
      if (IsRowName(name) && s.Cells.count({name, col})) s.Cells[{name, col}] = G->InplaceEditor()->Text();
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
  bool AnyOpenEndedNode() const {
    for (int r = G->FixedRows(); r < G->RowCount(); ++r)
      if (G->IsNode(r) && G->GetNodeSpan(r) == 0) return true;
    return false;
  }
  // A shown data row, or -1.
  int SomeRow() {
    std::vector<int> rows;
    for (int r = G->FixedRows(); r <= LastDataRow(); ++r)
      if (IsRowName(G->GetGridCell(0, r))) rows.push_back(r);
    return rows.empty() ? -1 : rows[static_cast<size_t>(Pick(0, static_cast<int>(rows.size()) - 1))];
  }
  int SomeDataCol() { return G->ColCount() > G->FixedCols() ? Pick(G->FixedCols(), G->ColCount() - 1) : -1; }
  String RowNameAt(int displRow) const { return G->GetGridCell(0, displRow); }
  String RowNameAtReal(int realRow) const {
    TGridItem* item = G->HiddenRows().Find(realRow);
    if (item) return item->Items()->Count() > 0 ? item->Items()->Strings(0) : String();
    return G->GetGridCell(0, G->DisplRowIndex(realRow));
  }
  String ColNameAtReal(int real) const { return G->GetGridCell(real, 0); }
  std::vector<String> ColOrderNow() const { return Read().ColOrder; }
  int RealColOf(const String& name) const {
    for (int c = 1; c < G->AllColCount(); ++c)
      if (G->GetGridCell(c, 0) == name) return c;
    return -1;
  }
  // What a copy takes: the texts as the cells show them (the display hook wraps them); as text
  // a check box's checked or unchecked text for an empty cell, which only the grid knows.
  std::vector<std::vector<String>> Block(int left, int top, int right, int bottom, bool own) const {
    std::vector<std::vector<String>> out;
    for (int r = top; r <= bottom; ++r) {
      out.emplace_back();
      for (int d = left; d <= right; ++d) {
        const int real = G->GetRealCol(d);
        String text = Shown(HeldNow(RowNameAt(r), ColNameAtReal(real)));
        if (G->HasCheckBox(real, r)) {
          if (own)
            text = G->GetCellText(real, r);
          else
            G->SaveCell(real, r, text);
        }
        out.back().push_back(text);
      }
    }
    return out;
  }

  // What a copy as text takes with records flagged: each flagged shown row, in display order,
  // over the columns between the fixed ones.
  std::vector<std::vector<String>> FlaggedBlock() const {
    std::vector<std::vector<String>> out;
    for (int r = G->FixedRows(); r <= LastDataRow(); ++r) {
      if (!FFlagged.count(RowNameAt(r))) continue;
      const std::vector<std::vector<String>> row = Block(G->FixedCols(), r, G->ColCount() - G->FixedRightCols() - 1, r, false);
      out.push_back(row.front());
    }
    return out;
  }

  // What a record's cell holds now: its text, but while sub-grouped the cell of the
  // sub-grouped column is empty, its text standing in the sub-header (a sort inside the groups
  // finds the records alike there, a copy gives what the empty cell shows); the model keeps the
  // text for the sub-ungroup.
  String HeldNow(const String& row, const String& column) const {
    if (!FSubGroupedColumn.empty() && column == FSubGroupedColumn && IsRowName(row)) return String();
    return ModelText(row, column);
  }

  static String RowName(int n) { return u"#" + UTF8ToString(std::to_string(n)); }
  static String ColName(int n) { return u"C" + UTF8ToString(std::to_string(n)); }
  static bool IsRowName(const String& s) { return s.size() > 1 && s[0] == u'#'; }
  String SomeText() {
    static const String texts[] = {u"", u"а", u"Б", u"a", u"ab", u"1", u"10", u"2.5", u"ж x", u"<b>a</b>"};
    return texts[Pick(0, 9)];
  }

  int Pick(int lo, int hi) { return hi <= lo ? lo : FPick(lo, hi); }
  // A step logs the grid call it is about to make: the step is counted there, in the state the
  // call meets.
  void Log(const std::string& line) {
    FReached = true;
    CountPendingStep();
    FLog.push_back(line);
  }
  // What the walk does around a step (flags off, everything shown again): logged, not counted.
  void LogAside(const std::string& line) { FLog.push_back(line); }
  void Fail(const std::string& what) {
    if (FFailed) return;
    FFailed = true;
    if (std::getenv("GRID_WALK_DUMP")) DebugDump();
    FFail(what + LogText());
  }

  TZozIvozedOrer* G;
  TZozIvozedOrer* FPeer;
  std::function<int(int, int)> FPick;
  std::function<void(const std::string&)> FFail;
  std::map<TKey, String> FModel;
  TState FBeforeGroup;
  std::vector<String> FGroupOrder;  // the data rows in the grouping's order
  String FGroupedColumn;
  String FSubGroupedColumn;  // only inside the grouping step
  std::set<String> FSubGroupLabelled;  // records put in while sub-grouped: they hold the label
  enum class THook { Off, Wrap, FirstChar };
  THook FHook = THook::Off;
  bool FSortLeft = false;
  bool FColumnsMoved = false;  // a column moved in this walk: real indexes no longer follow places  // a sort left on: an unsort goes back further than the next sort
  int FNextRow = 1, FNextCol = 1;
  bool FFailed = false;
  bool FReached = false;  // the step under way logged a grid call
  std::vector<std::string> FLog;
};

}  // namespace gridwalk
