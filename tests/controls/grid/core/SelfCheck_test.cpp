// The grid's invariant checker: each rule it checks is named when that rule is broken, a sound
// grid gives no fault, and a public operation runs the check by itself when it ends.
#include <functional>
#include <string>

#include "controls/grid/core/Check.h"
#include "platform/rtl/Streams.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

// Reaches the grid's private state to break one rule at a time; the grid names it its friend.
struct TAdvGridInternals {
  static void SetHiddenColCount(TZozIvozedOrer* g, int n) { g->FHiddenColCount = n; }
  // Returned as a reference, so a case can spoil one column's mark and put it back without a
  // public call that would update the rest of the grid's state with it.
  static uint8_t& ColVisible(TZozIvozedOrer* g, int c) { return g->FColVisible[c]; }
  static TGridItemList& HiddenRows(TZozIvozedOrer* g) { return g->FRecords.FHidden; }
  // Takes a displayed row, so a row that HideRows has taken out cannot be reached here; the cases
  // get at such a record through HiddenRows instead.
  static TStringGrid::TRowMarks& Marks(TZozIvozedOrer* g, int row) { return g->FRecords.MarksAt(TDisplRow(row)); }
  static constexpr uint32_t kFlagged = TZozIvozedOrer::kRecordFlagged;
  static constexpr uint32_t kHoldsControl = TZozIvozedOrer::kRecordHoldsControl;
  static int& ControlRecords(TZozIvozedOrer* g) { return g->FControlRecords; }
  static std::vector<uint8_t>& ColFlags(TZozIvozedOrer* g) { return g->FColSelectFlags; }
  // A shown row's disjunct columns.
  static std::vector<int>& Cells(TZozIvozedOrer* g, int row) {
    return recordextras::At(g->FRecords.MarksAt(TDisplRow(row))).DisjunctCols;
  }
  static int& NodeRowCount(TZozIvozedOrer* g) { return g->FNodeRowCount; }
  static int& GroupColumn(TZozIvozedOrer* g) { return g->FGroupColumn; }
  static uint32_t& FlagStamp(TZozIvozedOrer* g) { return g->FFlagStamp; }
};

