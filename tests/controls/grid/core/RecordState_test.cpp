// What belongs to a record stays with that record whatever moves the rows around it: its
// persistent row flag, its cell control, the key text grouping takes from it, its node's span.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "platform/ui/StdCtrls.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

using Step = std::function<void(GridInputCase&)>;

// Column 1 of every flagged record, read by real row with every row shown again.
std::string FlaggedRecords(GridInputCase& t) {
  t.Grid->ExpandAll();
  t.Grid->UnHideRowsAll();
  std::string out;
  for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
    if (t.Grid->RowSelectFlag(r)) {
      const String text = t.Grid->GetGridCell(1, r);
      out += (text.empty() ? std::string("new") : UTF8Encode(text)) + " ";
    }
  return out;
}

struct TFlagCase {
  const char* name;
  Step setup;   // hides rows, contracts nodes, flags records (real rows)
  Step action;  // what moves the rows
  const char* flagged;
};

void Flag(GridInputCase& t, int real) { t.Grid->SetRowSelect(real, true); }

TEST(GridRecordState, APersistentRowFlagStaysWithItsRecord) {
  const std::vector<TFlagCase> cases = {
      {"InsertRows below a hidden row",
       [](GridInputCase& t) {
         Flag(t, 3);
         t.Grid->HideRows(1, 1);
       },
       [](GridInputCase& t) { t.Grid->InsertRows(3, 1, true); }, "c1r3 "},
      {"Delete key under a contracted node",
       [](GridInputCase& t) {
         Flag(t, 3);
         t.Grid->AddNode(1, 3);
         t.Grid->ContractNode(1);
         t.Grid->FocusCell(2, 2);
       },
       [](GridInputCase& t) { t.Press(VK_DELETE); }, "c1r3 "},
      {"Delete key beside a hidden row",
       [](GridInputCase& t) {
         Flag(t, 3);
         Flag(t, 5);
         t.Grid->HideRows(2, 2);
         t.Grid->FocusCell(2, 3);
       },
       [](GridInputCase& t) { t.Press(VK_DELETE); }, "c1r3 c1r5 "},
      {"RemoveRows above a flagged record", [](GridInputCase& t) { Flag(t, 5); },
       [](GridInputCase& t) { t.Grid->RemoveRows(3, 1); }, "c1r5 "},
      {"RemoveRowsFast beside a hidden row",
       [](GridInputCase& t) {
         Flag(t, 2);
         Flag(t, 6);
         t.Grid->HideRows(1, 1);
       },
       [](GridInputCase& t) { t.Grid->RemoveRowsFast(2, 1); }, "c1r2 c1r6 "},
      {"Space beside a hidden row",
       [](GridInputCase& t) {
         t.Grid->HideRows(2, 2);
         t.Grid->FocusCell(2, 3);
       },
       [](GridInputCase& t) { t.Press(VK_SPACE); }, "c1r4 "},
      // A row moved past a hidden record: the moved records' flags go with them, not the
      // hidden one's. Shown: 1, 3, 4, 5; record 1 moves below record 4.
      {"MoveRow past a hidden row",
       [](GridInputCase& t) {
         Flag(t, 4);
         t.Grid->HideRows(2, 2);
       },
       [](GridInputCase& t) { t.Grid->MoveRow(1, 3); }, "c1r4 "},
      // The same move by a program that holds the grid as a plain string grid.
      {"MoveRow of the string grid past a hidden row",
       [](GridInputCase& t) {
         Flag(t, 4);
         t.Grid->HideRows(2, 2);
       },
       [](GridInputCase& t) { static_cast<TStringGrid*>(t.Grid)->MoveRow(1, 3); }, "c1r4 "},
      // Ctrl+A flags every shown record, none of those a hidden row holds.
      {"Ctrl+A beside a hidden row",
       [](GridInputCase& t) {
         t.Grid->SetOptions(t.Grid->Options() << goRangeSelect);
         t.Grid->HideRows(2, 2);
       },
       [](GridInputCase& t) { t.Press('A', {VK_CONTROL}); },
       "c1r1 c1r3 c1r4 c1r5 c1r6 c1r7 c1r8 c1r9 c1r10 c1r11 "},
      // Flags follow a sort with MoveRowOnSort; grouping sorts, then puts header rows in.
      {"Group",
       [](GridInputCase& t) {
         Flag(t, 4);
         t.Grid->Navigation()->SetMoveRowOnSort(true);
       },
       [](GridInputCase& t) { t.Grid->Group(3); }, "c1r4 "},
  };
  for (const TFlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->Navigation()->SetAllowDeleteRow(true);
    t.Grid->MouseActions()->SetDisjunctRowSelect(true);
    t.Grid->MouseActions()->SetRowSelectPersistent(true);
    c.setup(t);
    c.action(t);
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_EQ(FlaggedRecords(t), c.flagged);
  }
}

