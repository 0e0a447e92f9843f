// Inserting, removing, clearing, trimming and exchanging rows and columns, keeping the state that
// goes with them consistent: cell objects, heights, hidden rows, cell controls, disjunct and
// modified flags, the floating footer row and the footer rows.
#include <algorithm>
#include <vector>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"
#include "controls/grid/base/FlagGuard.h"
#include "controls/grid/core/UpdateScope.h"
#include "platform/ui/Controls.h"

namespace {

// Restores a value when the scope ends, also when an exception passes.
template <class T>
class TRestore {
 public:
  TRestore(T& target, T value) : FTarget(target), FSaved(target) { FTarget = value; }
  ~TRestore() { FTarget = FSaved; }
  TRestore(const TRestore&) = delete;
  TRestore& operator=(const TRestore&) = delete;

 private:
  T& FTarget;
  T FSaved;
};

// Runs an action when the scope ends, also when an exception passes.
template <class F>
class TOnExit {
 public:
  explicit TOnExit(F action) : FAction(action) {}
  ~TOnExit() { FAction(); }
  TOnExit(const TOnExit&) = delete;
  TOnExit& operator=(const TOnExit&) = delete;

 private:
  F FAction;
};

}  // namespace

// --- Cell moves within the store -------------------------------------------------------------------

void TZozIvozedOrer::EmptyRowCells(int ARow) {
  for (int c = 0; c < AllColCount(); ++c) {
    SetGridObject(c, ARow, nullptr);
    SetGridCell(c, ARow, String());
  }
}

void TZozIvozedOrer::CopyRow(int fromRow, int toRow) {
  for (int c = 0; c < AllColCount(); ++c) {
    SetGridCell(c, toRow, GetGridCell(c, fromRow));
    SetGridObject(c, toRow, GetGridObject(c, fromRow));
  }
}

void TZozIvozedOrer::CopyColumn(int fromCol, int toCol, bool withWidth) {
  const int rows = std::max(RowCount(), FMaxRowCount);
  for (int r = 0; r < rows; ++r) {
    SetGridCell(toCol, r, GetGridCell(fromCol, r));
    SetGridObject(toCol, r, GetGridObject(fromCol, r));
  }
  if (withWidth && toCol < ColCount() && fromCol < ColCount())
    SetColWidths(toCol, ColWidths(fromCol));
}

void TZozIvozedOrer::EmptyColumnCells(int ACol) {
  const int rows = std::max(RowCount(), FMaxRowCount);
  for (int r = 0; r < rows; ++r) {
    SetGridObject(ACol, r, nullptr);
    SetGridCell(ACol, r, String());
  }
}

// --- Inserting rows --------------------------------------------------------------------------------

// A program's insert or removal ends an open edit in its own record first: once rows move under
// the editor, its row is another record's. An edit of a dataset's record stays open: the
// data-bound grid puts that record's rows in and takes them out under its editor itself.
void TZozIvozedOrer::InsertRows(int ARow, int ACount, bool adjustControls) {
  TGridCheckScope check(this, "InsertRows");
  if (!IsDataEditing()) EndEditBeforeRearranging();
  InsertRowsInternal(ARow, ACount, adjustControls);
}

void TZozIvozedOrer::InsertRowsInternal(int ARow, int ACount, bool adjustControls) {
  if (ACount <= 0 || ARow < 0 || ARow > RowCount()) return;
  const TRealRow realAt = ARow < RowCount() ? RealOf(TDisplRow(ARow)) : TRealRow(AllRowCount());
  InsertRowsAtReal(ARow, realAt.Index, ACount, adjustControls);
}

