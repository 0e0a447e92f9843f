// What the grid keeps about a record (its place among the hidden records, an undo step, its
// height, a merged range over it) stays with that record through row moves, structural steps and
// the class library's own public row paths; what it keeps by column follows its real column.
#include <functional>
#include <string>
#include <vector>

#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/core/FloatingFooter.h"
#include "controls/grid/editing/AdvInplaceEdit.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

using GridStep = std::function<void(GridInputCase&)>;

// Column 1 of every record, shown or hidden, in real order: every hidden record shown first,
// every node expanded.
std::string RecordOrder(GridInputCase& t) {
  t.Grid->UnHideRowsAll();
  std::string order;
  for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
    order += UTF8Encode(t.Grid->GetGridCell(1, r)) + " ";
  return order;
}

// The display row showing the record named by its column 1 text; -1 when it is not shown.
int RowOf(GridInputCase& t, const char16_t* name) {
  for (int r = 0; r < t.Grid->RowCount(); ++r)
    if (t.Grid->GetGridCell(1, r) == name) return r;
  return -1;
}

// A record taken out of the view while it stays in the grid: hidden by the program or by a filter.
struct THideCase {
  const char* name;
  GridStep hide;
};

GridStep HideRow(int row) {
  return [row](GridInputCase& t) { t.Grid->HideRows(row, row); };
}

// A filter on column 1 that leaves out the record named by its column 1 text.
GridStep FilterOut(const char16_t* name) {
  return [name](GridInputCase& t) {
    TFilterData* c = t.Grid->Filter()->Add();
    c->SetColumn(1);
    c->SetCondition(u"!" + String(name));
    t.Grid->SetFilterActive(true);
  };
}