namespace advgridtest {
namespace {

using I = TAdvGridInternals;

// Matches on the start of the fault text, up to and including the colon. The colon keeps rules
// apart whose names begin alike: "column map" does not match a fault that starts "column map
// end:".
bool Names(const std::vector<std::string>& faults, const std::string& rule) {
  for (const std::string& f : faults)
    if (f.rfind(rule + ":", 0) == 0) return true;
  return false;
}

// An empty list gives an empty string, so comparing the result with "" tests for a sound grid and
// prints the faults, one to a line, when it is not.
std::string Joined(const std::vector<std::string>& faults) {
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  return all;
}

// Silences the fault handler for the length of one test and puts a failing one back afterwards. A
// test that wants to hear the reports sets its own handler in its body.
class TGridCheckBreakTest : public TAdvGridTest {
 public:
  TGridCheckBreakTest() {
    // The breaks below are made on purpose: the automatic check keeps quiet meanwhile.
    AdvGridCheck::SetFaultHandler([](const std::string&, const std::string&) {});
  }
  // Replaces whatever handler the test left, including one whose lambda refers to a vector local
  // to the test body. From here on a broken rule counts as a test failure again.
  ~TGridCheckBreakTest() override {
    AdvGridCheck::SetFaultHandler([](const std::string& operation, const std::string& fault) {
      ADD_FAILURE() << "grid invariant after " << operation << ": " << fault;
    });
  }
};

// Takes a fresh grid through four steps for each case: sound, broken, reported, mended. It calls
// GridInvariantFaults directly, so it does not depend on the automatic check being compiled in.
TEST_F(TGridCheckBreakTest, EachRuleIsNamedWhenBroken) {
  struct Case {
    // The rule's name as it stands before the colon in the fault text. Several cases may share one
    // name, each breaking the same rule in another way.
    const char* Rule;
    std::function<void(TTestAdvGrid*)> Break;
    std::function<void(TTestAdvGrid*)> Mend;  // puts back what the grid's freeing relies on
  } cases[] = {
      {"hidden column count", [](TTestAdvGrid* g) { I::SetHiddenColCount(g, 1); },
       [](TTestAdvGrid* g) { I::SetHiddenColCount(g, 0); }},
      {"column map", [](TTestAdvGrid* g) { I::ColVisible(g, 2) = 0; },
       [](TTestAdvGrid* g) { I::ColVisible(g, 2) = 1; }},
      {"column map end", [](TTestAdvGrid* g) { I::ColVisible(g, TZozIvozedOrer::kMappedColumns) = 0; },
       [](TTestAdvGrid* g) { I::ColVisible(g, TZozIvozedOrer::kMappedColumns) = 1; }},
      {"hidden row order",
       [](TTestAdvGrid* g) { I::HiddenRows(g).Add(I::HiddenRows(g).MakeItem(-1, 22)); },
       [](TTestAdvGrid* g) { I::HiddenRows(g).Extract(0); }},
      // The mapping's binary search and a walk of the records part over a record numbered
      // outside the rows.
      {"hidden rows view",
       [](TTestAdvGrid* g) {
         // Hiding the row creates the record that the next line renumbers; without it Items(0)
         // would have nothing to return.
         g->HideRows(2, 2);
         I::HiddenRows(g).SetIdx(I::HiddenRows(g).Items(0), g->AllRowCount() + 3);
       },
       [](TTestAdvGrid* g) { I::HiddenRows(g).SetIdx(I::HiddenRows(g).Items(0), 2); }},
      {"hidden row record",
       [](TTestAdvGrid* g) {
         g->HideRows(2, 2);
         // The record now has one cell text more than it was hidden with. The mend takes the last
         // one off again.
         I::HiddenRows(g).Items(0)->Items()->Add(u"extra");
       },
       [](TTestAdvGrid* g) {
         TStrings* cells = I::HiddenRows(g).Items(0)->Items();
         cells->Delete(cells->Count() - 1);
       }},
      {"row index list",
       [](TTestAdvGrid* g) {
         g->InitRowIndexList();
         // Rows 1 and 2 now claim the same original row, and the one that row 1 came from is
         // claimed by none.
         I::Marks(g, 1).Origin = I::Marks(g, 2).Origin;
       },
       [](TTestAdvGrid* g) { g->InitRowIndexList(); }},
      {"row index list",
       [](TTestAdvGrid* g) {
         g->InitRowIndexList();
         // Only row 1 loses its entry while the other rows keep theirs, so the list is neither
         // whole nor absent.
         I::Marks(g, 1).Origin = -1;
       },
       [](TTestAdvGrid* g) { g->InitRowIndexList(); }},
      {"merged range", [](TTestAdvGrid* g) { g->GetCellProperties(1, 1)->SetCellSpanX(1); },
       [](TTestAdvGrid* g) { g->GetCellProperties(1, 1)->SetCellSpanX(-1); }},
      {"merge count",
       [](TTestAdvGrid* g) {
         // A merge two cells wide and one high leaves spans of 1 and 0 in its first cell, the
         // values the mend writes back; -1 stands for a cell that is not merged. Writing -1
         // straight into the cell goes round SplitCells, so the kept count still includes this
         // merge.
         g->MergeCells(1, 1, 2, 1);
         g->GetCellProperties(1, 1)->SetCellSpanX(-1);
         g->GetCellProperties(1, 1)->SetCellSpanY(-1);
       },
       [](TTestAdvGrid* g) {
         g->GetCellProperties(1, 1)->SetCellSpanX(1);
         g->GetCellProperties(1, 1)->SetCellSpanY(0);
       }},
      {"selected row list",
       [](TTestAdvGrid* g) {
         g->SetRowSelect(3, true);
         g->SetRowSelect(4, true);
         // Two selected rows with one order number leave it open which was selected first.
         I::Marks(g, 4).Order = I::Marks(g, 3).Order;
       },
       [](TTestAdvGrid* g) { g->ClearRowSelect(); }},
      {"selected row list",
       [](TTestAdvGrid* g) {
         g->SetRowSelect(3, true);
         // Lifts the order number by 100 although no later selection was made that could have
         // drawn it.
         I::Marks(g, 3).Order += 100;
       },
       [](TTestAdvGrid* g) { g->ClearRowSelect(); }},
      {"selected row list",
       [](TTestAdvGrid* g) {
         g->HideRows(3, 3);
         // Raises the flag bit alone, without SetRowSelect, so no stamp was drawn for it. The
         // record is hidden, so the check has to look beyond the shown rows to find it.
         I::HiddenRows(g).Items(0)->Cells().Marks.Bits |= I::kFlagged;
       },
       [](TTestAdvGrid* g) { I::HiddenRows(g).Items(0)->Cells().Marks.Bits = 0; }},
      {"column flags",
       [](TTestAdvGrid* g) {
         // With five columns this makes seven entries, numbered 0 to 6. The flag set in entry 6
         // belongs to no column; the new entries are zero, so that flag is the only wrong one.
         I::ColFlags(g).resize(static_cast<size_t>(g->AllColCount()) + 2, 0);
         I::ColFlags(g).back() = 1;
       },
       [](TTestAdvGrid* g) { I::ColFlags(g).back() = 0; }},
      {"disjunct cell list",
       [](TTestAdvGrid* g) {
         // The same valid column entered twice: the fault is the repetition, not the number.
         I::Cells(g, 1).push_back(1);
         I::Cells(g, 1).push_back(1);
       },
       [](TTestAdvGrid* g) { I::Marks(g, 1) = {}; }},
      {"disjunct cell list", [](TTestAdvGrid* g) { I::Cells(g, 1).push_back(99); },
       [](TTestAdvGrid* g) { I::Marks(g, 1) = {}; }},
      {"disjunct cell list", [](TTestAdvGrid* g) { I::Cells(g, 99).push_back(1); },
       [](TTestAdvGrid* g) { I::Marks(g, 99) = {}; }},
      {"footer calculation", [](TTestAdvGrid* g) { g->GetCellProperties(1, 1)->SetCalcKind(1); },
       [](TTestAdvGrid* g) { g->GetCellProperties(1, 1)->SetCalcKind(0); }},
      {"shared graphic",
       [](TTestAdvGrid* g) {
         g->CreateCellGraphic(1, 1)->CellType = TCellType::ctCheckBox;
         // Both cells now point to one graphic. The mend takes it from the second cell before the
         // grid is deleted, so that it is reached through one cell only.
         g->GetCellProperties(2, 2)->SetGraphic(g->GetCellProperties(1, 1)->Graphic());
       },
       [](TTestAdvGrid* g) { g->GetCellProperties(2, 2)->SetGraphic(nullptr); }},
      {"node count", [](TTestAdvGrid* g) { I::NodeRowCount(g) = 1; },
       [](TTestAdvGrid* g) { I::NodeRowCount(g) = 0; }},
      {"contracted node",
       [](TTestAdvGrid* g) {
         g->AddNode(1, 3);
         g->GetCellGraphic(0, 1)->CellBoolean = true;  // marked contracted, children shown
       },
       [](TTestAdvGrid* g) { g->GetCellGraphic(0, 1)->CellBoolean = false; }},
      {"node level",
       [](TTestAdvGrid* g) {
         g->AddNode(1, 3);
         // The grid's only node is moved to level 2, with no other node to enclose it.
         g->GetCellProperties(0, 1)->SetNodeLevel(2);
       },
       [](TTestAdvGrid* g) { g->GetCellProperties(0, 1)->SetNodeLevel(0); }},
      {"summary row",
       [](TTestAdvGrid* g) {
         g->AddNode(1, 3);
         g->CreateCellGraphic(0, 2)->CellType = TCellType::ctSummary;
       },
       [](TTestAdvGrid* g) { g->RemoveCellGraphic(0, 2); }},
      {"grouped column", [](TTestAdvGrid* g) { I::GroupColumn(g) = 1; },
       [](TTestAdvGrid* g) { I::GroupColumn(g) = -1; }},
      // A control in a cell whose record is not marked as holding one: every walk misses it.
      {"cell control list",
       [](TTestAdvGrid* g) {
         g->CellControls()->AddControl(2, 3, new uitest::TTestEdit(g));
         I::Marks(g, 3).Bits &= ~I::kHoldsControl;
         // The count is lowered together with the mark, so the two agree and only the control
         // itself gives the fault away. The mend therefore names the cell directly instead of
         // relying on a walk.
         I::ControlRecords(g) = 0;
       },
       [](TTestAdvGrid* g) { g->GetCellProperties(2, 3)->SetControl(nullptr); }},
      // The kept count says more records hold a control than are marked.
      {"cell control count",
       [](TTestAdvGrid* g) {
         g->CellControls()->AddControl(2, 3, new uitest::TTestEdit(g));
         ++I::ControlRecords(g);
       },
       [](TTestAdvGrid* g) {
         // The count is put right first, so that Clear starts from one that agrees with the marks.
         --I::ControlRecords(g);
         g->CellControls()->Clear();
       }},
      // One control in two cells.
      {"cell control",
       [](TTestAdvGrid* g) {
         auto* edit = new uitest::TTestEdit(g);
         g->CellControls()->AddControl(2, 3, edit);
         g->GetCellProperties(2, 5)->SetControl(edit);
       },
       [](TTestAdvGrid* g) { g->CellControls()->Clear(); }},
      // An entry for a row that is not there: an unsort would order rows by it.
      {"row index list",
       [](TTestAdvGrid* g) {
         g->InitRowIndexList();
         // The row count is the first number past the end: eight rows are numbered 0 to 7, so 8
         // names none.
         I::Marks(g, 1).Origin = g->AllRowCount();
       },
       [](TTestAdvGrid* g) { g->InitRowIndexList(); }},
      {"editor without edit", [](TTestAdvGrid* g) { g->EditState().BeginSpecialEdit(); },
       [](TTestAdvGrid* g) {
         // The order matters: the take-down is opened and closed before the edit ends. One left
         // open would be a broken rule of its own, as a later case shows.
         g->EditState().BeginTakeDown();
         g->EditState().EndTakeDown();
         g->EditState().EndEdit();
       }},
      {"validation left running", [](TTestAdvGrid* g) { g->EditState().BeginStore(); },
       [](TTestAdvGrid* g) { g->EditState().EndValidate(); }},
      {"take-down left running", [](TTestAdvGrid* g) { g->EditState().BeginTakeDown(); },
       [](TTestAdvGrid* g) { g->EditState().EndTakeDown(); }},
      {"typed character left waiting", [](TTestAdvGrid* g) { g->EditState().PendingEditChar = u'x'; },
       [](TTestAdvGrid* g) { g->EditState().PendingEditChar = 0; }},
  };
  for (const Case& c : cases) {
    // Where cases share a rule name the trace does not tell them apart; the printed faults have
    // to.
    SCOPED_TRACE(c.Rule);
    // A new grid each time, because some mends restore only what deletion needs; the column flags
    // case, for one, leaves its list too long.
    auto* grid = new TTestAdvGrid(Form);
    grid->SetParent(Form);
    // The cases count on this size: they use cells as far as column 3 and row 5, and take 99 as
    // outside.
    grid->SetColCount(5);
    grid->SetRowCount(8);
    // Without this a rule already broken in a new grid would make the case pass for the wrong
    // reason.
    EXPECT_EQ(Joined(AdvGridCheck::GridInvariantFaults(*grid)), "") << "sound before the break";
    c.Break(grid);
    const std::vector<std::string> faults = AdvGridCheck::GridInvariantFaults(*grid);
    // Other rules may be reported too, since one break can upset several; only the named one is
    // required.
    EXPECT_TRUE(Names(faults, c.Rule)) << Joined(faults);
    c.Mend(grid);
    delete grid;
  }
}

TEST_F(TGridCheckBreakTest, APublicOperationChecksTheGridWhenItEnds) {
  if (!AdvGridCheck::SelfCheckCompiled()) GTEST_SKIP() << "the automatic check is not compiled in";
  Fill(4, 6);
  std::vector<std::string> heard;
  AdvGridCheck::SetFaultHandler([&](const std::string& operation, const std::string& fault) {
    heard.push_back(operation + " / " + fault);
  });
  // The counter is compared with its value here, not with zero, because filling the grid may
  // already have run checks.
  const int64_t before = AdvGridCheck::SelfCheckCount();
  Grid->SetRowSelect(2, true);
  EXPECT_EQ(AdvGridCheck::SelfCheckCount(), before + 1) << "one check for one operation";
  EXPECT_TRUE(heard.empty());
  // Nested operations check once, at the end of the outermost.
  Grid->RemoveRows(1, 2);
  EXPECT_EQ(AdvGridCheck::SelfCheckCount(), before + 2);
  Grid->SetRowSelect(2, true);
  Grid->SetRowSelect(3, true);
  // A direct write ends no operation, so nothing is reported until the next public call.
  I::Marks(Grid, 3).Order = I::Marks(Grid, 2).Order;
  // Selecting a column does not touch the row order, yet it reports the fault: the check covers
  // the whole grid, not just what the operation changed.
  Grid->SetColSelect(1, true);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].rfind("SetColSelect / selected row list:", 0), 0u) << heard[0];
  // Removes the doubled order number before the fixture's failing handler comes back.
  Grid->ClearRowSelect();
}