// Keys A A B B in column 2 of four records (real rows 1-4), column 1 naming each record.
void FourKeyedRecords(GridInputCase& t) {
  t.Grid->SetRowCount(5);
  const char16_t* keys[] = {u"A", u"A", u"B", u"B"};
  for (int r = 1; r <= 4; ++r) t.Grid->SetGridCell(2, r, keys[r - 1]);
}

// Column 1 and column 2 of every record, with every row shown and the grouping gone.
std::string KeysAfterUnGroup(GridInputCase& t) {
  t.Grid->UnGroup();
  t.Grid->ExpandAll();
  t.Grid->UnHideRowsAll();
  std::string out;
  for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r) {
    const String name = t.Grid->GetGridCell(1, r);
    out += (name.empty() ? std::string("new") : UTF8Encode(name)) + "=" +
           UTF8Encode(t.Grid->GetGridCell(2, r)) + " ";
  }
  return out;
}

struct THeaderKeyCase {
  const char* name;
  bool hideFirstB;  // real row 3 hidden before grouping
  Step steps;       // after Group(2) on FourKeyedRecords
  const char* records;
};

void PressAt(GridInputCase& t, int row, uint16_t key) {
  t.Grid->FocusCell(1, row);
  t.Press(key);
}

// A key on a group header row is refused: the header is no record, and acting on it would leave
// the group's records with another group's key or none. Each record keeps its own key through
// hiding, showing and the keys on item rows. Grouped rows: header A 1, items 2-3, header B 4.
TEST(GridRecordState, EveryRecordKeepsItsGroupedKey) {
  const std::vector<THeaderKeyCase> cases = {
      {"Delete key on a group header", false, [](GridInputCase& t) { PressAt(t, 4, VK_DELETE); },
       "c1r1=A c1r2=A c1r3=B c1r4=B "},
      {"Insert key on a group header", false, [](GridInputCase& t) { PressAt(t, 4, VK_INSERT); },
       "c1r1=A c1r2=A c1r3=B c1r4=B "},
      {"Insert key on an item: the new record joins its group", false,
       [](GridInputCase& t) { PressAt(t, 5, VK_INSERT); }, "c1r1=A c1r2=A new=B c1r3=B c1r4=B "},
      {"Delete key on an item", false, [](GridInputCase& t) { PressAt(t, 5, VK_DELETE); },
       "c1r1=A c1r2=A c1r4=B "},
      {"a hidden record, shown after UnGroup", true, [](GridInputCase&) {},
       "c1r1=A c1r2=A c1r3=B c1r4=B "},
      {"a hidden record, shown while grouped", true,
       [](GridInputCase& t) { t.Grid->UnHideRowsAll(); }, "c1r1=A c1r2=A c1r3=B c1r4=B "},
      {"a hidden record, Delete key on the item after it", true,
       [](GridInputCase& t) { PressAt(t, 5, VK_DELETE); }, "c1r1=A c1r2=A c1r3=B "},
      {"a record put in by the Insert key, hidden when the grouping goes", false,
       [](GridInputCase& t) {
         PressAt(t, 5, VK_INSERT);
         t.Grid->HideRows(5, 5);
       },
       "c1r1=A c1r2=A new=B c1r3=B c1r4=B "},
  };
  for (const THeaderKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->Navigation()->SetAllowDeleteRow(true);
    t.Grid->Navigation()->SetAllowInsertRow(true);
    FourKeyedRecords(t);
    if (c.hideFirstB) t.Grid->HideRows(3, 3);
    t.Grid->Group(2);
    c.steps(t);
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_EQ(KeysAfterUnGroup(t), c.records);
  }
}