// The new rows stand at display row ARow and real row realAt: the hidden rows from realAt on move
// down with the shown ones, so each comes back among its own neighbours, and those before it stay
// before the new rows (a node's first child goes in right below the node row, before any hidden
// row there).
void TZozIvozedOrer::InsertRowsAtReal(int ARow, int realAt, int ACount, bool adjustControls) {
  if (ACount <= 0 || ARow < 0 || ARow > RowCount()) return;
  const int lastWidth = ColWidths(ColCount() - 1);
  if (FSelectionParked) FSelectionParked = false;
  // A selection hidden for the moment shows again: the new rows are seen with the focused cell.
  if (SelectionHidden()) ResetSelection();
  const TGridRect anchorAndFocus = AnchorAndFocus();
  const int top = TopRow();
  FRecords.OpenRoom(TRealRow(realAt), ACount);
  {
    TGridUpdateScope lock(this);
    const int oldCount = RowCount();
    // The footer row moves to the new end with the count; the new rows go in above it.
    SetRowCount(oldCount + ACount);
    const int firstNew = oldCount - (LastRowIsFooter() ? 1 : 0);
    // Whatever the store still kept past the old count goes; the new rows start empty.
    FreeCellProperties({0, firstNew, AllColCount() - 1, firstNew + ACount - 1});
    for (int r = firstNew; r < firstNew + ACount; ++r) EmptyRowCells(r);
    FRecords.PlaceNewRows(TDisplRow(ARow), TDisplRow(firstNew), ACount);
    RowFlagsChanged();
    for (int r = ARow; r < ARow + ACount; ++r) SetRowHeights(r, DefaultRowHeight());
    SetColWidths(ColCount() - 1, lastWidth);
    // The focus and the anchor stay each on its cell, and the view where it was.
    SetSelection(anchorAndFocus);
    TBaseGrid::SetTopRow(std::min(top, RowCount() - 1));
  }
  // The controls of the rows that moved go with their cells on screen.
  if (adjustControls && HasCellControls()) UpdateCellControls(false);
  if (!IsDestroyingGrid()) DoCellsChanged({0, ARow, ColCount() - 1, ARow + ACount});
}

// The keys name the focused record by its real row: with rows hidden (a contracted node, a hidden
// row) its display row is another, and the node tests read display rows. AllRowCount() appends;
// a hidden record is no place the grid shows, and nothing goes in beside it.
bool TZozIvozedOrer::InsertRowAt(int ARow) {
  if (ARow < 0 || ARow > AllRowCount() || (ARow < AllRowCount() && IsHiddenRow(ARow)))
    return false;
  const TRealRow real(ARow);
  const int displ = DisplOf(real).Index;
  if (FNodeRowCount == 0) {
    InsertRows(displ, 1, true);
    return true;
  }
  // Blocks are read by real rows: a node row hidden on its own still holds its shown children.
  if (displ >= RowCount() || (!IsNode(displ) && ParentNodeOfReal(real).Index < 0))
    InsertPlainRow(ARow);
  else
    InsertNodeChildRow(ARow, 0);
  return true;
}

void TZozIvozedOrer::AppendEmptyRow() {
  TGridCheckScope check(this, "AppendEmptyRow");
  // Under a preview strip the last row is a record: the new row goes below it.
  if (LastRowIsFooter()) {
    InsertRows(RowCount() - 1, 1, true);
    ClearRows(RowCount() - 2, 1);
  } else {
    InsertRows(RowCount(), 1, true);
    ClearRows(RowCount() - 1, 1);
  }
}

// --- Removing rows ---------------------------------------------------------------------------------

// A node among the rows about to go leaves the node count; its graphic goes with the row's cell
// properties, and a contracted one leaves the records it hid to no node.
void TZozIvozedOrer::UncountNodeRows(int ARow, int ACount) {
  for (int r = std::max(ARow, 0); r < std::min(ARow + ACount, RowCount()) && FNodeRowCount > 0; ++r)
    if (IsNode(r)) {
      ReleaseContractedRows(r);
      --FNodeRowCount;
    }
}