// Each of these operations changes the model and checks it when it ends: a rule broken
// beforehand is reported under the operation's own name.
TEST_F(TGridCheckBreakTest, EveryModelChangingOperationIsChecked) {
  if (!AdvGridCheck::SelfCheckCompiled()) GTEST_SKIP() << "the automatic check is not compiled in";
  const struct {
    // The name the report must carry, which is not always the method called: MoveColumn reports as
    // ColumnMoved, and DeleteRow as RemoveRows.
    const char* Operation;
    std::function<void(TTestAdvGrid*)> Run;
  } cases[] = {
      {"ColumnMoved", [](TTestAdvGrid* g) { g->MoveColumn(1, 3); }},
      {"RowMoved", [](TTestAdvGrid* g) { g->MoveRow(2, 5); }},
      {"MergeCells", [](TTestAdvGrid* g) { g->MergeCells(1, 1, 2, 2); }},
      {"SplitCells", [](TTestAdvGrid* g) { g->SplitCells(1, 1); }},
      {"RemoveRowsKeepHidden", [](TTestAdvGrid* g) { g->RemoveRowsKeepHidden(2, 1); }},
      {"RemoveLastFilter", [](TTestAdvGrid* g) { g->RemoveLastFilter(); }},
      {"RemoveAllFilters", [](TTestAdvGrid* g) { g->RemoveAllFilters(); }},
      {"TrimRect", [](TTestAdvGrid* g) { g->TrimRect(1, 1, 2, 2); }},
      {"ImportCSVStream",
       [](TTestAdvGrid* g) {
         TStringStream stream{AnsiString("a;b\nc;d\n")};
         g->ImportCSVStream(&stream, false);
       }},
      {"LoadColPositions", [](TTestAdvGrid* g) { g->LoadColPositions(); }},
      {"SetRowModified", [](TTestAdvGrid* g) { g->SetRowModified(2, true); }},
      {"SetRowEnabled", [](TTestAdvGrid* g) { g->SetRowEnabled(2, false); }},
      // The class library's public paths, reached through a pointer to it.
      {"RemoveRows", [](TTestAdvGrid* g) { static_cast<TCustomGrid*>(g)->DeleteRow(2); }},
      {"SetRowCount", [](TTestAdvGrid* g) { static_cast<TCustomGrid*>(g)->SetRowCount(6); }},
      {"RowMoved", [](TTestAdvGrid* g) { static_cast<TCustomGrid*>(g)->MoveRow(2, 5); }},
  };
  std::vector<std::string> heard;
  AdvGridCheck::SetFaultHandler([&](const std::string& operation, const std::string& fault) {
    heard.push_back(operation + " / " + fault);
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Operation);
    Fill(5, 8);
    // Gives SplitCells something to split. It must come before the rule is broken, or the merge
    // would report the fault first.
    if (std::string(c.Operation) == "SplitCells") Grid->MergeCells(1, 1, 2, 2);
    // Drops anything heard during the preparation, so the first entry left comes from the
    // operation under test.
    heard.clear();
    I::GroupColumn(Grid) = 1;
    c.Run(Grid);
    // All cases share one grid, so the rule must hold again before the next Fill.
    I::GroupColumn(Grid) = -1;
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front().rfind(std::string(c.Operation) + " / grouped column:", 0), 0u)
        << heard.front();
  }
}

