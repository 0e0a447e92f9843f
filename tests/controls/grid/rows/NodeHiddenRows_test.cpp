// Nodes made over records some of which are hidden: a block is its real rows, so a hidden record
// inside it takes the node's level with the shown ones, and contracting, expanding and removing
// the node act on the block's own records.
#include <set>
#include <string>
#include <vector>

#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/NumberText.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace {

using advgridtest::TAdvGridTest;

class AdvGridNodeHiddenRows : public TAdvGridTest {
 public:
  // Rows 0 .. 9, row 0 fixed, "r<n>" in column 1.
  void Rows() {
    Grid->SetColCount(3);
    Grid->SetRowCount(kRows);
    Grid->SetFixedRows(1);
    for (int r = 0; r < kRows; ++r) Grid->SetGridCell(1, r, Name(r));
  }
  static String Name(int r) { return u"r" + IntToStr(r); }
  // The node level a real row carries, shown or hidden.
  int LevelOfReal(int real) {
    auto* props = dynamic_cast<TCellProperties*>(Grid->GetAllCellObject(0, real));
    return props ? props->NodeLevel() : 0;
  }
  std::vector<String> Shown() {
    std::vector<String> texts;
    for (int r = 0; r < Grid->RowCount(); ++r) texts.push_back(Grid->GetGridCell(1, r));
    return texts;
  }
  // The names of the real rows 0 .. 9 not in the set.
  static std::vector<String> NamesBut(const std::set<int>& left) {
    std::vector<String> texts;
    for (int r = 0; r < kRows; ++r)
      if (!left.count(r)) texts.push_back(Name(r));
    return texts;
  }
  static constexpr int kRows = 10;
};