void TZozIvozedOrer::RemoveRows(int ARow, int ACount) {
  TGridCheckScope check(this, "RemoveRows");
  if (ARow >= RowCount() || ACount <= 0) return;
  if (!IsDataEditing()) EndEditBeforeRearranging();
  UncountNodeRows(ARow, ACount);
  // The removed records' controls go with them, before their cells' properties do.
  DropShownRowControls(ARow, ACount);
  FreeCellProperties({0, ARow, AllColCount() - 1, ARow + ACount - 1});
  RemoveRowsInternal(ARow, ACount, true);
}

// The class library's public deletion: one record taken out as this grid takes records out.
void TZozIvozedOrer::DeleteRow(int row) {
  if (row < 0 || row >= RowCount()) throw EInvalidGridOperation(u"Grid index out of range");
  RemoveRows(row, 1);
}

void TZozIvozedOrer::RemoveRowsInternal(int ARow, int ACount, bool adjustControls) {
  if (ARow < 0 || ARow >= RowCount() || ACount <= 0) return;
  ACount = std::min(ACount, RowCount() - ARow);
  DropShownRowControls(ARow, ACount);
  const int lastWidth = ColWidths(ColCount() - 1);
  // Footer rows and the floating footer step aside while the rows move; restored on any exit.
  TRestore<char16_t> pending(FEditState.PendingEditChar, 0);
  const TFloatingFooter::TAside footerAside = FFloatingFooter->StepAside();
  const bool footerShown = footerAside.Shown;
  const int oldRow = Row(), oldTop = TopRow();
  const bool rowSelect = Options().Contains(goRowSelect);
  {
    TOnExit showFooter([&] { FFloatingFooter->StepBack(footerAside); });
    TGridUpdateScope lock(this);
    // A handler that throws while the rows move leaves the row selection as it found it.
    TOnExit keepRowSelect([&] {
      if (rowSelect && !Options().Contains(goRowSelect)) SetOptions(Options() << goRowSelect);
    });
    if (rowSelect && FixedRows() < RowCount() - 1) SetOptions(Options() >> goRowSelect);
    // A node column's cell may go with the rows: the focus starts from the first column.
    if (FNodeRowCount > 0 && Row() >= 0 && Row() < RowCount() && Col() != FixedCols())
      MoveColRow(FixedCols(), Row(), true, false);
    FRecords.RemoveShown(TDisplRow(ARow), ACount, adjustControls);
    const bool normalRowsLeft = RowCount() > FixedRows();
    // Whole rows again before the focus goes back: it may sit in a fixed column then.
    if (rowSelect && !Options().Contains(goRowSelect)) SetOptions(Options() << goRowSelect);
    if (oldRow < RowCount()) {
      MoveColRow(Col(), std::max(oldRow, FixedRows()), true, false);
      TBaseGrid::SetTopRow(std::min(oldTop, RowCount() - 1));
    } else if (normalRowsLeft) {
      MoveColRow(Col(), RowCount() - 1, true, true);
    } else {
      ParkSelection();
    }
    SetColWidths(ColCount() - 1, lastWidth);
  }
  // The focus was shown with the footer strip stepped aside: it comes back above the strip.
  if (footerShown && Row() >= FixedRows() && Row() < RowCount()) KeepRowAboveFooter(Row());
  if (!IsDestroyingGrid()) DoCellsChanged({0, ARow, ColCount() - 1, ARow + ACount});
  // The controls below the removed rows move up with their cells on screen.
  if (adjustControls && HasCellControls()) UpdateCellControls(false);
}

