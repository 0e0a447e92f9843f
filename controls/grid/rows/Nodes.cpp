// Nodes: a row of column 0 that heads a collapsible block of the rows below it. The node's state
// lives only in its ctNode graphic (span, contracted flag, extra rows, row made at) and in the
// NodeLevel of every row of its block; contracting hides the block's rows through the hidden-row
// records, so expanding puts them back with everything they held.
#include <algorithm>
#include <functional>
#include <numeric>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"
#include "controls/grid/rows/SortKeys.h"
#include "controls/grid/core/UpdateScope.h"

namespace {

class TNodeFlagScope {
 public:
  explicit TNodeFlagScope(bool& flag) : FFlag(flag), FOld(flag) { FFlag = true; }
  ~TNodeFlagScope() { FFlag = FOld; }
  TNodeFlagScope(const TNodeFlagScope&) = delete;
  TNodeFlagScope& operator=(const TNodeFlagScope&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

}  // namespace

// --- Queries ---------------------------------------------------------------------------------------

TCellGraphic* TZozIvozedOrer::NodeGraphic(int ARow) {
  if (ARow < 0 || ARow >= RowCount()) return nullptr;
  TCellProperties* props = GetGridObject(0, ARow);
  auto* graphic = props ? dynamic_cast<TCellGraphic*>(props->Graphic()) : nullptr;
  return graphic && graphic->CellType == TCellType::ctNode ? graphic : nullptr;
}

bool TZozIvozedOrer::IsNode(int ARow) { return NodeGraphic(ARow) != nullptr; }

bool TZozIvozedOrer::IsSummaryRow(int ARow) {
  return ARow >= 0 && ARow < RowCount() && GetCellType(0, ARow) == TCellType::ctSummary;
}

bool TZozIvozedOrer::GetNodeState(int ARow) {
  TCellGraphic* g = NodeGraphic(ARow);
  return g && g->CellBoolean;
}

int TZozIvozedOrer::GetNodeLevel(int ARow) {
  if (!NodeGraphic(ARow)) return -1;
  return GetGridObject(0, ARow)->NodeLevel();
}

int TZozIvozedOrer::GetNodeSpan(int ARow) {
  TCellGraphic* g = NodeGraphic(ARow);
  return g ? g->CellIndex : -1;
}

int TZozIvozedOrer::GetNodeExtraRows(int ARow) {
  TCellGraphic* g = NodeGraphic(ARow);
  return g ? g->CellErrFrom : 0;
}

void TZozIvozedOrer::AddNodeSpan(int ARow, int delta) {
  if (TCellGraphic* g = NodeGraphic(ARow)) g->CellIndex += delta;
}

void TZozIvozedOrer::AddNodeExtraRows(int ARow, int delta) {
  if (TCellGraphic* g = NodeGraphic(ARow)) g->CellErrFrom += delta;
}

// The next node row below the row, or RowCount when there is none.
int TZozIvozedOrer::NextNodeRow(int ARow) {
  for (int r = ARow + 1; r < RowCount(); ++r)
    if (IsNode(r)) return r;
  return RowCount();
}

// The innermost node whose block holds the row. Blocks are measured in real rows, so rows that
// contracted nodes or filters hid inside a block count as they should.
int TZozIvozedOrer::GetParentNodeRow(int ARow) {
  if (FNodeRowCount == 0 || ARow < 0 || ARow >= RowCount()) return -1;
  int limit = 65535, result = -1;
  if (IsNode(ARow)) {
    limit = GetNodeLevel(ARow);
    result = ARow;
  }
  const TRealRow real = RealOf(TDisplRow(ARow));
  bool nodeBetween = false;
  for (int i = ARow - 1; i >= FixedRows(); --i) {
    TCellGraphic* g = NodeGraphic(i);
    if (!g) continue;
    const int level = GetGridObject(0, i)->NodeLevel();
    const bool covers =
        g->CellIndex > 0 ? real < RealOf(TDisplRow(i)) + g->CellIndex : !nodeBetween;
    nodeBetween = true;
    if (level < limit && covers) return i;
  }
  return result;
}

TCellGraphic* TZozIvozedOrer::NodeGraphicOfReal(TRealRow row) {
  if (row.Index < 0 || row.Index >= AllRowCount()) return nullptr;
  auto* props = dynamic_cast<TCellProperties*>(GetAllCellObject(0, row.Index));
  auto* graphic = props ? dynamic_cast<TCellGraphic*>(props->Graphic()) : nullptr;
  return graphic && graphic->CellType == TCellType::ctNode ? graphic : nullptr;
}

TCellProperties* TZozIvozedOrer::NodeColumnPropsOfReal(TRealRow row) {
  TGridItem* item = FHiddenRows.Find(row.Index);
  if (!item) return GetCellProperties(0, DisplOf(row).Index);
  auto& cells = item->Cells();
  if (cells.empty()) cells.resize(1);
  if (!cells[0].Object) {
    // The look a hidden row's cell starts from is the one it would have where it comes back.
    const int displ = std::clamp(DisplOf(row).Index, 0, std::max(RowCount() - 1, 0));
    cells[0].Object = NewCellProperties(0, displ);
  }
  return static_cast<TCellProperties*>(cells[0].Object);
}

int TZozIvozedOrer::NodeLevelOfReal(TRealRow row) {
  if (!NodeGraphicOfReal(row)) return -1;
  return static_cast<TCellProperties*>(GetAllCellObject(0, row.Index))->NodeLevel();
}

// As GetParentNodeRow, over real rows: a node row hidden on its own (its children shown) is no
// display row, and the display walk would put its children outside any node.
TRealRow TZozIvozedOrer::ParentNodeOfReal(TRealRow row) {
  const TRealRow none(-1);
  if (FNodeRowCount == 0 || row.Index < 0 || row.Index >= AllRowCount()) return none;
  const int own = NodeLevelOfReal(row);
  const int limit = own >= 0 ? own : 65535;
  bool nodeBetween = false;
  // Fixed rows are never hidden: they count the same as real rows.
  for (TRealRow r = row - 1; r.Index >= FixedRows(); r = r - 1) {
    TCellGraphic* g = NodeGraphicOfReal(r);
    if (!g) continue;
    const bool covers = g->CellIndex > 0 ? row < r + g->CellIndex : !nodeBetween;
    nodeBetween = true;
    if (NodeLevelOfReal(r) < limit && covers) return r;
  }
  return none;
}

int TZozIvozedOrer::GetNodeLineKind(int ARow) {
  if (IsNode(ARow)) return 0;
  if (ARow >= RowCount() - FFixedFooters - 1) return 1;
  TCellProperties* next = GetGridObject(0, ARow + 1);
  TCellProperties* own = GetGridObject(0, ARow);
  const int level = own ? own->NodeLevel() : 0;
  return next && next->NodeLevel() >= level ? 2 : 1;
}

bool TZozIvozedOrer::IsNodeGlyphHit(int ARow, int x) {
  if (!FMouseActions->PreciseNodeClick()) return true;
  TCellProperties* props = GetGridObject(0, ARow);
  const int c = props ? props->NodeLevel() : 0;
  const int i = FCellNode->NodeIndent();
  int g = 4, m = 4;
  switch (FCellNode->NodeType()) {
    case TNodeType::cn3D:
      g = 6;
      m = 0;
      break;
    case TNodeType::cnGlyph: {
      const bool empty = FCellNode->ExpandGlyph()->Empty();
      g = empty ? 0 : FCellNode->ExpandGlyph()->Width() / 2;
      m = empty ? 0 : 2;
      break;
    }
    case TNodeType::cnLeaf:
      g = 8;
      m = 2;
      break;
    default:
      break;
  }
  if (!UseRightToLeftAlignment()) return m + (c - 1) * i < x && x < g + c * i;
  const int f = VisibleRowCount() < RowCount() - FixedRows() ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  return Width() - c * i - g - 2 <= x + f && x + f < Width() - (c - 1) * i;
}

// --- Tree lines -----------------------------------------------------------------------------------

// A line in from the left at mid-height for a row inside a node, its own level's vertical line
// (ending at mid-height in the level's last row), and the vertical lines of the enclosing levels.
void TZozIvozedOrer::DrawTreeLines(TCanvas* canvas, const TRect& rect, int ARow) {
  const int indentStep = FCellNode->NodeIndent();
  const int indent = GetRowIndent(ARow);
  const int x = rect.Left + indent + indentStep / 2 - indentStep + 2;
  const int mid = (rect.Top + rect.Bottom) / 2;
  TCellProperties* props = GetGridObject(0, ARow);
  const int level = props ? props->NodeLevel() : 0;
  canvas->Pen()->SetColor(FCellNode->TreeColor());
  canvas->Pen()->SetWidth(1);
  auto line = [canvas](int x0, int y0, int x1, int y1) {
    canvas->MoveTo(x0, y0);
    canvas->LineTo(x1, y1);
  };
  if (level > 0)
    line(x, mid, FCellNode->ShowTreeFull() ? rect.Right : rect.Left + indent + 4, mid);
  switch (GetNodeLineKind(ARow)) {
    case 1:
      line(x, rect.Top, x, mid);
      break;
    case 2:
      line(x, rect.Top, x, rect.Bottom + 4);
      break;
    default:
      break;
  }
  TCellProperties* next = ARow + 1 < RowCount() ? GetGridObject(0, ARow + 1) : nullptr;
  const int nextLevel = next ? next->NodeLevel() : 0;
  for (int i = 1; i <= level; ++i) {
    const int xi = x - indentStep * i;
    line(xi, rect.Top, xi, mid);
    if (ARow == RowCount() - 1 || nextLevel == 0) {
      if (i < level) line(xi, mid, xi + indentStep, mid);
    } else {
      line(xi, mid, xi, rect.Bottom + 4);
    }
  }
  canvas->Pen()->SetStyle(psSolid);
}

// --- Making and removing nodes ---------------------------------------------------------------------

void TZozIvozedOrer::AddNode(int realRow, int span) {
  TGridCheckScope check(this, "AddNode");
  // A hidden record has no display row to head a block from.
  if (realRow < 0 || realRow >= AllRowCount() || IsHiddenRow(realRow)) return;
  const int d = DisplOf(TRealRow(realRow)).Index;
  if (d < 0 || d >= RowCount()) return;
  // A row that is a node already stays one node: its levels are not counted twice.
  if (IsNode(d)) return;
  TCellGraphic* g = CreateCellGraphic(0, d);
  g->CellType = TCellType::ctNode;
  g->CellBoolean = false;
  g->CellIndex = span;
  g->CellErrFrom = 0;
  g->CellAngle = d;
  g->CellHAlign = TCellHAlign::haBeforeText;
  g->CellVAlign = TCellVAlign::vaCenter;
  g->CellValue = -1;
  // The block is its real rows, as every reader of it takes it: records hidden inside it are
  // raised with the shown ones, and no shown row past it is.
  for (int r = realRow; r < std::min(realRow + span, AllRowCount()); ++r) {
    TCellProperties* props = NodeColumnPropsOfReal(TRealRow(r));
    props->SetNodeLevel(props->NodeLevel() + 1);
  }
  if (FNodeRowCount == 0) RepaintColumn(0);
  ++FNodeRowCount;
  // The order from before an earlier sort had no such block: an unsort back to it would scatter
  // the node's rows. The next sort numbers the rows afresh, with the node in place.
  FRecords.DropOrigins();
  if (Col() == 0 && ColCount() > 1) FocusCell(1, Row());
}

void TZozIvozedOrer::SetSummaryRow(int realRow) {
  const int d = DisplOf(TRealRow(realRow)).Index;
  if (d < 0 || d >= RowCount() || IsNode(d)) return;
  CreateCellGraphic(0, d)->CellType = TCellType::ctSummary;
}

// A block is its real rows: the records a filter or HideRows hides inside it are lowered with
// the shown ones, and no shown row past the block is.
void TZozIvozedOrer::LowerNodeLevels(TRealRow from, int count) {
  for (int r = std::max(from.Index, 0); r < std::min(from.Index + count, AllRowCount()); ++r)
    if (auto* props = dynamic_cast<TCellProperties*>(GetAllCellObject(0, r)))
      props->SetNodeLevel(std::max(props->NodeLevel() - 1, 0));
}

void TZozIvozedOrer::RemoveNode(int realRow) {
  TGridCheckScope check(this, "RemoveNode");
  const TRealRow real(realRow);
  const int d = DisplOf(real).Index;
  if (!IsNode(d)) return;
  DoExpandNode(real);
  // Nested nodes that are contracted still hide rows of the block: its rows are all shown
  // before their levels are lowered, so no level is lowered on a row outside it.
  // The block ends by real row: with records hidden inside it, the display rows past its span
  // belong to the rows after it, whose nodes stay as they are.
  const int span = GetNodeSpan(d);
  for (int i = d + 1; i < RowCount() && RealOf(TDisplRow(i)) < real + span; ++i)
    if (GetNodeState(i)) DoExpandNode(RealOf(TDisplRow(i)));
  LowerNodeLevels(real, span);
  RemoveCellGraphic(0, d);
  FNodeRowCount = std::max(FNodeRowCount - 1, 0);
}

void TZozIvozedOrer::RemoveAllNodes() {
  TGridCheckScope check(this, "RemoveAllNodes");
  if (FNodeRowCount == 0) return;
  TGridUpdateScope scope(this);
  // Every block shown first, so each node's span counts display rows.
  ExpandAll();
  for (int r = 0; r < RowCount(); ++r) {
    TCellGraphic* g = NodeGraphic(r);
    if (!g) continue;
    LowerNodeLevels(RealOf(TDisplRow(r)), g->CellIndex);
    RemoveCellGraphic(0, r);
    FNodeRowCount = std::max(FNodeRowCount - 1, 0);
  }
  Invalidate();
}

// The display rows from ARow on are about to go by a smaller row count, with the records hidden
// among them; a footer row kept last is not among them. The store keeps the cells of rows past
// the count, so rows coming back later would bring old nodes and levels with them: the nodes
// among the records going leave the count, hidden ones too (their records are freed), the shown
// ones' levels are cleared, and every block above, a hidden node's as well, loses the rows
// going, so a row a raised count or the footer puts after it stays outside.
void TZozIvozedOrer::DropNodesFrom(int ARow) {
  const TDisplRow from(std::max(ARow, 0));
  const TDisplRow end(RowCount() - (LastRowIsFooter() ? 1 : 0));
  if (FNodeRowCount == 0 || from >= end) return;
  const int cutReal = RealOf(from).Index;
  const int endReal = end.Index < RowCount() ? RealOf(end).Index : AllRowCount();
  if (cutReal >= endReal) return;
  for (int r = cutReal; r < endReal; ++r) {
    if (!NodeGraphicOfReal(TRealRow(r))) continue;
    FNodeRowCount = std::max(FNodeRowCount - 1, 0);
    const int d = DisplOf(TRealRow(r)).Index;
    if (!IsHiddenRow(r) && d >= 0 && d < RowCount()) RemoveCellGraphic(0, d);
  }
  for (int d = from.Index; d < std::min(end.Index, RowCount()); ++d)
    if (TCellProperties* props = GetGridObject(0, d)) props->SetNodeLevel(0);
  for (int r = 0; r < cutReal; ++r) {
    TCellGraphic* g = NodeGraphicOfReal(TRealRow(r));
    if (!g || g->CellIndex <= 0 || r + g->CellIndex <= cutReal) continue;
    g->CellIndex -= std::min(r + g->CellIndex, endReal) - cutReal;
    g->CellErrFrom = std::min(g->CellErrFrom, std::max(g->CellIndex - 1, 0));
  }
}

// --- Expanding and contracting ---------------------------------------------------------------------

void TZozIvozedOrer::ExpandNode(int realRow) {
  TGridCheckScope check(this, "ExpandNode");
  if (FCellNode->ExpandOne()) {
    const TRealRow target(realRow);
    const int count = RowCount();
    for (int r = FixedRows(); r < std::min(count, RowCount()); ++r)
      if (IsNode(r) && !GetNodeState(r) && RealOf(TDisplRow(r)) != target)
        ContractNode(RealOf(TDisplRow(r)).Index);
  }
  DoExpandNode(TRealRow(realRow));
}

void TZozIvozedOrer::DoExpandNode(TRealRow row) {
  const TDisplRow d = DisplOf(row);
  TCellGraphic* g = NodeGraphic(d.Index);
  if (!g || !g->CellBoolean) return;
  g->CellBoolean = false;
  // Whole-row selection is taken out while the rows come back, so the rows put in do not drag
  // the selection along; the focused row and the view are put back after. The disjunct row
  // selection stays on: the rows shown get unselected flags and the selected rows keep theirs,
  // which switching it off would leave one place off.
  const bool rowSelect = Options().Contains(goRowSelect);
  const int focused = Row(), top = TopRow();
  if (rowSelect) SetOptions(Options() >> goRowSelect);
  try {
    TGridUpdateScope scope(this);
    // The contracted node's rows are the hidden ones between it and the next shown row, but a
    // block ends by real row: records hidden after it (by the program, or a hidden node with its
    // own contracted rows) are not its to show; nor are those the program or a filter hid
    // inside it.
    const int first = (row + 1).Index, end = ContractedBlockLast(d, *g).Index;
    FRecords.ShowIf([first, end](const TGridItem& item) {
      return item.Idx() >= first && item.Idx() <= end && item.Origin() == THiddenOrigin::hoNode;
    });
  } catch (...) {
    if (rowSelect) SetOptions(Options() << goRowSelect);
    throw;
  }
  if (rowSelect) {
    SetOptions(Options() << goRowSelect);
    FocusCell(Col(), focused);
    SetTopRow(top);
  }
  UpdateFooter(-1);
}

TRealRow TZozIvozedOrer::ContractedBlockLast(TDisplRow d, const TCellGraphic& node) {
  TRealRow last = (d + 1).Index < RowCount() ? RealOf(d + 1) - 1 : TRealRow(AllRowCount() - 1);
  if (node.CellIndex > 0) last = std::min(last, RealOf(d) + (node.CellIndex - 1));
  return last;
}

// Expanding shows only the records a node's contraction hid. Once the node row is gone no node
// will expand them, and a node made over them later must not take them for its own: they stay
// hidden as a program's hiding would leave them, for ShowRows or UnHideRowsAll to bring back.
// Records a contract-all level hid keep that level, which takes them back when undone.
void TZozIvozedOrer::ReleaseContractedRows(int ARow) {
  const TCellGraphic* g = NodeGraphic(ARow);
  if (!g || !g->CellBoolean || FHiddenRows.Count() == 0) return;
  const TDisplRow d(ARow);
  const int first = (RealOf(d) + 1).Index, last = ContractedBlockLast(d, *g).Index;
  for (int k = 0; k < FHiddenRows.Count(); ++k) {
    TGridItem* item = FHiddenRows.Items(k);
    if (item->Idx() >= first && item->Idx() <= last &&
        item->Origin() == THiddenOrigin::hoNode && item->Level() == 0)
      item->SetOrigin(THiddenOrigin::hoRange);
  }
}

void TZozIvozedOrer::ContractNode(int realRow) {
  TGridCheckScope check(this, "ContractNode");
  HideInplaceEdit();
  TNodeFlagScope contracting(FInternalMove);
  const TRealRow real(realRow);
  const int d = DisplOf(real).Index;
  TCellGraphic* g = NodeGraphic(d);
  if (!g || g->CellBoolean) return;
  g->CellBoolean = true;
  TGridUpdateScope scope(this);
  // The block's end in real rows: rows already hidden inside it count as they should.
  const int next = NextNodeRow(d);
  // An open-ended block ends at the next node, or before the footer rows: they hold no record.
  const TRealRow afterRecords(AllRowCount() - FFixedFooters);
  const TRealRow endReal = g->CellIndex > 0 ? real + g->CellIndex
                           : next < RowCount() - FFixedFooters ? RealOf(TDisplRow(next))
                                                               : afterRecords;
  // A contracted node inside goes with its block and comes back expanded with its parent; its
  // own rows are hidden already.
  for (int i = d + 1; i < RowCount() && RealOf(TDisplRow(i)) < endReal; ++i)
    if (TCellGraphic* inner = NodeGraphic(i)) inner->CellBoolean = false;
  if (d + 1 < RowCount()) {
    // Hidden as the node's: expanding shows these and no record hidden inside the block else.
    const TRealRow last(std::min((endReal - 1).Index, AllRowCount() - 1));
    std::vector<TDisplRow> rows;
    for (TRealRow r = real + 1; r <= last; r = r + 1)
      if (!FHiddenRows.Find(r.Index)) rows.push_back(DisplOf(r));
    FRecords.Hide(std::move(rows), THiddenOrigin::hoNode, 0);
  }
  UpdateFooter(-1);
}

// Showing hidden rows by range, by level or all at once may bring back the children of a node
// still marked contracted (one hidden itself is out of ExpandAll's reach). Such a node could
// neither be expanded (nothing left to show) nor contracted (marked so already).
void TZozIvozedOrer::ExpandNodesShowingChildren() {
  if (FNodeRowCount == 0) return;
  for (int r = FixedRows(); r + 1 < RowCount(); ++r) {
    TCellGraphic* g = NodeGraphic(r);
    if (!g || !g->CellBoolean || g->CellIndex == 1) continue;
    const bool childNext = RealOf(TDisplRow(r + 1)) == RealOf(TDisplRow(r)) + 1;
    if (childNext && (g->CellIndex > 1 || !IsNode(r + 1))) g->CellBoolean = false;
  }
}

std::vector<const TCellGraphic*> TZozIvozedOrer::ContractedNodes() {
  std::vector<const TCellGraphic*> nodes;
  if (FNodeRowCount == 0) return nodes;
  for (int real = 0; real < AllRowCount(); ++real) {
    const TCellGraphic* g = NodeGraphicOfReal(TRealRow(real));
    if (g && g->CellBoolean) nodes.push_back(g);
  }
  return nodes;
}

void TZozIvozedOrer::ContractAgainNodesShowingNoChild(
    const std::vector<const TCellGraphic*>& wereContracted) {
  if (wereContracted.empty()) return;
  // Nodes are known by their graphic, which travels with the record: the change in between may
  // have moved them or taken one out (its graphic is then met no more). Sorted once, so that a
  // grid of many nodes is not searched through at each of them.
  std::vector<const TCellGraphic*> contracted = wereContracted;
  std::sort(contracted.begin(), contracted.end(), std::less<>());
  for (int real = 0; real < AllRowCount(); ++real) {
    TCellGraphic* g = NodeGraphicOfReal(TRealRow(real));
    if (!g || g->CellBoolean ||
        !std::binary_search(contracted.begin(), contracted.end(),
                            static_cast<const TCellGraphic*>(g), std::less<>()))
      continue;
    // The first child as ExpandNodesShowingChildren reads it: an open-ended block ends where the
    // next node begins.
    const bool childShown =
        real + 1 < AllRowCount() && !IsHiddenRow(real + 1) &&
        (g->CellIndex > 1 || (g->CellIndex == 0 && !NodeGraphicOfReal(TRealRow(real + 1))));
    if (!childShown) g->CellBoolean = true;
  }
}

void TZozIvozedOrer::ExpandAll() {
  TGridCheckScope check(this, "ExpandAll");
  if (FNodeRowCount == 0) return;
  TGridUpdateScope scope(this);
  // Expanding only adds rows below, so a walk down meets every node; one node at a time, as
  // ExpandOne would otherwise close again what was just opened.
  for (int r = FixedRows(); r < RowCount(); ++r)
    if (GetNodeState(r)) DoExpandNode(RealOf(TDisplRow(r)));
  UpdateFooter(-1);
}

void TZozIvozedOrer::ContractAll() {
  TGridCheckScope check(this, "ContractAll");
  if (FNodeRowCount == 0) return;
  TGridUpdateScope scope(this);
  ExpandAll();
  std::vector<int> rows;
  int r = FixedRows();
  while (r < RowCount()) {
    TCellGraphic* g = NodeGraphic(r);
    if (!g) {
      ++r;
      continue;
    }
    g->CellBoolean = true;
    // The block is its real rows, as ContractNode takes it: a record hidden inside it makes it
    // no shorter on screen, so the row after it (the next node, the footer row) stays shown.
    const int next = NextNodeRow(r);
    const TRealRow afterRecords(AllRowCount() - FFixedFooters);
    const TRealRow endReal = g->CellIndex > 0 ? RealOf(TDisplRow(r)) + g->CellIndex
                             : next < RowCount() - FFixedFooters ? RealOf(TDisplRow(next))
                                                                 : afterRecords;
    int k = r + 1;
    for (; k < RowCount() && RealOf(TDisplRow(k)) < endReal; ++k) rows.push_back(k);
    r = k;
  }
  // One node level: removing filters never shows these rows.
  if (!rows.empty())
    FRecords.Hide(AsDisplRows(rows), THiddenOrigin::hoNode,
                  PushHideLevel(THiddenOrigin::hoNode, false));
  UpdateCellControls(false);
  UpdateFooter(-1);
}

// --- Rows inside and outside nodes -----------------------------------------------------------------

void TZozIvozedOrer::InsertPlainRow(int ARow) {
  TGridCheckScope check(this, "InsertPlainRow");
  const int d = DisplOf(TRealRow(ARow)).Index;
  InsertRows(d < 0 ? ARow : d, 1, true);
}

// The node at nodeReal and every node holding it: a row put in grows each block by one, a row
// taken out shrinks each (a block never below one row). A shown node is expanded, so the row is
// seen; a node row hidden on its own has its block counted all the same.
void TZozIvozedOrer::ResizeNodesHolding(TRealRow nodeReal, int delta) {
  for (TRealRow current = nodeReal; current.Index >= 0; current = ParentNodeOfReal(current)) {
    TCellGraphic* g = NodeGraphicOfReal(current);
    if (!g) break;
    // An open-ended node (span 0) reaches the next node whatever goes in or out; it stays so.
    if (g->CellIndex > 0 && (delta > 0 || g->CellIndex > 1)) {
      g->CellIndex += delta;
      g->CellErrFrom += delta;
    }
    if (!IsHiddenRow(current.Index)) ExpandNode(current.Index);
  }
}

void TZozIvozedOrer::InsertNodeChildRow(int ARow, int position) {
  TGridCheckScope check(this, "InsertNodeChildRow");
  const TRealRow real(ARow);
  int b = DisplOf(real).Index;
  if (b < 0 || b >= RowCount() || IsHiddenRow(ARow)) return;
  const bool atNode = IsNode(b) && position == 0;
  // A row put in at a node row goes into that node's own block, nested or not.
  const TRealRow parentReal = IsNode(b) ? real : ParentNodeOfReal(real);
  const bool inNode = parentReal.Index >= 0;
  int level = 1;
  if (inNode) {
    ResizeNodesHolding(parentReal, 1);
    level = NodeLevelOfReal(parentReal);
    b = DisplOf(real).Index;
  }
  if (atNode) position = 1;
  try {
    // Below a node row the new row is its first child, also where rows hidden by a filter
    // follow the node row: those come after it.
    if (atNode) {
      TGridCheckScope inner(this, "InsertRows");
      InsertRowsAtReal(b + 1, (RealOf(TDisplRow(b)) + 1).Index, 1, true);
    } else {
      InsertRows(b + position, 1, true);
    }
  } catch (...) {
    // A handler that raises once the row is in leaves it on its node's level all the same.
    if (inNode && b + position < RowCount())
      GetCellProperties(0, b + position)->SetNodeLevel(level);
    throw;
  }
  if (atNode) {
    // The node row's contents move into the new first child; the node keeps its graphic. The
    // record goes with its contents: what it keeps (flag, the controls in its cells) goes to the
    // new row too.
    for (int c = 0; c < AllColCount(); ++c) {
      SetGridCell(c, b + 1, GetGridCell(c, b));
      SetGridCell(c, b, String());
      if (c >= 1) {
        SetGridObject(c, b + 1, GetGridObject(c, b));
        SetGridObject(c, b, nullptr);
      }
    }
    // So do all its marks (flag, modified, disabled): the contents' record is now the child, and
    // the node row is the new empty one.
    FRecords.SwapMarks(TDisplRow(b), TDisplRow(b + 1));
    // Column 0's cell stayed with the node row while the marks went.
    if (HasCellControls()) {
      CellsLeftTheirRecords();
      UpdateCellControls(false);
    }
  }
  if (inNode) GetCellProperties(0, b + position)->SetNodeLevel(level);
}

void TZozIvozedOrer::RemovePlainRow(int ARow) {
  RemoveRowsKeepHidden(ARow, 1);
}

void TZozIvozedOrer::RemoveNodeChildRow(int ARow) {
  TGridCheckScope check(this, "RemoveNodeChildRow");
  const TRealRow real(ARow);
  int d = DisplOf(real).Index;
  if (d < 0 || d >= RowCount()) return;
  // A node row goes as a node first, so the count of nodes stays that of their graphics.
  if (IsNode(d)) {
    RemoveNode(ARow);
    d = DisplOf(real).Index;
  }
  const TRealRow parentReal = ParentNodeOfReal(real);
  if (parentReal.Index >= 0) {
    ResizeNodesHolding(parentReal, -1);
    d = DisplOf(real).Index;
  }
  RemoveRows(d, 1);
}

// --- Sorting inside nodes --------------------------------------------------------------------------

// Rows first .. first + count - 1 ordered by the sort column (or the index list), keyed and
// stable as the whole-grid sort, and moved once.
void TZozIvozedOrer::SortRows(int first, int count, bool indexed) {
  if (count < 2) return;
  // The rows are ordered by what the edit ends with.
  EndEditBeforeRearranging();
  ApplyRowOrder(first, RowSortOrder(first, count, indexed),
                FMouseActions->DisjunctRowSelect() && FNavigation->MoveRowOnSort());
}

void TZozIvozedOrer::SortRangeIndexed(int fromRow, int toRow) {
  if (FSortIndexList->Count() == 0) throw EAdvGridError(u"No indexes specified for indexed sort");
  fromRow = std::max(fromRow, 0);
  toRow = std::min(toRow, RowCount() - 1);
  TGridUpdateScope scope(this);
  SortRows(fromRow, toRow - fromRow + 1, true);
}

// The child rows of each expanded node of the deepest level, each block on its own; node rows,
// summary rows and the rows of other nodes stay where they are.
void TZozIvozedOrer::SortNodeChildren(bool indexed) {
  EndEditBeforeRearranging();
  if (!FRecords.OriginsKept()) InitRowIndexList();
  const int last = RowCount() - FFixedFooters - 1;
  int deepest = -1;
  for (int r = FixedRows(); r <= last; ++r)
    if (IsNode(r)) deepest = std::max(deepest, GetNodeLevel(r));
  if (deepest < 0) return;
  std::vector<TSortBlock> blocks;
  for (int h = FixedRows(); h <= last; ++h) {
    if (!IsNode(h) || GetNodeLevel(h) != deepest || GetNodeState(h)) continue;
    // The block's shown rows: rows hidden inside it are not display rows.
    const TRealRow end = RealOf(TDisplRow(h)) + GetNodeSpan(h);
    int children = 0;
    while (h + 1 + children <= last && RealOf(TDisplRow(h + 1 + children)) < end) ++children;
    if (children > 1) blocks.push_back({h + 1, RowSortOrder(h + 1, children, indexed)});
  }
  ApplySortBlocks(blocks, indexed, true);
}

void TZozIvozedOrer::QSortGroup() {
  TGridCheckScope check(this, "QSortGroup");
  if (FSortSettings->Column() < 0) return;
  SortNodeChildren(false);
}

void TZozIvozedOrer::QSortGroupIndexed() {
  TGridCheckScope check(this, "QSortGroupIndexed");
  if (FSortIndexList->Count() == 0) throw EAdvGridError(u"No indexes specified for indexed sort");
  SortNodeChildren(true);
}