// A flag's stamp shares its word with the flag bits: when the counter comes to the end of what a
// mark holds, the flags present are numbered afresh and the selected rows keep their order, a
// persistent flag on a hidden record included.
TEST_F(TAdvGridTest, TheSelectionOrderOutlivesTheEndOfTheStampCounter) {
  Fill(4, 8);
  for (const bool persistent : {false, true}) {
    SCOPED_TRACE(persistent ? "persistent flags" : "flags by display row");
    Grid->ClearRowSelect();
    Grid->UnHideRowsAll();
    Grid->MouseActions()->SetDisjunctRowSelect(true);
    Grid->MouseActions()->SetRowSelectPersistent(persistent);
    // Leaves room for about three more stamps while five rows are selected below, so the counter
    // runs out partway, with flags already present that must be renumbered.
    I::FlagStamp(Grid) = TStringGrid::TRowMarks::kOrderLimit - 3;
    Grid->SetRowSelect(4, true);
    Grid->SetRowSelect(2, true);
    // Row 2 is hidden after it was flagged and before the counter runs out, so the renumbering has
    // to reach its hidden record as well. The later calls still name real rows, which is why the
    // expected list is the same in both passes.
    if (persistent) Grid->HideRows(2, 2);
    Grid->SetRowSelect(5, true);
    Grid->SetRowSelect(1, true);
    Grid->SetRowSelect(3, true);
    Grid->UnHideRowsAll();
    Check();
    // The rows come back in the order they were selected; sorting by row would give 1 to 5.
    EXPECT_EQ(Grid->SelectedRows(), (std::vector<int>{4, 2, 5, 1, 3}));
  }
}

}  // namespace
}  // namespace advgridtest
