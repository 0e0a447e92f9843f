// Nodes: levels, contracting and expanding (nested, ExpandOne, open-ended), parents, glyph hits,
// rows put in and taken out inside nodes, and a seeded run against a model of the rows.
#include <functional>
#include <memory>
#include <random>

#include "controls/grid/core/AdvGrid.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/rtl/NumberText.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace {

using advgridtest::TAdvGridTest;

class AdvGridNodesTest : public TAdvGridTest {
 public:
  // Rows 0 .. rows - 1 with "r<n>" in column 1 (row 0 fixed).
  void Rows(int rows) {
    Grid->SetColCount(3);
    Grid->SetRowCount(rows);
    for (int r = 0; r < rows; ++r) Grid->SetGridCell(1, r, Name(r));
  }
  static String Name(int r) { return u"r" + IntToStr(r); }
  // Column 1 of every display row.
  std::vector<String> Shown() {
    std::vector<String> texts;
    for (int r = 0; r < Grid->RowCount(); ++r) texts.push_back(Grid->GetGridCell(1, r));
    return texts;
  }
  std::vector<String> Names(std::initializer_list<int> rows) {
    std::vector<String> texts;
    for (int r : rows) texts.push_back(Name(r));
    return texts;
  }
  int Level(int row) {
    TCellProperties* props = Grid->GetGridObject(0, row);
    return props ? props->NodeLevel() : 0;
  }
};

// A node with span 4 at row 2 and a node with span 2 at row 3 inside it.
TEST_F(AdvGridNodesTest, NestedNodesCountTheirBlocksInEveryRowLevel) {
  Rows(8);
  Grid->AddNode(2, 4);
  Grid->AddNode(3, 2);
  Check();
  const int levels[] = {0, 0, 1, 2, 2, 1, 0, 0};
  for (int r = 0; r < 8; ++r) EXPECT_EQ(Level(r), levels[r]) << "row " << r;
  EXPECT_EQ(Grid->NodeRowCount(), 2);
  EXPECT_EQ(Grid->GetNodeLevel(2), 1);
  EXPECT_EQ(Grid->GetNodeLevel(3), 2);
  EXPECT_EQ(Grid->GetNodeLevel(4), -1);
  EXPECT_EQ(Grid->GetNodeSpan(3), 2);
  EXPECT_EQ(Grid->GetNodeLineKind(2), 0);
  EXPECT_EQ(Grid->GetNodeLineKind(4), 1);  // the inner block ends here
  EXPECT_EQ(Grid->GetNodeLineKind(5), 1);
  EXPECT_EQ(Grid->GetNodeLineKind(7), 1);
}