// Hidden records inside the block (one in the middle, the block's and the grid's last two, one
// before the node and one inside): every record of the block gets the level, no other; the node
// contracts over its block's records, expands back those it hid and, removed, leaves no level.
TEST_F(AdvGridNodeHiddenRows, TheBlockIsItsRealRowsHiddenOrShown) {
  struct Case {
    const char* name;
    std::set<int> hidden;
    int node, span;
  };
  const Case cases[] = {
      {"a record hidden in the middle", {3}, 2, 3},
      {"the block's last records hidden, at the grid's end", {8, 9}, 6, 4},
      {"a record hidden before the node and one inside", {2, 5}, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The records the case before left hidden come back first.
    Grid->UnHideRowsAll();
    Rows();
    for (int r : c.hidden) Grid->HideRows(r, r);
    Grid->AddNode(c.node, c.span);
    Check();
    auto inBlock = [&](int r) { return r >= c.node && r < c.node + c.span; };
    auto levelsAre = [&](const char* when) {
      for (int r = 0; r < kRows; ++r)
        EXPECT_EQ(LevelOfReal(r), inBlock(r) ? 1 : 0) << when << ": real row " << r;
    };
    levelsAre("made");
    std::set<int> contracted = c.hidden;
    for (int r = c.node + 1; r < c.node + c.span; ++r) contracted.insert(r);
    Grid->ContractNode(c.node);
    Check();
    EXPECT_EQ(Shown(), NamesBut(contracted));
    EXPECT_TRUE(Grid->GetNodeState(Grid->DisplRowIndex(c.node)));
    // Expanding shows the records the contraction hid; those hidden before, inside the block
    // or not, stay hidden.
    Grid->ExpandNode(c.node);
    Check();
    EXPECT_EQ(Shown(), NamesBut(c.hidden));
    levelsAre("expanded");
    Grid->RemoveNode(c.node);
    Check();
    EXPECT_EQ(Grid->NodeRowCount(), 0);
    for (int r = 0; r < kRows; ++r) EXPECT_EQ(LevelOfReal(r), 0) << "removed: real row " << r;
  }
}

// Removing a node whose block hides a record: the display rows its span would cover reach into
// the next block, whose contracted node stays contracted with its record hidden.
TEST_F(AdvGridNodeHiddenRows, RemovingANodeLeavesTheNextBlockAlone) {
  Rows();
  Grid->HideRows(3, 3);
  Grid->AddNode(2, 3);
  Grid->AddNode(5, 2);
  Grid->ContractNode(5);
  Grid->RemoveNode(2);
  Check();
  EXPECT_EQ(Grid->NodeRowCount(), 1);
  EXPECT_TRUE(Grid->GetNodeState(Grid->DisplRowIndex(5))) << "the next node was expanded";
  EXPECT_TRUE(Grid->IsHiddenRow(6));
  EXPECT_EQ(Shown(), NamesBut({3, 6}));
  const int levels[kRows] = {0, 0, 0, 0, 0, 1, 1, 0, 0, 0};
  for (int r = 0; r < kRows; ++r) EXPECT_EQ(LevelOfReal(r), levels[r]) << "real row " << r;
}

// A record hidden after a contracted node's block is not the node's: expanding the node, or
// deleting it (which expands it first), shows its own rows only. A hidden node there keeps its
// contraction and its rows stay hidden.
TEST_F(AdvGridNodeHiddenRows, ExpandingShowsTheBlocksOwnRowsOnly) {
  struct Case {
    const char* name;
    bool nextIsContractedNode, deleteTheNode;
  };
  const Case cases[] = {
      {"a record hidden after the block, expanded", false, false},
      {"a record hidden after the block, the node deleted", false, true},
      {"a contracted node hidden after the block, the node deleted", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid->RemoveAllNodes();
    Grid->UnHideRowsAll();
    Rows();
    Grid->AddNode(2, 2);  // block 2..3
    if (c.nextIsContractedNode) {
      Grid->AddNode(4, 3);  // block 4..6
      Grid->ContractNode(4);
    }
    Grid->HideRows(4, 4);
    Grid->ContractNode(2);
    Check();
    std::set<int> hidden = {4};
    if (c.nextIsContractedNode) hidden.insert({5, 6});
    if (c.deleteTheNode) {
      Grid->DeleteRowAt(2);
      Check();
      // The rows below moved up by one.
      std::vector<String> left;
      for (int r = 0; r < kRows; ++r)
        if (r != 2 && !hidden.count(r)) left.push_back(Name(r));
      EXPECT_EQ(Shown(), left);
    } else {
      Grid->ExpandNode(2);
      Check();
      EXPECT_EQ(Shown(), NamesBut(hidden));
    }
    if (c.nextIsContractedNode) {
      EXPECT_EQ(Grid->NodeRowCount(), 1);
      Grid->UnHideRows(3, 3);  // the hidden node, one row up
      Check();
      EXPECT_TRUE(Grid->GetNodeState(Grid->DisplRowIndex(3))) << "the hidden node lost its contraction";
    }
  }
}

// Rows removed keeping the hidden ones, a node row among them: the rest of its block, shown or
// hidden, stays without the node's level, so a node made over those rows later counts right.
TEST_F(AdvGridNodeHiddenRows, RemovingANodeRowKeepingHiddenOnesLowersItsBlock) {
  for (const bool contracted : {false, true}) {
    SCOPED_TRACE(contracted ? "contracted" : "expanded");
    Grid->RemoveAllNodes();
    Grid->UnHideRowsAll();
    Rows();
    Grid->AddNode(3, 3);  // block 3..5
    if (contracted) Grid->ContractNode(3);
    Grid->RemoveRowsKeepHidden(Grid->DisplRowIndex(3), 1);
    Check();
    EXPECT_EQ(Grid->NodeRowCount(), 0);
    Grid->UnHideRowsAll();
    Check();
    for (int r = 0; r < Grid->AllRowCount(); ++r) EXPECT_EQ(LevelOfReal(r), 0) << "real row " << r;
    Grid->AddNode(3, 2);
    Check();
  }
}

// A hidden record heads no block: it has no display row, and the shown row in its place is
// another record.
TEST_F(AdvGridNodeHiddenRows, AHiddenRecordIsMadeNoNode) {
  Rows();
  Grid->HideRows(3, 3);
  Grid->AddNode(3, 2);
  Check();
  EXPECT_EQ(Grid->NodeRowCount(), 0);
  for (int r = 0; r < Grid->RowCount(); ++r) EXPECT_FALSE(Grid->IsNode(r)) << "display row " << r;
  for (int r = 0; r < kRows; ++r) EXPECT_EQ(LevelOfReal(r), 0) << "real row " << r;
}

}  // namespace