// A record moved past hidden records and contracted nodes lands among the shown ones where it
// was put, and the hidden records stay after the shown records they followed: the same order a
// removal of the record and its insertion at the target would give.
TEST(GridRecordPlaces, RowMovesKeepHiddenRecordsWithTheirNeighbours) {
  struct TCase {
    const char* name;
    GridStep setup, move;
    const char* order;  // rows 1..8 after showing every record
  };
  const std::vector<TCase> cases = {
      {"MoveRow down past a hidden record", [](GridInputCase& t) { t.Grid->HideRows(2, 2); },
       [](GridInputCase& t) { t.Grid->MoveRow(1, 3); },
       "c1r2 c1r3 c1r4 c1r1 c1r5 c1r6 c1r7 c1r8 "},
      {"MoveRow up past a hidden record", [](GridInputCase& t) { t.Grid->HideRows(2, 2); },
       [](GridInputCase& t) { t.Grid->MoveRow(3, 1); },
       "c1r4 c1r1 c1r2 c1r3 c1r5 c1r6 c1r7 c1r8 "},
      {"MoveRows down past a hidden record", [](GridInputCase& t) { t.Grid->HideRows(3, 3); },
       [](GridInputCase& t) { t.Grid->MoveRows(1, 4, 2); },
       "c1r3 c1r4 c1r1 c1r2 c1r5 c1r6 c1r7 c1r8 "},
      {"MoveRow down past a contracted node",
       [](GridInputCase& t) {
         t.Grid->AddNode(3, 3);  // rows 3 .. 5
         t.Grid->ContractNode(3);
       },
       [](GridInputCase& t) { t.Grid->MoveRow(1, 3); },
       "c1r2 c1r3 c1r4 c1r5 c1r1 c1r6 c1r7 c1r8 "},
      {"MoveRows down past a contracted node",
       [](GridInputCase& t) {
         t.Grid->AddNode(3, 3);
         t.Grid->ContractNode(3);
       },
       [](GridInputCase& t) { t.Grid->MoveRows(1, 4, 2); },
       "c1r3 c1r4 c1r5 c1r1 c1r2 c1r6 c1r7 c1r8 "},
      {"MoveRow up past a contracted node",
       [](GridInputCase& t) {
         t.Grid->AddNode(3, 3);
         t.Grid->ContractNode(3);
       },
       [](GridInputCase& t) { t.Grid->MoveRow(4, 1); },
       "c1r6 c1r1 c1r2 c1r3 c1r4 c1r5 c1r7 c1r8 "},
      {"the class library's MoveRow past a hidden record",
       [](GridInputCase& t) { t.Grid->HideRows(2, 2); },
       [](GridInputCase& t) { static_cast<TCustomGrid*>(t.Grid)->MoveRow(1, 3); },
       "c1r2 c1r3 c1r4 c1r1 c1r5 c1r6 c1r7 c1r8 "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    c.setup(t);
    c.move(t);
    advgridtest::CheckGridInvariants(t.Grid);
    // Expanding every node shows its own children, below it.
    for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
      if (t.Grid->IsNode(r)) t.Grid->ExpandNode(t.Grid->RealRowIndex(r));
    EXPECT_EQ(RecordOrder(t).substr(0, 40), c.order);
    advgridtest::CheckGridInvariants(t.Grid);
  }
}

// A block moved onto the footer's row, which stays the last one, moves nothing and tells
// nobody: a synchronised grid would otherwise repeat a move that did not happen.
TEST(GridRecordPlaces, MoveRowsOntoAFixedFooterRowMovesNothingAndTellsNothing) {
  GridInputCase t;
  t.Grid->FloatingFooter()->SetFooterStyle(TFooterStyle::fsFixedLastRow);
  t.Grid->FloatingFooter()->SetVisible(true);
  int told = 0;
  t.Grid->OnRowMoved = [&told](TObject*, int, int) { ++told; };
  const std::string before = RecordOrder(t);
  // The block's last row would go where the footer's row is.
  t.Grid->MoveRows(2, t.Grid->RowCount(), 2);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(RecordOrder(t), before);
  t.Grid->MoveRows(2, 5, 2);
  EXPECT_EQ(told, 1) << "a move that happens is told";
}

// An undo step belongs to its record: after rows were put in, taken out, hidden, moved or
// sorted, undoing writes the old text back into the record that was edited, and into no other.
TEST(GridRecordPlaces, UndoWritesIntoTheRecordEdited) {
  struct TCase {
    const char* name;
    GridStep step;
  };
  const std::vector<TCase> cases = {
      {"nothing in between", [](GridInputCase&) {}},
      {"a row put in above", [](GridInputCase& t) { t.Grid->InsertRows(2, 1, true); }},
      {"a row above removed", [](GridInputCase& t) { t.Grid->RemoveRows(2, 1); }},
      {"a row above hidden", [](GridInputCase& t) { t.Grid->HideRows(2, 2); }},
      {"the record moved", [](GridInputCase& t) { t.Grid->MoveRow(5, 9); }},
      {"sorted descending",
       [](GridInputCase& t) {
         t.Grid->SortSettings()->SetColumn(1);
         t.Grid->SortSettings()->SetDirection(TSortDirection::sdDescending);
         t.Grid->QSort();
       }},
      {"the record hidden", [](GridInputCase& t) { t.Grid->HideRows(5, 5); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    auto* undo = new TAdvGridUndoRedo(t.Form);
    t.Grid->SetUndoRedo(undo);
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
    t.Grid->FocusCell(2, 5);
    t.Press(VK_F2);
    t.Press(VK_END);
    t.TypeText(u"x");
    t.Press(VK_RETURN);
    ASSERT_EQ(t.Grid->GetGridCell(2, 5), u"c2r5x");
    c.step(t);
    ASSERT_TRUE(undo->CanUndo());
    undo->Undo();
    t.Grid->UnHideRowsAll();
    // Each record's column 2 is its own original text again.
    std::string wrong;
    for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r) {
      const std::string name = UTF8Encode(t.Grid->GetGridCell(1, r));
      if (name.empty()) continue;  // a row put in
      const std::string own = "c2" + name.substr(2);
      if (UTF8Encode(t.Grid->GetGridCell(2, r)) != own)
        wrong += name + " reads " + UTF8Encode(t.Grid->GetGridCell(2, r)) + "; ";
    }
    EXPECT_EQ(wrong, "");
    undo->Redo();
    const int row = RowOf(t, u"c1r5");
    ASSERT_GE(row, 0);
    EXPECT_EQ(t.Grid->GetGridCell(2, row), u"c2r5x") << "redo writes its record again";
    t.Grid->SetUndoRedo(nullptr);
  }
}

// An undo step whose record was taken out writes nowhere.
TEST(GridRecordPlaces, UndoOfARemovedRecordWritesNowhere) {
  GridInputCase t;
  auto* undo = new TAdvGridUndoRedo(t.Form);
  t.Grid->SetUndoRedo(undo);
  t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
  t.Grid->FocusCell(2, 5);
  t.Press(VK_F2);
  t.Press(VK_END);
  t.TypeText(u"x");
  t.Press(VK_RETURN);
  t.Grid->RemoveRows(5, 1);
  undo->Undo();
  for (int r = 1; r < t.Grid->RowCount(); ++r)
    EXPECT_NE(t.Grid->GetGridCell(2, r), u"c2r5") << "row " << r;
  EXPECT_EQ(t.Grid->GetGridCell(2, 5), u"c2r6");
  t.Grid->SetUndoRedo(nullptr);
}

// The class library's public row paths, reached through a pointer to it, go through the grid's
// records as the grid's own paths do.
TEST(GridRecordPlaces, TheClassLibrarysPublicRowPathsGoThroughTheRecords) {
  {
    SCOPED_TRACE("DeleteRow with a hidden record after it");
    GridInputCase t;
    t.Grid->HideRows(3, 3);
    static_cast<TCustomGrid*>(t.Grid)->DeleteRow(2);
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_EQ(RecordOrder(t).substr(0, 25), "c1r1 c1r3 c1r4 c1r5 c1r6 ");
  }
  {
    SCOPED_TRACE("DeleteRow of a node row");
    GridInputCase t;
    t.Grid->AddNode(3, 2);
    static_cast<TCustomGrid*>(t.Grid)->DeleteRow(3);
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_EQ(t.Grid->NodeRowCount(), 0);
  }
  {
    SCOPED_TRACE("SetRowCount cutting a node row and a hidden record");
    GridInputCase t;
    t.Grid->AddNode(8, 2);
    t.Grid->HideRows(10, 10);
    static_cast<TCustomGrid*>(t.Grid)->SetRowCount(7);
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_EQ(t.Grid->NodeRowCount(), 0);
    EXPECT_EQ(t.Grid->AllRowCount(), 7);
    EXPECT_EQ(RecordOrder(t), "c1r1 c1r2 c1r3 c1r4 c1r5 c1r6 ");
  }
}

// A record's height goes with it when rows above it are removed fast.
TEST(GridRecordPlaces, RemoveRowsFastMovesTheHeightsWithTheirRecords) {
  GridInputCase t;
  t.Grid->SetRowHeights(3, 60);
  const int normal = t.Grid->RowHeights(4);
  t.Grid->RemoveRowsFast(1, 2);
  EXPECT_EQ(t.Grid->GetGridCell(1, 1), u"c1r3");
  EXPECT_EQ(t.Grid->RowHeights(1), 60);
  EXPECT_EQ(t.Grid->RowHeights(3), normal);
  advgridtest::CheckGridInvariants(t.Grid);
}

// A node expanded shows its own children only: a record the program or a filter hid inside its
// block stays hidden.
TEST(GridRecordPlaces, ExpandingANodeLeavesOtherwiseHiddenRecordsHidden) {
  const THideCase cases[] = {
      {"hidden by the program", HideRow(5)},
      {"hidden by a filter", FilterOut(u"c1r5")},
  };
  for (const THideCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->AddNode(3, 4);  // rows 3 .. 6
    c.hide(t);
    ASSERT_EQ(RowOf(t, u"c1r5"), -1);
    t.Grid->ContractNode(3);
    t.Grid->ExpandNode(3);
    EXPECT_EQ(RowOf(t, u"c1r5"), -1);
    EXPECT_EQ(RowOf(t, u"c1r4"), 4);
    EXPECT_EQ(RowOf(t, u"c1r6"), 5);
    advgridtest::CheckGridInvariants(t.Grid);
  }
}

// A record a contracted node hid stays hidden when the node row goes by any removal, and is no
// later node's to show: contracting and expanding a node made over it leaves it hidden, and
// showing every record brings it back.
TEST(GridRecordPlaces, ARecordHiddenByARemovedNodeIsNoLaterNodesChild) {
  struct TCase {
    const char* name;
    GridStep removeNodeRow;  // takes display row 2, the contracted node's row
  };
  const std::vector<TCase> cases = {
      {"RemoveRows", [](GridInputCase& t) { t.Grid->RemoveRows(2, 1); }},
      {"RemoveRowsFast", [](GridInputCase& t) { t.Grid->RemoveRowsFast(2, 1); }},
      {"RemoveRowsKeepHidden", [](GridInputCase& t) { t.Grid->RemoveRowsKeepHidden(2, 1); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->AddNode(2, 2);  // rows 2 .. 3
    t.Grid->ContractNode(2);
    c.removeNodeRow(t);
    ASSERT_EQ(t.Grid->NodeRowCount(), 0);
    ASSERT_EQ(RowOf(t, u"c1r3"), -1);
    t.Grid->AddNode(1, 3);  // r1, the hidden r3 and r4
    t.Grid->ContractNode(1);
    t.Grid->ExpandNode(1);
    EXPECT_EQ(RowOf(t, u"c1r3"), -1);
    EXPECT_EQ(RowOf(t, u"c1r4"), 2);
    advgridtest::CheckGridInvariants(t.Grid);
    t.Grid->UnHideRowsAll();
    EXPECT_EQ(RowOf(t, u"c1r3"), 2);
  }
}

// A column's disjunct flag stays on its column when another column is hidden or moved, as the
// disjunct cells do.
TEST(GridRecordPlaces, DisjunctColumnFlagsFollowTheirColumn) {
  struct TCase {
    const char* name;
    GridStep step;
    int flaggedAt;  // the display column of real column 3 after the step
  };
  const std::vector<TCase> cases = {
      {"a column before it hidden", [](GridInputCase& t) { t.Grid->HideColumn(1); }, 2},
      {"a column after it hidden", [](GridInputCase& t) { t.Grid->HideColumn(4); }, 3},
      {"it moved left", [](GridInputCase& t) { t.Grid->MoveColumn(3, 1); }, 1},
      {"a column moved past it", [](GridInputCase& t) { t.Grid->MoveColumn(1, 4); }, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->MouseActions()->SetDisjunctColSelect(true);
    t.Grid->SetColSelect(3, true);
    c.step(t);
    std::string flagged;
    for (int d = 0; d < t.Grid->ColCount(); ++d)
      if (t.Grid->GetColSelect(d)) flagged += std::to_string(d) + " ";
    EXPECT_EQ(flagged, std::to_string(c.flaggedAt) + " ");
    t.Grid->UnHideColumnsAll();
    advgridtest::CheckGridInvariants(t.Grid);
  }
}

// An edit open while the program puts in, takes out or cuts columns ends first, in its own cell:
// the typed text lands in the column edited and no other column's text is overwritten.
TEST(GridRecordPlaces, AnOpenEditEndsBeforeColumnsChange) {
  struct TCase {
    const char* name;
    GridStep step;
    int editedAt;  // where the edited column stands after the step; -1 when it is gone
  };
  const std::vector<TCase> cases = {
      {"a column put in before it", [](GridInputCase& t) { t.Grid->InsertCols(1, 1); }, 3},
      {"a column before it taken out", [](GridInputCase& t) { t.Grid->RemoveCols(1, 1); }, 1},
      {"the columns cut before it", [](GridInputCase& t) { t.Grid->SetColCount(2); }, -1},
  };
  // The edit: a 7 typed at the end of cell 2,3, which holds "3".
  const auto edit = [](GridInputCase& t, TEditorType kind) {
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
    t.Grid->OnGetEditorType = [kind](TObject*, int, int, TEditorType& type) { type = kind; };
    for (int r = 1; r < t.Grid->RowCount(); ++r) t.Grid->SetGridCell(2, r, IntToStr(r));
    t.Grid->FocusCell(2, 3);
    t.Press(VK_F2);
    t.Press(VK_END);
    t.TypeText(u"7");
  };
  for (TEditorType kind : {TEditorType::edNormal, TEditorType::edSpinEdit}) {
    // What the editor stores when its edit ends by Enter, with no column change.
    String stored;
    {
      GridInputCase t;
      edit(t, kind);
      t.Press(VK_RETURN);
      stored = t.Grid->GetGridCell(2, 3);
      t.Grid->OnGetEditorType = nullptr;
    }
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (kind == TEditorType::edNormal ? ", normal editor" : ", spin editor"));
      GridInputCase t;
      edit(t, kind);
      ASSERT_TRUE(t.Grid->EditorMode());
      c.step(t);
      EXPECT_FALSE(t.Grid->EditorMode());
      t.RunScript();
      // Every cell of row 3 but the edited one reads what it read before.
      for (int col = 0; col < t.Grid->ColCount(); ++col) {
        const String text = t.Grid->GetGridCell(col, 3);
        if (col == c.editedAt)
          EXPECT_EQ(text, stored) << "the edited cell";
        else
          EXPECT_TRUE(text.empty() || text.substr(0, 1) == u"c") << "column " << col << " reads " << UTF8Encode(text);
      }
      t.Grid->OnGetEditorType = nullptr;
      advgridtest::CheckGridInvariants(t.Grid);
    }
  }
}

// Hiding a record inside a merged range two records high splits the range, as a sort or a move
// that parts its rows does: the rows around it read and enter their own cells.
TEST(GridRecordPlaces, HidingARecordInsideAMergedRangeSplitsIt) {
  const THideCase cases[] = {
      {"its second record hidden", HideRow(4)},
      {"its base record hidden", HideRow(3)},
      {"its second record filtered out", FilterOut(u"c1r4")},
  };
  for (const THideCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->MergeCells(2, 3, 2, 2);  // columns 2..3, rows 3..4
    c.hide(t);
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_EQ(t.Grid->MergeCount(), 0);
    for (int r = 1; r < t.Grid->RowCount(); ++r) {
      const String name = t.Grid->GetGridCell(1, r);
      EXPECT_FALSE(t.Grid->IsMergedCell(2, r)) << UTF8Encode(name);
      EXPECT_EQ(t.Grid->GetCellText(2, r), u"c2" + name.substr(2)) << UTF8Encode(name);
    }
    t.Grid->UnHideRowsAll();
    t.Grid->SetFilterActive(false);
    advgridtest::CheckGridInvariants(t.Grid);
  }
}

}  // namespace
}  // namespace advgridinput