TEST_F(AdvGridNodesTest, ContractingAndExpandingNestedNodes) {
  struct TCase {
    const char* Name;
    std::function<void(TZozIvozedOrer*)> Steps;
    std::vector<int> Shown;
    bool InnerContracted;
  };
  const std::vector<TCase> cases = {
      {"outer contracted", [](TZozIvozedOrer* g) { g->ContractNode(2); }, {0, 1, 2, 6, 7}, false},
      {"outer contracted and expanded",
       [](TZozIvozedOrer* g) {
         g->ContractNode(2);
         g->ExpandNode(2);
       },
       {0, 1, 2, 3, 4, 5, 6, 7},
       false},
      {"inner contracted", [](TZozIvozedOrer* g) { g->ContractNode(3); }, {0, 1, 2, 3, 5, 6, 7}, true},
      {"inner, then outer contracted, outer expanded: the inner comes back expanded",
       [](TZozIvozedOrer* g) {
         g->ContractNode(3);
         g->ContractNode(2);
         g->ExpandNode(2);
       },
       {0, 1, 2, 3, 4, 5, 6, 7},
       false},
      {"contracting twice is contracting once",
       [](TZozIvozedOrer* g) {
         g->ContractNode(2);
         g->ContractNode(2);
         g->ExpandNode(2);
       },
       {0, 1, 2, 3, 4, 5, 6, 7},
       false},
      {"a row that is no node changes nothing",
       [](TZozIvozedOrer* g) {
         g->ContractNode(6);
         g->ExpandNode(6);
       },
       {0, 1, 2, 3, 4, 5, 6, 7},
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->RemoveAllNodes();
    Grid->UnHideRowsAll();
    Rows(8);
    Grid->AddNode(2, 4);
    Grid->AddNode(3, 2);
    c.Steps(Grid);
    Check();
    std::vector<String> expected;
    for (int r : c.Shown) expected.push_back(Name(r));
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(Grid->GetNodeState(Grid->DisplRowIndex(3)), c.InnerContracted);
  }
}

TEST_F(AdvGridNodesTest, OpenEndedNodeContractsDownToTheNextNode) {
  Rows(8);
  Grid->AddNode(1, 0);
  Grid->AddNode(4, 2);
  Grid->ContractNode(1);
  Check();
  EXPECT_EQ(Shown(), Names({0, 1, 4, 5, 6, 7}));
  Grid->ExpandNode(1);
  EXPECT_EQ(Shown(), Names({0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(AdvGridNodesTest, ExpandOneContractsTheNodeOpenBefore) {
  Rows(9);
  Grid->AddNode(1, 3);
  Grid->AddNode(4, 3);
  Grid->AddNode(7, 2);
  Grid->ContractAll();
  Grid->CellNode()->SetExpandOne(true);
  Grid->ExpandNode(1);
  Check();
  EXPECT_EQ(Shown(), Names({0, 1, 2, 3, 4, 7}));
  Grid->ExpandNode(4);
  Check();
  EXPECT_EQ(Shown(), Names({0, 1, 4, 5, 6, 7}));
  EXPECT_TRUE(Grid->GetNodeState(1));
  EXPECT_FALSE(Grid->GetNodeState(2));
}

TEST_F(AdvGridNodesTest, ParentNodeRow) {
  Rows(10);
  Grid->AddNode(2, 5);  // 2 .. 6
  Grid->AddNode(3, 2);  // 3 .. 4, inside
  struct TCase {
    int Row, Parent;
  } cases[] = {{1, -1}, {2, 2}, {3, 2}, {4, 3}, {5, 2}, {6, 2}, {7, -1}, {9, -1}};
  for (const TCase& c : cases) EXPECT_EQ(Grid->GetParentNodeRow(c.Row), c.Parent) << "row " << c.Row;
  EXPECT_EQ(Grid->GetNodeLineKind(5), 2);  // row 6 is still in the outer block
  EXPECT_EQ(Grid->GetNodeLineKind(6), 1);
  // With the inner block contracted the rows below it are still the outer node's.
  Grid->ContractNode(3);
  EXPECT_EQ(Grid->GetParentNodeRow(4), 2);  // real row 5
  EXPECT_EQ(Grid->GetParentNodeRow(5), 2);  // real row 6
  EXPECT_EQ(Grid->GetParentNodeRow(6), -1);  // real row 7
}

// Inconsistent levels: a level-2 node that no node encloses. The walks up end.
TEST_F(AdvGridNodesTest, WalksUpEndOnInconsistentLevels) {
  // The levels below break the node rule on purpose.
  AdvGridCheck::TSelfCheckPause inconsistentOnPurpose;
  Rows(6);
  Grid->AddNode(2, 3);
  Grid->GetGridObject(0, 2)->SetNodeLevel(2);
  Grid->GetGridObject(0, 3)->SetNodeLevel(2);
  EXPECT_EQ(Grid->GetParentNodeRow(2), 2);
  Grid->InsertNodeChildRow(3, 0);
  EXPECT_EQ(Grid->RowCount(), 7);
  EXPECT_EQ(Grid->GetNodeSpan(2), 4);
  Grid->RemoveNodeChildRow(3);
  EXPECT_EQ(Grid->RowCount(), 6);
  EXPECT_EQ(Grid->GetNodeSpan(2), 3);
}

// The five glyph styles, left to right and right to left, on a level-2 node.
TEST_F(AdvGridNodesTest, GlyphHitByNodeType) {
  Rows(6);
  Grid->AddNode(1, 4);
  Grid->AddNode(2, 2);
  const int width = Grid->Width();
  struct TCase {
    TNodeType Type;
    int G, M;
  } cases[] = {{TNodeType::cnFlat, 4, 4},
               {TNodeType::cn3D, 6, 0},
               {TNodeType::cnGlyph, 0, 0},
               {TNodeType::cnLeaf, 8, 2},
               {TNodeType::cnXP, 4, 4}};
  const int i = Grid->CellNode()->NodeIndent();
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Type));
    Grid->CellNode()->SetNodeType(c.Type);
    Grid->SetBiDiMode(bdLeftToRight);
    // Level 2: m + i < x < g + 2i.
    EXPECT_FALSE(Grid->IsNodeGlyphHit(2, c.M + i));
    EXPECT_EQ(Grid->IsNodeGlyphHit(2, c.M + i + 1), c.M + i + 1 < c.G + 2 * i);
    EXPECT_EQ(Grid->IsNodeGlyphHit(2, c.G + 2 * i - 1), c.M + i < c.G + 2 * i - 1);
    EXPECT_FALSE(Grid->IsNodeGlyphHit(2, c.G + 2 * i));
    Grid->SetBiDiMode(bdRightToLeft);
    // All rows fit: width - 2i - g - 2 <= x < width - i.
    EXPECT_FALSE(Grid->IsNodeGlyphHit(2, width - 2 * i - c.G - 3));
    EXPECT_TRUE(Grid->IsNodeGlyphHit(2, width - 2 * i - c.G - 2));
    EXPECT_TRUE(Grid->IsNodeGlyphHit(2, width - i - 1));
    EXPECT_FALSE(Grid->IsNodeGlyphHit(2, width - i));
  }
  // A glyph of 10 pixels: half-width 5 and a margin of 2.
  std::unique_ptr<TBitmap> glyph = std::make_unique<TBitmap>();
  glyph->SetWidth(10);
  glyph->SetHeight(10);
  Grid->CellNode()->SetExpandGlyph(glyph.get());
  Grid->CellNode()->SetNodeType(TNodeType::cnGlyph);
  Grid->SetBiDiMode(bdLeftToRight);
  EXPECT_FALSE(Grid->IsNodeGlyphHit(2, 2 + i));
  EXPECT_TRUE(Grid->IsNodeGlyphHit(2, 3 + i));
  EXPECT_TRUE(Grid->IsNodeGlyphHit(2, 5 + 2 * i - 1));
  EXPECT_FALSE(Grid->IsNodeGlyphHit(2, 5 + 2 * i));
  // Without precise clicks every click on the row counts.
  Grid->MouseActions()->SetPreciseNodeClick(false);
  EXPECT_TRUE(Grid->IsNodeGlyphHit(2, 400));
}

TEST_F(AdvGridNodesTest, ContractAllThenExpandAllGivesBackTheGrid) {
  Rows(12);
  Grid->AddNode(1, 6);
  Grid->AddNode(2, 3);
  Grid->AddNode(8, 3);
  Grid->ContractNode(2);
  const std::vector<String> all = Names({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  Grid->ContractAll();
  Check();
  EXPECT_EQ(Shown(), Names({0, 1, 7, 8, 11}));
  EXPECT_TRUE(Grid->GetNodeState(1));
  // The nested node goes with its parent's block, marked expanded.
  EXPECT_FALSE(Grid->GetNodeState(Grid->DisplRowIndex(2)));
  // Filters come and go without showing the contracted rows.
  Grid->RemoveAllFilters();
  EXPECT_EQ(Shown(), Names({0, 1, 7, 8, 11}));
  Grid->ExpandAll();
  Check();
  EXPECT_EQ(Shown(), all);
  for (int r = 1; r < 12; ++r) EXPECT_FALSE(Grid->GetNodeState(r)) << r;
}

// A handler that raises while rows move leaves the update bracket balanced.
TEST_F(AdvGridNodesTest, RaisingHandlerLeavesTheUpdateBracketBalanced) {
  Rows(8);
  Grid->AddNode(1, 4);
  Grid->ContractNode(1);
  bool raise = true;
  Grid->OnCellsChanged = [&raise](TObject*, const TRect&) {
    if (raise) throw Exception(u"handler failed");
  };
  const int before = Grid->UpdateCount();
  EXPECT_ANY_THROW({
    Grid->ContractAll();
    Grid->ExpandAll();
    Grid->InsertNodeChildRow(2, 0);
  });
  EXPECT_EQ(Grid->UpdateCount(), before);
  raise = false;
}

TEST_F(AdvGridNodesTest, RowsInsideAGroupKeepItsCount) {
  Rows(10);
  Grid->AddNode(1, 6);
  Grid->AddNode(2, 3);
  Grid->Grouping()->SetShowGroupCount(true);
  const int outerItems = Grid->GetNodeSpan(1) - Grid->GetNodeExtraRows(1) - 1;
  const int innerItems = Grid->GetNodeSpan(2) - Grid->GetNodeExtraRows(2) - 1;
  Grid->InsertNodeChildRow(3, 0);
  Check();
  EXPECT_EQ(Grid->GetNodeSpan(1), 7);
  EXPECT_EQ(Grid->GetNodeSpan(2), 4);
  EXPECT_EQ(Grid->GetNodeSpan(1) - Grid->GetNodeExtraRows(1) - 1, outerItems);
  EXPECT_EQ(Grid->GetNodeSpan(2) - Grid->GetNodeExtraRows(2) - 1, innerItems);
  EXPECT_EQ(Level(3), 2);
  // Put in at a nested node row: the row goes into that node, its texts move down into it.
  Grid->InsertNodeChildRow(2, 0);
  Check();
  EXPECT_EQ(Grid->GetNodeSpan(2), 5);
  EXPECT_EQ(Grid->GetGridCell(1, 2), u"");
  EXPECT_EQ(Grid->GetGridCell(1, 3), Name(2));
  EXPECT_EQ(Level(3), 2);
  // Removing a node row removes the node with it.
  Grid->RemoveNodeChildRow(2);
  Check();
  EXPECT_EQ(Grid->NodeRowCount(), 1);
  EXPECT_EQ(Grid->GetNodeSpan(1), 7);
}

TEST_F(AdvGridNodesTest, SortingInsideNodesSortsEachBlockOnItsOwn) {
  Grid->SetColCount(3);
  Grid->SetRowCount(9);
  const char16_t* texts[] = {u"", u"H1", u"c", u"a", u"b", u"H2", u"z", u"x", u"y"};
  for (int r = 0; r < 9; ++r) Grid->SetGridCell(1, r, texts[r]);
  Grid->AddNode(1, 4);
  Grid->AddNode(5, 4);
  Grid->SortSettings()->SetColumn(1);
  Grid->QSortGroup();
  Check();
  const std::vector<String> expected = {u"", u"H1", u"a", u"b", u"c", u"H2", u"x", u"y", u"z"};
  EXPECT_EQ(Shown(), expected);
  EXPECT_TRUE(Grid->IsNode(1));
  EXPECT_TRUE(Grid->IsNode(5));
  EXPECT_THROW(Grid->QSortGroupIndexed(), EAdvGridError);
}

// Ties on the sort column fall through to the next columns with Full; NormalCellsOnly keeps
// column 0 in place; the focus follows its row with MoveRowOnSort.
TEST_F(AdvGridNodesTest, SortingInsideNodesBreaksTiesKeepsColumnZeroAndFollowsTheFocus) {
  auto column = [this](int ACol) {
    std::vector<String> texts;
    for (int r = 0; r < Grid->RowCount(); ++r) texts.push_back(Grid->GetGridCell(ACol, r));
    return texts;
  };
  auto fill = [this] {
    Grid->RemoveAllNodes();
    Grid->SetColCount(4);
    Grid->SetRowCount(9);
    const char16_t* keys[] = {u"", u"H1", u"a", u"a", u"a", u"H2", u"b", u"c", u"b"};
    const char16_t* ties[] = {u"", u"", u"3", u"1", u"2", u"", u"9", u"0", u"8"};
    for (int r = 0; r < 9; ++r) {
      Grid->SetGridCell(0, r, u"z" + IntToStr(r));
      Grid->SetGridCell(1, r, keys[r]);
      Grid->SetGridCell(2, r, ties[r]);
    }
    Grid->AddNode(1, 4);
    Grid->AddNode(5, 4);
    Grid->SortSettings()->SetColumn(1);
  };
  ASSERT_GE(Grid->FixedCols(), 1);

  fill();
  Grid->FocusCell(2, 2);
  Grid->Navigation()->SetMoveRowOnSort(true);
  Grid->QSortGroup();
  Check();
  EXPECT_EQ(column(2), (std::vector<String>{u"", u"", u"1", u"2", u"3", u"", u"8", u"9", u"0"}));
  EXPECT_EQ(column(0)[4], u"z2") << "column 0 moves with its row";
  EXPECT_EQ(Grid->Row(), 4) << "the focus went with its row";

  fill();
  Grid->SortSettings()->SetFull(false);
  Grid->SortSettings()->SetNormalCellsOnly(true);
  Grid->Navigation()->SetMoveRowOnSort(false);
  Grid->FocusCell(2, 7);
  Grid->QSortGroup();
  Check();
  EXPECT_EQ(column(2), (std::vector<String>{u"", u"", u"3", u"1", u"2", u"", u"9", u"8", u"0"}))
      << "without Full ties keep their order";
  EXPECT_EQ(column(1), (std::vector<String>{u"", u"H1", u"a", u"a", u"a", u"H2", u"b", u"b", u"c"}));
  for (int r = 0; r < 9; ++r) EXPECT_EQ(Grid->GetGridCell(0, r), u"z" + IntToStr(r)) << r;
  EXPECT_EQ(Grid->Row(), 7) << "the focus keeps its place";
  Grid->SortSettings()->SetFull(true);
  Grid->SortSettings()->SetNormalCellsOnly(false);
}

// A sort inside the nodes moves the focus with its row far up; the view follows it, unless
// KeepScrollOnSort holds the top row where it was.
TEST_F(AdvGridNodesTest, SortingInsideNodesKeepsTheViewWithKeepScrollOnSort) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "KeepScrollOnSort" : "the view follows the focus");
    Grid->RemoveAllNodes();
    Rows(50);
    // Children 2..25 and 27..49 in falling order: the sort turns each block round.
    for (int r = 2; r < 50; ++r)
      if (r != 26) Grid->SetGridCell(1, r, u"k" + IntToStr(100 - r));
    Grid->AddNode(1, 25);
    Grid->AddNode(26, 24);
    Grid->SortSettings()->SetColumn(1);
    Grid->Navigation()->SetMoveRowOnSort(true);
    Grid->Navigation()->SetKeepScrollOnSort(keep);
    Grid->SetTopRow(15);
    Grid->FocusCell(1, 25);
    ASSERT_EQ(Grid->TopRow(), 15);
    const String focused = Grid->GetGridCell(1, 25);
    Grid->QSortGroup();
    Check();
    ASSERT_EQ(Grid->GetGridCell(1, Grid->Row()), focused) << "the focus went with its row";
    ASSERT_EQ(Grid->Row(), 2);
    if (keep)
      EXPECT_EQ(Grid->TopRow(), 15);
    else
      EXPECT_LE(Grid->TopRow(), 2);
  }
  Grid->Navigation()->SetMoveRowOnSort(false);
  Grid->Navigation()->SetKeepScrollOnSort(false);
}

// --- A seeded run against a model of the rows --------------------------------------------------

// The model: a tree of rows in order; a node holds its children and a contracted flag.
struct TModelRow {
  String Text;
  bool Node = false;
  bool Contracted = false;
  std::vector<std::unique_ptr<TModelRow>> Children;
};

void Flatten(TModelRow* row, std::vector<TModelRow*>& all, bool shownOnly, bool shown,
             std::vector<TModelRow*>* out) {
  if (!shownOnly || shown) out->push_back(row);
  all.push_back(row);
  for (auto& child : row->Children)
    Flatten(child.get(), all, shownOnly, shown && !row->Contracted, out);
}

int Span(const TModelRow* row) {
  int n = 1;
  for (const auto& child : row->Children) n += Span(child.get());
  return n;
}

TModelRow* ParentOf(TModelRow* root, TModelRow* row) {
  for (auto& child : root->Children) {
    if (child.get() == row) return root;
    if (TModelRow* found = ParentOf(child.get(), row)) return found;
  }
  return nullptr;
}

void ExpandBelow(TModelRow* row) {
  for (auto& child : row->Children) {
    child->Contracted = false;
    ExpandBelow(child.get());
  }
}

TEST_F(AdvGridNodesTest, SeededRunInsideThreeLevelsOfNodesAgainstAModel) {
  // Root (row 0, fixed) holds A [a1, B [b1, C [c1, c2], b2], a2], D [d1, d2] and a plain z.
  TModelRow root;
  root.Text = u"head";
  int counter = 0;
  auto make = [&counter](TModelRow* parent, bool node) {
    auto row = std::make_unique<TModelRow>();
    row->Text = u"m" + IntToStr(counter++);
    row->Node = node;
    parent->Children.push_back(std::move(row));
    return parent->Children.back().get();
  };
  TModelRow* a = make(&root, true);
  make(a, false);
  TModelRow* b = make(a, true);
  make(b, false);
  TModelRow* c = make(b, true);
  make(c, false);
  make(c, false);
  make(b, false);
  make(a, false);
  TModelRow* d = make(&root, true);
  make(d, false);
  make(d, false);
  make(&root, false);

  auto order = [&root](bool shownOnly) {
    std::vector<TModelRow*> all, out;
    Flatten(&root, all, shownOnly, true, &out);
    return out;
  };
  {
    const std::vector<TModelRow*> rows = order(false);
    Grid->SetColCount(3);
    Grid->SetRowCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) Grid->SetGridCell(1, static_cast<int>(r), rows[r]->Text);
    for (size_t r = 1; r < rows.size(); ++r)
      if (rows[r]->Node) Grid->AddNode(static_cast<int>(r), Span(rows[r]));
  }
  auto compare = [&](int step) {
    SCOPED_TRACE("step " + std::to_string(step));
    Check();
    const std::vector<TModelRow*> shown = order(true);
    ASSERT_EQ(Grid->RowCount(), static_cast<int>(shown.size()));
    for (size_t r = 0; r < shown.size(); ++r) {
      ASSERT_EQ(Grid->GetGridCell(1, static_cast<int>(r)), shown[r]->Text) << "display row " << r;
      EXPECT_EQ(Grid->IsNode(static_cast<int>(r)), shown[r]->Node);
      if (shown[r]->Node) {
        EXPECT_EQ(Grid->GetNodeSpan(static_cast<int>(r)), Span(shown[r])) << UTF8Encode(shown[r]->Text);
        EXPECT_EQ(Grid->GetNodeState(static_cast<int>(r)), shown[r]->Contracted) << UTF8Encode(shown[r]->Text);
      }
    }
    const std::vector<TModelRow*> all = order(false);
    ASSERT_EQ(Grid->AllRowCount(), static_cast<int>(all.size()));
    for (size_t r = 0; r < all.size(); ++r)
      ASSERT_EQ(Grid->GetAllCellText(1, static_cast<int>(r)), all[r]->Text) << "real row " << r;
  };
  compare(-1);

  std::mt19937 random(80);
  for (int step = 0; step < 500; ++step) {
    const std::vector<TModelRow*> shown = order(true);
    const int displ = 1 + static_cast<int>(random() % (shown.size() - 1));
    TModelRow* row = shown[static_cast<size_t>(displ)];
    TModelRow* parent = ParentOf(&root, row);
    const int real = Grid->RealRowIndex(displ);
    switch (random() % 4) {
      case 0:  // contract a node: contracted nodes inside come back expanded later
        if (!row->Node || row->Contracted) break;
        Grid->ContractNode(real);
        row->Contracted = true;
        ExpandBelow(row);
        break;
      case 1:
        if (!row->Node || !row->Contracted) break;
        Grid->ExpandNode(real);
        row->Contracted = false;
        break;
      case 2: {  // a new row above a plain child row
        if (row->Node || parent == &root) break;
        Grid->InsertNodeChildRow(real, 0);
        const String text = u"n" + IntToStr(counter++);
        Grid->SetGridCell(1, Grid->DisplRowIndex(real), text);
        auto fresh = std::make_unique<TModelRow>();
        fresh->Text = text;
        auto at = std::find_if(parent->Children.begin(), parent->Children.end(),
                               [row](const auto& child) { return child.get() == row; });
        parent->Children.insert(at, std::move(fresh));
        break;
      }
      case 3: {  // a plain child row taken out, while its node keeps one row at least
        if (row->Node || parent == &root || parent->Children.size() < 2) break;
        Grid->RemoveNodeChildRow(real);
        auto at = std::find_if(parent->Children.begin(), parent->Children.end(),
                               [row](const auto& child) { return child.get() == row; });
        parent->Children.erase(at);
        break;
      }
    }
    compare(step);
    if (HasFatalFailure()) return;
  }
  Grid->ExpandAll();
  std::vector<TModelRow*> all = order(false);
  for (TModelRow* row : all) row->Contracted = false;
  compare(500);
  EXPECT_EQ(Grid->RowCount(), static_cast<int>(all.size()));
}

}  // namespace