void TZozIvozedOrer::RemoveRowsFast(int ARow, int ACount) {
  TGridCheckScope check(this, "RemoveRowsFast");
  if (ARow < 0 || ARow >= RowCount() || ACount <= 0) return;
  if (!IsDataEditing()) EndEditBeforeRearranging();
  ACount = std::min(ACount, RowCount() - ARow);
  // The removed rows' objects go with them, unless they were moved elsewhere (reset mode); a node
  // among them leaves the node count.
  DropShownRowControls(ARow, ACount);
  if (!FClearResetMode) {
    UncountNodeRows(ARow, ACount);
    FreeCellProperties({0, ARow, AllColCount() - 1, ARow + ACount - 1});
  }
  const int oldRow = Row(), oldTop = TopRow();
  const int lastWidth = ColWidths(ColCount() - 1);
  {
    TGridUpdateScope lock(this);
    // Each record's height goes with its cells and marks.
    FRecords.EraseShown(TDisplRow(ARow), ACount);
    FMaxRowCount = std::max(FMaxRowCount - ACount, RowCount());
    SetColWidths(ColCount() - 1, lastWidth);
    if (oldRow < RowCount()) {
      MoveColRow(Col(), std::max(oldRow, FixedRows()), true, false);
      TBaseGrid::SetTopRow(std::min(oldTop, RowCount() - 1));
    } else if (RowCount() > FixedRows()) {
      MoveColRow(Col(), FixedRows(), true, true);
    }
  }
  FRecords.ShownRemoved(TDisplRow(ARow), ACount);
  DoCellsChanged({0, ARow, ColCount() - 1, ARow + ACount});
  // The controls below the removed rows move up with their cells on screen.
  if (HasCellControls()) UpdateCellControls(false);
}

void TZozIvozedOrer::RemoveRowsKeepHidden(int ARow, int ACount) {
  TGridCheckScope check(this, "RemoveRowsKeepHidden");
  if (ARow < 0 || ARow >= RowCount() || ACount <= 0) return;
  ACount = std::min(ACount, RowCount() - ARow);
  // The focused cell is asked once, as a move would ask it: an open edit is ended and checked
  // before its row may go, and a refusal leaves every row and cell control as it was.
  SelectCell(Col(), Row());
  // The removed rows' controls go as RemoveRows takes them; those below move up.
  DropShownRowControls(ARow, ACount);
  // A node row going leaves the rest of its block, hidden records too, outside it: without its
  // level they would stand under no node, and a node made over them later would count them wrong.
  for (int r = ARow; r < ARow + ACount; ++r)
    if (const TCellGraphic* node = NodeGraphic(r))
      LowerNodeLevels(RealOf(TDisplRow(r)) + 1, node->CellIndex - 1);
  UncountNodeRows(ARow, ACount);
  FreeCellProperties({0, ARow, AllColCount() - 1, ARow + ACount - 1});
  const int lastWidth = ColWidths(ColCount() - 1);
  TRestore<char16_t> pending(FEditState.PendingEditChar, 0);
  const int oldRow = Row(), oldTop = TopRow();
  {
    // The floating footer steps aside while the rows move; back also when a handler throws.
    const TFloatingFooter::TAside footerAside = FFloatingFooter->StepAside();
    TOnExit showFooter([&] { FFloatingFooter->StepBack(footerAside); });
    TGridUpdateScope lock(this);
    FRecords.RemoveShown(TDisplRow(ARow), ACount, true);
    FMaxRowCount = std::max(FMaxRowCount - ACount, RowCount());
    const int lastAboveFooters = RowCount() - FFixedFooters - 1;
    if (oldRow <= lastAboveFooters) {
      MoveColRow(Col(), std::max(oldRow, FixedRows()), true, false);
      TBaseGrid::SetTopRow(std::min(oldTop, RowCount() - 1));
    } else if (lastAboveFooters >= FixedRows()) {
      MoveColRow(Col(), lastAboveFooters, true, true);
    } else {
      ParkSelection();
    }
    SetColWidths(ColCount() - 1, lastWidth);
  }
  DoCellsChanged({0, ARow, ColCount() - 1, ARow + ACount});
  if (HasCellControls()) UpdateCellControls(false);
  if (FSearchFooter->Visible() && FSearchPanel) FSearchPanel->Invalidate();
}