// Sub-grouped where a display hook shows "q1" and "q2" alike: the two records share a sub-header,
// and each gets its own text back after a sort inside the groups or a delete beside it; a record
// put in under the sub-header gets its label, hidden or not.
TEST(GridRecordState, SubGroupedRecordsKeepTheirOwnTexts) {
  const std::vector<std::pair<const char*, Step>> cases = {
      {"QSortGroup",
       [](GridInputCase& t) {
         t.Grid->SortSettings()->SetColumn(3);
         t.Grid->SortSettings()->SetDirection(TSortDirection::sdDescending);
         t.Grid->QSortGroup();
       }},
      {"Delete key on one of the two items alike",
       [](GridInputCase& t) {
         for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
           if (t.Grid->GetGridCell(1, r) == u"c1r1") t.Grid->FocusCell(1, r);
         t.Press(VK_DELETE);
       }},
      {"Insert key on an item, the new record hidden when the grouping goes",
       [](GridInputCase& t) {
         for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
           if (t.Grid->GetGridCell(1, r) == u"c1r1") t.Grid->FocusCell(1, r);
         t.Press(VK_INSERT);
         for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
           if (!t.Grid->IsNode(r) && t.Grid->GetGridCell(1, r).empty()) {
             const int real = t.Grid->RealRowIndex(r);
             t.Grid->HideRows(real, real);
             break;
           }
       }},
  };
  for (const auto& [name, step] : cases) {
    SCOPED_TRACE(name);
    GridInputCase t;
    t.Grid->Navigation()->SetAllowDeleteRow(true);
    t.Grid->Navigation()->SetAllowInsertRow(true);
    t.Grid->SetRowCount(4);
    t.Grid->SetColCount(5);
    for (int r = 1; r <= 3; ++r) {
      t.Grid->SetGridCell(2, r, u"G");
      t.Grid->SetGridCell(3, r, r == 3 ? u"p" : u"q" + IntToStr(r));
    }
    t.Grid->OnGetDisplText = [](TObject*, int ACol, int, String& value) {
      // The labels' column once the key column is gone.
      if (ACol == 2 && value.size() == 2 && value[0] == u'q') value = u"q";
    };
    t.Grid->Group(2);
    t.Grid->SubGroup(2);
    advgridtest::CheckGridInvariants(t.Grid);
    step(t);
    advgridtest::CheckGridInvariants(t.Grid);
    t.Grid->UnGroup();
    t.Grid->OnGetDisplText = nullptr;
    t.Grid->UnHideRowsAll();
    // Each record's text, in record order whatever order the sort left.
    std::map<std::string, std::string> texts;
    for (int r = t.Grid->FixedRows(); r < t.Grid->RowCount(); ++r)
      texts[UTF8Encode(t.Grid->GetGridCell(1, r))] = UTF8Encode(t.Grid->GetGridCell(3, r));
    std::map<std::string, std::string> expected = {{"c1r1", "q1"}, {"c1r2", "q2"}, {"c1r3", "p"}};
    if (std::string(name).find("Delete") == 0) expected.erase("c1r1");
    // A record put in under a sub-header takes its label, the text its neighbours show.
    if (std::string(name).find("Insert") == 0) expected[""] = "q";
    EXPECT_EQ(texts, expected);
  }
}

// An open-ended node (span 0) is no parent: a row put in below it stays outside any block, and
// the node still reaches the next node when contracted.
TEST(GridRecordState, AnOpenEndedNodeStaysOpenEndedWhenARowGoesInBelowIt) {
  GridInputCase t;
  t.Grid->AddNode(1, 0);
  t.Grid->AddNode(4, 2);
  ASSERT_TRUE(t.Grid->InsertRowAt(2));
  advgridtest::CheckGridInvariants(t.Grid);
  EXPECT_EQ(t.Grid->GetNodeSpan(1), 0);
  EXPECT_EQ(t.Grid->GetNodeSpan(t.Grid->DisplRowIndex(5)), 2);
  const int shown = t.Grid->RowCount();
  t.Grid->ContractNode(1);
  advgridtest::CheckGridInvariants(t.Grid);
  EXPECT_EQ(shown - t.Grid->RowCount(), 3) << "rows 2-4 go under the contracted node";
}

