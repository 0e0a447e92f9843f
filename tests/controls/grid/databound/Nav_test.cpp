// Keys, clicks and the scroll bar of the data-bound grid in page mode move the dataset, over both
// dataset types, with the grid's invariants checked after every step.
#include <functional>
#include <string>
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/databound/DBGridFocusedSupport.h"

namespace dbgridtest {
namespace {

class DBGridNav : public DBGridFocusedTest {
 public:
  void OpenFocused(int records, bool sequenced) {
    Data.Sequenced = sequenced;
    OpenAndFocus(records);
    LogKeys();
  }
  // A key, then the checks; with the controls off the checks wait until they are on again.
  void Press(uint16_t key, bool controlsOff = false) {
    InjectKey(key, true);
    InjectKey(key, false);
    RunScript();
    AfterInput(controlsOff);
  }
  // A key with a modifier held down.
  void PressWith(uint16_t modifier, uint16_t key) {
    InjectKey(modifier, true);
    InjectKey(key, true);
    InjectKey(key, false);
    InjectKey(modifier, false);
    RunScript();
    AfterInput(false);
  }
  void Scroll(int code, int position = 0, bool controlsOff = false) {
    Grid->Perform(WM_VSCROLL, MAKEWPARAM(code, position), 0);
    AfterInput(controlsOff);
  }
  void AfterInput(bool controlsOff) {
    if (controlsOff) Data.EnableControls();
    Step();
    if (controlsOff) Data.DisableControls();
  }
  void ClickCell(int ACol, int ARow) {
    const TRect r = Grid->CellRect(ACol, ARow);
    const TPoint at = Grid->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    InjectMouseMove(at);
    InjectMouseButton(TMouseButtonId::Left, true, at);
    InjectMouseButton(TMouseButtonId::Left, false, at);
    RunScript();
    Script().AdvanceBy(1000);
    RunScript();
    Step();
  }
  // After every key, click and scroll: the invariants, and the current record on the focused
  // row (non-sequenced: the row of its buffer slot) and in view.
  void Step() {
    Check();
    EXPECT_FALSE(Grid->Flags().NewRecord.ByNavigation() && Data.State() != dsInsert)
        << "an appended-row flag without an insert";
    if (!Data.Active() || Data.IsEmpty()) return;
    if (Grid->DataSetType() == DBAdvGrid::TDataSetType::dtNonSequenced && Data.State() == dsBrowse) {
      EXPECT_EQ(Grid->Row(), Grid->DataLink()->ActiveRecord() + Grid->FixedRows());
    }
    EXPECT_GE(Grid->Row(), Grid->TopRow());
    EXPECT_LT(Grid->Row(), Grid->TopRow() + Grid->VisibleRows() + 1);
  }
  int Id() { return Data.FieldByName(u"id")->AsInteger(); }
};

struct TNavCase {
  const char* name;
  int records;
  std::function<void(DBGridNav&)> setup;  // after opening; may move the dataset
  std::vector<uint16_t> keys;
  int id;                 // the current record's id after the keys; 0: a new record
  TDataSetState state;
  int records_after;      // rows the dataset holds after the keys
};

void Goto(DBGridNav& t, int id) {
  t.Data.First();
  t.Data.MoveBy(id - 1);
}

const std::vector<TNavCase>& NavCases() {
  static const std::vector<TNavCase> cases = {
      {"Down moves one record", 100, nullptr, {VK_DOWN}, 2, dsBrowse, 100},
      {"Up moves back one record", 100, [](DBGridNav& t) { Goto(t, 10); }, {VK_UP}, 9, dsBrowse,
       100},
      {"Up on the first record stays", 100, nullptr, {VK_UP}, 1, dsBrowse, 100},
      {"PgDn moves by the rows read whole", 100, nullptr, {VK_NEXT}, 1 + DBGridTest::kShownRows,
       dsBrowse, 100},
      {"PgDn then PgUp comes back", 100, [](DBGridNav& t) { Goto(t, 40); }, {VK_NEXT, VK_PRIOR},
       40, dsBrowse, 100},
      {"PgDn at the end stays on the last record", 20, [](DBGridNav& t) { t.Data.Last(); },
       {VK_NEXT}, 20, dsBrowse, 20},
      {"End and Home with first-last row go to the last and first records", 300,
       [](DBGridNav& t) {
         t.Grid->Navigation()->SetHomeEndKey(THomeEndAction::heFirstLastRow);
         Goto(t, 50);
       },
       {VK_END}, 300, dsBrowse, 300},
      {"Home with first-last row", 300,
       [](DBGridNav& t) {
         t.Grid->Navigation()->SetHomeEndKey(THomeEndAction::heFirstLastRow);
         Goto(t, 250);
       },
       {VK_HOME}, 1, dsBrowse, 300},
      {"Down on the last record without append-on-down stays", 30,
       [](DBGridNav& t) { t.Data.Last(); }, {VK_DOWN}, 30, dsBrowse, 30},
      {"Down on the last record with append-on-down appends an empty record", 30,
       [](DBGridNav& t) {
         t.Grid->Navigation()->SetAppendOnArrowDown(true);
         t.Data.Last();
       },
       {VK_DOWN}, 0, dsInsert, 30},
      {"Down again without typing appends nothing more", 30,
       [](DBGridNav& t) {
         t.Grid->Navigation()->SetAppendOnArrowDown(true);
         t.Data.Last();
       },
       {VK_DOWN, VK_DOWN}, 0, dsInsert, 30},
      {"Up from an unchanged appended record drops it", 30,
       [](DBGridNav& t) {
         t.Grid->Navigation()->SetAppendOnArrowDown(true);
         t.Data.Last();
       },
       {VK_DOWN, VK_UP}, 30, dsBrowse, 30},
      {"Delete with delete allowed deletes the current record", 30,
       [](DBGridNav& t) {
         t.Grid->Navigation()->SetAllowDeleteRow(true);
         Goto(t, 5);
       },
       {VK_DELETE}, 6, dsBrowse, 29},
      {"Delete without the setting deletes nothing", 30, [](DBGridNav& t) { Goto(t, 5); },
       {VK_DELETE}, 5, dsBrowse, 30},
      {"Insert with insert allowed starts a new record", 30,
       [](DBGridNav& t) {
         t.Grid->Navigation()->SetAllowInsertRow(true);
         Goto(t, 5);
       },
       {VK_INSERT}, 0, dsInsert, 30},
      {"Enter on an unchanged inserted record drops it", 30,
       [](DBGridNav& t) {
         t.Grid->Navigation()->SetAllowInsertRow(true);
         Goto(t, 5);
       },
       {VK_INSERT, VK_RETURN}, 5, dsBrowse, 30},
      {"Esc on an unchanged inserted record drops it", 30,
       [](DBGridNav& t) {
         t.Grid->Navigation()->SetAllowInsertRow(true);
         Goto(t, 5);
       },
       {VK_INSERT, VK_ESCAPE}, 5, dsBrowse, 30},
  };
  return cases;
}

class DBGridNavCase : public DBGridNav {
  void TestBody() override {}
};

TEST(DBGridNavigation, KeysMoveTheDatasetOverBothDatasetTypes) {
  for (const bool sequenced : {true, false}) {
    for (const TNavCase& c : NavCases()) {
      SCOPED_TRACE(std::string(c.name) + (sequenced ? " (sequenced)" : " (non-sequenced)"));
      DBGridNavCase t;
      t.OpenFocused(c.records, sequenced);
      if (c.setup) c.setup(t);
      t.Step();
      for (uint16_t key : c.keys) t.Press(key);
      EXPECT_EQ(t.Data.State(), c.state);
      if (c.id != 0) { EXPECT_EQ(t.Id(), c.id); }
      if (c.state == dsInsert) { EXPECT_TRUE(t.Data.FieldByName(u"id")->IsNull()); }
      EXPECT_EQ(static_cast<int>(t.Data.Rows().size()), c.records_after);
    }
  }
}

// Typing into the appended record and pressing Down posts it and appends the next one.
TEST_F(DBGridNav, DownPostsAFilledInAppendedRecordAndAppendsTheNext) {
  OpenFocused(30, true);
  Grid->Navigation()->SetAppendOnArrowDown(true);
  int added = 0;
  Grid->OnAutoAddRow = [&](TObject*, int) { ++added; };
  Data.Last();
  Press(VK_DOWN);
  ASSERT_EQ(Data.State(), dsInsert);
  EXPECT_EQ(Grid->Row(), Grid->FixedRows() + 30);
  Data.FieldByName(u"id")->SetAsInteger(31);
  Step();
  Press(VK_DOWN);
  EXPECT_EQ(Data.Rows().size(), 31u) << "the filled-in record was posted";
  EXPECT_EQ(IdOf(Data.Rows().back()), 31);
  EXPECT_EQ(Data.State(), dsInsert) << "and the next one appended";
  EXPECT_EQ(added, 2);
  Press(VK_UP);
  EXPECT_EQ(Data.State(), dsBrowse);
  EXPECT_EQ(Id(), 31);
  EXPECT_EQ(Data.Rows().size(), 31u);
}

// Clicking another row while an appended record is unchanged drops it.
TEST_F(DBGridNav, ClickingAnotherRowCancelsAnUnchangedAppend) {
  OpenFocused(10, true);
  Grid->Navigation()->SetAppendOnArrowDown(true);
  Data.Last();
  Press(VK_DOWN);
  ASSERT_EQ(Data.State(), dsInsert);
  ASSERT_EQ(Grid->RowCount(), Grid->FixedRows() + 11);
  ClickCell(2, 3);
  EXPECT_EQ(Data.State(), dsBrowse);
  EXPECT_EQ(Grid->RowCount(), Grid->FixedRows() + 10) << "the extra row went";
  EXPECT_EQ(Data.Rows().size(), 10u);
}

TEST_F(DBGridNav, ClicksOnRowsAndOnTheIndicatorMoveTheDataset) {
  OpenFocused(100, true);
  ClickCell(2, 6);
  EXPECT_EQ(Id(), 6);
  ClickCell(0, 9);
  EXPECT_EQ(Id(), 9) << "the indicator column selects its row's record";
  ClickCell(3, 2);
  EXPECT_EQ(Id(), 2);
}

TEST_F(DBGridNav, DeleteOnAnEmptyDatasetIsConsumedAndDoesNothing) {
  OpenFocused(0, true);
  Grid->Navigation()->SetAllowDeleteRow(true);
  Press(VK_DELETE);
  EXPECT_TRUE(Data.IsEmpty());
  EXPECT_EQ(Grid->RowCount(), Grid->FixedRows() + 1);
  EXPECT_EQ(KeyLog, "") << "an allowed Delete fires no OnKeyDown";
  Press(VK_DOWN);
  EXPECT_EQ(KeyLog, std::to_string(VK_DOWN) + " ");
}

// A Delete the program or the dataset refuses keeps the record and reaches the program's key
// handler; one that deletes does not.
TEST(DBGridNavigation, ARefusedDeleteKeepsTheRecordAndReachesOnKeyDown) {
  const std::string deleteKey = std::to_string(VK_DELETE) + " ";
  for (const bool sequenced : {true, false}) {
    for (const bool byTheProgram : {true, false}) {
      SCOPED_TRACE(std::string(byTheProgram ? "the program refuses" : "the dataset is read-only") +
                   (sequenced ? " (sequenced)" : " (non-sequenced)"));
      DBGridNavCase t;
      t.OpenFocused(10, sequenced);
      t.Grid->Navigation()->SetAllowDeleteRow(true);
      int asked = 0;
      t.Grid->OnCanDeleteRow = [&](TObject*, int, bool& canDelete) {
        ++asked;
        canDelete = !byTheProgram;
      };
      t.Data.Modifiable = byTheProgram;
      t.Data.MoveBy(3);
      t.Step();
      t.Press(VK_DELETE);
      EXPECT_EQ(asked, 1);
      EXPECT_EQ(t.Data.Rows().size(), 10u);
      EXPECT_EQ(t.Id(), 4);
      EXPECT_EQ(t.KeyLog, deleteKey) << "the refused Delete reaches OnKeyDown once";
      // The same key allowed deletes, and the program's handler does not see it.
      t.Data.Modifiable = true;
      t.Grid->OnCanDeleteRow = nullptr;
      t.Press(VK_DELETE);
      EXPECT_EQ(t.Data.Rows().size(), 9u);
      EXPECT_EQ(t.KeyLog, deleteKey);
    }
  }
}

// Insert with Ctrl or Shift is the string grid's clipboard key, also where plain Insert starts a
// new record.
TEST_F(DBGridNav, CtrlAndShiftInsertCopyAndPasteAlsoWhereInsertAddsRecords) {
  OpenFocused(10, true);
  Grid->Navigation()->SetAllowClipboardShortCuts(true);
  int pasteAsked = 0;
  Grid->OnClipboardPaste = [&](TObject*, bool& allow) {
    ++pasteAsked;
    allow = false;
  };
  for (const bool insertAllowed : {false, true}) {
    SCOPED_TRACE(insertAllowed ? "Insert adds records" : "Insert adds nothing");
    Grid->Navigation()->SetAllowInsertRow(insertAllowed);
    Goto(*this, 4);
    Step();
    Clipboard()->SetAsText(u"before");
    PressWith(VK_CONTROL, VK_INSERT);
    EXPECT_EQ(Clipboard()->AsText(), u"4") << "Ctrl+Insert copies the focused cell";
    pasteAsked = 0;
    PressWith(VK_SHIFT, VK_INSERT);
    EXPECT_EQ(pasteAsked, 1) << "Shift+Insert asks to paste";
    PressWith(VK_MENU, VK_INSERT);
    EXPECT_EQ(Data.State(), dsBrowse) << "no new record";
    EXPECT_EQ(Data.Rows().size(), 10u);
    EXPECT_EQ(Id(), 4);
  }
  // Plain Insert still starts the new record.
  Press(VK_INSERT);
  EXPECT_EQ(Data.State(), dsInsert);
}

// Ctrl+End, and End where whole rows are selected, reach the last record and Ctrl+Home and Home
// the first, above a footer as well (the lists with a total row).
TEST(DBGridNavigation, CtrlEndAndEndReachTheLastRecordWhateverTheFooter) {
  struct TFooterCase {
    const char* name;
    bool floating;
    int fixedFooters;
  };
  const TFooterCase footers[] = {
      {"no footer", false, 0},
      {"a floating footer over the last row", true, 0},
      {"a floating footer and a fixed footer row, as the lists with a total", true, 1},
  };
  for (const bool sequenced : {true, false}) {
    for (const TFooterCase& f : footers) {
      for (const bool rowSelect : {false, true}) {
        SCOPED_TRACE(std::string(f.name) + (rowSelect ? ", row select" : "") +
                     (sequenced ? " (sequenced)" : " (non-sequenced)"));
        DBGridNavCase t;
        if (rowSelect) t.Grid->SetOptions(t.Grid->Options() << goRowSelect);
        t.Grid->SetFixedFooters(f.fixedFooters);
        t.Grid->FloatingFooter()->SetVisible(f.floating);
        t.OpenFocused(42, sequenced);
        Goto(t, 5);
        t.Step();
        t.PressWith(VK_CONTROL, VK_END);
        EXPECT_EQ(t.Id(), 42) << "Ctrl+End";
        t.PressWith(VK_CONTROL, VK_HOME);
        EXPECT_EQ(t.Id(), 1) << "Ctrl+Home";
        if (!rowSelect) {
          // End and Home move along the row.
          t.Press(VK_END);
          EXPECT_EQ(t.Id(), 1);
          EXPECT_EQ(t.Grid->Col(), t.Grid->ColCount() - 1);
          continue;
        }
        t.Press(VK_END);
        EXPECT_EQ(t.Id(), 42) << "End";
        t.Press(VK_HOME);
        EXPECT_EQ(t.Id(), 1) << "Home";
      }
    }
  }
}

// While the application works with the controls off only Left and Right act.
TEST(DBGridNavigation, WithControlsDisabledOnlyLeftAndRightAct) {
  for (const bool sequenced : {true, false}) {
    SCOPED_TRACE(sequenced ? "sequenced" : "non-sequenced");
    DBGridNavCase t;
    t.OpenFocused(100, sequenced);
    t.Grid->Navigation()->SetAllowDeleteRow(true);
    t.Data.MoveBy(10);
    t.Step();
    const int row = t.Grid->Row(), top = t.Grid->TopRow();
    ASSERT_EQ(t.Grid->Col(), 1);
    t.Data.DisableControls();
    t.Grid->Navigation()->SetHomeEndKey(THomeEndAction::heFirstLastRow);
    for (uint16_t key : {VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR, VK_END, VK_HOME, VK_DELETE}) {
      t.Press(key, true);
      EXPECT_EQ(t.Id(), 11) << key;
      EXPECT_EQ(t.Grid->Row(), row) << key;
    }
    for (int code : {SB_PAGEDOWN, SB_LINEDOWN, SB_BOTTOM}) {
      t.Scroll(code, 0, true);
      EXPECT_EQ(t.Id(), 11) << code;
      EXPECT_EQ(t.Grid->TopRow(), top) << code;
    }
    // The wheel would move the dataset under the program's walk.
    const TPoint at = t.Grid->ClientToScreen(t.CenterOf(t.Grid->CellRect(2, t.Grid->Row())));
    InjectMouseMove(at);
    for (int delta : {-WHEEL_DELTA, -WHEEL_DELTA, WHEEL_DELTA * 3}) {
      InjectMouseWheel(delta, at);
      t.RunScript();
      t.AfterInput(true);
      EXPECT_EQ(t.Id(), 11) << "wheel " << delta;
      EXPECT_EQ(t.Grid->Row(), row) << "wheel " << delta;
    }
    t.Press(VK_RIGHT, true);
    EXPECT_EQ(t.Grid->Col(), 2) << "Right acts";
    t.Press(VK_LEFT, true);
    EXPECT_EQ(t.Grid->Col(), 1) << "Left acts";
    t.Data.EnableControls();
    EXPECT_EQ(t.Data.Rows().size(), 100u);
  }
}

struct TScrollCase {
  const char* name;
  int start;  // record to start on
  int code;
  int position;
  // What the move must do to the current record: -1 back, 0 stay, 1 on; or an exact id.
  int direction;
  int exactId;  // 0: not checked
};

TEST(DBGridNavigation, TheScrollBarMovesTheDatasetAndTheCurrentRecordStaysInView) {
  const TScrollCase sequencedCases[] = {
      {"line down", 1, SB_LINEDOWN, 0, 1, 0},
      {"line up", 60, SB_LINEUP, 0, -1, 0},
      {"page down", 1, SB_PAGEDOWN, 0, 1, 0},
      {"page up", 150, SB_PAGEUP, 0, -1, 0},
      {"bottom", 5, SB_BOTTOM, 0, 1, 200},
      {"top", 150, SB_TOP, 0, -1, 1},
      {"line up at the top", 1, SB_LINEUP, 0, 0, 1},
  };
  const TScrollCase nonSequencedCases[] = {
      {"line down", 1, SB_LINEDOWN, 0, 1, 0},
      {"page down", 1, SB_PAGEDOWN, 0, 1, 0},
      {"page up", 150, SB_PAGEUP, 0, -1, 0},
      {"thumb at 0 shows the first", 100, SB_THUMBPOSITION, 0, -1, 1},
      {"thumb at 4 shows the last", 100, SB_THUMBPOSITION, 4, 1, 200},
      {"thumb at 2 stays in the middle", 100, SB_THUMBPOSITION, 2, 0, 100},
      {"thumb dragged to 1 goes back a page", 100, SB_THUMBTRACK, 1, -1, 0},
      {"thumb dragged to 3 goes on a page", 100, SB_THUMBTRACK, 3, 1, 0},
      {"bottom", 5, SB_BOTTOM, 0, 1, 200},
  };
  for (const bool sequenced : {true, false}) {
    const auto& cases = sequenced ? std::vector<TScrollCase>(std::begin(sequencedCases),
                                                             std::end(sequencedCases))
                                  : std::vector<TScrollCase>(std::begin(nonSequencedCases),
                                                             std::end(nonSequencedCases));
    for (const TScrollCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (sequenced ? " (sequenced)" : " (non-sequenced)"));
      DBGridNavCase t;
      t.Grid->SetScrollBars(ssVertical);
      t.OpenFocused(200, sequenced);
      Goto(t, c.start);
      t.Step();
      const int before = t.Id();
      t.Scroll(c.code, c.position);
      const int after = t.Id();
      if (c.direction > 0) { EXPECT_GT(after, before); }
      if (c.direction < 0) { EXPECT_LT(after, before); }
      if (c.direction == 0) { EXPECT_EQ(after, before); }
      if (c.exactId) { EXPECT_EQ(after, c.exactId); }
      if (c.code == SB_PAGEDOWN || c.code == SB_PAGEUP) {
        EXPECT_GE(std::abs(after - before), DBGridTest::kShownRows - 2) << "about a page";
      }
      if (c.position == 1 || c.position == 3) {
        EXPECT_EQ(std::abs(after - before), t.Grid->VisibleRows());
      }
    }
  }
}

// The wheel moves the current record by the wheel's lines; the rows follow.
TEST_F(DBGridNav, TheWheelMovesTheDataset) {
  OpenFocused(100, true);
  Data.MoveBy(20);
  Step();
  const TPoint at = Grid->ClientToScreen(CenterOf(Grid->CellRect(2, Grid->Row())));
  InjectMouseMove(at);
  InjectMouseWheel(-WHEEL_DELTA, at);
  RunScript();
  Step();
  const int down = Id();
  EXPECT_GT(down, 21) << "towards the user: on";
  InjectMouseWheel(WHEEL_DELTA, at);
  RunScript();
  Step();
  EXPECT_LT(Id(), down) << "away: back";
}

// The floating footer over the last row is no row: a click there moves nothing.
TEST_F(DBGridNav, AClickOnTheFloatingFooterRowDoesNothing) {
  Grid->FloatingFooter()->SetVisible(true);
  OpenFocused(100, true);
  Data.MoveBy(4);
  Step();
  const int row = Grid->Row();
  const TRect client = Grid->ClientRect();
  const TPoint at = Grid->ClientToScreen({client.Width() / 2, client.Height() - 4});
  InjectMouseMove(at);
  InjectMouseButton(TMouseButtonId::Left, true, at);
  InjectMouseButton(TMouseButtonId::Left, false, at);
  RunScript();
  Step();
  EXPECT_EQ(Id(), 5);
  EXPECT_EQ(Grid->Row(), row);
  // A click on a row above it still moves.
  ClickCell(2, Grid->TopRow() + 2);
  EXPECT_EQ(Id(), Grid->TopRow() + 2);
}

// Without a dataset the scroll bar and the moving keys act the string grid's way.
TEST_F(DBGridNav, WithoutADatasetTheKeysMoveTheRows) {
  Grid->SetRowCount(40);
  RunScript();
  Grid->SetFocus();
  RunScript();
  Press(VK_DOWN);
  EXPECT_EQ(Grid->Row(), 2);
  Press(VK_NEXT);
  EXPECT_GT(Grid->Row(), 2 + kShownRows - 2);
}

// Shift with the keys that reach the first or last record reaches it all the same: the rows follow
// the dataset, so no selection stretches over records, and the string grid's stretch would aim at
// the footer row (the lists with a total) or at the edge of the rows a window of records shows.
// Along a row Shift+End still stretches the selection to the last column.
TEST(DBGridNavigation, ShiftWithHomeAndEndReachesTheFirstAndLastRecord) {
  struct TShiftCase {
    const char* name;
    bool rowSelect;
    bool firstLastRow;  // Navigation.HomeEndKey heFirstLastRow
    bool ctrl;
    uint16_t key;
    int id;  // the current record after the key; the start record 20 is its own
  };
  const TShiftCase cases[] = {
      {"Shift+Ctrl+End", false, false, true, VK_END, 42},
      {"Shift+Ctrl+Home", false, false, true, VK_HOME, 1},
      {"Shift+End where whole rows are selected", true, false, false, VK_END, 42},
      {"Shift+Home where whole rows are selected", true, false, false, VK_HOME, 1},
      {"Shift+End with first-last row", false, true, false, VK_END, 42},
      {"Shift+Home with first-last row", false, true, false, VK_HOME, 1},
      {"Shift+End along the row", false, false, false, VK_END, 20},
  };
  for (const bool sequenced : {true, false}) {
    for (const bool footers : {false, true}) {
      for (const TShiftCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (footers ? ", floating and fixed footer" : "") +
                     (sequenced ? " (sequenced)" : " (non-sequenced)"));
        DBGridNavCase t;
        if (c.rowSelect) t.Grid->SetOptions(t.Grid->Options() << goRowSelect);
        if (c.firstLastRow) t.Grid->Navigation()->SetHomeEndKey(THomeEndAction::heFirstLastRow);
        if (footers) {
          t.Grid->SetFixedFooters(1);
          t.Grid->FloatingFooter()->SetVisible(true);
        }
        t.OpenFocused(42, sequenced);
        Goto(t, 20);
        t.Step();
        const int row = t.Grid->Row();
        InjectKey(VK_SHIFT, true);
        if (c.ctrl) InjectKey(VK_CONTROL, true);
        t.Press(c.key);
        if (c.ctrl) InjectKey(VK_CONTROL, false);
        InjectKey(VK_SHIFT, false);
        t.RunScript();
        EXPECT_EQ(t.Id(), c.id);
        if (c.id == 20) {
          const TGridRect stretched{1, row, t.Grid->ColCount() - 1, row};
          EXPECT_TRUE(t.Grid->Selection() == stretched) << "the selection runs to the last column";
        }
      }
    }
  }
}


}  // namespace
}  // namespace dbgridtest