namespace {

// Tree lines on the recording canvas: a continuing row's line runs on into the next row, the
// last row of a block's line ends at mid-height, and ShowTree off draws none.
class AdvGridNodesPaintTest : public AdvGridNodesTest {
 public:
  void PaintAll() {
    Log.Clear();
    SetWindowPaintLog(Grid->Handle(), &Log);
    Grid->Invalidate();
    Grid->Update();
    SetWindowPaintLog(Grid->Handle(), nullptr);
  }
  bool HasLine(int x0, int y0, int x1, int y1) {
    for (const TDrawingCall& call : Log.Named("LineTo"))
      if (call.Args[0] == x0 && call.Args[1] == y0 && call.Args[2] == x1 && call.Args[3] == y1)
        return true;
    return false;
  }
  TDrawingLog Log;
};

TEST_F(AdvGridNodesPaintTest, TreeLinesFollowTheBlocks) {
  Rows(6);
  Grid->AddNode(1, 4);
  Grid->CellNode()->SetShowTreeFull(false);
  PaintAll();
  const int indent = Grid->CellNode()->NodeIndent();
  auto x = [&](int row) { return Grid->CellRect(0, row).Left + indent + indent / 2 - indent + 2; };
  // The paint pass draws in the cell less its grid line and the cell's inner bottom edge.
  TRect continuing = Grid->CellRect(0, 2), last = Grid->CellRect(0, 4);
  continuing.Bottom -= 2;
  last.Bottom -= 2;
  const int lastMid = (last.Top + last.Bottom) / 2;
  EXPECT_TRUE(HasLine(x(2), continuing.Top, x(2), continuing.Bottom + 4)) << Log.Dump();
  EXPECT_TRUE(HasLine(x(4), last.Top, x(4), lastMid));
  EXPECT_FALSE(HasLine(x(4), last.Top, x(4), last.Bottom + 4));
  // The line in from the left stops short of the text without ShowTreeFull.
  EXPECT_TRUE(HasLine(x(4), lastMid, last.Left + indent + 4, lastMid));
  Grid->CellNode()->SetShowTree(false);
  PaintAll();
  EXPECT_FALSE(HasLine(x(2), continuing.Top, x(2), continuing.Bottom + 4));
}

// The line from a node's mid-height down to the cell's bottom joins it to the row below whenever
// that row is in the tree; a collapsed node stops short only above a row less indented than
// itself or a row outside every node.
TEST_F(AdvGridNodesPaintTest, ANodesLineDownJoinsEveryIndentedRowBelow) {
  struct TCase {
    const char* Name;
    std::function<void()> Build;
    int Row;  // the node row looked at
    bool Line;
  };
  const std::vector<TCase> cases = {
      {"collapsed node, a sibling node below",
       [this] { Grid->AddNode(1, 3); Grid->AddNode(4, 3); Grid->ContractNode(1); }, 1, true},
      {"expanded node, its rows below", [this] { Grid->AddNode(1, 3); }, 1, true},
      {"collapsed node, a row outside the tree below",
       [this] { Grid->AddNode(1, 3); Grid->ContractNode(1); }, 1, false},
      {"collapsed inner node, the outer block's less indented row below",
       [this] { Grid->AddNode(1, 6); Grid->AddNode(2, 3); Grid->ContractNode(2); }, 2, false},
      {"expanded inner node, the outer block's less indented row below",
       [this] { Grid->AddNode(1, 6); Grid->AddNode(2, 1); }, 2, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->RemoveAllNodes();
    Rows(10);
    c.Build();
    std::string levels;
    for (int r = 0; r < Grid->RowCount(); ++r) levels += std::to_string(Level(r)) + " ";
    SCOPED_TRACE("levels " + levels);
    PaintAll();
    const int indent = Grid->CellNode()->NodeIndent();
    const TRect r = Grid->CellRect(0, c.Row);
    const int x = r.Left + Grid->GetRowIndent(c.Row) - indent + indent / 2 + 2;
    bool down = false;
    for (const TDrawingCall& call : Log.Named("LineTo"))
      down = down || (call.Args[0] == x && call.Args[2] == x && call.Args[1] > r.Top + 6 &&
                      call.Args[1] < r.Bottom - 2 && call.Args[3] >= r.Bottom - 2);
    EXPECT_EQ(down, c.Line) << Log.Dump();
  }
}

}  // namespace

namespace {

// Expanding a node under whole-row and disjunct row selection: the option comes back, the
// focused row and the view stay, and the selected rows are still the ones the user chose.
TEST_F(AdvGridNodesTest, ExpandingKeepsRowSelectionFocusAndView) {
  Rows(40);
  Grid->MouseActions()->SetDisjunctRowSelect(true);
  Grid->SetOptions(Grid->Options() << goRowSelect);
  Grid->AddNode(2, 4);
  Grid->ContractNode(2);
  Check();
  // r8 and r20 selected; focus on r20's row, the view scrolled.
  const int r8 = Grid->DisplRowIndex(8), r20 = Grid->DisplRowIndex(20);
  Grid->SetRowSelect(r8, true);
  Grid->SetRowSelect(r20, true);
  Grid->FocusCell(1, r20);
  Grid->SetTopRow(5);
  const int top = Grid->TopRow(), focused = Grid->Row();
  Grid->ExpandNode(2);
  Check();
  EXPECT_EQ(Grid->RowCount(), 40);
  EXPECT_TRUE(Grid->Options().Contains(goRowSelect));
  EXPECT_TRUE(Grid->MouseActions()->DisjunctRowSelect());
  EXPECT_EQ(Grid->Row(), focused);
  EXPECT_EQ(Grid->TopRow(), top);
  std::vector<String> selected;
  for (int r = 0; r < Grid->RowCount(); ++r)
    if (Grid->GetRowSelect(r)) selected.push_back(Grid->GetGridCell(1, r));
  EXPECT_EQ(selected, Names({8, 20}));
}

// A smaller row count that drops node rows: the count follows the graphics left, and a block
// that ran past the new end ends there, so rows added again are outside every node.
TEST_F(AdvGridNodesTest, ShrinkingTheRowCountDropsTheNodesOfTheRowsGone) {
  struct TCase {
    const char* Name;
    int NewCount;
    int Nodes;
    int OuterSpan;
  };
  const TCase cases[] = {
      {"both nodes kept, the inner one's block cut", 8, 2, 6},
      {"the inner node dropped", 7, 1, 5},
      {"the outer block cut before the inner node", 4, 1, 2},
      {"every node dropped", 2, 0, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Rows(12);
    Grid->AddNode(2, 8);  // rows 2 .. 9
    Grid->AddNode(7, 3);  // rows 7 .. 9, inside
    Check();
    Grid->SetRowCount(c.NewCount);
    Check();
    EXPECT_EQ(Grid->NodeRowCount(), c.Nodes);
    EXPECT_EQ(Grid->GetNodeSpan(2), c.OuterSpan);
    Grid->SetRowCount(12);
    Check();
    for (int r = c.NewCount; r < 12; ++r) EXPECT_EQ(Level(r), 0) << "row " << r;
    Grid->RemoveAllNodes();
  }
}

// A smaller row count that cuts records a node hid, hides a node whose block it cuts, or keeps a
// footer row last: the count loses every node among the records going, hidden ones too, and each
// block above ends before them, so neither the footer nor rows added again land inside a block.
TEST_F(AdvGridNodesTest, ShrinkingTheRowCountOverHiddenNodesAndTheFooter) {
  struct TCase {
    const char* Name;
    std::function<void()> Setup;
    int NewCount;
    int Nodes;
    int OuterReal;  // a node whose block the cut shortens, -1 for none
    int OuterSpan;
  };
  const TCase cases[] = {
      {"a contracted node cut with the node it hides",
       [this] {
         Grid->AddNode(6, 4);  // rows 6 .. 9
         Grid->AddNode(8, 2);  // rows 8 .. 9, hidden by the outer one
         Grid->ContractNode(6);
       },
       6, 0, -1, 0},
      {"a hidden node whose block the cut shortens",
       [this] {
         Grid->AddNode(4, 6);  // rows 4 .. 9
         Grid->HideRows(4, 4);
       },
       7, 1, 4, 4},
      {"a footer row kept last",
       [this] {
         Grid->FloatingFooter()->SetFooterStyle(TFooterStyle::fsFixedLastRow);
         Grid->FloatingFooter()->SetVisible(true);
         Grid->AddNode(2, 6);  // rows 2 .. 7
         Grid->AddNode(6, 2);  // rows 6 .. 7
       },
       7, 1, 2, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A grid of its own each: a count left wrong by one case would fail the next.
    delete Grid;
    Grid = new advgridtest::TTestAdvGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(10, 10, 500, 300);
    Rows(12);
    c.Setup();
    Check();
    Grid->SetRowCount(c.NewCount);
    Check();
    EXPECT_EQ(Grid->NodeRowCount(), c.Nodes);
    Grid->SetRowCount(12);
    Check();
    Grid->UnHideRowsAll();
    Check();
    if (c.OuterReal >= 0) {
      EXPECT_EQ(Grid->GetNodeSpan(Grid->DisplRowIndex(c.OuterReal)), c.OuterSpan);
    }
  }
}

// The tree's shape and lines repaint the grid when they change, and only then.
TEST_F(AdvGridNodesTest, TreeSettingsRepaintTheGrid) {
  Rows(6);
  Grid->AddNode(1, 3);
  TCellNode* node = Grid->CellNode();
  const std::vector<std::pair<const char*, std::function<void(bool)>>> setters = {
      {"NodeType", [node](bool fresh) { node->SetNodeType(fresh ? TNodeType::cnFlat : node->NodeType()); }},
      {"NodeIndent", [node](bool fresh) { node->SetNodeIndent(fresh ? 20 : node->NodeIndent()); }},
      {"ShowTree", [node](bool fresh) { node->SetShowTree(fresh ? false : node->ShowTree()); }},
      {"ShowTreeFull",
       [node](bool fresh) { node->SetShowTreeFull(fresh ? false : node->ShowTreeFull()); }},
      {"TreeColor", [node](bool fresh) { node->SetTreeColor(fresh ? clRed : node->TreeColor()); }},
  };
  auto pending = [this] {
    TRect rect{};
    return GetUpdateRect(Grid->Handle(), &rect, false) != 0;
  };
  for (const auto& [name, set] : setters) {
    SCOPED_TRACE(name);
    Grid->Update();
    ASSERT_FALSE(pending());
    set(false);  // the same value again
    EXPECT_FALSE(pending());
    set(true);
    EXPECT_TRUE(pending());
  }
}

}  // namespace

namespace {

// A node contracted and then hidden itself is out of ExpandAll's reach; once every row is shown
// again its children are back, and the node must say so rather than stay contracted.
TEST_F(AdvGridNodesTest, ShowingEveryRowLeavesNoNodeContractedOverShownChildren) {
  Rows(8);
  Grid->AddNode(2, 3);
  Grid->ContractNode(2);
  Grid->HideRows(2, 2);
  Grid->ExpandAll();
  Grid->UnHideRowsAll();
  Check();
  EXPECT_EQ(Shown(), Names({0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(Grid->GetNodeState(2));
  // It contracts and expands as any expanded node does.
  Grid->ContractNode(2);
  EXPECT_EQ(Shown(), Names({0, 1, 2, 5, 6, 7}));
  Grid->ExpandNode(2);
  EXPECT_EQ(Shown(), Names({0, 1, 2, 3, 4, 5, 6, 7}));
}

// The order from before the first sort had no node made after that sort: the unsort cannot
// give it back and keep the node's rows together under it. A node made before the sort comes
// through the sort inside the nodes and its unsort whole.
TEST_F(AdvGridNodesTest, AnUnsortKeepsANodeMadeAfterTheFirstSortWhole) {
  Rows(7);
  Grid->SortSettings()->SetColumn(1);
  Grid->SortSettings()->SetDirection(TSortDirection::sdDescending);
  Grid->QSort();
  Grid->AddNode(2, 3);
  Grid->QSortGroup();
  const std::vector<String> sorted = Shown();
  Grid->QUnSort();
  Check();
  EXPECT_EQ(Shown(), sorted);
  EXPECT_TRUE(Grid->IsNode(2));
  EXPECT_EQ(Level(3), 1);
  EXPECT_EQ(Level(4), 1);
  EXPECT_EQ(Level(5), 0);
  // Sorted afresh, the unsort goes back to the order the node was made in.
  Grid->SortSettings()->SetDirection(TSortDirection::sdAscending);
  Grid->QSortGroup();
  EXPECT_NE(Shown(), sorted);
  Grid->QUnSort();
  Check();
  EXPECT_EQ(Shown(), sorted);
}

// A node row removed takes its place in the node count with it, whichever removal takes it
// (found by the grid walk: the count kept the node and the checker found none). Once both node
// rows are gone the grid has no nodes, and column 0 takes the focus again.
TEST_F(AdvGridNodesTest, ARemovedNodeRowLeavesTheNodeCount) {
  const struct {
    const char* Name;
    void (TZozIvozedOrer::*Remove)(int, int);
  } removals[] = {{"RemoveRows", &TZozIvozedOrer::RemoveRows},
                  {"RemoveRowsFast", &TZozIvozedOrer::RemoveRowsFast},
                  {"RemoveRowsKeepHidden", &TZozIvozedOrer::RemoveRowsKeepHidden}};
  for (const auto& removal : removals) {
    SCOPED_TRACE(removal.Name);
    Grid->ClearAll();
    Rows(8);
    Grid->SetFixedCols(0);
    Grid->AddNode(2, 2);
    Grid->AddNode(5, 2);
    ASSERT_EQ(Grid->NodeRowCount(), 2);
    Grid->SetCol(1);
    (Grid->*removal.Remove)(2, 1);
    EXPECT_EQ(Grid->NodeRowCount(), 1);
    Check();
    (Grid->*removal.Remove)(4, 1);  // the other node row, moved up by one
    EXPECT_EQ(Grid->NodeRowCount(), 0);
    EXPECT_FALSE(Grid->HasNodes());
    Check();
    Grid->SetCol(0);
    EXPECT_EQ(Grid->Col(), 0) << "no node glyphs left in column 0";
    Grid->SetFixedCols(1);
  }
}

}  // namespace