// RemoveRowsFast takes a removed row's cell control off the screen and out of the list, as the
// other removals do; the controls below move up with their rows.
TEST(GridRecordState, RemoveRowsFastTakesTheRemovedRowsControl) {
  for (const bool hideRowOne : {false, true}) {
    SCOPED_TRACE(hideRowOne ? "below a hidden row" : "no row hidden");
    GridInputCase t;
    std::vector<TCheckBox*> boxes;
    for (int r = 2; r <= 4; ++r) {
      auto* box = new TCheckBox(t.Grid);
      box->SetParent(t.Grid);
      t.Grid->CellControls()->AddControl(1, r, box);
      boxes.push_back(box);
    }
    t.Grid->UpdateCellControls(false);
    if (hideRowOne) t.Grid->HideRows(1, 1);
    t.Grid->RemoveRowsFast(t.Grid->DisplRowIndex(3), 1);
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_FALSE(boxes[1]->Visible()) << "the removed row's control stays on screen";
    std::vector<int> rows;
    for (int i = 0; i < t.Grid->CellControls()->Count(); ++i)
      rows.push_back(t.Grid->CellControls()->GetItem(i)->Y);
    EXPECT_EQ(rows, (std::vector<int>{2, 3}));
    EXPECT_TRUE(boxes[2]->Visible());
    EXPECT_EQ(boxes[2]->Top(), t.Grid->CellRect(1, t.Grid->DisplRowIndex(3)).Top - 1);
  }
}

// Node levels are kept by record: a node taken away while a filter or HideRows hides rows of its
// block lowers the levels of its own records, hidden ones too, and of no record below it; a node
// made later over those rows stands on the same level as its rows. Real rows 1-8; the node at
// 2 over 3 rows (2-4) with row 3 hidden when it goes.
TEST(GridRecordState, ANodeTakenAwayLowersTheLevelsOfItsOwnRecords) {
  const std::vector<std::pair<const char*, Step>> cases = {
      {"RemoveNode", [](GridInputCase& t) { t.Grid->RemoveNode(2); }},
      {"RemoveAllNodes", [](GridInputCase& t) { t.Grid->RemoveAllNodes(); }},
      {"the node row removed through the nodes",
       [](GridInputCase& t) { t.Grid->RemoveNodeChildRow(2); }},
  };
  for (const auto& [name, step] : cases) {
    SCOPED_TRACE(name);
    GridInputCase t;
    t.Grid->SetRowCount(9);
    t.Grid->AddNode(2, 3);
    t.Grid->HideRows(3, 3);
    step(t);
    t.Grid->UnHideRowsAll();
    std::string levels;
    for (int r = 1; r < t.Grid->RowCount(); ++r) {
      TCellProperties* props = t.Grid->GetGridObject(0, r);
      levels += std::to_string(props ? props->NodeLevel() : 0);
    }
    EXPECT_EQ(levels, std::string(static_cast<size_t>(t.Grid->RowCount() - 1), '0'));
    t.Grid->AddNode(t.Grid->RowCount() - 6, 2);
    advgridtest::CheckGridInvariants(t.Grid);
  }
}

// ContractAll closes each block over its own records: a record hidden inside a block makes it
// no shorter, so the row after it (the next node, the floating footer's row) stays shown. Real
// rows 1-3 a node with real row 2 hidden; real rows 4-5 a node or, with the footer, real row 4
// the footer's row.
TEST(GridRecordState, ContractAllClosesEachBlockOverItsOwnRecords) {
  for (const bool footer : {false, true}) {
    SCOPED_TRACE(footer ? "the floating footer's row after the block" : "a node after the block");
    GridInputCase t;
    t.Grid->SetRowCount(footer ? 5 : 6);
    t.Grid->AddNode(1, 3);
    if (footer) {
      t.Grid->SetGridCell(1, 4, u"sum");
      t.Grid->FloatingFooter()->SetVisible(true);
    } else {
      t.Grid->AddNode(4, 2);
    }
    t.Grid->HideRows(2, 2);
    t.Grid->ContractAll();
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_TRUE(t.Grid->IsHiddenRow(3));
    EXPECT_FALSE(t.Grid->IsHiddenRow(4)) << "the row after the block went with it";
    if (!footer) {
      EXPECT_TRUE(t.Grid->GetNodeState(t.Grid->DisplRowIndex(4)));
    }
    t.Grid->ExpandAll();
    advgridtest::CheckGridInvariants(t.Grid);
    if (footer) {
      EXPECT_EQ(t.Grid->GetGridCell(1, t.Grid->RowCount() - 1), u"sum");
    }
  }
}