// ARow is the record's real row, as for InsertRowAt; a hidden record is not removed.
bool TZozIvozedOrer::DeleteRowAt(int ARow) {
  if (ARow < 0 || ARow >= AllRowCount() || IsHiddenRow(ARow)) return false;
  const TRealRow real(ARow);
  const int displ = DisplOf(real).Index;
  if (FNodeRowCount > 0) {
    if (!IsNode(displ) && ParentNodeOfReal(real).Index < 0)
      RemovePlainRow(displ);
    else
      RemoveNodeChildRow(ARow);
  } else if (RowCount() - FixedRows() - FFixedFooters != 1 || FFixedRowAlways) {
    RemoveRows(displ, 1);
  } else {
    // The only normal row stays, emptied.
    ClearRows(displ, 1);
  }
  if (OnAutoDeleteRow) OnAutoDeleteRow(this, ARow);
  return true;
}

void TZozIvozedOrer::RemoveSelectedRows() {
  TGridCheckScope check(this, "RemoveSelectedRows");
  TGridUpdateScope lock(this);
  if (FMouseActions->DisjunctRowSelect()) {
    for (int r = RowCount() - FFixedFooters - 1; r >= FixedRows(); --r)
      if (RowSelectFlag(FlagRowOf(TDisplRow(r)))) RemoveRows(r, 1);
    ClearRowSelect();
    return;
  }
  const TGridRect sel = GetSelection();
  for (int r = std::max(sel.Top, sel.Bottom); r >= std::min(sel.Top, sel.Bottom); --r)
    RemoveRows(r, 1);
}

void TZozIvozedOrer::ClearSelectedCells() {
  TGridCheckScope check(this, "ClearSelectedCells");
  if (FMouseActions->DisjunctRowSelect()) {
    // Persistent marks belong to real rows, as in RemoveSelectedRows.
    for (int r = FixedRows(); r < RowCount(); ++r)
      if (RowSelectFlag(FlagRowOf(TDisplRow(r)))) ClearRowKeepingNodes(r);
  } else {
    // The selection is in display columns: with columns hidden, the cells it shows are those
    // of other real columns.
    TFlagGuard byDisplay(ClearByDisplayColumns);
    if (FMouseActions->DisjunctColSelect()) {
      for (int c = FixedCols(); c < ColCount(); ++c)
        if (GetColSelect(c)) ClearCols(c, 1);
    } else {
      const TGridRect sel = GetSelection();
      ClearRect(sel.Left, sel.Top, sel.Right, sel.Bottom);
    }
  }
}

// --- Columns ---------------------------------------------------------------------------------------

void TZozIvozedOrer::InsertCols(int ACol, int ACount) {
  TGridCheckScope check(this, "InsertCols");
  if (ACol < 0 || ACount <= 0 || ACol > AllColCount()) return;
  // An open edit ends in its own cell before the cells move right under it.
  FRecords.EndEdit();
  const int oldAll = AllColCount();
  TBaseGrid::SetColCount(ColCount() + ACount);
  FMaxColCount = std::max(FMaxColCount, ColCount());
  for (int c = oldAll + ACount - 1; c >= ACol + ACount; --c) {
    CopyColumn(c - ACount, c, c < ColCount());
    // The map holds flags for columns 0..512 only.
    if (c < kColumnFlags) {
      FColVisible[c] = c - ACount < kColumnFlags ? FColVisible[c - ACount] : 1;
      // A hidden column keeps the width it comes back with.
      FColSavedWidth[c] = c - ACount < kColumnFlags ? FColSavedWidth[c - ACount] : 0;
    }
  }
  for (int c = ACol; c < ACol + ACount; ++c) {
    EmptyColumnCells(c);
    if (c < ColCount()) SetColWidths(c, DefaultColWidth());
    if (c < kColumnFlags) FColVisible[c] = 1;
  }
  HiddenRowsColumnsInserted(ACol, ACount);
  DisjunctColumnsInserted(ACol, ACount);
  // A hidden column pushed past the map cannot stay hidden there: it shows again.
  int hidden = 0;
  for (int c = 0; c < kMappedColumns; ++c) hidden += FColVisible[c] == 0;
  if (hidden != FHiddenColCount) {
    FHiddenColCount = hidden;
    TBaseGrid::SetColCount(oldAll + ACount - hidden);
  }
  // A range the new columns went into is split, as one a removal takes columns from.
  SplitTornRanges();
  // A control sits in its cell: the cells from ACol on moved right, and their controls with them.
  if (HasCellControls()) UpdateCellControls(false);
}