// A row moved past a hidden record: the control of each moved record goes with it, none lands
// on the hidden record. Shown: 1, 3, 4, 5; record 1 moves below record 4.
TEST(GridRecordState, ARowMoveTakesEachRecordsControlAlong) {
  GridInputCase t;
  auto* box = new TCheckBox(t.Grid);
  box->SetParent(t.Grid);
  t.Grid->CellControls()->AddControl(1, 3, box);
  t.Grid->UpdateCellControls(false);
  t.Grid->HideRows(2, 2);
  t.Grid->MoveRow(1, 3);
  advgridtest::CheckGridInvariants(t.Grid);
  ASSERT_EQ(t.Grid->CellControls()->Count(), 1);
  const int real = t.Grid->CellControls()->GetItem(0)->Y;
  EXPECT_EQ(UTF8Encode(t.Grid->GetAllCellText(1, real)), "c1r3");
  EXPECT_EQ(box->Top(), t.Grid->CellRect(1, t.Grid->DisplRowIndex(real)).Top - 1);
}

// Grouped and sub-grouped with merged headers, the groups contracted: the sub-headers hidden with
// their group are still merged ranges (they show again merged), and the grid's checker counts
// them as such. Keys A A A B B B in column 2, x y x x y y in column 3.
TEST(GridRecordState, ContractedGroupsKeepTheirMergedSubHeaders) {
  const std::vector<std::pair<const char*, Step>> cases = {
      {"ContractAll", [](GridInputCase& t) { t.Grid->ContractAll(); }},
      {"ContractNode on the first group", [](GridInputCase& t) { t.Grid->ContractNode(1); }},
  };
  for (const auto& [name, contract] : cases) {
    SCOPED_TRACE(name);
    GridInputCase t;
    t.Grid->SetRowCount(7);
    const char16_t* keys[] = {u"A", u"A", u"A", u"B", u"B", u"B"};
    const char16_t* subs[] = {u"x", u"y", u"x", u"x", u"y", u"y"};
    for (int r = 1; r <= 6; ++r) {
      t.Grid->SetGridCell(2, r, keys[r - 1]);
      t.Grid->SetGridCell(3, r, subs[r - 1]);
    }
    t.Grid->Grouping()->SetSummary(true);
    t.Grid->Grouping()->SetMergeHeader(true);
    t.Grid->Group(2);
    t.Grid->SubGroup(2);
    const int merged = t.Grid->MergeCount();
    contract(t);
    advgridtest::CheckGridInvariants(t.Grid);
    t.Grid->ExpandAll();
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_EQ(t.Grid->MergeCount(), merged);
  }
}

// A lower row count that cuts a hidden record merged along its row takes the range out of the
// count with it, with the footer row kept last or without one: a count left high makes later
// merge work think a range is still there.
TEST(GridRecordState, ALowerRowCountCutsAHiddenMergedRangeFromTheCount) {
  for (const bool footer : {false, true}) {
    SCOPED_TRACE(footer ? "footer row kept last" : "no footer");
    GridInputCase t;
    t.Grid->SetRowCount(8);
    if (footer) {
      t.Grid->FloatingFooter()->SetFooterStyle(TFooterStyle::fsFixedLastRow);
      t.Grid->FloatingFooter()->SetVisible(true);
    }
    t.Grid->MergeCells(1, 2, 2, 1);
    t.Grid->MergeCells(1, 5, 2, 1);
    t.Grid->HideRows(5, 5);
    ASSERT_EQ(t.Grid->MergeCount(), 2);
    // The records from row 4 on go, the hidden one among them; the footer stays last.
    t.Grid->SetRowCount(footer ? 5 : 4);
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_EQ(t.Grid->MergeCount(), 1);
    t.Grid->SetRowCount(8);
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_EQ(t.Grid->MergeCount(), 1);
  }
}

}  // namespace
}  // namespace advgridinput