void TZozIvozedOrer::RemoveCols(int ACol, int ACount) {
  TGridCheckScope check(this, "RemoveCols");
  const int oldAll = AllColCount();
  if (ACol < 0 || ACol >= oldAll || ACount <= 0) return;
  // An open edit ends in its own cell before the cells move left under it.
  FRecords.EndEdit();
  ACount = std::min(ACount, oldAll - ACol);
  // A control in a removed column goes with its cell, as with a removed row; those to the right
  // move left with their cells.
  std::vector<TCellProperties*> going;
  ForEachCellControl([&going, ACol, ACount](int col, int, int, TCellProperties& props) {
    if (col >= ACol && col < ACol + ACount) going.push_back(&props);
  });
  for (TCellProperties* props : going) {
    props->Control()->SetVisible(false);
    props->SetControl(nullptr);
  }
  ClearCols(ACol, ACount);
  HiddenRowsColumnsRemoved(ACol, ACount, oldAll - ACount);
  DisjunctColumnsRemoved(ACol, ACount);
  for (int c = ACol; c + ACount < oldAll; ++c) {
    CopyColumn(c + ACount, c, c + ACount < ColCount());
    if (c < kColumnFlags) {
      FColVisible[c] = c + ACount < kColumnFlags ? FColVisible[c + ACount] : 1;
      FColSavedWidth[c] = c + ACount < kColumnFlags ? FColSavedWidth[c + ACount] : 0;
    }
  }
  for (int c = std::max(oldAll - ACount, ACol); c < oldAll; ++c) {
    EmptyColumnCells(c);
    if (c < kColumnFlags) FColVisible[c] = 1;
  }
  // The columns left: the hidden ones are those whose flags are still cleared.
  int hidden = 0;
  for (int c = 0; c < kMappedColumns; ++c) hidden += FColVisible[c] == 0;
  FHiddenColCount = hidden;
  TBaseGrid::SetColCount(std::max(oldAll - ACount - hidden, 1));
  SplitTornRanges();
  DoCellsChanged({ACol, 0, ACol + ACount, RowCount() - 1});
  if (HasCellControls()) UpdateCellControls(false);
}

// --- Clearing --------------------------------------------------------------------------------------

void TZozIvozedOrer::ClearRect(int ALeft, int ATop, int ARight, int ABottom) {
  TGridCheckScope check(this, "ClearRect");
  const bool destroying = IsDestroyingGrid();
  for (int r = ATop; r <= ABottom; ++r)
    for (int dc = ALeft; dc <= ARight; ++dc) {
      const int c = ClearByDisplayColumns ? GetRealCol(dc) : dc;
      if (c < 0 || r < 0) continue;
      if (!ClearKeepsCellObjects) {
        if (TCellProperties* props = GetGridObject(c, r)) {
          TControl* control = FClearResetMode || destroying ? nullptr : props->Control();
          SetGridObject(c, r, nullptr);
          if (!FClearResetMode) {
            TObject* graphic = props->Graphic();
            props->SetGraphic(nullptr);
            if (!IsSharedRowCheckGraphic(graphic)) delete graphic;
            delete props;
          }
          // A cleared cell keeps its control: only its record or its column going takes it.
          if (control) {
            const bool stale = FControlIndexStale;
            GetCellProperties(c, r)->SetControl(control);
            FControlIndexStale = stale;
          }
        }
      }
      if (!destroying && !GetGridCell(c, r).empty()) {
        SetGridCell(c, r, String());
        RepaintVisibleCell(GetDisplCol(c), r);
      }
    }
  if (ALeft <= 0 && ATop <= 0 && ARight >= AllColCount() - 1 && ABottom >= RowCount() - 1 &&
      !ClearKeepsCellObjects)
    SetCellPropsCreated(false);
  if (!destroying && !FClearNotifySuppressed) {
    const int left = ClearByDisplayColumns ? GetRealCol(ALeft) : ALeft;
    const int right = ClearByDisplayColumns ? GetRealCol(ARight) : ARight;
    DoCellsChanged({left, ATop, right, ABottom});
  }
}

void TZozIvozedOrer::TrimRect(int ALeft, int ATop, int ARight, int ABottom) {
  TGridCheckScope check(this, "TrimRect");
  if (ABottom < ATop) return;
  for (int r = ATop; r <= ABottom; ++r)
    for (int dc = ALeft; dc <= ARight; ++dc) {
      const int c = ClearByDisplayColumns ? GetRealCol(dc) : dc;
      String text = GetCellText(c, r);
      const size_t from = text.find_first_not_of(u' ');
      const size_t to = text.find_last_not_of(u' ');
      SetCellText(c, r, from == String::npos ? String() : text.substr(from, to - from + 1));
    }
}

void TZozIvozedOrer::ClearRows(int ARow, int ACount) {
  TGridCheckScope check(this, "ClearRows");
  if (RowCount() > 0 && AllColCount() > 0 && ACount > 0)
    ClearRect(0, ARow, AllColCount() - 1, ARow + ACount - 1);
}

// Clearing a flagged row takes its cells, not its place among the nodes: column 0's object holds
// a node's mark and a row's level inside a node's block, which the node count and every block
// reckon with. Column 0 keeps that object and loses only its text.
void TZozIvozedOrer::ClearRowKeepingNodes(int ARow) {
  TCellProperties* first = GetGridObject(0, ARow);
  const bool inNodes = first && (first->NodeLevel() > 0 || IsNode(ARow) || IsSummaryRow(ARow));
  if (!inNodes) {
    ClearRows(ARow, 1);
    return;
  }
  if (!GetGridCell(0, ARow).empty()) {
    SetGridCell(0, ARow, String());
    RepaintVisibleCell(0, ARow);
  }
  if (AllColCount() > 1) ClearRect(1, ARow, AllColCount() - 1, ARow);
}

void TZozIvozedOrer::ClearCols(int ACol, int ACount) {
  TGridCheckScope check(this, "ClearCols");
  if (RowCount() > 0 && AllColCount() > 0 && ACount > 0)
    ClearRect(ACol, 0, ACol + ACount - 1, RowCount() - 1);
}

void TZozIvozedOrer::ClearAll() {
  TGridCheckScope check(this, "ClearAll");
  if (!IsDestroyingGrid() && FNodeRowCount > 0) RemoveAllNodes();
  ClearRect(0, 0, AllColCount() - 1, RowCount() - 1);
  // What was typed for the incremental search looked in the texts just cleared.
  FLookupText.clear();
  FLookupIdle = 0;
  if (FHiddenColCount > 0) Invalidate();
}

void TZozIvozedOrer::ClearAllCells() {
  TGridCheckScope check(this, "ClearAllCells");
  if (!IsDestroyingGrid() && FNodeRowCount > 0) RemoveAllNodes();
  ClearRect(0, 0, std::max(FMaxColCount, AllColCount()) - 1,
            std::max(FMaxRowCount, RowCount()) - 1);
  for (int i = 0; i < FHiddenRows.Count(); ++i) {
    TStrings* items = FHiddenRows.Items(i)->Items();
    for (int k = 0; k < items->Count(); ++k) items->SetStrings(k, String());
  }
  if (FHiddenColCount > 0) Invalidate();
}

// --- Exchanging ------------------------------------------------------------------------------------

// ExchangeRows is the two-row case of the sort's row order (rows/Sort.cpp).
